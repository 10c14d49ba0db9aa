// The surround mesh settings over an open map's surround editor: the stored
// values shown, typed values clamped by the editor and the map marked
// modified, the sliders writing their three-decimal texts, the height image
// import and its refusal, and the place buttons' captions.
#include "cdlgsurroundmeshsettings.h"

#include "surroundeditor.h"
#include "kr_mesh.h"
#include "kr_templateobject.h"
#include "kr_vertex.h"
#include "krbwriter.h"
#include "velmtype.h"
#include "zavedevents.h"
#include "zavedfacade.h"
#include "zavedworld.h"
#include "../../zavedlib/surround/surround_gridmodel.h"
#include "../../zavedlib/world/zavedworld_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

  // Each test gets a new world, editor and dialog, so stored values and event counts start afresh.
  // The counts then run on through the whole test.
  class SurroundSettingsTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld());
      // The eight template meshes of the surround's places.
      std::string locMembers, locValues;
      // Schema, values and mesh files are all built from the same slot number: slot 3's member is
      // given templates/surround3.krb, the file written for it further down.
      for (int s = 0; s < SurroundEditor::NUM_SLOTS; ++s)
      {
        const std::string locMember = SurroundEditor::GetTemplateMember(s);
        locMembers += "\tTEXT " + locMember + "\n";
        locValues += "\t" + locMember + " templates/surround" + std::to_string(s) + ".krb\n";
      }
      // The class must declare the members that the next patch gives values to. All patches are
      // made before StartEditor.
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/velmtype/zaved.velmtype", "CLASS ZavedPaths\n{\n",
                                           "CLASS ZavedPaths\n{\n" + locMembers));
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/zaved.velm", "\tmyMapBaseDir maps\n",
                                           "\tmyMapBaseDir maps\n" + locValues));
      // These defaults are what the dialog shows first: 0.25 and 1.5 appear as slider positions 25
      // and 150.
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "CLASS ZavedMetaData\n{\n",
                                           "CLASS ZavedMetaData\n{\n\tTEXT mySurrMeshFile \"<empty>\"\n"
                                           "\tDECIMAL mySurrMeshTransitionLength 0.25\n"
                                           "\tDECIMAL mySurrMeshHeightModifier 1.5\n"
                                           "\tNUMBER mySurroundMeshesImported 0\n"));
      ASSERT_TRUE(myFixture.StartEditor());
      std::filesystem::create_directories("templates");
      for (int s = 0; s < SurroundEditor::NUM_SLOTS; ++s)
        ASSERT_EQ(WriteGridModel("templates/surround" + std::to_string(s) + ".krb", std::to_string(s), 4), "");
      myWorld.reset(myFixture.NewWorld("Demo"));
      ASSERT_TRUE(myWorld) << ZavedWorldFixture::Problems();
      ASSERT_TRUE(SurroundEditor::HasInstance()) << ZavedWorldFixture::Problems();
      // The facade gets a plain pointer while myWorld keeps ownership, so TearDown must clear it
      // before the world is destroyed. It is set before LoadData, which fills the dialog from the
      // open map.
      ZavedFacade::GetInstance()->SetOpenWorld(myWorld.get());
      // Counts the problem reports in place of showing a box, so a refused import can be checked
      // without a user.
      myDialog.myShowProblems = [this] { ++myProblemBoxes; };
      myDialog.InitDialog("/opt/zaved");
      myDialog.LoadData();
    }
    void TearDown() override
    {
      // TearDown also runs when an ASSERT in SetUp has failed, so the facade may not exist yet.
      if (ZavedFacade::HasInstance())
        ZavedFacade::GetInstance()->SetOpenWorld(nullptr);
      // The world goes while the editor is still running.
      myWorld.reset();
      myFixture.StopEditor();
    }
    std::string Stored(const char* aMember) const
    {
      // Quotes are stripped so that the checks compare the bare value. The member must exist, as
      // the result of FindMember is used unchecked.
      return VelmType::StripQuotes(myWorld->GetMetadataVelm()->FindMember(aMember)->GetValue()).GetString();
    }
    int Modified() const { return myFixture.myEvents.Count(ZE_MAP_MODIFIED); }

    ZavedWorldFixture myFixture;
    std::unique_ptr<ZavedWorld> myWorld;
    CDlgSurroundMeshSettings myDialog;
    int myProblemBoxes = 0;
  };
}

