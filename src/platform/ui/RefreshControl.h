#pragma once

#include <QWidget>

class QShortcut;

namespace platform {

class Spinner;
class TableView;

// Pull to refresh for a TableView: dragging the content down past the threshold and letting go,
// or the keys F5 / Ctrl+R while the table shows, start a refresh: the spinner turns in the room
// kept above the first row and valueChanged() is emitted. The owner calls endRefreshing() when
// the answer comes. beginRefreshing() shows the spinner without emitting anything. A refresh that
// runs ignores further pulls and keys.
class RefreshControl : public QWidget {
    Q_OBJECT
public:
    explicit RefreshControl(TableView *table);

    bool isRefreshing() const { return m_refreshing; }
    void beginRefreshing();
    void endRefreshing();
    Spinner *spinner() const { return m_spinner; }

    // How far the content must be pulled down past its top, in points of finger travel.
    static constexpr int kThreshold = 120;
    // Room kept above the first row while refreshing.
    static constexpr int kHeight = 60;

signals:
    void valueChanged(); // the member asked for a refresh

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void requestByMember();
    void follow();

    TableView *m_table;
    Spinner *m_spinner;
    bool m_refreshing = false;
};

} // namespace platform
