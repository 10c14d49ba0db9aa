// The "Advanced Mood" dialog's logic: one row per mood variable of the mood
// chosen on the PostFX page (editor event 112), each row a state box and its
// value controls; the mood's name, its active bloom setup and its
// precipitation model. Removing the mood elsewhere leaves the dialog empty.
#pragma once

#include "kc_string.h"
#include "moodeditor.h"
#include "zavedevents.h"

#include <functional>
#include <memory>
#include <vector>

class MoodVarControl;
class MoodVarFileTextEdit;
class ZavedControlSink;
class ZavedMood;

class CDlgModelessMoodVariableEditor : public MoodEditorSubscriber, public ZavedEventSubscriber
{
public:
  enum
  {
    DIALOG_ID = 1256,
    HELP_TOPIC = 206,
    IDC_NAME = 1643,
    IDC_BLOOM_STATE = 2441,
    IDC_ACTIVE_BLOOM = 2442,
    IDC_BLOOM_TIME = 2511,
    IDC_WEATHER_STATE = 2512,
    IDC_MODEL_EDIT = 2513,
    IDC_BROWSE = 2514,
    IDC_WEATHER_TIME = 2516,
  };
  static const char* const PERSISTENCE_NAME;

  // One row of a decimal or colour variable: its state box, then a colour
  // button, or a slider and its edit; the group and label the window shows.
  struct Row
  {
    int myCombo;
    int myValue; // colour button or slider
    int myEdit;  // -1 for a colour row
    const char* myVariable;
    float myMin;
    float myMax; // colour rows: 2 when scaled, else 255
    const char* myGroup;
    const char* myLabel;
  };
  // The rows in creation order (the bloom and precipitation rows apart).
  static const Row* GetRows(int& aCountOut);

  CDlgModelessMoodVariableEditor();
  ~CDlgModelessMoodVariableEditor() override;

  void SetSink(ZavedControlSink* aSink) { mySink = aSink; }
  ZavedControlSink* GetSink() const { return mySink; }
  // Creates every row's controls; once.
  bool DoDataExchange();
  void LoadData();
  void RefreshControls();
  void SetMood(ZavedMood* aMood);
  ZavedMood* GetMood() const { return myMood; }

  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;
  bool Receive(MoodEditorEvents anEvent, void* anArgument) override;

  // Notifications of the dialog's controls, by control id.
  void OnSelChange(int aControlId, int anIndex);
  void OnHScroll(int aControlId, int aPosition);
  void OnEditChange(int aControlId, const char* aText);
  void OnClick(int aControlId);
  void OnNameChanged(const char* aText);
  void OnActiveBloomChanged(int anIndex);
  void OnBrowseModel();

  MoodVarControl* FindControl(int aControlId) const;
  int GetNumControls() const { return int(myControls.size()); }
  const std::vector<KC_String>& GetActiveBloomNames() const { return myBloomNames; }
  int GetActiveBloomSelection() const { return myBloomSelection; }
  const KC_String& GetNameText() const { return myNameText; }

  // The window shown; the file browser. Replaceable for tests and by the window layer.
  std::function<void()> myShow;
  std::function<bool(const char* aRoot, const char* aStart, const char* anExtension, KC_String& aPathOut)> myBrowseFile;
  std::function<void(const char* aText, const char* aCaption)> myShowMessage;

private:
  void FillBloomSetupComboBox(const char* aSelectedName);
  bool BrowseForFile(MoodVarFileTextEdit* anEdit, const char* aStartFolder);

  ZavedControlSink* mySink = nullptr;
  ZavedMood* myMood = nullptr;
  std::vector<std::unique_ptr<MoodVarControl>> myControls;
  MoodVarFileTextEdit* myModelEdit = nullptr;
  std::vector<KC_String> myBloomNames;
  int myBloomSelection = -1;
  KC_String myNameText;
  bool mySubscribedFlag = false;
};
