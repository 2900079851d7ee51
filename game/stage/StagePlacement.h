#pragma once

namespace eng {
class GameObject;
}

// Moves an object to another parent without moving it on screen: the anchors stay, the anchored
// position is worked out again in the new parent.
class StagePlacement {
public:
    static void MoveKeepingPlace(eng::GameObject* object, eng::GameObject* newParent);
};
