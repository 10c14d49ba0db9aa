// Where the fortifications of a perimeter point stand on their circle.
#include "defensivefortificationinstance.h"

#include <cmath>

KC_Vector2f DefensiveFortificationInstance::CircleOffset(int aLevel, float anAngle, float aRadius)
{
  const float locAngle = anAngle + (float)(aLevel - 1) * LEVEL_STEP;
  return KC_Vector2f(aRadius * std::cos(locAngle), -aRadius * std::sin(locAngle));
}
