/*
 * Hands a single bar to whichever drawer has been installed; with none installed the result is
 * false and nothing gets drawn.
 */
#include "zavp_bridgerepairbar.h"

SYP_UnitWorldIcons::BarDrawer SYP_UnitWorldIcons::ourBarDrawer = nullptr;

bool SYP_UnitWorldIcons::DrawSingleBar(const KC_Vector3f& aWorldPoint, bool aHealthFlag, float aFraction,
                                       uint32_t aColour, KC_Vector3f* anOutScreenPoint)
{
  if (anOutScreenPoint)
    *anOutScreenPoint = aWorldPoint;
  return ourBarDrawer && ourBarDrawer(aWorldPoint, aHealthFlag, aFraction, aColour);
}
