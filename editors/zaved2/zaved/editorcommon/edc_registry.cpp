/*
 * Reads, writes, lists and deletes typed values under one registry root and path. Operations on
 * the current path first pass HasPath, then make one store call that names root and path afresh,
 * report the store's problems and only then judge the result. DeleteAllValues differs: it takes
 * its own path below the current root. Integers and flags are told apart by their size in bytes,
 * so a value must be read back with the size it was written in.
 */
#include "edc_registry.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_registry.h"
#include "os_registrystore.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
  // The roots are the core registry's; so are the store's helpers.
  static_assert(uint32_t(EDC_Registry::ROOT_CLASSES_ROOT) == uint32_t(KC_Registry::ROOT_CLASSES_ROOT) &&
                uint32_t(EDC_Registry::ROOT_CURRENT_USER) == uint32_t(KC_Registry::ROOT_CURRENT_USER) &&
                uint32_t(EDC_Registry::ROOT_LOCAL_MACHINE) == uint32_t(KC_Registry::ROOT_LOCAL_MACHINE) &&
                uint32_t(EDC_Registry::ROOT_USERS) == uint32_t(KC_Registry::ROOT_USERS));

  // Called after the store calls and before the result is acted on, so that failing paths report
  // too.
  void locReportProblems() { KC_Registry::ReportStoreProblems(); }

  // A stored text as the registry hands it out: up to its first zero byte.
  // False when it would not fit a buffer of EDC_Registry::BUFFER_SIZE bytes.
  bool locTextOf(const OS_RegistryValue& aValue, KC_String& anOut)
  {
    const std::vector<uint8_t>& locData = aValue.myData;
    size_t locLength = 0;
    // The stored bytes need not end in a zero; the search stops at the end of the data, and the
    // string made below adds the terminator. A text of 254 characters fits, one of 255 does not,
    // and anOut is then left alone.
    while (locLength < locData.size() && locData[locLength] != 0)
      ++locLength;
    if (locLength + 1 > EDC_Registry::BUFFER_SIZE)
      return false;
    anOut = std::string((const char*)locData.data(), locLength).c_str();
    return true;
  }
}

EDC_Registry::EDC_Registry()
{
}

EDC_Registry::~EDC_Registry()
{
}

// Asserts and also returns false, so a caller that goes on past the assert gives its failure value
// and never reaches the store with an empty path.
bool EDC_Registry::HasPath() const
{
  // Reported as the registry's own check reads.
  const bool locHasPath = Path()[0] != 0;
  KC_ASSERT_TEXT(locHasPath, "myCurrentPath.GetLength() > 0");
  return locHasPath;
}

bool EDC_Registry::ValueExists(const char* aName) const
{
  if (!HasPath())
    return false;
  OS_RegistryValue locValue;
  const bool locFound = OS_RegistryStore::GetValue(Root(), Path(), aName, locValue);
  locReportProblems();
  return locFound;
}

// A missing value and a stored one of type 0 give the same answer; ValueExists tells them apart.
int EDC_Registry::GetValueType(const char* aName) const
{
  if (!HasPath())
    return 0;
  OS_RegistryValue locValue;
  const bool locFound = OS_RegistryStore::GetValue(Root(), Path(), aName, locValue);
  locReportProblems();
  return locFound ? (int)locValue.myType : 0;
}

// The -1 also serves EnumSubKey: every index from 0 up is then out of range.
int EDC_Registry::GetNumSubKeys() const
{
  if (!HasPath())
    return -1;
  const int locCount = OS_RegistryStore::GetSubKeyCount(Root(), Path());
  locReportProblems();
  return locCount;
}

int EDC_Registry::GetNumValues() const
{
  if (!HasPath())
    return -1;
  const int locCount = OS_RegistryStore::GetValueCount(Root(), Path());
  locReportProblems();
  return locCount;
}

