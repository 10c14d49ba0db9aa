// Deleting, replacing and renaming placed objects on a new map through the
// facade and the delete command, the division switch and the edit tool's
// right click: a command point with its perimeter points,
// a prop with its add-on and the wire on it, and a road, each gone and each
// back after undo; the numbers of made names given back; the selection of
// one kind deleted where it may go; replacement keeping the place; command
// points renamed with their dependants; and the name the selected props
// share.
#include "../tools/gameplay/gameplaytool_fixture.h"
#include "../roads/road_fixture.h"

#include "commandmanager.h"
#include "instanceclasses.h"
#include "krbwriter.h"
#include "kr_templateobject.h"
#include "perimeterpointinstance.h"
#include "propaddon.h"
#include "propinstance.h"
#include "road.h"
#include "roadeditor.h"
#include "roadtool.h"
#include "sy3d_rep.h"
#include "kr_mainobject.h"
#include "za3d_maskrenderer.h"
#include "zavedconfig.h"
#include "kc_image.h"
#include "zavedcable.h"
#include "zaveddatabase.h"
#include "zavedgroundpick.h"
#include "velmtypemanager.h"
#include "zavedmapmetadata.h"
#include "zavedproblemhandler.h"
#include "../instances/bonemodel_fixture.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
  // A box of 2 x 1 x 4 units as a LightWave object, by the mask renderer
  // tests' independent writer; empty when written.
  const char* const BOX_FILE = "props/boxes/box.lwo";
  std::string locWriteBox()
  {
    std::filesystem::create_directories("props/boxes");
    int locStatus = -1;
    const std::string locOut = ZavRunCommand(std::string("/usr/bin/python3 ") + getenv("ZAV_TEST_SOURCE_DIR") +
                                               "/zav/sy_3d/maskrenderer_check.py box " + BOX_FILE +
                                               " -1 0 -2 1 1 2 2>&1",
                                             &locStatus);
    return locStatus == 0 ? std::string() : locOut;
  }

  // A prop on its data with a rep of no model (radius 2) and one add-on
  // slot on its roof.
  class SlotProp : public PropInstance
  {
  public:
    SlotProp(ZavedWorld* aWorld, VelmType* aData) : PropInstance(aWorld, aData)
    {
      myRep = new SY3D_Rep();
      myRep->myRadius = 2.0f;
      myRep->myPosition = Instance::GetPosition();
      // A box has the model of the box file, placed where the data says.
      if (VelmType::StripQuotes(aData->GetMemberValue("myType", true)) == KC_String("box"))
      {
        KR_MainObject locSource;
        locSource.myMatrix = KC_Matrix44::Identity();
        locSource.myMatrix(3, 0) = Instance::GetPosition().x;
        locSource.myMatrix(3, 2) = Instance::GetPosition().z;
        myRep->myMainObject = ZA3D_MaskRenderer::CreateDummyMainObjectFromLWO(BOX_FILE, &locSource);
      }
      myHPB[0] = myHPB[1] = myHPB[2] = 0.0f;
      SetVisible(true);
      GetAddOnPositions()->Add(new PropAddOnPosContainer(this, "PositionsRoof", "1;2;3;0;0;0", nullptr));
      CreateAddOnsFromData();
    }
    bool ReInit(ZavedDatabase*, bool, bool) override { return true; }
    void SubDraw(ZavedRender*) override {}
    bool GetModelData(ZavedDatabase*, KC_String& aModel, KC_String&, KC_String&, KC_String&) override
    {
      aModel = "props/boxes/box.krb";
      return true;
    }
    // The tree sets' types (t0.., n0..) stand for tree models.
    bool IsTreeModel() const override
    {
      const KC_String locType = VelmType::StripQuotes(myVelmInstance->GetMemberValue("myType", true));
      return locType.GetLength() == 2 && (locType[0] == 't' || locType[0] == 'n');
    }
  };

  Instance* locMakeProp(ZavedWorld* aWorld, VelmType* aData, ZavedDatabase*, bool) { return new SlotProp(aWorld, aData); }

  // The command that deletes the selection.
  constexpr int DELETE_COMMAND = 1;

  class DeleteMapTest : public GameplayMapTest
  {
  protected:
    bool PatchMore() override
    {
      if (!AddRoadAndAddOnTypes() || !WriteBoneModel("models/lamp.krb"))
        return false;
      const std::string locBoxError = locWriteBox();
      EXPECT_EQ(locBoxError, "");
      return locBoxError.empty();
    }
    void SetUp() override
    {
      GameplayMapTest::SetUp();
      if (HasFatalFailure())
        return;
      OpenWholeMap();
      InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_PROP, &locMakeProp);
      myFixture.myEvents.myEvents.clear();
    }
    void TearDown() override
    {
      GameplayMapTest::TearDown();
      InstanceClasses::Register();
    }

    // The road types of the map's metadata and the add-on lists of props;
    // the add-on database has a lamp with a model.
    static bool AddRoadAndAddOnTypes()
    {
      const std::string locTypes = "editordata/zavmap.velmtype";
      ZavedFacadeFixture::Write(locTypes, std::string(roadtest::Types()) + "\n" + ZavReadFile(locTypes));
      using F = ZavedWorldFixture;
      const bool locOk[] = {
        F::Patch(locTypes, "CLASS ZavedMetaData\n{\n",
                      "CLASS ZavedMetaData\n{\n\tSplineList mySplines\n\tIntersectionList myRoadIntersections\n"
                      "\tImportedRoadList myImportedRoadModels\n"),
        F::Patch(locTypes, "\tTEXT mySpeedTreeSet\n", "\tTEXT mySpeedTreeSet\n\tSpecMeshList mySpecMeshes\n"),
        F::Patch("editordata/zaved/velmtype/zavedtemplates.velmtype", "CLASS MetaDataPrototypes\n{\n",
                      "CLASS MetaDataPrototypes\n{\n\tZavedSpline mySplinePrototype\n"
                      "\tZavedSplineWayPoint mySplineWayPointPrototype\n\tZavSpecMesh mySpecMeshPrototype\n"),
        F::Patch("editordata/zaved/prototypes.velm", "MetaDataPrototypes myMetaDataPrototypes\n{\n",
                      "MetaDataPrototypes myMetaDataPrototypes\n{\n\tmySplinePrototype\n\t{\n\t\tmyWidth 10\n"
                      "\t\tmyGenerateMeshFlag TRUE\n\t\tmyFlattenHeightMapFlag FALSE\n\t}\n"),
        F::Patch(locTypes, "CLASS ZavedPropInstance\n{\n",
                      "CLASS UnitType\n{\n\tTEXT myModel\n}\n\n"
                      "CLASS ZavedAddonProp\n{\n\tTEXT myAddonPropName\n\tTEXT myPosition\n\tVec myHPB\n}\n\n"
                      "SCRIPTCLASS AddonPropList\n{\n\tZavedAddonProp\n}\n\n"
                      "CLASS ZavedPropInstance\n{\n\tAddonPropList myAddonPropList\n\tVec myHPB\n\tCoord myDirection\n"),
        F::Patch("xed/lists.velmtype", "CLASS Entry\n{\n", "CLASS Entry\n{\n\tTEXT myKRB\n"),
        F::Patch("database/addons.velm", "\t\tEntry lamp\n\t\t{\n\t\t}\n",
                      "\t\tEntry lamp\n\t\t{\n\t\t\tmyKRB models/lamp.krb\n\t\t}\n"),
        // The prop prototype is a prop.
        F::Patch("editordata/zaved/velmtype/zavedtemplates.velmtype", "\tInstancePrototype myPropInstancePrototype\n",
                 "\tZavedPropInstance myPropInstancePrototype\n"),
        F::Patch("editordata/zaved/prototypes.velm", "\tmyPropInstancePrototype\n\t{\n\t\tmyKind prop\n\t}\n",
                 "\tmyPropInstancePrototype\n\t{\n\t}\n"),
        // Sets of five and three tree types.
        F::Patch("database/speedtrees.velm", "Forests mySpeedTreeForests\n{\n",
                 "Forests mySpeedTreeForests\n{\n\tForestSet five\n\t{\n\t\tmySpeedTreeTypes\n\t\t{\n"
                 "\t\t\tTreeType t0\n\t\t\t{\n\t\t\t}\n\t\t\tTreeType t1\n\t\t\t{\n\t\t\t}\n"
                 "\t\t\tTreeType t2\n\t\t\t{\n\t\t\t}\n\t\t\tTreeType t3\n\t\t\t{\n\t\t\t}\n"
                 "\t\t\tTreeType t4\n\t\t\t{\n\t\t\t}\n\t\t}\n\t}\n"
                 "\tForestSet three\n\t{\n\t\tmySpeedTreeTypes\n\t\t{\n"
                 "\t\t\tTreeType n0\n\t\t\t{\n\t\t\t}\n\t\t\tTreeType n1\n\t\t\t{\n\t\t\t}\n"
                 "\t\t\tTreeType n2\n\t\t\t{\n\t\t\t}\n\t\t}\n\t}\n")};
      for (size_t i = 0; i < sizeof(locOk) / sizeof(locOk[0]); ++i)
        if (!locOk[i])
        {
          ADD_FAILURE() << "patch " << i << " found no place";
          return false;
        }
      return AddBrushTypes(locTypes);
    }

    // Instance brushes and the group they are placed as: the brush list, the
    // brush and entry prototypes, and the group prototype with its entries.
    static bool AddBrushTypes(const std::string& aTypes)
    {
      ZavedFacadeFixture::Write(
        aTypes, ZavReadFile(aTypes) +
                  "\nCLASS GroupedInstance\n{\n\tTEXT myInstanceType\n\tTEXT myInstanceName\n"
                  "\tTEXT myZavedInstanceType\n\tVec myPositionRelFocusInstance\n\tVec myHPBRelFocusInstance\n}\n\n"
                  "SCRIPTCLASS GroupedInstances\n{\n\tGroupedInstance\n}\n\n"
                  "CLASS ZavedInstanceGroup\n{\n\tTEXT myInstanceGroupName\n\tTEXT myInstanceDivisionType\n"
                  "\tTEXT myAllowedZavedInstanceType\n\tTEXT myBrushOriginName\n\tNUMBER myLockedFlag 0\n"
                  "\tVec myMidPosition\n\tVec myMidHPB\n\tGroupedInstances myGroupedInstances\n}\n\n"
                  "CLASS BrushInstance\n{\n\tTEXT myInstanceDBType\n\tVec myPositionRelFocus\n\tVec myHPBRelFocus\n}\n\n"
                  "SCRIPTCLASS BrushInstanceList\n{\n\tBrushInstance\n}\n\n"
                  "CLASS InstanceBrush\n{\n\tTEXT myBrushName\n\tTEXT myBelongsToSpeeTreeSetName\n"
                  "\tTEXT myAllowedZavedInstanceType\n\tBrushInstanceList myBrushInstanceList\n}\n\n"
                  "SCRIPTCLASS InstanceBrushList\n{\n\tInstanceBrush\n}\n");
      ZavedFacadeFixture::Write("editordata/zaved/brushes.velm",
                                "INCLUDE " + aTypes + "\n\nInstanceBrushList myInstanceBrushes\n{\n}\n");
      return ZavedWorldFixture::Patch("editordata/zaved/velmtype/zavedtemplates.velmtype",
                                      "\tInstancePrototype myInstanceGroupPrototype\n",
                                      "\tZavedInstanceGroup myInstanceGroupPrototype\n"
                                      "\tGroupedInstance myGroupedInstancePrototype\n"
                                      "\tInstanceBrush myInstanceBrushPrototype\n"
                                      "\tBrushInstance myBrushInstancePrototype\n");
    }

    // A prop of the type under a made name, at (x, z) on the ground.
    static InstanceCollection* Prop(const char* aType, float anX, float aZ)
    {
      VelmType* locData = Facade()->GetAgentInstancePrototype()->Instantiate(Facade()->GetUniqueInstanceName(aType));
      locData->FindMember("myType")->Assign(aType);
      ZavedInstanceRequest locRequest;
      locRequest.myDefinition = locData;
      locRequest.myCloneFlag = true;
      InstanceCollection* c = World()->CreateInstanceGroup(locRequest);
      delete locData;
      EXPECT_NE(c, nullptr) << ZavedWorldFixture::Problems();
      if (c)
        c->SetMidPosition(KC_Vector3f(anX, 0.0f, aZ), false);
      return c;
    }

    static PropAddOnPosContainer* Slot(InstanceCollection* aProp)
    {
      return (*static_cast<PropInstance*>(aProp->GetSingleInstance())->GetAddOnPositions())[0];
    }

    // A road from the road tool's prototype through the points.
    static Road* MakeRoad(std::initializer_list<KC_Vector3f> somePoints)
    {
      Road* locRoad = Facade()->GetRoadTool()->CreateRoad();
      if (!locRoad)
        return nullptr;
      int i = 0;
      for (const KC_Vector3f& p : somePoints)
        if (i++ == 0)
          locRoad->MoveWayPoint(0, p);
        else
          locRoad->InsertWayPoint(i - 1, p);
      return locRoad;
    }

    static ZavedCable* Wire(InstanceCollection* aFrom, InstanceCollection* aTo)
    {
      if (!World()->StartWire() ||
          !World()->AddPointToCurrentWire(aFrom->GetSingleInstance()->GetVelmInstance(), "root") ||
          !World()->AddPointToCurrentWire(aTo->GetSingleInstance()->GetVelmInstance(), "root"))
        return nullptr;
      ZavedCable* locWire = World()->GetCurrentWire();
      return World()->CommitCurrentWire() ? locWire : nullptr;
    }

    // The names of every collection of the map.
    std::set<std::string> Collections()
    {
      std::set<std::string> locNames;
      InstanceCollectionList* locAll = Container()->GetAllInstanceCollections(INSTANCE_DIVISION_ALL);
      for (int i = 0; locAll && i < locAll->Count(); ++i)
        locNames.insert((*locAll)[i]->GetName().GetString());
      return locNames;
    }
    static std::set<std::string> Wires()
    {
      std::set<std::string> locNames;
      for (ZavedCable* w : World()->GetWires())
        locNames.insert(w->GetCable()->GetName());
      return locNames;
    }
    static RoadEditor* Roads() { return World()->GetRoadEditor(); }
    static ZavedRender* Renderer() { return Facade()->GetRenderer(); }
    static int AddOnsOf(InstanceCollection* aProp)
    {
      return aProp->GetSingleInstance()->GetVelmInstance()->FindMember("myAddonPropList")->GetNumMembers();
    }
    static CommandManager* Commands() { return Facade()->GetCommandManager(); }
    int Posted(ZavedEventType anEvent, intptr_t anArgument) const
    {
      int n = 0;
      for (const auto& e : myFixture.myEvents.myEvents)
        n += e.first == anEvent && e.second == anArgument;
      return n;
    }
    Instance* CommandPointNamed(const std::string& aName)
    {
      for (Instance* c : CommandPoints(INSTANCE_DIVISION_ALL))
        if (aName == c->GetCollection()->GetName().GetString())
          return c;
      return nullptr;
    }
  };
}

