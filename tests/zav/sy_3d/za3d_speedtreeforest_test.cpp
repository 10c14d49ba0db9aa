/*
 * Exercises the speed tree manager end to end: loading and saving forests, tree flags, blasts,
 * falling trees, the tree pool, per-frame updates, console commands and effect drawing. The
 * fixture makes a temporary folder the working directory, writes type files and trunk models there
 * and creates the manager; LoadDocument then converts a text document and loads it, after which
 * cases reach the trees through Trees().myForests. A forest's list holds each type's master
 * followed by its instances, and the indices in the expectations rest on that layout. The manager,
 * the working directory and the KI_Time values are process-wide, so cases that need a fresh
 * manager call Destroy before Create, and TearDown puts the directory back.
 */
#include "za3d_speedtreeforest.h"

#include "za3d_speedtreetestutil.h"

#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_misc.h"
#include "kf_file.h"
#include "ki_time.h"
#include "kr_mainobject.h"
#include "kr_templateobject.h"
#include "kt_job.h"
#include "kt_supervisor.h"
#include "sy3d_console.h"
#include "sy3d_mapfixture.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "velmtozek.h"
#include "za3d_speedtreeforest_document.h"
#include "zavo_speedtree.h"
#include "zek.h"

#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include "tk_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
  // A working folder that is the game's data root: the forest type files,
  // tree models and documents the tests write.
  struct Forests : ::testing::Test
  {
    // Outlives TearDown, since fixture members are destroyed after it; by then the process has
    // left this folder again.
    ZavTempDir myDir;
    // Filled first in SetUp, because TearDown runs even when a later SetUp step fails and needs a
    // directory to return to.
    char mySavedDir[4096] = {};

    void SetUp() override
    {
      ASSERT_NE(nullptr, getcwd(mySavedDir, sizeof(mySavedDir)));
      myGolden = ZavReadFile(za3dtest::SourcePath("zav/sy_3d/data/speedtree/forest_golden.velm"));
      ASSERT_FALSE(myGolden.empty());
      for (const char* locName : {"speedtree.velmtype", "speedtree_billboards.velmtype"})
      {
        // The type files are copied under velm/ because locForestText includes them by the
        // relative name velm/speedtree.velmtype.
        const std::string locTypes = ZavReadFile(za3dtest::SourcePath(std::string("../zav/sy_3d/data/velm/") + locName));
        ASSERT_FALSE(locTypes.empty()) << locName;
        za3dtest::WriteFile(myDir.File(std::string("velm/") + locName), locTypes);
      }
      // From here on relative names resolve inside the temporary folder. The golden file and the
      // type files are read before this step.
      ASSERT_EQ(0, chdir(myDir.Path().c_str()));
      // A trunk comes out 0.85 times as tall as the model size: 12.5 gives 10.625 and 3 gives
      // 2.55. Later height expectations use this ratio.
      za3dtest::WriteFile("speedtrees/oak/oak.spt", za3dtest::TrunkModel(12.5f));
      za3dtest::WriteFile("speedtrees/pine tree/pine.spt", za3dtest::TrunkModel(3.0f));
      // The clock is a static that locRunFrames moves forward, so each case sets it back to the
      // same start.
      KI_Time::ourCurrentTime = 10.0f;
      ASSERT_TRUE(ZA3D_SpeedTree::Create());
    }
    void TearDown() override
    {
      // One case has destroyed the manager by the time this runs, so Destroy has to accept that
      // there is none.
      ZA3D_SpeedTree::Destroy();
      EXPECT_EQ(0, chdir(mySavedDir));
    }

    static ZA3D_SpeedTree& Trees() { return *ZA3D_SpeedTree::GetInstance(); }

    // Compiles aName.velm and loads every forest of it.
    bool LoadDocument(const std::string& aName, const std::string& aText)
    {
      // Collects the errors logged during the load, which are reported as failures only if the
      // load does not succeed.
      ZavDebugCapture locCapture;
      za3dtest::WriteFile(aName + ".velm", aText);
      // The steps short-circuit in order. The forest count is part of the result because
      // InitAndLoad also answers true when it ends up with no forest.
      const bool locOk =
          VelmToZek::GetInstance().Priv_ConvertVelmToZek((aName + ".velm").c_str(), (aName + ".zek").c_str()) &&
          ZA3D_SpeedTree::InitAndLoad((aName + ".zek").c_str(), nullptr, false, false) &&
          Trees().myForests.Count() > 0;
      if (!locOk)
        for (const std::string& locLine : locCapture.Errors())
          ADD_FAILURE() << locLine;
      return locOk;
    }

    std::string Golden() const { return myGolden; }
    std::string myGolden;
  };

  // One tree record of a map forest with its instances (x positions).
  std::string locTypeRecord(const std::string& aFile, float aSize, const std::string& someOptions,
                            const std::vector<float>& someXs, const std::string& anEffects = "")
  {
    char locSize[32];
    // Nine significant digits bring a float back unchanged from text. The height cases sit exactly
    // on limits such as 5 and 35, so a rounded size could land on the wrong side.
    snprintf(locSize, sizeof(locSize), "%.9g", double(aSize));
    std::string t = "\t\t\tSpeedTree t\n\t\t\t{\n\t\t\t\tmyFilename \"" + aFile + "\"\n\t\t\t\tmySize " +
                    locSize + "\n" + anEffects;
    // The options line is written only when there is something to put in it, so a plain type has
    // no such member in its record.
    if (!someOptions.empty())
      t += "\t\t\t\tmySpecialOptions \"" + someOptions + "\"\n";
    // This is the position of the type itself; the instances carry their own below.
    t += "\t\t\t\tmyPosition\n\t\t\t\t{\n\t\t\t\t\tmyX 100\n\t\t\t\t\tmyZ 100\n\t\t\t\t}\n";
    t += "\t\t\t\tmyInstancePositions\n\t\t\t\t{\n";
    // Instance n is named p0, p1 and so on, with seed n + 1 and z fixed at 100, so a blast centred
    // at x 0, z 100 is as far from a tree as its x value. An empty list leaves an empty block and
    // thus a type with a master alone.
    for (size_t n = 0; n < someXs.size(); ++n)
      t += "\t\t\t\t\tPos p" + std::to_string(n) + "\n\t\t\t\t\t{\n\t\t\t\t\t\tmyX " + std::to_string(someXs[n]) +
           "\n\t\t\t\t\t\tmyZ 100\n\t\t\t\t\t\tmySeed " + std::to_string(n + 1) + "\n\t\t\t\t\t}\n";
    return t + "\t\t\t\t}\n\t\t\t}\n";
  }

  // Wraps the records in a list with the single forest f. Without records the result is still a
  // valid document whose forest is empty.
  std::string locForestText(const std::string& someTypes)
  {
    return "INCLUDE velm/speedtree.velmtype\nSpeedTreeForestList mySpeedTreeForests\n{\n\tSpeedTreeForest f\n\t{\n"
           "\t\tmySpeedTrees\n\t\t{\n" +
           someTypes + "\t\t}\n\t}\n}\n";
  }
}

