/*
 * Runs the road editor against a throwaway documents folder and checks what ends up on disk, in
 * the map data and in the drawn meshes. A test compiles map data, builds an editor from road
 * specs, sets paths or images on its roads, then saves, loads, picks or updates. The results are
 * read back by an outside reader (a Python script, assimp, scipy) or through the spec-mesh entries
 * and the problem handler's messages. The editor and the problem handler are reached through
 * static calls, so an editor has to be destroyed before the next one is built. The map data
 * belongs to the fixture and outlives an editor, which is how a second editor can load what the
 * first one saved.
 */
#include "roadeditor.h"

#include "importedmesh.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kr_error.h"
#include "kr_mesh.h"
#include "kr_renderdummy.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_templateobject.h"
#include "kr_texture.h"
#include "kr_testrender.h"
#include "kr_vertex.h"
#include "krbwriter.h"
#include "road.h"
#include "road_fixture.h"
#include "roadconnector.h"
#include "roadintersection.h"
#include "roadrenderobject.h"
#include "roadstrip.h"
#include "zavedfacade.h"
#include "zav_debugcapture.h"
#include "zavedproblemhandler.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <regex>
#include <set>
#include <sstream>

using namespace roadtest;
namespace fs = std::filesystem;

namespace
{
  // Replaces the run of aChars that starts at anAt with aPlaceholder and
  // hands the run out; false when no such run starts there.
  bool locCutRun(std::string& aText, size_t anAt, const char* aChars, const char* aPlaceholder,
                 std::string* aRunOut)
  {
    // A start past the end would make substr and replace throw. A start exactly at the end passes
    // here and is refused below, because the run is then empty.
    if (anAt > aText.size())
      return false;
    // find_first_not_of gives npos when the run reaches the end of the text. npos is the largest
    // size_t, so min turns it into the text's size.
    const size_t locEnd = std::min(aText.find_first_not_of(aChars, anAt), aText.size());
    if (locEnd == anAt)
      return false;
    *aRunOut = aText.substr(anAt, locEnd - anAt);
    // The placeholder has another length than the run, so offsets behind anAt that were found
    // before this call are stale. Callers have to search again after each cut.
    aText.replace(anAt, locEnd - anAt, aPlaceholder);
    return true;
  }

  // Spaces aCount waypoints evenly, both ends included. Four points from x 300 to 700 give t = 0,
  // 1/3, 2/3 and 1, so x = 300, 433.3, 566.7 and 700. A count of 1 gives just the start point,
  // which is how a test gets a road that is too short to save.
  std::vector<WayPoint> Line(float anX0, float aZ0, float anX1, float aZ1, int aCount)
  {
    std::vector<WayPoint> locPoints;
    for (int i = 0; i < aCount; ++i)
    {
      // The test on aCount keeps a single point from dividing 0 by 0, which would put NaN into its
      // position.
      const float t = aCount > 1 ? (float)i / (float)(aCount - 1) : 0.0f;
      locPoints.push_back(WayPoint{anX0 + (anX1 - anX0) * t, aZ0 + (aZ1 - aZ0) * t});
    }
    return locPoints;
  }

  // A road counts as unlocked as long as its locked file is the marker "<empty>", so the default
  // gives an unlocked road and a path gives a locked one.
  RoadSpec RoadOf(const std::vector<WayPoint>& somePoints, const std::string& aLocked = "<empty>")
  {
    RoadSpec locRoad{somePoints, {}};
    locRoad.mySettings.myLocked = aLocked;
    return locRoad;
  }

  // The independent reader's dump of a model file.
  std::string Walk(const std::string& aPath)
  {
    // Without the variable the script is looked up relative to the current folder, so the tests
    // then have to run from the folder that holds "tests".
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    const std::string locScript =
      std::string(locSource ? locSource : "tests") + "/editors/zaved2/zavedlib/model/krb_model.py";
    // sys.argv is set before the exec, so the script sees a "walk" command line although it runs
    // inside this snippet. Both paths are pasted between single quotes, so they must contain no
    // quote and no backslash.
    return KR_RunPython("import sys\nsys.argv = ['m', 'walk', '" + aPath + "']\nexec(open('" + locScript +
                        "').read())\n");
  }

  // Googletest builds a fresh fixture for each test, so entries that one test writes into the map
  // data are not seen by the next. Within one test they persist across editors.
  class RoadFilesTest : public ::testing::Test
  {
  protected:
    // The renderer and the problem handler have to exist before an editor is built. When an ASSERT
    // fails here googletest skips the test body but still runs TearDown.
    void SetUp() override
    {
      KR_RenderSettings locSettings;
      ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
      ASSERT_TRUE(ZavedProblemHandler::Create());
      myMapDir = myDocs.Dir().File("maps/testmap");
      fs::create_directories(myMapDir);
      // Starts with two entries that a save of the roads must treat differently: one for an
      // unlocked road model, which is dropped, and one for a model in "TerrainExts", which is
      // kept. Entry counts and indices in the tests build on these two.
      myMapData = myDocs.Compile("RoadMapData myMapData\n{\n\tmySpecMeshes\n\t{\n"
                                 "\t\tZavSpecMesh oldroad\n\t\t{\n\t\t\tmyType \"ZAV_ROAD\"\n"
                                 "\t\t\tmyModel \"maps/testmap/Roads/unlocked_oldroad.krb\"\n\t\t}\n"
                                 "\t\tZavSpecMesh imported\n\t\t{\n\t\t\tmyType \"ZAV_ROAD\"\n"
                                 "\t\t\tmyModel \"maps/testmap/TerrainExts/stone_static.krb\"\n\t\t}\n\t}\n}\n",
                                 "myMapData");
      myPrototype = myDocs.Compile("ZavSpecMesh myPrototype\n{\n\tmyType \"ZAV_ROAD\"\n}\n", "myPrototype");
      ASSERT_NE(myMapData, nullptr);
      ASSERT_NE(myPrototype, nullptr);
    }
    // The editor goes first, so that the meshes and models it holds are released before the two
    // counts look for leftovers. The renderer goes last. Some tests have destroyed their editor by
    // then, so Destroy also has to cope with being called when there is none.
    void TearDown() override
    {
      RoadEditor::Destroy();
      ZavedProblemHandler::Destroy();
      EXPECT_EQ(KR_Mesh::GetNumRegistered(), 0);
      EXPECT_EQ(KR_TemplateObject::GetNumCached(), 0);
      KR_Render::Destroy();
    }

    // Returns null when no editor could be made, and the callers assert on that. The pointer is
    // only borrowed: RoadEditor::Destroy ends the editor's life. No prototype for imported roads
    // is passed here, so a test that saves imported roads calls SetFileContext again with one.
    RoadEditor* Editor(const std::vector<RoadSpec>& someRoads,
                       const KC_GrowingArray<KC_String>* someTemplateDirs = nullptr)
    {
      RoadEditor* locEditor = RoadEditor::CreateForMetadata(myDocs.Metadata(someRoads));
      if (locEditor)
        locEditor->SetFileContext(myMapData, myMapDir.c_str(), myPrototype, someTemplateDirs);
      return locEditor;
    }

    // Level 2 holds the warnings; errors are read from level 1. One problem can carry several
    // messages and they are flattened here, so the size of the result counts messages and not
    // problems.
    std::vector<std::string> Warnings() const
    {
      std::vector<std::string> locTexts;
      for (ZavedProblem* locProblem : ZavedProblemHandler::GetInstance()->GetProblems(2))
        for (const KC_String& locText : locProblem->myMessages)
          locTexts.push_back(locText.GetString());
      return locTexts;
    }

    // "name model" of every spec-mesh entry.
    std::vector<std::string> Entries() const
    {
      // Only the file name of each model path is kept, so the expected lists do not depend on
      // where the temporary folder lies. The order is that of the map data, which lets tests
      // compare whole lists or just the last entry.
      std::vector<std::string> locOut;
      VelmType* locList = myMapData->FindMember("mySpecMeshes");
      for (int i = 0; i < locList->GetNumMembers(); ++i)
        locOut.push_back(std::string(locList->GetMember(i)->GetName()) + " " +
                         fs::path(locList->GetMember(i)->GetMemberValue("myModel")).filename().string());
      return locOut;
    }

    TestMap myMap{1000};
    RoadDocuments myDocs;
    // Has no slash at the end, so the tests append "/Roads/..." themselves.
    std::string myMapDir;
    // Set in SetUp and handed to each editor as a plain pointer. Saves edit it in place, so it
    // also shows a test what was written.
    VelmType* myMapData = nullptr;
    // New spec-mesh entries are instantiated from this one, which gives them their type
    // "ZAV_ROAD".
    VelmType* myPrototype = nullptr;
  };
}

