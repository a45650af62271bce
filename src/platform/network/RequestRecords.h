#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>

#include "framework/json/Json.h"
#include "platform/network/NetworkError.h"

/// The records of the generic request framework (ClientBaseRequest). No request of the game uses
/// them; the connectivity check calls NetworkManager directly.
namespace platform::Network::Base {

enum class Method : int32_t { Post = 0, Get = 1 };

/// Base of request bodies.
class RequestInput {
 public:
  virtual ~RequestInput() = default;
  /// The JSON text of the body; a derived input returns framework::Json::Write(*this) of its record.
  virtual std::string ToJson() const { return "{}"; }
};

/// An endpoint: its route on the API root and its method.
class RequestOperation {
 public:
  virtual ~RequestOperation() = default;
  virtual std::string Route() const = 0;
  virtual Base::Method Method() const = 0;
};

/// The common answer {"code", "message"}.
struct Response {
  int32_t code = 0;
  std::string message;

  static constexpr auto JsonFields() {
    return std::tuple{framework::JsonField("code", &Response::code),
                      framework::JsonField("message", &Response::message)};
  }
};

/// Base of request results: the response text.
class RequestOutput {
 public:
  virtual ~RequestOutput() = default;

  std::string output;

  /// The text read as JSON into a T; none when the text is empty or does not read as a T.
  template <typename T>
  std::optional<T> Response() const {
    if (output.empty()) return std::nullopt;
    try {
      return framework::Json::Read<T>(output);
    } catch (const framework::JsonError&) {
      return std::nullopt;
    }
  }
  /// Response with T = Base::Response.
  std::optional<Base::Response> BaseReponse() const { return Response<Base::Response>(); }
};

/// An encrypted response envelope; nothing reads it.
struct ResponseEntryptOutput {
  std::string data;
  std::string meta;

  static constexpr auto JsonFields() {
    return std::tuple{framework::JsonField("data", &ResponseEntryptOutput::data),
                      framework::JsonField("meta", &ResponseEntryptOutput::meta)};
  }
};

template <typename TOutput>
using RequestSuccess = std::function<void(TOutput& output)>;
using RequestFail = std::function<void(const Manager::NetworkError& error)>;

/// An endpoint with its input and output.
template <typename TOperation, typename TInput, typename TOutput>
struct RequestAPI {
  TOperation operation;
  TInput input;
  TOutput output;
};

}  // namespace platform::Network::Base
