// Squads and the squad container: what a squad keeps while it grows and
// shrinks, its footprint, the leader passing on, the member-by-member orders
// on the recording game, the refused seventh member, and the squads through
// a save and back.
#include "syp_squadcontainer.h"

#include "kc_stringutils.h"
#include "kf_file.h"
#include "ks2_sound.h"
#include "ks2_testsupport.h"
#include "ks2_utility.h"
#include "sycotest.h"
#include "zek.h"
#include "sy3d_console.h"
#include "syco_persistencemanager.h"
#include "syco_unittype.h"
#include "syp_container.h"
#include "syp_mover.h"
#include "syp_multipleshooter.h"
#include "syp_predefinedsquad.h"
#include "syp_unit.h"
#include "zav_debugcapture.h"
#include "zavp_clientunitfixture.h"
#include "zavp_root.h"

#include "syco_testsupport.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
  // Each test gets its own client world f, built with the fixture object and torn down after the
  // test. Squads are reached through f.mySquads, units are made with f.Make, and the orders the
  // code sends are read back from f.myGame as lines of text. Making a unit and joining it to its
  // squad are two separate steps here, and so are leaving the squad and leaving the unit table.
  class SYP_SquadTest : public ::testing::Test
  {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests use f.mySquads and
    // f.myUnits without checking them.
    void SetUp() override { ASSERT_TRUE(f.IsReady()); }

    // Units firstId.. of the type in squad aSquadId, joined in id order.
    std::vector<SYP_Unit*> MakeSquad(int aSquadId, int aFirstId, int aCount, const char* aType)
    {
      std::vector<SYP_Unit*> locUnits;
      for (int i = 0; i < aCount; ++i)
      {
        // The units stand 5 apart on one axis: the third of a squad lies at (110, 100). The squad
        // id goes to the unit here, but the unit becomes a member only through AddUnit below.
        SYP_Unit* u = f.Make(aFirstId + i, aType, 100.0f + 5.0f * i, 100.0f, aSquadId);
        EXPECT_NE(u, nullptr);
        // A unit that could not be made is left out, so the result is then shorter than aCount.
        // The gtest ASSERT macros cannot be used in a function that returns a value, so the helper
        // records the failure and goes on.
        if (!u)
          continue;
        // AddUnit answers 1 for a new member; tests below also pin 0 for squad id 0 and -1 for a
        // full squad.
        EXPECT_EQ(f.mySquads->AddUnit(*u), 1);
        locUnits.push_back(u);
      }
      return locUnits;
    }
    // The unit leaves its squad and the table, as the destroy event does it.
    void Destroy(SYP_Unit* aUnit, bool aKeepEmptyFlag = false)
    {
      // The squad is left first, while the unit is still in the table; its id is read once more
      // for the second step. After that the tests treat the pointer as gone.
      f.mySquads->RemoveUnit(*aUnit, aKeepEmptyFlag);
      EXPECT_TRUE(f.myUnits->RemoveUnit(aUnit->GetUnitId()));
    }

    ZAVP_ClientUnitFixture f;
  };

  // The squads as text: id, largest count, health, name, members, in order.
  std::string Describe(const SYP_SquadContainer& aSquads)
  {
    std::ostringstream o;
    // The index order is part of the text, so squads that come back in another order fail the
    // comparison.
    for (int i = 0; i < aSquads.GetNumSquads(); ++i)
    {
      const SYP_PredefinedSquad* s = aSquads.GetSquadAt(i);
      o << "squad " << s->GetSquadId() << " initial " << s->GetInitialMemberCount() << " health "
        << s->GetMaxHealth() << " name " << s->GetSquadName() << " members " << s->Count() << " resupplying "
        << s->IsResupplying() << "\n";
    }
    return o.str();
  }

  const char* Env(const char* aName)
  {
    // Unset and empty variables both become null, so a caller needs one check for each name.
    const char* locValue = std::getenv(aName);
    return locValue && *locValue ? locValue : nullptr;
  }

  // An empty type whose address serves as a blower. Code may compare this pointer or test it for
  // null, but there is nothing behind it to read.
  struct FakeBlower
  {
  };
  FakeBlower locBlower;
  SYP_Blower* const locBlowerPointer = reinterpret_cast<SYP_Blower*>(&locBlower);
}