TEST_F(Forests, GoldenForestLoadsAndSavesByteForByte)
{
  ASSERT_TRUE(LoadDocument("maps/m/speedtreeforest", Golden()));
  ZA3D_SpeedTreeForest& f = *Trees().myForests[0];
  EXPECT_STREQ("SpeedTreeForest_Ingame_no0", f.myName.GetString());
  // Two masters and their three instances each, index-aligned lists.
  ASSERT_EQ(8, f.myTrees.Count());
  ASSERT_EQ(8, f.myTreeFlags.Count());
  // Entry 0 is a master with the word 0, entry 1 an instance with the word 16. The three lists
  // share one index, so a tree's flags and alpha are found by its place in myTrees.
  EXPECT_EQ(0u, f.myTreeFlags[0]);
  EXPECT_EQ(16u, f.myTreeFlags[1]);
  EXPECT_EQ(0xFFFFFFFFu, f.myTreeAlphas[5]);
  // The first type's template points at the second master, index 4, and the last type ends the
  // chain with -1. myNumObjects counts the master too, hence 4 for three instances.
  EXPECT_EQ(4, f.myTrees[0]->GetTemplateData()->myNextTemplateIndex);
  EXPECT_EQ(-1, f.myTrees[4]->GetTemplateData()->myNextTemplateIndex);
  EXPECT_EQ(4, f.myTrees[0]->GetTemplateData()->myNumObjects);
  EXPECT_FLOAT_EQ(10.625f, f.myTrees[0]->GetHeight(false));
  // The name is given without an extension; the save writes both saved.velm and saved.zek.
  ASSERT_TRUE(Trees().Editors_SaveToForest("maps/m/saved", "", nullptr));
  const std::string locSaved = ZavReadFile(myDir.File("maps/m/saved.velm"));
  EXPECT_TRUE(locSaved == Golden()) << locSaved;
  // The compiled form reloads with the same placements.
  std::unique_ptr<Zek> locDoc(Zek::Create("maps/m/saved.zek", false));
  ASSERT_NE(nullptr, locDoc);
  ZA3D_SpeedTreeDocumentForest g;
  ASSERT_TRUE(ZA3D_SpeedTreeDocument::ReadForest(locDoc->GetMember("mySpeedTreeForests")->GetMember(0u), "g",
                                                 false, g));
  ASSERT_EQ(2, g.myTypes.Count());
  // Each type takes four entries, master first, so instance i of type t is entry t * 4 + 1 + i:
  // the last one, t = 1 and i = 2, is entry 7.
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 3; ++i)
    {
      const ZA3D_SpeedTreeDocumentPlacement& p = g.myTypes[t]->myInstances[i];
      const ZA3D_SpeedTreeObject& o = *f.myTrees[t * 4 + 1 + i];
      KC_Vector3f locPosition;
      o.GetPosition(locPosition, false);
      EXPECT_FLOAT_EQ(locPosition.x, p.myX);
      EXPECT_FLOAT_EQ(locPosition.z, p.myZ);
      EXPECT_NEAR(o.myHeading, p.myHeading, 1e-6);
      EXPECT_EQ(uint32_t(o.mySeed), p.mySeed);
      // The document splits the packed ground colour: its low 24 bits are stored as the colour and
      // its top byte moves into the shadow values.
      EXPECT_EQ(o.myGroundColor & 0xFFFFFFu, p.myGroundColor);
      // The top shadow value fills the low byte and the top byte of the ground colour the next
      // one. With a top shadow value of 0x80 and a ground colour of 0x40112233, the document holds
      // 0x4080 here and 0x112233 as the colour.
      EXPECT_EQ(uint32_t(o.myTopShadowValue) | ((o.myGroundColor >> 24) << 8), p.myShadowValues);
    }
}

TEST_F(Forests, TheTypesEffectModelsArePrecachedOnceEach)
{
  // The world has to exist before the load, because the list of precached models checked below
  // belongs to it. Constructing it is enough to make it the current instance.
  SY3D_World locWorld;
  ASSERT_EQ(&locWorld, SY3D_World::GetInstance());
  const std::string locEffects =
      "\t\t\t\tmyBurnModel \"fx/burn.krb\"\n\t\t\t\tmyPushOverModel \"fx/push.krb\"\n\t\t\t\tmyExplodeModel "
      "\"FX/Burn.krb\"\n\t\t\t\tmyBirdEffect\n\t\t\t\t{\n\t\t\t\t\tmyBirdFilename \"fx/birds.krb\"\n\t\t\t\t}\n";
  za3dtest::WriteFile("speedtrees/fx.spt", za3dtest::TrunkModel(6.0f));
  ASSERT_TRUE(LoadDocument("effects", locForestText(locTypeRecord("speedtrees/fx.spt", 6.0f, "", {200.0f}, locEffects))));
  // The explosion model names the burn model again in other letters.
  const std::vector<std::string> locExpected = {"fx/burn.krb", "fx/push.krb", "fx/birds.krb"};
  // The count is fatal when wrong, so the loop below cannot index past the list. The order matters
  // as well: burn, push over, birds, with the spelling met first.
  ASSERT_EQ(locExpected.size(), size_t(locWorld.myPrecachedEffectModels.Count()));
  for (size_t i = 0; i < locExpected.size(); ++i)
    EXPECT_STREQ(locExpected[i].c_str(), locWorld.myPrecachedEffectModels[int(i)].GetString());
}

TEST_F(Forests, TheWorldsLodUpdateGivesTheTreesTheViewsLodScale)
{
  ASSERT_TRUE(LoadDocument("maps/m/speedtreeforest", Golden()));
  ZA3D_SpeedTreeObject& locTree = *Trees().myForests[0]->myTrees[0];
  const float locNear = locTree.myLodNear;
  const float locFar = locTree.myLodFar;
  // A distance of 0 would pass the doubling check below whatever the update did.
  ASSERT_GT(locNear, 0.0f);
  // The automatic distances grow with the scale (no override in these types).
  // (The world takes the trees with it when it goes.)
  ZA3D_SpeedTreeShared::Get().myViewLodScale = 2.0f;
  SY3D_World locWorld;
  // UpdateAllLods reaches the trees through this pointer, so it is set before the call.
  locWorld.myTreeForest = &Trees();
  locWorld.UpdateAllLods();
  // The scale lives in shared state outside this case and is put back to 1 for the ones that
  // follow. The tree keeps the distances computed at scale 2, which are compared next.
  ZA3D_SpeedTreeShared::Get().myViewLodScale = 1.0f;
  EXPECT_FLOAT_EQ(2.0f * locNear, locTree.myLodNear);
  EXPECT_FLOAT_EQ(2.0f * locFar, locTree.myLodFar);
}

TEST_F(Forests, SaveLeavesOutParkedTreesAndFailsWithoutTheGroundTexture)
{
  ASSERT_TRUE(LoadDocument("maps/m/speedtreeforest", Golden()));
  ZA3D_SpeedTreeForest& f = *Trees().myForests[0];
  // Park the oak's second instance: "myPos2" goes, a gap remains.
  ASSERT_TRUE(Trees().RemoveTree(f.myTrees[2]));
  ASSERT_TRUE(Trees().Editors_SaveToForest("maps/m/saved", "", nullptr));
  const std::string locSaved = ZavReadFile(myDir.File("maps/m/saved.velm"));
  // The line end is part of the search text so that a longer name starting with myPos2 cannot
  // match.
  EXPECT_EQ(std::string::npos, locSaved.find("Pos myPos2\r\n"));
  EXPECT_NE(std::string::npos, locSaved.find("Pos myPos3\r\n"));
  // A set name that matches nothing writes an empty list and answers false.
  EXPECT_FALSE(Trees().Editors_SaveToForest("maps/m/none", "NoSuchSet", nullptr));
  EXPECT_NE(std::string::npos, ZavReadFile(myDir.File("maps/m/none.velm")).find("mySpeedTreeForests\r\n{\r\n}\r\n"));
  // The ground texture is missing: nothing is replaced.
  Sy3dTestGameMap locMap(513, 0x2000);
  // Another case may already have created the factory, so one is created only if there is none.
  ASSERT_TRUE(KC_ImageFactory::GetInstance() || KC_ImageFactory::Create());
  EXPECT_FALSE(Trees().Editors_SaveToForest("maps/m/saved", "", "maps/m/no_ground.tga"));
  // The text still equals what the earlier save wrote, and its compiled partner is still there.
  EXPECT_EQ(locSaved, ZavReadFile(myDir.File("maps/m/saved.velm")));
  EXPECT_TRUE(KF_File::FileExists("maps/m/saved.zek"));
}

