/*
 * Opens a web page inside one of three frames: each page type's Open method sets the margins, lets
 * ShowPage pass address, margins and visibility to WebMediator, then shows its own frame and hides
 * the other two. OpenWebWinow stores the address first, because those methods load whatever url
 * holds. Disabling the box hides the view and loads a blank page. GetWebViewRect is a separate
 * lookup in a table built on first use, which the Open methods do not read.
 */
#include "core/roots/WebViewBox.h"

#include <map>
#include <memory>

#include "core/roots/MoskWebView.h"
#include "core/roots/WebMediator.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Reset.h"
#include "engine/Screen.h"
#include "engine/iPhoneSettings.h"

using HeightType = WebViewBox::WebViewHeightType;
using Type = WebViewBox::WebViewType;

namespace {

using RectTable = std::map<Type, std::map<HeightType, WebViewBox::Rect>>;

// Built on first use from the screen of that moment; a reset is a fresh process.
std::unique_ptr<RectTable>& RectTableStore() {
  static std::unique_ptr<RectTable> table;
  return table;
}

const bool kWebViewReset = [] {
  eng::OnReset([] { RectTableStore().reset(); });
  return true;
}();

// The order differs from WebViewBox::Rect (left, top, right, bottom), and the brace lists below
// depend on it.
struct Margins {
  int32_t top, bottom, left, right;
};

Margins FramedMargins(int generation) {
  HeightType type;
  // An unknown generation gets the Tall margins here, while GetCurrentHeightTyp falls back to Pad.
  if (!WebViewBox::HeightTypeOf(generation, type)) return {317, 370, 46, 46};
  switch (type) {
    case HeightType::Small: return {114, 141, 23, 23};
    case HeightType::Retina: return {229, 282, 46, 46};
    case HeightType::Tall: return {317, 370, 46, 46};
    case HeightType::Pad: return {261, 314, 110, 110};
    // Twice the Pad margins: 2 * 261 = 522, 2 * 314 = 628 and 2 * 110 = 220.
    case HeightType::RetinaPad: return {522, 628, 220, 220};
  }
  return {317, 370, 46, 46};
}

}  // namespace

// A tenth of the screen width, rounded down: 1024 gives 102. OpenDefaultWeb and InitPosition
// overwrite both values.
WebViewBox::WebViewBox() : marginLeft(eng::Screen::width() / 10), marginRight(eng::Screen::width() / 10) {}

void WebViewBox::Messages(eng::MessageTable<WebViewBox>& t) { t.On(CancelMessage, &WebViewBox::OnCancel); }

// When this returns false, out is left untouched, so a caller passing an uninitialized variable
// must test the result before reading it.
bool WebViewBox::HeightTypeOf(int generation, WebViewHeightType& out) {
  switch (generation) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: out = HeightType::Small; return true;
    case 8:
    case 9:
    case 11: out = HeightType::Retina; return true;
    case 13:
    case 14: out = HeightType::Tall; return true;
    case 7:
    case 10:
    case 15: out = HeightType::Pad; return true;
    case 12:
    case 16: out = HeightType::RetinaPad; return true;
    default: return false;
  }
}

void WebViewBox::OpenWebWinow(WebViewType type, const std::string& address) {
  url = address;
  SetShown(defaultFrame, false);
  SetShown(noticeFrame, false);
  switch (type) {
    case Type::Default: OpenDefaultWeb(); break;
    case Type::Rauder: OpenRauderWeb(); break;
    case Type::PublicNotice: OpenPublicNoticeWeb(); break;
  }
}

void WebViewBox::OpenDefaultWeb() {
  const int generation = eng::iPhoneSettings::generation();
  // Generations 12 and 16 are the RetinaPad class, so these tops match the Default rows of
  // GetWebViewRect.
  marginTop = generation == 12 || generation == 16 ? 132 : 66;
  marginBottom = marginLeft = marginRight = 0;
  ShowPage();
  SetShown(defaultFrame, true);
  SetShown(noticeFrame, false);
  SetShown(strategyFrame, false);
}

void WebViewBox::OpenRauderWeb() {
  InitPosition(eng::iPhoneSettings::generation());
  ShowPage();
  SetShown(defaultFrame, false);
  SetShown(noticeFrame, false);
  SetShown(strategyFrame, true);
}

void WebViewBox::OpenPublicNoticeWeb() {
  InitPosition(eng::iPhoneSettings::generation());
  ShowPage();
  SetShown(defaultFrame, false);
  SetShown(noticeFrame, true);
  SetShown(strategyFrame, false);
}

