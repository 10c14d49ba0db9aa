// Explosions in the 3D layer's test world: the end of a life of 0 (also
// with the fade flag, which has nothing to fade over), a negative life that
// neither fades nor follows, the fade's alpha over the second half of the
// life, the frames of the impact orientations (a hit along its normal gives
// the identity), following the owner and leaving its list, the trees' wind
// push, refused hit normals, random states and clouds. Expected frames,
// alphas and positions come from numpy (float32).
#include "syp_explosion.h"

#include "kc_misc.h"
#include "kr_mainobject.h"
#include "sy3d_rep.h"
#include "syp_effectfixtures.h"
#include "zavp_world3dtest.h"
#include "za3d_speedtreeforest.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavp_gameobject_static.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace
{
  // Make puts its explosions here, so a model still at HIT has not been moved by an owner.
  const KC_Vector3f HIT(300.0f, 5.0f, 400.0f);
  const KC_Vector3f UP(0.0f, 1.0f, 0.0f);

  // A placed object the explosions can follow.
  class TestOwner : public ZAVP_GameObject_Static
  {
  public:
    TestOwner() : ZAVP_GameObject_Static(nullptr) {}
    void SpawnDecal(const SYP_EffectType&, const KC_Vector3f&) override {}
    // Hands out the address of the member itself, so the matrix has to live as long as the owner
    // does.
    const KC_Matrix44* GetTransform() const override { return &myTransform; }
    // Sets both ends of the link by hand. The list entry lets a dying owner find and detach the
    // explosion; the back pointer lets the explosion read the owner's transform and leave the list
    // when it is deleted first. With one end missing, one of the two deletion orders would leave a
    // dangling pointer.
    void Attach(SYP_Explosion* anExplosion)
    {
      myPostEffects.Add(anExplosion);
      anExplosion->myOwner = this;
    }
    // A quarter turn about y, then moved to (100, 0, 200).
    KC_Matrix44 myTransform = KC_Matrix44(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 100, 0, 200, 1);
  };

  // The tolerance is absolute. Around 300 to 400 neighbouring floats lie about 3e-5 apart, so for
  // the x and z of HIT this is an exact comparison, while axis components near 1 may be off by
  // several rounding steps.
  void locExpectVector(const KC_Vector3f& anActual, float anX, float aY, float aZ, const char* aName)
  {
    EXPECT_NEAR(anActual.x, anX, 1e-5f) << aName;
    EXPECT_NEAR(anActual.y, aY, 1e-5f) << aName;
    EXPECT_NEAR(anActual.z, aZ, 1e-5f) << aName;
  }

  // Vectors are rows here: rows 0 to 2 are the x, y and z axes and row 3 is the position. The
  // fourth column is dropped.
  KC_Vector3f locRow(const KC_Matrix44& aMatrix, int aRow)
  {
    return KC_Vector3f(aMatrix(aRow, 0), aMatrix(aRow, 1), aMatrix(aRow, 2));
  }

  // The tests start with the clock at 100, so the default life of 4 ends at 104. WORLD_ALIGNED
  // gives the identity frame, which keeps orientation out of the tests that are about something
  // else.
  class SYP_ExplosionTest : public syptest::EffectWorldTest
  {
  protected:
    void SetUp() override
    {
      syptest::EffectWorldTest::SetUp();
      myEffect.myFile = Model("unit.krb").c_str();
      myEffect.myImpactOrientation = SYP_EffectType::WORLD_ALIGNED;
      myEffect.myTimeToLive = 4.0f;
    }
    // Builds from myEffect as it stands at the call, so a test changes the effect first and calls
    // this afterwards. The result is null when creation is refused, and the caller owns it
    // otherwise. The defaults make direction and normal parallel, which leaves nothing to build a
    // directed frame from.
    std::unique_ptr<SYP_Explosion> Make(bool aFadeFlag, const KC_Vector3f& aDirection = UP,
                                        const KC_Vector3f& aNormal = UP)
    {
      return std::unique_ptr<SYP_Explosion>(
        SYP_Explosion::CreateFromModelEffect(nullptr, HIT, aDirection, aNormal, &myEffect, aFadeFlag));
    }

    // gtest builds a new fixture for each test, so changes to the effect do not reach the next
    // test. Within one test they stay until overwritten.
    SYP_EffectType::ModelEffect myEffect;
  };
}

