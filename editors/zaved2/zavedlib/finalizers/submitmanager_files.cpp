// The submit's work on files: the lock files, the lists of files to copy
// (a new map's folder, the files the merged data references, the areas'
// extra files) and the path checks that keep every copy inside its folder.
#include "submitmanager.h"

#include "kc_debug.h"
#include "kc_platform.h"
#include "kf_diskpath.h"
#include "kf_file.h"
#include "ki_time.h"
#include "os_dir.h"
#include "os_file.h"
#include "submitmanager_internal.h"
#include "velmtype.h"
#include "velmutils.h"
#include "zavedproblemhandler.h"

#include <cstdio>
#include <cstring>

using namespace SubmitProblems;

namespace
{
  KC_String locBackslashes(const char* aText)
  {
    KC_String locText(aText ? aText : "");
    locText.Replace('/', '\\');
    return locText;
  }

  bool locEndsWithNoCase(const KC_String& aText, const char* anEnd)
  {
    // The length test comes first, as a shorter text would put the start of the comparison before
    // its first character. For a.VELM and .velm the comparison starts at offset 1.
    const int locLength = aText.GetLength();
    const int locEndLength = (int)strlen(anEnd);
    return locLength >= locEndLength && KC_StrCmpNoCase(aText.GetString() + locLength - locEndLength, anEnd) == 0;
  }

  // A lock word, cut to the field's size.
  KC_String locField(const char* aText, int aLength)
  {
    // A negative length means the whole text. The cut is at 127 characters, the same limit the
    // sscanf call in IsSubmitLocked uses.
    if (aLength < 0)
      aLength = (int)strlen(aText);
    if (aLength > SubmitManager::LOCK_FIELD_SIZE - 1)
      aLength = SubmitManager::LOCK_FIELD_SIZE - 1;
    return KC_String(aText, aLength);
  }

  // The result tells whether the file could be opened, not whether it had a line: an opened file
  // without a readable line gives true and empty text.
  bool locReadFirstLine(const char* aPath, char (&aLine)[SubmitManager::LOCK_LINE_SIZE + 1])
  {
    aLine[0] = 0;
    KF_File locFile;
    if (!locFile.Open(aPath, KF_File::OPEN_READ))
      return false;
    if (!locFile.ReadRawLine(aLine, (int)sizeof(aLine)))
      aLine[0] = 0;
    return true;
  }
}

// ---- Paths -----------------------------------------------------------------------------

bool SubmitManager::MakeSafeRelativePath(const char* aPath, KC_String& anOut)
{
  // Cleared up front, so the output is empty after a refusal.
  anOut.MakeEmpty();
  if (!aPath || !aPath[0])
    return false;
  const KC_String locText = locBackslashes(aPath);
  // Tested after the slashes are turned, so a leading / is caught like a leading \. A colon is
  // refused anywhere, not just behind a drive letter.
  if (locText[0] == '\\' || locText.FindChar(':') >= 0)
    return false;
  KC_String locResult;
  int locStart = 0;
  const int locLength = locText.GetLength();
  // Each round cuts out the part up to the next separator and joins the kept ones again:
  // maps/./foo//a.zek becomes maps\foo\a.zek, and a closing separator is dropped.
  while (locStart <= locLength)
  {
    int locEnd = locText.FindChar('\\', locStart);
    if (locEnd < 0)
      locEnd = locLength;
    const KC_String locPart = locText.Mid(locStart, locEnd - locStart);
    locStart = locEnd + 1;
    if (locPart.IsEmpty() || locPart == ".")
      continue;
    // Refused even where the path would stay inside: a/../b gives false.
    if (locPart == "..")
      return false;
    if (!locResult.IsEmpty())
      locResult += "\\";
    locResult += locPart;
  }
  if (locResult.IsEmpty())
    return false;
  anOut = locResult;
  return true;
}

