/*
 * Draws the mailbox and the friend applications in one grid, with showFriendApply choosing between
 * them. FetchList asks the server for the list, and its answer updates the counts, destroys the
 * old rows and builds new ones. Each row's buttons are named with the mail id, which is how a
 * click finds its mail again. Receiving, deleting or answering sends a request and then fetches
 * the list anew instead of editing the rows. Opening a mail instead stores it in the player model
 * and asks the root for the reader window.
 */
#include "screens/world/MailController.h"

#include <algorithm>

#include "core/ObjectNames.h"
#include "core/roots/AtlasManager.h"
#include "core/roots/BoxManager.h"
#include "core/roots/FriendItemLook.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/ResourceManager.h"
#include "core/roots/UiEdits.h"
#include "engine/Transform.h"
#include "ngui/UIEventListener.h"
#include "player/MailInfo.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/UserCardItem.h"
#include "protocol/net/NetworkSender.h"
#include "screens/world/MailTexts.h"
#include "tables/TableManager.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
using Games::LogicObject::UserCardItem;
using QvGame::Table::TableManager;

constexpr eng::Vector3 kReadPosition{225.0f, -15.0f, -1.0f};
constexpr eng::Vector3 kDeletePosition{90.0f, -15.0f, -1.0f};
constexpr int32_t kMoneyGoods = 1;
constexpr int32_t kDiamondGoods = 2;
constexpr int32_t kItemGoods = 4;

// Goes from the card to its appearance row and from there to the head icon. If either row or the
// head child is missing, the prefab's own picture and scale stay.
void ShowHead(const eng::Ref<eng::GameObject>& item, int32_t templateId) {
  const auto* card = TableManager::GetCardByID(templateId);
  const auto* looks = card ? TableManager::GetAppearanceByID(card->get_Appearance()) : nullptr;
  const auto head = UiEdits::ChildOf(item, MailController::ItemHeadChild);
  if (!looks || !head) return;
  if (auto sprite = head->GetComponent<UISprite>())
    AtlasManager::get_Instance()->setHeadName(sprite, looks->get_HeadIcon());
  head->transform()->SetLocalScale({MailController::kHeadScale, MailController::kHeadScale, 1.0f});
}

// The button in the holder, named with the mail id, with its click handler.
template <class H>
void WireButton(const eng::Ref<eng::GameObject>& holder, const std::string& name, MailController* self, H handler) {
  // The holder is the row's child for one action, and the clickable button sits inside it. A
  // prefab without that button simply gets no handler.
  const auto button = UiEdits::ChildOf(holder, MailController::ItemButtonChild);
  if (!button) return;
  // FindMail and SelectCardInfo read the mail id back from this name, so it must stay the plain
  // decimal id.
  button->SetName(name);
  UIEventListener::Get(button)->onClick += eng::Bind(self, handler);
}

void ShowFrames(const eng::Ref<eng::GameObject>& item, int32_t star) {
  // Guards the index into the frame name tables. StarOf returns -1 for an unknown card, which ends
  // here and leaves the frames unchanged.
  if (star < 0 || star >= static_cast<int32_t>(UserCardItem::iconFrameNames.size())) return;
  UiEdits::SetSprite(item, FriendItemLook::FrameChild, UserCardItem::iconFrameNames[static_cast<size_t>(star)]);
  UiEdits::SetSprite(item, FriendItemLook::Frame2Child, UserCardItem::iconFrameNames2[static_cast<size_t>(star)]);
}

int32_t StarOf(int32_t templateId) {
  const auto* card = TableManager::GetCardByID(templateId);
  return card ? card->get_Star() : -1;
}

}  // namespace

void MailController::Messages(eng::MessageTable<MailController>& t) {
  t.On(std::string(kShowFriendApply), &MailController::ShowFriendApply);
  t.On(std::string(kReturnToMainUI), &MailController::ReturnToMainUI);
}

void MailController::Start() { sceneRoot = MainUILogic::FindRoot("MailController"); }

void MailController::OnEnable() { FetchList(); }

void MailController::FetchList() {
  card_net::NetworkSender::Instance().getMailList([self = eng::Ref<MailController>(this)](bool ok) {
    if (self) self->UpdateMailListDone(ok);
  });
}

// Applications count as unread whatever their state, other mails only while their state is
// kUnread. Two applications and three other mails, one of them unread, give applications 2 and
// unread 3.
void MailController::CountMails(const std::vector<std::shared_ptr<MailInfo>>& list, int32_t& applications,
                                int32_t& unread) {
  applications = 0;
  int32_t others = 0;
  for (const auto& mail : list) {
    if (!mail) continue;
    if (mail->type == MailInfo::kFriendRequestType)
      ++applications;
    else if (mail->state == kUnread)
      ++others;
  }
  unread = applications + others;
}

