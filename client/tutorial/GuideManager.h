#pragma once
#include <cstdint>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Script.h"

// How far a new player has come through the scripted tutorial: an engine component kept across
// scene loads, created on first use. Main thread only.
class GuideManager : public eng::Script<GuideManager> {
 public:
  enum GUIDE_STEP : int32_t {
    GUIDE_PRELUDE = 0,
    GUIDE_CHOOSE = 100,
    GUIDE_LEADER = 101,
    GUIDE_MEMBER = 102,
    GUIDE_COPY1_1_END = 103,
    GUIDE_COPY1_2_END = 104,
    GUIDE_COPY1_3_END = 105,
    GUIDE_LOTTERY = 106,
    GUIDE_MEMBER2 = 107,
    GUIDE_COPY1_4 = 108,
    GUIDE_UPDATE = 109,
    GUIDE_COPY1_5 = 110,
    GUIDE_GIFT = 111,
    GUIDE_COPY2_1 = 112,
    GUIDE_PRELUDE_BATTLE = 200,
    GUIDE_COPY1_1 = 201,
    GUIDE_COPY1_2 = 202,
    GUIDE_COPY1_3 = 203,
    GUIDE_END = 900,
    GUIDE_SKIP = 901,
  };

  // The card template the tutorial texts name, as last chosen.
  static constexpr std::string_view SelectedTempletIdKey = "GuideSelectedTempletId";

  // Name of the scene object that carries the component when it has to be created.
  static constexpr std::string_view ObjectName = "GuideManager";

  // The live instance, else the first one in the scene, else a new object with the component.
  static eng::Ref<GuideManager> get_Instance();

  void Awake() override;
  void resetRootPanel() {}

  int32_t guideStep = GUIDE_PRELUDE;
  bool guideShowing = false;

  void init();
  int32_t selectedTempletID();
  void SetselectedTempletID(int32_t templateId);
  void SetTempletID(int32_t templateId);

  // Starts the overlay of the current step once; false when one shows already or the step has
  // none to show (0, 900).
  bool checkGuideState(int32_t sub);
  // The step `step` is done: the step moves to its successor (unknown steps stay), and on past
  // the lessons the player's data shows done (SkipLessonsDone).
  void FinishedStep(GUIDE_STEP step);
  // Moves the step on past each lesson the player's data shows done, one after another from the
  // step of now: a stage lesson whose stage is cleared, the level-up lesson once a card of the
  // bag has grown by feeding. A lesson that leaves no mark of its own in the data (a talk after a
  // stage, a team lesson, the draw, the gift) counts as done when the next one does. So a
  // tutorial resumed from a step behind the data never fights a stage again and again, nor feeds
  // a second card for one lesson. Nothing while a lesson shows, nor outside the lessons between
  // the card choice and the end.
  void SkipLessonsDone();
  void guideTimeOut(int32_t keep);
  bool needPrelude() const;
  bool isEnd() const;

  // Makes the button pulse in scale, or stops that and puts its scale back to 1.
  void CheckFlashBtn(eng::Ref<eng::GameObject> button);
  void CheckStopFlashBtn(eng::Ref<eng::GameObject> button);

  // The step that follows a finished step, or the step itself when it has no successor.
  static int32_t Successor(int32_t finished, int32_t current);

 private:
  int32_t selectedTempletID_ = 0;
};
