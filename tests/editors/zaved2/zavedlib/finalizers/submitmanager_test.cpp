// Submitting a map into an upload folder in a temporary directory, with the
// editor started headless on a configuration of submit areas: a new map
// arrives whole, an existing one is merged area by area under its lock,
// foreign locks refuse the submit and leave the folder alone, and data paths
// that climb out of the map folder write nothing anywhere.
#include "submitmanager.h"

#include "guidispatcher.h"
#include "kc_imagefactory.h"
#include "kf_file.h"
#include "velmcompiler.h"
#include "velminstanceignorer.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "zav_debugcapture.h"
#include "../core/zaved_facadefixture.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace
{
  const char* const SUBMIT_TYPES = R"(
CLASS SubmitFilter
{
	TEXT myVelmClassName
	TEXT myVariableToFilterOn
	TEXT myFilterValue
}

SCRIPTCLASS SubmitFilterList
{
	SubmitFilter
}

CLASS SubmitItem
{
	TEXT myVelmFile
	TEXT myVelmName
	SubmitFilterList myScriptClassFilters
	TEXT mySubmitReferencedFilesFlag TRUE
	TEXT mySyncWithRemoteFirstFlag FALSE
	TEXT myDoNotDiffFilesIfSyncRemoteFlag TRUE
	TextList mySubmitAreaDependencyList
}

SCRIPTCLASS SubmitItemList
{
	SubmitItem
}

CLASS SubmitArea
{
	TEXT myName
	SubmitItemList myVelmTypesToSubmit
	TextList myExtraSubmitFilters
}

CLASS SubmitAreaWithoutItems
{
	TEXT myName
}

SCRIPTCLASS SubmitAreaList
{
	SubmitArea
	SubmitAreaWithoutItems
}
)";

  // The areas, in this order: 0 terrain, 1 red units, 2 blue units (synced
  // from the server unless "Red units" goes too), 3 notes (synced, no
  // dependencies), 4 an area without items.
  const char* const SUBMIT_AREAS = R"(
SubmitAreaList mySubmitAreas
{
	SubmitArea terrain
	{
		myName Terrain
		myVelmTypesToSubmit
		{
			SubmitItem t
			{
				myVelmFile MAP_VELM
				myVelmName myTerrain
			}
		}
		myExtraSubmitFilters
		{
			TEXT a textures/
			TEXT b notes.txt
			TEXT c missing.txt
		}
	}
	SubmitArea red
	{
		myName "Red units"
		myVelmTypesToSubmit
		{
			SubmitItem r
			{
				myVelmFile MAP_VELM
				myVelmName myUnits
				myScriptClassFilters
				{
					SubmitFilter f
					{
						myVelmClassName UnitEntry
						myVariableToFilterOn myTeam
						myFilterValue red
					}
				}
			}
		}
	}
	SubmitArea blue
	{
		myName "Blue units"
		myVelmTypesToSubmit
		{
			SubmitItem b
			{
				myVelmFile MAP_VELM
				myVelmName myHeights
				mySyncWithRemoteFirstFlag TRUE
				myDoNotDiffFilesIfSyncRemoteFlag FALSE
				mySubmitAreaDependencyList
				{
					TEXT d "Red units"
				}
			}
		}
	}
	SubmitArea notes
	{
		myName Notes
		myVelmTypesToSubmit
		{
			SubmitItem n
			{
				myVelmFile MAP_METADATA_VELM
				myVelmName myNote
				mySyncWithRemoteFirstFlag TRUE
			}
		}
	}
	SubmitAreaWithoutItems bare
	{
		myName Bare
	}
}
)";

  const char* const MAP_TYPES = R"(CLASS UnitEntry
{
	TEXT myTeam
	FILE myModel
}

SCRIPTCLASS UnitList
{
	UnitEntry
}

CLASS Terrain
{
	FILE myHeightmap
	DECIMAL myScale 1
	FILE myCube
	FILE myDocument
}

CLASS Heights
{
	FILE myFile
}

CLASS ZavedMap
{
	Terrain myTerrain
	UnitList myUnits
	Heights myHeights
	TEXT myTitle
}

CLASS NoteHolder
{
	TEXT myText
}

