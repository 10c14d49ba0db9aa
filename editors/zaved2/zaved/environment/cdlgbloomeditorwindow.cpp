/*
 * Creates the dialog's controls and turns their notifications into calls on CDlgBloomEditor, which
 * holds the setups and the values. Create has to come first: it stores the editor and the window
 * that the other methods need and hands the editor the sink through which it writes to the
 * controls. OnControl picks the editor method by note and id; after a handled edit ShowState
 * fetches the combo boxes' contents again and myOnChanged is called.
 */
#include "cdlgbloomeditorwindow.h"

#include "cdlgbloomeditor.h"
#include "environmenttoolwindow.h"
#include "ui_dialogs.h"
#include "zavedhelpbutton.h"

const char* const CDlgBloomEditorWindow::CAPTION = "Advanced Bloom";

namespace
{
  using B = CDlgBloomEditor;
  const int MARGIN = 7;
  const int H = 24;
  const int ROW = 30;
  // The labels take ids from here upwards in the order Create makes them: 14 in the table and 15
  // in the ramp rows, so 3950 to 3978.
  const int ID_TEXTS = 3950;
  // These lists decide which editor method a notification reaches. A control whose id is in none
  // of them, and has no branch of its own in OnControl, is ignored.
  const int locCombos[] = {B::IDC_BLOOM_TYPE, B::IDC_BLUR_MODE, B::IDC_COLOR_MODE, B::IDC_SOURCE_BLEND,
                           B::IDC_DEST_BLEND};
  const int locChecks[] = {B::IDC_ENABLED, B::IDC_BLUR_MASKING, B::IDC_COLOR_RAMP,
                           B::IDC_INVERT_R, B::IDC_INVERT_G,      B::IDC_INVERT_B};
  const int locEdits[] = {B::IDC_BLUR_PASSES, B::IDC_BLUR_PUNCH, B::IDC_BLUR_MASK_FACTOR, B::IDC_ALPHA};
  const int locColours[] = {B::IDC_COLOR, B::IDC_MIN_CLAMP_COLOR, B::IDC_MAX_CLAMP_COLOR};

  // The colour ramp's rows: a label and the X, Y and Z slider-and-edit pairs.
  struct locRampRow
  {
    const char* myLabel;
    int mySliders[3];
    int myEdits[3];
  };
  // The ids must match the editor's ramp table pair by pair: Scale Y is slider 2552 with edit 2530
  // in both. A mismatch would send a value to the wrong member.
  const locRampRow locRampRows[] = {
    {"Center", {2548, 2549, 2550}, {2526, 2527, 2528}},
    {"Scale", {2551, 2552, 2553}, {2529, 2530, 2531}},
    {"Exponent", {2558, 2559, 2560}, {2535, 2536, 2537}},
    {"Min clamp at", {2545, 2546, 2547}, {2538, 2539, 2540}},
    {"Max clamp at", {2542, 2543, 2544}, {2532, 2533, 2534}},
  };

  // N is deduced from the array, so a list can grow without a separate length to keep in step.
  template <size_t N> bool locIn(const int (&someIds)[N], int anId)
  {
    for (int i : someIds)
      if (i == anId)
        return true;
    return false;
  }
  bool locIsRampSlider(int anId)
  {
    for (const locRampRow& r : locRampRows)
      if (locIn(r.mySliders, anId))
        return true;
    return false;
  }
  bool locIsRampEdit(int anId)
  {
    for (const locRampRow& r : locRampRows)
      if (locIn(r.myEdits, anId))
        return true;
    return false;
  }
}

CDlgBloomEditorWindow::CDlgBloomEditorWindow() : myPlacement(CDlgBloomEditor::PERSISTENCE_NAME)
{
  myPlacement.SetFailureTexts("Failed to persist CDlgBloomEditor", "Failed to restore bloom editor dialog");
  // Takes the address of myWindow, not its value, because the window does not exist until Create
  // runs.
  myAskName = EnvironmentTextBox(&myWindow, "Enter new bloom filter name", "New name:");
}

