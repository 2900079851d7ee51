#pragma once
#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace inputtest {

// A 1000 x 1000 screen with a fresh event system and a canvas whose child `name` fills it, can be
// hit and carries a T that records what reaches it.
template <class T>
eng::GameObject* PointerCanvas(const char* name = "Area", bool multiTouch = true) {
    eng::Device::SetScreenSize(1000, 1000);
    eng::EventSystem::Reset();
    eng::EventSystem::SetMultiTouchEnabled(multiTouch);
    eng::GameObject* canvas = eng::GameObject::Create("Canvas");
    canvas->AddComponent<eng::Canvas>();
    eng::GameObject* area = eng::GameObject::Create(name, canvas);
    area->rectTransform().StretchToParent();
    area->AddComponent<eng::Graphic>();
    area->AddComponent<T>();
    return area;
}

}  // namespace inputtest
