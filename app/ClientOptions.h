#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The command line of the client.
class ClientOptions {
 public:
  static constexpr int UsageError = 2;

  std::string dataPath;       // empty: the per-user default
  std::string resourcesPath;  // empty: found next to the executable
  std::optional<long> frames;
  std::optional<double> seconds;
  bool dump = false;
  // Steps the game at the fixed frame step without waiting for the wall clock while no request
  // is in flight; while one is, frames keep real time so that no time-out fires early.
  bool fast = false;
  // Echoes the engine log's info lines too; by default only warnings and errors show.
  bool verbose = false;
  // The road a scripted player plays: none, the main road (--walk), a new player's
  // (--walk=new-player), or the main road on to the card screens (--walk=cards), to one
  // level-up (--walk=levelup), to one diamond draw (--walk=lottery), through the tasks, the gift
  // code and the more menu (--walk=tasks), through the shops (--walk=shop), through the friend
  // and mail windows (--walk=friends), through the maker account's forms (--walk=account) or to
  // one training and one evolution (--walk=growth), or as a seeded random player (--walk=random).
  enum class Walk { None, MainRoad, NewPlayer, Cards, LevelUp, Lottery, Tasks, Shop, Friends, Account, Growth, Random };
  Walk walk = Walk::None;
  // The random player's seed and how many presses it makes (--seed, --presses).
  uint32_t seed = 1;
  long presses = 300;
  // The random player on a lossy network (--lossy; the local server's --lossy holds or cuts
  // replies): it presses while a request is in flight too.
  bool lossy = false;
  bool help = false;

  // Null with `error` set (one line, no program name) for an unknown option or a bad value.
  static std::optional<ClientOptions> Parse(const std::vector<std::string>& args, std::string& error);
  static std::string Usage();
};
