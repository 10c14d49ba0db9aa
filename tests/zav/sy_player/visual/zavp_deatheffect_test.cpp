// The death effects of destroyed objects: entries and sounds read from their
// Zek node with the life-time and velocity-scale floors and the hit-direction
// states, the very-low-quality replacement, random picks by the core's
// generator (checked against its own formula), and the cable sparks the
// client layer makes of them.
#include "zavp_deatheffect.h"

#include "kc_misc.h"
#include "kc_stringutils.h"
#include "sy3d_cablecontainer.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_render.h"
#include "syp_clientlayer.h"
#include "za3d_verletintegrator.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
  // The numeric members default to 0, so a DeathInfo that leaves them out reads as 0: entry 0
  // below gets both flags off that way. Member names have to match the ones ZAVP_DeathEffect looks
  // up, or the tests would see defaults instead of the values written.
  const char* const locTypes = R"(CLASS DeathStates
{
	TEXT myFrontStateId
	TEXT myLeftStateId
	TEXT myBackStateId
	TEXT myRightStateId
}
CLASS DeathRagdoll
{
	TEXT myRagdollModel
	TEXT myRagdollPhysFile
	TEXT myGibModel
	TEXT myGibPhysFile
}
CLASS DeathInfo
{
	TEXT myFileName
	TEXT myPhysFile
	TEXT myGetYFile
	TEXT myShadowFileName
	DECIMAL myLifeTime 0
	DECIMAL myVelocityScale 0
	NUMBER myStatesDependOnHitDirectionFlag 0
	NUMBER myHasRagdollFlag 0
	DeathStates myStates
	DeathRagdoll myRagdollData
}
SCRIPTCLASS DeathInfoList
{
	DeathInfo
}
SCRIPTCLASS SoundList
{
	TEXT
}
CLASS DeathData
{
	SoundList mySounds
	DeathInfoList myDeathEffects
	TEXT myVeryLowReplacement
}
)";

  // A short life and a tiny velocity scale take their floors; the second
  // entry depends on the hit direction and has ragdoll data.
  const char* const locSparks = R"(INCLUDE death.velmtype

DeathData SparkEffect
{
		mySounds
		{
			TEXT Sound(0) "sounds/zap.wav"
			TEXT Sound(1) "sounds/fizz.wav"
		}
		myDeathEffects
		{
			DeathInfo DeathInfo(0)
			{
				myFileName "effects/spark_a.krb"
				myLifeTime 30
				myVelocityScale 0.005
			}
			DeathInfo DeathInfo(1)
			{
				myFileName "effects/spark_b.krb"
				myShadowFileName "effects/spark_b_shadow.krb"
				myLifeTime 90
				myVelocityScale 2
				myStatesDependOnHitDirectionFlag 1
				myHasRagdollFlag 1
				myStates
				{
					myFrontStateId "FRNT"
					myLeftStateId "LEFT"
					myBackStateId "BACK"
					myRightStateId "RGHT"
				}
				myRagdollData
				{
					myRagdollModel "effects/rag.krb"
					myGibPhysFile "effects/gib.zek"
				}
			}
		}
		myVeryLowReplacement "effects/spark_low.krb"
}
)";

  // Compiles the spark document in a temporary working folder for each test. The tests build their
  // effects from myData, which belongs to myZek and is not freed separately.
  class DeathEffectTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // Saved before anything can fail: TearDown runs even after a fatal failure in SetUp and
      // needs a folder to go back to.
      myOld = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      // The file name has to be the one in the INCLUDE line of locSparks, and the folder change
      // must come first because both names are relative.
      std::ofstream("death.velmtype") << locTypes;
      std::ofstream("sparks.velm") << locSparks;
      // Only sparks.velm has been written at this point, so the document has to be compiled from
      // that source.
      myZek.reset(Zek::Create("sparks.zek", true));
      ASSERT_NE(myZek, nullptr);
      myData = myZek->GetMember("SparkEffect", 2);
      ASSERT_NE(myData, nullptr);
    }
    void TearDown() override
    {
      // The working folder is left here, before the fixture's members, and with them myDir, are
      // destroyed.
      std::filesystem::current_path(myOld);
    }
    ZavTempDir myDir;
    std::filesystem::path myOld;
    std::unique_ptr<Zek> myZek;
    const Zek* myData = nullptr;
  };
}

// Entry 0 lies under both minimums and leaves the flags out; entry 1 lies over them and sets
// everything the test reads, so each rule is seen applied and not applied.
TEST_F(DeathEffectTest, EntriesTakeTheirFloorsAndTheirHitDirectionStates)
{
  std::unique_ptr<ZAVP_DeathEffect> e(ZAVP_DeathEffect::Create(myData, 7, false));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetId(), 7);
  ASSERT_EQ(e->GetNumInfos(), 2);
  EXPECT_EQ(e->GetNumSounds(), 2);
  const ZAVP_DeathEffect::Info& a = e->GetInfo(0);
  EXPECT_STREQ(a.myFileName.GetString(), "effects/spark_a.krb");
  // The document says 30, which is raised to 60; the 90 of entry 1 is kept.
  EXPECT_FLOAT_EQ(a.myLifeTime, 60.0f);
  // A scale of 0.005 comes back as 1, not as some small minimum, while the 2 of entry 1 is
  // unchanged.
  EXPECT_FLOAT_EQ(a.myVelocityScale, 1.0f);
  EXPECT_FALSE(a.myStatesDependOnHitDirectionFlag);
  EXPECT_EQ(a.myStateIds[0], 0);
  const ZAVP_DeathEffect::Info& b = e->GetInfo(1);
  EXPECT_FLOAT_EQ(b.myLifeTime, 90.0f);
  EXPECT_FLOAT_EQ(b.myVelocityScale, 2.0f);
  EXPECT_STREQ(b.myShadowFileName.GetString(), "effects/spark_b_shadow.krb");
  EXPECT_TRUE(b.myHasRagdollFlag);
  EXPECT_STREQ(b.myRagdollModel.GetString(), "effects/rag.krb");
  EXPECT_STREQ(b.myGibPhysFile.GetString(), "effects/gib.zek");
  const char* const locStates[4] = {"FRNT", "LEFT", "BACK", "RGHT"};
  // State ids are kept as hashes of their text, in the order front, left, back, right; swapping
  // two would play the wrong side's state.
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ((uint32_t)b.myStateIds[k], KC_Adler32Hash(locStates[k])) << k;
}

