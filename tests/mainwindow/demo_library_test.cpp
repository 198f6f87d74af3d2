// SPDX-License-Identifier: GPL-3.0-or-later
// `vimbal-editor --demo` leaves the user's tone library alone unless --library names one.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef VIMBAL_EDITOR_PROGRAM
namespace vimbal {
namespace {

struct DemoRun {
    int status = -1;
    QString output;
};

// The demo connects to its simulated instrument, takes a picture and quits, with the user's
// data and settings in `home`.
DemoRun runDemo(const QTemporaryDir& home, const QStringList& extra) {
    QProcess editor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    editor.setProcessEnvironment(env);
    editor.setProcessChannelMode(QProcess::MergedChannels);
    editor.start(VIMBAL_EDITOR_PROGRAM, QStringList{"--demo", "--auto-connect", "--screenshot",
                                                    home.filePath("demo.png")} +
                                            extra);
    DemoRun run;
    if (!editor.waitForFinished(60000)) {
        editor.kill();
        editor.waitForFinished();
        return run;
    }
    run.status = editor.exitStatus() == QProcess::NormalExit ? editor.exitCode() : -1;
    run.output = QString::fromLocal8Bit(editor.readAll());
    return run;
}

TEST(DemoLibrary, TheDemoLeavesTheUsersLibraryAloneUnlessOneIsGiven) {
    QTemporaryDir home;
    const QString usersLibrary = home.filePath("data/vimbal-editor/library.sqlite");
    const DemoRun plain = runDemo(home, {});
    ASSERT_EQ(plain.status, 0) << plain.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(home.filePath("demo.png")));
    EXPECT_FALSE(QFileInfo::exists(usersLibrary));

    const QString given = home.filePath("demo-library.sqlite");
    const DemoRun withLibrary = runDemo(home, {"--library", given});
    ASSERT_EQ(withLibrary.status, 0) << withLibrary.output.toStdString();
    EXPECT_TRUE(QFileInfo(given).size() > 0); // the factory tones went in
    EXPECT_FALSE(QFileInfo::exists(usersLibrary));
}

} // namespace
} // namespace vimbal
#endif
