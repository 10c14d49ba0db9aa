// The "Advanced Bloom" dialog's logic: the bloom setups of the open map,
// each one bloom phase with an optional colour ramp, created, renamed,
// deleted and edited value by value. The selected setup is written to the
// editor's own setups file, which the map then uses, and handed to the 3D
// layer's bloom. The PostFX page owns it and keeps its list equal to this one.
#pragma once

#include "ccolorbutton.h"
#include "editandslidercollection.h"
#include "kc_publisher.h"
#include "kc_string.h"
#include "zavedevents.h"

#include <functional>
#include <vector>

class CEnvironmentPostEffectsPage;
class VelmType;
class ZA3D_BloomPhase;
class ZA3D_BloomSetup;
class ZavedControlSink;

class CDlgBloomEditor : public KC_Subscriber<ZavedEventType, intptr_t>
{
public:
  enum
  {
    DIALOG_ID = 1255,
    HELP_TOPIC = 205,
    IDC_SETUPS = 2511,
    IDC_ADD = 2512,
    IDC_DELETE = 2556,
    IDC_RENAME = 2562,
    IDC_ENABLED = 2513,
    IDC_BLOOM_TYPE = 2514,
    IDC_BLUR_PASSES = 2515,
    IDC_BLUR_PUNCH = 2516,
    IDC_BLUR_MODE = 2517,
    IDC_BLUR_MASKING = 2541,
    IDC_BLUR_MASK_FACTOR = 2518,
    IDC_COLOR_MODE = 2519,
    IDC_SOURCE_BLEND = 2520,
    IDC_DEST_BLEND = 2521,
    IDC_COLOR = 2522,
    IDC_ALPHA = 2523,
    IDC_COLOR_RAMP = 2561,
    IDC_INVERT_R = 2554,
    IDC_INVERT_G = 2555,
    IDC_INVERT_B = 2557,
    IDC_MIN_CLAMP_COLOR = 2524,
    IDC_MAX_CLAMP_COLOR = 2525,
  };
  static const char* const PERSISTENCE_NAME;
  static const char* const CONFIG_FILE;

  // One entry of a fixed combo box: its text and the value the 3D layer takes.
  struct Choice
  {
    const char* myText;
    int myValue;
  };
  static const std::vector<Choice>& GetChoices(int aComboId);

  explicit CDlgBloomEditor(CEnvironmentPostEffectsPage* anOwnerPage);
  ~CDlgBloomEditor() override;

  void SetSink(ZavedControlSink* aSink) { mySink = aSink; }
  bool OnInitDialog();
  void RefillSetups();
  void SelectSetupByName(const char* aName);
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;

  void OnSetupSelected(int anIndex);
  void OnAdd();
  void OnDelete();
  // "Rename current" with the entered name (empty: cancelled).
  void OnRename(const char* aName);
  void OnCheck(int aBoxId, bool aCheckFlag);
  void OnEditChange(int anEditId, const char* aText);
  void OnComboSelected(int aComboId, int anIndex);
  bool OnColorButton(int aButtonId);
  void OnHScroll(int aSliderId, int aPosition);
  void OnClose();

  const std::vector<KC_String>& GetSetupNames() const { return myNames; }
  int GetSelection() const { return mySelection; }
  VelmType* GetCurrentPhase() const { return myCurrentPhase; }
  const KC_String& GetConfigPath() const { return myConfigPath; }
  // The first phase of the 3D layer's live setup bound to the selected
  // setup, or null; checked against the bloom manager's setups first.
  ZA3D_BloomPhase* GetLivePhase();
  int GetComboSelection(int aComboId) const;

private:
  void ApplySelectedSetup();
  void LoadPhaseToControls();
  void EnableByBloomType(const char* aTypeName);
  void EnableColorRamp();
  void BindLivePhase();
  // Drops the live setup and the ramp items' mirrors.
  void UnbindLivePhase();
  void Select(int anIndex);
  void SetCombo(int aComboId, const char* aText);
  void Enable(int anId, bool anEnableFlag);
  bool IsChecked(int aBoxId) const;
  VelmType* SetupList() const;

  CEnvironmentPostEffectsPage* myOwnerPage;
  ZavedControlSink* mySink = nullptr;
  EditAndSliderCollection myRampItems;
  CColorButton myColorButton;
  CColorButton myMinClampButton;
  CColorButton myMaxClampButton;
  VelmType* myCurrentSetup = nullptr;
  VelmType* myCurrentPhase = nullptr;
  KC_String myConfigPath;
  VelmType* mySetupsRecord = nullptr;
  ZA3D_BloomSetup* myLiveSetup = nullptr;
  ZA3D_BloomPhase* myLivePhase = nullptr;
  std::vector<KC_String> myNames;
  std::vector<VelmType*> mySetups;
  int mySelection = -1;
  std::vector<std::pair<int, int>> myComboSelections;
  std::vector<std::pair<int, bool>> myChecks;
  bool mySubscribedFlag = false;
};
