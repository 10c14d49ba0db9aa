// The texture generator's mask page over an open map's layers: trackbars
// storing their fractions in the C locale under a German desktop and
// labelling them, the rules' enables, the preview's aspect, importing an
// override mask (Pillow made and reads it) and refusing a broken one,
// layer names that could leave the folder refused, and the exported mask
// (Pillow reads its size and depth) with its errors; the terrain cut-out
// mask handed to the facade for painting (a new one all 0 at 4096 x 4096,
// Pillow reads it) and the edited image named in the map's metadata.
#include "csplattingmaskpage.h"

#include "cdlgsplattingsettings.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedevents.h"
#include "zavedfacade.h"
#include "zavedmasktype.h"
#include "zav_debugcapture.h"
#include "zavedworld.h"
#include "../../zavedlib/world/zavedworld_fixture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
  using P = CSplattingMaskPage;

  class MaskPageTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld());
      ASSERT_TRUE(ZavedWorldFixture::Patch(
        "editordata/zavmap.velmtype", "CLASS Layer\n{\n\tTEXT myName\n",
        "CLASS LayerMask\n{\n\tDECIMAL myOpacity 1\n\tTEXT myUseMaxAltitude TRUE\n\tNUMBER myMaxAltitude 64\n"
        "\tDECIMAL myMaxAltitudeSharpness 0.999\n\tTEXT myUseMinAltitude FALSE\n\tTEXT myUseMaxSlope FALSE\n\tNUMBER myMaxSlope 0\n"
        "\tTEXT myUseMinSlope FALSE\n\tTEXT myUseDirection FALSE\n\tTEXT myUseFractalNoise FALSE\n"
        "\tNUMBER myFractalNoiseSeed 7\n}\n\n"
        "CLASS Layer\n{\n\tTEXT myName\n\tLayerMask myMask\n\tTEXT myEnabledInPlayAreaFlag TRUE\n"
        "\tTEXT myEnabledInSurroundFlag TRUE\n\tFILE myMaskOverrideOriginal\n"));
      ASSERT_TRUE(myFixture.StartEditor());
      myWorld.reset(myFixture.NewWorld("Demo"));
      ASSERT_TRUE(myWorld) << ZavedWorldFixture::Problems();
      ZavedFacade::GetInstance()->SetOpenWorld(myWorld.get());
      ASSERT_TRUE(myDialog.OnInitDialog());
      myDialog.InitAfterCreate();
      myDialog.LoadData();
      myPage = myDialog.GetMaskPage();
      ASSERT_NE(myPage, nullptr);
      myPage->SetPreviewArea(100, 100);
      // The second layer ("meadow") current.
      myDialog.myCurrentLayerNumber = 1;
      myDialog.SelectLayer(true);
    }
    void TearDown() override
    {
      if (ZavedFacade::HasInstance())
        ZavedFacade::GetInstance()->SetOpenWorld(nullptr);
      myPage = nullptr;
      myWorld.reset();
      myFixture.StopEditor();
    }
    static std::string Value(VelmType* anOwner, const char* aMember)
    {
      return VelmType::StripQuotes(anOwner->FindMember(aMember)->GetValue()).GetString();
    }

    ZavedWorldFixture myFixture;
    std::unique_ptr<ZavedWorld> myWorld;
    CDlgSplattingSettings myDialog;
    P* myPage = nullptr;
  };
}

TEST_F(MaskPageTest, TrackbarsStoreFractionsInTheCLocale)
{
  EXPECT_EQ(myPage->GetLayerNames().size(), 4u);
  EXPECT_EQ(myPage->GetLayerEntry(), 2);
  // A stored 0.999 shows at 99.
  EXPECT_EQ(myPage->GetPosition(1971), 99);
  EXPECT_EQ(std::string(myPage->GetLabel(1386)), "99%");
  EXPECT_EQ(std::string(myPage->GetLabel(1959)), "64m");
  EXPECT_EQ(std::string(myPage->GetSeedText()), "7");

  const std::string locOld = std::setlocale(LC_ALL, nullptr);
  const bool locGerman = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  myPage->OnScroll(1971, 37);
  myPage->OnScroll(1967, 45);
  std::setlocale(LC_ALL, locOld.c_str());
  if (!locGerman)
    GTEST_SKIP() << "no German locale";
  VelmType* locMask = myDialog.myCurrentMask;
  EXPECT_EQ(Value(locMask, "myMaxAltitudeSharpness"), "0.37");
  EXPECT_EQ(std::string(myPage->GetLabel(1386)), "37%");
  EXPECT_EQ(std::string(myPage->GetLabel(1961)), "45\u00B0");
  EXPECT_EQ(Value(myDialog.myCurrentLayer, "myGeneratedMaskDirtyFlag"), "TRUE");
}

