/*
 * Runs the Direct3D 9 renderer on a Gpu9 device whose adapters, removals, failures and query
 * results the tests set by hand, and checks the renderer by its trace, device states, error codes
 * and captured log. Start takes a TracingRender through CreateD3D and Init and then empties the
 * trace, so what a test reads there comes from its own later steps. Adapter tables and caps files
 * act during set-up and have to be in place before Init. The renderer and much of its state are
 * static, so the fixture resets them before each test and destroys the renderer after it.
 */
#include "kr_renderd3d9.h"

#include "gpu9_device.h"
#include "kc_misc.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_particleemitter.h"
#include "kr_renderfactory.h"
#include "kr_renderstates.h"
#include "kr_surface.h"
#include "kr_surfacehooks.h"
#include "kr_testrender.h"
#include "kr_texture.h"
#include "os_fpu.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{
  // What the renderer did during a restore: "Clean", "SetupDX" and the
  // reload steps by name.
  std::vector<std::string> locTrace;
  // Number of the reload step that TracingRender refuses; -1 matches no step, so all of them run.
  int locFailingStep = -1;
  // Stays -1 until the renderer calls its quit function, which makes a quit with code 0
  // distinguishable from no quit.
  int locQuitCode = -1;
  void locQuit(int aCode) { locQuitCode = aCode; }

  // Indexed by the step number given to ReloadStep, so the order here must follow the renderer's
  // step numbers. The restore test also compares the trace against this order.
  const char* locStepNames[] = {"queries", "shaders", "buffers", "textures", "surfaces", "meshes", "callbacks"};

  // Notes each call before passing it to the base class, so a call that fails is in the trace as
  // well.
  class TracingRender : public KR_RenderD3D9
  {
  public:
    // Callers do not delete the result: it becomes ourInstance, and the tests end it with
    // KR_Render::Destroy.
    static TracingRender* Make()
    {
      // Both values are static, and creating a renderer through the factory with a window sets the
      // flag. Left set, it would let the second Init succeed in the test that expects it to fail.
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
      return KR_RenderD3D9::SetupDX();
    }
    void Clean(bool aFullFlag) override
    {
      locTrace.push_back("Clean");
      KR_RenderD3D9::Clean(aFullFlag);
    }

  protected:
    // The refused step is put in the trace first and then returns false without reaching the base
    // class, so it is the last name there when the reload stops.
    bool ReloadStep(int aStep, const char* aFunctionName) override
    {
      locTrace.push_back(locStepNames[aStep]);
      if (aStep == locFailingStep)
        return false;
      return KR_RenderD3D9::ReloadStep(aStep, aFunctionName);
    }
  };

  // Basis for the tests, which change single fields of the result before they call Start. Settings
  // are read by Init, so changes to the copy after that have no effect on the renderer.
  KR_RenderSettings locSettings(int aWidth = 64, int aHeight = 32)
  {
    KR_RenderSettings locSettings;
    locSettings.myWidth = aWidth;
    locSettings.myHeight = aHeight;
    locSettings.myColorDepth = 32;
    locSettings.myFullscreen = false;
    locSettings.myStencilBuffer = true;
    return locSettings;
  }

  class RenderD3D9Test : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      locTrace.clear();
      locFailingStep = -1;
      locQuitCode = -1;
      // Drops an adapter table or pending creation failures that an earlier test may have left,
      // since both live outside the renderer.
      Gpu9_SetAdapterTable(nullptr, 0);
      Gpu9_FailNextDeviceCreations(0, GPU9_OK);
      KR_RenderD3D9::SetCapsFileName(myDir.File("krendercaps.txt").c_str());
      // Failed restores are retried without a wait; TearDown puts 500 ms back.
      KR_RenderD3D::ourRestoreRetryDelayMs = 0;
      // Giving up on a restore ends in this function, which only records the code, so the test can
      // go on and look at it.
      KR_RenderD3D::ourQuitFunction = &locQuit;
      KR_Error::ResetForTest();
    }
    void TearDown() override
    {
      // Comes first, while the test's quit function and retry delay are still in force. Some tests
      // have already destroyed their renderer, so a call without one has to be allowed.
      KR_Render::Destroy();
      KR_RenderD3D9::SetCapsFileName(nullptr);
      KR_RenderD3D::ourQuitFunction = nullptr;
      KR_RenderD3D::ourRestoreRetryDelayMs = 500;
      Gpu9_SetAdapterTable(nullptr, 0);
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed Init
    // is therefore reported, yet the test goes on with the pointer. Tests in which Init is meant
    // to fail call Make, CreateD3D and Init themselves.
    TracingRender* Start(const KR_RenderSettings& someSettings = locSettings())
    {
      TracingRender* locRender = TracingRender::Make();
      EXPECT_TRUE(locRender->CreateD3D(nullptr));
      EXPECT_TRUE(locRender->Init(someSettings));
      locTrace.clear();
      return locRender;
    }

    // One frame; false when BeginDraw refused it.
    static bool Frame(KR_RenderD3D9* aRender)
    {
      // EndDraw belongs only to a frame that BeginDraw accepted.
      const bool locDrawn = aRender->BeginDraw(true);
      if (locDrawn)
        aRender->EndDraw();
      return locDrawn;
    }

    // A frame during which the device is removed (before EndScene).
    static void FrameWithRemoval(KR_RenderD3D9* aRender, bool aResettableFlag)
    {
      // A failing ASSERT leaves this helper only, not the test that called it.
      ASSERT_TRUE(aRender->BeginDraw(true));
      // Placed between BeginDraw and EndDraw, so EndDraw is the first to meet the loss. With the
      // flag true the device may be recreated at once; with false it stays away until a further
      // request with true.
      Gpu9_RequestRemoval(aRender->GetDevice(), aResettableFlag);
      aRender->EndDraw();
    }

    ZavTempDir myDir;
  };

  bool locCallbackOk(bool, void*) { return true; }
  // Succeeds when called with false and fails only for the reload, so a Resize gets as far as the
  // callbacks step before it stops.
  bool locCallbackFails(bool aReloadFlag, void*) { return !aReloadFlag; }
}

