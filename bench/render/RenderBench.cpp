// Cost of drawing a stage-sized UI in software at 1080 x 1920: 200 objects (sliced panels,
// sprites, fills, masked palette icons, labels and one text that changes every frame), ms per frame;
// and of a frame of the same UI that changes nothing, which is walked and compared but not drawn.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/gfx/SpriteAtlas.h"
#include "engine/platform/sdl_render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"

namespace {

using eng::GameObject;
using UiImage = eng::ui::Image;

// Counts what Place creates, so the containers are included but the canvas, which main creates
// itself, is not.
constexpr int kObjects = 200;
constexpr int kWarmUp = 10;
constexpr int kFrames = 120;

// 64 sprites of 128 x 128 on one 1024 x 1024 texture; the first has a 24-pixel slice border.
std::shared_ptr<eng::SpriteAtlas> Atlas() {
    auto texture = std::make_shared<eng::Image>(1024, 1024);
    // The alpha falls to 128 wherever x + y divides by 7, so the sprites are never fully opaque
    // and drawing them has to blend.
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x)
            texture->SetPixel(
                x, y, {uint8_t(x / 4), uint8_t(y / 4), uint8_t((x ^ y) & 255), uint8_t((x + y) % 7 ? 255 : 128)});
    auto atlas = std::make_shared<eng::SpriteAtlas>("bench", texture);
    // Cells run eight to a row: sprite 10 starts at (256, 128). The names s0 to s63 are the keys
    // Picture looks up.
    for (int i = 0; i < 64; ++i)
        atlas->Add(std::make_shared<eng::Sprite>(
            "s" + std::to_string(i), texture, eng::PixelRect{(i % 8) * 128, (i / 8) * 128, 128, 128},
            eng::Vec2{0.5f, 0.5f}, i == 0 ? eng::SpriteBorder{24, 24, 24, 24} : eng::SpriteBorder{}));
    return atlas;
}

// Numbers the object names and also ends the palette loop in BuildStage, so an extra Place call
// anywhere before that loop leaves one palette item fewer.
int g_made = 0;

// Anchors and pivot share the parent's lower left corner, so x and y give the object's own lower
// left corner and y grows upwards: the top bar at 1740 with height 180 ends at 1920.
GameObject* Place(GameObject* parent, float x, float y, float w, float h) {
    GameObject* o = GameObject::Create("o" + std::to_string(g_made++), parent);
    auto& rt = o->rectTransform();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.anchoredPosition = {x, y};
    rt.sizeDelta = {w, h};
    return o;
}

UiImage* Picture(GameObject* o, const eng::SpriteAtlas& atlas, int sprite, UiImage::Type type = UiImage::Type::Simple) {
    auto* image = o->AddComponent<UiImage>();
    image->SetSprite(atlas.GetSprite("s" + std::to_string(sprite)));
    image->type = type;
    return image;
}

eng::Text* Label(GameObject* o, std::string text, int size) {
    auto* t = o->AddComponent<eng::Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->alignment = eng::TextAnchor::MiddleCenter;
    return t;
}

// Background, top bar, eight performer slots, and a masked palette filled up to kObjects.
eng::Text* BuildStage(GameObject* canvas, const eng::SpriteAtlas& atlas) {
    Picture(Place(canvas, 0, 0, 1080, 1920), atlas, 63);
    Picture(Place(canvas, 0, 1740, 1080, 180), atlas, 0, UiImage::Type::Sliced);
    for (int i = 0; i < 4; ++i) {
        Picture(Place(canvas, 40 + i * 260, 1770, 120, 120), atlas, 1 + i);
        Label(Place(canvas, 160 + i * 260, 1770, 100, 120), "Mute", 36);
    }
    // Starts empty and is handed back to main, which rewrites it before each timed frame of the
    // first measurement.
    eng::Text* progress = Label(Place(canvas, 300, 1660, 480, 60), "", 40);
    for (int slot = 0; slot < 8; ++slot) {
        // The integer division picks the row before it is scaled: slot 5 is column 1 of row 1, at
        // (290, 1280).
        const float x = 30 + (slot % 4) * 260, y = 900 + (slot / 4) * 380;
        Picture(Place(canvas, x, y, 240, 360), atlas, 0, UiImage::Type::Sliced);
        Picture(Place(canvas, x + 20, y + 80, 200, 260), atlas, 8 + slot);
        UiImage* timer = Picture(Place(canvas, x + 170, y + 20, 50, 50), atlas, 16 + slot, UiImage::Type::Filled);
        timer->fillAmount = 0.1f + slot * 0.1f;
        Label(Place(canvas, x, y + 10, 170, 60), "Voice " + std::to_string(slot + 1), 34);
    }
    GameObject* palette = Place(canvas, 0, 0, 1080, 860);
    palette->AddComponent<eng::RectMask2D>();
    // Wider than the palette and shifted left by 60, so the mask cuts through the first column at
    // its left edge and column 8 at its right.
    GameObject* content = Place(palette, -60, 0, 1400, 860);
    // 45 objects exist by now, so i runs from 0 to 154. Rows step down by 150 from 740, and from
    // row 6 (y = -160) on they lie wholly below the mask.
    for (int i = 0; g_made < kObjects; ++i) {
        const float x = (i % 10) * 140, y = 740 - (i / 10) * 150;
        // The sprite index stays within 24 to 63, the end of the atlas.
        if (i % 3 == 2) Label(Place(content, x, y - 30, 130, 30), "Loop " + std::to_string(i), 26);
        else Picture(Place(content, x, y, 120, 120), atlas, 24 + i % 40);
    }
    return progress;
}

}  // namespace

int main() {
    eng::Device::SetScreenSize(1080, 1920);
    eng::Engine engine;
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<eng::CanvasScaler>();
    canvas->AddComponent<eng::Canvas>();
    const auto atlas = Atlas();
    eng::Text* progress = BuildStage(canvas, *atlas);
    auto render = eng::RenderSystem::Headless();
    if (!render) return 1;

    // Untimed, so that work done only on the first frames stays out of the average.
    for (int i = 0; i < kWarmUp; ++i) render->RenderFrame();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
        // The second number changes with each i, so no two successive frames show the same text; i
        // = 119 gives "Loading..99.19%". Multiplying before dividing keeps the percentage from
        // truncating to 0.
        progress->text = "Loading.." + std::to_string(i * 100 / kFrames) + "." + std::to_string(i % 100) + "%";
        render->RenderFrame();
    }
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("render_200_objects_ms: %.3f\n", elapsed.count() / kFrames);

    // The text is no longer touched from here on, so the frames repeat the last one timed above.
    for (int i = 0; i < kWarmUp; ++i) render->RenderFrame();
    const auto idleStart = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) render->RenderFrame();
    const std::chrono::duration<double, std::milli> idle = std::chrono::steady_clock::now() - idleStart;
    // A drawn frame would turn the idle figure into a drawing cost, so the run fails before
    // printing it; the first figure is already out.
    if (render->frameDrawn()) {
        std::fprintf(stderr, "render_idle_frame_ms: an unchanged frame was drawn\n");
        return 1;
    }
    std::printf("render_idle_frame_ms: %.3f\n", idle.count() / kFrames);
    return 0;
}
