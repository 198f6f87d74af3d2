// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/library_window.h"

#include "catalogue/effect_tables.h"
#include "mainwindow/edit_history.h"
#include "mainwindow/inst_controls.h"
#include "mainwindow/view_controller.h"
#include "protocol/edit_buffer_transfer.h"
#include "windows/companion_windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <set>

namespace vimbal {

using library::Library;
using library::SourceDescription;
using library::SourceKind;
using library::ToneKind;

// ---- EditorLibrary

EditorLibrary::EditorLibrary(std::filesystem::path file, QObject* parent)
    : QObject(parent), path_(std::move(file)) {
    setObjectName("EditorLibrary");
    // The library is opened on a worker thread, so the constructor returns at once. Callers wait
    // on the flags that run() publishes.
    worker_ = std::thread([this] { run(); });
}

EditorLibrary::~EditorLibrary() {
    {
        std::lock_guard lock(mutex_);
        // stopping_ is set under mutex_ so the worker cannot miss it between checking its wait
        // predicate and sleeping.
        stopping_ = true;
    }
    wake_.notify_all();
    // join waits for opening, the integrity check and every job still queued. The worker loop
    // returns only when the queue is empty.
    worker_.join();
}

// Three phases, each published under mutex_ with a notify: opened_ after the open attempt,
// checked_ after the integrity check, then a loop that runs posted jobs. error(), use(), change()
// and finish() each wait for the phase they need.
void EditorLibrary::run() {
    std::unique_ptr<Library> opened;
    std::string error;
    if (path_.empty()) {
        // With no path, library_ stays null, so every later use() or change() fails with this text
        // as its reason.
        error = "the tone library has no place: neither XDG_DATA_HOME nor HOME is set; give "
                "--library FILE";
    } else {
        // The integrity check is left to check(), run after opened_ is published, so reads through
        // use() can start while a large library is still being checked.
        library::OpenResult result = Library::open(path_, true, library::IntegrityCheck::Later);
        opened = std::move(result.library);
        error = std::move(result.error);
    }
    const bool usable = opened != nullptr;
    {
        std::lock_guard lock(mutex_);
        library_ = std::move(opened);
        error_ = std::move(error);
        // opened_ is set even when opening failed, so error() and use() never wait forever.
        opened_ = true;
    }
    wake_.notify_all();
    if (usable)
        check();
    {
        std::lock_guard lock(mutex_);
        // checked_ is set whether or not the check ran, so change() and finish() also return on a
        // library that could not be opened.
        checked_ = true;
    }
    wake_.notify_all();
    for (;;) {
        std::function<bool(Library&)> job;
        {
            std::unique_lock lock(mutex_);
            // Once stopping_ is set, the loop still takes every queued job. It returns only when
            // the queue is empty.
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
            // busy_ is set under the same lock that pops the job, so finish() never sees an empty
            // queue while a job is between the pop and its end.
            busy_ = true;
        }
        bool added = false;
        QString failure;
        // Without a library, a job is dropped with added false and no failure. No signal comes
        // from it.
        if (library_) {
            // useMutex_ makes jobs, use() and change() take turns, so only one thread works on the
            // Library at a time.
            std::lock_guard use(useMutex_);
            try {
                added = job(*library_);
            } catch (const std::exception& e) {
                failure = QString::fromStdString(e.what());
            }
        }
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
        }
        wake_.notify_all();
        // A job returns true only when it added tones. The signals are queued to this object's own
        // thread, the one it was created on, so their slots never run on the worker.
        if (added)
            QMetaObject::invokeMethod(this, [this] { emit changed(); }, Qt::QueuedConnection);
        if (!failure.isEmpty())
            QMetaObject::invokeMethod(
                this, [this, failure] { emit failed(failure); }, Qt::QueuedConnection);
    }
}

// Before anything is written: a library found damaged is let go, and left as it is.
void EditorLibrary::check() {
    // An empty text means the check found nothing wrong.
    const std::string problem = Library::checkIntegrity(path_);
    if (problem.empty())
        return;
    {
        // Both mutexes are taken together. No use() or change() is then between reading the
        // pointer and finishing its work when the library is released.
        std::scoped_lock lock(useMutex_, mutex_);
        library_.reset();
        error_ = problem;
    }
    // Queued to this object's thread like the job signals. An open LibraryWindow answers by
    // disabling its controls.
    QMetaObject::invokeMethod(
        this, [this, reason = QString::fromStdString(problem)] { emit unusable(reason); },
        Qt::QueuedConnection);
}

// Does not wait: the job runs later on the worker, in the order posted.
void EditorLibrary::post(std::function<bool(Library&)> work) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    wake_.notify_all();
}

void EditorLibrary::finish() {
    std::unique_lock lock(mutex_);
    // Returns only after the check, with no job queued and none running.
    wake_.wait(lock, [this] { return checked_ && queue_.empty() && !busy_; });
}

std::string EditorLibrary::error() {
    std::unique_lock lock(mutex_);
    // Waits only for the open attempt, not for the integrity check. A non-empty text means the
    // library cannot be used.
    wake_.wait(lock, [this] { return opened_; });
    return error_;
}

