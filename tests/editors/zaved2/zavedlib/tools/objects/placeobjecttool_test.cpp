// The place tool on a new map of a headless editor, driven by scripted
// pointer events through the facade: placing copies of the preview and
// undoing them, turning the preview with the heading snap (beside a numpy
// model of the snap), random headings from the run time's rand, areas sized
// by a drag, cables between attach points, and command points made through
// the gameplay tool's hooks.
#include "placeobjecttool.h"

#include "commandmanager.h"
#include "instance.h"
#include "instanceclasses.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "kc_misc.h"
#include "kr_templateobject.h"
#include "krbwriter.h"
#include "propaddon.h"
#include "roadeditor.h"
#include "roadintersection.h"
#include "sy3d_rep.h"
#include "velmtype.h"
#include "zavedcable.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedgroundpick.h"
#include "zavedrender.h"
#include "zavedworld.h"
#include "../../world/zavedworld_fixture.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include "zavedproblemhandler.h"
#include "../../instances/bonemodel_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  constexpr float locPi = 3.14159265f;

  // A prop without a model that keeps its heading, for the container's class table.
  class HeadedProp : public Instance
  {
  public:
    // The instance is made visible at once because the road mode test reads IsVisible() on the
    // preview's instance, and finds it hidden in the road mode and shown again in the object mode.
    HeadedProp(ZavedWorld* aWorld, VelmType* aData) : Instance(aWorld, aData) { SetVisible(true); }
    void SubDraw(ZavedRender*) override {}
    bool GetLabelFlag() const override { return false; }
    float GetRadius() const override { return 2.0f; }
    // The heading is stored as given, neither wrapped nor rounded, so what a test reads back is
    // what the tool set. A turn to the west may therefore come back as -90 degrees instead of 270,
    // which the Ctrl drag test allows for.
    void SetHeading(float aHeading) override { myHeading = aHeading; }
    float GetHeading() const override { return myHeading; }
    float myHeading = 0.0f;
  };

  Instance* locMakeHeadedProp(ZavedWorld* aWorld, VelmType* aData, ZavedDatabase*, bool)
  {
    // Database and flag are ignored, so a prop of any type string can be made without model files.
    // The caller gets a plain new object, and nothing here deletes it.
    return new HeadedProp(aWorld, aData);
  }

  // The place tool with the attach points under the pointer scripted: a view
  // x below 0.5 picks the first entry, above it the second, 0.5 nothing.
  class ScriptedPlaceTool : public PlaceObjectTool
  {
  public:
    using PlaceObjectTool::PlaceObjectTool;
    // Borrowed pointers, filled in by the test. Index i of the props belongs to index i of the
    // points, and entries not filled in stay null, which the picks below pass on as nothing found.
    Instance* myProps[2] = {};
    PropAttachPoint* myPoints[2] = {};
    // The add-on slot under the pointer anywhere but at x 0.5.
    PropAddOnPosContainer* mySlot = nullptr;

  protected:
    // The prop is handed out even when no slot is hit, so the result alone tells whether the pick
    // counts. With mySlot left null each pick fails, as in the cable test, which sets no slot.
    bool PickAddOnSlot(const KC_Vector2f& aPosition, Instance*& aPropOut, PropAddOnPosContainer*& aSlotOut) override
    {
      aPropOut = myProps[0];
      aSlotOut = aPosition.x == 0.5f ? nullptr : mySlot;
      return aSlotOut != nullptr;
    }
    // Both outputs are cleared first, so a miss never leaves the values of an earlier pick.
    // Comparing with 0.5 exactly works because that value has an exact float form: 0.25 gives
    // entry 0, 0.75 entry 1, and 0.5 returns false before an index is chosen.
    bool PickAttachPoint(const KC_Vector2f& aPosition, Instance*& aPropOut, PropAttachPoint*& aPointOut) override
    {
      aPropOut = nullptr;
      aPointOut = nullptr;
      if (aPosition.x == 0.5f)
        return false;
      const int i = aPosition.x < 0.5f ? 0 : 1;
      aPropOut = myProps[i];
      aPointOut = myPoints[i];
      return aPointOut != nullptr;
    }
  };

  // The command points the hooks make: props in the common division.
  std::vector<Instance*> ourHookPoints;

  // Makes a real prop in the open world from the prop prototype, so Count(INSTANCE_TYPE_PROP)
  // includes it. The cable and add-on tests also call it directly to get a prop to attach to. The
  // result is null when no group could be made, so callers check it before use.
  Instance* locCreateHookPoint()
  {
    ZavedInstanceRequest locRequest;
    locRequest.myDefinition = ZavedFacade::GetInstance()->GetPropInstancePrototype();
    locRequest.myCloneFlag = true;
    InstanceCollection* locCollection = ZavedFacade::GetInstance()->GetOpenWorld()->CreateInstanceGroup(locRequest);
    Instance* locPoint = locCollection ? locCollection->GetSingleInstance() : nullptr;
    ourHookPoints.push_back(locPoint);
    return locPoint;
  }

  void locDeleteHookPoint(Instance* aPoint)
  {
    // The whole collection goes, not just the instance, which is enough because locCreateHookPoint
    // makes one group for each point. The point is dereferenced unchecked, so the tool must not
    // call this hook while it has no pending point.
    ZavedFacade::GetInstance()->DeleteObject(aPoint->GetCollection(), OBJECT_INSTANCE_COLLECTION);
  }
}

