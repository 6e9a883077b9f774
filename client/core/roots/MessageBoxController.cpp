/*
 * Fills a pop-up box's texts, hands its clicks to BoxManager and draws the card preview from table
 * rows. init and initCardInfo both go through setType first, which stores the kind and hooks the
 * click handlers. The initCardInfo overloads then settle on a card, a template id or both, and
 * CalculateCardInfoAndShow fills the sheet from them. A null card there means a bare template,
 * whose stats are worked out from its Card row. OnButtonClick unhooks the handlers and removes the
 * box, while Update turns the spinner.
 */
#include "core/roots/MessageBoxController.h"

#include <string>

#include "core/roots/AtlasManager.h"
#include "core/roots/LanguageManger.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "ngui/UIEventListener.h"
#include "ngui/UILabel.h"
#include "ngui/UISprite.h"
#include "ngui/UITexture.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/UserCardItem.h"
#include "player/UserFriend.h"
#include "protocol/net/NetworkSender.h"
#include "tables/TableManager.h"

using QvGame::Table::TableManager;

// Indexed by the Card row's element, so the order is part of the table's meaning; values 0 to 4
// have a sprite.
const std::array<std::string_view, 5> MessageBoxController::kElementSprites = {
    "element_none", "element_metal", "element_wood", "element_water", "element_fire"};
// Indexed by the Card row's star count, 0 to 7.
const std::array<std::string_view, 8> MessageBoxController::kStarFrameSprites = {
    "star_frame_0", "star_frame_1", "star_frame_2", "star_frame_3",
    "star_frame_4", "star_frame_5", "star_frame_6", "star_frame_7"};

