// The text lines that a model's author attaches to a KRB model as named data
// blocks to place secondary models: "WreckFx" and "WreckFxV2" wreck effects,
// "Slots" slot models and "Positions" addon-prop places. Parsing only; the
// world's factories make the models.
#pragma once

#include "kc_staticstring.h"
#include "kc_vector3f.h"

struct KR_DataBlock;

// Offset (parent frame), angles (heading, pitch, bank) and scale of a line.
// Fields a short line leaves out keep offset and angles 0 and scale 1.
struct SY3D_PlacementLine
{
  KC_Vector3f myOffset = KC_Vector3f(0, 0, 0);
  KC_Vector3f myAngles = KC_Vector3f(0, 0, 0);
  KC_Vector3f myScale = KC_Vector3f(1, 1, 1);
};

struct SY3D_WreckFxLine : SY3D_PlacementLine
{
  int myVersion = -1;  // -1 for a plain "WreckFx" line
  KC_StaticString<256> myName, myGroup, myEntry, myBone;
};

struct SY3D_SlotLine : SY3D_PlacementLine
{
  int myVersion = -1;
  KC_StaticString<256> myName, myGroup, myEntry;
};

class SY3D_DataBlockLines
{
public:
  enum Kind { KIND_NONE, KIND_WRECKFX, KIND_SLOTS, KIND_POSITIONS };
  // By name prefix: "WreckFx" (also "WreckFxV2"), "Slots", "Positions".
  static Kind GetKind(const char* aBlockName);

  // False for a line that cannot make an effect: a "WreckFxV2" version other
  // than 0 and 1 (or none), or a version-1 line without a bone.
  static bool ParseWreckFx(const KR_DataBlock& aBlock, SY3D_WreckFxLine& anOut);
  static bool ParseWreckFx(const char* aBlockName, const char* aLine, SY3D_WreckFxLine& anOut);
  // False for any version but 0.
  static bool ParseSlot(const char* aLine, SY3D_SlotLine& anOut);
  static bool ParseSlot(const KR_DataBlock& aBlock, SY3D_SlotLine& anOut);
  static void ParsePosition(const char* aLine, SY3D_PlacementLine& anOut);
  static void ParsePosition(const KR_DataBlock& aBlock, SY3D_PlacementLine& anOut);
};
