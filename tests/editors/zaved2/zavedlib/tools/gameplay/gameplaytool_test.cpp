// The gameplay tool over a new map: its dialogs, moving, deleting and adding
// points, the playable area and the camera playfield, and the factions.
#include "gameplaytool_fixture.h"

#include "defensivefortificationinstance.h"
#include "memento.h"
#include "perimeterpointinstance.h"
#include "placeobjecttool.h"

#include "zav_debugcapture.h"

#include <cmath>
#include <memory>
#include <set>
#include <string>

namespace
{
  // The dialog ids of the show and hide events, in order.
  std::vector<std::pair<int, intptr_t>> DialogEvents(const ZavedWorldFixture::Events& someEvents)
  {
    // Other event kinds are dropped and the order is kept, so a test can compare the result with
    // an exact list even though the tool may post further events in between.
    std::vector<std::pair<int, intptr_t>> locOut;
    for (const auto& e : someEvents.myEvents)
      if (e.first == ZE_SHOW_DIALOG || e.first == ZE_HIDE_DIALOG)
        locOut.push_back({e.first, e.second});
    return locOut;
  }
}

TEST_F(GameplayMapTest, SelectingOpensTheSheetAndTheMapAndDeselectingClosesThemAndTheAdvancedSettings)
{
  // The tool stays out of the undo history: it says it is not undoable and hands out no memento,
  // so undoing placed points is left to the place tool, as a later test shows.
  EXPECT_EQ(myTool->GetToolId(), 66);
  EXPECT_FALSE(myTool->IsUndoable());
  EXPECT_EQ(myTool->CreateMemento(), nullptr);
  myTool->ToolSelected();
  // Selecting shows 15 and 17 only. Dialog 16 is absent here but is in the hide list below, so
  // deselecting closes it without asking whether it was ever opened.
  const std::vector<std::pair<int, intptr_t>> locShown = {{ZE_SHOW_DIALOG, 15}, {ZE_SHOW_DIALOG, 17}};
  EXPECT_EQ(DialogEvents(myFixture.myEvents), locShown);
  // The log only grows, so it is emptied here; otherwise the two show events would stand in front
  // of the three hide events in the next comparison.
  myFixture.myEvents.myEvents.clear();
  myTool->ToolDeselected();
  const std::vector<std::pair<int, intptr_t>> locHidden = {
    {ZE_HIDE_DIALOG, 15}, {ZE_HIDE_DIALOG, 17}, {ZE_HIDE_DIALOG, 16}};
  EXPECT_EQ(DialogEvents(myFixture.myEvents), locHidden);
  // Left clicks are not the tool's.
  EXPECT_FALSE(myTool->OnLeftButtonDown(KC_Vector2f(0.5f, 0.5f), false, false, false));
}

