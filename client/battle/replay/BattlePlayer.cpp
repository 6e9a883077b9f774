/*
 * Replays a fight that is already decided: the turns and steps in battleRoundData are played out
 * on the cards, and nothing here computes a result. Update feeds scaled time to a state machine
 * whose handlers share phaseTimer and phaseLimit, from TroopPrepare through the march, banner,
 * rounds and trophies. After a won fight that is not the last, WaitingCmd asks the server for the
 * next one and ResetPlayer starts again at the march; otherwise the result is shown and the stage
 * closed. Requests are tracked in awaiting_, which WatchRequest uses to finish those that ended
 * without a successful reply.
 */
#include "battle/replay/BattlePlayer.h"

#include "battle/BattleRoundData.h"
#include "battle/field/BattleCardManager.h"
#include "battle/field/BattleSlot.h"
#include "battle/replay/BattleBackground.h"
#include "battle/replay/BattleHudPrefabs.h"
#include "battle/replay/BattleResult.h"
#include "battle/replay/BattleTopUI.h"
#include "battle/replay/BattleTrace.h"
#include "battle/replay/CopyPromptUI.h"
#include "battle/replay/HeTiPromptUI.h"
#include "core/PlayerPrefsX.h"
#include "core/SceneNames.h"
#include "core/SoundResource.h"
#include "core/roots/AudioManager.h"
#include "core/roots/BoxManager.h"
#include "core/roots/GameManager.h"
#include "core/roots/UiEdits.h"
#include "engine/Animation.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "ngui/TweenAlpha.h"
#include "ngui/UIImageButton.h"
#include "ngui/UISprite.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/NetworkSender.h"
#include "tables/TableManager.h"
#include "tutorial/GuideManager.h"

using Games::CharacterLogic::Obj_MyselfPlayer;
using Games::LogicObject::ActionBag;
using Games::LogicObject::BeHitBag;
using QvGame::Table::TableManager;

namespace {

constexpr std::string_view kHeTiPromptPrefix = "HeTiPromptShown_";
constexpr std::string_view kFrontPromptPrefix = "FrontPromptShown_";
constexpr std::string_view kBackPromptPrefix = "BackPromptShown_";
constexpr std::string_view kKeySeparator = "_";

constexpr eng::Vector3 kResultPanelPosition{362, 615, -20};
constexpr eng::Vector3 kRoundTipPosition{377, 495, -20};
constexpr eng::Vector3 kForwardButtonPosition{384, 600, -20};
constexpr eng::Vector3 kHeTiPromptPosition{156, 328, -20};
constexpr float kHeTiPromptScale = 0.6f;
constexpr eng::Vector3 kCopyPromptPosition{267, -93, -20};
constexpr float kPromptWait = 10.0f;
// Starting value of phaseTimer when the HeTi prompt opens; against the limit of 10 it leaves the
// prompt 9.9 seconds.
constexpr float kHeTiPromptStart = 0.1f;
constexpr float kWaitingReset = 10000.0f;
// Auto-forward presses once the wait has lasted longer than this, which in practice is the first
// or second tick of WaitingCmd.
constexpr float kAutoForwardAfter = 0.001f;
// Upper end, inclusive, of the row ids drawn for the music of fights without a stage of their own.
constexpr int32_t kMusicDrawLast = 179;
constexpr int32_t kGuideRound1Stat = 20;
constexpr int32_t kGuideRound2Stat = 21;
constexpr int kSpeedHints = 3;

Obj_MyselfPlayer* Me() { return Obj_MyselfPlayer::GetMe(); }

using UiEdits::SetShown;

void Place(const eng::Ref<eng::GameObject>& go, eng::Vector3 position) {
  if (go) go->transform()->SetLocalPosition(position);
}

// Searches inactive objects too and returns the first one with the name; a null root or no match
// gives a null reference, which the callers test.
eng::Ref<eng::GameObject> FindChild(const eng::Ref<eng::GameObject>& root, std::string_view name) {
  if (!root) return {};
  for (const auto& t : root->GetComponentsInChildren<eng::Transform>(true))
    if (t->gameObject()->name() == name) return t->gameObject();
  return {};
}

// Every battle sound plays at the battle's speed, the result's too, though the time scale is back
// at 1 by then.
void PlaySound(SoundResource::SoundName sound, bool loop) {
  if (auto audio = AudioManager::get_Instance())
    audio->PlayEffectSound(SoundResource::ToString(sound), loop, 0.0f, static_cast<float>(Me()->battleSpeed));
}

// Account 42 on stage 7 with the HeTi prefix gives "HeTiPromptShown_42_7", so each account has its
// own record for each stage on a shared device.
std::string PromptKey(std::string_view prefix, int64_t accountId, int32_t stageId) {
  return std::string(prefix) + std::to_string(accountId) + std::string(kKeySeparator) + std::to_string(stageId);
}

}  // namespace

std::string BattlePlayer::HeTiPromptShownKey(int64_t accountId, int32_t stageId) {
  return PromptKey(kHeTiPromptPrefix, accountId, stageId);
}

std::string BattlePlayer::FrontPromptShownKey(int64_t accountId, int32_t stageId) {
  return PromptKey(kFrontPromptPrefix, accountId, stageId);
}

std::string BattlePlayer::BackPromptShownKey(int64_t accountId, int32_t stageId) {
  return PromptKey(kBackPromptPrefix, accountId, stageId);
}

// A scene without the player logs an error and yields a null reference, so callers have to test
// the result.
eng::Ref<BattlePlayer> BattlePlayer::Find() {
  eng::Ref<BattlePlayer> player;
  if (auto go = eng::GameObject::Find(BattlePlayerObjectName)) player = go->GetComponent<BattlePlayer>();
  if (!player) eng::Debug::LogError("no " + std::string(BattlePlayerObjectName) + " in the scene");
  return player;
}

