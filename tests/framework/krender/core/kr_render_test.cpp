/*
 * Runs the renderer against a test back end that records its draw calls, surface calls and applied
 * state masks, so results can be checked as numbers without a screen. Most renderer tests build a
 * KR_TestEnvironment first, drive the renderer through it and then read what was recorded, while
 * the lock, shader cache and error tests work on static functions and guards alone. The renderer
 * pointer, render type, aspect ratio, cache switch and error record are static and outlive a
 * single test. A test that changes one of them must therefore leave it in a state that the next
 * test can start from.
 */
#include "kr_render.h"

#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_systempaths.h"
#include "kf_file.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_renderfactory.h"
#include "kr_renderlock.h"
#include "kr_testrender.h"
#include "kr_texture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

namespace
{
  // Whether another thread could take the render lock right now.
  bool locOtherThreadGetsRenderLock()
  {
    // The try has to run on a second thread, because a thread that already holds the lock only
    // counts up and would succeed. The join comes before the result is read, so the two threads
    // never touch locResult at the same time, and the try guard is gone again by then.
    bool locResult = false;
    std::thread locThread([&]() {
      KR_RenderTryLock locTry;
      locResult = locTry.IsLocked();
    });
    locThread.join();
    return locResult;
  }
}

// ---- Locks ------------------------------------------------------------------------------------

TEST(KR_RenderLockTest, NestedGuardsLockOnceAndUnlockWithTheLast)
{
  EXPECT_TRUE(locOtherThreadGetsRenderLock());
  {
    KR_RenderLock locOuter;
    {
      KR_RenderLock locInner;
      EXPECT_EQ(KR_RenderLock::GetThreadRecursionCount(), 2);
      EXPECT_FALSE(locOtherThreadGetsRenderLock());
    }
    // The inner guard's end only takes the count from 2 to 1, so the mutex must still be closed to
    // others. It opens when the outer guard ends and the count reaches 0.
    EXPECT_EQ(KR_RenderLock::GetThreadRecursionCount(), 1);
    EXPECT_FALSE(locOtherThreadGetsRenderLock());
  }
  EXPECT_EQ(KR_RenderLock::GetThreadRecursionCount(), 0);
  EXPECT_TRUE(locOtherThreadGetsRenderLock());
}

TEST(KR_RenderLockTest, TryLockCountsUpWhenHeldAndFailsQuietlyWhenBusy)
{
  {
    KR_RenderLock locHeld;
    KR_RenderTryLock locTry;
    EXPECT_TRUE(locTry.IsLocked());
    // A successful try counts like a normal guard: 1 from locHeld plus 1 from locTry. Both
    // destructors must count down for the 0 checked below.
    EXPECT_EQ(KR_RenderLock::GetThreadRecursionCount(), 2);
  }
  EXPECT_EQ(KR_RenderLock::GetThreadRecursionCount(), 0);

  // A handshake between the two threads: 0 at the start, 1 once the holder owns the lock, 2 when
  // it may let go.
  std::atomic<int> locStage{0};
  std::thread locHolder([&]() {
    KR_RenderLock locLock;
    locStage = 1;
    while (locStage.load() != 2)
      std::this_thread::yield();
  });
  // Without this wait the try below could run before the holder has the lock, and would then
  // succeed.
  while (locStage.load() != 1)
    std::this_thread::yield();
  {
    KR_RenderTryLock locTry;
    // Checks up to the join use EXPECT, not ASSERT. An early return would destroy a thread that is
    // still joinable, which terminates the program.
    EXPECT_FALSE(locTry.IsLocked());
    EXPECT_EQ(KR_RenderLock::GetThreadRecursionCount(), 0);
  }
  // The destructor of a failed try must not count down, or the count would be -1 here.
  EXPECT_EQ(KR_RenderLock::GetThreadRecursionCount(), 0);
  // The stage must change before the join, as the holder spins until it sees 2 and the join would
  // otherwise wait forever.
  locStage = 2;
  locHolder.join();
  EXPECT_TRUE(locOtherThreadGetsRenderLock());
}

TEST(KR_RenderLockTest, RenderLockInsideLoadLockIsReported)
{
  ZavAssertCatcher locCatcher;
  {
    KR_LoadLock locLoad;
    KR_RenderLock locRender;
  }
  // ASSERT, because the next line reads element 0 and needs the list to hold something. The
  // recorded text is the failed condition itself, so renaming that counter in the lock code breaks
  // this test.
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions()[0], "locLoadThreadLocalRecursionCount == 0");
  // The other order is the right one.
  {
    KR_RenderLock locRender;
    KR_LoadLock locLoad;
  }
  // Still 1 in total: taking the render lock first and the load lock second adds no report.
  EXPECT_EQ(locCatcher.Count(), 1);
}

