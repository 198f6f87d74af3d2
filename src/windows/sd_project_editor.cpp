// SPDX-License-Identifier: GPL-3.0-or-later
// The SD-card project editor: two group lists, playing entries, and writing one group entry at a
// time into the instrument's project from the instrument itself or from a project file.

#include "windows/sd_project_editor.h"

#include "catalogue/value_text.h"
#include "mainwindow/view_controller.h"
#include "model/atomic_file.h"
#include "model/project_file.h"
#include "model/tone_image.h"
#include "protocol/edit_buffer_transfer.h"
#include "widgets/combo_box.h"
#include "windows/companion_windows.h"
#include "windows/project_window.h"
#include "windows/window_status.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>

namespace vimbal {

namespace {

QString twoDigits(int n) {
    // Zero-pads to two digits: 5 gives "05". Wider numbers keep all their digits, so 123 gives
    // "123".
    return QString::asprintf("%02d", n);
}

QString entryLabel(int group, int entry) {
    // Entries are shown 1-based after the group's name, so entry 0 gets the suffix "01".
    return QString::fromStdString(groupName(group)) + twoDigits(entry + 1);
}

bool isToneNumber(int n) {
    return n >= 0 && n < Dsp1PatchNum;
}

// The label of a tone of the instrument's project ("I13:name"), from the main window's names.
QString projectToneLabel(const std::vector<std::string>& names, int number, char prefix) {
    // The main window's name for the number is preferred. A valid number that has no name yet
    // shows a bare prefix, so 12 gives "I13:". Anything else gives "I--".
    if (number >= 0 && number < static_cast<int>(names.size()))
        return QString::fromStdString(names[static_cast<std::size_t>(number)]);
    if (isToneNumber(number))
        return QString(prefix) + twoDigits(number + 1) + ":";
    return QString(prefix) + "--";
}

std::string fileToneLabel(const std::vector<ProjectToneData>& tones, int number, char prefix) {
    // A number outside the tone range, or past the file's own tones, gives "I--" (or "E--").
    // Otherwise, for example, 12 gives "I13:" followed by the stored name as displayName renders
    // it.
    if (!isToneNumber(number) || number >= static_cast<int>(tones.size()))
        return std::string(1, prefix) + "--";
    return prefix + twoDigits(number + 1).toStdString() + ":" +
           displayName(tones[static_cast<std::size_t>(number)].name);
}

int previousGroup(int g) {
    // Wraps around: group 0, or any negative value, goes to the last group.
    return g <= 0 ? DspMemoryGrp - 1 : g - 1;
}

int nextGroup(int g) {
    // Wraps around: the last group, or anything beyond it, goes to group 0.
    return g >= DspMemoryGrp - 1 ? 0 : g + 1;
}

} // namespace

int EditFormViewController::entryCount(const ProjectGrpList& group) {
    // The stored count is clamped into 0..DspMemoryNum and then capped by both list lengths, so
    // indexing instNum[e] and effectNum[e] for e below the result stays in range. For example, a
    // count of -3 gives 0, and a count of 10 with 8 Inst numbers gives 8.
    const int count = std::clamp<int>(group.gMax, 0, DspMemoryNum);
    return std::min(
        {count, static_cast<int>(group.instNum.size()), static_cast<int>(group.effectNum.size())});
}

EditFormViewController::EditFormViewController(ViewController& presenter)
    : QDialog(&presenter), vc_(presenter) {
    // buildLayout must come before viewDidLoad, which fills the tables and status line that it
    // creates. followLink comes last, once every control it disables exists.
    setUpProjectWindow(*this, "EditFormViewController", "SD Projects");
    buildLayout();
    viewDidLoad();
    followLink(*this, vc_, *status_,
               {button_from_vimbal, button_from_sdc, button_to_save, button_write,
                button_from_prev, button_from_next, button_to_prev, button_to_next,
                tableView_from, tableView_to});
}

void EditFormViewController::buildLayout() {
    controls_ = new QWidget(this);
    auto button = [this](const char* name, const char* title, const char* tip) {
        // Every button except Close is a child of controls_, the widget handed to each
        // BusyStretch; Close is parented to the window itself.
        auto* b = new QPushButton(title, controls_);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setToolTip(tip);
        return b;
    };
    button_from_vimbal = button("button_from_vimbal", "From Vimbal",
                                "Show the groups of the Vimbal's project as the source");
    button_from_sdc =
        button("button_from_sdc", "From File...",
               "Show the groups of a project file (an SD card project) as the source");
    button_to_save =
        button("button_to_save", "Save...", "Save the Vimbal's project as a project file");
    button_write = button("button_write", "Write  >",
                          "Put the selected source entry into the selected target entry");
    button_from_prev = button("button_from_prev", "<", "Previous source group");
    button_from_next = button("button_from_next", ">", "Next source group");
    button_to_prev = button("button_to_prev", "<", "Previous target group");
    button_to_next = button("button_to_next", ">", "Next target group");
    for (QPushButton* b : {button_from_prev, button_from_next, button_to_prev, button_to_next})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance("<") + 40);
    button_close = new QPushButton("Close", this);
    button_close->setObjectName("button_close");
    button_close->setAutoDefault(false);

