#include "FriendsWalk.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "core/BoxManager.h"
#include "core/MainUILogic.h"
#include "core/UiEdits.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "ngui/UIImageButton.h"
#include "ngui/UIInput.h"
#include "ngui/UILabel.h"
#include "player/MailInfo.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/UserFriend.h"
#include "protocol/net/NetworkSender.h"
#include "screens/world/FriendAddController.h"
#include "screens/world/FriendController.h"
#include "screens/world/FriendInfoController.h"
#include "screens/world/FriendItemLook.h"
#include "screens/world/MailCheckController.h"
#include "screens/world/MailController.h"
#include "screens/world/MainController.h"
#include "screens/world/SendMailController.h"
#include "screens/world/TeamController.h"

namespace {

using Index = MainUILogic::ChildIndex;
using Games::CharacterLogic::Obj_MyselfPlayer;
using M = MailController;
using UiEdits::ChildOf;

std::string TextOf(const eng::Ref<eng::GameObject>& parent, std::string_view path) {
  const auto t = parent ? parent->transform()->Find(path) : eng::Ref<eng::Transform>();
  const auto label = t ? t->gameObject()->GetComponent<UILabel>() : eng::Ref<UILabel>();
  return label ? label->text() : std::string();
}

// The button of a mail item's holder (named with the mail id).
eng::Ref<eng::GameObject> MailButton(const eng::Ref<eng::GameObject>& item, std::string_view holder) {
  return ChildOf(ChildOf(item, holder), item ? item->name() : std::string());
}

bool Enabled(const eng::Ref<eng::GameObject>& button) {
  const auto image = button ? button->GetComponent<UIImageButton>() : eng::Ref<UIImageButton>();
  return image && image->isEnabled();
}

}  // namespace

void FriendsWalk::LookAtMainScene() {
  if (step_ == Step::Main) {
    if (!ReachMainScreen()) return;
    step_ = Step::Open;
  }
  const auto root = eng::Object::FindObjectOfType<MainUILogic>();
  if (!root) return Fail("the main scene has no root");
  TakeStep(*root);
}

