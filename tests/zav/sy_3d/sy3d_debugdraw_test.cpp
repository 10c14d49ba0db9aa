// The debug shapes and their batches: vertex and index counts of ground
// lines, spheres and rings, batch reuse and splitting, the guard of a circle
// seen from its own centre, a long ground line that must not overrun a
// batch, a ground line that keeps its texture's aspect, and the camera-facing
// lines held against an independent model of their quads and batches.
#include "sy3d_render.h"

#include "kc_matrix33.h"
#include "kr_render.h"
#include "kr_renderdummy.h"
#include "kr_rendersettings.h"
#include "kr_surfaceinstance.h"
#include "kr_texture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <string>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace
{
  float locFlatGround(float, float) { return 0.0f; }

  struct DebugDraw : public ::testing::Test
  {
    void SetUp() override
    {
      SY3D_Render::SetGroundHeightSource(&locFlatGround);
      myRender = new SY3D_Render();
    }
    void TearDown() override
    {
      delete myRender;
      SY3D_Render::SetGroundHeightSource(nullptr);
    }
    void PlaceCamera(float anX, float aY, float aZ)
    {
      KR_Camera& locCamera = myRender->GetMainCamera();
      locCamera.myMatrix.myM[3][0] = anX;
      locCamera.myMatrix.myM[3][1] = aY;
      locCamera.myMatrix.myM[3][2] = aZ;
    }
    uint32_t Vertices(bool anOnTop = false) const
    {
      uint32_t locSum = 0;
      for (int i = 0; i < myRender->GetNumDebugBatches(anOnTop); ++i)
        locSum += myRender->GetDebugBatch(anOnTop, i).myNumVertices;
      return locSum;
    }
    uint32_t Indices(bool anOnTop = false) const
    {
      uint32_t locSum = 0;
      for (int i = 0; i < myRender->GetNumDebugBatches(anOnTop); ++i)
        locSum += myRender->GetDebugBatch(anOnTop, i).myNumIndices;
      return locSum;
    }
    SY3D_Render* myRender = nullptr;
  };
}

TEST_F(DebugDraw, GroundLineWithinThirtyUnitsIsOneRunOfThirtySegments)
{
  PlaceCamera(22.5f, 0.0f, 0.0f);
  myRender->DrawLineOnGround(KC_Vector3f(0, 0, 0), KC_Vector3f(45, 0, 0), 1.0f, 0xFFFFFFFF, false, nullptr, false);
  EXPECT_EQ(62u, Vertices());
  EXPECT_EQ(180u, Indices());
  const SY3D_DebugBatch& locBatch = myRender->GetDebugBatch(false, 0);
  for (uint32_t i = 0; i < locBatch.myNumVertices; ++i)
    EXPECT_FLOAT_EQ(0.5f, locBatch.myVertices[i].y) << i;
  // u runs from 0 at the second point to 1 at the first.
  EXPECT_FLOAT_EQ(0.0f, locBatch.myVertices[0].u);
  EXPECT_NEAR(1.0f, locBatch.myVertices[61].u, 1e-5f);
}

TEST_F(DebugDraw, GroundLineWithAFarHalfIsTwoRuns)
{
  PlaceCamera(0.0f, 0.0f, 0.0f);
  // 0 to 60 near (level 1 at most), 60 to 120 beyond 60 units.
  myRender->DrawLineOnGround(KC_Vector3f(120, 0, 0), KC_Vector3f(0, 0, 0), 1.0f, 0xFFFFFFFF, false, nullptr, false);
  const SY3D_DebugBatch& locBatch = myRender->GetDebugBatch(false, 0);
  std::set<float> locHeights;
  for (uint32_t i = 0; i < locBatch.myNumVertices; ++i)
    locHeights.insert(locBatch.myVertices[i].y);
  EXPECT_EQ(2u, locHeights.size());
}

