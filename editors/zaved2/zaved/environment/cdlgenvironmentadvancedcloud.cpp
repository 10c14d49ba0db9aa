/*
 * Turns control events into writes on the member records of one chosen cloud system, then notifies
 * the view through the environment function invoker and marks the map modified.
 * RefreshDataReferences has to find the map's system list first; LoadCloudSystems then fills
 * myNames and mySystems, two parallel lists whose shared index is both the selection and the index
 * given to the facade. ShowCloudSystem copies a record into the controls, and while it runs under
 * myUpdatingFlag the value handlers ignore notes caused by those writes. Those handlers also do
 * nothing without a current system. The sink and the owner page may both be null.
 */
#include "cdlgenvironmentadvancedcloud.h"

#include "cdlgtexturebrowserwindow.h"
#include "cenvironmentatmospherepage.h"
#include "cenvironmentsettingspage.h"
#include "environmentpresetsave.h"
#include "instancesupport.h"
#include "kc_debug.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedcontrolsink.h"
#include "zavedenvironmentfunctioninvoker.h"
#include "zavedfacade.h"
#include "zavedguiutils.h"

#include <cstring>

const char* const CDlgEnvironmentAdvancedCloud::PERSISTENCE_NAME = "EnvironmentAdvancedCloudDlg";

namespace
{
  // Ties a pair of controls to the member they edit and to the range handed to the collection. The
  // dialog's constructor registers the rows, so a new value needs a row here and one with the same
  // ids in the window's own table.
  struct CloudItem
  {
    // -1 where the value has an edit but no slider, as for myRandomSeed.
    int mySlider;
    int myEdit;
    // May be a dotted path into a nested record: "mySizeBase.x" and "mySizeBase.z" edit two parts
    // of one member.
    const char* myMember;
    float myMin;
    float myMax;
  };
  const CloudItem locCloudItems[] = {
    {2234, 1661, "myCount", 0, 1000},
    {-1, 1677, "myRandomSeed", 0, 5},
    {2142, 1842, "myTransparency", 0, 1},
    {2150, 1844, "myWindSpeedScale", 0, 5},
    {2157, 1846, "mySunOcclusionScale", 0, 1},
    {2161, 1849, "mySunOcclusionExponent", 0, 10},
    {2165, 1852, "myBottomShade", 0, 1},
    {2168, 1853, "mySideScale", 0, 1},
    {2173, 1700, "myFarDist", 0.0001f, 3000},
    {2178, 1738, "myFarFadeStartRelative", 0, 1},
    {2183, 1750, "myYBase", 0, 500},
    {2189, 1757, "myYSpread", 0, 200},
    {2193, 1766, "mySizeBase.x", 0, 200},
    {2232, 1818, "mySizeBase.z", 0, 200},
    {2198, 1775, "mySizeSpread", 0, 4},
    {2222, 1831, "myGroupCountBase", 2, 20},
    {2224, 1832, "myGroupCountSpread", 0, 10},
    {2226, 1834, "myGroupSpacingBaseRelSize", 0, 5},
    {2230, 1836, "myGroupSpacingSpreadRelSize", 0, 5},
    {2228, 1839, "myClusterShade", 0, 1},
    {2203, 1781, "myBacklightBase", 0, 10},
    {2207, 1788, "myBacklightTopLightScale", 0, 10},
    {2210, 1794, "myBacklightAlphaInvertBase", 0, 1},
    {2213, 1799, "myBacklightAlphaInvertScale", 0, 1},
    {2216, 1804, "myBacklightAlphaScale", 0, 1},
    {2218, 1809, "myBacklightExponent", 0, 10},
    {2220, 1811, "myBacklightSideFactor", 0, 1},
  };
  // The edits, browse buttons and member names below are parallel, and the loops over them count
  // to 4, so a new file row must be added to all three at the same position. The order matters
  // too: OnBrowse treats rows 0 and 1 as textures and rows 2 and 3 as surface files.
  const int locFileEdits[] = {CDlgEnvironmentAdvancedCloud::IDC_MASKS_EDIT, CDlgEnvironmentAdvancedCloud::IDC_NOISE_EDIT,
                              CDlgEnvironmentAdvancedCloud::IDC_SURFACE_EDIT,
                              CDlgEnvironmentAdvancedCloud::IDC_FLAT_SURFACE_EDIT};
  const int locFileButtons[] = {CDlgEnvironmentAdvancedCloud::IDC_MASKS_BROWSE,
                                CDlgEnvironmentAdvancedCloud::IDC_NOISE_BROWSE,
                                CDlgEnvironmentAdvancedCloud::IDC_SURFACE_BROWSE,
                                CDlgEnvironmentAdvancedCloud::IDC_FLAT_SURFACE_BROWSE};
  const char* const locFileMembers[] = {"myCloudsMasksFile", "myCloudsNoiseFile", "myStandardSurface", "myFlatSurface"};
  const unsigned int CLOUD_MODIFY = ZavedEnvironmentFunctionInvoker::CLOUD_MODIFY;