TEST_F(SYP_ExplosionTest, ALifeOfZeroIsFinishedAtTheFirstUpdate)
{
  // The end time equals the creation time, and an explosion is over as soon as the clock reaches
  // its end. The fade span is 0 as well, so an alpha taken from remaining time over span would be
  // 0 / 0; the expected result is a plain 0.
  myEffect.myTimeToLive = 0.0f;
  for (bool locFade : {false, true})
  {
    SCOPED_TRACE(locFade);
    ZavAssertCatcher locAsserts;
    std::unique_ptr<SYP_Explosion> e = Make(locFade);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->GetModel(), nullptr);
    // Still at the creation time.
    EXPECT_FALSE(e->Update());
    // With the fade flag there is nothing left to show.
    EXPECT_EQ(e->GetModel()->GetAlpha(), locFade ? 0 : 255);
    // A further update past the end must give the same answer and leave the alpha alone.
    KI_Time::ourCurrentTime = 100.5f;
    EXPECT_FALSE(e->Update());
    EXPECT_EQ(e->GetModel()->GetAlpha(), locFade ? 0 : 255);
    // The clock is a static that the loop does not reset, so it goes back to 100 for the second
    // pass.
    KI_Time::ourCurrentTime = 100.0f;
    EXPECT_EQ(locAsserts.Count(), 0);
  }
}

TEST_F(SYP_ExplosionTest, ANegativeLifeNeitherEndsNorFadesNorFollows)
{
  myEffect.myTimeToLive = -1.0f;
  std::unique_ptr<SYP_Explosion> e = Make(true);
  ASSERT_NE(e, nullptr);
  // The negative life is kept as the end time itself. Added to the clock it would give 99, and the
  // first update at 100 would already end the explosion.
  EXPECT_EQ(e->GetEndTime(), -1.0f);
  TestOwner locOwner;
  // If it followed this owner, HIT would be carried to (500, 5, -100): x = 400 + 100, z = -300 +
  // 200. The owner is declared after the explosion, so it is destroyed first and detaches it.
  locOwner.Attach(e.get());
  for (float locTime : {100.0f, 101.0f, 5000.0f})
  {
    KI_Time::ourCurrentTime = locTime;
    EXPECT_TRUE(e->Update()) << locTime;
  }
  EXPECT_EQ(e->GetModel()->GetAlpha(), 255);
  locExpectVector(e->GetModel()->GetPosition(), HIT.x, HIT.y, HIT.z, "position");
}

TEST_F(SYP_ExplosionTest, TheFadeRunsOverTheSecondHalfOfTheLife)
{
  std::unique_ptr<SYP_Explosion> e = Make(true);
  ASSERT_NE(e, nullptr);
  // Half of the life after creation: 100 + 4 / 2.
  EXPECT_FLOAT_EQ(e->GetFadeStartTime(), 102.0f);
  EXPECT_FLOAT_EQ(e->GetEndTime(), 104.0f);
  struct Step
  {
    float myTime;
    // 255 times the remaining part of the two fade seconds, rounded to the nearest: at 103 it is
    // 127.5, giving 128, and at 103.9 it is 12.75, giving 13. Cutting off the fraction would give
    // 127 and 12, and 254 instead of 255 at 102.001.
    int myAlpha;
    // False at exactly 104: the end time no longer belongs to the life. That last update still
    // writes the alpha of 0.
    bool myAliveFlag;
  };
  // Life 4 from time 100: the fade from 102 to 104 (numpy, float32).
  const Step locSteps[] = {
    {101.0f, 255, true}, {102.0f, 255, true}, {102.001f, 255, true},
    {103.0f, 128, true}, {103.9f, 13, true},  {104.0f, 0, false},
  };
  for (const Step& s : locSteps)
  {
    KI_Time::ourCurrentTime = s.myTime;
    // Update writes the alpha, so it has to run before the alpha is read.
    EXPECT_EQ(e->Update(), s.myAliveFlag) << s.myTime;
    EXPECT_EQ(e->GetModel()->GetAlpha(), s.myAlpha) << s.myTime;
  }
  // Without the flag the model keeps its alpha to the end.
  KI_Time::ourCurrentTime = 100.0f;
  std::unique_ptr<SYP_Explosion> locPlain = Make(false);
  ASSERT_NE(locPlain, nullptr);
  // The moment at which the fading explosion above was down to 13.
  KI_Time::ourCurrentTime = 103.9f;
  EXPECT_TRUE(locPlain->Update());
  EXPECT_EQ(locPlain->GetModel()->GetAlpha(), 255);
}