TEST_F(Forests, TreeFlagsFromHeightsOptionsAndEffects)
{
  struct Row
  {
    float mySize;  // the model sizes whose trunks are 4.9, 5, 35 and 35.01 tall
    float myHeight;
    const char* myOptions;
    bool myEffects;
    uint32_t myFlags;
  };
  // The table pins the height limits. From 5 upwards the word changes from 0x10E to 0x31C, and
  // ForcePushOver gives a 4.9 tree the same word. Exactly 35 changes nothing, while 35.01 adds
  // 0x1000. Without effect models the bits 0x8 and 0x100 drop out, so 0x10E becomes 0x006. In the
  // last row 0x131C loses those two, giving 0x1214, and nobillboards adds 0x2000, giving 0x3214.
  const Row locRows[] = {
      // Below 5 without effect models: 0x10E less the burn and bird bits.
      {5.76470566f, 4.9f, "", false, 0x006},
      {5.76470566f, 4.9f, "", true, 0x10E},
      {5.76470566f, 4.9f, "ForcePushOver", true, 0x31C},
      {5.88235283f, 5.0f, "", true, 0x31C},
      {41.1764679f, 35.0f, "", true, 0x31C},
      {41.1882324f, 35.01f, "", true, 0x131C},
      {41.1882324f, 35.01f, "nobillboards", false, 0x3214},
  };
  const std::string locEffects =
      "\t\t\t\tmyBurnModel \"fx/burn.krb\"\n\t\t\t\tmyPushOverModel \"fx/push.krb\"\n\t\t\t\tmyExplodeModel "
      "\"fx/explode.krb\"\n\t\t\t\tmyBirdEffect\n\t\t\t\t{\n\t\t\t\t\tmyBirdFilename \"fx/birds.krb\"\n\t\t\t\t}\n";
  int n = 0;
  for (const Row& r : locRows)
  {
    // Every row gets its own model and document file. The counter moves on here, so model h0 goes
    // with document flags1.
    const std::string locModel = "speedtrees/h" + std::to_string(n++) + ".spt";
    za3dtest::WriteFile(locModel, za3dtest::TrunkModel(r.mySize));
    // A new manager for each row makes sure that forest 0 is the one just loaded.
    ZA3D_SpeedTree::Destroy();
    ASSERT_TRUE(ZA3D_SpeedTree::Create());
    ASSERT_TRUE(LoadDocument("flags" + std::to_string(n),
                             locForestText(locTypeRecord(locModel, r.mySize, r.myOptions, {200.0f},
                                                         r.myEffects ? locEffects : ""))));
    const ZA3D_SpeedTreeForest& f = *Trees().myForests[0];
    ASSERT_EQ(2, f.myTrees.Count());
    // Compared without tolerance, because the rows are meant to sit exactly on the limits:
    // 5.88235283 has to give 5 and not a neighbouring float.
    EXPECT_EQ(r.myHeight, f.myTrees[0]->GetHeight(false));
    // Master, instance and template have to agree: the template's default flags are what both
    // trees start with.
    EXPECT_EQ(r.myFlags, f.myTrees[0]->myFlags) << r.myHeight << " " << r.myOptions;
    EXPECT_EQ(r.myFlags, f.myTrees[1]->myFlags) << r.myHeight << " " << r.myOptions;
    EXPECT_EQ(r.myFlags, f.myTrees[0]->GetTemplateData()->myDefaultFlags);
  }
}

TEST_F(Forests, TheManagerSetsTheKitsWindMatricesAndBillboardLevel)
{
  // Create refuses to run while a manager exists, so the one from SetUp goes first. The kit's two
  // settings are then given other values, so the checks fail if Create leaves them alone.
  ZA3D_SpeedTree::Destroy();
  TK_Tree::SetNumWindMatrices(3);
  TK_Tree::SetDropToBillboard(false);
  ASSERT_TRUE(ZA3D_SpeedTree::Create());
  EXPECT_EQ(1, TK_Tree::GetNumWindMatrices());
  EXPECT_TRUE(TK_Tree::GetDropToBillboard());
}

TEST_F(Forests, SpecialOptionValues)
{
  struct Row
  {
    const char* myOptions;
    float myLodScale, myInvLodScale, myFrondDistScale, myBacklight;
  };
  // LodScale is held between 0.001 and 100, so 500 becomes 100 with the inverse 0.01 and 0 becomes
  // 0.001 with the inverse 1000; the lower limit keeps the inverse finite. Option names match in
  // any case. A backlight of 2 ends at 1, and a value that is not a number leaves the scale at 1
  // instead of counting as 0.
  const Row locRows[] = {
      {"LodScale=500", 100.0f, 0.01f, 1.0f, 1.0f},
      {"lodscale=0", 0.001f, 1000.0f, 1.0f, 1.0f},
      {"frondDistScale=0.5 backlight=2", 1.0f, 1.0f, 0.5f, 1.0f},
      {"lodscale=x", 1.0f, 1.0f, 1.0f, 1.0f},
  };
  int n = 0;
  for (const Row& r : locRows)
  {
    ZA3D_SpeedTree::Destroy();
    ASSERT_TRUE(ZA3D_SpeedTree::Create());
    // No instances are needed, since the options end up in the template data that the master
    // already carries.
    ASSERT_TRUE(LoadDocument("options" + std::to_string(n++),
                             locForestText(locTypeRecord("speedtrees/oak/oak.spt", 12.5f, r.myOptions, {}))));
    const ZA3D_SpeedTreeTemplateData& d = *Trees().myForests[0]->myTrees[0]->GetTemplateData();
    EXPECT_FLOAT_EQ(r.myLodScale, d.myLodScale) << r.myOptions;
    EXPECT_FLOAT_EQ(r.myInvLodScale, d.myInvLodScale) << r.myOptions;
    EXPECT_FLOAT_EQ(r.myFrondDistScale, d.myFrondDistScale) << r.myOptions;
    EXPECT_FLOAT_EQ(r.myBacklight, d.myBacklight) << r.myOptions;
  }
}

TEST_F(Forests, EmptyForestAndMissingModelLoadNothing)
{
  // LoadDocument would report this as a failure because it asks for at least one forest, so the
  // steps are made by hand. A forest without types is not kept at all.
  za3dtest::WriteFile("e.velm", locForestText(""));
  ASSERT_TRUE(VelmToZek::GetInstance().Priv_ConvertVelmToZek("e.velm", "e.zek"));
  ASSERT_TRUE(ZA3D_SpeedTree::InitAndLoad("e.zek", nullptr, false, false));
  EXPECT_EQ(0, Trees().myForests.Count());
  // A missing model leaves its type out; the other loads.
  ASSERT_TRUE(LoadDocument("two", locForestText(locTypeRecord("speedtrees/none.spt", 1.0f, "", {1.0f}) +
                                                locTypeRecord("speedtrees/oak/oak.spt", 12.5f, "", {2.0f}))));
  // The two trees are the oak's master and its instance; the type with the missing model adds
  // neither.
  EXPECT_EQ(2, Trees().myForests[0]->myTrees.Count());
  // No file, or speed trees switched off: a manager without forests.
  ZA3D_SpeedTree::Destroy();
  // With the manager destroyed above, InitAndLoad has to create one itself, even when it gets no
  // file. The call after it passes true as the last argument, which keeps an existing document
  // from being loaded.
  EXPECT_TRUE(ZA3D_SpeedTree::InitAndLoad(nullptr, nullptr, false, false));
  EXPECT_TRUE(ZA3D_SpeedTree::InitAndLoad("two.zek", nullptr, false, true));
  EXPECT_EQ(0, Trees().myForests.Count());
  // A file that does not exist is logged; the manager stays.
  EXPECT_TRUE(ZA3D_SpeedTree::InitAndLoad("missing.zek", nullptr, false, false));
  // Create answers false because the calls above left a manager in place.
  EXPECT_FALSE(ZA3D_SpeedTree::Create());
}

