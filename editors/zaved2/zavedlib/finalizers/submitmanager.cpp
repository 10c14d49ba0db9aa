/*
 * Merges the selected parts of the open map into the shared upload folder, or copies the whole map
 * when the server has no folder for it. SubmitMap fills one Session that the steps pass along:
 * PreScanAreas marks the documents needed, CompileRemoteDocuments reads them, MergeAreas changes
 * them in memory and gathers file pairs, CopyFiles sends those files and PersistRemoteDocuments
 * writes the documents back. For an existing map these steps run between LockSubmit and
 * UnlockSubmit. Init has to supply the upload path and the areas, and a host has to be set, before
 * SubmitMap can work.
 */
#include "submitmanager.h"

#include "edc_iprogress.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "os_paths.h"
#include "submitmanager_internal.h"
#include "velmcompiler.h"
#include "velminstanceignorer.h"
#include "velmtozek.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

#include <cstring>
#include <new>
#include <string>

using namespace SubmitProblems;

namespace
{
  // The remote document is "%s%s\\%s\\" (upload root, folder root, map),
  // then the sub-folder, the map and the suffix.
  struct DocumentInfo
  {
    // Compared by FindDocument with the myVelmFile text of a submit item, so it has to match the
    // configuration's spelling exactly.
    const char* myKindName;
    const char* mySubFolder;
    const char* mySuffix;
    // The instance MergeItem looks up in the compiled remote document; the members to submit are
    // searched below it.
    const char* myRootName;
  };

  // Indexed by SubmitManager::Document, so the rows must keep the order of that enum.
  const DocumentInfo DOCUMENTS[SubmitManager::NUM_DOCUMENTS] = {
    {"MAP_VELM", "", ".velm", "myZavedMap"},
    {"MAP_SP_VELM", "", "_SinglePlayerData.velm", "mySinglePlayerData"},
    {"MAP_CINEMATIC_VELM", "", "_CinematicsData.velm", "myCinematicsData"},
    {"MAP_METADATA_VELM", "metadata\\", "_zaved_metadata.velm", "myZavedMetaData"},
  };

  // The value text of a member; empty when the member is missing.
  const char* locValue(VelmType* anInstance, const char* aMember)
  {
    // A null instance, a missing member and a null value text all end as empty text, so callers
    // can hand the result to strcmp or a %s format without a check.
    VelmType* locMember = anInstance ? anInstance->FindMember(aMember) : nullptr;
    const char* locText = locMember ? locMember->GetValue() : nullptr;
    return locText ? locText : "";
  }

  // The comparison is exact: a missing member or another spelling, such as true, counts as false.
  bool locIsTrue(VelmType* anInstance, const char* aMember) { return strcmp(locValue(anInstance, aMember), "TRUE") == 0; }

  // The first filter that names the child's class and whose variable has
  // the filter's value.
  bool locMatchesFilter(VelmType* aChild, VelmType* someFilters)
  {
    // Null filters match nothing. A child without the filtered variable compares as empty text, so
    // it matches only where the filter's value is empty or missing too.
    for (int i = 0; someFilters && i < someFilters->GetNumMembers(); ++i)
    {
      VelmType* locFilter = someFilters->GetMember(i);
      if (!locFilter || strcmp(aChild->GetTypeName(), locValue(locFilter, "myVelmClassName")) != 0)
        continue;
      if (strcmp(locValue(aChild, locValue(locFilter, "myVariableToFilterOn")), locValue(locFilter, "myFilterValue")) == 0)
        return true;
    }
    return false;
  }

  // The area text of the messages: every dependency in double quotes.
  KC_String locAreaText(VelmType* anItem)
  {
    // Two dependencies A and B come out as "A", "B"; a missing list gives empty text.
    KC_String locText;
    VelmType* locList = anItem->FindMember("mySubmitAreaDependencyList");
    for (int i = 0; locList && i < locList->GetNumMembers(); ++i)
    {
      VelmType* locName = locList->GetMember(i);
      if (!locName)
        continue;
      if (!locText.IsEmpty())
        locText += ", ";
      locText += "\"";
      locText += locName->GetValue();
      locText += "\"";
    }
    return locText;
  }
}

// ---- Life cycle -----------------------------------------------------------------------

SubmitManager::SubmitManager() : myAreas(5, 5, true), myHost(nullptr) {}

SubmitManager::~SubmitManager() {}

