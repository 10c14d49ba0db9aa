/*
 * Keeps a tree of keys with typed values in one text file per root, with a parsed copy of each
 * root in memory. A call that works on a key takes locMutex, normalises the path and gets the root
 * from locStore, which reads the file again if it changed on disk. A change is made in memory and
 * locSave then writes the whole root at once, so no change waits for a later flush. The helpers in
 * the unnamed namespace expect the mutex to be held already, and as it is not recursive, a public
 * method must not call another one.
 */
#include "os_registrystore.h"

#include "os_paths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
  // Indexed by OS_RegistryRoot, so the order here must follow that enumeration.
  const char* const locRootFileNames[OS_REGISTRY_ROOT_COUNT] = {
    "classes_root.txt", "current_user.txt", "local_machine.txt", "users.txt"};
  // The leading ";" makes locLoad skip this line. Other comment lines in a file are skipped as
  // well and are gone after the next save, because locSerialise writes only this one.
  const char* const locFileHeader =
    "; Registry values, one [key] section per key; \"name\"=type:\"text\" or \"name\"=type:hex:bytes\n";

  struct Key
  {
    std::string myName;  // the full path as first written
    // Kept in the order they were added or read; the index of EnumValue is a position in this
    // list.
    std::vector<OS_RegistryValue> myValues;
  };

  // Identifies one state of a file on disk, so that a change by another process or an editor is
  // noticed without reading the contents.
  struct FileStamp
  {
    bool myExists = false;
    dev_t myDevice = 0;
    ino_t myInode = 0;
    off_t mySize = 0;
    struct timespec myModified = {0, 0};

    bool operator==(const FileStamp& anOther) const
    {
      // Device and inode tell a file renamed into place from the one it replaced, even if size and
      // time agree. Two missing files compare equal, so an absent file is not loaded again on each
      // access.
      return myExists == anOther.myExists && myDevice == anOther.myDevice && myInode == anOther.myInode &&
             mySize == anOther.mySize && myModified.tv_sec == anOther.myModified.tv_sec &&
             myModified.tv_nsec == anOther.myModified.tv_nsec;
    }
  };

  struct RootStore
  {
    // False makes the next locStore read the file whatever its stamp says.
    bool myLoaded = false;
    // The state of the file that myKeys was read from or last saved to.
    FileStamp myStamp;
    // By upper-cased path; the map order is the sub-key order.
    std::map<std::string, Key> myKeys;
  };

  // Guards the three variables below it; they are shared by all threads of the process.
  std::mutex locMutex;
  std::string locFolder;
  RootStore locRoots[OS_REGISTRY_ROOT_COUNT];
  std::string locProblem;

  // Problems pile up, one per line, until TakeProblem collects them.
  void locAddProblem(const std::string& aText)
  {
    if (!locProblem.empty())
      locProblem += "\n";
    locProblem += aText;
  }

  // ASCII letters only, independent of the locale. Bytes from 0x80 up stay as they are, so UTF-8
  // names that differ just in the case of an accented letter are different names.
  char locUpper(char aChar)
  {
    return (aChar >= 'a' && aChar <= 'z') ? (char)(aChar - 'a' + 'A') : aChar;
  }

  std::string locUpperText(const std::string& aText)
  {
    std::string locResult = aText;
    for (char& locChar : locResult)
      locChar = locUpper(locChar);
    return locResult;
  }

  bool locSameNoCase(const std::string& anA, const char* aB)
  {
    size_t i = 0;
    for (; i < anA.size() && aB[i]; ++i)
      if (locUpper(anA[i]) != locUpper(aB[i]))
        return false;
    // Both texts must end together; otherwise "Ab" would match "abc".
    return i == anA.size() && !aB[i];
  }

  // "\A\\B\" -> "A\B": separators at the ends and doubled ones are dropped.
  std::string locNormalPath(const char* aPath)
  {
    std::string locResult;
    if (!aPath)
      return locResult;
    // A separator is only remembered here and written when another character follows. That merges
    // doubled ones and drops one at the end, while the test for an empty result drops those at the
    // start. Only "\" separates; "/" is an ordinary character of a key name.
    bool locPendingSeparator = false;
    for (const char* locAt = aPath; *locAt; ++locAt)
    {
      if (*locAt == '\\')
      {
        locPendingSeparator = !locResult.empty();
        continue;
      }
      if (locPendingSeparator)
        locResult += '\\';
      locPendingSeparator = false;
      locResult += *locAt;
    }
    return locResult;
  }

  std::string locFolderPath()
  {
    if (!locFolder.empty())
      return locFolder;
    std::string locConfig;
    // OS_GetFolder also creates the configuration folder, so even a read can make it.
    if (!OS_GetFolder(OS_FOLDER_CONFIG, locConfig))
      return std::string();
    return locConfig + "/zaved/registry";
  }

  std::string locFilePath(int aRoot)
  {
    std::string locBase = locFolderPath();
    // An empty path means that no folder is known. locStampOf then reports a missing file and
    // locSave fails, so reads find an empty root and writes are refused.
    if (locBase.empty())
      return locBase;
    return locBase + "/" + locRootFileNames[aRoot];
  }

  FileStamp locStampOf(const std::string& aPath)
  {
    FileStamp locStamp;
    struct stat locInfo;
    if (!aPath.empty() && stat(aPath.c_str(), &locInfo) == 0)
    {
      locStamp.myExists = true;
      locStamp.myDevice = locInfo.st_dev;
      locStamp.myInode = locInfo.st_ino;
      locStamp.mySize = locInfo.st_size;
      locStamp.myModified = locInfo.st_mtim;
    }
    return locStamp;
  }

  // ---- Text form ---------------------------------------------------------------

  void locAppendHexByte(std::string& anOut, uint8_t aByte)
  {
    const char* locDigits = "0123456789abcdef";
    anOut += locDigits[aByte >> 4];
    anOut += locDigits[aByte & 15];
  }

  // Quoted text with \\, \", \n, \r, \t and \xHH for other control bytes.
  void locAppendQuoted(std::string& anOut, const char* aText, size_t aLength)
  {
    anOut += '"';
    for (size_t i = 0; i < aLength; ++i)
    {
      // Unsigned, because where char is signed the bytes from 0x80 up would compare as below 0x20
      // and be escaped, making UTF-8 text unreadable in the file.
      unsigned char locChar = (unsigned char)aText[i];
      switch (locChar)
      {
        case '\\': anOut += "\\\\"; break;
        case '"': anOut += "\\\""; break;
        case '\n': anOut += "\\n"; break;
        case '\r': anOut += "\\r"; break;
        case '\t': anOut += "\\t"; break;
        default:
          if (locChar < 0x20 || locChar == 0x7F)
          {
            // Escaping control bytes also keeps each value on a single line, which the
            // line-by-line reader depends on.
            anOut += "\\x";
            locAppendHexByte(anOut, locChar);
          }
          else
            anOut += (char)locChar;
      }
    }
    anOut += '"';
  }

  // Key paths in section headers: "%", "[", "]" and control bytes as %HH.
  void locAppendKeyPath(std::string& anOut, const std::string& aPath)
  {
    for (unsigned char locChar : aPath)
    {
      // "%" must be escaped itself, or a key named "a%41" would be read back as "aA". Brackets are
      // escaped because the parser refuses them inside a header.
      if (locChar == '%' || locChar == '[' || locChar == ']' || locChar < 0x20 || locChar == 0x7F)
      {
        anOut += '%';
        locAppendHexByte(anOut, locChar);
      }
      else
        anOut += (char)locChar;
    }
  }

  // True when the only zero byte is the last one. The bytes 61 62 00 can be written as "ab", since
  // locParseValue adds the zero again; text without a final zero, or with one in the middle, must
  // go out as hex to come back unchanged.
  bool locIsPlainString(const OS_RegistryValue& aValue)
  {
    if (aValue.myType != OS_REGISTRY_STRING && aValue.myType != OS_REGISTRY_EXPAND_STRING)
      return false;
    if (aValue.myData.empty() || aValue.myData.back() != 0)
      return false;
    return memchr(aValue.myData.data(), 0, aValue.myData.size() - 1) == nullptr;
  }

  // Writes the form that locLoad reads. A value "n" of type 4 with the bytes 00 01 becomes
  // "n"=4:hex:0001. A key without values still gets its header, as that line alone records that it
  // exists, and the root's own values stand under "[]".
  std::string locSerialise(const RootStore& aStore)
  {
    std::string locText = locFileHeader;
    for (const auto& locEntry : aStore.myKeys)
    {
      const Key& locKey = locEntry.second;
      locText += "\n[";
      locAppendKeyPath(locText, locKey.myName);
      locText += "]\n";
      for (const OS_RegistryValue& locValue : locKey.myValues)
      {
        locAppendQuoted(locText, locValue.myName.data(), locValue.myName.size());
        locText += '=';
        locText += std::to_string(locValue.myType);
        locText += ':';
        // The final zero is left out of the quoted form, hence the size less one.
        if (locIsPlainString(locValue))
          locAppendQuoted(locText, (const char*)locValue.myData.data(), locValue.myData.size() - 1);
        else
        {
          locText += "hex:";
          for (uint8_t locByte : locValue.myData)
            locAppendHexByte(locText, locByte);
        }
        locText += '\n';
      }
    }
    return locText;
  }

  int locHexDigit(char aChar)
  {
    if (aChar >= '0' && aChar <= '9')
      return aChar - '0';
    if (aChar >= 'a' && aChar <= 'f')
      return aChar - 'a' + 10;
    if (aChar >= 'A' && aChar <= 'F')
      return aChar - 'A' + 10;
    return -1;
  }

  // Reads a quoted text at anAt; on success anAt is behind the closing quote.
  bool locParseQuoted(const std::string& aLine, size_t& anAt, std::string& anOut)
  {
    anOut.clear();
    if (anAt >= aLine.size() || aLine[anAt] != '"')
      return false;
    for (size_t i = anAt + 1; i < aLine.size(); ++i)
    {
      char locChar = aLine[i];
      if (locChar == '"')
      {
        anAt = i + 1;
        return true;
      }
      if (locChar != '\\')
      {
        anOut += locChar;
        continue;
      }
      // A backslash as the last character has nothing to escape, so the text is malformed.
      if (++i >= aLine.size())
        return false;
      switch (aLine[i])
      {
        case '\\': anOut += '\\'; break;
        case '"': anOut += '"'; break;
        case 'n': anOut += '\n'; break;
        case 'r': anOut += '\r'; break;
        case 't': anOut += '\t'; break;
        case 'x':
        {
          // Both hex digits must lie within the line before they are read.
          if (i + 2 >= aLine.size())
            return false;
          int locHigh = locHexDigit(aLine[i + 1]);
          int locLow = locHexDigit(aLine[i + 2]);
          if (locHigh < 0 || locLow < 0)
            return false;
          anOut += (char)(locHigh * 16 + locLow);
          i += 2;
          break;
        }
        default: return false;
      }
    }
    // The line ended without a closing quote. anAt has not moved, but anOut may hold part of the
    // text.
    return false;
  }

  bool locParseKeyPath(const std::string& aLine, std::string& anOut)
  {
    anOut.clear();
    if (aLine.size() < 2 || aLine[0] != '[' || aLine.back() != ']')
      return false;
    // Runs between the brackets only. "[]" is valid and gives the empty path, which is the root
    // itself.
    for (size_t i = 1; i + 1 < aLine.size(); ++i)
    {
      char locChar = aLine[i];
      if (locChar == '[' || locChar == ']')
        return false;
      if (locChar != '%')
      {
        anOut += locChar;
        continue;
      }
      // Two digits and the closing bracket must still follow: in "[%5b]" the "%" is at 1 and the
      // bracket at 4, which just fits.
      if (i + 3 >= aLine.size())
        return false;
      int locHigh = locHexDigit(aLine[i + 1]);
      int locLow = locHexDigit(aLine[i + 2]);
      if (locHigh < 0 || locLow < 0)
        return false;
      anOut += (char)(locHigh * 16 + locLow);
      i += 2;
    }
    return true;
  }

  bool locParseValue(const std::string& aLine, OS_RegistryValue& anOut)
  {
    size_t locAt = 0;
    if (!locParseQuoted(aLine, locAt, anOut.myName))
      return false;
    if (locAt >= aLine.size() || aLine[locAt] != '=')
      return false;
    ++locAt;
    uint64_t locType = 0;
    size_t locDigits = 0;
    // Ten digits are enough for any 32-bit type and cannot overflow the 64-bit sum. An eleventh
    // digit is left over and fails the ":" test below, as does a type above 0xFFFFFFFF.
    while (locAt < aLine.size() && aLine[locAt] >= '0' && aLine[locAt] <= '9' && locDigits < 10)
    {
      locType = locType * 10 + (uint64_t)(aLine[locAt++] - '0');
      ++locDigits;
    }
    if (locDigits == 0 || locType > 0xFFFFFFFFull || locAt >= aLine.size() || aLine[locAt] != ':')
      return false;
    anOut.myType = (uint32_t)locType;
    ++locAt;
    anOut.myData.clear();
    // locAt is at most the line's length here, because it was just moved past a ":" that was
    // found, so compare cannot throw.
    if (aLine.compare(locAt, 4, "hex:") == 0)
    {
      locAt += 4;
      // Two digits make one byte. Nothing after "hex:" is allowed and gives a value without data.
      if ((aLine.size() - locAt) % 2 != 0)
        return false;
      for (; locAt < aLine.size(); locAt += 2)
      {
        int locHigh = locHexDigit(aLine[locAt]);
        int locLow = locHexDigit(aLine[locAt + 1]);
        if (locHigh < 0 || locLow < 0)
          return false;
        anOut.myData.push_back((uint8_t)(locHigh * 16 + locLow));
      }
      return true;
    }
    std::string locText;
    // Text behind the closing quote makes the line malformed rather than being ignored.
    if (!locParseQuoted(aLine, locAt, locText) || locAt != aLine.size())
      return false;
    anOut.myData.assign(locText.begin(), locText.end());
    // Puts back the final zero that locSerialise left out; this happens for quoted text of any
    // type.
    anOut.myData.push_back(0);
    return true;
  }

  // The pointer leads into the map. It stays valid while other keys are added but not after this
  // key is erased or the root is loaded again.
  Key* locFindKey(RootStore& aStore, const std::string& aPath)
  {
    auto locFound = aStore.myKeys.find(locUpperText(aPath));
    return locFound == aStore.myKeys.end() ? nullptr : &locFound->second;
  }

  Key& locAddKey(RootStore& aStore, const std::string& aPath)
  {
    Key& locKey = aStore.myKeys[locUpperText(aPath)];
    // Only a new key takes the spelling of aPath; an existing one keeps its first spelling. The
    // root's name is empty and simply stays so.
    if (locKey.myName.empty())
      locKey.myName = aPath;
    return locKey;
  }

  // Reads a root's file. Malformed lines are reported and skipped, and the
  // file is kept aside as "<file>.bad" before anything may overwrite it.
  void locLoad(RootStore& aStore, const std::string& aPath, const FileStamp& aStamp)
  {
    // The old contents go first, so keys removed from the file since the last load disappear here
    // too.
    aStore.myKeys.clear();
    aStore.myLoaded = true;
    aStore.myStamp = aStamp;
    if (!aStamp.myExists)
      return;
    std::ifstream locFile(aPath, std::ios::binary);
    if (!locFile)
    {
      locAddProblem("cannot read the registry file " + aPath);
      aStore.myLoaded = false;
      return;
    }
    std::string locLine;
    Key* locKey = nullptr;
    int locLineNumber = 0;
    int locBadLines = 0;
    int locFirstBad = 0;
    while (std::getline(locFile, locLine))
    {
      ++locLineNumber;
      // Accepts files saved with CRLF line ends. A line written by locSerialise cannot end in a
      // carriage return of its own, as control bytes are escaped.
      if (!locLine.empty() && locLine.back() == '\r')
        locLine.pop_back();
      if (locLine.empty() || locLine[0] == ';')
        continue;
      bool locGood = false;
      if (locLine[0] == '[')
      {
        std::string locPath;
        if (locParseKeyPath(locLine, locPath))
        {
          // A repeated header continues the same key, and hand-written paths are brought into the
          // form that lookups use. std::map does not move its entries, so locKey stays valid as
          // more keys are added.
          locKey = &locAddKey(aStore, locNormalPath(locPath.c_str()));
          locGood = true;
        }
      }
      else if (locLine[0] == '"' && locKey)
      {
        OS_RegistryValue locValue;
        if (locParseValue(locLine, locValue))
        {
          bool locReplaced = false;
          // A name that appears twice, whatever its case, keeps its first position but takes the
          // later line's spelling, type and data.
          for (OS_RegistryValue& locExisting : locKey->myValues)
            if (!locReplaced && locSameNoCase(locExisting.myName, locValue.myName.c_str()))
            {
              locExisting = locValue;
              locReplaced = true;
            }
          if (!locReplaced)
            locKey->myValues.push_back(locValue);
          locGood = true;
        }
      }
      // The counter is raised on each bad line, but the line number is noted only when it was
      // still 0.
      if (!locGood && locBadLines++ == 0)
        locFirstBad = locLineNumber;
    }
    if (locBadLines > 0)
    {
      // Bad lines are not in memory, so the next save would lose them; the copy preserves them. A
      // later load with bad lines replaces an earlier copy.
      std::string locCopy = aPath + ".bad";
      bool locKept = OS_CopyFile(aPath.c_str(), locCopy.c_str());
      locAddProblem("registry file " + aPath + ": " + std::to_string(locBadLines) + " malformed line(s), the first at line " +
                    std::to_string(locFirstBad) + (locKept ? "; the file was kept as " + locCopy : "; no copy could be kept"));
    }
  }

  // The root's store, read again when its file changed since.
  RootStore* locStore(OS_RegistryRoot aRoot)
  {
    if ((int)aRoot < 0 || (int)aRoot >= OS_REGISTRY_ROOT_COUNT)
      return nullptr;
    RootStore& locRoot = locRoots[aRoot];
    std::string locPath = locFilePath(aRoot);
    // Taken before the file is read: if it changes during the load, the next access sees a
    // different stamp and loads again.
    FileStamp locStamp = locStampOf(locPath);
    if (!locRoot.myLoaded || !(locStamp == locRoot.myStamp))
      locLoad(locRoot, locPath, locStamp);
    return &locRoot;
  }

  // Writes the whole root: temporary file, flushed to disk, renamed over
  // the old one. On failure the memory copy is dropped, so that it is read
  // back from the file that is still intact.
  bool locSave(OS_RegistryRoot aRoot, RootStore& aStore)
  {
    std::string locPath = locFilePath(aRoot);
    bool locOk = !locPath.empty() && OS_CreateFoldersForFile(locPath.c_str());
    // The process id in the name keeps two processes that save the same root from writing into one
    // temporary file.
    std::string locTemporary = locPath + ".tmp" + std::to_string((long)getpid());
    if (locOk)
    {
      std::string locText = locSerialise(aStore);
      FILE* locFile = fopen(locTemporary.c_str(), "wb");
      locOk = locFile != nullptr;
      if (locFile)
      {
        locOk = fwrite(locText.data(), 1, locText.size(), locFile) == locText.size();
        // The call stands before "&& locOk" so that it runs even after a failed write. The same
        // holds for fclose below, which must run to release the file.
        locOk = OS_CommitFile(locFile) && locOk;
        locOk = fclose(locFile) == 0 && locOk;
      }
      // rename replaces the old file in one step, so a reader finds either the old contents or the
      // new, never half of them. It comes after the commit so that the name does not move to data
      // still unwritten.
      if (locOk)
        locOk = rename(locTemporary.c_str(), locPath.c_str()) == 0;
      if (!locOk)
        unlink(locTemporary.c_str());
    }
    if (!locOk)
    {
      locAddProblem("cannot write the registry file " + locPath);
      aStore.myLoaded = false;
      return false;
    }
    // Without the new stamp the next access would take our own save for a foreign change and read
    // the file back.
    aStore.myStamp = locStampOf(locPath);
    return true;
  }

  OS_RegistryValue* locFindValue(Key& aKey, const char* aName)
  {
    // A null name means the same as an empty one: the key's unnamed value. The pointer is good
    // only until myValues grows or shrinks.
    for (OS_RegistryValue& locValue : aKey.myValues)
      if (locSameNoCase(locValue.myName, aName ? aName : ""))
        return &locValue;
    return nullptr;
  }

  // The direct sub-keys of aPath, in map order.
  void locSubKeys(RootStore& aStore, const std::string& aPath, std::vector<const Key*>& anOut)
  {
    anOut.clear();
    // The added separator keeps "AB" from passing as a child of "A". Upper case is needed because
    // the map's keys are stored that way.
    std::string locPrefix = aPath.empty() ? std::string() : locUpperText(aPath) + "\\";
    // Paths with the same prefix stand together in the map, so the walk starts at the first and
    // stops at the first that differs. With the keys A, A\B, A\B\C and A\D, the path "A" yields
    // A\B and A\D; A\B\C is passed over because it has a further separator.
    for (auto locEntry = aStore.myKeys.lower_bound(locPrefix); locEntry != aStore.myKeys.end(); ++locEntry)
    {
      const std::string& locName = locEntry->first;
      if (locName.compare(0, locPrefix.size(), locPrefix) != 0)
        break;
      // Met when listing the root's children: the prefix is empty and the root's own entry, if
      // there is one, comes first.
      if (locName.size() == locPrefix.size())
        continue;
      if (locName.find('\\', locPrefix.size()) == std::string::npos)
        anOut.push_back(&locEntry->second);
    }
  }

  // A key exists when it was created; the root always does.
  bool locKeyExists(RootStore& aStore, const std::string& aPath)
  {
    return aPath.empty() || locFindKey(aStore, aPath) != nullptr;
  }
}