namespace {

using UiEdits::SetText;

// A cell sum as the 32-bit arithmetic of the data would give it, wrapping instead of overflowing.
int32_t LowWord(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

// The name is set before MakePixelPerfect, which sizes the widget from the sprite it shows at that
// moment.
void SetSprite(const eng::Ref<UISprite>& sprite, std::string_view name) {
  if (!sprite) return;
  sprite->SetSpriteName(std::string(name));
  sprite->MakePixelPerfect();
}

// Answers false and leaves out untouched when the index is negative or past the end. The sign is
// tested before the cast, since -1 as size_t would become a huge number.
template <size_t N>
bool Pick(const std::array<std::string_view, N>& names, int32_t index, std::string_view& out) {
  if (index < 0 || static_cast<size_t>(index) >= N) return false;
  out = names[static_cast<size_t>(index)];
  return true;
}

}  // namespace

void MessageBoxController::init(MessageType kind, const std::string& text) {
  setType(kind);
  setLabel(text);
}

void MessageBoxController::init(MessageType kind, const std::string& text, const std::string& title) {
  init(kind, text);
  setTitle(title);
}

// Hooks the click handler on whichever of the two buttons the prefab has. A card preview also
// listens on its own root, so a click there closes it without a button.
void MessageBoxController::setType(MessageType kind) {
  type = kind;
  for (const auto& button : {noButton, yesButton})
    if (button) UIEventListener::Get(button)->onClick.Add({this, &MessageBoxController::OnButtonClick});
  if (kind == MessageType::CardInfo)
    UIEventListener::Get(gameObject())->onClick.Add({this, &MessageBoxController::OnButtonClick});
  if (kind != MessageType::WaitingBox) return;
  startTime = static_cast<double>(card_net::NetworkSender::Instance().lastSentAt());
}

void MessageBoxController::setLabel(const std::string& text) { SetText(textLabel, text); }

void MessageBoxController::setTitle(const std::string& text) { SetText(titleLabel, text); }

// The clicked object is ignored: either button, or the root of a card preview, ends the box in the
// same way.
void MessageBoxController::OnButtonClick(eng::Ref<eng::GameObject>) {
  for (const auto& button : {noButton, yesButton})
    if (button) UIEventListener::Get(button)->onClick.Remove({this, &MessageBoxController::OnButtonClick});
  if (type == MessageType::CardInfo)
    UIEventListener::Get(gameObject())->onClick.Remove({this, &MessageBoxController::OnButtonClick});
  // Cleared only after the loop above, which needs both references to take its handlers off.
  noButton = nullptr;
  yesButton = nullptr;
  // The typed text is passed on before removeMessage, while the box and its input label are still
  // in place.
  if (inputObject) {
    if (auto label = inputObject->GetComponent<UILabel>()) BoxManager::setInputText(label->text());
  }
  BoxManager::removeMessage();
}

void MessageBoxController::Update() {
  if (type != MessageType::WaitingBox && type != MessageType::Process) return;
  // Scaling by the frame time keeps the speed independent of the frame rate: a 0.02 s frame turns
  // the spinner by -10 degrees.
  if (spinner) spinner->transform()->Rotate({0.0f, 0.0f, kSpinnerDegreesPerSecond * eng::Time::deltaTime()});
}

void MessageBoxController::initCardInfo(MessageType kind, int32_t cardId, int32_t templateId) {
  setType(kind);
  // A card id of -1 means no owned card, so the sheet shows the bare template.
  if (cardId == -1) return CalculateCardInfoAndShow(nullptr, templateId);
  std::shared_ptr<UserCardItem> found;
  // The loop does not stop at a match, so the last card with this guid would win. A card missing
  // from the bag falls back to templateId, shown without card values.
  for (const auto& card : Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->cardBagList)
    if (card && card->cardGuid == static_cast<int64_t>(cardId)) found = card;
  if (found) return CalculateCardInfoAndShow(found, found->templateID);
  CalculateCardInfoAndShow(nullptr, templateId);
}

void MessageBoxController::initCardInfo(MessageType kind, std::shared_ptr<UserCardItem> card) {
  setType(kind);
  // The -1 makes the sheet take the template id from the card; with a null card no id is left and
  // the sheet stays as it was.
  CalculateCardInfoAndShow(card, -1);
}

void MessageBoxController::initCardInfo(MessageType kind, const UserFriend& friendInfo) {
  setType(kind);
  // A temporary card lets the friend's values take the same path as an owned card. Its star count
  // is not in friendInfo, so it comes from the Card row, or is 0 without one.
  auto card = std::make_shared<UserCardItem>();
  card->templateID = friendInfo.cardTemplateId;
  card->level = friendInfo.cardLevel;
  card->skillLevel = friendInfo.cardSkillLevel;
  card->strengthenAttackTimes = friendInfo.cardAttTimes;
  card->strengthenHpTimes = friendInfo.cardHpTimes;
  const auto* row = TableManager::GetCardByID(friendInfo.cardTemplateId);
  card->star = row ? row->get_Star() : 0;
  CalculateCardInfoAndShow(card, -1);
}

// Goes from the skill to its display row through the effect id, and from there to the worded name
// and description. If either row is missing, both labels keep their present text.
void MessageBoxController::FillSkill(int32_t skillId, const eng::Ref<UILabel>& name, const eng::Ref<UILabel>& desc) {
  const auto* skill = TableManager::GetSkillByID(skillId);
  if (!skill) return;
  const auto* display = TableManager::GetSkillDisplayByID(skill->get_Effect());
  if (!display) return;
  const auto& words = LanguageManger::GetMe();
  SetText(name, words.GetWords(display->get_Name()));
  SetText(desc, words.GetWords(display->get_Describe()));
}

void MessageBoxController::CalculateCardInfoAndShow(const std::shared_ptr<UserCardItem>& card, int32_t templateId) {
  // A template id of 1 or more wins over the card's own. With templateId -1 and a card of template
  // 12 the id is 12; with -1 and no card it stays -1 and nothing is drawn.
  const int32_t id = templateId >= 1 ? templateId : (card ? card->templateID : templateId);
  if (id < 1) return;
  const auto* row = TableManager::GetCardByID(id);
  if (!row) {
    eng::Debug::LogError("Card preview: no Card row " + std::to_string(id));
    return;
  }
  const auto& words = LanguageManger::GetMe();
  const std::string separator(kLevelSeparator);

  // A missing Appearance row is logged but does not stop the sheet: picture, name and drop text
  // keep what they had, and the rest is still filled.
  if (const auto* look = TableManager::GetAppearanceByID(row->get_Appearance())) {
    if (bodyTexture) AtlasManager::get_Instance()->SetBodyName(bodyTexture, look->get_BodyIcon());
    SetText(nameLabel, words.GetWords(look->get_Name()));
    SetText(dropLabel, look->get_DropDescripe() == -1 ? std::string(kNoDropDescription)
                                                      : words.GetWords(look->get_DropDescripe()));
  } else {
    eng::Debug::LogError("Card preview: no Appearance row " + std::to_string(row->get_Appearance()) + " for card " +
                         std::to_string(id));
  }

  std::string_view sprite;
  // An element or star outside its table is logged, and the sprite keeps its present image.
  if (Pick(kElementSprites, row->get_Element(), sprite))
    SetSprite(elementSprite, sprite);
  else
    eng::Debug::LogError("Card preview: element " + std::to_string(row->get_Element()) + " has no sprite");
  if (Pick(kStarFrameSprites, row->get_Star(), sprite))
    SetSprite(starSprite, sprite);
  else
    eng::Debug::LogError("Card preview: star " + std::to_string(row->get_Star()) + " has no frame sprite");

  // Levels gained between the base level and the gamble level, used for templates without a card.
  // With GambleLevel 10 and LevelBase 1 it is 9, so HpBase 500 and HpGrow 20 show 500 + 9 * 20 =
  // 680. Operands are widened to 64 bits before the arithmetic, since a 32-bit overflow would be
  // undefined.
  const int32_t gambleSteps = LowWord(int64_t{row->get_GambleLevel()} - row->get_LevelBase());
  SetText(levelLabel, std::to_string(card ? card->level : row->get_GambleLevel()) + separator +
                          std::to_string(row->get_MaxLevel()));
  SetText(leaderLabel, std::to_string(row->get_LeaderBase()));
  SetText(hpLabel, std::to_string(card ? card->GetHpBase()
                                       : LowWord(row->get_HpBase() + int64_t{gambleSteps} * row->get_HpGrow())));
  SetText(attackLabel,
          std::to_string(card ? card->GetAttackBase()
                              : LowWord(row->get_AttackBase() + int64_t{row->get_AttackGrow()} * gambleSteps)));
  const int32_t hpAdd = card ? card->GetHpAdd() : 0;
  const int32_t attackAdd = card ? card->GetAttackAdd() : 0;
  // Bonuses of 0 or less give an empty text instead of "+0", which also clears what an earlier
  // preview left.
  SetText(hpAddLabel, hpAdd >= 1 ? std::string(kBonusPrefix) + std::to_string(hpAdd) : std::string());
  SetText(attackAddLabel, attackAdd >= 1 ? std::string(kBonusPrefix) + std::to_string(attackAdd) : std::string());

  FillSkill(row->get_SkillComm(), commSkillName, commSkillDesc);

  SetText(volSkillRound, std::string());
  if (const auto* vol = TableManager::GetSkillByID(row->get_SkillVol())) {
    FillSkill(row->get_SkillVol(), volSkillName, volSkillDesc);
    const int32_t level = card ? card->skillLevel : 1;
    eng::Debug::Log("Card preview: active skill level " + std::to_string(level));
    // The level is appended to the text the label holds after FillSkill, so this must come after
    // that call. "Slash" at level 3 of 10 becomes "Slash Lv.3/10"; a template without a card
    // counts as level 1.
    if (volSkillName)
      volSkillName->SetText(volSkillName->text() + std::string(kSkillLevelText) + std::to_string(level) + separator +
                            std::to_string(vol->get_SkillMaxlevel()));
    if (volSkillRound) volSkillRound->gameObject()->SetActive(false);
    ShowRoundNum(vol->get_FirstRelease());
  } else {
    // Without an active skill the marks take the third pattern of ShowRoundNum.
    ShowRoundNum(2);
  }

  // Leader skills have their own table with name and note in the row, so FillSkill, which goes
  // through a display row, does not serve here.
  if (const auto* leader = TableManager::GetLeaderskillByID(row->get_SkillLeader())) {
    const std::string leaderName = words.GetWords(leader->get_Name());
    eng::Debug::Log("Card preview: leader skill " + leaderName);
    SetText(leaderSkillName, leaderName);
    SetText(leaderSkillDesc, words.GetWords(leader->get_Note()));
  } else {
    SetText(leaderSkillName, std::string(kNoLeaderSkill));
    SetText(leaderSkillDesc, std::string());
  }

  FillSkill(row->get_SkillComb(), combSkillName, combSkillDesc);
  SetText(evolveLabel, std::string(row->get_NextCard() == -1 ? kCannotEvolve : kCanEvolve));

  // HighStarDisplay sets how many places show and Star how many of them are lit. With 6 places,
  // HighStarDisplay 5 and Star 3, places 0 to 2 are lit, 3 and 4 are empty and 5 is hidden. Star
  // is the Card row's, not the card's own.
  for (size_t place = 0; place < stars.size(); ++place) {
    const auto& star = stars[place];
    if (!star) continue;
    const auto at = static_cast<int64_t>(place);
    if (at >= row->get_HighStarDisplay()) {
      star->SetActive(false);
      continue;
    }
    if (auto s = star->GetComponent<UISprite>()) SetSprite(s, at < row->get_Star() ? kLitStarSprite : kEmptyStarSprite);
    star->SetActive(true);
  }
}

// Switches the six round marks to one of three fixed patterns: n of 0 takes the first, 1 the
// second, and any other value, negative ones included, the third. Pattern columns follow the order
// of roundMarks.
void MessageBoxController::ShowRoundNum(int32_t n) {
  static constexpr std::array<std::array<bool, kRoundMarkCount>, 3> kPatterns = {{
      {false, true, true, false, true, false},
      {true, false, false, true, true, false},
      {true, false, true, false, true, false},
  }};
  const auto& pattern = kPatterns[n == 0 ? 0 : n == 1 ? 1 : 2];
  for (size_t i = 0; i < roundMarks.size(); ++i)
    if (roundMarks[i]) roundMarks[i]->SetActive(pattern[i]);
}
