// The shots of the client through the player's game-object container: a
// ballistic shell on the hill map meets a prop standing in its flight and
// leaves its material's explosion and an impact decal on the prop's model;
// with the prop moved aside the same shell lands on the container's ground.
#include "zavp_shotcollision.h"

#include "ki_time.h"
#include "kr_mainobject.h"
#include "sy3d_modelparamlist.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "sy3d_worldtestsupport.h"
#include "syco_map.h"
#include "syco_testsupport.h"
#include "syp_effectcontainer.h"
#include "syp_explosion.h"
#include "syp_hitservices.h"
#include "syp_projectileeffect.h"
#include "zav_testutil.h"
#include "zavo_proptype.h"
#include "zavp_clientunitfixture.h"
#include "zavp_gameobject_ground.h"
#include "zavp_gameobjectcontainer.h"
#include "zavp_prop.h"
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
CLASS Projectile
{
	TEXT myModelFile
	DECIMAL myPostHitTimeToLive 0
	TEXT myHitEffect
}
)";

  // The shell's hit effects: earth on the ground, splinters on wood.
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
					myScorchMarkImages
					{
						TEXT I(0) "scorch.tga"
					}
					myScorchMarkMinRadius 2
					myScorchMarkMaxRadius 5
				}
				EffectType wood
				{
					myMaterial WOOD
					myExplosions
					{
						ModelEffect splinters
						{
							myTimeToLive 3
							myFile wreck.krb
						}
					}
					myScorchMarkImages
					{
						TEXT I(0) "hole.tga"
					}
					myScorchMarkMinRadius 1
					myScorchMarkMaxRadius 1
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
)";

  // The hill map of the projectile's own tests: a round hill of 100 units
  // at the centre of 513 x 513 samples of 3 units, all GROUND_DEFAULT.
  class HillMap : public SYCO_Map
  {
  public:
    HillMap() { ourInstance = this; }
    ~HillMap() override
    {
      if (ourInstance == this)
        ourInstance = nullptr;
    }
    bool Load(const std::string& aFile)
    {
      std::vector<uint8_t> locBytes(513 * 513 * 2);
      for (int z = 0; z < 513; ++z)
        for (int x = 0; x < 513; ++x)
        {
          const float dx = (x - 256) * 3.0f;
          const float dz = (z - 256) * 3.0f;
          const float h = 100.0f * std::exp(-(dx * dx + dz * dz) / (2.0f * 200.0f * 200.0f));
          const uint16_t v = (uint16_t)std::lround(h * 512.0f);
          locBytes[(z * 513 + x) * 2] = (uint8_t)(v & 0xFF);
          locBytes[(z * 513 + x) * 2 + 1] = (uint8_t)(v >> 8);
        }
      std::ofstream(aFile, std::ios::binary).write((const char*)locBytes.data(), (std::streamsize)locBytes.size());
      if (!LoadHeightMap(aFile.c_str()))
        return false;
      SetWaterLevel(-50.0f);
      myMaterials.RemoveAll();
      myMaterials.Add(KC_Adler32Hash("GROUND_DEFAULT"));
      delete[] myMaterialMap;
      myMaterialMap = new uint8_t[513 * 513]();
      return true;
    }
  };

  // A wooden post of 2 x 20 x 2 units.
  class PostType : public ZAVO_PropType
  {
  public:
    PostType() : ZAVO_PropType(KC_Adler32Hash("post"))
    {
      myHalfExtents = KC_Vector3f(1.0f, 10.0f, 1.0f);
      myMaterial = KC_Adler32Hash("WOOD");
    }
  };

  std::string ourModelPath;
  SY3D_Rep* locPostVisual(const SY3D_ModelParamList&, const KC_Vector3f&, const KC_Matrix33&, const Zek*)
  {
    SY3D_Rep* r = new SY3D_Rep();
    r->myMainObject = KR_MainObject::Create(ourModelPath.c_str());
    return r;
  }

  struct Decals : ZAVP_GameObject_Meshed::DecalSink, SYP_IDecalService
  {
    struct ModelDecal
    {
      KR_MainObject* myModel;
      KC_Vector3f myStart, myEnd;
      uint32_t myId;
    };
    bool CreateDecal(KR_MainObject* aModel, const KC_Vector3f& aStart, const KC_Vector3f& anEnd, float, uint32_t anId,
                     uint32_t, float, bool) override
    {
      myModelDecals.push_back({aModel, aStart, anEnd, anId});
      return true;
    }
    void CreateGroundDecal(uint32_t anId, float, const KC_Vector3f& aPosition, float) override
    {
      myGroundDecals.push_back({nullptr, aPosition, aPosition, anId});
    }
    void RemoveOwnedDecals(uint32_t) override {}
    std::vector<ModelDecal> myModelDecals;
    std::vector<ModelDecal> myGroundDecals;
  };

  class ZAVP_ShotCollisionTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myKit = std::make_unique<ZAVP_ClientUnitFixture>();
      ASSERT_TRUE(myKit->IsReady());
      myEnv = std::make_unique<Sy3dWorldEnvironment>(true);
      ASSERT_TRUE(myEnv->myMapLoaded);
      const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
      int locStatus = -1;
      const std::string locOut =
        ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : "tests") +
                        "/zav/sy_3d/rep_fixtures.py' '" + myKit->myDir.Path() + "' 2>&1",
                      &locStatus);
      ASSERT_EQ(0, locStatus) << locOut;
      ourModelPath = myKit->myDir.File("wreck.krb");
      myMap = std::make_unique<HillMap>();
      ASSERT_TRUE(myMap->Load(myKit->myDir.File("hill.raw")));
      const std::string locTypes = myKit->myDir.File("effects.velmtype");
      ASSERT_TRUE(SycoWriteTextFile(locTypes, locEffectClasses));
      const std::string locZek =
        SycoMakeZek(myKit->myDir.Path(), "effects", "INCLUDE " + locTypes + "\n" + locEffectRecords);
      ASSERT_FALSE(locZek.empty());
      myData.reset(Zek::Create(locZek.c_str(), false));
      ASSERT_NE(myData, nullptr);
      SYP_HitServices::ourDecals = &myDecals;
      ZAVP_GameObject_Meshed::ourDecalSink = &myDecals;
      ZAVP_PropServices::ourCreateVisual = &locPostVisual;
      KI_Time::ourCurrentTime = 100.0f;
      KI_Time::ourElapsedTime = 0.02f;

      myWorld = std::make_unique<SY3D_World>();
      myWorld->SetGameMap(myMap.get());
      myWorld->SetHooks(&myHooks);
      const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
      ASSERT_TRUE(myWorld->Init(locParams));
      myEffect.reset(SYP_ProjectileEffect::Create(myData->GetMember("shell"), myData->GetMember("hits")));
      ASSERT_NE(myEffect, nullptr);
      myObjects = std::make_unique<ZAVP_GameObjectContainer>();
      myObjects->InitGroundAndWater(nullptr, myMap.get(), nullptr);
      ASSERT_NE(myObjects->GetGroundObject(), nullptr);
      ZAVP_ShotCollision::Install(myObjects.get());
    }
    void TearDown() override
    {
      ZAVP_ShotCollision::Uninstall(myObjects.get());
      if (myPost && myObjects)
        myObjects->Remove(myPost.get());
      myContainer.reset();
      myPost.reset();
      myObjects.reset();
      myEffect.reset();
      myWorld.reset();
      SYP_HitServices::ourDecals = nullptr;
      ZAVP_GameObject_Meshed::ourDecalSink = nullptr;
      ZAVP_PropServices::ourCreateVisual = nullptr;
      myMap.reset();
      myEnv.reset();
      myData.reset();
      myKit.reset();
    }

    void PlacePost(const KC_Vector3f& aPosition)
    {
      myPost.reset(ZAVP_Prop::Create(&myPostType, nullptr, aPosition, KC_Matrix33::Identity(),
                                     KC_Vector3f(0.0f, 0.0f, 0.0f), 0, 5, "post"));
      ASSERT_NE(myPost, nullptr);
      ASSERT_NE(myPost->GetMainObject(), nullptr);
      myObjects->Add(myPost.get());
    }

    // The shell of the projectile's hill test: from (468, 120, 768) at 60
    // units a second along x, stepped until done.
    std::unique_ptr<SYP_Projectile> FireShell()
    {
      std::unique_ptr<SYP_Projectile> p(SYP_Projectile::CreateBallistic(
        7, myContainer.get(), nullptr, SYP_Projectile::NO_SHOOTER, myEffect.get(), 0.0f, 0.0f, nullptr,
        &myKit->myMission, KC_Vector3f(468.0f, 120.0f, 768.0f), KC_Vector3f(60.0f, 0.0f, 0.0f)));
      if (p)
        for (int i = 0; i < 2000 && p->Update(); ++i)
        {
        }
      return p;
    }

    std::unique_ptr<ZAVP_ClientUnitFixture> myKit;
    std::unique_ptr<Sy3dWorldEnvironment> myEnv;
    std::unique_ptr<HillMap> myMap;
    Sy3dFakeHooks myHooks;
    std::unique_ptr<SY3D_World> myWorld;
    std::unique_ptr<Zek> myData;
    std::unique_ptr<SYP_ProjectileEffect> myEffect;
    std::unique_ptr<ZAVP_GameObjectContainer> myObjects;
    PostType myPostType;
    std::unique_ptr<ZAVP_Prop> myPost;
    std::unique_ptr<SYP_EffectContainer> myContainer = std::make_unique<SYP_EffectContainer>();
    Decals myDecals;
  };
}

