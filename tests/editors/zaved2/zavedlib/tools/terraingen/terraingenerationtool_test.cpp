// The terrain generation tool over a host of the test's own: the stack
// kept in the metadata and announced through the dispatcher, templates,
// the seed, a run's write-back with its seams and work files, one terrain
// per seed, a cancelled run that leaves everything as it was, and undo.
#include "terraingenerationtool.h"

#include "guidispatcher.h"
#include "kc_imagefactory.h"
#include "memento.h"
#include "terraingen_testsupport.h"
#include "terraingenerationhost.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
  // The map is 513 samples a side and the surround 1539, three maps by three. The map's block
  // starts at row and column 513 of the surround and ends at 1025, which is where the offsets in
  // the seam test come from.
  const int MAP = TerrainGenerationTool::MAP_SIDE;
  const int SIDE = TerrainGenerationTool::SURROUND_SIDE;

  // BrokenPass has a blend factor and an active pass but none of the parameter sets, so a stack
  // that holds one makes the reader fall back on defaults. The stack class lists both pass
  // classes, since either may be a member of it.
  const std::string locTypes = std::string(TerrainGenerationPassTypes()) + R"(CLASS BrokenPass
{
	NUMBER myBlendFactor 30
	NUMBER myActivePass 2
}
SCRIPTCLASS TerrainGenerationStack
{
	TerrainGenerationPass
	BrokenPass
}
CLASS MetaData
{
	TerrainGenerationStack myTerrainGenerationStack
	NUMBER myTerrainGenerationSeed 7
}
CLASS Prototypes
{
	TerrainGenerationPass myPass
	TerrainGenerationStack myStack
}
CLASS StackTemplate
{
	TerrainGenerationStack myZavedTerrainGenerationStack
}
CLASS ToolCameraSettings
{
	DECIMAL myCameraMoveSpeed 12
	DECIMAL myCameraHeightSpeed 3
	DECIMAL myCameraRotateSpeed 2
	DECIMAL mySlowDownRate 0.25
}
CLASS ToolConfig
{
	ToolCameraSettings myTool
}
)";

  // The values differ from one another, so an assertion can tell where a number came from: 55 and
  // 3 from the metadata's pass, 40 and 5 from the template's. The seed is left out, so it stays at
  // the type's 7.
  const char* const locDocument = R"(ToolConfig myToolConfig
{
}
MetaData myMeta
{
	myTerrainGenerationStack
	{
		TerrainGenerationPass first
		{
			myActivePass 3
			myBlendFactor 55
			myClearHeightmapFlag TRUE
			myMidpointDisplacementData
			{
				myRoughnessValue 0.75
			}
		}
	}
}
Prototypes myPrototypes
{
}
StackTemplate myTemplate
{
	myZavedTerrainGenerationStack
	{
		TerrainGenerationPass only
		{
			myActivePass 5
			myBlendFactor 40
		}
	}
}
)";

  // Keeps the events in the order they came, so a test can check the sequence as well as the
  // number. Tests clear the list just before the call they look at.
  class Recorder : public ZavedEventSubscriber
  {
  public:
    bool Receive(ZavedEventType anEvent, intptr_t anArgument) override
    {
      // The argument is stored as a bare number. When it carries a pointer, as the template name
      // does, what it points at must still be alive when the test casts it back.
      myEvents.emplace_back(int(anEvent), anArgument);
      return true;
    }
    int Count(int anEvent) const
    {
      int n = 0;
      for (const auto& e : myEvents)
        n += e.first == anEvent ? 1 : 0;
      return n;
    }
    std::vector<std::pair<int, intptr_t>> myEvents;
  };

  // The map and surround fields in memory; an import reads the work file
  // back (mirrored as the map's file order is).
  class TestHost : public TerrainGenerationHost
  {
  public:
    // Halving the surround sets it apart from the plain test field, so the seam checks can tell a
    // height copied from the surround from one copied from the map.
    TestHost(VelmNameSpace& aSpace, GuiDispatcher* aDispatcher)
      : myMap(TerrainTestField(MAP)), mySurround(TerrainTestField(SIDE)), mySpace(aSpace), myDispatcher(aDispatcher)
    {
      for (uint16_t& h : mySurround)
        h = (uint16_t)(h / 2);
    }
    // The comma expression sets the side first and then returns the pointer. The pointer leads
    // straight into the vector, so what the tool writes through it shows up in myMap without a
    // further call.
    uint16_t* GetMapHeights(int& aSide) override { return aSide = MAP, myMap.data(); }
    uint16_t* GetSurroundHeights(int& aSide) override { return aSide = SIDE, mySurround.data(); }
    EDC_IProgress* GetProgress() override { return myProgress; }
    GuiDispatcher* GetDispatcher() override { return myDispatcher; }
    VelmType* GetMetadata() override { return mySpace.FindInstance("myMeta", true); }
    VelmType* GetPassPrototype() override { return mySpace.FindInstance("myPrototypes.myPass", true); }
    VelmType* GetStackPrototype() override { return mySpace.FindInstance("myPrototypes.myStack", true); }
    bool SaveStackTemplate(KC_String& aName) override
    {
      // The name is recorded before the result is looked at, so a refused save leaves its name in
      // the list too.
      mySavedTemplates.push_back(aName.GetString());
      return mySaveResult;
    }
    VelmType* CompileStackTemplate(const char* aName) override
    {
      // "hills" is the one name that resolves. For other names the null result stands for a
      // template that does not compile, and LoadStackTemplate is expected to return false.
      return std::string(aName) == "hills" ? mySpace.FindInstance("myTemplate", true) : nullptr;
    }
    bool ImportHeightmap(const char* aFileName) override
    {
      // The name is stored before the file is read, so an empty myImported proves that no import
      // was even tried.
      myImported = aFileName;
      std::ifstream locIn(aFileName, std::ios::binary);
      std::vector<char> locBytes((std::istreambuf_iterator<char>(locIn)), std::istreambuf_iterator<char>());
      // A missing file gives an empty buffer and is refused like one of the wrong length. The
      // expected size is 513 * 513 * 2 = 526338 bytes.
      if (locBytes.size() != (size_t)MAP * MAP * 2)
        return false;
      for (int r = 0; r < MAP; ++r)
        for (int c = 0; c < MAP; ++c)
        {
          // Column c comes from file column 512 - c. For r = 0 and c = 0 that is sample 512, at
          // byte 1024. The low byte comes first, and the uint8_t casts keep a byte above 127 from
          // being sign-extended into the high half.
          const size_t i = 2 * ((size_t)r * MAP + (MAP - 1 - c));
          myMap[(size_t)r * MAP + c] = (uint16_t)((uint8_t)locBytes[i] | (uint8_t)locBytes[i + 1] << 8);
        }
      return true;
    }
    void SetSurroundMesh(float aModifier, float aLength, const char* aFileName) override
    {
      // std::to_string prints six decimals, so a modifier of 1 and a length of 0 end up as
      // "1.000000 0.000000" in the text the test compares.
      mySurroundMesh = std::string(aFileName) + " " + std::to_string(aModifier) + " " + std::to_string(aLength);
    }
    void SetTerrainChanged() override { ++myTerrainChanged; }
    void RefreshTerrainAfterUndo() override { ++myRefreshes; }

    std::vector<uint16_t> myMap;
    std::vector<uint16_t> mySurround;
    VelmNameSpace& mySpace;
    GuiDispatcher* myDispatcher;
    EDC_IProgress* myProgress = nullptr;
    std::vector<std::string> mySavedTemplates;
    bool mySaveResult = true;
    std::string myImported;
    std::string mySurroundMesh;
    int myTerrainChanged = 0;
    int myRefreshes = 0;
  };

  struct TerrainTool : public ::testing::Test
  {
    // The working folder is changed first, because the document, its INCLUDE and the tool's work
    // files are named by relative paths and must land in the temporary folder. The recorder is
    // subscribed before the tool is made, so it also hears whatever is announced during creation.
    void SetUp() override
    {
      std::filesystem::current_path(myDir.Path());
      ZavedFacadeWrite("types.velmtype", locTypes);
      ZavedFacadeWrite("doc.velm", std::string("INCLUDE types.velmtype\n\n") + locDocument);
      ASSERT_TRUE(VelmCompiler::Compile(mySpace, "doc.velm", nullptr, nullptr));
      for (int e = 0; e < ZE_NUM_EVENTS; ++e)
        myPublisher.Subscribe(ZavedEventType(e), &myRecorder);
      myFactoryFlag = KC_ImageFactory::Create();
      myHost = new TestHost(mySpace, &myDispatcher);
      myTool = TerrainGenerationTool::CreateWithHost(myHost, mySpace.FindInstance("myToolConfig", true), nullptr);
      ASSERT_TRUE(myTool);
    }
    // The tool goes before the namespace is cleared, because it was made over objects that live
    // there. The old folder is restored last, while myDir still exists, since members are
    // destroyed after TearDown.
    void TearDown() override
    {
      delete myTool;
      mySpace.Clear();
      // The factory is destroyed just when Create returned true in SetUp, so one that was not
      // created by this fixture stays in place.
      if (myFactoryFlag)
        KC_ImageFactory::Destroy();
      std::filesystem::current_path(myOldFolder);
    }
    static void ZavedFacadeWrite(const std::string& aPath, const std::string& aText)
    {
      std::ofstream locOut(aPath, std::ios::binary);
      locOut << aText;
    }
    // The maximum delta is the one value that varies, so a caller can make passes that differ.
    // With three iterations and a blend of 80 a run stays short and its result still depends on
    // the heights it started from.
    TerrainGenerationPass Fault(uint8_t aMaxDelta) const
    {
      TerrainGenerationPass p;
      p.myActivePass = TerrainGenerationPass::FAULT_FORMATION;
      // As a read pass has it: the pass's blend factor in every set.
      p.myBlendFactor = p.myFaultData.myBlendFactor = p.myFilterData.myBlendFactor = 80;
      p.myFluidSimulationData.myBlendFactor = p.myMidpointDisplacementData.myBlendFactor = 80;
      p.myParticleDepositionData.myBlendFactor = p.myPerlinNoiseData.myBlendFactor = 80;
      p.myFaultData.myIterations = 3;
      p.myFaultData.myMaxDelta = aMaxDelta;
      p.myFaultData.myMinDelta = 1;
      return p;
    }

    // Initialised when the fixture is constructed, before SetUp changes the working folder, so it
    // holds the folder to return to.
    std::filesystem::path myOldFolder = std::filesystem::current_path();
    ZavTempDir myDir;
    VelmNameSpace mySpace;
    ZavedEventPublisher myPublisher;
    // Declared after the publisher whose address it takes: members are built in order of
    // declaration and destroyed in reverse, so the publisher outlives the dispatcher.
    GuiDispatcher myDispatcher{&myPublisher, nullptr};
    Recorder myRecorder;
    TestHost* myHost = nullptr;
    TerrainGenerationTool* myTool = nullptr;
    bool myFactoryFlag = false;
  };
}