TEST_F(GameplayMapTest, DeletingTheSelectedCommandPointClearsItAndTakesItsPerimeterPoints)
{
  // The numbers in the collection names count up from 0 in the order of creation, and each new
  // point takes over the selection. That is why the second point, not the first, is the selected
  // one below.
  Instance* locKept = myTool->CreateCommandPoint(KC_Vector3f(300, 0, 400), INSTANCE_DIVISION_COMMON);
  Instance* locGone = myTool->CreateCommandPoint(KC_Vector3f(900, 0, 900), INSTANCE_DIVISION_COMMON);
  ASSERT_NE(locKept, nullptr);
  ASSERT_NE(locGone, nullptr);
  EXPECT_STREQ(locKept->GetCollection()->GetName(), "CP_CommandPoint__0");
  EXPECT_STREQ(locGone->GetCollection()->GetName(), "CP_CommandPoint__1");
  EXPECT_EQ(myTool->GetSelectedCommandPoint(), locGone);
  // One perimeter point goes to the kept command point and two to the one that is deleted, so the
  // count must fall from 3 to 1 and the survivor's parent shows that the right two went.
  ASSERT_TRUE(myTool->AddPerimeterPoint(locKept, KC_Vector3f(320, 0, 400)));
  ASSERT_TRUE(myTool->AddPerimeterPoint(locGone, KC_Vector3f(950, 0, 900)));
  ASSERT_TRUE(myTool->AddPerimeterPoint(locGone, KC_Vector3f(850, 0, 900)));
  EXPECT_EQ(PerimeterPoints().Count(), 3);
  myFixture.myEvents.myEvents.clear();

  // The collection's address is read while the point still exists. After the deletion it serves
  // only as a value to compare with the event and to search for in the selection, and must not be
  // dereferenced.
  InstanceCollection* locCollection = locGone->GetCollection();
  EXPECT_TRUE(myTool->DeletePoint(locGone));
  EXPECT_EQ(myTool->GetSelectedCommandPoint(), nullptr);
  // This has to be an ASSERT, since the next line reads element 0. That first event must name the
  // command point's own collection, so events for its perimeter points may only come later.
  ASSERT_FALSE(myFixture.myEvents.myEvents.empty());
  EXPECT_EQ(myFixture.myEvents.myEvents[0], std::make_pair(ZE_INSTANCE_COLLECTION_REMOVED, (intptr_t)locCollection));
  ASSERT_EQ(CommandPoints().Count(), 1);
  EXPECT_EQ(CommandPoints()[0], locKept);
  ASSERT_EQ(PerimeterPoints().Count(), 1);
  EXPECT_EQ(PerimeterPoints()[0]->GetParent(), locKept);
  // Find gives an index, so a negative result means the collection is no longer in the selection.
  // Index 0 would be a hit.
  EXPECT_TRUE(Facade()->GetSelected(OBJECT_INSTANCE_COLLECTION).Find(locCollection) < 0);
  // The freed number is handed out again.
  Instance* locNext = myTool->CreateCommandPoint(KC_Vector3f(700, 0, 700), INSTANCE_DIVISION_COMMON);
  ASSERT_NE(locNext, nullptr);
  EXPECT_STREQ(locNext->GetCollection()->GetName(), "CP_CommandPoint__1");
  EXPECT_FALSE(myTool->DeletePoint(nullptr));
}

namespace
{
  // The names of every collection on the map.
  std::set<std::string> CollectionNames(InstanceContainer* aContainer)
  {
    // A set makes the comparison independent of the order of the container's list, which deleting
    // and adding may change. A null list gives an empty set.
    std::set<std::string> locOut;
    InstanceCollectionList* locList = aContainer->GetAllInstanceCollections(INSTANCE_DIVISION_ALL);
    for (int i = 0; locList && i < locList->Count(); ++i)
      locOut.insert((*locList)[i]->GetName().GetString());
    return locOut;
  }

  // The names of a perimeter point's fortifications.
  std::set<std::string> FortificationNames(Instance* aPoint)
  {
    // If the instance is not a perimeter point the cast gives null, the loop does not run and the
    // result is empty. A caller that relies on the names should therefore check the size first.
    std::set<std::string> locOut;
    PerimeterpointInstance* locPoint = dynamic_cast<PerimeterpointInstance*>(aPoint);
    for (int i = 0; locPoint && i < locPoint->GetFortifications()->Count(); ++i)
      locOut.insert((*locPoint->GetFortifications())[i]->GetCollection()->GetName().GetString());
    return locOut;
  }
}

