/*
 * Keeps waypoints in the order the search adds them, goal side first, so travel starts at the end
 * of the array and GetWaypoint counts from there. AddWaypoint grows the length by each new
 * segment, and the single removals subtract the dropped one. Length and path type are saved as
 * plain members, the waypoints as dynamic members.
 */
#include "zavai_path.h"

#include "kc_assert.h"
#include "kc_misc.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "zavo_navgeometry.h"

#include <cstring>

SYCO_DEFINE_PERSISTENT(ZAVAI_Path)

ZAVAI_Path::ZAVAI_Path(uint32_t aKey, int aPathType)
  : SYCO_Persistent<ZAVAI_Path>(aKey), myPathType(aPathType), myLength(0.0f)
{
  myWaypoints.Init(100, 100, true);
  AddMemoryMember("myPathType", &myPathType, 4);
  AddMemoryMember("myLength", &myLength, 4);
  // Follows the registrations, so both members are known when loading starts.
  LoadMembers();
}

ZAVAI_Path::~ZAVAI_Path()
{
}

void ZAVAI_Path::AddWaypoint(const KC_Vector2f& aPoint)
{
  if (myWaypoints.Count() > 0)
    myLength += (float)ZAVO_NavGeometry::Distance(myWaypoints.GetLast().myWaypoint, aPoint);
  myWaypoints.Add(Waypoint{aPoint});
}

void ZAVAI_Path::RemoveLastWaypoint()
{
  const int n = myWaypoints.Count();
  if (n == 0)
    return;
  // A lone waypoint has no segment; setting zero also drops rounding left by earlier subtractions.
  if (n < 2)
    myLength = 0.0f;
  else
    myLength -= (float)ZAVO_NavGeometry::Distance(myWaypoints[n - 1].myWaypoint, myWaypoints[n - 2].myWaypoint);
  myWaypoints.RemoveAtIndex(n - 1);
}

void ZAVAI_Path::RemoveLastWaypoints(int aCount)
{
  for (int i = 0; i < aCount && myWaypoints.Count() > 0; ++i)
    RemoveLastWaypoint();
}

void ZAVAI_Path::RemoveFirstWaypoint()
{
  const int n = myWaypoints.Count();
  if (n == 0)
    return;
  if (n < 2)
    myLength = 0.0f;
  else
    myLength -= (float)ZAVO_NavGeometry::Distance(myWaypoints[0].myWaypoint, myWaypoints[1].myWaypoint);
  myWaypoints.RemoveAtIndex(0);
}

void ZAVAI_Path::RemoveFirstWaypoints(int aCount)
{
  for (int i = 0; i < aCount && myWaypoints.Count() > 0; ++i)
    myWaypoints.RemoveAtIndex(0);
}

KC_Vector2f& ZAVAI_Path::GetWaypoint(int anIndex)
{
  // Of 5 waypoints, index 0 reads slot 4, the last one added; index 6 gives -2, clamped to slot 0.
  int locPosition = myWaypoints.Count() - anIndex - 1;
  if (locPosition < 0)
    locPosition = 0;
  return myWaypoints[locPosition].myWaypoint;
}

bool ZAVAI_Path::WriteDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  for (int i = 0; i < myWaypoints.Count(); ++i)
  {
    KC_ASSERT(KC_Misc::SanityCheckFloat(myWaypoints[i].myWaypoint.x) &&
              KC_Misc::SanityCheckFloat(myWaypoints[i].myWaypoint.y));
    // Keys start at 1 and follow array order.
    SYCO_PersistentDynamicMember* locMember = aLump.PersistDynamicMember("ZAVAI_Waypoint", (uint32_t)(i + 1));
    if (!locMember)
      return false;
    locMember->AddParameter("wp_x", myWaypoints[i].myWaypoint.x);
    locMember->AddParameter("wp_z", myWaypoints[i].myWaypoint.y);
  }
  return true;
}

bool ZAVAI_Path::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (std::strcmp(aMember.myTypeName.GetString(), "ZAVAI_Waypoint") != 0)
    return false;
  KC_Vector2f wp(aMember.GetParameterValueFloat("wp_x"), aMember.GetParameterValueFloat("wp_z"));
  // Bypasses AddWaypoint, which would add a segment to myLength, a value persisted by itself.
  myWaypoints.Add(Waypoint{wp});
  KC_ASSERT(KC_Misc::SanityCheckFloat(wp.x) && KC_Misc::SanityCheckFloat(wp.y));
  return true;
}