SubmitManager* SubmitManager::Create()
{
  // No copy of the pointer is kept here, so the caller has to delete the manager. A failed
  // allocation also gives null.
  SubmitManager* locManager = new (std::nothrow) SubmitManager();
  if (locManager && !locManager->Init())
  {
    delete locManager;
    locManager = nullptr;
  }
  return locManager;
}

bool SubmitManager::Init()
{
  // Emptied first so that a second Init does not list the areas twice; earlier selections are lost
  // with the old entries.
  myAreas.RemoveAll();
  myAreas.Reserve(5);
  myUploadServerPath.MakeEmpty();
  // Without a configuration the manager still exists, but its upload path stays empty and
  // SubmitMap refuses to run.
  if (!ZavedConfig::IsCreated())
    return true;
  VelmType* locPaths = ZavedConfig::GetInstance()->GetZavedPaths();
  const char* locUpload = locValue(locPaths, "myUploadServerPath");
  if (strcmp(locUpload, "<empty>") != 0)
    myUploadServerPath = locUpload;
  // Looked up beside the paths: a configuration without submit areas (the
  // tools', the tests') offers none rather than stopping the editor.
  VelmNameSpace* locConfig = VelmNameSpace::FindOwner(locPaths);
  VelmType* locAreas = locConfig ? locConfig->FindInstance("mySubmitAreas", false) : nullptr;
  for (int i = 0; locAreas && i < locAreas->GetNumMembers(); ++i)
  {
    SubmitArea locArea;
    // Borrowed from the configuration and not freed by the destructor, so the configuration has to
    // outlive this list.
    locArea.area = locAreas->GetMember(i);
    if (locArea.area)
      myAreas.Add(locArea);
  }
  return true;
}

void SubmitManager::SetAreaSelected(VelmType* anArea, bool aSelectedFlag)
{
  for (int i = 0; i < myAreas.Count(); ++i)
  {
    // Areas are told apart by address, not by name.
    if (myAreas[i].area == anArea)
    {
      myAreas[i].selected = aSelectedFlag;
      return;
    }
  }
}

const char* SubmitManager::GetDocumentKindName(int aDocument)
{
  return aDocument >= 0 && aDocument < NUM_DOCUMENTS ? DOCUMENTS[aDocument].myKindName : "";
}

int SubmitManager::FindDocument(const char* aKindName)
{
  for (int i = 0; aKindName && i < NUM_DOCUMENTS; ++i)
  {
    if (strcmp(aKindName, DOCUMENTS[i].myKindName) == 0)
      return i;
  }
  return -1;
}

// ---- The submit --------------------------------------------------------------------------

