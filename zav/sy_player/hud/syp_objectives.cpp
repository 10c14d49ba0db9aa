/*
 * Keeps the objectives as an array of owned records, with two unowned pointers into it for the
 * current objective and the last one changed. SetObjective first checks that the mission's lists
 * exist, then passes new objectives to AddNewObjective and handles removals and state changes
 * itself, while UpdateObjective moves an existing record to another mission entry. Both ways of
 * taking on an entry go through ReadData, which copies id, texts and hooks. Saving writes the
 * records in array order and then the two pointers as indices, so loading needs the records back
 * in that same order before the indices mean anything.
 */
#include "syp_objectives.h"

#include "kc_debug.h"
#include "syco_missioninfo.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "zek.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// An explicit specialization of a static member with an initializer is a definition, so it belongs
// in one source file and not in the header.
template <>
SYCO_PersistentInstanceManager<SYP_Objectives> SYCO_PersistentInstanceManager<SYP_Objectives>::ourInstance(
  "SYP_Objectives");

namespace
{
  // These two names tell the saved records apart on loading. CreateDynamicMember refuses other
  // names, so changing one makes it refuse records saved under the old name.
  const char* const locObjectiveMember = "SYP_ObjectivesPersister_objective";
  const char* const locPointersMember = "SYP_ObjectivesPersister_pointers";
  // The value that marks a position slot as free; a marker cannot be stored at exactly this point.
  const KC_Vector3f locFree(-1.0f, -1.0f, -1.0f);

  // The exact float comparison is meant: free slots hold a copy of locFree, not a computed value.
  // All three parts must match, so (-1, 5, -1) is a taken slot.
  bool locIsFree(const KC_Vector3f& aPosition)
  {
    return aPosition.x == locFree.x && aPosition.y == locFree.y && aPosition.z == locFree.z;
  }

  // A member without a value becomes an empty string, so the callers can assign the result without
  // a null check.
  const char* locText(const Zek* anEntry, const char* aMember)
  {
    const char* locValue = anEntry->GetMemberValue(aMember, 2);
    return locValue ? locValue : "";
  }

  // A saved record is outside data: the reads below assert on a parameter
  // it lacks, so every one is looked for first.
  bool locHasParameter(const SYCO_PersistentDynamicMember& aMember, const char* aName)
  {
    if (aMember.HasParameter(aName))
      return true;
    KC_ERROR("SYP_Objectives::CreateDynamicMember(): saved %s %u has no %s", aMember.myTypeName.GetString(),
             aMember.myKey, aName);
    return false;
  }

  // A marker slot past the ten an objective has ("visUnitId10", "visPosX12",
  // ...) is a damaged record; the slot number in anOut.
  bool locHasMarkerPastTen(const SYCO_PersistentDynamicMember& aMember, int& anOut)
  {
    for (const SYCO_PersistentDynamicMember::Parameter* p : aMember.myParameters)
      for (const char* f : {"visUnitId", "visPosX", "visPosY", "visPosZ"})
      {
        // The digit test after the prefix skips names that only begin alike. The cast is needed
        // because isdigit is undefined for negative char values.
        const size_t locLength = strlen(f);
        const char* locName = p->myName.GetString();
        if (strncmp(locName, f, locLength) != 0 || !isdigit((unsigned char)locName[locLength]))
          continue;
        // "visPosX12" has a prefix of 7 characters, leaving "12", which is slot 12 and past the
        // last valid slot 9; "visUnitId3" gives 3 and passes.
        const long locSlot = strtol(locName + locLength, nullptr, 10);
        if (locSlot >= SYP_Objectives::MAX_MARKERS)
        {
          // The slot is only reported in the log, so a huge number is capped to be sure it fits an
          // int.
          anOut = locSlot > 1000000 ? 1000000 : int(locSlot);
          return true;
        }
      }
    return false;
  }

