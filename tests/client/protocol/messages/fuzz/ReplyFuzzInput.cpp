#include "fuzz/ReplyFuzzInput.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/roots/BoxManager.h"
#include "core/roots/BoxPrefabs.h"
#include "core/roots/GameManager.h"
#include "core/roots/StandInAssets.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/test/World.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/messages/MessageFactory.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetworkSender.h"
#include "protocol/net/UIListener.h"

namespace {

using Factory = kelgame::message::MessageFactory;

// The world the replies land in, made once: the sample tables, the pop-up prefabs, the receiver.
eng::test::World& Setup() {
  static eng::test::World* world = [] {
    auto* made = new eng::test::World();
    made->AllowErrors();
    const char* source = std::getenv("PROJECT_SOURCE_DIR");
    eng::Application::SetResourcesPath(std::string(source ? source : ".") + "/resources");
    eng::Application::SetPersistentDataPath(
        (std::filesystem::temp_directory_path() / ("reply-fuzz-" + std::to_string(::getpid()))).string());
    StandInAssets::RegisterCore();
    BoxPrefabs::Register();
    GameManager::get_Instance();
    card_net::NetworkSender::ResetForTests();
    return made;
  }();
  return *world;
}

}  // namespace

void ReplyFuzzInput::Run(const uint8_t* data, size_t size) {
  Setup();
  if (size < 4) {
    return;
  }
  // Mostly ids that have a class; any other value still goes down the same road.
  uint32_t raw = 0;
  for (int i = 0; i < 4; ++i) raw |= static_cast<uint32_t>(data[i]) << (8 * i);
  const int32_t id = (raw & 0x80000000u) != 0 ? static_cast<int32_t>(raw & 0x7fffffffu) - 1
                                              : Factory::kClassIds[raw % Factory::kClassCount];
  Games::CharacterLogic::Obj_MyselfPlayer::ReleaseMe();
  card_net::NetworkSender::Instance().busy = true;
  card_net::UIListener::Instance().callback = [](bool) {};
  card_net::NetManager::addPacket(id, std::vector<uint8_t>(data + 4, data + size));
  card_net::NetManager::tick();
  // Whatever came, the request is over: read, refused or not readable, never left in flight.
  if (card_net::NetworkSender::Instance().busy) {
    std::fprintf(stderr, "reply %d left its request in flight\n", id);
    std::abort();
  }
  // The pop-up an input leaves goes, and with the frame's end the objects it made.
  BoxManager::removeMessage();
  Setup().Step();
  eng::Debug::Clear();
}
