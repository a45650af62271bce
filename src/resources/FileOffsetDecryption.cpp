/*
 * Opens asset bundles whose data starts after a prefix as long as the bundle's name. Both open
 * calls work that length out from the name and pass it to AssetBundle as the start offset.
 */
#include "resources/FileOffsetDecryption.h"

#include <stdexcept>

#include "framework/util/Utf.h"

namespace resources {

// For example, a bundle named "ores" gives 4, so loading starts at byte 4, just past the prefix.
uint64_t FileOffsetDecryption::GetFileOffset(const engine::BundleFileInfo& info) {
  // Characters (UTF-16 units, as a name's length counts them), not bytes. Packed bundle names are
  // ASCII, where the two agree.
  return framework::Utf::ToUtf16(info.bundleName).size();
}

engine::BundleOpenResult FileOffsetDecryption::OpenBundle(const engine::BundleFileInfo& info) {
  engine::BundleOpenResult result;
  result.bundle =
      engine::AssetBundle::LoadFromFile(info.fileLoadPath, info.fileLoadCrc, GetFileOffset(info), &result.error);
  return result;
}

engine::BundleOpenResult FileOffsetDecryption::OpenBundleAsync(const engine::BundleFileInfo& info) {
  engine::BundleOpenResult result;
  // Only the request is set here; the bundle and error fields stay as constructed.
  result.request = engine::AssetBundle::LoadFromFileAsync(info.fileLoadPath, info.fileLoadCrc, GetFileOffset(info));
  return result;
}

std::vector<uint8_t> FileOffsetDecryption::ReadFileData(const engine::BundleFileInfo&) {
  throw std::logic_error("FileOffsetDecryption does not read raw bundle data");
}

std::string FileOffsetDecryption::ReadFileText(const engine::BundleFileInfo&) {
  throw std::logic_error("FileOffsetDecryption does not read bundle text");
}

}  // namespace resources
