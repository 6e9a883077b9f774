#pragma once
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../lottery/LotteryWorld.h"
#include "core/GlobalSave.h"
#include "core/roots/BoxManager.h"
#include "engine/Application.h"
#include "ios/PaymentRoute.h"
#include "native/DeviceHelper.h"
#include "native/NativeBridge.h"
#include "protocol/messages/CSPVPShop.h"
#include "protocol/messages/CSShop.h"
#include "protocol/messages/SC30039.h"
#include "protocol/messages/SC30041.h"
#include "protocol/messages/SCPPVerifyCharge.h"
#include "screens/world/PurchaseHelper.h"
#include "screens/world/PvPShopControl.h"
#include "screens/world/ShopController.h"

// A payment channel as the tests drive it: its style and the ids of its product list and
// verification requests and of the verification reply.
struct PayChannel {
  int32_t style = 0;
  const char* name = "";
  int32_t listRequest = 0, verifyRequest = 0, verifyReply = 0;
};
inline constexpr PayChannel kAppStoreChannel{3, "AppStore", 20099, 20101, 20102};
inline constexpr PayChannel kIAppPayChannel{2, "IAppPay", 20095, 20097, 20098};
inline constexpr PayChannel kPPChannel{4, "PP", 20109, 20111, 20112};

// The main scene with the shop windows and the lottery, logged in over loopback to a local game
// server that holds the test's player.
class ShopWorld : public LotteryWorld {
 public:
  // Native answers (the second service's result, the pings) come on the main run loop.
  ShopWorld() {
    turnRunLoop = true;
    NativeBridge::WireMessages();
  }

  static constexpr int32_t kCSShop = 20070;
  static constexpr int32_t kCSPVPShop = 20086;

  // A player past the tutorial at level 16 with diamonds, ranked score and room everywhere.
  Player Shopper(int32_t diamonds, int64_t score = 0) {
    Player p = Drawer(0, diamonds);
    p.level = 16;
    p.power = 10;
    p.pvpScore = score;
    return p;
  }

