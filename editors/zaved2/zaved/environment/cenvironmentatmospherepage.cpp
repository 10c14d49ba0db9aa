/*
 * Shows the atmosphere settings of the open map or of an environment template (sky model,
 * precipitation, fog, wind, cloud and sun flare presets) and writes edits into the map's records.
 * A load picks its source records first, fills the controls and, when applying, copies the values
 * into the map before handing sun and cloud data to the two advanced dialogs. Edits store a value,
 * call Invoke so that the change takes effect, and mark the map modified. myTexts and
 * mySliderPositions mirror the controls, so the page also works without a sink. myLoadingFlag
 * tells filling the page apart from the user's typing.
 */
#include "cenvironmentatmospherepage.h"

#include "cdlgenvironmentadvancedcloud.h"
#include "cdlgenvironmentadvancedsunflare.h"
#include "instancesupport.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_stringutils.h"
#include "missionstats.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedcontrolsink.h"
#include "zavedenvironmentfunctioninvoker.h"
#include "zavedfacade.h"
#include "zavedguiutils.h"
#include "zavednumbertext.h"
#include "zavedworld.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// Doubles as the last entry of both preset lists and as the name stored in the metadata when the
// values come from no library preset. locIsSpecialPreset compares with the same literal, so the
// two must change together.
const char* const CEnvironmentAtmospherePage::MODIFIED_PRESET = "<Modified>";
const char* const CEnvironmentAtmospherePage::EXTRACT_CAPTION = "Extract Atmosphere From Template";
const char* const CEnvironmentAtmospherePage::EXTRACT_PROMPT =
  "Choose which environment template to extract atmosphere settings from:";

namespace
{
  const unsigned int ATMOSPHERE = ZavedEnvironmentFunctionInvoker::ATMOSPHERE;
  const unsigned int CAMERA_EFFECT = ZavedEnvironmentFunctionInvoker::CAMERA_EFFECT;

  // No preset of the library: the map's own values (a map without a preset
  // name counts as one).
  bool locIsSpecialPreset(const char* aName)
  {
    // Reads the first character at once, so aName must not be null; both Apply methods test for
    // that before they call.
    return !*aName || strcmp(aName, "<Modified>") == 0 || strcmp(aName, "<Custom>") == 0 || strcmp(aName, "<empty>") == 0;
  }

  // A null record or a missing member gives an empty string, which the preset code then treats as
  // a map without a preset name. The quotes are stripped so that the text can be compared with
  // preset names and stored again through StoreText.
  KC_String locText(VelmType* aRecord, const char* aMember)
  {
    VelmType* locMember = aRecord ? InstanceSupport::Member(aRecord, aMember) : nullptr;
    return locMember ? VelmType::StripQuotes(locMember->GetValue()) : KC_String();
  }

  // The thumbnail centred on a black 70 x 32 picture, cut at its edges.
  KC_Image* locPresetImage(KC_Image* aThumbnail)
  {
    const int W = CEnvironmentAtmospherePage::PRESET_IMAGE_WIDTH;
    const int H = CEnvironmentAtmospherePage::PRESET_IMAGE_HEIGHT;
    // 32 bits per pixel is what the 4-byte steps of the copy below rely on. The caller owns the
    // returned image.
    KC_Image* locImage = KC_Image::CreateImage(32, W, H);
    if (!locImage)
      return nullptr;
    locImage->Fill(0);
    // The conversion makes a separate image that is deleted below; aThumbnail itself stays with
    // the caller. Without a thumbnail the plain black picture is the result, which is how the
    // "<Modified>" entry gets its image.
    KC_Image* locSource = aThumbnail ? aThumbnail->CreateConvertedImage(32) : nullptr;
    if (!locSource)
      return locImage;
    // Goes negative for a thumbnail larger than the picture. A width of 100 gives 35 - 50 = -15,
    // so source columns 0 to 14 and 85 to 99 fall outside and are skipped; a width of 64 starts at
    // column 3.
    const int locLeft = W / 2 - int(locSource->GetWidth()) / 2;
    const int locTop = H / 2 - int(locSource->GetHeight()) / 2;
    for (int y = 0; y < int(locSource->GetHeight()); ++y)
      for (int x = 0; x < int(locSource->GetWidth()); ++x)
      {
        const int locX = locLeft + x;
        const int locY = locTop + y;
        if (locX < 0 || locY < 0 || locX >= W || locY >= H)
          continue;
        // Both images are addressed as rows without padding: pixel (x, y) lies at (y * width + x)
        // * 4.
        memcpy(locImage->GetData() + (size_t(locY) * W + locX) * 4,
               locSource->GetData() + (size_t(y) * locSource->GetWidth() + x) * 4, 4);
      }
    delete locSource;
    return locImage;
  }
}

