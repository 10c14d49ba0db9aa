/*
 * Fetches the open map's environment records through the editor facade and gives the derived pages
 * the services they share: applying environment functions, compiling listed templates, switching
 * controls on and off and testing paths against a folder. The record pointers are only as current
 * as the last RefreshDataReferences, which has to run before a page reads or writes through them.
 * The load operations do nothing here and return false, so a derived page overrides the ones that
 * concern it. The template chooser ends in such an override.
 */
#include "cenvironmentsettingspage.h"

#include "editandslidercollection.h"

#include "cdlgvalueselector.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "os_paths.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedcontrolsink.h"
#include "zavedenvironmentfunctioninvoker.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

#include <cstring>
#include <string>

CEnvironmentSettingsPage::ApplyFunction CEnvironmentSettingsPage::ourApplyFunction =
  &ZavedEnvironmentFunctionInvoker::InvokeEnvironmentFunction;

CEnvironmentSettingsPage::CEnvironmentSettingsPage(int aTemplateId, const char* aCaption)
  : myControlIds(16, 16), myTemplateId(aTemplateId), myCaption(aCaption ? aCaption : "")
{
}

void CEnvironmentSettingsPage::SetApplyFunction(ApplyFunction aFunction)
{
  // Null puts the standard invoker back, which is how a replaced function is undone.
  ourApplyFunction = aFunction ? aFunction : &ZavedEnvironmentFunctionInvoker::InvokeEnvironmentFunction;
}

bool CEnvironmentSettingsPage::Invoke(unsigned int anId, float aValue)
{
  return ourApplyFunction ? ourApplyFunction(anId, aValue) : false;
}

bool CEnvironmentSettingsPage::RefreshDataReferences()
{
  ZavedFacade* locFacade = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  VelmType* locMapData = locFacade ? locFacade->GetMapData() : nullptr;
  VelmType* locMetadata = locFacade ? locFacade->GetMetadataVelm() : nullptr;
  // Each lookup passes a missing parent on as null, so without a facade or a map the five pointers
  // are cleared instead of still pointing into the map that was open before. The sun settings come
  // from the metadata, the other four from the map data.
  myEnvironment = locMapData ? locMapData->FindMember("myEnvironment") : nullptr;
  mySunSettings = locMetadata ? locMetadata->FindMember("mySunSettings") : nullptr;
  myWaterData = locMapData ? locMapData->FindMember("myWaterData") : nullptr;
  myCloudsData = locMapData ? locMapData->FindMember("myCloudsData") : nullptr;
  mySunData = locMapData ? locMapData->FindMember("mySunData") : nullptr;
  // True even when records are missing; a derived page has to test the pointers it needs.
  return true;
}

bool CEnvironmentSettingsPage::LoadFromLightingData(VelmType*, VelmType*, bool) { return false; }

bool CEnvironmentSettingsPage::LoadFromWaterData(VelmType*, bool) { return false; }

bool CEnvironmentSettingsPage::LoadEnvironmentForPage(const char*, bool) { return false; }

