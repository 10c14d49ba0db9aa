/*
 * Owns the four environment pages and passes each sheet-wide step on to them: binding, control
 * set-up, loading and tab changes. OnInitDialog has to come first, because it creates the pages;
 * until then the page list is empty and the loops do nothing. Values are loaded through
 * LoadEnvironmentForAllPages, both for a plain refresh and after an import. Export and import go
 * through the ZavedConfig and ZavedFacade singletons and give up quietly when these do not exist,
 * while failures are shown to the user.
 */
#include "cdlgenvironmentsettings.h"

#include "cdlgvalueselector.h"
#include "cenvironmentatmospherepage.h"
#include "cenvironmentlightingpage.h"
#include "cenvironmentposteffectspage.h"
#include "cenvironmentwaterpage.h"
#include "commandmanager.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "zavedproblemhandler.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "guidispatcher.h"

#include <memory>
#include <vector>

const char* const CDlgEnvironmentSettings::PERSISTENCE_NAME = "EnvironmentSettingsDlg";
const char* const CDlgEnvironmentSettings::CAPTION = "Environment Editor";
const char* const CDlgEnvironmentSettings::EXPORT_CAPTION = "Save Environment Template As";
const char* const CDlgEnvironmentSettings::IMPORT_CAPTION = "Import Environment Template";
const char* const CDlgEnvironmentSettings::IMPORT_PROMPT = "Select environment template to import.";
const char* const CDlgEnvironmentSettings::IMPORT_WARNING =
  "The import of environment template will erase the current environment and generate a new one! \n\r Are you sure "
  "you want to continue?";

CDlgEnvironmentSettings::CDlgEnvironmentSettings() = default;

CDlgEnvironmentSettings::~CDlgEnvironmentSettings() = default;

// Null for an index outside the list, which covers -1 and any index before OnInitDialog.
CEnvironmentSettingsPage* CDlgEnvironmentSettings::GetPage(int anIndex) const
{
  return anIndex >= 0 && anIndex < int(myPages.size()) ? myPages[size_t(anIndex)].get() : nullptr;
}

bool CDlgEnvironmentSettings::OnInitDialog(const std::function<ZavedControlSink*(int)>& aSinkOf)
{
  myPages.clear();
  // myPages owns the page; the typed pointer is a second, non-owning way to reach it and is valid
  // only as long as the list holds the page.
  myLightingPage = new CEnvironmentLightingPage;
  myPages.emplace_back(myLightingPage);
  myAtmospherePage = new CEnvironmentAtmospherePage;
  myPages.emplace_back(myAtmospherePage);
  myPostEffectsPage = new CEnvironmentPostEffectsPage;
  myPages.emplace_back(myPostEffectsPage);
  myWaterPage = new CEnvironmentWaterPage;
  myPages.emplace_back(myWaterPage);
  // Runs after all four pages exist and before any of them binds. The window's aSinkOf fetches the
  // typed pages and hooks its callbacks into them, so it needs both.
  for (size_t i = 0; i < myPages.size(); ++i)
    myPages[i]->SetSink(aSinkOf ? aSinkOf(int(i)) : nullptr);
  // Every page gets its window, and so its control bindings, once.
  bool locResult = myLightingPage->OnInitDialog();
  // The call stands left of the && so that a page still binds when an earlier one failed.
  locResult = myAtmospherePage->OnInitDialog() && locResult;
  locResult = myPostEffectsPage->OnInitDialog() && locResult;
  locResult = myWaterPage->OnInitDialog() && locResult;
  return locResult;
}

bool CDlgEnvironmentSettings::InitControls()
{
  // A page that fails to set up its controls does not stop the others.
  for (std::unique_ptr<CEnvironmentSettingsPage>& locPage : myPages)
    locPage->InitControls();
  return true;
}

// All pages renew their references before the first one loads, so no page loads while another
// still holds old ones.
void CDlgEnvironmentSettings::LoadData()
{
  for (std::unique_ptr<CEnvironmentSettingsPage>& locPage : myPages)
    locPage->RefreshDataReferences();
  LoadEnvironmentForAllPages(nullptr, false);
}

void CDlgEnvironmentSettings::LoadEnvironmentForAllPages(const char* aTemplateName, bool anApplyFlag)
{
  for (std::unique_ptr<CEnvironmentSettingsPage>& locPage : myPages)
    locPage->LoadEnvironmentForPage(aTemplateName, anApplyFlag);
}

