// The database manager's `Variables` store: typed progress values by name.
#include <algorithm>

#include "data/DataManager.h"

using data::Statement;

// Looks at tables_, not at the file, so the table has to have been found by DetectTables or
// created by UpdateVariables first.
void DataManager::RequireVariables() const {
    if (!tables_.count("Variables")) throw DataManagerException("Table Variables is not detected");
}

// Returns nullopt only when the query ran and found no row. The setters take that as the sign to
// INSERT instead of UPDATE, so a failed read must not be reported that way.
std::optional<DataVariable> DataManager::ReadVariable(const std::string& name) {
    // A value kept in memory while the storage refuses writes is newer than the file's.
    if (auto it = unsavedVariables_.find(name); it != unsavedVariables_.end()) return it->second;
    Statement select(Connection(), "SELECT * FROM Variables WHERE name = ?");
    select.Bind(1, name);
    bool found = false;
    try {
        found = select.Step();
    } catch (const data::SqliteError& error) {
        // A file that cannot be read now (a transaction the storage would not let SQLite undo yet):
        // the cache knows what this manager wrote and read.
        if (!data::IsStorageFault(error.code()) || !variablesCache_) throw;
        auto it = std::find_if(variablesCache_->begin(), variablesCache_->end(),
                               [&](const DataVariable& v) { return v.name == name; });
        // Without a cached value nobody can tell whether the row exists, so the storage error goes
        // on to the caller.
        if (it == variablesCache_->end()) throw;
        return *it;
    }
    if (!found) return std::nullopt;
    DataVariable variable;
    for (int c = 0; c < select.ColumnCount(); ++c) {
        const std::string column = select.ColumnName(c);
        if (column == "id")
            variable.id = static_cast<int>(select.Int(c));
        else if (column == "name")
            variable.name = select.Text(c);
        else if (column == "number")
            variable.number = static_cast<float>(select.Real(c));
        else if (column == "text")
            variable.text = select.Text(c);
    }
    return variable;
}

// Looks in the cache, then in the unsaved changes and the file through ReadVariable, and remembers
// what it found there. An unknown name throws and is not cached, so it is looked up again next
// time.
DataVariable DataManager::GetVariable(const std::string& name) {
    RequireVariables();
    std::optional<DataVariable> found;
    if (variablesCache_) {
        auto it = std::find_if(variablesCache_->begin(), variablesCache_->end(),
                               [&](const DataVariable& v) { return v.name == name; });
        if (it != variablesCache_->end()) found = *it;
    }
    if (!found) {
        found = ReadVariable(name);
        if (!found) throw DataManagerException("Variable with name '" + name + "' is not exists");
        if (variablesCache_) variablesCache_->push_back(*found);
    }
    DataVariable out;
    out.id = found->id;
    out.name = found->name;
    out.number = found->number;
    out.text = found->text;
    if (!out.text.empty()) {
        // Parsing without exceptions: text such as hello is discarded and leaves `node` as it was
        // constructed, while {"a":1} becomes an object and 12 a number. `text` keeps the original
        // characters in each case.
        engine::json parsed = engine::json::parse(out.text, nullptr, false);
        if (!parsed.is_discarded()) out.node = std::move(parsed);
    }
    return out;
}

void DataManager::WriteVariable(const DataVariable& variable, bool exists) {
    // Going through float limits the stored precision: 16777217 is written as 16777216.
    const double number = static_cast<double>(static_cast<float>(variable.number));
    // Both statements take number, text and name in the same order, so one set of binds serves
    // either.
    const std::string sql = exists ? "UPDATE Variables SET number = ?, text = ? WHERE name = ?"
                                   : "INSERT INTO Variables (number, text, name) VALUES (?, ?, ?)";
    auto insertedId = std::make_shared<int>(0);  // outlives the call when the write is replayed later
    // The lambda captures copies, because it may run long after `variable` is gone.
    const bool written = Persist([sql, number, text = variable.text, name = variable.name,
                                  insertedId](data::SqliteConnection& connection) {
        Statement write(connection, sql);
        write.Bind(1, number).Bind(2, text).Bind(3, name);
        write.Run();
        *insertedId = static_cast<int>(sqlite3_last_insert_rowid(connection.Handle()));
    });
    // ReadVariable looks here first. After a refused INSERT the next write of that name therefore
    // sees it as existing and is queued as an UPDATE, which replays after the INSERT and does not
    // add a second row.
    if (!written) unsavedVariables_[variable.name] = variable;

    if (!variablesCache_) return;
    DataVariable cached;
    // A new row that could not be written has no id yet and is cached with 0.
    cached.id = exists ? variable.id : (written ? *insertedId : 0);
    cached.name = variable.name;
    cached.number = variable.number;
    cached.text = variable.text;
    auto it = std::find_if(variablesCache_->begin(), variablesCache_->end(),
                           [&](const DataVariable& v) { return v.name == variable.name; });
    if (it != variablesCache_->end()) {
        // A value taken from the unsaved changes may carry id 0; an id the cache already knows is
        // kept over it.
        if (exists && cached.id == 0) cached.id = it->id;
        *it = std::move(cached);
    } else {
        variablesCache_->push_back(std::move(cached));
    }
}

// Starts from the stored variable so that its text survives a change of the number. A name not
// stored yet starts from a default DataVariable.
void DataManager::SetVariableNumber(const std::string& name, float number) {
    RequireWritable();
    RequireVariables();
    std::optional<DataVariable> stored = ReadVariable(name);
    DataVariable variable = stored.value_or(DataVariable{});
    variable.name = name;
    variable.number = number;
    WriteVariable(variable, stored.has_value());
}

// The counterpart of SetVariableNumber: only the text changes and the stored number is written
// back with it.
void DataManager::SetVariableText(const std::string& name, const std::string& text) {
    RequireWritable();
    RequireVariables();
    std::optional<DataVariable> stored = ReadVariable(name);
    DataVariable variable = stored.value_or(DataVariable{});
    variable.name = name;
    variable.text = text;
    WriteVariable(variable, stored.has_value());
}

// true is stored as 1 and a string goes to the text field. Null, arrays and objects throw before
// anything is written.
void DataManager::SetVariableJson(const std::string& name, const engine::json& value) {
    if (value.is_boolean())
        SetVariableNumber(name, value.get<bool>() ? 1.0f : 0.0f);
    else if (value.is_number())
        SetVariableNumber(name, static_cast<float>(value.get<double>()));
    else if (value.is_string())
        SetVariableText(name, value.get<std::string>());
    else
        throw DataManagerException("Unknown variable type '" + std::string(value.type_name()) + "'");
}

// Replaces number and text together, unlike the setters for a single value. The id comes from the
// stored row when there is one, whatever the caller's copy holds; `node` is not written, so a
// change made only there is not saved.
void DataManager::SetVariable(const DataVariable& variable) {
    RequireWritable();
    RequireVariables();
    std::optional<DataVariable> stored = ReadVariable(variable.name);
    DataVariable toWrite = variable;
    if (stored) toWrite.id = stored->id;
    WriteVariable(toWrite, stored.has_value());
}
