// SPDX-License-Identifier: GPL-3.0-or-later
// The tone copy editor: two lists of 80 tone pairs, copying, resetting and reordering rows, and
// writing the result into the instrument's project or a project file.

#include "windows/tone_copy_editor.h"

#include "mainwindow/view_controller.h"
#include "model/project_file.h"
#include "model/tone_image.h"
#include "protocol/edit_buffer_transfer.h"
#include "windows/companion_windows.h"
#include "windows/project_window.h"
#include "windows/tone_copy_table.h"
#include "windows/window_status.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace vimbal {

namespace {

// Zero-pads to at least two digits, e.g. 5 → "05" and 12 → "12"; the lists use it for their
// 1-based row numbers.
QString twoDigits(int n) {
    return QString::asprintf("%02d", n);
}

// List cells show the name as displayName gives it, not the raw stored name.
QString shownName(const ProjectToneData& tone) {
    return QString::fromStdString(displayName(tone.name));
}

// A tone as its stored 192-byte slot reads back: older layouts come back upgraded.
ProjectToneData storedForm(const ProjectToneData& tone) {
    // If there is no slot or it does not parse, the tone comes back unchanged; otherwise the
    // parsed form replaces it. That way a built-in default and a tone read from a project look and
    // compare the same way.
    const auto slot = storedToneSlot(tone);
    auto parsed = slot ? parseToneImage(*slot) : std::nullopt;
    if (!parsed)
        return tone;
    // The parsed name is kept in its display form, so the name cell and the stored tone agree.
    parsed->name = displayName(parsed->name);
    return *parsed;
}

// Row r is 0-based; it shows as r + 1 (r = 0 → "01") with "blank" in both tone columns, the same
// text resetTargetRow writes.
QStringList blankRow(int r) {
    return {twoDigits(r + 1), "blank", "blank"};
}

// readFailed appends this after the failure reason with no separator, hence the leading space.
const char* const ReadAgainHint =
    " To Vimbal and To File stay off until From Vimbal reads the Vimbal's project.";

} // namespace

// The Inst half of the blank pair, normalised through storedForm. viewDidLoad copies it into every
// row, and resetTargetRow builds it again for each reset row.
ProjectToneData ToneEditForm::defaultInstTone() {
    return storedForm(
        makeTone(0, "Naked",
                 {50,  0,   14, 56, 20, 20, 26,  11,   17,   0,    1,   0,   88,    0,   1,   438,
                  473, 0,   43, 10, 19, 0,  0,   0,    0,    1,    100, 0,   1000,  100, 0,   100,
                  0,   0,   0,  0,  0,  1,  100, 0,    10,   5000, 0,   10,  20000, 20,  7,   24,
                  50,  4,   64, 64, 64, 1,  127, 0,    0,    0,    100, 100, 100,   100, 100, 100,
                  100, 100, 64, 0,  0,  50, 1,   -100, -150, 0,    100, 100, 0,     0}));
}

// The Effect half of the blank pair, built the same way as defaultInstTone.
ProjectToneData ToneEditForm::defaultEffectTone() {
    return storedForm(
        makeTone(2, "Delay Zero", {0,   2500, 3000, 70, 80, 100, 0, 100,  10, 0, 180, 0,   50,
                                   100, 100,  1,    0,  0,  70,  0, -120, 10, 1, 50,  300, 0}));
}

// The order matters: buildLayout creates status_, the models and the widgets that viewDidLoad
// fills and auditions with, and followLink is handed widget pointers that are still null before
// buildLayout.
ToneEditForm::ToneEditForm(ViewController& presenter) : QDialog(&presenter), vc_(presenter) {
    setUpProjectWindow(*this, "ToneEditForm", "Tone Copy");
    buildLayout();
    viewDidLoad();
    followLink(*this, vc_, *status_,
               {from_VimbalButton, from_MacButton, to_VimbalButton, to_MacButton, AddButton,
                AddAllButton, tableView_from, tableView_to});
}

