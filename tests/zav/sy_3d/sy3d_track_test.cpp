// The track machinery driven by direct calls: the points a move adds, breaks
// and the texture offset of a full ring, a scripted path against an outside
// model of the update, direction packing, the strips drawn into the beaten-
// down grass in bounded batches, the scroll, the beaten-down shader on the
// record device, and missing terrain data.
#include "sy3d_track.h"

#include "gpu_device.h"
#include "kc_imagefactory.h"
#include "kc_stringutils.h"
#include "kr_console.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_d3dvs_constants.h"
#include "kr_mainobject.h"
#include "kr_meshmaterialsetup.h"
#include "kr_renderd3d10.h"
#include "kr_renderlock.h"
#include "kr_testrender.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "sy3d_console.h"
#include "sy3d_mapfixture.h"
#include "sy3d_render.h"
#include "sy3d_trackterraindata.h"
#include "sy3d_tracks.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The flat map's ground (0x2000 / 512) and the edges' lift above it.
const float EDGE_Y = 16.0f + 0.25f;

class TrackTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    myMap = std::make_unique<Sy3dTestGameMap>(513, 0x2000);
    myObject.myMatrix = KC_Matrix44::Identity();
    myObject.myFlags = 0;
  }
  void TearDown() override
  {
    SY3D_TrackTerrainData::Destroy();
    myMap.reset();
  }
  std::unique_ptr<SY3D_Track> MakeTrack(int aCapacity, float aSide = 1.0f)
  {
    auto locTrack = std::make_unique<SY3D_Track>(aCapacity, false);
    locTrack->myModelInstance = &myObject;
    locTrack->mySideOffset = aSide;
    return locTrack;
  }
  void MoveTo(SY3D_Track& aTrack, float x, float z)
  {
    myObject.myMatrix(3, 0) = x;
    myObject.myMatrix(3, 2) = z;
    aTrack.Update();
  }
  static float CentreX(const SY3D_TrackPoint& p) { return (p.myLeft.x + p.myRight.x) * 0.5f; }

  std::unique_ptr<Sy3dTestGameMap> myMap;
  KR_MainObject myObject;
};

TEST_F(TrackTest, MovesAddPointsEveryStepAndKeepTheNewestProvisional)
{
  auto t = MakeTrack(16);
  MoveTo(*t, 4.4f, 0.0f);
  // int(4.4 x 0.6666667) = 2: one fixed 1.5 past the anchor, one at the object.
  EXPECT_EQ(t->myCount, 2);
  EXPECT_TRUE(t->myPendingFlag);
  EXPECT_NEAR(CentreX(t->GetPoint(1)), 1.5f, 1e-5f);
  EXPECT_NEAR(CentreX(t->GetPoint(2)), 4.4f, 1e-5f);
  EXPECT_FLOAT_EQ(t->GetPoint(1).myLeft.y, EDGE_Y);
  // Pending: the provisional point is fixed at anchor + 1.5 first.
  MoveTo(*t, 8.8f, 0.0f);
  EXPECT_NEAR(CentreX(t->GetPoint(2)), 3.0f, 1e-5f);
  EXPECT_EQ(t->myCount, 2 + 4);
  // Exactly 1.5 from the anchor: one point; 1.49 only moves the newest.
  auto u = MakeTrack(16);
  MoveTo(*u, 1.5f, 0.0f);
  EXPECT_EQ(u->myCount, 1);
  auto v = MakeTrack(16);
  MoveTo(*v, 0.5f, 0.0f);
  ASSERT_EQ(v->myCount, 1) << "a first small move starts the track";
  v->myPendingFlag = false;
  MoveTo(*v, 1.49f, 0.0f);
  EXPECT_EQ(v->myCount, 1);
  EXPECT_TRUE(v->myPendingFlag);
  EXPECT_NEAR(CentreX(v->GetPoint(v->myNewestIndex)), 1.49f, 1e-5f);
}

TEST_F(TrackTest, ReversalBreaksAndStoppedObjectsLayNothing)
{
  auto t = MakeTrack(16);
  for (float x = 1.5f; x <= 6.0f; x += 1.5f)
    MoveTo(*t, x, 0.0f);
  ASSERT_GT(t->myCount, 1);
  const int locNewest = t->myNewestIndex;
  MoveTo(*t, 0.0f, 0.0f);
  EXPECT_TRUE(t->GetPoint(locNewest).myBreak);
  EXPECT_TRUE(t->GetPoint(t->PreviousIndex(locNewest)).myBreak);
  const int locCount = t->myCount;
  myObject.myFlags = SY3D_Track::FLAG_STOPPED;
  MoveTo(*t, 30.0f, 0.0f);
  EXPECT_EQ(t->myCount, locCount);
  EXPECT_FLOAT_EQ(t->myMovedDistance, 0.0f);
}

