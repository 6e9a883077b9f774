#include "core/roots/MoskWebView.h"

#include "core/roots/ResourceManager.h"
#include "core/roots/WebViewBox.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

using eng::Debug;

eng::Ref<eng::GameObject> MoskWebView::webBox;

void MoskWebView::ShowWebView(const std::string& url) { ShowWebView(url, webViewMode::Default); }

void MoskWebView::ShowWebView(const std::string& url, webViewMode mode) {
  Debug::Log("MoskWebView: opening the web box");
  removeWebView();
  webBox = ResourceManager::get_Instance()->LoadPopUp(WebBoxPrefab);
  if (!webBox) return;  // the loader has logged the missing prefab
  if (auto camera = eng::Camera::main()) webBox->transform()->SetParent(camera->transform());
  webBox->transform()->SetLocalScale({1, 1, 1});
  webBox->transform()->SetLocalPosition({0, 0, -70});
  auto box = webBox->GetComponent<WebViewBox>();
  Debug::Log("MoskWebView: address " + url);
  if (!box) {
    Debug::Log("MoskWebView: the web box has no WebViewBox");
    return;
  }
  switch (mode) {
    case webViewMode::Default: box->OpenWebWinow(WebViewBox::WebViewType::Default, url); break;
    case webViewMode::Rauder: box->OpenWebWinow(WebViewBox::WebViewType::Rauder, url); break;
    case webViewMode::PublicNotice: box->OpenWebWinow(WebViewBox::WebViewType::PublicNotice, url); break;
  }
}

void MoskWebView::removeWebView() {
  if (webBox) {
    // Deactivating first runs the box's OnDisable now rather than at the end of the frame, where
    // it would hide the web view again after a box opened in the same frame had shown it.
    webBox->SetActive(false);
    eng::Object::Destroy(webBox);
  }
  webBox = nullptr;
}
