#pragma once

#include "platform/media/AudioPlayerFactory.h"
#include "support/FakeAudioPlayer.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>

namespace testsupport {

// Makes FakeAudioPlayer objects. Like the real factory it fails for a file that does not exist;
// failFor() makes it fail for an existing file too (one the platform could not decode).
class FakeAudioPlayerFactory : public platform::AudioPlayerFactory {
public:
    static constexpr double kDefaultDuration = 245.0;

    std::unique_ptr<platform::AudioPlayer> playerWithContentsOfFile(const QString &path) override;

    void setDefaultDuration(double seconds) { m_defaultDuration = seconds; }
    void setDuration(const QString &path, double seconds);
    void failFor(const QString &path);
    // Runs while a player is being made, as a real load turns the event loop meanwhile.
    void setDuringLoad(std::function<void(const QString &path)> hook) { m_duringLoad = std::move(hook); }

    // Every path a player was asked for, made or not, in order.
    QStringList requestedPaths() const { return m_requested; }
    // The players made, in order; a destroyed one is null.
    QList<QPointer<FakeAudioPlayer>> players() const { return m_players; }
    // The latest player made, while it lives.
    FakeAudioPlayer *lastPlayer() const { return m_players.isEmpty() ? nullptr : m_players.last().data(); }

    // Installs a new fake as the shared factory and returns it (owned by the shared slot).
    static FakeAudioPlayerFactory *installNew();

private:
    double m_defaultDuration = kDefaultDuration;
    QHash<QString, double> m_durations;
    QSet<QString> m_failing;
    std::function<void(const QString &)> m_duringLoad;
    QStringList m_requested;
    QList<QPointer<FakeAudioPlayer>> m_players;
};

} // namespace testsupport
