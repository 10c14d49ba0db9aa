/*
 * Runs the map's post effect filters, its bloom setup, the global destruction multiplier and the
 * list of moods with a preview slider. Filter changes go straight into the map's low-end and
 * high-end records, while the multiplier lives in the mission stats record. The mood list mirrors
 * the mood editor by index: changes are asked of that editor, and its events come back through
 * Receive, which rebuilds the list. List and preview slider drive each other through
 * UpdatePreviewFromList and UpdateMoodPreview. LoadEnvironmentForPage gathers everything from the
 * map or a template, and must add the bloom file's setups before a setup can be selected by name.
 */
#include "cenvironmentposteffectspage.h"

#include "cdlgbloomeditor.h"
#include "guidispatcher.h"
#include "instancesupport.h"
#include "kc_debug.h"
#include "missionstats.h"
#include "velmtype.h"
#include "za3d_moodmanager.h"
#include "zavedconfig.h"
#include "zavedcontrolsink.h"
#include "zavedenvironmentfunctioninvoker.h"
#include "zavedfacade.h"
#include "zavedmood.h"
#include "zavedrender.h"
#include "zavedworld.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

const char* const CEnvironmentPostEffectsPage::EXTRACT_CAPTION = "Extract Post Effects From Template";
const char* const CEnvironmentPostEffectsPage::EXTRACT_PROMPT =
  "Choose which environment template to extract post effects settings from:";

namespace
{
  using Fn = ZavedEnvironmentFunctionInvoker;

  // Gives an empty string for a null record or an absent member, so callers can pass on a lookup
  // that failed.
  KC_String locText(VelmType* aRecord, const char* aMember)
  {
    VelmType* locMember = aRecord ? InstanceSupport::Member(aRecord, aMember) : nullptr;
    return locMember ? VelmType::StripQuotes(locMember->GetValue()) : KC_String();
  }

  VelmType* locMapData() { return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetMapData() : nullptr; }

  // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. A bare cast would cut off instead,
  // and 0.29 * 100.0, which is slightly below 29 as a double, would become 28.
  int locRoundHalfAway(double aValue)
  {
    return int(aValue < 0.0 ? std::ceil(aValue - 0.5) : std::floor(aValue + 0.5));
  }
}

CEnvironmentPostEffectsPage::CEnvironmentPostEffectsPage()
  : CEnvironmentSettingsPage(DIALOG_ID, "PostFX"), myBloomEditor(new CDlgBloomEditor(this))
{
  struct FilterItem
  {
    int myEdit;
    int mySlider;
    const char* myMember;
    float myMax;
  };
  // Every range starts at 0; the last column is its upper end.
  const FilterItem locItems[] = {
    {2177, 2172, "myStrength", 1},   {2176, 2171, "myLevels.myR", 1}, {2164, 2168, "myLevels.myG", 1},
    {2202, 2197, "myLevels.myB", 1}, {2175, 2170, "myLevelsHigh", 255}, {2163, 2167, "myLevelsLow", 255},
    {2200, 2195, "mySaturation", 2},
  };
  for (const FilterItem& i : locItems)
    myFilterItems.AddItem(i.myEdit, i.mySlider, i.myMember, 0, i.myMax, nullptr, Fn::LOWEND_POST_EFFECT, 0);
}

CEnvironmentPostEffectsPage::~CEnvironmentPostEffectsPage()
{
  // The mood editor holds this page's address, so a page that went away while subscribed would
  // leave it a dangling pointer. HasInstance covers an editor that is already gone.
  if (mySubscribedFlag && MoodEditor::HasInstance())
    MoodEditor::GetInstance()->Unsubscribe(this);
}

