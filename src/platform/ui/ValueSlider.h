#pragma once

#include <QMargins>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace platform {

// A slider whose thumb carries a small popover with the value's text while it is dragged.
// Values are floats between a minimum and a maximum. The track and the thumb may be images
// (track images stretch between fixed caps); without images it draws a plain track and thumb.
// Quarter-turned, it lies along its height for screens turned to landscape: the minimum is at
// the top and the popover shows on the right (the landscape's top).
class ValueSlider : public QWidget {
    Q_OBJECT
public:
    enum class State { Normal, Highlighted };

    explicit ValueSlider(QWidget *parent = nullptr);
    ~ValueSlider() override;

    float minimumValue() const { return m_minimum; }
    float maximumValue() const { return m_maximum; }
    float value() const { return m_value; }
    void setMinimumValue(float value);
    void setMaximumValue(float value);
    // Clamped to the range; emits nothing (only the member's drag does).
    void setValue(float value);

    void setMinimumTrackImage(const QPixmap &image, const QMargins &caps = {});
    void setMaximumTrackImage(const QPixmap &image, const QMargins &caps = {});
    void setThumbImage(const QPixmap &image, State state = State::Normal);

    void setQuarterTurn(bool turned);
    bool isQuarterTurned() const { return m_turned; }

    // Text of the popover; by default the value rounded to a whole number.
    void setValueFormatter(std::function<QString(float)> formatter);
    QString valueText() const;
    bool isTracking() const { return m_tracking; }
    // The popover while it shows (tests read it), else null.
    QWidget *popover() const;

    QSize sizeHint() const override;

signals:
    void valueChanged(float value); // while the member drags
    void touchUpInside();           // the finger lifted on (or near) the slider

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Along/across the track, whatever the turn.
    qreal length() const;
    qreal thickness() const;
    QSizeF thumbSize() const;
    qreal thumbCentre() const;
    QPointF toLogical(const QPointF &point) const;
    QTransform logicalToWidget() const;
    void trackTo(qreal along);
    void showPopover();
    void placePopover();
    void hidePopover();
    void paintPopover(QWidget *popover);

    float m_minimum = 0;
    float m_maximum = 1;
    float m_value = 0;
    QPixmap m_minimumTrack, m_maximumTrack;
    QMargins m_minimumCaps, m_maximumCaps;
    QPixmap m_thumb, m_thumbHighlighted;
    bool m_turned = false;
    bool m_tracking = false;
    qreal m_grabOffset = 0;
    std::function<QString(float)> m_formatter;
    QPointer<QWidget> m_popover;
};

} // namespace platform
