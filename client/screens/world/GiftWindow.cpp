#include "screens/world/GiftWindow.h"

bool GiftWindow::rewardReceived = false;
