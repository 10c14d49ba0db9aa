// Small tool windows with child controls placed by pixel, addressed by the
// editor's control ids: static texts, edits, sliders, push buttons, check
// boxes, combo boxes and colour faces. Every user action reaches the window's
// hooks as (control id, what happened); setting a text or a position from
// code never raises a notification. UI thread only.
#pragma once

#include "ui_window.h"

#include <cstdint>
#include <string>

enum UI_ControlKind
{
  UI_CONTROL_STATIC,
  UI_CONTROL_EDIT,
  UI_CONTROL_SLIDER,
  UI_CONTROL_BUTTON,
  UI_CONTROL_CHECK,
  UI_CONTROL_COMBO,      // a read-only drop-down list
  UI_CONTROL_COLOUR,     // a push button whose face is one colour
  UI_CONTROL_LINK,       // blue underlined text with a hand cursor; a click is UI_NOTE_CLICKED
  UI_CONTROL_PROGRESS,   // a progress bar; range (from 0) and position through the slider calls
  UI_CONTROL_PICTURE,    // a picture with a line of text over it; its mouse reaches OnPictureMouse
  UI_CONTROL_EDIT_LINES, // an edit of several lines ("\n" between them) with a vertical scroll bar
  // ui_listcontrols.h
  UI_CONTROL_TREE,         // a tree of items with expand buttons
  UI_CONTROL_CHECK_TREE,   // the same with a check box before each item
  UI_CONTROL_LIST,         // rows of cells under column headings; cells may be check boxes or choices
  UI_CONTROL_BITMAP_COMBO, // a read-only drop-down list whose entries carry a picture
  UI_CONTROL_LIST_VIEW,    // items with an icon as small icons, icons, a list or a report under column headings
  // A drop-down list with an edit field (the combo calls above): typing is
  // UI_NOTE_CHANGED, picking an entry UI_NOTE_SELECTED, Return in the field
  // UI_NOTE_ACTIVATED; its text through UI_Get/SetControlText.
  UI_CONTROL_EDIT_COMBO,
  // A vertical slider whose top end is the range's maximum (the slider calls above).
  UI_CONTROL_SLIDER_INVERTED,
  // Pages under tabs (the notebook calls below): the user's change of tab is
  // UI_NOTE_SELECTED; controls are put on a page by UI_SetControlHost.
  UI_CONTROL_NOTEBOOK,
};

enum UI_ControlNote
{
  UI_NOTE_CLICKED,  // a button, check box, link or bitmap button was clicked
  UI_NOTE_CHANGED,  // the user changed an edit's text
  UI_NOTE_SCROLLED, // the user moved a slider
  UI_NOTE_SELECTED, // the user picked a combo entry
  UI_NOTE_HELD,     // a bitmap button was held down for its hold time
  UI_NOTE_EXPANDING, // a tree item is about to show its children
  UI_NOTE_CHECKED,   // the user toggled a tree item's box or a list's check cell
  UI_NOTE_EDITED,    // the user changed a list's choice or text cell
  UI_NOTE_ACTIVATED, // a tree item or list row was double-clicked (or Return pressed on it)
  UI_NOTE_CONTEXT_MENU, // a tree was right-clicked: on an item (its number) or beside the items (-1)
  UI_NOTE_SCROLL_ENDED, // a slider's thumb was let go after the user moved it (after its UI_NOTE_SCROLLED)
};

enum UI_ToolWindowStyle
{
  UI_TOOL_CAPTION = 1,     // a small title bar with a close box
  UI_TOOL_NO_CAPTION = 2,  // a thin bar without a title
  UI_TOOL_POPUP = 3,       // no frame; closes (OnDeactivated) when another window is activated
  // Added to a style: the user may make the window lower (narrower) than
  // its client size, down to 50 pixels, and scrolls its contents then; it
  // never grows past that size.
  UI_TOOL_RESIZE_VERTICAL = 0x10,
  UI_TOOL_RESIZE_HORIZONTAL = 0x20,
};

