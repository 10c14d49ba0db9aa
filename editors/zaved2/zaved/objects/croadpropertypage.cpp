/*
 * Keeps the control state of the road page for one road, myRoad, and passes user changes on to it.
 * Events arrive in Receive, which switches or refreshes the road and then calls myOnStateChanged
 * so that a window can copy the state. RefreshAll covers previews, lock and waypoint, while
 * RefreshWayPoint does the cheaper part when only the waypoint may differ. The handlers call the
 * road directly; myIsUpdating keeps the page from reloading itself in answer to its own waypoint
 * writes.
 */
#include "croadpropertypage.h"

#include "guidispatcher.h"
#include "kc_image.h"
#include "road.h"
#include "zavedconfig.h"
#include "zavedfacade.h"

#include <cmath>
#include <cstdlib>

const char* const CRoadPropertyPage::NO_PRESET_TEXT = "<No preset>";
const char* const CRoadPropertyPage::LOCK_QUESTION =
  "This will permanently modify your height map and hinder further editing of the road, do you want to continue?";
const char* const CRoadPropertyPage::LOCK_CAPTION = "Lock road?";

namespace
{
  // Null while no facade exists, so callers have to test the result.
  ZavedFacade* locFacade() { return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr; }
  GuiDispatcher* locDispatcher() { return locFacade() ? locFacade()->GetDispatcher() : nullptr; }
  // Halves away from zero.
  int locRound(float aValue) { return aValue >= 0.0f ? (int)std::floor(aValue + 0.5f) : (int)std::ceil(aValue - 0.5f); }
}

// Installs the default source of preset names; it gives an empty list while no config has been
// created. Replacing myGetPresetNames takes effect at the next FillPresets.
CRoadPropertyPage::CRoadPropertyPage()
  : myGetPresetNames([] {
    std::vector<KC_String> locNames;
    ZavedConfig* locConfig = ZavedConfig::IsCreated() ? ZavedConfig::GetInstance() : nullptr;
    if (locConfig)
      for (const KC_String& n : locConfig->GetAllNamesForTemplateType(3, true, true, false))
        locNames.push_back(n);
    return locNames;
  })
{
}

CRoadPropertyPage::~CRoadPropertyPage()
{
  if (mySubscribedFlag && locFacade())
    locFacade()->Unsubscribe(this);
}

void CRoadPropertyPage::InitPropertyPage()
{
  if (!mySubscribedFlag && locFacade())
  {
    // Starts true so that the && chain stays true only if all five subscriptions succeed.
    // Subscribe stands on the left and is therefore called for each event, even after a failure.
    mySubscribedFlag = true;
    for (int e : {12, 11, 13, 19, 21})
      mySubscribedFlag = locFacade()->Subscribe(ZavedEventType(e), this) && mySubscribedFlag;
  }
  FillPresets();
}

bool CRoadPropertyPage::Receive(ZavedEventType anEvent, intptr_t anArgument)
{
  // This cast holds for events 11 to 13 only; event 21 passes a RoadPresetApplied and casts the
  // argument again.
  Road* locRoad = reinterpret_cast<Road*>(anArgument);
  switch ((int)anEvent)
  {
  case 11:
    if (locRoad == myRoad)
    {
      myRoad = nullptr;
      RefreshAll();
    }
    break;
  case 12:
    // The same road again means that at most its waypoint changed, so the images are not loaded
    // anew.
    if (locRoad == myRoad)
      RefreshWayPoint();
    else
    {
      myRoad = locRoad;
      RefreshAll();
    }
    break;
  case 13:
    // Ignored while the page itself writes a waypoint value; a full refresh would reload the
    // images and replace a typed "1.5" by "1.500000".
    if (!myIsUpdating && locRoad == myRoad && myRoad)
      RefreshAll();
    break;
  case 19:
    FillPresets();
    break;
  case 21:
  {
    const RoadPresetApplied* locApplied = reinterpret_cast<const RoadPresetApplied*>(anArgument);
    if (!locApplied || locApplied->myRoad != myRoad)
      break;
    // A name that is not in the list leaves the selection alone. The previews are refreshed either
    // way, since a preset can bring other texture files.
    for (size_t i = 0; i < myPresets.size(); ++i)
      if (myPresets[i] == locApplied->myPresetName && myPresetSelection != (int)i)
      {
        myPresetSelection = (int)i;
        break;
      }
    RefreshPreviews();
    break;
  }
  default:
    // Events the page does not handle return here and skip myOnStateChanged.
    return true;
  }
  if (myOnStateChanged)
    myOnStateChanged();
  return true;
}

