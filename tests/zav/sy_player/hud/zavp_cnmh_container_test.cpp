// The fortification-point container in the test world: game data, mission
// instances and fortification types from compiled documents, models made by
// a real effect container from the fixture models, and the build bars
// counted through the unit icons' bar drawer over the client unit fixture's
// unit types.
#include "zavp_cnmh_container.h"

#include "kc_stringutils.h"
#include "kg_guidrawer.h"
#include "ki_time.h"
#include "sy3d_rep.h"
#include "syco_map.h"
#include "syco_testsupport.h"
#include "syp_effectcontainer.h"
#include "syp_genericmodel.h"
#include "syp_unitworldicons.h"
#include "zav_testutil.h"
#include "zavo_fortificationtypes.h"
#include "zavp_clientunitfixture.h"
#include "zavp_commandpoint.h"
#include "zavp_perimeterpoint.h"
#include "zavp_world3dtest.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
  using CP = ZAVP_CommandPoint;
  using PP = ZAVP_PerimeterPoint;
  using Zone = ZAVP_CNMH_Zone;
  using Container = ZAVP_CNMH_Container;

  // The classes that locRecords is written against. Load puts them in a file of their own, which
  // the record document includes.
  const char* const locTypes = R"(CLASS FortInfo
{
	NUMBER myFortificationTextPixelOffset 0
	TEXT myFortificationPositionEffect1
	TEXT myFortificationPositionEffect2
	TEXT myFortificationPositionEffect3
	NUMBER myFortificationPositionEffectDelay 0
	NUMBER myFortificationPositionStartStopDelay 0
	NUMBER myTimeBeforeConsiderUnfortified 0
}
CLASS PlayState
{
	FortInfo myFortificationInfo
}
CLASS ModelRef
{
	TEXT myModelFile
	NUMBER myTimeToLive 0
}
CLASS CnmhFort
{
	ModelRef myAbortModel
}
SCRIPTCLASS CnmhFortList
{
	CnmhFort
}
CLASS GameData
{
	PlayState myPlayState
	CnmhFortList myCNMH_Fortifications
}
CLASS OtherData
{
	NUMBER myUnused 0
}
CLASS Position
{
	NUMBER myX 0
	NUMBER myY 0
	NUMBER myZ 0
}
CLASS FortPoint
{
	Position myPosition
	TEXT mySpawnedAgentType
}
CLASS FortType
{
	TEXT mySpawnedAgentTypeTeam1
	ModelRef myTimerModel
	ModelRef myDropperModel
}
SCRIPTCLASS FortTypeList
{
	FortType
}
)";

  // Each gap in these records serves a test: missingeffect lacks the second position effect,
  // nothing is of a class without any of the game data, and fp_3 names no fortification type and
  // so has no models. The delays 2, 0.5 and 3 are the numbers behind the frame times used in the
  // tests.
  const char* const locRecords = R"(
