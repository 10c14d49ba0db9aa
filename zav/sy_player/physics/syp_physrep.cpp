#include "syp_physrep.h"

bool SYP_PhysRep::StepTimeline(float)
{
  return false;
}

void SYP_PhysRep::DestroyCache()
{
}
