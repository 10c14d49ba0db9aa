// The commander AI's boards: subjects and posts, the shared mission and
// preferred-mission filters, the communication posts, the refresh of an AI's
// own mission messages, and the victory-location analyser's need post.
#include "sy_cai_analyser.h"
#include "sy_cai_blackboard.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_platoon.h"
#include "sy_cai_interaiposts.h"
#include "sy_cai_zone.h"

#include "sy_cai_unitfixture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  // Only the identifying fields are set here, and the rest keep what the post's constructor gives
  // them. A test that needs the active flag or the air cover flag sets it on the result before
  // adding the post.
  SY_CAI_BlackboardPost MissionMessage(int anAI, int aPlatoon, int aMission, int aTargetType, int aKey)
  {
    SY_CAI_BlackboardPost p(SY_CAI_INTER_AI_MISSION_MESSAGE_POST);
    p.myInterAiMissionMessage.myAINumber = anAI;
    p.myInterAiMissionMessage.myPlatoonID = aPlatoon;
    p.myInterAiMissionMessage.myMissionID = aMission;
    p.myInterAiMissionMessage.myTargetType = aTargetType;
    p.myInterAiMissionMessage.myTargetKey = aKey;
    return p;
  }

  // The three fields are the ones the board filters and removes by: the key alone when collecting,
  // key with team in one removal, and the AI number in the other.
  SY_CAI_BlackboardPost Preferred(int aKey, int aTeam, int anAI)
  {
    SY_CAI_BlackboardPost p(SY_CAI_INTER_AI_PREFERRED_MISSION_MESSAGE_POST);
    p.myPreferredMission.myTargetKey = aKey;
    p.myPreferredMission.myTeam = aTeam;
    p.myPreferredMission.myAINumber = anAI;
    return p;
  }

  // Subjects 7, 8 and 9 hold the communication posts, the mission messages and the preferred
  // missions. The shared calls assert when their subject is absent, so tests of those calls start
  // from this board.
  std::unique_ptr<SY_CAI_Blackboard> SharedBoard()
  {
    std::unique_ptr<SY_CAI_Blackboard> b(new SY_CAI_Blackboard);
    for (int s : {7, 8, 9})
      EXPECT_TRUE(b->AddSubject(s));
    return b;
  }

  // The ids come back in stored order, which lets a test see how a removal rearranges the posts.
  // The board must have subject 8, because FindSubject gives null for an unknown one and the
  // result is used unchecked.
  std::vector<int> MissionIds(const SY_CAI_Blackboard& aBoard)
  {
    std::vector<int> r;
    for (const SY_CAI_BlackboardPost& p : aBoard.FindSubject(8)->myPosts)
      r.push_back(p.myInterAiMissionMessage.myMissionID);
    return r;
  }

  // An empty list is allowed and gives an array without keys.
  CAI_GrowingArray<int> Keys(std::initializer_list<int> someKeys)
  {
    CAI_GrowingArray<int> k(4, 4);
    for (int v : someKeys)
      k.Add(v);
    return k;
  }
}

