// The database manager: set-up, typed reads and writes, and the row cache.
#include "data/DataManager.h"

#include <algorithm>
#include <stdexcept>

#include "data/DatabaseFile.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/reflection.h"

using data::RecordTypeInfo;
using data::SqlValue;
using data::Statement;

// Opens one SQLite database and serves its tables as typed row objects, from memory where a table
// is cached and by SQL otherwise. Awake picks the file and Setup opens it, prepares a writable
// database and fills the caches; until then Connection throws. Writes copy the rows into plain SQL
// values, hand them to Persist as a closure and then make the same change in the cached list, so
// the cache also shows changes that the storage has not taken yet. Cached rows are shared
// pointers: whoever changes a returned row changes the cached one.
DataManager::DataManager() = default;

DataManager::~DataManager() {
    // A last try for the changes the storage refused; what still cannot be written is named.
    if (unsaved_.empty() || !connection_) return;
    // A batch still open now can no longer be ended by its owner, so its depth is dropped before
    // the last flush. The connection is still there, as members are destroyed after this body.
    batchDepth_ = 0;
    if (!FlushUnsaved())
        engine::Log::Error("PROGRESS: " + std::to_string(unsaved_.size()) + " changes to " +
                           connection_->Path() + " could not be saved before the game ended");
}

std::string DataManager::ShippedPath() const {
    return engine::Paths::BuiltContent() + "/data/" + shippedFileName;
}

// Without a workingFileName the shipped name is used, so two managers with the same shipped file
// share one working file unless one of them names its own.
std::string DataManager::WorkingPath() const {
    return engine::Device::PersistentDataPath() + "/" +
           (workingFileName.empty() ? shippedFileName : workingFileName);
}

void DataManager::Awake() {
    if (dataTypesNamespace.empty()) throw DataManagerException("Namespace of data types required");
    if (shippedFileName.empty())
        throw DataManagerException("Database file name required for " + dataTypesNamespace);
    Setup(data::PrepareWorkingCopy(ShippedPath(), WorkingPath(), isReadOnly));
}

// Can run again on an open manager: the old connection is closed first, and everything tied to the
// old file is forgotten. That includes the changes waiting in unsaved_, which are dropped here and
// not written. If opening the new file throws, connection_ stays empty and Connection reports it.
void DataManager::Setup(const std::string& databasePath) {
    if (dataTypesNamespace.empty()) throw DataManagerException("Namespace of data types required");
    connection_.reset();
    tables_.clear();
    cache_.clear();
    variablesCache_.reset();
    unsaved_.clear();
    unsavedVariables_.clear();
    unsavedLastIds_.clear();
    batchWrites_.clear();
    troubleReported_ = false;
    // A read-only manager never writes its file, not even the version table.
    connection_ = std::make_unique<data::SqliteConnection>(databasePath, isReadOnly);
    // Attached before the set-up, so the observer sees those statements too.
    if (observer_) connection_->SetStatementObserver(observer_);
    if (isReadOnly) {
        DetectTables();
    } else {
        // The whole set-up is one transaction: a new database costs one flush to disk instead of
        // one per table and row, and a migration that stops half-way leaves the old schema whole.
        data::Transaction transaction(Connection());
        SetupDatabaseInfo();
        DetectTables();
        UpdateVariables();
        UpdateStructure();
        transaction.Commit();
    }
    // Comes after the commit, so the caches are read from the finished tables.
    if (enableDataCaching) LoadCaches();
}

// Kept in observer_ as well as passed on, because Setup makes a new connection each time; an
// observer can therefore be set before the database is open.
void DataManager::SetStatementObserver(data::SqliteConnection::StatementObserver observer) {
    observer_ = std::move(observer);
    if (connection_) connection_->SetStatementObserver(observer_);
}

data::SqliteConnection& DataManager::Connection() {
    if (!connection_) throw DataManagerException("Database of " + dataTypesNamespace + " is not open");
    return *connection_;
}

void DataManager::RequireWritable() const {
    if (isReadOnly) throw DataManagerException("Database is readable only");
}

