/*
 * Trains one card in attack and HP, then evolves a card, by pressing the game's own buttons and
 * printing the figures around each press. Steps lists the presses in order, and small lambda
 * factories bind each entry to a window's screen and a method. The actions come in pairs, Train
 * with Trained and Evolve with Evolved: the first checks what the press needs, saves the card and
 * its figures in the fields and presses, the second compares the card with what was saved. The
 * pairs share guid_, moneyBefore_ and cardBefore_, so each result has to be read before the next
 * action overwrites them.
 */
#include "GrowthWalk.h"

#include <array>
#include <cstdlib>
#include <ostream>
#include <string_view>

#include "core/ObjectNames.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CardIcon.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/UiEdits.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "ngui/UIImageButton.h"
#include "ngui/UILabel.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/UserItem.h"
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
// Indexed by the same kind value as kTrainingNames and the screen's kinds, so all three must keep
// one order.
constexpr std::array<int32_t, 2> kTrainingItems{Games::LogicObject::UserCardItem::kAttackTrainingItemId,
                                                Games::LogicObject::UserCardItem::kHpTrainingItemId};

// A missing label reads as empty text, which lets the figures be printed without a null check at
// each use.
std::string GrowthText(const eng::Ref<UILabel>& label) { return label ? label->text() : std::string(); }

// Gives empty text both when the child is absent and when it carries no UILabel.
std::string GrowthTextIn(const eng::Ref<eng::GameObject>& item, std::string_view child) {
  const auto holder = ChildOf(item, child);
  const auto label = holder ? holder->GetComponent<UILabel>() : eng::Ref<UILabel>();
  return GrowthText(label);
}

// Any value other than kHpKind reads the attack count, so a new kind would need its own branch
// here.
int32_t TrainedTimes(const Games::LogicObject::UserCardItem& card, int32_t kind) {
  return kind == CardStrengthenControler::kHpKind ? card.strengthenHpTimes : card.strengthenAttackTimes;
}

int32_t MoneyHeld() { return Obj_MyselfPlayer::GetMe()->money; }

