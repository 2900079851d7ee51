#pragma once
#include <string>

#include "tools/gen/ModRecipe.h"

namespace gen {

// Who a character is: colours, body, build and costume. The alternate look of a mod pair is the
// spooky-cute one: glowing eyes and fangs, darker skin.
struct CharacterLook {
    Rgb skin, outline, accent;
    std::string body = "blob";  // the family of the mod's band, see BodyPainter
    int build = 0;              // one of four shapes within the family
    std::string instrument;     // the prop and headwear; empty for a waiting default character
    bool alternate = false;
    bool waiting = false;  // default character: plain, no costume
};

// What a character does in one frame.
struct Pose {
    double armLeft = 20;  // degrees from hanging down, outwards
    double armRight = 20;
    double mouth = 0;  // 0 a closed smile .. 1 wide open
    bool blink = false;
    double look = 0;   // pupils: -1 left .. 1 right
    bool hit = false;  // the prop shows its accent (a drum hit, a glowing key)
};

}  // namespace gen
