#pragma once

#include "platform/net/HttpResponse.h"

class QNetworkReply;

namespace platform {

// The response of a finished reply; `body` is what was read from it.
HttpResponse responseOfFinishedReply(QNetworkReply *reply, QByteArray body);
// For an answer whose whole body is in `response.body`: one shorter than its announced length is
// a transport failure.
void failIfCutOff(HttpResponse &response, const QNetworkReply *reply);

} // namespace platform
