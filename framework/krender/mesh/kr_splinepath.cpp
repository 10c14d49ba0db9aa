#include "kr_splinepath.h"

KR_SplinePath::KR_SplinePath() : myKeys(0, 8, false)
{
}

void KR_SplinePath::Clone(const KR_SplinePath& anOther)
{
  if (this != &anOther)
    myKeys = anOther.myKeys;
}

bool KR_SplinePath::AddKey(float aTime, const float someValues[NUM_VALUES])
{
  if (myKeys.Count() > 0 && aTime < myKeys.GetLast().myTime)
    return false;
  Key locKey;
  locKey.myTime = aTime;
  for (int i = 0; i < NUM_VALUES; ++i)
    locKey.myValues[i] = someValues[i];
  return myKeys.Add(locKey);
}

bool KR_SplinePath::Evaluate(float aTime, float someValuesOut[NUM_VALUES]) const
{
  const int locCount = myKeys.Count();
  if (locCount == 0)
    return false;
  const Key* locFrom = &myKeys[0];
  const Key* locTo = locFrom;
  if (aTime >= myKeys[locCount - 1].myTime)
  {
    locFrom = locTo = &myKeys[locCount - 1];
  }
  else if (aTime > locFrom->myTime)
  {
    int locNext = 1;
    while (myKeys[locNext].myTime <= aTime)
      ++locNext;
    locFrom = &myKeys[locNext - 1];
    locTo = &myKeys[locNext];
  }
  const float locSpan = locTo->myTime - locFrom->myTime;
  const float locT = locSpan > 0.0f ? (aTime - locFrom->myTime) / locSpan : 0.0f;
  for (int i = 0; i < NUM_VALUES; ++i)
    someValuesOut[i] = locFrom->myValues[i] + (locTo->myValues[i] - locFrom->myValues[i]) * locT;
  return true;
}