struct UI_ToolWindowHooks
{
  virtual ~UI_ToolWindowHooks() = default;
  virtual void OnControl(int aControlId, int aNote) { (void)aControlId, (void)aNote; }
  // The notes of trees and lists name the item (a tree item's number, a list
  // row) and, for cells, the column (-1 otherwise); by default only OnControl.
  virtual void OnItem(int aControlId, int aNote, int anItem, int aColumn)
  {
    (void)anItem, (void)aColumn;
    OnControl(aControlId, aNote);
  }
  // A key pressed in a list (the editor's virtual-key number, UI_KEYMOD_*
  // bits of ui_listcontrols.h); true keeps it from the control.
  virtual bool OnListKey(int aControlId, int aVirtualKey, int someModifiers)
  {
    (void)aControlId, (void)aVirtualKey, (void)someModifiers;
    return false;
  }
  // The close box: the window is only hidden.
  virtual void OnCloseBox() {}
  virtual void OnMoved() {}
  virtual void OnDeactivated() {}
  // The mouse over a picture control, in its client pixels (UI_MOUSE_MOVE,
  // _LEFT_DOWN, _LEFT_UP, _LEFT_DOUBLE, _RIGHT_DOWN, _RIGHT_UP, _MIDDLE_DOWN,
  // _MIDDLE_UP of ui_window.h;
  // UI_KEYMOD_* bits of ui_listcontrols.h). The control captures the mouse
  // between a button's press and its release; UI_MOUSE_LEAVE when the
  // pointer leaves the control with no button held.
  virtual void OnPictureMouse(int aControlId, int anEvent, int anX, int aY, int someModifiers)
  {
    (void)aControlId, (void)anEvent, (void)anX, (void)aY, (void)someModifiers;
  }
  // The wheel over a picture control: aDelta in wheel units (120 a notch,
  // positive away from the user), the pointer in its client pixels.
  virtual void OnPictureWheel(int aControlId, int aDelta, int anX, int aY)
  {
    (void)aControlId, (void)aDelta, (void)anX, (void)aY;
  }
  // The left button released over the client area itself (not a control),
  // in client pixels.
  virtual void OnClientLeftUp(int anX, int aY) { (void)anX, (void)aY; }
};

// A tool window over aParent with the given client size.
UI_Window UI_CreateToolWindow(UI_Window aParent, const char* aTitle, int aClientWidth, int aClientHeight,
                              int aStyle, UI_ToolWindowHooks* aHooks);
bool UI_AddControl(UI_Window aWindow, int aKind, int aControlId, int anX, int aY, int aWidth, int aHeight,
                   const char* aText);