// Cuts the prepare phase short when the HeTi prompt ends by itself; the timer goes back to 0 so
// that the march gets its full time.
void BattlePlayer::OnShowHetiPromptEnd() {
  battlePhase = BattlePhase::TroopForward;
  phaseTimer = 0.0f;
}

// Closing the back text closes the stage. Closing the front text only lowers the limit from the
// prompt's 10 seconds to the normal prepare time; phaseTimer keeps running, so if that time has
// already passed, the next tick goes on to the HeTi prompt or the march.
void BattlePlayer::OnCopyPromptEnd(bool isFront) {
  if (!isFront) {
    SendClose();
    return;
  }
  frontPromptPending = false;
  phaseLimit = troopPrepareTime;
}

std::string BattlePlayer::AccelerationMarkerKey(int64_t accountId) {
  return std::string(AccelerationMarkerPrefix) + std::to_string(accountId);
}

// Buttons reach these handlers by message name, so a name bound here must match the functionName
// set on the button.
void BattlePlayer::Messages(eng::MessageTable<BattlePlayer>& t) {
  t.On(std::string(OnAccelerateMessage), &BattlePlayer::OnAccelerate);
  t.On(std::string(OnAutoForwardMessage), &BattlePlayer::OnAutoForward);
  t.On(std::string(OnForwardBtnPressedMessage), &BattlePlayer::OnForwardBtnPressed);
}

void BattlePlayer::Start() {
  // Read before InitPlayer, which may set the time scale to the battle speed; read later,
  // OnDestroy would hand that speed to the next scene.
  timeScaleBefore_ = eng::Time::timeScale();
  InitPlayer();
  ClearScene();
}

void BattlePlayer::Update() {
  // Runs even while the replay is paused, so a request that ends then is still concluded.
  WatchRequest();
  if (playerState == PlayerState::Playing) {
    nowTime = eng::Time::time();
    // Skips frames in which the clock did not advance, so handlers are not called with a zero dt.
    if (lastTickTime < nowTime) {
      OnTick(nowTime - lastTickTime);
      lastTickTime = nowTime;
    }
  } else {
    // Moves the mark along while not playing, so the first tick after a resume does not count the
    // pause as elapsed time.
    lastTickTime = eng::Time::time();
  }
}

void BattlePlayer::OnDestroy() {
  BattleCardManager::GetMe()->OnDestroy();
  // However the scene is left (an error pop-up, a refused close, the tutorial's end), the next
  // scene runs at the speed it had before the fight.
  eng::Time::SetTimeScale(timeScaleBefore_);
}

// Gives -1 when no stage is set, a value the callers pass on to table lookups and requests.
int32_t BattlePlayer::StageId() const {
  const auto& stage = Me()->curSubCopy;
  return stage ? stage->id : -1;
}

// Sets up the whole replay once per scene: phase and indices, fight data, slots, then what depends
// on the kind of fight. The tutorial and PvP are single fights; only a normal stage gets prompts
// and the auto-forward button.
void BattlePlayer::InitPlayer() {
  auto* me = Me();
  nowTime = lastTickTime = eng::Time::time();
  BattleTrace::SetOrigin(nowTime);
  playerState = PlayerState::Playing;
  EnterPhase(BattlePhase::TroopPrepare);
  // Set before setBattleData, which replaces it with the stored round when an interrupted fight is
  // resumed.
  roundIndex = 1;
  turnIndex = stepIndex = 0;
  closeSent_ = false;
  leftEarly_ = false;
  awaiting_ = Awaiting::None;
  setBattleData();
  me->reviveTimes = 0;

  auto* manager = BattleCardManager::GetMe();
  // Both sides share one index range: own slots take 0 to kSlotsPerSide - 1, the enemy's follow
  // directly. Replay steps name cards by this index, so the offset must stay in line with the
  // fight data.
  for (int i = 0; i < kSlotsPerSide; ++i) {
    const auto e = static_cast<size_t>(i);
    selfSlots[e] = std::make_shared<BattleSlot>(i, BattleCamp::Self, selfFrameSprites[e], selfHpSliders[e],
                                                selfBgSprites[e], selfNameLabels[e]);
    otherSlots[e] = std::make_shared<BattleSlot>(i + kSlotsPerSide, BattleCamp::Other, otherFrameSprites[e],
                                                 otherHpSliders[e], otherBgSprites[e], otherNameLabels[e]);
  }
  // The manager works on the same slot objects as this player and needs them, with the prefabs,
  // before the first tick creates the own cards.
  manager->selfSlots = selfSlots;
  manager->otherSlots = otherSlots;
  manager->cardPrefab = cardRoot;
  manager->damageNumberPrefab = damageNumberPrefab;
  manager->healNumberPrefab = healNumberPrefab;

  if (topUIObject) topUI_ = topUIObject->GetComponent<BattleTopUI>();
  const int32_t stageId = StageId();
  if (me->isGuideBattle) {
    // Counting as the last fight sends OnShowTrophyTick to the result and not to the wait for a
    // next fight. This also overrides a round taken from the stored data.
    roundIndex = kLastFight;
    SetShown(accelerateButton, false);
    SetShown(autoForwardButton, false);
    // The tutorial's stage, as its stored fight is started on it.
    if (battleBackground) battleBackground->SetSubCopyID(stageId);
  } else if (me->isPVPBattle) {
    roundIndex = kLastFight;
    SetBattleAccelerate(static_cast<float>(me->battleSpeed));
    SetShown(autoForwardButton, false);
  } else {
    SetBattleAccelerate(static_cast<float>(me->battleSpeed));
    SetShown(autoForwardButton, true);
    if (auto sprite = FindChild(autoForwardButton, AutoForwardSpriteName))
      if (auto s = sprite->GetComponent<UISprite>())
        s->SetSpriteName(std::string(me->autoForward ? AutoForwardOnSprite : AutoForwardOffSprite));
    if (battleBackground) battleBackground->SetSubCopyID(stageId);
    PreparePrompts(stageId);
  }
  // The hint blinks from the level that unlocks the speed button until the account has pressed it
  // once; OnAccelerate writes the marker.
  if (me->level >= kSpeedLevel && !eng::PlayerPrefs::HasKey(AccelerationMarkerKey(me->accountID)))
    SetSpeedHintBlinking(true);
  me->slotDeadState = {};

  int32_t musicRow = stageId;
  // Tutorial and PvP fights draw their music from rows 1 to 179. The table need not hold every id
  // in that range, so a missing row falls back to row 1.
  if (me->isGuideBattle || me->isPVPBattle) {
    musicRow = eng::Random::RangeInclusive(1, kMusicDrawLast);
    if (!TableManager::GetCopydetailByID(musicRow)) musicRow = 1;
  }
  if (const auto* row = TableManager::GetCopydetailByID(musicRow)) {
    if (auto audio = AudioManager::get_Instance()) audio->PlayBackgroundMusic(row->get_CopyMusic());
  } else {
    eng::Debug::LogWarning("no Copydetail row " + std::to_string(musicRow) + " for the battle music");
  }
}

