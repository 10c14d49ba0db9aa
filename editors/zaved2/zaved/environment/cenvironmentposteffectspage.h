// The environment editor's "PostFX" page: the colour filter of the screen
// post effect, the bloom setup in use (edited in the owned bloom editor),
// the mission's destruction multiplier and the ordered moods with a preview
// that blends through their frames.
#pragma once

#include "cenvironmentsettingspage.h"
#include "editandslidercollection.h"
#include "moodeditor.h"

#include <functional>
#include <memory>
#include <vector>

class CDlgBloomEditor;

class CEnvironmentPostEffectsPage : public CEnvironmentSettingsPage, public MoodEditorSubscriber
{
public:
  enum
  {
    DIALOG_ID = 1039,
    IDC_BLOOM_SETUP = 2186,
    IDC_ADVANCED_BLOOM = 2510,
    IDC_DESTRUCTION_SLIDER = 2169,
    IDC_DESTRUCTION_EDIT = 2165,
    IDC_MOODS = 2401,
    IDC_ADD = 2381,
    IDC_DEL = 2055,
    IDC_EDIT = 2072,
    IDC_UP = 2402,
    IDC_DOWN = 2395,
    IDC_PREVIEW = 2400,
    IDC_EXTRACT = 2156,
    IDC_STRENGTH_SLIDER = 2172,
    SLIDER_MAX = 10000,
  };
  static const char* const EXTRACT_CAPTION;
  static const char* const EXTRACT_PROMPT;

  CEnvironmentPostEffectsPage();
  ~CEnvironmentPostEffectsPage() override;

  bool OnInitDialog(ZavedControlSink* aBloomSink = nullptr);
  bool RefreshDataReferences() override;
  bool InitControls() override;
  bool LoadEnvironmentForPage(const char* aTemplateName, bool anApplyFlag) override;
  void OnSetActive() override;
  void OnKillActive() override;
  bool Receive(MoodEditorEvents anEvent, void* aMood) override;

  // Keeping the setup list equal to the bloom editor's.
  void SelectSetupName(const char* aName);
  void AddSetupName(const char* aName);
  void RenameSetupName(const char* anOldName, const char* aNewName);
  void RemoveSetupName(const char* aName);

  void OnHScroll(int aSliderId, int aPosition);
  void OnDestructionEdit(const char* aText);
  void OnSetupSelected(int anIndex);
  void OnAdvancedBloom();
  void OnMoodSelected(int anIndex);
  void OnEditMood();
  void OnAddMood();
  void OnDeleteMood();
  void OnMoveMood(bool anUpFlag);
  bool OnExtractFromTemplate();
  void SetAdvancedShown(bool aShownFlag) { myAdvancedShownFlag = aShownFlag; }

  // Where preview position aPosition (0..10000) stands among aFrames frames:
  // the frame shown, the blend into the next (0..1) and the list entry (-1: none).
  static void PreviewFrame(int aPosition, int aFrames, int& aFrameOut, float& aBlendOut, int& anEntryOut);
  void UpdateMoodPreview();
  void UpdatePreviewFromList();
  void RefillMoodList();

  const std::vector<KC_String>& GetSetupNames() const { return mySetupNames; }
  int GetSetupSelection() const { return mySetupSelection; }
  const std::vector<KC_String>& GetMoodNames() const { return myMoodNames; }
  int GetMoodSelection() const { return myMoodSelection; }
  int GetPreviewPosition() const { return myPreviewPosition; }
  int GetDestructionPosition() const { return myDestructionPosition; }
  CDlgBloomEditor* GetBloomEditor() const { return myBloomEditor.get(); }

  std::function<void(bool aShowFlag)> myShowBloomEditor;
  // The bloom editor's sink when OnInitDialog is given none.
  ZavedControlSink* myBloomSink = nullptr;

private:
  void RefillSetupCombo();
  void CopyMoodSetupFiles(VelmType* aSource);
  static VelmType* MissionStatsRecord();

  EditAndSliderCollection myFilterItems;
  std::unique_ptr<CDlgBloomEditor> myBloomEditor;
  std::vector<KC_String> mySetupNames;
  int mySetupSelection = -1;
  std::vector<KC_String> myMoodNames;
  int myMoodSelection = -1;
  int myPreviewPosition = 0;
  int myDestructionPosition = 0;
  bool myAdvancedShownFlag = false;
  bool mySuppressSliderFlag = false;
  bool mySubscribedFlag = false;
};