  // The view's cloud calls carry no index of their own; they act on the one stored here, so it has
  // to be set before the matching Invoke. -1 means that no system is current. Without a facade the
  // call does nothing.
  void locSetCurrentIndex(int anIndex)
  {
    if (ZavedFacade::HasInstance())
      ZavedFacade::GetInstance()->SetCurrentCloudSystemIndex(anIndex);
  }
}

CDlgEnvironmentAdvancedCloud::CDlgEnvironmentAdvancedCloud(CEnvironmentAtmospherePage* anOwnerPage)
  : myOwnerPage(anOwnerPage)
{
  // The two pickers are plain function members, so a caller can replace them after construction.
  // Both report a cancelled choice by returning false; the texture picker derives that from an
  // empty file name.
  myBrowseFile = &ZavedGuiUtils::BrowseDirectory;
  myBrowseTexture = [](const char* aStart, KC_String& aFileOut) {
    aFileOut = CDlgTextureBrowserWindow::ChooseImage(nullptr, aStart);
    return !aFileOut.IsEmpty();
  };
  for (const CloudItem& locItem : locCloudItems)
    myCloudItems.AddItem(locItem.myEdit, locItem.mySlider, locItem.myMember, locItem.myMin, locItem.myMax, nullptr,
                         int(CLOUD_MODIFY), -1);
}

// The dialog's logic also runs with no window attached; text is then simply dropped.
void CDlgEnvironmentAdvancedCloud::SetText(int anId, const char* aText)
{
  if (mySink)
    mySink->SetText(anId, aText);
}

// Hands the current sink to the value rows and the colour buttons, so SetSink has to come before
// this call. A sink set later would reach the direct mySink calls but not these bindings.
bool CDlgEnvironmentAdvancedCloud::OnInitDialog()
{
  myCloudItems.DoDataExchange(mySink);
  myLightButton.Bind(mySink, IDC_LIGHT_COLOR);
  myDarkButton.Bind(mySink, IDC_DARK_COLOR);
  myBacklightButton.Bind(mySink, IDC_BACKLIGHT_COLOR);
  return true;
}

// Looks up the system list in the map again and forgets the pointers taken from the previous one,
// as they may belong to a map that is gone. The names stay empty until LoadCloudSystems runs. The
// result is true even without a list; IsUsable tells the two cases apart.
bool CDlgEnvironmentAdvancedCloud::RefreshDataReferences()
{
  VelmType* locMapData = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetMapData() : nullptr;
  myCloudSystemList = locMapData ? InstanceSupport::Member(locMapData, "myCloudsData.mySystemList") : nullptr;
  myCurrentSystem = nullptr;
  myNames.clear();
  mySystems.clear();
  mySelection = -1;
  const bool locUsableFlag = myCloudSystemList != nullptr;
  // myUsableFlag still holds the previous result here, which is why it is updated last. Usable
  // before and now: the buttons are left alone. Unusable before and usable now: the four buttons
  // come back. Unusable now: they are disabled, along with the systems combo box and the system's
  // controls.
  if (!locUsableFlag || !myUsableFlag)
  {
    // The systems combo box and the system's own controls are enabled again
    // by the list's refill; the dialog's buttons here.
    if (mySink)
      for (int locId : {int(IDC_NEW), int(IDC_DELETE), int(IDC_RELOAD), int(IDC_SAVE_PRESET)})
        mySink->Enable(locId, locUsableFlag);
    if (!locUsableFlag)
    {
      if (mySink)
        mySink->Enable(IDC_SYSTEMS, false);
      EnableSystemControls(false);
    }
  }
  myUsableFlag = locUsableFlag;
  return true;
}

