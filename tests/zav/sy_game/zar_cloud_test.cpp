// The match's clouds: spawning and its announcement, the quadtree's
// placement by hand-computed node rectangles, line tests, removal by owner
// and clearing (run under the sanitizers for leaks and stale pointers), and
// the clouds coming back whole in a fresh process.
#include "zar_cloud.h"

#include "kf_file.h"
#include "ki_time.h"
#include "syco_cloudtype.h"
#include "syco_persistencemanager.h"
#include "syco_testsupport.h"
#include "zar_player.h"
#include "zar_serverharness.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace
{
  // "haze" below leaves out the sight flag and the delay and so gets the zeros given here: it does
  // not block sight and acts at once.
  const char* const locCloudTypes = R"(CLASS PP_Cloud
{
DECIMAL myTimeToLive 1
NUMBER myBlockLOSFlag 0
DECIMAL myRadius 1
DECIMAL myInitialLogicDelay 0
TEXT myModelFile
}
SCRIPTCLASS CloudList
{
PP_Cloud
}
)";

  // "smoke" blocks sight, radius 6, 2 s before it acts, 30 s to live;
  // "haze" does not block sight, radius 4, acts at once. "stray" is a
  // record the type set was never given.
  class ZarCloud : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // Set before any cloud is spawned, because the times the tests expect count from 10: smoke
      // acts at 12 and dies at 40.
      KI_Time::ourCurrentTime = 10.0f;
      h.reset(new ZAR_ServerHarness);
      ASSERT_TRUE(h->IsReady());
      ASSERT_TRUE(SycoWriteTextFile(h->myDir.File("clouds.velmtype"), locCloudTypes));
      const std::string locPath = SycoMakeZek(
        h->myDir.Path(), "clouds",
        "INCLUDE " + h->myDir.File("clouds.velmtype") +
          "\nCloudList known\n{\nPP_Cloud smoke\n{\nmyTimeToLive 30\nmyBlockLOSFlag 1\nmyRadius 6\n"
          "myInitialLogicDelay 2\n}\nPP_Cloud haze\n{\nmyTimeToLive 8\nmyRadius 4\n}\n}\n"
          "CloudList other\n{\nPP_Cloud stray\n{\nmyTimeToLive 5\nmyRadius 1\n}\n}\n");
      ASSERT_FALSE(locPath.empty());
      myDocument.reset(Zek::Create(locPath.c_str(), false));
      ASSERT_TRUE(myDocument);
      // Only the "known" list is registered. "stray" is just as well formed, so its refusal can
      // come only from its absence from the type set.
      ASSERT_TRUE(myTypes.AddCloudTypes(myDocument->GetMember("known")));
      ASSERT_EQ(myTypes.Count(), 2);
      // These point into myDocument and are valid only while it lives.
      mySmoke = myDocument->GetMember("known.smoke");
      myHaze = myDocument->GetMember("known.haze");
      myStray = myDocument->GetMember("other.stray");
      ASSERT_TRUE(mySmoke && myHaze && myStray);
      // A tree over the harness's ground four levels deep: leaves of 96.
      myClouds.reset(new ZAR_CloudContainer(&myTypes, &h->Players(), &h->myUnits->GetExtentGrid(), 0.0f, 0.0f,
                                            1536.0f, 1536.0f, 4));
    }
    void TearDown() override
    {
      // The container was built on the harness's players and extent grid, so it goes while they
      // still exist.
      myClouds.reset();
      h.reset();
      // The clock is global; tests that run later in this process should not start at this one's
      // time.
      KI_Time::ourCurrentTime = 0.0f;
    }
    ZAR_Player* Owner(int aSlot) { return h->Players().GetServerPlayer((unsigned)aSlot); }
    int InGrid(const ZAR_Cloud* aCloud)
    {
      // Counts how often this very cloud is found within 1 of its own centre: 1 when it is
      // registered properly, 0 when it is missing from the grid, more when it was entered twice.
      ZAR_ObjectGrid::CellArray locFound(8, 8);
      h->myUnits->GetExtentGrid().FindObjectsInRing(0.0f, 1.0f, aCloud->GetPosition(), locFound);
      int n = 0;
      for (ZAVG_GameObject* o : locFound)
        n += o == aCloud;
      return n;
    }

    std::unique_ptr<ZAR_ServerHarness> h;
    std::unique_ptr<Zek> myDocument;
    // Held by value and so empty at the start of each test, since the test framework makes a new
    // fixture object for each.
    SYCO_CloudTypeSet myTypes;
    std::unique_ptr<ZAR_CloudContainer> myClouds;
    const Zek* mySmoke = nullptr;
    const Zek* myHaze = nullptr;
    const Zek* myStray = nullptr;
  };
}

