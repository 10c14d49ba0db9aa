/*
 * Drives the Direct3D 10 renderer against a recording device and checks what reached that device:
 * buffer contents, logged calls, counters and the cached device state. The fixture selects the
 * "record" kind before a renderer exists, and Start then takes a TracingRender through CreateD3D
 * and Init, the order the renderer needs. TracingRender writes the names of its setup, clean and
 * reload steps to locTrace, so the restore tests can simulate a removed device and compare the
 * order of recovery. Much of the state is static and shared between tests, which is why TearDown
 * destroys the renderer and puts the static settings back.
 */
#include "kr_renderd3d10.h"

#include "gpu_device.h"
#include "kr_d3d10statepool.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_renderdummy.h"
#include "kr_renderlock.h"
#include "kr_renderstates.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
  // Filled by the overrides of TracingRender. SetUp empties it, and Start does so again, so a test
  // sees only the steps that follow its own setup.
  std::vector<std::string> locTrace;
  // -1 means that no quit was asked for; 0 cannot serve for that, since it is the code the
  // renderer quits with.
  int locQuitCode = -1;
  // Takes the place of the real quit function, so that a renderer that gives up leaves a code to
  // check and the test process runs on.
  void locQuit(int aCode) { locQuitCode = aCode; }
  // Indexed directly by the step number of ReloadStep, so the order must follow those numbers and
  // a step outside 0 to 6 would read past the end.
  const char* locStepNames[] = {"queries", "shaders", "buffers", "textures", "surfaces", "meshes", "callbacks"};

  // Notes each step and passes it on to the base class, so the renderer behaves as usual. The name
  // is stored before the base call, which keeps a failing step in the trace.
  class TracingRender : public KR_RenderD3D10
  {
  public:
    static TracingRender* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      TracingRender* locRender = new TracingRender();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
    bool SetupDX() override
    {
      locTrace.push_back("SetupDX");
      return KR_RenderD3D10::SetupDX();
    }
    void Clean(bool aFullFlag) override
    {
      locTrace.push_back("Clean");
      KR_RenderD3D10::Clean(aFullFlag);
    }

  protected:
    bool ReloadStep(int aStep, const char* aFunctionName) override
    {
      locTrace.push_back(locStepNames[aStep]);
      return KR_RenderD3D10::ReloadStep(aStep, aFunctionName);
    }
  };

  class RenderD3D10Test : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      locTrace.clear();
      locQuitCode = -1;
      KR_RenderD3D10::SetDeviceKind("record");
      // Without this, failed restores would wait between tries and slow the tests down; TearDown
      // puts the 500 ms back.
      KR_RenderD3D::ourRestoreRetryDelayMs = 0;
      KR_RenderD3D::ourQuitFunction = &locQuit;
      KR_Error::ResetForTest();
    }
    // Runs even when an ASSERT has ended the test early, so the next test does not inherit a
    // renderer, a device kind or the quit function of this one.
    void TearDown() override
    {
      KR_Render::Destroy();
      KR_RenderD3D10::SetDeviceKind(nullptr);
      KR_RenderD3D::ourQuitFunction = nullptr;
      KR_RenderD3D::ourRestoreRetryDelayMs = 500;
    }

    // Gives a ready 64 x 32 renderer with a stencil buffer. The checks are EXPECTs because an
    // ASSERT returns without a value and cannot be used in a function that returns one.
    TracingRender* Start()
    {
      KR_RenderSettings locSettings;
      locSettings.myWidth = 64;
      locSettings.myHeight = 32;
      locSettings.myColorDepth = 32;
      locSettings.myStencilBuffer = true;
      TracingRender* locRender = TracingRender::Make();
      EXPECT_TRUE(locRender->CreateD3D(nullptr));
      EXPECT_TRUE(locRender->Init(locSettings));
      locTrace.clear();
      return locRender;
    }

    // EndDraw is called only after a BeginDraw that succeeded. The result tells whether the frame
    // was drawn, which is also how the tests see whether a restore worked.
    static bool Frame(KR_RenderD3D10* aRender)
    {
      const bool locDrawn = aRender->BeginDraw(true);
      if (locDrawn)
        aRender->EndDraw();
      return locDrawn;
    }
  };

  bool locCallbackOk(bool, void*) { return true; }
  // Succeeds when called with false and fails when called with true, so only the reloading half of
  // a device reset breaks.
  bool locCallbackFails(bool aReloadFlag, void*) { return !aReloadFlag; }
}

