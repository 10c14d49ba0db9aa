/*
 * Measures remaining cost with the same Distance that prices steps between polygon centres.
 */
#include "zavai_navmeshsearchdef.h"

#include "zavo_edgetriangle.h"
#include "zavo_navgeometry.h"

float ZAVAI_NavMeshSearchDef::Heuristic(const ZAVO_EdgeTriangle* aPolygon) const
{
  return (float)ZAVO_NavGeometry::Distance(aPolygon->myCentre, myGoalPoint);
}
