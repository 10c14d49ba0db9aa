// One GUI page: a named node whose children are its widgets, bound while it
// is active to one handler and owned by the manager. The page finds the
// widget under the cursor and the focused one, runs the context menus and the
// Escape and Enter keys, passes the resulting event to its handler, plays its
// entry animation and draws its widgets in child order (later on top).
#pragma once

#include "kc_string.h"
#include "kg_animation.h"
#include "kg_node.h"

class KG_Device;
class KG_Event;
class KG_Handler;
class KG_Manager;
class KG_Widget;
struct KG_DeferredData;

class KG_Gui : public KG_Node
{
public:
  explicit KG_Gui(const char* aName);
  ~KG_Gui() override;

  bool IsGui() const override { return true; }
  bool IsWidget() const override { return false; }

  static KG_Gui* Create(const char* aName);
  static KG_Gui* CreateForManager(const char* aName, KG_Manager* aManager, int aWidgetCount);
  bool Init(KG_Manager* aManager, int aWidgetCount);
  void SetContextMenuStyle(const char* aFontName, const char* aPrefabName, const char* aSelectionPrefabName);

  // Child order: index 0 is drawn first; later children lie on top.
  void AddWidget(KG_Widget* aWidget);
  void RemoveWidget(KG_Widget* aWidget);
  int IndexOf(const KG_Widget* aWidget) const;
  void BringToFront(KG_Widget* aWidget);
  void SetZ(KG_Widget* aWidget, int aZ);
  void PlaceBelow(KG_Widget* aWidget, KG_Widget* anOccluder);
  int GetNumWidgets() const { return myChildren.Count(); }
  KG_Widget* GetWidget(int anIndex) const;

  KG_Widget* GetBaseWidgetById(int anId, bool aQuietFlag) const;
  KG_Widget* GetBaseWidget(const char* aName, bool aQuietFlag) const;

  bool Activate(KG_Handler* aHandler);
  bool Deactivate(bool anAskHandlerFlag);
  bool Update(KG_Device* aDevice, KG_Event* anEvent);
  bool UpdateInternal(KG_Device* aDevice, KG_Handler* aHandler, KG_Event* anEvent);

  void Animate();
  void Draw();
  void DrawContextMenus();
  void CloseContextMenus();
  bool HandleEscape(KG_Manager* aManager);
  bool HandleEnter(KG_Manager* aManager);
  void ResetHover(KG_Event* anEvent);
  bool IsPointOverWidget(float anX, float aY) const;
  void SetAllStatus(int aStatus);
  void RefreshAll();
  void ClearAllBitmaps();
  bool IsFocusWidget(const KG_Widget* aWidget) const;
  void ClearFocusIf(KG_Widget* aWidget);
  int SendEditEvent(KG_Widget* aWidget);
  void AddDeferredDraw(KG_Widget* aWidget, const KG_DeferredData& someData);

  // Appends a line to "guilog.html" in the log folder (texts escaped).
  void LogGui(const char* aFormat, ...) __attribute__((format(printf, 2, 3)));
  static void SetGuiCallback(void (*aFunction)(const char*, KG_Gui*, int));

  int GetId() const { return myId; }
  const char* GetName() const { return myName.GetString(); }
  KG_Manager* GetManager() const { return myManager; }
  KG_Handler* GetHandler() const { return myHandler; }
  bool IsActive() const { return myActiveFlag; }
  bool IsInputBlocked() const { return myInputBlockedFlag; }
  void SetInputBlocked(bool aFlag) { myInputBlockedFlag = aFlag; }
  bool IsContextArmed() const { return myContextArmedFlag; }
  KG_GuiAnimator& GetAnimator() { return myAnimator; }
  const char* GetContextMenuPrefab() const { return myContextMenuPrefab.GetString(); }
  const char* GetContextMenuSelectionPrefab() const { return myContextMenuSelectionPrefab.GetString(); }
  const char* GetContextMenuFont() const { return myContextMenuFont.GetString(); }

private:
  bool OfferKey(KG_Manager* aManager, unsigned aFlag, bool aEscapeFlag);
  bool UpdateContextMenus(KG_Device* aDevice, KG_Handler* aHandler, const KG_Event* anEvent, bool* aDoneOut);

  KC_String myContextMenuPrefab;
  KC_String myContextMenuSelectionPrefab;
  KC_String myContextMenuFont;
  KG_GuiAnimator myAnimator;
  int myId;
  KC_String myName;
  KG_Manager* myManager;
  KG_Handler* myHandler;
  bool myContextArmedFlag;
  bool myActiveFlag;
  bool myInputBlockedFlag;
};
