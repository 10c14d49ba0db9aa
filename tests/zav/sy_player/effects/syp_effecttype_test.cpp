// Effect types read from a hit-effect document: every field of a full type,
// the exact orientation texts (a known one with more text after it gives 0
// with a logged error, no assertion), empty lists with their warning and
// empty draws, missing lists failing the type, the process-wide ids of the
// model effects, and the random draws against the core generator's formula.
#include "syp_effecttype.h"

#include "kc_misc.h"
#include "syp_effectfixtures.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // Hashes from Python's zlib.adler32.
  const uint32_t ROCK = 71958960u;
  // The hash covers the whole path as the document writes it, folder and extension included: the
  // bytes of "sounds/boom.wav" add up to 1524, and Adler-32 starts its low half at 1, so the low
  // 16 bits here are 1525. Changing a path in FULL means computing its constant again.
  const uint32_t BOOM = 814810613u;
  const uint32_t CRACK = 916719180u;
  const uint32_t SCORCH_A = 1233913672u;
  // The b in place of a adds 1 to the low half and, with five characters from there to the end of
  // the path, 5 to the high half: 5 * 65536 + 1 = 327681 above SCORCH_A.
  const uint32_t SCORCH_B = 1234241353u;

  // Three records serve the tests. Full sets the lists and scalars with values that differ from
  // each other, so that a mixed-up field shows. Empty leaves the lists out of its text and still
  // loads, with counts of 0; NoPosts, declared with another record type, fails to load for want of
  // "myPostEffects".
  const char* const FULL = R"(EffectType Full
{
	myMaterial "rock"
	myPostEffectsSpawningPercentage 35
	myExplosions
	{
		ModelEffect ModelEffect(0)
		{
			myTimeToLive 2.5
			myImpactOrientation "HIT_ALIGNED_AND_DIRECTED"
			myFile "effects/blast.krb"
			myPhysFile "effects/blast_debris.zek"
			myRandomStates
			{
				TEXT State(0) "BIG"
				TEXT State(1) "SMALL"
			}
			myWindEffect
			{
				myWindSpeed 12
				myWindExpandTime 0.5
				myWindTime 3
				myWindRadius 40
			}
		}
		PlainModelEffect PlainModelEffect(0)
		{
			myTimeToLive -1
			myImpactOrientation "WORLD_ALIGNED"
			myFile "effects/flash.krb"
		}
	}
	myPostEffects
	{
		ModelEffect ModelEffect(1)
		{
			myTimeToLive 30
			myImpactOrientation "HIT_ALIGNED_RANDOM_ROT"
			myFile "effects/smoke.krb"
		}
	}
	myHitSounds
	{
		TEXT Sound(0) "sounds/boom.wav"
		TEXT Sound(1) "sounds/crack.wav"
	}
	myScorchMarkImages
	{
		TEXT Image(0) "decals/scorch_a.tga"
		TEXT Image(1) "decals/scorch_b.tga"
	}
	myScorchMarkMinRadius 1.5
	myScorchMarkMaxRadius 4
	myEffectScript
	{
		TEXT Line(0) "StartBloomFlash flash"
		TEXT Line(1) "KillZone 20"
	}
}
EffectType Empty
{
	myMaterial "mud"
}
EffectTypeWithoutPosts NoPosts
{
	myMaterial "rock"
}
)";

  class SYP_EffectTypeTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The document is written and read again for each test. A failure here is fatal, so
      // GoogleTest skips the test body and Record() does not run on a null document.
      myDoc = syptest::MakeEffectZek(myDir.Path(), "types", FULL);
      ASSERT_NE(myDoc, nullptr);
    }
    const Zek* Record(const char* aName) const { return myDoc->GetMember(aName, 2); }

    // Declared before myDoc, so it is destroyed after it: the document goes while its folder still
    // exists.
    ZavTempDir myDir;
    std::unique_ptr<Zek> myDoc;
  };

  // The core generator's formula (kc_misc.h): seed * 214013 + 2531011, then
  // bits 16 to 30.
  struct Lcg
  {
    uint32_t mySeed;
    int Next()
    {
      // Unsigned arithmetic wraps modulo 2^32, which the formula relies on. From seed 11: 11 *
      // 214013 + 2531011 = 4885154.
      mySeed = mySeed * 214013u + 2531011u;
      // The mask keeps the result within 0 to 32767, so a modulo of it is a valid index. 4885154
      // >> 16 is 74, and 74 % 2 picks entry 0.
      return (int)((mySeed >> 16) & 0x7FFF);
    }
  };
}

