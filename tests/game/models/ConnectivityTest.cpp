/*
 * Runs the connectivity check against a loopback HTTP server and counts the requests that arrive
 * and the error popups left showing. The tests point the static network configuration at that
 * server and switch its reply between a 500 and a success through a flag. One server serves a
 * whole test, so the expected request counts add up from one check to the next.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ModelFixture.h"
#include "framework/ui/UIManager.h"
#include "game/models/CommonModel.h"
#include "game/models/GameConst.h"
#include "localization/Localization.h"
#include "platform/network/NetworkConfigLoader.h"
#include "platform/support/LoopbackHttpServer.h"

namespace game::test {
namespace {

using platform::testing::LoopbackHttpServer;

class ConnectivityTest : public ModelTest {
 protected:
  ~ConnectivityTest() override {
    // Both settings are static and outlive the fixture; left as they are, a later test could start
    // with this server's address or with the check switched off.
    platform::Network::NetworkConfigLoader::Instance().SetDevSerDomain("");
    GameConst::CheckForceNet = 1;
  }
  void Check() {
    auto task = Models().Common().CheckForceNet(0);
    ASSERT_TRUE(h.Wait(task, 20.0));
  }
  int PopUps() {
    int n = 0;
    for (const auto& info : h.manager().showingList) n += info && info->ViewId == "NetErrView";
    return n;
  }
  // Declared before the server so that it outlives the handler that reads it.
  std::atomic<bool> fail{true};
  LoopbackHttpServer server{[this](const LoopbackHttpServer::Request&) {
    LoopbackHttpServer::Reply r;
    if (fail) {
      r.status = 500;
      r.reason = "Error";
      r.body = "{}";
    } else {
      r.body = "pong";
    }
    return r;
  }};
};

TEST_F(ConnectivityTest, ThreeFailuresOpenThePopupOnceThenToastThenSuccessCloses) {
  platform::Network::NetworkConfigLoader::Instance().SetDevSerDomain(server.root());
  Check();
  EXPECT_EQ(server.received().size(), 3u);
  EXPECT_EQ(server.received()[0].target, "/api/com-api/ping");
  EXPECT_EQ(PopUps(), 1);
  Check();  // the popup is open: a toast instead
  EXPECT_EQ(server.received().size(), 6u);
  EXPECT_EQ(PopUps(), 1);
  ASSERT_NE(te.Find("UI/PopUp/MsgTip"), nullptr);
  EXPECT_EQ(h.ui().Label("UI/PopUp/MsgTip/Text"), localization::Localization::Get("ToastNetworkRequestFailed"));
  fail = false;
  Check();
  // A success ends the check after one request, so the total is 6 + 1 = 7, where a failing check
  // adds three.
  EXPECT_EQ(server.received().size(), 7u);
  EXPECT_EQ(PopUps(), 0);
}

TEST_F(ConnectivityTest, SwitchedOffOrWithoutABackendNothingIsSent) {
  platform::Network::NetworkConfigLoader::Instance().SetDevSerDomain(server.root());
  GameConst::CheckForceNet = 0;
  Check();
  EXPECT_TRUE(server.received().empty());
  GameConst::CheckForceNet = 1;
  platform::Network::NetworkConfigLoader::Instance().SetDevSerDomain("");
  Check();
  EXPECT_TRUE(server.received().empty());
  EXPECT_EQ(PopUps(), 0);
}

}  // namespace
}  // namespace game::test
