#pragma once
#include <cstdint>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"

// A coin pickup: when its clip ends it adds its amount to the top bar's money and goes away
// kRemoveDelay seconds later.
class DropMoney : public eng::Script<DropMoney> {
 public:
  static constexpr std::string_view OnDropMoneyAnimFinishMessage = "OnDropMoneyAnimFinish";
  static constexpr float kRemoveDelay = 0.1f;
  // The drop type the trace reports it under (the model's DropBag type of money).
  static constexpr int32_t kDropType = 1;

  static void Messages(eng::MessageTable<DropMoney>& t);

  // The top bar's object.
  eng::Ref<eng::GameObject> topUI;

  int32_t Money() const { return money_; }
  void SetMoney(int32_t money) { money_ = money; }

  void Start() override;
  void OnDropMoneyAnimFinish();

 private:
  int32_t money_ = 0;
};
