#pragma once
// The member API and the media of the sample server, apart from HTTP: a request in, an answer
// out. Thread safe; media are made on first use and kept in memory and in the content folder.
// The demo's MP3 tracks are kept in the content folder only and served from there; they are
// made in the background from startMakingAudio() on, and a request for one that is not made
// yet waits for it.
#include "Catalogue.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sample {

struct Answer
{
    int status = 200;
    QByteArray contentType;
    QByteArray bytes; // the body, unless generate is set
    qint64 generatedSize = 0;
    std::function<void(qint64 offset, char *out, qint64 length)> generate;
    bool acceptRanges = false;

    qint64 size() const { return generate ? generatedSize : bytes.size(); }
    void read(qint64 offset, char *out, qint64 length) const;

    static Answer json(int status, const QByteArray &body);
    // The server's error body: {"error": {...}, "user_msg": text}, compact, since one client
    // reads it as plain text split at commas and colons.
    static Answer error(int status, const QString &userMessage);
};

struct ApiRequest
{
    QString method;
    QString path;                   // relative to the API root, no leading "/"
    QMap<QString, QString> headers; // lower-case names
    QMap<QString, QString> fields;  // query parameters and form fields
};

class SampleApi
{
public:
    // contentDir must be set for a catalogue with demo audio.
    SampleApi(Catalogue catalogue, QString contentDir);
    ~SampleApi();
    SampleApi(const SampleApi &) = delete;
    SampleApi &operator=(const SampleApi &) = delete;

    const Catalogue &catalogue() const { return m_catalogue; }
    // Absolute address of the API root that media addresses are made on; set before serving.
    void setMediaBase(const QString &base);

    Answer answer(const ApiRequest &request);

    // With demo audio: makes every track's MP3 that the content folder lacks, a few at a time
    // on threads of their own, the first classes first. Otherwise nothing.
    void startMakingAudio();
    // Ends the making (an encoder under way is stopped) and waits for its threads; tracks not
    // made by then answer 503.
    void stopMakingAudio();

private:
    Answer signIn(const ApiRequest &request) const;
    Answer resetPassword(const ApiRequest &request) const;
    Answer registration(const ApiRequest &request) const;
    Answer releases();
    Answer contents(const ApiRequest &request);
    Answer downloadStatus(int classId, const ApiRequest &request) const;
    Answer media(const QString &path);
    QByteArray cachedMedia(const QString &path, const std::function<QByteArray()> &make);
    Answer trackMp3(const Track &track);
    // The track's MP3 in the content folder, made now unless it is there whole already.
    bool ensureTrackMp3(const Track &track);

    struct MediaEntry
    {
        std::once_flag made;
        QByteArray bytes;
    };
    struct AudioFile
    {
        std::once_flag made;
        bool ready = false;
    };

    const Catalogue m_catalogue;
    const QString m_contentDir;
    QString m_mediaBase;
    // The answers are made once, on first use: the large catalogue's takes a while.
    std::once_flag m_releasesMade;
    QByteArray m_releases;
    std::once_flag m_gripsMade;
    QByteArray m_grips;
    std::once_flag m_movementsMade;
    QByteArray m_movements;
    std::mutex m_mediaMutex; // guards the table, not the making of an entry
    QHash<QString, std::shared_ptr<MediaEntry>> m_media;
    QHash<int, std::shared_ptr<AudioFile>> m_audioFiles;

    std::atomic<bool> m_stopMaking{false};
    std::vector<std::thread> m_makers;
};

} // namespace sample
