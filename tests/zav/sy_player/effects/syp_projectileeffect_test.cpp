// Projectile effects: the hit-effect set chosen by name (the later of two
// sets of one name), the material look-up with the first type for a
// material no type names, the flying sound and the id, each logged failure
// of Init, and the precaching of the projectile's and the hit effects'
// models in the 3D layer's test world.
#include "syp_projectileeffect.h"

#include "syp_effectfixtures.h"
#include "zavp_world3dtest.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  // Hashes from Python's zlib.adler32.
  const uint32_t ROCK = 71958960u;
  // No type of the chosen "shell" set names mud, so this is a material the document knows but that
  // set lacks.
  const uint32_t MUD = 43516231u;
  const uint32_t METAL = 105120276u;
  // Compared with the effect's id, which is the hash of the model path and not of the projectile's
  // name.
  const uint32_t SHELL_MODEL = 1003816597u;  // "effects/shell.krb"
  const uint32_t WHISTLE = 1178863432u;      // "sounds/whistle.wav"

  // One explosion of aFile; the type's script tells the types apart.
  std::string locType(const char* aMaterial, const char* aScript, const std::string& aFile)
  {
    // aScript becomes the single line of the effect script and is read back with a line feed
    // added, so "metal" returns as "metal\n".
    return std::string("\t\t\t\tEffectType EffectType(0)\n\t\t\t\t{\n\t\t\t\t\tmyMaterial \"") + aMaterial +
           "\"\n\t\t\t\t\tmyExplosions\n\t\t\t\t\t{\n\t\t\t\t\t\tPlainModelEffect PlainModelEffect(0)\n\t\t\t\t\t\t{\n"
           "\t\t\t\t\t\t\tmyTimeToLive 1\n\t\t\t\t\t\t\tmyImpactOrientation \"WORLD_ALIGNED\"\n\t\t\t\t\t\t\tmyFile \"" +
           aFile + "\"\n\t\t\t\t\t\t}\n\t\t\t\t\t}\n\t\t\t\t\tmyEffectScript\n\t\t\t\t\t{\n\t\t\t\t\t\tTEXT Line(0) \"" +
           aScript + "\"\n\t\t\t\t\t}\n\t\t\t\t}\n";
  }

  std::string locSet(const char* aName, const std::string& someTypes)
  {
    // someTypes goes in unchanged between the braces, so an empty string gives a set that exists
    // but holds no types, as "none" does.
    return std::string("\t\tHitEffectSet HitEffectSet(0)\n\t\t{\n\t\t\tmyName \"") + aName +
           "\"\n\t\t\tmyHitEffects\n\t\t\t{\n" + someTypes + "\t\t\t}\n\t\t}\n";
  }

  std::string locProjectile(const char* aName, const std::string& aModel, const char* aSet)
  {
    // aSet is only a name here; Init has to find the set in the hit-effect document. An empty
    // aModel still writes the myModelFile key, with an empty value.
    return std::string("Projectile ") + aName + "\n{\n\tmyModelFile \"" + aModel +
           "\"\n\tmyPostHitTimeToLive 2.5\n\tmyHitEffect \"" + aSet +
           "\"\n\tmySoundSource\n\t{\n\t\tmyBaseFrequency 22050\n\t\tmySound \"sounds/whistle.wav\"\n"
           "\t\tmySpeedShiftFlag 1\n\t}\n}\n";
  }

  // Set 0 and set 2 share the name "shell": the later one holds rock, metal
  // and a second rock type, no mud. Set 3 has a type without post effects.
  std::string locDocument(const std::string& aModel, const std::string& anExplosion)
  {
    // It is placed after a working type in "broken", so it has index 1, the number the expected
    // error names.
    const std::string locNoPosts = "\t\t\t\tEffectTypeWithoutPosts EffectTypeWithoutPosts(0)\n\t\t\t\t{\n"
                                   "\t\t\t\t\tmyMaterial \"mud\"\n\t\t\t\t}\n";
    // The order of the sets fixes their indices: "shell" 0, "bullet" 1, "shell" 2, "broken" 3,
    // "none" 4. The projectiles stand beside Doc at the top level, so the fixture looks both up
    // from the root.
    return "HitEffectDocument Doc\n{\n\tmyHitEffects\n\t{\n" + locSet("shell", locType("mud", "early", anExplosion)) +
           locSet("bullet", locType("rock", "bullet", anExplosion)) +
           locSet("shell", locType("rock", "first rock", anExplosion) + locType("metal", "metal", anExplosion) +
                             locType("rock", "second rock", anExplosion)) +
           locSet("broken", locType("rock", "fine", anExplosion) + locNoPosts) + locSet("none", "") + "\t}\n}\n" +
           locProjectile("Shell", aModel, "shell") + locProjectile("Lost", aModel, "nothing") +
           locProjectile("Broken", aModel, "broken") + locProjectile("None", aModel, "none") +
           locProjectile("NoModel", "", "shell");
  }

  class SYP_ProjectileEffectTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myDoc = syptest::MakeEffectZek(myDir.Path(), "hits", locDocument("effects/shell.krb", "effects/blast.krb"));
      // A fatal failure in SetUp keeps the test body from running, so the look-ups below never go
      // through a null myDoc.
      ASSERT_NE(myDoc, nullptr);
    }
    const Zek* Projectile(const char* aName) const { return myDoc->GetMember(aName, 2); }
    const Zek* Hits() const { return myDoc->GetMember("Doc", 2); }

    // Declared before myDoc so that it is destroyed after it: the document goes first, then its
    // directory.
    ZavTempDir myDir;
    std::unique_ptr<Zek> myDoc;
  };
}

