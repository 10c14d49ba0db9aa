// Windows over the UI toolkit, by opaque handle: the main frame with its
// menus and status bar, the 3D view (an OpenGL canvas whose native X window
// the GPU device adopts), placement, focus, capture and cursors. Windows are
// made and used on the UI thread only; UI_Invoke brings workers there.
#pragma once

#include <cstdint>
#include <string>

typedef struct UI_WindowTag* UI_Window;

struct UI_FrameHooks
{
  virtual ~UI_FrameHooks() = default;
  virtual void OnCommand(int anId) { (void)anId; }
  // False keeps the frame open.
  virtual bool OnCloseRequest() { return true; }
  // The frame is about to go: the last moment its placement can be read.
  virtual void OnDestroying() {}
  // Shown, hidden, minimised or restored.
  virtual void OnShowState(bool aVisibleFlag, bool aMinimisedFlag) { (void)aVisibleFlag, (void)aMinimisedFlag; }
  virtual void OnMoved() {}
  virtual void OnSized() {}
};

enum UI_MenuItemKind
{
  UI_MENU_NORMAL,
  UI_MENU_CHECK,
  UI_MENU_RADIO,
  UI_MENU_SEPARATOR,
  UI_MENU_SUBMENU, // myText names a submenu; the items up to UI_MENU_END belong to it
  UI_MENU_END,
};

struct UI_MenuItem
{
  int myId;
  const char* myText; // "&" marks the mnemonic, "\t" starts the shortcut ("Ctrl+S")
  int myKind;
};

// A menu of someItems dropped down at (anX, aY) of aWindow's client area,
// the radio or check item aCheckedId checked; the chosen item's id once the
// menu is closed, 0 when none was chosen.
int UI_PopupMenu(UI_Window aWindow, const UI_MenuItem* someItems, int aCount, int aCheckedId, int anX, int aY);

UI_Window UI_CreateFrame(const char* aTitle, int aWidth, int aHeight, UI_FrameHooks* aHooks);
// Closing asks the hooks first; Destroy does not ask.
void UI_CloseWindow(UI_Window aWindow);
void UI_DestroyWindow(UI_Window aWindow);
void UI_ShowWindow(UI_Window aWindow, bool aShowFlag);
bool UI_IsWindowShown(UI_Window aWindow);
void UI_MaximizeFrame(UI_Window aFrame, bool aMaximiseFlag);
bool UI_IsFrameMaximized(UI_Window aFrame);
bool UI_IsFrameMinimized(UI_Window aFrame);
void UI_SetWindowTitle(UI_Window aWindow, const char* aTitle);
// The window it was made over (null for none).
UI_Window UI_GetParentWindow(UI_Window aWindow);
// Outer rectangle in screen pixels.
void UI_GetWindowRect(UI_Window aWindow, int* anX, int* aY, int* aWidth, int* aHeight);
void UI_SetWindowRect(UI_Window aWindow, int anX, int aY, int aWidth, int aHeight); // -1 keeps a value
void UI_GetClientSize(UI_Window aWindow, int* aWidth, int* aHeight);
void UI_SetClientSize(UI_Window aWindow, int aWidth, int aHeight);
// The client area's top-left corner in screen pixels.
void UI_GetClientOrigin(UI_Window aWindow, int* anX, int* aY);

bool UI_FrameCreateStatusBar(UI_Window aFrame, const int* someWidths, int aCount);
int UI_FrameGetStatusWidth(UI_Window aFrame, int aPane);
void UI_FrameSetStatusText(UI_Window aFrame, int aPane, const char* aText);
std::string UI_FrameGetStatusText(UI_Window aFrame, int aPane);

// Appends a menu of the given items to the frame's menu bar.
void UI_FrameAddMenu(UI_Window aFrame, const char* aTitle, const UI_MenuItem* someItems, int aCount);
bool UI_FrameHasMenuItem(UI_Window aFrame, int anId);
void UI_FrameCheckMenuItem(UI_Window aFrame, int anId, bool aCheckFlag);
bool UI_FrameIsMenuItemChecked(UI_Window aFrame, int anId);
void UI_FrameEnableMenuItem(UI_Window aFrame, int anId, bool anEnableFlag);
bool UI_FrameRemoveMenuItem(UI_Window aFrame, int anId);
// Replaces an item's text ("&" marks the mnemonic, "&&" is an ampersand).
bool UI_FrameSetMenuItemText(UI_Window aFrame, int anId, const char* aText);
std::string UI_FrameGetMenuItemText(UI_Window aFrame, int anId);
// A plain item put right after anAfterId in that item's menu; false when
// anAfterId is not on the menu bar or anId is there already.
bool UI_FrameInsertMenuItemAfter(UI_Window aFrame, int anAfterId, int anId, const char* aText);

