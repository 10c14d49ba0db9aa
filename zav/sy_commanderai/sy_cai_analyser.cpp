/*
 * Rates how the map's zones are held and posts the result as one need on the brain's board. Init
 * must supply the board and the data record before Analyse does any work. Analyse counts the
 * record's own, neutral and enemy zone lists afresh on each call, once for the zones and once for
 * those flagged as objectives.
 */
#include "sy_cai_analyser.h"

#include "sy_cai_commanderai_data.h"
#include "sy_cai_zone.h"

SY_CAI_Analyser::SY_CAI_Analyser() : myBlackboard(new SY_CAI_BlackboardHandle{nullptr}), myData(nullptr)
{
}

SY_CAI_Analyser::~SY_CAI_Analyser()
{
  delete myBlackboard;
}

bool SY_CAI_Analyser::Init(SY_CAI_Blackboard* aBlackboard, SY_CAI_CommanderAI_Data* aData)
{
  myBlackboard->myBlackboard = aBlackboard;
  myData = aData;
  return true;
}

namespace
{
  int locCountObjectives(const CAI_GrowingArray<SY_CAI_Zone*>& someZones)
  {
    int n = 0;
    for (const SY_CAI_Zone* z : someZones)
      n += z->myIsObjectiveFlag ? 1 : 0;
    return n;
  }

  // 0.1 when exactly one is not held by the enemy, a falling value once the
  // enemy holds more than 70 %, else 1.
  float locDesperation(int aTotal, int anEnemyCount, float anEnemyShare)
  {
    // Tested ahead of the share: with 4 zones and 3 of them enemy, the share 0.75 would give 0.83,
    // but the result is 0.1. With 10 zones and 8 enemy it is 0.2 * 3.33 = 0.67.
    if (aTotal - anEnemyCount == 1)
      return 0.1f;
    if (anEnemyShare > 0.7f)
      return (1.0f - anEnemyShare) * 3.3333333f;
    return 1.0f;
  }
}

void SY_CAI_Analyser_VL::Analyse()
{
  if (!myData)
    return;
  const int locOwn = myData->myOwnVictoryLocations.Count();
  const int locNeutral = myData->myNeutralVictoryLocations.Count();
  const int locEnemy = myData->myEnemyVictoryLocations.Count();
  const int o1 = locCountObjectives(myData->myOwnVictoryLocations);
  const int o2 = locCountObjectives(myData->myEnemyVictoryLocations);
  const int m = o1 + o2 + locCountObjectives(myData->myNeutralVictoryLocations);
  float f = 1.0f;
  for (const SY_CAI_Objective* o : myData->myObjectives)
  {
    if (o->myObjectiveType == 5)
      f = 0.7f;
  }
  const int n = locOwn + locNeutral + locEnemy;
  if (n == 0)
    return;
  // This equals locOwn / n. With 5 zones, 3 own and 1 enemy, p1 is 0.6 and p2 is 0.2, so the need
  // factor is 0.6 + 0.5 = 1.1, or 0.77 once an objective has type 5.
  const float p1 = 1.0f - static_cast<float>(n - locOwn) / n;
  const float p2 = 1.0f - static_cast<float>(n - locEnemy) / n;
  SY_CAI_BlackboardPost locPost(SY_CAI_NEED_POST);
  SY_CAI_NeedMessage& locNeed = locPost.myNeed;
  locNeed.myNeedType = 4;
  locNeed.myNeedFactor = ((p1 > p2 ? p1 : p2) + 0.5f) * f;
  locNeed.myDesperationFactor = locDesperation(n, locEnemy, p2);
  if (m == 0)
  {
    locNeed.myFourthValue = 0;
    locNeed.myThirdValue = 1;
  }
  else
  {
    const float q1 = static_cast<float>(o1) / m;
    const float q2 = static_cast<float>(o2) / m;
    locNeed.myFourthValue = ((q1 > q2 ? q1 : q2) + 0.5f) * f;
    locNeed.myThirdValue = locDesperation(m, o2, q2);
  }
  myBlackboard->AddPost(locPost);
}