bool SubmitManager::SubmitMap(const char* aMapName)
{
  // Used in messages and for the host's finalize run; the paths below are built from the host's
  // map name instead.
  const char* locMapName = aMapName ? aMapName : "";
  ZavedFacade* locFacade = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  // A missing host looks like an empty map name and is refused below. The later steps call myHost
  // without a check and depend on that.
  const KC_String locOpenMap = myHost ? myHost->GetMapName() : KC_String();
  if (!locFacade || locOpenMap.IsEmpty())
  {
    KC_ERROR("Failed to submit map '%s': no map is open", locMapName);
    ZavedAddError(0, OPERATION_SUBMIT, REASON_UNKNOWN, SOLUTION_BUG, "No map is open to submit.");
    return false;
  }
  if (myUploadServerPath.IsEmpty())
  {
    KC_ERROR("Failed to submit map '%s': no upload server path is configured", locMapName);
    ZavedAddError(0, OPERATION_SUBMIT, REASON_INVALID_PATH, SOLUTION_SERVER, "No upload server path is configured.");
    return false;
  }

  Session locSession;
  locSession.myMapName = locMapName;
  locSession.myOpenMap = locOpenMap;
  locSession.myMapsFolder = locFacade->GetMapsFolder();
  locSession.myUpload = myUploadServerPath;
  const char* locCinematics = locValue(ZavedConfig::IsCreated() ? ZavedConfig::GetInstance()->GetZavedPaths() : nullptr,
                                       "myCinematicsMapsDir");
  // An unset folder becomes empty text; otherwise the placeholder word would end up in the remote
  // path.
  locSession.myCinematicsFolder = strcmp(locCinematics, "<empty>") != 0 ? locCinematics : "";
  for (int i = 0; i < NUM_DOCUMENTS; ++i)
  {
    const char* locRoot = i == DOCUMENT_CINEMATICS ? locSession.myCinematicsFolder.GetString()
                                                   : locSession.myMapsFolder.GetString();
    // The format puts nothing between upload path and root, so the upload path must end in a
    // separator itself. With upload path U\, root maps and map foo, document 1 becomes
    // U\maps\foo\foo_SinglePlayerData.velm.
    locSession.myRemoteDocuments[i].Format("%s%s\\%s\\%s%s%s", locSession.myUpload.GetString(), locRoot,
                                           locOpenMap.GetString(), DOCUMENTS[i].mySubFolder, locOpenMap.GetString(),
                                           DOCUMENTS[i].mySuffix);
  }
  locSession.myRemoteFolder.Format("%s%s\\%s\\", locSession.myUpload.GetString(),
                                   locSession.myMapsFolder.GetString(), locOpenMap.GetString());
  // The closing slash is required: SubmitNewFolderContent appends entry names directly and strips
  // one character to get the bare folder.
  locSession.myLocalFolder.Format("%s/%s/", locSession.myMapsFolder.GetString(), locOpenMap.GetString());
  std::string locWorking;
  // Needed for the full paths in AskToCopy's messages, so a failure here leaves it empty and does
  // not stop the submit.
  if (OS_GetCurrentFolder(locWorking))
    locSession.myWorkingFolder = locWorking.c_str();
  locSession.myProgress = locFacade->GetProgress();
  locSession.myDispatcher = locFacade->GetDispatcher();
  ZavedWaitCursor locWait("Submitting map...");

  // The folder alone decides. Once it exists, even empty, the merge path is taken, and that one
  // fails if a needed remote document cannot be compiled.
  if (!KF_File::IsDirectory(locSession.myRemoteFolder))
    return SubmitNewMap(locSession);
  return SubmitExistingMap(locSession);
}

// No lock is taken here and the area selection plays no part, as there is no remote data to merge
// with.
bool SubmitManager::SubmitNewMap(Session& aSession)
{
  KC_DEBUG("Map: %s does not exist on server: %s", aSession.myMapName, aSession.myUpload.GetString());
  KC_String locText;
  locText.Format("Submitting map: %s to server: %s", aSession.myOpenMap.GetString(), aSession.myUpload.GetString());
  aSession.MainText(locText);
  aSession.MainRange(150);
  aSession.MainPos(0);
  // The third argument asks the host to save first, as no other step here saves the map. The run
  // comes before the listing, so the listing sees the folder as finalizing leaves it.
  myHost->FinalizeMission(aSession.myMapName, false, true, false);
  // Copied only when the whole folder could be listed and made: a new map
  // that arrives in part would look complete to the next submit.
  if (!SubmitNewFolderContent(aSession.myLocalFolder, aSession.myFiles))
    return false;
  // With false the files are copied without comparing time stamps. CopyFiles goes on after a
  // failure and returns nothing, so myFailedCopies is what tells an incomplete copy.
  CopyFiles(aSession, false);
  aSession.MainPos(150);
  if (aSession.myFailedCopies > 0)
  {
    KC_ERROR("Submitting of new map '%s' was incomplete: %d files could not be copied", aSession.myMapName,
             aSession.myFailedCopies);
    return false;
  }
  return true;
}

