/*
 * Wraps wxWidgets windows, menus, cursors and the clipboard behind functions that take an opaque
 * UI_Window, which is a wxWindow pointer in disguise. Frames and drawing views are small
 * subclasses that turn toolkit events into calls on the caller's hooks, and drop those hooks when
 * the window is being destroyed through this interface. Command numbers pass through a pair of
 * maps shared by all menus: translated on the way into a menu, and back when an item is chosen.
 * Functions meant for one kind of window find it with a dynamic_cast and do nothing, or return a
 * neutral value, for another kind.
 */
#include "ui_window.h"

#include "ui_controls_internal.h"
#include "ui_keys.h"

#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <map>
#include <vector>

namespace
{
  // No check is made here: the value has to be null or come from a wxWindow pointer.
  wxWindow* locWin(UI_Window aWindow) { return reinterpret_cast<wxWindow*>(aWindow); }
  // Taking a wxWindow pointer makes a derived class convert first, so that the cast back in locWin
  // is exact.
  UI_Window locHandle(wxWindow* aWindow) { return reinterpret_cast<UI_Window>(aWindow); }

  // The editor's command numbers run past the toolkit's id range: each is
  // given an id of the toolkit's own.
  std::map<int, int> ourToToolkit, ourFromToolkit;
  // The next free toolkit id. It only counts up, so an id is never given to a second command.
  int ourNextToolkitId = 1000;

  // Returns the command's id, giving it one on first use. If 70000 is the first command seen it
  // becomes 1000, the next new one 1001, and 70000 stays 1000 in every later menu.
  int locToToolkit(int anId)
  {
    auto it = ourToToolkit.find(anId);
    if (it != ourToToolkit.end())
      return it->second;
    const int locId = ourNextToolkitId++;
    ourToToolkit[anId] = locId;
    ourFromToolkit[locId] = anId;
    return locId;
  }

  // 0 stands for a toolkit id that was not handed out by locToToolkit; callers take it as no
  // command.
  int locFromToolkit(int aToolkitId)
  {
    auto it = ourFromToolkit.find(aToolkitId);
    return it == ourFromToolkit.end() ? 0 : it->second;
  }