bool EditorLibrary::use(const std::function<void(Library&)>& work, std::string* reason) {
    // Reads need only an opened library, so they may run during the integrity check.
    return this->work(work, false, reason);
}

bool EditorLibrary::change(const std::function<void(Library&)>& work, std::string* reason) {
    // Writes wait for the integrity check, so nothing is written to a library that check() is
    // about to let go.
    return this->work(work, true, reason);
}

// Runs on the caller's thread, not on the worker. useMutex_ is taken before the pointer is read,
// in the same order check() uses, so the library cannot be reset while `work` runs. An exception
// fills `reason` and emits failed() directly, so the signal arrives before this returns.
bool EditorLibrary::work(const std::function<void(Library&)>& work, bool checked,
                         std::string* reason) {
    {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this, checked] { return checked ? checked_ : opened_; });
    }
    std::lock_guard use(useMutex_);
    Library* library = nullptr;
    {
        std::lock_guard lock(mutex_);
        library = library_.get();
        if (!library) {
            if (reason)
                *reason = error_;
            return false;
        }
    }
    try {
        work(*library);
        return true;
    } catch (const std::exception& e) {
        if (reason)
            *reason = e.what();
        emit failed(QString::fromStdString(e.what()));
        return false;
    }
}

// ---- automatic import

namespace {

std::int64_t now() {
    // Whole seconds since the Unix epoch, by the system clock.
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t modifiedTime(const std::filesystem::path& file) {
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(file, ec);
    // A file that cannot be looked up gets a modification time of 0.
    if (ec)
        return 0;
    // Converts the file clock to the system clock (C++20), so the value compares with now().
    const auto system = std::filesystem::file_time_type::clock::to_sys(time);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

SourceDescription fileSource(SourceKind kind, const QString& path) {
    const std::filesystem::path file = path.toStdString();
    // The path is made absolute and normalised, so one file reached by different relative paths
    // gives the same source text: "a/../b" becomes the current directory followed by "/b".
    return {kind, std::filesystem::absolute(file).lexically_normal().string(), now(),
            modifiedTime(file)};
}

bool importsPassingTones(ViewController& vc) {
    // An absent setting counts as true: passing tones are imported by default.
    return vc.settings().value(LibraryImportSettingKey, true).toBool();
}

} // namespace

EditorLibrary* installLibrary(ViewController& vc, const std::filesystem::path& file) {
    // The library is a child of the controller and lives as long as it does.
    auto* library = new EditorLibrary(file, &vc);
    if (importsPassingTones(vc))
        library->post([time = now()](Library& l) { return l.importFactoryTones(time).newTones() > 0; });
    QObject::connect(&vc, &ViewController::toneFilePassed, library,
                     [&vc, library](const QString& path, const CurrentToneData& tones) {
                         // The setting is read when each tone passes, so switching it off stops
                         // later imports without reinstalling anything.
                         if (!importsPassingTones(vc))
                             return;
                         // path and tones are captured by value, because the job runs later on the
                         // worker, after the signal's arguments are gone.
                         library->post([path, tones](Library& l) {
                             return l.importTonePair(fileSource(SourceKind::ToneFile, path), tones)
                                        .newTones() > 0;
                         });
                     });
    QObject::connect(
        &vc, &ViewController::projectPassed, library,
        [&vc, library](PassedProject kind, const QString& path,
                       const std::vector<std::uint8_t>& image) {
            if (!importsPassingTones(vc))
                return;
            SourceDescription source;
            switch (kind) {
            case PassedProject::File:
                source = fileSource(SourceKind::ProjectFile, path);
                break;
            case PassedProject::Backup:
                source = fileSource(SourceKind::Backup, path);
                break;
            case PassedProject::Instrument:
                // The instrument has no path and no modification time, so both are left empty and
                // 0.
                source = {SourceKind::Instrument, {}, now(), 0};
                break;
            }
            library->post([source, image](Library& l) {
                return l.importProject(source, image).newTones() > 0;
            });
        });
    QObject::connect(library, &EditorLibrary::failed, &vc, [&vc](const QString& reason) {
        // Failures of jobs and of use() or change() go only to the log here. A window shows its
        // own status text.
        vc.log("Library: " + reason.toStdString());
    });
    vc.setCompanionOpener(
        CompanionWindow::Library,
        companionOpener(vc, [library](ViewController& v) { showLibraryWindow(v, *library); }));
    return library;
}

// ---- LibraryModel

LibraryModel::LibraryModel(EditorLibrary& library, QObject* parent)
    : QAbstractTableModel(parent), library_(library) {}

void LibraryModel::setQuery(const library::ToneQuery& query) {
    // The whole query is replaced, sort included. applyFilters starts from query() so the current
    // sort is carried over.
    query_ = query;
    reload();
}

namespace {

// Every tone, unfiltered: counted exactly from an index at no real cost.
bool findsEveryTone(const library::ToneQuery& q) {
    return q.text.empty() && !q.kind && !q.algo && !q.favouritesOnly && q.tag.empty() &&
           !q.onePerSound;
}

} // namespace

void LibraryModel::reload() {
    beginResetModel();
    total_ = 0;
    exact_ = true;
    failure_.clear();
    // A filtered count is capped at CountLimit + 1. Getting that value back means more than
    // CountLimit matches, and exact_ turns false. The window then shows CountLimit followed by
    // "+".
    const bool counted = library_.use(
        [this](Library& l) {
            if (findsEveryTone(query_)) {
                total_ = l.count(query_);
            } else {
                total_ = l.count(query_, CountLimit + 1);
                exact_ = total_ <= CountLimit;
            }
        },
        &failure_);
    if (!counted)
        total_ = 0;
    // The first page is read inside the same reset, so views get the count and the rows together.
    readFirstPage();
    endResetModel();
}

// Within a reset of the model.
void LibraryModel::readFirstPage() {
    rows_.clear();
    more_ = false;
    std::string failure;
    if (!library_.use([this](Library& l) { rows_ = l.rows(query_, 0, PageSize); }, &failure)) {
        rows_.clear();
        // The count's failure, if any, is kept in preference to this one.
        if (failure_.empty())
            failure_ = failure;
    }
    // A full page means more may follow. When exactly PageSize tones match, the next fetchMore
    // reads nothing and clears more_.
    more_ = rows_.size() == static_cast<std::size_t>(PageSize);
}

void LibraryModel::countAll() {
    // Nothing to do when the count is already exact, as it always is for an unfiltered query.
    if (exact_)
        return;
    std::int64_t all = 0;
    // Uncapped, so it may take long. When it fails, total_ and exact_ keep their capped values.
    if (library_.use([&](Library& l) { all = l.count(query_); }, &failure_)) {
        total_ = all;
        exact_ = true;
    }
}

const library::ToneRow* LibraryModel::tone(int row) const {
    // Null for any row not read yet or outside the list. Callers use this as their index check.
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return nullptr;
    return &rows_[static_cast<std::size_t>(row)];
}

int LibraryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int LibraryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LibraryModel::data(const QModelIndex& index, int role) const {
    const library::ToneRow* row = tone(index.row());
    if (!row)
        return {};
    // Numeric columns are right-aligned. Every other role except display and tooltip gets nothing,
    // so a tooltip repeats the cell's text.
    if (role == Qt::TextAlignmentRole && (index.column() == Sources || index.column() == SameSound))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case Name:
        return QString::fromStdString(row->name);
    case Kind:
        return row->kind == ToneKind::Inst ? QStringLiteral("Inst") : QStringLiteral("Effect");
    case Algorithm:
        return QString::fromStdString(row->algoName);
    case Sources:
        return QVariant::fromValue<qlonglong>(row->sources);
    case Favourite:
        // The Favourite column shows a star or nothing.
        return row->favourite ? QStringLiteral("★") : QString();
    case Tags: {
        QStringList tags;
        for (const std::string& t : row->tags)
            tags << QString::fromStdString(t);
        return tags.join(", ");
    }
    case SameSound:
        // A tone with no same-sound partner shows an empty cell. The tooltip says "same sound as 1
        // other" for 1 and "same sound as 3 others" for 3.
        if (row->sameSound == 0)
            return QString();
        return role == Qt::ToolTipRole
                   ? QString("same sound as %1 other%2").arg(row->sameSound).arg(row->sameSound == 1 ? "" : "s")
                   : QVariant::fromValue<qlonglong>(row->sameSound);
    case Id:
        return QString::fromStdString(row->shortId);
    }
    return {};
}

QVariant LibraryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The order must match the model's column numbers and the sort table in sort().
    static const char* const names[ColumnCount] = {"Name", "Kind",       "Algorithm",
                                                   "Sources", "Favourite", "Tags",
                                                   "Same sound", "Id"};
    return section >= 0 && section < ColumnCount ? QString(names[section]) : QVariant();
}

