// The terrain generator's tool dialog over a new map made through the
// facade: the terrain source switching the generation controls, the pass
// list following the tool's events, "New", "Edit " and "Remove" marking the
// map modified whether or not the pass editor was confirmed, "Up" and "Down"
// at the ends, the seed, and the preview that "Generate" writes, checked by
// numpy and Pillow against the map's height file.
#include "cterraingeneration.h"

#include "cdlggeneralprogress.h"
#include "cdlgterraingeneration.h"
#include "zavedfacade.h"
#include "zavedheightmapfile.h"
#include "../../zavedlib/core/milestone_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
  class TerrainDialogTest : public milestone::MilestoneFixture
  {
  protected:
    void SetUp() override
    {
      milestone::MilestoneFixture::SetUp();
      if (HasFatalFailure())
        return;
      // The map's metadata keeps the generation seed.
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "CLASS ZavedMetaData\n{\n",
                                           "CLASS ZavedMetaData\n{\n\tNUMBER myTerrainGenerationSeed 0\n"));
      ASSERT_TRUE(Facade()->CreateNewMission("M1", "autumn", "", "", false, false)) << ZavedWorldFixture::Problems();
      myDialog = std::make_unique<CTerrainGeneration>();
      myDialog->myRunPassEditor = [this](TerrainGenerationPass& aPass) {
        ++myEditorRuns;
        if (!myConfirm)
          return false;
        aPass.myActivePass = myNextType;
        return true;
      };
      myDialog->InitDialog();
      myDialog->LoadData();
    }
    void TearDown() override
    {
      myDialog.reset();
      milestone::MilestoneFixture::TearDown();
    }
    int Count(ZavedEventType anEvent) const { return myFixture.myEvents.Count(anEvent); }
    TerrainGenerationTool* Tool() const { return Facade()->GetTerrainGenerationTool(); }

    std::unique_ptr<CTerrainGeneration> myDialog;
    int myEditorRuns = 0;
    bool myConfirm = true;
    int myNextType = 0;
  };
}

TEST_F(TerrainDialogTest, SourceAndPassListFollowTheStack)
{
  ASSERT_NE(Tool(), nullptr);
  while (Tool()->GetPasses().Count() > 0)
    Tool()->RemovePass(0);
  EXPECT_EQ(myDialog->GetSource(), CTerrainGeneration::SOURCE_IMPORTED);
  EXPECT_FALSE(myDialog->AreGenerationControlsEnabled());
  ASSERT_FALSE(myDialog->GetPresetNames().empty());
  EXPECT_EQ(std::string(myDialog->GetPresetNames()[0]), "<No preset>");

  // Cancelling "New" adds nothing but still marks the map.
  int locModified = Count(ZE_MAP_MODIFIED);
  myConfirm = false;
  myDialog->OnNew();
  EXPECT_EQ(Tool()->GetPasses().Count(), 0);
  EXPECT_EQ(Count(ZE_MAP_MODIFIED), locModified + 1);

  // Three passes, the last of a type no page knows.
  myConfirm = true;
  for (int locType : {0, 3, 7})
  {
    myNextType = locType;
    myDialog->OnNew();
  }
  ASSERT_EQ(Tool()->GetPasses().Count(), 3);
  EXPECT_EQ(myDialog->GetPassNames(),
            (std::vector<KC_String>{"Fault formation", "Midpoint displacement", "UNKNOWN TYPE"}));

  // "<Generate>" enables the controls and selects the first pass; "Up" is off there.
  myDialog->OnSourceChanged(CTerrainGeneration::SOURCE_GENERATE);
  EXPECT_TRUE(myDialog->AreGenerationControlsEnabled());
  EXPECT_EQ(myDialog->GetSelectedPass(), 0);
  EXPECT_FALSE(myDialog->IsUpEnabled());
  EXPECT_TRUE(myDialog->IsDownEnabled());
  myDialog->OnUp();
  EXPECT_EQ(Tool()->GetPasses()[0].myActivePass, 0);

  // "Down" swaps the first two; on the last it does nothing.
  myDialog->OnDown();
  EXPECT_EQ(Tool()->GetPasses()[0].myActivePass, 3);
  EXPECT_EQ(Tool()->GetPasses()[1].myActivePass, 0);
  EXPECT_EQ(myDialog->GetSelectedPass(), 1);
  myDialog->OnPassSelected(2);
  EXPECT_FALSE(myDialog->IsDownEnabled());
  myDialog->OnDown();
  EXPECT_EQ(Tool()->GetPasses()[2].myActivePass, 7);

  // Editing and cancelling keeps the pass and marks the map.
  locModified = Count(ZE_MAP_MODIFIED);
  myConfirm = false;
  myDialog->OnEdit();
  EXPECT_EQ(Tool()->GetPasses()[2].myActivePass, 7);
  EXPECT_EQ(Count(ZE_MAP_MODIFIED), locModified + 1);
  myConfirm = true;
  myNextType = 5;
  myDialog->OnEdit();
  EXPECT_EQ(Tool()->GetPasses()[2].myActivePass, 5);
  EXPECT_EQ(std::string(myDialog->GetPassNames()[2]), "Perlin noise");
  myDialog->OnRemove();
  EXPECT_EQ(Tool()->GetPasses().Count(), 2);
  EXPECT_EQ(myDialog->GetPassNames().size(), 2u);

  // Another source turns the controls off; "<Import>" asks for a file.
  const int locImports = Count(ZE_SHOW_IMPORT_HEIGHTMAP_DIALOG);
  myDialog->OnSourceChanged(CTerrainGeneration::SOURCE_IMPORT);
  EXPECT_FALSE(myDialog->AreGenerationControlsEnabled());
  EXPECT_EQ(Count(ZE_SHOW_IMPORT_HEIGHTMAP_DIALOG), locImports + 1);
}