  // A top-level frame that reports to its hooks. Each handler tests myHooks, because events can
  // still come in after Forget has cleared it.
  class locFrame : public wxFrame
  {
  public:
    locFrame(const char* aTitle, int aWidth, int aHeight, UI_FrameHooks* aHooks)
      : wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(aTitle), wxDefaultPosition, wxSize(aWidth, aHeight)),
        myHooks(aHooks)
    {
      Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
        const int locId = locFromToolkit(e.GetId());
        // Menu events with ids that are not ours are dropped here.
        if (myHooks && locId)
          myHooks->OnCommand(locId);
      });
      Bind(wxEVT_CLOSE_WINDOW, &locFrame::OnCloseEvent, this);
      // The event tells the minimised state that is just changing, and the frame is asked for the
      // other one; the show handler below does it the other way round.
      Bind(wxEVT_ICONIZE, [this](wxIconizeEvent& e) {
        if (myHooks) myHooks->OnShowState(IsShown(), e.IsIconized());
        e.Skip();
      });
      Bind(wxEVT_SHOW, [this](wxShowEvent& e) {
        if (myHooks) myHooks->OnShowState(e.IsShown(), IsIconized());
        e.Skip();
      });
      Bind(wxEVT_MOVE, [this](wxMoveEvent& e) { if (myHooks) myHooks->OnMoved(); e.Skip(); });
      // Skipping lets the toolkit's own size handling run as well, which lays out the frame's
      // contents.
      Bind(wxEVT_SIZE, [this](wxSizeEvent& e) { if (myHooks) myHooks->OnSized(); e.Skip(); });
    }
    // Gives the hooks their last call and lets go of them. A later call finds no hooks, so
    // OnDestroying is not repeated.
    void Forget()
    {
      if (myHooks)
        myHooks->OnDestroying();
      myHooks = nullptr;
    }

  private:
    void OnCloseEvent(wxCloseEvent& anEvent)
    {
      // The hooks are asked only when the close can still be refused; a forced close goes straight
      // on.
      if (anEvent.CanVeto() && myHooks && !myHooks->OnCloseRequest())
      {
        anEvent.Veto();
        return;
      }
      // Forget comes first, so that events raised while the frame is taken down no longer reach
      // the hooks.
      Forget();
      Destroy();
    }
    UI_FrameHooks* myHooks;
  };

  // A double-buffered RGBA visual; the device makes its own context on it.
  wxGLAttributes ViewAttributes()
  {
    wxGLAttributes locAttributes;
    // EndList closes the attribute list and has to come last.
    locAttributes.PlatformDefaults().RGBA().DoubleBuffer().EndList();
    return locAttributes;
  }

  // A canvas that reports painting, size, keys and mouse to its hooks. It can fill itself with one
  // colour before the hooks paint.
  class locView : public wxGLCanvas
  {
  public:
    locView(wxWindow* aParent, UI_ViewHooks* aHooks)
      : wxGLCanvas(aParent, ViewAttributes(), wxID_ANY,
                   wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS),
        myHooks(aHooks)
    {
      // Tells the toolkit that the paint handler draws the whole background, so it does not erase
      // the view first and cause flicker.
      SetBackgroundStyle(wxBG_STYLE_PAINT);
      Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        // wxWidgets requires a paint handler to create a wxPaintDC, even when nothing is drawn
        // through it.
        wxPaintDC locDc(this);
        // The fill comes before the hooks, so whatever they draw lies on top of it.
        if (myFillFlag)
        {
          locDc.SetBackground(wxBrush(myFill));
          locDc.Clear();
        }
        if (myHooks)
        {
          myPaintingFlag = true;
          myHooks->OnPaint();
          myPaintingFlag = false;
        }
      });
      Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        if (myHooks) myHooks->OnSized(e.GetSize().GetWidth(), e.GetSize().GetHeight());
        e.Skip();
      });
      Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        const int locKey = UI_VirtualKeyFromToolkit(e.GetKeyCode());
        // Keys without a virtual key code give 0 and are not reported.
        if (myHooks && locKey)
          myHooks->OnKeyDown(locKey, e.ShiftDown(), e.ControlDown(), e.AltDown());
        // Without the skip the toolkit would not go on to make character events from the key.
        e.Skip();
      });
      const std::pair<wxEventTypeTag<wxMouseEvent>, int> locMouse[] = {
        {wxEVT_MOTION, UI_MOUSE_MOVE},           {wxEVT_LEFT_DOWN, UI_MOUSE_LEFT_DOWN},
        {wxEVT_LEFT_UP, UI_MOUSE_LEFT_UP},       {wxEVT_LEFT_DCLICK, UI_MOUSE_LEFT_DOUBLE},
        {wxEVT_RIGHT_DOWN, UI_MOUSE_RIGHT_DOWN}, {wxEVT_RIGHT_UP, UI_MOUSE_RIGHT_UP},
        {wxEVT_MIDDLE_DOWN, UI_MOUSE_MIDDLE_DOWN}, {wxEVT_MIDDLE_UP, UI_MOUSE_MIDDLE_UP},
        {wxEVT_MOUSEWHEEL, UI_MOUSE_WHEEL},      {wxEVT_ENTER_WINDOW, UI_MOUSE_ENTER},
        {wxEVT_LEAVE_WINDOW, UI_MOUSE_LEAVE},
      };
      for (const auto& m : locMouse)
      {
        // Copied into a local for the lambda to capture by value, since the table is gone once the
        // constructor returns.
        const int locKind = m.second;
        Bind(m.first, [this, locKind](wxMouseEvent& e) { OnMouseEvent(e, locKind); });
      }
      // wxWidgets expects a window that captures the mouse to handle the loss of it and asserts
      // otherwise; the view keeps no capture state to reset, so an empty handler is enough.
      Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    }
    // Unlike the frame's Forget, this lets go of the hooks without a last call.
    void Forget() { myHooks = nullptr; }
    // A new view is filled with mid grey until UI_FillWindow says otherwise.
    bool myFillFlag = true;
    wxColour myFill{0x80, 0x80, 0x80};
    // Set while the hooks paint: a fill they set again as it is asks for no
    // further paint (else every paint would bring the next one).
    bool myPaintingFlag = false;

  private:
    void OnMouseEvent(wxMouseEvent& e, int aKind)
    {
      // A click gives the view the keyboard focus, so key presses come here afterwards. This
      // happens without hooks too.
      if (aKind == UI_MOUSE_LEFT_DOWN || aKind == UI_MOUSE_RIGHT_DOWN || aKind == UI_MOUSE_MIDDLE_DOWN)
        SetFocus();
      if (myHooks)
      {
        UI_MouseEvent locEvent{};
        locEvent.myKind = aKind;
        locEvent.myX = e.GetX();
        locEvent.myY = e.GetY();
        // The client size goes along with each event, so the hooks can relate the position to it
        // without asking.
        GetClientSize(&locEvent.myClientWidth, &locEvent.myClientHeight);
        locEvent.myShiftFlag = e.ShiftDown();
        locEvent.myCtrlFlag = e.ControlDown();
        locEvent.myAltFlag = e.AltDown();
        locEvent.myLeftFlag = e.LeftIsDown();
        locEvent.myRightFlag = e.RightIsDown();
        locEvent.myMiddleFlag = e.MiddleIsDown();
        // The rotation is signed; events other than the wheel report 0.
        locEvent.myWheelDelta = aKind == UI_MOUSE_WHEEL ? e.GetWheelRotation() : 0;
        myHooks->OnMouse(locEvent);
      }
      e.Skip();
    }
    UI_ViewHooks* myHooks;
  };

  // Finds a command in the frame's menu bar, submenus included. The map is only searched, so
  // asking about an unknown command does not use up an id. As the map is shared, a known command
  // may still be absent from this frame, which also gives null.
  wxMenuItem* locFindItem(UI_Window aFrame, int anId)
  {
    wxFrame* locFrameWin = dynamic_cast<wxFrame*>(locWin(aFrame));
    if (!locFrameWin || !locFrameWin->GetMenuBar())
      return nullptr;
    auto it = ourToToolkit.find(anId);
    return it == ourToToolkit.end() ? nullptr : locFrameWin->GetMenuBar()->FindItem(it->second);
  }

  // Commands of 0 or less get an id the maps do not know, so choosing such an item reports no
  // command.
  wxWindowID locId(int anId) { return anId > 0 ? locToToolkit(anId) : wxID_ANY; }
}

