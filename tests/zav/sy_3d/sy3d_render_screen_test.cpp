// The front end's screen companions on the device-less renderer: the GUI
// drawer it attaches, draws and ends, bitmaps and texts over the frame, the
// render targets, the mini view, world creation through its seam, the
// skinning check, the memory picture's timing, the tweaker's mouse drag and
// the world, bloom and sound commands.
#include "sy3d_render.h"

#include "kc_imagefactory.h"
#include "kg_guidrawer.h"
#include "ki_time.h"
#include "kr_mesh.h"
#include "kr_render.h"
#include "kr_rendersettings.h"
#include "kr_templateobject.h"
#include "kr_texture.h"
#include "sy3d_console.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_hardwaretests.h"
#include "sy3d_tweaker.h"
#include "sy3d_world.h"
#include "za3d_bloom.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "../../framework/krender/console/kr_consoletesthelpers.h"

#include <gtest/gtest.h>

#include <fstream>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
  // A world that says what the front end asked of it.
  struct TestWorld : public SY3D_World
  {
    // The result comes from myInitResult, so that a test can make the world creation fail.
    bool Init(const WorldInitParams& someParams, const Zek* aMapNode) override
    {
      myParams = someParams;
      return myInitResult;
    }
    void Render() override
    {
      ++myRenders;
      // Joins nine switches into one flag: a single pass left on during the mini view makes it
      // true.
      mySwitchesDuringRender = myRenderReflection || myRenderAutoprops || myRenderGrass ||
                               myRenderClouds || myRenderSun || myRenderTracks || myRenderDecals ||
                               myShadowsEnable || myWreckFxEnabled;
      // Read here because the mini view puts the factor back before it returns.
      myLodDuringRender = KR_Render::GetInstance()->GetSettings().myGlobalLodFudgeValue;
    }
    // Records only the field of view and does not call the base class. One entry per call, in
    // order, shows which camera was set when.
    void SetCamera(const KR_Camera& aCamera) override { myCameraFovs.push_back(aCamera.myFov); }
    bool WorldToScreen(const KC_Vector3f& aPosition, float* anXOut, float* aYOut) const override
    {
      // Negative z counts as behind the camera and leaves the outputs untouched. Otherwise x and y
      // pass straight through as screen fractions, so a test can choose the expected place
      // directly.
      if (aPosition.z < 0.0f)
        return false;
      *anXOut = aPosition.x;
      *aYOut = aPosition.y;
      return true;
    }
    void SetSunDirection(const KC_Vector3f& aDirection) override { mySunDirection = aDirection; }
    KC_Vector3f GetSunDirection() const override { return mySunDirection; }
    void SetSunAmbient(uint32_t anArgb) override { myAmbient = anArgb; }

    WorldInitParams myParams = {};
    bool myInitResult = true;
    int myRenders = 0;
    // Starts true, so a world that was never rendered fails the check for switches being off.
    bool mySwitchesDuringRender = true;
    float myLodDuringRender = 0.0f;
    std::vector<float> myCameraFovs;
    // The usage reply of SetSunDir quotes this direction, so the expected text in the world
    // command test changes with it.
    KC_Vector3f mySunDirection = KC_Vector3f(0.5f, -0.5f, 0.0f);
    uint32_t myAmbient = 0;
  };

  // The editor's way in: a derived front end that makes its own world.
  struct TestFront : public SY3D_Render
  {
    // Hands myInitResult on at once, because CreateWorld calls Init before a test can reach the
    // new world. A test therefore sets the flag on the front end first.
    SY3D_World* MakeWorld() override
    {
      myMade = new TestWorld();
      myMade->myInitResult = myInitResult;
      return myMade;
    }
    TestWorld* myMade = nullptr;
    bool myInitResult = true;
  };

  SY3D_GfxOptions locOptions()
  {
    SY3D_GfxOptions o;
    o.myGraphicsCardId[0] = SY3D_GetHardwareProfile().myDeviceId;
    o.myGraphicsCardId[1] = SY3D_GetHardwareProfile().myVendorId;
    o.myWidth = 320;
    o.myHeight = 240;
    return o;
  }

  // The editor's data the drawer reads at its set-up (the line texture), in
  // a working folder of the test's own.
  struct GuiData
  {
    // The old folder is read in the initialiser list, before the body changes the working folder.
    GuiData() : myOldFolder(std::filesystem::current_path())
    {
      // Made absolute while the old working folder still holds; a relative source path would be
      // resolved against the temporary folder after the change below.
      const std::filesystem::path locData =
        std::filesystem::absolute(std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "../../../framework/kgui/data");
      std::filesystem::current_path(myDir.Path());
      std::filesystem::create_directories("ui/skins");
      std::filesystem::copy_file(locData / "ui/skins/line.tga", "ui/skins/line.tga");
      myFactoryFlag = KC_ImageFactory::Create();
    }
    ~GuiData()
    {
      // As a member of the fixture this object is destroyed after TearDown, so the image factory
      // outlives the front end that uses it.
      if (myFactoryFlag)
        KC_ImageFactory::Destroy();
      std::filesystem::current_path(myOldFolder);
    }
    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    bool myFactoryFlag;
  };

  // Sets up a front end of 320 x 240 without a world; tests that need one call CreateWorld. myData
  // is constructed before SetUp runs, so the skin file and the image factory are there when the
  // engine starts.
  struct Screen : public ::testing::Test
  {
    void SetUp() override
    {
      myOptions = locOptions();
      myFront = new TestFront();
      // The front end works with this very options object: tests change myOptions later and expect
      // the next call, such as Create3DViewTexture, to follow. It must therefore live as long as
      // the front end.
      ASSERT_TRUE(myFront->InitEngine(&myOptions, nullptr, "", "", 0));
      myFront->SetScreenSize(320, 240);
    }
    // Goes through GetInstance rather than myFront, because a test may have deleted the front end
    // itself. The instance is null then and the delete does nothing.
    void TearDown() override { delete SY3D_Render::GetInstance(); }
    // Gives back the command's reply text. Whether the command succeeded goes to aResultOut, for
    // callers that ask.
    std::string Run(const char* aName, const char* anArguments, bool* aResultOut = nullptr)
    {
      KC_String locReply;
      const bool locResult = SY3D_Console::RunCommand(aName, anArguments, &locReply);
      if (aResultOut)
        *aResultOut = locResult;
      return std::string(locReply);
    }
    GuiData myData;
    SY3D_GfxOptions myOptions;
    TestFront* myFront = nullptr;
  };
}

