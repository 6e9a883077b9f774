/*
 * Fills the rename window with a random name, checks the name in the field and sends it to the
 * server. Change runs CompName first and either shows a message box for the refusal or sends the
 * request; the reply comes back to ChangeDone, which picks a box by the player's changeNameResult.
 * Opening the window and pressing the random button both go through RandomName, which replaces
 * whatever the field holds.
 */
#include "player/login/ChangeNameController.h"

#include "base/NameRule.h"
#include "core/LogText.h"
#include "core/TextConvert.h"
#include "core/roots/BoxManager.h"
#include "core/roots/MainUILogic.h"
#include "engine/Debug.h"
#include "ngui/UIInput.h"
#include "ngui/UILabel.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/VeloForms.h"
#include "protocol/net/NetworkSender.h"
#include "tables/RandomNameDraw.h"

using QvGame::Table::RandomNameDraw;

void ChangeNameController::Messages(eng::MessageTable<ChangeNameController>& t) {
  t.On(std::string(ChangeMessage), &ChangeNameController::Change);
  t.On(std::string(RandomNameMessage), &ChangeNameController::RandomName);
  t.On(std::string(CancelMessage), &ChangeNameController::Cancel);
}

void ChangeNameController::Awake() {
  rootObject = MainUILogic::FindRoot("ChangeNameController");
  // With the default renameCost of 20 the label reads "Cost: 20".
  if (costLabel) costLabel->SetText(std::string(CostPrefix) + std::to_string(renameCost));
  if (nameInput) nameInput->SetText("");
}

void ChangeNameController::OnEnable() {
  firstNameCount = NameMaxNum(First);
  lastNameCount = NameMaxNum(Last);
  RandomName();
}

// A type other than First and Last counts 0 names.
int32_t ChangeNameController::NameMaxNum(int32_t type) {
  const RandomNameDraw::PartCounts counts = RandomNameDraw::NameMaxNum();
  if (type == First) return counts.first;
  if (type == Last) return counts.second;
  return 0;
}

void ChangeNameController::RandomName() {
  if (nameInput) nameInput->SetText(RandomFirstName() + RandomLastName());
}

std::string ChangeNameController::RandomFirstName() { return RandomNameDraw::RandomFirstName(); }
std::string ChangeNameController::RandomLastName() { return RandomNameDraw::RandomLastName(); }

// Adds up the name's width and judges it. Two ideographs and three digits make 2 * 2 + 3 = 7 and
// pass this limit; seven ideographs make 14, past 12, and are too long.
int32_t ChangeNameController::CompName(std::string_view name) {
  int32_t count = 0;
  // A character outside the basic plane arrives as two surrogate units: "other".
  for (const char16_t c : TextConvert::Utf16FromUtf8(name)) {
    if (c >= u'\u4E00' && c <= u'\u9FBF') {
      count += 2;
    } else if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
      count += 1;
    } else {
      // Ends the count at once, so a name that is both too long and holds such a character is
      // reported as a bad character. A space ends here too.
      return kNameBadCharacter;
    }
  }
  if (count > kMaxNameCount) return kNameTooLong;
  if (name.empty()) return kNameEmpty;
  // The window's own characters keep within the rule; should they ever grow, the rule still holds.
  return base::NameRule::Check(name) == base::NameRule::Valid ? kNameValid : kNameBadCharacter;
}

void ChangeNameController::Change() {
  if (VeloForms::Busy() || !nameInput) return;
  const std::string name = nameInput->text();
  const int32_t code = CompName(name);
  // Logged before the switch, so that refused names leave a trace as well; the name is escaped
  // because it is free text from the field.
  eng::Debug::Log("Rename to \"" + LogText::Escaped(name) + "\": check " + std::to_string(code));
  switch (code) {
    case kNameEmpty: BoxManager::showMessageByID(42); return;
    case kNameTooLong: BoxManager::showMessageByID(43); return;
    case kNameBadCharacter: BoxManager::showMessageByID(44); return;
    // Only kNameValid gets here, and goes on to the request.
    default: break;
  }
  card_net::NetworkSender::Instance().sendChangeName(
      [self = eng::Ref<ChangeNameController>(this)](bool ok) {
        // The window may be gone when the reply comes; the Ref is tested so that a late reply is
        // dropped.
        if (self) self->ChangeDone(ok);
      },
      name);
}

void ChangeNameController::ChangeDone(bool ok) {
  if (!ok) {
    eng::Debug::Log("Rename reply not handled");
    return;
  }
  // Sent for each handled reply, before the result is looked at.
  if (rootObject) rootObject->SendMessage(MainUILogic::kRefreshTopBar);
  switch (Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->changeNameResult) {
    case 1: BoxManager::showMessageByID(45); break;
    case 2: BoxManager::showMessageByID(46); break;
    case 3: BoxManager::showMessageByID(47); break;
    default: break;
  }
  // Whatever the result, a handled reply empties the field; an unhandled one returned above and
  // leaves the typed name in place.
  if (nameInput) nameInput->SetText("");
}

void ChangeNameController::Cancel() {
  if (rootObject) rootObject->SendMessage(MainUILogic::kOnHelpWindow);
}