CDlgBloomEditorWindow::~CDlgBloomEditorWindow()
{
  EnvironmentCloseToolWindow(myWindow, myPlacement);
}

// Stops with false at the first thing that cannot be created. Controls made up to then stay in the
// window, which the destructor closes.
bool CDlgBloomEditorWindow::Create(UI_Window aParent, CDlgBloomEditor* anEditor)
{
  if (!anEditor)
    return false;
  myEditor = anEditor;
  myWindow = EnvironmentOpenToolWindow(aParent, CAPTION, CLIENT_WIDTH, CLIENT_HEIGHT, this, myPlacement);
  if (!myWindow)
    return false;
  mySink.SetWindow(myWindow);
  int t = ID_TEXTS;
  const int x2 = 140;
  const int locRight = 300;
  // Row 0 lies at 38 and row 11, the last on the left, at 38 + 11 * 30 = 368.
  auto y = [](int aRow) { return 38 + aRow * ROW; };
  const UI_PlacedControl locControls[] = {
    {UI_CONTROL_STATIC, t++, MARGIN, MARGIN + 4, 130, 20, "Bloom filter to edit"},
    {UI_CONTROL_COMBO, B::IDC_SETUPS, x2, MARGIN, 150, H + 2, ""},
    {UI_CONTROL_BUTTON, B::IDC_ADD, 296, MARGIN, 90, H, "Add new"},
    {UI_CONTROL_BUTTON, B::IDC_DELETE, 390, MARGIN, 100, H, "Delete current"},
    {UI_CONTROL_BUTTON, B::IDC_RENAME, 494, MARGIN, 100, H, "Rename current"},
    // The phase, on the left.
    {UI_CONTROL_CHECK, B::IDC_ENABLED, MARGIN, y(0), 200, H, "Filter enabled"},
    {UI_CONTROL_STATIC, t++, MARGIN, y(1) + 4, 130, 20, "Bloom type"},
    {UI_CONTROL_COMBO, B::IDC_BLOOM_TYPE, x2, y(1), 150, H + 2, ""},
    {UI_CONTROL_STATIC, t++, MARGIN, y(2) + 4, 130, 20, "Num blur passes"},
    {UI_CONTROL_EDIT, B::IDC_BLUR_PASSES, x2, y(2), 80, H, ""},
    {UI_CONTROL_STATIC, t++, MARGIN, y(3) + 4, 130, 20, "Blur Extra Punch"},
    {UI_CONTROL_EDIT, B::IDC_BLUR_PUNCH, x2, y(3), 80, H, ""},
    {UI_CONTROL_STATIC, t++, MARGIN, y(4) + 4, 130, 20, "Blur Mode"},
    {UI_CONTROL_COMBO, B::IDC_BLUR_MODE, x2, y(4), 150, H + 2, ""},
    {UI_CONTROL_CHECK, B::IDC_BLUR_MASKING, MARGIN, y(5), 200, H, "Blur masking enabled"},
    {UI_CONTROL_STATIC, t++, MARGIN, y(6) + 4, 130, 20, "Blur mask factor"},
    {UI_CONTROL_EDIT, B::IDC_BLUR_MASK_FACTOR, x2, y(6), 80, H, ""},
    {UI_CONTROL_STATIC, t++, MARGIN, y(7) + 4, 130, 20, "Color Mode"},
    {UI_CONTROL_COMBO, B::IDC_COLOR_MODE, x2, y(7), 150, H + 2, ""},
    {UI_CONTROL_STATIC, t++, MARGIN, y(8) + 4, 130, 20, "Source Blend Mode"},
    {UI_CONTROL_COMBO, B::IDC_SOURCE_BLEND, x2, y(8), 150, H + 2, ""},
    {UI_CONTROL_STATIC, t++, MARGIN, y(9) + 4, 130, 20, "Dest Blend Mode"},
    {UI_CONTROL_COMBO, B::IDC_DEST_BLEND, x2, y(9), 150, H + 2, ""},
    {UI_CONTROL_STATIC, t++, MARGIN, y(10) + 4, 130, 20, "Color"},
    {UI_CONTROL_COLOUR, B::IDC_COLOR, x2, y(10), 44, H, "..."},
    {UI_CONTROL_STATIC, t++, MARGIN, y(11) + 4, 130, 20, "Alpha"},
    {UI_CONTROL_EDIT, B::IDC_ALPHA, x2, y(11), 80, H, ""},
    // The colour ramp, on the right.
    {UI_CONTROL_CHECK, B::IDC_COLOR_RAMP, locRight, y(0), 200, H, "Use color ramp"},
    {UI_CONTROL_STATIC, t++, locRight, y(1) + 4, 90, 20, "Invert Flag"},
    {UI_CONTROL_CHECK, B::IDC_INVERT_R, locRight + 92, y(1), 40, H, "R"},
    {UI_CONTROL_CHECK, B::IDC_INVERT_G, locRight + 136, y(1), 40, H, "G"},
    {UI_CONTROL_CHECK, B::IDC_INVERT_B, locRight + 180, y(1), 40, H, "B"},
    {UI_CONTROL_STATIC, t++, locRight, y(2) + 4, 110, 20, "Min clamp color"},
    {UI_CONTROL_COLOUR, B::IDC_MIN_CLAMP_COLOR, locRight + 112, y(2), 44, H, "..."},
    {UI_CONTROL_STATIC, t++, locRight, y(3) + 4, 110, 20, "Max clamp color"},
    {UI_CONTROL_COLOUR, B::IDC_MAX_CLAMP_COLOR, locRight + 112, y(3), 44, H, "..."},
    {UI_CONTROL_BUTTON, IDC_CLOSE, CLIENT_WIDTH - MARGIN - 90 - ZAVED_HELP_BUTTON_SIZE, CLIENT_HEIGHT - MARGIN - H - 4, 90, H + 4, "Close"},
  };
  if (!UI_AddControls(myWindow, locControls, int(std::size(locControls))))
    return false;
  // Five ramp rows of X, Y and Z below the clamp colours: 15 lines.
  int locLine = 4;
  // locLine runs from 4 to 18 across all the rows, while c restarts at 0 for each row to pick the
  // axis.
  for (const locRampRow& r : locRampRows)
    for (int c = 0; c < 3; ++c, ++locLine)
    {
      // "XYZ"[c] is a single character, so the Center row gives "Center X", "Center Y" and "Center
      // Z".
      const std::string locLabel = std::string(r.myLabel) + " " + "XYZ"[c];
      // These lines are 24 apart, closer than the rows above: the first lies at 38 + 4 * 30 = 158,
      // the last at 158 + 14 * 24 = 494.
      const int ly = 38 + 4 * ROW + (locLine - 4) * 24;
      if (!UI_AddControl(myWindow, UI_CONTROL_STATIC, t++, locRight, ly + 2, 110, 20, locLabel.c_str()) ||
          !UI_AddControl(myWindow, UI_CONTROL_SLIDER, r.mySliders[c], locRight + 112, ly, 110, 24, "") ||
          !UI_AddControl(myWindow, UI_CONTROL_EDIT, r.myEdits[c], locRight + 226, ly, 60, 22, ""))
        return false;
    }
  // Filling the boxes in the order of GetChoices makes a box's index equal to the index the editor
  // stores and expects back.
  for (int locCombo : locCombos)
    for (const B::Choice& c : B::GetChoices(locCombo))
      UI_ComboAdd(myWindow, locCombo, c.myText);
  if (!ZavedAddHelpButton(myWindow, CLIENT_WIDTH, CLIENT_HEIGHT, true))
    return false;
  // Comes last, so a Create that failed earlier has not given the editor this sink.
  myEditor->SetSink(&mySink);
  return true;
}

