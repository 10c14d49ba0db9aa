#include "kc_registry.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_platform.h"
#include "os_registrystore.h"

#include <cstring>
#include <string>

namespace
{
  // The store's file problems (malformed lines, failed writes) are logged once.
  void locReportProblems()
  {
    std::string locProblem = OS_RegistryStore::TakeProblem();
    if (!locProblem.empty())
      KC_ERROR("%s", locProblem.c_str());
  }

  bool locToStoreRoot(uint32_t aRoot, OS_RegistryRoot& anOut)
  {
    switch (aRoot)
    {
      case KC_Registry::ROOT_CLASSES_ROOT: anOut = OS_REGISTRY_CLASSES_ROOT; return true;
      case KC_Registry::ROOT_CURRENT_USER: anOut = OS_REGISTRY_CURRENT_USER; return true;
      case KC_Registry::ROOT_LOCAL_MACHINE: anOut = OS_REGISTRY_LOCAL_MACHINE; return true;
      case KC_Registry::ROOT_USERS: anOut = OS_REGISTRY_USERS; return true;
      default: return false;
    }
  }

  OS_RegistryRoot locStoreRoot(uint32_t aRoot)
  {
    OS_RegistryRoot locRoot = OS_REGISTRY_LOCAL_MACHINE;
    locToStoreRoot(aRoot, locRoot);
    return locRoot;
  }
}

bool KC_Registry::ToStoreRoot(uint32_t aRoot, OS_RegistryRoot& anOut)
{
  return locToStoreRoot(aRoot, anOut);
}

OS_RegistryRoot KC_Registry::StoreRoot(uint32_t aRoot)
{
  return locStoreRoot(aRoot);
}

void KC_Registry::ReportStoreProblems()
{
  locReportProblems();
}

KC_Registry::KC_Registry() : myRootKey(ROOT_LOCAL_MACHINE)
{
}

KC_Registry::~KC_Registry()
{
  myRootKey = ROOT_LOCAL_MACHINE;
  myCurrentPath.MakeEmpty();
}

bool KC_Registry::SetRootKey(uint32_t aRoot)
{
  OS_RegistryRoot locRoot;
  if (!locToStoreRoot(aRoot, locRoot))
    return false;
  myRootKey = aRoot;
  return true;
}

bool KC_Registry::SetPath(const char* aPath, bool aCreateFlag)
{
  if (!aPath || !aPath[0])
  {
    myCurrentPath.MakeEmpty();
    return true;
  }
  const OS_RegistryRoot locRoot = locStoreRoot(myRootKey);
  bool locOpened = OS_RegistryStore::KeyExists(locRoot, aPath);
  if (!locOpened && aCreateFlag)
    locOpened = OS_RegistryStore::CreateKey(locRoot, aPath);
  locReportProblems();
  if (!locOpened)
    return false;
  myCurrentPath = aPath;
  return true;
}

bool KC_Registry::CreateKey(const char* aPath)
{
  if (!aPath || !aPath[0])
    return false;
  bool locCreated = OS_RegistryStore::CreateKey(locStoreRoot(myRootKey), aPath);
  locReportProblems();
  if (!locCreated)
    return false;
  myCurrentPath = aPath;
  return true;
}

bool KC_Registry::DeleteKey(const char* aPath)
{
  if (!aPath || !aPath[0])
    return false;
  bool locDeleted = OS_RegistryStore::DeleteKey(locStoreRoot(myRootKey), aPath);
  locReportProblems();
  return locDeleted;
}

bool KC_Registry::KeyExists(const char* aPath, uint32_t aParent) const
{
  OS_RegistryRoot locRoot = locStoreRoot(myRootKey);
  if (aParent != 0 && !locToStoreRoot(aParent, locRoot))
    return false;
  bool locExists = OS_RegistryStore::KeyExists(locRoot, aPath ? aPath : "");
  locReportProblems();
  return locExists;
}

bool KC_Registry::HasPath() const
{
  KC_ASSERT(myCurrentPath.GetLength() > 0);
  return myCurrentPath.GetLength() > 0;
}

