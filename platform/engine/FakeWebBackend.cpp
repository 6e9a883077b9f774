/*
 * Answers web requests from a table of prepared replies, without a network. The setters fill the
 * table by address; Start logs the request, picks the reply and hands the completion to the main
 * thread queue, so a reply must be set before its request starts.
 */
#include "engine/FakeWebBackend.h"

#include "engine/Debug.h"
#include "engine/MainThreadQueue.h"

namespace eng {
namespace {

// A task posted while the queue drains runs on the next drain, so re-posting counts drains.
void PostOnDrain(int drains, std::function<void()> task) {
  // Zero or a negative count acts as 1. With 3, two wrappers run first and the task runs on the
  // third drain.
  if (drains <= 1) {
    MainThreadQueue::Post(std::move(task));
    return;
  }
  MainThreadQueue::Post([drains, task = std::move(task)]() mutable { PostOnDrain(drains - 1, std::move(task)); });
}

}  // namespace

void FakeWebBackend::SetText(const std::string& url, std::string body, int drains) {
  SetResult(url, {{}, std::move(body), {}}, drains);
}

void FakeWebBackend::SetError(const std::string& url, std::string error, int drains) {
  SetResult(url, {std::move(error), {}, {}}, drains);
}

void FakeWebBackend::SetResult(const std::string& url, Result result, int drains) {
  replies_.insert_or_assign(url, Reply{std::move(result), drains});
}

void FakeWebBackend::Start(const std::string& url, size_t maxBodyBytes, CancelFlag, Completion complete) {
  requests_.push_back(url);
  auto it = replies_.find(url);
  // A copy, so moving the result out below leaves the stored reply intact for repeated requests.
  Reply reply = it != replies_.end() ? it->second : Reply{{"no reply set for " + url, {}, {}}, 1};
  // A body exactly at the limit still passes.
  if (reply.result.body.size() > maxBodyBytes) {
    reply.result = {"reply from " + url + " is larger than " + std::to_string(maxBodyBytes) + " bytes", {}, {}};
    Debug::LogError("Web request refused: " + reply.result.error);
  }
  PostOnDrain(reply.drains, [complete = std::move(complete), result = std::move(reply.result)]() mutable {
    complete(std::move(result));
  });
}

}  // namespace eng
