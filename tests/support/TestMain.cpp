// Test entry: one QApplication on the offscreen platform and a private data folder per process.
#include "platform/foundation/Files.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quorvane-tests"));
    QApplication::setApplicationName(QStringLiteral("Quorvane-tests"));

    QTemporaryDir documents;
    platform::Files::setDocumentsDirectory(documents.path());

    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
