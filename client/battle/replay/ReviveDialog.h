#pragma once
#include <cstdint>

#include "engine/Delegate.h"
#include "engine/Script.h"

class UILabel;

// Asks whether to pay for reviving: the player's money and the cost; the answer goes to the
// callback.
class ReviveDialog : public eng::Script<ReviveDialog> {
 public:
  static void Messages(eng::MessageTable<ReviveDialog>& t);

  eng::Ref<UILabel> moneyLabel;
  eng::Ref<UILabel> costLabel;
  eng::Delegate<void(bool)> callback;

  void ShowDialog(int32_t cost);
  void OnComfirmBtn();
  void OnCancelBtn();
  // A tap beside the dialog changes nothing.
  void onBgBtn() {}
};
