// The deployment-zone manager: zone levels in the team maps, flagged zones,
// refused team 2, renumbering on removal, the playfield limit of the inside
// test and the save-game record keys.
#include "zavo_deploymentzonemanager.h"

#include "syco_map.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "syco_testsupport.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_deploymentzone.h"

#include "kc_image.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
  // Serves as the game map by writing the base's members and its instance pointer itself, so no
  // map files are needed. 1536 world units over 512 cells make 3 units a cell, which the positions
  // in the inside test rely on.
  class TestGameMap : public SYCO_Map
  {
  public:
    TestGameMap()
    {
      myHeightMapSize = SizeI{513, 513};
      myWorldSize = SizeF{1536.0f, 1536.0f};
      myPlayfield = Rect{10, 10, 500, 500};
      ourInstance = this;
    }
  };

  // A zone over a 256 x 256 image of 0 with aValue over a rectangle.
  ZAVO_DeploymentZone* locZone(const char* aName, int x0, int z0, int x1, int z1, unsigned char aValue)
  {
    // All four bytes of a texel get the same value, so the result does not depend on which channel
    // is read. x1 and z1 are exclusive: a rectangle 0, 0, 1, 1 is a single texel.
    KC_Image* locImage = KC_Image::CreateImage(32, 256, 256);
    locImage->Fill(0);
    for (int z = z0; z < z1; ++z)
      for (int x = x0; x < x1; ++x)
        memset(locImage->GetPixel((unsigned)x, (unsigned)z), aValue, 4);
    return ZAVO_DeploymentZone::CreateFromImage(aName, locImage);
  }

  // The manager is one shared instance. Destroying it after each test makes zone indices start at
  // 0 again, which the tests count on.
  class DeploymentZoneManagerTest : public ::testing::Test
  {
  protected:
    void SetUp() override { myManager = ZAVO_DeploymentZoneManager::GetInstance(); }
    void TearDown() override { ZAVO_DeploymentZoneManager::Destroy(); }
    ZAVO_DeploymentZoneManager* myManager;
  };
}

TEST_F(DeploymentZoneManagerTest, ZoneMapLevelsAndFlaggedZones)
{
  // Zone a covers texels 10 to 19 and zone b 15 to 29 on both axes. So 12 lies in a only, 17 in
  // both, 25 in b only and 100 in neither.
  const int a = myManager->AddZone(locZone("a", 10, 10, 20, 20, 200));
  const int b = myManager->AddZone(locZone("b", 15, 15, 30, 30, 40));
  ASSERT_EQ(a, 0);
  ASSERT_EQ(b, 1);
  myManager->AddZoneToTeam(a, 1);
  myManager->AddZoneToTeam(b, 1);
  struct Row
  {
    int x, z;
    int level;
  };
  // Texel 200 gives 4, texel 40 gives 1, and the later zone wins.
  const Row locRows[] = {{12, 12, 4}, {17, 17, 1}, {25, 25, 1}, {100, 100, 5}};
  // After each change below the map is fetched again instead of read through this pointer, so the
  // test does not depend on the old pointer staying valid.
  const uint8_t* locMap = myManager->GetZoneMap(1);
  for (const Row& r : locRows)
    EXPECT_EQ(locMap[r.z * 256 + r.x], r.level) << r.x << "," << r.z;
  // Team 0 has nothing: all outside.
  EXPECT_EQ(myManager->GetZoneMap(0)[12 * 256 + 12], 5);

  // A flag does not dirty the map; a new assignment does.
  myManager->SetZoneFlag(a, 1);
  // The flag is already set, yet the texel still shows the unflagged level 4 of the map built
  // before.
  EXPECT_EQ(myManager->GetZoneMap(1)[12 * 256 + 12], 4);
  myManager->AddZoneToTeam(a, 1);
  // The repeated assignment brings the flag into the map: the texel goes from 4 to 9. Zone b does
  // not reach texel 12, so the drawing order plays no part here.
  EXPECT_EQ(myManager->GetZoneMap(1)[12 * 256 + 12], 9);
}

TEST_F(DeploymentZoneManagerTest, TeamTwoIsRefused)
{
  const int a = myManager->AddZone(locZone("a", 0, 0, 8, 8, 100));
  ZavAssertCatcher locCatcher;
  ZavDebugCapture locCapture;
  // The refusal has to show in three ways: one assert, one logged error and no zone in either
  // team's list.
  myManager->AddZoneToTeam(a, 2);
  EXPECT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locCapture.CountErrors("trying to assign zone 0 to team 2 (NEUTRAL)"), 1);
  KC_GrowingArray<ZAVO_DeploymentZone*> locList;
  EXPECT_FALSE(myManager->GetTeamZones(0, locList));
  EXPECT_FALSE(myManager->GetTeamZones(1, locList));
  // A wrong team gets a null map and an error, unlike team 0 above, which has no zones but still
  // gets a map filled with 5.
  EXPECT_EQ(myManager->GetZoneMap(2), nullptr);
  EXPECT_EQ(locCapture.CountErrors("ERROR: Wrong team ID 2"), 1);
  // Removing from team 2 removes from both.
  myManager->AddZoneToTeam(a, 0);
  myManager->AddZoneToTeam(a, 1);
  // 2 is a valid argument here, although AddZoneToTeam refuses it.
  myManager->RemoveZoneFromTeam(a, 2);
  EXPECT_FALSE(myManager->GetTeamZones(0, locList));
  EXPECT_FALSE(myManager->GetTeamZones(1, locList));
}

