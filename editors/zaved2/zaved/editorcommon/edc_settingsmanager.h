// The user's editor settings: named int, float and flag options, the shortcut
// record of every command and tool, history lists of recently used texts and
// the colour dialog's custom colours. All of it lives in memory between Init
// and Persist; the registry below the current user is read by Init and
// ResetToDefaults and written by Persist only.
#pragma once

#include "kc_circulararray.h"
#include "kc_growingarray.h"
#include "kc_string.h"

#include <cstdint>

class EDC_IProgress;
class EDC_Registry;
class VelmType;

// One option; which of the three values counts follows from the array the
// record lies in.
struct EDC_OptionTuple
{
  KC_String myName;
  uint32_t myNameHash = 0;
  union
  {
    int myInt;
    float myFloat;
    bool myBool;
  } myValue = {0};
};

// The shortcut of one command or tool. Commands keep a pointer to their
// record, so a change takes effect at once.
struct EDC_ShortcutConfig
{
  KC_String myCommandGUIName = "<empty>";
  KC_String myName = "<empty>";
  uint32_t myNameHash = 0;
  bool myShiftFlag = false;
  bool myCtrlFlag = false;
  int myShortcutKey = -1;
  KC_String myKeyText = "<empty>";
  int myGestureId = -1;
};

// A named ring of the last 20 texts, read back oldest first.
struct EDC_HistoryList
{
  enum { NR_OF_ENTRIES = 20 };
  EDC_HistoryList() : myEntries(NR_OF_ENTRIES) {}
  // Appends, overwriting the oldest entry when all places are full.
  void AddEntry(const char* anEntry);

  KC_String myName;
  uint32_t myNameHash = 0;
  KC_CircularArray<KC_String> myEntries;
};

// One colour of the colour dialog, a COLORREF: red in the low byte.
struct EDC_CustomColor
{
  KC_String myName;
  uint32_t myNameHash = 0;
  uint32_t myValue = 0;
};

class EDC_SettingsManager
{
public:
  // Builds the single instance below HKEY_CURRENT_USER\aRegistryPath and runs
  // Init; null (and no instance) when Init fails. The two Velm instances are
  // the configuration's "myToolsAndCommands" and "myDefaultOptions".
  static EDC_SettingsManager* Create(const char* aRegistryPath, VelmType* aCommandsVelm, VelmType* anOptionsVelm,
                                     EDC_IProgress* aProgress);
  static EDC_SettingsManager* GetInstance();
  static bool HasInstance() { return ourInstance != nullptr; }
  static void Destroy();

  void SetProgress(EDC_IProgress* aProgress) { myProgress = aProgress; }

  bool Init();
  // Writes options, shortcuts, history lists and colours back; what was
  // written before a failing step stays.
  bool Persist();
  // Empties everything, deletes the values held directly in the root key (the
  // window placements) and runs Init again.
  bool ResetToDefaults(VelmType* aCommandsVelm, VelmType* anOptionsVelm);

  // False when the option is not in the array of that type (aValue untouched).
  bool GetInt(const char* aName, int& aValue) const;
  bool GetFloat(const char* aName, float& aValue) const;
  bool GetBool(const char* aName, bool& aValue) const;
  // Changes the record of that type and name, or appends one.
  void SetInt(const char* aName, int aValue);
  void SetFloat(const char* aName, float aValue);
  void SetBool(const char* aName, bool aValue);

  EDC_ShortcutConfig* FindConfig(const char* aCommandName) const;
  KC_GrowingArray<EDC_ShortcutConfig*> GetConfigs() const { return myConfigs; }
  bool IsShortcutUsed(int aKeyCode, bool aShiftFlag, bool aCtrlFlag) const;
  static const char* GetKeyName(int aKeyCode);

  bool GetHistoryList(const char* aListName, KC_CircularArray<KC_String>*& aList) const;
  bool AddToHistoryList(const char* aListName, const char* anEntry);

  void GetCustomColors(KC_GrowingArray<int>& anOut) const;
  void ClearCustomColors();
  bool AddCustomColor(const char* aName, uint32_t aColor);

  const KC_String& GetRegistryPath() const { return myRegistryPath; }

private:
  EDC_SettingsManager(const char* aRegistryPath, VelmType* aCommandsVelm, VelmType* anOptionsVelm,
                      EDC_IProgress* aProgress);
  ~EDC_SettingsManager();
  EDC_SettingsManager(const EDC_SettingsManager&) = delete;
  EDC_SettingsManager& operator=(const EDC_SettingsManager&) = delete;

  bool SetupTuples();
  bool SetupConfigs();
  bool WriteDefaultConfigs();
  bool SetupLists();
  bool SetupCustomColors();
  bool PersistTuples();
  bool PersistConfigs();
  bool PersistLists();
  bool PersistCustomColors();

  // Records the option text under its type; false when the array cannot grow.
  bool ClassifyOption(const KC_String& aName, const KC_String& aText);
  bool EnterKey(const char* aSubPath, const char* anOperation);
  bool LeaveKey(const char* anOperation);
  void DeleteRecords();

  void ReportRange(int aCount, const char* aText);
  void ReportStep();

  static EDC_SettingsManager* ourInstance;

  KC_GrowingArray<EDC_ShortcutConfig*> myConfigs;
  KC_GrowingArray<EDC_OptionTuple*> myIntOptions;
  KC_GrowingArray<EDC_OptionTuple*> myFloatOptions;
  KC_GrowingArray<EDC_OptionTuple*> myBoolOptions;
  KC_GrowingArray<EDC_HistoryList*> myHistoryLists;
  KC_GrowingArray<EDC_CustomColor*> myCustomColors;
  VelmType* myCommandsVelm;
  VelmType* myOptionsVelm;
  EDC_Registry* myRegistry;
  KC_String myRegistryPath;
  EDC_IProgress* myProgress;
};