TEST_F(SYP_SquadTest, AShrunkSquadKeepsItsLargestCountAndPricesTheMissingMembers)
{
  std::vector<SYP_Unit*> u = MakeSquad(4, 10, 5, "rifleman");
  SYP_PredefinedSquad* s = f.mySquads->FindSquad(4);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetUnitType(), f.Type("rifleman"));
  EXPECT_FLOAT_EQ(s->GetMaxHealth(), 5 * 30.0f);
  // Ids 11 and 13 leave. Closing each gap with the last member would give 10, 14, 12; the order
  // expected below, 10, 12, 14, needs the later members to move up instead.
  Destroy(u[1]);
  Destroy(u[3]);
  ASSERT_EQ(s->Count(), 3);
  // The initial count and the maximum health follow the largest size the squad has had, not the
  // living members: three are left, yet the values stay at 5 and 150.
  EXPECT_EQ(s->GetInitialMemberCount(), 5);
  EXPECT_FLOAT_EQ(s->GetMaxHealth(), 150.0f);
  // The type costs 500 for every role: 500 / 5 x (5 - 3).
  EXPECT_EQ(s->GetReinforceCost(0x1234u), 200);
  // The total health, in contrast, sums the members still there.
  EXPECT_EQ(s->GetTotalHealth(), 3 * 30);
  // Members keep their joining order.
  EXPECT_EQ(s->GetUnitIndex(0), 10);
  EXPECT_EQ(s->GetUnitIndex(1), 12);
  EXPECT_EQ(s->GetUnitIndex(2), 14);
  // A squad that never had members costs nothing (no division by 0).
  SYP_PredefinedSquad locEmpty(77);
  EXPECT_EQ(locEmpty.GetReinforceCost(0x1234u), 0);
}

TEST_F(SYP_SquadTest, FootprintsOfInfantryAndVehicleSquads)
{
  // Infantry of radius 1 and 5 members: 1 x ((5 + 1) / 2) + 2.
  MakeSquad(1, 0, 5, "rifleman");
  EXPECT_FLOAT_EQ(f.mySquads->FindSquad(1)->GetFootprintRadius(), 5.0f);
  // Vehicles of radius 3 and 3 members: (3 + 1) x 3.
  MakeSquad(2, 10, 3, "tank");
  EXPECT_FLOAT_EQ(f.mySquads->FindSquad(2)->GetFootprintRadius(), 12.0f);
  SYP_PredefinedSquad locEmpty(78);
  // Without members the radius is plain 0; the constant 2 of the infantry formula does not show.
  EXPECT_FLOAT_EQ(locEmpty.GetFootprintRadius(), 0.0f);
}

TEST_F(SYP_SquadTest, TheLeaderPassesOnAndTheLastMemberTakesTheSquad)
{
  std::vector<SYP_Unit*> u = MakeSquad(3, 20, 3, "rifleman");
  // The second member leads, so the hand-over to the first member below can be told from a leader
  // picked by joining order at the start.
  u[1]->SetSquadLeader(true);
  EXPECT_EQ(f.mySquads->GetSquadLeader(3), u[1]);
  EXPECT_TRUE(f.mySquads->IsSquadLeader(*u[1]));
  EXPECT_FALSE(f.mySquads->IsSquadLeader(*u[0]));
  Destroy(u[1]);
  // The first existing member takes the flag.
  EXPECT_TRUE(u[0]->IsSquadLeader());
  EXPECT_EQ(f.mySquads->GetSquadLeader(3), u[0]);
  Destroy(u[0]);
  EXPECT_TRUE(u[2]->IsSquadLeader());
  // With keepEmpty the empty squad stays; the next removal sweep drops it.
  Destroy(u[2], true);
  ASSERT_NE(f.mySquads->FindSquad(3), nullptr);
  EXPECT_EQ(f.mySquads->FindSquad(3)->Count(), 0);
  f.mySquads->RemoveEmptySquads();
  EXPECT_EQ(f.mySquads->FindSquad(3), nullptr);
  // Squad id 0 is no squad.
  SYP_Unit* locLoner = f.Make(30, "jeep", 100, 200);
  EXPECT_EQ(f.mySquads->AddUnit(*locLoner), 0);
  // No squads at all: the sweep dropped squad 3, and the loner with id 0 did not make a squad of
  // its own.
  EXPECT_EQ(f.mySquads->GetNumSquads(), 0);
}

