// The debug overlay of what the sound engine holds and plays: the 3D
// sounds and samples, each budget group's playing and waiting samples with
// their distance to the listener, and the 2D sounds. Drawn while the debug
// menu's "3D/2D Sound Usage" is on; nothing without a sound engine.
#pragma once

#include "kc_string.h"

#include <cstdint>
#include <vector>

class KG_GuiDrawer;
class SY3D_Render;

class ZAVP_SoundUsageDrawer
{
public:
  struct Line
  {
    float myX;
    float myY;
    uint32_t myColor;
    KC_String myText;
  };
  struct Panel
  {
    float myRect[4];  // left, top, right, bottom
  };

  static constexpr float LINE_STEP = 0.02f;
  static constexpr float INDENT = 0.025f;
  static constexpr uint32_t SHADOW_COLOR = 0x70202020u;
  static constexpr uint32_t PANEL_FILL = 0x50000000u;
  static constexpr uint32_t PANEL_OUTLINE = 0xFFFFFFFFu;
  static constexpr uint32_t YELLOW = 0xFFFFFF00u;
  static constexpr uint32_t GREEN = 0xFF00FF00u;
  static constexpr uint32_t RED = 0xFFFF0000u;
  static constexpr uint32_t ORANGE = 0xFFFF8000u;

  static uint32_t GetGroupColor(int aGroup);
  // The panels and lines of this frame; both empty without a sound engine.
  static void Build(std::vector<Panel>& somePanelsOut, std::vector<Line>& someLinesOut);
  // Panels through the GUI drawer, lines through the 3D front end's screen text.
  static void Draw(SY3D_Render* aRender, KG_GuiDrawer* aDrawer);
};
