/*
 * Builds the mod preview's screen from nested boxes placed in canvas units from the top-left
 * corner. MakeCanvas comes first, since its canvas is the parent the other builders need; after
 * that they share no state. Each builder makes holders with Box and fills them through Stand,
 * Label, Icon or Placeholder, so a missing asset keeps its room and shows red. The bands follow
 * each other down the canvas: title from 0 to 110, defaults from 120 to 460, sound cells from 480
 * on.
 */
#include "game/assets/ModPreviewLayout.h"

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/template/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

constexpr float kWidth = 1080;
constexpr float kTitleHeight = 110;
constexpr float kDefaultsTop = 120;
constexpr float kDefaultsHeight = 340;
constexpr float kCellsTop = 480;
constexpr int kColumns = 5;
constexpr float kCellWidth = kWidth / kColumns;
// Must hold everything stacked in a cell: 300 for the performer, 40 for the name, a gap of 8 and
// 96 for the icons make 444, which leaves 16 before the next row.
constexpr float kCellHeight = 460;
constexpr float kPerformerHeight = 300;
constexpr float kNameHeight = 40;
constexpr float kIconSize = 96;
const eng::Color kMissing{0.85f, 0.15f, 0.15f, 0.8f};

// A box at (x, y) from the parent's top-left corner, y measured downward.
eng::GameObject* Box(const std::string& name, eng::GameObject* parent, float x, float y, float w, float h) {
    eng::GameObject* box = eng::GameObject::Create(name, parent);
    eng::RectTransform& rt = box->rectTransform();
    // With both anchors on one point, sizeDelta is the box's actual size, which Stand relies on
    // when it reads the room of a holder. Anchored y grows upward, hence the minus: a box 120 down
    // sits at -120.
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 1};
    rt.anchoredPosition = {x, -y};
    rt.sizeDelta = {w, h};
    return box;
}

void Label(eng::GameObject* parent, const std::string& text, float y, float w, float h, int size) {
    auto* label = Box("Name", parent, 0, y, w, h)->AddComponent<eng::Text>();
    label->text = text;
    label->fontSize = size;
    label->alignment = eng::TextAnchor::MiddleCenter;
    label->raycastTarget = false;
}

void Placeholder(eng::GameObject* holder) {
    auto* image = holder->AddComponent<eng::ui::Image>();
    image->color = kMissing;
    image->raycastTarget = false;
}

// An instance of the template standing in holder where the stage would put it (its anchored
// position at the origin), shrunk to fit when it is larger than the holder.
eng::GameObject* Stand(const std::shared_ptr<eng::Template>& prefab, eng::GameObject* holder) {
    if (!prefab) {
        Placeholder(holder);
        return nullptr;
    }
    eng::GameObject* copy = eng::Instantiate(*prefab, holder);
    eng::RectTransform& rt = copy->rectTransform();
    // Only the position is reset; the template keeps its own anchors and pivot, so it stands
    // relative to those within the holder.
    rt.anchoredPosition = {0, 0};
    const eng::Vec2 room = holder->rectTransform().sizeDelta;
    // Computed against the holder's rectangle, because a template with stretched anchors has no
    // size of its own in sizeDelta.
    const eng::Vec2 size = rt.ComputeRect({0, 0, room.x, room.y}).size();
    // Starts at 1 and only goes down, so small templates are not enlarged. One factor serves both
    // axes to keep the proportions: 400 x 300 in a holder of 200 x 300 gives 0.5. It replaces any
    // scale the template's root had.
    float scale = 1;
    if (size.x > room.x && size.x > 0) scale = std::min(scale, room.x / size.x);
    if (size.y > room.y && size.y > 0) scale = std::min(scale, room.y / size.y);
    rt.localScale = {scale, scale};
    return copy;
}

void Icon(eng::GameObject* cell, const char* name, float x, float y, const std::shared_ptr<eng::Sprite>& sprite) {
    auto* image = Box(name, cell, x, y, kIconSize, kIconSize)->AddComponent<eng::ui::Image>();
    image->raycastTarget = false;
    image->preserveAspect = true;
    if (sprite) image->SetSprite(sprite);
    else image->color = kMissing;
}

}  // namespace

eng::GameObject* ModPreviewLayout::MakeCanvas(const std::string& name) {
    eng::GameObject* canvas = eng::GameObject::Create(name);
    auto* scaler = canvas->AddComponent<eng::CanvasScaler>();
    scaler->referenceResolution = {kWidth, 1920};
    scaler->matchWidthOrHeight = 0;
    canvas->AddComponent<eng::Canvas>();
    return canvas;
}

void ModPreviewLayout::Background(eng::GameObject* canvas, const std::shared_ptr<eng::Template>& bg) {
    eng::GameObject* root = eng::GameObject::Create("Background", canvas);
    root->rectTransform().StretchToParent();
    // First among the siblings means drawn first, so the background stays behind even when other
    // parts were added before it.
    root->SetSiblingIndex(0);
    if (bg) eng::Instantiate(*bg, root);
    else Placeholder(root);
}

void ModPreviewLayout::Title(eng::GameObject* canvas, const std::string& text) {
    Label(Box("Title", canvas, 0, 0, kWidth, kTitleHeight), text, 0, kWidth, kTitleHeight, 44);
}

void ModPreviewLayout::Defaults(eng::GameObject* canvas,
                                const std::vector<std::shared_ptr<eng::Template>>& characters) {
    eng::GameObject* row = Box("Defaults", canvas, 0, kDefaultsTop, kWidth, kDefaultsHeight);
    const int count = static_cast<int>(characters.size());
    // Up to five characters get the full 216; more share the width, so six get 180 each. The max
    // keeps an empty list from dividing by zero.
    const float cell = std::min(kCellWidth, kWidth / std::max(count, 1));
    // Centres the row: three characters take 648 of 1080 and start at 216. From five on, nothing
    // is left over and the row starts at 0.
    const float left = (kWidth - cell * count) / 2;
    for (int i = 0; i < count; ++i)
        Stand(characters[i], Box("default_" + std::to_string(i), row, left + cell * i, 0, cell, kDefaultsHeight));
}

eng::GameObject* ModPreviewLayout::SoundCell(eng::GameObject* canvas, int position, const Sound& sound) {
    // Positions count from 0 and fill row by row; position 7 is column 2 of row 1, at x 432 and y
    // 940.
    const float x = kCellWidth * (position % kColumns);
    const float y = kCellsTop + kCellHeight * (position / kColumns);
    eng::GameObject* cell = Box(sound.name, canvas, x, y, kCellWidth, kCellHeight);
    // Inset by 8 on both sides, so performers of neighbouring cells stay 16 apart. When the
    // performer is missing this is nullptr, yet the name and icons are still built.
    eng::GameObject* performer =
        Stand(sound.performer, Box("Performer", cell, 8, 0, kCellWidth - 16, kPerformerHeight));
    Label(cell, sound.name, kPerformerHeight, kCellWidth, kNameHeight, 26);
    const float iconsTop = kPerformerHeight + kNameHeight + 8;
    // The icons sit either side of the middle with a gap of 8: the first spans 8 to 104 and the
    // second 112 to 208 of the cell's 216.
    Icon(cell, "Icon1", kCellWidth / 2 - kIconSize - 4, iconsTop, sound.icon1);
    Icon(cell, "Icon2", kCellWidth / 2 + 4, iconsTop, sound.icon2);
    return performer;
}
