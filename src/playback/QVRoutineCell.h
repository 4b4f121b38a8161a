#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/TableCell.h"

#include <QLabel>
#include <QPointer>

struct Steps;

// A step of a routine, one row: music time, song structure, music cue and repetitions above,
// the exercise and the count below, and a dotted line along the foot; the last step of a timed
// block shows a grey bar there instead.
class QVRoutineCell : public platform::TableCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("QVRoutineCell");
    static constexpr int kRowHeight = 45;

    explicit QVRoutineCell(QWidget *parent = nullptr);

    // Shows `step`; a reused cell keeps nothing of the step it showed before.
    void fill(const Steps &step);

    // "mm:ss" of whole seconds, at least two digits each (754 -> "12:34", 6000 -> "100:00").
    static QString musicTimeText(qint64 seconds);
    // The step ends a timed block (its block reference is exactly "Block_end").
    static bool endsBlock(const Steps &step);

    QLabel *lbl_musictime() const { return m_musicTime; }
    QLabel *lbl_songstructure() const { return m_songStructure; }
    QLabel *lbl_musiccue() const { return m_musicCue; }
    QLabel *lbl_Reps() const { return m_reps; }
    QLabel *lbl_excersise() const { return m_exercise; }
    QLabel *lbl_count() const { return m_count; }
    platform::ImageView *seperatorimg() const { return m_separator; }
    // The bar of a block's last step: shown only on such rows.
    QWidget *blockEndBar() const { return m_blockEnd; }

private:
    QPointer<QLabel> m_musicTime;
    QPointer<QLabel> m_songStructure;
    QPointer<QLabel> m_musicCue;
    QPointer<QLabel> m_reps;
    QPointer<QLabel> m_exercise;
    QPointer<QLabel> m_count;
    QPointer<platform::ImageView> m_separator;
    QPointer<QWidget> m_blockEnd;
};
