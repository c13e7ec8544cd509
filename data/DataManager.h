// The database manager: stands in front of one SQLite database, creates and migrates its tables
// from a group of record types, caches whole tables, and offers typed row operations plus the
// `Variables` key/value store.
//
// Rows are handed out as shared pointers. When a table is cached, the pointers returned by
// GetTableData, GetRowData, Find and FindAll are the cached records themselves: a caller that
// changes a returned record changes the cache (and should write it with UpdateRowData). Rows
// passed to AddRowData and UpdateRowData are stored in the cache as they are.
//
// On the hub: Awake() opens "<persistent data>/<workingFileName>", copied from
// "<built content>/data/<shippedFileName>" when missing. Tests and tools call Setup(path).
//
// A write that the storage refuses (a full disk, a read-only file or folder, an I/O error) is not
// an error of the game: the change is kept in memory as if written (the caches show it), the log
// says once that progress cannot be saved, and the kept changes are written, in their order and
// in one transaction, before the next write and every few seconds until the storage takes them
// again. Nothing already written is touched. Other SQLite failures propagate unchanged.
//
// WriteBatch groups the writes of a scope into one transaction (one flush to disk instead of one
// per write); a change is durable when the batch ends, also when the scope is left by an
// exception.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "data/DataBehaviour.h"
#include "data/DataManagerException.h"
#include "data/DataVariable.h"
#include "data/RecordTypes.h"
#include "data/Sqlite.h"
#include "platform/json.h"

class DataManager : public DataServiceBase {
public:
    // One row of "PRAGMA table_info": only the name is used.
    struct Column {
        std::string name;
        std::string type;
        bool notNull = false;
        std::string defaultValue;
        bool primaryKey = false;
    };
    // A table found in the database, with its columns.
    struct Table {
        std::string name;
        std::vector<Column> columns;
    };

    template <class T>
    using Rows = std::vector<std::shared_ptr<T>>;

    // Scene fields.
    std::string dataTypesNamespace;
    int dataBaseVersion = 1;
    bool isReadOnly = false;
    bool enableDataCaching = false;
    std::vector<DataVariableInitializer> dataVariablesDeclaration;
    std::string shippedFileName;  // in "<built content>/data/"
    std::string workingFileName;  // in the persistent data folder; empty means shippedFileName

    // Writes of a scope in one transaction, committed when the outermost batch ends.
    class WriteBatch {
    public:
        explicit WriteBatch(DataManager& manager);
        ~WriteBatch();
        WriteBatch(const WriteBatch&) = delete;
        WriteBatch& operator=(const WriteBatch&) = delete;

    private:
        DataManager& manager_;
    };

    // Seconds between attempts to write the changes kept in memory when nothing else writes.
    static constexpr double kUnsavedRetrySeconds = 2.0;

    DataManager();
    ~DataManager() override;

    // Prepares the working copy and sets the manager up on it.
    void Awake() override;
    // Tries again to write the changes kept in memory, every kUnsavedRetrySeconds.
    void Update() override;
    // Sets the manager up on the database file at `databasePath` (created when missing).
    void Setup(const std::string& databasePath);
    bool IsOpen() const { return connection_ != nullptr; }
    std::string ShippedPath() const;
    std::string WorkingPath() const;

    // Reads.
    template <class T>
    Rows<T> GetTableData() {
        return Cast<T>(TableData(Info<T>()));
    }
    template <class T>
    std::shared_ptr<T> GetRowData(int rowID) {
        return std::static_pointer_cast<T>(RowData(Info<T>(), rowID, nullptr));
    }
    template <class T>
    std::shared_ptr<T> GetRowData(int rowID, bool& rowDataExists) {
        return std::static_pointer_cast<T>(RowData(Info<T>(), rowID, &rowDataExists));
    }
    // The cached record with that id and its index in the cache list; null (index 0) when none.
    template <class T>
    std::shared_ptr<T> GetRowFromCache(int rowID, int& index) {
        return std::static_pointer_cast<T>(RowFromCache(Info<T>(), rowID, index));
    }
    template <class T, class Predicate>
    std::shared_ptr<T> Find(Predicate predicate) {
        for (auto& row : GetTableData<T>())
            if (predicate(static_cast<const T&>(*row))) return row;
        return nullptr;
    }
    template <class T, class Predicate>
    Rows<T> FindAll(Predicate predicate) {
        Rows<T> out;
        for (auto& row : GetTableData<T>())
            if (predicate(static_cast<const T&>(*row))) out.push_back(row);
        return out;
    }
    // The highest id in the table; 0 for an empty table.
    template <class T>
    int GetLastID() {
        return LastID(Info<T>());
    }

    // Writes (all refused on a read-only manager).
    template <class T>
    int AddRowData(const std::shared_ptr<T>& row) {
        return AddRows(Info<T>(), {row});
    }
    template <class T>
    int AddTableData(const Rows<T>& rows) {
        return AddRows(Info<T>(), Erase(rows));
    }
    template <class T>
    void UpdateRowData(const std::shared_ptr<T>& row) {
        UpdateRows(Info<T>(), {row});
    }
    template <class T>
    void UpdateTableData(const Rows<T>& rows) {
        UpdateRows(Info<T>(), Erase(rows));
    }
    template <class T>
    void DeleteRowData(const T& row) {
        DeleteRows(Info<T>(), {row.id}, true);
    }
    template <class T>
    void DeleteRowData(const std::shared_ptr<T>& row) {
        DeleteRows(Info<T>(), {row->id}, true);
    }
    template <class T>
    void DeleteRowData(int rowID) {
        DeleteRows(Info<T>(), {rowID}, true);
    }
    template <class T>
    void DeleteTableData(const Rows<T>& rows) {
        std::vector<int> ids;
        for (auto& row : rows) ids.push_back(row->id);
        DeleteRows(Info<T>(), ids, true);
    }
    template <class T>
    void DeleteTableData(const std::vector<int>& ids) {
        DeleteRows(Info<T>(), ids, false);
    }
    // Rebuilds the cache list of T from GetTableData<T>().
    template <class T>
    void ResetDataTableCache() {
        ResetCache(Info<T>());
    }

