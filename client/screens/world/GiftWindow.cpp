#include "screens/world/GiftWindow.h"

#include "engine/Debug.h"

bool GiftWindow::rewardReceived = false;

void GiftWindow::OpenWindow(eng::Ref<eng::GameObject>) {
  eng::Debug::LogWarning("GiftWindow: the gift-code window is not built in this client; nothing opens");
}
