/*
 * Shows the player's money beside the price and turns both answer buttons into one callback, true
 * for confirm and false for cancel; neither handler closes the dialog itself.
 */
#include "battle/replay/ReviveDialog.h"

#include <string>

#include "ngui/UILabel.h"
#include "player/Obj_MyselfPlayer.h"

void ReviveDialog::Messages(eng::MessageTable<ReviveDialog>& t) {
  t.On("OnComfirmBtn", &ReviveDialog::OnComfirmBtn);
  t.On("OnCancelBtn", &ReviveDialog::OnCancelBtn);
  t.On("onBgBtn", &ReviveDialog::onBgBtn);
}

void ReviveDialog::ShowDialog(int32_t cost) {
  if (moneyLabel) moneyLabel->SetText(std::to_string(Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->money));
  if (costLabel) costLabel->SetText(std::to_string(cost));
}

void ReviveDialog::OnComfirmBtn() { callback.Invoke(true); }

void ReviveDialog::OnCancelBtn() { callback.Invoke(false); }