TEST_F(SYP_EffectTypeTest, AFullTypeReadsEveryField)
{
  // In place before Create(), so that assertions raised while the record is read count towards the
  // check at the end.
  ZavAssertCatcher locAsserts;
  std::unique_ptr<SYP_EffectType> t(SYP_EffectType::Create(Record("Full")));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetMaterial(), ROCK);
  EXPECT_EQ(t->GetPostEffectChance(), 35);
  // The script lines are joined in order, with a newline after each one, the last included.
  EXPECT_STREQ(t->GetScript(), "StartBloomFlash flash\nKillZone 20\n");

  ASSERT_EQ(t->GetNumSounds(), 2);
  EXPECT_EQ(t->mySoundIds[0], BOOM);
  EXPECT_EQ(t->mySoundIds[1], CRACK);

  ASSERT_EQ(t->GetNumDecalInfos(), 2);
  EXPECT_EQ(t->myDecals[0].myDecalId, SCORCH_A);
  EXPECT_STREQ(t->myDecals[0].myImageName.GetString(), "decals/scorch_a.tga");
  EXPECT_EQ(t->myDecals[1].myDecalId, SCORCH_B);
  // The record has one pair of radii for the whole type; both decals carry a copy of it.
  for (int i = 0; i < 2; ++i)
  {
    EXPECT_FLOAT_EQ(t->myDecals[i].myMinSize, 1.5f);
    EXPECT_FLOAT_EQ(t->myDecals[i].myMaxSize, 4.0f);
  }

  // Both record kinds, ModelEffect and PlainModelEffect, go into the same list and keep the
  // document's order.
  ASSERT_EQ(t->GetNumExplosionEffects(), 2);
  const SYP_EffectType::ModelEffect* e = t->GetExplosionEffect(0);
  ASSERT_NE(e, nullptr);
  EXPECT_FLOAT_EQ(e->myTimeToLive, 2.5f);
  EXPECT_EQ(e->myImpactOrientation, SYP_EffectType::HIT_ALIGNED_AND_DIRECTED);
  EXPECT_STREQ(e->myFile.GetString(), "effects/blast.krb");
  EXPECT_STREQ(e->myPhysFile.GetString(), "effects/blast_debris.zek");
  ASSERT_EQ(e->myRandomStates.Count(), 2);
  EXPECT_STREQ(e->myRandomStates[0].GetString(), "BIG");
  EXPECT_STREQ(e->myRandomStates[1].GetString(), "SMALL");
  EXPECT_FLOAT_EQ(e->myWind.mySpeed, 12.0f);
  EXPECT_FLOAT_EQ(e->myWind.myExpandTime, 0.5f);
  EXPECT_FLOAT_EQ(e->myWind.myTime, 3.0f);
  EXPECT_FLOAT_EQ(e->myWind.myRadius, 40.0f);

  // The record without physics, states or wind: all empty or 0.
  const SYP_EffectType::ModelEffect* f = t->GetExplosionEffect(1);
  ASSERT_NE(f, nullptr);
  // A negative time to live is kept as it is, not clamped to 0.
  EXPECT_FLOAT_EQ(f->myTimeToLive, -1.0f);
  EXPECT_EQ(f->myImpactOrientation, SYP_EffectType::WORLD_ALIGNED);
  EXPECT_STREQ(f->myPhysFile.GetString(), "");
  EXPECT_EQ(f->myRandomStates.Count(), 0);
  EXPECT_EQ(f->myWind.myTime, 0.0f);
  EXPECT_EQ(f->myWind.mySpeed, 0.0f);

  ASSERT_EQ(t->GetNumPostEffects(), 1);
  ASSERT_NE(t->GetPostEffect(0), nullptr);
  EXPECT_STREQ(t->GetPostEffect(0)->myFile.GetString(), "effects/smoke.krb");
  EXPECT_EQ(t->GetPostEffect(0)->myImpactOrientation, SYP_EffectType::HIT_ALIGNED_RANDOM_ROT);

  // Entries by index: null from the count on, and below 0.
  EXPECT_EQ(t->GetExplosionEffect(2), nullptr);
  EXPECT_EQ(t->GetExplosionEffect(-1), nullptr);
  EXPECT_EQ(t->GetPostEffect(1), nullptr);
  EXPECT_EQ(locAsserts.Count(), 0);
}

