// The client's projectile visual on the 3D layer's test world over the client
// unit kit: the refused creations, hiding from the local player and showing
// again, and the hits of a shot on the hill map's ground and on a unit with
// the effects the hit material names.
#include "syp_projectile.h"

#include "ki_time.h"
#include "ks2_sound.h"
#include "ks2_testsupport.h"
#include "ks2_utility.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "sy3d_worldtestsupport.h"
#include "syco_groundeffect.h"
#include "syco_map.h"
#include "syco_playerinfo.h"
#include "syco_projectilemover.h"
#include "syco_testsupport.h"
#include "syp_effectcontainer.h"
#include "syp_effecttype.h"
#include "syp_explosion.h"
#include "syp_hitservices.h"
#include "syp_homingprojectilemover.h"
#include "syp_multipleshooter.h"
#include "syp_shooterhooks.h"
#include "syp_player.h"
#include "syp_projectileeffect.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavp_clientunitfixture.h"
#include "zavp_gameobject_ground.h"
#include "zavp_shooterclasses.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // The effect data of the tests: a projectile kind, its hit-effect set with
  // one effect type (one explosion, one sound, one scorch mark of radius 2
  // to 5), and the post-hit effects of an ammunition.
  const char* const locEffectClasses = R"(CLASS ModelEffect
{
	DECIMAL myTimeToLive 1
	TEXT myImpactOrientation WORLD_ALIGNED
	TEXT myFile
}
SCRIPTCLASS ModelEffectList
{
	ModelEffect
}
SCRIPTCLASS TextList
{
	TEXT
}
CLASS EffectType
{
	TEXT myMaterial
	NUMBER myPostEffectsSpawningPercentage 0
	ModelEffectList myExplosions
	ModelEffectList myPostEffects
	TextList myHitSounds
	TextList myScorchMarkImages
	DECIMAL myScorchMarkMinRadius 0
	DECIMAL myScorchMarkMaxRadius 0
}
SCRIPTCLASS EffectTypeList
{
	EffectType
}
CLASS HitEffectSet
{
	TEXT myName
	EffectTypeList myHitEffects
}
SCRIPTCLASS HitEffectSetList
{
	HitEffectSet
}
CLASS HitEffectDocument
{
	HitEffectSetList myHitEffects
}
CLASS SoundSource
{
	TEXT mySound
	NUMBER myBaseFrequency 0
	NUMBER mySpeedShiftFlag 0
	NUMBER myDopplerShiftFlag 0
}
CLASS Projectile
{
	TEXT myModelFile
	DECIMAL myPostHitTimeToLive 0
	TEXT myHitEffect
	SoundSource mySoundSource
}
CLASS PP_Cloud
{
	TEXT myWarFilterPreset
}
CLASS PP_BloomBurner
{
	DECIMAL myInitialDelay 0
	DECIMAL myFadeUpTime 0
	DECIMAL myRemainTime 0
	DECIMAL myFadeDownTime 0
	TEXT myBloomPreset
	TEXT mySoundFile
}
CLASS PP_Other
{
	TEXT myWarFilterPreset
}
SCRIPTCLASS PostHitList
{
	PP_Cloud
	PP_BloomBurner
	PP_Other
}
CLASS Ammunition
{
	PostHitList myPostHitEffects
}
)";

  // Both projectile kinds name the hit set "shell" in myHitEffect, so their hits use the same
  // explosion, sound and scorch mark; they differ in post-hit time (2 and 1) and in the flying
  // sound. The ammunition list holds one entry per case: a cloud with a preset, a cloud without
  // one, a kind that is to be passed over, and a bloom flash that names no sound file. The tests
  // check numbers from here, so a changed value must be changed there too.
  const char* const locEffectRecords = R"(
