// The game-object container: its segment and radius queries on a seeded,
// filled grid against an independent brute force in Python (numpy), the
// ranking cases one by one, the cell walk of short segments, the water and
// ground set-up, and the impact decals of meshed objects and of water.
#include "zavp_gameobjectcontainer.h"

#include "kc_stringutils.h"
#include "sy3d_worldvariables.h"
#include "syp_building.h"
#include "syp_buildingcontainer.h"
#include "syp_effectcontainer.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "zavo_buildingtype.h"
#include "zavp_clientunitfixture.h"
#include "syco_map.h"
#include "sycotest.h"
#include "syp_hitservices.h"
#include "zav_testutil.h"
#include "zavo_collisionobject.h"
#include "zavp_gameobject_ground.h"
#include "zavp_gameobject_meshed.h"
#include "zavp_gameobject_water.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // The material map test below expects the same value from the text "WATER" in its compiled
  // document.
  const uint32_t locWaterMaterial = KC_Adler32Hash("WATER");

  // A meshed object with a sphere of its own at its position.
  class Ball : public ZAVP_GameObject_Meshed
  {
  public:
    // The sphere is centred on its local origin and gets its place in the world from aPosition, so
    // the object's position and the sphere's centre coincide. The ranking cases rely on that.
    Ball(const KC_Vector3f& aPosition, float aRadius, uint32_t aMaterial) : ZAVP_GameObject_Meshed(nullptr)
    {
      SetCollisionObject(new ZAVO_CollisionObject_Sphere(KC_Vector3f(0.0f, 0.0f, 0.0f), aRadius, aMaterial),
                         aPosition);
    }
    bool IsFrozen() const override { return myFrozenFlag; }
    KR_MainObject* GetMainObject() const override { return myMainObject; }
    bool GetDecalOption() const override { return myDecalOption; }

    // Plain fields behind the virtual getters, so a test can change the state of a ball that is
    // already in the container.
    bool myFrozenFlag = false;
    KR_MainObject* myMainObject = nullptr;
    bool myDecalOption = false;
  };

  // A flat sloping ground: the plane through aPoint with the normal.
  ZAVO_CollisionObject* locGroundPlane(const KC_Vector3f& aPoint, const KC_Vector3f& aNormal)
  {
    // The last argument is the material, 0 here.
    return new ZAVO_CollisionObject_Plane(aPoint, aNormal, 0);
  }

  // Looks for the script under the source root named by the environment, or under the working
  // directory when the variable is not set.
  std::string locScript()
  {
    const char* locRoot = getenv("ZAV_TEST_SOURCE_DIR");
    return std::string(locRoot ? locRoot : ".") + "/zav/sy_player/objects/gameobject_queries.py";
  }

  // Whether v (in cell units) lies too near a cell edge for a float32 and a
  // float64 truncation to agree for sure.
  bool locNearEdge(double v)
  {
    // floor keeps the fraction between 0 and 1 for negative values too: -0.25 gives 0.75. Values
    // such as 3.0005 and 3.9995 both count as near an edge.
    const double locFraction = v - std::floor(v);
    return locFraction < 1e-3 || locFraction > 1.0 - 1e-3;
  }

  // The container keeps raw pointers to the balls, so they are allocated singly and stay put as
  // the vector grows. The map leads from an address back to the index that the script uses as the
  // object's id.
  struct Scene
  {
    std::vector<std::unique_ptr<Ball>> myBalls;
    std::map<const ZAVP_GameObject*, int> myIds;
  };
}