// Gives null for a table that is not cached. Types are compared by address, so a copy of a
// RecordTypeInfo would not find its list. The pointer leads into cache_ and must not be kept
// across a Setup, which clears it.
DataManager::AnyRows* DataManager::CacheOf(const RecordTypeInfo& type) {
    auto it = cache_.find(type.name);
    // A record type of another group that shares the table name is never served from this cache.
    if (it == cache_.end() || it->second.type != &type) return nullptr;
    return &it->second.rows;
}

// ---- Reads -----------------------------------------------------------------------------

DataManager::AnyRows DataManager::Query(const RecordTypeInfo& type, Statement& statement) {
    // Result columns are matched to fields by name, once for the whole query. A column the type
    // does not know gets null and is skipped below: for id, name and old, with only the first two
    // known, the list is id, name, null. A field without a column keeps the value that create gave
    // it.
    std::vector<const data::ColumnInfo*> columns;
    for (int c = 0; c < statement.ColumnCount(); ++c)
        columns.push_back(type.FindColumn(statement.ColumnName(c)));
    AnyRows rows;
    while (statement.Step()) {
        std::shared_ptr<DataType> row = type.create();
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c]) columns[c]->set(*row, statement.As(static_cast<int>(c), columns[c]->type));
        rows.push_back(std::move(row));
    }
    return rows;
}

// The list returned is a copy, but its rows are the cached objects: adding to the list leaves the
// cache alone, changing a row does not.
DataManager::AnyRows DataManager::TableData(const RecordTypeInfo& type) {
    if (CachedReads())
        if (AnyRows* cached = CacheOf(type)) return *cached;
    Statement select(Connection(), "SELECT * FROM " + type.name);
    return Query(type, select);
}

// The exists pointer picks how a missing row is reported: with it the flag becomes false and the
// result is null, without it an exception is thrown. When a cached list is used it has the last
// word, and a miss there is not looked up in the file.
std::shared_ptr<DataType> DataManager::RowData(const RecordTypeInfo& type, int rowID, bool* exists) {
    const std::string missing = "No row with ID " + std::to_string(rowID) + " in table " + type.name;
    if (CachedReads()) {
        if (AnyRows* cached = CacheOf(type)) {
            for (auto& row : *cached) {
                if (row->id == rowID) {
                    if (exists) *exists = true;
                    return row;
                }
            }
            if (!exists) throw DataManagerException(missing);
            *exists = false;
            return nullptr;
        }
    }
    Statement select(Connection(), "SELECT * FROM " + type.name + " WHERE id = ?");
    select.Bind(1, int64_t{rowID});
    AnyRows rows = Query(type, select);
    if (exists) *exists = !rows.empty();
    if (!rows.empty()) return rows.front();
    if (!exists) throw DataManagerException(missing, rowID);
    return nullptr;
}

// index is 0 both for the first row and for a miss, so callers must test the returned pointer
// before they use it.
std::shared_ptr<DataType> DataManager::RowFromCache(const RecordTypeInfo& type, int rowID, int& index) {
    index = 0;
    AnyRows* cached = CacheOf(type);
    if (!cached) return nullptr;
    for (size_t i = 0; i < cached->size(); ++i) {
        if ((*cached)[i]->id == rowID) {
            index = static_cast<int>(i);
            return (*cached)[i];
        }
    }
    return nullptr;
}

// Takes the highest id from the table, then raises it to cover rows still waiting to be written.
// With 7 in the table and 9 waiting the answer is 9, so the next new row gets 10 and not an id
// already in use. An empty table gives 0, which makes the first id 1.
int DataManager::LastID(const RecordTypeInfo& type) {
    Statement select(Connection(), "SELECT id FROM " + type.name + " ORDER BY id DESC LIMIT 1");
    int last = 0;
    try {
        last = select.Step() ? static_cast<int>(select.Int(0)) : 0;
    } catch (const data::SqliteError& error) {
        // A file that cannot be read now: the cache holds every row this manager knows of.
        AnyRows* cached = CacheOf(type);
        // Other errors, and a fault with no cached list to fall back on, go on to the caller: an
        // id made up here could clash with a row that exists.
        if (!data::IsStorageFault(error.code()) || !cached) throw;
        for (auto& row : *cached) last = std::max(last, row->id);
    }
    // Rows kept in memory while the storage refuses writes hold their ids already.
    if (auto it = unsavedLastIds_.find(type.name); it != unsavedLastIds_.end())
        last = std::max(last, it->second);
    return last;
}