// Shows a menu at a position in the window's client area and waits for the choice. Returns the
// chosen command, or 0 if the menu was dismissed.
int UI_PopupMenu(UI_Window aWindow, const UI_MenuItem* someItems, int aCount, int aCheckedId, int anX, int aY)
{
  wxWindow* locWindow = locWin(aWindow);
  // For a tool frame the menu belongs to its inner panel, and the position counts from there.
  if (UI_ToolFrame* locTool = UI_ToolFrameOf(aWindow))
    locWindow = locTool->GetPanel();
  if (!locWindow)
    return 0;
  wxMenu locMenu;
  for (int i = 0; i < aCount; ++i)
  {
    const UI_MenuItem& m = someItems[i];
    const wxString t = wxString::FromUTF8(m.myText ? m.myText : "");
    switch (m.myKind)
    {
      case UI_MENU_SEPARATOR: locMenu.AppendSeparator(); break;
      case UI_MENU_CHECK: locMenu.AppendCheckItem(locId(m.myId), t); break;
      case UI_MENU_RADIO: locMenu.AppendRadioItem(locId(m.myId), t); break;
      case UI_MENU_NORMAL: locMenu.Append(locId(m.myId), t); break;
      // Submenu markers end up here and are skipped, so a popup is always one flat list;
      // UI_FrameAddMenu handles nesting.
      default: break;
    }
  }
  if (aCheckedId > 0)
    if (wxMenuItem* locChecked = locMenu.FindItem(locToToolkit(aCheckedId)))
      if (locChecked->IsCheckable())
        locChecked->Check(true);
  const int locChosen = locWindow->GetPopupMenuSelectionFromUser(locMenu, wxPoint(anX, aY));
  return locChosen == wxID_NONE ? 0 : locFromToolkit(locChosen);
}

