/*
 * Carries values both ways between dialog controls and the named variables of the mood being
 * edited. Setup ties a control to its editor, control id and variable name, and must come first;
 * after that the variable is looked up by name for each operation, so no pointer to it is kept.
 * Update brings the stored value to the control, while the change handlers write user input back
 * and then refresh a partner control or the whole dialog. Updating flags stop a programmatic
 * change from being taken for user input. Only the state box creates a variable; the other
 * controls work with one that exists already.
 */
#include "moodvariablecontrols.h"

#include "cdlgmodelessmoodvariableeditor.h"
#include "kc_debug.h"
#include "moodeditor.h"
#include "zavedcontrolsink.h"
#include "zavedmood.h"
#include "zavedmoodvariable.h"

#include <cstdlib>

namespace
{
  // Keeps the control's own copy of the text in step with the box, and stores it even when there
  // is no sink to show it. A null text counts as empty.
  void locSetText(ZavedControlSink* aSink, int anId, KC_String& aStore, const char* aText)
  {
    aStore = aText ? aText : "";
    if (aSink)
      aSink->SetText(anId, aStore);
  }
}

// ---- Shared ---------------------------------------------------------------------------------

void MoodVarControl::SetupBase(CDlgModelessMoodVariableEditor* anEditor, int aControlId, const char* aName)
{
  myEditor = anEditor;
  myControlId = aControlId;
  myVariableName = aName ? aName : "";
}

ZavedMood* MoodVarControl::Mood() const { return myEditor ? myEditor->GetMood() : nullptr; }

// Null without an editor, a mood or a variable of that name. The typed controls pass the result
// through dynamic_cast, so a variable of another kind is treated like a missing one.
ZavedMoodVariable* MoodVarControl::Find() const
{
  ZavedMood* locMood = Mood();
  return locMood ? locMood->FindVariable(myVariableName) : nullptr;
}

ZavedControlSink* MoodVarControl::Sink() const { return myEditor ? myEditor->GetSink() : nullptr; }

// The edits call this with their updating flag set, so an Update that comes back to them returns
// early and leaves the text being typed alone.
void MoodVarControl::RefreshDialog() const
{
  if (myEditor)
    myEditor->RefreshControls();
}

// ---- State box ------------------------------------------------------------------------------

void MoodVarComboBox::Setup(CDlgModelessMoodVariableEditor* anEditor, int aControlId, const char* aName,
                            int aVariableType)
{
  SetupBase(anEditor, aControlId, aName);
  myVariableType = aVariableType;
}

// The dependent controls can be used only in the enabled state. Both disabled and from-environment
// grey them out, since the variable's own value is not what counts then.
void MoodVarComboBox::UpdateDependents()
{
  if (ZavedControlSink* locSink = Sink())
    for (int locId : myDependents)
      locSink->Enable(locId, mySelection == STATE_ENABLED);
}

void MoodVarComboBox::Update()
{
  ZavedMoodVariable* locVariable = Find();
  // Starts from disabled, so a missing variable shows as disabled. The enable flag is tested
  // before the environment flag, which therefore has no effect on the display of a disabled
  // variable.
  mySelection = STATE_DISABLED;
  if (locVariable && locVariable->GetEnableFlag())
    mySelection = locVariable->GetUseEnvParamsFlag() ? STATE_USE_ENVIRONMENT : STATE_ENABLED;
  UpdateDependents();
}

void MoodVarComboBox::OnSelChange(int anIndex)
{
  if (anIndex < STATE_DISABLED || anIndex > STATE_ENABLED)
    return;
  mySelection = anIndex;
  if (ZavedMood* locMood = Mood())
    if (ZavedMoodVariable* locVariable =
          MoodEditor::GetInstance()->GetOrCreateVariable(locMood, myVariableName, myVariableType))
    {
      // Disabling leaves the environment flag as it was; the other two choices set both flags.
      if (anIndex == STATE_DISABLED)
        locVariable->SetEnableFlag(false);
      else
      {
        locVariable->SetEnableFlag(true);
        locVariable->SetUseEnvParamsFlag(anIndex == STATE_USE_ENVIRONMENT);
      }
    }
  UpdateDependents();
  RefreshDialog();
}

// ---- Colour ---------------------------------------------------------------------------------

void MoodVarRGBColorButton::Setup(CDlgModelessMoodVariableEditor* anEditor, int aControlId, const char* aName,
                                  bool aScaledFlag)
{
  SetupBase(anEditor, aControlId, aName);
  myScaledFlag = aScaledFlag;
  // Sink() reads the editor that SetupBase stores, so the base must be set up before the button is
  // bound.
  myButton.Bind(Sink(), aControlId);
  myButton.Setup("", -1, false, "Choose Color");
}