GameData data
{
	myPlayState
	{
		myFortificationInfo
		{
			myFortificationTextPixelOffset 12
			myFortificationPositionEffect1 unit.krb
			myFortificationPositionEffect2 slot.krb
			myFortificationPositionEffect3 addon.krb
			myFortificationPositionEffectDelay 2
			myFortificationPositionStartStopDelay 0.5
			myTimeBeforeConsiderUnfortified 3
		}
	}
	myCNMH_Fortifications
	{
		CnmhFort drop0
		{
			myAbortModel
			{
				myModelFile wreck.krb
				myTimeToLive 4
			}
		}
	}
}
GameData missingeffect
{
	myPlayState
	{
		myFortificationInfo
		{
			myFortificationPositionEffect1 unit.krb
			myFortificationPositionEffect3 addon.krb
		}
	}
}
OtherData nothing
{
}
FortPoint fp_1
{
	myPosition
	{
		myX 100
		myZ 200
	}
	mySpawnedAgentType bunker
}
FortPoint fp_2
{
	myPosition
	{
		myX 110
		myZ 200
	}
	mySpawnedAgentType bunker
}
FortPoint fp_3
{
	myPosition
	{
		myX 120
		myZ 200
	}
}
FortTypeList myDefensiveFortificationTypeList
{
	FortType bunker
	{
		mySpawnedAgentTypeTeam1 rifleman
		myTimerModel
		{
			myModelFile unit.krb
			myTimeToLive 30
		}
		myDropperModel
		{
			myModelFile large.krb
			myTimeToLive 5
		}
	}
}
)";

  // Lets the instance lookup, a lambda without captures, reach the document.
  // FortificationKit::myRecords owns it; Load sets this pointer and Unload clears it before the
  // document goes.
  const Zek* ourRecords = nullptr;

  // Stands in for the command point's models and ignores every call, so that a command point can
  // be created without model files.
  struct FlagModel : CP::Model
  {
    void SetSurface(const char*) override {}
    void SetVisible(bool) override {}
    void SetValue(int) override {}
  };

  int Id(const char* aName) { return (int)KC_Adler32Hash(aName); }

  // What the fixtures share: the compiled records, a fresh match and view,
  // a command point with one perimeter point and the container's services.
  class FortificationKit
  {
  public:
    // Replaces the static hooks, match, services and clock and builds the world from the compiled
    // records. Returns false as soon as a step fails; Unload may still be called then, because the
    // old values are saved before anything can fail.
    bool Load(const std::string& aFolder)
    {
      myOldHooks = CP::ourHooks;
      myOldMatch = CP::ourMatch;
      myOldServices = Container::ourServices;
      myOldTime = KI_Time::ourCurrentTime;
      // The match starts from its defaults with the local team at 1, the same number as the
      // command point's owner below. The build bar test relies on the two being equal.
      CP::ourMatch = CP::Match();
      CP::ourMatch.myLocalTeam = 1;
      CP::ourHooks.myCreateModel = [](const Zek*, const KC_Vector3f&) -> CP::Model* { return new FlagModel(); };
      // Drops whatever was set in the services before, so a test that needs a further service must
      // set it after Load.
      Container::ourServices = Container::Services();
      Container::ourServices.myFindInstance = [](uint32_t anId) { return ourRecords->GetMemberHashed(anId); };
      const std::string locTypeFile = aFolder + "/forts.velmtype";
      if (!SycoWriteTextFile(locTypeFile, locTypes))
        return false;
      myZekFile = SycoMakeZek(aFolder, "forts", "INCLUDE " + locTypeFile + "\n" + locRecords);
      if (myZekFile.empty())
        return false;
      myRecords.reset(Zek::Create(myZekFile.c_str(), false));
      ourRecords = myRecords.get();
      // The fortification types are read from the same file into a singleton, apart from
      // myRecords. That is how the type name bunker in a FortPoint finds its models.
      if (!myRecords || !ZAVO_FortificationTypes::GetInstance().InitFromFile(myZekFile.c_str()))
        return false;
      CP::Setup s;
      s.myPosition = KC_Vector3f(150.0f, 0.0f, 250.0f);
      s.myOwner = 1;
      myCommandPoint.reset(CP::Create(1, nullptr, s));
      return myCommandPoint != nullptr;
    }
    // Undoes Load. The command point goes first, while the records and the replaced hooks are
    // still in place, and the saved statics come back last.
    void Unload()
    {
      myCommandPoint.reset();
      ourRecords = nullptr;
      myRecords.reset();
      CP::ourHooks = myOldHooks;
      CP::ourMatch = myOldMatch;
      Container::ourServices = myOldServices;
      KI_Time::ourCurrentTime = myOldTime;
    }
    const Zek* Data(const char* aName) const { return myRecords->GetMember(aName, 0); }
    // A perimeter point of the command point that tells aContainer of hovers.
    PP* AddPerimeterPoint(Container* aContainer, int anId)
    {
      // The command point takes the new perimeter point over and removes it when it goes itself,
      // so the returned pointer must not be used after myCommandPoint is reset.
      PP* p = new PP(KC_Vector3f(110.0f, 0.0f, 200.0f), 20.0f, anId, nullptr, nullptr, 1, PP::Markers(),
                     myCommandPoint.get(), aContainer);
      myCommandPoint->AddPerimeterPoint(p);
      return p;
    }

    std::unique_ptr<Zek> myRecords;
    std::string myZekFile;
    std::unique_ptr<CP> myCommandPoint;

  private:
    // The statics as Load found them. They outlive a test, so without restoring them one test's
    // hooks would carry over into the next.
    CP::Hooks myOldHooks = {};
    CP::Match myOldMatch;
    Container::Services myOldServices;
    float myOldTime = 0.0f;
  };

  class FortificationTest : public syptest::World3dTest
  {
  protected:
    void SetUp() override
    {
      syptest::World3dTest::SetUp();
      // A failed ASSERT in the base SetUp returns from that function alone, so the failure has to
      // be checked here before going on.
      if (HasFatalFailure())
        return;
      // Comes ahead of the container's Init, whose text offset is expected in this drawer's
      // relative units.
      ASSERT_NE(KG_GuiDrawer::CreateBare(), nullptr);
      ASSERT_TRUE(myKit.Load(myDir));
      myEffects = std::make_unique<SYP_EffectContainer>();
      // The container keeps working with the effect container it is given here, so myEffects has
      // to be created before it and destroyed after it.
      myContainer = std::make_unique<Container>(myEffects.get());
      ASSERT_TRUE(myContainer->Init(myKit.Data("data")));
      myPoint = myKit.AddPerimeterPoint(myContainer.get(), 7);
      // The start time from which the tests count their hover times and frames.
      KI_Time::ourCurrentTime = 100.0f;
    }
    // Takes things down from the user to the used: the command point's perimeter point was given
    // the container, and the container was given the effects. Resetting them in another order
    // would leave a pointer to a destroyed object in between.
    void TearDown() override
    {
      myKit.myCommandPoint.reset();
      myContainer.reset();
      myEffects.reset();
      myKit.Unload();
      KG_GuiDrawer::Destroy();
      syptest::World3dTest::TearDown();
    }
    // Zones fp_1, fp_2 and fp_3 of levels 1, 2 and 3 on the perimeter point.
    void AddThreeLevels()
    {
      ASSERT_TRUE(myPoint->AddCNMH_Zone(Id("fp_1"), 1));
      ASSERT_TRUE(myPoint->AddCNMH_Zone(Id("fp_2"), 2));
      ASSERT_TRUE(myPoint->AddCNMH_Zone(Id("fp_3"), 3));
    }
    // Runs one frame at the given time. The container is updated before the effects, so what it
    // starts or stops is handled by the effect container in the same frame.
    void Frame(float aTime)
    {
      KI_Time::ourCurrentTime = aTime;
      myContainer->Update();
      myEffects->Update();
    }
    // The zones whose position effect is active, in zone order.
    std::vector<int> Effects() const
    {
      std::vector<int> locLevels;
      for (int i = 0; i < myContainer->GetNumZones(); ++i)
      {
        const Zone* z = myContainer->GetZone(Id(i == 0 ? "fp_1" : i == 1 ? "fp_2" : "fp_3"));
        // An entry in the container's list is not enough: its model may already have stopped, so
        // the effect container is asked as well.
        for (int e = 0; e < myContainer->GetNumEffects(); ++e)
          if (myContainer->GetEffect(e).myZoneId == z->myId &&
              myEffects->IsGenericModelActive(myContainer->GetEffect(e).myModel))
            locLevels.push_back(z->myLevel);
      }
      return locLevels;
    }

    FortificationKit myKit;
    std::unique_ptr<SYP_EffectContainer> myEffects;
    std::unique_ptr<Container> myContainer;
    PP* myPoint = nullptr;
  };
}