TEST_F(ZarCloud, SpawningIsAnnouncedAndAnUnknownTypeIsRefusedUnannounced)
{
  h->myLog.clear();
  // Three ways to be refused: a record outside the type set, no record at all, and a coordinate
  // that is not a number. None may leave a cloud behind or tell a player anything.
  EXPECT_FALSE(myClouds->SpawnCloud(myStray, KC_Vector3f(100.0f, 0.0f, 100.0f), Owner(0), -1));
  EXPECT_FALSE(myClouds->SpawnCloud(nullptr, KC_Vector3f(100.0f, 0.0f, 100.0f), Owner(0), -1));
  EXPECT_FALSE(myClouds->SpawnCloud(mySmoke, KC_Vector3f(NAN, 0.0f, 100.0f), Owner(0), -1));
  EXPECT_TRUE(h->Receivers("CreateCloud").empty());
  EXPECT_EQ(myClouds->GetCount(), 0);

  ASSERT_TRUE(myClouds->SpawnCloud(mySmoke, KC_Vector3f(200.0f, 0.0f, 200.0f), Owner(9), -1));
  // All 16 players are told, on both sides, though the owner sits in slot 9 on the second.
  EXPECT_EQ(h->Receivers("CreateCloud").size(), 16u);
  ASSERT_EQ(myClouds->GetCount(), 1);
  const ZAR_Cloud* c = myClouds->GetCloud(0);
  EXPECT_EQ(c->GetObjectKind(), 6);
  EXPECT_FLOAT_EQ(c->GetRadius(), 6.0f);
  EXPECT_FLOAT_EQ(c->GetPosition().x, 200.0f);
  // Spawned at 10 with 30 s to live, so it dies at 40; its 2 s delay likewise ends at 12.
  EXPECT_FLOAT_EQ(c->GetTimeToDie(), 40.0f);
  EXPECT_FLOAT_EQ(c->GetTimeLeft(KI_Time::ourCurrentTime), 30.0f);
  EXPECT_FLOAT_EQ(c->GetInitialLogicStartTime(), 12.0f);
  EXPECT_EQ(c->GetOwnerInterface(), &h->At(9));
  EXPECT_EQ(InGrid(c), 1);
  // Type id 0, the place, heading 0, 30 s, the owner's team 2.
  const std::vector<std::string> locValues = h->At(0).ValuesOf("CreateCloud");
  // The announcement's values arrive as one text separated by spaces. They are compared as
  // numbers, so the way a float is printed does not matter; whole values make the exact comparison
  // sound.
  ASSERT_EQ(locValues.size(), 1u);
  std::istringstream locIn(locValues[0]);
  std::string locWord;
  std::vector<double> locNumbers;
  while (locIn >> locWord)
    locNumbers.push_back(std::strtod(locWord.c_str(), nullptr));
  const std::vector<double> locExpected = {0, 200, 0, 200, 0, 30, 2};
  EXPECT_EQ(locNumbers, locExpected) << locValues[0];
}

