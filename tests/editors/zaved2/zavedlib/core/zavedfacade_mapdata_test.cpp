// The facade's entries for the shell's dialogs on an open map: the shared
// selected-instance array, hiding instance kinds, the replace dialog's type,
// the wire-type tables, drop-zone lists and map extents, ground snapping,
// name checks and the overview map picture against a numpy model; the shade
// mode handed to the world, the ground under an instance, the placement
// tint, the tree-set forwarders and the console's commands on an open map.
#include "../tools/tools_fixture.h"

#include "instance.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "instancetypeflags.h"
#include "kc_image.h"
#include "kc_stringutils.h"
#include "missionstats.h"
#include "sy3d_console.h"
#include "zaveddatabase.h"
#include "zavedproblemhandler.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "zavedmap.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
  class ZavedFacadeMapDataTest : public ToolsMapTest
  {
  protected:
    void SetUp() override
    {
      // The metadata gains the overview map's members before the editor starts.
      ASSERT_TRUE(myFixture.BuildWorld());
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "CLASS ZavedMetaData\n{\n",
                                           "CLASS XPropType\n{\n\tTEXT myModel\n}\n\n"
                                           "CLASS UnitType\n{\n\tTEXT myModel\n}\n\n"
                                           "CLASS ZavedMetaData\n{\n\tColor myOverviewMapWaterColor\n"
                                           "\tFILE myCachedTextureMap512\n"));
      ASSERT_TRUE(missionfixture::NameTheDatabase());
      ASSERT_TRUE(myFixture.StartEditor());
      ASSERT_TRUE(Facade()->CreateCommandManager());
      ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false))
        << ZavedWorldFixture::Problems();
    }
    static InstanceContainer* Container()
    {
      return dynamic_cast<InstanceContainer*>(World()->GetInstanceContainer());
    }
    static std::vector<InstanceCollection*> DropZones()
    {
      std::vector<InstanceCollection*> locZones;
      for (InstanceCollection* c : *Container()->GetInstanceCollectionsOfType(INSTANCE_TYPE_DROPZONE,
                                                                               INSTANCE_DIVISION_ALL))
        locZones.push_back(c);
      return locZones;
    }
    int Events(ZavedEventType aType) const { return myFixture.myEvents.Count(aType); }
  };
}

TEST_F(ZavedFacadeMapDataTest, TheSelectedInstancesAreOneArrayRefilledOnEveryCall)
{
  const std::vector<InstanceCollection*> locZones = DropZones();
  ASSERT_GE(locZones.size(), 3u);
  Facade()->SelectObject(locZones[2], OBJECT_INSTANCE_COLLECTION);
  Facade()->SelectObject(locZones[0], OBJECT_INSTANCE_COLLECTION);
  const KC_GrowingArray<Instance*>& locFirst = Facade()->GetSelectedInstances();
  ASSERT_EQ(locFirst.Count(), 2);
  EXPECT_EQ(locFirst[0], locZones[2]->GetInstances()[0]);
  EXPECT_EQ(locFirst[1], locZones[0]->GetInstances()[0]);
  Facade()->DeselectObject(locZones[2], OBJECT_INSTANCE_COLLECTION);
  const KC_GrowingArray<Instance*>& locSecond = Facade()->GetSelectedInstances();
  EXPECT_EQ(&locSecond, &locFirst);
  ASSERT_EQ(locSecond.Count(), 1);
  EXPECT_EQ(locSecond[0], locZones[0]->GetInstances()[0]);
  EXPECT_EQ(Facade()->GetSelectedCollections().Count(), 1);
}