    for (int tag : {SoundFrom, SoundTo}) {
        auto* table = new QTableWidget(0, static_cast<int>(columnName.size()), controls_);
        table->setObjectName(tag == SoundFrom ? "tableView_from" : "tableView_to");
        // The tag passed to tableViewShouldSelectRow tells the source table from the target.
        table->setProperty("tag", tag);
        table->setHorizontalHeaderLabels({"Entry", "Inst", "Effect"});
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->verticalHeader()->hide();
        table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        table->setColumnWidth(0, 56);
        table->setColumnWidth(1, 170);
        table->setColumnWidth(2, 170);
        table->setMinimumSize(56 + 170 + 170 + 24, 420);
        // cellPressed fires for a mouse press even on the row that is already current, so clicking
        // a source entry again plays it again.
        connect(table, &QTableWidget::cellPressed, this,
                [this, tag](int row, int) { tableViewShouldSelectRow(tag, row); });
        connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, tag](const QModelIndex& now, const QModelIndex&) {
                    // Keyboard moves arrive here. Moves made while a mouse button is down are left
                    // to cellPressed, so one click plays once. Selections made in code set quiet_
                    // and play nothing.
                    if (!quiet_ && now.isValid() && QApplication::mouseButtons() == Qt::NoButton)
                        tableViewShouldSelectRow(tag, now.row());
                });
        (tag == SoundFrom ? tableView_from : tableView_to) = table;
    }

    auto* fromGroup = new QLabel(controls_);
    fromGroup->setObjectName("labelFromGroup");
    auto* toGroup = new QLabel(controls_);
    toGroup->setObjectName("labelToGroup");
    for (QLabel* l : {fromGroup, toGroup}) {
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(90);
    }

    auto* grid = new QGridLayout(controls_);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* sourceTop = new QHBoxLayout;
    sourceTop->addWidget(new QLabel("<b>Source</b>", controls_));
    sourceTop->addStretch();
    sourceTop->addWidget(button_from_vimbal);
    sourceTop->addWidget(button_from_sdc);
    auto* targetTop = new QHBoxLayout;
    targetTop->addWidget(new QLabel("<b>Target: the Vimbal</b>", controls_));
    targetTop->addStretch();
    targetTop->addWidget(button_to_save);
    auto* sourceGroups = new QHBoxLayout;
    sourceGroups->addStretch();
    sourceGroups->addWidget(button_from_prev);
    sourceGroups->addWidget(fromGroup);
    sourceGroups->addWidget(button_from_next);
    sourceGroups->addStretch();
    auto* targetGroups = new QHBoxLayout;
    targetGroups->addStretch();
    targetGroups->addWidget(button_to_prev);
    targetGroups->addWidget(toGroup);
    targetGroups->addWidget(button_to_next);
    targetGroups->addStretch();
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(button_write);
    middle->addStretch();
    grid->addLayout(sourceTop, 0, 0);
    grid->addLayout(targetTop, 0, 2);
    grid->addLayout(sourceGroups, 1, 0);
    grid->addLayout(targetGroups, 1, 2);
    grid->addWidget(tableView_from, 2, 0);
    grid->addLayout(middle, 2, 1);
    grid->addWidget(tableView_to, 2, 2);

    status_ = addStatusRow(*this, controls_, button_close);

    connect(button_from_vimbal, &QPushButton::clicked, this, [this] { buttonFromVimbalPushed(); });
    connect(button_from_sdc, &QPushButton::clicked, this, [this] { buttonFromSdcPushed(); });
    connect(button_from_prev, &QPushButton::clicked, this, [this] { buttonFromPrevPushed(); });
    connect(button_from_next, &QPushButton::clicked, this, [this] { buttonFromNextPushed(); });
    connect(button_to_prev, &QPushButton::clicked, this, [this] { buttonToPrevPushed(); });
    connect(button_to_next, &QPushButton::clicked, this, [this] { buttonToNextPushed(); });
    connect(button_write, &QPushButton::clicked, this, [this] { buttonWritePushed(); });
    connect(button_to_save, &QPushButton::clicked, this, [this] { buttonToSavePushed(); });
    connect(button_close, &QPushButton::clicked, this, [this] { buttonClosePushed(); });
}

