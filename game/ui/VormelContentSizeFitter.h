#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

// Sizes its object after another one, once, when it starts: copies the target's width and/or
// height, then scales by the target's share of the canvas's reference size.
class VormelContentSizeFitter : public eng::Component {
public:
    eng::ObjectRef target;
    bool hFit = false;
    bool vFit = false;
    bool hScale = false;
    bool vScale = false;

    // Throws std::runtime_error when a scale is asked for and the layer manager has no canvas scaler.
    void Start() override;

private:
    // Changes one dimension of the own size with the anchors as they are.
    void SetSize(int axis, float size);
    float OwnSize(int axis) const;
};
