// The one-line help message of the page "HelpBox", with an optional icon in
// front of it; the tangible UI and the tip pages show and hide it.
#pragma once

#include "kc_string.h"
#include "kg_handler.h"

class KG_TextLabel;
class KG_Widget;

class ZAVP_HelpBoxHandler : public KG_Handler
{
public:
  ZAVP_HelpBoxHandler(KG_Manager* aManager, const char* aPageName);
  ~ZAVP_HelpBoxHandler() override;

  // Finds the three widgets (once; false while one is missing), notes where
  // the icon and the message start, and hides the box.
  bool Activate() override;
  bool Deactivate() override { return true; }
  bool HandleEvent(KG_Event*) override { return true; }
  // While shown: the icon with its bitmap and the message after it, or,
  // without an icon, the message where the icon would be.
  bool Update() override;

  void Show(const char* anIconPath, const KC_LocChar* aMessage);
  void Hide();
  bool IsShown() const { return myShown; }

  // The tangible UI's help-box services: the newest help box (none: nothing).
  static void ShowOnCurrent(const char* anIconPath, const KC_LocChar* aMessage);
  static void HideOnCurrent();

private:
  void SetStatus(int aStatus);

  KG_Widget* myBackground = nullptr;
  KG_Widget* myIcon = nullptr;
  KG_TextLabel* myMessageLabel = nullptr;
  bool myActivated = false;
  bool myShown = false;
  float myIconX = 0.0f;
  float myMessageX = 0.0f;
  KC_String myIconPath;
  KC_Str<KC_LocChar> myMessage;
  static ZAVP_HelpBoxHandler* ourCurrent;
};
