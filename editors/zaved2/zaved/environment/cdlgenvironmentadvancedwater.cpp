/*
 * Edits the map's water record through two pages, Surface and Foam, while slider rows also carry
 * the address of the matching live water value. The dialog creates the pages, hands them their
 * sinks, then refreshes, initialises and loads them in turn; a page without a water record refuses
 * loads and edits. User changes go from a page handler into the record and then through
 * NotifyModified to the dialog, which marks the map and drops the preset selection on the first
 * edit after a preset load. Loading raises a flag that keeps control updates from being taken for
 * such edits.
 */
#include "cdlgenvironmentadvancedwater.h"

#include "cdlgtexturebrowserwindow.h"
#include "cenvironmentwaterpage.h"
#include "environmentpresetsave.h"
#include "instancesupport.h"
#include "kc_debug.h"
#include "velmtype.h"
#include "za3d_water.h"
#include "zavedconfig.h"
#include "zavedcontrolsink.h"
#include "zavedenvironmentfunctioninvoker.h"
#include "zavedfacade.h"

const char* const CDlgEnvironmentAdvancedWater::PERSISTENCE_NAME = "AdvancedWaterEnvironmentDlg";

namespace
{
  using Fn = ZavedEnvironmentFunctionInvoker;

  // One slider row: its two controls, the record member it edits, the allowed range and the live
  // float that belongs to it.
  struct WaterItem
  {
    int myEdit;
    int mySlider;
    const char* myMember;
    float myMin;
    float myMax;
    // Points straight into ZA3D_WaterData::ourData, so the live settings must outlive the pages
    // that hold these rows.
    float* myLive;
  };

  ZA3D_WaterData& W() { return ZA3D_WaterData::ourData; }

  // Record members count from 1 but the live arrays from 0, so myWaterSpeed4 pairs with
  // myWaterSpeed[3]. Relative directions start at the second layer, which shifts them by two:
  // myRelDir2 pairs with myRelDir[0] and myRelDir4 with myRelDir[2]. The first layer has
  // myWaterAngle1 instead. A dotted name such as myRefractDeepColor.myA reaches a member inside a
  // colour.
  std::vector<WaterItem> locSurfaceItems()
  {
    return {
      {2225, 2223, "myReflectedColorScaleAlpha", 0, 1, &W().myReflectedColorScaleAlpha},
      {2229, 2227, "myRefractShallowColor.myA", 0, 1, &W().myRefractShallowColor.myA},
      {2233, 2231, "myRefractDeepColor.myA", 0, 1, &W().myRefractDeepColor.myA},
      {1697, 2235, "mySpecExponent", 0, 1000, &W().mySpecExponent},
      {1456, 1455, "mySunReflectionScale", 0, 5, &W().mySunReflectionScale},
      {1458, 1457, "myRippleSoftener", 0, 1, &W().myRippleSoftener},
      {1459, 2171, "myMeanReflectionDist", 0, 200, &W().myMeanReflectionDist},
      {1735, 2176, "myRippleReflectionScale", 0, 1, &W().myRippleReflectionScale},
      {1747, 2181, "myReflectionStrength", 0, 1, &W().myReflectionStrength},
      {2239, 2237, "myRippleScaler1", 0, 3, &W().myRippleScaler[0]},
      {2241, 2187, "myWaterAngle1", 0, 360, &W().myWaterAngle1},
      {1754, 2191, "myWaterSpeed1", 0, 1, &W().myWaterSpeed[0]},
      {1762, 2196, "myWaterScale1", 0, 1, &W().myWaterScale[0]},
      {2245, 2243, "myRippleScaler2", 0, 3, &W().myRippleScaler[1]},
      {2247, 2202, "myRelDir2", 0, 360, &W().myRelDir[0]},
      {1772, 2249, "myWaterSpeed2", 0, 1, &W().myWaterSpeed[1]},
      {1779, 2251, "myWaterScale2", 0, 1, &W().myWaterScale[1]},
      {2255, 2253, "myRippleScaler3", 0, 3, &W().myRippleScaler[2]},
      {2259, 2257, "myRelDir3", 0, 360, &W().myRelDir[1]},
      {1786, 2261, "myWaterSpeed3", 0, 1, &W().myWaterSpeed[2]},
      {1793, 2263, "myWaterScale3", 0, 1, &W().myWaterScale[2]},
      {2267, 2265, "myRippleScaler4", 0, 3, &W().myRippleScaler[3]},
      {2271, 2269, "myRelDir4", 0, 360, &W().myRelDir[2]},
      {1798, 2273, "myWaterSpeed4", 0, 1, &W().myWaterSpeed[3]},
      {1803, 2275, "myWaterScale4", 0, 1, &W().myWaterScale[3]},
      {2280, 2277, "myFresnelBase", 0, 1, &W().myFresnelBase},
      {2287, 2283, "myFresnelExponent", 0, 1, &W().myFresnelExponent},
      {1808, 2289, "myFresnelScale", 0, 1, &W().myFresnelScale},
      {2293, 2291, "myAlphaExponent", 0.01f, 30, &W().myAlphaExponent},
      {2297, 2295, "myAlphaBase", 0, 1, &W().myAlphaBase},
    };
  }