// The scene and its queries are written to a text file, the script answers them, and the answers
// are read back in the same order: all segments first, then all radius queries. The text written
// here and the reading loops below must therefore change together with the script.
TEST(ZavpGameObjectContainer, SegmentAndRadiusQueriesOnAFilledGridEqualTheBruteForce)
{
  ZAVP_GameObjectContainer locContainer;
  const float locMin = ZAVP_GameObjectContainer::DEFAULT_MINIMUM;
  const float locMax = ZAVP_GameObjectContainer::DEFAULT_MAXIMUM;
  const int n = ZAVP_GameObjectContainer::DEFAULT_CELLS;
  const double locCell = (double)locContainer.GetCellSize().x;
  const float locWaterLevel = -1.0f;
  const KC_Vector3f locGroundPoint(768.0f, 0.0f, 768.0f);
  // The slope makes the ground cross the water level. It stands at about 7.7 at the origin and
  // sinks to about -7.7 at (1536, 1536), so some shots meet the ground first and others the water
  // at -1.
  const KC_Vector3f locGroundNormal(0.006f, 1.0f, 0.004f);
  locContainer.SetGroundAndWater(new ZAVO_CollisionObject_Plane(KC_Vector3f(0.0f, locWaterLevel, 0.0f),
                                                                KC_Vector3f(0.0f, 1.0f, 0.0f), locWaterMaterial),
                                 locWaterMaterial, locGroundPlane(locGroundPoint, locGroundNormal), nullptr,
                                 nullptr, nullptr);

  // A fixed seed, so a failure can be repeated. The standard fixes the engine's output but not
  // that of the distribution, so another standard library may produce another scene.
  std::mt19937 locRandom(9501);
  auto locUniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(locRandom); };
  auto locChance = [&](float p) { return locUniform(0.0f, 1.0f) < p; };
  auto locCellUnits = [&](float v) { return ((double)v - (double)locMin) / locCell; };

  Scene s;
  std::ostringstream locOut;
  // Nine significant digits carry a float through text without loss. With fewer, the script would
  // work on slightly different numbers.
  locOut.precision(9);
  locOut << "grid " << locMin << " " << locMax << " " << n << "\n";
  locOut << "water " << locWaterLevel << " " << locWaterMaterial << "\n";
  locOut << "ground " << locGroundPoint.x << " " << locGroundPoint.y << " " << locGroundPoint.z << " "
         << locGroundNormal.x << " " << locGroundNormal.y << " " << locGroundNormal.z << "\n";
  const int locObjects = 1500;
  std::vector<int> locExtra;
  for (int i = 0; i < locObjects; ++i)
  {
    KC_Vector3f p;
    float r = 0.0f;
    // Some objects share the position of an earlier one: exact ties.
    const bool locTwin = i > 10 && locChance(0.06f);
    // Draws again until all four sides of the ball's bounding square are clear of cell edges.
    // Otherwise the container and the script could place the ball in different cells, and a
    // mismatch would say nothing about the query.
    for (;;)
    {
      if (locTwin)
        p = *s.myBalls[locRandom() % s.myBalls.size()]->GetPosition();
      else
        p.Set(locUniform(-330.0f, 1866.0f), locUniform(-4.0f, 30.0f), locUniform(-330.0f, 1866.0f));
      // One ball in ten is large, so that objects spanning several cells occur as well as small
      // ones.
      r = locChance(0.1f) ? locUniform(20.0f, 60.0f) : locUniform(0.5f, 12.0f);
      if (!locNearEdge(locCellUnits(p.x - r)) && !locNearEdge(locCellUnits(p.x + r)) &&
          !locNearEdge(locCellUnits(p.z - r)) && !locNearEdge(locCellUnits(p.z + r)))
        break;
    }
    // A material per object, so comparing materials also checks that the reported material belongs
    // to the reported object.
    const uint32_t locMaterial = 5000u + (uint32_t)i;
    s.myBalls.emplace_back(new Ball(p, r, locMaterial));
    Ball* b = s.myBalls.back().get();
    s.myIds[b] = i;
    b->myFrozenFlag = locChance(0.05f);
    const bool locExcluded = locChance(0.05f);
    if (locExcluded)
      b->PushExclusion(true);
    const float locKind = locUniform(0.0f, 1.0f);
    // One draw decides the membership: 0.005 puts the ball in the extra list only, 0.015 in both,
    // and 0.5 in the grid only. The overlap checks that an object reachable by both ways is
    // handled as the script expects.
    const bool locInGrid = locKind > 0.01f;
    if (locInGrid)
      locContainer.Add(b);
    if (locKind < 0.02f)
      locExtra.push_back(i);
    locOut << "object " << i << " " << p.x << " " << p.y << " " << p.z << " " << r << " " << b->myFrozenFlag << " "
           << locExcluded << " " << locInGrid << " " << locMaterial << "\n";
  }
  // The order counts. Radius results are compared as sequences, so the extras must enter the
  // container in the order in which the script reads them.
  for (int i : locExtra)
  {
    locContainer.GetExtraList().Add(s.myBalls[i].get());
    locOut << "extra " << i << "\n";
  }

  const int locQueries = 10000;
  struct Segment
  {
    KC_Vector3f myStart, myEnd;
    int myExcluded;
  };
  std::vector<Segment> locSegments;
  auto locFreePoint = [&](KC_Vector3f& p) {
    return !locNearEdge(locCellUnits(p.x)) && !locNearEdge(locCellUnits(p.z));
  };
  // A rejected segment is neither stored nor written, which keeps locSegments and the lines of the
  // file in step.
  while ((int)locSegments.size() < locQueries)
  {
    Segment g;
    g.myStart.Set(locUniform(-420.0f, 1956.0f), locUniform(-12.0f, 60.0f), locUniform(-420.0f, 1956.0f));
    const float locLength = locChance(0.1f) ? locUniform(1.0f, 20.0f) : locUniform(20.0f, 700.0f);
    // The vertical part leans downwards, from -0.4 to 0.15, so that a good share of the shots
    // reaches the water or the ground.
    KC_Vector3f d(locUniform(-1.0f, 1.0f), locUniform(-0.4f, 0.15f), locUniform(-1.0f, 1.0f));
    d.NormalizeSafe();
    // The rounded end point is what gets written, not the direction and length, so both sides
    // query exactly the same segment.
    g.myEnd = g.myStart + d * locLength;
    if (!locFreePoint(g.myStart) || !locFreePoint(g.myEnd))
      continue;
    // An excluded index is given to about three shots in ten; -1 stands for none.
    g.myExcluded = locChance(0.3f) ? (int)(locRandom() % locObjects) : -1;
    locSegments.push_back(g);
    locOut << "segment " << g.myStart.x << " " << g.myStart.y << " " << g.myStart.z << " " << g.myEnd.x << " "
           << g.myEnd.y << " " << g.myEnd.z << " " << g.myExcluded << " 0\n";
  }
  struct Radius
  {
    KC_Vector3f myCentre;
    float myRadius;
  };
  std::vector<Radius> locRadii;
  while ((int)locRadii.size() < locQueries)
  {
    Radius q;
    q.myCentre.Set(locUniform(-600.0f, 2136.0f), locUniform(-5.0f, 40.0f), locUniform(-600.0f, 2136.0f));
    q.myRadius = locChance(0.3f) ? locUniform(0.0f, 15.0f) : locUniform(15.0f, 160.0f);
    // The square around the circle decides which cells are searched, so its four sides are kept
    // off the cell edges just as for the balls.
    if (locNearEdge(locCellUnits(q.myCentre.x - q.myRadius)) || locNearEdge(locCellUnits(q.myCentre.x + q.myRadius)) ||
        locNearEdge(locCellUnits(q.myCentre.z - q.myRadius)) || locNearEdge(locCellUnits(q.myCentre.z + q.myRadius)))
      continue;
    locRadii.push_back(q);
    locOut << "radius " << q.myCentre.x << " " << q.myCentre.y << " " << q.myCentre.z << " " << q.myRadius << "\n";
  }

  ZavTempDir locDir;
  sycotest::WriteFile(locDir.File("scene.txt"), locOut.str());
  int locStatus = -1;
  // The script takes the scene and the output path. Its error stream is merged into the log so
  // that the assertion below can show why it failed.
  const std::string locLog = ZavRunCommand("/usr/bin/python3 '" + locScript() + "' '" + locDir.File("scene.txt") +
                                             "' '" + locDir.File("expected.txt") + "' 2>&1",
                                           &locStatus);
  ASSERT_EQ(locStatus, 0) << locLog;
  std::ifstream locIn(locDir.File("expected.txt"));

  // Turns a result into the script's naming. A pointer that belongs to nothing known becomes
  // "unknown", which matches no expected answer and so surfaces as a mismatch.
  auto locName = [&](const ZAVP_GameObject* anObject) -> std::string {
    if (!anObject)
      return "none";
    if (anObject == locContainer.GetWaterObject())
      return "water";
    if (anObject == locContainer.GetGroundObject())
      return "ground";
    auto locFound = s.myIds.find(anObject);
    return locFound == s.myIds.end() ? "unknown" : std::to_string(locFound->second);
  };

  int locAmbiguous = 0;
  std::map<std::string, int> locKinds;
  int locTies = 0;
  int locMismatches = 0;
  for (int i = 0; i < locQueries; ++i)
  {
    std::string locTag, locCode;
    int locAmb = 0, locBlocked = 0, locTie = 0;
    uint32_t locMaterial = 0;
    double px = 0, py = 0, pz = 0;
    // A bad record ends the test at once, because all the reads after it would be out of step.
    ASSERT_TRUE(locIn >> locTag >> locAmb >> locCode >> locMaterial >> locBlocked >> px >> py >> pz >> locTie);
    ASSERT_EQ(locTag, "segment");
    const Segment& g = locSegments[i];
    const ZAVP_GameObject* locExcluded = g.myExcluded >= 0 ? s.myBalls[g.myExcluded].get() : nullptr;
    KC_Vector3f locPoint(0, 0, 0), locNormal(0, 0, 0);
    ZAVP_GameObject* locObject = nullptr;
    uint32_t locGotMaterial = 0;
    const bool locHit = locContainer.FindClosestHit(g.myStart, g.myEnd, locPoint, locNormal, locObject,
                                                    locGotMaterial, 0, locExcluded);
    // Both queries run before the ambiguous ones are dropped, so those are still exercised, just
    // not compared.
    const bool locGotBlocked = locContainer.IsSegmentBlocked(g.myStart, g.myEnd, 0, locExcluded);
    // The script marks answers that rounding could tip either way. They are counted, and the limit
    // near the end of the test keeps this way out from hiding real differences.
    if (locAmb)
    {
      ++locAmbiguous;
      continue;
    }
    const std::string locGot = locHit ? locName(locObject) : "none";
    // Numeric ids are pooled under "object", so the counts further down are per kind of outcome.
    ++locKinds[locCode == "water" || locCode == "ground" || locCode == "none" ? locCode : "object"];
    locTies += locTie;
    // Object and blocked flag must match exactly, the point within 0.05 on each axis. On a miss
    // the point and the material are not looked at.
    const bool locSame = locGot == locCode && locGotBlocked == (locBlocked != 0) &&
                         (!locHit || (locGotMaterial == locMaterial && std::fabs(locPoint.x - px) < 0.05 &&
                                      std::fabs(locPoint.y - py) < 0.05 && std::fabs(locPoint.z - pz) < 0.05));
    // The counter moves only on a mismatch, and it goes on counting after the tenth, when the
    // messages stop.
    if (!locSame && ++locMismatches <= 10)
      ADD_FAILURE() << "segment " << i << ": expected " << locCode << " material " << locMaterial << " at (" << px
                    << ", " << py << ", " << pz << ") blocked " << locBlocked << "; got " << locGot << " material "
                    << locGotMaterial << " at (" << locPoint.x << ", " << locPoint.y << ", " << locPoint.z
                    << ") blocked " << locGotBlocked;
  }
  EXPECT_EQ(locMismatches, 0);
  // The scene reaches every outcome, exact ties included.
  EXPECT_GT(locKinds["object"], 500);
  EXPECT_GT(locKinds["water"], 100);
  EXPECT_GT(locKinds["ground"], 100);
  EXPECT_GT(locKinds["none"], 100);
  EXPECT_GT(locTies, 10);

  // Frozen extras do not come back from a radius query. A result of exactly this size is taken
  // below as one to which the grid added nothing.
  int locLiveExtras = 0;
  for (int i : locExtra)
    locLiveExtras += s.myBalls[i]->myFrozenFlag ? 0 : 1;
  int locRadiusMismatches = 0;
  int locRadiusAmbiguous = 0;
  int locExtraOnly = 0;
  for (int i = 0; i < locQueries; ++i)
  {
    std::string locTag;
    int locAmb = 0, locCount = 0;
    ASSERT_TRUE(locIn >> locTag >> locAmb >> locCount);
    ASSERT_EQ(locTag, "radius");
    std::vector<std::string> locExpected(locCount);
    for (std::string& locId : locExpected)
      locIn >> locId;
    ZAVP_GameObjectContainer::ObjectList locList(0, 16);
    // Without this entry a query that only appended to the list would go unnoticed.
    locList.Add(s.myBalls[0].get());  // the query empties the list first
    locContainer.GetObjectsInRadius(locRadii[i].myCentre, locRadii[i].myRadius, locList);
    if (locAmb)
    {
      ++locRadiusAmbiguous;
      continue;
    }
    std::vector<std::string> locGot;
    for (int k = 0; k < locList.Count(); ++k)
      locGot.push_back(locName(locList[k]));
    if ((int)locGot.size() == locLiveExtras)
      ++locExtraOnly;
    // The vectors are compared in order, so the query has to return the objects in the script's
    // sequence, not merely the same set.
    if (locGot != locExpected && ++locRadiusMismatches <= 10)
      ADD_FAILURE() << "radius query " << i << ": expected " << locExpected.size() << " objects, got "
                    << locGot.size();
  }
  EXPECT_EQ(locRadiusMismatches, 0);
  ::testing::Test::RecordProperty("ambiguous_segments", locAmbiguous);
  ::testing::Test::RecordProperty("ambiguous_radii", locRadiusAmbiguous);
  ::testing::Test::RecordProperty("ties", locTies);
  // The bound is 400, which is 2 percent of the 20000 queries of both kinds.
  EXPECT_LT(locAmbiguous + locRadiusAmbiguous, 2 * locQueries / 50) << "too many queries too close to call";
  EXPECT_GT(locExtraOnly, 100);
}