TEST(SY_CAI_Blackboard, SubjectsAndPosts)
{
  SY_CAI_Blackboard b;
  // The ids are added out of order on purpose: 1 lands in the first place and 0 in the third.
  // Looking up a subject by its position instead of its id would fetch the wrong posts further
  // down.
  for (int s : {1, 2, 0, 3, 4, 5, 6})
    EXPECT_TRUE(b.AddSubject(s));
  // A duplicate id is refused and leaves the count at seven.
  EXPECT_FALSE(b.AddSubject(3));
  EXPECT_EQ(b.GetNumSubjects(), 7);
  EXPECT_EQ(b.FindSubject(8), nullptr);
  // A post is filed under the subject it was built with, so one for subject 8 is refused while the
  // board has no such subject.
  EXPECT_FALSE(b.AddPost(SY_CAI_BlackboardPost(8)));
  EXPECT_TRUE(b.AddPost(SY_CAI_BlackboardPost(6)));
  SY_CAI_BlackboardPost p(SY_CAI_MISSION_FINISHED_POST);
  p.myMissionFinished.myMissionID = 44;
  p.myMissionFinished.myPlatoonID = 1001;
  EXPECT_TRUE(b.AddPost(p));
  ASSERT_EQ(b.FindSubject(3)->myPosts.Count(), 1);
  EXPECT_EQ(b.FindSubject(3)->myPosts[0].myMissionFinished.myPlatoonID, 1001);
  // A mission fills a post whole.
  SY_CAI_BlackboardPost m(SY_CAI_MISSION_POST);
  m.myMission.Clear();
  m.myMission.myMissionID = 9;
  // Slot 29 lies far into the mission, so a post copied only in part would lose the 3.5 checked
  // below.
  m.myMission.myKillZones[29].myRadius = 3.5f;
  EXPECT_TRUE(b.AddPost(m));
  EXPECT_EQ(b.FindSubject(1)->myPosts[0].myMission.myKillZones[29].myRadius, 3.5f);
  // Clearing empties the subject but keeps it on the board: FindSubject(3) still finds it, and the
  // mission under subject 1 is untouched.
  b.ClearSubject(3);
  EXPECT_EQ(b.FindSubject(3)->myPosts.Count(), 0);
  EXPECT_EQ(b.FindSubject(1)->myPosts.Count(), 1);
}

TEST(SY_CAI_Blackboard, MissionMessagesAreFilteredByVictoryLocationKey)
{
  auto b = SharedBoard();
  b->AddPost(MissionMessage(0, 1, 10, SY_CAI_VICTORYLOCATION, 5));
  b->AddPost(MissionMessage(0, 2, 11, SY_CAI_VICTORYLOCATION, 6));
  b->AddPost(MissionMessage(1, 3, 12, SY_CAI_AREA, 6));
  b->AddPost(MissionMessage(1, 4, 13, SY_CAI_ENEMYGROUP, 99));
  // Keys restrict victory-location targets only. Mission 10 passes with key 5 and 11 is dropped
  // with key 6, yet 12 passes with the same key 6 because its target is an area, and 13 passes
  // with key 99 as an enemy group. Key 7 matches nothing and does no harm.
  const CAI_GrowingArray<int> locKeys = Keys({5, 7});
  CAI_GrowingArray<SY_CAI_BlackboardPost*> locPointers(4, 4);
  b->CollectMissionMessages(locKeys, locPointers);
  std::vector<int> locGot;
  for (SY_CAI_BlackboardPost* p : locPointers)
    locGot.push_back(p->myInterAiMissionMessage.myMissionID);
  EXPECT_EQ(locGot, (std::vector<int>{10, 12, 13}));
  // Pointers into the board.
  locPointers[0]->myInterAiMissionMessage.myETA = 77;
  EXPECT_EQ(b->FindMissionMessage(0, 1)->myInterAiMissionMessage.myETA, 77.0f);
  CAI_GrowingArray<SY_CAI_BlackboardPost> locCopies(4, 4);
  // For subject 8 the copying call applies the same filter as the pointer call, hence three posts
  // again.
  b->CollectPosts(8, locKeys, locCopies);
  EXPECT_EQ(locCopies.Count(), 3);
  // AI number and platoon must both match: platoon 2 exists, but under AI 0.
  EXPECT_EQ(b->FindMissionMessage(1, 2), nullptr);

  b->AddPost(Preferred(5, 1, 0));
  b->AddPost(Preferred(6, 1, 0));
  b->AddPost(Preferred(5, 2, 3));
  CAI_GrowingArray<SY_CAI_BlackboardPost> locPreferred(4, 4);
  // Preferred missions are filtered by key alone, so both posts for key 5 pass although their
  // teams differ, and the one for key 6 is left out.
  b->CollectPosts(9, locKeys, locPreferred);
  ASSERT_EQ(locPreferred.Count(), 2);
  EXPECT_EQ(locPreferred[1].myPreferredMission.myAINumber, 3);
  // Key and team must both match, so only the first post goes. Key 6 of team 1 and key 5 of team 2
  // stay, and the removal by AI 0 then takes the former.
  b->RemovePreferredPosts(5, 1);
  EXPECT_EQ(b->FindSubject(9)->myPosts.Count(), 2);
  b->RemovePreferredPostsOfAI(0);
  ASSERT_EQ(b->FindSubject(9)->myPosts.Count(), 1);
  EXPECT_EQ(b->FindSubject(9)->myPosts[0].myPreferredMission.myAINumber, 3);

  ZavAssertCatcher locAsserts;
  // Subject 7 is on the board, but this call does not accept it and raises one assertion.
  b->CollectPosts(7, locKeys, locCopies);
  EXPECT_EQ(locAsserts.Expressions().size(), 1u);
}

