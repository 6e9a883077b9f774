/*
 * Runs the screen where one card's attack or hit points are trained with items and money. The
 * chosen card is held in card_ and looked up again by id whenever the bag may have been rebuilt;
 * RefreshUI then redraws everything from it. A confirm button leads to Train, which notes the kind
 * and the current training count before sending, and OnCardStrengthenRet compares that count with
 * the updated card to decide on sound and effect. Between these steps, two labels of each kind
 * take turns fading in, driven by their own tween-finished messages.
 */
#include "screens/cards/CardStrengthenControler.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/Ranges.h"
#include "core/ObjectNames.h"
#include "core/PlayerPrefsX.h"
#include "core/SoundResource.h"
#include "core/roots/AudioManager.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CardLarge.h"
#include "core/roots/GameManager.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "engine/Transform.h"
#include "ngui/TweenAlpha.h"
#include "ngui/UIImageButton.h"
#include "ngui/UILabel.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/UserItem.h"
#include "protocol/net/NetworkSender.h"
#include "screens/cards/GrowthContext.h"
#include "screens/cards/GrowthWidgets.h"
#include "screens/world/RollingNotice.h"
#include "tables/TableManager.h"

namespace {

using GrowthContext::Me;

using Games::CharacterLogic::Obj_MyselfPlayer;
using Games::LogicObject::UserCardItem;
using QvGame::Table::TableManager;
using C = CardStrengthenControler;

// Indexed by training kind, as are kSounds and kinds, so all of them must keep the same order.
constexpr std::array<int32_t, 2> kItemIds{UserCardItem::kAttackTrainingItemId, UserCardItem::kHpTrainingItemId};
const std::array<SoundResource::SoundName, 2> kSounds{SoundResource::StrengthenAttack, SoundResource::StrengthenHp};

using W = GrowthWidgets;

void Tint(const eng::Ref<UILabel>& label, Color color) {
  if (label) label->SetColor(color);
}
void Enabled(const eng::Ref<UIImageButton>& button, bool enabled) {
  if (button) button->set_isEnabled(enabled);
}

// Hides a label and stops its fade, ready to fade in from transparent.
void Park(const eng::Ref<UILabel>& label) {
  UiEdits::SetShown(label, false);
  if (const auto tween = W::TweenOf(label)) {
    // Stopped before it is rewound, so a half-finished fade does not run on while the label is
    // hidden.
    tween->SetEnabled(false);
    tween->from = 0.0f;
    tween->to = 1.0f;
    tween->Reset();
  }
}

// Shows a label fading in from transparent.
void FadeIn(const eng::Ref<UILabel>& label) {
  UiEdits::SetShown(label, true);
  if (const auto tween = W::TweenOf(label)) {
    tween->from = 0.0f;
    tween->to = 1.0f;
    // Rewound before it is enabled, so the fade starts at transparent rather than where the last
    // one stopped.
    tween->Reset();
    tween->SetEnabled(true);
  }
}

// A count equal to the cap is shown as it is. Above the cap the text stays at the cap and
// RefreshUI shows the stock marker beside it.
std::string StockText(int32_t count) {
  return std::string(C::kStockPrefix) + std::to_string(std::min(count, C::kStockCap));
}

}  // namespace

void CardStrengthenControler::Messages(eng::MessageTable<CardStrengthenControler>& t) {
  t.On(std::string(kOnSelectHero), &C::OnSelectHero);
  t.On(std::string(kOnHpPageBtn), &C::OnHpPageBtn);
  t.On(std::string(kOnAttackPageBtn), &C::OnAttackPageBtn);
  t.On(std::string(kOnHpStrengthenConfirm), &C::OnHpStrengthenConfirm);
  t.On(std::string(kOnAttackStrengthenConfirm), &C::OnAttackStrengthenConfirm);
  t.On(std::string(kOnTopLeftBtn), &C::OnTopLeftBtn);
  t.On(std::string(kOnSelectHeroRet), &C::OnSelectHeroRet);
  t.On(std::string(kAttackTimeLabelTweenFinished), &C::AttackTimeLabelTweenFinished);
  t.On(std::string(kAttackAddLabelTweenFinished), &C::AttackAddLabelTweenFinished);
  t.On(std::string(kHpTimeLabelTweenFinished), &C::HpTimeLabelTweenFinished);
  t.On(std::string(kHpAddLabelTweenFinished), &C::HpAddLabelTweenFinished);
}