TEST(KR_RenderLockTest, AssertRenderLockOwnedNamesTheMutex)
{
  ZavAssertCatcher locCatcher;
  // Called with no lock held, so it reports once. The second call, under locLock, must leave the
  // count at 1.
  KR_Render::AssertRenderLockOwned();
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_NE(locCatcher.Expressions()[0].find("Expected to own the render mutex!"), std::string::npos);
  KR_RenderLock locLock;
  KR_Render::AssertRenderLockOwned();
  EXPECT_EQ(locCatcher.Count(), 1);
}

// ---- Singleton and factory ----------------------------------------------------------------------

TEST(KR_RenderTest, FactoryMakesOneRendererAndDestroyClearsIt)
{
  {
    KR_TestEnvironment locEnvironment;
    ASSERT_NE(KR_Render::GetInstance(), nullptr);
    KR_TestLogCapture locLog;
    KR_RenderCreateOptions locOptions;
    // The environment has already made the renderer, so a second creation is refused with one
    // logged error and the existing instance stays in place.
    EXPECT_FALSE(KR_RenderFactory::CreateRenderer(locOptions, nullptr, 0));
    EXPECT_EQ(locLog.CountErrors("A renderer exists already"), 1);
    // The internal instances come from the default shader with their formats.
    KR_Render* locRender = KR_Render::GetInstance();
    auto& locVariants = locEnvironment.Shader()->myVariants;
    ASSERT_TRUE(locVariants.count(locRender->GetInternalTexturedInstance()));
    EXPECT_EQ(locVariants[locRender->GetInternalTexturedInstance()].myVertexFormat, 0x450u);
    EXPECT_EQ(locVariants[locRender->GetInternalTexturedInstance()].myScreenSpaceTexturedFlag, 1);
    EXPECT_EQ(locVariants[locRender->GetInternalUntexturedInstance()].myVertexFormat, 0x410u);
    EXPECT_EQ(locVariants[locRender->GetInternalUntexturedInstance()].myScreenSpaceTexturedFlag, 0);
    EXPECT_EQ(locVariants[locRender->GetInternalDebugInstance()].myVertexFormat, 0x11u);
    EXPECT_EQ(locVariants[locRender->GetInternalPlainInstance()].myVertexFormat, 0x410u);
  }
  // The environment's scope has closed, and its destruction must have cleared the static pointer.
  // The refusal below can therefore not come from a renderer that exists already.
  EXPECT_EQ(KR_Render::GetInstance(), nullptr);
  KR_RenderCreateOptions locOptions;
  EXPECT_FALSE(KR_RenderFactory::CreateRenderer(locOptions, nullptr, 2));
}

TEST(KR_RenderTest, DestroyFreesTheExpressionTablesInEveryCase)
{
  // With a renderer and without one (a back end that made the tables and
  // then failed before it became the singleton).
  for (const bool locWithRenderer : {true, false})
  {
    SCOPED_TRACE(locWithRenderer ? "with a renderer" : "without a renderer");
    // Stays empty in the second round, which is how that round runs without a renderer. In the
    // first round the environment is destroyed at the end of the loop body, after Destroy() has
    // already taken the renderer away.
    std::unique_ptr<KR_TestEnvironment> locEnvironment;
    if (locWithRenderer)
      locEnvironment = std::make_unique<KR_TestEnvironment>();
    ASSERT_TRUE(KR_ExpVariableTable::Create());
    ASSERT_NE(KR_ExpVariableTable::GetInstance(), nullptr);
    KR_Render::Destroy();
    EXPECT_EQ(KR_Render::GetInstance(), nullptr);
    EXPECT_EQ(KR_ExpVariableTable::GetInstance(), nullptr);
  }
}

TEST(KR_RenderTest, InitFailsWithoutTheDefaultShader)
{
  // A precondition: a default shader left behind by another test would let Init get past the point
  // that is checked here.
  ASSERT_EQ(KR_VertexShader::GetDefaultShader(), nullptr);
  KR_TestLogCapture locLog;
  KR_TestRender* locRender = new KR_TestRender();
  KR_RenderSettings locSettings;
  EXPECT_FALSE(locRender->Init(locSettings));
  EXPECT_EQ(locLog.CountErrors("NORMAL_MESH"), 1);
  delete locRender;
}

// ---- Surface defines and the define list ---------------------------------------------------------

