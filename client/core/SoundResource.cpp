/*
 * Maps each sound to its name through a plain switch, since C++ enums carry no names at run time.
 * The text must match the bundle's name exactly.
 */
#include "core/SoundResource.h"

std::string SoundResource::ToString(SoundName sound) {
  // Leaving out a default lets compilers that check enum switches report a new member without a
  // case.
  switch (sound) {
    case MainSceneMusic: return "MainSceneMusic";
    case LoginSceneMusic: return "LoginSceneMusic";
    case ButtonClick: return "ButtonClick";
    case BattleWin: return "BattleWin";
    case BattleLose: return "BattleLose";
    case TroopMarch: return "TroopMarch";
    case RoundBanner: return "RoundBanner";
    case CardAttack: return "CardAttack";
    case SelfCardDie: return "SelfCardDie";
    case EnemyCardDie: return "EnemyCardDie";
    case CardRevive: return "CardRevive";
    case ItemDrop: return "ItemDrop";
    case MoneyDrop: return "MoneyDrop";
    case SellCard: return "SellCard";
    case CardLevelUp: return "CardLevelUp";
    case StrengthenAttack: return "StrengthenAttack";
    case StrengthenHp: return "StrengthenHp";
    case CardEvolution: return "CardEvolution";
  }
  // Reached by a number cast to the enum that names no member, such as 18.
  return {};
}
