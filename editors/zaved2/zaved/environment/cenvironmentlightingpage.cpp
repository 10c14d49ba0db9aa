/*
 * Edits the open map's ambient colour, sun colour and sun angles, and keeps the advanced lighting
 * sheet in step with them. A user's change is written into myEnvironment by the control's helper
 * object, then broadcast to the advanced sheet, then marked as a modification.
 * LoadEnvironmentForPage goes the other way and fills the same controls from the map or from a
 * compiled template. It holds myLoadingFlag meanwhile, and the slider and edit handlers do nothing
 * while that flag is set. The page counts as usable only while both the environment and the sun
 * settings records are there.
 */
#include "cenvironmentlightingpage.h"

#include "cdlgenvironmentadvancedlightingsheet.h"
#include "kc_debug.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedenvironmentfunctioninvoker.h"

const char* const CEnvironmentLightingPage::EXTRACT_CAPTION = "Extract Lighting From Template";
const char* const CEnvironmentLightingPage::EXTRACT_PROMPT =
  "Choose which environment template to extract lighting settings from:";

CEnvironmentLightingPage::CEnvironmentLightingPage()
  : CEnvironmentSettingsPage(DIALOG_ID, "Lighting"), myAdvancedLightingSheet(new CDlgEnvironmentAdvancedLightingSheet(this))
{
  const int locIds[] = {IDC_AMBIENT_COLOR,   IDC_DIRECTIONAL_COLOR, IDC_DIRECTION_SLIDER, IDC_DIRECTION_EDIT,
                        IDC_ELEVATION_SLIDER, IDC_ELEVATION_EDIT,    IDC_ADVANCED,         IDC_EXTRACT};
  for (int locId : locIds)
    myControlIds.Add(locId);
  // Direction runs over a full circle, elevation only from 0 to 70. Both pairs name the same
  // SUN_DIRECTION function, since the two angles together give one direction.
  myLightingItems.AddItem(IDC_DIRECTION_EDIT, IDC_DIRECTION_SLIDER, "myDirectionalLight.myDirection", 0.0f, 360.0f,
                          nullptr, ZavedEnvironmentFunctionInvoker::SUN_DIRECTION, -1);
  myLightingItems.AddItem(IDC_ELEVATION_EDIT, IDC_ELEVATION_SLIDER, "myDirectionalLight.myElevation", 0.0f, 70.0f,
                          nullptr, ZavedEnvironmentFunctionInvoker::SUN_DIRECTION, -1);
}

bool CEnvironmentLightingPage::OnInitDialog()
{
  myLightingItems.DoDataExchange(mySink);
  myAmbientButton.Bind(mySink, IDC_AMBIENT_COLOR);
  myDirectionalButton.Bind(mySink, IDC_DIRECTIONAL_COLOR);
  myAdvancedShownFlag = false;
  // The sheet gets its sinks through myAdvancedSinkOf, so that function has to be set before this
  // call.
  return myAdvancedLightingSheet->OnInitDialog(myAdvancedSinkOf);
}

CEnvironmentLightingPage::~CEnvironmentLightingPage() = default;

bool CEnvironmentLightingPage::RefreshDataReferences()
{
  // The base class goes first, so that HasRecords below judges the record pointers as they stand
  // after the refresh.
  CEnvironmentSettingsPage::RefreshDataReferences();
  // Without the sun settings the page cannot show the map's lighting (its
  // load refuses), so it takes no edits either.
  SetUsable(HasRecords());
  return myAdvancedLightingSheet->BroadcastRefreshDataReferences();
}

bool CEnvironmentLightingPage::InitControls()
{
  myLightingItems.OnInitDialog();
  myAmbientButton.Setup("myLightAmbient", ZavedEnvironmentFunctionInvoker::AMBIENT_COLOR, false, "Choose Color");
  myDirectionalButton.Setup("myDirectionalLight.myColor", ZavedEnvironmentFunctionInvoker::SUN_COLOR, false,
                            "Choose Color");
  return myAdvancedLightingSheet->BroadcastInitControls();
}

const CColorButton& CEnvironmentLightingPage::GetColorButton(int aButtonId) const
{
  // Any id other than IDC_AMBIENT_COLOR gives the sun's button; OnColorButton chooses in the same
  // way.
  return aButtonId == IDC_AMBIENT_COLOR ? myAmbientButton : myDirectionalButton;
}

