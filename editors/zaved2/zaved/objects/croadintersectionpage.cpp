/*
 * Binds the controls to one road intersection. Event 16 sets myIntersection, and Refresh then
 * reads the intersection's velm members as text into the control state; the handlers go the other
 * way and call its setters directly, with no separate apply step. myIsUpdating is set while
 * Refresh runs, and each handler returns before writing when it finds it set. Refresh itself uses
 * myIntersection unchecked, so its callers test it for null first.
 */
#include "croadintersectionpage.h"

#include "kc_stringutils.h"
#include "objectpagesupport.h"
#include "roadeditor.h"
#include "roadintersection.h"
#include "velmtype.h"
#include "kf_file.h"

#include <cstdlib>

using ObjectPageSupport::Facade;

const char* const CRoadIntersectionPage::LOCK_QUESTION =
  "This will permanently modify your height map and hinder further editing of the road, do you want to continue?";
const char* const CRoadIntersectionPage::LOCK_CAPTION = "Lock road?";
const char* const CRoadIntersectionPage::PRESET_CAPTION = "Save Intersection Preset As";

namespace
{
  using I = CRoadIntersectionPage;

  // The intersection's members behind the texture and mask edits.
  struct FileEdit
  {
    int myEdit;
    int myBrowse;
    const char* myMember;
  };
  // Refresh relies on the order: it fills the first four rows in a loop with lower-cased names and
  // the two masks separately in their stored case. A new row among the first four would shift that
  // split.
  const FileEdit locFileEdits[] = {
    {I::IDC_TEXTURE, I::IDC_TEXTURE_BROWSE, "myTextureFile"},
    {I::IDC_SPECULAR, I::IDC_SPECULAR_BROWSE, "mySpecMapFile"},
    {I::IDC_NORMAL, I::IDC_NORMAL_BROWSE, "myNormalMapFile"},
    {I::IDC_VARIATION, I::IDC_VARIATION_BROWSE, "myVariationFile"},
    {I::IDC_OPACITY_MASK, I::IDC_OPACITY_MASK_BROWSE, "myGlobalOpacityMask"},
    {I::IDC_BRIGHTNESS_MASK, I::IDC_BRIGHTNESS_MASK_BROWSE, "myGlobalBrightnessMask"},
  };

  // A null intersection, a missing member or a member without a value all give an empty string, so
  // callers need no checks of their own.
  KC_String locMember(RoadIntersection* anIntersection, const char* aName)
  {
    VelmType* locVelm = anIntersection ? anIntersection->GetVelm() : nullptr;
    VelmType* m = locVelm ? locVelm->FindMember(aName) : nullptr;
    return m && m->GetValue() ? VelmType::StripQuotes(m->GetValue()) : KC_String();
  }

  // Gives the edits a uniform number text: a stored 2.5 shows as "2.500000", a missing member as
  // "0.000000".
  KC_String locFloat(RoadIntersection* anIntersection, const char* aName)
  {
    KC_String locText;
    locText.Format("%f", atof(locMember(anIntersection, aName)));
    return locText;
  }

  KC_String locLower(const KC_String& aText)
  {
    KC_String locOut = aText;
    locOut.MakeLower();
    return locOut;
  }
}

CRoadIntersectionPage::CRoadIntersectionPage() = default;

CRoadIntersectionPage::~CRoadIntersectionPage()
{
  if (mySubscribedFlag && Facade())
    Facade()->Unsubscribe(this);
}

void CRoadIntersectionPage::InitPropertyPage()
{
  if (!mySubscribedFlag && Facade())
    mySubscribedFlag = Facade()->Subscribe(ZE_INTERSECTION_SELECTED, this);
}

bool CRoadIntersectionPage::Receive(ZavedEventType anEvent, intptr_t anArgument)
{
  if (anEvent != ZE_INTERSECTION_SELECTED)
    return true;
  myIntersection = reinterpret_cast<RoadIntersection*>(anArgument);
  // A null argument drops the intersection without a refresh: the controls keep their last state,
  // while the handlers do nothing more than store it.
  if (myIntersection)
    Refresh();
  return true;
}

