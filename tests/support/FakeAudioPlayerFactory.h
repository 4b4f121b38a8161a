#pragma once

#include "platform/media/AudioPlayerFactory.h"
#include "support/FakeAudioPlayer.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>

namespace testsupport {

// Makes FakeAudioPlayer objects, answering their load `loadMs` later on the platform's scheduler
// (0 by default: at the next turn of virtual time, advance(0) included). Like the real factory's,
// the load fails for a file that does not exist; failFor() makes it fail for an existing file too
// (one the platform could not decode).
class FakeAudioPlayerFactory : public platform::AudioPlayerFactory {
public:
    static constexpr double kDefaultDuration = 245.0;

    std::unique_ptr<platform::AudioPlayer> playerWithContentsOfFile(const QString &path) override;

    void setDefaultDuration(double seconds) { m_defaultDuration = seconds; }
    void setDuration(const QString &path, double seconds);
    void failFor(const QString &path);
    void setLoadMs(int ms) { m_loadMs = ms; }

    // Every path a player was asked for, made or not, in order.
    QStringList requestedPaths() const { return m_requested; }
    // The players made (those whose load fails too), in order; a destroyed one is null.
    QList<QPointer<FakeAudioPlayer>> players() const { return m_players; }
    // The latest player made, while it lives.
    FakeAudioPlayer *lastPlayer() const { return m_players.isEmpty() ? nullptr : m_players.last().data(); }

    // Installs a new fake as the shared factory and returns it (owned by the shared slot).
    static FakeAudioPlayerFactory *installNew();

private:
    double m_defaultDuration = kDefaultDuration;
    QHash<QString, double> m_durations;
    QSet<QString> m_failing;
    int m_loadMs = 0;
    QStringList m_requested;
    QList<QPointer<FakeAudioPlayer>> m_players;
};

} // namespace testsupport
