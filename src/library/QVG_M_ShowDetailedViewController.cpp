/*
 * Shows one item's detail screen and runs its photo slideshow. viewWillAppear resets the index to
 * the first photo, rebuilds every view through detailViewSetUp, which first deletes the old views
 * and bumps the request counter, and arms a start timer of kStartDelayMs that calls imageShowFunc.
 * imageShowFunc starts the step timer and adds the swipe recognizers once; each step and each
 * swipe moves m_integerVar, updates the dots and calls downloadImage. downloadImage makes a hidden
 * photo view and fetches its photo under a fresh request number, retrying up to kAttempts times,
 * and ImageLoaded shows it and deletes the views it covers. An answer whose request number is no
 * longer m_request is dropped.
 */
#include "library/QVG_M_ShowDetailedViewController.h"

#include "core/common/Device.h"
#include "core/common/ImageLoader.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/ViewHelpers.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

// The loader keeps and decodes photos no larger than this screen shows them.
static_assert(QVG_M_ShowDetailedViewController::kPhotoPixels.width() <= ImageLoader::kMaxSide
              && QVG_M_ShowDetailedViewController::kPhotoPixels.height() <= ImageLoader::kMaxSide);

namespace {

const QColor kTeal(72, 156, 160);
const QColor kPlaceholder(232, 232, 232);
// The opacity of an unlit dot, applied by dimmed() to the dot image.
constexpr qreal kDisabledDotAlpha = 0.35;

QLabel *makeLabel(const QRect &frame, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new platform::Label(frame, QString(), parent);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText); // the server's text is never markup
    label->setTextColor(color);
    return label;
}

// One line, cut with "…" where it does not fit.
void setOneLine(QLabel *label, const QString &text)
{
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // simplified() turns line breaks and runs of blanks into single spaces, so the text stays on
    // one line before it is elided.
    platform::setElidedText(label, text.simplified());
}

// The dot drawn dimmed, as a disabled button draws its image.
QImage dimmed(const QImage &image)
{
    // Drawing at reduced opacity onto a transparent premultiplied image scales every pixel's alpha
    // by 0.35.
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    {
        QPainter painter(&out);
        painter.setOpacity(kDisabledDotAlpha);
        painter.drawImage(0, 0, image);
    }
    // Keeps the source's device pixel ratio, so the dimmed dot draws at the same point size as the
    // lit one.
    out.setDevicePixelRatio(image.devicePixelRatio());
    return out;
}

} // namespace

QVG_M_ShowDetailedViewController::QVG_M_ShowDetailedViewController(QObject *parent)
    : platform::ViewController(parent)
{
    QWidget *root = view();
    root->setAutoFillBackground(true);
    root->setPalette(QPalette(Qt::white));
}

void QVG_M_ShowDetailedViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // Each appearance starts again at the first photo.
    m_integerVar = 0;
    detailViewSetUp();
    // The start timer is made and connected once; later appearances only restart it, so
    // imageShowFunc is never connected twice.
    if (!m_startTimer) {
        m_startTimer = new platform::Timer(this);
        connect(m_startTimer, &platform::Timer::timeout, this, &QVG_M_ShowDetailedViewController::imageShowFunc);
    }
    m_startTimer->start(kStartDelayMs, false);
}

void QVG_M_ShowDetailedViewController::clearViews()
{
    // Stops the step timer so that no step runs on views that are about to be deleted.
    if (m_timer)
        m_timer->stop();
    ++m_request; // answers still on their way land nowhere
    // Deleting the title area also deletes its children (name label, photo views, placeholder),
    // and deleting the swipe view deletes the close button and the dots; the guarded pointers then
    // read null.
    for (QWidget *old : {static_cast<QWidget *>(m_titleView), static_cast<QWidget *>(m_subTitleName),
                         static_cast<QWidget *>(m_details), m_swipeView.data()}) {
        delete old;
    }
    // Clears the dot list so its indices match the dots made below.
    m_buttonSwipeArray.clear();
    // An empty list lets imageShowFunc add recognizers for the newly made swipe view.
    m_swipes.clear();
}