bool SubmitManager::FilesDiffer(const char* anA, const char* aB)
{
  KF_File locA;
  KF_File locB;
  const bool locOpenA = locA.Open(anA, KF_File::OPEN_READ);
  const bool locOpenB = locB.Open(aB, KF_File::OPEN_READ);
  if (!locOpenA || !locOpenB)
    return locOpenA != locOpenB;
  if (locA.GetSize() != locB.GetSize())
    return true;
  // The sizes are equal by now, so the length is valid for both buffers. Two empty files stop at
  // the size test and count as equal.
  return locA.GetSize() > 0 && memcmp(locA.GetBuffer(), locB.GetBuffer(), locA.GetSize()) != 0;
}

// ---- Locks --------------------------------------------------------------------------------

SubmitManager::LockFileResult SubmitManager::CreateLockFile(const char* aPath, const char* aText)
{
  KC_String locNative;
  KF_DiskPath::Resolve(aPath, locNative);
  OS_FileHandle locHandle = OS_FileOpen(locNative, OS_FILE_CREATE_NEW);
  if (locHandle == OS_INVALID_FILE_HANDLE)
    return LOCK_FILE_NOT_CREATED;
  const size_t locLength = strlen(aText);
  const bool locWritten = OS_FileWrite(locHandle, aText, locLength) && OS_FileSync(locHandle);
  // Closed before the removal below, since some platforms refuse to delete an open file.
  OS_FileClose(locHandle);
  if (!locWritten)
  {
    // A partial file left here would make the next creation fail and keep the map locked.
    OS_FileRemove(locNative);
    return LOCK_FILE_NOT_WRITTEN;
  }
  return LOCK_FILE_CREATED;
}

bool SubmitManager::IsSubmitLocked(Session& aSession, Lock& anOut) const
{
  char locLine[LOCK_LINE_SIZE + 1];
  if (locReadFirstLine(myLockFilePath, locLine))
  {
    char locWords[3][LOCK_FIELD_SIZE];
    // Reads the words in the order LockSubmit writes them: computer, user, time. The width 127
    // leaves room for the terminating zero. A line with fewer than three words names no holder,
    // and the search goes on with the other locks.
    if (sscanf(locLine, "%127s %127s %127s", locWords[0], locWords[1], locWords[2]) == 3)
    {
      anOut.myComputer = locWords[0];
      anOut.myUser = locWords[1];
      anOut.myTime = locWords[2];
      anOut.myHolder = "Zaved";
      return true;
    }
  }
  // The Velm editing tool's locks of the map, metadata and single-player
  // documents, in that order.
  static const char* const VELM_LOCKS[] = {".velm.lock", "_zaved_metadata.velm.lock",
                                           "_SinglePlayerData.velm.lock"};
  // The index picks the sub-folder too: entry 1 is the metadata document, so its position in the
  // table must not change.
  for (int i = 0; i < 3; ++i)
  {
    KC_String locPath;
    locPath.Format("%s%s\\%s\\%s%s%s", aSession.myUpload.GetString(), aSession.myMapsFolder.GetString(),
                   aSession.myOpenMap.GetString(), i == 1 ? "metadata\\" : "", aSession.myOpenMap.GetString(),
                   VELM_LOCKS[i]);
    if (!locReadFirstLine(locPath, locLine))
      continue;
    // user "@" computer, a blank, three characters, then the time.
    const char* locAt = strchr(locLine, '@');
    // For "usr@PC1 at 10:30" the user is usr and the computer PC1; four characters from the blank
    // on are skipped, which leaves 10:30. Without an @ the user stays empty and the computer is
    // read from the start of the line.
    const char* locHost = locAt ? locAt + 1 : locLine;
    const char* locBlank = strchr(locHost, ' ');
    anOut.myUser = locField(locLine, locAt ? int(locAt - locLine) : 0);
    anOut.myComputer = locField(locHost, locBlank ? int(locBlank - locHost) : -1);
    // The length test makes sure that something follows the four skipped characters.
    anOut.myTime = locBlank && strlen(locBlank) > 4 ? locField(locBlank + 4, -1) : KC_String();
    anOut.myHolder = "VelmMaker";
    // A lock file that opens counts as a lock whatever its line holds, so the fields may be empty.
    return true;
  }
  return false;
}

