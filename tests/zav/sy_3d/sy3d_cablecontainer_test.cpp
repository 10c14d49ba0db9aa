// The cable container: pending cables resolving in any report order, the
// quality scaling, fade and level of detail, the drawn pieces and ribbons of
// broken wires, sparks from the core's generator, and damaged cable data.
#include "sy3d_cablecontainer.h"

#include "kc_misc.h"
#include "kr_mainobject.h"
#include "sy3d_deatheffect.h"
#include "sy3d_envfixture.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A cable that leaves a member out gets the default given here, so one with no further lines has
// material 0 and an elastic limit of 4.
const char* const CABLE_TYPES = R"(
CLASS CablePoint
{
	TEXT myPropName
	TEXT myBone
}
SCRIPTCLASS CablePoints
{
	CablePoint
}
CLASS CableDef
{
	DECIMAL myDefaultMass 1
	DECIMAL myStiffness 1
	DECIMAL myResolution 1
	DECIMAL myElasticLimit 4
	NUMBER myMaterial 0
	CablePoints myPoints
}
SCRIPTCLASS Cables
{
	CableDef
}
CLASS CableData
{
	Cables myCables
}
)";

// One entry of myCables for locCableData. Each prop name becomes one point in the same order, and
// an empty list gives a cable without points.
struct CableText
{
  std::string myName;
  std::vector<std::string> myProps;
  // The text is pasted unaltered in front of myPoints, so it must consist of whole lines with
  // their own tabs and line ends.
  std::string myExtra; // further member lines
};

// Writes a types file beside the documents; the line that includes it.
std::string locTypes(const std::string& aFolder, const std::string& aName, const char* aText)
{
  // The file name comes from aName alone, so two type files in one folder need different names or
  // the second replaces the first.
  const std::string locPath = aFolder + "/" + aName + ".velmtype";
  std::ofstream(locPath, std::ios::binary) << aText;
  return "INCLUDE " + locPath + "\n";
}

// Puts the INCLUDE line first and then the cables in the order given. {"wireA", {"poleA",
// "poleB"}, ""} becomes a CableDef wireA with the points p0 on poleA and p1 on poleB, both asking
// for the bone "top".
std::string locCableData(const std::string& aFolder, const std::vector<CableText>& someCables)
{
  std::string t = locTypes(aFolder, "cable", CABLE_TYPES) + "CableData myCableData\n{\n\tmyCables\n\t{\n";
  for (const CableText& c : someCables)
  {
    t += "\t\tCableDef " + c.myName + "\n\t\t{\n" + c.myExtra + "\t\t\tmyPoints\n\t\t\t{\n";
    for (size_t i = 0; i < c.myProps.size(); ++i)
      t += "\t\t\t\tCablePoint p" + std::to_string(i) + "\n\t\t\t\t{\n\t\t\t\t\tmyPropName \"" + c.myProps[i] +
           "\"\n\t\t\t\t\tmyBone \"top\"\n\t\t\t\t}\n";
    t += "\t\t\t}\n\t\t}\n";
  }
  return t + "\t}\n}\n";
}

// An id of 0 counts the wires of every id. Slots of myWires can be null and are skipped, so
// myWires.Count() alone would not give the number of live wires.
int locCountWires(const ZA3D_VerletIntegrator& anIntegrator, int aWireId)
{
  int n = 0;
  for (int i = 0; i < anIntegrator.myWires.Count(); ++i)
    if (anIntegrator.myWires[i] && (aWireId == 0 || anIntegrator.myWires[i]->myWireId == aWireId))
      ++n;
  return n;
}

// Compiles the cables in a folder of its own and hands them to a container, where they wait for
// their props. The container is declared last and so destroyed first, while the integrator and the
// document it was set up from still exist.
struct Scene
{
  explicit Scene(const std::vector<CableText>& someCables)
  {
    ZavDebugCapture locCompile;
    myDocument.reset(sy3dtest::MakeDocument(myDir.Path(), "cables", locCableData(myDir.Path(), someCables)));
    // The errors are read before Init runs, so only those of the compilation fail the scene.
    // Complaints about the cable data are left to the tests that expect them.
    for (const std::string& locLine : locCompile.Errors())
      ADD_FAILURE() << locLine;
    // The debug lines matter only when no document came out, where they may tell why.
    for (const std::string& locLine : locCompile.Debug())
      if (!myDocument)
        ADD_FAILURE() << locLine;
    const Zek* locData = myDocument ? myDocument->GetMember("myCableData", 2) : nullptr;
    // A constructor cannot use the ASSERT macros, which return from the function, so after a
    // failure here Init still runs, with a null node.
    EXPECT_NE(locData, nullptr);
    myContainer.Init(locData, &myIntegrator);
  }
  ZavTempDir myDir;
  std::unique_ptr<Zek> myDocument;
  ZA3D_VerletIntegrator myIntegrator;
  SY3D_CableContainer myContainer;
};

