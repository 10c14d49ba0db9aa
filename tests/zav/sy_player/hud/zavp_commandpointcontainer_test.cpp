// The command-point container: one command point per id, removal order, the
// look-ups at and on their radii, counts and sums over visible and hidden
// points, the hover that at most one point keeps, and the operations passed
// to every command point.
#include "zavp_commandpointcontainer.h"

#include "zav_debugcapture.h"
#include "zavp_commandpoint_fixture.h"
#include "zavp_perimeterpoint.h"
#include "kc_stringutils.h"
#include "syp_uihandler.h"

#include <gtest/gtest.h>

namespace
{
  using CP = ZAVP_CommandPoint;
  using PP = ZAVP_PerimeterPoint;

  // GoogleTest builds a new fixture object for every test, so each test starts with its own
  // container. State that the tests reach by class name, such as CP::ourMatch or
  // Model::ourDeleted, is static and not part of that object.
  class CommandPointContainerTest : public CommandPointWorld
  {
  protected:
    // Returns null as soon as the container returns null, so no perimeter point is made without a
    // command point to belong to. Perimeter points lie along x at 20, 40, 60 and so on from the
    // point. Their ids are the point's id times 100 plus the index: point 3 with four of them gets
    // 300 to 303, so more than 100 would run into the next point's ids. The arithmetic is unsigned
    // because signed overflow is undefined.
    CP* Add(int anId, const KC_Vector3f& aPosition, int anOwner = 0, int aPerimeterPoints = 0)
    {
      CP* locPoint = myContainer.Add(anId, MakeSetup(aPosition, anOwner));
      if (!locPoint)
        return nullptr;
      // The perimeter points' ids follow the point's, wrapping for ids made
      // from name hashes.
      for (int i = 0; i < aPerimeterPoints; ++i)
        locPoint->AddPerimeterPoint(new PP(aPosition + KC_Vector3f(20.0f * (i + 1), 0.0f, 0.0f), 5.0f,
                                           int(uint32_t(anId) * 100u + uint32_t(i)), anOwner, locPoint));
      return locPoint;
    }
    // Being a member of the derived class, the container is destroyed after TearDown but before
    // the members of CommandPointWorld.
    ZAVP_CommandPointContainer myContainer{nullptr};
  };

  TEST_F(CommandPointContainerTest, ARepeatedIdReturnsTheFirstAndCreatesNothing)
  {
    CP* locFirst = Add(5, KC_Vector3f(0.0f, 0.0f, 0.0f), 1);
    ASSERT_TRUE(locFirst);
    // The second setup differs in position, owner and capture order, so taking over its owner or
    // position would show in the checks below.
    CP::Setup locOther = MakeSetup(KC_Vector3f(500.0f, 0.0f, 500.0f), 2);
    locOther.myCaptureOrder = 9;
    EXPECT_EQ(locFirst, myContainer.Add(5, locOther));
    EXPECT_EQ(1, ourCreated);
    EXPECT_EQ(1, myContainer.GetCount());
    EXPECT_EQ(1, locFirst->GetOwner());
    EXPECT_EQ(0.0f, locFirst->GetPosition().x);
    EXPECT_TRUE(ourSounds.empty());
    EXPECT_TRUE(ourMessages.empty());
  }

  TEST_F(CommandPointContainerTest, AFailedCreationIsLoggedAndAddsNothing)
  {
    Add(1, KC_Vector3f(0.0f, 0.0f, 0.0f));
    // The capture starts after the first, successful Add, so the count of 1 below belongs to the
    // failing one.
    ZavDebugCapture locCapture;
    ourFailCreate = true;
    EXPECT_EQ(nullptr, Add(2, KC_Vector3f(50.0f, 0.0f, 0.0f)));
    EXPECT_EQ(1, locCapture.CountDebug("ZAVP_CommandPointContainer::Add(): failed to create Command point"));
    EXPECT_EQ(1, myContainer.GetCount());
    EXPECT_EQ(nullptr, myContainer.FindById(2));
  }

  TEST_F(CommandPointContainerTest, RemovingTheFirstOfThreeMovesTheLastIntoItsPlace)
  {
    CP* a = Add(1, KC_Vector3f(0.0f, 0.0f, 0.0f));
    CP* b = Add(2, KC_Vector3f(100.0f, 0.0f, 0.0f));
    CP* c = Add(3, KC_Vector3f(200.0f, 0.0f, 0.0f));
    ASSERT_TRUE(a && b && c);
    // Removal fills the gap with the last entry instead of shifting: [a, b, c] becomes [c, b]. An
    // index is therefore not a lasting handle to a point, and a loop that removes by rising index
    // would pass over the entry moved into the gap.
    EXPECT_TRUE(myContainer.Remove(1));
    ASSERT_EQ(2, myContainer.GetCount());
    EXPECT_EQ(c, myContainer.Get(0));
    EXPECT_EQ(b, myContainer.Get(1));
    // Remove deletes the point's model at once. DeleteAll then deletes the two that are left,
    // which makes 3 in all.
    EXPECT_EQ(1, Model::ourDeleted);
    EXPECT_FALSE(myContainer.Remove(1));
    EXPECT_FALSE(myContainer.Remove(77));
    myContainer.DeleteAll();
    EXPECT_EQ(0, myContainer.GetCount());
    EXPECT_EQ(3, Model::ourDeleted);
  }

