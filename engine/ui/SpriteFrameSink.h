#pragma once
#include <string>

namespace eng {

// What a sprite track drives: an image that can show a named frame of its atlas.
class SpriteFrameSink {
public:
    virtual ~SpriteFrameSink() = default;
    virtual void ShowFrame(const std::string& spriteName) = 0;
};

}  // namespace eng