HitEffectDocument hits
{
	myHitEffects
	{
		HitEffectSet shells
		{
			myName shell
			myHitEffects
			{
				EffectType earth
				{
					myMaterial GROUND_DEFAULT
					myExplosions
					{
						ModelEffect boom
						{
							myTimeToLive 2
							myFile wreck.krb
						}
					}
					myPostEffects
					{
					}
					myHitSounds
					{
						TEXT S(0) "sounds/thud"
					}
					myScorchMarkImages
					{
						TEXT I(0) "scorch.tga"
					}
					myScorchMarkMinRadius 2
					myScorchMarkMaxRadius 5
				}
			}
		}
	}
}
Projectile shell
{
	myModelFile unit.krb
	myPostHitTimeToLive 2
	myHitEffect shell
}
Projectile loud
{
	myModelFile unit.krb
	myPostHitTimeToLive 1
	myHitEffect shell
	mySoundSource
	{
		mySound Whine
		myBaseFrequency 11025
		myDopplerShiftFlag 1
	}
}
Ammunition ammo
{
	myPostHitEffects
	{
		PP_Cloud gas
		{
			myWarFilterPreset green
		}
		PP_Cloud nothing
		{
		}
		PP_Other skipped
		{
			myWarFilterPreset never
		}
		PP_BloomBurner flash
		{
			myInitialDelay 0.5
			myFadeUpTime 1
			myRemainTime 2
			myFadeDownTime 3
			myBloomPreset bright
		}
	}
}
)";

  // Unit types beside the kit's: "watcher", infantry that sees 50, and
  // "gunner", a vehicle with one gun on a multiple shooter.
  ZAVP_ClientUnitFixture::Extras locExtras()
  {
    ZAVP_ClientUnitFixture::Extras e;
    // Seer's three ranges default to 0, so a unit type that sets only myViewRange keeps 0 for
    // perception range and eye height, as "watcher" does.
    e.myClasses = "CLASS Seer\n{\n\tDECIMAL myViewRange 0\n\tDECIMAL myPerceptionRange 0\n\tDECIMAL myEyeHeight 0\n}\n";
    e.myClasses += zavptest::ourBallisticShooterClasses;
    // The parasite names must match the class names used inside myParasites of the types below.
    e.myParasiteNames = "\tSeer\n\tMultipleShooter\n";
    // The gun is the only shooter of this unit, which makes slot 0 the one valid slot in the
    // shooter slot test.
    e.myTypes += "\tUnitType gunner\n\t{\n\t\tmyType GROUND\n\t\tmyUnitCategory VEHICLES\n\t\tmyHealth 80\n"
                 "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n"
                 "\t\t\t\tmyExperienceLimit 10\n\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n"
                 "\t\t\tMultipleShooter weapons\n\t\t\t{\n\t\t\t\tmyPrimaryShooter\n\t\t\t\t{\n"
                 "\t\t\t\t\tBallisticShooter gun\n\t\t\t\t\t{\n\t\t\t\t\t\tmyAmmoTypes\n\t\t\t\t\t\t{\n"
                 "\t\t\t\t\t\t\tAmmoType shell\n\t\t\t\t\t\t\t{\n\t\t\t\t\t\t\t\tmyMaxRange 200\n"
                 "\t\t\t\t\t\t\t\tmyProjectile\n\t\t\t\t\t\t\t\t{\n\t\t\t\t\t\t\t\t\tmyModelFile unit.krb\n"
                 "\t\t\t\t\t\t\t\t}\n\t\t\t\t\t\t\t}\n\t\t\t\t\t\t}\n\t\t\t\t\t}\n\t\t\t\t}\n"
                 "\t\t\t}\n\t\t}\n\t}\n";
    // The view range of 50 is what the visibility tests measure against: the watcher is put 40
    // units from the shot to see it and 60 units from it to lose it.
    e.myTypes += "\tUnitType watcher\n\t{\n\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n"
                "\t\tmyRadius 1\n\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n"
                "\t\t\t\tmyExperienceLimit 10\n\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n"
                "\t\t\tSeer eyes\n\t\t\t{\n\t\t\t\tmyViewRange 50\n\t\t\t}\n\t\t}\n\t}\n";
    return e;
  }

  // The hill map: a round hill of 100 units at the centre of 513 x 513
  // samples (heights are sample / 512), the game's map while it lives, with
  // one crater hit effect for the default material.
  class HillMap : public SYCO_Map
  {
  public:
    // The static instance pointer is set here, before Load, so the map is the current one from
    // construction on.
    HillMap() { ourInstance = this; }
    ~HillMap() override
    {
      // Only its own registration is cleared, so if another map has taken over the pointer in the
      // meantime, that one stays current.
      if (ourInstance == this)
        ourInstance = nullptr;
    }
    // Writes the hill as a raw file, loads it through the height map loader and then fills in the
    // materials and the crater effect. The order matters: the material map is replaced after the
    // load, so the contents set here are the ones that remain. Returns false, with no materials
    // set up, if the loader refuses the file.
    bool Load(const std::string& aFile)
    {
      // Two bytes per sample, 513 samples each way.
      std::vector<uint8_t> locBytes(513 * 513 * 2);
      for (int z = 0; z < 513; ++z)
        for (int x = 0; x < 513; ++x)
        {
          // Samples are 3 units apart and sample 256 is the middle, so the top of the hill is at
          // world x = z = 768. At x = 638 on the middle line dx is -130, and the height is 100 *
          // exp(-16900 / 80000), about 81.
          const float dx = (x - 256) * 3.0f;
          const float dz = (z - 256) * 3.0f;
          const float h = 100.0f * std::exp(-(dx * dx + dz * dz) / (2.0f * 200.0f * 200.0f));
          // The top gives 100 * 512 = 51200, which still fits in 16 bits; a hill of 128 units or
          // more would wrap around.
          const uint16_t v = (uint16_t)std::lround(h * 512.0f);
          // Low byte first, then the high byte: 51200 is 0xC800 and is stored as 00 C8.
          locBytes[(z * 513 + x) * 2] = (uint8_t)(v & 0xFF);
          locBytes[(z * 513 + x) * 2 + 1] = (uint8_t)(v >> 8);
        }
      // The stream is a temporary, so it is flushed and closed at the end of this statement,
      // before the loader opens the file.
      std::ofstream(aFile, std::ios::binary).write((const char*)locBytes.data(), (std::streamsize)locBytes.size());
      if (!LoadHeightMap(aFile.c_str()))
        return false;
      // No sample is below 0, so water at -50 lies under the ground everywhere on the map.
      SetWaterLevel(-50.0f);
      // The list is emptied first so that the default material gets index 0, the value that the
      // material map below holds for every sample.
      myMaterials.RemoveAll();
      myMaterials.Add(KC_Adler32Hash("GROUND_DEFAULT"));
      delete[] myMaterialMap;
      // The trailing parentheses zero the array; without them the material indices would be
      // indeterminate.
      myMaterialMap = new uint8_t[513 * 513]();
      HitEffect* locEffect = new HitEffect;
      locEffect->myKind = 0;
      HitEffectEntry* locEntry = new HitEffectEntry;
      locEntry->myMaterialHash = myMaterials[0];
      // The entry is tied to the material by its hash, which is the same one that was just added
      // to the material list. The radius range of 4 to 8 is what the crater test checks.
      locEntry->myHasCraterFlag = true;
      locEntry->myCraterMinRadius = 4.0f;
      locEntry->myCraterMaxRadius = 8.0f;
      locEntry->myCraterBrushes.Add(0);
      locEffect->myEntries.Add(locEntry);
      myHitEffects.Add(locEffect);
      return true;
    }
  };

  // The ground object, with the explosions of the hits it is handed.
  class RecordingGround : public ZAVP_GameObject_Ground
  {
  public:
    RecordingGround() : ZAVP_GameObject_Ground(nullptr) {}
    struct Explosion
    {
      KC_Vector3f myPosition;
      KC_Vector3f myDirection;
      KC_Vector3f myNormal;
      SYP_IEffectContainer* myContainer;
    };
    // Keeps the arguments and then passes the call on, so the real explosion is still made in the
    // container and its result is returned unchanged.
    bool SpawnHitExplosion(const SYP_EffectType& anEntry, const KC_Vector3f& aPosition,
                           const KC_Vector3f& aFirstVector, const KC_Vector3f& aSecondVector,
                           SYP_IEffectContainer* aContainer) override
    {
      // Recorded before the base is called, so a hit is counted even when the base makes no
      // explosion of it.
      myExplosions.push_back({aPosition, aFirstVector, aSecondVector, aContainer});
      return ZAVP_GameObject_Ground::SpawnHitExplosion(anEntry, aPosition, aFirstVector, aSecondVector, aContainer);
    }
    std::vector<Explosion> myExplosions;
  };

  // Keeps the decals it is asked for instead of drawing them. The last float of the call is not
  // kept, so no test can check it.
  struct RecordingDecals : SYP_IDecalService
  {
    struct Decal
    {
      uint32_t myId;
      float mySize;
      KC_Vector3f myPosition;
    };
    void CreateGroundDecal(uint32_t aDecalId, float aSize, const KC_Vector3f& aPosition, float) override
    {
      myDecals.push_back({aDecalId, aSize, aPosition});
    }
    // Removal is ignored: the recorded list holds everything ever created until a test clears it.
    void RemoveOwnedDecals(uint32_t) override {}
    std::vector<Decal> myDecals;
  };

  // The two lists grow together, so the same index in both belongs to the same call.
  struct RecordingSounds : SYP_ISoundService
  {
    void Play(uint32_t aSoundId, const KC_Vector3f& aPosition) override
    {
      myIds.push_back(aSoundId);
      myPositions.push_back(aPosition);
    }
    std::vector<uint32_t> myIds;
    std::vector<KC_Vector3f> myPositions;
  };

  struct RecordingWarFilter : SYP_IWarFilterService
  {
    // A null preset is recorded as an empty string, so a call for a cloud without a preset would
    // show up as an extra entry and fail the comparison with the expected list.
    void AddArea(const char* aPreset, const KC_Vector3f&) override { myPresets.push_back(aPreset ? aPreset : ""); }
    std::vector<std::string> myPresets;
  };

  struct RecordingBloom : SYP_IBloomService
  {
    // Name and four times are joined into one string for a single comparison. std::to_string
    // writes six decimals, so 0.5 becomes "0.500000". The sound file argument is dropped.
    void StartBloomFlash(const char* aName, float anA, float aB, float aC, float aD, const char*) override
    {
      myFlashes.push_back(std::string(aName ? aName : "") + " " + std::to_string(anA) + " " + std::to_string(aB) +
                          " " + std::to_string(aC) + " " + std::to_string(aD));
    }
    std::vector<std::string> myFlashes;
  };

  // A world collision test that reports a hit on the ground object with
  // the normal the test gives.
  ZAVP_GameObject* ourHitObject = nullptr;
  // File-level because the collision test is a plain function without access to the fixture; the
  // test that uses it sets a new normal for each case.
  KC_Vector3f ourHitNormal(0.0f, 1.0f, 0.0f);
  // Has the signature of SYP_Projectile::ourCollisionTest and reports a hit for every step it is
  // asked about, wherever the projectile is.
  bool locFixedHit(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int, SYP_Projectile::Hit& anOut)
  {
    anOut.myObject = ourHitObject;
    // The middle of the step: a step from x = 300.0 to 300.2 hits at 300.1.
    anOut.myPosition = (aFrom + aTo) * 0.5f;
    anOut.myNormal = ourHitNormal;
    anOut.myMaterial = 0;
    return true;
  }

  // The effects layer's projectile table, counting the shots it is asked for.
  struct CountingShots : SYP_ShooterEffects
  {
    bool CreateStraightProjectile(SYP_EffectContainer*, uint32_t, SYP_Shooter&, const KC_Vector3f&,
                                  const KC_Vector3f&) override
    {
      // The counter is raised before it is compared, so the result is true and the caller sees a
      // shot that succeeded. The other three kinds share the same counter.
      return ++myShots > 0;
    }
    bool CreateBallisticProjectile(SYP_EffectContainer*, uint32_t, SYP_Shooter&, const KC_Vector3f&,
                                   const KC_Vector3f&) override
    {
      return ++myShots > 0;
    }
    bool CreateHomingProjectileAtPosition(SYP_EffectContainer*, uint32_t, SYP_Shooter&, const KC_Vector3f&,
                                          const KC_Vector3f&, float, const KC_Vector3f&) override
    {
      return ++myShots > 0;
    }
    bool CreateHomingProjectileAtUnit(SYP_EffectContainer*, uint32_t, SYP_Shooter&, const KC_Vector3f&,
                                      const KC_Vector3f&, float, int) override
    {
      return ++myShots > 0;
    }
    int myShots = 0;
  };

  // Filled by the free function below, which is installed as the crater hook and has no fixture to
  // write to. Since the list outlives a test, SetUp clears it.
  std::vector<SYCO_GroundEffect> ourCraters;
  void locRecordCrater(const SYCO_GroundEffect& aCrater)
  {
    ourCraters.push_back(aCrater);
  }

  // Each test gets its own unit kit, map, effect data and recording services. SetUp prepares
  // everything except the 3D world and the projectile effect; a test makes its units first and
  // then calls StartWorld. Much of the tested code is reached through static pointers and flags,
  // so whatever SetUp or a test puts into them has to be undone in TearDown.
  class SYP_ProjectileTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // First, because the files written below go into the kit's directory and the later parts use
      // its mission and players.
      myKit = std::make_unique<ZAVP_ClientUnitFixture>(locExtras());
      ASSERT_TRUE(myKit->IsReady());
      // The local player plays in team 1; he does not watch.
      myKit->LocalInfo()->SetSpectator(false);
      myEnv = std::make_unique<Sy3dWorldEnvironment>(true);
      ASSERT_TRUE(myEnv->myMapLoaded);
      // Without the variable the script is looked for under "tests", relative to the working
      // directory.
      const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
      // Starts as a failure, so a command that never sets the status is not taken for a success.
      int locStatus = -1;
      // The script is given the kit's directory, and 2>&1 puts its error output into locOut, where
      // the assertion below prints it.
      const std::string locOut =
        ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : "tests") +
                        "/zav/sy_3d/rep_fixtures.py' '" + myKit->myDir.Path() + "' 2>&1",
                      &locStatus);
      ASSERT_EQ(0, locStatus) << locOut;
      myMap = std::make_unique<HillMap>();
      ASSERT_TRUE(myMap->Load(myKit->myDir.File("hill.raw")));
      // The classes go into a file of their own, which the records pull in through the INCLUDE at
      // the head of their text; it has to be written before the records are parsed.
      const std::string locTypes = myKit->myDir.File("effects.velmtype");
      ASSERT_TRUE(SycoWriteTextFile(locTypes, locEffectClasses));
      const std::string locZek =
        SycoMakeZek(myKit->myDir.Path(), "effects", "INCLUDE " + locTypes + "\n" + locEffectRecords);
      ASSERT_FALSE(locZek.empty());
      myData.reset(Zek::Create(locZek.c_str(), false));
      ASSERT_NE(myData, nullptr);
      myGround = std::make_unique<RecordingGround>();
      // These are static pointers to members of this fixture. They must be cleared in TearDown, or
      // the next user would write into a destroyed object.
      SYP_HitServices::ourDecals = &myDecals;
      SYP_HitServices::ourSound = &mySounds;
      SYP_HitServices::ourWarFilter = &myWarFilter;
      SYP_HitServices::ourBloom = &myBloom;
      SYP_Player::ourHooks.myAddCrater = &locRecordCrater;
      ourCraters.clear();
      SYP_Projectile::ourFogOfWarFlag = true;
      // -1 means that no replay is playing; the crater test puts versions 82 and 83 here.
      SYP_Projectile::ourPlaybackReplayVersion = -1;
      // Fixed times make the results exact: an explosion that lives 2 seconds ends at 102, and a
      // projectile at 60 units a second moves 1.2 units per update.
      KI_Time::ourCurrentTime = 100.0f;
      KI_Time::ourElapsedTime = 0.02f;
    }
    // GoogleTest calls this even when SetUp stopped at a failed assertion, so it may meet members
    // that are still null. The statics are restored first, then the objects go in the reverse
    // order of their dependence.
    void TearDown() override
    {
      SYP_HitServices::ourDecals = nullptr;
      SYP_HitServices::ourSound = nullptr;
      SYP_HitServices::ourWarFilter = nullptr;
      SYP_HitServices::ourBloom = nullptr;
      SYP_Player::ourHooks.myAddCrater = nullptr;
      SYP_Projectile::ourFogOfWarFlag = true;
      SYP_Projectile::ourPlaybackReplayVersion = -1;
      // Put back because one test replaces the collision test; otherwise the tests after it would
      // hit at every step.
      SYP_Projectile::ourCollisionTest = &SYP_Projectile::DefaultCollisionTest;
      ourHitObject = nullptr;
      // The units go while the world, the map and the effect data still exist. The checks cover a
      // kit that did not get as far as having units.
      if (myKit && myKit->myUnits)
        myKit->myUnits->DeleteAllUnits();
      // After this myContainer dangles, so nothing below may use it.
      myContainerOwner.reset();
      myGround.reset();
      myEffect.reset();
      // The world was given raw pointers to the map and the hooks, so it goes before the map; the
      // hooks are a plain member and live longer.
      myWorld.reset();
      myMap.reset();
      myEnv.reset();
      // After the effect, which was created from members of this data.
      myData.reset();
      myKit.reset();
    }

    // The 3D world and the projectile kind's effect, after the units: the
    // kit's units take no models of the world.
    void StartWorld()
    {
      myWorld = std::make_unique<SY3D_World>();
      // Map and hooks are handed over before Init, so they are in place when it runs.
      myWorld->SetGameMap(myMap.get());
      myWorld->SetHooks(&myHooks);
      const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
      // A failed assertion only leaves this helper, not the test that called it. That is why the
      // tests wrap the call in ASSERT_NO_FATAL_FAILURE.
      ASSERT_TRUE(myWorld->Init(locParams));
      // Projectile kind and hit document are passed separately; the kind's myHitEffect is the name
      // that leads into the document.
      myEffect.reset(SYP_ProjectileEffect::Create(myData->GetMember("shell"), myData->GetMember("hits")));
      ASSERT_NE(myEffect, nullptr);
    }

    // The id 7 and the ammunition values 0.5 and 0.25 are fixed, and the creation test reads them
    // back. The caller owns the result.
    SYP_Projectile* Ballistic(uint16_t aShooter, const KC_Vector3f& aStart, const KC_Vector3f& aVelocity,
                              const Zek* somePostHits = nullptr)
    {
      return SYP_Projectile::CreateBallistic(7, myContainer, nullptr, aShooter, myEffect.get(), 0.5f, 0.25f,
                                             somePostHits, &myKit->myMission, aStart, aVelocity);
    }
    // Steps the projectile until it is done (at most aMaxSteps frames);
    // the steps taken.
    int Fly(SYP_Projectile& aProjectile, int aMaxSteps = 2000)
    {
      // Counts the updates that returned true; the one that returns false ends the loop uncounted.
      // A result of 143 therefore means 144 calls. If the result equals aMaxSteps the limit was
      // reached first, so the tests check the state as well as calling this.
      int i = 0;
      while (i < aMaxSteps && aProjectile.Update())
        ++i;
      return i;
    }

    std::unique_ptr<ZAVP_ClientUnitFixture> myKit;
    std::unique_ptr<Sy3dWorldEnvironment> myEnv;
    std::unique_ptr<HillMap> myMap;
    // Declared before the world, so even without TearDown it would be destroyed after the world
    // that points to it.
    Sy3dFakeHooks myHooks;
    std::unique_ptr<SY3D_World> myWorld;
    std::unique_ptr<Zek> myData;
    std::unique_ptr<SYP_ProjectileEffect> myEffect;
    std::unique_ptr<RecordingGround> myGround;
    // Its explosions go before the world that holds their models.
    std::unique_ptr<SYP_EffectContainer> myContainerOwner = std::make_unique<SYP_EffectContainer>();
    // Must stay below its owner: members are initialised in the order of declaration, and this one
    // reads the owner.
    SYP_EffectContainer* myContainer = myContainerOwner.get();
    RecordingDecals myDecals;
    RecordingSounds mySounds;
    RecordingWarFilter myWarFilter;
    RecordingBloom myBloom;
  };
}

