#pragma once

#include <QPixmap>
#include <QWidget>

class QMovie;

namespace platform {

// Plays an animated GIF (one of the application's pictures, a Qt resource path or a file).
// Stopped, it shows the first frame as a still; the image is stretched over the view's frame.
// Sizes are in points: a file drawn at `pixelRatio` pixels a point counts that much smaller.
class GifView : public QWidget {
    Q_OBJECT
public:
    explicit GifView(QWidget *parent = nullptr);
    explicit GifView(const QString &path, QWidget *parent = nullptr);

    // Loads the GIF; false (and an empty view) when it is missing or no animation.
    bool setPath(const QString &path, qreal pixelRatio = 1.0);
    // One of the application's pictures by its name ("audio-paused.gif"), at its retina scale.
    bool setAsset(const QString &name);
    QString path() const { return m_path; }
    bool isValid() const;

    void startAnimating();
    void stopAnimating(); // back to the first frame
    bool isAnimating() const;

    int frameCount() const;
    int currentFrame() const; // the frame shown: 0 while stopped
    // Size of the still image, in points (what the design uses to lay the view out).
    QSize imageSize() const;
    static QSize imageSize(const QString &path, qreal pixelRatio = 1.0);
    QPixmap currentPixmap() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_path;
    qreal m_pixelRatio = 1.0;
    QMovie *m_movie = nullptr;
    QPixmap m_still;
};

} // namespace platform
