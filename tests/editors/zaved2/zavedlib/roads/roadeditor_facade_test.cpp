// The road editor with the editor facade started: intersections placed from
// intersection templates (their own instances in the metadata, their
// models' connectors, the pages told), template names that are refused,
// saving an intersection as a template of its own, and the selection of
// imported road models.
#include "roadintersection.h"

#include "../core/zaved_facadefixture.h"
#include "importedmesh.h"
#include "kc_imagefactory.h"
#include "kr_templateobject.h"
#include "krbwriter.h"
#include "road_fixture.h"
#include "roadconnector.h"
#include "road.h"
#include "roadeditor.h"
#include "roadrenderobject.h"
#include "roadstrip.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "zavedconfig.h"
#include "zavedevents.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

#include <filesystem>

using namespace roadtest;
namespace fs = std::filesystem;

namespace
{
  const char* const locIntersectionClasses = R"(
CLASS ZavedRoadIntersection
{
	DECIMAL myScaleFactor 1
	NUMBER myInnerGroundAffectRadius 0
	NUMBER myOuterGroundAffectRadius 0
	TEXT myIsLockedFlag
	TEXT myIntersectionKRB
}

CLASS IntersectionPreset
{
	TEXT myTemplateName
	ZavedRoadIntersection myZavedRoadIntersection
}
)";

  // The road classes of the documents (up to the road list) and the road
  // preset that holds one road.
  std::string RoadPresetClasses()
  {
    const std::string locTypes = Types();
    return "\n" + locTypes.substr(0, locTypes.find("SCRIPTCLASS SplineList")) +
           "CLASS ZavedRoadPreset\n{\n\tTEXT myTemplateName\n\tZavedSpline myZavedSpline\n}\n";
  }

  class Events : public ZavedEventSubscriber
  {
  public:
    bool Receive(ZavedEventType anEvent, intptr_t anArgument) override
    {
      myEvents.emplace_back(int(anEvent), anArgument);
      return true;
    }
    std::vector<std::pair<int, intptr_t>> myEvents;
  };

  class RoadEditorFacadeTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myImageFactoryFlag = KC_ImageFactory::Create();
      ASSERT_TRUE(ZavedProblemHandler::Create());
      ASSERT_TRUE(myFixture.Build(ZavedFacadeFixture::Options()));
      // The configuration's intersection template type and prototype.
      const std::string locTypes = ZavReadFile("editordata/zaved/velmtype/zavedtemplates.velmtype");
      ZavedFacadeFixture::Write("editordata/zaved/velmtype/zavedtemplates.velmtype",
                                locTypes + locIntersectionClasses + RoadPresetClasses());
      const std::string locPrototypes = ZavReadFile("editordata/zaved/prototypes.velm");
      ZavedFacadeFixture::Write("editordata/zaved/prototypes.velm",
                                locPrototypes + "\nIntersectionPreset myIntersectionPresetPrototype\n{\n}\n"
                                                "\nZavedRoadPreset myRoadPresetPrototype\n{\n}\n");
      ASSERT_TRUE(ZavedFacade::Create(nullptr, "editordata/zaved/zaved.velm", myFixture.myDir.Path().c_str()));
      for (int e : {ZE_INTERSECTION_ADDED, ZE_INTERSECTION_REMOVED, ZE_ROAD_TEMPLATES_CHANGED,
                    ZE_TERRAIN_EXTENSION_SELECTED, ZE_ROAD_SEGMENTS_CHANGED})
        ZavedFacade::GetInstance()->Subscribe(ZavedEventType(e), &myEvents);
      WriteCrossingModel();
      WriteTemplate("crossing", 2.0f);
      ZavedConfig::GetInstance()->GetAllNamesForTemplateType(TEMPLATE_ROAD_INTERSECTION_PRESET, true, true, true);
      myMetadata = myDocs.Compile("RoadMetadata myMetadata\n{\n}\n", "myMetadata");
      ASSERT_NE(myMetadata, nullptr);
      myEditor = RoadEditor::CreateForMetadata(myMetadata);
      ASSERT_NE(myEditor, nullptr);
    }
    void TearDown() override
    {
      RoadEditor::Destroy();
      if (ZavedFacade::HasInstance())
        ZavedFacade::GetInstance()->Unsubscribe(&myEvents);
      ZavedProblemHandler::Destroy();
      ZavedFacade::Destroy();
      if (myImageFactoryFlag)
        KC_ImageFactory::Destroy();
    }

    // Bones root, L1 (10, 0, -5) and R1 (10, 0, 5).
    void WriteCrossingModel()
    {
      KR_TemplateObject* locModel = KR_TemplateObject::CreateInMemory("crossing_fixture");
      ASSERT_NE(locModel, nullptr);
      const char* const locBones[] = {"root", "L1", "R1"};
      const float locZ[] = {0.0f, -5.0f, 5.0f};
      for (int i = 0; i < 3; ++i)
      {
        KR_TemplateBone* locBone = new KR_TemplateBone();
        locBone->myName = locBones[i];
        locBone->myStates.Add(new KR_BoneState());
        locBone->myMatrix(3, 0) = i == 0 ? 0.0f : 10.0f;
        locBone->myMatrix(3, 2) = locZ[i];
        locModel->myBones.Add(locBone);
      }
      myModelPath = fs::absolute("crossing.krb").string();
      ASSERT_TRUE(SaveTemplateObjectKRB(locModel, myModelPath.c_str(), -1));
      locModel->Release();
    }

    void WriteTemplate(const std::string& aName, float aScale)
    {
      ZavedFacadeFixture::Write("templates/type7/" + aName + "/" + aName + ".velm",
                                "INCLUDE editordata/zaved/velmtype/zavedtemplates.velmtype\n\n"
                                "IntersectionPreset myTemplate\n{\n\tmyTemplateName \"" + aName +
                                  "\"\n\tmyZavedRoadIntersection\n\t{\n\t\tmyScaleFactor " + std::to_string(aScale) +
                                  "\n\t\tmyOuterGroundAffectRadius 30\n\t\tmyIntersectionKRB \"" + myModelPath +
                                  "\"\n\t}\n}\n");
    }

    int Count(int anEvent) const
    {
      int n = 0;
      for (const auto& e : myEvents.myEvents)
        n += e.first == anEvent;
      return n;
    }

    VelmType* List() const { return myMetadata->FindMember("myRoadIntersections"); }

    bool myImageFactoryFlag = false;
    ZavedFacadeFixture myFixture;
    TestMap myMap{1000};
    RoadDocuments myDocs;
    Events myEvents;
    std::string myModelPath;
    VelmType* myMetadata = nullptr;
    RoadEditor* myEditor = nullptr;
  };
}

