#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace platform {

// Secret strings by key (the session token and the signed-in member's details).
class Keychain : public QObject {
    Q_OBJECT
public:
    ~Keychain() override = default;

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
    // Text of the last failure, empty when nothing failed.
    virtual QString lastError() const = 0;
    // Waits up to `ms` for writes still on their way to storage; true when none is left.
    virtual bool waitForPendingWrites(int ms) { return true; }

signals:
    // A value (or a removal) of `key` could not be stored.
    void writeFailed(const QString &key);
};

} // namespace platform