// Decides which of the three prompts this stage still owes the account and creates their objects
// hidden; the phase handlers show them later. A prompt is due when its key is not 1 and the
// stage's row asks for it, with -1 meaning no front or back text. A stage without a row gets none.
void BattlePlayer::PreparePrompts(int32_t stageId) {
  auto* me = Me();
  const auto* row = TableManager::GetCopydetailByID(stageId);
  if (!row) return;
  const auto heTiKey = HeTiPromptShownKey(me->accountID, stageId);
  if (eng::PlayerPrefs::GetInt(heTiKey, 0) != 1 && row->get_HetiNotice() == 1) {
    heTiPromptPending = true;
    heTiPromptObject = MakePrompt(BattleHudPrefabs::HeTiPromptPath, kHeTiPromptPosition, kHeTiPromptScale);
    // Written when the prompt is prepared, so it counts as seen even if the fight is left before
    // it opens.
    eng::PlayerPrefs::SetInt(heTiKey, 1);
  }
  if (eng::PlayerPrefs::GetInt(FrontPromptShownKey(me->accountID, stageId), 0) != 1 && row->get_FontText() != -1) {
    frontPromptPending = true;
    copyPromptObject = MakePrompt(BattleHudPrefabs::CopyPromptPath, kCopyPromptPosition, 1.0f);
  }
  if (eng::PlayerPrefs::GetInt(BackPromptShownKey(me->accountID, stageId), 0) != 1 && row->get_BackText() != -1) {
    backPromptPending = true;
    // Front and back text share one object, since they appear at opposite ends of the fight; it is
    // made here only if the front text did not need it.
    if (!copyPromptObject) copyPromptObject = MakePrompt(BattleHudPrefabs::CopyPromptPath, kCopyPromptPosition, 1.0f);
  }
}

eng::Ref<eng::GameObject> BattlePlayer::MakePrompt(std::string_view path, eng::Vector3 position, float scale) {
  auto prompt = eng::Object::Instantiate(eng::Resources::Load(path));
  if (!prompt) {
    eng::Debug::LogError("no prompt prefab " + std::string(path));
    return {};
  }
  // Passing false keeps the local transform instead of the world one, and the position and scale
  // set next are relative to this parent.
  if (auto parent = eng::GameObject::Find(PromptParentName)) prompt->transform()->SetParent(parent->transform(), false);
  prompt->transform()->SetLocalPosition(position);
  prompt->transform()->SetLocalScale({scale, scale, scale});
  // The phase handlers take an inactive object as not shown yet, so a prompt left active here
  // would be skipped over.
  prompt->SetActive(false);
  return prompt;
}

// Switches at most the first three alpha tweens under the speed button, hidden ones included.
void BattlePlayer::SetSpeedHintBlinking(bool on) {
  if (!accelerateButton) return;
  auto tweens = accelerateButton->GetComponentsInChildren<TweenAlpha>(true);
  for (size_t i = 0; i < tweens.size() && i < kSpeedHints; ++i) {
    tweens[i]->SetEnabled(on);
    // A tween stopped in the middle of a fade would leave its widget half transparent, so alpha
    // goes back to full.
    if (!on)
      if (auto widget = tweens[i]->gameObject()->GetComponent<UIWidget>()) widget->SetAlpha(1.0f);
  }
}

// Takes the current fight from the player object, which owns it; the members are plain pointers
// into that data and must be taken again whenever it is replaced, as ResetPlayer does. For a
// resumed fight (isLastBattle) it also restores what the replay cannot see: the round number, the
// stage and its chapter, and the counters in the top bar.
void BattlePlayer::setBattleData() {
  auto* me = Me();
  battleRoundData = me->battleRoundData.get();
  if (!battleRoundData) return;
  troopData = &battleRoundData->troopData;
  battleRound = &battleRoundData->battleRound;
  if (!battleRoundData->isLastBattle) return;
  roundIndex = battleRoundData->roundCount;
  const auto* stage = TableManager::GetCopydetailByID(battleRoundData->missionId);
  const int32_t father = stage ? stage->get_Copyfather() : -1;
  me->curMainCopy = std::make_shared<Games::LogicObject::MainCopy>(father);
  me->curSubCopy = std::make_shared<Games::LogicObject::SubCopy>(battleRoundData->missionId);
  // The chapter list has to be rebuilt before UpdateCopyList fills it in, and the loop after that
  // reads the updated states.
  InitCopys();
  me->UpdateCopyList(Games::LogicObject::CopyType::Normal);
  for (const auto& chapter : me->normalMainCopyList) {
    if (chapter && chapter->copyId == father) {
      if (chapter->state == 2) me->curCopyWasCleared = true;
      break;
    }
  }
  // InitPlayer calls this method before it looks up the top bar itself, so the lookup is repeated
  // here for the drops below.
  if (!topUI_ && topUIObject) topUI_ = topUIObject->GetComponent<BattleTopUI>();
  // Replays the earlier drops into the counters. Cards and items count one each, money counts by
  // value: two drops of type 2 and one of type 1 worth 500 add 2 cards and 500 money.
  for (const auto& drop : me->beforeDropList) {
    if (!topUI_) break;
    if (drop.type == 2)
      topUI_->AddCard(1);
    else if (drop.type == 3)
      topUI_->AddItem(1);
    else if (drop.type == 1)
      topUI_->AddMoney(drop.value);
  }
}

