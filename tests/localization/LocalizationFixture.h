#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/AssetManager.h"
#include "engine/assets/Resources.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Engine.h"
#include "localization/Localization.h"
#include "localization/UILocalize.h"
#include "nlohmann/json.hpp"
#include "support/TestEngine.h"
#include "support/TestPackage.h"

namespace localization::test {

/// A fresh temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orefield-l10n-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// One table row: a key and texts by column name ("English", "Spanish" ...).
inline nlohmann::json Row(std::string key, std::initializer_list<std::pair<const char*, const char*>> cells) {
  nlohmann::json row = nlohmann::json::object();
  row["LanguageKey"] = std::move(key);
  for (const auto& [column, text] : cells) row[column] = text;
  return row;
}

inline std::string Table(std::initializer_list<nlohmann::json> rows) { return nlohmann::json(rows).dump(); }

/// A headless engine, an empty Resources folder and an empty save folder of its own, the text
/// table and language back to a new process's state, and no world label bound.
class LocalizationTest : public ::testing::Test {
 protected:
  LocalizationTest() {
    engine::Application::SetPersistentDataPath(saves_.path().string());
    engine::Resources::SetFolder(resources_.path());
    Localization::Reset();
    UILocalize::UnbindWorldLabel();
  }
  ~LocalizationTest() override {
    Localization::Reset();
    UILocalize::UnbindWorldLabel();
    engine::AssetManager::Reset();
    engine::Resources::SetFolder("");
    engine::Application::SetPersistentDataPath("");
  }

  /// Write a file of the Resources folder ("Config/LanguageConfig.json").
  void WriteResource(const std::string& relative, const std::string& text) {
    orefield::test::WriteFile(resources_.path() / relative, text);
    engine::Resources::SetFolder(resources_.path());  // forget what was loaded before
  }

  /// Write a package "GameRes" with these text assets and make it the default package.
  void UsePackage(const std::vector<std::pair<std::string, std::string>>& texts) {
    for (const auto& [location, text] : texts) package_.AddText("config", location, text);
    package_.Write();
    engine::AssetManager::Reset();
    auto& p = engine::AssetManager::GetOrCreatePackage("GameRes");
    auto r = p.Initialize({package_.folder(), std::make_shared<orefield::test::PrefixOpenService>()});
    ASSERT_TRUE(r.succeeded) << r.error;
    engine::AssetManager::SetDefaultPackage(p);
  }

  /// Run frames until the task ends (at most ten seconds of frames).
  void RunUntilDone(engine::Task<>& task) {
    for (int i = 0; i < 600 && !task.IsDone(); ++i) te.Frames(1);
    ASSERT_TRUE(task.IsDone());
  }

  /// A configuration whose full table comes from the package "GameRes".
  static LanguagePathConfig PackageConfig() {
    LanguagePathConfig c;
    c.Package = "GameRes";
    return c;
  }

  orefield::test::TestEngine te;
  TempFolder saves_;
  TempFolder resources_;
  orefield::test::TestPackage package_;
};

}  // namespace localization::test
