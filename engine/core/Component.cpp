/*
 * Connects a component to the scene's enable hooks and to the engine's routines, which are filed
 * under its handle so they can be stopped together.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace eng {

Component::~Component() {
    // With no current engine there is nothing to stop, hence TryCurrent.
    if (Engine* engine = Engine::TryCurrent()) engine->routines().StopOwnedBy(handle());
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // The flag is already stored, but on an inactive object or outside a scene neither Enable nor
    // Disable is called.
    Scene* scene = _gameObject->scene();
    if (!scene || !_gameObject->activeInHierarchy()) return;
    if (enabled) scene->Enable(this);
    else scene->Disable(this);
}

bool Component::isActiveAndEnabled() const { return _enabled && _gameObject->activeInHierarchy(); }

RoutineId Component::StartCoroutine(Routine routine) {
    return RoutineId{Engine::Current().routines().Start(handle(), std::move(routine))};
}

void Component::StopCoroutine(RoutineId id) { Engine::Current().routines().Stop(id.value); }

void Component::StopAllCoroutines() { Engine::Current().routines().StopOwnedBy(handle()); }

}  // namespace eng