void EditFormViewController::viewDidLoad() {
    // The group number is clamped into range, but the entry number is not. selectQuietly clears
    // the selection when that row does not exist.
    const int g = std::clamp<int>(vc_.session().currentToneInfo().mGrp, 0, DspMemoryGrp - 1);
    const int n = vc_.session().currentToneInfo().mNum;
    FromGrp = ToGrp = g;
    {
        WaitCursor busy;
        // Both sides start on the same group, read separately, so each side keeps its own copy.
        readGroup(g, grpFrom_);
        readGroup(g, grpTo_);
    }
    rebuildSourceRows();
    rebuildTargetRows();
    selectQuietly(tableView_from, n);
    selectQuietly(tableView_to, n);
    // The instrument plays the main window's current entry.
    played_ = std::pair{g, n};
}

QString EditFormViewController::infoText() const {
    return status_->message();
}

bool EditFormViewController::readGroup(int group, ProjectGrpList& target) {
    // A refused or cut-off reply is no group: an old count or list must not stand for it.
    if (vc_.session().readGroup(group).readable) {
        // The session holds only the last group it read, so the list is copied out at once, before
        // another read replaces it.
        target = vc_.session().prjGrpList();
        return true;
    }
    // With the lists emptied, entryCount gives 0 and the table shows no rows.
    target = ProjectGrpList{};
    status_->showMessage("[Error] Group " + QString::fromStdString(groupName(group)) +
                         " could not be read from the Vimbal.");
    return false;
}

void EditFormViewController::showRows(QTableWidget* table, const std::vector<QStringList>& rows) {
    // Row-count and item changes can move the current row. quiet_ is saved and restored rather
    // than simply cleared, so calls can nest and nothing plays by accident.
    const int keep = selectedRow(table);
    const bool was = quiet_;
    quiet_ = true;
    table->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int k = 0; k < columnName.size(); ++k) {
            auto* item = new QTableWidgetItem(rows[static_cast<std::size_t>(r)][k]);
            if (k == 0)
                item->setTextAlignment(Qt::AlignCenter);
            table->setItem(r, k, item);
        }
    quiet_ = was;
    // A selection that no longer fits moves to the last row. With no rows left, the row is -1 and
    // the selection is cleared.
    if (keep >= static_cast<int>(rows.size()))
        selectQuietly(table, static_cast<int>(rows.size()) - 1);
}

void EditFormViewController::rebuildSourceRows() {
    dataSource_from.clear();
    if (SrcSel == SrcFromSD) {
        const ProjectGrpList empty;
        const ProjectGrpList& group =
            FromGrp < static_cast<int>(PrjGrpArray.size()) ? PrjGrpArray[FromGrp] : empty;
        for (int e = 0; e < entryCount(group); ++e)
            dataSource_from.push_back(
                {entryLabel(FromGrp, e),
                 QString::fromStdString(fileToneLabel(InstToneDataArray, group.instNum[e], 'I')),
                 QString::fromStdString(
                     fileToneLabel(EffectToneDataArray, group.effectNum[e], 'E'))});
    } else {
        // The instrument's group: its tone names come from the main window's project name lists.
        const ProjectGrpList& group = grpFrom_;
        for (int e = 0; e < entryCount(group); ++e)
            dataSource_from.push_back(
                {entryLabel(FromGrp, e),
                 projectToneLabel(vc_.session().prjToneNameList().instNames, group.instNum[e], 'I'),
                 projectToneLabel(vc_.session().prjToneNameList().effectNames, group.effectNum[e], 'E')});
    }
    showRows(tableView_from, dataSource_from);
    // The group label is found by the object name given in buildLayout.
    findChild<QLabel*>("labelFromGroup")
        ->setText("Group " + QString::fromStdString(groupName(FromGrp)));
}