// Empties both lists first so that a repeated call does not double the chapters. Type 0 goes to
// the normal list, anything else to the activity list.
void BattlePlayer::InitCopys() {
  auto* me = Me();
  me->normalMainCopyList.clear();
  me->activityMainCopyList.clear();
  for (const auto& [id, row] : TableManager::GetCopy()) {
    auto chapter = std::make_shared<Games::LogicObject::MainCopy>(id);
    (row.GetCopyTypebyIndex(0) != 0 ? me->activityMainCopyList : me->normalMainCopyList).push_back(chapter);
  }
}

// Positions the panels and banners before hiding them, so that later code only has to switch them
// on.
void BattlePlayer::ClearScene() {
  Place(resultPanel, kResultPanelPosition);
  for (const auto& tip : roundTipObjects) Place(tip, kRoundTipPosition);
  Place(pvpRoundTipObject, kRoundTipPosition);
  if (forwardButton) Place(forwardButton->gameObject(), kForwardButtonPosition);
  SetShown(resultPanel, false);
  for (const auto& tip : roundTipObjects) SetShown(tip, false);
  SetShown(pvpRoundTipObject, false);
  if (forwardButton) SetShown(forwardButton->gameObject(), false);
}

// Handlers measure their time from here, so a phase change has to restart the timer; otherwise the
// new phase would inherit the old one's elapsed time and could end at once. phaseLimit is left
// alone.
void BattlePlayer::EnterPhase(BattlePhase phase) {
  battlePhase = phase;
  phaseTimer = 0.0f;
  BattleTrace::Phase(static_cast<int32_t>(phase));
}

void BattlePlayer::OnTick(float dt) {
  if (playerState == PlayerState::Playing) OnBattleTick(dt);
}

// Runs one handler per tick. A handler that changes the phase does not run the next one; that
// starts with the following tick.
void BattlePlayer::OnBattleTick(float dt) {
  switch (battlePhase) {
    case BattlePhase::InitScene: onInitSceneTick(dt); break;
    case BattlePhase::TroopPrepare: onTroopPrepareTick(dt); break;
    case BattlePhase::TroopForward: onTroopForwardTick(dt); break;
    case BattlePhase::MeetEnemy: onMeetEnemyTick(dt); break;
    case BattlePhase::ShowTips: OnShowTipsTick(dt); break;
    case BattlePhase::BattleRound: onBattleRoundTick(dt); break;
    case BattlePhase::ShowTrophy: OnShowTrophyTick(dt); break;
    case BattlePhase::WaitingCmd: OnWaitingCmdTick(dt); break;
    case BattlePhase::ShowWin: OnShowWinTick(dt); break;
    case BattlePhase::BattleEnd: OnBattleEndTick(dt); break;
  }
}

void BattlePlayer::onInitSceneTick(float dt) {
  phaseTimer += dt;
  if (phaseTimer > 5.0f) EnterPhase(BattlePhase::TroopPrepare);
}

// The first team card is the leader. It is looked up in the fight's data by GUID, and -1 tells
// callers to do without the prompt that needs it.
int32_t BattlePlayer::LeaderCardId() const {
  const auto* me = Me();
  auto leader = battleRoundData ? battleRoundData->FindCardByGUID(me->teamCards[0]) : nullptr;
  if (!leader) {
    eng::Debug::LogError("the leader is not among the fight's own cards");
    return -1;
  }
  return leader->cardId;
}

// Puts the own cards on the field, then works through the front text, the HeTi prompt and the
// march in that order. Each stage waits for the pending flag of the one before it. A prompt whose
// object could not be made is never shown, and its flag simply lapses when the prepare time is
// over.
void BattlePlayer::onTroopPrepareTick(float dt) {
  if (FirstTick()) {
    if (troopData) BattleCardManager::GetMe()->CreateSelfCards(troopData->selfMembers);
    phaseLimit = troopPrepareTime;
  }
  phaseTimer += dt;
  const int32_t stageId = StageId();
  if (frontPromptPending && copyPromptObject && !copyPromptObject->activeSelf()) {
    const int32_t leader = LeaderCardId();
    if (leader != -1) {
      if (auto prompt = copyPromptObject->GetComponent<CopyPromptUI>()) prompt->Show(stageId, true, leader);
      phaseLimit = kPromptWait;
    }
  }
  // Times out an unanswered front text. When a HeTi prompt is pending too, it opens further down
  // in this same tick.
  if (frontPromptPending && phaseTimer >= phaseLimit) {
    frontPromptPending = false;
    SetShown(copyPromptObject, false);
  }
  if (!frontPromptPending && heTiPromptPending && heTiPromptObject && !heTiPromptObject->activeSelf()) {
    if (auto prompt = heTiPromptObject->GetComponent<HeTiPromptUI>()) prompt->Show(stageId);
    heTiPromptObject->SetActive(true);
    // The timer restarts because the front text may have used up to 10 seconds already; without
    // this the HeTi prompt could close in the tick that opened it.
    phaseTimer = kHeTiPromptStart;
    phaseLimit = kPromptWait;
  }
  if (!frontPromptPending && heTiPromptPending && phaseTimer >= phaseLimit) {
    heTiPromptPending = false;
    SetShown(heTiPromptObject, false);
  }
  if (!frontPromptPending && !heTiPromptPending && phaseTimer >= phaseLimit) EnterPhase(BattlePhase::TroopForward);
}

