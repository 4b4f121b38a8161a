/*
 * Shows a GIF through a QMovie and keeps a still of its first frame. setPath replaces any previous
 * movie, requires frame 0 to decode, caches all frames and stores that frame as the still at the
 * given pixel ratio, and frameChanged repaints while it runs. currentPixmap chooses the still when
 * stopped and the live frame when running, and paintEvent stretches that over the widget.
 */
#include "platform/ui/GifView.h"

#include "platform/foundation/Log.h"
#include "platform/ui/ImageAssets.h"

#include <QImageReader>
#include <QMovie>
#include <QPainter>

namespace platform {

GifView::GifView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

GifView::GifView(const QString &path, QWidget *parent) : GifView(parent)
{
    setPath(path);
}

bool GifView::setAsset(const QString &name)
{
    return setPath(ImageAssets::path(name), ImageAssets::kScale);
}

bool GifView::setPath(const QString &path, qreal pixelRatio)
{
    // A zero or negative ratio falls back to 1, so sizes are never divided by it.
    m_pixelRatio = pixelRatio > 0 ? pixelRatio : 1.0;
    // The old movie goes before the load, so a failed load leaves an empty view rather than the
    // previous GIF.
    delete m_movie;
    m_movie = nullptr;
    m_still = QPixmap();
    m_path = path;
    auto *movie = new QMovie(path, QByteArray(), this);
    // A readable header is not enough: the first frame must decode.
    if (!movie->isValid() || !movie->jumpToFrame(0) || movie->currentPixmap().isNull()) {
        QV_LOG("no animation at %s", qPrintable(path));
        delete movie;
        update();
        return false;
    }
    m_movie = movie;
    m_movie->setCacheMode(QMovie::CacheAll);
    connect(m_movie, &QMovie::frameChanged, this, qOverload<>(&QWidget::update));
    m_still = m_movie->currentPixmap();
    // A 200×100-pixel frame at ratio 2 counts as 100×50 points.
    m_still.setDevicePixelRatio(m_pixelRatio);
    update();
    // The widget is sized to the image only if nothing has resized it yet, so a frame set earlier
    // is kept.
    if (!testAttribute(Qt::WA_Resized))
        resize(imageSize());
    return true;
}

bool GifView::isValid() const
{
    return m_movie != nullptr;
}

void GifView::startAnimating()
{
    if (m_movie && m_movie->state() != QMovie::Running)
        m_movie->start();
}

void GifView::stopAnimating()
{
    if (!m_movie)
        return;
    m_movie->stop();
    update(); // the still kept at load
}

bool GifView::isAnimating() const
{
    return m_movie && m_movie->state() == QMovie::Running;
}

int GifView::frameCount() const
{
    return m_movie ? m_movie->frameCount() : 0;
}

int GifView::currentFrame() const
{
    if (!m_movie)
        return -1;
    // While stopped the still, which is frame 0, is what shows, whatever frame the QMovie stopped
    // on.
    return isAnimating() ? m_movie->currentFrameNumber() : 0;
}

QSize GifView::imageSize() const
{
    return m_still.isNull() ? QSize() : m_still.deviceIndependentSize().toSize();
}

QSize GifView::imageSize(const QString &path, qreal pixelRatio)
{
    const QSize pixels = QImageReader(path).size();
    // Only the header is read; an invalid size or a non-positive ratio returns the raw pixel size.
    return pixels.isValid() && pixelRatio > 0 ? (QSizeF(pixels) / pixelRatio).toSize() : pixels;
}

QPixmap GifView::currentPixmap() const
{
    if (!m_movie)
        return {};
    if (!isAnimating())
        return m_still;
    QPixmap frame = m_movie->currentPixmap();
    // Each live frame is a new pixmap, so the ratio is set on it as well.
    frame.setDevicePixelRatio(m_pixelRatio);
    return frame;
}

QSize GifView::sizeHint() const
{
    const QSize size = imageSize();
    return size.isValid() ? size : QSize(0, 0);
}

void GifView::paintEvent(QPaintEvent *)
{
    const QPixmap pixmap = currentPixmap();
    if (pixmap.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), pixmap);
}

} // namespace platform
