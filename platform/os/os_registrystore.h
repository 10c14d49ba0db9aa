// The registry of this platform: typed values in keys below four roots, kept
// in one text file per root under the user's configuration folder. Every
// change rewrites its file safely (a temporary file beside it, then a
// rename); a file changed by another process is read again before use. Key
// paths are separated by "\"; keys and value names compare ignoring case.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum OS_RegistryRoot
{
  OS_REGISTRY_CLASSES_ROOT = 0,
  OS_REGISTRY_CURRENT_USER = 1,
  OS_REGISTRY_LOCAL_MACHINE = 2,
  OS_REGISTRY_USERS = 3,
  OS_REGISTRY_ROOT_COUNT = 4,
};

// Value types as the registry numbers them.
enum : uint32_t
{
  OS_REGISTRY_NONE = 0,
  OS_REGISTRY_STRING = 1,
  OS_REGISTRY_EXPAND_STRING = 2,
  OS_REGISTRY_BINARY = 3,
  OS_REGISTRY_DWORD = 4,
};

struct OS_RegistryValue
{
  std::string myName;
  uint32_t myType = OS_REGISTRY_NONE;
  std::vector<uint8_t> myData;  // strings keep their terminating zero byte
};

class OS_RegistryStore
{
public:
  // The folder of the root files; empty means "<configuration>/zaved/registry".
  static void SetFolder(const char* aFolder);
  static std::string GetFilePath(OS_RegistryRoot aRoot);
  // Drops what is held in memory; the next operation reads the files again.
  static void Forget();

  // An empty path is the root itself, which always exists.
  static bool KeyExists(OS_RegistryRoot aRoot, const char* aPath);
  // Creates the key and every missing key above it.
  static bool CreateKey(OS_RegistryRoot aRoot, const char* aPath);
  // True when the key is gone afterwards; a key with sub-keys is not deleted.
  static bool DeleteKey(OS_RegistryRoot aRoot, const char* aPath);

  static bool GetValue(OS_RegistryRoot aRoot, const char* aPath, const char* aName, OS_RegistryValue& anOut);
  // The key must exist. Replaces a value of the same name, else appends.
  static bool SetValue(OS_RegistryRoot aRoot, const char* aPath, const char* aName, uint32_t aType,
                       const void* aData, uint32_t aSize);
  static bool DeleteValue(OS_RegistryRoot aRoot, const char* aPath, const char* aName);

  // -1 when the key does not exist.
  static int GetValueCount(OS_RegistryRoot aRoot, const char* aPath);
  static int GetSubKeyCount(OS_RegistryRoot aRoot, const char* aPath);
  // Values in the order they were first written; sub-keys sorted by name.
  static bool EnumValue(OS_RegistryRoot aRoot, const char* aPath, int anIndex, OS_RegistryValue& anOut);
  static bool EnumSubKey(OS_RegistryRoot aRoot, const char* aPath, int anIndex, std::string& aName);

  // The problem met while reading or writing a file since the last call
  // (malformed lines, a file that could not be written), then clears it;
  // empty when there was none.
  static std::string TakeProblem();
};
