#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace engine {

/// CRC-32 as zip and PNG compute it (reflected polynomial 0xEDB88320, initial and final value
/// 0xFFFFFFFF): Crc32("123456789") is 0xCBF43926.
uint32_t Crc32(std::span<const uint8_t> bytes);
uint32_t Crc32(std::string_view text);

/// Continue a CRC-32 over more bytes: Crc32Update(Crc32(a), b) equals the CRC of a followed by b.
uint32_t Crc32Update(uint32_t crc, std::span<const uint8_t> bytes);

}  // namespace engine