// A table of controls added in order; false at the first that cannot be.
struct UI_PlacedControl
{
  int myKind, myId, myX, myY, myWidth, myHeight;
  const char* myText;
};
bool UI_AddControls(UI_Window aWindow, const UI_PlacedControl* someControls, int aCount);
bool UI_HasControl(UI_Window aWindow, int aControlId);
void UI_SetControlText(UI_Window aWindow, int aControlId, const char* aText);
// An edit's text, a read-only combo's chosen entry, any other control's label.
std::string UI_GetControlText(UI_Window aWindow, int aControlId);
void UI_SetControlTooltip(UI_Window aWindow, int aControlId, const char* aText);
// How long the pointer rests before any tooltip shows (the toolkit has one delay for all).
void UI_SetTooltipDelay(int aMilliseconds);
void UI_EnableControl(UI_Window aWindow, int aControlId, bool anEnableFlag);
// The keyboard focus to the control.
void UI_FocusControl(UI_Window aWindow, int aControlId);
// The control of aWindow that has the keyboard focus; 0 when none has.
int UI_GetFocusedControl(UI_Window aWindow);
bool UI_IsControlEnabled(UI_Window aWindow, int aControlId);
void UI_ShowControl(UI_Window aWindow, int aControlId, bool aShowFlag);
// The control's place and size in its window's client area.
void UI_SetControlRect(UI_Window aWindow, int aControlId, int anX, int aY, int aWidth, int aHeight);
bool UI_IsControlShown(UI_Window aWindow, int aControlId);
void UI_SetSliderRange(UI_Window aWindow, int aControlId, int aMin, int aMax);
void UI_SetSliderPos(UI_Window aWindow, int aControlId, int aPosition);
int UI_GetSliderPos(UI_Window aWindow, int aControlId);
// Check boxes and bitmap buttons.
void UI_SetControlChecked(UI_Window aWindow, int aControlId, bool aCheckFlag);
bool UI_IsControlChecked(UI_Window aWindow, int aControlId);
void UI_ComboClear(UI_Window aWindow, int aControlId);
void UI_ComboAdd(UI_Window aWindow, int aControlId, const char* aText);
void UI_ComboInsert(UI_Window aWindow, int aControlId, int anIndex, const char* aText);
void UI_ComboSelect(UI_Window aWindow, int aControlId, int anIndex);
int UI_ComboGetSelection(UI_Window aWindow, int aControlId);
int UI_ComboGetCount(UI_Window aWindow, int aControlId);
// Red in the low byte, then green, then blue.
void UI_SetControlColour(UI_Window aWindow, int aControlId, uint32_t aColour);
// Back to the toolkit's own colour of the control.
void UI_ClearControlColour(UI_Window aWindow, int aControlId);
// The control's top-left corner on the screen.
void UI_GetControlScreenPos(UI_Window aWindow, int aControlId, int* anX, int* aY);
void UI_RaiseWindow(UI_Window aWindow);
// The control number the client area's own mouse comes with, once enabled
// for the window: OnPictureMouse and OnPictureWheel with UI_CLIENT_AREA (the
// area is captured from a press until no left or middle button is held).
static constexpr int UI_CLIENT_AREA = 0;
void UI_EnableClientMouse(UI_Window aWindow);
// A picture under the controls, drawn from the client area's top-left
// corner: aWidth x aHeight pixels 0xRRGGBB; null removes it.
void UI_SetToolWindowBackground(UI_Window aWindow, const uint32_t* somePixels, int aWidth, int aHeight);
// A picture control's picture (aWidth x aHeight pixels 0xRRGGBB from its
// top-left corner; null clears it) and its text (empty: none) in aColour
// (0xRRGGBB), a sans-serif font 10 pixels high, placed at (anX, aY) by
// anAlign: its top-left corner, its top centre or its bottom centre.
enum UI_TextAlign
{
  UI_TEXT_TOP_LEFT,
  UI_TEXT_TOP_CENTRE,
  UI_TEXT_BOTTOM_CENTRE,
};
void UI_SetPicture(UI_Window aWindow, int aControlId, const uint32_t* somePixels, int aWidth, int aHeight);
void UI_SetPictureText(UI_Window aWindow, int aControlId, const char* aText, int anX, int aY, uint32_t aColour,
                       int anAlign = UI_TEXT_TOP_LEFT);
// Runs the tool window as a modal window (the other windows of the program
// disabled) until UI_EndToolWindowModal; returns the result given there.
int UI_RunToolWindowModal(UI_Window aWindow);
void UI_EndToolWindowModal(UI_Window aWindow, int aResult);
bool UI_IsToolWindowModal(UI_Window aWindow);

// Notebooks (UI_CONTROL_NOTEBOOK). A page is added with its tab title and
// numbered from 0; -1 when there is no such notebook.
int UI_NotebookAddPage(UI_Window aWindow, int aControlId, const char* aTitle);
int UI_NotebookGetPageCount(UI_Window aWindow, int aControlId);
std::string UI_NotebookGetPageTitle(UI_Window aWindow, int aControlId, int aPage);
// Shows aPage from code (no notification).
void UI_NotebookSelect(UI_Window aWindow, int aControlId, int aPage);
int UI_NotebookGetSelection(UI_Window aWindow, int aControlId);
// The centre of aPage's tab in screen pixels (for pointing at it); false when not shown.
bool UI_NotebookGetTabScreenPoint(UI_Window aWindow, int aControlId, int aPage, int* anX, int* aY);
// The controls added from now on go on aPage of notebook aNotebookId, placed
// in the page's own pixels; a notebook id of 0 puts them on the client area
// again. False (nothing changed) when there is no such page.
bool UI_SetControlHost(UI_Window aWindow, int aNotebookId, int aPage);

// The standard colour dialog: starts on aColour (red in the low byte) with
// the 16 custom colours; true on OK with the chosen colour and the dialog's
// custom colours.
bool UI_ChooseColour(UI_Window aParent, uint32_t& aColour, uint32_t (&someCustomColours)[16]);
