#include "app/vormel-content/ServeCommand.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include "tools/content/ContentServer.h"

namespace {

constexpr const char* kUsage =
    "usage: vormel-content serve --root DIR --port N [--seconds S]\n"
    "  --root DIR   the tree to serve (e.g. build/content, so /server/... and /cdn/... resolve)\n"
    "  --port N     loopback port; 0 picks a free one\n"
    "  --seconds S  stop after S seconds instead of at Ctrl-C\n";

std::atomic<bool> g_stop{false};

void OnSignal(int) { g_stop = true; }

struct ServeArgs {
    std::filesystem::path root;
    int port = -1;
    double seconds = 0;
};

bool Parse(const std::vector<std::string>& args, ServeArgs& parsed) {
    try {
        for (size_t i = 0; i < args.size(); ++i) {
            if (i + 1 >= args.size()) return false;
            const std::string& value = args[i + 1];
            if (args[i] == "--root") parsed.root = value;
            else if (args[i] == "--port") parsed.port = std::stoi(value);
            else if (args[i] == "--seconds") parsed.seconds = std::stod(value);
            else return false;
            ++i;
        }
    } catch (const std::exception&) {
        return false;
    }
    return !parsed.root.empty() && parsed.port >= 0 && parsed.port <= 65535 && parsed.seconds >= 0;
}

}  // namespace

int RunServe(const std::vector<std::string>& args) {
    ServeArgs parsed;
    if (!Parse(args, parsed)) {
        std::cerr << kUsage;
        return 2;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    try {
        ContentServer server(parsed.root, parsed.port);
        std::cout << "serving " << parsed.root.string() << " on http://127.0.0.1:" << server.port() << "/" << std::endl;
        const auto start = std::chrono::steady_clock::now();
        auto due = [&] {
            return parsed.seconds > 0 &&
                   std::chrono::steady_clock::now() - start >= std::chrono::duration<double>(parsed.seconds);
        };
        while (!g_stop && !due()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } catch (const std::exception& e) {
        std::cerr << "vormel-content serve: " << e.what() << "\n";
        return 1;
    }
    std::cout << "stopped" << std::endl;
    return 0;
}
