// The effect container's frame with 2,000 live effects (clouds of one box
// model over a flat 513 x 513 map) and 300 projectiles flying straight above
// the ground, beside a plain loop over the same 3D world reps that does what
// the frame does to them: the clouds' end times read, and each projectile's
// position stepped by its velocity, its rep moved and turned along it. The
// goal for the container's frame is at most 1.3 times the loop and under
// 2 ms. Both are timed in one iteration on the same reps, so that they see
// the same heap and the same load of the machine.
#include "kc_vector3f.h"
#include "ki_time.h"
#include "kr_render.h"
#include "kr_renderdummy.h"
#include "kr_rendersettings.h"
#include "kg_guidrawer.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "syco_cloudtype.h"
#include "syco_map.h"
#include "syco_testsupport.h"
#include "syp_effect.h"
#include "syp_effectcontainer.h"
#include "syp_explosion.h"
#include "syp_projectile.h"
#include "syp_projectileeffect.h"
#include "zek.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
  const int locNumEffects = 2000;
  const int locNumProjectiles = 300;

  struct Scene
  {
    // The steps build on one another, and myReadyFlag gathers their results. Once it is false no
    // clouds or projectiles are made, and the benchmark reports an error instead of timing a
    // partial scene.
    Scene()
    {
      KR_RenderSettings locSettings;
      locSettings.myWidth = 512;
      locSettings.myHeight = 512;
      KR_RenderDummy::Create(locSettings);
      char locTemplate[] = "/tmp/syp_effectcontainer_benchXXXXXX";
      myDir = mkdtemp(locTemplate) ? locTemplate : "/tmp";
      // A flat 513 x 513 height map at height 0.
      {
        std::vector<uint16_t> locHeights(513 * 513, 0);
        const std::string locRaw = myDir + "/flat.raw";
        FILE* locOut = fopen(locRaw.c_str(), "wb");
        if (locOut)
        {
          fwrite(locHeights.data(), 2, locHeights.size(), locOut);
          fclose(locOut);
        }
        myMap.LoadHeightMap(locRaw.c_str());
      }
      // The box model of the world's tests.
      setenv("ZAV_TEST_SOURCE_DIR", ZAV_BENCH_TEST_ROOT, 1);
      // Runs the fixture script with myDir as its argument; a non-zero exit leaves the scene not
      // ready.
      const std::string locCommand = std::string("/usr/bin/python3 '") + ZAV_BENCH_TEST_ROOT +
                                     "/zav/sy_3d/rep_fixtures.py' '" + myDir + "' > /dev/null 2>&1";
      myReadyFlag = system(locCommand.c_str()) == 0;
      // The model is named by a relative path, unit.krb, so the working directory has to be myDir
      // from here on. The old one is kept for the destructor to restore.
      mySavedDir = std::filesystem::current_path();
      std::filesystem::current_path(myDir);
      myWorld = new SY3D_World();
      myWorld->SetGameMap(&myMap);
      const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
      myReadyFlag = myReadyFlag && myWorld->Init(locParams);
      KG_GuiDrawer::CreateBare();

      // The projectile record and a hit-effect document with its set.
      const std::string locTypes = myDir + "/fx.velmtype";
      // The type file declares the classes and the text after it holds the records. The record
      // shell names the hit effect fx, which matches the set named fx in the document hits; the
      // projectile effect is made from these two.
      SycoWriteTextFile(locTypes, "CLASS NoEffect\n{\n\tNUMBER myUnused 0\n}\n"
                                  "SCRIPTCLASS HitEffectTypeList\n{\n\tNoEffect\n}\n"
                                  "CLASS HitEffectSet\n{\n\tTEXT myName\n\tHitEffectTypeList myHitEffects\n}\n"
                                  "SCRIPTCLASS HitEffectSetList\n{\n\tHitEffectSet\n}\n"
                                  "CLASS HitEffectDocument\n{\n\tHitEffectSetList myHitEffects\n}\n"
                                  "CLASS ProjectileRecord\n{\n\tTEXT myModelFile\n\tTEXT myHitEffect\n}\n");
      const std::string locZek =
        SycoMakeZek(myDir, "fx",
                    "INCLUDE " + locTypes +
                      "\nHitEffectDocument hits\n{\n\tmyHitEffects\n\t{\n\t\tHitEffectSet fx\n\t\t{\n"
                      "\t\t\tmyName fx\n\t\t}\n\t}\n}\nProjectileRecord shell\n{\n\tmyModelFile unit.krb\n"
                      "\tmyHitEffect fx\n}\n");
      myData.reset(locZek.empty() ? nullptr : Zek::Create(locZek.c_str(), false));
      myReadyFlag = myReadyFlag && myData;
      if (!myReadyFlag)
        return;
      myEffect.reset(SYP_ProjectileEffect::Create(myData->GetMember("shell", 0), myData->GetMember("hits", 0)));
      myReadyFlag = myEffect != nullptr;

      // The benchmark's loop does not advance this clock, so it stands at 10 s and the clouds,
      // with a life of 1000000 s, do not run out. The plain loop moves its projectiles by the 1/60
      // s set here.
      KI_Time::ourCurrentTime = 10.0f;
      KI_Time::ourElapsedTime = 1.0f / 60.0f;
      SYCO_CloudType::Values locValues{};
      locValues.myTimeToLive = 1.0e6f;
      locValues.myRadius = 10.0f;
      locValues.myModelFile = "unit.krb";
      myCloud = std::make_unique<SYCO_CloudType>(1, nullptr, locValues);
      uint32_t locSeed = 12345;
      auto locNext = [&locSeed]() {
        // The top 24 bits divided by 2^24 give 0 up to but not including 1; 24 bits fit a float
        // exactly, so nothing rounds up to 1. The fixed seed gives the same scene in every run.
        locSeed = locSeed * 1664525u + 1013904223u;
        return float(locSeed >> 8) / float(1 << 24);
      };
      for (int i = 0; myReadyFlag && i < locNumEffects; ++i)
        myReadyFlag =
          myEffects.CreateCloud(*myCloud, KC_Vector3f(locNext() * 1500.0f, 0.0f, locNext() * 1500.0f), 0.0f, 1.0e6f);
      // Slow enough to stay over the map, high above the ground, for the
      // whole run.
      for (int i = 0; myReadyFlag && i < locNumProjectiles; ++i)
      {
        const KC_Vector3f locStart(300.0f + locNext() * 900.0f, 200.0f, 300.0f + locNext() * 900.0f);
        // At most 0.01 a second in x and in z. A step of 1/60 s moves a projectile by about
        // 0.00017, so a million steps come to some 167, less than the 300 left free at the low
        // borders.
        const KC_Vector3f locVelocity(locNext() * 0.02f - 0.01f, 0.0f, locNext() * 0.02f - 0.01f);
        SYP_Projectile* locProjectile = SYP_Projectile::CreateStraight(
          (uint32_t)i, &myEffects, nullptr, SYP_Projectile::NO_SHOOTER, myEffect.get(), 0.0f, 0.0f, nullptr, nullptr,
          locStart, locVelocity);
        myReadyFlag = locProjectile != nullptr;
        if (!myReadyFlag)
          break;
        // The rep stays the projectile's; the plain loop borrows the pointer and keeps its own
        // copy of position and velocity.
        myPlainProjectiles.push_back({locProjectile->GetRep(), locStart, locVelocity});
        myReadyFlag = myEffects.AddProjectile(locProjectile);
      }
      // The reps and end times are copied out so that the plain loop does not go through the
      // effect classes. The cast leaves out effects that are not explosions.
      for (int i = 0; myReadyFlag && i < myEffects.GetNumEffects(); ++i)
        if (const SYP_Explosion* locCloud = dynamic_cast<const SYP_Explosion*>(myEffects.GetEffect(i)))
          myPlainClouds.push_back({locCloud->GetModel(), locCloud->GetEndTime()});
    }
    // Takes the scene down from the top: the effects and projectiles with their reps first, then
    // the world they stand in, and the renderer after both.
    ~Scene()
    {
      myEffects.Clear();
      myEffect.reset();
      delete myWorld;
      KG_GuiDrawer::Destroy();
      KR_Render::Destroy();
      std::filesystem::current_path(mySavedDir);
      std::error_code locError;
      std::filesystem::remove_all(myDir, locError);
    }
    // Holds its own position, so the plain loop does not read back what Update did to the same
    // rep.
    struct PlainProjectile
    {
      SY3D_Rep* myRep;
      KC_Vector3f myPosition;
      KC_Vector3f myVelocity;
    };
    struct PlainCloud
    {
      SY3D_Rep* myRep;
      float myEndTime;
    };
    // The frame's work on the same reps without the effects.
    int PlainFrame()
    {
      // With the whole scene alive the count is 2000 + 300 = 2300. Returning it gives the cloud
      // loop a result, without which the compiler could drop that loop.
      int locLive = 0;
      const float locNow = KI_Time::ourCurrentTime;
      for (const PlainCloud& c : myPlainClouds)
        locLive += c.myRep && locNow < c.myEndTime;
      for (PlainProjectile& p : myPlainProjectiles)
      {
        p.myPosition += p.myVelocity * KI_Time::ourElapsedTime;
        p.myRep->SetPosition(p.myPosition);
        p.myRep->SetDirection(p.myVelocity);
        ++locLive;
      }
      return locLive;
    }

    SYCO_Map myMap;
    SY3D_World* myWorld = nullptr;
    std::string myDir;
    std::filesystem::path mySavedDir;
    std::unique_ptr<Zek> myData;
    std::unique_ptr<SYP_ProjectileEffect> myEffect;
    std::unique_ptr<SYCO_CloudType> myCloud;
    SYP_EffectContainer myEffects;
    std::vector<PlainProjectile> myPlainProjectiles;
    std::vector<PlainCloud> myPlainClouds;
    bool myReadyFlag = false;
  };

  void BM_SYP_EffectContainer_FrameBesideRepLoop(benchmark::State& aState)
  {
    Scene locScene;
    if (!locScene.myReadyFlag)
    {
      aState.SkipWithError("the scene could not be built");
      return;
    }
    double locFrameSeconds = 0.0, locLoopSeconds = 0.0;
    int locLive = 0;
    for (auto _ : aState)
    {
      // The middle reading ends the container's part and starts the plain loop's. The time the
      // benchmark itself reports covers both, so the counters below are what tells them apart.
      const auto locStart = std::chrono::steady_clock::now();
      locScene.myEffects.Update();
      const auto locMiddle = std::chrono::steady_clock::now();
      locLive = locScene.PlainFrame();
      const auto locEnd = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(locLive);
      locFrameSeconds += std::chrono::duration<double>(locMiddle - locStart).count();
      locLoopSeconds += std::chrono::duration<double>(locEnd - locMiddle).count();
    }
    // Averages over the iterations, in microseconds. If the frame took 120 and the loop 100, the
    // ratio is 1.2; a loop time of 0 gives a ratio of 0 instead of a division by zero.
    const double n = double(aState.iterations());
    aState.counters["frame_us"] = 1e6 * locFrameSeconds / n;
    aState.counters["loop_us"] = 1e6 * locLoopSeconds / n;
    aState.counters["ratio"] = locLoopSeconds > 0.0 ? locFrameSeconds / locLoopSeconds : 0.0;
    // The counts at the end of the run. Fewer than 2000 and 300 mean that effects ended on the
    // way, and then the ratio compares unequal work.
    aState.counters["effects"] = double(locScene.myEffects.GetNumEffects());
    aState.counters["projectiles"] = double(locScene.myEffects.GetNumProjectiles());
  }
  BENCHMARK(BM_SYP_EffectContainer_FrameBesideRepLoop)->Unit(benchmark::kMicrosecond);
}