// Each unlocked road becomes "Roads/unlocked_<name>.krb" holding its strip
// (read back by the independent reader) and a spec-mesh
// entry; a one-waypoint road is removed with a warning; the old unlocked
// entries go, the imported model's entry stays.
TEST_F(RoadFilesTest, UnlockedRoadsAreSavedAsModelsAndEntries)
{
  // The middle road starts and ends at one place with a single waypoint, so it is the one the save
  // has to remove. The roads around it show that the others keep their names.
  RoadEditor* locEditor =
    Editor({RoadOf(Line(300, 300, 700, 500, 4)), RoadOf(Line(800, 800, 800, 800, 1)), RoadOf(Line(900, 200, 800, 900, 5))});
  ASSERT_NE(locEditor, nullptr);
  ASSERT_NE(locEditor->GetRenderObject(), nullptr);
  // Counted before the save, because the removal shifts the roads: what is road 2 here is no
  // longer at index 2 afterwards.
  const int locVerts[2] = {locEditor->GetRoadStrip(locEditor->GetRoad(0))->myVertices.Count(),
                           locEditor->GetRoadStrip(locEditor->GetRoad(2))->myVertices.Count()};
  ASSERT_GT(locVerts[0], 4);
  EXPECT_TRUE(locEditor->SaveRoads(false));
  ASSERT_EQ(locEditor->GetNumRoads(), 2);
  EXPECT_EQ(locEditor->GetMetadata()->FindMember("mySplines")->GetNumMembers(), 2);
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_NE(Warnings()[0].find("fewer than two waypoints"), std::string::npos);
  // The third road is still called road2 although only two roads are left. Names come from the
  // road's own data and not from its present index, so its file name does not change when another
  // road goes.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"imported stone_static.krb", "road0 unlocked_road0.krb",
                                                  "road2 unlocked_road2.krb"}));
  // Index 0 is the imported model's entry that stayed, so index 1 is road0.
  VelmType* locEntry = myMapData->FindMember("mySpecMeshes")->GetMember(1);
  EXPECT_STREQ(locEntry->GetMemberValue("myType"), "ZAV_ROAD");
  EXPECT_EQ(locEntry->GetMemberValueInt("mySpecData"), 2);
  // The heading is stored as a direction, and (0, 1) in x and z means not turned. An intersection
  // turned by a quarter gives (1, 0) instead.
  EXPECT_FLOAT_EQ(locEntry->GetMemberValueFloat("myDirection.x"), 0.0f);
  EXPECT_FLOAT_EQ(locEntry->GetMemberValueFloat("myDirection.z"), 1.0f);
  // Read back by the independent reader (the test renderer has no
  // normal-map shader to load the mesh with).
  const char* locNames[2] = {"unlocked_road0.krb", "unlocked_road2.krb"};
  for (int r = 0; r < 2; ++r)
  {
    const std::string locWalked = Walk(myMapDir + "/Roads/" + locNames[r]);
    EXPECT_EQ(locWalked.find("error"), std::string::npos) << locWalked;
    // The vertex bytes and the index list are taken out before the pattern
    // is matched: std::regex recurses once per character it repeats over,
    // and the longer road's runs outgrew the stack of the sanitized build.
    std::string locShape = locWalked;
    std::string locBytes;
    std::string locIndices;
    const size_t locVertsAt = locShape.find(" verts ");
    ASSERT_NE(locVertsAt, std::string::npos) << locWalked;
    // Steps over the vertex count: the search starts at its first digit, finds the blank behind it
    // and goes one further. In " verts 12 ab..." that lands on the "a".
    const size_t locBytesAt = locShape.find(' ', locVertsAt + std::strlen(" verts ")) + 1;
    ASSERT_TRUE(locCutRun(locShape, locBytesAt, "0123456789abcdef", "BYTES", &locBytes)) << locWalked;
    // Searched only now, because cutting the vertex bytes has moved everything behind them.
    const size_t locListAt = locShape.find(" indices ");
    ASSERT_NE(locListAt, std::string::npos) << locWalked;
    ASSERT_TRUE(locCutRun(locShape, locListAt + std::strlen(" indices "), "0123456789,", "LIST", &locIndices))
      << locWalked;
    std::smatch locMatch;
    // The three captures are the mesh's vertex count and the vertex and index counts of its one
    // level of detail. The two placeholders prove that the runs stood exactly where the pattern
    // expects them.
    ASSERT_TRUE(std::regex_search(locShape, locMatch,
                                  std::regex("bones 1\nbone 0 \\S+ group -1 states 1 mesh \\S+ marker 1\n"
                                             "mesh \\S+ surface \"\" shader NORMAL_MAP sets 0 format 0xB9 "
                                             "verts (\\d+) BYTES indices LIST lod 0 (\\d+) 0 (\\d+) 0")))
      << locWalked;
    EXPECT_EQ(std::stoi(locMatch[1]), locVerts[r]);
    // The list has one comma fewer than indices. A strip of V vertices holds V - 2 triangles of
    // three indices each, so 10 vertices make 8 triangles and 24 indices.
    EXPECT_EQ(std::count(locIndices.begin(), locIndices.end(), ',') + 1, 3 * (locVerts[r] - 2));
    EXPECT_EQ(std::stoi(locMatch[2]), locVerts[r]);
    EXPECT_EQ(std::stoi(locMatch[3]), 3 * (locVerts[r] - 2));
  }
}

// A name from map data that would put a file outside the map folder is
// refused with a warning and fails the save; the other roads are saved.
TEST_F(RoadFilesTest, NamesOutsideTheMapFolderAreRefused)
{
  // Covers a path upwards, the parent folder itself, a subfolder, a drive-like colon, a backslash
  // and no name at all. The list is the same on each platform, so backslash and colon are refused
  // even where the file system would allow them.
  const char* const locBadNames[] = {"../escape", "..", "sub/escape", "c:escape", "back\\slash", ""};
  for (const char* locBad : locBadNames)
  {
    SCOPED_TRACE(locBad);
    RoadEditor* locEditor = Editor({RoadOf(Line(300, 300, 700, 500, 4)), RoadOf(Line(900, 200, 800, 900, 5))});
    ASSERT_NE(locEditor, nullptr);
    // The name is written straight into the road's data, the way a hand-edited or damaged map file
    // would bring it in.
    locEditor->GetRoad(0)->GetVelm()->SetName(locBad);
    // The handler outlives the editors of this loop, so without clearing it the warnings of
    // earlier rounds would be counted again below.
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    EXPECT_FALSE(locEditor->SaveRoads(false));
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("is not a file name"), std::string::npos) << Warnings()[0];
    EXPECT_TRUE(fs::exists(myMapDir + "/Roads/unlocked_road1.krb"));
    // The search starts at the documents folder, two levels above the map folder, so a model that
    // slipped out of "maps/testmap" into a folder around it would be found too.
    std::vector<std::string> locFiles;
    for (const auto& locFile : fs::recursive_directory_iterator(myDocs.Dir().Path()))
      if (locFile.path().extension() == ".krb")
        locFiles.push_back(locFile.path().filename().string());
    EXPECT_EQ(locFiles, std::vector<std::string>{"unlocked_road1.krb"});
    // Ends this round's editor, so that the next round builds one from fresh metadata with its own
    // road names.
    RoadEditor::Destroy();
  }
}

// A model file that cannot be written fails the save with a warning (the
// save used to report success).
TEST_F(RoadFilesTest, UnwrittenModelFailsTheSave)
{
  RoadEditor* locEditor = Editor({RoadOf(Line(300, 300, 700, 500, 4))});
  ASSERT_NE(locEditor, nullptr);
  // A folder that already bears the model's name makes opening the file for writing fail. Unlike a
  // change of permissions this also works when the tests run as root.
  fs::create_directories(myMapDir + "/Roads/unlocked_road0.krb");
  EXPECT_FALSE(locEditor->SaveRoads(false));
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0], "Failed to save road krb: " + myMapDir + "/Roads/unlocked_road0.krb.");
  EXPECT_EQ(Entries().size(), 2u);
}

// Textures from a template folder are copied into "Roads/textures" on every
// save, others only after a rename; a failed copy warns and the path is
// changed all the same; unset textures stay unset.
TEST_F(RoadFilesTest, TexturesAreCopiedIntoTheMap)
{
  const std::string locTemplates = myDocs.Dir().File("templates");
  const std::string locElsewhere = myDocs.Dir().File("elsewhere");
  fs::create_directories(locTemplates);
  fs::create_directories(locElsewhere);
  // One letter per file is enough, because only the copied bytes are compared and nothing in this
  // test has to decode a picture.
  std::ofstream(locTemplates + "/asphalt.dds") << "a";
  std::ofstream(locElsewhere + "/gravel.dds") << "g";
  KC_GrowingArray<KC_String> locDirs(4, 4);
  locDirs.Add(KC_String(locTemplates.c_str()));
  // myCopyAll is passed to SaveRoads. myGravelMoved says whether the texture that lies outside the
  // template folders should have been copied and its path changed.
  struct Case
  {
    bool myCopyAll;
    bool myGravelMoved;
  } const locCases[] = {{false, false}, {true, true}};
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myCopyAll);
    // Clears the copies of the first round, so that the second round's checks can only be met by
    // files it wrote itself.
    fs::remove_all(myMapDir + "/Roads");
    RoadEditor* locEditor = Editor({RoadOf(Line(300, 300, 700, 500, 4))}, &locDirs);
    ASSERT_NE(locEditor, nullptr);
    VelmType* locRoad = locEditor->GetRoad(0)->GetVelm();
    locRoad->FindMember("myTextureFile")->Assign((locTemplates + "/asphalt.dds").c_str());
    locRoad->FindMember("myVariationFile")->Assign((locElsewhere + "/gravel.dds").c_str());
    // The file lies in the template folder, so its copy is due in both rounds, but it was never
    // created. That yields the one expected warning while the save still succeeds.
    locRoad->FindMember("mySpecMapFile")->Assign((locTemplates + "/missing.dds").c_str());
    locRoad->FindMember("myNormalMapFile")->Assign("<empty>");
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    EXPECT_TRUE(locEditor->SaveRoads(c.myCopyAll));
    const std::string locTarget = myMapDir + "/Roads/textures/";
    EXPECT_EQ(std::string(locRoad->GetMemberValue("myTextureFile")), locTarget + "asphalt.dds");
    EXPECT_EQ(ZavReadFile(locTarget + "asphalt.dds"), "a");
    EXPECT_EQ(std::string(locRoad->GetMemberValue("myVariationFile")),
              c.myGravelMoved ? locTarget + "gravel.dds" : locElsewhere + "/gravel.dds");
    EXPECT_EQ(fs::exists(locTarget + "gravel.dds"), c.myGravelMoved);
    EXPECT_EQ(std::string(locRoad->GetMemberValue("mySpecMapFile")), locTarget + "missing.dds");
    // Exactly one warning also shows that the unset normal map was not taken for a file that has
    // to be copied.
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(Warnings()[0], "Failed to copy pending file " + locTemplates + "/missing.dds to " + locTarget +
                               "missing.dds");
    EXPECT_STREQ(locRoad->GetMemberValue("myNormalMapFile"), "<empty>");
    RoadEditor::Destroy();
  }
}

