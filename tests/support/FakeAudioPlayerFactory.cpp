#include "support/FakeAudioPlayerFactory.h"

#include <QFileInfo>

namespace testsupport {

namespace {
QString key(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}
} // namespace

std::unique_ptr<platform::AudioPlayer> FakeAudioPlayerFactory::playerWithContentsOfFile(const QString &path)
{
    m_requested << path;
    const QString k = key(path);
    // Whether the file is there is seen when the player is made, as the real one opens it then.
    const bool loads = QFileInfo(path).isFile() && !m_failing.contains(k);
    auto player = std::make_unique<FakeAudioPlayer>(path, m_durations.value(k, m_defaultDuration), m_loadMs, loads);
    m_players << player.get();
    return player;
}

void FakeAudioPlayerFactory::setDuration(const QString &path, double seconds)
{
    m_durations.insert(key(path), seconds);
}

void FakeAudioPlayerFactory::failFor(const QString &path)
{
    m_failing.insert(key(path));
}

FakeAudioPlayerFactory *FakeAudioPlayerFactory::installNew()
{
    auto fake = std::make_unique<FakeAudioPlayerFactory>();
    FakeAudioPlayerFactory *raw = fake.get();
    platform::AudioPlayerFactory::install(std::move(fake));
    return raw;
}

} // namespace testsupport
