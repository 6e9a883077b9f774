#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/AsyncOperation.h"
#include "engine/Clock.h"
#include "engine/Coroutine.h"
#include "engine/Ref.h"
#include "engine/Script.h"

// The application object: survives scene loads once the game is started, owns the game clock,
// changes scenes behind the loading pop-up and ticks the reply queue once a second.
class GameManager : public eng::Script<GameManager> {
 public:
  static constexpr const char* ObjectName = "GameManager";
  static constexpr const char* ProtectedCardsKey = "ProtectedCardsID";
  static constexpr int LoadingPopupId = 103;
  static constexpr int TargetFrameRate = 30;

  std::string currentLevelName;
  std::shared_ptr<eng::AsyncOperation> asyncOperation;
  double runTime = 0.0;
  bool gameInited = false;
  eng::Clock::TimePoint powerClock = eng::Clock::Now();

  static bool isQuit;

  static eng::Ref<GameManager> get_Instance();

  void initGame();
  void LoadLevel(std::string levelName);
  eng::Coroutine LoadAsyncLevel(std::string levelName);
  eng::Coroutine responseTick();
  bool isGuideMode() const;
  void userLoginDone();
  void saveProtectedCardsID(const std::vector<std::string>& cardIds);
  std::vector<std::string> getProtectedCardsID() const;
  static std::string getMacAddress();
  // The text form of a hardware address (upper-case hex digits, no separators); empty for an
  // address with no bytes or only zero bytes, which names no device.
  static std::string MacAddressText(const std::vector<uint8_t>& address);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;

 private:
  static eng::Ref<GameManager> instance_;
};