// Both dialogs receive this page before the constructor body has run, so at that point no control
// ids or fog items are registered yet.
CEnvironmentAtmospherePage::CEnvironmentAtmospherePage()
  : CEnvironmentSettingsPage(DIALOG_ID, "Atmosphere"),
    myCloudDialog(new CDlgEnvironmentAdvancedCloud(this)),
    mySunFlareDialog(new CDlgEnvironmentAdvancedSunFlare(this))
{
  myBrowseFile = &ZavedGuiUtils::BrowseDirectory;
  // The ids collected in myControlIds are the page's operable controls; a new control of this kind
  // belongs in this list too.
  const int locIds[] = {IDC_SKY_MODEL_BROWSE, IDC_PRECIPITATION_BROWSE, IDC_PRECIPITATION_CLEAR, IDC_CLOUD_PRESET,
                        IDC_ADVANCED_CLOUDS, IDC_SUN_FLARE_PRESET, IDC_ADVANCED_SUN_FLARE, IDC_FOG_COLOR,
                        IDC_SUN_FOG_COLOR, IDC_FOG_START, IDC_FOG_END, IDC_FOG_THRESHOLD_SLIDER,
                        IDC_FOG_THRESHOLD_EDIT, IDC_FOG_EXPONENT_SLIDER, IDC_FOG_EXPONENT_EDIT,
                        IDC_WIND_DIRECTION_SLIDER, IDC_WIND_DIRECTION_EDIT, IDC_WIND_SPEED_SLIDER,
                        IDC_WIND_SPEED_EDIT, IDC_EXTRACT};
  for (int locId : locIds)
    myControlIds.Add(locId);
  // The two fog items tie an edit, a slider and a record member together with the value range: 0
  // to 0.1 for the threshold, 0 to 4 for the exponent. Fog start and end have no slider and are
  // handled as plain texts in OnEditChange.
  myFogItems.AddItem(IDC_FOG_THRESHOLD_EDIT, IDC_FOG_THRESHOLD_SLIDER, "myFogThreshold", 0.0f, 0.1f, nullptr, -1, -1);
  myFogItems.AddItem(IDC_FOG_EXPONENT_EDIT, IDC_FOG_EXPONENT_SLIDER, "myFogExponent", 0.0f, 4.0f, nullptr, -1, -1);
}

CEnvironmentAtmospherePage::~CEnvironmentAtmospherePage() = default;

// Records the text even when there is no sink, because WriteWind reads the wind back through
// GetText. It writes nothing to the map; a null text counts as empty.
void CEnvironmentAtmospherePage::SetText(int anId, const char* aText)
{
  myTexts[anId] = aText ? aText : "";
  if (mySink)
    mySink->SetText(anId, aText ? aText : "");
}

// An id that was never set yields a shared empty string, so the returned reference stays valid;
// for the wind edits atoi and atof turn that into 0.
const KC_String& CEnvironmentAtmospherePage::GetText(int anEditId) const
{
  static const KC_String locEmpty;
  auto locIt = myTexts.find(anEditId);
  return locIt == myTexts.end() ? locEmpty : locIt->second;
}

int CEnvironmentAtmospherePage::GetSliderPosition(int aSliderId) const
{
  auto locIt = mySliderPositions.find(aSliderId);
  return locIt == mySliderPositions.end() ? 0 : locIt->second;
}

// The wind lives in the mission stats record, not in the environment record the fog uses. Any
// missing link, from the facade down to the member, gives null, and callers then leave the wind
// alone.
VelmType* CEnvironmentAtmospherePage::GetWind() const
{
  ZavedFacade* locFacade = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  ZavedWorld* locWorld = locFacade ? locFacade->GetOpenWorld() : nullptr;
  MissionStats* locStats = locWorld ? locWorld->GetMissionStats() : nullptr;
  VelmType* locRecord = locStats ? locStats->GetVelmInstance() : nullptr;
  return locRecord ? locRecord->FindMember("myWindDirection") : nullptr;
}

