/*
 * Keeps saved pictures and a planned failure text in one shared state, which an engine reset
 * replaces with a fresh one.
 */
#include "ios/PhotoAlbum.h"

#include "engine/Reset.h"
#include "ios/RunLoop.h"

namespace ios {
namespace {

struct AlbumState {
  std::vector<Image> saved;
  std::string failure;
};

AlbumState& Album() {
  static AlbumState state = [] {
    eng::OnReset([] { Album() = AlbumState(); });
    return AlbumState();
  }();
  return state;
}

}  // namespace

void PhotoAlbum::Save(const Image& image, Completion completion) {
  // Taken once, so the posted completion reports what happened to this save even if the plan
  // changes before its turn.
  const std::string error = Album().failure;
  if (error.empty()) Album().saved.push_back(image.Copy());
  RunLoop::Main().Post([completion = std::move(completion), error] {
    if (completion) completion(error);
  });
}

const std::vector<Image>& PhotoAlbum::Saved() { return Album().saved; }

void PhotoAlbum::FailSavesWith(const std::string& error) { Album().failure = error; }

}  // namespace ios