namespace
{
  // Every field of a pass, to compare two passes in one line.
  std::string PassText(const TerrainGenerationPass& p)
  {
    char t[640];
    const FaultFormationParameters& a = p.myFaultData;
    const FilterParameters& b = p.myFilterData;
    const FluidSimulationParameters& c = p.myFluidSimulationData;
    const ParticleDepositionParameters& e = p.myParticleDepositionData;
    const PerlinNoiseParameters& f = p.myPerlinNoiseData;
    // The arguments must stay in the order of the format, since a shifted one would be printed
    // under the wrong name or read as the wrong type. %g shows six significant digits, so floats
    // that differ beyond those compare as equal. snprintf cuts a text that is too long for the
    // buffer, and a field cut off would no longer be compared.
    snprintf(t, sizeof(t),
             "fault %d %d %u %u %u %g %u | filter %d %d %g %g %u %d %d %d %g | fluid %d %d %u %d %d %d %g | "
             "mid %d %d %g | particles %d %d %d %u %d %d %g %g | perlin %d %d %d %d %d %d | %d %d %d",
             a.myBlendFactor, a.myClearFlag, a.myIterations, a.myMinDelta, a.myMaxDelta, a.myFilterValue,
             a.myFilterIterations, b.myBlendFactor, b.myClearFlag, b.myExtensionValue, b.myFilterValue,
             b.myCenterValue, b.myAutoFindCenterFlag, b.myLevelValue, b.myInvertFlag, b.myMultiplier,
             c.myBlendFactor, c.myClearFlag, c.myIterations, c.mySpeed, c.myNodeDistance, c.myViscosity,
             c.myTimeStep, p.myMidpointDisplacementData.myBlendFactor, p.myMidpointDisplacementData.myClearFlag,
             p.myMidpointDisplacementData.myRoughness, e.myBlendFactor, e.myClearFlag, e.myPiles,
             e.myWalkingPeakInterval, e.myMinParticles, e.myMaxParticles, e.myCalderaFraction, e.myFilterValue,
             f.myBlendFactor, f.myClearFlag, f.myHalvingSteps, f.myStartFrequency, f.myRidgedFlag, f.myMultiFlag,
             p.myBlendFactor, p.myClearHeightmapFlag, p.myActivePass);
    return t;
  }
}