bool SubmitManager::SubmitExistingMap(Session& aSession)
{
  // The main bar counts to 130: 15 when the merge is done, 110 after finalizing, 120 once the
  // files are copied and 130 when the documents are written.
  aSession.MainRange(130);
  aSession.MainPos(0);
  // IsSubmitLocked, LockSubmit and UnlockSubmit all read this member, so it must be set before
  // them. For map foo the file is zaved_foo.sublock in the remote map folder, which exists on this
  // path.
  myLockFilePath.Format("%s%s\\%s\\zaved_%s.sublock", aSession.myUpload.GetString(),
                        aSession.myMapsFolder.GetString(), aSession.myOpenMap.GetString(),
                        aSession.myOpenMap.GetString());
  Lock locLock;
  // This check serves to name the holder to the user and reserves nothing. Between two editors
  // that both pass it, the file creation in LockSubmit decides.
  if (IsSubmitLocked(aSession, locLock))
  {
    KC_String locText;
    locText.Format("Submitting of map '%s' is currently locked on computer '%s' by user '%s' in '%s'. \r\n"
                   "Lock aqquired at time: '%s'",
                   aSession.myOpenMap.GetString(), locLock.myComputer.GetString(), locLock.myUser.GetString(),
                   locLock.myHolder, locLock.myTime.GetString());
    KC_ERROR("%s", locText.GetString());
    ZavedAddError(0, OPERATION_SUBMIT, REASON_LOCKED, SOLUTION_LATER, locText);
    return false;
  }
  // Once the lock is taken, failures are carried in locResult and not returned, so that control
  // reaches UnlockSubmit. An early return below would leave the lock file behind and block later
  // submits.
  if (!LockSubmit(aSession))
  {
    KC_String locText;
    locText.Format("Failed to lock submit of map '%s' on server.", aSession.myMapName);
    KC_ERROR("%s", locText.GetString());
    ZavedAddError(0, OPERATION_SUBMIT, REASON_LOCK_NOT_TAKEN, SOLUTION_BUG, locText);
    return false;
  }
  KC_String locText;
  locText.Format("Submitting map: %s to server: %s", aSession.myOpenMap.GetString(), aSession.myUpload.GetString());
  aSession.MainText(locText);

  // PreScanAreas sets the myNeeded flags that CompileRemoteDocuments goes by, so the order is
  // fixed. A compile failure shows up here, before the local map is saved or changed.
  bool locResult = PreScanAreas(aSession) && CompileRemoteDocuments(aSession);
  // Kept apart from the result so that a failed sync of one item does not end the scan of the
  // items after it; the submit still stops before anything is sent.
  bool locVerifiedFlag = true;
  if (locResult)
  {
    aSession.StepDetail();
    aSession.MainPos(5);
    aSession.SubRange(myAreas.Count());
    aSession.SubPos(0);
    aSession.SubText("Writing velmdata and scanning files to submit...");
    // The files to send are read from disk, so the open map is written out before the scan.
    // Without a dispatcher this save is left out.
    if (aSession.myDispatcher)
      aSession.myDispatcher->SaveMap(false);
    aSession.MainPos(10);
    locResult = MergeAreas(aSession, locVerifiedFlag) && locVerifiedFlag;
  }
  if (locResult)
  {
    ZavedShowProblems(1);
    aSession.MainPos(15);
    // Finalizing follows the merge because the merge may have replaced local data with remote
    // data, and precedes the copy so that the files are sent as it leaves them.
    myHost->FinalizeMission(aSession.myMapName, false, false, false);
    aSession.MainPos(110);
    // The files go first, so a remote document is not rewritten before the copying of the files it
    // names has been tried.
    CopyFiles(aSession, true);
    locResult = PersistRemoteDocuments(aSession);
  }
  // Runs after success and failure alike. A lock that cannot be removed turns even a finished
  // submit into a failure, because it would block the next one.
  if (!UnlockSubmit(aSession))
  {
    KC_String locUnlock;
    locUnlock.Format("Failed to unlock submit of map '%s' on server.", aSession.myMapName);
    ZavedAddError(1, OPERATION_SUBMIT, REASON_UNLOCK_FAILED, SOLUTION_BUG, locUnlock);
    locResult = false;
  }
  return locResult;
}

bool SubmitManager::PreScanAreas(Session& aSession)
{
  // A pass of its own: the names of all selected areas must be known before the first item is
  // merged, since an item may depend on an area further down the list.
  for (int i = 0; i < myAreas.Count(); ++i)
  {
    if (!myAreas[i].selected)
      continue;
    VelmType* locArea = myAreas[i].area;
    aSession.mySelectedNames.Add(KC_String(locValue(locArea, "myName")));
    VelmType* locItems = locArea->FindMember("myVelmTypesToSubmit");
    if (!locItems)
    {
      ReportMissingItemList(locArea);
      continue;
    }
    for (int k = 0; k < locItems->GetNumMembers(); ++k)
    {
      // An unknown kind is passed over quietly here; MergeItem warns about it when it reaches the
      // same item.
      const int locDocument = FindDocument(locValue(locItems->GetMember(k), "myVelmFile"));
      if (locDocument >= 0)
        aSession.myNeeded[locDocument] = true;
    }
  }
  return true;
}

// Both passes over the areas report through this, and neither stops for it: the other selected
// areas are still handled.
void SubmitManager::ReportMissingItemList(VelmType* anArea)
{
  KC_String locText;
  locText.Format("Failed to find velmtype: 'myVelmTypesToSubmit' in submit area: %s", locValue(anArea, "myName"));
  KC_ERROR("%s", locText.GetString());
  ZavedAddError(0, OPERATION_SUBMIT, REASON_VELM_MEMBER, SOLUTION_BUG, locText, true);
}

