/*
 * Animates pings on the minimap and drops them when their time is up. A ping adds its icon when
 * constructed, and an update with time left adds it again in its new look, remembering only the
 * newest icon id. The updates must therefore follow the clearing of the minimap's icons, or older
 * copies would pile up.
 */
#include "syp_minimappings.h"

#include "ki_time.h"
#include "sy3d_minimap.h"

#include <new>

SYP_MinimapPing::SYP_MinimapPing(const char* anIcon, const KC_Vector3f& aPosition, float aStartSize, float aStartAlpha,
                                 float anEndSize, float anEndAlpha, float aLifeTime, SY3D_Minimap* aMinimap)
  : myLifeTime(aLifeTime), myTimeLeft(aLifeTime), myStartSize(aStartSize), myEndSize(anEndSize),
    myStartAlpha(aStartAlpha), myEndAlpha(anEndAlpha), myIcon(anIcon ? anIcon : ""), mySize(aStartSize),
    myAlpha(aStartAlpha), myMinimap(aMinimap)
{
  myPosition[0] = aPosition.x;
  // The icon's second coordinate is the world's z; y is not used.
  myPosition[1] = aPosition.z;
  AddIcon(aStartSize, aStartAlpha);
  if (myIconId == -1)
    myTimeLeft = 0.0f;
}

void SYP_MinimapPing::AddIcon(float aSize, float anAlpha)
{
  if (!myMinimap)
  {
    myIconId = -1;
    return;
  }
  // Clamped so that the alpha fits its byte: 0.5 gives 127 and the colour 0x7FFFFFFF.
  float locAlpha = anAlpha < 0.0f ? 0.0f : (anAlpha > 1.0f ? 1.0f : anAlpha);
  const uint32_t locColor = ((uint32_t)(locAlpha * 255.0f) << 24) | 0xFFFFFFu;
  myIconId = myMinimap->AddIcon(myIcon.GetString(), myPosition[0], myPosition[1], aSize, aSize, locColor, 0.0f, 0);
  mySize = aSize;
  myAlpha = anAlpha;
}

bool SYP_MinimapPing::Update(float anElapsed)
{
  if (myIconId == -1)
    return myTimeLeft > 0.0f;
  if (myTimeLeft > 0.0f)
  {
    // Taken before the step is subtracted, so the first update still shows the start look. With a
    // lifetime of 2 and 0.5 left, t is 0.75.
    const float t = myLifeTime > 0.0f ? 1.0f - myTimeLeft / myLifeTime : 1.0f;
    myTimeLeft -= anElapsed;
    AddIcon(myStartSize + (myEndSize - myStartSize) * t, myStartAlpha + (myEndAlpha - myStartAlpha) * t);
    if (myTimeLeft <= 0.0f)
      myTimeLeft = 0.0f;
  }
  return myTimeLeft > 0.0f;
}

void SYP_MinimapPing::RemoveIcon()
{
  if (myMinimap && myIconId != -1)
    myMinimap->RemoveIcon(myIconId);
}

bool SYP_MinimapPings::AddPing(const char* anIcon, const KC_Vector3f& aPosition, float aStartSize, float aStartAlpha,
                               float anEndSize, float anEndAlpha, float aLifeTime, SY3D_Minimap* aMinimap)
{
  SYP_MinimapPing* locPing = new (std::nothrow)
    SYP_MinimapPing(anIcon, aPosition, aStartSize, aStartAlpha, anEndSize, anEndAlpha, aLifeTime, aMinimap);
  if (!locPing)
    return false;
  // The array owns the ping from here; one it cannot take is deleted below.
  if (!myPings.Add(locPing))
  {
    delete locPing;
    return false;
  }
  return true;
}

void SYP_MinimapPings::Update() { Update(KI_Time::ourElapsedTime); }

void SYP_MinimapPings::Update(float anElapsed)
{
  for (int i = 0; i < myPings.Count();)
  {
    SYP_MinimapPing* p = myPings[i];
    if (p->Update(anElapsed))
    {
      ++i;
      continue;
    }
    // The last ping takes this place and is visited next.
    p->RemoveIcon();
    myPings.DeleteCyclicAtIndex(i);
  }
}