// The frame has no parent and is not deleted by its creator: it goes away through its close event
// or UI_DestroyWindow.
UI_Window UI_CreateFrame(const char* aTitle, int aWidth, int aHeight, UI_FrameHooks* aHooks)
{
  return locHandle(new locFrame(aTitle, aWidth, aHeight, aHooks));
}

// A polite request: false lets the hooks refuse it through OnCloseRequest.
void UI_CloseWindow(UI_Window aWindow) { locWin(aWindow)->Close(false); }

// Destroys without asking OnCloseRequest. The hooks are detached first, so they hear nothing from
// a window on its way out; a frame's hooks still get OnDestroying.
void UI_DestroyWindow(UI_Window aWindow)
{
  wxWindow* w = locWin(aWindow);
  if (locFrame* f = dynamic_cast<locFrame*>(w))
    f->Forget();
  if (locView* v = dynamic_cast<locView*>(w))
    v->Forget();
  if (UI_ToolFrame* t = UI_ToolFrameOf(aWindow))
    t->Forget();
  w->Destroy();
}

void UI_ShowWindow(UI_Window aWindow, bool aShowFlag) { locWin(aWindow)->Show(aShowFlag); }
bool UI_IsWindowShown(UI_Window aWindow) { return locWin(aWindow)->IsShown(); }

void UI_MaximizeFrame(UI_Window aFrame, bool aMaximiseFlag)
{
  if (wxTopLevelWindow* t = dynamic_cast<wxTopLevelWindow*>(locWin(aFrame)))
    t->Maximize(aMaximiseFlag);
}

bool UI_IsFrameMaximized(UI_Window aFrame)
{
  wxTopLevelWindow* t = dynamic_cast<wxTopLevelWindow*>(locWin(aFrame));
  return t && t->IsMaximized();
}

bool UI_IsFrameMinimized(UI_Window aFrame)
{
  wxTopLevelWindow* t = dynamic_cast<wxTopLevelWindow*>(locWin(aFrame));
  return t && t->IsIconized();
}

// For a top-level window the label is its title.
void UI_SetWindowTitle(UI_Window aWindow, const char* aTitle) { locWin(aWindow)->SetLabel(wxString::FromUTF8(aTitle)); }

UI_Window UI_GetParentWindow(UI_Window aWindow)
{
  return aWindow ? locHandle(locWin(aWindow)->GetParent()) : nullptr;
}

// The outer rectangle in screen coordinates, decorations included for a frame. All four pointers
// must be valid.
void UI_GetWindowRect(UI_Window aWindow, int* anX, int* aY, int* aWidth, int* aHeight)
{
  const wxRect r = locWin(aWindow)->GetScreenRect();
  *anX = r.x, *aY = r.y, *aWidth = r.width, *aHeight = r.height;
}

void UI_SetWindowRect(UI_Window aWindow, int anX, int aY, int aWidth, int aHeight)
{
  // The toolkit's own record of a top-level window's place can lag behind
  // where the window manager put it (a frame placed when first mapped), and
  // a move to the recorded place would be skipped: a place of its own first.
  wxWindow* w = locWin(aWindow);
  // With a recorded place of (100, 50) and a request for the same, the window goes to (101, 50)
  // first, so the real move is not skipped. A coordinate of -1 means no place was asked for, so it
  // takes no detour.
  if (w->IsTopLevel() && anX != -1 && aY != -1 && w->GetPosition() == wxPoint(anX, aY))
    w->Move(anX + 1, aY);
  // With wxSIZE_USE_EXISTING an argument of -1 keeps the present value.
  w->SetSize(anX, aY, aWidth, aHeight, wxSIZE_USE_EXISTING);
}

void UI_GetClientSize(UI_Window aWindow, int* aWidth, int* aHeight) { locWin(aWindow)->GetClientSize(aWidth, aHeight); }

void UI_SetClientSize(UI_Window aWindow, int aWidth, int aHeight) { locWin(aWindow)->SetClientSize(aWidth, aHeight); }

// The screen position of the client area's top left corner, which for a frame lies inside the
// border and title.
void UI_GetClientOrigin(UI_Window aWindow, int* anX, int* aY)
{
  const wxPoint p = locWin(aWindow)->ClientToScreen(wxPoint(0, 0));
  *anX = p.x, *aY = p.y;
}