// Gives an empty reference when nothing lies at the path, so callers must test the result.
eng::Ref<eng::GameObject> CardStrengthenControler::Child(std::string_view path) const {
  const auto found = transform()->Find(path);
  return found ? found->gameObject() : eng::Ref<eng::GameObject>();
}

int32_t CardStrengthenControler::TimesOf(const Card& card, int32_t kind) {
  // Any kind other than kHpKind is read as attack.
  return kind == kHpKind ? card.strengthenHpTimes : card.strengthenAttackTimes;
}

// A reply's trainings lie in their range, so that the cost is exact; one past it stops at the
// top of 32 bits rather than wrapping to a cost the player could pay.
int32_t CardStrengthenControler::CostOf(int32_t times) {
  // The price rises by one step per training already done: the first, at 0 times, costs one
  // kCostStep and the fifth, at 4 times, costs five.
  return base::SaturatingMul(base::SaturatingAdd(times, 1), kCostStep);
}

// OnEnable returns early until mainRoot_ is set here, so this method draws the first showing. It
// starts from Reset, with no card chosen.
void CardStrengthenControler::Start() {
  mainRoot_ = MainUILogic::FindRoot("CardStrengthenControler");
  Reset();
  RefreshUI(true);
  SendNotice(RollingNotice::kShowStaticNotice, kStaticNoticeId);
}

void CardStrengthenControler::OnEnable() {
  // Nothing is drawn before Start has found the root.
  if (!mainRoot_) return;
  // Found again by its id: a reply may have rebuilt the bag since the picker chose it.
  const auto& chosen = Me().curStrengthenCard;
  // Without a choice, or when the id is no longer owned, card_ ends up null and RefreshUI draws
  // the empty state.
  card_ = chosen ? Me().GetUserCardByGUID(chosen->cardGuid) : nullptr;
  RefreshUI(true);
  SendNotice(RollingNotice::kShowStaticNotice, kStaticNoticeId);
}

// Undoes what the showing started: running effects are stopped and the static notice is taken
// down.
void CardStrengthenControler::OnDisable() {
  for (const auto& kind : kinds) W::StopEffect(kind.effect);
  SendNotice(RollingNotice::kNotShowStaticNotice, {});
}

void CardStrengthenControler::Update() {
  // Effects are polled each frame and stopped once they have ended.
  for (const auto& kind : kinds)
    if (W::EffectEnded(kind.effect)) W::StopEffect(kind.effect);
}

// The rolling notice is not a receiver everywhere yet, so the message may find none.
void CardStrengthenControler::SendNotice(std::string_view message, eng::MsgArg arg) const {
  if (const auto bar = eng::GameObject::FindWithTag(Obj_MyselfPlayer::MainWindowTag))
    bar->SendMessage(message, std::move(arg), eng::SendMessageOptions::DontRequireReceiver);
}

void CardStrengthenControler::Reset() {
  card_ = nullptr;
  hpPage_ = true;
  available_ = {false, false};
  itemCounts_ = {0, 0};
}

// Must run before the widgets are drawn, as RefreshUI reads the counts and flags it leaves.
// Without a card it falls back to Reset; an item the player does not hold counts as 0.
void CardStrengthenControler::Calculate() {
  if (!card_) {
    Reset();
    return;
  }
  for (size_t k = 0; k < kItemIds.size(); ++k) {
    const auto item = Me().GetUserItemByID(kItemIds[k]);
    itemCounts_[k] = item ? item->count : 0;
    available_[k] = true;
  }
}

