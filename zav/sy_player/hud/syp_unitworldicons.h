// The icons that float above units in the 3D view: their scale by camera
// distance, the squad icon's position, the attack highlight, the marks of
// the local team's requests and the reveal of a request's hover text; and
// the single health and progress bars above buildings and props.
#pragma once

#include "kc_vector3f.h"

#include <cstdint>

class KG_GuiDrawer;
class SYCO_ControllerOptions;
class SYP_Cursor;
class Zek;

class SYP_UnitWorldIcons
{
public:
  enum ScaleKind
  {
    SCALE_UNIT_ICON = 0,
    SCALE_REQUEST_ICON = 1,
    SCALE_SINGLE_PROGRESS = 2,
    SCALE_SINGLE_HEALTH = 3,
    NUM_SCALE_KINDS = 4,
  };
  enum
  {
    NUM_COMBINED_TYPES = 9,
    REQUEST_TEXT_CHARS_PER_SECOND = 100,
  };

  // The scales of one kind of icon: the range over the camera distance and
  // the one used on the mega map.
  struct ScaleRange
  {
    float myMin = 1.0f;
    float myMax = 1.0f;
    float myMegaMap = 1.0f;
  };

  // The drawer of a bar: the world point, health style (else progress), the
  // fraction shown and the colour; false when it drew nothing.
  typedef bool (*BarDrawer)(const KC_Vector3f& aWorldPoint, bool aHealthFlag, float aFraction, uint32_t aColour);

  // Null without a drawer.
  static SYP_UnitWorldIcons* Create(KG_GuiDrawer* aDrawer, SYP_Cursor* aCursor, SYCO_ControllerOptions* someOptions);
  ~SYP_UnitWorldIcons();
  SYP_UnitWorldIcons(const SYP_UnitWorldIcons&) = delete;
  SYP_UnitWorldIcons& operator=(const SYP_UnitWorldIcons&) = delete;

  // Reads "myPlayState.myUnitWorldIcons" of the game data; false when the
  // member is missing (the settings stay as they were).
  bool ReadSettings(const Zek* aGameData);

  // Values at or below 0 give 1.
  void SetGuiScale(float aScale) { myGuiScale = aScale > 0.0f ? aScale : 1.0f; }
  float GetGuiScale() const { return myGuiScale; }
  void SetMegaMap(bool aFlag) { myMegaMapFlag = aFlag; }
  void SetScaleRange(ScaleKind aKind, const ScaleRange& aRange) { myScales[aKind] = aRange; }

  // The scale of a kind of icon at a camera distance: on the mega map its
  // fixed scale, else from the maximum near the camera down to the minimum
  // at 1000 and beyond, cut down to a multiple of 1/32.
  float GetScale(float aDistance, int aKind) const;

  // The alpha of the attack highlight of a unit that fired at the local
  // player at a time: 1 while lit, then fading; below 0 when not attacked.
  float GetAttackAlpha(float aShotTime, float aNow) const;
  void SetAttackTimes(float aLitTime, float aFadeTime)
  {
    myAttackLitTime = aLitTime;
    myAttackFadeTime = aFadeTime;
  }

  // One icon for an infantry squad: the average position of its visible
  // members; false when none is visible.
  static bool GetSquadIconPosition(const KC_Vector3f* somePositions, const bool* someVisibleFlags, int aCount,
                                   KC_Vector3f& anOutPosition);

  // The combined types that open requests of these types ask for.
  static void GetRequestMarks(const int* someRequestTypes, int aCount, bool someOutMarks[NUM_COMBINED_TYPES]);

  // The request icon under the cursor or not this frame: entering sets the
  // hover start once and clears the end, leaving sets the end.
  void UpdateRequestHover(bool anInsideFlag, float aNow);
  bool IsRequestHovered() const { return myRequestHoverStart >= 0.0f && myRequestHoverEnd < 0.0f; }
  // How many letters of a request text of that length show now.
  int GetRevealedLetters(int aTextLength, float aNow) const;

  // The frame's drawing, once per frame from the HUD controller.
  void DrawAll() { ++myDrawCount; }
  void Draw() { DrawAll(); }
  int GetDrawCount() const { return myDrawCount; }

  // A bar above a world point, drawn through the installed drawer; false
  // when not drawn. The screen point is the world point's until the HUD
  // projects it.
  static bool DrawSingleBar(const KC_Vector3f& aWorldPoint, bool aHealthFlag, float aFraction, uint32_t aColour,
                            KC_Vector3f* anOutScreenPoint);

  static BarDrawer ourBarDrawer;

private:
  SYP_UnitWorldIcons() = default;

  ScaleRange myScales[NUM_SCALE_KINDS];
  float myGuiScale = 1.0f;
  bool myMegaMapFlag = false;
  float myIconWidth = 48.0f;
  float myIconHeight = 48.0f;
  float myUnselectedOpacity = 1.0f;
  float myAttackLitTime = 0.0f;
  float myAttackFadeTime = 0.0f;
  float myRequestHoverStart = -1.0f;
  float myRequestHoverEnd = -1.0f;
  uint32_t myRequestTextColour = 0xFFFFA0A0u;
  int myDrawCount = 0;
};
