/*
 * Writes a minimal source folder into a temporary directory and runs the content generator on it.
 * The constructor lays down the tables, one music recipe, the atlas recipes and a hand-written
 * template; Generate can then be called repeatedly with different names to get separate outputs
 * from the same source. Tests may overwrite a source file between the two steps.
 */
#include "tests/tools/gen/GenFixture.h"

#include "tools/gen/ContentGenerator.h"

namespace gentest {

using testsupport::WriteFile;

// The source path is built from the temporary directory, so that member has to stay declared first
// in the class.
GenFixture::GenFixture() : _src(_dir.path() / "content") {
    // Mods 1 and 2 name each other in mod2ID, which makes them a pair. The card has no partner and
    // a loop time of 0.
    WriteFile(_src / "tables" / "modMain.txt",
              "SortID\tmodID\tmodName\tmodCover\tunlockType\tloopTime\tlockSlot\tmod2ID\tdefaultType\ttags\tp1\n"
              "1\t1\tDay\tcover_day\t0\t2.4\t\t2\t0\t1\t0\n"
              "2\t2\tNight\tcover_night\t0\t2.4\t1,3\t1\t1\t1\t0\n"
              "3\t10001\tCard\tcover_card\t0\t0\thttps://apps.example/card\t0\t0\t1\t0\n");
    WriteFile(_src / "tables" / "modTable_1.txt",
              "index\tmodName\tstateMod\tunlockType\n1\tday_kick\t1\t0\n2\tday_hum\t1\t0\n3\tday_bass\t1\t1\n");
    WriteFile(_src / "tables" / "modTable_2.txt",
              "index\tmodName\tstateMod\tunlockType\n1\tnight_kick\t1\t0\n2\tnight_vox\t1\t0\n3\tnight_pad\t1\t0\n");
    // Four beats in a 2.4 s loop make 0.6 s a beat, or 100 beats a minute. Only mod 1 gets a
    // recipe, and it leaves out day_kick, so the generator's defaults are exercised too.
    WriteFile(_src / "mods" / "mod1.json",
              R"({ "music": { "beats": 4, "root": 57, "scale": "minor", "progression": [1, 6] },
                   "sounds": { "day_hum": { "instrument": "voice", "halves": true }, "day_bass": { "instrument": "bass" } } })");
    WriteFile(_src / "ui" / "atlases.json",
              R"({ "atlases": [
                   { "address": "LocalUI/Atlas/gameUILayer",
                     "sprites": { "vm_yxn_btn_sun": { "glyph": "sun", "size": [64, 64] },
                                  "vm_yxn_btn_moon": { "glyph": "moon", "size": [64, 64], "color": "#e8e6ff" } } },
                   { "address": "LocalUI/Atlas/mainLayer", "covers": "mods" },
                   { "address": "Assets/RemoteResources/Remote/Atlas/RemoteUI", "remote": true, "covers": "cards" } ] })");
    WriteFile(
        _src / "templates" / "LocalUI" / "Prefabs" / "Layers" / "TipWindow.prefab.json",
        R"({ "name": "TipWindow", "children": [ { "name": "Text", "components": [ { "type": "Text", "text": "" } ] } ] })");
}

void GenFixture::Generate(const std::string& name) const {
    gen::GenOptions o;
    o.src = _src;
    o.out = out(name);
    o.force = true;
    gen::ContentGenerator::Run(o);
}

}  // namespace gentest
