// The gameplay overview map's points as its picture shows them, on the
// Direct3D 10 renderer over OpenGL 3.3 (off screen through EGL) with a new
// map open headless: the lines the game mode draws between the points are
// found where Python works them out from the map's points (a Tug of War
// front: the perimeter points sorted along the front, joined, and carried
// on 1000 units both ways along the front line's angle; Assault's capture
// chain; the plain style's spokes), and not where another style would put
// them; a command point whose display flag is off is not drawn, nor are its
// perimeter points (overview_points_check.py). In the mask edit mode the
// mouse paints the mask, which the picture shows over the map tinted
// 0x88EEFFCC, with the brush's outline at 0x55FFFFFF where the mouse
// hovers, each mask pixel where the overview's formulas put it; the right
// button erases, and the painted picture is the erased one with the tint
// composited over it once (overview_mask_check.py). Outside it, an Assault map's
// team masks (one named by the map data, one found under its default name
// in the map's folder) show over the map in their team's colour and a
// command point's mask in 0x88EEFFCC, each where its pixels lie; without
// both team masks neither is drawn.
#include "cdlggameplaymap.h"

#include "deploymaskbrush.h"

#include "../../zavedlib/tools/gameplay/gameplaytool_fixture.h"
#include "gpu_device.h"
#include "kr_render.h"
#include "kr_renderd3d10.h"
#include "missionstats.h"
#include "sy3d_rep.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  class GameplayMapGl33Test : public GameplayMapTest
  {
  protected:
    void SetUp() override
    {
      std::string locReason;
      if (!ZavHasGl33Device(&locReason))
        GTEST_SKIP() << "No OpenGL 3.3 device: " << locReason;
      ASSERT_TRUE(myFixture.BuildWorld());
      ASSERT_TRUE(PatchFixture());
      ASSERT_TRUE(PatchMore());
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "CLASS ZavedMetaData\n{\n",
                                           "CLASS ZavedMetaData\n{\n\tTEXT myUseImportedDeploymentMasksFlag FALSE\n"
                                           "\tFILE myStartingDeploymentAreaMaskTeam1\n"
                                           "\tFILE myStartingDeploymentAreaMaskTeam2\n"));
      KR_RenderD3D10::SetDeviceKind("gl33");
      KR_RenderD3D10::SetDeviceSurface(GPU_SURFACE_OFFSCREEN);
      ASSERT_TRUE(ZavGl33Render::Make()->CreateD3D(nullptr));
      myDeviceFlag = true;
      ASSERT_TRUE(myFixture.StartEditor());
      ASSERT_TRUE(Facade()->CreateCommandManager());
      ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false))
        << ZavedWorldFixture::Problems();
      myTool = dynamic_cast<GameplayTool*>(Facade()->GetToolById(GameplayTool::TOOL_ID));
      ASSERT_NE(myTool, nullptr);
      GameplayRect a;
      a.myMinX = 100, a.myMinZ = 100, a.myMaxX = 1436, a.myMaxZ = 1436;
      myTool->SetPlayableArea(a);
    }
    void TearDown() override
    {
      GameplayMapTest::TearDown();
      if (myDeviceFlag)
      {
        if (KR_Render::GetInstance())
          KR_Render::Destroy();
        KR_RenderD3D10::SetDeviceKind(nullptr);
      }
    }

    Instance* Point(float x, float z, bool aVisibleFlag)
    {
      Instance* c = myTool->CreateCommandPoint(KC_Vector3f(x, 0, z), INSTANCE_DIVISION_COMMON);
      if (c)
        c->SetVisible(aVisibleFlag);
      myPoints << "C " << x << " " << z << " " << (aVisibleFlag ? 1 : 0) << "\n";
      return c;
    }
    bool Perimeter(Instance* aCommandPoint, float x, float z)
    {
      myPoints << "P " << x << " " << z << "\n";
      return myTool->AddPerimeterPoint(aCommandPoint, KC_Vector3f(x, 0, z));
    }
    // The picture of the map's points checked by the script for the mode
    // ("tow", "assault", "plain"), the orientation and the front's angle.
    std::string Check(CDlgGameplayMap& aMap, const std::string& aMode, bool aVerticalFlag, float anAngle)
    {
      aMap.LoadOverview();
      if (!aMap.RenderNow())
        return "no picture";
      const std::vector<uint32_t>& p = aMap.GetPicture().GetPixels();
      const std::string locPicture = myFixture.myDir.File("picture_" + aMode + ".raw");
      std::ofstream(locPicture, std::ios::binary)
        .write(reinterpret_cast<const char*>(p.data()), static_cast<std::streamsize>(p.size() * 4));
      const std::string locPoints = myFixture.myDir.File("points.txt");
      std::ofstream(locPoints) << myPoints.str();
      std::ostringstream locCommand;
      locCommand << "/usr/bin/python3 " << getenv("ZAV_TEST_SOURCE_DIR")
                 << "/editors/zaved2/zaved/gameplay/overview_points_check.py " << locPicture << " " << locPoints
                 << " " << aMode << " " << (aVerticalFlag ? "vertical" : "horizontal") << " " << anAngle << " "
                 << myStarts[0] << " " << myStarts[1] << " " << myStarts[2] << " " << myStarts[3] << " 2>&1";
      int locStatus = -1;
      const std::string locOutput = ZavRunCommand(locCommand.str(), &locStatus);
      return locStatus == 0 ? std::string() : locOutput;
    }

    bool myDeviceFlag = false;
    std::ostringstream myPoints;
    float myStarts[4] = {0, 0, 0, 0};
  };
}