bool LibraryModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && more_;
}

void LibraryModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    std::vector<library::ToneRow> more;
    // New rows are read from offset = rows already read: with 200 rows read and a full page of
    // 200, the rows inserted are 200 through 399.
    const auto offset = static_cast<std::int64_t>(rows_.size());
    if (!library_.use([&](Library& l) { more = l.rows(query_, offset, PageSize); }, &failure_))
        more.clear();
    more_ = more.size() == static_cast<std::size_t>(PageSize);
    // An empty read inserts nothing. more_ is already false by then, so Qt stops asking.
    if (more.empty())
        return;
    beginInsertRows({}, static_cast<int>(offset), static_cast<int>(offset + more.size()) - 1);
    std::move(more.begin(), more.end(), std::back_inserter(rows_));
    endInsertRows();
}

void LibraryModel::sort(int column, Qt::SortOrder order) {
    using S = library::SortColumn;
    // Same order as the header names: a column number picks its library::SortColumn.
    static const S columns[ColumnCount] = {S::Name,      S::Kind, S::Algorithm, S::Sources,
                                           S::Favourite, S::Tags, S::SameSound, S::Id};
    if (column < 0 || column >= ColumnCount)
        return;
    query_.sort = columns[column];
    query_.descending = order == Qt::DescendingOrder;
    // The same tones in another order: the count stands.
    beginResetModel();
    // Only the rows are read again, not the count.
    readFirstPage();
    endResetModel();
}