void QVG_M_ShowDetailedViewController::detailViewSetUp()
{
    clearViews();
    QWidget *root = view();

    // The title area is 250 points high: photos fill its top 200 points and the name sits below
    // them at y 205.
    auto *title = new platform::ImageView(QRect(0, 0, 320, 250), QImage(), root);
    title->setBackgroundColor(kTeal);
    m_titleView = title;
    m_titleName = makeLabel(QRect(10, 205, 300, 40), platform::Fonts::light(18), Qt::white, title);
    setOneLine(m_titleName, m_stringTitle);

    m_subTitleName = makeLabel(QRect(10, 250, 200, 40), platform::Fonts::din(13), Qt::black, root);
    setOneLine(m_subTitleName, m_stringSubTitle);

    // A text view without scrolling: the text wraps inside its insets and what does not fit is cut.
    m_details = makeLabel(QRect(2, 275, 315, 170), platform::Fonts::light(13), Qt::black, root);
    m_details->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_details->setWordWrap(true);
    // Keeps the text 5 points from the sides and 8 from the top and bottom.
    m_details->setContentsMargins(5, 8, 5, 8);
    m_details->setText(m_stringDescription);

    // The swipe view covers the whole 320 × 480 screen so swipes anywhere reach it; it carries the
    // close button and the dots.
    m_swipeView = new QWidget(root);
    m_swipeView->setGeometry(0, 0, 320, 480);

    // Placed 20 points down on version 7 or later and 10 points down otherwise.
    m_close = new platform::Button(QRect(290, Device::isVersion7OrLater() ? 20 : 10, 50, 50), m_swipeView);
    const QString cross = QStringLiteral("closebutton.png");
    new platform::ImageView(QRect(QPoint(0, 0), platform::ImageAssets::pointSize(cross).toSize()),
                            platform::ImageAssets::image(cross), m_close);
    connect(m_close, &platform::Button::clicked, this, &QVG_M_ShowDetailedViewController::closeButtonFunction);

    const QImage dot = platform::ImageAssets::image(QStringLiteral("dot_gm.png"));
    const QImage dotDimmed = dimmed(dot);
    for (int i = 0; i < m_photosUrlArray.size(); ++i) {
        // Dots form a column at x 10 with an 18-point step, so the third dot (i 2) starts at y 46
        // and 20-point dots overlap by 2.
        auto *button = new platform::Button(QRect(10, 10 + 18 * i, 20, 20), m_swipeView);
        button->setImage(dot);
        button->setImage(dotDimmed, platform::Button::State::Disabled);
        // Dots ignore the mouse, so touches on them go to the swipe view beneath.
        button->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Dots are tagged 600, 601, … in photo order.
        platform::setViewTag(button, kDotTag + i);
        // An enabled dot is the lit one, so only the first photo's dot starts lit and the rest
        // draw dimmed.
        button->setEnabled(i == 0);
        m_buttonSwipeArray.append(button);
    }

    // The placeholder exists only when the item has no photos; downloadImage then returns early,
    // so nothing ever covers it.
    if (m_photosUrlArray.isEmpty())
        m_placeholder = new platform::ImageView(QRect(0, 0, 320, 200), platform::Image::imageWithColor(kPlaceholder), title);
    // Shown once built: children made inside a view already on screen would stay hidden.
    for (QWidget *made : {static_cast<QWidget *>(title), static_cast<QWidget *>(m_subTitleName),
                          static_cast<QWidget *>(m_details), m_swipeView.data()})
        made->show();
    // Fetches photo 0 right away, before the slideshow starts.
    downloadImage();
}

void QVG_M_ShowDetailedViewController::imageShowFunc()
{
    if (m_timer)
        m_timer->stop();
    else {
        m_timer = new platform::Timer(this);
        connect(m_timer, &platform::Timer::timeout, this, &QVG_M_ShowDetailedViewController::updateImageViewForAnimation);
    }
    // The step timer runs every kStepMs (5 s), and a step also runs right away below.
    m_timer->start(kStepMs, true);
    updateImageViewForAnimation();

    // Recognizers are added only once for each built swipe view, however often the slideshow is
    // started.
    if (m_swipes.isEmpty() && m_swipeView) {
        for (auto direction : {platform::SwipeGestureRecognizer::Direction::Left,
                               platform::SwipeGestureRecognizer::Direction::Right}) {
            auto *swipe = new platform::SwipeGestureRecognizer(m_swipeView, direction);
            connect(swipe, &platform::SwipeGestureRecognizer::swiped, this, &QVG_M_ShowDetailedViewController::handleSwipe);
            m_swipes.append(swipe);
        }
    }
    // Keeps the full-screen swipe view above its siblings so it keeps receiving swipes.
    if (m_swipeView)
        m_swipeView->raise();
}

void QVG_M_ShowDetailedViewController::updateImageViewForAnimation()
{
    const int count = int(m_photosUrlArray.size());
    // Without photos there is nothing to step through, so the timer is stopped for good.
    if (count == 0) {
        if (m_timer)
            m_timer->stop();
        return;
    }
    platform::Animator &animator = platform::Animator::shared();
    // The photo shown now dims to 0.3 over 6 s at every step, including the last one.
    if (m_current)
        animator.animateOpacity(m_current, kDimmedAlpha, kDimMs);
    // With 3 photos and the index at 2, 2 + 1 ≥ 3 stops the timer and the index stays at 2.
    if (m_integerVar + 1 >= count) {
        if (m_timer)
            m_timer->stop(); // the last photo stays dimmed
        return;
    }
    ++m_integerVar;
    // Runs while m_current is still the previous photo, before downloadImage replaces it.
    fadeInOutImages();
    // Lights the new index's dot and dims the one before it.
    swipeButtonLeft();
    downloadImage();
    // m_current is now the new, still hidden view, brought to full opacity over 6 s.
    if (m_current)
        animator.animateOpacity(m_current, 1.0, kDimMs);
}

void QVG_M_ShowDetailedViewController::fadeInOutImages()
{
    if (m_current)
        platform::Animator::shared().animateOpacity(m_current, kFadedAlpha, kFadeMs);
}

