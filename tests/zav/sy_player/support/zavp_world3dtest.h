// The 3D layer's test world for the client's tests: a flat map, the recording
// renderer and the models a fixture script writes into the world's folder
// (by default the rep fixtures' unit.krb with its damage states). The folder
// is the current folder while a test runs and the clock stands at 100; the
// clock and the frame time are given back afterwards.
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
  // TWorld is the world class the test makes (a subclass that opens a
  // protected step, for instance).
  template <class TWorld = SY3D_World>
  class World3dTestOf : public ::testing::Test
  {
  protected:
    // aScript: the fixture script, relative to the tests' source folder; it
    // gets the world's folder as its one argument.
    explicit World3dTestOf(const char* aScript = "zav/sy_3d/rep_fixtures.py")
      : myScript(aScript)
    {
    }
    void SetUp() override
    {
      mySavedTime = KI_Time::ourCurrentTime;
      mySavedElapsed = KI_Time::ourElapsedTime;
      myEnv = std::make_unique<Sy3dWorldEnvironment>(true);
      ASSERT_TRUE(myEnv->myMapLoaded);
      myDir = myEnv->myDir.Path();
      ASSERT_TRUE(getcwd(mySavedDir, sizeof(mySavedDir)) != nullptr);
      ASSERT_EQ(0, chdir(myDir.c_str()));
      myChangedDir = true;
      int locStatus = -1;
      const std::string locOut =
        ZavRunCommand("/usr/bin/python3 '" + SourceDir() + "/" + myScript + "' '" + myDir + "' 2>&1", &locStatus);
      ASSERT_EQ(0, locStatus) << locOut;
      myWorld = std::make_unique<TWorld>();
      myWorld->SetGameMap(&myEnv->myMap);
      myWorld->SetHooks(&myHooks);
      const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
      ASSERT_TRUE(myWorld->Init(locParams));
      KI_Time::ourCurrentTime = 100.0f;
    }
    void TearDown() override
    {
      myWorld.reset();
      if (myChangedDir)
      {
        EXPECT_EQ(0, chdir(mySavedDir));
        myChangedDir = false;
      }
      myEnv.reset();
      KI_Time::ourCurrentTime = mySavedTime;
      KI_Time::ourElapsedTime = mySavedElapsed;
    }
    // The tests' source folder, where the fixture scripts live.
    static std::string SourceDir()
    {
      const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
      return locSource ? locSource : "tests";
    }
    std::string Model(const char* aName) const { return myDir + "/" + aName; }

    std::unique_ptr<Sy3dWorldEnvironment> myEnv;
    Sy3dFakeHooks myHooks;
    std::unique_ptr<TWorld> myWorld;
    std::string myDir;

  private:
    const char* myScript;
    char mySavedDir[4096];
    bool myChangedDir = false;
    float mySavedTime = 0.0f;
    float mySavedElapsed = 0.0f;
  };

  using World3dTest = World3dTestOf<>;
  // The effect tests' name for it.
  using EffectWorldTest = World3dTest;
}