bool KC_Registry::ValueExists(const char* aName) const
{
  if (!HasPath())
    return false;
  OS_RegistryValue locValue;
  bool locFound = OS_RegistryStore::GetValue(locStoreRoot(myRootKey), myCurrentPath, aName, locValue);
  locReportProblems();
  return locFound;
}

bool KC_Registry::DeleteValue(const char* aName)
{
  if (!HasPath())
    return false;
  bool locDeleted = OS_RegistryStore::DeleteValue(locStoreRoot(myRootKey), myCurrentPath, aName);
  locReportProblems();
  return locDeleted;
}

int KC_Registry::GetValueSize(const char* aName) const
{
  if (!HasPath())
    return -1;
  OS_RegistryValue locValue;
  bool locFound = OS_RegistryStore::GetValue(locStoreRoot(myRootKey), myCurrentPath, aName, locValue);
  locReportProblems();
  return locFound ? (int)locValue.myData.size() : -1;
}

int KC_Registry::GetValueType(const char* aName) const
{
  if (!HasPath())
    return 0;
  OS_RegistryValue locValue;
  bool locFound = OS_RegistryStore::GetValue(locStoreRoot(myRootKey), myCurrentPath, aName, locValue);
  locReportProblems();
  return locFound ? (int)locValue.myType : 0;
}

int KC_Registry::GetSubKeyCount() const
{
  if (!HasPath())
    return -1;
  int locCount = OS_RegistryStore::GetSubKeyCount(locStoreRoot(myRootKey), myCurrentPath);
  locReportProblems();
  return locCount;
}

int KC_Registry::GetValueCount() const
{
  if (!HasPath())
    return -1;
  int locCount = OS_RegistryStore::GetValueCount(locStoreRoot(myRootKey), myCurrentPath);
  locReportProblems();
  return locCount;
}

bool KC_Registry::EnumValue(int anIndex, KC_String& aName, KC_String& aText) const
{
  if (!HasPath())
    return false;
  OS_RegistryValue locValue;
  bool locFound = OS_RegistryStore::EnumValue(locStoreRoot(myRootKey), myCurrentPath, anIndex, locValue);
  locReportProblems();
  if (!locFound || locValue.myType != TYPE_STRING)
    return false;
  if (locValue.myName.size() > MAX_STRING_LENGTH || locValue.myData.size() > MAX_STRING_LENGTH)
    return false;
  std::string locText(locValue.myData.begin(), locValue.myData.end());
  aName = locValue.myName.c_str();
  aText = locText.c_str();
  return true;
}

bool KC_Registry::EnumSubKey(int anIndex, KC_String& aName) const
{
  if (!HasPath())
    return false;
  std::string locName;
  bool locFound = OS_RegistryStore::EnumSubKey(locStoreRoot(myRootKey), myCurrentPath, anIndex, locName);
  locReportProblems();
  if (!locFound || locName.size() > MAX_STRING_LENGTH)
    return false;
  aName = locName.c_str();
  return true;
}

bool KC_Registry::ReadBytes(const char* aName, void* aBuffer, int aMaxSize, int* aSize, uint32_t* aType) const
{
  if (!HasPath())
    return false;
  OS_RegistryValue locValue;
  bool locFound = OS_RegistryStore::GetValue(locStoreRoot(myRootKey), myCurrentPath, aName, locValue);
  locReportProblems();
  if (!locFound || (int)locValue.myData.size() > aMaxSize)
    return false;
  // A value without bytes reads as empty; its data pointer may be null.
  if (!locValue.myData.empty())
    memcpy(aBuffer, locValue.myData.data(), locValue.myData.size());
  *aSize = (int)locValue.myData.size();
  *aType = locValue.myType;
  return true;
}

bool KC_Registry::WriteBytes(const char* aName, uint32_t aType, const void* aData, int aSize)
{
  if (!HasPath())
    return false;
  bool locWritten =
    OS_RegistryStore::SetValue(locStoreRoot(myRootKey), myCurrentPath, aName, aType, aData, (uint32_t)aSize);
  locReportProblems();
  return locWritten;
}

