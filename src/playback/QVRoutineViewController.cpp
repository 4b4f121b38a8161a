/*
 * Drives the routine screen for one class track: it reads the track and its steps from the store
 * and shows them as QVRoutineCell rows under the class and track names, with back, audio and video
 * buttons. Its state (m_trackId, m_trackNumber, m_classId, m_tracks) is set through make() before
 * the view loads. viewDidLoad() then records analytics, subscribes to current-track changes,
 * builds the views in SetUp() and starts the tutorial. A track-change notice that passes its
 * checks updates the index and id and reloads through loadTrack(), which refills m_steps and the
 * table. The video path pauses the audio and hides its mini-player before handing the film to
 * ClassPages.
 */
#include "playback/QVRoutineViewController.h"

#include "core/common/Device.h"
#include "core/common/NotificationNames.h"
#include "core/common/QVAppShell.h"
#include "core/common/QVAudioControllerBase.h"
#include "core/common/StorageKeys.h"
#include "core/common/TutorialOverlay.h"
#include "core/common/UtilityClass.h"
#include "core/services/SVAnalyticsService.h"
#include "core/services/SVReachability.h"
#include "core/store/CoreDataManager.h"
#include "playback/QVAudioController.h"
#include "playback/QVRoutineCell.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewHelpers.h"
#include "platform/ui/Window.h"

#include <QGraphicsDropShadowEffect>
#include <QUrl>
#include <algorithm>
#include <optional>

namespace {

QImage asset(const char *name)
{
    return platform::ImageAssets::image(QLatin1String(name));
}

// Gives the label a hard shadow: blur radius 0 and offset (0, 1) draw a grey copy of the text one
// point below it.
platform::Label *shadowedLabel(QWidget *parent, const QRect &frame, const QFont &font, const QColor &colour)
{
    auto *label = new platform::Label(frame, QString(), parent);
    label->setFont(font);
    label->setTextColor(colour);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *shadow = new QGraphicsDropShadowEffect(label);
    shadow->setBlurRadius(0);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor::fromRgbF(0.5, 0.5, 0.5));
    label->setGraphicsEffect(shadow);
    return label;
}

platform::Button *imageButton(QWidget *parent, const QRect &frame, const char *image)
{
    auto *button = new platform::Button(frame, parent);
    button->setImage(asset(image));
    return button;
}

// Looks the track up by its track_id. When several records match, the first one returned is used;
// none gives nullopt after a log line.
std::optional<Excersises> storedTrack(qint64 trackId)
{
    const QList<Excersises> found =
        CoreDataManager::instance().findWhere<Excersises>(StoreFilter::equals(QStringLiteral("track_id"), trackId));
    if (found.isEmpty()) {
        QV_LOG("no stored track %lld", static_cast<long long>(trackId));
        return std::nullopt;
    }
    return found.first();
}

// Prefers the shell's welcome navigation controller and falls back to the one this screen sits in;
// if both are missing the result is null.
platform::NavigationController *pageTree(const platform::ViewController *screen)
{
    QVAppShell *shell = QVAppShell::shared();
    platform::NavigationController *navigation = shell ? shell->navigationControllerWelcome() : nullptr;
    return navigation ? navigation : screen->navigationController();
}

// The mini-player footers on the application's window.
QList<QWidget *> footers()
{
    QVAppShell *shell = QVAppShell::shared();
    // Uses the shell's window when there is one, else the main window. With neither, the list is
    // empty and callers loop over nothing.
    platform::Window *window = shell && shell->window() ? shell->window() : platform::Window::main();
    return window ? window->subviewsWithTag(QVAudioController::kTagMiniPlayer) : QList<QWidget *>();
}

} // namespace

QVRoutineViewController::QVRoutineViewController(QObject *parent)
    : platform::ViewController(parent)
{
}