void OS_RegistryStore::SetFolder(const char* aFolder)
{
  std::lock_guard<std::mutex> locLock(locMutex);
  // Null or an empty text goes back to the default folder.
  locFolder = aFolder ? OS_NativePath(aFolder) : std::string();
  // The copies in memory belong to the old folder. Dropping them loses nothing, as each successful
  // change is already on disk.
  for (RootStore& locRoot : locRoots)
    locRoot = RootStore();
}

std::string OS_RegistryStore::GetFilePath(OS_RegistryRoot aRoot)
{
  std::lock_guard<std::mutex> locLock(locMutex);
  if ((int)aRoot < 0 || (int)aRoot >= OS_REGISTRY_ROOT_COUNT)
    return std::string();
  return locFilePath(aRoot);
}

void OS_RegistryStore::Forget()
{
  // Keeps the folder and any uncollected problems; only the parsed roots go, and each is read
  // again at its next use.
  std::lock_guard<std::mutex> locLock(locMutex);
  for (RootStore& locRoot : locRoots)
    locRoot = RootStore();
}

bool OS_RegistryStore::KeyExists(OS_RegistryRoot aRoot, const char* aPath)
{
  std::lock_guard<std::mutex> locLock(locMutex);
  RootStore* locRoot = locStore(aRoot);
  return locRoot && locKeyExists(*locRoot, locNormalPath(aPath));
}

