/*
 * Places active children in a row, a column or a grid, measured from the group's upper-left corner
 * with y going down. Each arrange method takes the content size from PreferredSize less the
 * padding, gets a start point from AlignedOrigin and steps through the children from there with
 * PlaceChild. Rows and columns read child sizes from sizeDelta, so children must be sized before
 * their group arranges them.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiLayout.h"

namespace eng {

std::vector<GameObject*> LayoutGroup::LaidOutChildren() const {
    std::vector<GameObject*> out;
    for (auto& child : gameObject()->children())
        if (child->activeSelf()) out.push_back(child.get());
    return out;
}

void LayoutGroup::PlaceChild(GameObject* child, float x, float y, Vec2 size) {
    RectTransform& rt = child->rectTransform();
    // With both anchors on one point, sizeDelta is the full size and does not depend on the
    // parent.
    rt.anchorMin = rt.anchorMax = {0, 1};
    rt.sizeDelta = size;
    // The anchored position is that of the pivot, with y upward: x 10, y 20, size 100 by 40 and a
    // centred pivot give (60, -40).
    rt.anchoredPosition = {x + size.x * rt.pivot.x, -(y + size.y * (1 - rt.pivot.y))};
}

Vec2 LayoutGroup::AlignedOrigin(Vec2 content) const {
    const Rect r = UiLayout::CanvasRect(gameObject());
    const int a = static_cast<int>(childAlignment);
    // Relies on TextAnchor listing three columns per row: MiddleRight is 5, so fx is 1 and fy is
    // 0.5.
    const float fx = (a % 3) * 0.5f, fy = (a / 3) * 0.5f;
    // Content larger than the group makes the free space negative, so centred content sticks out
    // on both sides.
    const float freeX = r.width - padLeft() - padRight() - content.x;
    const float freeY = r.height - padTop() - padBottom() - content.y;
    return {padLeft() + freeX * fx, padTop() + freeY * fy};
}

Vec2 HorizontalLayoutGroup::PreferredSize() const {
    float w = 0, h = 0;
    const auto kids = LaidOutChildren();
    for (GameObject* c : kids) {
        w += c->rectTransform().sizeDelta.x;
        h = std::max(h, c->rectTransform().sizeDelta.y);
    }
    // There is one gap fewer than children; the check keeps size() - 1 from wrapping round when
    // there are none.
    if (!kids.empty()) w += spacing * static_cast<float>(kids.size() - 1);
    return {padLeft() + w + padRight(), padTop() + h + padBottom()};
}

void HorizontalLayoutGroup::ArrangeChildren() {
    const Vec2 pref = PreferredSize();
    const Vec2 content{pref.x - padLeft() - padRight(), pref.y - padTop() - padBottom()};
    const Vec2 origin = AlignedOrigin(content);
    const float fy = (static_cast<int>(childAlignment) / 3) * 0.5f;
    float x = origin.x;
    for (GameObject* c : LaidOutChildren()) {
        const Vec2 size = c->rectTransform().sizeDelta;
        // Each child is also aligned within the row's height: 40 high in a row of 100, middle
        // aligned, it starts 30 lower.
        PlaceChild(c, x, origin.y + (content.y - size.y) * fy, size);
        x += size.x + spacing;
    }
}

Vec2 VerticalLayoutGroup::PreferredSize() const {
    float w = 0, h = 0;
    const auto kids = LaidOutChildren();
    for (GameObject* c : kids) {
        h += c->rectTransform().sizeDelta.y;
        w = std::max(w, c->rectTransform().sizeDelta.x);
    }
    if (!kids.empty()) h += spacing * static_cast<float>(kids.size() - 1);
    return {padLeft() + w + padRight(), padTop() + h + padBottom()};
}

void VerticalLayoutGroup::ArrangeChildren() {
    const Vec2 pref = PreferredSize();
    const Vec2 content{pref.x - padLeft() - padRight(), pref.y - padTop() - padBottom()};
    const Vec2 origin = AlignedOrigin(content);
    const float fx = (static_cast<int>(childAlignment) % 3) * 0.5f;
    float y = origin.y;
    for (GameObject* c : LaidOutChildren()) {
        const Vec2 size = c->rectTransform().sizeDelta;
        PlaceChild(c, origin.x + (content.x - size.x) * fx, y, size);
        y += size.y + spacing;
    }
}

int GridLayoutGroup::Columns(size_t count) const {
    if (constraintCount > 0) return constraintCount;
    const float inner = UiLayout::CanvasRect(gameObject()).width - padLeft() - padRight();
    // The last column needs no gap after it, hence the extra spacing: inner width 320, cells of
    // 100 and gaps of 10 give 330 / 110 = 3.
    const int fit = static_cast<int>(std::floor((inner + spacing.x) / (cellSize.x + spacing.x)));
    return std::max(1, std::min(fit, static_cast<int>(std::max<size_t>(count, 1))));
}

Vec2 GridLayoutGroup::PreferredSize() const {
    const size_t n = LaidOutChildren().size();
    const int cols = Columns(n);
    // Rounds up, so 7 children in 3 columns take 3 rows.
    const int rows = n == 0 ? 0 : static_cast<int>((n + cols - 1) / cols);
    // A fixed column count may exceed the number of children; only filled columns add width.
    const int usedCols = std::min<int>(cols, static_cast<int>(n));
    const float w = usedCols * cellSize.x + std::max(0, usedCols - 1) * spacing.x;
    const float h = rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
    return {padLeft() + w + padRight(), padTop() + h + padBottom()};
}

void GridLayoutGroup::ArrangeChildren() {
    const auto kids = LaidOutChildren();
    const int cols = Columns(kids.size());
    const Vec2 pref = PreferredSize();
    const Vec2 origin = AlignedOrigin({pref.x - padLeft() - padRight(), pref.y - padTop() - padBottom()});
    for (size_t i = 0; i < kids.size(); ++i) {
        const int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
        PlaceChild(kids[i], origin.x + col * (cellSize.x + spacing.x), origin.y + row * (cellSize.y + spacing.y),
                   cellSize);
    }
}

}  // namespace eng
