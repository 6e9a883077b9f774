#include "core/LogoController.h"

#include "core/SceneNames.h"
#include "engine/Application.h"
#include "engine/Time.h"

void LogoController::Update() {
  elapsed += eng::Time::deltaTime();
  // A later frame may ask again before the switch; the last request of a frame wins anyway.
  if (elapsed > static_cast<float>(duration)) eng::Application::LoadLevel(SceneNames::LoginScene);
}
