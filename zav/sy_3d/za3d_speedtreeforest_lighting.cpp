/*
 * Turns the members of a map's environment into one plain record of tree lighting values. Read
 * wraps whichever source it was given in a Source, whose calls choose between the Velm and the Zek
 * lookup, so the list of fields is written only once. Marker members are tested before the groups
 * that depend on them. The values gather in a cleared local record, which is copied out on every
 * return path.
 */
#include "za3d_speedtreeforest_lighting.h"

#include "kc_debug.h"
#include "velmtype.h"
#include "zek.h"

#include <cstring>

namespace
{
  // The two kinds of source read through one pair of calls: a missing Zek
  // member reads as 0, a missing Velm member is logged by the Velm layer.
  struct Source
  {
    // When set, this source wins and myZek is not touched. At least one of the two must be set
    // before a lookup, which Read ensures by returning early.
    VelmType* myVelm;
    const Zek* myZek;

    bool Has(const char* aName) const
    {
      return myVelm ? myVelm->FindMember(aName) != nullptr : myZek->GetMember(aName, 2) != nullptr;
    }
    int Int(const char* aName) const
    {
      return myVelm ? myVelm->GetMemberValueInt(aName) : myZek->GetMemberValueInt(aName, 2);
    }
    float Float(const char* aName) const
    {
      return myVelm ? myVelm->GetMemberValueFloat(aName) : myZek->GetMemberValueFloat(aName, 2);
    }
    bool Flag(const char* aName) const { return Int(aName) != 0; }
    void Colour(const char* aName, float someOut[3]) const
    {
      static const char* const locParts[3] = {".myR", ".myG", ".myB"};
      char locPath[128];
      for (int i = 0; i < 3; ++i)
      {
        // Builds the member path of one channel, for example "myTreeAmbientColor.myR".
        snprintf(locPath, sizeof(locPath), "%s%s", aName, locParts[i]);
        someOut[i] = ZA3D_SpeedTreeLightingOverrides::ComponentToFloat(Int(locPath));
      }
    }
  };
}

void ZA3D_SpeedTreeLightingOverrides::Clear()
{
  // Zeroing the raw bytes works because the struct holds only bools and floats.
  memset(this, 0, sizeof(*this));
}

float ZA3D_SpeedTreeLightingOverrides::ComponentToFloat(int aComponent)
{
  // 255 gives 1 and 128 about 0.502; values outside 0..255 are not clamped.
  return float(aComponent) * 0.003921569f;
}

void ZA3D_SpeedTreeLightingOverrides::Read(VelmType* aVelmEnvironment, const Zek* aZekEnvironment,
                                           ZA3D_SpeedTreeLightingOverrides& anOut)
{
  ZA3D_SpeedTreeLightingOverrides locRecord;
  locRecord.Clear();
  const Source s = {aVelmEnvironment, aZekEnvironment};
  // Without a source the caller still gets a full record, with every override off.
  if (!aVelmEnvironment && !aZekEnvironment)
  {
    anOut = locRecord;
    return;
  }
  if (!s.Has("myTreeOverrideLighting"))
  {
    KC_DEBUG("Set speedtree override values failed, OLD MAP FORMAT! Should work with new map format");
    anOut = locRecord;
    return;
  }
  locRecord.myOverrideLighting = s.Flag("myTreeOverrideLighting");
  s.Colour("myTreeDirectionalColor", locRecord.myDirectionalColor);
  s.Colour("myTreeAmbientColor", locRecord.myAmbientColor);
  locRecord.myOverbrightFactor = s.Float("myTreeOverbrightFactor");
  locRecord.myOverrideShadows = s.Flag("myTreeOverrideShadows");
  s.Colour("myTreeShadowColor", locRecord.myShadowColor);
  locRecord.myShadowFactor = s.Float("myTreeShadowFactor");
  locRecord.myOverrideStemDarkening = s.Flag("myTreeOverrideStemDarkening");
  locRecord.myStemUpperMaxDarkness = s.Float("myTreeStemUpperMaxDarkness");
  locRecord.myStemRootMaxDarkness = s.Float("myTreeStemRootMaxDarkness");
  locRecord.myStemRootHeightInMeters = s.Float("myTreeStemRootHeightInMeters");
  // This one member stands for the whole group; without it the backlight and global shadowing
  // fields keep their zeros.
  if (s.Has("myOverrideBacklight"))
  {
    locRecord.myOverrideBacklight = s.Flag("myOverrideBacklight");
    s.Colour("myBackLightColor", locRecord.myBackLightColor);
    locRecord.myBackLightStrength = s.Float("myBackLightStrength");
    locRecord.myOverrideGlobalShadowing = s.Flag("myOverrideGlobalShadowing");
    locRecord.myGlobalShadowingMinValueAtBottom = s.Float("myGlobalShadowingMinValueAtBottom");
    locRecord.myGlobalShadowingMinValueAtTop = s.Float("myGlobalShadowingMinValueAtTop");
  }
  anOut = locRecord;
}
