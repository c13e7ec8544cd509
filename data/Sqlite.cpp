// SQLite access layer of the data store.
#include "data/Sqlite.h"

namespace data {

// Wraps SQLite connections, prepared statements and nested transactions, and raises SqliteError
// when opening, preparing, binding or stepping fails. A Statement is prepared on a connection,
// bound, stepped through its rows and finalized on destruction; Execute does this in one go for
// SQL without parameters. Statements and transactions keep a reference to their connection, which
// must outlive them.
const char* SqlTypeName(ColumnType type) {
    switch (type) {
        case ColumnType::Integer:
            return "integer";
        case ColumnType::Float:
            return "float";
        case ColumnType::Varchar:
            break;
    }
    return "varchar";
}

bool IsStorageFault(int code) {
    // The low byte of an extended code is its primary code: SQLITE_IOERR_READ is 266, and 266 &
    // 0xff is 10, SQLITE_IOERR.
    switch (code & 0xff) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return true;
        default:
            return false;
    }
}

std::string QuoteIdentifier(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        // A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier
        // early.
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// ---- Statement -------------------------------------------------------------------------

Statement::Statement(SqliteConnection& connection, const std::string& sql) : connection_(connection) {
    // On failure SQLite leaves the handle null, so nothing leaks when Fail throws and the
    // destructor is skipped.
    if (sqlite3_prepare_v2(connection.Handle(), sql.c_str(), static_cast<int>(sql.size()), &statement_,
                           nullptr) != SQLITE_OK)
        connection.Fail(sql);
}

Statement::~Statement() {
    sqlite3_finalize(statement_);
}

Statement& Statement::Bind(int index, const SqlValue& value) {
    int rc = SQLITE_OK;
    // Text is bound with SQLITE_TRANSIENT, so SQLite copies it and `value` may die before Step.
    // The last branch is monostate, bound as NULL.
    if (const auto* i = std::get_if<int64_t>(&value))
        rc = sqlite3_bind_int64(statement_, index, *i);
    else if (const auto* d = std::get_if<double>(&value))
        rc = sqlite3_bind_double(statement_, index, *d);
    else if (const auto* s = std::get_if<std::string>(&value))
        rc = sqlite3_bind_text(statement_, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    else
        rc = sqlite3_bind_null(statement_, index);
    if (rc != SQLITE_OK) connection_.Fail(sqlite3_sql(statement_));
    return *this;
}

bool Statement::Step() {
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    connection_.Fail(sqlite3_sql(statement_));
}

void Statement::Run() {
    while (Step()) {
    }
}

void Statement::Reset() {
    // sqlite3_reset keeps the bound values, so they are cleared separately; a parameter not bound
    // again is then NULL.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

int Statement::Changes() const {
    // SQLite counts per connection, so read this before another INSERT, UPDATE or DELETE runs
    // there.
    return sqlite3_changes(connection_.Handle());
}
int Statement::ColumnCount() const {
    return sqlite3_column_count(statement_);
}

std::string Statement::ColumnName(int column) const {
    const char* name = sqlite3_column_name(statement_, column);
    return name ? name : "";
}

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}
int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(statement_, column);
}
double Statement::Real(int column) const {
    return sqlite3_column_double(statement_, column);
}

std::string Statement::Text(int column) const {
    // The text is fetched before its size because the fetch may convert the value, and the size
    // must be that of the converted text.
    const auto* text = sqlite3_column_text(statement_, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

SqlValue Statement::As(int column, ColumnType type) const {
    switch (type) {
        case ColumnType::Integer:
            return Int(column);
        case ColumnType::Float:
            return Real(column);
        case ColumnType::Varchar:
            break;
    }
    return Text(column);
}

// ---- Connection ------------------------------------------------------------------------

SqliteConnection::SqliteConnection(const std::string& path, bool readOnly) : path_(path) {
    int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // The message belongs to the handle, so it is copied before the close. The close is needed
        // here because a throwing constructor never reaches the destructor.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        int code = db_ ? sqlite3_extended_errcode(db_) : SQLITE_NOMEM;
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqliteError(path + ": " + message, code);
    }
}

SqliteConnection::~SqliteConnection() {
    // The v2 close waits for statements that are still unfinalized instead of failing.
    sqlite3_close_v2(db_);
}

void SqliteConnection::Execute(const std::string& sql) {
    Statement statement(*this, sql);
    statement.Run();
}

void SqliteConnection::Fail(const std::string& context) const {
    // Message and code describe the connection's latest failure, so no other SQLite call may come
    // between that failure and Fail.
    throw SqliteError(std::string(sqlite3_errmsg(db_)) + " (in: " + context + ")",
                      sqlite3_extended_errcode(db_));
}

void SqliteConnection::SetStatementObserver(StatementObserver observer) {
    observer_ = std::move(observer);
    if (!observer_) {
        sqlite3_trace_v2(db_, 0, nullptr, nullptr);
        return;
    }
    sqlite3_trace_v2(
        db_, SQLITE_TRACE_STMT,
        [](unsigned, void* context, void* statement, void*) -> int {
            auto* self = static_cast<SqliteConnection*>(context);
            // sqlite3_sql gives the text with its placeholders, not the bound values.
            if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement)); sql && self->observer_)
                self->observer_(sql);
            return 0;
        },
        this);
}

// ---- Transaction -----------------------------------------------------------------------

bool InTransaction(const SqliteConnection& connection) {
    // Autocommit is off, and reads 0, from BEGIN until the commit or rollback.
    return sqlite3_get_autocommit(connection.Handle()) == 0;
}

Transaction::Transaction(SqliteConnection& connection)
    : connection_(connection), outermost_(!InTransaction(connection)) {
    // Nested levels share one savepoint name; SQLite picks the newest match, so they must end in
    // reverse order of creation.
    connection_.Execute(outermost_ ? "BEGIN" : "SAVEPOINT rw_write");
}

Transaction::~Transaction() {
    if (!open_) return;
    // SQLite may have rolled the whole transaction back already (a full disk, an I/O error).
    sqlite3* db = connection_.Handle();
    if (!InTransaction(connection_)) return;
    if (outermost_) {
        // Called directly with the result ignored, since Execute could throw out of a destructor.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        // ROLLBACK TO undoes the changes but keeps the savepoint, so RELEASE must remove it.
        sqlite3_exec(db, "ROLLBACK TO rw_write", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "RELEASE rw_write", nullptr, nullptr, nullptr);
    }
}

void Transaction::Commit() {
    // A full rollback also removes the savepoint, leaving nothing to release.
    if (!outermost_ && !InTransaction(connection_))
        throw SqliteError("the enclosing transaction was rolled back", SQLITE_ABORT);
    connection_.Execute(outermost_ ? "COMMIT" : "RELEASE rw_write");
    // Reached only on success; after a failed COMMIT the destructor still rolls back.
    open_ = false;
}

}  // namespace data
