/*
 * Registers three widget components under the names templates use, each with the fields a template
 * may set.
 */
#include "game/ui/GameUiTypes.h"

#include "engine/template/ComponentRegistry.h"
#include "game/ui/Blocker.h"
#include "game/ui/ComMarquee.h"
#include "game/ui/VormelContentSizeFitter.h"

void GameUiTypes::Register() {
    auto& r = eng::ComponentRegistry::Instance();
    // callback is not listed, since code supplies it through RegisterEvent.
    r.Register<Blocker>("Blocker")
        .Field("RaycastInCanvas", &Blocker::RaycastInCanvas)
        .Field("blockers", &Blocker::blockers);
    // The running state stays out: Start sets dir and oriPos, and JudgeNeedMove computes needMove
    // and maxDelta.
    r.Register<ComMarquee>("ComMarquee")
        .Field("graphic", &ComMarquee::graphic)
        .Field("padding", &ComMarquee::padding)
        .Field("speed", &ComMarquee::speed)
        .Field("Index", &ComMarquee::Index);
    r.Register<VormelContentSizeFitter>("VormelContentSizeFitter")
        .Field("target", &VormelContentSizeFitter::target)
        .Field("hFit", &VormelContentSizeFitter::hFit)
        .Field("vFit", &VormelContentSizeFitter::vFit)
        .Field("hScale", &VormelContentSizeFitter::hScale)
        .Field("vScale", &VormelContentSizeFitter::vScale);
}
