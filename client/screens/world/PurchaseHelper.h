#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/GlobalSave.h"
#include "engine/GameObject.h"
#include "ios/PaymentService.h"
#include "screens/world/PurchaseTip.h"

class PurchaseInfo;

// Buying the premium currency: starts the build's payment channel for a product, saves the
// order (GlobalSave) before the money can move (a store that cannot be written ends the
// purchase unpaid, PurchaseTip::StorageFull), has the server verify it with up to five delayed
// retries, removes it only once the server has decided, and reports every outcome once through
// the pay-finish callback. Only a channel's refusal drops an order; an answer that decides
// nothing keeps it for verification. A verification reply counts only for the order it names.
// A saved order is bound to the account that paid it and to the channel it was paid through,
// and is verified through that channel whatever the build pays through now. A call into a
// channel or the network that throws ends the purchase with its tip, never leaves it marked as
// running. An engine reset forgets the purchase in progress; what is saved stays saved. Main
// thread only.
class PurchaseHelper {
 public:
  using OnPayFinish = std::function<void(bool ok, const std::string& tip)>;

  // The channel styles DeviceHelper::IAPStyle answers.
  static constexpr int32_t kAppStore = GlobalSave::kAppStoreStyle;
  static constexpr int32_t kIAppPay = GlobalSave::kIAppPayStyle;
  static constexpr int32_t kPP = GlobalSave::kPPStyle;
  // Verification codes.
  static constexpr int32_t kVerified = 0;
  static constexpr int32_t kNotVerified = 1;
  static constexpr int32_t kUnknownOrder = -1;
  static constexpr int32_t kPending = -2;
  static constexpr int32_t kOtherPayer = -3;
  static constexpr int32_t kRejected = -4;
  static constexpr int32_t kStarted = -10;
  // A reply that carried no result.
  static constexpr int32_t kNoResult = -100;
  // A reply that names another order than the one verified, or none.
  static constexpr int32_t kOtherOrder = -101;
  static constexpr int32_t kRetryLimit = 5;
  static constexpr float kWaitSeconds = 15.0f;
  // The random part of an order id, in bytes (twice as many hexadecimal digits).
  static constexpr size_t kOrderRandomBytes = 4;
  // The second service's answers; the PP store answers with the same texts.
  static constexpr std::string_view kPaySuccess = ios::PaymentService::kSuccess;
  static constexpr std::string_view kPayRefusedFirst = ios::PaymentService::kRefusedFirst;
  static constexpr std::string_view kPayRefusedSecond = ios::PaymentService::kRefusedSecond;
  static constexpr std::string_view kPayFailure = ios::PaymentService::kFailure;
  static constexpr std::string_view kEarlierOrderText =
      "An earlier purchase is still being verified. Please try again later.";

  // Result of the last order verification reply (written by ApplyVerification).
  static int32_t varifyResultCode;
  static OnPayFinish payFinish;

  // A verification reply as it came, each field absent when the reply lacked it.
  struct VerificationReply {
    std::optional<int32_t> result;
    std::optional<std::string> orderId;
    std::optional<int32_t> playerDollar;
  };
  // The network layer's hand-over of a verification reply: applied (its result, and the
  // diamonds it reports) only when it names the order in progress; a reply for another order,
  // or none, is refused with an error line naming both, and the order is kept.
  static void ApplyVerification(const VerificationReply& reply);

  static PurchaseHelper& Instance();

