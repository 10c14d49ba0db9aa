// The measured speed of a moving object: the client's units and the AI's unit
// records keep one and update it whenever they store a new position, so the
// speed is the last step divided by the game time since the previous update.
#pragma once

#include "kc_vector3f.h"

class SYCO_SpeedTracker
{
public:
  // Speed 0, timed from the current game time.
  SYCO_SpeedTracker();

  // A step from anOld to aNew now: equal positions mean standing (speed 0);
  // a step within the same game instant keeps the speed measured before.
  void Update(const KC_Vector3f& anOld, const KC_Vector3f& aNew);

  float myMeasuredSpeed;  // world units per second of game time
  float myLastTime;       // game time of the last update
};
