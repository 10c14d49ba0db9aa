// The game's data archives: a folder tree of entries stored, zlib- or LZMA-
// packed, or (DDS textures) split so that small mip levels unpack alone.
// Mounted archives form one list in two priority classes, 1 before the disk
// and 0 after it, that KF_File consults on every read open.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kf_file.h"

#include <cstdint>

// The archive's layout, shared by the reader and the writer; every word is
// little-endian. The file starts with a header of HEADER_SIZE bytes; the
// directory's header (its unpacked size and stored word) and the stored
// directory block lie at the offset the header gives.
struct KF_SDFLayout
{
  // A stored word: the stored size and how the bytes are packed.
  //   31 30 29                                                      0
  //  [pack ][ stored size                                            ]
  static constexpr uint32_t STORED_SIZE_MASK = 0x3FFFFFFFu;
  static constexpr uint32_t PACKING_SHIFT = 30;
  static_assert((STORED_SIZE_MASK & (0xFFFFFFFFu << PACKING_SHIFT)) == 0 &&
                    (STORED_SIZE_MASK | (0xFFFFFFFFu << PACKING_SHIFT)) == 0xFFFFFFFFu,
                "the stored size and the packing fill the word without overlapping");

  // The archive header: "JUX" and a version byte, then the directory offset.
  static constexpr uint32_t HEADER_VERSION_AT = 3;
  static constexpr uint32_t HEADER_DIRECTORY_AT = 4;
  // The directory's header: the block's unpacked size, then its stored word.
  static constexpr uint32_t DIRECTORY_HEADER_SIZE = 8;
  static constexpr uint32_t DIRECTORY_SIZE_AT = 0;
  static constexpr uint32_t DIRECTORY_STORED_AT = 4;
  // The directory block opens with the file count and a (hash, record
  // offset) pair per file, followed by the folder count and a pair per folder.
  static constexpr uint32_t TABLE_PAIR_SIZE = 8;
  // A file record: these words, then the zero-terminated name.
  static constexpr uint32_t FILE_TIME_STAMP_AT = 0;
  static constexpr uint32_t FILE_SIZE_AT = 4;
  static constexpr uint32_t FILE_STORED_AT = 8;
  static constexpr uint32_t FILE_DATA_AT = 12;
  static constexpr uint32_t FILE_DIR_PATH_AT = 16;
  static constexpr uint32_t FILE_NAME_AT = 20;
  // The extra data header: the file count, then the offset, size and stored
  // word of the extra file data and of the extra info table.
  static constexpr uint32_t EXTRA_COUNT_AT = 0;
  static constexpr uint32_t EXTRA_DATA_AT = 4;
  static constexpr uint32_t EXTRA_DATA_SIZE_AT = 8;
  static constexpr uint32_t EXTRA_DATA_STORED_AT = 12;
  static constexpr uint32_t EXTRA_INFO_AT = 16;
  static constexpr uint32_t EXTRA_INFO_SIZE_AT = 20;
  static constexpr uint32_t EXTRA_INFO_STORED_AT = 24;
  // An extra info entry per file: kind (16 bits), size (16 bits), offset.
  static constexpr uint32_t INFO_ENTRY_SIZE = 8;
  static constexpr uint32_t INFO_KIND_AT = 0;
  static constexpr uint32_t INFO_SIZE_AT = 2;
  static constexpr uint32_t INFO_OFFSET_AT = 4;
};

// One entry of an archive's file table, checked and linked at mount. The
// strings point into the archive's unpacked directory block.
struct KF_SDFFileRecord
{
  uint32_t myHash;
  uint32_t myTimeStamp;
  uint32_t mySize;
  uint32_t myStoredWord;
  uint32_t myDataOffset;
  uint32_t myBlockOffset;
  const char* myName;
  const char* myDirPath;

  uint32_t GetStoredSize() const { return myStoredWord & KF_SDFLayout::STORED_SIZE_MASK; }
  uint32_t GetPacking() const { return myStoredWord >> KF_SDFLayout::PACKING_SHIFT; }
};

// A folder of an archive: its path and its subfolders and files as ranges of
// the archive's name and index lists.
struct KF_SDFDirRecord
{
  uint32_t myHash;
  const char* myPath;
  int myFirstSubDir;
  int myNumSubDirs;
  int myFirstFile;
  int myNumFiles;
};