QVRoutineViewController::~QVRoutineViewController()
{
    // Drops the CurrentTrackChanged observer, whose lambda captures this, so no notice reaches a
    // destroyed screen.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

platform::ViewController *QVRoutineViewController::make(const ClassPages::RoutineRequest &request)
{
    // Created without a parent, so the caller takes ownership. The four setters run before the
    // view loads because SetUp() reads m_trackId through loadTrack().
    auto *screen = new QVRoutineViewController;
    screen->setIntcurrentTrackId(request.trackId);
    screen->setIntCurrentClassId(request.classId);
    screen->setCurrentTrackNumber(request.trackIndex);
    screen->setArrayTracks(request.tracks);
    return screen;
}

// ---------------------------------------------------------------------------------------------
// Screen

void QVRoutineViewController::loadView()
{
    setView(platform::colouredView(nullptr, QRect(0, 0, platform::Window::kWidth, QVAppShell::getDevice().screen_height()),
                                   Qt::white));
}

void QVRoutineViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    // The class id is sent as a string.
    SVAnalyticsService::shared().track(QStringLiteral("ROUTINE_VIEWED"),
                                       QVariantMap{{QStringLiteral("id"), QString::number(m_classId)}});
    if (QVAppShell *shell = QVAppShell::shared())
        if (platform::NavigationController *navigation = shell->navigationControllerWelcome())
            navigation->setNavigationBarHidden(true);
    // Added before SetUp(); loadTrack() checks each view pointer, so it works whether or not the
    // views exist yet.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, qv::notification::CurrentTrackChanged,
        [this](const platform::Notification &notification) { changeChoreListFromTable(notification); });
    SetUp();
    tutorialSetUp();
}

void QVRoutineViewController::SetUp()
{
    QWidget *root = view();
    const Device &device = QVAppShell::getDevice();
    // On version 7 or later the top bar is 60 points tall instead of 44, and its back button and
    // title sit 18 points lower.
    const bool modern = Device::isVersion7OrLater();

    m_background = new platform::ImageView(QRect(0, 0, 320, device.screen_height()), QImage(), root);
    m_background->setContentMode(platform::ImageView::ContentMode::AspectFill);
    // A translucent black band (alpha 0.1 × 255, rounded to 26) darkens the area behind the class
    // and track names.
    platform::colouredView(m_background, QRect(0, 44, 320, 150), QColor(0, 0, 0, qRound(0.1 * 255)));
    UtilityClass::showBlurredClassPicture(m_background);

    QWidget *bar = platform::colouredView(root, modern ? QRect(0, 0, 320, 60) : QRect(0, 0, 320, 44),
                                          QColor(34, 34, 34, qRound(0.8 * 255)));
    m_backButton = imageButton(bar, modern ? QRect(0, 20, 40, 40) : QRect(0, 2, 40, 40), "arrow.png");
    m_backButton->setImage(asset("arrow-pressed.png"), platform::Button::State::Highlighted);
    m_backButton->setImage(asset("arrow-pressed.png"), platform::Button::State::Selected);
    connect(m_backButton, &platform::Button::clicked, this, [this] { funcPopBackView(); });
    auto *title = new platform::Label(modern ? QRect(110, 26, 100, 34) : QRect(110, 8, 100, 30),
                                      QStringLiteral("Routine"), bar);
    title->setFont(platform::Fonts::din(26));
    title->setTextColor(Qt::white);
    title->setAlignment(Qt::AlignCenter);

    m_musicButton = imageButton(root, QRect(215, 65, 50, 50), "musicButtonroutine.png");
    connect(m_musicButton, &platform::Button::clicked, this, [this] { funcAudioButton(); });
    m_videoButton = imageButton(root, QRect(265, 65, 50, 50), "videoButtonroutine.png");
    connect(m_videoButton, &platform::Button::clicked, this, [this] { funcVideoButton(); });

    m_className = shadowedLabel(root, QRect(10, 65, 200, 30), platform::Fonts::din(18), Qt::white);
    m_trackName = shadowedLabel(root, QRect(10, 88, 200, 30), platform::Fonts::din(14),
                                QColor::fromRgbF(0.9, 0.9, 0.9));

    m_table = new platform::TableView(root);
    // The list fills the screen below kListTop (122); on a 568-point screen it is 446 points tall.
    m_table->setGeometry(0, kListTop, 320, device.screen_height() - kListTop);
    m_table->setRowHeight(QVRoutineCell::kRowHeight);
    m_table->setSeparatorsVisible(false);
    m_table->setSeparatorColor(QColor(234, 234, 234));
    m_table->numberOfRows = [this] { return int(m_steps.size()); };
    // Reuses a QVRoutineCell when one is offered, else makes one. A row outside m_steps gets an
    // unfilled cell rather than an out-of-range read.
    m_table->cellForRow = [this](int row, platform::TableCell *reuse) -> platform::TableCell * {
        auto *cell = qobject_cast<QVRoutineCell *>(reuse);
        if (!cell)
            cell = new QVRoutineCell;
        if (row >= 0 && row < m_steps.size())
            cell->fill(m_steps.at(row));
        return cell;
    };
    // Rows never highlight on touch.
    m_table->shouldHighlightRow = [](int) { return false; };

    // Runs last so the labels and table it fills already exist.
    loadTrack(m_trackId);
}