TEST_F(RenderD3D10Test, SetsUpClearsAndPresents)
{
  TracingRender* locRender = Start();
  GPU_Device* locDevice = locRender->GetDevice();
  ASSERT_TRUE(locDevice);
  EXPECT_STREQ("record", locDevice->GetKind());
  EXPECT_EQ(0xA00, locRender->GetApiVersion());
  EXPECT_EQ(4096, locRender->GetCaps().myMaxTextureSize);
  const KR_D3D10Screen* locScreen = locRender->GetMainScreen();
  ASSERT_TRUE(locScreen);
  EXPECT_EQ(64, locScreen->myWidth);
  ASSERT_TRUE(locRender->BeginDraw(true));
  locRender->Clear(nullptr, 1 | 2 | 4, 0xFF102030, 1.0f, 0);
  locRender->EndDraw();
  EXPECT_EQ(1u, locDevice->GetCount(GPU_COUNT_PRESENTS));
  const std::vector<uint8_t>* locPixels = GPU_GetRecordedData(locDevice, locScreen->myBackBuffer, 0);
  ASSERT_TRUE(locPixels);
  ASSERT_EQ(64u * 32u * 4u, locPixels->size());
  const std::vector<uint8_t> locFirst(locPixels->begin(), locPixels->begin() + 4);
  // The clear colour is ARGB, but the bytes in the back buffer run red, green, blue, alpha:
  // 0xFF102030 is stored as 10 20 30 FF. The first and the last pixel are compared to show that
  // the clear reached both ends.
  EXPECT_EQ((std::vector<uint8_t>{0x10, 0x20, 0x30, 0xFF}), locFirst);
  EXPECT_EQ((std::vector<uint8_t>{0x10, 0x20, 0x30, 0xFF}), std::vector<uint8_t>(locPixels->end() - 4, locPixels->end()));
  // Constant buffer i holds 304 + 16 i bytes.
  const std::vector<uint8_t>* locLast = GPU_GetRecordedData(locDevice, locRender->GetConstantBuffer(255), 0);
  ASSERT_TRUE(locLast);
  // 304 + 16 * 255 = 304 + 4080 = 4384.
  EXPECT_EQ(4384u, locLast->size());
}

TEST_F(RenderD3D10Test, BeginDrawWritesColourWithoutAlpha)
{
  TracingRender* locRender = Start();
  // Whatever the last frame left, a new frame writes red, green and blue only.
  KR_RenderStates locAll;
  locAll.myColorWriteMask = 15;
  locRender->ApplyRenderStates(locAll, KR_RenderStates::GROUP_COLORWRITE);
  // Makes sure that the mask really was 15 before the frame; otherwise the 7 below could be a
  // leftover and prove nothing.
  EXPECT_EQ(15, KR_RenderD3D10::GetDeviceState().myRequestedBlend.myWriteMask[0]);
  ASSERT_TRUE(locRender->BeginDraw(true));
  // The requested blend and the description in use are kept apart, and BeginDraw has to bring both
  // to 7, that is red 1 + green 2 + blue 4.
  EXPECT_EQ(7, KR_RenderD3D10::GetDeviceState().myRequestedBlend.myWriteMask[0]);
  EXPECT_EQ(7, KR_RenderD3D10::GetDeviceState().myBlendDesc.myWriteMask[0]);
  locRender->EndDraw();
}

