// POSIX folders for the file layer: creating and removing folders and walking
// a folder's entries. Paths are native ("/" separators, exact case).
#pragma once

// True when the folder was created or already exists as a folder.
bool OS_DirCreate(const char* aPath);
// Removes an empty folder.
bool OS_DirRemove(const char* aPath);

// A folder being listed; null when it could not be opened.
typedef struct OS_DirListing* OS_DirHandle;

OS_DirHandle OS_DirOpen(const char* aPath);
// The next entry other than "." and ".."; false at the end. The name stays
// valid until the next call. *anIsDirectory tells a folder (links are followed).
bool OS_DirNext(OS_DirHandle aHandle, const char** aName, bool* anIsDirectory);
void OS_DirClose(OS_DirHandle aHandle);
