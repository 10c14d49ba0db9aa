// The order markers on the 3D layer's test world: the kinds read from their
// records, the two pools of marker models, their placement, colours and
// fades, and the pulse of an ordered building.
#include "zavp_feedbackmarkercontainer.h"

#include "ki_time.h"
#include "kr_mainobject.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "sy3d_worldtestsupport.h"
#include "syp_building.h"
#include "syp_genericmodel.h"
#include "syp_uihandler.h"
#include "sycotest.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_buildingtype.h"
#include "zavp_root.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
  // Marker's members carry defaults of their own, while BareMarker has the model file alone. A
  // kind declared as BareMarker therefore gives the handler nothing else to read, and what its
  // getters return can only be the handler's own defaults.
  const char* const locTypes = R"(CLASS Color
{
	NUMBER myA 255
	NUMBER myR 255
	NUMBER myG 255
	NUMBER myB 255
}
CLASS Marker
{
	TEXT myMarkerZOD
	TEXT myMarkerZODMegaMap
	Color myColor
	Color myCoverColor
	DECIMAL myFadeOutTime 2
	DECIMAL myRadiusOffset 0
	DECIMAL myHeightOffset 0
	DECIMAL myBlinkTime 0
	DECIMAL myBlinkFrequency 0
	DECIMAL myBlinkAlpha 1
}
CLASS BareMarker
{
	TEXT myMarkerZOD
}
)";

  // The components class: every kind's member but aSkip; the move marker
  // (kind 0) has the full record, the others the model file alone.
  std::string locComponentsClass(const std::string& aSkip)
  {
    // The include is resolved when the document compiles, so markers.velmtype must already be in
    // the temp directory; SetUp writes it before a test body runs.
    std::string locText = "INCLUDE markers.velmtype\nCLASS Components\n{\n";
    for (int k = 0; k < ZAVP_FeedbackMarkerContainer::NUM_KINDS; ++k)
    {
      const std::string locName = ZAVP_FeedbackMarkerContainer::GetKindMemberName(k);
      // An empty aSkip matches no member name and leaves the class complete. A skipped kind is
      // absent from the class itself, which is a different case from a member whose model file is
      // empty.
      if (locName != aSkip)
        locText += (k == 0 ? "Marker " : "BareMarker ") + locName + "\n";
    }
    return locText + "}\n";
  }

  // The fixture runs in a temp directory that is also the working directory, so the records can
  // name models by bare file names. Tests build a container with Make, drive it through the game
  // clock and the UI handler, and read the result back from the handler's two model lists.
  class FeedbackMarkerTest : public ::testing::Test
  {
  protected:
    // A failed ASSERT leaves SetUp at once, but TearDown still runs, so TearDown has to cope with
    // a half-built fixture. myChangedDir records whether there is a directory change to undo.
    void SetUp() override
    {
      myEnv = std::make_unique<Sy3dWorldEnvironment>(true);
      ASSERT_TRUE(myEnv->myMapLoaded);
      ASSERT_TRUE(getcwd(mySavedDir, sizeof(mySavedDir)) != nullptr);
      ASSERT_EQ(0, chdir(myDir.Path().c_str()));
      myChangedDir = true;
      const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
      // The status starts at -1, so a run that never sets it fails the check below too. The
      // command sends its error output to the same stream, which puts a Python message into the
      // failure text.
      int locStatus = -1;
      const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : "tests") +
                                                 "/zav/sy_3d/rep_fixtures.py' '" + myDir.Path() + "' 2>&1",
                                               &locStatus);
      ASSERT_EQ(0, locStatus) << locOut;
      myWorld = std::make_unique<SY3D_World>();
      myWorld->SetGameMap(&myEnv->myMap);
      myWorld->SetHooks(&myHooks);
      const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
      ASSERT_TRUE(myWorld->Init(locParams));
      sycotest::WriteFile(myDir.File("markers.velmtype"), locTypes);
      // The handler is a global shared with the rest of the test program, so the old pointer is
      // kept and put back in TearDown. The tests open and close the strategic map through the
      // fixture's own handler.
      mySavedHandler = ZAVP_Root::ourUIHandler;
      ZAVP_Root::ourUIHandler = &myUIHandler;
    }
    // The order matters: the world was given the address of the environment's map, so it goes
    // before the environment. Containers that are locals of a test body are already gone by now.
    void TearDown() override
    {
      ZAVP_Root::ourUIHandler = mySavedHandler;
      myContainers.clear();
      myWorld.reset();
      if (myChangedDir)
      {
        // EXPECT rather than ASSERT, so that a failure here does not skip the release of the
        // environment.
        EXPECT_EQ(0, chdir(mySavedDir));
      }
      myEnv.reset();
    }
    // The colour a marker model was given (its main object's RGB).
    static uint32_t Rgb(const SYP_GenericModel& aModel)
    {
      const SY3D_Rep* v = aModel.GetVisual();
      // The mask drops the alpha byte, so 0xc8010203 becomes 0x010203. The value for a missing
      // model has a non-zero top byte and can never equal a masked colour.
      return v && v->myMainObject ? v->myMainObject->myColor & 0x00ffffffu : 0xdeadbeefu;
    }

    // The components record with aMove as the move marker's body.
    std::unique_ptr<Zek> Document(const std::string& aName, const std::string& aMove, const std::string& aSkip = "")
    {
      // aName names both the class file and the document, so two documents in one test do not
      // overwrite each other. Only the move marker gets a body; the other kinds keep the empty
      // model file of their class.
      sycotest::WriteFile(myDir.File(aName + ".velmtype"), locComponentsClass(aSkip));
      // aMove is pasted in as it stands: each of its lines needs its own newline, because the
      // closing brace follows directly.
      const std::string locText = "INCLUDE " + aName + ".velmtype\nComponents components\n{\n\tmyMoveMarker\n\t{\n" +
                                  aMove + "\t}\n}\n";
      const std::string locPath = sycotest::CompileText(myDir.Path(), aName, locText);
      return std::unique_ptr<Zek>(locPath.empty() ? nullptr : Zek::Create(locPath.c_str(), false));
    }
    std::unique_ptr<ZAVP_FeedbackMarkerContainer> Make(const std::string& aMove)
    {
      // The document is kept in the fixture and so outlives the container a test holds. A second
      // Make in the same test would replace it.
      myDocument = Document("components", aMove);
      // ASSERT cannot be used in a function that returns a value. A failed compile gives a null
      // container instead, which the callers stop on.
      EXPECT_TRUE(myDocument);
      return std::unique_ptr<ZAVP_FeedbackMarkerContainer>(
        myDocument ? ZAVP_FeedbackMarkerContainer::Create(myDocument->GetMember("components", 0)) : nullptr);
    }

    // Declared first and so destroyed last, after the members that work with files in this
    // directory.
    ZavTempDir myDir;
    std::unique_ptr<Sy3dWorldEnvironment> myEnv;
    Sy3dFakeHooks myHooks;
    std::unique_ptr<SY3D_World> myWorld;
    char mySavedDir[4096];
    bool myChangedDir = false;
    std::vector<std::unique_ptr<ZAVP_FeedbackMarkerContainer>> myContainers;
    SYP_UIHandler myUIHandler;
    SYP_UIHandler* mySavedHandler = nullptr;
    std::unique_ptr<Zek> myDocument;
    // The clock stands at 50 s until a test moves it. The expected end times count from there: a
    // fade of 1.5 s ends at 51.5 and a blink of 3 s at 53.
    sycotest::GameTime myTime{50.0f};
  };

  // Each decimal differs from its default in the Marker class, so a setting that was not read
  // shows up as a wrong value.
  const std::string locMove = "\t\tmyMarkerZOD unit.krb\n\t\tmyMarkerZODMegaMap prop.krb\n"
                              "\t\tmyColor\n\t\t{\n\t\t\tmyA 200\n\t\t\tmyR 1\n\t\t\tmyG 2\n\t\t\tmyB 3\n\t\t}\n"
                              "\t\tmyCoverColor\n\t\t{\n\t\t\tmyA 255\n\t\t\tmyR 0\n\t\t\tmyG 0\n\t\t\tmyB 255\n\t\t}\n"
                              "\t\tmyFadeOutTime 1.5\n\t\tmyRadiusOffset 2\n\t\tmyHeightOffset 0.25\n"
                              "\t\tmyBlinkTime 3\n\t\tmyBlinkFrequency 2\n\t\tmyBlinkAlpha 0.4\n";
}