// Marches the own cards while the background moves, then stops them and brings in the enemy. Later
// fights of a stage enter the machine here, since ResetPlayer skips the prepare phase.
void BattlePlayer::onTroopForwardTick(float dt) {
  auto* manager = BattleCardManager::GetMe();
  const float speed = static_cast<float>(Me()->battleSpeed);
  if (FirstTick()) {
    manager->MoveForwardSelfCard();
    PlaySound(SoundResource::TroopMarch, true);
    if (forwardButton) SetShown(forwardButton->gameObject(), false);
    // The tutorial fight has not had its speed applied in InitPlayer, so this is where its time
    // scale is first set.
    SetBattleAccelerate(speed);
  }
  phaseTimer += dt;
  MoveBackground(dt);
  if (phaseTimer >= troopForwardTime) {
    EnterPhase(BattlePhase::MeetEnemy);
    manager->StopMoveSelfCard();
    if (forwardButton) forwardButton->SetEnabled(true);
    // The march sound was started as a loop and would go on through the fight if it were not
    // stopped here.
    if (auto audio = AudioManager::get_Instance()) audio->StopSound(SoundResource::ToString(SoundResource::TroopMarch));
    if (troopData) manager->CreateOtherCards(troopData->otherMembers);
  }
}

void BattlePlayer::onMeetEnemyTick(float dt) {
  phaseTimer += dt;
  if (phaseTimer >= meetEnemyTime) {
    EnterPhase(BattlePhase::ShowTips);
    ShowRoundTip(roundIndex);
  }
}

// Once the banner's time is over, bars, slot backgrounds and names appear together; they were
// hidden between fights.
void BattlePlayer::OnShowTipsTick(float dt) {
  phaseTimer += dt;
  if (phaseTimer >= showTipsTime) {
    EnterPhase(BattlePhase::BattleRound);
    auto* manager = BattleCardManager::GetMe();
    manager->SetSelfHpBarVisible(true);
    manager->SetOtherHpBarVisible(true);
    manager->SetSelfSlotBgVisible(true);
    manager->SetOtherSlotBgVisible(true);
    manager->SetSelfSlotNameVisible(true);
    manager->SetOtherSlotNameVisible(true);
  }
}

// Advances by events, not by time: while any target of the current action is still being hit,
// nothing happens. Then the action is dropped and the next step starts, at most one per tick. On
// the first tick there is no attacker yet, so the first step plays at once.
void BattlePlayer::onBattleRoundTick(float) {
  if (curAttacker && curActionBag) {
    for (const auto& [target, bag] : curActionBag->beHitBags)
      if (target->isBeingHit) return;
  }
  curAttacker = nullptr;
  curActionBag = nullptr;
  phaseTimer = 0.0f;
  DoPlayOneStep();
}

void BattlePlayer::OnShowTrophyTick(float dt) {
  auto* manager = BattleCardManager::GetMe();
  if (FirstTick()) manager->DestrorySelfBuff();
  // The timer advances here so that the trophies are shown for their time.
  phaseTimer += dt;
  if (phaseTimer < showTrophyTime) return;
  // Entered even when the fight ends the stage; in that case ShowWin follows in the same tick, and
  // the trace records both phases.
  EnterPhase(BattlePhase::WaitingCmd);
  manager->CheckAllCardState();
  manager->DestroyOtherCard();
  manager->SetOtherHpBarVisible(false);
  const bool won = battleRoundData && battleRoundData->isWin;
  // A won fight before the last one clears the field down to the slot frames and offers the
  // forward button; a lost fight or the last one goes to the result.
  if (roundIndex < kLastFight && won) {
    if (forwardButton) {
      Place(forwardButton->gameObject(), kForwardButtonPosition);
      SetShown(forwardButton->gameObject(), true);
    }
    manager->SetSlotFrameVisible(BattleCamp::Self, true);
    manager->SetSelfHpBarVisible(false);
    manager->SetSelfSlotBgVisible(false);
    manager->SetSelfSlotNameVisible(false);
    manager->DestrorySelfBuff();
    manager->ShowSelfDeadCard();
  } else {
    EnterPhase(BattlePhase::ShowWin);
  }
}

void BattlePlayer::OnWaitingCmdTick(float dt) {
  phaseTimer += dt;
  // Called again on each tick of the wait; ForwardPress itself holds back the repeats while a
  // request is out or the debounce window is open.
  if (Me()->autoForward && phaseTimer > kAutoForwardAfter) ForwardPress(true);
  // Keeps the timer bounded when the player leaves the fight waiting for a very long time.
  if (phaseTimer > kWaitingReset) phaseTimer = 0.0f;
}

void BattlePlayer::OnShowWinTick(float dt) {
  if (FirstTick()) ShowWin();
  // The timer advances here so that the banner is shown for its time.
  phaseTimer += dt;
  if (phaseTimer > showWinTime) {
    ShowBattleResult();
    // Leaving ShowWin keeps ShowBattleResult from running again on the next tick. EnterPhase
    // resets the timer but not phaseLimit, so a back text opened there still gets its 10 seconds.
    if (battlePhase == BattlePhase::ShowWin) EnterPhase(BattlePhase::BattleEnd);
  }
}

