/*
 * Holds every named picture as a drawing function in design points, every animation as a frame
 * function in pixels, and the small painter helpers they share. pictures() pairs each file name
 * with a size in points and a draw function. render() gives that function a transparent image
 * kScale times larger and a painter that is already scaled, so drawings never deal with pixels.
 * animations() and animationPalette() go together: equalizer() fills only the two palette colours,
 * on whole pixels and without antialiasing. The helpers set the pen, brush or font they use on
 * each call and leave them set, so code that paints directly must set its own.
 */
#include "ArtCatalogue.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// kTeal and kLightTeal are also the only opaque colours the animations use, as returned by
// animationPalette().
const QColor kOrange(212, 99, 58);
const QColor kTeal(72, 156, 160);
const QColor kLightTeal(109, 181, 185);
const QColor kDark(34, 34, 34);
const QColor kWhite(255, 255, 255);
const QColor kGrey(170, 170, 170);
// The programme colours of the menu, used as a small accent on the launch image.
const QColor kResistance(59, 169, 218);
const QColor kCardio(186, 104, 48);
const QColor kCore(234, 194, 49);

// Fonts are looked up by family name, which main can match by registering the fonts folder first.
// The pixel size is in the painter's coordinates, so under render()'s scale it means points,
// rounded to a whole number (11.4 becomes 11).
QFont font(const char *family, qreal pixels)
{
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(qRound(pixels));
    return f;
}
QFont din(qreal px) { return font("OSP-DIN", px); }
QFont light(qreal px) { return font("Roboto Light", px); }
QFont hand(qreal px) { return font("Dancing Script", px); }

// Round caps and joins give strokes soft ends; a line of width 2.5 reaches 1.25 beyond each end
// point.
QPen stroke(const QColor &c, qreal width)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Strokes the points as one open line with no fill; the brace list is copied into a QList to hand
// drawPolyline a pointer and a count.
void polyline(QPainter &p, std::initializer_list<QPointF> points, const QColor &c, qreal width)
{
    p.setPen(stroke(c, width));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QList<QPointF>(points).constData(), int(points.size()));
}

// Filled with no outline, so the shape's edge lies exactly on the given points.
void polygon(QPainter &p, std::initializer_list<QPointF> points, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QList<QPointF>(points).constData(), int(points.size()));
}

void disc(QPainter &p, QPointF centre, qreal radius, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(centre, radius, radius);
}

// Word wrap is always added, so strings with \n or too long for r break onto further lines inside
// r. The pen colour set here stays for later drawing.
void text(QPainter &p, const QRectF &r, const QFont &f, const QColor &c, int flags, const QString &s)
{
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, flags | Qt::TextWordWrap, s);
}

