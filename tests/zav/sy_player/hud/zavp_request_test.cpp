// The team requests over compiled game data, a bare GUI drawer on an
// 800 x 600 test screen and the recording game: the types and their
// records, what an arriving request announces, stores, marks and flashes,
// the icon's hover fade and typed-out text, accepting by click, expiry
// with the marker, and the request menu page with its buttons and its list
// of support weapons.
#include "zavp_request.h"

#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"
#include "kg_manager.h"
#include "kg_multicolumntextlist.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "kr_renderlock.h"
#include "kr_testrender.h"
#include "sycotest.h"
#include "syp_genericmodel.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_request.h"
#include "zavp_recordinggame.h"
#include "zavp_requesthandler.h"
#include "zavp_root.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  // The index is the request type number used throughout the tests: 7 is REQ_NEEDARTILLERY, 12 is
  // REQ_TACAID, 13 is REQ_WRITETOPOS. locPersists and the extra placeholder in locData go by the
  // same numbers, so a reordering here must be carried through to them.
  const char* const locTypeNames[] = {
    "REQ_SORRY",         "REQ_THANKYOU",      "REQ_ATTENTION",      "REQ_IMGOINGHERE",       "REQ_ADVANCEHERE",
    "REQ_DEFENDHERE",    "REQ_CEASEFIRE",     "REQ_NEEDARTILLERY",  "REQ_NEEDANTIAIR",       "REQ_NEEDGROUNDSUPPORT",
    "REQ_NEEDAIRSUPPORT", "REQ_NEEDREPAIRS",  "REQ_TACAID",         "REQ_WRITETOPOS"};
  // Sent at once: sorry, thanks, attention and cease fire; the others are placed.
  bool locPersists(int aType) { return aType != 0 && aType != 1 && aType != 2 && aType != 6; }

  // The class definitions that SetUp writes to requests.velmtype and each data document includes.
  // Defaults matter to the tests: the map's text colour sets no myA, so its alpha comes from the
  // 255 given here.
  const char* const locTypes = R"(CLASS Color
{
	NUMBER myA 255
	NUMBER myR 0
	NUMBER myG 0
	NUMBER myB 0
}
CLASS RequestType
{
	NUMBER myIsPersistingFlag 0
	LOCTEXT myName
	LOCTEXT myInfoString
	LOCTEXT myInfoStringAtGrid
	LOCTEXT myInfoStringAtUnit
	TEXT myGlobalScriptedEventName
	TEXT myIconPrefab
	TEXT myMinimapFlashIcon
	DECIMAL myMinimapFlashTime 0
	NUMBER myNumberOfMinimapFlashes 0
	DECIMAL myIconScale 1
	DECIMAL myMegaMapIconScale 1
	DECIMAL myMiniMapIconSize 0
	TEXT myModel
	DECIMAL myModelScale 1
	Color myColor
}
SCRIPTCLASS RequestList
{
	RequestType
}
CLASS StrategicMap
{
	Color myRequestTextColor
	LOCTEXT myRequestAcceptedStringAtGrid
	LOCTEXT myAlliedUnitString
	LOCTEXT myEnemyUnitString
}
CLASS PlayState
{
	StrategicMap myStrategicMap
}
)";

  // Builds the source text of one data document. aLeaveOut is the type whose record is skipped,
  // with -1 matching no index and so keeping all 14; aWithMap false drops the PlayState block.
  // Both serve to make ZAVP_Request::Create fail in a known way.
  std::string locData(int aLeaveOut, bool aWithMap)
  {
    std::string t = "INCLUDE requests.velmtype\n";
    if (aWithMap)
      t += "PlayState myPlayState\n{\n\tmyStrategicMap\n\t{\n\t\tmyRequestTextColor\n\t\t{\n\t\t\tmyR 10\n\t\t\tmyG 20\n"
           "\t\t\tmyB 30\n\t\t}\n\t\tmyRequestAcceptedStringAtGrid \"%s (%s) takes %s's %s at %s\"\n"
           "\t\tmyAlliedUnitString \"our\"\n\t\tmyEnemyUnitString \"their\"\n\t}\n}\n";
    t += "RequestList myRequests\n{\n";
    for (int i = 0; i < 14; ++i)
    {
      if (i == aLeaveOut)
        continue;
      // The type number goes into the name, texts, event, flash icon, model and blue channel, so
      // that a record read into the wrong slot shows up in whichever field a test compares.
      const std::string n = std::to_string(i);
      t += std::string("\tRequestType ") + locTypeNames[i] + "\n\t{\n";
      t += std::string("\t\tmyIsPersistingFlag ") + (locPersists(i) ? "1" : "0") + "\n";
      t += "\t\tmyName \"Type" + n + "\"\n";
      t += "\t\tmyInfoString \"%s the %s asks for help with type " + n + "\"\n";
      // Types 12 and 13 carry a fourth placeholder between the type and the grid, for the support
      // weapon's name or the player's own text. Type 7 becomes "%s (%s) type 7 at %s", type 12 "%s
      // (%s) type 12 %s at %s".
      t += "\t\tmyInfoStringAtGrid \"%s (%s) type " + n + (i == 12 || i == 13 ? " %s" : "") + " at %s\"\n";
      t += "\t\tmyInfoStringAtUnit \"%s (%s) type " + n + " on %s unit at %s\"\n";
      t += "\t\tmyGlobalScriptedEventName \"event" + n + "\"\n";
      t += "\t\tmyIconPrefab \"icon_req\"\n\t\tmyMinimapFlashIcon \"flash" + n + "\"\n";
      t += "\t\tmyMinimapFlashTime 0.5\n\t\tmyNumberOfMinimapFlashes 3\n\t\tmyMiniMapIconSize 12\n";
      t += "\t\tmyModel \"models/flag" + n + ".krb\"\n\t\tmyModelScale 2\n";
      // Alpha 128, red 1, green 2 and the type as blue pack to 0x80010200 | type, so type 7 is
      // expected as 80010207 in the flash text.
      t += "\t\tmyColor\n\t\t{\n\t\t\tmyA 128\n\t\t\tmyR 1\n\t\t\tmyG 2\n\t\t\tmyB " + n + "\n\t\t}\n\t}\n";
    }
    return t + "}\n";
  }

  // Makes a wide text comparable with std::string. A null pointer gives an empty string, and each
  // character from 128 up becomes '#', so texts that differ just in such characters compare equal.
  std::string Narrow(const KC_LocChar* aText)
  {
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
      locOut += *p < 128 ? (char)*p : '#';
    return locOut;
  }
  // Widgets are registered and events addressed by the Adler-32 hash of the name, cast to int.
  // Both sides have to go through this function for the ids to match.
  int Id(const std::string& aName) { return int(KC_Adler32Hash(aName.c_str())); }

  // The world: flat ground at height 2 seen from above, world (x, z) at the
  // screen point (x / 100, z / 100); negative x is behind the camera.
  class TestLink : public ZAVP_Request::Link
  {
  public:
    float GetMapHeight(float, float) const override { return 2.0f; }
    // Unit 3 is the one known unit, at (30, 40) and allied; another id, such as 4, returns false
    // and leaves anOut untouched, which stands for a unit that is not seen.
    bool GetUnitPosition(int aUnit, KC_Vector3f& anOut) const override
    {
      if (aUnit != 3)
        return false;
      anOut = KC_Vector3f(30.0f, 2.0f, 40.0f);
      return true;
    }
    bool IsUnitAllied(int aUnit) const override { return aUnit == 3; }
    bool IsMegaMapOpen() const override { return myMegaMap; }
    int GetLocalSlot() const override { return 0; }
    bool GetPlayer(int aSlot, ZAVP_Request::Text& aName, ZAVP_Request::Text& aRole) const override
    {
      if (aSlot != 0 && aSlot != 1)
        return false;
      aName = aSlot == 0 ? "Anna" : "Bo";
      aRole = aSlot == 0 ? "scout" : "gunner";
      return true;
    }
    // Id 42 is the one with a name. For other ids the function fails without writing anOut, which
    // is how a tactical-aid request with value 5 ends up without a weapon name.
    bool GetSupportWeaponName(int anId, ZAVP_Request::Text& anOut) const override
    {
      if (anId != 42)
        return false;
      anOut = "Mortar";
      return true;
    }
    // The coordinates are cut to whole numbers, so the point (20, 30) reads "G20-30" and the
    // expected texts can be worked out from a request's position.
    void GetGridText(const KC_Vector3f& aPoint, ZAVP_Request::Text& anOut) const override
    {
      anOut = ("G" + std::to_string(int(aPoint.x)) + "-" + std::to_string(int(aPoint.z))).c_str();
    }
    // Writes all arguments into one string so that a single comparison covers them. The expiry is
    // an absolute time: a request of 10 seconds added at time 100 gives "until 110".
    void FlashMinimap(const char* anIcon, const KC_Vector3f& p, float aSize, uint32_t aColor, float aFlashTime,
                      int aFlashes, float anExpiry) override
    {
      char b[200];
      snprintf(b, sizeof(b), "%s %g %g %g size %g colour %08X every %g x%d until %g", anIcon, p.x, p.y, p.z, aSize,
               aColor, aFlashTime, aFlashes, anExpiry);
      myFlashes.push_back(b);
    }
    // Records event, id and text in one string. An empty text leaves the trailing space after the
    // colon, as in "event5 11: ".
    void PostScriptEvent(const char* anEvent, const KC_LocChar* aText, int anId) override
    {
      myEvents.push_back(std::string(anEvent) + " " + std::to_string(anId) + ": " + Narrow(aText));
    }
    bool Project(const KC_Vector3f& p, float (&s)[2]) const override
    {
      if (p.x < 0.0f)
        return false;
      s[0] = p.x / 100.0f;
      s[1] = p.z / 100.0f;
      return true;
    }
    void GetCursor(float& x, float& y) const override
    {
      x = myCursor[0];
      y = myCursor[1];
    }
    // The click is a level, not an edge: while myClick is true, each Draw sees a click, and the
    // test chooses the target by moving the cursor.
    bool WasClicked() const override { return myClick; }
    void OpenTacticalAids(int anId) override { myAids.push_back(anId); }
    void SetRequestPageActive(bool aFlag) override { myPages.push_back(aFlag); }
    void ShowWrittenRequestInput(bool aFlag) override { myWritten.push_back(aFlag); }
    bool myMegaMap = false;
    std::vector<bool> myWritten;
    // Starts outside the 0 to 1 screen range, so no icon is hovered until a test moves the cursor.
    float myCursor[2] = {-1.0f, -1.0f};
    bool myClick = false;
    std::vector<std::string> myFlashes, myEvents;
    std::vector<int> myAids;
    std::vector<bool> myPages;
  };

  // Owns the world each test runs in: test renderer, render lock, bare drawer, compiled documents,
  // recording game and link. Globals are set in SetUp and put back in TearDown, because the clock,
  // the game pointer and the client flag outlive a single test.
  class RequestTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myOldTime = KI_Time::ourCurrentTime;
      // Time starts at 100 in each test, and expiries and fade steps are counted from there. The
      // old value was saved just before, since the clock is a global shared with other tests.
      KI_Time::ourCurrentTime = 100.0f;
      myRender = std::make_unique<KR_TestEnvironment>();
      myRender->Render()->Settings().myWidth = 800;
      myRender->Render()->Settings().myHeight = 600;
      myLock = std::make_unique<KR_RenderLock>();
      myDrawer = KG_GuiDrawer::CreateBare();
      ASSERT_NE(myDrawer, nullptr);
      {
        // No skin surface: the prefab is kept as it is given.
        ZavAssertCatcher locCatcher;
        // 80 x 60 skin pixels: a tenth of the test screen each way.
        ASSERT_TRUE(myDrawer->AddPrefab(KC_Adler32Hash("icon_req"), 0, 0, 80, 60, 0, 0, 80, 60));
      }
      // Has to be on disk before Data compiles a document, because each document starts with an
      // INCLUDE of this file.
      sycotest::WriteFile(myDir.File("requests.velmtype"), locTypes);
      ZAVP_Root::ourGame = &myGame;
      ZAVP_Root::ourClientModeFlag = false;
    }
    // Undoes SetUp in reverse: the requests go before the documents they were created from, the
    // drawer goes while the render lock is still held, then the lock, then the render environment.
    // ourGame is cleared because it points to a member of this fixture.
    void TearDown() override
    {
      myRequests.reset();
      myDocuments.clear();
      KG_GuiDrawer::Destroy();
      myLock.reset();
      myRender.reset();
      ZAVP_Root::ourGame = nullptr;
      KI_Time::ourCurrentTime = myOldTime;
    }
    // Compiles a new document and returns a pointer that myDocuments owns until TearDown. The name
    // comes from the number of documents so far (data0, data1 and so on), so a second call in one
    // test does not overwrite the first file.
    const Zek* Data(int aLeaveOut = -1, bool aWithMap = true)
    {
      const std::string locName = "data" + std::to_string(myDocuments.size());
      const std::string locPath = sycotest::CompileText(myDir.Path(), locName, locData(aLeaveOut, aWithMap));
      EXPECT_FALSE(locPath.empty());
      myDocuments.emplace_back(Zek::Create(locPath.c_str(), false));
      return myDocuments.back().get();
    }
    // The same document feeds both sides: its myRequests record goes to ZAVO_Request::Init, the
    // whole of it to ZAVP_Request::Create, so both work from the same type records. Tests that
    // need a failing Create call Data directly instead.
    void Make()
    {
      const Zek* d = Data();
      ASSERT_NE(d, nullptr);
      ASSERT_TRUE(ZAVO_Request::Init(d->GetMember("myRequests")));
      myRequests.reset(ZAVP_Request::Create(d, &myLink));
      ASSERT_TRUE(myRequests);
    }
    // A request at world (x, z) from a slot, living aLife seconds.
    ZAVO_Request* World(int aType, int anId, int aSlot, float x, float z, float aLife = 30.0f, int aValue = 0,
                        const char16_t* aText = u"")
    {
      // The -1 is the unit argument and means no unit, so the request counts as one at a map
      // point. Unit requests are built with the constructor directly. The tests hand the new
      // object straight to AddRequest and do not delete it.
      return new ZAVO_Request(aType, anId, aSlot, aLife, aValue, x, z, -1, aText);
    }
    // Gives null when the last Draw produced no icon for the id, which the tests use to check for
    // hidden icons. Look the icon up again after each DrawAt, as the list belongs to that draw.
    const ZAVP_Request::DrawnIcon* Icon(int anId) const
    {
      for (const ZAVP_Request::DrawnIcon& d : myRequests->GetDrawnIcons())
        if (d.myRequestId == anId)
          return &d;
      return nullptr;
    }
    // The clock is set before drawing because fades and typed text depend on the time between
    // draws. It stays at aTime afterwards, so later steps can add to ourCurrentTime.
    void DrawAt(float aTime)
    {
      KI_Time::ourCurrentTime = aTime;
      myRequests->Draw(myDrawer);
    }

    float myOldTime = 0.0f;
    ZavTempDir myDir;
    std::unique_ptr<KR_TestEnvironment> myRender;
    std::unique_ptr<KR_RenderLock> myLock;
    KG_GuiDrawer* myDrawer = nullptr;
    std::vector<std::unique_ptr<Zek>> myDocuments;
    ZAVP_RecordingGame myGame;
    TestLink myLink;
    std::unique_ptr<ZAVP_Request> myRequests;
  };
}

