/*
 * Assembles the main menu's windows and widgets in code, in place of prefab assets. Register ties
 * each builder to a resource path; a builder creates the root, adds the window's controller to it,
 * and makes the children under the names the controller class declares. Buttons mostly target the
 * root, because the controller that handles their messages sits there. BuildNotice stands apart:
 * it takes a bar that already exists and adds the rolling notice to it directly.
 */
#include "screens/world/MenuPrefabs.h"

#include <string>
#include <tuple>

#include "core/PrefabParts.h"
#include "core/roots/ResourceManager.h"
#include "core/roots/WindowPrefabs.h"
#include "engine/BoxCollider.h"
#include "engine/Prefabs.h"
#include "ngui/UIButtonMessage.h"
#include "ngui/UICheckbox.h"
#include "ngui/UIDragPanelContents.h"
#include "ngui/UIDraggablePanel.h"
#include "ngui/UIGrid.h"
#include "ngui/UIImageButton.h"
#include "ngui/UIInput.h"
#include "ngui/UILabel.h"
#include "ngui/UIScrollBar.h"
#include "ngui/UISprite.h"
#include "screens/world/BottomNotice.h"
#include "screens/world/GiftWindow.h"
#include "screens/world/HelpController.h"
#include "screens/world/HelpWindowController.h"
#include "screens/world/RaiderWindowController.h"
#include "screens/world/RollingNotice.h"
#include "screens/world/SystemSetController.h"
#include "screens/world/TaskController.h"

namespace {

// Joins folder and name as they are, adding no separator of its own.
std::string WidgetPath(std::string_view name) { return std::string(ResourceManager::WidgetFolder) + std::string(name); }

// Builds only the frame of the list: the grid starts empty, and the rows come from the separate
// item widget below.
void BuildTaskWindow(const PrefabParts& b) {
  using C = TaskController;
  const auto root = b.Root(MainUILogic::ChildIndexName(MainUILogic::ChildIndex::TaskInfo));
  auto panel = root->AddComponent<UIDraggablePanel>();
  auto c = root->AddComponent<TaskController>();
  c->dragPanel = panel;
  c->grid = b.Child(root, C::GridChild);
  c->grid->AddComponent<UIGrid>();
  c->scrollBar = b.Child(root, C::ScrollBarChild)->AddComponent<UIScrollBar>();
  // The panel and the controller share this one scroll bar. The panel needs the link to move the
  // bar as the list is dragged, and to follow when the bar itself is moved.
  panel->verticalScrollBar = c->scrollBar;
  b.Button(root, C::BackButtonChild, root, C::kReturnToMainUI);
}

// The item is its own button: its collider takes the tap, its image button the press look.
void BuildTaskItem(const PrefabParts& b) {
  using C = TaskController;
  const auto root = b.Root(C::kItemPrefabName);
  root->AddComponent<eng::BoxCollider>();
  // The item's collider catches the touch, so a drag that starts on an item would not scroll the
  // list without this component passing it to the panel.
  root->AddComponent<UIDragPanelContents>();
  auto button = root->AddComponent<UIImageButton>();
  button->target = b.Sprite(root, "Background");
  button->normalSprite = "task_item_normal";
  // Hover and disabled repeat the normal picture, so only a press changes the look.
  button->hoverSprite = "task_item_normal";
  button->pressedSprite = "task_item_pressed";
  button->disabledSprite = "task_item_normal";
  for (const auto name : {C::NameChild, C::ContentChild, C::ProgressChild}) b.Label(root, name);
  b.Sprite(root, C::RewardChild);
  b.Sprite(root, C::ClaimChild);
  b.Sprite(root, C::DoingChild);
}

void BuildGiftWindow(const PrefabParts& b) {
  using C = GiftWindow;
  const auto root = b.Root(C::kPrefabName);
  auto c = root->AddComponent<GiftWindow>();
  auto field = b.Child(root, C::CodeInputChild);
  // The input gets its taps through this collider; without it the field could not be selected for
  // typing.
  field->AddComponent<eng::BoxCollider>();
  c->codeInput = field->AddComponent<UIInput>();
  // Limits the length in the field itself, while the player types.
  c->codeInput->characterLimit = C::kCodeFieldLimit;
  b.Button(root, C::GetButtonChild, root, C::kOnGet);
  b.Button(root, C::CloseButtonChild, root, C::kCloseWindow);
}

void BuildHelpWindow(const PrefabParts& b) {
  using C = HelpWindowController;
  const auto root = b.Root(MainUILogic::ChildIndexName(MainUILogic::ChildIndex::Help));
  auto c = root->AddComponent<HelpWindowController>();
  b.Button(root, C::SystemSetButtonChild, root, C::kOnSystemSet);
  b.Button(root, C::LogoutButtonChild, root, C::kOnReturnToLogin);
  b.Button(root, C::RaiderButtonChild, root, C::kOnRaider);
  b.Button(root, C::NoticeButtonChild, root, C::kOnCard);
  // Buttons whose object the controller may need later are stored in its fields; the others are
  // wired by message alone.
  c->menuButtonA = b.Button(root, C::ChangeNameButtonChild, root, C::kOnChangeName);
  c->menuButtonB = b.Button(root, C::BindButtonChild, root, C::kOnBind);
  c->giftButton = b.Button(root, C::GiftButtonChild, root, C::kOnGetGift);
  c->userCentreButton = b.Button(root, C::UserCentreButtonChild, root, C::kOnPPBinding);
  // Starts hidden, and stays so until some code activates it through the stored reference.
  c->userCentreButton->SetActive(false);
  // The handbook entry carries its own component, which its click reaches.
  const auto handbook = b.Button(root, C::HandbookButtonChild, root, MainUILogic::kOnHeroInfoWindow);
  handbook->AddComponent<HelpController>();
  // The button cannot be named as its own target while it is being created, so it is first aimed
  // at the root and then turned to itself. Left on the root, the click would miss the
  // HelpController added above.
  handbook->GetComponent<UIButtonMessage>()->target = handbook;
  b.Button(root, C::BackButtonChild, root, C::kReturnMain);
}

void BuildSystemSetWindow(const PrefabParts& b) {
  using C = SystemSetController;
  const auto root = b.Root(MainUILogic::ChildIndexName(MainUILogic::ChildIndex::SystemSet));
  auto c = root->AddComponent<SystemSetController>();
  // Each entry pairs a child name with the address of the controller's field and the message to
  // send. Going through the address fills the field itself, so the controller ends up holding both
  // checkboxes. A further setting needs one more entry here, plus its field and handler.
  for (const auto& [name, box, message] : {std::tuple{C::MusicCheckboxChild, &c->musicCheckbox, C::kSetMusic},
                                           std::tuple{C::SoundCheckboxChild, &c->soundCheckbox, C::kSetSound}}) {
    const auto holder = b.Child(root, name);
    holder->AddComponent<eng::BoxCollider>();
    *box = holder->AddComponent<UICheckbox>();
    (*box)->eventReceiver = root;
    (*box)->functionName = std::string(message);
  }
  b.Button(root, C::SaveButtonChild, root, C::kSaveChange);
  b.Button(root, C::CancelButtonChild, root, C::kCancel);
}

void BuildRaiderWindow(const PrefabParts& b) {
  using C = RaiderWindowController;
  const auto root = b.Root(MainUILogic::ChildIndexName(MainUILogic::ChildIndex::Raider));
  // The component's reference is not kept, as this window has no fields to fill.
  root->AddComponent<RaiderWindowController>();
  b.Button(root, "CancelButton", root, C::kCancel);
}

}  // namespace

