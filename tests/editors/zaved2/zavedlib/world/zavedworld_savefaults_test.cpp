// The map save when something is wrong, through the facade with the
// gameplay tool's command points: names from the map data that would lead
// out of the folder or that the documents cannot carry, a damaged
// single-player document, a full disk at any point of the save and of the
// compile's archive, a damaged kor grass definition file and a missing
// generated ground colour map. Whatever fails, the map folder keeps the
// previous save whole and the map opens again.
#include "../tools/gameplay/gameplaytool_fixture.h"

#include "instance.h"
#include "kf_sdf.h"
#include "os_file.h"
#include "zavedproblemhandler.h"

#include <cerrno>
#include <climits>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace
{
  // Every file below aFolder with its content, by path.
  std::map<std::string, std::string> locFolderFiles(const std::string& aFolder)
  {
    std::map<std::string, std::string> locFiles;
    std::error_code locError;
    for (const auto& e : std::filesystem::recursive_directory_iterator(aFolder, locError))
      if (e.is_regular_file())
        locFiles[e.path().string()] = ZavReadFile(e.path().string());
    return locFiles;
  }

  // The full disk: writes go on until the budget of bytes is spent, then the
  // system refuses them. With a negative budget every write counts only.
  long long ourBudget = -1;
  long long ourWritten = 0;
  std::string ourOnlyFile;

  bool locIsWatched(OS_FileHandle aHandle)
  {
    if (ourOnlyFile.empty())
      return true;
    char locLink[4096];
    const std::string locFd = "/proc/self/fd/" + std::to_string((long)aHandle);
    const ssize_t locLength = readlink(locFd.c_str(), locLink, sizeof(locLink) - 1);
    return locLength > 0 && std::string(locLink, (size_t)locLength).find(ourOnlyFile) != std::string::npos;
  }

  int locFullDisk(OS_FileHandle aHandle, size_t aCount)
  {
    if (!locIsWatched(aHandle))
      return 0;
    ourWritten += (long long)aCount;
    if (ourBudget < 0)
      return 0;
    if ((long long)aCount > ourBudget)
      return ENOSPC;
    ourBudget -= (long long)aCount;
    return 0;
  }

  struct WriteHook
  {
    WriteHook(long long aBudget, const char* anOnlyFile = "")
    {
      ourBudget = aBudget;
      ourWritten = 0;
      ourOnlyFile = anOnlyFile;
      OS_FileSetWriteHook(&locFullDisk);
    }
    ~WriteHook() { OS_FileSetWriteHook(nullptr); }
  };

  std::string locProblemTexts()
  {
    std::string locText;
    for (ZavedProblem* p : ZavedProblemHandler::GetInstance()->GetProblems(0))
    {
      locText += "(" + std::to_string(p->myOperation) + ", " + std::to_string(p->myReason) + ")";
      for (int i = 0; i < p->myMessages.Count(); ++i)
        locText += " | " + std::string(p->myMessages[i]);
      locText += "\n";
    }
    return locText;
  }

  class SaveFaultsTest : public GameplayMapTest
  {
  protected:
    // The metadata's cached ground texture and the command points'
    // deployment masks.
    bool PatchMore() override
    {
      return ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "CLASS ZavedMetaData\n{\n",
                                      "CLASS ZavedMetaData\n{\n\tFILE myCachedTextureMap512\n") &&
             ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "CLASS ZavedCommandpointInstance\n{\n",
                                      "CLASS ZavedCommandpointInstance\n{\n\tFILE myDeploymentAreaMask\n");
    }

    void SetUp() override
    {
      GameplayMapTest::SetUp();
      if (HasFatalFailure())
        return;
      OpenWholeMap();
      SetMode(GameplayTool::GAME_MODE_ASSAULT, GameplayTool::ORIENTATION_HORIZONTAL);
      myTool->ResetToDefaultLayout();
      ASSERT_GT(CommandPoints().Count(), 0);
      ASSERT_TRUE(Save()) << locProblemTexts();
      ZavedProblemHandler::GetInstance()->ClearProblems(0);
    }

    bool Save() { return Facade()->SaveMission("maps/Demo/Demo.velm"); }
    bool Reopen() { return Facade()->LoadMission("maps/Demo/Demo.velm", true); }
    static std::map<std::string, std::string> MapFiles()
    {
      std::map<std::string, std::string> locFiles = locFolderFiles("maps/Demo");
      for (const auto& f : locFolderFiles("cinematics/Demo"))
        locFiles.insert(f);
      return locFiles;
    }
    static bool HasProblem(int anOperation, int aReason)
    {
      for (ZavedProblem* p : ZavedProblemHandler::GetInstance()->GetProblems(0))
        if (p->myOperation == anOperation && p->myReason == aReason)
          return true;
      return false;
    }
  };
}

