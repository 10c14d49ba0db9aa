// Where support weapons will strike: the preview that follows the cursor
// while the local player places or aims a support weapon, the placed markers
// of announced uses with their countdowns, HUD icons and owner texts, and the
// small warning models over enemy aircraft inside a weapon's warning radius.
// Its models are the effect container's generic models; the HUD controller
// owns, steps and draws it, the view around the drawing comes through View.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>

class KG_GuiDrawer;
class SYCO_SupportThing;
class SYP_EffectContainer;
class SYP_GenericModel;
class SYP_Unit;

class ZAVP_SupportMarkerContainer
{
public:
  enum
  {
    // The owner slots of players; the owner text names the slot's player.
    NUM_PLAYER_SLOTS = 16,
    // The render flag of the markers' ground models (the visual's strategic-map
    // flag): drawn on the strategic map.
    RENDER_FLAG_MEGAMAP = 8,
  };
  enum PreviewMode
  {
    PREVIEW_PLACING = 0,
    PREVIEW_AIMING = 1,
  };

  // One model of the markers: the effect container's generic model with the
  // colour and render flags the markers gave it (its visual has them too).
  struct MarkerModel
  {
    SYP_GenericModel* myModel = nullptr;
    uint32_t myColor = 0xFFFFFFFFu;
    uint32_t myRenderFlags = 0;
  };

  struct Marker
  {
    Marker();
    MarkerModel myModel;
    KC_GrowingArray<MarkerModel> myAirTargetMarkers;
    // Absolute game time (seconds).
    float myEndTime;
    uint8_t myOwner;
    const SYCO_SupportThing* myWeapon;
    // 0 or more: the countdown shows this value; -1: it counts to the end time.
    float myFixedCountdown;
    // -1 when unset.
    float myHoverStartTime;
    float myHoverEndTime;
  };

  // What the drawing asks of the view: a world point on the screen (screen
  // fractions and the depth; false when it is not on screen), the camera's
  // look-at point, the cursor in screen fractions, the strategic map's state
  // and filters, and the HUD's text box measure (alignment, spacing; the box
  // in aBoxOut, false when it is empty). An absent service answers "none".
  struct View
  {
    bool (*myProject)(const KC_Vector3f& aPoint, float* anXOut, float* aYOut, float* aDepthOut) = nullptr;
    KC_Vector3f (*myLookAtPoint)() = nullptr;
    void (*myCursor)(float* anXOut, float* aYOut) = nullptr;
    bool (*myIsMegaMapOpen)() = nullptr;
    bool (*myIsMegaMapFilterOn)(const char* aFilter) = nullptr;
    bool (*myMeasureTextBox)(const KC_LocChar* aText, const float (&aRect)[4], int anAlignment, float aSpacing,
                             float (&aBoxOut)[4]) = nullptr;
    int myHudFont = 0;
  };
  static View ourView;

  // Construction and Init over the effect container that makes the models;
  // null when Init fails. The effect container outlives the markers.
  static ZAVP_SupportMarkerContainer* Create(SYP_EffectContainer* someEffects);
  explicit ZAVP_SupportMarkerContainer(SYP_EffectContainer* someEffects);
  ~ZAVP_SupportMarkerContainer();
  ZAVP_SupportMarkerContainer(const ZAVP_SupportMarkerContainer&) = delete;
  ZAVP_SupportMarkerContainer& operator=(const ZAVP_SupportMarkerContainer&) = delete;

  // The placement tunables of the game data (defaults when missing) and the
  // support-weapon database's allied-marker distance; false when the
  // database cannot be loaded.
  bool Init();

  // The preview of a frame: the model at the target turning towards the
  // aimed direction, which aDirectionOut receives.
  bool PreviewMarker(const SYCO_SupportThing* aWeapon, bool anAimingFlag, bool anArmedFlag, const KC_Vector3f& aTarget,
                     KC_Vector3f& aDirectionOut, bool aHasFirstPointFlag, const KC_Vector3f& aFirstPoint);
  // A placed marker of aDelay seconds; a weapon without a marker model adds
  // nothing and succeeds. A bad weapon or owner slot is refused.
  bool AddNewMarker(const SYCO_SupportThing* aWeapon, int anOwnerSlot, const KC_Vector3f& aPosition,
                    const KC_Vector3f& aDirection, float aDelay, float aFixedCountdown);
  // The local player's pending marker, replacing the one before.
  void PlacePendingMarker(const SYCO_SupportThing* aWeapon, int anOwnerSlot, const KC_Vector3f& aPosition,
                          const KC_Vector3f& aDirection);
  void RemovePendingMarker();