// A locked road's file is copied into the map's "Roads" folder; a missing
// one still points there afterwards. Neither writes an unlocked model.
TEST_F(RoadFilesTest, LockedRoadsPointIntoTheMap)
{
  const std::string locSource = myDocs.Dir().File("locked_a.krb");
  // Five letters are no valid model, so the copy must take the file over byte for byte without
  // reading it as one.
  std::ofstream(locSource) << "model";
  // The folder "gone" is never created, so the second road's file is missing. The save below still
  // has to report success.
  RoadEditor* locEditor = Editor({RoadOf(Line(300, 300, 700, 500, 4), locSource),
                                  RoadOf(Line(900, 200, 800, 900, 5), myDocs.Dir().File("gone/locked_b.krb"))});
  ASSERT_NE(locEditor, nullptr);
  EXPECT_TRUE(locEditor->SaveRoads(false));
  EXPECT_EQ(std::string(locEditor->GetRoad(0)->GetVelm()->GetMemberValue("myLockedRoad")),
            myMapDir + "/Roads/locked_a.krb");
  EXPECT_EQ(ZavReadFile(myMapDir + "/Roads/locked_a.krb"), "model");
  EXPECT_EQ(std::string(locEditor->GetRoad(1)->GetVelm()->GetMemberValue("myLockedRoad")),
            myMapDir + "/Roads/locked_b.krb");
  EXPECT_FALSE(fs::exists(myMapDir + "/Roads/locked_b.krb"));
  // The old unlocked entry is gone and none is added for the locked roads, since no locked mesh
  // was loaded here. LockedRoadMeshesAreShadedWithTheRoadsTextures covers the case where one was.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"imported stone_static.krb"}));
}

// Past 128 roads a second model holds the slots: every road keeps a mesh of
// its own. Removing the road in slot 2 of five moves the last road there
// and empties slot 4.
TEST_F(RoadFilesTest, EveryRoadHasASlotOfItsOwn)
{
  // 130 is two more than one model's 128 slots, so slots 128 and 129 land in the second model.
  // Length and waypoint count vary with i so that vertex counts differ and a swapped slot can be
  // noticed. Road 129 runs from (390, 400) to (400, 660) with three waypoints.
  std::vector<RoadSpec> locRoads;
  for (int i = 0; i < 130; ++i)
    locRoads.push_back(RoadOf(Line(100.0f + 10.0f * (i % 100), 100.0f + 300.0f * (i / 100), 110.0f + 10.0f * (i % 100),
                                 300.0f + 300.0f * (i / 100) + (i % 7) * 20.0f, 3 + i % 3)));
  RoadEditor* locEditor = Editor(locRoads);
  ASSERT_NE(locEditor, nullptr);
  RoadRenderObject* locObject = locEditor->GetRenderObject();
  ASSERT_NE(locObject, nullptr);
  EXPECT_EQ(locObject->GetNumObjects(), 2);
  // The second model has its full 128 bones although only two of them carry a road.
  EXPECT_EQ(locObject->GetObject(1)->GetNumBones(), 128);
  for (int i = 0; i < 130; ++i)
  {
    ASSERT_NE(locObject->GetSlotMesh(i), nullptr);
    EXPECT_EQ(locObject->GetSlotMesh(i)->myNumTotalVerts,
              locEditor->GetRoadStrip(locEditor->GetRoad(i))->myVertices.Count()) << i;
    EXPECT_TRUE(locObject->IsSlotOn(i));
  }
  // The bone's name holds the slot's number over all models, not its index within the second
  // model, which would be 1.
  EXPECT_STREQ(locObject->GetSlotBone(129)->myName.GetString(), "_SplineEditorGeneratedBone129_");
  // Slot 130 belongs to no road but exists in the second model, so it answers with an empty mesh
  // that is switched off instead of a null pointer.
  EXPECT_FALSE(locObject->IsSlotOn(130));
  EXPECT_EQ(locObject->GetSlotMesh(130)->myNumTotalVerts, 0);
  // The first editor has to go before Editor builds the smaller one, and locObject and the road
  // pointers are not used past this point.
  RoadEditor::Destroy();

  locRoads.resize(5);
  locEditor = Editor(locRoads);
  ASSERT_NE(locEditor, nullptr);
  locObject = locEditor->GetRenderObject();
  // Taken before the removal, which empties slot 4.
  const int locLastVerts = locObject->GetSlotMesh(4)->myNumTotalVerts;
  Road* locLast = locEditor->GetRoad(4);
  // The gap is filled by the last road, so the roads between keep their indices and slots. Only an
  // index held for the last road becomes stale; its Road pointer stays good, as the next check
  // shows.
  locEditor->RemoveRoad(locEditor->GetRoad(2));
  EXPECT_EQ(locEditor->GetRoad(2), locLast);
  EXPECT_EQ(locObject->GetSlotMesh(2)->myNumTotalVerts, locLastVerts);
  EXPECT_FALSE(locObject->IsSlotOn(4));
  EXPECT_EQ(locObject->GetSlotMesh(4)->myNumTotalVerts, 0);
}

// The road's textures become its slot's six surface textures; without a
// variation texture the define is empty and slot 1 is the dummy.
TEST_F(RoadFilesTest, RoadTexturesBecomeTheSlotSurface)
{
  RoadEditor* locEditor = Editor({RoadOf(Line(300, 300, 700, 500, 4)), RoadOf(Line(900, 200, 800, 900, 5))});
  ASSERT_NE(locEditor, nullptr);
  VelmType* locFirst = locEditor->GetRoad(0)->GetVelm();
  locFirst->FindMember("myTextureFile")->Assign("tex/a");
  locFirst->FindMember("myVariationFile")->Assign("tex/b");
  locFirst->FindMember("myNormalMapFile")->Assign("tex/n");
  locFirst->FindMember("mySpecMapFile")->Assign("tex/s");
  locEditor->GetRoad(1)->GetVelm()->FindMember("myTextureFile")->Assign("tex/c");
  // Assign changes only the stored paths, so the slots are brought up to date by this call. Null
  // stands for all roads; passing a road updates that one alone.
  locEditor->UpdateRoadSurfaces(nullptr);
  // The order is texture, variation, normal map, a fixed flat normal map, specular map and a fixed
  // black texture. The second road sets only its texture, so its entries 1, 2 and 4 fall back to
  // "surfaces/dummy".
  const char* const locExpected[2][6] = {
    {"tex/a", "tex/b", "tex/n", "surfaces/dummy_normalmap_flat", "tex/s", "surfaces/textures/black"},
    {"tex/c", "surfaces/dummy", "surfaces/dummy", "surfaces/dummy_normalmap_flat", "surfaces/dummy",
     "surfaces/textures/black"}};
  for (int r = 0; r < 2; ++r)
  {
    const KR_TemplateBone* locBone = locEditor->GetRenderObject()->GetSlotBone(r);
    ASSERT_EQ(locBone->myDefaultTextures.Count(), 6);
    for (int t = 0; t < 6; ++t)
      EXPECT_STREQ(locBone->myDefaultTextures[t].myNames[0].GetString(), locExpected[r][t]) << r << " " << t;
    EXPECT_STREQ(locBone->mySurfaceDefinition.GetString(), r == 0 ? "USELAYER2" : "");
  }
}

// The unlocked roads' LightWave export opens in assimp with one layer per
// road and the strip's points and quads.
TEST_F(RoadFilesTest, ExportedRoadsOpenInAssimp)
{
  RoadEditor* locEditor = Editor({RoadOf(Line(300, 300, 700, 500, 4)), RoadOf(Line(900, 200, 800, 900, 5))});
  ASSERT_NE(locEditor, nullptr);
  const std::string locFolder = myDocs.Dir().File("export");
  fs::create_directories(locFolder);
  ASSERT_TRUE(locEditor->ExportLwo(locFolder.c_str()));
  int locStatus = -1;
  // The error stream is merged into the output so that a failing assert prints what assimp
  // complained about.
  const std::string locInfo = ZavRunCommand("assimp info '" + locFolder + "/unlockedroads.lwo' 2>&1", &locStatus);
  ASSERT_EQ(locStatus, 0) << locInfo;
  // One mesh per road with the strip's points; assimp cuts the quads into
  // the strip's triangles again.
  std::multiset<std::pair<int, int>> locExpected, locFound;
  // Multisets leave the order of the meshes in assimp's output open but still notice a missing,
  // doubled or extra one, even if two roads had equal counts.
  for (int r = 0; r < 2; ++r)
  {
    const RoadStrip* locStrip = locEditor->GetRoadStrip(locEditor->GetRoad(r));
    locExpected.insert({locStrip->myVertices.Count(), locStrip->myIndices.Count() / 3});
  }
  // Matches a mesh line such as "0 (): [3 / 0 / 1 | triangle]": three vertices, no bones, one
  // face. The captures take the first and the last of these numbers.
  const std::regex locMesh("\\d+ \\(\\): \\[(\\d+) / 0 / (\\d+) \\| triangle\\]");
  for (std::sregex_iterator i(locInfo.begin(), locInfo.end(), locMesh), e; i != e; ++i)
    locFound.insert({std::stoi((*i)[1]), std::stoi((*i)[2])});
  EXPECT_EQ(locFound, locExpected) << locInfo;
}