TEST(ZavpGameObjectContainer, RankingByObjectPositionStrictTiesAndWaterAgainstTheObjectDistance)
{
  // One shot from (0, 10, 0) to (100, -10, 0); the balls sit on it at x.
  struct Case
  {
    // In the tie case B has the larger radius, so its surface is met before A's. A still wins,
    // which shows that neither size nor surface breaks the tie.
    const char* myName;
    float myAx, myAr, myBx, myBr;
    float myWaterLevel;  // below -100: no water
    const char* myWinner;
  };
  const Case locCases[] = {
    // B's position is nearer, A's surface (entered about 5 from the start)
    // is hit first: B wins.
    {"position ranks, not surface", 30.0f, 25.0f, 20.0f, 1.0f, -1000.0f, "B"},
    // Same position: the first added is tested; the second is not, its
    // distance being equal, not smaller.
    {"equal distance keeps the first", 40.0f, 2.0f, 40.0f, 6.0f, -1000.0f, "A"},
    // A's surface is entered about 21 from the start, its position is about
    // 41 away; the water at y = 4 is met about 31 away and beats the
    // position distance, though the surface lies before it.
    {"water against the position distance", 40.0f, 20.0f, 90.0f, 1.0f, 4.0f, "water"},
    // Water met about 61 away loses to the position at 41.
    {"water beyond the position loses", 40.0f, 20.0f, 90.0f, 1.0f, -2.0f, "A"},
  };
  const KC_Vector3f locStart(0.0f, 10.0f, 0.0f);
  const KC_Vector3f locEnd(100.0f, -10.0f, 0.0f);
  // The shot drops 20 over 100 in x, so x = 20 lies at y = 6. One unit of x is about 1.02 along
  // the shot, which is why x = 40 is given as about 41 away.
  auto locOnShot = [](float anX) { return KC_Vector3f(anX, 10.0f - 0.2f * anX, 0.0f); };
  for (const Case& c : locCases)
  {
    ZAVP_GameObjectContainer locContainer;
    Ball a(locOnShot(c.myAx), c.myAr, 1);
    Ball b(locOnShot(c.myBx), c.myBr, 2);
    // A goes in first; the case of equal distances depends on this order.
    locContainer.Add(&a);
    locContainer.Add(&b);
    // With water, the ground collision object is still null, so the ground cannot take the shot
    // from the three candidates.
    if (c.myWaterLevel > -100.0f)
      locContainer.SetGroundAndWater(new ZAVO_CollisionObject_Plane(KC_Vector3f(0.0f, c.myWaterLevel, 0.0f),
                                                                    KC_Vector3f(0.0f, 1.0f, 0.0f), 7),
                                     7, nullptr, nullptr, nullptr, nullptr);
    KC_Vector3f p, nrm;
    ZAVP_GameObject* locObject = nullptr;
    uint32_t locMaterial = 0;
    ASSERT_TRUE(locContainer.FindClosestHit(locStart, locEnd, p, nrm, locObject, locMaterial, 0, nullptr)) << c.myName;
    const std::string locWinner = locObject == &a                           ? "A"
                                  : locObject == &b                         ? "B"
                                  : locObject == locContainer.GetWaterObject() ? "water"
                                                                               : "?";
    EXPECT_EQ(locWinner, c.myWinner) << c.myName;
    // Materials 1, 2 and 7 belong to A, B and the water, so the material has to come from the
    // winner and not from a candidate tested earlier.
    EXPECT_EQ(locMaterial, locWinner == "water" ? 7u : locWinner == "A" ? 1u : 2u) << c.myName;
  }
}

