#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/Singleton.h"

namespace platform::Network {

/// The backend settings: the test and production API and log roots (scheme and host, no trailing
/// slash), the ping path, the fixed HTTP limits and the keys of the encrypted request framework.
/// Roots, path and keys are settings of the build; the roots and keys are empty unless the build
/// sets them, and a build without an API root has no backend (HasServerDomain is false).
class NetworkConfigLoader : public framework::Singleton<NetworkConfigLoader> {
 public:
  static constexpr uint8_t MaxConnectionPerServer = 10;
  /// Seconds without a complete answer once connected.
  static constexpr int RequestTimeout = 10;
  /// Seconds without a connection.
  static constexpr int ConnectionTimeout = 10;
  /// A longer response body fails the request.
  static constexpr size_t MaxResponseBytes = 1 << 20;

  const std::string& DevSerDomain() const { return devSerDomain; }
  void SetDevSerDomain(std::string value) { devSerDomain = std::move(value); }
  const std::string& ProServerDomain() const { return proServerDomain; }
  void SetProServerDomain(std::string value) { proServerDomain = std::move(value); }
  const std::string& LogDevSerDomain() const { return logDevDomain; }
  void SetLogDevSerDomain(std::string value) { logDevDomain = std::move(value); }
  const std::string& LogProdDomain() const { return logProdDomain; }
  void SetLogProdDomain(std::string value) { logProdDomain = std::move(value); }

  /// The production API root on a production install (IPlatform::IsProd), else the test root.
  const std::string& GetServerDomain() const;
  /// The same choice between the log roots.
  const std::string& GetLogServerDomain() const;
  /// True when GetServerDomain() is set. Without it the connectivity check sends nothing and counts
  /// as online.
  bool HasServerDomain() const { return !GetServerDomain().empty(); }
  /// The address of the connectivity check: GetServerDomain() + the ping path.
  std::string Ping() const;

  /// The request key's bytes (16, or none when the build sets no key).
  const std::vector<uint8_t>& GetEnBytes();
  /// The response key's bytes (16, or none when the build sets no key).
  const std::vector<uint8_t>& GetDeBytes();

 private:
  friend class framework::Singleton<NetworkConfigLoader>;
  NetworkConfigLoader();

  std::string devSerDomain;
  std::string proServerDomain;
  std::string logDevDomain;
  std::string logProdDomain;
  std::vector<uint8_t> enBytes;
  std::vector<uint8_t> deBytes;
  bool keysRead = false;
};

}  // namespace platform::Network