  // Checks the 6 plain parameters and 4 for each of the 10 marker slots, 46 in all, so that
  // CreateDynamicMember can read them without testing each one.
  bool locHasObjectiveParameters(const SYCO_PersistentDynamicMember& aMember)
  {
    for (const char* n : {"hashedName", "objectiveType", "objectiveState", "hasNoPosFlag", "myCounter", "myTotalCount"})
      if (!locHasParameter(aMember, n))
        return false;
    char locName[32];
    for (int k = 0; k < SYP_Objectives::MAX_MARKERS; ++k)
      for (const char* f : {"visUnitId", "visPosX", "visPosY", "visPosZ"})
      {
        snprintf(locName, sizeof(locName), "%s%d", f, k);
        if (!locHasParameter(aMember, locName))
          return false;
      }
    return true;
  }

  const KC_LocChar* locLocText(const Zek* anEntry, const char* aMember)
  {
    // Static, because the returned pointer must stay valid after the function returns.
    static const KC_LocChar locEmpty[1] = {0};
    const KC_LocChar* locValue = anEntry->GetMemberValueLocString(aMember, 2);
    return locValue ? locValue : locEmpty;
  }
}

// ---- Objective ----------------------------------------------------------------------------

SYP_Objectives::Objective::Objective()
  : myType(TYPE_PRIMARY), myId(0), myState(STATE_NEW), myDontShowInPOL(false), myHasNoPos(false), myCounter(0),
    myTotalCount(0)
{
  for (int i = 0; i < MAX_MARKERS; ++i)
  {
    myMarkerUnits[i] = -1;
    myMarkerPositions[i] = locFree;
  }
}

bool SYP_Objectives::Objective::ReadData(const Zek* anObjective)
{
  if (!anObjective)
  {
    KC_ERROR("SYP_Objectives::Objective::ReadData(): no objective entry for objective %u", myId);
    return false;
  }
  // The id follows the entry, so reading another entry also changes the id under which
  // FindObjective finds this objective. Type, state, counters and markers are left alone.
  myId = anObjective->GetNameHash();
  myDescription = locLocText(anObjective, "myDescription");
  myLongDescription = locLocText(anObjective, "myLongDescription");
  myVisualisationText = locLocText(anObjective, "myVisualisationText");
  myOptionalImage = locText(anObjective, "myOptionalImage");
  myDontShowInPOL = anObjective->GetMemberValueInt("myDontShowInPOLFlag", 2) != 0;
  myOnClickClientFunction = locText(anObjective, "myOnClickPythonClientFunction");
  myOnClickServerFunction = locText(anObjective, "myOnClickPythonServerFunction");
  return true;
}

int SYP_Objectives::Objective::GetMarkerUnit(int aSlot) const
{
  return aSlot >= 0 && aSlot < MAX_MARKERS ? myMarkerUnits[aSlot] : -1;
}

KC_Vector3f SYP_Objectives::Objective::GetMarkerPosition(int aSlot) const
{
  return aSlot >= 0 && aSlot < MAX_MARKERS ? myMarkerPositions[aSlot] : locFree;
}

// ---- The list -----------------------------------------------------------------------------

SYP_Objectives::SYP_Objectives(const SYCO_MissionInfo* aMission, uint32_t aKey)
  : SYCO_Persistent<SYP_Objectives>(aKey), myMission(aMission), myCurrentObjective(nullptr),
    myLastEventObjective(nullptr), myObjectives(8, 4, true)
{
  // A damaged save restores no objective at all.
  if (!LoadMembersWhole())
  {
    // Records restored before the failure are already owned by the array, so they are deleted
    // here, and both pointers are cleared because they may refer to them.
    for (Objective* o : myObjectives)
      delete o;
    myObjectives.RemoveAll();
    myCurrentObjective = nullptr;
    myLastEventObjective = nullptr;
  }
}

SYP_Objectives::~SYP_Objectives()
{
  for (Objective* o : myObjectives)
    delete o;
  myObjectives.RemoveAll();
}

// Gives null when the mission, its statistics or the list is missing, and for an unknown type.
const Zek* SYP_Objectives::GetList(int aType) const
{
  if (!myMission)
    return nullptr;
  const Zek* locStats = aType == TYPE_PRIMARY || aType == TYPE_SECONDARY ? myMission->GetSinglePlayerMissionStats()
                                                                          : myMission->GetMissionStats();
  if (!locStats)
    return nullptr;
  switch (aType)
  {
  case TYPE_PRIMARY:
    return locStats->GetMember("myPrimaryObjectives", 2);
  case TYPE_SECONDARY:
    return locStats->GetMember("mySecondaryObjectives", 2);
  case TYPE_ATTACK_CP:
    return locStats->GetMember("myAttackCPObjectives", 2);
  case TYPE_DEFEND_CP:
    return locStats->GetMember("myDefendCPObjectives", 2);
  default:
    return nullptr;
  }
}

