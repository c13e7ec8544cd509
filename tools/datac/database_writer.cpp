// SQLite output of the content compiler.
#include "tools/datac/database_writer.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>

#include "tools/datac/datac_error.h"

namespace datac {

namespace {

// In quotes, even an SQL keyword such as order can serve as a table or column name.
std::string Quoted(const std::string& identifier) {
    return "\"" + identifier + "\"";
}

// Owns the database handle and turns SQLite errors into DatacError. It cannot be copied, as two
// owners would close the same handle.
class Connection {
public:
    explicit Connection(const std::string& path) : path_(path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            // SQLite usually hands out a handle even when opening fails. It holds the error text,
            // so the message is copied before the handle is closed.
            std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw DatacError(path + ": cannot create database: " + message);
        }
    }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Execute(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            // The error text belongs to SQLite's allocator: it is copied first and then released
            // with sqlite3_free, which accepts null.
            std::string message = error ? error : sqlite3_errmsg(db_);
            sqlite3_free(error);
            throw DatacError(path_ + ": " + message + " (in: " + sql + ")");
        }
    }

    sqlite3* Handle() const { return db_; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    sqlite3* db_ = nullptr;
};

// One prepared insert, run again for each row of a table. It must be destroyed before its
// connection, because sqlite3_close refuses to close while a statement is still open.
class Statement {
public:
    Statement(Connection& connection, const std::string& sql) : connection_(connection) {
        if (sqlite3_prepare_v2(connection.Handle(), sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK) {
            throw DatacError(connection.Path() + ": " + sqlite3_errmsg(connection.Handle()) + " (in: " + sql +
                             ")");
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void InsertRow(const Table& table, const Row& row) {
        // A statement that has been stepped must be reset before it takes new values. Clearing the
        // bindings makes a value missing from a short row NULL rather than the one from the row
        // before.
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
        // SQLite numbers its parameters from 1, the row's values start at 0.
        for (size_t i = 0; i < row.values.size(); ++i) Bind(static_cast<int>(i) + 1, row.values[i]);
        if (sqlite3_step(statement_) != SQLITE_DONE) {
            throw DatacError(table.name + " row on line " + std::to_string(row.line) + ": " +
                             sqlite3_errmsg(connection_.Handle()));
        }
    }

private:
    void Bind(int index, const Value& value) {
        if (const auto* number = std::get_if<int64_t>(&value)) {
            sqlite3_bind_int64(statement_, index, *number);
        } else if (const auto* real = std::get_if<double>(&value)) {
            sqlite3_bind_double(statement_, index, *real);
        } else {
            const std::string& text = std::get<std::string>(value);
            // SQLITE_TRANSIENT makes SQLite take its own copy, so the binding does not depend on
            // how long the row's text lives.
            sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
        }
    }

    Connection& connection_;
    sqlite3_stmt* statement_ = nullptr;
};

// The first column becomes the primary key, so a second row with the same key fails in InsertRow,
// which names its line.
std::string CreateStatement(const Table& table) {
    std::string sql = "CREATE TABLE " + Quoted(table.name) + " (";
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const Column& column = table.columns[i];
        if (i > 0) sql += ", ";
        sql += Quoted(column.name) + " " + SqlTypeName(column.type);
        if (i == 0) sql += " primary key";
    }
    return sql + ")";
}

// Columns and marks are built in step: for three columns the values part is (?, ?, ?), filled by
// position from the row.
std::string InsertStatement(const Table& table) {
    std::string names;
    std::string marks;
    for (size_t i = 0; i < table.columns.size(); ++i) {
        names += (i ? ", " : "") + Quoted(table.columns[i].name);
        marks += i ? ", ?" : "?";
    }
    return "INSERT INTO " + Quoted(table.name) + " (" + names + ") VALUES (" + marks + ")";
}

void Fill(Connection& connection, const std::vector<Table>& tables) {
    if (tables.empty()) {
        connection.Execute("VACUUM");  // writes the file header, so even an empty database is a real file
        return;
    }
    // One transaction for all tables spares a disk sync per row. When something throws, COMMIT is
    // never reached and closing the connection rolls the work back.
    connection.Execute("BEGIN");
    for (const Table& table : tables) {
        if (!IsIdentifier(table.name))
            throw DatacError("table name '" + table.name + "' is not a plain identifier");
        connection.Execute(CreateStatement(table));
        // Lives for one turn of the loop, so it is finalized before the next table and before the
        // connection closes.
        Statement insert(connection, InsertStatement(table));
        for (const Row& row : table.rows) insert.InsertRow(table, row);
    }
    connection.Execute("COMMIT");
}

}  // namespace

// Builds the database beside its destination and renames it only when complete, so a failed run
// leaves an existing file at the path as it was.
void WriteDatabase(const std::vector<Table>& tables, const std::string& path) {
    namespace fs = std::filesystem;
    const std::string temporary = path + ".partial";
    std::error_code ignored;
    // A leftover of an interrupted run would be opened as an existing database, and creating its
    // tables again would fail.
    fs::remove(temporary, ignored);
    try {
        {
            // The inner block closes the connection before the rename, so the file is finished
            // when it gets its final name.
            Connection connection(temporary);
            Fill(connection, tables);
        }
        fs::rename(temporary, path);
    } catch (const DatacError&) {
        fs::remove(temporary, ignored);
        // SQLite keeps its rollback journal next to the database under this suffix, and a failed
        // run may leave it behind.
        fs::remove(temporary + "-journal", ignored);
        throw;
    } catch (const fs::filesystem_error& error) {
        fs::remove(temporary, ignored);
        // A failed rename reaches the caller as a DatacError too, like the errors of the database
        // itself.
        throw DatacError(path + ": " + error.what());
    }
}

}  // namespace datac
