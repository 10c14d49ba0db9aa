#include "cdlgenvironmentadvancedlightingsheet.h"

#include "cenvironmentadvancedlightinggroundpage.h"
#include "cenvironmentadvancedlightingpages.h"
#include "cenvironmentlightingpage.h"

const char* const CDlgEnvironmentAdvancedLightingSheet::PERSISTENCE_NAME = "AdvancedLightingEnvironmentDlg";

CDlgEnvironmentAdvancedLightingSheet::CDlgEnvironmentAdvancedLightingSheet(CEnvironmentLightingPage* anOwnerPage)
  : myOwnerPage(anOwnerPage)
{
}

CDlgEnvironmentAdvancedLightingSheet::~CDlgEnvironmentAdvancedLightingSheet() = default;

CEnvironmentSettingsPage* CDlgEnvironmentAdvancedLightingSheet::GetPage(int anIndex) const
{
  return anIndex >= 0 && anIndex < int(myPages.size()) ? myPages[size_t(anIndex)].get() : nullptr;
}

bool CDlgEnvironmentAdvancedLightingSheet::OnInitDialog(const std::function<ZavedControlSink*(int)>& aSinkOf)
{
  myPages.clear();
  myGroundPage = new CEnvironmentAdvancedLightingGroundPage;
  myPages.emplace_back(myGroundPage);
  myObjectPage = new CEnvironmentAdvancedLightingObjectPage;
  myPages.emplace_back(myObjectPage);
  myTreePage = new CEnvironmentAdvancedLightingTreePage;
  myPages.emplace_back(myTreePage);
  mySoftShadowsPage = new CEnvironmentAdvancedLightingSoftShadowsPage;
  myPages.emplace_back(mySoftShadowsPage);
  for (size_t i = 0; i < myPages.size(); ++i)
    myPages[i]->SetSink(aSinkOf ? aSinkOf(int(i)) : nullptr);
  bool locResult = myGroundPage->OnInitDialog();
  locResult = myObjectPage->OnInitDialog() && locResult;
  locResult = myTreePage->OnInitDialog() && locResult;
  locResult = mySoftShadowsPage->OnInitDialog() && locResult;
  return locResult;
}

bool CDlgEnvironmentAdvancedLightingSheet::BroadcastRefreshDataReferences()
{
  for (std::unique_ptr<CEnvironmentSettingsPage>& locPage : myPages)
    if (!locPage->RefreshDataReferences())
      return false;
  return true;
}

bool CDlgEnvironmentAdvancedLightingSheet::BroadcastInitControls()
{
  for (std::unique_ptr<CEnvironmentSettingsPage>& locPage : myPages)
    if (!locPage->InitControls())
      return false;
  return true;
}

bool CDlgEnvironmentAdvancedLightingSheet::BroadcastLoadFromLightingData(VelmType* anEnvironmentSource,
                                                                         VelmType* aSunSettingsSource,
                                                                         bool anApplyFlag)
{
  bool locResult = false;
  for (std::unique_ptr<CEnvironmentSettingsPage>& locPage : myPages)
    locResult = locPage->LoadFromLightingData(anEnvironmentSource, aSunSettingsSource, anApplyFlag);
  return locResult;
}

void CDlgEnvironmentAdvancedLightingSheet::BroadcastLightingChanged()
{
  for (std::unique_ptr<CEnvironmentSettingsPage>& locPage : myPages)
    locPage->OnLightingChanged();
}

void CDlgEnvironmentAdvancedLightingSheet::OnClose()
{
  if (myOwnerPage)
    myOwnerPage->SetAdvancedShown(false);
}
