#include "platform/media/GstAudioPlayer.h"

#include "platform/foundation/Log.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <gst/gst.h>
#include <mutex>

namespace platform {

namespace {

// playbin's GstPlayFlags: audio, with its volume in software; no video, no subtitles.
constexpr guint kPlayAudio = 1u << 1;
constexpr guint kPlaySoftVolume = 1u << 4;

} // namespace

// What GStreamer's threads reach of the player. The player cuts the link before its pipeline
// goes: nothing is queued to it after that (and what was queued dies with it), and a start that
// had not run yet never runs.
struct GstAudioPlayer::Link {
    std::mutex mutex;
    GstAudioPlayer *player = nullptr;
    std::mutex stateMutex; // not the bus's: the bus is told of errors inside a state change
    bool alive = true;
    // Counted on the main thread before each play and each move; a bus message carries the counts
    // of when it was posted, since the main thread may handle it only after later calls.
    std::atomic<quint64> runs{0};
    std::atomic<quint64> moves{0};

    // Holds a share of the link for GStreamer.
    static gpointer share(const std::shared_ptr<Link> &link) { return new std::shared_ptr<Link>(link); }
    static void unshare(gpointer data) { delete static_cast<std::shared_ptr<Link> *>(data); }
    static Link &of(gpointer data) { return **static_cast<std::shared_ptr<Link> *>(data); }

    static void preroll(GstElement *playbin, gpointer data)
    {
        Link &link = of(data);
        const std::lock_guard<std::mutex> lock(link.stateMutex);
        if (link.alive && gst_element_set_state(playbin, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
            link.tell([](GstAudioPlayer &player) { player.settleLoad(false); });
    }

    // Queues `what` to the player on the main thread, unless it is gone.
    template <class What> void tell(What what)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (GstAudioPlayer *p = player)
            QMetaObject::invokeMethod(p, [p, what] { what(*p); }, Qt::QueuedConnection);
    }

    static GstBusSyncReply onMessage(GstBus *, GstMessage *message, gpointer data)
    {
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ASYNC_DONE:
        case GST_MESSAGE_EOS:
        case GST_MESSAGE_ERROR:
        case GST_MESSAGE_DURATION_CHANGED:
            break;
        default:
            return GST_BUS_DROP;
        }
        Link &link = of(data);
        const Posted posted{link.runs.load(), link.moves.load()};
        const std::shared_ptr<GstMessage> held(gst_message_ref(message), gst_message_unref);
        link.tell([held, posted](GstAudioPlayer &player) { player.onBusMessage(held.get(), posted); });
        // Nobody reads the bus: every message is handled here or not wanted.
        return GST_BUS_DROP;
    }
};

std::unique_ptr<GstAudioPlayer> GstAudioPlayer::load(const QString &path, int timeoutMs)
{
    const QFileInfo file(path);
    std::unique_ptr<GstAudioPlayer> player(new GstAudioPlayer(file.absoluteFilePath()));
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        QV_LOG("audio player made off the main thread: refused");
        player->settleLoad(false);
    } else if (!file.isFile() || !file.isReadable()) {
        QV_LOG("no readable audio file at %s", qPrintable(path));
        player->settleLoad(false);
    } else if (!player->startLoading(timeoutMs)) {
        player->settleLoad(false);
    }
    return player;
}

GstAudioPlayer::GstAudioPlayer(const QString &path)
    : m_path(path)
{
    m_loadDeadline.setSingleShot(true);
    connect(&m_loadDeadline, &QTimer::timeout, this, [this] {
        QV_LOG("%s did not load within %d ms", qPrintable(m_path), m_loadDeadline.interval());
        settleLoad(false);
    });
}

bool GstAudioPlayer::startLoading(int timeoutMs)
{
    // Qt Multimedia's GStreamer backend initialises it too; the second call does nothing.
    GError *error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        QV_LOG("GStreamer does not start: %s", error ? error->message : "");
        g_clear_error(&error);
        return false;
    }
    m_playbin = gst_element_factory_make("playbin", nullptr);
    if (!m_playbin) {
        QV_LOG("GStreamer has no playbin");
        return false;
    }
    gst_object_ref_sink(m_playbin);
    gchar *uri = gst_filename_to_uri(QFile::encodeName(m_path).constData(), nullptr);
    g_object_set(m_playbin, "uri", uri, "flags", kPlayAudio | kPlaySoftVolume, nullptr);
    g_free(uri);
    if (GstElement *sink = gst_element_factory_make("autoaudiosink", nullptr))
        g_object_set(m_playbin, "audio-sink", sink, nullptr);

    m_link = std::make_shared<Link>();
    m_link->player = this;
    GstBus *bus = gst_element_get_bus(m_playbin);
    gst_bus_set_sync_handler(bus, &Link::onMessage, Link::share(m_link), &Link::unshare);
    gst_object_unref(bus);

    m_loadDeadline.start(std::max(timeoutMs, 0));
    // Prerolls on GStreamer's threads: even the state change that opens the file and builds the
    // decoder (5 to 8 ms) runs on one; a failure there posts an error.
    gst_element_call_async(m_playbin, &Link::preroll, Link::share(m_link), &Link::unshare);
    return true;
}