// ---- The GUI drawer ---------------------------------------------------------------------------

TEST_F(Screen, TheFrameDrawsTheEditorsDrawerAndTheFrontEndEndsIt)
{
  ZavDebugCapture locCapture;
  ASSERT_TRUE(myFront->AttachGuiDrawer());
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  ASSERT_NE(nullptr, locDrawer);
  EXPECT_EQ(locDrawer, myFront->myGuiDrawer);
  EXPECT_GE(locDrawer->GetFontCount(), 2);  // the editor's font and font 1
  for (const std::string& locError : locCapture.Errors())
    ADD_FAILURE() << locError;

  const float locAt[2] = {0.25f, 0.5f};
  myFront->DrawScreenText(0xFFFFFFFF, locAt, "%d units", 12);
  EXPECT_EQ(1, locDrawer->GetQueue().Count());
  // The text position is kept as screen fractions, not pixels.
  EXPECT_FLOAT_EQ(0.25f, locDrawer->GetQueue()[0].myRect[0]);
  // Shadowed: the shadow first, 0.002 right and down, when it has alpha.
  myFront->DrawScreenTextShadowed(0xFFFFFFFF, 0x80000000, locAt, "x");
  ASSERT_EQ(3, locDrawer->GetQueue().Count());
  // The shadow sits at 0.25 + 0.002 = 0.252 and 0.5 + 0.002 = 0.502. It is queued ahead of its
  // text, so the text at index 2 keeps the position asked for.
  EXPECT_FLOAT_EQ(0.252f, locDrawer->GetQueue()[1].myRect[0]);
  EXPECT_FLOAT_EQ(0.502f, locDrawer->GetQueue()[1].myRect[1]);
  EXPECT_FLOAT_EQ(0.25f, locDrawer->GetQueue()[2].myRect[0]);
  // The shadow colour has alpha 0, so only the text is queued and the count goes from 3 to 4.
  myFront->DrawScreenTextShadowed(0xFFFFFFFF, 0x00FFFFFF, locAt, "no shadow");
  EXPECT_EQ(4, locDrawer->GetQueue().Count());
  // A text that is empty once formatted is not queued, so the count stays at 4.
  myFront->DrawScreenText(0xFFFFFFFF, locAt, "%s", "");
  EXPECT_EQ(4, locDrawer->GetQueue().Count());

  // Compared as a difference, so draws counted before this frame do not matter.
  const int locDraws = myFront->myGuiDrawCount;
  myFront->Render(true, false);
  EXPECT_EQ(locDraws + 1, myFront->myGuiDrawCount);
  // Drawing the frame empties the queue; texts must be asked for again each frame.
  EXPECT_EQ(0, locDrawer->GetQueue().Count());

  // Deleted here to see that the front end takes the attached drawer with it. TearDown then finds
  // no instance.
  delete myFront;
  EXPECT_EQ(nullptr, KG_GuiDrawer::GetInstance());
  ASSERT_TRUE(SY3D_Render::GetInstance() == nullptr);
}

TEST_F(Screen, ADrawerMadeAfterTheEngineIsTakenByTheFrame)
{
  // No AttachGuiDrawer call here: the drawer comes from outside, and Render must find it through
  // KG_GuiDrawer::GetInstance.
  ASSERT_EQ(nullptr, myFront->myGuiDrawer);
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::CreateBare();
  ASSERT_NE(nullptr, locDrawer);
  // The set-up reads the line texture that GuiData copied into the working folder.
  ASSERT_TRUE(locDrawer->SetUp());
  myFront->Render(true, false);
  EXPECT_EQ(locDrawer, myFront->myGuiDrawer);
}

// The editor's drawer goes with the map that made it and the next map makes
// another: each frame draws the drawer there is, and none when there is none.
TEST_F(Screen, TheFrameFollowsTheDrawerThatReplacedTheOldOne)
{
  KG_GuiDrawer* locFirst = KG_GuiDrawer::CreateBare();
  ASSERT_NE(nullptr, locFirst);
  ASSERT_TRUE(locFirst->SetUp());
  myFront->Render(true, false);
  EXPECT_EQ(locFirst, myFront->myGuiDrawer);
  // The front end cannot hold on to a drawer from an earlier frame, as others may destroy it
  // between frames. With none there, Render sets myGuiDrawer to null and counts no draw.
  KG_GuiDrawer::Destroy();
  // Taken after the first drawer's frame, so the count at the end rises by one for the second
  // drawer alone.
  int locDraws = myFront->myGuiDrawCount;
  myFront->Render(true, false);
  EXPECT_EQ(nullptr, myFront->myGuiDrawer);
  EXPECT_EQ(locDraws, myFront->myGuiDrawCount);
  KG_GuiDrawer* locSecond = KG_GuiDrawer::CreateBare();
  ASSERT_NE(nullptr, locSecond);
  ASSERT_TRUE(locSecond->SetUp());
  myFront->Render(true, false);
  EXPECT_EQ(locSecond, myFront->myGuiDrawer);
  EXPECT_EQ(locDraws + 1, myFront->myGuiDrawCount);
}

