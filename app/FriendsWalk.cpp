/*
 * Plays a scripted visit to the friend and mail windows and prints what their labels show. Steps
 * returns an ordered script in which an entry has a name, the window it belongs to and an action
 * that reads that window and ends in a button press. The script goes from the main window to the
 * friend list, a friend's detail, a mail and a search, then back and through the mailbox. Many
 * actions print the result of the press before them, so the order of the entries matters. The
 * first friend's id is kept in friendId_ for the search steps, and the last entry marks the walk
 * as arrived.
 */
#include "FriendsWalk.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "core/LogText.h"
#include "core/roots/BoxManager.h"
#include "core/roots/FriendItemLook.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/ScreenText.h"
#include "core/roots/UiEdits.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "ngui/UIImageButton.h"
#include "ngui/UIInput.h"
#include "ngui/UILabel.h"
#include "player/MailInfo.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/UserFriend.h"
#include "screens/world/FriendAddController.h"
#include "screens/world/FriendController.h"
#include "screens/world/FriendInfoController.h"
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

// A label as the walk prints it: names and mails are other players' texts.
std::string TextOf(const eng::Ref<eng::GameObject>& parent, std::string_view path) {
  return LogText::Escaped(ScreenText::Label(parent, path));
}

// The button of a mail item's holder (named with the mail id).
eng::Ref<eng::GameObject> MailButton(const eng::Ref<eng::GameObject>& item, std::string_view holder) {
  // The button has the same name as its item: for an item named "12" this is the child "12" under
  // the holder. An empty item is not asked for its name; an empty one is passed instead.
  return ChildOf(ChildOf(item, holder), item ? item->name() : std::string());
}

// An empty reference, or an object without a UIImageButton, counts as off, so the steps can print
// a button's state without checking it first.
bool Enabled(const eng::Ref<eng::GameObject>& button) {
  const auto image = button ? button->GetComponent<UIImageButton>() : eng::Ref<UIImageButton>();
  return image && image->isEnabled();
}

}  // namespace

FriendsWalk::FriendsWalk(std::ostream& out) : MainRoadWalk(out, "friends") {
  // The stamina, mail and agreement each say so in a pop-up, which a player closes with OK.
  AnswerPopups();
}