// A hand-drawn looking pointer from `from` to `to`, bending through `via`.
void pointer(QPainter &p, QPointF from, QPointF via, QPointF to, const QColor &c)
{
    QPainterPath path(from);
    path.quadTo(via, to);
    p.setPen(stroke(c, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    // The curve arrives along the direction from via to to, so the head is built on that angle:
    // two 10-point strokes go back from the tip at 28 degrees either side. For class-learn1, via
    // (150,50) and to (137,6) give dir (-13,-44), so the tip points up.
    const QPointF dir = to - via;
    const qreal angle = qAtan2(dir.y(), dir.x());
    const qreal spread = qDegreesToRadians(28.0);
    const qreal len = 10;
    const QPointF a = to - QPointF(qCos(angle - spread), qSin(angle - spread)) * len;
    const QPointF b = to - QPointF(qCos(angle + spread), qSin(angle + spread)) * len;
    polyline(p, {a, to, b}, c, 2.5);
}

// The tip sits on the left edge when left is true, otherwise on the right, at mid height. The
// arrow picture's box {6,3,7,14} gives the points (13,3), (6,10) and (13,17).
void chevron(QPainter &p, QRectF box, bool left, const QColor &c, qreal width)
{
    const qreal tip = left ? box.left() : box.right();
    const qreal back = left ? box.right() : box.left();
    polyline(p, {{back, box.top()}, {tip, box.center().y()}, {back, box.bottom()}}, c, width);
}

void ring(QPainter &p, QPointF centre, qreal radius, qreal width, const QColor &c, int spanDegrees)
{
    p.setPen(stroke(c, width));
    p.setBrush(Qt::NoBrush);
    const QRectF r(centre.x() - radius, centre.y() - radius, radius * 2, radius * 2);
    // Qt arc angles are in sixteenths of a degree, with 0 at three o'clock and positive values
    // counterclockwise. Start 90*16 is therefore twelve o'clock and the negative span runs
    // clockwise: 270 ends at nine o'clock and leaves the upper left quarter open, while 360 closes
    // the circle.
    p.drawArc(r, 90 * 16, -spanDegrees * 16);
}

// --- shared motifs ---------------------------------------------------------------------------

// The emblem: an orange ring with a teal stroke through its lower right, a "Q" of sorts, in a
// box of about 64 points.
void emblem(QPainter &p)
{
    // Radius 24 with a 7-wide stroke spans 33.5 ± 27.5, that is 6 to 61. The teal bar starts
    // inside the ring's hole and ends outside its lower right.
    ring(p, {33.5, 33.5}, 24, 7, kOrange, 360);
    polyline(p, {{38, 38}, {54, 56}}, kTeal, 7);
}

// The emblem is drawn with the name and subtitle to its right, relative to at; save and restore
// keep the translation from reaching the caller. The text boxes end at x 235, the logo width that
// Logo.png and launch() use.
void logo(QPainter &p, QPointF at)
{
    p.save();
    p.translate(at);
    emblem(p);
    text(p, {70, 6, 165, 40}, din(36), kWhite, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QUORVANE"));
    QFont small = light(11);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 3.2);
    text(p, {71, 44, 164, 16}, small, kLightTeal, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("MEMBER ZONE"));
    p.restore();
}

void launch(QPainter &p, QSizeF s)
{
    p.fillRect(QRectF({0, 0}, s), kDark);
    // (s.width() - 235) / 2 centres the 235-wide logo, giving 42.5 on a 320-point screen; its top
    // sits 70 points above the middle.
    logo(p, {(s.width() - 235) / 2, s.height() / 2 - 70});
    // The bars are 26 wide at a 32-point pitch from x 115, so they run from 115 to 205 and centre
    // on x 160, the middle of both 320-wide launch pictures.
    const qreal y = s.height() / 2 + 20;
    const QColor bars[] = {kResistance, kCardio, kCore};
    for (int i = 0; i < 3; ++i)
        p.fillRect(QRectF(115 + i * 32, y, 26, 4), bars[i]);
}

void welcome(QPainter &p, QSizeF s)
{
    QLinearGradient g(0, 0, 0, s.height());
    g.setColorAt(0, QColor(44, 44, 44));
    g.setColorAt(1, QColor(18, 18, 18));
    p.fillRect(QRectF({0, 0}, s), g);
    // Broad diagonal bands, like light across a studio floor.
    const struct { qreal y; qreal w; QColor c; } bands[] = {
        {s.height() * 0.42, 70, QColor(72, 156, 160, 70)},
        {s.height() * 0.58, 34, QColor(212, 99, 58, 80)},
        {s.height() * 0.70, 110, QColor(109, 181, 185, 40)},
        {s.height() * 0.92, 46, QColor(212, 99, 58, 55)},
    };
    p.setPen(Qt::NoPen);
    for (const auto &b : bands) {
        p.setBrush(b.c);
        // Each band is a four-sided strip b.w thick, starting at b.y+120 on the left edge and at
        // b.y-40 on the right, so it climbs 160 points across the width. At a height of 480 the
        // first band runs from 321.6–391.6 on the left to 161.6–231.6 on the right.
        p.drawPolygon(QPolygonF({{0, b.y + 120}, {0, b.y + 120 + b.w}, {s.width(), b.y - 40 + b.w}, {s.width(), b.y - 40}}));
    }
    // The caption box is bottom-aligned, so the text ends 30 points above the bottom of the
    // screen, in white at 150/255 opacity.
    text(p, {20, s.height() - 70, 280, 40}, light(13), QColor(255, 255, 255, 150),
        Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("For certified instructors"));
}

// A running-bond wall of 44 by 16 point bricks with a 2-point gap, where the dark fill shows
// through as mortar.
void brick(QPainter &p, QSizeF s)
{
    p.fillRect(QRectF({0, 0}, s), QColor(26, 26, 26));
    const QColor tones[] = {{58, 52, 50}, {66, 58, 55}, {51, 47, 46}, {72, 63, 58}, {61, 55, 53}};
    const qreal h = 16, w = 44, gap = 2;
    // Rows and columns continue while a brick starts inside the picture, and the image clips the
    // last one. At a width of 320, even rows hold columns 0 to 7, the last running from 308 to
    // 350.
    for (int row = 0; row * h < s.height(); ++row) {
        // Odd rows start half a brick to the left, at -22, so the joints alternate from row to
        // row.
        const qreal offset = (row % 2) ? -w / 2 : 0;
        for (int col = 0; offset + col * w < s.width(); ++col) {
            const QRectF b(offset + col * w, row * h, w - gap, h - gap);
            // A fixed mix of row and column picks one of the five tones, so every run gives the
            // same irregular pattern; row 1, column 2 gives (7 + 6 + 2) % 5 = 0.
            const QColor tone = tones[(row * 7 + col * 3 + (row * col) % 5) % 5];
            p.fillRect(b, tone);
            // A one-point strip 18% lighter runs along each brick's top edge.
            p.fillRect(QRectF(b.left(), b.top(), b.width(), 1), tone.lighter(118));
        }
    }
    // Darker towards the bottom so that white text stays readable.
    QLinearGradient shade(0, 0, 0, s.height());
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 110));
    p.fillRect(QRectF({0, 0}, s), shade);
}

