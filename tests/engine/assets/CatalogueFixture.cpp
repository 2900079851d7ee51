/*
 * Writes the small atlas, template and sound files that the catalogue tests load, and sets up and
 * clears the shared state around each test. SetUp registers the probe component, points the global
 * paths into the temporary folder, resets the catalogue and then fills the packaged folder along
 * with its catalog.json. Some entries in that catalogue are broken on purpose, and the tests
 * depend on exactly how each one fails. TearDown undoes the global state, because it would
 * otherwise reach the next test.
 */
#include "tests/engine/assets/CatalogueFixture.h"

#include <cmath>
#include <vector>

#include "engine/audio/WavWriter.h"
#include "engine/files/Paths.h"
#include "engine/image/ImageCodec.h"
#include "engine/net/WebRequestPump.h"
#include "engine/settings/Settings.h"
#include "engine/template/ComponentRegistry.h"

namespace assettest {

using testsupport::WriteFile;

void WriteAtlas(const std::filesystem::path& folder, const std::string& stem) {
    eng::Image image(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            image.SetPixel(x, y, x < 32 ? eng::Rgba8{255, 0, 0, 255} : eng::Rgba8{0, 0, 255, 128});
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(eng::ImageCodec::SavePng(image, folder / (stem + ".png")));
    // The image is named without a folder, as it lies beside the description. The two 32x32
    // sprites match the red and blue halves painted above.
    WriteFile(folder / (stem + ".atlas.json"), R"({"image": ")" + stem + R"(.png", "sprites": {
        "left": {"x": 0, "y": 0, "w": 32, "h": 32}, "right": {"x": 32, "y": 0, "w": 32, "h": 32}}})");
}

void WriteTemplate(const std::filesystem::path& file, int level) {
    WriteFile(file, R"({"name": "MainLayer", "components": [{"type": "AssetProbe", "level": )" + std::to_string(level) +
                        "}]}");
}

void WriteClip(const std::filesystem::path& file) {
    // 4800 frames of two interleaved channels. The integer division i / 2 gives both channels the
    // same value: samples 6 and 7 both use frame 3, 0.25 * sin(0.15).
    std::vector<float> samples(4800 * 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.25f * std::sin(static_cast<float>(i / 2) * 0.05f);
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(eng::WavWriter::Write(file, samples, 48000, eng::WavSampleFormat::Pcm16));
}

void CatalogueTest::SetUp() {
    // The type and field names must match the JSON from WriteTemplate, or the probe could not be
    // created with its level.
    eng::ComponentRegistry::Instance().Register<Probe>("AssetProbe").Field("level", &Probe::level);
    eng::Paths::Init(persistent, streaming, resources);
    eng::AddressableCatalogue::ResetForTests();
    // Web requests advance only when polled, so this hook lets a test that merely ticks the engine
    // finish its downloads.
    engine.AddFrameHook(eng::FramePhase::HostMessages, [] { eng::WebRequestPump::Poll(); });

    WriteTemplate(packaged / "LocalUI/Prefabs/Layers/MainLayer.prefab.json", 7);
    WriteAtlas(packaged / "LocalUI/Atlas", "mainLayer");
    WriteClip(packaged / "Mod1/Audio/drum.wav");
    testsupport::WriteFile(packaged / "Broken/Bad.prefab.json", R"({"components": [{"type": "NoSuchComponent"}]})");
    testsupport::WriteFile(packaged / "Broken/NotAudio.wav", "RIFF but not really");
    testsupport::WriteFile(packaged / "Broken/badImage.atlas.json",
                           R"({"image": "../LocalUI/Atlas/mainLayer.png", "sprites": {}})");
    WriteTemplate(streaming / "x.prefab.json", 666);  // exists, but outside the catalogue's folder
    // Addresses and file names are independent: "drum.ogg" is served from a .wav file.
    // "Broken/Missing.prefab" is listed although its file is never written, and entries without a
    // "location" count as packaged.
    testsupport::WriteFile(packaged / "catalog.json", R"({"custom_version": "1.0.0", "assets": {
        "LocalUI/Prefabs/Layers/MainLayer.prefab": {"file": "LocalUI/Prefabs/Layers/MainLayer.prefab.json", "kind": "template", "location": "packaged"},
        "LocalUI/Atlas/mainLayer.spriteatlas": {"file": "LocalUI/Atlas/mainLayer.atlas.json", "kind": "atlas"},
        "Mod1/Audio/drum.ogg": {"file": "Mod1/Audio/drum.wav", "kind": "audio"},
        "Broken/Missing.prefab": {"file": "Broken/Missing.prefab.json", "kind": "template"},
        "Broken/Bad.prefab": {"file": "Broken/Bad.prefab.json", "kind": "template"},
        "Broken/NotAudio.ogg": {"file": "Broken/NotAudio.wav", "kind": "audio"},
        "Broken/BadImage.spriteatlas": {"file": "Broken/badImage.atlas.json", "kind": "atlas"},
        "Hostile/Up.prefab": {"file": "../x.prefab.json", "kind": "template"},
        "Hostile/Abs.prefab": {"file": "/etc/hostname", "kind": "template"}}})");
}

// Runs before the fixture's members are destroyed, so the engine and the temporary folder still
// exist while the catalogue and the request pump are shut down.
void CatalogueTest::TearDown() {
    eng::AddressableCatalogue::ResetForTests();
    eng::WebRequestPump::Shutdown();
    eng::Settings::Clear();
}

}  // namespace assettest