TEST_F(SYP_SquadTest, TriggerBlowersSendsOneBlowAMemberAndReturns)
{
  std::vector<SYP_Unit*> u = MakeSquad(6, 40, 4, "rifleman");
  // Member 42 gets no blower and has to be passed over, so the expected calls go from 41 straight
  // to 43.
  for (int i : {0, 1, 3})
    ZAVP_ClientUnitFixture::SetBlower(*u[i], locBlowerPointer);
  SYP_PredefinedSquad* s = f.mySquads->FindSquad(6);
  // The game removes blown members only with later destroy events: the
  // squad is unchanged while the orders go, and must not wait for it.
  s->TriggerBlowers();
  EXPECT_EQ(f.myGame.Calls(), (std::vector<std::string>{"BlowerBlow 3 40", "BlowerBlow 3 41", "BlowerBlow 3 43"}));
  EXPECT_EQ(s->Count(), 4);
  // A game that destroys each blown member at once changes nothing.
  f.myGame.ClearCalls();
  // This runs after each recorded call, while TriggerBlowers is still at work, so the member list
  // shrinks under it. A plain walk by index over the live list would lose one: with 40 gone, 41
  // moves to index 0 and index 1 is already 42.
  f.myGame.myAfterCall = [&](const std::string& aCall) {
    // The unit id is the last word of the line: "BlowerBlow 3 41" gives 41.
    const int locId = std::stoi(aCall.substr(aCall.rfind(' ') + 1));
    Destroy(SYP_UnitContainer::LookupUnit(locId), true);
  };
  s->TriggerBlowers();
  // Left in place, the callback would go on destroying units after later calls.
  f.myGame.myAfterCall = nullptr;
  EXPECT_EQ(f.myGame.Calls(), (std::vector<std::string>{"BlowerBlow 3 40", "BlowerBlow 3 41", "BlowerBlow 3 43"}));
  EXPECT_EQ(s->Count(), 1);
  EXPECT_EQ(s->GetUnitIndex(0), 42);
  EXPECT_EQ(s->GetNthBlower(0), nullptr);
}

TEST_F(SYP_SquadTest, OrdersGoMemberByMemberToTheGame)
{
  std::vector<SYP_Unit*> u = MakeSquad(8, 50, 3, "rifleman");
  SYP_PredefinedSquad* s = f.mySquads->FindSquad(8);
  s->KillAll();
  s->SetTeamAll(2);
  s->Stop();
  // KillAll and SetTeamAll send one order for each member in joining order, while Stop sends a
  // single order that names the squad, 8.
  EXPECT_EQ(f.myGame.Calls(), (std::vector<std::string>{"KillUnit 50", "KillUnit 51", "KillUnit 52", "SetUnitTeam 50 2",
                                                       "SetUnitTeam 51 2", "SetUnitTeam 52 2", "StopSquad 3 8"}));
  // A member of another owner: a squad stop sends nothing.
  f.myGame.ClearCalls();
  u[2]->SetOwner(f.OtherInfo());
  s->Stop();
  EXPECT_TRUE(f.myGame.Calls().empty());
  // Fire behaviour goes to the local player's members and stops at a refusal.
  f.myGame.Script("SetUnitFireBehaviour", {true, false});
  // All three members are the local player's again, so each would be asked. The scripted answers
  // are true for 50 and false for 51, which leaves two calls and none for 52.
  u[2]->SetOwner(f.LocalInfo());
  EXPECT_FALSE(s->SetFireBehaviour(1));
  EXPECT_EQ(f.myGame.CallsOf("SetUnitFireBehaviour").size(), 2u);
  // Without a connected game nothing leaves and nothing breaks.
  ZAVP_Root::ourGame = nullptr;
  // The recording game is only detached from the global, so it can still be read for orders that
  // should not have come.
  f.myGame.ClearCalls();
  s->KillAll();
  s->TriggerBlowers();
  EXPECT_TRUE(f.myGame.Calls().empty());
}

TEST_F(SYP_SquadTest, ASeventhMemberIsRefused)
{
  MakeSquad(9, 60, 6, "rifleman");
  // Making the seventh unit works; the limit belongs to AddUnit. The unit keeps squad id 9 after
  // the refusal, so the removal further down is aimed at the full squad.
  SYP_Unit* locSeventh = f.Make(70, "rifleman", 300, 300, 9);
  ASSERT_NE(locSeventh, nullptr);
  // The capture must exist before the refused call. It counts the report by its text, so a changed
  // condition in the squad's assertion has to be changed here as well.
  ZavDebugCapture locLog;
  EXPECT_EQ(f.mySquads->AddUnit(*locSeventh), -1);
  EXPECT_EQ(locLog.CountErrors("myUnits.Count() < MAX_MEMBERS"), 1);
  SYP_PredefinedSquad* s = f.mySquads->FindSquad(9);
  EXPECT_EQ(s->Count(), SYP_PredefinedSquad::MAX_MEMBERS);
  // The refusal leaves the bookkeeping alone: the count does not become 7, nor the maximum health
  // 210.
  EXPECT_EQ(s->GetInitialMemberCount(), 6);
  EXPECT_FLOAT_EQ(s->GetMaxHealth(), 6 * 30.0f);
  // Its removal from the squad finds nothing to remove and keeps the six.
  f.mySquads->RemoveUnit(*locSeventh, false);
  EXPECT_EQ(s->Count(), 6);
}

