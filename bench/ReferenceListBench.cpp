// The grips list of 1,000 grips whose thumbnails are already stored: the time to the list's first
// frame, and every frame while the list scrolls from top to bottom, drawn by the offscreen
// renderer. A frame is: move the list, run what the main loop has waiting (thumbnails coming
// back from the background pool), paint the window. Printed as plain figures; QV_BENCH_DETAIL=1
// also prints where the time of each slow frame went.
#include "core/api/ObjectMapper.h"
#include "core/common/ImageCache.h"
#include "core/store/CoreDataManager.h"
#include "library/QVGripsMovementsCell.h"
#include "library/QVGripsMovementsViewController.h"
#include "ListFrames.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Files.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using namespace listbench;

constexpr int kGrips = 1000;
constexpr int kScrollStep = 26; // points a frame: half a row, a brisk fling at 60 frames a second

QString photoAddress(int i)
{
    return QStringLiteral("http://127.0.0.1:9/media/grips/%1.jpg?grip-%1").arg(i);
}

QByteArray contentsAnswer()
{
    QJsonArray content;
    for (int i = 1; i <= kGrips; ++i) {
        content.append(QJsonObject{
            {"id", i},
            {"name", QStringLiteral("Grip number %1 with a name").arg(i)},
            {"description", QStringLiteral("Palms face down with the thumbs wrapped around the bar, "
                                           "hands a little wider than the shoulders, wrists straight.")},
            {"assets", QJsonObject{{"id", 10000 + i},
                                   {"photos", QJsonArray{QJsonObject{{"id", i}, {"url", photoAddress(i)}}}}}}});
    }
    return QJsonDocument(QJsonObject{{"content", content}}).toJson(QJsonDocument::Compact);
}

// A photo as the sample server draws them (640 x 400), stored the way the list stores it.
QImage photo(int i)
{
    QImage image(640, 400, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(QPointF(0, 0), QPointF(640, 400));
    g.setColorAt(0, QColor::fromHsv((i * 37) % 360, 120, 220));
    g.setColorAt(1, QColor::fromHsv((i * 37 + 90) % 360, 200, 90));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::white);
    QFont font;
    font.setPixelSize(120);
    p.setFont(font);
    p.drawText(image.rect(), Qt::AlignCenter, QString::number(i));
    return image;
}

int thumbnailsShown(QVGripsMovementsViewController &list)
{
    int shown = 0;
    for (int row : list.tbl_grips_movements()->visibleRows()) {
        auto *cell = qobject_cast<QVGripsMovementsCell *>(list.tbl_grips_movements()->cellAt(row));
        shown += cell && cell->thumbnailView()->isVisible() ? 1 : 0;
    }
    return shown;
}

} // namespace

int main(int argc, char **argv)
{
    preferOffscreen();
    QApplication app(argc, argv);
    platform::Fonts::registerAll();

    QTemporaryDir documents;
    platform::Files::setDocumentsDirectory(documents.path());
    CoreDataManager::install(std::make_unique<CoreDataManager>(documents.filePath(QStringLiteral("Quorvane.sqlite"))));
    if (!ObjectMapper(CoreDataManager::sharedInstance()).mapContents(contentsAnswer(), QStringLiteral("grip")).success) {
        std::fprintf(stderr, "could not store the grips\n");
        return 1;
    }

    // The thumbnails as the list stores them, and what reading one costs on the thread that reads it.
    ImageCache &thumbnails = QVGripsMovementsViewController::thumbnails();
    const int side = QVGripsMovementsViewController::kThumbnailStoredMaxSide;
    QElapsedTimer clock;
    qint64 storedDecodeNs = 0, fullDecodeNs = 0;
    for (int i = 1; i <= kGrips; ++i) {
        const QImage full = photo(i);
        const QByteArray png = ImageCache::pngData(full.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        thumbnails.saveImage(ImageCache::cacheName(photoAddress(i)), png);
        if (i <= 20) {
            const QByteArray fullPng = ImageCache::pngData(full);
            clock.start();
            QImage::fromData(fullPng);
            fullDecodeNs += clock.nsecsElapsed();
            clock.start();
            thumbnails.imageFromFile(ImageCache::cacheName(photoAddress(i)));
            storedDecodeNs += clock.nsecsElapsed();
        }
    }
    std::printf("one thumbnail read from its file: %.2f ms (a whole 640 x 400 photo as PNG: %.2f ms)\n",
                ms(storedDecodeNs) / 20, ms(fullDecodeNs) / 20);

    platform::Window window(568);
    window.makeKeyAndVisible();
    frame(window);

    // First frame: the list made, laid out and painted once. The first list of the process also
    // pays for loading the background picture and the fonts' glyphs; a list opened again does not.
    QVGripsMovementsViewController *list = nullptr;
    for (const char *which : {"first list of the process", "list opened again"}) {
        if (list) {
            window.setRootViewController(nullptr);
            delete list;
            QVGripsMovementsViewController::thumbnails().clearMemory();
            frame(window);
        }
        clock.start();
        list = new QVGripsMovementsViewController;
        list->setRetainedExternally(true);
        window.setRootViewController(list);
        frame(window);
        const double firstFrame = ms(clock.nsecsElapsed());
        while (thumbnailsShown(*list) < int(list->tbl_grips_movements()->visibleRows().size()) && clock.elapsed() < 10000)
            frame(window);
        std::printf("%s: first frame %.2f ms (rows %d, on screen %zu); its thumbnails all shown after %.2f ms\n",
                    which, firstFrame, list->tbl_grips_movements()->rowCount(),
                    size_t(list->tbl_grips_movements()->visibleRows().size()), ms(clock.nsecsElapsed()));
    }

    report("scroll, thumbnails read from their files",
           scroll(list->tbl_grips_movements(), window, offsetsDown(*list->tbl_grips_movements(), kScrollStep)));
    platform::Dispatch::waitForBackground();
    QCoreApplication::processEvents();
    list->tbl_grips_movements()->setContentOffset(0);
    frame(window);
    report("scroll again, thumbnails partly in memory",
           scroll(list->tbl_grips_movements(), window, offsetsDown(*list->tbl_grips_movements(), kScrollStep)));

    platform::Dispatch::waitForBackground();
    QCoreApplication::processEvents();
    window.setRootViewController(nullptr);
    delete list;
    CoreDataManager::install(nullptr);
    return 0;
}