CLASS ZavedMetaData
{
	NoteHolder myNote
}
)";

  std::string MapText(const std::string& aTerrain, const std::string& aUnits, const std::string& aHeights,
                      const std::string& aTitle)
  {
    return "INCLUDE maps/types.velmtype\n\nZavedMap myZavedMap\n{\n\tmyTerrain\n\t{\n" + aTerrain +
           "\t}\n\tmyUnits\n\t{\n" + aUnits + "\t}\n\tmyHeights\n\t{\n\t\tmyFile " + aHeights +
           "\n\t}\n\tmyTitle " + aTitle + "\n}\n";
  }
  std::string Unit(const std::string& aName, const std::string& aTeam, const std::string& aModel)
  {
    return "\t\tUnitEntry " + aName + "\n\t\t{\n\t\t\tmyTeam " + aTeam + "\n\t\t\tmyModel " + aModel + "\n\t\t}\n";
  }
  std::string MetaText(const std::string& aNote)
  {
    return "INCLUDE maps/types.velmtype\n\nZavedMetaData myZavedMetaData\n{\n\tmyNote\n\t{\n\t\tmyText " + aNote +
           "\n\t}\n}\n";
  }

  std::string ReadAll(const std::string& aPath)
  {
    std::ifstream locIn(aPath, std::ios::binary);
    std::stringstream locText;
    locText << locIn.rdbuf();
    return locText.str();
  }

  void Replace(std::string& aText, const std::string& aFrom, const std::string& aTo)
  {
    const size_t locAt = aText.find(aFrom);
    ASSERT_NE(locAt, std::string::npos) << aFrom;
    aText.replace(locAt, aFrom.size(), aTo);
  }

  // Every file below a folder with its content.
  std::map<std::string, std::string> Snapshot(const std::string& aFolder)
  {
    std::map<std::string, std::string> locFiles;
    if (!fs::exists(aFolder))
      return locFiles;
    for (const auto& locEntry : fs::recursive_directory_iterator(aFolder))
    {
      if (locEntry.is_regular_file())
        locFiles[fs::relative(locEntry.path(), aFolder).string()] = ReadAll(locEntry.path().string());
    }
    return locFiles;
  }

  // The open map as the world would give it: local documents compiled from
  // the map folder, and a finalize run that only counts.
  class TestHost : public SubmitMapHost
  {
  public:
    KC_String GetMapName() override { return "m"; }
    VelmType* GetLocalRoot(int aDocument) override
    {
      if (aDocument == SubmitManager::DOCUMENT_MAP)
        return myMap.FindInstance("myZavedMap", false);
      if (aDocument == SubmitManager::DOCUMENT_METADATA)
        return myMeta.FindInstance("myZavedMetaData", false);
      return nullptr;
    }
    bool FinalizeMission(const char*, bool, bool aSaveFirstFlag, bool) override
    {
      ++myFinalizeCount;
      mySaveFirstFlag = aSaveFirstFlag;
      // Once: the hook may start a submit of its own.
      std::function<void()> locHook;
      locHook.swap(myDuringFinalize);
      if (locHook)
        locHook();
      return true;
    }
    bool Load()
    {
      EverythingIgnorer locIgnorer;
      return VelmCompiler::Compile(myMap, "maps/m/m.velm", &myTypes, &locIgnorer) &&
             VelmCompiler::Compile(myMeta, "maps/m/metadata/m_zaved_metadata.velm", &myTypes, &locIgnorer);
    }
    VelmTypeManager myTypes;
    VelmNameSpace myMap;
    VelmNameSpace myMeta;
    int myFinalizeCount = 0;
    bool mySaveFirstFlag = false;
    // Runs inside the submit, while its lock is held.
    std::function<void()> myDuringFinalize;
  };

  // Answers the message boxes (event 45) as the test says and counts them.
  class MessageBoxes : public ZavedEventSubscriber
  {
  public:
    bool Receive(ZavedEventType anEvent, intptr_t) override
    {
      if (anEvent != ZE_SHOW_MESSAGE_BOX)
        return true;
      GuiDispatcher* locDispatcher = ZavedFacade::GetInstance()->GetDispatcher();
      myTexts.push_back(locDispatcher->GetMessageBoxText());
      locDispatcher->SetMessageBoxResult(myAnswer);
      return true;
    }
    int myAnswer = GuiDispatcher::MESSAGE_BOX_CANCEL;
    std::vector<std::string> myTexts;
  };

  struct SubmitManagerTest : ::testing::Test
  {
    void SetUp() override
    {
      myImageFactoryFlag = KC_ImageFactory::Create();
      ASSERT_TRUE(ZavedProblemHandler::Create());
      ASSERT_TRUE(myFixture.Build(ZavedFacadeFixture::Options()));
      myDir = myFixture.myDir.Path();
      myUpload = myDir + "/upload/";
      std::string locTypes = ReadAll("editordata/zaved/velmtype/zaved.velmtype");
      Replace(locTypes, "\tTEXT myMapBaseDir\n", "\tTEXT myMapBaseDir\n\tTEXT myUploadServerPath\n\tTEXT myCinematicsMapsDir\n");
      ZavedFacadeFixture::Write("editordata/zaved/velmtype/zaved.velmtype", locTypes + SUBMIT_TYPES);
      std::string locConfig = ReadAll("editordata/zaved/zaved.velm");
      Replace(locConfig, "\tmyMapBaseDir maps\n",
              "\tmyMapBaseDir maps\n\tmyUploadServerPath " + myUpload + "\n\tmyCinematicsMapsDir cinematics\n");
      ZavedFacadeFixture::Write("editordata/zaved/zaved.velm", locConfig + SUBMIT_AREAS);
      ZavedFacadeFixture::Write("maps/types.velmtype", MAP_TYPES);
      ASSERT_TRUE(ZavedFacade::Create(nullptr, "editordata/zaved/zaved.velm", myDir.c_str()));
      ZavedFacade::GetInstance()->Subscribe(ZE_SHOW_MESSAGE_BOX, &myBoxes);
      myManager = ZavedFacade::GetInstance()->GetSubmitManager();
      ASSERT_NE(myManager, nullptr);
      ASSERT_EQ(myManager->GetAreas().Count(), 5);
    }
    void TearDown() override
    {
      if (myManager)
        myManager->SetMapHost(nullptr);
      if (ZavedFacade::HasInstance())
        ZavedFacade::GetInstance()->Unsubscribe(&myBoxes);
      ZavedProblemHandler::Destroy();
      ZavedFacade::Destroy();
      if (myImageFactoryFlag)
        KC_ImageFactory::Destroy();
    }

    // The local map: documents, files the data names, extra files.
    void WriteLocalMap()
    {
      ZavedFacadeFixture::Write(
        "maps/m/m.velm",
        MapText("\t\tmyHeightmap maps/m/hm.raw\n\t\tmyScale 2\n\t\tmyCube maps/m/sky.cube\n"
                "\t\tmyDocument maps/m/extra/doc.velm\n",
                Unit("r1", "red", "maps/m/units/red_new.krb") + Unit("b1", "blue", "maps/m/units/blue_local.krb") +
                  Unit("r2", "red", "maps/m/units/gone.krb"),
                "maps/m/heights.raw", "Local"));
      ZavedFacadeFixture::Write("maps/m/metadata/m_zaved_metadata.velm", MetaText("local_note"));
      ZavedFacadeFixture::Write("maps/m/hm.raw", "local heights");
      ZavedFacadeFixture::Write("maps/m/sky.cube", "cube");
      ZavedFacadeFixture::Write("maps/m/units/red_new.krb", "red model");
      ZavedFacadeFixture::Write("maps/m/units/blue_local.krb", "blue model");
      ZavedFacadeFixture::Write("maps/m/heights.raw", "local heights file");
      ZavedFacadeFixture::Write("maps/m/textures/rock.tga", "rock");
      ZavedFacadeFixture::Write("maps/m/textures/sand.tga", "sand");
      ZavedFacadeFixture::Write("maps/m/notes.txt", "notes");
      ZavedFacadeFixture::Write("maps/m/extra/doc.velm", "doc");
      ZavedFacadeFixture::Write("maps/m/extra/doc.zek", "zek");
      ZavedFacadeFixture::Write("maps/m/extra/doc.hash", "hash");
    }
    // The map as the upload folder already has it.
    void WriteRemoteMap()
    {
      ZavedFacadeFixture::Write(
        myUpload + "maps/m/m.velm",
        MapText("\t\tmyHeightmap maps/m/hm.raw\n\t\tmyScale 1\n",
                Unit("u1", "red", "maps/m/units/red_old.krb") + Unit("u2", "blue", "maps/m/units/blue.krb"),
                "maps/m/heights.raw", "Remote"));
      ZavedFacadeFixture::Write(myUpload + "maps/m/metadata/m_zaved_metadata.velm", MetaText("remote_note"));
      ZavedFacadeFixture::Write(myUpload + "maps/m/heights.raw", "remote heights file");
    }
    bool StartHost()
    {
      if (!myHost.Load())
        return false;
      myManager->SetMapHost(&myHost);
      return true;
    }
    void Select(std::initializer_list<int> someAreas)
    {
      for (int i = 0; i < myManager->GetAreas().Count(); ++i)
        myManager->SetAreaSelected(myManager->GetAreas()[i].area, false);
      for (int locArea : someAreas)
        myManager->SetAreaSelected(myManager->GetAreas()[locArea].area, true);
    }
    int CountProblems(int aKind, int aReason) const
    {
      int locCount = 0;
      const KC_GrowingArray<ZavedProblem*>& locProblems = ZavedProblemHandler::GetInstance()->GetProblems(aKind);
      for (int i = 0; i < locProblems.Count(); ++i)
        locCount += locProblems[i]->myReason == aReason ? 1 : 0;
      return locCount;
    }
    std::string Remote(const std::string& aName) const { return ReadAll(myUpload + aName); }
    // The remote map document read back by the system's own compiler.
    std::string RemoteValue(const char* aDotted)
    {
      VelmNameSpace locSpace;
      VelmTypeManager locTypes;
      EverythingIgnorer locIgnorer;
      if (!VelmCompiler::Compile(locSpace, (myUpload + "maps/m/m.velm").c_str(), &locTypes, &locIgnorer))
        return "<not compiled>";
      VelmType* locInstance = locSpace.FindInstance(aDotted, false);
      return locInstance ? locInstance->GetValue() : "<missing>";
    }

    ZavedFacadeFixture myFixture;
    std::string myDir;
    std::string myUpload;
    TestHost myHost;
    MessageBoxes myBoxes;
    SubmitManager* myManager = nullptr;
    bool myImageFactoryFlag = false;
  };
}