// ---- LibraryWindow

namespace {

const ProjectToneData& half(const CurrentToneData& tones, int dsp) {
    return dsp == InstProcessor ? tones.instToneData : tones.effectToneData;
}

QString dateText(std::int64_t seconds) {
    // 0 or less stands for an unknown time and gives an empty cell. Other times are shown in local
    // time.
    if (seconds <= 0)
        return {};
    return QDateTime::fromSecsSinceEpoch(seconds).toString("yyyy-MM-dd HH:mm");
}

} // namespace

LibraryWindow::LibraryWindow(ViewController& vc, EditorLibrary& library)
    : QDialog(&vc), vc_(vc), library_(library) {
    setObjectName("LibraryWindow");
    setWindowTitle("Tone Library");
    // Auditions go to the edit buffers: the main window waits while they do.
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);

    const CurrentToneData& shown = vc_.session().currentToneData();
    for (int dsp : {InstProcessor, EffectProcessor})
        original_[dsp] = playing_[dsp] = half(shown, dsp);

    error_ = new QLabel(this);
    error_->setObjectName("LibraryError");
    error_->setWordWrap(true);
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    error_->hide();

    search_ = new QLineEdit(this);
    search_->setObjectName("LibrarySearch");
    search_->setPlaceholderText("Find names, algorithms, tags, file names");
    search_->setClearButtonEnabled(true);
    kind_ = new QComboBox(this);
    kind_->setObjectName("LibraryKind");
    // Item data -1 means no filter. applyFilters reads the data, not the text.
    kind_->addItem("Inst and Effect", -1);
    kind_->addItem("Inst", static_cast<int>(ToneKind::Inst));
    kind_->addItem("Effect", static_cast<int>(ToneKind::Effect));
    algorithm_ = new QComboBox(this);
    algorithm_->setObjectName("LibraryAlgorithm");
    algorithm_->addItem("Every algorithm", -1);
    // Every algorithm number 0..63 is probed, and one with an empty name is left out. The item
    // data is the algorithm number.
    for (int algo = 0; algo < 64; ++algo)
        if (const std::string_view name = effectAlgorithmName(algo); !name.empty())
            algorithm_->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                                algo);
    tag_ = new QComboBox(this);
    tag_->setObjectName("LibraryTagFilter");
    favourites_ = new QCheckBox("Favourites", this);
    favourites_->setObjectName("LibraryFavourites");
    onePerSound_ = new QCheckBox("One per sound", this);
    onePerSound_->setObjectName("LibraryOnePerSound");
    onePerSound_->setToolTip("Of tones with the same values under other names, show the first");

    model_ = new LibraryModel(library_, this);
    table_ = new QTableView(this);
    table_->setObjectName("LibraryTable");
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->setSortingEnabled(true);
    table_->horizontalHeader()->setSortIndicator(LibraryModel::Name, Qt::AscendingOrder);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(LibraryModel::Name, 170);
    table_->setColumnWidth(LibraryModel::Kind, 60);
    table_->setColumnWidth(LibraryModel::Algorithm, 110);
    table_->setColumnWidth(LibraryModel::Sources, 65);
    table_->setColumnWidth(LibraryModel::Favourite, 70);
    table_->setColumnWidth(LibraryModel::Tags, 140);
    table_->setColumnWidth(LibraryModel::SameSound, 85);
    table_->setMinimumSize(820, 420);

    count_ = new QLabel(this);
    count_->setObjectName("LibraryCount");
    count_->setTextFormat(Qt::RichText);
    status_ = new QLabel(this);
    status_->setObjectName("LibraryStatus");
    status_->setWordWrap(true);

    auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // Without auto-default, Enter in the search field presses no button in the dialog.
        b->setAutoDefault(false);
        return b;
    };
    keep_ = button("Keep", "LibraryKeep");
    keep_->setToolTip("Make the tone you hear the edited tone; Save stores it");
    add_ = button("Add Current Tone", "LibraryAdd");
    add_->setToolTip("Put the main window's Inst and Effect tones into the library");
    favourite_ = button("Favourite", "LibraryFavourite");
    tagButton_ = button("Tag...", "LibraryTag");
    sources_ = button("Show Sources", "LibrarySources");
    remove_ = button("Remove", "LibraryRemove");
    remove_->setToolTip("Remove the selected tones from the library; no file is touched");

    auto* filters = new QHBoxLayout;
    filters->addWidget(search_, 1);
    filters->addWidget(kind_);
    filters->addWidget(algorithm_);
    filters->addWidget(tag_);
    filters->addWidget(favourites_);
    filters->addWidget(onePerSound_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(keep_);
    buttons->addWidget(add_);
    buttons->addStretch(1);
    buttons->addWidget(favourite_);
    buttons->addWidget(tagButton_);
    buttons->addWidget(sources_);
    buttons->addWidget(remove_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(error_);
    layout->addLayout(filters);
    layout->addWidget(table_, 1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(count_);
    foot->addWidget(status_, 1);
    layout->addLayout(foot);
    layout->addLayout(buttons);
    resize(900, 560);

    // Blocks until the open attempt ends, but not the integrity check. An unusable library shows
    // its reason and returns before anything is connected or queried.
    const std::string error = library_.error();
    if (!error.empty()) {
        showUnusable(QString::fromStdString(error));
        return;
    }
    // A library the later integrity check lets go arrives through unusable() while the window is
    // open.
    connect(&library_, &EditorLibrary::unusable, this, &LibraryWindow::showUnusable);

    // The tag list is filled before its signal is connected, so filling it starts no query.
    fillTags();
    connect(search_, &QLineEdit::textChanged, this, [this] { applyFilters(); });
    for (QComboBox* c : {kind_, algorithm_, tag_})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { applyFilters(); });
    for (QCheckBox* c : {favourites_, onePerSound_})
        connect(c, &QCheckBox::toggled, this, [this] { applyFilters(); });
    // A click on the row already chosen plays it again; keys play the row they move to.
    connect(table_, &QTableView::pressed, this, [this](const QModelIndex& index) {
        // A press plays only when it leaves one row selected, so Ctrl- or Shift-clicks that select
        // several rows play nothing.
        if (table_->selectionModel()->selectedRows().size() == 1)
            audition(index.row());
    });
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex&) {
                // Only keyboard moves play here. With a mouse button down, the press above plays
                // the row, so a click plays once.
                if (now.isValid() && QApplication::mouseButtons() == Qt::NoButton)
                    audition(now.row());
            });
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateButtons(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { updateButtons(); });
    connect(keep_, &QPushButton::clicked, this, [this] { keep(); });
    connect(add_, &QPushButton::clicked, this, [this] { addCurrentTone(); });
    connect(favourite_, &QPushButton::clicked, this, [this] {
        const std::vector<std::int64_t> ids = selectedIds();
        // If every selected tone is already a favourite, the button clears them all. Otherwise it
        // sets them all: with 2 of 3 favourites, all 3 become favourites.
        bool all = !ids.empty();
        for (const QModelIndex& index : table_->selectionModel()->selectedRows())
            if (const auto* row = model_->tone(index.row()); row && !row->favourite)
                all = false;
        setFavourite(!all);
    });
    connect(tagButton_, &QPushButton::clicked, this, [this] { askTag(); });
    // The "count all" link appears in the count only while the count is capped.
    connect(count_, &QLabel::linkActivated, this, [this] {
        WaitCursor busy;
        model_->countAll();
        showCount();
    });
    connect(sources_, &QPushButton::clicked, this, [this] { showSources(); });
    connect(remove_, &QPushButton::clicked, this, [this] { removeSelected(); });
    connect(&library_, &EditorLibrary::changed, this, [this] { refresh(); });
    // After the link goes, the instrument no longer plays the auditioned tones. Clearing the flags
    // keeps done() from sending the originals back and Keep from acting.
    connect(&vc_, &ViewController::disconnected, this, [this] { auditioned_ = {false, false}; });
    connect(&vc_, &ViewController::linkLost, this, [this] { auditioned_ = {false, false}; });

    // Imports still running show in the window as they end (changed()); a large library opens
    // while its integrity check runs.
    applyFilters();
    // Browsing works without a link, but audition() refuses until the instrument is in edit mode.
    if (!vc_.session().isEditMode())
        showStatus("Connect the Vimbal to hear the tones.");
}

