// Hit handling of the client's static objects and the ground, driven through
// stand-ins of the effect container and of the sound, decal, bloom,
// war-filter, cloud and building services.
#include "zavp_gameobject_ground.h"
#include "zavp_gameobject_static.h"

#include "kc_misc.h"
#include "ki_time.h"
#include "syp_hitservices.h"
#include "zavo_collisionobject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // Records requests and owns the explosions it hands out. The code under test holds raw pointers
  // into this container, so it must outlive the objects that were hit with it.
  class TestContainer : public SYP_IEffectContainer
  {
  public:
    struct Made
    {
      uint32_t myEffect;
      bool myAttachedFlag;
    };
    SYP_Explosion* CreateExplosion(const KC_Vector3f&, const KC_Vector3f&, const KC_Vector3f&, uint32_t anEffect,
                                   bool anAttachedFlag) override
    {
      // Logged before the failure check, so a refused creation still shows in myMade. The indices
      // of myMade and myExplosions match only while myFailFlag is off.
      myMade.push_back({anEffect, anAttachedFlag});
      if (myFailFlag)
        return nullptr;
      myExplosions.push_back(std::make_unique<SYP_Explosion>());
      return myExplosions.back().get();
    }
    bool AddEffect(SYP_Explosion* anExplosion) override
    {
      myAdded.push_back(anExplosion);
      return true;
    }
    bool myFailFlag = false;
    std::vector<Made> myMade;
    std::vector<SYP_Explosion*> myAdded;
    // Held through unique_ptr so that growth of the vector does not move explosions whose
    // addresses were already returned.
    std::vector<std::unique_ptr<SYP_Explosion>> myExplosions;
  };

  // One object plays five services and sits in their global slots for as long as it lives. A test
  // that declares none runs with those slots empty. Create it before the hit, and keep a single
  // instance at a time.
  class TestServices : public SYP_ISoundService,
                       public SYP_IDecalService,
                       public SYP_IBloomService,
                       public SYP_IWarFilterService,
                       public SYP_ICloudService
  {
  public:
    struct Flash
    {
      std::string myName;
      float myA, myB, myC, myD;
      std::string mySetup;  // "(none)" for no setup
    };
    struct Decal
    {
      uint32_t myId;
      float mySize;
      float myLifeTime;
    };
    TestServices()
    {
      SYP_HitServices::ourSound = this;
      SYP_HitServices::ourDecals = this;
      SYP_HitServices::ourBloom = this;
      SYP_HitServices::ourWarFilter = this;
      SYP_HitServices::ourClouds = this;
    }
    ~TestServices() override
    {
      // The slots are cleared without checking who holds them, so a second live instance would
      // lose its registration here too.
      SYP_HitServices::ourSound = nullptr;
      SYP_HitServices::ourDecals = nullptr;
      SYP_HitServices::ourBloom = nullptr;
      SYP_HitServices::ourWarFilter = nullptr;
      SYP_HitServices::ourClouds = nullptr;
    }
    void Play(uint32_t aSoundId, const KC_Vector3f& aPosition) override
    {
      mySounds.push_back(aSoundId);
      mySoundPosition = aPosition;
    }
    void CreateGroundDecal(uint32_t aDecalId, float aSize, const KC_Vector3f&, float aLifeTime) override
    {
      myDecals.push_back({aDecalId, aSize, aLifeTime});
    }
    void RemoveOwnedDecals(uint32_t anObjectId) override { myRemovedOwners.push_back(anObjectId); }
    void StartBloomFlash(const char* aName, float anA, float aB, float aC, float aD, const char* aSetup) override
    {
      // A null setup cannot go into a std::string. The marker keeps "no setup given" distinct from
      // an empty one.
      myFlashes.push_back({aName, anA, aB, aC, aD, aSetup ? aSetup : "(none)"});
    }
    void AddArea(const char* aPreset, const KC_Vector3f&) override { myAreas.push_back(aPreset); }
    void AddCloud(const KC_Vector3f&) override { ++myClouds; }

    std::vector<uint32_t> mySounds;
    KC_Vector3f mySoundPosition;
    std::vector<Decal> myDecals;
    std::vector<uint32_t> myRemovedOwners;
    std::vector<Flash> myFlashes;
    std::vector<std::string> myAreas;
    int myClouds = 0;
  };

  class TestBuilding : public SYP_IHitBuilding
  {
  public:
    TestBuilding(float anX, float aZ, bool anIntactFlag) : myPosition(anX, 0.0f, aZ), myIntactFlag(anIntactFlag) {}
    const KC_Vector3f& GetBuildingPosition() const override { return myPosition; }
    bool IsIntact() const override { return myIntactFlag; }
    bool ChangeBuildingVisualRep(int aState, int aKind) override
    {
      // Packs both arguments into one number: state 3 with kind 0 gives 30, state 2 with kind 0
      // gives 20. The packing is unambiguous for kinds 0 to 9.
      myStates.push_back(aState * 10 + aKind);
      return true;
    }
    KC_Vector3f myPosition;
    bool myIntactFlag;
    std::vector<int> myStates;
  };

  // Fills the building slot, which TestServices leaves alone, so a test can have either one
  // without the other.
  class TestBuildings : public SYP_IBuildingContainer
  {
  public:
    TestBuildings() { SYP_HitServices::ourBuildings = this; }
    ~TestBuildings() override { SYP_HitServices::ourBuildings = nullptr; }
    void GetBuildingsInRadius(float anX, float aZ, float aRadius, KC_GrowingArray<SYP_IHitBuilding*>& anOut) override
    {
      // Logged even if nothing is found, which lets a test tell "no query" from "a query without
      // results".
      myRadii.push_back(aRadius);
      for (TestBuilding& locBuilding : myBuildings)
      {
        const float locDx = locBuilding.myPosition.x - anX;
        const float locDz = locBuilding.myPosition.z - aZ;
        // The distance is measured in the x-z plane and the bound is inclusive. Buildings that are
        // not intact are returned as well, so passing them over is left to the hit code. The
        // addresses point into myBuildings, which must not grow while they are in use.
        if (sqrtf(locDx * locDx + locDz * locDz) <= aRadius)
          anOut.Add(&locBuilding);
      }
    }
    std::vector<TestBuilding> myBuildings;
    std::vector<float> myRadii;
  };

  // A static object that may carry a placement.
  class TestStatic : public ZAVP_GameObject_Static
  {
  public:
    TestStatic() : ZAVP_GameObject_Static(nullptr) {}
    void SpawnDecal(const SYP_EffectType&, const KC_Vector3f&) override {}
    // Returns null until a test sets the flag. A post effect is tied to the object only when there
    // is a transform to place it by.
    const KC_Matrix44* GetTransform() const override { return myTransformFlag ? &myTransform : nullptr; }
    bool myTransformFlag = false;
    KC_Matrix44 myTransform = KC_Matrix44::Identity();
  };

  const uint32_t MATERIAL = 77;
  const KC_Vector3f HIT(500.0f, 10.0f, 600.0f);
  const KC_Vector3f UP(0.0f, 1.0f, 0.0f);

  // Builds a set with one entry, for MATERIAL. Each list holds a single id, so a random pick from
  // it has one possible outcome, and the default chance of 100 makes the post effect certain. The
  // caller owns the returned set.
  SYP_EffectSet* locMakeSet(const char* aScript, int aChance = 100)
  {
    SYP_EffectType* locEntry = new SYP_EffectType();
    locEntry->myExplosionEffects.Add(11);
    locEntry->myPostEffects.Add(22);
    locEntry->myPostEffectChance = aChance;
    locEntry->mySoundIds.Add(33);
    // The fields are the id, the smallest size and the largest size. The size is drawn per decal,
    // from 2 up to but not including 6.
    locEntry->myDecals.Add({44, 2.0f, 6.0f});
    locEntry->myScript = aScript;
    SYP_EffectSet* locSet = new SYP_EffectSet();
    locSet->Add(MATERIAL, locEntry);
    return locSet;
  }
}

