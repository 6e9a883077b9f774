#include "protocol/net/RequestKinds.h"

#include <algorithm>
#include <iterator>

#include "protocol/messages/Messages.h"

namespace card_net {

namespace {

namespace msg = kelgame::message;
using ID = msg::MessageID;

// The lists, the board of ranked opponents, the score, the friend search and the product lists.
constexpr ID kAsking[] = {
    ID::CSFriendsList, ID::CSSearchFriend, ID::CSGetRandomAssistanceList, ID::CSMailList,
    ID::CSTaskList,    ID::CSAskPVPList,   ID::CSAskScoreShopFresh,       ID::CSProductList,
    ID::CS20038,       ID::CS20040,        ID::CSVEloProductList,         ID::CSPPProductList,
};

// The user-data request also creates the player, by its flag.
constexpr int32_t kSendExistingPlayer = 2;

}  // namespace

bool RequestKinds::OnlyAsks(const PacketDistributed& request) {
  const auto id = static_cast<ID>(request.getMessageID());
  if (id == ID::CSAskUserData) {
    const auto* ask = dynamic_cast<const msg::CSAskUserData*>(&request);
    return ask != nullptr && ask->IsNewUser() == kSendExistingPlayer;
  }
  return std::find(std::begin(kAsking), std::end(kAsking), id) != std::end(kAsking);
}

}  // namespace card_net
