/*
 * Lays out a group of units as a block, a line or a column of rows around one target and moves
 * each place onto ground its unit can use. PlaceBlock() and PlaceLine() compute offsets and hand
 * them to PlaceFormation(), which slides the whole pattern along and then across the direction
 * until it fits. Where no centre fits, SpreadPositions() searches rings around each unit's place;
 * ColumnFormation() uses the same search for units its rows cannot take. Questions about the
 * ground go through SY_AIFormationGround, and the unit at index i is tested with the path type at
 * index i throughout.
 */
#include "sy_ai_formation.h"

#include "kc_debug.h"
#include "sy_cai_terraindata.h"
#include "zavo_navmeshmanager.h"

#include <cmath>
#include <cstdint>

namespace
{
  constexpr float FIT_STEP = 3.0f;
  constexpr float FIT_LIMIT = 50.0f;
  // Ends the ring search. Rings restarted at 3 and growing by 10 reach 163 as their last radius,
  // because 173 is past the limit.
  constexpr float SPREAD_LIMIT = 164.7f;
  constexpr float SPREAD_GROWTH = 10.0f;
  constexpr float SPREAD_TURN_DISTANCE = 30.0f;
  constexpr float SPREAD_RESTART_RADIUS = 3.0f;
  // Also the side of a square in PlacedPoints. Looking at nine squares is enough only while a
  // square is at least as wide as the gap.
  constexpr float SPREAD_MIN_GAP = 8.0f;
  constexpr float COLUMN_ROW_STEP = 8.0f;
  constexpr int COLUMN_ROWS = 5;
  constexpr float PI = 3.14159265358979f;

  // Guards the fixed work arrays, which hold more than MAX_UNITS entries, and the division in
  // BlockFormation(), where 0 units would give 0 lines.
  bool CheckCount(int aNrOfUnits, const char* anOperation)
  {
    if (aNrOfUnits >= 1 && aNrOfUnits <= SY_AIFormation::MAX_UNITS)
      return true;
    KC_ERROR("SY_AIFormation::%s(): %d units, a formation takes 1 to %d", anOperation, aNrOfUnits,
             (int)SY_AIFormation::MAX_UNITS);
    return false;
  }

  float Distance2D(const KC_Vector3f& a, const KC_Vector3f& b)
  {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
  }