TEST_F(DeleteMapTest, EveryKindGoesWithWhatHangsFromItAndUndoBringsItAllBack)
{
  // A command point with two perimeter points, two props with a wire
  // between them and a lamp on the first one's roof, and a road.
  Instance* locPoint = myTool->CreateCommandPoint(KC_Vector3f(700, 0, 700), INSTANCE_DIVISION_COMMON);
  ASSERT_NE(locPoint, nullptr);
  ASSERT_TRUE(myTool->AddPerimeterPoint(locPoint, KC_Vector3f(650, 0, 700)));
  ASSERT_TRUE(myTool->AddPerimeterPoint(locPoint, KC_Vector3f(750, 0, 700)));
  InstanceCollection* locA = Prop("crate", 300, 300);
  InstanceCollection* locB = Prop("crate", 330, 300);
  ASSERT_TRUE(locA && locB);
  ASSERT_TRUE(Slot(locA)->AddPropAddOnRep("lamp", 0.0f, 0.0f, 0.0f)) << ZavedWorldFixture::Problems();
  ZavedCable* locWire = Wire(locA, locB);
  ASSERT_NE(locWire, nullptr);
  Road* locRoad = MakeRoad({KC_Vector3f(200, 0, 900), KC_Vector3f(500, 0, 900), KC_Vector3f(800, 0, 950)});
  ASSERT_NE(locRoad, nullptr);
  ASSERT_EQ(Roads()->GetNumRoads(), 1);
  const std::string locRoadName = locRoad->GetVelm()->GetName();
  const std::string locWireName = locWire->GetCable()->GetName();
  const std::string locPointName = locPoint->GetCollection()->GetName().GetString();
  const std::set<std::string> locBefore = Collections();
  ASSERT_EQ(PerimeterPointsOf(locPoint).size(), 2u);

  // The command point, the add-on, the wire and the road are selected.
  Facade()->ClearSelection(OBJECT_ALL);
  Facade()->SelectObject(locPoint->GetCollection(), OBJECT_INSTANCE_COLLECTION);
  Facade()->SelectObject(Slot(locA), OBJECT_PROP_ADDON);
  Facade()->SelectObject(locWire, OBJECT_WIRE);
  Facade()->SelectObject(locRoad, OBJECT_ROAD);
  ASSERT_TRUE(Commands()->ExecuteCommand(DELETE_COMMAND));
  // The command point took its perimeter points and their fortifications;
  // the props stay, the lamp and the wire do not; the road is gone from the
  // editor and from the metadata.
  for (const std::string& n : Collections())
    EXPECT_TRUE(n.rfind("crate__", 0) == 0 || n.find("StartingDropZone") != std::string::npos) << n;
  EXPECT_EQ(CommandPoints(INSTANCE_DIVISION_ALL).Count(), 0);
  EXPECT_EQ(PerimeterPoints().Count(), 0);
  EXPECT_EQ(AddOnsOf(locA), 0);
  EXPECT_EQ(Slot(locA)->GetRep(), nullptr);
  EXPECT_TRUE(Wires().empty());
  EXPECT_EQ(Roads()->GetNumRoads(), 0);
  EXPECT_EQ(Roads()->GetMetadata()->FindMember("mySplines")->GetNumMembers(), 0);
  for (ZavedObjectType k : {OBJECT_INSTANCE_COLLECTION, OBJECT_PROP_ADDON, OBJECT_WIRE, OBJECT_ROAD})
    EXPECT_EQ(Facade()->GetSelected(k).Count(), 0) << k;
  EXPECT_EQ(Count(ZE_WIRE_DELETED), 1);
  EXPECT_EQ(Count(ZE_PROP_ADDON_DELETED), 1);

  // Undo: all of it is back, the perimeter points on their command point.
  ASSERT_TRUE(Commands()->Undo());
  EXPECT_EQ(Collections(), locBefore) << ZavedWorldFixture::Problems();
  Instance* locBack = CommandPointNamed(locPointName);
  ASSERT_NE(locBack, nullptr);
  ASSERT_EQ(PerimeterPointsOf(locBack).size(), 2u);
  // Each with its three fortifications hanging on it again.
  for (Instance* p : PerimeterPointsOf(locBack))
    EXPECT_EQ(static_cast<PerimeterpointInstance*>(p)->GetFortifications()->Count(), 3) << p->GetName();
  EXPECT_EQ(AddOnsOf(locA), 1);
  EXPECT_NE(Slot(locA)->GetRep(), nullptr);
  EXPECT_EQ(Wires(), (std::set<std::string>{locWireName}));
  ASSERT_EQ(World()->GetWires().Count(), 1);
  EXPECT_EQ(World()->GetWires()[0]->GetPointCount(), 2);
  ASSERT_EQ(Roads()->GetNumRoads(), 1);
  EXPECT_EQ(std::string(Roads()->GetRoad(0)->GetVelm()->GetName()), locRoadName);
  EXPECT_EQ(Roads()->GetRoad(0)->GetNumWayPoints(), 3u);
}