bool UI_FrameCreateStatusBar(UI_Window aFrame, const int* someWidths, int aCount)
{
  wxFrame* f = dynamic_cast<wxFrame*>(locWin(aFrame));
  if (!f)
    return false;
  wxStatusBar* s = f->CreateStatusBar(aCount);
  if (!s)
    return false;
  // someWidths must hold aCount entries. In wxWidgets a negative width is a share of the space
  // left over by the fixed ones.
  s->SetStatusWidths(aCount, someWidths);
  return true;
}

// -1 when there is no such frame, status bar or pane, so that it differs from a width of 0.
int UI_FrameGetStatusWidth(UI_Window aFrame, int aPane)
{
  wxFrame* f = dynamic_cast<wxFrame*>(locWin(aFrame));
  wxRect r;
  if (!f || !f->GetStatusBar() || !f->GetStatusBar()->GetFieldRect(aPane, r))
    return -1;
  return r.width;
}

void UI_FrameSetStatusText(UI_Window aFrame, int aPane, const char* aText)
{
  wxFrame* f = dynamic_cast<wxFrame*>(locWin(aFrame));
  if (f && f->GetStatusBar() && aPane < f->GetStatusBar()->GetFieldsCount())
    f->SetStatusText(wxString::FromUTF8(aText ? aText : ""), aPane);
}

std::string UI_FrameGetStatusText(UI_Window aFrame, int aPane)
{
  wxFrame* f = dynamic_cast<wxFrame*>(locWin(aFrame));
  if (!f || !f->GetStatusBar() || aPane >= f->GetStatusBar()->GetFieldsCount())
    return "";
  return f->GetStatusBar()->GetStatusText(aPane).ToStdString(wxConvUTF8);
}

// Builds one menu from a flat list in which a submenu marker opens a level and an end marker
// closes it. For A, submenu S, B, end, C the top menu gets A, S and C, and S holds B.
void UI_FrameAddMenu(UI_Window aFrame, const char* aTitle, const UI_MenuItem* someItems, int aCount)
{
  wxFrame* f = dynamic_cast<wxFrame*>(locWin(aFrame));
  if (!f)
    return;
  // The first call makes the menu bar; later ones add their menus to its right.
  if (!f->GetMenuBar())
    f->SetMenuBar(new wxMenuBar);
  // A stack of the menus being filled, with locDepth as its top. Only the top-level menu exists at
  // the start.
  wxMenu* locMenus[8] = {new wxMenu};
  wxString locTitles[8];
  int locDepth = 0;
  for (int i = 0; i < aCount; ++i)
  {
    const UI_MenuItem& m = someItems[i];
    wxMenu* locMenu = locMenus[locDepth];
    const wxString t = wxString::FromUTF8(m.myText ? m.myText : "");
    switch (m.myKind)
    {
      case UI_MENU_SEPARATOR: locMenu->AppendSeparator(); break;
      case UI_MENU_CHECK: locMenu->AppendCheckItem(locId(m.myId), t); break;
      case UI_MENU_RADIO: locMenu->AppendRadioItem(locId(m.myId), t); break;
      case UI_MENU_SUBMENU:
        if (locDepth + 1 < 8)
        {
          locMenus[++locDepth] = new wxMenu;
          // The title is kept until the submenu is closed, as that is when it is attached to its
          // parent.
          locTitles[locDepth] = t;
        }
        break;
      case UI_MENU_END:
        // A surplus end marker is ignored, so the top-level menu is never closed here.
        if (locDepth > 0)
        {
          locMenus[locDepth - 1]->AppendSubMenu(locMenus[locDepth], locTitles[locDepth]);
          --locDepth;
        }
        break;
      // Unlike in UI_PopupMenu, kinds not named above become ordinary items.
      default: locMenu->Append(locId(m.myId), t); break;
    }
  }
  // Attaches submenus the list left open, innermost first, so their items are not lost.
  while (locDepth > 0)
  {
    locMenus[locDepth - 1]->AppendSubMenu(locMenus[locDepth], locTitles[locDepth]);
    --locDepth;
  }
  // The menu bar owns the finished menu, and through it the submenus, from here on.
  f->GetMenuBar()->Append(locMenus[0], wxString::FromUTF8(aTitle));
}