// The actions run after this method has returned, so they must capture its local helpers by copy;
// a reference to one would dangle. `me` is fetched once, while the script is built, but its friend
// list is read when the step runs.
std::vector<MainRoadWalk::Step> FriendsWalk::Steps() {
  auto* me = Obj_MyselfPlayer::GetMe();
  // These getters name the same index as the steps that use them, and the steps use the result
  // without an empty check. Keep the two indexes in line when a step is moved or added.
  const auto list = [](MainUILogic& root) { return Window<FriendController>(root, Index::Friend); };
  const auto detail = [](MainUILogic& root) { return Window<FriendInfoController>(root, Index::FriendInfo); };
  // The mail composer: the text written, then sent.
  const auto send = [this](std::string text, std::string what) {
    // Text and name are copied into the action, so one helper serves both the first mail and the
    // reply.
    return [this, text, what](MainUILogic& root) {
      const auto mail = Window<SendMailController>(root, Index::SendMail);
      mail->contentInput->SetText(text);
      // Printed before the press, while the composer still holds the mail. The text is read back
      // from the field, so the line shows what the field accepted rather than what was asked for.
      out_ << "  to: " << LogText::Escaped(mail->targetLabel->text())
           << ", text: " << LogText::Escaped(mail->contentInput->text()) << "\n";
      return Press(ChildOf(mail->gameObject(), SendMailController::SendButtonChild), what);
    };
  };
  const auto search = [](MainUILogic& root) { return Window<FriendAddController>(root, Index::FriendAdd); };
  const auto reader = [](MainUILogic& root) { return Window<MailCheckController>(root, Index::MailCheck); };
  // The mailbox's own list (not its applications), the first of its mails that shows `button`
  // pressed as `what`.
  const auto mailStep = [this](std::string_view button, std::string what) {
    // `button` is held as a string_view, so it must outlive the script, as the name constants of
    // the controller do. `what` is a copy and needs its trailing space: "read " and a sender shown
    // as Bob give "read Bob's mail".
    return [this, button, what](MainUILogic& root) {
      const auto box = Window<MailController>(root, Index::Mail);
      // The same window shows either mails or applications. While it shows applications the step
      // is not taken, and no failure is recorded.
      if (box->showFriendApply) return false;
      for (const auto& item : box->items) {
        const auto wanted = MailButton(item, button);
        // Mails that do not offer this action are passed over. activeInHierarchy also rules out a
        // button whose holder is hidden, which its own active flag would not tell.
        if (wanted && wanted->activeInHierarchy())
          return Press(wanted, what + TextOf(item, M::ItemFromChild) + "'s mail");
      }
      Fail("the mailbox has no mail to " + what);
      return false;
    };
  };
  // The order is part of the script: an entry names the window that the press before it should
  // lead to. Neighbours with the same index, such as the stamina steps, act on one window after
  // another without leaving it.
  return {
      {"friends", Index::Main,
       [this](MainUILogic& root) { return Press(BarButton(root, MainController::FriendButtonChild), "friends"); }},
      {"the first friend", Index::Friend,
       [this, list](MainUILogic& root) {
         const auto friends = list(root);
         out_ << "  friends " << friends->countLabel->text() << "\n";
         for (const auto& item : friends->items)
           out_ << "  friend: " << TextOf(item, FriendController::ItemNameChild) << ", level "
                << TextOf(item, FriendController::ItemLevelChild) << ", " << TextOf(item, FriendItemLook::OnlineChild)
                << (Shown(ChildOf(item, FriendController::ItemGiftMarkChild)) ? ", stamina to collect" : "") << "\n";
         // The guard has to stay ahead of the two front() calls below, which are undefined on an
         // empty list.
         if (friends->items.empty()) {
           Fail("the friend list is empty");
           return false;
         }
         // List items are named with the friend's id. It is kept now because the later search
         // needs it after this list has been left. stoll throws if the name does not begin with a
         // number.
         friendId_ = std::stoll(friends->items.front()->name());
         return Press(friends->items.front(), "the first friend");
       }},
      {"collect stamina", Index::FriendInfo,
       [this, detail](MainUILogic& root) {
         const auto info = detail(root);
         out_ << "  name: " << LogText::Escaped(info->nameLabel->text()) << ", " << info->idLabel->text() << "\n";
         // The state before anything is collected. The next step prints the energy again, and the
         // difference between the two lines is what the collection brought.
         out_ << "  send: " << (Enabled(info->giveButton) ? "on" : "off")
              << ", collect: " << (Enabled(info->getButton) ? "on" : "off") << ", energy "
              << BarText(root, &MainController::energyLabelObject) << "\n";
         return Press(info->getButton, "collect stamina");
       }},
      {"send stamina", Index::FriendInfo,
       [this, detail](MainUILogic& root) {
         // Read afresh after the collection: the collect button's state and the energy now show
         // its effect.
         const auto info = detail(root);
         out_ << "  energy " << BarText(root, &MainController::energyLabelObject)
              << ", collect: " << (Enabled(info->getButton) ? "on" : "off") << "\n";
         return Press(info->giveButton, "send stamina");
       }},
      {"write a mail", Index::FriendInfo,
       [this, detail](MainUILogic& root) {
         const auto info = detail(root);
         // The label on the send button is printed one step after the press, to show how the
         // button reads once stamina has been sent.
         out_ << "  send: " << TextOf(info->giveButton, FriendInfoController::GiveButtonLabelChild) << "\n";
         return Press(ChildOf(info->gameObject(), FriendInfoController::MailButtonChild), "write a mail");
       }},
      {"send the mail", Index::SendMail, send("Thanks for the stamina!", "send the mail")},
      {"back to the friend list", Index::FriendInfo,
       [this, detail](MainUILogic& root) {
         // The press alone does not prove that the mail went out, so the line waits for this step,
         // which belongs to the detail window that the composer was opened from.
         out_ << "  mail sent\n";
         return Press(ChildOf(detail(root)->gameObject(), FriendInfoController::BackButtonChild), "back");
       }},
      {"search", Index::Friend,
       [this, list](MainUILogic& root) {
         const auto friends = list(root);
         out_ << "  friends " << friends->countLabel->text() << "\n";
         return Press(ChildOf(friends->gameObject(), FriendController::SearchButtonChild), "search");
       }},
      {"search for the friend", Index::FriendAdd,
       [this, search](MainUILogic& root) {
         const auto add = search(root);
         out_ << "  own id: " << add->ownIdLabel->text() << "\n";
         // The search goes by id, not by name: the number kept from the first friend is typed in
         // as decimal text, then read back from the field for the print.
         add->input->SetText(std::to_string(friendId_));
         out_ << "  search: " << add->input->text() << "\n";
         return Press(ChildOf(add->gameObject(), FriendAddController::SearchButtonChild), "search");
       }},
      {"the one found", Index::FriendAdd,
       [this, me, search](MainUILogic& root) {
         const auto add = search(root);
         // Results appear in the same window as the search field, so an empty list has to be told
         // apart here, before front() is used.
         if (add->items.empty()) {
           Fail("the search found nobody");
           return false;
         }
         const auto item = add->items.front();
         out_ << "  found: " << TextOf(item, FriendController::ItemNameChild) << ", level "
              << TextOf(item, FriendController::ItemLevelChild) << ", " << TextOf(item, FriendItemLook::OnlineChild)
              << "\n";
         // The one found is a friend already: a player goes back rather than ask again, which the
         // server would refuse.
         const auto& friends = me->friendList;
         // Entries of the friend list may be empty, hence the test of `f` before its guid. With
         // friendId_ 7 and a friend of guid 7 in the list, none_of is false and the walk goes
         // back; add is pressed only when no entry matches.
         if (std::none_of(friends.begin(), friends.end(), [&](const auto& f) { return f && f->guid == friendId_; }))
           return Press(ChildOf(item, FriendAddController::ItemAddButtonChild), "add");
         out_ << "  already in the friend list\n";
         return Press(ChildOf(add->gameObject(), FriendAddController::BackButtonChild), "back");
       }},
      // The mailbox opens from the main window.
      {"back to the main window", Index::Friend,
       [this, list](MainUILogic& root) {
         return Press(ChildOf(list(root)->gameObject(), FriendController::BackButtonChild), "back");
       }},
      {"mailbox", Index::Main,
       [this](MainUILogic& root) {
         // The main index also serves as the way to the TeamController, which holds the mail badge
         // and the mailbox button.
         const auto team = Window<TeamController>(root, Index::Main);
         // The mailbox shows no unread count: the main window's badge does, hidden at none.
         out_ << "  unread: "
              << (Shown(team->mailBadge) ? TextOf(team->mailBadge, TeamController::BadgeCountChild) : "no badge")
              << "\n";
         return Press(ChildOf(team->gameObject(), TeamController::MailButtonChild), "mailbox");
       }},
      {"read a mail", Index::Mail,
       [this, read = mailStep(M::ItemReadChild, "read ")](MainUILogic& root) {
         const auto box = Window<MailController>(root, Index::Mail);
         // The action from mailStep makes this check too, but only after the prints below, which
         // would then list applications as mails.
         if (box->showFriendApply) return false;
         out_ << "  applications " << TextOf(box->applyBadge, M::BadgeCountChild) << ", mails "
              << box->countLabel->text() << "\n";
         for (const auto& item : box->items)
           out_ << "  mail: " << TextOf(item, M::ItemFromChild) << ", " << TextOf(item, M::ItemDateChild) << ", "
                << TextOf(item, M::ItemContentChild) << "\n";
         return read(root);
       }},
      {"reply", Index::MailCheck,
       [this, reader](MainUILogic& root) {
         const auto mail = reader(root);
         // Sender and text come from another player, so they are escaped before they reach the
         // output, as TextOf does for list items.
         out_ << "  from: " << LogText::Escaped(mail->fromLabel->text())
              << ", text: " << LogText::Escaped(mail->contentLabel->text()) << "\n";
         return Press(ChildOf(mail->gameObject(), MailCheckController::ReplyButtonChild), "reply");
       }},
      {"send the reply", Index::SendMail, send("Thank you!", "send the reply")},
      {"back to the mailbox", Index::MailCheck,
       [this, reader](MainUILogic& root) {
         out_ << "  reply sent\n";
         return Press(ChildOf(reader(root)->gameObject(), MailCheckController::BackButtonChild), "back");
       }},
      {"take the goods", Index::Mail, mailStep(M::ItemReceiveChild, "take the goods of ")},
      {"applications", Index::Mail,
       [this](MainUILogic& root) {
         const auto box = Window<MailController>(root, Index::Mail);
         // Comes after the goods were taken, so the money and the mail count printed here are
         // those that step left behind.
         out_ << "  money " << BarText(root, &MainController::moneyLabelObject) << ", mails " << box->countLabel->text()
              << "\n";
         return Press(box->applyButton, "applications");
       }},
      {"agree", Index::Mail,
       [this](MainUILogic& root) {
         const auto box = Window<MailController>(root, Index::Mail);
         // The mirror of the check in the mail steps: the window index is the same for both lists,
         // so only this flag tells that the applications are up.
         if (!box->showFriendApply) return false;
         for (const auto& item : box->items)
           out_ << "  application: " << TextOf(item, M::ItemFromChild) << ", level " << TextOf(item, M::ItemLevelChild)
                << "\n";
         // Guards the front() below, and names the reason instead of leaving the walk without an
         // application to press.
         if (box->items.empty()) {
           Fail("no application to agree to");
           return false;
         }
         return Press(MailButton(box->items.front(), M::ItemAgreeChild), "agree");
       }},
      {"back to the mails", Index::Mail,
       [this](MainUILogic& root) {
         const auto box = Window<MailController>(root, Index::Mail);
         // Counted while the applications still show; after the press the same items would be
         // mails.
         out_ << "  applications left " << box->items.size() << "\n";
         // From the applications this button leads back to the mails. The same child pressed in
         // the "back home" step, from the mails, leads to the main window.
         return Press(ChildOf(box->gameObject(), M::BackButtonChild), "back");
       }},
      {"delete a mail", Index::Mail, mailStep(M::ItemDeleteChild, "delete ")},
      {"back home", Index::Mail,
       [this](MainUILogic& root) {
         const auto box = Window<MailController>(root, Index::Mail);
         // The count after the deletion, to be compared with the one printed when the applications
         // were opened.
         out_ << "  mails " << box->countLabel->text() << "\n";
         return Press(ChildOf(box->gameObject(), M::BackButtonChild), "back");
       }},
      {"the main window", Index::Main,
       [this](MainUILogic&) {
         out_ << "friends walk done\n";
         // ClientApp::Run leaves its frame loop once the state is no longer Walking, and of the
         // end states only Arrived gives a walk the exit status 0.
         state_ = State::Arrived;
         return true;
       }},
  };
}
