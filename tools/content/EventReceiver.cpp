#include "tools/content/EventReceiver.h"

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/store/ReceivedEvents.h"

namespace {

using Json = nlohmann::json;

constexpr size_t kMaxBody = 20 * 1024 * 1024;

std::string Text(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// One event of a batch; false when it lacks what the receiver needs.
bool Read(const Json& entry, const std::string& apiKey, eng::ReceivedEvent& out) {
    if (!entry.is_object()) return false;
    out.uuid = Text(entry, "uuid");
    out.event = Text(entry, "event");
    out.distinctId = Text(entry, "distinct_id");
    out.timestamp = Text(entry, "timestamp");
    out.apiKey = apiKey;
    const auto properties = entry.find("properties");
    if (properties != entry.end() && !properties->is_object()) return false;
    out.properties =
        properties != entry.end() ? properties->dump(-1, ' ', false, Json::error_handler_t::replace) : "{}";
    return !out.uuid.empty() && !out.event.empty() && !out.distinctId.empty();
}

}  // namespace

EventReceiver::EventReceiver(const std::filesystem::path& db, int port)
    : _events(eng::ReceivedEvents::Open(db, true)), _server(std::make_unique<httplib::Server>()) {
    if (!_events) throw std::runtime_error("cannot use " + db.string());
    _server->set_payload_max_length(kMaxBody);
    // Headers and body go out in two writes; with Nagle the body would wait for the poster's
    // delayed acknowledgement, some 40 ms an answer.
    _server->set_tcp_nodelay(true);
    _server->Post(R"(/batch/?)", [this](const httplib::Request& request, httplib::Response& response) {
        auto [status, body] = Store(request.body);
        response.status = status;
        response.set_content(body, "application/json");
    });
    _port = port == 0 ? _server->bind_to_any_port("127.0.0.1") : (_server->bind_to_port("127.0.0.1", port) ? port : -1);
    if (_port <= 0) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
    _thread = std::thread([this] { _server->listen_after_bind(); });
}

EventReceiver::~EventReceiver() {
    _server->stop();
    _thread.join();
}

std::pair<int, std::string> EventReceiver::Store(const std::string& body) {
    const Json batch = Json::parse(body, nullptr, false);
    const std::string apiKey = batch.is_object() ? Text(batch, "api_key") : "";
    if (apiKey.empty() || !batch.contains("batch") || !batch["batch"].is_array())
        return {400, R"({"error":"expected {\"api_key\": ..., \"batch\": [...]}"})"};
    std::vector<eng::ReceivedEvent> events;
    for (const Json& entry : batch["batch"])
        if (!Read(entry, apiKey, events.emplace_back()))
            return {400, R"({"error":"every event needs event, distinct_id and uuid"})"};
    std::lock_guard lock(_mutex);
    if (!_events->Store(events)) return {503, R"({"error":"not stored"})"};
    return {200, R"({"status":1})"};
}

bool EventReceiver::Print(const std::filesystem::path& db, size_t tail, std::ostream& out, std::ostream& err) {
    auto events = std::filesystem::exists(db) ? eng::ReceivedEvents::Open(db, false) : nullptr;
    if (!events) {
        err << "vormel-content events: no received events in " << db.string() << "\n";
        return false;
    }
    try {
        for (const eng::ReceivedEvent& e : events->Tail(tail))
            out << e.seq << '\t' << e.timestamp << '\t' << e.event << '\t' << e.distinctId << '\t' << e.properties
                << '\n';
    } catch (const std::runtime_error& e) {
        err << "vormel-content events: " << db.string() << ": " << e.what() << "\n";
        return false;
    }
    return true;
}
