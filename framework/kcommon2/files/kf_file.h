// The one way the system opens files: a read open looks in the class-1
// archives, on disk, then in the class-0 archives, and (streaming aside) holds
// the file whole in memory; a write image replaces the old file at Close.
// Beside it: path text, folders, merged listings, time stamps, temporary names.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>
#include <type_traits>

class KF_SDF;

class KF_File
{
public:
  enum
  {
    KFILE_NOT_OPEN = 0,
    OPEN_READ = 0x01,
    OPEN_WRITE = 0x02,
    // Start at the end; Open turns it into APPEND + WRITE + KEEP_CONTENT.
    OPEN_APPEND = 0x04,
    // A write open keeps and loads the existing content.
    OPEN_KEEP_CONTENT = 0x08,
    // Read through a 16 KiB buffer instead of loading the whole file.
    OPEN_STREAMING = 0x10,
    // Accepted for reading; archive entries are unpacked whatever the mode.
    OPEN_COMPRESSED = 0x20,
    // Typed reads and writes reverse the bytes of every 2- and 4-byte value.
    OPEN_SWAP_BYTES = 0x40,
    // Set by the archive layer only: a split DDS entry unpacked on demand.
    SPLIT_DDS_ENTRY = 0x80,
  };

  enum
  {
    STREAM_BUFFER_SIZE = 16384,
    WRITE_GROWTH_STEP = 65536,
  };

  // One directory listing merged from the archives and the disk. Add inserts
  // at the head and skips a name already present (ignoring case), so the
  // first source that supplies a name wins.
  class DirList
  {
  public:
    struct Entry
    {
      KC_String myName;
      uint32_t mySize;
      uint32_t myTimeStamp;
      bool myIsDirectory;
      Entry* myNext;
    };

    DirList() : myFirst(nullptr) {}
    ~DirList();
    DirList(const DirList&) = delete;
    DirList& operator=(const DirList&) = delete;

    // False when the name was present already.
    bool Add(const char* aName, uint32_t aSize, uint32_t aTimeStamp, bool anIsDirectory);
    bool Contains(const char* aName) const;
    int Count() const;
    Entry* GetFirst() const { return myFirst; }

    Entry* myFirst;
  };

  KF_File();
  KF_File(const char* aName, uint32_t aMode);
  ~KF_File();
  KF_File(const KF_File&) = delete;
  KF_File& operator=(const KF_File&) = delete;

  bool Open(const char* aName, uint32_t aMode);
  // True if the file was open and, for a write file, its content reached the
  // disk in place of the old file.
  bool Close();
  // Ends an open without writing: a write image is dropped and the old file
  // stays as it was (for a save that failed half-way).
  void Discard();

  bool IsOpen() const { return myFlags != KFILE_NOT_OPEN; }
  uint32_t GetFlags() const { return myFlags; }
  uint32_t GetSize() const { return myFileSize; }
  uint32_t GetPos() const { return myFilePos; }
  uint32_t GetTimeStamp() const { return myTimeStamp; }
  const KC_String& GetFileName() const { return myFileName; }
  // The whole content of a non-streaming file (null for an empty one).
  const uint8_t* GetBuffer() const { return myMemoryBuffer; }

  // A read that crosses the end is shortened and succeeds; a count of 0 or a
  // read at the end fails.
  bool Read(void* aBuffer, uint32_t aCount);
  // As Read; *aCount becomes the number of bytes delivered.
  bool ReadUpTo(void* aBuffer, uint32_t* aCount);
  bool Write(const void* someData, uint32_t aCount);
  // anOrigin 0: from the start, 1: from the current position, 2: back from
  // the end (position = size - offset).
  bool Seek(int anOffset, int anOrigin);

  // Typed values: the value's bytes as they lie in memory; with
  // OPEN_SWAP_BYTES every 16-bit element of a 2-byte value and every 32-bit
  // word of a value made of 4-byte fields is byte-reversed.
  bool Read(unsigned short& aValue) { return ReadTyped(aValue); }
  bool Read(unsigned int& aValue) { return ReadTyped(aValue); }
  bool Read(int& aValue) { return Read(reinterpret_cast<unsigned int&>(aValue)); }
  bool Read(float& aValue) { return Read(reinterpret_cast<unsigned int&>(aValue)); }
  bool Read(KC_Vector3f& aValue) { return Read(aValue.x) && Read(aValue.y) && Read(aValue.z); }
  bool Write(unsigned short aValue) { return WriteTyped(aValue); }
  bool Write(unsigned int aValue) { return WriteTyped(aValue); }
  bool Write(int aValue) { return Write((unsigned int)aValue); }
  bool Write(float aValue) { return WriteTyped(aValue); }
  bool Write(const KC_Vector3f& aValue) { return Write(aValue.x) && Write(aValue.y) && Write(aValue.z); }