TEST_F(TrackTest, FullRingStepsTheTextureOffset)
{
  auto t = MakeTrack(4);
  float x = 0.0f;
  while (t->myCount < 4)
    MoveTo(*t, x += 1.5f, 0.0f);
  EXPECT_FLOAT_EQ(t->myTextureOffset, 0.0f);
  const float locExpected[] = {0.25f, 0.5f, 0.75f, 1.0f, 0.25f};
  for (float e : locExpected)
  {
    MoveTo(*t, x += 1.5f, 0.0f);
    EXPECT_EQ(t->myCount, 4);
    EXPECT_FLOAT_EQ(t->myTextureOffset, e);
  }
}

TEST_F(TrackTest, ScriptedPathEqualsTheOutsideModel)
{
  ZavTempDir locDir;
  const int locCapacity = 12;
  const float locSide = 1.2f;
  auto t = MakeTrack(locCapacity, locSide);
  std::ofstream locPath(locDir.File("path.txt"));
  locPath << "track " << locCapacity << " " << locSide << " " << EDGE_Y << "\n";
  std::vector<KC_Vector3f> locPoints;
  // Straight, a soft bend (S near 0.87), straight again, a jump, a sharp
  // reversal and a few small moves, long enough to wrap the ring.
  float x = 0.0f, z = 0.0f, a = 0.0f;
  for (int i = 0; i < 70; ++i)
  {
    if (i == 12 || i == 13)
      a += 0.52f;
    if (i == 30)
      a += 3.0f;
    const float step = i == 20 ? 4.4f : (i % 7 == 3 ? 0.3f : 1.1f);
    x += step * cosf(a);
    z += step * sinf(a);
    locPoints.push_back(KC_Vector3f(x, 0.0f, z));
  }
  for (const KC_Vector3f& p : locPoints)
  {
    locPath << p.x << " " << p.y << " " << p.z << "\n";
    MoveTo(*t, p.x, p.z);
  }
  locPath.close();
  std::ofstream locRing(locDir.File("ring.txt"));
  locRing.precision(9);
  locRing << "ring " << t->myCount << " " << t->myNewestIndex << " " << (int)t->myPendingFlag << " "
          << t->myTextureOffset << "\n";
  for (int i = 0; i < locCapacity; ++i)
  {
    const SY3D_TrackPoint& p = t->GetPoint(i);
    locRing << i << " " << p.myLeft.x << " " << p.myLeft.z << " " << p.myRight.x << " " << p.myRight.z << " "
            << (int)p.myBreak << "\n";
  }
  locRing.close();
  std::string locOutput;
  EXPECT_TRUE(Sy3dRunPython("tracks_model.py", locDir.File("path.txt") + " " + locDir.File("ring.txt"), &locOutput))
    << locOutput;
}

TEST(TrackPacking, DirectionsPackAsUnitVectors)
{
  struct Row
  {
    KC_Vector3f myIn;
    uint32_t myPacked;
  };
  const Row locRows[] = {
    {KC_Vector3f(1, 0, 0), 0xFF7F7FFEu},   // X = trunc(2 x 127) = 254
    {KC_Vector3f(0, -3, 0), 0xFF7F007Fu},  // normalised first: Y = 0
    {KC_Vector3f(0, 0, 0), 0xFF7F7F7Fu},   // a zero vector stays
  };
  for (Row r : locRows)
    EXPECT_EQ(SY3D_Track::PackDirection(r.myIn), r.myPacked);
}

class StripTest : public TrackTest
{
protected:
  void SetUp() override
  {
    TrackTest::SetUp();
    myEnvironment = std::make_unique<KR_TestEnvironment>();
    myLock = std::make_unique<KR_RenderLock>();
    myTracks = std::make_unique<SY3D_Tracks>();
    myGroup = new SY3D_TrackGroup();
    myTracks->AddGroup(myGroup);
    mySavedLength = SY3D_TrackTerrainData::ourTracksMaxLength;
  }
  void TearDown() override
  {
    SY3D_TrackTerrainData::ourTracksMaxLength = mySavedLength;
    myGroup->myTracks.RemoveAll();
    myTracksOwned.clear();
    myTracks.reset();
    myLock.reset();
    myEnvironment.reset();
    TrackTest::TearDown();
  }
  SY3D_Track* Laid(int aCapacity, int aSteps, float aStartX = 0.0f)
  {
    myTracksOwned.push_back(MakeTrack(aCapacity));
    SY3D_Track* t = myTracksOwned.back().get();
    t->myAnchor = KC_Vector3f(aStartX, 0.0f, 0.0f);
    for (int i = 1; i <= aSteps; ++i)
      MoveTo(*t, aStartX + 1.5f * (float)i, 0.0f);
    myGroup->myTracks.Add(t);
    return t;
  }
  std::unique_ptr<KR_TestEnvironment> myEnvironment;
  std::unique_ptr<KR_RenderLock> myLock;
  std::unique_ptr<SY3D_Tracks> myTracks;
  SY3D_TrackGroup* myGroup = nullptr;
  std::vector<std::unique_ptr<SY3D_Track>> myTracksOwned;
  int mySavedLength = 100;
};