TEST_F(RenderD3D10Test, AdapterListHoldsEachSizeOnceAt32Bits)
{
  // Two refresh rates of one size, a second size, and a size offered only
  // in another pixel format.
  const GPU_DisplayMode locModes[] = {
    {800, 600, 60, 1, GPU_FORMAT_B8G8R8A8_UNORM},
    {800, 600, 75, 1, GPU_FORMAT_B8G8R8A8_UNORM},
    {1024, 768, 60, 1, GPU_FORMAT_B8G8R8A8_UNORM},
    {1280, 1024, 60, 1, GPU_FORMAT_R8G8B8A8_UNORM},
  };
  // Has to come before CreateD3D, which reads the modes when it builds the adapter list.
  GPU_SetRecordDisplayModes(locModes, 4);
  struct DefaultModesAgain
  {
    // A destructor does the reset so that it also happens when an ASSERT leaves the test early;
    // the modes are global to the recording device.
    ~DefaultModesAgain() { GPU_SetRecordDisplayModes(nullptr, 0); }
  } locDefaultModesAgain;
  TracingRender* locRender = TracingRender::Make();
  // Without options nothing is listed.
  ASSERT_TRUE(locRender->CreateD3D(nullptr));
  EXPECT_EQ(0, locRender->GetAdapterList().Count());
  KR_RenderCreateOptions locOptions;
  // The second round shows that CreateD3D rebuilds the list: if it appended, the adapter count
  // would be 2.
  for (int locCall = 0; locCall < 2; ++locCall)
  {
    ASSERT_TRUE(locRender->CreateD3D(&locOptions));
    const KR_AdapterList& locList = locRender->GetAdapterList();
    ASSERT_EQ(1, locList.Count());
    EXPECT_EQ(0, locList[0].myOrdinal);
    EXPECT_TRUE(locList[0].myFullStencilFlag);
    EXPECT_TRUE(locList[0].mySecondFlag);
    EXPECT_STREQ("Recording adapter", static_cast<const char*>(locList[0].myDescription));
    ASSERT_EQ(1, locList[0].myDisplayDevices.Count());
    EXPECT_STREQ("\\\\.\\DISPLAY1", static_cast<const char*>(locList[0].myDisplayDevices[0].myName));
    const KC_GrowingArray<KR_DisplayMode>& locListed = locList[0].myDisplayDevices[0].myModes;
    // Of the four modes, the two of 800 x 600 fall together and the 1280 x 1024 one is dropped for
    // its format, which leaves two in their original order.
    ASSERT_EQ(2, locListed.Count());
    EXPECT_EQ(800, locListed[0].myWidth);
    EXPECT_EQ(600, locListed[0].myHeight);
    EXPECT_EQ(32, locListed[0].myBitsPerPixel);
    EXPECT_EQ(1024, locListed[1].myWidth);
    EXPECT_EQ(32, locListed[1].myBitsPerPixel);
  }
  // The device made to ask is gone again.
  EXPECT_EQ(0, KR_RenderD3D::GetTrackedResourceCount());
}

TEST_F(RenderD3D10Test, ResourceStatsReplaceTheTextWithANote)
{
  TracingRender* locRender = Start();
  KC_String locText = "earlier text";
  locRender->DumpResourceStats(locText);
  EXPECT_STREQ("Not yet implemented", static_cast<const char*>(locText));
}

TEST_F(RenderD3D10Test, RemovalAtEndSceneIsRestoredByTheNextBeginDraw)
{
  TracingRender* locRender = Start();
  const int locQuery = locRender->CreateOcclusionQuery();
  ASSERT_EQ(0, locQuery);
  ASSERT_TRUE(Frame(locRender));
  ASSERT_TRUE(locRender->BeginDraw(true));
  // The value is DXGI_ERROR_DEVICE_REMOVED, the reason Direct3D gives for a lost device.
  locRender->GetDevice()->SimulateRemoval(0x887A0005);
  locRender->EndDraw();
  EXPECT_FALSE(KR_RenderD3D::ourDeviceReadyFlag);
  EXPECT_TRUE(KR_RenderD3D::ourRestoreNeededFlag);
  // EndDraw only marks the loss in the two flags; cleaning and setting up wait for the next
  // BeginDraw.
  EXPECT_TRUE(locTrace.empty());
  ZavDebugCapture locLog;
  ASSERT_TRUE(Frame(locRender));
  const std::vector<std::string> locExpected = {"Clean",    "SetupDX",  "queries", "shaders",  "buffers",
                                                "textures", "surfaces", "meshes",  "callbacks"};
  // The old objects must go before the new device is set up, and the reload steps then run in the
  // order of their numbers, with the callbacks last. The same BeginDraw that restores also goes on
  // to draw the frame.
  EXPECT_EQ(locExpected, locTrace);
  EXPECT_EQ(1, locLog.CountDebug("Restoring device after load"));
  EXPECT_TRUE(KR_RenderD3D::ourDeviceReadyFlag);
  EXPECT_EQ(0u, locRender->GetDevice()->GetRemovedReason());
  EXPECT_EQ(64, locRender->GetSettings().myWidth);
  // The query handle refers to a working query on the new device (read
  // under the render lock, as the 3D layer does).
  KR_RenderLock locLock;
  // The handle was given out before the loss and is used unchanged, so the restore must keep
  // handles valid while it replaces the query behind them. Nothing is drawn between begin and end,
  // hence the result 0.
  locRender->BeginOcclusionQuery(locQuery);
  locRender->EndOcclusionQuery(locQuery);
  EXPECT_EQ(0, locRender->GetOcclusionQueryResult(locQuery));
}