TEST(ZavpHit, AMaterialTheSetDoesNotListDoesNothing)
{
  TestServices locServices;
  TestContainer locContainer;
  std::unique_ptr<SYP_EffectSet> locSet(locMakeSet("KillZone 50"));
  ZAVP_GameObject_Ground locGround(nullptr);
  // The set lists 77 and the hit asks for 78. The result 0 stands for "no entry applied"; the null
  // set on the next line must end the same way.
  EXPECT_EQ(locGround.OnHit(locSet.get(), HIT, UP, UP, MATERIAL + 1, &locContainer), 0);
  EXPECT_EQ(locGround.OnHit(nullptr, HIT, UP, UP, MATERIAL, &locContainer), 0);
  EXPECT_TRUE(locContainer.myMade.empty());
  EXPECT_TRUE(locServices.mySounds.empty());
  EXPECT_TRUE(locServices.myDecals.empty());
}

TEST(ZavpHit, AListedMaterialSpawnsExplosionPostEffectSoundAndDecal)
{
  TestServices locServices;
  TestContainer locContainer;
  std::unique_ptr<SYP_EffectSet> locSet(locMakeSet(""));
  ZAVP_GameObject_Ground locGround(nullptr);
  EXPECT_EQ(locGround.OnHit(locSet.get(), HIT, UP, UP, MATERIAL, &locContainer), 1);
  ASSERT_EQ(locContainer.myMade.size(), 2u);
  EXPECT_EQ(locContainer.myMade[0].myEffect, 11u);
  EXPECT_FALSE(locContainer.myMade[0].myAttachedFlag);
  EXPECT_EQ(locContainer.myMade[1].myEffect, 22u);
  // The attached flag is what tells a post effect from the plain explosion; the chance test below
  // counts by it.
  EXPECT_TRUE(locContainer.myMade[1].myAttachedFlag);
  EXPECT_EQ(locContainer.myAdded.size(), 2u);
  // The ground has no placement: its post effect stays free-standing.
  EXPECT_EQ(locGround.GetNumPostEffects(), 0);
  EXPECT_EQ(locContainer.myExplosions[1]->myOwner, nullptr);
  ASSERT_EQ(locServices.mySounds.size(), 1u);
  EXPECT_EQ(locServices.mySounds[0], 33u);
  EXPECT_EQ(locServices.mySoundPosition.x, HIT.x);
  ASSERT_EQ(locServices.myDecals.size(), 1u);
  EXPECT_EQ(locServices.myDecals[0].myId, 44u);
  EXPECT_GE(locServices.myDecals[0].mySize, 2.0f);
  EXPECT_LT(locServices.myDecals[0].mySize, 6.0f);
  // The ground's decal lasts 60, whatever size was drawn.
  EXPECT_EQ(locServices.myDecals[0].myLifeTime, 60.0f);
}