TEST_F(ZavedFacadeMapDataTest, HidingAKindClearsEverySelectionShowingKeepsThem)
{
  const std::vector<InstanceCollection*> locZones = DropZones();
  ASSERT_FALSE(locZones.empty());
  Facade()->SelectObject(locZones[0], OBJECT_INSTANCE_COLLECTION);
  Facade()->SetObjectKindVisible(true, 0);
  EXPECT_EQ(Facade()->GetSelectedCollections().Count(), 1);
  EXPECT_TRUE(InstanceTypeFlags::GetVisibleFlag(InstanceTypeFlags::KIND_PROP));

  const int locBefore = (int)myFixture.myEvents.myEvents.size();
  Facade()->SetObjectKindVisible(false, 0);
  EXPECT_FALSE(InstanceTypeFlags::GetVisibleFlag(InstanceTypeFlags::KIND_PROP));
  EXPECT_EQ(Facade()->GetSelectedCollections().Count(), 0);
  std::vector<int> locPosted;
  for (size_t i = (size_t)locBefore; i < myFixture.myEvents.myEvents.size(); ++i)
    locPosted.push_back(myFixture.myEvents.myEvents[i].first);
  // Collections, add-ons, wires, roads, terrain extensions, intersections.
  EXPECT_EQ(locPosted, (std::vector<int>{33, 67, 63, 12, 103, 16}));
  // A number that names no kind changes nothing.
  Facade()->SelectObject(locZones[0], OBJECT_INSTANCE_COLLECTION);
  Facade()->SetObjectKindVisible(false, 5);
  EXPECT_EQ(Facade()->GetSelectedCollections().Count(), 1);
  Facade()->SetObjectKindVisible(true, 0);
}

TEST_F(ZavedFacadeMapDataTest, TheReplaceTypeFollowsTheVelmTypeOfTheChoice)
{
  VelmTypeManager& locTypes = World()->GetVelmTypeManager();
  ASSERT_TRUE(locTypes.FindType("XPropType") && locTypes.FindType("UnitType") && locTypes.FindType("Color"));
  std::unique_ptr<VelmType> locProp(locTypes.FindType("XPropType")->Instantiate("barn"));
  std::unique_ptr<VelmType> locUnit(locTypes.FindType("UnitType")->Instantiate("tank"));
  std::unique_ptr<VelmType> locOther(locTypes.FindType("Color")->Instantiate("red"));
  ASSERT_TRUE(locProp && locUnit && locOther);
  ASSERT_STREQ(locProp->GetTypeName(), "XPropType");
  EXPECT_TRUE(Facade()->SetReplaceType(locProp.get()));
  EXPECT_EQ(Facade()->GetReplacePropType(), locProp.get());
  EXPECT_TRUE(Facade()->SetReplaceType(locUnit.get()));
  EXPECT_EQ(Facade()->GetReplacePropType(), nullptr);
  EXPECT_EQ(Facade()->GetReplaceAgentType(), locUnit.get());
  // Any other type leaves the choice as it was.
  EXPECT_FALSE(Facade()->SetReplaceType(locOther.get()));
  EXPECT_FALSE(Facade()->SetReplaceType(nullptr));
  EXPECT_EQ(Facade()->GetReplaceAgentType(), locUnit.get());
  Facade()->SetReplaceType(locProp.get());
}

TEST_F(ZavedFacadeMapDataTest, TheWireTablesAnswerByIndexAndByNameSum)
{
  const int locCount = Facade()->GetWireTypeTableCount();
  ASSERT_EQ(locCount, Facade()->GetWireTypes()->GetNumMembers());
  ASSERT_GT(locCount, 0);
  EXPECT_EQ(Facade()->GetWireTypeTableEntry(Facade()->GetDefaultWireType()), Facade()->GetCurrentWireType());
  EXPECT_EQ(Facade()->GetWireTypeTableEntry(-1), nullptr);
  EXPECT_EQ(Facade()->GetWireTypeTableEntry(locCount), nullptr);
  VelmType* locMaterials = Facade()->GetWireMaterials();
  ASSERT_GT(locMaterials->GetNumMembers(), 0);
  VelmType* locLast = locMaterials->GetMember(locMaterials->GetNumMembers() - 1);
  EXPECT_EQ(Facade()->GetWireMaterial(KC_Adler32Hash(locLast->GetName())), locLast);
  EXPECT_EQ(Facade()->GetWireMaterial(KC_Adler32Hash("no such material")), nullptr);
}

