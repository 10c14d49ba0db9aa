// The RTS camera's surroundings for its tests: the camera's data record
// compiled from Velm text, controller and game options, a renderer camera
// of its own, a flat map 1536 units across at height 0, frame times the test
// sets, and a cursor whose state the test writes (its requests recorded).
#pragma once

#include "kc_commandline.h"
#include "ki_time.h"
#include "kr_camera.h"
#include "kr_render.h"
#include "syco_controlleroptions.h"
#include "syco_gameoptions.h"
#include "syco_map.h"
#include "syco_testsupport.h"
#include "syp_cameramanager.h"
#include "syp_zavcamera.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace syptest
{
  // What the camera asked of the cursor and saw of it.
  struct FakeCursor
  {
    // Static because the hooks take plain functions with no fixture pointer. The values therefore
    // outlive a test, and Reset has to put them back. A test that changes the starting state here
    // must change it in Reset too.
    static inline SYP_ZavCamera::CursorState ourState = {0.5f, 0.5f, 0.0f, 0.0f, false, false, false};
    static inline std::vector<int> ourShapes;
    static inline std::vector<std::pair<float, float>> ourWarps;
    static bool GetState(const SYP_Cursor*, SYP_ZavCamera::CursorState& anOut)
    {
      // The cursor argument is not looked at, so Make can pass a null cursor. Deltas and the
      // released flag stay as the test wrote them: a myDeltaX of 0.01 is seen again on each call
      // until the test clears it.
      anOut = ourState;
      return true;
    }
    // A warp is only recorded. It does not move ourState, so the next GetState still reports the
    // position the test set.
    static void SetPosition(SYP_Cursor*, float anX, float aY) { ourWarps.push_back({anX, aY}); }
    static void SetShape(SYP_Cursor*, int aShape, bool, int) { ourShapes.push_back(aShape); }
    static void Reset()
    {
      ourState = {0.5f, 0.5f, 0.0f, 0.0f, false, false, false};
      ourShapes.clear();
      ourWarps.clear();
    }
  };

  // The configuration members the tests give; every other member is 0.
  // The classes go to aTypesFile, which the returned text includes.
  inline std::string CameraRecord(const std::map<std::string, std::string>& someValues, const std::string& aTypesFile)
  {
    // A key of someValues that is not in this list is dropped without an error, so a new
    // configuration member has to be added here before a test can set it.
    static const char* const locMembers[] = {
      "myLowMoveSpeed", "myHighMoveSpeed", "myLowRotateSpeedX", "myLowRotateSpeedY", "myHighRotateSpeedX",
      "myHighRotateSpeedY", "myLowFov", "myHighFov", "myLowPitchDownLimit", "myLowPitchUpLimit",
      "myHighPitchDownLimit", "myHighPitchUpLimit", "myLowMoveAccelerationSpeed", "myLowMoveDecaySpeed",
      "myHighMoveAccelerationSpeed", "myHighMoveDecaySpeed", "myRotationAccelerationSpeed", "myRotationDecaySpeed",
      "myHeightSpeed", "myPositionLerpSpeed", "myOrientationLerpSpeed", "myMinimumSurfaceClearance",
      "myFollowCameraMinimumDistanceToUnit", "myFollowCameraAngleAboveUnit", "myFollowCameraCameraAngleModifier",
      "myFloatingLimit", "myFovLerpSpeed", "myHeightInterpolationMiddleModifier", "myMegaMapMinimumSurfaceClearance",
      "myMegaMapMaximumHeight", "myMegaMapFov", "myMegaMapLowMoveSpeed", "myMegaMapHighMoveSpeed"};
    std::string locClass = "CLASS ZavCameraSetup\n{\n";
    std::string locRecord = "myZavCamera\n{\n";
    for (const char* locName : locMembers)
    {
      // The 0 is the class default, which stands for a member the record below leaves out.
      locClass += std::string("DECIMAL ") + locName + " 0\n";
      const auto locFound = someValues.find(locName);
      if (locFound != someValues.end())
        locRecord += std::string("\t") + locName + " " + locFound->second + "\n";
    }
    // ZavCameraSetup is declared ahead of the class that holds it. The spelling of
    // myLerpToLandigZoneTime must match the record text below.
    locClass += "}\nCLASS CameraManagerSetup\n{\nZavCameraSetup myZavCamera\nDECIMAL myLerpToLandigZoneTime 0\n}\n";
    if (!SycoWriteTextFile(aTypesFile, locClass))
      return std::string();
    // The first closing brace ends myZavCamera, opened in locRecord, and the second ends
    // myCameraManager. The 2.5 is fixed here, whatever someValues holds.
    return "INCLUDE " + aTypesFile + "\nCameraManagerSetup myCameraManager\n{\n\tmyLerpToLandigZoneTime 2.5\n" +
           locRecord + "}\n}\n";
  }

  // Speeds and limits of a plain strategy camera: low speed 20, high 200,
  // clearance 4 under a maximum height of 60, pitch 0.2 .. 1.2, lerp rates
  // that reach their targets in one frame of 0.1 s.
  inline std::map<std::string, std::string> PlainValues()
  {
    // With the fixture's 0.1 s frame a lerp rate of 10 gives 10 x 0.1 = 1, a whole step; a 0.05 s
    // frame gives only 0.5. Low and high pitch limits are equal, so the pitch range is the same at
    // both ends. The maximum height of 60 is not one of these values.
    return {{"myLowMoveSpeed", "20"},          {"myHighMoveSpeed", "200"},       {"myLowRotateSpeedX", "1"},
            {"myHighRotateSpeedX", "2"},       {"myLowRotateSpeedY", "0.5"},     {"myHighRotateSpeedY", "1"},
            {"myLowFov", "50"},                {"myHighFov", "70"},              {"myLowPitchDownLimit", "1.2"},
            {"myHighPitchDownLimit", "1.2"},   {"myLowPitchUpLimit", "0.2"},     {"myHighPitchUpLimit", "0.2"},
            {"myLowMoveAccelerationSpeed", "2"}, {"myHighMoveAccelerationSpeed", "2"}, {"myLowMoveDecaySpeed", "2"},
            {"myHighMoveDecaySpeed", "2"},     {"myRotationAccelerationSpeed", "4"}, {"myRotationDecaySpeed", "4"},
            {"myHeightSpeed", "10"},           {"myPositionLerpSpeed", "10"},    {"myOrientationLerpSpeed", "10"},
            {"myMinimumSurfaceClearance", "4"}, {"myFovLerpSpeed", "1000"},      {"myHeightInterpolationMiddleModifier", "0.5"},
            {"myMegaMapMinimumSurfaceClearance", "100"}, {"myMegaMapMaximumHeight", "900"}, {"myMegaMapFov", "40"},
            {"myMegaMapLowMoveSpeed", "300"},  {"myMegaMapHighMoveSpeed", "600"}};
  }

  // The hooks, map, render camera and clock are process-wide, so SetUp sets them and TearDown
  // takes back the hooks and pointers. A derived fixture calls SetUp first and TearDown last,
  // after destroying its own cameras.
  class CameraTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      FakeCursor::Reset();
      SYP_ZavCamera::ourHooks = SYP_ZavCamera::Hooks{};
      SYP_ZavCamera::ourHooks.myGetCursorState = &FakeCursor::GetState;
      SYP_ZavCamera::ourHooks.mySetCursorPosition = &FakeCursor::SetPosition;
      SYP_ZavCamera::ourHooks.mySetCursorShape = &FakeCursor::SetShape;
      // Clears the manager's hooks as well, so a derived fixture must install its own after this
      // SetUp has run.
      SYP_CameraManager::ourHooks = SYP_CameraManager::Hooks{};
      SYP_ZavCamera::SetRenderCamera(&myRenderCamera);
      SYP_ZavCamera::ourFullSpeedFlag = true;
      SYP_ZavCamera::ourFullSpeedFrame = 0;
      // Step does not advance this counter; a test that needs a new frame number has to raise it
      // itself.
      KI_Time::ourFrameCounter = 10;
      // A flat 513 x 513 map at height 0: 1536 units across.
      const std::string locRaw = myDir.File("flat.raw");
      // Two bytes a sample: 513 x 513 x 2 = 526338 zero bytes. 513 samples span 512 cells, so 1536
      // units make 3 units a cell.
      ASSERT_TRUE(SycoWriteBinaryFile(locRaw, std::vector<unsigned char>(513 * 513 * 2, 0)));
      ASSERT_TRUE(myMap.LoadHeightMap(locRaw.c_str()));
      SYP_ZavCamera::ourMap = &myMap;
      KR_Render::SetScreenAspectRatio(4.0f / 3.0f);
      SetFrame(0.1f);
      KI_Time::ourCurrentTime = 100.0f;
    }
    void TearDown() override
    {
      // The camera goes first, while the hooks, render camera and map it was made with are still
      // in place.
      myCamera.reset();
      SYP_ZavCamera::ourHooks = SYP_ZavCamera::Hooks{};
      SYP_CameraManager::ourHooks = SYP_CameraManager::Hooks{};
      // This and the map pointer below refer to members of the fixture, which is destroyed after
      // TearDown, so neither may stay set.
      SYP_ZavCamera::SetRenderCamera(nullptr);
      SYP_ZavCamera::ourMap = nullptr;
      KR_Render::SetScreenAspectRatio(4.0f / 3.0f);
    }
    static void SetFrame(float aSeconds)
    {
      // Real and game time get the same length, as if the time scale were 1. The current time
      // stays put; only Step moves it.
      KI_Time::ourRealElapsedTime = aSeconds;
      KI_Time::ourElapsedTime = aSeconds;
    }
    // One frame later in game time.
    static void Step(float aSeconds)
    {
      SetFrame(aSeconds);
      KI_Time::ourCurrentTime += aSeconds;
    }
    std::unique_ptr<Zek> Record(const std::map<std::string, std::string>& someValues)
    {
      // The counter gives camera0, camera1 and so on, so a second record in one test gets its own
      // name. The types file is shared, which works because the class text does not depend on
      // someValues.
      const std::string locZek = SycoMakeZek(myDir.Path(), "camera" + std::to_string(myRecords++),
                                             CameraRecord(someValues, myDir.File("camera.velmtype")));
      EXPECT_FALSE(locZek.empty());
      return std::unique_ptr<Zek>(Zek::Create(locZek.c_str(), false));
    }
    // The manager's record (myCameraManager) of these values.
    const Zek* ManagerRecord(const std::map<std::string, std::string>& someValues)
    {
      // The fixture keeps the document because callers get a raw pointer from it. Another call
      // replaces the document, so a record from an earlier call must not be used afterwards.
      myDocument = Record(someValues);
      return myDocument ? myDocument->GetMember("myCameraManager") : nullptr;
    }
    SYP_ZavCamera& Make(const std::map<std::string, std::string>& someValues = PlainValues())
    {
      const Zek* locRecord = ManagerRecord(someValues);
      EXPECT_NE(locRecord, nullptr);
      // Bounds in x and z, inside the 1536 unit map: 100 units are left at the low edges and 136
      // at the high ones.
      const float locMin[2] = {100.0f, 100.0f}, locMax[2] = {1400.0f, 1400.0f};
      // The manager and the cursor are null here; cursor state comes through the FakeCursor hooks.
      // A second Make destroys the earlier camera, so references to it end here.
      myCamera.reset(SYP_ZavCamera::Create(myControls, myGame, nullptr, nullptr, nullptr, locMin, locMax,
                                           locRecord ? locRecord->GetMember("myZavCamera") : nullptr));
      EXPECT_TRUE(myCamera);
      return *myCamera;
    }
    // The renderer camera's position as the camera wrote it.
    KC_Vector3f RenderPosition() const
    {
      // Row 3 of the matrix holds the translation.
      return KC_Vector3f(myRenderCamera.myMatrix(3, 0), myRenderCamera.myMatrix(3, 1), myRenderCamera.myMatrix(3, 2));
    }
    void PlaceRenderCamera(const KC_Vector3f& aPosition)
    {
      // Only the translation is written; the rotation rows keep what they had.
      myRenderCamera.myMatrix(3, 0) = aPosition.x;
      myRenderCamera.myMatrix(3, 1) = aPosition.y;
      myRenderCamera.myMatrix(3, 2) = aPosition.z;
    }

    // Declared first so that it is destroyed last, after the members that were loaded from files
    // in it.
    ZavTempDir myDir;
    int myRecords = 0;
    // The camera takes both option objects by reference, so a test can change key flags after
    // creating it and the next input sees them.
    SYCO_ControllerOptions myControls;
    SYCO_GameOptions myGame;
    KR_Camera myRenderCamera;
    SYCO_Map myMap;
    std::unique_ptr<Zek> myDocument;
    // Declared last so that it is destroyed before the options, map and document above, even
    // without the reset in TearDown.
    std::unique_ptr<SYP_ZavCamera> myCamera;
  };
}