TEST_F(DeleteMapTest, ADeletedPropTakesItsWireAndAddOnAndUndoHangsThemBack)
{
  InstanceCollection* locA = Prop("crate", 300, 300);
  InstanceCollection* locB = Prop("crate", 330, 300);
  ASSERT_TRUE(locA && locB);
  ASSERT_TRUE(Slot(locA)->AddPropAddOnRep("lamp", 0.0f, 0.0f, 0.0f));
  ASSERT_NE(Wire(locA, locB), nullptr);
  const std::string locName = locA->GetName().GetString();
  ASSERT_EQ(locName, "crate__0");
  Facade()->ClearSelection(OBJECT_ALL);
  Facade()->SelectObject(locA, OBJECT_INSTANCE_COLLECTION);
  ASSERT_TRUE(Commands()->ExecuteCommand(DELETE_COMMAND));
  EXPECT_EQ(Container()->FindInstanceByName(locName.c_str()), nullptr);
  EXPECT_TRUE(Wires().empty());
  EXPECT_EQ(Container()->GetPropAddOns().Count(), 0);
  ASSERT_TRUE(Commands()->Undo());
  InstanceCollection* locBack = Container()->FindInstanceByName(locName.c_str())->GetCollection();
  ASSERT_NE(locBack, nullptr);
  EXPECT_EQ(AddOnsOf(locBack), 1);
  EXPECT_NE(Slot(locBack)->GetRep(), nullptr);
  EXPECT_EQ(Container()->GetPropAddOns().Count(), 1);
  ASSERT_EQ(World()->GetWires().Count(), 1);
  EXPECT_EQ(World()->GetWires()[0]->GetPointCount(), 2);
}