TEST_F(StripTest, LongTracksFlushBeforeAPointWouldNotFit)
{
  // Batches of 2 x 10 vertices: a 30-point track started after a short one
  // must never write past the batch.
  SY3D_TrackTerrainData::ourTracksMaxLength = 2;
  Laid(8, 7);
  Laid(40, 30);
  myTracks->SetCameraPosition(KC_Vector3f(20.0f, 16.0f, 0.0f));
  myEnvironment->Render()->myDraws.clear();
  myTracks->DrawStrips(false);
  const auto& locDraws = myEnvironment->Render()->myDraws;
  ASSERT_GE(locDraws.size(), 4u);
  int locVertices = 0;
  for (const auto& d : locDraws)
  {
    EXPECT_LE(d.myVertexCount, 20);
    EXPECT_EQ(d.myVertexSize, 24);
    locVertices += d.myVertexCount;
  }
  // Every point but the newest gives two vertices; the caps two each.
  EXPECT_GE(locVertices, 2 * (6 + 29) + 2 * 2);
}

TEST_F(StripTest, FarShortInactiveAndNoGrassTracksAreLeftOut)
{
  SY3D_Track* a = Laid(8, 1);             // count 1: too short
  SY3D_Track* b = Laid(8, 6, 400.0f);     // 180 or more from the camera
  SY3D_Track* c = Laid(8, 6);
  c->myActiveFlag = false;
  SY3D_Track* d = Laid(8, 6);
  d->myNoGrassFlag = true;
  ASSERT_LE(a->myCount, 2);
  (void)b;
  myTracks->SetCameraPosition(KC_Vector3f(0.0f, 16.0f, 0.0f));
  myEnvironment->Render()->myDraws.clear();
  myTracks->DrawStrips(false);
  EXPECT_TRUE(myEnvironment->Render()->myDraws.empty());
  Laid(8, 6);
  myTracks->DrawStrips(true);
  ASSERT_EQ(myEnvironment->Render()->myDraws.size(), 1u);
  // The newest segment: a join, the third-newest point, the cap.
  EXPECT_EQ(myEnvironment->Render()->myDraws[0].myVertexCount, 1 + 2 + 2);
}

TEST_F(StripTest, TheBeatdownScrollsOnlyAcrossEightUnitCells)
{
  myTracks->CreateBeatdownTextures();
  ASSERT_NE(myTracks->GetBeatdownTexture(0, 0), nullptr);
  KR_View locView(nullptr);
  locView.myCamera.myMatrix = KC_Matrix44::Identity();
  KR_View::ourCurrentView = &locView;
  ZavAssertCatcher locCatcher;  // the copy pass has no shader of its own here
  auto locAt = [&](float x, float z) {
    locView.myCamera.myMatrix(3, 0) = x;
    locView.myCamera.myMatrix(3, 2) = z;
    myTracks->RenderBeatdown();
    return myTracks->GetPairPosition(0);
  };
  const KC_Vector3f p0 = locAt(100.0f, 100.0f);
  EXPECT_FLOAT_EQ(p0.x, 96.0f);
  EXPECT_FLOAT_EQ(p0.z, 96.0f);
  KR_Texture* locFirst = myTracks->GetCurrentBeatdownTexture();
  EXPECT_FLOAT_EQ(locAt(103.9f, 101.0f).x, 96.0f) << "the same cell";
  EXPECT_EQ(myTracks->GetCurrentBeatdownTexture(), locFirst);
  EXPECT_FLOAT_EQ(locAt(104.1f, 101.0f).x, 104.0f) << "the next cell in x";
  EXPECT_NE(myTracks->GetCurrentBeatdownTexture(), locFirst) << "the pair swapped";
  KR_View::ourCurrentView = nullptr;
}

// Records the constant block's calls with the draws made before each.
class RecordingTrackConstants : public SY3D_TrackShaderConstants
{
public:
  explicit RecordingTrackConstants(const KR_TestRender& aRender) : myRender(aRender) {}
  struct Call
  {
    char myKind;  // 'b'egin, 's'et, 'e'nd
    size_t myDrawsBefore;
    const KR_View* myView;
    int myFirst, myCount;
    std::vector<float> myValues;
  };
  void Begin() override { myCalls.push_back({'b', myRender.myDraws.size(), KR_View::ourCurrentView, 0, 0, {}}); }
  void SetRegisters(int aFirst, const float* someValues, int aCount) override
  {
    myCalls.push_back({'s', myRender.myDraws.size(), KR_View::ourCurrentView, aFirst, aCount,
                       std::vector<float>(someValues, someValues + 4 * aCount)});
  }
  void End() override { myCalls.push_back({'e', myRender.myDraws.size(), KR_View::ourCurrentView, 0, 0, {}}); }
  const KR_TestRender& myRender;
  std::vector<Call> myCalls;
};

