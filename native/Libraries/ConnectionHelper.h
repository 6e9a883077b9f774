#pragma once
#include <memory>
#include <string>

#include "ios/URLConnection.h"

// Sends one tracking ping and sends it again, at once, after a failed attempt (no connection,
// the time-out, or a reply whose "status" is the number 0 or the text "0"), while attempts are
// left; any other finished reply ends the ping. Create it with std::make_shared: each running
// connection keeps it alive, so it lives until its last attempt ends. Its log lines go to the
// system log and never hold the address (nor, so, the key in it).
class ConnectionHelper : public ios::URLConnection::Delegate, public std::enable_shared_from_this<ConnectionHelper> {
 public:
  std::string receivedData;
  std::string curUrl;
  int retryTimes = 0;
  int timeOut = 0;

  void SendConnect(const std::string& url, int timeOutSeconds, int retries);
  void ConnectUrl(const std::string& url);
  void TryReconnect();

  void DidReceiveResponse(ios::URLConnection& connection, long statusCode) override;
  void DidReceiveData(ios::URLConnection& connection, std::string_view bytes) override;
  void DidFailWithError(ios::URLConnection& connection, const ios::URLError& error) override;
  void DidFinishLoading(ios::URLConnection& connection) override;

  // True when a reply's "status" refuses the report.
  static bool Refused(const std::string& reply);
};
