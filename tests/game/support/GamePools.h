#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/assets/AssetManager.h"
#include "engine/assets/AssetPaths.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/TextMesh.h"
#include "game/RegisterGameComponents.h"
#include "resources/FileOffsetDecryption.h"
#include "resources/ObjectPoolMgr.h"
#include "resources/RegisterComponents.h"
#include "support/TestEngine.h"

namespace game::test {

/// Open the package the build makes of assets/ as the default package and fill the object pools
/// from it. Null (with a test failure) when either step fails. Call engine::AssetManager::Reset()
/// when the test ends.
inline resources::ObjectPoolMgr* FillPoolsFromPackage(orefield::test::TestEngine& te) {
  engine::RegisterPhysicsComponents();
  engine::RegisterRenderComponents();
  resources::RegisterComponentTypes();
  RegisterGameComponents();
  engine::AssetManager::Reset();
  auto& p = engine::AssetManager::GetOrCreatePackage("GameRes");
  auto r =
      p.Initialize({engine::AssetPaths::PackageFolder("GameRes"), std::make_shared<resources::FileOffsetDecryption>()});
  if (!r.succeeded) {
    ADD_FAILURE() << r.error;
    return nullptr;
  }
  engine::AssetManager::SetDefaultPackage(p);
  auto* mgr = te.Instantiate(R"({"name": "ObjectPoolMgr", "components": [{"type": "ObjectPoolMgr"}]})")
                  ->GetComponent<resources::ObjectPoolMgr>();
  engine::Task<> init = mgr->Init();
  // Bundles open on worker threads while headless frames take no time.
  for (int i = 0; i < 2000 && !init.IsDone(); ++i) {
    if (i >= 600) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    te.Frames(1);
  }
  if (!init.IsSucceeded()) {
    ADD_FAILURE() << "the pools did not fill";
    return nullptr;
  }
  init.Result();
  return mgr;
}

}  // namespace game::test