// Redraws the whole screen for the current card, or the empty state without one. Pass true for
// restartBlink when the card may have changed, so the fading labels start over; false lets a
// running fade go on, as after a reply for the same card.
void CardStrengthenControler::RefreshUI(bool restartBlink) {
  Calculate();
  const auto& me = Me();
  if (!card_) {
    if (cardLarge) cardLarge->gameObject()->SetActive(false);
    UiEdits::SetShown(placeholder, true);
    UiEdits::SetShown(levelLabel, false);
    UiEdits::SetShown(noCardLabel, true);
    UiEdits::SetShown(noCardHintLabel, true);
    UiEdits::SetText(noCardLabel, std::string(kNoCardText));
    UiEdits::SetText(noCardHintLabel, std::string(kNoCardHintText));
    Tint(noCardLabel, Color::white());
    Tint(noCardHintLabel, Color::white());
    for (size_t k = 0; k < kinds.size(); ++k) {
      const auto& w = kinds[k];
      // These values belong to a card, so they are hidden and the button is disabled until one is
      // chosen.
      for (const auto& label : {w.base, w.add, w.times, w.cost}) UiEdits::SetShown(label, false);
      Enabled(w.button, false);
      // The stock still shows what the player holds, red when there is none.
      const int32_t count = me.GetItemCountByType(static_cast<Games::LogicObject::ItemType>(kItemIds[k]));
      UiEdits::SetShown(w.stock, true);
      Tint(w.stock, count >= 1 ? Color::white() : Color::red());
      UiEdits::SetText(w.stock, StockText(count));
      UiEdits::SetShown(w.stockMarker, count > kStockCap);
    }
    return;
  }
  UiEdits::SetShown(noCardLabel, false);
  UiEdits::SetShown(noCardHintLabel, false);
  if (cardLarge) {
    cardLarge->gameObject()->SetActive(true);
    cardLarge->SetCardTemplateID(card_->templateID);
  }
  UiEdits::SetShown(placeholder, false);
  UiEdits::SetShown(levelLabel, true);
  // A template without a Card row shows 0 as its highest level instead of failing.
  const auto* row = TableManager::GetCardByID(card_->templateID);
  UiEdits::SetText(levelLabel,
                   std::to_string(card_->level) + kLevelSeparator + std::to_string(row ? row->get_MaxLevel() : 0));
  for (size_t k = 0; k < kinds.size(); ++k) {
    const auto& w = kinds[k];
    const int32_t kind = static_cast<int32_t>(k);
    const int32_t times = TimesOf(*card_, kind);
    for (const auto& label : {w.stock, w.base, w.cost}) UiEdits::SetShown(label, true);
    // The cycle starts with the trained amount visible and the count parked; SwapBlink takes over
    // when the first fade ends.
    if (restartBlink) {
      Park(w.times);
      FadeIn(w.add);
    }
    const bool hp = kind == kHpKind;
    UiEdits::SetText(w.base, std::to_string(hp ? card_->GetHpBase() : card_->GetAttackBase()));
    UiEdits::SetText(w.add, std::string(kAddPrefix) + std::to_string(hp ? card_->GetHpAdd() : card_->GetAttackAdd()));
    UiEdits::SetText(w.cost, std::to_string(CostOf(times)));
    const int32_t held = me.GetItemCountByType(static_cast<Games::LogicObject::ItemType>(kItemIds[k]));
    // Training needs room below the limit and at least one item. Money is left out on purpose of
    // the test here: Train checks it on the press and answers with a pop-up.
    Enabled(w.button, available_[k] && times < kMaxTimes && held >= 1);
    UiEdits::SetText(w.stock, StockText(itemCounts_[k]));
    UiEdits::SetShown(w.stockMarker, itemCounts_[k] > kStockCap);
  }
  // The training count's text and colour are written last, whether or not its label is visible at
  // the moment.
  FreshStrenthLeftTime();
}

void CardStrengthenControler::FreshStrenthLeftTime() {
  if (!card_) return;
  for (size_t k = 0; k < kinds.size(); ++k) {
    const int32_t times = TimesOf(*card_, static_cast<int32_t>(k));
    UiEdits::SetText(kinds[k].times, std::to_string(times) + std::string(kTimesSuffix));
    // Yellow while more training is possible, red once the limit is reached.
    Tint(kinds[k].times, times < kMaxTimes ? Color::yellow() : Color::red());
  }
}

void CardStrengthenControler::OnSelectHero() {
  auto& me = Me();
  // Both fields are written before the selection window opens, so it finds them set.
  me.selectHeroMode = 3;
  me.selectHeroFlag = true;
  if (const auto logic = mainRoot_ ? mainRoot_->GetComponent<MainUILogic>() : eng::Ref<MainUILogic>())
    logic->OnCultivateSelectWindow();
}

void CardStrengthenControler::OnHpPageBtn() {
  hpPage_ = true;
  RefreshUI(false);
}

void CardStrengthenControler::OnAttackPageBtn() {
  hpPage_ = false;
  RefreshUI(false);
}

void CardStrengthenControler::OnHpStrengthenConfirm() { Train(kHpKind); }
void CardStrengthenControler::OnAttackStrengthenConfirm() { Train(kAttackKind); }