void QVG_M_ShowDetailedViewController::handleSwipe(platform::SwipeGestureRecognizer *recognizer)
{
    const int count = int(m_photosUrlArray.size());
    if (recognizer->direction() == platform::SwipeGestureRecognizer::Direction::Left) {
        // A left swipe moves forward; on the last photo, or with no photos, it does nothing.
        if (m_integerVar + 1 >= count)
            return;
        ++m_integerVar;
        swipeButtonLeft();
        downloadImage();
    } else if (recognizer->direction() == platform::SwipeGestureRecognizer::Direction::Right) {
        // A right swipe moves back; on the first photo it does nothing.
        if (m_integerVar <= 0 || count == 0)
            return;
        --m_integerVar;
        swipeButtonRight();
        downloadImage();
    }
}

void QVG_M_ShowDetailedViewController::swipeButtonLeft()
{
    // QList::value gives a null pointer for an index out of range, so index −1 or a deleted dot is
    // simply skipped.
    if (platform::Button *shown = m_buttonSwipeArray.value(m_integerVar))
        shown->setEnabled(true);
    if (platform::Button *left = m_buttonSwipeArray.value(m_integerVar - 1))
        left->setEnabled(false);
}

void QVG_M_ShowDetailedViewController::swipeButtonRight()
{
    if (platform::Button *shown = m_buttonSwipeArray.value(m_integerVar))
        shown->setEnabled(true);
    // After moving back, the dot one step ahead (the one just left) is dimmed.
    if (platform::Button *right = m_buttonSwipeArray.value(m_integerVar + 1))
        right->setEnabled(false);
}

void QVG_M_ShowDetailedViewController::downloadImage()
{
    // Returns when the views were cleared or the index lies outside the address list, for instance
    // when there are no photos.
    if (!m_titleView || m_integerVar < 0 || m_integerVar >= m_photosUrlArray.size())
        return;
    // A view whose photo never came is dropped with its request.
    if (m_current && !m_current->isVisibleTo(m_titleView))
        delete m_current;
    // Each photo gets its own view inside the title area; it stays hidden, and so outside
    // photoViews(), until its answer arrives.
    auto *photo = new platform::ImageView(QRect(0, 0, 320, 200), QImage(), m_titleView);
    photo->hide(); // shown when its answer comes
    m_current = photo;
    // The pre-increment makes every answer still on its way for an earlier request stale; the
    // first try is attempt 1.
    fetch(++m_request, m_integerVar, 1);
}

void QVG_M_ShowDetailedViewController::fetch(quint64 request, int index, int attempt)
{
    // An index out of range yields an empty address.
    const QString address = m_photosUrlArray.value(index);
    ImageLoader(address, this, [this, request, index, attempt](const QVariantMap &answer) {
        // The request number is checked first, so even a retry of an old request is dropped once a
        // newer photo was asked for.
        if (request != m_request)
            return; // a later photo was asked for meanwhile
        // An answer without an image is retried up to attempt 3; the third failure still reaches
        // ImageLoaded.
        if (!answer.contains(ImageLoader::kImageKey) && attempt < kAttempts) {
            fetch(request, index, attempt + 1);
            return;
        }
        ImageLoaded(answer);
    }, kPhotoPixels).LoadData();
}

void QVG_M_ShowDetailedViewController::ImageLoaded(const QVariantMap &answer)
{
    // Nothing to do if the view made for this request, or the title area, was deleted meanwhile.
    if (!m_current || !m_titleView)
        return;
    platform::ImageView *shown = m_current;
    // A failed answer gives a null image, and the view is still shown, empty.
    shown->setImage(answer.value(ImageLoader::kImageKey).value<QImage>());
    platform::addSubview(m_titleView, shown);
    shown->show();

    // Views under a photo are covered: only the photo before a missing one still shows.
    bool keptOne = !shown->image().isNull();
    const QList<platform::ImageView *> views = photoViews();
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        platform::ImageView *view = *it;
        if (view == shown)
            continue;
        if (!keptOne && !view->image().isNull()) {
            keptOne = true;
            continue;
        }
        delete view;
    }
}

QList<platform::ImageView *> QVG_M_ShowDetailedViewController::photoViews() const
{
    QList<platform::ImageView *> views;
    if (!m_titleView)
        return views;
    for (QObject *child : m_titleView->children()) {
        auto *view = qobject_cast<platform::ImageView *>(child);
        // Skips the placeholder and hidden views, so a photo view still waiting for its answer is
        // not listed; the order follows the title area's children.
        if (view && view != m_placeholder && view->isVisibleTo(m_titleView))
            views.append(view);
    }
    return views;
}

QList<platform::Button *> QVG_M_ShowDetailedViewController::buttonSwipeArray() const
{
    QList<platform::Button *> dots;
    // Skips dots that were already deleted.
    for (const QPointer<platform::Button> &dot : m_buttonSwipeArray)
        if (dot)
            dots.append(dot);
    return dots;
}

void QVG_M_ShowDetailedViewController::closeButtonFunction()
{
    // Dismisses with animation.
    dismissViewController(true);
}
