/*
 * Fills the four roots from the build's constants at construction and picks between test and
 * production at each call. Because the choice is not cached, a root changed through a setter
 * counts from the next call on. The keys are converted later, both together, when either is first
 * asked for.
 */
#include "platform/network/NetworkConfigLoader.h"

#include <string_view>

#include "BuildSettings.h"
#include "platform/PlatformHelper.h"

namespace platform::Network {

namespace {

std::vector<uint8_t> Bytes(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

}  // namespace

NetworkConfigLoader::NetworkConfigLoader()
    : devSerDomain(orefield::build::kDevServerDomain),
      proServerDomain(orefield::build::kProServerDomain),
      logDevDomain(orefield::build::kLogDevDomain),
      logProdDomain(orefield::build::kLogProdDomain) {}

const std::string& NetworkConfigLoader::GetServerDomain() const {
  return PlatformHelper::Platform().IsProd() ? proServerDomain : devSerDomain;
}

const std::string& NetworkConfigLoader::GetLogServerDomain() const {
  return PlatformHelper::Platform().IsProd() ? logProdDomain : logDevDomain;
}

std::string NetworkConfigLoader::Ping() const { return GetServerDomain() + orefield::build::kPingPath; }

const std::vector<uint8_t>& NetworkConfigLoader::GetEnBytes() {
  // The flag marks the keys as read, not their size, so empty keys are also converted just once.
  if (!keysRead) {
    enBytes = Bytes(orefield::build::kNetRequestKey);
    deBytes = Bytes(orefield::build::kNetResponseKey);
    keysRead = true;
  }
  return enBytes;
}

const std::vector<uint8_t>& NetworkConfigLoader::GetDeBytes() {
  // Called for its side effect: it fills deBytes along with enBytes.
  GetEnBytes();
  return deBytes;
}

}  // namespace platform::Network
