/*
 * Loads the global data document, then the documents whose file names it holds, and keeps for each
 * a document pointer and one node pointer under the same index. Create publishes the instance only
 * after Init has succeeded, so the getters, which go through that instance, see a loaded set until
 * Destroy. The folder getters do not need the instance: each one has its own static string that
 * UserFolder fills and checks on every call.
 */
#include "syco_directory.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_string.h"
#include "kc_systempaths.h"
#include "kf_file.h"
#include "zek.h"

#include <new>

SYCO_Directory* SYCO_Directory::ourInstance = nullptr;

namespace
{
  enum Base
  {
    BASE_USER_DOCUMENTS,
    BASE_COMMON_DOCUMENTS,
    BASE_LOCAL_APPDATA
  };

  // The folder's path kept for the life of the process, or null after the
  // error when it cannot be found or made.
  const char* UserFolder(KC_String& aStorage, Base aBase, const char* aSubFolder, const char* anError)
  {
    bool locFound = false;
    switch (aBase)
    {
    case BASE_USER_DOCUMENTS:
      locFound = KC_SystemPaths::GetUserDocumentsPath(aStorage, aSubFolder);
      break;
    case BASE_COMMON_DOCUMENTS:
      locFound = KC_SystemPaths::GetCommonDocumentsPath(aStorage, aSubFolder);
      break;
    case BASE_LOCAL_APPDATA:
      locFound = KC_SystemPaths::GetLocalAppDataPath(aStorage, aSubFolder);
      break;
    }
    // The short circuit matters here: CreatePath runs only when the folder does not exist yet, and
    // the last IsDirectory confirms the result whether the folder was found or just made.
    if (!locFound || aStorage.IsEmpty() || (!KF_File::IsDirectory(aStorage) && !KF_File::CreatePath(aStorage)) ||
        !KF_File::IsDirectory(aStorage))
    {
      KC_ERROR("%s", anError);
      // Empties the string so that a path that failed the check does not stay behind in the
      // getter's static storage.
      aStorage.Clear();
      return nullptr;
    }
    // The pointer leads into aStorage, which is why callers pass a static string. A later call of
    // the same getter refills that string, so text needed for longer has to be copied.
    return aStorage.GetString();
  }
}

SYCO_Directory::SYCO_Directory()
{
  // Init may stop halfway, and the destructor deletes every slot, so each slot has to be null
  // until its document is loaded.
  for (int i = 0; i < NUM_DOCS; ++i)
  {
    myDocuments[i] = nullptr;
    myNodes[i] = nullptr;
  }
}

SYCO_Directory::~SYCO_Directory()
{
  for (int i = 0; i < NUM_DOCS; ++i)
  {
    delete myDocuments[i];
    myDocuments[i] = nullptr;
    // Nodes are parts of the documents and are not deleted themselves; they lose their meaning
    // once the document is gone.
    myNodes[i] = nullptr;
  }
}

SYCO_Directory* SYCO_Directory::Create(const char* aPath)
{
  // With an instance in place aPath is ignored; loading another file takes a Destroy first.
  if (ourInstance)
    return ourInstance;
  SYCO_Directory* locDirectory = new (std::nothrow) SYCO_Directory();
  if (!locDirectory)
    return nullptr;
  if (!locDirectory->Init(aPath))
  {
    // The destructor also frees the documents that were loaded before Init failed.
    delete locDirectory;
    return nullptr;
  }
  ourInstance = locDirectory;
  return ourInstance;
}

// Harmless without an instance, and Create may be called again afterwards. Nodes handed out
// earlier must not be used after this.
void SYCO_Directory::Destroy()
{
  delete ourInstance;
  ourInstance = nullptr;
}

bool SYCO_Directory::Init(const char* aPath)
{
  // A loaded root document marks the object as used; a second pass would overwrite the pointers
  // that own the documents.
  if (myDocuments[DOC_ROOT])
    return false;
  if (!aPath || !aPath[0])
    return false;
  myDocuments[DOC_ROOT] = Zek::Create(aPath, false);
  if (!myDocuments[DOC_ROOT])
    return false;
  myNodes[DOC_ROOT] = myDocuments[DOC_ROOT]->GetMember("ZavData");
  if (!myNodes[DOC_ROOT])
    return false;
  const Zek* locRoot = myNodes[DOC_ROOT];

  // The general feedback document is optional.
  if (const char* locFeedback = locRoot->GetMemberValue("myPlayState.myPlayer.myGeneralFeedbackFile", 2))
  {
    // An empty name, a failed load or a missing FeedbackData member does not stop Init;
    // GetFeedbackData then gives null.
    if (locFeedback[0])
    {
      myDocuments[DOC_FEEDBACK] = Zek::Create(locFeedback, false);
      if (myDocuments[DOC_FEEDBACK])
        myNodes[DOC_FEEDBACK] = myDocuments[DOC_FEEDBACK]->GetMember("FeedbackData");
    }
  }

  // One row ties a slot to the root member holding the file name and to the member of the loaded
  // file kept as its node.
  struct Required
  {
    int myDocument;
    const char* myPath;
    const char* myNode;
  };
  static const Required locRequired[] = {
    {DOC_SPAWNERS, "myPlayState.mySpawnerConfigFile", "SpawnerDefinitions"},
    {DOC_TEAMS, "myPlayState.myTeamConfigFile", "myTeams"},
    {DOC_GAMEMODES, "myPlayState.myGameModeFile", "GameModes"},
    {DOC_SCRIPTEVENTS, "myPlayState.myGlobalScriptEventsFile", "myGlobalScriptEvents"},
    {DOC_UNITFEEDBACK, "myPlayState.myGenericUnitFeedbackFile", "GenericUnitFeedback"},
  };
  for (const Required& locEntry : locRequired)
  {
    const char* locFile = locRoot->GetMemberValue(locEntry.myPath);
    if (!locFile || !locFile[0])
      return false;
    myDocuments[locEntry.myDocument] = Zek::Create(locFile, false);
    if (!myDocuments[locEntry.myDocument])
      return false;
    // A document that loads but lacks the named member is accepted: the node stays null and the
    // matching getter returns null, so callers have to test for it.
    myNodes[locEntry.myDocument] = myDocuments[locEntry.myDocument]->GetMember(locEntry.myNode);
  }
  return true;
}

