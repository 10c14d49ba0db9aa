#include "sy_cai_zone.h"

SY_CAI_PerimeterPoint::SY_CAI_PerimeterPoint()
  : myPosition(0.0f, 0.0f, 0.0f), myId(-1), myRadius(0.0f), myOwnerTeam(-1), myParent(nullptr),
    myFortifications(4, 4, false), myLiveFortifications(0), myNearestNeighbour(2000.0f), myFarthestNeighbour(-1.0f)
{
  for (int t = 0; t < 4; ++t)
  {
    myTerrainIds[t].Init(0, 8, false);
    myReachableTerrainIds[t].Init(0, 8, false);
  }
}

SY_CAI_Zone::SY_CAI_Zone(uint32_t aKey)
  : myPosition(0.0f, 0.0f, 0.0f), myId(-1), myRadius(50.0f), myTeam(-1), myWeight(1.0f), myIsObjectiveFlag(false),
    myObjectiveName(-1), myIsCapturable(false), myAPsPerSecond(20.0f), myOrderImportance(1.0f),
    myIsHiddenFlag(false), myKey(aKey), myPerimeterPoints(3, 3, false)
{
}

SY_CAI_Zone::~SY_CAI_Zone()
{
  for (int i = 0; i < myPerimeterPoints.Count(); ++i)
    delete myPerimeterPoints[i];
}