// The result flag is not used: the window is redrawn from the list the player model holds, also
// after a failed request.
void MailController::UpdateMailListDone(bool) {
  auto* me = Obj_MyselfPlayer::GetMe();
  mails = me->mailList;
  int32_t applications = 0;
  int32_t unread = 0;
  CountMails(mails, applications, unread);
  UiEdits::SetShown(applyBadge, applications > 0);
  if (applications > 0) UiEdits::SetText(applyBadge, BadgeCountChild, std::to_string(applications));
  // Publishes the combined count, applications included, in the player model.
  me->noReadMail = unread;
  // The old rows must go first, because ShowWindows appends to items and shows its size as the
  // count.
  DestroyItems();
  ShowWindows();
}

// Returns an empty reference when there is no grid or the prefab does not load, and the callers
// then skip that mail. A created row is recorded in items, which DestroyItems needs to remove it.
eng::Ref<eng::GameObject> MailController::NewItem(const std::string& prefab, const MailInfo& mail) {
  auto item = grid ? ResourceManager::get_Instance()->loadWidget(prefab) : eng::Ref<eng::GameObject>();
  if (!item) return {};
  item->SetName(std::to_string(mail.mailId));
  item->transform()->SetParent(grid->transform(), false);
  item->transform()->SetLocalPosition({0.0f, 0.0f, kItemDepth});
  item->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
  items.push_back(item);
  return item;
}

void MailController::ShowWindows() {
  if (scrollBar) scrollBar->SetValue(0.0f);
  UiEdits::SetShown(applyButton, !showFriendApply);
  const auto* me = Obj_MyselfPlayer::GetMe();
  if (showFriendApply) {
    for (const auto& mail : mails)
      if (mail && mail->type == MailInfo::kFriendRequestType) ShowApplyItem(*mail);
    if (me->friendMailIsFull == 1) BoxManager::showMessageByID(kApplyFullPopup);
  } else {
    // Walks the list backwards, so mails stored as A, B, C appear as C, B, A. Applications above
    // keep the list's order.
    for (auto at = mails.rbegin(); at != mails.rend(); ++at)
      if (*at && (*at)->type != MailInfo::kFriendRequestType) ShowMailItem(**at);
    if (me->mailIsFull == 1) BoxManager::showMessageByID(kMailFullPopup);
  }
  // New rows share one local position, so the grid can lay them out only after the loop has added
  // them.
  UiEdits::Reposition(grid);
  if (titleSprite) {
    titleSprite->SetSpriteName(std::string(showFriendApply ? kApplyTitleSprite : kMailTitleSprite));
    titleSprite->MakePixelPerfect();
  }
  // Counts the rows drawn in the current mode, not the whole list: with two applications and three
  // other mails the mailbox shows 3.
  UiEdits::SetText(countLabel, std::to_string(items.size()) + std::string(kCountSuffix));
}

void MailController::ShowApplyItem(const MailInfo& mail) {
  const auto item = NewItem(applyItemPrefabName, mail);
  if (!item) return;
  const std::string name = std::to_string(mail.mailId);
  WireButton(UiEdits::ChildOf(item, ItemAgreeChild), name, this, &MailController::AgreeFriendApply);
  WireButton(UiEdits::ChildOf(item, ItemRefuseChild), name, this, &MailController::RefuseFriendApply);
  UiEdits::SetText(item, ItemFromChild, mail.from);
  UiEdits::SetText(item, ItemLevelChild, std::to_string(mail.level));
  // Without a table row for the sender's icon card, the row keeps its name, level and answer
  // buttons, but the head, stars and card button are not set up.
  if (!TableManager::GetCardByID(mail.iconId)) return;
  ShowHead(item, mail.iconId);
  ShowFrames(item, StarOf(mail.iconId));
  const int32_t star = StarOf(mail.assistCardTempletId);
  const auto stars = UiEdits::ChildOf(item, FriendItemLook::StarsChild);
  // A three-star card shows stars 1 to 3 and hides the rest. An unknown card has star -1, which
  // hides them all.
  for (int i = 1; i <= FriendItemLook::kStarCount; ++i)
    UiEdits::SetShown(stars, std::string(FriendItemLook::StarPrefix) + std::to_string(i), i <= star);
  WireButton(UiEdits::ChildOf(item, ItemCardChild), name, this, &MailController::SelectCardInfo);
  UiEdits::SetText(item, ItemCardLevelChild, std::to_string(mail.assistCardLevel));
}

