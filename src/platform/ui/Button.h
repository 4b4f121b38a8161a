#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QKeySequence>

namespace platform {

// A tappable image or text. `pressed` is the touch going down, `clicked` the touch released
// inside (a release outside does nothing). While held down inside, it shows at alpha 0.7 (and
// its highlighted image, when it has one); it is back to full alpha once released.
class Button : public QAbstractButton {
    Q_OBJECT
public:
    enum class State { Normal, Highlighted, Selected, Disabled };
    static constexpr qreal kPressedAlpha = 0.7;

    explicit Button(QWidget *parent = nullptr);
    Button(const QRect &frame, QWidget *parent = nullptr);

    void setImage(const QImage &image, State state = State::Normal);
    QImage image(State state = State::Normal) const;
    // The image shown now: the disabled one (when set) while disabled, highlighted while held,
    // selected when selected, else normal.
    QImage currentImage() const;

    // Shown as it is: an "&" in it stays a character and makes no keyboard shortcut.
    void setTitle(const QString &title)
    {
        setText(title);
        setShortcut(QKeySequence());
    }
    QString title() const { return text(); }
    void setTitleColor(const QColor &color);
    QColor titleColor() const { return m_titleColor; }
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setCornerRadius(qreal radius);
    qreal cornerRadius() const { return m_cornerRadius; }

    // Where the image and title sit across the button (centred unless told).
    void setContentHorizontalAlignment(Qt::Alignment alignment);
    Qt::Alignment contentHorizontalAlignment() const { return m_contentAlignment; }

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    // Screens that show their own pressed look (a paler background) turn the dimming off.
    void setDimsWhenPressed(bool dims);
    // The alpha the button paints with now.
    qreal alpha() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_images[4];
    QColor m_titleColor = Qt::white;
    QColor m_backgroundColor = Qt::transparent;
    qreal m_cornerRadius = 0;
    bool m_selected = false;
    Qt::Alignment m_contentAlignment = Qt::AlignHCenter;
    bool m_dimsWhenPressed = true;
};

} // namespace platform
