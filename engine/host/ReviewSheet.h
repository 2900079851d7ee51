#pragma once
#include <functional>

#include "engine/core/Component.h"

namespace eng {

class GameObject;

// The desktop's review sheet: "Thanks for rating" over five stars, gone by itself.
class ReviewSheet : public Component {
public:
    static constexpr float kSeconds = 2;

    // A new sheet on its own canvas above everything; done runs when it closes.
    static GameObject* Show(std::function<void()> done);

    void Update() override;
    void OnDestroy() override;

private:
    float _shown = 0;
    std::function<void()> _done;
};

}  // namespace eng