TEST_F(RenderD3D10Test, FailingCallbackIsReportedByItsIndex)
{
  TracingRender* locRender = Start();
  locRender->AddResourceCallback(&locCallbackOk, nullptr);
  locRender->AddResourceCallback(&locCallbackOk, nullptr);
  locRender->AddResourceCallback(&locCallbackFails, nullptr);
  ZavDebugCapture locLog;
  // Resizing runs the resource callbacks again with the reload flag set. The first two succeed,
  // the third fails, and the message names it by its index from zero, 2.
  EXPECT_FALSE(locRender->Resize(80, 40, 0, 0));
  EXPECT_EQ(1, locLog.CountDebug("myResourceCallbacks[2].myFunction failed"));
  EXPECT_FALSE(KR_RenderD3D::ourDeviceReadyFlag);
}

TEST_F(RenderD3D10Test, FifthFailedRestoreGivesUp)
{
  TracingRender* locRender = Start();
  ASSERT_TRUE(locRender->BeginDraw(true));
  locRender->GetDevice()->SimulateRemoval(1);
  locRender->EndDraw();
  // The kind is read when a device is created, so from here on every restore fails while the
  // renderer itself stays as it is.
  KR_RenderD3D10::SetDeviceKind("none");  // no such device: every creation fails
  ZavDebugCapture locLog;
  // Catches the assert raised on giving up, so that it can be counted.
  ZavAssertCatcher locAsserts;
  // Each failed frame adds one try, giving 1, 2, 3 and 4, with no assert yet; the fifth failure
  // below logs, asserts and calls the quit function.
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_FALSE(Frame(locRender));
    EXPECT_EQ(i + 1, KR_RenderD3D::ourRestoreTries);
  }
  EXPECT_EQ(0, locAsserts.Count());
  EXPECT_FALSE(Frame(locRender));
  EXPECT_EQ(1, locLog.CountErrors("Failed 5 times, giving up!"));
  ASSERT_EQ(1, locAsserts.Count());
  EXPECT_EQ(0, locQuitCode);
  EXPECT_EQ(14, KR_Error::GetLastError());
  KR_RenderD3D10::SetDeviceKind("record");
  // The quit function here returns, so the renderer is still there and can try again. A restore
  // that succeeds sets the count of tries back to 0.
  EXPECT_TRUE(Frame(locRender));
  EXPECT_EQ(0, KR_RenderD3D::ourRestoreTries);
}

TEST_F(RenderD3D10Test, CleanReleasesEveryDeviceObject)
{
  TracingRender* locRender = Start();
  KR_VertexBuffer* locStatic = locRender->CreateVertexBuffer(8, 12, 0, 0, 0);
  ASSERT_TRUE(locStatic);
  ASSERT_TRUE(Frame(locRender));
  EXPECT_GT(KR_RenderD3D::GetTrackedResourceCount(), 0);
  ZavDebugCapture locLog;
  locRender->Clean(false);
  EXPECT_EQ(0, KR_RenderD3D::GetTrackedResourceCount());
  // This line is expected only when something is left over, so a full clean must not write it.
  EXPECT_EQ(0, locLog.CountDebug("DX resources after cleaning"));
  EXPECT_EQ(nullptr, locRender->GetDevice());
  // The state pool is reached through a static call and is still there after the clean, but its
  // blend states belonged to the old device and must be gone.
  EXPECT_EQ(0, KR_RenderD3D10::GetStatePool()->GetBlendStateCount());
  // Clean has taken the device away, but the buffer object still belongs to the test, so
  // destroying it has to work without a device.
  locRender->DestroyVertexBuffer(locStatic);
}