TEST_F(FortificationTest, InitReadsTheTunablesAndNeedsAllThreeEffects)
{
  EXPECT_FLOAT_EQ(myContainer->GetPositionEffectDelay(), 2.0f);
  EXPECT_FLOAT_EQ(myContainer->GetStartStopDelay(), 0.5f);
  EXPECT_FLOAT_EQ(myContainer->GetTimeBeforeUnfortified(), 3.0f);
  EXPECT_FLOAT_EQ(myContainer->GetTextPixelOffset(), KG_GuiDrawer::ToRelativeY(12.0f));
  // The index follows the numbering of the record fields: 2 gives myFortificationPositionEffect2.
  EXPECT_STREQ(myContainer->GetPositionEffect(2), "slot.krb");
  ZavDebugCapture locLog;
  Container c(myEffects.get());
  EXPECT_FALSE(c.Init(myKit.Data("nothing")));
  EXPECT_FALSE(c.Init(myKit.Data("missingeffect")));
  // Both failed calls are logged into the same capture, yet the message is counted once.
  EXPECT_EQ(locLog.CountErrors("Failed to precache fortification point zod from file"), 1);
}

TEST_F(FortificationTest, ZonesComeFromTheMissionsInstanceAndItsFortificationType)
{
  AddThreeLevels();
  const Zone* z = myContainer->GetZone(Id("fp_1"));
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->myPerimeterPoint, myPoint);
  EXPECT_FLOAT_EQ(z->myPosition.x, 100.0f);
  EXPECT_FLOAT_EQ(z->myPosition.z, 200.0f);
  EXPECT_EQ(z->myLevel, 1);
  // 255 is what a zone holds before any build report; -1 in the next two stands for no unit and no
  // offensive id.
  EXPECT_EQ(z->myPercentage, 255);
  EXPECT_EQ(z->myUnitIndex, -1);
  EXPECT_EQ(z->myOffensiveId, -1);
  EXPECT_STREQ(z->myTimerModelFile.GetString(), "unit.krb");
  EXPECT_FLOAT_EQ(z->myDropperModelTimeToLive, 5.0f);
  // Slot 1 is filled from mySpawnedAgentTypeTeam1 and holds the hash of the name, not the text.
  EXPECT_EQ(z->mySpawnedAgentTypes[1], KC_Adler32Hash("rifleman"));
  EXPECT_EQ(myPoint->GetNumZones(), 3);
  // An id the mission does not know is logged and adds nothing, also
  // through the perimeter point.
  ZavDebugCapture locLog;
  // AddZone returns 0 for an id without a record. The perimeter point turns the same failure into
  // false and logs a message of its own, and neither list grows.
  EXPECT_EQ(myContainer->AddZone(myPoint, Id("fp_none"), 1), 0);
  EXPECT_EQ(locLog.CountErrors("REZUVID: Failed to init FortificationPoint instance"), 1);
  EXPECT_FALSE(myPoint->AddCNMH_Zone(Id("fp_none"), 1));
  EXPECT_EQ(locLog.CountErrors("No zone defined for Id"), 1);
  EXPECT_EQ(myContainer->GetNumZones(), 3);
  EXPECT_EQ(myPoint->GetNumZones(), 3);
  // Offensive points stand alone.
  ASSERT_TRUE(myContainer->AddOffensiveZone(KC_Vector3f(5, 0, 6), 900, 2));
  EXPECT_EQ(myContainer->GetZonePerimeterPoint(900), nullptr);
  EXPECT_TRUE(myContainer->GetZone(900)->myIsOffensive);
  myContainer->SetZoneOwner(900, 4);
  EXPECT_EQ(myContainer->GetZone(900)->myOwnerPlayer, 4);
  // Unknown ids are ignored everywhere.
  myContainer->StartTimer(12345, 0);
  myContainer->AbortZone(12345, 0);
  myContainer->UpdateBuildPercentage(12345, 50, true);
  myContainer->SetZoneUnit(12345, 3);
}