TEST_F(DeleteMapTest, DeletingGivesTheLastNumberOfAMadeNameBack)
{
  struct Row
  {
    const char* myCase;
    int myDeleted;     // which of the three made props is deleted
    const char* myNext; // the name made next
  } const locRows[] = {
    {"the last one's number comes back", 2, "crate__2"},
    {"an earlier number does not", 0, "crate__3"},
  };
  for (const Row& r : locRows)
  {
    SCOPED_TRACE(r.myCase);
    InstanceCollectionList* locAll = Container()->GetInstanceCollectionsOfType(INSTANCE_TYPE_PROP, INSTANCE_DIVISION_ALL);
    while (locAll && locAll->Count() > 0)
      ASSERT_TRUE(Facade()->DeleteObject((*locAll)[0], OBJECT_INSTANCE_COLLECTION));
    World()->GetMetaData()->SetNameCounter("crate", 0);
    InstanceCollection* locProps[3] = {Prop("crate", 300, 300), Prop("crate", 400, 300), Prop("crate", 500, 300)};
    ASSERT_TRUE(locProps[0] && locProps[1] && locProps[2]);
    ASSERT_TRUE(Facade()->DeleteObject(locProps[r.myDeleted], OBJECT_INSTANCE_COLLECTION));
    EXPECT_EQ(std::string(Facade()->GetUniqueInstanceName("crate")), r.myNext);
  }
  // A name without a number gives nothing back.
  InstanceCollection* locPlain = Prop("crate", 600, 300);
  ASSERT_NE(locPlain, nullptr);
  ASSERT_TRUE(locPlain->SetName("crate"));
  const int locCounter = World()->GetMetaData()->GetNameCounter("crate");
  ASSERT_TRUE(Facade()->DeleteObject(locPlain, OBJECT_INSTANCE_COLLECTION));
  EXPECT_EQ(World()->GetMetaData()->GetNameCounter("crate"), locCounter);
}

