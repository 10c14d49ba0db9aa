// The AI step on the headless editor: building props become ground squares
// and door records, the squares mark the protected cells (checked against
// shapely), the analysis file is written with the records handed over (read
// by an independent Python reader) and recorded in the map data, every run
// reads the navigation meshes of its own map, and missing meshes, missing AI
// constants and an unwritable analysis file fail with a problem.
#include "aiprecalcattackposdatafinalizer.h"

#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedrender.h"
#include "zavedmap.h"
#include "zavedworld.h"
#include "zavo_navmeshmanager.h"
#include "../world/zavedworld_fixture.h"
#include "buildings_fixture.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // Points at the host created last. Each factory call overwrites it and TearDown just sets it to
  // null, so nothing here deletes the host.
  TestInstanceHost* ourHost = nullptr;

  ZavedInstanceHost* locMakeHost(ZavedDatabase*, VelmType*)
  {
    ourHost = new TestInstanceHost;
    return ourHost;
  }

  // One prop as locInstanceData writes it. The heading goes out as the myX of myHPB, in degrees.
  struct PlacedProp
  {
    const char* myName;
    const char* myType;
    float myX, myY, myZ, myHeadingDegrees;
  };

  // The map's props. The play area is 100..1400 in x, 200..1300 in z.
  const PlacedProp locProps[] = {
    {"bunkerA", "bunker", 300, 5, 400, 0},
    // Its name hashes to a negative id.
    {"depotWithTheLongestNameOnTheMap", "depot", 900, 2, 700, 90},
    // Overlaps bunkerA, later in the list.
    {"bunkerTwin", "bunker", 305, 5, 400, 0},
    {"shedC", "shed", 500, 0, 500, 0},
    {"farBunker", "bunker", 50, 0, 1450, 0},
    {"ghostD", "ghost", 700, 0, 700, 0},
    {"slotlessE", "slotless", 720, 0, 720, 0},
    {"sunkenF", "bunker", 600, -30, 600, 0},
    {"beyondG", "bunker", 2100, 0, 500, 0},
  };

  // Writes the props in array order, and the tests rely on that order: records and squares are
  // expected in it, and where bunkerA and bunkerTwin overlap the earlier one must win.
  std::string locInstanceData()
  {
    std::ostringstream s;
    s << "\tmyInstanceData\n\t{\n\t\tmyMiscInstances\n\t\t{\n";
    for (const PlacedProp& p : locProps)
      s << "\t\t\tZavedPropInstance " << p.myName << "\n\t\t\t{\n\t\t\t\tmyType " << p.myType
        << "\n\t\t\t\tmyPosition\n\t\t\t\t{\n\t\t\t\t\tmyX " << p.myX << "\n\t\t\t\t\tmyY " << p.myY
        << "\n\t\t\t\t\tmyZ " << p.myZ << "\n\t\t\t\t}\n\t\t\t\tmyHPB\n\t\t\t\t{\n\t\t\t\t\tmyX "
        << p.myHeadingDegrees << "\n\t\t\t\t}\n\t\t\t}\n";
    s << "\t\t}\n\t}\n";
    return s.str();
  }

  // A navigation mesh file: one square polygon from 0 to aSize, or none.
  void locWriteMesh(const std::string& aPath, float aSize)
  {
    std::ofstream f(aPath, std::ios::binary);
    auto u32 = [&f](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto f32 = [&f](float v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    // A mesh without polygons is just two zero counts, 8 bytes in all.
    if (aSize <= 0.0f)
    {
      u32(0);
      u32(0);
      return;
    }
    // Each row is an edge: start point, end point, then end minus start. The third row runs from
    // (aSize, aSize) to (0, aSize), which gives (-aSize, 0). The end of each edge is the start of
    // the next, so the square is closed.
    const float e[4][6] = {{0, 0, aSize, 0, aSize, 0},
                           {aSize, 0, aSize, aSize, 0, aSize},
                           {aSize, aSize, 0, aSize, -aSize, 0},
                           {0, aSize, 0, 0, 0, -aSize}};
    u32(4);
    u32(1);
    for (const auto& locEdge : e)
      for (float v : locEdge)
        f32(v);
    // The polygon's edge count takes 2 bytes, unlike the other integers, so it cannot go through
    // u32. The four edge indices follow it.
    const uint16_t locCount = 4;
    f.write(reinterpret_cast<const char*>(&locCount), 2);
    for (uint32_t i = 0; i < 4; ++i)
      u32(i);
  }

  // The map folder holds exactly path types 1..aCount.
  void locWriteMeshes(const std::string& aMap, int aCount)
  {
    // Runs to 5, the highest count a test asks for, so that going from a larger count to a smaller
    // one leaves no old files behind. A test that needs more path types must raise this limit too.
    for (int n = 1; n <= 5; ++n)
    {
      const std::string locBase = "maps/" + aMap + "/" + aMap + "_path" + std::to_string(n);
      std::filesystem::remove(locBase + ".p3f");
      std::filesystem::remove(locBase + ".p3b");
      if (n > aCount)
        continue;
      // The 4000 wide square covers the whole 1536 wide map, so each building stands on the mesh.
      // The .p3b file holds no polygon but still has to exist.
      locWriteMesh(locBase + ".p3f", 4000.0f);
      locWriteMesh(locBase + ".p3b", 0.0f);
    }
  }

  const int locInfluence = 16;
  const int locScout = 32;

  // The expected file size in bytes. With 16, 32 and three records it is 5267496 + 1024 + 4096 +
  // 54 = 5272670. A record adds 18 bytes however many doors its building has: the depot with two
  // doors costs as much as a bunker with one.
  uint64_t locAnalysisSize(uint64_t aBuildings)
  {
    return 5267496ull + 4 * locInfluence * locInfluence + 4 * locScout * locScout + 18 * aBuildings;
  }

  // Runs one command of the checking script and returns what it printed. ZAV_TEST_SOURCE_DIR must
  // be set. Error output is merged into the result, so a Python traceback shows up in the failure
  // message.
  std::string locPython(const std::string& someArguments)
  {
    int locStatus = -1;
    const std::string locScript =
      std::string(getenv("ZAV_TEST_SOURCE_DIR")) + "/editors/zaved2/zavedlib/finalizers/aianalysis_check.py";
    const std::string locOut = ZavRunCommand("/usr/bin/python3 " + locScript + " " + someArguments + " 2>&1", &locStatus);
    // An EXPECT, because the ASSERT macros of googletest cannot be used in a function that returns
    // a value.
    EXPECT_EQ(locStatus, 0) << locOut;
    return locOut;
  }

  // Builds a fresh world, editor and mission "Demo" for each test and hands out the step in
  // myStep. The tests then change files or the play area and run the step directly.
  class AIAnalysisFinalizerTest : public testing::Test
  {
  protected:
    // The order matters: the world's files are patched and written first, then the editor starts
    // on them, then the mission is created, and the meshes come last.
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld(locInstanceData()));
      // Declares myDatabaseFile in the type, which the next patch then gives a value. The
      // replacement texts repeat the text they are anchored to, so that it stays in the file.
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/velmtype/zaved.velmtype", "CLASS ZavedPaths\n{\n",
                                           "CLASS ZavedPaths\n{\n\tTEXT myDatabaseFile\n"));
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/zaved.velm", "\tmyMapBaseDir maps\n",
                                           "\tmyMapBaseDir maps\n\tmyDatabaseFile database/hub.velm\n"));
      // locInstanceData writes a myHPB for each prop, so the prop type has to declare that member.
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "CLASS ZavedPropInstance\n{\n",
                                           "CLASS ZavedPropInstance\n{\n\tVec myHPB\n"));
      ASSERT_TRUE(ZavedWorldFixture::Patch("xed/xprop.velmtype", "\tFILE mySlotFile\n",
                                           "\tFILE mySlotFile\n\tFILE myPhysModel\n"));
      // A blocking list with two entries, 1 and 0. They end up in box flags 1 and 2, while the
      // flags without an entry are expected to be 1.
      const char* const locBlocking = "\t\t\t\tmyIsBlocking\n\t\t\t\t{\n\t\t\t\t\tNUMBER NUMBER(0) 1\n"
                                      "\t\t\t\t\tNUMBER NUMBER(1) 0\n\t\t\t\t}\n";
      // The last three types are each incomplete in one way: shed has no slot file, ghost names a
      // physics model that is not written below, and slotless names a slot file that is not
      // written.
      ASSERT_TRUE(ZavedWorldFixture::Patch(
        "database/propsdatabase.velm", "XPropTypeList myPropTypes\n{\n",
        "XPropTypeList myPropTypes\n{\n" + buildingtest::PropType("bunker", "physics/bunker.zek", "slots/bunker.slot") +
          buildingtest::PropType("depot", "physics/depot.zek", "slots/depot.slot") +
          buildingtest::PropType("shed", "physics/bunker.zek", "<empty>") +
          buildingtest::PropType("ghost", "physics/ghost.zek", "slots/bunker.slot") +
          buildingtest::PropType("slotless", "physics/bunker.zek", "slots/missing.slot")));
      ZavedFacadeFixture::Write("physics/types.velmtype", buildingtest::PhysicsTypes());
      ZavedFacadeFixture::Write("physics/bunker.velm", buildingtest::PhysicsModel(buildingtest::Box(0, 0, 0, 10, 6, 0, "")));
      // The first box has its centre at (4, 0) and half-extents 8 and 5, so it spans x -4..12 and
      // z -5..5. The second has its centre at (0, 4) and half-extents of 2, so it spans x -2..2
      // and z 2..6.
      ZavedFacadeFixture::Write("physics/depot.velm",
                                buildingtest::PhysicsModel(buildingtest::Box(0, 4, 0, 8, 5, 0, "") + buildingtest::Box(1, 0, 4, 2, 2, 1, locBlocking)));
      // The scene line and the Seat entry must not turn into door points: the bunkers' records are
      // expected to hold one door.
      ZavedFacadeFixture::Write("slots/bunker.slot", "LoadScene bunker\r\n" + buildingtest::SlotEntry("Seat", 1, 1, 1) +
                                                       buildingtest::SlotEntry("Door", 0, 0, -8));
      // The second entry is spelled in lower case and is expected to count as a door as well.
      ZavedFacadeFixture::Write("slots/depot.slot",
                                buildingtest::SlotEntry("Door", 1, 0, 2) + buildingtest::SlotEntry("door", -3, 1, 0));
      WriteConstants(locScout, locInfluence);
      ASSERT_TRUE(myFixture.StartEditor());
      ASSERT_TRUE(Facade()->CreateCommandManager());
      ZavedWorld::SetInstanceHostFactory(locMakeHost);
      ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false))
        << ZavedWorldFixture::Problems();
      // std::ofstream creates no folders, so the meshes can be written only once maps/Demo exists.
      locWriteMeshes("Demo", 3);
      // The step is found by its position in the finalizer list. If that order changes, the cast
      // gives null and the next line stops the test.
      myStep = dynamic_cast<AIPreCalcAttackPosDataFinalizer*>(Facade()->GetFinalizers()[5]);
      ASSERT_NE(myStep, nullptr);
    }
    // The check for the mesh manager comes after StopEditor because a successful run keeps its
    // manager alive while the editor is open.
    void TearDown() override
    {
      myFixture.StopEditor();
      ourHost = nullptr;
      EXPECT_EQ(ZAVO_NavMeshManager::GetInstance(), nullptr) << "the step leaves its meshes behind";
    }
    // Takes the scout resolution first, then the influence resolution. It can also be called while
    // the editor runs, as the missing input test does between its cases.
    static void WriteConstants(int aScout, int anInfluence)
    {
      ZavedFacadeFixture::Write("commanderai/constants.velmtype",
                                "CLASS AIConstants\n{\n\tNUMBER myScoutMapResolution 0\n"
                                "\tNUMBER myInfluenceMapResolution 0\n}\n");
      ZavedFacadeFixture::Write("commanderai/constants.velm",
                                "INCLUDE commanderai/constants.velmtype\n\nAIConstants Constants\n{\n"
                                "\tmyScoutMapResolution " +
                                  std::to_string(aScout) + "\n\tmyInfluenceMapResolution " +
                                  std::to_string(anInfluence) + "\n}\n");
      // Drops the .zek of the same name, so that no earlier form of the constants stays next to
      // the new text.
      std::filesystem::remove("commanderai/constants.zek");
    }
    static ZavedFacade* Facade() { return ZavedFacade::GetInstance(); }
    // Looked up anew on each call, since a test may create a second mission and must then see the
    // current world.
    static ZavedWorld* World() { return Facade()->GetRenderer()->GetWorld(); }
    // Returns "(none)" if the map data lacks the member, which keeps that case apart from a member
    // whose value is "<empty>".
    static std::string Member(const char* aName)
    {
      VelmType* locMember = World()->GetMapData()->FindMember(aName);
      return locMember ? locMember->GetValue() : "(none)";
    }
    // The id expected for a name, computed by the Python script and not by the editor's own code.
    // The text is read as 64 bits and then narrowed, so 4294967295 would become -1. Each call
    // starts a Python process.
    static int32_t IdOf(const char* aName)
    {
      return (int32_t)std::stoll(locPython(std::string("adler ") + aName));
    }

    // The problems and the logged errors, for failure messages.
    std::string Why() const
    {
      std::string locText = ZavedWorldFixture::Problems();
      for (const std::string& locLine : myLog.Errors())
        locText += locLine + "\n";
      return locText;
    }

    // Declared before myFixture, so the capture is constructed first and destroyed last and covers
    // the fixture's whole life.
    ZavDebugCapture myLog;
    ZavedWorldFixture myFixture;
    // Not owned. The pointer comes from the editor's finalizer list and stays in use when a second
    // mission is created.
    AIPreCalcAttackPosDataFinalizer* myStep = nullptr;
  };
}