// Levels 1, 2 and 3 appear at now, now + delay and now + 2 x delay; with
// level 1 built, level 2 at once and level 3 one delay later.
TEST_F(FortificationTest, HoveringStartsThePositionEffectsLevelByLevel)
{
  AddThreeLevels();
  myPoint->SetHovered(true);
  // The effect time is hover time + (level - 1) x 2 while nothing is built: 100, 102 and 104. It
  // is set by the hover itself, before any frame runs.
  EXPECT_FLOAT_EQ(myContainer->GetZone(Id("fp_1"))->myEffectTime, 100.0f);
  EXPECT_FLOAT_EQ(myContainer->GetZone(Id("fp_2"))->myEffectTime, 102.0f);
  EXPECT_FLOAT_EQ(myContainer->GetZone(Id("fp_3"))->myEffectTime, 104.0f);
  Frame(100.0f);
  EXPECT_EQ(Effects(), std::vector<int>({1}));
  Frame(101.9f);
  // 0.1 seconds short of level 2's time, so still one effect; the next frame lands exactly on 102
  // and that is enough.
  EXPECT_EQ(Effects(), std::vector<int>({1}));
  Frame(102.0f);
  EXPECT_EQ(Effects(), std::vector<int>({1, 2}));
  Frame(104.0f);
  EXPECT_EQ(Effects(), std::vector<int>({1, 2, 3}));
  EXPECT_EQ(myContainer->GetNumPending(), 0);
  // The effect stands on the ground at the point (the test world has no
  // height map: 0).
  ASSERT_EQ(SYCO_Map::GetInstance(), nullptr);
  const SYP_GenericModel* m = myContainer->GetEffect(0).myModel;
  EXPECT_FLOAT_EQ(m->GetPosition().x, 100.0f);
  EXPECT_FLOAT_EQ(m->GetPosition().y, 0.0f);
  EXPECT_STREQ(m->GetFileName(), "unit.krb");

  // Leave, then hover with the level-1 point built (its own unit keeps its
  // effect waiting).
  myPoint->SetHovered(false);
  // Nine and a half seconds or more after the last start and far past the 0.5 second start-stop
  // delay, so the effects have ended before the second hover.
  Frame(110.0f);
  Frame(110.1f);
  EXPECT_TRUE(Effects().empty());
  // Answers true for unit 17 alone, the one put on fp_1 next. Level 1 therefore stays out of the
  // expected lists below.
  Container::ourServices.myUnitHoldsEffect = [](int anIndex) { return anIndex == 17; };
  myContainer->SetZoneUnit(Id("fp_1"), 17);
  KI_Time::ourCurrentTime = 120.0f;
  myPoint->SetHovered(true);
  // With level 1 built the count starts at level 2: 120 + 0 x 2 = 120 for level 2 and 120 + 1 x 2
  // = 122 for level 3.
  EXPECT_FLOAT_EQ(myContainer->GetZone(Id("fp_2"))->myEffectTime, 120.0f);
  EXPECT_FLOAT_EQ(myContainer->GetZone(Id("fp_3"))->myEffectTime, 122.0f);
  Frame(120.0f);
  EXPECT_EQ(Effects(), std::vector<int>({2}));
  Frame(122.0f);
  EXPECT_EQ(Effects(), std::vector<int>({2, 3}));
}