void CRoadIntersectionPage::Refresh()
{
  myIsUpdating = true;
  const bool locLocked = myIntersection->IsLocked();
  // Only these two controls depend on the lock; the others stay usable on a locked intersection.
  SetEnabled(IDC_RENDER_TO_GROUND, !locLocked);
  SetEnabled(IDC_SCALE, !locLocked);
  for (int c : {IDC_REMOVE_AUTOPROPS, IDC_INNER_RADIUS, IDC_OUTER_RADIUS, IDC_LOCK, IDC_DETAIL_TEXTURE, IDC_SAVE_PRESET})
    SetEnabled(c, true);
  for (const FileEdit& e : locFileEdits)
  {
    SetEnabled(e.myEdit, true);
    SetEnabled(e.myBrowse, true);
  }
  for (int i = 0; i < 4; ++i)
    SetText(locFileEdits[i].myEdit, locLower(locMember(myIntersection, locFileEdits[i].myMember)));
  SetText(IDC_OPACITY_MASK, locMember(myIntersection, "myGlobalOpacityMask"));
  SetText(IDC_BRIGHTNESS_MASK, locMember(myIntersection, "myGlobalBrightnessMask"));
  SetChecked(IDC_RENDER_TO_GROUND, locMember(myIntersection, "myRenderToGroundFlag") == "TRUE");
  SetChecked(IDC_REMOVE_AUTOPROPS, locMember(myIntersection, "myRemoveAutopropsFlag") == "TRUE");
  SetText(IDC_SCALE, locFloat(myIntersection, "myScaleFactor"));
  SetText(IDC_INNER_RADIUS, locFloat(myIntersection, "myInnerGroundAffectRadius"));
  SetText(IDC_OUTER_RADIUS, locFloat(myIntersection, "myOuterGroundAffectRadius"));
  SetText(IDC_LOCK, locLocked ? "Unlock intersection" : "Lock intersection");
  FillDetailTextures();
  myIsUpdating = false;
}

// Rebuilds the detail list and picks the row of the intersection's current texture. The road
// editor's metadata is preferred, the facade's is used if there is none; with neither, only "None"
// is listed.
void CRoadIntersectionPage::FillDetailTextures()
{
  myDetails.clear();
  myDetails.push_back(DetailEntry{KC_String("None"), NO_DETAIL_TEXTURE});
  RoadEditor* locEditor = RoadEditor::GetInstance();
  VelmType* locMetadata = locEditor ? locEditor->GetMetadata() : nullptr;
  if (!locMetadata && Facade())
    locMetadata = Facade()->GetMetadataVelm();
  VelmType* locList = locMetadata ? locMetadata->FindMember("myBaseDetailTextures") : nullptr;
  for (int i = 0; locList && i < locList->GetNumMembers(); ++i)
  {
    VelmType* locFile = locList->GetMember(i)->FindMember("myImageFile");
    const KC_String locName =
      KF_File::GetFileName(locFile && locFile->GetValue() ? VelmType::StripQuotes(locFile->GetValue()).GetString() : "");
    // Skipped entries make rows and texture ids differ, so each row keeps its list index in
    // myData. If entry 1 of three is "<empty>", the rows carry 10000, 0 and 2, and id 2 selects
    // row 2.
    if (!locName.IsEmpty() && locName != "<empty>")
      myDetails.push_back(DetailEntry{locName, i});
  }
  const int locIndex = atoi(locMember(myIntersection, "myGroundDetailTextureID"));
  // An id that no row carries falls back to "None".
  myDetailSelection = 0;
  for (int i = 0; i < (int)myDetails.size(); ++i)
    if (myDetails[i].myData == locIndex)
      myDetailSelection = i;
}

