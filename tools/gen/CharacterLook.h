#pragma once
#include <string>

#include "tools/gen/ModRecipe.h"

namespace gen {

// Who a character is: colours, build and costume. The alternate look of a mod pair is the
// spooky-cute one: glowing eyes, small horns and fangs, darker skin.
struct CharacterLook {
    Rgb skin, outline, accent;
    int build = 0;           // 0 round, 1 box, 2 pear, 3 bean
    std::string instrument;  // the prop and headwear; empty for a waiting default character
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
