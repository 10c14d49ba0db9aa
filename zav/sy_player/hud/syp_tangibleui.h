// The in-world interface of the local player: selection, picking and order
// modes over the 3D view. This form keeps what the HUD controller gives it
// and the state the HUD reads back (busy with a gesture, hidden, the map
// point handed in); it draws nothing of its own yet.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

#include <cstdint>

class KG_GuiDrawer;
class KG_Manager;
class SYCO_ControllerOptions;
class SYP_BuildingContainer;
class SYP_Cursor;
class SYP_UnitSelection;
class Zek;

class SYP_TangibleUI
{
public:
  struct Settings
  {
    const char* myPrefabNames[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    float myGroupSelectRadius = 0.0f;
    float myGroupSelectFadeoutTime = 0.0f;
    float myGroupSelectHeight = 0.0f;
    const char* myGroupSelectMarkerFile = nullptr;
    const char* myBuildingSelectionModelFile = nullptr;
  };

  // Null without the tangible-UI data node.
  static SYP_TangibleUI* Create(KG_Manager* aGuiManager, SYP_Cursor* aCursor, SYP_UnitSelection* aSelection,
                                SYP_BuildingContainer* someBuildings, const Zek* aData, int* anOrderMode,
                                bool* aQueueOrders, KG_GuiDrawer* aDrawer, SYCO_ControllerOptions* someOptions,
                                const Settings& someSettings);
  SYP_TangibleUI(const SYP_TangibleUI&) = delete;
  SYP_TangibleUI& operator=(const SYP_TangibleUI&) = delete;

  void Draw() { ++myDrawCount; }
  int GetDrawCount() const { return myDrawCount; }
  bool IsBusy() const { return myBusyFlag; }
  void SetBusy(bool aFlag) { myBusyFlag = aFlag; }
  bool IsHidden() const { return myHiddenFlag; }
  void SetHidden(bool aFlag) { myHiddenFlag = aFlag; }
  void HandleMapPoint(float anX, float aZ)
  {
    myMapPoint[0] = anX;
    myMapPoint[1] = aZ;
  }
  const float* GetMapPoint() const { return myMapPoint; }
  const Zek* GetData() const { return myData; }
  int* GetOrderModeAddress() const { return myOrderMode; }

private:
  SYP_TangibleUI(const Zek* aData, int* anOrderMode) : myData(aData), myOrderMode(anOrderMode) {}

  const Zek* myData;
  int* myOrderMode;
  float myMapPoint[2] = {-1.0f, -1.0f};
  int myDrawCount = 0;
  bool myBusyFlag = false;
  bool myHiddenFlag = false;
  // ---- Selection and orders
public:
  // What the order and line-of-fire steps ask of the world: the ground, the
  // player's collision query and the navigation mesh. The client player's
  // world answers in play; tests and benchmarks give worlds of their own.
  class OrderWorld
  {
  public:
    enum HitKind
    {
      HIT_NONE = 0,
      HIT_GROUND = 1,
      HIT_OBJECT = 2
    };
    virtual ~OrderWorld() = default;
    virtual float GetGroundHeight(float anX, float aZ) = 0;
    // The first hit of the segment, passing over anIgnored; aMode is the
    // collision query's mode, handed through.
    virtual HitKind TestSegment(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const void* anIgnored,
                                int aMode, KC_Vector3f& anOutHit) = 0;
    virtual KC_Vector3f GetGroundNormal(float, float) { return KC_Vector3f(0.0f, 1.0f, 0.0f); }
    virtual float GetWaterLevel() { return -1.0e30f; }
    virtual bool IsPassable(const KC_Vector3f&, int) { return true; }
    virtual bool IsSegmentPassable(const KC_Vector3f&, const KC_Vector3f&, int) { return true; }
  };

  // The screen fade and the game's answer to a direct-fire request.
  class DirectFireHooks
  {
  public:
    virtual ~DirectFireHooks() = default;
    virtual void FadeIn(float aDuration, uint32_t aColour, int aFadeEntry) = 0;
    virtual void FadeOut(float aDuration, int aFadeEntry) = 0;
    // Whether the selection may take direct fire while the mode is off.
    virtual bool CanTakeDirectFire() = 0;
    virtual void ToggleDirectFireMode(int aState) = 0;
    virtual bool IsDirectControlCameraCurrent() = 0;
  };

  struct LineOfFirePoint
  {
    KC_Vector3f myPosition;
    float myAngle;
  };
  typedef KC_GrowingArray<LineOfFirePoint> LineOfFirePoints;
  typedef KC_GrowingArray<KC_Vector3f> LineOfFirePolygon;

  struct DirectFireTimer
  {
    int myTargetState = 0;
    float myDuration = 0.0f;
    float myElapsedTime = 0.0f;
    bool myRunningFlag = false;
  };