// Everything that needs a system starts disabled, the combo box included. ShowCloudSystem enables
// them once there is a system to edit.
bool CDlgEnvironmentAdvancedCloud::InitControls()
{
  myCloudItems.OnInitDialog();
  myLightButton.Setup("myColorLight", int(CLOUD_MODIFY), false, "Choose Color");
  myDarkButton.Setup("myColorDark", int(CLOUD_MODIFY), false, "Choose Color");
  myBacklightButton.Setup("myBacklightColor", int(CLOUD_MODIFY), false, "Choose Color");
  if (mySink)
    mySink->Enable(IDC_SYSTEMS, false);
  EnableSystemControls(false);
  return true;
}

void CDlgEnvironmentAdvancedCloud::EnableSystemControls(bool anEnableFlag)
{
  myCloudItems.EnableAll(anEnableFlag);
  if (!mySink)
    return;
  const int locIds[] = {IDC_LIGHT_COLOR,   IDC_DARK_COLOR,        IDC_BACKLIGHT_COLOR, IDC_NAME,
                        IDC_BILLBOARD_TYPE, IDC_DISTRIBUTION_TYPE, IDC_DISABLE};
  for (int locId : locIds)
    mySink->Enable(locId, anEnableFlag);
  for (int i = 0; i < 4; ++i)
  {
    mySink->Enable(locFileEdits[i], anEnableFlag);
    mySink->Enable(locFileButtons[i], anEnableFlag);
  }
}

// Called with myCurrentSystem already null, so change notes from the emptied fields cannot write
// blanks into a record. OnNameChanged ignores an empty text as well.
void CDlgEnvironmentAdvancedCloud::ClearSystemControls()
{
  myCloudItems.ClearAll();
  myLightButton.ClearImage();
  myDarkButton.ClearImage();
  myBacklightButton.ClearImage();
  for (int locId : locFileEdits)
    SetText(locId, "");
  SetText(IDC_NAME, "");
}

// Makes aSystem current and fills the controls from it. An aComboIndex other than -1 also becomes
// the selection and enables the combo box; callers that have set mySelection themselves pass -1. A
// null system just clears the current one and leaves the controls as they are.
void CDlgEnvironmentAdvancedCloud::ShowCloudSystem(VelmType* aSystem, int aComboIndex)
{
  // Set before the name is written below: OnNameChanged has no updating check and relies on the
  // new text being equal to the current system's name to ignore it.
  myCurrentSystem = aSystem;
  if (!aSystem)
    return;
  if (aComboIndex != -1)
  {
    mySelection = aComboIndex;
    if (mySink)
      mySink->Enable(IDC_SYSTEMS, true);
  }
  myCloudItems.UpdateFromData(aSystem, false, nullptr);
  myLightButton.UpdateFromData(aSystem, false, nullptr);
  myDarkButton.UpdateFromData(aSystem, false, nullptr);
  myBacklightButton.UpdateFromData(aSystem, false, nullptr);
  SetText(IDC_NAME, aSystem->GetName());
  for (int i = 0; i < 4; ++i)
  {
    VelmType* locMember = aSystem->FindMember(locFileMembers[i]);
    SetText(locFileEdits[i], locMember ? VelmType::StripQuotes(locMember->GetValue()).GetString() : "");
  }
  if (mySink)
  {
    // A missing member or a value of 0 or less shows as not disabled.
    VelmType* locDisable = aSystem->FindMember("myDisableFlag");
    mySink->SetChecked(IDC_DISABLE, locDisable && locDisable->GetValueInt() > 0);
  }
  EnableSystemControls(true);
}