TEST(ZavpHit, ThePostEffectChanceIsAPercentage)
{
  TestServices locServices;
  // Chance 0 never spawns; 100 always does.
  for (int locChance : {0, 100})
  {
    // A fresh container per chance, so the counts of the first round do not leak into the second.
    TestContainer locContainer;
    std::unique_ptr<SYP_EffectSet> locSet(locMakeSet("", locChance));
    ZAVP_GameObject_Ground locGround(nullptr);
    for (int i = 0; i < 50; ++i)
      locGround.OnHit(locSet.get(), HIT, UP, UP, MATERIAL, &locContainer);
    int locAttached = 0;
    for (const TestContainer::Made& locMade : locContainer.myMade)
      locAttached += locMade.myAttachedFlag ? 1 : 0;
    // Plain explosions are made at either chance, so myMade.size() would not do here: it would be
    // 50 at chance 0 and 100 at chance 100.
    EXPECT_EQ(locAttached, locChance == 0 ? 0 : 50);
  }
}

TEST(ZavpHit, ThePostEffectDrawComesFromTheCoresGenerator)
{
  // An entry with only a post effect: each hit draws once for the chance
  // and once more for the effect when it spawns, so the core's generator,
  // seeded the same, predicts every spawn.
  SYP_EffectType* locEntry = new SYP_EffectType();
  // The explosion, sound and decal lists stay empty so that no other random pick can use up a draw
  // and shift the sequence.
  locEntry->myPostEffects.Add(22);
  locEntry->myPostEffectChance = 50;
  SYP_EffectSet locSet;
  locSet.Add(MATERIAL, locEntry);
  KC_SRand(7);
  std::vector<bool> locExpected;
  for (int i = 0; i < 200; ++i)
  {
    // The remainder runs from 0 to 99 and the comparison is strict: chance 0 fails even on a draw
    // of 0, and chance 100 passes even on 99.
    const bool locSpawnFlag = 50 > KC_Rand() % 100;
    // The value is thrown away, but the draw must happen. Picking from a list of one effect still
    // consumes a number, and without this call the prediction would drift after the first spawn.
    if (locSpawnFlag)
      KC_Rand();
    locExpected.push_back(locSpawnFlag);
  }
  // Rewinds the generator to the same start. Nothing between here and the hits may draw from it,
  // the two constructors below included.
  KC_SRand(7);
  TestContainer locContainer;
  ZAVP_GameObject_Ground locGround(nullptr);
  std::vector<bool> locSpawned;
  for (int i = 0; i < 200; ++i)
  {
    const size_t locBefore = locContainer.myMade.size();
    locGround.OnHit(&locSet, HIT, UP, UP, MATERIAL, &locContainer);
    locSpawned.push_back(locContainer.myMade.size() > locBefore);
  }
  EXPECT_EQ(locSpawned, locExpected);
}

