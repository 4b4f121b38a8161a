#pragma once

#include "core/store/Classes.h"
#include "platform/ui/ViewController.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>

class QLabel;
class QVCustomReleaseCell;

namespace platform {
class Button;
class ImageView;
class RefreshControl;
class TableCell;
class TableView;
class Timer;
struct Notification;
} // namespace platform

// The home screen of a signed-in member: the classes of one programme, most recently updated
// first, under the programme's name. Pulling the list (or F5 / Ctrl+R) asks the server for the
// releases again; a row opens its class screen, kept in the application delegate's cache.
class QVReleasesViewController : public platform::ViewController {
    Q_OBJECT
public:
    static constexpr int kDefaultProgramId = 4;
    static constexpr int kRowHeight = 110;
    static constexpr int kRefreshTimeoutMs = 30000;
    static constexpr int kTutorialTag = 100001;
    static constexpr int kTutorialStepTwoTag = 100002;
    static constexpr int kHeadingPointSize = 60;

    // One entry of the download-state list: the class id as received and "0" while the class
    // downloads, "1" once its download ended.
    struct DownloadState {
        QString classId;
        QString state;
    };

    explicit QVReleasesViewController(QObject *parent = nullptr);
    ~QVReleasesViewController() override;

    int intProgramId() const { return m_intProgramId; }
    // Only sets the programme; resetClassWithNewValueWithID() shows it.
    void setIntProgramId(int programId) { m_intProgramId = programId; }
    void resetClassWithNewValueWithID();
    // Asks the server for the releases again; the spinner ends with the answer or after 30 s.
    void refreshView(QObject *sender = nullptr);
    void loadDataFromDB();
    void menuButtonFunction();
    // Pushes the class's screen: the cached one when the class was opened before.
    void gotoclasspage(qint64 classId);

    void startShowingAnimationOnCell(const platform::Notification &notification);
    void reloadTableAfterDownLoading(const platform::Notification &notification);
    void stopRefreshTimer();
    void doneLoadingTableViewData();
    void reloadTableViewDataSource();

    void tutorialSetUp();
    void showTutorial();
    void okGotItButtonAction();
    void okGotItForLearnTwo();

    // The artwork file of a row and whether the class is complete on the device.
    static bool checkFileExistsOrNot(const QString &fileName);
    static QImage getImageFromDirectory(const QString &fileName);
    static void saveImageInDocumentDirectoryWithFileName(const QString &fileName, const QByteArray &png);
    // True when every track of the class has its file on the device (or it has no tracks).
    static bool totalNumberOfTracks(qint64 classId);
    // "8 Songs - 62:05"
    static QString detailText(const Classes &aClass);

    void viewWillAppear(bool animated) override;

    // For the screen's collaborators and tests.
    const QList<Classes> &arrayReleases() const { return m_arrayReleases; }
    const QList<Classes> &sortedReleases() const { return m_sortedReleases; }
    const QList<DownloadState> &arrayReleaseDownLoadStatus() const { return m_downloadStates; }
    QLabel *labelHeading() const;
    platform::TableView *tableViewReleases() const;
    platform::RefreshControl *refreshControl() const;
    platform::Timer *refreshTimer() const;
    platform::Button *menuButton() const;

protected:
    void viewDidLoad() override;

private:
    void setUp();
    void setHeading(const QString &name);
    void registerObservers();
    platform::TableCell *cellForRow(int row, platform::TableCell *reuse);
    void fillThumbnail(QVCustomReleaseCell *cell, const Classes &aClass);
    void didSelectRow(int row);
    bool isDownloading(const QString &classId) const;
    QWidget *makeTutorialButton(QWidget *parent, void (QVReleasesViewController::*action)());

    int m_intProgramId = 0;
    QList<Classes> m_arrayReleases;
    QList<Classes> m_sortedReleases;
    QList<DownloadState> m_downloadStates;
    QPointer<QLabel> m_labelHeading;
    QPointer<platform::TableView> m_tableViewReleases;
    QPointer<platform::ImageView> m_imgvwHollowBricksImg;
    QPointer<platform::RefreshControl> m_refreshControl;
    QPointer<platform::Button> m_menuButton;
    QPointer<platform::Timer> m_refreshTimer;
};