// Rebuilds the lists from the map's system list and selects the first system. aSource is read only
// when anApplyFlag is set, and its systems are then copied into the map's list before the listing.
// With a null aSource the map keeps its systems, though anApplyFlag still rebuilds the view.
void CDlgEnvironmentAdvancedCloud::LoadCloudSystems(VelmType* aSource, bool anApplyFlag, bool aFromPresetFlag)
{
  myNames.clear();
  mySystems.clear();
  mySelection = -1;
  myCurrentSystem = nullptr;
  ClearSystemControls();
  EnableSystemControls(false);
  myUpdatingFlag = true;
  if (anApplyFlag && aSource && myCloudSystemList && aSource != myCloudSystemList)
  {
    VelmType* locSourceList = aSource->FindMember("mySystemList");
    // The map's list is filled from a temporary clone, which is deleted right after. A source
    // without "mySystemList" gives no clone, and the map's systems stay.
    VelmType* locCopy = locSourceList ? locSourceList->Clone() : nullptr;
    if (locCopy)
      myCloudSystemList->CopyFrom(locCopy);
    delete locCopy;
  }
  locSetCurrentIndex(-1);
  // Filling the controls must not count as an edit. Without this a modification marked during the
  // load would switch the page to the modified preset while an earlier preset is still pending.
  myPresetMarkSuppressFlag = true;
  if (myCloudSystemList && myCloudSystemList->GetNumMembers() > 0)
  {
    for (int i = 0; i < myCloudSystemList->GetNumMembers(); ++i)
      if (VelmType* locSystem = myCloudSystemList->GetMember(i))
      {
        myNames.push_back(locSystem->GetName());
        mySystems.push_back(locSystem);
      }
    if (!mySystems.empty())
    {
      locSetCurrentIndex(0);
      ShowCloudSystem(mySystems[0], 0);
    }
  }
  // Comes after the first system has been made current, so the view rebuilds with index 0, or with
  // -1 when the list is empty.
  if (anApplyFlag)
    CEnvironmentSettingsPage::Invoke(ZavedEnvironmentFunctionInvoker::CLOUD_REBUILD_ALL);
  // Arms MarkCloudsModified: after a preset load the next edit moves the page to the modified
  // entry. Any other load disarms it.
  myPresetPendingFlag = aFromPresetFlag;
  myPresetMarkSuppressFlag = false;
  myUpdatingFlag = false;
}

// Marks the map on each call but switches the page's preset once per load, because the pending
// flag is cleared after the first switch. With a preset just loaded, the first slider move selects
// MODIFIED_PRESET and the second only marks the map.
void CDlgEnvironmentAdvancedCloud::MarkCloudsModified()
{
  CEnvironmentSettingsPage::MarkModified();
  if (myPresetPendingFlag && !myPresetMarkSuppressFlag)
  {
    if (myOwnerPage)
      myOwnerPage->SelectCloudPreset(CEnvironmentAtmospherePage::MODIFIED_PRESET, false);
    myPresetPendingFlag = false;
  }
}

void CDlgEnvironmentAdvancedCloud::OnSystemSelected(int anIndex)
{
  if (anIndex < 0 || anIndex >= int(mySystems.size()))
    return;
  myUpdatingFlag = true;
  mySelection = anIndex;
  locSetCurrentIndex(anIndex);
  ShowCloudSystem(mySystems[size_t(anIndex)], -1);
  myUpdatingFlag = false;
}

// Adds a clone of the configuration's prototype under a name made unique by the facade. Once
// AddMember succeeds the clone belongs to the map's list; until then it is deleted here on
// failure.
void CDlgEnvironmentAdvancedCloud::OnNew()
{
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  VelmType* locPrototype = locConfig ? locConfig->GetCloudSystemPrototype() : nullptr;
  if (!locPrototype || !myCloudSystemList || !ZavedFacade::HasInstance())
  {
    KC_ERROR("Could not add a cloud system: %s", !locPrototype ? "the configuration has no cloud system prototype"
                                                                : "the map has no cloud system list");
    return;
  }
  VelmType* locClone = locPrototype->Clone();
  if (!locClone)
    return;
  locClone->SetName(ZavedFacade::GetInstance()->GetUniqueInstanceName(locClone->GetName()));
  if (!myCloudSystemList->AddMember(locClone))
  {
    KC_ERROR("Could not add the cloud system %s to the map", locClone->GetName());
    delete locClone;
    return;
  }
  myNames.push_back(locClone->GetName());
  mySystems.push_back(locClone);
  const int locIndex = int(mySystems.size()) - 1;
  // The new index must be current before CLOUD_ADD. With three systems present the new one gets
  // index 3.
  locSetCurrentIndex(locIndex);
  CEnvironmentSettingsPage::Invoke(ZavedEnvironmentFunctionInvoker::CLOUD_ADD);
  myUpdatingFlag = true;
  ShowCloudSystem(locClone, locIndex);
  MarkCloudsModified();
  myUpdatingFlag = false;
}