TEST_F(Screen, WorldTextOnlyWhereTheWorldProjectsOnScreen)
{
  ASSERT_TRUE(myFront->AttachGuiDrawer());
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  // Without a world there is nothing to project with, so the text is dropped instead of being
  // placed somewhere.
  myFront->DrawWorldText(0xFFFFFFFF, KC_Vector3f(0.3f, 0.4f, 1.0f), "no world");
  EXPECT_EQ(0, locDrawer->GetQueue().Count());
  ASSERT_NE(nullptr, myFront->CreateWorld(0, nullptr, true, nullptr, nullptr, nullptr));
  myFront->DrawWorldText(0xFFFFFFFF, KC_Vector3f(0.3f, 0.4f, 1.0f), "on %s", "screen");
  myFront->DrawWorldText(0xFFFFFFFF, KC_Vector3f(0.3f, 0.4f, -1.0f), "behind");
  // Of the three calls only the middle one is queued: the first had no world and the last has z =
  // -1, which TestWorld refuses to project.
  ASSERT_EQ(1, locDrawer->GetQueue().Count());
  EXPECT_FLOAT_EQ(0.3f, locDrawer->GetQueue()[0].myRect[0]);
  EXPECT_FLOAT_EQ(0.4f, locDrawer->GetQueue()[0].myRect[1]);
}

// ---- Screen bitmaps ---------------------------------------------------------------------------

TEST_F(Screen, ScreenBitmapsArePlacedInPixelsAndGoWithTheFrame)
{
  // 16 x 8 pixels of one colour. ScreenImage only points at them, so the vector has to outlive the
  // calls that use it.
  std::vector<uint32_t> locPixels(16 * 8, 0xFF336699u);
  const SY3D_Render::ScreenImage locImage = {locPixels.data(), 16, 8};
  struct Row
  {
    SY3D_Render::ScreenRect myRect;
    float myX, myY, myWidth, myHeight;
  };
  // The rectangle is left, top, right, bottom in screen fractions. On 320 x 240 the first row
  // gives x = 0.25 x 320 = 80, y = 0.5 x 240 = 120, width 0.5 x 320 + 1 = 161 and height 0.5 x 240
  // + 1 = 121. In the second row right equals left and bottom lies above top, so the image's 16 x
  // 8 is used.
  const Row locRows[] = {
    {{0.25f, 0.5f, 0.75f, 1.0f}, 80.0f, 120.0f, 161.0f, 121.0f},
    // Without extent the image's own size.
    {{0.5f, 0.5f, 0.5f, 0.25f}, 160.0f, 120.0f, 16.0f, 8.0f},
  };
  for (const Row& r : locRows)
    ASSERT_TRUE(myFront->AddScreenBitmap(locImage, r.myRect));
  ASSERT_EQ(2, myFront->GetNumScreenBitmaps());
  for (int i = 0; i < 2; ++i)
  {
    const SY3D_Render::ScreenBitmap& b = myFront->GetScreenBitmap(i);
    EXPECT_FLOAT_EQ(locRows[i].myX, b.myX) << i;
    EXPECT_FLOAT_EQ(locRows[i].myY, b.myY) << i;
    EXPECT_FLOAT_EQ(locRows[i].myWidth, b.myWidth) << i;
    EXPECT_FLOAT_EQ(locRows[i].myHeight, b.myHeight) << i;
  }
  EXPECT_NE(nullptr, KR_Texture::FindCached("SY_APPBITMAP1"));
  myFront->Render(true, false);
  // Bitmaps last for one frame, like the queued texts.
  EXPECT_EQ(0, myFront->GetNumScreenBitmaps());

  ZavDebugCapture locCapture;
  // An image without width and one without pixels are both refused. Each reports one error and
  // leaves the list as it was.
  const SY3D_Render::ScreenImage locEmpty = {locPixels.data(), 0, 8};
  EXPECT_FALSE(myFront->AddScreenBitmap(locEmpty, locRows[0].myRect));
  const SY3D_Render::ScreenImage locNone = {nullptr, 16, 8};
  EXPECT_FALSE(myFront->AddScreenBitmap(locNone, locRows[0].myRect));
  EXPECT_EQ(2u, locCapture.Errors().size());
  EXPECT_EQ(0, myFront->GetNumScreenBitmaps());
}

// ---- Render targets ---------------------------------------------------------------------------

TEST_F(Screen, TheViewTargetFollowsThePostEffectSwitch)
{
  // The same call makes and removes the target. With post effects on it is a cached texture of the
  // screen's size; with them off the call still succeeds, but drops the texture and its cache
  // entry.
  myOptions.myPostFXFlag = true;
  ASSERT_TRUE(myFront->Create3DViewTexture());
  ASSERT_NE(nullptr, myFront->Get3DViewTexture());
  EXPECT_EQ(myFront->Get3DViewTexture(), KR_Texture::FindCached("sy_3dview"));
  EXPECT_EQ(320, myFront->Get3DViewWidth());
  EXPECT_EQ(240, myFront->Get3DViewHeight());
  myOptions.myPostFXFlag = false;
  ASSERT_TRUE(myFront->Create3DViewTexture());
  EXPECT_EQ(nullptr, myFront->Get3DViewTexture());
  EXPECT_EQ(nullptr, KR_Texture::FindCached("sy_3dview"));
}

