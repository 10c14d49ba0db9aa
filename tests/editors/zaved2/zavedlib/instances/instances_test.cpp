// The instance container, its divisions and collections over small map
// documents: loading with groups and the moves to the common division,
// deleting and moving collections with their dependants, missing-type
// numbers, and the base class's clamps, caches, picks and tints.
#include "instances_fixture.h"

#include "instancetypeflags.h"
#include "zav_debugcapture.h"

#include <algorithm>
#include <map>
#include <vector>

using namespace instancetest;

namespace
{
  // The stream writes six significant digits by default: 0.75 comes out whole, while 1.5707964
  // would become 1.5708. Tests that need finer values set them through the objects instead.
  std::string Vec(const char* aName, float x, float y, float z)
  {
    std::ostringstream s;
    s << "\t\t\t\t" << aName << "\n\t\t\t\t{\n\t\t\t\t\tmyX " << x << "\n\t\t\t\t\tmyY " << y << "\n\t\t\t\t\tmyZ " << z
      << "\n\t\t\t\t}\n";
    return s.str();
  }

  // The body must bring its own tabs and end with a newline, because the closing brace is added
  // straight after it.
  std::string Item(const char* aType, const char* aName, const std::string& aBody)
  {
    return std::string("\t\t\t") + aType + " " + aName + "\n\t\t\t{\n" + aBody + "\t\t\t}\n";
  }

  // Writes all five lists even when nothing is passed for them, so an empty argument gives a list
  // that exists and has no members. The speed tree list is left empty for each document.
  std::string Lists(const std::string& aProps, const std::string& anAgents, const std::string& anAreas,
                    const std::string& aMisc)
  {
    return "\t\tmyPropInstances\n\t\t{\n" + aProps + "\t\t}\n\t\tmyAgentInstances\n\t\t{\n" + anAgents +
           "\t\t}\n\t\tmySpeedTreeInstances\n\t\t{\n\t\t}\n\t\tmyAreaInstances\n\t\t{\n" + anAreas +
           "\t\t}\n\t\tmyMiscInstances\n\t\t{\n" + aMisc + "\t\t}\n";
  }

  std::string Common(const std::string& aLists) { return "InstanceData myInstanceData\n{\n" + aLists + "}\n"; }
  std::string SinglePlayer(const std::string& aLists)
  {
    return "SinglePlayerData mySinglePlayerData\n{\n\tmySinglePlayerInstanceData\n\t{\n" + aLists + "\t}\n}\n";
  }
  std::string Cinematics(const std::string& aLists)
  {
    return "CinematicsData myCinematicsData\n{\n\tmyCinematicsInstanceData\n\t{\n" + aLists + "\t}\n}\n";
  }

  // The height is fixed at 0, so the two numbers are x and z.
  std::string Prop(const char* aName, const char* aType, float x, float z)
  {
    return Item("ZavedPropInstance", aName, std::string("\t\t\t\tmyType ") + aType + "\n" + Vec("myPosition", x, 0, z));
  }

  // One group entry of the metadata with its grouped instances (name, offset).
  std::string Group(const char* aName, const char* aDivision, const char* anAllowed,
                    const std::vector<std::pair<std::string, KC_Vector3f>>& someMembers, float aMidX, float aMidZ,
                    float aHeading)
  {
    // Each entry is called after its member with "_entry" added, and points at the object through
    // myInstanceName. The relative angles are zero, so a member's own heading equals the group's
    // once the group is turned.
    std::string locMembers;
    for (const auto& m : someMembers)
      locMembers += "\t\t\t\tGroupedInstance " + m.first + "_entry\n\t\t\t\t{\n\t\t\t\t\tmyInstanceName " + m.first +
                    "\n" + Vec("myPositionRelFocusInstance", m.second.x, m.second.y, m.second.z) +
                    Vec("myHPBRelFocusInstance", 0, 0, 0) + "\t\t\t\t}\n";
    // The label tests expect "brush_" plus the group's name, which is put together here. The mid
    // point's height is written as 0; a test that wants another must set it on the collection.
    return std::string("\t\tZavedInstanceGroup ") + aName + "\n\t\t{\n\t\t\tmyInstanceGroupName " + aName +
           "\n\t\t\tmyInstanceDivisionType " + aDivision + "\n\t\t\tmyAllowedZavedInstanceType " + anAllowed +
           "\n\t\t\tmyBrushOriginName brush_" + aName + "\n" + Vec("myMidPosition", aMidX, 0, aMidZ) +
           Vec("myMidHPB", aHeading, 0, 0) + "\t\t\tmyGroupedInstances\n\t\t\t{\n" + locMembers + "\t\t\t}\n\t\t}\n";
  }

  std::string Meta(const std::string& aGroups)
  {
    return "Metadata myMetadata\n{\n\tmyInstanceGroups\n\t{\n" + aGroups + "\t}\n}\n";
  }

  // Keeps the order of the list, so tests can check where moved data was added. A null list gives
  // an empty vector.
  std::vector<std::string> Names(VelmType* aList)
  {
    std::vector<std::string> locNames;
    for (int i = 0; aList && i < aList->GetNumMembers(); ++i)
      locNames.push_back(aList->GetMember(i)->GetName());
    return locNames;
  }

  // Per division: every collection as "name:type[:group]=member,member".
  std::string Dump(InstanceContainer& aContainer)
  {
    // Walks the data divisions and leaves out the ALL view, where the same collections would show
    // up again. Lines are sorted within a division so that the order of filing does not matter,
    // while the members inside a line keep theirs.
    std::string locText;
    for (int d = 0; d < NUM_DATA_DIVISIONS; ++d)
    {
      std::vector<std::string> locLines;
      for (InstanceCollection* c : aContainer.GetDivision(d)->GetAllInstanceCollections())
      {
        std::string locLine = std::string(c->GetName().GetString()) + ":" + std::to_string(c->GetInstanceType()) +
                              (c->IsGroup() ? ":group" : "") + "=";
        for (Instance* i : c->GetInstances())
          locLine += std::string(i->GetName()) + ",";
        locLines.push_back(locLine);
      }
      std::sort(locLines.begin(), locLines.end());
      locText += std::string(InstanceDivisionText(d)) + "\n";
      for (const std::string& l : locLines)
        locText += "  " + l + "\n";
    }
    return locText;
  }

