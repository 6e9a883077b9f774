/*
 * Prepares the client's process-wide state for one test. The constructor points the engine at a
 * data folder and the resources, drops tables, boxes and the player model left from before, then
 * registers assets and prefabs; after that a test can write tables, add a camera and step frames.
 * Each table write also drops the loaded tables, so the next read sees the new content. Paths and
 * caches are global, so two worlds alive at once would overwrite each other's.
 */
#include "ClientWorld.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>

#include "ALSystemLib/LinuxSystem.h"
#include "core/roots/BoxManager.h"
#include "core/roots/BoxPrefabs.h"
#include "core/roots/GameManager.h"
#include "core/roots/LanguageManger.h"
#include "core/roots/MessageBoxController.h"
#include "core/roots/ScreenText.h"
#include "core/roots/StandInAssets.h"
#include "core/roots/Transfers.h"
#include "core/roots/WindowPrefabs.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/PlayerPrefs.h"
#include "native/NativeBridge.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/HTTPClientAPI.h"
#include "tables/TableManager.h"

ClientWorld::ClientWorld(std::filesystem::path dataFolder) {
  static std::atomic<int> serial{0};
  // Must be read before dataFolder is moved from below; the destructor uses it to decide whether
  // to delete the folder.
  ownsData_ = dataFolder.empty();
  // The process id keeps parallel test processes apart and the serial keeps worlds within one
  // process apart: the first two in process 812 get client-test-812-0 and client-test-812-1.
  data_ = ownsData_ ? std::filesystem::temp_directory_path() /
                          ("client-test-" + std::to_string(getpid()) + "-" + std::to_string(serial++))
                    : std::move(dataFolder);
  std::filesystem::create_directories(data_);
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  eng::Application::SetPersistentDataPath(data_.string());
  LinuxSystem::setDocumentDirectory(data_.string());
  eng::Application::SetResourcesPath((std::filesystem::path(source ? source : ".") / "resources").string());
  if (!ownsData_) eng::PlayerPrefs::ResetForTests(false);
  QvGame::Table::TableManager::ResetAll();
  BoxManager::ResetForTests();
  LanguageManger::ResetForTests();
  Games::CharacterLogic::Obj_MyselfPlayer::ReleaseMe();
  StandInAssets::RegisterCore();
  BoxPrefabs::Register();
  WindowPrefabs::Register();
  BoxManager::WatchBuiltInTables();
}

bool ClientWorld::TransferInFlight() const {
  const Transfers now = Transfers::Now();
  // A post the partner has not received yet (a request sent again after a held one) is waited
  // for: no reply is coming only while every open post is one the partner holds.
  const int32_t heldMessages = held_.messages ? held_.messages() : 0;
  // With two messages held and two posts open, the partner has them all and nothing is waited for.
  // A third open post makes 3 <= 2 false, so the message counts as in flight again.
  const bool messageHeld =
      heldMessages > 0 && card_net::HTTPClientAPI::openPosts() <= static_cast<size_t>(heldMessages);
  const bool updateHeld = held_.update && held_.update();
  // Web and native transfers have no held counterpart, so either one alone keeps this true.
  return (now.message && !messageHeld) || now.web || now.native || (now.update && !updateHeld);
}

void ClientWorld::StepFrame(float dt) {
  Step(dt);
  if (turnRunLoop) NativeBridge::RunFrame(dt);
}

ClientWorld::~ClientWorld() {
  QvGame::Table::TableManager::ResetAll();
  std::error_code ec;
  // The error_code overload reports a failed removal through ec instead of throwing a filesystem
  // error out of the destructor.
  if (ownsData_) std::filesystem::remove_all(data_, ec);
  if (!resources_.empty()) std::filesystem::remove_all(resources_, ec);
}

void ClientWorld::AddMainCamera() {
  if (camera_) return;
  // The game clock runs before any box, as it does from the start of the game.
  GameManager::get_Instance();
  camera_ = eng::GameObject::Create("Main Camera");
  camera_->SetTag(eng::Camera::kMainCameraTag);
  camera_->AddComponent<eng::Camera>();
}

void ClientWorld::WriteTable(std::string_view baseName, std::string_view content) const {
  const std::filesystem::path path = QvGame::Table::TableManager::UpdatedCopyPath(baseName);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // ASSERT_TRUE returns from this function on failure, so the reset below is skipped while the
  // calling test itself carries on.
  ASSERT_TRUE(out.good());
  QvGame::Table::TableManager::ResetAll();
}

void ClientWorld::WriteBuiltInTable(std::string_view baseName, std::string_view content) {
  // The first call copies the whole resources tree and redirects the engine to the copy, so the
  // write below leaves the source folder untouched. Later calls reuse that copy and keep the
  // tables written earlier.
  if (resources_.empty()) {
    static std::atomic<int> serial{0};
    resources_ = std::filesystem::temp_directory_path() /
                 ("client-resources-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
    // Clears a folder left by an earlier process with the same id, since a recursive copy without
    // an overwrite option fails on files that already exist.
    std::filesystem::remove_all(resources_);
    std::filesystem::copy(eng::Application::resourcesPath(), resources_, std::filesystem::copy_options::recursive);
    eng::Application::SetResourcesPath(resources_.string());
  }
  std::ofstream out(resources_ / "tables" / (std::string(baseName) + ".txt"), std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  ASSERT_TRUE(out.good());
  QvGame::Table::TableManager::ResetAll();
}

eng::Ref<MessageBoxController> ClientWorld::OpenBox() { return ScreenText::OpenBox(); }

std::string ClientWorld::LabelText(const eng::Ref<eng::GameObject>& holder) { return ScreenText::Label(holder); }

bool ClientWorld::TapPreviewShut() {
  const auto box = OpenBox();
  if (!box || box->getMessageType() != BoxManager::MessageType::CardInfo) return false;
  if (!Tap(box->gameObject())) return false;
  Step();
  // The box Ref was set before the tap and can turn false only when its controller is destroyed,
  // so success needs that as well as no current box.
  return !BoxManager::getCurrentBox() && !box;
}
