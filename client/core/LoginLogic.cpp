/*
 * Has the GameManager instance initialise the game when this component starts.
 */
#include "core/LoginLogic.h"

#include "core/GameManager.h"

void LoginLogic::Start() { GameManager::get_Instance()->initGame(); }
