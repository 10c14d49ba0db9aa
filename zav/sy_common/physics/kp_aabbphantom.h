// A box-shaped trigger volume handle of the physics object interface; the
// box itself is set through KP_World, which tells what enters it.
#pragma once

#include <cstdint>

#include "kp_object.h"

class KP_AabbPhantom : public KP_Object
{
public:
  KP_AabbPhantom() : KP_Object(TYPE_AABB_PHANTOM), myWord(0) {}
  ~KP_AabbPhantom() override {}

  uint32_t GetWord() const { return myWord; }

private:
  uint32_t myWord;
};