// The margins must be set before this call, as they go to the web view at once; the address and
// visibility wait for the mediator's next Update.
void WebViewBox::ShowPage() {
  WebMediator::LoadUrl(url);
  WebMediator::SetMargin(marginLeft, marginTop, marginRight, marginBottom);
  WebMediator::Show();
}

void WebViewBox::InitPosition(int generation) {
  const Margins m = FramedMargins(generation);
  marginTop = m.top;
  marginBottom = m.bottom;
  marginLeft = m.left;
  marginRight = m.right;
}

void WebViewBox::ClearWindow() {
  SetShown(defaultFrame, false);
  SetShown(noticeFrame, false);
}

// Only stores the address; nothing loads until one of the Open methods runs.
void WebViewBox::init(const std::string& address) { url = address; }

void WebViewBox::OnCancel() { MoskWebView::removeWebView(); }

void WebViewBox::Start() {
  eng::Debug::Log("WebViewBox: screen " + std::to_string(eng::Screen::height()) + " high, " +
                  std::to_string(eng::Screen::width()) + " wide");
}

// The mediator's object is kept across scene loads and outlives this box, so without these calls
// the page would stay on screen after the box is gone.
void WebViewBox::OnDisable() {
  WebMediator::Hide();
  WebMediator::LoadUrl(BlankPage);
}

void WebViewBox::SetShown(const eng::Ref<eng::GameObject>& frame, bool shown) {
  if (frame) frame->SetActive(shown);
}

WebViewBox::WebViewHeightType WebViewBox::GetCurrentHeightTyp() {
  HeightType type;
  return HeightTypeOf(eng::iPhoneSettings::generation(), type) ? type : HeightType::Pad;
}

float WebViewBox::GetReallyRate() { return GetCurrentHeightTyp() == HeightType::RetinaPad ? 2.0f : 1.0f; }

// Centres a box 550 wide, doubled on RetinaPad: a width of 1024 gives 512 - 275 = 237, and 2048 on
// RetinaPad gives 1024 - 550 = 474. A screen narrower than the box gives a negative margin.
float WebViewBox::GetNoticeReallyLeft() {
  return static_cast<float>(eng::Screen::width() / 2) - 550.0f * GetReallyRate() / 2.0f;
}
float WebViewBox::GetNoticeReallyTop() {
  return static_cast<float>(eng::Screen::height()) / 2.0f - 473.0f * GetReallyRate() / 2.0f;
}
float WebViewBox::GetNoticeReallyRight() { return GetNoticeReallyLeft(); }
float WebViewBox::GetNoticeReallyBottom() {
  return static_cast<float>(eng::Screen::height() / 2) - 473.0f * GetReallyRate() / 2.0f;
}

WebViewBox::Rect WebViewBox::GetWebViewRect(WebViewHeightType heightType, WebViewType type) {
  auto& table = RectTableStore();
  if (!table) {
    table = std::make_unique<RectTable>();
    auto& def = (*table)[Type::Default];
    for (auto h : {HeightType::Small, HeightType::Retina, HeightType::Tall, HeightType::Pad}) def[h] = {0, 66, 0, 0};
    def[HeightType::RetinaPad] = {0, 132, 0, 0};
    (*table)[Type::Rauder] = {{HeightType::Small, {36, 137, 36, 165}},
                              {HeightType::Retina, {73, 274, 73, 330}},
                              {HeightType::Tall, {73, 362, 73, 418}},
                              {HeightType::Pad, {137, 306, 137, 362}},
                              {HeightType::RetinaPad, {274, 612, 274, 724}}};
    // Computed from the current screen and device, not from heightType, so all five classes share
    // one rectangle until a reset drops the table.
    const Rect notice{GetNoticeReallyLeft(), GetNoticeReallyTop(), GetNoticeReallyRight(), GetNoticeReallyBottom()};
    auto& centred = (*table)[Type::PublicNotice];
    for (auto h : {HeightType::Small, HeightType::Retina, HeightType::Tall, HeightType::Pad, HeightType::RetinaPad})
      centred[h] = notice;
  }
  // Looked up with find, because operator[] would add an empty entry for an unknown type.
  auto byType = table->find(type);
  if (byType == table->end()) return {};
  auto rect = byType->second.find(heightType);
  return rect == byType->second.end() ? Rect{} : rect->second;
}
