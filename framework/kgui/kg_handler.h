// The classes through which a program drives a GUI page: a handler shares its
// page's name, registers itself with the manager when it is made and goes
// away from it when it is deleted. The shortcut handler adds the numbered,
// cycling and selection keys.
#pragma once

class KG_ContextMenu;
class KG_Event;
class KG_Gui;
class KG_Manager;

class KG_Handler
{
public:
  // Registering under a taken id is a fatal assertion.
  KG_Handler(KG_Manager* aManager, const char* aName);
  KG_Handler(KG_Manager* aManager, int anId);
  virtual ~KG_Handler();
  KG_Handler(const KG_Handler&) = delete;
  KG_Handler& operator=(const KG_Handler&) = delete;

  virtual bool Activate() = 0;
  virtual bool Deactivate() = 0;
  virtual bool HandleEvent(KG_Event* anEvent) = 0;
  virtual bool Update() { return true; }
  virtual bool SetupContextMenu(KG_ContextMenu* aMenu);
  virtual void OnContextMenuItem(KG_ContextMenu* aMenu, int anItem);
  virtual void OnReload() {}

  int GetId() const { return myId; }
  KG_Gui* GetGui() const { return myGui; }
  KG_Manager* GetManager() const { return myManager; }
  // Binds the activating page and asks Activate; unbound again on refusal.
  bool Bind(KG_Gui* aGui);
  // The page went inactive.
  void Unbind() { myGui = nullptr; }

protected:
  KG_Manager* myManager;
  KG_Gui* myGui;
  int myId;
};

class KG_ShortcutHandler : public KG_Handler
{
public:
  KG_ShortcutHandler(KG_Manager* aManager, const char* aName);
  KG_ShortcutHandler(KG_Manager* aManager, int anId);
  ~KG_ShortcutHandler() override;

  virtual void OnShortcutButton(int anIndex, bool anAlternateFlag) = 0;
  virtual void OnShortcutCycle(bool aBackwardsFlag) = 0;
  virtual void OnShortcutSelect(int anIndex) = 0;
};