// Each placed intersection gets a copy of the template's instance under a
// name of its own in the metadata, the template's scale (which doubles the
// connector's distance from the centre) and model, and the pages hear of
// it; removing one takes its instance out again.
TEST_F(RoadEditorFacadeTest, ATemplatePlacesAnIntersectionWithItsOwnInstance)
{
  myEditor->SetIntersectionTemplate("crossing");
  EXPECT_STREQ(myEditor->GetIntersectionTemplate(), "crossing");
  RoadIntersection* locFirst = myEditor->AddIntersection(myEditor->GetIntersectionTemplate());
  RoadIntersection* locSecond = myEditor->AddIntersection("crossing");
  ASSERT_NE(locFirst, nullptr);
  ASSERT_NE(locSecond, nullptr);
  ASSERT_EQ(myEditor->GetNumIntersections(), 2);
  EXPECT_EQ(myEditor->GetIntersection(1), locSecond);
  ASSERT_EQ(List()->GetNumMembers(), 2);
  EXPECT_EQ(List()->GetMember(0), locFirst->GetVelm());
  EXPECT_STRNE(locFirst->GetName(), locSecond->GetName());
  EXPECT_EQ(std::string(locFirst->GetName()).rfind("myIntersection__", 0), 0u) << locFirst->GetName();
  EXPECT_STREQ(locFirst->GetModelFile(), myModelPath.c_str());
  EXPECT_FLOAT_EQ(locFirst->GetScale(), 2.0f);
  EXPECT_FLOAT_EQ(locFirst->GetVelm()->GetMemberValueFloat("myScaleFactor"), 2.0f);
  EXPECT_EQ(locFirst->GetVelm()->GetMemberValueInt("myOuterGroundAffectRadius"), 30);
  EXPECT_FLOAT_EQ(locFirst->GetYaw(), 0.0f);
  EXPECT_FLOAT_EQ(locFirst->GetPosition().x, 200.0f);
  EXPECT_FLOAT_EQ(locFirst->GetPosition().z, 200.0f);
  ASSERT_EQ(locFirst->GetNumConnectors(), 1);
  EXPECT_NEAR(locFirst->GetConnector(0)->GetLeft().x, 220.0f, 1e-4);
  EXPECT_NEAR(locFirst->GetConnector(0)->GetLeft().z, 190.0f, 1e-4);
  EXPECT_NEAR(locFirst->GetConnector(0)->GetRight().z, 210.0f, 1e-4);
  ASSERT_EQ(Count(ZE_INTERSECTION_ADDED), 2);
  EXPECT_EQ(myEvents.myEvents[0].second, (intptr_t)locFirst);

  const std::string locSecondName = locSecond->GetName();
  myEditor->RemoveIntersection(locFirst);
  EXPECT_EQ(Count(ZE_INTERSECTION_REMOVED), 1);
  ASSERT_EQ(List()->GetNumMembers(), 1);
  EXPECT_STREQ(List()->GetMember(0)->GetName(), locSecondName.c_str());
  EXPECT_EQ(myEditor->GetIntersection(0), locSecond);
}