TEST_F(TerrainTool, ThePassesLiveInTheMetadataAndEveryEditIsAnnounced)
{
  // Init read the metadata's one pass, its blend and clear flag in every set.
  ASSERT_EQ(myTool->GetPasses().Count(), 1);
  // This reference is read before the first edit below and not after it, since an edit changes the
  // list it points into.
  const TerrainGenerationPass& locFirst = myTool->GetPasses()[0];
  EXPECT_EQ(locFirst.myActivePass, 3);
  EXPECT_FLOAT_EQ(locFirst.myMidpointDisplacementData.myRoughness, 0.75f);
  EXPECT_EQ(locFirst.myPerlinNoiseData.myBlendFactor, 55);
  EXPECT_TRUE(locFirst.myFaultData.myClearFlag);
  // The document sets neither the filter level nor the ridged flag, so -5 and true show that
  // defaults come through for members left out.
  EXPECT_EQ(locFirst.myFilterData.myLevelValue, -5);
  EXPECT_TRUE(locFirst.myPerlinNoiseData.myRidgedFlag);

  // The changed values make the round trip through the metadata meaningful: 65535 is the largest
  // 16-bit height and would come back as -1 from a signed 16-bit store, and 0.5 would be lost in
  // an integer one.
  TerrainGenerationPass locPass = Fault(33);
  locPass.myFilterData.myInvertFlag = true;
  locPass.myFilterData.myCenterValue = 65535;
  locPass.myParticleDepositionData.myCalderaFraction = 0.5f;
  // This first add brings the list to two passes, and its events are dropped by the clear in the
  // loop. The rows depend on their order: add gives 3, update keeps 3, removing index 9 keeps 3,
  // removing index 1 leaves 2.
  myTool->AddPass(locPass);
  const struct
  {
    const char* myEdit;
    std::function<void()> myCall;
    int myEvent;
    intptr_t myArgument;
    int myCount;
  } locRows[] = {
    {"add", [&] { myTool->AddPass(locPass); }, 85, 0, 3},
    {"update", [&] { myTool->UpdatePass(locPass, 0); }, 87, 0, 3},
    // An index past the end changes nothing but is still announced and stored.
    {"remove past the end", [&] { myTool->RemovePass(9); }, 86, 9, 3},
    {"remove", [&] { myTool->RemovePass(1); }, 86, 1, 2},
  };
  for (const auto& locRow : locRows)
  {
    myRecorder.myEvents.clear();
    locRow.myCall();
    // Exactly two events are expected: the edit's own and then event 40. ASSERT is needed, because
    // the lines below index both of them.
    ASSERT_EQ(myRecorder.myEvents.size(), 2u) << locRow.myEdit;
    EXPECT_EQ(myRecorder.myEvents[0].first, locRow.myEvent) << locRow.myEdit;
    // An add is announced with the address of the stored pass, which is known only after the call.
    // The 0 in that row's argument column is therefore not compared.
    if (locRow.myEvent == 85)
      EXPECT_EQ(myRecorder.myEvents[0].second, (intptr_t)&myTool->GetPasses().GetLast());
    else
      EXPECT_EQ(myRecorder.myEvents[0].second, locRow.myArgument) << locRow.myEdit;
    EXPECT_EQ(myRecorder.myEvents[1].first, 40) << locRow.myEdit;
    EXPECT_EQ(myTool->GetPasses().Count(), locRow.myCount) << locRow.myEdit;
    // The metadata must follow the list at once, after each row, and not just when the tool is
    // closed.
    EXPECT_EQ(mySpace.FindInstance("myMeta.myTerrainGenerationStack", true)->GetNumMembers(), locRow.myCount);
  }

  // A tool made anew over the same metadata reads the same passes back.
  TerrainGenerationTool* locAgain =
    TerrainGenerationTool::CreateWithHost(new TestHost(mySpace, nullptr), mySpace.FindInstance("myToolConfig", true), nullptr);
  // The second tool has a host without a dispatcher and shares nothing with the first but the
  // namespace, so its passes can have come from the metadata alone.
  ASSERT_TRUE(locAgain);
  ASSERT_EQ(locAgain->GetPasses().Count(), 2);
  EXPECT_EQ(PassText(locAgain->GetPasses()[0]), PassText(myTool->GetPasses()[0]));
  EXPECT_EQ(PassText(locAgain->GetPasses()[1]), PassText(myTool->GetPasses()[1]));
  // Comparing two texts would miss a value that is wrong in both, so the largest height is checked
  // against a literal as well.
  EXPECT_EQ(locAgain->GetPasses()[0].myFilterData.myCenterValue, 65535);
  delete locAgain;
}

