// What the main object's source files share and its header keeps to itself:
// the instance copy of a template light and the array filler. Included only by
// kr_mainobject*.cpp.
#pragma once

#include "kr_light.h"
#include "kr_mainobject.h"

// An instance copy of a template light: what the view lights objects with,
// since when it is on (-1 off) and the bone it follows.
struct KR_MainObject::InstanceLight
{
  KR_Light myLight;
  KR_TemplateLight* mySource;
  float myStartTime;
  int myBone;
};

namespace KR_MainObjectParts
{
  // someItems becomes aCount copies of aValue (empty for 0 or less).
  template <class T>
  void Fill(KC_GrowingArray<T>& someItems, int aCount, const T& aValue)
  {
    someItems.RemoveAll();
    if (aCount <= 0)
      return;
    someItems.Reserve(aCount);
    someItems.Add(aValue, aCount);
  }
}
