#include "player/Obj_MyselfPlayer.h"

namespace Games::CharacterLogic {

std::unique_ptr<Obj_MyselfPlayer> Obj_MyselfPlayer::instance_;

Obj_MyselfPlayer* Obj_MyselfPlayer::GetMe() {
  if (!instance_) {
    instance_ = std::make_unique<Obj_MyselfPlayer>();
    instance_->InitState();
  }
  return instance_.get();
}

void Obj_MyselfPlayer::ReleaseMe() { instance_.reset(); }

Obj_MyselfPlayer::Obj_MyselfPlayer() : curMail(std::make_shared<MailInfo>()) {
  teamCards.fill(-1);
  battleArray.fill(-1);
}

Obj_MyselfPlayer::~Obj_MyselfPlayer() = default;

void Obj_MyselfPlayer::InitState() {
  itemList.clear();
  activityCopys.clear();
  normalCopys.clear();
  cardBagList.clear();
  friendList.clear();
  assistFriendList.clear();
}

}  // namespace Games::CharacterLogic