TEST_F(RenderD3D10Test, DynamicFillsAppendAndWrap)
{
  TracingRender* locRender = Start();
  // 10 vertices of 12 bytes make 120 bytes, the limit that the third fill runs into.
  KR_VertexBuffer* v = locRender->CreateVertexBuffer(10, 12, 0, KR_BUFFERUSAGE_DYNAMIC, 0);
  ASSERT_TRUE(v);
  D3D10VertexBuffer* b = static_cast<D3D10VertexBuffer*>(v);
  GPU_Device* locDevice = locRender->GetDevice();
  GPU_SetCallLogging(locDevice, true);
  ASSERT_TRUE(locRender->BeginDraw(true));
  const float locVertices[10 * 3] = {};
  KR_VertexBufferList locList{{v}, 1};
  // {vertices, write position after the fill, map type}
  struct Step { int myCount; int myPosition; int myMapType; } locSteps[] = {
    {3, 0, GPU_MAP_WRITE_DISCARD},        // first fill of the frame
    {4, 36, GPU_MAP_WRITE_NO_OVERWRITE},  // after the 3 drawn
    {4, 0, GPU_MAP_WRITE_DISCARD},        // 84 + 48 bytes do not fit 120
  };
  // The first fill starts at 0 and takes 3 * 12 = 36 bytes. The second goes to 36 without
  // overwriting what was drawn and ends at 36 + 48 = 84. The third would end at 132, past 120, so
  // it starts again at 0 and discards the old contents.
  for (const Step& s : locSteps)
  {
    int locStart = -1;
    // Only calls logged after this point are searched; otherwise the discard of the first step
    // would also satisfy the third.
    const size_t locLogSize = GPU_GetCallLog(locDevice)->size();
    ASSERT_TRUE(locRender->FillVertexBuffer(v, locVertices, s.myCount, &locStart));
    // The start vertex stays 0 because the place inside the buffer is passed as a byte offset when
    // the buffer is bound, which the check after the draw confirms.
    EXPECT_EQ(0, locStart);
    EXPECT_EQ(s.myPosition, b->myMemIndex) << s.myCount;
    const std::vector<std::string>& locLog = *GPU_GetCallLog(locDevice);
    const std::string locMap = "Map " + std::to_string(b->myBuffer) + " 0 " + std::to_string(s.myMapType);
    EXPECT_NE(locLog.end(), std::find(locLog.begin() + long(locLogSize), locLog.end(), locMap)) << locMap;
    locRender->DrawVertexBuffer(locList, KR_DRAWTYPES_TRIANGLELIST, s.myCount);
    EXPECT_EQ(uint32_t(s.myPosition), KR_RenderD3D10::GetDeviceState().myOffsets[0]);
  }
  EXPECT_EQ(3u, locDevice->GetCount(GPU_COUNT_DRAWS));
  locRender->EndDraw();
  // A failed map copies nothing, reports error 17 and leaves nothing mapped.
  ASSERT_TRUE(locRender->BeginDraw(true));
  locDevice->SimulateRemoval(1);
  EXPECT_FALSE(locRender->FillVertexBuffer(v, locVertices, 3, nullptr));
  EXPECT_EQ(17, KR_Error::GetLastError());
  EXPECT_FALSE(b->myVBMappedFlag);
  // Takes the removal back before the frame ends, so that EndDraw does not find a lost device and
  // mark it for a restore.
  locDevice->SimulateRemoval(0);
  locRender->EndDraw();
  locRender->DestroyVertexBuffer(v);
}

