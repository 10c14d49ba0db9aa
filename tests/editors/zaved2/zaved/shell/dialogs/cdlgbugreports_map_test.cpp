// The bug reports dialog over the open map's own list: stepping to a report
// moves the editor camera to its place and view, and a new report is made
// from the configuration's prototype at the camera, appended to the map's
// list and written with it.
#include "cdlgbugreports.h"

#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedrender.h"
#include "zavedworld.h"
#include "../../../zavedlib/world/zavedworld_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  // Types for the reports, added to the map's own type file in SetUp. The member names must match
  // those that locReport writes and the tests look up.
  const char* const locReportTypes = R"(
CLASS CamPosVector
{
	DECIMAL myX 0
	DECIMAL myY 0
	DECIMAL myZ 0
}

CLASS CamPosAngles
{
	DECIMAL x 0
	DECIMAL z 0
}

CLASS CamPosDebugInfo
{
	CamPosVector myPos
	CamPosAngles myOri
	TEXT myDescription
	NUMBER myConsideredToBeFixedFlag 0
}

SCRIPTCLASS CamPosDebugInfoList
{
	CamPosDebugInfo
}
)";

  // Builds one report as document text; the numbers are passed as text and written unchanged. The
  // description goes between quotes without escaping, so a line break must be passed as a
  // backslash and an n.
  std::string locReport(const char* aName, const char* aPos[3], const char* anOri[2], const char* aText)
  {
    return std::string("\tCamPosDebugInfo ") + aName + "\n\t{\n\t\tmyPos\n\t\t{\n\t\t\tmyX " + aPos[0] +
           "\n\t\t\tmyY " + aPos[1] + "\n\t\t\tmyZ " + aPos[2] + "\n\t\t}\n\t\tmyOri\n\t\t{\n\t\t\tx " + anOri[0] +
           "\n\t\t\tz " + anOri[1] + "\n\t\t}\n\t\tmyDescription \"" + aText +
           "\"\n\t\tmyConsideredToBeFixedFlag 0\n\t}\n";
  }

  class BugReportsMapTest : public testing::Test
  {
  protected:
    // The type files are changed before the editor starts. The report file is written once the
    // world exists and before InitCamPosDebugInfo, which loads the list from it.
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld());
      const std::string t = "editordata/zavmap.velmtype";
      ZavedWorldFixture::Write(t, ZavReadFile(t) + locReportTypes);
      // Adds the prototype member from which a new report is made; the test of OnNewReport depends
      // on it.
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/velmtype/zavedtemplates.velmtype",
                                           "CLASS MetaDataPrototypes\n{\n",
                                           "CLASS MetaDataPrototypes\n{\n\tCamPosDebugInfo myCamPosDebugInfoPrototype\n"));
      ASSERT_TRUE(myFixture.StartEditor());
      myWorld.reset(myFixture.NewWorld("Demo"));
      ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
      // The facade gets a plain pointer, while myWorld keeps the ownership.
      Facade()->SetOpenWorld(myWorld.get());
      const char* locFirstPos[3] = {"400", "60", "500"};
      const char* locFirstOri[2] = {"0.25", "1.5"};
      const char* locSecondPos[3] = {"900", "80", "700"};
      const char* locSecondOri[2] = {"0.5", "2"};
      ZavedWorldFixture::Write("maps/Demo/metadata/CameraPosDebugInfo.velm",
                               "INCLUDE editordata/zavmap.velmtype\n\nCamPosDebugInfoList myCameraPosDebugInfoList\n{\n" +
                                 locReport("first", locFirstPos, locFirstOri, "tree floats\\n") +
                                 locReport("second", locSecondPos, locSecondOri, "hole\\n") + "}\n");
      ASSERT_TRUE(myWorld->InitCamPosDebugInfo()) << ZavedWorldFixture::Problems();
      ASSERT_NE(myWorld->GetCamPosDebugInfoList(), nullptr);
    }
    void TearDown() override
    {
      // The facade lets go of the world before it is destroyed, and the world goes before the
      // editor stops. The check covers a SetUp that ended before the facade existed.
      if (ZavedFacade::HasInstance())
        Facade()->SetOpenWorld(nullptr);
      myWorld.reset();
      myFixture.StopEditor();
    }
    static ZavedFacade* Facade() { return ZavedFacade::GetInstance(); }
    static ZavedRender* View() { return Facade()->GetRenderer(); }
    // Angle 0 is the pitch, stored as the report's myOri x, and angle 1 the heading, stored as its
    // z.
    void ExpectCamera(float anX, float aY, float aZ, float aPitch, float aHeading)
    {
      const KC_Vector3f& p = *View()->GetCameraPosition();
      EXPECT_FLOAT_EQ(p.x, anX);
      // The height is the camera's own until a world is drawn under it.
      EXPECT_FLOAT_EQ(View()->GetCameraHeight(), aY);
      EXPECT_FLOAT_EQ(p.z, aZ);
      EXPECT_FLOAT_EQ(View()->GetCameraAngles()[0], aPitch);
      EXPECT_FLOAT_EQ(View()->GetCameraAngles()[1], aHeading);
    }

    ZavedWorldFixture myFixture;
    std::unique_ptr<ZavedWorld> myWorld;
  };
}

