// The unit selection: the sixteen-squad limit and the primary list, the
// recent lists and the previous selection, removing units and squads, the
// current type and its cycling, the observers' round, the stored
// selections through a save and back, and many units matched to positions.
#include "syp_unitselection.h"

#include "ki_time.h"
#include "syco_persistencemanager.h"
#include "syco_testsupport.h"
#include "syp_predefinedsquad.h"
#include "syp_uihandler.h"
#include "syp_unit.h"
#include "zav_debugcapture.h"
#include "zavp_clientunitfixture.h"
#include "zavp_root.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
  std::vector<int> Ids(const KC_GrowingArray<int>& someIds)
  {
    return std::vector<int>(someIds.GetBuffer(), someIds.GetBuffer() + someIds.Count());
  }

  class Watcher : public SYP_UnitSelection::Observer
  {
  public:
    Watcher(std::vector<int>& aLog, int anId, bool anAnswer) : myLog(aLog), myId(anId), myAnswer(anAnswer) {}
    bool SelectionChanged() override
    {
      myLog.push_back(myId);
      return myAnswer;
    }

  private:
    std::vector<int>& myLog;
    int myId;
    bool myAnswer;
  };

  class SYP_UnitSelectionTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(f.IsReady());
      KI_Time::ourCurrentTime = 10.0f;
    }

    // Squad anId of aCount units of the type (unit ids from 10 x anId).
    SYP_PredefinedSquad* Squad(int anId, const char* aType = "rifleman", int aCount = 1)
    {
      for (int i = 0; i < aCount; ++i)
      {
        SYP_Unit* u = f.Make(10 * anId + i, aType, 100.0f + 10.0f * (float)anId, 100.0f + 3.0f * (float)i, anId);
        EXPECT_NE(u, nullptr);
        if (u)
          f.mySquads->AddUnit(*u);
      }
      return SYP_UnitContainer::GetSquad(anId);
    }

    ZAVP_ClientUnitFixture f;
  };
}

TEST_F(SYP_UnitSelectionTest, SixteenSquadsAtMostThreePrimaryAndThePlayerEvents)
{
  SYP_UnitSelection s;
  for (int i = 1; i <= 17; ++i)
  {
    SYP_PredefinedSquad* q = Squad(i);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(s.SelectSquad(q, true, true), i <= 16) << i;
  }
  EXPECT_EQ(s.GetSelection().Count(), 16);
  EXPECT_EQ(s.GetSelection().GetPrimaryCount(), 3);
  EXPECT_EQ(s.GetSelection().GetPrimarySquad(2)->GetSquadId(), 3);
  // One squad first, more after.
  const std::vector<std::string> locEvents = f.myGame.CallsOf("PlayerEvent");
  ASSERT_EQ(locEvents.size(), 16u);
  EXPECT_EQ(locEvents[0], "PlayerEvent 3 0");
  EXPECT_EQ(locEvents[1], "PlayerEvent 3 1");
  // A 17th by Add is not listed, yet the recent lists are refreshed.
  KI_Time::ourCurrentTime = 11.0f;
  s.GetSelection().Add(SYP_UnitContainer::GetSquad(17), true);
  EXPECT_EQ(s.GetSelection().Count(), 16);
  EXPECT_EQ(Ids(s.GetSelection().GetRecent(0)), Ids(s.GetSelection().GetSquadIds()));
}

TEST_F(SYP_UnitSelectionTest, ThePreviousSelectionComesBack)
{
  SYP_UnitSelection s;
  SYP_UnitSelection::Selection& l = s.GetSelection();
  l.Add(Squad(1), true);
  l.Add(Squad(2), true);
  KI_Time::ourCurrentTime = 11.0f;
  l.Clear();
  l.Add(Squad(3), true);
  EXPECT_EQ(Ids(l.GetRecent(0)), (std::vector<int>{3}));
  EXPECT_EQ(Ids(l.GetRecent(1)), (std::vector<int>{1, 2}));
  // Squad 2 has gone meanwhile: it does not come back.
  SYP_Unit* u = SYP_UnitContainer::LookupUnit(20);
  f.mySquads->RemoveUnit(*u, false);
  f.myUnits->RemoveUnit(20);
  s.RestorePreviousSelection();
  EXPECT_EQ(Ids(l.GetSquadIds()), (std::vector<int>{1}));
  EXPECT_EQ(Ids(l.GetRecent(1)), (std::vector<int>{3}));
  EXPECT_EQ(s.GetCurrentType(), SYP_UnitContainer::GetSquad(1)->GetUnitType());
}

