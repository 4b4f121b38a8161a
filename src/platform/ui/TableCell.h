#pragma once

#include <QColor>
#include <QWidget>

namespace platform {

// Base of the rows of a TableView. A cell fills the row; its content view covers it but for the
// separator line at the bottom. Subviews may go on the cell (above the content view) or on the
// content view. The table reuses cells: a cell that scrolls away is handed back to the data
// source for another row after prepareForReuse().
class TableCell : public QWidget {
    Q_OBJECT
public:
    explicit TableCell(const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    QWidget *contentView() const { return m_contentView; }
    // The row shown, -1 while the cell waits for reuse.
    int row() const { return m_row; }

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);
    QColor contentBackgroundColor() const { return m_contentBackground; }
    void setContentBackgroundColor(const QColor &color);

    bool isHighlighted() const { return m_highlighted; }
    bool isSelected() const { return m_selected; }
    virtual void setHighlighted(bool highlighted);
    virtual void setSelected(bool selected);

    // Called before the cell is handed out again; resets highlight and selection.
    virtual void prepareForReuse();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TableView;
    void setRow(int row) { m_row = row; }
    void setSeparator(bool visible, const QColor &color, int insetLeft);

    QString m_reuseIdentifier;
    QWidget *m_contentView;
    int m_row = -1;
    QColor m_background = Qt::white;
    QColor m_contentBackground = Qt::white;
    bool m_highlighted = false;
    bool m_selected = false;
    bool m_separatorVisible = false;
    QColor m_separatorColor;
    int m_separatorInset = 0;
};

} // namespace platform