class PlaceObjectToolTest : public testing::Test
{
protected:
  // A problem with the codes, top-level or attached to one.
  static bool HasProblemOrDetail(int anOperation, int aReason, int aSolution)
  {
    // The three codes have to match on one and the same problem. The search goes one level down:
    // details of a detail are not looked at.
    for (ZavedProblem* p : ZavedProblemHandler::GetInstance()->GetProblems(0))
    {
      if (p->myOperation == anOperation && p->myReason == aReason && p->mySolution == aSolution)
        return true;
      for (ZavedProblem* q : p->mySubProblems)
        if (q->myOperation == anOperation && q->myReason == aReason && q->mySolution == aSolution)
          return true;
    }
    return false;
  }
  void SetUp() override
  {
    // The order matters. The files must exist before they can be patched, and the patches must be
    // in place before the editor starts and reads them. A failed assertion here makes gtest skip
    // the test body but still call TearDown, which therefore copes with a half-built editor.
    ASSERT_TRUE(myFixture.BuildWorld());
    ASSERT_TRUE(PatchFixture());
    ASSERT_TRUE(PatchMore());
    ASSERT_TRUE(myFixture.StartEditor());
    // The creator has to be in place before the first prop is made, so it is set before the
    // mission is created and before a test chooses a type and gets its preview.
    InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_PROP, &locMakeHeadedProp);
    ASSERT_TRUE(Facade()->CreateCommandManager());
    ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false))
      << ZavedWorldFixture::Problems();
    Facade()->SetContinuousRenderingFlag(true);
    // The ground points of the tests lie between x 700 and 830 and between z 600 and about 687,
    // and ViewOf expects each of them to project into the view. Moving the camera or turning it
    // affects the tests that use ViewOf.
    Renderer()->SetCameraPosition(KC_Vector3f(768.0f, 300.0f, 500.0f));
    const float locAngles[2] = {1.2f, 0.0f};
    Renderer()->SetCameraAngles(locAngles);
    ASSERT_TRUE(Facade()->SetPlaceObjectMode(PlaceObjectTool::MODE_OBJECT, true));
    ASSERT_NE(Tool47(), nullptr);
  }
  void TearDown() override
  {
    // The hooks are set through a static call and are not tied to one tool, so they are reset
    // here; otherwise the next test would start with the functions of this one.
    PlaceObjectTool::SetCommandPointHooks(PlaceObjectCommandPointHooks());
    // The tool is let go while the facade still exists, before the editor stops. The check is
    // needed because SetUp may have failed before there was a facade.
    if (ZavedFacade::HasInstance())
      Facade()->SetCurrentTool(nullptr);
    myFixture.StopEditor();
    // SetUp and one test replace the prop creator through static calls. Registering the classes
    // again keeps locMakeHeadedProp, or the creator that returns null, from reaching later tests.
    InstanceClasses::Register();
    ourHookPoints.clear();
  }

  // What a derived fixture adds to the files before the editor starts.
  virtual bool PatchMore() { return true; }

  // Props and areas that the prototypes can make, in lists that take them.
  static bool PatchFixture()
  {
    const std::string locTypes = "editordata/zavmap.velmtype";
    // Each patch replaces an exact piece of text, tabs included, and the chain stops at the first
    // that fails, which then fails SetUp. The first adds the area class and its list type, which
    // the second needs for the map's area list. The later ones give the prototypes concrete
    // classes, name a database file and describe two add-ons: lamp, whose model the add-on test
    // writes itself, and broken_lamp, whose model is written nowhere.
    return ZavedWorldFixture::Patch(locTypes, "CLASS ZavedPropInstance\n{\n",
                                    "CLASS ZavedAreaInstance\n{\n\tVec myPosition\n\tDECIMAL myRadius 10\n"
                                    "\tNUMBER myLockedFlag 0\n}\n\nSCRIPTCLASS AreaInstances\n{\n"
                                    "\tZavedAreaInstance\n}\n\nCLASS ZavedPropInstance\n{\n") &&
           ZavedWorldFixture::Patch(locTypes, "\tPropInstances myAreaInstances\n", "\tAreaInstances myAreaInstances\n") &&
           ZavedWorldFixture::Patch("editordata/zaved/velmtype/zavedtemplates.velmtype",
                                    "\tInstancePrototype myPropInstancePrototype\n\tInstancePrototype "
                                    "myAreaInstancePrototype\n",
                                    "\tZavedPropInstance myPropInstancePrototype\n\tZavedAreaInstance "
                                    "myAreaInstancePrototype\n") &&
           ZavedWorldFixture::Patch("editordata/zaved/prototypes.velm", "\t\tmyKind prop\n", "\t\tmyType house\n") &&
           ZavedWorldFixture::Patch("editordata/zaved/velmtype/zaved.velmtype", "CLASS ZavedPaths\n{\n",
                                    "CLASS ZavedPaths\n{\n\tTEXT myDatabaseFile\n") &&
           ZavedWorldFixture::Patch("editordata/zaved/zaved.velm", "\tmyMapBaseDir maps\n",
                                    "\tmyMapBaseDir maps\n\tmyDatabaseFile database/hub.velm\n") &&
           ZavedWorldFixture::Patch("xed/lists.velmtype", "CLASS Entry\n{\n",
                                    "CLASS Entry\n{\n\tTEXT myKRB\n\tTEXT myShadowFile\n\tTEXT myAlternativeTexture\n") &&
           ZavedWorldFixture::Patch("database/addons.velm", "\t\tEntry lamp\n\t\t{\n\t\t}\n",
                                    "\t\tEntry lamp\n\t\t{\n\t\t\tmyKRB models/lamp.krb\n"
                                    "\t\t\tmyShadowFile models/lamp.sdw\n\t\t\tmyAlternativeTexture winter\n\t\t}\n"
                                    "\t\tEntry broken_lamp\n\t\t{\n\t\t\tmyKRB models/missing.krb\n\t\t}\n");
  }

  // The helpers from here on ask the facade anew at each call and dereference the result
  // unchecked, so they work only while the editor runs, after SetUp has got that far and before
  // TearDown stops it.
  static ZavedFacade* Facade() { return ZavedFacade::GetInstance(); }
  static ZavedRender* Renderer() { return Facade()->GetRenderer(); }
  static ZavedWorld* World() { return Renderer()->GetWorld(); }
  static CommandManager* Commands() { return Facade()->GetCommandManager(); }
  // The cast gives null for a tool of another class, which is why SetUp asserts the result once;
  // the tests then use it without a check.
  static PlaceObjectTool* Tool47() { return dynamic_cast<PlaceObjectTool*>(Facade()->GetToolById(47)); }
  static InstanceContainer* Container() { return dynamic_cast<InstanceContainer*>(World()->GetInstanceContainer()); }
  // Counts collections, not instances, over all divisions. Props made by the command point hook
  // are included, the placement preview is not.
  static int Count(int aType) { return Container()->GetInstanceCollectionsOfType(aType, INSTANCE_DIVISION_ALL)->Count(); }
  static InstanceCollection* Nth(int aType, int n)
  {
    // n must be below Count(aType). The tests rely on new collections being added at the end, so
    // that after the i-th placement, counted from 0, Nth(aType, i) is the new one.
    return (*Container()->GetInstanceCollectionsOfType(aType, INSTANCE_DIVISION_ALL))[n];
  }
  // The path starts at the root of the map data. Tests keep the returned list across placements
  // and undos and count its members again, to show that the data follows the world.
  static VelmType* MapList(const char* aPath) { return World()->GetMapData()->FindMember(aPath); }

  // The view position over the ground at (x, z).
  static KC_Vector2f ViewOf(float anX, float aZ)
  {
    // The result holds for the camera and ground of the moment. Height comes from the ground
    // itself, so picking at the returned position should lead back to (x, z) within a small error,
    // which is why placed positions are compared with a tolerance.
    const KC_Vector3f locPoint(anX, World()->GetHeight(anX, aZ, false), aZ);
    float x = -1.0f, y = -1.0f;
    EXPECT_TRUE(ZavedGroundPick::WorldToScreen(Renderer(), World(), locPoint, x, y)) << anX << ", " << aZ;
    return KC_Vector2f(x, y);
  }
  static void Move(const KC_Vector2f& v, bool aShiftFlag = false, bool aCtrlFlag = false)
  {
    Facade()->OnMouseMove(v.x, v.y, aShiftFlag, aCtrlFlag, false);
  }
  static void Click(const KC_Vector2f& v, bool aShiftFlag = false, bool aCtrlFlag = false)
  {
    // The move comes first so that the preview is already under the pointer when the button goes
    // down. Press and release then share one position, which makes this a click and not a drag.
    Move(v, aShiftFlag, aCtrlFlag);
    Facade()->OnLeftButtonDown(v.x, v.y, aShiftFlag, aCtrlFlag, false);
    Facade()->OnLeftButtonUp(v.x, v.y, aShiftFlag, aCtrlFlag, false);
  }
  static std::string Python(const std::string& aScript)
  {
    // Each call overwrites model.py in the working directory and runs it there, so a script can
    // read files a test has written beside it. Error output is joined to the normal output, so a
    // Python trace shows up in the failure message. A failing script does not end the test here;
    // the caller's assertions on the parsed numbers do.
    ZavedFacadeFixture::Write("model.py", aScript);
    int locStatus = -1;
    const std::string locOut = ZavRunCommand("/usr/bin/python3 model.py 2>&1", &locStatus);
    EXPECT_EQ(locStatus, 0) << locOut;
    return locOut;
  }

  ZavedWorldFixture myFixture;
};

