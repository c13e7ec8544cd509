// Helpers of the data store tests: a temporary folder, direct SQL on a database file, and
// managers opened on a file.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/Sqlite.h"

namespace datatest {

// Owns one uniquely named folder and deletes it with its contents on destruction. Declare it
// before the managers and connections that use its files, so that they close first.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rw-data-XXXXXX").string();
        // mkdtemp writes the generated name over the trailing X characters, so it needs a mutable
        // buffer.
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        // With an error code, remove_all reports a failed removal without throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Runs SQL on a database file behind the manager's back.
class RawDb {
public:
    explicit RawDb(const std::string& path) : connection_(path) {}
    void Exec(const std::string& sql) { connection_.Execute(sql); }
    // Returns the first column of the first row. The marker for no row keeps a missing row
    // distinct from an empty text.
    std::string Text(const std::string& sql) {
        data::Statement s(connection_, sql);
        return s.Step() ? s.Text(0) : "<none>";
    }
    // Gives -1 when the query yields no row, a value that a count can never have.
    long long Int(const std::string& sql) {
        data::Statement s(connection_, sql);
        return s.Step() ? s.Int(0) : -1;
    }
    std::vector<std::string> Column(const std::string& sql) {
        data::Statement s(connection_, sql);
        std::vector<std::string> out;
        while (s.Step()) out.push_back(s.Text(0));
        return out;
    }
    bool HasTable(const std::string& name) {
        return Int("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '" + name + "'") == 1;
    }

private:
    data::SqliteConnection connection_;
};

// The defaults let a test name just the settings it cares about. Designated initializers must
// follow the order of these fields.
struct Options {
    std::string nameSpace;
    int version = 1;
    bool readOnly = false;
    bool caching = false;
    std::vector<DataVariableInitializer> variables;
};

// Assigns the settings without opening anything, for tests that still have to set shippedFileName
// and call Awake themselves.
inline std::unique_ptr<DataManager> Configure(const Options& o) {
    auto m = std::make_unique<DataManager>();
    m->dataTypesNamespace = o.nameSpace;
    m->dataBaseVersion = o.version;
    m->isReadOnly = o.readOnly;
    m->enableDataCaching = o.caching;
    m->dataVariablesDeclaration = o.variables;
    return m;
}

// The settings must be in place before Setup runs, since Setup works from them.
inline std::unique_ptr<DataManager> Open(const std::string& path, const Options& o) {
    auto m = Configure(o);
    m->Setup(path);
    return m;
}

// The temporary stream is closed at the end of the statement, so the bytes are written out by the
// time the function returns.
inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The message of the exception `fn` throws, or "<no exception>".
template <class Exception = std::exception, class Fn>
std::string MessageOf(Fn&& fn) {
    // Only Exception and types derived from it are caught. Anything else passes through and fails
    // the test, so the template argument also checks the exception's type.
    try {
        fn();
    } catch (const Exception& e) {
        return e.what();
    }
    return "<no exception>";
}

}  // namespace datatest
