#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/gfx/Sprite.h"
#include "engine/template/FieldCodec.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/SpriteFrameSink.h"

// The widget lives in eng::ui because eng::Image is the pixel buffer it draws from.
namespace eng::ui {

// A sprite by atlas address and name ("LocalUI/Atlas/gameUILayer#vm_yxn_btn_sun" in templates),
// or a sprite handed over in code. Templates name it; the image looks it up when first needed.
struct SpriteRef {
    std::string atlas;
    std::string name;
    std::shared_ptr<Sprite> sprite;
};

// A sprite (or, without one, a plain rectangle) in the colour of the graphic: stretched,
// 9-sliced, or cut by a fill amount.
class Image : public Graphic, public SpriteFrameSink {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    using Resolver = std::function<std::shared_ptr<Sprite>(const std::string& atlas, const std::string& name)>;

    SpriteRef spriteRef;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;
    bool preserveAspect = false;

    // How templates' sprite names become sprites; installed once by the asset layer.
    static void SetSpriteResolver(Resolver resolver);

    // Looks a named sprite up until it is found; null while the atlas does not have it.
    std::shared_ptr<Sprite> sprite();
    // A sprite from code; frames shown later are not looked up, as its atlas is not known.
    void SetSprite(std::shared_ptr<Sprite> sprite);
    // Another sprite of the same atlas; an unknown name leaves the current one showing.
    void ShowFrame(const std::string& spriteName) override;
    // Sizes the rectangle to the sprite's pixels, one canvas unit each.
    void SetNativeSize();
};

}  // namespace eng::ui

namespace eng {

template <>
struct EnumNames<ui::Image::Type> {
    static constexpr std::array<std::string_view, 3> values{"Simple", "Sliced", "Filled"};
};

template <>
struct EnumNames<ui::Image::FillMethod> {
    static constexpr std::array<std::string_view, 3> values{"Horizontal", "Vertical", "Radial360"};
};

// "atlasAddress#spriteName", or "" / null for none.
template <>
struct FieldCodec<ui::SpriteRef> {
    static void Read(const nlohmann::json& j, ui::SpriteRef& out, ReadContext& ctx, const std::string& field);
    static void Copy(const ui::SpriteRef& src, ui::SpriteRef& dst, const CloneMap&) { dst = src; }
};

}  // namespace eng