// A cloud climbs from the leaf until its whole circle fits. Smoke at x 196 spans 190 to 202 and
// crosses 192, which is an edge of both the 96 and the 192 wide nodes, so it rests in the 384 wide
// one. At x 380 it reaches 386, past 384, and goes one level higher still.
TEST_F(ZarCloud, TheQuadtreeKeepsEachCloudAtTheDeepestNodeThatHoldsItWhole)
{
  // Node rectangles worked out by hand for a 1536 square halved four times
  // (768, 384, 192, 96); the circle must not reach an edge or a corner.
  const struct
  {
    float x, z;
    // Used only as a switch: null spawns smoke, anything else haze. The value 1 in the last case
    // is never followed as a pointer.
    const Zek* myType;
    float myMinX, myMinZ, myMaxX, myMaxZ;
  } locCases[] = {
    {200.0f, 200.0f, nullptr, 192.0f, 192.0f, 288.0f, 288.0f},  // well inside a leaf
    {196.0f, 200.0f, nullptr, 0.0f, 0.0f, 384.0f, 384.0f},      // 4 from x = 192, radius 6
    {198.0f, 200.0f, nullptr, 192.0f, 192.0f, 288.0f, 288.0f},  // exactly 6 from it: the edge is not crossed
    {380.0f, 200.0f, nullptr, 0.0f, 0.0f, 768.0f, 768.0f},      // across 384
    {766.0f, 200.0f, nullptr, 0.0f, 0.0f, 1536.0f, 1536.0f},    // across 768: only the root
    {3.0f, 3.0f, nullptr, 0.0f, 0.0f, 1536.0f, 1536.0f},        // past the ground's own corner: the root anyway
    {-50.0f, 700.0f, nullptr, 0.0f, 0.0f, 1536.0f, 1536.0f},    // outside the ground: the root anyway
    {1000.0f, 1000.0f, nullptr, 960.0f, 960.0f, 1056.0f, 1056.0f},
    {196.0f, 200.0f, (const Zek*)1, 192.0f, 192.0f, 288.0f, 288.0f},  // radius 4 fits there
  };
  for (const auto& c : locCases)
  {
    const Zek* locType = c.myType ? myHaze : mySmoke;
    ASSERT_TRUE(myClouds->SpawnCloud(locType, KC_Vector3f(c.x, 0.0f, c.z), Owner(0), -1));
    // A new cloud is added at the end, so the last index is the one just spawned.
    const ZAR_Cloud* locCloud = myClouds->GetCloud(myClouds->GetCount() - 1);
    const ZAR_CloudContainer::Node* n = myClouds->GetRoot().Find(locCloud);
    ASSERT_NE(n, nullptr);
    EXPECT_FLOAT_EQ(n->myMinX, c.myMinX) << c.x << " " << c.z;
    EXPECT_FLOAT_EQ(n->myMinZ, c.myMinZ) << c.x << " " << c.z;
    EXPECT_FLOAT_EQ(n->myMaxX, c.myMaxX) << c.x << " " << c.z;
    EXPECT_FLOAT_EQ(n->myMaxZ, c.myMaxZ) << c.x << " " << c.z;
  }
  // The clouds pile up over the cases; equal totals show that the tree neither lost one nor holds
  // one in two nodes.
  EXPECT_EQ(myClouds->GetRoot().CountClouds(), myClouds->GetCount());
}

