// The icons that float above units in the 3D view: their scale by camera
// distance, the squad icon's position, the attack highlight, the marks of
// the local team's requests and the reveal of a request's hover text; and
// the single health and progress bars above buildings and props.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>
#include <string>
#include <vector>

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
    // World icons only: the flag dots, the empty icon and the single bars.
    FRIENDLY_DOT = COMBINED_TYPE_0 + 9,
    ENEMY_DOT,
    EMPTY,
    SINGLE_HEALTH,
    SINGLE_HEALTH_BG,
    SINGLE_PROGRESS,
    SINGLE_PROGRESS_BG,
    NUM_PARTS,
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
  // The part's rectangle in screen fractions (as DrawScaled works it out)
  // and prefab into a run's part, its colour set; false when it would draw
  // nothing.
  bool StageScaled(int aPart, float aLeft, float aTop, float aScale, float anIconWidth, float anIconHeight,
                   uint32_t aColour, float aWidthFraction, float anInvWidth, float anInvHeight,
                   int& anOutPrefab, uint32_t& anOutColour, float (&anOutRect)[4]) const;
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

  // One unit as the frame's walk sees it, filled by the client from its
  // unit container in the container's order.
  struct UnitView
  {
    const void* myUnit = nullptr;
    bool myVisibleFlag = true;
    bool myDrawableFlag = true;
    // Infantry: the squad (0 or above) and whether this is its leading
    // live unit, which stands for the squad; -1 for other units.
    int mySquad = -1;
    bool mySquadLeaderFlag = false;
    // The unit's own position (its vehicle's when it rides one, or its last
    // known one), before the icon offset is added.
    KC_Vector3f myPosition = KC_Vector3f(0.0f, 0.0f, 0.0f);
    // Owned by the local player's record; on the local team.
    bool myOwnFlag = false;
    bool myLocalTeamFlag = false;
    int myOwnerSlot = -1;
    bool mySelectedFlag = false;
    // When the unit last fired at the local player (below 0 never).
    float myShotAtLocalTime = -1.0f;
    // Under the cursor by the tangible UI; an own unit garrisoned in a
    // building under the cursor; its owner heard on voice chat while voice
    // highlighting is on.
    bool myUnderCursorFlag = false;
    bool myGarrisonHoverFlag = false;
    bool myTalkingFlag = false;
    bool myGarrisonedFlag = false;
    KC_Vector3f myGarrisonPosition = KC_Vector3f(0.0f, 0.0f, 0.0f);
    // The unit's one-frame highlight byte (may be null): read and cleared.
    uint8_t* myFrameHighlight = nullptr;
    // What the icon shows: the combined type, the owner or team colour, the
    // visual representation's opacity, health and type maximum, the blink
    // pulse (below 0 none), hold fire, rank, transporting, the location
    // overlay, the type's icon bitmap.
    int myCombinedType = 0;
    uint32_t myColour = 0xFFFFFFFFu;
    float myOpacity = 1.0f;
    float myHealth = 1.0f;
    float myMaxHealth = 1.0f;
    float myBlinkPulse = -1.0f;
    bool myHoldFireFlag = false;
    int myRank = -1;
    bool myTransportingFlag = false;
    int myLocation = 0;
    const char* myIconBitmap = nullptr;
    // The unit's icon rectangle (pixels: left, top, right, bottom) written
    // by the walk, -1 when not drawn this frame; may be null.
    float* myIconRect = nullptr;
  };

  // A team request on a unit: the unit's index among the frame's units.
  struct RequestView
  {
    int myId = -1;
    int myType = 0;
    int myTargetUnit = -1;
    const char* myIconPrefab = nullptr;
    KC_Str<KC_LocChar> myText;
    // Made by another player; accepted by the local one; the support weapon
    // a tactical-aid request names (0 none).
    bool myOtherPlayerFlag = false;
    bool myAcceptedFlag = false;
    int mySupportWeapon = 0;
  };

  // The client's state of one frame.
  struct Frame
  {
    std::vector<UnitView> myUnits;
    std::vector<RequestView> myRequests;
    // The types of the local player's open requests.
    std::vector<int> myOpenRequestTypes;
    int myDropZoneInfoSlot = -1;
    bool myShowAllHealthMarkers = false;
    // The cursor (screen fractions), a left press this frame, a replay
    // playing.
    float myCursorX = -1.0f;
    float myCursorY = -1.0f;
    bool myLeftPressFlag = false;
    bool myReplayFlag = false;
    float myNow = 0.0f;
  };

  // What the icons ask of the client around them.
  struct Services
  {
    // Fills the frame; false draws nothing (the 3D front end suppresses the
    // HUD or its drawing flag is off).
    bool (*myCollect)(Frame& aFrameOut) = nullptr;
    // A world point on the screen (fractions) and its camera distance;
    // false behind the camera or off the screen.
    bool (*myProject)(const KC_Vector3f& aPoint, float (&aScreenOut)[2], float& aDistanceOut) = nullptr;
    // A request icon under the cursor: the HUD takes the mouse; the game
    // accepts a request; the combat page opens its tactical aids and takes
    // the support weapon (0 none) into use.
    void (*mySetHudHasMouse)() = nullptr;
    void (*myAcceptRequest)(int aRequestId) = nullptr;
    void (*myOpenTacticalAids)(int aSupportWeapon) = nullptr;
    // The hover text's rectangle right of a box (fractions); null: the
    // text's own width in the font.
    void (*myMeasureText)(const KC_LocChar* aText, const float (&aBox)[4], float (&aRectOut)[4]) = nullptr;
    int myFont = 0;
  };
  static Services ourServices;

  // The frame's drawing, once per frame from the HUD controller: the
  // client's units walked, projected and drawn as full icons or flag dots
  // (highlighted ones last, on top), then the icons of team requests on
  // units. Returns the number of drawer commands.
  int DrawAll();
  void Draw() { DrawAll(); }
  // The walk over a filled frame (DrawAll without the collector).
  int DrawFrame(Frame& aFrame);
  int GetDrawCount() const { return myDrawCount; }

  // One full icon of a unit at its position (or the point given), raised by
  // the icon offset and projected; the alpha from the attack highlight when
  // at or above 0, full when highlighted, else the unselected opacity.
  // Returns the number of commands (0: not on the screen).
  int DrawUnitIcon(const UnitView& aUnit, bool aHighlightedFlag, const KC_Vector3f* aPosition, float anAttackAlpha);
  // The unit's dot (friendly on the local team, else enemy) at the icon
  // size scaled for its distance, in its colour and opacity.
  int DrawFlagDot(const UnitView& aUnit, const KC_Vector3f* aPosition);
  // The empty icon around a screen point (fractions) at the unit-icon scale
  // of a distance.
  int DrawEmptyIcon(const float (&aScreenPoint)[2], float aDistance);
  // The empty icon's size in pixels at scale 1 (its prefab's, else the
  // icon size).
  void GetEmptyIconSize(float& anOutWidth, float& anOutHeight) const;
  // A request's icon centred above its unit's icon rectangle (else above
  // the position); under the cursor its text is typed out next to it and a
  // left press accepts another player's request. Returns the commands.
  int DrawRequestIcon(const UnitView& aUnit, const RequestView& aRequest, const KC_Vector3f& aPosition,
                      const Frame& aFrame);

  // A bar above a world point (raised by twice the icon offset): health or
  // progress, its background then the bar cut to the fraction, drawn by
  // the icons of the HUD controller (ourBarDrawer first when set). The
  // screen point (fractions, z the camera distance) is handed back; false
  // when not drawn.
  static bool DrawSingleBar(const KC_Vector3f& aWorldPoint, bool aHealthFlag, float aFraction, uint32_t aColour,
                            KC_Vector3f* anOutScreenPoint);
  bool DrawBar(const KC_Vector3f& aWorldPoint, bool aHealthFlag, float aFraction, uint32_t aColour,
               KC_Vector3f* anOutScreenPoint);

  static BarDrawer ourBarDrawer;
  // The icons of the live HUD controller (the last made), null none.
  static SYP_UnitWorldIcons* ourActive;

  void SetIconOffset(float anOffset) { myIconOffset = anOffset; }
  float GetIconOffset() const { return myIconOffset; }
  void SetSingleBarOffsets(float aHealthOffset, float aProgressOffset)
  {
    mySingleHealthOffset = aHealthOffset;
    mySingleProgressOffset = aProgressOffset;
  }
  void SetUnselectedOpacity(float anOpacity) { myUnselectedOpacity = anOpacity; }
  void SetVoiceColour(uint32_t aColour) { myVoiceColour = aColour; }
  uint32_t GetRequestTextColour() const { return myRequestTextColour; }
  float GetRequestHoverStart() const { return myRequestHoverStart; }

