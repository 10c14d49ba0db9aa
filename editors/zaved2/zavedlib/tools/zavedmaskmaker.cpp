#include "zavedmaskmaker.h"

#include <new>

ZavedMaskMaker* ZavedMaskMaker::ourInstance = nullptr;

bool ZavedMaskMaker::Create()
{
  if (ourInstance)
    return true;
  ourInstance = new (std::nothrow) ZavedMaskMaker();
  return ourInstance != nullptr;
}

void ZavedMaskMaker::Destroy()
{
  delete ourInstance;
  ourInstance = nullptr;
}
