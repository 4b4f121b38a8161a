#pragma once

// The grips and movements reference against the sample server: its contents stored as the sign-in
// stores them, the application launched, the thumbnail and photo caches emptied, and the list
// opened from the programme menu.
#include "support/AppScreenFixture.h"
#include "support/LocalHttpServer.h"

#include "app/QVMenuController.h"
#include "core/common/ImageCache.h"
#include "core/common/ImageLoader.h"
#include "library/QVG_M_ShowDetailedViewController.h"
#include "library/QVGripsMovementsCell.h"
#include "library/QVGripsMovementsViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/TableView.h"

#include <QDir>
#include <QTest>

namespace testsupport {

class ReferenceScreenFixture : public AppScreenFixture {
protected:
    void SetUp() override
    {
        AppScreenFixture::SetUp();
        settle();
        QDir(QVGripsMovementsViewController::thumbnails().folderPath()).removeRecursively();
        QDir(ImageLoader::cache().folderPath()).removeRecursively();
        QVGripsMovementsViewController::thumbnails().clearMemory();
    }

    void TearDown() override
    {
        settle();
        AppScreenFixture::TearDown();
        QVGripsMovementsViewController::thumbnails().clearMemory();
    }

    // Stores the sample server's grips and movements as the sign-in does.
    void storeContents()
    {
        const sample::Catalogue &catalogue = api.catalogue();
        for (const bool grips : {true, false}) {
            const QByteArray json = catalogue.contentsJson(grips, api.baseUrl());
            const QString type = grips ? QStringLiteral("grip") : QStringLiteral("movement");
            ASSERT_TRUE(ObjectMapper(CoreDataManager::sharedInstance()).mapContents(json, type).success);
        }
    }

    // Launches the application and opens the reference from the programme menu; `turn` lets the
    // main loop run once it is up.
    QVGripsMovementsViewController *openReference(bool turn = true)
    {
        if (!delegate)
            launchSignedOut();
        delegate->ViewMenu();
        QVMenuController *menu = delegate->obj_QVMenuController();
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return nullptr;
        menu->funcQuickReference();
        if (turn)
            flushDeletes();
        list = qobject_cast<QVGripsMovementsViewController *>(menu->presentedViewController());
        return list;
    }

    // Waits until every thumbnail and photo load has answered.
    static void settle()
    {
        waitFor([] {
            return QVGripsMovementsViewController::thumbnails().loadsInFlight() == 0
                && ImageLoader::cache().loadsInFlight() == 0;
        });
        platform::Dispatch::waitForBackground();
        runPostedEvents();
    }

    QVGripsMovementsCell *cell(int row) const
    {
        return qobject_cast<QVGripsMovementsCell *>(list->tbl_grips_movements()->cellAt(row));
    }

    QStringList rowNames() const
    {
        QStringList names;
        for (const QVGripsMovementsViewController::Item &item : list->arrayDataGripsMovements())
            names << item.name;
        return names;
    }

    // Requests for the media under `prefix` ("media/grips/") since the last clearRequests().
    int mediaRequests(const QString &prefix) const
    {
        int count = 0;
        for (const sample::ReceivedRequest &request : api.requests())
            count += request.path.contains(prefix) ? 1 : 0;
        return count;
    }

    // Taps a row of the list and answers the detail screen it presents.
    QVG_M_ShowDetailedViewController *openRow(int row)
    {
        list->tbl_grips_movements()->scrollToRow(row);
        const int y = list->tbl_grips_movements()->cellAt(row)->geometry().center().y();
        QTest::mouseClick(list->tbl_grips_movements()->viewport(), Qt::LeftButton, {}, QPoint(160, y));
        flushDeletes();
        return qobject_cast<QVG_M_ShowDetailedViewController *>(list->presentedViewController());
    }

    QPointer<QVGripsMovementsViewController> list;
};

} // namespace testsupport