bool OS_RegistryStore::CreateKey(OS_RegistryRoot aRoot, const char* aPath)
{
  std::lock_guard<std::mutex> locLock(locMutex);
  RootStore* locRoot = locStore(aRoot);
  if (!locRoot)
    return false;
  std::string locPath = locNormalPath(aPath);
  // An existing key is a success and causes no write. The root always exists, so an empty path
  // ends here as well.
  if (locKeyExists(*locRoot, locPath))
    return true;
  // Makes the missing parents too: for "A\B" the first pass cuts at 1 and adds "A", the second
  // finds no more separators and adds the whole path. The search can start at 1 because a
  // normalised path does not begin with a separator.
  for (size_t locEnd = 0; locEnd != std::string::npos;)
  {
    locEnd = locPath.find('\\', locEnd + 1);
    std::string locPart = locPath.substr(0, locEnd);
    if (!locFindKey(*locRoot, locPart))
      locAddKey(*locRoot, locPart);
  }
  return locSave(aRoot, *locRoot);
}

bool OS_RegistryStore::DeleteKey(OS_RegistryRoot aRoot, const char* aPath)
{
  std::lock_guard<std::mutex> locLock(locMutex);
  RootStore* locRoot = locStore(aRoot);
  if (!locRoot)
    return false;
  std::string locPath = locNormalPath(aPath);
  // The root itself cannot be deleted.
  if (locPath.empty())
    return false;
  // A key that is already gone counts as deleted, and nothing is written.
  if (!locFindKey(*locRoot, locPath))
    return true;
  std::vector<const Key*> locChildren;
  locSubKeys(*locRoot, locPath, locChildren);
  // Only a key without sub-keys is removed, so a tree must be deleted from its leaves up. The
  // key's values go with it.
  if (!locChildren.empty())
    return false;
  locRoot->myKeys.erase(locUpperText(locPath));
  return locSave(aRoot, *locRoot);
}