TEST(KR_RenderTest, SurfaceDefinesFollowPerformanceQualityAndApi)
{
  // One combination of settings and the exact set of defines it must lead to.
  struct Case
  {
    int myPerf;
    int myQuality;
    int myType;
    std::set<std::string> myExpected;
  };
  // Performance 0 to 3 sets fewer PERF defines at each step, from three down to none. Render type
  // 2 narrows this further: with performance 0 or 1 only PERF_VERYHIGHEND remains. Quality 0 is
  // HIGH, 1 is MED, and 2 or 5 is LOW. Types 0 and 1 both give DX9_RENDER.
  const Case locCases[] = {
    {0, 0, 1, {"PERF_MIDEND", "PERF_HIGHEND", "PERF_VERYHIGHEND", "TEXQUAL_HIGH", "DX9_RENDER"}},
    {0, 1, 2, {"PERF_VERYHIGHEND", "TEXQUAL_MED", "DX10_RENDER"}},
    {1, 2, 1, {"PERF_HIGHEND", "PERF_VERYHIGHEND", "TEXQUAL_LOW", "DX9_RENDER"}},
    {1, 0, 2, {"PERF_VERYHIGHEND", "TEXQUAL_HIGH", "DX10_RENDER"}},
    {2, 5, 0, {"PERF_VERYHIGHEND", "TEXQUAL_LOW", "DX9_RENDER"}},
    {3, 0, 0, {"TEXQUAL_HIGH", "DX9_RENDER"}},
  };
  KR_TestEnvironment locEnvironment;
  for (const Case& locCase : locCases)
  {
    // Starts from stale defines, so the call has to remove what no longer applies as well as add
    // what does. PERF_LOWEND is in none of the expected sets and must go in every case.
    KR_TestGlobalDefines() = {"PERF_LOWEND", "PERF_MIDEND", "TEXQUAL_MED", "DX10_RENDER", "DX9_RENDER"};
    locEnvironment.Render()->Settings().mySurfacePerfSetting = locCase.myPerf;
    locEnvironment.Render()->Settings().myTextureQuality = locCase.myQuality;
    KR_Render::ourRenderType = locCase.myType;
    locEnvironment.Render()->SetupSurfaceDefines();
    EXPECT_EQ(KR_TestGlobalDefines(), locCase.myExpected) << "perf " << locCase.myPerf << " type " << locCase.myType;
  }
  // The render type is static and outlives the environment, so it is left at 0 for later tests.
  KR_Render::ourRenderType = 0;
  ZavAssertCatcher locCatcher;
  // 7 lies outside the settings 0 to 3 used above and must raise one assert.
  locEnvironment.Render()->Settings().mySurfacePerfSetting = 7;
  locEnvironment.Render()->SetupSurfaceDefines();
  EXPECT_EQ(locCatcher.Count(), 1);
}

TEST(KR_RenderTest, DefinesAreUpperCasedUniqueAndRemovedByMovingTheLast)
{
  KR_TestEnvironment locEnvironment;
  KR_Render* locRender = locEnvironment.Render();
  EXPECT_TRUE(locRender->AddDefine("PERF_X"));
  // Upper-cased, this equals the first define. Adding it again still answers true but makes no new
  // entry, so four calls leave three defines.
  EXPECT_TRUE(locRender->AddDefine("perf_x"));
  EXPECT_TRUE(locRender->AddDefine("second"));
  EXPECT_TRUE(locRender->AddDefine("a_name_much_longer_than_thirty_one_characters"));
  ASSERT_EQ(locRender->GetDefineCount(), 3);
  EXPECT_STREQ(locRender->GetDefine(0), "PERF_X");
  EXPECT_STREQ(locRender->GetDefine(1), "SECOND");
  // Names are cut to 31 characters; this one ends with the underscore after THIRTY.
  EXPECT_STREQ(locRender->GetDefine(2), "A_NAME_MUCH_LONGER_THAN_THIRTY_");
  EXPECT_FALSE(locRender->RemoveDefine("absent"));
  EXPECT_TRUE(locRender->RemoveDefine("Perf_X"));
  ASSERT_EQ(locRender->GetDefineCount(), 2);
  // The last entry has moved into the freed slot 0 and SECOND keeps slot 1. Removal therefore
  // changes the order, and an index taken before it may name another define afterwards.
  EXPECT_STREQ(locRender->GetDefine(0), "A_NAME_MUCH_LONGER_THAN_THIRTY_");
  EXPECT_STREQ(locRender->GetDefine(1), "SECOND");
}

// ---- Shader cache ------------------------------------------------------------------------------

