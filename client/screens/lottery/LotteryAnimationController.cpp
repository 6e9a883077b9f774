/*
 * Runs the light show of a card draw, then reveals what was drawn. Stages create idle tweens and
 * queue them with a delay; Update advances one clock and starts those that are due, and end
 * callbacks queue the next stage or hide the layer. The chain through layer9 ends in showCard,
 * which fills one card or ten slots from the player's drawn ids and starts the coroutine for the
 * closing controls. Entering, replaying and leaving all pass through resetAnimation, which needs
 * the scales and position saved in Awake. Stage delays and lengths are multiplied by speed.
 */
#include "screens/lottery/LotteryAnimationController.h"

#include <algorithm>
#include <limits>
#include <numbers>
#include <string>

#include "core/ObjectNames.h"
#include "core/roots/AtlasManager.h"
#include "core/roots/AudioManager.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CardLarge.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "engine/Object.h"
#include "engine/Reset.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/WaitForSeconds.h"
#include "ngui/TweenAlpha.h"
#include "ngui/TweenPosition.h"
#include "ngui/TweenScale.h"
#include "ngui/UIImageButton.h"
#include "ngui/UISprite.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/UserCardItem.h"
#include "protocol/net/NetworkSender.h"
#include "screens/lottery/LotteryController.h"
#include "screens/world/MainController.h"
#include "tables/TableManager.h"
#include "tutorial/GuideLottery.h"
#include "tutorial/GuideManager.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
using Games::LogicObject::UserCardItem;
using GO = eng::Ref<eng::GameObject>;

// The relative scales and the alphas of the stages, as the sequence is drawn.
constexpr float kBarLow = 0.49f;
constexpr float kBarHigh = 1.58f;
constexpr float kBarThin = 0.066f;
constexpr float kBarShort = 1.24f;
constexpr float kBurstStart = 0.53f;
constexpr float kFlashGrowth = 2.0f;
constexpr float kFaintAlpha = 0.2f;

using UiEdits::SetShown;

GO ObjectOf(const eng::Ref<UITweener>& tween) { return tween ? tween->gameObject() : GO(); }

// The factors apply to the scale saved in Awake, not to the current one, so stages do not
// compound: a saved y of 2 with 0.49 gives 0.98. The z scale becomes 1 whatever was saved.
eng::Vector3 Scaled(eng::Vector3 saved, float x, float y) { return {saved.x * x, saved.y * y, 1.0f}; }

}  // namespace

float LotteryAnimationController::clock = 0.0f;

// The start time is the clock at construction, so the clock has to be zeroed before a run queues
// anything.
LotteryAnimationController::LotteryPlayer::LotteryPlayer(eng::Ref<UITweener> tweener_, float delay_)
    : tweener(std::move(tweener_)), delay(delay_), startTime(clock) {}

void LotteryAnimationController::Messages(eng::MessageTable<LotteryAnimationController>& t) {
  t.On(std::string(klotteryOne), &LotteryAnimationController::lotteryOne);
  t.On(std::string(klotteryTen), &LotteryAnimationController::lotteryTen);
  t.On(std::string(kOnLuckyLottery), &LotteryAnimationController::OnLuckyLottery);
  t.On(std::string(kbackToPreviousWindow), &LotteryAnimationController::backToPreviousWindow);
  t.On(std::string(kShowCardDetail), &LotteryAnimationController::ShowCardDetail);
  // Registered by name because the coroutine is started and stopped by that same name.
  t.Coroutine(std::string(kshowFinalButton), &LotteryAnimationController::showFinalButton);
}

void LotteryAnimationController::Awake() {
  // The static initializer runs once however many windows wake, so the hook is registered a single
  // time. It is needed because the static clock outlives the window.
  static const bool resetHooked = [] {
    eng::OnReset([] { clock = 0.0f; });
    return true;
  }();
  (void)resetHooked;
  mainUILogic = MainUILogic::Find("LotteryAnimationController");
  mainController = mainUILogic && mainUILogic->mainBar ? mainUILogic->mainBar->GetComponent<MainController>()
                                                       : eng::Ref<MainController>();
  LotteryController::ReadCosts(friendOneCost, friendTenCost, diamondOneCost, diamondTenCost);
  eng::Time::SetTargetFrameRate(kFrameRate);
  // These are the values resetAnimation puts back, so they must be taken before the first run
  // scales or moves a piece. A missing piece gets a neutral value that is not applied, as
  // restoring skips it too.
  const auto scale = [](const GO& go) { return go ? go->transform()->localScale() : eng::Vector3::one(); };
  layer1Scale_ = scale(layer1);
  layer2aScale_ = scale(layer2a);
  layer2bScale_ = scale(layer2b);
  layer3Scale_ = scale(layer3);
  layer8Scale_ = scale(layer8);
  layer9Scale_ = scale(layer9);
  layer4bPosition_ = layer4b ? layer4b->transform()->localPosition() : eng::Vector3::zero();
}

