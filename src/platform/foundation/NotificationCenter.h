#pragma once

#include "platform/foundation/Notification.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// Named notices delivered synchronously to observers. Each observer belongs to an owner QObject
// and goes away with it. Observers may add or remove observers, or destroy their owner, while a
// notice is being delivered: a delivery works on a snapshot and skips observers removed or whose
// owner died meanwhile; observers added during a delivery get the next notice. Registration is
// thread-safe; handlers run on the posting thread.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification &)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    static NotificationCenter &defaultCenter();

    void addObserver(QObject *owner, const QString &name, Handler handler);
    void removeObserver(QObject *owner);
    void removeObserver(QObject *owner, const QString &name);

    // Delivers to the observers of `name` on the calling thread, in the order they were added.
    void post(const QString &name, const QVariant &object = {}, const QVariantMap &userInfo = {});
    // Delivers on the main thread: at once when called there, otherwise the caller blocks until
    // the main thread's observers have run. Dropped (logged) when the main thread is shutting down.
    void postOnMainThread(const QString &name, const QVariant &object = {}, const QVariantMap &userInfo = {});

    // Number of live observers of `name` (tests check that owners' observers went away).
    int observerCount(const QString &name) const;

private:
    struct Entry;
    void forgetOwner(QObject *owner);
    void dropEntries(QObject *owner, const QString *name);

    mutable QMutex m_mutex;
    std::vector<std::shared_ptr<Entry>> m_entries;
    QHash<QObject *, QMetaObject::Connection> m_ownerWatches;
};

} // namespace platform