// A template that is missing or a name that is not a plain template name
// (it would reach outside the template folder) places nothing, tells the
// user and leaves the metadata as it was.
TEST_F(RoadEditorFacadeTest, UnusableTemplateNamesPlaceNothing)
{
  fs::create_directories("templates/outside");
  ZavedFacadeFixture::Write("templates/outside/outside.velm", ZavReadFile("templates/type7/crossing/crossing.velm"));
  for (const char* locName : {"missing", "../outside", "crossing/../crossing", "", "c:crossing"})
  {
    SCOPED_TRACE(locName);
    const int locErrors = ZavedProblemHandler::GetInstance()->GetProblems(1).Count();
    EXPECT_EQ(myEditor->AddIntersection(locName), nullptr);
    EXPECT_EQ(myEditor->GetNumIntersections(), 0);
    EXPECT_EQ(List()->GetNumMembers(), 0);
    EXPECT_GT(ZavedProblemHandler::GetInstance()->GetProblems(1).Count(), locErrors);
  }
  EXPECT_EQ(myEditor->AddIntersection(static_cast<const char*>(nullptr)), nullptr);
  EXPECT_EQ(Count(ZE_INTERSECTION_ADDED), 0);
}

// An intersection saved as a template is listed and places the same
// settings again; a name with a path is refused and writes nothing.
TEST_F(RoadEditorFacadeTest, SavedAsATemplateItPlacesTheSameAgain)
{
  RoadIntersection* locIntersection = myEditor->AddIntersection("crossing");
  ASSERT_NE(locIntersection, nullptr);
  locIntersection->SetScale(3.5f);
  ASSERT_TRUE(locIntersection->SaveAsTemplate("Wide"));
  EXPECT_EQ(Count(ZE_ROAD_TEMPLATES_CHANGED), 1);
  EXPECT_TRUE(fs::exists("templates/type7/wide/wide.velm"));
  RoadIntersection* locAgain = myEditor->AddIntersection("wide");
  ASSERT_NE(locAgain, nullptr);
  EXPECT_FLOAT_EQ(locAgain->GetScale(), 3.5f);
  EXPECT_STREQ(locAgain->GetModelFile(), myModelPath.c_str());
  EXPECT_EQ(locAgain->GetNumConnectors(), 1);

  for (const char* locName : {"../escaped", "a/b", ""})
  {
    SCOPED_TRACE(locName);
    EXPECT_FALSE(locIntersection->SaveAsTemplate(locName));
  }
  EXPECT_FALSE(fs::exists("templates/escaped"));
  EXPECT_FALSE(fs::exists("templates/type7/a"));
  EXPECT_EQ(Count(ZE_ROAD_TEMPLATES_CHANGED), 1);
}


// Selecting an imported road model tells the pages which one; deselecting
// tells them none is.
TEST_F(RoadEditorFacadeTest, SelectingAnImportedModelTellsThePages)
{
  ImportedMesh* locMesh = myEditor->AddImportedRoad(myModelPath.c_str(), KC_Vector3f(0, 0, 1), 0, nullptr);
  ASSERT_NE(locMesh, nullptr);
  locMesh->SetSelected(true);
  locMesh->SetSelected(false);
  ASSERT_EQ(Count(ZE_TERRAIN_EXTENSION_SELECTED), 2);
  EXPECT_EQ(myEvents.myEvents[0], std::make_pair(int(ZE_TERRAIN_EXTENSION_SELECTED), (intptr_t)locMesh));
  EXPECT_EQ(myEvents.myEvents[1], std::make_pair(int(ZE_TERRAIN_EXTENSION_SELECTED), (intptr_t)0));
}

