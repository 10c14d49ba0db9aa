/*
 * Prints debug text through the GUI drawer's font 0. Create makes sure the drawer exists and
 * registers the new log as the current one; drawing and measuring look the drawer up on each call
 * and give up quietly without a drawer or a font.
 */
#include "syp_log.h"

#include "kc_debug.h"
#include "kc_string.h"
#include "kg_guidrawer.h"

#include <new>

SYP_Log* SYP_Log::ourCurrent = nullptr;

SYP_Log* SYP_Log::Create(const char* aGuiDataFile)
{
  if (!KG_GuiDrawer::Create(aGuiDataFile))
    return nullptr;
  if (ourCurrent)
    KC_DEBUG("Multiple SYP_Log::Create calls detected!");
  SYP_Log* locLog = new (std::nothrow) SYP_Log();
  if (locLog)
    ourCurrent = locLog;
  return locLog;
}

SYP_Log::~SYP_Log()
{
  // Only the current log clears the pointer: deleting an older one leaves the newer log current.
  if (ourCurrent == this)
    ourCurrent = nullptr;
}

void SYP_Log::DrawText(const float (&aRect)[4], const char* aText, uint32_t aColor)
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!locDrawer || !aText || locDrawer->GetFontCount() < 1)
    return;
  // Markup off: a debug line's brackets are text.
  const KC_Str<KC_LocChar, 0> locWide(aText);
  const float locClip[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  locDrawer->DrawText(0, aRect, locWide, locClip, aColor, -1.0f, false, false);
}

float SYP_Log::GetLineHeight() const
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!locDrawer || locDrawer->GetFontCount() < 1)
    return 0.0f;
  // A fraction of the screen height already; known once the font has
  // loaded a glyph.
  locDrawer->GetTextWidth(0, u"X", 1);
  return locDrawer->GetFontHeight(0);
}
