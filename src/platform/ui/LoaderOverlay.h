#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace platform {

// The progress overlay: a spinner turning one full turn every 3 s with a text under it, in a
// dark box at the centre. It takes every touch over its area. It can lie turned a quarter turn
// (for screens whose content is shown turned). Hiding keeps it made; it can be shown again.
class LoaderOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTurnMs = 3000;
    static constexpr int kFadeMs = 250;

    // Made on the bounds of `view` (not added anywhere yet; the caller adds it).
    explicit LoaderOverlay(const QWidget *view, QWidget *parent = nullptr);
    explicit LoaderOverlay(const QRect &frame, QWidget *parent = nullptr);
    ~LoaderOverlay() override;

    void setText(const QString &text);
    QString text() const { return m_text; }

    void setQuarterTurn(bool turned);
    bool isQuarterTurned() const { return m_quarterTurn; }

    using QWidget::hide;
    using QWidget::show;
    void show(bool animated);
    void hide(bool animated);
    bool isShowing() const { return m_showing; }

    // The spinner's turn in degrees, 0..360.
    qreal spinnerAngle() const;
    // Where the box is drawn, before any quarter turn (the box is centred, so it stays centred).
    QRectF boxRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QString m_text;
    QImage m_spinner;
    bool m_quarterTurn = false;
    bool m_showing = false;
};

} // namespace platform
