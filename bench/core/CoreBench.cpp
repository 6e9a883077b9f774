// Windows of the main scene opened the way the game opens them, and a pop-up box shown and
// removed from its real prefab, each beside a bare baseline doing the same scene work in the
// same run. The windows are the main window, the owned-card list with 100 cards in the player
// model and the level-up screen, opened by the main scene root's own openers: built from the
// prefab (a first open: the list and the level-up screen from the main window, which they
// hide; the main window with nothing before it) and shown again after another window, which
// the re-open hides (the main window after the owned-card list, the others after the main
// window). The baseline builds and activates the same object tree (the same objects, each with
// as many scripts and other components, with no game code in them) and hides, in the same
// span, a bare tree of the window the game's side hides, left as the game leaves it shown, the
// rows the game gives back to the list pool on that hiding going to a bare pool (and out of it
// again when that tree is shown): a first open should cost at most three times its baseline, a
// re-open at most twice the one that hides what it hides. A re-open is also printed beside bare
// trees whose activity is only toggled. Every row prints its object count and the bare rows the
// count they hide and the rows they pool; the ratios are printed after the rows. Without its tables or prefabs the
// program says what it could not find and exits with 1.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BenchClient.h"
#include "RatioReporter.h"
#include "core/SceneNames.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CardListItemPool.h"
#include "core/roots/CoreScenes.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/MediaPrefabs.h"
#include "core/roots/MoskWebView.h"
#include "core/roots/StandInAssets.h"
#include "engine/Behaviour.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Script.h"
#include "engine/Transform.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/messages/Messages.h"
#include "screens/cards/CardsPrefabs.h"
#include "screens/world/WorldPrefabs.h"
#include "tables/TableManager.h"
#include "tutorial/GuideManager.h"

