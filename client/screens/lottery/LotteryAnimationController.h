#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Coroutine.h"
#include "engine/GameObject.h"
#include "engine/Script.h"
#include "engine/Vector3.h"
#include "ngui/UILabel.h"
#include "ngui/UISlider.h"
#include "ngui/UITweener.h"
#include "screens/lottery/LotteryController.h"

class MainController;
class MainUILogic;

// The draw animation, window 34 of the main scene: a fixed sequence of light layers made of
// tweens, each created with a start delay and started by the window's own clock, then the
// reveal of the drawn cards (one large card, or ten slots fading in one after another), and
// after a pause the closing controls: back to the shop, draw again (same kind) and, for
// diamonds, the lucky draw. A draw from here replays the whole sequence from its start. The
// main screen's top and bottom bars are hidden while it is shown; leaving shows the top bar
// again, refreshes it and puts every piece back to its hidden start.
class LotteryAnimationController : public eng::Script<LotteryAnimationController> {
 public:
  using LOTTERY_TYPE = LotteryController::LOTTERY_TYPE;

  // One scheduled tween: started once the clock reaches startTime + delay.
  struct LotteryPlayer {
    LotteryPlayer(eng::Ref<UITweener> tweener, float delay);
    eng::Ref<UITweener> tweener;
    float delay = 0.0f;
    float startTime = 0.0f;
  };

  // The window's children.
  static constexpr std::string_view Layer1Child = "Layer1";
  static constexpr std::string_view Layer2aChild = "Layer2a";
  static constexpr std::string_view Layer2bChild = "Layer2b";
  static constexpr std::string_view Layer2cChild = "Layer2c";
  static constexpr std::string_view Layer3Child = "Layer3";
  static constexpr std::string_view Layer4aChild = "Layer4a";
  static constexpr std::string_view Layer4bChild = "Layer4b";
  static constexpr std::string_view Layer6aChild = "Layer6a";
  static constexpr std::string_view Layer6bChild = "Layer6b";
  static constexpr std::string_view Layer7aChild = "Layer7a";
  static constexpr std::string_view Layer7bChild = "Layer7b";
  static constexpr std::string_view Layer8Child = "Layer8";
  static constexpr std::string_view Layer9Child = "Layer9";
  static constexpr std::string_view SpinnerChild = "Spinner";
  static constexpr std::string_view SingleCardChild = "SingleCard";
  static constexpr std::string_view SpriteRootChild = "Sprites";
  static constexpr std::string_view SlotsChild = "Slots";
  static constexpr std::array<std::string_view, 3> CloseButtonChildren{"BackButton", "OneButton", "TenButton"};
  static constexpr std::string_view LuckySliderChild = "LuckySlider";
  static constexpr std::string_view LuckyButtonChild = "LuckyButton";
  static constexpr std::string_view LuckyLabelChild = "LuckyLabel";
  // Children of each ten-draw slot.
  static constexpr std::string_view SlotHeadChild = "Head";
  static constexpr std::string_view SlotFrameChild = "Frame";
  static constexpr std::string_view SlotFrame2Child = "Frame2";
  // Messages the window's buttons send.
  static constexpr std::string_view klotteryOne = "lotteryOne";
  static constexpr std::string_view klotteryTen = "lotteryTen";
  static constexpr std::string_view kOnLuckyLottery = "OnLuckyLottery";
  static constexpr std::string_view kbackToPreviousWindow = "backToPreviousWindow";
  static constexpr std::string_view kShowCardDetail = "ShowCardDetail";
  static constexpr std::string_view kshowFinalButton = "showFinalButton";

  // After the frame's tweens: a stage that a tween's end made this frame starts in this frame,
  // so that the sequence keeps its times within a frame.
  static constexpr int kExecutionOrder = 1;

  static constexpr std::string_view kDrawSound = "LotteryDraw";
  static constexpr std::string_view kLuckyPrefix = "Lucky: ";
  static constexpr int kFrameRate = 30;
  static constexpr int kTenCards = 10;
  static constexpr float kRise = 70.0f;
  static constexpr float kSlotFadeSeconds = 1.0f;
  static constexpr float kSlotStep = 0.2f;
  static constexpr float kOneCardWait = 2.0f;
  static constexpr float kTenCardsWait = 5.0f;

