#pragma once
#include "engine/core/Object.h"
#include "game/core/IAdRewarded.h"

// The receiver of a rewarded outcome, held weakly when it is an engine object: a screen closed
// while its video plays is no longer told.
class RewardReceiver {
public:
    RewardReceiver() = default;
    RewardReceiver(IAdRewarded* receiver)
        : _receiver(receiver),
          _object(dynamic_cast<eng::Object*>(receiver)),
          _handle(_object ? _object->handle() : eng::Handle{}) {}

    IAdRewarded* get() const {
        if (_object && eng::Object::Resolve(_handle) != _object) return nullptr;
        return _receiver;
    }
    explicit operator bool() const { return get() != nullptr; }
    void Reset() { *this = RewardReceiver(); }

private:
    IAdRewarded* _receiver = nullptr;
    eng::Object* _object = nullptr;
    eng::Handle _handle;
};