TEST_F(RenderD3D9Test, RemovalAtEndSceneIsRestoredByTheNextBeginDraw)
{
  TracingRender* locRender = Start();
  int locQuery = locRender->CreateOcclusionQuery();
  // Made before the removal: the handle 0 has to stay usable on the recreated device, which the
  // end of the test checks.
  ASSERT_EQ(locQuery, 0);
  ASSERT_TRUE(Frame(locRender));
  // A frame on a working device causes no clean-up, set-up or reload.
  EXPECT_TRUE(locTrace.empty());
  // Removed, and not yet resettable: the frame ends with the restore marked.
  ZavDebugCapture locLog;
  FrameWithRemoval(locRender, false);
  EXPECT_EQ(locLog.CountDebug("Lost device, result = "), 1);
  EXPECT_TRUE(KR_RenderD3D::ourRestoreNeededFlag);
  EXPECT_FALSE(KR_RenderD3D::ourDeviceReadyFlag);
  // EndDraw noticed the loss but did not try a restore, because the device could not be recreated
  // yet.
  EXPECT_TRUE(locTrace.empty());
  // Once the device may be recreated, the next BeginDraw does it.
  Gpu9_RequestRemoval(locRender->GetDevice(), true);
  ASSERT_TRUE(Frame(locRender));
  // The old resources go first, then the device is made, then the seven reload steps run in the
  // order of locStepNames: nine entries in all.
  const std::vector<std::string> locExpected = {"Clean",    "SetupDX",  "queries", "shaders",  "buffers",
                                                "textures", "surfaces", "meshes",  "callbacks"};
  EXPECT_EQ(locTrace, locExpected);
  EXPECT_EQ(locLog.CountDebug("Restoring device after load"), 1);
  EXPECT_TRUE(KR_RenderD3D::ourDeviceReadyFlag);
  EXPECT_FALSE(KR_RenderD3D::ourRestoreNeededFlag);
  EXPECT_EQ(locRender->GetSettings().myWidth, 64);
  // The query handle still refers to a working query.
  Gpu9_SetOcclusionResult(locRender->GetDevice(), 42);
  locRender->BeginOcclusionQuery(locQuery);
  locRender->EndOcclusionQuery(locQuery);
  EXPECT_EQ(locRender->GetOcclusionQueryResult(locQuery), 42);
}

TEST_F(RenderD3D9Test, ResettableRemovalIsRestoredAtOnceUnlessSuspended)
{
  // Unlike the test before, no BeginDraw comes between the removal and the check, so the whole
  // restore has to happen inside EndDraw.
  TracingRender* locRender = Start();
  FrameWithRemoval(locRender, true);
  // Clean, SetupDX and the seven reload steps.
  EXPECT_EQ(locTrace.size(), 9u);
  EXPECT_TRUE(KR_RenderD3D::ourDeviceReadyFlag);
  // While suspended, BeginDraw shows the wait text and leaves the device away.
  locTrace.clear();
  locRender->SuspendDeviceRestore(true);
  // The device is still ready here, so BeginDraw succeeds in spite of the suspension. EndDraw then
  // leaves the restore undone although the device could be recreated.
  FrameWithRemoval(locRender, true);
  EXPECT_TRUE(locTrace.empty());
  EXPECT_FALSE(Frame(locRender));
  EXPECT_TRUE(locTrace.empty());
  locRender->SuspendDeviceRestore(false);
  EXPECT_TRUE(Frame(locRender));
  // Nine and not eighteen: the restore that was held back runs once.
  EXPECT_EQ(locTrace.size(), 9u);
}

TEST_F(RenderD3D9Test, FailingCallbackIsReportedByItsIndex)
{
  TracingRender* locRender = Start();
  locRender->AddResourceCallback(&locCallbackOk, nullptr);
  // The same function with another user pointer takes a slot of its own, which puts the failing
  // callback at index 2.
  locRender->AddResourceCallback(&locCallbackOk, &locTrace);
  locRender->AddResourceCallback(&locCallbackFails, nullptr);
  ZavDebugCapture locLog;
  // A resize runs the same reload steps as a restore, so a failing callback makes it return false
  // and leaves the device marked as not ready.
  EXPECT_FALSE(locRender->Resize(80, 40, 0, 0));
  EXPECT_EQ(locLog.CountDebug("myResourceCallbacks[2].myFunction failed"), 1);
  EXPECT_FALSE(KR_RenderD3D::ourDeviceReadyFlag);
  // A failing step stops the order there and names the step.
  locTrace.clear();
  // The override returns false without calling the base class, so the message expected below has
  // to come from the code that calls ReloadStep.
  locFailingStep = KR_RenderD3D::RELOAD_TEXTURES;
  EXPECT_FALSE(locRender->Resize(96, 40, 0, 0));
  EXPECT_EQ(locTrace.back(), "textures");
  EXPECT_EQ(locLog.CountDebug("KR_Texture::ReloadAll failed"), 1);
}

TEST_F(RenderD3D9Test, FifthFailedRestoreGivesUp)
{
  TracingRender* locRender = Start();
  // Removed in two stages. Were it resettable from the start, EndDraw would try a restore itself
  // and use up one of the five failures before the loop.
  FrameWithRemoval(locRender, false);
  Gpu9_RequestRemoval(locRender->GetDevice(), true);
  // Five failures serve the four frames of the loop and the one after it; the sixth try gets a
  // device.
  Gpu9_FailNextDeviceCreations(5, GPU9_NOTAVAILABLE);
  ZavDebugCapture locLog;
  ZavAssertCatcher locAsserts;
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_FALSE(Frame(locRender));
    // Each refused frame makes exactly one try, so the count runs 1, 2, 3, 4 with no quit yet.
    EXPECT_EQ(KR_RenderD3D::ourRestoreTries, i + 1);
    EXPECT_EQ(locQuitCode, -1);
  }
  EXPECT_EQ(locLog.CountDebug("Failed to restore device on try: 3"), 1);
  EXPECT_EQ(locAsserts.Count(), 0);
  // The fifth failure is the limit: it logs the error, raises the assert and calls the quit
  // function with 0.
  EXPECT_FALSE(Frame(locRender));
  EXPECT_EQ(locLog.CountErrors("Failed 5 times, giving up!"), 1);
  ASSERT_EQ(locAsserts.Count(), 1);
  EXPECT_EQ(locAsserts.Expressions()[0], "Failed to restore d3d device");
  EXPECT_EQ(locQuitCode, 0);
  // The next try, with a device to be had, succeeds and starts the count anew.
  EXPECT_TRUE(Frame(locRender));
  // Giving up does not block later tries, and a success sets the count to 0, so a later loss has
  // its full number of tries again.
  EXPECT_EQ(KR_RenderD3D::ourRestoreTries, 0);
}

