#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/MsgArg.h"
#include "engine/Script.h"
#include "player/UserCardItem.h"

class CardLarge;
class UIImageButton;
class UILabel;

// The training screen, window 31 of the main scene: one card chosen in the card picker
// (window 32), per kind (attack 0, HP 1) its base and trained stats, the training item stock,
// the count and the next cost, a training button enabled only when the training can succeed,
// one training request per press and the kind's effect when the count rose.
// The card is found again by its id whenever the screen is shown and after each reply, so no
// card object outlives a bag rebuild. A reply whose fresh card shows no higher count is a
// refusal: the screen refreshes and plays nothing. While the screen is shown the main window's
// rolling notice shows the fixed notice kStaticNoticeId.
class CardStrengthenControler : public eng::Script<CardStrengthenControler> {
 public:
  using Card = Games::LogicObject::UserCardItem;

  static constexpr int32_t kAttackKind = 0;
  static constexpr int32_t kHpKind = 1;
  static constexpr int32_t kMaxTimes = 99;
  static constexpr int32_t kCostStep = 6000;
  static constexpr int32_t kMoneyShortPopup = 9;
  static constexpr int32_t kBackUsage = 34;
  static constexpr int32_t kStaticNoticeId = 4000;
  static constexpr int32_t kStockCap = 99;
  // How long a count or trained-amount label takes to fade in.
  static constexpr float kBlinkSeconds = 1.0f;
  static constexpr char kLevelSeparator = '/';
  static constexpr std::string_view kStockPrefix = "x";
  static constexpr std::string_view kAddPrefix = "+";
  static constexpr std::string_view kTimesSuffix = " times";
  static constexpr std::string_view kNoCardText = "Choose a card";
  static constexpr std::string_view kNoCardHintText = "Tap here to train a card";

  // Children, by role; the kind's children sit under its panel.
  static constexpr std::string_view HeroBgButtonChild = "HeroBg";
  static constexpr std::string_view CardLargeChild = "CardLarge";
  static constexpr std::string_view PlaceholderChild = "EmptyCard";
  static constexpr std::string_view LevelChild = "Level";
  static constexpr std::string_view NoCardChild = "NoCard";
  static constexpr std::string_view NoCardHintChild = "NoCardHint";
  static constexpr std::array<std::string_view, 2> KindPanelChildren{"AttackPanel", "HpPanel"};
  static constexpr std::string_view StockChild = "Stock";
  static constexpr std::string_view StockMarkerChild = "StockMore";
  static constexpr std::string_view BaseChild = "Base";
  static constexpr std::string_view AddChild = "Add";
  static constexpr std::string_view TimesChild = "Times";
  static constexpr std::string_view CostChild = "Cost";
  static constexpr std::string_view ButtonChild = "TrainButton";
  static constexpr std::string_view EffectChild = "Effect";
  static constexpr std::string_view HpPageButtonChild = "HpPage";
  static constexpr std::string_view AttackPageButtonChild = "AttackPage";
  static constexpr std::string_view BackButtonChild = "BackButton";

  // Messages the window's buttons and tweens send, and those it sends the main window object.
  static constexpr std::string_view kOnSelectHero = "OnSelectHero";
  static constexpr std::string_view kOnHpPageBtn = "OnHpPageBtn";
  static constexpr std::string_view kOnAttackPageBtn = "OnAttackPageBtn";
  static constexpr std::string_view kOnHpStrengthenConfirm = "OnHpStrengthenConfirm";
  static constexpr std::string_view kOnAttackStrengthenConfirm = "OnAttackStrengthenConfirm";
  static constexpr std::string_view kOnTopLeftBtn = "OnTopLeftBtn";
  static constexpr std::string_view kOnSelectHeroRet = "OnSelectHeroRet";
  static constexpr std::string_view kAttackTimeLabelTweenFinished = "AttackTimeLabelTweenFinished";
  static constexpr std::string_view kAttackAddLabelTweenFinished = "AttackAddLabelTweenFinished";
  static constexpr std::string_view kHpTimeLabelTweenFinished = "HpTimeLabelTweenFinished";
  static constexpr std::string_view kHpAddLabelTweenFinished = "HpAddLabelTweenFinished";

  // One kind's widgets.
  struct KindWidgets {
    eng::Ref<UILabel> stock;
    eng::Ref<eng::GameObject> stockMarker;
    eng::Ref<UILabel> base;
    eng::Ref<UILabel> add;
    eng::Ref<UILabel> times;
    eng::Ref<UILabel> cost;
    eng::Ref<UIImageButton> button;
    eng::Ref<eng::GameObject> effect;
  };

  // Widgets (wired by the window prefab); kinds by the value sent (attack 0, HP 1).
  eng::Ref<CardLarge> cardLarge;
  eng::Ref<eng::GameObject> placeholder;
  eng::Ref<UILabel> levelLabel;
  eng::Ref<UILabel> noCardLabel;
  eng::Ref<UILabel> noCardHintLabel;
  std::array<KindWidgets, 2> kinds;

  static void Messages(eng::MessageTable<CardStrengthenControler>& t);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void Reset();
  void Calculate();
  void RefreshUI(bool restartBlink);
  void FreshStrenthLeftTime();
  void OnSelectHero();
  void OnHpPageBtn();
  void OnAttackPageBtn();
  void OnHpStrengthenConfirm();
  void OnAttackStrengthenConfirm();
  void OnCardStrengthenRet(bool ok);
  void sendFinishStep(bool ok) { OnCardStrengthenRet(ok); }
  void recFinishStep(bool ok) { OnCardStrengthenRet(ok); }
  void OnSelectHeroRet(eng::Ref<eng::GameObject> item);
  void AttackTimeLabelTweenFinished();
  void AttackAddLabelTweenFinished();
  void HpTimeLabelTweenFinished();
  void HpAddLabelTweenFinished();
  void OnTopLeftBtn();
  void RefreshTopBar();
  void ClearUI() {}

  eng::Ref<eng::GameObject> getHeroBgButton() const;
  eng::Ref<eng::GameObject> getAttackButton() const;
  eng::Ref<eng::GameObject> getHPButton() const;
  eng::Ref<eng::GameObject> getBackButton() const;

  // State a test reads.
  const std::shared_ptr<Card>& card() const { return card_; }
  bool hpPage() const { return hpPage_; }
  int32_t lastKind() const { return lastKind_; }

 private:
  static int32_t TimesOf(const Card& card, int32_t kind);
  // The money the next training costs after the given number: (times + 1) x kCostStep.
  static int32_t CostOf(int32_t times);
  void Train(int32_t kind);
  void SendNotice(std::string_view message, eng::MsgArg arg) const;
  void SwapBlink(int32_t kind, bool toAdd);
  eng::Ref<eng::GameObject> Child(std::string_view path) const;

  eng::Ref<eng::GameObject> mainRoot_;
  std::shared_ptr<Card> card_;
  bool hpPage_ = true;
  std::array<bool, 2> available_{false, false};
  std::array<int32_t, 2> itemCounts_{0, 0};
  int32_t lastKind_ = kAttackKind;
  // The trained count of the kind sent, before the request: a reply that does not raise it was
  // refused.
  int32_t sentTimes_ = 0;
};
