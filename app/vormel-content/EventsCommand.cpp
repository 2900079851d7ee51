/*
 * Prints recorded analytics events from one of two sources: a receiver's file, handed whole to
 * EventReceiver, or the outbox in a data folder, read and printed here row by row. Exactly one
 * source must be named, otherwise the usage text is printed and the exit code is 2.
 */
#include "app/vormel-content/EventsCommand.h"

#include <filesystem>
#include <iostream>

#include "app/cli/ArgReader.h"
#include "engine/store/Outbox.h"
#include "tools/content/EventReceiver.h"

namespace {

constexpr const char* kUsage = "usage: vormel-content events (--data-dir DIR | --db FILE) [--tail N]\n";

struct EventsOptions {
    std::filesystem::path dataDir;
    std::filesystem::path db;  // a receiver's file instead of a data folder
    // The option accepts 1 or more, so 0 only arises when --tail is left out.
    size_t tail = 0;           // 0: all
};

bool Parse(const std::vector<std::string>& args, EventsOptions& options) {
    cli::ArgReader in(args);
    while (in.Next()) {
        if (in.Is("--data-dir")) in.Value(options.dataDir);
        else if (in.Is("--db")) in.Value(options.db);
        else if (in.Is("--tail")) in.Number(options.tail, "a count", 1);
        else in.Unknown();
    }
    // The two emptiness tests must differ: both options given compares false with false, neither
    // compares true with true, and both cases are refused.
    return in.ok() && options.dataDir.empty() != options.db.empty();
}

void Print(const eng::OutboxRow& row) {
    std::cout << row.seq << '\t' << row.time << '\t' << row.service << '\t' << row.kind << '\t' << row.name << '\t'
              << row.properties.value_or("-") << '\n';
}

}  // namespace

const char* const EventsUsage = kUsage;

int RunEvents(const std::vector<std::string>& args) {
    EventsOptions options;
    if (!Parse(args, options)) {
        std::cerr << kUsage;
        return 2;
    }
    if (!options.db.empty()) return EventReceiver::Print(options.db, options.tail, std::cout, std::cerr) ? 0 : 1;
    const auto file = options.dataDir / "analytics.db";
    // Checked before opening, so a wrong folder gets a message with the path that was tried.
    if (!std::filesystem::exists(file)) {
        std::cerr << "vormel-content events: no outbox at " << file.string() << "\n";
        return 1;
    }
    auto outbox = eng::Outbox::Open(file);
    if (!outbox) return 1;
    for (const eng::OutboxRow& row : outbox->Tail(options.tail)) Print(row);
    return 0;
}
