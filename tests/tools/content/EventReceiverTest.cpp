// The analytics receiver against hostile posters, over a real loopback server.
#include "tools/content/EventReceiver.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/ReceivedEvents.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;

std::string EventBatch(const std::string& uuid, const std::string& properties = "{}") {
    return R"({"api_key": "k", "batch": [{"uuid": ")" + uuid + R"(", "event": "start", "distinct_id": "d", )" +
           R"("timestamp": "2027-01-01T00:00:00Z", "properties": )" + properties + "}]}";
}

// Properties nested `levels` deep; the batch around them adds three more levels.
std::string Nested(size_t levels) {
    std::string text;
    for (size_t i = 1; i < levels; ++i) text += R"({"a": )";
    text += "{}";
    text.append(levels - 1, '}');
    return text;
}

// A valid, empty batch padded with white space to `size` bytes.
std::string Padded(size_t size) {
    std::string body = R"({"api_key": "k", "batch": [])";
    body.append(size - body.size() - 1, ' ');
    return body + "}";
}

class EventReceiverTest : public ::testing::Test {
protected:
    std::unique_ptr<httplib::Client> Client() const {
        auto client = std::make_unique<httplib::Client>("127.0.0.1", receiver.port());
        client->set_connection_timeout(5s);
        client->set_read_timeout(5s);
        client->set_write_timeout(5s);
        return client;
    }
    size_t Stored() { return eng::ReceivedEvents::Open(dir / "received.db", false)->Tail(1000).size(); }
    // The receiver has closed its side of s.
    static bool Gone(int s) {
        char peek = 0;
        const ssize_t got = recv(s, &peek, 1, MSG_DONTWAIT);
        return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }
    // A socket connected to the receiver, sending nothing yet.
    int Connect() const {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(receiver.port()));
        EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        return s;
    }

    testsupport::TempDir dir;
    EventReceiver receiver{dir / "received.db", 0};
};

struct PostCase {
    const char* name;
    std::function<httplib::Result(httplib::Client&)> post;
    int status;
};

// Too deep a nesting would overflow the stack when the properties are written back; a
// compressed body is capped as it inflates, not once it is whole.
TEST_F(EventReceiverTest, HostileBodiesGetTheirAnswerAndGoodOnesAreStored) {
    const std::vector<PostCase> cases = {
        {"a batch", [](httplib::Client& c) { return c.Post("/batch/", EventBatch("u1"), "application/json"); }, 200},
        {"64 levels deep",
         [](httplib::Client& c) { return c.Post("/batch/", EventBatch("u2", Nested(61)), "application/json"); }, 200},
        {"65 levels deep",
         [](httplib::Client& c) { return c.Post("/batch/", EventBatch("u3", Nested(62)), "application/json"); }, 400},
        {"100000 levels deep",
         [](httplib::Client& c) { return c.Post("/batch/", EventBatch("u4", Nested(100000)), "application/json"); },
         400},
        {"a gzip batch",
         [](httplib::Client& c) {
             c.set_compress(true);
             return c.Post("/batch/", EventBatch("u5"), "application/json");
         },
         200},
        {"21 MiB declared", [](httplib::Client& c) { return c.Post("/batch/", Padded(21u << 20), "application/json"); },
         413},
        {"gzip inflating to 64 MiB",
         [](httplib::Client& c) {
             c.set_compress(true);
             return c.Post("/batch/", Padded(64u << 20), "application/json");
         },
         413},
    };
    for (const PostCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = Client();
        const httplib::Result result = c.post(*client);
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_EQ(result->status, c.status) << result->body;
    }
    EXPECT_EQ(Stored(), 3u) << "the batch, the 64 levels and the gzip batch";
}

// Clients that connect and wait, or send their headers a byte at a time, each hold only their own
// connection, and only until its time limits: a batch posted meanwhile is answered at once.
TEST_F(EventReceiverTest, IdleAndSlowConnectionsNeitherDelayABatchNorStayOpen) {
    std::vector<int> idle, slow;
    for (int i = 0; i < 64; ++i) idle.push_back(Connect());
    for (int i = 0; i < 64; ++i) slow.push_back(Connect());
    const std::string head = "POST /batch/ HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
    std::vector<bool> closed(slow.size(), false);
    // One byte a connection every 200 ms until the server closes it, for at most 30 s.
    std::thread trickle([&] {
        const auto until = std::chrono::steady_clock::now() + 30s;
        for (size_t byte = 0; std::chrono::steady_clock::now() < until; ++byte) {
            bool open = false;
            for (size_t i = 0; i < slow.size(); ++i) {
                if (closed[i]) continue;
                const char c = byte < head.size() ? head[byte] : 'x';
                if (Gone(slow[i]) || send(slow[i], &c, 1, MSG_NOSIGNAL) < 0) closed[i] = true;
                else open = true;
            }
            if (!open) return;
            std::this_thread::sleep_for(200ms);
        }
    });
    std::this_thread::sleep_for(500ms);  // the slow ones have started their headers

    auto client = Client();
    const httplib::Result result = client->Post("/batch/", EventBatch("u1"), "application/json");
    EXPECT_TRUE(result && result->status == 200) << (result ? result->body : httplib::to_string(result.error()));

    trickle.join();
    for (size_t i = 0; i < slow.size(); ++i) EXPECT_TRUE(closed[i]) << "slow connection " << i << " still open";
    for (size_t i = 0; i < idle.size(); ++i) EXPECT_TRUE(Gone(idle[i])) << "idle connection " << i << " still open";
    for (int s : idle) close(s);
    for (int s : slow) close(s);
}

}  // namespace