TEST_F(DebugDraw, GroundLineOfMoreThanABatchIsSplit)
{
  // Every piece beyond 320 units: 1/24 segment a unit, 1,250 segments.
  PlaceCamera(0.0f, 1000.0f, 0.0f);
  myRender->DrawLineOnGround(KC_Vector3f(0, 0, 30000), KC_Vector3f(0, 0, 0), 1.0f, 0xFFFFFFFF, false, nullptr, false);
  ASSERT_GE(myRender->GetNumDebugBatches(false), 2);
  for (int i = 0; i < myRender->GetNumDebugBatches(false); ++i)
  {
    const SY3D_DebugBatch& locBatch = myRender->GetDebugBatch(false, i);
    EXPECT_LE(locBatch.myNumVertices, 4096u);
    EXPECT_LT(locBatch.myNumIndices, 6144u);
    for (uint32_t j = 0; j < locBatch.myNumIndices; ++j)
      ASSERT_LT(locBatch.myIndices[j], locBatch.myNumVertices);
  }
  EXPECT_EQ(6u * 1250u, Indices());
}

TEST_F(DebugDraw, SphereOfRadiusTenAtOneHundred)
{
  PlaceCamera(0.0f, 0.0f, 0.0f);
  myRender->DrawSphere(100.0f, 0.0f, 0.0f, 10.0f, 0xFFFFFFFF, false);
  EXPECT_EQ(50u, Vertices());
  EXPECT_EQ(288u, Indices());
  myRender->ClearDebugBatches();
  myRender->DrawSphere(100.0f, 0.0f, 0.0f, 10.0f, 0xFFFFFFFF, true);
  EXPECT_EQ(576u, Indices());
}

TEST_F(DebugDraw, DashedRingDrawsEveryOtherStep)
{
  PlaceCamera(0.0f, 100.0f, 0.0f);
  myRender->DrawCircle(0.0f, 0.0f, 0.0f, 10.0f, 1.0f, 0xFFFFFFFF, -9, true);
  ASSERT_EQ(36u, Vertices());
  // Steps 0, 2, 4, 6, 8; the last closes on step 0.
  ASSERT_EQ(60u, Indices());
  const SY3D_DebugBatch& locBatch = myRender->GetDebugBatch(false, 0);
  std::vector<int> locSteps;
  for (uint32_t k = 0; k < locBatch.myNumIndices; k += 12)
    locSteps.push_back(locBatch.myIndices[k] / 4);
  EXPECT_EQ((std::vector<int>{0, 2, 4, 6, 8}), locSteps);
  EXPECT_EQ(0, locBatch.myIndices[48 + 2] / 4);
}

TEST_F(DebugDraw, CircleSeenFromItsCentreIsGuarded)
{
  PlaceCamera(5.0f, 0.0f, 5.0f);
  // Segment count 0 with the camera at the centre: counted as 80 units away.
  myRender->DrawCircle(5.0f, 0.0f, 5.0f, 100.0f, 0.0f, 0xFFFFFFFF, 0, true);
  EXPECT_EQ(33u, Vertices());
  EXPECT_EQ(96u, Indices());
}

TEST_F(DebugDraw, ManyQuadsFillSeveralBatchesWhichAreReused)
{
  const KC_Vector3f a(0, 0, 0), b(1, 0, 0), c(1, 0, 1), d(0, 0, 1);
  for (int i = 0; i < 5000; ++i)
    myRender->DrawQuad(a, b, c, d, 0xFFFFFFFF, false);
  EXPECT_GE(myRender->GetNumDebugBatches(false), 2);
  const int locBatches = myRender->GetNumDebugBatches(false);
  myRender->ClearDebugBatches();
  for (int i = 0; i < 5000; ++i)
    myRender->DrawQuad(a, b, c, d, 0xFFFFFFFF, false);
  EXPECT_EQ(locBatches, myRender->GetNumDebugBatches(false));
}