// SetObjective and UpdateObjective call this first, which is why the code after it uses the
// primary and secondary lists without a null check. The command point lists are not covered and
// need their own check.
bool SYP_Objectives::HasObjectiveLists() const
{
  if (!GetList(TYPE_PRIMARY))
  {
    KC_ERROR("REZUVID: Failed to find primary objectives in map data");
    return false;
  }
  if (!GetList(TYPE_SECONDARY))
  {
    KC_ERROR("REZUVID: Failed to find secondary objectives in map data");
    return false;
  }
  return true;
}

// Compares pointers, not ids. Null gives -1, since only created objectives are ever added to the
// array.
int SYP_Objectives::IndexOf(const Objective* anObjective) const
{
  for (int i = 0; i < myObjectives.Count(); ++i)
    if (myObjectives[i] == anObjective)
      return i;
  return -1;
}

// The id alone is not enough, because duplicates are only refused within one type: a primary and a
// secondary objective may share an id.
SYP_Objectives::Objective* SYP_Objectives::FindObjective(uint32_t anId, int aType) const
{
  for (Objective* o : myObjectives)
    if (o->myType == aType && o->myId == anId)
      return o;
  return nullptr;
}

// Null leaves the current objective as it is. Canceled and failed objectives can still be
// selected.
void SYP_Objectives::SelectObjective(Objective* anObjective)
{
  if (anObjective && anObjective->myState != STATE_COMPLETED)
    myCurrentObjective = anObjective;
}

void SYP_Objectives::RemoveObjective(Objective* anObjective)
{
  const int locIndex = IndexOf(anObjective);
  if (locIndex < 0)
    return;
  // The last entry takes the hole.
  myObjectives.RemoveCyclicAtIndex(locIndex);
  // Both pointers must be cleared before the delete, or they would refer to freed memory. The
  // caller decides what takes their place.
  if (myCurrentObjective == anObjective)
    myCurrentObjective = nullptr;
  if (myLastEventObjective == anObjective)
    myLastEventObjective = nullptr;
  delete anObjective;
}

bool SYP_Objectives::AddNewObjective(const Command& aCommand)
{
  // The record is built before the command is checked. Each refusal below leaves locEntry null, so
  // the single test after the switch frees the record. State new and counter 0 come from the
  // constructor.
  Objective* locNew = new Objective;
  locNew->myHasNoPos = aCommand.myHasNoPos;
  locNew->myMarkerUnits[0] = aCommand.myMarkerUnit;
  locNew->myMarkerPositions[0] = aCommand.myMarkerPosition;
  locNew->myTotalCount = aCommand.myTotalCount;
  locNew->myType = aCommand.myType;
  locNew->myId = aCommand.myId;
  const Zek* locEntry = nullptr;
  switch (aCommand.myType)
  {
  case TYPE_PRIMARY:
  case TYPE_SECONDARY:
  {
    const bool locPrimary = aCommand.myType == TYPE_PRIMARY;
    if (FindObjective(aCommand.myId, aCommand.myType))
    {
      KC_ERROR(locPrimary ? "REZUVID: The specified primary objective %u is already added"
                          : "REZUVID: The specified secondary objective %u is already added",
               aCommand.myId);
      break;
    }
    locEntry = GetList(aCommand.myType)->GetMemberHashed(aCommand.myId);
    if (!locEntry)
      KC_ERROR(locPrimary ? "REZUVID: Failed to find new primary objective %u"
                          : "REZUVID: Failed to find new secondary objective %u",
               aCommand.myId);
    break;
  }
  case TYPE_ATTACK_CP:
  case TYPE_DEFEND_CP:
  {
    // Unlike primary and secondary objectives, which are refused when already present, a command
    // point objective replaces the earlier one of the same id and type.
    if (Objective* locOld = FindObjective(aCommand.myId, aCommand.myType))
      RemoveObjective(locOld);
    const Zek* locList = GetList(aCommand.myType);
    locEntry = locList ? locList->GetMemberHashed(aCommand.myId) : nullptr;
    if (!locEntry)
      KC_ERROR("REZUVID: Failed to find new primary objective %u", aCommand.myId);
    break;
  }
  default:
    KC_ERROR("SYP_Objectives::SetObjective(): invalid objective type %d for objective %u", aCommand.myType,
             aCommand.myId);
    break;
  }
  if (!locEntry || !locNew->ReadData(locEntry))
  {
    delete locNew;
    return false;
  }
  myObjectives.Add(locNew);
  myLastEventObjective = locNew;
  // A new secondary objective becomes current only when there is none.
  if (aCommand.myType != TYPE_SECONDARY || !myCurrentObjective)
    myCurrentObjective = locNew;
  return true;
}

