/*
 * Keeps three lists of speed tree sets in step with the facade: all loaded sets, from which the
 * primary one is chosen, the loaded secondary sets with their checks, and the sets that can still
 * be added. The first entry of the facade's loaded list is the primary set. Adding, removing and
 * changing the primary set ask the facade first, and the lists follow only if it agrees; otherwise
 * the problems are shown. Selections are plain indices, so they are corrected whenever a list
 * changes.
 */
#include "cdlgspeedtreesetoptions.h"

#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_stringutils.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

#include <algorithm>

const char* const CDlgSpeedTreeSetOptions::PERSIST_NAME = "SpeedTreeSetOptionsDlg";
const char* const CDlgSpeedTreeSetOptions::NOTE_TEXT =
  "NOTE: Only the primary set will be saved to in-game speed tree forest file.";

CDlgSpeedTreeSetOptions::CDlgSpeedTreeSetOptions()
{
  myShowProblems = [] { ZavedShowProblems(1); };
}

void CDlgSpeedTreeSetOptions::InsertSorted(std::vector<std::string>& aList, const std::string& aName)
{
  // The list must already be in this order, which ignores case. A name equal to one in the list
  // goes behind it.
  auto locAt = std::upper_bound(aList.begin(), aList.end(), aName, [](const std::string& a, const std::string& b) {
    return KC_StrCmpNoCase(a.c_str(), b.c_str()) < 0;
  });
  aList.insert(locAt, aName);
}

// Compares with case, unlike the sorting, and returns -1 for a missing name.
int CDlgSpeedTreeSetOptions::FindExact(const std::vector<std::string>& aList, const std::string& aName)
{
  for (size_t i = 0; i < aList.size(); ++i)
    if (aList[i] == aName)
      return int(i);
  return -1;
}

void CDlgSpeedTreeSetOptions::LoadData()
{
  myAvailable.clear();
  myPrimary.clear();
  myLoaded.clear();
  // Reset before the early return below, so that no index points into an emptied list.
  myPrimarySelection = mySelectedLoaded = mySelectedAvailable = -1;
  myVisibleFlag = false;
  ZavedFacade* locFacade = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  const KC_GrowingArray<KC_String>* locLoaded = locFacade ? locFacade->GetLoadedSpeedTreeSets() : nullptr;
  if (!locLoaded || locLoaded->Count() == 0)
  {
    KC_DEBUG("No speed tree sets are loaded: the tree set lists stay empty");
    return;
  }
  for (int i = 0; i < locLoaded->Count(); ++i)
  {
    InsertSorted(myPrimary, (*locLoaded)[i].GetString());
    // The secondary sets show unchecked here, whatever their visibility.
    if (i > 0)
      myLoaded.push_back({(*locLoaded)[i].GetString(), false});
  }
  const std::string locFirst = (*locLoaded)[0].GetString();
  // Looked up only after all names are in, since each insertion can move the others. Loaded sets
  // "Pine" and "Birch" give the list "Birch", "Pine" with selection 1, and "Birch" alone as
  // secondary set.
  myPrimarySelection = FindExact(myPrimary, locFirst);
  myVisibleFlag = locFacade->IsSpeedTreeSetVisible(locFirst.c_str());
  KC_GrowingArray<KC_String> locAll(16, 16, true);
  locFacade->GetSpeedTreeSets(locAll);
  for (int i = 0; i < locAll.Count(); ++i)
    if (locLoaded->Find(locAll[i]) < 0)
      InsertSorted(myAvailable, locAll[i].GetString());
}

