/*
 * Keeps one slot object per distinct slot file of the map's props and turns their rotations into
 * numbers and back. Init fills the list through AddSlotFile; EncodeRep and DecodeRep then rely on
 * each slot's place in it, so a number holds only for a list built in the same order. The manager
 * owns the slots.
 */
#include "syco_slotmanager.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "syco_missioninfo.h"
#include "zek.h"

SYCO_SlotManager::SYCO_SlotManager() : mySlots(50, 50, true)
{
}

SYCO_SlotManager::~SYCO_SlotManager()
{
  mySlots.DeleteAll();
}

const SYCO_Slot* SYCO_SlotManager::FindSlot(const char* aPath) const
{
  for (const SYCO_Slot* locSlot : mySlots)
  {
    if (locSlot->HasPath(aPath))
      return locSlot;
  }
  return nullptr;
}

const SYCO_Slot* SYCO_SlotManager::AddSlotFile(const char* aPath)
{
  if (const SYCO_Slot* locFound = FindSlot(aPath))
    return locFound;
  SYCO_Slot* locSlot = SYCO_Slot::Create(aPath);
  if (!locSlot)
  {
    KC_ERROR("SYCO_SlotManager::Init(): failed to create slot for file '%s'", aPath ? aPath : "");
    return nullptr;
  }
  if (!mySlots.Add(locSlot))
  {
    delete locSlot;
    return nullptr;
  }
  return locSlot;
}

bool SYCO_SlotManager::Init(SYCO_MissionInfo* aMissionInfo)
{
  // Slots and rotations handed out earlier are gone after this line, even when the call then
  // returns false.
  mySlots.DeleteAll();
  if (!aMissionInfo)
    return false;
  for (int locSet = 0; locSet < SYCO_MissionInfo::NUM_SETS; ++locSet)
  {
    const Zek* locList = aMissionInfo->GetInstanceList(SYCO_MissionInfo::INSTANCE_PROP, locSet);
    const int locCount = locList ? locList->GetNumMembers() : 0;
    for (int i = 0; i < locCount; ++i)
    {
      const Zek* locInstance = locList->GetMember((unsigned)i);
      if (!locInstance)
        continue;
      const char* locTypeName = locInstance->GetMemberValue("myType");
      const Zek* locType = locTypeName ? aMissionInfo->GetPropType(locTypeName) : nullptr;
      if (!locType)
      {
        KC_ERROR("SYCO_SlotManager::Init(): failed to find building type data '%s'", locTypeName ? locTypeName : "");
        KC_ASSERT(locType);
        return false;
      }
      const char* locSlotFile = locType->GetMemberValue("mySlotFile", 2);
      // The result is not checked: a file that fails is logged and the rest still load.
      if (locSlotFile && locSlotFile[0])
        AddSlotFile(locSlotFile);
    }
  }
  return true;
}

// Compares addresses, not contents. Rotation 3 of slot 2 becomes 4 * 2 + 3 = 11, and DecodeRep
// gets them back as 11 / 4 = 2 and 11 % 4 = 3.
int SYCO_SlotManager::EncodeRep(const SYCO_Slot::RotatedRep* aRep) const
{
  for (int i = 0; i < mySlots.Count(); ++i)
  {
    for (int r = 0; r < 4; ++r)
    {
      if (mySlots[i]->GetRotation(r) == aRep)
        return 4 * i + r;
    }
  }
  KC_ASSERT(0 && "EncodeRep() non-managed rep passed");
  return -1;
}

const SYCO_Slot::RotatedRep* SYCO_SlotManager::DecodeRep(int aNumber) const
{
  // The sign needs its own test, as -1 / 4 is 0 and would pass the count test in a list with
  // slots.
  if (aNumber < 0 || aNumber / 4 >= mySlots.Count())
  {
    KC_ASSERT(0 && "DecodeRep() non-managed rep passed");
    return nullptr;
  }
  return mySlots[aNumber / 4]->GetRotation(aNumber % 4);
}
