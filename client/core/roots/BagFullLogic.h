#pragma once
#include "engine/GameObject.h"
#include "engine/Script.h"

// The bag-full box's buttons: each closes the box and opens a main-scene window by name.
class BagFullLogic : public eng::Script<BagFullLogic> {
 public:
  static void Messages(eng::MessageTable<BagFullLogic>& t);

  void goShopWindow();
  void goCardUpdateWindow();
  void goCardSellWindow();

 private:
  void Open(std::string_view opener);
  eng::Ref<eng::GameObject> mainRoot_;
};
