// The full-screen tip page "FullscreenTipText": a mission's tip (header,
// text and picture from its "myTipTexts") over the faded scene, with the box
// that switches the help tips off. The mission script asks for a tip by the
// hash of its name.
#pragma once

#include "kg_handler.h"

#include <cstdint>

class KG_CheckBox;
class KG_TextLabel;
class KG_TextList;
class KG_Widget;
class Zek;

class ZAVP_FullscreenTipTextHandler : public KG_Handler
{
public:
  ZAVP_FullscreenTipTextHandler(KG_Manager* aManager, const char* aPageName);
  ~ZAVP_FullscreenTipTextHandler() override;

  // Finds the four widgets (false when one is missing), shows the cursor,
  // fades the scene (unless the objective browser already did), fills the
  // page, leaves the order mode and hides the help box.
  bool Activate() override;
  // Ends the fade unless the objective browser keeps it.
  bool Deactivate() override;
  // A click on the box writes it to the help-tips option.
  bool HandleEvent(KG_Event* anEvent) override;

  // The mission's tip of that name hash becomes the page's; false (logged)
  // when the mission or the tip is missing.
  bool ShowTipText(uint32_t aNameHash);
  const Zek* GetTip() const { return myTip; }

private:
  void Fill();
  bool IsBrowserActive() const;

  const Zek* myTip = nullptr;
  KG_TextLabel* myHeading = nullptr;
  KG_TextList* myText = nullptr;
  KG_Widget* myPicture = nullptr;
  KG_CheckBox* myDisableBox = nullptr;
};