  // What loading makes of the map below. The ungrouped prop_sp and the camera have gone to the
  // common division, and the agent and the grouped prop stay in single player. waypoint_1 appears
  // nowhere. The number after each name is the instance type: 0 for a prop, 1 for an agent, 3 for
  // a camera.
  const char* const locExpectedDump = "COMMON\n"
                                      "  cam_cin:3=cam_cin,\n"
                                      "  prop_common:0=prop_common,\n"
                                      "  prop_sp:0=prop_sp,\n"
                                      "  prop_strayed:0=prop_strayed,\n"
                                      "SINGLE_PLAYER\n"
                                      "  agent_sp:1=agent_sp,\n"
                                      "  group_sp:0:group=prop_grouped,\n"
                                      "CINEMATICS\n";

  class InstanceMapTest : public InstancesTest
  {
  protected:
    // A common prop; in the single-player data an ungrouped prop, a grouped
    // prop, an NPC waypoint between them, an agent and a prop named only by
    // a group entry of the ALL division; a camera in the cinematics data.
    bool LoadFixtureMap()
    {
      // One prop that begins in the common data, to show that loading leaves it there and puts the
      // moved ones behind it.
      const std::string locCommon = Common(Lists(Prop("prop_common", "tree_a", 10, 10), "", "", ""));
      const std::string locSinglePlayer = SinglePlayer(
        Lists(Prop("prop_sp", "crate", 20, 20) + Prop("prop_grouped", "crate", 31, 30) +
                Prop("prop_strayed", "crate", 50, 50),
              Item("ZavedAgentInstance", "agent_sp", "\t\t\t\tmyType soldier\n" + Vec("myPosition", 5, 0, 5)), "",
              Item("ZavedNPCWaypointInstance", "waypoint_1", Vec("myPosition", 1, 0, 1))));
      const std::string locCinematics =
        Cinematics(Lists("", "", "", Item("ZavedCameraInstance", "cam_cin", Vec("myPosition", 7, 0, 7))));
      // The member's place agrees with its group: mid point (30, 0, 30) plus offset (1, 0, 0) is
      // (31, 0, 30), where prop_grouped was written. group_all names ALL as its division, so it is
      // not found among the single-player groups when prop_strayed is read.
      const std::string locMeta =
        Meta(Group("group_sp", "SINGLE_PLAYER", "ZavedPropInstance", {{"prop_grouped", KC_Vector3f(1, 0, 0)}}, 30, 30,
                   0) +
             Group("group_all", "ALL", "ZavedPropInstance", {{"prop_strayed", KC_Vector3f(0, 0, 0)}}, 0, 0, 0));
      return Load(locCommon, locSinglePlayer, locCinematics, locMeta);
    }
  };
}

TEST_F(InstanceMapTest, LoadSortsTheMapIntoDivisionsAndTheSavedDocumentsShowTheMoves)
{
  // Made before the load so that the errors reported during it are counted.
  ZavDebugCapture locCapture;
  ASSERT_TRUE(LoadFixtureMap());
  EXPECT_EQ(Dump(*myContainer), locExpectedDump);
  // A grouped entry whose group is not in the division warns and stays single.
  EXPECT_TRUE(locCapture.CountErrors("No instance collection found even though data is found") > 0);

  VelmType* locCommon = myDocs.myCommon.FindInstance("myInstanceData", true);
  VelmType* locSp = myDocs.mySinglePlayer.FindInstance("mySinglePlayerData.mySinglePlayerInstanceData", true);
  VelmType* locCin = myDocs.myCinematics.FindInstance("myCinematicsData.myCinematicsInstanceData", true);
  // The exact order matters here: data moved from the single-player document is added behind what
  // the common list already held.
  EXPECT_EQ(Names(locCommon->FindMember("myPropInstances")),
            (std::vector<std::string>{"prop_common", "prop_sp", "prop_strayed"}));
  EXPECT_EQ(Names(locCommon->FindMember("myMiscInstances")), (std::vector<std::string>{"cam_cin"}));
  EXPECT_EQ(Names(locSp->FindMember("myPropInstances")), (std::vector<std::string>{"prop_grouped"}));
  // Empty although waypoint_1 was written into it: loading takes the waypoint's data out and,
  // unlike the camera's, does not put it into the common list checked above.
  EXPECT_EQ(Names(locSp->FindMember("myMiscInstances")), (std::vector<std::string>{}));
  EXPECT_EQ(Names(locCin->FindMember("myMiscInstances")), (std::vector<std::string>{}));

  // The saved documents, read back by a fresh container, give the same dump.
  ASSERT_TRUE(myDocs.myCommon.Save(myDir.File("common.velm").c_str()));
  // Saves over the files Load wrote, so whatever is compiled from these names from here on is the
  // moved state.
  ASSERT_TRUE(myDocs.mySinglePlayer.Save(myDir.File("sp.velm").c_str()));
  ASSERT_TRUE(myDocs.myCinematics.Save(myDir.File("cin.velm").c_str()));
  const std::string locSavedSp = ZavReadFile(myDir.File("sp.velm"));
  // The raw text is searched as well, which shows that the data left the file and not just the
  // lists in memory.
  EXPECT_EQ(locSavedSp.find("waypoint_1"), std::string::npos);
  EXPECT_EQ(locSavedSp.find("prop_sp"), std::string::npos);
  EXPECT_NE(locSavedSp.find("prop_grouped"), std::string::npos);
  EXPECT_NE(ZavReadFile(myDir.File("common.velm")).find("prop_sp"), std::string::npos);

  // A second set of types and documents shares nothing in memory with the first, so the second
  // load can know of the moves through the saved files alone. It is declared before locSecond and
  // therefore outlives it.
  Documents locAgain;
  ASSERT_TRUE(locAgain.myTypes.Compile(myDir.File("types.velmtype").c_str()));
  for (auto p : {std::make_pair(&locAgain.myCommon, "common.velm"), std::make_pair(&locAgain.mySinglePlayer, "sp.velm"),
                 std::make_pair(&locAgain.myCinematics, "cin.velm")})
    ASSERT_TRUE(VelmCompiler::Compile(*p.first, myDir.File(p.second).c_str(), &locAgain.myTypes, nullptr));
  InstanceContainer locSecond(nullptr, nullptr);
  // The groups still come from the first set's metadata, which this test does not save.
  locSecond.SetInstanceGroups(myDocs.myMeta.FindInstance("myMetadata", true)->FindMember("myInstanceGroups"));
  // Cleared after the delete because TearDown deletes myContainer again, which does nothing on
  // null. The shared pointer then moves to the second container, so its instances find parents
  // among their own.
  delete myContainer;
  myContainer = nullptr;
  Container() = &locSecond;
  ASSERT_TRUE(locSecond.Load(nullptr, locAgain.myCommon.FindInstance("myInstanceData", true),
                             locAgain.mySinglePlayer.FindInstance("mySinglePlayerData.mySinglePlayerInstanceData", true),
                             locAgain.myCinematics.FindInstance("myCinematicsData.myCinematicsInstanceData", true)));
  // Loading the saved state once more changes nothing: what was moved to the common division the
  // first time is now read from there and stays.
  EXPECT_EQ(Dump(locSecond), locExpectedDump);
  // locSecond is a local and ends with this test, so the shared pointer must not keep its address.
  Container() = nullptr;
}