// An intersection's model goes to "Roads/shaded_<name>.krb" with an entry
// at its position and heading; its connectors come from the model's L1/R1
// bones, turned with the intersection.
TEST_F(RoadFilesTest, IntersectionModelIsSavedWithItsPlace)
{
  KR_TemplateObject* locModel = KR_TemplateObject::CreateInMemory("crossing_fixture");
  ASSERT_NE(locModel, nullptr);
  const char* const locBones[] = {"root", "L1", "R1"};
  const float locX[] = {0.0f, 10.0f, 10.0f};
  const float locZ[] = {0.0f, -5.0f, 5.0f};
  // Builds a root with one connector pair: L1 at (10, -5) and R1 at (10, 5) in x and z. A bone's
  // place is in row 3 of its matrix, x in column 0 and z in column 2.
  for (int i = 0; i < 3; ++i)
  {
    KR_TemplateBone* locBone = new KR_TemplateBone();
    locBone->myName = locBones[i];
    locBone->myStates.Add(new KR_BoneState());
    locBone->myMatrix(3, 0) = locX[i];
    locBone->myMatrix(3, 2) = locZ[i];
    locModel->myBones.Add(locBone);
  }
  const std::string locFixture = myDocs.Dir().File("crossing.krb");
  ASSERT_TRUE(SaveTemplateObjectKRB(locModel, locFixture.c_str(), -1));
  // Without this the fixture model would stay cached, and TearDown would report it as a leftover.
  locModel->Release();

  RoadEditor* locEditor = Editor({});
  ASSERT_NE(locEditor, nullptr);
  VelmType* locVelm = myDocs.Intersection(0, 0);
  locVelm->SetName("cross1");
  RoadIntersection* locIntersection = new RoadIntersection(locVelm, KC_Vector3f(500.0f, 3.0f, 400.0f));
  locEditor->AddIntersection(locIntersection);
  ASSERT_TRUE(locIntersection->SetModelFile(locFixture.c_str()));
  locIntersection->SetYaw(float(M_PI / 2));
  // The two bones L1 and R1 form one connector, not two. For the left end at (10, -5) a quarter
  // turn has cos 0 and sin 1, so x' = -5 and z' = -10, which added to the place (500, 400) gives
  // (495, 390).
  ASSERT_EQ(locIntersection->GetNumConnectors(), 1);
  // x' = x cos + z sin, z' = -x sin + z cos.
  EXPECT_NEAR(locIntersection->GetConnector(0)->GetLeft().x, 500.0f - 5.0f, 1e-4);
  EXPECT_NEAR(locIntersection->GetConnector(0)->GetLeft().z, 400.0f - 10.0f, 1e-4);
  EXPECT_TRUE(locEditor->SaveIntersections(false));
  const std::string locPath = myMapDir + "/Roads/shaded_cross1.krb";
  // The fixture has three bones and the saved model only the root, so L1 and R1 cannot be read
  // back from the shaded file.
  EXPECT_NE(Walk(locPath).find("bones 1\nbone 0 root"), std::string::npos) << Walk(locPath);
  ASSERT_EQ(Entries().back(), "cross1 shaded_cross1.krb");
  // Index 2, because saving intersections leaves both entries that the map data started with in
  // place.
  VelmType* locEntry = myMapData->FindMember("mySpecMeshes")->GetMember(2);
  EXPECT_FLOAT_EQ(locEntry->GetMemberValueFloat("myPosition.myX"), 500.0f);
  EXPECT_FLOAT_EQ(locEntry->GetMemberValueFloat("myPosition.myZ"), 400.0f);
  // The yaw is stored as the direction (sin, cos), which for a quarter turn is (1, 0).
  EXPECT_NEAR(locEntry->GetMemberValueFloat("myDirection.x"), 1.0f, 1e-6);
  EXPECT_NEAR(locEntry->GetMemberValueFloat("myDirection.z"), 0.0f, 1e-6);
  // The second save has to replace the entry of the same name. If it added one, the count would be
  // 4.
  EXPECT_TRUE(locEditor->SaveIntersections(false));
  EXPECT_EQ(Entries().size(), 3u);
  // Only the editor goes. The entry it wrote stays in myMapData, and the next editor finds the
  // intersection's place there.
  RoadEditor::Destroy();

  // Loaded again from the entry: the same place, heading and connector; an
  // intersection without an entry is dropped from the metadata.
  VelmType* locMetadata = myDocs.Compile(
    "RoadMetadata myMetadata\n{\n\tmyRoadIntersections\n\t{\n"
    "\t\tZavedRoadIntersection orphan\n\t\t{\n\t\t}\n"
    "\t\tZavedRoadIntersection cross1\n\t\t{\n\t\t\tmyIntersectionKRB \"" + locFixture + "\"\n\t\t}\n\t}\n}\n",
    "myMetadata");
  // The orphan stands in front of cross1 on purpose: a loop that skipped the next member after a
  // removal would lose cross1.
  ASSERT_NE(locMetadata, nullptr);
  locEditor = RoadEditor::CreateForMetadata(locMetadata);
  ASSERT_NE(locEditor, nullptr);
  locEditor->SetFileContext(myMapData, myMapDir.c_str(), myPrototype);
  // Needs the file context set just before, since place and heading are in the map data and the
  // metadata names only the model file.
  locEditor->LoadIntersections();
  EXPECT_EQ(locMetadata->FindMember("myRoadIntersections")->GetNumMembers(), 1);
  ASSERT_EQ(locEditor->GetNumIntersections(), 1);
  locIntersection = locEditor->GetIntersection(0);
  // The angle is regained from the entry's direction (1, 0).
  EXPECT_NEAR(locIntersection->GetYaw(), M_PI / 2, 1e-5);
  ASSERT_EQ(locIntersection->GetNumConnectors(), 1);
  // The connector must come from the fixture file that the metadata names, as the shaded model no
  // longer has the bones for it.
  EXPECT_NEAR(locIntersection->GetConnector(0)->GetLeft().x, 495.0f, 1e-3);
  EXPECT_NEAR(locIntersection->GetConnector(0)->GetLeft().z, 390.0f, 1e-3);
}

// Strips the suffixes "_zwrite" and "_static" from the end of the name, in whichever order and
// however often they occur, then appends those the flags ask for, "_zwrite" before "_static". So
// "rock_zwrite_static_static" with only the first flag becomes "rock_zwrite".
TEST(ImportedMeshName, SuffixesFollowTheFlags)
{
  struct Case
  {
    const char* myName;
    bool myZWrite;
    bool myStatic;
    const char* myExpected;
  } const locCases[] = {
    {"rock_static_zwrite.krb", false, true, "rock_static.krb"},
    {"rock.krb", true, true, "rock_zwrite_static.krb"},
    {"rock_zwrite.krb", false, false, "rock.krb"},
    {"rock_zwrite_static_static", true, false, "rock_zwrite.krb"},
  };
  for (const Case& c : locCases)
    EXPECT_STREQ(ImportedMeshSaveName(c.myName, c.myZWrite, c.myStatic).GetString(), c.myExpected) << c.myName;
}

namespace
{
  // A one-mesh model of one triangle (position, colour, one coordinate
  // set), written as a model file.
  std::string WriteTriangleModel(const std::string& aPath, const KC_Vector3f (&someCorners)[3])
  {
    // Model and mesh are named after the path, so that two fixtures in one test do not share a
    // name. The result is empty on success and a reason otherwise, which lets callers compare with
    // "" and see the reason in the failure.
    KR_TemplateObject* locModel = KR_TemplateObject::CreateInMemory(("fixture_" + aPath).c_str());
    KR_Mesh* locMesh = KR_Mesh::Create(("fixturemesh_" + aPath).c_str());
    if (!locModel || !locMesh)
      return "no model";
    locMesh->myVertexFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1;
    // 12 bytes of position, 4 of colour and 8 for one coordinate pair. The colour therefore starts
    // at byte 12 of each vertex, and Colours relies on that.
    locMesh->myVertexSize = 24;
    locMesh->myVertexShaderName = "NORMAL_MESH";
    // The empty parentheses set the array to zero, so the coordinates that are never written below
    // are 0.
    uint8_t* locVerts = new uint8_t[3 * 24]();
    for (int i = 0; i < 3; ++i)
    {
      const float p[3] = {someCorners[i].x, someCorners[i].y, someCorners[i].z};
      memcpy(locVerts + i * 24, p, 12);
      const uint32_t locColour = 0x11223344u;
      memcpy(locVerts + i * 24 + 12, &locColour, 4);
    }
    uint16_t* locIndices = new uint16_t[3]{0, 1, 2};
    KR_MeshLod* locLod = new KR_MeshLod[1];
    memset(locLod, 0, sizeof(KR_MeshLod));
    locLod[0].myLodDistance = 1e15f;
    locLod[0].myNumVerts = 3;
    locLod[0].myNumIndices = 3;
    // Hands the three arrays to the mesh. They are not freed in this function.
    locMesh->SetGeometry(locVerts, 3, locIndices, 3, locLod, 1);
    KR_TemplateBone* locBone = new KR_TemplateBone();
    locBone->myName = "root";
    locBone->myStates.Add(new KR_BoneState());
    locBone->myMesh = locMesh;
    locModel->myBones.Add(locBone);
    const bool locOk = SaveTemplateObjectKRB(locModel, aPath.c_str(), -1);
    // Released whether or not the file was written. Nothing here releases the mesh by itself, so
    // it has to go with the model, or TearDown would count it as still registered.
    locModel->Release();
    return locOk ? "" : "not written";
  }