bool SubmitManager::CompileRemoteDocuments(Session& aSession)
{
  bool locAnyFlag = false;
  for (int i = 0; i < NUM_DOCUMENTS; ++i)
    locAnyFlag |= aSession.myNeeded[i];
  aSession.SubRange(locAnyFlag ? 1 : 0);
  aSession.SubPos(0);
  aSession.SubText("Compiling velms on server...");
  EverythingIgnorer locIgnorer;
  for (int i = 0; i < NUM_DOCUMENTS; ++i)
  {
    if (!aSession.myNeeded[i])
      continue;
    if (i == DOCUMENT_MAP)
    {
      aSession.DetailRange(1);
      aSession.DetailPos(0);
    }
    else
      aSession.StepDetail();
    KC_String locText;
    locText.Format("Compiling: %s", aSession.myRemoteDocuments[i].GetString());
    aSession.DetailText(locText);
    // The first failure ends the submit. The documents are compiled with one shared type set of
    // the session.
    if (!VelmCompiler::Compile(aSession.myRemote[i], aSession.myRemoteDocuments[i], &aSession.myTypes, &locIgnorer))
    {
      KC_ERROR("Failed to compile '%s", aSession.myRemoteDocuments[i].GetString());
      // The Velm messages become the detail lines of the one error that names the remote document;
      // without a problem handler the list is empty and goes unused.
      const KC_GrowingArray<KC_String> locLines =
        ZavedProblemHandler::GetInstance() ? ZavedProblemHandler::GetInstance()->GetVelmMessages()
                                           : KC_GrowingArray<KC_String>();
      if (ZavedProblemHandler::GetInstance())
        ZavedProblemHandler::GetInstance()->AddError(0, OPERATION_SUBMIT, REASON_COMPILE, SOLUTION_SERVER, &locLines,
                                                     aSession.myRemoteDocuments[i]);
      return false;
    }
    // Set after a successful compile, as PersistRemoteDocuments must not save over a remote
    // document that was not read.
    aSession.myCompiled[i] = true;
  }
  return true;
}

bool SubmitManager::MergeAreas(Session& aSession, bool& aVerifiedFlag)
{
  for (int i = 0; i < myAreas.Count(); ++i)
  {
    VelmType* locArea = myAreas[i].area;
    // Unselected areas get a null list and fall through to the progress step, because the sub bar
    // was ranged over all areas, not just the selected ones.
    VelmType* locItems = myAreas[i].selected ? locArea->FindMember("myVelmTypesToSubmit") : nullptr;
    if (myAreas[i].selected && !locItems)
      ReportMissingItemList(locArea);
    if (locItems)
    {
      KC_String locText;
      locText.Format("Scanning files in submit area: '%s'", locValue(locArea, "myName"));
      aSession.DetailText(locText);
      aSession.DetailRange(locItems->GetNumMembers());
      aSession.DetailPos(0);
      for (int k = 0; k < locItems->GetNumMembers(); ++k)
      {
        // False ends the merge at once. A failed sync comes back through aVerifiedFlag instead and
        // lets the loop continue.
        if (!MergeItem(aSession, locItems->GetMember(k), aVerifiedFlag))
          return false;
      }
      AddFilesFromExtraSubmitFilters(aSession, locArea->FindMember("myExtraSubmitFilters"), aSession.myFiles);
    }
    aSession.StepSub();
  }
  return true;
}