TEST_F(SaveFaultsTest, ACommandPointNameThatLeavesTheFolderIsReportedAndNothingIsWrittenOutside)
{
  // The map document gains a command point whose name climbs out of every
  // folder the map writes to, as a hand-edited map may have one.
  const std::string locDocument = ZavReadFile("maps/Demo/Demo.velm");
  const std::string locList = "\t\tmyAreaInstances\r\n\t\t{\r\n";
  ASSERT_NE(locDocument.find(locList), std::string::npos);
  for (const char* locCrafted : {"../../../zav_crafted_cp", "..\\..\\..\\zav_crafted_cp"})
  {
    SCOPED_TRACE(locCrafted);
    std::string locText = locDocument;
    locText.insert(locText.find(locList) + locList.size(), std::string("\t\t\tZavedCommandpointInstance ") + locCrafted +
                                                            "\r\n\t\t\t{\r\n\t\t\t}\r\n");
    ZavedFacadeFixture::Write("maps/Demo/Demo.velm", locText);
    const auto locBefore = MapFiles();
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    ASSERT_TRUE(Reopen()) << locProblemTexts();
    // Opened, with the name reported.
    EXPECT_TRUE(HasProblem(6, 73)) << locProblemTexts();
    EXPECT_NE(locProblemTexts().find(locCrafted), std::string::npos) << locProblemTexts();
    // A save writes no mask for it, and refuses to write a document the
    // name would make unreadable: the folder stays as it was.
    EXPECT_FALSE(Save());
    EXPECT_TRUE(HasProblem(27, 73)) << locProblemTexts();
    EXPECT_TRUE(HasProblem(12, 11)) << locProblemTexts();
    EXPECT_EQ(MapFiles(), locBefore);
    const std::filesystem::path locTop = std::filesystem::current_path();
    for (const std::filesystem::path& locOutside : {locTop.parent_path(), locTop.parent_path().parent_path(),
                                                    locTop.parent_path().parent_path().parent_path()})
    {
      std::error_code locError;
      for (const auto& e : std::filesystem::directory_iterator(locOutside, locError))
        EXPECT_EQ(e.path().filename().string().find("zav_crafted_cp"), std::string::npos) << e.path();
    }
  }
}

