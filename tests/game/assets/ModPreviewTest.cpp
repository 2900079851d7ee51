/*
 * Opens a ModPreview for a small mod, runs it to its end on an offline audio system, and checks
 * the objects it laid out and the sound it recorded. SetUp writes the templates, atlas, loops and
 * sound table; RunPreview opens the preview from row and ticks the engine until it is finished.
 * The first test writes the recording to a WAV file, loads it again and compares the level at
 * three places. The second takes the sound table away to make the load fail.
 */
#include "game/assets/ModPreview.h"

#include <gtest/gtest.h>

#include "engine/assets/AddressableCatalogue.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Engine.h"
#include "engine/files/Paths.h"
#include "engine/gfx/Image.h"
#include "engine/image/ImageCodec.h"
#include "engine/log/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/assets/AddressableUtil.h"
#include "game/assets/GameResourceManager.h"
#include "game/assets/TemplateSpriteResolver.h"
#include "game/tables/ModTable.h"
#include "tests/support/CatalogueWriter.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TableTexts.h"
#include "tests/support/TempDir.h"

namespace {

constexpr float kLoopTime = 0.5f;
constexpr int kRate = 48000;

// Mod 1 with two sounds: drum, a loop of one loop length with its performer, and hat, a loop
// of two loop lengths whose performer template and icons are missing.
class ModPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetProcessState();
        eng::Paths::Init(dir / "data", dir / "streaming", dir / "resources");
        tables.Set("modTable_1", "index\tmodName\tstateMod\tunlockType\n1\tdrum\t1\t0\n2\that\t1\t0\n");
        testsupport::CatalogueWriter catalogue(dir / "streaming");
        catalogue.AddTemplate("Mod1/Prefab/bg_0", R"({"name": "bg_0", "rect": {"stretch": true}})");
        catalogue.AddTemplate("Mod1/Prefab/default_0", R"({"name": "default_0"})");
        // The 600 high root gives the scale check its number, the pause child is there to be
        // hidden, and the image names its sprite by atlas address, then #, then sprite name.
        catalogue.AddTemplate("Mod1/Prefab/drum_0", R"({"name": "drum_0", "rect": {"sizeDelta": [400, 600]},
            "children": [{"name": "pause"}, {"name": "mask", "children": [{"name": "image",
                "components": [{"type": "Image", "sprite": "Mod1/Atlas/characters#drum"}]}]}]})");
        catalogue.AddAtlas("Mod1/Atlas/characters",
                           R"({"image": "c.png", "sprites": {"drum": {"x": 0, "y": 0, "w": 4, "h": 4}}})");
        // The levels differ and add up to 0.375, so the mix shows whether both loops sound: drum
        // alone would give 0.25 and hat alone 0.125.
        AddLoop(catalogue, "drum", 1, 0.25f);
        AddLoop(catalogue, "hat", 2, 0.125f);
        catalogue.Write();
        ASSERT_TRUE(eng::ImageCodec::SavePng(eng::Image(4, 4), catalogue.AtlasFolder() / "c.png"));
        row.modID = 1;
        row.modName = "Sunny";
        row.loopTime = kLoopTime;
    }
    void TearDown() override { testsupport::ResetProcessState(); }
    // A WAV of a steady level, `loops` loop lengths long.
    void AddLoop(testsupport::CatalogueWriter& catalogue, const std::string& name, int loops, float level) {
        const auto file = dir / "streaming" / "aa" / (name + ".wav");
        // Two interleaved channels: drum gets 2 * 1 * 0.5 * 48000 = 48000 values, which are 24000
        // frames, and hat twice that.
        std::vector<float> samples(static_cast<size_t>(2 * loops * kLoopTime * kRate), level);
        ASSERT_TRUE(eng::WavWriter::Write(file, samples, kRate, eng::WavSampleFormat::Float32));
        catalogue.AddAudio("Mod1/Audio/" + name + ".ogg", name + ".wav");
    }
    // Ticks at most 200 frames, about 3.3 seconds of engine time, which has to cover loading and
    // one second of recording. It can stop at that limit or return null when nothing opened, so
    // callers check both the pointer and finished().
    eng::Ref<ModPreview> RunPreview() {
        auto preview = ModPreview::Open(row);
        for (int i = 0; i < 200 && preview && !preview->finished(); ++i) {
            engine.Tick(1.0f / 60);
            ++frames;
        }
        return preview;
    }

    testsupport::TempDir dir;
    eng::Engine engine;
    // Declared after the engine it is built on, so it is destroyed before it.
    eng::AudioSystem audio{engine, {.offline = true, .record = true, .rate = kRate}};
    TableTexts tables;
    ModListTableData row;
    int frames = 0;
};

}  // namespace