TEST_F(StripTest, TheScrollCopiesTheOldTextureAndTheConstantsFrameEachStripPass)
{
  ASSERT_NE(KR_Render::ourRenderType, KR_Render::RENDERTYPE_D3D10);
  myTracks->CreateBeatdownTextures();
  Laid(8, 6, 90.0f);
  RecordingTrackConstants locConstants(*myEnvironment->Render());
  myTracks->SetShaderConstants(&locConstants);
  KR_View locView(nullptr);
  locView.myCamera.myMatrix = KC_Matrix44::Identity();
  locView.myCamera.myMatrix(3, 0) = 100.0f;
  locView.myCamera.myMatrix(3, 2) = 100.0f;
  KR_View::ourCurrentView = &locView;
  myEnvironment->Render()->myDraws.clear();
  {
    ZavAssertCatcher locCatcher;  // the copy pass has no shader of its own here
    myTracks->RenderBeatdown();  // far from the stored centre: scrolls first
  }
  KR_View::ourCurrentView = nullptr;
  const auto& locDraws = myEnvironment->Render()->myDraws;
  // The copy quad (28-byte vertices), the whole strips, the newest segment.
  ASSERT_EQ(locDraws.size(), 3u);
  EXPECT_EQ(locDraws[0].myVertexSize, 28);
  EXPECT_EQ(locDraws[1].myVertexSize, 24);
  EXPECT_EQ(locDraws[2].myVertexSize, 24);
  EXPECT_LT(locDraws[2].myVertexCount, locDraws[1].myVertexCount);

  // The copy sampled the texture the swap put second.
  ASSERT_NE(myTracks->GetBeatdownTexture(0, 1), nullptr);
  EXPECT_EQ(myEnvironment->Render()->myBoundTexture, myTracks->GetBeatdownTexture(0, 1)->GetTextureToBind());
  const KR_View* locPrivate = myTracks->GetView();
  EXPECT_EQ(locPrivate->myCamera.myViewportX, 0);
  EXPECT_EQ(locPrivate->myCamera.myViewportY, 0);
  EXPECT_EQ(locPrivate->myCamera.myViewportWidth, 256);
  EXPECT_EQ(locPrivate->myCamera.myViewportHeight, 256);

  // Begin, both registers from 0, end, around each strip draw; the centre
  // snapped to (96, 96): c0 = (1/128, 1/128, -96/128, -96/128), c1 = (0.5, 1, 0, 0).
  const std::vector<float> locRegisters = {1.0f / 128.0f, 1.0f / 128.0f, -0.75f, -0.75f, 0.5f, 1.0f, 0.0f, 0.0f};
  const auto& c = locConstants.myCalls;
  ASSERT_EQ(c.size(), 6u);
  const char locKinds[] = {'b', 's', 'e', 'b', 's', 'e'};
  const size_t locBefore[] = {1, 1, 2, 2, 2, 3};
  for (size_t i = 0; i < c.size(); ++i)
  {
    EXPECT_EQ(c[i].myKind, locKinds[i]) << i;
    EXPECT_EQ(c[i].myDrawsBefore, locBefore[i]) << i;
  }
  EXPECT_EQ(c[0].myView, locPrivate) << "the scroll draws through its own view";
  EXPECT_EQ(c[3].myView, locPrivate);
  for (size_t i : {1u, 4u})
  {
    EXPECT_EQ(c[i].myFirst, 0);
    EXPECT_EQ(c[i].myCount, 2);
    ASSERT_EQ(c[i].myValues.size(), locRegisters.size());
    for (size_t k = 0; k < locRegisters.size(); ++k)
      EXPECT_FLOAT_EQ(c[i].myValues[k], locRegisters[k]) << i << " " << k;
  }
  myTracks->SetShaderConstants(nullptr);
}

TEST_F(TrackTest, MissingTerrainDataIsLoggedAndMakesNoTracks)
{
  ZavDebugCapture locLog;
  SY3D_Tracks locTracks;
  EXPECT_FALSE(locTracks.CanMakeTracks());
  std::string locErrors;
  for (const std::string& e : locLog.Errors())
    locErrors += e + "\n";
  EXPECT_NE(locErrors.find("no unit tracks are made"), std::string::npos) << locErrors;
  EXPECT_EQ(locTracks.CreateTrack(&myObject, 2.0f, "tracks", false, 100), nullptr);
  // Crud blending without terrain types leaves the track as it is.
  auto t = MakeTrack(8);
  MoveTo(*t, 30.0f, 0.0f);
  EXPECT_FLOAT_EQ(t->myCrudBuildup, 0.01f);
}

// The render files are the front end's; the test puts its own in place.
class TrackRenderFiles : public SY3D_Render
{
public:
  static void Set(const Zek* aFiles) { ourRenderFiles = const_cast<Zek*>(aFiles); }
};