  // Control ids are unique only within a page: 2289 is the slider of myFresnelScale on Surface and
  // of myWaveFoamScale3 here. Each page therefore needs its own sink and its own item collection.
  // The scrolling mask members also have shorter live names, so the two columns can't be derived
  // from each other.
  std::vector<WaterItem> locFoamItems()
  {
    return {
      {1764, 2285, "myFoamDepthOffset", 0, 1, &W().myFoamDepthOffset},
      {1774, 2288, "myFoamAlphaScale", 0, 2, &W().myFoamAlphaScale},
      {2294, 2290, "myFoamScaleU1", 0, 1, &W().myFoamScaleU1},
      {2296, 2292, "myFoamScaleU2", 0, 1, &W().myFoamScaleU2},
      {2298, 2172, "myFoamSpeedU1", -1, 1, &W().myFoamSpeedU1},
      {1699, 2177, "myFoamSpeedU2", -1, 1, &W().myFoamSpeedU2},
      {1483, 2182, "myFoamScaleV1", 0, 1, &W().myFoamScaleV1},
      {1484, 2188, "myFoamScaleV2", 0, 1, &W().myFoamScaleV2},
      {1485, 2192, "myFoamSpeedV1", -1, 1, &W().myFoamSpeedV1},
      {1737, 2197, "myFoamSpeedV2", -1, 1, &W().myFoamSpeedV2},
      {1776, 2306, "myWaveFoamScale1", 0, 10, &W().myWaveFoamScale[0]},
      {1775, 2287, "myWaveFoamScale2", 0, 10, &W().myWaveFoamScale[1]},
      {2302, 2289, "myWaveFoamScale3", 0, 10, &W().myWaveFoamScale[2]},
      {2303, 2291, "myWaveFoamScale4", 0, 10, &W().myWaveFoamScale[3]},
      {2304, 2293, "myWaveFoamScrollingMaskRelDir1", 0, 1, &W().myWaveFoamMaskRelDir1},
      {1700, 2295, "myWaveFoamScrollingMaskScale1", 0, 0.1f, &W().myWaveFoamMaskScale1},
      {1486, 2297, "myWaveFoamScrollingMaskSpeed1", -10, 10, &W().myWaveFoamMaskSpeed1},
      {1487, 2299, "myWaveFoamScrollingMaskRelDir2", 0, 1, &W().myWaveFoamMaskRelDir2},
      {1488, 2300, "myWaveFoamScrollingMaskScale2", 0, 0.1f, &W().myWaveFoamMaskScale2},
      {1738, 2301, "myWaveFoamScrollingMaskSpeed2", -10, 10, &W().myWaveFoamMaskSpeed2},
    };
  }

  // Gives the member's text without its quotes, or an empty string when the record is null or
  // lacks the member, so callers need no check of their own.
  KC_String locText(VelmType* aRecord, const char* aMember)
  {
    VelmType* locMember = aRecord ? InstanceSupport::Member(aRecord, aMember) : nullptr;
    return locMember ? VelmType::StripQuotes(locMember->GetValue()) : KC_String();
  }
}