TEST_F(ModPreviewTest, LaysTheSetOutAndRecordsEveryLoopTogetherForTwoLoopLengths) {
    // Has to exist before the preview runs, or the lines about the missing template and icon would
    // not be captured.
    eng::LogCapture log;
    auto preview = RunPreview();
    ASSERT_TRUE(preview);
    ASSERT_TRUE(preview->finished());
    EXPECT_TRUE(preview->succeeded());

    eng::GameObject* canvas = preview->gameObject();
    EXPECT_EQ(canvas->GetChild(0)->name, "Background");  // drawn behind everything
    EXPECT_EQ(canvas->Find("Title/Name")->GetComponent<eng::Text>()->text, "Sunny  (mod 1)");
    EXPECT_NE(canvas->Find("Defaults/default_0/default_0"), nullptr);
    eng::GameObject* drum = canvas->Find("drum/Performer/drum_0");
    ASSERT_NE(drum, nullptr);
    EXPECT_FALSE(drum->Find("pause")->activeSelf());
    EXPECT_FLOAT_EQ(drum->rectTransform().localScale.x, 0.5f);  // 600 high in a 300 high place
    EXPECT_NE(drum->Find("mask/image")->GetComponent<eng::ui::Image>()->sprite(), nullptr);  // its atlas came too
    // Without a template hat keeps an empty place; the preview still succeeds and hat's loop still
    // plays.
    EXPECT_EQ(canvas->Find("hat/Performer")->childCount(), 0);
    for (const char* loop : {"Loop_drum", "Loop_hat"}) {
        ASSERT_NE(canvas->Find(loop), nullptr) << loop;
        EXPECT_TRUE(canvas->Find(loop)->GetComponent<eng::AudioSource>()->isPlaying()) << loop;
    }
    EXPECT_TRUE(log.Contains("ModPreview: mod 1 has no template hat_0"));
    EXPECT_TRUE(log.Contains("ModPreview: mod 1 has no icon drum_icon1_0"));

    const auto wav = dir / "preview.wav";
    std::string error;
    ASSERT_TRUE(preview->WriteRecording(wav, &error)) << error;
    const auto clip = eng::AudioClip::LoadFile(wav, kRate);
    ASSERT_NE(clip, nullptr);
    // Two loop lengths are 48000 frames. Drum, 24000 long, sounds twice and hat once, so the
    // middle check falls where drum starts again.
    EXPECT_EQ(clip->samples(), static_cast<int64_t>(2 * kLoopTime * kRate));
    // Both loops sound from the first sample to the last: no silence of the loading frames.
    for (int64_t at : {int64_t{0}, clip->samples() / 2, clip->samples() - 1})
        EXPECT_NEAR(clip->data()[2 * at], 0.375f, 1e-3f) << "at sample " << at;
}

// A failed load still has to end the preview, otherwise RunPreview would tick to its limit.
// succeeded() tells the two endings apart, and asking for the recording gives false with a reason
// in error.
TEST_F(ModPreviewTest, AFailedLoadFinishesWithoutARecording) {
    tables.Remove("modTable_1");  // the sound table cannot be read
    eng::LogCapture log;
    auto preview = RunPreview();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->finished());
    EXPECT_FALSE(preview->succeeded());
    EXPECT_TRUE(log.ContainsSubstring("ModPreview: loading mod 1 failed"));
    std::string error;
    EXPECT_FALSE(preview->WriteRecording(dir / "none.wav", &error));
    EXPECT_FALSE(error.empty());
}