TEST_F(ZavedFacadeMapDataTest, DropZonesGoToTheirTeamsListAndTheExtentsFollowTheMap)
{
  std::vector<InstanceCollection*> locZones = DropZones();
  ASSERT_EQ(locZones.size(), 32u);
  // A zone of neither team is in neither list.
  ASSERT_TRUE(locZones[3]->GetVelmInstance()->FindMember("myTeam")->Assign("TEAM_3"));
  World()->SetPlayableArea(100, 200, 1100, 1400);
  ASSERT_TRUE(World()->GetMissionStats()->SetDeploymentZoneStartingSize(1, 20.0f));
  ASSERT_TRUE(World()->GetMissionStats()->SetDeploymentZoneStartingSize(2, 35.0f));
  Facade()->BuildDropZoneLists();
  ASSERT_EQ(Facade()->GetDropZoneList(1).Count(), 15);
  ASSERT_EQ(Facade()->GetDropZoneList(2).Count(), 16);
  EXPECT_EQ(Facade()->GetDropZoneList(1)[3], locZones[4]);
  EXPECT_EQ(Facade()->GetDropZoneList(2)[0], locZones[16]);
  EXPECT_FLOAT_EQ(Facade()->GetTeamZoneSize(1), 0.2f);
  EXPECT_FLOAT_EQ(Facade()->GetTeamZoneSize(2), 0.35f);
  EXPECT_EQ(Facade()->GetMapExtentMin()[0], 100.0f);
  EXPECT_EQ(Facade()->GetMapExtentMax()[1], 1400.0f);
  EXPECT_EQ(Facade()->GetMapExtent()[0], 1000.0f);
  EXPECT_EQ(Facade()->GetMapExtent()[1], 1200.0f);
}

TEST_F(ZavedFacadeMapDataTest, NamesInUseAndImportsThatCannotRun)
{
  const std::vector<InstanceCollection*> locZones = DropZones();
  ASSERT_FALSE(locZones.empty());
  EXPECT_TRUE(Facade()->IsMapNameUsed(locZones[0]->GetInstances()[0]->GetName()));
  EXPECT_FALSE(Facade()->IsMapNameUsed("nothing_has_this_name"));
  EXPECT_FALSE(Facade()->IsMapNameUsed(nullptr));
  // No such template: false between the progress events.
  const int locStarts = Events(ZE_START_PROGRESS);
  EXPECT_FALSE(Facade()->ImportEnvironmentTemplate(999));
  EXPECT_EQ(Events(ZE_START_PROGRESS), locStarts + 1);
  EXPECT_EQ(Events(ZE_STOP_PROGRESS), Events(ZE_START_PROGRESS));
  // A height map export into a folder that does not exist is a warning.
  ZavedFacadeFixture::Write("blocker", "a file, not a folder");
  EXPECT_FALSE(Facade()->ExportHeightmapToLWO("blocker/h.lwo"));
  EXPECT_NE(ZavedWorldFixture::Problems().find("Failed to export heightmap to LWO."), std::string::npos);
  EXPECT_TRUE(Facade()->SnapAllToGround());
}