bool SubmitManager::LockSubmit(Session& aSession)
{
  KC_String locComputer;
  KC_String locUser;
  KC_GetComputerName(locComputer);
  KC_GetUserName(locUser);
  char locStamp[64];
  KI_Time::GetLocalTimeStamp(locStamp, true, true, true, true);
  KC_String locText;
  // The blanks matter: IsSubmitLocked splits the line at them again.
  locText.Format("%s %s %s", locComputer.GetString(), locUser.GetString(), locStamp);
  switch (CreateLockFile(myLockFilePath, locText))
  {
  case LOCK_FILE_CREATED: return true;
  // Another editor may have made the file after IsSubmitLocked looked; that case ends here.
  case LOCK_FILE_NOT_CREATED:
    locText.Format("Failed to create submit lock file '%s' for map '%s'", myLockFilePath.GetString(),
                   aSession.myOpenMap.GetString());
    KC_ERROR("%s", locText.GetString());
    ZavedAddError(0, OPERATION_SUBMIT, REASON_CREATE_PATH, SOLUTION_SERVER, locText);
    return false;
  default:
    locText.Format("Failed to write lock data to lock file: '%s'", myLockFilePath.GetString());
    KC_ERROR("%s", locText.GetString());
    ZavedAddError(0, OPERATION_SUBMIT, REASON_WRITE, SOLUTION_SERVER, locText);
    return false;
  }
}

bool SubmitManager::UnlockSubmit(Session& aSession)
{
  // Deletes the file without checking its holder, so this may be called only after this manager's
  // own LockSubmit succeeded.
  if (KF_File::Delete(myLockFilePath))
    return true;
  KC_String locText;
  locText.Format("Failed to delete submit lock file '%s' for map '%s'", myLockFilePath.GetString(),
                 aSession.myOpenMap.GetString());
  KC_ERROR("%s", locText.GetString());
  ZavedAddError(0, OPERATION_SUBMIT, REASON_DELETE, SOLUTION_SERVER, locText);
  return false;
}

// ---- File lists -------------------------------------------------------------------------

bool SubmitManager::SubmitNewFolderContent(const char* aFolder, KC_GrowingArray<SubmitFilePair>& aList)
{
  // Makes the remote folder, then lists its files and calls itself for sub-folders. aFolder must
  // end in a slash: maps/foo/ becomes the upload path followed by maps\foo\.
  const KC_String locRemote = locBackslashes(myUploadServerPath + aFolder);
  // One folder at a time, so that an upload folder that is not there (a
  // share that is not mounted) is not made up on the local disk.
  KC_String locNative;
  OS_FileStat locStat;
  const KC_String locBare = locRemote.Left(locRemote.GetLength() - 1);
  const bool locExists = KF_DiskPath::Resolve(locBare, locNative, &locStat) && locStat.myIsDirectory;
  if (!locExists && !OS_DirCreate(locNative))
  {
    KC_String locText;
    locText.Format("Submitting of new map '%s' was unsuccessful. Error when creating folder on server.",
                   locRemote.GetString());
    KC_ERROR("%s", locText.GetString());
    ZavedAddError(0, OPERATION_SUBMIT, REASON_CREATE_PATH, SOLUTION_BUG, locText);
    return false;
  }
  KF_File::DirList locEntries;
  KF_File::GetDir(aFolder, locEntries);
  for (KF_File::DirList::Entry* locEntry = locEntries.GetFirst(); locEntry; locEntry = locEntry->myNext)
  {
    // Following these two entries would keep the recursion from ending.
    if (locEntry->myName == "." || locEntry->myName == "..")
      continue;
    if (locEntry->myIsDirectory)
    {
      // The added slash keeps the rule for aFolder. A failure inside goes up through the levels,
      // and SubmitNewMap then copies nothing.
      const KC_String locSub = KC_String(aFolder) + locEntry->myName + "/";
      if (!SubmitNewFolderContent(locSub, aList))
        return false;
      continue;
    }
    SubmitFilePair locPair;
    locPair.local = locBackslashes(KC_String(aFolder) + locEntry->myName);
    locPair.remote = locRemote + locEntry->myName;
    aList.Add(locPair);
  }
  return true;
}

