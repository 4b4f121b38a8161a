/*
 * Keeps observers as shared entries in a mutex-guarded list, each tied to its owner through one
 * destroyed-signal connection per owner. Removal, an owner's death and the destruction of the
 * center all clear an entry's active flag as well as erasing it, because a post in progress holds
 * its own copies of the entries and checks that flag and the owner pointer before each call.
 * Handlers run outside the mutex, so they can register or remove observers without deadlock.
 */
#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"

#include <atomic>

namespace platform {

struct NotificationCenter::Entry {
    QObject *ownerKey; // identity only, never dereferenced
    // Tracks the owner's death, while ownerKey stays set after the owner is gone so that the entry
    // can still be matched for erasure.
    QPointer<QObject> owner;
    QString name;
    Handler handler;
    // Atomic because it is cleared under the mutex but read by post without it.
    std::atomic<bool> active{true};
};

NotificationCenter::NotificationCenter() = default;

NotificationCenter::~NotificationCenter()
{
    QMutexLocker lock(&m_mutex);
    for (const QMetaObject::Connection &c : std::as_const(m_ownerWatches))
        QObject::disconnect(c);
    // Deliveries still running on other threads then skip these entries.
    for (const auto &entry : m_entries)
        entry->active = false;
}

NotificationCenter &NotificationCenter::defaultCenter()
{
    // Never destroyed: owners dying during static destruction must still find it.
    static NotificationCenter *center = new NotificationCenter;
    return *center;
}

void NotificationCenter::addObserver(QObject *owner, const QString &name, Handler handler)
{
    if (!owner || !handler) {
        QV_LOG("observer of %s without owner or handler ignored", qPrintable(name));
        return;
    }
    auto entry = std::make_shared<Entry>();
    entry->ownerKey = owner;
    entry->owner = owner;
    entry->name = name;
    entry->handler = std::move(handler);

    QMutexLocker lock(&m_mutex);
    m_entries.push_back(std::move(entry));
    // There is one watch per owner however many names it observes; dropEntries disconnects it once
    // the owner's last entry is gone.
    if (!m_ownerWatches.contains(owner)) {
        // Direct: the owner may die on any thread, and its observers must be gone before
        // the next post there.
        m_ownerWatches.insert(owner, QObject::connect(owner, &QObject::destroyed, [this, owner] {
            forgetOwner(owner);
        }));
    }
}

void NotificationCenter::removeObserver(QObject *owner)
{
    dropEntries(owner, nullptr);
}

void NotificationCenter::removeObserver(QObject *owner, const QString &name)
{
    dropEntries(owner, &name);
}

void NotificationCenter::forgetOwner(QObject *owner)
{
    QMutexLocker lock(&m_mutex);
    m_ownerWatches.remove(owner);
    // Matches by ownerKey rather than owner, since the object is being destroyed.
    std::erase_if(m_entries, [owner](const std::shared_ptr<Entry> &e) {
        if (e->ownerKey != owner)
            return false;
        e->active = false;
        return true;
    });
}

void NotificationCenter::dropEntries(QObject *owner, const QString *name)
{
    if (!owner)
        return;
    QMutexLocker lock(&m_mutex);
    // Set when a name filter keeps some of the owner's entries, so its destroyed watch must stay.
    bool ownerStillObserves = false;
    std::erase_if(m_entries, [&](const std::shared_ptr<Entry> &e) {
        if (e->ownerKey != owner)
            return false;
        if (name && e->name != *name) {
            ownerStillObserves = true;
            return false;
        }
        e->active = false;
        return true;
    });
    if (!ownerStillObserves) {
        auto it = m_ownerWatches.find(owner);
        if (it != m_ownerWatches.end()) {
            QObject::disconnect(*it);
            m_ownerWatches.erase(it);
        }
    }
}

void NotificationCenter::post(const QString &name, const QVariant &object, const QVariantMap &userInfo)
{
    // Copies the matching entries under the lock and calls the handlers after releasing it;
    // observers added during the delivery are not in the copy.
    std::vector<std::shared_ptr<Entry>> snapshot;
    {
        QMutexLocker lock(&m_mutex);
        for (const auto &entry : m_entries) {
            if (entry->name == name)
                snapshot.push_back(entry);
        }
    }
    if (snapshot.empty())
        return;
    const Notification notification{name, object, userInfo};
    for (const auto &entry : snapshot) {
        // Removed, or its owner died, since the snapshot was taken.
        if (!entry->active || entry->owner.isNull())
            continue;
        entry->handler(notification);
    }
}

void NotificationCenter::postOnMainThread(const QString &name, const QVariant &object, const QVariantMap &userInfo)
{
    if (!Dispatch::mainSync([&] { post(name, object, userInfo); }))
        QV_LOG("%s not delivered: the main thread is shutting down", qPrintable(name));
}

int NotificationCenter::observerCount(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    int count = 0;
    for (const auto &entry : m_entries) {
        // Counts only the entries that a post would still call.
        if (entry->name == name && entry->active && !entry->owner.isNull())
            ++count;
    }
    return count;
}

} // namespace platform
