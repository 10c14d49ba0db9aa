#include "cdlgenvironmentadvancedsunflare.h"

#include "cenvironmentatmospherepage.h"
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

const char* const CDlgEnvironmentAdvancedSunFlare::PERSISTENCE_NAME = "EnvironmentAdvancedSunFlare";
const char* const CDlgEnvironmentAdvancedSunFlare::NEW_SETUP = "<New Setup...>";

namespace
{
  struct FlareItem
  {
    int mySlider;
    int myEdit;
    const char* myMember;
    float myMax;
  };
  const FlareItem locCoinItems[] = {{2144, 1664, "myCoinSizeX", 40}, {2152, 1678, "myCoinSizeY", 40}};
  const FlareItem locSetupItems[] = {
    {2158, 1688, "myLowLimit", 1},        {2162, 1701, "myHighLimit", 1},    {2166, 1710, "myMinSizeX", 4},
    {2169, 1720, "myMinSizeY", 4},        {2179, 1739, "myMaxSizeX", 4},     {2174, 1727, "myMaxSizeY", 4},
    {2184, 1751, "myMinAlpha", 1},        {2190, 1758, "myMaxAlpha", 1},     {2194, 1767, "myGrowSpeed", 500},
    {2199, 1776, "myDecaySpeed", 500},    {2204, 1782, "myExponent", 10},    {2208, 1789, "myDazzleFactor", 10},
    {2211, 1795, "myShimmerMagnitude", 2}, {2214, 1800, "myShimmerSpeed", 20},
  };
  const char* const locListNames[] = {"myEarlyFlareSetupList", "myPreBloomFlareSetupList", "myFlareSetupList"};
  const unsigned int SUN_FLARE = ZavedEnvironmentFunctionInvoker::SUN_FLARE;
  const int FLARE_LIST = 2;

  bool locIsCoinEdit(int anEditId)
  {
    for (const FlareItem& i : locCoinItems)
      if (i.myEdit == anEditId)
        return true;
    return false;
  }
}

CDlgEnvironmentAdvancedSunFlare::CDlgEnvironmentAdvancedSunFlare(CEnvironmentAtmospherePage* anOwnerPage)
  : myOwnerPage(anOwnerPage)
{
  myBrowseFile = &ZavedGuiUtils::BrowseDirectory;
  for (const FlareItem& i : locCoinItems)
    myCoinItems.AddItem(i.myEdit, i.mySlider, i.myMember, 0.0f, i.myMax, nullptr, int(SUN_FLARE), -1);
  for (const FlareItem& i : locSetupItems)
    mySetupItems.AddItem(i.myEdit, i.mySlider, i.myMember, 0.0f, i.myMax, nullptr, int(SUN_FLARE), -1);
}

void CDlgEnvironmentAdvancedSunFlare::SetText(int anId, const char* aText)
{
  if (mySink)
    mySink->SetText(anId, aText);
}

bool CDlgEnvironmentAdvancedSunFlare::OnInitDialog()
{
  myCoinItems.DoDataExchange(mySink);
  mySetupItems.DoDataExchange(mySink);
  return true;
}

bool CDlgEnvironmentAdvancedSunFlare::RefreshDataReferences()
{
  VelmType* locMapData = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetMapData() : nullptr;
  mySunData = locMapData ? locMapData->FindMember("mySunData") : nullptr;
  for (int i = 0; i < NUM_LISTS; ++i)
    myLists[i] = mySunData ? mySunData->FindMember(locListNames[i]) : nullptr;
  myEntries.clear();
  mySelection = -1;
  myCurrentSetup = nullptr;
  myCurrentSetupList = nullptr;
  const bool locUsableFlag = mySunData != nullptr;
  if (!locUsableFlag || !myUsableFlag)
  {
    // The setup's own controls follow the selection; the rest here.
    myCoinItems.EnableAll(locUsableFlag);
    if (mySink)
      for (int locId : {int(IDC_SETUPS), int(IDC_DELETE), int(IDC_SAVE_PRESET), int(IDC_COIN_EDIT),
                        int(IDC_COIN_BROWSE)})
        mySink->Enable(locId, locUsableFlag);
    if (!locUsableFlag)
      EnableSetupControls(false);
  }
  myUsableFlag = locUsableFlag;
  return true;
}

bool CDlgEnvironmentAdvancedSunFlare::InitControls()
{
  myCoinItems.OnInitDialog();
  mySetupItems.OnInitDialog();
  EnableSetupControls(false);
  return true;
}

void CDlgEnvironmentAdvancedSunFlare::EnableSetupControls(bool anEnableFlag)
{
  mySetupItems.EnableAll(anEnableFlag);
  if (!mySink)
    return;
  for (int locId : {int(IDC_NAME), int(IDC_SETUP_TYPE), int(IDC_HALO_EDIT), int(IDC_HALO_BROWSE)})
    mySink->Enable(locId, anEnableFlag);
}