  // The same at x = 0, 768 and 1536 (z = 10).
  std::string WriteImportedFixture(const std::string& aPath)
  {
    // The corners lie on one line, so the triangle has no area. It serves to sample colours at the
    // two sides and the middle of the 1536 wide map and cannot be used for picking.
    return WriteTriangleModel(aPath, {{0.0f, 0.0f, 10.0f}, {768.0f, 0.0f, 10.0f}, {1536.0f, 0.0f, 10.0f}});
  }

  // Reads the colours with the size and offset of WriteTriangleModel's vertices, so it fits only
  // meshes made from those fixtures. SlotColours below takes both from the mesh instead.
  std::vector<uint32_t> Colours(ImportedMesh& aMesh)
  {
    std::vector<uint32_t> locOut(3, 0);
    for (int i = 0; i < 3; ++i)
      memcpy(&locOut[i], aMesh.GetMesh()->GetVerts() + i * 24 + 12, 4);
    return locOut;
  }
}

// Imported models take their colours from the masks, mirrored in x (x = 0
// samples the right-most column), go to "TerrainExts" under their saved
// name as imported (the shaded form beside it), and load again from the
// entries the save wrote.
TEST_F(RoadFilesTest, ImportedModelsAreShadedSavedAndLoaded)
{
  if (!KC_ImageFactory::GetInstance())
    KC_ImageFactory::Create();
  const std::string locModelPath = myDocs.Dir().File("rock_zwrite.krb");
  ASSERT_EQ(WriteImportedFixture(locModelPath), "");
  RunPython(myDocs.Dir(), "from PIL import Image\nim = Image.new('L', (4, 2))\n"
                          "im.putdata([10, 20, 30, 40, 50, 60, 70, 80])\nim.save('alpha.tga')\n");
  // A save of imported roads writes metadata entries as well. Their prototype is separate from the
  // one for spec meshes and is passed in the second SetFileContext call.
  VelmType* locImportedPrototype = myDocs.Compile("ZavImportedRoad myImported\n{\n}\n", "myImported");
  RoadEditor* locEditor = Editor({});
  ASSERT_NE(locEditor, nullptr);
  locEditor->SetFileContext(myMapData, myMapDir.c_str(), myPrototype, nullptr, locImportedPrototype);
  ImportedMesh* locMesh = locEditor->AddImportedRoad(locModelPath.c_str(), KC_Vector3f(0, 0, 1), 7, nullptr);
  ASSERT_NE(locMesh, nullptr);
  // Both start as the opposite of what the name "rock_zwrite.krb" should give, so a flag that was
  // left unwritten would be noticed.
  bool locZWrite = false, locStatic = true;
  locMesh->GetZWriteAndStatic(locZWrite, locStatic);
  EXPECT_TRUE(locZWrite);
  EXPECT_FALSE(locStatic);
  // Without a mask the colours stay as the file has them.
  EXPECT_EQ(Colours(*locMesh), std::vector<uint32_t>(3, 0x11223344u));
  locMesh->SetAlphaMaskFile(myDocs.Dir().File("alpha.tga").c_str(), true);
  // Row trunc(10 x 2 / 1536) = 0; columns 3, 1 and 0 for x = 0, 768, 1536
  // (768 x (4 / 1536) is 1.9999999 in single precision).
  EXPECT_EQ(Colours(*locMesh), (std::vector<uint32_t>{0x28FFFFFFu, 0x14FFFFFFu, 0x0AFFFFFFu}));
  // Changes only the flags. The name follows at the save, where "rock_zwrite.krb" becomes
  // "rock_static.krb".
  locMesh->SetZWriteAndStatic(false, true);
  EXPECT_TRUE(locEditor->SaveImportedRoads(false));
  EXPECT_STREQ(locMesh->myName.GetString(), "rock_static.krb");
  // The file as imported, the shaded one as shown (read by the independent
  // reader: the live mesh holds the name in this process).
  for (const char* locFile : {"rock_static.krb", "shaded_rock_static.krb"})
  {
    const std::string locWalked = Walk(myMapDir + "/TerrainExts/" + locFile);
    std::smatch locMatch;
    ASSERT_TRUE(std::regex_search(locWalked, locMatch, std::regex("verts 3 ([0-9a-f]+) "))) << locWalked;
    // Each vertex takes 48 hex digits and its colour starts at byte 12, which is digit 24. The
    // second vertex's colour is therefore at 48 + 24 = 72.
    const std::string locColours = locMatch[1].str().substr(24, 8) + locMatch[1].str().substr(72, 8);
    // The bytes stand in the file lowest first, so 0x11223344 reads "44332211" and 0x28FFFFFF
    // reads "ffffff28". The first letter tells the two files apart: "r" is the one as imported.
    EXPECT_EQ(locColours, locFile[0] == 'r' ? "4433221144332211" : "ffffff28ffffff14") << locFile;
  }
  EXPECT_TRUE(fs::exists(myMapDir + "/TerrainExts/shaded_rock_static.krb"));
  // The entry is named after the unshaded file but points at the shaded one. The metadata below
  // points at the unshaded one, so a later load can shade from the imported colours again.
  EXPECT_EQ(Entries().back(), "rock_static.krb shaded_rock_static.krb");
  VelmType* locEntry = locEditor->GetMetadata()->FindMember("myImportedRoadModels")->GetMember(0);
  ASSERT_NE(locEntry, nullptr);
  EXPECT_EQ(std::string(locEntry->GetMemberValue("myImportedModel")), myMapDir + "/TerrainExts/rock_static.krb");
  EXPECT_STREQ(locEntry->GetMemberValue("myAffectedByMasksFlag"), "TRUE");
  // Writing the file as imported must not leave the imported colours in the mesh on display.
  EXPECT_EQ(Colours(*locMesh), (std::vector<uint32_t>{0x28FFFFFFu, 0x14FFFFFFu, 0x0AFFFFFFu}));

  // A count of 1 and not 2 shows that loading replaces the models already held, so locMesh is not
  // used after this call.
  locEditor->LoadImportedRoads();
  ASSERT_EQ(locEditor->GetNumImportedRoads(), 1);
  EXPECT_EQ(locEditor->GetImportedRoad(0)->mySpecData, 7);
  EXPECT_EQ(Colours(*locEditor->GetImportedRoad(0)),
            (std::vector<uint32_t>{0x28FFFFFFu, 0x14FFFFFFu, 0x0AFFFFFFu}));
  EXPECT_EQ(locEditor->AddImportedRoad(myDocs.Dir().File("none.krb").c_str(), KC_Vector3f(0, 0, 1), 0, nullptr),
            nullptr);
  ASSERT_FALSE(Warnings().empty());
  // Only the last warning is compared, so earlier ones from the save or the load would not disturb
  // this check.
  EXPECT_EQ(Warnings().back(), "Failed to add imported road: " + myDocs.Dir().File("none.krb"));
}

// An imported model is copied into the temporary content folder and shaded;
// a name that is no file name or a missing file is an error and adds
// nothing.
// The pointer ray picks an imported road model where its triangles are, and
// an intersection where its model is drawn: scaled, turned and placed.
TEST_F(RoadFilesTest, PickingFindsModelsAndIntersections)
{
  const std::string locImported = myDocs.Dir().File("ramp.krb");
  const std::string locCrossing = myDocs.Dir().File("plate.krb");
  ASSERT_EQ(WriteTriangleModel(locImported, {{100, 0, 100}, {140, 0, 100}, {100, 0, 140}}), "");
  ASSERT_EQ(WriteTriangleModel(locCrossing, {{0, 0, 0}, {20, 0, 0}, {0, 0, 20}}), "");
  RoadEditor* locEditor = Editor({});
  ASSERT_NE(locEditor, nullptr);
  ImportedMesh* locMesh = locEditor->AddImportedRoad(locImported.c_str(), KC_Vector3f(0, 0, 1), 0, nullptr);
  ASSERT_NE(locMesh, nullptr);
  // Scale 2, a quarter turn: model (x, z) lands on (500 + 2z, 400 - 2x).
  RoadIntersection* locIntersection =
    new RoadIntersection(myDocs.Intersection(0.0f, 0.0f, 2.0f), KC_Vector3f(500.0f, 3.0f, 400.0f));
  locEditor->AddIntersection(locIntersection);
  ASSERT_TRUE(locIntersection->SetModelFile(locCrossing.c_str()));
  locIntersection->SetYaw(float(M_PI / 2));
  // The ramp's long side is the line x + z = 240, so (110, 110) is on it and (130, 130) is not,
  // although its bounding box holds both. The plate lands on (500, 400), (500, 360) and (540,
  // 400). (530, 395) would be missed without the scale, (510, 410) would be hit without the turn,
  // and (545, 390) is past the long side.
  struct Case
  {
    float myX, myZ;
    void* myObject;
    int myKind;
  } const locCases[] = {
    {110, 110, locMesh, OBJECT_TERRAIN_EXTENSION},
    {130, 130, nullptr, 0},
    {510, 390, locIntersection, OBJECT_ROAD_INTERSECTION},
    {530, 395, locIntersection, OBJECT_ROAD_INTERSECTION},
    {510, 410, nullptr, 0},
    {545, 390, nullptr, 0},
  };
  // Hiding the roads must also take imported models and intersections out of picking, so the
  // second pass expects no hit from any ray.
  for (const bool locShown : {true, false})
  {
    locEditor->SetShowRoads(locShown);
    for (const Case& c : locCases)
    {
      RoadPickHitList locHits(4, 4, false);
      // The ray goes straight down from height 300 to 0, so only x and z decide what it meets.
      locEditor->PickObjects(KC_Vector3f(c.myX, 300.0f, c.myZ), KC_Vector3f(c.myX, 0.0f, c.myZ), locHits);
      const bool locExpected = locShown && c.myObject;
      ASSERT_EQ(locHits.Count(), locExpected ? 1 : 0) << c.myX << ", " << c.myZ << " shown " << locShown;
      if (locExpected)
      {
        EXPECT_EQ(locHits[0].myObject, c.myObject);
        EXPECT_EQ(locHits[0].myKind, c.myKind);
        EXPECT_EQ(locHits[0].myDistance, 0.0f);
      }
    }
  }
}

