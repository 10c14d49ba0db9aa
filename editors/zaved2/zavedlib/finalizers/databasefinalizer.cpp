/*
 * Reduces the type databases to what the scanned maps use. Finalize compiles the hub document,
 * derives the three target paths from it, gathers the maps to read and gives all of this to
 * dbOptimizer2. The map name decides both the targets and the scan list. Failures after the hub
 * has compiled end in the same optimiser error, which carries the messages the problem handler
 * captured on the way.
 */
#include "databasefinalizer.h"

#include "dboptimizer2.h"
#include "kc_debug.h"
#include "velmcompiler.h"
#include "velminstanceignorer.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "velmutils.h"
#include "zavedconfig.h"
#include "zaveddatabase.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

#include <memory>

namespace
{
  enum
  {
    REASON_VELM_COMPILE = 7,
    REASON_OPTIMIZER = 62,
    SOLUTION_LATEST_VERSION = 3,
    SOLUTION_EARLIER_MESSAGES = 10,
  };

  // The hub's three game databases, in the optimiser's order.
  const char* const ourTargetMembers[] = {"myDatabase.myGamePropTypesFile", "myDatabase.myGameCharactersFile",
                                          "myDatabase.myGameSoundFile"};

  void locAddError(int aReason, int aSolution, bool aVelmLinesFlag)
  {
    ZavedProblemHandler* locHandler = ZavedProblemHandler::GetInstance();
    if (!locHandler)
      return;
    // A failed hub compile is explained by the Velm messages, the other failures by the captured
    // log lines. Without a problem handler nothing is added, and the caller still returns false.
    const KC_GrowingArray<KC_String> locLines =
      aVelmLinesFlag ? locHandler->GetVelmMessages() : locHandler->GetCapturedMessages();
    locHandler->AddError(0, DatabaseFinalizer::ourOperation, aReason, aSolution, &locLines, nullptr);
  }

  // The three target databases: per map "<base>/<map>/<name>_<map>.zek",
  // game-wide the hub's names in their Zek form. False when the hub lacks
  // one of them.
  bool locFindTargets(VelmNameSpace& aHub, const char* aMapName, const KC_String& aBaseFolder, KC_String someTargets[3])
  {
    for (int i = 0; i < 3; ++i)
    {
      VelmType* locMember = aHub.FindInstance(ourTargetMembers[i], false);
      const char* locValue = locMember ? locMember->GetValue() : nullptr;
      // An empty value counts as missing, since no file name could be formed from it.
      if (!locValue || !*locValue)
      {
        KC_ERROR("The database hub file '%s' does not name '%s'", DatabaseFinalizer::ourHubFile, ourTargetMembers[i]);
        return false;
      }
      // With base folder "maps", map "harbour" and a hub file whose base name is "props", the
      // target is "maps/harbour/props_harbour.zek".
      if (aMapName)
        someTargets[i].Format("%s/%s/%s_%s.zek", aBaseFolder.GetString(), aMapName,
                              VelmUtils::GetBaseName(locValue).GetString(), aMapName);
      else
        someTargets[i].Format("%s.zek", VelmUtils::RemoveExtension(locValue).GetString());
    }
    return true;
  }
}

const char* const DatabaseFinalizer::ourHubFile = "database/database.velm";

DatabaseFinalizer::DatabaseFinalizer() : IFinalizer(nullptr, "DATABASE"), myMultiplayerBuildFlag(nullptr)
{
  myMultiplayerBuildFlag = new FinalizerFlag("MP build", "Scan only the files referenced in multiplayer.velm", this);
  myFlags.Add(myMultiplayerBuildFlag);
}

bool DatabaseFinalizer::Finalize(const char* aMapName, EDC_IProgress* aProgress)
{
  // The hub names the databases; nothing is touched without it.
  VelmNameSpace locHub;
  VelmTypeManager locHubTypes;
  EverythingIgnorer locIgnorer;
  if (!VelmCompiler::Compile(locHub, ourHubFile, &locHubTypes, &locIgnorer))
  {
    KC_ERROR("Failed to compile the database hub file '%s'", ourHubFile);
    locAddError(REASON_VELM_COMPILE, SOLUTION_LATEST_VERSION, true);
    return false;
  }
  const ZavedFacade* locFacade = ZavedFacade::GetInstance();
  const KC_String locBaseFolder(locFacade ? locFacade->GetMapsFolder().GetString() : "maps");
  KC_String locTargets[3];
  // An empty map name means the game-wide run. It must become null before the targets are looked
  // up, because locFindTargets tests only the pointer.
  if (aMapName && !*aMapName)
    aMapName = nullptr;
  if (!locFindTargets(locHub, aMapName, locBaseFolder, locTargets))
  {
    locAddError(REASON_OPTIMIZER, SOLUTION_EARLIER_MESSAGES, false);
    return false;
  }
  // The maps to read.
  KC_GrowingArray<KC_String> locScanList(32, 32);
  if (aMapName)
  {
    KC_String locMap;
    locMap.Format("%s/%s/%s.velm", locBaseFolder.GetString(), aMapName, aMapName);
    dbOptimizer2::AddMap(locScanList, locMap);
  }
  else
  {
    // The option is read only in the game-wide run; a run for one map ignores it. A null file name
    // asks the scan for every map in the base folder.
    const bool locMultiplayerOnly = myMultiplayerBuildFlag->myValue;
    if (!dbOptimizer2::Scan(locScanList, locMultiplayerOnly ? ZavedConfig::GetZavedPath("myMultiplayerFile") : nullptr,
                            locBaseFolder))
    {
      locAddError(REASON_OPTIMIZER, SOLUTION_EARLIER_MESSAGES, false);
      return false;
    }
  }
  std::unique_ptr<ZavedDatabase> locDatabase(ZavedDatabase::Create(ZavedConfig::GetZavedPath("myDatabaseFile")));
  if (!locDatabase)
    KC_ERROR("Failed to load the editor's type databases from '%s'", ZavedConfig::GetZavedPath("myDatabaseFile"));
  // The optimiser gets a plain pointer to the database. It is declared after the owner and so
  // destroyed first. It is built even when loading failed, but the test below then keeps Optimize
  // from running.
  dbOptimizer2 locOptimizer(locDatabase.get(), ZavedConfig::GetZavedPath("myXPropTypeFile"),
                            ZavedConfig::GetZavedPath("myCharacterTypeFile"), ZavedConfig::GetZavedPath("mySoundTypeFile"),
                            locTargets[0], locTargets[1], locTargets[2]);
  if (locDatabase && locOptimizer.Optimize(locScanList, aProgress))
    return true;
  locAddError(REASON_OPTIMIZER, SOLUTION_EARLIER_MESSAGES, false);
  return false;
}

KC_String DatabaseFinalizer::GetName() const
{
  return "Database finalizer";
}

KC_String DatabaseFinalizer::GetDescription() const
{
  return "This finalizer optimises the game database to reduce it size and thereby loading times ingame.";
}

KC_String DatabaseFinalizer::GetSkipWarning() const
{
  return "Warning: Game database may be corrupt!";
}
