// The A* search definition on a navigation mesh: the goal is one polygon,
// and the heuristic is the straight-line distance from a polygon's centre to
// the goal point.
#pragma once

#include "kc_vector2f.h"
#include "zavai_astar.h"

class ZAVAI_NavMeshSearchDef : public ZAVAI_AStarSearchDef
{
public:
  ZAVAI_NavMeshSearchDef(const KC_Vector2f& aGoalPoint, const ZAVO_EdgeTriangle* aGoalPolygon)
    : myGoalPoint(aGoalPoint), myGoalPolygon(aGoalPolygon)
  {
  }
  bool IsGoal(const ZAVO_EdgeTriangle* aPolygon) const override { return aPolygon == myGoalPolygon; }
  float Heuristic(const ZAVO_EdgeTriangle* aPolygon) const override;
  bool IsValid(const ZAVO_EdgeTriangle*) const override { return true; }

  KC_Vector2f myGoalPoint;
  const ZAVO_EdgeTriangle* myGoalPolygon;
};
