#include "za3d_warfilter.h"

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
