// A box-shaped trigger volume handle of the physics interface: its box
// {centre, half extents} and layer. The world it is added to reports the
// bodies that enter it to those bodies' listeners.
#pragma once

#include <cstdint>

#include "kc_vector3f.h"
#include "kp_object.h"

struct PHY_Volume;

class KP_AabbPhantom : public KP_Object
{
public:
  KP_AabbPhantom()
    : KP_Object(TYPE_AABB_PHANTOM), myWord(0), myCentre(0, 0, 0), myHalfExtents(0, 0, 0), myLayer(0),
      myEngineVolume(nullptr) {}
  KP_AabbPhantom(const KC_Vector3f& aCentre, const KC_Vector3f& someHalfExtents, int aLayer)
    : KP_Object(TYPE_AABB_PHANTOM), myWord(0), myCentre(aCentre), myHalfExtents(someHalfExtents),
      myLayer(aLayer), myEngineVolume(nullptr) {}
  ~KP_AabbPhantom() override {}

  uint32_t GetWord() const { return myWord; }
  const KC_Vector3f& GetCentre() const { return myCentre; }
  const KC_Vector3f& GetHalfExtents() const { return myHalfExtents; }
  int GetLayer() const { return myLayer; }
  void SetBox(const KC_Vector3f& aCentre, const KC_Vector3f& someHalfExtents)
  {
    myCentre = aCentre;
    myHalfExtents = someHalfExtents;
  }

  void SetEngineVolume(PHY_Volume* aVolume) { myEngineVolume = aVolume; }
  PHY_Volume* GetEngineVolume() const { return myEngineVolume; }

private:
  uint32_t myWord;
  KC_Vector3f myCentre;
  KC_Vector3f myHalfExtents;
  int myLayer;
  PHY_Volume* myEngineVolume;
};
