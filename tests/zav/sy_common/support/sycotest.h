// Helpers of the game-common tests: files and folders, Velm documents
// compiled to Zek, running the Python cross-check scripts, the game clock and
// the logged errors.
#pragma once

#include "kc_debuglistener.h"

#include <string>
#include <vector>

namespace sycotest
{
  // The folder of the game-common tests (the scripts and fixtures are below it).
  std::string TestRoot();
  void WriteFile(const std::string& aPath, const std::string& aText);
  std::string ReadFile(const std::string& aPath);
  // Runs a command; returns what it printed and its exit status in *aStatus.
  std::string Run(const std::string& aCommand, int* aStatus = nullptr);

  // Compiles aVelmName (a path relative to aFolder, whose INCLUDE lines are
  // resolved in aFolder) into aZekName; false when it does not compile.
  bool CompileVelm(const std::string& aFolder, const std::string& aVelmName, const std::string& aZekName);

  // Makes aFolder the working folder for the scope.
  class WorkingFolder
  {
  public:
    explicit WorkingFolder(const std::string& aFolder);
    ~WorkingFolder();

  private:
    std::string myOld;
  };

  // Copies the shared type files (data/types) into aFolder/types.
  void CopyTypes(const std::string& aFolder);
  // Compiles aText as aFolder/aName.velm into aName.zek; the ".zek" path.
  std::string CompileText(const std::string& aFolder, const std::string& aName, const std::string& aText);
  // A game data document named "gamedata.zek" in aFolder with the five
  // documents it requires; anExtraMembers go into its ZavData record and
  // somePlayStateMembers into its "myPlayState".
  std::string MakeGameData(const std::string& aFolder, const std::string& anExtraMembers,
                           const std::string& aGameModes = "", const std::string& somePlayStateMembers = "");

  // Sets the game clock for a scope.
  class GameTime
  {
  public:
    explicit GameTime(float aTime);
    ~GameTime();
    void Set(float aTime);

  private:
    float myOld;
  };

  // The error messages and debug lines logged while alive.
  class LogCapture
  {
  public:
    LogCapture();
    ~LogCapture();
    int CountErrors(const std::string& aPart) const;
    int CountDebug(const std::string& aPart) const;
    const std::vector<std::string>& Errors() const { return myErrors.myLines; }

  private:
    struct Listener : public KC_DebugListener
    {
      void Print(const char* aText) override { myLines.push_back(aText); }
      std::vector<std::string> myLines;
    };
    Listener myDebug;
    Listener myErrors;
  };
}