// Sends one training of the given kind. The limit and the stock are not tested again, since
// RefreshUI disables the button for them.
void CardStrengthenControler::Train(int32_t kind) {
  if (!card_) return;
  auto& sender = card_net::NetworkSender::Instance();
  const int32_t times = TimesOf(*card_, kind);
  // Strictly less, so a player holding exactly the cost can still train.
  if (Me().money < CostOf(times)) {
    BoxManager::showMessageByID(kMoneyShortPopup);
    return;
  }
  lastKind_ = kind;
  // Kept for the reply: sent at 4 trainings, a card now at 5 plays the sound and effect, while one
  // still at 4 only writes a log line.
  sentTimes_ = times;
  sender.CardStrengthen(
      [self = eng::Ref<CardStrengthenControler>(this)](bool ok) {
        if (self) self->OnCardStrengthenRet(ok);
      },
      card_, kind);
}

void CardStrengthenControler::OnCardStrengthenRet(bool ok) {
  // Refused by code or unanswered (the player's data asked again): the card as the model now has it.
  const int64_t guid = card_ ? card_->cardGuid : -1;
  card_ = Me().GetUserCardByGUID(guid);
  // Drawn again whatever the outcome, because stock, cost and button may have changed; only the
  // sound and effect depend on success. False keeps the label fade running.
  RefreshUI(false);
  RefreshTopBar();
  FreshStrenthLeftTime();
  if (!ok) return;
  // A refused training leaves the model as it was: nothing to celebrate.
  if (!card_ || TimesOf(*card_, lastKind_) <= sentTimes_) {
    eng::Debug::Log("CardStrengthenControler: the training was refused; no effect");
    return;
  }
  AudioManager::get_Instance()->PlayEffectSound(SoundResource::ToString(kSounds[static_cast<size_t>(lastKind_)]),
                                                false);
  W::PlayEffect(kinds[static_cast<size_t>(lastKind_)].effect);
}

void CardStrengthenControler::OnSelectHeroRet(eng::Ref<eng::GameObject> item) {
  const auto id = ObjectNames::IdOf(item);
  // A row without a readable id clears the choice, and the empty state is drawn.
  card_ = id ? Me().GetUserCardByGUID(*id) : nullptr;
  RefreshUI(true);
}

// The count and trained-amount labels of a kind take turns fading in.
void CardStrengthenControler::SwapBlink(int32_t kind, bool toAdd) {
  const auto& w = kinds[static_cast<size_t>(kind)];
  // One label is parked before the other fades in, so the two are not shown together. The end of
  // that fade calls the opposite handler, which keeps the cycle going until a label is parked or
  // hidden.
  Park(toAdd ? w.times : w.add);
  FadeIn(toAdd ? w.add : w.times);
}

void CardStrengthenControler::AttackTimeLabelTweenFinished() { SwapBlink(kAttackKind, true); }
void CardStrengthenControler::AttackAddLabelTweenFinished() { SwapBlink(kAttackKind, false); }
void CardStrengthenControler::HpTimeLabelTweenFinished() { SwapBlink(kHpKind, true); }
void CardStrengthenControler::HpAddLabelTweenFinished() { SwapBlink(kHpKind, false); }

void CardStrengthenControler::OnTopLeftBtn() {
  // Counted only in guide mode; the return to the main screen happens either way.
  if (GameManager::get_Instance()->isGuideMode()) PlayerPrefsX::CountUsage(kBackUsage);
  // The root is looked up afresh, so going back does not depend on mainRoot_.
  if (const auto root = MainUILogic::FindRoot("CardStrengthenControler"))
    root->SendMessage(MainUILogic::kReturnToMainUI);
}

void CardStrengthenControler::RefreshTopBar() { W::RefreshTopBar(); }

eng::Ref<eng::GameObject> CardStrengthenControler::getHeroBgButton() const { return Child(HeroBgButtonChild); }
eng::Ref<eng::GameObject> CardStrengthenControler::getAttackButton() const {
  // Each kind's panel has a button of the same name, so the panel's name must lead the path to
  // reach the right one.
  return Child(std::string(KindPanelChildren[kAttackKind]) + "/" + std::string(ButtonChild));
}
eng::Ref<eng::GameObject> CardStrengthenControler::getHPButton() const {
  return Child(std::string(KindPanelChildren[kHpKind]) + "/" + std::string(ButtonChild));
}
eng::Ref<eng::GameObject> CardStrengthenControler::getBackButton() const { return Child(BackButtonChild); }