TEST_F(SYP_ProjectileEffectTest, TheLaterSetOfTheNameIsChosenAndReadWhole)
{
  std::unique_ptr<SYP_ProjectileEffect> p(SYP_ProjectileEffect::Create(Projectile("Shell"), Hits()));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ((uint32_t)p->GetId(), SHELL_MODEL);
  EXPECT_STREQ(p->GetModelFile(), "effects/shell.krb");
  EXPECT_FLOAT_EQ(p->GetPostHitTimeToLive(), 2.5f);
  // The same pointer is expected, not an equal copy: the effect refers to the document's own
  // member, so the document has to outlive the effect.
  EXPECT_EQ(p->GetData(), Projectile("Shell"));
  // The index counts all sets of the document, "bullet" at 1 included, and not just those named
  // "shell".
  EXPECT_EQ(p->GetHitEffectSetIndex(), 2);
  ASSERT_EQ(p->GetNumHitEffects(), 3);
  // The types keep the document's order, and the second rock type is kept as well, although a
  // look-up by material does not reach it.
  EXPECT_STREQ(p->GetHitEffectAt(0)->GetScript(), "first rock\n");
  EXPECT_STREQ(p->GetHitEffectAt(1)->GetScript(), "metal\n");
  EXPECT_STREQ(p->GetHitEffectAt(2)->GetScript(), "second rock\n");
  // One past the last type gives null, so a caller can test the result instead of the index.
  EXPECT_EQ(p->GetHitEffectAt(3), nullptr);

  const SYP_ProjectileEffect::FlyingSound& s = p->GetFlyingSound();
  EXPECT_EQ(s.myBaseFrequency, 22050);
  EXPECT_EQ(s.mySoundHash, WHISTLE);
  EXPECT_TRUE(s.mySpeedShiftFlag);
  // The projectile's text has no key for this flag, so false is what a missing key leaves.
  EXPECT_FALSE(s.myDopplerShiftFlag);
}

TEST_F(SYP_ProjectileEffectTest, AMaterialTakesItsFirstTypeAndAnUnnamedOneTheFirstOfTheSet)
{
  std::unique_ptr<SYP_ProjectileEffect> p(SYP_ProjectileEffect::Create(Projectile("Shell"), Hits()));
  ASSERT_NE(p, nullptr);
  struct Case
  {
    uint32_t myMaterial;
    // Index within the chosen set, not within the document.
    int myType;
  };
  // Mud was only in the earlier set of the name.
  const Case locCases[] = {{ROCK, 0}, {METAL, 1}, {MUD, 0}, {12345u, 0}, {0u, 0}};
  // Rock gives type 0 although type 2 names it too. Mud, 12345 and 0 match nothing and fall back
  // to type 0. Metal is the row that tells a real match from the fallback, since its answer is 1.
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myMaterial);
    EXPECT_EQ(p->GetHitEffect(c.myMaterial), p->GetHitEffectAt(c.myType));
    // The set the hit objects are given answers the same.
    EXPECT_EQ(p->GetEffectSet()->Find(c.myMaterial), p->GetHitEffectAt(c.myType));
  }

  // A set without effect types: nothing for any material.
  std::unique_ptr<SYP_ProjectileEffect> locNone(SYP_ProjectileEffect::Create(Projectile("None"), Hits()));
  // An empty set is no failure: Create succeeds, unlike for "Lost", whose set name is not found at
  // all.
  ASSERT_NE(locNone, nullptr);
  EXPECT_EQ(locNone->GetNumHitEffects(), 0);
  // With no first type to fall back on, the look-up gives null, so callers must be ready for that
  // even with a valid effect.
  EXPECT_EQ(locNone->GetHitEffect(ROCK), nullptr);
  EXPECT_EQ(locNone->GetEffectSet()->Find(ROCK), nullptr);
}

