#pragma once

#include <QImage>
#include <QList>
#include <QString>

class Device;
class QVAPIMapper;
class QVAudioControllerBase;
struct Excersises;

namespace platform {
class NavigationController;
class ViewController;
class Window;
} // namespace platform

// What the screens may ask of the application shell: the shared state and the presenting
// operations. The application delegate implements it; screens reach it through shared() and never
// include the delegate itself, so the shell can depend on the screens and not the other way round.
class QVAppShell {
public:
    QVAppShell();
    virtual ~QVAppShell();
    QVAppShell(const QVAppShell &) = delete;
    QVAppShell &operator=(const QVAppShell &) = delete;

    // The shell made last (nullptr when none is alive).
    static QVAppShell *shared();
    // The screen metrics, computed once on first use.
    static Device &getDevice();
    // Forgets the screen metrics so that the next getDevice() reads the device again (tests).
    static void resetDevice();

    // --- overlays on the window
    virtual void ViewMenu() = 0;
    virtual void CloseMenu() = 0;
    virtual void showAudioPlayer(qint64 classId, int trackIndex, const QList<Excersises> &arrayTracks) = 0;
    virtual void CloseAudioPlayer() = 0;
    // A new welcome screen, the root of a signed-out page tree (sign-out).
    virtual platform::ViewController *makeWelcomeScreen() = 0;

    // --- the class-screen cache
    virtual platform::ViewController *findClassScreen(qint64 classId) const = 0;
    virtual platform::ViewController *findClassScreen(const QString &classIdText) const = 0;
    virtual void addClassScreen(platform::ViewController *classScreen, qint64 classId) = 0;
    virtual void dropClassScreen(platform::ViewController *classScreen) = 0;
    virtual void emptyClassScreens() = 0;

    // --- shared state
    virtual platform::Window *window() const = 0;
    virtual platform::NavigationController *navigationControllerWelcome() const = 0;
    // The shell keeps `releases` (a releases screen) alive; a replaced one goes with its page tree.
    virtual void setViewControllerReleases(platform::ViewController *releases) = 0;
    virtual QVAPIMapper *apiMapper() const = 0;
    virtual QVAudioControllerBase *obj_QVAudioController() const = 0;

    const QImage &img_bgAudioPlayer() const { return m_imgBgAudioPlayer; }
    void setImg_bgAudioPlayer(const QImage &image) { m_imgBgAudioPlayer = image; }
    qint64 currentPushedClassID() const { return m_currentPushedClassID; }
    void setCurrentPushedClassID(qint64 classId) { m_currentPushedClassID = classId; }
    bool isAudioPlaying() const { return m_isAudioPlaying; }
    void setIsAudioPlaying(bool playing) { m_isAudioPlaying = playing; }

private:
    QImage m_imgBgAudioPlayer;
    qint64 m_currentPushedClassID = 0;
    bool m_isAudioPlaying = false;
};
