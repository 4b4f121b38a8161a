#include "core/api/QVAPIMapper.h"

#include "core/api/AnswerValue.h"
#include "core/common/StorageKeys.h"
#include "core/services/SVConfigService.h"
#include "core/common/NotificationNames.h"
#include "core/common/UtilityClass.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/services/CrashReporter.h"
#include "platform/ui/AlertView.h"

#include <QJsonValue>
#include <cmath>

namespace {

using platform::HttpResponse;
using Fields = platform::HttpClient::Fields;

const QString kAuthPath = QStringLiteral("m/qz/auth.json");
const QString kPasswordResetPath = QStringLiteral("m/qz/user/password_reset.json");
const QString kRegistrationPath = QStringLiteral("m/qz/registration.json");
const QString kCustomerHeader = QStringLiteral("CUSTOMER");
const QString kCustomer = QStringLiteral("QZ");
const QString kTokenHeader = QStringLiteral("TOKEN");
const QString kUserMessageKey = QStringLiteral("user_msg");

// A text of the answer: a string as it is, a whole number as its decimal text.
std::optional<QString> textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9.0e15)
            return QString::number(qint64(number));
        return QString::number(number);
    }
    return std::nullopt;
}

// The member id as decimal text: a number, or a text that holds one, read as the mapper reads ids.
std::optional<QString> idTextOf(const QJsonValue &value)
{
    const std::optional<qint64> id = AnswerValue::idOf(value);
    return id ? std::optional<QString>(QString::number(*id)) : std::nullopt;
}

// The "user_msg" of an error body that is a JSON object; empty otherwise.
QString userMessage(const QByteArray &errorBody)
{
    HttpResponse parsed;
    parsed.body = errorBody;
    const std::optional<QJsonObject> object = parsed.jsonObject();
    return object ? object->value(kUserMessageKey).toString() : QString();
}

void logKeychainFailure(const QString &key)
{
    QV_LOG("Keychain entry %s could not be stored: %s", qPrintable(key),
           qPrintable(platform::Keychain::shared().lastError()));
}

void setKeychainText(const QString &key, const std::optional<QString> &value)
{
    if (!platform::Keychain::shared().setString(key, value))
        logKeychainFailure(key);
}

void setSignedOut(bool signedOut)
{
    platform::UserDefaults &defaults = platform::UserDefaults::shared();
    if (defaults.boolForKey(qv::preferenceKey::SignedOut) == signedOut)
        return;
    if (signedOut)
        defaults.setBool(qv::preferenceKey::SignedOut, true);
    else
        defaults.removeValueForKey(qv::preferenceKey::SignedOut);
    defaults.synchronize();
}

// Sign-outs so far in this run (main thread only). A token write queued before the latest one
// says nothing of the token that sign-out left: its answer must not end the sign-out's record.
quint64 g_signOuts = 0;

// Stores the session token, or removes it; once that has reached the keychain, a sign-out's
// record is over (the token it left is gone, or a new session replaced it), unless another
// sign-out came after this write was queued.
void storeToken(QObject *context, const std::optional<QString> &token, std::function<void(bool stored)> then = {})
{
    platform::Keychain::shared().storeString(qv::sessionKey::Token, token, context,
                                             [signOuts = g_signOuts, then = std::move(then)](bool stored) {
                                                 if (!stored)
                                                     logKeychainFailure(qv::sessionKey::Token);
                                                 else if (signOuts == g_signOuts)
                                                     setSignedOut(false);
                                                 if (then)
                                                     then(stored);
                                             });
}

void postStatus(const QString &name, bool success, const QString &object = {})
{
    QVariantMap userInfo{{qv::notificationKey::Status,
                          success ? qv::notificationValue::Success : qv::notificationValue::Failure}};
    if (success && !object.isNull())
        userInfo.insert(qv::notificationKey::Object, object);
    platform::NotificationCenter::defaultCenter().postOnMainThread(name, {}, userInfo);
}