TEST_F(TerrainTool, APassWithoutItsSetsIsReadWithDefaultsAndAnError)
{
  ZavedFacadeWrite("broken.velm", std::string("INCLUDE types.velmtype\n\nTerrainGenerationStack myBroken\n{\n") +
                                     "\tBrokenPass b\n\t{\n\t}\n}\n");
  VelmNameSpace locSpace;
  ASSERT_TRUE(VelmCompiler::Compile(locSpace, "broken.velm", nullptr, nullptr));
  // The capture has to exist before the read, because the errors are reported during it.
  ZavDebugCapture locCapture;
  KC_GrowingArray<TerrainGenerationPass>* locPasses =
    TerrainGenerationTool::ReadPassList(locSpace.FindInstance("myBroken", true));
  ASSERT_TRUE(locPasses);
  ASSERT_EQ(locPasses->Count(), 1);
  // The block in the document is empty, so 2 and 30 are the class's own defaults. The blend factor
  // still reaches the parameter sets that BrokenPass lacks, while their other members keep
  // defaults such as 0 iterations and a multiplier of 1.
  EXPECT_EQ((*locPasses)[0].myActivePass, 2);
  EXPECT_EQ((*locPasses)[0].myFluidSimulationData.myBlendFactor, 30);
  EXPECT_EQ((*locPasses)[0].myFaultData.myIterations, 0u);
  EXPECT_FLOAT_EQ((*locPasses)[0].myFilterData.myMultiplier, 1.0f);
  // Six errors match the six parameter sets of a pass: fault, filter, fluid, midpoint, particles
  // and Perlin noise.
  EXPECT_EQ(locCapture.CountErrors("has no"), 6);
  // ReadPassList hands the list over to the caller, who deletes it.
  delete locPasses;
  locSpace.Clear();
}