TEST_F(DeleteMapTest, DeleteSelectedLeavesLockedCollectionsAndLockedRoads)
{
  InstanceCollection* locFree = Prop("crate", 300, 300);
  InstanceCollection* locLocked = Prop("crate", 400, 300);
  ASSERT_TRUE(locFree && locLocked);
  locLocked->SetLocked(true);
  Road* locRoad = MakeRoad({KC_Vector3f(200, 0, 900), KC_Vector3f(500, 0, 900)});
  ASSERT_NE(locRoad, nullptr);
  Facade()->ClearSelection(OBJECT_ALL);
  Facade()->SelectObject(locFree, OBJECT_INSTANCE_COLLECTION);
  Facade()->SelectObject(locLocked, OBJECT_INSTANCE_COLLECTION);
  Facade()->SelectObject(locRoad, OBJECT_ROAD);
  myFixture.myEvents.myEvents.clear();
  // Only the roads: the collections stay selected.
  ASSERT_TRUE(locRoad->GetVelm()->FindMember("myLockedRoad")->Assign("IsLocked"));
  EXPECT_FALSE(Facade()->DeleteSelected(OBJECT_ROAD));
  EXPECT_EQ(Roads()->GetNumRoads(), 1);
  EXPECT_EQ(Facade()->GetSelected(OBJECT_INSTANCE_COLLECTION).Count(), 2);
  ASSERT_TRUE(locRoad->GetVelm()->FindMember("myLockedRoad")->Assign("<empty>"));
  EXPECT_FALSE(Facade()->DeleteSelected(OBJECT_ROAD));
  EXPECT_EQ(Roads()->GetNumRoads(), 0);
  // The collections: the locked one stays and keeps the focus; the bulk
  // update is opened for two and closed.
  const KC_String locFreeName = locFree->GetName();
  EXPECT_TRUE(Facade()->DeleteSelected(OBJECT_INSTANCE_COLLECTION));
  EXPECT_EQ(Container()->FindInstanceByName(locFreeName), nullptr);
  EXPECT_EQ(Facade()->GetFocusCollection(), locLocked);
  EXPECT_EQ(Posted(ZE_SET_BULK_UPDATE, 1), 1);
  // Nothing selected of any kind: three bulk updates closed and false.
  Facade()->ClearSelection(OBJECT_ALL);
  myFixture.myEvents.myEvents.clear();
  EXPECT_FALSE(Facade()->DeleteSelected(OBJECT_ALL));
  EXPECT_EQ(Posted(ZE_SET_BULK_UPDATE, 0), 3);
}

TEST_F(DeleteMapTest, ReplacingKeepsThePlaceAndRenamingACommandPointRenamesItsDependants)
{
  InstanceCollection* locOld = Prop("crate", 300, 300);
  ASSERT_NE(locOld, nullptr);
  locOld->SetMidHeading(1.0f, false);
  const KC_Vector3f locWhere = locOld->GetMidPosition();
  const float locHeading = 1.0f;
  const std::string locOldName = locOld->GetName().GetString();
  std::unique_ptr<VelmType> locBarrel(World()->GetVelmTypeManager().FindType("UnitType")->Instantiate("barrel"));
  ASSERT_TRUE(Facade()->SetReplaceType(locBarrel.get()));
  Facade()->ClearSelection(OBJECT_ALL);
  Facade()->SelectObject(locOld, OBJECT_INSTANCE_COLLECTION);
  EXPECT_TRUE(Facade()->ReplaceSelected());
  EXPECT_EQ(Container()->FindInstanceByName(locOldName.c_str()), nullptr);
  ASSERT_EQ(Facade()->GetSelected(OBJECT_INSTANCE_COLLECTION).Count(), 1);
  InstanceCollection* locNew = static_cast<InstanceCollection*>(Facade()->GetSelected(OBJECT_INSTANCE_COLLECTION)[0]);
  EXPECT_EQ(VelmType::StripQuotes(locNew->GetVelmInstance()->GetMemberValue("myType")), "barrel");
  const KC_Vector3f locNewWhere = locNew->GetMidPosition();
  EXPECT_LT((locNewWhere - locWhere).Length(), 1e-3f)
    << locNewWhere.x << " " << locNewWhere.y << " " << locNewWhere.z << " / " << locWhere.x << " " << locWhere.y << " "
    << locWhere.z;
  EXPECT_FLOAT_EQ(locNew->GetMidHeading(), locHeading);
  EXPECT_EQ(Posted(ZE_INSTANCE_COLLECTION_ADDED, intptr_t(locNew)), 1);

  // The name the selected props share: the first's, and whether all agree.
  Facade()->ClearSelection(OBJECT_ALL);
  KC_String locCommon;
  bool locAllEqual = false;
  EXPECT_FALSE(Facade()->GetCommonPropName(locCommon, locAllEqual));
  for (const char* locType : {"crate", "crate", "barrel"})
    Facade()->SelectObject(Prop(locType, 500, 300), OBJECT_INSTANCE_COLLECTION);
  ASSERT_TRUE(Facade()->GetCommonPropName(locCommon, locAllEqual));
  EXPECT_EQ(std::string(locCommon), "crate");
  EXPECT_FALSE(locAllEqual);
  Facade()->DeselectObject(Facade()->GetSelected(OBJECT_INSTANCE_COLLECTION)[2], OBJECT_INSTANCE_COLLECTION);
  ASSERT_TRUE(Facade()->GetCommonPropName(locCommon, locAllEqual));
  EXPECT_TRUE(locAllEqual);

  // A command point named Alpha: CP_Alpha, PP_Alpha_1 and PP_Alpha_2, and
  // their parent references follow.
  Instance* locPoint = myTool->CreateCommandPoint(KC_Vector3f(700, 0, 700), INSTANCE_DIVISION_COMMON);
  ASSERT_TRUE(myTool->AddPerimeterPoint(locPoint, KC_Vector3f(650, 0, 700)));
  ASSERT_TRUE(myTool->AddPerimeterPoint(locPoint, KC_Vector3f(750, 0, 700)));
  Facade()->RenameInstanceCollection(locPoint->GetCollection(), "Alpha");
  EXPECT_EQ(std::string(locPoint->GetCollection()->GetName()), "CP_Alpha");
  std::set<std::string> locNames;
  for (Instance* p : PerimeterPointsOf(locPoint))
  {
    locNames.insert(p->GetCollection()->GetName().GetString());
    // The reference holds the command point's path in the map document.
    const std::string locParent = VelmType::StripQuotes(p->GetVelmInstance()->GetMemberValue("myParent")).GetString();
    EXPECT_EQ(locParent.substr(locParent.rfind('.') + 1), "CP_Alpha");
  }
  EXPECT_EQ(locNames, (std::set<std::string>{"PP_Alpha_1", "PP_Alpha_2"}));
}

