// roadwatch-server: the game server, and the operator's commands on its storage.
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <thread>

#include "server/GameServer.h"
#include "server/ServerCommands.h"

namespace {

// Serves until SIGTERM or SIGINT; the requests in progress finish and every answered update
// is already committed, so nothing written is lost.
int Serve(const rwserver::ServerOptions& options) {
    // Blocked before the storage and the server exist, so that threads they start inherit the
    // mask. A thread with these signals unblocked could receive one and end the whole process by
    // the default action.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);  // every thread made from here on inherits it
    // Writing to a connection the client has closed then fails with an error instead of killing
    // the process.
    signal(SIGPIPE, SIG_IGN);

    // Sized to the request threads, so each can hold a connection at the same time.
    auto storage = rwserver::OpenStorage(options, options.threads);
    rwserver::GameServerSettings settings;
    settings.prefix = options.prefix;
    settings.maxBodyBytes = options.maxBodyBytes;
    settings.ratePerSecond = options.ratePerSecond;
    settings.rateBurst = options.rateBurst;
    settings.threads = options.threads;
    rwserver::GameServer server(*storage, settings);
    int port = server.Bind(options.listenAddress, options.listenPort);
    // The waiter is not started yet, so returning here leaves no thread to join.
    if (port < 0) {
        std::cerr << "roadwatch-server: cannot listen on " << options.listenAddress << ":"
                  << options.listenPort << "\n";
        return 1;
    }
    // Prints the port actually bound, which matters when port 0 was asked for.
    std::cerr << "roadwatch-server: serving http://" << options.listenAddress << ":" << port << options.prefix
              << "/gateway.php with "
              << (options.databaseUrl.empty() ? "SQLite in " + options.dataDir.string()
                                              : std::string("PostgreSQL"))
              << std::endl;

    // sigwait takes the signal in an ordinary thread, so logging and Stop() are allowed here,
    // which they would not be in a signal handler.
    std::thread waiter([&] {
        int received = 0;
        sigwait(&stopSignals, &received);
        if (received != 0) std::cerr << "roadwatch-server: stopping" << std::endl;
        server.Stop();
    });
    // Blocks the main thread while serving. The signal sent afterwards goes out in either case: if
    // the waiter has already taken one, the extra stays blocked and vanishes with the thread. It
    // must precede the join, after which the handle is no longer valid.
    bool served = server.Run();
    // Run() also ends when the listening socket fails; wake the waiter so it can be joined.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    // Closes the storage before the last line is printed, once Run() has answered its requests and
    // the waiter is joined.
    storage.reset();
    std::cerr << "roadwatch-server: stopped" << std::endl;
    return served ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        rwserver::ServerOptions options =
            rwserver::ParseServerOptions(argc, argv, std::getenv("ROADWATCH_SERVER_DATABASE"));
        switch (options.command) {
            case rwserver::ServerCommand::Help:
                std::cout << rwserver::ServerUsage();
                return 0;
            case rwserver::ServerCommand::Version:
                std::cout << "roadwatch-server " << ROADWATCH_VERSION << "\n";
                return 0;
            case rwserver::ServerCommand::Grant:
                return rwserver::RunGrant(options, std::cout, std::cerr);
            case rwserver::ServerCommand::Players:
                return rwserver::RunPlayers(options, std::cout);
            case rwserver::ServerCommand::Serve:
                return Serve(options);
        }
    } catch (const rwserver::OptionsError& e) {
        std::cerr << "roadwatch-server: " << e.what() << "\n" << rwserver::ServerUsage();
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "roadwatch-server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