void CEnvironmentSettingsPage::MarkModified()
{
  if (ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->GetDispatcher()->SetModifiedFlag(true);
}

void CEnvironmentSettingsPage::SetUsable(bool aUsableFlag)
{
  // Kept before the sink is tested, so IsUsable answers correctly for a page that has no controls
  // shown yet.
  myUsableFlag = aUsableFlag;
  if (!mySink)
    return;
  for (int i = 0; i < myControlIds.Count(); ++i)
    mySink->Enable(myControlIds[i], aUsableFlag);
}

void CEnvironmentSettingsPage::AddControlIds(const EditAndSliderCollection& someItems)
{
  for (int i = 0; i < someItems.GetNumItems(); ++i)
  {
    const EditAndSliderItem& locItem = someItems.GetItem(i);
    // An id of -1 marks an item that lacks this control.
    if (locItem.myEditId != -1)
      myControlIds.Add(locItem.myEditId);
    if (locItem.mySliderId != -1)
      myControlIds.Add(locItem.mySliderId);
  }
}

void CEnvironmentSettingsPage::SetUsableAfterRefresh(bool aUsableFlag)
{
  if (!aUsableFlag || !myUsableFlag)
    SetUsable(aUsableFlag);
}

bool CEnvironmentSettingsPage::IsListedTemplate(const char* aName, int aType)
{
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  // CompileEnvironmentTemplate relies on this test: a true result means a configuration exists, so
  // it uses GetInstance without testing it again.
  if (!aName || !locConfig)
    return false;
  const KC_GrowingArray<KC_String>& locNames = locConfig->GetAllNamesForTemplateType(aType, true, true, false);
  for (int i = 0; i < locNames.Count(); ++i)
    if (strcmp(locNames[i].GetString(), aName) == 0)
      return true;
  return false;
}

VelmType* CEnvironmentSettingsPage::CompileEnvironmentTemplate(const char* aName)
{
  if (!IsListedTemplate(aName, TEMPLATE_ENVIRONMENT))
  {
    KC_ERROR("The environment template %s is not in the template library", aName ? aName : "");
    return nullptr;
  }
  VelmType* locTemplate = ZavedConfig::GetInstance()->CompileAndGetTemplate(aName, TEMPLATE_ENVIRONMENT, true);
  if (!locTemplate)
    ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
  return locTemplate;
}

bool CEnvironmentSettingsPage::ExtractFromTemplate(const char* aCaption, const char* aPrompt)
{
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  if (!locConfig)
    return false;
  CDlgValueSelector locSelector(false);
  locSelector.SetCaption(aCaption);
  locSelector.SetPrompt(aPrompt);
  locSelector.SetValues(locConfig->GetAllNamesForTemplateType(TEMPLATE_ENVIRONMENT, true, true, false));
  if (!locSelector.DoModal())
    return false;
  KC_String locName;
  int locIndex = -1;
  locSelector.GetResult(locName, locIndex);
  // Cancelling and an empty choice both end before the page or the map is touched.
  if (locName.IsEmpty())
    return false;
  // Virtual, so the derived page's own load runs, with the apply flag set to write into the map.
  return LoadEnvironmentForPage(locName, true);
}

KC_String CEnvironmentSettingsPage::GetWorkingFolder()
{
  std::string locFolder;
  if (!OS_GetCurrentFolder(locFolder))
    return KC_String();
  // The last character is kept, so the root folder "/" stays "/".
  while (locFolder.size() > 1 && (locFolder.back() == '/' || locFolder.back() == '\\'))
    locFolder.pop_back();
  return KC_String(locFolder.c_str());
}

bool CEnvironmentSettingsPage::MakeRelativePath(const char* aPath, const char* aFolder, KC_String& aRelativeOut)
{
  if (!aPath || !aFolder)
    return false;
  size_t locLength = strlen(aFolder);
  while (locLength > 0 && (aFolder[locLength - 1] == '/' || aFolder[locLength - 1] == '\\'))
    --locLength;
  // The path needs a separator and at least one character after the folder. With folder "maps"
  // (length 4), "maps/" has 5 characters and is refused, while "maps/a" has 6 and goes on. A
  // folder made only of separators shrinks to length 0 and is refused too.
  if (locLength == 0 || strlen(aPath) <= locLength + 1)
    return false;
  for (size_t i = 0; i < locLength; ++i)
  {
    const bool locSeparators = (aPath[i] == '/' || aPath[i] == '\\') && (aFolder[i] == '/' || aFolder[i] == '\\');
    if (aPath[i] != aFolder[i] && !locSeparators)
      return false;
  }
  // Without this test "maps2/a.dds" would count as lying below "maps".
  if (aPath[locLength] != '/' && aPath[locLength] != '\\')
    return false;
  const char* locRest = aPath + locLength + 1;
  // A path that climbs back out of the folder does not lie below it.
  const std::string locText(locRest);
  // Checks the rest part by part: "a/../b" gives "a", then "..", and is refused, while "a..b" is a
  // single part and passes. The step past the separator also ends the loop, as after the last part
  // locStart is one more than the size.
  size_t locStart = 0;
  while (locStart <= locText.size())
  {
    size_t locEnd = locText.find_first_of("/\\", locStart);
    if (locEnd == std::string::npos)
      locEnd = locText.size();
    if (locText.compare(locStart, locEnd - locStart, "..") == 0)
      return false;
    locStart = locEnd + 1;
  }
  // Written only on success; a refused path leaves the caller's string as it was.
  aRelativeOut = locRest;
  return true;
}