void CEnvironmentLightingPage::OnHScroll(int aSliderId, int aPosition)
{
  // Without the loading test, a control that reports the value a load has just put into it would
  // be taken for a user's edit and mark the map modified.
  if (myLoadingFlag || !HasRecords())
    return;
  myLightingItems.OnHScroll(myEnvironment, aSliderId, aPosition);
  myAdvancedLightingSheet->BroadcastLightingChanged();
  MarkModified();
}

void CEnvironmentLightingPage::OnEditChange(int anEditId, const char* aText)
{
  if (myLoadingFlag || !HasRecords())
    return;
  myLightingItems.OnEditChange(myEnvironment, anEditId, aText);
  myAdvancedLightingSheet->BroadcastLightingChanged();
  MarkModified();
}

bool CEnvironmentLightingPage::OnColorButton(int aButtonId)
{
  if (!HasRecords())
    return false;
  CColorButton& locButton = aButtonId == IDC_AMBIENT_COLOR ? myAmbientButton : myDirectionalButton;
  // A cancelled colour dialog ends here, with no broadcast and no modified mark.
  if (!locButton.ChooseColor(myEnvironment, true))
    return false;
  myAdvancedLightingSheet->BroadcastLightingChanged();
  MarkModified();
  return true;
}

void CEnvironmentLightingPage::OnAdvancedLighting()
{
  myAdvancedShownFlag = true;
  if (myShowAdvancedDialog)
    myShowAdvancedDialog(true);
}

void CEnvironmentLightingPage::OnSetActive()
{
  if (myAdvancedShownFlag && myShowAdvancedDialog)
    myShowAdvancedDialog(true);
}

void CEnvironmentLightingPage::OnKillActive()
{
  // myAdvancedShownFlag stays as it is, which lets OnSetActive bring the dialog back when the user
  // returns to the page.
  if (myShowAdvancedDialog)
    myShowAdvancedDialog(false);
}

bool CEnvironmentLightingPage::OnExtractFromTemplate()
{
  return ExtractFromTemplate(EXTRACT_CAPTION, EXTRACT_PROMPT);
}

// A null name reloads from the map's own records, a listed name from that compiled template. A
// name that is not listed leaves both pointers null, so both errors below are logged and the load
// fails. Each way out clears myLoadingFlag; if one left it set, the slider and edit handlers would
// stay dead.
bool CEnvironmentLightingPage::LoadEnvironmentForPage(const char* aTemplateName, bool anApplyFlag)
{
  myLoadingFlag = true;
  VelmType* locEnvironment = nullptr;
  VelmType* locSunSettings = nullptr;
  if (!aTemplateName)
  {
    locEnvironment = myEnvironment;
    locSunSettings = mySunSettings;
  }
  else if (IsListedTemplate(aTemplateName, TEMPLATE_ENVIRONMENT))
  {
    VelmType* locTemplate = CompileEnvironmentTemplate(aTemplateName);
    if (!locTemplate)
    {
      myLoadingFlag = false;
      return false;
    }
    locEnvironment = locTemplate->FindMember("myEnvironment");
    locSunSettings = locTemplate->FindMember("mySunSettings");
  }
  if (!locEnvironment)
    KC_ERROR("Failed to load environment, template did not contain an environment!");
  if (!locSunSettings)
    KC_ERROR("Failed to load environment, template did not contain a sun setting!");
  // Applying needs the map's own record to copy into.
  if (!locEnvironment || !locSunSettings || (anApplyFlag && !HasRecords()))
  {
    myLoadingFlag = false;
    return false;
  }
  // The target is null when the values are only to be shown; with anApplyFlag the helpers also get
  // the map's environment to write to.
  VelmType* locTarget = anApplyFlag ? myEnvironment : nullptr;
  myLightingItems.UpdateFromData(locEnvironment, anApplyFlag, locTarget);
  myAmbientButton.UpdateFromData(locEnvironment, anApplyFlag, locTarget);
  myDirectionalButton.UpdateFromData(locEnvironment, anApplyFlag, locTarget);
  myAdvancedLightingSheet->BroadcastLoadFromLightingData(locEnvironment, locSunSettings, anApplyFlag);
  if (anApplyFlag)
    MarkModified();
  myLoadingFlag = false;
  return true;
}