TEST(ZavpHit, APostEffectSticksToAPlacedObjectAndIsDetachedWithIt)
{
  TestServices locServices;
  TestContainer locContainer;
  std::unique_ptr<SYP_EffectSet> locSet(locMakeSet(""));
  // Copied out because the object is already gone when the id is compared.
  uint32_t locId = 0;
  {
    TestStatic locObject;
    locId = locObject.GetId();
    // Turned a quarter round y and moved to (100, 0, 200).
    locObject.myTransform = KC_Matrix44(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 100, 0, 200, 1);
    // Must be set before the hit: the transform is read when the post effect is spawned.
    locObject.myTransformFlag = true;
    locObject.OnHit(locSet.get(), HIT, UP, UP, MATERIAL, &locContainer);
    ASSERT_EQ(locObject.GetNumPostEffects(), 1);
    // Creation order is the explosion first and the post effect second, hence index 1.
    SYP_Explosion* locPost = locContainer.myExplosions[1].get();
    EXPECT_EQ(locPost->myOwner, &locObject);
    // The placement, brought back through the object's matrix, is the
    // explosion's own (the identity).
    const KC_Matrix44 locBack = locPost->myPlacement * locObject.myTransform;
    // Getting the identity back means that the stored placement is the inverse of the object's
    // transform, that is, an offset in the object's own space. The tolerance covers float
    // rounding.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(locBack(r, c), r == c ? 1.0f : 0.0f, 1e-5f) << r << "," << c;
    // Set just before the scope ends, because the object's destructor stamps this time on its post
    // effects. It is a global, so the test puts it back to 0 at the end.
    KI_Time::ourCurrentTime = 42.5f;
  }
  // The explosion can still be read here because the container, not the destroyed object, owns it.
  EXPECT_EQ(locContainer.myExplosions[1]->myOwner, nullptr);
  EXPECT_EQ(locContainer.myExplosions[1]->myDetachTime, 42.5f);
  ASSERT_EQ(locServices.myRemovedOwners.size(), 1u);
  EXPECT_EQ(locServices.myRemovedOwners[0], locId);
  KI_Time::ourCurrentTime = 0.0f;
}

TEST(ZavpHit, WithoutServicesAHitStillReturnsItsResult)
{
  TestContainer locContainer;
  locContainer.myFailFlag = true;
  // The script has a command for the bloom, building and war-filter services, so each of those
  // empty slots is reached by the hit.
  std::unique_ptr<SYP_EffectSet> locSet(locMakeSet("StartBloomFlash a\nKillZone 50\nCreateRadiationArea x"));
  ZAVP_GameObject_Ground locGround(nullptr);
  EXPECT_EQ(locGround.OnHit(locSet.get(), HIT, UP, UP, MATERIAL, &locContainer), 1);
  // The creations returned null, and a null explosion must not be handed on to AddEffect.
  EXPECT_TRUE(locContainer.myAdded.empty());
  EXPECT_EQ(locGround.OnHit(locSet.get(), HIT, UP, UP, MATERIAL, nullptr), 1);
}

