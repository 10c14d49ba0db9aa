// The user's folders (documents, shared documents, application data, cache,
// configuration) as the desktop's XDG settings name them, and the few file
// operations the logs and the crash handler need below the file layer.
// Paths may use both "/" and "\" as separators; on disk "/" is used.
#pragma once

#include <cstddef>
#include <string>

enum OS_Folder
{
  OS_FOLDER_USER_DOCUMENTS,    // XDG documents folder ($HOME/Documents)
  OS_FOLDER_COMMON_DOCUMENTS,  // XDG public-share folder ($HOME/Public)
  OS_FOLDER_LOCAL_APP_DATA,    // $XDG_DATA_HOME ($HOME/.local/share)
  OS_FOLDER_COMMON_APP_DATA,   // $XDG_CACHE_HOME ($HOME/.cache)
  OS_FOLDER_CONFIG,            // $XDG_CONFIG_HOME ($HOME/.config)
};

// The folder without a final separator, created when missing (with its
// parents). False when no home folder is known or it cannot be created.
bool OS_GetFolder(OS_Folder aFolder, std::string& anOut);

// Turns every "\" into "/".
std::string OS_NativePath(const char* aPath);
// The same into a caller buffer (cut to aSize - 1 characters); safe in a
// fault handler.
void OS_NativePath(const char* aPath, char* anOut, size_t aSize);

// Creates the folder and its parents; true when it exists afterwards.
bool OS_CreateFolders(const char* aPath);
// Creates the folders of a file's path (everything before its last separator).
bool OS_CreateFoldersForFile(const char* aFilePath);
bool OS_FileExists(const char* aPath);
// Copies a file, replacing aTarget. Uses only system calls and a stack
// buffer, so it works inside a fault handler.
bool OS_CopyFile(const char* aSource, const char* aTarget);
// Commits a C file's written data to the disk.
bool OS_CommitFile(void* aCFile);

// The process's working folder.
bool OS_GetCurrentFolder(std::string& anOut);
// Makes aPath the process's current folder; false when it cannot be entered.
bool OS_SetCurrentFolder(const char* aPath);
