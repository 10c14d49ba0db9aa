// The process-wide entry to the game's global data: the global data document
// and the six documents it names (feedback, spawners, teams, game modes,
// global script events, generic unit feedback), with the nodes the rest of
// the system reads; and the per-user folders for saves, replays, profiles,
// screenshots, downloads, mods and custom maps.
#pragma once

class Zek;

class SYCO_Directory
{
public:
  // The existing instance, or a new one loaded from aPath; null when the
  // loading fails.
  static SYCO_Directory* Create(const char* aPath);
  static void Destroy();
  static bool Exists() { return ourInstance != nullptr; }

  // Each asserts "ourInstance" when there is none and then gives null.
  static const Zek* GetZavData();
  static const Zek* GetRootDocument();
  static const Zek* GetFeedbackData();
  static const Zek* GetGenericUnitFeedback();
  static const Zek* GetSpawnerDefinitions();
  static const Zek* GetTeams();
  static const Zek* GetGlobalScriptEvents();
  // Member aName of "GameModes" (a dotted path).
  static const Zek* GetGameMode(const char* aName);

  // The user folders, created when missing; null after a logged error.
  static const char* GetSaveGameDirectory();
  static const char* GetContentDownloadDirectory();
  static const char* GetModDirectory();
  static const char* GetReplayDirectory();
  static const char* GetTempDirectory();
  static const char* GetProfilesDirectory();
  static const char* GetScreenShotsDirectory();
  static const char* GetCustomMapsDirectory();

private:
  enum
  {
    DOC_ROOT,
    DOC_FEEDBACK,
    DOC_SPAWNERS,
    DOC_TEAMS,
    DOC_GAMEMODES,
    DOC_SCRIPTEVENTS,
    DOC_UNITFEEDBACK,
    NUM_DOCS
  };

  SYCO_Directory();
  ~SYCO_Directory();
  SYCO_Directory(const SYCO_Directory&) = delete;
  SYCO_Directory& operator=(const SYCO_Directory&) = delete;
  bool Init(const char* aPath);
  static const Zek* GetNode(int aDocument);

  Zek* myDocuments[NUM_DOCS];
  const Zek* myNodes[NUM_DOCS];

  static SYCO_Directory* ourInstance;
};