QList<Steps> QVRoutineViewController::stepsOfTrack(qint64 trackId)
{
    const std::optional<Excersises> track = storedTrack(trackId);
    if (!track)
        return {};
    // The store answers in the order of the answer that linked them; the routine's order is the
    // step id's. A step without one goes last.
    QList<Steps> steps = CoreDataManager::instance().steps_in_excersises(*track);
    // Stable sort: steps with an id come first in ascending id, and those without keep their store
    // order at the end. For example, ids 3, none, 1 become 1, 3, none; equal ids also keep their
    // order.
    std::stable_sort(steps.begin(), steps.end(), [](const Steps &a, const Steps &b) {
        if (a.step_id.has_value() != b.step_id.has_value())
            return a.step_id.has_value();
        return a.step_id.value_or(0) < b.step_id.value_or(0);
    });
    return steps;
}

void QVRoutineViewController::loadTrack(qint64 trackId)
{
    const std::optional<Excersises> track = storedTrack(trackId);
    // A missing track empties the list and, below, clears both labels, so nothing of the previous
    // track stays on screen.
    m_steps = track ? stepsOfTrack(trackId) : QList<Steps>();
    if (m_className)
        platform::setElidedText(m_className, track ? track->name : QString());
    if (m_trackName)
        platform::setElidedText(m_trackName, track ? track->track_title : QString());
    if (m_table)
        m_table->reloadData();
}

void QVRoutineViewController::reLoadChoreDetailsWithTrackID(qint64 trackId)
{
    loadTrack(trackId);
}

void QVRoutineViewController::funcPopBackView()
{
    if (platform::NavigationController *navigation = pageTree(this))
        navigation->pop(true);
}

// ---------------------------------------------------------------------------------------------
// Following the audio player

bool QVRoutineViewController::isListedIndex(int index, const char *request) const
{
    // Guards each use of m_trackNumber or a notified index against m_tracks, which may be empty.
    if (index >= 0 && index < m_tracks.size())
        return true;
    QV_LOG("%s: track index %d is outside the %lld tracks of class %lld; ignored", request, index,
           static_cast<long long>(m_tracks.size()), static_cast<long long>(m_classId));
    return false;
}

void QVRoutineViewController::changeChoreListFromTable(const platform::Notification &notification)
{
    namespace key = qv::notificationKey;
    const QVariantMap object = notification.object.toMap();
    // Another class's player may play while this screen shows a track of its own class.
    if (object.value(key::ClassIdLower).toString() != QString::number(m_classId))
        return;
    bool indexRead = false;
    // The index arrives as text: "2" reads as 2, while "two" or a missing value fails and the
    // notice is dropped.
    const int index = object.value(key::CurrentIndex).toString().toInt(&indexRead);
    if (!indexRead) {
        QV_LOG("track change without an index; ignored");
        return;
    }
    if (!isListedIndex(index, "track change"))
        return;
    const std::optional<qint64> listed = m_tracks.at(index).track_id;
    const QVariant noticed = object.value(key::TrackIdLower);
    bool idRead = false;
    const qint64 trackId = noticed.toLongLong(&idRead);
    // Drops the notice when the listed track has no id, or when the notice carries a track id that
    // is unreadable or differs from the listed one. A notice without a track id is accepted on the
    // index alone. For example, if index 2 lists id 57, a notice with 57 or with no id loads track
    // 57, and one with 58 is ignored.
    if (!listed || (noticed.isValid() && (!idRead || trackId != *listed))) {
        QV_LOG("track change to index %d names another track than this class lists there; ignored", index);
        return;
    }
    // The index and id change together, so the buttons afterwards act on the newly shown track.
    m_trackNumber = index;
    m_trackId = *listed;
    reLoadChoreDetailsWithTrackID(m_trackId);
}

// ---------------------------------------------------------------------------------------------
// Buttons