// ---- Shared page ----------------------------------------------------------------------------

CEnvironmentAdvancedWaterPage::CEnvironmentAdvancedWaterPage(int aTemplateId, const char* aCaption,
                                                             CDlgEnvironmentAdvancedWater* aParentDialog)
  : CEnvironmentSettingsPage(aTemplateId, aCaption), myParentDialog(aParentDialog)
{
}

// The sink must be set before this call, because the items are tied to whatever mySink holds now.
bool CEnvironmentAdvancedWaterPage::OnInitDialog()
{
  myItems.DoDataExchange(mySink);
  return true;
}

bool CEnvironmentAdvancedWaterPage::InitControls()
{
  myItems.OnInitDialog();
  return true;
}

// Returns true even without a water record: the page is then marked unusable, but RefreshPages
// still goes on to the next page.
bool CEnvironmentAdvancedWaterPage::RefreshDataReferences()
{
  CEnvironmentSettingsPage::RefreshDataReferences();
  SetUsableAfterRefresh(myWaterData != nullptr);
  return true;
}

// Call it after myItems and myTextureRows are filled, as the constructors do; rows added later
// would be missing from the control list.
void CEnvironmentAdvancedWaterPage::CollectControlIds()
{
  AddControlIds(myItems);
  for (const TextureRow& r : myTextureRows)
  {
    myControlIds.Add(r.myButton);
    myControlIds.Add(r.myEdit);
  }
}

// The reference points into myTexts, or to a shared empty string for an unknown id. Don't keep it
// across ShowMapText, which may overwrite the text or grow the vector.
const KC_String& CEnvironmentAdvancedWaterPage::GetText(int anEditId) const
{
  static const KC_String locEmpty;
  for (const auto& t : myTexts)
    if (t.first == anEditId)
      return t.second;
  return locEmpty;
}

// Reads from the map's record, not from a load source, so a new value must be written there first.
// The text is also kept in myTexts, which lets GetText answer without a sink.
void CEnvironmentAdvancedWaterPage::ShowMapText(int anEditId, const char* aMember)
{
  const KC_String locValue = locText(myWaterData, aMember);
  bool locFound = false;
  for (auto& t : myTexts)
    if (t.first == anEditId)
    {
      t.second = locValue;
      locFound = true;
    }
  if (!locFound)
    myTexts.emplace_back(anEditId, locValue);
  if (mySink)
    mySink->SetText(anEditId, locValue);
}

void CEnvironmentAdvancedWaterPage::NotifyModified()
{
  if (myParentDialog)
    myParentDialog->OnPageModified();
}

void CEnvironmentAdvancedWaterPage::OnHScroll(int aSliderId, int aPosition)
{
  // While a load fills the controls, their change notifications can arrive here; without the flag
  // they would be written back and counted as user edits.
  if (myLoadingFlag || !myWaterData)
    return;
  myItems.OnHScroll(myWaterData, aSliderId, aPosition);
  NotifyModified();
}

void CEnvironmentAdvancedWaterPage::OnEditChange(int anEditId, const char* aText)
{
  if (myLoadingFlag || !myWaterData)
    return;
  // The page also has edits that show texture paths. Only ids belonging to a slider item may pass,
  // otherwise text set in a path edit would mark the map as modified.
  bool locItemFlag = false;
  for (int i = 0; i < myItems.GetNumItems(); ++i)
    locItemFlag = locItemFlag || myItems.GetItem(i).myEditId == anEditId;
  if (!locItemFlag)
    return;
  myItems.OnEditChange(myWaterData, anEditId, aText);
  NotifyModified();
}

