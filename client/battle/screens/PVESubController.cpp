/*
 * Lists the stages of the chapter held in curMainCopy and takes a tapped stage through the checks
 * before a fight. Start and later showings both go through Refresh, which picks up the current
 * chapter object and rebuilds the items, each named after its stage id. A tap reads that id back,
 * checks bag, team cost and stamina, stores the stage in curSubCopy and requests the assist list,
 * whose reply sends a message to the root. Too little stamina opens an offer box instead, which
 * leads to a purchase request or, when the player cannot pay, to the purchase window.
 */
#include "battle/screens/PVESubController.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "battle/screens/ItemParts.h"
#include "battle/screens/PVEMainController.h"
#include "core/ObjectNames.h"
#include "core/PlayerPrefsX.h"
#include "core/roots/BoxManager.h"
#include "core/roots/LanguageManger.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/ResourceManager.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "ngui/UIEventListener.h"
#include "ngui/UIImageButton.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/TeamCards.h"
#include "protocol/net/NetworkSender.h"
#include "tables/TableManager.h"
#include "tutorial/GuideManager.h"
#include "tutorial/StageGuideSteps.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
using Games::LogicObject::CopyType;
using QvGame::Table::TableManager;
using M = PVEMainController;
using S = PVESubController;

constexpr int32_t kStageCleared = 2;

// The Copyname of a chapter's stage at a place, or none.
std::optional<int32_t> StageName(int32_t chapterId, int slot) {
  // A missing chapter row and a missing stage row both end as no name.
  const auto* chapter = TableManager::GetCopyByID(chapterId);
  const auto* stage = chapter ? TableManager::GetCopydetailByID(chapter->GetSubcopybyIndex(slot)) : nullptr;
  return stage ? std::optional<int32_t>(stage->get_Copyname()) : std::nullopt;
}

// Whether the running lesson points at a stage of this name.
bool StageLessonPointsAt(int32_t copyName) {
  const auto lesson = StageGuideSteps::StageOf(GuideManager::get_Instance()->guideStep);
  // An empty optional never equals a number, so a lesson whose stage cannot be found points at no
  // item.
  return lesson && StageName(lesson->chapter, lesson->slot) == copyName;
}

}  // namespace

// Only the back button works by message; stage items get click handlers when they are made.
void PVESubController::Messages(eng::MessageTable<PVESubController>& t) {
  t.On(std::string(kOnTopLeftBtn), &PVESubController::OnTopLeftBtn);
}

void PVESubController::Start() {
  uiRoot = MainUILogic::FindRoot("PVESubController");
  Refresh();
}

// The first showing runs before Start, which fills.
void PVESubController::OnEnable() {
  // A set uiRoot stands for a screen that has been started.
  if (uiRoot) Refresh();
}

void PVESubController::Update() { FreashScroll(); }

void PVESubController::FreashScroll() { UiEdits::FreashScroll(scrollBar, dragPanel); }

// Both kinds are updated because the chosen chapter may belong to either. Without a chosen chapter
// the error is logged and the grid is left as it was.
void PVESubController::Refresh() {
  auto* me = Obj_MyselfPlayer::GetMe();
  me->UpdateCopyList(CopyType::Normal);
  me->UpdateCopyList(CopyType::Activity);
  // The lists may hold fresh chapter objects: show the one of the same id.
  if (me->curMainCopy) {
    for (const auto& [list, sprite] : {std::pair{&me->normalMainCopyList, M::kNormalTitleSprite},
                                       std::pair{&me->activityMainCopyList, M::kActivityTitleSprite}}) {
      // Compared by id, since the stored pointer may be to an object the list no longer holds. The
      // list that has the chapter also decides the title; if neither has it, the stored object and
      // the title stay as they are.
      const auto found =
          std::find_if(list->begin(), list->end(), [&](const auto& c) { return c->copyId == me->curMainCopy->copyId; });
      if (found == list->end()) continue;
      me->curMainCopy = *found;
      if (titleSprite) {
        titleSprite->SetSpriteName(std::string(sprite));
        titleSprite->MakePixelPerfect();
      }
    }
  }
  mainCopy = me->curMainCopy;
  if (!mainCopy) {
    eng::Debug::LogError("PVESubController: no chapter chosen");
    return;
  }
  CreateList();
}

// Relies on grid being set, which CreateList checks. An empty result means the widget did not
// load, and the stage is skipped.
eng::Ref<eng::GameObject> PVESubController::NewItem(int32_t stageId, int32_t copyName, int32_t cost) {
  auto item = ResourceManager::get_Instance()->loadWidget(itemWidgetName);
  if (!item) return {};
  item->transform()->SetParent(grid->transform(), false);
  item->transform()->SetLocalPosition({});
  item->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
  // Unlike the chapter list, which uses list positions, this name is the stage id itself, and
  // OnSelectSubCopy reads it back.
  item->SetName(std::to_string(stageId));
  UiEdits::SetText(item, ItemNameChild, LanguageManger::GetMe().GetWords(copyName));
  UiEdits::SetText(item, ItemCostChild, std::to_string(cost));
  return item;
}