TEST_F(DebugDraw, TwoSurfacesNeverShareABatch)
{
  KR_SurfaceInstance* locOther = reinterpret_cast<KR_SurfaceInstance*>(uintptr_t(0x1000));
  PlaceCamera(0.0f, 0.0f, 0.0f);
  myRender->DrawLineOnGround(KC_Vector3f(10, 0, 0), KC_Vector3f(0, 0, 0), 1.0f, 0xFFFFFFFF, true, nullptr, false);
  myRender->DrawLineOnGround(KC_Vector3f(10, 0, 0), KC_Vector3f(0, 0, 0), 1.0f, 0xFFFFFFFF, true, locOther, false);
  ASSERT_EQ(2, myRender->GetNumDebugBatches(true));
  EXPECT_EQ(locOther, myRender->GetDebugBatch(true, 1).mySurface);
}

TEST_F(DebugDraw, BoxesAndFlushDrawOneCallPerBatch)
{
  KR_RenderSettings locSettings;
  locSettings.myWidth = 320;
  locSettings.myHeight = 240;
  ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
  myRender->DrawAABox(KC_Vector3f(0, 0, 0), KC_Vector3f(1, 1, 1), 0xFFFF0000, false);
  EXPECT_EQ(8u, Vertices());
  EXPECT_EQ(36u, Indices());
  myRender->RenderDebugBatches();
  EXPECT_EQ(0u, Vertices());
  EXPECT_EQ(1, myRender->GetNumDebugBatches(false));
}

namespace
{
  // The other surface of the line fixture's ground line.
  KR_SurfaceInstance* const locOtherSurface = reinterpret_cast<KR_SurfaceInstance*>(uintptr_t(0x1000));

  // Lines of every kind: zero length, along the view, long and short, two
  // colours, on top and not, enough of them to fill several batches, with a
  // ground line of another surface between them. Each line goes to aLine
  // with its queue; aGroundLine is called where the ground line goes.
  template <class LineSink, class GroundSink>
  void locLineFixture(SY3D_Render& aRender, LineSink aLine, GroundSink aGroundLine)
  {
    KR_Camera& locCamera = aRender.GetMainCamera();
    locCamera.myMatrix.myM[2][0] = 0.0f;
    locCamera.myMatrix.myM[2][1] = -0.70710677f;
    locCamera.myMatrix.myM[2][2] = 0.70710677f;
    typedef SY3D_Render::DebugLine L;
    const std::pair<L, bool> locRows[] = {
        {{KC_Vector3f(0, 0, 0), KC_Vector3f(1, 0, 0), 0.2f, 0xFFFF0000, 0xFFFF0000}, false},
        {{KC_Vector3f(5, 5, 5), KC_Vector3f(5, 5, 5), 1.0f, 0xFF00FF00, 0xFF0000FF}, false},
        {{KC_Vector3f(0, 0, 0), KC_Vector3f(0, -7, 7), 3.0f, 0x80FFFFFF, 0x80000000}, true},
        {{KC_Vector3f(-1e4f, 3.25f, 17.5f), KC_Vector3f(1e4f, -2.5f, -0.125f), 0.01f, 0x01020304, 0x05060708}, false},
        {{KC_Vector3f(0.1f, 0.2f, 0.3f), KC_Vector3f(0.4f, 0.5f, 0.7f), 12.5f, 0xFFFFFFFF, 0}, true},
    };
    for (const std::pair<L, bool>& r : locRows)
      aLine(r.first, r.second);
    for (int i = 0; i < 1500; ++i)
    {
      const KC_Vector3f a(float(i % 37) * 0.75f, float(i % 5), float(i / 37) * 1.5f);
      const KC_Vector3f b(a.x + 1.0f + float(i % 3), a.y + 0.5f, a.z - float(i % 7) * 0.25f);
      aLine(L{a, b, 0.1f + float(i % 4) * 0.05f, 0xFF000000u | uint32_t(i), 0xFF00FF00}, i % 11 == 0);
      if (i == 700)
        aGroundLine();
    }
  }

  void locGroundLineOfAnotherSurface(SY3D_Render& aRender)
  {
    aRender.DrawLineOnGround(KC_Vector3f(10, 0, 0), KC_Vector3f(0, 0, 0), 1.0f, 0xFFFFFFFF, false, locOtherSurface,
                             false);
  }