// At 101 level 1 is showing while levels 2 and 3 wait for 102 and 104. Leaving must drop the two
// waiting ones at once and let the shown one run out.
TEST_F(FortificationTest, LeavingBeforeAnEffectStartedRemovesItWithoutAModel)
{
  AddThreeLevels();
  myPoint->SetHovered(true);
  Frame(100.0f);
  ASSERT_EQ(Effects(), std::vector<int>({1}));
  KI_Time::ourCurrentTime = 101.0f;
  myPoint->SetHovered(false);
  EXPECT_EQ(myContainer->GetNumPending(), 0);
  Frame(101.0f);
  // Past both 102 and 104: had a waiting effect survived the leave, it would have started by now.
  Frame(105.0f);
  EXPECT_TRUE(Effects().empty());
  EXPECT_EQ(myContainer->GetNumEffects(), 0);
  // The shown effect went over the start-stop delay.
  EXPECT_EQ(myEffects->GetNumGenericModels(), 0);
}

TEST_F(FortificationTest, AContributingBuildKeepsTheEffectsUntilTheSideIsUnfortified)
{
  AddThreeLevels();
  myPoint->SetHovered(true);
  Frame(100.0f);
  // The true marks the report as a contribution and stamps the perimeter point with the current
  // time, 100. The later steps count from this stamp, not from the moment the hover ends.
  myContainer->UpdateBuildPercentage(Id("fp_1"), 40, true);
  EXPECT_TRUE(myPoint->IsContributing());
  EXPECT_FLOAT_EQ(myPoint->GetContributionTime(), 100.0f);
  // The report brings every level of the point at once.
  Frame(100.1f);
  EXPECT_EQ(Effects(), std::vector<int>({1, 2, 3}));
  KI_Time::ourCurrentTime = 100.5f;
  // Without the contribution this would end the effects, as the test before shows.
  myPoint->SetHovered(false);
  Frame(100.5f);
  // 2.9 seconds after the report at 100, just under the 3 seconds of
  // myTimeBeforeConsiderUnfortified, so all three stay.
  Frame(102.9f);
  EXPECT_EQ(Effects(), std::vector<int>({1, 2, 3}));
  EXPECT_TRUE(myContainer->GetZone(Id("fp_1"))->myContributing);
  // Three seconds after the last report the side counts as unfortified.
  Frame(103.1f);
  Frame(103.2f);
  EXPECT_TRUE(Effects().empty());
  EXPECT_FALSE(myContainer->GetZone(Id("fp_1"))->myContributing);
}