TEST(ZavpGameObjectContainer, ExclusionsAndSegmentsOutsideTheGrid)
{
  ZAVP_GameObjectContainer locContainer;
  Ball a(KC_Vector3f(100.0f, 0.0f, 100.0f), 5.0f, 1);
  Ball b(KC_Vector3f(120.0f, 0.0f, 100.0f), 5.0f, 2);
  // Lies far outside the grid and is put in the extra list only, so it can be found by no other
  // way.
  Ball locFar(KC_Vector3f(-5000.0f, 0.0f, -5000.0f), 5.0f, 3);
  locContainer.Add(&a);
  locContainer.Add(&b);
  locContainer.GetExtraList().Add(&locFar);
  // The ground lies at -50, well below the level shots at height 0. This is what makes a complete
  // miss possible in the exclusion checks.
  locContainer.SetGroundAndWater(nullptr, 0, locGroundPlane(KC_Vector3f(0.0f, -50.0f, 0.0f), KC_Vector3f(0, 1, 0)),
                                 nullptr, nullptr, nullptr);
  KC_Vector3f p, nrm;
  ZAVP_GameObject* o = nullptr;
  uint32_t m = 0;
  // Runs along x through both balls: a at 100 is met first and b at 120 behind it.
  const KC_Vector3f s(50.0f, 0.0f, 100.0f), e(200.0f, 0.0f, 100.0f);
  ASSERT_TRUE(locContainer.FindClosestHit(s, e, p, nrm, o, m, 0, nullptr));
  EXPECT_EQ(o, &a);
  ASSERT_TRUE(locContainer.FindClosestHit(s, e, p, nrm, o, m, 0, &a));
  EXPECT_EQ(o, &b) << "the excluded object is passed over";
  b.PushExclusion(true);
  EXPECT_FALSE(locContainer.FindClosestHit(s, e, p, nrm, o, m, 0, &a)) << "a pushed exclusion passes over too";
  EXPECT_FALSE(locContainer.IsSegmentBlocked(s, e, 0, &a));
  // Takes back the exclusion pushed above. The two calls come as a pair, and after the second b
  // blocks the shot again.
  b.PushExclusion(false);
  EXPECT_TRUE(locContainer.IsSegmentBlocked(s, e, 0, &a));

  // Wholly outside the grid: the extra list and the ground still answer.
  locContainer.SetCellRecording(true);
  // Passes straight through locFar, which sits halfway along.
  const KC_Vector3f s2(-5100.0f, 0.0f, -5000.0f), e2(-4900.0f, 0.0f, -5000.0f);
  ASSERT_TRUE(locContainer.FindClosestHit(s2, e2, p, nrm, o, m, 0, nullptr));
  EXPECT_EQ(o, &locFar);
  EXPECT_EQ(m, 3u);
  // Falls from 0 to -60 some 141 away from locFar, so the ground at -50 is all it can meet.
  const KC_Vector3f s3(-5100.0f, 0.0f, -5100.0f), e3(-5100.0f, -60.0f, -5100.0f);
  ASSERT_TRUE(locContainer.FindClosestHit(s3, e3, p, nrm, o, m, 0, nullptr));
  EXPECT_EQ(o, locContainer.GetGroundObject());
  EXPECT_NEAR(p.y, -50.0f, 1e-3f);
  for (const KM_GridCell& c : locContainer.GetVisitedCells())
    EXPECT_TRUE(c.x < 0 || c.z < 0) << "only cells outside the grid were walked";

  ZAVP_GameObjectContainer::ObjectList locList(0, 4);
  locContainer.GetObjectsInRadius(KC_Vector3f(-5000.0f, 0.0f, -5000.0f), 50.0f, locList);
  // The two balls in the grid are thousands of units away and must not come along with the extra.
  ASSERT_EQ(locList.Count(), 1);
  EXPECT_EQ(locList[0], &locFar);
}