TEST_F(DeathEffectTest, PicksFollowTheCoresGenerator)
{
  // Created before the seeding below, so that nothing done in Create can use up numbers of the
  // checked sequence.
  std::unique_ptr<ZAVP_DeathEffect> e(ZAVP_DeathEffect::Create(myData, 0, false));
  ASSERT_NE(e, nullptr);
  // The generator as the C run time defines it, from the same seed.
  KC_SRand(12345);
  uint32_t locSeed = 12345;
  auto locNext = [&locSeed]() {
    // Unsigned arithmetic gives the wrap at 32 bits. From 12345 the first seed is 2644521496; its
    // upper half is 40352, and masking to 15 bits leaves 7584, which is even, so the first pick is
    // entry 0.
    locSeed = locSeed * 214013u + 2531011u;
    return int((locSeed >> 16) & 0x7FFF);
  };
  const uint32_t locSounds[2] = {KC_Adler32Hash("sounds/zap.wav"), KC_Adler32Hash("sounds/fizz.wav")};
  for (int i = 0; i < 20; ++i)
  {
    // Each pick takes exactly one number, entry first and sound second, so the order of these two
    // lines matters. The address is compared: the pick is the stored entry itself, not a copy.
    EXPECT_EQ(e->GetRandomInfo(), &e->GetInfo(locNext() % 2)) << i;
    EXPECT_EQ(e->GetRandomSound(), locSounds[locNext() % 2]) << i;
  }
  // Nothing to pick from an empty node.
  std::unique_ptr<ZAVP_DeathEffect> n(ZAVP_DeathEffect::Create(nullptr, 0, false));
  // A null node still gives an effect, only an empty one, so callers have to expect null and 0
  // from its picks.
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->GetRandomInfo(), nullptr);
  EXPECT_EQ(n->GetRandomSound(), 0u);
}

TEST_F(DeathEffectTest, VeryLowQualityTakesTheReplacementModelOnly)
{
  SY3D_GfxOptions locOptions;
  // Set before CreateEngine, which receives the options; the effect's Create then finds the very
  // low quality in force.
  locOptions.myVeryLowQualityFlag.myValue = true;
  ASSERT_TRUE(SY3D_Render::CreateEngine(nullptr, &locOptions, nullptr, nullptr, nullptr, 0));
  ASSERT_TRUE(SY3D_Render::IsVeryLowQuality());
  std::unique_ptr<ZAVP_DeathEffect> e(ZAVP_DeathEffect::Create(myData, 0, false));
  // The engine goes before the assertions, so a failure among them cannot leave it alive for later
  // tests. The effect keeps what it chose while being created.
  delete SY3D_Render::GetInstance();
  ASSERT_NE(e, nullptr);
  // The two listed entries give way to a single one made from myVeryLowReplacement. The document
  // has only a file name for it, so its life time is the 60 of the floor.
  ASSERT_EQ(e->GetNumInfos(), 1);
  EXPECT_STREQ(e->GetInfo(0).myFileName.GetString(), "effects/spark_low.krb");
  EXPECT_FLOAT_EQ(e->GetInfo(0).myLifeTime, 60.0f);
  EXPECT_EQ(e->GetNumSounds(), 2);
}

TEST_F(DeathEffectTest, TheClientLayerGivesTheCablesTheirSparks)
{
  // The render files name the spark file (compiled by SetUp); without the
  // client layer there is nothing to build the effect with.
  std::ofstream("files.velmtype") << "CLASS RenderFiles\n{\n\tTEXT mySparkEffect\n}\n";
  std::ofstream("files.velm") << "INCLUDE files.velmtype\nRenderFiles myRenderFiles\n{\n"
                                 "\tmySparkEffect \"sparks.zek\"\n}\n";
  std::unique_ptr<Zek> locFiles(Zek::Create("files.zek", true));
  ASSERT_NE(locFiles, nullptr);
  const Zek* locRenderFiles = locFiles->GetMember("myRenderFiles", 2);
  ASSERT_NE(locRenderFiles, nullptr);
  ZA3D_VerletIntegrator locIntegrator;
  {
    // Same files and same Init as in the block below; the missing client layer is the only
    // difference, and Init still succeeds without it.
    SY3D_CableContainer c(locRenderFiles);
    ASSERT_TRUE(c.Init(nullptr, &locIntegrator));
    EXPECT_FALSE(c.HasSparkEffect());
  }
  ASSERT_NE(SYP_ClientLayer::Create(), nullptr);
  {
    SY3D_CableContainer c(locRenderFiles);
    ASSERT_TRUE(c.Init(nullptr, &locIntegrator));
    EXPECT_TRUE(c.HasSparkEffect());
  }
  // The container with the sparks has left its scope by now, so it is gone before the layer that
  // built its effect.
  SYP_ClientLayer::Destroy();
  // This one is only constructed, never initialised, and has no effect yet.
  SY3D_CableContainer c(locRenderFiles);
  EXPECT_FALSE(c.HasSparkEffect());
}