// The ground under x: mud below 100, snow below 300, a material without a
// type beyond (the default type then).
int locGroundMaterial(float anX, float)
{
  if (anX < 100.0f)
    return (int)KC_Adler32Hash("MUD");
  if (anX < 300.0f)
    return (int)KC_Adler32Hash("SNOW");
  return 7;
}

TEST_F(TrackTest, CrudBlendsTowardsTheTypesOfTheGroundItCrosses)
{
  ZavTempDir locDir;
  const std::filesystem::path locOld = std::filesystem::current_path();
  std::filesystem::current_path(locDir.Path());
  std::ofstream("tracks.velmtype")
    << "CLASS TerrainType\n{\n\tTEXT myMaterial\n\tDECIMAL myCrudBuildup\n\tDECIMAL myDiffuseIntensity\n"
       "\tDECIMAL myBumpIntensity\n\tTEXT myCrudColor\n}\n\nSCRIPTCLASS TerrainTypes\n{\n\tTerrainType\n}\n\n"
       "CLASS Tracks\n{\n\tTerrainTypes myTerrainTypes\n}\n\n"
       "CLASS RenderFiles\n{\n\tTEXT myUnitTracksTerrainData\n}\n";
  std::ofstream("tracks.velm")
    << "INCLUDE tracks.velmtype\n\nTracks DefaultTracks\n{\n\tmyTerrainTypes\n\t{\n"
       "\t\tTerrainType TerrainType(0)\n\t\t{\n\t\t\tmyMaterial MUD\n\t\t\tmyCrudBuildup 0.5\n"
       "\t\t\tmyCrudColor \"0.3 0.2 0.1\"\n\t\t}\n"
       "\t\tTerrainType TerrainType(1)\n\t\t{\n\t\t\tmyMaterial GROUND_DEFAULT\n\t\t\tmyCrudBuildup 0.02\n"
       "\t\t\tmyCrudColor \"0.5 0.45 0.3\"\n\t\t}\n"
       "\t\tTerrainType TerrainType(2)\n\t\t{\n\t\t\tmyMaterial SNOW\n\t\t\tmyCrudBuildup 0.0005\n"
       "\t\t\tmyCrudColor \"0.9 0.9 1.0\"\n\t\t}\n\t}\n}\n\n"
       "RenderFiles myRenderFiles\n{\n\tmyUnitTracksTerrainData tracks.zek\n}\n";
  std::unique_ptr<Zek> locDocument(Zek::Create("tracks.zek", true));
  ASSERT_NE(locDocument, nullptr);
  TrackRenderFiles::Set(locDocument->GetMember("myRenderFiles", 2));
  SY3D_TrackTerrainData::ourMaterialLookup = &locGroundMaterial;
  ASSERT_TRUE(SY3D_TrackTerrainData::GetInstance()->IsLoaded());
  EXPECT_EQ(SY3D_TrackTerrainData::GetInstance()->GetNumTypes(), 3);

  // The blend rule worked through by hand: f = min(x / 20, 1), w = min(type
  // buildup / track buildup x f x 0.6, 1) with the buildup before the step,
  // the colour moves by w, the buildup by f and stays at 0.001 or more.
  struct Ground
  {
    double myBuildup, myColour[3];
  };
  const Ground locMud{0.5, {0.3, 0.2, 0.1}}, locSnow{0.0005, {0.9, 0.9, 1.0}}, locDefault{0.02, {0.5, 0.45, 0.3}};
  struct Step
  {
    float myX;
    const Ground* myGround;  // null: the move is too small to blend
  };
  const Step locSteps[] = {
    {10.0f, &locMud},       // f 0.5, w capped at 1
    {30.0f, &locMud},       // 20 units: the full step
    {150.0f, &locSnow},     // onto snow: the buildup falls to the floor
    {150.05f, nullptr},     // 0.05: not blended
    {155.0f, &locSnow},     // 5 units from the last blend: f 0.25
    {400.0f, &locDefault},  // an unknown material: the default type
  };
  double b = 0.01, c[3] = {0.4, 0.4, 0.2}, locLast = 0.0;
  auto t = MakeTrack(16);
  for (const Step& s : locSteps)
  {
    MoveTo(*t, s.myX, 0.0f);
    if (s.myGround)
    {
      const double f = std::min(0.05 * (s.myX - locLast), 1.0);
      const double w = std::min(s.myGround->myBuildup / b * f * 0.6, 1.0);
      for (int i = 0; i < 3; ++i)
        c[i] = c[i] * (1 - w) + s.myGround->myColour[i] * w;
      b = std::max(b * (1 - f) + s.myGround->myBuildup * f, 0.001);
      locLast = s.myX;
    }
    EXPECT_NEAR(t->myCrudBuildup, b, 1e-6) << s.myX;
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(t->myCrudColor[i], c[i], 1e-5) << s.myX << " " << i;
    // The newest point carries the crud it was laid with.
    const SY3D_TrackPoint& p = t->GetPoint(t->myNewestIndex);
    EXPECT_NEAR(p.myCrudBuildup, b, 1e-6) << s.myX;
    EXPECT_NEAR(p.myCrudColor[0], c[0], 1e-5) << s.myX;
  }
  EXPECT_FLOAT_EQ(t->myCrudBuildup, 0.02f) << "a full step onto the default ground takes its buildup";
  SY3D_TrackTerrainData::ourMaterialLookup = nullptr;
  SY3D_TrackTerrainData::Destroy();
  TrackRenderFiles::Set(nullptr);
  std::filesystem::current_path(locOld);
}
} // namespace