namespace {

using Index = MainUILogic::ChildIndex;
using Games::CharacterLogic::Obj_MyselfPlayer;

constexpr float kStep = 1.0f / 32.0f;
constexpr int kPopupRow = 1;
constexpr int kOwnedCards = 100;

// ---------------------------------------------------------------- object trees

// A bare script (no hooks of its own) and a bare component that is not a script: what the
// baseline puts where the game's tree has its scripts and its other components.
class BareScript : public eng::Script<BareScript> {};
class BarePart : public eng::Behaviour {};

// One object of a tree in pre-order: its parent's index (-1: the root), its own active flag,
// and its scripts and other components (the transform not counted).
struct Node {
  int parent = -1;
  bool active = true;
  int scripts = 0;
  int parts = 0;
  bool operator==(const Node&) const = default;
};
using Shape = std::vector<Node>;

// The objects of a tree in the order of its shape.
using Objects = std::vector<eng::Ref<eng::GameObject>>;
// The places in a shape of the rows a window takes from the list pool and gives back to it when
// it is hidden.
using PooledRows = std::vector<size_t>;

void AddShape(const eng::Ref<eng::Transform>& t, int parent, Shape& shape, Objects* objects) {
  Node node;
  node.parent = parent;
  node.active = t->gameObject()->activeSelf();
  for (const auto& c : t->gameObject()->components()) {
    if (dynamic_cast<eng::Transform*>(c.get())) continue;
    ++(dynamic_cast<eng::MonoBehaviour*>(c.get()) ? node.scripts : node.parts);
  }
  const int self = static_cast<int>(shape.size());
  shape.push_back(node);
  if (objects) objects->push_back(t->gameObject());
  for (int i = 0; i < t->childCount(); ++i) AddShape(t->GetChild(i), self, shape, objects);
}

Shape ShapeOf(const eng::Ref<eng::GameObject>& root, Objects* objects = nullptr) {
  Shape shape;
  if (root) AddShape(root->transform(), -1, shape, objects);
  return shape;
}

double Components(const Shape& shape) {
  double n = 0;
  for (const Node& node : shape) n += node.scripts + node.parts;
  return n;
}

void CountTree(benchmark::State& state, const Shape& shape) {
  state.counters["objects"] = static_cast<double>(shape.size());
  state.counters["components"] = Components(shape);
}

// The same tree built bare: out of sight below an inactive root, then placed under `under`
// and activated, as a prefab is built and placed; `objects` gets the tree's objects.
eng::Ref<eng::GameObject> BuildBare(const Shape& shape, const eng::Ref<eng::Transform>& under,
                                    Objects* objects = nullptr) {
  Objects local;
  Objects& made = objects ? *objects : local;
  made.clear();
  made.reserve(shape.size());
  for (const Node& node : shape) {
    auto go = eng::GameObject::Create("Bare");
    if (node.parent < 0)
      go->SetActive(false);
    else
      go->transform()->SetParent(made[static_cast<size_t>(node.parent)]->transform(), false);
    if (node.parent >= 0 && !node.active) go->SetActive(false);
    for (int i = 0; i < node.scripts; ++i) go->AddComponent<BareScript>();
    for (int i = 0; i < node.parts; ++i) go->AddComponent<BarePart>();
    made.push_back(go);
  }
  made.front()->transform()->SetParent(under, false);
  made.front()->SetActive(shape.front().active);
  return made.front();
}

// The failure lines the game logged since the last clear, one per line.
std::string ErrorLines() {
  std::string out;
  for (const auto& e : eng::Debug::Entries())
    if (e.type == eng::LogType::Error || e.type == eng::LogType::Exception)
      out.append("error: ").append(e.message) += '\n';
  return out;
}

// Ends a benchmark: a failure line the game logged or the run's own finding (empty: none)
// fails it.
void Finish(benchmark::State& state, const std::string& finding) {
  const std::string errors = ErrorLines();
  if (!errors.empty()) {
    std::fprintf(stderr, "%s", errors.c_str());
    state.SkipWithError("the game logged failures");
  } else if (!finding.empty()) {
    state.SkipWithError(finding.c_str());
  }
  BenchClient::ShutDown();
}

// ---------------------------------------------------------------- pop-up box

void SetUpBoxScene() {
  BenchClient::StartUp(false);
  MainUILogic::ResetForTests();
  BenchClient::AddMainCamera();
  eng::Engine::Step(kStep);
}

Shape BoxShape() {
  BoxManager::showMessageByID(kPopupRow);
  Shape shape = ShapeOf(BoxManager::getCurrentBox());
  BoxManager::removeMessage();
  eng::Engine::Step(kStep);
  return shape;
}

void BM_ShowAndRemoveBox(benchmark::State& state) {
  SetUpBoxScene();
  const Shape shape = BoxShape();
  const std::string finding = BoxShape() == shape ? "" : "the box was not the same tree twice";
  for (auto _ : state) {
    BoxManager::showMessageByID(kPopupRow);
    BoxManager::removeMessage();
    eng::Engine::Step(kStep);
  }
  CountTree(state, shape);
  Finish(state, finding);
}
BENCHMARK(BM_ShowAndRemoveBox);

// A box's tree built bare under the camera and destroyed.
void BM_BareBoxTree(benchmark::State& state) {
  SetUpBoxScene();
  const Shape shape = BoxShape();
  const auto camera = eng::Camera::main()->transform();
  const auto check = BuildBare(shape, camera);
  const std::string finding = ShapeOf(check) == shape ? "" : "the bare tree is not the box's";
  eng::Object::Destroy(check);
  eng::Engine::Step(kStep);
  for (auto _ : state) {
    eng::Object::Destroy(BuildBare(shape, camera));
    eng::Engine::Step(kStep);
  }
  CountTree(state, shape);
  Finish(state, finding);
}
BENCHMARK(BM_BareBoxTree);

// ---------------------------------------------------------------- windows

struct Window {
  const char* name;
  Index index;
  std::string_view opener;
  // The window shown before this one is opened again, and before its first open when
  // firstFromOther (the main window opens first with nothing before it).
  Index other;
  std::string_view otherOpener;
  bool firstFromOther;
};
constexpr std::array<Window, 3> kWindows{{
    {"Main", Index::Main, MainUILogic::kReturnToMainUI, Index::Hero, MainUILogic::konHeroWindow, false},
    {"OwnedCards", Index::Hero, MainUILogic::konHeroWindow, Index::Main, MainUILogic::kReturnToMainUI, true},
    {"LevelUp", Index::Update, MainUILogic::konUpdateWindow, Index::Main, MainUILogic::kReturnToMainUI, true},
}};

// A bag of kOwnedCards cards of the sample tables' templates, the first five the team, as the
// user data reply brings it.
void FillPlayerModel() {
  kelgame::message::PBUserBagData bag;
  bag.SetBagCapacity(kOwnedCards);
  std::vector<int32_t> templates;
  for (const auto& [id, row] : QvGame::Table::TableManager::GetCard()) templates.push_back(id);
  for (int i = 0; i < kOwnedCards && !templates.empty(); ++i) {
    kelgame::message::CardInfo card;
    card.SetCardId(1000 + i);
    card.SetTemplateId(templates[static_cast<size_t>(i) % templates.size()]);
    card.SetLevel(1 + i % 20);
    card.SetSkill_level(1);
    card.SetCurLevExp(0);
    card.SetMemberID(i < Obj_MyselfPlayer::kTeamSlots ? i : -1);
    bag.AddCardInfo(std::move(card));
  }
  Obj_MyselfPlayer::GetMe()->SetUserBagData(bag);
}

// The client with what the main scene's windows need, as the game registers it, a player past
// the tutorial with the bag above, and the main scene loaded: its root opened the main window
// and the notice page, which is closed as a player closes it.
eng::Ref<MainUILogic> StartMainScene() {
  BenchClient::StartUp(false);
  MainUILogic::ResetForTests();
  Obj_MyselfPlayer::ReleaseMe();
  StandInAssets::RegisterSounds();
  StandInAssets::RegisterNamedByTables();
  CoreScenes::Register();
  MediaPrefabs::Register();
  WorldPrefabs::Register();
  CardsPrefabs::Register();
  GuideManager::get_Instance()->guideStep = GuideManager::GUIDE_END;
  FillPlayerModel();
  eng::Engine::LoadSceneNow(SceneNames::MainScene);
  eng::Engine::Step(kStep);
  MoskWebView::removeWebView();
  eng::Engine::Step(kStep);
  const auto root = eng::GameObject::Find(MainUILogic::kRootName);
  return root ? root->GetComponent<MainUILogic>() : eng::Ref<MainUILogic>();
}

// What a press of the window's button does: the opener, then the frame it ends in.
void Open(const eng::Ref<MainUILogic>& logic, std::string_view opener) {
  logic->gameObject()->SendMessage(opener);
  eng::Engine::Step(kStep);
}

// Hides the window and drops it, with the rows it gave back to the list pool, so that the next
// open builds it anew as the first one in a session does.
void Forget(const eng::Ref<MainUILogic>& logic, Index index) {
  logic->UnActiveWindow(index);
  if (const auto window = logic->getController(index)) eng::Object::Destroy(window);
  logic->windows.erase(index);
  auto* pool = CardListItemPool::get_Instance();
  for (int32_t kind = 0; kind < pool->kindCount; ++kind) pool->ClearItemsInPool(pool->prefabNames[kind]);
  eng::Engine::Step(kStep);
}

// Every loaded window hidden, for the bare trees to stand in for them.
void HideWindows(const eng::Ref<MainUILogic>& logic) {
  for (const auto& [index, window] : logic->windows)
    if (window) window->SetActive(false);
  eng::Engine::Step(kStep);
}

// The tree of the window as its opener shows it, from a scene of its own. With `pooled`, the
// window is then hidden by `hider`, and `pooled` gets the places of the rows it gave back to
// the list pool.
Shape OpenedShape(Index index, std::string_view opener, std::string_view hider = {}, PooledRows* pooled = nullptr) {
  const auto logic = StartMainScene();
  if (!logic) return {};
  Open(logic, opener);
  Objects objects;
  Shape shape = ShapeOf(logic->getController(index), &objects);
  if (pooled) {
    pooled->clear();
    Open(logic, hider);
    const auto holder =
        CardListItemPool::poolRoot ? CardListItemPool::poolRoot->transform() : eng::Ref<eng::Transform>();
    for (size_t i = 0; i < objects.size(); ++i)
      if (holder && objects[i] && objects[i]->transform()->parent() == holder) pooled->push_back(i);
  }
  BenchClient::ShutDown();
  return shape;
}

// A bare stand-in of the list pool: an inactive holder that the bare rows of a hidden tree wait
// under, as the game's rows wait under the pool's holder, until the tree is shown again.
class BarePool {
 public:
  BarePool(const Objects& tree, const PooledRows& pooled) : holder_(eng::GameObject::Create("BarePool")) {
    holder_->SetActive(false);
    for (const size_t i : pooled) rows_.push_back({tree[i], tree[i]->transform()->parent()});
  }
  ~BarePool() { eng::Object::Destroy(holder_); }
  BarePool(const BarePool&) = delete;
  BarePool& operator=(const BarePool&) = delete;