void CDlgEnvironmentAdvancedSunFlare::LoadSunData(VelmType* aSource, bool anApplyFlag, bool aFromPresetFlag)
{
  if (!aSource)
    return;
  myUpdatingFlag = true;
  if (anApplyFlag && mySunData && aSource != mySunData)
  {
    for (int i = 0; i < NUM_LISTS; ++i)
    {
      VelmType* locTarget = mySunData->FindMember(locListNames[i]);
      VelmType* locSource = aSource->FindMember(locListNames[i]);
      if (!locTarget)
        continue;
      locTarget->ClearMembers();
      if (locSource)
        locTarget->CopyFrom(locSource);
    }
    for (int i = 0; i < NUM_LISTS; ++i)
      myLists[i] = mySunData->FindMember(locListNames[i]);
  }
  VelmType* locCoin = aSource->FindMember("myCoinFile");
  const KC_String locCoinFile = locCoin ? VelmType::StripQuotes(locCoin->GetValue()) : KC_String();
  SetText(IDC_COIN_EDIT, locCoinFile);
  myCoinItems.UpdateFromData(aSource, false, anApplyFlag ? mySunData : nullptr);
  myEntries.clear();
  mySelection = -1;
  myCurrentSetup = nullptr;
  myCurrentSetupList = nullptr;
  EnableSetupControls(false);
  mySetupType = -1;
  myFillingFlag = true;
  VelmType* const* locLists = myLists;
  for (int l = 0; l < NUM_LISTS; ++l)
    for (int i = 0; locLists[l] && i < locLists[l]->GetNumMembers(); ++i)
      if (VelmType* locSetup = locLists[l]->GetMember(i))
        myEntries.push_back(Entry{locSetup->GetName(), locSetup, locLists[l]});
  myEntries.push_back(Entry{NEW_SETUP, nullptr, nullptr});
  if (myEntries.size() > 1 && myEntries[0].mySetup)
    ShowFlareSetup(0);
  myPresetPendingFlag = aFromPresetFlag;
  myFillingFlag = false;
  if (anApplyFlag && mySunData)
  {
    InstanceSupport::SetText(mySunData, "myCoinFile", locCoinFile);
    CEnvironmentSettingsPage::Invoke(SUN_FLARE);
  }
  myUpdatingFlag = false;
}

void CDlgEnvironmentAdvancedSunFlare::ShowFlareSetup(int anIndex)
{
  if (anIndex < 0 || anIndex >= int(myEntries.size()) || !myEntries[size_t(anIndex)].mySetup)
    return;
  const Entry& locEntry = myEntries[size_t(anIndex)];
  mySelection = anIndex;
  myCurrentSetup = locEntry.mySetup;
  myCurrentSetupList = locEntry.myList;
  mySetupItems.UpdateFromData(myCurrentSetup, false, nullptr);
  SetText(IDC_NAME, myCurrentSetup->GetName());
  VelmType* locFile = myCurrentSetup->FindMember("myFile");
  SetText(IDC_HALO_EDIT, locFile ? VelmType::StripQuotes(locFile->GetValue()).GetString() : "");
  mySetupType = -1;
  for (int i = 0; i < NUM_LISTS && mySetupType < 0; ++i)
    if (myLists[i] == myCurrentSetupList)
      mySetupType = i;
  EnableSetupControls(true);
}

void CDlgEnvironmentAdvancedSunFlare::MarkSunFlareModified()
{
  if (myPresetPendingFlag)
  {
    if (myOwnerPage)
      myOwnerPage->SelectSunFlarePreset(CEnvironmentAtmospherePage::MODIFIED_PRESET, false);
    myPresetPendingFlag = false;
  }
  if (!myUpdatingFlag)
    CEnvironmentSettingsPage::MarkModified();
}

void CDlgEnvironmentAdvancedSunFlare::OnSetupSelected(int anIndex)
{
  if (anIndex < 0 || anIndex >= int(myEntries.size()))
    return;
  if (!myEntries[size_t(anIndex)].mySetup)
    CreateFlareSetup();
  else
    ShowFlareSetup(anIndex);
}

void CDlgEnvironmentAdvancedSunFlare::CreateFlareSetup()
{
  if (myFillingFlag)
    return;
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  VelmType* locPrototype = locConfig ? locConfig->GetSunFlareSetupPrototype() : nullptr;
  VelmType* locList = myLists[FLARE_LIST];
  if (!locPrototype || !locList || !ZavedFacade::HasInstance())
  {
    KC_ERROR("Could not add a flare setup: %s", !locPrototype ? "the configuration has no flare setup prototype"
                                                               : "the sun record has no flare setup list");
    return;
  }
  VelmType* locClone = locPrototype->Clone();
  if (!locClone)
    return;
  locClone->SetName(ZavedFacade::GetInstance()->GetUniqueInstanceName(locClone->GetName()));
  if (!locList->AddMember(locClone))
  {
    delete locClone;
    return;
  }
  myEntries.insert(myEntries.end() - 1, Entry{locClone->GetName(), locClone, locList});
  ShowFlareSetup(int(myEntries.size()) - 2);
  CEnvironmentSettingsPage::Invoke(SUN_FLARE);
  MarkSunFlareModified();
}