// A road saved as a preset gives another road all its settings but its
// waypoints (the instance keeps its name) and tells the pages; a missing
// preset or a name with a path changes nothing and shows an error.
TEST_F(RoadEditorFacadeTest, ARoadPresetGivesEverythingButTheWayPoints)
{
  RoadSettings locWide;
  locWide.myWidth = 25.0f;
  locWide.mySegmentation = 6;
  VelmType* locMetadata = myDocs.Metadata({{{{300, 300}, {500, 350}, {700, 300}}, locWide},
                                          {{{100, 900}, {300, 950}, {500, 1000}, {700, 900}}, RoadSettings()}});
  ASSERT_NE(locMetadata, nullptr);
  RoadEditor::Destroy();
  myEditor = RoadEditor::CreateForMetadata(locMetadata);
  ASSERT_NE(myEditor, nullptr);
  ASSERT_EQ(myEditor->GetNumRoads(), 2);
  Road* locSource = myEditor->GetRoad(0);
  Road* locTarget = myEditor->GetRoad(1);
  locSource->SetFile("myTextureFile", "tex/gravel.dds");
  ASSERT_TRUE(locSource->SaveAsPreset("Gravel"));
  EXPECT_TRUE(fs::exists("templates/type3/gravel/gravel.velm"));
  ZavedConfig::GetInstance()->GetAllNamesForTemplateType(TEMPLATE_ROAD_PRESET, true, true, true);

  struct Case
  {
    const char* myName;
    bool myApplied;
  } const locCases[] = {{"missing", false}, {"../gravel", false}, {"", false}, {"gravel", true}};
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    const int locErrors = ZavedProblemHandler::GetInstance()->GetProblems(1).Count();
    const int locEvents = Count(ZE_ROAD_SEGMENTS_CHANGED);
    EXPECT_EQ(locTarget->ApplyPreset(c.myName), c.myApplied);
    EXPECT_EQ(Count(ZE_ROAD_SEGMENTS_CHANGED), locEvents + (c.myApplied ? 1 : 0));
    EXPECT_EQ(ZavedProblemHandler::GetInstance()->GetProblems(1).Count() > locErrors, !c.myApplied);
    EXPECT_FLOAT_EQ(locTarget->GetWidth(), c.myApplied ? 25.0f : 10.0f);
    EXPECT_EQ(locTarget->GetSegmentation(), c.myApplied ? 6 : 10);
    EXPECT_EQ(std::string(locTarget->GetFile("myTextureFile")), c.myApplied ? "tex/gravel.dds" : "");
    EXPECT_STREQ(locTarget->GetVelm()->GetName(), "road1");
    ASSERT_EQ(locTarget->GetNumWayPoints(), 4u);
    EXPECT_FLOAT_EQ(locTarget->GetWayPointPosition(3).x, 700.0f);
    EXPECT_FLOAT_EQ(locTarget->GetWayPointPosition(3).z, 900.0f);
  }
  EXPECT_FALSE(locSource->SaveAsPreset("../escaped"));
  EXPECT_FALSE(fs::exists("templates/escaped"));
}

// A change the pages are told of (event 13) rebuilds the road: raising a
// road without a selected waypoint lifts its strip. A road is drawn from
// its slot's mesh; an imported model is removed once, and the last one
// leaves the list empty.
TEST_F(RoadEditorFacadeTest, ARaisedRoadIsRebuiltAndImportedModelsAreRemoved)
{
  VelmType* locMetadata = myDocs.Metadata({{{{300, 300}, {500, 350}, {700, 300}}, RoadSettings()}});
  ASSERT_NE(locMetadata, nullptr);
  RoadEditor::Destroy();
  myEditor = RoadEditor::CreateForMetadata(locMetadata);
  ASSERT_NE(myEditor, nullptr);
  Road* locRoad = myEditor->GetRoad(0);
  ASSERT_GT(myEditor->GetRoadStrip(locRoad)->myVertices.Count(), 2);
  const float locBefore = myEditor->GetRoadStrip(locRoad)->myVertices[2].myPosition.y;
  locRoad->RaiseHeight(2.0f);
  EXPECT_NEAR(myEditor->GetRoadStrip(locRoad)->myVertices[2].myPosition.y, locBefore + 2.0f, 1e-3);
  EXPECT_EQ(myEditor->GetRoadMesh(locRoad), myEditor->GetRenderObject()->GetSlotMesh(0));
  EXPECT_EQ(myEditor->GetRoadMesh(nullptr), nullptr);

  ImportedMesh* locFirst = myEditor->AddImportedRoad(myModelPath.c_str(), KC_Vector3f(0, 0, 1), 0, nullptr);
  ImportedMesh* locSecond = myEditor->AddImportedRoad(myModelPath.c_str(), KC_Vector3f(1, 0, 0), 0, nullptr);
  ASSERT_NE(locFirst, nullptr);
  ASSERT_NE(locSecond, nullptr);
  bool locEmpty = true;
  EXPECT_TRUE(myEditor->RemoveImportedRoad(locFirst, locEmpty));
  EXPECT_FALSE(locEmpty);
  ASSERT_EQ(myEditor->GetNumImportedRoads(), 1);
  EXPECT_EQ(myEditor->GetImportedRoad(0), locSecond);
  EXPECT_FALSE(myEditor->RemoveImportedRoad(nullptr, locEmpty));
  EXPECT_TRUE(myEditor->RemoveImportedRoad(locSecond, locEmpty));
  EXPECT_TRUE(locEmpty);
}