// A chain of aCount particles along x, joined 0-1, 1-2, ... except the
// links listed in someMissing.
void locChain(ZA3D_VerletWire& aWire, int aCount, const std::vector<int>& someMissing)
{
  // Particle i sits at (i, 10, 0), so the x of a drawn vertex tells which particle it came from;
  // the ribbon test relies on this.
  for (int i = 0; i < aCount; ++i)
    aWire.myParticles.Add({KC_Vector3f((float)i, 10.0f, 0.0f), KC_Vector3f((float)i, 10.0f, 0.0f),
                           KC_Vector3f(0, 0, 0), 1.0f, 1.0f, nullptr});
  // Link i joins the particles i and i + 1. Six particles with link 2 missing keep 0-1, 1-2, 3-4
  // and 4-5, which are the two halves 0 to 2 and 3 to 5.
  for (int i = 0; i + 1 < aCount; ++i)
    if (std::find(someMissing.begin(), someMissing.end(), i) == someMissing.end())
      aWire.myConstraints.Add({i, i + 1, 1.0f, 4.0f});
}
} // namespace

TEST(CableContainer, CablesResolveOnceWhateverOrderThePropsReport)
{
  // "b" hangs twice on poleB: both its points resolve with that one report.
  const std::vector<CableText> locCables = {{"wireA", {"poleA", "poleB"}, ""},
                                            {"wireB", {"poleB", "poleC", "poleB"}, ""}};
  // next_permutation visits all six orders only when it starts from the ascending one, so this
  // list must stay sorted.
  std::vector<std::string> locOrder = {"poleA", "poleB", "poleC"};
  // A wire's id is the Adler-32 hash of its cable's name, kept as an int.
  const int locIdA = (int)KC_Adler32Hash("wireA");
  const int locIdB = (int)KC_Adler32Hash("wireB");
  do
  {
    const std::string locCase = locOrder[0] + "," + locOrder[1] + "," + locOrder[2];
    Scene s(locCables);
    ASSERT_EQ(s.myContainer.GetNumPendingCables(), 2) << locCase;
    // A map keeps its elements where they are when others are added, so the addresses given to the
    // container stay good while later poles are inserted.
    std::map<std::string, KR_MainObject> locPoles;
    // Five errors are due by the end of an order: two points of wireA and three of wireB. The
    // repeated reports must add none.
    ZavDebugCapture locCapture;
    std::vector<std::string> locReported;
    for (const std::string& locPole : locOrder)
    {
      KR_MainObject& o = locPoles[locPole];
      // The poles differ in x alone, at 10, 20 and 30, so the x of a wire's end tells which pole
      // it hangs on.
      o.myMatrix.SetTranslation(KC_Vector3f(locPole == "poleA" ? 10.0f : locPole == "poleB" ? 20.0f : 30.0f, 40, 5));
      s.myContainer.UpdateAttachments(KC_Adler32Hash(locPole.c_str()), locPole.c_str(), &o);
      // A second report of the same prop resolves nothing more.
      s.myContainer.UpdateAttachments(KC_Adler32Hash(locPole.c_str()), locPole.c_str(), &o);
      locReported.push_back(locPole);
      auto locHas = [&](const char* aName) {
        return std::find(locReported.begin(), locReported.end(), aName) != locReported.end();
      };
      // For the order poleB, poleA, poleC nothing resolves after poleB, wireA does after poleA and
      // wireB after poleC, and the pending count goes 2, 1, 0.
      const int locExpectA = locHas("poleA") && locHas("poleB") ? 1 : 0;
      const int locExpectB = locHas("poleB") && locHas("poleC") ? 1 : 0;
      EXPECT_EQ(locCountWires(s.myIntegrator, locIdA), locExpectA) << locCase << " after " << locPole;
      EXPECT_EQ(locCountWires(s.myIntegrator, locIdB), locExpectB) << locCase << " after " << locPole;
      EXPECT_EQ(s.myContainer.GetNumPendingCables(), 2 - locExpectA - locExpectB) << locCase;
    }
    // The poles have no bone "top": every point says so once and hangs on bone 0.
    EXPECT_EQ(locCapture.CountErrors("Couldnt find wire connection"), 5) << locCase;
    for (int i = 0; i < s.myIntegrator.myWires.Count(); ++i)
    {
      const ZA3D_VerletWire* w = s.myIntegrator.myWires[i];
      if (!w || w->myWireId != locIdA)
        continue;
      // The wire runs from the cable's first point to its last, even when poleB reported before
      // poleA.
      EXPECT_FLOAT_EQ(w->myParticles[0].myPosition.x, 10.0f) << locCase;
      EXPECT_FLOAT_EQ(w->myParticles.GetLast().myPosition.x, 20.0f) << locCase;
      EXPECT_EQ(w->myRenderer, &s.myContainer);
      // Cables of the map carry the owner tag 0; the reload test below gives a prop's own wire
      // another tag and expects it to be kept.
      EXPECT_EQ(w->myOwnerTag, 0u);
    }
  } while (std::next_permutation(locOrder.begin(), locOrder.end()));
}