void CRoadPropertyPage::FillPresets()
{
  myPresets.clear();
  myPresets.push_back(KC_String(NO_PRESET_TEXT));
  if (myGetPresetNames)
    for (const KC_String& n : myGetPresetNames())
      myPresets.push_back(n);
  // Refilling puts the selection back on the "<No preset>" row, whatever was chosen before.
  myPresetSelection = 0;
}

void CRoadPropertyPage::RefreshPreviews()
{
  myTextureFile = myRoad ? myRoad->GetFile("myTextureFile") : KC_String();
  myVariationFile = myRoad ? myRoad->GetFile("myVariationFile") : KC_String();
  const KC_String* locFiles[2] = {&myTextureFile, &myVariationFile};
  for (int i = 0; i < 2; ++i)
  {
    if (locFiles[i]->IsEmpty())
    {
      myPreviews[i].reset();
      continue;
    }
    std::unique_ptr<KC_Image> locImage(KC_Image::Load(*locFiles[i], 32));
    if (!locImage || locImage->GetWidth() == 0 || locImage->GetHeight() == 0)
      continue;
    int locWidth = 1, locHeight = 1;
    FitPreview(locImage->GetWidth(), locImage->GetHeight(), myPreviewWidth, myPreviewHeight, locWidth, locHeight);
    // The picture is replaced only after loading and resizing both succeeded, so a failure at
    // either step keeps the old one.
    if (locImage->Resize(unsigned(locWidth), unsigned(locHeight), false, false))
      myPreviews[i] = std::move(locImage);
  }
}

void CRoadPropertyPage::SetPreviewArea(int aWidth, int aHeight)
{
  // At least 1, so that FitPreview never gets an empty area. Existing pictures are not resized
  // here.
  myPreviewWidth = aWidth > 1 ? aWidth : 1;
  myPreviewHeight = aHeight > 1 ? aHeight : 1;
}

void CRoadPropertyPage::FitPreview(unsigned aWidth, unsigned aHeight, int anAreaWidth, int anAreaHeight,
                                   int& anOutWidth, int& anOutHeight)
{
  // Zero sizes count as 1 to avoid dividing by zero. In an area of 100 x 80, an image of 200 x 100
  // becomes 100 x 50 and one of 50 x 100 becomes 40 x 80.
  const double locW = aWidth ? aWidth : 1, locH = aHeight ? aHeight : 1;
  double locOutW = anAreaWidth, locOutH = anAreaHeight;
  if (aHeight > aWidth)
    locOutW = anAreaHeight / locH * locW;
  else
    locOutH = anAreaWidth / locW * locH;
  // Very flat or narrow images would round down to 0, so each side is at least 1: 1000 x 1 in a
  // width of 100 gives 100 x 1.
  anOutWidth = locOutW >= 1.0 ? int(locOutW) : 1;
  anOutHeight = locOutH >= 1.0 ? int(locOutH) : 1;
}

void CRoadPropertyPage::RefreshAll()
{
  RefreshPreviews();
  myLockText = myRoad && myRoad->IsLocked() ? "Unlock road" : "Lock road";
  myLockEnabled = myRoad != nullptr;
  RefreshWayPoint();
}