TEST_F(RenderD3D9Test, CapsFileHaltFailsSetupWithError24)
{
  struct Row
  {
    const char* myText;  // null: no file
    bool myInit;
    int myError;
  };
  // HALT counts only if the vendor line and, where there is one, the device line match the
  // adapter. Vendor 0x10DE alone or with device 0x0191 stops Init; device 0x0190 or vendor 0x1002
  // does not.
  const Row locRows[] = {
    {nullptr, true, 26},                              // a missing file does not stop the set-up
    {"Vendor: 0x10DE\r\nHALT\r\n", false, 24},         // the default adapter's vendor
    {"Vendor: 0x10DE\r\nDevice: 0x0190\r\nHALT\r\n", true, 0},
    {"Vendor: 0x1002\r\nHALT\r\n", true, 0},
    {"Vendor: 0x10DE\r\nDevice: 0x0191\r\nHALT\r\n", false, 24},
    {"Vendor: bad\r\n", true, 27},                    // a faulty file is ignored
  };
  for (const Row& locRow : locRows)
  {
    // The file of the previous row must not be found by a row that has none.
    std::remove(myDir.File("krendercaps.txt").c_str());
    if (locRow.myText)
      std::ofstream(myDir.File("krendercaps.txt"), std::ios::binary) << locRow.myText;
    // The error code is static, so without this a row could read the code of an earlier one.
    KR_Error::ResetForTest();
    TracingRender* locRender = TracingRender::Make();
    ASSERT_TRUE(locRender->CreateD3D(nullptr));
    EXPECT_EQ(locRender->Init(locSettings()), locRow.myInit) << (locRow.myText ? locRow.myText : "no file");
    if (!locRow.myInit)
    {
      EXPECT_EQ(KR_Error::GetLastError(), locRow.myError);
    }
    // A stopped set-up must not leave a device behind.
    EXPECT_EQ(locRender->GetDevice() != nullptr, locRow.myInit);
    // The next Make overwrites ourInstance, and this renderer could then no longer be reached
    // through it.
    KR_Render::Destroy();
  }
}

TEST_F(RenderD3D9Test, CapsFileLowersShaderVersions)
{
  // Binary mode writes the \r\n as it stands; in text mode Windows would turn it into \r\r\n.
  std::ofstream(myDir.File("krendercaps.txt"), std::ios::binary)
    << "Vendor: 0x10DE\r\nMaxPixelShaderVersion: 0x200\r\nSoftwareTransforms\r\n";
  TracingRender* locRender = Start();
  // Only the pixel shader version is lowered by the file; the vertex shader version keeps the
  // adapter's 0x300.
  EXPECT_EQ(locRender->GetPixelShaderVersion(), 0x200);
  EXPECT_EQ(locRender->GetVertexShaderVersion(), 0x300);
  EXPECT_TRUE(locRender->GetCapsOverrides().mySoftwareTransforms);
}

TEST_F(RenderD3D9Test, DeviceSetupKeepsExceptionsMaskedAndRoundsByTruncation)
{
  // Masked beforehand, so an exception that traps after Start was unmasked by the set-up.
  OS_FpuMaskAllExceptions();
  Start();
  EXPECT_EQ(OS_FpuGetTrappingExceptions(), 0);
  EXPECT_TRUE(KC_Misc::IsFloatRoundingTruncate());
}

TEST_F(RenderD3D9Test, MultisamplingComesDownToWhatTheAdapterOffers)
{
  struct Row { int myAsked; int myOffered; int myGot; };
  // The smaller of the two numbers wins: 8 asked with 4 offered gives 4, and 4 asked with 16
  // offered stays 4. Not asking for any gives 0 even where the adapter offers 4.
  const Row locRows[] = {{8, 4, 4}, {2, 0, 0}, {4, 16, 4}, {0, 4, 0}};
  for (const Row& locRow : locRows)
  {
    Gpu9Caps locCaps = Gpu9_GetDefaultCaps();
    locCaps.myMaxSamples = locRow.myOffered;
    Gpu9_SetAdapterTable(&locCaps, 1);
    KR_RenderSettings locAsked = locSettings();
    locAsked.myFSAA = locRow.myAsked;
    TracingRender* locRender = Start(locAsked);
    EXPECT_EQ(locRender->GetSamples(), locRow.myGot) << locRow.myAsked << " of " << locRow.myOffered;
    KR_Render::Destroy();
  }
}

TEST_F(RenderD3D9Test, SyncRingFallsBackToSurfacesWithoutEventQueries)
{
  Gpu9Caps locCaps = Gpu9_GetDefaultCaps();
  // With this value and a ring of 7 asked for, the renderer uses no event queries and syncs on
  // four surfaces instead.
  locCaps.myEventQueries = 3;
  Gpu9_SetAdapterTable(&locCaps, 1);
  KR_RenderSettings locAsked = locSettings();
  locAsked.myForceSyncFrame = 7;
  TracingRender* locRender = Start(locAsked);
  EXPECT_FALSE(locRender->HasEventSyncRing());
  EXPECT_EQ(locRender->GetSyncSurfaceCount(), 4);
  ASSERT_TRUE(Frame(locRender));
  // The ring length is stored back as 4.
  EXPECT_EQ(locRender->GetSettings().myForceSyncFrame, 4);
}

