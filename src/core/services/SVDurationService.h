#pragma once

#include <QHash>
#include <QString>

// A stopwatch per key. Measured on the monotonic clock, so a change of the wall clock while a
// key runs cannot make a listening time negative or inflate it.
class SVDurationService {
public:
    static SVDurationService &shared();

    // Starts (or restarts) timing `key`; an empty key does nothing.
    void start(const QString &key);
    // Seconds since `key` started; 0 when it is not running.
    double duration(const QString &key) const;
    // duration(key), then forgets the key.
    double stop(const QString &key);

private:
    QHash<QString, double> m_startingTimes;  // monotonic seconds
};