  static eng::Ref<ShopController> Shop() {
    const auto go = MainRoot()->getController(MainUILogic::ChildIndex::Shop);
    return go ? go->GetComponent<ShopController>() : eng::Ref<ShopController>();
  }
  static eng::Ref<PvPShopControl> PvPShop() {
    const auto go = MainRoot()->getController(MainUILogic::ChildIndex::PvPShop);
    return go ? go->GetComponent<PvPShopControl>() : eng::Ref<PvPShopControl>();
  }
  // The purchase kinds the server received, in order.
  std::vector<int32_t> ShopKinds() const {
    std::vector<int32_t> out;
    for (const auto& r : server.Sent(kCSShop)) out.push_back(Parsed<kelgame::message::CSShop>(r).Type());
    return out;
  }
  std::vector<int32_t> RankedRows() const {
    std::vector<int32_t> out;
    for (const auto& r : server.Sent(kCSPVPShop)) out.push_back(Parsed<kelgame::message::CSPVPShop>(r).Type());
    return out;
  }
  template <class T>
  static T Parsed(const GameServer::Request& r) {
    return LocalGameServer::Parsed<T>(r);
  }
  // The game on the device with the channel: the build's style in the payment settings and the
  // tracking server in the device settings of the game's data folder, the plug-in started.
  // Pings go to `tracking` ("" : the local game server).
  void UseChannel(const PayChannel& channel, const std::string& tracking = {}) {
    const std::filesystem::path data = eng::Application::persistentDataPath();
    std::filesystem::create_directories(data / "settings");
    std::ofstream(data / "settings" / "device.txt")
        << "tracking_base_url=" << (tracking.empty() ? server.BaseUrl() : tracking) << "/adapi/\n";
    SetSettings(data / ios::PaymentRoute::kSettingsFile,
                {{std::string(ios::PaymentRoute::kIapStyle), std::to_string(channel.style)}});
    eng::Application::SetPlatform(eng::RuntimePlatform::IPhonePlayer);
    DeviceHelper::InitState();
  }
  // The store kit's and the second service's outcome, paying through the server; the channel
  // stays.
  static void WritePaymentSettings(const std::filesystem::path& folder, const std::string& outcome,
                                   const std::string& server) {
    SetSettings(folder / ios::PaymentRoute::kSettingsFile,
                {{std::string(ios::PaymentRoute::kOutcome), outcome},
                 {std::string(ios::PaymentRoute::kPayUrl), server + GameServer::PaymentPath}});
  }
  // Sets the keys in a settings file, keeping its other lines.
  static void SetSettings(const std::filesystem::path& file,
                          const std::vector<std::pair<std::string, std::string>>& values) {
    std::string kept, line;
    for (std::ifstream in(file); std::getline(in, line);) {
      bool replaced = false;
      for (const auto& [key, value] : values) replaced = replaced || line.rfind(key + "=", 0) == 0;
      if (!replaced) kept += line + "\n";
    }
    for (const auto& [key, value] : values) kept += key + "=" + value + "\n";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << kept;
  }
  // The channel's saved order, as the purchase would have saved it; false when it was not saved.
  [[nodiscard]] static bool SaveOrder(const PayChannel& channel, const std::string& order, int32_t goods,
                                      int64_t payer) {
    const std::string product = std::to_string(100 + goods);
    if (channel.style == kIAppPayChannel.style) return GlobalSave::SetIAppPayOrder(order, goods, product, payer);
    if (channel.style == kPPChannel.style) return GlobalSave::SetPPPayOrder(goods, product, order, 30, "uid", 0, payer);
    return GlobalSave::SetAppStoreOrder(order, goods, product, "receipt", payer);
  }
  static std::vector<GlobalSave::SOrder> SavedOrders(const PayChannel& channel) {
    if (channel.style == kIAppPayChannel.style) return GlobalSave::GetIAppPayOrders();
    if (channel.style == kPPChannel.style) return GlobalSave::GetPPPayOrders();
    return GlobalSave::GetAppStoreOrders();
  }
  // The channel's first saved order.
  static std::optional<GlobalSave::SOrder> SavedOrder(const PayChannel& channel) {
    const auto all = SavedOrders(channel);
    return all.empty() ? std::nullopt : std::optional<GlobalSave::SOrder>(all.front());
  }
  // The channel's verification reply (the three channels' share one form), each field left out
  // when none; written by hand, as the encoder refuses a reply without its required fields.
  static std::vector<uint8_t> Verification(const PayChannel&, std::optional<int32_t> result, int32_t goods,
                                           const std::optional<std::string>& order, int32_t dollar = 0) {
    std::vector<uint8_t> out;
    const auto varint = [&](uint8_t tag, int64_t value) {
      out.push_back(tag);
      auto bits = static_cast<uint64_t>(value);
      do {
        const auto low = static_cast<uint8_t>(bits & 0x7f);
        bits >>= 7;
        out.push_back(bits ? static_cast<uint8_t>(low | 0x80) : low);
      } while (bits);
    };
    if (result) varint(0x08, *result);
    varint(0x10, goods);
    varint(0x18, dollar);
    if (order) {
      out.push_back(0x22);
      out.push_back(static_cast<uint8_t>(order->size()));
      out.insert(out.end(), order->begin(), order->end());
    }
    return out;
  }

  // Logs in as the account again, as after a restart or a logout: a fresh player model, the main
  // scene, the login with the user data, and the main scene opened after it, whose start
  // verifies the account's undecided orders.
  bool LogInAgain(int64_t as) {
    account = as;
    // What the login scene's load ends: the session's purchase and its model.
    PurchaseHelper::Instance().Forget();
    Games::CharacterLogic::Obj_MyselfPlayer::ReleaseMe();
    BootMainScene();
    server.ProveDevice(as);
    if (!Call([&](auto done) { card_net::NetworkSender::Instance().Login(done, std::to_string(as), 0); })) return false;
    if (!Call([&](auto done) { card_net::NetworkSender::Instance().GetUserInfo(done); })) return false;
    BootMainScene();
    return Settle();
  }

  // Taps the open box's yes button.
  bool TapYes() {
    const auto yes = BoxManager::getYesButton();
    return yes && Tap(yes);
  }
};
