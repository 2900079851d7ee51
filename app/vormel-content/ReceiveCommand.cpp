/*
 * Runs the analytics receiver until a signal or the time limit ends it. The receiver lives inside
 * the try block, so it is destroyed before "stopped" is printed.
 */
#include "app/vormel-content/ReceiveCommand.h"

#include <iostream>

#include "app/cli/ArgReader.h"
#include "app/vormel-content/StopSignal.h"
#include "tools/content/EventReceiver.h"

namespace {

constexpr const char* kUsage =
    "usage: vormel-content receive --port N --db FILE [--seconds S]\n"
    "  --port N     loopback port; 0 picks a free one\n"
    "  --db FILE    SQLite file the received events go to (see `events --db FILE`)\n"
    "  --seconds S  stop after S seconds instead of at Ctrl-C\n";

struct ReceiveArgs {
    std::filesystem::path db;
    // Marks a port that was not given; 0 cannot do so because it asks for a free port.
    int port = -1;
    double seconds = 0;
};

bool Parse(const std::vector<std::string>& args, ReceiveArgs& parsed) {
    cli::ArgReader in(args);
    while (in.Next()) {
        if (in.Is("--db")) in.Value(parsed.db);
        else if (in.Is("--port")) in.Number(parsed.port, "a port", 0, 65535);
        else if (in.Is("--seconds")) in.Number(parsed.seconds, "a number", 0.0);
        else in.Unknown();
    }
    // Only reader errors get a line of their own; a missing --db or --port shows just the usage
    // text.
    if (!in.ok()) std::cerr << "vormel-content receive: " << in.error() << "\n";
    return in.ok() && !parsed.db.empty() && parsed.port >= 0;
}

}  // namespace

const char* const ReceiveUsage = kUsage;

int RunReceive(const std::vector<std::string>& args) {
    ReceiveArgs parsed;
    if (!Parse(args, parsed)) {
        std::cerr << kUsage;
        return 2;
    }
    // Installed before the receiver starts, so a Ctrl-C during startup is caught too.
    StopSignal::Install();
    try {
        EventReceiver receiver(parsed.db, parsed.port);
        // The port is asked of the receiver, since the parsed one may be 0. The flush lets a
        // program reading this through a pipe learn the address at once.
        std::cout << "receiving on http://127.0.0.1:" << receiver.port() << "/ into " << parsed.db.string()
                  << std::endl;
        StopSignal::Wait(parsed.seconds);
    } catch (const std::exception& e) {
        std::cerr << "vormel-content receive: " << e.what() << "\n";
        return 1;
    }
    std::cout << "stopped" << std::endl;
    return 0;
}
