/*
 * Runs the draw screen for friend points or diamonds: it shows prices and the free draw's
 * countdown, checks a press locally, sends the draw and opens the animation window once it is
 * answered. Each draw sent from here sets drawSent_ and its answer clears it, so this screen has
 * one draw under way at a time. At the guide's lottery step a failed answer is checked against the
 * bag noted before the draw, to see whether cards arrived after all. The static cost, refusal and
 * guide helpers also serve the animation window.
 */
#include "screens/lottery/LotteryController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/roots/BoxManager.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/UiEdits.h"
#include "engine/BoxCollider.h"
#include "engine/Debug.h"
#include "ngui/TweenScale.h"
#include "ngui/UIImageButton.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/NetworkSender.h"
#include "tables/TableManager.h"
#include "tutorial/GuideLottery.h"
#include "tutorial/GuideManager.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
using QvGame::Table::TableManager;

constexpr int32_t kSecondsPerHour = 3600;
constexpr int32_t kSecondsPerMinute = 60;

using UiEdits::SetShown;

void SetText(const eng::Ref<UILabel>& label, int32_t value) {
  if (label) label->SetText(std::to_string(value));
}

void SetSprites(const eng::Ref<UISprite>& kind, const eng::Ref<UISprite>& icon,
                const std::array<std::string_view, 2>& names) {
  if (kind) kind->SetSpriteName(std::string(names[0]));
  if (icon) icon->SetSpriteName(std::string(names[1]));
}

}  // namespace

void LotteryController::Messages(eng::MessageTable<LotteryController>& t) {
  t.On(std::string(klotteryOne), &LotteryController::lotteryOne);
  t.On(std::string(klotteryTen), &LotteryController::lotteryTen);
  t.On(std::string(ksendFreeLotteryRequest), &LotteryController::sendFreeLotteryRequest);
  t.On(std::string(kOnLuckyButtonClick), &LotteryController::OnLuckyButtonClick);
  t.On(std::string(kbackToPreviousWindow), &LotteryController::backToPreviousWindow);
  t.On(std::string(kOnRecharge), &LotteryController::OnRecharge);
}

void LotteryController::OnEnable() {
  // Costs come first, because setLotteryType writes them into the labels.
  ReadCosts(friendOneCost, friendTenCost, diamondOneCost, diamondTenCost);
  mainUILogic = MainUILogic::Find("LotteryController");
  // The kind comes from the main window, so without it the rest of the screen cannot be set up.
  if (!mainUILogic) return;
  setLotteryType(static_cast<LOTTERY_TYPE>(mainUILogic->lotteryKind));
  const auto* me = Obj_MyselfPlayer::GetMe();
  const bool diamond = lotteryType == LOTTERY_DIAMOND;
  if (diamond) {
    ShowBadges(me->dollar, diamondOneCost, diamondTenCost);
    ApplyFreeState();
    SetShown(freeButton, true);
    SetShown(freeCountdownLabel, true);
    if (luckySlider) luckySlider->SetSliderValue(static_cast<float>(me->luckyPoint) / kLuckyFull);
    // The button and its pulse come on only at exactly the full value, the same rule as in the
    // animation window.
    const bool lucky = me->luckyPoint == kLuckyFull;
    if (luckyButton) {
      if (auto button = luckyButton->GetComponent<UIImageButton>()) button->set_isEnabled(lucky);
      if (auto pulse = luckyButton->GetComponent<TweenScale>()) pulse->SetEnabled(lucky);
    }
  } else {
    ShowBadges(me->fpoint, friendOneCost, friendTenCost);
    SetShown(freeButton, false);
    SetShown(freeCountdownLabel, false);
  }
  SetShown(luckySlider, diamond);
  SetShown(luckyButton, diamond);
  SetShown(diamondArea, diamond);
}

// The countdown is read again each frame, so the free button opens by itself once it reaches zero.
void LotteryController::Update() {
  if (lotteryType == LOTTERY_DIAMOND) ApplyFreeState();
}

void LotteryController::setLotteryType(LOTTERY_TYPE type) {
  lotteryType = type;
  UpdateLabel();
}