TEST_F(ZAVP_ShotCollisionTest, AShellThroughAPostHitsThePostAndOnePastItTheGround)
{
  // Explicit Euler at 0.02 s with g = 9.81 (numpy): the 135th step crosses
  // the post's face x = 629 at y = 84.946, flying along (0.91593, -0.40134);
  // the ground below is at 78.54, so the post (y 68 to 88) stands in the way.
  ASSERT_NO_FATAL_FAILURE(PlacePost(KC_Vector3f(630.0f, 78.0f, 768.0f)));
  std::unique_ptr<SYP_Projectile> p = FireShell();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetState(), SYP_Projectile::STATE_DONE);
  EXPECT_NEAR(p->GetRep()->GetPosition().x, 629.0f, 1e-3f);
  EXPECT_NEAR(p->GetRep()->GetPosition().y, 84.946f, 0.01f);
  // The wood's splinters (3 s), not the earth's explosion (2 s).
  ASSERT_EQ(myContainer->GetNumEffects(), 1);
  const SYP_Explosion* e = dynamic_cast<const SYP_Explosion*>(myContainer->GetEffect(0));
  ASSERT_NE(e, nullptr);
  EXPECT_FLOAT_EQ(e->GetEndTime(), KI_Time::ourCurrentTime + 3.0f);
  // The hole on the post's model, from one unit back along the flight to
  // 25 beyond the hit; no scorch on the ground.
  ASSERT_EQ(myDecals.myModelDecals.size(), 1u);
  const Decals::ModelDecal& d = myDecals.myModelDecals[0];
  EXPECT_EQ(d.myModel, myPost->GetMainObject());
  EXPECT_EQ(d.myId, KC_Adler32Hash("hole.tga"));
  EXPECT_NEAR(d.myStart.x, 629.0f - 0.91593f, 1e-3f);
  EXPECT_NEAR(d.myStart.y, 84.946f + 0.40134f, 0.01f);
  EXPECT_NEAR(d.myEnd.x, 629.0f + 25.0f * 0.91593f, 1e-2f);
  EXPECT_NEAR(d.myEnd.y, 84.946f - 25.0f * 0.40134f, 0.02f);
  EXPECT_TRUE(myDecals.myGroundDecals.empty());

  // A destroyed post is no longer in the way: the second shell lands on
  // the ground as the one past a standing post does below.
  myPost->SetDamageState(ZAVP_Prop::STATE_DESTROYED, false);
  myContainer = std::make_unique<SYP_EffectContainer>();
  myDecals.myModelDecals.clear();
  std::unique_ptr<SYP_Projectile> q = FireShell();
  ASSERT_NE(q, nullptr);
  EXPECT_TRUE(myDecals.myModelDecals.empty());
  ASSERT_EQ(myDecals.myGroundDecals.size(), 1u);
  EXPECT_NEAR(myDecals.myGroundDecals[0].myStart.x, 637.93f, 0.3f);
}