TEST_F(Screen, TheHeightTextureComesWithAWorldWhenZFeatherIsOn)
{
  // GetSettings gives a const reference, so the cast is what lets the test change the live
  // settings the front end reads.
  KR_RenderSettings& locSettings = const_cast<KR_RenderSettings&>(KR_Render::GetInstance()->GetSettings());
  locSettings.myZFeather = false;
  myFront->CreateHeightTexture();
  EXPECT_FALSE(myFront->HasHeightTexture());
  locSettings.myZFeather = true;
  // CreateHeightTexture is not called a second time: creating the world must make the texture by
  // itself.
  ASSERT_NE(nullptr, myFront->CreateWorld(0, nullptr, true, nullptr, nullptr, nullptr));
  EXPECT_TRUE(myFront->HasHeightTexture());
  KR_Texture* locTexture = KR_Texture::FindCached("sy_heightmap");
  ASSERT_NE(nullptr, locTexture);
  // The size is fixed at 256 and does not follow the 320 x 240 screen.
  EXPECT_EQ(256, locTexture->GetSourceWidth());
}

// ---- World creation ---------------------------------------------------------------------------

TEST_F(Screen, CreateWorldInitialisesOnceAndTakesTheBloomNames)
{
  // May be null when bloom is off, hence the condition around the manager's checks below. The
  // front end keeps the two bloom names either way.
  ZA3D_BloomManager* locBloom = myFront->GetBloomManager();
  SY3D_World* locWorld = myFront->CreateWorld(3, nullptr, false, "bloom/setups.ini", "Dusk", nullptr, "env/cube");
  ASSERT_NE(nullptr, locWorld);
  EXPECT_EQ(myFront->myMade, locWorld);
  EXPECT_EQ(3, myFront->myMade->myParams.myMapArgument);
  EXPECT_FALSE(myFront->myMade->myParams.myHasWaterFlag);
  EXPECT_STREQ("env/cube", myFront->myMade->myParams.myEnvironmentCubeMap);
  EXPECT_STREQ("bloom/setups.ini", myFront->GetBloomFileName());
  EXPECT_STREQ("Dusk", myFront->GetBloomSetupName());
  if (locBloom)
  {
    // The map's file becomes the default one; its setup is not in any file
    // here, so nothing shows.
    EXPECT_STREQ("bloom/setups.ini", locBloom->GetDefaultFile());
    EXPECT_EQ(0, locBloom->GetNumSetups());
  }
  // A world that exists is the answer.
  EXPECT_EQ(locWorld, myFront->CreateWorld(0, nullptr, true, nullptr, nullptr, nullptr));
  // The second call asked for map argument 0 with water, yet the world made with 3 and no water
  // stays; its arguments are ignored.
  EXPECT_EQ(locWorld, myFront->GetWorld());
}

TEST_F(Screen, AWorldThatFailsItsInitIsNoWorld)
{
  // Set on the front end because the world does not exist yet; MakeWorld passes it on.
  myFront->myInitResult = false;
  ZavDebugCapture locCapture;
  EXPECT_EQ(nullptr, myFront->CreateWorld(0, nullptr, true, nullptr, nullptr, nullptr));
  // The failed world must not stay behind, since CreateWorld answers with any world it already
  // has.
  EXPECT_EQ(nullptr, myFront->GetWorld());
  EXPECT_EQ(1u, locCapture.Errors().size());
}

// ---- The mini view ----------------------------------------------------------------------------

namespace
{
  int locMiniCallbacks = 0;
  // Adds the value aData points at, so a count of 1 shows both that the callback ran once and that
  // its data pointer arrived.
  void locMiniCallback(void* aData) { locMiniCallbacks += *static_cast<int*>(aData); }
}

TEST_F(Screen, TheMiniViewDrawsWithTheCostlyPassesOffAndPutsThemBack)
{
  KR_Camera locCamera;
  int locData = 1;
  // The counter is shared by the whole file, so it is cleared before use.
  locMiniCallbacks = 0;
  myFront->RenderMiniView(locCamera, 0.5f, false, &locMiniCallback, &locData);
  EXPECT_EQ(0, locMiniCallbacks);  // no world: nothing
  ASSERT_NE(nullptr, myFront->CreateWorld(0, nullptr, true, nullptr, nullptr, nullptr));
  TestWorld& w = *myFront->myMade;
  // The world's switches start from the graphics options: all on here, so
  // that the mini view has each to switch off and give back.
  w.myRenderReflection = w.myRenderAutoprops = w.myRenderGrass = w.myRenderClouds = w.myRenderSun = true;
  w.myRenderTracks = w.myRenderDecals = w.myShadowsEnable = w.myWreckFxEnabled = true;
  const float locLod = KR_Render::GetInstance()->GetSettings().myGlobalLodFudgeValue;
  // Differs from the main camera's field of view, so that the two SetCamera calls can be told
  // apart.
  locCamera.myFov = 0.25f;
  // Leaves a line waiting in the debug batch. The mini view must not leave it there, which the
  // last check of this test looks at.
  myFront->DrawLine(KC_Vector3f(0, 0, 0), KC_Vector3f(10, 0, 0), 0xFFFFFFFF, 1.0f);
  ASSERT_GT(myFront->GetDebugBatch(false, 0).myNumVertices, 0u);
  myFront->RenderMiniView(locCamera, 0.5f, false, &locMiniCallback, &locData);
  EXPECT_EQ(1, locMiniCallbacks);
  EXPECT_EQ(1, w.myRenders);
  EXPECT_FALSE(w.mySwitchesDuringRender);
  // The 0.5 passed to RenderMiniView multiplies the level of detail factor while the world
  // renders; the next line checks that the old factor is back.
  EXPECT_FLOAT_EQ(locLod * 0.5f, w.myLodDuringRender);
  EXPECT_FLOAT_EQ(locLod, KR_Render::GetInstance()->GetSettings().myGlobalLodFudgeValue);
  ASSERT_EQ(2u, w.myCameraFovs.size());
  EXPECT_FLOAT_EQ(0.25f, w.myCameraFovs[0]);  // the mini view's camera, then the main one back
  EXPECT_FLOAT_EQ(myFront->GetMainCamera().myFov, w.myCameraFovs[1]);
  EXPECT_TRUE(w.myRenderReflection && w.myRenderGrass && w.myShadowsEnable && w.myWreckFxEnabled);
  EXPECT_EQ(0u, myFront->GetDebugBatch(false, 0).myNumVertices);
}