TEST_F(SYP_ProjectileTest, CreationIsRefusedWithoutMoverOrWithAShooterThatIsNoUnit)
{
  ASSERT_NO_FATAL_FAILURE(StartWorld());
  // Taken before any attempt, to show later that no refused creation left a model in the world.
  const int locBefore = myWorld->myProjectiles.Count();
  {
    ZavDebugCapture locLog;
    // The shooter id 3 is valid, so the missing mover is the only ground for the refusal.
    EXPECT_EQ(SYP_Projectile::CreateProjectile(1, myContainer, nullptr, 3, nullptr, myEffect.get(), 0.0f, 0.0f,
                                               false, nullptr),
              nullptr);
    EXPECT_EQ(locLog.CountErrors("SYP_Projectile::CreateProjectile() - aMover == NULL"), 1);
  }
  // Unit ids run from 0 to 511 and 512 is "no unit"; anything above is
  // refused with an error and the mover goes with it.
  for (int locShooter : {513, 600, 65535})
  {
    // A new capture for each value, so the count of exactly one error belongs to this creation
    // alone.
    ZavDebugCapture locLog;
    // Allocated anew in each round because the refused creation disposes of it; deleting it here
    // as well would free it twice.
    SYCO_ProjectileMover* locMover = new SYCO_StraightProjectileMover(
      &myKit->myMission, KC_Vector3f(100.0f, 150.0f, 100.0f), KC_Vector3f(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(SYP_Projectile::CreateProjectile(1, myContainer, nullptr, (uint16_t)locShooter, locMover,
                                               myEffect.get(), 0.0f, 0.0f, false, nullptr),
              nullptr)
      << locShooter;
    EXPECT_EQ(locLog.CountErrors("SYP_Projectile::CreateProjectile() - shooter"), 1) << locShooter;
  }
  EXPECT_EQ(myWorld->myProjectiles.Count(), locBefore);
  // The edge values are accepted.
  for (int locShooter : {0, 511, 512})
  {
    std::unique_ptr<SYP_Projectile> p(Ballistic((uint16_t)locShooter, KC_Vector3f(100.0f, 150.0f, 100.0f),
                                                KC_Vector3f(10.0f, 0.0f, 0.0f)));
    ASSERT_NE(p, nullptr) << locShooter;
    EXPECT_EQ(p->GetShooterId(), locShooter);
    EXPECT_EQ(p->GetId(), 7u);
    EXPECT_FLOAT_EQ(p->GetFirstAmmoValue(), 0.5f);
    EXPECT_FLOAT_EQ(p->GetSecondAmmoValue(), 0.25f);
    // No update has run yet, but the model is already entered in the world's list.
    EXPECT_EQ(p->GetState(), SYP_Projectile::STATE_START);
    EXPECT_GE(myWorld->myProjectiles.Find(p->GetRep()), 0);
  }
}

TEST_F(SYP_ProjectileTest, TheMoversAndWhoseSightDecides)
{
  // No unit with id 3 is made in this test: the visibility check is decided by the kind of mover
  // and the shooter id alone.
  ASSERT_NO_FATAL_FAILURE(StartWorld());
  const KC_Vector3f s(100.0f, 150.0f, 100.0f), v(10.0f, 0.0f, 0.0f);
  std::unique_ptr<SYP_Projectile> locStraight(SYP_Projectile::CreateStraight(
    1, myContainer, nullptr, 3, myEffect.get(), 0.0f, 0.0f, nullptr, &myKit->myMission, s, v));
  std::unique_ptr<SYP_Projectile> locBallistic(Ballistic(3, s, v));
  // The same flight as the one above but with no shooter, which turns the visibility check off.
  std::unique_ptr<SYP_Projectile> locSupport(Ballistic(SYP_Projectile::NO_SHOOTER, s, v));
  std::unique_ptr<SYP_Projectile> locHoming(SYP_Projectile::CreateHomingToPosition(
    1, myContainer, nullptr, 3, myEffect.get(), 0.0f, 0.0f, nullptr, &myKit->myMission, s, v, 90.0f,
    KC_Vector3f(300.0f, 0.0f, 100.0f)));
  ASSERT_TRUE(locStraight && locBallistic && locSupport && locHoming);
  EXPECT_NE(dynamic_cast<SYCO_StraightProjectileMover*>(locStraight->GetMover()), nullptr);
  EXPECT_NE(dynamic_cast<SYCO_BallisticProjectileMover*>(locBallistic->GetMover()), nullptr);
  EXPECT_NE(dynamic_cast<SYCO_HomingProjectileMover*>(locHoming->GetMover()), nullptr);
  EXPECT_FALSE(locStraight->HasVisibilityCheck());
  EXPECT_TRUE(locBallistic->HasVisibilityCheck());
  EXPECT_FALSE(locSupport->HasVisibilityCheck());
  EXPECT_FALSE(locHoming->HasVisibilityCheck());
  // Straight and ballistic flights may always go; a homing one first stops
  // homing and says no.
  EXPECT_TRUE(locStraight->MayRemove());
  EXPECT_TRUE(locBallistic->MayRemove());
  EXPECT_FALSE(locHoming->MayRemove());
  // Has to come after the MayRemove call above, since it is that call that switches the homing
  // off.
  EXPECT_FALSE(static_cast<SYCO_HomingProjectileMover*>(locHoming->GetMover())->IsHoming());
  // Gone, the model is dead and fades out over the post-hit time, to be
  // deleted by the 3D world.
  SY3D_Rep* locRep = locStraight->GetRep();
  locStraight.reset();
  // The pointer was fetched before the projectile was destroyed. It is still good here because the
  // world keeps the model until its fade has ended.
  EXPECT_GE(myWorld->myUpdateRepsList.Find(locRep), 0);
  // The 2 is myPostHitTimeToLive of the kind "shell": full to nothing in two seconds is -0.5 a
  // second.
  EXPECT_FLOAT_EQ(locRep->myFadeSpeed, -1.0f / 2.0f);
  EXPECT_NE(locRep->myFlags & SY3D_Rep::FLAG_DELETE_WHEN_FADED, 0u);
}

// Checks the orientation after one update against full matrices. The third row is the direction of
// flight and the first row stays level, as there is no bank.
TEST_F(SYP_ProjectileTest, TheModelTurnsAlongTheFlight)
{
  // Heading atan2(x, z), pitch -asin(y / |v|), no bank; the rows worked out
  // with numpy from the angles.
  struct Case
  {
    float myVelocity[3];
    float myRows[3][3];
  };
  // For (3, 4, -12) the length is 13, so the third row is (3/13, 4/13, -12/13) = (0.2308, 0.3077,
  // -0.9231). In the last case the sideways speed is only 0.001, yet it still decides the heading:
  // the first row is the same as for a flight along +x.
  const Case locCases[] = {
    {{10.0f, 0.0f, 0.0f}, {{0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}},
    {{3.0f, 4.0f, -12.0f},
     {{-0.970143f, 0.0f, -0.242536f}, {-0.074626f, 0.951486f, 0.298505f}, {0.230769f, 0.307692f, -0.923077f}}},
    {{-5.0f, -5.0f, 5.0f},
     {{0.707107f, 0.0f, 0.707107f}, {-0.408248f, 0.816497f, 0.408248f}, {-0.577350f, -0.577350f, 0.577350f}}},
    // Straight up: heading 0.
    {{0.0f, 10.0f, 0.0f}, {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}}},
    {{0.0f, 0.0f, -7.0f}, {{-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}}},
    {{0.001f, -30.0f, 0.0f}, {{0.0f, 0.0f, -1.0f}, {1.0f, 0.000033f, 0.0f}, {0.000033f, -1.0f, 0.0f}}},
  };
  ASSERT_NO_FATAL_FAILURE(StartWorld());
  for (const Case& c : locCases)
  {
    const KC_Vector3f v(c.myVelocity[0], c.myVelocity[1], c.myVelocity[2]);
    // Without a shooter nothing hides the model, so only the velocity differs from case to case.
    std::unique_ptr<SYP_Projectile> locShot(
      SYP_Projectile::CreateStraight(1, myContainer, nullptr, SYP_Projectile::NO_SHOOTER, myEffect.get(), 0.0f,
                                     0.0f, nullptr, &myKit->myMission, KC_Vector3f(100.0f, 150.0f, 100.0f), v));
    ASSERT_NE(locShot, nullptr);
    // The orientation is read only after an update has run.
    ASSERT_TRUE(locShot->Update());
    ASSERT_NE(locShot->GetRep(), nullptr);
    const KC_Matrix33 m = locShot->GetRep()->GetOrientation();
    // The expected rows are given to six decimals, hence the tolerance of 2e-6.
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(c.myRows[r][k], m(r, k), 2e-6f) << "velocity (" << v.x << ", " << v.y << ", " << v.z
                                                     << ") row " << r << " column " << k;
  }
}

TEST_F(SYP_ProjectileTest, AnUnseenShootersShotShowsWhileAFriendSeesItAndFadesOverOneSecondAfter)
{
  // An enemy gunner; the local player's watcher sees 50 units.
  ASSERT_NE(myKit->Make(20, "tank", 400.0f, 400.0f, 0, myKit->OtherInfo(), 2), nullptr);
  SYP_Unit* locWatcher = myKit->Make(21, "watcher", 100.0f, 400.0f);
  ASSERT_NE(locWatcher, nullptr);
  // A guard for the distances below: with any other range, 40 and 60 units would not lie on either
  // side of the limit.
  ASSERT_FLOAT_EQ(locWatcher->GetViewRange(), 50.0f);
  ASSERT_NO_FATAL_FAILURE(StartWorld());
  // High and slow: it flies on for the whole test.
  std::unique_ptr<SYP_Projectile> p(Ballistic(20, KC_Vector3f(400.0f, 1000.0f, 400.0f), KC_Vector3f(1.0f, 0, 0)));
  ASSERT_NE(p, nullptr);
  SY3D_Rep* locRep = p->GetRep();
  // Hidden from creation on, not just from the first update, so the model cannot flash up for a
  // frame.
  EXPECT_FALSE(p->IsModelVisible());
  EXPECT_FALSE(locRep->IsShown());
  // The watcher is still 300 units away, so repeated updates must not bring the model up.
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(p->Update());
  EXPECT_FALSE(locRep->IsShown());

  // The watcher walks up: 40 units off in x-z, inside its view range.
  locWatcher->SetPosition(KC_Vector3f(p->GetPosition().x - 40.0f, 0.0f, 400.0f));
  // The units are refiled after each move of the watcher, before the next update looks for someone
  // who sees the shot.
  myKit->myUnits->RefileUnits();
  ASSERT_TRUE(p->Update());
  // The shot flies 1000 units above the watcher, whose range is 50, so height plainly does not
  // count.
  EXPECT_TRUE(p->IsModelVisible());
  EXPECT_TRUE(locRep->IsShown());
  EXPECT_EQ(locRep->GetAlpha(), 255);

  // Out of its range again (60 off): the model fades over one second and
  // stays in the world.
  locWatcher->SetPosition(KC_Vector3f(p->GetPosition().x - 60.0f, 0.0f, 400.0f));
  myKit->myUnits->RefileUnits();
  ASSERT_TRUE(p->Update());
  EXPECT_FALSE(p->IsModelVisible());
  EXPECT_FLOAT_EQ(locRep->myFadeSpeed, -1.0f);
  // Without this flag the faded model is kept, because the projectile is still flying and may be
  // seen again. This is the difference from the fade after the projectile's end.
  EXPECT_EQ(locRep->myFlags & SY3D_Rep::FLAG_DELETE_WHEN_FADED, 0u);
  // Half a second in one update takes the alpha from 255 to 127.5. The model's own Update does the
  // fading, not the projectile's.
  KI_Time::ourElapsedTime = 0.5f;
  ASSERT_TRUE(locRep->Update());
  EXPECT_NEAR(locRep->GetAlpha(), 127.5, 1.0);
  EXPECT_TRUE(locRep->IsShown());
  // One more half second reaches zero; the further updates show that a faded model stays hidden
  // and keeps updating.
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(locRep->Update());
  EXPECT_FALSE(locRep->IsShown());
  EXPECT_GE(myWorld->myProjectiles.Find(locRep), 0);

  // Seen once more, it is solid again at once.
  KI_Time::ourElapsedTime = 0.02f;
  locWatcher->SetPosition(KC_Vector3f(p->GetPosition().x, 0.0f, 400.0f - 10.0f));
  myKit->myUnits->RefileUnits();
  ASSERT_TRUE(p->Update());
  EXPECT_TRUE(p->IsModelVisible());
  EXPECT_TRUE(locRep->IsShown());
  // There is no fade-in: the alpha jumps from zero to 255 within one update.
  EXPECT_EQ(locRep->GetAlpha(), 255);
}

TEST_F(SYP_ProjectileTest, WhoseShotsAreNeverHidden)
{
  // Unit 20 belongs to the other side's player in team 2 and is the shooter of the enemy cases.
  ASSERT_NE(myKit->Make(20, "tank", 400.0f, 400.0f, 0, myKit->OtherInfo(), 2), nullptr);
  // Unit 22 is the friendly shooter. In x-z it stands about 141 units from where the shots start.
  ASSERT_NE(myKit->Make(22, "tank", 300.0f, 300.0f), nullptr);
  ASSERT_NO_FATAL_FAILURE(StartWorld());
  const KC_Vector3f s(400.0f, 1000.0f, 400.0f), v(1.0f, 0.0f, 0.0f);
  struct Case
  {
    const char* myWhat;
    uint16_t myShooter;
    bool myFogFlag;
    bool mySpectatorFlag;
    bool myHiddenFlag;
  };
  // The flags are fog of war, spectator and the expected hiding, in this order. No unit has id 30;
  // the shot is still made, since the id is within the range, and it is hidden because no owner
  // can be found for it.
  const Case locCases[] = {
    {"an enemy's, under fog of war", 20, true, false, true},
    {"a support weapon's", SYP_Projectile::NO_SHOOTER, true, false, false},
    {"a friend's", 22, true, false, false},
    // Nobody to ask but the local units, and none sees it.
    {"a shooter that is gone", 30, true, false, true},
    {"an enemy's without fog of war", 20, false, false, false},
    {"an enemy's, to a spectator", 20, true, true, false},
  };
  for (const Case& c : locCases)
  {
    // Both settings are made before the shot, because its shown state is read right after
    // creation.
    SYP_Projectile::ourFogOfWarFlag = c.myFogFlag;
    myKit->LocalInfo()->SetSpectator(c.mySpectatorFlag);
    std::unique_ptr<SYP_Projectile> p(Ballistic(c.myShooter, s, v));
    ASSERT_NE(p, nullptr) << c.myWhat;
    // Begins with the state at creation, so a shot that starts hidden and shows later still counts
    // as hidden.
    bool locEverHidden = !p->GetRep()->IsShown();
    // No friend anywhere near: only the hidden one stays hidden.
    for (int i = 0; i < 20; ++i)
    {
      ASSERT_TRUE(p->Update()) << c.myWhat;
      // Once true it stays true. The negative fade speed also catches a model that is on its way
      // out but still drawn.
      locEverHidden = locEverHidden || !p->IsModelVisible() || p->GetRep()->myFadeSpeed < 0.0f;
    }
    EXPECT_EQ(locEverHidden, c.myHiddenFlag) << c.myWhat;
  }
}

// Follows one shot from its start to the hit and checks what each service received. The flight
// runs at z = 768, along the middle line of the hill, so position and normal have no sideways
// part.
TEST_F(SYP_ProjectileTest, ABallisticShotOnTheHillHitsTheGroundWithItsEffects)
{
  ASSERT_NO_FATAL_FAILURE(StartWorld());
  std::unique_ptr<SYP_Projectile> p(SYP_Projectile::CreateBallistic(
    7, myContainer, nullptr, SYP_Projectile::NO_SHOOTER, myEffect.get(), 0.0f, 0.0f,
    myData->GetMember("ammo.myPostHitEffects"), &myKit->myMission, KC_Vector3f(468.0f, 120.0f, 768.0f),
    KC_Vector3f(60.0f, 0.0f, 0.0f)));
  ASSERT_NE(p, nullptr);
  // Explicit Euler at 0.02 s over the hill's samples (numpy): the 142nd
  // step crosses the ground at x = 637.93, y = 80.94, flying along
  // (0.9081, -0.4187); the slope there has the normal (-0.2550, 0.9670, 0).
  const int locSteps = Fly(*p);
  // Each step moves 1.2 units in x: after 141 steps the shot is at 637.2 and after 142 at 638.4,
  // with the hit at 637.93 between them.
  EXPECT_EQ(locSteps, 143);  // the showing update, then 142 steps
  EXPECT_EQ(p->GetState(), SYP_Projectile::STATE_DONE);
  // Exactly one, and an assertion, because the first element is read next.
  ASSERT_EQ(myGround->myExplosions.size(), 1u);
  const RecordingGround::Explosion& e = myGround->myExplosions[0];
  EXPECT_NEAR(e.myPosition.x, 637.93f, 0.3f);
  EXPECT_NEAR(e.myPosition.y, 80.94f, 0.2f);
  EXPECT_NEAR(e.myPosition.z, 768.0f, 1e-3f);
  EXPECT_NEAR(e.myDirection.x, 0.9081f, 1e-3f);
  EXPECT_NEAR(e.myDirection.y, -0.4187f, 1e-3f);
  EXPECT_NEAR(e.myNormal.x, -0.2550f, 0.01f);
  EXPECT_NEAR(e.myNormal.y, 0.9670f, 0.01f);
  EXPECT_NEAR(e.myNormal.z, 0.0f, 0.01f);
  // The explosion of the material's effect type, its model at the hit, is
  // the projectile's effect container's.
  EXPECT_EQ(e.myContainer, static_cast<SYP_IEffectContainer*>(myContainer));
  ASSERT_EQ(myContainer->GetNumEffects(), 1);
  // The container holds base effects, so the cast also proves that this one is an explosion.
  const SYP_Explosion* locExplosion = dynamic_cast<const SYP_Explosion*>(myContainer->GetEffect(0));
  ASSERT_NE(locExplosion, nullptr);
  ASSERT_NE(locExplosion->GetModel(), nullptr);
  EXPECT_NEAR(locExplosion->GetModel()->GetPosition().x, e.myPosition.x, 1e-3f);
  EXPECT_NEAR(locExplosion->GetModel()->GetPosition().y, e.myPosition.y, 1e-3f);
  // The 2 is myTimeToLive of the record "boom"; with the clock at 100 the end is 102.
  EXPECT_FLOAT_EQ(locExplosion->GetEndTime(), KI_Time::ourCurrentTime + 2.0f);
  // Its decal, sized within 2 to 5, and its sound at the hit.
  ASSERT_EQ(myDecals.myDecals.size(), 1u);
  // Decals are identified by the hash of the image name, sounds in the same way by the hash of
  // theirs.
  EXPECT_EQ(myDecals.myDecals[0].myId, KC_Adler32Hash("scorch.tga"));
  EXPECT_GE(myDecals.myDecals[0].mySize, 2.0f);
  EXPECT_LE(myDecals.myDecals[0].mySize, 5.0f);
  EXPECT_NEAR(myDecals.myDecals[0].myPosition.x, e.myPosition.x, 1e-4f);
  ASSERT_EQ(mySounds.myIds.size(), 1u);
  EXPECT_EQ(mySounds.myIds[0], KC_Adler32Hash("sounds/thud"));
  EXPECT_NEAR(mySounds.myPositions[0].x, e.myPosition.x, 1e-4f);
  // The ammunition's post-hit effects: the clouds with a preset, the bloom
  // flash; other kinds are passed over.
  EXPECT_EQ(myWarFilter.myPresets, std::vector<std::string>{"green"});
  ASSERT_EQ(myBloom.myFlashes.size(), 1u);
  // The four times arrive in the order of the record: initial delay, fade up, remain, fade down.
  EXPECT_EQ(myBloom.myFlashes[0], "bright 0.500000 1.000000 2.000000 3.000000");
  // The model stays where it hit.
  EXPECT_NEAR(p->GetRep()->GetPosition().x, e.myPosition.x, 1e-3f);
  // No replay plays: no crater.
  EXPECT_TRUE(ourCraters.empty());
  // A finished projectile stays finished: another update refuses and does not start a second hit.
  EXPECT_FALSE(p->Update());
}

// Runs the same kind of shot at the ground and at a unit under different replay versions. Version
// 82 is the last that adds craters and 83 the first that does not, so the two cases enclose the
// limit.
TEST_F(SYP_ProjectileTest, OnlyGroundHitsOfOldReplaysAddCraters)
{
  SYP_Unit* locTarget = myKit->Make(40, "tank", 300.0f, 300.0f, 0, myKit->OtherInfo(), 2);
  ASSERT_NE(locTarget, nullptr);
  ASSERT_NO_FATAL_FAILURE(StartWorld());
  // The height comes from the loaded map, about 0.4 here on the foot of the hill, so the shot
  // starts clear of the ground.
  const float locGroundY = myMap->GetY(300.0f, 300.0f);
  KC_Vector3f locCentre(0.0f, 0.0f, 0.0f);
  locCentre = locTarget->GetWorldCollisionCenter();
  struct Case
  {
    const char* myWhat;
    int myReplayVersion;
    bool myOnUnitFlag;
    size_t myCraters;
  };
  const Case locCases[] = {
    {"ground, no replay", -1, false, 0},
    {"ground, a replay of version 82", 82, false, 1},
    {"ground, a replay of version 83", 83, false, 0},
    {"unit, a replay of version 82", 82, true, 0},
    {"unit, no replay", -1, true, 0},
  };
  for (const Case& c : locCases)
  {
    // Craters and ground hits are cleared for each case, but the effect container is not; its
    // count is therefore compared with the one taken before the flight.
    ourCraters.clear();
    myGround->myExplosions.clear();
    SYP_Projectile::ourPlaybackReplayVersion = c.myReplayVersion;
    // Straight at the tank's middle, or straight down beside it.
    const KC_Vector3f locStart = c.myOnUnitFlag ? KC_Vector3f(250.0f, locCentre.y, locCentre.z)
                                                : KC_Vector3f(330.0f, locGroundY + 20.0f, 300.0f);
    // At 100 units a second each update covers 2 units, so the fall of about 20 units takes about
    // ten updates.
    const KC_Vector3f locVelocity = c.myOnUnitFlag ? KC_Vector3f(100.0f, 0.0f, 0.0f) : KC_Vector3f(0, -100.0f, 0);
    std::unique_ptr<SYP_Projectile> p(SYP_Projectile::CreateStraight(
      8, myContainer, nullptr, SYP_Projectile::NO_SHOOTER, myEffect.get(), 0.0f, 0.0f, nullptr,
      &myKit->myMission, locStart, locVelocity));
    ASSERT_NE(p, nullptr) << c.myWhat;
    const int locEffectsBefore = myContainer->GetNumEffects();
    Fly(*p);
    EXPECT_EQ(p->GetState(), SYP_Projectile::STATE_DONE) << c.myWhat;
    // Either hit makes its material's explosion in the container.
    EXPECT_EQ(myContainer->GetNumEffects(), locEffectsBefore + 1) << c.myWhat;
    // A unit hit is the unit's; the ground hears nothing of it.
    EXPECT_EQ(myGround->myExplosions.size(), c.myOnUnitFlag ? 0u : 1u) << c.myWhat;
    if (c.myOnUnitFlag)
    {
      // It stopped on the near side of the tank, before reaching the middle it was aimed at.
      EXPECT_LT(p->GetRep()->GetPosition().x, locCentre.x) << c.myWhat;
    }
    // An assertion, since the block below reads the first crater.
    ASSERT_EQ(ourCraters.size(), c.myCraters) << c.myWhat;
    if (c.myCraters)
    {
      // The shot fell straight down, so the crater keeps the starting x of 330.
      EXPECT_NEAR(ourCraters[0].myPosition.x, 330.0f, 1e-3f);
      EXPECT_EQ(ourCraters[0].myHitEffectIndex, myEffect->GetHitEffectSetIndex());
      // The bounds are the crater radii that HillMap::Load gave the default material.
      EXPECT_GE(ourCraters[0].myRadius, 4.0f);
      EXPECT_LE(ourCraters[0].myRadius, 8.0f);
    }
  }
}

TEST_F(SYP_ProjectileTest, TheShooterIsNotInTheWayOfItsOwnShot)
{
  // A shot from inside the shooter's own sphere flies out of it and on to
  // the unit behind.
  SYP_Unit* locShooter = myKit->Make(41, "tank", 300.0f, 300.0f);
  // Both tanks have the same z and stand 40 units apart in x, so the shot along +x points right at
  // this one.
  SYP_Unit* locTarget = myKit->Make(42, "tank", 340.0f, 300.0f, 0, myKit->OtherInfo(), 2);
  ASSERT_TRUE(locShooter && locTarget);
  ASSERT_NO_FATAL_FAILURE(StartWorld());
  KC_Vector3f c(0.0f, 0.0f, 0.0f);
  c = locShooter->GetWorldCollisionCenter();
  // The shooter id 41 is what ties the shot to the tank it starts in; with another id that tank
  // would be the first thing in its way.
  std::unique_ptr<SYP_Projectile> p(SYP_Projectile::CreateStraight(
    9, myContainer, nullptr, 41, myEffect.get(), 0.0f, 0.0f, nullptr, &myKit->myMission, c,
    KC_Vector3f(100.0f, 0.0f, 0.0f)));
  ASSERT_NE(p, nullptr);
  Fly(*p);
  EXPECT_EQ(p->GetState(), SYP_Projectile::STATE_DONE);
  // Stopped at the near side of the target's sphere of radius 3.
  EXPECT_NEAR(p->GetRep()->GetPosition().x, c.x + 40.0f - 3.0f, 0.5f);
  // Whatever exclusion the flight put on the shooter has been taken off again; a count left over
  // would keep the unit out of later collision tests.
  EXPECT_EQ(locShooter->GetExcludeStack(), 0);
}

TEST_F(SYP_ProjectileTest, AHitWhoseNormalIsNoNormalIsRefused)
{
  ASSERT_NO_FATAL_FAILURE(StartWorld());
  // With the fixed collision test every step ends in a hit on the ground object, so the normal is
  // the only thing that varies between the cases.
  ourHitObject = myGround.get();
  SYP_Projectile::ourCollisionTest = &locFixedHit;
  struct Case
  {
    KC_Vector3f myNormal;
    bool myHandedFlag;
  };
  // The limit applies to each component in both directions: 100000 is still accepted and 100000.5
  // is not. A NaN compares false with everything, so it has to be caught explicitly or by a test
  // written to fail for it.
  const Case locCases[] = {
    {KC_Vector3f(0.0f, 1.0f, 0.0f), true},
    {KC_Vector3f(0.0f, 100000.0f, -100000.0f), true},
    {KC_Vector3f(100000.5f, 0.0f, 0.0f), false},
    {KC_Vector3f(0.0f, -2e5f, 0.0f), false},
    {KC_Vector3f(0.0f, 0.0f, std::nanf("")), false},
    // What a hit reports before a shape fills it in.
    {KC_Vector3f(-666666688.0f, -666666688.0f, -666666688.0f), false},
  };
  for (const Case& c : locCases)
  {
    myGround->myExplosions.clear();
    myDecals.myDecals.clear();
    // Set before the flight, as the collision test reads it during the update.
    ourHitNormal = c.myNormal;
    ZavDebugCapture locLog;
    std::unique_ptr<SYP_Projectile> p(SYP_Projectile::CreateStraight(
      9, myContainer, nullptr, SYP_Projectile::NO_SHOOTER, myEffect.get(), 0.0f, 0.0f, nullptr,
      &myKit->myMission, KC_Vector3f(300.0f, 200.0f, 300.0f), KC_Vector3f(10.0f, 0.0f, 0.0f)));
    ASSERT_NE(p, nullptr);
    Fly(*p, 5);
    // The state is the same in both outcomes: a refused hit still ends the flight, it only has no
    // effects.
    EXPECT_EQ(p->GetState(), SYP_Projectile::STATE_DONE) << c.myNormal.x << " " << c.myNormal.y;
    EXPECT_EQ(myGround->myExplosions.size(), c.myHandedFlag ? 1u : 0u) << c.myNormal.x << " " << c.myNormal.y;
    EXPECT_EQ(myDecals.myDecals.size(), c.myHandedFlag ? 1u : 0u);
    // A refused hit logs one error, so the flight ended with that hit and was not tried again.
    EXPECT_EQ(locLog.CountErrors("out of range, hit ignored"), c.myHandedFlag ? 0 : 1);
  }
}

TEST_F(SYP_ProjectileTest, TheFlyingSoundPlaysWhileTheModelIsSeen)
{
  // Local to this test, so the sound engine goes down when the body ends, before TearDown runs.
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  const std::string locWav = myKit->myDir.File("whine.wav");
  ASSERT_TRUE(ks2test::WriteWav(locWav, 22050, 1, 0.5));
  ks2test::Spec locSpec;
  locSpec.myName = "File";
  locSpec.myFile = locWav;
  locSpec.myEnvelope = {{0, 1}, {500, 0}};
  std::unique_ptr<Zek> locSounds(
    ks2test::MakeSoundList(myKit->myDir.Path(), "whines", ks2test::SoundRecord("Whine", 4, {locSpec})));
  ASSERT_NE(locSounds, nullptr);
  // The name must match mySound of the projectile kind "loud".
  ASSERT_TRUE(KS2_Utility::AddManagedSound(ks2test::SoundTypes(locSounds.get())->GetMember("Whine"), 0));

  ASSERT_NE(myKit->Make(20, "tank", 400.0f, 400.0f, 0, myKit->OtherInfo(), 2), nullptr);
  SYP_Unit* locWatcher = myKit->Make(21, "watcher", 100.0f, 400.0f);
  ASSERT_NE(locWatcher, nullptr);
  ASSERT_NO_FATAL_FAILURE(StartWorld());
  // A second effect beside the fixture's, from the kind that has a sound source; the silent shot
  // below uses the fixture's.
  std::unique_ptr<SYP_ProjectileEffect> locLoud(
    SYP_ProjectileEffect::Create(myData->GetMember("loud"), myData->GetMember("hits")));
  ASSERT_NE(locLoud, nullptr);

  // A support weapon's shot is heard from its first update; one without a
  // sound has none.
  {
    // Both shots of this block end with it, so their sounds are gone before the enemy's shot is
    // made.
    std::unique_ptr<SYP_Projectile> p(SYP_Projectile::CreateBallistic(
      1, myContainer, nullptr, SYP_Projectile::NO_SHOOTER, locLoud.get(), 0.0f, 0.0f, nullptr, &myKit->myMission,
      KC_Vector3f(400.0f, 1000.0f, 400.0f), KC_Vector3f(30.0f, 0.0f, 0.0f)));
    ASSERT_NE(p, nullptr);
    KS2_Sound* s = p->GetFlyingSound();
    ASSERT_NE(s, nullptr);
    // The flags follow the record: the Doppler shift is set there, the speed shift is left at its
    // default of 0.
    EXPECT_TRUE(s->myDopplerFlag);
    EXPECT_FALSE(s->myPitchBySpeedFlag);
    // The sound exists from creation but starts only with an update.
    EXPECT_FALSE(s->IsPlaying());
    ASSERT_TRUE(p->Update());
    EXPECT_TRUE(s->IsPlaying());
    ASSERT_TRUE(p->Update());
    // Position and speed of the sound are those of the projectile after the same update, so the
    // sound does not lag a frame behind.
    EXPECT_FLOAT_EQ(s->myPosition.x, p->GetPosition().x);
    EXPECT_FLOAT_EQ(s->myPosition.y, p->GetPosition().y);
    EXPECT_FLOAT_EQ(s->mySpeedValue, p->GetMover()->GetSpeed());
    std::unique_ptr<SYP_Projectile> q(Ballistic(SYP_Projectile::NO_SHOOTER, KC_Vector3f(400.0f, 1000.0f, 400.0f),
                                                KC_Vector3f(30.0f, 0.0f, 0.0f)));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->GetFlyingSound(), nullptr);
  }

  // An unseen enemy's shot is silent until the watcher sees it, and again
  // when it no longer does.
  std::unique_ptr<SYP_Projectile> p(SYP_Projectile::CreateBallistic(
    2, myContainer, nullptr, 20, locLoud.get(), 0.0f, 0.0f, nullptr, &myKit->myMission,
    KC_Vector3f(400.0f, 1000.0f, 400.0f), KC_Vector3f(1.0f, 0.0f, 0.0f)));
  ASSERT_NE(p, nullptr);
  KS2_Sound* s = p->GetFlyingSound();
  ASSERT_NE(s, nullptr);
  // The watcher is 300 units away, so the sound must still be silent after the second update too.
  ASSERT_TRUE(p->Update());
  ASSERT_TRUE(p->Update());
  EXPECT_FALSE(s->IsPlaying());
  locWatcher->SetPosition(KC_Vector3f(p->GetPosition().x - 40.0f, 0.0f, 400.0f));
  myKit->myUnits->RefileUnits();
  ASSERT_TRUE(p->Update());
  EXPECT_TRUE(s->IsPlaying());
  locWatcher->SetPosition(KC_Vector3f(p->GetPosition().x - 60.0f, 0.0f, 400.0f));
  myKit->myUnits->RefileUnits();
  ASSERT_TRUE(p->Update());
  // Unlike the model, which fades over a second, the sound is no longer playing after the one
  // update that loses sight.
  EXPECT_FALSE(s->IsPlaying());
  // The shot and the units are removed here while the sound engine is still up; left to TearDown,
  // the units would outlive it.
  p.reset();
  myKit->myUnits->DeleteAllUnits();
}

TEST_F(SYP_ProjectileTest, AHomingShotAtAUnitFollowsItAndHitsIt)
{
  SYP_Unit* locTarget = myKit->Make(43, "tank", 400.0f, 300.0f, 0, myKit->OtherInfo(), 2);
  ASSERT_NE(locTarget, nullptr);
  ASSERT_NO_FATAL_FAILURE(StartWorld());
  // The tank does not move, so this centre serves for the start height, the aim and the distance
  // at the end.
  const KC_Vector3f locCentre = locTarget->GetWorldCollisionCenter();
  // The list of seen units given to the mover; the target is in it.
  KC_GrowingArray<SYP_Unit*> locSeen(0, 4);
  locSeen.Add(locTarget);
  // Fired a little off to the side; it turns onto the target and ends on
  // its sphere.
  std::unique_ptr<SYP_Projectile> p(SYP_Projectile::CreateHomingToUnit(
    10, myContainer, nullptr, SYP_Projectile::NO_SHOOTER, myEffect.get(), 0.0f, 0.0f, nullptr, &myKit->myMission,
    KC_Vector3f(300.0f, locCentre.y, 300.0f), KC_Vector3f(40.0f, 0.0f, 8.0f), 90.0f,
    myKit->myUnits.get(), 43, &locSeen));
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->HasVisibilityCheck());
  KC_Vector3f locAim(0.0f, 0.0f, 0.0f);
  // The mover is asked directly, before any update: it must already aim at the middle of the unit
  // with id 43.
  ASSERT_TRUE(static_cast<SYP_HomingProjectileMover*>(p->GetMover())->GetTargetPosition(locAim));
  EXPECT_FLOAT_EQ(locAim.x, locCentre.x);
  // Flying on with its first velocity of (40, 0, 8), the shot would be 20 units to the side at the
  // target's x. The sphere's radius is 3, so a hit proves that it turned.
  Fly(*p, 1000);
  EXPECT_EQ(p->GetState(), SYP_Projectile::STATE_DONE);
  // It ended on the sphere of radius 3, not on the ground.
  const KC_Vector3f locEnd = p->GetRep()->GetPosition();
  EXPECT_NEAR((locEnd - locCentre).Length(), 3.0f, 0.05f);
  EXPECT_TRUE(myGround->myExplosions.empty());
}

