// The Verlet wire integrator: wire building, sub-step timing, breaks, sleep,
// attachments, culling and drawing order, and a sagging scene checked
// against an independent Python model.
#include "za3d_verletintegrator.h"

#include "kr_camera.h"
#include "kr_mainobject.h"
#include "sy3d_mapfixture.h"
#include "zav_debugcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The inputs of one wire. myPoints and myFactors must have the same length, since locFill reads a
// factor for each point. A factor of 0 pins the point (its inverse mass is 0); a positive one
// leaves it free to move.
struct WireShape
{
  std::vector<KC_Vector3f> myPoints;
  std::vector<float> myFactors;
  float myResolution;
  float myDefaultMass;
  float myStiffness;
  float myLimit;
};

// Fills aDesc from aShape; attachments are allocated only when asked.
void locFill(ZA3D_VerletWireDesc& aDesc, const WireShape& aShape, bool anAttachFlag = false)
{
  // Must come before the loop, which writes one entry per point into the description's arrays. On
  // failure the ASSERT leaves this helper alone, and the caller carries on.
  ASSERT_TRUE(aDesc.SetNumPoints((int)aShape.myPoints.size()));
  for (size_t i = 0; i < aShape.myPoints.size(); ++i)
  {
    aDesc.myPoints[i] = aShape.myPoints[i];
    aDesc.myMassFactors[i] = aShape.myFactors[i];
    if (anAttachFlag)
    {
      // The description holds these until InsertWire accepts it. The wire then takes them over and
      // the description's pointers become null; a refused description keeps them.
      aDesc.myAttachments[i] = new ZA3D_VerletAttachment();
      aDesc.myAttachments[i]->myPropName = "pole";
    }
  }
  aDesc.myResolution = aShape.myResolution;
  aDesc.myDefaultMass = aShape.myDefaultMass;
  aDesc.myStiffness = aShape.myStiffness;
  aDesc.myElasticLimit = aShape.myLimit;
}

// Inserts a wire without attachments and returns its index in myWires, or -1 when it is refused.
// The description ends with this call, while the wire lives on in the integrator.
int locInsert(ZA3D_VerletIntegrator& anIntegrator, const WireShape& aShape, ZA3D_VerletRenderer* aRenderer = nullptr)
{
  ZA3D_VerletWireDesc locDesc;
  locFill(locDesc, aShape);
  locDesc.myRenderer = aRenderer;
  return anIntegrator.InsertWire(locDesc);
}

// A level wire 10 long at height 50 with both ends pinned, resolution, mass and stiffness 1, and
// elastic limit 4. Tests copy it and change what they need, so a new value here shifts the
// expected numbers of many of them.
const WireShape TEN_UNITS{{{0, 50, 0}, {10, 50, 0}}, {0, 0}, 1.0f, 1.0f, 1.0f, 4.0f};

// Level ground whose height is read through the user pointer at each call, so the float must
// outlive the integrator's use of it.
float locFlatGround(float, float, void* aUserData)
{
  return *static_cast<float*>(aUserData);
}

// Records what the integrator asks of a renderer.
class RecordingRenderer : public ZA3D_VerletRenderer
{
public:
  void BeginRender() override { myCalls += "B"; }
  void EndRender() override { myCalls += "E"; }
  // Relies on the test having set myWireId; the order and nesting of calls can then be compared as
  // one string.
  void RenderWire(ZA3D_VerletWire* aWire) override { myCalls += "R" + std::to_string(aWire->myWireId); }
  void OnWireBroken(ZA3D_VerletWire*, int aParticle) override { myBroken.push_back(aParticle); }
  void OnGroundContact(ZA3D_VerletWire*, int) override {}
  int8_t UpdateVisibility(ZA3D_VerletWire*) override { return myVisibility; }

  std::string myCalls;
  std::vector<int> myBroken;
  // What the integrator is told about the wire: -1 means culled, 0 means in view.
  int8_t myVisibility = 0;
};
} // namespace

// The span divided by the resolution, rounded down, gives the number of links: 10 / 1 makes 10
// links and 11 particles, 10 / 6 makes a single link of length 10. The elastic limit is the wire's
// 4 times a taper that is weakest near the middle, so the sixth link gets 4 x 0.76 = 3.04.
TEST(VerletIntegrator, TwoPointsTenApartBuildTaperedChains)
{
  struct Case
  {
    float myResolution;
    int myParticles;
    std::vector<float> myTapers;
  };
  const Case locCases[] = {
    {1.0f, 11, {1, 0.96f, 0.92f, 0.88f, 0.84f, 0.76f, 0.8f, 0.84f, 0.88f, 0.92f}},
    {6.0f, 2, {1}},
  };
  for (const Case& c : locCases)
  {
    ZA3D_VerletIntegrator locIntegrator;
    WireShape locShape = TEN_UNITS;
    locShape.myResolution = c.myResolution;
    const int locIndex = locInsert(locIntegrator, locShape);
    ASSERT_EQ(locIndex, 0);
    const ZA3D_VerletWire* w = locIntegrator.myWires[locIndex];
    ASSERT_EQ(w->myParticles.Count(), c.myParticles) << c.myResolution;
    ASSERT_EQ(w->myConstraints.Count(), (int)c.myTapers.size());
    for (int i = 0; i < w->myConstraints.Count(); ++i)
    {
      EXPECT_EQ(w->myConstraints[i].myA, i);
      EXPECT_NEAR(w->myConstraints[i].myElasticLimit, 4.0f * c.myTapers[i], 1e-5f) << i;
      EXPECT_NEAR(w->myConstraints[i].myRestLength, 10.0f / (float)(c.myParticles - 1), 1e-5f);
    }
    // The wire starts at rest on its sag: lowest in the middle, ends pinned.
    EXPECT_FLOAT_EQ(w->myParticles[0].myPosition.y, 50.0f);
    if (c.myParticles == 11)
    {
      // Particle 5 is the middle one of 11.
      EXPECT_LT(w->myParticles[5].myPosition.y, w->myParticles[2].myPosition.y);
    }
    EXPECT_FALSE(w->myHasFreeEnd);
    EXPECT_NEAR(w->myRadius, 8.0f, 1e-5f);
  }
}

// A refused description returns -1, adds no wire and stays the owner of its attachments. A single
// point is turned down without a message; the other cases must log one. At resolution 1, the span
// of 1e9 would ask for about a billion particles.
TEST(VerletIntegrator, UnusableDescriptionsAreRefusedAndKeepTheirAttachments)
{
  struct Case
  {
    const char* myName;
    WireShape myShape;
    bool myLogged;
  };
  // Comparisons with NaN are false, so a check that merely asks whether a length is too large
  // would let this point through.
  const float locNan = std::nanf("");
  const Case locCases[] = {
    {"one point", {{{0, 0, 0}}, {0}, 1, 1, 1, 4}, false},
    {"zero resolution", {TEN_UNITS.myPoints, {0, 0}, 0.0f, 1, 1, 4}, true},
    {"zero stiffness", {TEN_UNITS.myPoints, {0, 0}, 1.0f, 1, 0.0f, 4}, true},
    {"not a number", {{{0, 0, 0}, {locNan, 0, 0}}, {0, 0}, 1, 1, 1, 4}, true},
    {"far too long", {{{0, 0, 0}, {1e9f, 0, 0}}, {0, 0}, 1, 1, 1, 4}, true},
  };
  for (const Case& c : locCases)
  {
    ZavDebugCapture locCapture;
    ZA3D_VerletIntegrator locIntegrator;
    ZA3D_VerletWireDesc locDesc;
    locFill(locDesc, c.myShape, true);
    EXPECT_EQ(locIntegrator.InsertWire(locDesc), -1) << c.myName;
    EXPECT_EQ(locIntegrator.myWires.Count(), 0) << c.myName;
    EXPECT_EQ(locCapture.CountErrors("Cannot insert wire") > 0, c.myLogged) << c.myName;
    for (int i = 0; i < locDesc.myNumPoints; ++i)
      EXPECT_NE(locDesc.myAttachments[i], nullptr) << c.myName;
  }
}

// The ends are at 50 and the ground at 49.9, so the sag alone takes the middle below the ground.
// Such a wire still gets a slot and a valid index, but it is disabled.
TEST(VerletIntegrator, WireSaggingIntoTheGroundIsLoggedAndNeverStepped)
{
  ZavDebugCapture locCapture;
  ZA3D_VerletIntegrator locIntegrator;
  float locGround = 49.9f;
  locIntegrator.SetCollisionGroundFunction(locFlatGround, &locGround);
  locIntegrator.SetPlacementGroundFunction(locFlatGround, &locGround);
  ZA3D_VerletWireDesc locDesc;
  locFill(locDesc, TEN_UNITS, true);
  // Gives the two ends different names, so that the message shows their order.
  locDesc.myAttachments[0]->myPropName = "mast_a";
  const int locIndex = locIntegrator.InsertWire(locDesc);
  ASSERT_GE(locIndex, 0);
  ZA3D_VerletWire* w = locIntegrator.myWires[locIndex];
  EXPECT_FALSE(w->myIsEnabled);
  EXPECT_EQ(locCapture.CountErrors("Wire dipping into ground detected! End point positions (0.000000, 50.000000, "
                                   "0.000000) and (10.000000, 50.000000, 0.000000), end point props mast_a and pole"),
            1);
  // Taken after the insertion and compared exactly, as a disabled wire must not move at all, even
  // over a frame long enough for sub-steps.
  const float locY = w->myParticles[5].myPosition.y;
  locIntegrator.UpdateWithTime(0.05f);
  EXPECT_EQ(w->myParticles[5].myPosition.y, locY);
}

// The counts fit sub-steps of 0.02 with a frame counted as 0.05 at most and the remainder carried
// over. Six frames of 1/60 make 0.1, so 5 steps. One frame of 1.0 counts as 0.05: 2 steps with
// 0.01 left, and a second one brings the total to 0.1, so 5 steps.
TEST(VerletIntegrator, FrameTimeBecomesWholeSubSteps)
{
  struct Case
  {
    float myFrameTime;
    int myFrames;
    int mySteps;
  };
  const Case locCases[] = {
    {1.0f / 60.0f, 6, 5}, {1.0f / 60.0f, 60, 50}, {1.0f, 1, 2}, {1.0f, 2, 5}, {0.000005f, 3, 0}, {0.04f, 3, 6},
  };
  for (const Case& c : locCases)
  {
    ZA3D_VerletIntegrator locIntegrator;
    // Without gravity and with a damping factor of 1 the speed stays constant. Resolution 20
    // leaves a single link, and both free ends move alike, so the link keeps its length and
    // corrects nothing. The distance covered therefore counts the sub-steps: 5 steps give 2.5.
    locIntegrator.mySettings.myGravity = 0.0f;
    locIntegrator.mySettings.myInvDamp = 1.0f;
    WireShape locShape = TEN_UNITS;
    locShape.myResolution = 20.0f;
    locShape.myFactors = {1, 1};
    ZA3D_VerletWire* w = locIntegrator.myWires[locInsert(locIntegrator, locShape)];
    // Both ends glide at 0.5 along x per sub-step.
    for (int i = 0; i < 2; ++i)
      w->myParticles[i].myPrevPosition.x -= 0.5f;
    for (int f = 0; f < c.myFrames; ++f)
      locIntegrator.UpdateWithTime(c.myFrameTime);
    EXPECT_FLOAT_EQ(w->myParticles[0].myPosition.x, 0.5f * (float)c.mySteps) << c.myFrameTime << " x" << c.myFrames;
  }
}

TEST(VerletIntegrator, OverStretchAndBreaks)
{
  // Past 200 units the wire goes at the next update.
  {
    ZA3D_VerletIntegrator locIntegrator;
    WireShape locShape = TEN_UNITS;
    locShape.myResolution = 20.0f;
    const int locIndex = locInsert(locIntegrator, locShape);
    ZA3D_VerletParticle& p = locIntegrator.myWires[locIndex]->myParticles[1];
    // Position and previous position are set together; a Verlet particle's speed is their
    // difference, so moving one alone would also give it a huge speed.
    p.myPosition.x = p.myPrevPosition.x = 250.0f;
    locIntegrator.UpdateWithTime(0.02f);
    // The removal takes two updates: the first drops the links and keeps the wire, the second
    // empties its slot.
    ASSERT_NE(locIntegrator.myWires[locIndex], nullptr);
    EXPECT_EQ(locIntegrator.myWires[locIndex]->myConstraints.Count(), 0);
    locIntegrator.UpdateWithTime(0.02f);
    EXPECT_EQ(locIntegrator.myWires[locIndex], nullptr);
    // The slot is reused.
    EXPECT_EQ(locInsert(locIntegrator, TEN_UNITS), locIndex);
  }
  // Beyond twice its rest length a link breaks; the pinned end becomes a loose mass of 5.
  {
    ZA3D_VerletIntegrator locIntegrator;
    RecordingRenderer locRenderer;
    // Resolution 20 over spans of 10 makes one link per span, so particles 0, 1 and 2 are the
    // three points themselves.
    WireShape locShape{{{0, 50, 0}, {10, 50, 0}, {20, 50, 0}}, {0, 0, 0}, 20.0f, 1, 1, 100.0f};
    const int locIndex = locInsert(locIntegrator, locShape, &locRenderer);
    ZA3D_VerletWire* w = locIntegrator.myWires[locIndex];
    // Stretches the second link to 45 - 10 = 35, past twice its rest length of 10. The whole wire
    // stays well under 200, so the rule tested above doesn't come into play.
    w->myParticles[2].myPosition.x = w->myParticles[2].myPrevPosition.x = 45.0f;
    locIntegrator.UpdateWithTime(0.02f);
    ASSERT_EQ(w->myConstraints.Count(), 1);
    EXPECT_EQ(w->myConstraints[0].myB, 1);
    EXPECT_EQ(locRenderer.myBroken, std::vector<int>{1});
    EXPECT_FLOAT_EQ(w->myParticles[2].myMass, 5.0f);
    EXPECT_FLOAT_EQ(w->myParticles[2].myInvMass, 0.2f);
    EXPECT_TRUE(w->myHasFreeEnd);
    // The untouched pinned end still has no mass and has not moved.
    EXPECT_FLOAT_EQ(w->myParticles[0].myInvMass, 0.0f);
    EXPECT_FLOAT_EQ(w->myParticles[0].myPosition.x, 0.0f);
  }
}

// The script is given just the frame count and rate, so it holds its own copy of the ground
// height, the settings and the two shapes. A change to any of them here needs the same change
// there.
TEST(VerletIntegrator, SaggingWireMatchesPythonModel)
{
  ZA3D_VerletIntegrator locIntegrator;
  // The second wire's loose end starts 5.5 above this height and hangs on a wire 6 long, so it can
  // reach the ground. It comes to rest 0.01 above it, at 44.51.
  float locGround = 44.5f;
  locIntegrator.SetCollisionGroundFunction(locFlatGround, &locGround);
  const WireShape locShapes[] = {
    {{{0, 50, 0}, {10, 50.5f, 2}, {20, 52, 4}}, {0, 1, 0}, 1.0f, 1.0f, 1.0f, 4.0f},
    {{{0, 50, 0}, {6, 50, 0}}, {0, 2}, 0.5f, 0.5f, 1.02f, 4.0f},
  };
  for (const WireShape& s : locShapes)
    locInsert(locIntegrator, s);
  for (int f = 0; f < 300; ++f)
    locIntegrator.UpdateWithTime(1.0f / 60.0f);

  std::string locOut;
  ASSERT_TRUE(Sy3dRunPython("verlet_model.py", "300 60", &locOut)) << locOut;
  std::istringstream locLines(locOut);
  int locWire = 0;
  int locRow[2] = {0, 0};
  double x = 0, y = 0, z = 0;
  // Each row is a wire number and a position, with the particles of a wire in order. locRow counts
  // the rows seen per wire; the checks after the loop catch a script that prints too few.
  while (locLines >> locWire >> x >> y >> z)
  {
    // Guards locRow, which has room for two wires.
    ASSERT_TRUE(locWire == 0 || locWire == 1);
    const ZA3D_VerletWire* w = locIntegrator.myWires[locWire];
    ASSERT_LT(locRow[locWire], w->myParticles.Count());
    const KC_Vector3f& p = w->myParticles[locRow[locWire]++].myPosition;
    EXPECT_NEAR(p.x, x, 1e-4) << locWire << ":" << locRow[locWire] - 1;
    EXPECT_NEAR(p.y, y, 1e-4) << locWire << ":" << locRow[locWire] - 1;
    EXPECT_NEAR(p.z, z, 1e-4) << locWire << ":" << locRow[locWire] - 1;
  }
  EXPECT_EQ(locRow[0], locIntegrator.myWires[0]->myParticles.Count());
  EXPECT_EQ(locRow[1], locIntegrator.myWires[1]->myParticles.Count());
  // The loose end lies on the ground, the pinned ones have not moved.
  EXPECT_NEAR(locIntegrator.myWires[1]->myParticles.GetLast().myPosition.y, 44.51f, 1e-4f);
  EXPECT_FLOAT_EQ(locIntegrator.myWires[0]->myParticles[0].myPosition.y, 50.0f);
  EXPECT_FLOAT_EQ(locIntegrator.myWires[0]->myParticles.GetLast().myPosition.x, 20.0f);
}

TEST(VerletIntegrator, AttachedEndFollowsItsBoneAndBreaksWhenTheObjectFades)
{
  ZA3D_VerletIntegrator locIntegrator;
  KR_MainObject locPole;
  locPole.myMatrix.SetTranslation(KC_Vector3f(0.0f, 1.0f, 0.0f));
  ZA3D_VerletWireDesc locDesc;
  locFill(locDesc, {{{0, 1, 0}, {10, 1, 0}}, {0, 0}, 1.0f, 1.0f, 1.0f, 4.0f}, true);
  // Just the first end is tied to an object; the other attachment has a name alone until later in
  // the test.
  locDesc.myAttachments[0]->myObject = &locPole;
  const int locIndex = locIntegrator.InsertWire(locDesc);
  ASSERT_GE(locIndex, 0);
  // The null pointer shows that the wire has taken the attachment over.
  EXPECT_EQ(locDesc.myAttachments[0], nullptr);
  ZA3D_VerletWire* w = locIntegrator.myWires[locIndex];
  locPole.myMatrix.SetTranslation(KC_Vector3f(0.0f, 1.5f, 0.0f));
  // One sub-step is enough: a pinned end is set to its bone's place and does not drift there.
  locIntegrator.UpdateWithTime(0.02f);
  EXPECT_FLOAT_EQ(w->myParticles[0].myPosition.y, 1.5f);
  // A bone below the ground is held at y = 0.
  locPole.myMatrix.SetTranslation(KC_Vector3f(0.0f, -0.5f, 0.0f));
  locIntegrator.UpdateWithTime(0.02f);
  EXPECT_FLOAT_EQ(w->myParticles[0].myPosition.y, 0.0f);
  const int locLinks = w->myConstraints.Count();
  // The top byte is the alpha, here 5 of 255, which counts as faded. The first link breaks, and
  // its end loses the attachment and becomes a loose mass of 5.
  locPole.myColor = 0x05FFFFFF;
  locIntegrator.UpdateWithTime(0.02f);
  EXPECT_EQ(w->myConstraints.Count(), locLinks - 1);
  EXPECT_EQ(w->myParticles[0].myAttachment, nullptr);
  EXPECT_FLOAT_EQ(w->myParticles[0].myMass, 5.0f);
  // Detaching from the other pole frees its end as well.
  w->myParticles.GetLast().myAttachment->myObject = &locPole;
  // Attachments are matched by their object, which is why the last one was pointed at the pole
  // first. The wire is also woken and marked dirty, as its end can now move.
  w->DetachFromObject(&locPole);
  EXPECT_EQ(w->myParticles.GetLast().myAttachment, nullptr);
  EXPECT_TRUE(w->myIsDirty);
  EXPECT_TRUE(w->myIsAwake);
}

