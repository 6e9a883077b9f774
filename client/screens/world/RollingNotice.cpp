/*
 * Runs the notice bar as a small state machine that Update advances once a frame. The shared
 * isScrolling flag picks one of two halves: the scrolling phases, which move the label and use
 * pauseTimer, or the fading phases, which change the background and use cycleTimer. Each pass
 * draws a new text, kept apart from the last two shown by previousId and currentId. Timers and
 * flags live in the shared State, while phase, alpha and the ids belong to each bar.
 */
#include "screens/world/RollingNotice.h"

#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/Reset.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"
#include "tables/TableManager.h"
#include "tables/TableRows.h"

namespace {

// From 768 the label needs 768 / 3 = 256 frames to reach the middle and as many again to leave on
// the left.
constexpr float kMoveStep = -3.0f;
constexpr float kFadeStep = 0.02f;
constexpr int32_t kTravelWidth = 768;

enum Phase : int32_t { kHidden = 0, kScrollIn = 1, kPause = 2, kScrollOut = 3, kFadeIn = 4, kFadeOut = 5 };

using noticeType = RollingNotice::noticeType;
constexpr int32_t kLastMixedGroup = 3;

bool IsGroup(noticeType type) { return type >= noticeType::Group1 && type <= noticeType::Group4; }

// An id of the groups' first `count` serials that has a row and is neither of the two shown last,
// each equally likely; else one of those with a row; else 0.
int32_t DrawAmong(int32_t firstGroup, int32_t lastGroup, int32_t count, int32_t previousId, int32_t currentId) {
  std::vector<int32_t> fresh;
  std::vector<int32_t> present;
  for (int32_t group = firstGroup; group <= lastGroup; ++group) {
    for (int32_t serial = 0; serial < count; ++serial) {
      const int32_t id = group * RollingNotice::kGroupBase + serial;
      if (QvGame::Table::TableManager::GetRollingnoticeByID(id) == nullptr) continue;
      present.push_back(id);
      // An id still at 0 excludes nothing, because the ids tried here start at 1000.
      if (id != previousId && id != currentId) fresh.push_back(id);
    }
  }
  const std::vector<int32_t>& from = fresh.empty() ? present : fresh;
  if (from.empty()) return 0;
  return from[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(from.size())))];
}

}  // namespace

// The hook is registered once, on the first call; a reset then puts every value back to its
// default, so a pin, a chosen type and the timers do not outlive it.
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
  t.On(std::string(kShowStaticNotice), &RollingNotice::ShowStaticNotice);
  t.On(std::string(kNotShowStaticNotice), &RollingNotice::NotShowStaticNotice);
  t.On(std::string(kShowNotice), &RollingNotice::showNoticeBar);
  t.On(std::string(kHideNotice), &RollingNotice::hideNoticeBar);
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
  // The draw runs before the assignment, so it still avoids the text this bar showed before it was
  // disabled.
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

int32_t RollingNotice::RandomNotice() const { return RandomNoticeWitnType(Shared().rollingType); }

int32_t RollingNotice::RandomNoticeWitnType(noticeType type) const {
  if (type == noticeType::All) return DrawAmong(1, kLastMixedGroup, NoticeMaxNum(type), previousId, currentId);
  return IsGroup(type) ? RandomCell(type) : 0;
}

int32_t RollingNotice::RandomCell(noticeType type) const {
  if (!IsGroup(type)) return 0;
  const int32_t group = static_cast<int32_t>(type);
  return DrawAmong(group, group, NoticeMaxNum(type), previousId, currentId);
}

int32_t RollingNotice::NoticeMaxNum(noticeType type) {
  if (type == noticeType::All) return kMixedSerials;
  return IsGroup(type) ? NotiveMaxNumCell(type) : 0;
}

int32_t RollingNotice::NotiveMaxNumCell(noticeType type) {
  // Group2 counts the rows of Type 1; with 12 of them the serials run from 0 to 11 and the ids
  // from 2000 to 2011.
  const int32_t rowType = static_cast<int32_t>(type) - 1;
  int32_t count = 0;
  for (const auto& [id, row] : QvGame::Table::TableManager::GetRollingnotice()) {
    if (row.get_Type() == rowType) ++count;
  }
  return count;
}

void RollingNotice::SetRollingType(noticeType type) {
  State& s = Shared();
  s.rollingType = type;
  s.isScrolling = true;
  s.cycleTimer = 0.0f;
  s.pauseTimer = 0.0f;
}

// The draw must come before the shift, since it excludes both ids as they stand. With 1010 before
// and 1003 shown, a draw of 2007 leaves 1003 as previousId and 2007 as currentId.
void RollingNotice::ChangeInfoLabel() {
  const int32_t next = RandomNotice();
  previousId = currentId;
  currentId = next;
  SetLabelText(currentId);
}

void RollingNotice::Update() {
  State& s = Shared();
  // Leaving before any timer is touched lets a released notice resume with the pause and cycle
  // values it had.
  if (s.isStaticShown) return;
  const float dt = eng::Time::deltaTime();
  const float width = static_cast<float>(travelWidth);
  // Transitions are tested before the motion, so a phase entered in this frame also acts in it.
  // The return keeps cycleTimer still while text scrolls: the 300 seconds count from the end of
  // one scroll-out to the start of the next scroll-in.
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
  // The fade-out takes its time from the same cycle, so the bar stays hidden for somewhat less
  // than 298 seconds.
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
  // Sets exactly 0, as the last fade step may have gone below it and the fade-in counts up from
  // here.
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
  // A pin can arrive during the fading half; without this flag Update would never test kPause
  // after the release and the text would stay put.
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

// The count is kept even when there is no sprite, so the fade phases still reach their ends.
void RollingNotice::SetAlpha(float value) {
  alpha = value;
  if (backgroundSprite) backgroundSprite->SetAlpha(value);
}