// ---- The skinning check -----------------------------------------------------------------------

TEST(RenderVerifyKRB, RunsOfBonesAgainstTheVertexShaderLimit)
{
  struct Row
  {
    const char* myName;
    std::vector<std::pair<int, int>> myRuns;  // group, bones
    bool myPasses;
  };
  // The limit of 1000 holds for a run of neighbouring bones of one group. 1000 pass and 1001 fail,
  // while bones of group -1 are not counted, so 1500 pass. In VERIFY_SPLIT group 0 has 1200 bones
  // in all, but the 600 of group 1 part them into runs of 600, and the model passes.
  const Row locRows[] = {
    {"VERIFY_EMPTY", {}, true},
    {"VERIFY_EXACT", {{0, 1000}}, true},
    {"VERIFY_OVER", {{0, 1001}}, false},
    {"VERIFY_NOGROUP", {{-1, 1500}}, true},
    {"VERIFY_SPLIT", {{0, 600}, {1, 600}, {0, 600}}, true},
  };
  for (const Row& r : locRows)
  {
    KR_TemplateObject* locTemplate = KR_TemplateObject::CreateInMemory(r.myName);
    ASSERT_NE(nullptr, locTemplate);
    KR_Mesh* locMesh = new KR_Mesh();
    locMesh->myName = "body";
    for (const auto& locRun : r.myRuns)
      for (int i = 0; i < locRun.second; ++i)
      {
        KR_TemplateBone* locBone = new KR_TemplateBone();
        locBone->myBoneGroupId = locRun.first;
        // Each bone holds its own reference to the shared mesh, besides the one the test gives up
        // at the end of the loop.
        locMesh->AddRef();
        locBone->myMesh = locMesh;
        locTemplate->myBones.Add(locBone);
      }
    // Starts after the model is built, so that only messages from VerifyKRB are counted.
    ZavDebugCapture locCapture;
    EXPECT_EQ(r.myPasses, SY3D_Render::VerifyKRB(locTemplate)) << r.myName;
    if (!r.myPasses)
    {
      ASSERT_EQ(1u, locCapture.Errors().size());
      // Looks for the message inside the error instead of comparing all of it. The part after
      // "VS:" is empty because this mesh was given no shader.
      EXPECT_NE(std::string::npos, locCapture.Errors()[0].find("\"" + std::string(r.myName) +
                                                              "\" HAS TOO MANY BONES (model has 1001, max is 1000, "
                                                              "on mesh: body with VS: )"))
        << locCapture.Errors()[0];
    }
    locMesh->Release();
    locTemplate->Release();
  }
}

// ---- The memory picture -----------------------------------------------------------------------

namespace
{
  int locFills = 0;
  void locFill(uint32_t* somePixels, int aWidth, int aHeight)
  {
    ++locFills;
    // Writes the first pixel only; what counts here is how often the picture is asked for.
    somePixels[0] = 0xFFFF0000u;
  }
}

TEST_F(Screen, TheMemoryPictureUpdatesAtItsIntervalsAndShowsWhenAsked)
{
  myFront->RenderMemoryState();  // no tracker: nothing
  myFront->SetMemoryStateCallbacks(&locFill, nullptr);
  locFills = 0;
  // The clock is global, so the test puts this value back at its end for whatever runs after it.
  const float locNow = KI_Time::ourCurrentTime;
  SY3D_Console::ExecCommand("Mem_DrawState 1", false);
  SY3D_Console::ExecCommand("Mem_UpdateStateTime 1.0", false);
  struct Step
  {
    float myTime;
    int myFills;
  };
  // With an interval of 1.0 the first call fills. At +10.5 only 0.5 has passed and nothing
  // happens, at +11.2 it is 1.2 since the last fill and a second one follows, and at +11.3 it is
  // 0.1 again.
  const Step locSteps[] = {{locNow + 10.0f, 1}, {locNow + 10.5f, 1}, {locNow + 11.2f, 2}, {locNow + 11.3f, 2}};
  for (const Step& s : locSteps)
  {
    KI_Time::ourCurrentTime = s.myTime;
    myFront->RenderMemoryState();
    EXPECT_EQ(s.myFills, locFills) << s.myTime;
  }
  ASSERT_NE(nullptr, KR_Texture::FindCached("DebugRenderMemoryStateTexture"));
  KI_Time::ourCurrentTime = locNow;
}

// ---- The tweaker's mouse ----------------------------------------------------------------------