TEST_F(FeedbackMarkerTest, AnEmptyModelFileDisablesItsKindAndInitStillSucceeds)
{
  std::unique_ptr<ZAVP_FeedbackMarkerContainer> c = Make(locMove);
  ASSERT_NE(c, nullptr);
  // Kind 0 is left out because it alone has model files in the document.
  for (int k = 1; k < ZAVP_FeedbackMarkerContainer::NUM_KINDS; ++k)
  {
    const ZAVP_FeedbackMarkerHandler* h = c->GetHandler(k);
    EXPECT_FALSE(h->IsEnabled()) << k;
    EXPECT_EQ(h->GetMarkers().Count(), 0) << k;
    // Showing a disabled kind must be harmless: no model is added to the pool and the kind does
    // not become active.
    c->ShowMarker(k, KC_Vector3f(1, 2, 3), 4.0f, 0.0f, false, false);
    EXPECT_EQ(h->GetMarkers().Count(), 0) << k;
    EXPECT_FALSE(c->IsActive(k)) << k;
  }
  // The enabled kind starts with one hidden pair.
  const ZAVP_FeedbackMarkerHandler* h = c->GetHandler(ZAVP_FeedbackMarkerContainer::KIND_MOVE);
  EXPECT_TRUE(h->IsEnabled());
  ASSERT_EQ(h->GetMarkers().Count(), 1);
  ASSERT_EQ(h->GetMegaMapMarkers().Count(), 1);
  EXPECT_FALSE(h->GetMarkers()[0]->IsVisible());
  EXPECT_FALSE(h->GetMegaMapMarkers()[0]->IsVisible());
  EXPECT_STREQ(h->GetMarkers()[0]->GetFileName(), "unit.krb");
  EXPECT_STREQ(h->GetMegaMapMarkers()[0]->GetFileName(), "prop.krb");
  // The strategic map's models are drawn on it alone.
  ASSERT_NE(h->GetMegaMapMarkers()[0]->GetVisual(), nullptr);
  EXPECT_NE(h->GetMegaMapMarkers()[0]->GetVisual()->myFlags & SY3D_Rep::FLAG_MEGAMAP, 0u);
  EXPECT_EQ(h->GetMarkers()[0]->GetVisual()->myFlags & SY3D_Rep::FLAG_MEGAMAP, 0u);
}