  static const int ourDirectFireFadeEntry = 1337;
  static const int ourMaxStackedOrders = 9;
  static const int ourBridgeDirections = 20;
  static const int ourLineOfFireProbes = 36;

  void SetOrderWorld(OrderWorld* aWorld) { myOrderWorld = aWorld; }
  void SetDirectFireHooks(DirectFireHooks* someHooks) { myDirectFireHooks = someHooks; }

  // Selection and default orders.
  // A box or click that found no own unit within 0.1 s of holding takes the
  // unit under the cursor ray.
  static bool TakesRayUnit(float aHoldTime, int aFoundCount) { return aHoldTime < 0.1f && aFoundCount == 0; }
  // A second click on the remembered unit while its window is open.
  bool IsDoubleClick(int aUnitIndex, float aNow) const
  {
    return aUnitIndex == myClickUnit && aNow < myClickWindowEnd;
  }
  void OpenClickWindow(int aUnitIndex, float aNow);
  void CloseClickWindow() { myClickWindowEnd = -1.0f; }
  enum BoxOutcome
  {
    BOX_SELECT = 0,
    BOX_ATTACK = 1,
    BOX_EMPTY = 2,
    BOX_KEEP = 3
  };
  // What a finished box does with its sorted candidates (replace mode is 0).
  static BoxOutcome DecideBoxOutcome(int aFriendlyCount, int anEnemyCount, bool aForeignSquadSelected,
                                     bool aMegaMapOpenFlag, int aSelectionMode);
  // Whether a right drag has left its start: farther than the camera
  // distance to the power 1.6 times aFactor (0.01 moves, 0.02 attacks).
  static bool IsDragMoved(const KC_Vector3f& aDragStart, const KC_Vector3f& aGround, const KC_Vector3f& aCamera,
                          float aFactor);
  // The facing of a moved drag: the ground-plane direction start -> point.
  static KC_Vector3f GetDragFacing(const KC_Vector3f& aDragStart, const KC_Vector3f& aGround);
  static bool IsStackFull(int aMostQueuedOrders) { return aMostQueuedOrders > ourMaxStackedOrders; }

  // Order modes.
  static float GetForceAttackRadius(bool aBallisticFlag, float aDistance, float aMaxRange, float aHitChance);
  // Stack mode ends on a left press without "STACK" held: true when it did.
  bool EndStackUnlessHeld(bool aLeftPressFlag, bool aStackHeldFlag, bool* aQueueFlag);
  // Two bridge ends near aTarget for a layer of length aLength.
  bool FindBridgeSpot(const KC_Vector3f& aTarget, const KC_Vector3f& aDirection, float aLength, float aMaxSlope,
                      KC_Vector3f& anOutA, KC_Vector3f& anOutB);

  // Direct fire.
  bool RequestDirectFireMode(int aState);
  bool CanEnterDirectFireMode();
  void AdvanceDirectFireTimer(float aFrameTime);
  const DirectFireTimer& GetDirectFireTimer() const { return myDirectFireTimer; }
  int GetDirectFireState() const { return myDirectFireState; }
  void SetDirectFireState(int aState) { myDirectFireState = aState; }
  void ClearDirectFireState() { myDirectFireState = 0; }
  bool AimThroughCamera(const KC_Vector3f& aStart, const KC_Vector3f& anOffset, KC_Vector3f& anOutHit,
                        const void* anIgnored);
  // The camera's aim point for the ray aDirection from aCamera.
  KC_Vector3f GetCameraAimPoint(const KC_Vector3f& aCamera, const KC_Vector3f& aDirection, const void* anIgnored);

  // Line-of-fire border.
  bool ProbeLineOfFire(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const void* anIgnored, int aMode,
                       float aHeightOffset, KC_Vector3f& anOutPoint);
  void RefineBorder(LineOfFirePoints& somePoints, const KC_Vector3f& aCentre, float aRange, const void* aSubject,
                    float aHeightOffset, LineOfFirePolygon& anOutPolygon);
  // The border of a subject at aCentre (its weapon height) with weapon range aRange.
  void BuildLineOfFireBorderAround(const KC_Vector3f& aCentre, float aRange, const void* aSubject);
  void ClearLineOfFireBorder();
  const LineOfFirePolygon& GetLineOfFirePolygon() const { return myLineOfFirePolygon; }

private:
  OrderWorld* myOrderWorld = nullptr;
  DirectFireHooks* myDirectFireHooks = nullptr;
  DirectFireTimer myDirectFireTimer;
  int myDirectFireState = 0;
  int myClickUnit = -1;
  float myClickWindowEnd = -1.0f;
  LineOfFirePoints myLineOfFirePoints{64, 64};
  LineOfFirePolygon myLineOfFirePolygon{64, 64};
  KC_GrowingArray<float> myBorderScores{128, 64};
};

