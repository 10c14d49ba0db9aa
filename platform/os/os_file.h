// POSIX file handles for the file layer: opening, reading, writing, seeking,
// sizes and modification times, flushing to disk, renames, copies and unique
// temporary files. Paths here are native ("/" separators, exact case); finding
// names regardless of separator and case is the file layer's job.
#pragma once

#include <cstddef>
#include <cstdint>

typedef intptr_t OS_FileHandle;
constexpr OS_FileHandle OS_INVALID_FILE_HANDLE = -1;

enum OS_FileOpenMode
{
  OS_FILE_OPEN_READ,           // existing file, read only
  OS_FILE_OPEN_WRITE_EXISTING, // existing file, write only, content kept
  OS_FILE_CREATE_NEW,          // a new file, read and write; fails if the name exists
};

enum OS_FileSeekOrigin
{
  OS_FILE_SEEK_SET,
  OS_FILE_SEEK_CUR,
  OS_FILE_SEEK_END,
};

// What a path names on disk. Times are seconds since 1970-01-01 00:00:00 UTC.
struct OS_FileStat
{
  bool myIsDirectory;
  uint64_t mySize;
  int64_t myModTime;
  // The modification time in nanoseconds, to notice changes of a folder.
  int64_t myModTimeNs;
};

OS_FileHandle OS_FileOpen(const char* aPath, OS_FileOpenMode aMode);
void OS_FileClose(OS_FileHandle aHandle);

// Reads up to aCount bytes (retrying partial reads); *aRead gets the number
// read, which is less than aCount only at the end of the file.
bool OS_FileRead(OS_FileHandle aHandle, void* aBuffer, size_t aCount, size_t* aRead);
// Reads at an absolute offset without moving the file position.
bool OS_FileReadAt(OS_FileHandle aHandle, uint64_t anOffset, void* aBuffer, size_t aCount, size_t* aRead);
// Writes all aCount bytes or fails.
bool OS_FileWrite(OS_FileHandle aHandle, const void* aData, size_t aCount);
bool OS_FileSeek(OS_FileHandle aHandle, int64_t anOffset, OS_FileSeekOrigin anOrigin, int64_t* aNewPosition);
bool OS_FileTruncate(OS_FileHandle aHandle, uint64_t aSize);
// Commits the written data to the disk.
bool OS_FileSync(OS_FileHandle aHandle);
// Starts writing the written data to the disk without waiting for it; a
// later OS_FileSync then waits only for what is still under way.
void OS_FileStartSync(OS_FileHandle aHandle);
bool OS_FileGetStat(OS_FileHandle aHandle, OS_FileStat* aStat);

// False when nothing exists under aPath.
bool OS_FileStatPath(const char* aPath, OS_FileStat* aStat);
// Renames atomically, replacing a file at aTarget.
bool OS_FileRename(const char* aSource, const char* aTarget);
bool OS_FileRemove(const char* aPath);
// Copies aSource over aTarget; the old target stays whole until the copy is
// complete (the copy goes to a temporary file beside it first, is synced and
// renamed over it). The copy keeps the source's modification time.
bool OS_FileCopyReplace(const char* aSource, const char* aTarget);

// The two halves of OS_FileCopyReplace, for callers that copy many files and
// wait for the disk once for all of them. The first copies aSource into a new
// temporary beside aTarget (as OS_FileCreateTempBeside names it; the name
// goes to anOut, aSize bytes), starts writing it to the disk without waiting
// and returns its open handle; on failure nothing is left behind. The second
// waits until the temporary's data is on the disk, closes it and renames it
// over aTarget; on failure the temporary goes and aTarget is unchanged.
// OS_FileDiscardTemp drops a temporary that is not to be committed.
OS_FileHandle OS_FileCopyToTempBeside(const char* aSource, const char* aTarget, char* anOut, size_t aSize);
bool OS_FileCommitTemp(OS_FileHandle aHandle, const char* aTemp, const char* aTarget);
void OS_FileDiscardTemp(OS_FileHandle aHandle, const char* aTemp);

// Creates a new, empty file with a unique name "<aFolder>/<aPrefix>XXXXXX" and
// opens it for reading and writing; the name goes to anOut (aSize bytes).
// With aModeOf, the new file gets the access rights of that existing file,
// otherwise those of a newly created file.
OS_FileHandle OS_FileCreateUnique(const char* aFolder, const char* aPrefix, char* anOut, size_t aSize,
                                  const char* aModeOf);

// The system's folder for temporary files, without a final separator.
const char* OS_GetTempFolder();

// The operating system's reason for the last failure of a call of this layer
// on the calling thread ("No space left on device"); "no error" before any.
const char* OS_FileLastErrorText();

// For tests: a hook asked before every write of file data through this layer
// (OS_FileWrite and the copies) with the handle and the byte count; it
// returns 0 to let the write go on, or an errno value the write then fails
// with as if the system had refused it (ENOSPC: "No space left on device").
// Null, the default, asks nothing.
typedef int (*OS_FileWriteHook)(OS_FileHandle aHandle, size_t aCount);
void OS_FileSetWriteHook(OS_FileWriteHook aHook);
// The same for OS_FileSync (and the syncs of committed temporaries), asked
// with the handle and a count of 0.
void OS_FileSetSyncHook(OS_FileWriteHook aHook);

// Renames atomically, failing when something exists at aTarget.
bool OS_FileRenameNoReplace(const char* aSource, const char* aTarget);

// A temporary file for the new content of aTarget, created beside it as
// "<folder>/.<name>.<pid>.XXXXXX": hidden, and naming the process that owns
// it, so that a later writer can tell the leftovers of a killed process from
// a write still under way. aModeOf as for OS_FileCreateUnique.
OS_FileHandle OS_FileCreateTempBeside(const char* aTarget, char* anOut, size_t aSize, const char* aModeOf);
// Removes the temporaries of aTarget (made by OS_FileCreateTempBeside) whose
// process no longer runs; returns how many were removed.
int OS_FileRemoveStaleTemps(const char* aTarget);
