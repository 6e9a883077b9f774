#include "ios/PhotoAlbum.h"

#include "engine/Reset.h"
#include "ios/RunLoop.h"

namespace ios {
namespace {

struct State {
  std::vector<Image> saved;
  std::string failure;
};

State& Current() {
  static State state = [] {
    eng::OnReset([] { Current() = State(); });
    return State();
  }();
  return state;
}

}  // namespace

void PhotoAlbum::Save(const Image& image, Completion completion) {
  const std::string error = Current().failure;
  if (error.empty()) Current().saved.push_back(image.Copy());
  RunLoop::Main().Post([completion = std::move(completion), error] {
    if (completion) completion(error);
  });
}

const std::vector<Image>& PhotoAlbum::Saved() { return Current().saved; }

void PhotoAlbum::FailSavesWith(const std::string& error) { Current().failure = error; }

}  // namespace ios