TEST(CableContainer, PropsWithoutNameResolveByTheirHashAndReloadDropsOnlyMapWires)
{
  Scene s({{"wireA", {"poleA", "poleB"}, ""}});
  KR_MainObject locA, locB;
  locB.myMatrix.SetTranslation(KC_Vector3f(8, 40, 0));
  ZavDebugCapture locCapture;
  // A null name and an empty one must both do: the hash in the first argument is enough to find
  // the waiting points.
  s.myContainer.UpdateAttachments(KC_Adler32Hash("poleA"), nullptr, &locA);
  s.myContainer.UpdateAttachments(KC_Adler32Hash("poleB"), "", &locB);
  EXPECT_EQ(locCountWires(s.myIntegrator, 0), 1);
  // A prop's internal wire stays when the map's cables are loaded again.
  ZA3D_VerletWireDesc locInternal;
  locInternal.SetNumPoints(2);
  locInternal.myPoints[0] = KC_Vector3f(0, 20, 0);
  locInternal.myPoints[1] = KC_Vector3f(5, 20, 0);
  locInternal.myOwnerTag = 77;
  const int locIndex = s.myContainer.InsertWire(locInternal);
  ASSERT_GE(locIndex, 0);
  EXPECT_EQ(s.myIntegrator.myWires[locIndex]->myRenderer, &s.myContainer);
  s.myContainer.LoadCables(s.myDocument->GetMember("myCableData", 2));
  // The one wire left is the internal one. The map's wire is gone from the integrator, and its
  // cable waits for its poles again.
  EXPECT_EQ(locCountWires(s.myIntegrator, 0), 1);
  EXPECT_EQ(s.myIntegrator.myWires[locIndex]->myOwnerTag, 77u);
  EXPECT_EQ(s.myContainer.GetNumPendingCables(), 1);
  // Loaded twice, the cable still waits once.
  s.myContainer.LoadCables(s.myDocument->GetMember("myCableData", 2));
  EXPECT_EQ(s.myContainer.GetNumPendingCables(), 1);
}