TEST_F(PlaceObjectToolTest, ThreePropsPlacedAndOneUndoRemovesTheThirdOnly)
{
  ASSERT_TRUE(Facade()->SetCurrentPropInstanceType("house"));
  ASSERT_NE(Facade()->GetPlacementCollection(), nullptr);
  // Taken as a baseline because a new mission may bring collections of its own; the later check
  // looks only at the growth by three.
  const int locZones = Container()->GetAllInstanceCollections(INSTANCE_DIVISION_ALL)->Count();
  VelmType* locProps = MapList("myInstanceData.myPropInstances");
  ASSERT_NE(locProps, nullptr);
  const float locSpots[3][2] = {{700, 640}, {768, 660}, {830, 650}};
  for (int i = 0; i < 3; ++i)
  {
    // The third is an alternative prop: named without that ending.
    if (i == 2)
    {
      ASSERT_TRUE(Facade()->SetCurrentPropInstanceType("tank_ZAV_Alt_Prop"));
    }
    Click(ViewOf(locSpots[i][0], locSpots[i][1]));
    ASSERT_EQ(Count(INSTANCE_TYPE_PROP), i + 1) << ZavedWorldFixture::Problems();
    InstanceCollection* locPlaced = Nth(INSTANCE_TYPE_PROP, i);
    // Half a unit of tolerance covers the way from the ground to the view and back through the
    // pick.
    EXPECT_NEAR(locPlaced->GetMidPosition().x, locSpots[i][0], 0.5f) << i;
    EXPECT_NEAR(locPlaced->GetMidPosition().z, locSpots[i][1], 0.5f) << i;
    // The new one alone is selected, and the object dialog heard of it.
    ASSERT_EQ(Facade()->GetSelected(OBJECT_INSTANCE_COLLECTION).Count(), 1);
    EXPECT_EQ(Facade()->GetSelected(OBJECT_INSTANCE_COLLECTION)[0], (void*)locPlaced);
  }
  // The preview is no placed object and no map data.
  EXPECT_EQ(locProps->GetNumMembers(), 3);
  EXPECT_EQ(Container()->GetAllInstanceCollections(INSTANCE_DIVISION_ALL)->Count(), locZones + 3);
  const std::string locNames[3] = {Nth(INSTANCE_TYPE_PROP, 0)->GetName().GetString(),
                                   Nth(INSTANCE_TYPE_PROP, 1)->GetName().GetString(),
                                   Nth(INSTANCE_TYPE_PROP, 2)->GetName().GetString()};
  // rfind with start 0 can match only at the beginning, so this asks whether the name starts with
  // "house__". What follows the prefix must differ between the two houses, as the names have to be
  // unique.
  EXPECT_EQ(locNames[0].rfind("house__", 0), 0u) << locNames[0];
  EXPECT_EQ(locNames[1].rfind("house__", 0), 0u) << locNames[1];
  EXPECT_NE(locNames[0], locNames[1]);
  EXPECT_EQ(locNames[2].rfind("tank__", 0), 0u) << locNames[2];
  // The ending is dropped from the name only: the object is called "tank__" and more, while the
  // map data keeps the full type.
  EXPECT_EQ(VelmType::StripQuotes(locProps->GetMember(2)->GetMemberValue("myType")), "tank_ZAV_Alt_Prop");
  // The type was set twice, and each time a preview was made, yet there are just three events: one
  // for each placement and none for a preview.
  EXPECT_EQ(myFixture.myEvents.Count(ZE_INSTANCE_COLLECTION_ADDED), 3);

  // Kept as a bare address to compare with the event's value. After the undo it must not be
  // dereferenced, since the object it pointed to has been removed.
  void* locThird = Nth(INSTANCE_TYPE_PROP, 2);
  ASSERT_TRUE(Commands()->Undo());
  ASSERT_EQ(Count(INSTANCE_TYPE_PROP), 2);
  EXPECT_STREQ(Nth(INSTANCE_TYPE_PROP, 0)->GetName().GetString(), locNames[0].c_str());
  EXPECT_STREQ(Nth(INSTANCE_TYPE_PROP, 1)->GetName().GetString(), locNames[1].c_str());
  EXPECT_EQ(locProps->GetNumMembers(), 2);
  EXPECT_EQ(Facade()->GetSelected(OBJECT_INSTANCE_COLLECTION).Count(), 0);
  int locRemoved = 0;
  // The event carries the removed collection's address as an integer. Matching both the kind and
  // the address shows that the third object, and no other, was reported, and only once.
  for (const auto& e : myFixture.myEvents.myEvents)
    locRemoved += e.first == ZE_INSTANCE_COLLECTION_REMOVED && e.second == (intptr_t)locThird;
  EXPECT_EQ(locRemoved, 1);
  // The preview stays for the next placement.
  EXPECT_NE(Facade()->GetPlacementCollection(), nullptr);
}

