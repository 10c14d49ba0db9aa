/*
 * Moves water settings between the open map, environment templates, water presets and the page's
 * controls. LoadEnvironmentForPage picks an environment record, a water record and a preset name,
 * gives the level to the slider items and leaves the rest to ApplyWaterPreset, which loads the
 * advanced dialog's pages. The slider and edit handlers write through the pointer fetched by the
 * last refresh, and myLoadingFlag makes them ignore changes that come from a load.
 */
#include "cenvironmentwaterpage.h"

#include "cdlgenvironmentadvancedwater.h"
#include "instancesupport.h"
#include "kc_debug.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedcontrolsink.h"
#include "zavedenvironmentfunctioninvoker.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

#include <cstring>

const char* const CEnvironmentWaterPage::EXTRACT_CAPTION = "Extract Water From Template";
const char* const CEnvironmentWaterPage::EXTRACT_PROMPT =
  "Choose which environment template to extract water settings from:";

namespace
{
  using Fn = ZavedEnvironmentFunctionInvoker;

  // Names that stand for water without a library preset. The match is exact and aName must not be
  // null.
  bool locIsNoPreset(const char* aName)
  {
    return strcmp(aName, "<Modified>") == 0 || strcmp(aName, "<Custom>") == 0 || strcmp(aName, "<empty>") == 0;
  }

  // A null record and an absent member both read as empty text, which the load turns into
  // "<Modified>".
  KC_String locText(VelmType* aRecord, const char* aMember)
  {
    VelmType* locMember = aRecord ? InstanceSupport::Member(aRecord, aMember) : nullptr;
    return locMember ? VelmType::StripQuotes(locMember->GetValue()) : KC_String();
  }

  VelmType* locMetadata()
  {
    return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetMetadataVelm() : nullptr;
  }
}

CEnvironmentWaterPage::CEnvironmentWaterPage()
  : CEnvironmentSettingsPage(DIALOG_ID, "Water"), myAdvancedDialog(new CDlgEnvironmentAdvancedWater(this))
{
  // SetUsable reaches only the ids in this list; a control left out would stay enabled when the
  // map has no water data.
  for (int locId : {int(IDC_LEVEL_SLIDER), int(IDC_LEVEL_EDIT), int(IDC_REGENERATE_MESH), int(IDC_PRESET),
                    int(IDC_ADVANCED), int(IDC_EXTRACT)})
    myControlIds.Add(locId);
  myWaterLevelItems.AddItem(IDC_LEVEL_EDIT, IDC_LEVEL_SLIDER, "myWaterLevel", 0, 127, nullptr, Fn::WATER_LEVEL, 0);
}

CEnvironmentWaterPage::~CEnvironmentWaterPage() = default;

bool CEnvironmentWaterPage::OnInitDialog(const std::function<ZavedControlSink*(int)>& anAdvancedSinkOf)
{
  // The sink function passed in wins over myAdvancedSinkOf. A failure of the dialog ends the setup
  // before the level controls are connected.
  if (!myAdvancedDialog->OnInitDialog(anAdvancedSinkOf ? anAdvancedSinkOf : myAdvancedSinkOf))
    return false;
  myAdvancedShownFlag = false;
  myWaterLevelItems.DoDataExchange(mySink);
  return true;
}

bool CEnvironmentWaterPage::RefreshDataReferences()
{
  CEnvironmentSettingsPage::RefreshDataReferences();
  // The level lives in the environment record and the rest in the water data, so both are needed.
  // This sets the state of every listed control on each refresh, which also overrides an earlier
  // EnableRegenerateWaterMesh.
  SetUsable(myEnvironment != nullptr && myWaterData != nullptr);
  return myAdvancedDialog->RefreshPages();
}

bool CEnvironmentWaterPage::InitControls()
{
  myWaterLevelItems.OnInitDialog();
  FillWaterPresetComboBox();
  return myAdvancedDialog->InitPages();
}

