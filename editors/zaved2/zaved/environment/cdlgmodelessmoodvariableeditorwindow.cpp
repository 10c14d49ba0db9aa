/*
 * Lays out the dialog's rows as real controls in two columns, then relays between those controls
 * and the dialog object that holds the state. Create opens the window, adds the rows and only then
 * gives the dialog its sink and binds its controls. From then on a notification goes to the dialog
 * with the control's current value, and ShowState copies the state lists and bloom setups back. A
 * flag held during that copy makes OnControl ignore whatever arrives meanwhile.
 */
#include "cdlgmodelessmoodvariableeditorwindow.h"

#include "environmenttoolwindow.h"
#include "moodvariablecontrols.h"
#include "zavedhelpbutton.h"

#include <cstring>
#include <iterator>

const char* const CDlgModelessMoodVariableEditorWindow::CAPTION = "Advanced Mood";

namespace
{
  using D = CDlgModelessMoodVariableEditor;
  using W = CDlgModelessMoodVariableEditorWindow;
  const int MARGIN = 7;
  const int ID_TEXTS = 3000;
  // A column's places: label, state list, colour button or slider, edit.
  const int COLUMN_WIDTH = 480;
  const int LABEL_X = 6, LABEL_W = 148;
  const int STATE_X = 156, STATE_W = 140;
  const int VALUE_X = 300, SLIDER_W = 100, COLOUR_W = 40;
  const int EDIT_X = 404, EDIT_W = 72;
  // The interpolation times' labels reach into the edit's place.
  const int TIME_LABEL_W = 124, TIME_EDIT_X = EDIT_X + 20, TIME_EDIT_W = EDIT_W - 20;
  const int ROW_STEP = 27, ROW_H = 26, EDIT_H = 24, CAPTION_STEP = 20;
  const char* const STATES[] = {"Disabled", "Use environment", "Enabled"};
  // The groups of each column, top to bottom.
  const char* const LEFT_GROUPS[] = {"Sun", "Fog", "Sky", "Water"};
  const char* const RIGHT_GROUPS[] = {"Clouds", "Warfilter"};

  // Adds controls down a column, from its top; false once one could not be made.
  struct Column
  {
    UI_Window myWindow;
    int myX;
    int myY;
    // A reference to one counter shared by both columns: the right column's label ids carry on
    // where the left column's ended, so no two static texts get the same id from 3000 up.
    int& myNextLabel;
    bool myOkFlag = true;

    void Add(int aKind, int anId, int aDx, int aDy, int aWidth, int aHeight, const char* aText)
    {
      // The && skips the call after the first failure, so later adds do nothing and the flag stays
      // false until AddRows returns it.
      myOkFlag = myOkFlag && UI_AddControl(myWindow, aKind, anId, myX + aDx, myY + aDy, aWidth, aHeight, aText);
    }
    void Label(int aDx, int aWidth, const char* aText)
    {
      // Only the text is placed, 4 pixels down. myY stays as it is, so the label and the controls
      // added after it share one line until the caller adds ROW_STEP.
      Add(UI_CONTROL_STATIC, myNextLabel++, aDx, 4, aWidth, 20, aText);
    }
    void Caption(const char* aText)
    {
      Add(UI_CONTROL_STATIC, myNextLabel++, 0, 0, COLUMN_WIDTH, 18, aText);
      // A caption takes 20 pixels and each row 27, so a group of three rows moves the column down
      // by 20 + 3 * 27 = 101.
      myY += CAPTION_STEP;
    }
    void State(int anId)
    {
      Add(UI_CONTROL_COMBO, anId, STATE_X, 0, STATE_W, ROW_H, "");
      // The order of STATES gives the indexes: 0 disabled, 1 use environment, 2 enabled. The
      // selected index is passed to the dialog as it is, so reordering the texts would change what
      // a choice means.
      for (const char* s : STATES)
        if (myOkFlag)
          UI_ComboAdd(myWindow, anId, s);
    }
    void Row(const D::Row& r)
    {
      Label(LABEL_X, LABEL_W, r.myLabel);
      State(r.myCombo);
      if (r.myEdit < 0)
        Add(UI_CONTROL_COLOUR, r.myValue, VALUE_X, 0, COLOUR_W, EDIT_H, "...");
      else
      {
        Add(UI_CONTROL_SLIDER, r.myValue, VALUE_X, 0, SLIDER_W, ROW_H, "");
        Add(UI_CONTROL_EDIT, r.myEdit, EDIT_X, 0, EDIT_W, EDIT_H, "");
      }
      myY += ROW_STEP;
    }
    void Group(const char* aGroup, const D::Row* someRows, int aCount)
    {
      Caption(aGroup);
      // Scans the whole table for each group, so rows keep their creation order within a group. A
      // group named in neither column's list would get no controls here.
      for (int i = 0; i < aCount; ++i)
        if (strcmp(someRows[i].myGroup, aGroup) == 0)
          Row(someRows[i]);
    }
  };
}

