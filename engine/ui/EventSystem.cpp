/*
 * Keeps the pressed pointers in one shared state and turns each press, move, release or wheel turn
 * into guarded calls on components found by raycasting. A press fixes the objects that later get
 * the release and the drag, and its record lives from PointerDown until PointerUp or Reset. Moves
 * and releases of a pointer that is not down are ignored. The raycast rebuilds layout first, then
 * walks the drawn objects from front to back.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UiLayout.h"

namespace eng {
namespace {

// pointers and order hold the same ids and must change together; order adds the sequence of
// presses. A map keeps a reference to one pointer's entry valid while other pointers come and go.
struct State {
    std::map<int, PointerEventData> pointers;
    std::vector<int> order;
    bool multiTouch = true;
    std::vector<std::pair<int, std::function<void(const PointerEventData&)>>> pressListeners;
    int nextListener = 1;
};

State& S() {
    static State s;
    return s;
}

// Calls fn on every enabled component of object that implements H.
template <class H>
void Execute(GameObject* object, const char* where, const std::function<void(H&)>& fn) {
    if (!object) return;
    // Targets are collected before the first call, because a handler may change the component list
    // being walked. A ref that has become null by its turn is skipped.
    std::vector<Ref<Component>> targets;
    for (auto& c : object->components())
        if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
    for (auto& ref : targets)
        if (Component* c = ref.get()) Guard::Run(where, [&] { fn(*dynamic_cast<H*>(c)); });
}

bool Hit(const Graphic& g, Vec2 p) {
    const GameObject* o = g.gameObject();
    if (!g.raycastTarget || !g.isActiveAndEnabled()) return false;
    if (!UiLayout::DrawnContains(o, p)) return false;
    // clip is read only when ClipRectOf returns true, that is, when some mask applies.
    Rect clip;
    if (RectMask2D::ClipRectOf(o, clip) && !clip.Contains(p)) return false;
    return CanvasGroup::BlocksRaycastsAt(o);
}

// Draw order: canvases by sorting order, each depth-first, parents before children.
void Collect(GameObject* o, std::vector<GameObject*>& drawn) {
    // An inactive object hides its whole subtree, so the descent stops here.
    if (!o->activeSelf()) return;
    drawn.push_back(o);
    for (auto& child : o->children()) Collect(child.get(), drawn);
}

}  // namespace

float EventSystem::dragThreshold = 10;

bool EventSystem::multiTouchEnabled() { return S().multiTouch; }
void EventSystem::SetMultiTouchEnabled(bool enabled) { S().multiTouch = enabled; }

int EventSystem::touchCount() { return static_cast<int>(S().order.size()); }
// at() throws std::out_of_range for an index outside 0 to touchCount() - 1.
Vec2 EventSystem::touchPosition(int index) { return S().pointers.at(S().order.at(index)).position; }

std::vector<GameObject*> EventSystem::RaycastAll(Vec2 screen) {
    // A press must land where the next frame draws things, also when no frame is drawn (headless).
    LayoutRebuilder::RebuildAll();
    std::vector<Canvas*> canvases;
    for (auto& root : Engine::Current().scene().roots())
        if (auto* c = root->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) canvases.push_back(c);
    // The stable sort keeps canvases of equal sortingOrder in scene root order, so the later root
    // counts as in front.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<GameObject*> drawn;
    for (Canvas* c : canvases) Collect(c->gameObject(), drawn);
    std::vector<GameObject*> hits;
    // Walking the draw order backwards puts the front first: a parent P with children A and B is
    // drawn P, A, B and tested B, A, P.
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
        if (auto* g = (*it)->GetComponent<Graphic>(); g && Hit(*g, screen)) hits.push_back(*it);
    return hits;
}

int EventSystem::AddPressListener(std::function<void(const PointerEventData&)> listener) {
    const int id = S().nextListener++;
    S().pressListeners.emplace_back(id, std::move(listener));
    return id;
}

void EventSystem::RemovePressListener(int id) {
    std::erase_if(S().pressListeners, [id](const auto& entry) { return entry.first == id; });
}

// Listeners may add or remove listeners; those removed on the way are not called.
void EventSystem::NotifyPress(const PointerEventData& press) {
    // Ids are copied first, so a listener added during this press is first called on the next one.
    std::vector<int> ids;
    for (const auto& entry : S().pressListeners) ids.push_back(entry.first);
    for (int id : ids) {
        auto& listeners = S().pressListeners;
        auto it =
            std::find_if(listeners.begin(), listeners.end(), [id](const auto& entry) { return entry.first == id; });
        if (it == listeners.end()) continue;
        // Called through a copy, since a listener that removes itself would otherwise destroy the
        // function while it runs.
        const auto listener = it->second;
        Guard::Run("OnPress", [&] { listener(press); });
    }
}

bool EventSystem::Accepts(int pointerId) {
    const State& s = S();
    // A pointer already down is accepted even with multi-touch off, so that PointerDown can end
    // its old press and start a new one.
    if (s.multiTouch || s.pointers.count(pointerId)) return true;
    return s.order.empty();
}

void EventSystem::PointerDown(int pointerId, Vec2 screen, PointerKind kind) {
    if (!Accepts(pointerId)) return;
    State& s = S();
    // A second press without a release between them first ends the old one in the normal way,
    // handlers included. This comes before primary is worked out, so a lone pointer pressed again
    // is primary again.
    if (s.pointers.count(pointerId)) PointerUp(pointerId, screen);
    const bool primary = s.order.empty();
    PointerEventData& e = s.pointers[pointerId];
    s.order.push_back(pointerId);
    e = PointerEventData{};
    e.pointerId = pointerId;
    e.kind = kind;
    e.position = e.pressPosition = screen;
    e.eligibleForClick = true;
    const auto hits = RaycastAll(screen);
    GameObject* over = hits.empty() ? nullptr : hits.front();
    e.pointerCurrentRaycast = over;
    // A down handler at or above the hit is preferred to a click handler. The choice matters on
    // release, where a click needs its handler to be this same object.
    GameObject* pressed = HandlerOf<IPointerDownHandler>(over);
    if (!pressed) pressed = HandlerOf<IPointerClickHandler>(over);
    e.pointerPress = pressed;
    e.pointerDrag = HandlerOf<IDragHandler>(over);
    if (primary) {
        // Listeners get a copy, because one that ends the pointer erases the entry e refers to.
        const PointerEventData press = e;
        NotifyPress(press);
        if (!s.pointers.count(pointerId)) return;  // a listener ended the pointer
    }
    // Looked up again from the stored ref, as listeners may have changed the scene since over and
    // pressed were found.
    if (GameObject* down = HandlerOf<IPointerDownHandler>(e.pointerCurrentRaycast.get()))
        Execute<IPointerDownHandler>(down, "OnPointerDown", [&e](IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void EventSystem::PointerMove(int pointerId, Vec2 screen) {
    State& s = S();
    auto it = s.pointers.find(pointerId);
    if (it == s.pointers.end()) return;
    PointerEventData& e = it->second;
    e.delta = screen - e.position;
    e.position = screen;
    const auto hits = RaycastAll(screen);
    e.pointerCurrentRaycast = hits.empty() ? nullptr : hits.front();
    if (!e.pointerDrag) return;
    if (!e.dragging) {
        const Vec2 moved = screen - e.pressPosition;
        // Measured from where the press began, not from the last move. With a threshold of 10, a
        // move of (6, 8) has length exactly 10 and starts the drag.
        if (std::hypot(moved.x, moved.y) < dragThreshold) return;
        e.dragging = true;
        e.eligibleForClick = false;
        Execute<IBeginDragHandler>(HandlerOf<IBeginDragHandler>(e.pointerDrag.get()), "OnBeginDrag",
                                   [&e](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    }
    // The move that starts a drag also delivers OnDrag, with that move's delta alone: after three
    // moves of 4 pixels in one direction, the first OnDrag reports 4, not 12.
    Execute<IDragHandler>(e.pointerDrag.get(), "OnDrag", [&e](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::PointerUp(int pointerId, Vec2 screen) {
    State& s = S();
    auto it = s.pointers.find(pointerId);
    if (it == s.pointers.end()) return;
    // The record is copied and removed before any handler runs, so handlers already see this
    // pointer as up in touchCount.
    PointerEventData e = it->second;
    s.pointers.erase(it);
    std::erase(s.order, pointerId);
    e.delta = screen - e.position;
    e.position = screen;
    const auto hits = RaycastAll(screen);
    GameObject* over = hits.empty() ? nullptr : hits.front();
    e.pointerCurrentRaycast = over;
    // The release goes to the object that took the press, wherever the pointer is now; a click
    // also needs the release to land on it.
    Execute<IPointerUpHandler>(e.pointerPress.get(), "OnPointerUp", [&e](IPointerUpHandler& h) { h.OnPointerUp(e); });
    GameObject* clickTarget = HandlerOf<IPointerClickHandler>(over);
    if (e.eligibleForClick && clickTarget && clickTarget == e.pointerPress.get())
        Execute<IPointerClickHandler>(clickTarget, "OnPointerClick",
                                      [&e](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (e.dragging)
        Execute<IEndDragHandler>(HandlerOf<IEndDragHandler>(e.pointerDrag.get()), "OnEndDrag",
                                 [&e](IEndDragHandler& h) { h.OnEndDrag(e); });
}

void EventSystem::Scroll(Vec2 screen, Vec2 delta) {
    const auto hits = RaycastAll(screen);
    GameObject* target = HandlerOf<IScrollHandler>(hits.empty() ? nullptr : hits.front());
    // With no hit HandlerOf gets null and returns null, so hits.front() below is reached only when
    // there is a hit.
    if (!target) return;
    PointerEventData e;
    e.position = screen;
    e.scrollDelta = delta;
    e.pointerCurrentRaycast = hits.front();
    Execute<IScrollHandler>(target, "OnScroll", [&e](IScrollHandler& h) { h.OnScroll(e); });
}

// Press listeners and the multi-touch setting are kept.
void EventSystem::Reset() {
    S().pointers.clear();
    S().order.clear();
}

}  // namespace eng