TEST_F(FeedbackMarkerTest, AMissingKindFailsTheContainerWithoutAMessage)
{
  // No model anywhere: nothing but the container could log.
  std::unique_ptr<Zek> d = Document("norepair", "", "myRepairMarker");
  ASSERT_TRUE(d);
  // The capture starts after the document is compiled, so only messages from creating containers
  // are counted.
  ZavDebugCapture locLog;
  std::unique_ptr<ZAVP_FeedbackMarkerContainer> c(ZAVP_FeedbackMarkerContainer::Create(d->GetMember("components", 0)));
  EXPECT_EQ(c, nullptr);
  EXPECT_TRUE(locLog.Errors().empty());

  std::unique_ptr<ZAVP_FeedbackMarkerContainer> n(ZAVP_FeedbackMarkerContainer::Create(nullptr));
  EXPECT_EQ(n, nullptr);
  // Nothing was logged up to the null record, so this one message belongs to it: a null record is
  // reported, a missing kind fails silently.
  EXPECT_EQ(locLog.CountErrors("Cannot initialize feedback markers."), 1);
}

TEST_F(FeedbackMarkerTest, SettingsComeFromTheRecordAndTheirDefaultsWithout)
{
  std::unique_ptr<ZAVP_FeedbackMarkerContainer> c = Make(locMove);
  ASSERT_NE(c, nullptr);
  const ZAVP_FeedbackMarkerHandler* h = c->GetHandler(0);
  // The colour is packed as alpha, red, green, blue: 200, 1, 2, 3 gives 0xc8, 0x01, 0x02, 0x03.
  EXPECT_EQ(h->GetColor(), 0xc8010203u);
  EXPECT_EQ(h->GetCoverColor(), 0xff0000ffu);
  EXPECT_FLOAT_EQ(h->GetFadeOutTime(), 1.5f);
  EXPECT_FLOAT_EQ(h->GetRadiusOffset(), 2.0f);
  EXPECT_FLOAT_EQ(h->GetHeightOffset(), 0.25f);
  EXPECT_FLOAT_EQ(h->GetBlinkTime(), 3.0f);
  EXPECT_FLOAT_EQ(h->GetBlinkFrequency(), 2.0f);
  EXPECT_FLOAT_EQ(h->GetBlinkAlpha(), 0.4f);
  // A record with the model file alone: the handler's defaults.
  const ZAVP_FeedbackMarkerHandler* b = c->GetHandler(1);
  // Opaque green cannot come from the document, where an unset Color is white.
  EXPECT_EQ(b->GetColor(), 0xff00ff00u);
  EXPECT_EQ(b->GetCoverColor(), 0xff00ff00u);
  EXPECT_FLOAT_EQ(b->GetFadeOutTime(), 2.0f);
  EXPECT_FLOAT_EQ(b->GetBlinkAlpha(), 1.0f);
  EXPECT_FLOAT_EQ(b->GetRadiusOffset(), 0.0f);
}