// The extra info of one entry (version 10 and later), in file-table order.
struct KF_SDFExtraInfo
{
  uint16_t myKind;
  uint16_t mySize;
  uint32_t myOffset;
};

// The extra record of a split DDS entry inside the extra file data.
struct KF_SDFDdsRecord
{
  uint32_t myOffsetToDdsHeader;
  uint32_t myZipChunk0Size;
  uint32_t myZipChunk1Size;
};

class KF_SDF
{
public:
  enum
  {
    DDS_HEADER_SIZE = 128,
    MAX_PATH_LENGTH = 255,
    HEADER_SIZE = 8,
    EXTRA_HEADER_SIZE = 28,
    WRITER_VERSION = 10,
  };
  enum Packing
  {
    PACKING_STORED = 0,
    PACKING_ZLIB = 1,
    PACKING_LZMA = 2,
    PACKING_CUSTOM = 3,
  };
  enum ExtraKind
  {
    EXTRA_KIND_NONE = 0,
    EXTRA_KIND_SPLIT_DDS = 1,
  };

  static uint32_t MakeStoredWord(uint32_t aStoredSize, int aPacking)
  {
    return (aStoredSize & KF_SDFLayout::STORED_SIZE_MASK) | ((uint32_t)aPacking << KF_SDFLayout::PACKING_SHIFT);
  }

  // ---- The mounted archives -------------------------------------------------------

  // Mounts the archive at aPath in priority class aClass (1 or 0); an archive
  // mounted already gains a reference. Null when the file is missing or bad.
  static KF_SDF* Mount(const char* aPath, int aClass);
  // Drops one reference of the archive at aPath; an empty or missing path
  // unmounts every archive. False when no archive has that path.
  static bool Unmount(const char* aPath = nullptr);
  // Closes archives whose file has vanished (false then) and reloads invalid
  // ones whose file is back.
  static bool Revalidate();
  // Entries of the archive at aPath were XORed with aKey before packing.
  static bool SetDeObfuscate(const char* aPath, bool aFlag, uint8_t aKey);

  // Loads an entry into aFile from the first valid archive of aClass that has
  // it and can load it; sets the file's size, buffer size and time stamp.
  static bool OpenFile(KF_File* aFile, const char* aPath, int aClass);
  // The path of the first valid archive of aClass holding aPath, or null.
  static const char* FindFile(const char* aPath, int aClass, const KF_SDFFileRecord** aRecord);
  // Adds a folder's subfolders and files from every valid archive of aClass;
  // true when one of them has the folder.
  static bool GetDirInClass(const char* aPath, int aClass, KF_File::DirList& anOut);
  // Makes the unpacked data of a split DDS entry cover
  // [position, position + aCount) of aFile.
  static bool LoadDdsChunks(KF_File* aFile, uint32_t aCount);

  // The hash of a path (backslashes as slashes, upper-cased, Adler-32); the
  // normalised path (slashes, case kept) goes to anOut if given. Paths longer
  // than MAX_PATH_LENGTH are cut.
  static uint32_t HashName(const char* aPath, KC_String* anOut = nullptr);
  // The three chunks of the pixel data of a split DDS file of aTotalFileSize
  // bytes; the factor is the single-precision 0.65, the products in double.
  static void SplitDdsSizes(uint32_t aTotalFileSize, uint32_t& aChunk0, uint32_t& aChunk1, uint32_t& aChunk2);
  static uint32_t GetExtraRecordSize(int aKind);

  // The seek log "debug/SDFSeeks.txt" below the user's documents (or below
  // aFolder when given): one line per successful lookup while on.
  static void SetSeekDebug(bool anEnable, const char* aFolder = nullptr);
  static bool ourSeekDebug;

  // The mounted archives, most recently mounted first.
  static KF_SDF* GetFirst() { return ourFirst; }
  KF_SDF* GetNext() const { return myNext; }

  // ---- One archive ---------------------------------------------------------------------

  KF_SDF();
  ~KF_SDF();
  KF_SDF(const KF_SDF&) = delete;
  KF_SDF& operator=(const KF_SDF&) = delete;

  bool Load(const char* aPath, int aClass);
  bool Reload();
  void Close();
  // Closes the file but keeps the path and class for a later Reload.
  void CloseKeepPath();
  // Looks up an entry by hash and normalised path; with aFile, loads it too
  // (true only when that worked).
  bool FindEntry(uint32_t aHash, const char* aPath, const KF_SDFFileRecord** aRecord, KF_File* aFile);
  bool GetDir(const char* aPath, KF_File::DirList& anOut) const;
  // Drops a reference; at zero the archive is closed, unlinked and deleted.
  void Release();