// Switching to the single-player division shows only its command points
// (and the perimeter points of the others hide with them), then tells the
// gameplay views, the mode pane and the object editor, in that order.
TEST_F(DeleteMapTest, TheDivisionSwitchShowsEachDivisionsCommandPointsAndTellsTheDialogs)
{
  Instance* locCommon = myTool->CreateCommandPoint(KC_Vector3f(600, 0, 700), INSTANCE_DIVISION_COMMON);
  Instance* locSingle = myTool->CreateCommandPoint(KC_Vector3f(900, 0, 700), INSTANCE_DIVISION_SINGLE_PLAYER);
  ASSERT_TRUE(locCommon && locSingle);
  ASSERT_TRUE(myTool->AddPerimeterPoint(locCommon, KC_Vector3f(650, 0, 700)));
  for (int locDivision : {INSTANCE_DIVISION_SINGLE_PLAYER, INSTANCE_DIVISION_COMMON})
  {
    SCOPED_TRACE(locDivision);
    myFixture.myEvents.myEvents.clear();
    Facade()->SetActiveInstanceDivision(locDivision);
    EXPECT_EQ(locCommon->GetCollection()->IsVisible(), locDivision == INSTANCE_DIVISION_COMMON);
    EXPECT_EQ(PerimeterPointsOf(locCommon)[0]->GetCollection()->IsVisible(), locDivision == INSTANCE_DIVISION_COMMON);
    EXPECT_EQ(locSingle->GetCollection()->IsVisible(), locDivision == INSTANCE_DIVISION_SINGLE_PLAYER);
    std::vector<std::pair<ZavedEventType, intptr_t>> locTold;
    for (const auto& e : myFixture.myEvents.myEvents)
      if (e.first == ZE_GAMEPLAY_RESET || e.first == ZE_INSTANCE_DIVISION_CHANGED || e.first == ZE_REFRESH_DIALOG)
        locTold.push_back(e);
    EXPECT_EQ(locTold, (std::vector<std::pair<ZavedEventType, intptr_t>>{
                         {ZE_GAMEPLAY_RESET, 0}, {ZE_INSTANCE_DIVISION_CHANGED, 0}, {ZE_REFRESH_DIALOG, 4}}));
  }
}

// A right button's release with the edit tool picks the object under the
// pointer afresh and shows the editing floater; with another tool, or over
// no ground, nothing happens.
TEST_F(DeleteMapTest, TheEditToolsRightClickPicksAfreshAndShowsTheFloater)
{
  Instance* locPoint = myTool->CreateCommandPoint(KC_Vector3f(700, 0, 700), INSTANCE_DIVISION_COMMON);
  InstanceCollection* locOther = Prop("crate", 400, 400);
  ASSERT_TRUE(locPoint && locOther);
  const KC_Vector3f locAt = locPoint->GetPosition();
  const struct
  {
    const char* myCase;
    int myTool;
    float myPitch; // looking down, or up into the sky
    bool myPicked;
  } locRows[] = {
    {"another tool", 43, 1.2f, false},
    {"the edit tool over the sky", 50, -1.2f, false},
    {"the edit tool over the command point", 50, 1.2f, true},
  };
  for (const auto& r : locRows)
  {
    SCOPED_TRACE(r.myCase);
    Renderer()->SetCameraPosition(KC_Vector3f(locAt.x, 200.0f, locAt.z - 60.0f));
    const float locAngles[2] = {r.myPitch, 0.0f};
    Renderer()->SetCameraAngles(locAngles);
    float locViewX = 0.5f, locViewY = 0.5f;
    if (r.myPitch > 0.0f)
    {
      ASSERT_TRUE(ZavedGroundPick::WorldToScreen(Renderer(), World(), locAt, locViewX, locViewY));
    }
    Facade()->ClearSelection(OBJECT_ALL);
    Facade()->SelectObject(locOther, OBJECT_INSTANCE_COLLECTION);
    Facade()->ClearHoverState();
    Commands()->ExecuteCommand(r.myTool);
    // Shown, as the view's drawing of it shows it.
    locPoint->SetVisible(true);
    myFixture.myEvents.myEvents.clear();
    EXPECT_FALSE(Facade()->OnEditToolRightButtonUp(locViewX, locViewY));
    const KC_GrowingArray<void*>& locSelected = Facade()->GetSelected(OBJECT_INSTANCE_COLLECTION);
    EXPECT_EQ(locSelected.Count() == 1 && locSelected[0] == locPoint->GetCollection(), r.myPicked)
      << locSelected.Count();
    EXPECT_EQ(Posted(ZE_SHOW_DIALOG, 26), r.myPicked ? 1 : 0);
  }
}