// The page being left is told first. An index without a page is skipped, so either side may be
// missing.
void CDlgEnvironmentSettings::OnPageChanged(int aFromIndex, int aToIndex)
{
  if (CEnvironmentSettingsPage* locFrom = GetPage(aFromIndex))
    locFrom->OnKillActive();
  if (CEnvironmentSettingsPage* locTo = GetPage(aToIndex))
    locTo->OnSetActive();
}

void CDlgEnvironmentSettings::OnExport(const char* aName)
{
  if (!aName || !*aName || !ZavedFacade::HasInstance() || !ZavedConfig::GetInstance())
    return;
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  ZavedWaitCursor locCursor("Exporting environment to template..");
  KC_String locName(aName);
  // Starts as a failure, so a save that never sets the result is reported too.
  ZavedConfig::TemplateSaveResult locResult = ZavedConfig::TEMPLATE_FAILED;
  ZavedConfig::GetInstance()->SaveTemplate(locName, TEMPLATE_ENVIRONMENT, locFacade->GetMapData(),
                                           locFacade->GetMetadataVelm(), true, nullptr, &locResult);
  if (locResult != ZavedConfig::TEMPLATE_FAILED)
    return;
  // The map maker is told why, in the system's words where it refused.
  KC_String locText;
  locText.Format("Failed to save environment template to name: %s\n%s", aName,
                 ZavedConfig::GetInstance()->GetTemplateSaveError().GetString());
  KC_ERROR("%s", locText.GetString());
  if (myShowMessage)
    myShowMessage(locText, "Error");
}

void CDlgEnvironmentSettings::EnableRegenerateWaterMesh(bool anEnableFlag)
{
  if (myWaterPage)
    myWaterPage->EnableRegenerateWaterMesh(anEnableFlag);
}

// Only starts the command; the choosing and loading is done by ImportTemplate.
void CDlgEnvironmentSettings::OnImport()
{
  CommandManager* locCommands = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetCommandManager() : nullptr;
  if (locCommands)
    locCommands->ExecuteCommand(COMMAND_IMPORT_ENVIRONMENT_TEMPLATE);
}

// Lets the user pick a template, asks for confirmation, imports it and reloads the pages. False
// when the user backs out at either step or the import fails; the pages are reloaded only on
// success.
bool CDlgEnvironmentSettings::ImportTemplate()
{
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  if (!locConfig || !ZavedFacade::HasInstance())
    return false;
  KC_GrowingArray<KC_String> locNames(8, 8);
  const KC_GrowingArray<KC_String>& locListed =
    locConfig->GetAllNamesForTemplateType(TEMPLATE_ENVIRONMENT, true, true, false);
  // Copied, so that the names used after the chooser closes do not depend on the config's own
  // list.
  for (int i = 0; i < locListed.Count(); ++i)
    locNames.Add(locListed[i]);
  // The thumbnails stay while the chooser shows them.
  std::vector<std::unique_ptr<KC_Image>> locThumbnails;
  KC_GrowingArray<void*> locPictures(8, 8);
  for (int i = 0; i < locNames.Count(); ++i)
  {
    locThumbnails.emplace_back(locConfig->GetTemplateThumbnail(locNames[i], TEMPLATE_ENVIRONMENT, true));
    // Same order and count as locNames, one picture for each name. The raw pointer stays good
    // while the vector grows, since that moves the owning pointers and not the images.
    locPictures.Add(locThumbnails.back().get());
  }
  CDlgValueSelector locSelector(true);
  locSelector.SetCaption(IMPORT_CAPTION);
  locSelector.SetPrompt(IMPORT_PROMPT);
  locSelector.SetValuesWithBitmaps(locNames, locPictures);
  if (!locSelector.DoModal())
    return false;
  KC_String locName;
  int locIndex = -1;
  locSelector.GetResult(locName, locIndex);
  // With no myConfirm set the answer counts as no, so nothing is overwritten unasked.
  if (locIndex < 0 || locIndex >= locNames.Count() || !myConfirm || !myConfirm(IMPORT_WARNING, "Warning"))
    return false;
  // Goes by position, not by name, so locNames must keep the order in which the config listed the
  // templates.
  if (!ZavedFacade::GetInstance()->ImportEnvironmentTemplate(locIndex))
  {
    ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
    return false;
  }
  LoadEnvironmentForAllPages(locNames[locIndex], true);
  return true;
}
