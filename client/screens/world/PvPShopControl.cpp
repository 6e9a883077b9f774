/*
 * Builds the shop's list from the table rows and the score held in the player's data, and redraws
 * it whenever the window is enabled or a refresh or purchase is answered. A redraw gives the old
 * items back to the pool before it takes new ones. A tap on a buy button finds its row through the
 * item's name, sends the request, and the reply comes back through BuyPvPItemRet, which redraws
 * before it tells the result.
 */
#include "screens/world/PvPShopControl.h"

#include <string>

#include "core/ObjectNames.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CardListItemPool.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "engine/Transform.h"
#include "ngui/UIEventListener.h"
#include "ngui/UIGrid.h"
#include "ngui/UIImageButton.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/NetworkSender.h"
#include "screens/lottery/LotteryController.h"
#include "tables/PvpTableWalk.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
using QvGame::Table::PvpTableWalk;

// Does nothing when the child or its label is missing, so an item lacking one still gets the rest
// of its content.
void Tint(const eng::Ref<eng::GameObject>& item, std::string_view child, const Color& color) {
  const auto part = UiEdits::ChildOf(item, child);
  if (auto label = part ? part->GetComponent<UILabel>() : eng::Ref<UILabel>()) label->SetColor(color);
}

}  // namespace

void PvPShopControl::Messages(eng::MessageTable<PvPShopControl>& t) {
  t.On(std::string(kFreshScore), &PvPShopControl::FreshScore);
  t.On(std::string(kReturnToPvP), &PvPShopControl::ReturnToPvP);
}

void PvPShopControl::Awake() {
  items.clear();
  sceneRoot = MainUILogic::FindRoot("PvPShopControl");
}

void PvPShopControl::OnEnable() { FreshScoreRet(true); }

void PvPShopControl::OnDisable() { ClearItem(); }

void PvPShopControl::FreshScore() {
  card_net::NetworkSender::Instance().FreshPvPShopInfo([self = eng::Ref<PvPShopControl>(this)](bool ok) {
    if (self) self->FreshScoreRet(ok);
  });
}

// The result is ignored: the list is drawn from the score the player's data holds now, whether or
// not the request succeeded. ClearItem must come before ShowPvPShopItem, which only appends, or
// every row would appear twice.
void PvPShopControl::FreshScoreRet(bool) {
  UiEdits::SetText(scoreLabel, std::to_string(Obj_MyselfPlayer::GetMe()->pvpScore));
  ClearItem();
  ShowPvPShopItem();
}

// The prefab name must be the one ShowPvPShopItem takes items by. Emptying the list afterwards
// keeps a second call, such as OnDisable after a redraw, from giving an item back twice.
void PvPShopControl::ClearItem() {
  auto* pool = CardListItemPool::get_Instance();
  for (const auto& item : items)
    if (item) pool->DestroyItemAndPushToPool(item, std::string(kItemPrefabName));
  items.clear();
}

void PvPShopControl::ShowPvPShopItem() {
  const int64_t score = Obj_MyselfPlayer::GetMe()->pvpScore;
  auto uiGrid = grid ? grid->GetComponent<UIGrid>() : eng::Ref<UIGrid>();
  for (const auto& [id, row] : PvpTableWalk::ShopItems()) {
    auto item = CardListItemPool::get_Instance()->GetListItem(std::string(kItemPrefabName));
    // Without an item the rest of the rows are left out; those already built stay in items, so
    // ClearItem still returns them.
    if (!item) return;
    item->transform()->SetParent(grid ? grid->transform() : transform(), false);
    item->transform()->SetLocalPosition({0.0f, 0.0f, 0.0f});
    item->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
    // The row's id travels in the item's name; OnSelectPvPItem reads it back from the button's
    // parent.
    item->SetName(std::to_string(id));
    UiEdits::SetText(item, PriceChild, std::to_string(row->get_Score()));
    UiEdits::SetText(item, NameChild, row->get_Title());
    UiEdits::SetText(item, DescriptionChild, row->get_Description());
    UiEdits::SetSprite(item, IconChild, std::string(row->get_Type() == markedType ? kMarkedIcon : kOtherIcon));
    const bool covered = PvpTableWalk::IsAffordable(*row, score);
    const Color color = covered ? Color::green() : Color::red();
    Tint(item, PriceChild, color);
    Tint(item, PriceCaptionChild, color);
    if (const auto buy = UiEdits::ChildOf(item, BuyButtonChild)) {
      for (const auto& button : buy->GetComponents<UIImageButton>()) button->set_isEnabled(covered);
      // A pooled item may carry the handler of an earlier use, so both cases write it: a row the
      // score no longer covers must lose it.
      auto& click = UIEventListener::Get(buy)->onClick;
      if (covered)
        click.Set(eng::Bind(this, &PvPShopControl::OnSelectPvPItem));
      else
        click.Clear();
    }
    if (uiGrid) {
      uiGrid->Reposition();
      uiGrid->repositionNow = true;
    }
    items.push_back(item);
  }
}

// The buy button must be a direct child of the item, as only its parent's name is read.
void PvPShopControl::OnSelectPvPItem(eng::Ref<eng::GameObject> button) {
  const auto parent = button ? button->transform()->parent() : eng::Ref<eng::Transform>();
  const auto id = ObjectNames::IdOf(parent ? parent->gameObject() : eng::Ref<eng::GameObject>());
  if (!id) {
    eng::Debug::LogError("PvPShopControl: the buy button's item names no row");
    return;
  }
  selectedItem = static_cast<int32_t>(*id);
  // A press that waited its turn has a row of its own: the reply answers the row it was sent for.
  card_net::NetworkSender::Instance().ChoosePvPItem(
      [self = eng::Ref<PvPShopControl>(this), row = selectedItem](bool ok) {
        if (!self) return;
        self->selectedItem = row;
        self->BuyPvPItemRet(ok);
      },
      selectedItem);
}

void PvPShopControl::BuyPvPItemRet(bool ok) {
  FreshScoreRet(true);
  // Refused or unanswered: its pop-up has told the player, and nothing was bought here.
  if (!ok) return;
  // Buying row 3 shows pop-up 113 + 3 - 1 = 115; a row outside 1 to 4 shows none.
  if (selectedItem >= 1 && selectedItem <= kPopupRows)
    BoxManager::showMessageByID(kFirstBoughtPopup + selectedItem - 1);
  // The reply carries the score and the bag, not the diamonds a row may give: the player's data
  // is asked for again, as after a refusal, so that the model is the server's.
  if (const auto logic = sceneRoot ? sceneRoot->GetComponent<MainUILogic>() : eng::Ref<MainUILogic>())
    logic->ReloadPlayerData();
}

void PvPShopControl::ReturnToPvP() {
  if (sceneRoot) sceneRoot->SendMessage(MainUILogic::kOnPVPWindow, {}, eng::SendMessageOptions::DontRequireReceiver);
}