  void GiveBack() {
    for (const auto& [row, parent] : rows_) {
      row->transform()->SetParent(holder_->transform());
      row->SetActive(false);
    }
  }
  void TakeOut() {
    for (const auto& [row, parent] : rows_) {
      row->SetActive(true);
      row->transform()->SetParent(parent, false);
    }
  }

 private:
  struct Row {
    eng::Ref<eng::GameObject> row;
    eng::Ref<eng::Transform> parent;
  };
  eng::Ref<eng::GameObject> holder_;
  std::vector<Row> rows_;
};

// The window rows time by hand only the part they measure, in the thread's CPU time (the machine
// may be shared). Pausing the benchmark's timer would read that clock too, but would count the
// reads' own cost, which here is as much as a bare re-open: the cost of a span's two reads is
// measured once, as the median of empty spans, and taken off each span.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double ReadCost() {
  static const double cost = [] {
    std::vector<double> spans(1001);
    for (double& span : spans) {
      const double begin = ThreadSeconds();
      span = ThreadSeconds() - begin;
    }
    std::nth_element(spans.begin(), spans.begin() + 500, spans.end());
    return spans[500];
  }();
  return cost;
}

class Span {
 public:
  Span() : begin_(ThreadSeconds()) {}
  double Seconds() const { return std::max(ThreadSeconds() - begin_ - ReadCost(), 1e-9); }

