/*
 * Fixes its end time from the current time at construction, so Update only compares the two, and
 * Draw does nothing while no renderer exists.
 */
#include "syp_mark.h"

#include "ki_time.h"
#include "sy3d_render.h"

SYP_Mark::SYP_Mark(const KC_Vector3f& aPosition, uint32_t aColor)
  : myPosition(aPosition), myColor(aColor), myEndTime(KI_Time::ourCurrentTime + LIFE_TIME)
{
}

bool SYP_Mark::Update() { return myEndTime > KI_Time::ourCurrentTime; }

void SYP_Mark::Draw()
{
  if (SY3D_Render* locRender = SY3D_Render::GetInstance())
    locRender->DrawSphere(myPosition.x, myPosition.y, myPosition.z, RADIUS, myColor, false);
}
