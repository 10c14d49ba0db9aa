// The world's wires and tracks: the integrator, the cable container and the
// tracks container that Init makes, the ground the wires meet, the frame's
// verlet step, explosions pushing the wires, and tracks that are never laid.
#include "sy3d_cablecontainer.h"
#include "sy3d_console.h"
#include "sy3d_tracks.h"
#include "sy3d_world.h"
#include "sy3d_worldtestsupport.h"
#include "ki_time.h"
#include "kr_camera.h"
#include "kr_console.h"
#include "kr_mainobject.h"
#include "kr_view.h"
#include "za3d_verletintegrator.h"
#include "zav_debugcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
// Each test gets a world of its own, initialised over the environment's map and answering to the
// fake hooks. The tests reach straight into its members: wires go in through the cable container,
// are then found by index in the integrator's list, and are stepped by UpdateFrame.
class WorldSimulationsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    myEnv = std::make_unique<Sy3dWorldEnvironment>();
    ASSERT_TRUE(myEnv->myMapLoaded);
    myWorld = new SY3D_World();
    myWorld->SetGameMap(&myEnv->myMap);
    myWorld->SetHooks(&myHooks);
    const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
    ASSERT_TRUE(myWorld->Init(locParams));
  }
  void TearDown() override
  {
    // The world goes before the environment because it was given a pointer to the environment's
    // map. After a SetUp that stopped early the pointer is still null and the delete does nothing.
    delete myWorld;
    myWorld = nullptr;
    myEnv.reset();
  }
  static KR_Camera Camera()
  {
    KR_Camera c;
    c.myMatrix = KC_Matrix44::Identity();
    c.myMatrix.SetTranslation(KC_Vector3f(100, 50, 100));
    c.SetViewport(0, 0, 640, 480, 640.0f / 480.0f);
    return c;
  }
  // Makes a wire of just two points and gives only the second one's mass factor: the tests pass 0
  // for an end that stays and 1 for a loose one. The result indexes the integrator's myWires; the
  // callers take a negative one as a failure.
  int Insert(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float anEndFactor)
  {
    ZA3D_VerletWireDesc d;
    d.SetNumPoints(2);
    d.myPoints[0] = aFrom;
    d.myPoints[1] = aTo;
    d.myMassFactors[1] = anEndFactor;
    d.myResolution = 1.0f;
    d.myElasticLimit = 4.0f;
    return myWorld->myCables->InsertWire(d);
  }

  std::unique_ptr<Sy3dWorldEnvironment> myEnv;
  Sy3dFakeHooks myHooks;
  SY3D_World* myWorld = nullptr;
};
} // namespace

TEST_F(WorldSimulationsTest, InitMakesTheIntegratorTheCablesAndTheTracks)
{
  ASSERT_NE(myWorld->myVerletIntegrator, nullptr);
  ASSERT_NE(myWorld->myCables, nullptr);
  ASSERT_NE(myWorld->myTracks, nullptr);
  EXPECT_EQ(SY3D_Tracks::GetInstance(), myWorld->myTracks);
  KR_Console* locConsole = SY3D_Console::GetConsole();
  for (const char* locName : {"Verlet.Gravity", "Verlet.TimeStep", "Verlet.SpringConstant",
                              "Verlet.Cable.FadeFarDistance", "Verlet.Cable.DebugColors"})
    EXPECT_NE(locConsole->FindVariable(locName), nullptr) << locName;
  // The entity watch watches nothing.
  const KR_ConsoleCommand* locWatch = locConsole->FindCommand("Verlet.EntityWatch");
  ASSERT_NE(locWatch, nullptr);
  char locBuffer[KR_Console::BUFFER_SIZE] = "";
  EXPECT_TRUE(locWatch->Run(locBuffer));
  EXPECT_STREQ(locBuffer, "Verlet.EntityWatch = ");
  EXPECT_FLOAT_EQ(myWorld->myCables->mySettings.myFadeFarDistance, SY3D_World::GetAutolod().myPropsWiresScale);
  // No cable data in this mission: nothing waits for props.
  EXPECT_EQ(myWorld->myCables->GetNumPendingCables(), 0);
}

TEST_F(WorldSimulationsTest, WiresMeetTheMapsGround)
{
  // Placed through the ground (10 units high), a wire is logged and never stepped.
  ZavDebugCapture locCapture;
  // Both ends lie at 10.2. The insert still gives a valid index, so a refused wire keeps its place
  // in the list and is only disabled.
  const int locBuried = Insert(KC_Vector3f(50, 10.2f, 50), KC_Vector3f(70, 10.2f, 50), 0.0f);
  ASSERT_GE(locBuried, 0);
  EXPECT_EQ(locCapture.CountErrors("Wire dipping into ground detected!"), 1);
  EXPECT_FALSE(myWorld->myVerletIntegrator->myWires[locBuried]->myIsEnabled);
  // A loose end falls onto the ground: the world's ground is raised by a
  // hundredth, and the integrator keeps particles a hundredth above that.
  const int locLoose = Insert(KC_Vector3f(100, 10.5f, 100), KC_Vector3f(101, 10.5f, 100), 1.0f);
  ASSERT_GE(locLoose, 0);
  ZA3D_VerletWire* w = myWorld->myVerletIntegrator->myWires[locLoose];
  w->myHasFreeEnd = true;
  // The elapsed time is shared by the whole program, so it is saved here and put back after the
  // loop.
  const float locSavedElapsed = KI_Time::ourElapsedTime;
  KI_Time::ourElapsedTime = 0.02f;
  // Markers from earlier work would spoil the count below, which expects exactly one verlet step
  // for each of the 200 frames.
  Sy3dMarkerRender::Get()->myMarkers.clear();
  // Kept awake as a prop that moves keeps it.
  for (int i = 0; i < 200; ++i)
  {
    // Set again before every frame, so that the wire need not stay awake by itself through 200 x
    // 0.02 = 4 seconds of falling.
    ZA3D_VerletIntegrator::ourWakeUpCounter = 1;
    myWorld->UpdateFrame(Camera());
  }
  KI_Time::ourElapsedTime = locSavedElapsed;
  const std::vector<std::string>& m = Sy3dMarkerRender::Get()->myMarkers;
  EXPECT_EQ(std::count(m.begin(), m.end(), "Update verlet cloth"), 200);
  // 10 + 0.01 + 0.01 = 10.02. The tolerance is a tenth of either offset, so losing one of them
  // fails the test.
  EXPECT_NEAR(w->myParticles.GetLast().myPosition.y, 10.02f, 1e-3);
}

