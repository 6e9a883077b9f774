/*
 * Fills the card detail pop-up from the player model and the static tables, and flips the card's
 * protection. ShowCardInfo loads the window; when it is enabled, OnEnable takes curCardGuid from
 * the player and has FreshCardInfo write the labels and sprites, so that guid must be set before
 * the pop-up opens. The protect button acts on the same guid and saves the whole protected list
 * again. One file-wide flag tells whether a pop-up is open. keepBagPage goes up when the card is
 * filled in and comes down on closing, after the window below has been shown again.
 */
#include "screens/cards/CardInfoController.h"

#include "core/roots/AtlasManager.h"
#include "core/roots/GameManager.h"
#include "core/roots/LanguageManger.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/ResourceManager.h"
#include "core/roots/UiEdits.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Reset.h"
#include "engine/Transform.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/UserCardItem.h"
#include "screens/cards/HeroesController.h"
#include "screens/world/MainController.h"
#include "tables/TableManager.h"

eng::Ref<eng::GameObject> CardInfoController::callerObject;

namespace {

using UiEdits::SetText;
using UiEdits::Words;

using Games::CharacterLogic::Obj_MyselfPlayer;
using Games::LogicObject::UserCardItem;
using QvGame::Table::TableManager;

// The round indicators shown for a skill's first round; other rounds show none.
constexpr std::array<std::array<bool, 6>, 2> kRounds{
    {{false, true, true, false, true, false}, {true, false, false, true, true, false}}};

struct State {
  bool shown = false;
};

// The static initialiser runs on the first call only, so the reset hook is registered once however
// often the flag is read. The hook also drops callerObject, so no reference to a window is carried
// over a reset.
State& TheState() {
  static State state;
  static const bool hooked = [] {
    eng::OnReset([] {
      state = {};
      CardInfoController::callerObject = {};
    });
    return true;
  }();
  (void)hooked;
  return state;
}

// The name is set before the resize, because the size has to come from the new sprite. A reference
// that is not set is skipped.
void SetSprite(const eng::Ref<UISprite>& sprite, std::string_view name) {
  if (!sprite) return;
  sprite->SetSpriteName(std::string(name));
  sprite->MakePixelPerfect();
}

// Name and description of a Skill row through its display row; false when either is missing.
bool SkillTexts(int32_t skillId, std::string& name, std::string& description) {
  // Goes from the Skill row to its display row by the Effect id. On false both output strings keep
  // what they held, perhaps the texts of an earlier skill, so callers must use them only on true.
  const auto* skill = TableManager::GetSkillByID(skillId);
  const auto* display = skill ? TableManager::GetSkillDisplayByID(skill->get_Effect()) : nullptr;
  if (!display) return false;
  name = Words(display->get_Name());
  description = Words(display->get_Describe());
  return true;
}

}  // namespace

bool CardInfoController::shown() { return TheState().shown; }

void CardInfoController::Messages(eng::MessageTable<CardInfoController>& t) {
  t.On(std::string(kProtectCard), &CardInfoController::protectCard);
  t.On(std::string(kBackToPreviousWindow), &CardInfoController::backToPreviousWindow);
}

void CardInfoController::ShowCardInfo() {
  State& state = TheState();
  if (state.shown) return;
  auto popup = ResourceManager::get_Instance()->LoadWindow(std::string(kPrefabName));
  if (!popup) return;
  // Set only once the window has loaded, so that a failed load does not block the next attempt.
  state.shown = true;
  // The parent comes first, since the position and scale set below are local to it.
  if (auto camera = eng::Camera::main()) popup->transform()->SetParent(camera->transform(), false);
  popup->transform()->SetLocalPosition({0.0f, 0.0f, kPopupZ});
  popup->transform()->SetLocalScale(eng::Vector3::one());
}