TEST_F(PlaceObjectToolTest, ACtrlDragTurnsThePreviewWithTheSnapAndTheNextClickPlacesItSo)
{
  ASSERT_TRUE(Facade()->SetCurrentPropInstanceType("house"));
  InstanceCollection* locPreview = Facade()->GetPlacementCollection();
  Facade()->SetRotationSnapAngle(90.0f);
  // The pointer circles the centre at 40 units. Degrees count from +z towards +x, hence sine for x
  // and cosine for z: 0 is north, 90 east, and -100 lies 10 degrees from 270 but 80 from 180, so
  // the 90 degree snap takes 270.
  const float cx = 768.0f, cz = 640.0f, r = 40.0f;
  struct Case
  {
    float myPointerDegrees;
    bool mySnapFlag;
    float myHeadingDegrees;
  } const locCases[] = {
    {30.0f, true, 0.0f},   // within 45 degrees of north
    {50.0f, true, 90.0f},  // nearer east
    {-100.0f, true, 270.0f},
    {30.0f, false, 30.0f},  // no Shift: the pointer's own heading
  };
  int locPlaced = 0;
  for (const Case& c : locCases)
  {
    const KC_Vector2f locCentre = ViewOf(cx, cz);
    Move(locCentre);
    const float a = c.myPointerDegrees * locPi / 180.0f;
    const KC_Vector2f locTarget = ViewOf(cx + r * std::sin(a), cz + r * std::cos(a));
    // The Ctrl press on the object starts the turn. The second press has no release before it and
    // stands for the repeats a held button sends; it must continue the turn, not begin another or
    // place something. The snap flag comes only with the later events, so Shift may be pressed in
    // the middle of a turn.
    Facade()->OnLeftButtonDown(locCentre.x, locCentre.y, false, true, false);
    Facade()->OnLeftButtonDown(locTarget.x, locTarget.y, c.mySnapFlag, true, false);
    Move(locTarget, c.mySnapFlag, true);
    Facade()->OnLeftButtonUp(locTarget.x, locTarget.y, c.mySnapFlag, true, false);
    // The press only turned the preview.
    EXPECT_EQ(Count(INSTANCE_TYPE_PROP), locPlaced) << c.myPointerDegrees;
    EXPECT_FALSE(Tool47()->IsRotating());
    // Headings may come back negative, so -90 becomes 270 here. The small margin keeps a rounding
    // error just below zero from turning into nearly 360.
    float h = locPreview->GetMidHeading() * 180.0f / locPi;
    h = h < -0.01f ? h + 360.0f : h;
    // A snapped heading is an exact multiple and gets a narrow tolerance. A free one depends on
    // where the pick meets the ground, so it may be off by up to a degree.
    EXPECT_NEAR(h, c.myHeadingDegrees, c.mySnapFlag ? 1e-3f : 1.0f) << c.myPointerDegrees;
    EXPECT_FLOAT_EQ(Facade()->GetCurrentPlacementHeading(), locPreview->GetMidHeading());
    // A plain click places one object turned as the preview.
    Click(ViewOf(cx, cz));
    // The expected count is raised here, once for each case, so the check after the next drag
    // compares with the objects placed so far.
    ASSERT_EQ(Count(INSTANCE_TYPE_PROP), ++locPlaced);
    EXPECT_FLOAT_EQ(Nth(INSTANCE_TYPE_PROP, locPlaced - 1)->GetMidHeading(), locPreview->GetMidHeading());
  }
  // Shift and the wheel raise and lower the preview by the configured step.
  const float y = locPreview->GetMidPosition().y;
  // The last argument is the wheel's direction: true raises, false lowers. The second turn has to
  // bring the preview back to its starting height, so both directions use the same step of 0.5.
  EXPECT_TRUE(Facade()->OnMouseWheel(0.5f, 0.5f, true, false, false, true));
  EXPECT_FLOAT_EQ(locPreview->GetMidPosition().y, y + 0.5f);
  EXPECT_TRUE(Facade()->OnMouseWheel(0.5f, 0.5f, true, false, false, false));
  EXPECT_FLOAT_EQ(locPreview->GetMidPosition().y, y);
}

TEST_F(PlaceObjectToolTest, TheSnapTakesTheNearestMultipleOfAnyStepAsANumpyModelDoes)
{
  // The list mixes steps that divide a full turn with some that do not. With 100 the multiples are
  // 0, 100, 200 and 300, so a heading of 340.123 is 40.123 from 300 but only 19.877 from a full
  // turn, and has to snap to 0. With 360 each heading ends at 0.
  const float locSteps[] = {45.0f, 60.0f, 90.0f, 180.0f, 30.0f, 100.0f, 7.5f, 25.0f, 360.0f};
  std::ostringstream locInput;
  std::vector<float> locGot;
  for (float s : locSteps)
    for (int k = 0; k < 720; ++k)
    {
      // Half-degree rows over the full circle, shifted by 0.123 so that none falls on the midpoint
      // between two multiples. Rounding in the text file or in float therefore cannot tip a row to
      // the other side.
      const double a = (k * 0.5 + 0.123) * 3.141592653589793 / 180.0;
      KC_Vector3f d((float)(3.0 * std::sin(a)), 0.0f, (float)(3.0 * std::cos(a)));
      // The row has to be written before the snap, because SnapDirection changes the vector in
      // place. The length of 3, checked afterwards, shows that it turns the vector without
      // normalizing it.
      locInput << s << " " << d.x << " " << d.z << "\n";
      ASSERT_TRUE(PlaceObjectTool::SnapDirection(d, s));
      EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), 3.0f, 1e-5f);
      double h = std::atan2((double)d.x, (double)d.z) * 180.0 / 3.141592653589793;
      // atan2 answers from -180 to 180, the model from 0 up to 360. Values a hair below zero are
      // left alone; adding 360 to them would miss the model's 0.
      locGot.push_back((float)(h < -1e-3 ? h + 360.0 : h));
    }
  // The model reads this file back by name, so it must be written before the script runs. For each
  // row the script tries every multiple below a full turn: 4 for a step of 100, 48 for 7.5 and
  // only one for 360.
  ZavedFacadeFixture::Write("snap_in.txt", locInput.str());
  // Nearest multiple k * s below a full turn, by the wrapped distance; a tie
  // goes to the smaller multiple.
  const std::string locOut = Python(R"(import numpy as np
rows = np.loadtxt("snap_in.txt", dtype=np.float64).reshape(-1, 3)
out = []
for s, x, z in rows:
    h = np.arctan2(np.float32(x), np.float32(z)) % (2 * np.pi)
    k = np.arange(int(np.ceil(360.0 / s - 1e-9)))
    c = np.radians(k * s)
    dist = np.abs(h - c)
    dist = np.minimum(dist, 2 * np.pi - dist)
    out.append("%.4f" % (np.degrees(c[int(np.argmin(dist))]) % 360.0))
print(" ".join(out))
)");
  std::istringstream locExpected(locOut);
  for (size_t i = 0; i < locGot.size(); ++i)
  {
    float e = -1.0f;
    // The results come in input order, 720 for each step, so i / 720 finds the step and i % 720
    // the row. Too little output, or an error text, ends the test here.
    ASSERT_TRUE(locExpected >> e) << i;
    EXPECT_NEAR(locGot[i], e, 1e-3f) << "step " << locSteps[i / 720] << " row " << i % 720;
  }
  // A step that is no positive angle leaves the direction alone.
  for (float s : {0.0f, -45.0f, std::nanf(""), INFINITY})
  {
    // Refusal shows in the result and in a vector left exactly as it was, so these comparisons
    // need no tolerance. Infinity is refused too, although it is greater than zero.
    KC_Vector3f d(1.0f, 0.0f, 2.0f);
    EXPECT_FALSE(PlaceObjectTool::SnapDirection(d, s)) << s;
    EXPECT_EQ(d.x, 1.0f);
    EXPECT_EQ(d.z, 2.0f);
  }
}