void CEnvironmentAdvancedWaterPage::OnTextureButton(int aButtonId)
{
  if (!myWaterData || !myParentDialog || !myParentDialog->myChooseTexture)
    return;
  for (const TextureRow& r : myTextureRows)
  {
    if (r.myButton != aButtonId)
      continue;
    // The browser starts from the path now shown. An empty result means cancelled and leaves the
    // record, the view and the modified state untouched.
    const KC_String locChosen = myParentDialog->myChooseTexture(GetText(r.myEdit));
    if (locChosen.IsEmpty())
      return;
    // The order matters: ShowMapText reads the member back from the record, and the view is told
    // to reload its textures once the new path is stored.
    InstanceSupport::SetText(myWaterData, r.myMember, locChosen);
    ShowMapText(r.myEdit, r.myMember);
    Invoke(Fn::WATER_TEXTURES, -1.0f);
    NotifyModified();
    return;
  }
}

// ---- Surface --------------------------------------------------------------------------------

CEnvironmentAdvancedWaterSurfacePage::CEnvironmentAdvancedWaterSurfacePage(CDlgEnvironmentAdvancedWater* aParentDialog)
  : CEnvironmentAdvancedWaterPage(DIALOG_ID, "Surface", aParentDialog)
{
  for (const WaterItem& i : locSurfaceItems())
    myItems.AddItem(i.myEdit, i.mySlider, i.myMember, i.myMin, i.myMax, i.myLive, -1, -1);
  myTextureRows = {{2206, IDC_NORMAL_MASK_EDIT, "myWaterSurface_NormalMask"},
                   {2209, IDC_NORMAL_MAP_EDIT, "myWaterSurface_NormalAndHeight"}};
  CollectControlIds();
  // The colour buttons belong to neither the items nor the texture rows, so CollectControlIds
  // doesn't pick them up.
  for (int locId : {int(IDC_REFLECTED_COLOR), int(IDC_REFRACT_SHALLOW_COLOR), int(IDC_REFRACT_DEEP_COLOR)})
    myControlIds.Add(locId);
}

bool CEnvironmentAdvancedWaterSurfacePage::OnInitDialog()
{
  CEnvironmentAdvancedWaterPage::OnInitDialog();
  // Binding ties each button to its control; the record member and the view function it drives
  // follow in InitControls.
  myReflectedButton.Bind(mySink, IDC_REFLECTED_COLOR);
  myShallowButton.Bind(mySink, IDC_REFRACT_SHALLOW_COLOR);
  myDeepButton.Bind(mySink, IDC_REFRACT_DEEP_COLOR);
  return true;
}

bool CEnvironmentAdvancedWaterSurfacePage::InitControls()
{
  CEnvironmentAdvancedWaterPage::InitControls();
  myReflectedButton.Setup("myReflectedColorScale", Fn::WATER_REFLECTED_COLOR_SCALE, true, "Choose Color");
  myShallowButton.Setup("myRefractShallowColor", Fn::WATER_REFRACT_SHALLOW_COLOR, true, "Choose Color");
  myDeepButton.Setup("myRefractDeepColor", Fn::WATER_REFRACT_DEEP_COLOR, true, "Choose Color");
  return true;
}

// Shows aSource in the controls and, with anApplyFlag, also copies it into the map's record.
// Returns false, changing nothing, when either record is missing.
bool CEnvironmentAdvancedWaterSurfacePage::LoadFromWaterData(VelmType* aSource, bool anApplyFlag)
{
  if (!aSource || !myWaterData)
    return false;
  myLoadingFlag = true;
  if (anApplyFlag)
  {
    // Of the two textures only the normal map comes from aSource; the mask is reset to the dummy
    // surface and the low end override to 0, whatever the source holds.
    InstanceSupport::SetText(myWaterData, "myWaterSurface_NormalAndHeight",
                             locText(aSource, "myWaterSurface_NormalAndHeight"));
    InstanceSupport::SetText(myWaterData, "myWaterSurface_NormalMask", "surfaces/dummy.dds");
    InstanceSupport::SetFloat(myWaterData, "myLowEndValuesOverride", 0.0f);
  }
  // Comes after the writes above because it shows the map's paths. Without anApplyFlag these are
  // the map's present ones, even if aSource is another record.
  ShowMapText(IDC_NORMAL_MAP_EDIT, "myWaterSurface_NormalAndHeight");
  ShowMapText(IDC_NORMAL_MASK_EDIT, "myWaterSurface_NormalMask");
  // A null target goes with a load that only displays values.
  VelmType* locTarget = anApplyFlag ? myWaterData : nullptr;
  myItems.UpdateFromData(aSource, anApplyFlag, locTarget);
  myReflectedButton.UpdateFromData(aSource, anApplyFlag, locTarget);
  myShallowButton.UpdateFromData(aSource, anApplyFlag, locTarget);
  myDeepButton.UpdateFromData(aSource, anApplyFlag, locTarget);
  // Cleared by hand, so a return added between here and the line that sets it would leave the page
  // ignoring all slider and edit input.
  myLoadingFlag = false;
  return true;
}

