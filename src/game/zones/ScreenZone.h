#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/ui/ViewContextData.h"
#include "game/models/GameEnums.h"

namespace game::screenzone {

/// The follow camera is running a focus move: screen-opening zones open nothing meanwhile.
bool CameraFocusing();
/// The building a zone stands in has a saved record; otherwise one error line per `logged` flag.
bool HasRecord(BuildType building, const std::string& zone, bool& logged);
/// Open a panel by view key, not awaited.
void OpenPanel(const char* viewId, std::optional<framework::ViewContextData> data = std::nullopt);
/// Open the upgrade panel on an upgrade family.
void OpenUpgrade(UpgradeType type);

}  // namespace game::screenzone