TEST_F(TerrainDialogTest, SeedAndGeneratedPreview)
{
  ASSERT_NE(Tool(), nullptr);
  myDialog->OnSeedChanged("4711");
  EXPECT_EQ(Tool()->GetSeed(), 4711);
  // The same seed typed again leaves the map as it was.
  const int locModified = Count(ZE_MAP_MODIFIED);
  myDialog->OnSeedChanged(" 4711");
  EXPECT_EQ(Count(ZE_MAP_MODIFIED), locModified);

  while (Tool()->GetPasses().Count() > 0)
    Tool()->RemovePass(0);
  TerrainGenerationPass locPass = CDlgTerrainGeneration::MakeNewPass();
  locPass.myActivePass = TerrainGenerationPass::MIDPOINT_DISPLACEMENT;
  Tool()->AddPass(locPass);
  ASSERT_TRUE(myDialog->OnGenerate()) << ZavedWorldFixture::Problems();
  ASSERT_NE(myDialog->GetPreview(), nullptr);
  EXPECT_EQ(myDialog->GetPreview()->GetWidth(), 513u);

  // The map's heights in the layout of its height file; numpy and Pillow
  // compare the preview with them.
  const std::string locHeights = HeightMap();
  ASSERT_EQ(ZavedHeightmapFile::Save("HeightMap.raw", reinterpret_cast<const uint16_t*>(locHeights.data())),
            ZavedHeightmapFile::SAVED);
  const std::string locScript =
    "import numpy as np\nfrom PIL import Image\n"
    "raw = np.fromfile('HeightMap.raw', dtype='<u2').reshape(513, 513)[:, ::-1]\n"
    "img = np.asarray(Image.open('temp/heightmap_image.tga').convert('L'))\n"
    "assert img.shape == (513, 513), img.shape\n"
    "assert raw.std() > 0\n"
    "bad = (img != (raw // 256)).sum()\n"
    "assert bad == 0, bad\n"
    "print('ok')\n";
  std::ofstream("check.py") << locScript;
  int locStatus = -1;
  const std::string locOut = ZavRunCommand("/usr/bin/python3 check.py 2>&1", &locStatus);
  EXPECT_EQ(locStatus, 0) << locOut;
}

namespace
{
  // At each refresh of the terrain generator the generation posts: whether
  // the facade's progress was then the general progress box.
  class ProgressWitness : public ZavedEventSubscriber
  {
  public:
    ProgressWitness() { ZavedFacade::GetInstance()->Subscribe(ZE_REFRESH_DIALOG, this); }
    ~ProgressWitness() override { ZavedFacade::GetInstance()->Unsubscribe(this); }
    bool Receive(ZavedEventType, intptr_t anArgument) override
    {
      if (anArgument == CTerrainGeneration::TOOL_DIALOG)
        myUnderBox.push_back(dynamic_cast<CDlgGeneralProgress*>(ZavedFacade::GetInstance()->GetProgress()) != nullptr);
      return true;
    }
    std::vector<bool> myUnderBox;
  };
}

// "Generate" runs the terrain generation with the general progress box
// attached to the facade, and gives the facade its progress back afterwards.
TEST_F(TerrainDialogTest, GenerateRunsUnderTheProgressBox)
{
  ASSERT_NE(Tool(), nullptr);
  while (Tool()->GetPasses().Count() > 0)
    Tool()->RemovePass(0);
  TerrainGenerationPass locPass = CDlgTerrainGeneration::MakeNewPass();
  locPass.myActivePass = TerrainGenerationPass::MIDPOINT_DISPLACEMENT;
  Tool()->AddPass(locPass);
  EDC_IProgress* locBefore = Facade()->GetProgress();
  ProgressWitness locWitness;
  ASSERT_TRUE(myDialog->OnGenerate()) << ZavedWorldFixture::Problems();
  EXPECT_EQ(locWitness.myUnderBox, std::vector<bool>{true});
  EXPECT_EQ(Facade()->GetProgress(), locBefore);
}