void CDlgEnvironmentAdvancedSunFlare::OnDeleteCurrent()
{
  // Nothing chosen: nothing to delete.
  if (mySelection < 0 || mySelection >= int(myEntries.size()) || !myEntries[size_t(mySelection)].mySetup)
    return;
  const int locIndex = mySelection;
  const Entry locEntry = myEntries[size_t(locIndex)];
  myEntries.erase(myEntries.begin() + locIndex);
  locEntry.myList->DeleteMember(locEntry.mySetup);
  mySelection = -1;
  myCurrentSetup = nullptr;
  myCurrentSetupList = nullptr;
  mySetupItems.ClearAll();
  SetText(IDC_NAME, "");
  EnableSetupControls(false);
  if (myEntries.size() > 1)
    ShowFlareSetup(locIndex > 0 ? locIndex - 1 : 0);
  CEnvironmentSettingsPage::Invoke(SUN_FLARE);
  MarkSunFlareModified();
}

void CDlgEnvironmentAdvancedSunFlare::OnSetupTypeSelected(int aListIndex)
{
  if (!myCurrentSetup || aListIndex < 0 || aListIndex >= NUM_LISTS || !myLists[aListIndex] || mySelection < 0 ||
      myLists[aListIndex] == myCurrentSetupList)
    return;
  VelmType* locClone = myCurrentSetup->Clone();
  if (!locClone)
    return;
  locClone->SetName(myCurrentSetup->GetName());
  if (!myLists[aListIndex]->AddMember(locClone))
  {
    delete locClone;
    return;
  }
  myCurrentSetupList->DeleteMember(myCurrentSetup);
  myCurrentSetup = locClone;
  myCurrentSetupList = myLists[aListIndex];
  myEntries[size_t(mySelection)].mySetup = locClone;
  myEntries[size_t(mySelection)].myList = myCurrentSetupList;
  mySetupType = aListIndex;
  MarkSunFlareModified();
}

void CDlgEnvironmentAdvancedSunFlare::OnNameChanged(const char* aText)
{
  if (myFillingFlag || !aText || !*aText || !myCurrentSetup || mySelection < 0)
    return;
  myEntries[size_t(mySelection)].myName = aText;
  myCurrentSetup->SetName(aText);
  MarkSunFlareModified();
}

void CDlgEnvironmentAdvancedSunFlare::OnHScroll(int aSliderId, int aPosition)
{
  if (myUpdatingFlag)
    return;
  if (myCurrentSetup)
    mySetupItems.OnHScroll(myCurrentSetup, aSliderId, aPosition);
  if (mySunData)
    myCoinItems.OnHScroll(mySunData, aSliderId, aPosition);
  MarkSunFlareModified();
}

void CDlgEnvironmentAdvancedSunFlare::OnEditChange(int anEditId, const char* aText)
{
  if (myUpdatingFlag)
    return;
  if (locIsCoinEdit(anEditId))
  {
    if (!mySunData)
      return;
    myCoinItems.OnEditChange(mySunData, anEditId, aText);
    MarkSunFlareModified();
    return;
  }
  if (!myCurrentSetup)
    return;
  mySetupItems.OnEditChange(myCurrentSetup, anEditId, aText);
  MarkSunFlareModified();
}

void CDlgEnvironmentAdvancedSunFlare::OnBrowse(int aButtonId)
{
  const bool locCoinFlag = aButtonId == IDC_COIN_BROWSE;
  VelmType* locTarget = locCoinFlag ? mySunData : myCurrentSetup;
  if (!locTarget || !myBrowseFile)
    return;
  const KC_String locFolder = CEnvironmentSettingsPage::GetWorkingFolder();
  KC_String locPath;
  if (!myBrowseFile(locFolder, locCoinFlag ? "effects/halo/krb/coin01/" : "effects/halo/krb/", "krb", locPath))
    return;
  KC_String locRelative;
  if (!CEnvironmentSettingsPage::MakeRelativePath(locPath, locFolder, locRelative))
  {
    KC_ERROR("The model %s lies outside the working folder %s and is not taken", locPath.GetString(),
             locFolder.GetString());
    if (myShowMessage)
      myShowMessage("The chosen model lies outside the working folder.", "Error");
    return;
  }
  SetText(locCoinFlag ? IDC_COIN_EDIT : IDC_HALO_EDIT, locRelative);
  InstanceSupport::SetText(locTarget, locCoinFlag ? "myCoinFile" : "myFile", locRelative);
  CEnvironmentSettingsPage::Invoke(SUN_FLARE);
  MarkSunFlareModified();
}

void CDlgEnvironmentAdvancedSunFlare::OnSavePreset(const char* aName)
{
  KC_String locName;
  if (EnvironmentSavePreset(aName, TEMPLATE_SUN_FLARE, mySunData, myShowMessage, locName) && myOwnerPage)
    myOwnerPage->SelectSunFlarePreset(locName, true);
}

void CDlgEnvironmentAdvancedSunFlare::OnClose()
{
  if (myOwnerPage)
    myOwnerPage->SetSunFlareDialogShown(false);
}
