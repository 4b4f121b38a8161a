#pragma once

#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

#include <QLabel>

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace platform {
class SwipeGestureRecognizer;
} // namespace platform

// One grip or movement of the reference list: a teal title area with the item's photo and name, a
// subtitle, the description, a column of dots (one per photo, the current one lit) and a close
// button. Ten seconds after it appears a slideshow steps through the photos every five seconds and
// stops at the last; left and right swipes move between photos from then on. Photos come through
// the image loader.
//
// Each photo shown gets a new photo view; an answer lands only on the view made for it, and a
// view covered by a later photo is removed. An item without photos shows a placeholder and its
// slideshow and swipes do nothing.
class QVG_M_ShowDetailedViewController : public platform::ViewController {
    Q_OBJECT
public:
    static constexpr int kStartDelayMs = 10000;
    static constexpr int kStepMs = 5000;
    static constexpr int kDimMs = 6000;
    static constexpr int kFadeMs = 50000;
    static constexpr qreal kDimmedAlpha = 0.3;
    static constexpr qreal kFadedAlpha = 0.5;
    static constexpr int kAttempts = 3;
    static constexpr int kDotTag = 600;
    static constexpr QSize kPhotoPixels{640, 400}; // the 320 × 200-point view at twice its points

    explicit QVG_M_ShowDetailedViewController(QObject *parent = nullptr);

    // Set by the list before presenting. The photo addresses, in the order given.
    const QStringList &photosUrlArray() const { return m_photosUrlArray; }
    void setPhotosUrlArray(const QStringList &addresses) { m_photosUrlArray = addresses; }
    bool boolIsFromGrips() const { return m_boolIsFromGrips; }
    void setBoolIsFromGrips(bool fromGrips) { m_boolIsFromGrips = fromGrips; }
    void setStringTitle(const QString &title) { m_stringTitle = title; }
    void setStringSubTitle(const QString &subtitle) { m_stringSubTitle = subtitle; }
    void setStringDescription(const QString &description) { m_stringDescription = description; }

    // The index of the photo shown.
    int integerVar() const { return m_integerVar; }

    void viewWillAppear(bool animated) override;

    void detailViewSetUp();
    // Starts the slideshow: a step now and then every five seconds; turns the swipes on.
    void imageShowFunc();
    void updateImageViewForAnimation();
    void fadeInOutImages();
    void handleSwipe(platform::SwipeGestureRecognizer *recognizer);
    void swipeButtonLeft();
    void swipeButtonRight();
    // Makes the next photo view and fetches the photo at integerVar.
    void downloadImage();
    // The loader's answer for the photo asked for last: shown on its photo view.
    void ImageLoaded(const QVariantMap &answer);
    void closeButtonFunction();

    // For tests and the screen's collaborators.
    QWidget *vw_titleView() const { return m_titleView; }
    QLabel *lbl_titleName() const { return m_titleName; }
    QLabel *lbl_subTitleName() const { return m_subTitleName; }
    QLabel *txt_details() const { return m_details; }
    platform::Button *btn_close() const { return m_close; }
    QWidget *swipeIdentifyView() const { return m_swipeView; }
    QList<platform::Button *> buttonSwipeArray() const;
    // The photo view of the photo asked for last (shown once its answer came).
    platform::ImageView *grops_movementsImage() const { return m_current; }
    // The photo views in the title area, bottom first.
    QList<platform::ImageView *> photoViews() const;
    platform::ImageView *placeholderView() const { return m_placeholder; }
    platform::Timer *timer() const { return m_timer; }

private:
    void fetch(quint64 request, int index, int attempt);
    void clearViews();

    QStringList m_photosUrlArray;
    bool m_boolIsFromGrips = true;
    QString m_stringTitle;
    QString m_stringSubTitle;
    QString m_stringDescription;

    int m_integerVar = 0;
    quint64 m_request = 0; // the photo asked for last; older answers are dropped
    QPointer<platform::Timer> m_startTimer;
    QPointer<platform::Timer> m_timer;
    QList<QPointer<platform::Button>> m_buttonSwipeArray;
    QList<QPointer<platform::SwipeGestureRecognizer>> m_swipes;
    QPointer<platform::ImageView> m_current;
    QPointer<platform::ImageView> m_placeholder;
    QPointer<QWidget> m_titleView;
    QPointer<QLabel> m_titleName;
    QPointer<QLabel> m_subTitleName;
    QPointer<QLabel> m_details;
    QPointer<platform::Button> m_close;
    QPointer<QWidget> m_swipeView;
};