// What went wrong with a request, for the log: never its fields or headers.
QString describe(const HttpResponse &response)
{
    return QStringLiteral("status %1, %2")
        .arg(response.status)
        .arg(response.errorString.isEmpty() ? QStringLiteral("unexpected answer") : response.errorString);
}

} // namespace

QVAPIMapper::QVAPIMapper(QObject *parent)
    : QVAPIMapper(SVConfigService::shared().apiEndpoint(), parent)
{
}

QVAPIMapper::QVAPIMapper(const QString &endpoint, QObject *parent)
    : QObject(parent)
    , m_client(platform::HttpClient::create(QUrl(endpoint + QLatin1Char('/')), this))
{
    m_client->setDefaultHeader(QStringLiteral("Accept"), QStringLiteral("application/json"));
}

QVAPIMapper::~QVAPIMapper() = default;

QString QVAPIMapper::apiEndpoint()
{
    return SVConfigService::shared().apiEndpoint() + QLatin1Char('/');
}

QUrl QVAPIMapper::baseUrl() const
{
    return m_client->baseUrl();
}

std::optional<QJsonObject> QVAPIMapper::expectedAnswer(const HttpResponse &response, int status)
{
    if (response.transportError || response.status != status)
        return std::nullopt;
    return response.jsonObject();
}

QByteArray QVAPIMapper::errorBody(const HttpResponse &response)
{
    // A body cut off (a dropped connection, or more than the client reads) is no answer either.
    return response.status == 0 || response.transportError ? QByteArray() : response.body;
}

void QVAPIMapper::postCustomerForm(const QString &path, const Fields &fields,
                                   std::function<void(const HttpResponse &)> handler)
{
    m_client->setDefaultHeader(kCustomerHeader, kCustomer);
    m_client->postForm(QUrl(baseUrl().toString() + path), fields, std::move(handler));
}

void QVAPIMapper::setSessionToken(const std::optional<QString> &token)
{
    if (token && !token->isEmpty())
        m_client->setDefaultHeader(kTokenHeader, *token);
    else
        m_client->removeDefaultHeader(kTokenHeader);
}

void QVAPIMapper::clearSessionHeaders()
{
    m_client->removeDefaultHeader(kTokenHeader);
}

void QVAPIMapper::endSession(QObject *context, std::function<void()> done)
{
    platform::CrashReporter::shared().setUserIdentifier(QString());
    // Recorded before the removal and cleared only once it has succeeded: should it fail, or the
    // application end first, the next start does not use the token that stayed.
    setSignedOut(true);
    ++g_signOuts;
    // Whichever comes first, the keychain's answer or the end of the wait, goes on; the other
    // finds nothing left to do.
    auto pending = std::make_shared<std::function<void()>>(std::move(done));
    auto finish = [pending] {
        if (std::function<void()> then = std::exchange(*pending, {}))
            then();
    };
    storeToken(context, std::nullopt, [finish](bool) { finish(); });
    // A keychain that does not answer must not hold the member for good: past the wait, sign-out
    // goes on as after a failed removal (the record stays until the removal lands).
    platform::Scheduler::shared().after(platform::Keychain::kAnswerTimeoutMs, context, [pending, finish] {
        if (*pending)
            QV_LOG("The keychain has not answered the token's removal in time: signed out without it");
        finish();
    });
}

std::optional<QString> QVAPIMapper::storedSessionToken()
{
    std::optional<QString> token = platform::Keychain::shared().stringForKey(qv::sessionKey::Token);
    if (token && token->isEmpty())
        token.reset();
    if (!token || !platform::UserDefaults::shared().boolForKey(qv::preferenceKey::SignedOut))
        return token;
    QV_LOG("A signed-out member's session token is still in the keychain: not used, removed now");
    storeToken(this, std::nullopt);
    return std::nullopt;
}