TEST_F(PlaceObjectToolTest, RandomHeadingsComeFromTheRunTimesRandAndThePreviewKeepsTheLast)
{
  ASSERT_TRUE(Facade()->SetOption("myRandomRotateType", 1));
  ASSERT_TRUE(Facade()->SetCurrentPropInstanceType("house"));
  // Seeded after the type is chosen and right before the clicks, so nothing drawn while the
  // preview was made counts. From here each placement may draw exactly one number; one draw more
  // or less would shift the sequence and spoil the comparison.
  KC_SRand(4242);
  Click(ViewOf(740.0f, 650.0f));
  Click(ViewOf(800.0f, 650.0f));
  ASSERT_EQ(Count(INSTANCE_TYPE_PROP), 2);
  // The run time's generator written out independently.
  const std::string locOut = Python(R"(import math
seed = 4242
def rand():
    global seed
    seed = (seed * 214013 + 2531011) & 0xFFFFFFFF
    return (seed >> 16) & 0x7FFF
print(" ".join("%.6f" % ((rand() % 10000) * 0.0001 * 2 * math.pi) for _ in range(2)))
)");
  // For the seed 4242 the first two draws are 13891 and 22171. Modulo 10000 they leave 3891 and
  // 2171, which are 0.3891 and 0.2171 of a full turn, or about 2.4448 and 1.3641 radians.
  std::istringstream locExpected(locOut);
  float locHeadings[2] = {};
  ASSERT_TRUE(locExpected >> locHeadings[0] >> locHeadings[1]) << locOut;
  // Two different expected values make sure that a tool which drew once and reused the heading
  // would fail.
  EXPECT_NE(locHeadings[0], locHeadings[1]);
  for (int i = 0; i < 2; ++i)
    EXPECT_NEAR(Nth(INSTANCE_TYPE_PROP, i)->GetMidHeading(), locHeadings[i], 1e-5f) << i;
  // The facade and the preview both hold the second object's heading, so no further number is
  // drawn for the preview after a placement.
  EXPECT_NEAR(Facade()->GetCurrentPlacementHeading(), locHeadings[1], 1e-5f);
  EXPECT_NEAR(Facade()->GetPlacementCollection()->GetMidHeading(), locHeadings[1], 1e-5f);
}

TEST_F(PlaceObjectToolTest, AnAreaDragSetsItsRadiusAndOneUndoRemovesIt)
{
  ASSERT_TRUE(Facade()->SetPlaceObjectMode(PlaceObjectTool::MODE_AREA, false));
  // Both view positions are worked out before the drag. The two ground points are 30 apart in x
  // and 40 in z, so on level ground the radius would be 50; a difference in height makes it
  // larger.
  const KC_Vector2f p = ViewOf(760.0f, 640.0f), q = ViewOf(790.0f, 680.0f);
  VelmType* locAreas = MapList("myInstanceData.myAreaInstances");
  ASSERT_NE(locAreas, nullptr);
  // The first press makes the area; the repeats while held only size it.
  Facade()->OnLeftButtonDown(p.x, p.y, false, false, false);
  ASSERT_EQ(Count(INSTANCE_TYPE_AREA), 1) << ZavedWorldFixture::Problems();
  EXPECT_TRUE(Tool47()->IsAreaSizing());
  // A press without a release in between, as a held button sends it. It must not make a second
  // area, which the count after the release confirms.
  Facade()->OnLeftButtonDown(q.x, q.y, false, false, false);
  Move(q);
  Facade()->OnLeftButtonUp(q.x, q.y, false, false, false);
  EXPECT_FALSE(Tool47()->IsAreaSizing());
  ASSERT_EQ(Count(INSTANCE_TYPE_AREA), 1);
  InstanceCollection* locArea = Nth(INSTANCE_TYPE_AREA, 0);
  EXPECT_EQ(std::string(locArea->GetName().GetString()).rfind("Area__", 0), 0u) << locArea->GetName().GetString();
  const KC_Vector3f c = locArea->GetMidPosition();
  EXPECT_NEAR(c.x, 760.0f, 0.5f);
  EXPECT_NEAR(c.z, 640.0f, 0.5f);
  const KC_Vector3f e(790.0f, World()->GetHeight(790.0f, 680.0f, false), 680.0f);
  // The radius is the distance in space, height included, and is measured from the centre the area
  // really got, so the small error of the first pick does not enter twice.
  const float locRadius = std::sqrt((e.x - c.x) * (e.x - c.x) + (e.y - c.y) * (e.y - c.y) + (e.z - c.z) * (e.z - c.z));
  ASSERT_EQ(locAreas->GetNumMembers(), 1);
  EXPECT_NEAR(locAreas->GetMember(0)->GetMemberValueFloat("myRadius"), locRadius, 0.5f);
  // One undo has to take back both the making and the sizing. If the sizing were a step of its
  // own, the area would still be there afterwards.
  ASSERT_TRUE(Commands()->Undo());
  EXPECT_EQ(Count(INSTANCE_TYPE_AREA), 0);
  EXPECT_EQ(locAreas->GetNumMembers(), 0);
}

TEST_F(PlaceObjectToolTest, CablesStartAtOnePointEndAtAnotherAndAreTakenBack)
{
  // This tool is driven directly and not through the facade, so the pointer positions mean only
  // what the scripted picks make of them and no ground or camera is involved. It needs its own
  // Init with the configuration before use.
  ScriptedPlaceTool locTool(Renderer(), World(), nullptr);
  VelmType* locConfig = ZavedConfig::GetInstance()->GetToolsAndCommands()->FindMember("myPlaceInstanceTool");
  ASSERT_TRUE(locTool.Init(locConfig));
  EXPECT_FLOAT_EQ(locTool.GetHeightStepValue(), 0.5f);
  PropAttachPoint locA("bone_a"), locB("bone_b");
  for (int i = 0; i < 2; ++i)
  {
    // Real props are needed because the finished cable is looked up by their names at the end.
    locTool.myProps[i] = locCreateHookPoint();
    ASSERT_NE(locTool.myProps[i], nullptr);
  }
  locTool.myPoints[0] = &locA;
  locTool.myPoints[1] = &locB;
  locTool.SetPlaceMode(PlaceObjectTool::MODE_CABLE);
  VelmType* locCables = MapList("myCableData.myCables");
  ASSERT_NE(locCables, nullptr);
  const KC_Vector2f locOnA(0.25f, 0.5f), locOnB(0.75f, 0.5f), locOnNothing(0.5f, 0.5f);
  struct Step
  {
    const char* myName;
    const KC_Vector2f* myPress;  // null: Escape
    bool myStartedAfter;
    int myCablesAfter;
  } const locSteps[] = {
    {"first point", &locOnA, true, 0},
    {"the start point again", &locOnA, false, 0},
    {"first point", &locOnA, true, 0},
    {"Escape", nullptr, false, 0},
    {"first point", &locOnA, true, 0},
    {"nothing", &locOnNothing, false, 0},
    {"first point", &locOnA, true, 0},
    {"second point", &locOnB, false, 1},
  };
  for (const Step& s : locSteps)
  {
    if (s.myPress)
    {
      locTool.OnMouseMove(*s.myPress, false, false, false);
      EXPECT_TRUE(locTool.OnLeftButtonDown(*s.myPress, false, false, false)) << s.myName;
      // The press does the work and reports it handled; the release reports false in each of these
      // steps.
      EXPECT_FALSE(locTool.OnLeftButtonUp(*s.myPress, false, false, false)) << s.myName;
    }
    else
      EXPECT_TRUE(locTool.OnKeyDown(PlaceObjectTool::KEY_ESCAPE));
    EXPECT_EQ(locTool.IsCableStarted(), s.myStartedAfter) << s.myName;
    EXPECT_EQ(World()->GetWires().Count(), s.myCablesAfter) << s.myName;
    // A started cable already has its entry in the map data but is not yet among the world's
    // wires: 1 and 0 after a start, 0 and 0 after giving up, 1 and 1 once finished. A leftover
    // entry from an abandoned start would show up here.
    EXPECT_EQ(locCables->GetNumMembers(), s.myCablesAfter + (s.myStartedAfter ? 1 : 0)) << s.myName;
  }
  // The cable joins the two props at their bones.
  ASSERT_EQ(World()->GetWires().Count(), 1);
  EXPECT_EQ(World()->GetWiresAttachedTo(locTool.myProps[0]->GetName(), "bone_a").Count(), 1);
  EXPECT_EQ(World()->GetWiresAttachedTo(locTool.myProps[1]->GetName(), "bone_b").Count(), 1);
  // With no cable started Escape is not taken, unlike in the step above, so the key stays free for
  // other uses.
  EXPECT_FALSE(locTool.OnKeyDown(PlaceObjectTool::KEY_ESCAPE));
}