TEST_F(InstanceMapTest, GroupsTakeTheirMembersAtTheirOffsets)
{
  ASSERT_TRUE(LoadFixtureMap());
  // Division 1 is single player, and group_sp is its one group. The tests use 0 for common, 1 for
  // single player, 2 for cinematics and 3 for the view over all of them.
  InstanceCollection* locGroup = myContainer->GetDivision(1)->GetGroupCollections()[0];
  EXPECT_EQ(locGroup->GetLabel(), "brush_group_sp");
  EXPECT_TRUE(locGroup->IsCopyable());
  // Turning the group by 90 degrees puts the member's (1, 0, 0) offset at
  // (0, 0, -1) from the mid point and adds the turn to its heading.
  const float locQuarter = 1.5707964f;
  locGroup->SetMidHeading(locQuarter, false);
  Instance* locMember = locGroup->GetInstances()[0];
  // The member stood at (31, 0, 30). With the offset turned to (0, 0, -1), x falls back to the mid
  // point's 30 and z becomes 30 - 1 = 29.
  EXPECT_NEAR(locMember->GetPosition().x, 30.0f, 1e-5f);
  EXPECT_NEAR(locMember->GetPosition().z, 29.0f, 1e-5f);
  EXPECT_NEAR(locMember->GetHeading(), locQuarter, 1e-6f);
  float locHeading = 0.0f;
  VelmType* locData = locGroup->GetVelmInstance();
  // Heading is the first of the three angles, so it is stored under myX of myMidHPB.
  locHeading = locData->GetMemberValueFloat("myMidHPB.myX");
  EXPECT_NEAR(locHeading, locQuarter, 1e-5f);
  // The member's distance from the mid point, 1, plus the test radius of 2. Turning the group does
  // not change it.
  EXPECT_NEAR(locGroup->GetBoundingRadius(), 3.0f, 1e-5f);
}

TEST_F(InstanceMapTest, AnInstanceOfAnotherTypeIsRefusedByAGroup)
{
  ASSERT_TRUE(LoadFixtureMap());
  ZavDebugCapture locCapture;
  InstanceCollection* locGroup = myContainer->GetDivision(1)->GetGroupCollections()[0];
  // The agent is in the same division as the group, so its type is what gets it refused: group_sp
  // allows ZavedPropInstance.
  Instance* locAgent = (*myContainer->GetInstancesOfType(INSTANCE_TYPE_AGENT, 1))[0];
  EXPECT_FALSE(locGroup->GroupInstance(locAgent, KC_Vector3f(0, 0, 0), KC_Vector3f(0, 0, 0)));
  EXPECT_TRUE(locCapture.CountErrors("Collection does not allow instances of incoming type") > 0);
  // The count is still the one prop from loading, so a refused instance is not left half added.
  EXPECT_EQ(locGroup->GetInstances().Count(), 1);
}

TEST_F(InstanceMapTest, AFailedDeleteKeepsTheCollectionAndItsData)
{
  ASSERT_TRUE(LoadFixtureMap());
  // prop_sp was written in the single-player document, but loading moved it, so both its data and
  // its collection are looked for in the common division.
  InstanceCollection* locCollection = myContainer->FindInstanceByName("prop_sp")->GetCollection();
  VelmType* locProps = myDocs.myCommon.FindInstance("myInstanceData", true)->FindMember("myPropInstances");
  // Its data is taken away behind the container's back: the delete cannot
  // remove it and must leave the collection listed.
  VelmType* locData = locCollection->GetVelmInstance();
  // Detaching takes the data out of the list without destroying it, which is why the same pointer
  // can be added back further down.
  ASSERT_TRUE(locProps->DetachMember(locData));
  EXPECT_FALSE(myContainer->DeleteInstanceCollection(locCollection));
  // A collection is listed in its own division and in the view over all, 3. A failed delete must
  // leave it in both, or the two would disagree.
  EXPECT_GE(myContainer->GetDivision(0)->GetAllInstanceCollections().Find(locCollection), 0);
  EXPECT_GE(myContainer->GetDivision(3)->GetAllInstanceCollections().Find(locCollection), 0);
  EXPECT_NE(myContainer->FindInstanceByName("prop_sp"), nullptr);
  // With its data back it goes, data and all.
  ASSERT_TRUE(locProps->AddMember(locData));
  // Counted after the data is back, so the delete has to lower it by exactly one.
  const int locBefore = locProps->GetNumMembers();
  EXPECT_TRUE(myContainer->DeleteInstanceCollection(locCollection));
  EXPECT_EQ(locProps->GetNumMembers(), locBefore - 1);
  EXPECT_EQ(myContainer->FindInstanceByName("prop_sp"), nullptr);
  // The collection is gone by now. Its pointer is compared as a value and not followed, and Find
  // answers -1 for what it does not hold.
  EXPECT_EQ(myContainer->GetDivision(0)->GetAllInstanceCollections().Find(locCollection), -1);
}