void PVESubController::CreateList() {
  if (!grid) return;
  ItemParts::ClearGrid(grid);
  grid->SetActive(true);
  const auto& stages = mainCopy->subCopyList;
  // A chapter without its table row is treated as a normal one.
  const bool activity = mainCopy->copyRow && mainCopy->copyRow->GetCopyTypebyIndex(0) != 0;
  if (activity) {
    for (const auto& stage : stages) {
      const auto* row = stage->copyDetailRow;
      if (!row) continue;
      const auto item = NewItem(stage->id, row->get_Copyname(), row->get_CostValue());
      if (!item) continue;
      UiEdits::SetText(item, ItemStatusChild, std::string(M::kOpenText));
      // With a limit of 3, one used run leaves 2 and the item takes taps; three used runs leave 0,
      // and it loses its button and gets no click handler.
      const int32_t remaining = row->get_CopyLimit() - stage->count;
      if (remaining == 0) {
        if (auto button = item->GetComponent<UIImageButton>()) eng::Object::Destroy(button);
        UiEdits::SetText(item, ItemRunStateChild, std::string(kNoRunsLeftText));
      } else {
        UIEventListener::Get(item)->onClick += eng::Bind(this, &PVESubController::OnSelectSubCopy);
        UiEdits::SetText(item, ItemRunStateChild, std::string(kRunsLeftText));
      }
      UiEdits::SetText(item, ItemRemainingChild,
                       std::string(remaining == 0 ? kNoneRemainingPrefix : kRemainingPrefix) +
                           std::to_string(remaining) + std::string(kRemainingSuffix));
    }
  } else {
    // Stages in states 2, 2, 0, 0 give items for indexes 2, 1 and 0, made in that order; the last
    // stage stays hidden because the one before it is not cleared.
    for (int32_t i = static_cast<int32_t>(stages.size()) - 1; i >= 0; --i) {
      const auto& stage = stages[static_cast<size_t>(i)];
      const int32_t before = i > 0 ? stages[static_cast<size_t>(i - 1)]->state : -1;
      const auto* row = stage->copyDetailRow;
      if (!row || !M::IsListed(stage->state, i == 0, before)) continue;
      const auto item = NewItem(stage->id, row->get_Copyname(), row->get_CostValue());
      if (!item) continue;
      if (StageLessonPointsAt(row->get_Copyname())) guideItem = item;
      UiEdits::SetText(item, ItemStatusChild,
                       std::string(stage->state == kStageCleared ? M::kClearedText : M::kNotClearedText));
      UiEdits::SetShown(item, ItemRunStateChild, false);
      UiEdits::SetShown(item, ItemRemainingChild, false);
      UIEventListener::Get(item)->onClick += eng::Bind(this, &PVESubController::OnSelectSubCopy);
    }
    const int32_t step = GuideManager::get_Instance()->guideStep;
    // Runs after the loop, as ClearGrid has removed the earlier items and guideItem must first be
    // set to the new one.
    if (step == GuideManager::GUIDE_COPY1_2 || step == GuideManager::GUIDE_COPY1_3)
      GuideManager::get_Instance()->checkGuideState(0);
  }
  UiEdits::Reposition(grid);
  if (scrollBar) scrollBar->SetValue(0.0f);
}

// Each refusal returns before curSubCopy is changed, so a refused tap leaves the previously chosen
// stage in place. The cleared flag is reset at the start and set again only for an accepted stage.
void PVESubController::OnSelectSubCopy(eng::Ref<eng::GameObject> item) {
  StageGuideSteps::NextStep();
  auto* me = Obj_MyselfPlayer::GetMe();
  me->curCopyWasCleared = false;
  // A bag filled exactly to bagMax already refuses. The cast keeps the comparison signed.
  if (static_cast<int64_t>(me->cardBagList.size()) >= me->bagMax) return BoxManager::showMessageByID(kBagFullPopup);
  // A team cost equal to the leadership still passes.
  if (TeamCards::TeamCost(me->cardBagList, me->teamCards) > me->leadership)
    return BoxManager::showMessageByID(kLeadershipPopup);
  const auto id = ObjectNames::IdOf(item);
  // Without a chapter this is an empty list, so the search below simply finds nothing. The
  // reference keeps the temporary list alive to the end of the method, and the iterator with it.
  const auto& stages = mainCopy ? mainCopy->subCopyList : decltype(mainCopy->subCopyList){};
  const auto stage = std::find_if(stages.begin(), stages.end(), [&](const auto& s) { return id && s->id == *id; });
  if (!id || stage == stages.end() || !(*stage)->copyDetailRow) {
    eng::Debug::LogError("PVESubController: no stage for the item " + (item ? item->name() : std::string()));
    return;
  }
  const int32_t cost = (*stage)->copyDetailRow->get_CostValue();
  const auto* level = TableManager::GetIdexperienceByID(me->level);
  // The player's level comes from the server within its range; without its row even in the
  // built-in table the install is damaged, which the player is told rather than a cap refusal.
  if (!level)
    return BoxManager::showDamagedData(QvGame::Table::Tab_Idexperience::GetInstanceFile(),
                                       "it has no row " + std::to_string(me->level) + ", the player's level");
  // Tested before the current stamina, so a cost above the level's cap is refused without a
  // purchase offer. With a cap of 60, a cost of 70 is refused outright; a cost of 50 with 30 left
  // brings the offer, and with 50 left it goes through.
  if (cost > level->get_IDPhysicalValue()) return BoxManager::showMessageByID(kStaminaCapPopup);
  if (cost > me->power) return BuySth(kStaminaOfferPopup, kStaminaKind);
  // PVEMainController reads this stage after the fight to decide which stage list to open.
  me->curSubCopy = *stage;
  const int32_t chapterId = (*stage)->copyDetailRow->get_Copyfather();
  // Taken now because the fight itself may clear the chapter. Only normal chapters are searched.
  me->curCopyWasCleared = std::any_of(me->normalMainCopyList.begin(), me->normalMainCopyList.end(), [&](const auto& c) {
    return c->copyId == chapterId && c->state == kStageCleared;
  });
  OnSelectAssistWindow();
}

