// Command-line parsing for roadwatch-server.
#include "server/ServerOptions.h"

#include <charconv>
#include <cstdlib>
#include <vector>

namespace rwserver {

namespace {

// Turns the command line into a ServerOptions and throws OptionsError at the first thing it cannot
// accept. ParseServerOptions goes through the arguments once, storing options as they come and
// setting other words aside for the sub-command, which it reads after the loop. The helpers check
// a value before storing it. A later option overrides an earlier one, and --database overrides the
// address from the environment.
template <class Number>
Number OptionNumber(const std::string& option, const std::string& text, Number low, Number high) {
    Number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
        value > high)
        throw OptionsError(option + " needs a number from " + std::to_string(low) + " to " +
                           std::to_string(high) + ", not '" + text + "'");
    return value;
}

double OptionReal(const std::string& option, const std::string& text) {
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // The end test refuses trailing text such as 5x. Writing the lower bound as a negated
    // comparison also refuses NaN, which strtod accepts, and the upper bound refuses infinity.
    if (text.empty() || *end != '\0' || !(value >= 0) || value > 1e9)
        throw OptionsError(option + " needs a number of 0 or more, not '" + text + "'");
    return value;
}

void OptionListen(const std::string& text, ServerOptions& options) {
    // Searching for the last colon leaves those of an IPv6 address in the host: [::1]:8080 splits
    // into [::1] and 8080. The brackets are then removed, giving ::1.
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        throw OptionsError("--listen needs ADDRESS:PORT, not '" + text + "'");
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    options.listenAddress = host;
    options.listenPort = OptionNumber<int>("--listen", text.substr(colon + 1), 0, 65535);
}

void OptionPrefix(const std::string& text, ServerOptions& options) {
    std::string prefix = text;
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    // Trailing slashes are already gone, so olvek/ and /olvek both end up as /olvek, and a lone /
    // becomes the empty prefix.
    if (!prefix.empty() && prefix.front() != '/') prefix = "/" + prefix;
    for (char c : prefix)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '-' || c == '_' || c == '.'))
            throw OptionsError("--prefix takes letters, digits and / - _ . only, not '" + text + "'");
    // Single dots pass the character check, so /v1.2 is allowed and the double dot needs a test of
    // its own.
    if (prefix.find("..") != std::string::npos) throw OptionsError("--prefix may not hold '..'");
    options.prefix = prefix;
}

}  // namespace

const char* ServerUsage() {
    return "usage: roadwatch-server [options]            serve the game\n"
           "       roadwatch-server grant ID MONEY [options]  queue a delivery of MONEY coins for player ID\n"
           "       roadwatch-server players [options]      count players, active ones and the top levels\n"
           "options:\n"
           "  --listen ADDR:PORT   address to serve on (default 127.0.0.1:8080)\n"
           "  --prefix PATH        path before /gateway.php (default /olvek)\n"
           "  --data-dir DIR       folder of the SQLite database (default $XDG_DATA_HOME/roadwatch-server)\n"
           "  --database URL       postgresql://... to use PostgreSQL instead of SQLite\n"
           "                       (or set ROADWATCH_SERVER_DATABASE, which keeps a password out of ps)\n"
           "  --rate N             requests per second per address (default 20, 0 = no limit)\n"
           "  --burst N            requests an address may send at once (default 60)\n"
           "  --threads N          request threads (default 16)\n"
           "  --max-body BYTES     largest request body (default 16384)\n"
           "  --help, --version\n";
}

std::filesystem::path DefaultServerDataDir() {
    // A variable that is set but empty counts as unset, here and for HOME below.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "roadwatch-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "roadwatch-server";
    return "roadwatch-server-data";
}

ServerOptions ParseServerOptions(int argc, const char* const* argv, const char* databaseFromEnv) {
    ServerOptions options;
    // Stored before the loop so that a --database option replaces it.
    if (databaseFromEnv) options.databaseUrl = databaseFromEnv;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Moves i past the value, so the loop does not read it again as an option or word. Call it
        // once per option at most. The next argument is taken whatever it looks like, even if it
        // starts with dashes.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw OptionsError(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h")
            options.command = ServerCommand::Help;
        else if (arg == "--version")
            options.command = ServerCommand::Version;
        else if (arg == "--listen")
            OptionListen(value(), options);
        else if (arg == "--prefix")
            OptionPrefix(value(), options);
        else if (arg == "--data-dir")
            options.dataDir = value();
        else if (arg == "--database")
            options.databaseUrl = value();
        else if (arg == "--rate")
            options.ratePerSecond = OptionReal(arg, value());
        else if (arg == "--burst")
            options.rateBurst = OptionReal(arg, value());
        else if (arg == "--threads")
            options.threads = OptionNumber<size_t>(arg, value(), 1, 256);
        else if (arg == "--max-body")
            options.maxBodyBytes = OptionNumber<size_t>(arg, value(), 1024, 1 << 20);
        else if (arg.rfind("--", 0) == 0)
            throw OptionsError("unknown option " + arg);
        else
            words.push_back(arg);
    }
    // Returns before the checks below, so help and version work even when the environment holds an
    // unusable database address. A bad option elsewhere on the line has still thrown by now.
    if (options.command == ServerCommand::Help || options.command == ServerCommand::Version) return options;
    if (!words.empty()) {
        if (words[0] == "grant") {
            if (words.size() != 3) throw OptionsError("grant needs a player's ID and an amount of MONEY");
            options.command = ServerCommand::Grant;
            options.grantPlayer = OptionNumber<int64_t>("grant's ID", words[1], 1, INT64_MAX);
            // Only words starting with two dashes are treated as options, so an amount of -5
            // arrives here as a word and fails the lower bound of 1.
            options.grantMoney = OptionNumber<int64_t>("grant's MONEY", words[2], 1, 2147483647);
        } else if (words[0] == "players") {
            if (words.size() != 1) throw OptionsError("players takes no arguments");
            options.command = ServerCommand::Players;
        } else {
            throw OptionsError("unknown command " + words[0]);
        }
    }
    // Checked after the loop so that an address from the environment is tested too. Only the
    // beginning is compared; the rest is left to the connection attempt.
    if (!options.databaseUrl.empty() && options.databaseUrl.rfind("postgresql://", 0) != 0 &&
        options.databaseUrl.rfind("postgres://", 0) != 0)
        throw OptionsError("--database takes a postgresql:// address");
    // Filled in last, so the environment is consulted only when no folder was given.
    if (options.dataDir.empty()) options.dataDir = DefaultServerDataDir();
    return options;
}

}  // namespace rwserver
