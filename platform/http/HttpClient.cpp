/*
 * Holds one request's settings until UploadDataAsync checks them and hands the client itself to
 * the TransferPool, which reads them from there while the transfer runs.
 */
#include "http/HttpClient.h"

#include "http/TransferPool.h"
#include "http/WebException.h"

namespace http {

std::shared_ptr<HttpClient> HttpClient::Create() { return std::shared_ptr<HttpClient>(new HttpClient()); }

void HttpClient::AddHeader(std::string name, std::string value) {
  headers_.emplace_back(std::move(name), std::move(value));
}

void HttpClient::SetCompleted(Completed handler) { completed_ = std::move(handler); }

void HttpClient::SetHandlerFailed(HandlerFailed handler) { handlerFailed_ = std::move(handler); }

void HttpClient::UploadDataAsync(const std::string& uri, std::vector<uint8_t> body) {
  if (started_) throw WebException("this client has already posted");
  if (uri.rfind("http://", 0) != 0 && uri.rfind("https://", 0) != 0) throw WebException("unsupported address: " + uri);
  // A line break in a name or value would start another header line, and a colon would end the
  // name early. The checks come before started_ is set, so a client refused for its address can
  // still post to another.
  for (const auto& [name, value] : headers_)
    if (name.find_first_of(":\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
      throw WebException("bad request header: " + name);
  started_ = true;
  uri_ = uri;
  body_ = std::move(body);
  TransferPool::Instance().Start(shared_from_this());
}

void HttpClient::CancelAsync() { cancelled_ = true; }

void HttpClient::WaitForAll() { TransferPool::Instance().WaitForAll(); }

}  // namespace http