  template <typename T>
  bool ReadTyped(T& aValue)
  {
    static_assert(std::is_trivially_copyable_v<T>, "typed reads take plain values");
    bool locResult = Read(&aValue, (uint32_t)sizeof(T));
    if (myFlags & OPEN_SWAP_BYTES)
      SwapBytes(&aValue, sizeof(T));
    return locResult;
  }

  // Reverses the caller's value in place, writes it and reverses it back, so
  // that a large table is not copied and is unchanged afterwards.
  template <typename T>
  bool WriteTyped(T& aValue)
  {
    static_assert(std::is_trivially_copyable_v<T>, "typed writes take plain values");
    const bool locSwap = (myFlags & OPEN_SWAP_BYTES) != 0;
    if (locSwap)
      SwapBytes(&aValue, sizeof(T));
    bool locResult = Write(&aValue, (uint32_t)sizeof(T));
    if (locSwap)
      SwapBytes(&aValue, sizeof(T));
    return locResult;
  }
  template <typename T>
  bool WriteTyped(const T& aValue)
  {
    T locCopy = aValue;
    return WriteTyped(locCopy);
  }

  // Text. Blanks are space, tab, CR and LF; a line ends with CR LF.
  // Characters up to a blank; the blanks after the word are passed over.
  bool ReadWord(char* aBuffer, int aSize);
  // Up to a zero byte.
  bool ReadString(char* aBuffer, int aSize);
  bool ReadString(KC_String& anOut);
  // The line without its CR LF, otherwise unchanged.
  bool ReadRawLine(char* aBuffer, int aSize);
  bool ReadRawLineW(KC_LocChar* aBuffer, int aSize);
  // The line reader of the system's text formats: leading and trailing
  // characters below '!' and "//" comments dropped, empty lines passed over.
  // False when the file ends before anything was read.
  bool ReadLine(char* aBuffer, int aSize);
  bool ReadLineW(KC_LocChar* aBuffer, int aSize);
  bool ReadLine(KC_String& anOut);
  // The next cleaned line without consuming it.
  bool PeekLine(char* aBuffer, int aSize);
  bool PeekLine(KC_String& anOut);
  // The text, then CR LF.
  bool WriteLine(const char* aText);

  // Counted strings of the binary formats: a count (u16 for the short and
  // the wide forms; u32 for the sized form), then the characters without a
  // terminator. A text too long for a u16 count is cut to its first 65535
  // bytes or units (never half a surrogate pair) with a logged error. A
  // count beyond the file's end fails.
  bool WriteShortString(const char* aText);
  bool ReadShortString(KC_String& anOut);
  bool WriteSizedString(const char* aText);
  bool ReadSizedString(KC_String& anOut);
  bool WriteLocString(const KC_LocChar* aText);
  bool ReadLocString(KC_Str<KC_LocChar>& anOut);

  // ---- Static operations --------------------------------------------------------

  // Class-1 archives, then the disk, then class-0 archives. The archive path
  // is emptied for a file on disk.
  static bool GetFileInfo(const char* aPath, uint32_t* aTimeStamp = nullptr, uint32_t* aSize = nullptr,
                          KC_String* anArchivePath = nullptr);
  static bool FileExists(const char* aPath);
  static bool GetDir(const char* aPath, DirList& anOut);
  static bool IsDirectory(const char* aPath);

  static bool CreatePath(const char* aPath);
  static bool CreateDirectoryForFile(const char* aPath);
  static bool DeleteDirectory(const char* aPath);
  static bool Delete(const char* aPath);
  static bool Move(const char* aFrom, const char* aTo);
  static bool Copy(const char* aFrom, const char* aTo);

  // Path text; both "/" and "\" separate, and a last component without a dot
  // names a folder.
  static KC_String GetExtension(const char* aPath);
  static KC_String GetFileName(const char* aPath);
  static KC_String RemoveExtension(const char* aPath);
  static KC_String ChangeExtension(const char* aPath, const char* anExtension);
  static KC_String GetPath(const char* aPath);
  static KC_String GetParentPath(const char* aPath);
  static bool CompareFileNames(const char* anA, const char* aB);

