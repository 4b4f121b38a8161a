#pragma once

#include <QtGlobal>

// A class's audio leaves the device: the class's stored download flag is cleared and every file of
// its folder removed. The class screen adds what concerns screens (the cache, the releases list,
// the page tree).
class ClassRemoval {
public:
    // Also works when the class has left the store: its files go all the same. False when a file
    // could not be removed (it is logged and left).
    static bool removeFromDevice(qint64 classId);
};