TEST_F(InstanceMapTest, AGroupWhoseDataCannotBeRemovedIsFiledBackWhole)
{
  ASSERT_TRUE(LoadFixtureMap());
  InstanceCollection* locGroup = myContainer->GetDivision(1)->GetGroupCollections()[0];
  // A group's own entry lives in the metadata and its members' data in the division's document, so
  // deleting it touches two documents. Taking the entry away first makes the delete fail on one of
  // them while the other still could change.
  VelmType* locGroups = myDocs.myMeta.FindInstance("myMetadata", true)->FindMember("myInstanceGroups");
  ASSERT_TRUE(locGroups->DetachMember(locGroup->GetVelmInstance()));
  VelmType* locGroupData = locGroup->GetVelmInstance();
  EXPECT_FALSE(myContainer->DeleteInstanceCollection(locGroup));
  VelmType* locSpProps = myDocs.mySinglePlayer.FindInstance("mySinglePlayerData.mySinglePlayerInstanceData", true)
                           ->FindMember("myPropInstances");
  // The member's data is back in its list; the group entry, which was
  // already gone, is not made up again.
  EXPECT_EQ(Names(locSpProps), (std::vector<std::string>{"prop_grouped"}));
  // Filing the group back must not add an entry that the delete did not itself remove.
  EXPECT_FALSE(locGroups->HasMember(locGroupData));
  EXPECT_GE(myContainer->GetDivision(1)->GetGroupCollections().Find(locGroup), 0);
  EXPECT_GE(myContainer->GetDivision(3)->GetGroupCollections().Find(locGroup), 0);
  // With the entry back, the same call succeeds, which shows that the failed attempt left the
  // group in a state that can still be deleted.
  ASSERT_TRUE(locGroups->AddMember(locGroupData));
  EXPECT_TRUE(myContainer->DeleteInstanceCollection(locGroup));
  // Deleting a group takes its members' data with it, not just the group entry.
  EXPECT_EQ(Names(locSpProps), (std::vector<std::string>{}));
  EXPECT_EQ(locGroups->GetNumMembers(), 1);  // group_all remains
}

TEST_F(InstancesTest, MovingACommandPointCarriesItsPerimeterPointsAndFortifications)
{
  // Writes a parent line when a name is given and leaves it out for null, so the member then keeps
  // the default of its type.
  auto locPoint = [](const char* aType, const char* aName, const char* aParent, const char* aGrandParent) {
    std::string locBody = Vec("myPosition", 1, 0, 1);
    if (aParent)
      locBody += std::string("\t\t\t\tmyParent ") + aParent + "\n";
    if (aGrandParent)
      locBody += std::string("\t\t\t\tmyGrandParent ") + aGrandParent + "\n";
    return Item(aType, aName, locBody);
  };
  // Two chains hang from cp_1: pp_1 with df_1, and pp_2 with df_2. Each fortification names its
  // perimeter point as parent and the command point as grandparent. cp_other belongs to neither
  // and shows that a move takes no more than the dependants.
  const std::string locAreas = locPoint("ZavedCommandpointInstance", "cp_1", nullptr, nullptr) +
                               locPoint("ZavedPerimeterpointInstance", "pp_1", "cp_1", nullptr) +
                               locPoint("ZavedPerimeterpointInstance", "pp_2", "cp_1", nullptr) +
                               locPoint("ZavedDefensiveFortificationInstance", "df_1", "pp_1", "cp_1") +
                               locPoint("ZavedDefensiveFortificationInstance", "df_2", "pp_2", "cp_1") +
                               locPoint("ZavedCommandpointInstance", "cp_other", nullptr, nullptr);
  ASSERT_TRUE(Load(Common(Lists("", "", locAreas, "")), SinglePlayer(Lists("", "", "", "")),
                   Cinematics(Lists("", "", "", "")), Meta("")));
  InstanceCollection* locCp = myContainer->FindInstanceByName("cp_1")->GetCollection();
  ASSERT_TRUE(myContainer->MoveInstanceCollectionToDivision(locCp, 0, 1));

  VelmType* locSpAreas = myDocs.mySinglePlayer.FindInstance("mySinglePlayerData.mySinglePlayerInstanceData", true)
                           ->FindMember("myAreaInstances");
  std::vector<std::string> locMoved = Names(locSpAreas);
  // Sorted because the order in which the dependants follow is not what is tested here.
  std::sort(locMoved.begin(), locMoved.end());
  EXPECT_EQ(locMoved, (std::vector<std::string>{"cp_1", "df_1", "df_2", "pp_1", "pp_2"}));
  EXPECT_EQ(Names(myDocs.myCommon.FindInstance("myInstanceData", true)->FindMember("myAreaInstances")),
            (std::vector<std::string>{"cp_other"}));
  for (const char* n : {"cp_1", "pp_1", "pp_2", "df_1", "df_2"})
  {
    Instance* i = myContainer->FindInstanceByName(n);
    // The division is kept both on the instance and on its collection, and a move has to change
    // the two together.
    EXPECT_EQ(i->GetInstanceDivision(), 1) << n;
    EXPECT_EQ(i->GetCollection()->GetInstanceDivision(), 1) << n;
  }
  // The links are names in the data, so they must come through the move unchanged, or df_2 would
  // lose its parents at the next lookup.
  VelmType* locFort = myContainer->FindInstanceByName("df_2")->GetVelmInstance();
  EXPECT_STREQ(locFort->GetMemberValue("myParent"), "pp_2");
  EXPECT_STREQ(locFort->GetMemberValue("myGrandParent"), "cp_1");
  // The composite zone class takes in command points, perimeter points and fortifications: two of
  // each, six in all. After the move they split into 5 and 1, and the view over all still counts
  // 6, so none was lost or listed twice.
  EXPECT_EQ(myContainer->GetInstancesOfType(INSTANCE_TYPE_COMPOSITE_ZONE, 1)->Count(), 5);
  EXPECT_EQ(myContainer->GetInstancesOfType(INSTANCE_TYPE_COMPOSITE_ZONE, 0)->Count(), 1);
  EXPECT_EQ(myContainer->GetInstancesOfType(INSTANCE_TYPE_COMPOSITE_ZONE, 3)->Count(), 6);
}