void LotteryAnimationController::OnEnable() {
  // Taken over at each showing, as the kind decides which costs a repeat draw uses and whether the
  // lucky controls appear.
  if (mainUILogic) lotteryType = static_cast<LOTTERY_TYPE>(mainUILogic->lotteryKind);
  if (mainController) {
    mainController->hideTopBar();
    mainController->hideBottomBar();
  }
  playAnimation();
}

void LotteryAnimationController::OnDisable() {
  if (mainController) {
    mainController->showTopBar();
    mainController->refreshTopBar();
  }
  resetAnimation();
}

void LotteryAnimationController::Update() {
  // The clock moves before the queue is checked, so a tween that falls due within this frame
  // starts in it and not one frame later.
  clock += eng::Time::deltaTime();
  updatePlayer();
  // The frame time is taken as radians and turned into degrees: one radian a second, about 57.3
  // degrees, or a full turn in roughly 6.3 seconds.
  if (spinner && spinner->activeSelf())
    spinner->transform()->Rotate({0.0f, 0.0f, eng::Time::deltaTime() * 180.0f / std::numbers::pi_v<float>});
}

void LotteryAnimationController::resetAnimation() {
  clock = 0.0f;
  // A replay starts clean: nothing of the last run may still start, show the controls or
  // stay on the layers.
  players.clear();
  StopCoroutine(kshowFinalButton);
  // Only tweens made by NewTween are listed here. The fades on the slots' children are not, so
  // they stay on their objects and showCard reuses them.
  for (const auto& tween : runTweens_)
    if (tween) eng::Object::Destroy(tween);
  runTweens_.clear();
  // Fades leave sprites partly or wholly transparent; white gives them back full opacity for the
  // next run.
  if (spriteRoot)
    for (const auto& sprite : spriteRoot->GetComponentsInChildren<UISprite>(true)) sprite->SetColor(Color::white());
  const auto restore = [](const GO& go, eng::Vector3 scale) {
    if (go) go->transform()->SetLocalScale(scale);
  };
  restore(layer1, layer1Scale_);
  restore(layer2a, layer2aScale_);
  restore(layer2b, layer2bScale_);
  restore(layer3, layer3Scale_);
  restore(layer8, layer8Scale_);
  restore(layer9, layer9Scale_);
  // This is the one layer that is moved and not scaled, so its position is restored.
  if (layer4b) layer4b->transform()->SetLocalPosition(layer4bPosition_);
  for (const auto& go :
       {layer1, layer2a, layer2b, layer2c, layer3, layer4a, layer4b, layer6a, layer6b, layer7a, layer7b, layer8, layer9,
        spinner, singleCard, closeButton1, closeButton2, closeButton3, luckyButton})
    SetShown(go, false);
  for (const auto& slot : tenCardSlots) SetShown(slot, false);
  SetShown(luckySlider, false);
}

// The opening stages are queued together and differ in their delays. At the default speed the
// cards appear about 2.2 seconds in: layer9 waits 1.0, flashes for 0.2 and fades for 1.0.
void LotteryAnimationController::playAnimation() {
  resetAnimation();
  AudioManager::get_Instance()->PlayEffectSound(std::string(kDrawSound));
  playLayer1();
  playLayer2();
  playLayer2_3();
  playLayer3();
  playLayer4();
  playLayer6();
  playLayer7();
  playLayer8();
  playLayer9();
}

// The delay counts from the current clock, so a stage queued by an end callback is timed from that
// end. An empty tween, which the builders return for a missing piece, is dropped, and its end
// callback never comes.
void LotteryAnimationController::addNewPlayer(eng::Ref<UITweener> tweener, float delay) {
  if (!tweener) return;
  eng::Debug::Log("LotteryAnimationController: tween scheduled on " + tweener->gameObject()->name());
  players.emplace_back(tweener, delay * speed);
}

