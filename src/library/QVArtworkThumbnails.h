#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

// The artwork thumbnails of the releases list: PNG files in Documents/ArtWorks/<artwork id>,
// fetched from the artwork's address on the background pool when missing. Used on the main
// thread; results come back on it.
class QVArtworkThumbnails : public QObject {
public:
    static constexpr int kTries = 3;

    static QVArtworkThumbnails &shared();

    // An artwork id names a file only when it is the decimal text of a number.
    static bool isArtworkFileName(const QString &name);
    // Documents/ArtWorks
    static QString folderPath();
    // Documents/ArtWorks/<name>; empty for a name that is no artwork id.
    static QString filePath(const QString &name);
    static bool fileExists(const QString &name);
    // The cached picture; null when the file is missing or is no image.
    static QImage imageFromFile(const QString &name);
    // Writes the file whole or not at all (the folder is made when missing).
    static bool saveImage(const QString &name, const QByteArray &png);

    using Done = std::function<void(const QImage &image)>;
    // Fetches the thumbnail from `address` (up to three tries), stores it as PNG and hands it to
    // `done` on the main thread, unless `context` is gone by then. Nothing is handed over when
    // every try fails. While a fetch of the artwork is on its way, a new caller joins it instead
    // of starting another. False, and nothing done, for a name that is no artwork id.
    bool fetch(const QString &name, const QString &address, QObject *context, Done done);
    bool isFetching(const QString &name) const { return m_waiting.contains(name); }

private:
    struct Waiter {
        QPointer<QObject> context;
        Done done;
    };
    static QImage fetchAndStore(const QString &name, const QString &address);
    void finish(const QString &name, const QImage &image);

    QHash<QString, QList<Waiter>> m_waiting;
};
