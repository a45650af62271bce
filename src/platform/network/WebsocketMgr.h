#pragma once

#include "framework/core/Singleton.h"

namespace platform::Network {

/// A process-wide place for a websocket connection. The game has none: no fields, no operations.
class WebsocketMgr : public framework::Singleton<WebsocketMgr> {
 private:
  friend class framework::Singleton<WebsocketMgr>;
  WebsocketMgr() = default;
};

}  // namespace platform::Network
