// The top-down ray tracer's options over an open map's "myRaycastOptions":
// the stored flags shown with cut-outs following props, each box writing its
// own member, the resolution labels and sizes, the mirrored split rectangle,
// and "Generate" refusing a missing file and a failed render with its box,
// the progress display stopped either way.
#include "cdlgtopdownraytracer.h"

#include "velmtype.h"
#include "zavedevents.h"
#include "zavedfacade.h"
#include "zavedpropertymapsmaker.h"
#include "zavedworld.h"
#include "../../zavedlib/world/zavedworld_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  // Opens a world whose map type carries raycast options and loads the dialog over it. Error boxes
  // are collected in myBoxes instead of being shown.
  class RaytracerTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld());
      // Adds the options class in front of the map class and a member of that type inside it. The
      // patch comes before StartEditor so that the editor starts with the changed type file. The
      // values are picked for the tests: cut-outs are TRUE while props are FALSE, and water is
      // "yes" to show that a text other than "FALSE" counts as set.
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "CLASS ZavedMap\n{\n",
                                           "CLASS RaycastOptions\n{\n"
                                           "\tTEXT myIncludePropsFlag FALSE\n"
                                           "\tTEXT myIncludeCutoutsFlag TRUE\n"
                                           "\tTEXT myIncludeSpeedtreesFlag TRUE\n"
                                           "\tTEXT myIncludeRoadsFlag FALSE\n"
                                           "\tTEXT myIncludeWaterFlag yes\n"
                                           "\tTEXT myIncludePerimeterPointsFlag FALSE\n"
                                           "\tTEXT myShowTexturesFlag FALSE\n"
                                           "\tNUMBER myGeneratedMapQuality 2\n"
                                           "\tTEXT myGeneratedMapPath \"<empty>\"\n"
                                           "}\n\n"
                                           "CLASS ZavedMap\n{\n\tRaycastOptions myRaycastOptions\n"));
      ASSERT_TRUE(myFixture.StartEditor());
      myWorld.reset(myFixture.NewWorld("Demo"));
      ASSERT_TRUE(myWorld) << ZavedWorldFixture::Problems();
      // The facade gets a plain pointer while myWorld stays the owner. The world must be open
      // before LoadData, which takes the options from it.
      ZavedFacade::GetInstance()->SetOpenWorld(myWorld.get());
      myDialog.myShowError = [this](const char* aText, const char* aCaption) {
        myBoxes.push_back(std::string(aCaption) + ": " + aText);
      };
      myDialog.LoadData("/opt/zaved");
      ASSERT_NE(myDialog.GetOptions(), nullptr);
    }
    void TearDown() override
    {
      // TearDown also runs when an assertion in SetUp has failed, so the facade may not exist. The
      // order matters: the facade lets go of the world first, then the world is destroyed, and the
      // editor stops last.
      if (ZavedFacade::HasInstance())
        ZavedFacade::GetInstance()->SetOpenWorld(nullptr);
      myWorld.reset();
      myFixture.StopEditor();
    }
    // Reads the member itself and not the dialog's boxes, so the tests can tell what is stored
    // from what is shown. The quotes are stripped to compare plain text. The name must be an
    // existing member, as the lookup's result is used without a check.
    std::string Stored(const char* aMember) const
    {
      return VelmType::StripQuotes(myDialog.GetOptions()->FindMember(aMember)->GetValue()).GetString();
    }

    ZavedWorldFixture myFixture;
    std::unique_ptr<ZavedWorld> myWorld;
    CDlgTopDownRaytracer myDialog;
    std::vector<std::string> myBoxes;
  };
}

