/*
 * Checks how a recipe settles a sound's instrument: a name given in the JSON file comes first,
 * otherwise the sound's own name decides. An unknown instrument must stop the load with an error
 * that names file and sound.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/support/TempDir.h"
#include "tools/gen/ModRecipe.h"

namespace {

using gen::Instrument;
using gen::ModEntry;
using gen::ModRecipe;

// Uses the modID matching the "mod7.json" files written below.
ModEntry OneSound(const std::string& name) {
    ModEntry mod;
    mod.modID = 7;
    mod.sounds = {{1, name}};
    return mod;
}

TEST(ModRecipeTest, ANamedInstrumentWinsOverTheSoundsName) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "mod7.json", R"({ "sounds": { "bass_one": { "instrument": "riser" } } })");
    const ModEntry mod = OneSound("bass_one");
    const ModRecipe recipe = ModRecipe::Load(dir / "mod7.json", mod);
    EXPECT_EQ(recipe.For(mod.sounds[0], 0, mod.modID).instrument, Instrument::Riser);
    // Without a recipe the name's hint decides.
    EXPECT_EQ(ModRecipe::Default(mod).For(mod.sounds[0], 0, mod.modID).instrument, Instrument::Bass);
}

TEST(ModRecipeTest, AnUnknownInstrumentFailsTheLoadNamingFileAndSound) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "mod7.json", R"({ "sounds": { "odd": { "instrument": "kazoo" } } })");
    try {
        ModRecipe::Load(dir / "mod7.json", OneSound("odd"));
        FAIL() << "an unknown instrument loaded";
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("mod7.json"), std::string::npos) << what;
        EXPECT_NE(what.find("sound 'odd': unknown instrument 'kazoo'"), std::string::npos) << what;
    }
}

TEST(ModRecipeTest, EveryInstrumentNameReadsBackAsItself) {
    // Walks the enum by value, so it relies on Drums being first, Riser last and no gaps between
    // them; an instrument added after Riser would not be covered.
    for (int i = static_cast<int>(Instrument::Drums); i <= static_cast<int>(Instrument::Riser); ++i) {
        const auto instrument = static_cast<Instrument>(i);
        EXPECT_EQ(gen::ParseInstrument(gen::Name(instrument)), instrument) << gen::Name(instrument);
    }
    EXPECT_FALSE(gen::ParseInstrument(""));
    // Matching is case-sensitive: "bass" parses, "Bass" does not.
    EXPECT_FALSE(gen::ParseInstrument("Bass"));
}

}  // namespace