void MailController::ShowMailItem(const MailInfo& mail) {
  const auto item = NewItem(mailItemPrefabName, mail);
  if (!item) return;
  const std::string name = std::to_string(mail.mailId);
  const auto read = UiEdits::ChildOf(item, ItemReadChild);
  const auto remove = UiEdits::ChildOf(item, ItemDeleteChild);
  const auto receive = UiEdits::ChildOf(item, ItemReceiveChild);
  WireButton(read, name, this, &MailController::ShowMailContent);
  WireButton(remove, name, this, &MailController::DeleteMail);
  WireButton(receive, name, this, &MailController::ReceiveMail);
  // The buttons follow type and state: player mail can be read and deleted, system mail already
  // taken can be deleted, and system mail in state 1 or 2 can be received. Other combinations keep
  // the visibility set in the prefab. Player mail also moves its two buttons to fixed places.
  if (mail.type == kPlayerMail) {
    UiEdits::SetShown(read, true);
    if (read) read->transform()->SetLocalPosition(kReadPosition);
    UiEdits::SetShown(remove, true);
    if (remove) remove->transform()->SetLocalPosition(kDeletePosition);
    UiEdits::SetShown(receive, false);
  } else if (mail.type == MailInfo::kSystemMailType && mail.state == kTaken) {
    UiEdits::SetShown(read, false);
    UiEdits::SetShown(remove, true);
    UiEdits::SetShown(receive, false);
  } else if (mail.type == MailInfo::kSystemMailType && (mail.state == 1 || mail.state == 2)) {
    UiEdits::SetShown(read, false);
    UiEdits::SetShown(remove, false);
    UiEdits::SetShown(receive, true);
  }
  UiEdits::SetText(item, ItemFromChild, mail.from);
  UiEdits::SetText(item, ItemDateChild, MailTexts::DateText(mail.fromTime));
  UiEdits::SetText(item, ItemContentChild, MailTexts::ContentText(mail.content, mail.type));
  // Player mail shows the sender's head and ends here; the goods icons below are for the other
  // types.
  if (mail.type == kPlayerMail) {
    ShowHead(item, mail.iconId);
    return;
  }
  // The goods picture replaces the sprite of the same child that holds a sender's head. An
  // unlisted item type leaves the prefab's picture.
  switch (mail.itemType) {
    case kMoneyGoods: UiEdits::SetSprite(item, ItemHeadChild, std::string(kMoneySprite)); break;
    case kDiamondGoods: UiEdits::SetSprite(item, ItemHeadChild, std::string(kDiamondSprite)); break;
    case kItemGoods: UiEdits::SetSprite(item, ItemHeadChild, std::string(kItemSprite)); break;
    case kGoodsCard:
      if (TableManager::GetCardByID(mail.iconId)) {
        ShowFrames(item, StarOf(mail.itemValue));
        ShowHead(item, mail.iconId);
      }
      break;
    default: break;
  }
}

void MailController::DestroyItems() {
  for (const auto& item : items) {
    if (!item) continue;
    // Taken off the grid before being destroyed, so the layout that follows in the same refresh
    // cannot count an old row, even if the engine destroys it later.
    item->transform()->SetParent(eng::Ref<eng::Transform>(), false);
    eng::Object::Destroy(item);
  }
  items.clear();
}

void MailController::ShowFriendApply() {
  // The mode changes at once, but the rows on screen change only when the fetched list arrives.
  showFriendApply = true;
  FetchList();
}

void MailController::ReturnToMainUI() {
  // Back works in two steps: from the applications it returns to the mailbox in the same window,
  // and from the mailbox it asks the root for the main screen.
  if (showFriendApply) {
    showFriendApply = false;
    FetchList();
    return;
  }
  Send(kReturnToMainUI);
}

// Compares the button's name with each mail's id written as text. Returns null for an empty button
// or a mail no longer in the list, and the callers then do nothing.
std::shared_ptr<MailInfo> MailController::FindMail(const eng::Ref<eng::GameObject>& button) const {
  if (!button) return nullptr;
  const std::string& name = button->name();
  const auto found =
      std::find_if(mails.begin(), mails.end(), [&](const auto& m) { return m && std::to_string(m->mailId) == name; });
  return found != mails.end() ? *found : nullptr;
}

void MailController::ShowMailContent(eng::Ref<eng::GameObject> button) {
  const auto mail = FindMail(button);
  if (!mail) return;
  // Set before the request goes out, because the reader window takes its mail from curMail when it
  // is enabled.
  Obj_MyselfPlayer::GetMe()->curMail = mail;
  card_net::NetworkSender::Instance().readMail(
      [self = eng::Ref<MailController>(this)](bool ok) {
        if (self) self->OnShowMailContentDone(ok);
      },
      mail->mailId);
}