namespace
{
  struct TweakerMouse : public Screen
  {
    void SetUp() override
    {
      // The base comes first, as it makes the engine and the front end that the steps below work
      // with.
      Screen::SetUp();
      myInput = KR_TestConsoleInput::Create();
      // The console gets the addresses of the fixture's own members, so changes made by the
      // tweaker show directly in myCount, myScale and myOn.
      SY3D_Console::AddIntVariable("Tune.Count", &myCount, 3);
      SY3D_Console::AddFloatVariable("Tune.Scale", &myScale, 3);
      SY3D_Console::AddBoolVariable("Tune.On", &myOn, 3);
      // The # stands for the rest of the name, so this one command adds the three variables
      // registered above.
      Run("Tweaker.Add", "Tune.#");
      // A screen wide enough for a column of 420 pixels.
      KR_RenderSettings& locSettings = const_cast<KR_RenderSettings&>(KR_Render::GetInstance()->GetSettings());
      locSettings.myWidth = 1280;
      locSettings.myHeight = 720;
      // Render lays out the entries. PointAt reads their positions, so without this first call
      // there would be no rows to point at.
      SY3D_Tweaker::GetInstance()->Render();
    }
    void TearDown() override
    {
      // The variables are removed while the members they point to still exist. The base's TearDown
      // comes last, the reverse of SetUp.
      SY3D_Console::Remove("Tune.Count");
      SY3D_Console::Remove("Tune.Scale");
      SY3D_Console::Remove("Tune.On");
      KR_TestConsoleInput::Remove();
      Screen::TearDown();
    }
    // Points the cursor at the middle of an entry's row.
    void PointAt(int anIndex)
    {
      const SY3D_Tweaker::Entry& e = SY3D_Tweaker::GetInstance()->GetEntry(anIndex);
      // SetCursor takes screen fractions; 1280 and 720 must match the size given in SetUp. For the
      // first entry at (5, 70) this is 15 / 1280 and 80 / 720, and since rows are 20 pixels apart,
      // 10 down is the middle.
      SY3D_Tweaker::GetInstance()->SetCursor((e.myX + 10.0f) / 1280.0f, (e.myY + 10.0f) / 720.0f);
    }
    // Looks an entry up by name, so the tests do not depend on the order of the list. The -1 for
    // an unknown name also serves to show that an entry is gone.
    int Index(const char* aName)
    {
      SY3D_Tweaker* t = SY3D_Tweaker::GetInstance();
      for (int i = 0; i < t->GetNumEntries(); ++i)
        if (strcmp(t->GetEntry(i).myVariable.myName, aName) == 0)
          return i;
      return -1;
    }
    // One frame: the left button as given, the mouse moved by aDy.
    void Frame(bool aLeftFlag, float aDy, bool aRightFlag = false)
    {
      // The order matters: the input first moves on a frame, then takes this frame's buttons and
      // movement, and Update reads them last.
      myInput->NextFrame();
      myInput->myMouse->myButtons[0].myIsDown = aLeftFlag;
      myInput->myMouse->myButtons[1].myIsDown = aRightFlag;
      // The vertical axis; negative values are upward and raise a number.
      myInput->myMouse->myAxes[1].myValue = aDy;
      SY3D_Tweaker::GetInstance()->Update();
    }
    KR_TestConsoleInput* myInput = nullptr;
    int myCount = 0;
    float myScale = 1.0f;
    bool myOn = false;
  };
}

TEST_F(TweakerMouse, DraggingAnIntegerStepsByWholeStepsOnlyWhenTheFractionAddsUp)
{
  SY3D_Tweaker* t = SY3D_Tweaker::GetInstance();
  ASSERT_EQ(3, t->GetNumEntries());
  PointAt(Index("Tune.Count"));
  // A frame with the button up comes first, so that the next one is a press and not a button held
  // from before.
  Frame(false, 0.0f);  // picked when the button goes down
  Frame(true, 0.0f);
  EXPECT_EQ(Index("Tune.Count"), t->GetSelected());
  // Mouse up by 0.01 a frame: 35 x 0.01 = 0.35 a frame, whole steps at 3
  // frames (1.05), then the carried 0.05 on.
  const int locExpected[] = {0, 0, 1, 1, 1, 2};
  // The sums are 0.35, 0.70 and 1.05, which gives one step and leaves 0.05. Then come 0.40, 0.75
  // and 1.10, which gives the second step on the sixth frame.
  for (int locStep : locExpected)
  {
    Frame(true, -0.01f);
    EXPECT_EQ(locStep, myCount);
  }
  // A right click during the drag puts back the value the drag began with.
  Frame(true, 0.0f, true);
  // The drag had reached 2. The right click gives back 0 and also ends the selection.
  EXPECT_EQ(0, myCount);
  EXPECT_EQ(-1, t->GetSelected());
}

TEST_F(TweakerMouse, FloatsScaleWithTheirValueAndBoolsToggleOncePerDrag)
{
  PointAt(Index("Tune.Scale"));
  Frame(false, 0.0f);
  Frame(true, 0.0f);
  // The step is five times the value but at least 0.2, times the movement: 1 + 5 x 0.1 = 1.5.
  Frame(true, -0.1f);  // 1 + max(5, 0.2) x 0.1
  EXPECT_FLOAT_EQ(1.5f, myScale);
  myInput->SetKey(KI_Input::KEY_CTRL, true);
  // Ctrl makes the drag twenty times finer, 0.1 counting as 0.005. The step now follows the new
  // value, 5 x 1.5 = 7.5, so 1.5 + 0.0375 = 1.5375.
  Frame(true, -0.1f);  // 1.5 + 7.5 x 0.005
  EXPECT_FLOAT_EQ(1.5375f, myScale);
  myInput->SetKey(KI_Input::KEY_CTRL, false);
  // Backspace puts the start value back.
  myInput->SetKey(14, true);
  Frame(true, 0.0f);
  // The value from before the whole drag, not the 1.5 it had before the last step.
  EXPECT_FLOAT_EQ(1.0f, myScale);
  myInput->SetKey(14, false);
  // Lets go of the button, which ends this drag so that the next press can pick another entry.
  Frame(false, 0.0f);

  PointAt(Index("Tune.On"));
  Frame(false, 0.0f);
  // The button goes down on this frame and stays down for two more with large movements. The flag
  // must flip once for the whole drag, not once per frame.
  Frame(true, -1.0f);
  Frame(true, -1.0f);
  Frame(true, -1.0f);
  EXPECT_TRUE(myOn);
}

