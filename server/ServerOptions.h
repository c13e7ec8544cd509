// The server's command line: serving (the default), and the operator's sub-commands `grant`
// and `players`, which work on the same storage.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace rwserver {

enum class ServerCommand { Serve, Grant, Players, Help, Version };

struct ServerOptions {
    ServerCommand command = ServerCommand::Serve;
    std::string listenAddress = "127.0.0.1";
    int listenPort = 8080;
    std::string prefix = "/olvek";
    std::filesystem::path dataDir;  // empty: the default folder
    std::string databaseUrl;        // empty: SQLite in the data folder
    double ratePerSecond = 20;
    double rateBurst = 60;
    size_t threads = 16;
    size_t maxBodyBytes = 16 * 1024;
    int64_t grantPlayer = 0;
    int64_t grantMoney = 0;
};

// A command line that cannot be used; the message says why.
class OptionsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses argv[1..]. The database address may also come from ROADWATCH_SERVER_DATABASE (`env`),
// which keeps a password out of the process list.
ServerOptions ParseServerOptions(int argc, const char* const* argv, const char* databaseFromEnv);

// $XDG_DATA_HOME/roadwatch-server, else ~/.local/share/roadwatch-server, else ./roadwatch-server-data.
std::filesystem::path DefaultServerDataDir();

const char* ServerUsage();

}  // namespace rwserver