TEST_F(BugReportsMapTest, SteppingToAReportMovesTheCameraToItsPlaceAndView)
{
  CDlgBugReports locDialog;
  locDialog.InitControls();
  // Loading already shows the first report and moves the camera there, with no button pressed.
  locDialog.LoadData(GetMapBugReports());
  EXPECT_STREQ(locDialog.GetShown().myCounter, "1/2");
  // The stored backslash and n come out as a real line break, carriage return first.
  EXPECT_STREQ(locDialog.GetShown().myComment, "tree floats\r\n");
  ExpectCamera(400, 60, 500, 0.25f, 1.5f);
  locDialog.OnNavigate(CDlgBugReports::NEXT);
  EXPECT_STREQ(locDialog.GetShown().myComment, "hole\r\n");
  ExpectCamera(900, 80, 700, 0.5f, 2.0f);
}

TEST_F(BugReportsMapTest, ANewReportIsMadeAtTheCameraAndSavedWithTheList)
{
  CDlgBugReports locDialog;
  locDialog.InitControls();
  locDialog.LoadData(GetMapBugReports());
  // A place and view unlike those of both stored reports, so values copied from one of them would
  // be noticed.
  View()->SetCameraPosition(KC_Vector3f(600, 70, 300));
  const float locAngles[2] = {0.75f, 2.5f};
  View()->SetCameraAngles(locAngles);
  // The report is compared with what the camera really holds, height included, and not with the
  // numbers passed in. The check of x below makes sure the move took effect.
  const KC_Vector3f locCamera = *View()->GetCameraPosition();
  ASSERT_FLOAT_EQ(locCamera.x, 600.0f);
  locDialog.OnNewReport();
  // The new report is added at the end and shown at once, so it is number 3 of 3 and member 2 of
  // the list.
  EXPECT_STREQ(locDialog.GetShown().myCounter, "3/3");
  EXPECT_TRUE(locDialog.IsEdited());
  VelmType* locList = myWorld->GetCamPosDebugInfoList();
  ASSERT_EQ(locList->GetNumMembers(), 3);
  VelmType* locNew = locList->GetMember(2);
  EXPECT_FLOAT_EQ(locNew->FindMember("myPos")->GetMemberValueFloat("myX"), locCamera.x);
  EXPECT_FLOAT_EQ(locNew->FindMember("myPos")->GetMemberValueFloat("myY"), locCamera.y);
  EXPECT_FLOAT_EQ(locNew->FindMember("myPos")->GetMemberValueFloat("myZ"), locCamera.z);
  EXPECT_FLOAT_EQ(locNew->FindMember("myOri")->GetMemberValueFloat("x"), 0.75f);
  EXPECT_FLOAT_EQ(locNew->FindMember("myOri")->GetMemberValueFloat("z"), 2.5f);
  EXPECT_EQ(locNew->GetMemberValueInt("myConsideredToBeFixedFlag"), 0);
  // A comment for it, and the list written back: three reports.
  locDialog.OnCommentChanged("stuck tank");
  // Until this call the change is in the list in memory; the file is read back afterwards to see
  // that it was written.
  ASSERT_TRUE(myWorld->SaveCamPosDebugInfo());
  const std::string locSaved = ZavReadFile("maps/Demo/metadata/CameraPosDebugInfo.velm");
  // The dialog ends a comment's line with a backslash and an n, so "stuck tank" is found in the
  // file with both behind it.
  EXPECT_NE(locSaved.find("stuck tank\\n"), std::string::npos) << locSaved;
  EXPECT_NE(locSaved.find(locNew->GetName()), std::string::npos) << locSaved;
  // The new report left the camera at 600, 70, 300, so reaching 400, 60, 500 shows that stepping
  // still works with the longer list.
  locDialog.OnNavigate(CDlgBugReports::FIRST);
  ExpectCamera(400, 60, 500, 0.25f, 1.5f);
}
