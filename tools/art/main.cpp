// Draws the application's pictures and animations into resources/images.
//   quorvane_art <fonts folder> <images folder> [--sheet contact-sheet.png]
#include "ArtCatalogue.h"
#include "GifWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <cstdio>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed write
    // leaves any earlier file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Reads the GIF back and checks every frame against what was drawn.
bool decodesToFrames(const QByteArray &gif, const QList<GifWriter::Frame> &frames)
{
    QBuffer buffer;
    buffer.setData(gif);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    // Where the drawing is fully transparent, only the alpha read back is checked; everywhere
    // else, colour and alpha must match exactly. The reader must also hold exactly as many images
    // as were drawn.
    for (const GifWriter::Frame &expected : frames) {
        const QImage got = reader.read().convertToFormat(QImage::Format_ARGB32);
        const QImage want = expected.image.convertToFormat(QImage::Format_ARGB32);
        if (got.size() != want.size())
            return false;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x) {
                const QRgb g = got.pixel(x, y), w = want.pixel(x, y);
                if (qAlpha(w) == 0 ? qAlpha(g) != 0 : g != w)
                    return false;
            }
    }
    return reader.imageCount() == frames.size();
}

QImage contactSheet(const QList<QPair<QString, QImage>> &images)
{
    // Lays every written image in 200-pixel cells, six to a row, with as many rows as needed; 14
    // images take 3 rows.
    const int cell = 200, columns = 6;
    const int rows = int((images.size() + columns - 1) / columns);
    QImage sheet(columns * cell, rows * cell, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(128, 128, 128));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < images.size(); ++i) {
        const QRect box((i % columns) * cell, (i / columns) * cell, cell, cell);
        p.fillRect(box.adjusted(2, 2, -2, -2), QColor(60, 60, 60));
        const QImage &image = images[i].second;
        const QSize fitted = image.size().scaled(QSize(cell - 12, cell - 30), Qt::KeepAspectRatio);
        // Images that already fit the 188 by 170 area are drawn at their own size. Larger ones are
        // scaled down keeping their shape, and none is enlarged.
        const QSize shown = image.width() <= fitted.width() && image.height() <= fitted.height()
            ? image.size() : fitted;
        p.drawImage(QRect(box.left() + (cell - shown.width()) / 2, box.top() + 6, shown.width(), shown.height()), image);
        p.setPen(QColor(230, 230, 230));
        p.drawText(box.adjusted(4, 0, -4, -4), Qt::AlignBottom | Qt::AlignHCenter, images[i].first);
    }
    return sheet;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Usage errors exit with 2; every other failure exits with 1.
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: %s <fonts folder> <images folder> [--sheet file.png]\n", argv[0]);
        return 2;
    }
    const QDir fonts(args[1]);
    // Every .ttf and .otf in the fonts folder is registered before any drawing, and one font that
    // fails to load stops the run.
    for (const QString &file : fonts.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files)) {
        if (QFontDatabase::addApplicationFont(fonts.filePath(file)) < 0) {
            std::fprintf(stderr, "cannot load font %s\n", qPrintable(file));
            return 1;
        }
    }
    const QDir out(args[2]);
    if (!out.exists() && !QDir().mkpath(out.path()))
        return 1;

    QList<QPair<QString, QImage>> written;
    for (const ArtCatalogue::Picture &picture : ArtCatalogue::pictures()) {
        const QImage image = ArtCatalogue::render(picture);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Each PNG is encoded in memory first, so writeFile can replace the file in one step.
        if (!image.save(&buffer, "png") || !writeFile(out.filePath(picture.name), png))
            return 1;
        written.append({picture.name, image});
    }
    for (const ArtCatalogue::Animation &animation : ArtCatalogue::animations()) {
        QList<GifWriter::Frame> frames;
        for (int i = 0; i < animation.frameCount; ++i)
            frames.append({animation.frame(i), animation.delayMs});
        // Each GIF is read back and checked before it is written, so a file that would not read
        // back as drawn is never saved.
        const QByteArray gif = GifWriter::encode(frames, ArtCatalogue::animationPalette());
        if (!decodesToFrames(gif, frames)) {
            std::fprintf(stderr, "%s does not read back as drawn\n", qPrintable(animation.name));
            return 1;
        }
        if (!writeFile(out.filePath(animation.name), gif))
            return 1;
        for (int i = 0; i < frames.size(); ++i)
            written.append({QStringLiteral("%1 #%2").arg(animation.name).arg(i), frames[i].image});
    }
    // indexOf gives -1 when --sheet is absent, and position 0 is the program name. The sheet is
    // drawn only for a later --sheet that is followed by a file name.
    const int sheetAt = int(args.indexOf(QStringLiteral("--sheet")));
    if (sheetAt > 0 && sheetAt + 1 < args.size() && !contactSheet(written).save(args[sheetAt + 1]))
        return 1;
    // Counts the catalogue's entries, one file for each.
    std::printf("%d files written to %s\n", int(ArtCatalogue::pictures().size() + ArtCatalogue::animations().size()),
        qPrintable(out.path()));
    return 0;
}