TEST_F(GameplayMapGl33Test, EachGameModeDrawsItsLinesBetweenTheShownPoints)
{
  // A shown command point with three perimeter points out of order along
  // the front, and one whose display flag is off with one of its own.
  Instance* a = Point(768, 768, true);
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(Perimeter(a, 600, 400));
  ASSERT_TRUE(Perimeter(a, 950, 1100));
  ASSERT_TRUE(Perimeter(a, 900, 650));
  Instance* b = Point(300, 1250, false);
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(Perimeter(b, 350, 1050));
  for (Instance* p : PerimeterPoints())
    p->SetVisible(true);
  myTool->SetToWLineAngle(0.3f);
  myTool->SetTeam1AssaultDeployPoint(400.0f, 300.0f);
  myTool->SetTeam2AssaultDeployPoint(1200.0f, 1300.0f);
  myStarts[0] = 400, myStarts[1] = 300, myStarts[2] = 1200, myStarts[3] = 1300;
  // Domination's zones kept to thin strips by the playfield's sides.
  MissionStats* s = World()->GetMissionStats();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->SetDeploymentZoneStartingSize(1, 1.0f));
  ASSERT_TRUE(s->SetDeploymentZoneStartingSize(2, 1.0f));
  CDlgGameplayMap locMap;

  struct Case
  {
    int myMode;
    int myOrientation;
    const char* myName;
  };
  const Case locCases[] = {
    {GameplayTool::GAME_MODE_TUG_OF_WAR, GameplayTool::ORIENTATION_VERTICAL, "tow"},
    {GameplayTool::GAME_MODE_TUG_OF_WAR, GameplayTool::ORIENTATION_HORIZONTAL, "tow"},
    {GameplayTool::GAME_MODE_ASSAULT, GameplayTool::ORIENTATION_VERTICAL, "assault"},
    {GameplayTool::GAME_MODE_DOMINATION, GameplayTool::ORIENTATION_VERTICAL, "plain"},
  };
  for (const Case& k : locCases)
  {
    SetMode(k.myMode, k.myOrientation);
    ASSERT_EQ(myTool->GetGameMode(), k.myMode);
    EXPECT_EQ(Check(locMap, k.myName, k.myOrientation == GameplayTool::ORIENTATION_VERTICAL, 0.3f), "")
      << k.myName << " " << k.myOrientation;
  }
}

