#include "kc_memory.h"

void* KC_TempAllocIfOnStack(const void* anOwner, int aSize)
{
  (void)anOwner;
  return new char[aSize > 0 ? aSize : 1];
}

void KC_TempFree(void* aPointer)
{
  delete[] static_cast<char*>(aPointer);
}