// The training's figures as the screen shows them: cost, stock, count, base and trained amount.
std::string TrainingFigures(const CardStrengthenControler::KindWidgets& w, std::string_view kind) {
  // Labels reading 500, 3, 2, 120 and 10 for attack give "cost 500, stock 3, trained 2, attack 120
  // 10".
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

// No step of this walk answers a box, so a pop-up has to stop it instead of being waited out.
GrowthWalk::GrowthWalk(std::ostream& out) : MainRoadWalk(out, "growth") {
  StopAtPopups();
  LimitWindowFrames(kWindowFrames);
}

std::vector<MainRoadWalk::Step> GrowthWalk::Steps() {
  // The returned step outlives this call, so it copies the window and the message. The child name
  // stays a view, so the text behind it must live as long as the step list; pass constants, not
  // temporary strings.
  const auto press = [this](Index window, std::string_view child, std::string what) {
    return [this, window, child, what](MainUILogic& root) {
      return Press(ChildOf(root.getController(window), child), what);
    };
  };
  // Window 32 serves both lists, so the flag tells which rule picks the card: true takes one
  // outside the team, false one shown as ready to evolve.
  const auto picker = [this](bool strengthen) {
    return [this, strengthen](MainUILogic& root) {
      const auto list = Window<SelectHeroController>(root, Index::CultivateSelect);
      if (!list) return Failed("window 32 has no card picker");
      return strengthen ? PickStrengthen(*list) : PickEvolution(*list);
    };
  };
  // With train true the step checks and presses; with false it reads the result of that press.
  // Both look the screen up again when they run, so no screen reference is kept between steps.
  const auto strengthen = [this](bool train, int32_t kind) {
    return [this, train, kind](MainUILogic& root) {
      const auto screen = Window<CardStrengthenControler>(root, Index::CardStrengthen);
      if (!screen) return Failed("window 31 has no strengthen screen");
      return train ? Train(*screen, kind) : Trained(*screen, kind);
    };
  };
  // Same split as for training: true presses the evolve button, false reads the outcome.
  const auto evolution = [this](bool evolve) {
    return [this, evolve](MainUILogic& root) {
      const auto screen = Window<EvolutionController>(root, Index::Evolution);
      if (!screen) return Failed("window 30 has no evolution screen");
      return evolve ? Evolve(*screen) : Evolved(*screen);
    };
  };
  // Each pressing entry stands directly before the entry that reads its result, because the second
  // training reuses the fields of the first. The back press is what returns to the main screen,
  // where the evolution button is.
  return {
      {"strengthen", Index::Main, press(Index::Main, TeamController::StrengthenButtonChild, "strengthen")},
      {"the strengthen card area", Index::CardStrengthen,
       press(Index::CardStrengthen, CardStrengthenControler::HeroBgButtonChild, "card area")},
      {"a card outside the team", Index::CultivateSelect, picker(true)},
      {"attack training", Index::CardStrengthen, strengthen(true, CardStrengthenControler::kAttackKind)},
      {"attack trained", Index::CardStrengthen, strengthen(false, CardStrengthenControler::kAttackKind)},
      {"HP training", Index::CardStrengthen, strengthen(true, CardStrengthenControler::kHpKind)},
      {"HP trained", Index::CardStrengthen, strengthen(false, CardStrengthenControler::kHpKind)},
      {"back from the strengthen window", Index::CardStrengthen,
       press(Index::CardStrengthen, CardStrengthenControler::BackButtonChild, "back")},
      {"evolution", Index::Main, press(Index::Main, TeamController::EvolutionButtonChild, "evolution")},
      {"the evolution card area", Index::Evolution,
       press(Index::Evolution, EvolutionController::HeroBgButtonChild, "card area")},
      {"a card ready to evolve", Index::CultivateSelect, picker(false)},
      {"evolve", Index::Evolution, evolution(true)},
      {"the evolved card", Index::Evolution, evolution(false)},
  };
}

bool GrowthWalk::PickStrengthen(const SelectHeroController& picker) {
  // The team comes first in the list; a card outside it is one the ready guest gets back as it was.
  for (const auto& item : picker.shownItems()) {
    // The list item's object name carries the card's GUID. An item without one, or whose GUID the
    // player does not own, is passed over.
    const auto guid = ObjectNames::IdOf(item);
    const auto card = guid ? Obj_MyselfPlayer::GetMe()->GetUserCardByGUID(*guid) : nullptr;
    if (!card || card->IsInFightArray()) continue;
    out_ << "  target: " << OwnedCard(card->cardGuid) << "\n";
    return Press(item, "card (" + CardName(card->templateID) + ")");
  }
  Fail("the strengthen list shows no card outside the team");
  return false;
}

// Prints the training's figures first, so they are in the output even when a check below ends the
// walk. The checks then run in the order count, item, money, and the first that fails gives the
// reason.
bool GrowthWalk::Train(const CardStrengthenControler& screen, int32_t which) {
  const auto& card = screen.card();
  if (!card) return Failed("the strengthen window shows no card");
  // `which` indexes the arrays unchecked, so it must be 0 or 1.
  const auto& w = screen.kinds[static_cast<size_t>(which)];
  const std::string kind(kTrainingNames[static_cast<size_t>(which)]);
  out_ << "  " << kind << " training: " << TrainingFigures(w, kind) << "\n";
  const int32_t times = TrainedTimes(*card, which);
  const auto item = Obj_MyselfPlayer::GetMe()->GetUserItemByID(kTrainingItems[static_cast<size_t>(which)]);
  if (times >= CardStrengthenControler::kMaxTimes)
    return Failed(CardName(card->templateID) + " has all its " + std::to_string(times) + " " + kind + " trainings");
  // The item entry can be absent or present with a count of 0; both mean there is none left.
  if (!item || item->count < 1)
    return Failed("no " + kind + " training item (item " + std::to_string(kTrainingItems[static_cast<size_t>(which)]) +
                  ") left");
  // The cost is taken from the label, so the check uses the price the player sees. atoi stops at
  // the first character that is not a digit: "1500" gives 1500, but "1,500" would give 1.
  const int32_t cost = std::atoi(GrowthText(w.cost).c_str());
  if (MoneyHeld() < cost)
    return Failed("no money for an " + kind + " training: " + std::to_string(MoneyHeld()) + " of " +
                  std::to_string(cost));
  // Saved after the last check and before the press, since the card and the labels show new values
  // once the training has gone through. The texts are copies for the same reason.
  guid_ = card->cardGuid;
  timesBefore_ = times;
  moneyBefore_ = MoneyHeld();
  cardBefore_ = OwnedCard(guid_);
  shownBefore_ = "trained " + GrowthText(w.times) + ", " + kind + " " + GrowthText(w.add) + ", cost " +
                 GrowthText(w.cost) + ", stock " + GrowthText(w.stock);
  return Press(w.button ? w.button->gameObject() : eng::Ref<eng::GameObject>(), "train " + kind);
}

// Success is judged by the card's own count, not by the labels: with timesBefore_ at 3, a count of
// 4 passes and 3 is reported as refused. The window must also still show the card that was pressed
// on, as another card's count would prove nothing.
bool GrowthWalk::Trained(const CardStrengthenControler& screen, int32_t which) {
  const std::string kind(kTrainingNames[static_cast<size_t>(which)]);
  const auto& card = screen.card();
  if (!card || card->cardGuid != guid_ || TrainedTimes(*card, which) <= timesBefore_)
    return Failed("the " + kind + " training of " + cardBefore_ + " was refused");
  const auto& w = screen.kinds[static_cast<size_t>(which)];
  out_ << "  " << kind << " trained: " << OwnedCard(guid_) << "; before: " << shownBefore_ << ", money " << moneyBefore_
       << "; after: trained " << GrowthText(w.times) << ", " << kind << " " << GrowthText(w.add) << ", cost "
       << GrowthText(w.cost) << ", stock " << GrowthText(w.stock) << ", money " << MoneyHeld() << "\n";
  return true;
}

// Takes the first item whose status text equals kReadyText exactly. The status of each owned card
// passed over is collected, so that a failure can say what every one of them lacks.
bool GrowthWalk::PickEvolution(const SelectHeroController& picker) {
  // Cards ready to evolve head the list; the others say what they lack.
  std::string statuses;
  for (const auto& item : picker.shownItems()) {
    const auto guid = ObjectNames::IdOf(item);
    const auto card = guid ? Obj_MyselfPlayer::GetMe()->GetUserCardByGUID(*guid) : nullptr;
    if (!card) continue;
    const std::string status = GrowthTextIn(item, SelectHeroController::StatusChild);
    if (status != SelectHeroController::kReadyText) {
      // The separator goes in front of every entry but the first, giving "A: x; B: y".
      statuses += (statuses.empty() ? "" : "; ") + OwnedCard(card->cardGuid) + ": " + status;
      continue;
    }
    out_ << "  target: " << OwnedCard(card->cardGuid) << ", " << status << "\n";
    return Press(item, "card (" + CardName(card->templateID) + ")");
  }
  return Failed("no card is ready to evolve" + (statuses.empty() ? std::string() : " (" + statuses + ")"));
}

// Prints materials, both sets of figures and the cost before any check, so a failed run still
// shows what the screen offered. The fields are filled only when every check has passed.
bool GrowthWalk::Evolve(const EvolutionController& screen) {
  const auto& card = screen.card();
  if (!card) return Failed("the evolution window shows no card");
  std::string missing;
  // Icons, count labels and materials are parallel lists: index i means the same slot in each.
  // Slots whose icon is inactive are not needed for this card and are skipped.
  for (size_t i = 0; i < screen.materialIcons.size(); ++i) {
    const auto& icon = screen.materialIcons[i];
    if (!icon || !icon->gameObject()->activeSelf()) continue;
    // The icon's object is named after the card template the slot asks for: the name "1203" means
    // template 1203. This still names the material when the player has no card to put in the slot.
    const int32_t needed = std::atoi(icon->gameObject()->name().c_str());
    const auto& material = screen.materials()[i];
    out_ << "  material: " << (material ? OwnedCard(material->cardGuid) : CardName(needed) + ", none to take") << ", "
         << GrowthText(screen.countLabels[i]) << "\n";
    // Shortages are gathered rather than failing at the first, so the reason names all of them.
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
  // The specific reasons come before canEvolve, which only says no; asked first, it would hide
  // whether the level or a material was short.
  if (!card->IsFullLevel())
    return Failed(CardName(card->templateID) + " is not at its full level: " + GrowthText(screen.curLevelLabel));
  if (!missing.empty()) return Failed("materials short for " + CardName(card->templateID) + ": " + missing);
  if (!screen.canEvolve()) return Failed(OwnedCard(card->cardGuid) + " cannot evolve");
  if (MoneyHeld() < cost)
    return Failed("no money for an evolution: " + std::to_string(MoneyHeld()) + " of " + std::to_string(cost));
  // Evolution keeps the GUID and changes the template, so Evolved needs both: one to find the card
  // again, the other to see that it changed.
  guid_ = card->cardGuid;
  templateBefore_ = card->templateID;
  moneyBefore_ = MoneyHeld();
  cardBefore_ = OwnedCard(guid_);
  return Press(screen.evolveButton ? screen.evolveButton->gameObject() : eng::Ref<eng::GameObject>(), "evolve");
}

// Returning false without a failure leaves the step unfinished while the effects play. The card is
// then looked up again by GUID, and an unchanged template counts as a refusal.
bool GrowthWalk::Evolved(const EvolutionController& screen) {
  // The effects play after the reply; the evolved card shows alone once they end.
  if (screen.effectBusy() || screen.animating()) return false;
  const auto card = Obj_MyselfPlayer::GetMe()->GetUserCardByGUID(guid_);
  if (!card || card->templateID == templateBefore_) return Failed("the evolution of " + cardBefore_ + " was refused");
  out_ << "  evolved: " << cardBefore_ << " to " << OwnedCard(guid_) << "; shown: "
       << EvolutionFigures(screen.nextLevelLabel, screen.nextHpLabel, screen.nextAttackLabel, screen.nextSkillNameLabel,
                           screen.nextSkillLevelLabel)
       << "; money " << moneyBefore_ << " to " << MoneyHeld() << "\n";
  out_ << "growth walk done\n";
  // This last step is the one place here that marks the walk as arrived, after the result is
  // printed.
  state_ = State::Arrived;
  return true;
}