TEST(SY_CAI_Blackboard, RemovingAMissionMessageMovesTheLastIntoItsPlace)
{
  auto b = SharedBoard();
  for (int i = 0; i < 4; ++i)
    b->AddPost(MissionMessage(1, i, 20 + i, SY_CAI_AREA, 0));
  b->RemoveMissionMessage(1, 1, 21);
  // The last message, 23, fills the gap left by 21. Order is therefore not kept, and an index held
  // across a removal may name another message afterwards.
  EXPECT_EQ(MissionIds(*b), (std::vector<int>{20, 23, 22}));
  ZavAssertCatcher locAsserts;
  // Removing a message that is no longer there asserts and leaves the board unchanged.
  b->RemoveMissionMessage(1, 1, 21);
  EXPECT_EQ(locAsserts.Expressions(), std::vector<std::string>{"0"});
  EXPECT_EQ(MissionIds(*b), (std::vector<int>{20, 23, 22}));
}

TEST(SY_CAI_Blackboard, SharedReadsNeedTheirSubjects)
{
  SY_CAI_Blackboard b;
  // With only subject 7 present, the mission messages and the preferred missions both lack their
  // subject. Each call asserts once and returns, so the second one is still reached.
  b.AddSubject(7);
  ZavAssertCatcher locAsserts;
  CAI_GrowingArray<SY_CAI_BlackboardPost*> locPointers(4, 4);
  b.CollectMissionMessages(Keys({}), locPointers);
  b.RemovePreferredPostsOfAI(0);
  EXPECT_EQ(locAsserts.Expressions(), (std::vector<std::string>{"subjectIndex!=-1", "subjectIndex!=-1"}));
}

TEST(SY_CAI_Blackboard, CommunicationPostsReplaceTheirPlatoonsPost)
{
  auto b = SharedBoard();
  float x, z;
  int locUnit;
  // The outputs are uninitialised here, so the call itself must write -1 to all three when no post
  // matches.
  b->FindCommunicationPost(1, 5, x, z, locUnit);
  EXPECT_EQ(x, -1.0f);
  EXPECT_EQ(z, -1.0f);
  EXPECT_EQ(locUnit, -1);
  SY_CAI_BlackboardPost p(SY_CAI_INTER_AI_COMMUNICATION_POST);
  // The values run: AI 0, platoon 3, team 1, message kind 7, target key 5, unit 40, then the
  // position 10, 2, 20.
  p.myCommunication = {0, 3, 1, 7, 5, 40, 10, 2, 20};
  b->UpdateCommunicationPost(p);
  p.myCommunication = {0, 3, 1, 7, 5, 41, 11, 2, 21};
  b->UpdateCommunicationPost(p);
  // The platoon number is again 3, but the AI and the team differ, so this post is added beside
  // the first instead of replacing it.
  p.myCommunication = {2, 3, 2, 7, 5, 50, 12, 2, 22};
  b->UpdateCommunicationPost(p);
  EXPECT_EQ(b->FindSubject(7)->myPosts.Count(), 2);
  b->FindCommunicationPost(1, 5, x, z, locUnit);
  EXPECT_EQ(x, 11.0f);
  EXPECT_EQ(z, 21.0f);
  EXPECT_EQ(locUnit, 41);
  // Only AI 0's post goes. The remaining one has key 5 too, but belongs to team 2 and so does not
  // answer a search for team 1.
  b->RemoveCommunicationPosts(0, 3);
  b->FindCommunicationPost(1, 5, x, z, locUnit);
  EXPECT_EQ(locUnit, -1);
  ZavAssertCatcher locAsserts;
  // A post of another subject is rejected by the assertion and is not filed under its own subject
  // either.
  b->UpdateCommunicationPost(SY_CAI_BlackboardPost(8));
  EXPECT_EQ(locAsserts.Expressions(),
            std::vector<std::string>{"aPostToUpdate.mySubject==SY_CAI_INTER_AI_COMMUNICATION_POST"});
  EXPECT_EQ(b->FindSubject(8)->myPosts.Count(), 0);
}

