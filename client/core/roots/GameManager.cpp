/*
 * Runs the application-wide services from one object. get_Instance finds or creates it, initGame
 * starts the session and the once-a-second reply loop, and Update drives the network and the
 * clocks each frame. LoadLevel does its clean-up at once and leaves the loading itself to a
 * coroutine. The protected-card list lives in the player preferences, not in a field.
 */
#include "core/roots/GameManager.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>

#include "core/AnalyticsAgent.h"
#include "core/SceneNames.h"
#include "core/roots/BoxManager.h"
#include "core/roots/ResourceManager.h"
#include "core/roots/WebMediator.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefsX.h"
#include "engine/Reset.h"
#include "engine/Time.h"
#include "engine/TouchInput.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/NetManager.h"
#include "screens/world/PurchaseHelper.h"
#include "tutorial/GuideManager.h"

bool GameManager::isQuit = false;
eng::Ref<GameManager> GameManager::instance_;

namespace {
// The comma expression exists to run OnReset during static initialisation; the stored true carries
// no information.
const bool kQuitReset = (eng::OnReset([] { GameManager::isQuit = false; }), true);
}  // namespace

eng::Ref<GameManager> GameManager::get_Instance() {
  if (instance_) return instance_;
  // A manager already present in the scene is adopted before a new one is created, so that there
  // are not two of them updating the network and clocks.
  instance_ = eng::Object::FindObjectOfType<GameManager>();
  if (!instance_) instance_ = eng::GameObject::Create(ObjectName)->AddComponent<GameManager>();
  return instance_;
}

void GameManager::initGame() {
  // Later calls do nothing; otherwise a second responseTick loop would run and the analytics
  // session would be started again.
  if (gameInited) return;
  gameInited = true;
  AnalyticsAgent::StartSession(AnalyticsAgent::ConfiguredKey());
  eng::TouchInput::SetMultiTouchEnabled(false);
  GuideManager::get_Instance()->init();
  eng::Time::SetTargetFrameRate(TargetFrameRate);
  eng::Object::DontDestroyOnLoad(gameObject());
  StartCoroutine(responseTick());
}

void GameManager::LoadLevel(std::string levelName) {
  // Runs before the new level is requested, so the clean-up cannot hit what that level loads.
  ResourceManager::get_Instance()->Clean();
  // Every way back to the login ends the session's purchase: its callback and retries go, its
  // saved order stays for its payer.
  if (levelName == SceneNames::LoginScene) PurchaseHelper::Instance().Forget();
  // Copied before the move below gives the text away. The field names the requested level from
  // this moment on, while the load is still running.
  currentLevelName = levelName;
  StartCoroutine(LoadAsyncLevel(std::move(levelName)));
}

// The name is taken by value because the coroutine outlives the call that starts it; a reference
// could dangle after the first suspension.
eng::Coroutine GameManager::LoadAsyncLevel(std::string levelName) {
  BoxManager::showMessageByID(LoadingPopupId);
  // Kept in a field so that the running load can be reached from outside while the coroutine
  // waits.
  asyncOperation = eng::Application::LoadLevelAsync(levelName);
  co_await asyncOperation;
}

eng::Coroutine GameManager::responseTick() {
  for (;;) {
    // The first tick comes before the first wait, so replies are not held up for a second after
    // the start.
    card_net::NetManager::tick();
    co_await eng::WaitForSeconds{1.0f};
  }
}

bool GameManager::isGuideMode() const {
  const int32_t step = GuideManager::get_Instance()->guideStep;
  // Every step other than the two end values counts as guide mode, including a step before the
  // tutorial's first.
  return step != GuideManager::GUIDE_END && step != GuideManager::GUIDE_SKIP;
}

void GameManager::userLoginDone() { eng::Debug::Log("GameManager: login reply applied"); }

void GameManager::saveProtectedCardsID(const std::vector<std::string>& cardIds) {
  for (const auto& id : cardIds) eng::Debug::Log("GameManager: protected card " + id);
  // Replaces the whole stored list, so callers must pass all protected ids and not just the added
  // ones.
  eng::PlayerPrefsX::SetStringArray(ProtectedCardsKey, cardIds);
}

std::vector<std::string> GameManager::getProtectedCardsID() const {
  return eng::PlayerPrefsX::GetStringArray(ProtectedCardsKey);
}

std::string GameManager::MacAddressText(const std::vector<uint8_t>& address) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  bool anySet = false;
  for (uint8_t b : address) {
    anySet = anySet || b != 0;
    // Each byte gives two digits, high half first: 0x0A, 0xB3 becomes "0AB3". The leading zero is
    // kept, so the text is always twice as long as the address.
    text += kHex[b >> 4];
    text += kHex[b & 0xF];
  }
  return anySet ? text : std::string();
}

std::string GameManager::getMacAddress() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return {};
  std::string found;
  // Stops at the first interface with a usable address. An all-zero one, as the loopback has,
  // comes back as empty text and the search goes on.
  for (const ifaddrs* it = list; it && found.empty(); it = it->ifa_next) {
    // An interface may have no address at all, so the pointer is tested before the family. Only
    // AF_PACKET entries carry the hardware address and may be read as sockaddr_ll.
    if (!it->ifa_addr || it->ifa_addr->sa_family != AF_PACKET) continue;
    const auto* ll = reinterpret_cast<const sockaddr_ll*>(it->ifa_addr);
    // The reported length is capped at the size of sll_addr so that the copy stays inside the
    // array.
    const size_t len = std::min<size_t>(ll->sll_halen, sizeof(ll->sll_addr));
    found = MacAddressText(std::vector<uint8_t>(ll->sll_addr, ll->sll_addr + len));
  }
  // The loop has no return inside it, so the list is freed on every path after a successful
  // getifaddrs; found is a copy and does not point into it.
  freeifaddrs(list);
  return found;
}

void GameManager::Awake() {}

void GameManager::Start() { WebMediator::Install(); }

void GameManager::Update() {
  card_net::NetManager::update();
  const float dt = eng::Time::deltaTime();
  runTime += static_cast<double>(dt);
  auto* me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe();
  // Not-a-number fails the test as well and is set back to 0.
  if (me->freeLotteryCD > 0.0)
    me->freeLotteryCD -= static_cast<double>(dt);
  else
    me->freeLotteryCD = 0.0;
}

void GameManager::OnApplicationQuit() { isQuit = true; }