// The facade deletes a point with all that hangs from it, once: the
// perimeter points and their fortifications (as many as the map made)
// go, the other point's stay, and a placement undo that finds the point
// and its perimeter points all new deletes each of them exactly once.
TEST_F(GameplayMapTest, PointsAreDeletedWithTheirPerimeterPointsAndFortificationsExactlyOnce)
{
  // The two command points are built alike but with one and two perimeter points, so whatever is
  // lost from the kept one can be told apart from what belongs to the deleted one.
  Instance* locKept = myTool->CreateCommandPoint(KC_Vector3f(300, 0, 400), INSTANCE_DIVISION_COMMON);
  Instance* locGone = myTool->CreateCommandPoint(KC_Vector3f(900, 0, 900), INSTANCE_DIVISION_COMMON);
  ASSERT_TRUE(locKept && locGone);
  ASSERT_TRUE(myTool->AddPerimeterPoint(locKept, KC_Vector3f(320, 0, 400)));
  ASSERT_TRUE(myTool->AddPerimeterPoint(locGone, KC_Vector3f(950, 0, 900)));
  ASSERT_TRUE(myTool->AddPerimeterPoint(locGone, KC_Vector3f(850, 0, 900)));
  // The pointer to the kept perimeter point is used again after the deletion below, which is valid
  // only because deleting the other command point must leave this one alone.
  const std::vector<Instance*> locKeptPoints = PerimeterPointsOf(locKept);
  ASSERT_EQ(locKeptPoints.size(), 1u);
  const std::set<std::string> locKeptForts = FortificationNames(locKeptPoints[0]);
  // Every new perimeter point comes with its three fortifications.
  EXPECT_EQ(locKeptForts.size(), 3u);
  // The names have to be gathered before the deletion, because the instances can't be asked
  // afterwards. With three fortifications for each perimeter point this is 1 + 2 + 6 = 9 names.
  std::set<std::string> locGoneNames = {locGone->GetCollection()->GetName().GetString()};
  for (Instance* p : PerimeterPointsOf(locGone))
  {
    locGoneNames.insert(p->GetCollection()->GetName().GetString());
    const std::set<std::string> f = FortificationNames(p);
    locGoneNames.insert(f.begin(), f.end());
  }
  ASSERT_GE(locGoneNames.size(), 3u);
  // What must remain is worked out as the whole map less the gathered names. Comparing the full
  // sets later catches both a leftover fortification and a deletion that reached too far.
  std::set<std::string> locLeft;
  for (const std::string& n : CollectionNames(Container()))
    if (!locGoneNames.count(n))
      locLeft.insert(n);
  // A selected perimeter point of the deleted one leaves the selection.
  InstanceCollection* locSelected = PerimeterPointsOf(locGone)[0]->GetCollection();
  // Selecting the perimeter point's collection replaces the command point that creation had
  // selected. The empty selection checked below thus proves that the dependants are also taken out
  // of it, not just the point that was passed in.
  Facade()->SelectObject(locSelected, OBJECT_INSTANCE_COLLECTION);
  myFixture.myEvents.myEvents.clear();

  ASSERT_TRUE(myTool->DeletePoint(locGone));
  EXPECT_EQ(CollectionNames(Container()), locLeft);
  EXPECT_EQ(Facade()->GetSelected(OBJECT_INSTANCE_COLLECTION).Count(), 0);
  EXPECT_GE(Count(ZE_MAP_MODIFIED), 1);
  // The kept point still has its fortifications.
  EXPECT_EQ(FortificationNames(locKeptPoints[0]), locKeptForts);

  // An undo of a placement made before a new point and its perimeter
  // points: the point takes them along, the undo steps over them.
  PlaceObjectTool* locPlace = dynamic_cast<PlaceObjectTool*>(Facade()->GetToolById(PlaceObjectTool::TOOL_ID));
  ASSERT_NE(locPlace, nullptr);
  // The memento records the map as it is now, so everything created after this line counts as new
  // to the undo. The test owns it through the unique_ptr.
  std::unique_ptr<Memento> locRecord(locPlace->CreateMemento());
  ASSERT_NE(locRecord, nullptr);
  Instance* locNew = myTool->CreateCommandPoint(KC_Vector3f(700, 0, 700), INSTANCE_DIVISION_COMMON);
  ASSERT_NE(locNew, nullptr);
  ASSERT_TRUE(myTool->AddPerimeterPoint(locNew, KC_Vector3f(720, 0, 700)));
  ASSERT_TRUE(myTool->AddPerimeterPoint(locNew, KC_Vector3f(680, 0, 700)));
  // At least the command point and its two perimeter points must have been added, hence 3; their
  // fortifications come on top. Without this check the undo could pass by having had nothing to
  // remove.
  ASSERT_GE(CollectionNames(Container()).size(), locLeft.size() + 3u);
  EXPECT_TRUE(locPlace->Undo());
  EXPECT_EQ(CollectionNames(Container()), locLeft);
  // The tool lets go of the memento here, before the unique_ptr deletes it at the end of the test.
  locPlace->SetMemento(nullptr);
}