TEST_F(RenderD3D9Test, DynamicFillPositions)
{
  TracingRender* locRender = Start();
  // Room for 2100 vertices of 32 bytes. The rows below fill it to vertex 400 and then ask for more
  // than is left.
  KR_VertexBuffer* locBuffer = locRender->CreateVertexBuffer(2100, 32, 0, 0x200, 0);
  ASSERT_NE(locBuffer, nullptr);
  // Gives access to myVertexSize, which the second half of the test changes directly.
  D3D9VertexBuffer* b = static_cast<D3D9VertexBuffer*>(locBuffer);
  std::vector<uint8_t> locVertices(200 * 32, 7);
  KR_VertexBufferList locList = {{locBuffer, nullptr, nullptr, nullptr}, 1};
  // Rows: vertices to fill, whether a draw of them follows, the start vertex expected.
  struct Row { int myCount; bool myDraw; int myStart; };
  // Filling alone does not move the position; drawing does. It goes 0, 100 after the first draw,
  // still 100 after the undrawn fill, then 200 and 400.
  const Row locRows[] = {
    {100, true, 0},     // the first fill of a frame discards and starts at 0
    {100, false, 100},  // after a draw of 100 the next fill follows them
    {100, true, 100},   // without a draw the fill writes over the same place
    {200, true, 200},
    {1800, true, 0},    // 400 + 1800 vertices do not fit 2100: wrap with a discard
  };
  ASSERT_TRUE(locRender->BeginDraw(true));
  for (const Row& locRow : locRows)
  {
    // The fill reads myCount * 32 bytes from here, up to 57,600 in the last row, so the source
    // must grow with the row.
    locVertices.resize(size_t(locRow.myCount) * 32);
    int locStart = -1;
    ASSERT_TRUE(locRender->FillVertexBuffer(locBuffer, locVertices.data(), locRow.myCount, &locStart));
    EXPECT_EQ(locStart, locRow.myStart) << locRow.myCount;
    if (locRow.myDraw)
      locRender->DrawVertexBuffer(locList, KR_DRAWTYPES_LINELIST, locRow.myCount);
  }
  locRender->EndDraw();
  // A misaligned position (after a smaller vertex size) rounds up.
  ASSERT_TRUE(locRender->BeginDraw(true));
  // The new frame has put the position back to 0. Five vertices of 12 bytes, once drawn, leave it
  // at byte 60, which is no multiple of 32.
  b->myVertexSize = 12;
  int locStart = -1;
  // A null source is accepted and still yields a start position.
  ASSERT_TRUE(locRender->FillVertexBuffer(locBuffer, nullptr, 5, &locStart));
  locRender->DrawVertexBuffer(locList, KR_DRAWTYPES_LINESTRIP, 5);
  b->myVertexSize = 32;
  // The start is counted in vertices of the new size, so the byte position has to be a whole
  // multiple of 32: 64 / 32 = 2. Rounding down would overwrite vertices already drawn.
  ASSERT_TRUE(locRender->FillVertexBuffer(locBuffer, nullptr, 10, &locStart));
  EXPECT_EQ(locStart, 2);  // 60 bytes round up to 64
  locRender->EndDraw();
  locRender->DestroyVertexBuffer(locBuffer);
}

TEST_F(RenderD3D9Test, AFrameStartsTheParticlesVertexPoolAgain)
{
  TracingRender* locRender = Start();
  // Moves the pool on before the frame, so that BeginDraw has something to start again.
  ASSERT_GE(KR_ParticleEmittor::AllocVertexData(4096), 0);
  KR_ParticleEmittor::UnlockVertexData();
  ASSERT_TRUE(locRender->BeginDraw(true));
  // The 0 is expected because BeginDraw has already restarted the pool, in spite of the 4096 taken
  // before it.
  EXPECT_EQ(0, KR_ParticleEmittor::ResetVertexData());
  locRender->EndDraw();
}

TEST_F(RenderD3D9Test, FillWrapsBeforeVertexNumbersPass65535)
{
  TracingRender* locRender = Start();
  // With room for 70,000 vertices, 65,000 + 1,000 would fit, so only the range of 16-bit indices
  // can force the wrap.
  KR_VertexBuffer* locBuffer = locRender->CreateVertexBuffer(70000, 4, 0, 0x200, 0);
  ASSERT_NE(locBuffer, nullptr);
  KR_VertexBufferList locList = {{locBuffer, nullptr, nullptr, nullptr}, 1};
  ASSERT_TRUE(locRender->BeginDraw(true));
  int locStart = -1;
  ASSERT_TRUE(locRender->FillVertexBuffer(locBuffer, nullptr, 65000, &locStart));
  locRender->DrawVertexBuffer(locList, KR_DRAWTYPES_LINELIST, 65000);
  ASSERT_TRUE(locRender->FillVertexBuffer(locBuffer, nullptr, 1000, &locStart));
  EXPECT_EQ(locStart, 0);  // bytes remain, but vertex 66,000 could not be indexed
  locRender->EndDraw();
  locRender->DestroyVertexBuffer(locBuffer);
}

TEST_F(RenderD3D9Test, FailedLockCopiesNothingAndLeavesTheBufferUnlocked)
{
  TracingRender* locRender = Start();
  KR_VertexBuffer* locBuffer = locRender->CreateVertexBuffer(100, 16, 0, 0x200, 0);
  ASSERT_NE(locBuffer, nullptr);
  ASSERT_TRUE(locRender->BeginDraw(true));
  std::vector<uint8_t> locVertices(10 * 16, 9);
  // Only one lock fails: the first fill below meets it, and the second fill of the same data
  // works.
  Gpu9_FailNextLocks(locRender->GetDevice(), 1);
  ZavDebugCapture locLog;
  // Start may have set an error of its own; after this the 17 can only come from the fill.
  KR_Error::ResetForTest();
  int locStart = -1;
  EXPECT_FALSE(locRender->FillVertexBuffer(locBuffer, locVertices.data(), 10, &locStart));
  EXPECT_EQ(KR_Error::GetLastError(), 17);
  EXPECT_EQ(locLog.CountErrors("LockVertexBuffer failed to lock buffer"), 1);
  // The flag must not be set by a lock that failed, or the buffer would count as locked when the
  // next fill comes.
  EXPECT_FALSE(static_cast<D3D9VertexBuffer*>(locBuffer)->myVBLockedFlag);
  EXPECT_TRUE(locRender->FillVertexBuffer(locBuffer, locVertices.data(), 10, &locStart));
  locRender->EndDraw();
  locRender->DestroyVertexBuffer(locBuffer);
}

