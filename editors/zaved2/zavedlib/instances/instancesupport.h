// Small helpers the concrete instance classes share: Velm member access that
// tolerates missing members, the ARGB packing of the view's colours, the
// model parameters a type entry gives, and the ways to the open map's
// container, configuration and facade options.
#pragma once

#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>

class InstanceContainer;
class SY3D_Rep;
class VelmType;
class ZavedWorld;
struct SY3D_ModelParamList;

namespace InstanceSupport
{
  // ARGB from components 0..255 and a separate alpha.
  inline uint32_t Color(uint32_t aRed, uint32_t aGreen, uint32_t aBlue, uint32_t anAlpha)
  {
    return (anAlpha << 24) | (aRed << 16) | (aGreen << 8) | aBlue;
  }

  bool HasType(const VelmType* aData, const char* aTypeName);
  // A member's value by dotted name without quotes; "" when missing or "<empty>".
  KC_String Text(VelmType* anOwner, const char* aDottedName);
  float Float(VelmType* anOwner, const char* aDottedName, float aDefault = 0.0f);
  int Int(VelmType* anOwner, const char* aDottedName, int aDefault = 0);
  // False (logged) when the member is missing.
  bool SetText(VelmType* anOwner, const char* aDottedName, const char* aText);
  bool SetFloat(VelmType* anOwner, const char* aDottedName, float aValue);
  bool SetInt(VelmType* anOwner, const char* aDottedName, int aValue);
  // The member by dotted name, or null.
  VelmType* Member(VelmType* anOwner, const char* aDottedName);

  // The container of the open map, when the world's instance host is one.
  InstanceContainer* Container(ZavedWorld* aWorld);
  // A boolean option of the facade (false without one).
  bool Option(const char* aKey);
  // A number option of the facade (aDefault without one).
  float OptionFloat(const char* aKey, float aDefault);
  // The all-ones bit pattern: the NaN that marks a value not worked out yet.
  float UnsetFloat();

  // Fills a parameter list from a model, a shadow file and an alternative
  // texture, keeping the texts in the given strings and the rep kind the
  // caller set (a tree's); the world creates the unit at the position with
  // the angles. Null when any step fails.
  SY3D_Rep* CreateRep(ZavedWorld* aWorld, SY3D_ModelParamList& someParams, const KC_String& aModel,
                      const KC_String& aShadow, const KC_String& anAlternativeTexture, KC_String& aSuffixOut,
                      const KC_Vector3f& aPosition, const KC_Vector3f& someAngles);
  // Takes the rep out of the world and deletes it; null stays null.
  void DestroyRep(ZavedWorld* aWorld, SY3D_Rep*& aRep);
}