void roundButton(QPainter &p, QSizeF s, const QColor &c)
{
    // Only the width is used, so the picture is expected to be square; a 50-point button gets
    // radius 23, leaving a 2-point clear edge.
    disc(p, {s.width() / 2, s.height() / 2}, s.width() / 2 - 2, c);
}

void envelope(QPainter &p)
{
    p.setPen(stroke(kWhite, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(10, 13, 20, 14), 1.5, 1.5);
    // The flap starts half a point inside the body's top corners and meets at (20,21).
    polyline(p, {{10.5, 13.5}, {20, 21}, {29.5, 13.5}}, kWhite, 2);
}

// A sketch of one track row on a rounded white card: the number 1, a dark title bar, a lighter
// subtitle bar and, when playing, four teal level bars near the right.
void trackRow(QPainter &p, QRectF r, bool playing)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawRoundedRect(r, 4, 4);
    text(p, {r.left() + 4, r.top(), 24, r.height()}, light(22), QColor(148, 146, 161), Qt::AlignCenter, QStringLiteral("1"));
    p.fillRect(QRectF(r.left() + 36, r.top() + 12, 110, 6), QColor(63, 63, 63));
    p.fillRect(QRectF(r.left() + 36, r.top() + 24, 80, 4), QColor(147, 155, 160));
    if (playing) {
        const qreal heights[] = {12, 20, 8, 16};
        // The level bars are 4 wide at a 6-point pitch, starting 40 points left of the right edge.
        // They stand 8 points above the row's bottom with heights 12, 20, 8 and 16.
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRectF(r.right() - 40 + i * 6, r.bottom() - 8 - heights[i], 4, heights[i]), kTeal);
    }
}

void tutorialText(QPainter &p, const QRectF &r, const QString &s, int align = Qt::AlignHCenter | Qt::AlignTop)
{
    text(p, r, light(16), kWhite, align, s);
}

// Everything except the veil is placed from the top, so one function serves both screen heights.
// The pointer runs from the left of the title out to (23,68), near the top left corner.
void releaseLearnTwo(QPainter &p, QSizeF s)
{
    p.fillRect(QRectF({0, 0}, s), QColor(0, 0, 0, 230));
    text(p, {70, 84, 230, 50}, hand(38), kLightTeal, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("The menu"));
    tutorialText(p, {70, 140, 230, 100},
        QStringLiteral("Switch between Resistance, Cardio and Core, open the quick reference "
                       "or your settings."),
        Qt::AlignLeft | Qt::AlignTop);
    pointer(p, {64, 112}, {28, 110}, {23, 68}, kOrange);
}