TEST_F(SaveFaultsTest, ANameTheDocumentsCannotCarryFailsTheSaveAndTheMapOpensAgain)
{
  // Each kind of name a Velm document would split, strip or walk into.
  const struct
  {
    const char* myKind;
    const char* myName;
  } locNames[] = {
    {"a blank", "CP one"}, {"a tab", "CP\tone"}, {"a quote", "CP\"one"}, {"a line break", "CP\none"},
    {"a dot", "CP.one"},   {"a comment", "CP//one"}, {"a brace", "{"},
  };
  Instance* locPoint = CommandPoints()[0];
  const std::string locGood = locPoint->GetName();
  for (const auto& n : locNames)
  {
    SCOPED_TRACE(n.myKind);
    // The editor refuses the name.
    EXPECT_FALSE(locPoint->SetName(KC_String(n.myName)));
    EXPECT_EQ(std::string(locPoint->GetName()), locGood);
    // One read in from map data (here given below the editor) fails the
    // save, naming it, and the folder keeps the previous save.
    const auto locBefore = MapFiles();
    locPoint->GetVelmInstance()->SetName(n.myName);
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    EXPECT_FALSE(Save());
    EXPECT_TRUE(HasProblem(12, 11)) << locProblemTexts();
    EXPECT_NE(locProblemTexts().find(n.myName), std::string::npos) << locProblemTexts();
    EXPECT_EQ(MapFiles(), locBefore);
    // The saved map opens again; its command point has the good name.
    ASSERT_TRUE(Reopen()) << locProblemTexts();
    locPoint = CommandPoints()[0];
    EXPECT_EQ(std::string(locPoint->GetName()), locGood);
  }
  // A save with good names opens again too.
  ASSERT_TRUE(Save()) << locProblemTexts();
  ASSERT_TRUE(Reopen()) << locProblemTexts();
}

TEST_F(SaveFaultsTest, AMissingOrDamagedSinglePlayerDocumentIsMadeAnewAndTheMapSaves)
{
  for (const char* locDamage : {"missing", "damaged", "empty"})
  {
    SCOPED_TRACE(locDamage);
    const std::string locPath = "maps/Demo/Demo_SinglePlayerData.velm";
    if (std::string(locDamage) == "missing")
      std::filesystem::remove(locPath);
    else
      ZavedFacadeFixture::Write(locPath, std::string(locDamage) == "damaged" ? "SinglePlayerData mySinglePlayerData\n{\n"
                                                                               "\tmyNote }\n\tmyNote {\n"
                                                                             : "");
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    ASSERT_TRUE(Reopen()) << locProblemTexts();
    EXPECT_TRUE(HasProblem(6, 7)) << locProblemTexts();
    EXPECT_NE(locProblemTexts().find(locPath), std::string::npos) << locProblemTexts();
    ASSERT_TRUE(Save()) << locProblemTexts();
    EXPECT_NE(ZavReadFile(locPath).find("SinglePlayerData mySinglePlayerData"), std::string::npos);
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    ASSERT_TRUE(Reopen()) << locProblemTexts();
    EXPECT_FALSE(HasProblem(6, 7)) << locProblemTexts();
  }
}

TEST_F(SaveFaultsTest, AFullDiskAtAnyPointOfTheSaveLeavesThePreviousSaveWhole)
{
  // The bytes a whole save writes, then saves that meet a full disk at the
  // start, a tenth, half and nine tenths of the way.
  myTool->ResetToDefaultLayout();
  long long locTotal = 0;
  {
    WriteHook locCount(-1);
    ASSERT_TRUE(Save()) << locProblemTexts();
    locTotal = ourWritten;
  }
  ASSERT_GT(locTotal, 100000);
  const auto locSaved = MapFiles();
  for (const double locPart : {0.0, 0.1, 0.5, 0.9})
  {
    SCOPED_TRACE(locPart);
    // An edit the failed save would have carried.
    myTool->ResetToDefaultLayout();
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    {
      WriteHook locFull((long long)(locTotal * locPart));
      EXPECT_FALSE(Save());
    }
    EXPECT_NE(locProblemTexts().find("No space left on device"), std::string::npos) << locProblemTexts();
    EXPECT_EQ(MapFiles(), locSaved);
    for (const char* locFolder : {"maps", "temp", "cinematics"})
      for (const auto& f : locFolderFiles(locFolder))
        EXPECT_EQ(f.first.find("/."), std::string::npos) << "a temporary stayed behind: " << f.first;
  }
  // With room again the same map saves, its documents name the deployment
  // masks in the map folder (none in the temporary folder), and it opens.
  ASSERT_TRUE(Save()) << locProblemTexts();
  const std::string locTemp = ZavedConfig::GetInstance()->GetTempContentCreationDir();
  int locMasks = 0;
  for (const char* locDocument : {"maps/Demo/Demo.velm", "maps/Demo/Demo_SinglePlayerData.velm"})
  {
    const std::string locText = ZavReadFile(locDocument);
    for (size_t locAt = locText.find("deployment_area_mask"); locAt != std::string::npos;
         locAt = locText.find("deployment_area_mask", locAt + 1), ++locMasks)
    {
      const std::string locLine = locText.substr(locText.rfind('\n', locAt) + 1, locAt - locText.rfind('\n', locAt));
      EXPECT_EQ(locLine.find(locTemp), std::string::npos) << locDocument << ": " << locLine;
      EXPECT_NE(locLine.find("maps/Demo/deploymentareamasks/"), std::string::npos) << locDocument << ": " << locLine;
    }
  }
  EXPECT_GE(locMasks, 2 + CommandPoints().Count());
  ASSERT_TRUE(Reopen()) << locProblemTexts();
}