bool OS_RegistryStore::GetValue(OS_RegistryRoot aRoot, const char* aPath, const char* aName, OS_RegistryValue& anOut)
{
  std::lock_guard<std::mutex> locLock(locMutex);
  RootStore* locRoot = locStore(aRoot);
  if (!locRoot)
    return false;
  Key* locKey = locFindKey(*locRoot, locNormalPath(aPath));
  OS_RegistryValue* locValue = locKey ? locFindValue(*locKey, aName) : nullptr;
  if (!locValue)
    return false;
  // A copy, so the caller can use it after the lock is released and the store has changed.
  anOut = *locValue;
  return true;
}

bool OS_RegistryStore::SetValue(OS_RegistryRoot aRoot, const char* aPath, const char* aName, uint32_t aType,
                                const void* aData, uint32_t aSize)
{
  std::lock_guard<std::mutex> locLock(locMutex);
  RootStore* locRoot = locStore(aRoot);
  // Null data is accepted only with size 0, which stores an empty value.
  if (!locRoot || (!aData && aSize > 0))
    return false;
  std::string locPath = locNormalPath(aPath);
  // The root has no entry in the map until it gets a value, so it is added here. Any other key
  // must have been created first.
  Key* locKey = locPath.empty() ? &locAddKey(*locRoot, locPath) : locFindKey(*locRoot, locPath);
  if (!locKey)
    return false;
  OS_RegistryValue* locValue = locFindValue(*locKey, aName);
  if (!locValue)
  {
    // The pointer is taken after push_back, since growing the vector may move the values.
    locKey->myValues.push_back(OS_RegistryValue());
    locValue = &locKey->myValues.back();
    locValue->myName = aName ? aName : "";
  }
  // An existing value keeps its position and the spelling of its name; only type and data change.
  locValue->myType = aType;
  const uint8_t* locBytes = (const uint8_t*)aData;
  locValue->myData.assign(locBytes, locBytes + aSize);
  return locSave(aRoot, *locRoot);
}

