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
    if (m_duringLoad) {
        const auto hook = m_duringLoad; // the hook may replace itself
        hook(path);
    }
    const QString k = key(path);
    if (!QFileInfo(path).isFile() || m_failing.contains(k))
        return nullptr;
    auto player = std::make_unique<FakeAudioPlayer>(path, m_durations.value(k, m_defaultDuration));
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
