// SPDX-License-Identifier: GPL-3.0-or-later
// The window explains itself: a disabled button says why, an Inst label names its parameter and
// range, the compressor curve names its axes, and the Xtra column keeps its width.

#include "edit_test_support.h"

#include "catalogue/inst_map.h"
#include "mainwindow/disabled_reason.h"
#include "mainwindow/recent_files.h"

#include <QDialog>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>

#include <QGridLayout>
#include <QPointer>
#include <QTableWidget>

namespace vimbal::test {
namespace {

// Drives a GuiHarness window through several states and reads what its widgets tell the user. The
// tooltip test connects, edits an Inst field, reverts with markToneUnedited and disconnects. It
// calls updateFileAndProjectButtons where the sync tick would, and checks that a reason line is
// appended to a button's own tip and removed again. rowLabel finds the label belonging to a field
// in the grid layouts, so the label tests can check each Inst parameter's name and range. The
// later blocks open dialogs from Tools menu actions and press one button in each, and fill the
// recent-files list from a temporary directory, checking its order, its cap of RecentFileCount and
// which entries are enabled.
TEST(DisabledButtons, SayWhyInTheirTooltip) {
    GuiHarness h;
    h.start();
    QPushButton* toneIn = h.ui().ButtonToneIn;
    QPushButton* project = h.ui().ButtonPrjIn;
    const QString own = "Load a tone pair file (.prm) into the edit buffers";
    EXPECT_FALSE(toneIn->isEnabled());
    EXPECT_EQ(toneIn->toolTip(), own + "\nConnect to the Vimbal first");

    ASSERT_TRUE(h.connect());
    ASSERT_TRUE(toneIn->isEnabled());
    EXPECT_EQ(toneIn->toolTip(), own);

    typeInto("TextFieldInstMainDecay", "7.5")(h);
    ASSERT_TRUE(h.vc->session().isToneInstEdited());
    h.vc->updateFileAndProjectButtons(); // as the sync tick does
    EXPECT_FALSE(toneIn->isEnabled());
    EXPECT_EQ(toneIn->toolTip(), own + "\nSave or revert the edited tone first");
    // The project button carries the same reason at the end of its own tip.
    EXPECT_TRUE(project->toolTip().endsWith("\nSave or revert the edited tone first"));

    h.vc->markToneUnedited(InstProcessor);
    h.vc->updateFileAndProjectButtons();
    EXPECT_TRUE(toneIn->isEnabled());
    EXPECT_EQ(toneIn->toolTip(), own);

    h.ui().ButtonDiscon->click();
    EXPECT_FALSE(toneIn->isEnabled());
    EXPECT_EQ(toneIn->toolTip(), own + "\nConnect to the Vimbal first");
    // Disabled later for another reason, a button no longer gives the old one.
    h.ui().ButtonInstSave->setEnabled(true);
    h.ui().ButtonInstSave->setEnabled(false);
    EXPECT_FALSE(h.ui().ButtonInstSave->toolTip().contains("Connect"));
}

// The label of the row that holds `field`.
QLabel* rowLabel(QWidget* window, QLineEdit* field) {
    // Each field sits in a small layout nested in a grid cell; the search finds the cell whose
    // nested layout holds the field and takes the widget in column 0 of that cell's row.
    for (QGridLayout* grid : window->findChildren<QGridLayout*>()) {
        for (int i = 0; i < grid->count(); ++i) {
            QLayout* pair = grid->itemAt(i)->layout();
            // Plain widget items have no layout and are skipped, as are nested layouts that do not
            // hold the field.
            if (!pair || pair->indexOf(field) < 0)
                continue;
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            // The cast gives null if column 0 holds something other than a label, and the callers'
            // ASSERT_NE then stops.
            if (QLayoutItem* item = grid->itemAtPosition(row, 0))
                return qobject_cast<QLabel*>(item->widget());
        }
    }
    return nullptr;
}

TEST(InstLabels, NameTheirParameterAndItsRange) {
    GuiHarness h;
    h.start(false);
    struct Case {
        const char* field;
        const char* tip;
    };
    // Main Tune is checked with its whole range; for the other two only the name and the separator
    // are fixed.
    for (const Case& c : {Case{"TextFieldInstMainDecay", "Main Decay: "},
                          Case{"TextFieldInstMainTune", "Main Tune: 16 <-> 12544 Hz"},
                          Case{"TextFieldInstXtraBoost", "Xtra Boost: "}}) {
        QLabel* label = rowLabel(h.vc.get(), h.find<QLineEdit>(c.field));
        ASSERT_NE(label, nullptr) << c.field;
        EXPECT_TRUE(label->toolTip().startsWith(c.tip))
            << label->text().toStdString() << ": " << label->toolTip().toStdString();
    }
    // Every Inst value field's label names its parameter and gives a range.
    for (QLineEdit* field : h.ui().TextFieldInstCollection) {
        QLabel* label = rowLabel(h.vc.get(), field);
        ASSERT_NE(label, nullptr) << field->objectName().toStdString();
        // The expected name comes from the field's tag, so each label is checked against the
        // parameter its own field edits.
        const std::string_view name = instParamName(controlTag(field));
        EXPECT_TRUE(label->toolTip().startsWith(QString::fromUtf8(name.data(), name.size()) + ": "))
            << field->objectName().toStdString() << ": " << label->toolTip().toStdString();
        EXPECT_TRUE(label->toolTip().contains(" <-> ")) << label->toolTip().toStdString();
    }
}

TEST(Layout, CompressorCurveNamesItsAxesAndTheXtraColumnKeepsItsWidth) {
    GuiHarness h;
    h.start(false);
    EXPECT_EQ(h.text("CompGraphInputLabel"), "Input level");
    EXPECT_EQ(h.text("CompGraphOutputLabel"), "Output\nlevel");

    QWidget* xtra = h.ui().ButtonXtraD->parentWidget();
    // Hiding the two buttons and activating the layout again gives the width without them; the
    // same width after showing them means the column does not grow to fit them.
    h.ui().ButtonXtraD->hide();
    h.ui().ButtonXtraJx->hide();
    xtra->layout()->activate();
    const int without = xtra->sizeHint().width();
    h.ui().ButtonXtraD->show();
    h.ui().ButtonXtraJx->show();
    xtra->layout()->activate();
    EXPECT_EQ(xtra->sizeHint().width(), without);
}

} // namespace
} // namespace vimbal::test