TEST_F(TrackTest, TypeVariablesLeaveTheConsoleWithTheirTypes)
{
  const bool locOwnConsole = SY3D_Console::Create("", "", nullptr);
  KR_Console* locConsole = SY3D_Console::GetConsole();
  ASSERT_NE(locConsole, nullptr);
  ZavTempDir locDir;
  const std::filesystem::path locOld = std::filesystem::current_path();
  std::filesystem::current_path(locDir.Path());
  auto locWrite = [](const std::string& aName, const std::vector<std::string>& someMaterials) {
    std::ofstream("tracks.velmtype")
      << "CLASS TerrainType\n{\n\tTEXT myMaterial\n\tDECIMAL myCrudBuildup\n}\n\n"
         "SCRIPTCLASS TerrainTypes\n{\n\tTerrainType\n}\n\nCLASS Tracks\n{\n\tTerrainTypes myTerrainTypes\n}\n\n"
         "CLASS RenderFiles\n{\n\tTEXT myUnitTracksTerrainData\n}\n";
    std::ofstream locFile(aName + ".velm");
    locFile << "INCLUDE tracks.velmtype\n\nTracks DefaultTracks\n{\n\tmyTerrainTypes\n\t{\n";
    for (size_t i = 0; i < someMaterials.size(); ++i)
      locFile << "\t\tTerrainType TerrainType(" << i << ")\n\t\t{\n\t\t\tmyMaterial " << someMaterials[i]
              << "\n\t\t\tmyCrudBuildup 0.5\n\t\t}\n";
    locFile << "\t}\n}\n\nRenderFiles myRenderFiles\n{\n\tmyUnitTracksTerrainData " << aName << ".zek\n}\n";
  };
  locWrite("tracks", {"MUD", "GROUND_DEFAULT"});
  std::unique_ptr<Zek> locDocument(Zek::Create("tracks.zek", true));
  ASSERT_NE(locDocument, nullptr);
  TrackRenderFiles::Set(locDocument->GetMember("myRenderFiles", 2));
  ASSERT_TRUE(SY3D_TrackTerrainData::GetInstance()->IsLoaded());
  const char* const locFields[] = {"myCrudBuildup", "myDiffuseIntensity", "myBumpIntensity", "myCrudColor"};
  auto locHas = [&](const char* aMaterial) {
    int n = 0;
    for (const char* f : locFields)
      n += locConsole->FindVariable(("Tracks." + std::string(aMaterial) + "." + f).c_str()) != nullptr;
    return n;
  };
  EXPECT_EQ(locHas("MUD"), 4);
  EXPECT_EQ(locHas("GROUND_DEFAULT"), 4);

  // A reload whose file drops a type takes its variables away; setting one
  // afterwards must reach no freed record (the sanitizer build sees it).
  locWrite("tracks2", {"GROUND_DEFAULT"});
  locDocument.reset(Zek::Create("tracks2.zek", true));
  ASSERT_NE(locDocument, nullptr);
  TrackRenderFiles::Set(locDocument->GetMember("myRenderFiles", 2));
  KC_String locReply;
  EXPECT_TRUE(SY3D_Console::RunCommand("ReloadTrackParams", "", &locReply));
  EXPECT_EQ(SY3D_TrackTerrainData::GetInstance()->GetNumTypes(), 1);
  EXPECT_EQ(locHas("MUD"), 0);
  EXPECT_EQ(locHas("GROUND_DEFAULT"), 4);
  SY3D_Console::ExecCommand("Tracks.MUD.myCrudBuildup 0.25", false);
  SY3D_Console::ExecCommand("Tracks.GROUND_DEFAULT.myCrudBuildup 0.25", false);
  EXPECT_FLOAT_EQ(SY3D_TrackTerrainData::GetInstance()->Find((int)KC_Adler32Hash("GROUND_DEFAULT"))->myCrudBuildup, 0.25f);

  // The data going takes the rest.
  SY3D_TrackTerrainData::Destroy();
  EXPECT_EQ(locHas("GROUND_DEFAULT"), 0);
  EXPECT_EQ(locConsole->FindVariable("TracksMaxLength"), nullptr);
  SY3D_Console::ExecCommand("Tracks.GROUND_DEFAULT.myCrudBuildup 0.5", false);
  TrackRenderFiles::Set(nullptr);
  std::filesystem::current_path(locOld);
  if (locOwnConsole)
    SY3D_Console::Destroy();
}