void EditFormViewController::rebuildTargetRows() {
    dataSource_to.clear();
    const ProjectGrpList& group = grpTo_;
    for (int e = 0; e < entryCount(group); ++e)
        dataSource_to.push_back(
            {entryLabel(ToGrp, e),
             projectToneLabel(vc_.session().prjToneNameList().instNames, group.instNum[e], 'I'),
             projectToneLabel(vc_.session().prjToneNameList().effectNames, group.effectNum[e], 'E')});
    showRows(tableView_to, dataSource_to);
    findChild<QLabel*>("labelToGroup")
        ->setText("Group " + QString::fromStdString(groupName(ToGrp)));
}

void EditFormViewController::selectQuietly(QTableWidget* table, int row) {
    const bool was = quiet_;
    quiet_ = true;
    // Any row outside the table, including -1, clears both the selection and the current index, so
    // selectedRow gives -1 and Write does nothing.
    if (row >= 0 && row < table->rowCount()) {
        table->selectRow(row);
        table->scrollToItem(table->item(row, 0));
    } else {
        table->clearSelection();
        table->setCurrentIndex({});
    }
    quiet_ = was;
}

int EditFormViewController::selectedRow(QTableWidget* table) const {
    const auto rows = table->selectionModel()->selectedRows();
    // The tables allow single selection only, so the first selected row is the only one.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void EditFormViewController::tableViewShouldSelectRow(int tag, int row) {
    if (row < 0)
        return;
    // Picking a target row only marks it for Write; nothing plays.
    if (tag != SoundFrom) {
        vc_.log("TableView_To Row: " + std::to_string(row));
        return;
    }
    vc_.log("TableView_From Row: " + std::to_string(row));
    // The status line is cleared first, so an old message does not stay beside the new entry.
    status_->showMessage({});
    if (SrcSel == SrcFromSD)
        playFileEntry(row);
    else
        playEntry(FromGrp, row);
}

bool EditFormViewController::playEntry(int group, int entry) {
    if (!linkUp(vc_, *status_))
        return false;
    WaitCursor busy;
    // The played pair is forgotten before the request and recorded again only on success. After a
    // failure, writeFromInstrument therefore replays instead of trusting an old record.
    played_.reset();
    // A newly selected entry plays its stored levels: no category stays muted.
    if (!vc_.session().playEntry(group, entry)) {
        status_->showMessage("[Error] The Vimbal did not select entry " + entryLabel(group, entry) +
                             ".");
        return false;
    }
    // The main window is reloaded and shown after the switch, then its category view is looked up
    // for the played group.
    vc_.reloadCurrentEntry();
    vc_.showCurrentEntry();
    vc_.categoryLookForGroup(group);
    played_ = std::pair{group, entry};
    return true;
}

std::optional<std::pair<int, int>> EditFormViewController::fileEntryTones(int entry) const {
    if (FromGrp >= static_cast<int>(PrjGrpArray.size()))
        return std::nullopt;
    const ProjectGrpList& group = PrjGrpArray[static_cast<std::size_t>(FromGrp)];
    if (entry < 0 || entry >= entryCount(group))
        return std::nullopt;
    const int i = group.instNum[static_cast<std::size_t>(entry)];
    const int f = group.effectNum[static_cast<std::size_t>(entry)];
    // Both numbers must be tone numbers and also within the tones the file holds. Otherwise the
    // entry has no tones to send.
    if (!isToneNumber(i) || !isToneNumber(f) || i >= static_cast<int>(InstToneDataArray.size()) ||
        f >= static_cast<int>(EffectToneDataArray.size()))
        return std::nullopt;
    return std::pair{i, f};
}

std::optional<std::pair<int, int>> EditFormViewController::targetEntryTones(int entry) const {
    const ProjectGrpList& group = grpTo_;
    if (entry < 0 || entry >= entryCount(group))
        return std::nullopt;
    const int i = group.instNum[static_cast<std::size_t>(entry)];
    const int f = group.effectNum[static_cast<std::size_t>(entry)];
    // Checked only against the tone range: the target's tones are replaced, not read from the
    // file.
    if (!isToneNumber(i) || !isToneNumber(f))
        return std::nullopt;
    return std::pair{i, f};
}