TEST_F(SYP_SquadTest, SquadsComeBackFromASaveEqual)
{
  // The values a squad has to bring back without its members, since the units are destroyed before
  // the save.
  struct Saved
  {
    int myId;
    float myMaxHealth;
    int myInitialCount;
    int myName;
    bool operator==(const Saved& o) const
    {
      // The health is compared exactly, without a tolerance: the float must come back just as it
      // was written.
      return myId == o.myId && myMaxHealth == o.myMaxHealth && myInitialCount == o.myInitialCount &&
             myName == o.myName;
    }
  };
  auto locState = [](const SYP_SquadContainer& c) {
    std::vector<Saved> locOut;
    for (int i = 0; i < c.GetNumSquads(); ++i)
    {
      const SYP_PredefinedSquad* s = c.GetSquadAt(i);
      locOut.push_back(Saved{s->GetSquadId(), s->GetMaxHealth(), s->GetInitialMemberCount(), s->GetSquadName()});
    }
    return locOut;
  };
  // Squads 5 (four riflemen) and 2 (two tanks), in that order, and 11 with
  // only its feedback; then every unit goes, the squads stay.
  std::vector<SYP_Unit*> a = MakeSquad(5, 0, 4, "rifleman");
  std::vector<SYP_Unit*> b = MakeSquad(2, 10, 2, "tank");
  // Squad 11 has no units; this call creates it, and a null parasite is accepted.
  EXPECT_TRUE(f.mySquads->InitSquadFeedback(11, nullptr, 0x5A5A));
  EXPECT_TRUE(f.mySquads->InitSquadFeedback(5, nullptr, 0x1111));
  // The keep flag lets the squads outlive their last members; otherwise they would be missing from
  // the save.
  for (SYP_Unit* u : a)
    Destroy(u, true);
  for (SYP_Unit* u : b)
    Destroy(u, true);
  const std::vector<Saved> locBefore = locState(*f.mySquads);
  ASSERT_EQ(locBefore.size(), 3u);
  // 4 x 30 is 120 and 2 x 200 is 400, both kept from the time the squads were full. Squad 2 got no
  // feedback call, so its name is 0.
  EXPECT_EQ(locBefore[0], (Saved{5, 120.0f, 4, 0x1111}));
  EXPECT_EQ(locBefore[1], (Saved{2, 400.0f, 2, 0}));
  // The key ties the saved record to its object, so it is read before the container goes and
  // handed to the new one.
  const uint32_t locKey = f.mySquads->GetKey();

  const std::string locPath = f.myDir.File("squads.sav");
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_WRITE));
    ASSERT_TRUE(SYCO_PersistenceManager::Save("squads.sav", locFile));
    ASSERT_TRUE(locFile.Close());
  }
  // The old container goes first, so no value can be left over from it. Then the order matters:
  // StartLoad takes the file, the new container appears under the old key, and FinishLoad comes
  // once the object that receives the data exists.
  f.mySquads.reset();
  KF_File locFile;
  ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_READ));
  ASSERT_TRUE(SYCO_PersistenceManager::StartLoad("squads.sav", locFile));
  f.mySquads.reset(new SYP_SquadContainer(locKey));
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  EXPECT_EQ(locState(*f.mySquads), locBefore);
  // The new container has also become the one the static lookups use; GetSquad(2) must reach the
  // same squad through it.
  EXPECT_EQ(SYP_SquadContainer::ourLocalSquads, f.mySquads.get());
  EXPECT_EQ(SYP_UnitContainer::GetSquad(2), f.mySquads->FindSquad(2));
}

// The second half of the fresh-process test: started by it as a child.
TEST_F(SYP_SquadTest, LoadsTheSquadsGivenToThisProcess)
{
  const char* locIn = Env("SYP_SQUADS_IN");
  const char* locKey = Env("SYP_SQUADS_KEY");
  const char* locDump = Env("SYP_SQUADS_DUMP");
  // In an ordinary run of all tests the variables are missing, and the test is skipped rather than
  // failed.
  if (!locIn || !locKey || !locDump)
    GTEST_SKIP() << "runs as the child of TheSquadsComeBackInAFreshProcess";
  f.mySquads.reset();
  ASSERT_TRUE(SycoStartLoadFrom(locIn));
  f.mySquads.reset(new SYP_SquadContainer((uint32_t)std::atoi(locKey)));
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  // The temporary stream closes at the end of this statement, so the dump is complete before the
  // parent reads it.
  std::ofstream(locDump, std::ios::binary) << Describe(*f.mySquads);
}