TEST_F(GameplayMapGl33Test, ThePaintedMaskAndTheBrushOutlineShowOverTheMap)
{
  ASSERT_TRUE(SetValue(World()->GetMetadataVelm(), "myUseImportedDeploymentMasksFlag", "TRUE"));
  CDlgGameplayMap locMap;
  locMap.LoadOverview();
  locMap.SetMaskEditMode(true);
  ASSERT_TRUE(locMap.IsMaskEditMode());
  locMap.SetDeployMaskBrush(new SquareBrush(9));
  const int c = CDlgGameplayMap::IDC_MAP_PICTURE;
  // A square painted at the picture's middle, then the mouse over another
  // place without a button: the brush's outline there.
  const int locPaint[2] = {320, 320}, locHover[2] = {460, 470};
  locMap.OnPictureMouse(c, UI_MOUSE_LEFT_DOWN, locPaint[0], locPaint[1], 0);
  locMap.OnPictureMouse(c, UI_MOUSE_LEFT_UP, locPaint[0], locPaint[1], 0);
  locMap.OnPictureMouse(c, UI_MOUSE_MOVE, locHover[0], locHover[1], 0);
  auto locCheck = [&](const char* aName, bool aPaintedFlag) {
    if (!locMap.RenderNow())
      return std::string("no picture");
    const std::vector<uint32_t>& p = locMap.GetPicture().GetPixels();
    const std::string locPicture = myFixture.myDir.File(std::string(aName) + ".raw");
    std::ofstream(locPicture, std::ios::binary)
      .write(reinterpret_cast<const char*>(p.data()), static_cast<std::streamsize>(p.size() * 4));
    std::ostringstream locCommand;
    locCommand << "/usr/bin/python3 " << getenv("ZAV_TEST_SOURCE_DIR")
               << "/editors/zaved2/zaved/gameplay/overview_mask_check.py " << locPicture << " " << locPaint[0] << " "
               << locPaint[1] << " " << (aPaintedFlag ? 1 : 0) << " " << locHover[0] << " " << locHover[1]
               << " 9 2>&1";
    int locStatus = -1;
    const std::string locOutput = ZavRunCommand(locCommand.str(), &locStatus);
    return locStatus == 0 ? std::string() : locOutput;
  };
  EXPECT_EQ(locCheck("painted", true), "");
  // The right button erases the square again.
  locMap.OnPictureMouse(c, UI_MOUSE_RIGHT_DOWN, locPaint[0], locPaint[1], 0);
  locMap.OnPictureMouse(c, UI_MOUSE_RIGHT_UP, locPaint[0], locPaint[1], 0);
  locMap.OnPictureMouse(c, UI_MOUSE_MOVE, locHover[0], locHover[1], 0);
  EXPECT_EQ(locCheck("erased", false), "");
  EXPECT_EQ(locMap.GetMaskEditor().GetUndoCount(), 2);
  // The tint lies over the map once: the painted picture is the erased one
  // with 0x88EEFFCC composited over it (Pillow), not a fainter copy.
  std::ostringstream locTint;
  locTint << "/usr/bin/python3 " << getenv("ZAV_TEST_SOURCE_DIR")
          << "/editors/zaved2/zaved/gameplay/overview_mask_check.py --tint " << myFixture.myDir.File("painted.raw")
          << " " << myFixture.myDir.File("erased.raw") << " " << locPaint[0] << " " << locPaint[1] << " 9 2>&1";
  int locStatus = -1;
  const std::string locOutput = ZavRunCommand(locTint.str(), &locStatus);
  EXPECT_EQ(locStatus, 0) << locOutput;
}

namespace
{
  // Three 256 x 256 masks, white where painted: team 1's columns 0 to 63
  // (the map's high x), team 2's columns 192 to 255, the command point's
  // rows 100 to 139 of columns 100 to 155.
  const char* const MASKS_SCRIPT = R"(
import sys
import numpy as np
from PIL import Image
def mask(path, rows, cols):
    a = np.zeros((256, 256, 4), np.uint8)
    a[rows[0]:rows[1], cols[0]:cols[1]] = 255
    Image.fromarray(a, 'RGBA').save(path)
mask(sys.argv[1], (0, 256), (0, 64))
mask(sys.argv[2], (0, 256), (192, 256))
mask(sys.argv[3], (100, 140), (100, 156))
)";

  // The picture over those masks (picture.raw): at the middle of each mask
  // cell (column 0 at the map's x 1536, row 0 at z 0, 6 units a cell), team
  // 1's and team 2's cells show the teams' colour (0xFF10FF for the
  // factions here: red and blue over green), the command point's cells the
  // tint 0xEEFFCC (green over red over blue), the others stay dark; a cell
  // off its place by more than one is missed. The points and their chain
  // lie along the picture's middle row, which is left out. Without both
  // team masks ("noteams") the teams' cells stay dark.
  const char* const MASKS_CHECK = R"(
