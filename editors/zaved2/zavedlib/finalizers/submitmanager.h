// Publishes the parts of the open map that the user selected in the submit
// dialog into the shared upload folder: merges the members that the selected
// submit areas own into the remote copies of the map's four Velm documents,
// writes them back with their Zek form and copies the files they reference,
// under an advisory lock file of the map. A map the upload folder does not
// have yet is copied whole. The open map's documents and its finalize run
// come from the host that the facade installs while a map is open.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

#include <cstdint>

class EDC_IProgress;
class VelmNameSpace;
class VelmType;

struct SubmitArea
{
  VelmType* area = nullptr;  // a member of the configuration's "mySubmitAreas"
  bool selected = false;
};

// Both paths with every "/" turned into "\\".
struct SubmitFilePair
{
  KC_String local;   // relative to the working folder
  KC_String remote;  // in the upload folder
};

// What a submit needs of the open map besides the facade's names and folders.
class SubmitMapHost
{
public:
  // The base name of the open map; empty while none is open.
  virtual KC_String GetMapName() = 0;
  // The root instance of one of the four documents (SubmitManager::Document)
  // of the open map; null when the map has none.
  virtual VelmType* GetLocalRoot(int aDocument) = 0;
  // The facade's finalize run of the open map.
  virtual bool FinalizeMission(const char* aMapName, bool aWarnSkippedFlag, bool aSaveFirstFlag,
                               bool aShowProgressFlag) = 0;

protected:
  ~SubmitMapHost() = default;
};

class SubmitManager
{
public:
  // The four documents, in the order they are compiled and persisted.
  enum Document
  {
    DOCUMENT_MAP = 0,
    DOCUMENT_SINGLE_PLAYER = 1,
    DOCUMENT_CINEMATICS = 2,
    DOCUMENT_METADATA = 3,
    NUM_DOCUMENTS = 4,
  };
  enum
  {
    // Each lock field (computer, user, time) is held in this many characters.
    LOCK_FIELD_SIZE = 128,
    // At most this much of a lock file's first line is read.
    LOCK_LINE_SIZE = 1048,
  };

  // Constructs and initialises; null when Init fails.
  static SubmitManager* Create();
  SubmitManager();
  ~SubmitManager();
  SubmitManager(const SubmitManager&) = delete;
  SubmitManager& operator=(const SubmitManager&) = delete;

  // One unselected area per configured submit area; the upload folder from
  // the editor paths. A configuration without submit areas offers none.
  bool Init();
  // The first entry of that area; an unknown area changes nothing.
  void SetAreaSelected(VelmType* anArea, bool aSelectedFlag);
  const KC_GrowingArray<SubmitArea>& GetAreas() const { return myAreas; }
  // The whole submit of the open map; aMapName is its name as the dialog
  // knows it. True on success.
  bool SubmitMap(const char* aMapName);

  // Null: no map to submit.
  void SetMapHost(SubmitMapHost* aHost) { myHost = aHost; }
  SubmitMapHost* GetMapHost() const { return myHost; }
  const KC_String& GetUploadServerPath() const { return myUploadServerPath; }

  // The kind names ("MAP_VELM" ...) and the document of a kind name (-1 for
  // any other text).
  static const char* GetDocumentKindName(int aDocument);
  static int FindDocument(const char* aKindName);
  // True when the two files differ in size or in any byte; two files that
  // cannot be opened count as equal.
  static bool FilesDiffer(const char* anA, const char* aB);
  // A path of a map document's data as a relative path with "\\" between its
  // parts ("." and empty parts dropped); false for a path that could leave
  // the folder it is used in: a ".." part, an absolute path, a drive letter.
  static bool MakeSafeRelativePath(const char* aPath, KC_String& anOut);
  enum LockFileResult
  {
    LOCK_FILE_CREATED = 0,
    LOCK_FILE_NOT_CREATED = 1,  // it exists already, or the folder refuses it
    LOCK_FILE_NOT_WRITTEN = 2,  // made, but the text did not reach it; removed again
  };
  // Creates the lock file with its text only when no file of that name
  // exists: the check and the creation are one step of the file system, so
  // that of two editors that lock at once only one succeeds.
  static LockFileResult CreateLockFile(const char* aPath, const char* aText);

private:
  struct Lock
  {
    KC_String myComputer;
    KC_String myUser;
    KC_String myTime;
    const char* myHolder = "";
  };
  struct Session;

  // ---- Steps of SubmitMap (submitmanager.cpp) ----
  bool SubmitNewMap(Session& aSession);
  bool SubmitExistingMap(Session& aSession);
  bool PreScanAreas(Session& aSession);
  void ReportMissingItemList(VelmType* anArea);
  bool CompileRemoteDocuments(Session& aSession);
  bool MergeAreas(Session& aSession, bool& aVerifiedFlag);
  bool MergeItem(Session& aSession, VelmType* anItem, bool& aVerifiedFlag);
  // Copies the listed files; with anAskFlag a missing local file is passed
  // over and the user is asked before a newer remote file is overwritten.
  void CopyFiles(Session& aSession, bool anAskFlag);
  bool AskToCopy(Session& aSession, const SubmitFilePair& aPair);
  bool PersistRemoteDocuments(Session& aSession);
  bool VerifyDependantDataWithUploadServer(Session& aSession, VelmType* anItem, VelmType* aLocal, VelmType* aRemote,
                                           VelmType* someFilters);
  bool IsDependencyAreaSelected(VelmType* anItem, const KC_GrowingArray<KC_String>& someSelectedNames) const;

  // ---- Locks and files (submitmanager_files.cpp) ----
  bool IsSubmitLocked(Session& aSession, Lock& anOut) const;
  bool LockSubmit(Session& aSession);
  bool UnlockSubmit(Session& aSession);
  bool SubmitNewFolderContent(const char* aFolder, KC_GrowingArray<SubmitFilePair>& aList);
  void CollectReferencedFiles(Session& aSession, VelmType* anInstance, KC_GrowingArray<SubmitFilePair>& aList,
                              VelmType* someFilters);
  void AddReferencedFile(Session& aSession, const char* aValue, KC_GrowingArray<SubmitFilePair>& aList);
  void AddFilesFromExtraSubmitFilters(Session& aSession, VelmType* someFilters,
                                      KC_GrowingArray<SubmitFilePair>& aList);

  KC_GrowingArray<SubmitArea> myAreas;
  KC_String myUploadServerPath;
  KC_String myLockFilePath;
  SubmitMapHost* myHost;
};