TEST(ZavpHit, KillZoneRadii)
{
  // Expected states use the packing of TestBuilding: 30 inside the inner radius, 20 between inner
  // and outer, and -1 for no call. With "KillZone 50" the building at 40 gets 30, the one at about
  // 151 (150 and 20 combined) gets 20, and the one at 250 lies beyond the default 200.
  struct Case
  {
    const char* myScript;
    float myRadius;  // the query's radius; 0 when there is no query
    int myNear;      // state of the building at dx 40
    int myMiddle;    // at dx 150, dz 20
    int myFar;       // at dx 250
  };
  const Case locCases[] = {
    {"KillZone 50", 200.0f, 30, 20, -1},      // outer defaults to 200
    {"KillZone 300 100", 300.0f, 30, 30, 30},  // outer raised to the inner
    {"KillZone 20 260", 260.0f, 20, 20, 20},   // everything within the outer only
    {"KillZone", 0.0f, -1, -1, -1},            // no inner radius: nothing
    {"killzone 50", 200.0f, 30, 20, -1},      // the word in any case
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myScript);
    TestServices locServices;
    TestBuildings locBuildings;
    // The fourth building is 10 away, inside every inner radius used, so nothing but its cleared
    // intact flag can spare it.
    locBuildings.myBuildings = {TestBuilding(HIT.x + 40.0f, HIT.z, true),
                                TestBuilding(HIT.x - 150.0f, HIT.z + 20.0f, true),
                                TestBuilding(HIT.x, HIT.z + 250.0f, true),
                                TestBuilding(HIT.x + 10.0f, HIT.z, false)};
    std::unique_ptr<SYP_EffectSet> locSet(locMakeSet(locCase.myScript));
    ZAVP_GameObject_Ground locGround(nullptr);
    // A null effect container does not stop the script from running.
    locGround.OnHit(locSet.get(), HIT, UP, UP, MATERIAL, nullptr);
    if (locCase.myRadius == 0.0f)
      EXPECT_TRUE(locBuildings.myRadii.empty());
    else
    {
      // One query with the outer radius serves both zones; the hit code sorts the results into
      // inner and outer itself.
      ASSERT_EQ(locBuildings.myRadii.size(), 1u);
      EXPECT_EQ(locBuildings.myRadii[0], locCase.myRadius);
    }
    const int locExpected[] = {locCase.myNear, locCase.myMiddle, locCase.myFar};
    for (int i = 0; i < 3; ++i)
    {
      // The whole history is compared, so a building that was changed twice would fail too.
      const std::vector<int>& locStates = locBuildings.myBuildings[i].myStates;
      if (locExpected[i] < 0)
        EXPECT_TRUE(locStates.empty()) << i;
      else
        EXPECT_EQ(locStates, std::vector<int>{locExpected[i]}) << i;
    }
    // A building that is no longer intact is left alone.
    EXPECT_TRUE(locBuildings.myBuildings[3].myStates.empty());
  }
}