TEST_F(SYP_SquadTest, TheSquadsComeBackInAFreshProcess)
{
  std::vector<SYP_Unit*> a = MakeSquad(7, 0, 5, "rifleman");
  std::vector<SYP_Unit*> b = MakeSquad(3, 10, 3, "tank");
  EXPECT_TRUE(f.mySquads->InitSquadFeedback(3, nullptr, 4242));
  Destroy(a[0], true);
  Destroy(a[4], true);
  Destroy(b[1], true);
  const std::string locBefore = Describe(*f.mySquads);
  // Squad 7 was made before squad 3 and stands first. 5 x 30 is 150 and 3 x 200 is 600, although 3
  // and 2 members are left.
  EXPECT_EQ(locBefore, "squad 7 initial 5 health 150 name 0 members 3 resupplying 0\n"
                       "squad 3 initial 3 health 600 name 4242 members 2 resupplying 0\n");
  ASSERT_TRUE(SycoSavePersistentTo(f.myDir.File("squads.sav")));
  int locStatus = -1;
  // /proc/<pid>/exe is the running test program itself, so the child is the same build, filtered
  // down to the loading test. Its error output is joined to its normal output for the message
  // below.
  const std::string locOutput = ZavRunCommand(
    "SYP_SQUADS_IN='" + f.myDir.File("squads.sav") + "' SYP_SQUADS_KEY=" + std::to_string(f.mySquads->GetKey()) +
      " SYP_SQUADS_DUMP='" + f.myDir.File("dump.txt") + "' /proc/" + std::to_string(getpid()) +
      "/exe --gtest_filter=SYP_SquadTest.LoadsTheSquadsGivenToThisProcess 2>&1",
    &locStatus);
  // A child that skipped its test would also end with 0; it is the dump compared at the end that
  // shows the load took place.
  ASSERT_EQ(locStatus, 0) << locOutput;
  // The members come back with their units' own create events, not here.
  std::string locExpected = locBefore;
  for (const char* locCount : {"members 3", "members 2"})
    locExpected.replace(locExpected.find(locCount), std::string(locCount).size(), "members 0");
  EXPECT_EQ(SycoReadFileBytes(f.myDir.File("dump.txt")), locExpected);
}

TEST_F(SYP_SquadTest, OrdersGoOnlyToMembersWithTheRightParts)
{
  // 80 has a mover and a weapon, 81 a mover, 82 neither.
  std::vector<SYP_Unit*> u = MakeSquad(12, 80, 3, "rifleman");
  u[0]->SetMover(new SYP_Mover(u[0]));
  u[0]->SetShooter(new SYP_MultipleShooter(u[0]));
  u[1]->SetMover(new SYP_Mover(u[1]));
  SYP_Unit* t = f.Make(90, "tank", 300, 300);
  t->SetContainer(new SYP_Container(t));
  SYP_PredefinedSquad* s = f.mySquads->FindSquad(12);
  s->AttackPosition(KC_Vector3f(1, 2, 3), 7);
  // The squad follows one of its own members: 81 is not sent after itself and 82 cannot move,
  // which leaves the one order "MoverFollow 3 80 81 0".
  s->Follow(*u[1]);
  EXPECT_FALSE(s->LoadInto(*t, 5));  // not every member moves
  u[0]->AddQueuedOrder(0, KC_Vector3f(5, 0, 5));
  u[1]->AddQueuedOrder(0, KC_Vector3f(6, 0, 6));
  // Lists are matched to members by index: 80 takes the list with x = 10 and 81 the one with x =
  // 20. The list with x = 30 belongs to 82, which has no mover, so it never shows up in the calls.
  KC_GrowingArray<KC_Vector3f> locLists[3];
  for (int i = 0; i < 3; ++i)
  {
    locLists[i].Init(4, 4);
    locLists[i].Add(KC_Vector3f(10.0f * (i + 1), 0, 1));
  }
  // Keep flag 0: the moving members' queues are cleared first.
  s->MoveAlongWaypoints(&f.myPlayer, locLists, 3, 1, 0, 3, 4);
  // The keep flag is the third of the four numbers at the end: 0 in "1 4 0 3" here, 1 in "1 4 1 3"
  // further down.
  EXPECT_EQ(f.myGame.Calls(), (std::vector<std::string>{
                                "AttackPosition 3 80 1 2 3 7",
                                "MoverFollow 3 80 81 0",
                                "MoveAlongWaypoints 3 80 [10 0 1] 1 4 0 3",
                                "MoveAlongWaypoints 3 81 [20 0 1] 1 4 0 3",
                              }));
  EXPECT_EQ(u[0]->GetQueuedOrders()->Count(), 0);
  EXPECT_EQ(u[1]->GetQueuedOrders()->Count(), 0);
  // Fewer lists than members: reported, and the member without one is left.
  f.myGame.ClearCalls();
  ZavDebugCapture locLog;
  s->MoveAlongWaypoints(&f.myPlayer, locLists, 1, 1, 1, 3, 4);
  EXPECT_EQ(locLog.CountErrors("myUnits.Count() <= someSquadWaypoints.Count()"), 1);
  EXPECT_EQ(f.myGame.Calls(), (std::vector<std::string>{"MoveAlongWaypoints 3 80 [10 0 1] 1 4 1 3"}));
  EXPECT_EQ(s->GetNthContainer(0), nullptr);
  EXPECT_FALSE(s->AllHaveMovers());
  EXPECT_TRUE(s->HasMover());
}