TEST(ZavpGameObjectContainer, TheCellWalkOfShortAndDiagonalSegments)
{
  ZAVP_GameObjectContainer locContainer;
  locContainer.SetCellRecording(true);
  const float c = locContainer.GetCellSize().x;
  // Converts cell units to world coordinates, with the grid starting at -270 on both axes. (3.5,
  // 4.5) is the centre of cell (3, 4).
  auto locAt = [&](float aCellX, float aCellZ) {
    return KC_Vector3f(-270.0f + aCellX * c, 0.0f, -270.0f + aCellZ * c);
  };
  struct Case
  {
    float myX0, myZ0, myX1, myZ1;
    // The cells in the order of the visit; the comparison goes index by index, so a right set in
    // another order fails.
    std::vector<KM_GridCell> myCells;
  };
  const Case locCases[] = {
    // Both ends in one cell: that cell only.
    {10.2f, 7.3f, 10.9f, 7.8f, {{10, 7}}},
    {10.9f, 7.8f, 10.1f, 7.1f, {{10, 7}}},
    // Along x, three cells.
    {3.5f, 4.5f, 5.5f, 4.5f, {{3, 4}, {4, 4}, {5, 4}}},
    // A diagonal step visits the minor-axis cell first, then the major.
    {3.5f, 4.5f, 4.5f, 5.5f, {{3, 4}, {3, 5}, {4, 4}, {4, 5}}},
    // z major: |dz| > |dx|; error starts at |dx| / 2 = 0.
    {3.5f, 4.5f, 4.5f, 6.5f, {{3, 4}, {3, 5}, {4, 5}, {3, 6}, {4, 6}}},
  };
  for (const Case& k : locCases)
  {
    // The container is empty, so nothing but the walk itself is tested. One container serves all
    // the cases, and the size check below relies on the record starting afresh with each call.
    locContainer.CollectCandidates(locAt(k.myX0, k.myZ0), locAt(k.myX1, k.myZ1));
    const std::vector<KM_GridCell>& v = locContainer.GetVisitedCells();
    ASSERT_EQ(v.size(), k.myCells.size()) << k.myX0 << "," << k.myZ0;
    for (size_t i = 0; i < v.size(); ++i)
      EXPECT_TRUE(v[i] == k.myCells[i]) << "cell " << i << ": " << v[i].x << "," << v[i].z;
  }
}