 private:
  double begin_;
};

// The window built from its prefab by its opener, each time for the first time, from the window
// it is opened from.
void FirstOpen(benchmark::State& state, const Window& w) {
  const Shape shape = OpenedShape(w.index, w.opener);
  const auto logic = StartMainScene();
  if (!logic || shape.empty()) {
    state.SkipWithError("no main scene root or no window");
    return;
  }
  Forget(logic, w.index);
  std::string finding;
  for (auto _ : state) {
    if (w.firstFromOther) Open(logic, w.otherOpener);
    const Span span;
    Open(logic, w.opener);
    state.SetIterationTime(span.Seconds());
    if (finding.empty() && ShapeOf(logic->getController(w.index)) != shape) finding = "the window was another tree";
    Forget(logic, w.index);
  }
  CountTree(state, shape);
  Finish(state, finding);
}

// The window's tree built bare where the window goes and activated, a bare tree of the window
// it is opened from (hideOther: the one its re-open hides) hidden, a frame stepped. The hidden
// tree's bare rows go to a bare pool as the game's rows go to the list pool when it hides that
// window, and come out of it again before the next span, as the game's do when it shows it.
void BareOpen(benchmark::State& state, const Window& w, bool hideOther) {
  const Shape shape = OpenedShape(w.index, w.opener);
  PooledRows pooled;
  const Shape fromShape = hideOther ? OpenedShape(w.other, w.otherOpener, w.opener, &pooled) : Shape();
  const auto logic = StartMainScene();
  if (!logic || shape.empty() || (hideOther && fromShape.empty())) {
    state.SkipWithError("no main scene root or no window");
    return;
  }
  HideWindows(logic);
  const auto under = logic->windowRoot->transform();
  Objects fromObjects;
  const auto from = hideOther ? BuildBare(fromShape, under, &fromObjects) : eng::Ref<eng::GameObject>();
  std::string finding = !from || ShapeOf(from) == fromShape ? "" : "the bare tree hidden is not the window's";
  std::optional<BarePool> pool;
  if (from) pool.emplace(fromObjects, pooled);
  for (auto _ : state) {
    if (from) {
      from->SetActive(true);
      pool->TakeOut();
    }
    eng::Engine::Step(kStep);
    const Span span;
    auto tree = BuildBare(shape, under);
    if (from) {
      from->SetActive(false);
      pool->GiveBack();
    }
    eng::Engine::Step(kStep);
    state.SetIterationTime(span.Seconds());
    if (finding.empty() && ShapeOf(tree) != shape) finding = "the bare tree is not the window's";
    eng::Object::Destroy(tree);
    eng::Engine::Step(kStep);
  }
  CountTree(state, shape);
  state.counters["hidden"] = static_cast<double>(fromShape.size());
  state.counters["pooled"] = static_cast<double>(pooled.size());
  Finish(state, finding);
}

