/*
 * Tests the JSON templates that describe object trees: parsing, instantiating into a scene,
 * capturing a live tree back into a template, and cloning. Component types are registered by name
 * with their fields, and the registry then serves in both directions, setting fields from JSON and
 * reading them for capture. Spinner carries the field kinds, Marker and SubMarker are targets for
 * typed references, and AwakeProbe records what its fields held when Awake ran. Registration must
 * come before a template that names the type is parsed, so the fixture does it in SetUp.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/template/ComponentRegistry.h"
#include "engine/template/Template.h"
#include "support/TestEngine.h"

namespace engine {
namespace {

using orefield::test::TestEngine;

// The one-byte underlying type sets the range that is accepted, 0 to 255, whether or not a number
// has a name here.
enum class Mode : uint8_t { Idle = 0, Run = 1, Fly = 7 };
// An enum without a fixed underlying type. Its values reach from -3 to 40000, which a signed
// 16-bit integer could not hold.
enum Legacy { kLegacyLow = -3, kLegacyHigh = 40000 };

class Marker : public Component {
 public:
  int32_t id = 0;
  static void RegisterFields(FieldRegistry<Marker>& f) { f.Field("id", &Marker::id); }
};

/// Accepted wherever a Marker is wanted; registers the base's field through its member pointer.
class SubMarker : public Marker {};

/// A component with a field of every kind.
class Spinner : public Component {
 public:
  int32_t count = 0;
  int64_t big = 0;
  float speed = 1.0f;
  double precise = 0.0;
  bool flag = false;
  std::string label = "spin";
  Vector2 offset{};
  Vector3 axis{0, 1, 0};
  Color tint{};
  Mode mode = Mode::Idle;
  // A negative default, so that reading and comparing this enum has to respect the sign.
  Legacy legacy = kLegacyLow;
  std::vector<int32_t> ids;
  std::vector<int64_t> bigs;
  std::vector<float> weights;
  std::vector<double> precises;
  std::vector<bool> switches;
  std::vector<std::string> words;
  std::vector<Vector2> corners;
  std::vector<Vector3> points;
  std::vector<Color> colors;
  std::vector<Mode> modes;
  Ref<GameObject> target;
  Ref<Transform> pivot;
  Ref<Marker> marker;
  // A reference to the component's own type, so it can point back at the very Spinner that holds
  // it.
  Ref<Spinner> partner;
  std::vector<Ref<GameObject>> targets;
  std::vector<Ref<Transform>> pivots;
  std::vector<Ref<Marker>> markers;

  // The strings are the keys used in the JSON "fields" object. Their order shows up in the
  // unknown-field message, where a test expects the list to begin with count, big, speed.
  static void RegisterFields(FieldRegistry<Spinner>& f) {
    f.Field("count", &Spinner::count)
        .Field("big", &Spinner::big)
        .Field("speed", &Spinner::speed)
        .Field("precise", &Spinner::precise)
        .Field("flag", &Spinner::flag)
        .Field("label", &Spinner::label)
        .Field("offset", &Spinner::offset)
        .Field("axis", &Spinner::axis)
        .Field("tint", &Spinner::tint)
        .Field("mode", &Spinner::mode)
        .Field("legacy", &Spinner::legacy)
        .Field("ids", &Spinner::ids)
        .Field("bigs", &Spinner::bigs)
        .Field("weights", &Spinner::weights)
        .Field("precises", &Spinner::precises)
        .Field("switches", &Spinner::switches)
        .Field("words", &Spinner::words)
        .Field("corners", &Spinner::corners)
        .Field("points", &Spinner::points)
        .Field("colors", &Spinner::colors)
        .Field("modes", &Spinner::modes)
        .Field("target", &Spinner::target)
        .Field("pivot", &Spinner::pivot)
        .Field("marker", &Spinner::marker)
        .Field("partner", &Spinner::partner)
        .Field("targets", &Spinner::targets)
        .Field("pivots", &Spinner::pivots)
        .Field("markers", &Spinner::markers);
  }
};

// Global so that probes can write to it from their hooks; the fixture clears it before each test.
std::vector<std::string> gAwakes;

/// Records its Awake with what it saw of its fields at that moment.
class AwakeProbe : public Component {
 public:
  std::string note;
  Ref<GameObject> peer;
  static void RegisterFields(FieldRegistry<AwakeProbe>& f) {
    f.Field("note", &AwakeProbe::note).Field("peer", &AwakeProbe::peer);
  }
  // Writes "object:note:peer", with "-" for an empty peer. An entry such as "A:a:A1" thus proves
  // that both the value and the reference were set before Awake.
  void Awake() override { gAwakes.push_back(name() + ":" + note + ":" + (peer ? peer->name() : "-")); }
  void OnEnable() override { gAwakes.push_back(name() + ".OnEnable"); }
};

/// Never registered: capture refuses it.
class Unregistered : public Component {};

// Runs again for each test. That is fine, because registering a type a second time under the same
// name returns the entry that exists.
void RegisterTestComponents() {
  ComponentRegistry::Register<Marker>("Marker");
  // SubMarker inherits a RegisterFields that takes the registry of Marker, so its fields are given
  // by a function for its own registry instead.
  ComponentRegistry::Register<SubMarker>("SubMarker", [](FieldRegistry<SubMarker>& f) { f.Field("id", &Marker::id); });
  ComponentRegistry::Register<Spinner>("Spinner");
  ComponentRegistry::Register<AwakeProbe>("AwakeProbe");
}

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestComponents();
    gAwakes.clear();
  }
  // A new engine and scene for each test, so objects left by one test are not found by the next.
  TestEngine test;
};

// Root / Child (Marker id 1, SubMarker id 2) / Grandchild
//      / Other (SubMarker id 3)
// Every Spinner field differs from its default, so a round trip exercises every setter and getter.
constexpr const char* kRich = R"({
  "name": "Root", "tag": "Player", "layer": 3,
  "position": [1.5, -2, 0.1], "rotation": [30, 45, 60], "scale": [2, 2, 0.5],
  "components": [{"type": "Spinner", "fields": {
    "count": -7, "big": 9007199254740993, "speed": 2.5, "precise": 0.1, "flag": true, "label": "fast",
    "offset": [0.25, -1], "axis": [1, 0, 0], "tint": [0.1, 0.2, 0.3, 0.4], "mode": 7, "legacy": 40000,
    "ids": [1, 2, 3], "bigs": [-9000000000], "weights": [0.5, 0.25], "precises": [1e-300], "switches": [true, false, true],
    "words": ["a", "b c", "\u00e9"], "corners": [[1, 2]], "points": [[1, 2, 3], [4, 5, 6]],
    "colors": [[1, 0, 0, 1]], "modes": [1, 7, 0],
    "target": {"ref": "Child/Grandchild"}, "pivot": {"ref": "Other"}, "marker": {"ref": "Child"},
    "partner": {"ref": "."}, "targets": [{"ref": ""}, null, {"ref": "Other"}],
    "pivots": [{"ref": "Child"}], "markers": [{"ref": "Other"}, {"ref": "Child"}]}}],
  "children": [
    {"name": "Child", "active": false,
     "components": [{"type": "Marker", "fields": {"id": 1}}, {"type": "SubMarker", "enabled": false, "fields": {"id": 2}}],
     "children": [{"name": "Grandchild"}]},
    {"name": "Other", "components": [{"type": "SubMarker", "fields": {"id": 3}}]}
  ]
})";

TEST_F(TemplateTest, RoundTripParseInstantiateCaptureWriteParse) {
  // Goes from text to template to live objects and back. Each stage is compared with the first
  // parse, so a field lost on the way in or on the way out shows up.
  Template parsed = Template::Parse(kRich, "rich.json");
  GameObject* root = parsed.Instantiate(test.scene());
  Template captured = Template::Capture(*root);
  // Holds only if references are turned back into the same paths and values come back unchanged,
  // the rotation included, although it passes through a quaternion.
  EXPECT_EQ(parsed, captured);

  std::string json = captured.ToJson();
  Template reparsed = Template::Parse(json, "captured.json");
  EXPECT_EQ(parsed, reparsed);
  // Writing is stable: the reparsed template writes the same text.
  EXPECT_EQ(json, reparsed.ToJson());
  // Angles come back as written, not as 29.999998.
  EXPECT_NE(json.find("30.0"), std::string::npos) << json;
}

TEST_F(TemplateTest, InstantiateSetsEveryKindOfField) {
  GameObject* root = test.Instantiate(kRich);
  const Spinner& s = test.Get<Spinner>("Root");
  EXPECT_EQ(root->tag(), "Player");
  EXPECT_EQ(root->layer(), 3);
  EXPECT_EQ(root->transform()->localPosition(), Vector3(1.5f, -2.0f, 0.1f));
  EXPECT_EQ(root->transform()->localScale(), Vector3(2.0f, 2.0f, 0.5f));
  Vector3 euler = root->transform()->localEulerAngles();
  // The live angles are derived from the stored rotation and carry rounding, so they are compared
  // with a tolerance, unlike position and scale.
  EXPECT_NEAR(euler.x, 30.0f, 1e-3f);
  EXPECT_NEAR(euler.y, 45.0f, 1e-3f);
  EXPECT_NEAR(euler.z, 60.0f, 1e-3f);
  EXPECT_EQ(s.count, -7);
  EXPECT_EQ(s.big, 9007199254740993);  // beyond a double's integers: read as an integer
  EXPECT_EQ(s.speed, 2.5f);
  // Compared exactly: the value has to be read as a double, since 0.1 taken through a float would
  // differ.
  EXPECT_EQ(s.precise, 0.1);
  EXPECT_TRUE(s.flag);
  EXPECT_EQ(s.label, "fast");
  EXPECT_EQ(s.offset, Vector2(0.25f, -1.0f));
  EXPECT_EQ(s.axis, Vector3(1, 0, 0));
  EXPECT_EQ(s.tint, Color(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(s.ids, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(s.bigs, (std::vector<int64_t>{-9000000000}));
  EXPECT_EQ(s.weights, (std::vector<float>{0.5f, 0.25f}));
  EXPECT_EQ(s.precises, (std::vector<double>{1e-300}));
  EXPECT_EQ(s.switches, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(s.words, (std::vector<std::string>{"a", "b c", "\xc3\xa9"}));
  EXPECT_EQ(s.corners, (std::vector<Vector2>{{1, 2}}));
  EXPECT_EQ(s.points, (std::vector<Vector3>{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(s.colors, (std::vector<Color>{Color::Red()}));
  GameObject& child = test.Get("Root/Child");
  EXPECT_FALSE(child.activeSelf());
  ASSERT_EQ(child.components().size(), 3u);  // Transform, Marker, SubMarker
  // The enabled flag belongs to the component and is not changed by its object being inactive:
  // Marker reads as enabled under an inactive Child.
  EXPECT_TRUE(child.components()[1]->enabled());
  EXPECT_FALSE(child.components()[2]->enabled());
}

TEST_F(TemplateTest, EnumsAreReadByNumber) {
  // The JSON holds the numeric values, not the enumerator names.
  test.Instantiate(R"({"name": "E", "components": [{"type": "Spinner",
      "fields": {"mode": 7, "legacy": -3, "modes": [1, 0, 7]}}]})");
  const Spinner& s = test.Get<Spinner>("E");
  EXPECT_EQ(s.mode, Mode::Fly);
  EXPECT_EQ(s.legacy, kLegacyLow);
  EXPECT_EQ(s.modes, (std::vector<Mode>{Mode::Run, Mode::Idle, Mode::Fly}));
}

TEST_F(TemplateTest, ReferencesResolveInsideTheirOwnInstance) {
  Template t = Template::Parse(kRich);
  GameObject* first = t.Instantiate(test.scene());
  // A second tree with the same names stands in the same scene. A search through the scene by name
  // could hand it the first tree's objects.
  GameObject* second = t.Instantiate(test.scene());
  for (GameObject* root : {first, second}) {
    const Spinner& s = *root->GetComponent<Spinner>();
    // Child is inactive, which Transform::Find does not mind.
    Transform* child = root->transform()->Find("Child");
    Transform* other = root->transform()->Find("Other");
    EXPECT_EQ(s.target.Get(), child->Find("Grandchild")->gameObject());
    EXPECT_EQ(s.pivot.Get(), other);
    // The first Marker of the object: the Marker itself, not the SubMarker after it.
    EXPECT_EQ(s.marker.Get(), child->gameObject()->components()[1].get());
    // The path "." names the root, and the handle's type picks the Spinner on it.
    EXPECT_EQ(s.partner.Get(), &s);
    ASSERT_EQ(s.targets.size(), 3u);
    // The empty path names the root as well.
    EXPECT_EQ(s.targets[0].Get(), root);
    // A null in a list keeps its place as an empty handle, so the list still has three elements.
    EXPECT_FALSE(s.targets[1]);
    EXPECT_EQ(s.targets[2].Get(), other->gameObject());
    ASSERT_EQ(s.pivots.size(), 1u);
    EXPECT_EQ(s.pivots[0].Get(), child);
    // Listed as Other, then Child in the JSON; the order is kept, not sorted by position in the
    // tree.
    ASSERT_EQ(s.markers.size(), 2u);
    // A SubMarker is a Marker.
    EXPECT_EQ(s.markers[0]->id, 3);
    EXPECT_EQ(s.markers[1]->id, 1);
  }
}

struct BadCase {
  const char* json;
  // An empty string marks a template that has to parse without an error.
  const char* expected;  // part of the message after the file name
};

TEST_F(TemplateTest, BadTemplatesFailNamingFileNodeComponentAndField) {
  // The number cases sit just past a limit: 2147483648 is one more than the largest int32,
  // 9223372036854775808 one more than the largest int64, 256 one more than fits the one-byte enum,
  // and 1e39 exceeds the largest float of about 3.4e38. The others give a wrong type, a wrong
  // array length, an unknown name, a reference that leads nowhere, or broken JSON.
  const BadCase cases[] = {
      {R"({"name": "Root", "components": [{"type": "Nope"}]})",
       "node 'Root', component 'Nope': unknown component type"},
      {R"({"name": "Root", "children": [{"name": "Child", "components": [{"type": "Spinner", "fields": {"sped": 1}}]}]})",
       "node 'Root/Child', component 'Spinner', field 'sped': unknown field (Spinner has: count, big, speed"},
      {R"({"name": "R", "components": [{"type": "Spinner", "fields": {"speed": "fast"}}]})",
       "node 'R', component 'Spinner', field 'speed': expected a number (float), got a string (\"fast\")"},
      {R"({"name": "R", "components": [{"type": "Spinner", "fields": {"count": 2.5}}]})",
       "field 'count': expected an integer (int32), got 2.5"},
      {R"({"name": "R", "components": [{"type": "Spinner", "fields": {"count": 2147483648}}]})",
       "field 'count': 2147483648 is out of range for int32"},
      {R"({"name": "R", "components": [{"type": "Spinner", "fields": {"big": 9223372036854775808}}]})",
       "field 'big': 9223372036854775808 is out of range for int64"},
      {R"({"name": "R", "components": [{"type": "Spinner", "fields": {"mode": 256}}]})",
       "field 'mode': 256 is out of range for an enum [0, 255]"},
      {R"({"name": "R", "components": [{"type": "Spinner", "fields": {"mode": -1}}]})",
       "field 'mode': -1 is out of range for an enum [0, 255]"},
      {R"({"name": "R", "components": [{"type": "Spinner", "fields": {"speed": 1e39}}]})",
       "field 'speed': 1e+39 is out of range for a float"},
      {R"({"name": "R", "components": [{"type": "Spinner", "fields": {"flag": 1}}]})",
       "field 'flag': expected true or false, got 1"},
      {R"({"name": "R", "components": [{"type": "Spinner", "fields": {"label": 5}}]})",
       "field 'label': expected a string, got 5"},
      {R"({"name": "R", "components": [{"type": "Spinner", "fields": {"axis": [1, 2]}}]})",
       "field 'axis': expected [x, y, z], got an array of 2"},
      {R"({"name": "R", "components": [{"type": "Spinner", "fields": {"tint": [1, 1, 1]}}]})",
       "field 'tint': expected [r, g, b, a], got an array of 3"},
      {R"({"name": "R", "components": [{"type": "Spinner", "fields": {"offset": [1, "y"]}}]})",
       "field 'offset': [x, y]: element 1: expected a number (float), got a string (\"y\")"},
      {R"({"name": "R", "components": [{"type": "Spinner", "fields": {"ids": [1, 2.5]}}]})",
       "field 'ids': element 1: expected an integer (int32), got 2.5"},
      {R"({"name": "R", "components": [{"type": "Spinner", "fields": {"ids": 3}}]})",
       "field 'ids': expected an array (list of int32), got 3"},
      {R"({"name": "R", "components": [{"type": "Spinner", "fields": {"target": {"ref": "Child/Nope"}}}],
          "children": [{"name": "Child"}]})",
       "node 'R', component 'Spinner', field 'target': no object at \"Child/Nope\" in the template"},
      {R"({"name": "R", "components": [{"type": "Spinner", "fields": {"targets": [null, {"ref": "Ghost"}]}}]})",
       "field 'targets': element 1: no object at \"Ghost\""},
      {R"({"name": "R", "components": [{"type": "Spinner", "fields": {"target": "Child"}}]})",
       "field 'target': expected a reference {\"ref\": \"path\"} or null, got a string (\"Child\")"},
      {R"({"name": "R", "components": [{"type": "Spinner", "fields": {"marker": {"ref": "Child"}}}],
          "children": [{"name": "Child", "components": [{"type": "Spinner"}]}]})",
       "field 'marker': the object at \"Child\" has no Marker component"},
      {R"({"name": "R", "components": [{"type": "Spinner", "fields": {"partner": {"ref": "."}}}, {"type": "Marker"}],
          "children": [{"name": "C", "components": [{"type": "Spinner", "fields": {"partner": {"ref": "."}}}]}]})",
       ""},  // a valid template among the bad ones: a component reference to the root
      {R"({"name": "R", "children": [{"name": "C", "components": [{"type": "Spinner", "fields": {"pivots": [{"ref": "D"}]}}]}]})",
       "node 'R/C', component 'Spinner', field 'pivots': element 0: no object at \"D\""},
      {R"({"name": "R", "components": [{"type": "Spinner", "enabled": "yes"}]})",
       "component 'Spinner': \"enabled\": expected true or false"},
      {R"({"name": "R", "components": [{"fields": {}}]})",
       "node 'R', component '#0': \"type\": expected a string, got nothing"},
      {R"({"name": "R", "components": {"type": "Spinner"}})", "node 'R': \"components\": expected an array"},
      {R"({"name": "R", "position": [1, 2]})", "node 'R': \"position\": expected [x, y, z], got an array of 2"},
      {R"({"name": "R", "layer": 1.5})", "node 'R': \"layer\": expected an integer (int), got 1.5"},
      {R"({"name": "R", "active": "no"})", "node 'R': \"active\": expected true or false"},
      {R"({"name": "R", "children": [{"tag": "x"}]})", "node 'R/<child 0>': \"name\": expected a string, got nothing"},
      {R"({"name": "R", "children": [3]})", "node 'R': \"children\": element 0: expected a node object, got 3"},
      {R"({"tag": "x"})", "node '<root>': \"name\": expected a string, got nothing"},
      {R"([1, 2])", "the template must be a JSON object (the root node), got an array of 2"},
      {"{\"name\": \"R\",\n  \"layer\": }", "malformed JSON: parse error at line 2, column 12"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.json);
    // Without this branch the valid template would end in the failure recorded below for a parse
    // that does not throw.
    if (*c.expected == '\0') {
      EXPECT_NO_THROW(Template::Parse(c.json, "bad.json"));
      continue;
    }
    try {
      Template::Parse(c.json, "bad.json");
      ADD_FAILURE() << "parsed without error";
    } catch (const TemplateError& e) {
      std::string message = e.what();
      // Searching backwards from position 0 can match only at the very start, so the file name has
      // to be the prefix.
      EXPECT_EQ(message.rfind("bad.json: ", 0), 0u) << message;
      // The fragment may stand anywhere in the message, which leaves the table free to quote just
      // the part that matters for a case.
      EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
  }
}

TEST_F(TemplateTest, LoadNamesTheFileInErrors) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  auto dir = std::filesystem::temp_directory_path() / ("orefield_template_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto good = dir / "good.json";
  auto bad = dir / "bad.json";
  // The stream is a temporary, so it is flushed and closed at the end of the statement, before the
  // file is read.
  std::ofstream(good) << R"({"name": "FromFile", "components": [{"type": "Marker", "fields": {"id": 5}}]})";
  std::ofstream(bad) << R"({"name": "R", "components": [{"type": "Marker", "fields": {"id": "five"}}]})";

  GameObject* go = test.InstantiateFile(good);
  EXPECT_EQ(go->name(), "FromFile");
  EXPECT_EQ(test.Get<Marker>("FromFile").id, 5);
  try {
    Template::Load(bad);
    ADD_FAILURE() << "loaded a bad file";
  } catch (const TemplateError& e) {
    // Load puts the path of the file where Parse puts the name it was given.
    EXPECT_NE(std::string(e.what()).find(bad.string() + ": node 'R', component 'Marker', field 'id'"),
              std::string::npos)
        << e.what();
  }
  // A file that cannot be opened raises the same exception type as one with bad contents, so
  // callers need one handler.
  EXPECT_THROW(Template::Load(dir / "missing.json"), TemplateError);
  std::filesystem::remove_all(dir);
}

TEST_F(TemplateTest, DefaultValuesAreNotStored) {
  // The same tree written with and without its default values is the same template.
  Template explicitDefaults = Template::Parse(R"({"name": "R", "active": true, "scale": [1, 1, 1],
      "components": [{"type": "Spinner", "enabled": true, "fields": {"speed": 1, "label": "spin", "target": null, "ids": []}}]})");
  Template bare = Template::Parse(R"({"name": "R", "components": [{"type": "Spinner"}]})");
  EXPECT_EQ(explicitDefaults, bare);
  // Equality alone could come from both templates storing the defaults; an empty field list shows
  // that they are dropped.
  EXPECT_TRUE(explicitDefaults.nodes()[0].components[0].fields.empty());
  // The counter-check: speed 2 differs from the default 1, so it is stored and the templates are
  // unequal.
  EXPECT_NE(bare, Template::Parse(R"({"name": "R", "components": [{"type": "Spinner", "fields": {"speed": 2}}]})"));
}

TEST_F(TemplateTest, AwakeRunsInsideInstantiateInPreOrderWithFieldsAndReferencesSet) {
  // P refers to B, which comes later in the tree, so the objects must exist and the references be
  // resolved before the first Awake. The path "A/A1" on node A also shows that paths start at the
  // root and not at the node that holds the reference.
  test.Instantiate(
      R"({"name": "P", "components": [{"type": "AwakeProbe", "fields": {"note": "p", "peer": {"ref": "B"}}}],
    "children": [
      {"name": "A", "components": [{"type": "AwakeProbe", "fields": {"note": "a", "peer": {"ref": "A/A1"}}}],
       "children": [{"name": "A1", "components": [{"type": "AwakeProbe", "fields": {"note": "a1"}}]}]},
      {"name": "B", "components": [{"type": "AwakeProbe", "enabled": false, "fields": {"note": "b", "peer": {"ref": "."}}}]}]})");
  // B is disabled: it awakes but does not enable.
  EXPECT_EQ(gAwakes, (std::vector<std::string>{"P:p:B", "P.OnEnable", "A:a:A1", "A.OnEnable", "A1:a1:-", "A1.OnEnable",
                                               "B:b:P"}));
}

TEST_F(TemplateTest, InactiveRootAwakesOnlyWhenActivated) {
  GameObject* root = test.Instantiate(R"({"name": "P", "active": false,
    "components": [{"type": "AwakeProbe", "fields": {"note": "p"}}],
    "children": [{"name": "C", "components": [{"type": "AwakeProbe", "fields": {"note": "c"}}]},
                 {"name": "Off", "active": false, "components": [{"type": "AwakeProbe", "fields": {"note": "off"}}]}]})");
  // Instantiating an inactive root creates the objects but runs none of their hooks.
  EXPECT_TRUE(gAwakes.empty());
  EXPECT_FALSE(root->activeInHierarchy());
  // Frames alone must not wake the tree either.
  test.Frames(2);
  EXPECT_TRUE(gAwakes.empty());
  root->SetActive(true);
  // C was held back by its parent alone and wakes with it. Off is inactive by its own flag and
  // stays silent.
  EXPECT_EQ(gAwakes, (std::vector<std::string>{"P:p:-", "P.OnEnable", "C:c:-", "C.OnEnable"}));
}

TEST_F(TemplateTest, InstantiateUnderAParentKeepsTheLocalPose) {
  GameObject* holder = GameObject::Create("Holder");
  // A scaled and shifted parent makes the local and world positions differ, so mixing them up
  // would be seen.
  holder->transform()->SetLocalPose({10, 0, 0}, Quaternion::Identity(), {2, 2, 2});
  GameObject* root =
      test.Instantiate(R"({"name": "R", "position": [1, 0, 0], "children": [{"name": "C"}]})", holder->transform());
  EXPECT_EQ(root->transform()->parent(), holder->transform());
  EXPECT_EQ(root->transform()->localPosition(), Vector3(1, 0, 0));
  // The parent scales the local x of 1 to 2 and adds its own 10.
  EXPECT_EQ(root->transform()->position(), Vector3(12, 0, 0));
  EXPECT_EQ(test.Find("Holder/R/C"), GameObject::Find("Holder/R/C"));
  // Needed because the comparison above would also hold if both lookups returned null.
  EXPECT_NE(test.Find("Holder/R/C"), nullptr);
}

TEST_F(TemplateTest, InstantiateRefusesADestroyedParent) {
  GameObject* holder = GameObject::Create("Holder");
  Transform* parent = holder->transform();
  // No frame runs afterwards, so the memory behind the parent pointer still exists and the refusal
  // rests on the destroyed state.
  test.scene().Destroy(holder);
  Template t = Template::Parse(R"({"name": "R"})");
  // Taken after Destroy, so the comparison below isolates what Instantiate does.
  size_t before = test.scene().objectCount();
  EXPECT_THROW(t.Instantiate(test.scene(), parent), std::invalid_argument);
  // The parent is rejected before objects are left behind: a failed call does not change the
  // number of objects.
  EXPECT_EQ(test.scene().objectCount(), before);
}

TEST_F(TemplateTest, ChildOfAnInstanceMovedToTheSceneRootStaysActiveAndFindable) {
  test.Instantiate(R"({"name": "R", "children": [{"name": "Loose", "components": [{"type": "AwakeProbe"}]}]})");
  GameObject& loose = test.Get("R/Loose");
  // Drops the entries from instantiating, so that what follows shows the effect of the move alone.
  gAwakes.clear();
  loose.transform()->SetParent(nullptr);
  EXPECT_TRUE(loose.activeInHierarchy());
  // The path is now the bare name, since Loose no longer has a parent.
  EXPECT_EQ(GameObject::Find("Loose"), &loose);
  EXPECT_TRUE(gAwakes.empty());  // no OnDisable/OnEnable churn either: it stayed active
}

TEST_F(TemplateTest, ASceneTemplatePutsItsRootsAtTheSceneRootAndActivatesThemInOrder) {
  // Each root's Awake looks for the roots before and after it: only those before are in place.
  Template t = Template::Parse(R"({"name": "PlayScene", "children": [
      {"name": "A", "components": [{"type": "AwakeProbe", "fields": {"note": "a", "peer": {"ref": "B/B1"}}}]},
      {"name": "B", "children": [{"name": "B1", "components": [{"type": "AwakeProbe", "fields": {"note": "b1", "peer": {"ref": "A"}}}]}]},
      {"name": "C", "active": false, "components": [{"type": "AwakeProbe", "fields": {"note": "c", "peer": {"ref": "."}}}]}]})",
                               "PlayScene");
  // The template's own root gets no object; its children become scene roots and are returned in
  // template order.
  std::vector<GameObject*> roots = t.InstantiateScene(test.scene());
  ASSERT_EQ(roots.size(), 3u);
  const char* names[] = {"A", "B", "C"};
  for (size_t i = 0; i < roots.size(); ++i) {
    EXPECT_EQ(roots[i]->name(), names[i]);
    EXPECT_EQ(roots[i]->transform()->parent(), nullptr);
    // Counts from the end of the root list. With one root already there and three added, i = 0
    // gives 4 - 3 + 0 = 1, the first new one.
    EXPECT_EQ(test.scene().roots()[test.scene().roots().size() - 3 + i], roots[i]->transform());
  }
  EXPECT_EQ(GameObject::Find("PlayScene"), nullptr) << "the template's root is the scene itself";
  EXPECT_EQ(GameObject::Find("B/B1"), &test.Get("B/B1"));
  // References between roots resolve; one to the scene itself reads as empty. C stays inactive.
  EXPECT_EQ(gAwakes, (std::vector<std::string>{"A:a:B1", "A.OnEnable", "B1:b1:A", "B1.OnEnable"}));
  EXPECT_FALSE(roots[2]->activeSelf());

  // A scene root has no object that could carry components, so a template with components on its
  // root is refused.
  Template withComponents =
      Template::Parse(R"({"name": "S", "components": [{"type": "Marker"}], "children": [{"name": "X"}]})");
  const size_t before = test.scene().roots().size();
  EXPECT_THROW(withComponents.InstantiateScene(test.scene()), std::invalid_argument);
  // X must not have been placed before the refusal.
  EXPECT_EQ(test.scene().roots().size(), before);
}

TEST_F(TemplateTest, CaptureRefusesWhatATemplateCannotSay) {
  GameObject* outside = GameObject::Create("Outside");
  GameObject* root = test.Instantiate(R"({"name": "R", "components": [{"type": "Spinner"}],
      "children": [{"name": "Twin"}, {"name": "Twin", "components": [{"type": "Marker"}, {"type": "Marker"}]}]})");
  Spinner& s = *root->GetComponent<Spinner>();
  // Fetched by index, because a path lookup for "Twin" stops at the first child of that name.
  GameObject* secondTwin = root->transform()->GetChild(1)->gameObject();

  struct Case {
    const char* name;
    // The lambdas capture nothing, so the objects they work with are passed in as arguments.
    void (*arrange)(Spinner&, GameObject* outside, GameObject* secondTwin);
    const char* expected;
  };
  const Case cases[] = {
      {"object outside the tree", [](Spinner& sp, GameObject* o, GameObject*) { sp.target = o; },
       "node 'R', component 'Spinner', field 'target': refers to 'Outside', outside the captured tree"},
      {"transform in a list outside the tree",
       [](Spinner& sp, GameObject* o, GameObject*) { sp.pivots = {o->transform()}; },
       "field 'pivots': refers to 'Outside', outside the captured tree"},
      {"second sibling of the same name", [](Spinner& sp, GameObject*, GameObject* twin) { sp.target = twin; },
       "field 'target': refers to 'R/Twin', which no path can name"},
      {"second component of the wanted type",
       [](Spinner& sp, GameObject*, GameObject* twin) {
         // Index 0 is the Transform and index 1 the first Marker. The cast is needed because the
         // list holds plain components.
         sp.marker = static_cast<Marker*>(twin->components()[2].get());
       },
       "field 'marker'"},
  };
  // Clears the fields that the cases set, so that each capture fails for its own reason and not
  // for one left by the case before.
  auto reset = [&s] {
    s.target.Reset();
    s.pivots.clear();
    s.marker.Reset();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    c.arrange(s, outside, secondTwin);
    try {
      Template::Capture(*root);
      ADD_FAILURE() << "captured";
    } catch (const TemplateError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
      // There is no file to name here, so the message starts with the root object of the capture.
      EXPECT_EQ(std::string(e.what()).rfind("capture of 'R': ", 0), 0u) << e.what();
    }
  }

  // With the references cleared, the unregistered component is the only thing left for capture to
  // object to.
  reset();
  root->AddComponent<Unregistered>();
  try {
    Template::Capture(*root);
    ADD_FAILURE() << "captured an unregistered component";
  } catch (const TemplateError& e) {
    // The type has no registered name, so the message falls back on its class name.
    EXPECT_NE(std::string(e.what()).find("node 'R', component 'Unregistered': not a registered component type"),
              std::string::npos)
        << e.what();
  }
}

TEST_F(TemplateTest, CloneOfALiveTreeRepointsInnerReferencesAndKeepsOuterOnes) {
  GameObject* outside = GameObject::Create("Outside");
  GameObject* holder = GameObject::Create("Holder");
  holder->transform()->SetLocalPose({5, 0, 0}, Quaternion::Identity(), Vector3::One());
  GameObject* original = test.Instantiate(R"({"name": "Row", "position": [1, 2, 3],
      "components": [{"type": "Spinner", "fields": {"speed": 4, "target": {"ref": "Label"}, "marker": {"ref": "Label"}}}],
      "children": [{"name": "Label", "components": [{"type": "Marker", "fields": {"id": 9}}]},
                   {"name": "Doomed"}]})",
                                          holder->transform());
  // Points out of the tree. Capture refuses such a reference, but a clone in the same scene can
  // share its target.
  original->GetComponent<Spinner>()->pivot = outside->transform();
  original->GetComponent<Spinner>()->speed = 6;  // live state, not the template's value, is cloned
  // Marked but not yet freed: no frame runs before the clone is made, so the copy has to skip it
  // by its state.
  test.scene().Destroy(original->transform()->Find("Doomed")->gameObject());

  GameObject* clone = Instantiate(*original, holder->transform());
  ASSERT_NE(clone, original);
  const Spinner& s = *clone->GetComponent<Spinner>();
  GameObject* label = clone->transform()->Find("Label")->gameObject();
  EXPECT_EQ(s.speed, 6.0f);
  // The field must point at the clone's own Label, not at the Label of the original.
  EXPECT_EQ(s.target.Get(), label);
  EXPECT_EQ(s.marker.Get(), label->GetComponent<Marker>());
  EXPECT_EQ(label->GetComponent<Marker>()->id, 9);
  // Outside was not copied, so original and clone refer to the same Transform.
  EXPECT_EQ(s.pivot.Get(), outside->transform());
  EXPECT_EQ(clone->transform()->Find("Doomed"), nullptr);  // destroyed this frame: not cloned
  // Under the given parent the local pose is taken over as it is.
  EXPECT_EQ(clone->transform()->localPosition(), Vector3(1, 2, 3));

  // Without a parent the clone stands where the original stands in the world.
  GameObject* loose = Instantiate(*original);
  EXPECT_EQ(loose->transform()->parent(), nullptr);
  // The holder's x of 5 plus the local 1. Taking the local position instead would have given x =
  // 1.
  EXPECT_EQ(loose->transform()->position(), Vector3(6, 2, 3));
}

TEST_F(TemplateTest, RegistryNamesTypesAndRefusesConflicts) {
  // Name and C++ type lead to the same entry.
  EXPECT_EQ(ComponentRegistry::Find("Spinner"), ComponentRegistry::Find<Spinner>());
  // Spinner overrides none of the hooks, and the entry records that.
  EXPECT_EQ(ComponentRegistry::Find<Spinner>()->hooks(), kHookNone);
  // Transform is not listed as a component type, yet its name is reserved, as the refusal further
  // down shows.
  EXPECT_EQ(ComponentRegistry::Find("Transform"), nullptr);
  EXPECT_EQ(ComponentRegistry::Find<Unregistered>(), nullptr);
  Spinner spinner;
  EXPECT_EQ(spinner.TypeName(), "Spinner");
  // The class name is given without its namespace, even for a type that was not registered.
  EXPECT_EQ(ComponentRegistry::NameOf(typeid(Unregistered)), "Unregistered");
  // Registering again the same way is harmless; a clash is a programming error.
  EXPECT_EQ(&ComponentRegistry::Register<Marker>("Marker"), ComponentRegistry::Find<Marker>());
  // Marker already has a name, and a type cannot have two.
  EXPECT_THROW(ComponentRegistry::Register<Marker>("OtherMarker"), std::logic_error);
  // The name "Marker" already belongs to another type.
  EXPECT_THROW(ComponentRegistry::Register<Unregistered>("Marker"), std::logic_error);
  EXPECT_THROW(ComponentRegistry::Register<Unregistered>("Transform"), std::logic_error);
  // The two refused attempts must not leave a half-made entry behind.
  EXPECT_EQ(ComponentRegistry::Find<Unregistered>(), nullptr);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Nodes nested `levels` deep: {"name":"n","children":[{"name":"n","children":[...]}]}.
std::string NestedNodes(int levels) {
  std::string text;
  // The loop starts at 1 because the innermost node is added separately. For 3 levels it opens two
  // parents, adds one leaf and closes two; for 1 level just the leaf remains.
  for (int i = 1; i < levels; ++i) text += R"({"name": "n", "children": [)";
  text += R"({"name": "n"})";
  for (int i = 1; i < levels; ++i) text += "]}";
  return text;
}

// Covers the bounds on nesting and node count. Input far beyond them has to end in a TemplateError
// with the file name, not in exhausting the stack.
TEST(TemplateLimits, DeepOrHugeTemplatesFailWithOneErrorNamingTheFile) {
  struct Case {
    const char* name;
    std::string text;
    const char* error;  // empty: the template reads
  };
  std::string many = R"({"name": "root", "children": [)";
  // The root counts too, so kMaxNodeCount children make a tree one node over the limit.
  for (size_t i = 0; i < Template::kMaxNodeCount; ++i) many += R"({"name": "c"},)";
  // Replaces the comma after the last child, which JSON does not allow, with the bracket that
  // closes the array.
  many.back() = ']';
  many += "}";
  // Two depth limits are in play. Each node level adds an object and an array, so 49 nodes nest 49
  // + 48 = 97 deep, below 128, and meet the limit of 48 node levels. The 20000-deep text reports
  // the 128 levels instead. The number 1e400 exceeds the largest double, about 1.8e308, and counts
  // as malformed.
  const Case cases[] = {
      {"at the depth limit", NestedNodes(Template::kMaxNodeDepth), ""},
      {"one level past it", NestedNodes(Template::kMaxNodeDepth + 1), "nest deeper than 48 levels"},
      {"nested 20000 deep", NestedNodes(20000), "nest deeper than 128 levels"},
      {"arrays 50000 deep in a field", R"({"name": "n", "tag": )" + std::string(50000, '[') + "}", "nest deeper"},
      {"more nodes than the limit", many, "more than 100000 nodes"},
      {"a number too large for a double", R"({"name": "n", "position": [1e400, 0, 0]})", "malformed JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Template t = Template::Parse(c.text, "Deep.template.json");
      // Reached when parsing succeeds, which is right only for a case without an expected error.
      EXPECT_STREQ(c.error, "");
    } catch (const TemplateError& e) {
      const std::string what = e.what();
      // An empty text is found in every string, so the next check would pass for a case that
      // should have parsed; this line catches that.
      EXPECT_NE(std::string_view(c.error), "") << what;
      EXPECT_NE(what.find(c.error), std::string::npos) << what;
      // The name given to Parse must come first in the message for each kind of limit, including
      // errors from the JSON reader.
      EXPECT_TRUE(what.starts_with("Deep.template.json")) << what;
    }
  }
}

}  // namespace
}  // namespace engine