bool EditFormViewController::playFileEntry(int entry) {
    const auto tones = fileEntryTones(entry);
    if (!tones) {
        status_->showMessage("[Error] Entry " + entryLabel(FromGrp, entry) +
                             " of the file names no tone of the project.");
        return false;
    }
    if (!linkUp(vc_, *status_))
        return false;
    WaitCursor busy;
    // played_ stays empty after a file entry: the instrument then plays file tones, not a stored
    // project entry.
    played_.reset();
    // Only what the main window shows follows this selection; the file's tones play either way.
    vc_.session().selectEntry(FromGrp, entry);
    const auto [i, f] = *tones;
    // The Effect tone is sent only when the Inst tone was accepted. Either way, the main window is
    // refreshed below so it matches what the instrument now holds.
    const bool inst = vc_.session().sendTone(InstProcessor, InstToneDataArray[static_cast<std::size_t>(i)]) ==
                      UploadOutcome::Accepted;
    const bool effect = inst && vc_.session().sendTone(EffectProcessor,
                                                       EffectToneDataArray[static_cast<std::size_t>(f)]) ==
                                    UploadOutcome::Accepted;
    // The main window shows what the instrument now plays, so that an edit made there later
    // applies to the tone the user hears.
    vc_.session().allCategoriesActive();
    vc_.reloadCurrentEntry();
    vc_.showCurrentEntry();
    vc_.showToneName(InstProcessor, QString::fromStdString(fileToneLabel(InstToneDataArray, i, 'I')));
    vc_.showToneName(EffectProcessor,
                     QString::fromStdString(fileToneLabel(EffectToneDataArray, f, 'E')));
    vc_.categoryLookForGroup(vc_.session().currentToneInfo().mGrp);
    if (!inst || !effect)
        status_->showMessage("[Error] The Vimbal did not take the tones of entry " +
                             entryLabel(FromGrp, entry) + ".");
    return inst && effect;
}

void EditFormViewController::browseSource(int group) {
    status_->showMessage({});
    // The row to keep is noted before the rows are rebuilt.
    int r = selectedRow(tableView_from);
    // File groups are already in memory: browsing them needs no link and plays nothing.
    if (SrcSel == SrcFromSD) {
        FromGrp = group;
        rebuildSourceRows();
        r = std::min(r, static_cast<int>(dataSource_from.size()) - 1);
        selectQuietly(tableView_from, r);
        return;
    }
    if (!linkUp(vc_, *status_))
        return;
    {
        WaitCursor busy;
        readGroup(group, grpFrom_);
    }
    // The group number moves on even when the read failed. The side then shows an empty group, r
    // becomes -1, and nothing plays.
    FromGrp = group;
    rebuildSourceRows();
    // The noted row, or the last one of a shorter group.
    r = std::min(r, static_cast<int>(dataSource_from.size()) - 1);
    selectQuietly(tableView_from, r);
    if (r >= 0)
        playEntry(group, r);
}

void EditFormViewController::browseTarget(int group) {
    status_->showMessage({});
    if (!linkUp(vc_, *status_))
        return;
    {
        WaitCursor busy;
        readGroup(group, grpTo_);
    }
    ToGrp = group;
    rebuildTargetRows();
}

void EditFormViewController::buttonFromPrevPushed() {
    browseSource(previousGroup(FromGrp));
}

void EditFormViewController::buttonFromNextPushed() {
    browseSource(nextGroup(FromGrp));
}

void EditFormViewController::buttonToPrevPushed() {
    browseTarget(previousGroup(ToGrp));
}

void EditFormViewController::buttonToNextPushed() {
    browseTarget(nextGroup(ToGrp));
}

void EditFormViewController::buttonFromVimbalPushed() {
    // Does nothing when the instrument is already the source, or when it cannot be reached.
    if (SrcSel == SrcVimbalMem || !linkUp(vc_, *status_))
        return;
    const int g = std::clamp<int>(vc_.session().currentToneInfo().mGrp, 0, DspMemoryGrp - 1);
    const int n = vc_.session().currentToneInfo().mNum;
    FromGrp = g;
    {
        WaitCursor busy;
        readGroup(g, grpFrom_);
    }
    SrcSel = SrcVimbalMem;
    rebuildSourceRows();
    // The source switches to the instrument's current entry, which is also played, so played_
    // matches the selection.
    selectQuietly(tableView_from, n);
    playEntry(g, n);
}