TEST_F(AIAnalysisFinalizerTest, BuildingPropsBecomeSquaresAndDoorRecords)
{
  // A capture of its own, so that the counts at the end cover the two runs below and nothing from
  // the setup.
  ZavDebugCapture locLog;
  KC_GrowingArray<SY_CAI_BuildingPositionInput> locRecords(8, 8);
  myStep->LoadBuildingData(0.0f, locRecords);
  // A second run starts from an empty square list.
  locRecords.RemoveAll();
  myStep->LoadBuildingData(0.0f, locRecords);

  // The corners c0..c3 take the half-extents with the signs (+,+), (-,+),
  // (-,-), (+,-) from the box centre, then the heading and the position.
  struct Square
  {
    const char* myOwner;
    // Four pairs of world x and z. The z value is found in the y member of a corner.
    float myCorners[8];
    uint8_t myFlags[6];
  };
  // As listed, the corners start at the low x, low z side of the unturned box: bunkerA's first is
  // (300 - 10, 400 - 6) = (290, 394). The depot's first is local (-4, -5), which turns into (-5,
  // 4) and lands on (895, 704).
  const Square locSquares[] = {
    {"bunkerA", {290, 394, 310, 394, 310, 406, 290, 406}, {0, 1, 1, 1, 1, 1}},
    // Turned by 90 degrees: local (x, z) goes to (z, -x).
    {"depotWithTheLongestNameOnTheMap", {895, 704, 895, 688, 905, 688, 905, 704}, {0, 1, 1, 1, 1, 1}},
    // The cutting box: first flag 1, then the blocking list (1, 0) and 1s.
    {"depotWithTheLongestNameOnTheMap", {902, 702, 902, 698, 906, 698, 906, 702}, {1, 1, 0, 1, 1, 1}},
    {"bunkerTwin", {295, 394, 315, 394, 315, 406, 295, 406}, {0, 1, 1, 1, 1, 1}},
    // Outside the play area and out of range: squares, no record.
    {"farBunker", {40, 1444, 60, 1444, 60, 1456, 40, 1456}, {0, 1, 1, 1, 1, 1}},
    {"sunkenF", {590, 594, 610, 594, 610, 606, 590, 606}, {0, 1, 1, 1, 1, 1}},
    {"beyondG", {2090, 494, 2110, 494, 2110, 506, 2090, 506}, {0, 1, 1, 1, 1, 1}},
  };
  const KC_GrowingArray<SY_CAI_BuildingSquare>& locGot = myStep->GetBuildingSquares();
  // Seven squares from nine props: the depot gives two, five bunkers give one each, and shedC,
  // ghostD and slotlessE give none. shedC and slotlessE have a usable physics model, so the model
  // alone does not make squares.
  ASSERT_EQ(locGot.Count(), (int)std::size(locSquares));
  for (int s = 0; s < locGot.Count(); ++s)
  {
    EXPECT_EQ(locGot[s].myBuildingId, IdOf(locSquares[s].myOwner)) << s;
    for (int k = 0; k < 4; ++k)
    {
      EXPECT_NEAR(locGot[s].myCorners[k].x, locSquares[s].myCorners[2 * k], 1e-3) << s << " corner " << k;
      EXPECT_NEAR(locGot[s].myCorners[k].y, locSquares[s].myCorners[2 * k + 1], 1e-3) << s << " corner " << k;
    }
    for (int f = 0; f < 6; ++f)
      EXPECT_EQ(locGot[s].myBoxFlags[f], locSquares[s].myFlags[f]) << s << " flag " << f;
  }
  // Makes sure the long name really covers the case of a negative id.
  EXPECT_LT(IdOf("depotWithTheLongestNameOnTheMap"), 0);

  // Records: placed position (the analysis raises y), door points offset by
  // the position and not turned by the heading.
  ASSERT_EQ(locRecords.Count(), 3);
  EXPECT_EQ(locRecords[0].myBuildingId, IdOf("bunkerA"));
  EXPECT_EQ(locRecords[0].myPosition, KC_Vector3f(300, 5, 400));
  ASSERT_EQ(locRecords[0].myDoorPoints.Count(), 1);
  // The door slot (0, 0, -8) added to the position (300, 5, 400).
  EXPECT_EQ(locRecords[0].myDoorPoints[0], KC_Vector3f(300, 5, 392));
  EXPECT_EQ(locRecords[1].myBuildingId, IdOf("depotWithTheLongestNameOnTheMap"));
  ASSERT_EQ(locRecords[1].myDoorPoints.Count(), 2);
  // The slot (1, 0, 2) added to (900, 2, 700). Turned by the depot's 90 degrees it would have been
  // (902, 2, 699).
  EXPECT_EQ(locRecords[1].myDoorPoints[0], KC_Vector3f(901, 2, 702));
  EXPECT_EQ(locRecords[1].myDoorPoints[1], KC_Vector3f(897, 3, 700));
  EXPECT_EQ(locRecords[2].myBuildingId, IdOf("bunkerTwin"));

  // Skipped props say why; shedC (no slot file) is passed over silently.
  EXPECT_EQ(locLog.CountErrors("'physics/ghost.zek' of prop ghostD"), 2);
  // The counts are 2 because LoadBuildingData ran twice and reports each skipped prop once per
  // run.
  EXPECT_EQ(locLog.CountErrors("'slots/missing.slot' of prop slotlessE"), 2);
  EXPECT_EQ(locLog.CountErrors("BUILDING outside play field: sunkenF, slot file: slots/bunker.slot"), 2);
  EXPECT_EQ(locLog.CountErrors("shedC"), 0);
  EXPECT_EQ(locLog.CountDebug("No of buildings: 3"), 2);
}

