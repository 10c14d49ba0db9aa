// Owner of every GUI page a program loads from GUI data documents: their
// stacking order, the handlers that drive them, keyboard focus, queued keys,
// the GUI sounds and the deferred draws. The host calls Update with its input
// device once a frame and Render inside the render pass.
#pragma once

#include "kc_growingarray.h"
#include "kc_hashmap.h"
#include "kc_string.h"
#include "kg_guisounds.h"
#include "kg_widget.h"

class KG_Device;
class KG_Event;
class KG_Factory;
class KG_Gui;
class KG_Handler;
class KG_ProxyHandler;
class KG_ShortcutHandler;

class KG_Manager
{
public:
  // GUI key codes of the host's control characters.
  enum
  {
    KEY_ERASE_BEFORE = -100,
    KEY_ERASE_AT = -99,
    KEY_ENTER = -98,
    KEY_ESCAPE = -97,
    KEY_LEFT = -96,
    KEY_RIGHT = -95,
    KEY_UP = -94,
    KEY_DOWN = -93,
    KEY_HOME = -92,
    KEY_END = -91,
    KEY_TAB = -90,
    KEY_ERASE_TO_START = -89,
    KEY_PAGE_UP = -88,
    KEY_PAGE_DOWN = -87,
  };
  // Results of Update.
  enum
  {
    UPDATE_OK = 0,
    UPDATE_GUI_SET_CHANGED = 1,
    UPDATE_FAILED = 2
  };

  explicit KG_Manager(KG_Factory* aFactory);
  ~KG_Manager();
  KG_Manager(const KG_Manager&) = delete;
  KG_Manager& operator=(const KG_Manager&) = delete;

  bool LoadScript(const char* aPath, bool aReloadFlag);
  void RequestReload() { myReloadRequestedFlag = true; }
  bool InitSounds(const char* aPress, const char* aRelease, const char* aSelect, const char* aRefuse);
  void Clear();
  static void Lock();
  static void Unlock();

  KG_Gui* GetGui(int anId) const;
  void AddGui(KG_Gui* aGui);
  void RemoveAllGuis();
  bool IsGuiActive(int anId) const;
  bool ActivateGui(int anId, int aCallingGuiId);
  bool DeactivateGui(int anId);
  bool DeactivatePage(int anId, bool anAskHandlerFlag);
  bool DeactivateAllGuis();
  bool BlockGuiInput(int anId);
  bool UnblockGuiInput(int anId);
  void BlockAllGuiInput();
  void UnblockAllGuiInput();
  void KeepGuiHover(int anId);
  void ResetGuiHover(int anId);
  void CloseAllContextMenus();
  void RefreshAllWidgets();
  void ReleaseAllBitmaps();

  bool RegisterHandler(int anId, KG_Handler* aHandler);
  bool UnregisterHandler(int anId);
  KG_Handler* GetHandler(int anId) const;
  bool RegisterShortcutHandler(int anId, KG_ShortcutHandler* aHandler);
  bool UnregisterShortcutHandler(int anId);
  void SendShortcutButton(int anIndex, bool anAlternateFlag);
  void SendShortcutCycle(bool aBackwardsFlag);
  void SendShortcutSelect(int anIndex);

  KG_Widget* SetFocusWidget(KG_Widget* aWidget);
  void ClearFocusWidget(KG_Widget* aWidget);
  KG_Widget* GetFocusWidget() const { return myFocusWidget; }
  KG_Widget* GetPressedWidget() const { return myPressedWidget; }
  void QueueKey(int aKeyCode) { myQueuedKeys.Add(aKeyCode); }
  static int TranslateKey(int aHostKey);
  bool HasGuiSetChanged() const { return myGuiSetChangedFlag; }
  void AddDeferredDraw(KG_Widget* aWidget, const KG_DeferredData& someData);
  int Update(KG_Device* aDevice);
  void Render();

  // A widget that goes is forgotten as focus, pressed widget and deferred draw.
  void ForgetWidget(const KG_Widget* aWidget);

  int GetNumGuis() const { return myGuis.Count(); }
  KG_Gui* GetGuiAt(int anIndex) const { return myGuis[anIndex]; }
  int GetNumScriptFiles() const { return myScriptFiles.Count(); }
  int GetLastInputGuiId() const { return myLastInputGuiId; }
  void SetLastInputGuiId(int anId) { myLastInputGuiId = anId; }
  int GetCallingGuiId() const { return myCallingGuiId; }
  KG_GuiSounds& GetSounds() { return mySounds; }
  KG_Handler* GetDefaultHandler() const;

private:
  struct DeferredDraw
  {
    KG_Widget* myWidget;
    KG_DeferredData myData;
  };

  void ReloadScripts();
  // Takes a page that is about to be deleted out of every reference.
  void DetachGui(KG_Gui* aGui);
  void DeleteGuiAt(int anIndex);

  KG_Factory* myFactory;
  KC_GrowingArray<KG_Gui*> myGuis;
  KC_HashMap<int, KG_Gui*> myGuiMap;
  KC_GrowingArray<KC_String> myScriptFiles;
  KC_GrowingArray<DeferredDraw> myDeferredDraws;
  KC_GrowingArray<int> myQueuedKeys;
  KG_GuiSounds mySounds;
  KC_HashMap<int, KG_Handler*> myHandlers;
  KC_GrowingArray<KG_ShortcutHandler*> myShortcutHandlers;
  KG_ProxyHandler* myDefaultHandler;
  KC_GrowingArray<int> myHoverKeepGuis;
  KG_Widget* myFocusWidget;
  KG_Widget* myPressedWidget;
  int myCallingGuiId;
  int myLastInputGuiId;
  bool myGuiSetChangedFlag;
  bool myReloadRequestedFlag;
  // The frame's event while Update runs (a handler may delete pages).
  KG_Event* myUpdatingEvent;
  // Pages replaced while Update runs, deleted when it ends: the page whose
  // handler replaced them may be one of them.
  KC_GrowingArray<KG_Gui*> myRetiredGuis;
};
