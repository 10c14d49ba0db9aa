#include "hiteffectfinalizer.h"

HitEffectFinalizer::HitEffectFinalizer() : IFinalizer(nullptr, "HIT_EFFECT")
{
}

bool HitEffectFinalizer::Finalize(const char* aMapName, EDC_IProgress*)
{
  if (!CheckWorld(ourOperation))
    return false;
  return ZavedReportUnbuiltFinalizer(*this, ourOperation, aMapName);
}

KC_String HitEffectFinalizer::GetName() const
{
  return "Hit Effects Finalizer";
}

KC_String HitEffectFinalizer::GetDescription() const
{
  return "This finalizer makes sure water hit effect is used anywhere where water exists.";
}

KC_String HitEffectFinalizer::GetSkipWarning() const
{
  return "Warning: Water material will be missing for hit effects (if not added manually)";
}