// ---- Writes ----------------------------------------------------------------------------

namespace {

// The backticks let a column carry a name that is also an SQL keyword, such as order.
std::string QuotedColumn(const std::string& name) {
    return "`" + name + "`";
}

// Called before any write begins, because the code after it dereferences each row without a
// further test.
void RequireRows(const std::vector<std::shared_ptr<DataType>>& rows) {
    for (auto& row : rows)
        if (!row) throw std::invalid_argument("a row to write is null");
}

}  // namespace

int DataManager::AddRows(const RecordTypeInfo& type, const AnyRows& rows) {
    RequireWritable();
    RequireRows(rows);
    // Ids are given out one after the other from the highest id in the table; a row that comes
    // with its own id keeps it.
    int assigned = LastID(type);
    // With 7 as the highest id, rows that come with ids 0, 20 and 0 get 8, 20 and 9. The ids are
    // kept apart from the rows until the write has gone through.
    std::vector<int> ids;
    for (auto& row : rows) ids.push_back(row->id != 0 ? row->id : ++assigned);

    std::string names, marks;
    for (size_t c = 0; c < type.columns.size(); ++c) {
        names += (c ? ", " : "") + QuotedColumn(type.columns[c].name);
        marks += c ? ", ?" : "?";
    }
    // The values are copied out now, because the write may run later, when the caller may have
    // changed the rows. Column 0 must be the id: it is filled from ids, and the loop over the
    // other columns starts at 1.
    std::vector<std::vector<SqlValue>> values;
    for (size_t r = 0; r < rows.size(); ++r) {
        std::vector<SqlValue> row{int64_t{ids[r]}};
        for (size_t c = 1; c < type.columns.size(); ++c) row.push_back(type.columns[c].get(*rows[r]));
        values.push_back(std::move(row));
    }
    const std::string sql = "INSERT INTO " + type.name + " (" + names + ") VALUES (" + marks + ")";
    // The closure owns copies of the SQL and the values, so it can outlive this call. One prepared
    // statement serves all rows and is reset between them; SQLite counts parameters from 1, hence
    // the c + 1.
    if (!Persist([sql, values](data::SqliteConnection& connection) {
            Statement insert(connection, sql);
            for (const auto& row : values) {
                insert.Reset();
                for (size_t c = 0; c < row.size(); ++c) insert.Bind(static_cast<int>(c) + 1, row[c]);
                insert.Run();
            }
        })) {
        // The rows are not in the table yet, so their highest id is noted for LastID; otherwise
        // the next call would give the same ids out again.
        int& last = unsavedLastIds_[type.name];
        for (int id : ids) last = std::max(last, id);
    }

    // Only now do the caller's rows get their ids, so an exception from Persist leaves them as
    // they came.
    for (size_t r = 0; r < rows.size(); ++r) rows[r]->id = ids[r];
    if (AnyRows* cached = CacheOf(type)) {
        if (rows.size() == 1) {
            cached->push_back(rows.front());
        } else {
            // The batch goes in as one range at (last assigned id - number of rows), kept
            // inside the list when ids have gaps.
            long position = static_cast<long>(assigned) - static_cast<long>(rows.size());
            position = std::clamp(position, 0L, static_cast<long>(cached->size()));
            cached->insert(cached->begin() + position, rows.begin(), rows.end());
        }
    }
    // The last id given out here; rows that bring their own id do not move it.
    return assigned;
}