void CDlgBloomEditorWindow::Show(bool aShowFlag)
{
  // The boxes are brought up to date before the window appears, since the editor's selection may
  // have changed while it was hidden.
  if (myWindow && aShowFlag)
    ShowState();
  EnvironmentShowToolWindow(myWindow, aShowFlag);
}

void CDlgBloomEditorWindow::ShowState()
{
  if (!myWindow || !myEditor)
    return;
  // Copied afresh on each call, because adding, deleting and renaming all change the editor's
  // names.
  std::vector<std::string> locNames;
  for (const KC_String& n : myEditor->GetSetupNames())
    locNames.emplace_back(n.GetString());
  EnvironmentMirrorCombo(myWindow, B::IDC_SETUPS, locNames, myShownSetups, myEditor->GetSelection());
  for (int locCombo : locCombos)
    UI_ComboSelect(myWindow, locCombo, myEditor->GetComboSelection(locCombo));
}

// Each handled edit falls through to the refresh at the end. The help button, a missing editor,
// the Close button and unmatched notifications return early, so they cause neither a refresh nor a
// call of myOnChanged.
void CDlgBloomEditorWindow::OnControl(int aControlId, int aNote)
{
  if (ZavedOnHelpButton(aControlId, aNote, B::HELP_TOPIC) || !myEditor)
    return;
  const bool locClick = aNote == UI_NOTE_CLICKED;
  if (aNote == UI_NOTE_SELECTED && aControlId == B::IDC_SETUPS)
    myEditor->OnSetupSelected(UI_ComboGetSelection(myWindow, aControlId));
  else if (aNote == UI_NOTE_SELECTED && locIn(locCombos, aControlId))
    myEditor->OnComboSelected(aControlId, UI_ComboGetSelection(myWindow, aControlId));
  else if (aNote == UI_NOTE_CHANGED && (locIn(locEdits, aControlId) || locIsRampEdit(aControlId)))
    myEditor->OnEditChange(aControlId, UI_GetControlText(myWindow, aControlId).c_str());
  else if (aNote == UI_NOTE_SCROLLED && locIsRampSlider(aControlId))
    myEditor->OnHScroll(aControlId, UI_GetSliderPos(myWindow, aControlId));
  else if (locClick && locIn(locChecks, aControlId))
    myEditor->OnCheck(aControlId, UI_IsControlChecked(myWindow, aControlId));
  else if (locClick && locIn(locColours, aControlId))
    myEditor->OnColorButton(aControlId);
  else if (locClick && aControlId == B::IDC_ADD)
    myEditor->OnAdd();
  else if (locClick && aControlId == B::IDC_DELETE)
    myEditor->OnDelete();
  else if (locClick && aControlId == B::IDC_RENAME)
  {
    // The prompt starts with the current name; nothing selected, nothing to rename.
    const int locSelection = myEditor->GetSelection();
    if (locSelection < 0 || locSelection >= int(myEditor->GetSetupNames().size()))
      return;
    // The prompt works on this copy: it receives the current name and leaves the entered one here.
    // A refused prompt or an emptied name leaves the setup as it was.
    std::string locName = myEditor->GetSetupNames()[size_t(locSelection)].GetString();
    if (myAskName && myAskName(locName) && !locName.empty())
      myEditor->OnRename(locName.c_str());
  }
  else if (locClick && aControlId == IDC_CLOSE)
  {
    // The button only hides the editor: the page still counts it as shown.
    // The close box (OnCloseBox) is what clears the page's flag.
    UI_ShowWindow(myWindow, false);
    return;
  }
  else
    return;
  // Needed after the editor's methods because they can change more than the control that was used:
  // deleting a setup, for example, also moves the selection and loads other combo values.
  ShowState();
  if (myOnChanged)
    myOnChanged();
}

// Passes the event on to the editor, which tells the page; the window is not hidden in this
// method.
void CDlgBloomEditorWindow::OnCloseBox()
{
  if (myEditor)
    myEditor->OnClose();
}
