// The engine log: every line goes to standard error, to a file in the data folder and to a
// ring of recent lines that the automation console and tests can read.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Log {
public:
    static void Write(const std::string& line);
    static void Warning(const std::string& line) { Write("WARNING: " + line); }
    static void Error(const std::string& line) { Write("ERROR: " + line); }

    // The last `count` lines, oldest first.
    static std::vector<std::string> Recent(size_t count);
    static void ClearRecent();

    // Opens (appending) the log file; an empty path closes it.
    static void OpenFile(const std::string& path);
    static void SetEcho(bool toStandardError);

    using Listener = std::function<void(const std::string&)>;
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
};

}  // namespace engine
