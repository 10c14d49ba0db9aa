/*
 * Reads a building's slot points from a scene file and holds them for four quarter turns.
 * SYCO_Slot::Init loads rotation 0 from the file and derives each further rotation from the one
 * before it. RotatedRep::Init gathers the points per side, checks them and copies them into the
 * quadrants, which own their arrays. GetRep picks a rotation by heading and relies on
 * AngleToQuadrant numbering the rotations in the direction InitRotated turns them.
 */
#include "syco_slot.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_stringutils.h"
#include "parsetool.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
  // The side of a null object name, or -1.
  int locSideOfName(const char* aName)
  {
    // The position in this table is the value returned, so it has to follow the order of Side:
    // "x-" gives 1, which is SIDE_X_MINUS.
    static const char* const locNames[SYCO_Slot::NUM_SIDES] = {"Z+", "X-", "Z-", "X+"};
    for (int i = 0; i < SYCO_Slot::NUM_SIDES; ++i)
    {
      if (KC_StrCmpNoCase(aName, locNames[i]) == 0)
        return i;
    }
    return -1;
  }

  // The first number after "Key" on the next "Key" line; false at the end of
  // the file.
  bool locReadKeyValue(ParseTool& aParser, float& anOut)
  {
    KC_String locLine;
    while (aParser.ReadLine(locLine))
    {
      KC_String locFirst;
      KC_String locRest;
      ParseTool::SplitLine(locLine.GetString(), locFirst, locRest);
      if (strcmp(locFirst.GetString(), "Key") != 0)
        continue;
      KC_String locValue = ParseTool::GetFirstWord(locRest.GetString());
      anOut = (float)KC_AtoF(locValue.GetString());
      return true;
    }
    return false;
  }

  // The name of the next null object; false when there is none.
  bool locNextNullObject(ParseTool& aParser, KC_String& anOutName)
  {
    KC_String locLine;
    while (aParser.ReadLine(locLine))
    {
      KC_String locFirst;
      KC_String locRest;
      ParseTool::SplitLine(locLine.GetString(), locFirst, locRest);
      if (strcmp(locFirst.GetString(), "AddNullObject") == 0)
      {
        anOutName = locRest;
        anOutName.TrimLeft();
        anOutName.TrimRight();
        return true;
      }
    }
    return false;
  }
}

// The old array goes first, so somePoints must not point into it. The count is set last and stays
// 0 when the allocation fails, so it does not promise points that are not there. A count of 0 is a
// success and leaves an empty side.
bool SYCO_Slot::RotatedRep::Quadrant::SetPoints(const KC_Vector3f* somePoints, int aCount)
{
  delete[] myPoints;
  myPoints = nullptr;
  mySlotCount = 0;
  if (aCount <= 0)
    return true;
  myPoints = new (std::nothrow) KC_Vector3f[(size_t)aCount];
  if (!myPoints)
    return false;
  for (int i = 0; i < aCount; ++i)
    myPoints[i] = somePoints[i];
  mySlotCount = aCount;
  return true;
}

bool SYCO_Slot::RotatedRep::Quadrant::CopyFrom(const Quadrant& anOther)
{
  return SetPoints(anOther.myPoints, anOther.mySlotCount);
}

SYCO_Slot::RotatedRep::RotatedRep() : mySlotCount(0), mySize(0.0f, 0.0f, 0.0f), myMarkerHeight(0.0f)
{
}

