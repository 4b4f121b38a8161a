// The quorvane-sample-server program: what it prints and that it serves.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <httplib.h>

TEST(SampleServerProgram, PrintsItsAddressFirstAndServes)
{
    // The program is built beside the tests: build/tools/sample-server/.
    const QString program = QDir(QCoreApplication::applicationDirPath())
                                .filePath("../tools/sample-server/quorvane-sample-server");
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "quorvane-sample-server is not built";

    QTemporaryDir content;
    QProcess server;
    server.start(program, {"--port", "0", "--content", content.path()});
    ASSERT_TRUE(server.waitForStarted());
    QByteArray out;
    while (!out.contains('\n') && server.waitForReadyRead(5000))
        out += server.readAllStandardOutput();
    const QUrl base(QString::fromUtf8(out.left(out.indexOf('\n'))));
    ASSERT_TRUE(base.isValid()) << out.toStdString();
    EXPECT_EQ(base.scheme(), "http");
    EXPECT_EQ(base.host(), "127.0.0.1");
    EXPECT_EQ(base.path(), "/");

    QByteArray rest = out;
    while (!rest.contains("instructor@quorvane.test") && server.waitForReadyRead(2000))
        rest += server.readAllStandardOutput();
    EXPECT_TRUE(rest.contains("instructor@quorvane.test / pulse-2026"));

    httplib::Client client("127.0.0.1", base.port());
    const auto signIn = client.Post("/m/qz/auth.json", "email=instructor%40quorvane.test&password=pulse-2026",
                                    "application/x-www-form-urlencoded");
    ASSERT_TRUE(signIn);
    EXPECT_EQ(signIn->status, 200);
    const auto art = client.Get("/media/artwork/4001.png");
    ASSERT_TRUE(art);
    EXPECT_EQ(art->status, 200);
    // Generated media land in the content folder.
    EXPECT_TRUE(QFileInfo::exists(content.filePath("media/artwork/4001.png")));

    server.kill();
    server.waitForFinished();
}