TEST_F(DeploymentZoneManagerTest, RemovingRenumbersAndDuplicatesShareAnIndex)
{
  ASSERT_EQ(myManager->AddZone(locZone("a", 0, 0, 1, 1, 1)), 0);
  ASSERT_EQ(myManager->AddZone(locZone("b", 0, 0, 1, 1, 1)), 1);
  ZavDebugCapture locCapture;
  // Adding a name that is already present returns the index of the existing zone, here 1, and
  // makes no second one.
  EXPECT_EQ(myManager->AddZone("b"), 1);
  EXPECT_EQ(locCapture.CountDebug("Zone existed already (b)"), 1);
  EXPECT_TRUE(myManager->RemoveZone("a"));
  // An index is only the zone's present position: removing a at 0 moves b from 1 to 0. Indices
  // kept from before a removal may therefore name another zone.
  EXPECT_EQ(myManager->FindZone("b"), 0);
  EXPECT_FALSE(myManager->RemoveZone("a"));
  EXPECT_EQ(myManager->GetZoneByIndex(5), nullptr);
}

TEST_F(DeploymentZoneManagerTest, InsideNeedsTheZoneAndThePlayfield)
{
  TestGameMap locMap;
  // The zone covers texels 0 to 39. World 60 is sample 20 and texel trunc(20 * 256 / 513) = 9,
  // which is inside.
  const int a = myManager->AddZone(locZone("a", 0, 0, 40, 40, 100));
  myManager->AddZoneToTeam(a, 0);
  // Texel = trunc(sample x 256 / 513).
  EXPECT_TRUE(myManager->IsInDeploymentZone(KC_Vector3f(60.0f, 0.0f, 60.0f), 0));
  // The same position fails for team 1, because the zone was given to team 0 only.
  EXPECT_FALSE(myManager->IsInDeploymentZone(KC_Vector3f(60.0f, 0.0f, 60.0f), 1));
  // Inside the image but before the playfield's first column (3 x 10).
  EXPECT_FALSE(myManager->IsInDeploymentZone(KC_Vector3f(20.0f, 0.0f, 60.0f), 0));
  // World 300 is sample 100 and texel 49: inside the playfield, but past the zone's last texel 39.
  EXPECT_FALSE(myManager->IsInDeploymentZone(KC_Vector3f(300.0f, 0.0f, 60.0f), 0));
  // A negative position is off the map and must be refused before it can be used as a texel index.
  EXPECT_FALSE(myManager->IsInDeploymentZone(KC_Vector3f(-3.0f, 0.0f, 60.0f), 0));
}

TEST_F(DeploymentZoneManagerTest, SavedTeamZoneKeysFollowTheTeams)
{
  const int a = myManager->AddZone(locZone("a", 0, 0, 1, 1, 1));
  const int b = myManager->AddZone(locZone("b", 0, 0, 1, 1, 1));
  const int c = myManager->AddZone(locZone("c", 0, 0, 1, 1, 1));
  myManager->AddZoneToTeam(a, 0);
  myManager->AddZoneToTeam(b, 1);
  myManager->AddZoneToTeam(c, 1);
  SYCO_PersistenceDatabaseWriteLump locLump(1);
  ASSERT_TRUE(myManager->PersistDynamicMembers(locLump));
  // Three zone records, then team zones with keys 1 (team 0) and 2, 3.
  ASSERT_EQ(locLump.myDynamicMembers.Count(), 6);
  const SYCO_PersistentDynamicMember* locTeamZones[] = {locLump.myDynamicMembers[3], locLump.myDynamicMembers[4],
                                                        locLump.myDynamicMembers[5]};
  // The keys run on from team 0 to team 1 and do not start again for each team.
  const uint32_t locKeys[] = {1, 2, 3};
  const int locIndices[] = {0, 1, 2};
  const int locTeams[] = {0, 1, 1};
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_STREQ(locTeamZones[i]->myTypeName, "ZAVO_DeploymentZoneManager::teamZone");
    EXPECT_EQ(locTeamZones[i]->myKey, locKeys[i]);
    EXPECT_EQ(locTeamZones[i]->GetParameterValueInt("zoneIndex"), locIndices[i]);
    EXPECT_EQ(locTeamZones[i]->GetParameterValueInt("zoneTeam"), locTeams[i]);
  }
  EXPECT_STREQ(locLump.myDynamicMembers[2]->GetParameterValueString("zoneImage"), "c");

  // A team zone naming no loaded zone is reported, not trusted.
  SYCO_PersistentDynamicMember locBad("ZAVO_DeploymentZoneManager::teamZone", 9);
  // Only the indices 0 to 2 exist at this point, so 7 names nothing.
  locBad.AddParameter("zoneIndex", 7);
  locBad.AddParameter("zoneTeam", 0);
  ZavDebugCapture locCapture;
  // True means that the record's type was recognised, not that the assignment was made. The
  // unknown type below gets false.
  EXPECT_TRUE(myManager->CreateDynamicMember(locBad));
  EXPECT_EQ(locCapture.CountErrors("names no loaded zone"), 1);
  SYCO_PersistentDynamicMember locOther("Something", 1);
  EXPECT_FALSE(myManager->CreateDynamicMember(locOther));
}