void CRoadPropertyPage::RefreshWayPoint()
{
  // Without a road, or with a locked one, the values stay as they were and only the controls are
  // disabled. The lock button has its own flag, so a locked road can still be unlocked.
  if (!myRoad || myRoad->IsLocked())
  {
    myWayPointEnabled = false;
    myRoadControlsEnabled = false;
    return;
  }
  // A negative index means that no waypoint is selected; the road's own controls stay usable.
  if (myRoad->GetSelectedWayPoint() < 0)
    myWayPointEnabled = false;
  else
  {
    // The road stores fractions, the trackbars show whole percent: 0.756 becomes 76.
    myOpacity = locRound(myRoad->GetSelectedWayPointOpacity() * 100.0f);
    myBrightness = locRound(myRoad->GetSelectedWayPointBrightness() * 100.0f);
    myHeightText.Format("%f", (double)myRoad->GetSelectedWayPointHeightModifier());
    myWayPointEnabled = true;
  }
  myPreviewCheck = myRoad->GetPreviewGroundDeformation();
  myRoadControlsEnabled = true;
}

bool CRoadPropertyPage::IsEnabled(int aControlId) const
{
  switch (aControlId)
  {
  case IDC_BRIGHTNESS:
  case IDC_OPACITY:
  case IDC_HEIGHT:
    return myWayPointEnabled;
  case IDC_ADVANCED:
  case IDC_PRESET:
  case IDC_PREVIEW_DEFORMATION:
    return myRoadControlsEnabled;
  case IDC_LOCK:
    return myLockEnabled;
  default:
    return true;
  }
}

void CRoadPropertyPage::OnPresetChosen(int anIndex)
{
  if (anIndex < 0 || anIndex >= (int)myPresets.size())
    return;
  myPresetSelection = anIndex;
  // "<No preset>" only moves the selection; the road keeps its current settings.
  if (myRoad && myPresets[anIndex] != NO_PRESET_TEXT)
    myRoad->ApplyPreset(myPresets[anIndex]);
}

void CRoadPropertyPage::OnPreviewDeformation(bool aCheckFlag)
{
  myPreviewCheck = aCheckFlag;
  if (!myRoad)
    return;
  myRoad->SetPreviewGroundDeformation(aCheckFlag);
  // myIsUpdating is not set here, so an event 13 for this road that follows refreshes the page.
  if (GuiDispatcher* d = locDispatcher())
    d->NotifyRoadChanged(myRoad);
}

void CRoadPropertyPage::OnLock()
{
  if (!myRoad)
    return;
  if (myRoad->IsLocked())
    myRoad->Unlock();
  else if (myAskYesNo && myAskYesNo(LOCK_QUESTION, LOCK_CAPTION))
    myRoad->Lock();
  // Runs after a refused question too, and brings the lock text and the enabled flags in line with
  // the road.
  RefreshAll();
}

void CRoadPropertyPage::OnAdvanced()
{
  if (myRoad)
    if (GuiDispatcher* d = locDispatcher())
      d->ShowDialog(ADVANCED_DIALOG);
}

void CRoadPropertyPage::OnHeightChanged(const char* aText)
{
  myHeightText = aText ? aText : "";
  if (!myRoad || myRoad->GetSelectedWayPoint() < 0)
    return;
  const float locValue = (float)atof(myHeightText);
  myIsUpdating = true;
  // An unchanged number is not written again, for instance when "1.5" is edited to "1.50".
  if (locValue != myRoad->GetSelectedWayPointHeightModifier())
    myRoad->SetSelectedWayPointHeightModifier(locValue);
  myIsUpdating = false;
}

void CRoadPropertyPage::OnTrackbar(int aCode, int aBrightnessPosition, int anOpacityPosition)
{
  // The positions are kept for every notification, so the shown values follow a drag while the
  // road is written once at its end.
  myBrightness = aBrightnessPosition;
  myOpacity = anOpacityPosition;
  if (aCode != THUMB_POSITION || !myRoad || myRoad->GetSelectedWayPoint() < 0)
    return;
  myIsUpdating = true;
  // Compared in percent so that a bar left in place causes no write: a stored 0.5 equals position
  // 50.
  if ((float)aBrightnessPosition != 100.0f * myRoad->GetSelectedWayPointBrightness())
    myRoad->SetSelectedWayPointBrightness((float)aBrightnessPosition * 0.01f);
  if ((float)anOpacityPosition != 100.0f * myRoad->GetSelectedWayPointOpacity())
    myRoad->SetSelectedWayPointOpacity((float)anOpacityPosition * 0.01f);
  myIsUpdating = false;
}