// The peer of a first open: it hides what the first open hides.
void BareFirstOpen(benchmark::State& state, const Window& w) { BareOpen(state, w, w.firstFromOther); }

// The peer of a re-open of a window whose first open hides nothing: it hides the other window.
void BareOpenOverOther(benchmark::State& state, const Window& w) { BareOpen(state, w, true); }

// The window shown again by its opener after another window was.
void Reopen(benchmark::State& state, const Window& w) {
  const Shape shape = OpenedShape(w.index, w.opener);
  const auto logic = StartMainScene();
  if (!logic || shape.empty()) {
    state.SkipWithError("no main scene root or no window");
    return;
  }
  Open(logic, w.opener);
  Open(logic, w.otherOpener);
  std::string finding;
  for (auto _ : state) {
    const Span span;
    Open(logic, w.opener);
    state.SetIterationTime(span.Seconds());
    if (finding.empty() && ShapeOf(logic->getController(w.index)) != shape) finding = "the window was another tree";
    Open(logic, w.otherOpener);
  }
  CountTree(state, shape);
  Finish(state, finding);
}

// Bare trees of both windows' shapes, the other one hidden and this one shown.
void BareReopen(benchmark::State& state, const Window& w) {
  const Shape shape = OpenedShape(w.index, w.opener);
  const Shape otherShape = OpenedShape(w.other, w.otherOpener);
  const auto logic = StartMainScene();
  if (!logic || shape.empty() || otherShape.empty()) {
    state.SkipWithError("no main scene root or no window");
    return;
  }
  HideWindows(logic);
  const auto under = logic->windowRoot->transform();
  const auto tree = BuildBare(shape, under);
  const auto other = BuildBare(otherShape, under);
  std::string finding =
      ShapeOf(tree) == shape && ShapeOf(other) == otherShape ? "" : "the bare trees are not the windows'";
  tree->SetActive(false);
  eng::Engine::Step(kStep);
  for (auto _ : state) {
    const Span span;
    other->SetActive(false);
    tree->SetActive(true);
    eng::Engine::Step(kStep);
    state.SetIterationTime(span.Seconds());
    tree->SetActive(false);
    other->SetActive(true);
    eng::Engine::Step(kStep);
  }
  CountTree(state, shape);
  Finish(state, finding);
}