void CRoadIntersectionPage::OnEditChanged(int anEditId, const char* aText)
{
  // The text is stored before the guard, so the control state follows the edit even when nothing
  // is written to the intersection.
  SetText(anEditId, aText);
  if (myIsUpdating || !myIntersection)
    return;
  // Null counts as empty text. atof turns empty or non-numeric text into 0, and that 0 is written.
  const char* t = aText ? aText : "";
  switch (anEditId)
  {
  case IDC_SCALE: myIntersection->SetScale((float)atof(t)); break;
  case IDC_INNER_RADIUS: myIntersection->SetInnerGroundAffectRadius((float)atof(t)); break;
  case IDC_OUTER_RADIUS: myIntersection->SetOuterGroundAffectRadius((float)atof(t)); break;
  case IDC_TEXTURE: myIntersection->SetTextureFile(t); break;
  case IDC_SPECULAR: myIntersection->SetSpecMapFile(t); break;
  case IDC_NORMAL: myIntersection->SetNormalMapFile(t); break;
  case IDC_VARIATION: myIntersection->SetVariationFile(t); break;
  case IDC_OPACITY_MASK: myIntersection->SetOpacityMask(t); break;
  case IDC_BRIGHTNESS_MASK: myIntersection->SetBrightnessMask(t); break;
  default: break;
  }
}

void CRoadIntersectionPage::OnCheckClicked(int aControlId, bool aCheckFlag)
{
  SetChecked(aControlId, aCheckFlag);
  if (myIsUpdating || !myIntersection)
    return;
  if (aControlId == IDC_REMOVE_AUTOPROPS)
    myIntersection->SetRemoveAutopropsFlag(aCheckFlag);
  else if (aControlId == IDC_RENDER_TO_GROUND)
    // Shown from the intersection, so a click sets it there too.
    myIntersection->SetRenderToGroundFlag(aCheckFlag);
}

void CRoadIntersectionPage::OnDetailTextureChosen(int anIndex)
{
  if (myIsUpdating || !myIntersection || anIndex < 0 || anIndex >= (int)myDetails.size())
    return;
  // The intersection gets the row's myData, not the row number; "None" writes NO_DETAIL_TEXTURE.
  myDetailSelection = anIndex;
  myIntersection->SetGroundDetailTextureId(myDetails[anIndex].myData);
}

void CRoadIntersectionPage::OnBrowse(int aButtonId)
{
  if (myIsUpdating || !myIntersection || !myChooseImage)
    return;
  for (const FileEdit& e : locFileEdits)
  {
    if (e.myBrowse != aButtonId)
      continue;
    const KC_String& locText = GetText(e.myEdit);
    const KC_String locPicked =
      myChooseImage(locText == "<empty>" ? locMember(myIntersection, "myIntersectionKRB") : locText);
    // An empty result changes nothing. A picked file takes the same path as typed text, so the
    // edit and the intersection both get it.
    if (!locPicked.IsEmpty())
      OnEditChanged(e.myEdit, locPicked);
    return;
  }
}

void CRoadIntersectionPage::OnLock()
{
  if (myIsUpdating || !myIntersection)
    return;
  // Unlocking happens without a question. Locking needs a Yes, and without a myAskYesNo callback
  // it never happens.
  if (myIntersection->IsLocked())
    myIntersection->Unlock();
  else if (myAskYesNo && myAskYesNo(LOCK_QUESTION, LOCK_CAPTION))
    myIntersection->Lock();
  // The lock changes the button text and which controls are enabled, so both are read again.
  Refresh();
}

void CRoadIntersectionPage::OnSavePreset()
{
  if (myIsUpdating || !myIntersection || !myEditValue)
    return;
  KC_String locName;
  // Cancelling and confirming an empty name both end here, before the name check.
  if (!myEditValue("", PRESET_CAPTION, locName) || locName.IsEmpty())
    return;
  if (!ObjectPageSupport::IsPresetNameAccepted(locName, myMessageBox, PRESET_CAPTION))
    return;
  myIntersection->SaveAsTemplate(locName);
}
