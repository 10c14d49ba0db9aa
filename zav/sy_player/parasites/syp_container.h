// A unit's transport or control-point container: the units it carries, the
// kinds of unit it takes and where and how its occupants sit.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_stringutils.h"
#include "kc_vector3f.h"
#include "syp_unitparasite.h"

#include <cstdint>
#include <vector>

class SYCO_SlotFile;
class Zek;

class SYP_Container : public SYP_UnitParasite
{
public:
  explicit SYP_Container(SYP_Unit* aUnit) : SYP_UnitParasite(aUnit), myOccupants(6, 6), myCollected(1, 5) {}
  ~SYP_Container() override;
  // A transport from its definition: capacity, container type (read plus 1,
  // so 0 takes nothing), slot file, spline model and time. A slot file that
  // does not load or has fewer seats than the capacity is logged and the
  // container works without seats. Null without a definition.
  static SYP_Container* Create(SYP_Unit* aHost, const Zek* aDefinition);

  // Whether the carried units stay visible (an open transport).
  virtual bool ShowsOccupants() const { return false; }
  // Not inside a building, the host carries nobody yet, and the unit's
  // containable type is this container's type.
  virtual bool CanContain(const SYP_Unit& aUnit) const;
  virtual void GetSlotPosition(KC_Vector3f& anOut, int aUnitId) const;
  virtual void GetSlotAnimation(int aUnitId, KC_String& anOut) const;
  virtual float GetSlotHeadingOffset(int aUnitId) const;
  // Whether every existing member of the unit's squad is carried by the
  // host (false for a unit without a squad).
  bool IsSquadAllInside(const SYP_Unit& aUnit) const;
  // The unit's game object is kept out of hits and queries while inside.
  // The last of a squad to board has the local player's host say so.
  // With a slot file the unit takes the first free seat; leaving, a seated
  // unit that is dropped off (a drop relation with the host) leaves through
  // its seat's exit. A unit that never had a seat leaves without those steps.
  virtual void OnUnitEntered(SYP_Unit& aUnit);
  virtual void OnUnitExited(SYP_Unit& aUnit);
  virtual bool IsControlPointContainer() const { return false; }

  const KC_GrowingArray<SYP_Unit*>& GetOccupants() const { return myOccupants; }
  void AddOccupant(SYP_Unit* aUnit) { myOccupants.Add(aUnit); }
  void RemoveOccupant(SYP_Unit* aUnit) { myOccupants.RemoveCyclic(aUnit); }
  // The seat index of the unit, or -1.
  int FindOccupant(const SYP_Unit& aUnit) const;
  // Whether the host carries any unit, as the relation table tells.
  bool IsOccupied() const;
  // The units the relation table has the host carry, in the table's order;
  // the list is refilled on every call.
  const KC_GrowingArray<SYP_Unit*>& CollectOccupants();
  bool HasSlotFile() const { return mySlotFile != nullptr; }
  SYP_Unit* GetSlotOccupant(int anIndex) const { return mySlotOccupants[(size_t)anIndex]; }
  unsigned GetCapacity() const { return myCapacity; }
  int GetContainerType() const { return myContainerType; }

protected:
  KC_GrowingArray<SYP_Unit*> myOccupants;
  KC_GrowingArray<SYP_Unit*> myCollected;
  unsigned myCapacity = 0;
  int myContainerType = 0;
  KC_String mySplineModel;
  float mySplineMaxTime = 0.0f;
  SYCO_SlotFile* mySlotFile = nullptr;
  std::vector<SYP_Unit*> mySlotOccupants;
};

// The seats of a control point or a fortification: eight slots of a type
// each, and one overflow occupant for a unit whose slot type was full.
class SYP_ControlPointContainer : public SYP_Container
{
public:
  enum
  {
    NUM_SLOTS = 8,
    NO_UNIT = 512,
  };
  struct Slot
  {
    KC_Vector3f myPosition;
    KC_String myAnimation;
    float myHeadingOffset;
    uint32_t myType;
    uint16_t myOccupant;
  };

  // Always made from a definition; null without one.
  static SYP_ControlPointContainer* Create(SYP_Unit* aHost, const Zek* aDefinition);

  bool Update() override;
  bool ShowsOccupants() const override { return !myIsMoveableFlag; }
  bool CanContain(const SYP_Unit& aUnit) const override;
  void GetSlotPosition(KC_Vector3f& anOut, int aUnitId) const override;
  void GetSlotAnimation(int aUnitId, KC_String& anOut) const override;
  float GetSlotHeadingOffset(int aUnitId) const override;
  void OnUnitEntered(SYP_Unit& aUnit) override;
  void OnUnitExited(SYP_Unit& aUnit) override;
  bool IsControlPointContainer() const override { return true; }

  // Frees every slot whose unit is gone or no longer inside this host.
  void RefreshOccupants();
  const Slot& GetSlot(int anIndex) const { return mySlots[anIndex]; }
  uint16_t GetOverflowOccupant() const { return myOverflowOccupant; }

private:
  explicit SYP_ControlPointContainer(SYP_Unit* aHost);
  const Slot* FindSlot(int aUnitId) const;

  int myCPC_ContainerType;
  bool myIsMoveableFlag;
  KC_Vector3f myGlobalSlotOffset;
  Slot mySlots[NUM_SLOTS];
  uint16_t myOverflowOccupant;
};
