#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

/// Write RGBA bytes (rows from the top, width x height) as a PNG file; false, with the reason in
/// the log, when the file cannot be written. For screenshots.
bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine
