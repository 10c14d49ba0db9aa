// The edit, copy, pick and grep tools and the facade's picking of every
// object kind (props and a road) driven through the headless facade
// with scripted pointer input on a new map: clicks and rectangles, moves,
// turns (against a numpy model), wheel steps with undo, copies with unique
// names, the eyedropper and the same-type selection.
#include "../tools_fixture.h"

#include "../../roads/road_fixture.h"

#include "copyinstancetool.h"
#include "editobjecttool.h"
#include "instance.h"
#include "instanceclasses.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "objecttoolsupport.h"
#include "pickinstancetool.h"
#include "propaddon.h"
#include "propinstance.h"
#include "road.h"
#include "roadintersection.h"
#include "roadeditor.h"
#include "roadsplinecurve.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedgroundpick.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace
{
  // A prop without a model; its angles live in "myHPB" in degrees, as a
  // model's do.
  class TurnableProp : public Instance
  {
  public:
    // Reads the stored angles once and keeps them as radians in myHPB, so the getters never touch
    // the map data; from then on Set is the one place that changes either.
    TurnableProp(ZavedWorld* aWorld, VelmType* aData) : Instance(aWorld, aData)
    {
      SetVisible(true);
      KC_Vector3f v;
      GetMemberVector3("myHPB", v);
      myHPB[0] = v.x * DEGREES_TO_RADIANS;
      myHPB[1] = v.y * DEGREES_TO_RADIANS;
      myHPB[2] = v.z * DEGREES_TO_RADIANS;
    }
    void SubDraw(ZavedRender*) override {}
    bool GetLabelFlag() const override { return false; }
    float GetRadius() const override { return 2.0f; }
    // The three setters take radians and pass a slot number to Set: 0 is heading, 1 is pitch and 2
    // is bank, the same order as x, y and z of the stored vector.
    void SetHeading(float a) override { Set(0, a); }
    void SetPitch(float a) override { Set(1, a); }
    void SetBank(float a) override { Set(2, a); }
    float GetHeading() const override { return myHPB[0]; }
    float GetPitch() const override { return myHPB[1]; }
    float GetBank() const override { return myHPB[2]; }

  private:
    // Keeps the cached radians and the stored degrees in step. The member is one vector, so all
    // three angles are written even when one changes; an angle of about 0.7854 is stored as 45.
    // Updating the cache alone would leave the old angle in the map data.
    void Set(int anIndex, float anAngle)
    {
      myHPB[anIndex] = anAngle;
      SetMemberVector3("myHPB", KC_Vector3f(myHPB[0] / DEGREES_TO_RADIANS, myHPB[1] / DEGREES_TO_RADIANS,
                                            myHPB[2] / DEGREES_TO_RADIANS));
    }
  };

  // Creator handed to InstanceContainer for props. The database and the flag are unnamed because
  // the test prop needs neither; they are there to fit the creator's signature.
  Instance* locMakeProp(ZavedWorld* aWorld, VelmType* aData, ZavedDatabase*, bool)
  {
    return new TurnableProp(aWorld, aData);
  }

  // An area whose radius ("myRadius") reaches the point it is sized to.
  class SizedArea : public Instance
  {
  public:
    SizedArea(ZavedWorld* aWorld, VelmType* aData) : Instance(aWorld, aData) { SetVisible(true); }
    void SubDraw(ZavedRender*) override {}
    bool GetLabelFlag() const override { return false; }
    // Read from the map data on each call instead of cached, so a radius put back in the data by
    // an undo shows at once without the object being told.
    float GetRadius() const override
    {
      float r = 0.0f;
      GetMemberFloat("myRadius", r);
      return r;
    }
    // Measures on the ground plane and ignores height, so sloping ground does not lengthen the
    // radius. A point 3 away in x and 4 away in z gives 5, whatever its y.
    void ResizeToPoint(const KC_Vector3f& aPoint) override
    {
      const KC_Vector3f d = aPoint - GetPosition();
      SetMemberFloat("myRadius", std::sqrt(d.x * d.x + d.z * d.z));
    }
  };

  // Creator for areas, the counterpart of locMakeProp; SetUp enters it for INSTANCE_TYPE_AREA.
  Instance* locMakeArea(ZavedWorld* aWorld, VelmType* aData, ZavedDatabase*, bool)
  {
    return new SizedArea(aWorld, aData);
  }

  // Nine significant digits are enough to tell any two different floats apart, so comparing two of
  // these texts asks for exactly equal coordinates and prints both values on failure. Use it where
  // something must not have moved at all, and a tolerance elsewhere.
  std::string locFloats(const KC_Vector3f& v)
  {
    char locText[96];
    snprintf(locText, sizeof(locText), "(%.9g, %.9g, %.9g)", v.x, v.y, v.z);
    return locText;
  }

  // The list holds untyped pointers, so pass only lists of instance collections; another kind
  // would be cast wrongly. The set drops order and repeats, so tests compare which names are
  // present, and props in one test need different names.
  std::set<std::string> locNames(const KC_GrowingArray<void*>& someCollections)
  {
    std::set<std::string> locOut;
    for (int i = 0; i < someCollections.Count(); ++i)
      locOut.insert(static_cast<InstanceCollection*>(someCollections[i])->GetName().GetString());
    return locOut;
  }

  // Fixture for the tool tests. The tests work in view coordinates, where 0.5, 0.5 is the middle
  // of the view: Prop stands objects on the ground under such a point, Select sets the starting
  // selection and Drag plays pointer input through the facade.
  class ObjectToolsTest : public ToolsMapTest
  {
  protected:
    // The terrain tools' map, with props that keep their angles.
    void SetUp() override
    {
      // The order matters: the world's files are built, then patched, and the editor is started on
      // the patched files. A patch made after StartEditor would come too late for the definitions
      // read at start-up.
      ASSERT_TRUE(myFixture.BuildWorld());
      // Adds an area class and gives props a myHPB member, without which TurnableProp would have
      // nowhere to keep its angles. The default radius of 10 is the value the area sizing test
      // expects back after its undo.
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "CLASS ZavedPropInstance\n{\n",
                                           "CLASS ZavedAreaInstance\n{\n\tVec myPosition\n\tVec myHPB\n"
                                           "\tDECIMAL myRadius 10\n\tNUMBER myLockedFlag 0\n}\n\n"
                                           "CLASS ZavedPropInstance\n{\n\tVec myHPB\n"));
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "SCRIPTCLASS PropInstances\n{\n",
                                           "SCRIPTCLASS PropInstances\n{\n\tZavedAreaInstance\n"));
      // Declares the member whose value the next patch fills in; the two belong together, since
      // the value needs a declared member to go to.
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/velmtype/zaved.velmtype", "CLASS ZavedPaths\n{\n",
                                           "CLASS ZavedPaths\n{\n\tTEXT myDatabaseFile\n"));
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/zaved.velm", "\tmyMapBaseDir maps\n",
                                           "\tmyMapBaseDir maps\n\tmyDatabaseFile database/hub.velm\n"));
      ASSERT_TRUE(myFixture.StartEditor());
      ASSERT_TRUE(Facade()->CreateCommandManager());
      ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false))
        << ZavedWorldFixture::Problems();
      Facade()->SetContinuousRenderingFlag(true);
      LookDown(768.0f, 500.0f);
      // After the facade's start-up, which enters the editor's classes.
      InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_PROP, &locMakeProp);
      InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_AREA, &locMakeArea);
    }
    // The base fixture takes the editor down first. The placement hooks and the instance creators
    // are static and outlive a test, so they are then put back: empty hooks in place of a test's
    // own, and the editor's classes in place of the creators entered by SetUp or by a test.
    void TearDown() override
    {
      ToolsMapTest::TearDown();
      ObjectToolSupport::SetPlacementHooks(ObjectToolPlacementHooks());
      InstanceClasses::Register();
    }

    static InstanceContainer* Container() { return ObjectToolSupport::Container(World()); }

    // Finds the ground under a view point. A miss is recorded as a failure but does not stop the
    // test, so a point is returned in any case and later checks in the same test may fail because
    // of it.
    static KC_Vector3f Ground(const KC_Vector2f& aPosition)
    {
      KC_Vector3f g(0.0f, 0.0f, 0.0f);
      EXPECT_NE(ZavedGroundPick::Intersect(Renderer(), World(), aPosition, g), ZavedGroundPick::HIT_NONE);
      return g;
    }

    // A prop of aType named aName standing on the ground under a view point.
    static InstanceCollection* Prop(const char* aName, const char* aType, const KC_Vector2f& aPosition)
    {
      // The agent prototype is shared by all calls, so the request asks for a clone; that way the
      // name and type set below belong to this prop alone.
      ZavedInstanceRequest locRequest;
      locRequest.myDefinition = Facade()->GetAgentInstancePrototype();
      locRequest.myCloneFlag = true;
      InstanceCollection* c = World()->CreateInstanceGroup(locRequest);
      EXPECT_NE(c, nullptr) << ZavedWorldFixture::Problems();
      // EXPECT does not leave the function, so the null case returns by itself. Callers test the
      // pointer with ASSERT_TRUE before they use it.
      if (!c)
        return nullptr;
      c->SetName(aName);
      c->GetVelmInstance()->FindMember("myType")->Assign(aType);
      c->SetMidPosition(Ground(aPosition), true);
      return c;
    }

    // Replaces the selection of instance collections and of that kind only: a road selected before
    // the call stays selected.
    static void Select(std::initializer_list<InstanceCollection*> someCollections)
    {
      Facade()->ClearSelection(OBJECT_INSTANCE_COLLECTION);
      for (InstanceCollection* c : someCollections)
        Facade()->SelectObject(c, OBJECT_INSTANCE_COLLECTION);
    }

    // Press, the view's repeated press and a move to the end, release.
    static void Drag(const KC_Vector2f& aFrom, const KC_Vector2f& aTo, bool aShiftFlag, bool aCtrlFlag,
                     bool anAltFlag)
    {
      // The same modifiers are held for the whole gesture, and equal ends make it a plain click. A
      // test that changes a modifier on the way has to send the events itself.
      Facade()->OnLeftButtonDown(aFrom.x, aFrom.y, aShiftFlag, aCtrlFlag, anAltFlag);
      Facade()->OnLeftButtonDown(aTo.x, aTo.y, aShiftFlag, aCtrlFlag, anAltFlag);
      Facade()->OnMouseMove(aTo.x, aTo.y, aShiftFlag, aCtrlFlag, anAltFlag);
      Facade()->OnLeftButtonUp(aTo.x, aTo.y, aShiftFlag, aCtrlFlag, anAltFlag);
    }

    // The command list also holds commands that are not tools, hence the cast before the id is
    // compared. Returns null when no tool has the id.
    static Tool* RegisteredTool(int anId)
    {
      for (Command* c : Commands()->GetCommands())
        if (Tool* t = dynamic_cast<Tool*>(c); t && t->GetToolId() == anId)
          return t;
      return nullptr;
    }
  };
}

TEST_F(ObjectToolsTest, ClicksSelectAndDragsFromThreeHundredthsSelectInsideTheRectangle)
{
  // A stands a hair inside the corner at 0.25, near enough for a click there to hit it, yet
  // strictly within a rectangle that starts there. B is inside a rectangle up to 0.28, and C at
  // 0.6 is far outside both.
  InstanceCollection* a = Prop("A", "crate", KC_Vector2f(0.2505f, 0.2505f));
  InstanceCollection* b = Prop("B", "crate", KC_Vector2f(0.265f, 0.265f));
  InstanceCollection* c = Prop("C", "crate", KC_Vector2f(0.6f, 0.6f));
  ASSERT_TRUE(a && b && c);
  Commands()->ExecuteCommand(EditObjectTool::TOOL_ID);
  ASSERT_EQ(Facade()->GetCurrentTool()->GetToolId(), EditObjectTool::TOOL_ID);
  struct Row
  {
    const char* myName;
    KC_Vector2f myEnd;
    bool myShift, myAlt;
    // These lists point into arrays that live as long as the table, because the rows are
    // aggregates filled with braces. Giving Row a constructor would end that and leave the lists
    // dangling.
    std::initializer_list<InstanceCollection*> myBefore;
    std::set<std::string> myAfter;
  };
  const KC_Vector2f p(0.25f, 0.25f);
  const Row locRows[] = {
    {"0.02 drag is a click, replacing", KC_Vector2f(0.27f, 0.27f), false, false, {c}, {"A"}},
    {"0.03 drag selects inside", KC_Vector2f(0.28f, 0.28f), false, false, {c}, {"A", "B"}},
    {"0.03 in x alone is a flat rectangle", KC_Vector2f(0.28f, 0.25f), false, false, {c}, {}},
    {"Shift click adds", p, true, false, {b}, {"A", "B"}},
    {"Shift Alt click toggles, no move", p, true, true, {a, b}, {"B"}},
    {"Shift 0.03 drag adds inside", KC_Vector2f(0.28f, 0.28f), true, false, {c}, {"A", "B", "C"}},
  };
  for (const Row& r : locRows)
  {
    // Sets up the selection the row names, so a row does not depend on the one before it. In the
    // first row C is selected and must be gone after the click, while with Shift it has to stay.
    Select(r.myBefore);
    const KC_Vector3f locA = a->GetMidPosition();
    Drag(p, r.myEnd, r.myShift, false, r.myAlt);
    EXPECT_EQ(locNames(Facade()->GetSelected(OBJECT_INSTANCE_COLLECTION)), r.myAfter) << r.myName;
    // Alt also starts a move, so the toggle row in particular has to show that a click without
    // travel leaves the prop exactly where it was.
    EXPECT_EQ(locFloats(a->GetMidPosition()), locFloats(locA)) << r.myName;
    // Back at 0 after the release, so no drag is left running into the next row.
    EXPECT_EQ(static_cast<EditObjectTool*>(Facade()->GetCurrentTool())->GetEditState(), 0) << r.myName;
  }
}

TEST_F(ObjectToolsTest, AnAltDragMovesTheSelectionWithTheGroundAndShiftSlowsItToAFifth)
{
  InstanceCollection* a = Prop("A", "crate", KC_Vector2f(0.45f, 0.45f));
  InstanceCollection* b = Prop("B", "crate", KC_Vector2f(0.55f, 0.5f));
  ASSERT_TRUE(a && b);
  Commands()->ExecuteCommand(EditObjectTool::TOOL_ID);
  Select({a, b});
  const KC_Vector3f a0 = a->GetMidPosition(), b0 = b->GetMidPosition();
  // Three points make two legs: s0 to s1 at full speed, then s1 to s2 with Shift held.
  const KC_Vector2f s0(0.4f, 0.5f), s1(0.45f, 0.52f), s2(0.5f, 0.6f);
  const KC_Vector3f g0 = Ground(s0), g1 = Ground(s1), g2 = Ground(s2);
  // Sent by hand instead of through Drag, because Shift goes down between the legs. Both legs
  // repeat the press before the move, as the view does, and Alt is held from the first press to
  // the release.
  Facade()->OnLeftButtonDown(s0.x, s0.y, false, false, true);
  Facade()->OnLeftButtonDown(s1.x, s1.y, false, false, true);
  Facade()->OnMouseMove(s1.x, s1.y, false, false, true);
  Facade()->OnLeftButtonDown(s2.x, s2.y, true, false, true);
  Facade()->OnMouseMove(s2.x, s2.y, true, false, true);
  Facade()->OnLeftButtonUp(s2.x, s2.y, true, false, true);
  // The slowed leg adds to the full one instead of scaling the whole drag. If both legs covered 10
  // units of ground in x, the props would move 10 + 0.2 * 10 = 12.
  const float dx = (g1.x - g0.x) + 0.2f * (g2.x - g1.x), dz = (g1.z - g0.z) + 0.2f * (g2.z - g1.z);
  for (auto [c, p0] : {std::make_pair(a, a0), std::make_pair(b, b0)})
  {
    const KC_Vector3f p = c->GetMidPosition();
    // Both props must shift by the same amount, which keeps their spacing. Height is left out of
    // the comparison because a moved prop follows the ground.
    EXPECT_NEAR(p.x, p0.x + dx, 1e-3f) << c->GetName().GetString();
    EXPECT_NEAR(p.z, p0.z + dz, 1e-3f) << c->GetName().GetString();
  }
  // The move kept the selection, and one undo puts both back.
  EXPECT_EQ(locNames(Facade()->GetSelected(OBJECT_INSTANCE_COLLECTION)), (std::set<std::string>{"A", "B"}));
  // Back as the map data keeps positions (as decimal text).
  ASSERT_TRUE(Commands()->Undo());
  for (auto [c, p0] : {std::make_pair(a, a0), std::make_pair(b, b0)})
    EXPECT_LT((c->GetMidPosition() - p0).Length(), 1e-3f) << c->GetName().GetString();
}

TEST_F(ObjectToolsTest, TwoPropsTurnedAboutTheirCentreMatchANumpyRotation)
{
  InstanceCollection* a = Prop("A", "crate", KC_Vector2f(0.4f, 0.45f));
  InstanceCollection* b = Prop("B", "crate", KC_Vector2f(0.6f, 0.55f));
  ASSERT_TRUE(a && b);
  // Two different headings, so the check can tell a turn added to each prop's own heading from one
  // common heading given to both.
  a->SetMidHeading(0.3f, false);
  b->SetMidHeading(-0.5f, false);
  Commands()->ExecuteCommand(EditObjectTool::TOOL_ID);
  Select({a, b});
  const KC_Vector3f a0 = a->GetMidPosition(), b0 = b->GetMidPosition();
  // The press is near the middle of the pair, but the pivot is the mean of the two positions. The
  // turn is the change of angle around that pivot, from the ground under s0 to the pointer at s1.
  const KC_Vector2f s0(0.5f, 0.5f), s1(0.62f, 0.41f);
  const KC_Vector3f g0 = Ground(s0);
  // Where the tool meets the pointer ray: the plane at the press's height.
  KC_Vector3f o, d;
  ASSERT_TRUE(ZavedGroundPick::GetPointerRay(Renderer(), World(), s1, o, d));
  // Ctrl is held throughout, which makes the drag a turn instead of a move.
  Facade()->OnLeftButtonDown(s0.x, s0.y, false, true, false);
  Facade()->OnLeftButtonDown(s1.x, s1.y, false, true, false);
  Facade()->OnMouseMove(s1.x, s1.y, false, true, false);
  Facade()->OnLeftButtonUp(s1.x, s1.y, false, true, false);
  const KC_Vector3f a1 = a->GetMidPosition(), b1 = b->GetMidPosition();
  char locInput[512];
  // Nine significant digits hand the numbers to Python without losing any of the float's
  // precision, so the model starts from the same values as the tool.
  snprintf(locInput, sizeof(locInput),
           "P = n.array([[%.9g, %.9g, %.9g], [%.9g, %.9g, %.9g]])\nH = n.array([0.3, -0.5])\n"
           "g0 = n.array([%.9g, %.9g, %.9g])\no = n.array([%.9g, %.9g, %.9g])\nd = n.array([%.9g, %.9g, %.9g])\n",
           a0.x, a0.y, a0.z, b0.x, b0.y, b0.z, g0.x, g0.y, g0.z, o.x, o.y, o.z, d.x, d.y, d.z);
  // Headings are arguments of z + i x; a turn multiplies by exp(iR).
  const std::string locOut = Python(std::string("import numpy as n\n") + locInput +
                                    "cur = o + d * (g0[1] - o[1]) / d[1]\n"
                                    "c = P.mean(axis=0)\n"
                                    "w = lambda v: (v[..., 2] - c[2]) + 1j * (v[..., 0] - c[0])\n"
                                    "R = n.angle(w(cur)) - n.angle(w(g0))\n"
                                    "q = w(P) * n.exp(1j * R)\n"
                                    "for k in range(2):\n"
                                    "    print('%.6f %.6f %.6f %.6f' % (c[0] + q[k].imag, P[k][1], c[2] + q[k].real,"
                                    " H[k] + R))\n");
  // One row per prop: expected x, y, z and heading.
  float e[2][4] = {};
  // All eight numbers must parse; if the script failed, its output is shown as the message and no
  // half-filled table is compared.
  ASSERT_EQ(sscanf(locOut.c_str(), "%f %f %f %f %f %f %f %f", &e[0][0], &e[0][1], &e[0][2], &e[0][3], &e[1][0],
                   &e[1][1], &e[1][2], &e[1][3]),
            8)
    << locOut;
  const KC_Vector3f locGot[2] = {a1, b1};
  InstanceCollection* const locProps[2] = {a, b};
  for (int k = 0; k < 2; ++k)
  {
    EXPECT_NEAR(locGot[k].x, e[k][0], 2e-3f) << k;
    // The model keeps each prop's own height, so the turn is about a vertical axis and must not
    // drop the props back onto the ground.
    EXPECT_NEAR(locGot[k].y, e[k][1], 2e-3f) << k;
    EXPECT_NEAR(locGot[k].z, e[k][2], 2e-3f) << k;
    EXPECT_NEAR(locProps[k]->GetMidHeading(), e[k][3], 1e-4f) << k;
  }
  // The turn is a real one: both moved.
  EXPECT_GT((a1 - a0).Length(), 1.0f);
}

TEST_F(ObjectToolsTest, ThreeShiftWheelStepsAndOneUndoRestoreTheHeights)
{
  InstanceCollection* a = Prop("A", "crate", KC_Vector2f(0.45f, 0.45f));
  InstanceCollection* b = Prop("B", "crate", KC_Vector2f(0.55f, 0.5f));
  ASSERT_TRUE(a && b);
  Commands()->ExecuteCommand(EditObjectTool::TOOL_ID);
  Select({a, b});
  const float ya = a->GetMidPosition().y, yb = b->GetMidPosition().y;
  // Read from the tool that was made from the editor's configuration, and asserted because the
  // heights expected below are worked out from a step of 0.5.
  const float locStep = static_cast<EditObjectTool*>(Facade()->GetCurrentTool())->GetHeightStepValue();
  ASSERT_FLOAT_EQ(locStep, 0.5f);
  const unsigned locEntries = Commands()->GetNrOfUndoableEntries();
  // The flags are Shift, Ctrl and Alt, and the last argument is true for a step up. Shift is what
  // makes the wheel change height here.
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(Facade()->OnMouseWheel(0.5f, 0.5f, true, false, false, true));
  // Three steps of 0.5 raise both props by 1.5.
  EXPECT_NEAR(a->GetMidPosition().y, ya + 1.5f, 1e-4f);
  EXPECT_NEAR(b->GetMidPosition().y, yb + 1.5f, 1e-4f);
  // Each wheel step makes an entry of its own, yet the single Undo below must take back all three,
  // since they belong to one unbroken run.
  EXPECT_EQ(Commands()->GetNrOfUndoableEntries(), locEntries + 3);
  ASSERT_TRUE(Commands()->Undo());
  EXPECT_NEAR(a->GetMidPosition().y, ya, 1e-4f);
  EXPECT_NEAR(b->GetMidPosition().y, yb, 1e-4f);

  // Two runs apart (a release ends the first): Alt steps a tenth, Ctrl ten
  // times; undoing the second run keeps the first run's height above the
  // ground, and the next undo takes that back too.
  Facade()->OnMouseWheel(0.5f, 0.5f, true, false, true, true);
  Facade()->OnMouseWheel(0.5f, 0.5f, true, false, true, true);
  Facade()->OnLeftButtonUp(0.5f, 0.5f, false, false, false);
  Facade()->OnMouseWheel(0.5f, 0.5f, true, true, false, false);
  // Two Alt steps of 0.05 give 0.1 up, and one Ctrl step of 0.5 * 10 gives 5 down because its last
  // argument is false.
  EXPECT_NEAR(a->GetMidPosition().y, ya + 0.1f - 5.0f, 1e-4f);
  ASSERT_TRUE(Commands()->Undo());
  EXPECT_NEAR(a->GetMidPosition().y, ya + 0.1f, 1e-4f);
  ASSERT_TRUE(Commands()->Undo());
  EXPECT_NEAR(a->GetMidPosition().y, ya, 1e-4f);
  EXPECT_NEAR(b->GetMidPosition().y, yb, 1e-4f);
}

TEST_F(ObjectToolsTest, TwoCopyClicksGiveTwoUniquelyNamedCopiesAndOneUndoRemovesTheSecond)
{
  InstanceCollection* a = Prop("A", "crate", KC_Vector2f(0.45f, 0.45f));
  InstanceCollection* b = Prop("B", "barrel", KC_Vector2f(0.55f, 0.5f));
  ASSERT_TRUE(a && b);
  // The copy tool makes its previews from the selection at the moment it is chosen, so the
  // selection has to come first. B is a barrel left unselected and must not be copied.
  Select({a});
  Commands()->ExecuteCommand(CopyInstanceTool::TOOL_ID);
  CopyInstanceTool* locTool = dynamic_cast<CopyInstanceTool*>(Facade()->GetCurrentTool());
  ASSERT_NE(locTool, nullptr);
  // One preview, on no list of the map.
  ASSERT_EQ(locTool->GetCopies().Count(), 1);
  InstanceCollectionList* locAll = Container()->GetAllInstanceCollections(INSTANCE_DIVISION_ALL);
  // New collections are added at the end of the list, so with n taken here the first copy is found
  // at index n and the second at n + 1.
  const int n = locAll->Count();
  const KC_Vector2f s(0.6f, 0.6f);
  const KC_Vector3f g = Ground(s);
  // Brings the preview to the pointer before the first press, so both copies are expected on the
  // ground under s.
  Facade()->OnMouseMove(s.x, s.y, false, false, false);
  for (int i = 0; i < 2; ++i)
  {
    Facade()->OnLeftButtonDown(s.x, s.y, false, false, false);
    Facade()->OnLeftButtonUp(s.x, s.y, false, false, false);
  }
  ASSERT_EQ(locAll->Count(), n + 2) << ZavedWorldFixture::Problems();
  InstanceCollection* locFirst = (*locAll)[n];
  InstanceCollection* locSecond = (*locAll)[n + 1];
  // Taken as strings, not pointers, because the undo below removes the second copy and its name is
  // still needed afterwards to look for it in the map data.
  const std::string n1 = locFirst->GetVelmInstance()->GetName(), n2 = locSecond->GetVelmInstance()->GetName();
  EXPECT_NE(n1, n2);
  // Asks whether the name starts with the type: searching backwards from position 0 can match only
  // there. The copies are named after their type, not after the prop called A.
  EXPECT_EQ(n1.rfind("crate__", 0), 0u) << n1;
  EXPECT_EQ(n2.rfind("crate__", 0), 0u) << n2;
  for (InstanceCollection* c : {locFirst, locSecond})
  {
    EXPECT_NEAR(c->GetMidPosition().x, g.x, 1e-3f);
    EXPECT_NEAR(c->GetMidPosition().z, g.z, 1e-3f);
    EXPECT_EQ(ObjectToolSupport::ObjectTypeName(c), KC_String("crate"));
  }
  // The copies are the map's: saved documents name them.
  EXPECT_NE(World()->GetMapData()->FindMember("myInstanceData.myPropInstances")->FindMember(n2.c_str()), nullptr);
  // Undo drops the selection of every kind.
  int locAddOn = 0;
  // The selection keeps plain pointers, so the address of a local number can pose as an add-on. It
  // must be out of the selection before the test ends, which is just what the undo is expected to
  // do.
  Facade()->SelectObject(&locAddOn, OBJECT_PROP_ADDON);
  ASSERT_TRUE(Commands()->Undo());
  EXPECT_EQ(Facade()->GetSelected(OBJECT_PROP_ADDON).Count(), 0);
  // Unlike a run of wheel steps, two clicks are two undo steps: the second copy goes and the first
  // stays under its own name.
  ASSERT_EQ(locAll->Count(), n + 1);
  EXPECT_EQ(std::string((*locAll)[n]->GetVelmInstance()->GetName()), n1);
  // The entry must leave the map data as well as the list; otherwise a saved map would still hold
  // the removed copy.
  EXPECT_EQ(World()->GetMapData()->FindMember("myInstanceData.myPropInstances")->FindMember(n2.c_str()), nullptr);
  // The tool stays current with its preview: the facade's teardown deletes
  // the tool, which frees the preview exactly once (the sanitizers watch).
  EXPECT_EQ(locTool->GetCopies().Count(), 1);
}

TEST_F(ObjectToolsTest, ACtrlDragPointingNorthOfThePivotTurnsASinglePreviewToHeadingZero)
{
  InstanceCollection* a = Prop("A", "crate", KC_Vector2f(0.5f, 0.6f));
  ASSERT_TRUE(a);
  // A heading well away from zero, so that ending at zero can only come from the drag.
  a->SetMidHeading(1.1f, false);
  Select({a});
  Commands()->ExecuteCommand(CopyInstanceTool::TOOL_ID);
  CopyInstanceTool* locTool = dynamic_cast<CopyInstanceTool*>(Facade()->GetCurrentTool());
  ASSERT_NE(locTool, nullptr);
  ASSERT_EQ(locTool->GetCopies().Count(), 1);
  InstanceCollection* locPreview = locTool->GetCopies()[0];
  EXPECT_FLOAT_EQ(locPreview->GetMidHeading(), 1.1f);
  // The camera looks north (+z): higher up the view is further north.
  const KC_Vector3f locPivot = locPreview->GetMidPosition();
  // A point 40 straight north of the pivot, turned into view coordinates, is where the pointer is
  // dragged. With no offset in x its heading is 0, and a single preview takes the direction
  // itself, not the difference from where the press was.
  float x = 0.0f, y = 0.0f;
  ASSERT_TRUE(ZavedGroundPick::WorldToScreen(Renderer(), World(), locPivot + KC_Vector3f(0.0f, 0.0f, 40.0f), x, y));
  const size_t locBefore = Container()->GetAllInstanceCollections(INSTANCE_DIVISION_ALL)->Count();
  Facade()->OnLeftButtonDown(0.5f, 0.6f, false, true, false);
  Facade()->OnMouseMove(x, y, false, true, false);
  Facade()->OnLeftButtonUp(x, y, false, true, false);
  EXPECT_NEAR(locPreview->GetMidHeading(), 0.0f, 2e-3f);
  // A turn places nothing.
  EXPECT_EQ((size_t)Container()->GetAllInstanceCollections(INSTANCE_DIVISION_ALL)->Count(), locBefore);
  // Deselecting the tool takes the preview away.
  Commands()->ExecuteCommand(EditObjectTool::TOOL_ID);
  // The tool object lives on when another tool becomes current, so the old pointer can still be
  // asked for its copies.
  EXPECT_EQ(locTool->GetCopies().Count(), 0);
}

namespace
{
  // Filled by the function below, which serves as the hook; as a free function it has no object to
  // keep a result in. The variable outlives the test, so the test clears it before use.
  std::string ourPickedType;
  void locRecordPropType(const char* aType) { ourPickedType = aType; }
}

TEST_F(ObjectToolsTest, ThePickToolTakesTheClickedTypeAndShiftSwitchesToThePlaceTool)
{
  InstanceCollection* a = Prop("A", "crate", KC_Vector2f(0.5f, 0.5f));
  ASSERT_TRUE(a);
  // One hook is set and the others stay at their defaults; TearDown puts the empty set back.
  ObjectToolPlacementHooks locHooks;
  locHooks.mySetPropType = &locRecordPropType;
  ObjectToolSupport::SetPlacementHooks(locHooks);
  ourPickedType.clear();
  // Looks up the registered tool itself, since SelectTool takes the object along with the id and
  // the test later compares the current tool with this pointer.
  Tool* locPick = RegisteredTool(PickInstanceTool::TOOL_ID);
  ASSERT_NE(locPick, nullptr);
  Commands()->SelectTool(PickInstanceTool::TOOL_ID, locPick);
  // Nothing under the pointer: nothing taken.
  Facade()->OnLeftButtonUp(0.3f, 0.3f, false, false, false);
  EXPECT_EQ(ourPickedType, "");
  // The release alone makes the pick, which is why no press is sent. It takes the type and also
  // selects the prop clicked on.
  Facade()->OnLeftButtonUp(0.5f, 0.5f, false, false, false);
  EXPECT_EQ(ourPickedType, "crate");
  EXPECT_EQ(locNames(Facade()->GetSelected(OBJECT_INSTANCE_COLLECTION)), (std::set<std::string>{"A"}));
  EXPECT_EQ(Facade()->GetCurrentTool(), locPick);
  // The same click with Shift held moves on to the place tool, ready to place what was picked.
  Facade()->OnLeftButtonUp(0.5f, 0.5f, true, false, false);
  EXPECT_EQ(Facade()->GetCurrentTool(), Facade()->GetToolById(PickInstanceTool::PLACE_TOOL_ID));
}

TEST_F(ObjectToolsTest, GrepOnALockedPropSelectsTheOtherUnlockedPropsOfItsType)
{
  InstanceCollection* a = Prop("A", "crate", KC_Vector2f(0.3f, 0.5f));
  InstanceCollection* b = Prop("B", "crate", KC_Vector2f(0.7f, 0.5f));
  InstanceCollection* c = Prop("C", "crate", KC_Vector2f(0.5f, 0.5f));
  InstanceCollection* d = Prop("D", "barrel", KC_Vector2f(0.5f, 0.7f));
  InstanceCollection* e = Prop("E", "crate", KC_Vector2f(0.5f, 0.3f));
  ASSERT_TRUE(a && b && c && d && e);
  // C is locked and will be the one clicked; E is locked and never clicked. Both are crates, so
  // the test tells being of the right type from being selectable.
  c->SetLocked(true);
  e->SetLocked(true);
  Commands()->ExecuteCommand(GrepInstanceTool::TOOL_ID);
  ASSERT_EQ(Facade()->GetCurrentTool()->GetToolId(), GrepInstanceTool::TOOL_ID);
  // D is selected beforehand to show that the grep replaces the selection: as a barrel it must be
  // gone after the click on a crate.
  Select({d});
  Facade()->OnLeftButtonDown(0.5f, 0.5f, false, false, false);
  Facade()->OnLeftButtonUp(0.5f, 0.5f, false, false, false);
  // C supplies the type but is left out for its lock, like E, so of the four crates A and B
  // remain.
  EXPECT_EQ(locNames(Facade()->GetSelected(OBJECT_INSTANCE_COLLECTION)), (std::set<std::string>{"A", "B"}));
  // On an unlocked one it is selected with its kind.
  Facade()->OnLeftButtonDown(0.5f, 0.7f, false, false, false);
  Facade()->OnLeftButtonUp(0.5f, 0.7f, false, false, false);
  EXPECT_EQ(locNames(Facade()->GetSelected(OBJECT_INSTANCE_COLLECTION)), (std::set<std::string>{"D"}));
}

TEST_F(ObjectToolsTest, SavingTheMapMakesTheEditToolCurrent)
{
  // Starts from another tool, so that finding the edit tool current afterwards shows that the save
  // changed it.
  Commands()->ExecuteCommand(GrepInstanceTool::TOOL_ID);
  ASSERT_EQ(Facade()->GetCurrentTool()->GetToolId(), GrepInstanceTool::TOOL_ID);
  ASSERT_TRUE(Facade()->SaveMission("maps/Demo/Demo.velm")) << ZavedWorldFixture::Problems();
  ASSERT_NE(Facade()->GetCurrentTool(), nullptr);
  EXPECT_EQ(Facade()->GetCurrentTool()->GetToolId(), EditObjectTool::TOOL_ID);
}

TEST_F(ObjectToolsTest, AConfigurationWithoutTheHeightStepIsLoggedAndStepsOneUnit)
{
  VelmType* locTools = ZavedConfig::GetInstance()->GetToolsAndCommands();
  ASSERT_NE(locTools, nullptr);
  // A camera-only configuration: made, with the default step.
  std::unique_ptr<Tool> locTool(
    EditObjectTool::Create(Renderer(), World(), locTools->FindMember("myCopyInstanceTool"), nullptr));
  // This tool comes straight from Create and is on no command list, so the test owns it and frees
  // it through the unique_ptr.
  ASSERT_NE(locTool, nullptr);
  // The copy tool's configuration carries no height step, so 1 is the fallback, where the edit
  // tool's own configuration gives 0.5.
  EXPECT_FLOAT_EQ(static_cast<EditObjectTool*>(locTool.get())->GetHeightStepValue(), 1.0f);
  // No configuration at all is refused.
  EXPECT_EQ(EditObjectTool::Create(Renderer(), World(), nullptr, nullptr), nullptr);
  EXPECT_EQ(CopyInstanceTool::Create(Renderer(), World(), nullptr, nullptr), nullptr);
}

TEST_F(ObjectToolsTest, ArrowKeysTurnByADegreeOrWithShiftByTheSnapAngleEachOneUndoStep)
{
  InstanceCollection* a = Prop("A", "crate", KC_Vector2f(0.45f, 0.45f));
  ASSERT_TRUE(a);
  Commands()->ExecuteCommand(EditObjectTool::TOOL_ID);
  Select({a});
  Facade()->SetRotationSnapAngle(45.0f);
  // The prop's own angles are read here in radians, and the checks divide by DEGREES_TO_RADIANS to
  // compare in degrees.
  Instance* i = a->GetSingleInstance();
  struct Row
  {
    // The rows build on one another. Heading goes 0 + 1 = 1, 1 + 45 = 46, 46 - 1 = 45; pitch 0 +
    // 45 = 45, 45 - 1 = 44; bank 0 + 1 = 1, 1 - 45 = -44. Shift adds the snap angle and does not
    // round to a multiple of it, hence 46. Reordering the rows changes all values after that
    // point.
    int myKey;
    bool myShift;
    float myHeading, myPitch, myBank;  // degrees after the key
  };
  // Left, Right: heading; Up, Down: pitch; End, Home: bank.
  const Row locRows[] = {{37, false, 1, 0, 0}, {37, true, 46, 0, 0}, {39, false, 45, 0, 0},
                         {38, true, 45, 45, 0}, {40, false, 45, 44, 0}, {35, false, 45, 44, 1},
                         {36, true, 45, 44, -44}};
  for (const Row& r : locRows)
  {
    // Shift is handed to the tool through this static setter, not through the flags of OnKeyDown,
    // which stay false.
    EditObjectTool::SetShiftKeyHeld(r.myShift);
    EXPECT_TRUE(Facade()->OnKeyDown(r.myKey, false, false, false)) << r.myKey;
    EXPECT_NEAR(i->GetHeading() / ObjectToolSupport::DEGREES_TO_RADIANS, r.myHeading, 1e-3f) << r.myKey;
    EXPECT_NEAR(i->GetPitch() / ObjectToolSupport::DEGREES_TO_RADIANS, r.myPitch, 1e-3f) << r.myKey;
    EXPECT_NEAR(i->GetBank() / ObjectToolSupport::DEGREES_TO_RADIANS, r.myBank, 1e-3f) << r.myKey;
    // The keys' angles become the current placement angles.
    EXPECT_NEAR(Facade()->GetCurrentPlacementHeading() / ObjectToolSupport::DEGREES_TO_RADIANS, r.myHeading, 1e-3f);
    EXPECT_NEAR(Facade()->GetCurrentPlacementPitch() / ObjectToolSupport::DEGREES_TO_RADIANS, r.myPitch, 1e-3f);
    EXPECT_NEAR(Facade()->GetCurrentPlacementBank() / ObjectToolSupport::DEGREES_TO_RADIANS, r.myBank, 1e-3f);
  }
  // The held key is static state; left set, it would make later tests turn by the snap angle.
  EditObjectTool::SetShiftKeyHeld(false);
  // One undo takes back the last key only.
  ASSERT_TRUE(Commands()->Undo());
  // The bank returns from -44 to 1, the value before the last key, while the heading from the
  // earlier keys stays at 45.
  EXPECT_NEAR(i->GetBank() / ObjectToolSupport::DEGREES_TO_RADIANS, 1.0f, 1e-3f);
  EXPECT_NEAR(i->GetHeading() / ObjectToolSupport::DEGREES_TO_RADIANS, 45.0f, 1e-3f);
}

TEST_F(ObjectToolsTest, RandomRotationGivesEachPlacementANewHeadingAndTurnsAGroupRigidly)
{
  InstanceCollection* a = Prop("A", "crate", KC_Vector2f(0.45f, 0.5f));
  InstanceCollection* b = Prop("B", "crate", KC_Vector2f(0.55f, 0.5f));
  ASSERT_TRUE(a && b);
  // Spans on the ground plane (the ground rules change heights).
  auto locSpanOf = [](InstanceCollection* p, InstanceCollection* q) {
    const KC_Vector3f d = p->GetMidPosition() - q->GetMidPosition();
    return std::sqrt(d.x * d.x + d.z * d.z);
  };
  // The distance between the two sources, which the previews must still have after a random turn
  // of either type.
  const float locSpan = locSpanOf(a, b);
  for (int locType : {1, 2})
  {
    ASSERT_TRUE(Facade()->SetOption("myRandomRotateType", locType));
    // Switching to the edit tool first drops the previews of the round before, so choosing the
    // copy tool again builds new ones from the selection under the new option.
    Commands()->ExecuteCommand(EditObjectTool::TOOL_ID);
    Select({a, b});
    Commands()->ExecuteCommand(CopyInstanceTool::TOOL_ID);
    CopyInstanceTool* locTool = dynamic_cast<CopyInstanceTool*>(Facade()->GetCurrentTool());
    ASSERT_NE(locTool, nullptr);
    ASSERT_EQ(locTool->GetCopies().Count(), 2);
    InstanceCollection* locFirst = locTool->GetCopies()[0];
    InstanceCollection* locLast = locTool->GetCopies()[1];
    // Taken before the click, because placing a copy gives the preview its next heading at once.
    const float h0 = locFirst->GetMidHeading();
    InstanceCollectionList* locAll = Container()->GetAllInstanceCollections(INSTANCE_DIVISION_ALL);
    const int n = locAll->Count();
    Facade()->OnLeftButtonDown(0.5f, 0.5f, false, false, false);
    Facade()->OnLeftButtonUp(0.5f, 0.5f, false, false, false);
    // Both previews are placed by the one click, so the list grows by two.
    ASSERT_EQ(locAll->Count(), n + 2) << locType;
    // The placed copy has the preview's heading; the preview a new one.
    EXPECT_NEAR((*locAll)[n]->GetMidHeading(), h0, 1e-4f) << locType;
    EXPECT_NE(locFirst->GetMidHeading(), h0) << locType;
    // Type 2 turns the previews about the last one as a whole: the span
    // between them stays; type 1 leaves the positions.
    EXPECT_NEAR(locSpanOf(locFirst, locLast), locSpan, 1e-3f) << locType;
    if (locType == 1)
    {
      // With type 1 the first preview still stands over its source A: just its heading changed.
      EXPECT_LT(locSpanOf(locFirst, a), 1e-3f);
    }
    else
    {
      // With type 2 the last preview is the pivot and stays over B, while the first has swung
      // around it. An unchanged span together with a changed place is what makes this a turn of
      // the whole group.
      EXPECT_GT(locSpanOf(locFirst, a), 1e-2f);
      EXPECT_LT(locSpanOf(locLast, b), 1e-3f);
    }
  }
}

TEST_F(ObjectToolsTest, ACtrlDragOnASingleSelectedAreaSizesItAndOneUndoTakesItBack)
{
  // An area entry made in the map's list, copied as the definition.
  VelmType* locAreas = World()->GetMapData()->FindMember("myInstanceData.myAreaInstances");
  ASSERT_NE(locAreas, nullptr);
  // Adding the entry through the type manager fills in the members of ZavedAreaInstance, including
  // the default radius of 10.
  VelmType* locEntry = World()->GetVelmTypeManager().AddScriptClassMember(locAreas, "ZavedAreaInstance", "Zone");
  ASSERT_NE(locEntry, nullptr);
  // The clone keeps the definition after the entry itself is deleted, so the list holds no stray
  // area when the real one is made. The request clones again, so this copy stays the test's own
  // and is freed at its end.
  std::unique_ptr<VelmType> locDefinition(locEntry->Clone());
  ASSERT_TRUE(locAreas->DeleteMember(locEntry));
  ZavedInstanceRequest locRequest;
  locRequest.myDefinition = locDefinition.get();
  locRequest.myCloneFlag = true;
  InstanceCollection* z = World()->CreateInstanceGroup(locRequest);
  ASSERT_NE(z, nullptr) << ZavedWorldFixture::Problems();
  ASSERT_EQ(z->GetInstanceType(), INSTANCE_TYPE_AREA);
  const KC_Vector2f s0(0.5f, 0.5f), s1(0.58f, 0.46f);
  z->SetMidPosition(Ground(s0), true);
  const KC_Vector3f p0 = z->GetMidPosition();
  Commands()->ExecuteCommand(EditObjectTool::TOOL_ID);
  Select({z});
  Drag(s0, s1, false, true, false);
  const KC_Vector3f g1 = Ground(s1);
  // The expected radius is the distance on the ground plane from the area's position to the ground
  // under the end of the drag, the same measure as SizedArea uses.
  const float locReach = std::sqrt((g1.x - p0.x) * (g1.x - p0.x) + (g1.z - p0.z) * (g1.z - p0.z));
  // Guards the test itself: if the drag happened to end about 10 away, an area that was never
  // sized would pass too.
  ASSERT_GT(std::fabs(locReach - 10.0f), 1.0f);
  EXPECT_NEAR(z->GetSingleInstance()->GetRadius(), locReach, 1e-2f);
  // Sized, not turned or moved.
  EXPECT_LT((z->GetMidPosition() - p0).Length(), 1e-3f);
  ASSERT_TRUE(Commands()->Undo());
  EXPECT_FLOAT_EQ(z->GetSingleInstance()->GetRadius(), 10.0f);
}

namespace
{
  // The tools' map; its road editor is given a road of width 10 through
  // the ground under view points.
  class ObjectPickingTest : public ObjectToolsTest
  {
  protected:
    // Turns each view point into a way point at the x and z of the ground below it. Returns null
    // when there is no road editor, when the document cannot be made or when the editor did not
    // take the road, so callers must check the result.
    Road* MakeRoad(std::initializer_list<KC_Vector2f> someViewPoints)
    {
      std::vector<roadtest::WayPoint> locPoints;
      for (const KC_Vector2f& v : someViewPoints)
      {
        const KC_Vector3f g = Ground(v);
        locPoints.push_back(roadtest::WayPoint{g.x, g.z});
      }
      roadtest::RoadSettings locSettings;
      // Without flattening the road leaves the terrain as it is, so points taken with Ground
      // before and after agree.
      locSettings.myFlatten = false;
      RoadEditor* locEditor = RoadEditor::GetInstance();
      VelmType* locVelm = myDocs.RoadVelm(locPoints, locSettings);
      if (!locEditor || !locVelm)
        return nullptr;
      // The editor deletes its roads with the map.
      Road* locRoad = new Road(locVelm, locEditor);
      locEditor->AddRoad(locRoad);
      // A slot of 0 or more shows that the editor has accepted the road; a negative one is
      // reported as null.
      return locEditor->GetRoadSlot(locRoad) >= 0 ? locRoad : nullptr;
    }

    static std::set<std::string> Highlighted() { return locNames(Facade()->GetHighlighted(OBJECT_INSTANCE_COLLECTION)); }

    // A member, not a local of MakeRoad, so the documents the roads are built on last through the
    // test body and TearDown.
    roadtest::RoadDocuments myDocs;
  };
}

TEST_F(ObjectPickingTest, ClicksPickEachKindAndShiftAddsOrToggles)
{
  InstanceCollection* a = Prop("A", "crate", KC_Vector2f(0.3f, 0.4f));
  Road* r = MakeRoad({KC_Vector2f(0.4f, 0.7f), KC_Vector2f(0.55f, 0.7f), KC_Vector2f(0.7f, 0.7f)});
  ASSERT_TRUE(a && r);
  struct Row
  {
    const char* myName;
    KC_Vector2f myAt;
    bool myAdd, myToggle;
    void* myPicked;
    int myKind;
    std::set<std::string> myCollections;
    bool myRoadSelected;
  };
  const KC_Vector2f p(0.3f, 0.4f), q(0.5f, 0.7f), none(0.8f, 0.2f);
  const Row locRows[] = {
    {"a click on the prop", p, false, false, a, OBJECT_INSTANCE_COLLECTION, {"A"}, false},
    {"an added click on the road", q, true, false, r, OBJECT_ROAD, {"A"}, true},
    {"a toggled click on the selected road", q, true, true, r, OBJECT_ROAD, {"A"}, false},
    {"a click on the road replaces all", q, false, false, r, OBJECT_ROAD, {}, true},
    {"a toggled click on the unselected prop adds it", p, true, true, a, OBJECT_INSTANCE_COLLECTION, {"A"}, true},
    {"a click on bare ground clears all", none, false, false, nullptr, OBJECT_ALL, {}, false},
  };
  // The rows run in order, each starting from the selection the row above left: A, then A with the
  // road, A alone, the road alone, both, and at last nothing. A toggle that deselects still
  // returns the object it hit.
  for (const Row& w : locRows)
  {
    const ZavedPickCandidate locPick = Facade()->SelectAtPoint(Ground(w.myAt), w.myAdd, w.myToggle);
    EXPECT_EQ(locPick.myObject, w.myPicked) << w.myName;
    // The kind is compared only when something was hit; the kind in the bare-ground row is a
    // filler.
    if (w.myPicked)
    {
      EXPECT_EQ(locPick.myKind, w.myKind) << w.myName;
    }
    EXPECT_EQ(locNames(Facade()->GetSelected(OBJECT_INSTANCE_COLLECTION)), w.myCollections) << w.myName;
    EXPECT_EQ(Facade()->GetSelected(OBJECT_ROAD).Count(), w.myRoadSelected ? 1 : 0) << w.myName;
    // The road keeps a flag of its own, which must agree with the facade's list.
    EXPECT_EQ(r->IsSelected(), w.myRoadSelected) << w.myName;
  }
}

TEST_F(ObjectPickingTest, HoverHighlightsTheNearestMarksTheOthersAndClicksCycleThroughThem)
{
  const KC_Vector2f p(0.5f, 0.5f);
  InstanceCollection* a = Prop("A", "crate", p);
  InstanceCollection* b = Prop("B", "crate", p);
  ASSERT_TRUE(a && b);
  // Moves B 1 unit aside. With a radius of 2 it still lies under the ray through A, so both are
  // candidates and A is clearly the nearer one.
  b->SetMidPosition(a->GetMidPosition() + KC_Vector3f(1.0f, 0.0f, 0.0f), true);
  KC_Vector3f locOrigin, locDirection;
  ASSERT_TRUE(ZavedGroundPick::GetPointerRay(Renderer(), World(), p, locOrigin, locDirection));
  EXPECT_EQ(Facade()->HoverPick(locOrigin, locDirection).myObject, a);
  EXPECT_EQ(Highlighted(), (std::set<std::string>{"A"}));
  // What lies under the pointer but is not the nearest is marked instead of highlighted, so a user
  // can see there is more to click through.
  EXPECT_EQ(locNames(Facade()->GetMarkedCollections()), (std::set<std::string>{"B"}));
  EXPECT_FALSE(Facade()->IsPickedObjectSelected(Ground(p)));
  // Clicks along the same ray take the nearest first, then the next.
  for (InstanceCollection* locExpected : {a, b, a})
  {
    EXPECT_EQ(Facade()->SelectAtPoint(Ground(p), false, false).myObject, locExpected);
    EXPECT_EQ(locNames(Facade()->GetSelected(OBJECT_INSTANCE_COLLECTION)),
              (std::set<std::string>{locExpected->GetName().GetString()}));
    EXPECT_TRUE(Facade()->IsAnyCandidateSelected());
  }
  // Another ray: the old candidates, highlights and marks go.
  ASSERT_TRUE(ZavedGroundPick::GetPointerRay(Renderer(), World(), KC_Vector2f(0.8f, 0.2f), locOrigin, locDirection));
  EXPECT_EQ(Facade()->HoverPick(locOrigin, locDirection).myObject, nullptr);
  EXPECT_TRUE(Highlighted().empty());
  EXPECT_EQ(Facade()->GetMarkedCollections().Count(), 0);
  EXPECT_EQ(Facade()->GetPickCandidates().Count(), 0);
  // A deleted collection leaves no candidate behind.
  EXPECT_EQ(Facade()->SelectAtPoint(Ground(p), false, false).myObject, a);
  // Candidates are plain pointers, so deleting an object must not leave it among them. The
  // expected count is 0, not 1, although B lay under the same ray: the whole list is dropped.
  ASSERT_TRUE(Facade()->DeleteObject(a, OBJECT_INSTANCE_COLLECTION));
  EXPECT_EQ(Facade()->GetPickCandidates().Count(), 0);
  EXPECT_TRUE(Highlighted().empty());
}

TEST_F(ObjectPickingTest, RectanglesSelectAddToggleAndHighlightOnlyUnlockedCollections)
{
  InstanceCollection* a = Prop("A", "crate", KC_Vector2f(0.3f, 0.3f));
  InstanceCollection* b = Prop("B", "crate", KC_Vector2f(0.35f, 0.35f));
  InstanceCollection* c = Prop("C", "crate", KC_Vector2f(0.7f, 0.7f));
  Road* r = MakeRoad({KC_Vector2f(0.2f, 0.8f), KC_Vector2f(0.5f, 0.8f)});
  ASSERT_TRUE(a && b && c && r);
  struct Row
  {
    const char* myName;
    std::initializer_list<InstanceCollection*> myBefore;
    bool myAdd, myToggle;
    std::set<std::string> myAfter;
  };
  const Row locRows[] = {
    {"replaces", {c}, false, false, {"A", "B"}},
    {"adds", {c}, true, false, {"A", "B", "C"}},
    {"toggles", {a, c}, true, true, {"B", "C"}},
  };
  for (const Row& w : locRows)
  {
    // The road is selected again for each row although it lies outside the rectangle. It shows
    // whether the other kinds are cleared too: replacing drops it, while adding and toggling keep
    // it.
    Select(w.myBefore);
    Facade()->SelectObject(r, OBJECT_ROAD);
    // The corners in either order.
    Facade()->SelectInRect(KC_Vector2f(0.4f, 0.25f), KC_Vector2f(0.25f, 0.4f), w.myAdd, w.myToggle);
    // In the toggle row A and C are selected and the rectangle holds A and B: A goes out, B comes
    // in and C, being outside, is left alone.
    EXPECT_EQ(locNames(Facade()->GetSelected(OBJECT_INSTANCE_COLLECTION)), w.myAfter) << w.myName;
    EXPECT_EQ(r->IsSelected(), w.myAdd) << w.myName;
  }
  b->SetLocked(true);
  // C is highlighted by hand first and lies outside the rectangle; it must lose the highlight, so
  // highlighting by rectangle replaces and does not add. B is inside but locked, which leaves A.
  Facade()->AddHighlight(c, OBJECT_INSTANCE_COLLECTION);
  Facade()->HighlightInRectangle(KC_Vector2f(0.25f, 0.25f), KC_Vector2f(0.4f, 0.4f));
  EXPECT_EQ(Highlighted(), (std::set<std::string>{"A"}));
}

TEST_F(ObjectPickingTest, AfterARoadWasClickedAPressOnItDragsItsWayPoint)
{
  // The way points stand on one line of the view, and the drag goes from the middle one to a point
  // a little off that line, so both x and z are tested.
  const KC_Vector2f w0(0.4f, 0.6f), w1(0.5f, 0.6f), w2(0.6f, 0.6f), to(0.52f, 0.63f);
  InstanceCollection* a = Prop("A", "crate", KC_Vector2f(0.3f, 0.3f));
  Road* r = MakeRoad({w0, w1, w2});
  ASSERT_TRUE(a && r);
  Commands()->ExecuteCommand(EditObjectTool::TOOL_ID);
  EditObjectTool* locTool = static_cast<EditObjectTool*>(Facade()->GetCurrentTool());
  ASSERT_EQ(locTool->GetToolId(), EditObjectTool::TOOL_ID);
  // A click on the prop: a press on the road is then a click, not a move.
  Drag(KC_Vector2f(0.3f, 0.3f), KC_Vector2f(0.3f, 0.3f), false, false, false);
  EXPECT_EQ(locTool->GetLastPickKind(), (int)OBJECT_INSTANCE_COLLECTION);
  // The pointer moves onto the road first, as it would in use, so the tool has hovered there
  // before the press.
  Facade()->OnMouseMove(w1.x, w1.y, false, false, false);
  Facade()->OnLeftButtonDown(w1.x, w1.y, false, false, false);
  // State 1 is the move. The last thing picked was a prop, so this press must not start one; the
  // release then picks the road and makes it the last kind.
  EXPECT_NE(locTool->GetEditState(), 1);
  Facade()->OnLeftButtonUp(w1.x, w1.y, false, false, false);
  ASSERT_EQ(locTool->GetLastPickKind(), (int)OBJECT_ROAD);
  ASSERT_TRUE(r->IsSelected());
  EXPECT_EQ(locNames(Facade()->GetSelected(OBJECT_INSTANCE_COLLECTION)), std::set<std::string>{});
  const KC_Vector3f p0 = r->GetWayPointPosition(0), p1 = r->GetWayPointPosition(1), p2 = r->GetWayPointPosition(2);
  // The expected shift is the difference between the ground under the two ends, worked out before
  // the drag takes place.
  const KC_Vector3f d = Ground(to) - Ground(w1);
  // No modifier is held: for a road that was just clicked, a plain drag is enough.
  Drag(w1, to, false, false, false);
  const KC_Vector3f q1 = r->GetWayPointPosition(1);
  EXPECT_NEAR(q1.x, p1.x + d.x, 1e-2f);
  EXPECT_NEAR(q1.z, p1.z + d.z, 1e-2f);
  // The neighbours must be exactly where they were, so they are compared as text without a
  // tolerance.
  EXPECT_EQ(locFloats(r->GetWayPointPosition(0)), locFloats(p0));
  EXPECT_EQ(locFloats(r->GetWayPointPosition(2)), locFloats(p2));
}

// A Ctrl-drag turns the selected intersections about their mean by the
// pointer's turn about it; a locked one keeps its yaw and is no part of
// the centre, and a release ends the turn.
TEST_F(ObjectPickingTest, ACtrlDragTurnsTheSelectedUnlockedIntersections)
{
  RoadEditor* locEditor = RoadEditor::GetInstance();
  ASSERT_NE(locEditor, nullptr);
  const KC_Vector2f s0(0.45f, 0.5f), s1(0.6f, 0.35f);
  // The unlocked intersection stands here, and as the one that counts it is the centre itself. If
  // the locked one were counted too, the centre would move halfway towards 0.7, 0.7 and the turn
  // would come out different.
  const KC_Vector3f c = Ground(KC_Vector2f(0.5f, 0.5f));
  RoadIntersection* locFree = new RoadIntersection(myDocs.Intersection(0.0f, 0.0f), c);
  VelmType* locLockedVelm = myDocs.Intersection(0.0f, 0.0f);
  // The lock is written into the document before the intersection is built from it.
  ASSERT_TRUE(locLockedVelm->FindMember("myIsLockedFlag")->Assign("TRUE"));
  RoadIntersection* locLocked = new RoadIntersection(locLockedVelm, Ground(KC_Vector2f(0.7f, 0.7f)));
  // The editor frees its intersections with the map.
  locEditor->AddIntersection(locFree);
  locEditor->AddIntersection(locLocked);
  // Starts at a yaw other than zero to show that the turn is added to the yaw and does not replace
  // it.
  locFree->SetYaw(0.25f);
  const float locLockedYaw = locLocked->GetYaw();
  Commands()->ExecuteCommand(EditObjectTool::TOOL_ID);
  Facade()->ClearSelection(OBJECT_ALL);
  Facade()->SelectObject(locFree, OBJECT_ROAD_INTERSECTION);
  Facade()->SelectObject(locLocked, OBJECT_ROAD_INTERSECTION);
  const KC_Vector3f g0 = Ground(s0);
  // The tool meets the pointer ray in the plane at the press's height.
  KC_Vector3f o, d;
  ASSERT_TRUE(ZavedGroundPick::GetPointerRay(Renderer(), World(), s1, o, d));
  const KC_Vector3f g1 = o + d * ((g0.y - o.y) / d.y);
  // Arguments in the order x, z give an angle that is 0 towards +z and grows towards +x. The turn
  // is the pointer's angle around the centre at the end minus that at the press.
  const float locTurn = std::atan2(g1.x - c.x, g1.z - c.z) - std::atan2(g0.x - c.x, g0.z - c.z);
  // Makes sure the scripted drag is a real turn; a tiny one would let an intersection that never
  // turned come close to passing.
  ASSERT_GT(std::fabs(locTurn), 0.3f);
  Drag(s0, s1, false, true, false);
  EXPECT_NEAR(locFree->GetYaw(), 0.25f + locTurn, 1e-4f);
  EXPECT_FLOAT_EQ(locLocked->GetYaw(), locLockedYaw);
  // Turned in place.
  EXPECT_EQ(locFloats(locFree->GetPosition()), locFloats(c));
  // After the release a pointer move turns nothing.
  Facade()->OnMouseMove(0.3f, 0.3f, false, true, false);
  EXPECT_NEAR(locFree->GetYaw(), 0.25f + locTurn, 1e-4f);
}

namespace
{
  // A prop without a model with one add-on slot 3 above it and one wire
  // attach point ("top") 5 above it.
  class SlottedProp : public PropInstance
  {
  public:
    static constexpr float SLOT_HEIGHT = 3.0f;
    static constexpr float ATTACH_HEIGHT = 5.0f;

    SlottedProp(ZavedWorld* aWorld, VelmType* aData) : PropInstance(aWorld, aData)
    {
      SetVisible(true);
      // Upright, as a model's Init leaves it.
      myHPB[0] = myHPB[1] = myHPB[2] = 0.0f;
      // The 3 in the text has to match SLOT_HEIGHT; the test asserts the slot's world position
      // against that constant before it uses it.
      myAddOnPositions.Add(new PropAddOnPosContainer(this, "PositionsRoof", "0;3;0;0;0;0", nullptr));
      myAttachPoints.Add(new PropAttachPoint("top"));
    }
    void SubDraw(ZavedRender*) override {}
    float GetRadius() const override { return 2.0f; }
    SY3D_Rep* GetRep() const override { return nullptr; }
    // The attach point's bone stands in for a model: ATTACH_HEIGHT above.
    bool PickAttachPoint(const KC_Vector3f& anOrigin, const KC_Vector3f& aDirection, float& aDistance,
                         PropAttachPoint*& aPointOut) override
    {
      // Distance from the attach point to the ray. The direction is first scaled to length 1, as
      // callers may pass one of any length except zero; t is then how far along the ray the
      // nearest spot lies, and what is left of v after removing that part is the distance.
      const KC_Vector3f p = GetPosition() + KC_Vector3f(0.0f, ATTACH_HEIGHT, 0.0f);
      const KC_Vector3f u = aDirection * (1.0f / aDirection.Length());
      const KC_Vector3f v = p - anOrigin;
      const float t = v.x * u.x + v.y * u.y + v.z * u.z;
      aDistance = (v - u * t).Length();
      // A point behind the origin has a negative t and is no hit, however close its line passes.
      // For a ray that runs level 2 above the point, aDistance is 2, over the limit of 0.5, so the
      // result is null.
      aPointOut = t >= 0.0f && aDistance <= 0.5f ? myAttachPoints[0] : nullptr;
      return aPointOut != nullptr;
    }
  };

  Instance* locMakeSlottedProp(ZavedWorld* aWorld, VelmType* aData, ZavedDatabase*, bool)
  {
    return new SlottedProp(aWorld, aData);
  }
}

// Wires and add-on slots are picked along the ray the facade is given,
// wherever it starts: rays that do not come from the camera find the slot
// and the wire at the prop's attach point, and miss what they pass by.
TEST_F(ObjectPickingTest, WiresAndAddOnSlotsArePickedAlongTheGivenRay)
{
  // Replaces the creator set in SetUp and must come before the first call of Prop, which would
  // otherwise make a TurnableProp without slot or attach point. TearDown restores the editor's
  // own.
  InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_PROP, &locMakeSlottedProp);
  InstanceCollection* a = Prop("A", "mast", KC_Vector2f(0.5f, 0.5f));
  InstanceCollection* b = Prop("B", "mast", KC_Vector2f(0.7f, 0.5f));
  ASSERT_TRUE(a && b);
  SlottedProp* p = dynamic_cast<SlottedProp*>(a->GetSingleInstance());
  ASSERT_NE(p, nullptr);
  PropAddOnPosContainer* locSlot = (*p->GetAddOnPositions())[0];
  const KC_Vector3f locBase = p->GetPosition();
  ASSERT_LT((locSlot->GetWorldPosition() - (locBase + KC_Vector3f(0, SlottedProp::SLOT_HEIGHT, 0))).Length(), 1e-4f);
  ASSERT_TRUE(World()->StartWire());
  // A wire is built in steps: started, given one attach point of each mast by name, then
  // committed, after which it is found in the world's list.
  ASSERT_TRUE(World()->AddPointToCurrentWire(a->GetVelmInstance(), "top"));
  ASSERT_TRUE(World()->AddPointToCurrentWire(b->GetVelmInstance(), "top"));
  ASSERT_TRUE(World()->CommitCurrentWire());
  ASSERT_EQ(World()->GetWires().Count(), 1);
  void* const locWire = World()->GetWires()[0];
  EXPECT_STREQ(p->GetAttachPointBone(p->GetAttachPoints()[0]), "top");

  const KC_Vector3f locTop = locBase + KC_Vector3f(0, SlottedProp::ATTACH_HEIGHT, 0);
  const KC_Vector3f locSlotPoint = locSlot->GetWorldPosition();
  struct Row
  {
    // The rows tell the two kinds apart. The level ray through the slot runs 2 below the attach
    // point; the ray from below passes about 1.28 from the slot, which is 2 * 25 / 39.05; the last
    // runs 2 above the attach point and 4 above the slot.
    const char* myName;
    KC_Vector3f myOrigin, myThrough;
    std::set<std::pair<int, void*>> myPicked;
  } const locRows[] = {
    {"sideways through the slot", locSlotPoint + KC_Vector3f(40, 0, 0), locSlotPoint, {{OBJECT_PROP_ADDON, locSlot}}},
    {"from below through the attach point", locTop + KC_Vector3f(0, -30, 25), locTop, {{OBJECT_WIRE, locWire}}},
    {"passing above both", locTop + KC_Vector3f(40, 2, 0), locTop + KC_Vector3f(0, 2, 0), {}},
  };
  for (const Row& r : locRows)
  {
    // Drops the candidates of the row before, so each row sees what its own ray finds.
    Facade()->ClearHoverState();
    Facade()->CollectPickCandidates(r.myOrigin, r.myThrough - r.myOrigin, OBJECT_ALL, -3);
    std::set<std::pair<int, void*>> locPicked;
    for (int i = 0; i < Facade()->GetPickCandidates().Count(); ++i)
    {
      const ZavedPickCandidate& c = Facade()->GetPickCandidates()[i];
      // The ray may also meet objects of other kinds, such as the masts themselves; the test
      // compares add-ons and wires and leaves the rest aside.
      if (c.myKind == OBJECT_PROP_ADDON || c.myKind == OBJECT_WIRE)
        locPicked.insert({(int)c.myKind, c.myObject});
    }
    EXPECT_EQ(locPicked, r.myPicked) << r.myName;
  }
  Facade()->ClearHoverState();
}

// Hovering with the edit tool fades a road's line in by the pointer ray's
// distance from it: full on the road, none far off it.
TEST_F(ObjectPickingTest, HoveringOverARoadFadesItsLineIn)
{
  Road* r = MakeRoad({KC_Vector2f(0.4f, 0.7f), KC_Vector2f(0.55f, 0.7f), KC_Vector2f(0.7f, 0.7f)});
  ASSERT_NE(r, nullptr);
  // Road display is switched on first, since the fading concerns a line that is drawn.
  RoadEditor::GetInstance()->SetShowRoads(true);
  Commands()->ExecuteCommand(EditObjectTool::TOOL_ID);
  ASSERT_EQ(Facade()->GetCurrentTool()->GetToolId(), EditObjectTool::TOOL_ID);
  struct Row
  {
    const char* myName;
    KC_Vector2f myAt;
    bool myLit;
  } const locRows[] = {
    {"on the road", KC_Vector2f(0.55f, 0.7f), true},
    {"far off it", KC_Vector2f(0.2f, 0.2f), false},
  };
  for (const Row& w : locRows)
  {
    // A move without a button is a hover. The second row comes after the road was lit, so it also
    // shows that the line fades out again when the pointer leaves.
    Facade()->OnMouseMove(w.myAt.x, w.myAt.y, false, false, false);
    // The top byte of the colour is its opacity; anything above 0 counts as lit, so the test does
    // not depend on how strong the fade is.
    EXPECT_EQ((r->GetCurve()->myColour >> 24) > 0, w.myLit) << w.myName;
  }
}