void EditFormViewController::buttonFromSdcPushed() {
    const auto file = openProjectFile(vc_, *status_, "Read Pjoject Binary from SDC Error!");
    if (!file)
        return;
    status_->showMessage({});
    const QString& name = file->name;
    // The tones are unpacked before any member is replaced, so a damaged file leaves the previous
    // source untouched.
    auto tones = toneAreaToList(projectToneArea(file->image));
    if (!tones) {
        status_->showMessage("[Error] " + name + " holds a damaged tone and is not used.");
        return;
    }
    InstToneDataArray = std::move(tones->instToneData);
    EffectToneDataArray = std::move(tones->effectToneData);
    PrjGrpArray.clear();
    for (int g = 0; g < DspMemoryGrp; ++g)
        PrjGrpArray.push_back(groupList(file->image, g)); // counts clamped to 0..40
    SrcSel = SrcFromSD;
    // A new file always starts at its first group and first entry.
    FromGrp = 0;
    rebuildSourceRows();
    selectQuietly(tableView_from, 0);
    if (!dataSource_from.empty())
        playFileEntry(0);
    // The file is announced only when playing its first entry left no error on the line.
    if (status_->message().isEmpty())
        status_->showMessage(name + " is the source.");
}

void EditFormViewController::buttonWritePushed() {
    const int s = selectedRow(tableView_from);
    const int t = selectedRow(tableView_to);
    // Both a source row and a target row must be selected, and the instrument must be reachable.
    // Without these, Write does nothing and says nothing.
    if (s < 0 || t < 0 || !linkUp(vc_, *status_))
        return;
    if (SrcSel == SrcFromSD)
        writeFromFile(s, t);
    else
        writeFromInstrument(s, t);
    // The rebuilt tables may have dropped their selection, so both rows are selected again for the
    // next Write.
    selectQuietly(tableView_from, s);
    selectQuietly(tableView_to, t);
}

bool EditFormViewController::writeFromInstrument(int s, int t) {
    const ProjectGrpList& source = grpFrom_;
    // Rows beyond the current lists, for example after a group read that failed, write nothing.
    if (s >= entryCount(source) || t >= entryCount(grpTo_))
        return false;
    // The instrument stores its current pair as the entry: it must be playing the source entry.
    if (played_ != std::pair{FromGrp, s} && !playEntry(FromGrp, s))
        return false;
    const auto k = static_cast<std::size_t>(s);
    // The instrument is asked which pair it plays. If that is not the pair the source row lists,
    // writing would store the wrong tones.
    if (vc_.session().currentToneInfo().instNum != source.instNum[k] ||
        vc_.session().currentToneInfo().effectNum != source.effectNum[k]) {
        status_->showMessage("[Error] The Vimbal plays another pair than entry " +
                             entryLabel(FromGrp, s) + " shows; nothing was written.");
        return false;
    }
    const QString target = entryLabel(ToGrp, t);
    BusyStretch busy(*status_, *controls_, "Writing entry " + target + "...");
    // The entry is written with the target group's entry count, clamped the same way as
    // entryCount.
    const int count = std::clamp<int>(grpTo_.gMax, 0, DspMemoryNum);
    if (!vc_.session().writeGroup(ToGrp, t, count)) {
        // The line's state decides between two messages: either the instrument refused and the
        // group is unchanged, or the line dropped mid-write and the outcome is unknown.
        busy.doneOutcome(vc_.session().link().isOpen()
                             ? "[Error] The Vimbal did not write entry " + target +
                                   "; the group is unchanged."
                             : "[Error] The line to the Vimbal dropped while entry " + target +
                                   " was being written: once the Vimbal is back, look at that "
                                   "entry.");
        return false;
    }
    // From here on, whatever else fails, the entry that changed is named.
    const QString written =
        "Entry " + target + " now plays the pair of " + entryLabel(FromGrp, s) + ".";
    vc_.loadSelectedEntry(ToGrp, t);
    // Both groups are read again: source and target may be the same group, and the target row now
    // shows a new pair.
    const bool fromRead = readGroup(FromGrp, grpFrom_);
    rebuildSourceRows();
    const bool toRead = readGroup(ToGrp, grpTo_);
    rebuildTargetRows();
    const bool replayed = playEntry(FromGrp, s);
    // Any error from the rereads or the replay is left on the status line and appended to the
    // success text.
    busy.doneOutcome(fromRead && toRead && replayed ? written
                                                    : written + " " + status_->message());
    return true;
}

