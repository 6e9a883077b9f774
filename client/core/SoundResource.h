#pragma once
#include <string>

// The sounds by name: each member's name is the name of its bundle in the sound folder.
class SoundResource {
 public:
  enum SoundName {
    MainSceneMusic = 0,
    LoginSceneMusic = 1,
    ButtonClick = 2,
    BattleWin = 3,
    BattleLose = 4,
    TroopMarch = 5,
    RoundBanner = 6,
    CardAttack = 7,
    SelfCardDie = 8,
    EnemyCardDie = 9,
    CardRevive = 10,
    ItemDrop = 11,
    MoneyDrop = 12,
    SellCard = 13,
    CardLevelUp = 14,
    StrengthenAttack = 15,
    StrengthenHp = 16,
    CardEvolution = 17,
  };

  // The member's name text, which is what the players are asked for; empty for a value that
  // names no member.
  static std::string ToString(SoundName sound);
};
