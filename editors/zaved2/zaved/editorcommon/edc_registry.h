// The editor-common library's registry access: one root and one current key
// path, typed values in it (4-byte integers, 1-byte flags and texts of at most
// 254 characters), enumeration and the computer's name. No key stays open
// between calls; the values live in the platform's registry store. The root
// and the current path are the core registry's; the value encodings are this
// library's own.
#pragma once

#include "kc_registry.h"
#include "kc_string.h"

#include <cstdint>

class EDC_Registry
{
public:
  // The predefined roots, numbered as the registry numbers them.
  enum : uint32_t
  {
    ROOT_CLASSES_ROOT = 0x80000000u,
    ROOT_CURRENT_USER = 0x80000001u,
    ROOT_LOCAL_MACHINE = 0x80000002u,
    ROOT_USERS = 0x80000003u,
  };
  // Value types.
  enum { TYPE_NONE = 0, TYPE_STRING = 1, TYPE_EXPAND_STRING = 2, TYPE_BINARY = 3, TYPE_DWORD = 4 };
  // Texts, value names and key names are read into buffers of this size.
  enum { BUFFER_SIZE = 255 };

  // The local machine, no path.
  EDC_Registry();
  virtual ~EDC_Registry();

  // False, changing nothing, for anything but the four predefined roots.
  bool SetRootKey(uint32_t aRoot) { return myKey.SetRootKey(aRoot); }
  uint32_t GetRootKey() const { return myKey.GetRootKey(); }
  // An empty path empties the current path. Otherwise the key is opened, or
  // with aCreateFlag created when missing; on failure the old path stays.
  bool SetPath(const char* aPath, bool aCreateFlag) { return myKey.SetPath(aPath, aCreateFlag); }
  KC_String GetPath() const { return KC_String(myKey.GetPath()); }
  // aRoot 0 means the current root.
  bool KeyExists(const char* aPath, uint32_t aRoot = 0) const { return myKey.KeyExists(aPath, aRoot); }

  // Operations on the current path; each asserts that there is one.
  bool ValueExists(const char* aName) const;
  int GetValueType(const char* aName) const;  // 0 when missing
  int GetNumSubKeys() const;                  // -1 on failure
  int GetNumValues() const;                   // -1 on failure

  // The default when the key or value is missing or does not have the
  // encoding's size (4 bytes, 1 byte, a text that fits the buffer).
  int ReadInt(const char* aName, int aDefault) const;
  bool ReadBool(const char* aName, bool aDefault) const;
  KC_String ReadString(const char* aName, const char* aDefault) const;

  bool WriteInt(const char* aName, int aValue);
  // The same four bytes typed as a DWORD value.
  bool WriteDword(const char* aName, uint32_t aValue);
  bool WriteBool(const char* aName, bool aValue);
  // Texts of 255 characters or more are refused and nothing is written.
  bool WriteString(const char* aName, const char* aText);

  bool EnumSubKey(int anIndex, KC_String& aName) const;
  // False for a bad index and for a value of another type (callers skip it).
  bool EnumStringValue(int anIndex, KC_String& aName, KC_String& aText) const;
  bool EnumBinaryValue(int anIndex, KC_String& aName, int& aValue) const;

  // Deletes every value held directly in root\aPath (sub-keys stay); a
  // missing key counts as done.
  bool DeleteAllValues(const char* aPath);

  // The machine's name: the registry's "ComputerName", else the host name,
  // else "UNKNOWN".
  static KC_String GetComputerName();

private:
  bool HasPath() const;
  bool WriteFourBytes(const char* aName, uint32_t aType, uint32_t aValue);
  OS_RegistryRoot Root() const { return KC_Registry::StoreRoot(myKey.GetRootKey()); }
  const char* Path() const { return myKey.GetPath(); }

  // The root and the current path; every value operation opens its key anew.
  KC_Registry myKey;
};