void LibraryWindow::applyFilters() {
    // Starts from the model's query so the sort column and direction chosen in the header survive
    // a new filter.
    library::ToneQuery q = model_->query();
    q.text = search_->text().trimmed().toStdString();
    const int kind = kind_->currentData().toInt();
    q.kind = kind < 0 ? std::nullopt : std::optional(static_cast<ToneKind>(kind));
    const int algo = algorithm_->currentData().toInt();
    q.algo = algo < 0 ? std::nullopt : std::optional(algo);
    if (q.algo && !q.kind)
        q.kind = ToneKind::Effect; // the algorithms listed are the Effect tones'
    // Index 0 is "Any tag", which sets no tag filter.
    q.tag = tag_->currentIndex() > 0 ? tag_->currentText().toStdString() : std::string();
    q.favouritesOnly = favourites_->isChecked();
    q.onePerSound = onePerSound_->isChecked();
    model_->setQuery(q);
    showCount();
}

namespace {

// "100,000": the same in every locale.
QString grouped(std::int64_t n) {
    QString digits = QString::number(n);
    // Commas are inserted from the right every three digits: 1234567 becomes "1,234,567".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, ',');
    return digits;
}

} // namespace

void LibraryWindow::showCount() {
    const std::int64_t n = model_->total();
    // A read failure wins over the count, because the total is then only 0.
    if (!model_->failure().empty()) {
        count_->setText(QString());
        showStatus("The library could not be read: " + QString::fromStdString(model_->failure()));
    } else if (!model_->totalIsExact())
        count_->setText(QString("%1+ tones (<a href=\"count\">count all</a>)").arg(grouped(n - 1)));
    else
        count_->setText(n == 1 ? QString("1 tone") : QString("%1 tones").arg(grouped(n)));
}

