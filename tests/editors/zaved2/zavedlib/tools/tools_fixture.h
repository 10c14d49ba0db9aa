// A headless editor with a new map open for the terrain tools: the facade's
// world fixture, the camera looking steeply down at the map, and helpers to
// read the map's heights, save the map and run Python models.
#pragma once

#include "commandmanager.h"
#include "groundbrush.h"
#include "tool.h"
#include "zavedfacade.h"
#include "zavedrender.h"
#include "zavedworld.h"
#include "../world/zavedworld_fixture.h"
#include "zav_testutil.h"
#include "../core/zaved_missionfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ToolsMapTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(myFixture.BuildWorld());
    ASSERT_TRUE(missionfixture::NameTheDatabase());
    ASSERT_TRUE(myFixture.StartEditor());
    ASSERT_TRUE(Facade()->CreateCommandManager());
    ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false))
      << ZavedWorldFixture::Problems();
    ASSERT_NE(Facade()->GetCurrentBrush(), nullptr);
    Facade()->SetContinuousRenderingFlag(true);
    LookDown(768.0f, 500.0f);
  }
  void TearDown() override
  {
    if (ZavedFacade::HasInstance())
      Facade()->SetCurrentTool(nullptr);
    myFixture.StopEditor();
  }

  static ZavedFacade* Facade() { return ZavedFacade::GetInstance(); }
  static ZavedRender* Renderer() { return Facade()->GetRenderer(); }
  static ZavedWorld* World() { return Renderer()->GetWorld(); }
  static CommandManager* Commands() { return Facade()->GetCommandManager(); }

  // The camera 300 units up at (x, z), looking north and steeply down.
  static void LookDown(float anX, float aZ)
  {
    Renderer()->SetCameraPosition(KC_Vector3f(anX, 300.0f, aZ));
    const float locAngles[2] = {1.2f, 0.0f};
    Renderer()->SetCameraAngles(locAngles);
  }

  static std::vector<uint16_t> Heights()
  {
    int w = 0, h = 0;
    const uint16_t* locHeights = GroundBrush::GetHeights(World(), w, h);
    return locHeights ? std::vector<uint16_t>(locHeights, locHeights + (size_t)w * h) : std::vector<uint16_t>();
  }
  static void SetHeights(const std::vector<uint16_t>& someHeights)
  {
    int w = 0, h = 0;
    uint16_t* locHeights = GroundBrush::GetHeights(World(), w, h);
    ASSERT_EQ((size_t)w * h, someHeights.size());
    std::copy(someHeights.begin(), someHeights.end(), locHeights);
  }
  static uint16_t& Sample(int anX, int aZ)
  {
    int w = 0, h = 0;
    return GroundBrush::GetHeights(World(), w, h)[(size_t)aZ * w + anX];
  }

  // Saves the map and answers the bytes of its "HeightMap.raw". Saving
  // selects the edit tool; the current tool is selected again after.
  static std::string SavedHeightMap()
  {
    const int locToolId = Facade()->GetCurrentTool() ? Facade()->GetCurrentTool()->GetToolId() : -1;
    const std::string locName = Facade()->GetMapName().operator const char*();
    const std::string locFolder = "maps/" + locName + "/";
    EXPECT_TRUE(Facade()->SaveMission((locFolder + locName + ".velm").c_str())) << ZavedWorldFixture::Problems();
    if (locToolId >= 0)
      Facade()->SelectToolById(locToolId);
    return ZavReadFile(locFolder + "HeightMap.raw");
  }

  // One press with the view's repeats: the press, then per move the press
  // again and the move, then the release.
  static void Stroke(const std::vector<KC_Vector2f>& somePoints, bool aShiftFlag = false)
  {
    Facade()->OnLeftButtonDown(somePoints[0].x, somePoints[0].y, aShiftFlag, false, false);
    for (size_t i = 1; i < somePoints.size(); ++i)
    {
      Facade()->OnLeftButtonDown(somePoints[i].x, somePoints[i].y, aShiftFlag, false, false);
      Facade()->OnMouseMove(somePoints[i].x, somePoints[i].y, aShiftFlag, false, false);
    }
    const KC_Vector2f& e = somePoints.back();
    Facade()->OnLeftButtonUp(e.x, e.y, aShiftFlag, false, false);
  }

  static std::string Python(const std::string& aScript)
  {
    ZavedFacadeFixture::Write("model.py", aScript);
    int locStatus = -1;
    const std::string locOut = ZavRunCommand("/usr/bin/python3 model.py 2>&1", &locStatus);
    EXPECT_EQ(locStatus, 0) << locOut;
    return locOut;
  }

  ZavedWorldFixture myFixture;
};