// secondLabel changes its meaning with the kind: the player's balance for friend points, but the
// price of ten draws for diamonds.
void LotteryController::UpdateLabel() {
  const auto* me = Obj_MyselfPlayer::GetMe();
  switch (lotteryType) {
    case LOTTERY_FRIEND_POINT:
      SetSprites(kindSprite, kindIconSprite, FriendSprites);
      SetText(oneCostLabel, friendOneCost);
      SetText(secondLabel, me->fpoint);
      SetText(affordableLabel, BestAnswer(me->fpoint, friendOneCost, friendTenCost));
      break;
    case LOTTERY_DIAMOND:
      SetSprites(kindSprite, kindIconSprite, DiamondSprites);
      SetText(oneCostLabel, diamondOneCost);
      SetText(secondLabel, diamondTenCost);
      SetText(affordableLabel, BestAnswer(me->dollar, diamondOneCost, diamondTenCost));
      break;
    default: break;
  }
}

// Counts draws by buying tens first and spending the rest on singles: 700 at prices 30 and 280
// gives two tens, and the remaining 140 buys 4 singles, so 24. Prices of zero or less return 0
// before the division.
int32_t LotteryController::BestAnswer(int32_t have, int32_t one, int32_t ten) {
  if (one <= 0 || ten <= 0 || have < one) return 0;
  return (have / ten) * 10 + (have % ten) / one;
}

// One is added to the minutes, so the last minute does not read as 00. For example, 3725.9 is cut
// to 3725, which gives 01 hours and 125 / 60 + 1 = 03 minutes. Minutes thus run from 01 to 60:
// 3599 gives 00 and 60.
std::string LotteryController::FreeCountdownText(double seconds) {
  // Truncated as the countdown is; a value beyond the 32-bit range counts as the largest.
  const double whole = std::trunc(seconds);
  // Testing !(whole > 0.0) also turns NaN into 0. The upper limit is tested before the cast, which
  // is undefined for values that do not fit.
  const int32_t s = !(whole > 0.0) ? 0 : whole >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(whole);
  char hours[16];
  char minutes[16];
  std::snprintf(hours, sizeof hours, "%02d", s / kSecondsPerHour);
  std::snprintf(minutes, sizeof minutes, "%02d", (s % kSecondsPerHour) / kSecondsPerMinute + 1);
  return std::string(hours) + std::string(kCountdownSeparator) + minutes + std::string(kCountdownClosing);
}

void LotteryController::resetFreeLotteryInfo() {
  if (lotteryType != LOTTERY_DIAMOND) return;
  SetShown(freeCountdownLabel, true);
  // Runs after the label is shown, so the countdown has the last word on whether it stays visible.
  ApplyFreeState();
  SetShown(freeButton, true);
}

// The one countdown value drives all the pieces: above zero the button is blocked and the time
// shown, otherwise the button is open and the mark shown.
void LotteryController::ApplyFreeState() {
  const double cd = Obj_MyselfPlayer::GetMe()->freeLotteryCD;
  const bool waiting = cd > 0.0;
  if (freeButton) {
    if (auto collider = freeButton->GetComponent<eng::BoxCollider>()) collider->SetEnabled(!waiting);
    if (auto button = freeButton->GetComponent<UIImageButton>()) button->set_isEnabled(!waiting);
  }
  SetShown(freeMark, !waiting);
  if (!freeCountdownLabel) return;
  freeCountdownLabel->gameObject()->SetActive(waiting);
  if (waiting) freeCountdownLabel->SetText(FreeCountdownText(cd));
}

// Each badge counts whole purchases of its own price: 700 against 280 shows 2, meaning two
// ten-draws. Below 1 the badge is hidden, and a cost of zero counts as none, which avoids dividing
// by it.
void LotteryController::ShowBadges(int32_t have, int32_t oneCost, int32_t tenCost) {
  const auto show = [have](const eng::Ref<eng::GameObject>& badge, int32_t cost) {
    if (!badge) return;
    const int32_t n = cost > 0 ? have / cost : 0;
    badge->SetActive(n >= 1);
    const auto number = badge->transform()->Find(BadgeNumberChild);
    if (const auto label = number ? number->gameObject()->GetComponent<UILabel>() : eng::Ref<UILabel>())
      label->SetText(std::to_string(n));
  };
  show(oneBadge, oneCost);
  show(tenBadge, tenCost);
}

void LotteryController::lotteryOne() {
  // Checked here as well as in Draw, so that a second tap during a draw does not move the lesson
  // on again.
  if (TellDrawInFlight()) return;
  // The lesson moves on at the press, whatever the checks then say.
  if (AtLotteryStep()) GuideLottery::get_Instance()->NextStep();
  Draw(1);
}

void LotteryController::lotteryTen() { Draw(10); }