TEST(SubmitManagerPaths, DataPathsStayBelowTheirFolder)
{
  struct Case
  {
    const char* myPath;
    const char* myResult;  // null: refused
  };
  const Case CASES[] = {
    {"maps/m/a.tga", "maps\\m\\a.tga"},
    {"maps\\m\\.\\sub//a.tga", "maps\\m\\sub\\a.tga"},   // "." and empty parts go
    {"maps\\m\\..\\..\\x", nullptr},                      // climbs out
    {"maps/m/sub/../a.tga", nullptr},                     // any ".." part
    {"..", nullptr},
    {"/etc/passwd", nullptr},                             // absolute
    {"\\\\server\\share\\a", nullptr},                    // network path
    {"c:\\maps\\m\\a.tga", nullptr},                      // drive letter
    {"maps/m/a:b", nullptr},
    {"", nullptr},
    {"./.", nullptr},                                     // names nothing
    {"maps/m/..a/b..", "maps\\m\\..a\\b.."},              // dots inside names are names
  };
  for (const Case& locCase : CASES)
  {
    KC_String locOut;
    const bool locResult = SubmitManager::MakeSafeRelativePath(locCase.myPath, locOut);
    EXPECT_EQ(locResult, locCase.myResult != nullptr) << locCase.myPath;
    EXPECT_EQ(std::string(locOut.GetString()), locCase.myResult ? locCase.myResult : "") << locCase.myPath;
  }
}

