// The pop-up that shows one medal of the single-player end screen: its
// picture, name and description, closed by its button. The end screen sets
// the medal and asks for a refresh.
#pragma once

#include "kg_handler.h"

class KG_TextLabel;
class KG_Widget;
class ZAVO_Medal;

class ZAVP_SinglePlayerMedalPopupHandler : public KG_Handler
{
public:
  ZAVP_SinglePlayerMedalPopupHandler(KG_Manager* aManager, const char* aPageName);
  ~ZAVP_SinglePlayerMedalPopupHandler() override;

  // Finds the four widgets (false when one is missing) and shows the medal.
  bool Activate() override;
  bool Deactivate() override { return true; }
  // A click on "myButton_Close" closes the page.
  bool HandleEvent(KG_Event* anEvent) override;

  // The medal shown (not owned; null: none).
  void SetMedal(const ZAVO_Medal* aMedal) { myMedal = aMedal; }
  const ZAVO_Medal* GetMedal() const { return myMedal; }
  // While the page is active: the medal's picture and texts, or all empty.
  void Refresh();

  // What a medal click of the end screen does: the pop-up page "Medal_Popup"
  // and its handler show aMedal. A missing page or handler is logged and
  // answers false; the end screen goes on without the pop-up.
  static bool ShowMedal(KG_Manager* aManager, const ZAVO_Medal* aMedal);

private:
  const ZAVO_Medal* myMedal = nullptr;
  KG_Widget* myClose = nullptr;
  KG_Widget* myPicture = nullptr;
  KG_TextLabel* myName = nullptr;
  KG_TextLabel* myInfo = nullptr;
};
