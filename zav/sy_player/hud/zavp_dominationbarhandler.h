// The page "DominationBar" of the domination modes: 20 segment plates on
// each side that grow with the leading side's lead in command-point value,
// the match clock, and the bar of the two sides' models (SYP_DominationBar)
// with the flag divider kept on its split.
#pragma once

#include "kg_handler.h"

class KG_TextLabel;
class KG_Widget;
class SYP_Cursor;
class SYP_DominationBar;
class Zek;

class ZAVP_DominationBarHandler : public KG_Handler
{
public:
  enum
  {
    NUM_SEGMENTS = 20,
  };

  // aGuiData holds the clock's texts, aBarData the bar's settings (the
  // player data's "myTangibleUI"); null when the handler cannot be made.
  static ZAVP_DominationBarHandler* Create(KG_Manager* aManager, const char* aName, const Zek* aGuiData,
                                           SYP_Cursor* aCursor, const Zek* aBarData);
  ZAVP_DominationBarHandler(KG_Manager* aManager, const char* aName, const Zek* aGuiData, SYP_Cursor* aCursor,
                            const Zek* aBarData);
  ~ZAVP_DominationBarHandler() override;

  // Looks the widgets up once; false when the bar is missing or cannot load
  // its models (the page then stays without a bar: no second try).
  bool Activate() override;
  bool Deactivate() override { return true; }
  bool HandleEvent(KG_Event*) override { return true; }
  bool Update() override;

  // The segments each side shows for the given values: the lead of the
  // leading side, the other side none.
  static void GetSegments(int anOwnValue, int anOtherValue, int* aLeftOut, int* aRightOut);
  SYP_DominationBar* GetBar() const { return myBar; }

private:
  void UpdateClock();

  SYP_Cursor* myCursor;
  const Zek* myGuiData;
  bool myLookedUpFlag = false;
  KG_Widget* myLeft[NUM_SEGMENTS] = {};
  KG_Widget* myRight[NUM_SEGMENTS] = {};
  KG_TextLabel* myMapTime = nullptr;
  SYP_DominationBar* myBar = nullptr;
  const Zek* myBarData;
};