// Over an add-on slot the current add-on shows as a half-transparent model
// standing on the slot; an add-on whose model cannot be made is logged, the
// move fails and no preview is left; leaving the slot takes the preview away.
TEST_F(PlaceObjectToolTest, TheAddOnPreviewStandsOnTheSlotAndAModelThatCannotBeMadeIsLogged)
{
  // The model has to exist before the pointer first reaches the slot, since that is when the
  // preview is made from it.
  ASSERT_TRUE(WriteBoneModel("models/lamp.krb"));
  ScriptedPlaceTool locTool(Renderer(), World(), nullptr);
  ASSERT_TRUE(locTool.Init(ZavedConfig::GetInstance()->GetToolsAndCommands()->FindMember("myPlaceInstanceTool")));
  locTool.myProps[0] = locCreateHookPoint();
  ASSERT_NE(locTool.myProps[0], nullptr);
  PropAddOnPosContainer locSlot(nullptr, "PositionsRoof", "0;0;0;0;0;0", nullptr);
  locTool.mySlot = &locSlot;
  locTool.SetPlaceMode(PlaceObjectTool::MODE_ADDON);
  struct Row
  {
    const char* myName;
    const char* myAddOn;
    KC_Vector2f myAt;
    bool myMoveResult, myPreview, myHighlight;
    // The rows build on each other: the second shows that leaving the slot removes the model made
    // in the first, and the third starts without a preview. There the slot is still found and
    // highlighted; only the model fails, so the move returns false.
    int myErrors;
  } const locRows[] = {
    {"a made model", "lamp", KC_Vector2f(0.3f, 0.5f), true, true, true, 0},
    {"off the slot", "lamp", KC_Vector2f(0.5f, 0.5f), true, false, false, 0},
    {"a missing model", "broken_lamp", KC_Vector2f(0.3f, 0.5f), false, false, true, 1},
  };
  for (const Row& r : locRows)
  {
    ASSERT_TRUE(Facade()->SetCurrentPropAddOnType(r.myAddOn));
    // A new capture for each row, so the error count covers that row's move alone.
    ZavDebugCapture locCapture;
    EXPECT_EQ(locTool.OnMouseMove(r.myAt, false, false, false), r.myMoveResult) << r.myName;
    EXPECT_EQ(locTool.GetAddOnPreviewRep() != nullptr, r.myPreview) << r.myName;
    EXPECT_EQ(locSlot.IsHighlighted(), r.myHighlight) << r.myName;
    EXPECT_EQ(locCapture.CountErrors("failed to add propaddon model 'models/missing.krb' to visible list"), r.myErrors)
      << r.myName;
    // Reached only in the row that has a preview. An alpha of 127 is about half of 255.
    if (SY3D_Rep* locRep = locTool.GetAddOnPreviewRep())
    {
      EXPECT_EQ(locRep->GetAlpha(), 127) << r.myName;
      EXPECT_LT((locRep->GetPosition() - locSlot.GetWorldPosition()).Length(), 1e-4f) << r.myName;
    }
  }
  // The slot is declared after the tool and so is destroyed before it. Leaving the add-on mode
  // here lets the tool finish with the slot while it still exists.
  locTool.SetPlaceMode(PlaceObjectTool::MODE_OBJECT);
}

TEST_F(PlaceObjectToolTest, CommandPointsFollowThePointerUntilPlacedAndTheLastIsDeletedOnAModeChange)
{
  // When no command point can be made the mode makes nothing and nothing
  // breaks.
  PlaceObjectCommandPointHooks locNoPoints;
  locNoPoints.myCreatePoint = []() -> Instance* { return nullptr; };
  // The delete hook is set although nothing can be made, so a tool that tried to delete its
  // missing point would dereference null and crash the test.
  locNoPoints.myDeletePoint = &locDeleteHookPoint;
  PlaceObjectTool::SetCommandPointHooks(locNoPoints);
  ASSERT_TRUE(Facade()->SetPlaceObjectMode(PlaceObjectTool::MODE_COMMAND_POINT, false));
  EXPECT_EQ(Tool47()->GetPendingCommandPoint(), nullptr);
  Click(ViewOf(768.0f, 640.0f));
  EXPECT_EQ(Count(INSTANCE_TYPE_PROP), 0);

  PlaceObjectCommandPointHooks locHooks;
  locHooks.myCreatePoint = &locCreateHookPoint;
  locHooks.myDeletePoint = &locDeleteHookPoint;
  PlaceObjectTool::SetCommandPointHooks(locHooks);
  // The mode is already the command point mode. Choosing it again has to ask the new hooks, and
  // the pending point exists at once, before the pointer moves.
  ASSERT_TRUE(Facade()->SetPlaceObjectMode(PlaceObjectTool::MODE_COMMAND_POINT, false));
  ASSERT_NE(Tool47()->GetPendingCommandPoint(), nullptr);
  Move(ViewOf(740.0f, 650.0f));
  Instance* locFirst = Tool47()->GetPendingCommandPoint();
  EXPECT_NEAR(locFirst->GetPosition().x, 740.0f, 0.5f);
  EXPECT_NEAR(locFirst->GetPosition().z, 650.0f, 0.5f);
  // The release leaves it there and makes the next one.
  const KC_Vector2f v = ViewOf(740.0f, 650.0f);
  Facade()->OnLeftButtonDown(v.x, v.y, false, false, false);
  Facade()->OnLeftButtonUp(v.x, v.y, false, false, false);
  ASSERT_NE(Tool47()->GetPendingCommandPoint(), nullptr);
  EXPECT_NE(Tool47()->GetPendingCommandPoint(), locFirst);
  Move(ViewOf(800.0f, 660.0f));
  // The move went to x 800, so the first point staying at 740 shows that only the new pending
  // point follows now.
  EXPECT_NEAR(locFirst->GetPosition().x, 740.0f, 0.5f);
  // Both the placed and the pending point are real props in the world, hence two.
  EXPECT_EQ(Count(INSTANCE_TYPE_PROP), 2);
  // Another mode deletes the pending one only.
  ASSERT_TRUE(Facade()->SetPlaceObjectMode(PlaceObjectTool::MODE_OBJECT, false));
  EXPECT_EQ(Tool47()->GetPendingCommandPoint(), nullptr);
  ASSERT_EQ(Count(INSTANCE_TYPE_PROP), 1);
  // Checks which one is left, not only how many: deleting the placed point and keeping the pending
  // one would also leave a count of 1.
  EXPECT_EQ(Nth(INSTANCE_TYPE_PROP, 0)->GetSingleInstance(), locFirst);
}

