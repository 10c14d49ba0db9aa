#include "syco_speedtracker.h"

#include "ki_time.h"

#include <cmath>

SYCO_SpeedTracker::SYCO_SpeedTracker() : myMeasuredSpeed(0.0f), myLastTime(KI_Time::ourCurrentTime)
{
}

void SYCO_SpeedTracker::Update(const KC_Vector3f& anOld, const KC_Vector3f& aNew)
{
  const float locNow = KI_Time::ourCurrentTime;
  // A component that is not a number compares unequal, so it counts as a move.
  const bool locMoved = !(anOld.x == aNew.x) || !(anOld.y == aNew.y) || !(anOld.z == aNew.z);
  if (locMoved)
  {
    const float locDt = locNow - myLastTime;
    if (locDt > 0.0f)
    {
      const float locDx = anOld.x - aNew.x, locDy = anOld.y - aNew.y, locDz = anOld.z - aNew.z;
      myMeasuredSpeed = std::sqrt(locDx * locDx + locDy * locDy + locDz * locDz) / locDt;
    }
  }
  else
    myMeasuredSpeed = 0.0f;
  myLastTime = locNow;
}
