/*
 * Fills a complete table set from the built asset package, or throws. The package is opened
 * synchronously, and every table then takes the same path: load by location, confirm it is text,
 * decode into the rows of the target vector. The first failure ends the whole load, so a caller
 * never receives a partly filled set.
 */
#include "TableLint.h"

#include <memory>
#include <stdexcept>

#include "config/ConfigManager.h"
#include "engine/assets/AssetPackage.h"
#include "engine/assets/AssetPaths.h"
#include "resources/FileOffsetDecryption.h"

namespace config::lint {

TableSet LoadShippedTables() {
  engine::AssetPackage package("GameRes");
  auto init = package.Initialize(
      {engine::AssetPaths::PackageFolder("GameRes"), std::make_shared<resources::FileOffsetDecryption>()});
  if (!init.succeeded) throw std::runtime_error(init.error);
  TableSet t;
  // The row type is taken from the vector passed in, while the location is free text, so each call
  // below must pair the two correctly.
  auto load = [&](auto& table, const char* location) {
    using Row = typename std::decay_t<decltype(table)>::value_type;
    engine::AssetHandle h = package.LoadAssetSync(location);
    if (!h.isLoaded()) throw std::runtime_error(std::string(location) + ": " + h.error());
    const auto* text = h.As<engine::TextAsset>();
    if (!text) throw std::runtime_error(std::string(location) + " is not a text asset");
    try {
      table = ConfigManager::DecodeTable<Row>(text->text());
    } catch (const std::exception& e) {
      // Puts the location in front of the decoder's message, because the same code serves every
      // table, and turns whatever was thrown into a runtime_error.
      throw std::runtime_error(std::string(location) + ": " + e.what());
    }
  };
  load(t.AssistantUpgradeConfig, "Config_AssistantUpgradeConfig");
  load(t.ConverterUpgradeConfig, "Config_ConverterUpgradeConfig");
  load(t.GuideConfig, "Config_GuideConfig");
  load(t.MainTaskConfig, "Config_MainTaskConfig");
  load(t.OreBlockConfig, "Config_OreBlockConfig");
  load(t.OreConfig, "Config_OreConfig");
  load(t.ParameterConfig, "Config_ParameterConfig");
  load(t.PlayerUpgradeConfig, "Config_PlayerUpgradeConfig");
  load(t.VehicleUpgradeConfig, "Config_VehicleUpgradeConfig");
  load(t.AssistantUnlockConfig, "Config_AssistantUnlockConfig");
  load(t.AccountLevelConfig, "Config_AccountLevelConfig");
  load(t.AccountUpgradeConfig, "Config_AccountUpgradeConfig");
  load(t.BuildingConfig, "Config_BuildingConfig");
  // The location says DailyQuestsConfig although the member is named differently; the string must
  // match the package, not the member.
  load(t.DailyQuestConfigItems, "Config_DailyQuestsConfig");
  load(t.ItemConfig, "Config_ItemConfig");
  return t;
}

}  // namespace config::lint