TEST_F(FortificationTest, WithTheHudOffAllEffectsStopInOneFrame)
{
  AddThreeLevels();
  myPoint->SetHovered(true);
  Frame(100.0f);
  Frame(104.0f);
  ASSERT_EQ(Effects().size(), 3u);
  // The point is still hovered here, so the flag alone ends the effects.
  CP::ourMatch.myHudDrawingFlag = false;
  Frame(104.1f);
  EXPECT_TRUE(Effects().empty());
  // The effects are inactive after the first frame; the container's own entries are checked as
  // gone after the second.
  Frame(104.2f);
  EXPECT_EQ(myContainer->GetNumEffects(), 0);
}

TEST_F(FortificationTest, AUnitOnThePointTakesItsEffectAwayAndItsLossBringsItBack)
{
  AddThreeLevels();
  myPoint->SetHovered(true);
  Frame(100.0f);
  ASSERT_EQ(Effects(), std::vector<int>({1}));
  // A unit index of 0 or more occupies the point. The effect is gone before the next frame runs,
  // so SetZoneUnit acts directly and does not wait for Update.
  myContainer->SetZoneUnit(Id("fp_1"), 5);
  EXPECT_TRUE(Effects().empty());
  Frame(100.1f);
  // -1 frees the point. It is still hovered, so the effect is back with the next frame without a
  // new hover.
  myContainer->SetZoneUnit(Id("fp_1"), -1);
  Frame(100.2f);
  EXPECT_EQ(Effects(), std::vector<int>({1}));
  // An assault match shows none.
  myPoint->SetHovered(false);
  // Set while the point is not hovered, so that the hover below takes place wholly in the assault
  // mode.
  CP::ourMatch.myGameMode = CP::MODE_ASSAULT;
  KI_Time::ourCurrentTime = 110.0f;
  myPoint->SetHovered(true);
  Frame(110.0f);
  Frame(114.0f);
  EXPECT_EQ(myContainer->GetNumPending(), 0);
}