bool SYP_Objectives::SetObjective(const Command& aCommand)
{
  // This applies to command point objectives too, although their entries come from other lists.
  if (!HasObjectiveLists())
    return false;
  if (aCommand.myState == STATE_NEW)
    return AddNewObjective(aCommand);
  Objective* locObjective = FindObjective(aCommand.myId, aCommand.myType);
  if (aCommand.myState == STATE_REMOVE)
  {
    // Removing an objective that is not there counts as success, so a repeated removal does no
    // harm.
    if (!locObjective)
      return true;
    // Must be read before RemoveObjective, which clears myCurrentObjective and deletes the
    // objective.
    const bool locWasCurrent = locObjective == myCurrentObjective;
    RemoveObjective(locObjective);
    if (myObjectives.Count() == 0)
    {
      myCurrentObjective = nullptr;
      myLastEventObjective = nullptr;
    }
    else
    {
      // Takes the last array entry, which need not be the newest because removal fills the hole
      // from the end. Removing B from A, B, C, D leaves A, D, C, so C becomes the last event, and
      // also the current objective if B was current.
      myLastEventObjective = myObjectives[myObjectives.Count() - 1];
      if (locWasCurrent)
        myCurrentObjective = myLastEventObjective;
    }
    return true;
  }
  if (aCommand.myState != STATE_COMPLETED && aCommand.myState != STATE_CANCELED &&
      aCommand.myState != STATE_FAILED)
    KC_ERROR("SYP_Objectives::SetObjective(): objective %u given state %d, kept as given", aCommand.myId,
             aCommand.myState);
  if (!locObjective)
  {
    KC_ERROR("REZUVID: The specified objective %u was not found", aCommand.myId);
    return false;
  }
  locObjective->myState = aCommand.myState;
  myLastEventObjective = locObjective;
  // Only a primary objective becomes current through a state change; other types just become the
  // last event.
  if (locObjective->myType == TYPE_PRIMARY)
    myCurrentObjective = locObjective;
  return true;
}

bool SYP_Objectives::UpdateObjective(uint32_t anId, uint32_t aNewId, int aCounter, bool aSecondaryFlag)
{
  if (!HasObjectiveLists())
    return false;
  Objective* locObjective = FindObjective(anId, aSecondaryFlag ? TYPE_SECONDARY : TYPE_PRIMARY);
  if (!locObjective)
  {
    KC_ERROR("REZUVID: The specified objective %u was not found", anId);
    return false;
  }
  const Zek* locEntry = GetList(aSecondaryFlag ? TYPE_SECONDARY : TYPE_PRIMARY)->GetMemberHashed(aNewId);
  if (!locEntry)
  {
    KC_ERROR("REZUVID: Failed to find new objective %u", aNewId);
    return false;
  }
  // The id changes here as well: after an update from anId to aNewId, later calls must use aNewId.
  // The result needs no check, since ReadData fails only without an entry.
  locObjective->ReadData(locEntry);
  locObjective->myCounter = aCounter;
  locObjective->myState = STATE_UPDATED;
  myLastEventObjective = locObjective;
  if (locObjective->myType == TYPE_PRIMARY)
    myCurrentObjective = locObjective;
  return true;
}