import math, sys
import numpy as np
cx, h, cz, f = 768.0, 3600.0, 768.0, math.radians(25.0)
e = math.tan(f / 2) * h
p = np.fromfile(sys.argv[1], '<u4').reshape(640, 640)
teams = sys.argv[2] == 'teams'
rgb = np.dstack([(p >> s) & 255 for s in (16, 8, 0)]).astype(np.int32)
frames = [round(640.5 - (v - (cx - e)) * 640 / (2 * e)) for v in (50, 100, 1436, 1486)]
frames += [round((v - (cz - e)) * 640 / (2 * e) + 0.5) for v in (50, 100, 1436, 1486)]
wrong, counts = [], [0, 0, 0, 0]
for col in range(256):
    for row in range(256):
        x, z = 1536 - (col + 0.5) * 6, (row + 0.5) * 6
        px, py = int(640.5 - (x - (cx - e)) * 640 / (2 * e)), int((z - (cz - e)) * 640 / (2 * e) + 0.5)
        if any(abs(px - v) < 4 for v in frames) or any(abs(py - v) < 4 for v in frames):
            continue
        # The map's outermost cells, and the row of the capture chain and
        # its icons (all at z 768).
        if min(col, row) <= 1 or max(col, row) >= 254 or abs(py - 320) <= 16:
            continue
        r, g, b = rgb[py, px]
        if col <= 62 or col >= 193:
            counts[0] += 1
            if teams:
                ok = r > g + 30 and b > g + 30 and abs(r - b) < 8 and 50 < r < 150
            else:
                ok = max(r, g, b) < 12
        elif 101 <= row <= 138 and 101 <= col <= 154:
            counts[1] += 1
            ok = g > r > b and 50 < g < 150
        elif 65 <= col <= 190 and not (98 <= row <= 141 and 98 <= col <= 157):
            counts[2] += 1
            ok = max(r, g, b) < 12
        else:
            continue
        if not ok:
            wrong.append('cell %d, %d at %d, %d: %d %d %d' % (col, row, px, py, r, g, b))
print('team cells %d, point cells %d, dark cells %d, wrong %d' % (counts[0], counts[1], counts[2], len(wrong)))
for w in wrong[:10]:
    print(w)
sys.exit(0 if not wrong and min(counts[:3]) > 1000 else 1)
)";
}

TEST_F(GameplayMapGl33Test, AnAssaultMapsMasksShowInTheirColoursWhereTheirPixelsLie)
{
  Instance* a = Point(768, 768, true);
  ASSERT_NE(a, nullptr);
  SetMode(GameplayTool::GAME_MODE_ASSAULT, GameplayTool::ORIENTATION_VERTICAL);
  myTool->SetTeam1AssaultDeployPoint(1300.0f, 768.0f);
  myTool->SetTeam2AssaultDeployPoint(236.0f, 768.0f);
  const std::string locFolder = std::string(ZavedWorld::GetMapsFolder().GetString()) + "/" +
                                World()->GetMapName().GetString() + "/deploymentareamasks";
  std::filesystem::create_directories(locFolder);
  const std::string locTeam1 = myFixture.myDir.File("team1_painted.tga");
  const std::string locTeam2 = locFolder + "/team2_starting_deployment_area_mask.tga";
  const std::string locPoint = locFolder + "/" + a->GetName() + "_deployment_area_mask.tga";
  std::ofstream(myFixture.myDir.File("masks.py")) << MASKS_SCRIPT;
  int locStatus = -1;
  std::string locOutput = ZavRunCommand("/usr/bin/python3 " + myFixture.myDir.File("masks.py") + " " + locTeam1 +
                                          " " + locTeam2 + " " + locPoint + " 2>&1",
                                        &locStatus);
  ASSERT_EQ(locStatus, 0) << locOutput;
  ASSERT_TRUE(SetValue(Stats(), "myStartingDeploymentAreaMaskTeam1", locTeam1.c_str()));
  CDlgGameplayMap locMap;
  std::ofstream(myFixture.myDir.File("check.py")) << MASKS_CHECK;
  auto locCheck = [&](const char* aTeams) {
    locMap.LoadOverview();
    if (!locMap.RenderNow())
      return std::string("no picture");
    const std::vector<uint32_t>& p = locMap.GetPicture().GetPixels();
    const std::string locPicture = myFixture.myDir.File("masks.raw");
    std::ofstream(locPicture, std::ios::binary)
      .write(reinterpret_cast<const char*>(p.data()), static_cast<std::streamsize>(p.size() * 4));
    int locCheckStatus = -1;
    const std::string locCheckOutput = ZavRunCommand(
      "/usr/bin/python3 " + myFixture.myDir.File("check.py") + " " + locPicture + " " + aTeams + " 2>&1",
      &locCheckStatus);
    return locCheckStatus == 0 ? std::string() : locCheckOutput;
  };
  EXPECT_EQ(locCheck("teams"), "");
  // Team 2's mask gone: neither team's is drawn, the command point's is.
  std::filesystem::remove(locTeam2);
  EXPECT_EQ(locCheck("noteams"), "");
}