bool SubmitManager::MergeItem(Session& aSession, VelmType* anItem, bool& aVerifiedFlag)
{
  if (!anItem)
    return true;
  const char* locKind = locValue(anItem, "myVelmFile");
  const int locDocument = FindDocument(locKind);
  if (locDocument < 0)
  {
    KC_String locText;
    locText.Format("Invalid velm file type for submit '%s'. Skipping this submit step...", locKind);
    KC_ERROR("%s", locText.GetString());
    ZavedAddWarning(0, OPERATION_SUBMIT, REASON_VELM_MEMBER, SOLUTION_LATEST_VERSION, locText);
    // Skipped, but still counted: the detail bar was ranged over the number of items.
    aSession.StepDetail();
    return true;
  }
  const char* locName = locValue(anItem, "myVelmName");
  VelmType* locLocalRoot = myHost->GetLocalRoot(locDocument);
  VelmType* locLocal = locLocalRoot ? locLocalRoot->FindMember(locName) : nullptr;
  VelmType* locRemoteRoot = aSession.myRemote[locDocument].FindInstance(DOCUMENTS[locDocument].myRootName, false);
  VelmType* locRemote = locRemoteRoot ? locRemoteRoot->FindMember(locName) : nullptr;
  // Marks the document for PersistRemoteDocuments. It can be set before the checks, as a false
  // return keeps that step from running.
  aSession.myTouched[locDocument] = true;
  // The member has to exist on both sides: the merge replaces the content of a remote member and
  // does not create a missing one.
  if (!locLocal || !locRemote)
  {
    KC_String locText;
    locText.Format(!locLocal ? "Failed to find submit velmtype: %s in local velm"
                             : "Failed to find submit velmtype: %s in remote server velm",
                   locName);
    KC_ERROR("%s", locText.GetString());
    ZavedAddError(0, OPERATION_SUBMIT, REASON_VELM_MEMBER, SOLUTION_LATEST_VERSION, locText);
    return false;
  }
  VelmType* locFilters = anItem->FindMember("myScriptClassFilters");
  // An empty list is treated as no filter. Left as it is, it would select no child, and the item
  // would change nothing.
  if (locFilters && locFilters->GetNumMembers() == 0)
    locFilters = nullptr;
  // Must run before the merge: it may overwrite the local member with the remote one, so that the
  // code below puts the server's own data back.
  if (!VerifyDependantDataWithUploadServer(aSession, anItem, locLocal, locRemote, locFilters))
    aVerifiedFlag = false;

  // Without filters the remote member takes over the whole local content. With filters, a remote
  // member holding a matching a and an unmatched c, and a local one holding a matching b and an
  // unmatched d, leave c and b in the remote member.
  if (locFilters)
  {
    // Remote children a filter selects go; the local ones it selects come.
    KC_GrowingArray<VelmType*> locGone(16, 16, false);
    // Collected first and deleted afterwards, so that the walk by index does not run over a list
    // that changes under it.
    for (int i = 0; i < locRemote->GetNumMembers(); ++i)
    {
      VelmType* locChild = locRemote->GetMember(i);
      if (locChild && locMatchesFilter(locChild, locFilters))
        locGone.Add(locChild);
    }
    for (int i = 0; i < locGone.Count(); ++i)
      locRemote->DeleteMember(locGone[i]);
    for (int i = 0; i < locLocal->GetNumMembers(); ++i)
    {
      VelmType* locChild = locLocal->GetMember(i);
      if (!locChild || !locMatchesFilter(locChild, locFilters))
        continue;
      // The remote document gets its own copy and the local map keeps its child. A clone that
      // AddMember refuses still belongs to this function and is deleted below.
      VelmType* locClone = locChild->Clone();
      if (!locClone || !locRemote->AddMember(locClone))
      {
        KC_ERROR("Failed to add '%s' to the remote member %s", locChild->GetName(), locName);
        delete locClone;
        return false;
      }
    }
  }
  else
    locRemote->CopyFrom(locLocal);

  // Collected from the local side after a possible sync, so the file names are those the remote
  // member has just received.
  if (locIsTrue(anItem, "mySubmitReferencedFilesFlag"))
    CollectReferencedFiles(aSession, locLocal, aSession.myFiles, locFilters);
  aSession.StepDetail();
  return true;
}

bool SubmitManager::IsDependencyAreaSelected(VelmType* anItem,
                                             const KC_GrowingArray<KC_String>& someSelectedNames) const
{
  VelmType* locList = anItem->FindMember("mySubmitAreaDependencyList");
  // One selected dependency is enough: with dependencies A and B and just B selected the result is
  // true. A missing or empty list gives false.
  for (int i = 0; locList && i < locList->GetNumMembers(); ++i)
  {
    VelmType* locName = locList->GetMember(i);
    for (int k = 0; locName && k < someSelectedNames.Count(); ++k)
    {
      if (strcmp(locName->GetValue(), someSelectedNames[k]) == 0)
        return true;
    }
  }
  return false;
}