  // The same lines through the bulk entry: each stretch of one queue in one call.
  void locDrawLineFixtureInBulk(SY3D_Render& aRender)
  {
    std::vector<SY3D_Render::DebugLine> locRun;
    bool locRunOnTop = false;
    auto locFlush = [&]() {
      aRender.DrawCameraFacingLines(locRun.data(), int(locRun.size()), locRunOnTop);
      locRun.clear();
    };
    locLineFixture(
        aRender,
        [&](const SY3D_Render::DebugLine& l, bool anOnTop) {
          if (!locRun.empty() && anOnTop != locRunOnTop)
            locFlush();
          locRunOnTop = anOnTop;
          locRun.push_back(l);
        },
        [&]() {
          locFlush();
          locGroundLineOfAnotherSurface(aRender);
        });
    locFlush();
  }
}

namespace
{
  // Both rounding modes the program runs in: to nearest, and towards zero
  // once a renderer has set the device's mode.
  const int locRoundings[] = {FE_TONEAREST, FE_TOWARDZERO};

  struct RoundingMode
  {
    explicit RoundingMode(int aMode) : myOld(fegetround()) { fesetround(aMode); }
    ~RoundingMode() { fesetround(myOld); }
    int myOld;
  };

  std::string locNumber(float aValue)
  {
    char locText[32];
    snprintf(locText, sizeof(locText), "%.9g", double(aValue));
    return locText;
  }

  std::string locPoint(const KC_Vector3f& p)
  {
    return "[" + locNumber(p.x) + ", " + locNumber(p.y) + ", " + locNumber(p.z) + "]";
  }

  // The lines in the order drawn (with the ground line's place) as JSON.
  struct DrawLog
  {
    std::string myDraws;
    int myLines = 0;
    void Line(const SY3D_Render::DebugLine& l, bool anOnTop)
    {
      myDraws += std::string(myDraws.empty() ? "" : ",\n") + "{\"kind\": \"line\", \"index\": " +
                 std::to_string(myLines++) + ", \"from\": " + locPoint(l.myFrom) + ", \"to\": " + locPoint(l.myTo) +
                 ", \"width\": " + locNumber(l.myWidth) + ", \"color0\": " + std::to_string(l.myColor0) +
                 ", \"color1\": " + std::to_string(l.myColor1) + ", \"onTop\": " + (anOnTop ? "true" : "false") + "}";
    }
    void Ground() { myDraws += std::string(myDraws.empty() ? "" : ",\n") + "{\"kind\": \"ground\"}"; }
  };

  // The front end's batches of both queues as JSON; the ground line's
  // counts (the one batch of the other surface) go into its draw entry.
  std::string locBatchesJson(const SY3D_Render& aRender, std::string& someDraws)
  {
    std::string locOut;
    for (bool locOnTop : {false, true})
    {
      locOut += std::string(locOnTop ? ", \"onTop\": [" : "\"depth\": [");
      for (int i = 0; i < aRender.GetNumDebugBatches(locOnTop); ++i)
      {
        const SY3D_DebugBatch& b = aRender.GetDebugBatch(locOnTop, i);
        const bool locDefault = b.mySurface != locOtherSurface;
        if (!locDefault)
        {
          const std::string locMark = "{\"kind\": \"ground\"}";
          const size_t locAt = someDraws.find(locMark);
          if (locAt != std::string::npos)
            someDraws.replace(locAt, locMark.size(),
                              "{\"kind\": \"ground\", \"vertices\": " + std::to_string(b.myNumVertices) +
                                ", \"indices\": " + std::to_string(b.myNumIndices) + "}");
        }
        locOut += std::string(i ? ",\n" : "") + "{\"numVertices\": " + std::to_string(b.myNumVertices) +
                  ", \"numIndices\": " + std::to_string(b.myNumIndices) +
                  ", \"default\": " + (locDefault ? "true" : "false") + ", \"vertices\": [";
        for (uint32_t v = 0; v < b.myNumVertices; ++v)
        {
          const SY3D_DebugVertex& d = b.myVertices[v];
          locOut += std::string(v ? ", [" : "[") + locNumber(d.x) + ", " + locNumber(d.y) + ", " + locNumber(d.z) +
                    ", " + std::to_string(d.myColor) + ", " + locNumber(d.u) + ", " + locNumber(d.v) + "]";
        }
        locOut += "], \"indices\": [";
        for (uint32_t k = 0; k < b.myNumIndices; ++k)
          locOut += std::string(k ? ", " : "") + std::to_string(b.myIndices[k]);
        locOut += "]}";
      }
      locOut += "]";
    }
    return locOut;
  }