TEST(CableContainer, WiresQualityScalesMassResolutionStiffnessAndLimit)
{
  struct Row
  {
    int myQuality;
    float myMass, myResolution, myStiffness, myLimit;
  };
  // A 40-unit cable of resolution 1, stiffness 1, mass 1 and limit 1.
  const Row locRows[] = {
    {3, 0.25f, 0.25f, 1.08f, 1.1664f},         // n = 160, t = 1 + 160 * 0.0005
    {2, 0.5f, 0.5f, 1.02f, 1.0404f},           // n = 80, t = 1 + 80 * 0.00025
    {1, 1.0f, 1.0f, 1.0f, 1.0f},               // normal: untouched
    {0, 2.0f, 2.0f, 0.9975f, 0.99500625f},     // n = 20, t = 1 - 20 * 0.000125
    {7, 1.0f, 1.0f, 1.0f, 1.0f},               // unknown levels scale by 1
  };
  for (const Row& r : locRows)
  {
    ZA3D_VerletWireDesc d;
    d.SetNumPoints(2);
    d.myPoints[0] = KC_Vector3f(100, 30, 100);
    d.myPoints[1] = KC_Vector3f(100, 30, 140);
    // With all four inputs at 1, each result is the scale factor itself.
    d.myResolution = d.myStiffness = d.myDefaultMass = d.myElasticLimit = 1.0f;
    SY3D_CableContainer::ScaleForQuality(d, r.myQuality);
    EXPECT_FLOAT_EQ(d.myDefaultMass, r.myMass) << r.myQuality;
    EXPECT_FLOAT_EQ(d.myResolution, r.myResolution) << r.myQuality;
    EXPECT_FLOAT_EQ(d.myStiffness, r.myStiffness) << r.myQuality;
    EXPECT_FLOAT_EQ(d.myElasticLimit, r.myLimit) << r.myQuality;
  }
}

// The alpha falls in a straight line from 255 at 280 to 0 at 350 and is cut to a whole number: at
// 300 it is 255 * 50 / 70 = 182.1, so 182. The detail level depends on the distance alone and
// already changes at 150, where the alpha is still full.
TEST(CableContainer, FadeAndDetailFollowTheCameraDistance)
{
  struct Row
  {
    float myDistance;
    int myAlpha;
    int myLevel;
  };
  // The defaults: far 350, fade length 0.2, so the fade starts at 280.
  const Row locRows[] = {
    {0.0f, 255, 0},   {149.9f, 255, 0}, {150.0f, 255, 1}, {280.0f, 255, 1},
    {300.0f, 182, 2}, {347.2f, 10, 2},  {347.4f, 9, 2},   {350.0f, 0, 2},
    {600.0f, 0, 3},   {5000.0f, 0, 3},
  };
  for (const Row& r : locRows)
  {
    // The settings are made afresh for each row because ComputeFadeAlpha can write to them, as the
    // cases below show.
    SY3D_CableSettings s;
    EXPECT_EQ(SY3D_CableContainer::ComputeFadeAlpha(r.myDistance, s), r.myAlpha) << r.myDistance;
    EXPECT_EQ(SY3D_CableContainer::GetDetailLevel(r.myDistance), r.myLevel) << r.myDistance;
    // With a fade band present the far distance must come back unaltered.
    EXPECT_FLOAT_EQ(s.myFadeFarDistance, 350.0f);
  }
  // Without a fade band every computation moves the far distance out by 0.1.
  SY3D_CableSettings s;
  s.myFadeLength = 0.0f;
  // Both calls work on the same settings, so the shifts add up.
  SY3D_CableContainer::ComputeFadeAlpha(100.0f, s);
  EXPECT_FLOAT_EQ(s.myFadeFarDistance, 350.1f);
  SY3D_CableContainer::ComputeFadeAlpha(100.0f, s);
  EXPECT_FLOAT_EQ(s.myFadeFarDistance, 350.2f);
  // A band beyond the whole distance is held at 1.
  SY3D_CableSettings locWide;
  locWide.myFadeLength = 1.5f;
  // With the length held at 1 the band runs from 0 to 350, so half way the alpha is 255 * 0.5 =
  // 127.5, cut to 127.
  EXPECT_EQ(SY3D_CableContainer::ComputeFadeAlpha(175.0f, locWide), 127);
  // The limited length is written back into the caller's settings.
  EXPECT_FLOAT_EQ(locWide.myFadeLength, 1.0f);
}