CDlgModelessMoodVariableEditorWindow::CDlgModelessMoodVariableEditorWindow() = default;

CDlgModelessMoodVariableEditorWindow::~CDlgModelessMoodVariableEditorWindow()
{
  // The snap window was made on myWindow, so it goes before that window is closed.
  mySnapWindow.reset();
  EnvironmentCloseToolWindow(myWindow, myPlacement);
}

void CDlgModelessMoodVariableEditorWindow::SetSnapParent(SnapperParent* aParent)
{
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CDlgModelessMoodVariableEditorWindow::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}

bool CDlgModelessMoodVariableEditorWindow::Create(UI_Window aParent)
{
  // Lower than designed when the map maker makes it so, its rows scrolled.
  myWindow = EnvironmentOpenToolWindow(aParent, CAPTION, CLIENT_WIDTH, CLIENT_HEIGHT, this, myPlacement,
                                       UI_TOOL_CAPTION | UI_TOOL_RESIZE_VERTICAL);
  if (!myWindow)
    return false;
  if (!AddRows() || !ZavedAddHelpButton(myWindow, CLIENT_WIDTH, CLIENT_HEIGHT, true))
    return false;
  // The order matters: the rows must exist and the sink must know the window before DoDataExchange
  // binds the dialog's controls through the sink.
  mySink.SetWindow(myWindow);
  myDialog.SetSink(&mySink);
  myDialog.myShowMessage = EnvironmentErrorBox(&myWindow);
  // A mood chosen elsewhere, or the one shown removed: shown through the owner.
  myDialog.myShow = [this]() { ShowThroughOwner(true); };
  return myDialog.DoDataExchange();
}

bool CDlgModelessMoodVariableEditorWindow::AddRows()
{
  int locCount = 0;
  const D::Row* locRows = D::GetRows(locCount);
  int t = ID_TEXTS;
  Column l{myWindow, MARGIN, MARGIN, t};
  for (const char* g : LEFT_GROUPS)
    l.Group(g, locRows, locCount);
  // Bloom: its state and interpolation time, then the active setup.
  l.Caption("Bloom");
  l.Label(LABEL_X, LABEL_W, "Enabled:");
  l.State(D::IDC_BLOOM_STATE);
  l.Label(VALUE_X, TIME_LABEL_W, "Interpolation time:");
  // The time label ends at 300 + 124 = 424, where this edit starts. It is 52 wide and ends at 476,
  // level with the 72 wide edits that start at 404.
  l.Add(UI_CONTROL_EDIT, D::IDC_BLOOM_TIME, TIME_EDIT_X, 0, TIME_EDIT_W, EDIT_H, "");
  l.myY += ROW_STEP;
  l.Label(LABEL_X, LABEL_W, "Active bloom:");
  l.Add(UI_CONTROL_COMBO, D::IDC_ACTIVE_BLOOM, STATE_X, 0, STATE_W, ROW_H, "");
  l.myY += ROW_STEP;
  // Precipitation: its state and interpolation time, then the model and its browser.
  l.Caption("Percipitation");
  l.Label(LABEL_X, LABEL_W, "Enabled:");
  l.State(D::IDC_WEATHER_STATE);
  l.Label(VALUE_X, TIME_LABEL_W, "Interpolation time:");
  l.Add(UI_CONTROL_EDIT, D::IDC_WEATHER_TIME, TIME_EDIT_X, 0, TIME_EDIT_W, EDIT_H, "");
  l.myY += ROW_STEP;
  l.Label(LABEL_X, LABEL_W, "Model:");
  // The width is 404 - 156 - 4 = 244, which leaves a gap of four pixels before the browse button.
  l.Add(UI_CONTROL_EDIT, D::IDC_MODEL_EDIT, STATE_X, 0, EDIT_X - STATE_X - 4, EDIT_H, "");
  l.Add(UI_CONTROL_BUTTON, D::IDC_BROWSE, EDIT_X, 0, 36, EDIT_H, "...");

  // Starts at 7 + 480 + 7 = 494 and so ends at 974, inside the client width of 980.
  Column r{myWindow, MARGIN + COLUMN_WIDTH + MARGIN, MARGIN, t};
  for (const char* g : RIGHT_GROUPS)
    r.Group(g, locRows, locCount);
  r.myY += 4;
  r.Label(LABEL_X, LABEL_W, "Name:");
  r.Add(UI_CONTROL_EDIT, D::IDC_NAME, STATE_X, 0, STATE_W + 40, EDIT_H, "");
  return l.myOkFlag && r.myOkFlag;
}