TEST_F(TweakerMouse, DeleteRemovesTheSelectedEntry)
{
  SY3D_Tweaker* t = SY3D_Tweaker::GetInstance();
  PointAt(Index("Tune.Scale"));
  Frame(false, 0.0f);
  Frame(true, 0.0f);
  // The Delete key, pressed while the entry is selected.
  myInput->SetKey(211, true);
  Frame(true, 0.0f);
  EXPECT_EQ(2, t->GetNumEntries());
  EXPECT_EQ(-1, Index("Tune.Scale"));
  // The selection is an index, so after the removal it could stand for another entry or for none;
  // it is therefore cleared.
  EXPECT_EQ(-1, t->GetSelected());
}

TEST_F(TweakerMouse, EntriesBeyondTheColumnsKeepAnEmptyRectangle)
{
  SY3D_Tweaker* t = SY3D_Tweaker::GetInstance();
  // The layout starts at (5, 70), with rows 20 pixels apart in a column 420 wide. PointAt relies
  // on these positions.
  EXPECT_EQ(5.0f, t->GetEntry(0).myX);
  EXPECT_EQ(70.0f, t->GetEntry(0).myY);
  EXPECT_EQ(90.0f, t->GetEntry(1).myY);
  EXPECT_EQ(420.0f, t->GetEntry(0).myWidth);
  // 320 pixels hold no column of 420: nothing is drawn, nothing can be hit.
  KR_RenderSettings& locSettings = const_cast<KR_RenderSettings&>(KR_Render::GetInstance()->GetSettings());
  locSettings.myWidth = 320;
  locSettings.myHeight = 240;
  // The layout is redone only here, so the new screen size has no effect on the entries before
  // this call.
  t->Render();
  for (int i = 0; i < t->GetNumEntries(); ++i)
    EXPECT_EQ(0.0f, t->GetEntry(i).myWidth);
  SY3D_Tweaker::GetInstance()->SetCursor(0.01f, 0.3f);
  Frame(false, 0.0f);
  Frame(true, 0.0f);
  // With no width on any entry, the press picks nothing.
  EXPECT_EQ(-1, t->GetSelected());
}

// ---- World, bloom and sound commands ------------------------------------------------------------

TEST_F(Screen, WorldCommandsNeedAWorldAndActOnIt)
{
  // Starts true, so the false below can only come from the command.
  bool locResult = true;
  Run("Wireframe", "1", &locResult);
  EXPECT_FALSE(locResult);
  ASSERT_NE(nullptr, myFront->CreateWorld(0, nullptr, true, nullptr, nullptr, nullptr));
  TestWorld& w = *myFront->myMade;
  // "Wireframe 0" without an earlier 1 switches the world's post effects off.
  EXPECT_TRUE(w.myPostFXEnabled);
  Run("Wireframe", "0", &locResult);
  EXPECT_TRUE(locResult);
  EXPECT_FALSE(w.myPostFXEnabled);
  // Switched back on by hand, since the command above turned it off. The next pair then shows that
  // 1 remembers the state and 0 gives it back.
  w.myPostFXEnabled = true;
  Run("Wireframe", "1");
  EXPECT_TRUE(myFront->IsWireframe());
  EXPECT_FALSE(w.myPostFXEnabled);
  Run("Wireframe", "0");
  EXPECT_FALSE(myFront->IsWireframe());
  EXPECT_TRUE(w.myPostFXEnabled);

  Run("DisableAllSY3D", "1");
  // Only part of the switches goes off: water, units, shadows, roads and trees. Grass, sun and
  // decals keep their values, as the next line checks.
  EXPECT_FALSE(w.myRenderWater || w.myRenderUnits || w.myShadowsEnable || w.myRoadsEnabled || w.myRenderTrees);
  EXPECT_TRUE(w.myRenderGrass && w.myRenderSun && w.myRenderDecals);
  Run("DisableAllSY3D", "0");
  EXPECT_TRUE(w.myRenderWater && w.myShadowsEnable);

  // Two numbers are too few, so the world's direction stays and the usage quotes it. A valid call
  // answers with an empty text.
  EXPECT_EQ("usage: SetSunDir 0.5 -0.5 0.0 (current sundir: (0.5,-0.5,0.0))", Run("SetSunDir", "1 2"));
  EXPECT_EQ("", Run("SetSunDir", "0 -1 0.5"));
  EXPECT_FLOAT_EQ(0.5f, w.mySunDirection.z);
  Run("SetSunAMB", "16 32 48");
  // 16, 32 and 48 are 0x10, 0x20 and 0x30, taken as red, green and blue below a full alpha.
  EXPECT_EQ(0xFF102030u, w.myAmbient);
  // Without arguments the command tells the current value. Finding the label at position 0 means
  // the reply begins with it.
  EXPECT_EQ(0, Run("CameraFov", "").find("CameraFov: "));
  EXPECT_EQ(0, Run("CameraPos", "").find("CameraPos: ("));
}