// A missing link i ends one piece at particle i and starts the next at i + 1. Only the pieces
// holding the wire's first or last particle count, and each needs at least two links: five
// particles without link 1 leave 0 to 1, which is too short, and 2 to 4, which is drawn.
TEST(CableContainer, BrokenWiresDrawTheirHangingHalves)
{
  struct Row
  {
    const char* myCase;
    int myParticles;
    std::vector<int> myMissing;
    std::vector<std::pair<int, int>> myPieces;
  };
  const Row locRows[] = {
    {"whole", 5, {}, {{0, 4}}},
    {"broken in the middle", 6, {2}, {{0, 2}, {3, 5}}},
    {"lost its last link", 5, {3}, {{0, 3}}},
    {"lost its first link", 5, {0}, {{1, 4}}},
    {"one side too short", 5, {1}, {{2, 4}}},
    {"broken twice: the middle is not drawn", 9, {2, 5}, {{0, 2}, {6, 8}}},
    {"one constraint", 2, {}, {}},
    {"nothing left", 4, {0, 1, 2}, {}},
  };
  for (const Row& r : locRows)
  {
    ZA3D_VerletWire w(nullptr, nullptr);
    locChain(w, r.myParticles, r.myMissing);
    // Room for the two hanging halves; the returned count says how many entries were filled.
    SY3D_CableContainer::Piece locPieces[2];
    const int n = SY3D_CableContainer::FindPieces(w, locPieces);
    // This must stop the test on a mismatch, because the loop below indexes the expected pieces by
    // n.
    ASSERT_EQ(n, (int)r.myPieces.size()) << r.myCase;
    for (int i = 0; i < n; ++i)
    {
      EXPECT_EQ(locPieces[i].myFirst, r.myPieces[i].first) << r.myCase;
      EXPECT_EQ(locPieces[i].myLast, r.myPieces[i].second) << r.myCase;
    }
  }
}

// Level L draws each (L + 1)th particle of the piece and also its last one, so that the ribbon
// reaches the end of the wire. With seven particles, level 3 steps by four and draws 0, 4 and 6,
// which makes six vertices.
TEST(CableContainer, RibbonsSampleEveryLevelPlusOneParticleAndFaceTheCamera)
{
  struct Row
  {
    int myLevel;
    std::vector<int> myDrawn;
  };
  const Row locRows[] = {{0, {0, 1, 2, 3, 4, 5, 6}}, {1, {0, 2, 4, 6}}, {2, {0, 3, 6}}, {3, {0, 4, 6}}};
  for (const Row& r : locRows)
  {
    ZA3D_VerletWire w(nullptr, nullptr);
    locChain(w, 7, {});
    // The centre is the chain's middle particle, and the camera below is placed 40 units straight
    // above it.
    w.myCenter = KC_Vector3f(3, 10, 0);
    // BuildPieceVertices is not given the level, so the wire has to carry it. It must agree with
    // the step of level + 1 used for the count, because the vertex array is sized by that count.
    w.myVisibility = (int8_t)r.myLevel;
    SY3D_CableSettings s;
    const SY3D_CableContainer::Piece locPiece{0, 6};
    const int locCount = SY3D_CableContainer::GetPieceVertexCount(locPiece, r.myLevel + 1);
    ASSERT_EQ(locCount, (int)r.myDrawn.size() * 2) << r.myLevel;
    std::vector<SY3D_CableVertex> v((size_t)locCount);
    // Camera straight above the centre: the ribbon lies flat, across z.
    ASSERT_EQ(SY3D_CableContainer::BuildPieceVertices(w, locPiece, KC_Vector3f(3, 50, 0), s, 0xB6FFFFFF, v.data()),
              locCount);
    for (size_t k = 0; k < r.myDrawn.size(); ++k)
    {
      // The vertices come in pairs, the ribbon's two edges at one drawn particle.
      const SY3D_CableVertex& a = v[2 * k];
      const SY3D_CableVertex& b = v[2 * k + 1];
      EXPECT_FLOAT_EQ(a.myPosition[0], (float)r.myDrawn[k]) << r.myLevel;
      // The default thickness of 0.05 is laid off to both sides of the wire, making a width of
      // 0.1. Which edge has the greater z is left open.
      EXPECT_FLOAT_EQ(std::fabs(a.myPosition[2] - b.myPosition[2]), 2 * 0.05f) << r.myLevel;
      EXPECT_FLOAT_EQ(a.myPosition[1], 10.0f);
      EXPECT_FLOAT_EQ(a.myU, 0.05f);
      EXPECT_FLOAT_EQ(b.myU, 0.95f);
      // V advances with the drawn particle and not with its index in the wire: particle 6 has V =
      // 3.3 at level 0, where it is the seventh drawn, but 1.1 at level 2, where it is the third.
      EXPECT_FLOAT_EQ(a.myV, 0.55f * k);
      EXPECT_FLOAT_EQ(b.myV, 0.55f * k);
      EXPECT_EQ(a.myColor, 0xB6FFFFFFu);
      // The normal points up, towards the camera.
      EXPECT_FLOAT_EQ(a.myNormal[1], 1.0f);
    }
  }
  EXPECT_EQ(SY3D_CableContainer::GetDebugColor(1), 0xFFFF0000u);
  EXPECT_EQ(SY3D_CableContainer::GetDebugColor(9), 0xFFFFFFFFu);
}

