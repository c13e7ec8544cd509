// The database manager's set-up: the version table, table detection, the variables update, the
// schema migration and the cache loading.
#include <set>

#include "data/DataManager.h"

using data::RecordTypeInfo;
using data::Statement;

namespace {
const char* const kVariables = "Variables";
const char* const kVersionRow = "db_version";
}  // namespace

// Leaves `_db_info` holding at least one row. A file without any gets db_version 0, which differs
// from a nonzero dataBaseVersion and so makes UpdateStructure run its migration. Rows already
// there are not touched, so a stored version survives later calls.
void DataManager::SetupDatabaseInfo() {
    Connection().Execute("CREATE TABLE IF NOT EXISTS _db_info ( name TEXT, number INTEGER, text TEXT )");
    bool hasRows = false;
    {
        Statement select(Connection(), "SELECT * FROM _db_info");
        hasRows = select.Step();
    }
    data::Transaction transaction(Connection());
    if (!hasRows) {
        Statement insert(Connection(), "INSERT INTO _db_info (name, number, text) VALUES (?, ?, ?)");
        insert.Bind(1, std::string(kVersionRow)).Bind(2, int64_t{0}).Bind(3, std::string());
        insert.Run();
    }
    transaction.Commit();
}

int DataManager::DatabaseVersion() {
    {
        // A read-only database that never had the version table is at version 0.
        Statement exists(Connection(),
                         "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '_db_info'");
        if (!exists.Step() || exists.Int(0) == 0) return 0;
    }
    Statement select(Connection(), "SELECT number FROM _db_info WHERE name = ?");
    select.Bind(1, std::string(kVersionRow));
    // The number is read as a real and converted by SqlToInt. A missing db_version row gives 0,
    // the same answer as a missing table.
    return select.Step() ? static_cast<int>(data::SqlToInt(select.Real(0))) : 0;
}

DataManager::Table DataManager::ReadTable(const std::string& name, bool nameFromFile) {
    Table table;
    table.name = name;
    Statement info(Connection(),
                   "PRAGMA table_info ( " + (nameFromFile ? data::QuoteIdentifier(name) : name) + " )");
    while (info.Step()) {
        Column column;
        column.name = info.Text(1);
        column.type = info.Text(2);
        column.notNull = info.Int(3) != 0;
        column.defaultValue = info.Text(4);
        column.primaryKey = info.Int(5) != 0;
        table.columns.push_back(std::move(column));
    }
    return table;
}

// Rebuilds tables_ from the file. `_db_info` is left out, which also keeps it away from
// UpdateStructure, where undeclared tables are dropped. SQLite's own `sqlite_sequence` does get in
// and has to be excepted there.
void DataManager::DetectTables() {
    std::vector<std::string> names;
    {
        Statement select(Connection(), "SELECT * FROM sqlite_master WHERE type = 'table'");
        int nameColumn = -1;
        for (int c = 0; c < select.ColumnCount(); ++c)
            if (select.ColumnName(c) == "name") nameColumn = c;
        while (select.Step())
            if (std::string name = select.Text(nameColumn); name != "_db_info") names.push_back(name);
    }
    tables_.clear();
    for (const std::string& name : names) tables_[name] = ReadTable(name, true);
}

// Matches the stored variables to the declaration by name. With coins = 40 and old = 1 stored, and
// coins = 0 and lives = 3 declared, the result is coins = 40 and lives = 3: progress wins over the
// declared start value. An empty declaration returns before the deletion and leaves the stored
// variables alone.
void DataManager::UpdateVariables() {
    if (dataVariablesDeclaration.empty()) return;
    if (!tables_.count(kVariables)) {
        Connection().Execute(
            "CREATE TABLE Variables ( id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, number INTEGER, text "
            "TEXT )");
        // Known from here on, so that the variables work whether or not a migration follows.
        tables_[kVariables] = ReadTable(kVariables, false);
    }
    std::vector<std::string> stored;
    {
        Statement select(Connection(), "SELECT * FROM Variables");
        int nameColumn = -1;
        for (int c = 0; c < select.ColumnCount(); ++c)
            if (select.ColumnName(c) == "name") nameColumn = c;
        while (select.Step()) stored.push_back(nameColumn >= 0 ? select.Text(nameColumn) : std::string());
    }
    std::set<std::string> storedNames(stored.begin(), stored.end());
    std::set<std::string> declared;
    data::Transaction transaction(Connection());
    Statement insert(Connection(), "INSERT INTO Variables (name, number, text) VALUES (?, ?, ?)");
    for (const DataVariableInitializer& declaration : dataVariablesDeclaration) {
        // insert().second is false for a name declared twice, so the first declaration supplies
        // the start value and later ones are ignored.
        bool fresh = declared.insert(declaration.name).second;
        if (!fresh || storedNames.count(declaration.name)) continue;
        insert.Reset();
        insert.Bind(1, declaration.name)
            .Bind(2, static_cast<double>(declaration.number))
            .Bind(3, declaration.text);
        insert.Run();
    }
    Statement remove(Connection(), "DELETE FROM Variables WHERE name = ?");
    // A name stored in several rows comes up several times here; the first DELETE removes all its
    // rows and the next ones match nothing.
    for (const std::string& name : stored) {
        if (declared.count(name)) continue;
        remove.Reset();
        remove.Bind(1, name);
        remove.Run();
    }
    transaction.Commit();
}