void CardInfoController::OnEnable() {
  // The lookup is done once, even when it finds nothing; the card below is read again on every
  // enable.
  if (!lookedUp_) {
    lookedUp_ = true;
    mainUILogic = MainUILogic::Find("CardInfoController");
    if (mainUILogic && mainUILogic->mainBar) mainController = mainUILogic->mainBar->GetComponent<MainController>();
  }
  const int64_t guid = Obj_MyselfPlayer::GetMe()->curCardGuid;
  if (guid != -1) FreshCardInfo(guid);
}

// A scene change destroys the pop-up without its close button; the flag must not outlive it,
// or no pop-up could open again.
void CardInfoController::OnDestroy() { TheState().shown = false; }

// What the player's own card has reached (level, star, skill level, protection) comes from the bag
// item; limits, skill ids and the next form come from its Card row.
void CardInfoController::FreshCardInfo(int64_t guid) {
  auto* me = Obj_MyselfPlayer::GetMe();
  me->keepBagPage = true;
  const auto card = me->GetUserCardByGUID(guid);
  if (!card) return;
  const auto* row = TableManager::GetCardByID(card->templateID);
  if (!row) {
    eng::Debug::LogError("CardInfoController: card " + std::to_string(guid) + " has no Card row " +
                         std::to_string(card->templateID) + "; the pop-up stays unfilled");
    return;
  }
  if (bodyTexture) AtlasManager::get_Instance()->setBodyByTempletID(bodyTexture, card->templateID);
  const int32_t element = row->get_Element();
  // An element outside the icon table leaves the sprite as it is instead of reading past the
  // array; the star check below does the same for the frame.
  if (element >= 0 && element < static_cast<int32_t>(UserCardItem::attributeIconNames.size()))
    SetSprite(elementSprite, UserCardItem::attributeIconNames[static_cast<size_t>(element)]);
  if (card->star >= 0 && card->star < static_cast<int32_t>(UserCardItem::cardLargeFrameNames.size()))
    SetSprite(frameSprite, UserCardItem::cardLargeFrameNames[static_cast<size_t>(card->star)]);

  const auto* look = TableManager::GetAppearanceByID(row->get_Appearance());
  if (look) SetText(nameLabel, Words(look->get_Name()));
  SetText(levelLabel, std::to_string(card->level) + kSeparator + std::to_string(row->get_MaxLevel()));
  SetText(leaderLabel, std::to_string(row->get_LeaderBase()));
  SetText(hpBaseLabel, std::to_string(card->GetHpBase()));
  // A bonus of 35 reads "+35"; zero or less clears the label, so no earlier bonus stays on it.
  SetText(hpAddLabel, card->GetHpAdd() > 0 ? std::string(kPlus) + std::to_string(card->GetHpAdd()) : std::string());
  SetText(attackBaseLabel, std::to_string(card->GetAttackBase()));
  SetText(attackAddLabel,
          card->GetAttackAdd() > 0 ? std::string(kPlus) + std::to_string(card->GetAttackAdd()) : std::string());

  // With star 3 and HighStarDisplay 5, stars 1 to 3 are filled, 4 and 5 empty, 6 and 7 hidden. A
  // star the card has is shown even above HighStarDisplay.
  for (int32_t i = 1; i <= 7; ++i) {
    const auto starTransform =
        starRow ? starRow->transform()->Find(std::string(kStarPrefix) + std::to_string(i)) : eng::Ref<eng::Transform>();
    if (!starTransform) continue;
    const auto star = starTransform->gameObject();
    const bool filled = i <= card->star;
    const bool empty = !filled && i <= row->get_HighStarDisplay();
    star->SetActive(filled || empty);
    if (auto sprite = star->GetComponent<UISprite>())
      sprite->SetSpriteName(std::string(filled ? kFilledStar : kEmptyStar));
  }

  std::string name, description;
  if (SkillTexts(row->get_SkillComm(), name, description)) {
    SetText(commNameLabel, name);
    SetText(commDescLabel, description);
  }
  SetText(skillExtraLabel, "");
  // The Skill row is fetched apart from its texts, since it also gives the level limit and the
  // first round: the indicators are set even when the display row is missing. At skill level 3 of
  // 10 the name ends in " Lv.3/10".
  if (const auto* vol = TableManager::GetSkillByID(row->get_SkillVol())) {
    if (SkillTexts(row->get_SkillVol(), name, description)) {
      SetText(volNameLabel, name + std::string(kSkillLevelSeparator) + std::to_string(card->skillLevel) + kSeparator +
                                std::to_string(vol->get_SkillMaxlevel()));
      SetText(volDescLabel, description);
    }
    if (skillExtraLabel) skillExtraLabel->gameObject()->SetActive(false);
    ShowRoundNum(vol->get_FirstRelease());
  } else {
    // 2 has no row in kRounds, so every indicator goes off.
    ShowRoundNum(2);
  }
  if (const auto* leader = TableManager::GetLeaderskillByID(row->get_SkillLeader())) {
    SetText(leaderNameLabel, Words(leader->get_Name()));
    SetText(leaderDescLabel, Words(leader->get_Note()));
  } else {
    SetText(leaderNameLabel, std::string(kPlaceholder));
    SetText(leaderDescLabel, "");
  }
  if (SkillTexts(row->get_SkillComb(), name, description)) {
    SetText(combNameLabel, name);
    SetText(combDescLabel, description);
  } else {
    SetText(combNameLabel, std::string(kPlaceholder));
    SetText(combDescLabel, "");
  }
  // A NextCard of -1 marks a card with no further form.
  SetText(evolveLabel, std::string(row->get_NextCard() != -1 ? kCanEvolve : kCannotEvolve));
  if (look) SetText(dropLabel, Words(look->get_DropDescripe()));
  ShowProtect(card->isProtected);
}

