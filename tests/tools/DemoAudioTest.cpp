// The demo's tracks: minutes of music in MP3, made by the sample server and kept in its content
// folder, and played by the application's own audio player.
#include "MediaFactory.h"
#include "SampleServer.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioPlayerFactory.h"
#include "support/LoadedAudioPlayer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <httplib.h>

using sample::SampleServer;

namespace {

struct ServedTrack {
    QString path; // relative to the server's root
    int seconds = 0;
};

// Asks for the release list with the instructor's token and flattens releases, list and routines
// into each routine's audio URL path and track_time. A failed or non-200 answer gives an empty
// list, which the caller's size check turns into a failure.
QList<ServedTrack> tracksOf(SampleServer &server)
{
    httplib::Client client("127.0.0.1", server.port());
    const auto r = client.Get("/m/qz/releases", httplib::Headers{{"TOKEN", server.instructor().token.toStdString()}});
    QList<ServedTrack> tracks;
    if (!r || r->status != 200)
        return tracks;
    const QJsonObject answer = QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object();
    for (const QJsonValue p : answer["releases"].toArray())
        for (const QJsonValue k : p["list"].toArray())
            for (const QJsonValue t : k["routines"].toArray())
                tracks.append({QUrl(t["audio"].toString()).path(), t["track_time"].toInt()});
    return tracks;
}

// The same content folder is given to both servers of the first test, so the second one can find
// the file the first one kept.
SampleServer::Options demoOptions(const QString &contentDir)
{
    SampleServer::Options options;
    options.contentDir = contentDir;
    options.demoAudio = true;
    return options;
}

TEST(DemoAudio, TracksAreMinutesOfMp3KeptInTheContentFolderAndPlayable)
{
    QTemporaryDir content;
    SampleServer server(demoOptions(content.path()));
    ASSERT_TRUE(server.start());
    const QList<ServedTrack> tracks = tracksOf(server);
    ASSERT_GT(tracks.size(), 50);
    for (const ServedTrack &t : tracks) {
        EXPECT_TRUE(t.path.endsWith(".mp3")) << t.path.toStdString();
        EXPECT_GE(t.seconds, 180);
        EXPECT_LE(t.seconds, 300);
    }

    const ServedTrack first = tracks.first();
    httplib::Client client("127.0.0.1", server.port());
    // The read timeout is set well above the client's default for a body that holds minutes of
    // audio.
    client.set_read_timeout(60, 0);
    const auto r = client.Get(first.path.toStdString());
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200);
    EXPECT_EQ(r->get_header_value("Content-Type"), "audio/mpeg");
    const QByteArray body = QByteArray::fromStdString(r->body);
    ASSERT_GT(body.size(), 4);
    EXPECT_EQ(quint8(body[0]), 0xFF) << "an MPEG audio frame";
    // A first byte of 0xFF and the top three bits of the next byte set form the 11-bit sync that
    // opens an MPEG audio frame.
    EXPECT_EQ(quint8(body[1]) & 0xE0, 0xE0);
    // mid(1) drops the leading "/" of the URL path, so "/a/b.mp3" is looked for at
    // content/a/b.mp3. Its bytes must equal what was served.
    const QString kept = QDir(content.path()).filePath(first.path.mid(1));
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), body);

    // Stored as the class download stores it (no extension), it plays for the announced time.
    const QString download = QDir(content.path()).filePath("400101");
    ASSERT_TRUE(QFile::copy(kept, download));
    // Clears any installed factory before the player is loaded.
    platform::AudioPlayerFactory::install(nullptr);
    const auto player = testsupport::loadedAudioPlayer(download);
    ASSERT_TRUE(player);
    // The decoded duration may differ from the announced track_time by up to one second.
    EXPECT_NEAR(player->duration(), first.seconds, 1.0);
    server.stop();

    // A server started again on the same folder serves the kept file without making it anew.
    const QDateTime madeAt = QFileInfo(kept).lastModified();
    SampleServer again(demoOptions(content.path()));
    ASSERT_TRUE(again.start());
    httplib::Client second("127.0.0.1", again.port());
    const auto served = second.Get(first.path.toStdString());
    ASSERT_TRUE(served);
    EXPECT_EQ(QByteArray::fromStdString(served->body), body);
    EXPECT_EQ(QFileInfo(kept).lastModified(), madeAt);
}

TEST(DemoAudio, TheTestsAndTheBenchmarksKeepTheirWavTones)
{
    // Both catalogues must keep demoAudio off and list only WAV tracks under a minute, unlike the
    // demo server's MP3s.
    for (const sample::Catalogue &catalogue :
         {sample::Catalogue::make(false, 0), sample::Catalogue::make(true, 1000000, true)}) {
        EXPECT_FALSE(catalogue.demoAudio);
        ASSERT_FALSE(catalogue.tracks.isEmpty());
        for (const sample::Track &t : catalogue.tracks) {
            ASSERT_TRUE(t.audioPath().endsWith(".wav")) << t.audioPath().toStdString();
            ASSERT_LT(t.seconds, 60);
        }
    }
}

TEST(DemoAudio, TrackMusicIsAWholeWavThatNeitherStaysSilentNorClips)
{
    const QByteArray wav = sample::MediaFactory::trackWav(440, 3);
    // A 44-byte header plus 22050 two-byte samples per unit of the second argument: 44 + 3 × 44100
    // = 132344 bytes. The RIFF size at offset 4 counts everything after its first 8 bytes
    // (132336). The data size at offset 40 counts everything after byte 44 (132300).
    ASSERT_EQ(wav.size(), 44 + 3 * 22050 * 2);
    EXPECT_EQ(wav.left(4), "RIFF");
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 4), quint32(wav.size() - 8));
    EXPECT_EQ(wav.mid(36, 4), "data");
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 40), quint32(wav.size() - 44));
    // Loud enough to hear, never at full scale.
    int loudest = 0;
    // Samples start after the 44-byte header, each a little-endian signed 16-bit value. The
    // loudest magnitude must lie strictly between 8000 and 32767.
    for (int i = 44; i + 1 < wav.size(); i += 2)
        loudest = std::max(loudest, std::abs(int(qFromLittleEndian<qint16>(wav.constData() + i))));
    EXPECT_GT(loudest, 8000);
    EXPECT_LT(loudest, 32767);
}

} // namespace