void MailController::OnShowMailContentDone(bool ok) {
  // A failed read opens no window and leaves the unread count alone.
  if (!ok) return;
  int32_t applications = 0;
  // The unread total is written straight into the player model. The applications count is needed
  // only as an argument, since the badge is not redrawn here.
  CountMails(mails, applications, Obj_MyselfPlayer::GetMe()->noReadMail);
  Send(kOnMailCheckWindow);
}

void MailController::ReceiveMail(eng::Ref<eng::GameObject> button) {
  const auto mail = FindMail(button);
  if (!mail) return;
  const auto* me = Obj_MyselfPlayer::GetMe();
  // Only a card needs room in the bag. With bagMax 50, holding 50 cards shows the popup and sends
  // nothing, while 49 lets the request through.
  if (mail->itemType == kGoodsCard && static_cast<int32_t>(me->cardBagList.size()) >= me->bagMax)
    return BoxManager::showMessageByID(kBagFullPopup);
  card_net::NetworkSender::Instance().receiveGoods(
      [self = eng::Ref<MailController>(this)](bool ok) {
        if (self) self->RestartWindow(ok);
      },
      mail->mailId);
}

void MailController::DeleteMail(eng::Ref<eng::GameObject> button) {
  const auto mail = FindMail(button);
  if (!mail) return;
  card_net::NetworkSender::Instance().deleteMail(
      [self = eng::Ref<MailController>(this)](bool ok) {
        if (self) self->RestartWindow(ok);
      },
      mail->mailId);
}

void MailController::AgreeFriendApply(eng::Ref<eng::GameObject> button) { Answer(button, kAgree); }
void MailController::RefuseFriendApply(eng::Ref<eng::GameObject> button) { Answer(button, kRefuse); }

// Agreeing and refusing differ only in the answer value sent with the mail id.
void MailController::Answer(eng::Ref<eng::GameObject> button, int32_t answer) {
  const auto mail = FindMail(button);
  if (!mail) return;
  card_net::NetworkSender::Instance().sendFriendApplyResult(
      [self = eng::Ref<MailController>(this)](bool ok) {
        if (self) self->RestartWindow(ok);
      },
      mail->mailId, answer);
}

void MailController::SelectCardInfo(eng::Ref<eng::GameObject> button) {
  const auto id = ObjectNames::IdOf(button);
  // A name that yields no id matches nothing, so the click is ignored.
  const auto found =
      std::find_if(mails.begin(), mails.end(), [&](const auto& m) { return m && id && m->mailId == *id; });
  if (found == mails.end()) return;
  const MailInfo& mail = **found;
  const auto* row = TableManager::GetCardByID(mail.assistCardTempletId);
  if (!row) return;
  // A temporary card for the info box, filled from the mail's fields and not added to the player's
  // bag. The star comes from the card table, which is why an unknown template stops above.
  auto card = std::make_shared<UserCardItem>();
  card->cardGuid = mail.assistCardGuid;
  card->templateID = mail.assistCardTempletId;
  card->level = mail.assistCardLevel;
  card->strengthenAttackTimes = mail.assistCardAttTimes;
  card->strengthenHpTimes = mail.assistCardHpTimes;
  card->skillLevel = mail.assistCardSkillLev;
  card->star = row->get_Star();
  BoxManager::showCardInfoMessage(card);
}

// Runs after receiving, deleting or answering, whatever the result: the main window is told to
// refresh the user's info, and the fetched list replaces the rows.
void MailController::RestartWindow(bool) {
  if (const auto bar = eng::GameObject::FindWithTag(Obj_MyselfPlayer::MainWindowTag)) bar->SendMessage(kUpdateUserInfo);
  FetchList();
}

void MailController::OnDisable() {
  UiEdits::SetText(countLabel, "");
  if (titleSprite) titleSprite->SetSpriteName(std::string(kMailTitleSprite));
  // The next opening starts in the mailbox, even if the window was closed on the applications.
  showFriendApply = false;
  mails.clear();
  // The model's list is emptied along with the window's own, so the next opening relies on the
  // fetch in OnEnable to fill it.
  Obj_MyselfPlayer::GetMe()->mailList.clear();
  DestroyItems();
}

// The scroll bar and the drag panel are handed over each frame, not just when the list changes.
void MailController::Update() { FreashScroll(); }

void MailController::FreashScroll() { UiEdits::FreashScroll(scrollBar, dragPanel); }

void MailController::Send(std::string_view message) {
  // Tries the lookup again if the root is empty, so sending does not depend on Start having found
  // it.
  if (!sceneRoot) sceneRoot = MainUILogic::FindRoot("MailController");
  if (sceneRoot) sceneRoot->SendMessage(message);
}