TEST_F(RequestTest, InitReadsEveryTypeAndFailsWithoutOne)
{
  {
    ZavAssertCatcher locAsserts;
    ZavDebugCapture locLog;
    std::unique_ptr<ZAVP_Request> r(ZAVP_Request::Create(Data(6), &myLink));
    EXPECT_FALSE(r);
    EXPECT_EQ(locLog.CountErrors("Missing request type 6"), 1);
    // Data the game reads is never fatal.
    EXPECT_EQ(locAsserts.Count(), 0);
  }
  {
    ZavDebugCapture locLog;
    // With -1 every type record is present, so the failure can be put down to the missing
    // PlayState block alone. The logged error is expected to name the path that was looked up.
    std::unique_ptr<ZAVP_Request> r(ZAVP_Request::Create(Data(-1, false), &myLink));
    EXPECT_FALSE(r);
    EXPECT_EQ(locLog.CountErrors("myPlayState.myStrategicMap"), 1);
  }
  Make();
  // Red 10, green 20 and blue 30 are 0A, 14 and 1E in hex; the leading FF is the default alpha of
  // the Color class.
  EXPECT_EQ(myRequests->GetRequestTextColor(), 0xFF0A141Eu);
  for (int i = 0; i < 14; ++i)
  {
    SCOPED_TRACE(i);
    const ZAVP_RequestType& t = myRequests->GetType(i);
    EXPECT_EQ(t.myColor, 0x80010200u | uint32_t(i));
    EXPECT_EQ(Narrow(t.myName), "Type" + std::to_string(i));
    EXPECT_EQ(std::string(t.myModel.GetString()), "models/flag" + std::to_string(i) + ".krb");
    EXPECT_FLOAT_EQ(t.myModelScale, 2.0f);
    EXPECT_EQ(t.myNumberOfMinimapFlashes, 3);
  }
  EXPECT_EQ(myRequests->GetRequestType(), ZAVP_Request::TYPE_NONE);
}