TEST_F(RenderD3D9Test, IndexedFillAddsTheStartVertex)
{
  TracingRender* locRender = Start();
  ASSERT_TRUE(locRender->BeginDraw(true));
  const uint16_t locIndices[3] = {0, 1, 2};
  int locStart = -1;
  ASSERT_TRUE(locRender->FillDynamicVertexAndIndexBuffer(nullptr, 3, 16, locIndices, 3, &locStart));
  locRender->DrawDynamicIndexedVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, 3, 1, 0);
  // The first three vertices have been drawn, so this fill begins at vertex 3, and the same
  // indices 0, 1, 2 have to mean vertices 3, 4, 5.
  ASSERT_TRUE(locRender->FillDynamicVertexAndIndexBuffer(nullptr, 3, 16, locIndices, 3, &locStart));
  EXPECT_EQ(locStart, 3);
  locRender->DrawDynamicIndexedVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, 3, 1, 0);
  locRender->EndDraw();
}

TEST_F(RenderD3D9Test, OcclusionQueryHandles)
{
  TracingRender* locRender = Start();
  // Three queries, the second destroyed: the next one takes index 1 again.
  EXPECT_EQ(locRender->CreateOcclusionQuery(), 0);
  EXPECT_EQ(locRender->CreateOcclusionQuery(), 1);
  EXPECT_EQ(locRender->CreateOcclusionQuery(), 2);
  // Leaves a gap at 1 and does not move query 2 down, so handles already given out keep their
  // meaning. The next query fills the gap, and the one after that goes to the end as 3.
  locRender->DestroyOcclusionQuery(1);
  EXPECT_EQ(locRender->CreateOcclusionQuery(), 1);
  EXPECT_EQ(locRender->CreateOcclusionQuery(), 3);
  // Bad handles assert with their texts and do nothing.
  ZavAssertCatcher locAsserts;
  locRender->DestroyOcclusionQuery(-1);
  locRender->BeginOcclusionQuery(9);
  // A valid call, which raises no assert: it empties slot 2 so that the two calls after it meet a
  // null query. That is why five calls give four texts.
  locRender->DestroyOcclusionQuery(2);
  locRender->EndOcclusionQuery(2);
  EXPECT_EQ(locRender->GetOcclusionQueryResult(2), 0);
  // In the order of the calls above. Handle 9 is refused because there are four slots, 0 to 3.
  const std::vector<std::string> locExpected = {"destroying occlusion query with index < 0",
                                                "beginning occlusion query with index >= count",
                                                "ending occlusion query NULL pointer", "0"};
  EXPECT_EQ(locAsserts.Expressions(), locExpected);
  // A result that never arrives counts as nothing visible.
  Gpu9_SetOcclusionResult(locRender->GetDevice(), 5);
  locRender->BeginOcclusionQuery(0);
  locRender->EndOcclusionQuery(0);
  Gpu9_HoldQueryResults(locRender->GetDevice(), true);
  EXPECT_EQ(locRender->GetOcclusionQueryResult(0), 0);
  Gpu9_HoldQueryResults(locRender->GetDevice(), false);
  // Giving up on the held result did not use up the query: once the device hands results out
  // again, the same handle returns 5.
  EXPECT_EQ(locRender->GetOcclusionQueryResult(0), 5);
}

TEST_F(RenderD3D9Test, BeginDrawWritesColourWithoutAlpha)
{
  TracingRender* locRender = Start();
  KR_RenderStates locAll;
  locAll.myColorWriteMask = 15;
  locRender->ApplyRenderStates(locAll, KR_RenderStates::GROUP_COLORWRITE);
  // Confirms that all four channels were on, so the 7 read later is the work of BeginDraw. The
  // bits are red 1, green 2, blue 4 and alpha 8, hence 15 - 8 = 7.
  EXPECT_EQ(Gpu9_GetRenderState(locRender->GetDevice(), KR_RenderD3D9::RS_COLORWRITEENABLE), 15u);
  ASSERT_TRUE(locRender->BeginDraw(true));
  EXPECT_EQ(Gpu9_GetRenderState(locRender->GetDevice(), KR_RenderD3D9::RS_COLORWRITEENABLE), 7u);
  locRender->EndDraw();
}

TEST_F(RenderD3D9Test, MeshOptimisersKeepEveryTriangleAndLeaveRepeatedOnesAlone)
{
  TracingRender* locRender = Start();
  // The same three vertices twice, in another order: nothing changes.
  uint16_t locRepeated[] = {0, 1, 2, 3, 4, 5, 2, 1, 0};
  const std::vector<uint16_t> locBefore(std::begin(locRepeated), std::end(locRepeated));
  EXPECT_TRUE(locRender->OptimizeMeshFaces(locRepeated, 9, 6));
  EXPECT_EQ(std::vector<uint16_t>(std::begin(locRepeated), std::end(locRepeated)), locBefore);
  // Values run downwards, so a reordering that moves the first or last vertex shows in the two
  // checks on them.
  float locRepeatedVertices[6] = {5, 4, 3, 2, 1, 0};
  EXPECT_TRUE(locRender->OptimizeMeshVertices(locRepeatedVertices, 6, sizeof(float), locRepeated, 9));
  EXPECT_EQ(std::vector<uint16_t>(std::begin(locRepeated), std::end(locRepeated)), locBefore);
  EXPECT_EQ(locRepeatedVertices[0], 5.0f);
  EXPECT_EQ(locRepeatedVertices[5], 0.0f);

  // A strip of 6 triangles over 8 vertices, each vertex one float naming
  // itself: after both optimisers every triangle still has the same three
  // vertex values (in the same turning order).
  uint16_t locIndices[] = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 4, 5, 6, 6, 5, 7};
  float locVertices[8];
  for (int i = 0; i < 8; ++i)
    locVertices[i] = float(i);
  // Captures by reference, so each call reads the arrays as they are then. The multiset ignores
  // the order of the triangles but counts repeated ones.
  auto locTriangles = [&]() {
    std::multiset<std::vector<float>> locSet;
    for (int t = 0; t < 6; ++t)
    {
      std::vector<float> locTri = {locVertices[locIndices[3 * t]], locVertices[locIndices[3 * t + 1]],
                                   locVertices[locIndices[3 * t + 2]]};
      // Puts the smallest value first without changing the turning order: 2 1 3 becomes 1 3 2. A
      // triangle that merely starts at another corner thus compares equal, while a mirrored one
      // does not.
      std::rotate(locTri.begin(), std::min_element(locTri.begin(), locTri.end()), locTri.end());
      locSet.insert(locTri);
    }
    return locSet;
  };
  // Taken before the first optimiser runs, since both change the arrays in place.
  const std::multiset<std::vector<float>> locExpected = locTriangles();
  // Moves vertices and rewrites the indices to match, so the comparison has to go by vertex values
  // and not by index numbers.
  EXPECT_TRUE(locRender->OptimizeMeshVertices(locVertices, 8, sizeof(float), locIndices, 18));
  EXPECT_EQ(locTriangles(), locExpected);
  std::multiset<float> locValues(std::begin(locVertices), std::end(locVertices));
  EXPECT_EQ(locValues.size(), 8u);
  EXPECT_EQ(*locValues.begin(), 0.0f);
  EXPECT_EQ(*locValues.rbegin(), 7.0f);
  // Gets only the indices, so it can reorder the triangles but not the vertices. It works on the
  // result of the call above.
  EXPECT_TRUE(locRender->OptimizeMeshFaces(locIndices, 18, 8));
  EXPECT_EQ(locTriangles(), locExpected);
}

