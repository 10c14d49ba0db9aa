// One frame's input as it travels through the pages, their widgets and their
// handlers: the flags the manager and the widgets set, the widget it is
// about, the page that claimed it, and the activation helpers handlers call
// relative to that page.
#pragma once

#include <cstdint>

class KG_Device;
class KG_Manager;
class KG_Widget;

// The id of "KG_NOTAGUI": no page.
int KG_NotAGuiId();
#define KG_NOTAGUI (KG_NotAGuiId())

// Bits of KG_Event::myFlags; i is the mouse button (0 left, 1 right, up to 4).
enum KG_EventFlag : uint32_t
{
  KG_EVENT_HOVER = 0x1,                  // the cursor is over a widget that is not hidden
  KG_EVENT_BUTTON_DOWN = 0x2,            // << i: button i is held
  KG_EVENT_BUTTON_PRESSED = 0x40,        // << i: button i went down this frame
  KG_EVENT_BUTTON_RELEASED = 0x800,      // << i: button i went up this frame
  KG_EVENT_SELECTION_CHANGED = 0x10000,  // a list selection changed
  KG_EVENT_VALUE_CHANGED = 0x20000,      // a widget took the press or changed its value
  KG_EVENT_TEXT_COMMITTED = 0x40000,     // an editable text was committed
  KG_EVENT_TAB = 0x80000,                // a tab was typed
  KG_EVENT_ESCAPE = 0x100000,            // Escape; a handler consumes it by clearing the bit
  KG_EVENT_ENTER = 0x200000,             // Enter; likewise
};
enum
{
  KG_MAX_MOUSE_BUTTONS = 5
};

class KG_Event
{
public:
  // A null manager is a fatal assertion.
  KG_Event(KG_Manager* aManager, KG_Device* aDevice);

  // Same manager, device, page, blocked flag, pressed and captured widgets;
  // no widget, no flags.
  void CopyFrom(const KG_Event& anOther);
  void SetCurrentGuiId(int aGuiId);
  int GetCurrentGuiId() const { return myCurrentGuiId; }

  bool ActivateGui(const char* aGuiId, bool anExclusiveFlag);
  bool ActivateGui(int aGuiId);
  void DeactivateCurrentGui();

  int myWidgetId;
  uint32_t myFlags;
  bool myInputBlockedFlag;
  KG_Widget* myPressedWidget;
  KG_Widget* myCapturedWidget;
  KG_Manager* myManager;
  KG_Device* myDevice;
  bool myDropListFlag;
  int myCurrentGuiId;
};
