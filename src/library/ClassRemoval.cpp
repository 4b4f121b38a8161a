#include "library/ClassRemoval.h"

#include "core/store/CoreDataManager.h"
#include "library/TrackFiles.h"
#include "platform/foundation/Log.h"

bool ClassRemoval::removeFromDevice(qint64 classId)
{
    CoreDataManager &store = CoreDataManager::instance();
    const QList<Classes> found =
        store.findWhere<Classes>(StoreFilter::equals(QStringLiteral("id"), QString::number(classId)));
    if (!found.isEmpty()) {
        // Only the flag: the rest of this copy may be older than what a mapping stored since.
        Classes aClass = found.first();
        aClass.downloaded.reset();
        store.update(aClass, {"downloaded"});
    } else {
        QV_LOG("class %lld is not in the store; removing its files only", classId);
    }
    return TrackFiles::removeClassFiles(classId);
}
