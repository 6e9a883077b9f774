/*
 * Copies the player's handbook entries when shown, builds one page widget and reuses its slots for
 * every page. Drag and press events on the widget and its slots pick the page, and ShowPage
 * empties the slots before filling them again. nextIndex is the cursor the fill loops share with
 * RefreshButton, which reads it instead of taking an index, so it must be set before each call. A
 * slot carries its template id as its object name, and the tap handler reads the id back from
 * there.
 */
#include "screens/cards/HeroInfoController.h"

#include <algorithm>
#include <charconv>

#include "core/roots/AtlasManager.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/ResourceManager.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "engine/Transform.h"
#include "ngui/UIEventListener.h"
#include "ngui/UIGrid.h"
#include "ngui/UISprite.h"
#include "player/Obj_MyselfPlayer.h"
#include "screens/cards/CardRow.h"
#include "screens/cards/HeroInfoItem.h"
#include "tables/TableManager.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
using QvGame::Table::TableManager;

eng::Ref<UISprite> HeadOf(const eng::Ref<eng::GameObject>& slot) {
  const auto head = UiEdits::ChildOf(slot, HeroInfoController::HeadChild);
  return head ? head->GetComponent<UISprite>() : eng::Ref<UISprite>();
}

std::vector<eng::Ref<eng::GameObject>> SlotsOf(const eng::Ref<eng::GameObject>& widget) {
  std::vector<eng::Ref<eng::GameObject>> slots;
  if (const auto item = widget ? widget->GetComponent<HeroInfoItem>() : eng::Ref<HeroInfoItem>())
    slots.assign(item->slots.begin(), item->slots.end());
  return slots;
}

std::string NameOf(const std::shared_ptr<Games::LogicObject::HeroInfo>& entry) {
  return entry ? std::to_string(entry->templateId) : std::string();
}

}  // namespace

void HeroInfoController::Messages(eng::MessageTable<HeroInfoController>& t) {
  t.On(std::string(kReturnToMainUI), &HeroInfoController::ReturnToMainUI);
}

void HeroInfoController::Start() { mainRoot = MainUILogic::FindRoot("HeroInfoController"); }

void HeroInfoController::OnEnable() {
  entries = Obj_MyselfPlayer::GetMe()->heroInfoList;
  const auto count = static_cast<int32_t>(entries.size());
  // Rounds up, so 31 entries at 15 a page give (31 + 14) / 15 = 3 pages, and no entries give 0. It
  // must come before pageSize shrinks: with no entries pageSize becomes 0 and this would divide by
  // zero.
  pageCount = (count + pageSize - 1) / pageSize;
  if (count < pageSize) pageSize = count;
  endIndex = pageSize;

  pageWidget = ResourceManager::get_Instance()->loadWidget(pagePrefabName);
  if (!pageWidget) return;
  pageWidget->transform()->SetParent(pageGrid ? pageGrid->transform() : eng::Ref<eng::Transform>(), false);
  pageWidget->transform()->SetLocalPosition({0.0f, 0.0f, kPageZ});
  pageWidget->transform()->SetLocalScale(eng::Vector3::one());
  Listen(pageWidget);
  const auto slots = SlotsOf(pageWidget);
  for (nextIndex = 0; nextIndex < endIndex && nextIndex < static_cast<int32_t>(slots.size()); ++nextIndex) {
    const auto& slot = slots[static_cast<size_t>(nextIndex)];
    if (!slot) continue;
    slot->SetName(NameOf(entries[static_cast<size_t>(nextIndex)]));
    Listen(slot);
    RefreshButton(slot);
  }
  if (pageCountLabel) pageCountLabel->SetText(std::to_string(pageCount));
  if (pageGrid)
    if (auto grid = pageGrid->GetComponent<UIGrid>()) grid->Reposition();
  if (pageLabel) pageLabel->SetText(std::to_string(page + 1));
}

void HeroInfoController::OnDisable() {
  // OnEnable may have cut pageSize down to a short list, so the full size is put back for the next
  // showing.
  pageSize = kPageSize;
  page = pageCount = nextIndex = endIndex = 0;
  dragX = 0.0f;
  if (pageWidget) eng::Object::Destroy(pageWidget);
  pageWidget = {};
}

void HeroInfoController::Listen(const eng::Ref<eng::GameObject>& go) {
  auto listener = UIEventListener::Get(go);
  listener->onDrag += eng::Bind(this, &HeroInfoController::OnDragItem);
  listener->onPress += eng::Bind(this, &HeroInfoController::OnPressItem);
}

