// Typed values in the registry: a key path below one of the four roots, and
// string, 4-byte integer, boolean and 8-byte double values in it. Every
// operation opens and closes its key, and every write is on disk when it
// returns, so that several objects and processes see the same values.
#pragma once

#include "kc_string.h"
#include "os_registrystore.h"

#include <cstdint>

class KC_Registry
{
public:
  // The predefined roots.
  enum : uint32_t
  {
    ROOT_CLASSES_ROOT = 0x80000000u,
    ROOT_CURRENT_USER = 0x80000001u,
    ROOT_LOCAL_MACHINE = 0x80000002u,
    ROOT_USERS = 0x80000003u,
  };
  // Value types.
  enum { TYPE_STRING = 1, TYPE_EXPAND_STRING = 2, TYPE_BINARY = 3, TYPE_DWORD = 4 };

  // The store's root for one of the roots above; false for any other value.
  static bool ToStoreRoot(uint32_t aRoot, OS_RegistryRoot& anOut);
  // The same, with the local machine for any other value.
  static OS_RegistryRoot StoreRoot(uint32_t aRoot);
  // Logs the store's last file problem (a malformed line, a failed write), once.
  static void ReportStoreProblems();
  // Strings hold fewer than this many characters.
  enum { MAX_STRING_LENGTH = 255 };

  // The local machine, no path.
  KC_Registry();
  virtual ~KC_Registry();

  // False, changing nothing, for anything but the four roots.
  bool SetRootKey(uint32_t aRoot);
  uint32_t GetRootKey() const { return myRootKey; }

  // An empty path empties the current path. Otherwise the key must exist,
  // or with aCreateFlag is created; it then becomes the current path.
  bool SetPath(const char* aPath, bool aCreateFlag);
  const char* GetPath() const { return myCurrentPath.GetString(); }
  // Creates the key and makes it the current path.
  bool CreateKey(const char* aPath);
  // True when the key did not exist or was deleted (a key with sub-keys is not).
  bool DeleteKey(const char* aPath);
  // aParent 0 means the current root.
  bool KeyExists(const char* aPath, uint32_t aParent = 0) const;

  // Values of the current path; each asserts that a path is set.
  bool ValueExists(const char* aName) const;
  bool DeleteValue(const char* aName);
  int GetValueSize(const char* aName) const;  // -1 on failure
  int GetValueType(const char* aName) const;  // 0 on failure
  int GetSubKeyCount() const;                 // -1 on failure
  int GetValueCount() const;                  // -1 on failure
  // The value at anIndex when it is a string value; names and texts of up to
  // 255 characters. False out of range and for values of other types.
  bool EnumValue(int anIndex, KC_String& aName, KC_String& aText) const;
  bool EnumSubKey(int anIndex, KC_String& aName) const;

  // The default when the key or the value cannot be read as the type.
  KC_String GetString(const char* aName, const char* aDefault) const;
  int GetInt(const char* aName, int aDefault) const;
  bool GetBool(const char* aName, bool aDefault) const;
  double GetDouble(const char* aName, double aDefault) const;

  // False when the key cannot be opened or written; texts of 255 characters
  // or more are refused.
  bool SetString(const char* aName, const char* aText);
  bool SetInt(const char* aName, int aValue);
  bool SetBool(const char* aName, bool aValue);
  bool SetDouble(const char* aName, double aValue);

private:
  bool HasPath() const;
  // Reads a value of at most aMaxSize bytes; false when it is larger.
  bool ReadBytes(const char* aName, void* aBuffer, int aMaxSize, int* aSize, uint32_t* aType) const;
  bool WriteBytes(const char* aName, uint32_t aType, const void* aData, int aSize);

  uint32_t myRootKey;
  KC_String myCurrentPath;
};

// The machine's name as the registry keeps it ("ComputerName" of
// "SYSTEM\CurrentControlSet\Control\ComputerName\ComputerName" of the local
// machine), else the host name, else "UNKNOWN".
void KC_GetComputerNameFromRegistry(KC_String& anOut);