TEST_F(ZavedFacadeMapDataTest, TheOverviewMapTintsWaterByDepthAsTheNumpyModelSays)
{
  // Other depths are refused and the image stays as it was.
  std::unique_ptr<KC_Image> locGrey(KC_Image::CreateImage(8, 8, 8));
  ASSERT_NE(locGrey, nullptr);
  locGrey->Fill(77);
  EXPECT_FALSE(Facade()->RenderOverviewMap(locGrey.get()));
  EXPECT_EQ(locGrey->GetData()[0], 77);

  VelmType* locColor = World()->GetMetadataVelm()->FindMember("myOverviewMapWaterColor");
  ASSERT_NE(locColor, nullptr) << "the metadata lacks the overview map's colour";
  locColor->FindMember("myR")->Assign("40");
  locColor->FindMember("myG")->Assign("90");
  locColor->FindMember("myB")->Assign("200");
  World()->GetMapData()->FindMember("myEnvironment.myWaterLevel")->Assign("4.5");
  // The logical map's samples, which the ground queries read.
  const uint16_t* locSamples = World()->GetLogicalMap()->GetHeightMap();
  ASSERT_NE(locSamples, nullptr);
  const std::vector<uint16_t> locHeights(locSamples, locSamples + 513 * 513);
  std::ofstream("heights.raw", std::ios::binary)
    .write(reinterpret_cast<const char*>(locHeights.data()), std::streamsize(locHeights.size() * 2));

  for (int locBits : {24, 32})
  {
    std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(locBits, 48, 40));
    ASSERT_NE(locImage, nullptr);
    locImage->Fill(200);
    ASSERT_TRUE(Facade()->RenderOverviewMap(locImage.get()));
    const size_t locBytes = size_t(48) * 40 * (locBits / 8);
    std::ofstream("overview.raw", std::ios::binary)
      .write(reinterpret_cast<const char*>(locImage->GetData()), std::streamsize(locBytes));
    const std::string locOut = Python(
      "import numpy as np\n"
      "h = np.fromfile('heights.raw', '<u2').reshape(513, 513).astype(np.float32)\n"
      "w, hh, b = 48, 40, " + std::to_string(locBits / 8) + "\n"
      "got = np.fromfile('overview.raw', np.uint8).reshape(hh, w, b)\n"
      "want = np.zeros((hh, w, b), np.uint8)\n"
      "colour = np.array([40, 90, 200], np.float32)\n"
      "for y in range(hh):\n"
      "  for k in range(w):\n"
      "    s = h[int(513.0 / hh * y), int(513.0 / w * (w - 1 - k))] * np.float32(0.001953125)\n"
      "    if s < 4.5:\n"
      "      t = min(np.float32(s / np.float32(4.5) + np.float32(0.3)), 1.0)\n"
      "      want[y, k, b - 3:] = (colour * np.float32(t)).astype(np.uint8)\n"
      "water = int((want.sum(axis=2) > 0).sum())\n"
      "# the colour's product may round a step apart from the float32 model\n"
      "bad = np.argwhere((np.abs(got.astype(int) - want.astype(int)) > 1).any(axis=2) | ((got > 0) != (want > 0)).any(axis=2))\n"
      "print('water', water, 'bad', len(bad), [(int(y), int(k), got[y, k].tolist(), want[y, k].tolist()) for y, k in bad[:4]])\n");
    EXPECT_NE(locOut.find(" bad 0"), std::string::npos) << locBits << ": " << locOut;
    EXPECT_EQ(locOut.find("water 0 "), std::string::npos) << locBits << ": " << locOut;
  }
}

// Both shadings off turns the texture shading back on; the world's terrain
// render mode follows every toggle.
TEST_F(ZavedFacadeMapDataTest, TheShadeModeIsHandedToTheWorld)
{
  // The new map shows the editor's shading (the new-map step turned Gouraud
  // on); from there to texture shading alone.
  EXPECT_EQ(World()->GetTerrainRenderMode(), Facade()->GetTerrainShadeMode());
  for (int i = 0; i < 3 && Facade()->GetTerrainShadeMode() != 1; ++i)
  {
    Facade()->ToggleTerrainShade(Facade()->GetTerrainShadeMode() == 3 ? 2 : 1);
    EXPECT_EQ(World()->GetTerrainRenderMode(), Facade()->GetTerrainShadeMode());
  }
  ASSERT_EQ(Facade()->GetTerrainShadeMode(), 1);
  const struct
  {
    int myToggle;
    int myMode;
  } locRows[] = {{2, 3}, {1, 2}, {2, 1}, {1, 1}, {2, 3}, {2, 1}};
  for (const auto& row : locRows)
  {
    const int locBefore = Events(ZE_TERRAIN_SHADE_CHANGED);
    Facade()->ToggleTerrainShade(row.myToggle);
    EXPECT_EQ(Facade()->GetTerrainShadeMode(), row.myMode) << row.myToggle;
    EXPECT_EQ(World()->GetTerrainRenderMode(), row.myMode) << row.myToggle;
    EXPECT_EQ(Events(ZE_TERRAIN_SHADE_CHANGED), locBefore + 1);
  }
}