// The order matters. A refused draw must not set drawSent_, since no answer would come to clear
// it, and the bag has to be noted before the answer can change it.
void LotteryController::Draw(int32_t times) {
  const bool diamond = lotteryType == LOTTERY_DIAMOND;
  if (ShowDrawRefusal(lotteryType, times, diamond ? diamondOneCost : friendOneCost,
                      diamond ? diamondTenCost : friendTenCost))
    return;
  if (TellDrawInFlight()) return;
  NoteBagBeforeDraw();
  drawSent_ = true;
  card_net::NetworkSender::Instance().lotteryCard(
      [self = eng::Ref<LotteryController>(this)](bool ok) {
        if (self) self->lotteryCardDone(ok);
      },
      lotteryType, times);
}

// A free draw needs one place, so only a full bag refuses it. The bag is not noted, because
// sendFreeLotteryDone does not compare it.
void LotteryController::sendFreeLotteryRequest() {
  const auto* me = Obj_MyselfPlayer::GetMe();
  if (static_cast<int64_t>(me->cardBagList.size()) >= me->bagMax) {
    BoxManager::showMessageByID(kBagFullPopup);
    return;
  }
  if (TellDrawInFlight()) return;
  drawSent_ = true;
  card_net::NetworkSender::Instance().freeLotteryOnce([self = eng::Ref<LotteryController>(this)](bool ok) {
    if (self) self->sendFreeLotteryDone(ok);
  });
}

// Price and bag room are not checked here. The bag is still noted, because the answer goes through
// lotteryCardDone like that of a paid draw.
void LotteryController::OnLuckyButtonClick(eng::Ref<eng::GameObject>) {
  if (TellDrawInFlight()) return;
  NoteBagBeforeDraw();
  drawSent_ = true;
  card_net::NetworkSender::Instance().lotteryCard(
      [self = eng::Ref<LotteryController>(this)](bool ok) {
        if (self) self->lotteryCardDone(ok);
      },
      LOTTERY_LUCKY, 1);
}

bool LotteryController::TellDrawInFlight() const {
  // A tap on a draw while this screen's draw flies would be a second draw the player did not see
  // coming; a draw waits its turn only behind another screen's request.
  if (!drawSent_) return false;
  BoxManager::showMessageByID(BoxManager::kWaitForAnswerPopup);
  return true;
}

void LotteryController::lotteryCardDone(bool ok) {
  // Cleared before any branch, so no way out of this method leaves the draw buttons locked.
  drawSent_ = false;
  RefreshTopBar();
  if (AtLotteryStep()) {
    // An unanswered draw comes here after the player's data was asked again: a draw the server
    // did goes on with its cards, one it did not is pressed again, so the lesson charges once.
    if (!ok && !TakeDrawnCards()) {
      PointAtDrawAgain();
      return;
    }
    // A reply without ids leaves the lesson's card as it was.
    const auto& ids = Obj_MyselfPlayer::GetMe()->lotteryResultIds;
    if (!ids.empty()) GuideManager::get_Instance()->SetTempletID(ids.front());
    sendFinishStep();
    return;
  }
  // Outside the lesson a failed draw stays on this screen, ready for another press.
  if (!ok) return;
  if (mainUILogic) mainUILogic->OnLotteryAnimationWindow();
}

// Keeps the guid of each card, since a template id could not tell a new card from an owned one of
// the same template.
void LotteryController::NoteBagBeforeDraw() {
  bagBeforeDraw_.clear();
  for (const auto& card : Obj_MyselfPlayer::GetMe()->cardBagList)
    if (card) bagBeforeDraw_.push_back(card->cardGuid);
}

// Cards whose guid was not noted count as drawn: with 5 and 9 before and 5, 9 and 12 after, the
// template of 12 becomes the result. With nothing new it returns false and leaves the earlier
// result ids untouched.
bool LotteryController::TakeDrawnCards() {
  auto* me = Obj_MyselfPlayer::GetMe();
  std::vector<int32_t> drawn;
  for (const auto& card : me->cardBagList)
    if (card && std::find(bagBeforeDraw_.begin(), bagBeforeDraw_.end(), card->cardGuid) == bagBeforeDraw_.end())
      drawn.push_back(card->templateID);
  if (drawn.empty()) return false;
  me->lotteryResultIds = std::move(drawn);
  return true;
}

void LotteryController::PointAtDrawAgain() {
  eng::Debug::Log("LotteryController: the lesson's draw was not done; the draw button is pointed at again");
  const auto lesson = GuideLottery::get_Instance();
  // The press has already moved the lesson on through lotteryOne, so the step is set back before
  // NextStep runs again.
  lesson->subStep = GuideLottery::STEP_3;
  lesson->NextStep();
}

