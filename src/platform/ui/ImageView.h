#pragma once

#include <QImage>
#include <QWidget>

namespace platform {

// Shows an image in its frame. Turns with Animator::rotateForever.
class ImageView : public QWidget {
    Q_OBJECT
public:
    enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center };

    explicit ImageView(QWidget *parent = nullptr);
    ImageView(const QRect &frame, const QImage &image, QWidget *parent = nullptr);

    void setImage(const QImage &image);
    void setPixmap(const QPixmap &pixmap);
    QImage image() const { return m_image; }

    void setContentMode(ContentMode mode);
    ContentMode contentMode() const { return m_mode; }

    void setBackgroundColor(const QColor &color);

    // Off by default: touches go through to what lies under the view (and its children get
    // none). Views that hold buttons turn it on.
    void setUserInteractionEnabled(bool enabled);
    bool isUserInteractionEnabled() const;

    // Where the image is drawn inside the view for the current mode.
    QRectF imageRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    ContentMode m_mode = ContentMode::ScaleToFill;
    QColor m_background = Qt::transparent;
};

} // namespace platform
