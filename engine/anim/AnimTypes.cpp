/*
 * Binds the template name "Animator" to the component and exposes its controller and speed as
 * template fields.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/Animator.h"
#include "engine/template/ComponentRegistry.h"

namespace eng {

void RegisterAnimTypes() {
    ComponentRegistry::Instance()
        .Register<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed);
}

}  // namespace eng
