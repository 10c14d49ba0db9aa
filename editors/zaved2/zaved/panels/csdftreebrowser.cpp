/*
 * Builds a folder tree from directory listings and keeps it as a flat store of items that refer to
 * each other by index. Fill() and Refresh() list the root and hand the names to
 * PopulateChildren(), which calls itself for the deeper levels; OnItemExpanding() uses the same
 * method to add levels later. Paths are not stored but joined from the parent links when asked
 * for. Refresh() empties the store, so item numbers held from before it are void afterwards.
 */
#include "csdftreebrowser.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "ui_dialogs.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <thread>

namespace
{
  bool locIsSeparator(char aChar) { return aChar == '/' || aChar == '\\'; }

  // A name that may stand for one folder on disk.
  bool locIsPlainName(const KC_String& aName)
  {
    if (aName.IsEmpty() || aName == "." || aName == "..")
      return false;
    // Both separators are refused on every platform, so neither "a/b" nor "a\b" passes as one
    // name.
    for (int i = 0; i < aName.GetLength(); ++i)
      if (locIsSeparator(aName[i]))
        return false;
    return true;
  }

  // aPath lies inside aFolder (both existing; links resolved).
  bool locLiesInside(const std::filesystem::path& aPath, const std::filesystem::path& aFolder)
  {
    std::error_code locError;
    const std::filesystem::path locPath = std::filesystem::canonical(aPath, locError);
    if (locError)
      return false;
    const std::filesystem::path locFolder = std::filesystem::canonical(aFolder, locError);
    // The folder itself does not count as inside, which keeps the root from being deleted.
    if (locError || locPath == locFolder)
      return false;
    // The added slash makes the comparison stop at a whole name: without it "/data/maps2" would
    // count as lying inside "/data/maps".
    const std::string locFolderText = locFolder.string() + "/";
    return locPath.string().compare(0, locFolderText.size(), locFolderText) == 0;
  }
}

const char* const CSDFTreeBrowser::DELETE_QUESTION =
  "WARNING! Deletion is irreversible and destroys all contents\nin the specified folder. Do you want to proceed?";

// Null paths become empty strings, and a null or empty start path takes the root path. The two
// default boxes have no parent window; the question counts as agreed only for OK.
CSDFTreeBrowser::CSDFTreeBrowser(const char* aRootPath, const char* aStartPath, bool aCreateRootFlag)
  : myRoot(KF_File::GetPath(aRootPath ? aRootPath : "")),
    myStartPath(aStartPath && *aStartPath ? aStartPath : (aRootPath ? aRootPath : "")),
    myCreateRootFlag(aCreateRootFlag)
{
  myStartFolder = KF_File::GetPath(myStartPath);
  myAsk = [](const char* aText, const char* aCaption) {
    return UI_MessageBox(nullptr, aText, aCaption, UI_BOX_OK_CANCEL | UI_BOX_WARNING) == UI_ANSWER_OK;
  };
  myShowError = [](const char* aText, const char* aCaption) {
    UI_MessageBox(nullptr, aText, aCaption, UI_BOX_OK | UI_BOX_ERROR);
  };
}

bool CSDFTreeBrowser::Fill()
{
  bool locFilled = Refresh();
  // The root is made only after a listing has failed and only with the create flag; the second
  // Refresh() then decides the result.
  if (!locFilled && myCreateRootFlag && KF_File::CreateDirectoryForFile(myRoot + "/"))
    locFilled = Refresh();
  if (!locFilled)
    myShowError("Could not browse directory structure", "Error");
  // With the start at the root itself no item matches the target, as the root has no item of its
  // own. The first top-level item is selected instead, before the sort below, so it need not be
  // the first one shown.
  if (myStartPath == myRoot && !myTopLevel.empty())
  {
    mySelected = myTopLevel.front();
    myItems[size_t(mySelected)].myExpandedFlag = true;
  }
  // Only the list of indices is reordered, so item numbers, parent links and the selection stay
  // valid.
  std::sort(myTopLevel.begin(), myTopLevel.end(), [this](int anA, int aB) {
    return KC_StrCmpNoCase(myItems[size_t(anA)].myText, myItems[size_t(aB)].myText) < 0;
  });
  return locFilled;
}

