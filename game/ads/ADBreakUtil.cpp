/*
 * Builds the screen on the first call and afterwards only reactivates it and replays its
 * animation. Failures thrown as std::exception end in a log line, so the awaiting caller sees a
 * normal completion either way.
 */
#include "game/ads/ADBreakUtil.h"

#include <exception>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/template/Template.h"
#include "game/ads/ADBreak.h"
#include "game/assets/AddressableUtil.h"

eng::Task<> ADBreakUtil::Show(std::function<void()> callback) {
    try {
        if (!s_canvas) s_canvas = eng::Engine::Current().scene().Find("Canvas");
        if (!_obj) {
            std::shared_ptr<eng::Template> prefab;
            // prefab is captured by reference; the coroutine frame keeps it alive across this
            // co_await.
            co_await AddressableUtil::Instance().LoadPrefabAsync(
                kPrefab, [&prefab](std::shared_ptr<eng::Template> t, bool) { prefab = std::move(t); });
            // Thrown to reach the handler below. _obj is still unset, so a later call tries the
            // load again.
            if (!prefab) throw std::runtime_error(std::string("cannot load ") + kPrefab);
            // Made inactive, so its countdown starts with the activation below, action in place.
            prefab->root()->SetActive(false);
            eng::GameObject* copy = eng::Instantiate(*prefab, s_canvas.get());
            _obj = copy;
            _animator = copy->GetComponent<eng::Animator>();
            if (auto* screen = copy->GetComponent<ADBreak>()) screen->_callBack = std::move(callback);
        }
        _obj->SetActive(true);
        if (_animator) _animator->Play(kState, 0, 0);
    } catch (const std::exception& e) {
        eng::Log::Info(std::string("ADBreak.show异常：") + e.what());
    }
}