TEST_F(GameplayMapTest, MovingAPointPostsItsCollectionAndAPointWithoutOneIsRefused)
{
  Instance* locPoint = myTool->CreateCommandPoint(KC_Vector3f(500, 0, 500), INSTANCE_DIVISION_COMMON);
  ASSERT_NE(locPoint, nullptr);
  // Creating the point posts events of its own, so the log is emptied to let the counts below
  // cover the move alone.
  myFixture.myEvents.myEvents.clear();
  EXPECT_TRUE(myTool->MovePoint(locPoint, KC_Vector3f(600, 0, 650)));
  EXPECT_FLOAT_EQ(locPoint->GetPosition().x, 600.0f);
  EXPECT_FLOAT_EQ(locPoint->GetPosition().z, 650.0f);
  // The y passed to MovePoint is 0, yet the point ends at the terrain height of its new x and z.
  // Callers need not look up the height themselves.
  EXPECT_FLOAT_EQ(locPoint->GetPosition().y, World()->GetHeight(600.0f, 650.0f));
  EXPECT_EQ(Count(ZE_INSTANCE_COLLECTION_MODIFIED), 1);
  EXPECT_EQ(Count(ZE_MAP_MODIFIED), 1);
  EXPECT_FALSE(myTool->MovePoint(nullptr, KC_Vector3f(1, 0, 1)));
  EXPECT_FALSE(myTool->MovePointAndUpdateFrontline(nullptr, KC_Vector3f(1, 0, 1)));
}

TEST_F(GameplayMapTest, PerimeterPointBoundsAndTheRandomPerimeterPoint)
{
  Instance* locPoint = myTool->CreateCommandPoint(KC_Vector3f(700, 0, 700), INSTANCE_DIVISION_COMMON);
  ASSERT_NE(locPoint, nullptr);
  // With no perimeter points there is nothing to enclose, and the result is a rectangle of four
  // zeros rather than the command point's own position.
  const GameplayRect locNone = myTool->GetPerimeterPointBounds(locPoint);
  EXPECT_EQ(locNone.myMinX, 0.0f);
  EXPECT_EQ(locNone.myMinZ, 0.0f);
  EXPECT_EQ(locNone.myMaxX, 0.0f);
  EXPECT_EQ(locNone.myMaxZ, 0.0f);
  ASSERT_TRUE(myTool->AddPerimeterPoint(locPoint, KC_Vector3f(650, 0, 760)));
  ASSERT_TRUE(myTool->AddPerimeterPoint(locPoint, KC_Vector3f(720, 0, 690)));
  // The x and z limits are found separately, so a corner need not be a point: the minimum (650,
  // 690) takes its x from the first perimeter point and its z from the second.
  const GameplayRect b = myTool->GetPerimeterPointBounds(locPoint);
  EXPECT_FLOAT_EQ(b.myMinX, 650.0f);
  EXPECT_FLOAT_EQ(b.myMinZ, 690.0f);
  EXPECT_FLOAT_EQ(b.myMaxX, 720.0f);
  EXPECT_FLOAT_EQ(b.myMaxZ, 760.0f);

  myFixture.myEvents.myEvents.clear();
  EXPECT_TRUE(myTool->AddPerimeterPointAtRandom(locPoint));
  const std::vector<Instance*> locOwn = PerimeterPointsOf(locPoint);
  ASSERT_EQ(locOwn.size(), 3u);
  // The new point is the last of the command point's list. Its direction is random, so only the
  // distance can be checked: 100 from the command point at (700, 700), measured in x and z without
  // the height.
  const KC_Vector3f& p = locOwn[2]->GetPosition();
  EXPECT_NEAR(std::hypot(p.x - 700.0f, p.z - 700.0f), 100.0f, 1e-3f);
  // The point and its three fortifications.
  EXPECT_EQ(Count(ZE_INSTANCE_COLLECTION_ADDED), 4);
  EXPECT_FALSE(myTool->AddPerimeterPointAtRandom(nullptr));
  EXPECT_FALSE(myTool->AddPerimeterPoint(nullptr, KC_Vector3f(1, 0, 1)));
  // A perimeter point is no command point to hang others from.
  EXPECT_FALSE(myTool->AddPerimeterPoint(locOwn[0], KC_Vector3f(1, 0, 1)));
}

