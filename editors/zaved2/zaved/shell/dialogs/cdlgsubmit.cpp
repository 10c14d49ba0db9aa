/*
 * Works out which finalizers the chosen submit areas need and runs the submit with the dialog as
 * its progress display. InitDialog fills the selection, each click on an area goes through
 * OnAreaChecked, and OnSubmit then hands the map name to the submit manager. Areas are stored in
 * one flat list in which a child names its parent by index. Progress calls are passed to the view
 * on the UI thread.
 */
#include "cdlgsubmit.h"

#include "ifinalizer.h"
#include "kc_debug.h"
#include "submitmanager.h"
#include "ui_invoke.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

#include <algorithm>

// ---- The selection ---------------------------------------------------------------------------

void SubmitSelection::SetFinalizers(const KC_GrowingArray<IFinalizer*>& someFinalizers)
{
  myFinalizers.clear();
  for (int i = 0; i < someFinalizers.Count(); ++i)
  {
    someFinalizers[i]->SetEnabled(false);
    myFinalizers.push_back({someFinalizers[i], false});
  }
}

bool SubmitSelection::AddAreas(VelmType* someAreas)
{
  // A null list adds nothing and still counts as success.
  for (int i = 0; someAreas && i < someAreas->GetNumMembers(); ++i)
    if (!AddArea(-1, someAreas->GetMember(i)))
      return false;
  return true;
}

bool SubmitSelection::AddArea(int aParent, VelmType* anArea)
{
  // A null area takes the same path as one without the member. An area with no sub-areas therefore
  // still needs the member, with an empty list.
  VelmType* locSubAreas = anArea ? anArea->FindMember("mySubSubmitAreas") : nullptr;
  if (!locSubAreas)
  {
    KC_ERROR("Submit area without mySubSubmitAreas");
    ZavedAddError(0, 65, 8, 3, nullptr, true);
    return false;
  }
  std::vector<KC_String> locNeeded;
  VelmType* locList = anArea->FindMember("myNeededFinalizers");
  for (int i = 0; locList && i < locList->GetNumMembers(); ++i)
    locNeeded.push_back(VelmType::StripQuotes(locList->GetMember(i)->GetValue()));
  VelmType* locName = anArea->FindMember("myName");
  // The area is added before its children, because its index is the parent they are given. This
  // also ensures that a parent comes before its sub-areas, which the window relies on when it
  // builds its tree.
  const int locItem = AddArea(aParent, locName ? VelmType::StripQuotes(locName->GetValue()).GetString() : "", locNeeded, anArea);
  for (int i = 0; i < locSubAreas->GetNumMembers(); ++i)
    if (!AddArea(locItem, locSubAreas->GetMember(i)))
      return false;
  return true;
}

int SubmitSelection::AddArea(int aParent, const char* aName, const std::vector<KC_String>& someNeeded, VelmType* anArea)
{
  myAreas.push_back({aName ? aName : "", anArea, someNeeded, aParent, false});
  return int(myAreas.size()) - 1;
}

void SubmitSelection::OnAreaChecked(int anItem)
{
  if (anItem < 0 || anItem >= int(myAreas.size()))
    return;
  // Everything is switched off first and the needs are worked out anew from all areas. A finalizer
  // shared by two areas therefore stays on while one of them is still selected.
  for (Finalizer& locFinalizer : myFinalizers)
  {
    locFinalizer.myCheckedFlag = false;
    locFinalizer.myFinalizer->SetEnabled(false);
  }
  std::vector<KC_String> locNeeded;
  for (size_t i = 0; i < myAreas.size(); ++i)
  {
    Area& locArea = myAreas[i];
    // Sub-areas neither add finalizers nor get reported; a click on one changes just its own flag.
    if (locArea.myParent >= 0)
      continue;
    // The clicked area still has its old state here, so it is inverted. If area 0 is checked and
    // area 2 is clicked on, both count as selected.
    const bool locSelected = int(i) == anItem ? !locArea.myCheckedFlag : locArea.myCheckedFlag;
    for (const KC_String& locId : locSelected ? locArea.myNeededFinalizers : std::vector<KC_String>())
      if (std::find(locNeeded.begin(), locNeeded.end(), locId) == locNeeded.end())
        locNeeded.push_back(locId);
    // Called for each top-level area on every click, including those whose state did not change.
    if (mySelectArea)
      mySelectArea(locArea.myArea, locSelected);
  }
  // The box toggles after the click.
  myAreas[size_t(anItem)].myCheckedFlag = !myAreas[size_t(anItem)].myCheckedFlag;
  // Matched by id, taking the first finalizer that fits. An id that no finalizer has changes
  // nothing.
  for (const KC_String& locId : locNeeded)
    for (Finalizer& locFinalizer : myFinalizers)
      if (locFinalizer.myFinalizer->GetId() == locId)
      {
        locFinalizer.myCheckedFlag = true;
        locFinalizer.myFinalizer->SetEnabled(true);
        break;
      }
}