TEST_F(RequestTest, AnArrivingRequestIsAnnouncedAndAPlacedOneMarkedAndFlashed)
{
  Make();
  // Sent at once: announced with the creator and his role only (no grid
  // for the text's last placeholder), not kept, no marker, no flash.
  myRequests->AddRequest(World(1, 5, 1, 20.0f, 30.0f));
  EXPECT_EQ(myLink.myEvents, (std::vector<std::string>{"event1 5: Bo (gunner) type 1 at %s"}));
  EXPECT_EQ(myRequests->GetNumRequests(), 0);
  EXPECT_EQ(myRequests->GetNumMarkers(), 0);
  EXPECT_TRUE(myLink.myFlashes.empty());

  // Placed on the map: kept with a marker on the ground and a flash until it expires.
  myLink.myEvents.clear();
  myRequests->AddRequest(World(7, 6, 1, 20.0f, 30.0f, 10.0f));
  EXPECT_EQ(myLink.myEvents, (std::vector<std::string>{"event7 6: Bo (gunner) type 7 at G20-30"}));
  ASSERT_EQ(myRequests->GetNumRequests(), 1);
  ASSERT_EQ(myRequests->GetNumMarkers(), 1);
  const SYP_GenericModel* m = myRequests->GetMarker(0).myModel;
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(std::string(m->GetFileName()), "models/flag7.krb");
  EXPECT_FLOAT_EQ(m->GetPosition().y, 2.0f);
  // Each value can be traced: y 2 is the link's ground height, size 12, 0.5 and x3 come from the
  // type record, and 110 is the start time 100 plus the life of 10.
  EXPECT_EQ(myLink.myFlashes, (std::vector<std::string>{"flash7 20 2 30 size 12 colour 80010207 every 0.5 x3 until 110"}));

  // The support weapon's name, else the own text, goes before the grid.
  myLink.myEvents.clear();
  myRequests->AddRequest(World(12, 7, 0, 60.0f, 70.0f, 10.0f, 42));
  myRequests->AddRequest(World(13, 8, 0, 60.0f, 70.0f, 10.0f, 0, u"mines here"));
  // Value 5 has no weapon name and the request has no text, so nothing fills the third placeholder
  // before the grid does. "G60-70" moves up one place and the last "%s" stays in the text.
  myRequests->AddRequest(World(12, 9, 0, 60.0f, 70.0f, 10.0f, 5));
  EXPECT_EQ(myLink.myEvents, (std::vector<std::string>{"event12 7: Anna (scout) type 12 Mortar at G60-70",
                                                       "event13 8: Anna (scout) type 13 mines here at G60-70",
                                                       "event12 9: Anna (scout) type 12 G60-70 at %s"}));

  // A unit request names the side and gets no marker.
  myLink.myEvents.clear();
  myLink.myFlashes.clear();
  {
    ZavAssertCatcher locAsserts;
    ZavDebugCapture locLog;
    myRequests->AddRequest(new ZAVO_Request(5, 10, 1, 10.0f, 0, 0.0f, 0.0f, 3, u""));
    EXPECT_EQ(locLog.CountErrors("Should not create 3d markers for requests with unit pos"), 1);
    EXPECT_EQ(locAsserts.Count(), 0);
  }
  EXPECT_EQ(myLink.myEvents, (std::vector<std::string>{"event5 10: Bo (gunner) type 5 on our unit at G30-40"}));
  // The four markers belong to requests 6, 7, 8 and 9; the unit request 10 added none. It still
  // flashes the minimap, which is the single entry checked next.
  EXPECT_EQ(myRequests->GetNumMarkers(), 4);
  EXPECT_EQ(myLink.myFlashes.size(), 1u);
  // A unit that is not seen: no text, no flash.
  myLink.myEvents.clear();
  myLink.myFlashes.clear();
  myRequests->AddRequest(new ZAVO_Request(5, 11, 1, 10.0f, 0, 0.0f, 0.0f, 4, u""));
  EXPECT_EQ(myLink.myEvents, (std::vector<std::string>{"event5 11: "}));
  EXPECT_TRUE(myLink.myFlashes.empty());
}