    // Variables.
    DataVariable GetVariable(const std::string& name);
    // V is an integer, real, flag, text or JSON value (a JSON value of another kind fails with
    // "Unknown variable type '<kind>'").
    template <class V>
    void SetVariable(const std::string& name, const V& value) {
        if constexpr (std::is_same_v<V, bool>)
            SetVariableNumber(name, value ? 1.0f : 0.0f);
        else if constexpr (std::is_arithmetic_v<V>)
            SetVariableNumber(name, static_cast<float>(value));
        else if constexpr (std::is_enum_v<V>)
            SetVariableNumber(name, static_cast<float>(static_cast<std::underlying_type_t<V>>(value)));
        else if constexpr (std::is_same_v<V, engine::json>)
            SetVariableJson(name, value);
        else if constexpr (std::is_convertible_v<const V&, std::string>)
            SetVariableText(name, std::string(value));
        else
            static_assert(!sizeof(V), "a variable holds an integer, real, flag or text");
    }
    void SetVariable(const DataVariable& variable);

    // Inspection.
    const std::map<std::string, Table>& tables() const { return tables_; }
    bool HasCacheList(const std::string& table) const { return cache_.count(table) > 0; }
    int DatabaseVersion();
    // Changes kept in memory because the storage refused them; 0 when everything is on disk.
    size_t UnsavedWrites() const { return unsaved_.size(); }
    // Writes the changes kept in memory now; true when nothing is left unsaved.
    bool FlushUnsaved();
    // Called with the text of every statement this manager runs (debug tools and tests).
    void SetStatementObserver(data::SqliteConnection::StatementObserver observer);

private:
    using AnyRows = std::vector<std::shared_ptr<DataType>>;
    struct CacheList {
        const data::RecordTypeInfo* type = nullptr;
        AnyRows rows;
    };

    template <class T>
    static const data::RecordTypeInfo& Info() {
        static_assert(std::is_base_of_v<DataType, T>, "T must be a record type");
        return data::RecordTypes::Of<T>();
    }
    template <class T>
    static Rows<T> Cast(const AnyRows& rows) {
        Rows<T> out;
        out.reserve(rows.size());
        for (auto& row : rows) out.push_back(std::static_pointer_cast<T>(row));
        return out;
    }
    template <class T>
    static AnyRows Erase(const Rows<T>& rows) {
        return AnyRows(rows.begin(), rows.end());
    }

    // One change to the file, replayable: the statements with their bound values.
    using WriteFn = std::function<void(data::SqliteConnection&)>;

    data::SqliteConnection& Connection();
    // Runs `write` in a transaction of its own (or inside the open batch). When the storage
    // refuses it, it is kept for later and false is returned; the caller applies the change to
    // memory either way.
    bool Persist(WriteFn write);
    void KeepUnsaved(WriteFn write, const data::SqliteError& fault);
    // Says once, until the changes are written again, that progress cannot be saved.
    void ReportTrouble(const std::string& reason);
    void AbandonBatchTransaction();
    void EndBatch();
    AnyRows* CacheOf(const data::RecordTypeInfo& type);
    bool CachedReads() const { return enableDataCaching; }
    void RequireWritable() const;

    AnyRows TableData(const data::RecordTypeInfo& type);
    AnyRows Query(const data::RecordTypeInfo& type, data::Statement& statement);
    std::shared_ptr<DataType> RowData(const data::RecordTypeInfo& type, int rowID, bool* exists);
    std::shared_ptr<DataType> RowFromCache(const data::RecordTypeInfo& type, int rowID, int& index);
    int LastID(const data::RecordTypeInfo& type);
    int AddRows(const data::RecordTypeInfo& type, const AnyRows& rows);
    void UpdateRows(const data::RecordTypeInfo& type, const AnyRows& rows);
    void DeleteRows(const data::RecordTypeInfo& type, const std::vector<int>& ids, bool requireIds);
    void ResetCache(const data::RecordTypeInfo& type);

    // Set-up and schema.
    void SetupDatabaseInfo();
    void DetectTables();
    Table ReadTable(const std::string& name, bool nameFromFile);
    void UpdateVariables();
    void UpdateStructure();
    void CreateTable(const std::string& name);
    void LoadCaches();

    // Variables.
    void RequireVariables() const;
    std::optional<DataVariable> ReadVariable(const std::string& name);
    void SetVariableNumber(const std::string& name, float number);
    void SetVariableText(const std::string& name, const std::string& text);
    void SetVariableJson(const std::string& name, const engine::json& value);
    void WriteVariable(const DataVariable& variable, bool exists);

    std::unique_ptr<data::SqliteConnection> connection_;
    data::SqliteConnection::StatementObserver observer_;
    std::map<std::string, Table> tables_;
    std::map<std::string, CacheList> cache_;
    std::optional<std::vector<DataVariable>> variablesCache_;

    // Changes the storage refused, oldest first, with what later writes must see of them.
    std::vector<WriteFn> unsaved_;
    std::map<std::string, DataVariable> unsavedVariables_;
    std::map<std::string, int> unsavedLastIds_;
    bool troubleReported_ = false;
    double nextRetryAt_ = 0;
    // The open batch: its depth and the changes written into its transaction so far.
    int batchDepth_ = 0;
    std::vector<WriteFn> batchWrites_;
};
