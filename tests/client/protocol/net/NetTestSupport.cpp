/*
 * Builds and clears the shared world of the network tests. Set-up resets the static managers,
 * registers the prefabs, creates a tagged main camera and points the transport at this test's own
 * server. Tear-down finishes open transfers before it resets the sender and the player model. The
 * waiting helpers poll, because replies arrive from transfers running beside the test thread.
 */
#include "NetTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/roots/BoxManager.h"
#include "core/roots/BoxPrefabs.h"
#include "core/roots/GameManager.h"
#include "core/roots/LanguageManger.h"
#include "core/roots/MessageBoxController.h"
#include "core/roots/StandInAssets.h"
#include "core/roots/WindowPrefabs.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "http/HttpClient.h"
#include "ngui/UILabel.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/HTTPClientAPI.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetworkSender.h"
#include "tables/TableManager.h"

using namespace card_net;

NetTest::NetTest() { world.AllowErrors(); }

void NetTest::SetUp() {
  // Without the variable the resources are looked up under the current directory, so the tests
  // must then be started from the project root.
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  eng::Application::SetResourcesPath(std::string(source ? source : ".") + "/resources");
  QvGame::Table::TableManager::ResetAll();
  BoxManager::ResetForTests();
  LanguageManger::ResetForTests();
  Games::CharacterLogic::Obj_MyselfPlayer::ReleaseMe();
  StandInAssets::RegisterCore();
  BoxPrefabs::Register();
  WindowPrefabs::Register();
  GameManager::get_Instance();
  auto camera = eng::GameObject::Create("Main Camera");
  camera->SetTag(eng::Camera::kMainCameraTag);
  camera->AddComponent<eng::Camera>();
  NetworkSender::ResetForTests();
  HTTPClientAPI::serverUri = server.url();
  // Comes last, so lines logged during set-up do not count in a test that checks its own errors.
  eng::Debug::Clear();
}

eng::Ref<MessageBoxController> NetTest::OpenBox() {
  auto box = BoxManager::getCurrentBox();
  return box ? box->GetComponent<MessageBoxController>() : eng::Ref<MessageBoxController>();
}

// Gives an empty text when the box has no label as well, so an empty result alone does not prove
// that no box is open.
std::string NetTest::OpenBoxText() {
  auto box = OpenBox();
  if (!box || !box->textLabel) return {};
  auto label = box->textLabel->GetComponent<UILabel>();
  return label ? label->text() : std::string();
}

void NetTest::TearDown() {
  // No transfer of this test may complete into the next one.
  server.Release();
  // Must run before the resets below, or a finishing transfer could still touch the sender after
  // it was reset.
  http::HttpClient::WaitForAll();
  NetworkSender::ResetForTests();
  Games::CharacterLogic::Obj_MyselfPlayer::ReleaseMe();
  QvGame::Table::TableManager::ResetAll();
}

// Tests the condition at once and then about every millisecond on the calling thread. A timeout
// returns false without failing the test, so the caller has to check the result.
bool NetTest::WaitFor(const std::function<bool()>& condition) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// True does not promise a reply: a request that ended with an empty queue satisfies it too. False
// means that neither happened within the time limit.
bool NetTest::WaitForReplyOrEnd(size_t queued) {
  return WaitFor([queued] { return NetManager::pendingCount() >= queued || !NetworkSender::Instance().busy.load(); });
}
