/*
 * Exercises WebRequest from building to completion, against a local HTTP server, file URLs, a port
 * that refuses connections and a server that gives no answer. A typical test creates a request,
 * adds headers or a completion callback, calls Send, waits with WaitDone and then checks result,
 * code, error and body. Completion callbacks run from WebRequestPump, not from Send or Abort. The
 * pump is static state shared between tests, so the fixture shuts it down after each one.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestPump.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServer.h"

namespace {

using eng::WebRequest;
using eng::WebRequestPump;
using eng::WebResult;
using nettest::WaitDone;

// Registers the routes before the server starts, so the first request already finds them. The
// handlers run on the server's side and write into the fixture, so a test reads _postedBody and
// _postedType only after its request has ended.
class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = _server.server();
        s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Custom", "yes");
            res.set_content("hello world", "text/plain");
        });
        s.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("X-Probe"), "text/plain");
        });
        // The captured digits become the status: /status/404 gives matches[1] "404" and so a 404
        // answer. The body is the same for each code, which lets the tests check that it survives
        // an error.
        s.Get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("error page", "text/html");
        });
        // The target is a path without a host, so the client has to resolve it against the address
        // it asked.
        s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
        s.Post("/upload", [this](const httplib::Request& req, httplib::Response& res) {
            // Both fields are stored before the answer is filled in, so they are complete once the
            // client has seen "stored".
            _postedBody = req.body;
            _postedType = req.get_header_value("Content-Type");
            res.set_content("stored", "text/plain");
        });
        _server.Start();
    }
    // Runs before the fixture's members are destroyed, so the pump is shut down while _server
    // still exists.
    void TearDown() override { WebRequestPump::Shutdown(); }

    // Uses EXPECT_TRUE because the ASSERT macros need a function that returns void. When the wait
    // fails, the test is marked as failed but goes on with a request that may not be done.
    std::shared_ptr<WebRequest> Fetch(const std::string& url) {
        auto request = WebRequest::Get(url);
        request->Send();
        EXPECT_TRUE(WaitDone(*request)) << url;
        return request;
    }

    nettest::TestServer _server;
    std::string _postedBody;
    std::string _postedType;
};

TEST_F(WebRequestTest, GetsTextWithHeadersAndCompletesOnce) {
    auto request = WebRequest::Get(_server.Url("/text"));
    int calls = 0;
    request->OnComplete([&](WebRequest& r) {
        ++calls;
        EXPECT_TRUE(r.isDone());
    });
    request->Send();
    // Send only starts the transfer; the request must not be done before the wait begins.
    EXPECT_FALSE(request->isDone());
    ASSERT_TRUE(WaitDone(*request));
    // One more poll after the end would show up a callback that is called a second time.
    WebRequestPump::Poll();

    EXPECT_EQ(calls, 1);
    EXPECT_EQ(request->result(), WebResult::Success);
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->text(), "hello world");
    // "hello world" is 11 bytes, the same number that Content-Length gives below.
    EXPECT_EQ(request->downloadedBytes(), 11u);
    EXPECT_FLOAT_EQ(request->downloadProgress(), 1.0f);
    // Header names are looked up without regard to case: the server sent "X-Custom". A header that
    // is absent gives an empty string, not an error.
    EXPECT_EQ(request->GetResponseHeader("x-CUSTOM"), "yes");
    EXPECT_EQ(request->GetResponseHeader("Content-Length"), "11");
    EXPECT_EQ(request->GetResponseHeader("X-Absent"), "");
    EXPECT_TRUE(WebRequestPump::Idle());

    // A listener added after the end runs at once.
    request->OnComplete([&](WebRequest&) { ++calls; });
    // The count goes from 1 to 2 without another poll, so this listener ran inside OnComplete
    // itself.
    EXPECT_EQ(calls, 2);
}

TEST_F(WebRequestTest, SendsCustomRequestHeaders) {
    auto request = WebRequest::Get(_server.Url("/echo"));
    request->SetRequestHeader("X-Probe", "first");
    request->SetRequestHeader("x-probe", "second");  // replaces, whatever the case
    request->Send();
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_EQ(request->text(), "second");
}

TEST_F(WebRequestTest, HttpErrorsCarryStatusLineText) {
    // The error text is the full status line, protocol version and reason phrase included, so
    // callers can compare it as a string.
    const std::pair<int, const char*> cases[] = {
        {404, "HTTP/1.1 404 Not Found"},
        {416, "HTTP/1.1 416 Range Not Satisfiable"},
        {500, "HTTP/1.1 500 Internal Server Error"},
        {503, "HTTP/1.1 503 Service Unavailable"},
    };
    for (auto [code, text] : cases) {
        auto request = Fetch(_server.Url("/status/" + std::to_string(code)));
        // ProtocolError means that an answer arrived with an error status. When no answer arrives
        // at all, the result is ConnectionError and the code is 0.
        EXPECT_EQ(request->result(), WebResult::ProtocolError) << code;
        EXPECT_EQ(request->responseCode(), code);
        EXPECT_EQ(request->error(), text);
        EXPECT_EQ(request->text(), "error page") << "the body of an error answer is still readable";
    }
}

TEST_F(WebRequestTest, FollowsRedirects) {
    auto request = Fetch(_server.Url("/redirect"));
    EXPECT_EQ(request->result(), WebResult::Success);
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->text(), "hello world");
    // The redirect route sets no X-Custom, so this value shows that the headers are those of the
    // final answer.
    EXPECT_EQ(request->GetResponseHeader("x-custom"), "yes");
}

TEST_F(WebRequestTest, ClosedPortIsAConnectionError) {
    auto request = Fetch("http://127.0.0.1:" + std::to_string(nettest::ClosedPort()) + "/text");
    EXPECT_EQ(request->result(), WebResult::ConnectionError);
    EXPECT_EQ(request->responseCode(), 0);
    // The first letter is left off so that both "Connect" and "connect" match.
    EXPECT_NE(request->error().find("onnect"), std::string::npos) << request->error();
}

TEST_F(WebRequestTest, ReadsFileUrls) {
    testsupport::TempDir dir;
    // The tab and the CR LF pair must come back unchanged, without any newline translation.
    testsupport::WriteFile(dir / "table.txt", "a\tb\r\n");
    auto request = Fetch("file://" + (dir / "table.txt").string());
    EXPECT_EQ(request->result(), WebResult::Success);
    // A file has no HTTP status, so the code stays 0 on success too. Only result() tells a file
    // that was read from one that failed.
    EXPECT_EQ(request->responseCode(), 0);
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->text(), "a\tb\r\n");

    auto missing = Fetch("file://" + (dir / "absent.txt").string());
    EXPECT_EQ(missing->result(), WebResult::ConnectionError);
    EXPECT_NE(missing->error().find("absent.txt"), std::string::npos) << missing->error();
}

TEST_F(WebRequestTest, PostsBodyWithContentType) {
    std::string body(5000, 'x');  // large enough that a client would otherwise wait for "100 Continue"
    auto request = WebRequest::Post(_server.Url("/upload"), body, "application/json");
    request->Send();
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_EQ(request->result(), WebResult::Success);
    EXPECT_EQ(request->text(), "stored");
    EXPECT_EQ(_postedBody, body);
    EXPECT_EQ(_postedType, "application/json");
}

TEST_F(WebRequestTest, AbortEndsTheRequestAndStillReportsOnce) {
    nettest::SilentServer silent;
    auto request = WebRequest::Get(silent.Url("/never"));
    int calls = 0;
    request->OnComplete([&](WebRequest&) { ++calls; });
    request->Send();
    // A fixed number of polls lets the transfer get under way; waiting for its end is no choice
    // with a server that stays silent.
    for (int i = 0; i < 5; ++i) WebRequestPump::Poll();
    // Abort settles the state at once: done, result and error can be read straight after it, while
    // the callback is left for the next poll.
    request->Abort();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), WebResult::ConnectionError);
    EXPECT_EQ(request->error(), "Request aborted");
    EXPECT_EQ(calls, 0) << "completion runs from the pump, not from inside Abort";
    // The first poll delivers the callback and the second shows that it is not delivered again.
    WebRequestPump::Poll();
    WebRequestPump::Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(WebRequestPump::Idle());
}

TEST_F(WebRequestTest, MisuseIsRefused) {
    auto request = WebRequest::Get(_server.Url("/text"));
    // A CR LF inside a value would end the header line and start another one, so the value is
    // refused when it is set, before anything is sent.
    EXPECT_THROW(request->SetRequestHeader("X-Bad", "a\r\nX-Injected: 1"), std::invalid_argument);
    request->Send();
    // Send freezes the request: a second Send and later changes to headers or timeout throw
    // logic_error, whereas a bad value throws invalid_argument.
    EXPECT_THROW(request->Send(), std::logic_error);
    EXPECT_THROW(request->SetRequestHeader("X-Late", "1"), std::logic_error);
    EXPECT_THROW(request->SetTimeout(1), std::logic_error);
    // The refused calls must not have disturbed the transfer already running.
    ASSERT_TRUE(WaitDone(*request));
}

TEST_F(WebRequestTest, ThrowingCompletionIsLoggedAndOthersStillRun) {
    eng::LogCapture log;
    auto first = WebRequest::Get(_server.Url("/text"));
    auto second = WebRequest::Get(_server.Url("/text"));
    bool secondRan = false;
    // The exception has to be caught around each callback and logged; if it escaped, the second
    // request's callback could be lost with it.
    first->OnComplete([](WebRequest&) { throw std::runtime_error("boom"); });
    second->OnComplete([&](WebRequest&) { secondRan = true; });
    first->Send();
    second->Send();
    ASSERT_TRUE(WaitDone(*first));
    ASSERT_TRUE(WaitDone(*second));
    EXPECT_TRUE(secondRan);
    EXPECT_TRUE(log.ContainsSubstring("boom"));
}

}  // namespace