KC_String KC_Registry::GetString(const char* aName, const char* aDefault) const
{
  char locBuffer[MAX_STRING_LENGTH + 1];
  int locSize = 0;
  uint32_t locType = 0;
  if (!ReadBytes(aName, locBuffer, MAX_STRING_LENGTH, &locSize, &locType) ||
      (locType != TYPE_STRING && locType != TYPE_EXPAND_STRING))
    return KC_String(aDefault ? aDefault : "");
  locBuffer[locSize] = 0;
  return KC_String(locBuffer);
}

int KC_Registry::GetInt(const char* aName, int aDefault) const
{
  uint8_t locBytes[4] = {0, 0, 0, 0};
  int locSize = 0;
  uint32_t locType = 0;
  if (!ReadBytes(aName, locBytes, 4, &locSize, &locType) || locSize == 0)
    return aDefault;
  return (int)((uint32_t)locBytes[0] | ((uint32_t)locBytes[1] << 8) | ((uint32_t)locBytes[2] << 16) |
               ((uint32_t)locBytes[3] << 24));
}

bool KC_Registry::GetBool(const char* aName, bool aDefault) const
{
  uint8_t locBytes[4] = {0, 0, 0, 0};
  int locSize = 0;
  uint32_t locType = 0;
  if (!ReadBytes(aName, locBytes, 4, &locSize, &locType) || locSize == 0)
    return aDefault;
  return (locBytes[0] | locBytes[1] | locBytes[2] | locBytes[3]) != 0;
}

double KC_Registry::GetDouble(const char* aName, double aDefault) const
{
  uint8_t locBytes[8];
  int locSize = 0;
  uint32_t locType = 0;
  if (!ReadBytes(aName, locBytes, 8, &locSize, &locType) || locSize != 8)
    return aDefault;
  uint64_t locBits = 0;
  for (int i = 0; i < 8; ++i)
    locBits |= (uint64_t)locBytes[i] << (8 * i);
  double locValue;
  memcpy(&locValue, &locBits, sizeof(locValue));
  return locValue;
}

bool KC_Registry::SetString(const char* aName, const char* aText)
{
  const char* locText = aText ? aText : "";
  const int locLength = (int)strlen(locText);
  if (locLength >= MAX_STRING_LENGTH)
    return false;
  return WriteBytes(aName, TYPE_STRING, locText, locLength + 1);
}

bool KC_Registry::SetInt(const char* aName, int aValue)
{
  uint8_t locBytes[4];
  for (int i = 0; i < 4; ++i)
    locBytes[i] = (uint8_t)((uint32_t)aValue >> (8 * i));
  return WriteBytes(aName, TYPE_BINARY, locBytes, 4);
}

bool KC_Registry::SetBool(const char* aName, bool aValue)
{
  return SetInt(aName, aValue ? 1 : 0);
}

bool KC_Registry::SetDouble(const char* aName, double aValue)
{
  uint64_t locBits;
  memcpy(&locBits, &aValue, sizeof(locBits));
  uint8_t locBytes[8];
  for (int i = 0; i < 8; ++i)
    locBytes[i] = (uint8_t)(locBits >> (8 * i));
  return WriteBytes(aName, TYPE_BINARY, locBytes, 8);
}

void KC_GetComputerNameFromRegistry(KC_String& anOut)
{
  KC_Registry locRegistry;
  locRegistry.SetRootKey(KC_Registry::ROOT_LOCAL_MACHINE);
  const char* const locKey = "SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName";
  if (locRegistry.KeyExists(locKey) && locRegistry.SetPath(locKey, false))
  {
    OS_RegistryValue locValue;
    if (OS_RegistryStore::GetValue(OS_REGISTRY_LOCAL_MACHINE, locKey, "ComputerName", locValue) &&
        (locValue.myType == KC_Registry::TYPE_STRING || locValue.myType == KC_Registry::TYPE_EXPAND_STRING) &&
        locValue.myData.size() <= 511)
    {
      std::string locName((const char*)locValue.myData.data(), locValue.myData.size());
      locName = locName.c_str();
      if (!locName.empty())
      {
        anOut = locName.c_str();
        return;
      }
    }
  }
  // This platform keeps the machine's name in its host name, not in the
  // registry.
  KC_GetComputerName(anOut);
  if (anOut.IsEmpty())
    anOut = "UNKNOWN";
}