TEST_F(RenderD3D10Test, StaticBuffersAndIndexedDrawsSendTheirData)
{
  TracingRender* locRender = Start();
  KR_VertexBuffer* v = locRender->CreateVertexBuffer(4, 12, 0, 0, 0);
  KR_IndexBuffer* i = locRender->CreateIndexBuffer(6, 0, 0, 0);
  ASSERT_TRUE(v && i);
  void* locPointer = nullptr;
  ASSERT_TRUE(locRender->LockIndexBuffer(i, &locPointer, 0, -1));
  const uint16_t locIndices[6] = {0, 1, 2, 2, 1, 3};
  memcpy(locPointer, locIndices, sizeof(locIndices));
  // What was written through the locked pointer is looked for on the device only after this call,
  // so the unlock must not be left out.
  locRender->UnlockIndexBuffer(i);
  const std::vector<uint8_t>* locData =
    GPU_GetRecordedData(locRender->GetDevice(), static_cast<D3D10IndexBuffer*>(i)->myBuffer, 0);
  ASSERT_TRUE(locData);
  EXPECT_EQ(0, memcmp(locData->data(), locIndices, sizeof(locIndices)));
  float locRegisters[5][4] = {};
  locRender->SetVertexShaderConstants(0, &locRegisters[0][0], 5);
  ASSERT_TRUE(locRender->BeginDraw(true));
  locRender->SetVertexShaderConstants(0, &locRegisters[0][0], 5);
  // Logging starts after the constants were set, so a Map of a constant buffer found below was
  // made by the draw: setting constants does not send them yet.
  GPU_SetCallLogging(locRender->GetDevice(), true);
  KR_VertexBufferList locList{{v}, 1};
  // 4 vertices and 2 triangles; a triangle list takes 3 indices each, which gives the 6 of the
  // logged call.
  locRender->DrawIndexedVertexBuffer(locList, i, KR_DRAWTYPES_TRIANGLELIST, 4, 2, 0);
  const std::vector<std::string>& locLog = *GPU_GetCallLog(locRender->GetDevice());
  EXPECT_NE(locLog.end(), std::find(locLog.begin(), locLog.end(), "DrawIndexed 6 0 0"));
  // Five registers go through constant buffer 4, the one at index count - 1. The 4 at the end is
  // the map type for write discard.
  EXPECT_NE(locLog.end(), std::find(locLog.begin(), locLog.end(),
                                    "Map " + std::to_string(locRender->GetConstantBuffer(4)) + " 0 4"));
  locRender->EndDraw();
  locRender->DestroyIndexBuffer(i);
  locRender->DestroyVertexBuffer(v);
}

TEST(RenderD3D10FullscreenSize, NearestModeOfTheBits)
{
  struct Row
  {
    const char* myWhat;
    std::vector<KR_DisplayMode> myModes;
    int myWidth, myHeight;       // asked
    int myWantWidth, myWantHeight;
  };
  // Worked out: for 1280 x 1000 the heights are 40 and 24 away, so 1024 wins. For 1000 x 1000 both
  // modes are 24 away in each direction, and the first listed is kept.
  const Row locRows[] = {
    {"an exact mode is kept", {{800, 600, 32}, {1280, 1024, 32}}, 800, 600, 800, 600},
    {"same width, nearer height", {{1280, 960, 32}, {1280, 1024, 32}}, 1280, 1000, 1280, 1024},
    {"a later mode must be strictly nearer", {{1024, 1024, 32}, {976, 976, 32}}, 1000, 1000, 1024, 1024},
    {"modes of other bits do not count", {{1000, 1000, 16}, {1600, 1200, 32}}, 1000, 1000, 1600, 1200},
    {"no mode of the bits gives 1024 x 768", {{1000, 1000, 16}}, 1000, 1000, 1024, 768},
  };
  for (const Row& locRow : locRows)
  {
    KR_AdapterList locAdapters(0, 1);
    KR_AdapterInfo locAdapter;
    KR_DisplayDevice locDisplay;
    for (const KR_DisplayMode& locMode : locRow.myModes)
      locDisplay.myModes.Add(locMode);
    locAdapter.myDisplayDevices.Add(locDisplay);
    locAdapters.Add(locAdapter);
    int locWidth = locRow.myWidth, locHeight = locRow.myHeight;
    // Width and height go in as the wish and come back as the choice. The result is true even when
    // no mode fits and 1024 x 768 is used.
    EXPECT_TRUE(KR_RenderD3D10::ChooseFullscreenSize(locAdapters, 32, locWidth, locHeight)) << locRow.myWhat;
    EXPECT_EQ(locRow.myWantWidth, locWidth) << locRow.myWhat;
    EXPECT_EQ(locRow.myWantHeight, locHeight) << locRow.myWhat;
  }
  // Without a display device nothing changes.
  KR_AdapterList locEmpty(0, 1);
  // Sizes that no mode or default has, so a change would show.
  int locWidth = 333, locHeight = 222;
  EXPECT_FALSE(KR_RenderD3D10::ChooseFullscreenSize(locEmpty, 32, locWidth, locHeight));
  EXPECT_EQ(333, locWidth);
  EXPECT_EQ(222, locHeight);
}