// Removes the selected system and selects its predecessor. Deleting index 2 of four selects index
// 1; deleting index 0 selects the system that moves up to 0; deleting the last one left leaves
// nothing selected and the controls disabled.
void CDlgEnvironmentAdvancedCloud::OnDelete()
{
  // Nothing chosen: nothing to delete.
  if (mySelection < 0 || mySelection >= int(mySystems.size()) || !myCloudSystemList)
    return;
  const int locIndex = mySelection;
  VelmType* locSystem = mySystems[size_t(locIndex)];
  // The lists and myCurrentSystem drop the pointer before the map's list deletes the record, so no
  // handler can reach it afterwards.
  myNames.erase(myNames.begin() + locIndex);
  mySystems.erase(mySystems.begin() + locIndex);
  mySelection = -1;
  myCurrentSystem = nullptr;
  myCloudSystemList->DeleteMember(locSystem);
  if (mySink)
    mySink->Enable(IDC_SYSTEMS, false);
  ClearSystemControls();
  EnableSystemControls(false);
  // Sent while the facade still holds the deleted system's index, which tells the view what to
  // remove. Resetting the index to -1 therefore has to wait until after this call.
  CEnvironmentSettingsPage::Invoke(ZavedEnvironmentFunctionInvoker::CLOUD_REMOVE);
  MarkCloudsModified();
  locSetCurrentIndex(-1);
  if (mySystems.empty())
    return;
  myUpdatingFlag = true;
  mySelection = locIndex > 0 ? locIndex - 1 : 0;
  if (mySink)
    mySink->Enable(IDC_SYSTEMS, true);
  locSetCurrentIndex(mySelection);
  ShowCloudSystem(mySystems[size_t(mySelection)], -1);
  myUpdatingFlag = false;
}

// Changes no stored value, so the map is not marked modified.
void CDlgEnvironmentAdvancedCloud::OnReload()
{
  CEnvironmentSettingsPage::Invoke(ZavedEnvironmentFunctionInvoker::CLOUD_RELOAD_WIND);
}

// Renames the record and its list entry together. Empty text is ignored, so clearing the field
// before typing keeps the old name until the first character arrives.
void CDlgEnvironmentAdvancedCloud::OnNameChanged(const char* aText)
{
  if (!myCurrentSystem || !aText || !*aText || strcmp(aText, myCurrentSystem->GetName()) == 0 || mySelection < 0)
    return;
  myNames[size_t(mySelection)] = aText;
  myCurrentSystem->SetName(aText);
  MarkCloudsModified();
}

void CDlgEnvironmentAdvancedCloud::OnHScroll(int aSliderId, int aPosition)
{
  if (!myCurrentSystem || myUpdatingFlag)
    return;
  myCloudItems.OnHScroll(myCurrentSystem, aSliderId, aPosition);
  MarkCloudsModified();
}

void CDlgEnvironmentAdvancedCloud::OnEditChange(int anEditId, const char* aText)
{
  if (!myCurrentSystem || myUpdatingFlag)
    return;
  myCloudItems.OnEditChange(myCurrentSystem, anEditId, aText);
  MarkCloudsModified();
}

// The combo index is the stored value, and both types have two choices, so -1 (nothing selected)
// and anything above 1 are refused. Choosing index 1 in the distribution box stores
// myDistributionType 1.
void CDlgEnvironmentAdvancedCloud::OnTypeSelected(int aComboId, int anIndex)
{
  if (!myCurrentSystem || myUpdatingFlag || anIndex < 0 || anIndex > 1)
    return;
  InstanceSupport::SetInt(myCurrentSystem, aComboId == IDC_DISTRIBUTION_TYPE ? "myDistributionType" : "myBillboadType",
                          anIndex);
  CEnvironmentSettingsPage::Invoke(CLOUD_MODIFY);
  MarkCloudsModified();
}

