/*
 * Keeps the part buffers of a ragdoll and frees them with it.
 */
#include "kp_ragdoll.h"

KP_Ragdoll::KP_Ragdoll() : KP_Object(TYPE_RAGDOLL), myParts(0, 4, true)
{
}

KP_Ragdoll::~KP_Ragdoll()
{
  for (Part& locPart : myParts)
    delete[] locPart.myBuffer;
}

bool KP_Ragdoll::AddPart(uint8_t* aBuffer)
{
  Part locPart = {aBuffer};
  if (myParts.Add(locPart))
    return true;
  // The buffer is ours from the call on, even when adding fails, so the caller must not free it.
  delete[] aBuffer;
  return false;
}