TEST_F(RaytracerTest, StoredFlagsAreShownAndEachBoxWritesItsMember)
{
  using D = CDlgTopDownRaytracer;
  // Only "FALSE" clears a flag; cut-outs are cleared without props but stay enabled.
  EXPECT_FALSE(myDialog.IsChecked(D::IDC_PROPS));
  EXPECT_FALSE(myDialog.IsChecked(D::IDC_CUTOUTS));
  EXPECT_TRUE(myDialog.IsEnabled(D::IDC_CUTOUTS));
  EXPECT_TRUE(myDialog.IsChecked(D::IDC_SPEEDTREES));
  EXPECT_TRUE(myDialog.IsChecked(D::IDC_WATER));
  EXPECT_FALSE(myDialog.IsChecked(D::IDC_ROADS));
  // Quality is an exponent: 2 stands for 1024 doubled twice, hence the 4096 label.
  EXPECT_EQ(myDialog.GetQuality(), 2);
  EXPECT_STREQ(myDialog.GetQualityLabel(), "4096x4096");
  EXPECT_EQ(std::string(myDialog.GetPath()), "<empty>");

  myDialog.OnCheck(D::IDC_ROADS, true);
  EXPECT_EQ(Stored("myIncludeRoadsFlag"), "TRUE");
  // Checking props brings the cut-outs box back from its member, which has been TRUE all along.
  myDialog.OnCheck(D::IDC_PROPS, true);
  EXPECT_TRUE(myDialog.IsChecked(D::IDC_CUTOUTS));
  EXPECT_EQ(Stored("myIncludePropsFlag"), "TRUE");
  // Unchecking props clears and disables cut-outs without touching their member.
  myDialog.OnCheck(D::IDC_PROPS, false);
  EXPECT_FALSE(myDialog.IsChecked(D::IDC_CUTOUTS));
  EXPECT_FALSE(myDialog.IsEnabled(D::IDC_CUTOUTS));
  EXPECT_EQ(Stored("myIncludeCutoutsFlag"), "TRUE");
  EXPECT_EQ(Stored("myIncludePropsFlag"), "FALSE");
  // Called directly, the handler writes the member even though the box is disabled at this point.
  myDialog.OnCheck(D::IDC_CUTOUTS, false);
  EXPECT_EQ(Stored("myIncludeCutoutsFlag"), "FALSE");

  myDialog.OnQualityMoved(3);
  EXPECT_EQ(Stored("myGeneratedMapQuality"), "3");
  myDialog.OnBrowse("");
  EXPECT_EQ(std::string(myDialog.GetOutputFolder()), "/opt/zaved");
  myDialog.OnBrowse("shots/top.tga");
  EXPECT_EQ(Stored("myGeneratedMapPath"), "shots/top.tga");
  // The folder follows the chosen file: the part in front of the slash.
  EXPECT_EQ(std::string(myDialog.GetOutputFolder()), "shots");
}

TEST_F(RaytracerTest, ResolutionsAndMirroredSplits)
{
  const char* const locLabels[] = {"1024x1024", "2048x2048", "4096x4096", "8192x8192"};
  const int locSizes[] = {1024, 2048, 4096, 8192};
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_STREQ(CDlgTopDownRaytracer::GetResolutionLabel(i), locLabels[i]);
    EXPECT_EQ(CDlgTopDownRaytracer::GetImageSize(i), locSizes[i]);
  }
  struct Case
  {
    // The top is the larger number and the bottom the smaller, in grid units from 0 to 8.
    SplitRect myIn, myOut; // {left, top, right, bottom}
  };
  // Each edge becomes 8 minus the opposite edge, which keeps left below right and bottom below
  // top. For {2, 6, 5, 3} the new left is 8 - 5 = 3, the top 8 - 3 = 5, the right 8 - 2 = 6 and
  // the bottom 8 - 6 = 2.
  const Case locCases[] = {
    {{0, 8, 8, 0}, {0, 8, 8, 0}}, // the whole grid stays whole
    {{0, 1, 1, 0}, {7, 8, 8, 7}}, // the split at (0, 0)
    {{2, 6, 5, 3}, {3, 5, 6, 2}},
  };
  for (const Case& c : locCases)
  {
    const SplitRect r = CDlgTopDownRaytracer::MirrorRect(c.myIn);
    EXPECT_EQ(r.left, c.myOut.left);
    EXPECT_EQ(r.top, c.myOut.top);
    EXPECT_EQ(r.right, c.myOut.right);
    EXPECT_EQ(r.bottom, c.myOut.bottom);
  }
}

TEST_F(RaytracerTest, GenerateRefusesAMissingFileAndReportsAFailedRender)
{
  // Progress events may have been sent during set-up, so the checks count from here. The same
  // number serves for the stops, which assumes that each earlier start was matched by a stop.
  const int locStarts = myFixture.myEvents.Count(ZE_START_PROGRESS);
  // The stored path is still "<empty>", which counts as no file chosen. The progress display is
  // started even so, and it has to be stopped on this early way out too.
  EXPECT_FALSE(myDialog.OnGenerate());
  EXPECT_EQ(myBoxes, std::vector<std::string>{std::string("Error: ") + CDlgTopDownRaytracer::NO_FILE_TEXT});
  EXPECT_EQ(myFixture.myEvents.Count(ZE_START_PROGRESS), locStarts + 1);
  EXPECT_EQ(myFixture.myEvents.Count(ZE_STOP_PROGRESS), locStarts + 1);

  // The renderer has no map to trace here: the failure box, no file.
  myDialog.OnQualityMoved(0);
  myDialog.OnBrowse("top.tga");
  EXPECT_FALSE(myDialog.OnGenerate());
  // The first refusal's box is still in the list, so just the newest entry is compared.
  EXPECT_EQ(myBoxes.back(), "Error: Failed to generate top down raytrace map!");
  EXPECT_FALSE(std::filesystem::exists("top.tga"));
  // Two attempts, two stops: a failed render must end the progress display just as the refusal
  // did.
  EXPECT_EQ(myFixture.myEvents.Count(ZE_STOP_PROGRESS), locStarts + 2);
}