// Draws one frame straight in pixels, 60 by 80 at kScale 2, in a non-premultiplied format and
// without antialiasing. Each pixel is therefore either transparent or exactly kTeal or kLightTeal.
QImage equalizer(int frame, bool playing)
{
    // Pixels, not points: bars snap to whole pixels so the GIF palette stays exact.
    QImage image(30 * ArtCatalogue::kScale, 40 * ArtCatalogue::kScale, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    static const int playingHeights[8][4] = {
        {20, 44, 30, 12}, {32, 56, 18, 24}, {46, 38, 28, 40}, {56, 24, 42, 52},
        {40, 16, 56, 36}, {26, 30, 48, 20}, {14, 48, 34, 30}, {24, 58, 22, 16}};
    static const int pausedHeights[4] = {12, 20, 16, 10};
    // Playing frames are all teal. Paused frames alternate: even frames are teal and odd frames
    // light teal.
    const QColor colour = playing ? kTeal : (frame % 2 ? kLightTeal : kTeal);
    for (int bar = 0; bar < 4; ++bar) {
        // Playing frames step through the eight rows of heights, wrapping with frame % 8; paused
        // frames all share the same low heights.
        const int h = playing ? playingHeights[frame % 8][bar] : pausedHeights[bar];
        // Bars are 8 pixels wide at a 14-pixel pitch from x 5 and stand on y 72. Bar 1 of playing
        // frame 3 is 24 high and fills y 48 to 71.
        p.fillRect(QRect(5 + bar * 14, 72 - h, 8, h), colour);
    }
    return image;
}

} // namespace

QList<QRgb> ArtCatalogue::animationPalette()
{
    // Only the colours equalizer() paints; GifWriter puts the transparent entry in front of them.
    return {kTeal.rgb(), kLightTeal.rgb()};
}

QList<ArtCatalogue::Animation> ArtCatalogue::animations()
{
    // Each entry gives a GIF name, its size in points (30 by 40, matching equalizer's 60 by 80
    // pixels), the frame count, the delay per frame in milliseconds and the function for frame f.
    // main calls that function for f from 0 to frameCount - 1.
    return {
        {QStringLiteral("audio-playing.gif"), {30, 40}, 8, 110, [](int f) { return equalizer(f, true); }},
        {QStringLiteral("audio-paused.gif"), {30, 40}, 2, 700, [](int f) { return equalizer(f, false); }},
    };
}

QImage ArtCatalogue::render(const Picture &picture)
{
    // The pixel size is the point size times kScale, rounded: 235 by 67 points gives 470 by 134
    // pixels. The image starts transparent, so areas that are never painted stay clear in the PNG.
    const QSize pixels = (picture.points * kScale).toSize();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // After this scale the draw function works in points; it also gets the point size, so
    // backgrounds can fill and place by it.
    p.scale(kScale, kScale);
    picture.draw(p, picture.points);
    // Ending the painter before returning finishes all drawing into the image.
    p.end();
    return image;
}

