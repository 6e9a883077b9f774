/*
 * Gives the player tests a known starting point and short builders for the server messages they
 * feed to the model. SetUp resets the engine, the tables and the model, and tests then reach the
 * model through Me. Card, Bag and Base build replies, while BuildChapterLists, Chapter and Counts
 * prepare and read the stage lists. The model, tables, preferences and log are process-wide, so a
 * test relies on SetUp and TearDown to keep its changes from reaching the next.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "engine/Reset.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/messages/CardInfo.h"
#include "protocol/messages/PBUserBagData.h"
#include "protocol/messages/PBUserBaseData.h"
#include "tables/TableManager.h"
#include "tutorial/GuideDirector.h"
#include "tutorial/GuideManager.h"

// A fresh model, tutorial state and preference store. The built-in sample tables are read,
// with the small tables of fixtures/data/ResUpdate/tables standing in as updated copies unless a test asks for
// the sample tables alone.
class PlayerTestFixture : public ::testing::Test {
 protected:
  using Player = Games::CharacterLogic::Obj_MyselfPlayer;

  // The engine reset comes first, since the paths and log settings made after it have to last for
  // the test. The model goes last, so the one that the test creates meets the new paths and
  // tables.
  void SetUp() override {
    eng::ResetEngine();
    eng::Application::SetResourcesPath(std::string(RESOURCES_DIR));
    UseFixtureTables(true);
    eng::Debug::SetEcho(false);
    eng::Debug::Clear();
    QvGame::Table::TableManager::ResetAll();
    Player::ReleaseMe();
  }

  void TearDown() override { eng::ResetEngine(); }

  static void UseFixtureTables(bool fixtures) {
    // The fixture tables lie where the updater delivers updated tables.
    eng::Application::SetPersistentDataPath(fixtures ? std::string(FIXTURES_DIR) + "/data"
                                                     : std::string(FIXTURES_DIR) + "/no-data");
    // Has to follow the path change, so that tables already loaded from the old path are dropped
    // and read again.
    QvGame::Table::TableManager::ResetAll();
  }

  // Fetches the model on each call; a reference kept across ReleaseMe would refer to the old one.
  static Player& Me() { return *Player::GetMe(); }

  // The default memberId of -1 leaves the card out of the team.
  static kelgame::message::CardInfo Card(int64_t guid, int32_t templateId, int32_t memberId = -1, int32_t level = 1) {
    kelgame::message::CardInfo card;
    card.SetCardId(guid);
    card.SetTemplateId(templateId);
    card.SetLevel(level);
    card.SetSkill_level(1);
    card.SetCurLevExp(0);
    card.SetMemberID(memberId);
    return card;
  }

  static kelgame::message::PBUserBagData Bag(std::vector<kelgame::message::CardInfo> cards) {
    kelgame::message::PBUserBagData bag;
    bag.SetBagCapacity(50);
    for (auto& card : cards) bag.AddCardInfo(std::move(card));
    return bag;
  }

  // Leaves out optional counters such as the bag capacity and the friend limit; tests use this to
  // check that absent ones become 0.
  static kelgame::message::PBUserBaseData Base() {
    kelgame::message::PBUserBaseData base;
    base.SetName("Hero");
    base.SetMail(1);
    base.SetLevel(10);
    base.SetExp(250);
    base.SetMoney(5000);
    base.SetDollar(60);
    base.SetPower(40);
    base.SetLeadership(30);
    base.SetFriendpoint(7);
    return base;
  }

  // What the stage screens do before they merge the server's progress.
  static void BuildChapterLists() {
    // Cleared first, so that a second call doesn't list each chapter twice.
    Me().normalMainCopyList.clear();
    Me().activityMainCopyList.clear();
    for (const auto& [id, row] : QvGame::Table::TableManager::GetCopy()) {
      auto chapter = std::make_shared<Games::LogicObject::MainCopy>(id);
      (row.GetCopyTypebyIndex(0) == 0 ? Me().normalMainCopyList : Me().activityMainCopyList).push_back(chapter);
    }
  }

  // Returns null if no chapter has the id, so a test that dereferences the result must ask for one
  // that the fixture tables hold.
  static std::shared_ptr<Games::LogicObject::MainCopy> Chapter(
      const std::vector<std::shared_ptr<Games::LogicObject::MainCopy>>& list, int32_t id) {
    for (const auto& chapter : list) {
      if (chapter->copyId == id) return chapter;
    }
    return nullptr;
  }

  static std::vector<int32_t> Counts(const Games::LogicObject::MainCopy& chapter) {
    std::vector<int32_t> counts;
    for (const auto& stage : chapter.subCopyList) counts.push_back(stage->count);
    return counts;
  }

  // Counts the errors since the log was last cleared, which SetUp does after setting the paths.
  static size_t ErrorCount() { return eng::Debug::Count(eng::LogType::Error); }
};