namespace
{
// Hands out the same plain info each time, so a spark does not depend on a choice among variants
// and draws no random number for it.
class OneVariantSparks : public SY3D_CableContainer::SparkEffect
{
public:
  const SY3D_DeathEffectInfo* PickVariant() override { return &myInfo; }
  SY3D_DeathEffectInfo myInfo;
};

// The node is ignored, so the contents of the spark document do not matter to the test.
SY3D_CableContainer::SparkEffect* locMakeSparks(const Zek*)
{
  return new OneVariantSparks();
}

// Takes the place of the step that would create a real effect and keeps the position asked for. It
// reports success, so the container's own accounting of charge and energy carries on.
class SparkCounter : public SY3D_CableContainer
{
public:
  explicit SparkCounter(const Zek* aRenderFiles) : SY3D_CableContainer(aRenderFiles) {}
  std::vector<KC_Vector3f> mySparks;

protected:
  bool CreateSpark(const SY3D_CreateInstanceData& aRequest) override
  {
    EXPECT_EQ(aRequest.myLifeTimeMode, 1);
    mySparks.push_back(aRequest.myMatrix.GetTranslation());
    return true;
  }
};

// The core's generator as the C run time defines it.
struct Lcg
{
  // The state is unsigned, so the product wraps at 32 bits as the generator needs. From 12345 the
  // state becomes 2644521496; its upper half is 40352, and the low 15 bits of that give 7584 as
  // the first number.
  uint32_t myState;
  int Next()
  {
    myState = myState * 214013u + 2531011u;
    return (int)((myState >> 16) & 0x7FFF);
  }
};
} // namespace

// A break of a wire that can spark makes one spark, takes the charge away and sets the energy to
// 1. Ground contacts then make further sparks at random, each lowering the energy and with it the
// chance of the next.
TEST(CableContainer, BreaksChargeSparksThatGroundContactsSpend)
{
  ZavTempDir locDir;
  std::unique_ptr<Zek> locRender(sy3dtest::MakeDocument(
    locDir.Path(), "render",
    locTypes(locDir.Path(), "rf", "CLASS RF\n{\n\tFILE mySparkEffect\n}\n") + "RF myRenderFiles\n{\n\tmySparkEffect \"" +
      locDir.Path() + "/sparks.zek\"\n}\n"));
  // The render document names sparks.zek in this folder, so this document is made before the
  // container that is given the render node.
  std::unique_ptr<Zek> locSparks(
    sy3dtest::MakeDocument(locDir.Path(), "sparks",
                           locTypes(locDir.Path(), "s", "CLASS S\n{\n\tNUMBER myKind 0\n}\n") + "S SparkEffect\n{\n}\n"));
  ASSERT_TRUE(locSparks);
  ASSERT_TRUE(locRender);
  SY3D_CableContainer::SetSparkEffectFactory(locMakeSparks);
  SparkCounter c(locRender->GetMember("myRenderFiles", 2));
  SY3D_CableContainer::SetSparkEffectFactory(nullptr);

  ZA3D_VerletWire w(nullptr, &c);
  locChain(w, 4, {});
  // The particle is moved away from its place in the chain, (2, 10, 0), so that the z of 3 proves
  // the spark appears at this particle.
  w.myParticles[2].myPosition = KC_Vector3f(1, 2, 3);
  // Without the charge a break starts nothing.
  c.OnWireBroken(&w, 2);
  EXPECT_TRUE(c.mySparks.empty());
  w.myCanSpark = true;
  // The flag is spent by this break and the energy filled, which is what the contacts below draw
  // on.
  c.OnWireBroken(&w, 2);
  ASSERT_EQ(c.mySparks.size(), 1u);
  EXPECT_FLOAT_EQ(c.mySparks[0].z, 3.0f);
  EXPECT_FALSE(w.myCanSpark);
  EXPECT_FLOAT_EQ(w.mySparkEnergy, 1.0f);

  // Ground contacts against a model of the generator.
  KC_SRand(12345);
  // The model starts from the same seed and must draw in step: one number for each contact and a
  // second one only when a spark is made. A single extra draw on either side would shift the
  // numbers that follow.
  Lcg locModel{12345};
  float locEnergy = 1.0f;
  size_t locSparkCount = 1;
  for (int i = 0; i < 2000; ++i)
  {
    c.OnGroundContact(&w, 2);
    const int r1 = locModel.Next();
    // The chance is a tenth of the energy, so about one contact in ten sparks at first. The first
    // draw, 7584, gives 0.23, which is above 0.1, so the first contact makes none.
    if (r1 * (1.0f / 32767.0f) <= locEnergy * 0.1f)
    {
      // The factor is 0.1 / 32767, so a spark costs between 0 and 0.1 of energy; a draw of 16384
      // costs about 0.05.
      locEnergy -= locModel.Next() * 0.000003051851f;
      ++locSparkCount;
    }
  }
  EXPECT_FLOAT_EQ(w.mySparkEnergy, locEnergy);
  EXPECT_EQ(c.mySparks.size(), locSparkCount);
  // Makes sure that the loop did go through the spark branch often enough to compare anything.
  EXPECT_GT(locSparkCount, 10u);
  EXPECT_LT(w.mySparkEnergy, 1.0f);
}