void CEnvironmentWaterPage::OnSetActive()
{
  if (myAdvancedShownFlag && myShowAdvancedDialog)
    myShowAdvancedDialog(true);
}

// Hides the advanced dialog but leaves myAdvancedShownFlag alone, so OnSetActive can bring it back
// when the page returns.
void CEnvironmentWaterPage::OnKillActive()
{
  if (myShowAdvancedDialog)
    myShowAdvancedDialog(false);
}

void CEnvironmentWaterPage::FillWaterPresetComboBox()
{
  myPresets = CEnvironmentAtmospherePage::ListPresets(TEMPLATE_WATER);
  // The old index could name a different entry in the new list, so callers have to select again
  // after a refill.
  myPresetSelection = -1;
}

// Records aName as the map's water preset and selects it, but loads no water, unlike
// ApplyWaterPreset. The refill comes before the search because a preset saved a moment ago is not
// in the old list.
void CEnvironmentWaterPage::SelectPreset(const char* aName, bool aRefillFlag)
{
  if (!aName)
    return;
  if (aRefillFlag)
    FillWaterPresetComboBox();
  myPresetSelection = CEnvironmentAtmospherePage::FindPreset(myPresets, aName);
  if (VelmType* locMeta = locMetadata())
    InstanceSupport::SetText(locMeta, "myWaterTemplate", aName);
  MarkModified();
}

// Loads water into the advanced dialog from one of two sources. A listed preset name takes the
// library's water and ignores aWaterData; "<Modified>", "<Custom>" and "<empty>" take aWaterData
// or, when that is null, the open map's water.
bool CEnvironmentWaterPage::ApplyWaterPreset(const char* aName, VelmType* aWaterData, bool anApplyFlag)
{
  if (!aName)
    return false;
  KC_String locName(aName);
  VelmType* locSource = nullptr;
  bool locFromPresetFlag = false;
  if (locIsNoPreset(aName))
  {
    VelmType* locMapData = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetMapData() : nullptr;
    locSource = aWaterData ? aWaterData : (locMapData ? locMapData->FindMember("myWaterData") : nullptr);
    // The three names become one, so the list search and the map's metadata see only "<Modified>".
    locName = "<Modified>";
  }
  else
  {
    if (!IsListedTemplate(aName, TEMPLATE_WATER))
    {
      if (myShowMessage)
        myShowMessage("Failed to load water template", "Error");
      return false;
    }
    VelmType* locTemplate = ZavedConfig::GetInstance()->CompileAndGetTemplate(aName, TEMPLATE_WATER, true);
    if (!locTemplate)
    {
      ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
      return false;
    }
    locSource = locTemplate->FindMember("myWaterData");
    locFromPresetFlag = true;
  }
  if (!locSource)
  {
    if (myShowMessage)
      myShowMessage("Failed to load water template", "Error");
    return false;
  }
  // Reached only with a source in hand, so a failed load leaves the selection, the metadata and
  // the modified flag unchanged.
  myPresetSelection = CEnvironmentAtmospherePage::FindPreset(myPresets, locName);
  if (anApplyFlag)
  {
    if (VelmType* locMeta = locMetadata())
      InstanceSupport::SetText(locMeta, "myWaterTemplate", locName);
    MarkModified();
  }
  myAdvancedDialog->LoadPages(locSource, anApplyFlag, locFromPresetFlag);
  return true;
}

