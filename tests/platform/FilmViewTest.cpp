// The film's view: the main thread takes each frame from the video sink and draws a picture of
// the view's size; the picture is made elsewhere, one frame at a time, and the frames that come
// meanwhile do not queue up.
#include "platform/media/FilmView.h"
#include "support/Wait.h"

#include <QSignalSpy>
#include <QThread>
#include <QVideoFrameFormat>
#include <QVideoSink>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace {

// A frame told apart from the others by its width.
QVideoFrame frameOfWidth(int width)
{
    return QVideoFrame(QVideoFrameFormat(QSize(width, 8), QVideoFrameFormat::Format_BGRA8888));
}

// Makes the pictures of the view under test: a plain colour of the size asked for, noting each
// frame's width and thread; it holds the picture of a frame until let go while `hold` is set.
class PictureRecorder {
public:
    platform::FilmView::PictureMaker maker()
    {
        return [this](const QVideoFrame &frame, QSize pixels) {
            std::unique_lock lock(m_mutex);
            m_widths.push_back(frame.width());
            m_onMainThread = m_onMainThread || QThread::currentThread() == qApp->thread();
            m_pixels = pixels;
            m_started = true;
            m_changed.notify_all();
            // Bounded, so that a view making pictures on the main thread fails instead of hanging.
            m_changed.wait_for(lock, std::chrono::seconds(5), [this] { return !m_hold; });
            QImage picture(pixels, QImage::Format_RGB32);
            picture.fill(Qt::red);
            return picture;
        };
    }
    void hold() { std::lock_guard lock(m_mutex); m_hold = true; m_started = false; }
    void letGo()
    {
        std::lock_guard lock(m_mutex);
        m_hold = false;
        m_changed.notify_all();
    }
    bool started() { std::lock_guard lock(m_mutex); return m_started; }
    std::vector<int> widths() { std::lock_guard lock(m_mutex); return m_widths; }
    bool madeOnMainThread() { std::lock_guard lock(m_mutex); return m_onMainThread; }
    QSize pixels() { std::lock_guard lock(m_mutex); return m_pixels; }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_widths;
    QSize m_pixels;
    bool m_onMainThread = false;
    bool m_hold = false;
    bool m_started = false;
};

class FilmViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = std::make_unique<platform::FilmView>(pictures.maker());
        view->setGeometry(0, 0, 320, 568);
        view->show();
    }
    // The view's picture, grabbed: whether its middle shows the maker's colour.
    bool showsPicture() const { return view->grab().toImage().pixelColor(160, 284) == QColor(Qt::red); }

    PictureRecorder pictures;
    std::unique_ptr<platform::FilmView> view; // after the recorder: the view waits for its worker
};

TEST_F(FilmViewTest, MakesEachPictureAtTheViewsSizeOffTheMainThread)
{
    QSignalSpy ready(view.get(), &platform::FilmView::pictureReady);
    view->sink()->setVideoFrame(frameOfWidth(64));
    ASSERT_TRUE(testsupport::waitFor([&] { return ready.count() == 1; }));
    EXPECT_FALSE(pictures.madeOnMainThread());
    EXPECT_EQ(pictures.pixels(), (QSizeF(320, 568) * view->devicePixelRatioF()).toSize());
    EXPECT_TRUE(showsPicture());

    // A stopped film (an empty frame) shows black.
    view->sink()->setVideoFrame(QVideoFrame());
    EXPECT_FALSE(showsPicture());
}

TEST_F(FilmViewTest, FramesThatComeWhileAPictureIsMadeDoNotQueueUp)
{
    QSignalSpy ready(view.get(), &platform::FilmView::pictureReady);
    pictures.hold();
    view->sink()->setVideoFrame(frameOfWidth(10));
    ASSERT_TRUE(testsupport::waitFor([&] { return pictures.started(); }, 3000));
    for (const int width : {20, 30, 40})
        view->sink()->setVideoFrame(frameOfWidth(width));
    pictures.letGo();
    ASSERT_TRUE(testsupport::waitFor([&] { return ready.count() == 2; }));
    ASSERT_TRUE(testsupport::runPostedEvents());
    EXPECT_EQ(pictures.widths(), (std::vector<int>{10, 40})) << "the latest frame waits, the others are dropped";
    EXPECT_EQ(ready.count(), 2);
}

// A seek: neither the frame whose picture is being made nor the one waiting is drawn after it.
TEST_F(FilmViewTest, FramesTakenBeforeADropAreNotDrawn)
{
    QSignalSpy ready(view.get(), &platform::FilmView::pictureReady);
    pictures.hold();
    view->sink()->setVideoFrame(frameOfWidth(10));
    ASSERT_TRUE(testsupport::waitFor([&] { return pictures.started(); }, 3000));
    view->sink()->setVideoFrame(frameOfWidth(20));
    view->dropFramesTaken();
    pictures.letGo();
    view->sink()->setVideoFrame(frameOfWidth(30));
    ASSERT_TRUE(testsupport::waitFor([&] { return ready.count() == 1; }));
    ASSERT_TRUE(testsupport::runPostedEvents());
    EXPECT_EQ(pictures.widths(), (std::vector<int>{10, 30}));
    EXPECT_EQ(ready.count(), 1) << "only the frame taken after the drop";
}

// A resize fits the latest frame to the new size again, but not one taken before a drop: the
// picture already drawn stays until the next frame's, which is made at the new size.
TEST_F(FilmViewTest, AResizeAfterADropBringsBackNoEarlierFrame)
{
    QSignalSpy ready(view.get(), &platform::FilmView::pictureReady);
    view->sink()->setVideoFrame(frameOfWidth(10));
    ASSERT_TRUE(testsupport::waitFor([&] { return ready.count() == 1; }));
    view->resize(300, 500);
    ASSERT_TRUE(testsupport::waitFor([&] { return ready.count() == 2; }));
    EXPECT_EQ(pictures.widths(), (std::vector<int>{10, 10})) << "fitted again to the new size";

    view->dropFramesTaken();
    view->resize(320, 568);
    view->sink()->setVideoFrame(frameOfWidth(30));
    ASSERT_TRUE(testsupport::waitFor([&] { return ready.count() == 3; }));
    EXPECT_EQ(pictures.widths(), (std::vector<int>{10, 10, 30}));
    EXPECT_EQ(pictures.pixels(), (QSizeF(320, 568) * view->devicePixelRatioF()).toSize());
}

// A receiver of pictureReady may delete the view (a screen that closes on its first frame).
TEST_F(FilmViewTest, AReceiverOfAPictureMayDeleteTheView)
{
    pictures.hold();
    view->sink()->setVideoFrame(frameOfWidth(10));
    ASSERT_TRUE(testsupport::waitFor([&] { return pictures.started(); }, 3000));
    const QVideoFrame waiting = frameOfWidth(20); // waits while the first is made, and outlives the view
    view->sink()->setVideoFrame(waiting);
    bool deleted = false;
    QObject::connect(view.get(), &platform::FilmView::pictureReady, [&] {
        view.reset();
        deleted = true;
    });
    pictures.letGo();
    ASSERT_TRUE(testsupport::waitFor([&] { return deleted; }));
    ASSERT_TRUE(testsupport::runPostedEvents());
    EXPECT_EQ(pictures.widths(), (std::vector<int>{10}));
}

} // namespace
