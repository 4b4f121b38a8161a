#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace platform {

// A turning activity indicator: an image turned about its centre, or, without an image, a drawn
// arc. One full clockwise turn per period, through the Animator (so tests can hold it still).
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget *parent = nullptr);

    void setImage(const QPixmap &image); // the widget takes the image's size
    QPixmap image() const { return m_image; }
    void setColor(const QColor &color);  // the arc's colour
    void setPeriodMs(int periodMs);      // applies from the next start
    int periodMs() const { return m_periodMs; }
    // Hidden while stopped (the default), as the phone's activity indicator is.
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating(); // back to the upright still
    bool isAnimating() const { return m_animating; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_image;
    QColor m_color = QColor(128, 128, 128);
    int m_periodMs = 1000;
    bool m_animating = false;
    bool m_hidesWhenStopped = true;
};

} // namespace platform
