#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// Secret strings by key (the session token and the signed-in member's details).
class Keychain : public QObject {
    Q_OBJECT
public:
    ~Keychain() override = default;

    // How long the application waits for the keychain's answers (the start-up reads, a
    // sign-out's removal of the token) before it goes on without them.
    static constexpr int kAnswerTimeoutMs = 10000;
    // How long quitting waits for writes still on their way to storage.
    static constexpr int kQuitWaitMs = 3000;

    static Keychain &shared();
    // Replaces the shared instance; nullptr goes back to the real one (made on next use).
    static void install(std::unique_ptr<Keychain> keychain);

    // The application's keychain service and the keys it keeps there.
    static QString applicationService();
    static QStringList applicationKeys();

    virtual std::optional<QString> stringForKey(const QString &key) const = 0;
    // std::nullopt removes the key. False when the value could not be kept; later failures of
    // a write are reported by writeFailed().
    virtual bool setString(const QString &key, const std::optional<QString> &value) = 0;
    // As setString, then `done(stored)` once the change has reached storage (true) or could not
    // (false), on a later turn of the event loop of `context`'s thread, never within this call;
    // dropped when `context` is gone first. For what must not count as done before it is stored
    // (a sign-out's removal of the token), without waiting for it on the spot.
    virtual void storeString(const QString &key, const std::optional<QString> &value, QObject *context,
                             std::function<void(bool stored)> done);
    // Text of the last failure, empty when nothing failed.
    virtual QString lastError() const = 0;
    // Waits up to `ms` for writes still on their way to storage; true when none is left.
    virtual bool waitForPendingWrites(int ms) { return true; }

signals:
    // A value (or a removal) of `key` could not be stored.
    void writeFailed(const QString &key);

protected:
    // Hands `stored` to `done` as storeString promises.
    static void answer(QObject *context, std::function<void(bool stored)> done, bool stored);
};

} // namespace platform