// (A mass that overflows a float no longer reaches the cable reader: the
// document is refused as it is read, naming the line.)
TEST(CableContainer, DamagedCableDataIsReportedAndTheRestLoads)
{
  // Each row adds one line to the middle cable. The error is matched as a part of the message, and
  // those for resolution and stiffness leave the closing quote out, so digits may follow.
  struct Row
  {
    const char* myCase;
    const char* myExtra;
    const char* myError; // empty: loads without complaint
    bool myLoaded;
    int myMaterial;
  };
  // A resolution of zero or a negative stiffness drops the cable, while a material outside 16 bits
  // is reported and replaced by 0 with the cable kept. 70000 is above 65535, the largest 16-bit
  // value.
  const Row locRows[] = {
    {"a good cable", "\t\t\tmyMaterial 2\n", "", true, 2},
    {"zero resolution", "\t\t\tmyResolution 0\n", "myResolution \"0", false, 0},
    {"negative stiffness", "\t\t\tmyStiffness -1\n", "myStiffness \"-1", false, 0},
    {"material beyond 16 bits", "\t\t\tmyMaterial 70000\n", "material \"70000\"", true, 0},
    {"negative material", "\t\t\tmyMaterial -3\n", "material \"-3\"", true, 0},
  };
  for (const Row& r : locRows)
  {
    // The capture has to exist before the scene, because the cables are read in the scene's
    // constructor.
    ZavDebugCapture locCapture;
    // The damaged cable stands between two good ones, so a reader that stopped at the error would
    // lose "last" and miss the expected count.
    Scene s({{"first", {"a", "b"}, ""}, {"damaged", {"c", "d"}, r.myExtra}, {"last", {"e", "f"}, ""}});
    const int locId = (int)KC_Adler32Hash("damaged");
    ASSERT_EQ(s.myContainer.GetNumPendingCables(), r.myLoaded ? 3 : 2) << r.myCase;
    bool locFound = false;
    for (int i = 0; i < s.myContainer.GetNumPendingCables(); ++i)
    {
      // The cable is looked up by its id, since its place in the queue is not what is tested.
      const ZA3D_VerletWireDesc* d = s.myContainer.GetPendingCable(i);
      if (d->myWireId != locId)
        continue;
      locFound = true;
      EXPECT_EQ(d->myMaterial, r.myMaterial) << r.myCase;
    }
    EXPECT_EQ(locFound, r.myLoaded) << r.myCase;
    if (*r.myError)
    {
      // Exactly one complaint is due, and the checks below read element 0.
      ASSERT_EQ(locCapture.Errors().size(), 1u) << r.myCase;
      EXPECT_NE(locCapture.Errors()[0].find(r.myError), std::string::npos) << locCapture.Errors()[0];
      // The message names the cable by its numeric id and not by its text name.
      EXPECT_NE(locCapture.Errors()[0].find(std::to_string(locId)), std::string::npos) << locCapture.Errors()[0];
    }
    else
      EXPECT_TRUE(locCapture.Errors().empty()) << r.myCase;
  }
}