TEST_F(FeedbackMarkerTest, AMarkerIsPlacedScaledTurnedAndFadingAndABusyPoolGrowsByAPair)
{
  std::unique_ptr<ZAVP_FeedbackMarkerContainer> c = Make(locMove);
  ASSERT_NE(c, nullptr);
  const ZAVP_FeedbackMarkerHandler* h = c->GetHandler(0);
  const float locHeading = 0.5f;
  c->ShowMarker(0, KC_Vector3f(10, 1, 20), 3.0f, locHeading, false, false);
  ASSERT_EQ(h->GetMarkers().Count(), 1);
  const SYP_GenericModel& m = *h->GetMarkers()[0];
  EXPECT_TRUE(m.IsVisible());
  // The height offset is added to the given y: 1 + 0.25 = 1.25.
  EXPECT_EQ(m.GetPosition(), KC_Vector3f(10.0f, 1.25f, 20.0f));
  // A heading turns into the direction (sin, 0, cos), so heading 0 faces along positive z.
  EXPECT_NEAR(m.GetDirection().x, std::sin(0.5), 1e-6);
  EXPECT_NEAR(m.GetDirection().z, std::cos(0.5), 1e-6);
  EXPECT_FLOAT_EQ(m.GetDirection().y, 0.0f);
  EXPECT_FLOAT_EQ(m.GetFadeTime(), 1.5f);
  ASSERT_NE(m.GetVisual(), nullptr);
  // The scale is the radius plus the radius offset, 3 + 2 = 5, the same on all three axes.
  EXPECT_EQ(m.GetVisual()->myScale, KC_Vector3f(5.0f, 5.0f, 5.0f));
  EXPECT_FLOAT_EQ(m.GetVisual()->myFadeSpeed, -1.0f / 1.5f);
  // A faded marker must not be deleted, since its model stays in the pool for the next order.
  EXPECT_EQ(m.GetVisual()->myFlags & SY3D_Rep::FLAG_DELETE_WHEN_FADED, 0u);
  EXPECT_EQ(Rgb(*h->GetMarkers()[0]), 0x010203u);
  EXPECT_TRUE(c->IsActive(0));

  // Every model of the list is shown: a new pair, the cover colour.
  c->ShowMarker(0, KC_Vector3f(30, 0, 40), 1.0f, 0.0f, true, false);
  ASSERT_EQ(h->GetMarkers().Count(), 2);
  // Both lists grow together although only the 3D model is needed, so one index is valid in either
  // list.
  EXPECT_EQ(h->GetMegaMapMarkers().Count(), 2);
  EXPECT_EQ(h->GetMarkers()[1]->GetPosition(), KC_Vector3f(30.0f, 0.25f, 40.0f));
  EXPECT_EQ(Rgb(*h->GetMarkers()[1]), 0x0000ffu);
  EXPECT_FALSE(h->GetMegaMapMarkers()[1]->IsVisible());

  // Exclusive: everything hides, marker 0 takes the new place.
  c->ShowMarker(0, KC_Vector3f(5, 0, 5), 1.0f, 0.0f, false, true);
  EXPECT_TRUE(h->GetMarkers()[0]->IsVisible());
  EXPECT_FALSE(h->GetMarkers()[1]->IsVisible());
  EXPECT_EQ(h->GetMarkers()[0]->GetPosition(), KC_Vector3f(5.0f, 0.25f, 5.0f));
  // Marker 1 was hidden by the exclusive call and is the first free one again.
  EXPECT_EQ(h->FindFreeMarker(), 1);

  // The fade ends 1.5 s after the last placement.
  myTime.Set(51.5f);
  // The end itself still counts as active: 50 + 1.5 = 51.5. Just after it the kind is inactive by
  // the clock alone, with no call on the container in between.
  EXPECT_TRUE(c->IsActive(0));
  myTime.Set(51.6f);
  EXPECT_FALSE(c->IsActive(0));
  c->HideMarkers(0);
  EXPECT_FALSE(h->GetMarkers()[0]->IsVisible());
}