TEST_F(RenderD3D9Test, StateCachesSendOnlyChanges)
{
  TracingRender* locRender = Start();
  Gpu9Device* locDevice = locRender->GetDevice();
  // Set-up may already have sent render states; counting starts here.
  Gpu9_ResetCallCounts(locDevice);
  locRender->SetRenderState(KR_RenderD3D9::RS_ALPHAREF, 77);
  locRender->SetRenderState(KR_RenderD3D9::RS_ALPHAREF, 77);
  EXPECT_EQ(Gpu9_GetCallCount(locDevice, GPU9_CALL_RENDERSTATE), 1);
  // Makes the renderer forget what it has sent, so the same 77 goes to the device once more. A
  // recreated device needs this, as it knows none of the old values.
  locRender->ResetStateCaches();
  locRender->SetRenderState(KR_RenderD3D9::RS_ALPHAREF, 77);
  EXPECT_EQ(Gpu9_GetCallCount(locDevice, GPU9_CALL_RENDERSTATE), 2);
  // Pixel constants 3 to 6 with 3 and 4 unchanged upload 5 and 6 only; a
  // change in 3 alone uploads 3 to 6.
  float locValues[16];
  for (int i = 0; i < 16; ++i)
    locValues[i] = float(i);
  locRender->SetPixelShaderConstants(3, locValues, 4);
  // A constant is four floats, so element 8 belongs to constant 3 + 8 / 4 = 5. The upload begins
  // at the first changed constant and runs to the end of the range: 5 and 6.
  locValues[8] = 100.0f;
  locRender->SetPixelShaderConstants(3, locValues, 4);
  int locFirst = -1, locCount = 0;
  Gpu9_GetLastConstantUpload(locDevice, 1, &locFirst, &locCount);
  EXPECT_EQ(locFirst, 5);
  EXPECT_EQ(locCount, 2);
  // Element 0 is part of constant 3. Constants 4 to 6 are unchanged but lie behind it, so all four
  // are sent.
  locValues[0] = -1.0f;
  locRender->SetPixelShaderConstants(3, locValues, 4);
  Gpu9_GetLastConstantUpload(locDevice, 1, &locFirst, &locCount);
  EXPECT_EQ(locFirst, 3);
  EXPECT_EQ(locCount, 4);
  const int64_t locUploads = Gpu9_GetCallCount(locDevice, GPU9_CALL_PSCONSTANTS);
  // Identical values cause no upload at all.
  locRender->SetPixelShaderConstants(3, locValues, 4);
  EXPECT_EQ(Gpu9_GetCallCount(locDevice, GPU9_CALL_PSCONSTANTS), locUploads);
}

TEST_F(RenderD3D9Test, StandardDepthBiasReachesTheDeviceInDepthUnits)
{
  TracingRender* locRender = Start();
  KR_RenderStates locStates;
  locStates.myDepthTest = true;
  locStates.myDepthBias = -0.001f;
  locRender->ApplyRenderStates(locStates, KR_RenderStates::GROUP_DEPTH);
  // A 24-bit depth buffer has about 16.78 million steps, and -0.001 of that is -16777.2, cut to
  // -16777. The device keeps states as unsigned values, hence the cast.
  EXPECT_EQ(int32_t(Gpu9_GetRenderState(locRender->GetDevice(), KR_RenderD3D9::RS_DEPTHBIAS)), -16777);
  EXPECT_EQ(Gpu9_GetRenderState(locRender->GetDevice(), KR_RenderD3D9::RS_ZENABLE), 1u);
}