TEST_F(WorldSimulationsTest, ExplosionsAboveHalfAUnitPushTheWires)
{
  struct Row
  {
    float myRadius;
    bool myPushes;
  };
  // The limit itself does not push: 0.5 is refused and 0.51 taken. Refusing zero also keeps the
  // inverse radius, 1 / radius, finite.
  const Row locRows[] = {{0.0f, false}, {0.5f, false}, {0.51f, true}, {8.0f, true}, {-3.0f, false}};
  for (const Row& r : locRows)
  {
    ZA3D_VerletIntegrator& v = *myWorld->myVerletIntegrator;
    // Emptied for each row, or the point of a row that pushed would be counted again in the next.
    v.myForcePoints.RemoveAll();
    myWorld->AddWireImpulse(KC_Vector3f(1, 2, 3), r.myRadius, 40.0f);
    ASSERT_EQ(v.myForcePoints.Count(), r.myPushes ? 1 : 0) << r.myRadius;
    if (!r.myPushes)
      continue;
    EXPECT_FLOAT_EQ(v.myForcePoints[0].myInvRadius, 1.0f / r.myRadius);
    EXPECT_FLOAT_EQ(v.myForcePoints[0].myStrength, 40.0f);
    EXPECT_FLOAT_EQ(v.myForcePoints[0].myCenter.z, 3.0f);
  }
}

TEST_F(WorldSimulationsTest, TracksAreNeverLaid)
{
  KR_MainObject locTank;
  SY3D_Tracks& t = *myWorld->myTracks;
  EXPECT_TRUE(t.Init());
  EXPECT_EQ(t.CreateTrack(&locTank, 2.5f, "tracks/tank.dds", false, 40), nullptr);
  // Null is what CreateTrack has just returned, so a caller may hand that result straight back.
  t.DestroyTrack(nullptr);
  t.Render();
  EXPECT_EQ(t.GetNumGroups(), 0);
  EXPECT_LE(t.GetNumTexturePairs(), 4);
}

TEST_F(WorldSimulationsTest, ABrokenWireIsDrawnAsTwoFadedRibbonsOnTheRecordingDevice)
{
  // Six particles along x, broken between 2 and 3: two hanging halves.
  ZA3D_VerletWire w(myWorld->myVerletIntegrator, myWorld->myCables);
  for (int i = 0; i < 6; ++i)
    w.myParticles.Add({KC_Vector3f((float)i, 20, 0), KC_Vector3f((float)i, 20, 0), KC_Vector3f(0, 0, 0), 1, 1, nullptr});
  // The missing constraint 2-3 is the break; 0-1-2 and 3-4-5 stay joined.
  for (int i = 0; i < 5; ++i)
    if (i != 2)
      w.myConstraints.Add({i, i + 1, 1.0f, 4.0f});
  w.myCenter = KC_Vector3f(2.5f, 20, 0);
  w.myFadeAlpha = 182;
  w.myVisibility = 1;
  KR_View locView(nullptr);
  locView.myCamera.myMatrix = KC_Matrix44::Identity();
  locView.myCamera.myMatrix.SetTranslation(KC_Vector3f(2.5f, 60, 0));
  SY3D_CableContainer& c = *myWorld->myCables;
  c.myViewOverride = &locView;
  Sy3dMarkerRender& r = *Sy3dMarkerRender::Get();
  r.myDraws.clear();
  c.BeginRender();
  c.RenderWire(&w);
  c.EndRender();
  ASSERT_EQ(r.myDraws.size(), 2u);
  // Level 1 draws every second particle and the last: 0, 2 and 3, 5.
  for (const auto& d : r.myDraws)
  {
    EXPECT_EQ(d.myDrawType, 1);
    // Two particles are drawn for each half, with two vertices apiece.
    EXPECT_EQ(d.myVertexCount, 4);
    EXPECT_EQ(d.myVertexSize, 36);
    ASSERT_GE(d.myVertices.size(), 4 * sizeof(SY3D_CableVertex));
    SY3D_CableVertex v[4];
    // The recorded bytes may hold more than this ribbon, whose four vertices are the last ones.
    // They are copied out because a byte buffer promises no alignment for the vertex type.
    memcpy(v, d.myVertices.data() + d.myVertices.size() - sizeof(v), sizeof(v));
    // The fade alpha 182 is 0xB6, the top byte; the colour below it stays white.
    EXPECT_EQ(v[0].myColor, 0xB6FFFFFFu);
    EXPECT_FLOAT_EQ(v[3].myV, 0.55f);
  }
  EXPECT_EQ((uint32_t)c.mySettings.myTrackAlpha, 0xB6FFFFFFu);
  // Faded out below alpha 10, nothing is drawn.
  r.myDraws.clear();
  w.myFadeAlpha = 9;
  c.RenderWire(&w);
  EXPECT_TRUE(r.myDraws.empty());
  // The view is a local of this test, while the container lives until TearDown.
  c.myViewOverride = nullptr;
}