TEST_F(RenderD3D10Test, FullScreenTakesTheNearestListedSize)
{
  const GPU_DisplayMode locModes[] = {{800, 600, 60, 1, GPU_FORMAT_B8G8R8A8_UNORM},
                                      {1024, 768, 60, 1, GPU_FORMAT_B8G8R8A8_UNORM}};
  GPU_SetRecordDisplayModes(locModes, 2);
  struct DefaultModesAgain
  {
    ~DefaultModesAgain() { GPU_SetRecordDisplayModes(nullptr, 0); }
  } locDefaultModesAgain;
  TracingRender* locRender = TracingRender::Make();
  KR_RenderCreateOptions locOptions;
  // The options are needed here: without them the adapter list stays empty and there is no listed
  // size to choose from.
  ASSERT_TRUE(locRender->CreateD3D(&locOptions));
  KR_RenderSettings locSettings;
  locSettings.myWidth = 900;
  locSettings.myHeight = 700;
  locSettings.myColorDepth = 32;
  locSettings.myFullscreen = true;
  ASSERT_TRUE(locRender->Init(locSettings));
  // 900 x 700 is 100 and 100 away from 800 x 600, and 124 and 68 away from 1024 x 768. The squares
  // add up to 20000 for both, a tie that leaves the first listed; plain sums, 200 against 192,
  // would pick the other.
  EXPECT_EQ(800, locRender->GetSettings().myWidth);
  EXPECT_EQ(600, locRender->GetSettings().myHeight);
  ASSERT_NE(locRender->GetMainScreen(), nullptr);
  EXPECT_EQ(800, locRender->GetMainScreen()->myWidth);
}

namespace
{
  KR_RenderSettings locMultisampled(int aSamples)
  {
    KR_RenderSettings locSettings;
    locSettings.myWidth = 16;
    locSettings.myHeight = 8;
    locSettings.myColorDepth = 32;
    locSettings.myFullscreen = false;
    locSettings.myStencilBuffer = true;
    locSettings.myFSAA = aSamples;
    return locSettings;
  }
}

TEST_F(RenderD3D10Test, MultisampledScreenHasAResolvedCopyTarget)
{
  TracingRender* locRender = TracingRender::Make();
  ASSERT_TRUE(locRender->CreateD3D(nullptr));
  ASSERT_TRUE(locRender->Init(locMultisampled(4)));
  EXPECT_TRUE(locRender->IsMultisampled());
  const KR_D3D10Screen* locScreen = locRender->GetMainScreen();
  ASSERT_NE(locScreen, nullptr);
  // The back buffer cannot be read by shaders; its copy can.
  EXPECT_EQ(0u, locScreen->myShaderView);
  EXPECT_NE(0u, locScreen->myCopyTarget);
  EXPECT_NE(0u, locScreen->myCopyTargetShaderView);
  EXPECT_NE(0u, locScreen->myCopyTargetView);
  // Read-back and copies resolve the back buffer first.
  ASSERT_TRUE(locRender->BeginDraw(true));
  locRender->Clear(nullptr, 1, 0xFF102030u, 1.0f, 0);
  // One 32-bit value per pixel, so the array must hold width times height, here 16 * 8 = 128.
  std::vector<uint32_t> locPixels(16 * 8, 0);
  ASSERT_TRUE(locRender->DumpScreenTemp(locPixels.data(), true));
  // The read-back gives ARGB values like the one passed to Clear, unlike the raw back buffer
  // bytes, which start with red.
  EXPECT_EQ(0xFF102030u, locPixels[0]);
  EXPECT_EQ(0xFF102030u, locPixels.back());
  locRender->EndDraw();
}