// Everything but CloseButton is parented to controls_; CloseButton goes to addStatusRow, which
// places it in the status row.
void ToneEditForm::buildLayout() {
    controls_ = new QWidget(this);
    auto button = [this](const char* name, const char* title) {
        auto* b = new QPushButton(title, controls_);
        b->setObjectName(name);
        // A QDialog can press an auto-default button on Return; here Return is taken by keyDown as
        // Add, so no button may become the default.
        b->setAutoDefault(false);
        return b;
    };
    from_VimbalButton = button("from_VimbalButton", "From Vimbal");
    from_MacButton = button("from_MacButton", "From File...");
    to_VimbalButton = button("to_VimbalButton", "To Vimbal");
    to_MacButton = button("to_MacButton", "To File...");
    AddButton = button("AddButton", "Add  >");
    AddAllButton = button("AddAllButton", "Add All  >>");
    CloseButton = new QPushButton("Close", this);
    CloseButton->setObjectName("CloseButton");
    CloseButton->setAutoDefault(false);
    from_VimbalButton->setToolTip(
        "Fill the source list with the tone pairs of the Vimbal's project");
    from_MacButton->setToolTip("Fill the source list with the tone pairs of a project file");
    to_VimbalButton->setToolTip("Write the target list into the Vimbal's project; its groups stay");
    to_MacButton->setToolTip(
        "Save the Vimbal's project with the target list's tone pairs as a project file");
    AddButton->setToolTip("Copy the selected source row to the selected target row (Return)");
    AddAllButton->setToolTip("Copy the whole source list to the target list");

    // Both lists are built the same way. Only the target uses TargetTableView and passes true as
    // the model's third argument. Each model is given the form's row vector; later code edits that
    // vector and then calls reload or resetRows.
    for (int tag : {IDX_FROM, IDX_TO}) {
        auto& rows = tag == IDX_FROM ? dataSource_from : dataSource_to;
        QTableView* view =
            tag == IDX_FROM ? new QTableView(controls_) : new TargetTableView(controls_);
        view->setObjectName(tag == IDX_FROM ? "tableView_from" : "tableView_to");
        // The tag property records which list a view is.
        view->setProperty("tag", tag);
        auto* model = new TonePairTableModel(rows, columnName, tag == IDX_TO, view);
        view->setModel(model);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->verticalHeader()->hide();
        view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
        view->horizontalHeader()->setSectionsMovable(false);
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->setColumnWidth(0, 48);
        view->setColumnWidth(1, 170);
        view->setColumnWidth(2, 170);
        view->setMinimumSize(48 + 170 + 170 + 24, 420);
        // Key presses on either list reach eventFilter before the view sees them, so keyDown can
        // take Return, Delete and the arrows.
        view->installEventFilter(this);
        // Both arrays are indexed by tag, so IDX_FROM and IDX_TO must be valid indices of them.
        models_[static_cast<std::size_t>(tag)] = model;
        tableViewCollection[static_cast<std::size_t>(tag)] = view;
        // A click on the selected row auditions it again; keyboard moves audition each row.
        connect(view, &QTableView::pressed, this,
                [this, tag](const QModelIndex& i) { tableViewShouldSelectRow(tag, i.row()); });
        // A row change is ignored while quiet_ is set (selection made by code) and while a mouse
        // button is down, because the press signal above already handles clicks; without this
        // check a click would audition twice.
        connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, tag](const QModelIndex& now, const QModelIndex&) {
                    if (!quiet_ && now.isValid() && QApplication::mouseButtons() == Qt::NoButton)
                        tableViewShouldSelectRow(tag, now.row());
                });
    }
    tableView_from = tableViewCollection[IDX_FROM];
    tableView_to = tableViewCollection[IDX_TO];
    // Dragging target rows ends in acceptDrop with the dragged row indices and the drop row v.
    model(IDX_TO)->moveRows = [this](const std::vector<int>& rows, int v) {
        return acceptDrop(rows, v);
    };
    model(IDX_TO)->log = [this](const std::string& line) { vc_.log(line); };

    // Grid layout: row 0 holds each side's title and buttons; row 1 holds the two lists with Add
    // and Add All centred between them in column 1; row 2 holds the hint across all three columns.
    auto* grid = new QGridLayout(controls_);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* sourceTitle = new QLabel("<b>Source</b>", controls_);
    auto* targetTitle = new QLabel("<b>Target</b>", controls_);
    auto* sourceButtons = new QHBoxLayout;
    sourceButtons->addWidget(sourceTitle);
    sourceButtons->addStretch();
    sourceButtons->addWidget(from_VimbalButton);
    sourceButtons->addWidget(from_MacButton);
    auto* targetButtons = new QHBoxLayout;
    targetButtons->addWidget(targetTitle);
    targetButtons->addStretch();
    targetButtons->addWidget(to_VimbalButton);
    targetButtons->addWidget(to_MacButton);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(AddButton);
    middle->addWidget(AddAllButton);
    middle->addStretch();
    grid->addLayout(sourceButtons, 0, 0);
    grid->addLayout(targetButtons, 0, 2);
    grid->addWidget(tableView_from, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(tableView_to, 1, 2);
    auto* hint = new QLabel("Drag target rows to reorder them; Delete resets the selected target "
                            "row to the blank pair.",
                            controls_);
    hint->setWordWrap(true);
    grid->addWidget(hint, 2, 0, 1, 3);

    // status_ must exist before viewDidLoad runs, since audition and linkUp report through it.
    status_ = addStatusRow(*this, controls_, CloseButton);

    connect(from_VimbalButton, &QPushButton::clicked, this, [this] { buttonFromVimbalAction(); });
    connect(from_MacButton, &QPushButton::clicked, this, [this] { buttonFromMacAction(); });
    connect(AddButton, &QPushButton::clicked, this, [this] { buttonAddAction(); });
    connect(AddAllButton, &QPushButton::clicked, this, [this] { buttonAddAllAction(); });
    connect(to_VimbalButton, &QPushButton::clicked, this, [this] { buttonToVimbalAction(); });
    connect(to_MacButton, &QPushButton::clicked, this, [this] { buttonToMacAction(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { buttonCloseAction(); });
}

// Starts both lists as all-blank rows holding the default pair. The fromProject flags start false,
// so pairsFromList counts zero pairs until rows are copied from a read project.
void ToneEditForm::viewDidLoad() {
    const ProjectToneData inst = defaultInstTone();
    const ProjectToneData effect = defaultEffectTone();
    for (int tag : {IDX_FROM, IDX_TO}) {
        auto& rows = tag == IDX_FROM ? dataSource_from : dataSource_to;
        // resetRows wraps the whole refill of the row vector, so the model sees one reset and not
        // one change per row.
        model(tag)->resetRows([&] {
            rows.clear();
            for (int r = 0; r < NumOfTone; ++r)
                rows.push_back(blankRow(r));
        });
    }
    // The two default tones are built once above and copied into every slot of both lists.
    for (auto* list : {&prjToneDataList_from, &prjToneDataList_to}) {
        list->instToneData.assign(NumOfTone, inst);
        list->effectToneData.assign(NumOfTone, effect);
    }
    fromProject_from.assign(NumOfTone, false);
    fromProject_to.assign(NumOfTone, false);
    // Row 0 is selected without the selection handler firing; the pair is then auditioned once,
    // explicitly.
    selectQuietly(IDX_FROM, 0);
    selectQuietly(IDX_TO, 0);
    audition(0);
    // keyDown does nothing while seledTblIdx is negative; setting it here makes the source list
    // keyboard-active from the start.
    seledTblIdx = IDX_FROM;
    tableView_from->setFocus();
}

// The text currently shown in the status row.
QString ToneEditForm::infoText() const {
    return status_->message();
}

// quiet_ is saved and restored rather than cleared, so a nested call leaves an outer quiet section
// quiet. A row outside 0..NumOfTone-1, such as -1, clears both the selection and the current
// index.
void ToneEditForm::selectQuietly(int tag, int row) {
    QTableView* view = tableViewCollection[static_cast<std::size_t>(tag)];
    const bool was = quiet_;
    quiet_ = true;
    if (row >= 0 && row < NumOfTone) {
        view->selectRow(row);
        view->scrollTo(view->model()->index(row, 0));
    } else {
        view->clearSelection();
        view->setCurrentIndex({});
    }
    quiet_ = was;
}

// With single selection there is at most one selected row; -1 means none.
int ToneEditForm::selectedRow(int tag) const {
    const auto rows =
        tableViewCollection[static_cast<std::size_t>(tag)]->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Records which list the user last worked in, so keyDown knows whether Return adds or Delete
// resets. Only source rows are auditioned; target rows are never sent to the instrument here.
void ToneEditForm::tableViewShouldSelectRow(int tag, int row) {
    if (row < 0 || row >= NumOfTone)
        return;
    if (tag == IDX_FROM) {
        seledTblIdx = IDX_FROM;
        audition(row);
    } else {
        seledTblIdx = IDX_TO;
    }
}

// Sends the source row's Inst tone and then its Effect tone. Because of the short-circuit, the
// Effect tone is sent only if the Inst tone was accepted. Success clears the status; a failure on
// index 4 reports "row 05".
void ToneEditForm::audition(int row) {
    vc_.log("Tableview_from Row: " + std::to_string(row));
    if (!linkUp(vc_, *status_))
        return;
    const auto r = static_cast<std::size_t>(row);
    WaitCursor busy;
    const bool inst = vc_.session().sendTone(InstProcessor, prjToneDataList_from.instToneData[r]) ==
                      UploadOutcome::Accepted;
    const bool effect =
        inst && vc_.session().sendTone(EffectProcessor, prjToneDataList_from.effectToneData[r]) ==
                    UploadOutcome::Accepted;
    status_->showMessage(inst && effect ? QString()
                                        : "[Error] The Vimbal did not take the pair of row " +
                                              twoDigits(row + 1) + ".");
}

// Rewrites column 0 to match each row's position, e.g. after a move the row at index 0 reads "01"
// whatever number it carried.
void ToneEditForm::renumber(std::vector<QStringList>& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r)
        rows[r][0] = twoDigits(static_cast<int>(r) + 1);
}

// Overwrites by index, so dataSource_from must already hold NumOfTone rows, as viewDidLoad makes
// it.
void ToneEditForm::rebuildSourceRows() {
    for (int r = 0; r < NumOfTone; ++r) {
        const auto k = static_cast<std::size_t>(r);
        dataSource_from[k] = {twoDigits(r + 1), shownName(prjToneDataList_from.instToneData[k]),
                              shownName(prjToneDataList_from.effectToneData[k])};
    }
    model(IDX_FROM)->reload();
}

// The two To buttons stay off until readSucceeded. Only a successful From Vimbal read calls
// readSucceeded; reading a file does not.
void ToneEditForm::readFailed(const QString& why) {
    to_VimbalButton->setEnabled(false);
    to_MacButton->setEnabled(false);
    status_->showMessage(why + ReadAgainHint);
}

void ToneEditForm::readSucceeded() {
    to_VimbalButton->setEnabled(true);
    to_MacButton->setEnabled(true);
}

// A damaged tone area leaves the source list and its flags untouched. On success every source row
// is flagged as coming from a project, and the selected row is auditioned again because its pair
// has changed.
void ToneEditForm::takeSourceProject(std::span<const std::uint8_t> image) {
    auto list = toneAreaToList(projectToneArea(image));
    if (!list) {
        status_->showMessage("[Error] The project holds a damaged tone; the source list stays.");
        return;
    }
    prjToneDataList_from = std::move(*list);
    fromProject_from.assign(NumOfTone, true);
    rebuildSourceRows();
    const int r = selectedRow(IDX_FROM);
    if (r >= 0)
        audition(r);
}

// The busy indicator is scoped to the download alone, so the messages below are shown after it
// ends. A cancel leaves the To buttons as they were; a failure turns them off.
void ToneEditForm::buttonFromVimbalAction() {
    if (!linkUp(vc_, *status_))
        return;
    ProjectDownload project;
    {
        BusyStretch busy(*status_, *controls_, "Reading the Vimbal's project...");
        project = vc_.downloadProject(false);
    }
    if (project.cancelled) {
        status_->showMessage("Cancelled; the source list stays as it was.");
        return;
    }
    if (!project.ok()) {
        readFailed(project.failure);
        return;
    }
    readSucceeded();
    takeSourceProject(project.image);
}

// openProjectFile is given the status row and the error text; an empty result means there is
// nothing to take.
void ToneEditForm::buttonFromMacAction() {
    const auto file = openProjectFile(vc_, *status_, "Read Project Binary from Mac Error!");
    if (file)
        takeSourceProject(file->image);
}

// Copies row text, tone pair and project flag together, so the four target vectors stay in step;
// renumber replaces the source row number that came with the text. The target selection then moves
// down one row, so repeated Return presses fill consecutive rows. After the last row the selection
// is cleared, and Add does nothing until a target row is picked again.
void ToneEditForm::buttonAddAction() {
    const int s = selectedRow(IDX_FROM);
    const int t = selectedRow(IDX_TO);
    if (s < 0 || t < 0)
        return;
    const auto sk = static_cast<std::size_t>(s);
    const auto tk = static_cast<std::size_t>(t);
    dataSource_to[tk] = dataSource_from[sk];
    renumber(dataSource_to);
    prjToneDataList_to.instToneData[tk] = prjToneDataList_from.instToneData[sk];
    prjToneDataList_to.effectToneData[tk] = prjToneDataList_from.effectToneData[sk];
    fromProject_to[tk] = fromProject_from[sk];
    model(IDX_TO)->reload();
    selectQuietly(IDX_TO, t + 1 < NumOfTone ? t + 1 : -1);
}

// A whole-list copy: the source numbers already run in order, so no renumbering is needed. The
// target selection follows the source's selected row, or is cleared when no source row is
// selected.
void ToneEditForm::buttonAddAllAction() {
    prjToneDataList_to = prjToneDataList_from;
    dataSource_to = dataSource_from;
    fromProject_to = fromProject_from;
    model(IDX_TO)->reload();
    selectQuietly(IDX_TO, selectedRow(IDX_FROM));
}

// Restores the default pair and the "blank" text, keeping the row number. The cleared flag makes
// pairsFromList count the row as blank.
void ToneEditForm::resetTargetRow() {
    const int t = selectedRow(IDX_TO);
    if (t < 0)
        return;
    const auto k = static_cast<std::size_t>(t);
    prjToneDataList_to.instToneData[k] = defaultInstTone();
    prjToneDataList_to.effectToneData[k] = defaultEffectTone();
    fromProject_to[k] = false;
    dataSource_to[k][1] = "blank";
    dataSource_to[k][2] = "blank";
    model(IDX_TO)->reload();
}

// Each dragged row b is moved in turn, in the order the earlier moves left. Dragging down (b < v)
// lands at v - 1, because erasing b shifts the later rows up: b = 2, v = 5 → index 4, just above
// the old row 5. Dragging up lands at v: b = 5, v = 2 → index 2. All four vectors get the same
// move, so they stay aligned. The drop is always reported as accepted.
bool ToneEditForm::acceptDrop(const std::vector<int>& rows, int v) {
    int last = -1;
    for (int b : rows) {
        int to = -1;
        if (b < v)
            to = v - 1;
        else if (v < NumOfTone)
            to = v;
        if (to < 0 || b < 0 || b >= NumOfTone)
            continue;
        auto move = [b, to](auto& items) {
            // The value, not a reference: a vector<bool> element is a proxy to its bit.
            typename std::decay_t<decltype(items)>::value_type item =
                std::move(items[static_cast<std::size_t>(b)]);
            items.erase(items.begin() + b);
            items.insert(items.begin() + to, std::move(item));
        };
        move(dataSource_to);
        move(fromProject_to);
        move(prjToneDataList_to.instToneData);
        move(prjToneDataList_to.effectToneData);
        renumber(dataSource_to);
        model(IDX_TO)->reload();
        last = to;
    }
    if (last >= 0)
        selectQuietly(IDX_TO, last);
    return true;
}

QString ToneEditForm::pairsFromList() const {
    // Counts the target rows flagged as coming from a project, e.g. with 80 rows and n = 3: "3
    // pairs come from the list; the other 77 become blank."
    const auto n = static_cast<int>(std::count(fromProject_to.begin(), fromProject_to.end(), true));
    return (n == 1 ? QString("1 pair comes") : QString("%1 pairs come").arg(n)) +
           QString(" from the list; the other %1 become blank.").arg(NumOfTone - n);
}

// Shared by both To actions. A failure goes through readFailed, so both To buttons stay off until
// From Vimbal reads the project again.
std::optional<ProjectDownload> ToneEditForm::downloadForTarget() {
    ProjectDownload project = vc_.downloadProject(false);
    if (project.cancelled) {
        // Nothing happened: the window stays as it was, ready for another try.
        status_->showMessage("Cancelled; nothing was written.");
        return std::nullopt;
    }
    if (!project.ok()) {
        readFailed(project.failure);
        return std::nullopt;
    }
    return project;
}

// On false the callers stop before anything is sent or saved.
bool ToneEditForm::placeTargetTones(std::vector<std::uint8_t>& image) {
    if (replaceToneArea(image, prjToneDataList_to))
        return true;
    status_->showMessage("[Error] A target tone does not fit its slot; nothing was written.");
    return false;
}

// The user is asked before anything is read. The downloaded image stays untouched as
// project->image, and the edited copy is built from it, so replaceDownloadedProject receives both
// the original and its replacement.
void ToneEditForm::buttonToVimbalAction() {
    if (!linkUp(vc_, *status_))
        return;
    if (!vc_.askToProceed("Replace the tones of the Vimbal's project?",
                          pairsFromList() + " A backup of the current project is kept.", "Replace"))
        return;
    BusyStretch busy(*status_, *controls_, "Reading the Vimbal's project...");
    const auto project = downloadForTarget();
    if (!project)
        return; // the reason is shown
    // The upload is built from the very image that is kept as the backup.
    std::vector<std::uint8_t> image = project->image;
    if (!placeTargetTones(image))
        return;
    status_->begin("Writing the tone pairs into the Vimbal's project...");
    const ProjectReplace sent = vc_.replaceDownloadedProject(project->image, image);
    bool namesRead = true;
    // When the project may have changed, the names are read again and the main window's name lists
    // are refilled and reselected.
    if (sent.mayHaveChanged()) {
        // Whether or not the instrument confirmed, the lists show what it holds now.
        status_->begin("Reading the tone names...");
        namesRead = vc_.session().reloadNames();
        vc_.fillNameCombos();
        vc_.selectNameCombos();
    }
    // A failure to read the names back is appended to the outcome, which both the busy status and
    // the main window show.
    QString outcome = projectReplaceOutcome(sent, "The tone pairs are written into the Vimbal's project.",
                                            "The tone pairs were sent");
    if (!namesRead)
        outcome += " [Error] The tone names could not be read again.";
    busy.doneOutcome(outcome);
    vc_.showOutcome(outcome);
}

// The question is asked only when the chosen file already exists. What gets saved is the
// instrument's current project with the target tones placed in it, not the source file the lists
// may have come from.
void ToneEditForm::buttonToMacAction() {
    const auto path = chooseProjectFileToReplace(vc_, *status_);
    if (!path)
        return;
    const QString name = QFileInfo(*path).fileName();
    if (QFileInfo::exists(*path) &&
        !vc_.askToProceed("Replace the file " + name + "?",
                          "It becomes the Vimbal's project with the tones of the list: " +
                              pairsFromList() + " What the file holds now is not kept.",
                          "Replace"))
        return;
    BusyStretch busy(*status_, *controls_, "Reading the Vimbal's project...");
    auto project = downloadForTarget();
    if (!project || !placeTargetTones(project->image))
        return; // the reason is shown
    saveProjectImage(vc_, busy, *path, project->image);
}

// closed_ makes any later call do nothing, e.g. the Close button followed by the window closing.
// With the link up, the instrument's current group and entry are read, the entry after it is
// loaded, and then the entry itself, before the dialog closes.
void ToneEditForm::buttonCloseAction() {
    if (closed_)
        return;
    closed_ = true;
    if (vc_.session().isLinkUp()) {
        // The instrument plays its current entry from the project again instead of the
        // auditioned pair; selecting the next entry first makes it load the entry anew.
        const int g = vc_.session().currentToneInfo().mGrp;
        const int n = vc_.session().currentToneInfo().mNum;
        BusyStretch busy(*status_, *controls_, "Loading the current entry again...");
        vc_.session().allCategoriesActive();
        vc_.loadSelectedEntry(g, n + 1);
        vc_.loadSelectedEntry(g, n);
    }
    QDialog::reject();
}

// Escape and the window's close button take the same path as Close; QDialog::reject is reached
// only from buttonCloseAction.
void ToneEditForm::reject() {
    buttonCloseAction();
}

// Returns true when the key is consumed, so eventFilter keeps it from the view. Return, Delete and
// the arrows are consumed even in the list where they do nothing, e.g. Return in the target list.
// Nothing is consumed while seledTblIdx is negative.
bool ToneEditForm::keyDown(int key) {
    if (seledTblIdx < 0)
        return false;
    auto moveFocus = [this](int to) {
        // After the key event, as the lists handle their own keys first.
        QTimer::singleShot(0, this, [this, to] {
            QTableView* view = tableViewCollection[static_cast<std::size_t>(to)];
            view->setFocus();
            const int r = selectedRow(to);
            if (r >= 0)
                view->setCurrentIndex(view->model()->index(r, 0));
            seledTblIdx = to;
        });
    };
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        vc_.log("Return Key pushed.");
        if (seledTblIdx == IDX_FROM)
            buttonAddAction();
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        vc_.log("Delete Key pushed.");
        if (seledTblIdx == IDX_TO)
            resetTargetRow();
        return true;
    case Qt::Key_Right:
        vc_.log("Right arrow Key pushed.");
        if (seledTblIdx == IDX_FROM)
            moveFocus(IDX_TO);
        return true;
    case Qt::Key_Left:
        vc_.log("Left arrow Key pushed.");
        if (seledTblIdx == IDX_TO)
            moveFocus(IDX_FROM);
        return true;
    default:
        return false;
    }
}

// Only key presses on the two lists are examined. Navigation keys and keys without text are left
// unlogged; every key keyDown did not take goes on to the base filter and then to the view.
bool ToneEditForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        (watched == tableView_from || watched == tableView_to)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (keyDown(key->key()))
            return true;
        const bool listKey = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                             key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown ||
                             key->key() == Qt::Key_Home || key->key() == Qt::Key_End ||
                             key->key() == Qt::Key_Escape || key->key() == Qt::Key_Tab ||
                             key->key() == Qt::Key_Backtab;
        if (!listKey && seledTblIdx >= 0 && !key->text().isEmpty())
            vc_.log("Other Key pushed.");
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vimbal

namespace vimbal {

// Gives openProjectWindow the editor already open among vc's children, or null, together with a
// factory that builds a new one.
void showToneCopyEditor(ViewController& vc) {
    openProjectWindow(vc, vc.findChild<ToneEditForm*>(),
                      [&vc] { return new ToneEditForm(vc); });
}

} // namespace vimbal