TEST_F(PlaceObjectToolTest, APlacementCollectionTakesTheLastHeadingAndAnUnmakeableTypeIsAProblem)
{
  // Set before there is a preview, so the heading has to be remembered by the facade and given to
  // the preview when it is made.
  Facade()->SetCurrentPlacementHeading(1.25f);
  ASSERT_TRUE(Facade()->SetCurrentPropInstanceType("tank"));
  InstanceCollection* locPreview = Facade()->GetPlacementCollection();
  ASSERT_NE(locPreview, nullptr);
  EXPECT_FLOAT_EQ(locPreview->GetMidHeading(), 1.25f);
  EXPECT_EQ(VelmType::StripQuotes(locPreview->GetVelmInstance()->GetMemberValue("myType")), "tank");
  // Never a placed object: nothing in the divisions, nothing in the map data.
  EXPECT_EQ(Count(INSTANCE_TYPE_PROP), 0);
  EXPECT_EQ(MapList("myInstanceData.myPropInstances")->GetNumMembers(), 0);
  // A group that is none, and a type the container refuses: a problem and no preview.
  EXPECT_FALSE(Facade()->SetCurrentInstanceGroup(Facade()->GetPropInstancePrototype()));
  EXPECT_EQ(Facade()->GetPlacementCollection(), nullptr);
  // Replaces the creator from SetUp by one that always fails; TearDown registers the classes
  // again. The lambda captures nothing, so it can stand in for a plain function pointer.
  InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_PROP, [](ZavedWorld*, VelmType*, ZavedDatabase*, bool) -> Instance* {
    return nullptr;
  });
  EXPECT_FALSE(Facade()->SetCurrentPropInstanceType("house"));
  EXPECT_EQ(Facade()->GetPlacementCollection(), nullptr);
  // The codes may sit on a problem attached to another one, so the helper that also looks at the
  // details is used.
  EXPECT_TRUE(HasProblemOrDetail(31, 71, 10)) << ZavedWorldFixture::Problems();
  // With no preview a click places nothing.
  Click(ViewOf(768.0f, 640.0f));
  EXPECT_EQ(Count(INSTANCE_TYPE_PROP), 0);
}

// No type to place: a prop type of none clears the preview; an empty prop
// or agent type is a warning that changes nothing (the last preview stays).
TEST_F(PlaceObjectToolTest, AnEmptyTypeIsRefusedAndKeepsThePreview)
{
  ASSERT_TRUE(Facade()->SetCurrentPropInstanceType("tank"));
  InstanceCollection* locPreview = Facade()->GetPlacementCollection();
  ASSERT_NE(locPreview, nullptr);
  const struct
  {
    const char* myCase;
    bool myAgentFlag;
    int myOperation, myReason, mySolution;
  } locRows[] = {
    {"an empty prop type", false, 31, 70, 11},
    {"an empty agent type", true, 32, 72, 1},
  };
  for (const auto& r : locRows)
  {
    // Cleared for each row, so a match can only come from the call that follows.
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    EXPECT_FALSE(r.myAgentFlag ? Facade()->SetCurrentAgentInstanceType("") : Facade()->SetCurrentPropInstanceType(""))
      << r.myCase;
    // The pointer itself is compared, so a preview that was deleted and built again for the same
    // type would not be accepted as kept.
    EXPECT_EQ(Facade()->GetPlacementCollection(), locPreview) << r.myCase;
    EXPECT_TRUE(HasProblemOrDetail(r.myOperation, r.myReason, r.mySolution)) << r.myCase << ZavedWorldFixture::Problems();
  }
  myFixture.myEvents.myEvents.clear();
  // Null is a valid choice of nothing and succeeds, while the empty string above is refused. With
  // false as the second argument the change raises no event, which the cleared list makes visible.
  EXPECT_TRUE(Facade()->SetCurrentPropInstanceType(nullptr, false));
  EXPECT_EQ(Facade()->GetPlacementCollection(), nullptr);
  EXPECT_EQ(myFixture.myEvents.Count(ZE_CURRENT_PROTOTYPE_CHANGED), 0);
}

TEST_F(PlaceObjectToolTest, TheRoadModesHandOverToTheRoadToolAndPlaceNoObjects)
{
  // A road release asks the view to show roads; the preview is hidden.
  ASSERT_TRUE(Facade()->SetCurrentPropInstanceType("house"));
  ASSERT_TRUE(Facade()->SetPlaceObjectMode(PlaceObjectTool::MODE_ROAD, false));
  // The preview is hidden, not deleted, so the object mode can show it again later without a new
  // choice of type.
  EXPECT_FALSE(Facade()->GetPlacementCollection()->GetSingleInstance()->IsVisible());
  // Cleared after the mode change, so an event raised by that change is not counted with the one
  // from the click.
  myFixture.myEvents.myEvents.clear();
  Click(ViewOf(768.0f, 640.0f));
  int locShowRoads = 0;
  for (const auto& e : myFixture.myEvents.myEvents)
    locShowRoads += e.first == ZE_PLACE_MODE_CHANGED && e.second == PlaceObjectTool::KIND_ROADS;
  EXPECT_EQ(locShowRoads, 1);
  // Without an intersection template there is no pending intersection, and
  // a click in either mode places nothing and leaves no undo step.
  ASSERT_TRUE(Facade()->SetPlaceObjectMode(PlaceObjectTool::MODE_INTERSECTION, false));
  EXPECT_EQ(Tool47()->GetPendingIntersection(), nullptr);
  Click(ViewOf(768.0f, 640.0f));
  EXPECT_EQ(Count(INSTANCE_TYPE_PROP), 0);
  // Nothing in this test has made a step yet, so there must be nothing to undo. A failed
  // intersection click that still left an empty step would make this return true.
  EXPECT_FALSE(Commands()->Undo());
  // Back in the object mode the preview shows again and places.
  ASSERT_TRUE(Facade()->SetPlaceObjectMode(PlaceObjectTool::MODE_OBJECT, false));
  EXPECT_TRUE(Facade()->GetPlacementCollection()->GetSingleInstance()->IsVisible());
  Click(ViewOf(768.0f, 640.0f));
  EXPECT_EQ(Count(INSTANCE_TYPE_PROP), 1);
}

