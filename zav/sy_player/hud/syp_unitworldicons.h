// The icons over the local player's units in the world. This form counts
// the frames it is asked to draw; the icons themselves come later.
#pragma once

class KG_GuiDrawer;
class SYCO_ControllerOptions;
class SYP_Cursor;

class SYP_UnitWorldIcons
{
public:
  // Null without a drawer.
  static SYP_UnitWorldIcons* Create(KG_GuiDrawer* aDrawer, SYP_Cursor* aCursor, SYCO_ControllerOptions* someOptions);
  SYP_UnitWorldIcons(const SYP_UnitWorldIcons&) = delete;
  SYP_UnitWorldIcons& operator=(const SYP_UnitWorldIcons&) = delete;

  void Draw() { ++myDrawCount; }
  int GetDrawCount() const { return myDrawCount; }

private:
  SYP_UnitWorldIcons() = default;
  int myDrawCount = 0;
};