void BattlePlayer::OnBattleEndTick(float dt) {
  // Closes an unanswered back text and then the stage. If a tap has already sent the close,
  // closeSent_ turns this second call into a no-op.
  if (backPromptPending && copyPromptObject && copyPromptObject->activeSelf() && phaseTimer >= phaseLimit) {
    backPromptPending = false;
    copyPromptObject->SetActive(false);
    SendClose();
  }
  phaseTimer += dt;
}

// Finds the next step, translates it into an ActionBag and hands that to the attacking card. A
// step without an attacker is logged and passed over; curAttacker is then still null, so the next
// tick moves straight on to the following step.
void BattlePlayer::DoPlayOneStep() {
  if (!battleRound) {
    eng::Debug::Log("no battle round to play");
    return;
  }
  // Steps over finished and empty turns in one call. With turns of 2 and 0 steps, position 0/2
  // becomes 1/0, then 2/0, which is past the last turn and starts the trophies.
  for (;;) {
    eng::Debug::Log("step " + std::to_string(turnIndex) + "/" + std::to_string(stepIndex));
    if (turnIndex >= static_cast<int32_t>(battleRound->turns.size())) {
      EnterPhase(BattlePhase::ShowTrophy);
      return;
    }
    const auto& turn = battleRound->turns[static_cast<size_t>(turnIndex)];
    if (stepIndex >= static_cast<int32_t>(turn.steps.size())) {
      stepIndex = 0;
      ++turnIndex;
      continue;
    }
    break;
  }
  const auto& step = battleRound->turns[static_cast<size_t>(turnIndex)].steps[static_cast<size_t>(stepIndex)];
  if (step.attackActions.empty()) {
    eng::Debug::LogError("step " + std::to_string(turnIndex) + "/" + std::to_string(stepIndex) + " has no attacker");
    ++stepIndex;
    return;
  }
  if (step.attackActions.size() > 1)
    eng::Debug::LogError("step " + std::to_string(turnIndex) + "/" + std::to_string(stepIndex) + " has " +
                         std::to_string(step.attackActions.size()) + " attackers; the first plays");
  const auto& attack = step.attackActions.front();
  auto* manager = BattleCardManager::GetMe();
  auto attacker = manager->FindCardBySlotIndex(attack.cardIdx);
  if (!attacker) {
    eng::Debug::LogError("no attacker at " + std::to_string(attack.cardIdx));
    ++stepIndex;
    return;
  }
  auto bag = std::make_shared<ActionBag>();
  bag->attackBag.skillId = attack.skillId;
  bag->attackBag.curHp = attack.curHp;
  bag->attackBag.hetiIdx = attack.hetiIdx;
  bag->attackBag.buffInfos = attack.buffInfos;
  // Limits the log to one line per step, however many entries repeat a target.
  bool duplicate = false;
  for (const auto& hit : step.beAttackActions) {
    BeHitBag b;
    b.attValue = hit.attValue;
    b.curHp = hit.curHp;
    b.beCrit = hit.beCrit;
    b.buffInfos = hit.buffInfos;
    auto target = manager->FindCardBySlotIndex(hit.cardIdx);
    // A hit on a slot without a card is dropped, and the rest of the step still plays.
    if (!target) continue;
    if (!bag->AddBeHitBag(target, std::move(b)) && !duplicate) {
      duplicate = true;
      eng::Debug::LogError("step " + std::to_string(turnIndex) + "/" + std::to_string(stepIndex) + " hits " +
                           std::to_string(hit.cardIdx) + " twice; the first entry plays");
    }
  }
  // Traced before stepIndex moves on, so the record carries the indices of the step being played.
  BattleTrace::Step(turnIndex, stepIndex, attack.cardIdx, attack.skillId);
  curAttacker = attacker;
  curActionBag = bag;
  ++stepIndex;
  attacker->DoAttack(bag);
}

// Runs once, on the first tick of ShowWin. Battle controls disappear and the time scale returns to
// 1, so the banner is shown at normal speed whatever the battle speed was.
void BattlePlayer::ShowWin() {
  auto* me = Me();
  BattleCardManager::GetMe()->DestrorySelfBuff();
  me->RemoveFriendFromBattleArray();
  SetShown(accelerateButton, false);
  SetShown(autoForwardButton, false);
  eng::Time::SetTimeScale(1.0f);
  const bool won = battleRoundData && battleRoundData->isWin;
  if (battleRoundData) battleRoundData->resultPending = true;
  PlaySound(won ? SoundResource::BattleWin : SoundResource::BattleLose, false);
  SetShown(resultPanel, true);
  if (auto result = resultPanel ? resultPanel->GetComponent<BattleResult>() : eng::Ref<BattleResult>())
    result->ShowResult(won);
}

// Decides how the stage ends after the banner. The tutorial goes to the login scene without a
// close request. A won stage with a back text still due opens it and leaves the close to the tap
// or the timeout; otherwise the close is sent now.
void BattlePlayer::ShowBattleResult() {
  auto* me = Me();
  auto guide = GuideManager::get_Instance();
  // While the guide is still running, the player is not taken back to the stage list.
  if (me->returnToSubCopy && guide && guide->guideStep != GuideManager::GUIDE_END) me->returnToSubCopy = false;
  me->OnBattleEnd();
  if (me->isGuideBattle) {
    if (battleRoundData) battleRoundData->resultPending = false;
    me->isGuideBattle = false;
    if (guide) guide->FinishedStep(GuideManager::GUIDE_PRELUDE_BATTLE);
    BattleTrace::SceneLoad(SceneNames::LoginScene);
    GameManager::get_Instance()->LoadLevel(SceneNames::LoginScene);
    return;
  }
  const bool won = battleRoundData && battleRoundData->isWin;
  if (backPromptPending && won && copyPromptObject) {
    const int32_t leader = LeaderCardId();
    if (leader != -1) {
      if (auto prompt = copyPromptObject->GetComponent<CopyPromptUI>()) prompt->Show(StageId(), false, leader);
      phaseLimit = kPromptWait;
      return;
    }
    // Without the leader the prompt cannot show: the stage closes at once.
    backPromptPending = false;
  }
  SendClose();
}