TEST_F(SYP_UnitSelectionTest, ALastMemberGoneTakesItsSquadOutAndRefillsThePrimaryList)
{
  SYP_UnitSelection s;
  for (int i = 1; i <= 5; ++i)
    s.SelectSquad(Squad(i), true, false);
  EXPECT_EQ(Ids(s.GetSelection().GetSquadIds()), (std::vector<int>{1, 2, 3, 4, 5}));
  SYP_Unit* u = SYP_UnitContainer::LookupUnit(20);
  s.UnitRemoved(*u);
  // The last id takes the place of the removed one; one new primary id.
  EXPECT_EQ(Ids(s.GetSelection().GetSquadIds()), (std::vector<int>{1, 5, 3, 4}));
  EXPECT_EQ(s.GetSelection().GetPrimaryCount(), 3);
  EXPECT_EQ(s.GetSelection().GetPrimarySquad(2)->GetSquadId(), 5);
}

TEST_F(SYP_UnitSelectionTest, TheCurrentTypeCyclesThroughTheSelectedTypes)
{
  SYP_UnitSelection s;
  SYP_PredefinedSquad* a1 = Squad(1, "rifleman");
  SYP_PredefinedSquad* b = Squad(2, "tank");
  SYP_PredefinedSquad* a2 = Squad(3, "rifleman");
  s.SelectSquad(a1, true, false);
  s.SelectSquad(b, true, false);
  s.SelectSquad(a2, true, false);
  const SYCO_UnitType* A = a1->GetUnitType();
  const SYCO_UnitType* B = b->GetUnitType();
  ASSERT_NE(A, B);
  EXPECT_EQ(s.GetCurrentType(), A);
  s.CycleCurrentType(true);
  EXPECT_EQ(s.GetCurrentType(), B);
  s.CycleCurrentType(true);
  EXPECT_EQ(s.GetCurrentType(), A);
  s.CycleCurrentType(false);
  EXPECT_EQ(s.GetCurrentType(), B);
  s.NextCurrentType();
  EXPECT_EQ(s.GetCurrentType(), A);
  // Removing every squad of the current type validates it to the first.
  EXPECT_TRUE(s.RemoveType(*a1));
  EXPECT_EQ(s.GetCurrentType(), B);
  s.ClearSelection(true);
  EXPECT_EQ(s.GetCurrentType(), nullptr);
}

TEST_F(SYP_UnitSelectionTest, ASecondObserverAnsweringFalseEndsTheRound)
{
  SYP_UnitSelection s;
  std::vector<int> locLog;
  Watcher a(locLog, 1, true), b(locLog, 2, false), c(locLog, 3, true);
  s.AddObserver(&a);
  s.AddObserver(&b);
  s.AddObserver(&c);
  ZavDebugCapture locErrors;
  EXPECT_FALSE(s.UpdateObservers());
  EXPECT_EQ(locLog, (std::vector<int>{1, 2}));
  EXPECT_EQ(locErrors.CountErrors("SY_UnitSelection::UpdateObservers failed."), 1);
  s.RemoveObserver(&b);
  locLog.clear();
  EXPECT_TRUE(s.UpdateObservers());
  EXPECT_EQ(locLog, (std::vector<int>{1, 3}));
}

TEST_F(SYP_UnitSelectionTest, TenStoredSelectionsThroughASaveAndBack)
{
  for (int i = 1; i <= 12; ++i)
    ASSERT_NE(Squad(i), nullptr);
  std::vector<std::vector<int>> locStored(10);
  uint32_t locKey = 0;
  const std::string locPath = f.myDir.File("selection.sav");
  {
    SYP_UnitSelection s;
    for (int g = 0; g < 10; ++g)
    {
      s.ClearSelection(true);
      // Group g: squads g+1 .. and every third one after.
      for (int q = g + 1; q <= 12; q += 3)
      {
        s.SelectSquad(SYP_UnitContainer::GetSquad(q), true, false);
        locStored[(size_t)g].push_back(q);
      }
      s.StoreSelection(g);
      s.GetStoredSelection(g).myFormation = g % 4;
    }
    locKey = s.GetKey();
    ASSERT_TRUE(SycoSavePersistentTo(locPath));
  }
  // Squad 7 is gone before the load: its entries restore nothing.
  SYP_Unit* u = SYP_UnitContainer::LookupUnit(70);
  f.mySquads->RemoveUnit(*u, false);
  f.myUnits->RemoveUnit(70);
  ASSERT_EQ(SYP_UnitContainer::GetSquad(7), nullptr);

  ASSERT_TRUE(SycoStartLoadFrom(locPath));
  SYP_UnitSelection locLoaded(locKey);
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  for (int g = 0; g < 10; ++g)
  {
    std::vector<int> locWanted;
    for (int q : locStored[(size_t)g])
      if (q != 7)
        locWanted.push_back(q);
    EXPECT_EQ(Ids(locLoaded.GetStoredSelection(g).mySelection.GetSquadIds()), locWanted) << g;
    EXPECT_EQ(locLoaded.GetStoredSelection(g).myFormation, g % 4) << g;
  }
  // The current selection is not saved.
  EXPECT_EQ(locLoaded.GetSelection().Count(), 0);
}

