#pragma once

#include "core/api/ObjectMapper.h"
#include "core/api/ResponseRule.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace platform {
class HttpClient;
struct HttpResponse;
} // namespace platform

// The one client of the programme's server. It signs a member in (with e-mail and password, or
// with the stored session token), requests a password reset, sends the sign-up form, fetches the
// releases and the grips and movements into the store, and reports a class's download status.
// It keeps the member's session in the keychain and tells the screens of results by
// notifications; a failed sign-in, password reset or sign-up is shown by the client itself in
// an alert.
//
// Every operation returns at once; the answers are handled on the main thread. Requests go
// through one HTTP client whose "CUSTOMER" and "TOKEN" headers stay set for every later request
// (a request carries the values set when it was sent); the "TOKEN" header goes at sign-out
// (clearSessionHeaders()) and with every sign-in from the form.
class QVAPIMapper : public QObject {
    Q_OBJECT
public:
    // On apiEndpoint(); opens the store the mapped answers land in.
    explicit QVAPIMapper(QObject *parent = nullptr);
    // On another base URL (the application's API host override): `endpoint` + "/".
    explicit QVAPIMapper(const QString &endpoint, QObject *parent = nullptr);
    ~QVAPIMapper() override;

    // The configuration's API endpoint followed by "/"; every request path is relative to it.
    static QString apiEndpoint();
    QUrl baseUrl() const;

    // The response rules of the contents answer, one for each type.
    static ResponseRule responseDescriptorGrips() { return ObjectMapper::responseDescriptorGrips(); }
    static ResponseRule responseDescriptorMovements() { return ObjectMapper::responseDescriptorMovements(); }

    // Sign-in from the form. On an answer 200 with a JSON object stores the session in the
    // keychain and posts "loginViewController"; "LOGIN-STATUS" then tells whether the member is
    // signed in (only then is a token stored). Otherwise hides the loader and shows an alert.
    // `isAutoLogin` changes nothing.
    void loginAuth(const QString &email, const QString &password, const QString &deviceName,
                   const QString &deviceModel, const QString &deviceID, bool isAutoLogin = false);
    // Sign-in with the stored session token; posts "AUTO-LOGIN-STATUS" whatever the outcome.
    void loginAuth(const QString &token);
    // Posts "resetSuccessViewController" with the answer when the server accepts (201).
    // Any other answer hides the loader and shows an alert: "Sorry" / the server's "user_msg",
    // "Connection Error" when no answer came, or "Sorry" / unreadableAnswerMessage().
    void reset_password(const QString &email);
    // Sends the sign-up form; posts "registrationViewController" with the answer on a 200.
    // Any other answer hides the loader and shows an alert: no title / the server's "user_msg",
    // or, as for the reset, "Connection Error" or "Sorry" / unreadableAnswerMessage().
    void registration(const QVariantMap &fields);
    // The message of an answer that tells the member nothing (an unexpected success status, a
    // body that is not a JSON object with a "user_msg").
    static QString unreadableAnswerMessage()
    {
        return QStringLiteral("The server's answer could not be understood. Please try again later.");
    }
    // Fetches the releases into the store; posts "RELEASE-DATA-RECEIVED" with "STATUS".
    // `isRefreshAction` changes nothing.
    void getReleasesData(const QString &token, bool isRefreshAction = false);
    // Fetches the grips ("grip") or the movements (any other type) into the store; posts
    // "GRIPS-DATA-RECEIVED" with "STATUS" and, on success, "OBJECT" = the type.
    void getGripsandMovemenstData(const QString &token, const QString &type);
    // Tells the server whether a class is downloaded ("true"/"false"); only logged on failure.
    // Hides the loader when it ends.
    void updateDeleteDownloadStatus(qint64 classId, const QString &downloadStatus);

    // An alert with the title, the message and one "OK" button that closes it.
    static void showAlertView(const QString &title, const QString &message);

    // Drops the session token header so that a signed-out member's token goes with no later
    // request (sign-out).
    void clearSessionHeaders();
    // Sign-out's end of the stored session: the crash reporter forgets the member and the token
    // is removed from the keychain. `done` runs once, when the keychain has answered or after
    // Keychain::kAnswerTimeoutMs without an answer (never within this call), unless `context` is
    // gone first. Until the removal itself is answered as stored, the member stays recorded as
    // signed out (a token write queued before this call does not end that), so that no later
    // start signs in with a token left in the keychain.
    static void endSession(QObject *context, std::function<void()> done);
    // The session token a start signs in with: none when there is none, it is empty, or a
    // sign-out could not remove it (its removal is then tried again).
    std::optional<QString> storedSessionToken();

    platform::HttpClient &httpClient() const { return *m_client; }

private:
    // The JSON object of an answer with exactly `status`; nothing for any other answer.
    static std::optional<QJsonObject> expectedAnswer(const platform::HttpResponse &response, int status);
    // The body of a failed request as the server sent it; empty when no whole answer came.
    static QByteArray errorBody(const platform::HttpResponse &response);

    static void showRequestFailure(const platform::HttpResponse &response, const QString &messageTitle);
    void postCustomerForm(const QString &path, const QList<QPair<QString, QString>> &fields,
                          std::function<void(const platform::HttpResponse &)> handler);
    void setSessionToken(const std::optional<QString> &token);
    void storeSession(const QJsonObject &answer);
    void fetchMapped(const QString &path, const QList<QPair<QString, QString>> &query,
                     const QList<ResponseRule> &rules, std::function<void(bool success)> done);

    platform::HttpClient *m_client;
    ObjectMapper m_mapper;
};
