#pragma once
#include <cstdint>
#include <string>

#include "engine/Ref.h"
#include "engine/Script.h"

namespace eng {
class GameObject;
}

// The web box pop-up: frame art for the page type and the web view's margins for the device.
class WebViewBox : public eng::Script<WebViewBox> {
 public:
  enum class WebViewType : int32_t { Default = 0, Rauder = 1, PublicNotice = 2 };
  // Device classes by generation number.
  enum class WebViewHeightType : int32_t { Small = 0, Retina = 1, Tall = 2, Pad = 3, RetinaPad = 4 };

  // Margins as left, top, right, bottom.
  struct Rect {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Rect&) const = default;
  };

  // Loaded when the box goes away, and the address until one is set.
  static constexpr const char* BlankPage = "about:blank";
  // The close button's message.
  static constexpr const char* CancelMessage = "OnCancel";

  eng::Ref<eng::GameObject> defaultFrame;
  eng::Ref<eng::GameObject> noticeFrame;
  eng::Ref<eng::GameObject> strategyFrame;
  std::string url = BlankPage;
  int32_t marginTop = 320;
  int32_t marginBottom = 200;
  int32_t marginLeft;
  int32_t marginRight;

  WebViewBox();

  static void Messages(eng::MessageTable<WebViewBox>& t);

  void OpenWebWinow(WebViewType type, const std::string& address);
  void OpenDefaultWeb();
  void OpenRauderWeb();
  void OpenPublicNoticeWeb();
  void InitPosition(int generation);
  void ClearWindow();
  void init(const std::string& address);
  void OnCancel();

  // The class of a generation number; nothing for numbers outside the class table.
  static bool HeightTypeOf(int generation, WebViewHeightType& out);
  // The margin rectangle of a page type on a device class; zero when either is unknown.
  static Rect GetWebViewRect(WebViewHeightType heightType, WebViewType type);
  static WebViewHeightType GetCurrentHeightTyp();
  static float GetReallyRate();
  static float GetNoticeReallyLeft();
  static float GetNoticeReallyTop();
  static float GetNoticeReallyRight();
  static float GetNoticeReallyBottom();

  void Start() override;
  void OnDisable() override;

 private:
  void ShowPage();
  static void SetShown(const eng::Ref<eng::GameObject>& frame, bool shown);
};
