#include "zavedshellbox.h"

#include "kc_debug.h"

#include <cstdio>

void ZavedShellNote(const char* aText, const char* aCaption)
{
  fprintf(stderr, "ZAVEd box \"%s\": %s\n", aCaption ? aCaption : "", aText ? aText : "");
  fflush(stderr);
  KC_DEBUG("box \"%s\": %s", aCaption ? aCaption : "", aText ? aText : "");
}

int ZavedShellBox(const char* aText, const char* aCaption, int aStyle)
{
  ZavedShellNote(aText, aCaption);
  return UI_MessageBox(nullptr, aText, aCaption, aStyle);
}