TEST_F(Forests, ExplosionRadiiPickTheirRules)
{
  const std::string locEffects = "\t\t\t\tmyBurnModel \"fx/burn.krb\"\n";
  // Instances at 10, 30 and 50 units from the centre at x = 0 (a tall type:
  // 0x4, 0x8, 0x10, 0x200).
  ASSERT_TRUE(LoadDocument(
      "blast", locForestText(locTypeRecord("speedtrees/oak/oak.spt", 12.5f, "", {10.0f, 30.0f, 50.0f}, locEffects))));
  ZA3D_SpeedTreeForest& f = *Trees().myForests[0];
  struct Row
  {
    float myRadius;
    uint32_t myStates[3];  // state bits of the three instances afterwards
  };
  // The expected words hold the state bits: 0x01000000 exploded, 0x02000000 pushed over,
  // 0x04000000 burning, 0x08000000 flattened. For radius 60 the limits are its thirds, 20, 40 and
  // 60, so the trees at 10, 30 and 50 get one state each. For 20.1 the outer limit is three times
  // the radius, 60.3, so the trees at 30 and 50 are both flattened.
  const Row locRows[] = {
      // Type 1: explode within 20.1, flatten out to 60.3.
      {20.1f, {0x01000000u, 0x08000000u, 0x08000000u}},
      // Type 2: only burning, within 20.2.
      {20.2f, {0x04000000u, 0, 0}},
      // Type 0 of radius 60: explode within 20, push over within 40, burn within 60.
      {60.0f, {0x01000000u, 0x02000000u, 0x04000000u}},
      // Below 1: nothing.
      {0.9f, {0, 0, 0}},
  };
  for (const Row& r : locRows)
  {
    KC_GrowingArray<ZA3D_SpeedTreeObject*> locTrees(4, 4);
    // Starts at 1 to leave out the master, which is not a tree standing in the map.
    for (int i = 1; i <= 3; ++i)
    {
      // Both the tree's own state and its frame word go back to their start, or the bits set by
      // the row before would show up in this one.
      f.myTrees[i]->ResetState();
      f.myTreeFlags[i] = ZA3D_TREEFRAME_INSTANCE;
      locTrees.Add(f.myTrees[i]);
    }
    Trees().Explode(KC_Vector3f(0.0f, 0.0f, 100.0f), r.myRadius, locTrees);
    // The mask keeps the top byte, where the states are; the bits below it describe what the type
    // can do and stay set.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(r.myStates[i], f.myTrees[i + 1]->myFlags & 0xFF000000u) << r.myRadius << " tree " << i;
  }
  // The flattened trees of the first row were marked in the forest.
  f.myTrees[2]->ResetState();
  KC_GrowingArray<ZA3D_SpeedTreeObject*> locOne(1, 1);
  locOne.Add(f.myTrees[2]);
  f.myTreeFlags[2] = ZA3D_TREEFRAME_INSTANCE;
  Trees().Explode(KC_Vector3f(0.0f, 0.0f, 100.0f), 20.1f, locOne);
  // Flattening shows in two places: in the forest's frame word, and in a fall rotation attached to
  // the tree.
  EXPECT_TRUE(f.myTreeFlags[2] & ZA3D_TREEFRAME_FLATTENED);
  EXPECT_NE(nullptr, f.myTrees[2]->myFallRotation);
}

