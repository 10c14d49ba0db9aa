/*
 * Holds one process-wide loader pointer, through which Load makes fonts and without which it
 * returns null.
 */
#include "kr_consolefont.h"

namespace
{
  KR_ConsoleFont::Loader locLoader = nullptr;
}

void KR_ConsoleFont::SetLoader(Loader aLoader)
{
  locLoader = aLoader;
}

KR_ConsoleFont* KR_ConsoleFont::Load(const char* aTextureName, const char* aDescriptionName)
{
  return locLoader ? locLoader(aTextureName, aDescriptionName) : nullptr;
}