TEST_F(GameplayMapTest, PerimeterPointSizesSetTheRadius)
{
  // The perimeter point must be added before PerimeterPointsOf is read, since at(0) throws on an
  // empty vector. A new point starts out as "Small".
  Instance* locPoint = myTool->CreateCommandPoint(KC_Vector3f(700, 0, 700), INSTANCE_DIVISION_COMMON);
  ASSERT_TRUE(myTool->AddPerimeterPoint(locPoint, KC_Vector3f(650, 0, 700)));
  Instance* locPerimeter = PerimeterPointsOf(locPoint).at(0);
  EXPECT_STREQ(myTool->GetPerimeterPointSize(locPerimeter), "Small");
  myTool->SetPerimeterPointSize(locPerimeter, "Large");
  EXPECT_STREQ(myTool->GetPerimeterPointSize(locPerimeter), "Large");
  // The size name is kept as a radius in the map data, and numbers there are read back as text
  // with six decimals, so "Large" appears as "40.000000".
  EXPECT_EQ(Value(locPerimeter->GetVelmInstance(), "myRadius"), "40.000000");
}

TEST_F(GameplayMapTest, RemovingTheMultiplayerPointsLeavesTheSinglePlayerOnes)
{
  // The single-player point is the one that must survive. Each of the three common points gets a
  // perimeter point as well, so the removal has to clear both kinds.
  Instance* locSingle = myTool->CreateCommandPoint(KC_Vector3f(400, 0, 400), INSTANCE_DIVISION_SINGLE_PLAYER);
  ASSERT_NE(locSingle, nullptr);
  for (float x : {500.0f, 600.0f, 700.0f})
  {
    Instance* locPoint = myTool->CreateCommandPoint(KC_Vector3f(x, 0, 500), INSTANCE_DIVISION_COMMON);
    ASSERT_TRUE(myTool->AddPerimeterPoint(locPoint, KC_Vector3f(x, 0, 560)));
  }
  ASSERT_EQ(CommandPoints().Count(), 3);
  myTool->RemoveAllMultiplayerCommandPoints();
  EXPECT_EQ(CommandPoints().Count(), 0);
  EXPECT_EQ(PerimeterPoints().Count(), 0);
  ASSERT_EQ(CommandPoints(INSTANCE_DIVISION_SINGLE_PLAYER).Count(), 1);
  EXPECT_EQ(CommandPoints(INSTANCE_DIVISION_SINGLE_PLAYER)[0], locSingle);
  // The last common point was selected when it was made, so an empty selection shows that the
  // removal doesn't leave a deleted collection selected.
  EXPECT_EQ(Facade()->GetSelected(OBJECT_INSTANCE_COLLECTION).Count(), 0);
}

