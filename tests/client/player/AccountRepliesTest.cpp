/*
 * Checks what the server's replies change in the player, the tutorial guide and the stored
 * accounts. Most tests build a message, pass it through its byte form with Parsed, hand it to the
 * player's method for that reply and compare the state before and after. A result code of 0, or
 * none, lets the data through, and another code leaves it alone. The guide and the account manager
 * are singletons, so tests set the step they start from.
 */
#include "PlayerTestFixture.h"
#include "engine/GameObject.h"
#include "engine/Script.h"
#include "player/login/AccountManager.h"
#include "protocol/messages/MissionInfo.h"
#include "protocol/messages/PBUserCopyData.h"
#include "protocol/messages/SCBindAccount.h"
#include "protocol/messages/SCClearBattleData.h"
#include "protocol/messages/SCGMcmds.h"
#include "protocol/messages/SCGuide.h"
#include "protocol/messages/SCLoginRet.h"

namespace {

using kelgame::message::SCBindAccount;
using kelgame::message::SCGMcmds;
using kelgame::message::SCLoginRet;

// The round trip gives the handler a message as it would come off the wire, with set and unset
// fields told apart by the parser and not by the setters.
template <class Message>
Message Parsed(const Message& message) {
  Message parsed;
  parsed.ParseFrom(message.ToByteArray());
  return parsed;
}

// For replies with fields left out: an empty list of bytes parses to a message with no field
// present.
template <class Message>
Message FromBytes(const std::vector<uint8_t>& bytes) {
  Message parsed;
  parsed.ParseFrom(bytes);
  return parsed;
}

// One length-delimited field holding an encoded record.
std::vector<uint8_t> Field(uint8_t tag, const std::vector<uint8_t>& record) {
  // Reserved first: GCC 12 takes the insert's growth out of a two-byte vector for an access past it
  // (a false -Warray-bounds at -O2).
  std::vector<uint8_t> bytes;
  bytes.reserve(2 + record.size());
  bytes.push_back(tag);
  // The length is written as a single byte, which is a valid varint just up to 127; a longer
  // record would need more bytes, so callers keep below 128.
  bytes.push_back(static_cast<uint8_t>(record.size()));
  bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}

class AccountRepliesTest : public PlayerTestFixture {
 protected:
  static std::string GuestPref() {
    // The fallback text tells a key that was never written from one holding an empty value.
    return eng::PlayerPrefs::GetString(AccountManager::GuestIdKeyOf(AccountManager::LoginServer()), "absent");
  }
  static GuideManager& Guide() { return *GuideManager::get_Instance(); }
};

TEST_F(AccountRepliesTest, GameLoginMapsTheFinishedTutorialStep) {
  // The server names the last finished step and the guide continues at the next one. That is not
  // always plus one: 101 gives 102, but 102 jumps to 201, 104 gives 203, and 112 goes to the end,
  // 900.
  const std::pair<int32_t, int32_t> mapped[] = {{0, 0},     {100, 101}, {101, 102}, {102, 201}, {103, 202},
                                                {104, 203}, {105, 106}, {106, 107}, {107, 108}, {108, 109},
                                                {109, 110}, {110, 111}, {111, 112}, {112, 900}, {900, 900}};
  for (const auto& [finished, step] : mapped) {
    // Back to the start for each row, because the step held already influences the result.
    Guide().guideStep = GuideManager::GUIDE_PRELUDE;
    SCLoginRet login;
    login.SetGuide_finished_step(finished);
    Me().SetLoginData(Parsed(login));
    EXPECT_EQ(Guide().guideStep, step) << "finished " << finished;
  }
}

TEST_F(AccountRepliesTest, GameLoginNeverSendsAPlayerPastTheCardChoiceBackToTheStory) {
  struct Case {
    int32_t held;
    int32_t finished;
    int32_t step;
    bool errorLine;
  };
  // Finished 0 depends on the step held: from 100 the story restarts quietly, while from 107 the
  // player stays at 107 and an error is logged. 201 and 203 are steps the guide can stand on, yet
  // as finished steps they are unknown and end the tutorial.
  const Case cases[] = {
      // The skip the client itself sends is the finished tutorial.
      {0, 901, 900, false},
      // Steps the tutorial's table does not hold count as finished, with an error line.
      {0, 150, 900, true},
      {0, 200, 900, true},
      {0, 201, 900, true},
      {0, 203, 900, true},
      {0, -1, 900, true},
      {105, 150, 900, true},
      // A new account's 0 starts the story; a 0 for a player the client holds past the card
      // choice leaves that player where they are.
      {0, 0, 0, false},
      {100, 0, 0, false},
      {107, 0, 107, true},
      {900, 0, 900, true},
  };
  for (const auto& c : cases) {
    Guide().guideStep = c.held;
    SCLoginRet login;
    login.SetGuide_finished_step(c.finished);
    // Errors pile up over the rows, so each row compares with the count taken just before its own
    // login.
    const size_t errorsBefore = ErrorCount();
    Me().SetLoginData(Parsed(login));
    EXPECT_EQ(Guide().guideStep, c.step) << "held " << c.held << ", finished " << c.finished;
    EXPECT_EQ(ErrorCount() > errorsBefore, c.errorLine) << "held " << c.held << ", finished " << c.finished;
  }
}

TEST_F(AccountRepliesTest, GameLoginKeepsARunningTutorialStep) {
  Guide().guideStep = 107;
  // While a step is showing, the login must not move it: finished 104 would otherwise put the
  // guide at 203.
  Guide().guideShowing = true;
  SCLoginRet login;
  login.SetGuide_finished_step(104);
  Me().SetLoginData(Parsed(login));
  EXPECT_EQ(Guide().guideStep, 107);
  EXPECT_TRUE(Guide().guideShowing);
}

TEST_F(AccountRepliesTest, GameLoginStoresIdsAndTheGuestAccount) {
  // This is 2147483657, above the 32-bit range, so an id narrowed to an int anywhere on the way,
  // the stored text included, would not match.
  const int64_t wide = (int64_t{1} << 31) + 9;
  SCLoginRet login;
  login.SetState(1);
  login.SetAccountId(wide);
  login.SetRetCode(3);
  Me().SetLoginData(Parsed(login));
  EXPECT_TRUE(Me().isVisitor);
  EXPECT_EQ(Me().accountID, wide);
  EXPECT_EQ(Me().loginRetCode, 3);
  EXPECT_EQ(GuestPref(), std::to_string(wide));

  // The first login stored the guest id; with the key removed, "absent" shows that a login with
  // state 0 writes nothing.
  eng::PlayerPrefs::DeleteKey(AccountManager::GuestIdKeyOf(AccountManager::LoginServer()));
  login.SetState(0);
  Me().SetLoginData(Parsed(login));
  EXPECT_FALSE(Me().isVisitor);
  EXPECT_EQ(GuestPref(), "absent");
}

TEST_F(AccountRepliesTest, GameLoginMakesTheCurrentAccountOnlyWithUidAndName) {
  SCLoginRet login;
  login.SetAccountId(31);
  // A uid without a name makes no account; the same message with the name added does.
  login.SetUid("u-1");
  Me().SetLoginData(Parsed(login));
  EXPECT_FALSE(AccountManager::get_Instance()->CurAccount());

  login.SetUsername("maker");
  Me().SetLoginData(Parsed(login));
  const auto current = AccountManager::get_Instance()->CurAccount();
  ASSERT_TRUE(current);
  EXPECT_EQ(current->name, "maker");
  EXPECT_EQ(current->accountId, 31);
}

TEST_F(AccountRepliesTest, MakerLoginAndBindStoreOnlyTheirResult) {
  // Values the reply must leave alone. It also carries an account id, step 900 and state 1, which
  // a game login would apply.
  Me().accountID = 5;
  Guide().guideStep = 102;
  SCLoginRet login;
  login.SetType(0);  // present, even as 0: a maker-account login
  login.SetRetCode(2);
  login.SetAccountId((int64_t{1} << 40) + 1);
  login.SetGuide_finished_step(900);
  login.SetState(1);
  const SCLoginRet parsed = Parsed(login);
  // The meaning lies in the field being present and not in its value, so a 0 has to survive the
  // round trip.
  ASSERT_TRUE(parsed.HasType());
  Me().SetVeloLoginData(parsed);
  EXPECT_EQ(Me().loginType, 0);
  EXPECT_EQ(Me().loginRetCode, 2);
  EXPECT_EQ(Me().loginAccountId, (int64_t{1} << 40) + 1);
  EXPECT_EQ(Me().accountID, 5);
  EXPECT_FALSE(Me().isVisitor);
  EXPECT_EQ(Guide().guideStep, 102);

  // A value the bind reply does not carry, to show that the login type is kept.
  Me().loginType = 4;
  SCBindAccount bind;
  bind.SetRetCode(1);
  bind.SetAccountid(-5);
  Me().SetVeloBindData(Parsed(bind));
  EXPECT_EQ(Me().loginRetCode, 1);
  EXPECT_EQ(Me().loginAccountId, -5);
  EXPECT_EQ(Me().loginType, 4);

  // The earlier code 1 is overwritten, so a missing code does not leave an old result standing.
  Me().SetVeloBindData(FromBytes<SCBindAccount>({}));  // no result code: 0
  EXPECT_EQ(Me().loginRetCode, 0);
}

TEST_F(AccountRepliesTest, GameMasterReplyAppliesBagBaseAndCopyOnlyOnSuccess) {
  SCGMcmds reply;
  // The failing result goes first, while money and both lists are still empty; the same reply with
  // just the code changed then fills them.
  reply.SetResult(1);
  reply.MutableBaseData() = Base();
  reply.MutableBagData() = Bag({Card(1, 1001, 0)});
  kelgame::message::MissionInfo mission;
  mission.SetBattleId(101);
  mission.SetCount(1);
  reply.MutableCopyData().AddNormalCopy(mission);
  Me().GMCommand(Parsed(reply));
  EXPECT_EQ(Me().money, 0);
  EXPECT_TRUE(Me().cardBagList.empty());
  EXPECT_TRUE(Me().normalCopys.empty());

  reply.SetResult(0);
  Me().GMCommand(Parsed(reply));
  EXPECT_EQ(Me().money, 5000);
  EXPECT_EQ(Me().cardBagList.size(), 1u);
  EXPECT_EQ(Me().normalCopys.size(), 1u);
}

class TopBarProbe : public eng::Script<TopBarProbe> {
 public:
  static void Messages(eng::MessageTable<TopBarProbe>& t) {
    // Listens under the player's own message constant, so the probe hears exactly the name the
    // reply sends.
    t.On(std::string(Games::CharacterLogic::Obj_MyselfPlayer::RefreshTopBarMessage), &TopBarProbe::refreshTopBar);
  }
  void refreshTopBar() { ++refreshes; }
  int refreshes = 0;
};

TEST_F(AccountRepliesTest, GameMasterReplyAsksTheMainWindowToRefresh) {
  SCGMcmds reply;
  reply.SetResult(0);
  Me().GMCommand(Parsed(reply));  // no main window: a warning, nothing else
  EXPECT_EQ(eng::Debug::Count(eng::LogType::Warning), 1u);

  const auto window = eng::GameObject::Create("Main");
  // The window is found by its tag; the object's name plays no part in the check.
  window->SetTag(std::string(Player::MainWindowTag));
  const auto probe = window->AddComponent<TopBarProbe>();
  Me().GMCommand(Parsed(reply));
  EXPECT_EQ(probe->refreshes, 1);
  // The window is still there, so the unchanged count comes from the failed result.
  reply.SetResult(3);
  Me().GMCommand(Parsed(reply));
  EXPECT_EQ(probe->refreshes, 1);
}

TEST_F(AccountRepliesTest, GameMasterReplyWithoutResultCountsAsSuccess) {
  const auto base = Base().ToByteArray();
  // Field writes the length in one byte, which holds for records under 128 bytes.
  ASSERT_LT(base.size(), 128u);
  // The tag byte is 3 * 8 + 2 = 26: field number 3, length-delimited.
  Me().GMCommand(FromBytes<SCGMcmds>(Field(26, base)));  // only field 3, the base record
  EXPECT_EQ(Me().level, 10);
}

TEST_F(AccountRepliesTest, EndOfStageReplyAppliesOnResultZero) {
  kelgame::message::SCClearBattleData reply;
  reply.SetResult(2);
  auto& base = reply.MutableBaseData();
  base = Base();
  // The base record carries the finished step too: 110 moves the guide from 110 to 111 once the
  // result is 0.
  base.SetFinish_step(110);
  kelgame::message::MissionInfo mission;
  mission.SetBattleId(101);
  mission.SetCount(1);
  reply.MutableCopyData().AddNormalCopy(mission);
  Guide().guideStep = 110;
  Me().SetClearBattleData(Parsed(reply));
  EXPECT_EQ(Me().money, 0);
  EXPECT_TRUE(Me().normalCopys.empty());
  // The refused reply is reported with one error line.
  EXPECT_EQ(ErrorCount(), 1u);

  reply.SetResult(0);
  Me().SetClearBattleData(Parsed(reply));
  EXPECT_EQ(Me().money, 5000);
  EXPECT_EQ(Me().normalCopys.size(), 1u);
  EXPECT_EQ(Guide().guideStep, 111);

  // Neither record sent: the copy record's absence is named, as in every reply that should carry it.
  Me().money = 7;
  // Clears the refused reply's error, so the count below belongs to this reply alone.
  eng::Debug::Clear();
  // Without a result the reply counts as successful, so it is the missing records, not a failure,
  // that leave money and stages as they were.
  Me().SetClearBattleData(FromBytes<kelgame::message::SCClearBattleData>({}));
  EXPECT_EQ(Me().money, 7);
  EXPECT_EQ(Me().normalCopys.size(), 1u);
  EXPECT_EQ(ErrorCount(), 1u);
  EXPECT_EQ(eng::Debug::Entries().back().message,
            "The end of stage's reply without a copy record; the stage progress is left as it was");
}

TEST_F(AccountRepliesTest, TutorialReplyEndsTheTutorialWhateverStepItNames) {
  kelgame::message::SCGuide reply;
  reply.SetPlayer_guid(1);
  reply.SetFinish_step(105);
  auto& base = reply.MutableBaseData();
  base = Base();
  // Neither 105 in the reply nor 112 in its base record decides the outcome; both differ from the
  // 100 held below.
  base.SetFinish_step(112);
  const auto parsed = Parsed(reply);
  Guide().guideStep = 100;
  Guide().guideShowing = true;

  // The dispatcher's steps for this reply.
  Guide().FinishedStep(GuideManager::GUIDE_END);
  // The base record comes after the guide has reached its end, and its finished step must not pull
  // the guide back from 900; the money is still taken.
  if (parsed.HasBaseData()) Me().SetUserBaseData(parsed.BaseData(), 0);
  EXPECT_EQ(Guide().guideStep, 900);
  EXPECT_FALSE(Guide().guideShowing);
  EXPECT_EQ(Me().money, 5000);
}

}  // namespace
