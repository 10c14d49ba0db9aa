#include "cdlgsplattingsettings.h"

#include "csplattinglayerspage.h"
#include "csplattingmaskpage.h"
#include "csplattingsurfacepage.h"
#include "kc_debug.h"
#include "velmtype.h"
#include "zavedfacade.h"

const char* const CDlgSplattingSettings::CAPTION = "Texture Generator";
const char* const CDlgSplattingSettings::PERSIST_NAME = "SplattingSettingsDlg";

CDlgSplattingSettings::CDlgSplattingSettings() = default;
CDlgSplattingSettings::~CDlgSplattingSettings() = default;

bool CDlgSplattingSettings::OnInitDialog()
{
  myPages.clear();
  myPages.push_back(std::make_unique<CSplattingLayersPage>(this));
  myPages.push_back(std::make_unique<CSplattingMaskPage>(this));
  myPages.push_back(std::make_unique<CSplattingSurfacePage>(this));
  for (size_t i = myPages.size(); i-- > 0;)
    SetActivePage(int(i));
  return true;
}

void CDlgSplattingSettings::InitAfterCreate()
{
  for (const std::unique_ptr<CSplattingSettingsPage>& locPage : myPages)
    locPage->InitPage();
}

VelmType* CDlgSplattingSettings::GetGroundLayers()
{
  ZavedFacade* locFacade = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  return locFacade && locFacade->GetOpenWorld() ? locFacade->GetGroundLayers() : nullptr;
}

int CDlgSplattingSettings::GetLayerCount()
{
  VelmType* locLayers = GetGroundLayers();
  return locLayers ? locLayers->GetNumMembers() : 0;
}

CSplattingLayersPage* CDlgSplattingSettings::GetLayersPage() const
{
  return myPages.empty() ? nullptr : static_cast<CSplattingLayersPage*>(myPages[PAGE_LAYERS].get());
}

void CDlgSplattingSettings::LoadData()
{
  myCurrentLayer = myCurrentMask = myCurrentSurface = nullptr;
  myCurrentLayerNumber = GetLayerCount() - 1;
  SelectLayer(false);
  for (const std::unique_ptr<CSplattingSettingsPage>& locPage : myPages)
    locPage->LoadPage();
}

void CDlgSplattingSettings::SelectLayer(bool aRefreshPagesFlag)
{
  VelmType* locLayers = GetGroundLayers();
  if (myCurrentLayerNumber < 0 || !locLayers || myCurrentLayerNumber >= locLayers->GetNumMembers())
  {
    myCurrentLayerNumber = myCurrentLayerNumber < 0 ? myCurrentLayerNumber : -1;
    myCurrentLayer = myCurrentMask = myCurrentSurface = nullptr;
  }
  else
  {
    myCurrentLayer = locLayers->GetMember(myCurrentLayerNumber);
    myCurrentMask = myCurrentLayer ? myCurrentLayer->FindMember("myMask") : nullptr;
    myCurrentSurface = myCurrentLayer ? myCurrentLayer->FindMember("mySurface") : nullptr;
  }
  if (aRefreshPagesFlag)
    for (const std::unique_ptr<CSplattingSettingsPage>& locPage : myPages)
      locPage->ShowLayer();
}

void CDlgSplattingSettings::MarkLayerDirty(int aLayerNumber, bool aMaskDirtyFlag, bool aSurroundDirtyFlag)
{
  const int locNumber = aLayerNumber < 0 ? myCurrentLayerNumber : aLayerNumber;
  VelmType* locLayers = GetGroundLayers();
  if (!locLayers || locNumber < 0 || locNumber >= locLayers->GetNumMembers())
  {
    KC_ASSERT_TEXT(false, "Invalid layer number");
    return;
  }
  VelmType* locLayer = locLayers->GetMember(locNumber);
  VelmType* locMask = aMaskDirtyFlag ? locLayer->FindMember("myGeneratedMaskDirtyFlag") : nullptr;
  VelmType* locSurround = aSurroundDirtyFlag ? locLayer->FindMember("myGeneratedSurroundMaskDirtyFlag") : nullptr;
  if (locMask)
    locMask->Assign("TRUE");
  if (locSurround)
    locSurround->Assign("TRUE");
}

CSplattingMaskPage* CDlgSplattingSettings::GetMaskPage() const
{
  return myPages.size() > PAGE_MASK ? static_cast<CSplattingMaskPage*>(myPages[PAGE_MASK].get()) : nullptr;
}

void CDlgSplattingSettings::RefreshMaskPage()
{
  if (CSplattingMaskPage* locPage = GetMaskPage())
    locPage->UpdateMaskPreview(false);
}

void CDlgSplattingSettings::SetActivePage(int aPageIndex)
{
  if (aPageIndex < 0 || aPageIndex >= int(myPages.size()))
    return;
  myActivePage = aPageIndex;
  myPages[size_t(aPageIndex)]->OnSetActive();
}
