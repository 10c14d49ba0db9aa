// The icons that float above units in the 3D view: their scale by camera
// distance, the squad icon's position, the attack highlight, the marks of
// the local team's requests and the reveal of a request's hover text; and
// the single health and progress bars above buildings and props.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

#include <cstdint>
#include <string>

class KG_GuiDrawer;
class SYCO_ControllerOptions;
class SYP_Cursor;
class Zek;

// The skin prefabs and pixel offsets of the parts of a unit icon (and of a
// unit bar card, which has the same parts). Prefab indices are looked up in
// the drawer on first use; a missing prefab is -1 and draws nothing.
struct SYP_IconParts
{
  enum Part
  {
    BACKGROUND = 0,
    BACKGROUND_SELECTED,
    TRANSPORTING,
    TRANSPORTING_SELECTED,
    IN_BUILDING,
    IN_FOREST,
    IN_TRANSPORT,
    HEALTH,
    HOLD_FIRE,
    INFANTRY_DOT,
    RELOAD,
    RANK_0,
    COMBINED_TYPE_0 = RANK_0 + 5,
    NUM_PARTS = COMBINED_TYPE_0 + 9,
  };

  std::string myNames[NUM_PARTS];
  // Pixels from the icon's top-left corner.
  float myOffsets[NUM_PARTS][2] = {};
  // The unit-type icon's offset.
  float myUnitTypeOffset[2] = {0.0f, 0.0f};
  int myPrefabs[NUM_PARTS];
  // The prefabs' centre part sizes (skin pixels) when resolved; 0 none.
  float mySizes[NUM_PARTS][2] = {};
  const KG_GuiDrawer* myResolvedFor = nullptr;

  SYP_IconParts();
  // The part members of an icon settings member (missing ones stay empty).
  void Read(const Zek* someSettings);
  void SetPrefab(int aPart, const char* aName);
  // Looks the prefabs up once per drawer.
  void Resolve(const KG_GuiDrawer* aDrawer);
  // The size in pixels of a part at scale 1: its prefab's centre part, or
  // the icon size when the skin gives it none.
  void GetSize(const KG_GuiDrawer* aDrawer, int aPart, float anIconWidth, float anIconHeight, float& anOutWidth,
               float& anOutHeight) const;
  // Queues a part at an icon's top-left corner (pixels) with its offset at
  // a scale; its right edge cut to the fraction. False when not queued.
  bool Draw(KG_GuiDrawer* aDrawer, int aPart, float aLeft, float aTop, float aScale, float anIconWidth,
            float anIconHeight, uint32_t aColour, float aWidthFraction = 1.0f) const;
  // Draw with 1 over the screen's width and height (both above 0) worked
  // out once by the caller for a run of parts.
  bool DrawScaled(KG_GuiDrawer* aDrawer, int aPart, float aLeft, float aTop, float aScale, float anIconWidth,
                  float anIconHeight, uint32_t aColour, float aWidthFraction, float anInvWidth,
                  float anInvHeight) const;
};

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

  // One icon to draw: screen point (fractions), scale, colour and alpha,
  // the unit state the icon shows.
  struct IconRecord
  {
    int myCombinedType = 0;
    float myX = 0.0f, myY = 0.0f;
    float myScale = 1.0f;
    uint32_t myColour = 0xFFFFFFFFu;
    uint8_t myAlpha = 255;
    float myHealthFraction = 1.0f;
    // 0..1 while the unit blinks, else below 0.
    float myBlinkPulse = -1.0f;
    bool myHoldFireFlag = false;
    // 0..4, -1 none.
    int myRank = -1;
    bool myTransportingFlag = false;
    // 0 none, 1 in a building, 2 in forest, 3 in a transport.
    int myLocation = 0;
    unsigned myCount = 1;
    bool mySelectedFlag = false;
    // The unit type's world icon, a bitmap the drawer finds by name; null
    // or not loadable: the combined type's prefab.
    const char* myIconBitmap = nullptr;
    // Out: the icon rectangle in pixels (left, top, right, bottom).
    float myOutRect[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
  };

  // Queues one icon through the drawer; returns the number of commands.
  int ComposeIcon(IconRecord& aRecord);
  // A mega-map icon: the unit-icon scale at distance 0.
  int DrawIconAtScreen(IconRecord& aRecord);
  // The cursor (screen fractions); on the mega map an icon under it has
  // full alpha.
  void SetCursorPoint(float anX, float aY)
  {
    myCursorX = anX;
    myCursorY = aY;
  }
  SYP_IconParts& GetParts() { return myParts; }
  float GetIconWidth() const { return myIconWidth; }
  float GetIconHeight() const { return myIconHeight; }

  // The frame's drawing, once per frame from the HUD controller: the icons
  // from ourCollectIcons composed in their order (later ones on top) and
  // handed back with their rectangles to ourIconsDrawn.
  void DrawAll();
  // The client's units as icon records (screen points, scales, states);
  // null: nothing drawn.
  static void (*ourCollectIcons)(const SYP_UnitWorldIcons& anIcons, KC_GrowingArray<IconRecord>& someOut);
  static void (*ourIconsDrawn)(const KC_GrowingArray<IconRecord>& someIcons);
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

  KG_GuiDrawer* myDrawer = nullptr;
  SYP_IconParts myParts;
  KC_GrowingArray<IconRecord> myRecords{64, 64};
  float myCursorX = -1.0f;
  float myCursorY = -1.0f;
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