TEST(SY_CAI_InterAiPosts, OwnPostsGetAtMostFiftyUnitIdsAndETAsWithinReach)
{
  SY_CAI_CommanderAI_Data d;
  d.myAINumber = 3;
  SY_CAI_Platoon* p = new SY_CAI_Platoon(&d);
  SY_CAI_Platoon* q = new SY_CAI_Platoon(&d);
  d.AddPlatoon(p);
  d.AddPlatoon(q);
  // The ids run from 500 to 569. A message takes the first 50, so its last entry is 549.
  for (int i = 0; i < 70; ++i)
    p->myUnitIDs.Add(static_cast<uint16_t>(500 + i));
  q->myUnitIDs.Add(7);
  p->myMission.myETA = 20000;
  q->myMission.myETA = 900;
  auto b = SharedBoard();
  SY_CAI_BlackboardPost a = MissionMessage(3, p->GetPlatoonID(), 1, SY_CAI_AREA, 0);
  a.myInterAiMissionMessage.myActiveFlag = true;
  b->AddPost(a);
  SY_CAI_BlackboardPost c = MissionMessage(3, q->GetPlatoonID(), 2, SY_CAI_AREA, 0);
  c.myInterAiMissionMessage.myActiveFlag = true;
  b->AddPost(c);
  b->AddPost(MissionMessage(4, q->GetPlatoonID(), 3, SY_CAI_AREA, 0));  // another AI's
  SY_CAI_UpdateInterAiPosts(d, *b, 1, 0.0f);
  // These references point into the board's own array. They are read before the later AddPost,
  // which may make that array grow.
  const SY_CAI_InterAiMissionMessage& m0 = b->FindSubject(8)->myPosts[0].myInterAiMissionMessage;
  EXPECT_EQ(m0.myNumberOfUnits, 50);
  EXPECT_EQ(m0.myUnitIds[49], 549);
  EXPECT_EQ(m0.myETA, 2000.0f);
  // The shortened ETA is also written back to the platoon's mission, so platoon and message agree.
  EXPECT_EQ(p->myMission.myETA, 2000.0f);
  const SY_CAI_InterAiMissionMessage& m1 = b->FindSubject(8)->myPosts[1].myInterAiMissionMessage;
  EXPECT_EQ(m1.myNumberOfUnits, 1);
  EXPECT_EQ(m1.myETA, 900.0f);
  EXPECT_EQ(b->FindSubject(8)->myPosts[2].myInterAiMissionMessage.myNumberOfUnits, 0);

  // ETAs are absolute: late in a match an ETA a little ahead stays, one far
  // ahead becomes now + 2000.
  p->myMission.myETA = 15000;
  // The reach is wider than the 2000 an excessive ETA is cut to. At time 12000, 15000 is 3000
  // ahead and stays, while 40000 is 28000 ahead and becomes 14000.
  q->myMission.myETA = 40000;
  SY_CAI_UpdateInterAiPosts(d, *b, 1, 12000.0f);
  EXPECT_EQ(b->FindSubject(8)->myPosts[0].myInterAiMissionMessage.myETA, 15000.0f);
  EXPECT_EQ(b->FindSubject(8)->myPosts[1].myInterAiMissionMessage.myETA, 14000.0f);

  ZavAssertCatcher locAsserts;
  // A message under this AI's number must name one of its platoons. The unknown 99999 raises the
  // assertion, while the two valid messages raise none.
  b->AddPost(MissionMessage(3, 99999, 4, SY_CAI_AREA, 0));
  SY_CAI_UpdateInterAiPosts(d, *b, 1, 0.0f);
  EXPECT_EQ(locAsserts.Expressions(), std::vector<std::string>{"platoon"});
}