class KR_ShaderCacheTest : public testing::Test
{
protected:
  void SetUp() override
  {
    KC_SystemPaths::Init("Zavrona Tools", nullptr);
    KR_Render::SetShaderCacheEnabled(true);
  }
  void TearDown() override
  {
    // The switch is static, so it is turned off again for tests outside this fixture. The
    // error_code form of remove_all reports a failure through locError instead of throwing.
    KR_Render::SetShaderCacheEnabled(false);
    std::error_code locError;
    std::filesystem::remove_all(myRoot, locError);
  }
  // The directory that TearDown deletes with all its contents. Each test sets it to three parents
  // above an entry path, so a change in the depth of the cache folders must be followed here, or
  // the wrong directory is deleted.
  std::string myRoot;
};

TEST_F(KR_ShaderCacheTest, StoreLookupAndDeleteUseHashAndLengthNames)
{
  const char* locSource = "float4 main() : COLOR { return 1; }";
  // Holds a zero byte before the end, so a store or lookup that treated the data as text would
  // lose the last byte.
  const uint8_t locBinary[5] = {1, 2, 3, 0, 250};
  ASSERT_TRUE(KR_Render::ShaderCache_Store(locSource, locBinary, 5, "ps_test"));
  KC_String locPath = KR_Render::ShaderCache_GetEntryPath(locSource, "ps_test");
  // The key: hash = (hash ^ signed byte) * 214013 + 2531011 over the text.
  uint32_t locHash = 0;
  // The cast through int8_t extends the sign, so a byte of 128 or more flips the upper 24 bits
  // too. The unsigned product wraps at 32 bits. For the first character, 'f' = 102, the hash
  // becomes 102 * 214013 + 2531011 = 24360337. The text has 35 characters, so the key ends in
  // "_35".
  for (const char* p = locSource; *p; ++p)
    locHash = (locHash ^ uint32_t(int32_t(int8_t(*p)))) * 214013u + 2531011u;
  const std::string locKey = std::to_string(locHash) + "_" + std::to_string(strlen(locSource));
  std::string locText = locPath.GetString();
  // The file layer takes "\\" as a separator; the standard library does not.
  std::replace(locText.begin(), locText.end(), '\\', '/');
  EXPECT_NE(locText.find("Shadercache"), std::string::npos);
  EXPECT_NE(locText.find("dx9"), std::string::npos);
  EXPECT_EQ(locText.substr(locText.size() - locKey.size()), locKey);
  myRoot = std::filesystem::path(locText).parent_path().parent_path().parent_path().string();
  // The entry path has no extension. The source and the binary lie next to each other under the
  // same key.
  EXPECT_TRUE(std::filesystem::exists(locText + ".src"));
  EXPECT_TRUE(std::filesystem::exists(locText + ".bin"));

  uint8_t* locData = nullptr;
  int locLength = 0;
  ASSERT_TRUE(KR_Render::ShaderCache_Lookup(locSource, &locData, &locLength, "ps_test"));
  ASSERT_EQ(locLength, 5);
  EXPECT_EQ(memcmp(locData, locBinary, 5), 0);
  // A successful lookup hands over an array made with new[], which the caller must free.
  delete[] locData;
  // The folder name is part of the path, so the same source is not found under another one.
  EXPECT_FALSE(KR_Render::ShaderCache_Lookup(locSource, &locData, &locLength, "other_folder"));

  // The capture begins just before the deletion. Two messages are expected, one for each file of
  // the entry.
  KR_TestLogCapture locLog;
  KR_Render::ShaderCache_DeleteEntry(locSource, "ps_test");
  EXPECT_FALSE(std::filesystem::exists(locText + ".src"));
  EXPECT_FALSE(std::filesystem::exists(locText + ".bin"));
  int locDeleted = 0;
  for (const std::string& locLine : locLog.Debug())
    locDeleted += locLine.find("Deleted shader cache entry") != std::string::npos;
  EXPECT_EQ(locDeleted, 2);
  EXPECT_FALSE(KR_Render::ShaderCache_Lookup(locSource, &locData, &locLength, "ps_test"));
}

TEST_F(KR_ShaderCacheTest, SourceOfEqualKeyButOtherBytesDoesNotMatch)
{
  // Has 13 characters, like the text written over it below, so the length in the file name cannot
  // tell them apart.
  const char* locSource = "shader text A";
  ASSERT_TRUE(KR_Render::ShaderCache_Store(locSource, "bin", 3, "collide"));
  std::string locPath = KR_Render::ShaderCache_GetEntryPath(locSource, "collide").GetString();
  std::replace(locPath.begin(), locPath.end(), '\\', '/');
  myRoot = std::filesystem::path(locPath).parent_path().parent_path().parent_path().string();
  // Another text under the same key and length, as a colliding hash would give.
  {
    // Only the stored source is replaced; the binary remains. The lookup must therefore compare
    // the source bytes and not rely on the file name. The file is closed first, so the lookup
    // reads the finished contents.
    KF_File locFile;
    ASSERT_TRUE(locFile.Open((locPath + ".src").c_str(), KF_File::OPEN_WRITE));
    ASSERT_TRUE(locFile.Write("shader text B", 13));
    ASSERT_TRUE(locFile.Close());
  }
  uint8_t* locData = nullptr;
  int locLength = 0;
  EXPECT_FALSE(KR_Render::ShaderCache_Lookup(locSource, &locData, &locLength, "collide"));
  // A miss leaves the pointer null, so there is nothing to free.
  EXPECT_EQ(locData, nullptr);
}

