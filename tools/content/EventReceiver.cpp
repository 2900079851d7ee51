#include "tools/content/EventReceiver.h"

#include <httplib.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/store/ReceivedEvents.h"
#include "tools/content/BoundedHttpServer.h"

namespace {

using Json = nlohmann::json;

constexpr size_t kMaxBody = 20 * 1024 * 1024;
// Far deeper than any event needs; writing the properties back recurses once a level.
constexpr int kMaxDepth = 64;

struct TooDeep {};

// The batch, or a discarded value when it is not JSON or nests deeper than kMaxDepth.
Json ParseBatch(const std::string& body, bool& tooDeep) {
    tooDeep = false;
    const Json::parser_callback_t depthCheck = [](int depth, Json::parse_event_t event, Json&) {
        const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        if (opens && depth >= kMaxDepth) throw TooDeep{};
        return true;
    };
    try {
        return Json::parse(body, depthCheck, false);
    } catch (const TooDeep&) {
        tooDeep = true;
        return Json(Json::value_t::discarded);
    }
}

// The body as it arrives, inflated when it was sent compressed; nothing past kMaxBody bytes.
std::optional<std::string> ReadBody(const httplib::ContentReader& read, bool& tooLong) {
    std::string body;
    tooLong = false;
    const bool whole = read([&](const char* data, size_t length) {
        tooLong = body.size() + length > kMaxBody;
        if (!tooLong) body.append(data, length);
        return !tooLong;
    });
    if (!whole) return std::nullopt;
    return body;
}

std::pair<int, std::string> UnreadBody(bool tooLong) {
    if (tooLong) return {413, R"({"error":"body longer than 20 MiB"})"};
    return {400, R"({"error":"unreadable body"})"};
}

// Reads the posted body within the cap and answers with what store makes of it.
void AnswerBatch(const httplib::ContentReader& read, httplib::Response& response,
                 const std::function<std::pair<int, std::string>(const std::string& body)>& store) {
    bool tooLong = false;
    const std::optional<std::string> body = ReadBody(read, tooLong);
    // A declared length past the cap is refused before the handler reads a byte, with 413 set.
    auto [status, answer] = body ? store(*body) : UnreadBody(tooLong || response.status == 413);
    // The rest of a body left unread cannot be told from a next request.
    if (!body) response.set_header("Connection", "close");
    response.status = status;
    response.set_content(answer, "application/json");
}

// A missing key and a value that is not text both come back empty, so callers need just one test.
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
    // Missing properties are stored as an empty object. The compact form keeps an event on one
    // line for Print, and the replace handler swaps invalid UTF-8 for a substitute character where
    // dump would otherwise throw.
    out.properties =
        properties != entry.end() ? properties->dump(-1, ' ', false, Json::error_handler_t::replace) : "{}";
    return !out.uuid.empty() && !out.event.empty() && !out.distinctId.empty();
}

}  // namespace

EventReceiver::EventReceiver(const std::filesystem::path& db, int port)
    : _events(eng::ReceivedEvents::Open(db, true)), _server(std::make_unique<BoundedHttpServer>()) {
    if (!_events) throw std::runtime_error("cannot use " + db.string());
    _server->set_payload_max_length(kMaxBody);
    // Headers and body go out in two writes; with Nagle the body would wait for the poster's
    // delayed acknowledgement, some 40 ms an answer.
    _server->set_tcp_nodelay(true);
    _server->Post(R"(/batch/?)",
                  [this](const httplib::Request&, httplib::Response& response, const httplib::ContentReader& read) {
                      AnswerBatch(read, response, [this](const std::string& body) { return Store(body); });
                  });
    _port = _server->BindLoopback(port);
    if (_port <= 0) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
    _thread = std::thread([this] { _server->listen_after_bind(); });
}

EventReceiver::~EventReceiver() {
    _server->stop();
    _thread.join();
}

std::pair<int, std::string> EventReceiver::Store(const std::string& body) {
    bool tooDeep = false;
    const Json batch = ParseBatch(body, tooDeep);
    if (tooDeep) return {400, R"({"error":"nested deeper than 64 levels"})"};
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
