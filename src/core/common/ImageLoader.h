#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <functional>

class ImageCache;

// Fetches one picture from an address on the platform's pool for blocking work, keeps a PNG copy under the data
// folder (ImageCache/<digest of the address>) so that the next request for the address is served
// from the device, and answers its handler once, on the main thread, with the result
// {"image": the QImage (absent when none was had), "imagename": the address unchanged}.
// The handler is not called when it is gone by then. A loader serves one load; make one per
// picture. Loads of one address at the same moment share one fetch.
class ImageLoader {
public:
    static inline const QString kImageKey = QStringLiteral("image");
    static inline const QString kImageNameKey = QStringLiteral("imagename");
    static inline const QString kFolder = QStringLiteral("ImageCache");
    // Pictures are decoded and kept at most this many pixels a side: the largest any screen
    // shows them (the detail's 320 × 200-point photo at twice its points). A 40-megapixel photo
    // would otherwise cost some 160 MB at every showing.
    static constexpr int kMaxSide = 640;

    using Action = std::function<void(const QVariantMap &result)>;

    // `size`, when valid, is the size in pixels the picture is handed over at (scaled on the
    // background, so that a large picture costs the main thread nothing); the stored copy
    // is the picture scaled down to fit kMaxSide.
    ImageLoader(const QString &imageURL, QObject *handler, Action action, const QSize &size = {});

    // Starts the load and returns at once.
    void LoadData() const;

    // The load itself, blocking (never on the main thread): the result for the address.
    static QVariantMap startTheBackgroundJobLoadImage(const QString &imageURL);

    // The loader's file cache.
    static ImageCache &cache();
    // Where the picture of an address is kept.
    static QString cachePath(const QString &imageURL);

    const QString &str_imageURL() const { return m_imageURL; }

private:
    static QVariantMap result(const QString &imageURL, const QImage &image);

    QString m_imageURL;
    QPointer<QObject> m_handler;
    Action m_action;
    QSize m_size;
};
