#include "aiprecalcattackposdatafinalizer.h"

AIPreCalcAttackPosDataFinalizer::AIPreCalcAttackPosDataFinalizer() : IFinalizer(nullptr, "AI_ANALYSIS")
{
}

bool AIPreCalcAttackPosDataFinalizer::Finalize(const char* aMapName, EDC_IProgress*)
{
  if (!CheckWorld(ourOperation))
    return false;
  return ZavedReportUnbuiltFinalizer(*this, ourOperation, aMapName);
}

KC_String AIPreCalcAttackPosDataFinalizer::GetName() const
{
  return "AI Analysis Finalizer";
}

KC_String AIPreCalcAttackPosDataFinalizer::GetDescription() const
{
  return "This finalizer generates data to make the bots understand the game.";
}

KC_String AIPreCalcAttackPosDataFinalizer::GetSkipWarning() const
{
  return "Warning: AI will not understand the world!";
}