QString EditFormViewController::entriesUsing(std::span<const std::uint8_t> project, int inst,
                                             int effect, int group, int entry) {
    QStringList users;
    for (int g = 0; g < DspMemoryGrp; ++g) {
        // Each group is read from the downloaded image, not from the instrument. Every entry
        // except the target itself that shares either tone number is listed, for example "A03,
        // B10".
        const ProjectGrpList list = groupList(project, g);
        for (int e = 0; e < entryCount(list); ++e) {
            const auto k = static_cast<std::size_t>(e);
            if ((g != group || e != entry) &&
                (list.instNum[k] == inst || list.effectNum[k] == effect))
                users << entryLabel(g, e);
        }
    }
    return users.join(", ");
}

bool EditFormViewController::writeFromFile(int s, int t) {
    const auto from = fileEntryTones(s);
    const auto to = targetEntryTones(t);
    const QString target = entryLabel(ToGrp, t);
    if (!from || !to) {
        // When the source side is valid, the target is the entry at fault, and the message names
        // whichever entry failed.
        status_->showMessage("[Error] Entry " + (from ? target : entryLabel(FromGrp, s)) +
                             " names no tone of the project; nothing was written.");
        return false;
    }
    const auto [i, f] = *from;
    const auto [I, F] = *to;

    // The project as it is now: what the question lists, and the backup once the user agrees.
    ProjectDownload current;
    {
        BusyStretch busy(*status_, *controls_, "Reading the Vimbal's project for a backup...");
        // The download happens before the question, so the question can list the other entries
        // that use the tones, and that same image becomes the backup.
        current = vc_.downloadProject(true);
        if (current.cancelled) {
            busy.done("Cancelled; nothing was written.");
            return false;
        }
        if (!current.ok()) {
            busy.done(current.failure + " Without a backup nothing was written.");
            return false;
        }
    }
    const QString others = entriesUsing(current.image, I, F, ToGrp, t);
    if (!vc_.askToProceed(
            "Replace Inst tone " + twoDigits(I + 1) + " and Effect tone " + twoDigits(F + 1) +
                " of the Vimbal's project with the tones of " + entryLabel(FromGrp, s) + "?",
            "Entry " + target + " plays them" +
                (others.isEmpty() ? "; no other entry uses them."
                                  : ". This also changes " + others + ".") +
                " There is no undo; a backup of the current project is kept.",
            "Replace")) {
        status_->showMessage("Nothing was written.");
        return false;
    }
    // The backup is stored before anything is sent. If it cannot be kept, nothing is written.
    const KeptBackup backup = vc_.keepProjectBackup(current.image);
    if (!backup.ok()) {
        vc_.log("Backup failed: " + backup.failure);
        status_->showMessage("[Error] Backup failed (" + QString::fromStdString(backup.failure) +
                             "); nothing was written.");
        return false;
    }
    const QString kept = backupKeptNote(backup.path);

    BusyStretch busy(*status_, *controls_, "Writing the tones of entry " + target + "...");
    // Once a tone is being written, a line that drops may leave the project half changed.
    bool projectWritten = false;
    // Called after each failed step. It returns true, after reporting, only when the link has
    // closed, so every other failure keeps its own message.
    auto lineDropped = [&] {
        if (vc_.session().link().isOpen())
            return false;
        const QString outcome =
            projectWritten
                ? projectMayBeIncompleteText("while the tones were being written", backup.path)
                : "[Error] The line to the Vimbal dropped; nothing was written into its project.";
        busy.doneOutcome(outcome);
        vc_.showOutcome(outcome);
        return true;
    };
    // The target entry is selected first, so the edit buffers hold the tones the target uses.
    if (!vc_.session().selectEntry(ToGrp, t)) {
        if (!lineDropped())
            busy.done("[Error] The Vimbal did not select entry " + target +
                      "; nothing was written.");
        return false;
    }
    // The tones the target uses now, to put back should the second write fail.
    if (vc_.session().readEditBuffer(InstProcessor) != StatusOK ||
        vc_.session().readEditBuffer(EffectProcessor) != StatusOK) {
        if (lineDropped())
            return false;
        vc_.reloadCurrentEntry();
        busy.done("[Error] The tones of entry " + target +
                  " could not be read; nothing was written.");
        return false;
    }
    // Held by value, so it stays what was read here whatever the session later stores. It is what
    // the rollback sends back if the Effect write fails.
    const ProjectToneData oldInst = vc_.session().currentToneData().instToneData;
    const ProjectToneData& newInst = InstToneDataArray[static_cast<std::size_t>(i)];
    const ProjectToneData& newEffect = EffectToneDataArray[static_cast<std::size_t>(f)];
    // After any end, the instrument plays whatever its buffers hold, not a recorded entry, so
    // played_ is cleared and the main window reloaded.
    auto settle = [this] {
        vc_.session().allCategoriesActive();
        vc_.reloadCurrentEntry();
        vc_.showCurrentEntry();
        vc_.categoryLookForGroup(vc_.session().currentToneInfo().mGrp);
        played_.reset();
    };

    const bool buffersTaken =
        vc_.session().sendTone(InstProcessor, newInst) == UploadOutcome::Accepted &&
        vc_.session().sendTone(EffectProcessor, newEffect) == UploadOutcome::Accepted;
    projectWritten = buffersTaken;
    // The Inst write is attempted only when both buffers took their tones.
    if (!buffersTaken || !vc_.session().writeEditBuffToProject(InstProcessor, I)) {
        if (lineDropped())
            return false;
        settle();
        busy.done("[Error] The Vimbal did not take the tones; nothing was written.");
        return false;
    }
    if (!vc_.session().writeEditBuffToProject(EffectProcessor, F)) {
        if (lineDropped())
            return false;
        const bool putBack = vc_.session().sendTone(InstProcessor, oldInst) == UploadOutcome::Accepted &&
                             vc_.session().writeEditBuffToProject(InstProcessor, I);
        if (lineDropped())
            return false;
        settle();
        if (putBack) {
            busy.done("[Error] The Effect tone was not written; Inst tone " + twoDigits(I + 1) +
                      " was put back.");
            return false;
        }
        // When the rollback also fails, the message names the backup through `kept`. It is also
        // shown in the main window as an outcome.
        const QString outcome = "[Error] The Effect tone was not written, and Inst tone " +
                                twoDigits(I + 1) + " could not be put back." + kept;
        busy.doneOutcome(outcome);
        vc_.showOutcome(outcome);
        return false;
    }
    // For example, I = 12 gives "I13:" followed by the new tone's name, matching the labels the
    // name lists hold.
    const std::string instLabel =
        "I" + twoDigits(I + 1).toStdString() + ":" + displayName(newInst.name);
    const std::string effectLabel =
        "E" + twoDigits(F + 1).toStdString() + ":" + displayName(newEffect.name);
    vc_.updateNameList(InstProcessor, instLabel, I);
    vc_.updateNameList(EffectProcessor, effectLabel, F);
    const QString written = "Tones " + QString::fromStdString(instLabel) + " and " +
                            QString::fromStdString(effectLabel) + " are written." + kept;

    status_->begin("Reading the tone names...");
    // The target group and all tone names are read again. A failure leaves its message on the
    // line, and that message is appended to the outcome.
    const bool toRead = readGroup(ToGrp, grpTo_);
    const bool namesRead = vc_.session().reloadNames();
    if (!namesRead) {
        status_->showMessage("[Error] The tone names could not be read again.");
    }
    rebuildTargetRows();
    settle();
    const QString outcome = toRead && namesRead ? written : written + " " + status_->message();
    busy.doneOutcome(outcome);
    vc_.showOutcome(outcome);
    return true;
}