bool CEnvironmentAtmospherePage::OnInitDialog()
{
  myFogItems.DoDataExchange(mySink);
  myFogColorButton.Bind(mySink, IDC_FOG_COLOR);
  mySunFogColorButton.Bind(mySink, IDC_SUN_FOG_COLOR);
  if (mySink)
  {
    mySink->SetSliderRange(IDC_WIND_DIRECTION_SLIDER, 0, 360);
    // The speed slider counts hundredths, as sliders hold whole numbers: position 1250 stands for
    // a speed of 12.5.
    mySink->SetSliderRange(IDC_WIND_SPEED_SLIDER, 0, WIND_SPEED_SLIDER_MAX);
  }
  myCloudDialogShownFlag = false;
  mySunFlareDialogShownFlag = false;
  // The result is kept in a variable so that a failure here does not keep the sun flare dialog
  // from being initialised. RefreshDataReferences and InitControls follow the same pattern.
  const bool locCloudFlag = myCloudDialog->OnInitDialog();
  return mySunFlareDialog->OnInitDialog() && locCloudFlag;
}

bool CEnvironmentAtmospherePage::RefreshDataReferences()
{
  CEnvironmentSettingsPage::RefreshDataReferences();
  const bool locCloudsFlag = myCloudDialog->RefreshDataReferences();
  const bool locSunFlag = mySunFlareDialog->RefreshDataReferences();
  // The base class call above has to come first, since it is what brings myEnvironment up to date
  // for this test.
  SetUsable(myEnvironment != nullptr);
  ShowWind();
  return locCloudsFlag && locSunFlag;
}

bool CEnvironmentAtmospherePage::InitControls()
{
  myFogItems.OnInitDialog();
  myFogColorButton.Setup("myFogColor", int(ATMOSPHERE), false, "Choose Color");
  mySunFogColorButton.Setup("mySunFogColor", int(ATMOSPHERE), false, "Choose Color");
  // The lists must be filled before a preset can be selected, because SelectPreset searches them
  // for the name.
  FillPreSetComboBox(TEMPLATE_SUN_FLARE);
  FillPreSetComboBox(TEMPLATE_CLOUDS);
  const bool locCloudFlag = myCloudDialog->InitControls();
  return mySunFlareDialog->InitControls() && locCloudFlag;
}

void CEnvironmentAtmospherePage::OnSetActive()
{
  if (myCloudDialogShownFlag && myShowCloudDialog)
    myShowCloudDialog(true);
  if (mySunFlareDialogShownFlag && myShowSunFlareDialog)
    myShowSunFlareDialog(true);
}

// Hides the advanced dialogs but leaves their shown flags set, so OnSetActive brings back just
// those the user had opened. OnInitDialog clears the flags.
void CEnvironmentAtmospherePage::OnKillActive()
{
  if (myShowCloudDialog)
    myShowCloudDialog(false);
  if (myShowSunFlareDialog)
    myShowSunFlareDialog(false);
}

void CEnvironmentAtmospherePage::OnAdvancedClouds()
{
  myCloudDialogShownFlag = true;
  if (myShowCloudDialog)
    myShowCloudDialog(true);
}

void CEnvironmentAtmospherePage::OnAdvancedSunFlare()
{
  mySunFlareDialogShownFlag = true;
  if (myShowSunFlareDialog)
    myShowSunFlareDialog(true);
}

// Any type other than TEMPLATE_CLOUDS yields the sun flare list, so callers must pass one of the
// two types.
const std::vector<CEnvironmentAtmospherePage::PresetItem>& CEnvironmentAtmospherePage::GetPresets(
  int aTemplateType) const
{
  return aTemplateType == TEMPLATE_CLOUDS ? myCloudPresets : mySunFlarePresets;
}

int CEnvironmentAtmospherePage::GetPresetSelection(int aTemplateType) const
{
  return aTemplateType == TEMPLATE_CLOUDS ? myCloudSelection : mySunFlareSelection;
}

// Replaces the list and drops the selection to -1, since an index into the old list means nothing
// in the new one. Whoever refills has to select a preset again afterwards.
void CEnvironmentAtmospherePage::FillPreSetComboBox(int aTemplateType)
{
  if (aTemplateType != TEMPLATE_CLOUDS && aTemplateType != TEMPLATE_SUN_FLARE)
  {
    KC_ASSERT_TEXT(false, "0 && \"Invalid template type when filling preset combo box\"");
    return;
  }
  (aTemplateType == TEMPLATE_CLOUDS ? myCloudSelection : mySunFlareSelection) = -1;
  (aTemplateType == TEMPLATE_CLOUDS ? myCloudPresets : mySunFlarePresets) = ListPresets(aTemplateType);
}