// Looks among primary objectives first, then secondary ones; command point objectives are not
// searched. A unit index other than -1 wins and the position is then ignored. The caller needs the
// returned slot, and whether it was a unit, to remove the marker again.
int SYP_Objectives::AddSubObjectiveMarker(uint32_t anId, int aUnitIndex, const KC_Vector3f& aPosition)
{
  Objective* locObjective = FindObjective(anId, TYPE_PRIMARY);
  if (!locObjective)
    locObjective = FindObjective(anId, TYPE_SECONDARY);
  if (!locObjective)
  {
    KC_ERROR("REZUVID: The specified objective %u was not found.", anId);
    return -1;
  }
  if (aUnitIndex != -1)
  {
    // Unit and position slots are numbered separately and the first free one is taken. With unit 7
    // in slot 0 from the SetObjective command, adding unit 9 returns 1. With all ten taken the
    // result is -1.
    for (int i = 0; i < MAX_MARKERS; ++i)
      if (locObjective->myMarkerUnits[i] == -1)
      {
        locObjective->myMarkerUnits[i] = aUnitIndex;
        return i;
      }
    return -1;
  }
  if (locIsFree(aPosition))
    return -1;
  for (int i = 0; i < MAX_MARKERS; ++i)
    if (locIsFree(locObjective->myMarkerPositions[i]))
    {
      locObjective->myMarkerPositions[i] = aPosition;
      return i;
    }
  return -1;
}

bool SYP_Objectives::RemoveSubObjectiveMarker(uint32_t anId, int aSlot, bool anIsUnitFlag)
{
  Objective* locObjective = FindObjective(anId, TYPE_PRIMARY);
  if (!locObjective)
  {
    // Logged even when the objective is then found as a secondary one.
    KC_ERROR("REZUVID: The specified objective %u was not found as primary objective.", anId);
    locObjective = FindObjective(anId, TYPE_SECONDARY);
    if (!locObjective)
    {
      KC_ERROR("REZUVID: The specified objective %u was not found as secondary objective.", anId);
      return false;
    }
  }
  if (aSlot < 0 || aSlot >= MAX_MARKERS)
    return false;
  // The other slots do not move, so slot numbers handed out earlier stay valid; the freed slot is
  // the next to be reused if it is the lowest free one.
  if (anIsUnitFlag)
    locObjective->myMarkerUnits[aSlot] = -1;
  else
    locObjective->myMarkerPositions[aSlot] = locFree;
  return true;
}

// ---- Persistence --------------------------------------------------------------------------

bool SYP_Objectives::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  // With no objectives the pointers record must be left out as well: its indices would be 0, and
  // loading refuses index 0 when the count is 0.
  if (myObjectives.Count() == 0)
    return true;
  char locName[32];
  for (int i = 0; i < myObjectives.Count(); ++i)
  {
    const Objective& o = *myObjectives[i];
    // Keys start at 1, so the objective at index 0 is saved under key 1.
    SYCO_PersistentDynamicMember* locMember = aLump.PersistDynamicMember(locObjectiveMember, (uint32_t)(i + 1));
    if (!locMember)
      return false;
    locMember->AddParameter("hashedName", (unsigned)o.myId);
    locMember->AddParameter("objectiveType", o.myType);
    locMember->AddParameter("objectiveState", o.myState);
    locMember->AddParameter("hasNoPosFlag", o.myHasNoPos ? 1 : 0);
    locMember->AddParameter("myCounter", o.myCounter);
    locMember->AddParameter("myTotalCount", o.myTotalCount);
    for (int k = 0; k < MAX_MARKERS; ++k)
    {
      snprintf(locName, sizeof(locName), "visUnitId%d", k);
      locMember->AddParameter(locName, o.myMarkerUnits[k]);
      snprintf(locName, sizeof(locName), "visPosX%d", k);
      locMember->AddParameter(locName, o.myMarkerPositions[k].x);
      snprintf(locName, sizeof(locName), "visPosY%d", k);
      locMember->AddParameter(locName, o.myMarkerPositions[k].y);
      snprintf(locName, sizeof(locName), "visPosZ%d", k);
      locMember->AddParameter(locName, o.myMarkerPositions[k].z);
    }
  }
  SYCO_PersistentDynamicMember* locPointers = aLump.PersistDynamicMember(locPointersMember, 1);
  if (!locPointers)
    return false;
  const int locLast = IndexOf(myLastEventObjective);
  const int locCurrent = IndexOf(myCurrentObjective);
  // A null pointer is written as 0, so after loading the first objective stands in its place.
  locPointers->AddParameter("lastEvent", locLast < 0 ? 0 : locLast);
  locPointers->AddParameter("currentEvent", locCurrent < 0 ? 0 : locCurrent);
  return true;
}