TEST_F(MaskPageTest, RulesEnableTheirControlsAndThePreviewKeepsItsAspect)
{
  EXPECT_TRUE(myPage->IsEnabled(1963));
  EXPECT_FALSE(myPage->IsEnabled(1965)); // min altitude is off
  EXPECT_FALSE(myPage->IsEnabled(P::IDC_DELETE_IMPORT));
  myPage->OnRuleToggled(1813, false);
  EXPECT_EQ(Value(myDialog.myCurrentMask, "myUseMaxAltitude"), "FALSE");
  for (int id : {1963, 1971, 1959, 1386})
    EXPECT_FALSE(myPage->IsEnabled(id)) << id;
  EXPECT_TRUE(myPage->IsEnabled(1957));

  struct Case
  {
    int myW, myH, myOutW, myOutH;
  };
  const Case locCases[] = {{2, 4, 50, 100}, {8, 8, 100, 100}, {4, 2, 100, 50}, {1, 3, 33, 100}};
  for (const Case& c : locCases)
  {
    int w = 0, h = 0;
    P::PreviewSize(c.myW, c.myH, 100, 100, w, h);
    EXPECT_EQ(w, c.myOutW) << c.myW << "x" << c.myH;
    EXPECT_EQ(h, c.myOutH) << c.myW << "x" << c.myH;
  }
}

TEST_F(MaskPageTest, ImportedMasksAreCheckedAndNamesKeptToFileNames)
{
  std::ofstream("make.py") << "from PIL import Image\nim = Image.new('RGB', (64, 32), (10, 200, 30))\n"
                              "im.save('imported.tga')\n";
  int locStatus = -1;
  ZavRunCommand("/usr/bin/python3 make.py 2>&1", &locStatus);
  ASSERT_EQ(locStatus, 0);
  int locBoxes = 0;
  myPage->myShowProblems = [&] { ++locBoxes; };

  // A broken file: refused, the layer as it was.
  std::ofstream("broken.tga") << "no image";
  myPage->OnImport("broken.tga");
  EXPECT_EQ(locBoxes, 1);
  EXPECT_FALSE(myPage->IsEnabled(P::IDC_DELETE_IMPORT));

  myPage->OnImport("imported.tga");
  EXPECT_EQ(locBoxes, 1);
  const std::string locSaved = std::string(ZavedConfig::GetInstance()->GetTempContentCreationDir()) +
                               "/MaskOverride_meadow.tga";
  EXPECT_EQ(Value(myDialog.myCurrentLayer, "myMaskOverride"), locSaved);
  EXPECT_EQ(Value(myDialog.myCurrentLayer, "myMaskOverrideOriginal"), "imported.tga");
  EXPECT_TRUE(myPage->IsEnabled(P::IDC_DELETE_IMPORT));
  const std::string locOut = ZavRunCommand(
    "/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" + locSaved + "'); print(im.mode, im.size)\" 2>&1",
    &locStatus);
  EXPECT_EQ(locOut, "L (64, 32)\n");
  myPage->OnDeleteImport();
  EXPECT_EQ(Value(myDialog.myCurrentLayer, "myMaskOverride"), "<empty>");
  EXPECT_FALSE(myPage->IsEnabled(P::IDC_DELETE_IMPORT));

  // Names that would leave the folder or break a file name are refused.
  std::vector<std::string> locErrors;
  myPage->myShowError = [&](const char* aText, const char*) { locErrors.push_back(aText); };
  for (const char* locBad : {"../up", "a/b", "a\\b", "", "tab\there"})
  {
    EXPECT_FALSE(myPage->OnLayerRenamed(locBad)) << locBad;
    EXPECT_EQ(Value(myDialog.myCurrentLayer, "myName"), "meadow");
  }
  EXPECT_EQ(locErrors.size(), 5u);
  // Another layer's name, in any case, would share its override mask file.
  for (const char* locTaken : {"rock", "ROCK"})
  {
    EXPECT_FALSE(myPage->OnLayerRenamed(locTaken)) << locTaken;
    EXPECT_EQ(Value(myDialog.myCurrentLayer, "myName"), "meadow");
  }
  EXPECT_EQ(locErrors.size(), 7u);
  EXPECT_EQ(locErrors.back(), "Another layer already has this name.");
  const int locModified = myFixture.myEvents.Count(ZE_MAP_MODIFIED);
  EXPECT_TRUE(myPage->OnLayerRenamed("Meadow"));
  EXPECT_EQ(Value(myDialog.myCurrentLayer, "myName"), "Meadow");
  EXPECT_EQ(myFixture.myEvents.Count(ZE_MAP_MODIFIED), locModified + 1);
}