TEST_F(FortificationTest, DeliveryStatesShowTheirModelsAndAnAbortItsOwn)
{
  AddThreeLevels();
  const int z = Id("fp_1");
  myContainer->StartTimer(z, 0);
  // A reference to the container's zone, so each later read of myModel sees what the last call put
  // there.
  const Zone& locZone = *myContainer->GetZone(z);
  EXPECT_EQ(locZone.myDeliveryState, Zone::STATE_TIMER);
  ASSERT_NE(locZone.myModel, nullptr);
  EXPECT_STREQ(locZone.myModel->GetFileName(), "unit.krb");
  // 30 is myTimeToLive of bunker's timer model, seen here as the span between start and end.
  EXPECT_FLOAT_EQ(locZone.myModel->GetEndTime() - locZone.myModel->GetStartTime(), 30.0f);
  // Facing the map's centre (768, 0, 768) from (100, y, 200).
  const float y = 0.0f;
  const float d[3] = {668.0f, -y, 568.0f};
  // The vector (668, 0, 568) is about 876.84 long, so the expected direction is roughly (0.762, 0,
  // 0.648).
  const float n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  EXPECT_NEAR(locZone.myModel->GetDirection().x, d[0] / n, 1e-5f);
  EXPECT_NEAR(locZone.myModel->GetDirection().z, d[2] / n, 1e-5f);
  // Kept apart because StartArrival replaces the zone's model, and the old one is then checked for
  // having been stopped.
  SYP_GenericModel* locTimer = locZone.myModel;
  // Puts a build under way first, so that the cleared myBuilding after StartArrival is a real
  // change.
  myContainer->UpdateBuildPercentage(z, 10, true);
  myContainer->StartArrival(z, 0);
  EXPECT_TRUE(locTimer->IsStopped());
  EXPECT_FALSE(locZone.myBuilding);
  ASSERT_NE(locZone.myModel, nullptr);
  // The arrival shows myDropperModel of the type; its file differs from the timer's, which tells
  // the two apart.
  EXPECT_STREQ(locZone.myModel->GetFileName(), "large.krb");
  myContainer->StartDelivery(z, 0);
  EXPECT_STREQ(locZone.myModel->GetFileName(), "unit.krb");
  myContainer->AbortZone(z, 0);
  ASSERT_NE(locZone.myModel, nullptr);
  EXPECT_STREQ(locZone.myModel->GetFileName(), "wreck.krb");
  // The abort model comes from the game data's list, entry 0, and is placed 15 above the ground
  // height of 0.
  EXPECT_FLOAT_EQ(locZone.myModel->GetPosition().y, y + 15.0f);
  // A drop index past the list is logged and shows nothing.
  ZavDebugCapture locLog;
  // The list holds the single entry drop0, so index 3 has no model to show. The wreck from the
  // call before is taken off the zone all the same.
  myContainer->AbortZone(z, 3);
  EXPECT_EQ(locZone.myModel, nullptr);
  EXPECT_EQ(locLog.CountErrors("names no fortification 3"), 1);
  // A type without models shows none.
  myContainer->StartTimer(Id("fp_3"), 0);
  EXPECT_EQ(myContainer->GetZone(Id("fp_3"))->myModel, nullptr);
}

namespace
{
  // The build bar over the client unit fixture's unit types.
  class FortificationBarTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myUnits.IsReady());
      ASSERT_TRUE(myKit.Load(myUnits.myDir.Path()));
      // Built without an effect container and without Init: these tests go through the build
      // reports and Draw, not the position effects.
      myContainer = std::make_unique<Container>(nullptr);
      // Has to follow Load, which resets the services to their defaults and would wipe the unit
      // types.
      Container::ourServices.myUnitTypes = myUnits.myTypes;
      myPoint = myKit.AddPerimeterPoint(myContainer.get(), 7);
      ASSERT_TRUE(myPoint->AddCNMH_Zone(Id("fp_1"), 1));
      ourBars.clear();
      myOldDrawer = SYP_UnitWorldIcons::ourBarDrawer;
      // Records each bar and draws nothing. The lambda has no captures, so the bars go into a
      // static vector.
      SYP_UnitWorldIcons::ourBarDrawer = [](const KC_Vector3f& aPoint, bool, float aFraction, uint32_t aColour) {
        ourBars.push_back({aPoint.x, aFraction, aColour});
        return true;
      };
    }
    void TearDown() override
    {
      // The static drawer is put back first, then the perimeter point goes before the container it
      // was given.
      SYP_UnitWorldIcons::ourBarDrawer = myOldDrawer;
      myKit.myCommandPoint.reset();
      myContainer.reset();
      myKit.Unload();
    }
    struct Bar
    {
      float myX;
      float myFraction;
      uint32_t myColour;
    };
    // Static and so shared between tests; SetUp empties it, and a test must clear it before each
    // draw it wants to count.
    static std::vector<Bar> ourBars;

    ZAVP_ClientUnitFixture myUnits;
    FortificationKit myKit;
    std::unique_ptr<Container> myContainer;
    PP* myPoint = nullptr;
    SYP_UnitWorldIcons::BarDrawer myOldDrawer = nullptr;
  };
  std::vector<FortificationBarTest::Bar> FortificationBarTest::ourBars;
}

