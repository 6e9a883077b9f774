#include "GrowthWalk.h"

#include <array>
#include <cstdlib>
#include <ostream>
#include <string_view>

#include "core/BoxManager.h"
#include "core/CardIcon.h"
#include "core/MainUILogic.h"
#include "core/ObjectNames.h"
#include "core/UiEdits.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "ngui/UIImageButton.h"
#include "ngui/UILabel.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/UserItem.h"
#include "protocol/net/NetworkSender.h"
#include "screens/cards/CardStrengthenControler.h"
#include "screens/cards/EvolutionController.h"
#include "screens/cards/SelectHeroController.h"
#include "screens/world/TeamController.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
using Index = MainUILogic::ChildIndex;
using UiEdits::ChildOf;

// Training kinds by the value the screen sends: attack 0, HP 1.
constexpr std::array<std::string_view, 2> kTrainingNames{"attack", "HP"};
constexpr std::array<int32_t, 2> kTrainingItems{Games::LogicObject::UserCardItem::kAttackTrainingItemId,
                                                Games::LogicObject::UserCardItem::kHpTrainingItemId};

std::string GrowthText(const eng::Ref<UILabel>& label) { return label ? label->text() : std::string(); }

std::string GrowthTextIn(const eng::Ref<eng::GameObject>& item, std::string_view child) {
  const auto holder = ChildOf(item, child);
  const auto label = holder ? holder->GetComponent<UILabel>() : eng::Ref<UILabel>();
  return GrowthText(label);
}

int32_t TrainedTimes(const Games::LogicObject::UserCardItem& card, int32_t kind) {
  return kind == CardStrengthenControler::kHpKind ? card.strengthenHpTimes : card.strengthenAttackTimes;
}

int32_t MoneyHeld() { return Obj_MyselfPlayer::GetMe()->money; }

// The training's figures as the screen shows them: cost, stock, count, base and trained amount.
std::string TrainingFigures(const CardStrengthenControler::KindWidgets& w, std::string_view kind) {
  return "cost " + GrowthText(w.cost) + ", stock " + GrowthText(w.stock) + ", trained " + GrowthText(w.times) + ", " +
         std::string(kind) + " " + GrowthText(w.base) + " " + GrowthText(w.add);
}

// The evolution window's card, as it shows it: level, HP, attack and skill.
std::string EvolutionFigures(const eng::Ref<UILabel>& level, const eng::Ref<UILabel>& hp,
                             const eng::Ref<UILabel>& attack, const eng::Ref<UILabel>& skill,
                             const eng::Ref<UILabel>& skillLevel) {
  return "level " + GrowthText(level) + ", hp " + GrowthText(hp) + ", attack " + GrowthText(attack) + ", skill " +
         GrowthText(skill) + " " + GrowthText(skillLevel);
}

}  // namespace

void GrowthWalk::LookAtMainScene() {
  if (step_ == Step::Main) {
    // The main screen is where the growth starts, not where the walk ends.
    if (!ReachMainScreen()) return;
    step_ = Step::OpenStrengthen;
  }
  const auto root = eng::Object::FindObjectOfType<MainUILogic>();
  if (!root) return Fail("the main scene has no root");
  const Index index = root->getCurrentWindowIndex();
  ReachWindow(std::string(MainUILogic::ChildIndexName(index)), root->getController(index));
  // Nothing is pressed while a request is in flight; a pop-up that asks for an answer is the
  // game telling why it does not go on (its text is in the place named).
  if (card_net::NetworkSender::Instance().busy.load()) return;
  if (BoxManager::getCurrentBox()) {
    if (Shown(BoxManager::getYesButton())) Fail("the game answered with a pop-up (at " + Where() + ")");
    return;
  }
  if (index != WindowOf(step_)) {
    if (++waitedFrames_ > kWindowFrames)
      Fail("window " + std::string(MainUILogic::ChildIndexName(WindowOf(step_))) + " did not open (at " + Where() +
           ")");
    return;
  }
  waitedFrames_ = 0;
  TakeStep(*root);
}

MainUILogic::ChildIndex GrowthWalk::WindowOf(Step step) {
  switch (step) {
    case Step::OpenStrengthen:
    case Step::OpenEvolution: return Index::Main;
    case Step::StrengthenCard:
    case Step::Train:
    case Step::Trained:
    case Step::LeaveStrengthen: return Index::CardStrengthen;
    case Step::PickStrengthen:
    case Step::PickEvolution: return Index::CultivateSelect;
    case Step::EvolutionCard:
    case Step::Evolve:
    case Step::Evolved: return Index::Evolution;
    case Step::Main:
    case Step::Done: break;
  }
  return Index::None;
}