// ---- The dialog ------------------------------------------------------------------------------

CDlgSubmitMap::CDlgSubmitMap(const char* aMapName, BatchView* aView)
  : myMapName(aMapName ? aMapName : ""), myView(aView), myLog(aView)
{
  // Paired with the removal in the destructor; the listener list holds this object's address in
  // between.
  KC_Debug::AddDebugListener(this);
  mySelection.mySelectArea = [](VelmType* anArea, bool aSelectedFlag) {
    ZavedFacade* locFacade = ZavedFacade::GetInstance();
    if (SubmitManager* locManager = locFacade ? locFacade->GetSubmitManager() : nullptr)
      locManager->SetAreaSelected(anArea, aSelectedFlag);
  };
}

CDlgSubmitMap::~CDlgSubmitMap()
{
  KC_Debug::RemoveDebugListener(this);
  myLog.Detach();
}

void CDlgSubmitMap::InitDialog()
{
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  if (locFacade)
    mySelection.SetFinalizers(locFacade->GetFinalizers());
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  mySelection.AddAreas(locConfig ? locConfig->GetSubmitAreas() : nullptr);
}

bool CDlgSubmitMap::OnSubmit()
{
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  SubmitManager* locManager = locFacade ? locFacade->GetSubmitManager() : nullptr;
  // Set before the submit so its progress arrives here, and reset to null before the view closes
  // so the facade does not keep a pointer to this dialog.
  if (locFacade)
    locFacade->SetProgress(this);
  // Without a facade or a submit manager the submit counts as failed, and the view is closed all
  // the same.
  const bool locSuccess = locManager && locManager->SubmitMap(myMapName);
  // Warnings of a successful submit come first, then the box.
  ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
  if (locSuccess)
    myView->ShowMessage("Map submitted to server successfully!", "Done!", false);
  if (locFacade)
    locFacade->SetProgress(nullptr);
  myView->Close();
  return locSuccess;
}

void CDlgSubmitMap::Print(const char* aText)
{
  myLog.Add(aText);
}

void CDlgSubmitMap::SetRange(int aBar, int aMax)
{
  UI_InvokeSync([&]() {
    myView->SetBarRange(aBar, aMax);
    // A new range starts its bar again at 0, which Step then counts up from.
    myView->SetBarPos(aBar, 0);
  });
}

void CDlgSubmitMap::Step(int aBar)
{
  // The position is read and written within one call on the UI thread, so no other UI work comes
  // between the two.
  UI_InvokeSync([&]() { myView->SetBarPos(aBar, myView->GetBarPos(aBar) + 1); });
}

void CDlgSubmitMap::SetPos(int aBar, int aPos)
{
  // Only the main bar follows positions.
  if (aBar == 0)
    UI_InvokeSync([&]() { myView->SetBarPos(aBar, aPos); });
}

void CDlgSubmitMap::SetText(int aBar, const char* aText)
{
  // Null becomes an empty text, which clears the bar's label.
  const KC_String locText(aText ? aText : "");
  UI_InvokeSync([&]() { myView->SetBarText(aBar, locText); });
}