TEST_F(ZarCloud, LineTests)
{
  ASSERT_TRUE(myClouds->SpawnCloud(mySmoke, KC_Vector3f(300.0f, 0.0f, 300.0f), Owner(0), -1));
  ASSERT_TRUE(myClouds->SpawnCloud(myHaze, KC_Vector3f(600.0f, 0.0f, 300.0f), Owner(0), -1));
  const ZAR_Cloud* locSmoke = myClouds->GetCloud(0);
  const ZAR_Cloud* locHaze = myClouds->GetCloud(1);
  // Each segment is 20 long and runs through the centre of its cloud, a to b through the smoke and
  // c to d through the haze, so only the delay and the flags can make a test miss.
  const KC_Vector3f a(290.0f, 0.0f, 300.0f), b(310.0f, 0.0f, 300.0f);
  const KC_Vector3f c(590.0f, 0.0f, 300.0f), d(610.0f, 0.0f, 300.0f);
  KC_Vector3f p, n;
  // The smoke's first 2 s: nothing.
  EXPECT_EQ(locSmoke->TestLine(a, b, 0, nullptr), 0);
  EXPECT_EQ(locSmoke->TestLine(a, b, 1, nullptr), 0);
  EXPECT_FALSE(locSmoke->IntersectLine(a, b, p, n));
  // Exactly the end of the smoke's delay, 10 + 2: a cloud acts from that moment on, not only after
  // it.
  KI_Time::ourCurrentTime = 12.0f;
  const struct
  {
    // Flag 0 meets both clouds, and flag 1 only the one that blocks sight. Bits 2 and 4 leave
    // clouds out, even joined with 1 as in 3 and 5. Bit 8 changes nothing.
    int myFlag;
    int mySmoke;
    int myHaze;
  } locCases[] = {{0, 1, 1}, {1, 1, 0}, {2, 0, 0}, {4, 0, 0}, {3, 0, 0}, {5, 0, 0}, {8, 1, 1}};
  for (const auto& k : locCases)
  {
    EXPECT_EQ(locSmoke->TestLine(a, b, k.myFlag, nullptr), k.mySmoke) << "flag " << k.myFlag;
    EXPECT_EQ(locHaze->TestLine(c, d, k.myFlag, nullptr), k.myHaze) << "flag " << k.myFlag;
  }
  // The hit is where the segment enters from a: centre 300 less radius 6 gives x 294. The segment
  // after it runs at z 310, 10 from the centre and so clear of the circle.
  EXPECT_TRUE(locSmoke->IntersectLine(a, b, p, n));
  EXPECT_NEAR(p.x, 294.0f, 1e-3f);
  // A segment that passes beside the cloud.
  EXPECT_EQ(locSmoke->TestLine(KC_Vector3f(290.0f, 0.0f, 310.0f), KC_Vector3f(310.0f, 0.0f, 310.0f), 0, nullptr), 0);
}