// The type is not checked, only the size, so values from both WriteInt and WriteDword can be read.
int EDC_Registry::ReadInt(const char* aName, int aDefault) const
{
  if (!HasPath())
    return aDefault;
  OS_RegistryValue locValue;
  const bool locFound = OS_RegistryStore::GetValue(Root(), Path(), aName, locValue);
  locReportProblems();
  // Shorter values are not integers of this encoding either.
  if (!locFound || locValue.myData.size() != 4)
    return aDefault;
  // The lowest byte comes first whatever the host's byte order: 2C 01 00 00 gives 300. The casts
  // come before the shifts so that the top byte cannot overflow a signed int.
  const uint8_t* locBytes = locValue.myData.data();
  return (int)((uint32_t)locBytes[0] | ((uint32_t)locBytes[1] << 8) | ((uint32_t)locBytes[2] << 16) |
               ((uint32_t)locBytes[3] << 24));
}

// Any non-zero byte is true. A four-byte integer gives the default, not its truth value.
bool EDC_Registry::ReadBool(const char* aName, bool aDefault) const
{
  if (!HasPath())
    return aDefault;
  OS_RegistryValue locValue;
  const bool locFound = OS_RegistryStore::GetValue(Root(), Path(), aName, locValue);
  locReportProblems();
  if (!locFound || locValue.myData.size() != 1)
    return aDefault;
  return locValue.myData[0] != 0;
}

// Unlike the number readers this checks the type. Expandable strings are returned as stored, with
// their variables left in place. A null default becomes an empty text.
KC_String EDC_Registry::ReadString(const char* aName, const char* aDefault) const
{
  const KC_String locDefault(aDefault ? aDefault : "");
  if (!HasPath())
    return locDefault;
  OS_RegistryValue locValue;
  const bool locFound = OS_RegistryStore::GetValue(Root(), Path(), aName, locValue);
  locReportProblems();
  if (!locFound || (locValue.myType != TYPE_STRING && locValue.myType != TYPE_EXPAND_STRING))
    return locDefault;
  KC_String locText;
  if (!locTextOf(locValue, locText))
    return locDefault;
  return locText;
}

bool EDC_Registry::WriteInt(const char* aName, int aValue)
{
  return WriteFourBytes(aName, TYPE_BINARY, (uint32_t)aValue);
}

bool EDC_Registry::WriteDword(const char* aName, uint32_t aValue)
{
  return WriteFourBytes(aName, TYPE_DWORD, aValue);
}

// Writes the lowest byte first, matching ReadInt: 300 is stored as 2C 01 00 00.
bool EDC_Registry::WriteFourBytes(const char* aName, uint32_t aType, uint32_t aValue)
{
  if (!HasPath())
    return false;
  uint8_t locBytes[4];
  for (int i = 0; i < 4; ++i)
    locBytes[i] = (uint8_t)(aValue >> (8 * i));
  const bool locWritten = OS_RegistryStore::SetValue(Root(), Path(), aName, aType, locBytes, 4);
  locReportProblems();
  return locWritten;
}

bool EDC_Registry::WriteBool(const char* aName, bool aValue)
{
  if (!HasPath())
    return false;
  const uint8_t locByte = aValue ? 1 : 0;
  const bool locWritten =
    OS_RegistryStore::SetValue(Root(), Path(), aName, TYPE_BINARY, &locByte, 1);
  locReportProblems();
  return locWritten;
}

// The terminating zero is stored as well, so 254 characters take 255 bytes, the most that
// ReadString accepts. A null text is stored as an empty one.
bool EDC_Registry::WriteString(const char* aName, const char* aText)
{
  if (!HasPath())
    return false;
  const char* locText = aText ? aText : "";
  const size_t locLength = strlen(locText);
  if (locLength >= BUFFER_SIZE)
    return false;
  const bool locWritten = OS_RegistryStore::SetValue(Root(), Path(), aName, TYPE_STRING,
                                                     locText, (uint32_t)locLength + 1);
  locReportProblems();
  return locWritten;
}