// Due tweens are copied out and removed before the first one is started, so whatever gets queued
// while they start cannot disturb the loop over players, and no entry is started twice.
void LotteryAnimationController::updatePlayer() {
  std::vector<eng::Ref<UITweener>> due;
  for (const auto& p : players)
    if (p.startTime + p.delay <= clock) due.push_back(p.tweener);
  players.erase(std::remove_if(players.begin(), players.end(),
                               [](const LotteryPlayer& p) { return p.startTime + p.delay <= clock; }),
                players.end());
  for (const auto& tween : due) {
    if (!tween) continue;
    // Layers are hidden until their first tween is due, and the object has to be active for the
    // tween to run.
    tween->gameObject()->SetActive(true);
    tween->Play(true);
  }
}

// Adds a fresh tween each time, so one layer can carry several at once, such as a growth and a
// fade. With speed at 2, a duration of 0.2 becomes 0.4 seconds.
template <class T>
eng::Ref<T> LotteryAnimationController::NewTween(const GO& go, float duration) {
  if (!go) return {};
  auto tween = go->AddComponent<T>();
  tween->duration = duration * speed;
  // Without this the tween would already run during its delay on a layer that is showing.
  tween->SetEnabled(false);
  runTweens_.push_back(tween);
  return tween;
}

// The from and to vectors are factors of the saved scale; their z is ignored.
eng::Ref<UITweener> LotteryAnimationController::ScaleTween(const GO& go, eng::Vector3 saved, eng::Vector3 from,
                                                           eng::Vector3 to, float duration) {
  auto tween = NewTween<TweenScale>(go, duration);
  if (!tween) return {};
  tween->from = Scaled(saved, from.x, from.y);
  tween->to = Scaled(saved, to.x, to.y);
  return tween;
}

eng::Ref<UITweener> LotteryAnimationController::AlphaTween(const GO& go, float from, float to, float duration) {
  auto tween = NewTween<TweenAlpha>(go, duration);
  if (!tween) return {};
  tween->from = from;
  tween->to = to;
  return tween;
}

// No end callback is set here: layer1 is shrunk from layer2finish1, when layer2b, which has the
// same delay and length, ends.
void LotteryAnimationController::playLayer1() {
  addNewPlayer(ScaleTween(layer1, layer1Scale_, {1, kBarLow, 1}, {1, kBarHigh, 1}, 0.2f), 0.0f);
}

void LotteryAnimationController::playLayer2() {
  addNewPlayer(ScaleTween(layer2a, layer2aScale_, {1, kBarLow, 1}, {1, kBarHigh, 1}, 0.2f), 0.0f);
  auto b = ScaleTween(layer2b, layer2bScale_, {1, kBarLow, 1}, {1, kBarHigh, 1}, 0.2f);
  // Only layer2b reports its end, so the shrink of the three bars is queued once.
  if (b) b->onFinished += eng::Bind(this, &LotteryAnimationController::layer2finish1);
  addNewPlayer(b, 0.0f);
}

// Queues the second half for both bars and hands on to layer1finish1, so the three shrink
// together, from about 0.4 to 0.8 seconds at the default speed.
void LotteryAnimationController::layer2finish1(eng::Ref<UITweener> tween) {
  for (const auto& [go, saved] : {std::pair{layer2a, layer2aScale_}, std::pair{layer2b, layer2bScale_}}) {
    auto shrink = ScaleTween(go, saved, {1, kBarHigh, 1}, {kBarThin, kBarShort, 1}, 0.2f);
    if (shrink) shrink->onFinished += eng::Bind(this, &LotteryAnimationController::finishLayer);
    addNewPlayer(shrink, 0.0f);
  }
  layer1finish1(tween);
}

void LotteryAnimationController::layer1finish1(eng::Ref<UITweener>) {
  auto shrink = ScaleTween(layer1, layer1Scale_, {1, kBarHigh, 1}, {kBarThin, kBarShort, 1}, 0.2f);
  if (shrink) shrink->onFinished += eng::Bind(this, &LotteryAnimationController::finishLayer);
  addNewPlayer(shrink, 0.0f);
}