// ---- The beaten-down shader on the record device -----------------------------------------------

namespace
{
// The record device behind the Direct3D 10 back end, with the 3D layer's
// surfaces and a white stand-in texture in a folder of its own.
class TrackRecordRender : public KR_RenderD3D10
{
public:
  static TrackRecordRender* Make()
  {
    ourExternalWindowFlag = false;
    ourRenderWindow = nullptr;
    TrackRecordRender* locRender = new TrackRecordRender();
    ourInstance = locRender;
    KR_ExpVariableTable::Create();
    return locRender;
  }
};

class StripRecordTest : public TrackTest
{
protected:
  void SetUp() override
  {
    TrackTest::SetUp();
    myOldFolder = std::filesystem::current_path();
    std::filesystem::current_path(myDir.Path());
    ASSERT_TRUE(KC_ImageFactory::Create());
    const std::filesystem::path locData = std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "../../../zav/sy_3d/data";
    std::filesystem::create_directories(myDir.File("surfaces/game"));
    std::filesystem::create_directories(myDir.File("surfaces/textures"));
    for (const char* locName : {"tracks_beatdown.sur", "tracks_beatdowncopy.sur"})
      std::filesystem::copy_file(locData / "surfaces/game" / locName, myDir.File(std::string("surfaces/game/") + locName));
    for (const char* locName : {"surfaces/dummy.tga", "surfaces/textures/white.tga"})
      ASSERT_TRUE(KR_WriteTga(myDir.File(locName), 4, 4, 32, std::vector<uint32_t>(16, 0xFFFFFFFFu)));
    KR_Error::ResetForTest();
    KR_RenderD3D10::SetDeviceKind("record");
    KR_RenderSettings locSettings;
    locSettings.myWidth = 64;
    locSettings.myHeight = 48;
    locSettings.myColorDepth = 32;
    myRender = TrackRecordRender::Make();
    ASSERT_TRUE(myRender->CreateD3D(nullptr));
    ASSERT_TRUE(myRender->Init(locSettings));
    myLock = std::make_unique<KR_RenderLock>();
    myTracks = std::make_unique<SY3D_Tracks>();
    myGroup = new SY3D_TrackGroup();
    myTracks->AddGroup(myGroup);
  }
  void TearDown() override
  {
    if (myGroup)
      myGroup->myTracks.RemoveAll();
    myTracksOwned.clear();
    myTracks.reset();
    KR_View::ourCurrentView = nullptr;
    myLock.reset();
    if (myRender)
      KR_Render::Destroy();
    KR_RenderD3D10::SetDeviceKind(nullptr);
    KR_Error::ResetForTest();
    KC_ImageFactory::Destroy();
    std::filesystem::current_path(myOldFolder);
    TrackTest::TearDown();
  }
  void Lay(int aSteps, float aStartX)
  {
    myTracksOwned.push_back(MakeTrack(16));
    SY3D_Track* t = myTracksOwned.back().get();
    t->myAnchor = KC_Vector3f(aStartX, 0.0f, 0.0f);
    for (int i = 1; i <= aSteps; ++i)
      MoveTo(*t, aStartX + 1.5f * (float)i, 0.0f);
    myGroup->myTracks.Add(t);
  }
  // The handle a "Name -> handle" or "Name handle" line of the log names.
  static unsigned HandleOf(const std::string& aLine)
  {
    const size_t locSpace = aLine.rfind(' ');
    return (unsigned)std::stoul(aLine.substr(locSpace + 1));
  }

  ZavTempDir myDir;
  std::filesystem::path myOldFolder;
  TrackRecordRender* myRender = nullptr;
  std::unique_ptr<KR_RenderLock> myLock;
  std::unique_ptr<SY3D_Tracks> myTracks;
  SY3D_TrackGroup* myGroup = nullptr;
  std::vector<std::unique_ptr<SY3D_Track>> myTracksOwned;
};
} // namespace