// The count and the name come from separate store calls, so the second result is checked too.
// aName changes only on success.
bool EDC_Registry::EnumSubKey(int anIndex, KC_String& aName) const
{
  if (!HasPath())
    return false;
  if (anIndex < 0 || anIndex >= GetNumSubKeys())
    return false;
  std::string locName;
  const bool locFound = OS_RegistryStore::EnumSubKey(Root(), Path(), anIndex, locName);
  locReportProblems();
  if (!locFound || locName.size() + 1 > BUFFER_SIZE)
    return false;
  aName = locName.c_str();
  return true;
}

// The index counts values of all types, so false does not mean the end; loop up to GetNumValues
// instead. Expandable strings are refused here although ReadString takes them.
bool EDC_Registry::EnumStringValue(int anIndex, KC_String& aName, KC_String& aText) const
{
  if (!HasPath())
    return false;
  if (anIndex < 0 || anIndex >= GetNumValues())
    return false;
  OS_RegistryValue locValue;
  const bool locFound = OS_RegistryStore::EnumValue(Root(), Path(), anIndex, locValue);
  locReportProblems();
  if (!locFound || locValue.myType != TYPE_STRING || locValue.myName.size() + 1 > BUFFER_SIZE)
    return false;
  // The text goes into a local first, so a text that is too long leaves both outputs unchanged.
  KC_String locText;
  if (!locTextOf(locValue, locText))
    return false;
  aName = locValue.myName.c_str();
  aText = locText;
  return true;
}

// Takes any binary value of up to four bytes, so flags from WriteBool are listed as 0 or 1, while
// values from WriteDword are refused for their type.
bool EDC_Registry::EnumBinaryValue(int anIndex, KC_String& aName, int& aValue) const
{
  if (!HasPath())
    return false;
  if (anIndex < 0 || anIndex >= GetNumValues())
    return false;
  OS_RegistryValue locValue;
  const bool locFound = OS_RegistryStore::EnumValue(Root(), Path(), anIndex, locValue);
  locReportProblems();
  if (!locFound || locValue.myType != TYPE_BINARY || locValue.myData.size() > 4 ||
      locValue.myName.size() + 1 > BUFFER_SIZE)
    return false;
  // Missing high bytes count as 0: 2C 01 gives 300, and an empty value gives 0.
  uint32_t locBits = 0;
  for (size_t i = 0; i < locValue.myData.size(); ++i)
    locBits |= (uint32_t)locValue.myData[i] << (8 * i);
  aName = locValue.myName.c_str();
  aValue = (int)locBits;
  return true;
}

// Does not need a current path and leaves it as it is.
bool EDC_Registry::DeleteAllValues(const char* aPath)
{
  const OS_RegistryRoot locRoot = Root();
  const char* locPath = aPath ? aPath : "";
  if (!OS_RegistryStore::KeyExists(locRoot, locPath))
  {
    locReportProblems();
    fputs("Key not found.\n", stdout);
    return true;
  }
  OS_RegistryValue locValue;
  // Always takes index 0, because each deletion moves the remaining values down; a rising index
  // would skip some.
  while (OS_RegistryStore::EnumValue(locRoot, locPath, 0, locValue))
  {
    // A failed delete has to leave the loop, or index 0 would give the same value for ever. Values
    // deleted before it stay deleted.
    if (!OS_RegistryStore::DeleteValue(locRoot, locPath, locValue.myName.c_str()))
    {
      locReportProblems();
      fputs("Error opening key.\n", stdout);
      return false;
    }
  }
  locReportProblems();
  return true;
}

KC_String EDC_Registry::GetComputerName()
{
  KC_String locName;
  KC_GetComputerNameFromRegistry(locName);
  // An empty name, not a return value, is what marks the lookup as failed.
  if (locName.IsEmpty())
    locName = "UNKNOWN";
  return locName;
}