TEST_F(AIAnalysisFinalizerTest, ThePlayAreaDecidesWhichBuildingsGetRecords)
{
  struct Case
  {
    // Smallest x, smallest z, largest x, largest z.
    float myArea[4];
    std::vector<const char*> myRecords;
  };
  // sunkenF at (600, 600) lies inside the first two areas and still gets no record, because its
  // height of -30 is out of range.
  const Case locCases[] = {
    {{100, 200, 1400, 1300}, {"bunkerA", "depotWithTheLongestNameOnTheMap", "bunkerTwin"}},
    // The whole map: farBunker joins; beyondG stays off the map.
    {{0, 0, 1536, 1536}, {"bunkerA", "depotWithTheLongestNameOnTheMap", "bunkerTwin", "farBunker"}},
    // Its edges belong to the area.
    {{300, 400, 305, 400}, {"bunkerA", "bunkerTwin"}},
  };
  for (const Case& c : locCases)
  {
    World()->SetPlayableArea(c.myArea[0], c.myArea[1], c.myArea[2], c.myArea[3]);
    // A new array for each case, so records of the previous area cannot be counted again.
    KC_GrowingArray<SY_CAI_BuildingPositionInput> locRecords(8, 8);
    myStep->LoadBuildingData(0.0f, locRecords);
    std::vector<int32_t> locGot, locWant;
    for (int i = 0; i < locRecords.Count(); ++i)
      locGot.push_back(locRecords[i].myBuildingId);
    for (const char* locName : c.myRecords)
      locWant.push_back(IdOf(locName));
    // Comparing the vectors checks the order of the records as well as their ids.
    EXPECT_EQ(locGot, locWant) << c.myArea[0] << " " << c.myArea[1];
    // The squares do not depend on the play area.
    EXPECT_EQ(myStep->GetBuildingSquares().Count(), 7);
  }
}

