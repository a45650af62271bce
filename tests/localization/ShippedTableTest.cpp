/*
 * Checks the language tables as built: the full one in the package "GameRes" and the bootstrap
 * copy in the Resources folder. The suite loads both once, and the tests compare rows and cells
 * from there. The keys in use come from a list in code, from config tables, from string literals
 * under src/ and from templates under assets/; each becomes a KeyUse, which is looked up in byKey_
 * and checked against the number of values its caller passes. Two further tests run the start-up
 * sequence through LocalizationMgr and shape the texts with the UI font. The source tree has to be
 * present at run time, since two of the collectors walk it.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/ConfigManager.h"
#include "engine/assets/AssetManager.h"
#include "engine/assets/AssetPaths.h"
#include "engine/assets/Resources.h"
#include "engine/render/Font.h"
#include "framework/json/Json.h"
#include "localization/CompositeFormat.h"
#include "localization/LanguagePathConfig.h"
#include "localization/Localization.h"
#include "localization/LocalizationMgr.h"
#include "nlohmann/json.hpp"
#include "support/TestEngine.h"
#include "support/TestPackage.h"

namespace localization {
namespace {

namespace fs = std::filesystem;

/// The package "GameRes" and the Resources folder as the build wrote them from assets/.
class ShippedTable : public ::testing::Test {
 protected:
  // Runs once for the suite, as the tests only read these tables. A failed ASSERT leaves this
  // function early, so the tables then stay empty.
  static void SetUpTestSuite() {
    // The suite owns this instance until TearDownTestSuite; the start-up test obtains its own
    // through AssetManager.
    package_ = new engine::AssetPackage("GameRes");
    auto init = package_->Initialize(
        {engine::AssetPaths::PackageFolder("GameRes"), std::make_shared<orefield::test::PrefixOpenService>()});
    ASSERT_TRUE(init.succeeded) << init.error;
    full_ = Rows(Text(package_->LoadAssetSync("Config_LanguageConfig"), "Config_LanguageConfig"));
    engine::Resources::SetFolder("");
    bootstrap_ =
        Rows(Text(engine::Resources::Load("Config/LanguageConfig", engine::AssetKind::Text), "Config/LanguageConfig"));
    // emplace keeps the first row of a repeated key. The repeats remain in full_, where the row
    // test reports them.
    for (const auto& row : full_) byKey_.emplace(row.LanguageKey, row);
  }
  static void TearDownTestSuite() {
    delete package_;
    package_ = nullptr;
  }

  // On a missing asset this records a failure and returns an empty JSON list, so the caller gets
  // no rows instead of a parse error. The text is returned by value and does not depend on the
  // handle afterwards.
  static std::string Text(const engine::AssetHandle& h, const std::string& where) {
    const auto* text = h.As<engine::TextAsset>();
    if (!text) ADD_FAILURE() << where << ": no text asset (" << h.error() << ")";
    return text ? text->text() : "[]";
  }
  static std::vector<LanguageConfigItem> Rows(const std::string& text) {
    return framework::Json::Read<std::vector<LanguageConfigItem>>(text);
  }
  template <typename Row>
  static std::vector<Row> Table(const char* location) {
    // Decodes with ConfigManager's own table reader. package_ must be loaded first, so this can be
    // called from test bodies but not before SetUpTestSuite.
    return config::ConfigManager::DecodeTable<Row>(Text(package_->LoadAssetSync(location), location));
  }

  static inline engine::AssetPackage* package_ = nullptr;
  static inline std::vector<LanguageConfigItem> full_;
  static inline std::vector<LanguageConfigItem> bootstrap_;
  static inline std::map<std::string, LanguageConfigItem> byKey_;
};

// The twelve codes with a column, and the one column read by none.
const std::vector<std::string>& Codes() {
  // Taken from the default configuration, so a code added there is covered by the cell checks
  // without a change here.
  static const std::vector<std::string> kCodes = LanguagePathConfig{}.Supports;
  return kCodes;
}

// Pairs each column with a pointer into the row, so the row must outlive the result. Chinese is
// added by hand because no supported code leads to it.
std::vector<std::pair<std::string, const std::string*>> Cells(const LanguageConfigItem& row) {
  std::vector<std::pair<std::string, const std::string*>> out;
  for (const std::string& code : Codes()) out.emplace_back(code, &row.TextFor(code));
  out.emplace_back("Chinese", &row.Chinese);
  return out;
}

/// The placeholder indices of a text in order of appearance; escaped braces are not placeholders.
std::multiset<int> Placeholders(const std::string& text) {
  // A multiset compares which indices occur and how often, but not where: "{1} of {0}" equals "{0}
  // of {1}", so a translation may reorder its values, while "{0} {0}" differs from "{0}".
  std::multiset<int> out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Skips both characters of a doubled brace. In "{{0}}" the pairs at 0 and 3 are passed over
    // and no placeholder is found.
    if ((text[i] == '{' || text[i] == '}') && i + 1 < text.size() && text[i + 1] == text[i]) {
      ++i;
      continue;
    }
    if (text[i] != '{') continue;
    // The index ends at the closing brace, at an alignment or at a format: "{0:N0}" stops at the
    // colon and gives 0, "{12,5}" stops at the comma and gives 12. stoi throws when no number
    // follows the brace, which fails the test.
    size_t end = text.find_first_of("},:", i);
    out.insert(std::stoi(text.substr(i + 1, end - i - 1)));
  }
  return out;
}

/// How a caller uses a key: with this many values, or read as it is (-1: must hold no brace).
struct KeyUse {
  std::string key;
  // With 0 the text must format without any values. With n above 0 the English text must also hold
  // each of {0} to {n-1} exactly once.
  int values;
  std::string where;
};

// Keys that the screens, zones, models and toasts name in code, with the values they pass.
std::vector<KeyUse> KeysNamedByTheGame() {
  // "level" with 1 needs one {0} in English; "From" with 2 needs one {0} and one {1}.
  std::vector<KeyUse> uses = {
      {"ToastWatchADFailed", -1, "advertisement failure toast"},
      {"ToastNetworkRequestFailed", -1, "connectivity check toast"},
      {"Wrong Selling Point", -1, "sale point tip"},
      {"NOT ENOUGH MONEY", -1, "building purchase tip"},
      {"MAX CAPACITY", -1, "collect area tip"},
      {"level", 1, "HUD level caption"},
      {"From", 2, "upgrade rows"},
      {"Lvl", 1, "upgrade rows"},
      {"UPGRADE TRACTOR", -1, "upgrade screen title"},
      {"UPGRADE PLAYER", -1, "upgrade screen title"},
      {"UPGRADE CONVERTER", -1, "upgrade screen title"},
      {"FREE", -1, "assistant hire price"},
      {"Assistant_Capacity", -1, "assistant office"},
      {"Assistant_Speed", -1, "assistant office"},
      {"ItemText_Time", 1, "booster screen"},
      {"DailyQuest_Time", -1, "daily-quest countdown"},
      {"AreaUI_Text2", 1, "area-unlock screen"},
  };
  // These are recorded with 0 instead of -1, so they only have to format without values and are
  // not held to the rule against braces.
  for (const char* k : {"Vehicle_Speed", "Vehicle_Damage", "Vehicle_Radius", "Vehicle_Depth", "Vehicle_Crystal",
                        "Player_Speed", "Player_Capacity", "Converter_Speed", "Converter_Capacity"})
    uses.push_back({k, 0, "upgrade row name"});
  for (const char* k : {"Stars_PlayerSpeed", "Stars_PlayerCapacity", "Stars_VehicleSpeed", "Stars_VehicleDamage",
                        "Stars_VehicleRadius", "Stars_VehicleCrystalDamage"})
    uses.push_back({k, 0, "profile upgrade row name"});
  return uses;
}

// The cast is needed because isalnum is undefined for negative values, which bytes of UTF-8 text
// can be where char is signed.
bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The key of a call "name(" + (for SetLocalize, after the first argument) a string literal, if any.
std::optional<std::string> LiteralKeyAt(const std::string& line, size_t pos, size_t nameLength, bool secondArgument) {
  size_t i = pos + nameLength;
  auto skip = [&] {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  };
  skip();
  // The parenthesis must follow the name directly or after spaces. This also turns away longer
  // names that merely begin with the one searched for.
  if (i >= line.size() || line[i] != '(') return std::nullopt;
  ++i;
  if (secondArgument) {
    // Accepts only a plain first argument. In SetLocalize(title, "FREE") the comma comes first and
    // the key follows it; if a parenthesis comes first, the argument is itself a call or there is
    // no second one, and no key is returned.
    size_t comma = line.find_first_of(",()", i);
    if (comma == std::string::npos || line[comma] != ',') return std::nullopt;
    i = comma + 1;
  }
  skip();
  // A key passed as a variable, or a declaration of the function, has no quote here and yields
  // nothing.
  if (i >= line.size() || line[i] != '"') return std::nullopt;
  std::string key;
  for (++i; i < line.size() && line[i] != '"'; ++i) {
    // An escaped quote becomes part of the key instead of ending it; the backslash itself is
    // dropped.
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    key.push_back(line[i]);
  }
  return key;
}

// The arguments after the key literal of a call at `pos`, up to its closing parenthesis on the line:
// the values a formatting call passes ("GetLocalValue("level", n)" passes one).
int ArgumentsAfterKey(const std::string& line, size_t pos) {
  size_t open = line.find('"', pos);
  size_t close = open == std::string::npos ? std::string::npos : line.find('"', open + 1);
  if (close == std::string::npos) return 0;
  // Depth keeps commas inside nested calls and braces out of the count. For ("From", Min(a, b), c)
  // the comma after the key gives 1, the one inside Min is at depth 1 and ignored, and the next
  // gives 2.
  int depth = 0, count = 0;
  for (size_t i = close + 1; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '(' || c == '{' || c == '[') ++depth;
    if (c == ']' || c == '}') --depth;
    if (c == ')') {
      // At depth 0 this parenthesis closes the call itself, so anything later on the line belongs
      // to other code.
      if (depth == 0) break;
      --depth;
    }
    if (c == ',' && depth == 0) ++count;
  }
  return count;
}

// Literal keys of the key-taking calls anywhere in src/.
std::vector<KeyUse> KeysNamedInTheSource() {
  struct Call {
    std::string_view name;
    // The key is the second argument, as for SetLocalize; otherwise it is the first.
    bool keySecond;
    // The arguments after the key are values to format with.
    bool formats = false;
  };
  const Call calls[] = {{"Localization::Get", false},
                        {"Localization::Localize", false},
                        {"Localization::Exists", false},
                        {"Localization::Format", false},
                        {"GetLocalValue", false, true},
                        {"GetFillValue", false, true},
                        {"SetKey", false},
                        {"SetLabel", false},
                        {"SetLocalize", true}};
  std::vector<KeyUse> uses;
  for (const auto& e : fs::recursive_directory_iterator(orefield::test::SourcePath("src"))) {
    if (!e.is_regular_file() || (e.path().extension() != ".cpp" && e.path().extension() != ".h")) continue;
    std::ifstream in(e.path());
    std::string line;
    int number = 0;
    // Lines are read one at a time, so a call is picked up only if its name and its literal stand
    // on the same line.
    while (std::getline(in, line)) {
      ++number;
      for (const Call& call : calls) {
        // Searching again from pos + 1 finds several calls on one line; the continue below still
        // runs this step.
        for (size_t pos = line.find(call.name); pos != std::string::npos; pos = line.find(call.name, pos + 1)) {
          if (pos > 0 && IsIdentifierChar(line[pos - 1])) continue;  // part of a longer name
          // Calls that do not format are recorded with 0 values, so their text has to format with
          // an empty list. File and line go into the failure message.
          if (auto key = LiteralKeyAt(line, pos, call.name.size(), call.keySecond))
            uses.push_back({*key, call.formats ? ArgumentsAfterKey(line, pos) : 0,
                            e.path().string() + ":" + std::to_string(number)});
        }
      }
    }
  }
  return uses;
}

// Keys of the UILocalize components of every template under assets/.
void CollectTemplateKeys(const nlohmann::json& node, const std::string& where, std::vector<KeyUse>& out) {
  if (node.is_object()) {
    auto type = node.find("type");
    if (type != node.end() && *type == "UILocalize") {
      auto fields = node.find("fields");
      // A component without a key gives the empty key. No row may have that, so the lookup test
      // reports it together with the template's path.
      std::string key = fields != node.end() && fields->contains("key") ? (*fields)["key"].get<std::string>() : "";
      out.push_back({key, -1, where});
    }
    // Goes on into the children even after a match, because a component may sit at any depth of
    // the template.
    for (const auto& [name, child] : node.items()) CollectTemplateKeys(child, where, out);
  } else if (node.is_array()) {
    for (const auto& child : node) CollectTemplateKeys(child, where, out);
  }
}

std::vector<KeyUse> KeysNamedByTemplates() {
  std::vector<KeyUse> uses;
  for (const auto& e : fs::recursive_directory_iterator(orefield::test::SourcePath("assets"))) {
    std::string name = e.path().filename().string();
    if (!e.is_regular_file() || !name.ends_with(".template.json")) continue;
    std::ifstream in(e.path());
    // Malformed JSON throws here and fails the calling test.
    CollectTemplateKeys(nlohmann::json::parse(in), e.path().string(), uses);
  }
  return uses;
}

TEST_F(ShippedTable, EveryRowHasAKeyEveryColumnFilledAndTheEnglishPlaceholders) {
  // Without this check an empty or truncated table would pass, as the loop would have little or
  // nothing to look at.
  ASSERT_GT(full_.size(), 100u);
  std::set<std::string> seen;
  for (const LanguageConfigItem& row : full_) {
    SCOPED_TRACE(row.LanguageKey);
    EXPECT_FALSE(row.LanguageKey.empty());
    EXPECT_TRUE(seen.insert(row.LanguageKey).second) << "duplicate key";
    const std::multiset<int> english = Placeholders(row.English);
    for (const auto& [column, text] : Cells(row)) {
      EXPECT_FALSE(text->empty()) << column << " is empty";
      EXPECT_EQ(Placeholders(*text), english) << column << ": " << *text;
      // Supplies one value more than the highest index: English indices 0 and 2 need three values.
      // The test for empty comes first because rbegin of an empty set must not be read.
      std::vector<std::string_view> values(english.empty() ? 0 : static_cast<size_t>(*english.rbegin()) + 1, "v");
      EXPECT_NO_THROW(CompositeFormat(*text, values)) << column << ": " << *text;
    }
  }
}

TEST_F(ShippedTable, EveryKeyTheGameNamesHasARowThatFitsItsUse) {
  std::vector<KeyUse> uses = KeysNamedByTheGame();
  for (const auto& r : Table<config::GuideConfigItem>("Config_GuideConfig"))
    uses.push_back({r.LanguageKey, -1, "guide " + std::to_string(r.GuideID)});
  for (const auto& r : Table<config::MainTaskConfigItem>("Config_MainTaskConfig"))
    uses.push_back({r.TaskDes, 1, "task " + std::to_string(r.TaskID)});
  for (const auto& r : Table<config::DailyQuestConfigItem>("Config_DailyQuestsConfig"))
    uses.push_back({r.Text, 1, "daily quest " + std::to_string(r.QuestID)});
  for (const auto& r : Table<config::ItemConfigItem>("Config_ItemConfig")) {
    uses.push_back({r.TitleText, -1, "item " + std::to_string(r.ItemID)});
    uses.push_back({r.ContentText, -1, "item " + std::to_string(r.ItemID)});
  }
  // An empty table would add no assistant keys, and their check would pass without looking at
  // anything.
  auto assistants = Table<config::AssistantUnlockConfigItem>("Config_AssistantUnlockConfig");
  ASSERT_FALSE(assistants.empty());
  // The 0 is a fixed part of the key and not padding: id 1 gives "Assistant_Name01", id 12 would
  // give "Assistant_Name012".
  for (const auto& r : assistants)
    uses.push_back(
        {"Assistant_Name0" + std::to_string(r.AssistantID), -1, "assistant " + std::to_string(r.AssistantID)});
  for (auto& u : KeysNamedInTheSource()) uses.push_back(std::move(u));
  for (auto& u : KeysNamedByTemplates()) uses.push_back(std::move(u));

  for (const KeyUse& use : uses) {
    SCOPED_TRACE(use.key + " (" + use.where + ")");
    auto it = byKey_.find(use.key);
    // Records the failure and goes on, so one run lists all the missing keys.
    if (it == byKey_.end()) {
      ADD_FAILURE() << "no row";
      continue;
    }
    const std::multiset<int> english = Placeholders(it->second.English);
    for (const auto& [column, text] : Cells(it->second)) {
      EXPECT_FALSE(text->empty()) << column << " is empty";
      EXPECT_EQ(Placeholders(*text), english) << column;
      // This text is displayed without formatting, so even an escaped pair is refused: both braces
      // would appear on screen.
      if (use.values < 0) {
        EXPECT_EQ(text->find_first_of("{}"), std::string::npos) << column << " is shown unformatted: " << *text;
      } else {
        std::vector<std::string_view> values(static_cast<size_t>(use.values), "7");
        EXPECT_NO_THROW(CompositeFormat(*text, values)) << column << ": " << *text;
      }
    }
    // A caller that passes values expects each of them to appear.
    if (use.values > 0) {
      // Only English is counted here; the comparison with the English placeholders above carries
      // the result over to the other columns.
      for (int i = 0; i < use.values; ++i) EXPECT_EQ(english.count(i), 1u) << "English lacks {" << i << "}";
    }
  }
}

TEST_F(ShippedTable, TheBootstrapCopyHoldsTheFullTablesRowsForWhatShowsBeforeThePackage) {
  ASSERT_FALSE(bootstrap_.empty());
  std::set<std::string> keys;
  for (const LanguageConfigItem& row : bootstrap_) {
    SCOPED_TRACE(row.LanguageKey);
    keys.insert(row.LanguageKey);
    auto it = byKey_.find(row.LanguageKey);
    if (it == byKey_.end()) {
      ADD_FAILURE() << "not in the full table";
      continue;
    }
    // Comparing the written JSON covers every field the writer emits, so a translation changed in
    // only one of the two tables is found. Rows that exist only in the full table are allowed.
    EXPECT_EQ(framework::Json::Write(row), framework::Json::Write(it->second));
  }
  // These keys have to be readable before the package is open: the loading caption and two failure
  // toasts.
  for (const char* k : {"UI_Loading", "ToastNetworkRequestFailed", "ToastWatchADFailed"})
    EXPECT_TRUE(keys.count(k)) << k;
}

TEST_F(ShippedTable, StartUpLoadsTheBootstrapThenTheFullTable) {
  orefield::test::TestEngine te;
  // mkdtemp replaces the X characters in place, so afterwards the pattern holds the real folder
  // path.
  std::string pattern = (fs::temp_directory_path() / "orefield-l10n-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  engine::Application::SetPersistentDataPath(pattern);
  Localization::Reset();
  engine::AssetManager::Reset();
  auto& p = engine::AssetManager::GetOrCreatePackage("GameRes");
  ASSERT_TRUE(p.Initialize({engine::AssetPaths::PackageFolder("GameRes"),
                            std::make_shared<orefield::test::PrefixOpenService>()})
                  .succeeded);
  // Has to precede Supplement, which reads the full table from the package.
  engine::AssetManager::SetDefaultPackage(p);

  LanguagePathConfig conf;
  conf.Package = "GameRes";
  // Loads only the bootstrap rows: the loading caption is found, but a guide text is not until
  // Supplement has finished.
  LocalizationMgr::Instance().Init("fr", conf);
  EXPECT_EQ(Localization::Get("UI_Loading"), byKey_.at("UI_Loading").French);
  EXPECT_EQ(Localization::Get("Guide_10001"), "");  // only in the full table

  engine::Task<> task = LocalizationMgr::Instance().Supplement();
  // The task advances with the engine's frames; the bound of 600 turns a hang into a failure at
  // the next line.
  for (int i = 0; i < 600 && !task.IsDone(); ++i) te.Frames(1);
  ASSERT_TRUE(task.IsSucceeded());
  EXPECT_EQ(Localization::Get("Guide_10001"), byKey_.at("Guide_10001").French);
  // Holds only if full_ repeats no key and the bootstrap rows bring in none of their own.
  EXPECT_EQ(Localization::LanguageDic().size(), full_.size());
  EXPECT_TRUE(te.Errors().empty());

  // This suite's fixture resets nothing itself, so the process-wide state is put back here, and
  // the folder is removed only after the data path has let go of it.
  Localization::Reset();
  engine::AssetManager::Reset();
  engine::Application::SetPersistentDataPath("");
  fs::remove_all(pattern);
}

TEST_F(ShippedTable, EveryTextShapesWithoutAMissingGlyphInEveryLanguage) {
  engine::Font* font = engine::Font::UIFont();
  ASSERT_NE(font, nullptr) << "Noto Sans is not installed (fonts-noto-core)";
  // Stops at once if a face is absent; otherwise the loop below could report a missing glyph for a
  // great many texts.
  ASSERT_EQ(font->faceCount(), 5u) << "a face of the UI font stack is missing (fonts-noto-core, fonts-noto-cjk)";
  // The UI font is shared, so its language is remembered here and restored at the end.
  const std::string before = font->language();
  // Goes through the supported codes only, so the Chinese column is not shaped.
  for (const std::string& code : LanguagePathConfig{}.Supports) {
    SCOPED_TRACE(code);
    font->SetLanguage(code);
    for (const auto* rows : {&full_, &bootstrap_}) {
      for (const LanguageConfigItem& row : *rows) {
        const std::string& text = row.TextFor(code);
        for (const engine::ShapedGlyph& g : font->Shape(text, 32)) {
          // Glyph index 0 is the font's "not defined" glyph, drawn when no face covers a
          // character.
          if (engine::Font::GlyphIndexOf(g.glyph) != 0) continue;
          ADD_FAILURE() << row.LanguageKey << ": missing glyph at byte " << g.cluster << " of \"" << text << "\"";
          // One report for each text is enough; the cluster gives the byte where the first gap
          // lies.
          break;
        }
      }
    }
  }
  font->SetLanguage(before);
}

}  // namespace
}  // namespace localization