TEST_F(SYP_ProjectileTest, AShotFromAShooterSlotTheUnitLacksIsLoggedAndRefused)
{
  SYP_Unit* u = myKit->Make(44, "gunner", 300.0f, 300.0f);
  ASSERT_NE(u, nullptr);
  SYP_MultipleShooter* m = u->GetShooter();
  ASSERT_NE(m, nullptr);
  // With one shooter only slot 0 is valid, which makes 1 the first slot past the end.
  ASSERT_EQ(m->GetNumShooters(), 1);
  CountingShots locShots;
  // Kept to be put back at the end of the test. Only non-fatal checks follow, so that last
  // statement is reached even after a failed one.
  SYP_ShooterEffects* locSaved = SYP_ShooterEffects::ourInstalled;
  SYP_ShooterEffects::ourInstalled = &locShots;
  const KC_Vector3f a(300.0f, 5.0f, 300.0f), v(0.0f, 0.0f, 10.0f);
  // Below the range, just past it, well past it, and the highest value of a byte.
  for (int locSlot : {-1, 1, 7, 255})
  {
    ZavDebugCapture locLog;
    EXPECT_FALSE(m->FireStraight(1, a, v, locSlot)) << locSlot;
    EXPECT_FALSE(m->FireBallistic(2, a, v, locSlot)) << locSlot;
    EXPECT_FALSE(m->FireHomingAtPosition(3, a, v, locSlot, 0.5f, a)) << locSlot;
    EXPECT_FALSE(m->FireHomingAtUnit(4, a, v, locSlot, 0.5f, 44)) << locSlot;
    // One error from each of the four calls.
    EXPECT_EQ(locLog.CountErrors("has no shooter"), 4) << locSlot;
  }
  // The refusal comes before the effects table is asked, not after.
  EXPECT_EQ(locShots.myShots, 0);
  // The unit's one shooter fires each kind.
  {
    ZavDebugCapture locLog;
    EXPECT_TRUE(m->FireStraight(1, a, v, 0));
    EXPECT_TRUE(m->FireBallistic(2, a, v, 0));
    EXPECT_TRUE(m->FireHomingAtPosition(3, a, v, 0, 0.5f, a));
    EXPECT_TRUE(m->FireHomingAtUnit(4, a, v, 0, 0.5f, 44));
    EXPECT_EQ(locLog.CountErrors("has no shooter"), 0);
  }
  // One shot for each kind, so none of the four calls was dropped or passed on twice.
  EXPECT_EQ(locShots.myShots, 4);
  SYP_ShooterEffects::ourInstalled = locSaved;
}