// ---- The 3D view ------------------------------------------------------------------------

enum UI_MouseKind
{
  UI_MOUSE_MOVE,
  UI_MOUSE_LEFT_DOWN,
  UI_MOUSE_LEFT_UP,
  UI_MOUSE_LEFT_DOUBLE,
  UI_MOUSE_RIGHT_DOWN,
  UI_MOUSE_RIGHT_UP,
  UI_MOUSE_MIDDLE_DOWN,
  UI_MOUSE_MIDDLE_UP,
  UI_MOUSE_WHEEL,
  UI_MOUSE_ENTER,
  UI_MOUSE_LEAVE,
};

struct UI_MouseEvent
{
  int myKind;
  int myX, myY;                     // client pixels
  int myClientWidth, myClientHeight;
  bool myShiftFlag, myCtrlFlag, myAltFlag;
  bool myLeftFlag, myRightFlag, myMiddleFlag; // held after the event
  int myWheelDelta;                 // 120 per notch, positive away from the user
};

struct UI_ViewHooks
{
  virtual ~UI_ViewHooks() = default;
  virtual void OnMouse(const UI_MouseEvent& anEvent) { (void)anEvent; }
  // aVirtualKey as ui_keys.h numbers it.
  virtual void OnKeyDown(int aVirtualKey, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
  {
    (void)aVirtualKey, (void)aShiftFlag, (void)aCtrlFlag, (void)anAltFlag;
  }
  virtual void OnSized(int aWidth, int aHeight) { (void)aWidth, (void)aHeight; }
  // The view must be drawn (exposed); aPaintGreyFlag asks for the plain
  // background when nothing else draws it.
  virtual void OnPaint() {}
};

// The frame's 3D view, filling its client area.
UI_Window UI_CreateGLView(UI_Window aFrame, UI_ViewHooks* aHooks);
// The native X window of the view once realised; 0 before.
uintptr_t UI_GetNativeWindow(UI_Window aView);
// Fills the view with a plain colour (0xRRGGBB) through the toolkit, or
// (0xFFFFFFFF) leaves its painting to the view, and asks for a paint; from
// the view's own paint hook only when that changes the fill.
void UI_FillWindow(UI_Window aView, uint32_t aColour);
void UI_SetFocus(UI_Window aWindow);
bool UI_HasCapture(UI_Window aWindow);
void UI_CaptureMouse(UI_Window aWindow, bool aCaptureFlag);

enum UI_CursorKind
{
  UI_CURSOR_ARROW,
  UI_CURSOR_WAIT,
  UI_CURSOR_CROSS,
  UI_CURSOR_HAND,
  UI_CURSOR_SIZING,
  UI_CURSOR_NONE, // no pointer drawn over the window
  UI_CURSOR_SIZE_NS,   // sizing north-south
  UI_CURSOR_SIZE_WE,   // sizing west-east
  UI_CURSOR_SIZE_NWSE, // sizing north-west to south-east
  UI_CURSOR_SIZE_NESW, // sizing north-east to south-west
};
void UI_SetWindowCursor(UI_Window aWindow, int aCursorKind);
// The cursor the toolkit shows over aWindow, as a UI_CursorKind; -1 for
// one that UI_SetWindowCursor did not set.
int UI_GetWindowCursor(UI_Window aWindow);
// Puts the mouse pointer at (anX, aY) of aWindow's client area.
void UI_WarpPointer(UI_Window aWindow, int anX, int aY);
// Where the mouse pointer is, in screen pixels.
void UI_GetPointerScreenPos(int* anX, int* aY);
// The wait cursor over every window until the matching end.
void UI_BeginBusyCursor();
void UI_EndBusyCursor();

bool UI_SetClipboardText(const std::string& aText);
// Empty when the clipboard holds no text.
std::string UI_GetClipboardText();