TEST_F(Screen, BloomCommandsReachTheManager)
{
  // A machine with pixel shader 2.0 and bloom asked for.
  myFront->GetHardwareLimitsForTests().myPixelShader20Flag = 1;
  myOptions.myUsePixelShaderVersion = 1;
  myOptions.myPostFXFlag = true;
  myOptions.myPostFXBloomFlag = true;
  // The limits and options changed above take effect through Reset, so the bloom manager is asked
  // for only after it.
  ASSERT_TRUE(myFront->Reset());
  if (!myFront->GetBloomManager())
    GTEST_SKIP() << "bloom is off on this machine's options";
  ZA3D_BloomManager& b = *myFront->GetBloomManager();
  ZavTempDir locDir;
  const std::string locFile = locDir.File("dusk.ini");
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before a command reads it.
  std::ofstream(locFile, std::ios::binary)
    << "<bloom myVersion=\"1\"><setup name=\"Flash\"><phase/></setup><setup name=\"Dusk\"><phase/></setup></bloom>";
  bool locResult = true;
  Run("Bloom.FadeTo", "", &locResult);
  EXPECT_FALSE(locResult);
  // A negative time is a flash: fade-in 0.2 |t|, fade-out |t|.
  Run("Bloom.FadeTo", ("Flash -2 " + locFile).c_str(), &locResult);
  EXPECT_TRUE(locResult);
  ASSERT_EQ(1, b.GetNumSetups());
  EXPECT_EQ(KC_String("Flash"), b.GetSetup(0)->myName);
  // For -2 the fade-in is 0.2 x 2 = 0.4 and the fade-out 2, with no hold between them.
  EXPECT_FLOAT_EQ(0.4f, b.GetSetup(0)->myFadeInTime);
  EXPECT_FLOAT_EQ(0.0f, b.GetSetup(0)->myHoldTime);
  EXPECT_FLOAT_EQ(2.0f, b.GetSetup(0)->myFadeOutTime);
  Run("Bloom.FadeTo", ("Dusk 3 " + locFile).c_str());
  // A positive time is a crossfade: Dusk joins the list with a fade-in of 3 while Flash stays in
  // it and fades out over the same 3.
  ASSERT_EQ(2, b.GetNumSetups());
  EXPECT_EQ(KC_String("Dusk"), b.GetSetup(1)->myName);
  EXPECT_FLOAT_EQ(3.0f, b.GetSetup(1)->myFadeInTime);
  EXPECT_FLOAT_EQ(3.0f, b.GetSetup(0)->myFadeOutDuration);
  Run("Bloom.Enable", "0");
  EXPECT_FALSE(b.IsEnabled());
  // Without an argument the command switches bloom on.
  Run("Bloom.Enable", "");
  EXPECT_TRUE(b.IsEnabled());
  // The demo takes its setups from the default file, which here holds the two written above.
  b.SetDefaultFile(locFile.c_str());
  Run("Bloom.Demo", "");
  EXPECT_TRUE(b.IsDemoMode());
  EXPECT_EQ(2, b.GetNumDemoSetups());
  // Test mode ends demo mode. The names are kept as given, although this test writes no night.ini.
  Run("Bloom.Test", "Night night.ini");
  EXPECT_FALSE(b.IsDemoMode());
  EXPECT_TRUE(b.IsTestMode());
  EXPECT_STREQ("Night", b.GetTestSetupName());
  EXPECT_STREQ("night.ini", b.GetTestFile());
  // A lone 0 leaves test mode, while an empty argument is refused.
  Run("Bloom.Test", "0");
  EXPECT_FALSE(b.IsTestMode());
  Run("Bloom.Test", "", &locResult);
  EXPECT_FALSE(locResult);
}

TEST_F(Screen, SoundFontAndDebugTextureCommands)
{
  EXPECT_EQ("Debug dumping sound files", Run("SoundDump", ""));
  // Each call without an argument moves on to the next style and answers with its name, so the
  // expected order depends on the style the engine starts with.
  const char* const locHints[3] = {"full hint.", "autohint.", "light hint."};
  for (const char* locHint : locHints)
    EXPECT_EQ(locHint, Run("FontStyle", ""));
  EXPECT_EQ("*flush*", Run("FlushFontCache", ""));
  EXPECT_EQ("DebugDrawTexture off", Run("DebugDrawTexture", ""));
  bool locResult = true;
  ZavDebugCapture locCapture;
  Run("DebugDrawTexture", "textures/none_such", &locResult);
  EXPECT_FALSE(locResult);
  // A texture that cannot be found makes the command fail and leaves none set for drawing.
  EXPECT_FALSE(myFront->HasDebugTexture());
}

TEST_F(Screen, TheModelListWithAPrefixNamesTheModelsItBegins)
{
  // Holds the references that the loop at the end gives back; models left alive would turn up in
  // later lists.
  std::vector<KR_TemplateObject*> locModels;
  for (const char* locName : {"terrain_rock", "TERMINAL", "tree", "walls/ter_gate"})
    locModels.push_back(KR_TemplateObject::CreateInMemory(locName));
  EXPECT_EQ("", Run("DumpKRBListToFile", "ter"));
  // The prefix is matched without regard to case and only at the start of the name, so
  // walls/ter_gate is left out although it contains "ter". Names are written in capitals and
  // sorted, one per line.
  EXPECT_EQ("TERMINAL\nTERRAIN_ROCK\n", ZavReadFile("_modellist.txt"));
  EXPECT_EQ("", Run("DumpKRBListToFile", ""));
  // Without a prefix every loaded model is listed. The exact text also requires that no model of
  // an earlier test is still alive.
  EXPECT_EQ("TERMINAL\nTERRAIN_ROCK\nTREE\nWALLS/TER_GATE\n", ZavReadFile("_modellist.txt"));
  // A list that cannot be opened is reported, and the command fails.
  std::filesystem::remove("_modellist.txt");
  // A folder of the same name takes the file's place, so it cannot be opened for writing.
  std::filesystem::create_directory("_modellist.txt");
  {
    ZavDebugCapture locCapture;
    bool locResult = true;
    EXPECT_EQ("couldn't open _modellist.txt", Run("DumpKRBListToFile", "ter", &locResult));
    EXPECT_FALSE(locResult);
    EXPECT_EQ(1, locCapture.CountErrors("does not open"));
  }
  std::filesystem::remove("_modellist.txt");
  for (KR_TemplateObject* locModel : locModels)
    if (locModel)
      locModel->Release();
}