TEST_F(InstancesTest, UnknownTypesRefusedObjectsAndBadDivisionsAreReportedAndLoseNothing)
{
  // Must come before Load, which is when the objects are created. It replaces the creator that
  // SetUp registered, and TearDown clears it with the rest.
  InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_AGENT, &RefuseInstance);
  ZavDebugCapture locCapture;
  ASSERT_TRUE(Load(Common(Lists(Prop("prop_a", "crate", 1, 1),
                                Item("ZavedAgentInstance", "agent_bad", "\t\t\t\tmyType ghost\n" + Vec("myPosition", 0, 0, 0)),
                                "", "")),
                   SinglePlayer(Lists("", "", "", "")), Cinematics(Lists("", "", "", "")), Meta("")));
  EXPECT_TRUE(locCapture.CountErrors("Failed to create AgentInstance of type 'ghost'") > 0);
  // The refused agent's data stays where it was.
  EXPECT_EQ(Names(myDocs.myCommon.FindInstance("myInstanceData", true)->FindMember("myAgentInstances")),
            (std::vector<std::string>{"agent_bad"}));
  // Just prop_a: the refused agent has data but no object, so it is not counted.
  EXPECT_EQ(myContainer->GetAllInstances(3)->Count(), 1);
  // 7 is not a division. The call answers null, unlike an empty list, so a caller has to check
  // before using the result.
  EXPECT_EQ(myContainer->GetInstancesOfType(0, 7), nullptr);
  EXPECT_TRUE(locCapture.CountErrors("InstanceContainer::GetInstancesOfType - Unknown division specified") > 0);
  // The target 5 is refused before the prop is taken from division 0, so it can still be found
  // below.
  EXPECT_FALSE(myContainer->MoveInstanceCollectionToDivision(myContainer->FindInstanceByName("prop_a")->GetCollection(),
                                                             0, 5));
  EXPECT_TRUE(locCapture.CountErrors("Unknown division specified as to division") > 0);
  EXPECT_NE(myContainer->FindInstanceByName("prop_a"), nullptr);
  // Names are compared with their case.
  EXPECT_EQ(myContainer->FindInstanceByName("PROP_A"), nullptr);
  EXPECT_FALSE(myContainer->DeleteInstanceCollection(nullptr));
}

// Every loaded object's collection of one takes the type and class of its
// data, the label word of its type (a prop its own type) and the lock state
// its data holds.
TEST_F(InstancesTest, LoadedCollectionsOfOneTakeTypeLabelAndLockFromTheirData)
{
  // Added to some bodies and left out of others. Where it is left out, the flag takes the 0 that
  // the type gives as default.
  const std::string locLocked = "\t\t\t\tmyLockedFlag 1\n";
  ASSERT_TRUE(Load(Common(Lists(Prop("prop_open", "crate", 1, 1) +
                                  Item("ZavedPropInstance", "prop_locked",
                                       "\t\t\t\tmyType barrel\n" + Vec("myPosition", 2, 0, 2) + locLocked),
                                Item("ZavedAgentInstance", "agent_locked",
                                     "\t\t\t\tmyType soldier\n" + Vec("myPosition", 3, 0, 3) + locLocked),
                                Item("ZavedCommandpointInstance", "cp_locked", Vec("myPosition", 5, 0, 5) + locLocked),
                                Item("ZavedCameraInstance", "cam", Vec("myPosition", 4, 0, 4)))),
                   SinglePlayer(Lists("", "", "", "")), Cinematics(Lists("", "", "", "")), Meta("")));
  // The type says what the object is, the class which wider list it also belongs to. A prop and an
  // agent share the model class, a command point falls under composite zones, and a camera has no
  // class. The agent is labelled "Unknown" although its data says soldier: just the prop shows its
  // own type.
  const struct
  {
    const char* myName;
    int myType;
    int myClass;
    const char* myLabel;
    bool myLocked;
  } locRows[] = {
    {"prop_open", INSTANCE_TYPE_PROP, INSTANCE_TYPE_MODEL, "crate", false},
    {"prop_locked", INSTANCE_TYPE_PROP, INSTANCE_TYPE_MODEL, "barrel", true},
    {"agent_locked", INSTANCE_TYPE_AGENT, INSTANCE_TYPE_MODEL, "Unknown", true},
    {"cam", INSTANCE_TYPE_CAMERA, INSTANCE_TYPE_UNKNOWN, "CameraPosition", false},
    {"cp_locked", INSTANCE_TYPE_COMMANDPOINT, INSTANCE_TYPE_COMPOSITE_ZONE, "CommandPoint", true},
  };
  for (const auto& r : locRows)
  {
    Instance* locInstance = myContainer->FindInstanceByName(r.myName);
    ASSERT_NE(locInstance, nullptr) << r.myName;
    const InstanceCollection* locCollection = locInstance->GetCollection();
    ASSERT_NE(locCollection, nullptr) << r.myName;
    EXPECT_FALSE(locCollection->IsGroup()) << r.myName;
    EXPECT_EQ(locCollection->GetInstanceType(), r.myType) << r.myName;
    EXPECT_EQ(locCollection->GetInstanceClass(), r.myClass) << r.myName;
    EXPECT_STREQ(locCollection->GetLabel().GetString(), r.myLabel) << r.myName;
    EXPECT_EQ(locCollection->IsLocked(), r.myLocked) << r.myName;
    // The lock is asked of the collection and of the instance, since both answer from the one flag
    // in the data.
    EXPECT_EQ(locInstance->IsLocked(), r.myLocked) << r.myName;
    // LabelWord works from the data alone, without a collection, and must give the same word as
    // the collection's label.
    EXPECT_EQ(InstanceCollection::LabelWord(locInstance->GetVelmInstance()), r.myLabel) << r.myName;
  }
  // Each is filed in its type's list and its class's list, once.
  EXPECT_EQ(myContainer->GetInstancesOfType(INSTANCE_TYPE_PROP, INSTANCE_DIVISION_COMMON)->Count(), 2);
  // Two props and one agent. The list of props above holds 2, so the agent is what the class list
  // adds.
  EXPECT_EQ(myContainer->GetInstancesOfType(INSTANCE_TYPE_MODEL, INSTANCE_DIVISION_COMMON)->Count(), 3);
  EXPECT_EQ(myContainer->GetInstancesOfType(INSTANCE_TYPE_COMPOSITE_ZONE, INSTANCE_DIVISION_COMMON)->Count(), 1);
  EXPECT_EQ(myContainer->GetInstancesOfType(INSTANCE_TYPE_CAMERA, INSTANCE_DIVISION_ALL)->Count(), 1);
}