void DataManager::UpdateRows(const RecordTypeInfo& type, const AnyRows& rows) {
    RequireWritable();
    RequireRows(rows);
    // The id column is left out of the SET list and bound last, for the WHERE. Columns id, name
    // and level give "`name` = ?, `level` = ?". A type with only an id gives an empty list, and
    // then no SQL is run.
    std::string assignments;
    for (size_t c = 1; c < type.columns.size(); ++c)
        assignments += (c > 1 ? ", " : "") + QuotedColumn(type.columns[c].name) + " = ?";
    const std::string sql = "UPDATE " + type.name + " SET " + assignments + " WHERE id = ?";
    for (auto& row : rows) {
        if (row->id == 0) throw DataManagerException("Row data must have ID for updating");
        // Starts at 1 so that a write kept for later, whose closure has not set it yet, is treated
        // as a change below.
        auto changed = std::make_shared<int>(1);  // outlives the call when the write is replayed later
        if (!assignments.empty()) {
            std::vector<SqlValue> values;
            for (size_t c = 1; c < type.columns.size(); ++c) values.push_back(type.columns[c].get(*row));
            values.push_back(int64_t{row->id});
            // Kept for later, the row counts as changed.
            Persist([sql, values, changed](data::SqliteConnection& connection) {
                Statement update(connection, sql);
                for (size_t c = 0; c < values.size(); ++c) update.Bind(static_cast<int>(c) + 1, values[c]);
                update.Run();
                *changed = update.Changes();
            });
        }
        AnyRows* cached = CacheOf(type);
        if (!cached) continue;
        // The cached entry is replaced by the caller's own object, so from here on both share one
        // row.
        auto it = std::find_if(cached->begin(), cached->end(), [&](auto& r) { return r->id == row->id; });
        if (it != cached->end())
            *it = row;
        else if (*changed > 0)  // a row the cache missed; an id that is not in the table stays out
            cached->insert(cached->begin(), row);
    }
}

// With requireIds all ids are checked before the first delete, so a single 0 stops the call with
// nothing removed.
void DataManager::DeleteRows(const RecordTypeInfo& type, const std::vector<int>& ids, bool requireIds) {
    RequireWritable();
    if (requireIds)
        for (int id : ids)
            if (id == 0) throw DataManagerException("Row data must have ID for deleting");
    const std::string sql = "DELETE FROM " + type.name + " WHERE id = ?";
    Persist([sql, ids](data::SqliteConnection& connection) {
        Statement remove(connection, sql);
        for (int id : ids) {
            remove.Reset();
            remove.Bind(1, int64_t{id});
            remove.Run();
        }
    });
    // An id that is not in the list is passed over, so unknown or repeated ids do no harm here.
    if (AnyRows* cached = CacheOf(type)) {
        for (int id : ids) {
            auto it = std::find_if(cached->begin(), cached->end(), [id](auto& r) { return r->id == id; });
            if (it != cached->end()) cached->erase(it);
        }
    }
}

// The rows are gathered before the entry is replaced, so a read that throws leaves the old list in
// place. A type that had no list gets one.
void DataManager::ResetCache(const RecordTypeInfo& type) {
    AnyRows rows = TableData(type);
    cache_[type.name] = CacheList{&type, std::move(rows)};
}

// ---- Reflection ------------------------------------------------------------------------

RW_STRUCT(DataVariableInitializer) {
    r.Field("name", &DataVariableInitializer::name)
        .Field("number", &DataVariableInitializer::number)
        .Field("text", &DataVariableInitializer::text);
}

RW_COMPONENT(DataManager) {
    r.Field("dataTypesNamespace", &DataManager::dataTypesNamespace)
        .Field("dataBaseVersion", &DataManager::dataBaseVersion)
        .Field("isReadOnly", &DataManager::isReadOnly)
        .Field("enableDataCaching", &DataManager::enableDataCaching)
        .Field("dataVariablesDeclaration", &DataManager::dataVariablesDeclaration)
        .Field("shippedFileName", &DataManager::shippedFileName)
        .Field("workingFileName", &DataManager::workingFileName)
        .Operation("GetVariable", 1,
                   [](DataManager& m, const std::vector<engine::json>& args) {
                       // The variable is copied into a JSON object, so changing the result does
                       // not change the stored variable. args.at throws when the argument is
                       // absent.
                       DataVariable v = m.GetVariable(args.at(0).get<std::string>());
                       return engine::json{{"name", v.name}, {"number", v.number}, {"text", v.text}};
                   })
        .Operation("SetVariable", 2, [](DataManager& m, const std::vector<engine::json>& args) {
            // The second argument is handed on as JSON, without being turned into a number or text
            // here.
            m.SetVariable(args.at(0).get<std::string>(), args.at(1));
            return engine::json(nullptr);
        });
}
