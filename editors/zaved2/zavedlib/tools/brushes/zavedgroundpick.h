// The ground point under the pointer and the screen point of a world point,
// both through the editor camera of the view: the tools place brushes, pick
// pivots and label points with them.
#pragma once

#include "kc_vector2f.h"
#include "kc_vector3f.h"

class ZavedRender;
class ZavedWorld;

class ZavedGroundPick
{
public:
  enum Hit
  {
    HIT_NONE = 0,
    HIT_MAP = 1,
    HIT_SURROUND = 2,
  };

  // The unit direction of the ray from the camera through a view position
  // (0..1, y down); false without a renderer or world view.
  static bool GetPointerRay(ZavedRender* aRenderer, ZavedWorld* aWorld, const KC_Vector2f& aPosition,
                            KC_Vector3f& anOriginOut, KC_Vector3f& aDirectionOut);
  // What the ray under the pointer hits first: the map's own terrain, else
  // the surround; the point goes to aHitOut.
  static Hit Intersect(ZavedRender* aRenderer, ZavedWorld* aWorld, const KC_Vector2f& aPosition,
                       KC_Vector3f& aHitOut);
  // Screen fractions of a world point through the view's camera; false when
  // it is off screen.
  static bool WorldToScreen(ZavedRender* aRenderer, ZavedWorld* aWorld, const KC_Vector3f& aPoint, float& anXOut,
                            float& aYOut);
};