void HeroInfoController::RefreshButton(eng::Ref<eng::GameObject> slot) {
  if (!slot || nextIndex < 0 || nextIndex >= static_cast<int32_t>(entries.size())) return;
  const auto& entry = entries[static_cast<size_t>(nextIndex)];
  // A state outside 0 to 2 leaves the slot without a head or a tap handler; state 1 is the one
  // that shows the marker.
  if (!entry || entry->state < 0 || entry->state > 2) return;
  const auto* card = TableManager::GetCardByID(entry->templateId);
  if (!card || !TableManager::GetAppearanceByID(card->get_Appearance())) {
    eng::Debug::LogError("HeroInfoController: handbook entry " + std::to_string(entry->templateId) +
                         " has no Card or Appearance row; its slot stays empty");
    return;
  }
  if (auto head = HeadOf(slot)) AtlasManager::get_Instance()->setHeadByTempletID(head, entry->templateId);
  UIEventListener::Get(slot)->onClick += eng::Bind(this, &HeroInfoController::OnHeroInfo);
  UiEdits::SetShown(slot, MarkerChild, entry->state == 1);
}

void HeroInfoController::OnDragItem(eng::Ref<eng::GameObject>, eng::Vector2 delta) { dragX = delta.x; }

void HeroInfoController::OnPressItem(eng::Ref<eng::GameObject>, bool pressed) {
  if (pressed) {
    dragX = 0.0f;
    return;
  }
  // A positive drag goes back a page, a negative one forward, and a release without a drag, such
  // as a plain tap, turns nothing. At either end the page is put back without a redraw: with 3
  // pages, page 2 steps to 3 and is set to 2 again.
  if (dragX > 0.0f) {
    if (--page < 0) {
      page = 0;
      return;
    }
  } else if (dragX < 0.0f) {
    // No page at all (no entries) keeps page 0.
    if (++page >= pageCount) {
      page = std::max(pageCount - 1, 0);
      return;
    }
  } else {
    return;
  }
  ShowPage();
}

void HeroInfoController::ShowPage() {
  const auto slots = SlotsOf(pageWidget);
  const auto shown = std::min<size_t>(static_cast<size_t>(std::max(pageSize, 0)), slots.size());
  // All shown slots are emptied in a pass of their own, so a short last page keeps no names or
  // heads from the page before. Removing the click handler here also keeps RefreshButton from
  // adding a second one, which would answer one tap twice.
  for (size_t k = 0; k < shown; ++k) {
    const auto& slot = slots[k];
    if (!slot) continue;
    slot->SetName("");
    if (auto head = HeadOf(slot)) head->SetSpriteName("");
    UIEventListener::Get(slot)->onClick.Remove(eng::Bind(this, &HeroInfoController::OnHeroInfo));
  }
  for (size_t k = 0; k < shown; ++k) {
    // With 31 entries, page 2 starts at 2 * 15 + 0 = 30; the next slot gives 31 and ends the loop.
    nextIndex = page * pageSize + static_cast<int32_t>(k);
    if (nextIndex >= static_cast<int32_t>(entries.size())) break;
    const auto& slot = slots[k];
    if (!slot) continue;
    slot->SetName(NameOf(entries[static_cast<size_t>(nextIndex)]));
    RefreshButton(slot);
  }
  if (pageLabel) pageLabel->SetText(std::to_string(page + 1));
}

void HeroInfoController::OnHeroInfo(eng::Ref<eng::GameObject> slot) {
  if (!slot) return;
  const std::string& name = slot->name();
  int32_t templateId = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), templateId);
  // The whole name must be a number: an emptied slot, or digits followed by other text, opens
  // nothing.
  if (name.empty() || error != std::errc() || end != name.data() + name.size()) return;
  auto* me = Obj_MyselfPlayer::GetMe();
  // Source 0 is the detail page's handbook mode. Both fields are set before the message because
  // that page reads them as it is enabled.
  me->heroDetailSource = 0;
  me->heroDetailIndex = templateId;
  if (mainRoot) mainRoot->SendMessage(MainUILogic::kOnHeroInfoDetailWindow);
}

void HeroInfoController::ReturnToMainUI() {
  if (mainRoot) mainRoot->SendMessage(MainUILogic::kReturnToMainUI);
}