  // Holds the front end's batches against the independent model of the
  // lines and the batch rules (debuglines_model.py); "OK" or what differs.
  std::string locCheckWithModel(const SY3D_Render& aRender, DrawLog& aLog, const ZavTempDir& aFolder)
  {
    const KR_Camera& locCamera = const_cast<SY3D_Render&>(aRender).GetMainCamera();
    const KC_Vector3f locForward(locCamera.myMatrix.myM[2][0], locCamera.myMatrix.myM[2][1],
                                 locCamera.myMatrix.myM[2][2]);
    const std::string locBatches = locBatchesJson(aRender, aLog.myDraws);
    const std::string locPath = aFolder.File("lines.json");
    std::ofstream(locPath) << "{\"forward\": " << locPoint(locForward) << ", \"draws\": [" << aLog.myDraws
                           << "], \"batches\": {" << locBatches << "}}";
    int locStatus = -1;
    const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + (std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "debuglines_model.py").string() +
                                               "' '" + locPath + "' 2>&1",
                                             &locStatus);
    return locStatus == 0 ? locOut : "the model did not run: " + locOut;
  }
}

TEST_F(DebugDraw, CameraFacingLinesFollowTheQuadAndBatchRules)
{
  for (int locRounding : locRoundings)
  {
    SCOPED_TRACE(locRounding);
    RoundingMode locMode(locRounding);
    myRender->ClearDebugBatches();
    DrawLog locLog;
    locLineFixture(
      *myRender,
      [&](const SY3D_Render::DebugLine& l, bool anOnTop) {
        locLog.Line(l, anOnTop);
        myRender->DrawCameraFacingLine(l.myFrom, l.myTo, l.myWidth, l.myColor0, l.myColor1, anOnTop);
      },
      [&]() {
        locLog.Ground();
        locGroundLineOfAnotherSurface(*myRender);
      });
    EXPECT_EQ(4, myRender->GetNumDebugBatches(false));
    ZavTempDir locFolder;
    EXPECT_EQ("OK\n", locCheckWithModel(*myRender, locLog, locFolder));
  }
}

TEST_F(DebugDraw, BulkCameraFacingLinesFollowTheSameRules)
{
  for (int locRounding : locRoundings)
  {
    SCOPED_TRACE(locRounding);
    RoundingMode locMode(locRounding);
    myRender->ClearDebugBatches();
    DrawLog locLog;
    // Each stretch of one queue in one call, as locDrawLineFixtureInBulk.
    std::vector<SY3D_Render::DebugLine> locRun;
    bool locRunOnTop = false;
    auto locFlush = [&]() {
      myRender->DrawCameraFacingLines(locRun.data(), int(locRun.size()), locRunOnTop);
      locRun.clear();
    };
    locLineFixture(
      *myRender,
      [&](const SY3D_Render::DebugLine& l, bool anOnTop) {
        if (!locRun.empty() && anOnTop != locRunOnTop)
          locFlush();
        locRunOnTop = anOnTop;
        locRun.push_back(l);
        locLog.Line(l, anOnTop);
      },
      [&]() {
        locFlush();
        locLog.Ground();
        locGroundLineOfAnotherSurface(*myRender);
      });
    locFlush();
    ZavTempDir locFolder;
    EXPECT_EQ("OK\n", locCheckWithModel(*myRender, locLog, locFolder));
  }
  // An empty list draws nothing; another frame reuses the batches.
  const int locBatches = myRender->GetNumDebugBatches(false);
  myRender->ClearDebugBatches();
  myRender->DrawCameraFacingLines(nullptr, 0, false);
  EXPECT_EQ(0u, Vertices());
  locDrawLineFixtureInBulk(*myRender);
  EXPECT_EQ(locBatches, myRender->GetNumDebugBatches(false));
}