TEST_F(AIAnalysisFinalizerTest, TheAnalysisIsWrittenWithTheRecordsAndNamedInTheMapData)
{
  ASSERT_TRUE(myStep->Finalize("Demo", nullptr)) << Why();
  EXPECT_EQ(Member("myTerrainAnalysisFile"), "maps/Demo/analysis.nnn");
  // No strength hint map is written, so its member keeps the empty value.
  EXPECT_EQ(Member("myStrengthHintsFile"), "<empty>");
  ASSERT_TRUE(std::filesystem::exists("maps/Demo/analysis.nnn"));
  EXPECT_EQ(std::filesystem::file_size("maps/Demo/analysis.nnn"), locAnalysisSize(3));
  EXPECT_FALSE(std::filesystem::exists("maps/Demo/strengthhintmap.tga"));

  // The records as the independent reader finds them: the hashed names, y
  // raised once by 10, terrain ids of path type 1 at the first door.
  std::istringstream locLines(locPython("records maps/Demo/analysis.nnn " + std::to_string(locInfluence) + " " +
                                        std::to_string(locScout)));
  uint64_t locVersion = 0, locSize = 0, locCount = 0;
  // The reader prints version, file size and record count first, then five values per record: id,
  // x, y, z and terrain id.
  locLines >> locVersion >> locSize >> locCount;
  EXPECT_EQ(locVersion, 6u);
  EXPECT_EQ(locSize, locAnalysisSize(3));
  ASSERT_EQ(locCount, 3u);
  struct Record
  {
    const char* myName;
    float myX, myY, myZ;
  };
  const Record locExpected[] = {{"bunkerA", 300, 15, 400},
                                {"depotWithTheLongestNameOnTheMap", 900, 12, 700},
                                {"bunkerTwin", 305, 15, 400}};
  for (const Record& r : locExpected)
  {
    int64_t locId = 0;
    float x = 0, y = 0, z = 0;
    int locTerrain = 0;
    locLines >> locId >> x >> y >> z >> locTerrain;
    // The id is read as 64 bits and compared with a signed 32-bit value, so the depot's id has to
    // be printed as a negative number.
    EXPECT_EQ(locId, IdOf(r.myName)) << r.myName;
    EXPECT_EQ(KC_Vector3f(x, y, z), KC_Vector3f(r.myX, r.myY, r.myZ)) << r.myName;
    // One passable region covers the whole play area.
    EXPECT_EQ(locTerrain, 1) << r.myName;
  }
}