void CDlgModelessMoodVariableEditorWindow::Show(bool aShowFlag)
{
  // The lists are brought up to date before the window appears, as the dialog may have changed
  // while it was hidden.
  if (myWindow && aShowFlag)
    ShowState();
  EnvironmentShowToolWindow(myWindow, aShowFlag);
}

void CDlgModelessMoodVariableEditorWindow::ShowThroughOwner(bool aShowFlag)
{
  // The owner's function comes first, so that the owner takes part in showing and hiding; without
  // one the window does it directly.
  if (myPlacement.myShowFunction)
    myPlacement.myShowFunction(aShowFlag);
  else
    Show(aShowFlag);
}

void CDlgModelessMoodVariableEditorWindow::LoadData()
{
  myDialog.LoadData();
  ShowState();
}

void CDlgModelessMoodVariableEditorWindow::ShowState()
{
  if (!myWindow)
    return;
  // Until this is cleared OnControl drops every notification, so filling the lists cannot be taken
  // for the user's choice and passed back to the dialog.
  myShowingFlag = true;
  int locCount = 0;
  const D::Row* locRows = D::GetRows(locCount);
  auto locSelect = [this](int aCombo) {
    // An id without a control, or with a control of another class, gives null here and its list is
    // left alone.
    if (const MoodVarComboBox* c = dynamic_cast<const MoodVarComboBox*>(myDialog.FindControl(aCombo)))
      UI_ComboSelect(myWindow, aCombo, c->GetSelection());
  };
  for (int i = 0; i < locCount; ++i)
    locSelect(locRows[i].myCombo);
  locSelect(D::IDC_BLOOM_STATE);
  locSelect(D::IDC_WEATHER_STATE);
  std::vector<std::string> locNames;
  for (const KC_String& n : myDialog.GetActiveBloomNames())
    locNames.emplace_back(n.GetString());
  EnvironmentMirrorCombo(myWindow, D::IDC_ACTIVE_BLOOM, locNames, myShownBloomSetups,
                         myDialog.GetActiveBloomSelection());
  myShowingFlag = false;
}

void CDlgModelessMoodVariableEditorWindow::OnControl(int aControlId, int aNote)
{
  if (myShowingFlag || ZavedOnHelpButton(aControlId, aNote, D::HELP_TOPIC))
    return;
  switch (aNote)
  {
    case UI_NOTE_SELECTED: myDialog.OnSelChange(aControlId, UI_ComboGetSelection(myWindow, aControlId)); break;
    case UI_NOTE_SCROLLED: myDialog.OnHScroll(aControlId, UI_GetSliderPos(myWindow, aControlId)); break;
    case UI_NOTE_CHANGED: myDialog.OnEditChange(aControlId, UI_GetControlText(myWindow, aControlId).c_str()); break;
    case UI_NOTE_CLICKED: myDialog.OnClick(aControlId); break;
    default: return;
  }
  // Run after any handled note, since the dialog may have changed other lists than the one
  // touched. An unknown note has already returned.
  ShowState();
}

void CDlgModelessMoodVariableEditorWindow::OnCloseBox()
{
  // Only hidden: the mood stays the dialog's.
  ShowThroughOwner(false);
}