TEST_F(RoadFilesTest, ImportRoadMeshCopiesIntoTheToolCache)
{
  const std::string locModelPath = myDocs.Dir().File("bridge.krb");
  ASSERT_EQ(WriteImportedFixture(locModelPath), "");
  RoadEditor* locEditor = Editor({});
  ASSERT_NE(locEditor, nullptr);
  // The test does not create this folder, so the import has to.
  const std::string locCache = myDocs.Dir().File("cache");
  locEditor->SetTempContentDir(locCache.c_str());
  // The first path has a proper file name but no file. The second ends in "..", which cannot serve
  // as the name of a copy.
  for (const std::string& locBad : {myDocs.Dir().File("missing.krb"), myDocs.Dir().Path() + "/.."})
  {
    EXPECT_FALSE(locEditor->ImportRoadMesh(locBad.c_str())) << locBad;
    // These failures are errors on level 1, not warnings. They pile up from round to round, so
    // only the newest one is compared.
    const KC_GrowingArray<ZavedProblem*>& locErrors = ZavedProblemHandler::GetInstance()->GetProblems(1);
    ASSERT_GT(locErrors.Count(), 0);
    const ZavedProblem& locLast = *locErrors[locErrors.Count() - 1];
    EXPECT_EQ(std::string(locLast.myMessages[locLast.myMessages.Count() - 1]),
              "Failed to copy road krb: " + locBad + " to tool cache.");
  }
  EXPECT_EQ(locEditor->GetNumImportedRoads(), 0);
  // In contrast to AddImportedRoad without masks, which keeps the colours of the file, a model
  // brought in this way is shaded white at once.
  ASSERT_TRUE(locEditor->ImportRoadMesh(locModelPath.c_str()));
  ASSERT_EQ(locEditor->GetNumImportedRoads(), 1);
  EXPECT_EQ(locEditor->GetImportedRoad(0)->myModelFile, (locCache + "/bridge.krb").c_str());
  EXPECT_EQ(ZavReadFile(locCache + "/bridge.krb"), ZavReadFile(locModelPath));
  // No masks: every vertex opaque white.
  EXPECT_EQ(Colours(*locEditor->GetImportedRoad(0)), std::vector<uint32_t>(3, 0xFFFFFFFFu));
}

// A locked road's mesh is found through its road entry at load and saved
// with the road's textures as "Roads/shaded_<file>", its entry replaced.
TEST_F(RoadFilesTest, LockedRoadMeshesAreShadedWithTheRoadsTextures)
{
  const std::string locLocked = myMapDir + "/Roads/locked_c.krb";
  fs::create_directories(myMapDir + "/Roads");
  ASSERT_EQ(WriteImportedFixture(locLocked), "");
  // The entry's name is neither the road's nor the file's, so the link between road and entry has
  // to be the model path. The entry must be in the map data before LoadLockedRoadMeshes runs.
  VelmType* locEntry = myPrototype->Instantiate("lockedc");
  ASSERT_NE(locEntry, nullptr);
  locEntry->FindMember("myModel")->Assign(locLocked.c_str());
  myMapData->FindMember("mySpecMeshes")->AddMember(locEntry);
  RoadEditor* locEditor = Editor({RoadOf(Line(300, 300, 700, 500, 4), locLocked)});
  ASSERT_NE(locEditor, nullptr);
  locEditor->GetRoad(0)->GetVelm()->FindMember("myTextureFile")->Assign("tex/asphalt");
  locEditor->LoadLockedRoadMeshes();
  ASSERT_EQ(locEditor->GetNumLockedRoadMeshes(), 1);
  EXPECT_STREQ(locEditor->GetLockedRoadMesh(0)->myName.GetString(), "locked_c.krb");
  EXPECT_TRUE(locEditor->SaveRoads(false));
  // The entry "lockedc" has been replaced by one named after the file, and the road gets no
  // unlocked entry beside it.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"imported stone_static.krb", "locked_c.krb shaded_locked_c.krb"}));
  const std::string locWalked = Walk(myMapDir + "/Roads/shaded_locked_c.krb");
  EXPECT_EQ(locWalked.find("error"), std::string::npos) << locWalked;
  EXPECT_NE(locWalked.find("verts 3 "), std::string::npos) << locWalked;
  const KR_TemplateBone& locBone = locEditor->GetLockedRoadMesh(0)->GetModel()->GetBone(0);
  // Same order as for an unlocked road's slot, but the last texture is the dummy here and not the
  // black one.
  const char* const locExpected[] = {"tex/asphalt", "surfaces/dummy", "surfaces/dummy", "surfaces/dummy_normalmap_flat",
                                     "surfaces/dummy", "surfaces/dummy"};
  ASSERT_EQ(locBone.myDefaultTextures.Count(), 6);
  for (int t = 0; t < 6; ++t)
    EXPECT_STREQ(locBone.myDefaultTextures[t].myNames[0].GetString(), locExpected[t]);
  // Takes away only the entry. The mesh stays loaded, which is why the export below still contains
  // it.
  locEditor->RemoveLockedRoadSpecMesh(locEditor->GetRoad(0));
  EXPECT_EQ(Entries(), std::vector<std::string>{"imported stone_static.krb"});
  // The export has the locked mesh's one triangle.
  ASSERT_TRUE(locEditor->ExportLwo(myDocs.Dir().Path().c_str()));
  int locStatus = -1;
  const std::string locInfo =
    ZavRunCommand("assimp info '" + myDocs.Dir().File("lockedroad_0.lwo") + "' 2>&1", &locStatus);
  ASSERT_EQ(locStatus, 0) << locInfo;
  EXPECT_NE(locInfo.find("0 (): [3 / 0 / 1 | triangle]"), std::string::npos) << locInfo;
}

// Without a shade image a locked road shows its stored (shaded) model; with
// one, the unshaded file beside it; removing the road takes its mesh away.
TEST_F(RoadFilesTest, LockedRoadMeshesFollowTheShadeImageAndTheirRoads)
{
  fs::create_directories(myMapDir + "/Roads");
  const std::string locLocked = myMapDir + "/Roads/locked_d.krb";
  const std::string locShaded = myMapDir + "/Roads/shaded_locked_d.krb";
  ASSERT_EQ(WriteImportedFixture(locLocked), "");
  // The shaded file gets a different shape than the unshaded one; the checks below tell the two
  // apart by their path.
  ASSERT_EQ(WriteTriangleModel(locShaded, {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}}), "");
  VelmType* locEntry = myPrototype->Instantiate("lockedd");
  ASSERT_NE(locEntry, nullptr);
  locEntry->FindMember("myModel")->Assign(locShaded.c_str());
  myMapData->FindMember("mySpecMeshes")->AddMember(locEntry);
  RoadEditor* locEditor = Editor({RoadOf(Line(300, 300, 700, 500, 4), locLocked), RoadOf(Line(100, 900, 400, 900, 3))});
  ASSERT_NE(locEditor, nullptr);
  locEditor->LoadLockedRoadMeshes();
  ASSERT_EQ(locEditor->GetNumLockedRoadMeshes(), 1);
  // The road names the unshaded file and the entry the shaded one, so the prefix "shaded_" must
  // not keep the two from being matched.
  EXPECT_EQ(locEditor->GetLockedRoadMesh(0)->myModelFile, locShaded.c_str());
  KC_Image* locImage = KC_Image::CreateImage(8, 16, 16);
  ASSERT_NE(locImage, nullptr);
  locImage->Fill(128);
  locEditor->SetShadeImage(locImage);
  // The test deletes the image right after handing it over, so SetShadeImage must not hold on to
  // the caller's pointer.
  delete locImage;
  ASSERT_EQ(locEditor->GetNumLockedRoadMeshes(), 1);
  // The stored model has its shading baked in. Multiplying it by the image would shade it a second
  // time, so the plain file has to be loaded instead.
  EXPECT_EQ(locEditor->GetLockedRoadMesh(0)->myModelFile, locLocked.c_str());
  EXPECT_EQ(locEditor->GetLockedRoadMesh(0)->myOwnerRoad, locEditor->GetRoad(0));
  locEditor->SetShadeImage(nullptr);
  ASSERT_EQ(locEditor->GetNumLockedRoadMeshes(), 1);
  EXPECT_EQ(locEditor->GetLockedRoadMesh(0)->myModelFile, locShaded.c_str());
  // The other road's removal keeps the mesh, pointing at its road still.
  Road* locLockedRoad = locEditor->GetRoad(0);
  // Each locked mesh points back at its road, so a removal has to drop only the meshes of that
  // road and leave the other owners' pointers valid.
  locEditor->RemoveRoad(locEditor->GetRoad(1));
  ASSERT_EQ(locEditor->GetNumLockedRoadMeshes(), 1);
  EXPECT_EQ(locEditor->GetLockedRoadMesh(0)->myOwnerRoad, locLockedRoad);
  locEditor->RemoveRoad(locLockedRoad);
  EXPECT_EQ(locEditor->GetNumLockedRoadMeshes(), 0);
}

