#pragma once
#include "engine/core/Component.h"

// Keeps its object alive across scene changes.
class NoDestroyComponent : public eng::Component {
public:
    void Awake() override { eng::DontDestroyOnLoad(gameObject()); }
};