TEST_F(RenderD3D9Test, ClearIsClampedAndReadBack)
{
  KR_RenderSettings locAsked = locSettings(8, 4);
  // There is no stencil buffer, yet the second Clear below asks for a stencil clear too. Its
  // colour part has to work all the same.
  locAsked.myStencilBuffer = false;
  TracingRender* locRender = Start(locAsked);
  ASSERT_TRUE(locRender->BeginDraw(true));
  locRender->Clear(nullptr, GPU9_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
  // Larger than the target: clamped. Empty: grows to one pixel.
  const KR_Rect locLarge = {6, 2, 100, 100};
  locRender->Clear(&locLarge, GPU9_CLEAR_TARGET | GPU9_CLEAR_STENCIL, 0xFFFF0000, 1.0f, 200);
  const KR_Rect locEmpty = {1, 0, 0, 0};
  locRender->Clear(&locEmpty, GPU9_CLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
  // Filled with 1, a value none of the clears writes, so pixels that the dump leaves out would
  // show.
  std::vector<uint32_t> locPixels(8 * 4, 1);
  ASSERT_TRUE(locRender->DumpScreenTemp(locPixels.data(), true));
  // Pixels lie row by row, 8 to a row. The large rectangle may cover only columns 6 and 7 of rows
  // 2 and 3, and the empty one only column 1 of row 0; the neighbours checked here must still be
  // black.
  EXPECT_EQ(locPixels[0], 0xFF000000u);
  EXPECT_EQ(locPixels[1], 0xFF00FF00u);
  EXPECT_EQ(locPixels[2], 0xFF000000u);
  EXPECT_EQ(locPixels[2 * 8 + 6], 0xFFFF0000u);
  EXPECT_EQ(locPixels[3 * 8 + 7], 0xFFFF0000u);
  EXPECT_EQ(locPixels[1 * 8 + 7], 0xFF000000u);
  locRender->EndDraw();
}

TEST_F(RenderD3D9Test, FrontBufferIsWhatWasPresentedWhereTheWindowShowsIt)
{
  // An 8 x 4 window at (-2, 1) on a 5 x 4 desktop: columns 2 to 6 and rows
  // 0 to 2 of the window are on the screen.
  Gpu9_SetDesktopSize(5, 4);
  // Its destructor puts the desktop size back even when an ASSERT leaves the test early; the size
  // is global and would reach later tests.
  struct DesktopAgain
  {
    ~DesktopAgain() { Gpu9_SetDesktopSize(0, 0); }
  } locDesktopAgain;
  KR_RenderSettings locAsked = locSettings(8, 4);
  locAsked.myWindowX = -2;
  locAsked.myWindowY = 1;
  TracingRender* locRender = Start(locAsked);
  ASSERT_TRUE(locRender->BeginDraw(true));
  locRender->Clear(nullptr, GPU9_CLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
  // Presents the red frame, which is what the front buffer holds from here on.
  locRender->EndDraw();
  // Drawn after the last Present: only the back buffer has it.
  ASSERT_TRUE(locRender->BeginDraw(true));
  locRender->Clear(nullptr, GPU9_CLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
  std::vector<uint32_t> locPixels(8 * 4, 1);
  // False reads the front buffer, true the back buffer.
  ASSERT_TRUE(locRender->DumpScreenTemp(locPixels.data(), false));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
    {
      // Pixels of the window outside the desktop have to be written as 0, not left at the 1 they
      // were filled with.
      const bool locVisible = x >= 2 && x <= 6 && y <= 2;
      EXPECT_EQ(locVisible ? 0xFFFF0000u : 0u, locPixels[size_t(y) * 8 + size_t(x)]) << x << ", " << y;
    }
  // The back buffer does not depend on where the window lies, so all 32 pixels are green.
  ASSERT_TRUE(locRender->DumpScreenTemp(locPixels.data(), true));
  EXPECT_EQ(std::vector<uint32_t>(8 * 4, 0xFF00FF00u), locPixels);
  locRender->EndDraw();
}

TEST_F(RenderD3D9Test, TrackedResourcesAreListedAndReleased)
{
  TracingRender* locRender = Start();
  // The renderer's own resources are tracked too, so the test counts from here.
  const int locBase = KR_RenderD3D::GetTrackedResourceCount();
  EXPECT_GT(locBase, 0);
  KR_VertexBuffer* locBuffer = locRender->CreateVertexBuffer(10, 16, 0, 0, 0);
  EXPECT_EQ(KR_RenderD3D::GetTrackedResourceCount(), locBase + 1);
  // A new resource is added at the end of the list, so the old count is its index.
  EXPECT_STREQ(KR_RenderD3D::GetTrackedResource(locBase).myDescription, "D3DVertexBuffer::Setup");
  locRender->DestroyVertexBuffer(locBuffer);
  EXPECT_EQ(KR_RenderD3D::GetTrackedResourceCount(), locBase);
  ZavDebugCapture locLog;
  KR_Render::Destroy();
  // Destroy has to release the renderer's own resources as well, after which there is nothing left
  // to report.
  EXPECT_EQ(KR_RenderD3D::GetTrackedResourceCount(), 0);
  EXPECT_EQ(locLog.CountDebug("We still have"), 0);
}

TEST_F(RenderD3D9Test, FactoryChoosesTheRendererType)
{
  int locWindow = 0;
  // Takes the type 2 back end away, so the choice without the flag has to fall back.
  KR_RenderFactory::RegisterBackEnd(KR_Render::RENDERTYPE_D3D10, nullptr);
  // Without a window the answer is 0, whatever the flag says.
  EXPECT_EQ(KR_RenderFactory::ChooseRenderType(false, nullptr), 0);
  EXPECT_EQ(KR_RenderFactory::ChooseRenderType(true, nullptr), 0);
  EXPECT_EQ(KR_RenderFactory::ChooseRenderType(true, &locWindow), 1);
  // Without a Direct3D 10 back end, type 2 falls back to type 1.
  EXPECT_EQ(KR_RenderFactory::ChooseRenderType(false, &locWindow), 1);
  // The factory can create type 1 only after its back end is registered.
  KR_RenderD3D9::Register();
  KR_RenderCreateOptions locOptions;
  ASSERT_TRUE(KR_RenderFactory::CreateRenderer(locOptions, &locWindow, 1));
  ASSERT_NE(KR_RenderD3D9::Get(), nullptr);
  EXPECT_TRUE(KR_RenderD3D::ourExternalWindowFlag);
  EXPECT_TRUE(KR_RenderD3D9::Get()->Init(locSettings()));
  // With the creator's window a second Init proceeds, on a new device.
  const int locObjects = KR_RenderD3D::GetTrackedResourceCount();
  EXPECT_TRUE(KR_RenderD3D9::Get()->Init(locSettings(32, 16)));
  // The same number as before: the second Init released the resources of the first device before
  // it made its own.
  EXPECT_EQ(KR_RenderD3D::GetTrackedResourceCount(), locObjects);
  EXPECT_EQ(KR_RenderD3D9::Get()->GetSettings().myWidth, 32);
  EXPECT_TRUE(KR_RenderD3D9::Get()->BeginDraw(true));
  KR_RenderD3D9::Get()->EndDraw();
  // Registrations are static, so the back end is taken out again for later tests.
  KR_RenderFactory::RegisterBackEnd(KR_Render::RENDERTYPE_D3D9, nullptr);
}

TEST_F(RenderD3D9Test, SecondInitOfTheRenderersOwnWindowFails)
{
  // Make clears the external window flag, so this renderer owns its window. That is the difference
  // from the factory test, where a second Init succeeds.
  TracingRender* locRender = Start();
  KR_Error::ResetForTest();
  EXPECT_FALSE(locRender->Init(locSettings()));
  EXPECT_EQ(KR_Error::GetLastError(), 13);
}

TEST_F(RenderD3D9Test, DdsTextureLoadsTheChosenLevelsAndSurvivesARestore)
{
  // A 256 x 256 DXT1 file of 9 levels at texture quality 1 loads levels 1 to 8.
  std::vector<uint8_t> locFile(128, 0);
  // Writes the number with its lowest byte first, as the DDS format stores it, whatever the byte
  // order of the machine.
  auto locPut = [&locFile](size_t anOffset, uint32_t aValue) {
    for (int i = 0; i < 4; ++i)
      locFile[anOffset + size_t(i)] = uint8_t(aValue >> (8 * i));
  };
  memcpy(locFile.data(), "DDS ", 4);
  locPut(4, 124);
  locPut(8, 0x21007);
  locPut(12, 256);
  locPut(16, 256);
  locPut(28, 9);
  locPut(76, 32);
  locPut(80, 0x4);
  locPut(84, uint32_t(GPU9_FMT_DXT1));
  locPut(108, 0x401008);
  // DXT1 takes half a byte per pixel, so the levels shrink from 32,768 bytes at 256 x 256 to 8 at
  // 4 x 4. These are seven levels; the two smallest follow.
  for (uint32_t w = 256; w >= 4; w /= 2)
    locFile.resize(locFile.size() + w * w / 2, 0x55);
  locFile.resize(locFile.size() + 8 * 2, 0x55);  // 2x2 and 1x1 are stored as 4x4 blocks
  // Files are found relative to the working folder, as the game's are.
  const std::filesystem::path locOldFolder = std::filesystem::current_path();
  std::filesystem::current_path(myDir.Path());
  std::filesystem::create_directories("textures");
  std::ofstream("textures/stone.dds", std::ios::binary)
    .write(reinterpret_cast<const char*>(locFile.data()), std::streamsize(locFile.size()));
  KR_RenderSettings locAsked = locSettings();
  locAsked.myTextureQuality = 1;
  TracingRender* locRender = Start(locAsked);
  // What the renderer's own textures (NULL, sy_heightmap) hold already.
  const int64_t locOwnMemory = KR_RenderD3D9::ourTextureMemory;
  KR_Texture* locTexture = KR_Texture::GetTexture("textures/stone", 0, 0, nullptr);
  // Puts the working folder back on each way out from here on, a failing ASSERT included, and
  // before TearDown runs.
  struct FolderBack
  {
    std::filesystem::path myFolder;
    ~FolderBack() { std::filesystem::current_path(myFolder); }
  } locFolderBack{locOldFolder};
  ASSERT_NE(locTexture, nullptr);
  // Quality 1 skips the largest level: the texture is allocated at 128 while its source size
  // remains 256, and 9 - 1 = 8 levels are left.
  EXPECT_EQ(locTexture->GetAllocatedWidth(), 128);
  EXPECT_EQ(locTexture->GetSourceWidth(), 256);
  KR_D3D9_Texture* locData = static_cast<KR_D3D9_Texture*>(locTexture->myRenderSpecificData);
  ASSERT_NE(locData, nullptr);
  EXPECT_EQ(locData->GetLevelCount(), 8);
  EXPECT_STREQ(locData->GetCompressionName(), "dxt1a");
  // The counter covers all textures, so only its growth since locOwnMemory is compared with this
  // texture's bytes.
  EXPECT_EQ(KR_RenderD3D9::ourTextureMemory - locOwnMemory, locData->myMemoryBytes);
  // After a removal the reload brings the texture back.
  FrameWithRemoval(locRender, true);
  // Read from the texture again, because the restore may have replaced the data that locData
  // points to.
  ASSERT_NE(locTexture->myRenderSpecificData, nullptr);
  EXPECT_EQ(static_cast<KR_D3D9_Texture*>(locTexture->myRenderSpecificData)->GetLevelCount(), 8);
  locTexture->Release();
}

TEST_F(RenderD3D9Test, SurfaceDefinesFollowTheDevice)
{
  struct Row
  {
    int myUnits;
    uint32_t myPixelShader;
    bool myDestAlpha;
    std::set<std::string> myDefines;
  };
  // Defines add up to the device's level: 4 units give 2TMU, 3TMU and 4TMU, and 1 unit gives none.
  // Shader version 0x200 gives PS1.1 and PS2.0, while 0x104 gives PS1.1 alone.
  const Row locRows[] = {
    {4, 0x300, true, {"DESTALPHA", "2TMU", "3TMU", "4TMU", "PS1.1", "PS2.0", "PS3.0"}},
    {2, 0x200, false, {"2TMU", "PS1.1", "PS2.0"}},
    {1, 0x104, false, {"PS1.1"}},
  };
  for (const Row& locRow : locRows)
  {
    KR_TestInstallSurfaceHooks();
    // Starts with defines of another device. Set-up has to remove those that do not fit the row,
    // DESTALPHA included where the adapter lacks it, and must leave OTHER alone.
    KR_TestGlobalDefines() = {"DISABLE", "PS4.0", "8TMU", "DESTALPHA", "OTHER"};
    Gpu9Caps locCaps = Gpu9_GetDefaultCaps();
    locCaps.mySimultaneousTextures = locRow.myUnits;
    locCaps.myPixelShaderVersion = locRow.myPixelShader;
    locCaps.myDestinationAlpha = locRow.myDestAlpha;
    // Start reads the adapter's abilities during set-up, so the row's table has to be in place
    // first.
    Gpu9_SetAdapterTable(&locCaps, 1);
    Start();
    std::set<std::string> locExpected = locRow.myDefines;
    locExpected.insert("OTHER");
    EXPECT_EQ(KR_TestGlobalDefines(), locExpected) << locRow.myUnits;
    KR_Render::Destroy();
    // The surface code's own hooks again, for the later tests of the process.
    KR_Surface::InstallHooks();
  }
}