TEST_F(SYP_UnitSelectionTest, TwentyUnitsMatchTheirPositionsOneToOne)
{
  // Units in a row, positions the same row moved by (100, 50) and listed in
  // a shuffled order: each unit takes the position of its own place.
  KC_GrowingArray<SYP_Unit*> locUnits(4, 4);
  for (int i = 0; i < 20; ++i)
    locUnits.Add(f.Make(i, "rifleman", 200.0f + 3.0f * (float)i, 300.0f, 1 + i));
  std::vector<int> locOrder(20);
  for (int i = 0; i < 20; ++i)
    locOrder[(size_t)i] = (i * 7) % 20;
  SYP_OrderPositionList locPositions(20);
  for (int i : locOrder)
  {
    SYP_OrderPosition p;
    p.myPosition = KC_Vector3f(300.0f + 3.0f * (float)i, 0.0f, 350.0f);
    locPositions.Add(p);
  }
  KC_GrowingArray<int> locResult(4, 4);
  SYP_UnitSelection::AssignUnitsToPositions(locUnits, locPositions, locResult);
  ASSERT_EQ(locResult.Count(), 20);
  for (int k = 0; k < 20; ++k)
    EXPECT_EQ(locResult[k], locOrder[(size_t)k]) << k;
}

TEST_F(SYP_UnitSelectionTest, ArrivedSquadsOfTheLocalPlayerAreSelected)
{
  SYP_UIHandler locHud;
  SYP_UIHandler* locOldHud = ZAVP_Root::ourUIHandler;
  ZAVP_Root::ourUIHandler = &locHud;
  Squad(1);
  SYP_Unit* locForeign = f.Make(20, "tank", 300.0f, 300.0f, 2, f.OtherInfo());
  ASSERT_NE(locForeign, nullptr);
  f.mySquads->AddUnit(*locForeign);
  Squad(3);
  SYP_UnitSelection s;
  s.SelectSquad(SYP_UnitContainer::GetSquad(2), true, false);
  std::vector<int> locLog;
  Watcher w(locLog, 1, true);
  s.AddObserver(&w);
  KC_GrowingArray<int> locDelivered(4, 4);
  for (int id : {10, 20, 30, 10, 99})
    locDelivered.Add(id);
  s.SetArrivedSquads(locDelivered);
  EXPECT_EQ(Ids(s.GetArrivedSquads().GetSquadIds()), (std::vector<int>{1, 2, 3}));
  s.SelectArrivedSquads();
  // The foreign squad stays out; the selection before is gone.
  EXPECT_EQ(Ids(s.GetSelection().GetSquadIds()), (std::vector<int>{1, 3}));
  EXPECT_EQ(locHud.GetOrderModeResets(), 1);
  EXPECT_EQ(locLog.size(), 1u);
  EXPECT_EQ(s.GetArrivedSquads().Count(), 3);
  // A selected squad that goes away notifies; one that is not selected does not.
  s.SquadRemoved(*SYP_UnitContainer::GetSquad(3));
  EXPECT_EQ(locLog.size(), 2u);
  s.SquadRemoved(*SYP_UnitContainer::GetSquad(2));
  EXPECT_EQ(locLog.size(), 2u);
  EXPECT_EQ(Ids(s.GetSelection().GetSquadIds()), (std::vector<int>{1}));
  ZAVP_Root::ourUIHandler = locOldHud;
}

namespace
{
  // Notes, at each notification, the current type and what stored selection 0 lists.
  class StateWatcher : public SYP_UnitSelection::Observer
  {
  public:
    explicit StateWatcher(SYP_UnitSelection& aSelection) : mySelection(aSelection) {}
    bool SelectionChanged() override
    {
      myTypes.push_back(mySelection.GetCurrentType());
      myStored.push_back(Ids(mySelection.GetStoredSelection(0).mySelection.GetSquadIds()));
      return true;
    }
    SYP_UnitSelection& mySelection;
    std::vector<const SYCO_UnitType*> myTypes;
    std::vector<std::vector<int>> myStored;
  };
}

TEST_F(SYP_UnitSelectionTest, ARemovedSquadIsGoneFromTheStoredSelectionsAndTheTypeBeforeObserversHear)
{
  SYP_UnitSelection s;
  SYP_PredefinedSquad* a = Squad(1, "rifleman");
  SYP_PredefinedSquad* b = Squad(2, "tank");
  ASSERT_TRUE(a && b);
  s.SelectSquad(a, true, false);
  s.SelectSquad(b, true, false);
  s.StoreSelection(0);
  s.CycleCurrentType(true);
  ASSERT_EQ(s.GetCurrentType(), b->GetUnitType());
  StateWatcher w(s);
  s.AddObserver(&w);
  s.SquadRemoved(*b);
  ASSERT_EQ(w.myTypes.size(), 1u);
  // The tanks' type left with the squad; the stored group lost it too.
  EXPECT_EQ(w.myTypes[0], a->GetUnitType());
  EXPECT_EQ(w.myStored[0], (std::vector<int>{1}));
  s.RemoveObserver(&w);
}
