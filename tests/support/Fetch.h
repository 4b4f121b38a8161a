#pragma once

#include "support/Wait.h"

#include <QByteArray>
#include <QUrl>

namespace testsupport {

// The body at `url`, fetched by a plain client of its own while the event loop runs (empty when
// nothing came in time). Besides reading what a server gives, a request answered after a step
// proves that the loop and the server have gone on past it.
QByteArray fetch(const QUrl &url, int timeoutMs = kWaitTimeoutMs);

} // namespace testsupport
