#include "edc_settingsmanager.h"

#include "edc_iprogress.h"
#include "edc_registry.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "velmtype.h"

#include <cstring>
#include <new>

// Step failures are logged as "<operation>(), line <n> : <message>".
#define EDC_SETTINGS_ERROR(anOperation, aMessage) KC_ERROR("%s(), line %d : %s", anOperation, __LINE__, aMessage)

EDC_SettingsManager* EDC_SettingsManager::ourInstance = nullptr;

namespace
{
  const char* const locOptionsKey = "\\Options";
  const char* const locCommandsKey = "\\Commands";
  const char* const locHistoryKey = "\\History";
  const char* const locColorsKey = "\\Custom Colors";

  // Names of the virtual-key codes 0 to 255 without their VK_ prefix.
  struct KeyNameTable
  {
    const char* myNames[256];

    KeyNameTable()
    {
      static const char* const locDigits[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
      static const char* const locLetters[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                                 "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
      static const char* const locNumpad[10] = {"NUMPAD0", "NUMPAD1", "NUMPAD2", "NUMPAD3", "NUMPAD4",
                                                "NUMPAD5", "NUMPAD6", "NUMPAD7", "NUMPAD8", "NUMPAD9"};
      static const char* const locFunctionKeys[24] = {"F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",
                                                      "F9",  "F10", "F11", "F12", "F13", "F14", "F15", "F16",
                                                      "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};
      struct Named
      {
        int myCode;
        const char* myName;
      };
      static const Named locNamed[] = {
        {1, "LBUTTON"}, {2, "RBUTTON"}, {3, "CANCEL"}, {4, "MBUTTON"}, {5, "XBUTTON1"}, {6, "XBUTTON2"},
        {8, "BACK"}, {9, "TAB"}, {12, "CLEAR"}, {13, "RETURN"}, {16, "SHIFT"}, {17, "CONTROL"}, {18, "MENU"},
        {19, "PAUSE"}, {20, "CAPITAL"}, {21, "KANA"}, {23, "JUNJA"}, {24, "FINAL"}, {25, "KANJI"},
        {27, "ESCAPE"}, {28, "CONVERT"}, {29, "NONCONVERT"}, {30, "ACCEPT"}, {31, "MODECHANGE"},
        {32, "SPACE"}, {33, "PRIOR"}, {34, "NEXT"}, {35, "END"}, {36, "HOME"}, {37, "LEFT"}, {38, "UP"},
        {39, "RIGHT"}, {40, "DOWN"}, {41, "SELECT"}, {42, "PRINT"}, {43, "EXECUTE"}, {44, "SNAPSHOT"},
        {45, "INSERT"}, {46, "DELETE"}, {47, "HELP"}, {58, ":"}, {59, ";"}, {60, "<"}, {61, "="}, {62, ">"},
        {63, "?"}, {91, "LWIN"}, {92, "RWIN"}, {93, "APPS"}, {95, "SLEEP"}, {106, "MULTIPLY"}, {107, "ADD"},
        {108, "SEPARATOR"}, {109, "SUBTRACT"}, {110, "DECIMAL"}, {111, "DIVIDE"}, {144, "NUMLOCK"},
        {145, "SCROLL"}, {146, "OEM_NEC_EQUAL"}, {147, "OEM_FJ_MASSHOU"}, {148, "OEM_FJ_TOUROKU"},
        {149, "OEM_FJ_LOYA"}, {150, "OEM_FJ_ROYA"}, {160, "LSHIFT"}, {161, "RSHIFT"}, {162, "LCONTROL"},
        {163, "RCONTROL"}, {164, "LMENU"}, {165, "RMENU"}, {166, "BROWSER_BACK"}, {167, "BROWSER_FORWARD"},
        {168, "BROWSER_REFRESH"}, {169, "BROWSER_STOP"}, {170, "BROWSER_SEARCH"}, {171, "BROWSER_FAVORITES"},
        {172, "BROWSER_HOME"}, {173, "VOLUME_MUTE"}, {174, "VOLUME_DOWN"}, {175, "VOLUME_UP"},
        {176, "MEDIA_NEXT_TRACK"}, {177, "MEDIA_PREV_TRACK"}, {178, "MEDIA_STOP"}, {179, "MEDIA_PLAY_PAUSE"},
        {180, "LAUNCH_MAIL"}, {181, "LAUNCH_MEDIA_SELECT"}, {182, "LAUNCH_APP1"}, {183, "LAUNCH_APP2"},
        {186, "OEM_1"}, {187, "OEM_PLUS"}, {188, "OEM_COMMA"}, {189, "OEM_MINUS"}, {190, "OEM_PERIOD"},
        {191, "OEM_2"}, {192, "OEM_3"}, {219, "OEM_4"}, {220, "OEM_5"}, {221, "OEM_6"}, {222, "OEM_7"},
        {223, "OEM_8"}, {225, "OEM_AX"}, {226, "OEM_102"}, {227, "ICO_HELP"}, {228, "ICO_00"},
        {229, "PROCESSKEY"}, {230, "ICO_CLEAR"}, {231, "PACKET"}, {233, "OEM_RESET"}, {234, "OEM_JUMP"},
        {235, "OEM_PA1"}, {236, "OEM_PA2"}, {237, "OEM_PA3"}, {238, "OEM_WSCTRL"}, {239, "OEM_CUSEL"},
        {240, "OEM_ATTN"}, {241, "OEM_FINISH"}, {242, "OEM_COPY"}, {243, "OEM_AUTO"}, {244, "OEM_ENLW"},
        {245, "OEM_BACKTAB"}, {246, "ATTN"}, {247, "CRSEL"}, {248, "EXSEL"}, {249, "EREOF"}, {250, "PLAY"},
        {251, "ZOOM"}, {252, "NONAME"}, {253, "PA1"}, {254, "OEM_CLEAR"},
      };
      for (const char*& locName : myNames)
        locName = "UNDEFINED";
      for (int i = 0; i < 10; ++i)
        myNames[48 + i] = locDigits[i];
      for (int i = 0; i < 26; ++i)
        myNames[65 + i] = locLetters[i];
      for (int i = 0; i < 10; ++i)
        myNames[96 + i] = locNumpad[i];
      for (int i = 0; i < 24; ++i)
        myNames[112 + i] = locFunctionKeys[i];
      for (const Named& locEntry : locNamed)
        myNames[locEntry.myCode] = locEntry.myName;
    }
  };

  template <class Record>
  Record* locFind(const KC_GrowingArray<Record*>& someRecords, const char* aName)
  {
    if (!aName)
      return nullptr;
    const uint32_t locHash = KC_Adler32Hash(aName);
    for (Record* locRecord : someRecords)
      if (locRecord->myNameHash == locHash && strcmp(locRecord->myName.GetString(), aName) == 0)
        return locRecord;
    return nullptr;
  }

  template <class Record>
  void locDeleteAll(KC_GrowingArray<Record*>& someRecords)
  {
    for (Record* locRecord : someRecords)
      delete locRecord;
    someRecords.RemoveAll();
  }

  bool locLowerEquals(const KC_String& aText, const char* aLower)
  {
    return KC_StrCmpNoCase(aText.GetString(), aLower) == 0;
  }

  // An integer member of a configuration record: a number, or TRUE/FALSE;
  // the default when the record lacks it.
  int locReadIntMember(VelmType* aRecord, const char* aPath, int aDefault)
  {
    VelmType* locMember = aRecord->FindMember(aPath);
    if (!locMember)
      return aDefault;
    const char* locText = locMember->GetValue();
    if (!locText || !locText[0])
      return aDefault;
    if (KC_StrCmpNoCase(locText, "TRUE") == 0)
      return 1;
    if (KC_StrCmpNoCase(locText, "FALSE") == 0)
      return 0;
    return KC_AtoI(locText);
  }
}

void EDC_HistoryList::AddEntry(const char* anEntry)
{
  myEntries.Add(KC_String(anEntry ? anEntry : ""));
}

EDC_SettingsManager::EDC_SettingsManager(const char* aRegistryPath, VelmType* aCommandsVelm,
                                         VelmType* anOptionsVelm, EDC_IProgress* aProgress)
  : myConfigs(100, 25, false)
  , myIntOptions(20, 10, false)
  , myFloatOptions(20, 10, false)
  , myBoolOptions(20, 10, false)
  , myHistoryLists(3, 1, false)
  , myCustomColors(3, 1, false)
  , myCommandsVelm(aCommandsVelm)
  , myOptionsVelm(anOptionsVelm)
  , myRegistry(nullptr)
  , myRegistryPath(aRegistryPath ? aRegistryPath : "")
  , myProgress(aProgress)
{
}

EDC_SettingsManager::~EDC_SettingsManager()
{
  DeleteRecords();
  delete myRegistry;
}

EDC_SettingsManager* EDC_SettingsManager::Create(const char* aRegistryPath, VelmType* aCommandsVelm,
                                                 VelmType* anOptionsVelm, EDC_IProgress* aProgress)
{
  if (ourInstance)
  {
    KC_ERROR("Cannot create the settings manager: one exists already");
    return nullptr;
  }
  EDC_SettingsManager* locManager =
    new (std::nothrow) EDC_SettingsManager(aRegistryPath, aCommandsVelm, anOptionsVelm, aProgress);
  if (!locManager)
  {
    KC_ERROR("Cannot create the settings manager: out of memory");
    return nullptr;
  }
  if (!locManager->Init())
  {
    delete locManager;
    return nullptr;
  }
  ourInstance = locManager;
  return ourInstance;
}

EDC_SettingsManager* EDC_SettingsManager::GetInstance()
{
  KC_ASSERT(ourInstance);
  return ourInstance;
}

void EDC_SettingsManager::Destroy()
{
  delete ourInstance;
  ourInstance = nullptr;
}

void EDC_SettingsManager::DeleteRecords()
{
  locDeleteAll(myConfigs);
  locDeleteAll(myIntOptions);
  locDeleteAll(myFloatOptions);
  locDeleteAll(myBoolOptions);
  locDeleteAll(myHistoryLists);
  locDeleteAll(myCustomColors);
}

void EDC_SettingsManager::ReportRange(int aCount, const char* aText)
{
  if (!myProgress)
    return;
  myProgress->SetSubTaskRange(aCount);
  myProgress->SetSubTaskText(aText);
}

void EDC_SettingsManager::ReportStep()
{
  if (myProgress)
    myProgress->StepSubTask();
}

bool EDC_SettingsManager::EnterKey(const char* aSubPath, const char* anOperation)
{
  KC_String locPath = myRegistryPath;
  locPath += aSubPath;
  if (!myRegistry->SetPath(locPath, true))
  {
    EDC_SETTINGS_ERROR(anOperation, "Failed to set registry key");
    return false;
  }
  return true;
}

bool EDC_SettingsManager::LeaveKey(const char* anOperation)
{
  if (!myRegistry->SetPath(myRegistryPath, false))
  {
    EDC_SETTINGS_ERROR(anOperation, "Failed to reset registry key");
    return false;
  }
  return true;
}

// ---- Init and Persist ------------------------------------------------------------------

bool EDC_SettingsManager::Init()
{
  const char* const locOperation = "EDC_SettingsManager::Init";
  if (myProgress)
    myProgress->SetTaskText("Initializing settingsmanager...");
  delete myRegistry;
  myRegistry = new (std::nothrow) EDC_Registry();
  if (!myRegistry || !myRegistry->SetRootKey(EDC_Registry::ROOT_CURRENT_USER) ||
      !myRegistry->SetPath(myRegistryPath, true))
  {
    delete myRegistry;
    myRegistry = nullptr;
    EDC_SETTINGS_ERROR(locOperation, "Failed to set registry key");
    return false;
  }
  if (!SetupTuples())
  {
    EDC_SETTINGS_ERROR(locOperation, "Failed to setup tuples");
    return false;
  }
  if (!SetupConfigs())
  {
    EDC_SETTINGS_ERROR(locOperation, "Failed to setup configs");
    return false;
  }
  if (!SetupLists())
  {
    EDC_SETTINGS_ERROR(locOperation, "Failed to setup history lists");
    return false;
  }
  if (!SetupCustomColors())
  {
    EDC_SETTINGS_ERROR(locOperation, "Failed to setup custom colors");
    return false;
  }
  if (myProgress)
    myProgress->StepTask();
  return true;
}

bool EDC_SettingsManager::Persist()
{
  const char* const locOperation = "EDC_SettingsManager::Persist";
  if (myProgress)
    myProgress->SetTaskText("Persisting settings manager...");
  if (!myRegistry)
  {
    EDC_SETTINGS_ERROR(locOperation, "No registry to persist to");
    return false;
  }
  if (!PersistTuples())
  {
    EDC_SETTINGS_ERROR(locOperation, "Failed to persist tuples");
    return false;
  }
  if (!PersistConfigs())
  {
    EDC_SETTINGS_ERROR(locOperation, "Failed to persist shortcut configs");
    return false;
  }
  if (!PersistLists())
  {
    EDC_SETTINGS_ERROR(locOperation, "Failed to persist file history lists");
    return false;
  }
  if (!PersistCustomColors())
  {
    EDC_SETTINGS_ERROR(locOperation, "Failed to persist custom colors lists");
    return false;
  }
  if (myProgress)
    myProgress->StepTask();
  return true;
}

bool EDC_SettingsManager::ResetToDefaults(VelmType* aCommandsVelm, VelmType* anOptionsVelm)
{
  DeleteRecords();
  if (myRegistry)
    myRegistry->DeleteAllValues(myRegistryPath);
  else
  {
    EDC_Registry locRegistry;
    locRegistry.SetRootKey(EDC_Registry::ROOT_CURRENT_USER);
    locRegistry.DeleteAllValues(myRegistryPath);
  }
  delete myRegistry;
  myRegistry = nullptr;
  myCommandsVelm = aCommandsVelm;
  myOptionsVelm = anOptionsVelm;
  return Init();
}

// ---- Options ---------------------------------------------------------------------------

bool EDC_SettingsManager::ClassifyOption(const KC_String& aName, const KC_String& aText)
{
  EDC_OptionTuple* locTuple = new (std::nothrow) EDC_OptionTuple();
  if (!locTuple)
    return false;
  locTuple->myName = aName;
  locTuple->myNameHash = KC_Adler32Hash(aName);
  const char* const locOperation = "EDC_SettingsManager::SetupTuples";
  bool locAdded = true;
  const double locAsFloat = KC_AtoF(aText);
  const int locAsInt = KC_AtoI(aText);
  if (locLowerEquals(aText, "true") || locLowerEquals(aText, "yes") || locLowerEquals(aText, "false") ||
      locLowerEquals(aText, "no"))
  {
    locTuple->myValue.myBool = locLowerEquals(aText, "true") || locLowerEquals(aText, "yes");
    locAdded = myBoolOptions.Add(locTuple);
    if (!locAdded)
      EDC_SETTINGS_ERROR(locOperation, "Failed to add bool tuple to array");
  }
  else if (strchr(aText, '.') &&
           (locAsFloat != 0.0 || (aText.GetLength() >= 2 && aText[0] == '0' && aText[1] == '.')))
  {
    locTuple->myValue.myFloat = (float)locAsFloat;
    locAdded = myFloatOptions.Add(locTuple);
    if (!locAdded)
      EDC_SETTINGS_ERROR(locOperation, "Failed to add float tuple to array");
  }
  else if ((double)locAsInt == locAsFloat)
  {
    locTuple->myValue.myInt = locAsInt;
    locAdded = myIntOptions.Add(locTuple);
    if (!locAdded)
      EDC_SETTINGS_ERROR(locOperation, "Failed to add to int tuples array");
  }
  else
  {
    // Neither a flag, a decimal nor a whole number (1e5, say): not kept.
    delete locTuple;
    return true;
  }
  if (!locAdded)
    delete locTuple;
  return locAdded;
}

bool EDC_SettingsManager::SetupTuples()
{
  const char* const locOperation = "EDC_SettingsManager::SetupTuples";
  if (!EnterKey(locOptionsKey, locOperation))
    return false;
  const int locNrOfDefaults = myOptionsVelm ? myOptionsVelm->GetNumMembers() : 0;
  ReportRange(locNrOfDefaults, "Initializing options...");
  for (int i = 0; i < locNrOfDefaults; ++i)
  {
    VelmType* locMember = myOptionsVelm->GetMember(i);
    if (locMember && !myRegistry->ValueExists(locMember->GetName()))
    {
      // Text members hold their value in quotes; the option is the text.
      if (!myRegistry->WriteString(locMember->GetName(), VelmType::StripQuotes(locMember->GetValue())))
        KC_ERROR("%s(), line %d : Failed to write the default of option '%s'", locOperation, __LINE__,
                 locMember->GetName());
    }
    ReportStep();
  }
  const int locNrOfValues = myRegistry->GetNumValues();
  ReportRange(locNrOfValues, "Creating option objects...");
  for (int i = 0; i < locNrOfValues; ++i)
  {
    KC_String locName;
    KC_String locText;
    if (myRegistry->EnumStringValue(i, locName, locText) && !ClassifyOption(locName, locText))
      return false;
    ReportStep();
  }
  return LeaveKey(locOperation);
}

bool EDC_SettingsManager::PersistTuples()
{
  const char* const locOperation = "EDC_SettingsManager::PersistTuples";
  ReportRange(myIntOptions.Count() + myFloatOptions.Count() + myBoolOptions.Count(), "Persisting options...");
  if (!EnterKey(locOptionsKey, locOperation))
    return false;
  KC_String locText;
  for (EDC_OptionTuple* locTuple : myIntOptions)
  {
    locText.Format("%d", locTuple->myValue.myInt);
    if (!myRegistry->WriteString(locTuple->myName, locText))
    {
      EDC_SETTINGS_ERROR(locOperation, "Failed to write int option");
      return false;
    }
    ReportStep();
  }
  for (EDC_OptionTuple* locTuple : myFloatOptions)
  {
    locText.Format("%f", (double)locTuple->myValue.myFloat);
    if (!myRegistry->WriteString(locTuple->myName, locText))
    {
      EDC_SETTINGS_ERROR(locOperation, "Failed to write float option");
      return false;
    }
    ReportStep();
  }
  for (EDC_OptionTuple* locTuple : myBoolOptions)
  {
    if (!myRegistry->WriteString(locTuple->myName, locTuple->myValue.myBool ? "true" : "false"))
    {
      EDC_SETTINGS_ERROR(locOperation, "Failed to write flag option");
      return false;
    }
    ReportStep();
  }
  return LeaveKey(locOperation);
}

bool EDC_SettingsManager::GetInt(const char* aName, int& aValue) const
{
  EDC_OptionTuple* locTuple = locFind(myIntOptions, aName);
  if (!locTuple)
    return false;
  aValue = locTuple->myValue.myInt;
  return true;
}

bool EDC_SettingsManager::GetFloat(const char* aName, float& aValue) const
{
  EDC_OptionTuple* locTuple = locFind(myFloatOptions, aName);
  if (!locTuple)
    return false;
  aValue = locTuple->myValue.myFloat;
  return true;
}

bool EDC_SettingsManager::GetBool(const char* aName, bool& aValue) const
{
  EDC_OptionTuple* locTuple = locFind(myBoolOptions, aName);
  if (!locTuple)
    return false;
  aValue = locTuple->myValue.myBool;
  return true;
}

namespace
{
  EDC_OptionTuple* locFindOrAppend(KC_GrowingArray<EDC_OptionTuple*>& someTuples, const char* aName)
  {
    EDC_OptionTuple* locTuple = locFind(someTuples, aName);
    if (locTuple || !aName)
      return locTuple;
    locTuple = new (std::nothrow) EDC_OptionTuple();
    if (!locTuple)
    {
      KC_ERROR("Cannot add the option '%s': out of memory", aName);
      return nullptr;
    }
    locTuple->myName = aName;
    locTuple->myNameHash = KC_Adler32Hash(aName);
    if (!someTuples.Add(locTuple))
    {
      KC_ERROR("Cannot add the option '%s': the option list cannot grow", aName);
      delete locTuple;
      return nullptr;
    }
    return locTuple;
  }
}

void EDC_SettingsManager::SetInt(const char* aName, int aValue)
{
  if (EDC_OptionTuple* locTuple = locFindOrAppend(myIntOptions, aName))
    locTuple->myValue.myInt = aValue;
}

void EDC_SettingsManager::SetFloat(const char* aName, float aValue)
{
  if (EDC_OptionTuple* locTuple = locFindOrAppend(myFloatOptions, aName))
    locTuple->myValue.myFloat = aValue;
}

void EDC_SettingsManager::SetBool(const char* aName, bool aValue)
{
  if (EDC_OptionTuple* locTuple = locFindOrAppend(myBoolOptions, aName))
    locTuple->myValue.myBool = aValue;
}

// ---- Shortcuts -------------------------------------------------------------------------

bool EDC_SettingsManager::WriteDefaultConfigs()
{
  const char* const locOperation = "EDC_SettingsManager::SetupConfigs";
  const int locNrOfCommands = myCommandsVelm ? myCommandsVelm->GetNumMembers() : 0;
  ReportRange(locNrOfCommands, "Initilizing command configuration...");
  for (int i = 0; i < locNrOfCommands; ++i)
  {
    VelmType* locCommand = myCommandsVelm->GetMember(i);
    KC_ASSERT(locCommand);
    if (!locCommand)
      continue;
    if (locReadIntMember(locCommand, "myCommand.myOnlyInternalCommandFlag", 0) != 0)
    {
      ReportStep();
      continue;
    }
    KC_String locPath = myRegistryPath;
    locPath += locCommandsKey;
    locPath += "\\";
    locPath += locCommand->GetName();
    if (!myRegistry->KeyExists(locPath, EDC_Registry::ROOT_CURRENT_USER))
    {
      if (!myRegistry->SetPath(locPath, true))
      {
        EDC_SETTINGS_ERROR(locOperation, "Failed to create registry key");
        return false;
      }
      VelmType* locGuiName = locCommand->FindMember("myCommand.myCommandGUIName");
      const bool locWritten =
        myRegistry->WriteInt("myShortcutKey", locReadIntMember(locCommand, "myCommand.myShortcutKey", -1)) &&
        myRegistry->WriteInt("myShiftFlag", locReadIntMember(locCommand, "myCommand.myShiftFlag", 0)) &&
        myRegistry->WriteInt("myCtrlFlag", locReadIntMember(locCommand, "myCommand.myCtrlFlag", 0)) &&
        myRegistry->WriteInt("myGestureId", locReadIntMember(locCommand, "myCommand.myGestureId", -1)) &&
        myRegistry->WriteString("myCommandGUIName",
                                locGuiName ? VelmType::StripQuotes(locGuiName->GetValue()) : KC_String("<empty>"));
      if (!locWritten)
      {
        EDC_SETTINGS_ERROR(locOperation, "Failed to write the default shortcut");
        return false;
      }
    }
    ReportStep();
  }
  return true;
}

bool EDC_SettingsManager::SetupConfigs()
{
  const char* const locOperation = "EDC_SettingsManager::SetupConfigs";
  if (!WriteDefaultConfigs())
    return false;
  if (!EnterKey(locCommandsKey, locOperation))
    return false;
  const KC_String locCommandsPath = myRegistry->GetPath();
  const int locNrOfKeys = myRegistry->GetNumSubKeys();
  ReportRange(locNrOfKeys, "Creating command config objects...");
  for (int i = 0; i < locNrOfKeys; ++i)
  {
    KC_String locName;
    if (!myRegistry->EnumSubKey(i, locName))
    {
      ReportStep();
      continue;
    }
    KC_String locPath = locCommandsPath;
    locPath += "\\";
    locPath += locName;
    if (!myRegistry->SetPath(locPath, true))
    {
      EDC_SETTINGS_ERROR(locOperation, "Failed to set registry key");
      return false;
    }
    EDC_ShortcutConfig* locConfig = new (std::nothrow) EDC_ShortcutConfig();
    if (!locConfig)
    {
      EDC_SETTINGS_ERROR(locOperation, "Failed to add to config array");
      return false;
    }
    locConfig->myName = locName;
    locConfig->myNameHash = KC_Adler32Hash(locName);
    locConfig->myCommandGUIName = myRegistry->ReadString("myCommandGUIName", "<empty>");
    locConfig->myCtrlFlag = myRegistry->ReadInt("myCtrlFlag", 0) != 0;
    locConfig->myShiftFlag = myRegistry->ReadInt("myShiftFlag", 0) != 0;
    locConfig->myGestureId = myRegistry->ReadInt("myGestureId", -1);
    locConfig->myShortcutKey = myRegistry->ReadInt("myShortcutKey", -1);
    locConfig->myKeyText = GetKeyName(locConfig->myShortcutKey);
    if (!myConfigs.Add(locConfig))
    {
      delete locConfig;
      EDC_SETTINGS_ERROR(locOperation, "Failed to add to config array");
      return false;
    }
    if (!myRegistry->SetPath(locCommandsPath, true))
    {
      EDC_SETTINGS_ERROR(locOperation, "Failed to set registry key");
      return false;
    }
    ReportStep();
  }
  return LeaveKey(locOperation);
}

bool EDC_SettingsManager::PersistConfigs()
{
  const char* const locOperation = "EDC_SettingsManager::PersistConfigs";
  ReportRange(myConfigs.Count(), "Persisting command configurations...");
  for (EDC_ShortcutConfig* locConfig : myConfigs)
  {
    KC_String locPath = myRegistryPath;
    locPath += locCommandsKey;
    locPath += "\\";
    locPath += locConfig->myName;
    if (!myRegistry->SetPath(locPath, true))
    {
      EDC_SETTINGS_ERROR(locOperation, "Failed to set registry key");
      return false;
    }
    const bool locWritten = myRegistry->WriteInt("myShortcutKey", locConfig->myShortcutKey) &&
                            myRegistry->WriteInt("myShiftFlag", locConfig->myShiftFlag ? 1 : 0) &&
                            myRegistry->WriteInt("myCtrlFlag", locConfig->myCtrlFlag ? 1 : 0) &&
                            myRegistry->WriteInt("myGestureId", locConfig->myGestureId) &&
                            myRegistry->WriteString("myCommandGUIName", locConfig->myCommandGUIName);
    if (!locWritten)
    {
      EDC_SETTINGS_ERROR(locOperation, "Failed to write shortcut config");
      return false;
    }
    ReportStep();
  }
  return LeaveKey(locOperation);
}

EDC_ShortcutConfig* EDC_SettingsManager::FindConfig(const char* aCommandName) const
{
  return locFind(myConfigs, aCommandName);
}

bool EDC_SettingsManager::IsShortcutUsed(int aKeyCode, bool aShiftFlag, bool aCtrlFlag) const
{
  for (EDC_ShortcutConfig* locConfig : myConfigs)
    if (locConfig->myShortcutKey == aKeyCode && locConfig->myShiftFlag == aShiftFlag &&
        locConfig->myCtrlFlag == aCtrlFlag)
      return true;
  return false;
}

const char* EDC_SettingsManager::GetKeyName(int aKeyCode)
{
  static const KeyNameTable locTable;
  if (aKeyCode < 0 || aKeyCode > 255)
    return "UNDEFINED";
  return locTable.myNames[aKeyCode];
}

// ---- History lists ---------------------------------------------------------------------

bool EDC_SettingsManager::SetupLists()
{
  const char* const locOperation = "EDC_SettingsManager::SetupLists";
  if (!EnterKey(locHistoryKey, locOperation))
    return false;
  const KC_String locHistoryPath = myRegistry->GetPath();
  const int locNrOfKeys = myRegistry->GetNumSubKeys();
  ReportRange(locNrOfKeys, "Creating history list objects...");
  for (int i = 0; i < locNrOfKeys; ++i)
  {
    KC_String locName;
    if (!myRegistry->EnumSubKey(i, locName))
    {
      ReportStep();
      continue;
    }
    KC_String locPath = locHistoryPath;
    locPath += "\\";
    locPath += locName;
    if (!myRegistry->SetPath(locPath, true))
    {
      EDC_SETTINGS_ERROR(locOperation, "Failed to set registry key");
      return false;
    }
    EDC_HistoryList* locList = new (std::nothrow) EDC_HistoryList();
    if (!locList || locList->myEntries.GetCapacity() != EDC_HistoryList::NR_OF_ENTRIES)
    {
      delete locList;
      EDC_SETTINGS_ERROR(locOperation, "Failed to create history list");
      return false;
    }
    locList->myName = locName;
    locList->myNameHash = KC_Adler32Hash(locName);
    const int locNrOfValues = myRegistry->GetNumValues();
    for (int k = 0; k < locNrOfValues; ++k)
    {
      KC_String locValueName;
      KC_String locEntry;
      if (myRegistry->EnumStringValue(k, locValueName, locEntry))
        locList->AddEntry(locEntry);
    }
    if (!myHistoryLists.Add(locList))
    {
      delete locList;
      EDC_SETTINGS_ERROR(locOperation, "Failed to add to history list array");
      return false;
    }
    ReportStep();
  }
  return LeaveKey(locOperation);
}

bool EDC_SettingsManager::PersistLists()
{
  const char* const locOperation = "EDC_SettingsManager::PersistLists";
  ReportRange(myHistoryLists.Count(), "Persisting history lists...");
  for (EDC_HistoryList* locList : myHistoryLists)
  {
    KC_String locPath = myRegistryPath;
    locPath += locHistoryKey;
    locPath += "\\";
    locPath += locList->myName;
    if (!myRegistry->SetPath(locPath, true))
    {
      EDC_SETTINGS_ERROR(locOperation, "Failed to set registry key");
      return false;
    }
    KC_String locValueName;
    for (int j = 0; j < locList->myEntries.Count(); ++j)
    {
      locValueName.Format("%d", j);
      if (!myRegistry->WriteString(locValueName, locList->myEntries[(unsigned int)j]))
      {
        EDC_SETTINGS_ERROR(locOperation, "Failed to write history entry");
        return false;
      }
    }
    ReportStep();
  }
  return LeaveKey(locOperation);
}

bool EDC_SettingsManager::GetHistoryList(const char* aListName, KC_CircularArray<KC_String>*& aList) const
{
  EDC_HistoryList* locList = locFind(myHistoryLists, aListName);
  if (!locList)
    return false;
  aList = &locList->myEntries;
  return true;
}

bool EDC_SettingsManager::AddToHistoryList(const char* aListName, const char* anEntry)
{
  EDC_HistoryList* locList = locFind(myHistoryLists, aListName);
  if (!locList)
  {
    if (!aListName)
      return false;
    locList = new (std::nothrow) EDC_HistoryList();
    if (!locList || locList->myEntries.GetCapacity() != EDC_HistoryList::NR_OF_ENTRIES)
    {
      delete locList;
      KC_ERROR("Cannot create the history list '%s': out of memory", aListName);
      return false;
    }
    locList->myName = aListName;
    locList->myNameHash = KC_Adler32Hash(aListName);
    if (!myHistoryLists.Add(locList))
    {
      delete locList;
      KC_ERROR("Cannot create the history list '%s': the list array cannot grow", aListName);
      return false;
    }
  }
  locList->AddEntry(anEntry);
  return true;
}

// ---- Custom colours --------------------------------------------------------------------

bool EDC_SettingsManager::SetupCustomColors()
{
  const char* const locOperation = "EDC_SettingsManager::SetupCustomColors";
  if (!EnterKey(locColorsKey, locOperation))
    return false;
  const int locNrOfValues = myRegistry->GetNumValues();
  ReportRange(locNrOfValues, "Creating custom colors objects...");
  for (int i = 0; i < locNrOfValues; ++i)
  {
    KC_String locName;
    int locValue = 0;
    if (myRegistry->EnumBinaryValue(i, locName, locValue))
    {
      EDC_CustomColor* locColor = new (std::nothrow) EDC_CustomColor();
      if (!locColor || !myCustomColors.Add(locColor))
      {
        delete locColor;
        EDC_SETTINGS_ERROR(locOperation, "Failed to add to custom colors array");
        return false;
      }
      locColor->myName = locName;
      locColor->myNameHash = KC_Adler32Hash(locName);
      locColor->myValue = (uint32_t)locValue;
    }
    ReportStep();
  }
  return LeaveKey(locOperation);
}

bool EDC_SettingsManager::PersistCustomColors()
{
  const char* const locOperation = "EDC_SettingsManager::PersistCustomColors";
  ReportRange(myCustomColors.Count(), "Persisting custom colors...");
  if (!EnterKey(locColorsKey, locOperation))
    return false;
  for (EDC_CustomColor* locColor : myCustomColors)
  {
    if (!myRegistry->WriteInt(locColor->myName, (int)locColor->myValue))
    {
      EDC_SETTINGS_ERROR(locOperation, "Failed to write custom color");
      return false;
    }
    ReportStep();
  }
  return LeaveKey(locOperation);
}

void EDC_SettingsManager::GetCustomColors(KC_GrowingArray<int>& anOut) const
{
  for (EDC_CustomColor* locColor : myCustomColors)
    anOut.Add((int)locColor->myValue);
}

void EDC_SettingsManager::ClearCustomColors()
{
  locDeleteAll(myCustomColors);
}

bool EDC_SettingsManager::AddCustomColor(const char* aName, uint32_t aColor)
{
  if (!aName)
    return false;
  EDC_CustomColor* locColor = new (std::nothrow) EDC_CustomColor();
  if (!locColor || !myCustomColors.Add(locColor))
  {
    delete locColor;
    KC_ERROR("Cannot add the custom colour '%s': the colour list cannot grow", aName);
    return false;
  }
  locColor->myName = aName;
  locColor->myNameHash = KC_Adler32Hash(aName);
  locColor->myValue = aColor;
  return true;
}