bool SYP_Objectives::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (aMember.myTypeName == locPointersMember)
  {
    if (!locHasParameter(aMember, "lastEvent") || !locHasParameter(aMember, "currentEvent"))
      return false;
    const int locLast = aMember.GetParameterValueInt("lastEvent");
    const int locCurrent = aMember.GetParameterValueInt("currentEvent");
    const int locCount = myObjectives.Count();
    // The indices are checked against the objectives restored so far, so this record must come
    // after all of them.
    if (locLast < 0 || locLast >= locCount || locCurrent < 0 || locCurrent >= locCount)
    {
      KC_ERROR("SYP_Objectives::CreateDynamicMember(): saved objective indices %d and %d outside the %d objectives",
               locLast, locCurrent, locCount);
      return false;
    }
    myLastEventObjective = myObjectives[locLast];
    myCurrentObjective = myObjectives[locCurrent];
    return true;
  }
  if (aMember.myTypeName != locObjectiveMember || !locHasObjectiveParameters(aMember))
    return false;
  int locSlot = 0;
  if (locHasMarkerPastTen(aMember, locSlot))
  {
    KC_ERROR("SYP_Objectives::CreateDynamicMember(): saved objective %u has marker slot %d past the %d slots",
             aMember.myKey, locSlot, int(MAX_MARKERS));
    return false;
  }
  // Allocated only after the parameter checks, so the returns above have nothing to free.
  Objective* locNew = new Objective;
  locNew->myId = (uint32_t)aMember.GetParameterValueInt("hashedName");
  locNew->myType = aMember.GetParameterValueInt("objectiveType");
  locNew->myState = aMember.GetParameterValueInt("objectiveState");
  locNew->myHasNoPos = aMember.GetParameterValueInt("hasNoPosFlag") != 0;
  locNew->myCounter = aMember.GetParameterValueInt("myCounter");
  locNew->myTotalCount = aMember.GetParameterValueInt("myTotalCount");
  char locName[32];
  for (int k = 0; k < MAX_MARKERS; ++k)
  {
    snprintf(locName, sizeof(locName), "visUnitId%d", k);
    locNew->myMarkerUnits[k] = aMember.GetParameterValueInt(locName);
    snprintf(locName, sizeof(locName), "visPosX%d", k);
    locNew->myMarkerPositions[k].x = aMember.GetParameterValueFloat(locName);
    snprintf(locName, sizeof(locName), "visPosY%d", k);
    locNew->myMarkerPositions[k].y = aMember.GetParameterValueFloat(locName);
    snprintf(locName, sizeof(locName), "visPosZ%d", k);
    locNew->myMarkerPositions[k].z = aMember.GetParameterValueFloat(locName);
  }
  // Relies on the order of the enum values: types 0 to 3 and states 0 to 4 are accepted. State 5,
  // STATE_REMOVE, is a command and is refused.
  if (locNew->myType < TYPE_PRIMARY || locNew->myType > TYPE_DEFEND_CP || locNew->myState < STATE_COMPLETED ||
      locNew->myState > STATE_UPDATED)
  {
    KC_ERROR("SYP_Objectives::CreateDynamicMember(): saved objective %u of type %d in state %d dropped",
             locNew->myId, locNew->myType, locNew->myState);
    delete locNew;
    return false;
  }
  // The texts come from the mission; a saved objective the mission no longer
  // names keeps its state without them.
  const Zek* locList = GetList(locNew->myType);
  const Zek* locEntry = locList ? locList->GetMemberHashed(locNew->myId) : nullptr;
  if (locEntry)
    locNew->ReadData(locEntry);
  else
    KC_ERROR("SYP_Objectives::CreateDynamicMember(): the mission names no objective %u of type %d", locNew->myId,
             locNew->myType);
  myObjectives.Add(locNew);
  return true;
}