void LibraryWindow::showUnusable(const QString& reason) {
    error_->setText("The tone library cannot be used: " + reason);
    error_->show();
    // Every control is disabled. The error label stays, so the window can still be read and
    // closed.
    for (QWidget* w : std::initializer_list<QWidget*>{search_, kind_, algorithm_, tag_,
                                                      favourites_, onePerSound_, table_, keep_,
                                                      add_, favourite_, tagButton_, sources_,
                                                      remove_})
        w->setEnabled(false);
}

// The rows chosen stay chosen when they are still among the rows read.
void LibraryWindow::refresh() {
    // The ids are taken before reload, because the model reset drops the selection.
    const std::vector<std::int64_t> chosen = selectedIds();
    model_->reload();
    QItemSelection selection;
    for (int r = 0; r < model_->rowCount() && !chosen.empty(); ++r)
        if (std::find(chosen.begin(), chosen.end(), model_->tone(r)->id) != chosen.end())
            selection.select(model_->index(r, 0), model_->index(r, LibraryModel::ColumnCount - 1));
    table_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect |
                                                    QItemSelectionModel::Rows);
    showCount();
}

void LibraryWindow::fillTags() {
    // The chosen tag is kept when it still exists. Otherwise the list falls back to "Any tag", and
    // callers that need it apply the filters again.
    const QString chosen = tag_->currentIndex() > 0 ? tag_->currentText() : QString();
    std::vector<std::string> tags;
    // When the read fails, the list holds only "Any tag".
    library_.use([&](Library& l) { tags = l.tags(); });
    // Signals are blocked while the list is rebuilt, so clearing and refilling it does not start a
    // query for each change.
    const QSignalBlocker quiet(tag_);
    tag_->clear();
    tag_->addItem("Any tag");
    for (const std::string& t : tags)
        tag_->addItem(QString::fromStdString(t));
    const int at = chosen.isEmpty() ? 0 : tag_->findText(chosen);
    tag_->setCurrentIndex(std::max(at, 0));
}

std::vector<std::int64_t> LibraryWindow::selectedIds() const {
    std::vector<std::int64_t> ids;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows())
        if (const auto* row = model_->tone(index.row()))
            ids.push_back(row->id);
    return ids;
}

void LibraryWindow::updateButtons() {
    const std::size_t selected = table_->selectionModel()->selectedRows().size();
    for (QPushButton* b : {favourite_, tagButton_, remove_})
        b->setEnabled(selected > 0);
    sources_->setEnabled(selected == 1);
    // Keep needs an audition of the last tone played that was not kept yet, and a tone the main
    // window still lets be replaced.
    keep_->setEnabled(auditionedDsp_ && auditioned_[*auditionedDsp_] && canAudition(*auditionedDsp_));
}

void LibraryWindow::showStatus(const QString& text) {
    status_->setText(text);
}

// As for the factory tones: only when the main window lets a stored tone replace this one.
bool LibraryWindow::canAudition(int dsp) const {
    return vc_.session().isEditMode() && vc_.mayReplaceTone(dsp);
}

void LibraryWindow::audition(int row) {
    const library::ToneRow* shown = model_->tone(row);
    if (!shown)
        return;
    // The tone goes to the edit buffer of its own kind: Inst tones to the Inst processor, Effect
    // tones to the Effect processor.
    const int dsp = shown->kind == ToneKind::Inst ? InstProcessor : EffectProcessor;
    if (!canAudition(dsp)) {
        showStatus(vc_.session().isEditMode()
                       ? QString("The %1 tone cannot be replaced now.")
                             .arg(dsp == InstProcessor ? "Inst" : "Effect")
                       : QString("Connect the Vimbal to hear the tones."));
        return;
    }
    std::optional<library::StoredTone> stored;
    std::string failure;
    // A tone that no longer has a row in the library reads as nullopt and is reported like a read
    // failure.
    if (!library_.use([&](Library& l) { stored = l.tone(shown->id); }, &failure) || !stored) {
        showStatus(QString::fromStdString(shown->name) + " could not be read from the library" +
                   (failure.empty() ? QString(".") : ": " + QString::fromStdString(failure)));
        return;
    }
    vc_.log((dsp == InstProcessor ? "I_Library Tone: " : "E_Library Tone: ") + shown->shortId);
    {
        WaitCursor busy;
        // Only a tone the instrument accepted changes the window's state. On refusal, the tone
        // heard before still plays.
        if (vc_.session().sendTone(dsp, stored->tone) != UploadOutcome::Accepted) {
            vc_.showInfoText("[Error] Library tone is not Loaded.");
            showStatus("The Vimbal did not take " + QString::fromStdString(shown->name) + ".");
            return;
        }
    }
    // original_ is left alone, so closing goes back to the tone shown when the window opened,
    // however many tones were played since.
    playing_[dsp] = stored->tone;
    auditioned_[dsp] = true;
    auditionedDsp_ = dsp;
    auditionedName_ = shown->name;
    // The stored tone carries real levels: a category shown muted stays silent.
    if (dsp == InstProcessor)
        vc_.session().setCategoryMuteOnSave();
    showStatus("Playing " + QString::fromStdString(shown->name) +
               ". Keep makes it the edited tone; closing goes back.");
    updateButtons();
}