TEST_F(RequestTest, AKeptRequestBlinksAsOftenAsTheMinimapFlashesItAndCountsDownToZero)
{
  Make();
  // Every type's record flashes three times.
  myRequests->AddRequest(World(7, 6, 1, 20.0f, 30.0f, 10.0f));
  ASSERT_EQ(myRequests->GetNumRequests(), 1);
  EXPECT_EQ(myRequests->GetRequest(0)->myBlinkCount, 3);
  // The count starts at 3 from the type's number of minimap flashes. The fourth step repeats 0 to
  // check that the counter stops there and does not go negative.
  for (int locLeft : {2, 1, 0, 0})
  {
    myRequests->DecreaseBlinkCounts();
    EXPECT_EQ(myRequests->GetRequest(0)->myBlinkCount, locLeft);
  }
}

TEST_F(RequestTest, AHoveredIconFadesInAndTypesItsTextAtAHundredCharactersASecond)
{
  Make();
  myRequests->AddRequest(World(4, 1, 1, 50.0f, 50.0f));
  const std::string locText = "Bo the gunner asks for help with type 4";
  // The icon: a tenth of the screen each way, centred on the marker.
  DrawAt(100.0f);
  const ZAVP_Request::DrawnIcon* d = Icon(1);
  ASSERT_NE(d, nullptr);
  EXPECT_NEAR(d->myRect[0], 0.45f, 1e-5f);
  EXPECT_NEAR(d->myRect[1], 0.45f, 1e-5f);
  EXPECT_NEAR(d->myRect[2], 0.55f, 1e-5f);
  EXPECT_NEAR(d->myRect[3], 0.55f, 1e-5f);
  EXPECT_NEAR(d->myAlpha, 0.6f, 1e-5f);
  EXPECT_FALSE(d->myHoveredFlag);
  myLink.myCursor[0] = myLink.myCursor[1] = 0.52f;
  // The first draw with a changed hover state starts the clock and changes nothing yet. Alpha then
  // moves between 0.6 and 1.0 in a quarter second, 1.6 per second: after 0.1 s it is 0.6 + 0.16 =
  // 0.76. Text runs at 100 letters a second, so 0.125 s shows 12, and after 0.5 s the whole
  // 39-letter text is out.
  struct Step
  {
    float myTime;
    float myCursor;
    float myAlpha;
    bool myHovered;
    size_t myLetters;
  } locSteps[] = {
    {100.5f, 0.52f, 0.6f, true, 0},    {100.6f, 0.52f, 0.76f, true, 10}, {100.625f, 0.52f, 0.8f, true, 12},
    {100.75f, 0.52f, 1.0f, true, 25},  {101.0f, 0.52f, 1.0f, true, locText.size()},
    // The cursor leaves: the icon fades back over a quarter of a second.
    {101.5f, 0.9f, 1.0f, false, 0},    {101.6f, 0.9f, 0.84f, false, 0},  {101.75f, 0.9f, 0.6f, false, 0},
    {102.0f, 0.9f, 0.6f, false, 0},
  };
  for (const Step& s : locSteps)
  {
    SCOPED_TRACE(s.myTime);
    myLink.myCursor[0] = myLink.myCursor[1] = s.myCursor;
    DrawAt(s.myTime);
    d = Icon(1);
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(d->myAlpha, s.myAlpha, 1e-3f);
    EXPECT_EQ(d->myHoveredFlag, s.myHovered);
    EXPECT_EQ(Narrow(d->myText), locText.substr(0, s.myLetters));
  }
  // Behind the camera, or with the mega map open, nothing is drawn.
  myRequests->AddRequest(World(4, 2, 1, -5.0f, 50.0f));
  DrawAt(103.0f);
  EXPECT_NE(Icon(1), nullptr);
  EXPECT_EQ(Icon(2), nullptr);
  myLink.myMegaMap = true;
  DrawAt(103.5f);
  EXPECT_EQ(myRequests->GetDrawnIcons().Count(), 0);
}