TEST(InstanceContainerMissingTypes, NumbersByFirstUseUpToTwenty)
{
  InstanceContainer locContainer(nullptr, nullptr);
  std::map<int, int> locNumbers;
  // One name more than there are numbers: the first twenty take 1 to 20 in order, and the
  // twenty-first gets -1.
  for (int i = 1; i <= 21; ++i)
    locNumbers[i] = locContainer.GetMissingTypeNumber(KC_String(("type_" + std::to_string(i)).c_str()));
  struct Row
  {
    int myNth;
    int myNumber;
    const char* myModel;  // the placeholder model the prop takes
  };
  const Row locRows[] = {{1, 1, "missing_model_01"}, {10, 10, "missing_model_10"}, {21, -1, "missing_model_x"}};
  for (const Row& r : locRows)
  {
    EXPECT_EQ(locNumbers[r.myNth], r.myNumber) << r.myModel;
    char locModel[32];
    // Two digits with a leading zero, so 1 gives missing_model_01 and 10 gives missing_model_10. A
    // number that is not positive takes the shared name ending in x.
    if (r.myNumber > 0)
      snprintf(locModel, sizeof(locModel), "missing_model_%02d", r.myNumber);
    else
      snprintf(locModel, sizeof(locModel), "missing_model_x");
    EXPECT_STREQ(locModel, r.myModel);
  }
  // A name seen before keeps its first number, even after the numbers have run out.
  EXPECT_EQ(locContainer.GetMissingTypeNumber(KC_String("type_7")), 7);
}

// ---- The base class -------------------------------------------------------------------

TEST_F(InstancesTest, PositionCacheIsReadAgainAfterTenFrames)
{
  ASSERT_TRUE(Load(Common(Lists(Prop("prop_a", "crate", 1, 1), "", "", "")), SinglePlayer(Lists("", "", "", "")),
                   Cinematics(Lists("", "", "", "")), Meta("")));
  Instance* locProp = myContainer->FindInstanceByName("prop_a");
  // The read at frame 100 fills the cache, and its age is counted from here.
  KI_Time::ourFrameCounter = 100;
  EXPECT_EQ(locProp->GetPosition().x, 1.0f);
  // Writes to the data directly and past the instance, so nothing tells the cache that its value
  // is old.
  locProp->GetVelmInstance()->FindMember("myPosition")->FindMember("myX")->Assign("5");
  // 110 - 100 = 10 frames is still within the limit; at 111 the age is 11 and the data is read
  // again.
  KI_Time::ourFrameCounter = 110;
  EXPECT_EQ(locProp->GetPosition().x, 1.0f);  // still the cached value
  KI_Time::ourFrameCounter = 111;
  EXPECT_EQ(locProp->GetPosition().x, 5.0f);
  // Goes the other way, from the instance into the data, and writes the whole position.
  locProp->SetPositionData(KC_Vector3f(8, 2, 9));
  EXPECT_FLOAT_EQ(locProp->GetVelmInstance()->GetMemberValueFloat("myPosition.myZ"), 9.0f);
}

TEST_F(InstancesTest, PicksAndLocks)
{
  ASSERT_TRUE(Load(Common(Lists(Prop("prop_a", "crate", 10, 10), "", "", "")), SinglePlayer(Lists("", "", "", "")),
                   Cinematics(Lists("", "", "", "")), Meta("")));
  Instance* locProp = myContainer->FindInstanceByName("prop_a");
  struct Row
  {
    KC_Vector3f myPoint;
    float myScale;
    bool myPicked;
  };
  // The reach is the test radius of 2 times the scale. At scale 1 a point 2 away is picked and one
  // 2.5 away is not; at scale 2 the reach is 4, so the point at x 14 is picked exactly on the
  // edge.
  const Row locRows[] = {
    {KC_Vector3f(10, 0, 10), 0.0f, true},   // scale 0 picks only the position itself
    {KC_Vector3f(10, 0, 11), 0.0f, false},
    {KC_Vector3f(12, 0, 10), 1.0f, true},   // on the radius
    {KC_Vector3f(12.5f, 0, 10), 1.0f, false},
    {KC_Vector3f(14, 0, 10), 2.0f, true},
  };
  for (const Row& r : locRows)
    EXPECT_EQ(locProp->PickNear(r.myPoint, r.myScale) != nullptr, r.myPicked) << r.myPoint.x << " " << r.myScale;
  // Hidden objects are never picked by a ray, and the distance is kept.
  locProp->SetVisible(false);
  // An arbitrary start value that shows whether the call wrote to the distance it takes by
  // reference. A caller going through many objects keeps the nearest hit in it, so a miss must
  // leave it alone.
  float locDistance = 42.0f;
  EXPECT_EQ(locProp->PickByRay(KC_Vector3f(10, 0, 10), locDistance), nullptr);
  EXPECT_EQ(locDistance, 42.0f);

  // Locking is done on the collection and must reach the flag in the instance's data, the
  // instance's own answer and the collection's right to be deleted.
  locProp->GetCollection()->SetLocked(true);
  EXPECT_EQ(locProp->GetVelmInstance()->GetMemberValueInt("myLockedFlag"), 1);
  EXPECT_TRUE(locProp->IsLocked());
  EXPECT_FALSE(locProp->GetCollection()->IsDeletable());
  // Of the test types, only the prop has myWarnedFlag, so this has to be tried on a prop.
  locProp->SetWarned(true);
  EXPECT_EQ(locProp->GetVelmInstance()->GetMemberValueInt("myWarnedFlag"), 1);
}

TEST(InstanceStateTint, FirstMatchingRowWins)
{
  struct Row
  {
    // In the order in which StateTint takes them. myOption decides whether the lock has tints of
    // its own.
    bool myLocked, myHighlight, myCandidate, mySelected, myOption;
    bool myOn;
    KC_Vector3f myColor;
  };
  // Pairs of rows show the order of the cases. Locked and selected gives (0.8, 0.2, 0) with the
  // option on, and with it off the plain selected tint, as if there were no lock. Highlight with
  // selection gives pure green, highlight alone grey. The first and last rows give no tint at all:
  // the option by itself is no reason for one, and neither is a lock while the option is off.
  const Row locRows[] = {
    {false, false, false, false, true, false, KC_Vector3f(0, 0, 0)},
    {true, false, false, true, true, true, KC_Vector3f(0.8f, 0.2f, 0.0f)},  // locked and selected
    {true, true, false, false, true, true, KC_Vector3f(1, 0, 0)},           // locked
    {true, false, false, true, false, true, KC_Vector3f(0.1f, 1, 0.1f)},    // option off: normal tints
    {false, true, false, true, false, true, KC_Vector3f(0, 1, 0)},
    {false, true, false, false, false, true, KC_Vector3f(0.2f, 0.2f, 0.2f)},
    {false, false, true, false, false, true, KC_Vector3f(0.2f, 0.2f, 1)},
    {true, false, false, false, false, false, KC_Vector3f(0, 0, 0)},        // locked, option off
  };
  for (const Row& r : locRows)
  {
    KC_Vector3f locColor(0, 0, 0);
    EXPECT_EQ(Instance::StateTint(r.myLocked, r.myHighlight, r.myCandidate, r.mySelected, r.myOption, locColor), r.myOn);
    // The colour is compared just where a tint is expected; without one, its content is left open.
    if (r.myOn)
    {
      EXPECT_TRUE(locColor == r.myColor) << locColor.x << " " << locColor.y << " " << locColor.z;
    }
  }
}

