#pragma once

#include "platform/ui/TableCell.h"

#include <QString>

class QLabel;

namespace platform {
class ImageView;
}

// One row of the grips and movements list: the item's thumbnail photo, name and description.
// The thumbnail view shows only once its picture is there.
class QVGripsMovementsCell : public platform::TableCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("Cell");
    static constexpr int kHeight = 52;

    explicit QVGripsMovementsCell(QWidget *parent = nullptr);

    platform::ImageView *thumbnailView() const { return m_thumbnail; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *descriptionLabel() const { return m_description; }

    // Fills the texts (plain text; cut with "…" where they do not fit) and hides the thumbnail.
    void fill(const QString &name, const QString &description);
    // The address of the photo the row shows now; a picture of another address is not laid on it.
    QString thumbnailAddress;
    void showThumbnail(const QImage &image);

    // The description's text as shown: at most two lines of its frame's width.
    static QString twoLines(const QString &text, const QFont &font, int width);

private:
    platform::ImageView *m_thumbnail;
    QLabel *m_name;
    QLabel *m_description;
};