TEST_F(KR_ShaderCacheTest, SwitchedOffCacheTouchesNoFile)
{
  // Undoes what SetUp switched on.
  KR_Render::SetShaderCacheEnabled(false);
  EXPECT_FALSE(KR_Render::ShaderCache_Store("off", "x", 1, "offtest"));
  EXPECT_TRUE(KR_Render::ShaderCache_GetEntryPath("off", "offtest").IsEmpty());
  // While the cache is off the entry path is empty, so it is switched on again just to learn where
  // the files would have gone. The missing folder shows that neither the refused store nor asking
  // for the path creates it.
  KR_Render::SetShaderCacheEnabled(true);
  std::string locPath = KR_Render::ShaderCache_GetEntryPath("off", "offtest").GetString();
  std::replace(locPath.begin(), locPath.end(), '\\', '/');
  myRoot = std::filesystem::path(locPath).parent_path().parent_path().parent_path().string();
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(locPath).parent_path()));
}

// ---- Debug primitives, vertex cache, aspect ratio --------------------------------------------------

TEST(KR_RenderTest, DebugTrianglesGoOutInBatchesOfWholeTriangles)
{
  KR_TestEnvironment locEnvironment;
  KR_TestRender* locRender = locEnvironment.Render();
  KR_RenderLock locLock;
  const KC_Vector3f locP(1.0f, 2.0f, 3.0f);
  // 13333 triangles make 39999 vertices. The first vertex of triangle i carries the colour i,
  // which later tells which part of the queue a batch came from.
  for (int i = 0; i < 13333; ++i)
    ASSERT_TRUE(locRender->AddDebugTriangle(locP, locP, locP, uint32_t(i), 0, 0));
  ASSERT_TRUE(locRender->AddDebugLine(locP, locP, 0xFF00FF00, 0xFF0000FF));
  EXPECT_EQ(locRender->GetQueuedDebugTriangleVertexCount(), 39999);
  locRender->RenderDebugPrimitives(nullptr);
  // 32766 vertices are 10922 whole triangles, so no triangle is split between batches. The other
  // 7233 follow in a second draw, and the lines come last in a draw of their own.
  ASSERT_EQ(locRender->myDraws.size(), 3u);
  EXPECT_EQ(locRender->myDraws[0].myDrawType, KR_DRAWTYPES_TRIANGLELIST);
  EXPECT_EQ(locRender->myDraws[0].myVertexCount, 32766);
  EXPECT_EQ(locRender->myDraws[0].myVertexSize, 16);
  EXPECT_EQ(locRender->myDraws[1].myVertexCount, 39999 - 32766);
  EXPECT_EQ(locRender->myDraws[2].myDrawType, KR_DRAWTYPES_LINELIST);
  EXPECT_EQ(locRender->myDraws[2].myVertexCount, 2);
  EXPECT_EQ(locRender->GetQueuedDebugTriangleVertexCount(), 0);
  EXPECT_EQ(locRender->GetQueuedDebugLineVertexCount(), 0);
  // The first batch is the last queued vertices: its first colour is that of
  // vertex 39999 - 32766.
  uint32_t locColor;
  // A vertex is 16 bytes with its colour at byte 12.
  memcpy(&locColor, locRender->myDraws[0].myVertices.data() + 12, 4);
  // The first batch starts at vertex 7233, and 7233 / 3 = 2411 is the triangle whose colour it
  // must show. Batches are taken from the end of the queue, so triangles are not drawn in the
  // order they were added.
  EXPECT_EQ(locColor, uint32_t((39999 - 32766) / 3));
  // The applied states use the full mask and the surface is cleared.
  EXPECT_EQ(locRender->myAppliedMasks.back(), 0xFFFFFFFFu);
  EXPECT_EQ(locRender->mySurfaceCalls.back().myInstance, nullptr);
}