// The program is made from the Part's text; the scroll draws its copy quad
// through the generated shader's pre-transformed variant (applied with the
// default material) and both strip passes through the program, which the
// pass's constant block activates, with its two registers.
TEST_F(StripRecordTest, TheScrollCopiesThroughTheGeneratedShaderAndTheStripsThroughTheProgram)
{
  const std::string locSource = SY3D_BeatdownShader::GetSource();
  for (const char* locPart : {"HLSL (vs_1_1, main)", "myBeatDownScaleAndOffset : register(c0)",
                              "myHalfOneZero : register(c1)", "vsin.myPos.xz * myBeatDownScaleAndOffset.xy"})
    EXPECT_NE(locSource.find(locPart), std::string::npos) << locPart;

  GPU_Device* locDevice = myRender->GetDevice();
  ASSERT_NE(locDevice, nullptr);
  myTracks->CreateBeatdownTextures();
  {
    ZavDebugCapture locNoTerrainTypes;  // crud blending without them is logged
    Lay(6, 90.0f);
  }
  GPU_SetCallLogging(locDevice, true);
  ZavDebugCapture locCapture;
  ASSERT_TRUE(myTracks->CreateBeatdownShader());
  ASSERT_NE(myTracks->GetBeatdownShader(), nullptr);
  ASSERT_NE(myTracks->GetBeatdownShader()->GetProgram(), nullptr);
  ASSERT_NE(myTracks->GetBeatdownShader()->GetCopyVariant(), nullptr);
  const std::vector<std::string> locMade = *GPU_GetCallLog(locDevice);
  unsigned locProgram = 0;
  for (const std::string& l : locMade)
    if (l.rfind("CreateVertexShader -> ", 0) == 0 && !locProgram)
      locProgram = HandleOf(l);
  ASSERT_NE(locProgram, 0u) << "the program was compiled for the device";

  KR_View locView(nullptr);
  locView.myCamera.myMatrix = KC_Matrix44::Identity();
  locView.myCamera.myMatrix(3, 0) = 100.0f;
  locView.myCamera.myMatrix(3, 2) = 100.0f;
  KR_View::ourCurrentView = &locView;
  GPU_SetCallLogging(locDevice, false);
  GPU_SetCallLogging(locDevice, true);
  {
    ZavAssertCatcher locCatcher;
    myTracks->RenderBeatdown();  // far from the stored centre: scrolls first
    EXPECT_EQ(locCatcher.Count(), 0) << "the scroll has its shader";
  }
  KR_View::ourCurrentView = nullptr;
  // Each draw with the vertex shader bound when it was made.
  struct DrawSeen
  {
    unsigned myVertices;
    unsigned myShader;
  };
  std::vector<DrawSeen> locDraws;
  unsigned locBound = 0;
  for (const std::string& l : *GPU_GetCallLog(locDevice))
  {
    if (l.rfind("SetVertexShader ", 0) == 0)
      locBound = HandleOf(l);
    else if (l.rfind("Draw ", 0) == 0)
      locDraws.push_back({(unsigned)std::stoul(l.substr(5)), locBound});
  }
  GPU_SetCallLogging(locDevice, false);
  // The copy quad, every point of the track, its newest segment.
  ASSERT_EQ(locDraws.size(), 3u);
  EXPECT_EQ(locDraws[0].myVertices, 4u);
  EXPECT_NE(locDraws[0].myShader, locProgram) << "the pre-transformed quad goes through the generated shader";
  EXPECT_NE(locDraws[0].myShader, 0u);
  EXPECT_EQ(locDraws[1].myShader, locProgram);
  EXPECT_EQ(locDraws[2].myShader, locProgram);
  EXPECT_GT(locDraws[1].myVertices, locDraws[2].myVertices);
  for (const std::string& e : locCapture.Errors())
    ADD_FAILURE() << e;
}

// The device-less renderer cannot make the program: no shader, and the
// scroll's assertion says so.
TEST_F(StripTest, WithoutTheProgramThereIsNoBeatdownShader)
{
  myTracks->CreateBeatdownTextures();
  EXPECT_FALSE(myTracks->CreateBeatdownShader());
  EXPECT_EQ(myTracks->GetBeatdownShader(), nullptr);
  ZavAssertCatcher locCatcher;
  myTracks->ScrollBeatdown(8.0f, 0.0f);
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions()[0], "myBeatdownVertexShader != NULL");
}

// The scroll applies the copy quad's shader without material data, which the
// generated shader fills with exactly the default material set-up: wind
// frequency and amplitude 0.25, colour 255, and stage transforms that stay
// the identity at any time.
TEST(BeatdownMaterial, NoMaterialDataIsTheDefaultSetUp)
{
  const KR_MeshMaterialSetup locDefault;
  const KR_D3DVSDrawInputs locWithout;
  EXPECT_FALSE(locWithout.myHasMaterial);
  EXPECT_FLOAT_EQ(locWithout.myWindFrequency, locDefault.myValues2[0]);
  EXPECT_FLOAT_EQ(locWithout.myWindAmplitude, locDefault.myValues2[1]);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(locWithout.myMaterialColor[i], locDefault.myColor[i]) << i;
  for (int locStage = 0; locStage < KR_MeshMaterialSetup::NUM_STAGES; ++locStage)
  {
    EXPECT_EQ(locWithout.myTextureMatrix[locStage], nullptr);
    KR_MeshMaterialSetup locLater;
    locLater.myAnimationTime = 37.5f;
    float t[9];
    locLater.GetStageTransform(locStage, t);
    const float locIdentity[9] = {0, 0, 0, 0, 0, 0, 1, 0, 1};
    for (int k = 0; k < 9; ++k)
      EXPECT_FLOAT_EQ(t[k], locIdentity[k]) << locStage << " " << k;
  }
}