TEST(InstanceCollectionLabel, FadesBetweenFiftyAndTwoHundredFiftyUnits)
{
  struct Row
  {
    float myDepth;
    bool mySelected, myHighlighted;
    bool myDrawn;
    float myAlpha;
    uint32_t myColor;
  };
  // A plain label fades as (250 - depth) / 200: depth 150 gives 0.5 and 247 gives 0.015. At 248.5
  // it would be 0.0075, too faint to draw. A selected label ignores the distance and is still full
  // at 1000. A highlighted one is full at 150 and half at 400, where a plain label is long gone.
  // The colour is the same at full and at half strength, so the fade travels in the alpha alone.
  const Row locRows[] = {
    {10, false, false, true, 1.0f, 0xffa0c0ffu},   {150, false, false, true, 0.5f, 0xffa0c0ffu},
    {247, false, false, true, 0.015f, 0xffa0c0ffu}, {248.5f, false, false, false, 0.0f, 0xffa0c0ffu},
    {1000, true, false, true, 1.0f, 0xffffffffu},  {150, false, true, true, 1.0f, 0xffc0d0ffu},
    {400, false, true, true, 0.5f, 0xffc0d0ffu},
  };
  for (const Row& r : locRows)
  {
    // Start values that no expected row contains, so a result that was not written shows up as a
    // failure.
    float locAlpha = -1.0f;
    uint32_t locColor = 0;
    const bool locDrawn = InstanceCollection::LabelLook(r.myDepth, r.mySelected, r.myHighlighted, locAlpha, locColor);
    // Drawn means both that LabelLook says so and that the alpha is above 0.01, so a label too
    // faint to see counts as not drawn whichever of the two catches it.
    EXPECT_EQ(locDrawn && locAlpha > 0.01f, r.myDrawn) << r.myDepth;
    if (r.myDrawn)
    {
      EXPECT_NEAR(locAlpha, r.myAlpha, 1e-5f) << r.myDepth;
      EXPECT_EQ(locColor, r.myColor) << r.myDepth;
    }
  }
}

TEST(InstanceTypeFlags, SwitchesByTypeNumberAndDefaults)
{
  // The flags belong to the program and not to an object, so they are reset here against earlier
  // tests and again at the end for later ones.
  InstanceTypeFlags::ResetToDefaults();
  for (int k = 0; k < InstanceTypeFlags::NUM_KINDS; ++k)
  {
    // The defaults: no labels, everything visible.
    EXPECT_FALSE(InstanceTypeFlags::GetLabelFlag(k));
    EXPECT_TRUE(InstanceTypeFlags::GetVisibleFlag(k));
  }
  struct Row
  {
    int myType;
    int myKind;  // -1: refused
  };
  // Type numbers and kinds are two different numberings, and this is the mapping between them.
  // Both 4 and -1 lead to command points, and 7 has no kind and is refused.
  const Row locRows[] = {{0, InstanceTypeFlags::KIND_PROP},         {1, InstanceTypeFlags::KIND_AGENT},
                         {2, InstanceTypeFlags::KIND_AREA},         {3, InstanceTypeFlags::KIND_CAMERA},
                         {4, InstanceTypeFlags::KIND_COMMANDPOINT}, {-1, InstanceTypeFlags::KIND_COMMANDPOINT},
                         {9, InstanceTypeFlags::KIND_AMBIENT_SOUND}, {10, InstanceTypeFlags::KIND_NPC},
                         {7, -1}};
  for (const Row& r : locRows)
  {
    // The return value tells whether the type number was accepted.
    EXPECT_EQ(InstanceTypeFlags::SetInstanceTypeVisible(false, r.myType), r.myKind >= 0) << r.myType;
    if (r.myKind >= 0)
    {
      EXPECT_FALSE(InstanceTypeFlags::GetVisibleFlag(r.myKind)) << r.myType;
    }
    // Reset after each row. Types 4 and -1 switch the same flag, so without this the second would
    // pass on what the first had hidden.
    InstanceTypeFlags::ResetToDefaults();
  }
  // Hiding props leaves the trees shown.
  InstanceTypeFlags::SetInstanceTypeVisible(false, 0);
  EXPECT_TRUE(InstanceTypeFlags::GetVisibleFlag(InstanceTypeFlags::KIND_SPEEDTREE));
  EXPECT_STREQ(InstanceTypeFlags::GetLabelKey(InstanceTypeFlags::KIND_COMMANDPOINT), "myCpLabelFlag");
  EXPECT_STREQ(InstanceTypeFlags::GetVisibleKey(InstanceTypeFlags::KIND_SPEEDTREE), "mySpeedtreeVisibleFlag");
  // Speed trees can be hidden but have no label switch, so there is no key to store one under and
  // the answer is null.
  EXPECT_EQ(InstanceTypeFlags::GetLabelKey(InstanceTypeFlags::KIND_SPEEDTREE), nullptr);
  InstanceTypeFlags::ResetToDefaults();
}