bool CEnvironmentAdvancedWaterSurfacePage::OnColorButton(int aButtonId)
{
  if (!myWaterData)
    return false;
  // Any id other than the first two selects the deep colour, so callers must pass only the ids of
  // the three colour buttons.
  CColorButton& locButton = aButtonId == IDC_REFLECTED_COLOR
                              ? myReflectedButton
                              : (aButtonId == IDC_REFRACT_SHALLOW_COLOR ? myShallowButton : myDeepButton);
  const bool locChosenFlag = locButton.ChooseColor(myWaterData, true);
  NotifyModified();
  return locChosenFlag;
}

// ---- Foam -----------------------------------------------------------------------------------

CEnvironmentAdvancedWaterFoamPage::CEnvironmentAdvancedWaterFoamPage(CDlgEnvironmentAdvancedWater* aParentDialog)
  : CEnvironmentAdvancedWaterPage(DIALOG_ID, "Foam", aParentDialog)
{
  for (const WaterItem& i : locFoamItems())
    myItems.AddItem(i.myEdit, i.mySlider, i.myMember, i.myMin, i.myMax, i.myLive, -1, -1);
  myTextureRows = {{2258, IDC_FOAM_EDIT, "myWaterSurface_Foam"},
                   {2262, IDC_FOAM_MASK_EDIT, "myWaterSurface_FoamMask"},
                   {2278, IDC_TRAIL_FOAM_EDIT, "myTrail_Foam"},
                   {2284, IDC_TRAIL_NOISE_EDIT, "myTrail_Noise"}};
  CollectControlIds();
}

bool CEnvironmentAdvancedWaterFoamPage::LoadFromWaterData(VelmType* aSource, bool anApplyFlag)
{
  if (!aSource || !myWaterData)
    return false;
  myLoadingFlag = true;
  if (anApplyFlag)
  {
    // Both masks are set to the black texture whatever aSource holds, while the two trail textures
    // are copied from it. The scrolling mask has no row on this page, so the user doesn't see that
    // change here.
    InstanceSupport::SetText(myWaterData, "myWaterSurface_WaveFoamScrollingMask", "surfaces/textures/black.tga");
    InstanceSupport::SetText(myWaterData, "myWaterSurface_FoamMask", "surfaces/textures/black.tga");
    InstanceSupport::SetText(myWaterData, "myTrail_Foam", locText(aSource, "myTrail_Foam"));
    InstanceSupport::SetText(myWaterData, "myTrail_Noise", locText(aSource, "myTrail_Noise"));
  }
  myItems.UpdateFromData(aSource, anApplyFlag, anApplyFlag ? myWaterData : nullptr);
  // Follows the writes above so that the rows show the paths now in the map's record.
  for (const TextureRow& r : myTextureRows)
    ShowMapText(r.myEdit, r.myMember);
  myLoadingFlag = false;
  return true;
}

// ---- Dialog ---------------------------------------------------------------------------------

CDlgEnvironmentAdvancedWater::CDlgEnvironmentAdvancedWater(CEnvironmentWaterPage* anOwnerPage)
  : myOwnerPage(anOwnerPage)
{
  // The default chooser; since the member is public, another one can be assigned before a texture
  // button is used.
  myChooseTexture = [](const char* aStartPath) { return CDlgTextureBrowserWindow::ChooseImage(nullptr, aStartPath); };
}

CDlgEnvironmentAdvancedWater::~CDlgEnvironmentAdvancedWater() = default;

