#pragma once
#include <cstdint>
#include <string_view>

#include "base/Limits.h"
#include "engine/GameObject.h"
#include "engine/Script.h"
#include "ngui/UIInput.h"

// The gift-code widget: the player types a code and redeems it. It is no window of the main
// scene: the team tab and the more menu place one under their own object, and it destroys
// itself when closed or after a redemption. The code goes as typed; an empty one is refused here,
// an invalid or used one by the server (its error pop-up), leaving the widget open with the code.
// A press while another request is in flight waits its turn in the sender; one while its own
// code is in flight tells the player to wait for the answer (the sender's rule).
class GiftWindow : public eng::Script<GiftWindow> {
 public:
  static constexpr std::string_view kPrefabName = "GiftWindow";
  static constexpr std::string_view CodeInputChild = "CodeInput";
  static constexpr std::string_view GetButtonChild = "GetButton";
  static constexpr std::string_view CloseButtonChild = "CloseButton";
  // Messages the widget's buttons send.
  static constexpr std::string_view kOnGet = "OnGet";
  static constexpr std::string_view kCloseWindow = "CloseWindow";

  // The code field keeps what the server takes.
  static constexpr int32_t kCodeFieldLimit = base::Limits::kGiftCodeChars;
  static constexpr int32_t kEmptyCodePopup = 146;
  static constexpr int32_t kReceivedPopup = 150;

  // Whether the last gift-code reply carried bag or base data; nothing reads it.
  static bool rewardReceived;

  eng::Ref<UIInput> codeInput;

  static void Messages(eng::MessageTable<GiftWindow>& t);

  // Places a new widget under the parent at its origin, scale 1; null when it cannot be loaded.
  static eng::Ref<GiftWindow> OpenWindow(eng::Ref<eng::GameObject> parent);

  void OnGet();
  void Ret_OnGet(bool ok);
  void CloseWindow();
};
