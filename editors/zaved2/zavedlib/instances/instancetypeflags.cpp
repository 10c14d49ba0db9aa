/*
 * Holds the label, visible and icon switches as static state shared by the whole program, and
 * moves the label and visible ones to and from the settings. The two flag arrays and the key table
 * are indexed by Kind, so their order has to follow the enum. A kind number out of range reads as
 * false or null and is ignored by the setters. The NPC waypoint flag stands outside the arrays and
 * is taken from the NPC flag on loading.
 */
#include "instancetypeflags.h"

#include "edc_settingsmanager.h"

bool InstanceTypeFlags::ourLabelFlags[NUM_KINDS] = {false, false, false, false, false, false, false, false};
// A kind added to the enum without a value here would start hidden, since elements left out of the
// list become false.
bool InstanceTypeFlags::ourVisibleFlags[NUM_KINDS] = {true, true, true, true, true, true, true, true};
bool InstanceTypeFlags::ourNPCWaypointVisibleFlag = true;
bool InstanceTypeFlags::ourWireIconFlag = false;
bool InstanceTypeFlags::ourAddOnIconFlag = false;

namespace
{
  // A null myLabelKey is skipped on load and store, but myVisibleKey is passed on unchecked, so a
  // new kind needs one.
  struct KeyRow
  {
    const char* myLabelKey;
    const char* myVisibleKey;
  };

  // By Kind; trees have no label of their own.
  const KeyRow locKeys[InstanceTypeFlags::NUM_KINDS] = {
    {"myPropLabelFlag", "myPropVisibleFlag"},
    {nullptr, "mySpeedtreeVisibleFlag"},
    {"myAgentLabelFlag", "myAgentVisibleFlag"},
    {"myAreaLabelFlag", "myAreaVisibleFlag"},
    {"myAmbientSoundLabelFlag", "myAmbientSoundVisibleFlag"},
    {"myCameraLabelFlag", "myCameraVisibleFlag"},
    {"myCpLabelFlag", "myCpVisibleFlag"},
    {"myNPCLabelFlag", "myNPCVisibleFlag"},
  };

  bool locValidKind(int aKind) { return aKind >= 0 && aKind < InstanceTypeFlags::NUM_KINDS; }
}

bool InstanceTypeFlags::GetLabelFlag(int aKind) { return locValidKind(aKind) && ourLabelFlags[aKind]; }

void InstanceTypeFlags::SetLabelFlag(int aKind, bool aFlag)
{
  if (locValidKind(aKind))
    ourLabelFlags[aKind] = aFlag;
}

bool InstanceTypeFlags::GetVisibleFlag(int aKind) { return locValidKind(aKind) && ourVisibleFlags[aKind]; }

void InstanceTypeFlags::SetVisibleFlag(int aKind, bool aFlag)
{
  if (locValidKind(aKind))
    ourVisibleFlags[aKind] = aFlag;
}

const char* InstanceTypeFlags::GetLabelKey(int aKind) { return locValidKind(aKind) ? locKeys[aKind].myLabelKey : nullptr; }

const char* InstanceTypeFlags::GetVisibleKey(int aKind)
{
  return locValidKind(aKind) ? locKeys[aKind].myVisibleKey : nullptr;
}

bool InstanceTypeFlags::SetInstanceTypeVisible(bool aVisibleFlag, int aType)
{
  // These numbers are not Kind values: 3 means cameras here, while as a Kind it is KIND_AREA.
  // Trees have no number, so their flag is reached through SetVisibleFlag.
  switch (aType)
  {
  case 0: ourVisibleFlags[KIND_PROP] = aVisibleFlag; return true;
  case 1: ourVisibleFlags[KIND_AGENT] = aVisibleFlag; return true;
  case 2: ourVisibleFlags[KIND_AREA] = aVisibleFlag; return true;
  case 3: ourVisibleFlags[KIND_CAMERA] = aVisibleFlag; return true;
  case 4:
  case -1: ourVisibleFlags[KIND_COMMANDPOINT] = aVisibleFlag; return true;
  case 9: ourVisibleFlags[KIND_AMBIENT_SOUND] = aVisibleFlag; return true;
  case 10: ourVisibleFlags[KIND_NPC] = aVisibleFlag; return true;
  case 11: ourNPCWaypointVisibleFlag = aVisibleFlag; return true;
  default: return false;
  }
}

void InstanceTypeFlags::LoadFromSettings(EDC_SettingsManager* aSettings)
{
  if (!aSettings)
    return;
  for (int k = 0; k < NUM_KINDS; ++k)
  {
    if (locKeys[k].myLabelKey)
      aSettings->GetBool(locKeys[k].myLabelKey, ourLabelFlags[k]);
    aSettings->GetBool(locKeys[k].myVisibleKey, ourVisibleFlags[k]);
  }
  // One NPC key sets both NPC kinds.
  ourNPCWaypointVisibleFlag = ourVisibleFlags[KIND_NPC];
}

void InstanceTypeFlags::StoreToSettings(EDC_SettingsManager* aSettings)
{
  if (!aSettings)
    return;
  for (int k = 0; k < NUM_KINDS; ++k)
  {
    if (locKeys[k].myLabelKey)
      aSettings->SetBool(locKeys[k].myLabelKey, ourLabelFlags[k]);
    // The waypoint flag is not written, since loading derives it from the NPC flag; the icon flags
    // have no key either.
    aSettings->SetBool(locKeys[k].myVisibleKey, ourVisibleFlags[k]);
  }
}

// Changes the flags in memory alone; the settings keep their old values until StoreToSettings
// runs.
void InstanceTypeFlags::ResetToDefaults()
{
  for (int k = 0; k < NUM_KINDS; ++k)
  {
    ourLabelFlags[k] = false;
    ourVisibleFlags[k] = true;
  }
  ourNPCWaypointVisibleFlag = true;
  ourWireIconFlag = false;
  ourAddOnIconFlag = false;
}