void GrowthWalk::TakeStep(MainUILogic& root) {
  const auto window = root.getController(WindowOf(step_));
  switch (step_) {
    case Step::OpenStrengthen:
      if (Press(ChildOf(window, TeamController::StrengthenButtonChild), "strengthen")) step_ = Step::StrengthenCard;
      return;
    case Step::StrengthenCard:
      if (Press(ChildOf(window, CardStrengthenControler::HeroBgButtonChild), "card area")) step_ = Step::PickStrengthen;
      return;
    case Step::PickStrengthen:
    case Step::PickEvolution: {
      const auto picker = window ? window->GetComponent<SelectHeroController>() : eng::Ref<SelectHeroController>();
      if (!picker) return Fail("window 32 has no card picker");
      return step_ == Step::PickStrengthen ? PickStrengthen(*picker) : PickEvolution(*picker);
    }
    case Step::Train:
    case Step::Trained: {
      const auto screen =
          window ? window->GetComponent<CardStrengthenControler>() : eng::Ref<CardStrengthenControler>();
      if (!screen) return Fail("window 31 has no strengthen screen");
      return step_ == Step::Train ? Train(*screen) : Trained(*screen);
    }
    case Step::LeaveStrengthen:
      if (Press(ChildOf(window, CardStrengthenControler::BackButtonChild), "back")) step_ = Step::OpenEvolution;
      return;
    case Step::OpenEvolution:
      if (Press(ChildOf(window, TeamController::EvolutionButtonChild), "evolution")) step_ = Step::EvolutionCard;
      return;
    case Step::EvolutionCard:
      if (Press(ChildOf(window, EvolutionController::HeroBgButtonChild), "card area")) step_ = Step::PickEvolution;
      return;
    case Step::Evolve:
    case Step::Evolved: {
      const auto screen = window ? window->GetComponent<EvolutionController>() : eng::Ref<EvolutionController>();
      if (!screen) return Fail("window 30 has no evolution screen");
      return step_ == Step::Evolve ? Evolve(*screen) : Evolved(*screen);
    }
    case Step::Main:
    case Step::Done: return;
  }
}

void GrowthWalk::PickStrengthen(const SelectHeroController& picker) {
  // The team comes first in the list; a card outside it is one the ready guest gets back as it was.
  for (const auto& item : picker.shownItems()) {
    const auto guid = ObjectNames::IdOf(item);
    const auto card = guid ? Obj_MyselfPlayer::GetMe()->GetUserCardByGUID(*guid) : nullptr;
    if (!card || card->IsInFightArray()) continue;
    out_ << "  target: " << OwnedCard(card->cardGuid) << "\n";
    if (Press(item, "card (" + CardName(card->templateID) + ")")) step_ = Step::Train;
    return;
  }
  Fail("the strengthen list shows no card outside the team");
}

void GrowthWalk::Train(const CardStrengthenControler& screen) {
  const auto& card = screen.card();
  if (!card) return Fail("the strengthen window shows no card");
  const auto& w = screen.kinds[static_cast<size_t>(kind_)];
  const std::string kind(kTrainingNames[static_cast<size_t>(kind_)]);
  out_ << "  " << kind << " training: " << TrainingFigures(w, kind) << "\n";
  const int32_t times = TrainedTimes(*card, kind_);
  const auto item = Obj_MyselfPlayer::GetMe()->GetUserItemByID(kTrainingItems[static_cast<size_t>(kind_)]);
  if (times >= CardStrengthenControler::kMaxTimes)
    return Fail(CardName(card->templateID) + " has all its " + std::to_string(times) + " " + kind + " trainings");
  if (!item || item->count < 1)
    return Fail("no " + kind + " training item (item " + std::to_string(kTrainingItems[static_cast<size_t>(kind_)]) +
                ") left");
  const int32_t cost = std::atoi(GrowthText(w.cost).c_str());
  if (MoneyHeld() < cost)
    return Fail("no money for an " + kind + " training: " + std::to_string(MoneyHeld()) + " of " +
                std::to_string(cost));
  guid_ = card->cardGuid;
  timesBefore_ = times;
  moneyBefore_ = MoneyHeld();
  cardBefore_ = OwnedCard(guid_);
  shownBefore_ = "trained " + GrowthText(w.times) + ", " + kind + " " + GrowthText(w.add) + ", cost " +
                 GrowthText(w.cost) + ", stock " + GrowthText(w.stock);
  if (Press(w.button ? w.button->gameObject() : eng::Ref<eng::GameObject>(), "train " + kind)) step_ = Step::Trained;
}

