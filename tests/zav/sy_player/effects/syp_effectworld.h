// The 3D layer's test world for the effect tests: a flat map, the recording
// renderer and the rep fixtures' models (unit.krb with the damage states) in
// the world's folder, which is the current folder while a test runs.
#pragma once

#include "ki_time.h"
#include "sy3d_world.h"
#include "sy3d_worldtestsupport.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace syptest
{
  class EffectWorldTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myEnv = std::make_unique<Sy3dWorldEnvironment>(true);
      ASSERT_TRUE(myEnv->myMapLoaded);
      myWorldDir = myEnv->myDir.Path();
      ASSERT_TRUE(getcwd(mySavedDir, sizeof(mySavedDir)) != nullptr);
      ASSERT_EQ(0, chdir(myWorldDir.c_str()));
      myChangedDir = true;
      const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
      int locStatus = -1;
      const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : "tests") +
                                                 "/zav/sy_3d/rep_fixtures.py' '" + myWorldDir + "' 2>&1",
                                               &locStatus);
      ASSERT_EQ(0, locStatus) << locOut;
      myWorld = std::make_unique<SY3D_World>();
      myWorld->SetGameMap(&myEnv->myMap);
      myWorld->SetHooks(&myHooks);
      const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
      ASSERT_TRUE(myWorld->Init(locParams));
      myOldTime = KI_Time::ourCurrentTime;
      KI_Time::ourCurrentTime = 100.0f;
    }
    void TearDown() override
    {
      KI_Time::ourCurrentTime = myOldTime;
      myWorld.reset();
      if (myChangedDir)
      {
        EXPECT_EQ(0, chdir(mySavedDir));
      }
      myEnv.reset();
    }
    std::string Model(const char* aName) const { return myWorldDir + "/" + aName; }

    std::unique_ptr<Sy3dWorldEnvironment> myEnv;
    Sy3dFakeHooks myHooks;
    std::unique_ptr<SY3D_World> myWorld;
    std::string myWorldDir;
    char mySavedDir[4096];
    bool myChangedDir = false;
    float myOldTime = 0.0f;
  };
}