TEST(ZavpGameObjectContainer, GroundAndWaterFromTheMapAndTheMaterials)
{
  ZavTempDir locDir;
  sycotest::WriteFile(locDir.File("materials.velmtype"), "CLASS Materials\n{\n\tTEXT myWaterMaterial\n}\n");
  // Compiles a small document against the type file written above it. An empty path means that the
  // compilation failed.
  const std::string locPath = sycotest::CompileText(
    locDir.Path(), "materials", "INCLUDE materials.velmtype\nMaterials Set\n{\n\tmyWaterMaterial \"WATER\"\n}\n");
  ASSERT_FALSE(locPath.empty());
  std::unique_ptr<Zek> locDocument(Zek::Create(locPath.c_str(), false));
  ASSERT_NE(locDocument, nullptr);
  SYCO_Map locMap;
  // Must come before InitGroundAndWater, which builds the water plane at the map's level.
  locMap.SetWaterLevel(7.0f);
  ZAVP_GameObjectContainer locContainer;
  locContainer.InitGroundAndWater(locDocument->GetMember("Set"), &locMap, nullptr);
  // The material is given as text in the document and arrives as the hash of that text.
  EXPECT_EQ(locContainer.GetWaterMaterial(), locWaterMaterial);
  ASSERT_NE(locContainer.GetWaterObject(), nullptr);
  ASSERT_NE(locContainer.GetGroundObject(), nullptr);
  EXPECT_STREQ(locContainer.GetWaterObject()->GetSurfaceName(), "Water");
  EXPECT_STREQ(locContainer.GetWaterObject()->GetClassName(), "ZAVP_GameObject_Water");
  KC_Vector3f p, nrm;
  ZAVP_GameObject* o = nullptr;
  uint32_t m = 0;
  ASSERT_TRUE(locContainer.FindClosestHit(KC_Vector3f(300.0f, 20.0f, 300.0f), KC_Vector3f(300.0f, 0.0f, 300.0f), p,
                                          nrm, o, m, 0, nullptr));
  EXPECT_EQ(o, locContainer.GetWaterObject());
  EXPECT_EQ(m, locWaterMaterial);
  // The shot falls straight from 20 to 0, so the height of the hit is the water level taken from
  // the map.
  EXPECT_NEAR(p.y, 7.0f, 1e-4f);
  EXPECT_TRUE(locContainer.IsSegmentBlocked(KC_Vector3f(300.0f, 20.0f, 300.0f), KC_Vector3f(300.0f, 0.0f, 300.0f),
                                            0, nullptr));
}

namespace
{
  // A building type filled in by code, so the test needs no type data from disk.
  class HouseType : public ZAVO_BuildingType
  {
  public:
    HouseType() : ZAVO_BuildingType(4321)
    {
      myHealth = 100;
      myHalfExtents = KC_Vector3f(5.0f, 4.0f, 3.0f);
    }
  };

  // Searches 10 around the point at height 0, which is small enough to tell the places used below
  // apart. The const_cast is there because the list stores non-const pointers; the object is not
  // changed.
  bool locInRadius(const ZAVP_GameObjectContainer& aContainer, const ZAVP_GameObject* anObject, float anX, float aZ)
  {
    ZAVP_GameObjectContainer::ObjectList locList(0, 8);
    aContainer.GetObjectsInRadius(KC_Vector3f(anX, 0.0f, aZ), 10.0f, locList);
    return locList.Find(const_cast<ZAVP_GameObject*>(anObject)) >= 0;
  }
}

TEST(ZavpGameObjectContainer, UnitsAndBuildingsEnterMoveInAndLeaveTheGridWithTheirContainers)
{
  ZAVP_ClientUnitFixture f;
  ASSERT_TRUE(f.IsReady());
  // The unit container built below keeps a pointer to this object. The fixture was declared
  // earlier and so is destroyed later, which makes the reset at the end of the test necessary.
  ZAVP_GameObjectContainer locObjects;
  SYP_EffectContainer locEffects;
  f.myUnits.reset(new SYP_UnitContainer(&locEffects, &f.myUnitRelations, &f.myBuildingRelations, f.LocalInfo(),
                                        nullptr, &locObjects));
  f.myUnits->SetInited();
  ASSERT_TRUE(f.Make(1, "tank", 100, 100) && f.Make(2, "jeep", 400, 400));
  SYP_Unit* u = f.myUnits->GetUnit(1);
  EXPECT_TRUE(locInRadius(locObjects, u, 100, 100));
  EXPECT_FALSE(locInRadius(locObjects, u, 400, 400));
  EXPECT_TRUE(locInRadius(locObjects, f.myUnits->GetUnit(2), 400, 400));
  // The frame step moves it with its position.
  u->SetPosition(KC_Vector3f(900.0f, 0.0f, 700.0f));
  // Setting the position does not settle the place in the grid by itself as far as this test asks;
  // the queries are made after the step that carries it over.
  f.myUnits->Update();
  EXPECT_FALSE(locInRadius(locObjects, u, 100, 100));
  EXPECT_TRUE(locInRadius(locObjects, u, 900, 700));
  // From here on u must not be used; the checks that follow look at the jeep alone.
  EXPECT_TRUE(f.myUnits->RemoveUnit(1));
  ZAVP_GameObjectContainer::ObjectList locList(0, 8);
  // A radius of 3000 covers both the old and the new place of the tank as well as the jeep, about
  // 583 away. The tank is missing because it was removed, not because it is out of reach.
  locObjects.GetObjectsInRadius(KC_Vector3f(900.0f, 0.0f, 700.0f), 3000.0f, locList);
  ASSERT_EQ(locList.Count(), 1) << "only the jeep is left";
  EXPECT_EQ(locList[0], f.myUnits->GetUnit(2));

  // Declared outside the block because the creation record points to it, so it has to outlive the
  // building container.
  HouseType locType;
  {
    SYP_BuildingContainer locBuildings(&f.myBuildingRelations, &locObjects, nullptr);
    SYP_BuildingContainer::CreationRecord r{&locType, 77, "house", KC_Vector3f(200.0f, 0.0f, 100.0f),
                                            KC_Vector3f(0.0f, 0.0f, 0.0f), 1.0f};
    ASSERT_TRUE(locBuildings.CreateBuilding2(r));
    EXPECT_TRUE(locInRadius(locObjects, locBuildings.FindBuilding(77), 200, 100));
  }
  locObjects.GetObjectsInRadius(KC_Vector3f(900.0f, 0.0f, 700.0f), 3000.0f, locList);
  EXPECT_EQ(locList.Count(), 1) << "the building left with its container";
  // Destroys the units while locObjects and locEffects still exist. Left to the fixture's
  // destructor, this would happen after both are gone, with the unit container still pointing to
  // them.
  f.myUnits.reset();
}