TEST_F(Forests, PushOverTimes)
{
  // A trunk exactly 5 tall.
  za3dtest::WriteFile("speedtrees/five.spt", za3dtest::TrunkModel(5.88235283f));
  ASSERT_TRUE(LoadDocument("push", locForestText(locTypeRecord("speedtrees/five.spt", 5.88235283f, "", {1.0f}))));
  ZA3D_SpeedTreeObject& t = *Trees().myForests[0]->myTrees[0];
  // The rows below rely on the exact height of 5, which myScale then multiplies.
  ASSERT_EQ(5.0f, t.GetHeight(false));
  struct Row
  {
    float myScale;  // the tree's height is 5 x scale
    int myType;
    float mySeconds;
  };
  // The type 1 rows fit 3 + 0.03 * height: 12.5 gives 3.375, and 400 gives 15, which is cut to 5.
  // The same height of 0 takes 0.667 seconds for type 2 and 2.5 for type 0, so the type sets the
  // time even where the height adds nothing.
  const Row locRows[] = {
      {80.0f, 1, 5.0f},     // height 400: 15 clamped to 5
      {0.0f, 2, 0.667f},    // height 0
      {0.0f, 0, 2.5f},
      {20.0f, 0, 5.0f},     // height 100: 5
      {2.5f, 1, 3.375f},    // height 12.5
  };
  for (const Row& r : locRows)
  {
    // The scale is written straight into the tree, so one loaded model serves all heights.
    t.myScale = r.myScale;
    ZA3D_SpeedTree::SetPushOverTime(&t, r.myType, 0.0f, 0.0f);
    EXPECT_NEAR(r.mySeconds, t.myPushTotalTime, 1e-5) << r.myScale << " " << r.myType;
    EXPECT_FLOAT_EQ(KI_Time::ourCurrentTime, t.myPushStartTime);
  }
  // Elapsed and delay move the start.
  t.myScale = 1.0f;
  ZA3D_SpeedTree::SetPushOverTime(&t, 2, 0.5f, 0.99f);
  // The third argument delays the start by 0.5 seconds. The last one is the part of the fall
  // already done and moves the start back by that share of the total time. At time 10 and with a
  // total of T, the start is 10.5 - 0.99 * T.
  EXPECT_NEAR(KI_Time::ourCurrentTime - t.myPushTotalTime * 0.99f + 0.5f, t.myPushStartTime, 1e-5);
  // Type 3 is outside the known types. The call has to raise exactly one assertion, caught here,
  // and still leave a usable time of 0.2.
  ZavAssertCatcher locCatcher;
  ZA3D_SpeedTree::SetPushOverTime(&t, 3, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(0.2f, t.myPushTotalTime);
  EXPECT_EQ(1, locCatcher.Count());
}

TEST_F(Forests, PlacedTreesComeFromThePool)
{
  ASSERT_TRUE(LoadDocument("pool", locForestText(locTypeRecord("speedtrees/oak/oak.spt", 12.5f, "", {1.0f}) +
                                                 locTypeRecord("speedtrees/pine tree/pine.spt", 3.0f, "", {2.0f}))));
  ZA3D_SpeedTreeForest& f = *Trees().myForests[0];
  ASSERT_EQ(4, f.myTrees.Count());
  // No parked oak: the block grows by 50 after its instance.
  ZA3D_SpeedTreeObject* locFirst = Trees().AddTree("speedtrees/oak/oak.spt", 10.0f, 0.0f, 20.0f, 0.5f);
  ASSERT_NE(nullptr, locFirst);
  EXPECT_EQ(54, f.myTrees.Count());
  EXPECT_EQ(54, f.myTreeFlags.Count());
  EXPECT_EQ(locFirst, f.myTrees[2]);
  EXPECT_FLOAT_EQ(0.5f, locFirst->myHeading);
  // The pine's master has moved from 2 to 52, so the oak's link to the next master has to follow.
  EXPECT_EQ(52, f.myTrees[0]->GetTemplateData()->myNextTemplateIndex);
  EXPECT_FALSE(f.myTrees[52]->myInstanceFlag);
  // Inserting shifts the trees behind the block, and each has to learn its new index, since other
  // code looks up a tree's frame word by it.
  for (int i = 0; i < f.myTrees.Count(); ++i)
    EXPECT_EQ(i, f.myTrees[i]->myForestIndex);
  // The next 49 reuse the parked ones; the 51st grows again.
  for (int k = 0; k < 49; ++k)
    ASSERT_NE(nullptr, Trees().AddTree("speedtrees/oak/oak.spt", float(k), 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(54, f.myTrees.Count());
  ASSERT_NE(nullptr, Trees().AddTree("speedtrees/oak/oak.spt", 1.0f, 0.0f, 1.0f, 0.0f));
  EXPECT_EQ(104, f.myTrees.Count());
  // A model that no loaded forest has gives null; the call does not load it.
  EXPECT_EQ(nullptr, Trees().AddTree("speedtrees/elm.spt", 0.0f, 0.0f, 0.0f, 0.0f));
  // Moving and removing: a tree no forest holds changes nothing.
  ZA3D_SpeedTreeObject locStranger;
  // The two calls answer differently for an unknown tree: removing counts as done, moving as
  // failed.
  EXPECT_TRUE(Trees().RemoveTree(&locStranger));
  EXPECT_FALSE(Trees().MoveTree(&locStranger, 1.0f, 2.0f, 3.0f, 0.0f));
  // A heading of 10000 stands for keeping the present one, so 0.5 stays. The pointer is still good
  // although the list has grown since, because the list holds pointers and growing it does not
  // move the trees.
  EXPECT_TRUE(Trees().MoveTree(locFirst, 7.0f, 0.0f, 8.0f, 10000.0f));
  EXPECT_FLOAT_EQ(0.5f, locFirst->myHeading);
  EXPECT_TRUE(Trees().RemoveTree(locFirst));
  // A removed tree is parked and not deleted, so it can still be asked here.
  EXPECT_TRUE(locFirst->IsParked());
}

TEST_F(Forests, RestoredTreeStates)
{
  ASSERT_TRUE(LoadDocument("state", locForestText(locTypeRecord("speedtrees/oak/oak.spt", 12.5f, "", {1.0f, 2.0f}))));
  ZA3D_SpeedTreeForest& f = *Trees().myForests[0];
  // Indices out of range are refused. There is one forest, so index 1 is too high, and its three
  // trees end at index 2.
  EXPECT_FALSE(Trees().ApplyTreeState(1, 0, 0, 0x01000000u));
  EXPECT_FALSE(Trees().ApplyTreeState(0, 3, 0, 0x01000000u));
  ASSERT_TRUE(Trees().ApplyTreeState(0, 1, 90, 0x08000000u));
  EXPECT_EQ(0x08000000u, f.myTrees[1]->myFlags & 0xFF000000u);
  EXPECT_TRUE(f.myTreeFlags[1] & ZA3D_TREEFRAME_FLATTENED);
  EXPECT_NE(nullptr, f.myTrees[1]->myFallRotation);
  // Only the low 16 bits of either index count, so 0x10000 names forest 0 and 0x10002 its tree 2.
  // Two states given together are both kept, and the exploded tree is faded out.
  ASSERT_TRUE(Trees().ApplyTreeState(0x10000, 0x10002, 0, 0x01000000u | 0x04000000u));
  EXPECT_EQ(0x05000000u, f.myTrees[2]->myFlags & 0xFF000000u);
  EXPECT_FLOAT_EQ(0.0f, f.myTrees[2]->myFade);
}

TEST_F(Forests, ShadowFolderAndVisibility)
{
  // One trailing slash or backslash is dropped before the subfolder is added, so both spellings
  // give the same folder. Separators inside the path stay as they are.
  EXPECT_STREQ("maps/a/treeshadows/", ZA3D_SpeedTree::GetTreeShadowFolder("maps/a").GetString());
  EXPECT_STREQ("maps/a/treeshadows/", ZA3D_SpeedTree::GetTreeShadowFolder("maps/a/").GetString());
  EXPECT_STREQ("maps\\a\\treeshadows/", ZA3D_SpeedTree::GetTreeShadowFolder("maps\\a\\").GetString());
  // An empty folder would empty "/treeshadows/": refused, nothing deleted.
  EXPECT_FALSE(Trees().RenderTreeShadowImages(""));
  EXPECT_FALSE(Trees().RenderTreeShadowImages(nullptr));
  // A lone slash has nothing left once the trailing separator is dropped, so it is refused like a
  // missing name.
  EXPECT_FALSE(Trees().RenderTreeShadowImages("/"));
  // A folder that climbs out of itself would empty another folder's images.
  za3dtest::WriteFile("treeshadows/other.tga", "z");
  for (const char* locClimb : {"maps/a/../..", "..", "maps\\..\\..\\x", "../maps/a"})
    EXPECT_FALSE(Trees().RenderTreeShadowImages(locClimb)) << locClimb;
  EXPECT_TRUE(KF_File::FileExists("treeshadows/other.tga"));
  za3dtest::WriteFile("maps/a/treeshadows/old.tga", "x");
  // This file lies beside the treeshadows folder and not in it, so the clearing has to leave it
  // alone.
  za3dtest::WriteFile("maps/a/keep.txt", "y");
  EXPECT_TRUE(Trees().RenderTreeShadowImages("maps/a"));
  EXPECT_FALSE(KF_File::FileExists("maps/a/treeshadows/old.tga"));
  EXPECT_TRUE(KF_File::FileExists("maps/a/keep.txt"));
  // For a name that no forest has, both asking and setting answer false.
  EXPECT_FALSE(Trees().IsForestVisible("none"));
  EXPECT_FALSE(Trees().SetForestVisible("none", false));
}

TEST(ZA3D_SpeedTree, AnglesAndSizes)
{
  struct Row
  {
    float myAngle, myBase, myBlend, myColumn, mySnap;
  };
  // The base is the angle in turns rounded down to an eighth, and the blend falls from 1 at that
  // step to 0 at the next. For 100 degrees the turn is 0.2778, so the base is 0.25 and the blend
  // (0.375 - 0.2778) * 8 = 0.778. The heading snaps to 90 and the column is 1 - 90 / 360 = 0.75.
  // Angles outside one turn are wrapped first: -90 counts as 270 and 725 as 5.
  const Row locRows[] = {
      {0.0f, 0.0f, 1.0f, 1.0f, 0.0f},
      {45.0f, 0.125f, 1.0f, 0.875f, 45.0f},
      {100.0f, 0.25f, (0.375f - 100.0f / 360.0f) * 8.0f, 0.75f, 90.0f},
      {-90.0f, 0.75f, 1.0f, 0.25f, 270.0f},
      {725.0f, 0.0f, (0.125f - 5.0f / 360.0f) * 8.0f, 1.0f, 0.0f},
  };
  for (const Row& r : locRows)
  {
    float locBase = 0, locBlend = 0;
    ZA3D_SpeedTree::GetBillboardBlend(r.myAngle, locBase, locBlend);
    EXPECT_FLOAT_EQ(r.myBase, locBase) << r.myAngle;
    EXPECT_NEAR(r.myBlend, locBlend, 1e-5) << r.myAngle;
    EXPECT_FLOAT_EQ(r.myColumn, ZA3D_SpeedTree::GetBillboardColumn(r.myAngle)) << r.myAngle;
    EXPECT_FLOAT_EQ(r.mySnap, ZA3D_SpeedTree::SnapHeading(r.myAngle)) << r.myAngle;
  }
  // The larger of the two measures decides, as 3 by 20 shows with 128. The step from 32 to 64
  // comes at exactly 8, since 7.9 still gives 32.
  const float locSizes[][3] = {{4, 2, 32}, {8, 1, 64}, {3, 20, 128}, {50, 1, 256}, {7.9f, 0, 32}};
  for (const auto& s : locSizes)
    EXPECT_EQ(int(s[2]), ZA3D_SpeedTree::GetBillboardTextureSize(s[0], s[1])) << s[0] << " " << s[1];
  // A flat sun is lowered to y -0.6667 and normalised; a sun straight down
  // gets y -0.6667 and z 0.333 before the normalising.
  struct SunRow
  {
    KC_Vector3f myIn, myOut;
  };
  const float locFlat = std::sqrt(1.0f + 0.6667f * 0.6667f), locDown = std::sqrt(0.6667f * 0.6667f + 0.333f * 0.333f);
  // In all three rows y is -0.6667 before the normalising, also for the steeper sun at -0.8, which
  // is raised to it. The flat sun ends near (0.832, -0.555, 0). The vertical one would have no
  // horizontal part, and its z of 0.333 turns it into about (0, -0.895, 0.447).
  const SunRow locSuns[] = {
      {KC_Vector3f(1, 0, 0), KC_Vector3f(1.0f / locFlat, -0.6667f / locFlat, 0)},
      {KC_Vector3f(0, -1, 0), KC_Vector3f(0, -0.6667f / locDown, 0.333f / locDown)},
      {KC_Vector3f(0.6f, -0.8f, 0), KC_Vector3f(0.6f, -0.6667f, 0) * (1.0f / std::sqrt(0.36f + 0.6667f * 0.6667f))},
  };
  for (const SunRow& r : locSuns)
  {
    const KC_Vector3f c = ZA3D_SpeedTree::ClampSunDirection(r.myIn);
    EXPECT_NEAR(r.myOut.x, c.x, 1e-5);
    EXPECT_NEAR(r.myOut.y, c.y, 1e-5);
    EXPECT_NEAR(r.myOut.z, c.z, 1e-5);
  }
}

namespace
{
  // The flag words and alphas of every tree after each of 100 frames with a
  // falling tree, the forest update run as a job or directly.
  struct FrameRecord
  {
    // Mind the names: myFlags holds the forest's frame words, while myTreeFlags holds the flags
    // stored in the trees themselves.
    std::vector<uint32_t> myFlags, myAlphas, myTreeFlags;
    std::vector<float> myFades;
    bool myFalling = false;
    float myLean = 0.0f;  // the falling tree's crown from the vertical
  };

  // Expects a freshly loaded golden forest, because it pushes a tree over and leaves it changed.
  // It returns one record per frame.
  std::vector<FrameRecord> locRunFrames(KT_Job* aJob, bool aThreadingFlag)
  {
    ZA3D_SpeedTree& t = *ZA3D_SpeedTree::GetInstance();
    ZA3D_SpeedTreeForest& f = *t.myForests[0];
    // Clock and frame counter start from the same values in each run, or the two runs could not be
    // compared frame by frame.
    KI_Time::ourCurrentTime = 10.0f;
    KI_Time::ourFrameCounter = 0;
    // The oak's first instance is pushed over by a blast.
    ZA3D_SpeedTreeObject* locFalling = f.myTrees[1];
    ZA3D_SpeedTree::SetPushOverTime(locFalling, SPEEDTREE_PUSHOVER_BY_BLAST, 0.2f, 0.0f);
    t.PushOver(locFalling, KC_Vector3f(90.0f, 0.0f, 200.0f), false);
    std::vector<FrameRecord> locFrames;
    for (int n = 0; n < 100; ++n)
    {
      // 100 steps of 0.05 seconds cover 5 seconds, which is enough for the delayed fall to finish.
      KI_Time::ourCurrentTime += 0.05f;
      KI_Time::ourElapsedTime = 0.05f;
      ++KI_Time::ourFrameCounter;
      // The camera moves for 50 frames, then stands still (staggered updates).
      t.myFrameInput.myCameraPosition = KC_Vector3f(n < 50 ? 30.0f * float(n) : 1500.0f, 40.0f, 0.0f);
      t.myFrameInput.myHasEnvironment = true;
      t.myFrameInput.myWindStrength = 2.0f;
      t.myFrameInput.myWindDirectionX = 1.0f;
      t.UpdateVisibleTrees();
      t.StartForestUpdate(aJob, aThreadingFlag);
      // Finishing comes before any reading below: with threading on, the update may still be
      // writing the flags and alphas until this returns.
      t.FinishForestUpdate(aJob);
      FrameRecord r;
      r.myFalling = locFalling->myFallRotation != nullptr;
      // The tree's up axis is turned by its animated transform. Dividing y by the length takes out
      // the scale, and the clamping keeps a rounded value such as 1.0000001 from making acos
      // return NaN.
      const KC_Vector3f locUp = locFalling->myAnimatedTransform.TransformVector(KC_Vector3f(0.0f, 1.0f, 0.0f));
      r.myLean = std::acos(std::fmax(-1.0f, std::fmin(1.0f, locUp.y / locUp.Length())));
      for (int i = 0; i < f.myTrees.Count(); ++i)
      {
        r.myFlags.push_back(f.myTreeFlags[i]);
        r.myAlphas.push_back(f.myTreeAlphas[i]);
        r.myTreeFlags.push_back(f.myTrees[i]->myFlags);
        r.myFades.push_back(f.myTrees[i]->myFade);
      }
      locFrames.push_back(r);
    }
    return locFrames;
  }
}

TEST_F(Forests, FallingTreeFramesAlikeWithAndWithoutThreading)
{
  // The jobs need the supervisor, so it is created before them and destroyed after the loop, when
  // both are gone.
  KT_Supervisor::CreateDefaultInstance();
  ASSERT_NE(nullptr, KT_Supervisor::GetDefaultInstance());
  std::vector<FrameRecord> locRuns[2];
  for (int locThreading = 0; locThreading < 2; ++locThreading)
  {
    // The first run leaves a fallen tree behind, so the second starts from a new manager and a new
    // load.
    ZA3D_SpeedTree::Destroy();
    ASSERT_TRUE(ZA3D_SpeedTree::Create());
    ASSERT_TRUE(LoadDocument("maps/m/speedtreeforest", Golden()));
    KT_Job locJob(KT_Supervisor::GetDefaultInstance());
    locRuns[locThreading] = locRunFrames(&locJob, locThreading == 1);
  }
  KT_Supervisor::DestroyDefaultInstance();
  ASSERT_EQ(100u, locRuns[0].size());
  ASSERT_EQ(locRuns[0].size(), locRuns[1].size());
  bool locStaggered = false;
  float locMaxLean = 0.0f;
  for (size_t n = 0; n < locRuns[0].size(); ++n)
  {
    EXPECT_EQ(locRuns[0][n].myFlags, locRuns[1][n].myFlags) << "frame " << n;
    EXPECT_EQ(locRuns[0][n].myAlphas, locRuns[1][n].myAlphas) << "frame " << n;
    EXPECT_EQ(locRuns[0][n].myTreeFlags, locRuns[1][n].myTreeFlags) << "frame " << n;
    EXPECT_EQ(locRuns[0][n].myFades, locRuns[1][n].myFades) << "frame " << n;
    // The instance bit stays; the update writes only its own bits.
    EXPECT_EQ(ZA3D_TREEFRAME_INSTANCE, locRuns[0][n].myFlags[1] & ZA3D_TREEFRAME_INSTANCE);
    EXPECT_EQ(locRuns[0][n].myFalling, locRuns[1][n].myFalling) << "frame " << n;
    // On level ground the fall ends lying down, never further round.
    EXPECT_LE(locRuns[0][n].myLean, 1.5707964f + 1e-3f) << "frame " << n;
    locMaxLean = std::fmax(locMaxLean, locRuns[0][n].myLean);
    // Notes whether the frame words differ between any two neighbouring frames. Frame 0 is
    // compared with itself and cannot count.
    locStaggered = locStaggered || locRuns[0][n].myFlags != locRuns[0][n > 0 ? n - 1 : 0].myFlags;
  }
  // The tree falls from the first frame and lies before the last.
  EXPECT_TRUE(locRuns[0].front().myFalling);
  // The fall rotation is gone once the tree lies down, so null means finished here.
  EXPECT_FALSE(locRuns[0].back().myFalling);
  // 1.5 radians is about 86 degrees. Without this check a tree that never tipped would also pass
  // the upper limit in the loop.
  EXPECT_GT(locMaxLean, 1.5f);
  EXPECT_TRUE(locStaggered);
}

TEST_F(Forests, CameraStillnessWindAndReflection)
{
  ASSERT_TRUE(LoadDocument("maps/m/speedtreeforest", Golden()));
  ZA3D_SpeedTree& t = Trees();
  struct Row
  {
    float myStep;        // camera move since the last update
    float myEnvWind;     // environment wind strength
    float myOverride;    // SpeedTreeOverrideWindStrength
    bool myStill;
    float myStrength;
  };
  // A step of 24 still counts as standing and 25 does not. The environment's wind is capped, so 14
  // becomes 10. A negative override leaves the environment in charge, while 0 is a real override
  // and stills a wind of 20.
  const Row locRows[] = {
      {24.0f, 14.0f, -1.0f, true, 10.0f},
      {25.0f, 14.0f, -1.0f, false, 10.0f},
      {0.0f, 2.0f, 3.0f, true, 3.0f},
      {0.0f, 20.0f, 0.0f, true, 0.0f},
  };
  KC_Vector3f locCamera(0.0f, 50.0f, 0.0f);
  t.myFrameInput.myCameraPosition = locCamera;
  // This update records the starting position, so the first row's step is measured from it.
  t.UpdateVisibleTrees();
  for (const Row& r : locRows)
  {
    locCamera.x += r.myStep;
    t.myFrameInput.myCameraPosition = locCamera;
    t.myFrameInput.myHasEnvironment = true;
    t.myFrameInput.myWindStrength = r.myEnvWind;
    t.myFrameInput.myWindDirectionX = 0.0f;
    t.myFrameInput.myWindDirectionZ = 1.0f;
    t.myOverrideWindStrength = r.myOverride;
    t.UpdateVisibleTrees();
    EXPECT_EQ(r.myStill, t.myCameraStill) << r.myStep;
    EXPECT_FLOAT_EQ(r.myStrength, t.myWindStrength) << r.myEnvWind << " " << r.myOverride;
  }
  // No wind direction: (0.7071, 0, 0.7071).
  t.myFrameInput.myWindDirectionZ = 0.0f;
  t.myFrameInput.myWindStrength = 0.0f;
  t.UpdateVisibleTrees();
  EXPECT_NEAR(0.70710678, t.myWindDirection.x, 1e-6);
  EXPECT_NEAR(0.70710678, t.myWindDirection.z, 1e-6);
  // The reflection: burnt or flattened trees get alpha 0, the others 255;
  // a hidden forest keeps its words.
  ZA3D_SpeedTreeForest& f = *t.myForests[0];
  // The marks are set by hand, so the reflection is tested without burning or felling a tree;
  // entry 3 stays unmarked for comparison.
  f.myTreeFlags[1] |= ZA3D_TREEFRAME_BURNT;
  f.myTreeFlags[2] |= ZA3D_TREEFRAME_FLATTENED;
  t.myRenderingReflection = true;
  t.UpdateForests();
  EXPECT_EQ(0u, f.myReflectionAlphas[1] >> 24);
  EXPECT_EQ(0u, f.myReflectionAlphas[2] >> 24);
  EXPECT_EQ(255u, f.myReflectionAlphas[3] >> 24);
  t.myRenderingReflection = false;
  // Forest names match in any case, both here and in the query below.
  ASSERT_TRUE(t.SetForestVisible("speedtreeforest_ingame_NO0", false));
  EXPECT_FALSE(t.IsForestVisible("SpeedTreeForest_Ingame_no0"));
  // Takes a copy, because the update would write to the forest's own list. The marks set above are
  // part of it and have to stay as well.
  const std::vector<uint32_t> locBefore(&f.myTreeFlags[0], &f.myTreeFlags[0] + f.myTreeFlags.Count());
  t.UpdateForests();
  EXPECT_EQ(locBefore, std::vector<uint32_t>(&f.myTreeFlags[0], &f.myTreeFlags[0] + f.myTreeFlags.Count()));
}

TEST_F(Forests, ConsoleCommandsAnswerInTheirBuffer)
{
  // The manager from SetUp was made without a console. It is replaced by one created after the
  // console, so that its commands can be registered.
  ZA3D_SpeedTree::Destroy();
  ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
  ASSERT_TRUE(ZA3D_SpeedTree::Create());
  ASSERT_TRUE(LoadDocument("maps/m/speedtreeforest", Golden()));
  struct Row
  {
    const char* myCommand;
    const char* myArguments;
    bool myResult;
    const char* myAnswer;  // the start of the answer
  };
  // Most commands answer true even when they only print their usage, so the result alone does not
  // show that one did its work; the dummy forest command is the row that fails. In the
  // SpeedTreeStats row, the 8 trees are the golden forest's 6 instances and 2 masters.
  const Row locRows[] = {
      {"SpeedTreeBackLight", "255 0", true, "usage: SpeedTreeBackLight r g b strength"},
      {"SpeedTreeBackLight", "255 0 0 0.5", true, ""},
      {"SpeedTreeShadowStats", "", true, "SpeedTreeRendShadows: numMeshes(0) totalNumVerts(0/0kb)"},
      {"SpeedTreeMemoryStats", "", true, "SpeedTreeMemory: RAM("},
      {"SpeedTreeStats", "", true, "STStats: dc(tot: 0, (0,0,(0,0 2lods),0,0sdw,0stb)) totTrs(8), insts/mdls(6,2)"},
      {"SpeedTreeDebugShockwave", "1 2", true, "usage: SpeedTreeDebugShockwave time expandTime speed radius"},
      {"SpeedTreeDebugExplosion", "", true, "usage: SpeedTreeDebugExplosion destructionRadius"},
      {"SpeedTreeDebugExplosion", "0", true, "0"},
      {"SpeedTreeDebugMoveTree", "1 2", true, "usage: DBGMoveTree x y z"},
      {"SpeedTreeDebugAddTree", "1", true, "usage: DBGAddTree treename.spt x y z"},
      {"SpeedTreeDebugCreateDummyForest", "onlyonefile", false, "Failed."},
      {"SpeedTreeSetRenderBBsAndPackFiles", "", true, "usage: SpeedTreeDebugRenderBillboardTextures <path>"},
      {"SpeedTreeDebugGlobalShadows", "ground.dds", true, "usage: cmd groundtexpath.dds"},
  };
  for (const Row& r : locRows)
  {
    KC_String locReply;
    EXPECT_EQ(r.myResult, SY3D_Console::RunCommand(r.myCommand, r.myArguments, &locReply)) << r.myCommand;
    // Only the start of the reply is compared, as some answers go on with figures that are not
    // fixed here.
    EXPECT_EQ(0, strncmp(locReply.GetString(), r.myAnswer, strlen(r.myAnswer)))
        << r.myCommand << " " << r.myArguments << ": " << locReply.GetString();
  }
  // The backlight command set the override; radius 0 left the debug
  // explosion off; force-lods -1 clears every override.
  EXPECT_TRUE(Trees().myLightingOverrides.myOverrideBacklight);
  EXPECT_FLOAT_EQ(1.0f, Trees().myLightingOverrides.myBackLightColor[0]);
  EXPECT_FLOAT_EQ(0.5f, Trees().myLightingOverrides.myBackLightStrength);
  EXPECT_FALSE(ZA3D_SpeedTree::ourDebugExplosionOn);
  KC_String locReply;
  // Three numbers without a model name are accepted too. The golden forest had 8 trees, so a
  // higher count shows that one was placed.
  EXPECT_TRUE(SY3D_Console::RunCommand("SpeedTreeDebugAddTree", "5 0 6", &locReply));
  EXPECT_GT(Trees().myForests[0]->myTrees.Count(), 8);
  // Member-bound variables go with the manager.
  ZA3D_SpeedTree::Destroy();
  SY3D_Console::Destroy();
}

TEST_F(Forests, TreeSetsInMemory)
{
  // A tree set lists its types under mySpeedTreeTypes and gives them no positions, unlike the map
  // forests built by locForestText.
  const std::string locSet =
      "INCLUDE velm/speedtree.velmtype\nSpeedTreeForestList mySpeedTreeForests\n{\n\tSpeedTreeForest MixedSet\n\t{\n"
      "\t\tmySpeedTreeTypes\n\t\t{\n" +
      std::string("\t\t\tSpeedTree a\n\t\t\t{\n\t\t\t\tmyFilename \"speedtrees/oak/oak.spt\"\n\t\t\t\tmySize 12.5\n"
                  "\t\t\t\tmyShadowType 0\n\t\t\t\tmyBBSideTexture \"bb/oak_side.dds\"\n\t\t\t}\n") +
      "\t\t\tSpeedTree b\n\t\t\t{\n\t\t\t\tmyFilename \"speedtrees/pine tree/pine.spt\"\n\t\t\t\tmySize 3\n"
      "\t\t\t\tmyShadowType 2\n\t\t\t}\n\t\t}\n\t}\n}\n";
  za3dtest::WriteFile("speedtrees/set.velm", locSet);
  ASSERT_TRUE(VelmToZek::GetInstance().Priv_ConvertVelmToZek("speedtrees/set.velm", "speedtrees/set.zek"));
  KC_GrowingArray<KC_String> locNames(2, 2);
  locNames.Add(KC_String("mixedset"));
  // Set names match with their case.
  EXPECT_FALSE(Trees().Editors_CreateDummyForestInMemory("speedtrees/set.zek", locNames));
  EXPECT_EQ(0, Trees().myForests.Count());
  locNames[0] = "MixedSet";
  ASSERT_TRUE(Trees().Editors_CreateDummyForestInMemory("speedtrees/set.zek", locNames));
  ASSERT_EQ(1, Trees().myForests.Count());
  const ZA3D_SpeedTreeForest& f = *Trees().myForests[0];
  EXPECT_STREQ("MixedSet", f.myName.GetString());
  // 50 parked instances per type.
  ASSERT_EQ(102, f.myTrees.Count());
  for (int i = 0; i < f.myTrees.Count(); ++i)
    EXPECT_TRUE(f.myTrees[i]->IsParked()) << i;
  // Tree-set flags: shadow bit by kind, the capability bits taken away.
  // Type a: 10.625 tall, shadow kind 0 below 15: 0x1; 0x31C less 0x11E.
  EXPECT_EQ(0x201u, f.myTrees[0]->myFlags);
  // Type b: 2.55 tall, shadow kind 2: 0x80; 0x10E less 0x11E.
  EXPECT_EQ(0x80u, f.myTrees[51]->myFlags);
  EXPECT_STREQ("bb/oak_side.dds", f.myTrees[0]->GetTemplateData()->myBBSideTexture.GetString());
  // A missing file empties the forests all the same.
  EXPECT_FALSE(Trees().Editors_CreateDummyForestInMemory("speedtrees/none.zek", locNames));
  EXPECT_EQ(0, Trees().myForests.Count());
}

TEST_F(Forests, EffectRepsDrawWithTheAlphaOfVisibleTrees)
{
  ASSERT_TRUE(LoadDocument("maps/m/speedtreeforest", Golden()));
  ZA3D_SpeedTree& t = Trees();
  ZA3D_SpeedTreeForest& f = *t.myForests[0];
  // A template with a single bone built in memory saves the case from needing a model file.
  KR_TemplateObject* locEmpty = KR_TemplateObject::CreateInMemory("_TREE_EFFECT_TEST_");
  ASSERT_NE(locEmpty, nullptr);
  KR_TemplateBone* locBone = new KR_TemplateBone();
  locBone->myStates.Add(new KR_BoneState());
  locEmpty->myBones.Add(locBone);
  // Two reps on one tree (slots 0 and 3) and a hidden one on another.
  SY3D_Rep locReps[3];
  for (SY3D_Rep& r : locReps)
    r.myMainObject = new KR_MainObject(locEmpty);
  // This reference is given up only after the three main objects have been made from the template.
  locEmpty->Release();
  locReps[2].myFlags &= ~uint32_t(SY3D_Rep::FLAG_SHOWN);
  ZA3D_SpeedTreeObject* locTrees[2] = {f.myTrees[1], f.myTrees[2]};
  for (ZA3D_SpeedTreeObject* locTree : locTrees)
  {
    locTree->myEffectReps = new ZA3D_SpeedTreeEffectReps();
    // The manager draws from its own list of trees with reps, so each tree has to be entered there
    // besides getting its rep slots.
    t.AddTreeWithEffectReps(locTree);
  }
  locTrees[0]->myEffectReps->myReps[0] = &locReps[0];
  locTrees[0]->myEffectReps->myReps[3] = &locReps[1];
  locTrees[1]->myEffectReps->myReps[1] = &locReps[2];
  struct Row
  {
    uint32_t myFrameFlags;  // of both trees
    bool myReflection;
    int myDrawn;
  };
  // Reps are drawn for a tree whose word has the billboard bit, and never in the reflection pass,
  // whatever the bits say. The first row draws 2 and not 3 because the third rep is hidden.
  const Row locRows[] = {{ZA3D_TREEFRAME_DRAW_BILLBOARD, false, 2},
                         {ZA3D_TREEFRAME_DRAW_3D, false, 0},
                         {ZA3D_TREEFRAME_DRAW_BILLBOARD | ZA3D_TREEFRAME_DRAW_3D, true, 0}};
  for (const Row& r : locRows)
  {
    for (ZA3D_SpeedTreeObject* locTree : locTrees)
      *f.GetTreeFrameFlags(locTree->myForestIndex) = r.myFrameFlags;
    t.myRenderingReflection = r.myReflection;
    // The odd colour marks a rep as untouched: if it is still there after the call, the rep was
    // passed over.
    for (SY3D_Rep& locRep : locReps)
      locRep.myMainObject->myColor = 0x12345678u;
    // The counter is a static that adds up over calls, so it starts at 0 for each row.
    KR_MainObject::ourRenderedObjects = 0;
    t.RenderEffectReps(0x80FFFFFFu, ~0u);
    EXPECT_EQ(KR_MainObject::ourRenderedObjects, r.myDrawn) << r.myFrameFlags;
    EXPECT_EQ(locReps[0].myMainObject->myColor, r.myDrawn ? 0x80FFFFFFu : 0x12345678u);
    EXPECT_EQ(locReps[2].myMainObject->myColor, 0x12345678u);
  }
  t.myRenderingReflection = false;
  // The reps are locals and go out of scope before TearDown destroys the trees, so the slots are
  // emptied to leave no pointer to them. The loop variable is a reference, which makes the
  // assignment reach the slot itself.
  for (ZA3D_SpeedTreeObject* locTree : locTrees)
    for (SY3D_Rep*& locRep : locTree->myEffectReps->myReps)
      locRep = nullptr;
}
