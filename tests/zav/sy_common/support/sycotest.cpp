/*
 * Prepares files, compiled Velm data, the clock and log listeners for a test. CompileText writes a
 * document and passes it to CompileVelm, and MakeGameData builds on both to produce a linked set
 * of files. The scope classes save process-wide state or register themselves on construction and
 * undo it on destruction, so nested scopes must end in reverse order. The working folder and the
 * clock are shared by the whole process.
 */
#include "sycotest.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "syco_testsupport.h"
#include "velmlog.h"
#include "velmtozek.h"
#include "zav_testutil.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace sycotest
{
  std::string TestRoot()
  {
    const std::filesystem::path locHere(ZAV_SOURCE_FILE);
    // Two steps up from this source file: ".../sy_common/support/sycotest.cpp" gives
    // ".../sy_common".
    return locHere.parent_path().parent_path().string();
  }

  void WriteFile(const std::string& aPath, const std::string& aText)
  {
    const std::filesystem::path locFolder = std::filesystem::path(aPath).parent_path();
    if (!locFolder.empty())
      std::filesystem::create_directories(locFolder);
    std::ofstream locOut(aPath, std::ios::binary | std::ios::trunc);
    locOut << aText;
  }

  std::string ReadFile(const std::string& aPath)
  {
    return ZavReadFile(aPath);
  }

  std::string Run(const std::string& aCommand, int* aStatus)
  {
    return ZavRunCommand(aCommand, aStatus);
  }

  namespace
  {
    // Prints the compiler's errors while alive.
    class VelmErrorPrinter : public VelmLog::Subscriber
    {
    public:
      // The old setting is read before the body switches error lines on, so the destructor can put
      // it back.
      VelmErrorPrinter() : myOld(VelmLog::GetErrorLines())
      {
        VelmLog::SetErrorLines(true);
        VelmLog::GetPublisher().Subscribe(VelmLog::EVENT_ERROR, this);
      }
      ~VelmErrorPrinter() override
      {
        // The publisher was given a pointer to this object, so it must be removed before the
        // object is gone.
        VelmLog::GetPublisher().Unsubscribe(this);
        VelmLog::SetErrorLines(myOld);
      }
      bool Receive(int, KC_String aText) override
      {
        fprintf(stderr, "velm: %s\n", aText.GetString());
        return true;
      }

    private:
      bool myOld;
    };
  }

  bool CompileVelm(const std::string& aFolder, const std::string& aVelmName, const std::string& aZekName)
  {
    VelmErrorPrinter locPrinter;
    // Saved before the switch, since INCLUDE lines and both file names are resolved from aFolder
    // during the conversion.
    const std::filesystem::path locOld = std::filesystem::current_path();
    std::filesystem::current_path(aFolder);
    const bool locResult = VelmToZek::GetInstance().Priv_ConvertVelmToZek(aVelmName.c_str(), aZekName.c_str());
    std::filesystem::current_path(locOld);
    return locResult;
  }

  WorkingFolder::WorkingFolder(const std::string& aFolder) : myOld(std::filesystem::current_path().string())
  {
    std::filesystem::current_path(aFolder);
  }

  WorkingFolder::~WorkingFolder()
  {
    std::filesystem::current_path(myOld);
  }

  void CopyTypes(const std::string& aFolder)
  {
    // Goes through one level only; names in the target stay the same and existing copies are
    // overwritten.
    for (const auto& locEntry : std::filesystem::directory_iterator(TestRoot() + "/data/types"))
      WriteFile(aFolder + "/types/" + locEntry.path().filename().string(), ReadFile(locEntry.path().string()));
  }

  std::string CompileText(const std::string& aFolder, const std::string& aName, const std::string& aText)
  {
    WriteFile(aFolder + "/" + aName + ".velm", aText);
    // Passes bare names because CompileVelm enters aFolder itself. With the folder "out", a name
    // "out/a.velm" would be looked up as "out/out/a.velm".
    if (!CompileVelm(aFolder, aName + ".velm", aName + ".zek"))
      return std::string();
    return aFolder + "/" + aName + ".zek";
  }

  std::string MakeGameData(const std::string& aFolder, const std::string& anExtraMembers,
                           const std::string& aGameModes, const std::string& somePlayStateMembers)
  {
    // Each pair is a file name and the list name inside it: "teams" becomes teams.zek with an
    // empty myTeams list, which the game data below refers to.
    const char* const locNames[][2] = {{"spawners", "SpawnerDefinitions"},
                                       {"teams", "myTeams"},
                                       {"scriptevents", "myGlobalScriptEvents"},
                                       {"unitfeedback", "GenericUnitFeedback"}};
    for (const auto& locName : locNames)
      CompileText(aFolder, locName[0],
                  std::string("INCLUDE types/common.velmtype\nTextList ") + locName[1] + "\n{\n}\n");
    // The data set's unit animation tables, compiled from the starter data
    // with its root as the working folder (its include path is relative).
    const std::string locTables = aFolder + "/animationtables.zek";
    // aFolder should be absolute, because locTables is used after the switch to the starter data
    // and a relative path would end up below that folder.
    const std::filesystem::path locSaved = std::filesystem::current_path();
    std::filesystem::current_path(TestRoot() + "/../../../starterdata/text");
    const bool locTablesFlag = SycoCompileVelm("game/data/animationtables.velm", locTables);
    std::filesystem::current_path(locSaved);
    if (!locTablesFlag)
      return std::string();
    CompileText(aFolder, "gamemodes",
                "INCLUDE types/gamedata.velmtype\nGameModeList GameModes\n{\n" + aGameModes + "}\n");
    // The extra members are pasted in directly before a closing brace, so each text should bring
    // its own line end.
    return CompileText(aFolder, "gamedata",
                       "INCLUDE types/gamedata.velmtype\nZavDataRecord ZavData\n{\n"
                       "\tmyPlayState\n\t{\n"
                       "\t\tmySpawnerConfigFile spawners.zek\n"
                       "\t\tmyTeamConfigFile teams.zek\n"
                       "\t\tmyGameModeFile gamemodes.zek\n"
                       "\t\tmyGlobalScriptEventsFile scriptevents.zek\n"
                       "\t\tmyGenericUnitFeedbackFile unitfeedback.zek\n"
                       "\t\tmyStrategicMap\n\t\t{\n\t\t\tmyRequestTextColor\n\t\t\t{\n"
                       "\t\t\t\tmyA 255\n\t\t\t\tmyR 200\n\t\t\t\tmyG 100\n\t\t\t\tmyB 50\n\t\t\t}\n\t\t}\n" +
                         somePlayStateMembers + "\t}\n" + "\tmyUnitAnimationTablesFile " + locTables + "\n" +
                         anExtraMembers + "}\n");
  }

  GameTime::GameTime(float aTime) : myOld(KI_Time::ourCurrentTime)
  {
    KI_Time::ourCurrentTime = aTime;
  }

  GameTime::~GameTime()
  {
    // Returns to the time before construction, however often Set was called: 2, then Set(5), still
    // ends at the old value.
    KI_Time::ourCurrentTime = myOld;
  }

  void GameTime::Set(float aTime)
  {
    KI_Time::ourCurrentTime = aTime;
  }

  LogCapture::LogCapture()
  {
    // The listeners are registered by address, so a LogCapture must stay where it was built and
    // not be copied.
    KC_Debug::AddDebugListener(&myDebug);
    KC_Debug::AddErrorListener(&myErrors);
  }

  LogCapture::~LogCapture()
  {
    KC_Debug::RemoveDebugListener(&myDebug);
    KC_Debug::RemoveErrorListener(&myErrors);
  }

  namespace
  {
    int CountIn(const std::vector<std::string>& someLines, const std::string& aPart)
    {
      int locCount = 0;
      // Counts lines, not occurrences: "ab ab" adds 1 for "ab". An empty part matches each line.
      for (const std::string& locLine : someLines)
        locCount += locLine.find(aPart) != std::string::npos ? 1 : 0;
      return locCount;
    }
  }

  int LogCapture::CountErrors(const std::string& aPart) const
  {
    return CountIn(myErrors.myLines, aPart);
  }

  int LogCapture::CountDebug(const std::string& aPart) const
  {
    return CountIn(myDebug.myLines, aPart);
  }
}
