#pragma once

#include "core/store/CoreDataManager.h"

#include <QList>
#include <algorithm>

namespace testsupport {

// The tracks of a stored class as the screens list them (ascending track id); none for a class
// that is not stored.
inline QList<Excersises> storedTracks(qint64 classId)
{
    const QList<Classes> found =
        CoreDataManager::instance().findWhere<Classes>(StoreFilter::equals("id", QString::number(classId)));
    if (found.isEmpty())
        return {};
    QList<Excersises> tracks = CoreDataManager::instance().excersises_in_class(found.first());
    std::sort(tracks.begin(), tracks.end(),
              [](const Excersises &a, const Excersises &b) { return a.track_id < b.track_id; });
    return tracks;
}

} // namespace testsupport
