/*
 * Keeps a text in the world for a fixed time: Update raises its position and reports when the time
 * is over, and Draw projects that position anew at each call, so the text stays with its place
 * when the camera moves.
 */
#include "syp_string.h"

#include "kg_guidrawer.h"
#include "ki_time.h"
#include "sy3d_world.h"

SYP_String* SYP_String::Create(KG_GuiDrawer* aDrawer, const char* aText, const KC_Vector3f& aPosition, uint32_t aColor)
{
  return new SYP_String(aDrawer, aText, aPosition, aColor);
}

SYP_String::SYP_String(KG_GuiDrawer* aDrawer, const char* aText, const KC_Vector3f& aPosition, uint32_t aColor)
  : myDrawer(aDrawer)
  , myPosition(aPosition)
  , myText(aText ? aText : "")
  , myEndTime(KI_Time::ourCurrentTime + LIFE_TIME)
  , myColor(aColor)
{
}

bool SYP_String::Update()
{
  // Scaled by frame time: a 0.05 second frame adds 0.5 units.
  myPosition.y += KI_Time::ourElapsedTime * RISE_SPEED;
  return myEndTime > KI_Time::ourCurrentTime;
}

void SYP_String::Draw()
{
  SY3D_World* locWorld = SY3D_World::GetInstance();
  if (!myDrawer || !locWorld)
    return;
  float locX = 0.0f, locY = 0.0f;
  if (!locWorld->WorldToScreen(myPosition, &locX, &locY))
    return;
  const float locRect[4] = {locX, locY, 1.0f, 1.0f};
  myDrawer->DrawNarrowText(0, locRect, myText, myColor, false);
}
