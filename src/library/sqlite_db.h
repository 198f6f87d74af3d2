// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A thin layer over SQLite's C API: one connection, prepared statements, and errors as
// exceptions carrying SQLite's message.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace vimbal::library {

// A failed SQLite call: the message names what was being done and SQLite's reason.
class LibraryError : public std::runtime_error {
  public:
    explicit LibraryError(const std::string& message, int code = 1)
        : std::runtime_error(message), code_(code) {}
    // SQLite's (primary) result code.
    int code() const { return code_; }

  private:
    int code_;
};

class Statement {
  public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept;

    // Binding starts again from the first parameter after reset().
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, std::string_view text);
    Statement& bindBlob(int index, std::span<const std::uint8_t> bytes);
    Statement& bindNull(int index);
    // True while a row is available.
    bool step();
    // Runs to the end (for statements that return no rows).
    void run();
    void reset();

    std::int64_t integer(int column) const;
    std::string text(int column) const;
    std::span<const std::uint8_t> blob(int column) const;
    bool isNull(int column) const;

  private:
    void check(int rc, const char* what) const;
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class Database {
  public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens `file`; false with SQLite's reason in `error`. Never creates the file unless
    // `create`.
    bool open(const std::string& file, bool create, std::string& error, bool readOnly = false);
    void close();
    sqlite3* handle() const { return db_; }

    // Runs one or more statements without results.
    void exec(std::string_view sql);
    Statement prepare(std::string_view sql) { return Statement(db_, sql); }
    std::int64_t lastInsertId() const;
    std::string errorMessage() const;

  private:
    sqlite3* db_ = nullptr;
};

// Commits at commit(); rolls back when left without it.
class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

  private:
    Database& db_;
    bool done_ = false;
};

} // namespace vimbal::library