  // Refused before any payment while the payer has an undecided order, or while every slot of
  // the channel holds another account's (PurchaseTip::OthersPending).
  void MakePurchase(const PurchaseInfo* product, OnPayFinish callback);
  // The purchase screen is shown anew: every saved order may be taken up again.
  void NewVisit();
  // Takes up the next saved order, of any channel, that the logged-in account paid, or whose
  // payer cannot be read (the server knows who paid it), and that has not been taken up since
  // NewVisit; never the one whose payment the channel still holds open, nor any while the
  // start's verification runs. So the screen's boxes lead through each such order once, then
  // to the list. An order an earlier run left that the server never saw paid is told as such
  // (PurchaseTip::ResumedUnpaid).
  bool BeginCheckOrder(OnPayFinish callback);
  // Once per login of an account: verifies every order of it still undecided, the saved orders
  // of every channel and the store's unfinished transactions `left` (App Store orders), one
  // request each and one after another, so that an order the server never saw paid holds up no
  // other. Decided ones are removed (and their transactions finished); the callback is told
  // once, in one text, what became of them all: credited, how many were never paid, paid by
  // another account, still undecided (kept for the purchase screen and the next start).
  void VerifyAtStart(std::vector<GlobalSave::SOrder> left, OnPayFinish callback);
  // The current channel's saved order that the logged-in account paid: it blocks a new
  // purchase until the server has decided it. Other accounts' orders wait for their payers.
  std::optional<GlobalSave::SOrder> CheckOrder() const;
  // Clears the saved order with the id once the server has decided it, and saves: in the
  // channel of the order in progress when it is that order, else in the current channel. A store
  // transaction is finished only once its removal is on disk.
  void RemoveSaveOrder(const std::string& orderId);
  void AppStorePayResult(bool ok);
  void IAppPayResult(const std::string& text);
  void PPPayResult(const std::string& text);
  void BeginVarify();
  // Sends the verification through the order's channel; while another request is in flight it
  // waits for that one to end (and during the start's verification for the requests waiting).
  void DoVarify();
  void VarifyResult(bool answered);
  void Update(float deltaTime);
  void FinishPay(bool ok, PurchaseTip tip);
  void FinishPay(bool ok, const std::string& text);
  // The account id, the goods id, the local date and time to the millisecond, the order serial
  // (four digits) and a random part, concatenated: two orders of one account never share an id,
  // not even when the saved serial was lost.
  static std::string GenerateOrderString(int32_t goodsId);
  static std::string GetDicTip(PurchaseTip tip);
  // A purchase or verification is running: a tap starts nothing.
  bool Busy() const;
  // The start's verification runs.
  bool VerifyingAtStart() const { return start_.has_value(); }
  // Back to the login: the callback, a pending retry and the channels' waiting answers go; the
  // saved order stays for its payer's next opening of the purchase screen.
  void Forget();

  GlobalSave::SOrder order;
  float waitTimer = 0.0f;
  int32_t retriesLeft = 0;
  float retryDelay = 0.0f;
  int32_t retryLimit = kRetryLimit;
  // The box open when the store's wait began; only that one is closed at its end.
  eng::Ref<eng::GameObject> waitBox;

 private:
  // What the start's verification has found so far.
  struct StartRun {
    std::vector<GlobalSave::SOrder> queue;
    size_t next = 0;
    int32_t credited = 0, unpaid = 0, otherPayer = 0, undecided = 0;
    OnPayFinish told;
  };

  PurchaseHelper() = default;
  // The current channel's saved orders.
  static std::vector<GlobalSave::SOrder> SavedOrders();
  // Saves the order in progress in its channel; false (logged) when it is not on disk.
  [[nodiscard]] bool SaveOrder() const;
  std::optional<GlobalSave::SOrder> NextToVerify() const;
  // Removes the order in progress from its channel once decided.
  void RemoveDecided();
  void Credited();
  // The start's verification: the next order, and the end with its one text.
  void NextAtStart();
  void EndStart();

  // A verification request is owed and waits for the request in flight to end.
  bool verifyDue_ = false;
  // The orders taken up since the purchase screen was last shown.
  std::set<std::string> takenUp_;
  // The order being verified was left by an earlier run.
  bool resumed_ = false;
  // A verification request is out and its callback not yet called.
  bool awaiting_ = false;
  std::optional<StartRun> start_;
  // The account whose start's verification has run since the last login.
  int64_t startedFor_ = 0;
};