TEST_F(TerrainTool, AnEmptyStackWritesBackThroughTheSeams)
{
  // With the document's single pass gone no generator runs, so a height that differs afterwards
  // was changed by the write-back.
  myTool->RemovePass(0);
  // Both fields are copied before the run. S and M read these copies, while New reads the host's
  // current map.
  const std::vector<uint16_t> locMap = myHost->myMap;
  const std::vector<uint16_t> locSurround = myHost->mySurround;
  auto S = [&](int r, int c) { return locSurround[(size_t)r * SIDE + c]; };
  auto M = [&](int r, int c) { return locMap[(size_t)r * MAP + c]; };
  auto New = [&](int r, int c) { return myHost->myMap[(size_t)r * MAP + c]; };
  ASSERT_TRUE(myTool->GenerateTerrain());

  // Map row 0 takes the surround's row above it, row 511 the map's row 512;
  // column 512 takes the surround's column beside it, column 1 column 0.
  for (int k = 2; k < 511; ++k)
  {
    // The map lies mirrored in the surround, so map column k is at surround column 1025 - k. For k
    // = 2 the height comes from row 512, column 1023, directly above the map's block. The loop
    // leaves out 0, 1, 511 and 512, where a row seam and a column seam meet.
    EXPECT_EQ(New(0, k), S(512, 513 + 512 - k)) << k;
    EXPECT_EQ(New(511, k), M(512, k)) << k;
    // Through the mirroring, map column 512 lies at surround column 513, so its neighbour outside
    // the block is column 512.
    EXPECT_EQ(New(k, 512), S(513 + k, 512)) << k;
    EXPECT_EQ(New(k, 1), M(k, 0)) << k;
    EXPECT_EQ(New(k, 100), M(k, 100)) << k;
  }
  EXPECT_EQ(std::filesystem::file_size(TerrainGenerationTool::HEIGHTFIELD_FILE), (uintmax_t)MAP * MAP * 2);
  EXPECT_EQ(std::filesystem::file_size(TerrainGenerationTool::SURROUND_HEIGHTFIELD_FILE), (uintmax_t)SIDE * SIDE * 2);
  EXPECT_EQ(myHost->myImported, TerrainGenerationTool::HEIGHTFIELD_FILE);
  EXPECT_EQ(myHost->mySurroundMesh, std::string(TerrainGenerationTool::SURROUND_HEIGHTFIELD_FILE) + " 1.000000 0.000000");
  // The surround file holds the whole field: its centre is the new map, mirrored.
  const std::string locFile = ZavReadFile(TerrainGenerationTool::SURROUND_HEIGHTFIELD_FILE);
  // Map sample (200, 300) is at row 713 and column 725 of the surround, which is byte 2 * (713 *
  // 1539 + 725) = 2196064 of the file.
  const size_t i = 2 * ((size_t)(513 + 200) * SIDE + 513 + 512 - 300);
  EXPECT_EQ((uint16_t)((uint8_t)locFile[i] | (uint8_t)locFile[i + 1] << 8), New(200, 300));
}

