/*
 * Edits the variables of one mood through controls built from a table, plus a few built by hand
 * for bloom and precipitation. DoDataExchange creates the controls once; LoadData refreshes them
 * and subscribes the editor to mood selection and mood removal. A selection event or a direct
 * SetMood call swaps the current mood, refills the bloom list and updates the controls. User input
 * arrives by control id in the OnSelChange, OnHScroll, OnEditChange and OnClick methods, which
 * hand it to the matching control or to a handler of the dialog. Text goes out through mySink, and
 * myShow runs after the mood has changed; both are optional.
 */
#include "cdlgmodelessmoodvariableeditor.h"

#include "cenvironmentsettingspage.h"
#include "instancesupport.h"
#include "kc_debug.h"
#include "moodvariablecontrols.h"
#include "velmtype.h"
#include "zavedcontrolsink.h"
#include "zavedfacade.h"
#include "zavedguiutils.h"
#include "zavedmood.h"
#include "zavedmoodvariable.h"

#include <cstring>
#include <iterator>

const char* const CDlgModelessMoodVariableEditor::PERSISTENCE_NAME = "MoodVariableEditorDialog";

namespace
{
  using D = CDlgModelessMoodVariableEditor;
  // The kind of a variable, passed as a plain number to the combo boxes and to
  // GetOrCreateVariable.
  enum { TYPE_DECIMAL = 0, TYPE_COLOUR = 1, TYPE_FILE_AND_TEXT = 2 };

  // Each row yields one set of controls that share a variable name. An edit id of -1 marks a
  // colour row, which gets a button and a combo box; other rows get a slider, an edit and a combo
  // box. The ids must stay unique across the table, because FindControl returns the first match.
  const D::Row locRows[] = {
    {2410, 2409, -1, "myClouds.myLayer0.myBacklightColor", 0, 255, "Clouds", "Backlight color:"},
    {2412, 2411, -1, "myClouds.myLayer0.myColorDark", 0, 255, "Clouds", "Dark color:"},
    {2414, 2413, -1, "myClouds.myLayer0.myColorLight", 0, 255, "Clouds", "Light color:"},
    {2443, 2444, 2445, "myCloud.myWindSpeedScale", 0, 10, "Clouds", "Speed scale"},
    {2446, 2447, 2448, "myClouds.myLayer0.myBacklightBase", 0, 10, "Clouds", "Backlight base"},
    {2449, 2450, 2451, "myClouds.myLayer0.myBacklightTopLightScale", 0, 10, "Clouds", "B.L. top light scale:"},
    {2452, 2453, 2454, "myClouds.myLayer0.myBacklightAlphaInvertBase", 0, 10, "Clouds", "B.L. alpha invert base:"},
    {2455, 2456, 2457, "myClouds.myLayer0.myBacklightAlphaInvertScale", 0, 10, "Clouds", "B.L. alpha invert scale:"},
    {2458, 2459, 2460, "myClouds.myLayer0.myBacklightAlphaScale", 0, 10, "Clouds", "B.L. alpha scale:"},
    {2461, 2462, 2463, "myClouds.myLayer0.myBacklightExponent", 0, 10, "Clouds", "B.L. exponent:"},
    {2464, 2465, 2466, "myClouds.myLayer0.myBacklightSideFactor", 0, 1, "Clouds", "B.L. side factor:"},
    {2467, 2468, 2469, "myClouds.myLayer0.myTransparency", 0, 1, "Clouds", "Transparancy:"},
    {2470, 2471, 2472, "myClouds.myLayer0.myBottomShade", 0, 1, "Clouds", "Bottom shade:"},
    {2473, 2474, 2475, "myClouds.myLayer0.myClusterShade", 0, 2, "Clouds", "Cluster shade:"},
    {2476, 2477, 2478, "myClouds.myLayer0.mySideScale", 0, 10, "Clouds", "Side scale:"},
    {2479, 2480, 2481, "myClouds.myLayer0.mySunOcclusionExponent", 0, 10, "Clouds", "Sun occlusion exp:"},
    {2405, 2403, -1, "myFog.myColor", 0, 255, "Fog", "Color:"},
    {2408, 2407, -1, "myFog.myColor2Sun", 0, 255, "Fog", "Sun color:"},
    {2421, 2417, 2418, "myFog.myFogStart", 0, 5000, "Fog", "Fog start:"},
    {2422, 2423, 2424, "myFog.myFogEnd", 0, 50000, "Fog", "Fog end:"},
    {2425, 2426, 2427, "myFog.myFogExponent", 0.2f, 8, "Fog", "Fog exponent:"},
    {2428, 2429, 2430, "myFog.myFogThreshold", 0, 1, "Fog", "Fog threshold:"},
    {2406, 2404, -1, "mySun.myAmbientColor", 0, 255, "Sun", "Ambient color:"},
    {2420, 2419, -1, "mySun.myColor", 0, 255, "Sun", "Color:"},
    {2431, 2432, 2433, "mySun.myOverbrightFactor", 0, 1, "Sun", "Overbright factor:"},
    {2434, 2435, 2436, "mySun.myMaxSizeScale", 0, 10, "Sun", "Max size scale:"},
    {2437, 2438, 2439, "mySun.myCoinSizeScale", 0, 10, "Sun", "Coin size scale"},
    {2416, 2415, -1, "mySky.myColor", 0, 255, "Sky", "Color:"},
    {2483, 2482, -1, "myWater.myColorScale", 0, 255, "Water", "Color scale:"},
    {2484, 2485, 2486, "myWater.myRippleSoftener", 0, 1, "Water", "Ripple softener:"},
    {2487, 2488, 2489, "myWater.mySpecExponent", 0, 1000, "Water", "Specular exponent:"},
    {2490, 2491, 2492, "myWater.mySunReflectionScale", 0, 5, "Water", "Sun reflection scale:"},
    {2494, 2493, -1, "myWarFilter.myLevels", 0, 2, "Warfilter", "Levels:"},
    {2495, 2496, 2497, "myWarFilter.myStrength", 0, 1, "Warfilter", "Strength:"},
    {2498, 2499, 2500, "myWarFilter.mySaturation", 0, 2, "Warfilter", "Saturation:"},
    {2501, 2502, 2503, "myWarFilter.myNoise", 0, 1, "Warfilter", "Noise:"},
    {2504, 2505, 2506, "myWarFilter.myLevels.Low", 0, 255, "Warfilter", "Low:"},
    {2507, 2508, 2509, "myWarFilter.myLevels.High", 0, 255, "Warfilter", "Hight:"},
  };
  const char* const locBloomVariable = "myBloom.mySetup";
  const char* const locWeatherVariable = "myCameraEffectObject.mySetup";
}

