/*
 * Static calls record the wanted address and visibility on one installed object, and its Update
 * hands them to WebViewPlugin, visibility first. Margins and polled messages do not wait for
 * Update. Install has to come first, since calls that go through Installed only warn until the
 * object exists; the cache flag is static and can be set earlier.
 */
#include "core/roots/WebMediator.h"

#include <vector>

#include "core/roots/WebViewPlugin.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Reset.h"

eng::Ref<WebMediator> WebMediator::instance_;
bool WebMediator::clearCache = false;
bool WebMediator::handedVisibility_ = false;

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Turns a percent sign and two hex digits into one byte: "%41" gives 4 * 16 + 1 = 65, the letter
// A. A plus sign stays a plus.
std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Keeps empty pieces and returns at least one piece even for empty text, so Parse can read
// parts[0] unchecked.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(sep, start)) != std::string::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

const bool kMediatorReset = [] {
  eng::OnReset([] { WebMediator::clearCache = false; });
  return true;
}();
}  // namespace

void WebMediator::Install() {
  if (instance_) return;
  auto go = eng::GameObject::Create(ObjectName);
  eng::Object::DontDestroyOnLoad(go);
  instance_ = go->AddComponent<WebMediator>();
  handedVisibility_ = false;
  WebViewPlugin::Install();
}

eng::Ref<WebMediator> WebMediator::instance() { return instance_; }

eng::Ref<WebMediator> WebMediator::Installed(const char* operation) {
  if (!instance_)
    eng::Debug::LogWarning(std::string("WebMediator: ") + operation + " before the web view is installed");
  return instance_;
}

void WebMediator::LoadUrl(const std::string& address) {
  if (auto m = Installed("LoadUrl")) {
    m->url = address;
    m->loadRequest = true;
  }
}

void WebMediator::SetMargin(int left, int top, int right, int bottom) {
  if (auto m = Installed("SetMargin")) {
    m->leftMargin = left;
    m->topMargin = top;
    m->rightMargin = right;
    m->bottomMargin = bottom;
    WebViewPlugin::SetMargins(left, top, right, bottom);
  }
}

void WebMediator::Show() {
  if (auto m = Installed("Show")) m->visibility = true;
}

void WebMediator::Hide() {
  if (auto m = Installed("Hide")) m->visibility = false;
}

void WebMediator::Update() {
  // A changed visibility goes over before a pending load.
  if (visibility != handedVisibility_) {
    handedVisibility_ = visibility;
    WebViewPlugin::SetVisibility(visibility);
  }
  // Only the last address set since the previous update is loaded. The cache flag is read here, so
  // a SetClearCache made after LoadUrl still counts.
  if (loadRequest) {
    loadRequest = false;
    WebViewPlugin::LoadUrl(url, clearCache);
  }
}

bool WebMediator::IsVisible() { return instance_ && instance_->visibility; }
void WebMediator::SetClearCache() { clearCache = true; }
void WebMediator::SetCache() { clearCache = false; }

WebMediator::WebMediatorMessage WebMediator::WebMediatorMessage::Parse(const std::string& text) {
  WebMediatorMessage message;
  const auto parts = Split(text, '?');
  message.path = parts[0];
  if (parts.size() < 2) return message;
  // For "p?a=1&a=2%20x&b" the path is p, a ends as "2 x" because a later duplicate replaces the
  // earlier one, and b is skipped. Names are not unescaped.
  for (const auto& piece : Split(parts[1], '&')) {
    const auto pair = Split(piece, '=');
    if (pair.size() < 2) continue;
    message.args[pair[0]] = Unescape(pair[1]);
  }
  return message;
}

std::optional<WebMediator::WebMediatorMessage> WebMediator::PollMessage() {
  if (!Installed("PollMessage")) return std::nullopt;
  const auto text = WebViewPlugin::PollMessage();
  if (!text) return std::nullopt;
  return WebMediatorMessage::Parse(*text);
}

void WebMediator::MakeTransparentWebViewBackground() {
  if (Installed("MakeTransparentWebViewBackground")) WebViewPlugin::MakeTransparentBackground();
}