bool OS_RegistryStore::DeleteValue(OS_RegistryRoot aRoot, const char* aPath, const char* aName)
{
  std::lock_guard<std::mutex> locLock(locMutex);
  RootStore* locRoot = locStore(aRoot);
  if (!locRoot)
    return false;
  Key* locKey = locFindKey(*locRoot, locNormalPath(aPath));
  // Unlike DeleteKey, a missing key or value is reported as a failure here.
  if (!locKey)
    return false;
  for (size_t i = 0; i < locKey->myValues.size(); ++i)
    if (locSameNoCase(locKey->myValues[i].myName, aName ? aName : ""))
    {
      // The later values move down by one, so a caller that deletes while enumerating should go
      // from the last index to the first. Returning at once also avoids going on with a shifted
      // list.
      locKey->myValues.erase(locKey->myValues.begin() + (long)i);
      return locSave(aRoot, *locRoot);
    }
  return false;
}

int OS_RegistryStore::GetValueCount(OS_RegistryRoot aRoot, const char* aPath)
{
  std::lock_guard<std::mutex> locLock(locMutex);
  RootStore* locRoot = locStore(aRoot);
  if (!locRoot)
    return -1;
  std::string locPath = locNormalPath(aPath);
  if (!locKeyExists(*locRoot, locPath))
    return -1;
  Key* locKey = locFindKey(*locRoot, locPath);
  // -1 stands for a missing key and 0 for one without values. The root can exist without an entry
  // in the map, hence the null check.
  return locKey ? (int)locKey->myValues.size() : 0;
}