TEST(SubmitManagerFiles, FilesDifferBySizeOrByte)
{
  ZavTempDir locDir;
  auto locWrite = [&](const char* aName, const std::string& aText) {
    ZavedFacadeFixture::Write(locDir.File(aName), aText);
    return locDir.File(aName);
  };
  const std::string a = locWrite("a", "abcd");
  const std::string b = locWrite("b", "abcd");
  const std::string c = locWrite("c", "abce");
  const std::string d = locWrite("d", "abc");
  const std::string e = locWrite("e", "");
  const std::string none = locDir.File("none");
  EXPECT_FALSE(SubmitManager::FilesDiffer(a.c_str(), b.c_str()));
  EXPECT_TRUE(SubmitManager::FilesDiffer(a.c_str(), c.c_str()));
  EXPECT_TRUE(SubmitManager::FilesDiffer(a.c_str(), d.c_str()));
  EXPECT_FALSE(SubmitManager::FilesDiffer(none.c_str(), (none + "2").c_str()));
  EXPECT_TRUE(SubmitManager::FilesDiffer(a.c_str(), none.c_str()));
  EXPECT_TRUE(SubmitManager::FilesDiffer(e.c_str(), none.c_str()));
}

TEST(SubmitManagerLock, OfTwoLockersAtOnceOneWins)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.File("zaved_m.sublock");
  for (int locRound = 0; locRound < 25; ++locRound)
  {
    std::atomic<int> locReady{0};
    std::atomic<int> locWins{0};
    auto locLocker = [&](const char* aText) {
      ++locReady;
      while (locReady.load() < 2)
        std::this_thread::yield();
      if (SubmitManager::CreateLockFile(locPath.c_str(), aText) == SubmitManager::LOCK_FILE_CREATED)
        ++locWins;
    };
    std::thread locFirst(locLocker, "pc1 alice 20261228_10h00m00s");
    std::thread locSecond(locLocker, "pc2 bob 20261228_10h00m00s");
    locFirst.join();
    locSecond.join();
    ASSERT_EQ(locWins.load(), 1) << "round " << locRound;
    // The winner's whole text is in the file.
    const std::string locText = ReadAll(locPath);
    EXPECT_TRUE(locText == "pc1 alice 20261228_10h00m00s" || locText == "pc2 bob 20261228_10h00m00s") << locText;
    fs::remove(locPath);
  }
}