TEST_F(RenderD3D10Test, RefusedSampleCountIsRetriedWithoutMultisampling)
{
  // Zero quality levels for 4 samples means that the device refuses them; the 4 has to be the
  // count passed to locMultisampled below.
  GPU_SetRecordMultisampleLevels(4, 0);
  struct LevelsAgain
  {
    ~LevelsAgain() { GPU_ResetRecordMultisampleLevels(); }
  } locLevelsAgain;
  ZavDebugCapture locLog;
  TracingRender* locRender = TracingRender::Make();
  ASSERT_TRUE(locRender->CreateD3D(nullptr));
  ASSERT_TRUE(locRender->Init(locMultisampled(4)));
  EXPECT_EQ(1, locLog.CountDebug("Failed to create swapchain, trying again with no AA"));
  EXPECT_FALSE(locRender->IsMultisampled());
  // The settings are changed to what was really created, so later readers see 1 and not the 4 that
  // was asked for.
  EXPECT_EQ(1, locRender->GetSettings().myFSAA);
  EXPECT_EQ(0, locRender->GetSettings().myCSAALevel);
  const KR_D3D10Screen* locScreen = locRender->GetMainScreen();
  ASSERT_NE(locScreen, nullptr);
  // Without multisampling shaders can read the back buffer directly, so it has a shader view and
  // no copy is made.
  EXPECT_EQ(0u, locScreen->myCopyTarget);
  EXPECT_NE(0u, locScreen->myShaderView);
}

TEST_F(RenderD3D10Test, RenderingToTheCopyTargetAndBack)
{
  // Without multisampling there is no copy target to draw into.
  {
    TracingRender* locPlain = Start();
    KR_RenderLock locLock;
    EXPECT_FALSE(locPlain->SetRenderToCopyTarget(true, true));
    KR_Render::Destroy();
  }
  TracingRender* locRender = TracingRender::Make();
  ASSERT_TRUE(locRender->CreateD3D(nullptr));
  ASSERT_TRUE(locRender->Init(locMultisampled(4)));
  GPU_Device* locDevice = locRender->GetDevice();
  const KR_D3D10Screen* locScreen = locRender->GetMainScreen();
  ASSERT_TRUE(locRender->BeginDraw(true));
  KR_RenderLock locLock;
  // Switching on resolves the back buffer into the copy, which clears then reach.
  locRender->Clear(nullptr, 1, 0xFF0000FFu, 1.0f, 0);
  // The resolve counts as a copy. Comparing with this value shows one copy for the first switch
  // and none for the repeated one.
  const uint64_t locCopies = locDevice->GetCount(GPU_COUNT_COPIES);
  ASSERT_TRUE(locRender->SetRenderToCopyTarget(true, true));
  EXPECT_EQ(locCopies + 1, locDevice->GetCount(GPU_COUNT_COPIES));
  EXPECT_TRUE(locRender->SetRenderToCopyTarget(true, true));  // asked again: nothing happens
  EXPECT_EQ(locCopies + 1, locDevice->GetCount(GPU_COUNT_COPIES));
  locRender->Clear(nullptr, 1, 0xFF00FF00u, 1.0f, 0);
  const std::vector<uint8_t>* locCopy = GPU_GetRecordedData(locDevice, locScreen->myCopyTarget, 0);
  ASSERT_TRUE(locCopy);
  // The copy is green and the back buffer below still blue, so the second clear went to the copy
  // target alone.
  EXPECT_EQ((std::vector<uint8_t>{0x00, 0xFF, 0x00, 0xFF}), std::vector<uint8_t>(locCopy->begin(), locCopy->begin() + 4));
  const std::vector<uint8_t>* locBack = GPU_GetRecordedData(locDevice, locScreen->myBackBuffer, 0);
  ASSERT_TRUE(locBack);
  EXPECT_EQ((std::vector<uint8_t>{0x00, 0x00, 0xFF, 0xFF}), std::vector<uint8_t>(locBack->begin(), locBack->begin() + 4));
  // Switching off draws the copy over the back buffer through the copy quad.
  const uint64_t locDraws = locDevice->GetCount(GPU_COUNT_DRAWS);
  ASSERT_TRUE(locRender->SetRenderToCopyTarget(false, true));
  EXPECT_EQ(locDraws + 1, locDevice->GetCount(GPU_COUNT_DRAWS));
  EXPECT_FALSE(locRender->IsRenderingToCopyTarget());
  locRender->EndDraw();
}