TEST_F(FeedbackMarkerTest, WhileTheStrategicMapIsOpenItsModelsAreUsedAndNeverTheCoverColour)
{
  std::unique_ptr<ZAVP_FeedbackMarkerContainer> c = Make(locMove);
  ASSERT_NE(c, nullptr);
  const ZAVP_FeedbackMarkerHandler* h = c->GetHandler(0);
  myUIHandler.SetMegaMapOpen(true, false);
  c->ShowMarker(0, KC_Vector3f(1, 0, 1), 1.0f, 0.0f, true, false);
  EXPECT_TRUE(h->GetMegaMapMarkers()[0]->IsVisible());
  EXPECT_FALSE(h->GetMarkers()[0]->IsVisible());
  // The cover flag was passed as true, yet the model has the plain colour.
  EXPECT_EQ(Rgb(*h->GetMegaMapMarkers()[0]), 0x010203u);

  // A list of three, exclusive: entries 0, 1 and 2 of the strategic list.
  KC_GrowingArray<SYP_OrderPosition> locList(3, 3);
  for (int i = 0; i < 3; ++i)
  {
    SYP_OrderPosition p;
    p.myPosition = KC_Vector3f(float(i), 0.0f, 0.0f);
    p.myRadius = 1.0f;
    // The snapped flag is the list's counterpart of ShowMarker's cover flag; it takes effect only
    // in the last part, with the map closed.
    p.myIsSnapped = 1;
    locList.Add(p);
  }
  c->ShowMarkers(0, locList, true);
  // The exclusive call frees the one pair already there and reuses it, so three entries need two
  // new pairs and not three.
  ASSERT_EQ(h->GetMegaMapMarkers().Count(), 3);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_TRUE(h->GetMegaMapMarkers()[i]->IsVisible()) << i;
    EXPECT_EQ(h->GetMegaMapMarkers()[i]->GetPosition().x, float(i)) << i;
    EXPECT_EQ(Rgb(*h->GetMegaMapMarkers()[i]), 0x010203u) << i;
    EXPECT_FALSE(h->GetMarkers()[i]->IsVisible()) << i;
  }
  // The map closed: the 3D list again, with the cover colour.
  myUIHandler.SetMegaMapOpen(false, false);
  c->ShowMarkers(0, locList, false);
  // The 3D models were all still hidden, so this call fills the existing three without growing the
  // pool, even though it is not exclusive.
  EXPECT_EQ(h->GetMarkers().Count(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(Rgb(*h->GetMarkers()[i]), 0x0000ffu) << i;
}

TEST_F(FeedbackMarkerTest, ABlinkPulsesTheTargetOnlyWithABlinkTime)
{
  std::unique_ptr<ZAVP_FeedbackMarkerContainer> c = Make(locMove);
  ASSERT_NE(c, nullptr);
  struct Type : ZAVO_BuildingType
  {
    Type() : ZAVO_BuildingType(78) { myHealth = 100; }
  } locType;
  SY3D_Rep locModel;
  SYP_Building locBuilding(&locType, nullptr, 5, "barn", KC_Vector3f(0, 0, 0), KC_Vector3f(0, 0, 0));
  locBuilding.SetModel(&locModel);
  // Kind 1 has no blink time: nothing changes.
  c->BlinkBuilding(1, locBuilding);
  EXPECT_EQ(locModel.myPulse, nullptr);
  c->BlinkBuilding(0, locBuilding);
  ASSERT_NE(locModel.myPulse, nullptr);
  EXPECT_FLOAT_EQ(locModel.myPulse->myMinimum, 0.4f);
  // The frequency is in cycles per second and the pulse wants radians: 2 * 2 pi, about 12.57 per
  // second.
  EXPECT_FLOAT_EQ(locModel.myPulse->myAngularSpeed, 2.0f * 6.2831855f);
  EXPECT_FLOAT_EQ(locModel.myPulse->myEndTime, 53.0f);
  // The model is a local of this test, so the building lets go of it before both are destroyed.
  locBuilding.SetModel(nullptr);
}

TEST_F(FeedbackMarkerTest, TheSelectionsRecordsShowAndHideTheMarkers)
{
  std::unique_ptr<ZAVP_FeedbackMarkerContainer> c = Make(locMove);
  ASSERT_NE(c, nullptr);
  const ZAVP_FeedbackMarkerHandler* h = c->GetHandler(0);
  c->Add(0, KC_Vector3f(7, 0, 8), 20.0f, 0.0f, 0, 0, false);
  EXPECT_EQ(c->Count(0), 1);
  ASSERT_TRUE(h->GetMarkers()[0]->IsVisible());
  EXPECT_EQ(h->GetMarkers()[0]->GetPosition(), KC_Vector3f(7.0f, 0.25f, 8.0f));
  c->Clear(0);
  EXPECT_EQ(c->Count(0), 0);
  EXPECT_FALSE(h->GetMarkers()[0]->IsVisible());
  // The clock has not moved and the fade would run until 51.5, so it is Clear that ends the marker
  // and not the time.
  EXPECT_FALSE(c->IsActive(0));
}

TEST_F(FeedbackMarkerTest, AModelThatDoesNotLoadLeavesTheMarkerOutWithAnError)
{
  // Set up before Make, so that asserts raised while the container loads its first pair are
  // counted as well.
  ZavAssertCatcher locAsserts;
  std::unique_ptr<ZAVP_FeedbackMarkerContainer> c = Make("\t\tmyMarkerZOD missing.krb\n");
  ASSERT_NE(c, nullptr);
  const ZAVP_FeedbackMarkerHandler* h = c->GetHandler(0);
  // Being enabled depends on the record naming a file, not on that file loading.
  EXPECT_TRUE(h->IsEnabled());
  EXPECT_EQ(h->GetMarkers().Count(), 0);
  // Started only after Make, so the single error counted below comes from ShowMarker, which tries
  // to add a pair again and gives up.
  ZavDebugCapture locLog;
  c->ShowMarker(0, KC_Vector3f(1, 0, 1), 1.0f, 0.0f, false, false);
  EXPECT_EQ(h->GetMarkers().Count(), 0);
  EXPECT_EQ(locLog.CountErrors("no marker model 0 from 'missing.krb'; marker not shown"), 1);
  EXPECT_EQ(locAsserts.Count(), 0);
}