bool CDlgEnvironmentAdvancedWater::OnInitDialog(const std::function<ZavedControlSink*(int)>& aSinkOf)
{
  // A repeated call destroys the old pages, so pointers obtained earlier from GetSurfacePage or
  // GetFoamPage are no longer valid.
  myPages.clear();
  mySurfacePage = new CEnvironmentAdvancedWaterSurfacePage(this);
  // myPages owns the page; mySurfacePage is only a typed view of it, needed for members the shared
  // page class lacks.
  myPages.emplace_back(mySurfacePage);
  myFoamPage = new CEnvironmentAdvancedWaterFoamPage(this);
  myPages.emplace_back(myFoamPage);
  // Sinks are asked for by page index, 0 for Surface and 1 for Foam, and must be in place before
  // the OnInitDialog calls below bind controls to them.
  for (size_t i = 0; i < myPages.size(); ++i)
    myPages[i]->SetSink(aSinkOf ? aSinkOf(int(i)) : nullptr);
  // Kept in a variable so that the Foam page is initialised even when Surface reports failure;
  // chaining the two calls with && would skip it.
  const bool locSurfaceFlag = mySurfacePage->OnInitDialog();
  return myFoamPage->OnInitDialog() && locSurfaceFlag;
}

// Belongs before LoadPages, because a page whose myWaterData is null rejects the load. The first
// failing page ends the loop.
bool CDlgEnvironmentAdvancedWater::RefreshPages()
{
  for (std::unique_ptr<CEnvironmentAdvancedWaterPage>& locPage : myPages)
    if (!locPage->RefreshDataReferences())
      return false;
  return true;
}

bool CDlgEnvironmentAdvancedWater::InitPages()
{
  for (std::unique_ptr<CEnvironmentAdvancedWaterPage>& locPage : myPages)
    if (!locPage->InitControls())
      return false;
  return true;
}

// A page that refuses the load doesn't stop the others. When values are applied, the view reloads
// the water textures after each page, so the paths that page wrote take effect.
void CDlgEnvironmentAdvancedWater::LoadPages(VelmType* aSource, bool anApplyFlag, bool aFromPresetFlag)
{
  for (std::unique_ptr<CEnvironmentAdvancedWaterPage>& locPage : myPages)
  {
    locPage->LoadFromWaterData(aSource, anApplyFlag);
    if (anApplyFlag)
      CEnvironmentSettingsPage::Invoke(Fn::WATER_TEXTURES, -1.0f);
  }
  // Set after the loop so that it describes the values just loaded; the first user edit clears it
  // again in OnPageModified.
  myFromPresetFlag = aFromPresetFlag;
}

// After a preset load, the first slider move marks the map and switches the owner's selection to
// "<Modified>"; the second finds the flag cleared and only marks the map.
void CDlgEnvironmentAdvancedWater::OnPageModified()
{
  CEnvironmentSettingsPage::MarkModified();
  if (myFromPresetFlag)
  {
    if (myOwnerPage)
      myOwnerPage->SelectPreset("<Modified>", false);
    myFromPresetFlag = false;
  }
}

void CDlgEnvironmentAdvancedWater::OnSavePreset(const char* aName)
{
  // Each step passes null on, so with no facade, map or water record the save call below still
  // runs, with a null record.
  ZavedFacade* locFacade = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  VelmType* locMapData = locFacade ? locFacade->GetMapData() : nullptr;
  VelmType* locWater = locMapData ? locMapData->FindMember("myWaterData") : nullptr;
  KC_String locName;
  // locName is filled in by the save, and the owner selects that name rather than the one typed.
  // After a failed save the selection stays as it was.
  if (EnvironmentSavePreset(aName, TEMPLATE_WATER, locWater, myShowMessage, locName) && myOwnerPage)
    myOwnerPage->SelectPreset(locName, true);
}

// Only tells the owner page that the dialog is no longer shown; the pages and their values are
// kept.
void CDlgEnvironmentAdvancedWater::OnClose()
{
  if (myOwnerPage)
    myOwnerPage->SetAdvancedShown(false);
}