namespace
{
  struct RecordedDecal
  {
    KR_MainObject* myObject;
    KC_Vector3f myStart, myEnd;
    float mySize;
    uint32_t myDecalId, myObjectId;
    float myLifeTime;
    bool myOption;
  };
  // Listens on both decal paths: the sink for meshed objects stores full records, while the
  // service for the ground only counts. A test can thus tell which path a decal took. Both slots
  // are global and are emptied again by the destructor.
  class DecalRecorder : public ZAVP_GameObject_Meshed::DecalSink, public SYP_IDecalService
  {
  public:
    DecalRecorder()
    {
      ZAVP_GameObject_Meshed::ourDecalSink = this;
      SYP_HitServices::ourDecals = this;
    }
    ~DecalRecorder() override
    {
      ZAVP_GameObject_Meshed::ourDecalSink = nullptr;
      SYP_HitServices::ourDecals = nullptr;
    }
    bool CreateDecal(KR_MainObject* anObject, const KC_Vector3f& aStart, const KC_Vector3f& anEnd, float aSize,
                     uint32_t anId, uint32_t anObjectId, float aLifeTime, bool anOption) override
    {
      myDecals.push_back({anObject, aStart, anEnd, aSize, anId, anObjectId, aLifeTime, anOption});
      return true;
    }
    void CreateGroundDecal(uint32_t, float, const KC_Vector3f&, float) override { ++myGroundDecals; }
    void RemoveOwnedDecals(uint32_t) override {}
    std::vector<RecordedDecal> myDecals;
    int myGroundDecals = 0;
  };
}

TEST(ZavpGameObjectMeshed, ImpactDecalsAlongTheShotAndNoneForCoincidentPointsOrWater)
{
  DecalRecorder locRecorder;
  SYP_EffectType locKind;
  locKind.myDecals.Add(SYP_EffectType::DecalInfo{77u, 0.5f, 1.5f});
  SYP_EffectType locNoDecals;
  Ball b(KC_Vector3f(0.0f, 0.0f, 0.0f), 1.0f, 1);
  KR_MainObject* locModel = reinterpret_cast<KR_MainObject*>(&locKind);  // never dereferenced by the recorder

  // No main object: nothing.
  b.SpawnImpactDecal({KC_Vector3f(0, 0, -10), KC_Vector3f(0, 0, -1)}, &locKind);
  EXPECT_TRUE(locRecorder.myDecals.empty());
  // With the main object set, the calls that follow can fail only for the reason under test.
  b.myMainObject = locModel;
  b.myDecalOption = true;
  // No decal description: nothing.
  b.SpawnImpactDecal({KC_Vector3f(0, 0, -10), KC_Vector3f(0, 0, -1)}, &locNoDecals);
  b.SpawnImpactDecal({KC_Vector3f(0, 0, -10), KC_Vector3f(0, 0, -1)}, nullptr);
  EXPECT_TRUE(locRecorder.myDecals.empty());
  // Origin and hit point 0.002 apart (below the 0.003 bound): nothing;
  // 0.004 apart: a decal.
  b.SpawnImpactDecal({KC_Vector3f(3, 2, 1), KC_Vector3f(3.002f, 2, 1)}, &locKind);
  EXPECT_TRUE(locRecorder.myDecals.empty());
  b.SpawnImpactDecal({KC_Vector3f(3, 2, 1), KC_Vector3f(3.004f, 2, 1)}, &locKind);
  EXPECT_EQ(locRecorder.myDecals.size(), 1u);

  locRecorder.myDecals.clear();
  // 200 draws make the spread check dependable: with evenly spread sizes, the chance that none
  // falls into the lowest tenth of the range is below one in a billion.
  for (int i = 0; i < 200; ++i)
    b.SpawnImpactDecal({KC_Vector3f(0, 3, -10), KC_Vector3f(0, 0, -6)}, &locKind);
  ASSERT_EQ(locRecorder.myDecals.size(), 200u);
  // Both start on the wrong side of the range 0.5 to 1.5, so the first size replaces them.
  float locLow = 10.0f, locHigh = 0.0f;
  for (const RecordedDecal& d : locRecorder.myDecals)
  {
    EXPECT_EQ(d.myObject, locModel);
    EXPECT_EQ(d.myDecalId, 77u);
    EXPECT_EQ(d.myObjectId, b.GetId());
    // A meshed object's decal takes its lifetime from the world variable, 30, and not the 60 of
    // the ground decal.
    EXPECT_FLOAT_EQ(d.myLifeTime, SY3D_WorldVariables::ourDecalLifeTimeMeshed);
    EXPECT_TRUE(d.myOption);
    // From the origin to 25 past the hit point along the shot (3-4-5).
    EXPECT_NEAR(d.myStart.y, 3.0f, 1e-5f);
    EXPECT_NEAR(d.myStart.z, -10.0f, 1e-5f);
    // The shot goes by (0, -3, 4), which has length 5. Stretched to 25 it becomes (0, -15, 20),
    // and added to the hit point (0, 0, -6) it ends at (0, -15, 14).
    EXPECT_NEAR(d.myEnd.y, 0.0f - 15.0f, 1e-4f);
    EXPECT_NEAR(d.myEnd.z, -6.0f + 20.0f, 1e-4f);
    locLow = std::min(locLow, d.mySize);
    locHigh = std::max(locHigh, d.mySize);
  }
  EXPECT_GE(locLow, 0.5f);
  EXPECT_LT(locHigh, 1.5f);
  EXPECT_LT(locLow, 0.6f) << "sizes spread over the range";
  EXPECT_GT(locHigh, 1.4f);
  EXPECT_FLOAT_EQ(SY3D_WorldVariables::ourDecalLifeTimeMeshed, 30.0f);

  // Water takes no decal, neither from a shot nor from its hit's effect
  // entry; the ground (for contrast) does take its ground decal.
  locRecorder.myDecals.clear();
  // The plane's material 9 is also the one listed in locSet, so a failed lookup cannot be the
  // reason why the water stays without a decal.
  ZAVP_GameObject_Water w(new ZAVO_CollisionObject_Plane(KC_Vector3f(0, 0, 0), KC_Vector3f(0, 1, 0), 9));
  SYP_EffectSet locSet;
  SYP_EffectType* locEntry = new SYP_EffectType();
  locEntry->myDecals.Add(SYP_EffectType::DecalInfo{77u, 0.5f, 1.5f});
  locSet.Add(9, locEntry);
  w.SpawnImpactDecal({KC_Vector3f(0, 3, -10), KC_Vector3f(0, 0, -6)}, &locKind);
  w.OnHit(&locSet, KC_Vector3f(0, 0, 0), KC_Vector3f(0, 1, 0), KC_Vector3f(1, 0, 0), 9, nullptr);
  EXPECT_TRUE(locRecorder.myDecals.empty());
  EXPECT_EQ(locRecorder.myGroundDecals, 0);
  ZAVP_GameObject_Ground g(new ZAVO_CollisionObject_Plane(KC_Vector3f(0, 0, 0), KC_Vector3f(0, 1, 0), 9));
  // Same set, material and points as for the water, so the single decal comes down to the kind of
  // object alone.
  g.OnHit(&locSet, KC_Vector3f(0, 0, 0), KC_Vector3f(0, 1, 0), KC_Vector3f(1, 0, 0), 9, nullptr);
  EXPECT_EQ(locRecorder.myGroundDecals, 1);
}