void FriendsWalk::TakeStep(MainUILogic& root) {
  // Nothing moves on while a request is in flight; a pop-up, printed, is answered once it
  // offers its button.
  if (card_net::NetworkSender::Instance().busy) return;
  if (BoxManager::getCurrentBox()) {
    if (Shown(BoxManager::getYesButton())) Press(BoxManager::getYesButton(), "OK");
    return;
  }
  const Index shown = root.getCurrentWindowIndex();
  const auto list = Window<FriendController>(root, Index::Friend);
  const auto detail = Window<FriendInfoController>(root, Index::FriendInfo);
  const auto composer = Window<SendMailController>(root, Index::SendMail);
  const auto search = Window<FriendAddController>(root, Index::FriendAdd);
  const auto box = Window<MailController>(root, Index::Mail);
  const auto reader = Window<MailCheckController>(root, Index::MailCheck);
  const auto windowName = [&](Index index) { return std::string(MainUILogic::ChildIndexName(index)); };
  switch (step_) {
    case Step::Main: return;
    case Step::Open:
      if (Press(BarButton(root, MainController::FriendButtonChild), "friends")) step_ = Step::List;
      return;
    case Step::List: {
      if (shown != Index::Friend || !list) return;
      ReachWindow(windowName(Index::Friend), {});
      out_ << "  friends " << list->countLabel->text() << "\n";
      for (const auto& item : list->items)
        out_ << "  friend: " << TextOf(item, FriendController::ItemNameChild) << ", level "
             << TextOf(item, FriendController::ItemLevelChild) << ", " << TextOf(item, FriendItemLook::OnlineChild)
             << (ChildOf(item, FriendController::ItemGiftMarkChild)->activeSelf() ? ", stamina to collect" : "")
             << "\n";
      if (list->items.empty()) return Fail("the friend list is empty");
      friendId_ = std::stoll(list->items.front()->name());
      if (!Press(list->items.front(), "the first friend")) return;
      step_ = Step::Detail;
      return;
    }
    case Step::Detail: {
      if (shown != Index::FriendInfo || !detail) return;
      ReachWindow(windowName(Index::FriendInfo), {});
      out_ << "  name: " << detail->nameLabel->text() << ", " << detail->idLabel->text() << "\n";
      out_ << "  send: " << (Enabled(detail->giveButton) ? "on" : "off")
           << ", collect: " << (Enabled(detail->getButton) ? "on" : "off") << ", energy "
           << Obj_MyselfPlayer::GetMe()->power << "\n";
      if (!Press(detail->getButton, "collect stamina")) return;
      step_ = Step::Collected;
      return;
    }
    case Step::Collected: {
      out_ << "  energy " << Obj_MyselfPlayer::GetMe()->power
           << ", collect: " << (Enabled(detail->getButton) ? "on" : "off") << "\n";
      if (!Press(detail->giveButton, "send stamina")) return;
      step_ = Step::Sent;
      return;
    }
    case Step::Sent: {
      out_ << "  send: " << TextOf(detail->giveButton, FriendInfoController::GiveButtonLabelChild) << "\n";
      if (!Press(ChildOf(detail->gameObject(), FriendInfoController::MailButtonChild), "write a mail")) return;
      step_ = Step::Compose;
      return;
    }
    case Step::Compose: {
      if (shown != Index::SendMail || !composer) return;
      ReachWindow(windowName(Index::SendMail), {});
      composer->contentInput->SetText("Thanks for the stamina!");
      out_ << "  to: " << composer->targetLabel->text() << ", text: " << composer->contentInput->text() << "\n";
      if (!Press(ChildOf(composer->gameObject(), SendMailController::SendButtonChild), "send the mail")) return;
      step_ = Step::Written;
      return;
    }
    case Step::Written: {
      if (shown != Index::FriendInfo) return;
      ReachWindow(windowName(Index::FriendInfo), {});
      out_ << "  mail sent\n";
      if (!Press(ChildOf(detail->gameObject(), FriendInfoController::BackButtonChild), "back")) return;
      step_ = Step::ListAgain;
      return;
    }
    case Step::ListAgain: {
      if (shown != Index::Friend || !list) return;
      ReachWindow(windowName(Index::Friend), {});
      out_ << "  friends " << list->countLabel->text() << "\n";
      if (!Press(ChildOf(list->gameObject(), FriendController::SearchButtonChild), "search")) return;
      step_ = Step::Search;
      return;
    }
    case Step::Search: {
      if (shown != Index::FriendAdd || !search) return;
      ReachWindow(windowName(Index::FriendAdd), {});
      out_ << "  own id: " << search->ownIdLabel->text() << "\n";
      search->input->SetText(std::to_string(friendId_));
      out_ << "  search: " << search->input->text() << "\n";
      if (!Press(ChildOf(search->gameObject(), FriendAddController::SearchButtonChild), "search")) return;
      step_ = Step::Found;
      return;
    }
    case Step::Found: {
      if (search->items.empty()) return Fail("the search found nobody");
      const auto item = search->items.front();
      out_ << "  found: " << TextOf(item, FriendController::ItemNameChild) << ", level "
           << TextOf(item, FriendController::ItemLevelChild) << ", " << TextOf(item, FriendItemLook::OnlineChild)
           << "\n";
      // The one found is a friend already: a player goes back rather than ask again, which the
      // server would refuse.
      const auto& friends = Obj_MyselfPlayer::GetMe()->friendList;
      if (std::any_of(friends.begin(), friends.end(), [&](const auto& f) { return f && f->guid == friendId_; })) {
        out_ << "  already in the friend list\n";
        if (!Press(ChildOf(search->gameObject(), FriendAddController::BackButtonChild), "back")) return;
      } else if (!Press(ChildOf(item, FriendAddController::ItemAddButtonChild), "add")) {
        return;
      }
      step_ = Step::Added;
      return;
    }
    case Step::Added: {
      if (shown != Index::Friend) return;
      ReachWindow(windowName(Index::Friend), {});
      // The mailbox opens from the main window.
      if (!Press(ChildOf(list->gameObject(), FriendController::BackButtonChild), "back")) return;
      step_ = Step::MailHome;
      return;
    }
    case Step::MailHome: {
      if (shown != Index::Main) return;
      ReachWindow(windowName(Index::Main), {});
      if (!Press(ChildOf(root.getController(Index::Main), TeamController::MailButtonChild), "mailbox")) return;
      step_ = Step::Mailbox;
      return;
    }
    case Step::Mailbox:
    case Step::Goods:
    case Step::Delete: {
      if (shown != Index::Mail || !box || box->showFriendApply) return;
      ReachWindow(windowName(Index::Mail), {});
      if (step_ == Step::Mailbox) {
        out_ << "  unread " << Obj_MyselfPlayer::GetMe()->noReadMail << ", applications "
             << TextOf(box->applyBadge, M::BadgeCountChild) << ", " << box->countLabel->text() << "\n";
        for (const auto& item : box->items)
          out_ << "  mail: " << TextOf(item, M::ItemFromChild) << ", " << TextOf(item, M::ItemDateChild) << ", "
               << TextOf(item, M::ItemContentChild) << "\n";
      }
      // The player's mail, or the goods not taken.
      for (const auto& item : box->items) {
        const auto wanted = MailButton(item, step_ == Step::Goods    ? M::ItemReceiveChild
                                             : step_ == Step::Delete ? M::ItemDeleteChild
                                                                     : M::ItemReadChild);
        if (!wanted || !wanted->activeInHierarchy()) continue;
        const std::string what = step_ == Step::Goods    ? "take the goods of "
                                 : step_ == Step::Delete ? "delete "
                                                         : "read ";
        if (!Press(wanted, what + TextOf(item, M::ItemFromChild) + "'s mail")) return;
        step_ = step_ == Step::Goods ? Step::Taken : step_ == Step::Delete ? Step::Deleted : Step::Reader;
        return;
      }
      return Fail("the mailbox has no mail for the next step");
    }
    case Step::Reader: {
      if (shown != Index::MailCheck || !reader) return;
      ReachWindow(windowName(Index::MailCheck), {});
      out_ << "  from: " << reader->fromLabel->text() << ", text: " << reader->contentLabel->text() << "\n";
      if (!Press(ChildOf(reader->gameObject(), MailCheckController::ReplyButtonChild), "reply")) return;
      step_ = Step::Reply;
      return;
    }
    case Step::Reply: {
      if (shown != Index::SendMail || !composer) return;
      ReachWindow(windowName(Index::SendMail), {});
      composer->contentInput->SetText("Thank you!");
      out_ << "  to: " << composer->targetLabel->text() << ", text: " << composer->contentInput->text() << "\n";
      if (!Press(ChildOf(composer->gameObject(), SendMailController::SendButtonChild), "send the reply")) return;
      step_ = Step::Replied;
      return;
    }
    case Step::Replied: {
      if (shown != Index::MailCheck || !reader) return;
      ReachWindow(windowName(Index::MailCheck), {});
      out_ << "  reply sent\n";
      if (!Press(ChildOf(reader->gameObject(), MailCheckController::BackButtonChild), "back")) return;
      step_ = Step::Goods;
      return;
    }
    case Step::Taken: {
      out_ << "  gold " << Obj_MyselfPlayer::GetMe()->money << ", cards "
           << Obj_MyselfPlayer::GetMe()->cardBagList.size() << ", " << box->countLabel->text() << "\n";
      if (!Press(box->applyButton, "applications")) return;
      step_ = Step::Applications;
      return;
    }
    case Step::Applications: {
      if (!box->showFriendApply) return;
      for (const auto& item : box->items) {
        out_ << "  application: " << TextOf(item, M::ItemFromChild) << ", level " << TextOf(item, M::ItemLevelChild)
             << "\n";
      }
      if (box->items.empty()) return Fail("no application to agree to");
      mailId_ = std::stoll(box->items.front()->name());
      if (!Press(MailButton(box->items.front(), M::ItemAgreeChild), "agree")) return;
      step_ = Step::Agreed;
      return;
    }
    case Step::Agreed: {
      out_ << "  applications left " << box->items.size() << "\n";
      if (!Press(ChildOf(box->gameObject(), M::BackButtonChild), "back")) return;
      step_ = Step::Delete;
      return;
    }
    case Step::Deleted: {
      out_ << "  " << box->countLabel->text() << "\n";
      if (!Press(ChildOf(box->gameObject(), M::BackButtonChild), "back")) return;
      step_ = Step::Home;
      return;
    }
    case Step::Home: {
      if (shown != Index::Main) return;
      ReachWindow(windowName(Index::Main), {});
      out_ << "friends walk done\n";
      step_ = Step::Done;
      state_ = State::Arrived;
      return;
    }
    case Step::Done: return;
  }
}