TEST_F(TerrainTool, OneSeedGivesOneTerrainAndACancelLeavesEverythingAsItWas)
{
  myTool->UpdatePass(Fault(30), 0);
  myTool->AddPass(Fault(30));
  const std::vector<uint16_t> locMap = myHost->myMap;
  const std::vector<uint16_t> locSurround = myHost->mySurround;
  ASSERT_TRUE(myTool->GenerateTerrain());
  const std::vector<uint16_t> locFirst = myHost->myMap;
  EXPECT_NE(locFirst, locMap);
  // Both fields are put back before the next run, because a blend of 80 keeps part of the old
  // heights: a run over the first result would give another terrain even with the same seed.
  myHost->myMap = locMap;
  myHost->mySurround = locSurround;
  ASSERT_TRUE(myTool->GenerateTerrain());
  // The seed is not set between the two runs, so equal maps show that a run starts the random
  // sequence afresh from the tool's seed.
  EXPECT_EQ(myHost->myMap, locFirst);
  myTool->SetSeed(8);
  myHost->myMap = locMap;
  myHost->mySurround = locSurround;
  ASSERT_TRUE(myTool->GenerateTerrain());
  EXPECT_NE(myHost->myMap, locFirst);

  // Cancelled in the second pass: the field the first pass changed is put
  // back, the map and the work files are untouched.
  std::filesystem::remove_all("editordata");
  myHost->myMap = locMap;
  myHost->mySurround = locSurround;
  // The earlier runs left their file name here, which would look like an import by the cancelled
  // run.
  myHost->myImported.clear();
  TerrainTestProgress locProgress;
  // The number 5 depends on how many steps the first pass reports. If that changes, the cancel may
  // fall into the first pass, and the restoring of a finished pass would go untested.
  locProgress.myCancelAfter = 5;
  myHost->myProgress = &locProgress;
  EXPECT_FALSE(myTool->GenerateTerrain());
  EXPECT_EQ(locProgress.myTaskRange, 2);
  EXPECT_EQ(myHost->myMap, locMap);
  EXPECT_TRUE(myHost->mySurround == locSurround);
  EXPECT_FALSE(std::filesystem::exists(TerrainGenerationTool::HEIGHTFIELD_FILE));
  EXPECT_FALSE(std::filesystem::exists(TerrainGenerationTool::SURROUND_HEIGHTFIELD_FILE));
  EXPECT_TRUE(myHost->myImported.empty());
  // The progress object is local to this test, so the host must let go of it before TearDown works
  // on the tool.
  myHost->myProgress = nullptr;
}

