// The bar of the local player's units along the screen's edge. This form
// counts the frames it is asked to draw; the bar itself comes later.
#pragma once

class KG_GuiDrawer;
class SYCO_ControllerOptions;
class SYP_Cursor;
class Zek;

class SYP_UnitBar
{
public:
  // Null without a drawer.
  static SYP_UnitBar* Create(KG_GuiDrawer* aDrawer, SYP_Cursor* aCursor, SYCO_ControllerOptions* someOptions,
                             const Zek* someClientData);
  SYP_UnitBar(const SYP_UnitBar&) = delete;
  SYP_UnitBar& operator=(const SYP_UnitBar&) = delete;

  void Draw() { ++myDrawCount; }
  int GetDrawCount() const { return myDrawCount; }

private:
  SYP_UnitBar() = default;
  int myDrawCount = 0;
};
