// SPDX-License-Identifier: GPL-3.0-or-later
// What the editor remembers between sessions: the window's geometry and the folders of the four
// file panels, in the settings file it is given.

#include "gui_harness.h"

#include <functional>
#include <tuple>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSettings>

namespace vimbal::test {
namespace {

TEST(Settings, TheNextSessionOpensTheWindowWhereTheLastOneLeftIt) {
    GuiHarness h;
    h.start(false);
    EXPECT_FALSE(h.vc->restoreWindowGeometry()) << "nothing remembered yet";
    h.vc->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h.vc.get()));
    h.vc->resize(700, 500); // within the test screen, whatever its size
    QTest::qWait(20);
    h.vc->close();

    h.start(false); // a new window on the same settings file
    ASSERT_TRUE(h.vc->restoreWindowGeometry());
    EXPECT_EQ(h.vc->size(), QSize(700, 500));

    GuiHarness other; // another settings file knows nothing of it
    other.start(false);
    EXPECT_FALSE(other.vc->restoreWindowGeometry());
}

// Answers the next file panel: records the folder it opened in and chooses `file` there.
class PanelDriver {
  public:
    QString openedIn;
    QString title;
    void chooseNext(const QString& file) {
        QTimer::singleShot(0, [this, file] { answer(file, 0); });
    }
    // Looks at the next panel and cancels it.
    void cancelNext() { chooseNext(QString()); }

  private:
    void answer(const QString& file, int tries) {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (tries < 200)
                QTimer::singleShot(10, [this, file, tries] { answer(file, tries + 1); });
            return;
        }
        openedIn = dialog->directory().absolutePath();
        title = dialog->windowTitle();
        if (file.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(file);
        static_cast<QDialog*>(dialog)->accept(); // accept() is protected in QFileDialog
    }
};

TEST(Settings, EachFilePanelOpensInTheFolderItWasLastUsedIn) {
    QTemporaryDir root;
    const QString tones = root.filePath("tones"), projects = root.filePath("projects");
    QDir().mkpath(tones);
    QDir().mkpath(projects);
    for (const QString& file : {tones + "/a.prm", projects + "/b.prj", projects + "/c.prm"}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString settingsFile = root.filePath("settings.conf");
    PanelDriver panel;
    {
        QtQuestions q(nullptr, openEditorSettings(settingsFile));
        panel.chooseNext(tones + "/a.prm");
        EXPECT_EQ(q.chooseOpenFile("prm"), tones + "/a.prm");
        panel.chooseNext(projects + "/b.prj");
        EXPECT_EQ(q.chooseOpenFile("prj"), projects + "/b.prj");
        panel.chooseNext(projects + "/saved.prm");
        EXPECT_EQ(q.chooseSaveFile("prm"), projects + "/saved.prm");
    }

    // A later session: each panel starts where it was last used.
    QtQuestions q(nullptr, openEditorSettings(settingsFile));
    panel.chooseNext(tones + "/a.prm");
    q.chooseOpenFile("prm");
    EXPECT_EQ(panel.openedIn, tones);
    panel.chooseNext(projects + "/b.prj");
    q.chooseOpenFile("prj");
    EXPECT_EQ(panel.openedIn, projects);
    panel.chooseNext(projects + "/again.prm");
    q.chooseSaveFile("prm");
    EXPECT_EQ(panel.openedIn, projects);

    // A folder that is gone is no place to start.
    QDir(tones).removeRecursively();
    panel.chooseNext(projects + "/c.prm");
    q.chooseOpenFile("prm");
    EXPECT_NE(panel.openedIn, tones);
}

// HOME and the XDG folders point into a fresh folder while it lives.
class FreshHome {
  public:
    FreshHome() {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_MUSIC_DIR"})
            saved_.emplace_back(name, qgetenv(name), qEnvironmentVariableIsSet(name));
        qputenv("HOME", dir.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", dir.filePath(".config").toLocal8Bit());
        qunsetenv("XDG_MUSIC_DIR");
    }
    ~FreshHome() {
        for (const auto& [name, value, set] : saved_)
            set ? qputenv(name, value) : qunsetenv(name);
    }
    QTemporaryDir dir;

  private:
    std::vector<std::tuple<const char*, QByteArray, bool>> saved_;
};

TEST(Settings, FilePanelsSayWhatTheyAreForAndFirstOpenInMusicOrHome) {
    FreshHome home;
    QtQuestions q(nullptr); // nothing remembered
    PanelDriver panel;

    struct Case {
        std::function<std::optional<QString>()> open;
        QString title;
    };
    const QString backups = home.dir.filePath("backups");
    QDir().mkpath(backups);
    const Case cases[] = {
        {[&] { return q.chooseOpenFile("prm"); }, "Open Tone"},
        {[&] { return q.chooseSaveFile("prm"); }, "Save Tone"},
        {[&] { return q.chooseOpenFile("prj"); }, "Open Project"},
        {[&] { return q.chooseSaveFile("prj"); }, "Save Project"},
        {[&] { return q.chooseSaveFile("txt"); }, "Save Console Lines"},
        {[&] { return q.chooseOpenFileIn("prj", backups); }, "Restore Backup"},
    };
    for (const Case& c : cases) {
        panel.cancelNext();
        EXPECT_EQ(c.open(), std::nullopt);
        EXPECT_EQ(panel.title, c.title);
        EXPECT_EQ(panel.openedIn, c.title == "Restore Backup" ? backups : home.dir.path())
            << c.title.toStdString() << ": no Music folder, so home";
    }

    QDir().mkpath(home.dir.filePath("Music"));
    panel.cancelNext();
    q.chooseOpenFile("prm");
    EXPECT_EQ(panel.openedIn, home.dir.filePath("Music"));
}

} // namespace
} // namespace vimbal::test
