/*
 * Checks a fetch that returns only once its request has ended, through an answer or through its
 * time limit.
 */
#include <gtest/gtest.h>

#include "engine/net/BlockingFetch.h"
#include "tests/support/TestServer.h"

namespace {

using eng::WebResult;

TEST(BlockingFetch, ReturnsTheFinishedRequest) {
    nettest::TestServer server;
    server.server().Get("/version",
                        [](const httplib::Request&, httplib::Response& res) { res.set_content("42", "text/plain"); });
    server.Start();
    auto request = eng::BlockingFetch::Get(server.Url("/version"), 5.0);
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), WebResult::Success);
    EXPECT_EQ(request->text(), "42");
    bool called = false;
    // The request is already done and nothing polls afterwards, so the callback has to run inside
    // OnComplete itself.
    request->OnComplete([&](eng::WebRequest&) { called = true; });
    EXPECT_TRUE(called);
}

TEST(BlockingFetch, GivesUpOnAServerThatNeverAnswers) {
    nettest::SilentServer silent;
    auto request = eng::BlockingFetch::Get(silent.Url("/version"), 1.0);
    EXPECT_TRUE(request->isDone());
    // Running out of time counts as a connection error; only the text tells it apart from others.
    EXPECT_EQ(request->result(), WebResult::ConnectionError);
    EXPECT_NE(request->error().find("timed out"), std::string::npos) << request->error();
}

}  // namespace