// At the default speed the layer fades in from 1.2 to 2.0 seconds, and layer2_3finish1 then fades
// it out until about 2.8.
void LotteryAnimationController::playLayer2_3() {
  auto in = AlphaTween(layer2c, 0.0f, 1.0f, 0.4f);
  if (in) in->onFinished += eng::Bind(this, &LotteryAnimationController::layer2_3finish1);
  addNewPlayer(in, 0.6f);
}

void LotteryAnimationController::layer2_3finish1(eng::Ref<UITweener>) {
  auto out = AlphaTween(layer2c, 1.0f, 0.0f, 0.4f);
  if (out) out->onFinished += eng::Bind(this, &LotteryAnimationController::finishLayer);
  addNewPlayer(out, 0.0f);
}

// Growth and fade share their delay and length; only the fade carries the callback that hides the
// layer.
void LotteryAnimationController::playLayer3() {
  auto grow = ScaleTween(layer3, layer3Scale_, {kBurstStart, kBurstStart, 1}, {1, 1, 1}, 0.4f);
  // The burst waits hidden at its start size.
  if (grow) layer3->transform()->SetLocalScale(Scaled(layer3Scale_, kBurstStart, kBurstStart));
  addNewPlayer(grow, 0.5f);
  auto fade = AlphaTween(layer3, kFaintAlpha, 1.0f, 0.4f);
  if (fade) fade->onFinished += eng::Bind(this, &LotteryAnimationController::finishLayer);
  addNewPlayer(fade, 0.5f);
}

void LotteryAnimationController::playLayer4() {
  auto fade = AlphaTween(layer4a, 1.0f, 0.0f, 0.4f);
  if (fade) fade->onFinished += eng::Bind(this, &LotteryAnimationController::finishLayer);
  addNewPlayer(fade, 0.1f);
  // Alpha runs from 1 to 1, so nothing visible changes: the tween keeps the layer up for its
  // length, and its end starts the next step.
  auto hold = AlphaTween(layer4b, 1.0f, 1.0f, 0.4f);
  if (hold) hold->onFinished += eng::Bind(this, &LotteryAnimationController::layer4finish1);
  addNewPlayer(hold, 0.1f);
}

// The rise waits 0.5 times speed, one second by default, while the layer stays in view at its
// saved position.
void LotteryAnimationController::layer4finish1(eng::Ref<UITweener>) {
  auto rise = NewTween<TweenPosition>(layer4b, 0.4f);
  if (!rise) return;
  rise->from = layer4bPosition_;
  rise->to = layer4bPosition_ + eng::Vector3{0.0f, kRise, 0.0f};
  rise->onFinished += eng::Bind(this, &LotteryAnimationController::finishLayer);
  addNewPlayer(rise, 0.5f);
}

// layer6b is held twice as long as layer6a takes to fade: 1.6 against 0.8 seconds at the default
// speed.
void LotteryAnimationController::playLayer6() {
  auto fade = AlphaTween(layer6a, 1.0f, 0.0f, 0.4f);
  if (fade) fade->onFinished += eng::Bind(this, &LotteryAnimationController::finishLayer);
  addNewPlayer(fade, 0.1f);
  auto hold = AlphaTween(layer6b, 1.0f, 1.0f, 0.8f);
  if (hold) hold->onFinished += eng::Bind(this, &LotteryAnimationController::finishLayer);
  addNewPlayer(hold, 0.1f);
}

void LotteryAnimationController::playLayer7() {
  for (const auto& go : {layer7a, layer7b}) {
    auto hold = AlphaTween(go, 1.0f, 1.0f, 0.9f);
    if (hold) hold->onFinished += eng::Bind(this, &LotteryAnimationController::finishLayer);
    addNewPlayer(hold, 0.0f);
  }
}

void LotteryAnimationController::playLayer8() {
  auto flash = AlphaTween(layer8, kFaintAlpha, 1.0f, 0.1f);
  if (flash) flash->onFinished += eng::Bind(this, &LotteryAnimationController::Layer8finish1);
  addNewPlayer(flash, 0.0f);
}

// Fade and growth run side by side for the same length. The fade hides the layer, which keeps its
// doubled scale until the next reset.
void LotteryAnimationController::Layer8finish1(eng::Ref<UITweener>) {
  auto fade = AlphaTween(layer8, 1.0f, 0.0f, 0.5f);
  if (fade) fade->onFinished += eng::Bind(this, &LotteryAnimationController::finishLayer);
  addNewPlayer(fade, 0.0f);
  addNewPlayer(ScaleTween(layer8, layer8Scale_, {1, 1, 1}, {kFlashGrowth, kFlashGrowth, 1}, 0.5f), 0.0f);
}