void EditFormViewController::buttonToSavePushed() {
    // The path is chosen first; chooseProjectSaveFile also checks the link. Only then is the
    // project read from the instrument.
    const auto path = chooseProjectSaveFile(vc_, *status_);
    if (!path)
        return;
    BusyStretch busy(*status_, *controls_, "Reading the Vimbal's project...");
    const ProjectDownload project = vc_.downloadProject(true);
    if (!project.ok()) {
        // A failed read logs the same console line as a failed file write.
        vc_.log(ProjectFileWriteErrorLine);
        busy.done(project.failure + " " + QFileInfo(*path).fileName() + " is not Saved.");
        return;
    }
    saveProjectImage(vc_, busy, *path, project.image);
}

void EditFormViewController::buttonClosePushed() {
    // Close, Escape and the reject() override all come through here; closed_ keeps the dialog from
    // being rejected twice.
    if (closed_)
        return;
    closed_ = true;
    QDialog::reject();
}

void EditFormViewController::reject() {
    buttonClosePushed();
}

} // namespace vimbal

namespace vimbal {

void showSdProjectEditor(ViewController& vc) {
    // The editor's parent is `vc`, so findChild finds one that is already open. After it closes
    // and is deleted, a new one is built.
    openProjectWindow(vc, vc.findChild<EditFormViewController*>(),
                      [&vc] { return new EditFormViewController(vc); });
}

} // namespace vimbal