  void Update();
  void Draw(KG_GuiDrawer* aDrawer);
  void HideMarkers();
  void ShowMarkers();
  void UpdateAirTargetMarkers(Marker& aMarker, const KC_Vector3f& aPosition);
  // A free approach direction over aPosition, turning from the base heading
  // of the player's side; false (with the base direction) when all are blocked.
  bool FindFreeApproachDirection(const KC_Vector3f& aPosition, float aLength, KC_Vector3f& aDirectionOut) const;

  // 0 to 1: how far the marker is highlighted by hovering.
  float GetHighlightFactor(Marker& aMarker) const;
  static uint32_t LerpColor(uint32_t anA, uint32_t aB, float aT);
  // The countdown's value (seconds modulo 60) and the typewriter's visible
  // owner text ("%s - %s" of the player's name and the weapon's GUI name).
  static int GetCountdownSeconds(const Marker& aMarker);
  static void GetOwnerText(const Marker& aMarker, KC_Str<KC_LocChar>& aTextOut);
  // The HUD icon's rectangle (left, top, right, bottom); false for nothing.
  // It also runs the hover of the marker.
  bool ComputeAirMarkerRect(Marker& aMarker, float (&aRectOut)[4]);

  bool IsPreviewActive() const { return myPreviewActiveFlag; }
  bool AreMarkersVisible() const { return myMarkersVisibleFlag; }
  const Marker& GetPreview() const { return myPreview; }
  Marker& GetPreview() { return myPreview; }
  int GetPreviewMode() const { return myPreviewMode; }
  int GetNumMarkers() const { return myMarkers.Count(); }
  Marker& GetMarker(int anIndex) { return myMarkers[anIndex]; }
  int GetPendingMarkerIndex() const { return myPendingIndex; }
  float GetPreviewLerpFactor() const { return myPreviewLerpFactor; }
  float GetDeadZoneSlowDistance() const { return myDeadZoneSlowDistance; }
  float GetDeadZoneStopDistance() const { return myDeadZoneStopDistance; }
  float GetAlliedMarkerDistanceSquared() const { return myAlliedMarkerDistance2; }

private:
  SYP_GenericModel* CreateModel(const char* aFileName, const KC_Vector3f& aPosition, const KC_Vector3f& aDirection);
  // Fades the marker's air-target models and its model out over aTime with
  // release and forgets them.
  void ReleaseModels(Marker& aMarker, float aTime);
  void ReleaseModel(MarkerModel& aModel, float aTime);
  // Kept in the record and given to the model's visual.
  static void SetColor(MarkerModel& aModel, uint32_t aColor);
  static void SetMegaMapFlag(MarkerModel& aModel, bool anOnFlag);
  void DrawAirMarkerIcon(KG_GuiDrawer* aDrawer, Marker& aMarker, const float (&aRect)[4]);
  void DrawCountdown(KG_GuiDrawer* aDrawer, Marker& aMarker, const float (&aRect)[4]);
  void DrawOwnerText(KG_GuiDrawer* aDrawer, Marker& aMarker, const float (&aRect)[4]);
  static uint8_t LocalSlot();
  static int LocalTeam();

  SYP_EffectContainer* myEffects;
  bool myPreviewActiveFlag;
  bool myMarkersVisibleFlag;
  Marker myPreview;
  KC_Vector3f myPreviewDirection;
  float myPreviewLerpFactor;
  float myDeadZoneSlowDistance;
  float myDeadZoneStopDistance;
  float myAlliedMarkerDistance2;
  KC_GrowingArray<SYP_Unit*> myScratchUnits;
  int myPendingIndex;
  uint8_t myPreviewMode;
  KC_GrowingArray<Marker> myMarkers;
};
