/*
 * Shows a film's frames in a widget, with the slow work off the main thread. Frames from the sink
 * come to take() on the main thread, which keeps only the newest one waiting. makeWaitingPicture()
 * hands that frame to a one-thread pool running the picture maker. The picture is posted back to
 * pictureMade() with the generation it was made for, drawn if that generation is still current,
 * and then the next waiting frame is started. dropFramesTaken() bumps the generation so that
 * pictures still being made are thrown away, and a resize takes the latest frame again so that it
 * fits the new size.
 */
#include "platform/media/FilmView.h"

#include "platform/media/VideoFrameImage.h"

#include <QPainter>
#include <QPointer>
#include <QTransform>
#include <QVideoSink>
#include <utility>

namespace platform {

QImage FilmView::turnedPicture(const QVideoFrame &frame, QSize pixels)
{
    const QImage image = videoFrameImage(frame);
    if (image.isNull() || pixels.isEmpty())
        return {};
    // For example, an 800x480 view gives 480x800, and a 1920x1080 frame gives a part of 648x1080
    // cut at x 636, y 0, then scaled to 480x800 and turned to 800x480.
    const QSize turned = pixels.transposed(); // the view as the turned film sees it
    const QSize part = turned.scaled(image.size(), Qt::KeepAspectRatio);
    const QRect cut(QPoint((image.width() - part.width()) / 2, (image.height() - part.height()) / 2), part);
    return image.copy(cut)
        .scaled(turned, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .transformed(QTransform().rotate(90));
}

FilmView::FilmView(PictureMaker makePicture) : m_makePicture(std::move(makePicture))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // One thread, so pictures are made one at a time and come back in order.
    m_worker.setMaxThreadCount(1);
    m_sink = new QVideoSink(this);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) { take(frame); });
}

FilmView::~FilmView()
{
    // The queued task uses this view's picture maker, so the view must outlive it.
    m_worker.waitForDone();
}

void FilmView::take(const QVideoFrame &frame)
{
    m_latest = frame;
    if (!frame.isValid()) {
        // The film stopped: black.
        dropFramesTaken();
        m_picture = {};
        update();
        return;
    }
    // A newer frame replaces any frame still waiting; a busy worker picks it up in pictureMade().
    m_waiting = frame;
    if (!m_making)
        makeWaitingPicture();
}

void FilmView::dropFramesTaken()
{
    // A picture in flight keeps m_making set, so the next frame waits until that picture returns
    // and is discarded.
    ++m_generation;
    m_waiting = {};
    m_latest = {}; // nor fitted again by a resize
}

void FilmView::makeWaitingPicture()
{
    if (!m_waiting.isValid())
        return;
    m_making = true;
    // Size and ratio are read here on the main thread; the worker touches no widget.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    const quint64 generation = m_generation;
    // Emptying m_waiting lets a later frame take its place while this one is made.
    m_worker.start([this, frame = std::exchange(m_waiting, {}), pixels, ratio, generation] {
        QImage picture = m_makePicture(frame, pixels);
        picture.setDevicePixelRatio(ratio);
        QMetaObject::invokeMethod(
            this, [this, picture, generation] { pictureMade(picture, generation); }, Qt::QueuedConnection);
    });
}

void FilmView::pictureMade(const QImage &picture, quint64 generation)
{
    m_making = false;
    if (generation == m_generation && !picture.isNull()) {
        m_picture = picture;
        update();
        // The QPointer notices a receiver deleting the view during the emit, so nothing below
        // touches a freed object.
        const QPointer<FilmView> self(this);
        emit pictureReady();
        if (!self)
            return; // a receiver deleted the view
    }
    // Starts the frame that came while this one was made, even after a discarded picture.
    makeWaitingPicture();
}

void FilmView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Black until the first picture.
    if (m_picture.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(rect(), m_picture);
}

void FilmView::resizeEvent(QResizeEvent *)
{
    // A frame that is already waiting will be made at the new size anyway.
    if (m_latest.isValid() && !m_waiting.isValid())
        take(m_latest); // fitted to the new size
}

} // namespace platform
