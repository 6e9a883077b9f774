#include "protocol/net/NetworkReceiver.h"

#include <string>

#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/messages/Messages.h"
#include "protocol/net/NetPrefKeys.h"
#include "protocol/net/NetworkSender.h"
#include "protocol/net/UIListener.h"

namespace card_net {

namespace msg = kelgame::message;
using Games::CharacterLogic::Obj_MyselfPlayer;
using eng::PlayerPrefs;

namespace {

template <class Reply>
Reply Parse(const std::vector<uint8_t>& data) {
    Reply reply;
    reply.ParseFrom(data);
    return reply;
}

template <class Reply>
void ApplyVerification(const std::vector<uint8_t>& data) {
    const Reply reply = Parse<Reply>(data);
    Obj_MyselfPlayer::GetMe()->dollar = reply.PlayerDollar();
}

}  // namespace

bool NetworkReceiver::handle(int32_t id, const std::vector<uint8_t>& data) {
    if (id == static_cast<int32_t>(msg::MessageID::SCErrorMsg)) {
        applyError(data);
        return true;
    }
    const bool handled = apply(id, data);
    NetworkSender::Instance().sendFinish(true);
    UIListener::Instance().OnReceiveMsg(handled);
    return handled;
}

bool NetworkReceiver::apply(int32_t id, const std::vector<uint8_t>& data) {
    switch (static_cast<msg::MessageID>(id)) {
        case msg::MessageID::SCLoginRet:
            applyLogin(data);
            return true;
        case msg::MessageID::SCMailDelete:
            Parse<msg::SCMailDelete>(data);
            return true;
        case msg::MessageID::SCMailSend:
            Parse<msg::SCMailSend>(data);
            return true;
        case msg::MessageID::SCMailFriend:
            Parse<msg::SCMailFriend>(data);
            return true;
        case msg::MessageID::SCMailRead:
            Parse<msg::SCMailRead>(data);
            return true;
        case msg::MessageID::SCAskScoreShopFresh:
            // Widened with its sign.
            Obj_MyselfPlayer::GetMe()->pvpScore = Parse<msg::SCAskScoreShopFresh>(data).NScore();
            return true;
        case msg::MessageID::SC30039:
            ApplyVerification<msg::SC30039>(data);
            return true;
        case msg::MessageID::SC30041:
            ApplyVerification<msg::SC30041>(data);
            return true;
        case msg::MessageID::SCPPVerifyCharge:
            ApplyVerification<msg::SCPPVerifyCharge>(data);
            return true;
        default:
            return false;
    }
}

void NetworkReceiver::applyLogin(const std::vector<uint8_t>& data) {
    const msg::SCLoginRet reply = Parse<msg::SCLoginRet>(data);
    Obj_MyselfPlayer* me = Obj_MyselfPlayer::GetMe();
    PlayerPrefs::SetString(NetPrefKeys::LastServerAccountIdKey, std::to_string(reply.AccountId()));
    if (reply.HasUid()) {
        PlayerPrefs::SetString(NetPrefKeys::LastUidKey, reply.Uid());
        eng::Debug::LogWarning("platform user id: " + reply.Uid());
        me->uid = reply.Uid();
    }
    me->giftIsOn = reply.Giftison();
    if (!reply.HasType()) {
        eng::Debug::Log("game login answered");
        eng::Debug::Log("login state " + std::to_string(reply.State()) + ", account " +
                        std::to_string(reply.AccountId()));
    }
    // The counters went out with this login.
    for (int i = NetPrefKeys::FirstButtonStatId; i <= NetPrefKeys::LastButtonStatId; ++i) {
        const std::string key = NetPrefKeys::ButtonStatKey + std::to_string(i);
        if (PlayerPrefs::HasKey(key)) PlayerPrefs::DeleteKey(key);
    }
    PlayerPrefs::SetInt(NetPrefKeys::LoginClickCopyKey, PlayerPrefs::GetInt(NetPrefKeys::LoginClickKey, 0));
    PlayerPrefs::SetInt(NetPrefKeys::ServerListClickCopyKey, PlayerPrefs::GetInt(NetPrefKeys::ServerListClickKey, 0));
}

void NetworkReceiver::applyError(const std::vector<uint8_t>& data) {
    const msg::SCErrorMsg reply = Parse<msg::SCErrorMsg>(data);
    eng::Debug::LogError("server error " + std::to_string(reply.Type()));
    UIListener::Instance().OnReceiveMsg(false);
    NetworkSender::Instance().sendFinish(true);
}

}  // namespace card_net
