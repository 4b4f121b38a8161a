// Test entry: one QApplication on the offscreen platform and a private data folder per process.
#include "platform/foundation/Files.h"
#include "platform/media/MediaBackend.h"
#include "platform/net/NetworkAccess.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::pinMediaBackend();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quorvane-tests"));
    QApplication::setApplicationName(QStringLiteral("Quorvane-tests"));

    QTemporaryDir documents;
    platform::Files::setDocumentsDirectory(documents.path());
    // The real user defaults of a test stay in the same private folder, never in the home
    // folder, where they would outlive the run and change the next one.
    const QString settings = documents.filePath(QStringLiteral("Settings"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings);

    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    platform::NetworkAccess::releaseMainThreadManager();
    return result;
}
