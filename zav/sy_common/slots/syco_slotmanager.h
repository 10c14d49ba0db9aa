// The slot files of every building type placed on the map, each loaded once,
// and the numbering that lets a building's rotation travel as an integer
// (4 x the slot's place in the list + the quarter turns).
#pragma once

#include "kc_growingarray.h"
#include "syco_slot.h"

class SYCO_MissionInfo;

class SYCO_SlotManager
{
public:
  SYCO_SlotManager();
  ~SYCO_SlotManager();
  SYCO_SlotManager(const SYCO_SlotManager&) = delete;
  SYCO_SlotManager& operator=(const SYCO_SlotManager&) = delete;

  // Rebuilds the list from the prop instances of the mission's three
  // instance sets; false only when an instance names a missing prop type.
  bool Init(SYCO_MissionInfo* aMissionInfo);
  // The slot of a file, loaded once; null when the file does not load. The
  // name must outlive the manager.
  const SYCO_Slot* AddSlotFile(const char* aPath);

  int EncodeRep(const SYCO_Slot::RotatedRep* aRep) const;
  const SYCO_Slot::RotatedRep* DecodeRep(int aNumber) const;

  int GetNumSlots() const { return mySlots.Count(); }
  const SYCO_Slot* GetSlot(int anIndex) const { return mySlots[anIndex]; }
  const SYCO_Slot* FindSlot(const char* aPath) const;

private:
  KC_GrowingArray<SYCO_Slot*> mySlots;
};
