#pragma once

namespace testsupport {

// Puts every process-wide service of the engine and the game back as a fresh process has it: the
// singletons, the static queues and hooks, the listener's pause and volumes, the network pump and
// the analytics services. The preferences, settings and paths stay with the fixture that opened
// them. Call it before a test builds anything, and again when it ends.
void ResetProcessState();

}  // namespace testsupport
