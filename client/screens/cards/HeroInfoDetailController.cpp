/*
 * Fills one set of labels and pictures from the card tables, for a template chosen through the
 * player model. On enabling, heroDetailSource picks the mode: a single template, or a list of ids
 * stepped through by the two paging handlers, which bring index, the counter and the buttons in
 * line before refilling the page. The request lives in the model, so it must be written before the
 * window is enabled, and disabling clears the ids and index.
 */
#include "screens/cards/HeroInfoDetailController.h"

#include "core/roots/AtlasManager.h"
#include "core/roots/LanguageManger.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "engine/Transform.h"
#include "ngui/UIImageButton.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/UserCardItem.h"
#include "screens/cards/CardRow.h"
#include "screens/world/MainController.h"
#include "tables/TableManager.h"

namespace {

using UiEdits::SetText;
using UiEdits::Words;

using Games::CharacterLogic::Obj_MyselfPlayer;
using Games::LogicObject::UserCardItem;
using QvGame::Table::TableManager;

// The count is signed, so with an empty list IdCount() - 1 is -1 and NextHero's bound check holds;
// an unsigned size would wrap to a huge value.
int32_t IdCount() { return static_cast<int32_t>(Obj_MyselfPlayer::GetMe()->heroDetailIdList.size()); }

// Does not check the range; callers test the position against IdCount first.
int32_t IdAt(int32_t at) { return Obj_MyselfPlayer::GetMe()->heroDetailIdList[static_cast<size_t>(at)]; }

}  // namespace

void HeroInfoDetailController::Messages(eng::MessageTable<HeroInfoDetailController>& t) {
  t.On(std::string(kFrontHero), &HeroInfoDetailController::FrontHero);
  t.On(std::string(kNextHero), &HeroInfoDetailController::NextHero);
  t.On(std::string(kBackToPreviousWindow), &HeroInfoDetailController::backToPreviousWindow);
  t.On(std::string(kToAddFriendWindow), &HeroInfoDetailController::ToAddFriendWindow);
}

void HeroInfoDetailController::OnEnable() {
  if (!mainUILogic) mainUILogic = MainUILogic::Find("HeroInfoDetailController");
  if (!mainController && mainUILogic && mainUILogic->mainBar)
    mainController = mainUILogic->mainBar->GetComponent<MainController>();
  if (mainController) {
    mainController->hideBottomBar();
    mainController->hideTopBar();
  }
  auto* me = Obj_MyselfPlayer::GetMe();
  if (me->heroDetailSource == kHandbookSource) {
    // -1 means no template was chosen; it is the value OnDisable leaves behind.
    if (me->heroDetailIndex != -1) FreshCardInfo(me->heroDetailIndex);
    if (battlePanel) battlePanel->SetActive(false);
    if (counterPanel) counterPanel->SetActive(false);
    if (handbookPanel) handbookPanel->SetActive(true);
    return;
  }
  // This goes by tag, so it does not depend on mainController having been found above.
  if (const auto bar = eng::GameObject::FindWithTag(Obj_MyselfPlayer::MainWindowTag))
    bar->SendMessage(MainController::kHideTopBar, {}, eng::SendMessageOptions::DontRequireReceiver);
  if (battlePanel) battlePanel->SetActive(true);
  if (handbookPanel) handbookPanel->SetActive(false);
  if (counterPanel) counterPanel->SetActive(true);
  const int32_t count = IdCount();
  // The list opens on its first id, since OnDisable put index back to 0, so there is no card
  // before it.
  SetButton(PrevButtonChild, false);
  // No card from the fight: nothing to show or page through.
  SetButton(NextButtonChild, count > 1);
  if (count > 0) FreshCardInfo(IdAt(0));
  // Positions are shown from one: three ids give 1 and 3, none give 0 and 0.
  SetCounter(count > 0 ? 1 : 0, count);
}

void HeroInfoDetailController::OnDisable() {
  auto* me = Obj_MyselfPlayer::GetMe();
  // Ids serve one showing; clearing them keeps the next one from picking up old cards.
  me->heroDetailIndex = -1;
  me->heroDetailIdList.clear();
  index = 0;
  if (mainController) mainController->showTopBar();
}