QList<ArtCatalogue::Picture> ArtCatalogue::pictures()
{
    using P = QPainter;
    // The list is built afresh on every call. Its order is the order in which main writes the
    // files and lays them on the contact sheet.
    QList<Picture> list;
    // Plain functions and lambdas alike are wrapped as std::function; each name becomes a file
    // name in the images folder.
    auto add = [&](const char *name, QSizeF points, std::function<void(P &, QSizeF)> draw) {
        list.append({QString::fromUtf8(name), points, std::move(draw)});
    };

    // Launch, welcome and backgrounds.
    add("Default.png", {320, 480}, launch);
    add("Default-568h.png", {320, 568}, launch);
    add("WelcomeScreen-new.png", {320, 480}, welcome);
    add("WelcomeScreen-new-568h.png", {320, 568}, welcome);
    add("brick.png", {320, 568}, brick);
    add("Logo.png", {235, 67}, [](P &p, QSizeF) { logo(p, {0, 0}); });
    // The desktop's icon for the program (installed, not compiled in).
    add("AppIcon.png", {64, 64}, [](P &p, QSizeF) {
        // Moves the ring centre from 33.5 to 32, the middle of the 64-point icon; with its stroke
        // the ring then spans 4.5 to 59.5.
        p.translate(-1.5, -1.5);
        emblem(p);
    });

    // Header buttons.
    auto hamburger = [](const QColor &c) {
        return [c](P &p, QSizeF) {
            for (qreal y : {5.0, 10.0, 15.0})
                polyline(p, {{2.5, y}, {17.5, y}}, c, 2.2);
        };
    };
    add("menu.png", {20, 20}, hamburger(kWhite));
    add("menu-pressed.png", {20, 20}, hamburger(kLightTeal));
    add("arrow.png", {20, 20}, [](P &p, QSizeF) { chevron(p, {6, 3, 7, 14}, true, kWhite, 2.5); });
    add("arrow-pressed.png", {20, 20}, [](P &p, QSizeF) { chevron(p, {6, 3, 7, 14}, true, kLightTeal, 2.5); });
    add("closebutton.png", {18, 18}, [](P &p, QSizeF) {
        polyline(p, {{3, 3}, {15, 15}}, kWhite, 2.5);
        polyline(p, {{15, 3}, {3, 15}}, kWhite, 2.5);
    });
    add("navigation-menu.png", {22, 22}, [](P &p, QSizeF) {
        for (qreal y : {5.0, 11.0, 17.0})
            disc(p, {11, y}, 2.3, kWhite);
    });
    add("side arrow.png", {9, 15}, [](P &p, QSizeF) { chevron(p, {2, 2, 5, 11}, false, kGrey, 2); });

    // Spinners (they turn, so they are drawn round a centre).
    add("activity-indicator-view.png", {40, 40}, [](P &p, QSizeF) {
        for (int i = 0; i < 12; ++i) {
            // Twelve spokes sit 30 degrees apart, starting at -90 degrees. With y pointing down
            // that is straight up, and the spokes go clockwise; each runs from radius 9 to 16
            // around (20,20).
            const qreal a = qDegreesToRadians(i * 30.0 - 90);
            QColor c = kWhite;
            // Opacity falls by 18 per spoke, from 255 at the top to 57 for the last, which gives
            // the trailing fade.
            c.setAlpha(255 - i * 18);
            polyline(p, {{20 + 9 * qCos(a), 20 + 9 * qSin(a)}, {20 + 16 * qCos(a), 20 + 16 * qSin(a)}}, c, 3);
        }
    });
    // Three-quarter rings with the upper left quarter open: white for the top bar, teal on a
    // track.
    add("download-indicator-at-top.png", {28, 28}, [](P &p, QSizeF) { ring(p, {14, 14}, 11, 3, kWhite, 270); });
    add("download-indicator-at-track.png", {28, 28}, [](P &p, QSizeF) { ring(p, {14, 14}, 11, 3, kTeal, 270); });

    // Class screen and routine buttons.
    add("sync-button.png", {50, 50}, [](P &p, QSizeF s) {
        roundButton(p, s, kOrange);
        // A shaft, an arrowhead ending at y 31 and a base line at y 36 on the orange disc.
        polyline(p, {{25, 13}, {25, 31}}, kWhite, 3);
        polyline(p, {{18, 24}, {25, 31}, {32, 24}}, kWhite, 3);
        polyline(p, {{15, 36}, {35, 36}}, kWhite, 3);
    });
    add("musicButtonroutine.png", {50, 50}, [](P &p, QSizeF s) {
        roundButton(p, s, kTeal);
        p.setPen(Qt::NoPen);
        p.setBrush(kWhite);
        // Two note heads as flattened ellipses, with stems rising from their right side and joined
        // by a slanted filled beam.
        p.drawEllipse(QPointF(19, 33), 4.5, 3.6);
        p.drawEllipse(QPointF(31, 30), 4.5, 3.6);
        polyline(p, {{23, 33}, {23, 16}}, kWhite, 2);
        polyline(p, {{35, 30}, {35, 13}}, kWhite, 2);
        polygon(p, {{23, 15}, {35, 12}, {35, 16.5}, {23, 19.5}}, kWhite);
    });
    add("videoButtonroutine.png", {50, 50}, [](P &p, QSizeF s) {
        roundButton(p, s, kTeal);
        p.setPen(Qt::NoPen);
        p.setBrush(kWhite);
        p.drawRoundedRect(QRectF(12, 18, 18, 14), 2.5, 2.5);
        polygon(p, {{31, 25}, {38, 19.5}, {38, 30.5}}, kWhite);
    });
    add("video.png", {20, 17}, [](P &p, QSizeF) {
        p.setPen(Qt::NoPen);
        p.setBrush(kWhite);
        p.drawRoundedRect(QRectF(1, 3.5, 12, 10), 2, 2);
        polygon(p, {{13.5, 8.5}, {19, 4.5}, {19, 12.5}}, kWhite);
    });

    // Audio player.
    add("btnplay.png", {60, 57}, [](P &p, QSizeF) {
        // The triangle is both filled and stroked with a 3-wide round-join pen. This rounds its
        // corners and grows it by 1.5 on every side.
        p.setPen(stroke(kWhite, 3));
        p.setBrush(kWhite);
        p.drawPolygon(QPolygonF({{22, 14}, {45, 28.5}, {22, 43}}));
    });
    add("btnpause.png", {60, 57}, [](P &p, QSizeF) {
        p.setPen(Qt::NoPen);
        p.setBrush(kWhite);
        p.drawRoundedRect(QRectF(19, 14, 8, 29), 2, 2);
        p.drawRoundedRect(QRectF(33, 14, 8, 29), 2, 2);
    });
    add("swipe.png", {320, 60}, [](P &p, QSizeF) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 160));
        p.drawRoundedRect(QRectF(40, 10, 240, 40), 20, 20);
        // The chevrons point outward from both ends of the pill, with tips at x 54 and x 266.
        chevron(p, {54, 22, 6, 16}, true, kLightTeal, 2.5);
        chevron(p, {260, 22, 6, 16}, false, kLightTeal, 2.5);
        text(p, {70, 10, 180, 40}, light(15), kWhite, Qt::AlignCenter, QStringLiteral("Swipe to change track"));
    });

    // Film players (the code turns them a quarter turn).
    add("play-button.png", {24, 24}, [](P &p, QSizeF) { polygon(p, {{7, 4}, {20, 12}, {7, 20}}, kWhite); });
    add("pause-button.png", {24, 24}, [](P &p, QSizeF) {
        p.fillRect(QRectF(6, 4, 4, 16), kWhite);
        p.fillRect(QRectF(14, 4, 4, 16), kWhite);
    });
    add("backward-button.png", {24, 24}, [](P &p, QSizeF) {
        // A bar on the left, then two triangles pointing left; Forward-button.png is the same
        // shape mirrored about x 12.
        p.fillRect(QRectF(3, 5, 2.5, 14), kWhite);
        polygon(p, {{13, 5}, {6, 12}, {13, 19}}, kWhite);
        polygon(p, {{21, 5}, {14, 12}, {21, 19}}, kWhite);
    });
    add("Forward-button.png", {24, 24}, [](P &p, QSizeF) {
        p.fillRect(QRectF(18.5, 5, 2.5, 14), kWhite);
        polygon(p, {{11, 5}, {18, 12}, {11, 19}}, kWhite);
        polygon(p, {{3, 5}, {10, 12}, {3, 19}}, kWhite);
    });
    add("video-menu.png", {24, 24}, [](P &p, QSizeF) {
        for (qreal y : {6.0, 12.0, 18.0}) {
            disc(p, {4.5, y}, 1.6, kWhite);
            polyline(p, {{9, y}, {20.5, y}}, kWhite, 2);
        }
    });
    add("airplay-button.png", {24, 24}, [](P &p, QSizeF) {
        // The screen outline leaves a gap along the bottom from x 7 to 17, where the triangle
        // rises into it.
        polyline(p, {{7, 16}, {3, 16}, {3, 3.5}, {21, 3.5}, {21, 16}, {17, 16}}, kWhite, 2);
        polygon(p, {{6.5, 21.5}, {12, 14.5}, {17.5, 21.5}}, kWhite);
    });
    // Both slider ends are the same 12 by 4 pill: teal for one side, translucent white for the
    // other.
    add("slider_minimum.png", {12, 4}, [](P &p, QSizeF) {
        p.setPen(Qt::NoPen);
        p.setBrush(kTeal);
        p.drawRoundedRect(QRectF(0, 0, 12, 4), 2, 2);
    });
    add("slider_maximum.png", {12, 4}, [](P &p, QSizeF) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 110));
        p.drawRoundedRect(QRectF(0, 0, 12, 4), 2, 2);
    });
    add("sliderhandle.png", {20, 20}, [](P &p, QSizeF) {
        // A thin, translucent dark outline sets the white knob apart from a white background.
        p.setPen(QPen(QColor(0, 0, 0, 60), 0.8));
        p.setBrush(kWhite);
        p.drawEllipse(QPointF(10, 10), 8.5, 8.5);
        disc(p, {10, 10}, 3, kTeal);
    });

    // Forms.
    add("login-email-icon.png", {40, 40}, [](P &p, QSizeF) { envelope(p); });
    add("reg_email_icon.png", {40, 40}, [](P &p, QSizeF) { envelope(p); });
    add("login-password-icon.png", {40, 40}, [](P &p, QSizeF) {
        p.setPen(stroke(kWhite, 2.4));
        p.setBrush(Qt::NoBrush);
        // The shackle is the upper half of a 10 by 14 ellipse from x 15 to 25, with short straight
        // legs down into the body.
        p.drawArc(QRectF(15, 10, 10, 14), 0, 180 * 16);
        polyline(p, {{15, 17}, {15, 20}}, kWhite, 2.4);
        polyline(p, {{25, 17}, {25, 20}}, kWhite, 2.4);
        p.setPen(Qt::NoPen);
        p.setBrush(kWhite);
        p.drawRoundedRect(QRectF(12, 19, 16, 12), 2, 2);
        // Clear mode erases what it covers to transparent whatever the colour passed, so the
        // keyhole's disc and slot become holes through the white body. The mode stays set until
        // the end of this drawing.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        disc(p, {20, 24}, 1.8, Qt::black);
        p.fillRect(QRectF(19.3, 24, 1.4, 4), Qt::black);
    });
    add("full_name_icon.png", {40, 40}, [](P &p, QSizeF) {
        disc(p, {20, 15}, 5, kWhite);
        p.save();
        // Clipping at y 30 keeps only the upper part of the lower circle, the shoulders; save and
        // restore keep the clip from reaching later drawing.
        p.setClipRect(QRectF(0, 0, 40, 30));
        p.setPen(Qt::NoPen);
        p.setBrush(kWhite);
        p.drawEllipse(QRectF(11, 22, 18, 18));
        p.restore();
    });
    add("country_icon.png", {40, 40}, [](P &p, QSizeF) {
        p.setPen(stroke(kWhite, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(20, 20), 10, 10);
        p.setPen(stroke(kWhite, 1.5));
        // A narrow ellipse forms the meridian and three lines form the equator and two latitudes,
        // all thinner than the 2-point outline.
        p.drawEllipse(QPointF(20, 20), 4.5, 10);
        p.drawLine(QPointF(10, 20), QPointF(30, 20));
        p.drawLine(QPointF(12, 15), QPointF(28, 15));
        p.drawLine(QPointF(12, 25), QPointF(28, 25));
    });
    add("phone_icon.png", {40, 40}, [](P &p, QSizeF) {
        p.setPen(stroke(kWhite, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(14, 9, 12, 22), 2.5, 2.5);
        polyline(p, {{18, 12.5}, {22, 12.5}}, kWhite, 1.5);
        disc(p, {20, 27.5}, 1.3, kWhite);
    });
    add("textfield-clear-button.png", {20, 20}, [](P &p, QSizeF) {
        disc(p, {10, 10}, 8, kGrey);
        polyline(p, {{7, 7}, {13, 13}}, kWhite, 1.8);
        polyline(p, {{13, 7}, {7, 13}}, kWhite, 1.8);
    });
    add("learnMore.png", {98, 25}, [](P &p, QSizeF) {
        p.setPen(QPen(kWhite, 1.2));
        p.setBrush(Qt::NoBrush);
        // The outline is inset by half its 1.2 pen width, so the stroke stays inside the 98 by 25
        // picture. The corner radius of 11.9 is half the 23.8 height, which makes round ends.
        p.drawRoundedRect(QRectF(0.6, 0.6, 96.8, 23.8), 11.9, 11.9);
        polygon(p, {{11, 7.5}, {19, 12.5}, {11, 17.5}}, kOrange);
        text(p, {24, 0, 70, 25}, light(13), kWhite, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Learn more"));
    });

    // Reference screens and the routine list.
    add("dot.png", {320, 2}, [](P &p, QSizeF) {
        // 2-point dots every 4 points, 80 of them across 320.
        for (int x = 0; x < 320; x += 4)
            p.fillRect(QRectF(x, 0, 2, 2), QColor(200, 200, 200));
    });
    add("dot_gm.png", {10, 10}, [](P &p, QSizeF) { disc(p, {5, 5}, 4, kWhite); });

    // Tutorials (laid over a black veil; the code adds the "Ok, Got It" button).
    add("tutorial-1.png", {320, 192}, [](P &p, QSizeF) {
        // A mock class row: a teal thumbnail, title and subtitle bars, a chevron on the right and
        // an orange ring at (210,96).
        text(p, {0, 0, 320, 50}, hand(40), kLightTeal, Qt::AlignCenter, QStringLiteral("Welcome!"));
        p.setPen(Qt::NoPen);
        p.setBrush(kWhite);
        p.drawRoundedRect(QRectF(30, 60, 260, 56), 4, 4);
        p.fillRect(QRectF(34, 64, 32, 48), kTeal);
        p.fillRect(QRectF(78, 74, 120, 7), QColor(40, 40, 40));
        p.fillRect(QRectF(78, 90, 90, 5), QColor(120, 120, 120));
        chevron(p, {272, 80, 5, 16}, false, kGrey, 2);
        ring(p, {210, 96}, 12, 3, kOrange, 360);
        tutorialText(p, {10, 128, 300, 64},
            QStringLiteral("Tap a class to open it.\nPull the list down for new releases."));
    });
    add("release-learn-2.png", {320, 480}, releaseLearnTwo);
    add("release-learn-2-568h.png", {320, 568}, releaseLearnTwo);
    add("class-learn1.png", {320, 114}, [](P &p, QSizeF) {
        // The pointer curves from beside the text up to (137,6) at the top edge.
        pointer(p, {190, 56}, {150, 50}, {137, 6}, kOrange);
        tutorialText(p, {10, 64, 300, 50},
            QStringLiteral("Tap to download the class's audio\nto this device."));
    });
    add("class-learn2.png", {320, 147}, [](P &p, QSizeF) {
        trackRow(p, {20, 8, 280, 44}, true);
        tutorialText(p, {10, 66, 300, 80},
            QStringLiteral("Tap a track to play it.\nThe menu at the top right\nremoves the class from this device."));
    });
    add("routine-page1.png", {320, 69}, [](P &p, QSizeF) {
        // The two routine pages share one layout: right-aligned text ends 6 points left of where a
        // curved pointer starts, and the pointer rises to the top edge.
        pointer(p, {196, 42}, {236, 44}, {240, 6}, kOrange);
        tutorialText(p, {14, 26, 176, 40}, QStringLiteral("Back to the audio"), Qt::AlignRight | Qt::AlignVCenter);
    });
    add("routine-page2.png", {320, 73}, [](P &p, QSizeF) {
        pointer(p, {246, 46}, {286, 48}, {290, 6}, kOrange);
        tutorialText(p, {14, 30, 226, 40}, QStringLiteral("Watch this track's video"), Qt::AlignRight | Qt::AlignVCenter);
    });
    return list;
}
