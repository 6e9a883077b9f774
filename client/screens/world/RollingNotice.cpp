#include "screens/world/RollingNotice.h"

#include <string>

#include "core/MainUILogic.h"
#include "engine/Reset.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"
#include "screens/cards/CardStrengthenControler.h"
#include "tables/RollingNoticeDraw.h"
#include "tables/TableManager.h"
#include "tables/TableRows.h"

namespace {

constexpr float kMoveStep = -3.0f;
constexpr float kFadeStep = 0.02f;
constexpr int32_t kTravelWidth = 768;

enum Phase : int32_t { kHidden = 0, kScrollIn = 1, kPause = 2, kScrollOut = 3, kFadeIn = 4, kFadeOut = 5 };

}  // namespace

RollingNotice::State& RollingNotice::Shared() {
  static State state;
  static const bool hooked = [] {
    eng::OnReset([] { state = {}; });
    return true;
  }();
  (void)hooked;
  return state;
}

void RollingNotice::Messages(eng::MessageTable<RollingNotice>& t) {
  // The names are the senders': the strengthen screen pins, the scene root switches the bar.
  t.On(std::string(CardStrengthenControler::kShowStaticNotice), &RollingNotice::ShowStaticNotice);
  t.On(std::string(CardStrengthenControler::kNotShowStaticNotice), &RollingNotice::NotShowStaticNotice);
  t.On(std::string(MainUILogic::kShowNotice), &RollingNotice::showNoticeBar);
  t.On(std::string(MainUILogic::kHideNotice), &RollingNotice::hideNoticeBar);
}

void RollingNotice::Awake() {
  moveStep = kMoveStep;
  fadeStep = kFadeStep;
  travelWidth = kTravelWidth;
}

void RollingNotice::OnEnable() { Init(); }

void RollingNotice::Init() {
  State& s = Shared();
  previousId = 0;
  currentId = RandomNotice();
  backgroundSprite = noticeBackground ? noticeBackground->GetComponent<UISprite>() : eng::Ref<UISprite>();
  s.isScrolling = true;
  s.cycleTimer = 0.0f;
  s.pauseTimer = 0.0f;
  phase = kScrollIn;
  SetLabelX(static_cast<float>(travelWidth));
  // The second draw is shown; the first becomes the one before, so the next text differs from both.
  ChangeInfoLabel();
  SetAlpha(1.0f);
  eng::Time::SetTimeScale(1.0f);
}

int32_t RollingNotice::RandomNotice() const {
  return QvGame::Table::RollingNoticeDraw::Draw(static_cast<int32_t>(Shared().rollingType), previousId, currentId);
}

void RollingNotice::ChangeInfoLabel() {
  const int32_t next = RandomNotice();
  previousId = currentId;
  currentId = next;
  SetLabelText(currentId);
}

void RollingNotice::Update() {
  State& s = Shared();
  if (s.isStaticShown) return;
  const float dt = eng::Time::deltaTime();
  const float width = static_cast<float>(travelWidth);
  if (s.isScrolling) {
    if (phase == kScrollIn && LabelX() <= 0.0f) {
      phase = kPause;
      s.pauseTimer = 0.0f;
    } else if (phase == kPause && s.pauseTimer >= kPauseSeconds) {
      phase = kScrollOut;
    } else if (phase == kScrollOut && LabelX() <= -width) {
      phase = kFadeOut;
      s.isScrolling = false;
      s.pauseTimer = 0.0f;
    }
    if (phase == kScrollIn || phase == kScrollOut) SetLabelX(LabelX() + moveStep);
    if (phase == kPause) s.pauseTimer += dt;
    return;
  }
  if (phase == kFadeOut && alpha <= 0.0f) {
    phase = kHidden;
  } else if (phase == kHidden && s.cycleTimer >= kFadeInSeconds) {
    phase = kFadeIn;
  } else if (phase == kFadeIn && s.cycleTimer >= kCycleSeconds) {
    s.isScrolling = true;
    s.cycleTimer = 0.0f;
    phase = kScrollIn;
    SetLabelX(width);
    ChangeInfoLabel();
  }
  s.cycleTimer += dt;
  if (phase == kHidden) SetAlpha(0.0f);
  if (phase == kFadeIn) SetAlpha(alpha + fadeStep);
  if (phase == kFadeOut) SetAlpha(alpha - fadeStep);
}

void RollingNotice::ShowStaticNotice(int32_t id) {
  State& s = Shared();
  s.isStaticShown = true;
  previousId = currentId;
  currentId = id;
  SetLabelText(id);
  s.isScrolling = true;
  phase = kPause;
  s.pauseTimer = kPauseSeconds;
  SetLabelX(0.0f);
  SetAlpha(1.0f);
}

// The pause is used up, so the next frame scrolls the text out; the cycle keeps its time.
void RollingNotice::NotShowStaticNotice() { Shared().isStaticShown = false; }

void RollingNotice::showNoticeBar() {
  if (noticeBar) noticeBar->SetActive(true);
}

void RollingNotice::hideNoticeBar() {
  if (noticeBar) noticeBar->SetActive(false);
}

float RollingNotice::LabelX() const { return noticeLabel ? noticeLabel->transform()->localPosition().x : 0.0f; }

void RollingNotice::SetLabelX(float x) {
  if (noticeLabel) noticeLabel->transform()->SetLocalPosition({x, 0.0f, 0.0f});
}

// An id without a row (a pinned one, or none drawn from an empty table) shows an empty text.
void RollingNotice::SetLabelText(int32_t id) {
  const auto* row = QvGame::Table::TableManager::GetRollingnoticeByID(id);
  const auto label = noticeLabel ? noticeLabel->GetComponent<UILabel>() : eng::Ref<UILabel>();
  if (label) label->SetText(row != nullptr ? row->get_Content() : std::string());
}

void RollingNotice::SetAlpha(float value) {
  alpha = value;
  if (backgroundSprite) backgroundSprite->SetAlpha(value);
}