TEST(KR_RenderTest, FailedDebugFillLeavesTheQueue)
{
  KR_TestEnvironment locEnvironment;
  KR_TestRender* locRender = locEnvironment.Render();
  KR_RenderLock locLock;
  const KC_Vector3f locP(0.0f, 0.0f, 0.0f);
  for (int i = 0; i < 13333; ++i)
    ASSERT_TRUE(locRender->AddDebugTriangle(locP, locP, locP, 0, 0, 0));
  ASSERT_TRUE(locRender->AddDebugTriangle(locP, locP, locP, 0, 0, 0));
  EXPECT_EQ(locRender->GetQueuedDebugTriangleVertexCount(), 40002);
  // With fills failing nothing is drawn, and all 40002 vertices must stay queued. The next call
  // then draws them as 32766 + 7236.
  locRender->myFailFills = true;
  locRender->RenderDebugPrimitives(nullptr);
  EXPECT_TRUE(locRender->myDraws.empty());
  EXPECT_EQ(locRender->GetQueuedDebugTriangleVertexCount(), 40002);
  locRender->myFailFills = false;
  locRender->RenderDebugPrimitives(nullptr);
  ASSERT_EQ(locRender->myDraws.size(), 2u);
  EXPECT_EQ(locRender->myDraws[0].myVertexCount, 32766);
  EXPECT_EQ(locRender->myDraws[1].myVertexCount, 7236);
}

TEST(KR_RenderTest, VertexCacheMissesOfAnEighteenEntryFifo)
{
  KR_TestEnvironment locEnvironment;
  struct Case
  {
    std::vector<uint16_t> myIndices;
    int myMisses;
  };
  // Index 18 is the nineteenth distinct entry and pushes out index 0, so the closing 0 misses
  // again: 19 + 1 = 20. With only 18 distinct indices the 0 is still held and the count stays at
  // 18.
  std::vector<uint16_t> locNineteen;
  for (uint16_t i = 0; i < 19; ++i)
    locNineteen.push_back(i);
  locNineteen.push_back(0);
  std::vector<uint16_t> locEighteen(locNineteen.begin(), locNineteen.begin() + 18);
  locEighteen.push_back(0);
  // 65535 must miss the first time like any other index, so an empty slot may not pass for it. The
  // empty list checks a count of 0, where data() may be null.
  const Case locCases[] = {
    {{0, 1, 2, 0, 1, 2}, 3},
    {locNineteen, 20},
    {locEighteen, 18},
    {{65535, 65535, 0}, 2},
    {{}, 0},
  };
  for (const Case& locCase : locCases)
    EXPECT_EQ(locEnvironment.Render()->CountVertexCacheMisses(locCase.myIndices.data(), (int)locCase.myIndices.size()),
              locCase.myMisses);
}

TEST(KR_RenderTest, ScreenAspectRatio)
{
  // No environment exists yet, so these values must come back exactly as set. With a renderer
  // present, its settings take part in the answer.
  KR_Render::SetScreenAspectRatio(4.0f / 3.0f);
  EXPECT_FLOAT_EQ(KR_Render::GetScreenAspectRatio(), 4.0f / 3.0f);
  KR_Render::SetScreenAspectRatio(1.6f);
  EXPECT_FLOAT_EQ(KR_Render::GetScreenAspectRatio(), 1.6f);
  struct Case
  {
    bool myFullscreen;
    int myWidth;
    int myHeight;
    float myConfigured;
    float myExpected;
  };
  // In a window the ratio is width / height whatever was configured. In fullscreen a configured
  // 1.6 is kept on 1280 x 1024, but 3.2 gives way to 1280 / 1024 = 1.25 there. On 3840 x 1024,
  // which is 3.75, the 3.2 is kept.
  const Case locCases[] = {
    {false, 800, 600, 3.2f, 800.0f / 600.0f},
    {false, 800, 600, 1.25f, 800.0f / 600.0f},
    {true, 1280, 1024, 3.2f, 1.25f},
    {true, 1280, 1024, 1.6f, 1.6f},
    {true, 3840, 1024, 3.2f, 3.2f},
  };
  KR_TestEnvironment locEnvironment;
  for (const Case& locCase : locCases)
  {
    locEnvironment.Render()->Settings().myFullscreen = locCase.myFullscreen;
    locEnvironment.Render()->Settings().myWidth = locCase.myWidth;
    locEnvironment.Render()->Settings().myHeight = locCase.myHeight;
    KR_Render::SetScreenAspectRatio(locCase.myConfigured);
    EXPECT_FLOAT_EQ(KR_Render::GetScreenAspectRatio(), locCase.myExpected);
  }
  // The ratio is static, so the last case's 3.2 must not reach later tests.
  KR_Render::SetScreenAspectRatio(4.0f / 3.0f);
}

