// Fuzzes the template reader (the text of a ".template.json" asset): any text either fails with a
// TemplateError or gives a template that writes back to an equal one and instantiates.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/Template.h"
#include "engine/ui/UIRoot.h"

namespace {

// The values leave a gap: 2 to 6 have no enumerator, so lying between the smallest and the largest
// value does not make a number a named mode.
enum class Mode : uint8_t { Idle = 0, Run = 1, Fly = 7 };

// A second component type beside Probe, so that a reference field can name a component registered
// here as well as a built-in one.
class Marker : public engine::Component {
 public:
  int32_t id = 0;
  static void RegisterFields(engine::FieldRegistry<Marker>& f) { f.Field("id", &Marker::id); }
};

/// A field of every kind, so the value readers are reached as well as the tree reader.
class Probe : public engine::Component {
 public:
  int32_t count = 0;
  int64_t big = 0;
  float speed = 1.0f;
  double precise = 0.0;
  bool flag = false;
  std::string label;
  engine::Vector2 offset{};
  engine::Vector3 axis{};
  engine::Color tint{};
  Mode mode = Mode::Idle;
  std::vector<int32_t> ids;
  std::vector<std::string> words;
  std::vector<engine::Vector3> points;
  std::vector<Mode> modes;
  // References come in three kinds, to an object, to the built-in Transform and to a component
  // registered here; the lists below repeat the first and the last.
  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::Transform> pivot;
  engine::Ref<Marker> marker;
  std::vector<engine::Ref<engine::GameObject>> targets;
  std::vector<engine::Ref<Marker>> markers;

  // Binds each template key to its member by hand, so a member added above also needs a line here
  // to be reached by name.
  static void RegisterFields(engine::FieldRegistry<Probe>& f) {
    f.Field("count", &Probe::count)
        .Field("big", &Probe::big)
        .Field("speed", &Probe::speed)
        .Field("precise", &Probe::precise)
        .Field("flag", &Probe::flag)
        .Field("label", &Probe::label)
        .Field("offset", &Probe::offset)
        .Field("axis", &Probe::axis)
        .Field("tint", &Probe::tint)
        .Field("mode", &Probe::mode)
        .Field("ids", &Probe::ids)
        .Field("words", &Probe::words)
        .Field("points", &Probe::points)
        .Field("modes", &Probe::modes)
        .Field("target", &Probe::target)
        .Field("pivot", &Probe::pivot)
        .Field("marker", &Probe::marker)
        .Field("targets", &Probe::targets)
        .Field("markers", &Probe::markers);
  }
};

// Registers the component types before any text is parsed. The engine is a local static, so the
// returned reference stays valid after the call.
engine::Engine& Setup() {
  engine::Log::SetConsoleEnabled(false);
  engine::RegisterUIComponents();
  engine::RegisterPhysicsComponents();
  engine::RegisterRenderComponents();
  engine::ComponentRegistry::Register<Marker>("Marker");
  engine::ComponentRegistry::Register<Probe>("Probe");
  static engine::Engine e(engine::EngineOptions{});
  return e;
}

}  // namespace

// A TemplateError on the first parse is a normal outcome. The second parse stands outside the try,
// so written text that the reader rejects ends the run with an uncaught exception, just as an
// unequal result ends it with abort.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Setup runs for the first input only; later inputs share this engine and its scene.
  static engine::Engine& e = Setup();
  engine::Template t;
  try {
    t = engine::Template::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.template.json");
  } catch (const engine::TemplateError&) {
    return 0;
  }
  // What the reader accepted, the writer must say again.
  if (!(engine::Template::Parse(t.ToJson(), "written") == t)) std::abort();
  // A null root means there is nothing to clean up.
  if (engine::GameObject* root = t.Instantiate(e.scene())) {
    // The scene serves the next input too, and no frame runs here, so the object is destroyed and
    // the flush called by hand; otherwise objects could pile up from input to input.
    e.scene().Destroy(root);
    e.scene().FlushDestroyed();
  }
  return 0;
}