TEST_F(ZAVP_ShotCollisionTest, AShellPastThePostLandsOnTheContainersGround)
{
  // Seven units aside (z 774 to 776) the post is missed; the 142nd step
  // crosses the ground at x = 637.93, y = 80.94 (numpy, as the hill test).
  ASSERT_NO_FATAL_FAILURE(PlacePost(KC_Vector3f(630.0f, 78.0f, 775.0f)));
  std::unique_ptr<SYP_Projectile> p = FireShell();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetState(), SYP_Projectile::STATE_DONE);
  EXPECT_TRUE(myDecals.myModelDecals.empty());
  ASSERT_EQ(myDecals.myGroundDecals.size(), 1u);
  EXPECT_EQ(myDecals.myGroundDecals[0].myId, KC_Adler32Hash("scorch.tga"));
  EXPECT_NEAR(myDecals.myGroundDecals[0].myStart.x, 637.93f, 0.3f);
  EXPECT_NEAR(myDecals.myGroundDecals[0].myStart.y, 80.94f, 0.2f);
  ASSERT_EQ(myContainer->GetNumEffects(), 1);
  const SYP_Explosion* e = dynamic_cast<const SYP_Explosion*>(myContainer->GetEffect(0));
  ASSERT_NE(e, nullptr);
  EXPECT_FLOAT_EQ(e->GetEndTime(), KI_Time::ourCurrentTime + 2.0f);
}

TEST_F(ZAVP_ShotCollisionTest, OnlyTheInstalledContainerIsTakenOut)
{
  // Another container's leaving keeps this one's test; this one's restores
  // the projectile's default.
  ZAVP_GameObjectContainer locOther;
  ZAVP_ShotCollision::Uninstall(&locOther);
  EXPECT_EQ(SYP_Projectile::ourCollisionTest, &ZAVP_ShotCollision::Test);
  EXPECT_EQ(ZAVP_ShotCollision::GetContainer(), myObjects.get());
  ZAVP_ShotCollision::Uninstall(myObjects.get());
  EXPECT_EQ(SYP_Projectile::ourCollisionTest, &SYP_Projectile::DefaultCollisionTest);
  EXPECT_EQ(ZAVP_ShotCollision::GetContainer(), nullptr);
  SYP_Projectile::Hit h{};
  EXPECT_FALSE(ZAVP_ShotCollision::Test(KC_Vector3f(0, 10, 0), KC_Vector3f(0, -10, 0), 4, h));
}
