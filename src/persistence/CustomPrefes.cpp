/*
 * Stores values as encrypted entries in the shared preference container and lists as separate
 * files, both named by the MD5 digest of the key. Save and GetValue carry text through the cipher
 * with key_ and iv_, which the constructor fills after checking the build settings. Entry writes
 * go on to SaveToDisk, which limits flushes by game time, whereas a successful list write goes
 * through FlushThisFrame, which gathers the writes of one frame into a single flush. The templates
 * in the header do the encoding and decoding around these methods.
 */
#include "persistence/CustomPrefes.h"

#include <stdexcept>

#include "BuildSettings.h"
#include "engine/core/Log.h"
#include "engine/prefs/AtomicFile.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Time.h"
#include "persistence/crypto/AESUtils.h"
#include "persistence/crypto/Base64.h"
#include "persistence/crypto/MD5Utils.h"

namespace persistence {
namespace {

// Ordinary saves flush the container only after this many seconds of game time.
constexpr float kFlushInterval = 60.0f;

std::vector<uint8_t> ToBytes(std::string_view s) { return {s.begin(), s.end()}; }

}  // namespace

// Shared between the frame hook and the destructor, so that either one can unregister the hook.
struct CustomPrefes::PendingFlush {
  engine::Engine* engine = nullptr;
  int hookId = 0;
};

std::optional<std::string> CustomPrefes::CheckSettings(std::string_view keyStr, std::string_view ivStr) {
  if (keyStr.size() != 32)
    return "the save key setting (OREFIELD_SAVE_KEY) must be 32 ASCII characters; it has " +
           std::to_string(keyStr.size()) + " bytes";
  // The cast matters where char is signed: a byte such as 0xC3 would be negative there and would
  // pass a plain comparison with 0x80.
  for (char c : keyStr) {
    if (static_cast<unsigned char>(c) >= 0x80)
      return std::string("the save key setting (OREFIELD_SAVE_KEY) must be ASCII characters only");
  }
  // 24 Base64 characters stand for 18 bytes, or 16 when the last two are "=" padding; 24
  // characters without padding therefore fail the size test that follows.
  auto iv = ivStr.size() == 24 ? crypto::Base64::Decode(ivStr) : std::nullopt;
  if (!iv || iv->size() != 16)
    return std::string("the save IV setting (OREFIELD_SAVE_IV) must be 24 Base64 characters that decode to 16 bytes");
  return std::nullopt;
}

void CustomPrefes::ValidateSettings() {
  if (auto problem = CheckSettings(orefield::build::kSaveKey, orefield::build::kSaveIV))
    throw std::runtime_error("this build cannot open saves: " + *problem);
}

CustomPrefes::CustomPrefes() {
  ValidateSettings();
  key_ = ToBytes(orefield::build::kSaveKey);
  // ValidateSettings has already thrown if Decode gives nothing for this setting, so the result is
  // dereferenced without a test.
  iv_ = ToBytes(*crypto::Base64::Decode(orefield::build::kSaveIV));
}

CustomPrefes::~CustomPrefes() {
  // The hook captures this, so it must be removed before the object goes. The lock fails once the
  // hook has run or the engine has gone, and then there is nothing to unregister.
  if (auto pending = pendingFlush_.lock()) {
    pending->engine->RemovePhaseHook(pending->hookId);
    Flush();
  }
}

void CustomPrefes::Save(std::string_view key, std::string valueText) {
  // Encryption comes before SetString, so a cipher that throws leaves the earlier entry in place.
  std::string entry = crypto::AESUtils::AESEncrtyptToStr(valueText, key_, iv_);
  engine::Preferences::Shared().SetString(crypto::MD5Utils::Md5Encript(key), std::move(entry));
  SaveToDisk(false);
}

std::string CustomPrefes::GetValue(std::string_view key, std::string_view strDefaultValue) {
  std::string answer = engine::Preferences::Shared().GetString(crypto::MD5Utils::Md5Encript(key), strDefaultValue);
  // A missing entry comes back as the default, which is plain text and must not go through
  // decryption.
  if (answer == strDefaultValue) return answer;
  return crypto::AESUtils::AESDecryptToStr(answer, key_, iv_);
}

void CustomPrefes::SaveToDisk(bool forceSave) {
  const float now = engine::Time::time();
  // The comparison is strict. Starting from 0, a save at 45 or exactly 60 seconds stays in the
  // container without a flush, one at 61 flushes, and the next unforced flush needs a time above
  // 121.
  if (!forceSave && !(now - lastSaveTime_ > kFlushInterval)) return;
  lastSaveTime_ = now;
  Flush();
}

// Leaves lastSaveTime_ alone, so flushes from FlushThisFrame or the destructor do not restart the
// 60-second interval.
void CustomPrefes::Flush() { engine::Preferences::Shared().Save(); }

void CustomPrefes::NormalSave(std::string_view key, std::string_view value) {
  engine::Preferences::Shared().SetString(crypto::MD5Utils::Md5Encript(key), std::string(value));
  SaveToDisk(false);
}

std::string CustomPrefes::NoramlGet(std::string_view key, std::string_view defaultValue) {
  std::string entry = engine::Preferences::Shared().GetString(crypto::MD5Utils::Md5Encript(key), "");
  return entry.empty() ? std::string(defaultValue) : entry;
}

std::string CustomPrefes::BinaryFilePath(std::string_view folder, std::string_view key) {
  std::string path(folder);
  // "saves" and "saves/" lead to the same path. An empty folder gets no slash, which keeps the
  // result relative instead of pointing at the root.
  if (!path.empty() && path.back() != '/') path.push_back('/');
  return path + crypto::MD5Utils::Md5Encript(key) + ".bin";
}

std::string CustomPrefes::GetBinaryFilePath(std::string_view key) const {
  return BinaryFilePath(engine::Application::persistentDataPath(), key);
}

bool CustomPrefes::WriteBinaryBytes(std::string_view key, std::string_view bytes) {
  // With an empty folder BinaryFilePath would return a bare file name, and the file would land in
  // the working directory.
  if (engine::Application::persistentDataPath().empty()) {
    ReportWriteFailure(key, "no persistent data folder is set");
    return false;
  }
  try {
    engine::AtomicFile::Write(GetBinaryFilePath(key), bytes);
  } catch (const engine::FileError& e) {
    ReportWriteFailure(key, e.what());
    return false;
  }
  // Reached only after the file was replaced; a failed write returns earlier and requests no
  // flush.
  FlushThisFrame();
  return true;
}

std::optional<std::string> CustomPrefes::ReadBinary(std::string_view key) {
  if (engine::Application::persistentDataPath().empty()) return std::nullopt;
  try {
    return engine::AtomicFile::Read(GetBinaryFilePath(key));
  } catch (const engine::FileError& e) {
    ReportUnreadable(key, e.what());
    return std::nullopt;
  }
}

void CustomPrefes::DeleteBinary(std::string_view key) {
  if (engine::Application::persistentDataPath().empty()) return;
  try {
    engine::AtomicFile::Remove(GetBinaryFilePath(key));
  } catch (const engine::FileError& e) {
    engine::Log::Error("DeleteBinary 失败 (Key: {}): {}", key, e.what());
  }
}

void CustomPrefes::ReportWriteFailure(std::string_view key, std::string_view reason) {
  engine::Log::Error("SaveBinary 失败 (Key: {}): {}", key, reason);
}

void CustomPrefes::ReportUnreadable(std::string_view key, std::string_view reason) {
  engine::Log::Error("GetBinary 失败 (Key: {}): {}", key, reason);
}

void CustomPrefes::ReportDropped(std::string_view key, size_t count) {
  engine::Log::Error("GetBinary (Key: {}): dropped {} list entries that were null or had no Position", key, count);
}

void CustomPrefes::FlushThisFrame() {
  engine::Engine* running = engine::Engine::Current();
  // Without a running engine no end of frame will come, so the flush happens now.
  if (!running) {
    Flush();
    return;
  }
  // Several list files are often written in one frame; one flush at the frame's end covers them.
  if (!pendingFlush_.expired()) return;
  auto pending = std::make_shared<PendingFlush>();
  pending->engine = running;
  pendingFlush_ = pending;
  // The id is known only once AddPhaseHook has returned, so the hook reads it through the shared
  // pending object. Its copy of that pointer is also what keeps pendingFlush_ from expiring.
  pending->hookId = running->AddPhaseHook(engine::FramePhase::Destroy, [this, pending] {
    // Resetting the pointer and removing the hook make this a single run; the next list write
    // finds pendingFlush_ expired and registers a new hook.
    pendingFlush_.reset();
    pending->engine->RemovePhaseHook(pending->hookId);
    Flush();
  });
}

}  // namespace persistence