private:
  SYP_UnitWorldIcons() = default;

  KG_GuiDrawer* myDrawer = nullptr;
  SYP_IconParts myParts;
  Frame myFrame;
  // The walk's units (a squad's leader standing for the squad), the walked
  // unit of each frame unit (-1 none) and the units kept to draw on top.
  std::vector<UnitView> myWalked;
  std::vector<int> myWalkedOf;
  std::vector<int> myKept;
  // What a squad's visible members give its leader; the squad members of a
  // frame by squad, each frame unit's squad sum (-1 none).
  struct SquadSum
  {
    int myLeader = -1;
    int myVisible = 0;
    KC_Vector3f myPositionSum = KC_Vector3f(0.0f, 0.0f, 0.0f);
    bool mySelectedFlag = false;
    bool myUnderCursorFlag = false;
    bool myGarrisonHoverFlag = false;
    float myShotTime = -1.0f;
    float myHealth = 0.0f;
    float myMaxHealth = 0.0f;
    float myBlinkPulse = -1.0f;
  };
  struct SquadMember
  {
    int mySquad;
    int myUnit;
  };
  std::vector<SquadSum> mySquadSums;
  std::vector<SquadMember> mySquadMembers;
  std::vector<int> mySquadOf;
  bool myRequestInsideFlag = false;
  float myIconOffset = 0.0f;
  float mySingleHealthOffset = 0.0f;
  float mySingleProgressOffset = 0.0f;
  uint32_t myVoiceColour = 0xFFFFFF00u;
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