TEST_F(TerrainTool, UndoPutsTheMapHeightsBack)
{
  myTool->UpdatePass(Fault(40), 0);
  const std::vector<uint16_t> locMap = myHost->myMap;
  // The memento is made before Execute, while the old heights are still in the map. The test owns
  // it and keeps it until after Undo.
  Memento* locMemento = myTool->CreateMemento();
  ASSERT_TRUE(locMemento);
  myRecorder.myEvents.clear();
  EXPECT_TRUE(myTool->Execute());
  EXPECT_EQ(myHost->myTerrainChanged, 1);
  ASSERT_FALSE(myRecorder.myEvents.empty());
  EXPECT_EQ(myRecorder.myEvents.back(), std::make_pair(42, (intptr_t)14));
  EXPECT_NE(myHost->myMap, locMap);
  // The map comparison before this line shows that the run did change the heights. Without it an
  // Undo that did nothing would pass.
  EXPECT_TRUE(myTool->Undo());
  EXPECT_EQ(myHost->myMap, locMap);
  EXPECT_EQ(myHost->myRefreshes, 1);
  delete locMemento;
}

TEST_F(TerrainTool, TemplatesReplaceTheStackAndTheSeedMarksTheMap)
{
  // Together with the document's pass the stack now holds three, which gives the three remove
  // events counted after the load, followed by one add for the template's pass.
  myTool->AddPass(Fault(10));
  myTool->AddPass(Fault(11));
  myRecorder.myEvents.clear();
  ASSERT_TRUE(myTool->LoadStackTemplate("hills"));
  ASSERT_EQ(myTool->GetPasses().Count(), 1);
  EXPECT_EQ(myTool->GetPasses()[0].myActivePass, 5);
  EXPECT_EQ(myTool->GetPasses()[0].myPerlinNoiseData.myBlendFactor, 40);
  EXPECT_EQ(myRecorder.Count(86), 3);
  EXPECT_EQ(myRecorder.Count(85), 1);
  // ASSERT stops the test unless the last event is the one that carries the name. Otherwise the
  // next line would read some other number as a string pointer.
  ASSERT_EQ(myRecorder.myEvents.back().first, 89);
  EXPECT_STREQ((const char*)myRecorder.myEvents.back().second, "hills");

  // A template that does not compile changes nothing.
  EXPECT_FALSE(myTool->LoadStackTemplate("missing"));
  EXPECT_EQ(myTool->GetPasses().Count(), 1);

  myRecorder.myEvents.clear();
  EXPECT_TRUE(myTool->SaveStackTemplate("Ridges"));
  ASSERT_EQ(myRecorder.myEvents.size(), 2u);
  EXPECT_EQ(myRecorder.myEvents[0].first, 88);
  EXPECT_EQ(myRecorder.myEvents[1].first, 89);
  // A save the host refuses must announce nothing, so listeners do not take the name for a stored
  // template.
  myHost->mySaveResult = false;
  myRecorder.myEvents.clear();
  EXPECT_FALSE(myTool->SaveStackTemplate("Ridges"));
  EXPECT_TRUE(myRecorder.myEvents.empty());

  EXPECT_EQ(myTool->GetSeed(), 7);
  // Setting the seed it already has is no edit, so the list, empty since the refused save, must
  // stay empty. The change to 12 reaches the metadata and raises event 40 once.
  myTool->SetSeed(7);
  EXPECT_TRUE(myRecorder.myEvents.empty());
  myTool->SetSeed(12);
  EXPECT_EQ(myTool->GetSeed(), 12);
  EXPECT_EQ(mySpace.FindInstance("myMeta.myTerrainGenerationSeed", true)->GetValueInt(), 12);
  EXPECT_EQ(myRecorder.Count(40), 1);
}