TEST_F(SubmitManagerTest, NewMapArrivesWhole)
{
  WriteLocalMap();
  ASSERT_TRUE(StartHost());
  Select({0});
  fs::create_directories(myUpload + "maps");
  EXPECT_TRUE(myManager->SubmitMap("m"));
  EXPECT_EQ(myHost.myFinalizeCount, 1);
  EXPECT_TRUE(myHost.mySaveFirstFlag);
  int locStatus = -1;
  const std::string locDiff = ZavRunCommand("diff -r '" + myDir + "/maps/m' '" + myUpload + "maps/m' 2>&1", &locStatus);
  EXPECT_EQ(locStatus, 0) << locDiff;
  // No lock is taken for a new map.
  EXPECT_FALSE(fs::exists(myUpload + "maps/m/zaved_m.sublock"));
}

TEST_F(SubmitManagerTest, NewMapWithAFailedCopyFails)
{
  WriteLocalMap();
  ASSERT_TRUE(StartHost());
  fs::create_directories(myUpload + "maps");
  // A name in the folder that cannot be read.
  fs::create_symlink(myDir + "/nowhere", myDir + "/maps/m/dangling.tga");
  ZavDebugCapture locCapture;
  EXPECT_FALSE(myManager->SubmitMap("m"));
  EXPECT_GE(CountProblems(2, 44), 1);
  // The rest still arrived.
  EXPECT_EQ(Remote("maps/m/notes.txt"), "notes");
}

TEST_F(SubmitManagerTest, NewMapIntoAMissingUploadFolderFails)
{
  WriteLocalMap();
  ASSERT_TRUE(StartHost());
  // No "maps" folder on the server: the share is not there, nothing is made.
  EXPECT_FALSE(myManager->SubmitMap("m"));
  EXPECT_FALSE(fs::exists(myUpload));
  EXPECT_EQ(CountProblems(1, 45), 1);
}