TEST_F(ZarCloud, RemovingAnOwnersCloudsAndClearingLeaveNothingBehind)
{
  // Slot 0 owns the clouds at indices 0, 2 and 4, mixed among others, so removal has to take
  // entries from the middle of the list without skipping a neighbour.
  const int locOwners[] = {0, 8, 0, 3, 0, 8};
  // With z from 380 to 385 each of the six circles crosses z 384, so they rest in large inner
  // nodes, several to a node. Removal is thus tested where clouds share a node, not just in
  // leaves.
  for (int i = 0; i < 6; ++i)
    ASSERT_TRUE(myClouds->SpawnCloud(i % 2 ? myHaze : mySmoke,
                                     KC_Vector3f(100.0f + 150.0f * (float)i, 0.0f, 380.0f + (float)i), Owner(locOwners[i]),
                                     -1));
  // A cloud without an owner must survive the removal of any player's clouds. Seven spawned less
  // three of slot 0 leaves four.
  ASSERT_TRUE(myClouds->SpawnCloud(mySmoke, KC_Vector3f(900.0f, 0.0f, 900.0f), nullptr, -1));
  myClouds->RemoveCloudsOf(&h->At(0));
  ASSERT_EQ(myClouds->GetCount(), 4);
  EXPECT_EQ(myClouds->GetRoot().CountClouds(), 4);
  for (int i = 0; i < myClouds->GetCount(); ++i)
  {
    EXPECT_NE(myClouds->GetCloud(i)->GetOwnerInterface(), &h->At(0));
    // The survivors must still be in the grid, each once; taking out a neighbour must not disturb
    // their entries.
    EXPECT_EQ(InGrid(myClouds->GetCloud(i)), 1);
  }
  // Nothing of the removed ones is found by the grid.
  ZAR_ObjectGrid::CellArray locFound(8, 8);
  // From the middle of the ground the corners are about 1086 away, so a ring out to 2000 takes in
  // everything on it.
  h->myUnits->GetExtentGrid().FindObjectsInRing(0.0f, 2000.0f, KC_Vector3f(768.0f, 0.0f, 768.0f), locFound);
  int locClouds = 0;
  for (ZAVG_GameObject* o : locFound)
    locClouds += o->GetObjectKind() == ZAR_Cloud::KIND_CLOUD;
  EXPECT_EQ(locClouds, 4);
  // A player with no clouds: nothing changes.
  myClouds->RemoveCloudsOf(&h->At(5));
  EXPECT_EQ(myClouds->GetCount(), 4);
  myClouds->Clear();
  EXPECT_EQ(myClouds->GetCount(), 0);
  EXPECT_EQ(myClouds->GetRoot().CountClouds(), 0);
  // Drops the earlier results, which include clouds that Clear has just removed, so that the count
  // below is of the new search alone.
  locFound.RemoveAll();
  h->myUnits->GetExtentGrid().FindObjectsInRing(0.0f, 2000.0f, KC_Vector3f(768.0f, 0.0f, 768.0f), locFound);
  // The test makes no units, so after the clear the grid must hold nothing of any kind.
  EXPECT_EQ(locFound.Count(), 0);
  // The container still works after a clear.
  ASSERT_TRUE(myClouds->SpawnCloud(myHaze, KC_Vector3f(500.0f, 0.0f, 500.0f), Owner(1), -1));
  EXPECT_EQ(myClouds->GetRoot().CountClouds(), 1);
}

namespace
{
  // The harness's own container and the smoker's death cloud: one line per
  // cloud, times relative to now.
  std::string DescribeClouds(const ZAR_CloudContainer& someClouds)
  {
    // The text is what two processes compare, so it holds only what means the same in both: owners
    // as slots, with -1 for none, instead of pointers, and times as seconds left. The node's
    // bounds are included to show that the tree was rebuilt with each cloud in the same place.
    std::ostringstream locText;
    for (int i = 0; i < someClouds.GetCount(); ++i)
    {
      const ZAR_Cloud* c = someClouds.GetCloud(i);
      const SYCO_IPlayer* o = c->GetOwnerInterface();
      const ZAR_CloudContainer::Node* n = someClouds.GetRoot().Find(c);
      locText << "cloud " << c->GetKey() << " type " << c->GetCloudType().GetId() << " at " << c->GetPosition().x
              << " " << c->GetPosition().z << " owner " << (o ? (int)o->GetSlot() : -1) << " value " << c->GetValue()
              << " dies in " << c->GetTimeToDie() - KI_Time::ourCurrentTime << " acts in "
              << c->GetInitialLogicStartTime() - KI_Time::ourCurrentTime << " node "
              << (n ? n->myMinX : -1.0f) << " " << (n ? n->myMinZ : -1.0f) << " " << (n ? n->myMaxX : -1.0f) << "\n";
    }
    return locText.str();
  }

  const char* Env(const char* aName)
  {
    // A variable that is set but empty counts as not set.
    const char* locValue = getenv(aName);
    return locValue && *locValue ? locValue : nullptr;
  }
}

