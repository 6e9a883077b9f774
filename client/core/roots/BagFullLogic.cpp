/*
 * Routes three button messages into Open, which takes the box down and then sends the main root
 * the name of the window to open.
 */
#include "core/roots/BagFullLogic.h"

#include "core/roots/BoxManager.h"
#include "core/roots/MainUILogic.h"

void BagFullLogic::Messages(eng::MessageTable<BagFullLogic>& t) {
  t.On("goShopWindow", &BagFullLogic::goShopWindow);
  t.On("goCardUpdateWindow", &BagFullLogic::goCardUpdateWindow);
  t.On("goCardSellWindow", &BagFullLogic::goCardSellWindow);
}

void BagFullLogic::goShopWindow() { Open(MainUILogic::kOnShopWindow); }
void BagFullLogic::goCardUpdateWindow() { Open(MainUILogic::konUpdateWindow); }
void BagFullLogic::goCardSellWindow() { Open(MainUILogic::kOnCardSellWindow); }

void BagFullLogic::Open(std::string_view opener) {
  BoxManager::removeMessage();
  // The root is searched for only while none is held. Without one the box still closes, but no
  // window opens.
  if (!mainRoot_) mainRoot_ = MainUILogic::FindRoot("BagFullLogic");
  if (mainRoot_) mainRoot_->SendMessage(opener);
}
