#pragma once
#include "engine/core/Component.h"

// The persistent root of the boot scene: keeps the two play-time clocks and fixes the number
// and date format of the process.
class GlobalComponent : public eng::Component {
public:
    static GlobalComponent* instance() { return s_instance.get(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

private:
    static eng::Ref<GlobalComponent> s_instance;
};