// The column names and types come from the record type, so a table can only be created for a name
// registered in dataTypesNamespace. Columns `id` and `gold` give "`id` <type> primary key, `gold`
// <type>".
void DataManager::CreateTable(const std::string& name) {
    const RecordTypeInfo* type = data::RecordTypes::Find(dataTypesNamespace, name);
    if (!type) throw DataManagerException("Unknown data type '" + name + "'");
    std::string columns;
    for (size_t c = 0; c < type->columns.size(); ++c) {
        const data::ColumnInfo& column = type->columns[c];
        columns += (c ? ", `" : "`") + column.name + "` " + data::SqlTypeName(column.type);
        if (column.name == "id") columns += " primary key";
    }
    Connection().Execute("CREATE TABLE " + name + " ( " + columns + " )");
}

// Runs on any difference between the versions, so a lower dataBaseVersion rebuilds the tables too.
// The new number is written only after the tables are done, and DetectTables then refreshes
// tables_, which still describes the old layout until that point.
void DataManager::UpdateStructure() {
    if (DatabaseVersion() == dataBaseVersion) return;

    const std::map<std::string, Table> before = tables_;
    std::set<std::string> declared;
    for (const RecordTypeInfo* type : data::GetTypesInNamespace(dataTypesNamespace)) {
        const std::string& name = type->name;
        declared.insert(name);
        auto old = before.find(name);
        if (old == before.end()) {
            CreateTable(name);
            continue;
        }
        // The old table steps aside under another name so that the new one can be created under
        // the real name and filled from it.
        Connection().Execute("ALTER TABLE " + name + " RENAME TO Old_" + name);
        CreateTable(name);
        Table fresh = ReadTable(name, false);
        // Collects the columns present in both layouts, compared by exact name. Old id, gold,
        // level and new id, level, rank give "id, `level`": gold is lost with the old table, and
        // rank is not filled by the copy. The same list serves INSERT and SELECT, so values are
        // matched by name even when the column order changed.
        std::string shared;
        for (const Column& column : old->second.columns) {
            bool kept = false;
            for (const Column& c : fresh.columns) kept = kept || c.name == column.name;
            if (!kept) continue;
            shared += shared.empty() ? column.name : ", `" + column.name + "`";
        }
        data::Transaction transaction(Connection());
        if (!shared.empty())
            Connection().Execute("INSERT OR REPLACE INTO " + name + " (" + shared + ") SELECT " + shared +
                                 " FROM Old_" + name);
        Connection().Execute("DROP TABLE Old_" + name);
        transaction.Commit();
    }
    {
        data::Transaction transaction(Connection());
        // Tables without a record type are dropped together with their rows. Variables is spared
        // because UpdateVariables looks after it, and sqlite_sequence because SQLite does not
        // allow it to be dropped.
        for (const auto& [name, table] : before)
            if (!declared.count(name) && name != kVariables && name != "sqlite_sequence")
                Connection().Execute("DROP TABLE " + data::QuoteIdentifier(name));
        transaction.Commit();
    }
    Statement update(Connection(), "UPDATE _db_info SET number = ? WHERE name = ?");
    update.Bind(1, int64_t{dataBaseVersion}).Bind(2, std::string(kVersionRow));
    update.Run();
    DetectTables();
}

void DataManager::LoadCaches() {
    // Variables only gets an empty cache, which GetVariable and WriteVariable fill name by name;
    // tables of a known record type are loaded at once. Other tables, such as sqlite_sequence, get
    // no cache.
    for (const auto& [name, table] : tables_) {
        if (name == kVariables) {
            variablesCache_.emplace();
        } else if (const RecordTypeInfo* type = data::RecordTypes::Find(dataTypesNamespace, name)) {
            ResetCache(*type);
        }
    }
}