bool CEnvironmentWaterPage::LoadEnvironmentForPage(const char* aTemplateName, bool anApplyFlag)
{
  myLoadingFlag = true;
  VelmType* locEnvironment = nullptr;
  VelmType* locWater = nullptr;
  KC_String locPreset;
  if (!aTemplateName)
  {
    locEnvironment = myEnvironment;
    locWater = myWaterData;
    locPreset = locText(locMetadata(), "myWaterTemplate");
    if (locPreset.IsEmpty() || locIsNoPreset(locPreset))
      locPreset = "<Modified>";
  }
  else
  {
    VelmType* locTemplate = CompileEnvironmentTemplate(aTemplateName);
    if (!locTemplate)
    {
      myLoadingFlag = false;
      return false;
    }
    locEnvironment = locTemplate->FindMember("myEnvironment");
    locWater = locTemplate->FindMember("myWaterData");
    locPreset = locText(locTemplate, "myWaterTemplate");
    if (locPreset.IsEmpty())
      locPreset = "<Modified>";
    // These writes go to the template's water record, not the map's, and must come before
    // ApplyWaterPreset reads it.
    if (locWater)
    {
      // Masks made for one map never come over from a template.
      InstanceSupport::SetText(locWater, "myWaterSurface_NormalMask", "surfaces/dummy.dds");
      InstanceSupport::SetText(locWater, "myWaterSurface_WaveFoamScrollingMask", "surfaces/textures/black.tga");
      InstanceSupport::SetText(locWater, "myWaterSurface_FoamMask", "surfaces/textures/black.tga");
      InstanceSupport::SetFloat(locWater, "myLowEndValuesOverride", 0.0f);
    }
  }
  // Applying also needs the map's environment record as the target of the level. The test comes
  // before any control is filled, so a refusal leaves the page showing what it had.
  if (!locEnvironment || !locWater || (anApplyFlag && !myEnvironment))
  {
    KC_ERROR("The water of %s cannot be loaded: it has no %s", aTemplateName ? aTemplateName : "the open map",
             !locEnvironment ? "environment" : "water data");
    myLoadingFlag = false;
    return false;
  }
  // The map's record is passed as the target only when applying; a plain load passes null.
  myWaterLevelItems.UpdateFromData(locEnvironment, anApplyFlag, anApplyFlag ? myEnvironment : nullptr);
  if (anApplyFlag)
    MarkModified();
  // The result is not passed on: when the preset cannot be loaded, the level has already been
  // taken over and the page still reports success.
  ApplyWaterPreset(locPreset, locWater, anApplyFlag);
  myLoadingFlag = false;
  return true;
}

void CEnvironmentWaterPage::EnableRegenerateWaterMesh(bool anEnableFlag)
{
  if (mySink)
    mySink->Enable(IDC_REGENERATE_MESH, anEnableFlag);
}

void CEnvironmentWaterPage::OnHScroll(int aSliderId, int aPosition)
{
  if (myLoadingFlag || !myEnvironment)
    return;
  myWaterLevelItems.OnHScroll(myEnvironment, aSliderId, aPosition);
  MarkModified();
}

void CEnvironmentWaterPage::OnEditChange(int anEditId, const char* aText)
{
  if (myLoadingFlag || !myEnvironment || anEditId != IDC_LEVEL_EDIT)
    return;
  myWaterLevelItems.OnEditChange(myEnvironment, anEditId, aText);
  MarkModified();
}

void CEnvironmentWaterPage::OnRegenerateMesh()
{
  if (!myEnvironment)
    return;
  Invoke(Fn::WATER_MESH, -1.0f);
  MarkModified();
}

void CEnvironmentWaterPage::OnAdvanced()
{
  myAdvancedShownFlag = true;
  if (myShowAdvancedDialog)
    myShowAdvancedDialog(true);
}

void CEnvironmentWaterPage::OnPresetSelected(int anIndex)
{
  // Choosing "<Modified>" does nothing, as it names no library preset to load.
  if (anIndex < 0 || anIndex >= int(myPresets.size()) || myPresets[size_t(anIndex)].myName == "<Modified>")
    return;
  const KC_String locName = myPresets[size_t(anIndex)].myName;
  ApplyWaterPreset(locName, nullptr, true);
}

bool CEnvironmentWaterPage::OnExtractFromTemplate()
{
  // The chosen template comes back through LoadEnvironmentForPage with the apply flag set, so
  // level and water go into the map.
  return ExtractFromTemplate(EXTRACT_CAPTION, EXTRACT_PROMPT);
}