namespace
{
  // These classes go in ahead of ZavedMetaData, since its new member uses IntersectionList. Each
  // class here likewise comes before the one that refers to it.
  const char* const locIntersectionClasses = "CLASS ZavedRoadIntersection\n{\n\tDECIMAL myScaleFactor 1\n"
                                             "\tNUMBER myInnerGroundAffectRadius 0\n\tNUMBER myOuterGroundAffectRadius 0\n"
                                             "\tTEXT myIsLockedFlag\n\tTEXT myIntersectionKRB\n}\n\n"
                                             "SCRIPTCLASS IntersectionList\n{\n\tZavedRoadIntersection\n}\n\n"
                                             "CLASS IntersectionPreset\n{\n\tTEXT myTemplateName\n"
                                             "\tZavedRoadIntersection myZavedRoadIntersection\n}\n\n";

  // The place tool's map with an intersection list in its metadata and the
  // intersection template "crossing" (a model of bones only) to place from.
  class PlaceIntersectionTest : public PlaceObjectToolTest
  {
  protected:
    bool PatchMore() override
    {
      // Runs after PatchFixture on the same type file, so the text searched for must still be
      // there after those patches. Each replacement keeps the text it found at its end and only
      // adds in front of it or inside the class.
      const std::string locTypes = "editordata/zavmap.velmtype";
      return ZavedWorldFixture::Patch(locTypes, "CLASS ZavedMetaData\n{\n",
                                      std::string(locIntersectionClasses) +
                                        "CLASS ZavedMetaData\n{\n\tIntersectionList myRoadIntersections\n") &&
             ZavedWorldFixture::Patch("editordata/zaved/prototypes.velm", "LodsData myLodsData\n",
                                      "IntersectionPreset myIntersectionPresetPrototype\n{\n}\n\nLodsData myLodsData\n");
    }
    void SetUp() override
    {
      PlaceObjectToolTest::SetUp();
      // A failed assertion in the base SetUp only returns from that function. Without this check
      // the code would go on and use an editor that may not have started.
      if (HasFatalFailure())
        return;
      // The model path is written into the template, so it is made absolute and does not depend on
      // the directory that relative names are resolved against.
      const std::string locModel = std::filesystem::absolute("crossing.krb").string();
      ASSERT_TRUE(WriteBoneModel(locModel));
      ZavedFacadeFixture::Write("templates/type7/crossing/crossing.velm",
                                "INCLUDE editordata/zavmap.velmtype\n\nIntersectionPreset myTemplate\n{\n"
                                "\tmyTemplateName \"crossing\"\n\tmyZavedRoadIntersection\n\t{\n"
                                "\t\tmyIntersectionKRB \"" + locModel + "\"\n\t}\n}\n");
      // The template file is written after the editor has started, so the names are gathered again
      // before the template is chosen by its name.
      ZavedConfig::GetInstance()->GetAllNamesForTemplateType(TEMPLATE_ROAD_INTERSECTION_PRESET, true, true, true);
      myEditor = RoadEditor::GetInstance();
      ASSERT_NE(myEditor, nullptr);
      myEditor->SetIntersectionTemplate("crossing");
    }
    RoadEditor* myEditor = nullptr;
  };
}

// A pending intersection from the editor's template follows the pointer; a
// Ctrl drag turns it towards the pointer (Shift snapping the turn) and
// places nothing; a plain click leaves it, unselected, where it is and makes
// the next one; another mode removes the pending one.
TEST_F(PlaceIntersectionTest, APendingIntersectionFollowsTurnsAndStaysWhereItIsClicked)
{
  ASSERT_TRUE(Facade()->SetPlaceObjectMode(PlaceObjectTool::MODE_INTERSECTION, false))
    << ZavedWorldFixture::Problems();
  RoadIntersection* locFirst = Tool47()->GetPendingIntersection();
  ASSERT_NE(locFirst, nullptr) << ZavedWorldFixture::Problems();
  // The pending intersection already counts as one of the editor's, so each later count is the
  // placed ones plus one while the mode lasts.
  EXPECT_EQ(myEditor->GetNumIntersections(), 1);
  const KC_Vector3f c(700.0f, World()->GetHeight(700.0f, 600.0f, false), 600.0f);
  Move(ViewOf(c.x, c.z));
  EXPECT_NEAR(locFirst->GetPosition().x, c.x, 0.05f);
  EXPECT_NEAR(locFirst->GetPosition().z, c.z, 0.05f);
  // The position actually reached is kept, not the aimed one, so that the turns can be checked
  // with no tolerance: turning must not move the intersection at all.
  const KC_Vector3f locCentre = locFirst->GetPosition();
  Facade()->SetRotationSnapAngle(90.0f);
  // 30 degrees east of north: 30 degrees, or 0 with the 90 degree snap.
  const KC_Vector2f locTurnTo = ViewOf(c.x + 100.0f * std::sin(locPi / 6), c.z + 100.0f * std::cos(locPi / 6));
  struct Row
  {
    const char* myName;
    bool myShift;
    // The free turn comes first and leaves the yaw at 30 degrees. The snapped row must then really
    // turn it back to 0, so a turn that did nothing would be noticed.
    float myYaw;
  } const locRows[] = {{"free turn", false, locPi / 6}, {"snapped turn", true, 0.0f}};
  for (const Row& r : locRows)
  {
    const KC_Vector2f locAt = ViewOf(c.x, c.z);
    Facade()->OnLeftButtonDown(locAt.x, locAt.y, r.myShift, true, false);
    Move(locTurnTo, r.myShift, true);
    // Read while the button is still down: the turn follows the pointer and does not wait for the
    // release.
    EXPECT_NEAR(locFirst->GetYaw(), r.myYaw, 2e-3f) << r.myName;
    EXPECT_EQ((locFirst->GetPosition() - locCentre).Length(), 0.0f) << r.myName;
    Facade()->OnLeftButtonUp(locTurnTo.x, locTurnTo.y, r.myShift, true, false);
    EXPECT_EQ(Tool47()->GetPendingIntersection(), locFirst) << r.myName;
    EXPECT_EQ(myEditor->GetNumIntersections(), 1) << r.myName;
  }
  // A plain click leaves it and makes the next.
  locFirst->SetSelected(true);
  Click(ViewOf(c.x, c.z));
  RoadIntersection* locSecond = Tool47()->GetPendingIntersection();
  ASSERT_NE(locSecond, nullptr);
  EXPECT_NE(locSecond, locFirst);
  EXPECT_FALSE(locFirst->IsSelected());
  EXPECT_EQ(myEditor->GetNumIntersections(), 2);
  EXPECT_NEAR(locFirst->GetPosition().x, c.x, 0.05f);
  EXPECT_NEAR(locFirst->GetPosition().z, c.z, 0.05f);
  EXPECT_NE(std::string(locFirst->GetName()), std::string(locSecond->GetName()));
  // Another mode removes the pending one only.
  ASSERT_TRUE(Facade()->SetPlaceObjectMode(PlaceObjectTool::MODE_OBJECT, false));
  EXPECT_EQ(Tool47()->GetPendingIntersection(), nullptr);
  ASSERT_EQ(myEditor->GetNumIntersections(), 1);
  EXPECT_EQ(myEditor->GetIntersection(0), locFirst);
}
