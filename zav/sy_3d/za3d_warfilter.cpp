#include "za3d_warfilter.h"

#include "za3d_moodmanager.h"

ZA3D_WarFilter* ZA3D_WarFilter::ourInstance = nullptr;

ZA3D_WarFilter::ZA3D_WarFilter() { ourInstance = this; }

ZA3D_WarFilter::~ZA3D_WarFilter()
{
  if (ourInstance == this)
    ourInstance = nullptr;
}

bool ZA3D_WarFilter::Init(KR_Console* aConsole)
{
  (void)aConsole;
  myEnabledFlag = true;
  return true;
}

void ZA3D_WarFilter::Render()
{
  if (IsActive())
    ++myRenderCount;
}

void ZA3D_WarFilter::RegisterMoodVariables()
{
  ZA3D_MoodManager* locMoods = ZA3D_MoodManager::GetInstance();
  if (!locMoods)
    return;
  struct Variable
  {
    const char* myName;
    MOOD_DATATYPE myType;
  };
  static const Variable locVariables[] = {
    {"myWarFilter.myStrength", MOOD_DATATYPE_DECIMAL},
    {"myWarFilter.mySaturation", MOOD_DATATYPE_DECIMAL},
    {"myWarFilter.myNoise", MOOD_DATATYPE_DECIMAL},
    {"myWarFilter.myLevels", MOOD_DATATYPE_RGB},
    {"myWarFilter.myLevels.Low", MOOD_DATATYPE_DECIMAL},
    {"myWarFilter.myLevels.High", MOOD_DATATYPE_DECIMAL},
  };
  for (const Variable& v : locVariables)
    locMoods->RegisterVariable(ZA3D_MoodVariable(v.myName, v.myType), true);
}