TEST_F(SubmitManagerTest, SelectedAreasAreMergedIntoTheRemoteMap)
{
  WriteLocalMap();
  WriteRemoteMap();
  ASSERT_TRUE(StartHost());
  const std::string locRemoteMeta = Remote("maps/m/metadata/m_zaved_metadata.velm");
  // Terrain, red units and the area without items.
  Select({0, 1, 4});
  EXPECT_TRUE(myManager->SubmitMap("m"));
  EXPECT_EQ(myHost.myFinalizeCount, 1);
  EXPECT_FALSE(myHost.mySaveFirstFlag);
  // The terrain member is the local one; the title belongs to no area.
  EXPECT_EQ(RemoteValue("myZavedMap.myTerrain.myScale"), "2");
  EXPECT_EQ(RemoteValue("myZavedMap.myTitle"), "Remote");
  // Red units are replaced, blue ones keep their remote state.
  EXPECT_EQ(RemoteValue("myZavedMap.myUnits.u1.myTeam"), "<missing>");
  EXPECT_EQ(RemoteValue("myZavedMap.myUnits.r1.myModel"), "maps/m/units/red_new.krb");
  EXPECT_EQ(RemoteValue("myZavedMap.myUnits.u2.myModel"), "maps/m/units/blue.krb");
  EXPECT_EQ(RemoteValue("myZavedMap.myUnits.b1.myTeam"), "<missing>");
  EXPECT_TRUE(fs::exists(myUpload + "maps/m/m.zek"));
  // The files the submitted members name, not the cube map, not blue's.
  EXPECT_EQ(Remote("maps/m/hm.raw"), "local heights");
  EXPECT_EQ(Remote("maps/m/units/red_new.krb"), "red model");
  EXPECT_FALSE(fs::exists(myUpload + "maps/m/sky.cube"));
  EXPECT_FALSE(fs::exists(myUpload + "maps/m/units/blue_local.krb"));
  // The area's extra files: a folder and a file; a missing one is passed over.
  EXPECT_EQ(Remote("maps/m/textures/rock.tga"), "rock");
  EXPECT_EQ(Remote("maps/m/textures/sand.tga"), "sand");
  EXPECT_EQ(Remote("maps/m/notes.txt"), "notes");
  // A referenced document goes with the companions it has.
  EXPECT_EQ(Remote("maps/m/extra/doc.velm"), "doc");
  EXPECT_EQ(Remote("maps/m/extra/doc.zek"), "zek");
  EXPECT_EQ(Remote("maps/m/extra/doc.hash"), "hash");
  EXPECT_FALSE(fs::exists(myUpload + "maps/m/extra/doc.loc"));
  // A named file missing on disk is reported to the user and passed over.
  ASSERT_EQ(myBoxes.myTexts.size(), 1u);
  EXPECT_NE(myBoxes.myTexts[0].find("maps\\m\\units\\gone.krb' is missing on disk and will not be submitted."),
            std::string::npos)
    << myBoxes.myTexts[0];
  // A document no selected item touches is left alone; the lock is gone.
  EXPECT_EQ(Remote("maps/m/metadata/m_zaved_metadata.velm"), locRemoteMeta);
  EXPECT_FALSE(fs::exists(myUpload + "maps/m/metadata/m_zaved_metadata.zek"));
  EXPECT_FALSE(fs::exists(myUpload + "maps/m/zaved_m.sublock"));
  // The area without items is reported at the pre-scan and the scan.
  EXPECT_EQ(CountProblems(1, 8), 2);
}

TEST_F(SubmitManagerTest, UnselectedDependencySyncsFromTheServer)
{
  WriteLocalMap();
  WriteRemoteMap();
  ASSERT_TRUE(StartHost());
  // Blue units depend on red units, which are not selected: the local
  // member and its file are brought up to date from the server first.
  Select({2});
  EXPECT_TRUE(myManager->SubmitMap("m"));
  EXPECT_EQ(ReadAll("maps/m/heights.raw"), "remote heights file");
  EXPECT_GE(CountProblems(2, 106), 1);
  // With red units selected as well nothing is pulled.
  ZavedFacadeFixture::Write("maps/m/heights.raw", "local heights file");
  Select({1, 2});
  EXPECT_TRUE(myManager->SubmitMap("m"));
  EXPECT_EQ(ReadAll("maps/m/heights.raw"), "local heights file");
  EXPECT_EQ(Remote("maps/m/heights.raw"), "local heights file");
}