TEST_F(DebugDraw, ArrowBracketsAndCirclesOnTheGround)
{
  PlaceCamera(0.0f, 50.0f, 0.0f);
  struct Row
  {
    const char* myWhat;
    std::function<void(SY3D_Render&)> myDraw;
    uint32_t myVertices, myIndices;
  };
  KC_Matrix33 locTurn = KC_Matrix33::Identity();
  const Row locRows[] = {
      {"arrow", [](SY3D_Render& r) {
         r.DrawArrow(KC_Vector3f(0, 0, 0), KC_Vector3f(0, 0, 10), KC_Vector3f(2, 0, 0), 0.25f, 0.2f, 0.6f, 0.5f,
                     0xFFFFFFFF, false);
       }, 7, 15},
      {"brackets", [&](SY3D_Render& r) { r.DrawCornerBrackets(KC_Vector3f(0, 5, 0), locTurn, KC_Vector3f(4, 1, 2), 0.5f, 0xFF00FF00); },
       36, 96},
      {"brackets on the ground", [&](SY3D_Render& r) {
         r.DrawCornerBracketsOnGround(KC_Vector3f(0, 5, 0), locTurn, KC_Vector3f(4, 1, 2), 0.5f, 0xFF00FF00);
       }, 36, 96},
      // Seen from its centre (counted as 80 away) a large disc takes the most segments on the ground: 120.
      {"disc on the ground", [](SY3D_Render& r) { r.DrawCircleOnGround(0, 50, 0, 100, 0, 0xFFFFFFFF, 0, true); }, 121, 360},
      {"disc", [](SY3D_Render& r) { r.DrawCircle(0, 50, 0, 100, 0, 0xFFFFFFFF, 0, true); }, 33, 96},
      {"ring on the ground", [](SY3D_Render& r) { r.DrawCircleOnGround(0, 7, 0, 10, 2, 0xFFFFFFFF, 8, true); }, 32, 96},
  };
  for (const Row& r : locRows)
  {
    myRender->ClearDebugBatches();
    r.myDraw(*myRender);
    EXPECT_EQ(r.myVertices, Vertices()) << r.myWhat;
    EXPECT_EQ(r.myIndices, Indices()) << r.myWhat;
  }
  auto V = [this](int i) { return myRender->GetDebugBatch(false, 0).myVertices[i]; };
  auto I = [this](int i) { return myRender->GetDebugBatch(false, 0).myIndices[i]; };
  // The arrow: tip at the forward vector's end, head start at half of it, one unit of side across.
  myRender->ClearDebugBatches();
  locRows[0].myDraw(*myRender);
  EXPECT_FLOAT_EQ(10.0f, V(6).z);
  EXPECT_FLOAT_EQ(-2.0f, V(4).x);
  EXPECT_FLOAT_EQ(5.0f, V(4).z);
  EXPECT_FLOAT_EQ(0.4f, V(3).x);
  EXPECT_FLOAT_EQ(6.0f, V(3).z);
  const uint16_t locArrow[15] = {0, 1, 3, 3, 2, 0, 2, 6, 4, 3, 6, 2, 5, 6, 3};
  for (int i = 0; i < 15; ++i)
    EXPECT_EQ(locArrow[i], I(i)) << i;
  // The brackets: corner 0 outer point, inner point and lip; corner 1 mirrored in x.
  myRender->ClearDebugBatches();
  locRows[1].myDraw(*myRender);
  EXPECT_FLOAT_EQ(4.5f, V(0).x);
  EXPECT_FLOAT_EQ(2.5f, V(0).z);
  EXPECT_FLOAT_EQ(4.0f, V(3).x);
  EXPECT_FLOAT_EQ(2.0f, V(3).z);
  EXPECT_FLOAT_EQ(5.5f, V(7).y);
  EXPECT_FLOAT_EQ(-4.5f, V(9).x);
  EXPECT_FLOAT_EQ(-2.5f, V(18).z);
  for (int i = 0; i < 9; ++i)
    EXPECT_FLOAT_EQ(i == 0 || i == 3 || i == 7 ? 0.5f : 1.0f, V(i).v) << i;
  EXPECT_EQ(1, I(0));
  EXPECT_EQ(9 + 1, I(24));
  // On the ground the flat points lie 0.25 above it and the lip the thickness higher.
  myRender->ClearDebugBatches();
  locRows[2].myDraw(*myRender);
  for (int i = 0; i < 36; ++i)
    EXPECT_FLOAT_EQ(i % 9 < 6 ? 0.25f : 0.75f, V(i).y) << i;
  // A ring on the ground: lifted by its half width (at least 0.6), the upright band around the flat one.
  myRender->ClearDebugBatches();
  locRows[5].myDraw(*myRender);
  EXPECT_FLOAT_EQ(2.0f, V(0).y);
  EXPECT_FLOAT_EQ(2.0f, V(1).y);
  EXPECT_FLOAT_EQ(0.0f, V(2).y);
  EXPECT_FLOAT_EQ(4.0f, V(3).y);
  myRender->ClearDebugBatches();
  myRender->DrawCircleOnGround(0, 7, 0, 10, 0.3f, 0xFFFFFFFF, 8, true);
  EXPECT_FLOAT_EQ(0.6f, V(0).y);
  // A disc on the ground: the rim on the terrain plus 0.6, the centre at the given height.
  myRender->ClearDebugBatches();
  myRender->DrawCircleOnGround(0, 7, 0, 10, 0, 0xFFFFFFFF, 8, true);
  EXPECT_FLOAT_EQ(7.0f, V(0).y);
  EXPECT_FLOAT_EQ(0.6f, V(1).y);
}

