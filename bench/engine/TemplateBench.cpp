// Templates: instantiating a 50-node tree, and what reading and cloning one costs.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "engine/scene/Engine.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/Template.h"

namespace {

class Mover : public engine::Component {
 public:
  float speed = 1.0f;
  engine::Vector3 axis{0, 1, 0};
  int32_t id = 0;
  std::string label;
  engine::Ref<engine::Transform> target;

  static void RegisterFields(engine::FieldRegistry<Mover>& f) {
    f.Field("speed", &Mover::speed)
        .Field("axis", &Mover::axis)
        .Field("id", &Mover::id)
        .Field("label", &Mover::label)
        .Field("target", &Mover::target);
  }
  void Update() override { transform()->Rotate(axis * speed); }
};

std::string MoverJson(int id, const char* target) {
  return fmt::format(R"({{"type": "Mover", "fields": {{"speed": {}, "axis": [0, 0, 1], "id": {}, "label": "node{}", )"
                     R"("target": {{"ref": "{}"}}}}}})",
                     1.5 + id, id, id, target);
}

/// A root with 7 children of 6 children each: 50 nodes, each with a Mover whose target is its parent.
std::string FiftyNodeTemplate() {
  int id = 0;
  std::string children;
  for (int c = 0; c < 7; ++c) {
    std::string child = fmt::format("C{}", c);
    std::string grandchildren;
    for (int g = 0; g < 6; ++g) {
      if (g) grandchildren += ", ";
      grandchildren += fmt::format(R"({{"name": "G{}", "rotation": [0, {}, 0], "components": [{}]}})", g, g * 30,
                                   MoverJson(id + 1 + 7 + c * 6 + g, child.c_str()));
    }
    if (c) children += ", ";
    children += fmt::format(R"({{"name": "{}", "position": [{}, 0, 0], "components": [{}], "children": [{}]}})", child,
                            c, MoverJson(id + 1 + c, "."), grandchildren);
  }
  return fmt::format(R"({{"name": "Root", "components": [{}], "children": [{}]}})", MoverJson(id, "."), children);
}

const engine::Template& Fifty() {
  static const engine::Template t = [] {
    engine::ComponentRegistry::Register<Mover>("Mover");
    engine::Template parsed = engine::Template::Parse(FiftyNodeTemplate(), "bench");
    if (parsed.nodes().size() != 50) throw std::logic_error("the benchmark template must have 50 nodes");
    return parsed;
  }();
  return t;
}

/// One frame's worth: instantiate the 50-node template, destroy it, and run the frame that frees it.
void BM_Instantiate50NodesAndDestroyAtEndOfFrame(benchmark::State& state) {
  engine::Engine engine;
  const engine::Template& t = Fifty();
  for (auto _ : state) {
    engine::GameObject* root = t.Instantiate(engine.scene());
    engine.scene().Destroy(root);
    engine.Frame();
  }
  state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_Instantiate50NodesAndDestroyAtEndOfFrame)->Unit(benchmark::kMicrosecond);

/// Instantiate alone (Awake and OnEnable included), timed by hand; the destroy happens outside.
void BM_Instantiate50Nodes(benchmark::State& state) {
  engine::Engine engine;
  const engine::Template& t = Fifty();
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    engine::GameObject* root = t.Instantiate(engine.scene());
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    engine.scene().Destroy(root);
    engine.Frame();
  }
  state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_Instantiate50Nodes)->UseManualTime()->Unit(benchmark::kMicrosecond);

/// Reading the JSON once, for comparison: done at load, not per instance.
void BM_Parse50NodeTemplate(benchmark::State& state) {
  Fifty();
  const std::string json = FiftyNodeTemplate();
  for (auto _ : state) benchmark::DoNotOptimize(engine::Template::Parse(json, "bench"));
}
BENCHMARK(BM_Parse50NodeTemplate)->Unit(benchmark::kMicrosecond);

/// Cloning a live 50-node tree (capture, then instantiate).
void BM_Clone50NodeLiveTree(benchmark::State& state) {
  engine::Engine engine;
  engine::GameObject* original = Fifty().Instantiate(engine.scene());
  for (auto _ : state) {
    engine::GameObject* clone = engine::Instantiate(*original);
    engine.scene().Destroy(clone);
    engine.Frame();
  }
}
BENCHMARK(BM_Clone50NodeLiveTree)->Unit(benchmark::kMicrosecond);

}  // namespace