TEST_F(SubmitManagerTest, ItemWithoutDependenciesKeepsTheLocalData)
{
  WriteLocalMap();
  WriteRemoteMap();
  ASSERT_TRUE(StartHost());
  Select({3});
  EXPECT_TRUE(myManager->SubmitMap("m"));
  // The user's note went up; it was not replaced by the server's.
  VelmType* locNote = myHost.myMeta.FindInstance("myZavedMetaData.myNote.myText", false);
  ASSERT_NE(locNote, nullptr);
  EXPECT_STREQ(locNote->GetValue(), "local_note");
  EXPECT_NE(Remote("maps/m/metadata/m_zaved_metadata.velm").find("local_note"), std::string::npos);
  EXPECT_TRUE(fs::exists(myUpload + "maps/m/metadata/m_zaved_metadata.zek"));
}

TEST_F(SubmitManagerTest, OlderLocalFileAsksBeforeOverwriting)
{
  WriteLocalMap();
  WriteRemoteMap();
  ZavedFacadeFixture::Write(myUpload + "maps/m/notes.txt", "server notes");
  fs::last_write_time(myUpload + "maps/m/notes.txt", fs::last_write_time("maps/m/notes.txt") + std::chrono::hours(24));
  ASSERT_TRUE(StartHost());
  Select({0});
  struct Case
  {
    int myAnswer;
    const char* myExpected;
  };
  for (const Case& locCase : {Case{GuiDispatcher::MESSAGE_BOX_CANCEL, "server notes"},
                              Case{GuiDispatcher::MESSAGE_BOX_OK, "notes"}})
  {
    myBoxes.myAnswer = locCase.myAnswer;
    myBoxes.myTexts.clear();
    EXPECT_TRUE(myManager->SubmitMap("m"));
    EXPECT_EQ(Remote("maps/m/notes.txt"), locCase.myExpected);
    ASSERT_EQ(myBoxes.myTexts.size(), 1u);
    EXPECT_NE(myBoxes.myTexts[0].find("is changed later on upload server"), std::string::npos);
    if (locCase.myAnswer == GuiDispatcher::MESSAGE_BOX_CANCEL)
      fs::last_write_time(myUpload + "maps/m/notes.txt",
                          fs::last_write_time("maps/m/notes.txt") + std::chrono::hours(24));
  }
}

TEST_F(SubmitManagerTest, LockedMapIsRefusedAndTheFolderUnchanged)
{
  WriteLocalMap();
  WriteRemoteMap();
  ASSERT_TRUE(StartHost());
  Select({0, 1});
  struct Case
  {
    const char* myFile;
    const char* myText;
    int myReason;
    const char* myMessage;  // part of the error, null: none expected
  };
  const Case CASES[] = {
    // Another editor's lock.
    {"maps/m/zaved_m.sublock", "pc7 alice 20261228_10h00m00s", 103,
     "locked on computer 'pc7' by user 'alice' in 'Zaved'"},
    // The Velm editing tool's lock of the map document.
    {"maps/m/m.velm.lock", "bob@pc9 at 2026-12-28 10:00", 103,
     "locked on computer 'pc9' by user 'bob' in 'VelmMaker'. \r\nLock aqquired at time: '2026-12-28 10:00'"},
    {"maps/m/metadata/m_zaved_metadata.velm.lock", "carol@pc3 at noon", 103, "by user 'carol' in 'VelmMaker'"},
    // A Velm lock of no known form still locks; its fields stay in bounds.
    {"maps/m/m_SinglePlayerData.velm.lock", "x", 103, "computer 'x' by user '' in 'VelmMaker'"},
    // A lock file that reads as no one's still holds the name: the lock
    // cannot be taken, nothing is merged.
    {"maps/m/zaved_m.sublock", "half-written", 104, "Failed to lock submit of map 'm' on server."},
  };
  for (const Case& locCase : CASES)
  {
    ZavedFacadeFixture::Write(myUpload + locCase.myFile, locCase.myText);
    const auto locBefore = Snapshot(myUpload);
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    ZavDebugCapture locCapture;
    EXPECT_FALSE(myManager->SubmitMap("m")) << locCase.myFile;
    EXPECT_EQ(CountProblems(1, locCase.myReason), 1) << locCase.myText;
    EXPECT_EQ(locCapture.CountErrors(locCase.myMessage), 1) << locCase.myText;
    EXPECT_EQ(Snapshot(myUpload), locBefore) << locCase.myText;
    EXPECT_EQ(myHost.myFinalizeCount, 0);
    fs::remove(myUpload + locCase.myFile);
  }
}