namespace
{
  // The test's folder is the current one while it lives, and images can
  // be read.
  struct InDocuments
  {
    // Needed because textures and surfaces are looked up relative to the current folder. The old
    // folder is saved before the body changes it, and myFactory remembers whether the factory was
    // created here. The object ends with the test body, while the editor lives on until TearDown,
    // by which time the folder has been switched back.
    explicit InDocuments(const std::string& aFolder) : myOld(fs::current_path()), myFactory(KC_ImageFactory::Create())
    {
      fs::current_path(aFolder);
    }
    ~InDocuments()
    {
      fs::current_path(myOld);
      // Destroys the factory only if the constructor created it, so one that was there before is
      // left alone.
      if (myFactory)
        KC_ImageFactory::Destroy();
    }
    fs::path myOld;
    bool myFactory;
  };

  // An 8 x 8 grey texture file and a plain road surface of one texture
  // stage, "surfaces/roads2layers.sur", in the current folder.
  void WriteTexture(const std::string& aName)
  {
    // A bare name such as "a" has an empty parent path. It is replaced by "." so that
    // create_directories is not given an empty path.
    std::filesystem::create_directories(std::filesystem::path(aName).parent_path().empty()
                                          ? std::filesystem::path(".")
                                          : std::filesystem::path(aName).parent_path());
    // The length is given because the header contains zero bytes: without it the string would end
    // at the first one and be empty.
    std::string locTga("\0\0\2\0\0\0\0\0\0\0\0\0\x08\0\x08\0\x20\x08", 18);
    std::ofstream(aName + ".tga", std::ios::binary) << locTga + std::string(8 * 8 * 4, char(0x40));
  }

  // Writes into the current folder, so it has to run after InDocuments and before the editor is
  // built, which looks for the surface then. The three textures are the stand-bys that slots use
  // where a road sets none.
  void WriteRoadSurface()
  {
    std::filesystem::create_directories("surfaces");
    std::ofstream("surfaces/roads2layers.sur", std::ios::binary)
      << "VERSION 1\r\nNUM_DEFAULT_TEXTURES 1\r\nTEXTURE surfaces/dummy\r\nNUM_CONFIGS 1\r\nCONFIG a\r\n"
         "CONFIG_FLAGS\r\nNUM_PASSES 1\r\nFRAMEBUFFERBLENDING OFF\r\nALPHATEST OFF\r\nZWRITE ON\r\n"
         "FOGCOLOR DEFAULT\r\nNUM_REMAP_ENTRIES 1\r\n0\r\nNUM_INSTRUCTIONS 1\r\n"
         "MOV_CLAMP TEMP0.RGBA TEXTURE0.RGBA\r\n";
    for (const char* locName : {"surfaces/dummy", "surfaces/dummy_normalmap_flat", "surfaces/textures/black"})
      WriteTexture(locName);
  }

  // Lower case makes the name comparable with the paths the tests write. A missing instance or
  // texture gives "(none)", so a check fails with a readable text instead of a crash.
  std::string FirstTextureName(const KR_SurfaceInstance* anInstance)
  {
    const KR_Texture* locTexture = anInstance ? anInstance->GetFirstTexture(0) : nullptr;
    return locTexture ? KC_String(locTexture->GetName()).MakeLower().GetString() : std::string("(none)");
  }
}


// Every slot is drawn with an instance of the road surface made from its
// road's textures and define; a texture that cannot be loaded gives that
// slot the dummy textures, stops the update and leaves the later slots.
TEST_F(RoadFilesTest, EachSlotIsDrawnWithItsRoadsTextures)
{
  InDocuments locHere(myDocs.Dir().Path());
  WriteRoadSurface();
  for (const char* locName : {"tex/a", "tex/b", "tex/c"})
    WriteTexture(locName);
  RoadEditor* locEditor = Editor({RoadOf(Line(300, 300, 700, 500, 4)), RoadOf(Line(900, 200, 800, 900, 5)),
                                  RoadOf(Line(100, 900, 600, 1200, 4))});
  ASSERT_NE(locEditor, nullptr);
  RoadRenderObject* locObject = locEditor->GetRenderObject();
  ASSERT_TRUE(locObject->HasSurface());
  // Only the middle road lacks a variation texture, so slot 1 must have an empty define while the
  // slots on both sides have "USELAYER2".
  const char* const locTextures[3][2] = {{"tex/a", "tex/b"}, {"tex/c", "<empty>"}, {"tex/b", "tex/a"}};
  for (int i = 0; i < 3; ++i)
  {
    VelmType* locVelm = locEditor->GetRoad(i)->GetVelm();
    locVelm->FindMember("myTextureFile")->Assign(locTextures[i][0]);
    locVelm->FindMember("myVariationFile")->Assign(locTextures[i][1]);
  }
  EXPECT_TRUE(locEditor->UpdateRoadSurfaces(nullptr));
  // Kept to compare by address later: the same pointer means the slot was left alone.
  KR_SurfaceInstance* locBefore[3];
  for (int i = 0; i < 3; ++i)
  {
    locBefore[i] = locObject->GetSlotSurfaceInstance(i);
    ASSERT_NE(locBefore[i], nullptr) << i;
    ASSERT_NE(locBefore[i]->mySurface, nullptr) << i;
    EXPECT_STREQ(locBefore[i]->mySurface->myName.GetString(), "SURFACES/ROADS2LAYERS.SUR") << i;
    EXPECT_STREQ(locBefore[i]->mySurface->myDefineSet.GetString(), i == 1 ? "" : "USELAYER2") << i;
    EXPECT_EQ(FirstTextureName(locBefore[i]), locTextures[i][0]) << i;
    EXPECT_STREQ(locObject->GetSlotBone(i)->mySurfaceDefinition.GetString(), i == 1 ? "" : "USELAYER2") << i;
  }
  // One road alone: only its slot gets a new instance.
  locEditor->GetRoad(2)->GetVelm()->FindMember("myTextureFile")->Assign("tex/c");
  EXPECT_TRUE(locEditor->UpdateRoadSurfaces(locEditor->GetRoad(2)));
  EXPECT_EQ(locObject->GetSlotSurfaceInstance(0), locBefore[0]);
  EXPECT_EQ(FirstTextureName(locObject->GetSlotSurfaceInstance(2)), "tex/c");
  // The single update gave slot 2 a new instance, so the address to compare with has to be taken
  // again.
  locBefore[2] = locObject->GetSlotSurfaceInstance(2);
  // A missing texture in slot 1: dummy textures there, slot 2 untouched.
  locEditor->GetRoad(1)->GetVelm()->FindMember("myTextureFile")->Assign("tex/missing");
  // Makes the early stop visible: had the update gone on past slot 1, slot 2 would now show tex/a
  // and not tex/c.
  locEditor->GetRoad(2)->GetVelm()->FindMember("myTextureFile")->Assign("tex/a");
  {
    // The braces limit the capture to this one update, so messages from elsewhere are not counted.
    ZavDebugCapture locLog;
    EXPECT_FALSE(locEditor->UpdateRoadSurfaces(nullptr));
    EXPECT_EQ(locLog.CountErrors("dummy textures"), 1);
  }
  EXPECT_EQ(FirstTextureName(locObject->GetSlotSurfaceInstance(1)), "surfaces/dummy");
  // The stand-by instance has the define although road 1 sets no variation texture, so it does not
  // follow the road's own settings.
  EXPECT_STREQ(locObject->GetSlotSurfaceInstance(1)->mySurface->myDefineSet.GetString(), "USELAYER2");
  EXPECT_EQ(locObject->GetSlotSurfaceInstance(2), locBefore[2]);
  EXPECT_EQ(FirstTextureName(locObject->GetSlotSurfaceInstance(2)), "tex/c");
}


namespace
{
  // "x z colour" of every vertex, and the colours alone.
  void AddVertices(const RoadStrip& aStrip, std::ostream& anOut, std::vector<uint32_t>& someColours)
  {
    // Nine significant digits are enough to bring a float back exactly, so the Python script
    // samples at the same positions as the editor.
    anOut.precision(9);
    for (const RoadStripVertex& v : aStrip.myVertices)
    {
      anOut << v.myPosition.x << ' ' << v.myPosition.z << ' ' << v.myColour << '\n';
      someColours.push_back(v.myColour);
    }
  }

  std::vector<uint32_t> SlotColours(KR_Mesh& aMesh)
  {
    std::vector<uint32_t> locOut;
    // A format without a colour gives a negative offset. The loop then does not run, and the empty
    // list fails the size check in ExpectColoursNear.
    const int locOffset = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_DIFFUSE, aMesh.myVertexFormat);
    for (int i = 0; locOffset >= 0 && i < aMesh.myNumTotalVerts; ++i)
    {
      uint32_t c = 0;
      memcpy(&c, aMesh.GetVerts() + i * aMesh.myVertexSize + locOffset, 4);
      locOut.push_back(c);
    }
    return locOut;
  }

  // Compares byte by byte and allows a difference of 1, since the editor and the script may round
  // differently. The ASSERT leaves only this helper, so the test goes on with its next check.
  void ExpectColoursNear(const std::vector<uint32_t>& someColours, const std::vector<uint32_t>& someWanted,
                         const char* aWhat)
  {
    ASSERT_EQ(someColours.size(), someWanted.size()) << aWhat;
    for (size_t i = 0; i < someColours.size(); ++i)
      for (int k = 0; k < 32; k += 8)
        EXPECT_NEAR(double((someColours[i] >> k) & 0xFF), double((someWanted[i] >> k) & 0xFF), 1.0)
          << aWhat << " vertex " << i << " byte " << k / 8;
  }
}