// The same text as in the other tests goes through the Velm compiler here, and ReloadCables reads
// the resulting instance in place of a Zek node. Wire ids, points and materials must come out by
// the same rules.
TEST(CableContainer, TheEditorsVelmCablesLoadAsTheCompiledOnesDo)
{
  ZavTempDir locDir;
  const std::string locText =
    locCableData(locDir.Path(), {{"wire__0", {"pole_1", "pole_2"}, "\t\t\tmyStiffness 1.25\n\t\t\tmyMaterial 1\n"},
                                 {"wire__1", {"pole_2", "pole_3", "pole_4"}, "\t\t\tmyMaterial 99999\n"},
                                 {"wire__2", {}, ""}});
  std::ofstream(locDir.File("cables.velm"), std::ios::binary) << locText;
  VelmNameSpace locSpace;
  VelmTypeManager locTypes;
  ASSERT_TRUE(VelmCompiler::Compile(locSpace, locDir.File("cables.velm").c_str(), &locTypes, nullptr));
  VelmType* locData = locSpace.FindInstance("myCableData", true);
  ASSERT_NE(locData, nullptr);
  ZA3D_VerletIntegrator locIntegrator;
  SY3D_CableContainer c(nullptr);
  ZavDebugCapture locCapture;
  // Init accepts a null node and leaves the container without cables, so what waits afterwards
  // comes from ReloadCables alone.
  ASSERT_TRUE(c.Init(nullptr, &locIntegrator));
  ASSERT_TRUE(c.ReloadCables(locData));
  // The cable without points is dropped; the material beyond 16 bits is reported.
  ASSERT_EQ(c.GetNumPendingCables(), 2);
  EXPECT_EQ(locCapture.CountErrors("material \"99999\""), 1);
  // The waiting cables keep the order of the document, which these two indices rely on.
  const ZA3D_VerletWireDesc* a = c.GetPendingCable(0);
  const ZA3D_VerletWireDesc* b = c.GetPendingCable(1);
  EXPECT_EQ(a->myWireId, (int)KC_Adler32Hash("wire__0"));
  EXPECT_FLOAT_EQ(a->myStiffness, 1.25f);
  EXPECT_EQ(a->myMaterial, 1);
  EXPECT_EQ(a->myNumPoints, 2);
  EXPECT_STREQ(a->myAttachments[1]->myPropName.GetString(), "pole_2");
  EXPECT_STREQ(a->myAttachments[1]->myBoneName.GetString(), "top");
  // While a cable waits, myBone holds the hash of the prop's name, by which a report finds it, and
  // no bone index.
  EXPECT_EQ((uint32_t)a->myAttachments[1]->myBone, KC_Adler32Hash("pole_2"));
  EXPECT_EQ(b->myNumPoints, 3);
  // The material 99999 was replaced by 0, as with the Zek reader.
  EXPECT_EQ(b->myMaterial, 0);
  // Reloading takes the map's wires and the waiting cables away and queues
  // the data afresh: no cable waits twice.
  KR_MainObject p1, p2;
  c.UpdateAttachments(KC_Adler32Hash("pole_1"), "pole_1", &p1);
  c.UpdateAttachments(KC_Adler32Hash("pole_2"), "pole_2", &p2);
  // Only wire__0 has both its props now; wire__1 goes on waiting for pole_3 and pole_4.
  EXPECT_EQ(locCountWires(locIntegrator, (int)KC_Adler32Hash("wire__0")), 1);
  c.ReloadCables(locData);
  EXPECT_EQ(locCountWires(locIntegrator, 0), 0);
  EXPECT_EQ(c.GetNumPendingCables(), 2);
  // The poles have to report again after a reload, because the fresh cables know nothing of the
  // earlier reports.
  c.UpdateAttachments(KC_Adler32Hash("pole_1"), "pole_1", &p1);
  c.UpdateAttachments(KC_Adler32Hash("pole_2"), "pole_2", &p2);
  EXPECT_EQ(locCountWires(locIntegrator, (int)KC_Adler32Hash("wire__0")), 1);
}