  // File time stamps: seconds since 2000-01-01 in a calendar of twelve
  // 31-day months; dates outside 2000 to 2133 give 0.
  static uint32_t DateToTimeStamp(int aYear, int aMonth, int aDay, int anHour, int aMinute, int aSecond);
  static void TimeStampToDate(uint32_t aTimeStamp, int& aYear, int& aMonth, int& aDay, int& anHour, int& aMinute,
                              int& aSecond);
  // From seconds since 1970-01-01 00:00:00 UTC (the disk's modification times).
  static uint32_t FileTimeToTimeStamp(int64_t aUnixTime);

  // A name for a new file that exists neither on disk nor in an archive, in
  // aFolder (or the system's temporary folder), with anExtension if given.
  static bool GetTempFileName(KC_String& anOut, const char* anExtension = nullptr, const char* aFolder = nullptr);

  static bool SetLogMissingFiles(bool anEnable, const char* aLogPath);
  static void LogMissingFile(const char* aName);

  // Every file below the pattern's folder whose extension equals the
  // pattern's ("" = all), as folder + "/" + name.
  static void FindFiles(const char* aPattern, bool aRecursive, KC_GrowingArray<KC_String>& anOut);
  static void FindFilesIn(const char* aFolder, const char* anExtension, bool aRecursive,
                          KC_GrowingArray<KC_String>& anOut);

  // Split textures whose chunks are all unpacked on every read.
  static bool ourDisableZipDds;

  // 0 before the global file mutex exists, 1 while it does, 2 after it went.
  static int ourFileMutexState;

private:
  friend class KF_SDF;
  friend class KF_FileLock;

  static void SwapBytes(void* aValue, size_t aSize);

  void FreeBuffers();
  bool OpenForWrite(uint32_t aMode);
  bool OpenForRead(uint32_t aMode);
  bool OpenFromDisk(const char* aPath, bool aStreaming);
  bool WriteBack();
  bool ReadStreaming(uint8_t* aBuffer, uint32_t aCount);
  bool ReadSplitDds(uint8_t* aBuffer, uint32_t aCount);
  // Grows the memory image so that it holds at least aSize bytes.
  bool Reserve(uint32_t aSize);
  // The next byte; false at the end.
  bool GetByte(uint8_t& aByte);
  template <typename C>
  bool ReadCleanLine(C* aBuffer, int aSize);
  template <typename C>
  bool ReadUncleanLine(C* aBuffer, int aSize);
  template <typename C>
  bool GetChar(C& aChar);

  uint32_t myFlags;
  uint8_t* myMemoryBuffer;
  uint32_t myFileSize;
  uint32_t myFilePos;
  uint32_t myTimeStamp;
  uint32_t myBufferSize;
  intptr_t myFileHand;
  KC_String myFileName;
  bool myContinuedLine;
  uint8_t* myStreamBuffer;
  uint32_t myStreamBufferPos;
  uint32_t myStreamBufferFill;
  // A split DDS entry: its archive, the archive's load generation at open
  // (a reloaded or replaced archive is not read from), and what the entry's
  // records said about it.
  struct SplitEntry
  {
    uint32_t myGeneration;
    uint32_t mySize;
    uint32_t myStoredSize;
    uint32_t myDataOffset;
    uint32_t myZipChunk0Size;
    uint32_t myZipChunk1Size;
    const char* myName;
  };
  KF_SDF* myArchive;
  SplitEntry myArchiveEntry;
  uint8_t* myDdsHeader;
  uint32_t myDdsHeaderSize;
  uint8_t* myDdsData;
  uint32_t myDdsDataStart;
  uint32_t myDdsDataSize;
  // Write files: the on-disk name the image goes to and the temporary file
  // beside it that takes the content until Close renames it over the old one.
  KC_String myTargetPath;
  KC_String myTempPath;
};

// Holds the global file mutex for a scope while it exists (see
// KF_File::ourFileMutexState); files opened by static constructors and
// destructors outside that span work without it.
class KF_FileLock
{
public:
  KF_FileLock();
  ~KF_FileLock();
  KF_FileLock(const KF_FileLock&) = delete;
  KF_FileLock& operator=(const KF_FileLock&) = delete;

private:
  bool myLocked;
};