// A tree brush made from the selected collections holds one entry per tree,
// measured from the focus collection, and is saved with the configuration's
// brushes; placing it makes one group of those trees at those offsets, and
// choosing a prop after it ends the brush placement.
TEST_F(DeleteMapTest, ATreeBrushHoldsTheSelectedTreesAroundTheFocusAndIsPlacedAsOneGroup)
{
  ASSERT_TRUE(Facade()->AddSpeedTreeSet("five")) << ZavedWorldFixture::Problems();
  ASSERT_TRUE(Facade()->ChangeForestSet("five")) << ZavedWorldFixture::Problems();
  const struct
  {
    const char* myType;
    float myX, myZ, myHeading;
  } locTrees[] = {{"t1", 320, 610, 0.5f}, {"t2", 340, 650, 0.0f}, {"t0", 300, 600, 0.25f}};
  Facade()->ClearSelection(OBJECT_ALL);
  InstanceCollection* locCrate = Prop("crate", 360, 600);
  ASSERT_NE(locCrate, nullptr);
  Facade()->SelectObject(locCrate, OBJECT_INSTANCE_COLLECTION);
  std::vector<Instance*> locPlaced;
  for (const auto& t : locTrees)
  {
    InstanceCollection* c = Prop(t.myType, t.myX, t.myZ);
    ASSERT_NE(c, nullptr);
    c->SetMidHeading(t.myHeading, false);
    locPlaced.push_back(c->GetSingleInstance());
    Facade()->SelectObject(c, OBJECT_INSTANCE_COLLECTION);
  }
  // The last one selected, t0 at (300, 600) turned by 0.25, is the focus.
  ASSERT_EQ(Facade()->GetFocusCollection(), locPlaced.back()->GetCollection());
  myFixture.myEvents.myEvents.clear();
  VelmType* locBrush = Facade()->CreateTreeBrush("grove");
  ASSERT_NE(locBrush, nullptr) << ZavedWorldFixture::Problems();
  EXPECT_EQ(ZavedConfig::GetInstance()->GetInstanceBrushes()->FindMember("grove"), locBrush);
  EXPECT_EQ(VelmType::StripQuotes(locBrush->GetMemberValue("myBelongsToSpeeTreeSetName", true)), KC_String("five"));
  EXPECT_EQ(VelmType::StripQuotes(locBrush->GetMemberValue("myAllowedZavedInstanceType", true)),
            KC_String("ZavedPropInstance"));
  VelmType* locEntries = locBrush->FindMember("myBrushInstanceList");
  ASSERT_NE(locEntries, nullptr);
  ASSERT_EQ(locEntries->GetNumMembers(), 3);
  const float locFocusY = locPlaced.back()->GetPosition().y;
  for (size_t i = 0; i < 3; ++i)
  {
    VelmType* e = locEntries->GetMember(int(i));
    EXPECT_STREQ(e->GetName(), locPlaced[i]->GetName());
    EXPECT_EQ(VelmType::StripQuotes(e->GetMemberValue("myInstanceDBType", true)), KC_String(locTrees[i].myType));
    EXPECT_NEAR(e->GetMemberValueFloat("myPositionRelFocus.myX"), locTrees[i].myX - 300.0f, 1e-3f);
    EXPECT_NEAR(e->GetMemberValueFloat("myPositionRelFocus.myY"), locPlaced[i]->GetPosition().y - locFocusY, 1e-3f);
    EXPECT_NEAR(e->GetMemberValueFloat("myPositionRelFocus.myZ"), locTrees[i].myZ - 600.0f, 1e-3f);
    EXPECT_NEAR(e->GetMemberValueFloat("myHPBRelFocus.myX"), locTrees[i].myHeading - 0.25f, 1e-4f);
  }
  EXPECT_EQ(Posted(ZE_REFRESH_DIALOG, 4), 1);
  EXPECT_NE(ZavReadFile("editordata/zaved/brushes.velm").find("grove"), std::string::npos);
  // Placed: one group of the three trees at the offsets.
  EXPECT_FALSE(Facade()->SetCurrentInstanceBrush(nullptr));
  ASSERT_TRUE(Facade()->SetCurrentInstanceBrush(locBrush)) << ZavedWorldFixture::Problems();
  EXPECT_TRUE(Facade()->IsBrushPlacement());
  InstanceCollection* locGroup = Facade()->GetPlacementCollection();
  ASSERT_NE(locGroup, nullptr);
  EXPECT_TRUE(locGroup->IsGroup());
  std::set<std::string> locFound, locExpected;
  const KC_Vector3f locMid = locGroup->GetMidPosition();
  for (Instance* i : locGroup->GetInstances())
    locFound.insert(std::string(VelmType::StripQuotes(i->GetVelmInstance()->GetMemberValue("myType", true))) + "@" +
                    std::to_string(int(std::lround(i->GetPosition().x - locMid.x))) + "," +
                    std::to_string(int(std::lround(i->GetPosition().z - locMid.z))));
  for (const auto& t : locTrees)
    locExpected.insert(std::string(t.myType) + "@" + std::to_string(int(t.myX - 300.0f)) + "," +
                       std::to_string(int(t.myZ - 600.0f)));
  EXPECT_EQ(locFound, locExpected);
  // A prop chosen after it is placed alone.
  ASSERT_TRUE(Facade()->SetCurrentPropInstanceType("crate", false));
  EXPECT_FALSE(Facade()->IsBrushPlacement());
  EXPECT_FALSE(Facade()->GetPlacementCollection()->IsGroup());
}

