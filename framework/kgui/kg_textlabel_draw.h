// The inline body of a text label's drawing, shared by KG_TextLabel::Draw
// and the page's draw loop, which does it in place for labels.
#pragma once

#include "kg_guidrawer.h"
#include "kg_textlabel.h"

inline void KG_TextLabel::DrawLabel()
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!locDrawer || myStatus == WIDGETSTATUS_HIDDEN || myFont < 0 || myFont >= locDrawer->GetFontCount())
    return;
  const float locClip[4] = {myX, myY, myX + myWidth, myY + myHeight};
  // The common label: one row of one line at the top left, which needs
  // neither its width nor the font height.
  if (myRows.Count() == 1 && myVAlign == 0 && myHAlign != 3 && myHAlign != 2)
  {
    Row& r = myRows[0];
    if (!IsWrapped(r))
      WrapRow(r);
    if (r.myLines.Count() == 1 && !r.myLines[0].IsEmpty())
    {
      const uint32_t locColor = myStatus == WIDGETSTATUS_DISABLED ? ((r.myColor & 0x00FFFFFFu) | 0xA0000000u) : r.myColor;
      // myY + 0 * height, as on the general path.
      const float locAt[4] = {myX, myY + 0.0f, myX + myWidth, myY + myHeight};
      locDrawer->DrawText(myFont, locAt, r.myLines[0].GetString(), locClip, locColor, myAlpha, false, false);
      return;
    }
  }
  DrawRows(locDrawer, locClip);
}
