#include "sy_cai_platoon_enemyanalysis.h"

#include "sy_cai_commanderai_data.h"
#include "sy_cai_platoon.h"
#include "sy_cai_zone.h"
#include "zavo_navmeshmanager.h"

#include <algorithm>
#include <cmath>

SY_CAI_BlockingCircles::SY_CAI_BlockingCircles()
  : myCentres(50, 50, false), myRadii(50, 50, false), myActiveFlags(50, 50, false), myTypeMasks(50, 50, false)
{
}

int SY_CAI_BlockingCircles::Add(const KC_Vector2f& aCentre, float aRadius, int aTypeMask)
{
  myCentres.Add(aCentre);
  myRadii.Add(aRadius);
  myActiveFlags.Add(true);
  myTypeMasks.Add(aTypeMask);
  CAI_ASSERT(myCentres.Count() == myRadii.Count() && "positions.Count()==ranges.Count()");
  return myCentres.Count() - 1;
}

int SY_CAI_BlockingCircles::GetActiveCount() const
{
  int locCount = 0;
  for (int i = 0; i < myActiveFlags.Count(); ++i)
    locCount += myActiveFlags[i] ? 1 : 0;
  return locCount;
}

void SY_CAI_BlockingCircles::RemoveAll()
{
  myCentres.RemoveAll();
  myRadii.RemoveAll();
  myActiveFlags.RemoveAll();
  myTypeMasks.RemoveAll();
}

int SY_CAI_BlockingCircles::Merge()
{
  CAI_ASSERT(myCentres.Count() == myRadii.Count() && "positions.Count()==ranges.Count()");
  int locMerges = 0;
  bool locChanged = true;
  while (locChanged)
  {
    locChanged = false;
    for (int i = 0; i < myCentres.Count(); ++i)
    {
      if (!myActiveFlags[i])
        continue;
      for (int j = i + 1; j < myCentres.Count(); ++j)
      {
        if (!myActiveFlags[j] || myTypeMasks[j] != myTypeMasks[i])
          continue;
        const float ri = myRadii[i];
        const float rj = myRadii[j];
        const KC_Vector2f locOffset = myCentres[i] - myCentres[j];
        const float d = locOffset.Length();
        // Merge only when the enclosing circle is smaller in area than the
        // two together.
        if (!(d < 2.0f * std::sqrt(ri * ri + rj * rj) - ri - rj))
          continue;
        locChanged = true;
        ++locMerges;
        if (ri == rj || (!(ri > d + rj) && !(rj > d + ri)))
        {
          const float locDiameter = ri + d + rj;
          const float locRadius = locDiameter / 2.0f;
          CAI_ASSERT((locDiameter / 2) >= 0.99f * rj && "(diameter/2)>=0.99f*ranges[j]");
          CAI_ASSERT((locDiameter / 2) >= 0.99f * ri && "(diameter/2)>=0.99f*ranges[i]");
          const KC_Vector2f locDirection = d > 0.0f ? locOffset * (1.0f / d) : KC_Vector2f(0.0f, 0.0f);
          myCentres[i] = myCentres[j] + locDirection * (locRadius - rj);
          myRadii[i] = locRadius;
        }
        else if (rj > d + ri)
        {
          myCentres[i] = myCentres[j];
          myRadii[i] = rj;
        }
        // Otherwise circle j lies inside circle i.
        myActiveFlags[j] = false;
      }
    }
  }
  return locMerges;
}

double SY_CAI_BlockingCircles::GetActiveArea() const
{
  double locArea = 0.0;
  for (int i = 0; i < myRadii.Count(); ++i)
    if (myActiveFlags[i])
      locArea += M_PI * (double)myRadii[i] * (double)myRadii[i];
  return locArea;
}

void SY_CAI_BlockingCircles::Block(float aTileWidth, Sink& aSink) const
{
  for (int i = 0; i < myCentres.Count(); ++i)
  {
    if (!myActiveFlags[i])
      continue;
    const float locRadius = myRadii[i] + 2.0f * aTileWidth;
    for (int t = 0; t < 3; ++t)
    {
      if (!(myTypeMasks[i] & (1 << t)))
        continue;
      aSink.BlockPath(locRadius, myCentres[i].x, myCentres[i].y, t == 0 ? ZAVO_NavMeshManager::PATH_TYPE_AIR : 1);
      aSink.AddBlockedCircle(myCentres[i].x, myCentres[i].y, t, locRadius);
    }
  }
}

void SY_CAI_BlockingCircles::BlockInNavMeshes(float aRadius, float anX, float aZ, int aPathType)
{
  if (ZAVO_NavMeshManager* locMeshes = ZAVO_NavMeshManager::GetInstance())
    locMeshes->AddBlockingCircle(aRadius, anX, aZ, aPathType);
}

void SY_CAI_BlockingCircles::UpdatePressure(float& aStored, float aNew)
{
  const float locFall = aStored - aNew;
  if (locFall > 0.0f && locFall < 0.03f)
    return;
  aStored = aNew;
}

// ---- Mission targets ---------------------------------------------------------------------------

bool SY_CAI_Platoon::IsMissionValid(const SY_CAI_MissionDataSet& aMission) const
{
  const SY_CAI_CommanderAI_Data* locData = myCommanderAiData;
  if (!locData)
    return false;
  const int locLocation = aMission.myTarget.myVictoryLocationNumber;
  // A mission made without the objective flag still names the objective it
  // serves; it stands while that objective does.
  auto locHasObjective = [&]() {
    for (const SY_CAI_Objective* o : locData->myObjectives)
      if (o && o->myObjectiveName == aMission.myObjectiveId)
        return true;
    return false;
  };
  switch (aMission.myMissionType)
  {
    case SY_CAI_BREAK:
    case SY_CAI_ATTACK:
    case SY_CAI_CAPTURE:
      if (aMission.myTargetType == SY_CAI_AREA)
        return true;
      if (aMission.myTargetType == SY_CAI_VICTORYLOCATION)
      {
        if (aMission.myMissionType == SY_CAI_BREAK)
          return locData->FindEnemyVictoryLocation(locLocation) != nullptr;
        // Attack missions are not made for victory locations.
        CAI_ASSERT(aMission.myMissionType != SY_CAI_ATTACK && "0");
        return locData->FindNeutralVictoryLocation(locLocation) != nullptr;
      }
      if (aMission.myTargetType == SY_CAI_ENEMYGROUP && aMission.myMissionType == SY_CAI_ATTACK)
      {
        const int locCount = std::max(0, std::min<int>(aMission.myTarget.myNrOfObjectIDs,
                                                       SY_CAI_MissionDataSet::MAX_OBJECT_IDS));
        return locData->FindEnemyGroupForUnitIds(aMission.myTarget.myObjectIDs, locCount) != nullptr;
      }
      return false;
    case SY_CAI_DEFEND:
      if (aMission.myTargetType == SY_CAI_VICTORYLOCATION)
        return locData->FindOwnVictoryLocation(locLocation) != nullptr;
      if (aMission.myTargetType == SY_CAI_AREA)
        return locHasObjective();
      return false;
    case 5:
      return true;
    case SY_CAI_OBJECTIVE:
      return locHasObjective();
    default:
      return false;
  }
}