void MoodVarRGBColorButton::Update()
{
  // Black is shown when the variable is missing or is not a colour.
  float locRGB[3] = {0.0f, 0.0f, 0.0f};
  if (ZavedMoodVariableRGB* locVariable = dynamic_cast<ZavedMoodVariableRGB*>(Find()))
    locVariable->GetRGB(locRGB[0], locRGB[1], locRGB[2]);
  uint8_t locBytes[3];
  for (int i = 0; i < 3; ++i)
  {
    // Stored components beyond a byte show at the byte's limit.
    const int locValue = myScaledFlag ? int(locRGB[i] * 127.5f) : int(locRGB[i]);
    locBytes[i] = uint8_t(locValue < 0 ? 0 : (locValue > 255 ? 255 : locValue));
  }
  myButton.SetColorFromBytes(locBytes[0], locBytes[1], locBytes[2]);
}

// Does nothing without a colour variable. Otherwise the chosen bytes are turned into stored
// components, the reverse of Update: with the scaled flag 255 becomes about 2.0, which Update
// multiplies by 127.5 to show 255 again; without it 255 is stored as 255.0.
void MoodVarRGBColorButton::OnClick()
{
  ZavedMoodVariableRGB* locVariable = Mood() ? dynamic_cast<ZavedMoodVariableRGB*>(Find()) : nullptr;
  if (!locVariable)
    return;
  myButton.ChooseColor(nullptr, false);
  uint8_t locBytes[3];
  myButton.GetColorBytes(locBytes[0], locBytes[1], locBytes[2]);
  float locRGB[3];
  for (int i = 0; i < 3; ++i)
    locRGB[i] = myScaledFlag ? float(locBytes[i]) * 2.0f * 0.003921569f : float(locBytes[i]);
  locVariable->SetRGB(locRGB[0], locRGB[1], locRGB[2]);
  RefreshDialog();
}

// ---- Slider ---------------------------------------------------------------------------------

void MoodVarSlider::Setup(CDlgModelessMoodVariableEditor* anEditor, int aControlId, const char* aName, float aMin,
                          float aMax, MoodVariableUpdateable* aPartner)
{
  SetupBase(anEditor, aControlId, aName);
  myMin = aMin;
  myMax = aMax;
  myPartner = aPartner;
  myUpdatingFlag = false;
  // The range is sent once, here, so the editor must have its sink by now. Positions run from 0 to
  // 10000 whatever the limits of the value are.
  if (ZavedControlSink* locSink = Sink())
    locSink->SetSliderRange(aControlId, 0, SLIDER_MAX);
}

void MoodVarSlider::Update()
{
  ZavedMoodVariableDecimal* locVariable = dynamic_cast<ZavedMoodVariableDecimal*>(Find());
  if (!locVariable)
    return;
  // The value is clamped for display only; a stored value outside the limits stays as it is until
  // the user moves the slider.
  float locValue = locVariable->GetDecimal();
  if (locValue < myMin)
    locValue = myMin;
  else if (locValue > myMax)
    locValue = myMax;
  // Should setting the position raise a scroll event, the flag makes OnHScroll ignore it.
  // Otherwise merely showing a value would write it back clamped and rounded to a slider step.
  myUpdatingFlag = true;
  // With limits 10 and 20, a value of 12.5 lies a quarter of the way along and gives position
  // 2500.
  myPosition = int((locValue - myMin) / (myMax - myMin) * float(SLIDER_MAX));
  if (ZavedControlSink* locSink = Sink())
    locSink->SetSliderPos(myControlId, myPosition);
  myUpdatingFlag = false;
}

void MoodVarSlider::OnHScroll(int aPosition)
{
  if (myUpdatingFlag)
    return;
  ZavedMoodVariableDecimal* locVariable = Mood() ? dynamic_cast<ZavedMoodVariableDecimal*>(Find()) : nullptr;
  if (!locVariable)
    return;
  myPosition = aPosition;
  // 0.0001 is one over SLIDER_MAX and has to change with it. Position 2500 gives t = 0.25, which
  // limits of 10 and 20 turn back into 12.5.
  float t = float(aPosition) * 0.0001f;
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  locVariable->SetDecimal((myMax - myMin) * t + myMin);
  KC_DEBUG("MoodVarSlider::OnChildNotify(): position %d", aPosition);
  KC_DEBUG("MoodVarSlider::OnChildNotify(): t %f", double(t));
  KC_DEBUG("MoodVarSlider::OnChildNotify(): value %f", double(locVariable->GetDecimal()));
  // The partner is updated directly, without a refresh of the whole dialog.
  if (myPartner)
    myPartner->Update();
}

// ---- Decimal edit ---------------------------------------------------------------------------

void MoodVarDecimalEdit::Setup(CDlgModelessMoodVariableEditor* anEditor, int aControlId, const char* aName,
                               MoodVariableUpdateable* aPartner)
{
  SetupBase(anEditor, aControlId, aName);
  myPartner = aPartner;
  myUpdatingFlag = false;
}

