#pragma once

namespace testsupport {

// Puts every process-wide service of the engine and the game back as a fresh process has it: the
// singletons, the static queues and registries, the pause and time scale, the network pump. The
// preferences, settings and paths stay with the fixture that opened them. Call it before a test
// builds anything and again when it ends, while its engine still runs.
void ResetProcessState();

}  // namespace testsupport