// A road's strip, the slot mesh drawn from it and a locked road's baked
// mesh are multiplied by the road's masks and the shade image: red, green
// and blue by the brightness mask times the shade image, alpha by the
// opacity mask, each bilinear in channel 0 at the mirrored map position;
// the reference is scipy's order-1 sampling of the images Pillow wrote. A
// rebuild shades the colours as built (or as loaded) again, never twice; a
// mask that cannot be read counts as 1; the texture's aspect sets the
// repeats.
TEST_F(RoadFilesTest, RoadsAreShadedByTheirMasksAndTheShadeImage)
{
  InDocuments locHere(myDocs.Dir().Path());
  // The fixed seed gives the same pictures on each run. The sizes all differ, so a mask sampled
  // with another one's width or height would show. "wide" is 64 x 16 for the aspect check at the
  // end.
  RunPython(myDocs.Dir(), "from PIL import Image\nimport numpy as np\nr = np.random.default_rng(11)\n"
                          "for n, (w, h) in (('shade', (64, 48)), ('bright', (40, 40)), ('alpha', (33, 57)),"
                          " ('wide', (64, 16))):\n"
                          "    Image.fromarray(r.integers(0, 256, (h, w), dtype=np.uint8), 'L').save(n + '.tga')\n");
  fs::create_directories(myMapDir + "/Roads");
  const std::string locLocked = myMapDir + "/Roads/locked_m.krb";
  ASSERT_EQ(WriteImportedFixture(locLocked), "");
  VelmType* locEntry = myPrototype->Instantiate("lockedm");
  ASSERT_NE(locEntry, nullptr);
  locEntry->FindMember("myModel")->Assign(locLocked.c_str());
  myMapData->FindMember("mySpecMeshes")->AddMember(locEntry);
  std::vector<WayPoint> locPoints = Line(200, 300, 900, 1100, 4);
  // Opacity and brightness differ from waypoint to waypoint, so the colours before shading vary
  // along the road and a lost factor is noticed.
  const float locValues[4][2] = {{1.0f, 0.9f}, {0.5f, 0.7f}, {0.8f, 0.3f}, {0.6f, 1.0f}};
  for (int i = 0; i < 4; ++i)
  {
    locPoints[i].myOpacity = locValues[i][0];
    locPoints[i].myBrightness = locValues[i][1];
  }
  RoadEditor* locEditor = Editor({RoadOf(locPoints), RoadOf(Line(300, 300, 700, 500, 4), locLocked)});
  ASSERT_NE(locEditor, nullptr);
  locEditor->LoadLockedRoadMeshes();
  ASSERT_EQ(locEditor->GetNumLockedRoadMeshes(), 1);
  Road* locRoad = locEditor->GetRoad(0);
  Road* locLockedRoad = locEditor->GetRoad(1);
  // Both roads get the same masks, so one reference calculation serves the strip and the locked
  // mesh.
  for (Road* r : {locRoad, locLockedRoad})
  {
    r->SetFile("myGlobalBrightnessMask", "bright.tga");
    r->SetFile("myGlobalOpacityMask", "alpha.tga");
    EXPECT_NE(r->GetBrightnessMask(), nullptr);
    EXPECT_NE(r->GetOpacityMask(), nullptr);
  }
  KC_Image* locShade = KC_Image::Load("shade.tga");
  ASSERT_NE(locShade, nullptr);
  for (bool locWithShade : {false, true})
  {
    SCOPED_TRACE(locWithShade);
    locEditor->SetShadeImage(locWithShade ? locShade : nullptr);
    // Twice: the second rebuild starts from the built and loaded colours.
    locEditor->Rebuild(nullptr, nullptr, true);
    // Built straight from the curve without masks or images, which gives the reference its
    // unshaded colours. The editor's own strip could not serve, as it is already shaded.
    RoadStrip locPlain;
    ASSERT_TRUE(BuildRoadStrip(*locRoad->GetCurve(), 1.0f, 1.0f, false, false, locPlain));
    std::ostringstream locInput;
    std::vector<uint32_t> locUnshaded;
    AddVertices(locPlain, locInput, locUnshaded);
    // Fetched anew in each round, because a change of the shade image can load a locked road's
    // mesh again.
    ImportedMesh* locMesh = locEditor->GetLockedRoadMesh(0);
    // Adds the three corners of the locked fixture, at z = 10 and with the colour from its file,
    // behind the strip's vertices. The last three results therefore belong to the locked mesh.
    for (const float x : {0.0f, 768.0f, 1536.0f})
      locInput << x << " 10 " << 0x11223344u << '\n';
    std::ofstream("vertices.txt") << locInput.str();
    // The script mirrors x and clamps to the picture. For the 64 wide shade image x = 768 gives 63
    // - 31.5 = 31.5, halfway between columns 31 and 32. The alpha byte takes the opacity factor,
    // the other three the brightness one, rounded by adding 0.5: 68 x 0.5 becomes 34.
    std::istringstream locOut(RunPython(
      myDocs.Dir(),
      std::string("from PIL import Image\nimport numpy as np\nfrom scipy.ndimage import map_coordinates\n"
                  "img = {n: np.asarray(Image.open(n + '.tga'), dtype=float) for n in ('shade', 'bright', 'alpha')}\n"
                  "def s(n, x, z):\n    a = img[n]; h, w = a.shape\n"
                  "    u = min(max((w - 1) - x * (w - 1) / 1536.0, 0), w - 1);"
                  " v = min(max(z * (h - 1) / 1536.0, 0), h - 1)\n"
                  "    return map_coordinates(a, [[v], [u]], order=1)[0]\n"
                  "shade = ") +
        (locWithShade ? "True" : "False") +
        "\nfor line in open('vertices.txt'):\n    x, z, c = line.split(); x = float(x); z = float(z); c = int(c)\n"
        "    f = s('bright', x, z) / 255 * (s('shade', x, z) / 255 if shade else 1)\n    g = s('alpha', x, z) / 255\n"
        "    k = [min(255, int(((c >> b) & 255) * (g if b == 24 else f) + 0.5)) for b in (0, 8, 16, 24)]\n"
        "    print(k[0] | k[1] << 8 | k[2] << 16 | k[3] << 24)\n"));
    std::vector<uint32_t> locWanted;
    for (uint32_t c = 0; locOut >> c;)
      locWanted.push_back(c);
    // Has to come before the ranges below, which step back three from the end. A script that
    // failed prints no numbers and is caught here.
    ASSERT_EQ(locWanted.size(), locUnshaded.size() + 3);
    const std::vector<uint32_t> locRoadWanted(locWanted.begin(), locWanted.end() - 3);
    std::vector<uint32_t> locStripColours;
    std::ostringstream locIgnored;
    AddVertices(*locEditor->GetRoadStrip(locRoad), locIgnored, locStripColours);
    ExpectColoursNear(locStripColours, locRoadWanted, "strip");
    ExpectColoursNear(SlotColours(*locEditor->GetRenderObject()->GetSlotMesh(0)), locRoadWanted, "slot");
    ExpectColoursNear(Colours(*locMesh), std::vector<uint32_t>(locWanted.end() - 3, locWanted.end()), "locked");
    // Guards against a run in which no mask had any effect on the road.
    EXPECT_NE(locStripColours, locUnshaded);
  }
  delete locShade;
  locEditor->SetShadeImage(nullptr);
  // Unreadable masks and none: the colours as the waypoints give them.
  locRoad->SetFile("myGlobalBrightnessMask", "missing.tga");
  // An empty name is stored as "<empty>", the same marker that unset files have elsewhere.
  locRoad->SetFile("myGlobalOpacityMask", "");
  EXPECT_EQ(locRoad->GetBrightnessMask(), nullptr);
  EXPECT_EQ(locRoad->GetOpacityMask(), nullptr);
  EXPECT_STREQ(locRoad->GetVelm()->GetMemberValue("myGlobalOpacityMask"), "<empty>");
  RoadStrip locPlain;
  ASSERT_TRUE(BuildRoadStrip(*locRoad->GetCurve(), 1.0f, 1.0f, false, false, locPlain));
  std::vector<uint32_t> locUnshaded, locNow;
  std::ostringstream locIgnored;
  AddVertices(locPlain, locIgnored, locUnshaded);
  // No Rebuild is called after the masks were changed, so SetFile has to bring the strip up to
  // date by itself.
  AddVertices(*locEditor->GetRoadStrip(locRoad), locIgnored, locNow);
  // Compared exactly and not within 1, because without masks and shade image nothing may touch the
  // colours.
  EXPECT_EQ(locNow, locUnshaded);
  // A texture four times as wide as high: a quarter of the repeats.
  EXPECT_EQ(locRoad->GetTextureAspect(), 1.0f);
  locRoad->SetFile("myTextureFile", "wide.tga");
  // 64 / 16 = 4. Without a texture the aspect counts as 1, as the check before and the unset
  // variation texture after it show.
  EXPECT_EQ(locRoad->GetTextureAspect(), 4.0f);
  EXPECT_EQ(locRoad->GetVariationAspect(), 1.0f);
  // Fetched after the texture was set, so that it reflects the new aspect.
  const RoadStrip& locStrip = *locEditor->GetRoadStrip(locRoad);
  EXPECT_EQ(locStrip.myTextureRepeats, RoadRepeatCount(locStrip.myLength, 10.0f, 4.0f));
  EXPECT_EQ(locStrip.myVariationRepeats, RoadRepeatCount(locStrip.myLength, 10.0f, 1.0f));
  // Makes sure that the road is long enough for the two counts to differ, as otherwise the two
  // checks above could not tell the aspects apart.
  EXPECT_NE(locStrip.myTextureRepeats, locStrip.myVariationRepeats);
}
