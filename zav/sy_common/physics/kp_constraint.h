// A constraint handle between bodies; it only keeps the state the client sets
// (0 new, 1 and 2 set by the two switches).
#pragma once

#include "kp_object.h"

class KP_Constraint : public KP_Object
{
public:
  KP_Constraint() : KP_Object(TYPE_CONSTRAINT), myState(0) {}
  ~KP_Constraint() override {}

  void SetBroken() { myState = 2; }
  void SetActive() { myState = 1; }
  int GetState() const { return myState; }

private:
  int myState;
};
