#pragma once
#include <functional>

namespace eng {

// Registers a hook that puts game statics back to their start state; ResetEngine runs every
// hook after the engine's own globals are reset. Register each hook once.
void OnReset(std::function<void()> hook);
// Frees every object without callbacks and resets every engine global: clocks, scenes,
// prefabs, resources, random seed, input, audio log, screen, clock, the main-thread queue,
// the web transport (back to the default) and the preference store (emptied, memory only).
// Refused (error log) from inside a frame, whose loop would walk freed objects.
void ResetEngine();

}  // namespace eng