void LotteryController::sendFreeLotteryDone(bool ok) {
  drawSent_ = false;
  eng::Debug::Log(std::string("LotteryController: free draw ") + (ok ? "answered" : "not done"));
  RefreshTopBar();
  if (!ok) return;
  if (mainUILogic) mainUILogic->OnLotteryAnimationWindow();
  resetFreeLotteryInfo();
}

// No request is sent: the step counts as finished at once, and recFinishStep opens the animation
// window.
void LotteryController::sendFinishStep() { recFinishStep(true); }

void LotteryController::recFinishStep(bool) {
  if (mainUILogic) mainUILogic->OnLotteryAnimationWindow();
}

void LotteryController::backToPreviousWindow() {
  if (mainUILogic) mainUILogic->OnShopWindow();
}

void LotteryController::OnRecharge() {
  // Looked up again in case OnEnable did not find it.
  if (!mainUILogic) mainUILogic = MainUILogic::Find("LotteryController");
  if (mainUILogic) mainUILogic->OnPurchaseWindow();
}

// The handle is empty when the child is missing, so callers have to test it.
eng::Ref<eng::GameObject> LotteryController::getBtnOne() const {
  const auto t = transform()->Find(BtnOneChild);
  return t ? t->gameObject() : eng::Ref<eng::GameObject>();
}

// A missing row gives prices of 0. BestAnswer and ShowBadges then show no affordable draws, while
// the price check in ShowDrawRefusal lets any balance of zero or more pass.
void LotteryController::ReadCosts(int32_t& friendOne, int32_t& friendTen, int32_t& diamondOne, int32_t& diamondTen) {
  const auto read = [](LOTTERY_TYPE kind, int32_t& one, int32_t& ten) {
    const auto* row = TableManager::GetGambleCostByID(kind);
    if (!row) eng::Debug::LogError("lottery: no GambleCost row " + std::to_string(kind) + "; its draws cost 0");
    one = row ? row->get_OneCost() : 0;
    ten = row ? row->get_TenCost() : 0;
  };
  read(LOTTERY_FRIEND_POINT, friendOne, friendTen);
  read(LOTTERY_DIAMOND, diamondOne, diamondTen);
}

// Returns true when the draw is refused, after showing the reason. Room is tested before price, so
// the player sees one popup even when both fall short.
bool LotteryController::ShowDrawRefusal(int32_t kind, int32_t times, int32_t oneCost, int32_t tenCost) {
  const auto* me = Obj_MyselfPlayer::GetMe();
  // Signed 64-bit values keep an overfull bag negative and not a huge unsigned number: 50 places
  // and 52 cards give -2.
  const int64_t room = static_cast<int64_t>(me->bagMax) - static_cast<int64_t>(me->cardBagList.size());
  if (room <= 0) {
    BoxManager::showMessageByID(kBagFullPopup);
    return true;
  }
  // The server takes a draw only when all its cards fit; the player reads what is short.
  if (room < times) {
    // With 4 places left and ten draws asked, the popup receives 4 and 10; a single place left has
    // a message of its own.
    BoxManager::showMessageByID(room == 1 ? kBagRoomForOnePopup : kBagRoomPopup, std::to_string(room),
                                std::to_string(times));
    return true;
  }
  // A balance equal to the price passes. For a kind other than friend points or diamonds popup
  // stays 0, which means no refusal.
  const int32_t price = times == 1 ? oneCost : tenCost;
  const int32_t popup = kind == LOTTERY_FRIEND_POINT && me->fpoint < price ? kNoFriendPointsPopup
                        : kind == LOTTERY_DIAMOND && me->dollar < price    ? kNoDiamondsPopup
                                                                           : 0;
  if (popup != 0) BoxManager::showMessageByID(popup);
  return popup != 0;
}

// Reaches the bar by tag and message name, so this screen needs no handle to it; a window without
// a receiver is accepted.
void LotteryController::RefreshTopBar() {
  if (const auto bar = eng::GameObject::FindWithTag(Obj_MyselfPlayer::MainWindowTag))
    bar->SendMessage(Obj_MyselfPlayer::RefreshTopBarMessage, {}, eng::SendMessageOptions::DontRequireReceiver);
}

bool LotteryController::AtLotteryStep() {
  return GuideManager::get_Instance()->guideStep == GuideManager::GUIDE_LOTTERY;
}