// What the benchmark needs and could not find, or empty: the sample tables (a missing one
// throws), the prefabs of the box and the windows (a missing one logs a failure) and cards of
// the card table for the bag, tried the way the rows use them.
std::string MissingData() {
  std::string missing;
  std::string errors;
  try {
    SetUpBoxScene();
    if (BoxShape().empty()) missing = "the pop-up box of row " + std::to_string(kPopupRow);
    errors = ErrorLines();
    BenchClient::ShutDown();
    const auto logic = StartMainScene();
    if (!logic) missing = "the main scene root " + std::string(MainUILogic::kRootName);
    if (Obj_MyselfPlayer::GetMe()->cardBagList.size() != static_cast<size_t>(kOwnedCards))
      missing = "the card table's rows for the " + std::to_string(kOwnedCards) + " owned cards";
    for (const Window& w : kWindows) {
      if (!logic || !missing.empty()) break;
      Open(logic, w.opener);
      if (!logic->getController(w.index)) missing = std::string("the prefab of the window ") + w.name;
    }
  } catch (const std::exception& e) {
    missing = e.what();
  }
  errors += ErrorLines();
  if (missing.empty() && !errors.empty()) missing = "the game logged failures:\n" + errors;
  BenchClient::ShutDown();
  return missing;
}

std::string RowName(const char* kind, const Window& w) { return std::string(kind) + "/" + w.name; }

}  // namespace

int main(int argc, char** argv) {
  if (const std::string missing = MissingData(); !missing.empty()) {
    std::fprintf(stderr, "core_bench: cannot run without its data (tables below %s): %s\n",
                 BenchClient::ResourcesDir().c_str(), missing.c_str());
    return 1;
  }
  // Hand-timed rows: the median of five runs counts.
  constexpr int kRuns = 5;
  constexpr double kSecondsPerRun = 0.2;
  // The clock's cost is measured before any row.
  ReadCost();
  std::vector<RatioReporter::Pair> pairs;
  const auto add = [](const std::string& row, void (*run)(benchmark::State&, const Window&), const Window& w) {
    benchmark::RegisterBenchmark(row.c_str(), run, w)
        ->UseManualTime()
        ->Repetitions(kRuns)
        ->MinTime(kSecondsPerRun)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond);
  };
  for (const Window& w : kWindows) {
    const std::string first = RowName("BM_FirstOpenWindow", w);
    const std::string bare = RowName("BM_BareWindowTree", w);
    const std::string reopen = RowName("BM_ReopenWindow", w);
    const std::string toggle = RowName("BM_BareActivationToggle", w);
    add(first, FirstOpen, w);
    add(bare, BareFirstOpen, w);
    // A window whose first open hides nothing has a second peer for its re-open, which hides the
    // other window as the re-open does.
    std::string reopenPeer = bare;
    if (!w.firstFromOther) {
      reopenPeer = RowName("BM_BareWindowTreeOverOther", w);
      add(reopenPeer, BareOpenOverOther, w);
    }
    add(reopen, Reopen, w);
    add(toggle, BareReopen, w);
    // A hand-timed figure stands where the real time would. Each opening is held against a bare
    // creation of the window's tree hiding what it hides; a re-open is also shown beside bare
    // trees that are only shown and hidden, which do none of the refills a window does on each
    // showing.
    pairs.push_back({first, bare, 3.0, true});
    pairs.push_back({reopen, reopenPeer, 2.0, true});
    pairs.push_back({reopen, toggle, std::nullopt, true});
  }
  pairs.push_back({"BM_ShowAndRemoveBox", "BM_BareBoxTree"});
  RatioReporter reporter(std::move(pairs), {});
  return reporter.Main(argc, argv);
}