  // The points a spreading has placed, bucketed by 8 x 8 squares (wrapped
  // onto 64 x 64 buckets), so that the gap test looks at the few points of
  // the nine squares around a candidate only.
  class PlacedPoints
  {
  public:
    PlacedPoints() : myCount(0)
    {
      // -1 marks an empty bucket and the end of a chain, since 0 is the index of the first point.
      for (int16_t& h : myHeads)
        h = -1;
    }
    // Puts the point at the head of its bucket's chain. Points beyond the capacity are dropped, so
    // the arrays cannot overflow.
    void Add(float anX, float aZ)
    {
      if (myCount >= SY_AIFormation::WORK_POSITIONS)
        return;
      const int b = Bucket(Square(anX), Square(aZ));
      myX[myCount] = anX;
      myZ[myCount] = aZ;
      myNext[myCount] = myHeads[b];
      myHeads[b] = (int16_t)myCount;
      ++myCount;
    }
    // A placed point closer than the gap.
    bool IsNear(float anX, float aZ) const
    {
      const int sx = Square(anX);
      const int sz = Square(aZ);
      // The candidate's own square first: in a crowd it mostly holds the
      // point that refuses it.
      static const int8_t locOrder[9][2] = {{0, 0},  {-1, 0}, {1, 0},  {0, -1}, {0, 1},
                                            {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
      for (const int8_t* d : locOrder)
        for (int j = myHeads[Bucket(sx + d[0], sz + d[1])]; j >= 0; j = myNext[j])
        {
          const float ex = anX - myX[j];
          const float ez = aZ - myZ[j];
          // Compares squares, which saves the root. The test is strict: points exactly 8 apart do
          // not count as near.
          if (ex * ex + ez * ez < SPREAD_MIN_GAP * SPREAD_MIN_GAP)
            return true;
        }
      return false;
    }

  private:
    static int Square(float aValue)
    {
      // Far-off or broken values all land in one square; the distance test
      // still decides.
      if (!(aValue > -1.0e6f && aValue < 1.0e6f))
        return 0;
      // floor() without the library call: truncation, one down for a
      // negative value with a fraction.
      const float v = aValue / SPREAD_MIN_GAP;
      // 20 gives v = 2.5 and square 2; -20 gives v = -2.5, truncated to -2 and then lowered to
      // square -3. Plain truncation would make square 0 twice as wide as the others.
      const int i = (int)v;
      return i - (v < (float)i ? 1 : 0);
    }
    // The mask also wraps negative squares, -1 becoming 63. Squares 64 apart, 512 units on the
    // ground, share a bucket, which costs extra distance tests but changes no answer.
    static int Bucket(int anX, int aZ) { return (anX & 63) + 64 * (aZ & 63); }

    int16_t myHeads[64 * 64];
    int16_t myNext[SY_AIFormation::WORK_POSITIONS];
    float myX[SY_AIFormation::WORK_POSITIONS];
    float myZ[SY_AIFormation::WORK_POSITIONS];
    int myCount;
  };

  // Tests the whole pattern at one centre and stops at the first unit refused, so a centre counts
  // only if every unit has its place.
  bool Fits(SY_AIFormationGround& aGround, int aNrOfUnits, const KC_Vector3f& aCentre, const KC_Vector3f* someOffsets,
            const int* somePathTypes)
  {
    for (int i = 0; i < aNrOfUnits; ++i)
    {
      const KC_Vector3f p(aCentre.x + someOffsets[i].x, aCentre.y, aCentre.z + someOffsets[i].z);
      if (!aGround.IsFreeInPlayArea(p, somePathTypes[i]))
        return false;
    }
    return true;
  }

  // Tries target + s * a, target - s * a for s = 3, 6, ... up to 48; then
  // leaves aCentre at target + 51 * a untested. True at the first fit.
  bool SearchAlong(SY_AIFormationGround& aGround, int aNrOfUnits, const KC_Vector3f& aTarget, const KC_Vector2f& anAxis,
                   const KC_Vector3f* someOffsets, const int* somePathTypes, KC_Vector3f& aCentre)
  {
    float locStep = 0.0f;
    for (;;)
    {
      locStep += FIT_STEP;
      // The centre is written before the limit is checked. The caller relies on that: after a
      // failure it goes on from the last centre stored here.
      aCentre = KC_Vector3f(aTarget.x + locStep * anAxis.x, aTarget.y, aTarget.z + locStep * anAxis.y);
      if (locStep > FIT_LIMIT)
        return false;
      if (Fits(aGround, aNrOfUnits, aCentre, someOffsets, somePathTypes))
        return true;
      aCentre = KC_Vector3f(aTarget.x - locStep * anAxis.x, aTarget.y, aTarget.z - locStep * anAxis.y);
      if (Fits(aGround, aNrOfUnits, aCentre, someOffsets, somePathTypes))
        return true;
    }
  }
}

// ---- The match's ground ------------------------------------------------------------------------

bool SY_AIMatchFormationGround::IsFreeInPlayArea(const KC_Vector3f& aPosition, int aPathType)
{
  return !SY_CAI_PlayArea::IsBlocked(myPlayArea, aPosition, aPathType);
}

bool SY_AIMatchFormationGround::IsInBlockingTriangle(const KC_Vector3f& aPosition, int aPathType)
{
  // Without a mesh, or for a path type the mesh does not have, nothing blocks. The range is
  // checked first so that no unknown type reaches the manager.
  const ZAVO_NavMeshManager* m = ZAVO_NavMeshManager::GetInstance();
  return m && aPathType >= 0 && aPathType < m->GetNumPathTypes() && !m->IsPassable(aPosition, aPathType);
}

bool SY_AIMatchFormationGround::IsWayClear(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aPathType)
{
  const ZAVO_NavMeshManager* m = ZAVO_NavMeshManager::GetInstance();
  if (!m || aPathType < 0 || aPathType >= m->GetNumPathTypes())
    return true;
  return !m->SegmentCrossesBlocking(aFrom, aTo, aPathType);
}

bool SY_AIMatchFormationGround::IsPassable(const KC_Vector3f& aPosition, int aPathType)
{
  const ZAVO_NavMeshManager* m = ZAVO_NavMeshManager::GetInstance();
  // Agrees with IsInBlockingTriangle(): no mesh or an unknown path type counts as open ground.
  if (!m || aPathType < 0 || aPathType >= m->GetNumPathTypes())
    return true;
  return m->IsPassable(aPosition, aPathType);
}

bool SY_AIMatchFormationGround::IsStraightWayBlocked(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aPathType)
{
  return !IsWayClear(aFrom, aTo, aPathType);
}

int SY_AIMatchFormationGround::GetNumBlockingSets()
{
  const ZAVO_NavMeshManager* m = ZAVO_NavMeshManager::GetInstance();
  // With no mesh the count is 0, so SpreadPositions() finds every path type out of range and
  // leaves the units where they are.
  return m ? m->GetNumPathTypes() : 0;
}

// ---- Layouts -----------------------------------------------------------------------------------

bool SY_AIFormation::BlockFormation(int aNrOfUnits, const KC_Vector2f& aDirection, float aSpacing,
                                    KC_Vector3f* someOffsets)
{
  if (!CheckCount(aNrOfUnits, "BlockFormation") || !someOffsets)
    return false;
  // The number of lines is the root rounded to nearest, and the places per line are rounded up. 10
  // units: 3.16 gives 3 lines, 12 / 3 gives 4 places, so the lines hold 4, 4 and 2.
  const int locLines = (int)(std::sqrt((float)aNrOfUnits) + 0.5f);
  const int locPerLine = (aNrOfUnits + locLines - 1) / locLines;
  const float dx = aDirection.x;
  const float dz = aDirection.y;
  for (int i = 0; i < locLines; ++i)
  {
    for (int j = 0; j < locPerLine; ++j)
    {
      // Unit 0 stands on the centre and the block grows from there. With 10 units, direction (0,
      // 1) and spacing 5, unit 1 is at x = -5 and unit 4 starts the second line at z = 5.
      const int u = i * locPerLine + j;
      if (u >= aNrOfUnits)
        break;
      // Places run across the direction, lines step forward along it.
      someOffsets[u] = KC_Vector3f((float)j * aSpacing * -dz + (float)i * aSpacing * dx, 0.0f,
                                   (float)j * aSpacing * dx + (float)i * aSpacing * dz);
    }
  }
  return true;
}

bool SY_AIFormation::LineFormation(int aNrOfUnits, const KC_Vector2f& aDirection, float aSpacing,
                                   KC_Vector3f* someOffsets)
{
  if (!CheckCount(aNrOfUnits, "LineFormation") || !someOffsets)
    return false;
  const float dx = aDirection.x;
  const float dz = aDirection.y;
  someOffsets[0] = KC_Vector3f(0.0f, 0.0f, 0.0f);
  for (int k = 1; k < aNrOfUnits; ++k)
  {
    // Units alternate between the sides in pairs of equal distance. With direction (0, 1) and
    // spacing 5, units 1 to 4 stand at x = 5, -5, 10 and -10.
    const float m = (float)((k - 1) / 2 + 1) * aSpacing;
    // Odd units on the side (dz, -dx), even ones on (-dz, dx).
    const float s = (k % 2 == 1) ? 1.0f : -1.0f;
    someOffsets[k] = KC_Vector3f(s * m * dz, 0.0f, s * m * -dx);
  }
  return true;
}

SY_AIFormation::Result SY_AIFormation::PlaceBlock(SY_AIFormationGround& aGround, int aNrOfUnits,
                                                  const KC_Vector3f& aTarget, const KC_Vector2f& aDirection,
                                                  float aSpacing, const int* somePathTypes, KC_Vector3f* somePositions,
                                                  KC_Vector3f* aCentre)
{
  KC_Vector3f locOffsets[WORK_POSITIONS];
  if (!BlockFormation(aNrOfUnits, aDirection, aSpacing, locOffsets))
    return REFUSED;
  return PlaceFormation(aGround, aNrOfUnits, aTarget, aDirection, locOffsets, somePathTypes, somePositions, aCentre);
}

SY_AIFormation::Result SY_AIFormation::PlaceLine(SY_AIFormationGround& aGround, int aNrOfUnits,
                                                 const KC_Vector3f& aTarget, const KC_Vector2f& aDirection,
                                                 float aSpacing, const int* somePathTypes, KC_Vector3f* somePositions,
                                                 KC_Vector3f* aCentre)
{
  KC_Vector3f locOffsets[WORK_POSITIONS];
  if (!LineFormation(aNrOfUnits, aDirection, aSpacing, locOffsets))
    return REFUSED;
  return PlaceFormation(aGround, aNrOfUnits, aTarget, aDirection, locOffsets, somePathTypes, somePositions, aCentre);
}

SY_AIFormation::Result SY_AIFormation::PlaceFormation(SY_AIFormationGround& aGround, int aNrOfUnits,
                                                      const KC_Vector3f& aTarget, const KC_Vector2f& aDirection,
                                                      const KC_Vector3f* someOffsets, const int* somePathTypes,
                                                      KC_Vector3f* somePositions, KC_Vector3f* aCentre)
{
  // The count is checked again because callers may come here directly with offsets of their own.
  // Null arrays are refused without a log line.
  if (!CheckCount(aNrOfUnits, "PlaceFormation") || !someOffsets || !somePathTypes || !somePositions)
    return REFUSED;
  KC_Vector3f locCentre = aTarget;
  bool locFits = Fits(aGround, aNrOfUnits, locCentre, someOffsets, somePathTypes);
  if (!locFits)
  {
    locFits = SearchAlong(aGround, aNrOfUnits, aTarget, aDirection, someOffsets, somePathTypes, locCentre);
    // Past the last step: once more at the centre reached, then across.
    if (!locFits)
      locFits = Fits(aGround, aNrOfUnits, locCentre, someOffsets, somePathTypes);
    if (!locFits)
    {
      // The direction turned a quarter: (0, 1) becomes (1, 0). This second search starts from the
      // target again, not from the centre the first one reached.
      const KC_Vector2f locAcross(aDirection.y, -aDirection.x);
      locFits = SearchAlong(aGround, aNrOfUnits, aTarget, locAcross, someOffsets, somePathTypes, locCentre);
    }
  }
  // Written in both cases. After a failed search these places, around the last centre tried, are
  // where the spreading starts from.
  for (int i = 0; i < aNrOfUnits; ++i)
    somePositions[i] = KC_Vector3f(locCentre.x + someOffsets[i].x, locCentre.y, locCentre.z + someOffsets[i].z);
  if (aCentre)
    *aCentre = locCentre;
  if (locFits)
    return FITTED;
  SpreadPositions(aGround, somePositions, 0, aNrOfUnits, somePathTypes);
  return SPREAD;
}

// ---- Columns -----------------------------------------------------------------------------------

bool SY_AIFormation::ColumnFormation(SY_AIFormationGround& aGround, const KC_Vector3f& aStart,
                                     const KC_Vector3f& aTarget, const KC_Vector3f& anAcross, int aNrOfUnits,
                                     KC_Vector3f* somePositions, const int* somePathTypes, float aSpacing)
{
  if (!CheckCount(aNrOfUnits, "ColumnFormation") || !somePositions || !somePathTypes)
    return false;
  float dx = aTarget.x - aStart.x;
  float dz = aTarget.z - aStart.z;
  const float locLength = std::sqrt(dx * dx + dz * dz);
  // Start and target on nearly the same spot give no heading, and dividing by that length would
  // blow up the direction.
  if (locLength > 1.0e-4f)
  {
    dx /= locLength;
    dz /= locLength;
  }
  else
  {
    dx = 0.0f;
    dz = 0.0f;
  }
  // The sides are anAcross turned a quarter each way: (0, 0, 1) gives (1, 0, 0) and (-1, 0, 0). It
  // is not normalised, so its length scales the spacing.
  const KC_Vector3f locSides[2] = {KC_Vector3f(anAcross.z, 0.0f, -anAcross.x),
                                   KC_Vector3f(-anAcross.z, 0.0f, anAcross.x)};
  auto locUsable = [&](const KC_Vector3f& p, int aPathType) {
    return aGround.IsPassable(p, aPathType) && !aGround.IsStraightWayBlocked(aStart, p, aPathType);
  };
  int locPlaced = 0;
  for (int locRow = 0; locRow < COLUMN_ROWS && locPlaced < aNrOfUnits; ++locRow)
  {
    // Row 0 lies on the target and each further row 8 units nearer the start.
    const float m = -COLUMN_ROW_STEP * (float)locRow;
    const KC_Vector3f locRowCentre(aTarget.x + m * dx, aTarget.y, aTarget.z + m * dz);
    // A place is tested with the path type of the next unit waiting. If it is refused the place is
    // skipped, not the unit, so units keep their order.
    if (locUsable(locRowCentre, somePathTypes[locPlaced]))
      somePositions[locPlaced++] = locRowCentre;
    bool locOpen[2] = {true, true};
    for (int k = 1; locPlaced < aNrOfUnits && (locOpen[0] || locOpen[1]); k += 2)
    {
      // k runs 1, 3, 5, giving 1, 2, 3 spacings outwards. A row has no width limit: on open ground
      // the first one takes all units.
      const float locOut = (float)(k / 2 + 1) * aSpacing;
      for (int s = 0; s < 2 && locPlaced < aNrOfUnits; ++s)
      {
        if (!locOpen[s])
          continue;
        const KC_Vector3f p(locRowCentre.x + locOut * locSides[s].x, locRowCentre.y,
                            locRowCentre.z + locOut * locSides[s].z);
        // The first refused place closes its side for the rest of the row, so no unit is put
        // beyond an obstacle. The next row opens both sides again.
        if (locUsable(p, somePathTypes[locPlaced]))
          somePositions[locPlaced++] = p;
        else
          locOpen[s] = false;
      }
    }
  }
  if (locPlaced < aNrOfUnits)
  {
    // The rest all start on the target, so they share one reference and search the same rings. The
    // gap test in the spreading tells them apart.
    for (int i = locPlaced; i < aNrOfUnits; ++i)
      somePositions[i] = aTarget;
    SpreadPositions(aGround, somePositions, locPlaced, aNrOfUnits - locPlaced, somePathTypes, &aStart);
  }
  return true;
}

// ---- Spreading ---------------------------------------------------------------------------------

void SY_AIFormation::SpreadPositions(SY_AIFormationGround& aGround, KC_Vector3f* somePositions, int aFirst,
                                     int aNrOfUnits, const int* somePathTypes, const KC_Vector3f* aColumnStart)
{
  if (!somePositions || !somePathTypes || aNrOfUnits <= 0 || aFirst < 0)
    return;
  // Try k turns the direction by k sixteenths of a full turn more.
  static const struct Turns
  {
    Turns()
    {
      for (int k = 0; k < 16; ++k)
      {
        myCos[k] = std::cos((float)k * PI / 8.0f);
        mySin[k] = std::sin((float)k * PI / 8.0f);
      }
    }
    float myCos[16];
    float mySin[16];
  } locTurns;
  // A copy, because the loop overwrites this entry while later units still measure from where the
  // first one stood.
  const KC_Vector3f r = somePositions[aFirst];
  const int locSets = aGround.GetNumBlockingSets();
  // Where the units this spreading placed stand, for the gap between them.
  PlacedPoints locPlaced;
  for (int i = aFirst; i < aFirst + aNrOfUnits && i < WORK_POSITIONS; ++i)
  {
    const int t = somePathTypes[i];
    if (t < 0 || t >= locSets)
    {
      // Path types come with the units of scripts: one the navigation mesh
      // has no blocking set for keeps its place, reported.
      KC_ERROR("SY_AIFormation::SpreadPositions(): path type %d of unit %d, the mesh has %d", t, i, locSets);
      continue;
    }
    const KC_Vector3f q = somePositions[i];
    const bool locQInside = aGround.IsInBlockingTriangle(q, t);
    float locRadius = Distance2D(q, r);
    float bx = 1.0f;
    float bz = 0.0f;
    // A unit on the reference itself (the first unit, or every unit of a
    // column's rest) has no direction of its own: it searches from the x
    // axis, so that units on one spot still spread.
    if (locRadius > 1.0e-4f)
    {
      // Points away from the reference. A unit 5 east of it first tries 5 further east, 10 from
      // the reference.
      bx = (q.x - r.x) / locRadius;
      bz = (q.z - r.z) / locRadius;
    }
    bool locTurned = false;
    KC_Vector3f locLast = q;
    bool locFound = false;
    while (locRadius < SPREAD_LIMIT && !locFound)
    {
      for (int k = 0; k < 16; ++k)
      {
        // Once a try lies more than 30 from the unit's place, the search turns round and starts
        // again close by, once per unit. Starting at 5, the rings are 5, 15, 25, one try at 35,
        // then 3, 13, 23 and on to 163.
        if (!locTurned && Distance2D(locLast, q) > SPREAD_TURN_DISTANCE)
        {
          bx = -bx;
          bz = -bz;
          locRadius = SPREAD_RESTART_RADIUS;
          locTurned = true;
        }
        // The turns add up: after tries 0, 1, 2, 3 the direction stands at 0, 1, 3 and 6
        // sixteenths. Over a full ring this visits all sixteen directions once, in scattered
        // order.
        const float c = locTurns.myCos[k];
        const float s = locTurns.mySin[k];
        const float nx = bx * c - bz * s;
        const float nz = bx * s + bz * c;
        bx = nx;
        bz = nz;
        const KC_Vector3f locCandidate(q.x + bx * locRadius, q.y, q.z + bz * locRadius);
        locLast = locCandidate;
        // The gap to the units placed so far is the cheapest test and, in a
        // crowd, the one that refuses most: it goes first. The ground's tests
        // only ask, so the order leaves every answer as it was.
        bool locFree = aNrOfUnits < 2 || !locPlaced.IsNear(locCandidate.x, locCandidate.z);
        // In a column a place must be in straight reach of the start. Otherwise it must be in
        // straight reach of the reference, unless the unit's own place is blocked, when that
        // condition is dropped.
        if (locFree && aColumnStart)
          locFree = aGround.IsPassable(locCandidate, t) && !aGround.IsStraightWayBlocked(*aColumnStart, locCandidate, t);
        else if (locFree)
          locFree = !aGround.IsInBlockingTriangle(locCandidate, t) && (locQInside || aGround.IsWayClear(r, locCandidate, t));
        if (locFree)
        {
          // A unit that finds nothing before the limit keeps its input position and is not
          // recorded for the gap.
          somePositions[i] = locCandidate;
          locPlaced.Add(locCandidate.x, locCandidate.z);
          locFound = true;
          break;
        }
      }
      locRadius += SPREAD_GROWTH;
    }
  }
}
