// A keyed path of nine-float values (a texture stage's UV transform) over
// time. The texture-stage animation evaluates it; camera paths build on the
// same keys. Between keys the value is interpolated linearly; before the first
// and after the last key it holds.
#pragma once

#include "kc_growingarray.h"

class KR_SplinePath
{
public:
  enum { NUM_VALUES = 9 };

  KR_SplinePath();

  // Replaces this path's keys by copies of anOther's.
  void Clone(const KR_SplinePath& anOther);
  // Keys must come in rising time; false when one does not or the list
  // cannot grow.
  bool AddKey(float aTime, const float someValues[NUM_VALUES]);
  int GetNumKeys() const { return myKeys.Count(); }
  // False, leaving the output alone, for a path without keys.
  bool Evaluate(float aTime, float someValuesOut[NUM_VALUES]) const;

private:
  struct Key
  {
    float myTime;
    float myValues[NUM_VALUES];
  };
  KC_GrowingArray<Key> myKeys;
};