void CDlgSpeedTreeSetOptions::OnPrimaryChanged(int anIndex)
{
  ZavedFacade* locFacade = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  const KC_GrowingArray<KC_String>* locLoaded = locFacade ? locFacade->GetLoadedSpeedTreeSets() : nullptr;
  if (!locLoaded || locLoaded->Count() == 0 || anIndex < 0 || anIndex >= int(myPrimary.size()))
    return;
  myPrimarySelection = anIndex;
  const std::string locNew = myPrimary[size_t(anIndex)];
  // Copied before the facade changes the primary set, because the first entry of its list can be
  // another one afterwards.
  const std::string locOld = (*locLoaded)[0].GetString();
  if (locNew == locOld)
    return;
  if (!locFacade->SetPrimarySpeedTreeSet(locNew.c_str()))
  {
    // The list goes back to the set that stays primary.
    myPrimarySelection = FindExact(myPrimary, locOld);
    myShowProblems();
    return;
  }
  // The two sets change roles: the old primary joins the secondary sets at the end, which moves no
  // index, and the new one leaves them below.
  myLoaded.push_back({locOld, locFacade->IsSpeedTreeSetVisible(locOld.c_str())});
  for (size_t i = 0; i < myLoaded.size(); ++i)
    if (myLoaded[i].myName == locNew)
    {
      myLoaded.erase(myLoaded.begin() + long(i));
      // Erasing shifts the later entries down: with entry 1 removed, a selection of 3 becomes 2,
      // and a selection of 1 is cleared.
      if (mySelectedLoaded == int(i))
        mySelectedLoaded = -1;
      else if (mySelectedLoaded > int(i))
        --mySelectedLoaded;
      break;
    }
  myVisibleFlag = locFacade->IsSpeedTreeSetVisible(locNew.c_str());
}

void CDlgSpeedTreeSetOptions::OnVisible(bool aCheckedFlag)
{
  myVisibleFlag = aCheckedFlag;
  // The flag is stored in any case, but the facade is told only when a primary set is selected.
  if (myPrimarySelection >= 0 && ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->SetSpeedTreeSetVisible(myPrimary[size_t(myPrimarySelection)].c_str(), aCheckedFlag);
}

void CDlgSpeedTreeSetOptions::OnLoadedCheckClicked(int anItem)
{
  if (anItem < 0 || anItem >= int(myLoaded.size()) || !ZavedFacade::HasInstance())
    return;
  LoadedItem& locItem = myLoaded[size_t(anItem)];
  locItem.myCheckedFlag = !locItem.myCheckedFlag;
  ZavedFacade::GetInstance()->SetSpeedTreeSetVisible(locItem.myName.c_str(), locItem.myCheckedFlag);
}

void CDlgSpeedTreeSetOptions::OnAdd()
{
  if (mySelectedAvailable < 0 || mySelectedAvailable >= int(myAvailable.size()) || !ZavedFacade::HasInstance())
    return;
  // A copy, since the entry is erased from myAvailable before the name is used for the last time.
  const std::string locName = myAvailable[size_t(mySelectedAvailable)];
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  if (!locFacade->AddSpeedTreeSet(locName.c_str()))
  {
    myShowProblems();
    return;
  }
  myLoaded.push_back({locName, true});
  locFacade->SetSpeedTreeSetVisible(locName.c_str(), true);
  myAvailable.erase(myAvailable.begin() + mySelectedAvailable);
  mySelectedAvailable = -1;
  // The primary set is remembered by name because the insertion can shift it: with "Birch", "Pine"
  // and "Pine" selected, adding "Oak" moves the selection from 1 to 2.
  const std::string locPrimary = myPrimarySelection >= 0 ? myPrimary[size_t(myPrimarySelection)] : std::string();
  InsertSorted(myPrimary, locName);
  myPrimarySelection = FindExact(myPrimary, locPrimary);
}

// The selection indexes myLoaded, which holds only secondary sets, so the primary set is not
// removed from here.
void CDlgSpeedTreeSetOptions::OnRemove()
{
  if (mySelectedLoaded < 0 || mySelectedLoaded >= int(myLoaded.size()) || !ZavedFacade::HasInstance())
    return;
  const std::string locName = myLoaded[size_t(mySelectedLoaded)].myName;
  if (!ZavedFacade::GetInstance()->RemoveSpeedTreeSet(locName.c_str()))
  {
    myShowProblems();
    return;
  }
  InsertSorted(myAvailable, locName);
  myLoaded.erase(myLoaded.begin() + mySelectedLoaded);
  mySelectedLoaded = -1;
  // Exactly that entry leaves the primary list: a set whose name only
  // begins with it ("Pine2" beside "Pine") stays.
  const std::string locPrimary = myPrimarySelection >= 0 ? myPrimary[size_t(myPrimarySelection)] : std::string();
  const int locAt = FindExact(myPrimary, locName);
  if (locAt >= 0)
    myPrimary.erase(myPrimary.begin() + locAt);
  // Found again by name for the same reason as in OnAdd: removing "Birch" before a selected "Pine"
  // lowers its index by one.
  myPrimarySelection = FindExact(myPrimary, locPrimary);
}
