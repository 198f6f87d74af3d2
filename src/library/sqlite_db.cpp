// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqlite_db.h"

#include <sqlite3.h>

namespace vimbal::library {

// SQL that fails to compile throws here with SQLite's message and the SQL text appended. The
// constructor never finishes, so the destructor never runs for it.
Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    const int rc =
        sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        // Extended result codes are switched on in Database::open, so the low byte is taken to
        // keep the primary code. For example, 2067 & 0xFF gives 19, the constraint code.
        throw LibraryError(std::string(sqlite3_errmsg(db)) + " (in \"" + std::string(sql) +
                               "\")",
                           rc & 0xFF);
    }
}

Statement::~Statement() {
    // A moved-from statement holds a null handle here, and finalizing a null handle does nothing.
    sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
    // Only the statement handle is taken away, so the other object's destructor finalizes nothing.
    other.stmt_ = nullptr;
}

void Statement::check(int rc, const char* what) const {
    if (rc != SQLITE_OK) {
        throw LibraryError(std::string(what) + ": " + sqlite3_errmsg(db_), rc & 0xFF);
    }
}

Statement& Statement::bind(int index, std::int64_t value) {
    check(sqlite3_bind_int64(stmt_, index, value), "binding a number");
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the caller's text may go away as
    // soon as bind returns.
    check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT),
          "binding a text");
    return *this;
}

Statement& Statement::bindBlob(int index, std::span<const std::uint8_t> bytes) {
    check(sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()),
                            SQLITE_TRANSIENT),
          "binding bytes");
    return *this;
}

Statement& Statement::bindNull(int index) {
    check(sqlite3_bind_null(stmt_, index), "binding null");
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // The message is copied before sqlite3_reset, which may set the connection's error text again.
    // The reset lets the statement be bound and stepped anew after the throw.
    const std::string message = sqlite3_errmsg(db_);
    sqlite3_reset(stmt_);
    throw LibraryError(message, rc & 0xFF);
}

void Statement::run() {
    // Any rows are stepped past and thrown away.
    while (step()) {
    }
    reset();
}

void Statement::reset() {
    // Clearing the bindings sets every parameter back to NULL, so values from the previous run
    // never carry over.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string Statement::text(int column) const {
    // Reading the text before its byte count keeps the length matched to the UTF-8 form. A NULL
    // column gives an empty string.
    const auto* p = sqlite3_column_text(stmt_, column);
    return p == nullptr ? std::string()
                        : std::string(reinterpret_cast<const char*>(p),
                                      static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::span<const std::uint8_t> Statement::blob(int column) const {
    // The span points into SQLite's own memory and stays valid only until the next step, reset or
    // finalize. A NULL or empty blob gives a null pointer with size 0.
    const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
    return {p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

Database::~Database() {
    close();
}

bool Database::open(const std::string& file, bool create, std::string& error, bool readOnly) {
    // Opening again first releases any connection already held.
    close();
    // In read-only mode `create` is ignored. FULLMUTEX opens the connection in serialized mode.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY
                                : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0)) |
                      SQLITE_OPEN_FULLMUTEX;
    const int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still returns a handle that holds the reason and must be closed.
        // Without one, only the result code can be turned into text.
        error = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        close();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    return true;
}

void Database::close() {
    if (db_ != nullptr) {
        // sqlite3_close_v2 does not fail while statements are still open; it holds the connection
        // until they are finalized. Resetting db_ makes close() safe to call twice, as the
        // destructor and open() do.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void Database::exec(std::string_view sql) {
    char* message = nullptr;
    // A string_view need not end in a NUL, and sqlite3_exec needs one, so the SQL is copied.
    const std::string text(sql);
    if (const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
        rc != SQLITE_OK) {
        // SQLite allocates the message, so it is copied before sqlite3_free releases it.
        std::string reason = message != nullptr ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        throw LibraryError(reason, rc & 0xFF);
    }
}

std::int64_t Database::lastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

std::string Database::errorMessage() const {
    return db_ != nullptr ? sqlite3_errmsg(db_) : "";
}

Transaction::Transaction(Database& db) : db_(db) {
    // IMMEDIATE takes the write lock at once, so a busy database fails here rather than partway
    // through the writes.
    db_.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (!done_) {
        try {
            // A destructor must not throw, so a failed rollback is swallowed.
            db_.exec("ROLLBACK");
        } catch (const LibraryError&) {
        }
    }
}

void Transaction::commit() {
    db_.exec("COMMIT");
    // done_ is set only once COMMIT succeeds. If COMMIT throws, the destructor still tries
    // ROLLBACK.
    done_ = true;
}

} // namespace vimbal::library