void HeroInfoDetailController::FreshCardInfo(int32_t templateId) {
  const auto* card = TableManager::GetCardByID(templateId);
  // A missing card leaves look null as well, so the one test below covers both rows, and it comes
  // before any label is touched.
  const auto* look = card ? TableManager::GetAppearanceByID(card->get_Appearance()) : nullptr;
  if (!look) {
    eng::Debug::LogError("HeroInfoDetailController: template " + std::to_string(templateId) +
                         " has no Card or Appearance row; the page stays as it was");
    return;
  }
  if (bodyTexture) AtlasManager::get_Instance()->setBodyByTempletID(bodyTexture, templateId);
  const int32_t element = card->get_Element();
  // The element is an index into the icon names, so a value outside the array keeps the sprite as
  // it was.
  if (elementSprite && element >= 0 && element < static_cast<int32_t>(UserCardItem::attributeIconNames.size())) {
    elementSprite->SetSpriteName(UserCardItem::attributeIconNames[static_cast<size_t>(element)]);
    elementSprite->MakePixelPerfect();
  }
  SetText(nameLabel, Words(look->get_Name()));
  // Level one counts one growth step on top of the base: base 100 and growth 12 show 112.
  SetText(hpLabel, std::to_string(card->get_HpBase() + card->get_HpGrow()));
  SetText(attackLabel, std::to_string(card->get_AttackBase() + card->get_AttackGrow()));
  SetText(leaderLabel, std::to_string(card->get_LeaderBase()));
  // This order must match the two label arrays, which are filled by the same index.
  const std::array<int32_t, 4> skills{card->get_SkillComm(), card->get_SkillVol(), card->get_SkillLeader(),
                                      card->get_SkillComb()};
  for (size_t i = 0; i < skills.size(); ++i) {
    const auto* skill = TableManager::GetSkillByID(skills[i]);
    const auto* display = skill ? TableManager::GetSkillDisplayByID(skill->get_Effect()) : nullptr;
    if (!display) continue;
    SetText(skillNameLabels[i], Words(display->get_Name()));
    SetText(skillDescLabels[i], Words(display->get_Describe()));
  }
  SetText(evolveLabel, std::string(card->get_NextCard() == -1 ? kNoEvolve : kEvolves));
  SetText(dropLabel, Words(look->get_DropDescripe()));
}

void HeroInfoDetailController::FrontHero() {
  if (index <= 0 || index >= IdCount()) return;
  --index;
  SetCounter(index + 1, IdCount());
  SetButton(NextButtonChild, true);
  SetButton(PrevButtonChild, index > 0);
  FreshCardInfo(IdAt(index));
}

void HeroInfoDetailController::NextHero() {
  // With three ids, index 1 passes and steps to 2; the counter shows 3 and the next button goes
  // off, since 2 < 2 fails.
  if (index < 0 || index >= IdCount() - 1) return;
  ++index;
  SetCounter(index + 1, IdCount());
  SetButton(PrevButtonChild, true);
  SetButton(NextButtonChild, index < IdCount() - 1);
  FreshCardInfo(IdAt(index));
}

void HeroInfoDetailController::backToPreviousWindow() {
  if (mainUILogic) mainUILogic->backToPreviousWindow();
}

void HeroInfoDetailController::ToAddFriendWindow() {
  if (mainUILogic) mainUILogic->OnFriendShipSettleWindow();
}

void HeroInfoDetailController::SetButton(std::string_view child, bool enabled) const {
  if (const auto go = UiEdits::ChildOf(battlePanel, child))
    if (auto button = go->GetComponent<UIImageButton>()) button->set_isEnabled(enabled);
}

void HeroInfoDetailController::SetCounter(int32_t position, int32_t count) const {
  UiEdits::SetText(counterPanel, PositionLabelChild, std::to_string(position));
  UiEdits::SetText(counterPanel, CountLabelChild, std::to_string(count));
}