bool UI_FrameHasMenuItem(UI_Window aFrame, int anId) { return locFindItem(aFrame, anId) != nullptr; }

void UI_FrameCheckMenuItem(UI_Window aFrame, int anId, bool aCheckFlag)
{
  if (wxMenuItem* i = locFindItem(aFrame, anId))
    if (i->IsCheckable())
      i->Check(aCheckFlag);
}

bool UI_FrameIsMenuItemChecked(UI_Window aFrame, int anId)
{
  wxMenuItem* i = locFindItem(aFrame, anId);
  return i && i->IsCheckable() && i->IsChecked();
}

void UI_FrameEnableMenuItem(UI_Window aFrame, int anId, bool anEnableFlag)
{
  if (wxMenuItem* i = locFindItem(aFrame, anId))
    i->Enable(anEnableFlag);
}

bool UI_FrameRemoveMenuItem(UI_Window aFrame, int anId)
{
  wxMenuItem* i = locFindItem(aFrame, anId);
  if (!i || !i->GetMenu())
    return false;
  // Destroy deletes the item as well as taking it out of its menu, so i must not be used after
  // this.
  i->GetMenu()->Destroy(i);
  return true;
}

bool UI_FrameSetMenuItemText(UI_Window aFrame, int anId, const char* aText)
{
  wxMenuItem* i = locFindItem(aFrame, anId);
  if (!i)
    return false;
  i->SetItemLabel(wxString::FromUTF8(aText ? aText : ""));
  return true;
}

// The label comes back with its mnemonic and accelerator marks, in the form
// UI_FrameSetMenuItemText takes.
std::string UI_FrameGetMenuItemText(UI_Window aFrame, int anId)
{
  wxMenuItem* i = locFindItem(aFrame, anId);
  return i ? std::string(i->GetItemLabel().utf8_str()) : std::string();
}

// Fails if the anchor is missing or anId is already in this frame's menu bar. The anchor may sit
// in a submenu; the new item then goes into that same submenu.
bool UI_FrameInsertMenuItemAfter(UI_Window aFrame, int anAfterId, int anId, const char* aText)
{
  wxMenuItem* locAfter = locFindItem(aFrame, anAfterId);
  if (!locAfter || !locAfter->GetMenu() || locFindItem(aFrame, anId))
    return false;
  wxMenu* locMenu = locAfter->GetMenu();
  size_t locPlace = 0;
  for (wxMenuItem* i : locMenu->GetMenuItems())
  {
    // Counted before the test, so the result is the place just behind the anchor: for the second
    // item it is 2, the zero-based index of the new one.
    ++locPlace;
    if (i == locAfter)
      break;
  }
  locMenu->Insert(locPlace, locId(anId), wxString::FromUTF8(aText ? aText : ""));
  return true;
}

UI_Window UI_CreateGLView(UI_Window aFrame, UI_ViewHooks* aHooks)
{
  return locHandle(new locView(locWin(aFrame), aHooks));
}

// The X11 window id of a view, for making a graphics context on it. It is 0 until the view has a
// native window and is visible on screen, so a caller has to be ready to ask again.
uintptr_t UI_GetNativeWindow(UI_Window aView)
{
  locView* v = dynamic_cast<locView*>(locWin(aView));
  if (!v || !v->GetHandle() || !v->IsShownOnScreen())
    return 0;
  return uintptr_t(v->GetXWindow());
}

// aColour is 0xRRGGBB: 0xFF8000 gives red 255, green 128, blue 0. 0xFFFFFFFF turns the fill off,
// while white is 0x00FFFFFF.
void UI_FillWindow(UI_Window aView, uint32_t aColour)
{
  if (locView* v = dynamic_cast<locView*>(locWin(aView)))
  {
    const wxColour locFill((aColour >> 16) & 0xFF, (aColour >> 8) & 0xFF, aColour & 0xFF);
    const bool locFillFlag = aColour != 0xFFFFFFFFu;
    // Only a repeat made during painting is dropped. Outside it, setting the same colour again
    // still asks for a paint.
    if (v->myPaintingFlag && locFillFlag == v->myFillFlag && (!locFillFlag || locFill == v->myFill))
      return;
    v->myFill = locFill;
    v->myFillFlag = locFillFlag;
    v->Refresh(false);
  }
}

