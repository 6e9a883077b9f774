/*
 * Drives one request through a chain of connection callbacks, logging each stage. SendConnect
 * stores the address, time-out and attempt count, and ConnectUrl starts the connection; body bytes
 * then gather in receivedData until the attempt fails or finishes. A failure goes straight to
 * TryReconnect, a finished reply only when Refused says so, and both empty the buffer first.
 */
#include "Libraries/ConnectionHelper.h"

#include <json/json.h>

#include <memory>

#include "ios/SystemLog.h"

namespace {

constexpr const char* kStatusMember = "status";

// Demands an object at the root because isMember by name raises an error on an array or a number:
// "[0]" parses but is turned away here.
bool ParseObject(const std::string& text, Json::Value& out) {
  Json::CharReaderBuilder builder;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  return reader->parse(text.data(), text.data() + text.size(), &out, &errors) && out.isObject();
}

std::string StatusText(const std::string& reply) {
  Json::Value root;
  if (!ParseObject(reply, root) || !root.isMember(kStatusMember)) return "(null)";
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, root[kStatusMember]);
}

}  // namespace

bool ConnectionHelper::Refused(const std::string& reply) {
  Json::Value root;
  if (!ParseObject(reply, root) || !root.isMember(kStatusMember)) return false;
  const Json::Value& status = root[kStatusMember];
  // Both 0 and 0.0 refuse, while text has to match exactly, so "00" does not.
  if (status.isNumeric()) return status.asDouble() == 0;
  return status.isString() && status.asString() == "0";
}

void ConnectionHelper::SendConnect(const std::string& url, int timeOutSeconds, int retries) {
  curUrl = url;
  timeOut = timeOutSeconds;
  retryTimes = retries;
  ConnectUrl(curUrl);
}

void ConnectionHelper::ConnectUrl(const std::string& url) {
  receivedData.clear();
  if (!ios::URLConnection::Start({url, static_cast<double>(timeOut)}, shared_from_this()))
    ios::SystemLog::Write("无法建立链接");
}

void ConnectionHelper::TryReconnect() {
  // The count includes the first attempt: with 3, the first failure leaves 2 and the second leaves
  // 1, each starting again; the third leaves 0 and stops.
  retryTimes -= 1;
  if (retryTimes > 0) ConnectUrl(curUrl);
}

void ConnectionHelper::DidReceiveResponse(ios::URLConnection&, long) { ios::SystemLog::Write("连接已建立"); }

void ConnectionHelper::DidReceiveData(ios::URLConnection&, std::string_view bytes) {
  ios::SystemLog::Write("正在传输数据");
  receivedData.append(bytes);
}

void ConnectionHelper::DidFailWithError(ios::URLConnection&, const ios::URLError& error) {
  // The description is the transport's own, which names no host.
  ios::SystemLog::Write("数据传输失败 " + error.description);
  receivedData.clear();
  TryReconnect();
}

void ConnectionHelper::DidFinishLoading(ios::URLConnection&) {
  ios::SystemLog::Write("数据接收完成");
  ios::SystemLog::Write(receivedData + ", " + std::to_string(receivedData.size()));
  ios::SystemLog::Write("reveive value " + StatusText(receivedData));
  // Decided before the buffer it reads is emptied.
  const bool refused = Refused(receivedData);
  receivedData.clear();
  if (refused) TryReconnect();
}
