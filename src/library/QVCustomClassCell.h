#pragma once

#include "platform/ui/TableCell.h"

#include <QPointer>

#include <QLabel>

// One row of a class screen's track list: number, name, sub-title and duration, with the
// white veil that lies over the row while its track is not on the device. The class screen says
// which of the turning and playing indicators (tags 1002, 200, 250) the row shows on top.
class QVCustomClassCell : public platform::TableCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("QVCustomClassCell");
    static constexpr int kTagTrackCount = 100;
    static constexpr int kTagTrackTitle = 101;
    static constexpr int kTagTrackSubTitle = 102;
    static constexpr int kTagTrackDuration = 103;
    static constexpr int kTagOverlay = 104;
    static constexpr int kTagDownloadIndicator = 1002;
    static constexpr int kTagNowPlaying = 200;
    static constexpr int kTagPaused = 250;
    static constexpr int kRowHeight = 49;

    explicit QVCustomClassCell(const QString &reuseIdentifier = kReuseIdentifier, QWidget *parent = nullptr);

    QLabel *lbl_TrackCount() const { return m_trackCount; }
    QLabel *lbl_TrackTitle() const { return m_trackTitle; }
    QLabel *lbl_TrackSubTitle() const { return m_trackSubTitle; }
    QLabel *lbl_TrackDuration() const { return m_trackDuration; }
    QWidget *vw_OverLayView() const { return m_overlay; }

    // The indicator with that tag on this cell, nullptr when none.
    QWidget *indicator(int tag) const;
    void removeIndicators(int tag);

    // The turning download indicator in place of the duration, and the duration back.
    void showDownloadIndicator(int turnMs);
    void hideDownloadIndicator();
    // The now-playing or the paused animation left of the duration (one at a time), and neither.
    void showNowPlaying();
    void showPaused();
    void hidePlayingIndicators();

private:
    void showPlayingIndicator(int tag, const QString &gifName);

    QPointer<QLabel> m_trackCount;
    QPointer<QLabel> m_trackTitle;
    QPointer<QLabel> m_trackSubTitle;
    QPointer<QLabel> m_trackDuration;
    QPointer<QWidget> m_overlay;
};