void SubmitManager::AddReferencedFile(Session& aSession, const char* aValue, KC_GrowingArray<SubmitFilePair>& aList)
{
  KC_String locPrefix;
  // Both sides are lowered, so the test ignores case. The closing separator keeps maps\foobar from
  // passing as part of maps\foo.
  locPrefix.Format("%s\\%s\\", aSession.myMapsFolder.GetString(), aSession.myOpenMap.GetString());
  locPrefix.MakeLower();
  KC_String locLower = locBackslashes(aValue);
  locLower.MakeLower();
  if (locLower == "<empty>" || locEndsWithNoCase(locLower, ".cube") || locLower.Find(locPrefix) != 0)
    return;
  // The value comes from a document of the upload server as much as from
  // the user's: it may name nothing outside the map's folder.
  KC_String locPath;
  // A value such as maps/foo/../bar/x passes the prefix test above but is refused for its .. part.
  // The prefix is tested again on the cleaned path: maps/foo/ becomes maps\foo, which names the
  // folder itself and fails.
  if (!MakeSafeRelativePath(aValue, locPath) || KC_String(locPath).MakeLower().Find(locPrefix) != 0)
  {
    KC_String locText;
    locText.Format("The file '%s' of the map data leaves the map folder and is not submitted.", aValue);
    KC_ERROR("%s", locText.GetString());
    ZavedAddWarning(0, OPERATION_SUBMIT, REASON_INVALID_PATH, SOLUTION_LATEST_VERSION, locText);
    return;
  }
  SubmitFilePair locPair;
  locPair.local = locPath;
  locPair.remote = myUploadServerPath + locPath;
  aList.Add(locPair);

  const bool locVelm = locEndsWithNoCase(locPath, ".velm");
  if (!locVelm && !locEndsWithNoCase(locPath, ".zek"))
    return;
  // The prefix test guarantees a separator, so the index is not negative.
  const int locSeparator = locPath.ReverseFind('\\');
  const KC_String locFolder = locPath.Left(locSeparator);
  const KC_String locBase = VelmUtils::GetBaseName(locPath);
  // A Velm or Zek file brings its counterpart along: maps\foo\a.velm adds a.zek, a.loc and a.hash
  // where they exist.
  const char* const locCompanions[] = {locVelm ? "zek" : "velm", "loc", "hash"};
  for (const char* locExtension : locCompanions)
  {
    SubmitFilePair locCompanion;
    locCompanion.local.Format("%s\\%s.%s", locFolder.GetString(), locBase.GetString(), locExtension);
    // A missing companion is dropped quietly, while the referenced file itself was added unchecked
    // and is left for AskToCopy to report.
    if (!KF_File::FileExists(locCompanion.local))
      continue;
    locCompanion.remote = myUploadServerPath + locCompanion.local;
    aList.Add(locCompanion);
  }
}