void BattlePlayer::SendClose() {
  if (closeSent_) return;
  // One close per scene: the back text's tap, its timeout and LeaveFight can all lead here, and
  // the flag lets only the first through.
  closeSent_ = true;
  BattleTrace::Request("CSClearBattleData");
  // Set before the request goes out; set afterwards, it would mark a reply that arrived during the
  // call as still awaited.
  awaiting_ = Awaiting::Close;
  // The reply can outlive the scene, so the callback holds a reference it can test and does
  // nothing once the player is gone.
  eng::Ref<BattlePlayer> self(this);
  card_net::NetworkSender::Instance().ClearBattleData(
      [self](bool ok) {
        if (self) self->OnClearDataRet(ok);
      },
      1);
}

void BattlePlayer::OnClearDataRet(bool ok) {
  // Concluded by WatchRequest once its pop-up is closed.
  if (!ok) {
    closeFailed_ = true;
    return;
  }
  awaiting_ = Awaiting::None;
  ReturnToMainScene();
}

// Finishes a request whose success callback did not come, once no box is open, the sender is idle
// and no scene is loading. A refused next fight runs through here more than once: LeaveFight sends
// the close, and after that the player's data is requested.
void BattlePlayer::WatchRequest() {
  if (awaiting_ == Awaiting::None) return;
  // The waiting box, an error or no-answer pop-up (whose button may send again), or the
  // request itself still being out: the answer may yet come. A box's button that leaves the
  // scene (to the login) has the last word.
  if (BoxManager::getCurrentBox() || card_net::NetworkSender::Instance().busy.load() || SceneLeaving()) return;
  const Awaiting ended = awaiting_;
  // Cleared before the handlers run, because they may start a new request and set it again;
  // clearing it afterwards would lose track of that one.
  awaiting_ = Awaiting::None;
  switch (ended) {
    case Awaiting::None: break;
    case Awaiting::NextFight: OnAskContinueBattleRet(false); break;
    case Awaiting::Close:
      // Its pop-up has told the player; the model is what the server last said.
      eng::Debug::Log("the close was not done as asked; the stage is left as it stands");
      closeFailed_ = true;
      ReturnToMainScene();
      break;
    case Awaiting::PlayerData:
      eng::Debug::LogError(
          "the player's data was not answered after the fight was left; the main scene shows the "
          "data as it was");
      LoadMainScene();
      break;
  }
}

// True while a scene load is under way; no load at all counts as not leaving.
bool BattlePlayer::SceneLeaving() {
  const auto game = GameManager::get_Instance();
  return game && game->asyncOperation && !game->asyncOperation->isDone();
}

// Brings the player's data up to date before the main scene shows it. A stage left early asks the
// server for everything; a normal close applies the bag and stage records that came with the
// fight; a failed close applies nothing.
void BattlePlayer::ReturnToMainScene() {
  auto* me = Me();
  if (leftEarly_) {
    // The server may have played a fight whose reply never came: its data says what it kept.
    awaiting_ = Awaiting::PlayerData;
    eng::Ref<BattlePlayer> self(this);
    // The main scene is loaded whether the answer is good or not, as there is no fight left to
    // stay in.
    card_net::NetworkSender::Instance().GetUserInfo([self](bool) {
      if (!self) return;
      self->awaiting_ = Awaiting::None;
      self->LoadMainScene();
    });
    return;
  }
  if (battleRoundData && !closeFailed_) {
    // A reply without a bag record left the empty record, which changes nothing.
    if (battleRoundData->bagData.cardInfoCount() > 0) me->SetUserBagData(battleRoundData->bagData);
    if (battleRoundData->hasCopyData) me->SetUserCopyData(battleRoundData->copyData);
  }
  LoadMainScene();
}

void BattlePlayer::LoadMainScene() {
  BattleTrace::SceneLoad(SceneNames::MainScene);
  GameManager::get_Instance()->LoadLevel(SceneNames::MainScene);
}

void BattlePlayer::LeaveFight() {
  if (closeSent_) return;
  // The refusal or the missing answer has its own line already.
  eng::Debug::Log("the next fight was not played; the stage ends as the server has it");
  // Must be set before SendClose, because the reply leads to ReturnToMainScene, which reads it to
  // choose where the data comes from.
  leftEarly_ = true;
  auto* me = Me();
  if (forwardButton) SetShown(forwardButton->gameObject(), false);
  SetShown(accelerateButton, false);
  SetShown(autoForwardButton, false);
  me->RemoveFriendFromBattleArray();
  me->OnBattleEnd();
  // Leaving WaitingCmd also stops auto-forward from asking for the refused fight again on the next
  // tick.
  EnterPhase(BattlePhase::BattleEnd);
  SendClose();
}

// Starts the next fight of the stage on the same scene and with the own cards already present. The
// replay position returns to 0/0 and the data pointers are taken anew from the reply. Slot
// backgrounds and names stay hidden until OnShowTipsTick brings them back.
void BattlePlayer::ResetPlayer() {
  curAttacker = nullptr;
  curActionBag = nullptr;
  EnterPhase(BattlePhase::TroopForward);
  turnIndex = stepIndex = 0;
  Me()->reviveTimes = 0;
  setBattleData();
  auto* manager = BattleCardManager::GetMe();
  manager->SetSlotFrameVisible(BattleCamp::Self, false);
  manager->ResetSelfCard();
  manager->SetSelfSlotBgVisible(false);
  manager->SetOtherSlotBgVisible(false);
  manager->SetSelfSlotNameVisible(false);
  manager->SetOtherSlotNameVisible(false);
}