TEST(ZavpGameObjectMeshed, AHitOnAModelLeavesItsImpactDecalAlongTheFlight)
{
  // A shot's hit as the projectile hands it over: the position, the flight
  // direction (0.6, 0, 0.8) and the surface normal. The decal runs from one
  // unit back along the flight to 25 beyond the hit point.
  DecalRecorder locRecorder;
  SYP_EffectSet locSet;
  SYP_EffectType* locEntry = new SYP_EffectType();
  locEntry->myDecals.Add(SYP_EffectType::DecalInfo{55u, 1.0f, 1.0f});
  locSet.Add(4, locEntry);
  Ball b(KC_Vector3f(10.0f, 0.0f, 10.0f), 1.0f, 4);
  KR_MainObject* locModel = reinterpret_cast<KR_MainObject*>(&locSet);  // never dereferenced by the recorder
  b.myMainObject = locModel;
  // The point where the flight enters the sphere: the centre (10, 0, 10) less one radius along
  // (0.6, 0, 0.8).
  const KC_Vector3f locHit(9.4f, 0.0f, 9.2f);
  b.OnHit(&locSet, locHit, KC_Vector3f(0.6f, 0.0f, 0.8f), KC_Vector3f(-1, 0, 0), 4, nullptr);
  ASSERT_EQ(locRecorder.myDecals.size(), 1u);
  const RecordedDecal& d = locRecorder.myDecals[0];
  EXPECT_EQ(d.myObject, locModel);
  EXPECT_EQ(d.myDecalId, 55u);
  EXPECT_EQ(d.myObjectId, b.GetId());
  // One unit back along the flight: 9.4 - 0.6 = 8.8 and 9.2 - 0.8 = 8.4. Starting at the hit point
  // itself would leave the decal's line no length in front of the surface.
  EXPECT_NEAR(d.myStart.x, 8.8f, 1e-5f);
  EXPECT_NEAR(d.myStart.z, 8.4f, 1e-5f);
  // 25 times the direction (0.6, 0, 0.8) is (15, 0, 20), counted from the hit point and not from
  // the start.
  EXPECT_NEAR(d.myEnd.x, 9.4f + 15.0f, 1e-4f);
  EXPECT_NEAR(d.myEnd.z, 9.2f + 20.0f, 1e-4f);
  EXPECT_EQ(locRecorder.myGroundDecals, 0);

  // No flight direction (a shot that did not move), another material, no
  // main object: no decal.
  b.OnHit(&locSet, locHit, KC_Vector3f(0, 0, 0), KC_Vector3f(-1, 0, 0), 4, nullptr);
  // The set lists material 4 only, so 5 finds no entry.
  b.OnHit(&locSet, locHit, KC_Vector3f(0.6f, 0.0f, 0.8f), KC_Vector3f(-1, 0, 0), 5, nullptr);
  b.myMainObject = nullptr;
  b.OnHit(&locSet, locHit, KC_Vector3f(0.6f, 0.0f, 0.8f), KC_Vector3f(-1, 0, 0), 4, nullptr);
  // Still the one decal from the first hit; none of the three calls added to it.
  EXPECT_EQ(locRecorder.myDecals.size(), 1u);
}