int OS_RegistryStore::GetSubKeyCount(OS_RegistryRoot aRoot, const char* aPath)
{
  std::lock_guard<std::mutex> locLock(locMutex);
  RootStore* locRoot = locStore(aRoot);
  if (!locRoot)
    return -1;
  std::string locPath = locNormalPath(aPath);
  if (!locKeyExists(*locRoot, locPath))
    return -1;
  // Counts direct children only, by the same walk as EnumSubKey, so valid indices there run from 0
  // to this count less one as long as nothing changes in between.
  std::vector<const Key*> locChildren;
  locSubKeys(*locRoot, locPath, locChildren);
  return (int)locChildren.size();
}

bool OS_RegistryStore::EnumValue(OS_RegistryRoot aRoot, const char* aPath, int anIndex, OS_RegistryValue& anOut)
{
  std::lock_guard<std::mutex> locLock(locMutex);
  RootStore* locRoot = locStore(aRoot);
  if (!locRoot)
    return false;
  Key* locKey = locFindKey(*locRoot, locNormalPath(aPath));
  // The lock covers one call, so the list may have changed since the caller asked for the count;
  // an index past the end then simply returns false.
  if (!locKey || anIndex < 0 || anIndex >= (int)locKey->myValues.size())
    return false;
  anOut = locKey->myValues[(size_t)anIndex];
  return true;
}