namespace
{
  // The silent sound engine is up before the units and goes after them.
  class SYP_SquadFeedbackTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myEngine.IsUp());
      ASSERT_TRUE(f.IsReady());
      const std::string locWav = f.myDir.File("voice.wav");
      ASSERT_TRUE(ks2test::WriteWav(locWav, 22050, 1, 0.5));
      ks2test::Spec locSpec;
      locSpec.myName = "File";
      locSpec.myFile = locWav;
      locSpec.myEnvelope = {{0, 1}, {200, 0}};
      mySounds.reset(ks2test::MakeSoundList(f.myDir.Path(), "voices",
                                            ks2test::SoundRecord("Go", 2, {locSpec}) +
                                              ks2test::SoundRecord("Halt", 2, {locSpec})));
      ASSERT_NE(mySounds, nullptr);
      // Just these two names are registered; "Nobody" stays unknown to the sound system.
      for (const char* locName : {"Go", "Halt"})
        ASSERT_TRUE(KS2_Utility::AddManagedSound(ks2test::SoundTypes(mySounds.get())->GetMember(locName), 0));
      // A squad parasite's data: start and stop feedback, and an "all
      // aboard" that names a sound nobody has.
      sycotest::WriteFile(f.myDir.File("squadparasite.velmtype"),
                          "CLASS SquadFeedback\n{\n\tTEXT mySound\n\tNUMBER myBaseFrequency 0\n"
                          "\tNUMBER mySpeedShiftFlag 0\n\tNUMBER myDopplerShiftFlag 0\n}\n"
                          "CLASS SquadParasite\n{\n\tSquadFeedback mySquadLeaderStartMovingFeedback\n"
                          "\tSquadFeedback mySquadLeaderStopMovingFeedback\n\tSquadFeedback myAllAboardFeedback\n}\n");
      // The schema above has no get-out-of-here member, so that entry is missing altogether. That
      // is a different case from the all-aboard entry, which exists but names an unknown sound.
      const std::string locPath = sycotest::CompileText(
        f.myDir.Path(), "squadparasite",
        "INCLUDE squadparasite.velmtype\nSquadParasite squad\n{\n"
        "\tmySquadLeaderStartMovingFeedback\n\t{\n\t\tmySound Go\n\t\tmyBaseFrequency 11025\n"
        "\t\tmyDopplerShiftFlag 1\n\t}\n"
        "\tmySquadLeaderStopMovingFeedback\n\t{\n\t\tmySound Halt\n\t\tmySpeedShiftFlag 1\n\t}\n"
        "\tmyAllAboardFeedback\n\t{\n\t\tmySound Nobody\n\t}\n}\n");
      ASSERT_FALSE(locPath.empty());
      myData.reset(Zek::Create(locPath.c_str(), false));
      ASSERT_NE(myData, nullptr);
      myParasite = myData->GetMember("squad");
      ASSERT_NE(myParasite, nullptr);
    }

    ks2test::Engine myEngine;
    ZAVP_ClientUnitFixture f;
    std::unique_ptr<Zek> mySounds;
    std::unique_ptr<Zek> myData;
    // Points into myData and is valid as long as that is; it is not deleted on its own.
    const Zek* myParasite = nullptr;
  };
}

