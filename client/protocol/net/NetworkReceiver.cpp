#include "protocol/net/NetworkReceiver.h"

#include <string>

#include "core/PlayerPrefsX.h"
#include "core/roots/BoxManager.h"
#include "core/roots/GameManager.h"
#include "core/roots/LoginLogic.h"
#include "core/roots/MainUILogic.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/messages/Messages.h"
#include "protocol/net/NetPrefKeys.h"
#include "protocol/net/NetworkSender.h"
#include "protocol/net/UIListener.h"
#include "screens/world/GiftWindow.h"
#include "screens/world/PurchaseHelper.h"
#include "tutorial/GuideManager.h"

namespace card_net {

namespace msg = kelgame::message;
using eng::PlayerPrefs;
using Games::CharacterLogic::Obj_MyselfPlayer;
using ID = msg::MessageID;

namespace {

template <class Reply>
Reply Parse(const std::vector<uint8_t>& data) {
  Reply reply;
  reply.ParseFrom(data);
  return reply;
}

Obj_MyselfPlayer& Me() { return *Obj_MyselfPlayer::GetMe(); }

// SCChangeMember's Issuccess of a team the server did not store.
constexpr int32_t kTeamChangeRefused = 0;

// The purchase decides what a verification reply may change: only the order it names.
template <class Reply>
void ApplyVerification(const std::vector<uint8_t>& data) {
  const Reply reply = Parse<Reply>(data);
  PurchaseHelper::VerificationReply fields;
  if (reply.HasResult()) fields.result = reply.Result();
  if (reply.HasOrderId()) fields.orderId = reply.OrderId();
  if (reply.HasPlayerDollar()) fields.playerDollar = reply.PlayerDollar();
  PurchaseHelper::ApplyVerification(fields);
}

void CloseWaitingBox() {
  UIListener& listener = UIListener::Instance();
  if (!listener.waiting) return;
  BoxManager::removeMessage();
  listener.waiting = false;
}

void CopyIntPref(std::string_view from, const char* to) {
  PlayerPrefs::SetInt(to, PlayerPrefs::GetInt(std::string(from), 0));
}

}  // namespace

bool NetworkReceiver::handle(int32_t id, const std::vector<uint8_t>& data) {
  if (id == static_cast<int32_t>(ID::SCErrorMsg)) {
    applyError(data);
    return true;
  }
  // A reply that throws, or that no case knows, leaves here before the request is ended; the
  // dispatcher ends it.
  if (!apply(id, data, false)) return false;
  NetworkSender::Instance().sendFinish(true);
  UIListener::Instance().OnReceiveMsg(true);
  return true;
}

bool NetworkReceiver::handleLate(int32_t id, const std::vector<uint8_t>& data) {
  if (id == static_cast<int32_t>(ID::SCErrorMsg)) {
    eng::Debug::LogError("server error " + std::to_string(Parse<msg::SCErrorMsg>(data).Type()) +
                         " answers an earlier request");
    return true;
  }
  return apply(id, data, true);
}

bool NetworkReceiver::apply(int32_t id, const std::vector<uint8_t>& data, bool late) {
  switch (static_cast<ID>(id)) {
    case ID::SCLoginRet: applyLogin(data); return true;
    case ID::SCAskUserData: Me().setUserInfo(Parse<msg::SCAskUserData>(data)); return true;
    case ID::SCBattleData:
      Me().SetBattleData(Parse<msg::SCBattleData>(data));
      eng::Debug::Log("stage fight data applied");
      return true;
    case ID::SCPVPBattleData: Me().SetPVPBattleData(Parse<msg::SCPVPBattleData>(data)); return true;
    case ID::SCChangeMember: {
      const auto reply = Parse<msg::SCChangeMember>(data);
      Me().teamChangeRefused = reply.HasIssuccess() && reply.Issuccess() == kTeamChangeRefused;
      if (Me().teamChangeRefused)
        eng::Debug::LogWarning("SCChangeMember: Issuccess 0, the team change was refused; the server's team is kept");
      if (reply.HasBagData()) Me().SetUserBagData(reply.BagData());
      return true;
    }
    case ID::SCCardCombiningRet: Me().SetCardCombingData(Parse<msg::SCCardCombiningRet>(data)); return true;
    case ID::SCCardEvolveRet: Me().SetCardEvolutionData(Parse<msg::SCCardEvolveRet>(data)); return true;
    case ID::SCCardStrengthenRet: Me().SetCardStrengthenData(Parse<msg::SCCardStrengthenRet>(data)); return true;
    case ID::SCFriendsList: {
      const auto reply = Parse<msg::SCFriendsList>(data);
      Me().setFriendsData(reply, reply.Friends_num(), reply.Friends_max());
      return true;
    }
    case ID::SCSearchFriend: Me().setSearchResult(Parse<msg::SCSearchFriend>(data)); return true;
    case ID::SCGiveFriendPower: Me().giveFriendPower(Parse<msg::SCGiveFriendPower>(data)); return true;
    case ID::SCGetFriendPower: Me().getFriendPower(Parse<msg::SCGetFriendPower>(data)); return true;
    case ID::SCADDFriend: {
      const auto reply = Parse<msg::SCADDFriend>(data);
      // Its pop-up would take the waiting box's place and then go with it when the
      // request ends; the waiting box goes first instead. A late one changes nothing but a box.
      if (late) return true;
      CloseWaitingBox();
      Me().addFriend(reply);
      return true;
    }
    case ID::SCDeleteFriend: Me().deleteFriend(Parse<msg::SCDeleteFriend>(data)); return true;
    case ID::SCGetRandomAssistanceList:
      Me().setAssistanceList(Parse<msg::SCGetRandomAssistanceList>(data));
      return true;
    case ID::SCSellCard: {
      Me().setSellCard(Parse<msg::SCSellCard>(data));
      // However late the reply, the list on screen (the owned list the player went back to
      // after the waiting box gave up, a picker) lists the sold cards no more.
      if (const auto logic = BoxManager::mainLogic()) logic->RedrawCardList();
      return true;
    }
    case ID::SCMailList: Me().setMailList(Parse<msg::SCMailList>(data)); return true;
    case ID::SCMailSystem: Me().receiveGoods(Parse<msg::SCMailSystem>(data)); return true;
    case ID::SCTaskList: Me().setTaskData(Parse<msg::SCTaskList>(data)); return true;
    case ID::SCFinishTask: Me().setFinishTask(Parse<msg::SCFinishTask>(data)); return true;
    case ID::SCGambleRet: Me().setLotteryData(Parse<msg::SCGambleRet>(data)); return true;
    case ID::SCAskPVPList: Me().SetPVPPlayerInfoData(Parse<msg::SCAskPVPList>(data)); return true;
    case ID::SCPVPShopRet: Me().SetPvPShopBuyRetData(Parse<msg::SCPVPShopRet>(data)); return true;
    case ID::SCProductList: Me().setPurchaseInfoData(Parse<msg::SCProductList>(data)); return true;
    case ID::SCRandomCardFree: Me().setFreeLotteryData(Parse<msg::SCRandomCardFree>(data)); return true;
    case ID::SC30038: Me().setPurchaseInfoData(Parse<msg::SC30038>(data)); return true;
    case ID::SC30040: Me().setPurchaseInfoData(Parse<msg::SC30040>(data)); return true;
    case ID::SCPPProductList: Me().setPurchaseInfoData(Parse<msg::SCPPProductList>(data)); return true;
    case ID::SCMailDelete: Parse<msg::SCMailDelete>(data); return true;
    case ID::SCMailSend: Parse<msg::SCMailSend>(data); return true;
    case ID::SCMailFriend: Parse<msg::SCMailFriend>(data); return true;
    case ID::SCMailRead: Parse<msg::SCMailRead>(data); return true;
    case ID::SCGMcmds: Me().GMCommand(Parse<msg::SCGMcmds>(data)); return true;
    case ID::SCShopRet: {
      const auto reply = Parse<msg::SCShopRet>(data);
      eng::Debug::Log("shop result " + std::to_string(reply.Result()));
      Me().ApplyBaseRecord(reply, "The shop's reply");
      return true;
    }
    case ID::SCGuide: {
      const auto reply = Parse<msg::SCGuide>(data);
      // The step the reply names is not used: this reply always ends the tutorial.
      GuideManager::get_Instance()->FinishedStep(GuideManager::GUIDE_END);
      Me().ApplyBaseRecord(reply, "The tutorial's reply");
      if (reply.HasBagData()) Me().SetUserBagData(reply.BagData());
      return true;
    }
    case ID::SCChangeName: {
      const auto reply = Parse<msg::SCChangeName>(data);
      eng::Debug::Log("rename result " + std::to_string(reply.Type()));
      if (reply.HasType()) Me().changeNameResult = reply.Type();
      Me().ApplyBaseRecord(reply, "The rename's reply");
      return true;
    }
    case ID::SCBindAccount: Me().SetVeloBindData(Parse<msg::SCBindAccount>(data)); return true;
    case ID::SCAskScoreShopFresh:
      Me().pvpScore = Parse<msg::SCAskScoreShopFresh>(data).NScore();  // widened with its sign
      return true;
    case ID::SCClearBattleData: Me().SetClearBattleData(Parse<msg::SCClearBattleData>(data)); return true;
    case ID::SC30039: ApplyVerification<msg::SC30039>(data); return true;
    case ID::SC30041: ApplyVerification<msg::SC30041>(data); return true;
    case ID::SCscode: {
      const auto reply = Parse<msg::SCscode>(data);
      if (reply.HasBagData()) Me().SetUserBagData(reply.BagData());
      Me().ApplyBaseRecord(reply, "The gift code's reply");
      GiftWindow::rewardReceived = reply.HasBagData() || reply.HasBaseData();
      return true;
    }
    case ID::SCPPVerifyCharge: ApplyVerification<msg::SCPPVerifyCharge>(data); return true;
    default: return false;
  }
}

void NetworkReceiver::applyLogin(const std::vector<uint8_t>& data) {
  const msg::SCLoginRet reply = Parse<msg::SCLoginRet>(data);
  Obj_MyselfPlayer& me = Me();
  PlayerPrefs::SetString(NetPrefKeys::LastServerAccountIdKey, std::to_string(reply.AccountId()));
  if (reply.HasUid()) {
    PlayerPrefs::SetString(NetPrefKeys::LastUidKey, reply.Uid());
    // The Uid proves this device's login to the server: it is kept, never logged.
    eng::Debug::Log("platform user id received");
    me.uid = reply.Uid();
  }
  me.giftIsOn = reply.Giftison();
  if (reply.HasType()) {
    me.SetVeloLoginData(reply);
  } else {
    eng::Debug::Log("game login answered");
    GameManager::get_Instance()->userLoginDone();
    me.SetLoginData(reply);
    eng::Debug::Log("login state " + std::to_string(reply.State()) + ", account " + std::to_string(reply.AccountId()));
  }
  // The counters went out with this login.
  for (int32_t i = PlayerPrefsX::kFirstButtonStatId; i <= PlayerPrefsX::kLastButtonStatId; ++i) {
    const std::string key = PlayerPrefsX::ButtonStatKeyOf(i);
    if (PlayerPrefs::HasKey(key)) PlayerPrefs::DeleteKey(key);
  }
  CopyIntPref(LoginLogic::LoginClickKey, NetPrefKeys::LoginClickCopyKey);
  CopyIntPref(LoginLogic::ServerListClickKey, NetPrefKeys::ServerListClickCopyKey);
  // The account ids are on disk before this frame goes on: a kill in it must not make the next
  // start ask for a new guest. A failure is logged by the store, which tries again at the frame's
  // end.
  (void)PlayerPrefs::Save();
}

void NetworkReceiver::applyError(const std::vector<uint8_t>& data) {
  const msg::SCErrorMsg reply = Parse<msg::SCErrorMsg>(data);
  eng::Debug::LogError("server error " + std::to_string(reply.Type()));
  NetworkSender::Instance().sendFinish(true);
  // The refusal's pop-up takes the waiting box's place (a refused login has boxes of its own,
  // BoxManager::ErrorBoxOf); then the caller hears it was refused.
  CloseWaitingBox();
  BoxManager::showErrorMessage(reply.Type(), NetworkSender::Instance().currentMessageId());
  UIListener::Instance().OnReceiveMsg(false);
}

}  // namespace card_net
