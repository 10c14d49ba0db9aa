// The builder of archives in the format KF_SDF reads: packing by extension, a
// data order that keeps related files together (or follows a recorded access
// order), split DDS textures and obfuscation. Update and Remove rewrite an
// archive, copying the entries they keep without repacking them.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

#include <cstdint>

class KF_File;
class KF_SDF;
struct KF_SDFFileRecord;

class KF_SDFEdit
{
public:
  enum Error
  {
    ERROR_NONE = 0,
    ERROR_CALLBACK_SET = 1,
    ERROR_RULE_EXISTS = 2,
    ERROR_ARCHIVE_ENTRY = 3,
    ERROR_LIST_DIRECTORY = 4,
    ERROR_BUSY = 5,
    ERROR_NO_FILES = 6,
    ERROR_MISSING_FILE = 7,
    ERROR_EMPTY_FILE = 8,
    ERROR_CREATE = 9,
    ERROR_CANCELLED = 10,
    ERROR_OPEN = 11,
    ERROR_SIZE_CHANGED = 12,
    ERROR_MEMORY = 13,
    ERROR_PACKING = 14,
    ERROR_WRITE = 15,
  };

  // What the progress callback is told before each step and each entry.
  struct Progress
  {
    uint32_t myAlwaysOne;
    float myFraction;        // of the entry bytes written
    uint32_t myTotalBytes;   // of all entries
    uint32_t myDiskBytes;    // of the entries taken from disk
    uint32_t myIndex;
    uint32_t myCount;
    float myStepFlag;        // 1 for step messages, 0 for entries
    const char* myMessage;
  };
  // Returning false cancels the write.
  typedef bool (*ProgressCallback)(const Progress& aProgress);

  struct PackingRule
  {
    char myExtension[16];
    int myPacking;
    int myCustomKind;
  };

  // A folder of the archive being written.
  struct Dir
  {
    KC_String myPath;
    uint32_t myHash;
    KC_GrowingArray<int> myFiles;
    KC_GrowingArray<int> mySubDirs;
    int myParent;
    uint32_t myDirectoryOffset;
    uint32_t myNameOffset;
  };

  KF_SDFEdit();
  ~KF_SDFEdit();
  KF_SDFEdit(const KF_SDFEdit&) = delete;
  KF_SDFEdit& operator=(const KF_SDFEdit&) = delete;

  // Sets the packing of entries without a rule and of the directory blocks.
  void SetDefaultPacking(int aPacking);
  bool AddPackingRule(const char* anExtension, int aPacking, int aCustomKind = 0);
  void SetObfuscation(bool aFlag, uint8_t aKey);
  // The format version written: 10 (the default, with the extra data that
  // split entries need) or 9 (without it; split rules then pack with zlib).
  void SetVersion(int aVersion);
  bool SetProgressCallback(ProgressCallback aCallback);

  bool AddFile(const char* aPath);
  // Every file below the folder (archives and disk), archives excepted.
  bool AddDirectory(const char* aPath);
  bool AddCurrentDirectory();
  int GetNumFiles() const { return myFileList.Count(); }

  // Writes a new archive at aPath, which must not exist. anOrderFile, when
  // given and readable, is a recorded access order the data follows. Every
  // write goes to a hidden file beside aPath that becomes aPath only when it
  // is complete; the leftovers of killed writes of aPath are removed first.
  bool Write(const char* aPath, const char* anOrderFile = nullptr);
  // As Write, but a file at aPath is replaced, and only once the new archive
  // is complete: a write that fails or is killed leaves it whole.
  bool Replace(const char* aPath, const char* anOrderFile = nullptr);
  // Rewrites the archive at aPath with the listed files added or replaced;
  // the old archive stays in place until the new one replaces it whole.
  bool Update(const char* aPath);
  // Rewrites the archive at aPath without the listed paths and everything
  // below them.
  bool Remove(const char* aPath);

  static int GetLastError() { return ourLastError; }
  static const char* GetLastErrorText() { return ourLastErrorText; }
  // Why the last write failed, in the system's words when the system refused
  // it ("No space left on device"), else what the error code means.
  static const char* GetLastReason() { return ourLastReason; }

  // The entry packing for a file name and its custom kind; -1 for an archive.
  int GetPacking(const char* aName, int* aCustomKind);
  // The data-order comparison: character by character, numbers by value, a
  // key that ends first is the smaller (also when both end together).
  static bool NaturalLess(const char* aKeyA, const char* aKeyB);
  // The data-order key of an entry's full path.
  static KC_String MakeOrderKey(const char* aPath);