TEST(KR_RenderTest, PrimitiveBatchCountsPrimitivesByDrawType)
{
  struct Case
  {
    int myType;
    int myCount;
    int myPrimitives;
  };
  // Twelve indices give 12 / 3 = 4 triangles in a list, 12 - 2 = 10 in a strip or fan, 12 / 2 = 6
  // lines in a list and 12 - 1 = 11 in a strip. The line strip must stay last, because the check
  // after the loop expects its 11 to be kept.
  const Case locCases[] = {{KR_DRAWTYPES_TRIANGLELIST, 12, 4}, {KR_DRAWTYPES_TRIANGLESTRIP, 12, 10},
                           {KR_DRAWTYPES_TRIANGLEFAN, 12, 10}, {KR_DRAWTYPES_LINELIST, 12, 6},
                           {KR_DRAWTYPES_LINESTRIP, 12, 11}};
  KR_TestEnvironment locEnvironment;
  KR_TestRender* locRender = locEnvironment.Render();
  std::vector<float> locVertices(3 * 12, 0.0f);
  std::vector<uint16_t> locIndices(12, 0);
  for (const Case& locCase : locCases)
  {
    // Uses 7 vertices with 12 indices, so a primitive count taken from the vertices by mistake
    // would show.
    KR_PrimitiveBatch locBatch = {locCase.myType, 7, 12, locVertices.data(), locCase.myCount, locIndices.data()};
    ASSERT_TRUE(locRender->PreparePrimitivesIndexed(locBatch));
    locRender->DrawPreparedPrimitivesIndexed();
    EXPECT_EQ(locRender->myDraws.back().myPrimitiveCount, locCase.myPrimitives);
    EXPECT_EQ(locRender->myDraws.back().myVertexCount, 7);
  }
  // A type outside 0 to 4 keeps the last count.
  KR_PrimitiveBatch locBatch = {9, 7, 12, locVertices.data(), 12, locIndices.data()};
  ASSERT_TRUE(locRender->PreparePrimitivesIndexed(locBatch));
  locRender->DrawPreparedPrimitivesIndexed();
  EXPECT_EQ(locRender->myDraws.back().myPrimitiveCount, 11);
}

TEST(KR_RenderTest, ResourceCallbacksAreRemovedByPair)
{
  KR_TestEnvironment locEnvironment;
  KR_Render* locRender = locEnvironment.Render();
  // Each call is noted as user data, negated for a release.
  static std::vector<intptr_t> locCalls;
  // A lambda without captures can still use a static, and that is why the list is one. It also
  // survives the test, so it is emptied before use.
  locCalls.clear();
  auto locCallback = [](bool aReloadFlag, void* aUserData) {
    locCalls.push_back(aReloadFlag ? (intptr_t)aUserData : -(intptr_t)aUserData);
    // Answers false for user data 2 only, on release as well as on reload.
    return (intptr_t)aUserData != 2;
  };
  locRender->AddResourceCallback(locCallback, (void*)1);
  locRender->AddResourceCallback(locCallback, (void*)2);
  locRender->AddResourceCallback(locCallback, (void*)3);
  // A release runs every function whatever they answer.
  EXPECT_TRUE(locRender->CallResourceCallbacks(false));
  EXPECT_EQ(locCalls, (std::vector<intptr_t>{-1, -2, -3}));
  // A reload stops at the first failure.
  locCalls.clear();
  // 2 fails, so 3 is never called and the whole reload counts as failed.
  EXPECT_FALSE(locRender->CallResourceCallbacks(true));
  EXPECT_EQ(locCalls, (std::vector<intptr_t>{1, 2}));
  locRender->RemoveResourceCallback(locCallback, (void*)1);
  // The function is registered but not with 9, so nothing may be removed. Matching by function
  // alone would take out one of the others.
  locRender->RemoveResourceCallback(locCallback, (void*)9);
  locRender->RemoveResourceCallback(locCallback, (void*)2);
  locCalls.clear();
  EXPECT_TRUE(locRender->CallResourceCallbacks(true));
  EXPECT_EQ(locCalls, (std::vector<intptr_t>{3}));
}

// ---- Error record ------------------------------------------------------------------------------