TEST_F(SYP_EffectTypeTest, OnlyTheExactOrientationTextsAreKnown)
{
  struct Case
  {
    const char* myText;
    int myOrientation;
    // Needed beside the value: 0 is also the result for the valid "WORLD_Y_UP_RANDOM_ROT", so only
    // the logged error tells an unknown text from that one.
    bool myErrorFlag;
  };
  const Case locCases[] = {
    {"WORLD_Y_UP_RANDOM_ROT", 0, false},
    {"HIT_ALIGNED_AND_DIRECTED", 1, false},
    {"HIT_ALIGNED_RANDOM_ROT", 2, false},
    {"WORLD_ALIGNED", 3, false},
    // More text after a known one, a different case, a prefix, nothing.
    {"WORLD_ALIGNED_X", 0, true},
    {"WORLD_ALIGNED ", 0, true},
    {"world_aligned", 0, true},
    {"WORLD_ALIGN", 0, true},
    {"", 0, true},
  };
  // The catcher and the log are made anew for each text, so the counts belong to that text alone.
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myText);
    ZavAssertCatcher locAsserts;
    ZavDebugCapture locLog;
    EXPECT_EQ(SYP_EffectType::ModelEffect::ParseOrientation(c.myText), c.myOrientation);
    EXPECT_EQ(locLog.CountErrors("impact orientation"), c.myErrorFlag ? 1 : 0);
    EXPECT_EQ(locAsserts.Count(), 0);
  }
  ZavDebugCapture locLog;
  // Null is handled like an unknown text: 0 and one logged error.
  EXPECT_EQ(SYP_EffectType::ModelEffect::ParseOrientation(nullptr), 0);
  EXPECT_EQ(locLog.CountErrors("impact orientation"), 1);
}

TEST_F(SYP_EffectTypeTest, AnOrientationWithMoreTextInDataGivesZeroAndTheTypeStillReads)
{
  const char* const locBody = R"(EffectType Long
{
	myMaterial "rock"
	myExplosions
	{
		PlainModelEffect PlainModelEffect(0)
		{
			myTimeToLive 1
			myImpactOrientation "WORLD_ALIGNEDLY"
			myFile "effects/a.krb"
		}
	}
}
)";
  std::unique_ptr<Zek> locDoc = syptest::MakeEffectZek(myDir.Path(), "long", locBody);
  ASSERT_NE(locDoc, nullptr);
  ZavAssertCatcher locAsserts;
  ZavDebugCapture locLog;
  std::unique_ptr<SYP_EffectType> t(SYP_EffectType::Create(locDoc->GetMember("Long", 2)));
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->GetExplosionEffect(0), nullptr);
  EXPECT_EQ(t->GetExplosionEffect(0)->myImpactOrientation, SYP_EffectType::WORLD_Y_UP_RANDOM_ROT);
  // The search is for the rejected text itself, so the error has to name what the data held.
  EXPECT_EQ(locLog.CountErrors("WORLD_ALIGNEDLY"), 1);
  EXPECT_EQ(locAsserts.Count(), 0);
}

TEST_F(SYP_EffectTypeTest, EmptyExplosionsAndSoundsWarnAndDrawNothing)
{
  ZavDebugCapture locLog;
  std::unique_ptr<SYP_EffectType> t(SYP_EffectType::Create(Record("Empty")));
  ASSERT_NE(t, nullptr);
  // Creation succeeds all the same: having neither models nor sounds is a warning, not a failure.
  EXPECT_EQ(locLog.CountDebug("SYP_EffectType::Init(): warning, effect had zero models and zero sounds"), 1);
  EXPECT_EQ(t->GetNumExplosionEffects(), 0);
  EXPECT_EQ(t->GetNumPostEffects(), 0);
  EXPECT_EQ(t->GetRandomExplosionEffect(), nullptr);
  EXPECT_EQ(t->GetRandomPostEffect(), nullptr);
  EXPECT_EQ(t->GetRandomDecalInfo(), nullptr);
  // With no sounds the draw gives id 0 and does not take a modulo by a count of 0.
  EXPECT_EQ(t->GetRandomSound(), 0u);
  // Starts at a value other than 0, so that the 0 checked below proves the failing call wrote to
  // it.
  uint32_t locId = 99;
  EXPECT_FALSE(t->GetRandomExplosionEffect(locId));
  EXPECT_EQ(locId, 0u);
  // An empty script is an empty string and not null; EXPECT_STREQ tells the two apart.
  EXPECT_STREQ(t->GetScript(), "");

  // A type with models and sounds does not warn.
  ZavDebugCapture locQuiet;
  std::unique_ptr<SYP_EffectType> f(SYP_EffectType::Create(Record("Full")));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(locQuiet.CountDebug("zero models and zero sounds"), 0);
}