TEST_F(SYP_SquadFeedbackTest, TheLeadersMovesPlayTheSquadsSounds)
{
  SYP_Unit* u = f.Make(30, "rifleman", 120, 140, 5);
  ASSERT_NE(u, nullptr);
  f.mySquads->AddUnit(*u);
  ZavDebugCapture locLog;
  EXPECT_TRUE(f.mySquads->InitSquadFeedback(5, myParasite, 0x77));
  // The sound nobody has is reported; the missing "get out of here" is not.
  EXPECT_EQ(locLog.CountErrors("Assertion failed: s "), 1);
  SYP_PredefinedSquad* s = f.mySquads->FindSquad(5);
  EXPECT_EQ(s->GetSquadName(), 0x77);
  const SYP_PredefinedSquad::FeedbackSetting& locStart = s->GetFeedback(SYP_PredefinedSquad::FEEDBACK_START_MOVING);
  EXPECT_EQ(locStart.mySoundId, KC_Adler32Hash("Go"));
  EXPECT_EQ(locStart.myBaseFrequency, 11025);
  EXPECT_TRUE(locStart.myDopplerShiftFlag);
  ASSERT_NE(s->GetStartMovingSound(), nullptr);
  ASSERT_NE(s->GetStopMovingSound(), nullptr);
  EXPECT_TRUE(s->GetStopMovingSound()->myPitchBySpeedFlag);
  // Both ways of having no sound end in null: an entry that is missing and an entry whose sound is
  // not known.
  EXPECT_EQ(s->GetGetOutOfHereSound(), nullptr);
  EXPECT_EQ(s->GetAllAboardSound(), nullptr);
  EXPECT_FALSE(s->GetStartMovingSound()->IsPlaying());
  f.mySquads->PlayStartMovingFeedback(*u);
  EXPECT_TRUE(s->GetStartMovingSound()->IsPlaying());
  EXPECT_FLOAT_EQ(s->GetStartMovingSound()->myPosition.x, 120.0f);
  EXPECT_FLOAT_EQ(s->GetStartMovingSound()->myPosition.z, 140.0f);
  EXPECT_FLOAT_EQ(s->GetStartMovingSound()->myFadeDuration, 0.3f);
  EXPECT_FALSE(s->GetStopMovingSound()->IsPlaying());
  // A unit of no squad plays nothing.
  SYP_Unit* locLoner = f.Make(31, "rifleman", 10, 10);
  f.mySquads->PlayStopMovingFeedback(*locLoner);
  EXPECT_FALSE(s->GetStopMovingSound()->IsPlaying());
}

TEST_F(SYP_SquadTest, CopiesComeFromTheConsoleForTheLocalPlayerAndFromTheGameOtherwise)
{
  MakeSquad(13, 100, 2, "rifleman");
  SYP_PredefinedSquad* s = f.mySquads->FindSquad(13);
  ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
  // The command handler is a lambda without a capture and cannot reach a local variable, hence the
  // static. The clear matters when the test is repeated in one process.
  static std::vector<std::string> ourLines;
  ourLines.clear();
  SY3D_Console::AddCommand("CreateUnit", [](char* aBuffer) {
    ourLines.push_back(aBuffer);
    return true;
  }, 0, "");
  EXPECT_TRUE(s->CreateCopies(&f.myPlayer, KC_Vector3f(1.5f, 2, 3)));
  SY3D_Console::Destroy();
  // std::to_string writes six decimals for a float, so 1.5 becomes "1.500000"; the type's index
  // follows the position.
  const std::string locLine = "1.500000 2.000000 3.000000 " + std::to_string(f.Type("rifleman")->GetIndex());
  ASSERT_EQ(ourLines.size(), 2u);
  EXPECT_NE(ourLines[0].find(locLine), std::string::npos) << ourLines[0];
  EXPECT_TRUE(f.myGame.Calls().empty());
  // Another player's copies are asked of the game; a refusal stops them.
  SYCO_TestPlayer locOther(&f.myMission, 5, nullptr);
  // One refusal is scripted, for the first of the two copies, so one call is recorded instead of
  // two. The next CreateCopies sends both, which makes 1 + 2 = 3 calls at the end.
  f.myGame.Script("CreateUnit", {false});
  EXPECT_FALSE(s->CreateCopies(&locOther, KC_Vector3f(1, 2, 3)));
  EXPECT_EQ(f.myGame.Calls(), (std::vector<std::string>{"CreateUnit 5 1 2 3 0"}));
  EXPECT_TRUE(s->CreateCopies(&locOther, KC_Vector3f(1, 2, 3)));
  EXPECT_EQ(f.myGame.CallsOf("CreateUnit").size(), 3u);
}