TEST_F(RequestTest, ClickingAcceptsOnlyATeamMatesRequestNotYetAccepted)
{
  Make();
  myRequests->AddRequest(World(7, 1, 0, 20.0f, 20.0f));  // the local player's own
  myRequests->AddRequest(World(7, 2, 1, 50.0f, 50.0f));
  myRequests->AddRequest(World(12, 3, 1, 80.0f, 80.0f, 30.0f, 42));
  myLink.myClick = true;
  // The three cursor positions are the screen points of the requests at 20, 50 and 80 divided by
  // 100. The click is held for all of them, so the missing AcceptRequest for id 1 is due to its
  // creator being local slot 0.
  for (float c : {0.2f, 0.5f, 0.8f})
  {
    myLink.myCursor[0] = myLink.myCursor[1] = c;
    DrawAt(KI_Time::ourCurrentTime + 0.1f);
  }
  EXPECT_EQ(myGame.CallsOf("AcceptRequest"), (std::vector<std::string>{"AcceptRequest null 2", "AcceptRequest null 3"}));
  // A tactical-aid request also opens the aids with the request's value, here 42. The artillery
  // request accepted before it opens nothing.
  EXPECT_EQ(myLink.myAids, (std::vector<int>{42}));
  // A notice's click finds its request by id.
  ASSERT_NE(myRequests->FindRequest(3), nullptr);
  EXPECT_EQ(myRequests->FindRequest(3)->myValue, 42);
  EXPECT_EQ(myRequests->FindRequest(4), nullptr);

  // The server confirms: the request is the local player's accepted one and
  // further clicks send nothing.
  myLink.myEvents.clear();
  myRequests->RequestAccepted(2, 0);
  // The accepted text takes the accepting player, his role, the creator, the type's name and the
  // grid: Anna, scout, Bo, Type7 and G50-50.
  EXPECT_EQ(myLink.myEvents,
            (std::vector<std::string>{"myGlobalRequestAcceptedEvent 2: Anna (scout) takes Bo's Type7 at G50-50"}));
  myGame.ClearCalls();
  myLink.myCursor[0] = myLink.myCursor[1] = 0.5f;
  DrawAt(KI_Time::ourCurrentTime + 0.1f);
  EXPECT_TRUE(myGame.CallsOf("AcceptRequest").empty());
  // A watching client accepts nothing.
  ZAVP_Root::ourClientModeFlag = true;
  // Request 3 has not been confirmed by RequestAccepted, so it is the client mode flag that keeps
  // this click from being sent.
  myLink.myCursor[0] = myLink.myCursor[1] = 0.8f;
  DrawAt(KI_Time::ourCurrentTime + 0.1f);
  ZAVP_Root::ourClientModeFlag = false;
  EXPECT_TRUE(myGame.CallsOf("AcceptRequest").empty());
  // An accept of an unknown request is logged and ignored; one of the local
  // player's own is logged and marks nothing.
  ZavAssertCatcher locAsserts;
  ZavDebugCapture locLog;
  myRequests->RequestAccepted(99, 1);
  EXPECT_EQ(locLog.CountDebug("Invalid accept request encountered; id = 99, player = 1"), 1);
  myRequests->RequestAccepted(1, 0);
  EXPECT_EQ(locLog.CountErrors("Accepted your own request??"), 1);
  EXPECT_EQ(locAsserts.Count(), 0);
}

