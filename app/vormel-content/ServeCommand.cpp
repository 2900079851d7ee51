/*
 * Serves a content tree on the loopback address until a signal or the time limit ends the wait.
 * The stop signals are caught first, then the server is made, given its geolocation answer and
 * only then announced, so whoever reads the printed address finds that answer already set.
 */
#include "app/vormel-content/ServeCommand.h"

#include <iostream>

#include "app/cli/ArgReader.h"
#include "app/vormel-content/StopSignal.h"
#include "engine/settings/Settings.h"
#include "tools/content/ContentServer.h"
#include "tools/content/ContentSettings.h"

namespace {

constexpr const char* kUsage =
    "usage: vormel-content serve --root DIR --port N [--seconds S] [--config FILE]\n"
    "  --root DIR   the tree to serve (e.g. build/content, so /server/... and /cdn/... resolve)\n"
    "  --port N     loopback port; 0 picks a free one\n"
    "  --seconds S  stop after S seconds instead of at Ctrl-C\n"
    "  --config F   settings file; /geolocation answers its server.geolocation_country\n";

struct ServeArgs {
    std::filesystem::path root;
    // Stays negative unless --port is given, which Parse uses to require it; 0 is a valid request
    // for a free port.
    int port = -1;
    double seconds = 0;
    std::filesystem::path config;
};

bool Parse(const std::vector<std::string>& args, ServeArgs& parsed) {
    cli::ArgReader in(args);
    while (in.Next()) {
        if (in.Is("--root")) in.Value(parsed.root);
        else if (in.Is("--port")) in.Number(parsed.port, "a port", 0, 65535);
        else if (in.Is("--seconds")) in.Number(parsed.seconds, "a number", 0.0);
        else if (in.Is("--config")) in.Value(parsed.config);
        else in.Unknown();
    }
    return in.ok() && !parsed.root.empty() && parsed.port >= 0;
}

}  // namespace

const char* const ServeUsage = kUsage;

int RunServe(const std::vector<std::string>& args) {
    ServeArgs parsed;
    if (!Parse(args, parsed)) {
        std::cerr << kUsage;
        return 2;
    }
    StopSignal::Install();
    try {
        ContentServer server(parsed.root, parsed.port);
        // The result is not checked, unlike in build and sync: settings are optional here, and
        // "US" is passed as the fallback country.
        ContentSettings::Load(parsed.config);
        server.ServeGeolocation(eng::Settings::GetString("server.geolocation_country", "US"));
        std::cout << "serving " << parsed.root.string() << " on http://127.0.0.1:" << server.port() << "/" << std::endl;
        // Left at its default of 0, the limit is off and only a signal ends the wait.
        StopSignal::Wait(parsed.seconds);
    } catch (const std::exception& e) {
        std::cerr << "vormel-content serve: " << e.what() << "\n";
        return 1;
    }
    std::cout << "stopped" << std::endl;
    return 0;
}