TEST_F(FortificationBarTest, OnlyABuildUnderWayDrawsItsBar)
{
  struct Row
  {
    int myPercentage;
    bool myBar;
  };
  // Both ends and their neighbours: nothing at 0, a bar from 1 up to 99, nothing at 100, where the
  // build is done.
  const Row locRows[] = {{0, false}, {1, true}, {50, true}, {99, true}, {100, false}};
  for (const Row& r : locRows)
  {
    ourBars.clear();
    myContainer->UpdateBuildPercentage(Id("fp_1"), r.myPercentage, true);
    myContainer->Draw();
    ASSERT_EQ(ourBars.size(), r.myBar ? 1u : 0u) << r.myPercentage;
    if (r.myBar)
    {
      EXPECT_FLOAT_EQ(ourBars[0].myX, 100.0f);
      // Whole per cents become a fraction of the bar: 50 gives 0.5.
      EXPECT_FLOAT_EQ(ourBars[0].myFraction, r.myPercentage * 0.01f);
      EXPECT_EQ(ourBars[0].myColour, 0xFF00FF00u);
    }
  }
  // Only for the command point's own side, and not with the HUD hidden.
  myContainer->UpdateBuildPercentage(Id("fp_1"), 50, true);
  ourBars.clear();
  // The command point is owned by 1, so for local team 2 it is the other side's.
  CP::ourMatch.myLocalTeam = 2;
  myContainer->Draw();
  EXPECT_TRUE(ourBars.empty());
  CP::ourMatch.myLocalTeam = 1;
  CP::ourMatch.myHudDrawingFlag = false;
  myContainer->Draw();
  EXPECT_TRUE(ourBars.empty());
  // A point neither hovered nor contributed to draws nothing.
  CP::ourMatch.myHudDrawingFlag = true;
  // The percentage is still one that would draw; the false takes the contribution away, and the
  // point was not hovered in this test.
  myContainer->UpdateBuildPercentage(Id("fp_1"), 50, false);
  myContainer->Draw();
  EXPECT_TRUE(ourBars.empty());
}

// A command point removed during the match takes its perimeter points: the
// zones stay without them and their effects end.
TEST_F(FortificationTest, APerimeterPointThatGoesLeavesItsZonesWithoutIt)
{
  AddThreeLevels();
  myPoint->SetHovered(true);
  Frame(100.0f);
  ASSERT_EQ(Effects(), std::vector<int>({1}));
  // Destroys the perimeter point while one effect is showing and two are still waiting.
  myKit.myCommandPoint.reset();
  // The object is gone with its command point, so the fixture's pointer is cleared and not used
  // again.
  myPoint = nullptr;
  EXPECT_EQ(myContainer->GetZonePerimeterPoint(Id("fp_1")), nullptr);
  EXPECT_TRUE(Effects().empty());
  // Level 3 would have started at 104; neither it nor level 2 may appear now that their perimeter
  // point is gone.
  Frame(104.0f);
  EXPECT_EQ(myContainer->GetNumEffects(), 0);
  EXPECT_EQ(myContainer->GetNumPending(), 0);
  // Later reports for the zones are stored and touch nothing else.
  myContainer->UpdateBuildPercentage(Id("fp_2"), 30, true);
  myContainer->SetZoneUnit(Id("fp_2"), 4);
  Frame(104.1f);
  myContainer->Draw();
  EXPECT_EQ(myContainer->GetZone(Id("fp_2"))->myPercentage, 30);
  EXPECT_EQ(myContainer->GetNumEffects(), 0);
}