// The script goes on the bar itself, while its picture and label go under a child of the bar.
void MenuPrefabs::BuildNotice(const eng::Ref<eng::GameObject>& bar, const eng::Ref<eng::GameObject>& bottomBar) {
  using C = RollingNotice;
  const PrefabParts b;
  const auto noticeBar = b.Child(bar, C::NoticeBarChild);
  const auto background = b.Sprite(noticeBar, C::BackgroundChild)->gameObject();
  const auto label = b.Label(noticeBar, C::LabelChild)->gameObject();
  auto c = bar->AddComponent<RollingNotice>();
  c->noticeBar = noticeBar;
  c->noticeBackground = background;
  c->noticeLabel = label;
  // The bottom bar may be empty, and the notice is then built without this link. The link points
  // at the bar, which carries RollingNotice, and not at the child that holds the picture.
  if (bottomBar) bottomBar->AddComponent<BottomNotice>()->noticeObject = bar;
}

// A window's index gives both the path here and the root's name inside its builder, and a widget's
// prefab name does the same, so change either in both places together.
void MenuPrefabs::Register() {
  eng::Prefabs::Override(WindowPrefabs::PathOf(MainUILogic::ChildIndex::TaskInfo), BuildTaskWindow);
  eng::Prefabs::Override(WidgetPath(TaskController::kItemPrefabName), BuildTaskItem);
  eng::Prefabs::Override(WidgetPath(GiftWindow::kPrefabName), BuildGiftWindow);
  eng::Prefabs::Override(WindowPrefabs::PathOf(MainUILogic::ChildIndex::Help), BuildHelpWindow);
  eng::Prefabs::Override(WindowPrefabs::PathOf(MainUILogic::ChildIndex::SystemSet), BuildSystemSetWindow);
  eng::Prefabs::Override(WindowPrefabs::PathOf(MainUILogic::ChildIndex::Raider), BuildRaiderWindow);
}