TEST(VerletIntegrator, CullingSleepAndDrawingOrder)
{
  ZA3D_VerletIntegrator locIntegrator;
  RecordingRenderer locRenderer;
  const int a = locInsert(locIntegrator, TEN_UNITS, &locRenderer);
  const int b = locInsert(locIntegrator, TEN_UNITS);
  const int c = locInsert(locIntegrator, TEN_UNITS, &locRenderer);
  // With ids equal to the indices, the recorded calls read "R0" and "R2".
  for (int i : {a, b, c})
    locIntegrator.myWires[i]->myWireId = i;
  locIntegrator.myWires[b]->myIsHighlighted = true;
  EXPECT_EQ(DebugLineRenderer::GetWireColor(*locIntegrator.myWires[b]), 0xFF0000FFu);
  locIntegrator.myWires[b]->myIsEnabled = false;
  locIntegrator.myWires[b]->myIsHighlighted = false;
  EXPECT_EQ(DebugLineRenderer::GetWireColor(*locIntegrator.myWires[b]), 0xFFFFFF00u);
  locIntegrator.myWires[b]->myIsEnabled = true;

  // Wire b has no renderer and leaves no trace. Wires a and c share one, yet each is enclosed in
  // its own begin and end.
  locIntegrator.Render();
  EXPECT_EQ(locRenderer.myCalls, "BR0EBR2E");

  // Culled by its renderer: not stepped. Far from the camera without renderer: marked dirty.
  locRenderer.myVisibility = -1;
  locRenderer.myCalls.clear();
  // Render is where the renderer is asked for the visibility, so it has to run before the update
  // that should skip the wire, and again below once the answer changes.
  locIntegrator.Render();
  EXPECT_EQ(locRenderer.myCalls, "");
  KR_Camera locCamera;
  locCamera.myMatrix.SetTranslation(KC_Vector3f(5000.0f, 0.0f, 0.0f));
  // Wires a and b have the same shape, so this one position serves to check both.
  const KC_Vector3f locBefore = locIntegrator.myWires[a]->myParticles[5].myPosition;
  locIntegrator.SetCamera(&locCamera);
  locIntegrator.UpdateWithTime(0.1f);
  EXPECT_EQ(locIntegrator.myWires[a]->myParticles[5].myPosition.y, locBefore.y);
  EXPECT_TRUE(locIntegrator.myWires[b]->myIsDirty);
  EXPECT_EQ(locIntegrator.myWires[b]->myParticles[5].myPosition.y, locBefore.y);

  // In view again, a wire settles and then sleeps without moving any more.
  locRenderer.myVisibility = 0;
  locIntegrator.Render();
  // The bound of 2000 frames ends the loop even if the wire never sleeps; the ASSERT after it then
  // reports that. The camera is still 5000 away, so for a wire with a renderer it is the
  // renderer's answer that counts.
  for (int f = 0; f < 2000 && locIntegrator.myWires[a]->myIsAwake; ++f)
    locIntegrator.UpdateWithTime(0.05f);
  ASSERT_FALSE(locIntegrator.myWires[a]->myIsAwake);
  const KC_Vector3f locAsleep = locIntegrator.myWires[a]->myParticles[5].myPosition;
  // Shows that the wire really moved before it slept, and was not merely idle from the start.
  EXPECT_NE(locAsleep.y, locBefore.y);
  locIntegrator.UpdateWithTime(0.05f);
  EXPECT_EQ(locIntegrator.myWires[a]->myParticles[5].myPosition.y, locAsleep.y);

  // A force point wakes it.
  locIntegrator.AddForcePoint({locAsleep - KC_Vector3f(0.0f, 1.0f, 0.0f), 5.0f, 0.2f, 50.0f});
  locIntegrator.UpdateWithTime(0.05f);
  EXPECT_NE(locIntegrator.myWires[a]->myParticles[5].myPosition.y, locAsleep.y);
  // Force points last for a single update, so a lasting force has to be added again before each
  // one.
  EXPECT_EQ(locIntegrator.myForcePoints.Count(), 0);
  locIntegrator.RemoveWires(0);
  EXPECT_EQ(locIntegrator.myWires[a], nullptr);
}