TEST_F(SurroundSettingsTest, StoredValuesAreShownAndTypedValuesClamped)
{
  using D = CDlgSurroundMeshSettings;
  // The sliders count in hundredths: 0.25 * 100 = 25.
  EXPECT_EQ(myDialog.GetSliderPosition(D::IDC_TRANSITION_SLIDER), 25);
  EXPECT_EQ(myDialog.GetSliderPosition(D::IDC_HEIGHT_SLIDER), 150);
  EXPECT_EQ(std::string(myDialog.GetEditText(D::IDC_TRANSITION_EDIT)), "0.25");
  EXPECT_EQ(std::string(myDialog.GetEditText(D::IDC_HEIGHTMAP_FILE)), "<empty>");

  struct Case
  {
    int myEdit;
    const char* myTyped;
    const char* myMember;
    const char* myStored;
  };
  // Values beyond a limit are stored as the limit, not refused: 2.5 becomes 1 for the transition
  // length, and -3 and 12 become 0 and 10 for the height modifier.
  const Case locCases[] = {
    {D::IDC_TRANSITION_EDIT, "2.5", "mySurrMeshTransitionLength", "1"},
    {D::IDC_TRANSITION_EDIT, "0.5", "mySurrMeshTransitionLength", "0.5"},
    {D::IDC_HEIGHT_EDIT, "-3", "mySurrMeshHeightModifier", "0"},
    {D::IDC_HEIGHT_EDIT, "12", "mySurrMeshHeightModifier", "10"},
    {D::IDC_HEIGHT_EDIT, "2.25", "mySurrMeshHeightModifier", "2.25"},
  };
  for (const Case& c : locCases)
  {
    // Taken anew for each row because the count only grows; every edit must add exactly one event,
    // clamped or not.
    const int locBefore = Modified();
    myDialog.OnEditChanged(c.myEdit, c.myTyped);
    EXPECT_EQ(Stored(c.myMember), c.myStored) << c.myTyped;
    EXPECT_EQ(Modified(), locBefore + 1) << c.myTyped;
  }

  // The height slider at its top: "10.000", which sets the modifier to 10.
  myDialog.OnSliderMoved(D::IDC_HEIGHT_SLIDER, 1000);
  EXPECT_EQ(std::string(myDialog.GetEditText(D::IDC_HEIGHT_EDIT)), "10.000");
  EXPECT_EQ(Stored("mySurrMeshHeightModifier"), "10");
  // The edit shows three decimals while the map stores the plain number: position 50 gives "0.500"
  // and "0.5".
  myDialog.OnSliderMoved(D::IDC_TRANSITION_SLIDER, 50);
  EXPECT_EQ(std::string(myDialog.GetEditText(D::IDC_TRANSITION_EDIT)), "0.500");
  EXPECT_EQ(Stored("mySurrMeshTransitionLength"), "0.5");
  // 7 hundredths are 0.07, padded to three decimals.
  EXPECT_EQ(std::string(D::FormatFraction(7)), "0.070");
  EXPECT_EQ(std::string(D::FormatFraction(0)), "0.000");
  EXPECT_EQ(std::string(D::HEIGHTMAP_FILTER), "RAW Files (*.raw)|*.raw|TGA Files (*.tga)|*.tga|PSD Files (*.psd)|*.psd||");
}

TEST_F(SurroundSettingsTest, HeightImageImportAndPlaceCaptions)
{
  using D = CDlgSurroundMeshSettings;
  // A cancelled file dialog changes nothing.
  const int locBefore = Modified();
  myDialog.OnImportHeightmap("");
  EXPECT_EQ(Modified(), locBefore);
  // Still the folder handed to InitDialog, since no file was chosen.
  EXPECT_EQ(std::string(myDialog.GetHeightmapFolder()), "/opt/zaved");

  // A missing image: the problems shown, the edit and the stored file kept.
  myDialog.OnImportHeightmap("heights/nowhere.raw");
  EXPECT_EQ(myProblemBoxes, 1);
  EXPECT_EQ(std::string(myDialog.GetEditText(D::IDC_HEIGHTMAP_FILE)), "<empty>");
  EXPECT_EQ(Stored("mySurrMeshFile"), "<empty>");

  // A whole image of 1539 x 1539 samples.
  std::filesystem::create_directories("heights");
  {
    // Two bytes a sample: 1539 * 2 = 3078 bytes a row, 4737042 in all. The stream's own block
    // closes the file before the import reads it.
    std::ofstream locOut("heights/surround.raw", std::ios::binary);
    const std::string locRow(SurroundEditor::HEIGHTMAP_SIDE * 2, '\x10');
    for (int r = 0; r < SurroundEditor::HEIGHTMAP_SIDE; ++r)
      locOut << locRow;
  }
  myDialog.OnImportHeightmap("heights/surround.raw");
  // Still the one report from the missing image; the whole image adds none.
  EXPECT_EQ(myProblemBoxes, 1);
  EXPECT_EQ(std::string(myDialog.GetEditText(D::IDC_HEIGHTMAP_FILE)), "heights/surround.raw");
  EXPECT_EQ(Stored("mySurrMeshFile"), "heights/surround.raw");
  EXPECT_EQ(std::string(myDialog.GetHeightmapFolder()), "heights");
  // Counted from the start of the test: the cancelled, the failed and the whole import together
  // give one event.
  EXPECT_EQ(myFixture.myEvents.Count(ZE_SET_SURROUND_MESHES_VISIBLE), 1);
  EXPECT_GT(Modified(), locBefore);

  // Place 4 holding a mesh, then all removed.
  for (int i = 0; i < D::PLACE_COUNT; ++i)
    EXPECT_EQ(std::string(myDialog.GetPlaceCaption(i)), std::to_string(i));
  // Marks the place as holding a mesh without importing one, which is enough to test the captions.
  myDialog.SetPlaceCaption(4);
  EXPECT_EQ(std::string(myDialog.GetPlaceCaption(4)), "-|4|-");
  EXPECT_TRUE(myDialog.IsPlaceDefault(4));
  myDialog.OnRemoveAll();
  EXPECT_EQ(std::string(myDialog.GetPlaceCaption(4)), "4");
  EXPECT_FALSE(myDialog.IsPlaceDefault(4));
  // A mesh that cannot be imported: the problems shown, the caption kept.
  myDialog.OnPlace(2, "meshes/nowhere.krb");
  // The missing image and this mesh make two.
  EXPECT_EQ(myProblemBoxes, 2);
  EXPECT_EQ(std::string(myDialog.GetPlaceCaption(2)), "2");
  // The mesh folder is kept apart from the height image's, which is "heights" by now, and a failed
  // import leaves it unchanged.
  EXPECT_EQ(std::string(myDialog.GetMeshFolder()), "/opt/zaved");
}