TEST(ZarCloudSave, LoadsTheCloudsGivenToThisProcess)
{
  const char* locIn = Env("ZAR_CLOUDS_IN");
  const char* locDump = Env("ZAR_CLOUDS_DUMP");
  // In an ordinary run neither variable is set, and the test steps aside; only the parent test
  // below supplies both.
  if (!locIn || !locDump)
    GTEST_SKIP() << "runs as the child of ZarCloudSave.CloudsComeBackInAFreshProcess";
  // The saving process stops at 5, this one stands at 50. The dumps can match only if the time
  // each cloud has left is carried over, not its absolute time.
  KI_Time::ourCurrentTime = 50.0f;
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locIn, KF_File::OPEN_READ));
    ASSERT_TRUE(SYCO_PersistenceManager::StartLoad(locIn, locFile));
  }
  // The harness is made between the start and the end of the load, because the saved clouds need
  // its players, cloud types and grid in place before LoadSaved.
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
  ASSERT_TRUE(h->IsReady());
  ASSERT_TRUE(h->myUnits->LoadSaved());
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  std::ofstream locOut(locDump, std::ios::binary);
  // Nothing is checked here beyond the load itself; the parent reads this dump and compares it.
  locOut << DescribeClouds(*h->myClouds);
}

TEST(ZarCloudSave, CloudsComeBackInAFreshProcess)
{
  ZavTempDir locDir;
  std::string locBefore;
  {
    KI_Time::ourCurrentTime = 3.0f;
    std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
    ASSERT_TRUE(h->IsReady());
    ASSERT_GE(h->myCloudTypes->Count(), 1);
    const Zek* locSmoke = (*h->myCloudTypes)[0]->myDefinition;
    // The three clouds cover different cases: one in a leaf, one across x 768 that only the root
    // can hold, and one without an owner. Spawned at 3 and 4.5 and saved at 5, they also differ in
    // the time they have left.
    ASSERT_TRUE(h->myClouds->SpawnCloud(locSmoke, KC_Vector3f(200.0f, 0.0f, 200.0f),
                                        h->Players().GetServerPlayer(2), 7));
    KI_Time::ourCurrentTime = 4.5f;
    ASSERT_TRUE(h->myClouds->SpawnCloud(locSmoke, KC_Vector3f(766.0f, 0.0f, 300.0f),
                                        h->Players().GetServerPlayer(11), -1));
    ASSERT_TRUE(h->myClouds->SpawnCloud(locSmoke, KC_Vector3f(1000.0f, 0.0f, 1000.0f), nullptr, -1));
    KI_Time::ourCurrentTime = 5.0f;
    locBefore = DescribeClouds(*h->myClouds);
    // Makes sure the description really lists clouds; otherwise two empty texts could agree and
    // prove nothing.
    ASSERT_NE(locBefore.find("owner 11"), std::string::npos) << locBefore;
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locDir.File("clouds.sav").c_str(), KF_File::OPEN_WRITE));
    ASSERT_TRUE(SYCO_PersistenceManager::Save(locDir.File("clouds.sav").c_str(), locFile));
    // Closed before the child starts, so that the whole save is on disk when it reads.
    ASSERT_TRUE(locFile.Close());
  }
  KI_Time::ourCurrentTime = 0.0f;
  int locStatus = -1;
  // Starts this same test program again through the Linux process directory. It uses this
  // process's own id, since "self" would be resolved by the shell that runs the command. The
  // filter picks only the loading test, so the child does not start a child of its own.
  const std::string locOutput =
    ZavRunCommand("ZAR_CLOUDS_IN='" + locDir.File("clouds.sav") + "' ZAR_CLOUDS_DUMP='" + locDir.File("dump.txt") +
                    "' /proc/" + std::to_string(getpid()) +
                    "/exe --gtest_filter=ZarCloudSave.LoadsTheCloudsGivenToThisProcess 2>&1",
                  &locStatus);
  // A skipped test also ends with status 0, so this alone does not prove that the clouds were
  // loaded.
  ASSERT_EQ(locStatus, 0) << locOutput;
  std::ifstream locIn(locDir.File("dump.txt"), std::ios::binary);
  std::ostringstream locAfter;
  locAfter << locIn.rdbuf();
  // Were the dump missing, the text read would be empty and could not equal the description, which
  // is known to name an owner.
  EXPECT_EQ(locAfter.str(), locBefore);
}
