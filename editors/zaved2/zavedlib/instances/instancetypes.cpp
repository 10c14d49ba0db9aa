/*
 * Translates Velm type names to type and grouping numbers and back, and division numbers to texts
 * and back. One table row ties a name to both of its numbers, and the type look-ups scan that
 * table, so a new row serves them all.
 */
#include "instancetypes.h"

#include <cstring>

namespace InstanceTypeNames
{
  const char* const PROP = "ZavedPropInstance";
  const char* const AGENT = "ZavedAgentInstance";
  const char* const AREA = "ZavedAreaInstance";
  const char* const CAMERA = "ZavedCameraInstance";
  const char* const COMMANDPOINT = "ZavedCommandpointInstance";
  const char* const PERIMETERPOINT = "ZavedPerimeterpointInstance";
  const char* const FORTIFICATION = "ZavedDefensiveFortificationInstance";
  const char* const DROPZONE = "ZavedDropZoneInstance";
  const char* const AMBIENTSOUND = "ZavedAmbientSoundInstance";
  const char* const NPC_WAYPOINT = "ZavedNPCWaypointInstance";
  const char* const NPC_SPAWNPOINT = "ZavedNPCSpawnpointInstance";
  const char* const INSTANCE_GROUP = "ZavedInstanceGroup";
}

namespace
{
  // A row holds the address of a name constant, so the text is reached through *myName.
  struct TypeRow
  {
    const char* const* myName;
    int myType;
    int myClass;
  };

  // The NPC names and the group name have no row and so come out as INSTANCE_TYPE_UNKNOWN. The
  // type numbers differ from row to row, which keeps the look-up by number unambiguous.
  const TypeRow locTypes[] = {
    {&InstanceTypeNames::PROP, INSTANCE_TYPE_PROP, INSTANCE_TYPE_MODEL},
    {&InstanceTypeNames::AGENT, INSTANCE_TYPE_AGENT, INSTANCE_TYPE_MODEL},
    {&InstanceTypeNames::AREA, INSTANCE_TYPE_AREA, INSTANCE_TYPE_UNKNOWN},
    {&InstanceTypeNames::CAMERA, INSTANCE_TYPE_CAMERA, INSTANCE_TYPE_UNKNOWN},
    {&InstanceTypeNames::COMMANDPOINT, INSTANCE_TYPE_COMMANDPOINT, INSTANCE_TYPE_COMPOSITE_ZONE},
    {&InstanceTypeNames::PERIMETERPOINT, INSTANCE_TYPE_PERIMETERPOINT, INSTANCE_TYPE_COMPOSITE_ZONE},
    {&InstanceTypeNames::FORTIFICATION, INSTANCE_TYPE_FORTIFICATION, INSTANCE_TYPE_COMPOSITE_ZONE},
    {&InstanceTypeNames::DROPZONE, INSTANCE_TYPE_DROPZONE, INSTANCE_TYPE_UNKNOWN},
    {&InstanceTypeNames::AMBIENTSOUND, INSTANCE_TYPE_AMBIENTSOUND, INSTANCE_TYPE_UNKNOWN},
  };

  // The row returned lies in the static table, so the pointer stays valid; a null name counts as
  // not found.
  const TypeRow* locFind(const char* aTypeName)
  {
    if (!aTypeName)
      return nullptr;
    for (const TypeRow& r : locTypes)
      if (strcmp(*r.myName, aTypeName) == 0)
        return &r;
    return nullptr;
  }

  // Indexed by InstanceDivisionType, so the order has to match the enum.
  const char* const locDivisionTexts[] = {"COMMON", "SINGLE_PLAYER", "CINEMATICS", "ALL"};
}

int InstanceTypeFromName(const char* aTypeName)
{
  const TypeRow* r = locFind(aTypeName);
  return r ? r->myType : INSTANCE_TYPE_UNKNOWN;
}

int InstanceClassFromName(const char* aTypeName)
{
  const TypeRow* r = locFind(aTypeName);
  return r ? r->myClass : INSTANCE_TYPE_UNKNOWN;
}

void InstanceTypeAndClassFromName(const char* aTypeName, int& aTypeOut, int& aClassOut)
{
  const TypeRow* r = locFind(aTypeName);
  aTypeOut = r ? r->myType : INSTANCE_TYPE_UNKNOWN;
  aClassOut = r ? r->myClass : INSTANCE_TYPE_UNKNOWN;
}

// The groupings -1 and -2 and the catch-all 7 have no row of that type, so they give null.
const char* InstanceTypeName(int anInstanceType)
{
  for (const TypeRow& r : locTypes)
    if (r.myType == anInstanceType)
      return *r.myName;
  return nullptr;
}

const char* InstanceDivisionText(int aDivision)
{
  // INSTANCE_DIVISION_ALL is itself a valid index: 3 gives "ALL" and 4 gives null.
  if (aDivision < 0 || aDivision > INSTANCE_DIVISION_ALL)
    return nullptr;
  return locDivisionTexts[aDivision];
}

int InstanceDivisionFromText(const char* aText)
{
  // A null text ends the loop before the first compare and gives -1; "CINEMATICS" matches at 2.
  for (int i = 0; aText && i <= INSTANCE_DIVISION_ALL; ++i)
    if (strcmp(locDivisionTexts[i], aText) == 0)
      return i;
  return -1;
}