void SubmitManager::CollectReferencedFiles(Session& aSession, VelmType* anInstance,
                                           KC_GrowingArray<SubmitFilePair>& aList, VelmType* someFilters)
{
  if (!anInstance)
    return;
  if (strcmp(anInstance->GetTypeName(), "FILE") == 0 && anInstance->GetValue())
    AddReferencedFile(aSession, anInstance->GetValue(), aList);
  for (int i = 0; i < anInstance->GetNumMembers(); ++i)
  {
    VelmType* locChild = anInstance->GetMember(i);
    if (!locChild)
      continue;
    // With one filter for class C and value 1, a C child with value 2 is passed over, while a
    // child of class D is entered, because matching children may lie deeper. The filters go down
    // with the recursion.
    bool locDescend = someFilters == nullptr;
    bool locOtherClassFlag = false;
    for (int k = 0; someFilters && k < someFilters->GetNumMembers(); ++k)
    {
      VelmType* locFilter = someFilters->GetMember(k);
      if (!locFilter)
        continue;
      VelmType* locClass = locFilter->FindMember("myVelmClassName");
      if (!locClass || strcmp(locClass->GetValue(), locChild->GetTypeName()) != 0)
      {
        locOtherClassFlag = true;
        continue;
      }
      VelmType* locVariable = locFilter->FindMember("myVariableToFilterOn");
      VelmType* locValue = locFilter->FindMember("myFilterValue");
      VelmType* locMember = locVariable ? locChild->FindMember(locVariable->GetValue()) : nullptr;
      if (locMember && locValue && strcmp(locMember->GetValue(), locValue->GetValue()) == 0)
      {
        locDescend = true;
        break;
      }
    }
    if (locDescend || locOtherClassFlag)
      CollectReferencedFiles(aSession, locChild, aList, someFilters);
  }
}

void SubmitManager::AddFilesFromExtraSubmitFilters(Session& aSession, VelmType* someFilters,
                                                   KC_GrowingArray<SubmitFilePair>& aList)
{
  for (int i = 0; someFilters && i < someFilters->GetNumMembers(); ++i)
  {
    VelmType* locFilter = someFilters->GetMember(i);
    const char* locValue = locFilter ? locFilter->GetValue() : nullptr;
    // Also keeps the index of the last character below from being -1.
    if (!locValue || !locValue[0])
      continue;
    const int locLength = (int)strlen(locValue);
    // Looked at before the path is cleaned, because MakeSafeRelativePath drops the closing
    // separator; the format below puts it back. In map foo, sounds/ takes the files in
    // maps/foo/sounds/, and a.txt takes that one file.
    const bool locFolderFlag = locValue[locLength - 1] == '/' || locValue[locLength - 1] == '\\';
    KC_String locSafe;
    if (!MakeSafeRelativePath(locValue, locSafe))
    {
      KC_ERROR("The submit filter '%s' leaves the map folder and was skipped.", locValue);
      ZavedAddWarning(0, OPERATION_SUBMIT, REASON_INVALID_PATH, SOLUTION_LATEST_VERSION, locValue);
      continue;
    }
    KC_String locPath;
    locPath.Format("%s/%s/%s%s", aSession.myMapsFolder.GetString(), aSession.myOpenMap.GetString(),
                   locSafe.GetString(), locFolderFlag ? "/" : "");
    if (!locFolderFlag)
    {
      // A single file that is missing is passed over without a message; a folder that cannot be
      // listed is reported.
      if (!KF_File::GetFileInfo(locPath))
        continue;
      SubmitFilePair locPair;
      locPair.local = locBackslashes(locPath);
      locPair.remote = myUploadServerPath + locPair.local;
      aList.Add(locPair);
      continue;
    }
    KF_File::DirList locEntries;
    if (!KF_File::GetDir(locPath, locEntries))
    {
      KC_String locText;
      locText.Format("Failed to get files from filter: %s, Filter was skipped.", locPath.GetString());
      KC_ERROR("%s", locText.GetString());
      ZavedAddError(0, OPERATION_SUBMIT, REASON_OPEN, SOLUTION_BUG, locText, true);
      continue;
    }
    for (KF_File::DirList::Entry* locEntry = locEntries.GetFirst(); locEntry; locEntry = locEntry->myNext)
    {
      // The filter covers the files directly in the folder; sub-folders are not entered.
      if (locEntry->myIsDirectory)
        continue;
      SubmitFilePair locPair;
      locPair.local = locBackslashes(locPath + locEntry->myName);
      locPair.remote = myUploadServerPath + locPair.local;
      aList.Add(locPair);
    }
  }
}
