/*
 * Turns an ApiRequest into an Answer: answer checks path and method, then hands member routes to
 * their handlers and media paths to media. Every route but the POSTs and media needs a known
 * session token. Media are made by MediaFactory once per path, kept in memory and copied to the
 * content folder. Demo MP3 tracks live only in the folder; ensureTrackMp3 makes each once, on the
 * threads startMakingAudio starts or on the first request for it, and trackMp3 streams the file
 * through Answer::generate. WAV tracks are computed on demand by WavTone. m_mediaMutex guards only
 * the tables; a std::once_flag per entry serialises the making.
 */
#include "SampleApi.h"

#include "MediaFactory.h"
#include "Mp3Encoder.h"
#include "WavTone.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QElapsedTimer>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace sample {

// A generated body is produced just for the asked range; otherwise the range is copied from bytes,
// so offset plus length must not pass bytes.size().
void Answer::read(qint64 offset, char *out, qint64 length) const
{
    if (generate)
        generate(offset, out, length);
    else
        std::memcpy(out, bytes.constData() + offset, size_t(length));
}

Answer Answer::json(int status, const QByteArray &body)
{
    Answer a;
    a.status = status;
    a.contentType = "application/json";
    a.bytes = body;
    return a;
}

// For example, error(404, "x") gives {"error":{"code":404},"user_msg":"x"}.
Answer Answer::error(int status, const QString &userMessage)
{
    const QJsonObject body{
        {"error", QJsonObject{{"code", status}}},
        {"user_msg", userMessage},
    };
    return json(status, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

namespace {

QByteArray compact(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// customer_id is built from the account id, e.g. id 7 gives "QZ-7"; admin is always 0.
QByteArray signInAnswer(const Account &a)
{
    return compact(QJsonObject{
        {"result", "success"},
        {"user", QJsonObject{{"id", a.id}, {"email", a.email}, {"fname", a.firstName},
                             {"lname", a.lastName}, {"token", a.token},
                             {"customer_id", QStringLiteral("QZ-%1").arg(a.id)}, {"admin", 0}}},
    });
}

// HEAD passes the method check wherever GET does.
bool isGet(const QString &method) { return method == "GET" || method == "HEAD"; }

// The entry of `key` in a table of things made once, made empty on first use.
template <class Entry, class Key>
std::shared_ptr<Entry> entryIn(std::mutex &mutex, QHash<Key, std::shared_ptr<Entry>> &table, const Key &key)
{
    // The lock covers only finding or inserting the slot; the returned shared_ptr keeps the entry
    // alive while the caller fills it outside the lock.
    std::lock_guard lock(mutex);
    // operator[] inserts a null pointer for a new key, which the next lines replace.
    std::shared_ptr<Entry> &slot = table[key];
    if (!slot)
        slot = std::make_shared<Entry>();
    return slot;
}

// A whole MP3 of that length: a constant bit rate gives its size, give or take a few frames.
bool isWholeMp3(const QString &file, int seconds)
{
    // Worked: 60 s at 48 kbit/s expects 60*48*1000/8 = 360000 bytes, so sizes from 349200 to
    // 378992 (370800 plus 8192) count as whole.
    const qint64 expected = qint64(seconds) * Mp3Encoder::kKbps * 1000 / 8;
    const qint64 size = QFileInfo(file).size();
    return size >= expected * 97 / 100 && size <= expected * 103 / 100 + 8192;
}

// The texts members read; none holds a comma or a colon (see Answer::error).
const QString kSignInAgain = QStringLiteral("Your session has ended. Please sign in again.");
const QString kNoSuchMember = QStringLiteral("No member has this e-mail address.");
const QString kAlreadyMember =
    QStringLiteral("This e-mail address belongs to a member already: please sign in, or reset your password.");

} // namespace

SampleApi::SampleApi(Catalogue catalogue, QString contentDir)
    : m_catalogue(std::move(catalogue)), m_contentDir(std::move(contentDir))
{
}

SampleApi::~SampleApi()
{
    stopMakingAudio();
}

void SampleApi::startMakingAudio()
{
    // Nothing happens without demo audio, or while makers exist, so a second call starts no more
    // threads.
    if (!m_catalogue.demoAudio || !m_makers.empty())
        return;
    // In the order the releases list shows them, so that the first classes are ready first.
    auto order = std::make_shared<QList<const Track *>>();
    // A track used by several classes is queued once, at its first place.
    QSet<int> seen;
    for (const Programme &p : m_catalogue.programmes)
        for (const WorkoutClass &k : p.classes)
            for (int id : k.trackIds)
                if (const Track *t = m_catalogue.findTrack(id); t && !seen.contains(id)) {
                    seen.insert(id);
                    order->append(t);
                }
    // next hands out queue positions atomically, so each track goes to one thread; done counts
    // finished tracks so that only the thread finishing the last one prints the summary.
    auto next = std::make_shared<std::atomic<qsizetype>>(0);
    auto done = std::make_shared<std::atomic<qsizetype>>(0);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // Half the hardware threads, between 1 and 4; hardware_concurrency may report 0, which clamps
    // to 1, and 12 gives 6, clamped to 4.
    const int threads = int(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
    for (int i = 0; i < threads; ++i)
        m_makers.emplace_back([this, order, next, done, clock] {
            // Each thread takes the next index until the queue is used up or stopping is asked;
            // the captured shared pointers keep the queue and counters alive for the threads.
            for (qsizetype n = (*next)++; n < order->size() && !m_stopMaking; n = (*next)++) {
                ensureTrackMp3(*order->at(n));
                // done reaches the size only when every track was processed, so a stopped run
                // prints nothing.
                if (++*done == order->size())
                    std::fprintf(stderr, "demo audio: %lld tracks ready in %s (%.1f s)\n",
                                 qlonglong(order->size()), qPrintable(QDir(m_contentDir).filePath("media/audio")),
                                 double(clock->elapsed()) / 1000.0);
            }
        });
}

void SampleApi::stopMakingAudio()
{
    // Set before joining, so each loop ends after its current track and a running encoder is
    // killed through the cancel pointer it holds.
    m_stopMaking = true;
    for (std::thread &t : m_makers)
        if (t.joinable())
            t.join();
    m_makers.clear();
}

bool SampleApi::ensureTrackMp3(const Track &t)
{
    // Background threads and requests share one entry per track id; the first caller makes the
    // file and others for the same track block in call_once until it returns.
    const std::shared_ptr<AudioFile> entry = entryIn(m_mediaMutex, m_audioFiles, t.id);
    std::call_once(entry->made, [&] {
        const QString file = QDir(m_contentDir).filePath(t.audioPath());
        // A file already there at about the expected size is used as it is.
        if (isWholeMp3(file, t.seconds)) {
            entry->ready = true;
            return;
        }
        // Returning normally completes the once with ready false, so later calls for this track
        // return false without trying again.
        if (m_contentDir.isEmpty() || m_stopMaking)
            return;
        // The encoder writes beside the file, so its folders must exist first.
        QDir().mkpath(QFileInfo(file).absolutePath());
        entry->ready = MediaFactory::makeTrackMp3(t.toneHz, t.seconds, file, &m_stopMaking);
        // A failure caused by stopping is not reported.
        if (!entry->ready && !m_stopMaking)
            std::fprintf(stderr, "demo audio: could not make %s (gst-launch-1.0 with lamemp3enc?)\n",
                         qPrintable(file));
    });
    return entry->ready;
}

Answer SampleApi::trackMp3(const Track &t)
{
    // 503 when the track could not be made, or making was stopped.
    if (!ensureTrackMp3(t))
        return Answer::error(503, QStringLiteral("This track is not ready."));
    const QByteArray file = QFile::encodeName(QDir(m_contentDir).filePath(t.audioPath()));
    // O_CLOEXEC keeps this descriptor out of the encoder children spawned meanwhile.
    const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Answer::error(503, QStringLiteral("This track is not ready."));
    // Read piece by piece as the body goes out: the file is never held in memory whole.
    const std::shared_ptr<int> handle(new int(fd), [](int *f) {
        ::close(*f);
        delete f;
    });
    Answer a;
    a.acceptRanges = true;
    a.contentType = "audio/mpeg";
    // The size is fixed here once; seeking to the end returns the file's length.
    a.generatedSize = ::lseek(fd, 0, SEEK_END);
    a.generate = [handle](qint64 offset, char *out, qint64 length) {
        qint64 got = 0;
        while (got < length) {
            // pread reads at an absolute offset and moves no shared file position, so ranges read
            // by copies of the answer do not disturb each other; short reads are looped.
            const ssize_t n = ::pread(*handle, out + got, size_t(length - got), off_t(offset + got));
            // An error or end of file ends the loop; the rest is zero-filled below.
            if (n <= 0)
                break;
            got += n;
        }
        std::memset(out + got, 0, size_t(length - got)); // a file cut short meanwhile
    };
    return a;
}

void SampleApi::setMediaBase(const QString &base)
{
    m_mediaBase = base;
}

Answer SampleApi::answer(const ApiRequest &r)
{
    // The class id is at most 9 digits, so toInt below cannot overflow.
    static const QRegularExpression statusPath(QStringLiteral("^m/qz/releases/(\\d{1,9})/status$"));
    const QString &p = r.path;

    enum class Need { Post, Get, Put };
    Need need;
    // Each known path allows one method; an unknown path answers 404 before its method is looked
    // at, so it never answers 405.
    if (p == "m/qz/auth.json" || p == "m/qz/user/password_reset.json" || p == "m/qz/registration.json")
        need = Need::Post;
    else if (p == "m/qz/releases" || p == "m/qz/contents" || p.startsWith("media/"))
        need = Need::Get;
    else if (statusPath.match(p).hasMatch())
        need = Need::Put;
    else
        return Answer::error(404, QStringLiteral("This page does not exist."));

    const bool methodFits = (need == Need::Post && r.method == "POST")
        || (need == Need::Get && isGet(r.method)) || (need == Need::Put && r.method == "PUT");
    if (!methodFits)
        return Answer::error(405, QStringLiteral("This request is not allowed here."));

    // Media are served without a token.
    if (p.startsWith("media/"))
        return media(p);
    // Every member request but the POSTs carries the session token.
    if (need != Need::Post && !m_catalogue.accountByToken(r.headers.value("token")))
        return Answer::error(401, kSignInAgain);

    if (p == "m/qz/auth.json")
        return signIn(r);
    if (p == "m/qz/user/password_reset.json")
        return resetPassword(r);
    if (p == "m/qz/registration.json")
        return registration(r);
    if (p == "m/qz/releases")
        return releases();
    if (p == "m/qz/contents")
        return contents(r);
    // Only the status route is left; the pattern is matched again to capture the class id.
    return downloadStatus(statusPath.match(p).captured(1).toInt(), r);
}

Answer SampleApi::signIn(const ApiRequest &r) const
{
    // A token field signs in by session; an unknown token is 401, as for other routes.
    if (r.fields.contains("token")) {
        const Account *a = m_catalogue.accountByToken(r.fields.value("token"));
        return a ? Answer::json(200, signInAnswer(*a)) : Answer::error(401, kSignInAgain);
    }
    const QString email = r.fields.value("email");
    const QString password = r.fields.value("password");
    if (email.isEmpty() || password.isEmpty())
        return Answer::error(422, QStringLiteral("Please enter your e-mail address and password."));
    // An unknown address is 422, a wrong password 401.
    const Account *a = m_catalogue.accountByEmail(email);
    if (!a)
        return Answer::error(422, kNoSuchMember);
    if (a->password != password)
        return Answer::error(401, QStringLiteral("The password is incorrect."));
    return Answer::json(200, signInAnswer(*a));
}

Answer SampleApi::resetPassword(const ApiRequest &r) const
{
    const QString email = r.fields.value("email");
    if (email.isEmpty())
        return Answer::error(422, QStringLiteral("Please enter your e-mail address."));
    if (!m_catalogue.accountByEmail(email))
        return Answer::error(422, kNoSuchMember);
    // Answers 201 for any known address; nothing is sent or stored.
    return Answer::json(201, compact(QJsonObject{
        {"result", "success"},
        {"message", "We have sent instructions to your e-mail address."},
    }));
}

Answer SampleApi::registration(const ApiRequest &r) const
{
    // All four fields must be non-empty before the address is checked.
    for (const char *field : {"user_name", "email", "country", "phone"})
        if (r.fields.value(field).isEmpty())
            return Answer::error(422, QStringLiteral("Please fill in all required fields."));
    static const QRegularExpression address(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    if (!address.match(r.fields.value("email")).hasMatch())
        return Answer::error(422, QStringLiteral("The e-mail address is not valid."));
    // A member needs no certification: the message has a comma and a colon, as real ones do.
    if (m_catalogue.accountByEmail(r.fields.value("email").toLower()))
        return Answer::error(422, kAlreadyMember);
    // Success adds no account: the catalogue is const.
    return Answer::json(200, compact(QJsonObject{
        {"result", "success"},
        {"message", "A team member will be in contact with you."},
    }));
}

Answer SampleApi::releases()
{
    // Built on the first call, so setMediaBase must come before it; later changes of the base do
    // not reach this cached text.
    std::call_once(m_releasesMade, [this] { m_releases = m_catalogue.releasesJson(m_mediaBase); });
    return Answer::json(200, m_releases);
}

Answer SampleApi::contents(const ApiRequest &r)
{
    const QString type = r.fields.value("type");
    if (type == "grip") {
        // Grips and movements are cached apart; the bool picks which list contentsJson builds.
        std::call_once(m_gripsMade, [this] { m_grips = m_catalogue.contentsJson(true, m_mediaBase); });
        return Answer::json(200, m_grips);
    }
    if (type == "movement") {
        std::call_once(m_movementsMade,
                       [this] { m_movements = m_catalogue.contentsJson(false, m_mediaBase); });
        return Answer::json(200, m_movements);
    }
    return Answer::error(422, QStringLiteral("Unknown content type."));
}

// Checks only that the class exists and the value is "true" or "false"; nothing is stored.
Answer SampleApi::downloadStatus(int classId, const ApiRequest &r) const
{
    if (!m_catalogue.findClass(classId))
        return Answer::error(404, QStringLiteral("This class does not exist."));
    const QString downloaded = r.fields.value("downloaded");
    if (downloaded != "true" && downloaded != "false")
        return Answer::error(422, QStringLiteral("Unknown download status."));
    return Answer::json(200, compact(QJsonObject{{"result", "success"}}));
}

Answer SampleApi::media(const QString &path)
{
    // Captures kind, an optional grip or movement owner, the numeric id and the suffix:
    // "media/video/grip-12.avi" gives video, grip, 12 and avi.
    static const QRegularExpression pattern(
        QStringLiteral("^media/(audio|video|artwork|grips|movements)/(?:(grip|movement)-)?(\\d{1,9})\\.(wav|mp3|avi|png|jpg)$"));
    // The preview film is looked up first, since its path need not fit the pattern.
    if (path == previewFilmPath()) {
        // An AVI whatever its name says: the players find the format from the content.
        Answer film;
        film.acceptRanges = true;
        film.contentType = "video/x-msvideo";
        film.bytes = cachedMedia(path, [] { return MediaFactory::videoAvi(previewFilmTitle(), {}, MediaFactory::colourFor(1)); });
        return film;
    }
    const QRegularExpressionMatch m = pattern.match(path);
    const Answer notFound = Answer::error(404, QStringLiteral("This file does not exist."));
    if (!m.hasMatch())
        return notFound;
    const QString kind = m.captured(1);
    const QString owner = m.captured(2);
    const int id = m.captured(3).toInt();

    Answer a;
    a.acceptRanges = true;
    if (kind == "audio" && owner.isEmpty()) {
        const Track *t = m_catalogue.findTrack(id);
        // The suffix must be the track's own: a track whose suffix is mp3, asked for as .wav, is
        // 404.
        if (!t || !path.endsWith("." + t->audioSuffix))
            return notFound;
        if (t->audioSuffix == "mp3")
            return trackMp3(*t);
        // With trackAudioBytes set every WAV has that size; otherwise its length follows the
        // track's seconds.
        const WavTone tone = m_catalogue.trackAudioBytes > 0
            ? WavTone(t->toneHz, m_catalogue.trackAudioBytes)
            : WavTone::ofSeconds(t->toneHz, t->seconds);
        a.contentType = "audio/wav";
        a.generatedSize = tone.size();
        // The tone is copied into the closure, so each range is computed on demand and the whole
        // WAV is never held.
        a.generate = [tone](qint64 offset, char *out, qint64 length) { tone.read(offset, out, length); };
        return a;
    }
    if (kind == "video" && path.endsWith(".avi")) {
        QString title;
        QList<QPair<QString, int>> blocks;
        QColor colour;
        // A track's film gets its name and blocks; a grip or movement film gets only its name.
        if (owner.isEmpty()) {
            const Track *t = m_catalogue.findTrack(id);
            if (!t)
                return notFound;
            title = t->name;
            for (const Block &b : t->blocks)
                blocks.append({b.name, b.time});
            colour = MediaFactory::colourFor(t->programmeId);
        } else {
            const ReferenceItem *item = owner == "grip" ? m_catalogue.findGrip(id)
                                                        : m_catalogue.findMovement(id);
            if (!item)
                return notFound;
            title = item->name;
            colour = MediaFactory::colourFor(owner == "grip" ? 5 : 4);
        }
        a.contentType = "video/x-msvideo";
        // Cached by path, so later requests for it get the same bytes without making them again.
        a.bytes = cachedMedia(path, [=] { return MediaFactory::videoAvi(title, blocks, colour); });
        return a;
    }
    // Past this point an owner fits nothing: "media/artwork/grip-3.png" is 404.
    if (!owner.isEmpty())
        return notFound;
    if (kind == "artwork" && path.endsWith(".png")) {
        const WorkoutClass *k = m_catalogue.findClass(id);
        if (!k)
            return notFound;
        const QString title = k->name;
        const Programme *programme = m_catalogue.findProgramme(k->programmeId);
        const QString subtitle = programme ? programme->name : QString();
        const QColor colour = MediaFactory::colourFor(k->programmeId);
        a.contentType = "image/png";
        a.bytes = cachedMedia(path, [=] { return MediaFactory::artworkPng(title, subtitle, colour); });
        return a;
    }
    if ((kind == "grips" || kind == "movements") && path.endsWith(".jpg")) {
        const bool grips = kind == "grips";
        // Photos are found by scanning every item's list for an id equal to the number; the first
        // match wins, and its place gives the caption, e.g. the second of three gives "Photo 2 of
        // 3".
        for (const ReferenceItem &item : grips ? m_catalogue.grips : m_catalogue.movements) {
            for (int i = 0; i < item.photos.size(); ++i) {
                if (item.photos[i].id != QString::number(id))
                    continue;
                const QString title = item.name;
                const QString caption = QStringLiteral("Photo %1 of %2").arg(i + 1).arg(item.photos.size());
                const QColor colour = MediaFactory::colourFor(grips ? 5 : 4);
                const QSize pixels = item.photos[i].pixels;
                a.contentType = "image/jpeg";
                a.bytes = cachedMedia(path, [=] { return MediaFactory::photoJpeg(title, caption, colour, pixels); });
                return a;
            }
        }
    }
    return notFound;
}

QByteArray SampleApi::cachedMedia(const QString &path, const std::function<QByteArray()> &make)
{
    const std::shared_ptr<MediaEntry> entry = entryIn(m_mediaMutex, m_media, path);
    // Made once per address; other requests for it wait, requests for other media do not.
    std::call_once(entry->made, [&] {
        // Without a content folder, media live in memory only.
        if (m_contentDir.isEmpty()) {
            entry->bytes = make();
            return;
        }
        const QString file = QDir(m_contentDir).filePath(path);
        QFile stored(file);
        // A non-empty stored file wins over making, so media in the folder from an earlier run are
        // served as they are; an empty one is made again.
        if (stored.open(QIODevice::ReadOnly)) {
            entry->bytes = stored.readAll();
            if (!entry->bytes.isEmpty())
                return;
        }
        entry->bytes = make();
        QDir().mkpath(QFileInfo(file).absolutePath());
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves no partial file.
        QSaveFile out(file);
        if (out.open(QIODevice::WriteOnly) && out.write(entry->bytes) == entry->bytes.size())
            out.commit(); // a copy to look at; serving does not depend on it
    });
    // bytes is written only inside call_once, which orders that write before this read in every
    // caller.
    return entry->bytes;
}

} // namespace sample
