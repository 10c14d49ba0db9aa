/*
 * Shows a message box through a replaceable function and falls back to ZavedShellBox when none is
 * set.
 */
#include "zavedcontrolsbox.h"

#include "zavedshellbox.h"

namespace
{
  ZavedControlsBox::BoxFunction locBox = nullptr;
}

int ZavedControlsBox::Show(const char* aText, const char* aCaption, int aStyle)
{
  return locBox ? locBox(aText, aCaption, aStyle) : ZavedShellBox(aText, aCaption, aStyle);
}

// Passing null brings the fallback back.
void ZavedControlsBox::SetBoxFunction(BoxFunction aFunction)
{
  locBox = aFunction;
}