void BattlePlayer::MoveBackground(float dt) {
  if (battleBackground) battleBackground->Move(dt);
}

// Below the required level the button only explains itself in a pop-up. Otherwise it steps the
// speed through 1, 2, 3 and back to 1, and the player object keeps the value for later fights.
void BattlePlayer::OnAccelerate() {
  auto* me = Me();
  if (me->level < kSpeedLevel) {
    BoxManager::showMessageByID(kSpeedLevelPopup, std::to_string(kSpeedLevel));
    return;
  }
  if (accelerateButton) {
    auto tweens = accelerateButton->GetComponentsInChildren<TweenAlpha>(true);
    // The first tween stands for the whole hint: if it is running, this is the press that ends the
    // blinking for good, and the marker is saved.
    if (!tweens.empty() && tweens.front()->enabled()) {
      SetSpeedHintBlinking(false);
      eng::PlayerPrefs::SetString(AccelerationMarkerKey(me->accountID), std::string(AccelerationMarkerValue));
    }
  }
  me->battleSpeed += 1;
  if (me->battleSpeed > 3) me->battleSpeed = 1;
  SetBattleAccelerate(static_cast<float>(me->battleSpeed));
}

// The sprite follows the player object's battleSpeed, not the argument, so battleSpeed has to be
// updated before the call. A missing button or sprite does not keep the time scale from being set.
void BattlePlayer::SetBattleAccelerate(float speed) {
  if (auto sprite = FindChild(accelerateButton, SpeedSpriteName))
    if (auto s = sprite->GetComponent<UISprite>())
      s->SetSpriteName(std::string(SpeedSpritePrefix) + std::to_string(Me()->battleSpeed));
  eng::Time::SetTimeScale(speed);
}

// Takes effect in WaitingCmd: switched on during the wait, the next tick presses forward by
// itself.
void BattlePlayer::OnAutoForward() {
  auto* me = Me();
  me->autoForward = !me->autoForward;
  if (auto sprite = FindChild(autoForwardButton, AutoForwardSpriteName))
    if (auto s = sprite->GetComponent<UISprite>())
      s->SetSpriteName(std::string(me->autoForward ? AutoForwardOnSprite : AutoForwardOffSprite));
}

void BattlePlayer::OnForwardBtnPressed() { ForwardPress(false); }

// Common path of the button and auto-forward. A request goes out only outside the debounce window
// and with none in flight. The window is measured in real time, so the battle speed does not
// shorten it.
void BattlePlayer::ForwardPress(bool automatic) {
  const float now = eng::Time::realtimeSinceStartup();
  const bool tooSoon = forwardPressed_ && now - lastForwardPressTime < kForwardDebounceSeconds;
  // An automatic call never restarts the window, so a wait always sends its one request.
  if (tooSoon) {
    // A tap inside the window restarts it: with a window of w, taps at 0, 0.8w and 1.5w send only
    // the first, since 1.5w is just 0.7w after the second.
    if (!automatic) lastForwardPressTime = now;
    return;
  }
  if (forwardInFlight_) return;
  lastForwardPressTime = now;
  forwardPressed_ = true;
  if (GameManager::get_Instance()->isGuideMode()) {
    if (roundIndex == 1) PlayerPrefsX::CountUsage(kGuideRound1Stat);
    if (roundIndex == 2) PlayerPrefsX::CountUsage(kGuideRound2Stat);
  }
  // Card states are updated while the finished fight is still the current one, before the reply
  // can replace its data.
  BattleCardManager::GetMe()->UpdateCardState();
  forwardInFlight_ = true;
  awaiting_ = Awaiting::NextFight;
  BattleTrace::Request("CSBattleData");
  eng::Ref<BattlePlayer> self(this);
  card_net::NetworkSender::Instance().AskBattleData(
      [self](bool ok) {
        if (self) self->OnAskContinueBattleRet(ok);
      },
      roundIndex + 1, StageId());
}

// Reached from the reply and, with false, from WatchRequest when no reply came. Both flags are
// cleared first, so that LeaveFight can set awaiting_ for its own request.
void BattlePlayer::OnAskContinueBattleRet(bool ok) {
  forwardInFlight_ = false;
  awaiting_ = Awaiting::None;
  if (!ok) {
    // Asked again, the next fight would meet the same refusal: the player would be held in the
    // fight.
    LeaveFight();
    return;
  }
  ++roundIndex;
  ResetPlayer();
}

// PvP uses its own banner whatever the round; otherwise rounds 1 to 3 map to indices 0 to 2.
// Another round plays the sound without a banner.
void BattlePlayer::ShowRoundTip(int32_t round) {
  PlaySound(SoundResource::RoundBanner, false);
  eng::Ref<eng::GameObject> tip;
  if (Me()->isPVPBattle)
    tip = pvpRoundTipObject;
  else if (round >= 1 && round <= 3)
    tip = roundTipObjects[static_cast<size_t>(round - 1)];
  if (!tip) return;
  tip->SetActive(true);
  if (auto anim = tip->GetComponent<eng::Animation>()) anim->Play();
}

// Stops the replay twice over: Update no longer ticks the phases, and a time scale of 0 halts
// whatever runs on scaled time, such as the cards' animations.
void BattlePlayer::Pause() {
  playerState = PlayerState::Paused;
  eng::Time::SetTimeScale(0.0f);
}

// Takes the speed from the player object, not from the scale before the pause, so a speed chosen
// in the meantime applies.
void BattlePlayer::Resume() {
  playerState = PlayerState::Playing;
  eng::Time::SetTimeScale(static_cast<float>(Me()->battleSpeed));
}