void GrowthWalk::Trained(const CardStrengthenControler& screen) {
  const std::string kind(kTrainingNames[static_cast<size_t>(kind_)]);
  const auto& card = screen.card();
  if (!card || card->cardGuid != guid_ || TrainedTimes(*card, kind_) <= timesBefore_)
    return Fail("the " + kind + " training of " + cardBefore_ + " was refused");
  const auto& w = screen.kinds[static_cast<size_t>(kind_)];
  out_ << "  " << kind << " trained: " << OwnedCard(guid_) << "; before: " << shownBefore_ << ", money " << moneyBefore_
       << "; after: trained " << GrowthText(w.times) << ", " << kind << " " << GrowthText(w.add) << ", cost "
       << GrowthText(w.cost) << ", stock " << GrowthText(w.stock) << ", money " << MoneyHeld() << "\n";
  ++kind_;
  step_ = kind_ < static_cast<int32_t>(kTrainingNames.size()) ? Step::Train : Step::LeaveStrengthen;
}

void GrowthWalk::PickEvolution(const SelectHeroController& picker) {
  // Cards ready to evolve head the list; the others say what they lack.
  std::string statuses;
  for (const auto& item : picker.shownItems()) {
    const auto guid = ObjectNames::IdOf(item);
    const auto card = guid ? Obj_MyselfPlayer::GetMe()->GetUserCardByGUID(*guid) : nullptr;
    if (!card) continue;
    const std::string status = GrowthTextIn(item, SelectHeroController::StatusChild);
    if (status != SelectHeroController::kReadyText) {
      statuses += (statuses.empty() ? "" : "; ") + OwnedCard(card->cardGuid) + ": " + status;
      continue;
    }
    out_ << "  target: " << OwnedCard(card->cardGuid) << ", " << status << "\n";
    if (Press(item, "card (" + CardName(card->templateID) + ")")) step_ = Step::Evolve;
    return;
  }
  Fail("no card is ready to evolve" + (statuses.empty() ? std::string() : " (" + statuses + ")"));
}

void GrowthWalk::Evolve(const EvolutionController& screen) {
  const auto& card = screen.card();
  if (!card) return Fail("the evolution window shows no card");
  std::string missing;
  for (size_t i = 0; i < screen.materialIcons.size(); ++i) {
    const auto& icon = screen.materialIcons[i];
    if (!icon || !icon->gameObject()->activeSelf()) continue;
    const int32_t needed = std::atoi(icon->gameObject()->name().c_str());
    const auto& material = screen.materials()[i];
    out_ << "  material: " << (material ? OwnedCard(material->cardGuid) : CardName(needed) + ", none to take") << ", "
         << GrowthText(screen.countLabels[i]) << "\n";
    if (!material)
      missing += (missing.empty() ? "" : ", ") + CardName(needed) + " (" + GrowthText(screen.countLabels[i]) + ")";
  }
  const int32_t cost = std::atoi(GrowthText(screen.costLabel).c_str());
  out_ << "  evolution: "
       << EvolutionFigures(screen.curLevelLabel, screen.curHpLabel, screen.curAttackLabel, screen.curSkillNameLabel,
                           screen.curSkillLevelLabel)
       << " to " << CardName(screen.preview() ? screen.preview()->templateID : -1) << ", "
       << EvolutionFigures(screen.nextLevelLabel, screen.nextHpLabel, screen.nextAttackLabel, screen.nextSkillNameLabel,
                           screen.nextSkillLevelLabel)
       << "; cost " << GrowthText(screen.costLabel) << ", money " << MoneyHeld() << "\n";
  if (!card->IsFullLevel())
    return Fail(CardName(card->templateID) + " is not at its full level: " + GrowthText(screen.curLevelLabel));
  if (!missing.empty()) return Fail("materials short for " + CardName(card->templateID) + ": " + missing);
  if (!screen.canEvolve()) return Fail(OwnedCard(card->cardGuid) + " cannot evolve");
  if (MoneyHeld() < cost)
    return Fail("no money for an evolution: " + std::to_string(MoneyHeld()) + " of " + std::to_string(cost));
  guid_ = card->cardGuid;
  templateBefore_ = card->templateID;
  moneyBefore_ = MoneyHeld();
  cardBefore_ = OwnedCard(guid_);
  if (Press(screen.evolveButton ? screen.evolveButton->gameObject() : eng::Ref<eng::GameObject>(), "evolve"))
    step_ = Step::Evolved;
}

void GrowthWalk::Evolved(const EvolutionController& screen) {
  // The effects play after the reply; the evolved card shows alone once they end.
  if (screen.effectBusy() || screen.animating()) return;
  const auto card = Obj_MyselfPlayer::GetMe()->GetUserCardByGUID(guid_);
  if (!card || card->templateID == templateBefore_) return Fail("the evolution of " + cardBefore_ + " was refused");
  out_ << "  evolved: " << cardBefore_ << " to " << OwnedCard(guid_) << "; shown: "
       << EvolutionFigures(screen.nextLevelLabel, screen.nextHpLabel, screen.nextAttackLabel, screen.nextSkillNameLabel,
                           screen.nextSkillLevelLabel)
       << "; money " << moneyBefore_ << " to " << MoneyHeld() << "\n";
  out_ << "growth walk done\n";
  step_ = Step::Done;
  state_ = State::Arrived;
}