// Builds one entry per library name with its centred thumbnail and adds "<Modified>" at the end.
// That entry is added even without a config, so the list is not empty and the map's own values can
// be selected.
std::vector<CEnvironmentAtmospherePage::PresetItem> CEnvironmentAtmospherePage::ListPresets(int aTemplateType)
{
  std::vector<PresetItem> locItems;
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  if (locConfig)
  {
    const KC_GrowingArray<KC_String>& locNames =
      locConfig->GetAllNamesForTemplateType(aTemplateType, true, true, false);
    for (int i = 0; i < locNames.Count(); ++i)
    {
      KC_Image* locThumbnail = locConfig->GetTemplateThumbnail(locNames[i], aTemplateType, true);
      KC_Image* locImage = locPresetImage(locThumbnail);
      delete locThumbnail;
      if (!locImage)
      {
        // Leaves out just this preset; the entries after it are still listed.
        KC_ERROR("Could not create bitmap for preset");
        continue;
      }
      locItems.push_back(PresetItem{locNames[i], std::shared_ptr<KC_Image>(locImage)});
    }
  }
  KC_Image* locBlack = locPresetImage(nullptr);
  if (!locBlack)
    KC_ERROR("Could not create bitmap for preset");
  locItems.push_back(PresetItem{MODIFIED_PRESET, std::shared_ptr<KC_Image>(locBlack)});
  return locItems;
}

// Returns an index into someItems, or -1. With "warm2" and "warm" listed, "Warm" gives 1 from the
// first pass; with only "warm2" listed, the second pass accepts it as a name starting with "warm"
// and gives 0.
int CEnvironmentAtmospherePage::FindPreset(const std::vector<PresetItem>& someItems, const char* aName)
{
  // An exact (case-blind) name first, so "warm" does not pick "warm2".
  for (size_t i = 0; i < someItems.size(); ++i)
    if (KC_StrCmpNoCase(someItems[i].myName, aName) == 0)
      return int(i);
  // An empty name has length 0 and would match the first entry as a prefix. The Apply methods
  // avoid this by turning it into "<Modified>" before they select.
  const int locLength = int(strlen(aName));
  for (size_t i = 0; i < someItems.size(); ++i)
    if (someItems[i].myName.GetLength() >= locLength && KC_StrCmpNoCase(someItems[i].myName.Left(locLength), aName) == 0)
      return int(i);
  return -1;
}

void CEnvironmentAtmospherePage::SelectPreset(int aTemplateType, const char* aName)
{
  (aTemplateType == TEMPLATE_CLOUDS ? myCloudSelection : mySunFlareSelection) =
    FindPreset(GetPresets(aTemplateType), aName);
}

// A null record is skipped without a word, so callers need not check for an open map; a store that
// fails on an existing record is logged.
void CEnvironmentAtmospherePage::StoreText(VelmType* aRecord, const char* aMember, const char* aText)
{
  if (aRecord && !InstanceSupport::SetText(aRecord, aMember, aText))
    KC_ERROR("Could not store %s in %s", aText, aMember);
}

// Changes only the selection and the preset name in the metadata; unlike ApplyCloudPreset it loads
// no cloud data. Pass aRefillFlag when the library's presets have changed, so that the new name
// can be found in the list.
void CEnvironmentAtmospherePage::SelectCloudPreset(const char* aName, bool aRefillFlag)
{
  if (!aName)
    return;
  if (aRefillFlag)
    FillPreSetComboBox(TEMPLATE_CLOUDS);
  SelectPreset(TEMPLATE_CLOUDS, aName);
  VelmType* locMetadata = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetMetadataVelm() : nullptr;
  StoreText(locMetadata, "myCloudsTemplate", aName);
  // During a load the map is marked by the loading method, and only if the values are applied.
  if (!myLoadingFlag)
    MarkModified();
}

void CEnvironmentAtmospherePage::SelectSunFlarePreset(const char* aName, bool aRefillFlag)
{
  if (!aName)
    return;
  if (aRefillFlag)
    FillPreSetComboBox(TEMPLATE_SUN_FLARE);
  SelectPreset(TEMPLATE_SUN_FLARE, aName);
  VelmType* locMetadata = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetMetadataVelm() : nullptr;
  StoreText(locMetadata, "mySunFlareTemplate", aName);
  if (!myLoadingFlag)
    MarkModified();
}

void CEnvironmentAtmospherePage::OnPresetSelected(int aComboId, int anIndex)
{
  const int locType = aComboId == IDC_CLOUD_PRESET ? TEMPLATE_CLOUDS : TEMPLATE_SUN_FLARE;
  const std::vector<PresetItem>& locItems = GetPresets(locType);
  // "<Modified>" is no preset to load but the state of the map's own values, so choosing it
  // changes nothing.
  if (anIndex < 0 || anIndex >= int(locItems.size()) || locItems[size_t(anIndex)].myName == MODIFIED_PRESET)
    return;
  // A copy rather than a reference, because refilling the list while the preset is applied would
  // destroy the entry it came from.
  const KC_String locName = locItems[size_t(anIndex)].myName;
  if (locType == TEMPLATE_CLOUDS)
    ApplyCloudPreset(locName, nullptr, true);
  else
    ApplySunFlarePreset(locName, nullptr, true);
}

// A library name takes its data from the compiled template and ignores aSource. A special name
// uses aSource, or the map's own clouds if that is null, and is shown as "<Modified>". Without
// anApplyFlag the data is shown, while metadata and modified state stay as they are. Each exit
// after this point has to clear myLoadingFlag, or later fog edits would be ignored.
bool CEnvironmentAtmospherePage::ApplyCloudPreset(const char* aName, VelmType* aSource, bool anApplyFlag)
{
  if (!aName)
    return false;
  myLoadingFlag = true;
  KC_String locName(aName);
  VelmType* locSource = aSource;
  bool locFromPresetFlag = false;
  if (!locIsSpecialPreset(aName))
  {
    // A name that is not listed ends quietly, before anything is compiled; a listed one that fails
    // to compile gets a message.
    if (!IsListedTemplate(aName, TEMPLATE_CLOUDS))
    {
      myLoadingFlag = false;
      return false;
    }
    VelmType* locTemplate = ZavedConfig::GetInstance()->CompileAndGetTemplate(aName, TEMPLATE_CLOUDS, true);
    if (!locTemplate)
    {
      if (myShowMessage)
        myShowMessage("Failed to load clouds template", "Error");
      myLoadingFlag = false;
      return false;
    }
    locSource = locTemplate->FindMember("myCloudsData");
    locFromPresetFlag = true;
  }
  else
  {
    if (!locSource)
      locSource = myCloudsData;
    locName = MODIFIED_PRESET;
  }
  // Reached with null when the template has no myCloudsData or the map has no clouds. Selection
  // and metadata are still untouched here, so a failure leaves the old preset in place.
  if (!locSource)
  {
    myLoadingFlag = false;
    return false;
  }
  SelectPreset(TEMPLATE_CLOUDS, locName);
  if (anApplyFlag)
  {
    VelmType* locMetadata = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetMetadataVelm() : nullptr;
    StoreText(locMetadata, "myCloudsTemplate", locName);
    MarkModified();
  }
  myCloudDialog->LoadCloudSystems(locSource, anApplyFlag, locFromPresetFlag);
  myLoadingFlag = false;
  return true;
}

// Chooses its source as ApplyCloudPreset does, but leaves myLoadingFlag as it finds it, so a
// surrounding LoadEnvironmentForPage still counts as loading afterwards.
bool CEnvironmentAtmospherePage::ApplySunFlarePreset(const char* aName, VelmType* aSource, bool anApplyFlag)
{
  if (!aName)
    return false;
  KC_String locName(aName);
  VelmType* locSource = aSource;
  bool locFromPresetFlag = false;
  if (!locIsSpecialPreset(aName))
  {
    if (!IsListedTemplate(aName, TEMPLATE_SUN_FLARE))
      return false;
    VelmType* locTemplate = ZavedConfig::GetInstance()->CompileAndGetTemplate(aName, TEMPLATE_SUN_FLARE, true);
    if (!locTemplate)
    {
      if (myShowMessage)
        myShowMessage("Failed to load sun flare template", "Error");
      return false;
    }
    locSource = locTemplate->FindMember("mySunData");
    locFromPresetFlag = true;
  }
  else
  {
    if (!locSource)
      locSource = mySunData;
    locName = MODIFIED_PRESET;
  }
  if (!locSource)
    return false;
  SelectPreset(TEMPLATE_SUN_FLARE, locName);
  if (anApplyFlag)
  {
    VelmType* locMetadata = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetMetadataVelm() : nullptr;
    StoreText(locMetadata, "mySunFlareTemplate", locName);
    MarkModified();
  }
  mySunFlareDialog->LoadSunData(locSource, anApplyFlag, locFromPresetFlag);
  return true;
}

// A null aTemplateName loads the open map's own records, any other name a compiled template. With
// anApplyFlag the values are also written to the map; without it they are only shown. False means
// that the source could not be used, and then no control has been changed.
bool CEnvironmentAtmospherePage::LoadEnvironmentForPage(const char* aTemplateName, bool anApplyFlag)
{
  myLoadingFlag = true;
  VelmType* locEnvironment = nullptr;
  VelmType* locSunData = nullptr;
  VelmType* locCloudsData = nullptr;
  KC_String locSunFlarePreset;
  KC_String locCloudPreset;
  KC_String locCameraEffect;
  if (!aTemplateName)
  {
    ZavedFacade* locFacade = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
    VelmType* locMetadata = locFacade ? locFacade->GetMetadataVelm() : nullptr;
    locEnvironment = myEnvironment;
    locSunFlarePreset = locText(locMetadata, "mySunFlareTemplate");
    locCloudPreset = locText(locMetadata, "myCloudsTemplate");
    locSunData = mySunData;
    locCloudsData = myCloudsData;
    locCameraEffect = locText(locFacade ? locFacade->GetMapData() : nullptr, "myCameraEffectObject");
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
    locSunFlarePreset = locText(locTemplate, "mySunFlareTemplate");
    locCloudPreset = locText(locTemplate, "myCloudsTemplate");
    locSunData = locTemplate->FindMember("mySunData");
    locCloudsData = locTemplate->FindMember("myCloudsData");
    locCameraEffect = locText(locTemplate, "myCameraEffectObject");
  }
  // Environment and sun data are required, clouds are not: with a special preset name and no cloud
  // data, ApplyCloudPreset falls back to the map's own clouds.
  if (!locEnvironment || !locSunData || (anApplyFlag && !myEnvironment))
  {
    myLoadingFlag = false;
    return false;
  }
  SetText(IDC_SKY_MODEL_EDIT, locText(locEnvironment, "mySkyModel"));
  SetText(IDC_PRECIPITATION_EDIT, locCameraEffect);
  // The null target goes with the show-only case, in which there is no record to write to.
  VelmType* locTarget = anApplyFlag ? myEnvironment : nullptr;
  myFogColorButton.UpdateFromData(locEnvironment, anApplyFlag, locTarget);
  mySunFogColorButton.UpdateFromData(locEnvironment, anApplyFlag, locTarget);
  myFogItems.UpdateFromData(locEnvironment, anApplyFlag, locTarget);
  SetText(IDC_FOG_START, locText(locEnvironment, "myFogStart"));
  SetText(IDC_FOG_END, locText(locEnvironment, "myFogEnd"));
  if (anApplyFlag)
  {
    // When the map itself is the source, these members already hold the values. Colours and slider
    // values were passed on by the UpdateFromData calls above, so just the three plain texts
    // remain to be copied.
    if (locEnvironment != myEnvironment)
      for (const char* locMember : {"mySkyModel", "myFogStart", "myFogEnd"})
        StoreText(myEnvironment, locMember, locText(locEnvironment, locMember));
    // The precipitation is kept in the map data rather than the environment record, so it needs
    // its own store.
    StoreText(ZavedFacade::GetInstance()->GetMapData(), "myCameraEffectObject", locCameraEffect);
    Invoke(ATMOSPHERE);
    MarkModified();
  }
  // Sun flare goes first because ApplyCloudPreset clears myLoadingFlag when it ends. A preset that
  // fails to load does not change the result: the environment values are already in place.
  ApplySunFlarePreset(locSunFlarePreset, locSunData, anApplyFlag);
  ApplyCloudPreset(locCloudPreset, locCloudsData, anApplyFlag);
  myLoadingFlag = false;
  return true;
}

bool CEnvironmentAtmospherePage::OnExtractFromTemplate()
{
  return ExtractFromTemplate(EXTRACT_CAPTION, EXTRACT_PROMPT);
}

// Serves both browse buttons; any id other than the sky model's counts as precipitation.
// Cancelling the file choice changes nothing.
void CEnvironmentAtmospherePage::OnBrowseModel(int aButtonId)
{
  if (!myEnvironment || !myBrowseFile)
    return;
  const bool locSkyFlag = aButtonId == IDC_SKY_MODEL_BROWSE;
  const KC_String locFolder = GetWorkingFolder();
  KC_String locPath;
  if (!myBrowseFile(locFolder, locSkyFlag ? "landscapes/global/skies/" : "landscapes/weather/", "krb", locPath))
    return;
  KC_String locRelative;
  // The map stores model paths relative to the working folder, so a file outside it has no path
  // that could be stored and is refused with a message.
  if (!MakeRelativePath(locPath, locFolder, locRelative))
  {
    KC_ERROR("The model %s lies outside the working folder %s and is not taken", locPath.GetString(),
             locFolder.GetString());
    if (myShowMessage)
      myShowMessage("The chosen model lies outside the working folder.", "Error");
    return;
  }
  if (locSkyFlag)
  {
    SetText(IDC_SKY_MODEL_EDIT, locRelative);
    StoreText(myEnvironment, "mySkyModel", locRelative);
    Invoke(ATMOSPHERE);
  }
  else
  {
    SetText(IDC_PRECIPITATION_EDIT, locRelative);
    StoreText(ZavedFacade::GetInstance()->GetMapData(), "myCameraEffectObject", locRelative);
    Invoke(CAMERA_EFFECT);
  }
  if (!myLoadingFlag)
    MarkModified();
}

void CEnvironmentAtmospherePage::OnClearPrecipitation()
{
  if (!ZavedFacade::HasInstance() || !ZavedFacade::GetInstance()->GetMapData())
    return;
  // Stores the marker text "<empty>" rather than an empty string, and the edit shows the same
  // text.
  StoreText(ZavedFacade::GetInstance()->GetMapData(), "myCameraEffectObject", "<empty>");
  SetText(IDC_PRECIPITATION_EDIT, "<empty>");
  Invoke(CAMERA_EFFECT);
  if (!myLoadingFlag)
    MarkModified();
}

bool CEnvironmentAtmospherePage::OnFogColorButton(int aButtonId)
{
  if (!myEnvironment)
    return false;
  // Any id other than IDC_FOG_COLOR selects the sun fog button.
  CColorButton& locButton = aButtonId == IDC_FOG_COLOR ? myFogColorButton : mySunFogColorButton;
  if (!locButton.ChooseColor(myEnvironment, true))
    return false;
  // A chosen fog colour changes the map like every other edit.
  MarkModified();
  return true;
}

// Moves only the slider, within its range; the wind vector is computed from the edit's text. A
// direction of 400 puts the slider at 360, and a speed of 12.5 becomes position 1250.
void CEnvironmentAtmospherePage::MoveWindSlider(int anEditId, const char* aText)
{
  if (anEditId == IDC_WIND_DIRECTION_EDIT)
  {
    int locPosition = atoi(aText);
    locPosition = locPosition < 0 ? 0 : (locPosition > 360 ? 360 : locPosition);
    mySliderPositions[IDC_WIND_DIRECTION_SLIDER] = locPosition;
    if (mySink)
      mySink->SetSliderPos(IDC_WIND_DIRECTION_SLIDER, locPosition);
    return;
  }
  double locSpeed = atof(aText) * 100.0;
  // Rounds to the nearest step, since a cast alone would cut off: 0.29 * 100 is slightly below 29
  // in binary and would land on 28.
  locSpeed = locSpeed < 0.0 ? std::ceil(locSpeed - 0.5) : std::floor(locSpeed + 0.5);
  // The limits are compared as doubles before the cast, because converting a value too large for
  // an int is undefined.
  const int locPosition = locSpeed < 0.0 ? 0 : (locSpeed > double(WIND_SPEED_SLIDER_MAX) ? int(WIND_SPEED_SLIDER_MAX)
                                                                                : int(locSpeed));
  mySliderPositions[IDC_WIND_SPEED_SLIDER] = locPosition;
  if (mySink)
    mySink->SetSliderPos(IDC_WIND_SPEED_SLIDER, locPosition);
}

void CEnvironmentAtmospherePage::OnEditChange(int anEditId, const char* aText)
{
  if (!aText)
    return;
  // Must come before the switch, as WriteWind takes direction and speed from myTexts and not from
  // aText.
  myTexts[anEditId] = aText;
  const bool locFogFlag = anEditId == IDC_FOG_THRESHOLD_EDIT || anEditId == IDC_FOG_EXPONENT_EDIT ||
                          anEditId == IDC_FOG_START || anEditId == IDC_FOG_END;
  if (locFogFlag && !myEnvironment)
    return;
  switch (anEditId)
  {
  case IDC_FOG_THRESHOLD_EDIT:
  case IDC_FOG_EXPONENT_EDIT:
    if (myLoadingFlag)
      return;
    MarkModified();
    myFogItems.OnEditChange(myEnvironment, anEditId, aText);
    Invoke(ATMOSPHERE);
    return;
  case IDC_FOG_START:
  case IDC_FOG_END:
    // Filling the page shows the stored values; only the user's typing writes.
    if (myLoadingFlag)
      return;
    StoreText(myEnvironment, anEditId == IDC_FOG_START ? "myFogStart" : "myFogEnd", aText);
    Invoke(ATMOSPHERE);
    MarkModified();
    return;
  case IDC_WIND_DIRECTION_EDIT:
  case IDC_WIND_SPEED_EDIT:
    // Set while OnHScroll passes on a slider move; the slider is then already where it belongs,
    // and moving it from the text would feed the change back.
    if (!myWindSliderSyncFlag)
      MoveWindSlider(anEditId, aText);
    WriteWind();
    return;
  default:
    return;
  }
}

// Fog sliders are done after the first part. A wind slider goes on to write its edit's text and
// calls OnEditChange, so slider and typing reach the map by the same path: position 1250 becomes
// "12.500000".
void CEnvironmentAtmospherePage::OnHScroll(int aSliderId, int aPosition)
{
  if (myLoadingFlag || !myEnvironment)
    return;
  mySliderPositions[aSliderId] = aPosition;
  myFogItems.OnHScroll(myEnvironment, aSliderId, aPosition);
  Invoke(ATMOSPHERE);
  MarkModified();
  if (aSliderId != IDC_WIND_DIRECTION_SLIDER && aSliderId != IDC_WIND_SPEED_SLIDER)
    return;
  KC_String locText;
  if (aSliderId == IDC_WIND_DIRECTION_SLIDER)
    locText.Format("%d", aPosition);
  else
    locText.Format("%f", double(aPosition) * 0.01);
  // The edit follows the slider without moving it back.
  myWindSliderSyncFlag = true;
  const int locEdit = aSliderId == IDC_WIND_DIRECTION_SLIDER ? IDC_WIND_DIRECTION_EDIT : IDC_WIND_SPEED_EDIT;
  SetText(locEdit, locText);
  OnEditChange(locEdit, locText);
  myWindSliderSyncFlag = false;
}

// Turns direction and speed into a vector on the ground plane, with 0 degrees along myZ and 90
// along myX: direction 90 and speed 5 give myX 5 and myZ about 0. Both texts must be current,
// since each call writes the whole vector.
void CEnvironmentAtmospherePage::WriteWind()
{
  VelmType* locWind = GetWind();
  if (!locWind)
    return;
  const double locDirection = double(atoi(GetText(IDC_WIND_DIRECTION_EDIT))) * 3.14159265358979323846 / 180.0;
  const double locSpeed = atof(GetText(IDC_WIND_SPEED_EDIT));
  InstanceSupport::SetFloat(locWind, "myX", float(locSpeed * std::sin(locDirection)));
  // The member is optional in the record; where it exists it is zeroed, so the wind stays
  // horizontal.
  if (locWind->FindMember("myY"))
    InstanceSupport::SetFloat(locWind, "myY", 0.0f);
  InstanceSupport::SetFloat(locWind, "myZ", float(locSpeed * std::cos(locDirection)));
  Invoke(ATMOSPHERE);
}

void CEnvironmentAtmospherePage::ShowWind()
{
  VelmType* locWind = GetWind();
  if (!locWind)
    return;
  VelmType* locY = locWind->FindMember("myY");
  const float locX = locWind->GetMemberValueFloat("myX");
  const float locZ = locWind->GetMemberValueFloat("myZ");
  const float locYValue = locY ? locY->GetValueFloat() : 0.0f;
  // The arguments are x before z, matching the sine and cosine in WriteWind. The result runs from
  // -180 to 180, so myX -3 with myZ 0 gives -90, which becomes 270 below.
  double locDegrees = double(std::atan2(locX, locZ)) * 57.29578;
  locDegrees = locDegrees < 0.0 ? std::ceil(locDegrees - 0.5) : std::floor(locDegrees + 0.5);
  int locDirection = int(locDegrees) % 360;
  if (locDirection < 0)
    locDirection += 360;
  // The length includes myY, so the speed survives when WriteWind flattens the vector: (3, 4, 0)
  // shows direction 90 and speed 5 and is written back as (5, 0, 0).
  const double locSpeed = std::sqrt(double(locX) * locX + double(locYValue) * locYValue + double(locZ) * locZ);
  KC_String locDirectionText;
  locDirectionText.Format("%d", locDirection);
  KC_String locSpeedText;
  locSpeedText.Format("%f", locSpeed);
  // Showing the texts writes the vector back, as typing them would.
  SetText(IDC_WIND_DIRECTION_EDIT, locDirectionText);
  // The speed has to be in place before the direction's OnEditChange, which already writes the
  // whole vector; otherwise the new direction would be combined with the previous speed.
  myTexts[IDC_WIND_SPEED_EDIT] = locSpeedText;
  OnEditChange(IDC_WIND_DIRECTION_EDIT, locDirectionText);
  SetText(IDC_WIND_SPEED_EDIT, locSpeedText);
  OnEditChange(IDC_WIND_SPEED_EDIT, locSpeedText);
}
