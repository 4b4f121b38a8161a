#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace platform {

// A ring (or, with thickness ratio 1, a pie) that fills clockwise from 12 o'clock. The inscribed
// circle of the frame is the outer edge; the ring's width is the thickness ratio times the radius,
// or an absolute line width when one is set.
class CircularProgressView : public QWidget {
    Q_OBJECT
public:
    static QColor defaultProgressColor() { return QColor(72, 156, 160); }

    explicit CircularProgressView(QWidget *parent = nullptr);

    // The value set last, clamped to 0..1 (an animated change reads its target at once). Changes
    // are animated only while the Animator animates.
    qreal progress() const { return m_progress; }
    void setProgress(qreal progress, bool animated = false);
    // The value being drawn now (differs from progress() while an animation runs).
    qreal displayedProgress() const { return m_displayed; }

    QColor trackColor() const { return m_trackColor; }
    void setTrackColor(const QColor &color);
    QColor progressColor() const { return m_progressColor; }
    void setProgressColor(const QColor &color);
    qreal thicknessRatio() const { return m_thicknessRatio; }
    void setThicknessRatio(qreal ratio);
    // Absolute ring width in points; 0 (the default) uses the thickness ratio.
    qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal width);

    static constexpr int kAnimationMs = 200;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setDisplayed(qreal value);

    qreal m_progress = 0;
    qreal m_displayed = 0;
    QColor m_trackColor = Qt::transparent;
    QColor m_progressColor = defaultProgressColor();
    qreal m_thicknessRatio = 0.3;
    qreal m_lineWidth = 0;
    QVariantAnimation *m_animation = nullptr;
};

} // namespace platform