TEST_F(RequestTest, AnExpiredRequestGoesWithItsMarker)
{
  Make();
  // A life of -1 puts the expiry at 99, already past when the request is added. It still gets a
  // marker, and the first Update removes both.
  myRequests->AddRequest(World(7, 1, 1, 20.0f, 20.0f, -1.0f));
  myRequests->AddRequest(World(8, 2, 1, 30.0f, 30.0f, 5.0f));
  myRequests->AddRequest(World(9, 3, 1, 40.0f, 40.0f, 1.0f));
  ASSERT_EQ(myRequests->GetNumMarkers(), 3);
  myRequests->Update();
  ASSERT_EQ(myRequests->GetNumRequests(), 2);
  ASSERT_EQ(myRequests->GetNumMarkers(), 2);
  // Checks that neither remaining marker belongs to the expired request, without relying on the
  // order the markers are left in.
  for (int i = 0; i < 2; ++i)
    EXPECT_NE(myRequests->GetMarker(i).myRequestId, 1);
  // Request 3 was given one second at time 100, so the clock is now exactly at its expiry. It has
  // to go at that moment, not after it; request 2 lasts until 105.
  KI_Time::ourCurrentTime = 101.0f;
  myRequests->Update();
  ASSERT_EQ(myRequests->GetNumRequests(), 1);
  EXPECT_EQ(myRequests->GetRequest(0)->myFirstId, 2);
  ASSERT_EQ(myRequests->GetNumMarkers(), 1);
  EXPECT_EQ(myRequests->GetMarker(0).myRequestId, 2);
  KI_Time::ourCurrentTime = 110.0f;
  myRequests->Update();
  EXPECT_EQ(myRequests->GetNumRequests(), 0);
  EXPECT_EQ(myRequests->GetNumMarkers(), 0);
}

