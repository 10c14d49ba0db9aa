// A destructible prop that the sides repair: each faction rebuilds it with
// a model of its own, and the bridge swaps models, ground-height objects
// (whether units drive over it) and damage states on the game's orders.
// The prop container makes a bridge instead of a plain prop whenever the
// prop type has repair links (InstallFactory) and draws its repair bar.
#pragma once

#include "kc_growingarray.h"
#include "zavp_prop.h"

#include <cstdint>

class ZAVO_GetYObject;
class ZAVO_PropTypeSet;

class ZAVP_Bridge : public ZAVP_Prop
{
public:
  // One faction's way of rebuilding the bridge.
  struct RepairProperty
  {
    int myFaction = -1;
    ZAVO_PropType* myRepairPropType = nullptr;
    SY3D_Rep* myVisual = nullptr;                   // owned
    ZAVO_GetYObject* myRepairedGetYObject = nullptr;  // owned
    // True while the bridge holds the object, false while the map has it.
    bool myRepairedGetYOwnership = true;
    ZAVO_GetYObject* myDestroyedGetYObject = nullptr;  // owned
    bool myDestroyedGetYOwnership = true;
    ZAVP_DeathEffect* myDeathEffect = nullptr;  // owned
  };

  // A repair bar shows once ticks came for this long, and goes when none
  // came for the pause.
  static constexpr float REPAIR_BAR_DELAY = 0.15f;
  static constexpr float REPAIR_TICK_PAUSE = 0.2f;

  // A bridge made and initialised, or null (no visual, no repair links).
  static ZAVP_Bridge* Create(ZAVO_PropType* aType, const Zek* aTypeRecord, const KC_Vector3f& aPosition,
                             const KC_Matrix33& anOrientation, const KC_Vector3f& aColorTint, uint8_t aRepBits,
                             int anId, const char* aName);
  // Lets the prop container make bridges, looking repair props up in the set.
  static void InstallFactory(ZAVO_PropTypeSet* someTypes);
  static void UninstallFactory();

  ZAVP_Bridge(ZAVO_PropType* aType, int anId, const char* aName, const KC_Vector3f& aPosition);
  // Takes the ground-height objects out of the map, deletes the repair
  // visuals and death effects, then the prop.
  ~ZAVP_Bridge() override;

  using ZAVP_Prop::Init;
  bool Init(const Zek* aTypeRecord, const KC_Vector3f& aPosition, const KC_Matrix33& anOrientation,
            const KC_Vector3f& aColorTint, uint8_t aRepBits, const Zek* anInstance) override;

  void Repair(int aFaction);
  void ChangeState(int aState, int aRepairValue, int aFaction, bool anEffectFlag);
  void RepairTick();
  void StopRepairTicks();
  bool IsRepairing();
  // The repair progress above the bridge while it is being repaired; false
  // when nothing was drawn.
  bool DrawRepairBar();

  int GetObjectKind() const override { return KIND_BRIDGE; }
  KR_MainObject* GetMainObject() const override;
  bool GetDecalOption() const override { return false; }
  // A bridge blocks lines in every damage state.
  bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                     KC_Vector3f& anOutNormal) override;
  bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                     KC_Vector3f& anOutNormal, uint32_t& anOutMaterial, int aCategory, int aReserved) override;
  bool TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aCategory, int aReserved) override;

  int GetBridgeState() const { return myBridgeState; }
  int GetCurrentFaction() const { return myCurrentFaction; }
  int GetRepairValue() const { return myRepairValue; }
  int GetRepairTotal() const { return myRepairTotal; }
  bool HasRepairStarted() const { return myRepairStartedFlag; }
  SY3D_Rep* GetCurrentVisual() const { return myCurrentVisual; }
  int GetNumRepairProperties() const { return myRepairProperties.Count(); }
  const RepairProperty& GetRepairProperty(int anIndex) const { return myRepairProperties[anIndex]; }
  const RepairProperty* GetCurrentRepairProperty() const { return myCurrentRepairProperty; }

  // Where repair props are looked up.
  static ZAVO_PropTypeSet* ourPropTypes;
  // The colour of a faction's bars; null: the team's highlight colour.
  static uint32_t (*ourFactionColour)(int aFaction);

private:
  static ZAVP_Prop* CreateForContainer(ZAVO_PropType* aType, const Zek* aTypeRecord, const KC_Vector3f& aPosition,
                                       const KC_Matrix33& anOrientation, const KC_Vector3f& aColorTint,
                                       uint8_t aRepBits, int anId, const char* aName);
  void SetVisualState(int aState);

  bool myRepairStartedFlag;
  SY3D_Rep* myCurrentVisual;
  int myBridgeState;
  KC_GrowingArray<RepairProperty> myRepairProperties{0, 3};
  RepairProperty* myCurrentRepairProperty;
  int myCurrentFaction;
  int myRepairValue;
  int myRepairTotal;
  float myLastRepairTickTime;
  float myRepairStartTime;
  bool myRepairingFlag;
};