void QVAPIMapper::loginAuth(const QString &email, const QString &password, const QString &deviceName,
                            const QString &deviceModel, const QString &deviceID, bool /*isAutoLogin*/)
{
    const Fields fields{{QStringLiteral("email"), email},
                        {QStringLiteral("password"), password},
                        {QStringLiteral("device_name"), deviceName},
                        {QStringLiteral("device_type"), deviceModel},
                        {QStringLiteral("udid"), deviceID}};
    // Whoever signs in here has no session in use: an earlier member's token goes with none of
    // their requests.
    clearSessionHeaders();
    postCustomerForm(kAuthPath, fields, [this](const HttpResponse &response) {
        if (const std::optional<QJsonObject> answer = expectedAnswer(response, 200)) {
            storeSession(*answer);
            platform::NotificationCenter::defaultCenter().post(qv::notification::LoginViewController);
            return;
        }
        QV_LOG("Sign-in failed: %s", qPrintable(describe(response)));
        UtilityClass::HideLoader();
        const QByteArray body = errorBody(response);
        if (body.isEmpty())
            showAlertView(QStringLiteral("Connection Error"), QStringLiteral("The Internet connection appears to be offline."));
        else
            showAlertView(QStringLiteral("error"), userMessage(body));
    });
}

// The member is signed in only when the answer says so ("result") and brings a session token;
// otherwise no token may stay from an earlier member, neither in the keychain nor on the client.
void QVAPIMapper::storeSession(const QJsonObject &answer)
{
    const QJsonObject user = answer.value(QStringLiteral("user")).toObject();
    const std::optional<QString> email = textOf(user.value(QStringLiteral("email")));
    setKeychainText(qv::sessionKey::Email, email);
    platform::CrashReporter::shared().setUserIdentifier(email.value_or(QString()));
    setKeychainText(qv::sessionKey::FirstName, textOf(user.value(QStringLiteral("fname"))));

    std::optional<QString> token = textOf(user.value(QStringLiteral("token")));
    const bool signedIn = answer.contains(qv::notificationKey::Result) && token && !token->isEmpty();
    if (!signedIn) {
        token.reset();
        clearSessionHeaders();
    }
    storeToken(this, token);
    setKeychainText(qv::sessionKey::LoginStatus, signedIn ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    setKeychainText(qv::sessionKey::Id, idTextOf(user.value(QStringLiteral("id"))));
}

void QVAPIMapper::loginAuth(const QString &token)
{
    const QStringList security = UtilityClass::getSecurityDetails();
    const platform::DeviceProfile &device = platform::DeviceProfile::shared();
    const Fields fields{{QStringLiteral("token"), token},
                        {QStringLiteral("device_name"), device.deviceName()},
                        {QStringLiteral("device_type"), device.deviceModel()},
                        {QStringLiteral("udid"), security.value(0)}};
    postCustomerForm(kAuthPath, fields, [](const HttpResponse &response) {
        if (expectedAnswer(response, 200)) {
            const std::optional<QString> email = platform::Keychain::shared().stringForKey(qv::sessionKey::Email);
            platform::CrashReporter::shared().setUserIdentifier(email.value_or(QString()));
        } else {
            QV_LOG("Token sign-in failed: %s", qPrintable(describe(response)));
            UtilityClass::HideLoader();
            const QByteArray body = errorBody(response);
            if (!body.isEmpty())
                showAlertView(QStringLiteral("error"), userMessage(body));
        }
        // Start-up waits for this whatever the outcome.
        platform::NotificationCenter::defaultCenter().post(qv::notification::AutoLoginStatus);
    });
}

void QVAPIMapper::reset_password(const QString &email)
{
    postCustomerForm(kPasswordResetPath, {{QStringLiteral("email"), email}}, [](const HttpResponse &response) {
        if (const std::optional<QJsonObject> answer = expectedAnswer(response, 201)) {
            platform::NotificationCenter::defaultCenter().postOnMainThread(
                qv::notification::ResetSuccessViewController, {}, answer->toVariantMap());
            return;
        }
        QV_LOG("Password reset failed: %s", qPrintable(describe(response)));
        UtilityClass::HideLoader();
        showRequestFailure(response, QStringLiteral("Sorry"));
    });
}

void QVAPIMapper::registration(const QVariantMap &fields)
{
    Fields form;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        form.append({it.key(), it.value().toString()});
    postCustomerForm(kRegistrationPath, form, [](const HttpResponse &response) {
        if (const std::optional<QJsonObject> answer = expectedAnswer(response, 200)) {
            platform::NotificationCenter::defaultCenter().postOnMainThread(
                qv::notification::RegistrationViewController, {}, answer->toVariantMap());
            return;
        }
        QV_LOG("Sign-up failed: %s", qPrintable(describe(response)));
        UtilityClass::HideLoader();
        showRequestFailure(response, QString());
    });
}

// The server's "user_msg", whole, under `messageTitle`; otherwise what went wrong: no answer at
// all, or an answer that tells nothing the member could read (another success status than the
// one expected, or a body that is no JSON object with a message).
void QVAPIMapper::showRequestFailure(const HttpResponse &response, const QString &messageTitle)
{
    const QByteArray body = errorBody(response);
    if (body.isEmpty() && (response.status == 0 || response.transportError)) {
        showAlertView(QStringLiteral("Connection Error"), QStringLiteral("The Internet connection appears to be offline."));
        return;
    }
    const QString message = userMessage(body);
    if (!message.isEmpty())
        showAlertView(messageTitle, message);
    else
        showAlertView(QStringLiteral("Sorry"), unreadableAnswerMessage());
}

void QVAPIMapper::fetchMapped(const QString &path, const Fields &query, const QList<ResponseRule> &rules,
                              std::function<void(bool success)> done)
{
    m_client->get(QUrl(path), query, [this, path, rules, done = std::move(done)](const HttpResponse &response) {
        if (!response.isSuccess()) {
            QV_LOG("Request of %s failed: %s", qPrintable(path), qPrintable(describe(response)));
            done(false);
            return;
        }
        // The mapping writes the answer in one transaction: success means it is saved.
        m_mapper.mapResponseAsync(path, response.status, response.body, rules, this,
                                  [done](const MappingResult &result) { done(result.success); });
    });
}

void QVAPIMapper::getReleasesData(const QString &token, bool /*isRefreshAction*/)
{
    setSessionToken(token);
    fetchMapped(QLatin1String(ObjectMapper::releasesPath), {}, ObjectMapper::responseRules(), [](bool success) {
        postStatus(qv::notification::ReleaseDataReceived, success);
    });
}

void QVAPIMapper::getGripsandMovemenstData(const QString &token, const QString &type)
{
    // The rules are fixed now, so that this answer maps as `type` whatever is requested next.
    const QList<ResponseRule> rules = ObjectMapper::contentsRules(type);
    setSessionToken(token);
    fetchMapped(QLatin1String(ObjectMapper::contentsPath), {{QStringLiteral("type"), type}}, rules,
                [type](bool success) { postStatus(qv::notification::GripsDataReceived, success, type); });
}

void QVAPIMapper::updateDeleteDownloadStatus(qint64 classId, const QString &downloadStatus)
{
    const QUrl url(baseUrl().toString()
                   + QStringLiteral("m/qz/releases/%1/status?downloaded=").arg(classId)
                   + QString::fromLatin1(QUrl::toPercentEncoding(downloadStatus)));
    setSessionToken(platform::Keychain::shared().stringForKey(qv::sessionKey::Token));
    m_client->put(url, {}, [](const HttpResponse &response) {
        if (!response.isSuccess())
            QV_LOG("failure %s", qPrintable(describe(response)));
        UtilityClass::HideLoader();
    });
}

void QVAPIMapper::showAlertView(const QString &title, const QString &message)
{
    platform::AlertView::showMessage(title, message, QStringLiteral("OK"));
}