TEST(ZavpHit, StartBloomFlashFields)
{
  // The name is required and the rest is optional. Missing numbers fall back one by one to 0, 0.2,
  // 0 and 1.5, so "flash 1 2" gives 1, 2, 0, 1.5. A missing setup arrives as a null pointer.
  struct Case
  {
    const char* myScript;
    bool myFlashFlag;
    TestServices::Flash myFlash;
  };
  const Case locCases[] = {
    {"StartBloomFlash flash", true, {"flash", 0.0f, 0.2f, 0.0f, 1.5f, "(none)"}},
    {"StartBloomFlash flash 1 2", true, {"flash", 1.0f, 2.0f, 0.0f, 1.5f, "(none)"}},
    {"StartBloomFlash flash 1 2 3 4", true, {"flash", 1.0f, 2.0f, 3.0f, 4.0f, "(none)"}},
    {"StartBloomFlash flash 1 2 3 4 dusk", true, {"flash", 1.0f, 2.0f, 3.0f, 4.0f, "dusk"}},
    {"StartBloomFlash", false, {}},
    {"startbloomflash x 0.5", true, {"x", 0.5f, 0.2f, 0.0f, 1.5f, "(none)"}},
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myScript);
    TestServices locServices;
    std::unique_ptr<SYP_EffectSet> locSet(locMakeSet(locCase.myScript));
    ZAVP_GameObject_Ground locGround(nullptr);
    locGround.OnHit(locSet.get(), HIT, UP, UP, MATERIAL, nullptr);
    ASSERT_EQ(locServices.myFlashes.size(), locCase.myFlashFlag ? 1u : 0u);
    // There is no flash to look at in this case, so index 0 below would be out of range.
    if (!locCase.myFlashFlag)
      continue;
    const TestServices::Flash& locFlash = locServices.myFlashes[0];
    EXPECT_EQ(locFlash.myName, locCase.myFlash.myName);
    EXPECT_EQ(locFlash.myA, locCase.myFlash.myA);
    EXPECT_EQ(locFlash.myB, locCase.myFlash.myB);
    EXPECT_EQ(locFlash.myC, locCase.myFlash.myC);
    EXPECT_EQ(locFlash.myD, locCase.myFlash.myD);
    EXPECT_EQ(locFlash.mySetup, locCase.myFlash.mySetup);
  }
}

TEST(ZavpHit, AScriptRunsEachLineAndSkipsWhatItDoesNotKnow)
{
  // The script mixes "\r\n", "\n" and a lone "\r" as line ends and has an empty line. The unknown
  // command and the area without a preset are passed over without stopping the lines after them.
  TestServices locServices;
  std::unique_ptr<SYP_EffectSet> locSet(
    locMakeSet("CreateRadiationArea fallout\r\n\r\nDanceAround 3\nCreateRadiationArea\rStartBloomFlash f\n"));
  ZAVP_GameObject_Ground locGround(nullptr);
  EXPECT_EQ(locGround.OnHit(locSet.get(), HIT, UP, UP, MATERIAL, nullptr), 1);
  EXPECT_EQ(locServices.myAreas, std::vector<std::string>{"fallout"});
  // The cloud comes along with the radiation area: one valid area command, one cloud.
  EXPECT_EQ(locServices.myClouds, 1);
  EXPECT_EQ(locServices.myFlashes.size(), 1u);
}

TEST(ZavpHit, TheGroundLetsCategory16Through)
{
  // The sphere of radius 5 lies across the line from -10 to 10, so geometry alone gives a hit in
  // all the calls below.
  ZAVO_CollisionObject_Sphere* locShape = new ZAVO_CollisionObject_Sphere(KC_Vector3f(0, 0, 0), 5.0f, 9);
  ZAVP_GameObject_Ground locGround(locShape);
  const KC_Vector3f locFrom(-10.0f, 0.0f, 0.0f);
  const KC_Vector3f locTo(10.0f, 0.0f, 0.0f);
  KC_Vector3f locPoint;
  KC_Vector3f locNormal;
  uint32_t locMaterial = 0;
  EXPECT_TRUE(locGround.IntersectLine(locFrom, locTo, locPoint, locNormal, locMaterial, 1, 0));
  EXPECT_EQ(locMaterial, 9u);
  // Same line and same shape as before; only the category changed from 1 to 16, so the miss comes
  // from the filter.
  EXPECT_FALSE(locGround.IntersectLine(locFrom, locTo, locPoint, locNormal, locMaterial, 16, 0));
  EXPECT_TRUE(locGround.TestLine(locFrom, locTo, 1, 0));
  EXPECT_FALSE(locGround.TestLine(locFrom, locTo, 16, 0));
  EXPECT_TRUE(locGround.IntersectLine(locFrom, locTo, locPoint, locNormal));
  EXPECT_EQ(locGround.GetCollisionRadius(), 5.0f);
  // The ground holds the sole reference, so locShape may be used only while locGround lives.
  EXPECT_EQ(locShape->GetRefCount(), 1);
}