void MoodVarDecimalEdit::Update()
{
  ZavedMoodVariableDecimal* locVariable = dynamic_cast<ZavedMoodVariableDecimal*>(Find());
  // The flag is also set while OnEditChange refreshes the dialog. Without this test a typed "0.5"
  // would be replaced by "0.500000" under the user's cursor.
  if (!locVariable || myUpdatingFlag)
    return;
  KC_String locText;
  locText.Format("%f", double(locVariable->GetDecimal()));
  myUpdatingFlag = true;
  locSetText(Sink(), myControlId, myText, locText);
  myUpdatingFlag = false;
}

void MoodVarDecimalEdit::OnEditChange(const char* aText)
{
  if (myUpdatingFlag || !aText)
    return;
  myText = aText;
  ZavedMoodVariableDecimal* locVariable = Mood() ? dynamic_cast<ZavedMoodVariableDecimal*>(Find()) : nullptr;
  if (!locVariable)
    return;
  // Text that does not start with a number is stored as 0, as atof returns it.
  locVariable->SetDecimal(float(atof(aText)));
  // A slider partner holds its own flag while it moves, so its change does not come back to this
  // edit.
  if (myPartner)
    myPartner->Update();
  myUpdatingFlag = true;
  RefreshDialog();
  myUpdatingFlag = false;
}

// ---- File and text edits --------------------------------------------------------------------

void MoodVarFileTextEdit::Setup(CDlgModelessMoodVariableEditor* anEditor, int aControlId, const char* aName,
                                bool aFileFlag)
{
  SetupBase(anEditor, aControlId, aName);
  myFileFlag = aFileFlag;
  myUpdatingFlag = false;
}

void MoodVarFileTextEdit::Update()
{
  ZavedMoodVariableFileAndText* locVariable = dynamic_cast<ZavedMoodVariableFileAndText*>(Find());
  if (!locVariable || myUpdatingFlag)
    return;
  myUpdatingFlag = true;
  locSetText(Sink(), myControlId, myText, myFileFlag ? locVariable->GetFile() : locVariable->GetText());
  myUpdatingFlag = false;
}

void MoodVarFileTextEdit::OnEditChange(const char* aText)
{
  // Without a mood the typed text is not even remembered. With a mood but no such variable, the
  // box is emptied below, because the text has nowhere to be kept.
  if (myUpdatingFlag || !aText || !Mood())
    return;
  myText = aText;
  ZavedMoodVariableFileAndText* locVariable = dynamic_cast<ZavedMoodVariableFileAndText*>(Find());
  if (!locVariable)
  {
    // Emptying the box raises its own change, which the flag keeps from looping.
    myUpdatingFlag = true;
    locSetText(Sink(), myControlId, myText, "");
    myUpdatingFlag = false;
    return;
  }
  if (myFileFlag)
    locVariable->SetFile(aText);
  else
    locVariable->SetText(aText);
  myUpdatingFlag = true;
  RefreshDialog();
  myUpdatingFlag = false;
}

void MoodVarFileTextDecimalEdit::Setup(CDlgModelessMoodVariableEditor* anEditor, int aControlId, const char* aName,
                                       int aComponent)
{
  SetupBase(anEditor, aControlId, aName);
  myComponent = aComponent;
  myUpdatingFlag = false;
}

void MoodVarFileTextDecimalEdit::Update()
{
  ZavedMoodVariableFileAndText* locVariable = dynamic_cast<ZavedMoodVariableFileAndText*>(Find());
  if (!locVariable || myUpdatingFlag)
    return;
  float locDecimals[3];
  locVariable->GetDecimals(locDecimals[0], locDecimals[1], locDecimals[2]);
  KC_String locText;
  // Component 0 is the first decimal, 1 the second, and any other number the third, so the index
  // stays inside the array. OnEditChange picks its component the same way.
  locText.Format("%f", double(locDecimals[myComponent == 0 ? 0 : (myComponent == 1 ? 1 : 2)]));
  myUpdatingFlag = true;
  locSetText(Sink(), myControlId, myText, locText);
  myUpdatingFlag = false;
}

void MoodVarFileTextDecimalEdit::OnEditChange(const char* aText)
{
  if (myUpdatingFlag || !aText)
    return;
  myText = aText;
  ZavedMoodVariableFileAndText* locVariable =
    Mood() ? dynamic_cast<ZavedMoodVariableFileAndText*>(Find()) : nullptr;
  if (!locVariable)
    return;
  float locDecimals[3];
  // The setter takes all three decimals together, so the current ones are read first and only this
  // edit's component is replaced. Leaving that out would overwrite the values of the other two.
  locVariable->GetDecimals(locDecimals[0], locDecimals[1], locDecimals[2]);
  locDecimals[myComponent == 0 ? 0 : (myComponent == 1 ? 1 : 2)] = float(atof(aText));
  locVariable->SetDecimals(locDecimals[0], locDecimals[1], locDecimals[2]);
  myUpdatingFlag = true;
  RefreshDialog();
  myUpdatingFlag = false;
}