TEST(KR_ErrorTest, OnlyTheFirstTenErrorsAreLoggedAndTheFirstInfoIsKept)
{
  // The error record and its log count are static, so the test starts by emptying them.
  KR_Error::ResetForTest();
  KR_TestLogCapture locLog;
  for (int i = 0; i < 11; ++i)
    KR_Error::SetKRenderError2(100 + i, "kr_test.cpp", 40 + i);
  EXPECT_EQ(KR_Error::GetLogCount(), 10);
  EXPECT_EQ(locLog.CountErrors("kr_test.cpp("), 10);
  EXPECT_EQ(locLog.CountErrors("109 kr_test.cpp(49)"), 1);
  EXPECT_EQ(locLog.CountErrors("110 kr_test.cpp(50)"), 0);
  EXPECT_EQ(KR_Error::GetLastError(), 110);
  EXPECT_EQ(KR_Error::GetLine(), 50);

  // After a clear, only the first info is kept.
  KR_Error::SetKRenderError2(0, "x", 1);
  KR_Error::SetKRenderError2(1, "x", 2);
  KR_Error::SetInfo("first %d", 1);
  KR_Error::SetInfo("second %d", 2);
  char locInfo[KR_Error::INFO_SIZE];
  EXPECT_STREQ(KR_Error::GetInfo(locInfo, sizeof(locInfo)), "first 1");

  // Suppressed errors change nothing.
  const bool locPrevious = KR_Error::SetSuppressed(true);
  EXPECT_FALSE(locPrevious);
  KR_Error::SetKRenderError2(7, "y", 3);
  KR_Error::SetInfo("ignored");
  EXPECT_EQ(KR_Error::GetLastError(), 1);
  EXPECT_STREQ(KR_Error::GetInfo(locInfo, sizeof(locInfo)), "first 1");
  EXPECT_TRUE(KR_Error::SetSuppressed(locPrevious));
  KR_Error::ResetForTest();
}

TEST(KR_RenderTest, ScreenshotIsSavedAs24BitImageWithChannelsInFileOrder)
{
  KR_TestEnvironment locEnvironment;
  KR_TestRender* locRender = locEnvironment.Render();
  // 4 x 2 pixels match the eight words of the back buffer below.
  locRender->Settings().myWidth = 4;
  locRender->Settings().myHeight = 2;
  // The back buffer holds 0xAARRGGBB words.
  locRender->myBackBuffer = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0,
                             0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C};
  ASSERT_TRUE(KC_ImageFactory::Create());
  ZavTempDir locDir;
  const std::string locPath = locDir.File("shot.tga");
  // With true as the second argument nothing is saved. This has to be checked before the good
  // call, which writes to the same path.
  EXPECT_FALSE(locRender->SaveScreenshot(locPath.c_str(), true, false));
  EXPECT_FALSE(std::filesystem::exists(locPath));
  ASSERT_TRUE(locRender->SaveScreenshot(locPath.c_str(), false, false));
  // Reads the file back with a separate image library, so an error shared by the writer and its
  // own reader would not go unnoticed. It prints the mode and size, then the channels of each
  // pixel.
  const std::string locOut = KR_RunPython("from PIL import Image\n"
                                          "im = Image.open('" + locPath + "')\n"
                                          "print(im.mode, im.size[0], im.size[1])\n"
                                          "print(' '.join(str(c) for p in im.getdata() for c in p))\n");
  const std::vector<double> locNumbers = KR_ParseNumbers(locOut);
  // Two sizes plus 8 pixels of 3 channels. The count also rules out a fourth channel, which the
  // search for "RGB" alone would let through.
  ASSERT_EQ(locNumbers.size(), 2u + 24u) << locOut;
  EXPECT_NE(locOut.find("RGB"), std::string::npos);
  EXPECT_EQ(locNumbers[0], 4);
  EXPECT_EQ(locNumbers[1], 2);
  for (int i = 0; i < 8; ++i)
  {
    // The first pixel, 0xFF102030, must read back as 16, 32, 48, with its alpha dropped.
    const uint32_t locPixel = locRender->myBackBuffer[(size_t)i];
    EXPECT_EQ(locNumbers[2 + 3 * i], double((locPixel >> 16) & 0xFF));
    EXPECT_EQ(locNumbers[3 + 3 * i], double((locPixel >> 8) & 0xFF));
    EXPECT_EQ(locNumbers[4 + 3 * i], double(locPixel & 0xFF));
  }
  // The caller owns the returned image and deletes it.
  KC_Image* locImage = locRender->GetScreenImage(false);
  ASSERT_NE(locImage, nullptr);
  EXPECT_EQ(locImage->GetBitDepth(), 32u);
  // 32-bit images keep alpha, red, green, blue.
  EXPECT_EQ(locImage->GetData()[0], 0xFF);
  EXPECT_EQ(locImage->GetData()[1], 0x10);
  EXPECT_EQ(locImage->GetData()[3], 0x30);
  delete locImage;
  // With no back buffer contents to read, the result is null and not an empty image.
  locRender->myBackBuffer.clear();
  EXPECT_EQ(locRender->GetScreenImage(false), nullptr);
  KC_ImageFactory::Destroy();
}