bool CEnvironmentPostEffectsPage::OnInitDialog(ZavedControlSink* aBloomSink)
{
  // The flag keeps a second OnInitDialog from subscribing the page twice.
  if (!mySubscribedFlag)
  {
    MoodEditor* locMoods = MoodEditor::GetInstance();
    for (MoodEditorEvents e : {MOOD_EDITOR_MOOD_NAME_CHANGED, MOOD_EDITOR_MOOD_ADDED, MOOD_EDITOR_MOOD_REMOVED,
                               MOOD_EDITOR_MOODS_RELOADED, MOOD_EDITOR_MOODS_REORDERED})
      locMoods->Subscribe(e, this);
    mySubscribedFlag = true;
  }
  myBloomEditor->SetSink(aBloomSink ? aBloomSink : myBloomSink);
  if (!myBloomEditor->OnInitDialog())
    return false;
  myAdvancedShownFlag = false;
  myFilterItems.DoDataExchange(mySink);
  if (mySink)
  {
    mySink->SetSliderRange(IDC_DESTRUCTION_SLIDER, 0, SLIDER_MAX);
    mySink->SetSliderRange(IDC_PREVIEW, 0, SLIDER_MAX);
  }
  return true;
}

// Walks from the facade to the stats and gives null as soon as one link is absent, so callers have
// a single result to test.
VelmType* CEnvironmentPostEffectsPage::MissionStatsRecord()
{
  ZavedFacade* locFacade = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  ZavedRender* locRender = locFacade ? locFacade->GetRenderer() : nullptr;
  ZavedWorld* locWorld = locRender ? locRender->GetWorld() : nullptr;
  MissionStats* locStats = locWorld ? locWorld->GetMissionStats() : nullptr;
  return locStats ? locStats->GetVelmInstance() : nullptr;
}

bool CEnvironmentPostEffectsPage::RefreshDataReferences()
{
  VelmType* locStats = MissionStatsRecord();
  if (VelmType* locMultiplier = locStats ? locStats->FindMember("myGlobalDestructionMultiplier") : nullptr)
  {
    KC_String locText;
    locText.Format("%f", double(locMultiplier->GetValueFloat()));
    if (mySink)
      mySink->SetText(IDC_DESTRUCTION_EDIT, locText);
    // mySuppressSliderFlag is not set here, so this call also moves the slider to the stored
    // value. It writes the number back to the record too, as it reads after formatting with "%f".
    OnDestructionEdit(locText);
  }
  CEnvironmentSettingsPage::RefreshDataReferences();
  VelmType* locMap = locMapData();
  // Both records are required because OnHScroll writes each filter change to the two of them.
  SetUsable(locMap && locMap->FindMember("myLowendPostEffectData") && locMap->FindMember("myHighendPostEffectData"));
  return true;
}

bool CEnvironmentPostEffectsPage::InitControls()
{
  myFilterItems.OnInitDialog();
  return true;
}

void CEnvironmentPostEffectsPage::OnSetActive()
{
  if (myAdvancedShownFlag && myShowBloomEditor)
    myShowBloomEditor(true);
}

void CEnvironmentPostEffectsPage::OnKillActive()
{
  if (myShowBloomEditor)
    myShowBloomEditor(false);
}

void CEnvironmentPostEffectsPage::OnAdvancedBloom()
{
  myAdvancedShownFlag = true;
  if (myShowBloomEditor)
    myShowBloomEditor(true);
}

bool CEnvironmentPostEffectsPage::Receive(MoodEditorEvents anEvent, void*)
{
  switch (anEvent)
  {
  case MOOD_EDITOR_MOOD_REMOVED:
  case MOOD_EDITOR_MOOD_ADDED:
  case MOOD_EDITOR_MOOD_NAME_CHANGED:
  case MOOD_EDITOR_MOODS_RELOADED:
    UpdateMoodPreview();
    RefillMoodList();
    return true;
  case MOOD_EDITOR_MOODS_REORDERED:
    // The preview is left alone here; OnMoveMood refreshes it itself once its selection has
    // followed the moved mood.
    RefillMoodList();
    return true;
  default:
    KC_ERROR("CEnvironmentPostEffectsPage::Receive(): unknown mood editor event %d", int(anEvent));
    return true;
  }
}

// A null name keeps the present selection, while a name that matches nothing clears it to -1. An
// empty name with no exact match takes the first setup, since every name begins with it.
void CEnvironmentPostEffectsPage::SelectSetupName(const char* aName)
{
  if (!aName)
    return;
  // An exact (case-blind) name first, so "warm" does not pick "warm2";
  // only then the first name starting with it.
  const int locLength = int(strlen(aName));
  mySetupSelection = -1;
  for (size_t i = 0; i < mySetupNames.size() && mySetupSelection < 0; ++i)
    if (KC_StrCmpNoCase(mySetupNames[i], aName) == 0)
      mySetupSelection = int(i);
  for (size_t i = 0; i < mySetupNames.size() && mySetupSelection < 0; ++i)
    if (mySetupNames[i].GetLength() >= locLength && KC_StrCmpNoCase(mySetupNames[i].Left(locLength), aName) == 0)
      mySetupSelection = int(i);
}