// The range test stands before the index, so any round but 0 and 1 turns all indicators off
// without touching kRounds. Round 1 lights indicators 0, 3 and 4.
void CardInfoController::ShowRoundNum(int32_t round) {
  for (size_t i = 0; i < roundIndicators.size(); ++i) {
    if (!roundIndicators[i]) continue;
    const bool on = (round == 0 || round == 1) && kRounds[static_cast<size_t>(round)][i];
    roundIndicators[i]->SetActive(on);
  }
}

// Rebuilds the protected list in one pass over the bag. The current card is flipped before it is
// tested for the list, so its new state is what gets saved: with card 11 protected and 12 current,
// a first press saves 11 and 12, a second only 11.
void CardInfoController::protectCard() {
  auto* me = Obj_MyselfPlayer::GetMe();
  protectedIds.clear();
  for (const auto& card : me->cardBagList) {
    if (!card) continue;
    if (card->cardGuid == me->curCardGuid) {
      card->isProtected = !card->isProtected;
      ShowProtect(card->isProtected);
    }
    if (card->isProtected) protectedIds.emplace_back(card->cardGuid, std::to_string(card->cardGuid));
  }
  std::vector<std::string> ids;
  for (const auto& [guid, text] : protectedIds) ids.push_back(text);
  if (ids.empty()) ids.emplace_back(kNoneProtected);
  if (auto manager = GameManager::get_Instance()) manager->saveProtectedCardsID(ids);
}

// The window below is shown again while keepBagPage still holds, so that its paged list
// redraws on the page the player left.
void CardInfoController::backToPreviousWindow() {
  // The caller is told while the pop-up still exists; one that does not handle the message is no
  // error.
  if (callerObject)
    callerObject->SendMessage(HeroesController::kChangeProtectedState, {},
                              eng::SendMessageOptions::DontRequireReceiver);
  // Cleared before the window below is shown, so that code run by it already sees the pop-up as
  // closed.
  TheState().shown = false;
  if (mainUILogic) mainUILogic->ReshowCurrentWindow();
  Obj_MyselfPlayer::GetMe()->keepBagPage = false;
  eng::Object::Destroy(gameObject());
}

void CardInfoController::ShowProtect(bool isProtected) {
  SetSprite(protectIcon, isProtected ? kProtectedSprite : kUnprotectedSprite);
}