void UI_SetFocus(UI_Window aWindow) { locWin(aWindow)->SetFocus(); }
bool UI_HasCapture(UI_Window aWindow) { return locWin(aWindow)->HasCapture(); }

// The state is checked first because the toolkit asserts when a window captures twice or releases
// a capture it does not have; repeated calls here are harmless.
void UI_CaptureMouse(UI_Window aWindow, bool aCaptureFlag)
{
  wxWindow* w = locWin(aWindow);
  if (aCaptureFlag && !w->HasCapture())
    w->CaptureMouse();
  else if (!aCaptureFlag && w->HasCapture())
    w->ReleaseMouse();
}

namespace
{
  // One toolkit cursor per kind, made once, so that a window's cursor can
  // be told apart by the object it shares.
  const wxCursor& locCursorOfKind(int aCursorKind)
  {
    // Indexed by cursor kind, so the order has to follow the UI_CURSOR values. The assertion below
    // checks the number of entries, not their order.
    static const wxStockCursor locKinds[] = {wxCURSOR_ARROW,  wxCURSOR_WAIT,   wxCURSOR_CROSS,   wxCURSOR_HAND,
                                             wxCURSOR_SIZING, wxCURSOR_BLANK,  wxCURSOR_SIZENS,  wxCURSOR_SIZEWE,
                                             wxCURSOR_SIZENWSE, wxCURSOR_SIZENESW};
    static_assert(sizeof(locKinds) / sizeof(locKinds[0]) == UI_CURSOR_SIZE_NESW + 1, "a cursor for every kind");
    static std::vector<wxCursor> locCursors;
    // Filled on first use, since toolkit cursors cannot be made before the toolkit is running.
    if (locCursors.empty())
      for (wxStockCursor c : locKinds)
        locCursors.emplace_back(c);
    // A kind out of range gets the arrow.
    return locCursors[size_t(aCursorKind >= 0 && aCursorKind <= UI_CURSOR_SIZE_NESW ? aCursorKind : 0)];
  }
}

void UI_SetWindowCursor(UI_Window aWindow, int aCursorKind)
{
  locWin(aWindow)->SetCursor(locCursorOfKind(aCursorKind));
}

// The kind last set with UI_SetWindowCursor, or -1 for a null window or a cursor that did not come
// from there.
int UI_GetWindowCursor(UI_Window aWindow)
{
  if (!aWindow)
    return -1;
  const wxCursor locCursor = locWin(aWindow)->GetCursor();
  for (int k = 0; k <= UI_CURSOR_SIZE_NESW; ++k)
    if (locCursor.IsOk() && locCursor.IsSameAs(locCursorOfKind(k)))
      return k;
  return -1;
}

void UI_WarpPointer(UI_Window aWindow, int anX, int aY)
{
  if (aWindow)
    locWin(aWindow)->WarpPointer(anX, aY);
}

// Either pointer may be null if that coordinate is not wanted.
void UI_GetPointerScreenPos(int* anX, int* aY)
{
  const wxPoint p = wxGetMousePosition();
  if (anX)
    *anX = p.x;
  if (aY)
    *aY = p.y;
}

void UI_BeginBusyCursor() { wxBeginBusyCursor(); }
// Busy cursors nest in the toolkit, so each begin needs its own end; an end with none open is
// ignored.
void UI_EndBusyCursor()
{
  if (wxIsBusy())
    wxEndBusyCursor();
}

bool UI_SetClipboardText(const std::string& aText)
{
  // Opens the clipboard and closes it again on every way out of the function.
  wxClipboardLocker locLock;
  if (!locLock)
    return false;
  // The clipboard takes over the data object, so it is not deleted here.
  return wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(aText)));
}

// An empty result may mean empty text, no text on the clipboard, or a clipboard that could not be
// opened or read.
std::string UI_GetClipboardText()
{
  wxClipboardLocker locLock;
  if (!locLock || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT))
    return "";
  wxTextDataObject locData;
  if (!wxTheClipboard->GetData(locData))
    return "";
  return locData.GetText().ToStdString(wxConvUTF8);
}
