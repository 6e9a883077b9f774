/*
 * Registers a builder that assembles the web box: a root with a WebViewBox, three frame children
 * wired into its fields, and a close button that messages the root. The key is the pop-up folder
 * plus the name, the path LoadPopUp composes.
 */
#include "core/roots/MediaPrefabs.h"

#include <string>

#include "core/roots/MoskWebView.h"
#include "core/roots/ResourceManager.h"
#include "core/roots/WebViewBox.h"
#include "engine/BoxCollider.h"
#include "engine/GameObject.h"
#include "engine/PrefabBuilder.h"
#include "engine/Prefabs.h"
#include "ngui/UIButtonMessage.h"

void MediaPrefabs::Register() {
  eng::Prefabs::Add(std::string(ResourceManager::PopUpFolder) + MoskWebView::WebBoxPrefab, [](eng::PrefabBuilder& b) {
    auto root = b.Root(MoskWebView::WebBoxPrefab);
    auto box = root->AddComponent<WebViewBox>();
    box->defaultFrame = b.Child(root, DefaultFrameName);
    box->noticeFrame = b.Child(root, NoticeFrameName);
    box->strategyFrame = b.Child(root, StrategyFrameName);
    auto close = b.Child(root, CloseButtonName);
    // NGUI finds click targets through colliders, so without one the close button's message would
    // not fire.
    close->AddComponent<eng::BoxCollider>();
    auto message = close->AddComponent<UIButtonMessage>();
    message->target = root;
    message->functionName = WebViewBox::CancelMessage;
  });
}