// The group turns beside a numpy model of the turns about the mid point:
// heading about the vertical axis, pitch about x, bank about z.
TEST_F(InstancesTest, GroupTurnsMatchANumpyModel)
{
  // The same offsets are typed into the script below as r, in this order, and so are the mid point
  // and the angles. A change here has to be made there too.
  const std::vector<std::pair<std::string, KC_Vector3f>> locOffsets = {
    {"g_a", KC_Vector3f(3, 0.5f, -2)}, {"g_b", KC_Vector3f(-1.25f, 2, 4)}, {"g_c", KC_Vector3f(0, -1, 0.75f)}};
  std::string locProps;
  // The props are written at the origin, away from where the group puts them, so the positions
  // read later come from the mid point and the offsets.
  for (const auto& o : locOffsets)
    locProps += Prop(o.first.c_str(), "crate", 0, 0);
  // Near the origin, so that single precision keeps 1e-5.
  const KC_Vector3f locMid(12, 5, 24);
  // The metadata helper writes a mid height of 0, and the 5 arrives with SetMidPosition below.
  ASSERT_TRUE(Load(Common(Lists(locProps, "", "", "")), SinglePlayer(Lists("", "", "", "")),
                   Cinematics(Lists("", "", "", "")),
                   Meta(Group("turning", "COMMON", "ZavedPropInstance", locOffsets, locMid.x, locMid.z, 0))));
  InstanceCollection* locGroup = myContainer->GetDivision(0)->GetGroupCollections()[0];
  ASSERT_EQ(locGroup->GetInstances().Count(), 3);
  locGroup->SetMidPosition(locMid, false);
  // In radians: heading, pitch, bank, applied in that order.
  const float locAngles[3] = {0.7f, -0.4f, 1.1f};
  std::ostringstream locOut;
  // Nine significant digits are enough to carry a float through text without loss, so the
  // comparison measures the turns and not the printing.
  locOut.precision(9);
  // Each of the three steps writes the three members, one line each: nine lines of x, y and z. The
  // script reshapes them to step, member and axis, so the order of both loops is part of the
  // format.
  for (int step = 0; step < 3; ++step)
  {
    if (step == 0)
      locGroup->SetMidHeading(locAngles[0], false);
    else if (step == 1)
      locGroup->SetMidPitch(locAngles[1]);
    else
      locGroup->SetMidBank(locAngles[2]);
    for (Instance* i : locGroup->GetInstances())
      locOut << i->GetPosition().x << " " << i->GetPosition().y << " " << i->GetPosition().z << "\n";
  }
  // Each expected result starts again from the untouched offsets r: the pitch step is compared
  // with a pitch alone, not with a pitch on top of the heading, and the bank step likewise. As a
  // check of the signs, a heading of 90 degrees has c = 0 and s = 1 and takes (1, 0, 0) to (0, 0,
  // -1), the same turn as in the group test above.
  const std::string locScript = R"(
import numpy as np, sys
mid = np.array([12.0, 5.0, 24.0])
r = np.array([[3, 0.5, -2], [-1.25, 2, 4], [0, -1, 0.75]], dtype=np.float64)
h, p, b = 0.7, -0.4, 1.1
def heading(a):   # y kept: the members keep their heights
    c, s = np.cos(a), np.sin(a)
    return np.array([[c, 0, s], [0, 1, 0], [-s, 0, c]])
def pitch(a):
    c, s = np.cos(a), np.sin(a)
    return np.array([[1, 0, 0], [0, c, s], [0, -s, c]])
def bank(a):
    c, s = np.cos(a), np.sin(a)
    return np.array([[c, s, 0], [-s, c, 0], [0, 0, 1]])
q_h = (heading(h) @ r.T).T + mid
q_h[:, 1] = mid[1] + r[:, 1]
q_p = (pitch(p) @ r.T).T + mid
q_b = (bank(b) @ r.T).T + mid
got = np.loadtxt(sys.argv[1]).reshape(3, 3, 3)
err = max(np.abs(got[0] - q_h).max(), np.abs(got[1] - q_p).max(), np.abs(got[2] - q_b).max())
print("%.9f" % err)
)";
  Write("model.py", locScript);
  Write("got.txt", locOut.str());
  // Starts as a failure, so a command that does not run cannot be taken for a success.
  int locStatus = -1;
  // Error output is joined to the result, so when Python fails its message appears in the test's
  // failure.
  const std::string locResult =
    ZavRunCommand("/usr/bin/python3 " + myDir.File("model.py") + " " + myDir.File("got.txt") + " 2>&1", &locStatus);
  // Checked before the number is read, because stod throws on text that is not a number.
  ASSERT_EQ(locStatus, 0) << locResult;
  // The script prints the largest difference over all 27 coordinates, so one bad member is enough
  // to fail.
  EXPECT_LT(std::stod(locResult), 1e-5) << locResult;
  // Headings are written into the group's data, pitch and bank are not.
  EXPECT_NEAR(locGroup->GetVelmInstance()->GetMemberValueFloat("myMidHPB.myX"), 0.7f, 1e-5f);
  // Still the 0 that the metadata was written with, although the group was pitched by -0.4.
  EXPECT_EQ(locGroup->GetVelmInstance()->GetMemberValueFloat("myMidHPB.myY"), 0.0f);
  // The bank does reach the members: a relative bank of 0 plus the group's 1.1.
  EXPECT_NEAR(locGroup->GetInstances()[1]->GetBank(), 1.1f, 1e-6f);
}

TEST(InstanceClamp, KeepsThePickRadiusInsideThePlayableArea)
{
  const float locNan = std::nanf("");
  // The margin narrows the area on each side: with 2, x may run from 102 to 498 and z from 202 to
  // 598. With 250 the limits cross, 350 to 250 in x and 450 to 350 in z, and the upper one wins,
  // giving (250, 350).
  struct Row
  {
    KC_Vector3f myRequested;
    float myMargin;
    bool myMoved;
    float myX, myZ;
  };
  // The area runs from (100, 200) to (500, 600).
  const Row locRows[] = {
    {KC_Vector3f(300, 7, 400), 2.0f, false, 300, 400},   // inside: stored unchanged
    {KC_Vector3f(90, 7, 400), 2.0f, true, 102, 400},     // nearest point keeping the radius inside
    {KC_Vector3f(300, 7, 599), 2.0f, true, 300, 598},
    {KC_Vector3f(101, 7, 601), 2.0f, true, 102, 598},
    {KC_Vector3f(300, 7, 400), 250.0f, true, 250, 350},  // wider than half the area: max - r
    {KC_Vector3f(locNan, 7, 400), 2.0f, true, 0, 400},   // NaN counts as moved
  };
  for (const Row& r : locRows)
  {
    // A copy, because ClampPosition changes the position in place.
    KC_Vector3f p = r.myRequested;
    EXPECT_EQ(Instance::ClampPosition(p, 100, 200, 500, 600, r.myMargin), r.myMoved) << r.myRequested.x;
    // For a NaN request x is not compared, so the 0 in that row is never read.
    if (!std::isnan(r.myRequested.x))
    {
      EXPECT_EQ(p.x, r.myX) << r.myRequested.x;
    }
    // z must be right even when x is NaN, which shows that the two axes are treated apart from
    // each other.
    EXPECT_EQ(p.z, r.myZ) << r.myRequested.x;
    // The height takes no part in the clamp and must come back as it was given.
    EXPECT_EQ(p.y, 7.0f);
  }
}