// The same flash as layer8, one second later at the default speed. Its end carries the sequence on
// to showCard, so the reveal and the closing controls depend on this layer.
void LotteryAnimationController::playLayer9() {
  auto flash = AlphaTween(layer9, kFaintAlpha, 1.0f, 0.1f);
  if (flash) flash->onFinished += eng::Bind(this, &LotteryAnimationController::Layer9finish1);
  addNewPlayer(flash, 0.5f);
}

void LotteryAnimationController::Layer9finish1(eng::Ref<UITweener>) {
  auto fade = AlphaTween(layer9, 1.0f, 0.0f, 0.5f);
  if (fade) fade->onFinished += eng::Bind(this, &LotteryAnimationController::Layer9finish2);
  addNewPlayer(fade, 0.0f);
  addNewPlayer(ScaleTween(layer9, layer9Scale_, {1, 1, 1}, {kFlashGrowth, kFlashGrowth, 1}, 0.5f), 0.0f);
}

void LotteryAnimationController::Layer9finish2(eng::Ref<UITweener>) {
  SetShown(layer9, false);
  showCard();
}

// The layer is found through the tween that ended, so one callback serves them all.
void LotteryAnimationController::finishLayer(eng::Ref<UITweener> tween) { SetShown(ObjectOf(tween), false); }

// The number of drawn ids picks the reveal. Any count but 1 or 10 leaves finalWait at its earlier
// value, yet the spinner and the closing controls still come, so the player can leave the window.
void LotteryAnimationController::showCard() {
  const auto& ids = Obj_MyselfPlayer::GetMe()->lotteryResultIds;
  if (ids.size() == 1) {
    if (singleCard) {
      singleCard->SetActive(true);
      // The object's name carries the card id, which ShowCardDetail reads back when the card is
      // tapped.
      singleCard->SetName(std::to_string(ids.front()));
      if (auto large = singleCard->GetComponent<CardLarge>()) large->SetCardTemplateID(ids.front());
    }
    if (LotteryController::AtLotteryStep()) {
      GuideLottery::get_Instance()->NextStep();
      eng::Debug::Log("LotteryAnimationController: the lesson's card is shown");
    }
    finalWait = kOneCardWait;
  } else if (ids.size() == static_cast<size_t>(kTenCards)) {
    for (size_t i = 0; i < tenCardSlots.size(); ++i) {
      const auto& slot = tenCardSlots[i];
      if (!slot) continue;
      const int32_t id = ids[i];
      slot->SetActive(true);
      const auto part = [&](std::string_view name) {
        const auto t = slot->transform()->Find(name);
        return t ? t->gameObject()->GetComponent<UISprite>() : eng::Ref<UISprite>();
      };
      if (auto head = part(SlotHeadChild)) {
        AtlasManager::get_Instance()->setHeadByTempletID(head, id);
        head->MakePixelPerfect();
      }
      const auto* row = QvGame::Table::TableManager::GetCardByID(id);
      // A missing row becomes star -1, which fails the range check below; that check keeps star a
      // valid index into iconFrameNames.
      const int32_t star = row ? row->get_Star() : -1;
      if (star >= 0 && star < static_cast<int32_t>(UserCardItem::iconFrameNames.size())) {
        if (auto frame = part(SlotFrameChild)) frame->SetSpriteName(UserCardItem::iconFrameNames[star]);
        if (auto frame = part(SlotFrame2Child)) frame->SetSpriteName(UserCardItem::iconFrameNames2[star]);
      } else {
        eng::Debug::LogError("LotteryAnimationController: drawn template " + std::to_string(id) +
                             " has no Card row with a star 0 to 7; its slot keeps its frames");
      }
      slot->SetName(std::to_string(id));
      for (int c = 0; c < slot->transform()->childCount(); ++c) {
        const auto child = slot->transform()->GetChild(c)->gameObject();
        auto fade = child->GetComponent<TweenAlpha>();
        // A fade left from an earlier reveal is reused. Reset rewinds it, and disabling it keeps
        // it idle until its turn.
        if (!fade) fade = child->AddComponent<TweenAlpha>();
        fade->method = UITweener::Method::Linear;
        fade->style = UITweener::Style::Once;
        fade->duration = kSlotFadeSeconds;
        fade->from = 0.0f;
        fade->to = 1.0f;
        fade->Reset();
        fade->SetEnabled(false);
        // Slot i waits 0.2 * (i + 1) times speed: 0.4 seconds for the first and 4.0 for the tenth
        // by default. The fade itself lasts one unscaled second, so the last ends at 5.0, which
        // equals kTenCardsWait.
        addNewPlayer(fade, kSlotStep * static_cast<float>(i + 1));
      }
    }
    finalWait = kTenCardsWait;
  } else {
    eng::Debug::LogError("LotteryAnimationController: " + std::to_string(ids.size()) +
                         " drawn ids, neither 1 nor 10; nothing is revealed");
  }
  if (spinner) spinner->SetActive(true);
  StartCoroutine(kshowFinalButton);
}