namespace vimbal::test {
namespace {

struct DialogCase {
    const char* name;
    const char* entry;  // Tools menu entry
    const char* button; // pressed in the dialog
    bool pickRow;       // a factory tone chosen first
    bool edited;        // the Inst tone is edited afterwards
};

class DialogButtons : public EditSuite<DialogCase> {};

TEST_P(DialogButtons, CloseTheDialogAndKeepOrDropTheChoice) {
    GuiHarness& h = *harness;
    const DialogCase& c = GetParam();
    // Stored tone 0 is loaded and marked unedited, so isToneInstEdited afterwards reflects only
    // what the dialog did.
    loadRowTone(h, InstProcessor, h.sim.storedTone(InstProcessor, 0), {});
    h.vc->markToneUnedited(InstProcessor);
    h.vc->findChild<QAction*>(c.entry)->trigger();
    // A dialog opened modally is the active modal widget; otherwise the last visible QDialog child
    // of the window is taken.
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog)
        for (QDialog* d : h.vc->findChildren<QDialog*>())
            if (d->isVisible())
                dialog = d;
    ASSERT_NE(dialog, nullptr);
    // QPointer turns null if the dialog is deleted, so the wait below accepts a deleted dialog as
    // well as one that is only hidden.
    QPointer<QDialog> open = dialog;
    if (c.pickRow) {
        auto* table = dialog->findChild<QTableWidget*>();
        ASSERT_NE(table, nullptr);
        // A row is selected first so the dialog holds a choice that Load keeps and Cancel must
        // drop.
        table->selectRow(2);
    }
    auto* button = dialog->findChild<QPushButton*>(c.button);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    button->click();
    EXPECT_TRUE(h.waitFor([&] { return open.isNull() || !open->isVisible(); }));
    EXPECT_EQ(h.vc->session().isToneInstEdited(), c.edited);
    if (!c.edited) { // the instrument plays the tone it had before
        // A dropped choice leaves the instrument's edit buffer equal to stored tone 0, the tone
        // loaded before the dialog.
        EXPECT_EQ(h.sim.editBuffers().instToneData.pVal,
                  h.sim.storedTone(InstProcessor, 0).pVal);
    }
}

// SaveAsCancel picks no row; the two factory cases both pick one and differ only in the button
// pressed.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogButtons,
    ::testing::Values(
        DialogCase{"SaveAsCancel", "MenuInstSaveAs", "InstSaveAsButtonCancel", false, false},
        DialogCase{"FactoryLoad", "MenuInstFactoryTones", "FactoryInstLoad", true, true},
        DialogCase{"FactoryCancel", "MenuInstFactoryTones", "FactoryInstCancel", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vimbal::test

namespace vimbal::test {
namespace {

TEST(OpenRecent, ListsToneAndProjectFilesNewestFirstAndOpensThem) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    QTemporaryDir dir;
    const QString tone = dir.filePath("mine.prm");
    // A real tone file is written so the first entry can be opened; gone.prj is only remembered,
    // never created.
    ASSERT_TRUE(h.vc->writeToneFile(tone));
    rememberRecentFile(h.vc->settings(), dir.filePath("gone.prj"));
    // Remembered last, the tone file is the newest and comes first.
    rememberRecentFile(h.vc->settings(), tone);

    auto* menu = h.vc->findChild<QMenu*>("MenuOpenRecent");
    ASSERT_NE(menu, nullptr);
    // The signal is emitted by hand, as showing the menu would, before the entries are looked up
    // by name.
    emit menu->aboutToShow();
    auto* first = menu->findChild<QAction*>("MenuRecent0");
    auto* second = menu->findChild<QAction*>("MenuRecent1");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->data().toString(), QFileInfo(tone).absoluteFilePath());
    EXPECT_TRUE(first->isEnabled());
    EXPECT_FALSE(second->isEnabled()) << "the project file is not there";
    first->trigger();
    // Triggering the entry loads the file, and the info line names it.
    EXPECT_EQ(h.text("TextFieldInfo"), "mine.prm is Loaded.");

    // The list keeps the newest few, each once.
    for (int i = 0; i < RecentFileCount + 2; ++i)
        rememberRecentFile(h.vc->settings(), dir.filePath(QString("t%1.prm").arg(i)));
    rememberRecentFile(h.vc->settings(), dir.filePath("t5.prm"));
    const QStringList list = recentFiles(h.vc->settings());
    ASSERT_EQ(list.size(), RecentFileCount);
    EXPECT_EQ(QFileInfo(list.front()).fileName(), "t5.prm");
    EXPECT_EQ(QFileInfo(list[1]).fileName(), QString("t%1.prm").arg(RecentFileCount + 1));
    EXPECT_EQ(list.count(list.front()), 1);
}

} // namespace
} // namespace vimbal::test