bool OS_RegistryStore::EnumSubKey(OS_RegistryRoot aRoot, const char* aPath, int anIndex, std::string& aName)
{
  std::lock_guard<std::mutex> locLock(locMutex);
  RootStore* locRoot = locStore(aRoot);
  if (!locRoot)
    return false;
  std::string locPath = locNormalPath(aPath);
  if (!locKeyExists(*locRoot, locPath))
    return false;
  // The list is built anew for each index. Its order is that of the upper-cased paths, so creating
  // or deleting a key can shift the indices of others.
  std::vector<const Key*> locChildren;
  locSubKeys(*locRoot, locPath, locChildren);
  if (anIndex < 0 || anIndex >= (int)locChildren.size())
    return false;
  const std::string& locFull = locChildren[(size_t)anIndex]->myName;
  size_t locSeparator = locFull.rfind('\\');
  // Only the last part of the path is returned, in the spelling first written: "Soft\Game" gives
  // "Game", and a key directly below the root has no separator and is returned whole.
  aName = locSeparator == std::string::npos ? locFull : locFull.substr(locSeparator + 1);
  return true;
}

std::string OS_RegistryStore::TakeProblem()
{
  std::lock_guard<std::mutex> locLock(locMutex);
  std::string locResult;
  // Swapping with an empty string hands over the text and clears it in one step, so each problem
  // is reported once.
  locResult.swap(locProblem);
  return locResult;
}
