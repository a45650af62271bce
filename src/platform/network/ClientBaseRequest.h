#pragma once

#include <exception>
#include <string>
#include <type_traits>
#include <utility>

#include "framework/log/Debugger.h"
#include "persistence/crypto/AESUtils.h"
#include "platform/StringDictionary.h"
#include "platform/network/NetworkConfigLoader.h"
#include "platform/network/NetworkManager.h"
#include "platform/network/RequestRecords.h"

namespace platform::Network::Base {

/// A request of the generic framework: POST or GET of the operation's route on the API root, with
/// the body (POST) and the response optionally AES-encrypted with the build's request and response
/// keys (each 16 bytes, used as key and IV). Without the keys an encrypted request fails at once
/// with Error and sends nothing. The callbacks outlive nothing: the request may go before its answer.
template <typename TOperation, typename TInput, typename TOutput>
  requires std::is_base_of_v<RequestOperation, TOperation> && std::is_base_of_v<RequestInput, TInput> &&
           std::is_base_of_v<RequestOutput, TOutput>
class ClientBaseRequest {
 public:
  Base::RequestAPI<TOperation, TInput, TOutput> RequestAPI;
  StringDictionary header;

  /// The API root of this install (NetworkConfigLoader::GetServerDomain).
  static std::string ApiDomain() { return NetworkConfigLoader::Instance().GetServerDomain(); }

  /// The header becomes "token" = token and "Content-Type" = "application/json".
  void ConfigHttpHeader(const std::string& token) { header = {{"token", token}, {"Content-Type", "application/json"}}; }

  void RequestWithEnc(RequestSuccess<TOutput> onSuccess, RequestFail onFail) {
    Request(std::move(onSuccess), std::move(onFail), true);
  }

  /// Returns the tag, or "" when an encrypted request could not be made.
  std::string Request(RequestSuccess<TOutput> onSuccess, RequestFail onFail, bool enc) {
    auto& config = NetworkConfigLoader::Instance();
    if (enc && (config.GetEnBytes().size() != 16 || config.GetDeBytes().size() != 16)) {
      if (onFail) {
        onFail(Manager::NetworkError{Manager::ErrorState::Error, 0,
                                     "Request Finished with Error! the build sets no request keys"});
      }
      return {};
    }
    std::string uri = ApiDomain() + RequestAPI.operation.Route();
    bool post = RequestAPI.operation.Method() == Method::Post;
    auto success = [enc, post, onSuccess = std::move(onSuccess)](const std::string& text) {
      TOutput output{};
      if (enc) {
        const auto& key = NetworkConfigLoader::Instance().GetDeBytes();
        output.output = persistence::crypto::AESUtils::AESDecryptToStr(text, key, key);
      } else {
        output.output = text;
      }
      if (post) framework::Debugger::TypeLog(framework::DebuggerType::Network, "post resp: " + output.output);
      if (onSuccess) onSuccess(output);
    };
    auto& manager = Manager::NetworkManager::Instance();
    if (!post) return manager.GetRequest(uri, &header, std::move(success), std::move(onFail));
    std::string body = RequestAPI.input.ToJson();
    if (enc) {
      const auto& key = config.GetEnBytes();
      body = persistence::crypto::AESUtils::AESEncrtyptToStr(body, key, key);
    }
    return manager.PostRequest(uri, body, &header, std::move(success), std::move(onFail));
  }
};

}  // namespace platform::Network::Base
