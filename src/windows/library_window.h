// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tone library in the editor: the library file, fed on a worker thread with every tone and
// project that passes through the editor, and File > Library..., a window that finds tones,
// auditions them on the instrument and keeps one as the edited tone.

#include "library/library.h"
#include "model/records.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <array>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vimbal {

class ViewController;

// The editor's one connection to the library. Imports run on a worker thread, in the order
// they were posted; the window's queries run on the GUI thread and wait only for the import
// that is running. The library is opened on the worker, so that a large one does not hold up
// the start, and then checked whole over a connection of its own while the window reads it:
// imports and the window's changes wait for that check, reads do not.
class EditorLibrary : public QObject {
    Q_OBJECT

  public:
    explicit EditorLibrary(std::filesystem::path file, QObject* parent = nullptr);
    ~EditorLibrary() override; // finishes what was posted

    const std::filesystem::path& path() const { return path_; }
    // Runs `work` on the worker after everything posted before it. `changed` follows when it
    // returns true (it took in tones).
    void post(std::function<bool(library::Library&)> work);
    // Waits until the library is checked and everything posted so far has run.
    void finish();
    // Runs `work` now on the calling thread, to read the library. False when the library
    // cannot be used or SQLite failed while `work` ran; `reason` (when given) says why.
    bool use(const std::function<void(library::Library&)>& work, std::string* reason = nullptr);
    // The same for work that writes: it waits for the integrity check first.
    bool change(const std::function<void(library::Library&)>& work, std::string* reason = nullptr);
    // Why the library cannot be used ("the library FILE is damaged ..."); empty when it can.
    // Waits for the opening.
    std::string error();

  signals:
    void changed();
    // An import or a query that failed after the library was opened.
    void failed(const QString& reason);
    // The integrity check found the library damaged after it was opened: it is no longer used.
    void unusable(const QString& reason);

  private:
    void run();
    void check();
    bool work(const std::function<void(library::Library&)>& work, bool checked,
              std::string* reason);

    std::filesystem::path path_;
    std::mutex mutex_; // guards the queue and the flags
    std::condition_variable wake_;
    std::deque<std::function<bool(library::Library&)>> queue_;
    bool opened_ = false;
    bool checked_ = false;
    bool busy_ = false;
    bool stopping_ = false;
    std::unique_ptr<library::Library> library_;
    std::string error_;
    std::mutex useMutex_; // one user of the connection at a time; taken before mutex_
    std::thread worker_;
};

// Gives the controller File > Library... and lets the library take in every tone and project
// file opened or saved, every project downloaded or backed up, and the factory tones, while
// File > Add Passing Tones to Library is checked. `file` empty: no library could be placed
// (no HOME); the window says so.
EditorLibrary* installLibrary(ViewController& vc, const std::filesystem::path& file);

// Rows of a tone query, fetched a page at a time as the view scrolls to them. A filtered query
// is counted up to CountLimit tones, so that a keystroke does not wait for a count of half the
// library; countAll() counts the rest when asked.
class LibraryModel : public QAbstractTableModel {
  public:
    enum Column { Name, Kind, Algorithm, Sources, Favourite, Tags, SameSound, Id, ColumnCount };
    static constexpr int PageSize = 200;
    static constexpr std::int64_t CountLimit = 1000;

    LibraryModel(EditorLibrary& library, QObject* parent = nullptr);

    void setQuery(const library::ToneQuery& query);
    const library::ToneQuery& query() const { return query_; }
    // Reads the query again (after an import or a change of tags).
    void reload();
    // The tones the query finds: exactly, or more than CountLimit when !totalIsExact().
    std::int64_t total() const { return total_; }
    bool totalIsExact() const { return exact_; }
    void countAll();
    // Why the last read failed; empty when it did not.
    const std::string& failure() const { return failure_; }
    const library::ToneRow* tone(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    void sort(int column, Qt::SortOrder order) override;

  private:
    void readFirstPage();

    EditorLibrary& library_;
    library::ToneQuery query_;
    std::vector<library::ToneRow> rows_;
    std::int64_t total_ = 0;
    bool exact_ = true;
    bool more_ = false; // the last page read was full
    std::string failure_;
};

class LibraryWindow : public QDialog {
  public:
    LibraryWindow(ViewController& vc, EditorLibrary& library);

    LibraryModel* model() const { return model_; }
    QTableView* table() const { return table_; }
    QLineEdit* searchField() const { return search_; }
    QComboBox* kindFilter() const { return kind_; }
    QComboBox* algorithmFilter() const { return algorithm_; }
    QComboBox* tagFilter() const { return tag_; }
    QCheckBox* favouritesFilter() const { return favourites_; }
    QLabel* errorLabel() const { return error_; }
    QLabel* statusLabel() const { return status_; }
    QLabel* countLabel() const { return count_; }
    QPushButton* keepButton() const { return keep_; }

    // The tone of the row goes to its edit buffer (Inst or Effect).
    void audition(int row);
    // The auditioned tone becomes the edited tone of the main window; the window closes.
    void keep();
    // The main window's Inst and Effect tones go into the library.
    void addCurrentTone();
    // Asks for a tag for the selected rows (a leading "-" removes it); the dialog is returned
    // open.
    QDialog* askTag();
    // On every selected row.
    void setFavourite(bool favourite);
    void addTag(const QString& tag);
    void removeTag(const QString& tag);
    // Asks first; the tones leave the library, never a file.
    void removeSelected();
    // A window listing where the current row's tone was seen.
    QDialog* showSources();
    std::vector<std::int64_t> selectedIds() const;

    void done(int result) override;

  private:
    void applyFilters();
    void showCount();
    void showUnusable(const QString& reason);
    void fillTags();
    void updateButtons();
    bool canAudition(int dsp) const;
    void refresh();
    void showStatus(const QString& text);

    ViewController& vc_;
    EditorLibrary& library_;
    LibraryModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QLineEdit* search_ = nullptr;
    QComboBox* kind_ = nullptr;
    QComboBox* algorithm_ = nullptr;
    QComboBox* tag_ = nullptr;
    QCheckBox* favourites_ = nullptr;
    QCheckBox* onePerSound_ = nullptr;
    QLabel* error_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* keep_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* favourite_ = nullptr;
    QPushButton* tagButton_ = nullptr;
    QPushButton* sources_ = nullptr;
    QPushButton* remove_ = nullptr;

    // Per processor (0 Inst, 1 Effect): what the instrument played when the window opened,
    // whether a library tone went there since, and that tone with its real levels.
    std::array<ProjectToneData, 2> original_;
    std::array<bool, 2> auditioned_{false, false};
    std::array<ProjectToneData, 2> playing_;
    std::optional<int> auditionedDsp_; // of the last audition
    std::string auditionedName_;
    bool closed_ = false;
};

void showLibraryWindow(ViewController& vc, EditorLibrary& library);

} // namespace vimbal