// A forest set of five tree types changed for one of three: each placed
// tree of the old set stands where it stood as the tree of the new set at
// its type's place modulo three; a tree of no set in the list keeps its
// type, and props that are no trees are left alone.
TEST_F(DeleteMapTest, AForestSetChangeKeepsThePlacedTreesAsTreesOfTheNewSet)
{
  ZavedDatabase* locDatabase = World()->GetDatabase();
  ASSERT_TRUE(Facade()->AddSpeedTreeSet("five")) << ZavedWorldFixture::Problems();
  ASSERT_TRUE(Facade()->ChangeForestSet("five")) << ZavedWorldFixture::Problems();
  ASSERT_STREQ(locDatabase->GetLoadedSpeedTreeSets()[0], "five");
  const struct
  {
    const char* myType;
    float myX;
    const char* myReplacement;
  } locTrees[] = {{"t0", 300, "n0"}, {"t1", 340, "n1"}, {"t2", 380, "n2"}, {"t3", 420, "n0"},
                  {"t4", 460, "n1"}, {"n9", 500, "n9"}};
  for (const auto& t : locTrees)
    ASSERT_NE(Prop(t.myType, t.myX, 600), nullptr);
  InstanceCollection* locCrate = Prop("crate", 700, 600);
  ASSERT_NE(locCrate, nullptr);
  myFixture.myEvents.myEvents.clear();
  ASSERT_TRUE(Facade()->ChangeForestSet("three")) << ZavedWorldFixture::Problems();
  // Each tree where it stood, of its new type; the crate untouched.
  InstanceList* locProps = Container()->GetInstancesOfType(INSTANCE_TYPE_PROP, INSTANCE_DIVISION_ALL);
  std::set<std::string> locFound;
  for (int i = 0; i < locProps->Count(); ++i)
  {
    Instance* p = (*locProps)[i];
    const std::string locType = VelmType::StripQuotes(p->GetVelmInstance()->GetMemberValue("myType", true)).GetString();
    locFound.insert(locType + "@" + std::to_string(int(p->GetPosition().x)));
  }
  std::set<std::string> locExpected = {"crate@700"};
  for (const auto& t : locTrees)
    locExpected.insert(std::string(t.myReplacement) + "@" + std::to_string(int(t.myX)));
  EXPECT_EQ(locFound, locExpected);
  EXPECT_NE(Container()->FindInstanceByName(locCrate->GetName()), nullptr);
  EXPECT_EQ(myFixture.myEvents.Count(ZE_INSTANCE_COLLECTION_ADDED), 6);
  EXPECT_STREQ(locDatabase->GetLoadedSpeedTreeSets()[0], "three");
}

// The selected boxes go to one LightWave object that assimp reads with one
// mesh of the box's eight corners per box, placed where each stands; with
// only a prop without a model selected nothing is written and the export
// fails.
TEST_F(DeleteMapTest, TheSelectedModelsAreExportedToOneLightWaveObject)
{
  InstanceCollection* locBoxes[2] = {Prop("box", 300, 300), Prop("box", 500, 320)};
  InstanceCollection* locCrate = Prop("crate", 400, 300);
  ASSERT_TRUE(locBoxes[0] && locBoxes[1] && locCrate);
  Facade()->ClearSelection(OBJECT_ALL);
  Facade()->SelectObject(locCrate, OBJECT_INSTANCE_COLLECTION);
  KC_String locPath = "export/Boxes.LWO";
  EXPECT_FALSE(Facade()->ExportSelectedInstancesToLWO(locPath));
  EXPECT_FALSE(std::filesystem::exists("export/boxes.lwo"));
  for (InstanceCollection* b : locBoxes)
    Facade()->SelectObject(b, OBJECT_INSTANCE_COLLECTION);
  std::filesystem::create_directories("export");
  locPath = "export/Boxes.LWO";
  ASSERT_TRUE(Facade()->ExportSelectedInstancesToLWO(locPath)) << ZavedWorldFixture::Problems();
  EXPECT_STREQ(locPath, "export/boxes.lwo");
  int locStatus = -1;
  const std::string locInfo = ZavRunCommand("assimp info export/boxes.lwo 2>&1", &locStatus);
  ASSERT_EQ(locStatus, 0) << locInfo;
  // Two meshes of the box's twelve triangles.
  EXPECT_NE(locInfo.find("Meshes:             2"), std::string::npos) << locInfo;
  EXPECT_NE(locInfo.find("Faces:              24"), std::string::npos) << locInfo;
  // In world space: assimp's own export of it as an OBJ holds the corners of
  // a box 2 wide around x 300 and one around x 500.
  ASSERT_EQ(ZavRunCommand("assimp export export/boxes.lwo export/boxes.obj 2>&1 >/dev/null; echo $?", &locStatus), "0\n");
  const std::string locRanges =
    ZavRunCommand("/usr/bin/python3 -c \"xs = sorted(set(round(float(l.split()[1]), 3) for l in open("
                  "'export/boxes.obj') if l.startswith('v '))); print(xs)\" 2>&1",
                  &locStatus);
  EXPECT_EQ(locRanges, "[299.0, 301.0, 499.0, 501.0]\n");
}

// A single selected prop gives a thumbnail named after its type, made a
// plain file name inside the map's screenshot folder, and the model's folder
// with backslashes; the selection is cleared for the picture.
TEST_F(DeleteMapTest, ASinglePropsScreenshotIsNamedAfterItsTypeInsideTheMapsFolder)
{
  InstanceCollection* locProp = Prop("crate", 300, 300);
  ASSERT_NE(locProp, nullptr);
  ASSERT_TRUE(locProp->GetSingleInstance()->GetVelmInstance()->FindMember("myType")->Assign("../sub/evil"));
  ZavedConfig::SetScreenImageSource([]() -> KC_Image* {
    KC_Image* locImage = KC_Image::CreateImage(24, 4, 2);
    locImage->Fill(90);
    return locImage;
  });
  Facade()->ClearSelection(OBJECT_ALL);
  Facade()->SelectObject(locProp, OBJECT_INSTANCE_COLLECTION);
  KC_String locFolder;
  ASSERT_TRUE(Facade()->TakeScreenshot(locFolder));
  EXPECT_STREQ(locFolder, "props\\boxes\\");
  EXPECT_TRUE(std::filesystem::exists("zaved/screenshots/Demo/__sub_evil.tga"));
  EXPECT_FALSE(std::filesystem::exists("zaved/sub"));
  EXPECT_EQ(Facade()->GetSelected(OBJECT_INSTANCE_COLLECTION).Count(), 0);
  ZavedConfig::SetScreenImageSource(nullptr);
}
