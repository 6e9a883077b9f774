/*
 * Builds a ready-made account, logs a client in as it and drives the card level-up screens by
 * taps. A test takes the player from TestPlayer, which also fills ids, may alter that copy, and
 * hands it to Enter, which stores it on the server and sets account. The window helpers look
 * things up under the main scene's root, so they have something to find only after Enter. Choose
 * then walks from the level-up window to the picker and back, finding cards by the guid that each
 * list object carries as its name.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "CardScreensWorld.h"
#include "core/SoundResource.h"
#include "core/roots/ResourceManager.h"
#include "core/roots/StandInAssets.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "ngui/UIAtlas.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/NetworkSender.h"
#include "screens/cards/CardUpdateController.h"
#include "screens/cards/CardsPrefabs.h"
#include "screens/cards/SelectHeroController.h"
#include "tables/TableManager.h"

// The main scene with the card screens, logged in over loopback to a local game server that
// holds the test's player: team 1001 (level 5), 1002, 1003, 1004, 1008 in slots 0 to 4, and
// seventeen cards outside the team of mixed stars, templates and levels: two equal 1012s, the
// experience cards 1388 to 1390, the star-6 1391, trained cards, a 1001 at MaxLevel (20).
class LevelUpWorld : public CardScreensWorld {
 public:
  using Me = Games::CharacterLogic::Obj_MyselfPlayer;

  // The ids AddCard returned, kept by role so a test can name a card without knowing its number.
  // They stay zero until TestPlayer runs.
  struct Ids {
    std::vector<int64_t> team;
    int64_t maxLevel = 0, star6 = 0, exp1388 = 0, exp1389 = 0, exp1390 = 0, twinA = 0, twinB = 0;
    int64_t trainedAttack = 0, trainedHp = 0, plain1016 = 0, plain1190 = 0, plain1009 = 0, plain2001 = 0;
    int64_t small1001 = 0, small1003 = 0, small1004 = 0, small1008 = 0;
  };

  // Registration is done here so that the prefabs, the sound and the icons are in place before
  // Enter boots the scene.
  LevelUpWorld() {
    CardsPrefabs::Register();
    StandInAssets::RegisterNamedByTables();
    StandInAssets::RegisterSound(SoundResource::ToString(SoundResource::CardLevelUp), 0.5f);
    // The head icons the picker and the material slots show.
    auto heads = std::make_shared<UIAtlas>(kHeadAtlas);
    // One sprite per appearance row, all in a single atlas, so a card of any template in the table
    // finds its icon by name.
    for (const auto& [id, row] : QvGame::Table::TableManager::GetAppearance())
      heads->AddSprite({row.get_HeadIcon(), 64, 64});
    eng::Resources::Register(std::string(ResourceManager::CardAtlasFolder) + kHeadAtlas, heads);
  }
  static constexpr const char* kHeadAtlas = "HeadAtlas1";

  // Returns the player by value and overwrites ids as a side effect. The server knows nothing of
  // the player until Enter stores it.
  Player TestPlayer() {
    Player p = server.NewPlayer();
    p.name = "Feeder";
    p.level = 10;
    p.finishStep = 900;
    p.money = 50000;
    p.bagCapacity = 60;
    const auto add = [&](int32_t templateId, int32_t level) {
      const int64_t id = p.AddCard(templateId);
      p.FindCard(id)->level = level;
      return id;
    };
    // A braced list is evaluated left to right, so the cards are made in slot order: team[0] is
    // the 1001 at level 5, team[4] the 1008 at level 6.
    ids.team = {add(1001, 5), add(1002, 3), add(1003, 2), add(1004, 4), add(1008, 6)};
    p.team = ids.team;
    ids.plain1009 = add(1009, 2);
    // The two share a template but stand at levels 10 and 3, so the id is needed to tell which one
    // a list shows.
    ids.twinA = add(1012, 10);
    ids.twinB = add(1012, 3);
    ids.plain1016 = add(1016, 1);
    ids.plain1190 = add(1190, 5);
    ids.exp1388 = add(1388, 1);
    ids.exp1389 = add(1389, 2);
    ids.exp1390 = add(1390, 1);
    ids.star6 = add(1391, 1);
    ids.plain2001 = add(2001, 1);
    ids.maxLevel = add(1001, 20);
    ids.trainedAttack = add(1002, 4);
    p.FindCard(ids.trainedAttack)->attackTimes = 2;
    ids.trainedHp = add(1003, 3);
    p.FindCard(ids.trainedHp)->hpTimes = 1;
    // Level 1 copies of templates the team also uses, so they can serve as materials while the
    // team's own cards stay untouched.
    ids.small1004 = add(1004, 1);
    ids.small1008 = add(1008, 1);
    ids.small1003 = add(1003, 1);
    ids.small1001 = add(1001, 1);
    return p;
  }

  // Stores the player, boots the main scene and logs in as that account with its user data.
  void Enter(const Player& player) {
    // The id has to be kept first, because the device proof and the login both name the account by
    // it.
    account = server.PutPlayer(player);
    BootMainScene();
    server.ProveDevice(account);
    ASSERT_TRUE(Call([&](auto done) { card_net::NetworkSender::Instance().Login(done, std::to_string(account), 0); }));
    ASSERT_TRUE(Call([&](auto done) { card_net::NetworkSender::Instance().GetUserInfo(done); }));
  }

  // The bool handed to the callback is dropped, so true means that an answer came, not that the
  // request succeeded.
  bool Call(const std::function<void(std::function<void(bool)>)>& send) {
    bool called = false;
    send([&](bool) { called = true; });
    return StepUntil([&] { return called; });
  }

  // Gives an empty Ref when the root, the window or the component is missing; ChildOf and TapChild
  // accept that and report a miss.
  static eng::Ref<CardUpdateController> Screen() {
    const auto root = MainRoot();
    const auto go = root ? root->getController(MainUILogic::ChildIndex::Update) : eng::Ref<eng::GameObject>();
    return go ? go->GetComponent<CardUpdateController>() : eng::Ref<CardUpdateController>();
  }
  static eng::Ref<SelectHeroController> Picker() {
    const auto root = MainRoot();
    const auto go = root ? root->getController(MainUILogic::ChildIndex::CultivateSelect) : eng::Ref<eng::GameObject>();
    return go ? go->GetComponent<SelectHeroController>() : eng::Ref<SelectHeroController>();
  }
  // Needs the main scene to be up, since the root is used without a check.
  static MainUILogic::ChildIndex Current() { return MainRoot()->getCurrentWindowIndex(); }
  static eng::Ref<eng::GameObject> ChildOf(const eng::Ref<eng::GameObject>& go, std::string_view name) {
    const auto t = go ? go->transform()->Find(name) : eng::Ref<eng::Transform>();
    return t ? t->gameObject() : eng::Ref<eng::GameObject>();
  }
  template <class C>
  static eng::Ref<eng::GameObject> ChildOf(const eng::Ref<C>& c, std::string_view name) {
    // An empty component stays empty on the way to the overload above. A Ref that already holds a
    // GameObject picks that overload directly, as a non-template wins over an equally good
    // template.
    return ChildOf(c ? c->gameObject() : eng::Ref<eng::GameObject>(), name);
  }
  template <class C>
  bool TapChild(const eng::Ref<C>& c, std::string_view name) {
    const auto go = ChildOf(c, name);
    return go && Tap(go);
  }
  // The card ids of the picker's page, in order.
  static std::vector<int64_t> Shown() {
    std::vector<int64_t> out;
    // Empty places on the page are skipped, so an index here need not be the slot's index. The
    // names must be decimal guids, or stoll throws.
    for (const auto& item : Picker()->shownItems())
      if (item) out.push_back(std::stoll(item->name()));
    return out;
  }
  // Looks only at the items the picker shows now; a card that is not among them gives an empty
  // Ref.
  static eng::Ref<eng::GameObject> Item(int64_t guid) {
    for (const auto& item : Picker()->shownItems())
      if (item && item->name() == std::to_string(guid)) return item;
    return {};
  }
  static Me& Model() { return *Me::GetMe(); }

  // Opens 29, picks the target in 32 and, when given, the materials in 32.
  void Choose(int64_t target, const std::vector<int64_t>& materials) {
    MainRoot()->onUpdateWindow();
    Step();
    ASSERT_TRUE(TapChild(Screen(), CardUpdateController::TargetSlotChild));
    Step();
    ASSERT_EQ(Current(), MainUILogic::ChildIndex::CultivateSelect);
    ASSERT_TRUE(Item(target)) << target;
    ASSERT_TRUE(Tap(Item(target)));
    Step();
    // One tap on a target closes the picker by itself, while materials are marked one after
    // another and need the confirm button.
    ASSERT_EQ(Current(), MainUILogic::ChildIndex::Update);
    if (materials.empty()) return;
    ASSERT_TRUE(TapChild(Screen(), CardUpdateController::MaterialAreaChild));
    Step();
    for (const int64_t m : materials) {
      ASSERT_TRUE(Item(m)) << m;
      ASSERT_TRUE(Tap(Item(m)));
    }
    ASSERT_TRUE(TapChild(Picker(), SelectHeroController::ConfirmButtonChild));
    Step();
  }

  Ids ids;
  int64_t account = 0;
};