TEST_F(GameplayMapTest, ThePlayableAreaIsKeptInsideTheMapAndClampsThePointsBackIn)
{
  // The point starts outside the first area of the table, at 1200 against a maximum x of 1000 and
  // 1100 against a maximum z of 900, so setting that area has to move it.
  Instance* locPoint = myTool->CreateCommandPoint(KC_Vector3f(1200, 0, 1100), INSTANCE_DIVISION_COMMON);
  ASSERT_NE(locPoint, nullptr);
  myFixture.myEvents.myEvents.clear();
  const struct
  {
    GameplayRect mySet;
    GameplayRect myStored;
  } locCases[] = {
    // Inside the map: as given.
    {{150, 250, 1000, 900}, {150, 250, 1000, 900}},
    // Beyond the map's edges: cut to 0..1536.
    {{-20, -5, 1600, 2000}, {0, 0, 1536, 1536}},
    // The minimum above the maximum: the maximum becomes the minimum.
    {{600, 700, 400, 300}, {600, 700, 600, 700}},
  };
  for (const auto& c : locCases)
  {
    myTool->SetPlayableArea(c.mySet);
    const GameplayRect a = myTool->GetPlayableArea();
    EXPECT_EQ(a.myMinX, c.myStored.myMinX);
    EXPECT_EQ(a.myMinZ, c.myStored.myMinZ);
    EXPECT_EQ(a.myMaxX, c.myStored.myMaxX);
    EXPECT_EQ(a.myMaxZ, c.myStored.myMaxZ);
  }
  // Each call posts one such event, including those whose values had to be corrected, which makes
  // three for the three cases.
  EXPECT_EQ(Count(91), 3);
  // The first area put the point back inside: (1000, 900) at most.
  myTool->SetPlayableArea({150, 250, 1000, 900});
  // Only upper limits are checked, because the areas in the loop, the last of them shrunk to the
  // single spot (600, 700), may already have moved the point further in.
  EXPECT_LE(locPoint->GetPosition().x, 1000.0f);
  EXPECT_LE(locPoint->GetPosition().z, 900.0f);
}

TEST_F(GameplayMapTest, TheCameraPlayfieldOverrideGrowsThePlayableAreaAndOffWritesZeros)
{
  // Switching the override on fills in a playfield derived from the playable area, 50 wider on
  // each side: 100 - 50 = 50 and 200 - 50 = 150 for the minimum, 1400 + 50 = 1450 and 1300 + 50 =
  // 1350 for the maximum.
  EXPECT_FALSE(myTool->IsCameraPlayfieldOverridden());
  myTool->SetCameraPlayfieldOverride(true);
  EXPECT_TRUE(myTool->IsCameraPlayfieldOverridden());
  // The fixture's playable area is (100, 200) to (1400, 1300).
  const GameplayRect p = myTool->GetCameraPlayfield();
  EXPECT_FLOAT_EQ(p.myMinX, 50.0f);
  EXPECT_FLOAT_EQ(p.myMinZ, 150.0f);
  EXPECT_FLOAT_EQ(p.myMaxX, 1450.0f);
  EXPECT_FLOAT_EQ(p.myMaxZ, 1350.0f);
  // This reads the map data directly, to show that the values are stored in the map and not just
  // held by the tool.
  EXPECT_EQ(Value(World()->GetMapData()->FindMember("myCameraPlayfieldMaxCoord"), "x"), "1450.000000");
  myTool->SetCameraPlayfieldOverride(false);
  EXPECT_FALSE(myTool->IsCameraPlayfieldOverridden());
  const GameplayRect z = myTool->GetCameraPlayfield();
  EXPECT_EQ(z.myMinX + z.myMinZ + z.myMaxX + z.myMaxZ, 0.0f);
  // Switching on and switching off post one event each.
  EXPECT_EQ(Count(90), 2);
}

TEST_F(GameplayMapTest, FactionsAreWrittenToTheMission)
{
  myTool->SetTeam1Faction("Green");
  myTool->SetTeam2Faction("Grey");
  // The values are read from the mission's data rather than through the tool. Each setter posts
  // its own event and one map change, so two calls give two of each.
  EXPECT_EQ(Value(Stats(), "myAllowedTeam1"), "Green");
  EXPECT_EQ(Value(Stats(), "myAllowedTeam2"), "Grey");
  EXPECT_EQ(Count(96), 2);
  EXPECT_EQ(Count(ZE_MAP_MODIFIED), 2);
}