TEST_F(SubmitManagerTest, PathThatClimbsOutWritesNothingOutside)
{
  WriteLocalMap();
  WriteRemoteMap();
  // The server's data names a file two folders above the map; files of
  // that name exist on both sides.
  std::string locRemote = Remote("maps/m/m.velm");
  Replace(locRemote, "myFile maps/m/heights.raw", "myFile maps/m/../../x.raw");
  ZavedFacadeFixture::Write(myUpload + "maps/m/m.velm", locRemote);
  ZavedFacadeFixture::Write(myUpload + "x.raw", "server x");
  ZavedFacadeFixture::Write("x.raw", "local x");
  ASSERT_TRUE(StartHost());
  const auto locBefore = Snapshot(myDir);
  // Blue units sync from the server (pulling the file) and submit it back.
  Select({2});
  ZavDebugCapture locCapture;
  myManager->SubmitMap("m");
  EXPECT_EQ(ReadAll("x.raw"), "local x");
  EXPECT_EQ(Remote("x.raw"), "server x");
  EXPECT_GE(locCapture.CountErrors("leaves the map folder"), 1);
  EXPECT_GE(CountProblems(2, 73), 1);
  // Outside the map folders nothing changed at all.
  auto locOutside = [](std::map<std::string, std::string> someFiles) {
    for (auto locIt = someFiles.begin(); locIt != someFiles.end();)
      locIt = locIt->first.rfind("maps/m/", 0) == 0 || locIt->first.rfind("upload/maps/m/", 0) == 0
                ? someFiles.erase(locIt)
                : std::next(locIt);
    return someFiles;
  };
  EXPECT_EQ(locOutside(Snapshot(myDir)), locOutside(locBefore));
}

TEST_F(SubmitManagerTest, WithoutAnOpenMapNothingIsSubmitted)
{
  ZavDebugCapture locCapture;
  EXPECT_FALSE(myManager->SubmitMap("m"));
  EXPECT_EQ(locCapture.CountErrors("no map is open"), 1);
  EXPECT_FALSE(fs::exists(myUpload));
}

TEST_F(SubmitManagerTest, RemoteDocumentThatDoesNotCompileEndsTheSubmit)
{
  WriteLocalMap();
  WriteRemoteMap();
  ZavedFacadeFixture::Write(myUpload + "maps/m/metadata/m_zaved_metadata.velm", "INCLUDE maps/none.velmtype\n");
  ASSERT_TRUE(StartHost());
  Select({0, 3});
  const auto locBefore = Snapshot(myUpload);
  ZavDebugCapture locCapture;
  EXPECT_FALSE(myManager->SubmitMap("m"));
  EXPECT_EQ(CountProblems(1, 7), 1);
  EXPECT_EQ(myHost.myFinalizeCount, 0);
  // Nothing merged or copied, and the lock is gone again.
  EXPECT_EQ(Snapshot(myUpload), locBefore);
}

TEST_F(SubmitManagerTest, SecondSubmitWhileTheFirstHoldsTheLockIsRefused)
{
  WriteLocalMap();
  WriteRemoteMap();
  ASSERT_TRUE(StartHost());
  Select({0});
  SubmitManager* locSecond = SubmitManager::Create();
  ASSERT_NE(locSecond, nullptr);
  locSecond->SetMapHost(&myHost);
  locSecond->SetAreaSelected(locSecond->GetAreas()[1].area, true);
  bool locSecondResult = true;
  std::string locLock;
  myHost.myDuringFinalize = [&]() {
    locLock = Remote("maps/m/zaved_m.sublock");
    locSecondResult = locSecond->SubmitMap("m");
  };
  EXPECT_TRUE(myManager->SubmitMap("m"));
  EXPECT_FALSE(locSecondResult);
  EXPECT_EQ(CountProblems(1, 103), 1);
  // The first submit's lock named this computer and user; it is gone now.
  EXPECT_EQ(std::count(locLock.begin(), locLock.end(), ' '), 2) << locLock;
  EXPECT_FALSE(fs::exists(myUpload + "maps/m/zaved_m.sublock"));
  // Only the first submit's area arrived.
  EXPECT_EQ(RemoteValue("myZavedMap.myTerrain.myScale"), "2");
  EXPECT_EQ(RemoteValue("myZavedMap.myUnits.u1.myTeam"), "red");
  delete locSecond;
}
