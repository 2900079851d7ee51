#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/AddressableCatalogue.h"
#include "engine/core/Engine.h"
#include "tests/support/TempDir.h"
#include "tests/support/TickUntil.h"

namespace assettest {

inline constexpr const char* kPrefab = "LocalUI/Prefabs/Layers/MainLayer.prefab";
inline constexpr const char* kAtlas = "LocalUI/Atlas/mainLayer.spriteatlas";
inline constexpr const char* kClip = "Mod1/Audio/drum.ogg";

struct Probe : eng::Component {
    int level = 0;
};

// folder/<stem>.png (64x32: left half red, right half blue) and folder/<stem>.atlas.json with the
// sprites "left" and "right".
void WriteAtlas(const std::filesystem::path& folder, const std::string& stem);
void WriteTemplate(const std::filesystem::path& file, int level);
// 0.1 s of a quiet tone at 48000 Hz.
void WriteClip(const std::filesystem::path& file);

// A packaged catalogue (version 1.0.0) with one asset of each kind, broken entries and hostile names,
// folders set through Paths, and the web-request pump run every frame.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static eng::AddressableCatalogue& catalogue() { return eng::AddressableCatalogue::Instance(); }

    // Ticks until the task is done: at most 1000 frames.
    template <class T>
    bool Finish(const eng::Task<T>& task) {
        return TickUntil([&] { return task.IsCompleted(); });
    }
    template <class T>
    T Await(const eng::Task<T>& task) {
        EXPECT_TRUE(Finish(task)) << "task never completed";
        if (!task.IsCompleted() || task.IsFaulted()) {
            ADD_FAILURE() << "task did not succeed";
            return T{};
        }
        return task.Result();
    }
    bool TickUntil(const std::function<bool()>& done) { return testsupport::TickUntil(engine, done, 1000); }

    testsupport::TempDir dir;
    eng::Engine engine;
    std::filesystem::path streaming = dir / "streaming";
    std::filesystem::path persistent = dir / "data";
    std::filesystem::path resources = dir / "resources";
    std::filesystem::path packaged = streaming / "aa";
};

}  // namespace assettest
