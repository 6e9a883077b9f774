/*
 * Checks how the model keeps, refits and stores a battle formation of six positions, one of which
 * can be reserved for an assist friend. A typical test writes a formation through Save, changes
 * the team, the friend or the mode, calls RefreshBattleArray and compares battleArray with what
 * lies in PlayerPrefs. Both sides matter, because the field holds 64-bit guids while the
 * preferences hold 32-bit integers. The model and the store are shared state that the fixture
 * resets before each test; inside one test, earlier steps carry over into later ones.
 */
#include <algorithm>
#include <cctype>

#include "PlayerTestFixture.h"
#include "player/AssistFriend.h"
#include "player/FormationKeys.h"
#include "protocol/messages/SCLoginRet.h"

namespace {

using Formation = std::array<int64_t, 6>;

class FormationTest : public PlayerTestFixture {
 protected:
  // Sets the fields and the stored copy together, so the next call starts from the same formation
  // whether it reads the fields or the preferences. An assist of -1 reserves no position.
  static void Save(const Formation& positions, int32_t assist) {
    Me().battleArray = positions;
    Me().assistIndex = assist;
    Me().SavebattleArray();
  }
  // The default 12345 differs from -1, so a key that is absent can't pass for one that was stored
  // as empty.
  static int32_t Pref(std::string_view key) { return eng::PlayerPrefs::GetInt(std::string(key), 12345); }
  // Widens each stored int to int64_t so that the result compares directly with battleArray. The
  // two can be equal only if the guids fit in 32 bits.
  static Formation StoredPositions() {
    Formation stored{};
    for (size_t i = 0; i < stored.size(); ++i) stored[i] = Pref(FormationKeys::PositionKeys[i]);
    return stored;
  }
  static void ChooseAssist(int64_t cardGuid) {
    Me().curAssistFriend = std::make_shared<AssistFriend>();
    Me().curAssistFriend->cardGuid = cardGuid;
  }
};

constexpr int64_t A = 11, B = 12, C = 13, X = 99, F = 500;

TEST_F(FormationTest, NothingSavedPlacesTheTeamInOrderAndSaves) {
  Me().LoadbattleArray();
  EXPECT_EQ(Me().battleArray, (Formation{-1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(Me().assistIndex, -1);
  EXPECT_FALSE(Me().CheckSetState());

  Me().teamCards = {A, B, -1, -1, -1};
  Me().RefreshBattleArray();
  EXPECT_EQ(Me().battleArray, (Formation{A, B, -1, -1, -1, -1}));
  EXPECT_EQ(Pref(FormationKeys::FormationSetKey), 1);
  EXPECT_EQ(Pref(FormationKeys::FormationAssistKey), -1);
  EXPECT_EQ(StoredPositions(), Me().battleArray);
}

TEST_F(FormationTest, RefitKeepsArrangedCardsDropsLeaversAndFillsGaps) {
  struct Case {
    const char* name;
    Formation saved;
    std::array<int64_t, 5> team;
    Formation expected;
  };
  // Free places are filled from the lowest index with team cards that have none yet. In the first
  // case B and A hold places 0 and 2, so C, the one card left, takes place 1. In the last case the
  // fill skips -1 but places 0 once like a guid, which is where the 0 at position 1 comes from.
  const Case cases[] = {
      {"arranged cards stay", {B, -1, A, -1, -1, -1}, {A, B, C, -1, -1}, {B, C, A, -1, -1, -1}},
      {"a leaver's place is refilled", {B, X, A, -1, -1, -1}, {A, B, C, -1, -1}, {B, C, A, -1, -1, -1}},
      {"every team card gets a place", {A, B, C, -1, -1, -1}, {A, B, C, 14, 15}, {A, B, C, 14, 15, -1}},
      // A fight takes each card once: the server refuses a side that lists one twice.
      {"a card saved twice keeps its first place", {B, A, B, -1, A, -1}, {A, B, C, -1, -1}, {B, A, C, -1, -1, -1}},
      // An empty team (every entry -1 or 0) prunes nothing.
      {"empty team keeps the saved cards", {X, -1, A, -1, -1, -1}, {-1, 0, -1, 0, -1}, {X, 0, A, -1, -1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Saving in each round replaces the formation that the case before left behind, so the cases
    // don't depend on their order.
    Save(c.saved, -1);
    Me().teamCards = c.team;
    Me().RefreshBattleArray();
    EXPECT_EQ(Me().battleArray, c.expected);
    EXPECT_EQ(StoredPositions(), c.expected);
  }
}

TEST_F(FormationTest, AssistPositionHoldsTheFriendOrStaysFree) {
  Me().teamCards = {A, B, C, 14, -1};

  // Position 3 is reserved, so its old card X gives way to F, and the fourth team card, 14, moves
  // on to position 4.
  Save({-1, -1, -1, X, -1, -1}, 3);
  ChooseAssist(F);
  Me().RefreshBattleArray();
  EXPECT_EQ(Me().battleArray, (Formation{A, B, C, F, 14, -1}));

  // Ranked mode: the reserved place is emptied and no team card takes it.
  Save({-1, -1, -1, F, -1, -1}, 3);
  Me().isPVPMode = true;
  Me().RefreshBattleArray();
  EXPECT_EQ(Me().battleArray, (Formation{A, B, C, -1, 14, -1}));
  // The reservation outlasts the ranked refit: only the card is gone, and the stored index is
  // still 3.
  EXPECT_EQ(Pref(FormationKeys::FormationAssistKey), 3);

  // No friend chosen: the same.
  Me().isPVPMode = false;
  Me().curAssistFriend.reset();
  Save({-1, -1, -1, F, -1, -1}, 3);
  Me().RefreshBattleArray();
  EXPECT_EQ(Me().battleArray[3], -1);

  // The friend's card saved at another place too, which an empty team does not prune: only the
  // assist position keeps it.
  Me().teamCards = {-1, -1, -1, -1, -1};
  ChooseAssist(F);
  Save({F, -1, -1, X, -1, -1}, 3);
  Me().RefreshBattleArray();
  EXPECT_EQ(Me().battleArray, (Formation{-1, -1, -1, F, -1, -1}));
}

// An assist position of 0 is left as it is, F included, while F at position 4 is taken out and the
// result stored.
TEST_F(FormationTest, RemoveFriendKeepsPositionZero) {
  Save({F, A, -1, -1, -1, -1}, 0);
  Me().RemoveFriendFromBattleArray();
  EXPECT_EQ(StoredPositions(), (Formation{F, A, -1, -1, -1, -1}));

  Save({A, -1, -1, -1, F, -1}, 4);
  Me().RemoveFriendFromBattleArray();
  EXPECT_EQ(StoredPositions(), (Formation{A, -1, -1, -1, -1, -1}));
  EXPECT_EQ(Me().assistIndex, 4);

  // The positions come back as -1 although battleArray still held A before the clear, so the
  // removal works from the stored values. It also saves when there is no friend to take out, which
  // sets the flag to 1 again.
  Me().ClearBattleArraySet();
  Me().RemoveFriendFromBattleArray();
  EXPECT_EQ(Pref(FormationKeys::FormationSetKey), 1);
  EXPECT_EQ(StoredPositions(), (Formation{-1, -1, -1, -1, -1, -1}));
}

TEST_F(FormationTest, ClearLeavesTheFieldsAndUnsetsTheSavedFlag) {
  Save({A, B, -1, -1, -1, -1}, 2);
  Me().ClearBattleArraySet();
  EXPECT_EQ(Me().battleArray, (Formation{A, B, -1, -1, -1, -1}));
  EXPECT_EQ(Pref(FormationKeys::FormationSetKey), -1);
  EXPECT_EQ(StoredPositions(), (Formation{-1, -1, -1, -1, -1, -1}));
  // Clearing touches the store alone, so battleArray keeps the old arrangement until a load runs.
  // The load then drops the assist index of 2 as well.
  Me().LoadbattleArray();
  EXPECT_FALSE(Me().CheckSetState());
  EXPECT_EQ(Me().assistIndex, -1);
}

TEST_F(FormationTest, GuidsAreStoredAsTheirLowThirtyTwoBits) {
  // 2^32 + 7 has just 7 in its low 32 bits, so the guid that is loaded differs from the one that
  // was saved.
  const int64_t wide = (int64_t{1} << 32) + 7;
  Save({wide, -1, -1, -1, -1, -1}, -1);
  Me().LoadbattleArray();
  EXPECT_EQ(Me().battleArray[0], 7);

  Me().teamCards = {wide, -1, -1, -1, -1};
  Me().RefreshBattleArray();
  // 7 matches no team card: its place is emptied and the card is placed again.
  EXPECT_EQ(Me().battleArray, (Formation{wide, -1, -1, -1, -1, -1}));
  // The refit stores the low half again, so the field and the store go on disagreeing for a guid
  // this wide.
  EXPECT_EQ(StoredPositions()[0], 7);
}

TEST_F(FormationTest, BagUpdateRefitsAfterCardsLeave) {
  // Member ids 0 to 2 put the cards in the team, and the bag update runs the refit itself: no test
  // step calls RefreshBattleArray here.
  Me().SetUserBagData(Bag({Card(A, 1001, 0), Card(B, 1001, 1), Card(C, 1001, 2)}));
  EXPECT_EQ(Me().battleArray, (Formation{A, B, C, -1, -1, -1}));
  Me().battleArray = {C, -1, A, -1, B, -1};
  Me().SavebattleArray();

  // The team screen took B out before the bag came back without it.
  Me().teamCards[1] = -1;
  Me().SetUserBagData(Bag({Card(A, 1001, 0), Card(C, 1001, 2)}));
  // C and A keep their chosen places and B's place stays free, since both remaining team cards are
  // already placed.
  EXPECT_EQ(Me().battleArray, (Formation{C, -1, A, -1, -1, -1}));
  EXPECT_EQ(StoredPositions(), Me().battleArray);
}

TEST_F(FormationTest, PositionKeysAreTheOnlyBareDigitKeys) {
  Me().teamCards = {A, -1, -1, -1, -1};
  Me().RefreshBattleArray();
  Me().SetLoginData([] {
    kelgame::message::SCLoginRet login;
    login.SetState(1);
    login.SetAccountId(77);
    return login;
  }());
  GuideManager::get_Instance()->SetTempletID(1001);

  std::vector<std::string> digitKeys;
  for (const auto& key : eng::PlayerPrefs::KeysForTests()) {
    // all_of is true for an empty range, hence the check for an empty key. The lambda takes
    // unsigned char because std::isdigit is undefined for negative values other than EOF.
    if (!key.empty() && std::all_of(key.begin(), key.end(), [](unsigned char ch) { return std::isdigit(ch) != 0; })) {
      digitKeys.push_back(key);
    }
  }
  std::sort(digitKeys.begin(), digitKeys.end());
  EXPECT_EQ(digitKeys, (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
  // Shows that keys of other kinds were present; without them the digit filter would have had
  // nothing to leave out.
  EXPECT_GT(eng::PlayerPrefs::KeysForTests().size(), digitKeys.size());
}

TEST_F(FormationTest, TeamCountAndFightValue) {
  Me().teamCards = {A, -1, B, -1, C};
  EXPECT_EQ(Me().GetTeamFightNum(), 3);

  // 1002 level 1: attack 600, hit points 800, star 5.
  Me().SetUserBagData(Bag({Card(A, 1002, 0), Card(50, 1002, -1)}));
  // Card 50 is in the bag but outside the team, so it adds nothing. Card A gives (600 + 800) / 100
  // = 14, plus its level, 1, times the factor for star 5.
  Me().teamCards = {A, -1, -1, -1, -1};
  const auto factor = Games::LogicObject::UserCardItem::starFightFactor[5];
  EXPECT_EQ(Me().GetFightValue(), (600 + 800) / 100 + 1 * factor);
}

}  // namespace