bool CSDFTreeBrowser::Refresh()
{
  myItems.clear();
  myTopLevel.clear();
  mySelected = -1;
  std::vector<KC_String> locFolders;
  if (!ListFolders(myRoot, locFolders))
    return false;
  // Item paths are relative to the root; so is the folder looked for.
  KC_String locTarget = myStartFolder;
  // With root "maps" and start folder "maps/a/b" the target becomes "a/b" (from position 5, 3
  // characters). The separator test keeps "maps2/a" from being cut.
  if (!myRoot.IsEmpty() && locTarget.GetLength() > myRoot.GetLength() &&
      strncmp(locTarget, myRoot, size_t(myRoot.GetLength())) == 0 && locIsSeparator(locTarget[myRoot.GetLength()]))
    locTarget = locTarget.Mid(myRoot.GetLength() + 1, locTarget.GetLength() - myRoot.GetLength() - 1);
  PopulateChildren(locFolders, -1, KC_String(), locTarget, true, true);
  return true;
}

bool CSDFTreeBrowser::ListFolders(const KC_String& aPath, std::vector<KC_String>& someFolders) const
{
  someFolders.clear();
  KF_File::DirList locList;
  if (!KF_File::GetDir(aPath, locList))
    return false;
  for (KF_File::DirList::Entry* e = locList.GetFirst(); e; e = e->myNext)
  {
    std::this_thread::yield();
    if (e->myIsDirectory)
      someFolders.push_back(e->myName);
  }
  return true;
}

KC_String CSDFTreeBrowser::ListingPath(const KC_String& anItemPath) const
{
  return myRoot.IsEmpty() ? anItemPath : myRoot + "/" + anItemPath;
}

int CSDFTreeBrowser::AddItem(int aParent, const KC_String& aText)
{
  // Growing the store can move all items, so callers keep indices, and no reference to an item may
  // be held across this call.
  myItems.push_back({aText, aParent, {}, false});
  const int locItem = int(myItems.size()) - 1;
  (aParent < 0 ? myTopLevel : myItems[size_t(aParent)].myChildren).push_back(locItem);
  return locItem;
}

// Adds the given folders below aParent, then lists each one's subfolders. Folders on the way to
// aTarget are followed with aDescendFlag set; the others get their direct subfolders and stop
// there.
void CSDFTreeBrowser::PopulateChildren(const std::vector<KC_String>& someFolders, int aParent,
                                       const KC_String& aParentPath, const KC_String& aTarget, bool aDescendFlag,
                                       bool aSelectFlag)
{
  // Last collected first.
  std::vector<int> locInserted;
  for (auto it = someFolders.rbegin(); it != someFolders.rend(); ++it)
    locInserted.push_back(AddItem(aParent, *it));
  for (int locItem : locInserted)
  {
    if (!aDescendFlag)
      break;
    // A copy, since the recursion below adds items and could leave a reference dangling.
    const KC_String locText = myItems[size_t(locItem)].myText;
    const KC_String locPath = aParentPath.IsEmpty() ? locText : aParentPath + "/" + locText;
    const int n = locPath.GetLength();
    // Matches whole names: for target "a/bc" the path "a" is on the way, but "a/b" is not, because
    // 'c' follows it. This test minds case, unlike the one for the selection below.
    const bool locOnTheWay = aTarget.GetLength() >= n && strncmp(aTarget, locPath, size_t(n)) == 0 &&
                             (aTarget[n] == 0 || locIsSeparator(aTarget[n]));
    std::vector<KC_String> locFolders;
    // A folder that cannot be listed stays in the tree without children.
    if (!ListFolders(ListingPath(locPath), locFolders))
      continue;
    if (locOnTheWay)
      PopulateChildren(locFolders, locItem, locPath, aTarget, true, aSelectFlag);
    else
      PopulateChildren(locFolders, locItem, locPath, aTarget, false, false);
  }
  // The target selects itself when its own subfolders have been added, so its item is aParent
  // here. Top-level calls have no parent item and never select.
  if (aSelectFlag && aParent >= 0 && KC_StrCmpNoCase(aParentPath, aTarget) == 0)
  {
    mySelected = aParent;
    myItems[size_t(aParent)].myExpandedFlag = true;
  }
}

bool CSDFTreeBrowser::IsBelow(int anItem, int anAncestor) const
{
  for (int i = anItem >= 0 ? myItems[size_t(anItem)].myParent : -1; i >= 0; i = myItems[size_t(i)].myParent)
    if (i == anAncestor)
      return true;
  return false;
}