GstAudioPlayer::~GstAudioPlayer()
{
    if (!m_playbin)
        return;
    {
        const std::lock_guard<std::mutex> lock(m_link->mutex);
        m_link->player = nullptr;
    }
    {
        const std::lock_guard<std::mutex> lock(m_link->stateMutex);
        m_link->alive = false;
    }
    // Silent at once; the teardown, which waits for the streaming threads (2 to 10 ms on a busy
    // machine), on one of GStreamer's threads, which holds the pipeline until it is done.
    if (m_playing)
        gst_element_set_state(m_playbin, GST_STATE_PAUSED);
    gst_element_call_async(
        m_playbin, [](GstElement *playbin, gpointer) { gst_element_set_state(playbin, GST_STATE_NULL); }, nullptr,
        nullptr);
    gst_object_unref(m_playbin);
}

void GstAudioPlayer::onBusMessage(GstMessage *message, Posted posted)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
        // Prerolled where the last move went: from now on the pipeline tells its own position.
        if (posted.moves == m_link->moves)
            m_seekTarget.reset();
        if (!m_loadSettled) {
            gint audioStreams = 0;
            g_object_get(m_playbin, "n-audio", &audioStreams, nullptr);
            if (audioStreams <= 0)
                QV_LOG("no audio in %s", qPrintable(m_path));
            readDuration();
            settleLoad(audioStreams > 0);
        }
        break;
    case GST_MESSAGE_DURATION_CHANGED:
        readDuration();
        break;
    case GST_MESSAGE_EOS:
        // An end posted before the last play or move was left behind by it.
        if (m_playing && posted.runs == m_link->runs) {
            m_playing = false;
            m_atEnd = true;
            gst_element_set_state(m_playbin, GST_STATE_PAUSED);
            endReached(true);
        }
        break;
    case GST_MESSAGE_ERROR: {
        GError *error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        QV_LOG("audio player error on %s: %s", qPrintable(m_path), error ? error->message : "");
        g_clear_error(&error);
        if (!m_loadSettled) {
            settleLoad(false);
        } else if (m_playing) {
            // A file that breaks while it plays ends its playback; one that is paused waits.
            m_playing = false;
            endReached(false);
        }
        break;
    }
    default:
        break;
    }
}

void GstAudioPlayer::readDuration()
{
    gint64 duration = 0;
    if (gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &duration) && duration > 0)
        m_duration = double(duration) / GST_SECOND;
}

void GstAudioPlayer::settleLoad(bool ready)
{
    if (m_loadSettled)
        return;
    m_loadSettled = true;
    m_loadDeadline.stop();
    // From the event loop in any case: the handler may destroy this player.
    notifyLoadedLater(ready);
}

void GstAudioPlayer::startRun()
{
    ++m_link->runs;
}

void GstAudioPlayer::endReached(bool successfully)
{
    // Later, from the event loop: dropped when this player dies first, or when it was played or
    // moved again meanwhile.
    const quint64 run = m_link->runs;
    QMetaObject::invokeMethod(
        this,
        [this, run, successfully] {
            if (run == m_link->runs)
                notifyFinished(successfully);
        },
        Qt::QueuedConnection);
}

bool GstAudioPlayer::prepareToPlay()
{
    // Ready means the pipeline has prerolled: the first samples wait at the output.
    return isReady();
}

bool GstAudioPlayer::play()
{
    if (!isReady())
        return false;
    startRun();
    if (m_atEnd)
        seekTo(0);
    if (gst_element_set_state(m_playbin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return false;
    m_playing = true;
    return true;
}

void GstAudioPlayer::pause()
{
    if (!isReady() || !m_playing)
        return;
    m_playing = false;
    gst_element_set_state(m_playbin, GST_STATE_PAUSED);
}

void GstAudioPlayer::stop()
{
    pause();
}

bool GstAudioPlayer::isPlaying() const
{
    return isReady() && m_playing;
}

double GstAudioPlayer::currentTime() const
{
    if (!isReady())
        return 0.0;
    if (m_atEnd)
        return m_duration;
    // Until the pipeline has prerolled at a move's place, it may still tell the old position.
    if (m_seekTarget && gst_element_get_state(m_playbin, nullptr, nullptr, 0) == GST_STATE_CHANGE_ASYNC)
        return *m_seekTarget;
    gint64 position = 0;
    if (!gst_element_query_position(m_playbin, GST_FORMAT_TIME, &position) || position < 0)
        return m_seekTarget.value_or(0.0);
    return std::clamp(double(position) / GST_SECOND, 0.0, m_duration);
}

void GstAudioPlayer::setCurrentTime(double seconds)
{
    if (!isReady())
        return;
    startRun();
    seekTo(std::clamp(seconds, 0.0, m_duration));
}

void GstAudioPlayer::seekTo(double seconds)
{
    m_atEnd = false;
    m_seekTarget = seconds;
    ++m_link->moves;
    gst_element_seek_simple(m_playbin, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            gint64(seconds * GST_SECOND));
}

double GstAudioPlayer::duration() const
{
    return isReady() ? m_duration : 0.0;
}

} // namespace platform
