#include "core/roots/Transfers.h"

#include "engine/WWW.h"
#include "ios/URLConnection.h"
#include "native/ResUpdate.h"
#include "protocol/net/HTTPClientAPI.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetworkSender.h"

Transfers Transfers::Now() {
  Transfers now;
  // A post whose request has ended may still bring a late reply, which is applied.
  now.message = (card_net::NetworkSender::Instance().busy.load() || card_net::HTTPClientAPI::openPosts() > 0) &&
                card_net::NetManager::pendingCount() == 0;
  now.web = eng::WWW::InFlight() > 0;
  now.native = ios::URLConnection::ActiveCount() > 0;
  now.update = ResUpdate::Running();
  return now;
}

bool Transfers::InFlight() {
  const Transfers now = Now();
  return now.message || now.web || now.native || now.update;
}