TEST_F(AIAnalysisFinalizerTest, TheProtectedCellsAreThoseUnderTheSquaresFirstSquareWinning)
{
  ASSERT_TRUE(myStep->Finalize("Demo", nullptr)) << Why();
  // The product is about 2.994, so a 20 by 12 bunker covers roughly 27 cells.
  EXPECT_FLOAT_EQ(myStep->GetCellSize(), 1536.0f * 0.0019493178f);
  const int n = AIPreCalcAttackPosDataFinalizer::ourGridSize;
  std::vector<uint8_t> locProtected((size_t)n * n, 0);
  // -1 stands for a cell without a building. The id map starts filled with it, just as the model
  // uses it for free cells.
  std::vector<int32_t> locIds((size_t)n * n, -1);
  myStep->FillProtectedMap(SY_CAI_PlayArea(), n, locProtected.data(), locIds.data());

  // Hands the squares to the model one per line, the id and then four corner pairs. The list order
  // is kept because the first square wins where two overlap.
  std::ofstream locSquares("squares.txt");
  const KC_GrowingArray<SY_CAI_BuildingSquare>& s = myStep->GetBuildingSquares();
  for (int i = 0; i < s.Count(); ++i)
  {
    locSquares << s[i].myBuildingId;
    for (int k = 0; k < 4; ++k)
      locSquares << " " << s[i].myCorners[k].x << " " << s[i].myCorners[k].y;
    locSquares << "\n";
  }
  // Closed before the script starts, as the last lines could otherwise still be in the stream's
  // buffer.
  locSquares.close();
  std::ostringstream locCell;
  // Nine significant digits carry a float through text without loss; the default of six would give
  // the model a slightly different grid.
  locCell.precision(9);
  locCell << myStep->GetCellSize();
  locPython("protected squares.txt " + locCell.str() + " model.raw");
  const std::string locModel = ZavReadFile("model.raw");
  // Four bytes per cell. The size has to match before the loop copies from the buffer.
  ASSERT_EQ(locModel.size(), locIds.size() * 4);
  int locCovered = 0, locNegative = 0;
  for (size_t c = 0; c < locIds.size(); ++c)
  {
    int32_t locWant = 0;
    std::memcpy(&locWant, locModel.data() + c * 4, 4);
    // Stops at the first wrong cell, as a shifted grid would otherwise report thousands. Cells are
    // stored row by row, so c % n is the column and c / n the row.
    ASSERT_EQ(locIds[c], locWant) << "cell " << c % n << ", " << c / n;
    ASSERT_EQ(locProtected[c], locWant != -1 ? 1 : 0) << "cell " << c % n << ", " << c / n;
    locCovered += locWant != -1;
    // Below -1 and not below 0, since -1 means no building.
    locNegative += locWant < -1;
  }
  // Keeps the comparison from passing when both sides mark nothing. bunkerA and bunkerTwin
  // together cover 25 by 12, about 33 cells.
  EXPECT_GT(locCovered, 50);
  EXPECT_GT(locNegative, 0) << "the depot's negative id marks its cells";

  // Point queries: inside, on an edge, a corner, outside; the overlap of
  // bunkerA and bunkerTwin belongs to bunkerA, listed first.
  struct Query
  {
    float x, z;
    const char* myOwner;
  };
  // bunkerA spans x 290..310 and bunkerTwin 295..315, both with z 394..406. So 300 lies in both,
  // 312 in bunkerTwin alone, and 289.9 just outside.
  const Query locQueries[] = {
    {300, 400, "bunkerA"}, {312, 400, "bunkerTwin"}, {290, 394, "bunkerA"}, {315, 406, "bunkerTwin"},
    {300, 394, "bunkerA"}, {289.9f, 400, nullptr},   {900, 700, "depotWithTheLongestNameOnTheMap"},
    {1000, 1000, nullptr},
  };
  for (const Query& q : locQueries)
    EXPECT_EQ(myStep->FindBuildingAt(KC_Vector3f(q.x, 0, q.z)), q.myOwner ? IdOf(q.myOwner) : -1)
      << q.x << ", " << q.z;
}