void LibraryWindow::keep() {
    if (!auditionedDsp_ || !auditioned_[*auditionedDsp_])
        return;
    const int dsp = *auditionedDsp_;
    const bool inst = dsp == InstProcessor;
    {
        WaitCursor busy;
        // The edit buffer is read back, so the records and names follow what the instrument now
        // holds.
        if (!vc_.session().loadEditBuffer(dsp)) {
            // Nothing kept: the window stays open, and closing it brings the old tone back.
            vc_.showInfoText(inst ? "[Error] Inst Tone is not Loaded."
                                  : "[Error] Effect Tone is not Loaded.");
            return;
        }
        const CurrentToneInfo& info = vc_.session().currentToneInfo();
        vc_.showToneName(
            dsp, QString::fromStdString(inst ? info.toneName.instName : info.toneName.effectName));
        vc_.noteNameItemShown(dsp, inst ? info.instNum : info.effectNum);
    }
    vc_.editHistory().nameNextStep(dsp, (inst ? "Library Inst Tone " : "Library Effect Tone ") +
                                            QString::fromStdString(auditionedName_));
    // The step is named before the tone is marked edited, so the history step carries the library
    // tone's name.
    vc_.markToneEdited(dsp);
    if (inst) {
        // The edit buffer holds 0 for a muted level: the tone keeps the level it was sent with.
        vc_.session().keepRealLevelsOfMutedCategories(playing_[dsp]);
        vc_.refreshInstView();
        edit::lockMutedLevelSliders(vc_);
    } else {
        vc_.refreshEffectView(false);
    }
    // Cleared before accept(), so done() does not send the original back for this dsp. An audition
    // of the other kind that was not kept is still reverted.
    auditioned_[dsp] = false;
    accept();
}

void LibraryWindow::addCurrentTone() {
    if (!vc_.session().isEditMode()) {
        showStatus("Connect the Vimbal first: the current tone is the one it plays.");
        return;
    }
    library::ImportCounts counts;
    const CurrentToneData tones = vc_.session().currentToneData();
    std::string failure;
    // change() waits for the integrity check before writing. The source is the editor, with no
    // path and no file time.
    const bool ok = library_.change(
        [&](Library& l) { counts = l.importTonePair({SourceKind::Editor, {}, now(), 0}, tones); },
        &failure);
    if (!ok) {
        showStatus("The current tones were not added: " + QString::fromStdString(failure));
        return;
    }
    refresh();
    // 0 new tones means both the Inst and the Effect tone were in the library already.
    showStatus(counts.newTones() == 0 ? QString("The library holds both tones already.")
                                      : QString("%1 new tone%2 in the library.")
                                            .arg(counts.newTones())
                                            .arg(counts.newTones() == 1 ? "" : "s"));
}

void LibraryWindow::setFavourite(bool favourite) {
    const std::vector<std::int64_t> ids = selectedIds();
    if (ids.empty())
        return;
    std::string failure;
    // The selection is kept by refresh, so the same rows stay chosen after the change.
    if (!library_.change([&](Library& l) { l.setFavourite(ids, favourite); }, &failure)) {
        showStatus("The favourites were not changed: " + QString::fromStdString(failure));
        return;
    }
    refresh();
}

void LibraryWindow::addTag(const QString& tag) {
    const std::vector<std::int64_t> ids = selectedIds();
    if (ids.empty() || tag.isEmpty())
        return;
    std::string failure;
    if (!library_.change([&](Library& l) { l.addTag(ids, tag.toStdString()); }, &failure)) {
        showStatus("The tag " + tag + " was not added: " + QString::fromStdString(failure));
        return;
    }
    // The tag list is rebuilt first, so a new tag can be chosen as a filter at once.
    fillTags();
    refresh();
}

void LibraryWindow::removeTag(const QString& tag) {
    const std::vector<std::int64_t> ids = selectedIds();
    if (ids.empty() || tag.isEmpty())
        return;
    std::string failure;
    if (!library_.change([&](Library& l) { l.removeTag(ids, tag.toStdString()); }, &failure)) {
        showStatus("The tag " + tag + " was not removed: " + QString::fromStdString(failure));
        return;
    }
    fillTags();
    // applyFilters instead of refresh: with the removed tag as the filter, rows drop out, and
    // fillTags may have switched the filter to "Any tag" without a signal.
    applyFilters();
}

void LibraryWindow::removeSelected() {
    const std::vector<std::int64_t> ids = selectedIds();
    if (ids.empty())
        return;
    const QString what = ids.size() == 1 ? QString("1 tone") : QString("%1 tones").arg(ids.size());
    // Nothing is removed without confirmation.
    if (!vc_.askToProceed("Remove " + what + " from the library?",
                          "Where they were seen is forgotten with them. No file is touched.",
                          "Remove"))
        return;
    std::string failure;
    if (!library_.change([&](Library& l) { l.removeTones(ids); }, &failure)) {
        showStatus("Nothing was removed: " + QString::fromStdString(failure));
        return;
    }
    fillTags();
    // The filters are applied again because removed tones leave the list and their tags may vanish
    // from it.
    applyFilters();
    showStatus(what + " removed from the library.");
}