void PVESubController::OnSelectAssistWindow() {
  // The reply comes later, when this screen may be gone, so the callback holds a Ref and tests it
  // before the call.
  card_net::NetworkSender::Instance().askRandomAssistanceList([self = eng::Ref<PVESubController>(this)](bool ok) {
    if (self) self->OnSelectAssistWindowDone(ok);
  });
}

// The result is ignored: the message goes out with true even when the request failed.
void PVESubController::OnSelectAssistWindowDone(bool) { Send(kOnSelectAssistWindowDone, true); }

// The box must be shown first, since the button fetched next belongs to it. The purchase kind
// travels as that button's name and is read back in BuySthSure.
void PVESubController::BuySth(int32_t popupId, int32_t kind) {
  BoxManager::showMessageByID(popupId);
  const auto ok = BoxManager::getYesButton();
  if (!ok) return;
  ok->SetName(std::to_string(kind));
  UIEventListener::Get(ok)->onClick += eng::Bind(this, &PVESubController::BuySthSure);
}

// The box is already gone when this runs; its button is still readable in this frame.
void PVESubController::BuySthSure(eng::Ref<eng::GameObject> okButton) {
  // A balance equal to the price is enough to buy.
  if (Obj_MyselfPlayer::GetMe()->dollar < kOfferPrice) {
    BoxManager::showMessageByID(BoxManager::kNotEnoughDiamondsPopup);
    // In place of the opener the row's kind put on the OK button: one tap opens the window once
    // (twice, the purchase window would become its own previous window).
    BoxManager::replaceYesHandlers(eng::Bind(this, &PVESubController::GoRecharge));
    return;
  }
  const auto kind = ObjectNames::IdOf(okButton);
  if (!kind) {
    eng::Debug::LogError("PVESubController: the offer's button names no purchase");
    return;
  }
  // The cast loses nothing, because BuySth wrote the name from an int32_t.
  card_net::NetworkSender::Instance().buySth(
      [self = eng::Ref<PVESubController>(this)](bool ok) {
        if (self) self->BuySthDone(ok);
      },
      static_cast<int32_t>(*kind));
}

// Buying does not resume the refused stage; the player has to tap it again.
void PVESubController::BuySthDone(bool ok) { BoxManager::BuyPowerDone(ok); }

// Drops the button argument so that the plain opener fits as a click handler.
void PVESubController::GoRecharge(eng::Ref<eng::GameObject>) { GameRechargeUI(); }

void PVESubController::GameRechargeUI() {
  const auto logic = MainUILogic::Find("PVESubController");
  // Leaves before the count, so a use is counted only when the window can be opened.
  if (!logic) return;
  // Counted as every way to the purchase is, the box's own opener that this one stands for too.
  PlayerPrefsX::CountUsage(BoxManager::kRechargeUsageId);
  logic->OnPurchaseWindow();
}

// Stores the chapter's kind so that PVEMainController::Fill shows the matching tab. Without a
// chapter row the earlier kind stays.
void PVESubController::OnTopLeftBtn() {
  auto* me = Obj_MyselfPlayer::GetMe();
  if (mainCopy && mainCopy->copyRow)
    me->curCopyType = mainCopy->copyRow->GetCopyTypebyIndex(0) == 0 ? CopyType::Normal : CopyType::Activity;
  Send(kLoadPveSceneList);
}

void PVESubController::SetPanelListEnable(bool on) {
  if (dragPanel) dragPanel->SetEnabled(on);
}

// withTrue picks the form of the message that carries an argument. A root still unset is looked up
// here, and without one nothing is sent.
void PVESubController::Send(std::string_view message, bool withTrue) {
  if (!uiRoot) uiRoot = MainUILogic::FindRoot("PVESubController");
  if (!uiRoot) return;
  if (withTrue)
    uiRoot->SendMessage(message, true);
  else
    uiRoot->SendMessage(message);
}