TEST_F(SaveFaultsTest, ACompileThatFailsWhileItWritesTheArchiveLeavesThePreviousArchiveWhole)
{
  Facade()->CompileMission("maps/Demo/Demo.velm");
  const std::string locArchive = std::string(ZavedFacade::GetDownloadedMapsFolder()) + "Demo.sdf";
  const std::string locPrevious = ZavReadFile(locArchive);
  ASSERT_FALSE(locPrevious.empty()) << locProblemTexts();
  // The disk fills after a few kilobytes of the new archive, written beside
  // the old one.
  myTool->ResetToDefaultLayout();
  ZavedProblemHandler::GetInstance()->ClearProblems(0);
  {
    WriteHook locFull(4096, ".Demo.sdf.");
    EXPECT_FALSE(Facade()->CompileMission("maps/Demo/Demo.velm"));
    EXPECT_GT(ourWritten, 4096);
  }
  EXPECT_EQ(ZavReadFile(locArchive), locPrevious);
  const std::string locProblems = locProblemTexts();
  EXPECT_NE(locProblems.find("Could not create compiled map sdf: " + locArchive + ": No space left on device"),
            std::string::npos)
    << locProblems;
  for (const std::string& locName : ZavListFolder(ZavedFacade::GetDownloadedMapsFolder().GetString()))
    EXPECT_EQ(locName, "Demo.sdf");
  // The next compile replaces it.
  Facade()->CompileMission("maps/Demo/Demo.velm");
  EXPECT_NE(ZavReadFile(locArchive), "");
  EXPECT_TRUE(KF_SDF::Mount(locArchive.c_str(), 0) != nullptr);
  KF_SDF::Unmount(locArchive.c_str());
}

TEST_F(SaveFaultsTest, ADamagedKorGrassFileKeepsTheDefinitionsAndTheEditorRuns)
{
  const std::string locGrass = "editordata/zaved/korgrass.velm";
  const std::string locGood = ZavReadFile(locGrass);
  for (const char* locDamage : {"damaged", "missing", "without types"})
  {
    SCOPED_TRACE(locDamage);
    const std::string locKind = locDamage;
    if (locKind == "missing")
      std::filesystem::remove(locGrass);
    else
      ZavedFacadeFixture::Write(locGrass, locKind == "damaged"
                                            ? "INCLUDE editordata/zavmap.velmtype\n\nGrassData myGrassData\nmyTypes\n"
                                            : "INCLUDE editordata/zavmap.velmtype\n\nGrassType lonely\n{\n}\n");
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    // The next map open reads the definitions again: it opens, the layers
    // keep their grass, and the file is named.
    ASSERT_TRUE(Reopen()) << locProblemTexts();
    EXPECT_TRUE(HasProblem(55, 7)) << locProblemTexts();
    EXPECT_NE(locProblemTexts().find(locGrass), std::string::npos) << locProblemTexts();
    EXPECT_EQ(Value(World()->GetMetadataVelm(), "myLayers.grass.mySurface.myKorGrassType"), "tall");
    EXPECT_NE(World()->GetMapData()->FindMember("myGrassData.myTypes.tall"), nullptr);
    ASSERT_TRUE(Save()) << locProblemTexts();
  }
  ZavedFacadeFixture::Write(locGrass, locGood);
  ZavedProblemHandler::GetInstance()->ClearProblems(0);
  ASSERT_TRUE(Reopen()) << locProblemTexts();
  EXPECT_FALSE(HasProblem(55, 7)) << locProblemTexts();
}

