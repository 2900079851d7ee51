#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"

namespace eng {

// Replays a script through the same pointer and key paths as real input, once per frame in the
// input phase. Steps are due by script time (the unscaled time, going on while the application is
// paused) or frame number; a move is spread over its frames.
// A screenshot waits (up to VisibleSprites::WaitSeconds) for the sprites of what is on screen, so
// the picture shows what a player sees; the steps after a move or a screenshot wait for it.
// Script pointers 0 and 1 are event system pointers 0 (the mouse) and 1.
class InputScriptPlayer {
public:
    InputScriptPlayer(Engine& engine, InputScript script);
    ~InputScriptPlayer();
    InputScriptPlayer(const InputScriptPlayer&) = delete;
    InputScriptPlayer& operator=(const InputScriptPlayer&) = delete;

    // How a screenshot step saves the frame (the renderer's job).
    void SetScreenshotHandler(std::function<void(const std::string& file)> handler) {
        _screenshot = std::move(handler);
    }
    bool finished() const { return _next >= _script.steps().size() && !_moving; }

private:
    void AdvanceClock();
    void Step();
    bool Due(const InputStep& step) const;
    // True while a due screenshot still waits for sprites on screen.
    bool Holds(const InputStep& step);
    void Run(const InputStep& step);
    Vec2 ToScreen(Vec2 topLeft) const;
    // Where the next frame draws the object at the name path; nothing (with a log line) if none.
    std::optional<Vec2> CentreOf(const std::string& path) const;

    struct Pointer {
        bool pressed = false;
        Vec2 position;  // engine screen pixels
    };

    Engine& _engine;
    InputScript _script;
    double _clock;  // script seconds
    size_t _next = 0;
    int _hook = 0;
    std::array<Pointer, 2> _pointers;
    PointerKind _pointerKind = PointerKind::Touch;
    bool _moving = false;
    int _movePointer = 0;
    Vec2 _moveFrom, _moveTo;
    double _moveStart = 0, _moveDuration = 0;
    std::optional<double> _holdingSince;  // script time a screenshot began to wait
    std::function<void(const std::string&)> _screenshot;
};

}  // namespace eng