// Works from the deepest level up, since clearing a child list first would lose the way to the
// items below it. Parent -2 marks an item as detached, which GetItemPath() and FindItem() check.
void CSDFTreeBrowser::RemoveChildren(int anItem)
{
  // The items stay in the store (their numbers are kept) but leave the tree.
  for (int locChild : myItems[size_t(anItem)].myChildren)
    RemoveChildren(locChild);
  for (int locChild : myItems[size_t(anItem)].myChildren)
    myItems[size_t(locChild)].myParent = -2;
  myItems[size_t(anItem)].myChildren.clear();
}

void CSDFTreeBrowser::OnItemExpanding(int anItem)
{
  if (anItem < 0)
    anItem = mySelected;
  // Also ends the call for no selection, a number out of range or a detached item, so the indexing
  // below is valid.
  const KC_String locPath = GetFullPath(anItem);
  if (locPath.IsEmpty())
    return;
  myItems[size_t(anItem)].myExpandedFlag = true;
  // Relisting would detach the selected item, so a branch that holds it is kept as it is.
  if (IsBelow(mySelected, anItem))
    return;
  // One grandchild is enough to show that the next level has been listed already. Otherwise the
  // children are listed anew with a level below them, and get new item numbers.
  for (int locChild : myItems[size_t(anItem)].myChildren)
    if (!myItems[size_t(locChild)].myChildren.empty())
      return;
  RemoveChildren(anItem);
  std::vector<KC_String> locFolders;
  if (ListFolders(locPath, locFolders))
    PopulateChildren(locFolders, anItem, GetItemPath(anItem), GetItemPath(anItem), true, false);
}

KC_String CSDFTreeBrowser::GetItemPath(int anItem) const
{
  if (anItem < 0)
    anItem = mySelected;
  if (anItem < 0 || anItem >= int(myItems.size()) || myItems[size_t(anItem)].myParent == -2)
    return KC_String();
  KC_String locPath = myItems[size_t(anItem)].myText;
  for (int i = myItems[size_t(anItem)].myParent; i >= 0; i = myItems[size_t(i)].myParent)
    locPath = myItems[size_t(i)].myText + "/" + locPath;
  return locPath;
}

KC_String CSDFTreeBrowser::GetFullPath(int anItem) const
{
  const KC_String locPath = GetItemPath(anItem);
  if (locPath.IsEmpty())
    return locPath;
  return myRoot.IsEmpty() ? locPath : myRoot + "/" + locPath;
}

int CSDFTreeBrowser::FindItem(const char* aPath) const
{
  for (size_t i = 0; i < myItems.size(); ++i)
    if (myItems[i].myParent != -2 && GetItemPath(int(i)) == aPath)
      return int(i);
  return -1;
}

KC_String CSDFTreeBrowser::DeletablePath() const
{
  // Checks every name up to the top level, as a ".." in any parent would lead the joined path
  // elsewhere.
  for (int i = mySelected; i >= 0; i = myItems[size_t(i)].myParent)
    if (!locIsPlainName(myItems[size_t(i)].myText))
    {
      KC_ERROR("The folder name '%s' cannot be deleted", myItems[size_t(i)].myText.GetString());
      return KC_String();
    }
  const KC_String locPath = GetFullPath(mySelected);
  std::error_code locError;
  // An empty root means the current directory here. The link status is read without following the
  // link, so a link to a folder is refused even when its target lies below the root.
  const std::filesystem::path locDisk(locPath.GetString());
  // Only a real folder on disk (not a link, not an archive's) below the root.
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(locDisk, locError)) ||
      !locLiesInside(locDisk, myRoot.IsEmpty() ? std::filesystem::path(".") : std::filesystem::path(myRoot.GetString())))
  {
    KC_ERROR("'%s' is no folder on disk below '%s'", locPath.GetString(), myRoot.GetString());
    return KC_String();
  }
  return locPath;
}

void CSDFTreeBrowser::DeleteSelected()
{
  if (mySelected < 0)
    return;
  if (myAsk(DELETE_QUESTION, "Warning"))
  {
    // Worked out after the answer, so the disk is checked as it stands just before the delete; an
    // empty path counts as a failure.
    const KC_String locPath = DeletablePath();
    if (locPath.IsEmpty() || !KF_File::DeleteDirectory(locPath))
      myShowError("Failed to delete folder", "Error");
  }
  // Runs after a refusal or a failure too, and sets the selection back to the start folder if that
  // is still found.
  Refresh();
}
