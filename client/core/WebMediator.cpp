/*
 * Stands between the game's calls and the web view plugin. Install creates one object that
 * outlives scene changes; the static calls then store their wishes on it, and its Update passes
 * them to the plugin. Margins skip that wait.
 */
#include "core/WebMediator.h"

#include "core/WebViewPlugin.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Reset.h"

eng::Ref<WebMediator> WebMediator::instance_;
bool WebMediator::clearCache = false;
bool WebMediator::handedVisibility_ = false;

namespace {
// The constant exists only so that its initialiser registers the reset hook at program start.
const bool kResetRegistered = [] {
  eng::OnReset([] { WebMediator::clearCache = false; });
  return true;
}();
}  // namespace

void WebMediator::Install() {
  if (instance_) return;
  auto go = eng::GameObject::Create(ObjectName);
  eng::Object::DontDestroyOnLoad(go);
  instance_ = go->AddComponent<WebMediator>();
  // Matches the new mediator's own hidden state, so nothing is handed over until a Show changes
  // it.
  handedVisibility_ = false;
  WebViewPlugin::Install();
}

eng::Ref<WebMediator> WebMediator::instance() { return instance_; }

eng::Ref<WebMediator> WebMediator::Installed(const char* operation) {
  if (!instance_) eng::Debug::LogWarning(std::string("WebMediator: ") + operation + " before the web view is installed");
  return instance_;
}

void WebMediator::LoadUrl(const std::string& address) {
  if (auto m = Installed("LoadUrl")) {
    m->url = address;
    // Only one address is held, so of two loads asked before the next Update the later one wins.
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
    // Only a difference from the last value handed over is passed on: Show and then Hide before
    // the same Update send nothing.
    handedVisibility_ = visibility;
    WebViewPlugin::SetVisibility(visibility);
  }
  if (loadRequest) {
    // Cleared before the call, so one request leads to one load.
    loadRequest = false;
    WebViewPlugin::LoadUrl(url, clearCache);
  }
}