void CDlgEnvironmentAdvancedCloud::OnDisableChecked(bool aCheckFlag)
{
  if (!myCurrentSystem || myUpdatingFlag)
    return;
  InstanceSupport::SetInt(myCurrentSystem, "myDisableFlag", aCheckFlag ? 1 : 0);
  MarkCloudsModified();
  CEnvironmentSettingsPage::Invoke(CLOUD_MODIFY);
}

// An id that is neither the light nor the dark button is taken as the backlight button.
bool CDlgEnvironmentAdvancedCloud::OnColorButton(int aButtonId)
{
  if (!myCurrentSystem)
    return false;
  CColorButton& locButton =
    aButtonId == IDC_LIGHT_COLOR ? myLightButton : (aButtonId == IDC_DARK_COLOR ? myDarkButton : myBacklightButton);
  const bool locChosenFlag = locButton.ChooseColor(myCurrentSystem, true);
  // Marked as the other colour dialogs do, chosen or cancelled.
  MarkCloudsModified();
  return locChosenFlag;
}

void CDlgEnvironmentAdvancedCloud::OnBrowse(int aButtonId)
{
  if (!myCurrentSystem)
    return;
  // The row found here picks the edit, the member and the kind of browser. IDC_FLAT_SURFACE_BROWSE
  // gives row 3, hence "myFlatSurface" and the "sur" file browser. An unknown button leaves -1 and
  // nothing happens.
  int locRow = -1;
  for (int i = 0; i < 4; ++i)
    if (locFileButtons[i] == aButtonId)
      locRow = i;
  if (locRow < 0)
    return;
  VelmType* locMember = myCurrentSystem->FindMember(locFileMembers[locRow]);
  const KC_String locStart = locMember ? VelmType::StripQuotes(locMember->GetValue()) : KC_String();
  KC_String locRelative;
  if (locRow < 2)
  {
    if (!myBrowseTexture || !myBrowseTexture(locStart, locRelative))
      return;
  }
  else
  {
    const KC_String locFolder = CEnvironmentSettingsPage::GetWorkingFolder();
    KC_String locPath;
    if (!myBrowseFile || !myBrowseFile(locFolder, locStart, "sur", locPath))
      return;
    if (!CEnvironmentSettingsPage::MakeRelativePath(locPath, locFolder, locRelative))
    {
      KC_ERROR("The file %s lies outside the working folder %s and is not taken", locPath.GetString(),
               locFolder.GetString());
      if (myShowMessage)
        myShowMessage("The chosen file lies outside the working folder.", "Error");
      return;
    }
  }
  SetText(locFileEdits[locRow], locRelative);
  InstanceSupport::SetText(myCurrentSystem, locFileMembers[locRow], locRelative);
  CEnvironmentSettingsPage::Invoke(CLOUD_MODIFY);
  MarkCloudsModified();
}

// The owner page selects the preset under locName, the name handed back by EnvironmentSavePreset,
// and only when saving succeeded. Without a facade or map data the record passed on is null.
void CDlgEnvironmentAdvancedCloud::OnSavePreset(const char* aName)
{
  ZavedFacade* locFacade = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  VelmType* locMapData = locFacade ? locFacade->GetMapData() : nullptr;
  VelmType* locClouds = locMapData ? locMapData->FindMember("myCloudsData") : nullptr;
  KC_String locName;
  // A declined overwrite keeps the map's preset as it was.
  if (EnvironmentSavePreset(aName, TEMPLATE_CLOUDS, locClouds, myShowMessage, locName) && myOwnerPage)
    myOwnerPage->SelectCloudPreset(locName, true);
}

// Does not hide anything itself; the owner page is told and keeps track of whether the dialog is
// shown.
void CDlgEnvironmentAdvancedCloud::OnClose()
{
  if (myOwnerPage)
    myOwnerPage->SetCloudDialogShown(false);
}