TEST(SY_CAI_InterAiPosts, AirCoverPostsPublishTheUnitNearestTheTarget)
{
  SY_CAI_UnitFixture f;
  SY_CAI_GameUnit* u1 = f.Add(11, f.TYPE_TANK, 1, 1);
  SY_CAI_GameUnit* u2 = f.Add(12, f.TYPE_TANK, 1, 1);
  ASSERT_TRUE(u1 && u2);
  u1->SetPosition(KC_Vector3f(100, 1, 100));
  // Unit 12 is about 22 from the target in x and z, unit 11 about 566. The nearer one was added
  // last, so taking the platoon's first unit would fail.
  u2->SetPosition(KC_Vector3f(480, 2, 510));
  SY_CAI_CommanderAI_Data& d = f.myData;
  d.myAINumber = 1;
  SY_CAI_Zone locZone;
  locZone.myId = 6;
  locZone.myPosition = KC_Vector3f(500, 0, 500);
  d.myEnemyVictoryLocations.Add(&locZone);
  d.CollectVictoryLocationMiniZones();
  SY_CAI_Platoon* p = new SY_CAI_Platoon(&d);
  d.AddPlatoon(p);
  p->AddUnit(u1, false);
  p->AddUnit(u2, false);
  auto b = SharedBoard();
  // The message carries only key 6, not a position. It equals the zone's id, which leads to the
  // target point at (500, 500).
  SY_CAI_BlackboardPost m = MissionMessage(1, p->GetPlatoonID(), 5, SY_CAI_VICTORYLOCATION, 6);
  m.myInterAiMissionMessage.myNeedAirCover = true;
  b->AddPost(m);
  // The third argument is the team written into the communication post.
  SY_CAI_UpdateInterAiPosts(d, *b, 2, 0.0f);
  ASSERT_EQ(b->FindSubject(7)->myPosts.Count(), 1);
  const SY_CAI_CommunicationMessage& c = b->FindSubject(7)->myPosts[0].myCommunication;
  EXPECT_EQ(c.myAINumber, 1);
  EXPECT_EQ(c.myPlatoonID, p->GetPlatoonID());
  EXPECT_EQ(c.myTeam, 2);
  EXPECT_EQ(c.myMessageKind, 7);
  EXPECT_EQ(c.myTargetKey, 6);
  EXPECT_EQ(c.myUnitId, 12);
  EXPECT_EQ(c.myX, 480.0f);
  EXPECT_EQ(c.myY, 2.0f);
  EXPECT_EQ(c.myZ, 510.0f);
  // The zone is a local destroyed before the fixture, so its address must leave the fixture's data
  // first.
  d.myEnemyVictoryLocations.RemoveAll();
  d.ClearUnitLists();
}

TEST(SY_CAI_Analyser_VL, NeedPostFromTheHeldShares)
{
  struct Case
  {
    int myOwn, myNeutral, myEnemy;
    int myOwnObjectives, myNeutralObjectives, myEnemyObjectives;
    bool myTypeFive;
    float myValues[4];  // need, desperation, third, fourth
  };
  // first = (max(own, enemy) / n + 0.5) f; second 0.1 for one zone not held
  // by the enemy, (1 - enemy share) x 3.3333333 above 70 %, else 1; third and
  // fourth the same over the objective zones (1 and 0 without any).
  const std::vector<Case> locCases = {
    {1, 0, 4, 0, 0, 0, false, {1.3f, 0.1f, 1.0f, 0.0f}},
    {2, 2, 1, 1, 0, 1, false, {0.9f, 1.0f, 0.1f, 1.0f}},
    {1, 1, 8, 0, 1, 3, false, {1.3f, (1 - 0.8f) * 3.3333333f, 0.1f, 1.25f}},
    {3, 0, 0, 2, 0, 0, true, {1.05f, 1.0f, 1.0f, 1.05f}},
    {0, 1, 0, 0, 0, 0, false, {0.5f, 0.1f, 1.0f, 0.0f}},
  };
  // The factor f is 1 without a type 5 objective and 0.7 with one: the fourth row gives (3/3 +
  // 0.5) x 0.7 = 1.05. In the third row the enemy holds 8 of 10, giving 0.8 + 0.5 = 1.3 and 0.2 x
  // 3.3333333 for desperation.
  for (const Case& c : locCases)
  {
    SY_CAI_CommanderAI_Data d;
    // This vector owns the zones while the lists take plain addresses. Each zone is allocated
    // separately, so the addresses stay valid when the vector grows.
    std::vector<std::unique_ptr<SY_CAI_Zone>> locZones;
    auto locAdd = [&](CAI_GrowingArray<SY_CAI_Zone*>& aList, int aCount, int anObjectives) {
      for (int i = 0; i < aCount; ++i)
      {
        locZones.emplace_back(new SY_CAI_Zone);
        // The objectives are the first zones of each list, so their number must not exceed the
        // zone count.
        locZones.back()->myIsObjectiveFlag = i < anObjectives;
        aList.Add(locZones.back().get());
      }
    };
    locAdd(d.myOwnVictoryLocations, c.myOwn, c.myOwnObjectives);
    locAdd(d.myNeutralVictoryLocations, c.myNeutral, c.myNeutralObjectives);
    locAdd(d.myEnemyVictoryLocations, c.myEnemy, c.myEnemyObjectives);
    SY_CAI_Objective locObjective;
    locObjective.myObjectiveType = 5;
    if (c.myTypeFive)
      d.myObjectives.Add(&locObjective);
    SY_CAI_Blackboard b;
    b.AddSubject(SY_CAI_NEED_POST);
    SY_CAI_Analyser_VL a;
    // Init hands over the board and the data that Analyse works on, so it has to come first.
    ASSERT_TRUE(a.Init(&b, &d));
    a.Analyse();
    ASSERT_EQ(b.FindSubject(0)->myPosts.Count(), 1);
    const SY_CAI_NeedMessage& n = b.FindSubject(0)->myPosts[0].myNeed;
    EXPECT_EQ(n.myNeedType, 4);
    EXPECT_NEAR(n.myNeedFactor, c.myValues[0], 1e-5) << c.myOwn << c.myNeutral << c.myEnemy;
    EXPECT_NEAR(n.myDesperationFactor, c.myValues[1], 1e-5) << c.myOwn << c.myNeutral << c.myEnemy;
    EXPECT_NEAR(n.myThirdValue, c.myValues[2], 1e-5) << c.myOwn << c.myNeutral << c.myEnemy;
    EXPECT_NEAR(n.myFourthValue, c.myValues[3], 1e-5) << c.myOwn << c.myNeutral << c.myEnemy;
  }
  // No zones: no post.
  SY_CAI_CommanderAI_Data d;
  SY_CAI_Blackboard b;
  b.AddSubject(SY_CAI_NEED_POST);
  SY_CAI_Analyser_VL a;
  a.Init(&b, &d);
  a.Analyse();
  // The shares are divided by the number of zones, so without zones there is nothing to compute
  // and the subject stays empty.
  EXPECT_EQ(b.FindSubject(0)->myPosts.Count(), 0);
}