const Zek* SYCO_Directory::GetNode(int aDocument)
{
  KC_ASSERT(ourInstance);
  return ourInstance ? ourInstance->myNodes[aDocument] : nullptr;
}

const Zek* SYCO_Directory::GetZavData()
{
  return GetNode(DOC_ROOT);
}

// Gives the whole document, while GetZavData gives its ZavData member.
const Zek* SYCO_Directory::GetRootDocument()
{
  KC_ASSERT(ourInstance);
  return ourInstance ? ourInstance->myDocuments[DOC_ROOT] : nullptr;
}

const Zek* SYCO_Directory::GetFeedbackData()
{
  return GetNode(DOC_FEEDBACK);
}

const Zek* SYCO_Directory::GetGenericUnitFeedback()
{
  return GetNode(DOC_UNITFEEDBACK);
}

const Zek* SYCO_Directory::GetSpawnerDefinitions()
{
  return GetNode(DOC_SPAWNERS);
}

const Zek* SYCO_Directory::GetTeams()
{
  return GetNode(DOC_TEAMS);
}

const Zek* SYCO_Directory::GetGlobalScriptEvents()
{
  return GetNode(DOC_SCRIPTEVENTS);
}

const Zek* SYCO_Directory::GetGameMode(const char* aName)
{
  const Zek* locModes = GetNode(DOC_GAMEMODES);
  return locModes && aName ? locModes->GetMember(aName) : nullptr;
}

const char* SYCO_Directory::GetSaveGameDirectory()
{
  static KC_String ourPath;
  return UserFolder(ourPath, BASE_USER_DOCUMENTS, "Savegames/",
                    "SYCO_Directory::GetSaveGameDirectory: Unable to find/create directory for savegames");
}

const char* SYCO_Directory::GetContentDownloadDirectory()
{
  static KC_String ourPath;
  return UserFolder(ourPath, BASE_USER_DOCUMENTS, "Downloaded/",
                    "SYCO_Directory::GetContentDownloadDirectory: Unable to find/create directory for downloaded");
}

const char* SYCO_Directory::GetModDirectory()
{
  static KC_String ourPath;
  return UserFolder(ourPath, BASE_COMMON_DOCUMENTS, "Mods/",
                    "SYCO_Directory::GetModDirectory: Unable to find/create directory for mods");
}

const char* SYCO_Directory::GetReplayDirectory()
{
  static KC_String ourPath;
  return UserFolder(ourPath, BASE_USER_DOCUMENTS, "Replay/",
                    "SYCO_Directory::GetReplayDirectory: Unable to find/create directory");
}

const char* SYCO_Directory::GetTempDirectory()
{
  static KC_String ourPath;
  return UserFolder(ourPath, BASE_LOCAL_APPDATA, "Temp/",
                    "SYCO_Directory::GetTempDirectory: Unable to find/create directory");
}

const char* SYCO_Directory::GetProfilesDirectory()
{
  static KC_String ourPath;
  return UserFolder(ourPath, BASE_LOCAL_APPDATA, "Profiles/",
                    "SYCO_Directory::GetProfilesDirectory: Unable to find/create directory");
}

const char* SYCO_Directory::GetScreenShotsDirectory()
{
  static KC_String ourPath;
  return UserFolder(ourPath, BASE_USER_DOCUMENTS, "Screenshots/",
                    "SYCO_Directory::GetScreenShotsDirectory: Unable to find/create directory");
}

const char* SYCO_Directory::GetCustomMapsDirectory()
{
  static KC_String ourPath;
  return UserFolder(ourPath, BASE_USER_DOCUMENTS, "Custom maps/",
                    "SYCO_Directory::GetCustomMapsDirectory: Unable to find/create directory");
}