void CEnvironmentPostEffectsPage::AddSetupName(const char* aName)
{
  if (aName)
    mySetupNames.push_back(aName);
}

void CEnvironmentPostEffectsPage::RenameSetupName(const char* anOldName, const char* aNewName)
{
  for (size_t i = 0; i < mySetupNames.size(); ++i)
    if (mySetupNames[i] == anOldName)
    {
      mySetupNames[i] = aNewName;
      // The renamed setup also becomes the selected one, whatever was selected before.
      mySetupSelection = int(i);
      return;
    }
}

void CEnvironmentPostEffectsPage::RemoveSetupName(const char* aName)
{
  for (size_t i = 0; i < mySetupNames.size(); ++i)
    if (mySetupNames[i] == aName)
    {
      mySetupNames.erase(mySetupNames.begin() + int(i));
      // Keeps the selection on the same setup although the indices shift: with 3 selected,
      // removing 1 makes it 2. Removing the selected setup itself leaves none selected.
      if (mySetupSelection == int(i))
        mySetupSelection = -1;
      else if (mySetupSelection > int(i))
        --mySetupSelection;
      return;
    }
}

void CEnvironmentPostEffectsPage::RefillSetupCombo()
{
  mySetupNames.clear();
  // The old index means nothing in the rebuilt list, so the caller has to select again, as
  // LoadEnvironmentForPage does by name.
  mySetupSelection = -1;
  VelmType* locConfig = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetBloomConfig() : nullptr;
  VelmType* locSetups = locConfig ? locConfig->FindMember("myBloomSetups") : nullptr;
  for (int i = 0; locSetups && i < locSetups->GetNumMembers(); ++i)
    if (VelmType* locSetup = locSetups->GetMember(i))
      mySetupNames.push_back(locText(locSetup, "myName"));
}

void CEnvironmentPostEffectsPage::OnSetupSelected(int anIndex)
{
  if (anIndex < 0 || anIndex >= int(mySetupNames.size()))
    return;
  mySetupSelection = anIndex;
  myBloomEditor->SelectSetupByName(mySetupNames[size_t(anIndex)]);
  // LoadEnvironmentForPage comes through here as well, and showing the stored setup must not count
  // as a change.
  if (!myLoadingFlag)
    MarkModified();
}

void CEnvironmentPostEffectsPage::OnHScroll(int aSliderId, int aPosition)
{
  VelmType* locMap = locMapData();
  if (!myLoadingFlag && locMap)
  {
    // The same position goes to both records, so a filter set on this page is alike for low-end
    // and high-end.
    myFilterItems.OnHScroll(locMap->FindMember("myLowendPostEffectData"), aSliderId, aPosition);
    myFilterItems.OnHScroll(locMap->FindMember("myHighendPostEffectData"), aSliderId, aPosition);
    MarkModified();
  }
  if (aSliderId == IDC_DESTRUCTION_SLIDER)
  {
    myDestructionPosition = aPosition;
    KC_String locText;
    // One slider step is a hundredth: position 250 becomes "2.500000".
    locText.Format("%f", double(aPosition) * 0.01);
    // Raised before the text is set, so that OnDestructionEdit does not reposition the slider
    // being dragged, even if the edit control reports its new text back. The record is still
    // written.
    mySuppressSliderFlag = true;
    if (mySink)
      mySink->SetText(IDC_DESTRUCTION_EDIT, locText);
    OnDestructionEdit(locText);
    mySuppressSliderFlag = false;
  }
  else if (aSliderId == IDC_PREVIEW)
  {
    myPreviewPosition = aPosition;
    UpdateMoodPreview();
  }
}

// Only the slider position is rounded and clamped; the record takes the number as typed. Typing
// 1.234 puts the slider at 123 and stores 1.234, and typing -1 puts it at 0 and stores -1. Text
// that is not a number reads as 0.
void CEnvironmentPostEffectsPage::OnDestructionEdit(const char* aText)
{
  if (!aText)
    return;
  const double locValue = atof(aText);
  if (!mySuppressSliderFlag)
  {
    int locPosition = locRoundHalfAway(locValue * 100.0);
    locPosition = locPosition < 0 ? 0 : (locPosition > SLIDER_MAX ? int(SLIDER_MAX) : locPosition);
    myDestructionPosition = locPosition;
    if (mySink)
      mySink->SetSliderPos(IDC_DESTRUCTION_SLIDER, locPosition);
  }
  if (VelmType* locStats = MissionStatsRecord())
    InstanceSupport::SetFloat(locStats, "myGlobalDestructionMultiplier", float(locValue));
}

// Splits the slider's 0 to 10000 into aFrames equal stretches, and gives the stretch, how far the
// position is into it, and the nearest mood entry. With 4 frames, position 6000 scales to 2.4:
// frame 2, which starts at 5000, blend 1000 / 2500 = 0.4, entry 2 - 1 = 1. Position 0 gives entry
// -1, which is no mood. aFrames must not be 0, as it is a divisor.
void CEnvironmentPostEffectsPage::PreviewFrame(int aPosition, int aFrames, int& aFrameOut, float& aBlendOut,
                                               int& anEntryOut)
{
  const float t = float(aPosition) * 0.0001f;
  const float locScaled = float(aFrames) * t;
  // The cap matters at the far end: with 4 frames, position 10000 scales to 4, but the last frame
  // is 3. The blend then comes out as 1.
  aFrameOut = int(locScaled < float(aFrames - 1) ? locScaled : float(aFrames - 1));
  const float s = 10000.0f / float(aFrames);
  const int f = int(float(aFrameOut) * s);
  anEntryOut = locRoundHalfAway(double(locScaled)) - 1;
  float b = (float(aPosition) - float(f)) / s;
  // Cutting f to a whole number can push the blend past 1. With 3 frames at position 10000, f is
  // 6666 instead of 6666.67, and 3334 / 3333.33 is just over 1.
  aBlendOut = b < 0.0f ? 0.0f : (b > 1.0f ? 1.0f : b);
}

void CEnvironmentPostEffectsPage::UpdateMoodPreview()
{
  ZA3D_MoodManager* locManager = ZA3D_MoodManager::GetInstance();
  const int n = locManager ? locManager->GetNumFrames() : 0;
  // Also keeps PreviewFrame from dividing by zero.
  if (n == 0)
    return;
  int locFrame = 0;
  float locBlend = 0.0f;
  int locEntry = -1;
  PreviewFrame(myPreviewPosition, n, locFrame, locBlend, locEntry);
  // The frame count comes from the mood manager and the names from the mood editor, so an entry
  // beyond the list selects nothing.
  myMoodSelection = locEntry >= 0 && locEntry < int(myMoodNames.size()) ? locEntry : -1;
  // The frame is set only when it differs from the current one; the blend is set on every move
  // within it.
  if (locFrame != locManager->myCurrentFrame && !locManager->SetFrame(locFrame, -1.0f))
    KC_ERROR("The mood manager could not show frame %d", locFrame);
  locManager->SetInterpolation(locBlend);
}

void CEnvironmentPostEffectsPage::UpdatePreviewFromList()
{
  ZA3D_MoodManager* locManager = ZA3D_MoodManager::GetInstance();
  const int n = locManager ? locManager->GetNumFrames() : 0;
  if (n == 0 || myMoodSelection < 0)
    return;
  // Puts the slider at the end of the mood's stretch, where its blend is full. The whole-number
  // division may fall slightly short, but the rounding in PreviewFrame makes up for it: with 10000
  // positions and 3 frames, entry 1 goes to 6666, which scales to 1.9998 and rounds back to entry
  // 1.
  myPreviewPosition = (myMoodSelection + 1) * (SLIDER_MAX / n);
  if (mySink)
    mySink->SetSliderPos(IDC_PREVIEW, myPreviewPosition);
  UpdateMoodPreview();
}

// Entries stand in the mood editor's own order, and the edit, delete and move handlers rely on
// that when they pass myMoodSelection to GetMood. The selection is kept by index, not by name, so
// after a removal it may stand for another mood.
void CEnvironmentPostEffectsPage::RefillMoodList()
{
  const int locSelection = myMoodSelection;
  myMoodNames.clear();
  MoodEditor* locMoods = MoodEditor::GetInstance();
  for (int i = 0; i < locMoods->GetNumMoods(); ++i)
    myMoodNames.push_back(locMoods->GetMood(i)->GetName());
  myMoodSelection = locSelection >= 0 && locSelection < int(myMoodNames.size()) ? locSelection : -1;
}

void CEnvironmentPostEffectsPage::OnMoodSelected(int anIndex)
{
  // An index out of range clears the selection, and UpdatePreviewFromList then leaves slider and
  // preview where they are.
  myMoodSelection = anIndex >= 0 && anIndex < int(myMoodNames.size()) ? anIndex : -1;
  UpdatePreviewFromList();
}

void CEnvironmentPostEffectsPage::OnEditMood()
{
  MoodEditor* locMoods = MoodEditor::GetInstance();
  if (myMoodSelection < 0 || myMoodSelection >= locMoods->GetNumMoods() || !ZavedFacade::HasInstance())
    return;
  // The message carries the mood's address itself, so the mood has to live until the receivers
  // have handled it.
  if (ZavedMood* locMood = locMoods->GetMood(myMoodSelection))
    ZavedFacade::GetInstance()->GetDispatcher()->Post(ZE_MOOD_VARIABLE_SELECTED, reinterpret_cast<intptr_t>(locMood));
}

void CEnvironmentPostEffectsPage::OnAddMood()
{
  // The list is not touched here; it follows through the mood editor's event in Receive.
  MoodEditor::GetInstance()->AddMood("Unnamed");
}

void CEnvironmentPostEffectsPage::OnDeleteMood()
{
  MoodEditor* locMoods = MoodEditor::GetInstance();
  if (myMoodSelection >= 0 && myMoodSelection < locMoods->GetNumMoods())
    locMoods->RemoveMood(locMoods->GetMood(myMoodSelection));
}

void CEnvironmentPostEffectsPage::OnMoveMood(bool anUpFlag)
{
  MoodEditor* locMoods = MoodEditor::GetInstance();
  const int locCount = locMoods->GetNumMoods();
  // The first mood cannot go up nor the last one down; such a request does nothing.
  if (myMoodSelection < 0 || myMoodSelection >= locCount || (anUpFlag && myMoodSelection == 0) ||
      (!anUpFlag && myMoodSelection == locCount - 1))
    return;
  const int locTarget = myMoodSelection + (anUpFlag ? -1 : 1);
  locMoods->MoveMoodToPosition(locMoods->GetMood(myMoodSelection), locTarget);
  // A refill keeps the old index, so the selection has to be moved by hand to stay on the same
  // mood: moving mood 2 up selects 1. The preview slider then follows it.
  myMoodSelection = locTarget;
  UpdatePreviewFromList();
}

bool CEnvironmentPostEffectsPage::OnExtractFromTemplate()
{
  return ExtractFromTemplate(EXTRACT_CAPTION, EXTRACT_PROMPT);
}

void CEnvironmentPostEffectsPage::CopyMoodSetupFiles(VelmType* aSource)
{
  VelmType* locMap = locMapData();
  VelmType* locTarget = locMap ? locMap->FindMember("myMoodSetupFiles") : nullptr;
  // When source and target are the same list, clearing the target would destroy what is to be
  // copied. A null source leaves the map's files unchanged.
  if (!aSource || !locTarget || aSource == locTarget)
    return;
  locTarget->ClearMembers();
  for (int i = 0; i < aSource->GetNumMembers(); ++i)
    if (VelmType* locClone = aSource->GetMember(i) ? aSource->GetMember(i)->Clone() : nullptr)
      if (!locTarget->AddMember(locClone))
        delete locClone;
}

bool CEnvironmentPostEffectsPage::LoadEnvironmentForPage(const char* aTemplateName, bool anApplyFlag)
{
  VelmType* locMap = locMapData();
  VelmType* locMetadata = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetMetadataVelm() : nullptr;
  if (!locMap)
    return false;
  myLoadingFlag = true;
  KC_String locBloomFile;
  KC_String locSetupName;
  KC_String locPreset;
  VelmType* locMoodList = nullptr;
  VelmType* locHighend = nullptr;
  VelmType* locLowend = nullptr;
  if (!aTemplateName)
  {
    locBloomFile = locText(locMap, "myBloomConfigFile");
    locSetupName = locText(locMap, "myBloomSetup");
    locMoodList = locMap->FindMember("myMoodSetupFiles");
    locHighend = locMap->FindMember("myHighendPostEffectData");
    locLowend = locMap->FindMember("myLowendPostEffectData");
    locPreset = locText(locMetadata, "myMoodPreset");
    // A map without a named preset gets one from its contents. With mood files of its own it is
    // "<Custom>", and the list is dropped so that nothing is copied over them; with none it is
    // "<Default>", filled from the configuration. The name is stored in the metadata at once, even
    // when anApplyFlag is false.
    if (locPreset.IsEmpty() || locPreset == "<empty>")
    {
      if (locMoodList && locMoodList->GetNumMembers() > 0)
      {
        locPreset = "<Custom>";
        locMoodList = nullptr;
      }
      else
      {
        locPreset = "<Default>";
        VelmType* locSetups = ZavedConfig::GetInstance() ? ZavedConfig::GetInstance()->GetMoodSetups() : nullptr;
        locMoodList = locSetups ? locSetups->FindMember("<Default>") : nullptr;
      }
      if (locMetadata)
        InstanceSupport::SetText(locMetadata, "myMoodPreset", locPreset);
    }
  }
  else
  {
    VelmType* locTemplate = CompileEnvironmentTemplate(aTemplateName);
    if (!locTemplate)
    {
      myLoadingFlag = false;
      return false;
    }
    locBloomFile = locText(locTemplate, "myBloomConfigFile");
    locSetupName = locText(locTemplate, "myBloomSetup");
    locMoodList = locTemplate->FindMember("myMoodSetupFiles");
    locPreset = locText(locTemplate, "myMoodSetup");
    locHighend = locTemplate->FindMember("myHighendPostEffectData");
    locLowend = locTemplate->FindMember("myLowendPostEffectData");
  }
  // The order matters: the file's setups must be in the bloom configuration before the editor and
  // the combo are refilled from it, and the combo must be filled before SelectSetupName can find
  // the name. The facade needs no test, since locMap came from it.
  ZavedFacade::GetInstance()->ParseConfigFileAndAddSetups(locBloomFile);
  myBloomEditor->RefillSetups();
  RefillSetupCombo();
  // With a named preset and no template, source and target are the map's own list, and
  // CopyMoodSetupFiles returns without touching it.
  if (locPreset != "<Custom>")
    CopyMoodSetupFiles(locMoodList);
  SelectSetupName(locSetupName);
  if (mySetupSelection >= 0)
    OnSetupSelected(mySetupSelection);
  if (anApplyFlag)
  {
    VelmType* locMapHighend = locMap->FindMember("myHighendPostEffectData");
    VelmType* locMapLowend = locMap->FindMember("myLowendPostEffectData");
    // On a load from the map itself the source is the map's own record, so the copy is skipped.
    if (locHighend && locMapHighend && locHighend != locMapHighend)
      locMapHighend->CopyFrom(locHighend);
    if (locLowend && locMapLowend && locLowend != locMapLowend)
      locMapLowend->CopyFrom(locLowend);
    InstanceSupport::SetText(locMap, "myBloomConfigFile", locBloomFile);
    InstanceSupport::SetText(locMap, "myBloomSetup", locSetupName);
    if (locMetadata)
      InstanceSupport::SetText(locMetadata, "myMoodPreset", locPreset);
    // Comes after the records and names are written, so that the call finds the new values in the
    // map.
    Invoke(Fn::ATMOSPHERE, -1.0f);
    // A template applied to the map changes the map.
    MarkModified();
  }
  // The sliders show the map's low-end record even when a template was named, so this must follow
  // the copying above. Without anApplyFlag they keep showing the map's values. It runs with
  // myLoadingFlag still set, so slider messages it causes are not written back as filter edits.
  myFilterItems.UpdateFromData(locMap->FindMember("myLowendPostEffectData"), false, nullptr);
  myLoadingFlag = false;
  return true;
}
