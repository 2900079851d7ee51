#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/crypto/Hash.h"
#include "engine/files/Paths.h"
#include "engine/net/WebRequestPump.h"
#include "engine/settings/Settings.h"
#include "game/core/Consts.h"
#include "game/resources/ResmgrNative.h"
#include "tests/support/BodyFault.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServer.h"
#include "tests/support/TickUntil.h"

namespace restest {

// The table encrypted, named and hashed with the command-line tools.
using testsupport::kFixtures;

inline std::string HashOf(const std::string& text) {
    return eng::Hash::Sha1Base64({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// Folders, settings and a fresh engine and native resource manager per test. App version 1.2.3,
// so the table group is "vormel2_config_123".
// A loopback server answering /server/<path> with the files a test puts there, each spoilt by its
// fault, 404 otherwise; a file marked endless streams "x" after its bytes until the client hangs up
// (or 32 MiB are sent).
class FileServer {
public:
    static constexpr size_t kEndlessBound = 32u << 20;

    FileServer() {
        _server.server().Get(R"(/server/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(_mutex);
            auto found = _files.find(req.matches[1]);
            if (found == _files.end()) {
                res.status = 404;
                return;
            }
            const auto& [body, fault] = found->second;
            if (_endless.contains(req.matches[1])) return Endless(body, res);
            testsupport::AnswerSpoilt(fault, body, res, 0);
        });
        _server.Start();
    }
    void Serve(const std::string& path, const std::string& body,
               testsupport::BodyFault fault = testsupport::BodyFault::None) {
        std::lock_guard lock(_mutex);
        _files[path] = {body, fault};
    }
    void ServeEndless(const std::string& path, const std::string& body) {
        Serve(path, body);
        std::lock_guard lock(_mutex);
        _endless.insert(path);
    }
    std::string Url(const std::string& path = "/server/{0}") const { return _server.Url(path); }
    size_t endlessSent() const { return _sent; }

private:
    void Endless(const std::string& body, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream",
                                         [this, body](size_t offset, httplib::DataSink& sink) {
                                             if (offset >= kEndlessBound) return sink.done(), true;
                                             const std::string chunk = offset == 0 ? body : std::string(65536, 'x');
                                             if (!sink.write(chunk.data(), chunk.size())) return false;
                                             _sent = offset + chunk.size();
                                             return true;
                                         });
    }

    std::mutex _mutex;
    std::map<std::string, std::pair<std::string, testsupport::BodyFault>> _files;
    std::set<std::string> _endless;
    std::atomic<size_t> _sent{0};
    nettest::TestServer _server;  // last: stopped before the files its handler reads
};

class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Settings::Clear();
        eng::Settings::Set("app.version", "1.2.3");
        eng::Settings::Set("content.table_key", "demokey1");
        eng::Paths::Init(tmp / "data", tmp / "sa", tmp / "res");
        std::filesystem::create_directories(tmp / "sa");
        testsupport::ResetProcessState();
        engine.AddFrameHook(eng::FramePhase::HostMessages, [] { eng::WebRequestPump::Poll(); });
    }
    void TearDown() override { testsupport::ResetProcessState(); }

    std::string group() const { return Consts::RES_GROUP_CONFIG(); }
    std::filesystem::path cache() const { return tmp / "data" / "vercache"; }

    void Packaged(const std::string& name, const std::string& text) { testsupport::WriteFile(tmp / "sa" / name, text); }
    void Cached(const std::string& name, const std::string& text) { testsupport::WriteFile(cache() / name, text); }
    std::string ReadCached(const std::string& name) const { return testsupport::ReadFile(cache() / name); }

    // A packaged all-versions list naming each group with the hash of its packaged manifest.
    void PackagedSet(int ver, const std::vector<std::pair<std::string, std::string>>& groupManifests) {
        std::string all = "Ver:" + std::to_string(ver) + "\n";
        for (const auto& [name, text] : groupManifests) {
            Packaged(name + ".ver.txt", text);
            all += name + "|" + HashOf(text) + "|" + std::to_string(CountEntries(text)) + "\n";
        }
        Packaged(Consts::FILE_VERSION(), all);
    }

    // Ticks the engine and the queue until done() holds, at most maxFrames frames. Web requests
    // to files and to the loopback server answer within a few milliseconds.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        return testsupport::TickUntil(engine, done, maxFrames, [] { ResmgrNative::Instance().Update(); });
    }

    // Runs the native initialisation and waits for its report.
    std::string Init(std::vector<std::string> groups, bool checkRemote, const std::string& remote = "") {
        bool called = false;
        std::string error = "not called";
        ResmgrNative::Instance().BeginInit(
            remote, [&](const std::string& e) { called = true, error = e; }, std::move(groups), checkRemote, 5);
        EXPECT_TRUE(RunUntil([&] { return called; })) << "onInit never called";
        return error;
    }

    testsupport::TempDir tmp;
    eng::Engine engine;

private:
    static int CountEntries(const std::string& text) {
        int count = 0;
        for (char c : text) count += c == '\n';
        return count - 1;
    }
};

}  // namespace restest