namespace
{
  // Command and perimeter points of a prop type with a model, as a map's
  // points have.
  class GameplayMapModelsGl33Test : public GameplayMapGl33Test
  {
  protected:
    bool PatchMore() override
    {
      int locStatus = -1;
      const std::string locOutput = ZavRunCommand(
        "/usr/bin/python3 '" + std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
          "/editors/zaved2/zaved/gameplay/overview_quad_model.py' '" + std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
          "' pointquad.krb PointQuad 2>&1",
        &locStatus);
      if (locStatus != 0)
      {
        ADD_FAILURE() << locOutput;
        return false;
      }
      using F = ZavedWorldFixture;
      return F::Patch("editordata/zavmap.velmtype", "CLASS ZavedCommandpointInstance\n{\n",
                      "CLASS ZavedCommandpointInstance\n{\n\tTEXT myCommandPointType point_quad\n") &&
             F::Patch("editordata/zavmap.velmtype", "CLASS ZavedPerimeterpointInstance\n{\n",
                      "CLASS ZavedPerimeterpointInstance\n{\n\tTEXT myPerimeterPointType point_quad\n") &&
             F::Patch("database/propsdatabase.velm", "XPropTypeList myPropTypes\n{\n",
                      "XPropTypeList myPropTypes\n{\n\tXPropType point_quad\n\t{\n\t\tmyVisualModel pointquad.krb\n"
                      "\t}\n");
    }
  };
}

// The overview hides the models of the points while its picture renders:
// it gathers the models of the active division's command points and their
// perimeter points, and those only.
TEST_F(GameplayMapModelsGl33Test, ThePointsModelsOfTheActiveDivisionAreGathered)
{
  Instance* a = Point(768, 768, true);
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(Perimeter(a, 900, 650));
  Instance* b = Point(300, 1250, true);
  ASSERT_NE(b, nullptr);
  Instance* s = myTool->CreateCommandPoint(KC_Vector3f(1000, 0, 1000), INSTANCE_DIVISION_SINGLE_PLAYER);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(PerimeterPointsOf(a).size(), 1u);
  Instance* p = PerimeterPointsOf(a)[0];
  for (Instance* i : {a, b, p, s})
    ASSERT_NE(i->GetRep(), nullptr) << i->GetName() << "\n" << ZavedWorldFixture::Problems();
  CDlgGameplayMap locMap;
  std::vector<SY3D_Rep*> locReps = locMap.GetPointReps();
  std::sort(locReps.begin(), locReps.end());
  std::vector<SY3D_Rep*> locWant = {a->GetRep(), b->GetRep(), p->GetRep()};
  std::sort(locWant.begin(), locWant.end());
  EXPECT_EQ(locReps, locWant);
  // The single-player division's own, once it is the active one.
  Facade()->SetActiveInstanceDivision(INSTANCE_DIVISION_SINGLE_PLAYER);
  EXPECT_EQ(locMap.GetPointReps(), (std::vector<SY3D_Rep*>{s->GetRep()}));
  // While the picture renders they are not drawn (alpha 0), after it their
  // own alpha again.
  Facade()->SetActiveInstanceDivision(INSTANCE_DIVISION_COMMON);
  a->GetRep()->SetAlpha(200);
  locMap.LoadOverview();
  ASSERT_TRUE(locMap.RenderNow());
  EXPECT_EQ(a->GetRep()->GetAlpha(), 200);
  EXPECT_EQ(p->GetRep()->GetAlpha(), 255);
}
