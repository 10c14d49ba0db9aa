// The inline body of the widget base's drawing, shared by KG_Widget::Draw
// and the page's draw loop, which does it in place for plain widgets.
#pragma once

#include "kg_guidrawer.h"
#include "kg_widget.h"

inline void KG_Widget::DrawPlain()
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!locDrawer)
    return;
  const float locRect[4] = {myX, myY, myX + myWidth, myY + myHeight};
  // ApplyAlpha gives every colour back unchanged at full opacity.
  if (myPrefab != -1)
    locDrawer->DrawPrefab(uint32_t(myPrefab), locRect, myAlpha == 1.0f ? myColor : ApplyAlpha(myColor), false);
  if (myBitmap != -1)
    locDrawer->DrawBitmap(uint32_t(myBitmap), locRect, ApplyAlpha(0xFFFFFFFFu), false, 0.0f);
}