  // Seconds since the current run began, on the engine's frame time.
  static float clock;

  eng::Ref<eng::GameObject> layer1;
  eng::Ref<eng::GameObject> layer2a;
  eng::Ref<eng::GameObject> layer2b;
  eng::Ref<eng::GameObject> layer2c;
  eng::Ref<eng::GameObject> layer3;
  eng::Ref<eng::GameObject> layer4a;
  eng::Ref<eng::GameObject> layer4b;
  eng::Ref<eng::GameObject> layer6a;
  eng::Ref<eng::GameObject> layer6b;
  eng::Ref<eng::GameObject> spinner;
  eng::Ref<eng::GameObject> layer7a;
  eng::Ref<eng::GameObject> layer7b;
  eng::Ref<eng::GameObject> layer8;
  eng::Ref<eng::GameObject> layer9;
  eng::Ref<eng::GameObject> singleCard;
  eng::Ref<eng::GameObject> closeButton1;
  eng::Ref<eng::GameObject> closeButton2;
  eng::Ref<eng::GameObject> closeButton3;
  eng::Ref<eng::GameObject> spriteRoot;
  std::array<eng::Ref<eng::GameObject>, kTenCards> tenCardSlots;
  eng::Ref<MainUILogic> mainUILogic;
  eng::Ref<MainController> mainController;
  eng::Ref<UISlider> luckySlider;
  eng::Ref<eng::GameObject> luckyButton;
  eng::Ref<UILabel> luckyLabel;
  std::vector<LotteryPlayer> players;
  LOTTERY_TYPE lotteryType = LotteryController::kNoType;
  int32_t friendOneCost = 0;
  int32_t friendTenCost = 0;
  int32_t diamondOneCost = 0;
  int32_t diamondTenCost = 0;
  float speed = 2.0f;
  float finalWait = 0.0f;

  static void Messages(eng::MessageTable<LotteryAnimationController>& t);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void resetAnimation();
  void playAnimation();
  // Schedules the tween `delay` seconds (times speed) from now; it stays idle until then.
  void addNewPlayer(eng::Ref<UITweener> tweener, float delay);
  void updatePlayer();
  void playLayer1();
  void playLayer2();
  void playLayer2_3();
  void playLayer3();
  void playLayer4();
  void playLayer6();
  void playLayer7();
  void playLayer8();
  void playLayer9();
  void layer1finish1(eng::Ref<UITweener> tween);
  void layer2finish1(eng::Ref<UITweener> tween);
  void layer2_3finish1(eng::Ref<UITweener> tween);
  void layer4finish1(eng::Ref<UITweener> tween);
  void Layer8finish1(eng::Ref<UITweener> tween);
  void Layer9finish1(eng::Ref<UITweener> tween);
  void Layer9finish2(eng::Ref<UITweener> tween);
  void finishLayer(eng::Ref<UITweener> tween);
  void showCard();
  eng::Coroutine showFinalButton();
  void lotteryOne();
  void lotteryTen();
  void OnLuckyLottery(eng::Ref<eng::GameObject> button);
  void lotteryCardDone(bool ok);
  void backToPreviousWindow();
  void ShowCardDetail(eng::Ref<eng::GameObject> card);

 private:
  // A new tween of the run on `go`, idle, lasting `duration` times speed; the run's tweens are
  // removed when it is reset, so replays do not pile them up.
  template <class T>
  eng::Ref<T> NewTween(const eng::Ref<eng::GameObject>& go, float duration);
  eng::Ref<UITweener> ScaleTween(const eng::Ref<eng::GameObject>& go, eng::Vector3 saved, eng::Vector3 from,
                                 eng::Vector3 to, float duration);
  eng::Ref<UITweener> AlphaTween(const eng::Ref<eng::GameObject>& go, float from, float to, float duration);
  void Draw(int32_t times);

  eng::Vector3 layer1Scale_;
  eng::Vector3 layer2aScale_;
  eng::Vector3 layer2bScale_;
  eng::Vector3 layer3Scale_;
  eng::Vector3 layer8Scale_;
  eng::Vector3 layer9Scale_;
  eng::Vector3 layer4bPosition_;
  std::vector<eng::Ref<UITweener>> runTweens_;
};
