/*
 * Holds the pages of the sheet and the one current layer they share. The current layer is a number
 * plus raw pointers into the open map's layer list, and SelectLayer derives the pointers from the
 * number. After the number or the list changes, SelectLayer or LoadData has to run before the
 * pointers are used again. Editor events lead either to a full reload or to a refresh of a single
 * page.
 */
#include "cdlgsplattingsettings.h"

#include "csplattinglayerspage.h"
#include "csplattingmaskpage.h"
#include "csplattingsurfacepage.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "velmtype.h"
#include "zavedfacade.h"

#include <cstring>

const char* const CDlgSplattingSettings::CAPTION = "Texture Generator";
const char* const CDlgSplattingSettings::PERSIST_NAME = "SplattingSettingsDlg";

const char* const CDlgSplattingSettings::BAD_NAME_TEXT =
  "A layer name may not be empty nor hold \"..\", \"/\", \"\\\", \":\" or control characters.";
const char* const CDlgSplattingSettings::TAKEN_NAME_TEXT = "Another layer already has this name.";

CDlgSplattingSettings::CDlgSplattingSettings() = default;
// Defined here, where the page types are complete; the header only declares them, and destroying
// myPages needs their full definition.
CDlgSplattingSettings::~CDlgSplattingSettings() = default;

// The pages must be added in the order of the PAGE_ constants, because the page getters cast by
// index. Activating from last to first gives each page its OnSetActive call and leaves page 0 as
// the active one.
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
  // With four layers this is 3. With no layers or no map it is -1, which SelectLayer turns into
  // null pointers.
  myCurrentLayerNumber = GetLayerCount() - 1;
  // The pages are not refreshed here because LoadPage runs on each of them next.
  SelectLayer(false);
  for (const std::unique_ptr<CSplattingSettingsPage>& locPage : myPages)
    locPage->LoadPage();
}

// Set myCurrentLayerNumber first, then call this. A number past the end becomes -1, so with three
// layers 3 selects nothing; a negative number is left as it is.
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

// A false result with a null aReasonOut means there was no map or no current layer to rename, so
// there is no text to show.
bool CDlgSplattingSettings::RenameCurrentLayer(const char* aName, const char*& aReasonOut)
{
  aReasonOut = nullptr;
  VelmType* locLayers = GetGroundLayers();
  VelmType* locMember = myCurrentLayer ? myCurrentLayer->FindMember("myName") : nullptr;
  if (!locLayers || !locMember)
    return false;
  if (!CSplattingMaskPage::IsValidLayerName(aName))
    aReasonOut = BAD_NAME_TEXT;
  // Skipped once a reason is set, so aName is compared only after it passed the name check.
  for (int i = 0; !aReasonOut && i < locLayers->GetNumMembers(); ++i)
  {
    VelmType* locOther = locLayers->GetMember(i);
    // The current layer is left out of the comparison, so "rock" can be renamed to "Rock" although
    // the two match when case is ignored.
    VelmType* locName = locOther && locOther != myCurrentLayer ? locOther->FindMember("myName") : nullptr;
    if (locName && KC_StrCmpNoCase(VelmType::StripQuotes(locName->GetValue()), aName) == 0)
      aReasonOut = TAKEN_NAME_TEXT;
  }
  if (aReasonOut)
  {
    KC_ERROR("The layer name \"%s\" cannot be used", aName ? aName : "");
    return false;
  }
  // Case counts here. An identical name succeeds without marking the map modified.
  if (strcmp(VelmType::StripQuotes(locMember->GetValue()), aName) == 0)
    return true;
  locMember->Assign(aName);
  if (ZavedFacade::HasInstance())
    if (GuiDispatcher* d = ZavedFacade::GetInstance()->GetDispatcher())
      d->SetModifiedFlag(true);
  return true;
}

// Only sets flags to "TRUE" and does not clear them: a false argument leaves that flag as it was.
// A layer without the member is passed over.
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
  // Null until OnInitDialog has made the page, which lets RefreshMaskPage be called before that.
  return myPages.size() > PAGE_MASK ? static_cast<CSplattingMaskPage*>(myPages[PAGE_MASK].get()) : nullptr;
}

void CDlgSplattingSettings::RefreshMaskPage()
{
  if (CSplattingMaskPage* locPage = GetMaskPage())
    locPage->UpdateMaskPreview(false);
}

void CDlgSplattingSettings::RefreshSurfacePage()
{
  if (myPages.size() > PAGE_SURFACE)
    static_cast<CSplattingSurfacePage*>(myPages[PAGE_SURFACE].get())->Refresh();
}

bool CDlgSplattingSettings::OnEditorEvent(ZavedEventType anEvent, intptr_t anArgument)
{
  switch (anEvent)
  {
    case ZE_REFRESH_DIALOG:
      if (anArgument != TOOL_DIALOG)
        return false;
      LoadData();
      return true;
    case ZE_REFRESH_SPLATTING_LAYERS_PAGE: LoadData(); return true;
    case ZE_REFRESH_SPLATTING_MASK_PAGE: RefreshMaskPage(); return true;
    case ZE_REFRESH_TEXTURE_GENERATOR: RefreshSurfacePage(); return true;
    // Keeps the current layer and shows it again on the pages, unlike the LoadData cases above,
    // which move the selection to the last layer.
    case ZE_REFRESH_SPLATTING_SETTINGS: OnDetailTextureChanged(); return true;
    default: return false;
  }
}

void CDlgSplattingSettings::SetActivePage(int aPageIndex)
{
  if (aPageIndex < 0 || aPageIndex >= int(myPages.size()))
    return;
  // Stored before OnSetActive, so a page that asks for the active page during the call gets its
  // own index.
  myActivePage = aPageIndex;
  myPages[size_t(aPageIndex)]->OnSetActive();
}
