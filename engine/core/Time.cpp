/*
 * Static accessors over the TimeState held by the current engine, so the clock read or changed
 * here belongs to whichever engine is current at the call.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace eng {
namespace {
TimeState& State() { return Engine::Current().time(); }
}  // namespace

float Time::deltaTime() { return State().deltaTime; }
float Time::unscaledDeltaTime() { return State().unscaledDeltaTime; }
// Summed as a double and narrowed only on return, so float rounding never builds up in the total.
float Time::time() { return static_cast<float>(State().time); }
float Time::unscaledTime() { return static_cast<float>(State().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(State().unscaledTime); }
float Time::timeScale() { return State().timeScale; }
void Time::SetTimeScale(float scale) { State().timeScale = scale; }
int Time::frameCount() { return State().frameCount; }
int Time::targetFrameRate() { return State().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }

}  // namespace eng