QDialog* LibraryWindow::askTag() {
    if (selectedIds().empty())
        return nullptr;
    // Deletes itself on close. open() shows it window-modal and returns at once, and the answer
    // arrives through textValueSelected.
    auto* dialog = new QInputDialog(this);
    dialog->setObjectName("LibraryTagDialog");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle("Tag");
    dialog->setLabelText("Tag for the selected tones (a leading - removes it):");
    QStringList tags;
    // The choices are the library's tags, without the "Any tag" entry at index 0.
    for (int i = 1; i < tag_->count(); ++i)
        tags << tag_->itemText(i);
    dialog->setComboBoxItems(tags);
    dialog->setComboBoxEditable(true);
    dialog->setTextValue({});
    connect(dialog, &QInputDialog::textValueSelected, this, [this](const QString& typed) {
        const QString tag = typed.trimmed();
        // A leading '-' removes the tag: "-soft" removes "soft". A lone "-" leaves an empty tag,
        // which removeTag ignores.
        if (tag.startsWith('-'))
            removeTag(tag.mid(1).trimmed());
        else if (!tag.isEmpty())
            addTag(tag);
    });
    dialog->open();
    return dialog;
}

QDialog* LibraryWindow::showSources() {
    const QModelIndexList selected = table_->selectionModel()->selectedRows();
    const library::ToneRow* row = selected.size() == 1 ? model_->tone(selected[0].row()) : nullptr;
    if (!row)
        return nullptr;
    std::vector<library::Sighting> seen;
    std::map<std::int64_t, std::string> partners;
    std::string failure;
    // Sightings and partner names are read in one use() call, and each partner is looked up once,
    // however often it appears.
    const bool read = library_.use(
        [&](Library& l) {
            seen = l.sightings(row->id);
            for (const library::Sighting& s : seen)
                if (s.partnerId && !partners.count(*s.partnerId))
                    if (const auto partner = l.tone(*s.partnerId))
                        partners[*s.partnerId] = partner->row.name;
        },
        &failure);
    if (!read) {
        showStatus("The sources of " + QString::fromStdString(row->name) +
                   " could not be read: " + QString::fromStdString(failure));
        return nullptr;
    }

    auto* dialog = new QDialog(this);
    dialog->setObjectName("LibrarySourcesWindow");
    dialog->setWindowTitle("Sources of " + QString::fromStdString(row->name));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* list = new QTableWidget(static_cast<int>(seen.size()), 5, dialog);
    list->setObjectName("LibrarySourcesTable");
    list->setHorizontalHeaderLabels({"Source", "Path", "Slot", "Seen", "Partner"});
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    for (int r = 0; r < static_cast<int>(seen.size()); ++r) {
        const library::Sighting& s = seen[static_cast<std::size_t>(r)];
        // One date when first and last seen agree, otherwise a range. An unknown time gives an
        // empty part.
        const QString seenText = s.source.firstSeen == s.source.lastSeen
                                     ? dateText(s.source.firstSeen)
                                     : dateText(s.source.firstSeen) + " – " +
                                           dateText(s.source.lastSeen);
        // A slot is shown only for project files, instrument reads and backups. A partner whose
        // tone is gone leaves its cell empty.
        const QString cells[] = {
            QString(library::sourceKindName(s.source.kind)),
            QString::fromStdString(s.source.path),
            s.source.kind == SourceKind::ProjectFile || s.source.kind == SourceKind::Instrument ||
                    s.source.kind == SourceKind::Backup
                ? QString::number(s.slot)
                : QString(),
            seenText,
            s.partnerId && partners.count(*s.partnerId)
                ? QString::fromStdString(partners[*s.partnerId])
                : QString()};
        for (int c = 0; c < 5; ++c)
            list->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    list->resizeColumnsToContents();
    list->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(list);
    dialog->resize(760, 320);
    dialog->show();
    return dialog;
}

void LibraryWindow::done(int result) {
    // accept(), reject() and closing all end here. closed_ keeps the originals from being sent
    // twice.
    if (!closed_) {
        closed_ = true;
        for (int dsp : {InstProcessor, EffectProcessor}) {
            if (!auditioned_[dsp])
                continue;
            WaitCursor busy;
            // Each kind still auditioned gets the tone it had when the window opened. On success
            // the Inst side's category mute is set for saving again, because the original carries
            // real levels.
            if (vc_.session().sendTone(dsp, original_[dsp]) != UploadOutcome::Accepted)
                vc_.showInfoText(dsp == InstProcessor ? "[Error] Inst Tone is not Reverted."
                                                      : "[Error] Effect Tone is not Reverted.");
            else if (dsp == InstProcessor)
                vc_.session().setCategoryMuteOnSave();
        }
    }
    QDialog::done(result);
}

void showLibraryWindow(ViewController& vc, EditorLibrary& library) {
    auto* window = new LibraryWindow(vc, library);
    // Shown window-modal and deleted on close. Each call makes a new window.
    window->open();
}

} // namespace vimbal