TEST_F(SaveFaultsTest, AMissingGroundColourMapIsMadeAgainOrTheMapOpensNamingIt)
{
  // A ground colour map and the cached ground texture it is made from.
  VelmType* locMap = World()->GetMapData();
  const std::string locCached = "maps/Demo/metadata/TextureMap.tga";
  std::string locTga("\0\0\2\0\0\0\0\0\0\0\0\0\x08\0\x08\0\x18\x20", 18);
  locTga += std::string(8 * 8 * 3, char(0x50));
  ZavedFacadeFixture::Write(locCached, locTga);
  ZavedFacadeFixture::Write("maps/Demo/GroundColorMap.tga", locTga);
  ASSERT_TRUE(SetValue(locMap, "myAutoPropColorMapFile", "maps/Demo/GroundColorMap.tga"));
  ASSERT_TRUE(SetValue(World()->GetMetadataVelm(), "myCachedTextureMap512", locCached.c_str()));
  ASSERT_TRUE(Save()) << locProblemTexts();
  // Missing, and damaged: made again from the cached texture.
  for (const char* locDamage : {"missing", "damaged"})
  {
    SCOPED_TRACE(locDamage);
    if (std::string(locDamage) == "missing")
      std::filesystem::remove("maps/Demo/GroundColorMap.tga");
    else
      ZavedFacadeFixture::Write("maps/Demo/GroundColorMap.tga", "not an image");
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    ASSERT_TRUE(Reopen()) << locProblemTexts();
    EXPECT_NE(locProblemTexts().find("maps/Demo/GroundColorMap.tga"), std::string::npos) << locProblemTexts();
    const std::string locMade = ZavReadFile("maps/Demo/GroundColorMap.tga");
    ASSERT_GE(locMade.size(), 18u);
    EXPECT_EQ((unsigned char)locMade[12] | ((unsigned char)locMade[13] << 8), 513);
  }
  // Without the cached texture either, the map still opens, naming the file.
  std::filesystem::remove("maps/Demo/GroundColorMap.tga");
  std::filesystem::remove(locCached);
  ZavedProblemHandler::GetInstance()->ClearProblems(0);
  ASSERT_TRUE(Reopen()) << locProblemTexts();
  EXPECT_TRUE(HasProblem(6, 84)) << locProblemTexts();
  EXPECT_NE(locProblemTexts().find("maps/Demo/GroundColorMap.tga"), std::string::npos) << locProblemTexts();
}

TEST_F(SaveFaultsTest, AHeightMapOfTheWrongSizeIsRefused)
{
  const std::string locHeights = ZavReadFile("maps/Demo/HeightMap.raw");
  ASSERT_EQ(locHeights.size(), 526338u);
  for (const long locChange : {1000L, -2L})
  {
    SCOPED_TRACE(locChange);
    ZavedFacadeFixture::Write("maps/Demo/HeightMap.raw",
                              locChange > 0 ? locHeights + std::string((size_t)locChange, '\7')
                                            : locHeights.substr(0, locHeights.size() + (size_t)locChange));
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    EXPECT_FALSE(Reopen());
    EXPECT_NE(locProblemTexts().find("HeightMap.raw"), std::string::npos) << locProblemTexts();
  }
  ZavedFacadeFixture::Write("maps/Demo/HeightMap.raw", locHeights);
  ASSERT_TRUE(Reopen()) << locProblemTexts();
}
