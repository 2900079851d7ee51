#include "app/vormel-content/EventsCommand.h"

#include <charconv>
#include <filesystem>
#include <iostream>

#include "engine/store/Outbox.h"

namespace {

constexpr const char* kUsage = "usage: vormel-content events --data-dir DIR [--tail N]\n";

struct EventsOptions {
    std::filesystem::path dataDir;
    size_t tail = 0;  // 0: all
};

bool ParseCount(const std::string& text, size_t& count) {
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
    return ec == std::errc() && ptr == text.data() + text.size() && count > 0;
}

bool Parse(const std::vector<std::string>& args, EventsOptions& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--data-dir" && hasValue) {
            options.dataDir = args[++i];
        } else if (args[i] == "--tail" && hasValue) {
            if (!ParseCount(args[++i], options.tail)) return false;
        } else {
            return false;
        }
    }
    return !options.dataDir.empty();
}

void Print(const eng::OutboxRow& row) {
    std::cout << row.seq << '\t' << row.time << '\t' << row.service << '\t' << row.kind << '\t' << row.name << '\t'
              << row.properties.value_or("-") << '\n';
}

}  // namespace

int RunEvents(const std::vector<std::string>& args) {
    EventsOptions options;
    if (!Parse(args, options)) {
        std::cerr << kUsage;
        return 2;
    }
    const auto file = options.dataDir / "analytics.db";
    if (!std::filesystem::exists(file)) {
        std::cerr << "vormel-content events: no outbox at " << file.string() << "\n";
        return 1;
    }
    auto outbox = eng::Outbox::Open(file);
    if (!outbox) return 1;
    for (const eng::OutboxRow& row : outbox->Tail(options.tail)) Print(row);
    return 0;
}