// finalWait must be set before the coroutine starts, as showCard does; it is not multiplied by
// speed.
eng::Coroutine LotteryAnimationController::showFinalButton() {
  co_await eng::WaitForSeconds{finalWait};
  for (const auto& go : {closeButton1, closeButton2, closeButton3})
    if (go) go->SetActive(true);
  // Other kinds stop here, with the lucky controls still hidden by resetAnimation.
  if (lotteryType != LotteryController::LOTTERY_DIAMOND) co_return;
  const int32_t lucky = Obj_MyselfPlayer::GetMe()->luckyPoint;
  if (luckySlider) {
    luckySlider->SetSliderValue(static_cast<float>(lucky) / LotteryController::kLuckyFull);
    luckySlider->gameObject()->SetActive(true);
  }
  if (luckyLabel) luckyLabel->SetText(std::string(kLuckyPrefix) + std::to_string(lucky));
  if (luckyButton) {
    luckyButton->SetActive(true);
    const bool full = lucky == LotteryController::kLuckyFull;
    if (auto button = luckyButton->GetComponent<UIImageButton>()) button->set_isEnabled(full);
    if (auto pulse = luckyButton->GetComponent<TweenScale>()) pulse->SetEnabled(full);
  }
}

void LotteryAnimationController::lotteryOne() { Draw(1); }

void LotteryAnimationController::lotteryTen() { Draw(10); }

void LotteryAnimationController::Draw(int32_t times) {
  const bool diamond = lotteryType == LotteryController::LOTTERY_DIAMOND;
  if (LotteryController::ShowDrawRefusal(lotteryType, times, diamond ? diamondOneCost : friendOneCost,
                                         diamond ? diamondTenCost : friendTenCost))
    return;
  card_net::NetworkSender::Instance().lotteryCard(
      [self = eng::Ref<LotteryAnimationController>(this)](bool ok) {
        // The answer comes later, so the handle is tested in case the window is gone by then.
        if (self) self->lotteryCardDone(ok);
      },
      lotteryType, times);
}

// Sends the lucky kind in place of lotteryType and skips ShowDrawRefusal, so no price or bag room
// is checked here.
void LotteryAnimationController::OnLuckyLottery(eng::Ref<eng::GameObject>) {
  card_net::NetworkSender::Instance().lotteryCard(
      [self = eng::Ref<LotteryAnimationController>(this)](bool ok) {
        if (self) self->lotteryCardDone(ok);
      },
      LotteryController::LOTTERY_LUCKY, 1);
}

// The new ids are read only when the replay reaches showCard. A failed draw leaves the present
// cards and controls in place.
void LotteryAnimationController::lotteryCardDone(bool ok) {
  if (ok) playAnimation();
}

void LotteryAnimationController::backToPreviousWindow() {
  if (mainUILogic) mainUILogic->OnShopWindow();
}

void LotteryAnimationController::ShowCardDetail(eng::Ref<eng::GameObject> card) {
  if (LotteryController::AtLotteryStep()) return;
  const auto id = ObjectNames::IdOf(card);
  // The id is held in a wider type, so it is checked against the 32-bit range before the cast; a
  // name without an id is ignored.
  if (!id || *id < std::numeric_limits<int32_t>::min() || *id > std::numeric_limits<int32_t>::max()) return;
  BoxManager::showCardInfoMessage(-1, static_cast<int32_t>(*id));
}