void QVRoutineViewController::funcAudioButton()
{
    if (!isListedIndex(m_trackNumber, "audio player"))
        return;
    // The audio player gets the whole track list and the index, not only the shown track.
    if (QVAppShell *shell = QVAppShell::shared())
        shell->showAudioPlayer(m_classId, m_trackNumber, m_tracks);
}

bool QVRoutineViewController::connectedToNetworkviaWiFi() const
{
    // Only the Wi-Fi state from SVReachability; other connection types answer false.
    return SVReachability::shared().isOnWiFi();
}

void QVRoutineViewController::funcVideoButton()
{
    if (!isListedIndex(m_trackNumber, "video"))
        return;
    // ClassPages decides whether to ask first; showVideo() runs when it calls back.
    ClassPages::askBeforeVideo(this, [this] { showVideo(); });
}

void QVRoutineViewController::showVideo()
{
    // Checked again because the callback can come after the index or track list changed.
    if (!isListedIndex(m_trackNumber, "video"))
        return;
    const std::optional<Excersises> track = storedTrack(m_trackId);
    if (!track)
        return;
    QVAppShell *shell = QVAppShell::shared();
    QVAudioControllerBase *player = shell ? shell->obj_QVAudioController() : nullptr;
    // A playing audio player is paused and its footers hidden before the film opens, so the audio
    // stops before the film starts.
    if (player && player->isPlaying()) {
        player->playOrPause();
        for (QWidget *footer : footers())
            footer->hide();
    }
    // Also hides the footers while the shell still reports audio playing.
    resetAudioFooterFrame(true);
    // The title is the one-based position plus the track name: index 0 of "Warm up" gives "1.Warm
    // up".
    ClassPages::presentVideo({QUrl(track->video), m_classId, m_trackNumber,
                              QStringLiteral("%1.%2").arg(m_trackNumber + 1).arg(track->name)});
}

void QVRoutineViewController::resetAudioFooterFrame(bool hide)
{
    QVAppShell *shell = QVAppShell::shared();
    if (!shell || !shell->isAudioPlaying())
        return;
    for (QWidget *footer : footers())
        footer->setVisible(!hide);
}

// ---------------------------------------------------------------------------------------------
// Tutorial

void QVRoutineViewController::tutorialSetUp()
{
    // The tutorial shows only when takeFirstShowing() answers true for this key.
    if (UtilityClass::takeFirstShowing(qv::preferenceKey::RoutineTutorialShown))
        showTutorial();
}

void QVRoutineViewController::showTutorial()
{
    // Step one draws the music button over the darkened screen. Its OK leads to
    // okGotItButtonAction(), which removes step one and shows step two over the video button; that
    // step's OK calls okGotItForLearnTwo() to remove it.
    showTutorialStep(kTagTutorialOne, QStringLiteral("routine-page1.png"), QRect(0, 116, 320, 69),
                     m_musicButton->geometry().topLeft(), QStringLiteral("musicButtonroutine.png"),
                     [this] { okGotItButtonAction(); });
}

void QVRoutineViewController::okGotItButtonAction()
{
    TutorialOverlay::remove(view(), kTagTutorialOne);
    showTutorialStep(kTagTutorialTwo, QStringLiteral("routine-page2.png"), QRect(0, 116, 320, 73),
                     m_videoButton->geometry().topLeft(), QStringLiteral("videoButtonroutine.png"),
                     [this] { okGotItForLearnTwo(); });
}

void QVRoutineViewController::showTutorialStep(int tag, const QString &picture, const QRect &pictureFrame,
                                               QPoint buttonAt, const QString &button, std::function<void()> done)
{
    // The overlay darkens the screen at 0.9 and calls done when the member dismisses it.
    QWidget *step = TutorialOverlay::show(view(), tag, 0.9, picture, pictureFrame, this, std::move(done));
    // The button the step speaks of, drawn where it lies, above the dark. The step is already
    // shown when the screen is (the second step always is): a child added now must be shown too.
    auto *drawn = new platform::ImageView(QRect(buttonAt, platform::ImageAssets::pointSize(button).toSize()),
                                          platform::ImageAssets::image(button), step);
    drawn->show();
}

void QVRoutineViewController::okGotItForLearnTwo()
{
    TutorialOverlay::remove(view(), kTagTutorialTwo);
}