TEST_F(SYP_EffectTypeTest, AMissingListFailsTheType)
{
  // The type without "myPostEffects"; the bare record misses all three.
  std::unique_ptr<Zek> locBare = syptest::MakeEffectZek(myDir.Path(), "bare", "WindEffect Bare\n{\n}\n");
  ASSERT_NE(locBare, nullptr);
  struct Case
  {
    const Zek* myData;
    const char* myError;
  };
  const Case locCases[] = {
    {Record("NoPosts"), "\"myPostEffects\""},
    {locBare->GetMember("Bare", 2), "\"myExplosions\""},
    {nullptr, nullptr},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myError ? c.myError : "null data");
    ZavDebugCapture locLog;
    EXPECT_EQ(SYP_EffectType::Create(c.myData), nullptr);
    // For null data only the null result is checked; no error text is expected or ruled out.
    if (c.myError)
    {
      EXPECT_EQ(locLog.CountErrors(c.myError), 1);
    }
  }
}

TEST_F(SYP_EffectTypeTest, ModelEffectsHaveProcessWideIdsWhileTheyLive)
{
  std::unique_ptr<SYP_EffectType> a(SYP_EffectType::Create(Record("Full")));
  std::unique_ptr<SYP_EffectType> b(SYP_EffectType::Create(Record("Full")));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  std::vector<uint32_t> locIds;
  // Both types come from the same record, so distinct ids show that an id belongs to a loaded
  // effect and not to its content. Two explosions and one post effect in each type make 6.
  for (const SYP_EffectType* t : {a.get(), b.get()})
  {
    for (int i = 0; i < t->GetNumExplosionEffects(); ++i)
      locIds.push_back(t->myExplosionEffects[i]);
    for (int i = 0; i < t->GetNumPostEffects(); ++i)
      locIds.push_back(t->myPostEffects[i]);
  }
  ASSERT_EQ(locIds.size(), 6u);
  for (size_t i = 0; i < locIds.size(); ++i)
  {
    // 0 is kept free as "no effect": looking it up below gives null.
    EXPECT_NE(locIds[i], 0u);
    for (size_t k = 0; k < i; ++k)
      EXPECT_NE(locIds[i], locIds[k]) << i << " " << k;
  }
  EXPECT_EQ(SYP_EffectType::FindModelEffect(a->myExplosionEffects[1]), a->GetExplosionEffect(1));
  EXPECT_EQ(SYP_EffectType::FindModelEffect(b->myPostEffects[0]), b->GetPostEffect(0));
  EXPECT_EQ(SYP_EffectType::FindModelEffect(0), nullptr);
  // Copied first, because the list that holds the id is destroyed with the type.
  const uint32_t locGone = a->myExplosionEffects[0];
  a.reset();
  // Destroying the type takes its effects out of the lookup, so a stale id gives null and not a
  // dangling pointer; the other type's ids still resolve.
  EXPECT_EQ(SYP_EffectType::FindModelEffect(locGone), nullptr);
  EXPECT_NE(SYP_EffectType::FindModelEffect(b->myExplosionEffects[0]), nullptr);
}

TEST_F(SYP_EffectTypeTest, RandomDrawsTakeTheCoreGeneratorModuloTheCount)
{
  std::unique_ptr<SYP_EffectType> t(SYP_EffectType::Create(Record("Full")));
  ASSERT_NE(t, nullptr);
  // Seeds the shared generator like the local copy. From here both must advance in step, so the
  // order of the calls in the loop matters: explosion, sound, decal, post effect.
  KC_SRand(11);
  Lcg locLcg = {11u};
  for (int i = 0; i < 40; ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(t->GetRandomExplosionEffect(), t->GetExplosionEffect(locLcg.Next() % 2));
    EXPECT_EQ(t->GetRandomSound(), locLcg.Next() % 2 == 0 ? BOOM : CRACK);
    EXPECT_EQ(t->GetRandomDecalInfo(), &t->myDecals[locLcg.Next() % 2]);
    // One post effect: still one draw.
    EXPECT_EQ(t->GetRandomPostEffect(), t->GetPostEffect(0));
    // Advances the copy for the post effect's draw, whose value cannot matter with one entry.
    // Without it the next round would compare against shifted numbers.
    locLcg.Next();
  }
  // After 40 rounds of 4 draws both generators must give the same 161st number, which also catches
  // a function that draws too often or not at all.
  EXPECT_EQ(KC_Rand(), locLcg.Next());
}