// Hands out the static table itself, so the pointer stays valid and the caller must not free it.
const CDlgModelessMoodVariableEditor::Row* CDlgModelessMoodVariableEditor::GetRows(int& aCountOut)
{
  aCountOut = int(std::size(locRows));
  return locRows;
}

CDlgModelessMoodVariableEditor::CDlgModelessMoodVariableEditor()
{
  myBrowseFile = &ZavedGuiUtils::BrowseDirectory;
}

CDlgModelessMoodVariableEditor::~CDlgModelessMoodVariableEditor()
{
  // Either singleton may already be gone when the dialog is destroyed, so each is asked for only
  // if it still exists.
  if (MoodEditor::HasInstance())
    MoodEditor::GetInstance()->Unsubscribe(this);
  if (ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->Unsubscribe(this);
}

bool CDlgModelessMoodVariableEditor::DoDataExchange()
{
  // A second run would add another control for every id, and FindControl would only ever reach the
  // first of each pair.
  if (!myControls.empty())
  {
    KC_ERROR("CDlgModelessMoodVariableEditor::DoDataExchange(): the controls exist already");
    return false;
  }
  for (const Row& r : locRows)
  {
    MoodVarComboBox* locCombo = new MoodVarComboBox;
    if (r.myEdit == -1)
    {
      MoodVarRGBColorButton* locButton = new MoodVarRGBColorButton;
      // The last argument is true only for a colour row whose maximum is 2, which is the
      // myWarFilter.myLevels row; the colour rows that end at 255 pass false. Slider rows with a
      // maximum of 2, such as myWarFilter.mySaturation, never come here.
      locButton->Setup(this, r.myValue, r.myVariable, r.myMax == 2.0f);
      myControls.emplace_back(locButton);
      locCombo->AddDependent(r.myValue);
      locCombo->Setup(this, r.myCombo, r.myVariable, TYPE_COLOUR);
    }
    else
    {
      MoodVarSlider* locSlider = new MoodVarSlider;
      MoodVarDecimalEdit* locEdit = new MoodVarDecimalEdit;
      // The slider and the edit are given each other's pointer, so both have to exist before
      // either is set up. myControls owns them both and keeps them for as long as the dialog
      // lives.
      locSlider->Setup(this, r.myValue, r.myVariable, r.myMin, r.myMax, locEdit);
      locEdit->Setup(this, r.myEdit, r.myVariable, locSlider);
      myControls.emplace_back(locSlider);
      myControls.emplace_back(locEdit);
      locCombo->AddDependent(r.myValue);
      locCombo->AddDependent(r.myEdit);
      locCombo->Setup(this, r.myCombo, r.myVariable, TYPE_DECIMAL);
    }
    // The combo box goes in after the controls that depend on it, so RefreshControls updates it
    // last within its row.
    myControls.emplace_back(locCombo);
  }
  // Bloom: the interpolation time, its state box and the active setup list (a plain box of the dialog).
  MoodVarFileTextDecimalEdit* locBloomTime = new MoodVarFileTextDecimalEdit;
  locBloomTime->Setup(this, IDC_BLOOM_TIME, locBloomVariable, 1);
  myControls.emplace_back(locBloomTime);
  MoodVarComboBox* locBloom = new MoodVarComboBox;
  locBloom->Setup(this, IDC_BLOOM_STATE, locBloomVariable, TYPE_FILE_AND_TEXT);
  // The active setup list has no MoodVarControl of its own, so it is only a dependent id here and
  // OnSelChange handles it by id.
  for (int locId : {int(IDC_BLOOM_TIME), int(IDC_ACTIVE_BLOOM)})
    locBloom->AddDependent(locId);
  myControls.emplace_back(locBloom);
  // Precipitation: the model file, the browse button and the interpolation time.
  myModelEdit = new MoodVarFileTextEdit;
  myModelEdit->Setup(this, IDC_MODEL_EDIT, locWeatherVariable, true);
  myControls.emplace_back(myModelEdit);
  MoodVarFileTextDecimalEdit* locTime = new MoodVarFileTextDecimalEdit;
  locTime->Setup(this, IDC_WEATHER_TIME, locWeatherVariable, 1);
  myControls.emplace_back(locTime);
  MoodVarComboBox* locWeather = new MoodVarComboBox;
  locWeather->Setup(this, IDC_WEATHER_STATE, locWeatherVariable, TYPE_FILE_AND_TEXT);
  // The browse button is likewise only an id, which OnClick tests for before it searches the
  // controls.
  for (int locId : {int(IDC_WEATHER_TIME), int(IDC_BROWSE), int(IDC_MODEL_EDIT)})
    locWeather->AddDependent(locId);
  myControls.emplace_back(locWeather);
  return true;
}

// May be called again at any time: the controls refresh on each call, while the flag keeps the
// subscriptions to a single round.
void CDlgModelessMoodVariableEditor::LoadData()
{
  RefreshControls();
  if (mySubscribedFlag)
    return;
  MoodEditor::GetInstance()->Subscribe(MOOD_EDITOR_MOOD_REMOVED, this);
  if (ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->Subscribe(ZE_MOOD_VARIABLE_SELECTED, this);
  mySubscribedFlag = true;
}

// With a mood, its name goes to the edit and back through OnNameChanged, which keeps myNameText
// equal to what is shown. Without one the name is left alone, but every control still updates.
void CDlgModelessMoodVariableEditor::RefreshControls()
{
  if (myMood)
  {
    const KC_String locName = myMood->GetName();
    if (mySink)
      mySink->SetText(IDC_NAME, locName);
    // Writing the name is a change of the edit like any other.
    OnNameChanged(locName);
  }
  for (std::unique_ptr<MoodVarControl>& locControl : myControls)
    locControl->Update();
}

// Null is accepted and detaches the editor from any mood; the bloom list then stays as it was. For
// a real mood the list is filled before the refresh, so myShow finds the names, the selection and
// the controls all in step.
void CDlgModelessMoodVariableEditor::SetMood(ZavedMood* aMood)
{
  myMood = aMood;
  if (aMood)
  {
    ZavedMoodVariable* locVariable =
      MoodEditor::GetInstance()->GetOrCreateVariable(aMood, locBloomVariable, TYPE_FILE_AND_TEXT);
    // A variable of another kind makes the cast null, and an empty name is then looked up instead.
    ZavedMoodVariableFileAndText* locText = dynamic_cast<ZavedMoodVariableFileAndText*>(locVariable);
    FillBloomSetupComboBox(locText ? locText->GetText() : "");
  }
  RefreshControls();
  if (myShow)
    myShow();
}

void CDlgModelessMoodVariableEditor::FillBloomSetupComboBox(const char* aSelectedName)
{
  // Clearing first means that a failed lookup of the setups leaves an empty list with nothing
  // selected, not the names of the previous mood.
  myBloomNames.clear();
  myBloomSelection = -1;
  VelmType* locConfig = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetBloomConfig() : nullptr;
  VelmType* locSetups = locConfig ? locConfig->FindMember("myBloomSetups") : nullptr;
  if (!locSetups)
  {
    KC_ERROR("The mood's bloom setups cannot be listed: there are no bloom setups");
    return;
  }
  for (int i = 0; i < locSetups->GetNumMembers(); ++i)
  {
    VelmType* locName = locSetups->GetMember(i) ? locSetups->GetMember(i)->FindMember("myName") : nullptr;
    // A setup without a name still adds an empty entry, so a position in the list equals the
    // member's index. If the second of three setups has no name, the third is still entry 2.
    const KC_String locText = locName ? VelmType::StripQuotes(locName->GetValue()) : KC_String();
    myBloomNames.push_back(locText);
    // The loop runs on after a match, so the last duplicate wins: for A, B, A and the selected
    // name A, the selection goes from 0 to 2.
    if (aSelectedName && strcmp(locText, aSelectedName) == 0)
      myBloomSelection = i;
  }
}

bool CDlgModelessMoodVariableEditor::Receive(ZavedEventType anEvent, intptr_t anArgument)
{
  // The event carries the mood's pointer as an integer. Other events are ignored, and the result
  // is true either way.
  if (anEvent == ZE_MOOD_VARIABLE_SELECTED)
    SetMood(reinterpret_cast<ZavedMood*>(anArgument));
  return true;
}

bool CDlgModelessMoodVariableEditor::Receive(MoodEditorEvents anEvent, void* anArgument)
{
  if (anEvent != MOOD_EDITOR_MOOD_REMOVED)
  {
    KC_ERROR("CDlgModelessMoodVariableEditor::Receive(): unexpected mood editor event %d", int(anEvent));
    return true;
  }
  // Only the pointers are compared, so removing some other mood leaves the editor untouched. The
  // member is cleared before the refresh because RefreshControls would otherwise ask the removed
  // mood for its name.
  if (anArgument == myMood)
  {
    myMood = nullptr;
    RefreshControls();
    if (myShow)
      myShow();
  }
  return true;
}

// Gives null for an id without a control. The callers pass the result straight to dynamic_cast,
// which turns null into null, so input from an unknown id or the wrong kind of control is dropped.
MoodVarControl* CDlgModelessMoodVariableEditor::FindControl(int aControlId) const
{
  for (const std::unique_ptr<MoodVarControl>& locControl : myControls)
    if (locControl->GetControlId() == aControlId)
      return locControl.get();
  return nullptr;
}

void CDlgModelessMoodVariableEditor::OnSelChange(int aControlId, int anIndex)
{
  if (aControlId == IDC_ACTIVE_BLOOM)
    OnActiveBloomChanged(anIndex);
  else if (MoodVarComboBox* locCombo = dynamic_cast<MoodVarComboBox*>(FindControl(aControlId)))
    locCombo->OnSelChange(anIndex);
}

void CDlgModelessMoodVariableEditor::OnHScroll(int aControlId, int aPosition)
{
  if (MoodVarSlider* locSlider = dynamic_cast<MoodVarSlider*>(FindControl(aControlId)))
    locSlider->OnHScroll(aPosition);
}

void CDlgModelessMoodVariableEditor::OnEditChange(int aControlId, const char* aText)
{
  // The name box is not among myControls, so it is tested for first; the other ids are told apart
  // by the type of their control.
  if (aControlId == IDC_NAME)
    OnNameChanged(aText);
  else if (MoodVarDecimalEdit* locEdit = dynamic_cast<MoodVarDecimalEdit*>(FindControl(aControlId)))
    locEdit->OnEditChange(aText);
  else if (MoodVarFileTextEdit* locFile = dynamic_cast<MoodVarFileTextEdit*>(FindControl(aControlId)))
    locFile->OnEditChange(aText);
  else if (MoodVarFileTextDecimalEdit* locDecimal = dynamic_cast<MoodVarFileTextDecimalEdit*>(FindControl(aControlId)))
    locDecimal->OnEditChange(aText);
}

void CDlgModelessMoodVariableEditor::OnClick(int aControlId)
{
  if (aControlId == IDC_BROWSE)
    OnBrowseModel();
  else if (MoodVarRGBColorButton* locButton = dynamic_cast<MoodVarRGBColorButton*>(FindControl(aControlId)))
    locButton->OnClick();
}

// Called for typing as well as from RefreshControls. Null text counts as empty, and the text is
// kept even when there is no mood to rename.
void CDlgModelessMoodVariableEditor::OnNameChanged(const char* aText)
{
  myNameText = aText ? aText : "";
  if (myMood)
    myMood->SetName(myNameText);
}

void CDlgModelessMoodVariableEditor::OnActiveBloomChanged(int anIndex)
{
  // With three names only 0 to 2 pass; -1, meaning no selection, and 3 are refused before the
  // selection or the mood changes. An empty list refuses every index.
  if (!myMood || anIndex < 0 || anIndex >= int(myBloomNames.size()))
    return;
  myBloomSelection = anIndex;
  ZavedMoodVariable* locVariable =
    MoodEditor::GetInstance()->GetOrCreateVariable(myMood, locBloomVariable, TYPE_FILE_AND_TEXT);
  if (ZavedMoodVariableFileAndText* locText = dynamic_cast<ZavedMoodVariableFileAndText*>(locVariable))
    locText->SetText(myBloomNames[size_t(anIndex)]);
}

void CDlgModelessMoodVariableEditor::OnBrowseModel()
{
  // myModelEdit is null until DoDataExchange has run, in which case BrowseForFile returns false at
  // once.
  BrowseForFile(myModelEdit, "landscapes/weather/");
}

bool CDlgModelessMoodVariableEditor::BrowseForFile(MoodVarFileTextEdit* anEdit, const char* aStartFolder)
{
  if (!anEdit || !myBrowseFile)
    return false;
  // The same folder serves the file dialog and the conversion below, so the chosen path is made
  // relative to the folder the dialog was given.
  const KC_String locFolder = CEnvironmentSettingsPage::GetWorkingFolder();
  KC_String locPath;
  if (!myBrowseFile(locFolder, aStartFolder, "zod", locPath))
    return false;
  KC_String locRelative;
  // A path that cannot be made relative is refused before anything is written, so the edit and the
  // mood keep their former model.
  if (!CEnvironmentSettingsPage::MakeRelativePath(locPath, locFolder, locRelative))
  {
    KC_ERROR("The model %s lies outside the working folder %s and is not taken", locPath.GetString(),
             locFolder.GetString());
    if (myShowMessage)
      myShowMessage("The chosen model lies outside the working folder.", "Error");
    return false;
  }
  if (mySink)
    mySink->SetText(anEdit->GetControlId(), locRelative);
  // The control is told of the path directly, so the change reaches it even when there is no sink
  // to show the text.
  anEdit->OnEditChange(locRelative);
  return true;
}