// Makes the server's data win for an item whose dependency areas are not selected. The result is
// false just when a differing file could not be fetched; the cases that need no sync count as
// success.
bool SubmitManager::VerifyDependantDataWithUploadServer(Session& aSession, VelmType* anItem, VelmType* aLocal,
                                                        VelmType* aRemote, VelmType* someFilters)
{
  if (!locIsTrue(anItem, "mySyncWithRemoteFirstFlag"))
    return true;
  // An item without dependencies belongs to no other area: there is nothing
  // newer to take from the upload server, and the user's data stays.
  VelmType* locDependencies = anItem->FindMember("mySubmitAreaDependencyList");
  if (!locDependencies || locDependencies->GetNumMembers() == 0)
    return true;
  if (IsDependencyAreaSelected(anItem, aSession.mySelectedNames))
    return true;
  KC_DEBUG("Syncing %s with the upload server", locValue(anItem, "myVelmFile"));
  const KC_String locAreas = locAreaText(anItem);
  // The comparison serves the warning; the copy after it runs either way.
  if (!aRemote->IsEqual(aLocal))
  {
    KC_String locText;
    locText.Format("Remote data differs from local.\r\nThis data belongs to the area(s) %s which is currently not "
                   "selected for submit.\r\nThe local data is overwritten with remote data before submit and "
                   "finalize occurs.",
                   locAreas.GetString());
    KC_DEBUG("%s", locText.GetString());
    ZavedAddWarning(0, OPERATION_SUBMIT, REASON_DEPENDENT_AREA, SOLUTION_DEPENDENT_AREA, locText);
  }
  aLocal->CopyFrom(aRemote);
  // Files are compared only when the flag is present and exactly FALSE. A missing flag reads as
  // empty text and ends here.
  if (strcmp(locValue(anItem, "myDoNotDiffFilesIfSyncRemoteFlag"), "FALSE") != 0)
    return true;
  // A list of its own, because these files travel from the server to the local disk and must not
  // enter the session's upload list. It is filled after the copy above, so it names the files of
  // the remote data.
  KC_GrowingArray<SubmitFilePair> locFiles(20, 10, true);
  CollectReferencedFiles(aSession, aLocal, locFiles, someFilters);
  for (int i = 0; i < locFiles.Count(); ++i)
  {
    const SubmitFilePair& locPair = locFiles[i];
    KC_DEBUG("Diffing data in remote file: '%s' with local file '%s'", locPair.remote.GetString(),
             locPair.local.GetString());
    // A file that opens on just one side also counts as different: a missing local one is fetched,
    // while a missing remote one makes the copy and with it the sync fail.
    if (!FilesDiffer(locPair.remote, locPair.local))
      continue;
    KC_DEBUG("File: '%s' with local file '%s' differed!", locPair.remote.GetString(), locPair.local.GetString());
    KC_String locText;
    if (!KF_File::Copy(locPair.remote, locPair.local))
    {
      locText.Format("Failed to remote file '%s' to local file '%s'.", locPair.remote.GetString(),
                     locPair.local.GetString());
      KC_ERROR("%s", locText.GetString());
      ZavedAddWarning(0, OPERATION_SUBMIT, REASON_COPY, SOLUTION_FILE_EXISTS, locText);
      return false;
    }
    locText.Format("Remote file '%s' differs from local file '%s'.\r\nThis file belongs to the area(s) %s which is "
                   "currently not selected for submit.\r\nThe local data file is overwritten with remote data file "
                   "before submit and finalize occurs.",
                   locPair.remote.GetString(), locPair.local.GetString(), locAreas.GetString());
    KC_DEBUG("%s", locText.GetString());
    ZavedAddWarning(0, OPERATION_SUBMIT, REASON_DEPENDENT_AREA, SOLUTION_DEPENDENT_AREA, locText);
  }
  return true;
}

void SubmitManager::CopyFiles(Session& aSession, bool anAskFlag)
{
  const int locCount = aSession.myFiles.Count();
  aSession.SubRange(locCount);
  aSession.SubPos(0);
  aSession.DetailRange(1);
  for (int k = 0; k < locCount; ++k)
  {
    const SubmitFilePair& locPair = aSession.myFiles[k];
    KC_String locText;
    locText.Format("Submitting files (%d/%d) to upload server...", k + 1, locCount);
    aSession.SubText(locText);
    aSession.DetailPos(0);
    locText.Format("Copying file '%s' to server path: '%s'", locPair.local.GetString(), locPair.remote.GetString());
    aSession.DetailText(locText);
    KC_DEBUG("%s", locText.GetString());
    if (anAskFlag && !AskToCopy(aSession, locPair))
    {
      // A skipped file moves both bars too, or they would stop short of the end.
      aSession.DetailPos(1);
      aSession.StepSub();
      continue;
    }
    if (!KF_File::Copy(locPair.local, locPair.remote))
    {
      locText.Format("Failed to copy local file '%s' to upload server path '%s'.", locPair.local.GetString(),
                     locPair.remote.GetString());
      KC_ERROR("%s", locText.GetString());
      ZavedAddWarning(0, OPERATION_SUBMIT, REASON_COPY, SOLUTION_FILE_EXISTS, locText);
      ++aSession.myFailedCopies;
    }
    aSession.DetailPos(1);
    aSession.StepSub();
  }
}