TEST_F(SYP_ExplosionTest, TheImpactOrientationGivesTheFrame)
{
  struct Case
  {
    const char* myName;
    int myOrientation;
    // The normal comes first here, while Make takes the direction first; the call below swaps
    // them.
    KC_Vector3f myNormal, myDirection;
    // First case: n = (0, 1, 0) and d = (1, 0, 1) give n x d = (1, 0, -1), normalised to (0.7071,
    // 0, -0.7071), and x x n = (0.7071, 0, 0.7071). When d is zero or parallel to n the cross
    // product vanishes and cannot be normalised, so the whole frame falls back to the identity.
    float myX[3], myY[3], myZ[3];
  };
  // Rows from numpy: y = n, x = n x d, z = x x n, each normalised.
  const Case locCases[] = {
    {"aligned and directed", SYP_EffectType::HIT_ALIGNED_AND_DIRECTED, KC_Vector3f(0, 2, 0), KC_Vector3f(1, 0, 1),
     {0.70710677f, 0, -0.70710677f}, {0, 1, 0}, {0.70710677f, 0, 0.70710677f}},
    {"tilted normal", SYP_EffectType::HIT_ALIGNED_AND_DIRECTED, KC_Vector3f(1, 1, 0), KC_Vector3f(0, 0, -3),
     {-0.70710677f, 0.70710677f, 0}, {0.70710677f, 0.70710677f, 0}, {0, 0, -1}},
    {"direction along the normal", SYP_EffectType::HIT_ALIGNED_AND_DIRECTED, KC_Vector3f(0, 1, 0),
     KC_Vector3f(0, -5, 0), {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {"zero direction", SYP_EffectType::HIT_ALIGNED_AND_DIRECTED, KC_Vector3f(0, 1, 0), KC_Vector3f(0, 0, 0),
     {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {"world aligned", SYP_EffectType::WORLD_ALIGNED, KC_Vector3f(1, 1, 0), KC_Vector3f(0, 0, -3), {1, 0, 0},
     {0, 1, 0}, {0, 0, 1}},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    myEffect.myImpactOrientation = c.myOrientation;
    std::unique_ptr<SYP_Explosion> e = Make(false, c.myDirection, c.myNormal);
    ASSERT_NE(e, nullptr);
    locExpectVector(locRow(e->myPlacement, 0), c.myX[0], c.myX[1], c.myX[2], "x");
    locExpectVector(locRow(e->myPlacement, 1), c.myY[0], c.myY[1], c.myY[2], "y");
    locExpectVector(locRow(e->myPlacement, 2), c.myZ[0], c.myZ[1], c.myZ[2], "z");
    locExpectVector(locRow(e->myPlacement, 3), HIT.x, HIT.y, HIT.z, "position");
    // No update has run yet, so the model must have received its frame at creation. Checking x and
    // z is enough, since they fix the y axis of an orthonormal frame.
    const KC_Matrix33 locModel = e->GetModel()->GetOrientation();
    locExpectVector(locModel.myXAxis, c.myX[0], c.myX[1], c.myX[2], "model x");
    locExpectVector(locModel.myZAxis, c.myZ[0], c.myZ[1], c.myZ[2], "model z");
  }
}

TEST_F(SYP_ExplosionTest, RandomRotationsKeepTheirUpAxisAndAnOrthonormalFrame)
{
  // Length 5, so the normalised up axis is (0, 0.6, 0.8).
  const KC_Vector3f locNormal = KC_Vector3f(0.0f, 3.0f, 4.0f);
  // The angle is random, so the test checks what must hold for every draw instead of fixed values,
  // and repeats to cover many angles.
  for (int k = 0; k < 20; ++k)
  {
    for (int locOrientation : {SYP_EffectType::WORLD_Y_UP_RANDOM_ROT, SYP_EffectType::HIT_ALIGNED_RANDOM_ROT})
    {
      SCOPED_TRACE(testing::Message() << k << " " << locOrientation);
      myEffect.myImpactOrientation = locOrientation;
      std::unique_ptr<SYP_Explosion> e = Make(false, UP, locNormal);
      ASSERT_NE(e, nullptr);
      const KC_Vector3f x = locRow(e->myPlacement, 0), y = locRow(e->myPlacement, 1), z = locRow(e->myPlacement, 2);
      // This orientation ignores the hit normal and keeps the world's y axis; the other one takes
      // the normal as its y axis.
      if (locOrientation == SYP_EffectType::WORLD_Y_UP_RANDOM_ROT)
        locExpectVector(y, 0, 1, 0, "y");
      else if (!(x.x == 1.0f && y.y == 1.0f && z.z == 1.0f))  // a degenerate draw gives the identity
        locExpectVector(y, 0.0f, 0.6f, 0.8f, "y");
      for (const KC_Vector3f& v : {x, y, z})
        EXPECT_NEAR(v.Length(), 1.0f, 1e-5f);
      // Together with the unit lengths this makes the frame orthonormal. The identity of a
      // degenerate draw passes too.
      EXPECT_NEAR(x.Dot(y), 0.0f, 1e-5f);
      EXPECT_NEAR(x.Dot(z), 0.0f, 1e-5f);
      EXPECT_NEAR(y.Dot(z), 0.0f, 1e-5f);
    }
  }
}

TEST_F(SYP_ExplosionTest, AnExplosionFollowsItsOwnerAndLeavesItsList)
{
  // Local frame: the opposite quarter turn at (1, 2, 3); through the
  // owner's matrix the world's axes at (103, 2, 199) (numpy).
  std::unique_ptr<SYP_Explosion> e = Make(true);
  ASSERT_NE(e, nullptr);
  // The model's frame is the local one times the owner's: x = 3 + 100, y = 2, z = -1 + 200, and
  // the two quarter turns cancel out. Multiplied the other way round, the position would be (-199,
  // 2, 103).
  e->myPlacement = KC_Matrix44(0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1, 2, 3, 1);
  {
    TestOwner locOwner;
    locOwner.Attach(e.get());
    EXPECT_TRUE(e->Update());
    locExpectVector(e->GetModel()->GetPosition(), 103.0f, 2.0f, 199.0f, "position");
    const KC_Matrix33 locModel = e->GetModel()->GetOrientation();
    locExpectVector(locModel.myXAxis, 1, 0, 0, "x");
    locExpectVector(locModel.myYAxis, 0, 1, 0, "y");
    locExpectVector(locModel.myZAxis, 0, 0, 1, "z");
    // Deleted first, it leaves the owner's list.
    e.reset();
    // If the entry stayed, the owner's destructor at the end of this block would reach a deleted
    // explosion.
    EXPECT_EQ(locOwner.GetNumPostEffects(), 0);
  }
  // The owner going first detaches its explosions: they stay where they are.
  e = Make(true);
  ASSERT_NE(e, nullptr);
  {
    TestOwner locOwner;
    locOwner.Attach(e.get());
    // Set before the block closes, because the owner's destructor runs at the brace and the detach
    // time is taken from the clock there.
    KI_Time::ourCurrentTime = 101.0f;
  }
  EXPECT_EQ(e->myOwner, nullptr);
  EXPECT_EQ(e->myDetachTime, 101.0f);
  // There was no update while the owner lived, so the model is still at its creation position, and
  // the fade at 101 has not begun.
  EXPECT_TRUE(e->Update());
  locExpectVector(e->GetModel()->GetPosition(), HIT.x, HIT.y, HIT.z, "position");
}

TEST_F(SYP_ExplosionTest, OnlyAWindTimeAboveZeroPushesTheTrees)
{
  // The wind goes to this single instance, so it has to exist before an explosion is made.
  ASSERT_TRUE(ZA3D_SpeedTree::Create());
  ZA3D_SpeedTree* locTrees = ZA3D_SpeedTree::GetInstance();
  ASSERT_NE(locTrees, nullptr);
  const int locBefore = locTrees->myWindSources.Count();
  myEffect.myWind.mySpeed = 12.0f;
  myEffect.myWind.myRadius = 40.0f;
  myEffect.myWind.myExpandTime = 0.5f;
  // Speed and radius are set, so the time alone decides that no source is added.
  myEffect.myWind.myTime = 0.0f;
  EXPECT_NE(Make(false), nullptr);
  EXPECT_EQ(locTrees->myWindSources.Count(), locBefore);
  myEffect.myWind.myTime = 3.0f;
  // The explosion is deleted at the end of this statement, yet its wind source is counted
  // afterwards: the source does not depend on the explosion that made it.
  EXPECT_NE(Make(false), nullptr);
  ASSERT_EQ(locTrees->myWindSources.Count(), locBefore + 1);
  const ZA3D_SpeedTreeWindSource* s = locTrees->myWindSources.GetLast();
  EXPECT_EQ(s->myKind, ZA3D_SpeedTreeWindSource::KIND_SHOCKWAVE);
  locExpectVector(s->myPosition, HIT.x, HIT.y, HIT.z, "position");
  // A shock wave grows from 0 to its radius.
  EXPECT_FLOAT_EQ(s->myFullRadius, 40.0f);
  EXPECT_FLOAT_EQ(s->myStrength, 12.0f);
  EXPECT_FLOAT_EQ(s->myLifetime, 3.0f);
  EXPECT_FLOAT_EQ(s->myExpandTime, 0.5f);
  // The test sets no oscillation values in the effect, so these two hold without its choosing
  // them.
  EXPECT_FLOAT_EQ(s->myOscillationAmount, 0.1f);
  EXPECT_FLOAT_EQ(s->myOscillationFrequency, 1.0f);
  ZA3D_SpeedTree::Destroy();
}

TEST_F(SYP_ExplosionTest, AHitNormalBeyondTheLimitIsRefusedAndLogged)
{
  const float locNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case
  {
    KC_Vector3f myNormal;
    bool myMadeFlag;
  };
  // The limit itself is accepted and 100001 is refused, with either sign. NaN fails every
  // comparison, so the check must accept what is within the limit; one that only refuses what is
  // larger would let NaN through.
  const Case locCases[] = {
    {KC_Vector3f(0, 100000.0f, 0), true},     {KC_Vector3f(-100000.0f, 0, 1), true},
    {KC_Vector3f(100001.0f, 0, 0), false},    {KC_Vector3f(0, -100001.0f, 0), false},
    {KC_Vector3f(0, 1, -666666688.0f), false}, {KC_Vector3f(0, locNaN, 0), false},
  };
  myEffect.myImpactOrientation = SYP_EffectType::HIT_ALIGNED_AND_DIRECTED;
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(testing::Message() << c.myNormal.x << " " << c.myNormal.y << " " << c.myNormal.z);
    // Created anew for each case, so both counts start at zero.
    ZavAssertCatcher locAsserts;
    ZavDebugCapture locLog;
    std::unique_ptr<SYP_Explosion> e = Make(false, KC_Vector3f(1, 0, 0), c.myNormal);
    EXPECT_EQ(e != nullptr, c.myMadeFlag);
    EXPECT_EQ(locLog.CountErrors("is refused"), c.myMadeFlag ? 0 : 1);
    // The check that callers can make beforehand must agree with what creation does.
    EXPECT_EQ(SYP_Explosion::IsValidHitNormal(c.myNormal), c.myMadeFlag);
    EXPECT_EQ(locAsserts.Count(), 0);
  }
}

TEST_F(SYP_ExplosionTest, TheModelTakesARandomStateAndMissingPartsFailOrAreLeftOut)
{
  // With a single entry the random choice is certain.
  myEffect.myRandomStates.Add(KC_String("OPEN"));
  std::unique_ptr<SYP_Explosion> e = Make(false);
  ASSERT_NE(e, nullptr);
  ASSERT_NE(e->GetModel()->myMainObject, nullptr);
  // The first letter sits in the lowest byte: 4F, 50, 45, 4E read upwards.
  EXPECT_EQ(e->GetModel()->myMainObject->GetCurrentStateTag(0), 0x4E45504Fu);  // "OPEN"
  EXPECT_EQ(e->GetModel()->myObjectType, SY3D_Rep::OBJECTTYPE_EXPLOSION);

  // Debris that does not load leaves the explosion without it.
  myEffect.myPhysFile = "nothing_here.zek";
  e = Make(false);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetPhysRep(), nullptr);

  // No model, no explosion; no effect, no explosion.
  myEffect.myFile = Model("missing.krb").c_str();
  EXPECT_EQ(Make(false), nullptr);
  // A null effect is answered with null, not with a crash.
  EXPECT_EQ(SYP_Explosion::CreateFromModelEffect(nullptr, HIT, UP, UP, nullptr, false), nullptr);
}

TEST_F(SYP_ExplosionTest, AnEffectIdNamesItsModelEffect)
{
  // Declared before the document, so the directory is removed only after the document is gone.
  ZavTempDir locDir;
  const std::string locBody = "PlainModelEffect Blast\n{\n\tmyTimeToLive 6\n\tmyImpactOrientation \"WORLD_ALIGNED\"\n"
                              "\tmyFile \"" + Model("unit.krb") + "\"\n}\n";
  std::unique_ptr<Zek> locDoc = syptest::MakeEffectZek(locDir.Path(), "blast", locBody);
  ASSERT_NE(locDoc, nullptr);
  SYP_EffectType::ModelEffect locEffect;
  ASSERT_TRUE(locEffect.Init(locDoc->GetMember("Blast", 2)));
  // Only the id is passed on, so the effect has to be found by it.
  std::unique_ptr<SYP_Explosion> e(SYP_Explosion::CreateFromEffectId(nullptr, HIT, UP, UP, locEffect.myId, true));
  ASSERT_NE(e, nullptr);
  // 100 plus the 6 from the text; the fixture's own effect, with a life of 4, plays no part.
  EXPECT_FLOAT_EQ(e->GetEndTime(), 106.0f);
  EXPECT_TRUE(e->GetFadeFlag());
  ZavDebugCapture locLog;
  // An unknown id gives null and one logged error.
  EXPECT_EQ(SYP_Explosion::CreateFromEffectId(nullptr, HIT, UP, UP, 0, false), nullptr);
  EXPECT_EQ(locLog.CountErrors("No model effect of id 0"), 1);
}

TEST_F(SYP_ExplosionTest, ACloudTurnsAboutTheVerticalAxis)
{
  std::unique_ptr<SYP_Explosion> e(
    SYP_Explosion::CreateCloud(nullptr, Model("unit.krb").c_str(), HIT, 10.0f, 1.5707964f));
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->GetFadeFlag());
  EXPECT_FLOAT_EQ(e->GetEndTime(), 110.0f);
  // Rows (cos, 0, -sin), (0, 1, 0), (sin, 0, cos) of a quarter turn.
  const KC_Matrix33 locModel = e->GetModel()->GetOrientation();
  locExpectVector(locModel.myXAxis, 0, 0, -1, "x");
  locExpectVector(locModel.myYAxis, 0, 1, 0, "y");
  locExpectVector(locModel.myZAxis, 1, 0, 0, "z");
  locExpectVector(e->GetModel()->GetPosition(), HIT.x, HIT.y, HIT.z, "position");
  KI_Time::ourCurrentTime = 110.0f;
  EXPECT_FALSE(e->Update());
  // A file that does not load and a null name both end in null.
  EXPECT_EQ(SYP_Explosion::CreateCloud(nullptr, Model("missing.krb").c_str(), HIT, 10.0f, 0.0f), nullptr);
  EXPECT_EQ(SYP_Explosion::CreateCloud(nullptr, nullptr, HIT, 10.0f, 0.0f), nullptr);
}