// With an instance and an offset the ground is the lowest within that share
// of the instance's radius: a pit nearby counts only when the circle reaches it.
TEST_F(ZavedFacadeMapDataTest, TheGroundUnderAnInstance)
{
  const std::vector<InstanceCollection*> locZones = DropZones();
  ASSERT_FALSE(locZones.empty());
  Instance* locZone = locZones[0]->GetInstances()[0];
  const float locRadius = locZone->GetRadius();
  ASSERT_GT(locRadius, 0.0f);
  uint16_t* locSamples = World()->GetLogicalMap()->GetHeightMapForEditing();
  ASSERT_NE(locSamples, nullptr);
  std::fill(locSamples, locSamples + 513 * 513, uint16_t(10 * 512));
  locSamples[100 * 513 + 104] = 2 * 512;
  const KC_Vector3f p(300.0f, 0.0f, 300.0f);
  const float locFlatHeight = World()->GetHeight(p.x, p.z, false);
  ASSERT_GT(locFlatHeight, 5.0f);
  const struct
  {
    Instance* myInstance;
    float myReach;  // the circle's radius in world units (0: no offset)
    bool myPitFlag;
  } locRows[] = {
    {nullptr, 30.0f, false},  // no instance: the ground at the point
    {locZone, 0.0f, false},   // no offset: the same
    {locZone, 3.0f, false},   // the pit is 12 units away
    {locZone, 30.0f, true},
  };
  for (const auto& row : locRows)
  {
    const float locOffset = row.myReach * 100.0f / locRadius;
    const float h = Facade()->GetGroundHeightAt(row.myInstance, p, locOffset, false);
    if (row.myPitFlag)
    {
      EXPECT_LT(h, locFlatHeight - 5.0f) << row.myReach;
    }
    else
    {
      EXPECT_FLOAT_EQ(h, locFlatHeight) << row.myReach;
    }
  }
  // Without a placement collection there is no prop to tint.
  const unsigned char locTint[3] = {10, 20, 30};
  Facade()->ClearPlacementCollection();
  EXPECT_EQ(Facade()->SetPlacementCollectionValue(locTint, 5), 0);
}

// The database's tree sets through the facade, the grass types read again,
// and the console's clean-up on the open map's database.
TEST_F(ZavedFacadeMapDataTest, TreeSetForwardersGrassAndTheDatabaseCleanUp)
{
  ASSERT_NE(Facade()->GetLoadedSpeedTreeSets(), nullptr);
  EXPECT_EQ(Facade()->GetLoadedSpeedTreeSets(), &World()->GetDatabase()->GetLoadedSpeedTreeSets());
  EXPECT_EQ(Facade()->GetSpeedTreeForests(), World()->GetDatabase()->GetSpeedTreeForests());
  EXPECT_EQ(Facade()->GetSpeedTreeSet("no such set"), nullptr);
  VelmType* locForests = Facade()->GetSpeedTreeForests();
  if (locForests && locForests->GetNumMembers() > 0)
  {
    EXPECT_EQ(Facade()->GetSpeedTreeSet(locForests->GetMember(0)->GetName()), locForests->GetMember(0));
  }
  EXPECT_TRUE(Facade()->ReloadGrassTypes());
  EXPECT_EQ(Facade()->GetMapData(), World()->GetMapData());
  EXPECT_EQ(Facade()->GetMetadataVelm(), World()->GetMetadataVelm());
  EXPECT_EQ(Facade()->GetCamPosDebugInfoList(), World()->GetCamPosDebugInfoList());
  EXPECT_EQ(Facade()->GetInstanceGroups(), Container()->GetInstanceGroups());

  // The forest brush command opens its dialog (13) on an open map.
  const int locDialogs = Events(ZE_SHOW_DIALOG);
  EXPECT_TRUE(SY3D_Console::RunCommand("EditZavedForestBrushes", "", nullptr));
  EXPECT_EQ(Events(ZE_SHOW_DIALOG), locDialogs + 1);
  EXPECT_EQ(myFixture.myEvents.myEvents.back().second, 13);
  // The clean-up writes the reduced copy where its argument says, or fails
  // with a problem and writes nothing.
  const size_t locProblems = ZavedProblemHandler::GetInstance()->GetProblems(0).Count();
  const bool locCleaned = SY3D_Console::RunCommand("CleanZavedDatabase", "database/clean.velm", nullptr);
  EXPECT_EQ(locCleaned, std::filesystem::exists("database/clean.velm"));
  if (!locCleaned)
  {
    EXPECT_GT(size_t(ZavedProblemHandler::GetInstance()->GetProblems(0).Count()), locProblems);
  }
}
