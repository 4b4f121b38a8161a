#pragma once

#include "platform/ui/TableCell.h"

#include <QPointer>
#include <QString>

class QLabel;

namespace platform {
class ImageView;
}

// One row of the releases list: the class's thumbnail, name, track count and total time, the
// arrow, a white veil while the class is not complete on the device, and a turning download
// indicator while it downloads. Views lie directly on the cell, veil above texts and arrow,
// indicator above the veil.
class QVCustomReleaseCell : public platform::TableCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("QVCustomClassCell");
    static constexpr int kHeight = 110;
    static constexpr int kOverlayTag = 104;
    static constexpr int kDownloadIndicatorTag = 1002;
    static constexpr int kIndicatorTurnMs = 3000;

    explicit QVCustomReleaseCell(const QString &reuseIdentifier = kReuseIdentifier, QWidget *parent = nullptr);

    platform::ImageView *imageViewThumbnail;
    QLabel *_lbl_heading;
    QLabel *_lbl_date;
    platform::ImageView *_imageViewStatus;
    platform::ImageView *vw_OverLayView;

    // The artwork the row shows now (its file name); a late picture of another artwork is not
    // laid on a cell that was reused meanwhile.
    QString artworkName;

    // Hides the arrow and lays the turning indicator (tag 1002) above the veil.
    void rotateDownloadIndicator();
    // Removes the indicator, if any.
    void removeDownloadIndicator();
    QWidget *downloadIndicator() const;
};
