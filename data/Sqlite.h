// A thin SQLite access layer for the data store: connection, prepared statements with bound
// parameters, typed column reads and transactions. SQLite failures raise SqliteError.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <variant>

namespace data {

class SqliteError : public std::runtime_error {
public:
    explicit SqliteError(const std::string& message, int code = SQLITE_ERROR)
        : std::runtime_error(message), code_(code) {}
    // SQLite's extended result code.
    int code() const { return code_; }

private:
    int code_;
};

// True for the failures of the storage under the database rather than of the statement: a full
// disk, a read-only file or folder, an input/output error, a file that cannot be opened or is
// locked by another program. The data is sound; it just cannot be written now.
bool IsStorageFault(int code);

// SQLite storage class of a record column.
enum class ColumnType { Integer, Varchar, Float };
const char* SqlTypeName(ColumnType type);  // "integer", "varchar", "float"

// A value bound to or read from a statement; monostate is SQL NULL.
using SqlValue = std::variant<std::monostate, int64_t, double, std::string>;

class SqliteConnection;

class Statement {
public:
    Statement(SqliteConnection& connection, const std::string& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, const SqlValue& value);  // index from 1
    // Runs to the next row; false when the statement is done.
    bool Step();
    // Runs a statement that returns no rows (or ignores them).
    void Run();
    void Reset();
    int Changes() const;

    int ColumnCount() const;
    std::string ColumnName(int column) const;
    bool IsNull(int column) const;
    int64_t Int(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;  // NULL reads as empty text
    // The column converted by SQLite to the storage class of `type`.
    SqlValue As(int column, ColumnType type) const;

private:
    SqliteConnection& connection_;
    sqlite3_stmt* statement_ = nullptr;
};

class SqliteConnection {
public:
    // Opens the database at `path`: read-write, creating it when missing, or read-only.
    explicit SqliteConnection(const std::string& path, bool readOnly = false);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    void Execute(const std::string& sql);
    sqlite3* Handle() const { return db_; }
    const std::string& Path() const { return path_; }
    [[noreturn]] void Fail(const std::string& context) const;

    // Called with the text of every statement as it starts (debug tools and tests).
    using StatementObserver = std::function<void(const std::string&)>;
    void SetStatementObserver(StatementObserver observer);

private:
    std::string path_;
    sqlite3* db_ = nullptr;
    StatementObserver observer_;
};

// A transaction that may sit inside another one: outside any transaction it begins one and its
// Commit commits it; inside one it is a savepoint that its Commit releases into the outer
// transaction. Undone on destruction unless committed.
class Transaction {
public:
    explicit Transaction(SqliteConnection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    SqliteConnection& connection_;
    bool outermost_;
    bool open_ = true;
};

// True while `connection` has a transaction open.
bool InTransaction(const SqliteConnection& connection);

// An identifier in double quotes, for names that come from a database file.
std::string QuoteIdentifier(const std::string& name);

}  // namespace data