TEST_F(SYP_ProjectileEffectTest, EachFailureOfInitIsLoggedAndLeavesNothing)
{
  struct Case
  {
    const char* myProjectile;
    bool myWithDocument;
    // Expected exactly once in the log of its case.
    const char* myError;
  };
  // A null document is reported like an unknown set name. In "Broken" type 0 is created and type 1
  // fails. The message for "NoModel" names the hit-effect set, not the projectile.
  const Case locCases[] = {
    {"Lost", true, "Could not find hiteffect set for nothing"},
    {"Shell", false, "Could not find hiteffect set for shell"},
    {"Broken", true, "Failed to Create Hit effect 1"},
    {"NoModel", true, "ARTTEAM: myModelFile not set for projectile used by hit effect: 'shell'"},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myProjectile);
    // A new capture for each case, opened before Create, so that errors of earlier cases are not
    // counted.
    ZavDebugCapture locLog;
    EXPECT_EQ(SYP_ProjectileEffect::Create(Projectile(c.myProjectile), c.myWithDocument ? Hits() : nullptr), nullptr);
    EXPECT_EQ(locLog.CountErrors(c.myError), 1);
  }
  // For a null projectile just the null result is checked; no capture is open here, so any message
  // goes unexamined.
  EXPECT_EQ(SYP_ProjectileEffect::Create(nullptr, Hits()), nullptr);
}

namespace
{
  class SYP_ProjectileEffectWorldTest : public syptest::EffectWorldTest
  {
  protected:
    // Takes the model paths as arguments because Init loads the models in this world, so each test
    // decides which of them exist.
    std::unique_ptr<Zek> Document(const std::string& aModel, const std::string& anExplosion)
    {
      return syptest::MakeEffectZek(myDir.Path(), "hits", locDocument(aModel, anExplosion));
    }
    ZavTempDir myDir;
  };
}

TEST_F(SYP_ProjectileEffectWorldTest, TheProjectileAndEveryHitEffectModelArePrecached)
{
  std::unique_ptr<Zek> locDoc = Document(Model("unit.krb"), Model("prop.krb"));
  ASSERT_NE(locDoc, nullptr);
  ZavDebugCapture locLog;
  std::unique_ptr<SYP_ProjectileEffect> p(
    SYP_ProjectileEffect::Create(locDoc->GetMember("Shell", 2), locDoc->GetMember("Doc", 2)));
  // The last logged error is shown as the reason for a failure. The check for an empty list is
  // needed because back() on an empty container is undefined.
  ASSERT_NE(p, nullptr) << (locLog.Errors().empty() ? "" : locLog.Errors().back());
  // Init has already precached this type, so this also shows that a repeated call succeeds.
  EXPECT_TRUE(p->PrecacheEffectType(p->GetHitEffectAt(0)));
  EXPECT_FALSE(p->PrecacheEffectType(nullptr));
}

TEST_F(SYP_ProjectileEffectWorldTest, AModelThatDoesNotLoadFailsInit)
{
  struct Case
  {
    const char* myModel;
    const char* myExplosion;
    const char* myError;
  };
  // Each row breaks one model and keeps the other loadable, so the error shows which step failed.
  // All types of the set share the explosion file, so the first to fail is number 0.
  const Case locCases[] = {
    {"missing.krb", "prop.krb", "Failed to pre cache zod "},
    {"unit.krb", "missing.krb", "Failed to precache hit effect 0"},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myError);
    std::unique_ptr<Zek> locDoc = Document(Model(c.myModel), Model(c.myExplosion));
    ASSERT_NE(locDoc, nullptr);
    ZavDebugCapture locLog;
    EXPECT_EQ(SYP_ProjectileEffect::Create(locDoc->GetMember("Shell", 2), locDoc->GetMember("Doc", 2)), nullptr);
    EXPECT_EQ(locLog.CountErrors(c.myError), 1);
  }
}