TEST_F(MaskPageTest, ExportSavesTheLayersMaskForTheSelectionAndReportsWhatFails)
{
  std::vector<std::string> locBoxes;
  myPage->myShowError = [&](const char* aText, const char*) { locBoxes.push_back(aText); };
  // Cancelled: nothing is written, nothing shown.
  EXPECT_FALSE(myPage->OnExport(""));
  EXPECT_TRUE(locBoxes.empty());
  // The whole map at quality 0: 64 pixels a split, one 8-bit channel.
  const int locModified = myFixture.myEvents.Count(ZE_MAP_MODIFIED);
  std::filesystem::create_directories("exported");
  ASSERT_TRUE(myPage->OnExport("exported/meadow.tga"));
  EXPECT_EQ(myFixture.myEvents.Count(ZE_MAP_MODIFIED), locModified + 1);
  EXPECT_EQ(std::string(myPage->GetExportFolder()), "exported");
  EXPECT_EQ(ZavRunCommand("/usr/bin/python3 -c \"from PIL import Image; im = Image.open('exported/meadow.tga'); "
                          "print(im.mode, im.size)\" 2>&1"),
            "L (512, 512)\n");
  // A folder that cannot be made: the box, and the folder stays.
  std::ofstream("blocker") << "a file, not a folder";
  EXPECT_FALSE(myPage->OnExport("blocker/meadow.tga"));
  EXPECT_EQ(locBoxes, std::vector<std::string>{"Failed to save mask"});
  EXPECT_EQ(std::string(myPage->GetExportFolder()), "exported");
}

TEST_F(MaskPageTest, TheTerrainCutoutMaskIsMadeOnceEditedAndNamedInTheMetadata)
{
  struct TypeBack
  {
    ~TypeBack() { ZavedMaskType::Set(ZavedMaskType::SPLATTING); }
  } locTypeBack;
  VelmType* locMeta = myWorld->GetMetadataVelm();
  ASSERT_NE(locMeta, nullptr);
  ASSERT_EQ(Value(locMeta, "myTerrainCutoutAlphaMask"), "<empty>");
  const std::string locLayerOverride = Value(myDialog.myCurrentLayer, "myMaskOverride");

  // The layer masks by name, then the one cut-out mask.
  KC_GrowingArray<KC_String> locNames(4, 4);
  myPage->GetMaskNames(locNames);
  ASSERT_EQ(locNames.Count(), 4);
  EXPECT_EQ(std::string(locNames[1]), "meadow");
  ZavedMaskType::Set(ZavedMaskType::TERRAIN_CUTOUT);
  KC_GrowingArray<KC_String> locCutout(4, 4);
  myPage->GetMaskNames(locCutout);
  ASSERT_EQ(locCutout.Count(), 1);
  EXPECT_EQ(std::string(locCutout[0]), "Terrain cutout mask");

  // Without the 3D view the facade has no painting tool: it names the mask
  // it was handed in its refusal.
  std::unique_ptr<ZavDebugCapture> locCapture = std::make_unique<ZavDebugCapture>();
  myPage->BeginMaskEdit(0);
  const std::string locMade =
    std::string(ZavedConfig::GetInstance()->GetTempContentCreationDir()) + "/terrain_alpha_cutout_mask.tga";
  EXPECT_EQ(Value(locMeta, "myTerrainCutoutAlphaMask"), locMade);
  EXPECT_EQ(locCapture->CountErrors("Cannot edit mask '" + locMade + "'"), 1);
  std::ofstream("cutout.py") << "import sys\nimport numpy as np\nfrom PIL import Image\n"
                                "im = Image.open(sys.argv[1])\na = np.asarray(im)\n"
                                "print(im.size, im.mode, int(a.max()))\n";
  int locStatus = -1;
  EXPECT_EQ(ZavRunCommand("/usr/bin/python3 cutout.py '" + locMade + "' 2>&1", &locStatus), "(4096, 4096) L 0\n");
  EXPECT_EQ(locStatus, 0);
  // The layer is left as it was.
  EXPECT_EQ(Value(myDialog.myCurrentLayer, "myMaskOverride"), locLayerOverride);
  EXPECT_EQ(Value(myDialog.myCurrentMask, "myUseMaxAltitude"), "TRUE");

  // The edited image is named in the metadata, and the next edit hands it
  // on as it is: no new mask is made over it.
  std::ofstream("edited.py") << "from PIL import Image\nIm = Image.new('L', (64, 64), 255)\nIm.save('edited.tga')\n";
  ASSERT_EQ(ZavRunCommand("/usr/bin/python3 edited.py 2>&1", &locStatus), "");
  const std::string locEdited = (std::filesystem::current_path() / "edited.tga").string();
  myPage->OnMaskSaved(locEdited.c_str());
  EXPECT_EQ(Value(locMeta, "myTerrainCutoutAlphaMask"), locEdited);
  EXPECT_EQ(Value(myDialog.myCurrentLayer, "myMaskOverride"), locLayerOverride);
  std::filesystem::remove(locMade);
  locCapture = std::make_unique<ZavDebugCapture>();
  myPage->BeginMaskEdit(0);
  EXPECT_FALSE(std::filesystem::exists(locMade));
  EXPECT_EQ(locCapture->CountErrors("Cannot edit mask '" + locEdited + "'"), 1);
  locCapture.reset();
}
