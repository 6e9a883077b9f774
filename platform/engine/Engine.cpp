/*
 * Forwards each static call to the one EngineState, which runs frames and switches scenes.
 */
#include "engine/Engine.h"

#include "engine/EngineState.h"

namespace eng {

void Engine::Step(float realDt) { EngineState::Get().Step(realDt); }
bool Engine::inFrame() { return EngineState::Get().inFrame(); }
bool Engine::LoadSceneNow(const std::string& name) { return EngineState::Get().LoadSceneNow(name); }

}  // namespace eng