// The runs use 3, 4 and 5 path types, so meshes left over from an earlier run would show up as a
// wrong count.
TEST_F(AIAnalysisFinalizerTest, EveryRunReadsTheNavigationMeshesOfItsOwnMap)
{
  ASSERT_TRUE(myStep->Finalize("Demo", nullptr)) << Why();
  ASSERT_NE(ZAVO_NavMeshManager::GetInstance(), nullptr);
  EXPECT_EQ(ZAVO_NavMeshManager::GetInstance()->GetNumPathTypes(), 3);
  // The navigation overlay shows the step's meshes.
  World()->SetNavOverlayMode(1);
  World()->SetOverlay(1, true);
  ASSERT_NE(World()->GetNavPathDrawer(), nullptr);
  // The same map after the navigation step wrote another mesh; the overlay
  // is rebuilt on the new meshes.
  locWriteMeshes("Demo", 4);
  // Runs while the overlay is visible, so the step replaces the meshes that are being shown.
  ASSERT_TRUE(myStep->Finalize("Demo", nullptr)) << Why();
  EXPECT_EQ(ZAVO_NavMeshManager::GetInstance()->GetNumPathTypes(), 4);
  EXPECT_TRUE(World()->IsNavOverlayVisible());
  EXPECT_NE(World()->GetNavPathDrawer(), nullptr);
  World()->SetOverlay(1, false);
  // Another map, with meshes of its own.
  ASSERT_TRUE(Facade()->CreateNewMission("Other", "<DEFAULT>", "", "", false, false))
    << ZavedWorldFixture::Problems();
  // The step object is the one from the setup and has to follow the editor to the new world.
  ASSERT_EQ(myStep->GetWorld(), World());
  locWriteMeshes("Other", 5);
  ASSERT_TRUE(myStep->Finalize("Other", nullptr)) << Why();
  EXPECT_EQ(ZAVO_NavMeshManager::GetInstance()->GetNumPathTypes(), 5);
  EXPECT_EQ(Member("myTerrainAnalysisFile"), "maps/Other/analysis.nnn");
  EXPECT_TRUE(std::filesystem::exists("maps/Other/analysis.nnn"));
}