bool SubmitManager::AskToCopy(Session& aSession, const SubmitFilePair& aPair)
{
  KC_String locFull;
  locFull.Format("%s/%s", aSession.myWorkingFolder.GetString(), aPair.local.GetString());
  uint32_t locLocalStamp = 0;
  if (!KF_File::GetFileInfo(aPair.local, &locLocalStamp))
  {
    KC_String locText;
    locText.Format("Local file '%s' is missing on disk and will not be submitted.", locFull.GetString());
    aSession.MessageBox(locText, GuiDispatcher::MESSAGE_BOX_WARNING);
    KC_DEBUG("%s", locText.GetString());
    return false;
  }
  uint32_t locRemoteStamp = 0;
  if (!KF_File::GetFileInfo(aPair.remote, &locRemoteStamp))
  {
    KC_DEBUG("Remote file '%s' does not exist on upload server. \r\nNew file will be submitted.",
             aPair.remote.GetString());
    return true;
  }
  // Equal stamps are copied unasked: local 100 against remote 100 passes here, while local 99
  // against remote 100 leads to the question below.
  if (locLocalStamp >= locRemoteStamp)
    return true;
  KC_String locText;
  locText.Format("File to submit (%s) is changed later on upload server.\r\nAre you sure you want to overwrite file "
                 "on upload server anyway? (Merge may be needed)",
                 locFull.GetString());
  if (aSession.MessageBox(locText, GuiDispatcher::MESSAGE_BOX_WARNING_OK_CANCEL))
    return true;
  KC_DEBUG("User has skipped submit of file '%s'.", locFull.GetString());
  return false;
}

bool SubmitManager::PersistRemoteDocuments(Session& aSession)
{
  aSession.MainPos(120);
  aSession.SubRange(NUM_DOCUMENTS);
  aSession.SubPos(0);
  aSession.SubText("Persisting velms on upload server...");
  aSession.DetailRange(1);
  for (int i = 0; i < NUM_DOCUMENTS; ++i)
  {
    aSession.DetailPos(0);
    // Compiled means the remote document was read completely, touched means an item reached it.
    // Documents without both flags stay as they are on the server.
    if (aSession.myCompiled[i] && aSession.myTouched[i])
    {
      const KC_String& locPath = aSession.myRemoteDocuments[i];
      if (!aSession.myRemote[i].Save(locPath))
      {
        KC_ERROR("Failed to persist map velm to  server path: %s", locPath.GetString());
        const KC_GrowingArray<KC_String> locLines =
          ZavedProblemHandler::GetInstance() ? ZavedProblemHandler::GetInstance()->GetVelmMessages()
                                             : KC_GrowingArray<KC_String>();
        if (ZavedProblemHandler::GetInstance())
          ZavedProblemHandler::GetInstance()->AddError(0, OPERATION_WORLD, REASON_PERSIST, SOLUTION_SERVER, &locLines,
                                                       locPath);
        return false;
      }
      KC_String locZek = KF_File::ChangeExtension(locPath, "zek");
      // Made from the same merged document in memory and placed beside it: foo.velm is followed by
      // foo.zek. A failure returns at once, so the documents after it are not written.
      if (!VelmToZek::GetInstance().ConvertVelmToZek(aSession.myRemote[i], locZek))
      {
        KC_String locText;
        locText.Format("Failed to persist data zek to server path %s.", locZek.GetString());
        KC_ERROR("%s", locText.GetString());
        ZavedAddError(0, OPERATION_SUBMIT, REASON_ZEK, SOLUTION_BUG, locText, true);
        return false;
      }
    }
    aSession.DetailPos(1);
    aSession.StepSub();
  }
  aSession.MainPos(130);
  return true;
}