  // A point's value here is its number of perimeter points. The visible owned points are worth 2
  // for team 1, 1 for team 2 and 5 for team 3, so the others' value for team 1 is 1 + 5 = 6. The
  // neutral point is worth 4 and the hidden one 3, and neither enters a team's sum.
  TEST_F(CommandPointContainerTest, CountsAndSumsSkipHiddenAndNeutralPoints)
  {
    Add(1, KC_Vector3f(0.0f, 0.0f, 0.0f), 1, 2);
    CP* locHidden = Add(2, KC_Vector3f(100.0f, 0.0f, 0.0f), 1, 3);
    Add(3, KC_Vector3f(200.0f, 0.0f, 0.0f), 0, 4);
    Add(4, KC_Vector3f(300.0f, 0.0f, 0.0f), 2, 1);
    Add(5, KC_Vector3f(400.0f, 0.0f, 0.0f), 3, 5);
    locHidden->SetVisible(false);

    struct Case
    {
      int myTeam;
      int myOwned;
      int myValue;
      int myOthers;
    };
    const Case locCases[] = {
        {1, 1, 2, 6},  // the hidden team-1 point counts nowhere
        {2, 1, 1, 7},
        {0, 1, 0, 8},  // a neutral point adds nothing, even for team 0
        {3, 1, 5, 3},
        {4, 0, 0, 8},
    };
    for (const Case& c : locCases)
    {
      SCOPED_TRACE(c.myTeam);
      EXPECT_EQ(c.myOwned, myContainer.CountOwnedBy(c.myTeam));
      EXPECT_EQ(c.myValue, myContainer.GetTeamValue(c.myTeam));
      EXPECT_EQ(c.myOthers, myContainer.GetOtherTeamsValue(c.myTeam));
    }
    // The total leaves nothing out: 2 + 3 + 4 + 1 + 5 = 15, with the hidden and the neutral point
    // included.
    EXPECT_EQ(15, myContainer.GetTotalValue());
  }