TEST_F(GameplayMapTest, ANewCommandPointIsSelectedUnlessTheOptionSaysNot)
{
  // A new point replaces the selection instead of joining it: after two creations exactly one
  // collection is selected, the second.
  Instance* locFirst = myTool->CreateCommandPoint(KC_Vector3f(500, 0, 500), INSTANCE_DIVISION_COMMON);
  Instance* locSecond = myTool->CreateCommandPoint(KC_Vector3f(600, 0, 500), INSTANCE_DIVISION_COMMON);
  ASSERT_EQ(Facade()->GetSelected(OBJECT_INSTANCE_COLLECTION).Count(), 1);
  EXPECT_EQ(Facade()->GetSelected(OBJECT_INSTANCE_COLLECTION)[0], locSecond->GetCollection());
  // From here on there are two notions of selection. The facade's stays on the second point, while
  // the gameplay tool's own selected command point moves on to the third.
  ASSERT_TRUE(Facade()->SetOption("myDontSelectFlag", true));
  myFixture.myEvents.myEvents.clear();
  Instance* locThird = myTool->CreateCommandPoint(KC_Vector3f(700, 0, 500), INSTANCE_DIVISION_COMMON);
  EXPECT_EQ(Facade()->GetSelected(OBJECT_INSTANCE_COLLECTION)[0], locSecond->GetCollection());
  // Still the gameplay dialogs' selected point, announced with its collection.
  EXPECT_EQ(myTool->GetSelectedCommandPoint(), locThird);
  EXPECT_EQ(Count(ZE_INSTANCE_COLLECTION_SELECTED), 1);
  EXPECT_EQ(Count(ZE_INSTANCE_COLLECTION_ADDED), 1);
  EXPECT_NE(locFirst, nullptr);

  // The active division decides where CreateCommandPointInActiveDivision puts its point and which
  // list GetActiveCommandPoints returns. The common list keeps its three points throughout.
  Facade()->SetActiveInstanceDivision(INSTANCE_DIVISION_SINGLE_PLAYER);
  Instance* locSingle = myTool->CreateCommandPointInActiveDivision(KC_Vector3f(800, 0, 500));
  ASSERT_NE(locSingle, nullptr);
  EXPECT_EQ(locSingle->GetCollection()->GetInstanceDivision(), INSTANCE_DIVISION_SINGLE_PLAYER);
  ASSERT_EQ(myTool->GetActiveCommandPoints()->Count(), 1);
  EXPECT_EQ((*myTool->GetActiveCommandPoints())[0], locSingle);
  EXPECT_EQ(myTool->GetCommonCommandPoints()->Count(), 3);
}

TEST_F(GameplayMapTest, ThePlaceToolMakesItsCommandPointsWithTheGameplayTool)
{
  // The setter is static, so hooks set earlier in the same process would still apply. Default ones
  // put the place tool back to working through the facade's gameplay tool, which the test then
  // checks is this one.
  PlaceObjectTool::SetCommandPointHooks(PlaceObjectCommandPointHooks());
  PlaceObjectTool* locPlace = dynamic_cast<PlaceObjectTool*>(Facade()->GetToolById(PlaceObjectTool::TOOL_ID));
  ASSERT_NE(locPlace, nullptr);
  ASSERT_EQ(Facade()->GetGameplayTool(), myTool);
  // The pending point is a real command point on the map from the moment the mode is entered, so
  // it counts at once, and leaving the mode has to delete it to bring the count back.
  const int locBefore = myTool->GetActiveCommandPoints()->Count();
  ASSERT_TRUE(Facade()->SetPlaceObjectMode(PlaceObjectTool::MODE_COMMAND_POINT, false));
  ASSERT_NE(locPlace->GetPendingCommandPoint(), nullptr);
  EXPECT_EQ(myTool->GetActiveCommandPoints()->Count(), locBefore + 1);
  // Another mode deletes the pending point through the gameplay tool.
  ASSERT_TRUE(Facade()->SetPlaceObjectMode(PlaceObjectTool::MODE_OBJECT, false));
  EXPECT_EQ(locPlace->GetPendingCommandPoint(), nullptr);
  EXPECT_EQ(myTool->GetActiveCommandPoints()->Count(), locBefore);
}