  const KC_String& GetPath() const { return myPath; }
  int GetPriorityClass() const { return myPriorityClass; }
  bool IsValid() const { return myIsValid; }
  int GetVersion() const { return (int)(myHeader >> 24); }
  int GetRefCount() const { return myRefCount; }
  uint32_t GetDirectoryStoredWord() const { return myDirectoryStoredWord; }
  int GetNumFiles() const { return myFileTable.Count(); }
  const KF_SDFFileRecord& GetFileRecord(int anIndex) const { return myFileTable[anIndex]; }
  int GetNumDirs() const { return myDirTable.Count(); }
  const KF_SDFDirRecord& GetDirRecord(int anIndex) const { return myDirTable[anIndex]; }
  void GetFullPath(const KF_SDFFileRecord& aRecord, KC_String& anOut) const;
  // The extra info of a file-table entry; false below version 10.
  bool GetExtraInfo(int anIndex, KF_SDFExtraInfo& anOut) const;
  // The split DDS record and header of a file-table entry, checked against
  // the extra file data; false when the entry has none or it does not fit.
  bool GetDdsRecord(int anIndex, KF_SDFDdsRecord& aRecord, const uint8_t** aHeader) const;
  // Reads an entry's stored bytes as they are (aBuffer holds GetStoredSize()).
  bool ReadStored(const KF_SDFFileRecord& aRecord, void* aBuffer);

private:
  bool ReadAt(uint64_t anOffset, void* aBuffer, uint32_t aCount);
  // The checks every stored block and entry passes before it is read: a
  // known packing, a stored size that matches, a believable packing ratio,
  // and bytes inside the file. aWhat names it in the error.
  bool CheckBlock(uint64_t anOffset, uint32_t aStoredWord, uint32_t aSize, const char* aWhat) const;
  bool ReadBlock(uint64_t anOffset, uint32_t aStoredWord, uint32_t aSize, uint8_t*& anOut, const char* aWhat);
  // Points the file and folder tables into the directory block, checking
  // every count, offset and name against the block first.
  bool LinkDirectory();
  bool LinkFileTable(uint32_t aNumFiles);
  bool LinkDirTable(uint64_t aTableStart, uint32_t aNumDirs);
  // The file record at aBlockOffset of the directory block; -1 when none.
  int FindFileRecord(uint32_t aBlockOffset) const;
  bool LoadExtraData(uint64_t anOffset);
  bool LoadEntry(const KF_SDFFileRecord& aRecord, int anIndex, KF_File* aFile);
  bool PrepareSplitDds(const KF_SDFFileRecord& aRecord, int anIndex, KF_File* aFile);
  bool LoadChunks(KF_File* aFile, uint32_t aCount);
  void LogSeek(const KF_SDFFileRecord& aRecord, const char* aPath);
  void Unlink();
  static KF_SDF* FindMounted(const char* aNormalisedPath);
  static bool IsMounted(const KF_SDF* anArchive);

  uint32_t myHeader;
  uint32_t myDirectoryFilePos;
  uint32_t myDirectorySize;
  uint32_t myDirectoryStoredWord;
  int32_t myRefCount;
  KF_SDF* myNext;
  KF_SDF* myPrev;
  uint8_t myPriorityClass;
  bool myIsValid;
  KC_String myPath;
  uint8_t* myDirectory;
  uint8_t* myExtraInfoTable;
  uint32_t myExtraInfoSize;
  uint8_t* myExtraFileData;
  uint32_t myExtraFileDataSize;
  bool myDeObfuscateFlag;
  uint8_t myDeObfuscateKey;
  KC_GrowingArray<KF_SDFFileRecord> myFileTable;
  KC_GrowingArray<KF_SDFDirRecord> myDirTable;
  KC_GrowingArray<const char*> mySubDirNames;
  KC_GrowingArray<int> myDirFiles;
  // Changes with every load, so that files opened before a reload notice it.
  uint32_t myGeneration;
  intptr_t myArchiveHand;
  uint64_t myArchiveFileSize;

  static KF_SDF* ourFirst;
  static uint32_t ourNextGeneration;
};
