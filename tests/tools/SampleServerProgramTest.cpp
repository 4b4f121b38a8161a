// The quorvane-sample-server program: what it prints and that it serves.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <httplib.h>

namespace {

// Each test gets a QProcess for the built server program, and the standard output gathered from it
// across readUntil calls.
class SampleServerProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program is built beside the tests: build/tools/sample-server/.
        const QString program = QDir(QCoreApplication::applicationDirPath())
                                    .filePath("../tools/sample-server/quorvane-sample-server");
        // A missing file is also not executable, so the tests are skipped, not failed, when the
        // program was not built.
        if (!QFileInfo(program).isExecutable())
            GTEST_SKIP() << "quorvane-sample-server is not built";
        process.setProgram(program);
    }

    // Its standard output up to the end of the line that holds text.
    QByteArray readUntil(const QByteArray &text)
    {
        // Reading goes on until the text appears and a newline follows it, or until no output
        // comes within 5 seconds. For example, "tracks: 3" with no newline yet keeps the loop
        // reading. On a time-out the output read so far is returned, and the callers' checks then
        // fail on it.
        while (!(output.contains(text) && output.indexOf('\n', output.indexOf(text)) >= 0)
               && process.waitForReadyRead(5000))
            output += process.readAllStandardOutput();
        return output;
    }

    QProcess process;
    QByteArray output;
};

TEST_F(SampleServerProgram, PrintsItsAddressFirstServesAndStopsCleanly)
{
    QTemporaryDir content;
    // Port 0 lets the program pick a free port, which it reports on its first line of output.
    process.setArguments({"--port", "0", "--content", content.path()});
    process.start();
    ASSERT_TRUE(process.waitForStarted());
    const QByteArray out = readUntil("tracks:");
    // Everything before the first newline is read as the base address, and its port is used by the
    // client below.
    const QUrl base(QString::fromUtf8(out.left(out.indexOf('\n'))));
    ASSERT_TRUE(base.isValid()) << out.toStdString();
    EXPECT_EQ(base.scheme(), "http");
    EXPECT_EQ(base.host(), "127.0.0.1");
    EXPECT_EQ(base.path(), "/");
    // The sign-in details printed here are the ones the sign-in request below sends.
    EXPECT_TRUE(out.contains("instructor@quorvane.test / pulse-2026"));
    // The demo's tracks, made in the background while it serves.
    EXPECT_TRUE(out.contains("tracks: 3 to 5 minutes of MP3")) << out.toStdString();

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

    // terminate asks the program to quit, and it must end normally with exit code 0 within 5
    // seconds.
    process.terminate();
    EXPECT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

TEST_F(SampleServerProgram, RemovesItsTemporaryMediaFolderWhenTerminated)
{
    process.setArguments({"--port", "0"});
    process.start();
    const QByteArray out = readUntil("media in ");
    // Adding 9, the length of "media in ", moves to the first character of the path. For "media in
    // /tmp/x\n" found at 0, at is 9, and mid takes the 6 characters up to the newline, "/tmp/x".
    const qsizetype at = out.indexOf("media in ") + 9;
    const QString folder = QString::fromUtf8(out.mid(at, out.indexOf('\n', at) - at));
    ASSERT_TRUE(QFileInfo(folder).isDir()) << out.toStdString();
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(5000));
    // Without --content the program makes its own media folder, and that folder must be gone once
    // the program has ended.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace
