// The Advanced Mood dialog's controls, each tied to one mood variable of the
// mood the dialog edits: the state box (disabled, from the environment,
// enabled; it creates the variable), colour buttons, sliders and edits for
// decimals, and edits for a file, a text or one of three decimals. Every
// change goes through the variable's setters, which reach the mood manager.
#pragma once

#include "ccolorbutton.h"
#include "kc_string.h"

#include <vector>

class CDlgModelessMoodVariableEditor;
class ZavedMood;
class ZavedMoodVariable;
class ZavedControlSink;

class MoodVariableUpdateable
{
public:
  virtual ~MoodVariableUpdateable() = default;
  // Shows the variable's current value.
  virtual void Update() = 0;
};

// What every mood control keeps: its variable's name, its dialog and its control.
class MoodVarControl : public MoodVariableUpdateable
{
public:
  int GetControlId() const { return myControlId; }
  const KC_String& GetVariableName() const { return myVariableName; }

protected:
  void SetupBase(CDlgModelessMoodVariableEditor* anEditor, int aControlId, const char* aName);
  ZavedMood* Mood() const;
  ZavedMoodVariable* Find() const;
  ZavedControlSink* Sink() const;
  void RefreshDialog() const;

  KC_String myVariableName;
  CDlgModelessMoodVariableEditor* myEditor = nullptr;
  int myControlId = -1;
};

class MoodVarComboBox : public MoodVarControl
{
public:
  enum { STATE_DISABLED = 0, STATE_USE_ENVIRONMENT = 1, STATE_ENABLED = 2 };
  void Setup(CDlgModelessMoodVariableEditor* anEditor, int aControlId, const char* aName, int aVariableType);
  void AddDependent(int aControlId) { myDependents.push_back(aControlId); }
  void Update() override;
  void OnSelChange(int anIndex);
  void UpdateDependents();
  int GetSelection() const { return mySelection; }

private:
  int myVariableType = 0;
  std::vector<int> myDependents;
  int mySelection = STATE_DISABLED;
};

class MoodVarRGBColorButton : public MoodVarControl
{
public:
  void Setup(CDlgModelessMoodVariableEditor* anEditor, int aControlId, const char* aName, bool aScaledFlag);
  void Update() override;
  void OnClick();
  const CColorButton& GetButton() const { return myButton; }

private:
  CColorButton myButton;
  bool myScaledFlag = false;
};

class MoodVarSlider : public MoodVarControl
{
public:
  enum { SLIDER_MAX = 10000 };
  void Setup(CDlgModelessMoodVariableEditor* anEditor, int aControlId, const char* aName, float aMin, float aMax,
             MoodVariableUpdateable* aPartner);
  void SetPartner(MoodVariableUpdateable* aPartner) { myPartner = aPartner; }
  void Update() override;
  void OnHScroll(int aPosition);
  int GetPosition() const { return myPosition; }

private:
  float myMin = 0.0f;
  float myMax = 1.0f;
  MoodVariableUpdateable* myPartner = nullptr;
  bool myUpdatingFlag = false;
  int myPosition = 0;
};

class MoodVarDecimalEdit : public MoodVarControl
{
public:
  void Setup(CDlgModelessMoodVariableEditor* anEditor, int aControlId, const char* aName,
             MoodVariableUpdateable* aPartner);
  void Update() override;
  void OnEditChange(const char* aText);
  const KC_String& GetText() const { return myText; }

private:
  MoodVariableUpdateable* myPartner = nullptr;
  bool myUpdatingFlag = false;
  KC_String myText;
};

class MoodVarFileTextEdit : public MoodVarControl
{
public:
  void Setup(CDlgModelessMoodVariableEditor* anEditor, int aControlId, const char* aName, bool aFileFlag);
  void Update() override;
  void OnEditChange(const char* aText);
  const KC_String& GetText() const { return myText; }

private:
  bool myUpdatingFlag = false;
  bool myFileFlag = false;
  KC_String myText;
};

class MoodVarFileTextDecimalEdit : public MoodVarControl
{
public:
  void Setup(CDlgModelessMoodVariableEditor* anEditor, int aControlId, const char* aName, int aComponent);
  void Update() override;
  void OnEditChange(const char* aText);
  const KC_String& GetText() const { return myText; }

private:
  bool myUpdatingFlag = false;
  int myComponent = 0;
  KC_String myText;
};