TEST_F(AIAnalysisFinalizerTest, MissingInputFailsWithAProblemAndWritesNothing)
{
  struct Case
  {
    const char* myWhat;
    // Three is the least that works: with two, the step asks for path3 and fails.
    int myPathTypes;
    bool myTruncatedMesh;
    int myScout;
    // Reason and solution are the second and third number of the expected problem; the first is 28
    // in each case.
    int myReason;
    int mySolution;
    const char* myText;
  };
  const Case locCases[] = {
    {"no meshes", 0, false, locScout, 41, 5, "maps/Demo/Demo_path1.p3f\" not found"},
    {"two path types", 2, false, locScout, 41, 5, "maps/Demo/Demo_path3.p3f\" not found"},
    {"a truncated mesh", 3, true, locScout, 41, 5, "navigation meshes in \"maps/Demo/\" could not be read"},
    {"a scout resolution of 0", 3, false, 0, 6, 5, "scout 0 and influence 16"},
  };
  for (const Case& c : locCases)
  {
    // Without this, a problem left by the previous case could satisfy the checks of the next one.
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    locWriteMeshes("Demo", c.myPathTypes);
    // Has to come after locWriteMeshes, which would write a good file again. Five bytes are too
    // few even for the two counts at the start of a mesh.
    if (c.myTruncatedMesh)
      ZavedFacadeFixture::Write("maps/Demo/Demo_path2.p3b", std::string(5, '\0'));
    WriteConstants(c.myScout, locInfluence);
    EXPECT_FALSE(myStep->Finalize("Demo", nullptr)) << c.myWhat;
    EXPECT_TRUE(ZavedWorldFixture::HasProblem(28, c.myReason, c.mySolution))
      << c.myWhat << "\n" << ZavedWorldFixture::Problems();
    EXPECT_NE(ZavedWorldFixture::Problems().find(c.myText), std::string::npos)
      << c.myWhat << "\n" << ZavedWorldFixture::Problems();
    // No case in the loop may succeed, so a file found here was written by a run that reported
    // failure.
    EXPECT_FALSE(std::filesystem::exists("maps/Demo/analysis.nnn")) << c.myWhat;
    EXPECT_EQ(Member("myTerrainAnalysisFile"), "<empty>") << c.myWhat;
    // Checked for the mesh failures alone: a failed load must not leave a manager with part of the
    // meshes. In the constants case the meshes themselves are good.
    if (c.myReason == 41)
    {
      EXPECT_EQ(ZAVO_NavMeshManager::GetInstance(), nullptr) << c.myWhat;
    }
  }
  // Without the constants document.
  ZavedProblemHandler::GetInstance()->ClearProblems(0);
  // The last case of the loop left three good path types, so the missing constants are the one
  // thing wrong here. This call also removes the .zek, and the next line removes the text, so
  // neither form is left.
  WriteConstants(locScout, locInfluence);
  std::filesystem::remove("commanderai/constants.velm");
  EXPECT_FALSE(myStep->Finalize("Demo", nullptr));
  EXPECT_TRUE(ZavedWorldFixture::HasProblem(28, 4, 5)) << ZavedWorldFixture::Problems();
  EXPECT_EQ(Member("myTerrainAnalysisFile"), "<empty>");
}