namespace
{
  // Stands in for what surrounds the request menu. The counters record calls, myBusy switches the
  // in-world interface on, and myRequests is the container the menu writes its choice to.
  class MenuLink : public ZAVP_RequestHandler::Link
  {
  public:
    bool IsTangibleUiBusy() const override { return myBusy; }
    void SetHudHasMouse() override { ++myMouse; }
    ZAVP_Request* GetRequests() const override { return myRequests; }
    // Two weapons at indices 0 and 1; the false from index 2 on marks the end of the list, which
    // is why the menu is expected to show two rows. The names are static, so the pointers handed
    // out stay valid.
    bool GetSupportWeapon(int anIndex, const char*& aName, int& anId) const override
    {
      static const char* const locNames[] = {"Mortar", "Smoke"};
      static const int locIds[] = {42, 7};
      if (anIndex < 0 || anIndex > 1)
        return false;
      aName = locNames[anIndex];
      anId = locIds[anIndex];
      return true;
    }
    void ClearRequestText() override { ++myCleared; }
    ZAVP_Request* myRequests = nullptr;
    bool myBusy = false;
    int myMouse = 0;
    int myCleared = 0;
  };
}

TEST_F(RequestTest, TheRequestMenuSendsPlacesAndTogglesItsSupportList)
{
  Make();
  KG_Factory locFactory;
  KG_Manager locManager(&locFactory);
  KG_Gui* g = KG_Gui::CreateForManager("Request", &locManager, 16);
  ASSERT_NE(g, nullptr);
  // The menu finds its buttons by the hashed names, so one is made for each entry of
  // ourButtonNames. They sit side by side, 0.04 wide at steps of 0.05, and do not overlap.
  for (int i = 0; i < ZAVP_RequestHandler::NUM_BUTTONS; ++i)
  {
    KG_Widget* w = new KG_Button(g, Id(ZAVP_RequestHandler::ourButtonNames[i]));
    w->Init(0.05f * float(i), 0.1f, 0.04f, 0.04f, false, nullptr, nullptr, nullptr, false);
    g->AddWidget(w);
  }
  KG_MultiColumnTextList* locList = new KG_MultiColumnTextList(g, Id("myMultiColumnTextList_TAs"));
  static_cast<KG_Widget*>(locList)->Init(0.1f, 0.3f, 0.3f, 0.3f, false, nullptr, nullptr, nullptr, false);
  g->AddWidget(locList);
  locManager.AddGui(g);
  MenuLink locLink;
  locLink.myRequests = myRequests.get();
  ZAVP_RequestHandler locMenu(&locManager, "Request", nullptr, nullptr);
  // The link is set before the GUI is activated because the list's rows come from it: after
  // activation the menu must be set up and hold both weapons.
  locMenu.SetLink(&locLink);
  ASSERT_TRUE(locManager.ActivateGui(Id("Request"), KG_NOTAGUI));
  ASSERT_TRUE(locMenu.IsSetUp());
  ASSERT_EQ(locList->GetNumRows(), 2);
  EXPECT_EQ(locList->GetRowData(0), 42);
  EXPECT_EQ(locList->GetRowData(1), 7);
  // Feeds an event straight to the menu without going through the manager's input. HandleEvent
  // must return true each time, including while the interface is busy and the event has no effect.
  auto Event = [&](const char* aWidget, uint32_t someFlags) {
    KG_Event e(&locManager, nullptr);
    e.myWidgetId = Id(aWidget);
    e.myFlags = someFlags;
    EXPECT_TRUE(locMenu.HandleEvent(&e));
  };
  ASSERT_TRUE(locMenu.Update());
  // Status 2 goes with the hidden list and 0 with the shown one, as the toggling below confirms.
  // Update runs before each reading.
  EXPECT_EQ(locList->GetStatus(), 2);

  // The support list: shown by the first click, hidden by the second.
  Event("myButton_TAs", KG_EVENT_VALUE_CHANGED);
  ASSERT_TRUE(locMenu.Update());
  EXPECT_EQ(locList->GetStatus(), 0);
  Event("myButton_TAs", KG_EVENT_VALUE_CHANGED);
  ASSERT_TRUE(locMenu.Update());
  EXPECT_EQ(locList->GetStatus(), 2);
  EXPECT_TRUE(myGame.CallsOf("SendRequest").empty());

  // Thanks is sent at once and ends the request mode.
  ASSERT_TRUE(myRequests->SetRequestGuiActive(true));
  Event("myButton_ThankYou", KG_EVENT_VALUE_CHANGED);
  // The type alone: no unit, no point, no value, no text.
  const std::vector<std::string> locThanks = {"SendRequest null 1 -1 0 0 0 -"};
  EXPECT_EQ(myGame.CallsOf("SendRequest"), locThanks);
  EXPECT_FALSE(myRequests->IsRequestGuiActive());
  // The first entry comes from SetRequestGuiActive(true), the second from the mode ending when the
  // thanks were sent. The menu itself stays open, unlike after choosing a type that has to be
  // placed.
  EXPECT_EQ(myLink.myPages, (std::vector<bool>{true, false}));
  EXPECT_TRUE(locManager.IsGuiActive(Id("Request")));

  // Artillery is placed: the container takes the type and the menu closes.
  Event("myButton_Artillery", KG_EVENT_VALUE_CHANGED);
  EXPECT_EQ(myRequests->GetRequestType(), 7);
  EXPECT_EQ(locLink.myCleared, 1);
  EXPECT_FALSE(locManager.IsGuiActive(Id("Request")));

  // A row of the list chooses the support weapon of a tactical-aid request.
  ASSERT_TRUE(locManager.ActivateGui(Id("Request"), KG_NOTAGUI));
  EXPECT_FALSE(locMenu.IsListShown());
  // Row 0 holds weapon 42. The row has to be selected before the event is sent, since the event
  // carries just the widget and the flag, not the row.
  ASSERT_TRUE(locList->SetSelected(0));
  Event("myMultiColumnTextList_TAs", KG_EVENT_SELECTION_CHANGED);
  EXPECT_EQ(myRequests->GetRequestType(), 12);
  EXPECT_EQ(myRequests->GetTacAidSupportWeapon(), 42);
  // Another type clears the support weapon.
  myRequests->SetRequestType(7);
  EXPECT_EQ(myRequests->GetTacAidSupportWeapon(), 0);

  // Placing artillery and choosing a support weapon must not have touched the text input, so the
  // entries compared below come from the written request alone.
  EXPECT_TRUE(myLink.myWritten.empty());

  // The written request starts with its text input (once, also when chosen
  // again) and ends with it when the request mode ends.
  ASSERT_TRUE(myRequests->SetRequestGuiActive(true));
  Event("myButton_WriteToPos", KG_EVENT_VALUE_CHANGED);
  EXPECT_EQ(myRequests->GetRequestType(), 13);
  myRequests->SetRequestType(13);
  EXPECT_EQ(myLink.myWritten, (std::vector<bool>{true}));
  ASSERT_TRUE(myRequests->SetRequestGuiActive(false));
  EXPECT_EQ(myLink.myWritten, (std::vector<bool>{true, false}));

  // While the in-world interface is busy the menu takes nothing.
  ASSERT_TRUE(locManager.ActivateGui(Id("Request"), KG_NOTAGUI));
  locLink.myBusy = true;
  // The count is taken before the event, so the check is on this event's effect. The recorded
  // calls were not cleared since the thanks, so an unchanged list means the sorry was not sent.
  const int locMouse = locLink.myMouse;
  Event("myButton_Sorry", KG_EVENT_VALUE_CHANGED);
  EXPECT_EQ(myGame.CallsOf("SendRequest"), locThanks);
  EXPECT_EQ(locLink.myMouse, locMouse);
}