bool SYCO_Slot::RotatedRep::Init(const char* aPath)
{
  const char* locPath = aPath ? aPath : "";
  ParseTool locParser;
  if (!locParser.Open(locPath))
    return false;

  KC_GrowingArray<KC_Vector3f> locSides[NUM_SIDES];
  for (KC_GrowingArray<KC_Vector3f>& locSide : locSides)
    locSide.Init(4, 4, true);
  KC_Vector3f locMin(0.0f, 0.0f, 0.0f);
  KC_Vector3f locMax(0.0f, 0.0f, 0.0f);
  myMarkerHeight = 0.0f;

  KC_String locName;
  while (locNextNullObject(locParser, locName))
  {
    KC_Vector3f locPoint(0.0f, 0.0f, 0.0f);
    if (!locReadKeyValue(locParser, locPoint.x) || !locReadKeyValue(locParser, locPoint.y) ||
        !locReadKeyValue(locParser, locPoint.z))
    {
      KC_ERROR("SYCO_Slot::RotatedRep::Init(): slot file '%s' ends inside object '%s'", locPath, locName.GetString());
      return false;
    }
    // Each object on a side adds a slot, while a repeated MIN, MAX or MARKER replaces the earlier
    // one. Other names are ignored once their three values are read.
    const int locSide = locSideOfName(locName.GetString());
    if (locSide >= 0)
      locSides[locSide].Add(locPoint);
    else if (KC_StrCmpNoCase(locName.GetString(), "MIN") == 0)
      locMin = locPoint;
    else if (KC_StrCmpNoCase(locName.GetString(), "MAX") == 0)
      locMax = locPoint;
    else if (KC_StrCmpNoCase(locName.GetString(), "MARKER") == 0)
      myMarkerHeight = locPoint.y;
  }

  // Sides may be empty, but those with slots must agree: 3, 0, 3 and 0 give 3, while 3 and 2 are
  // refused. An empty side's own quadrant still has a count of 0.
  mySlotCount = 0;
  for (const KC_GrowingArray<KC_Vector3f>& locSide : locSides)
  {
    if (locSide.Count() == 0)
      continue;
    if (mySlotCount != 0 && locSide.Count() != mySlotCount)
    {
      KC_ERROR("SYCO_Slot::RotatedRep::Init(): mismatched slot count in slot file '%s'", locPath);
      return false;
    }
    mySlotCount = locSide.Count();
  }
  if (mySlotCount == 0)
  {
    KC_ERROR("SYCO_Slot::RotatedRep::Init(): no slots in slot file '%s'", locPath);
    return false;
  }
  for (int i = 0; i < NUM_SIDES; ++i)
  {
    if (!myQuadrants[i].SetPoints(locSides[i].GetBuffer(), locSides[i].Count()))
      return false;
  }

  static const char* const locAxes[3] = {"x", "y", "z"};
  for (int k = 0; k < 3; ++k)
  {
    // Written as a negated test so that a NaN fails too. MIN and MAX start at zero, so a file with
    // neither is refused here.
    if (!(locMax[k] > locMin[k]))
    {
      KC_ERROR("SYCO_Slot::RotatedRep::Init(): max.%s (%.1f) <= min.%s (%.1f) in slot file '%s'", locAxes[k],
               locMax[k], locAxes[k], locMin[k], locPath);
      return false;
    }
  }
  mySize = locMax - locMin;
  return true;
}

// aSource must be another object, since the quadrants are overwritten while it is read.
bool SYCO_Slot::RotatedRep::InitRotated(const RotatedRep& aSource)
{
  const float locAngle = -1.5707964f;
  const float locCos = std::cos(locAngle);
  const float locSin = std::sin(locAngle);
  for (int k = 0; k < NUM_SIDES; ++k)
  {
    Quadrant& locTarget = myQuadrants[(k + 1) % NUM_SIDES];
    const bool locCopied = locTarget.CopyFrom(aSource.myQuadrants[k]);
    KC_ASSERT(locCopied);
    if (!locCopied)
      return false;
    for (int i = 0; i < locTarget.mySlotCount; ++i)
    {
      KC_Vector3f& p = locTarget.myPoints[i];
      // With a cosine near 0 and a sine near -1 this gives x = -z and z = x: a Z+ point at x 0, z
      // 5 lands at x -5, z 0, on the X- side, which is the next quadrant.
      const float x = p.x * locCos + p.z * locSin;
      const float z = p.z * locCos - p.x * locSin;
      p.x = x;
      p.z = z;
    }
  }
  mySize.Set(aSource.mySize.z, aSource.mySize.y, aSource.mySize.x);
  mySlotCount = aSource.mySlotCount;
  myMarkerHeight = aSource.myMarkerHeight;
  return true;
}

SYCO_Slot::SYCO_Slot() : myPath(nullptr)
{
}

SYCO_Slot* SYCO_Slot::Create(const char* aPath)
{
  SYCO_Slot* locSlot = new (std::nothrow) SYCO_Slot();
  if (!locSlot)
    return nullptr;
  if (!locSlot->Init(aPath))
  {
    delete locSlot;
    return nullptr;
  }
  return locSlot;
}

bool SYCO_Slot::Init(const char* aPath)
{
  if (!myReps[0].Init(aPath))
    return false;
  for (int i = 1; i < 4; ++i)
  {
    if (!myReps[i].InitRotated(myReps[i - 1]))
      return false;
  }
  myPath = aPath;
  return true;
}

const SYCO_Slot::RotatedRep* SYCO_Slot::GetRep(float anAngle) const
{
  return &myReps[AngleToQuadrant(anAngle)];
}

bool SYCO_Slot::HasPath(const char* aPath) const
{
  return myPath && aPath && strcmp(myPath, aPath) == 0;
}

int SYCO_Slot::AngleToQuadrant(float anAngle)
{
  const float locTwoPi = 6.28318530717959f;
  const float locPi = 3.14159265358979f;
  if (!std::isfinite(anAngle))
    return 0;
  anAngle = std::fmod(anAngle, locTwoPi);
  // fmod keeps the sign, so negative angles are lifted by a full turn: -pi/2 becomes 3pi/2 and
  // gives 1, the rotation made by one turn of -pi/2. A quarter turn the other way gives 3.
  if (anAngle < 0.0f)
    anAngle += locTwoPi;
  if (anAngle <= locPi * 0.25f)
    return 0;
  if (anAngle <= locPi * 0.75f)
    return 3;
  if (anAngle <= locPi * 1.25f)
    return 2;
  if (anAngle <= locPi * 1.75f)
    return 1;
  return 0;
}