TEST_F(AIAnalysisFinalizerTest, AnUnwritableAnalysisFileFailsAndLeavesWhatWasThere)
{
  // The analysis path is taken by a folder with a file in it.
  ZavedFacadeFixture::Write("maps/Demo/analysis.nnn/keep.txt", "old analysis");
  // A folder cannot be opened as a file for writing, and the file inside keeps it from being
  // removed as an empty folder.
  EXPECT_FALSE(myStep->Finalize("Demo", nullptr));
  EXPECT_TRUE(ZavedWorldFixture::HasProblem(28, 46, 4)) << ZavedWorldFixture::Problems();
  EXPECT_NE(ZavedWorldFixture::Problems().find("\"maps/Demo/analysis.nnn\" could not be written"), std::string::npos)
    << ZavedWorldFixture::Problems();
  EXPECT_EQ(ZavReadFile("maps/Demo/analysis.nnn/keep.txt"), "old analysis");
  // The map data must not name an analysis that was not written.
  EXPECT_EQ(Member("myTerrainAnalysisFile"), "<empty>");
  // Once the path is free the step succeeds.
  std::filesystem::remove_all("maps/Demo/analysis.nnn");
  EXPECT_TRUE(myStep->Finalize("Demo", nullptr)) << Why();
  EXPECT_EQ(std::filesystem::file_size("maps/Demo/analysis.nnn"), locAnalysisSize(3));
}

TEST_F(AIAnalysisFinalizerTest, ABrokenPhysicalHeightMapLeavesTheVisibleOneInUse)
{
  // Ten bytes are far too few for a height map of this world.
  ZavedFacadeFixture::Write("maps/Demo/ExtraHeightMap.raw", std::string(10, '\x7f'));
  ASSERT_TRUE(myStep->Finalize("Demo", nullptr)) << Why();
  // The bad file is logged as an error, once, but does not make the step fail.
  EXPECT_EQ(myLog.CountErrors("physical height map \"maps/Demo/ExtraHeightMap.raw\" could not be loaded"), 1);
  // The logical map still has the full size of the world, and the analysis below comes out at its
  // usual length.
  EXPECT_FLOAT_EQ(World()->GetLogicalMap()->GetWorldSize().x, 1536.0f);
  EXPECT_EQ(std::filesystem::file_size("maps/Demo/analysis.nnn"), locAnalysisSize(3));
}