  static int ourLastError;
  static char ourLastErrorText[256];
  static char ourLastReason[256];

private:
  struct FileStat;
  struct ExtraRecord;

  static void SetError(int anError, const char* aText = nullptr);
  bool Fail(int anError, const char* aText = nullptr);
  // Fails with the operating system's reason for what was attempted on aPath.
  bool FailSystem(int anError, const char* anAttempt, const char* aPath);
  bool Report(const char* aMessage, uint32_t anIndex, float aFraction, float aStepFlag);
  bool BuildRecords();
  // Write and Replace; a rewrite (myUpdateSDF) replaces its archive too.
  bool WriteArchive(const char* aPath, const char* anOrderFile, bool aReplaceFlag);
  // Steps of BuildRecords: the folder table into hash order (parents and the
  // files' folder indices follow), then every record's place in the block.
  void SortDirsByHash();
  void LayOutDirectory();
  bool ComputeDataOrder(const char* anOrderFile, KC_GrowingArray<int>& anOrder);
  // Steps of ComputeDataOrder: every entry in the order of its data-order
  // key, then each entry's successor in the access log moved right behind it.
  void SortByOrderKey(KC_GrowingArray<int>& anOrder) const;
  void FollowAccessLog(KF_File& aLog, KC_GrowingArray<int>& anOrder) const;
  bool WriteEntries(const KC_GrowingArray<int>& anOrder);
  bool WriteEntry(int anIndex);
  bool TakeOverEntry(FileStat& aStat, ExtraRecord& anExtra, const KF_SDFFileRecord* anOld, uint8_t*& aStored,
                     uint32_t& aStoredSize, int& aStoredPacking);
  bool PackEntry(FileStat& aStat, ExtraRecord& anExtra, int aPacking, int aKind, uint8_t*& aStored,
                 uint32_t& aStoredSize, int& aStoredPacking);
  // Steps of PackEntry: the bytes to pack (a copy in aCopy when they are
  // obfuscated or the file has no memory image), the packing the archive can
  // hold, and the packing itself into aStored.
  bool GetEntryContent(const FileStat& aStat, KF_File& aFile, const uint8_t*& aContent, uint8_t*& aCopy);
  int ChooseEntryPacking(const FileStat& aStat, int aPacking, int aKind) const;
  bool PackContent(const FileStat& aStat, ExtraRecord& anExtra, const uint8_t* aContent, int aPacking, int aKind,
                   uint8_t* aStored, uint32_t aBufferSize, uint32_t& aStoredSize, int& aStoredPacking);
  bool PackSplitDds(const uint8_t* aContent, uint32_t aSize, uint8_t* aStored, uint32_t aBufferSize,
                    ExtraRecord& anExtra, uint32_t& aStoredSize);
  bool WriteDirectory();
  // Steps of WriteDirectory: the file records and the folder records from
  // anAt of aBlock, as LayOutDirectory placed them; each returns the end.
  uint8_t* PutFileRecords(const uint8_t* aBlock, uint8_t* anAt) const;
  uint8_t* PutDirRecords(const uint8_t* aBlock, uint8_t* anAt) const;
  bool WriteExtraData();
  bool WriteBytes(const void* aData, uint32_t aCount);
  bool PackBlock(const uint8_t* aData, uint32_t aSize, uint8_t*& aStored, uint32_t& aStoredWord);
  bool StartRewrite(const char* aPath);
  bool FinishRewrite(bool aWritten);
  void GetFullPath(int anIndex, KC_String& anOut) const;

  FileStat* myFileStats;
  KC_GrowingArray<Dir*> myDirs;
  KC_GrowingArray<PackingRule> myPackingRules;
  ProgressCallback myProgressCallback;
  int myDefaultPacking;
  int myDirectoryPacking;
  intptr_t myOutput;
  // The new archive's temporary file beside its target while it is written.
  KC_String myOutputPath;
  uint32_t myRunningOffset;
  KF_SDF* myUpdateSDF;
  // The old archive's path on disk during Update and Remove.
  KC_String myUpdatePath;
  KC_GrowingArray<KC_String> myFileList;
  uint8_t* myUpdateFlag;
  bool myObfuscateFlag;
  uint8_t myObfuscateKey;
  int myVersion;
  ExtraRecord* myExtraRecords;
  uint32_t myTotalBytes;
  uint32_t myDiskBytes;
  uint32_t myWrittenBytes;
};