  TEST_F(CommandPointContainerTest, FindAtIsStrictFindNearIsInclusive)
  {
    // The height of 5 must not matter: the look-ups by two coordinates measure in the ground
    // plane, and (6, 8) is exactly 10 from the point there. Counting the height would put it
    // outside 10.
    CP* a = Add(1, KC_Vector3f(0.0f, 5.0f, 0.0f), 0, 1);  // perimeter point at (20, 0)
    ASSERT_TRUE(a);
    EXPECT_EQ(nullptr, myContainer.FindAt(6.0f, 8.0f));  // squared distance 100
    // 36 + 63.84 is just under 100, so the strict comparison accepts it.
    EXPECT_EQ(a, myContainer.FindAt(6.0f, 7.99f));
    // The third argument is the reach around the command point and the fourth the reach around its
    // perimeter points. With the latter at 0 the command point alone can match.
    EXPECT_EQ(a, myContainer.FindNear(6.0f, 8.0f, 10.0f, 0.0f));
    EXPECT_EQ(nullptr, myContainer.FindNear(6.0f, 8.0f, 9.99f, 0.0f));
    // The offset from (20, 0) is (3, 4), so the distance is 5. The command point itself is more
    // than 23 away, far beyond its reach of 1, so the perimeter point makes the match.
    EXPECT_EQ(a, myContainer.FindNear(23.0f, 4.0f, 1.0f, 5.0f));  // 5 from the perimeter point
    EXPECT_EQ(nullptr, myContainer.FindNear(23.0f, 4.0f, 1.0f, 4.99f));
    // No visibility test in FindNear; FindContaining skips hidden points.
    a->SetVisible(false);
    EXPECT_EQ(a, myContainer.FindNear(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(nullptr, myContainer.FindContaining(KC_Vector3f(0.0f, 0.0f, 0.0f)));
    a->SetVisible(true);
    // This position is about 22 from the centre but only about 2.8 from the perimeter point at
    // (20, 0), so standing on a perimeter point counts as being inside. The next position is 20
    // from that perimeter point and matches nothing.
    EXPECT_EQ(a, myContainer.FindContaining(KC_Vector3f(22.0f, 0.0f, 2.0f)));
    EXPECT_EQ(nullptr, myContainer.FindContaining(KC_Vector3f(40.0f, 0.0f, 0.0f)));
  }

  TEST_F(CommandPointContainerTest, OverlappingPointsAnswerTheFirstAdded)
  {
    // Both points get capture order 2 and a perimeter point with id 77 at the same place, and (2,
    // 0) is 2 from either centre. Every look-up thus has two equal candidates, and the order of
    // adding decides.
    CP::Setup locSetup = MakeSetup(KC_Vector3f(0.0f, 0.0f, 0.0f));
    locSetup.myCaptureOrder = 2;
    CP* a = myContainer.Add(1, locSetup);
    locSetup.myPosition = KC_Vector3f(4.0f, 0.0f, 0.0f);
    CP* b = myContainer.Add(2, locSetup);
    a->AddPerimeterPoint(new PP(KC_Vector3f(10.0f, 0.0f, 0.0f), 5.0f, 77, 0, a));
    b->AddPerimeterPoint(new PP(KC_Vector3f(10.0f, 0.0f, 0.0f), 5.0f, 77, 0, b));
    EXPECT_EQ(a, myContainer.FindAt(2.0f, 0.0f));
    EXPECT_EQ(a, myContainer.FindContaining(KC_Vector3f(2.0f, 0.0f, 0.0f)));
    EXPECT_EQ(a, myContainer.FindNear(2.0f, 0.0f, 5.0f, 5.0f));
    EXPECT_EQ(a, myContainer.FindByCaptureOrder(2));
    EXPECT_EQ(a->GetPerimeterPoint(0), myContainer.FindPerimeterPoint(77));
    EXPECT_EQ(nullptr, myContainer.FindByCaptureOrder(3));
    EXPECT_EQ(nullptr, myContainer.FindPerimeterPoint(78));
  }

  TEST_F(CommandPointContainerTest, AtMostOnePointStaysHovered)
  {
    CP* a = Add(1, KC_Vector3f(0.0f, 0.0f, 0.0f));
    CP* b = Add(2, KC_Vector3f(100.0f, 0.0f, 0.0f));
    myContainer.SetHovered(a);
    myContainer.SetHovered(b);
    EXPECT_FALSE(a->IsHovered());
    EXPECT_TRUE(b->IsHovered());
    // Null is a valid argument and clears the hover without giving it to another point.
    myContainer.SetHovered(nullptr);
    EXPECT_FALSE(a->IsHovered());
    EXPECT_FALSE(b->IsHovered());
  }

  TEST_F(CommandPointContainerTest, OperationsReachEveryPoint)
  {
    CP::ourMatch.myLocalTeam = 1;
    CP* a = Add(1, KC_Vector3f(0.0f, 0.0f, 0.0f), 2, 1);
    CP* b = Add(2, KC_Vector3f(100.0f, 0.0f, 0.0f), 0, 1);
    // ourLastModel is replaced when another point is created, so b's model is kept before c is
    // added. Further down ourLastModel means c's model.
    CP::Model* locModelB = ourLastModel;

    // The switch acts on the points present at the time of the call and is not remembered by the
    // container. That is why b changes owner silently and c, added afterwards, is heard.
    myContainer.SetSoundsEnabled(false);
    EXPECT_TRUE(myContainer.SetOwner(2, 1, true));
    EXPECT_TRUE(ourSounds.empty());
    // An id the container doesn't know makes SetOwner return false.
    EXPECT_FALSE(myContainer.SetOwner(9, 1, true));
    CP* c = Add(3, KC_Vector3f(200.0f, 0.0f, 0.0f));
    EXPECT_TRUE(c->AreSoundsEnabled());
    EXPECT_TRUE(myContainer.SetOwner(3, 1, true));
    ASSERT_EQ(1u, ourSounds.size());
    EXPECT_EQ("t1_captured", ourSounds[0]);

    myContainer.SetHighlighted(true);
    EXPECT_TRUE(a->IsHighlighted() && b->IsHighlighted() && c->IsHighlighted());
    EXPECT_TRUE(a->GetPerimeterPoint(0)->IsHighlighted());
    myContainer.SetHighlighted(false);

    // b and c both belong to team 1 by now, yet the point passed as the second argument gets the
    // neutral surface and the model value 4, while c keeps its team's surface.
    myContainer.ResetTeamSurfaces(1, b, 4);
    EXPECT_EQ("neutral", static_cast<Model*>(locModelB)->mySurface);
    EXPECT_EQ(4, b->GetModelValue());
    EXPECT_EQ("team1", ourLastModel->mySurface);  // c, owned by team 1

    myContainer.SetPerimeterPointsVisible(false);
    EXPECT_FALSE(a->GetPerimeterPoint(0)->IsVisible());
    EXPECT_FALSE(b->GetPerimeterPoint(0)->IsVisible());
    EXPECT_TRUE(a->IsVisible());

    // b's perimeter point goes to team 2 while b is neutral again.
    b->SetOwner(0, false);
    b->GetPerimeterPoint(0)->SetOwner(2);
    CP::ourMatch.myLocalTeam = 2;
    // Whether an enemy is taking the point depends on the local team, so UpdateEnemyTaking has to
    // run again after that team changes. The same perimeter point of team 2 is a friend's for team
    // 2 and an enemy's for team 1.
    myContainer.UpdateEnemyTaking();
    EXPECT_FALSE(b->IsEnemyTaking());
    CP::ourMatch.myLocalTeam = 1;
    myContainer.UpdateEnemyTaking();
    EXPECT_TRUE(b->IsEnemyTaking());
  }

  // A cutscene hides the command points' perimeters and its end shows them
  // again; the flag models stay.
  TEST_F(CommandPointContainerTest, ACutsceneHidesThePerimetersUntilItEnds)
  {
    CP* a = Add(1, KC_Vector3f(0.0f, 0.0f, 0.0f), 1, 2);
    CP* b = Add(2, KC_Vector3f(300.0f, 0.0f, 0.0f), 0, 1);
    ASSERT_TRUE(a && b);
    SYP_UIHandler locHud;
    // The UI handler works on the fixture's container through a pointer. As a local of the test it
    // is gone before the container is.
    locHud.SetCommandPoints(&myContainer);
    locHud.BeginCutscene();
    ASSERT_TRUE(locHud.IsInCutsceneMode());
    EXPECT_FALSE(a->GetPerimeterPoint(0)->IsVisible());
    EXPECT_FALSE(a->GetPerimeterPoint(1)->IsVisible());
    EXPECT_FALSE(b->GetPerimeterPoint(0)->IsVisible());
    EXPECT_TRUE(a->IsVisible());
    locHud.EndCutscene();
    EXPECT_TRUE(a->GetPerimeterPoint(0)->IsVisible());
    EXPECT_TRUE(a->GetPerimeterPoint(1)->IsVisible());
    EXPECT_TRUE(b->GetPerimeterPoint(0)->IsVisible());
  }

  // The scripts name a command point by its instance name (the id is the
  // name's hash): its perimeters hide and show; an unknown name is refused.
  // Sounds switched off stay off for the points there are, and a point added
  // later starts with its sounds on.
  TEST_F(CommandPointContainerTest, TheScriptsHidePerimetersByNameAndSwitchSounds)
  {
    CP* a = Add(int(KC_Adler32Hash("cp_bridge")), KC_Vector3f(0.0f, 0.0f, 0.0f), 1, 2);
    CP* b = Add(int(KC_Adler32Hash("cp_mill")), KC_Vector3f(300.0f, 0.0f, 0.0f), 0, 1);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(myContainer.SetPerimeterPointsVisible("cp_bridge", false));
    EXPECT_FALSE(a->GetPerimeterPoint(0)->IsVisible());
    EXPECT_FALSE(a->GetPerimeterPoint(1)->IsVisible());
    EXPECT_TRUE(b->GetPerimeterPoint(0)->IsVisible());
    // An unknown name and a null name both return false, so a script can tell a misspelt point
    // from a successful call.
    EXPECT_FALSE(myContainer.SetPerimeterPointsVisible("cp_nowhere", false));
    EXPECT_FALSE(myContainer.SetPerimeterPointsVisible(nullptr, false));
    EXPECT_TRUE(myContainer.SetPerimeterPointsVisible("cp_bridge", true));
    EXPECT_TRUE(a->GetPerimeterPoint(0)->IsVisible());

    myContainer.SetSoundsEnabled(false);
    EXPECT_FALSE(a->AreSoundsEnabled());
    EXPECT_FALSE(b->AreSoundsEnabled());
    CP* c = Add(3, KC_Vector3f(600.0f, 0.0f, 0.0f));
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->AreSoundsEnabled());
    // A point without its sounds takes its new owner silently.
    ourSounds.clear();
    // With the local team set to 1, the same call on b and on c differs only in their sound
    // switches, so the silence of b comes from its switch.
    CP::ourMatch.myLocalTeam = 1;
    b->SetOwner(1, true);
    EXPECT_TRUE(ourSounds.empty());
    c->SetOwner(1, true);
    EXPECT_FALSE(ourSounds.empty());
  }
}