TEST_F(DebugDraw, GroundLineKeepsItsTexturesAspectWhenAsked)
{
  KR_RenderSettings locSettings;
  locSettings.myWidth = 320;
  locSettings.myHeight = 240;
  ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
  {
    // A texture 64 wide and 16 high on a surface of one stage.
    std::vector<uint32_t> locPixels(64 * 16, 0xFFFFFFFF);
    KR_TexturePixelData locRecord = {64, 16, 32, locPixels.data(), 0};
    KR_Texture* locTexture =
      KR_Texture::GetTexture("aspect_line", KR_Texture::KIND_32BIT,
                             KR_TEXTUREFLAG_FROMMEMORY | KR_TEXTUREFLAG_NOMIPMAPS, &locRecord);
    ASSERT_TRUE(locTexture);
    ASSERT_EQ(64, locTexture->GetSourceWidth());
    KR_SurfaceInstance locSurface(nullptr, 1);
    locSurface.SetListSize(0, 1, 0.0f);
    ASSERT_TRUE(locSurface.SetTexture(0, locTexture));
    locTexture->Release();
    PlaceCamera(22.5f, 0.0f, 0.0f);
    struct Row
    {
      bool myKeepFlag;
      float myWidth;
      float myEndU;
    };
    // 16 x 45 / (64 x width) texture lengths along 45 units; 1 without the flag.
    const Row locRows[] = {{false, 1.0f, 1.0f}, {true, 1.0f, 11.25f}, {true, 2.0f, 5.625f}};
    for (const Row& r : locRows)
    {
      myRender->ClearDebugBatches();
      myRender->DrawLineOnGround(KC_Vector3f(0, 0, 0), KC_Vector3f(45, 0, 0), r.myWidth, 0xFFFFFFFF, false, &locSurface,
                                 r.myKeepFlag);
      ASSERT_EQ(62u, Vertices());
      const SY3D_DebugBatch& locBatch = myRender->GetDebugBatch(false, 0);
      EXPECT_FLOAT_EQ(0.0f, locBatch.myVertices[0].u);
      EXPECT_NEAR(r.myEndU, locBatch.myVertices[61].u, 1e-4f) << r.myKeepFlag << " " << r.myWidth;
    }
    myRender->ClearDebugBatches();
  }
}