TEST_F(SYP_SquadFeedbackTest, ATransportFallingToAQuarterOfItsHealthPlaysItsPassengersCallToGetOut)
{
  sycotest::WriteFile(f.myDir.File("getout.velmtype"),
                      "CLASS SquadFeedback\n{\n\tTEXT mySound\n\tNUMBER myBaseFrequency 0\n"
                      "\tNUMBER mySpeedShiftFlag 0\n\tNUMBER myDopplerShiftFlag 0\n}\n"
                      "CLASS SquadParasite\n{\n\tSquadFeedback mySquadLeaderStartMovingFeedback\n"
                      "\tSquadFeedback mySquadLeaderStopMovingFeedback\n\tSquadFeedback myGetOutOfHereFeedback\n}\n");
  const std::string locPath =
    sycotest::CompileText(f.myDir.Path(), "getout",
                          "INCLUDE getout.velmtype\nSquadParasite squad\n{\n"
                          "\tmySquadLeaderStartMovingFeedback\n\t{\n\t\tmySound Go\n\t}\n"
                          "\tmySquadLeaderStopMovingFeedback\n\t{\n\t\tmySound Halt\n\t}\n"
                          "\tmyGetOutOfHereFeedback\n\t{\n\t\tmySound Halt\n\t}\n}\n");
  ASSERT_FALSE(locPath.empty());
  std::unique_ptr<Zek> locData(Zek::Create(locPath.c_str(), false));
  ASSERT_NE(locData, nullptr);
  // The passenger is in squad 5 and the tank in none, so the voice has to come from the
  // passenger's squad.
  SYP_Unit* locPassenger = f.Make(30, "rifleman", 120, 140, 5);
  ASSERT_NE(locPassenger, nullptr);
  f.mySquads->AddUnit(*locPassenger);
  ASSERT_TRUE(f.mySquads->InitSquadFeedback(5, locData->GetMember("squad"), 0x77));
  KS2_Sound* locVoice = f.mySquads->FindSquad(5)->GetGetOutOfHereSound();
  ASSERT_NE(locVoice, nullptr);
  // The tank's maximum health is 200: a quarter is 50.
  SYP_Unit* locTank = f.Make(31, "tank", 300, 310);
  ASSERT_NE(locTank, nullptr);
  SYP_Container* locHold = new SYP_Container(locTank);
  locTank->SetContainer(locHold);
  struct Case
  {
    int myFrom, myTo;
    bool myOccupiedFlag, myPlaysFlag;
  };
  // The voice plays when the health goes from above 50 to 50 or less with someone aboard. 51 to 50
  // crosses the limit; 50 to 40 starts on it and stays silent; 60 to 0 plays even though nothing
  // is left of the tank; 40 to 60 goes up.
  const Case locCases[] = {
    {200, 60, true, false}, {200, 50, true, true}, {51, 50, true, true},  {50, 40, true, false},
    {60, 0, true, true},    {40, 60, true, false}, {200, 10, false, false},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(std::to_string(c.myFrom) + " -> " + std::to_string(c.myTo));
    // Several cases in a row want the passenger aboard, so he is added only when the hold is
    // empty.
    if (c.myOccupiedFlag && locHold->GetOccupants().Count() == 0)
      locHold->AddOccupant(locPassenger);
    else if (!c.myOccupiedFlag)
      locHold->RemoveOccupant(locPassenger);
    locTank->SetHealth(c.myFrom, 0, false);
    // The case before may have left the voice playing: without the stop, {50, 40} would still hear
    // {51, 50}. The position is zeroed for the same reason.
    locVoice->Stop();
    locVoice->myPosition = KC_Vector3f(0.0f, 0.0f, 0.0f);
    locTank->SetHealth(c.myTo, 0, false);
    EXPECT_EQ(locVoice->IsPlaying(), c.myPlaysFlag);
    if (c.myPlaysFlag)
    {
      // The voice sounds at the tank, not at (120, 140) where the passenger was made.
      EXPECT_FLOAT_EQ(locVoice->myPosition.x, 300.0f);
      EXPECT_FLOAT_EQ(locVoice->myPosition.z, 310.0f);
      EXPECT_FLOAT_EQ(locVoice->myFadeDuration, 0.3f);
    }
  }
  locHold->RemoveOccupant(locPassenger);
}

TEST_F(SYP_SquadTest, OnlyTheLocalPlayersMembersAskForTheirFreshPicture)
{
  std::vector<SYP_Unit*> u = MakeSquad(14, 60, 2, "rifleman");
  ASSERT_EQ(u.size(), 2u);
  // The foreign unit joins before the last local one, so the calls show that it is passed over and
  // does not end the walk: 63 is still asked.
  SYP_Unit* locForeign = f.Make(62, "rifleman", 120, 100, 14, f.OtherInfo(), 2);
  ASSERT_NE(locForeign, nullptr);
  ASSERT_EQ(f.mySquads->AddUnit(*locForeign), 1);
  SYP_Unit* locLast = f.Make(63, "rifleman", 125, 100, 14);
  ASSERT_NE(locLast, nullptr);
  ASSERT_EQ(f.mySquads->AddUnit(*locLast), 1);
  f.myGame.ClearCalls();
  f.mySquads->FindSquad(14)->RequestOwned();
  EXPECT_EQ(f.myGame.Calls(), (std::vector<std::string>{
                                "RequestUnitUpdate 3 60",
                                "RequestUnitUpdate 3 61",
                                "RequestUnitUpdate 3 63",
                              }));
  // The unit's own request goes out for the local player's units only.
  f.myGame.ClearCalls();
  locForeign->RequestUnitUpdate();
  u[0]->RequestUnitUpdate();
  EXPECT_EQ(f.myGame.Calls(), (std::vector<std::string>{"RequestUnitUpdate 3 60"}));
}
