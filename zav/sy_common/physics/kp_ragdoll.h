// A ragdoll handle: a list of parts, each owning a buffer that goes with the
// ragdoll.
#pragma once

#include "kc_growingarray.h"
#include "kp_object.h"

#include <cstdint>

class KP_Ragdoll : public KP_Object
{
public:
  struct Part
  {
    uint8_t* myBuffer;
    bool operator==(const Part& anOther) const { return myBuffer == anOther.myBuffer; }
  };

  KP_Ragdoll();
  ~KP_Ragdoll() override;

  // The ragdoll takes over the buffer (delete[]); false when the list cannot
  // grow, and the buffer is then freed at once.
  bool AddPart(uint8_t* aBuffer);
  int GetNumParts() const { return myParts.Count(); }

private:
  KC_GrowingArray<Part> myParts;
};
