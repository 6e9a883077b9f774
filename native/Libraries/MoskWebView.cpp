#include "Libraries/MoskWebView.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <optional>

#include "Libraries/DeviceSettings.h"
#include "ios/ScriptMessages.h"

namespace webviewplugin {
namespace {

struct Origin {
  std::string scheme, host, port;
  bool operator==(const Origin&) const = default;
};

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::optional<Origin> OriginOf(const std::string& url) {
  CURLU* u = curl_url();
  if (!u) return std::nullopt;
  std::optional<Origin> origin;
  char *scheme = nullptr, *host = nullptr, *port = nullptr;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
    origin = Origin{Lower(scheme), Lower(host), port};
  curl_free(scheme);
  curl_free(host);
  curl_free(port);
  curl_url_cleanup(u);
  return origin;
}

}  // namespace

MoskWebView::MoskWebView(ios::Rect frame) : ios::WebView(frame) { SetDelegate(this); }

bool MoskWebView::SameOrigin(const std::string& a, const std::string& b) {
  const auto x = OriginOf(a), y = OriginOf(b);
  return x && y && *x == *y;
}

bool MoskWebView::ShouldStartLoad(ios::WebView&, const std::string& url, ios::WebView::NavigationType) {
  const std::string site = DeviceSettings::Get(DeviceSettings::kAccountSite);
  if (site.empty()) return true;
  const std::string closeAddress = site + kClosePath;
  if (url.rfind(closeAddress, 0) != 0) return true;
  // Only a page of the account site itself may answer: the close address is a plain link that
  // any page shown here (a notice, the strategy page, a page it links to) could follow, and the
  // answer fills the login form with the name it carries.
  if (!currentUrl().empty() && SameOrigin(currentUrl(), site))
    ios::ScriptMessages::Send(kAccountManagerObject, kRegistrationFinishedMethod, url.substr(closeAddress.size()));
  return false;
}

}  // namespace webviewplugin
