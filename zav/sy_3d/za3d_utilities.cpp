/*
 * Turns the map's grass description into flat records, one per layer, whichever of two source
 * forms it comes in. ZA3D_ReadGrassTypes walks the types and then their layers, holds a type's
 * tint until each of its layers takes a copy, and fills the other fields through the three member
 * readers. Those answer from the Zek node when they get one and from the Velm node otherwise, with
 * a default for a missing member. The loops fetch both forms by the same index, so the readers
 * receive whichever nodes exist there.
 */
#include "za3d_utilities.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "velmtype.h"
#include "zek.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{
  // Zek's silent lookup mode.
  const int SILENT = 2;

  const Zek* locZekMember(const Zek* aZek, const char* aName)
  {
    return aZek ? aZek->GetMember(aName, SILENT) : nullptr;
  }

  VelmType* locVelmMember(const Zek* aZek, VelmType* aVelm, const char* aName)
  {
    // Answers null as soon as a Zek is given, so a member missing from the Zek takes the default
    // and is not looked up in the Velm.
    return !aZek && aVelm ? aVelm->FindMember(aName) : nullptr;
  }

  void locCopyText(char* anOut, int aCapacity, const char* aText)
  {
    if (aCapacity <= 0)
      return;
    // Cuts the text to the capacity less one and terminates it, so a 256 byte field holds up to
    // 255 characters. Null text is stored as empty.
    std::snprintf(anOut, size_t(aCapacity), "%s", aText ? aText : "");
  }

  // "key=%f" parsed from where the key was found; no match keeps the field.
  void locReadOption(char* anOptions, const char* aKey, float& aField)
  {
    // Only the key's first occurrence counts, and the equals sign has to follow it directly:
    // "windfactor=0.5" gives 0.5, while "windfactor =0.5" does not match and keeps the field.
    const char* locAt = KC_StrFindNoCase(anOptions, aKey);
    if (!locAt)
      return;
    locAt += strlen(aKey);
    float locValue = 0.0f;
    if (std::sscanf(locAt, "=%f", &locValue) == 1)
      aField = locValue;
  }
}

bool ZA3D_ReadMemberInt(const char* aName, const Zek* aZek, VelmType* aVelm, int32_t& anOut, int32_t aDefault)
{
  if (!aZek && !aVelm)
    return false;
  if (const Zek* locZek = locZekMember(aZek, aName))
  {
    anOut = locZek->GetValueInt();
    return true;
  }
  if (VelmType* locVelm = locVelmMember(aZek, aVelm, aName))
  {
    anOut = locVelm->GetValueInt();
    return true;
  }
  anOut = aDefault;
  return false;
}

bool ZA3D_ReadMemberFloat(const char* aName, const Zek* aZek, VelmType* aVelm, float& anOut, float aDefault)
{
  if (!aZek && !aVelm)
    return false;
  if (const Zek* locZek = locZekMember(aZek, aName))
  {
    anOut = locZek->GetValueFloat();
    return true;
  }
  if (VelmType* locVelm = locVelmMember(aZek, aVelm, aName))
  {
    anOut = locVelm->GetValueFloat();
    return true;
  }
  anOut = aDefault;
  return false;
}

bool ZA3D_ReadMemberText(const char* aName, const Zek* aZek, VelmType* aVelm, char* anOut, int aCapacity,
                         const char* aDefault)
{
  if (!aZek && !aVelm)
    return false;
  if (const Zek* locZek = locZekMember(aZek, aName))
  {
    locCopyText(anOut, aCapacity, locZek->GetValue());
    return true;
  }
  if (VelmType* locVelm = locVelmMember(aZek, aVelm, aName))
  {
    locCopyText(anOut, aCapacity, locVelm->GetValue());
    return true;
  }
  locCopyText(anOut, aCapacity, aDefault);
  return false;
}

void ZA3D_ReadGrassTypes(const Zek* aZek, VelmType* aVelm, KC_GrowingArray<ZA3D_GrassCreateData>& aResult)
{
  aResult.RemoveAll();
  const Zek* locZekTypes = locZekMember(aZek, "myTypes");
  VelmType* locVelmTypes = aVelm ? aVelm->FindMember("myTypes") : nullptr;
  if (!locZekTypes && !locVelmTypes)
  {
    KC_ERROR("The grass data has no \"myTypes\"; the map gets no grass");
    return;
  }
  // The count comes from the Zek when that has types. The Velm may hold fewer, which is why its
  // index is checked inside the loop.
  const int locNumTypes = locZekTypes ? locZekTypes->GetNumMembers(true) : locVelmTypes->GetNumMembers();
  for (int t = 0; t < locNumTypes; ++t)
  {
    const Zek* locZekType = locZekTypes ? locZekTypes->GetMember(unsigned(t)) : nullptr;
    VelmType* locVelmType =
      locVelmTypes && t < locVelmTypes->GetNumMembers() ? locVelmTypes->GetMember(t) : nullptr;
    // Starts at 0 because the readers leave their target alone when neither form has a node for
    // this type.
    int32_t locTint[3] = {0, 0, 0};
    ZA3D_ReadMemberInt("myColorTintR", locZekType, locVelmType, locTint[0], 0);
    ZA3D_ReadMemberInt("myColorTintG", locZekType, locVelmType, locTint[1], 0);
    ZA3D_ReadMemberInt("myColorTintB", locZekType, locVelmType, locTint[2], 0);
    const Zek* locZekLayers = locZekMember(locZekType, "myLayers");
    VelmType* locVelmLayers = locVelmType ? locVelmType->FindMember("myLayers") : nullptr;
    if (!locZekLayers && !locVelmLayers)
    {
      KC_ERROR("Grass type %d has no \"myLayers\"; it grows no grass", t);
      // Skips just this type; records already gathered from earlier types stay in aResult.
      continue;
    }
    const int locNumLayers = locZekLayers ? locZekLayers->GetNumMembers(true) : locVelmLayers->GetNumMembers();
    for (int l = 0; l < locNumLayers; ++l)
    {
      const Zek* z = locZekLayers ? locZekLayers->GetMember(unsigned(l)) : nullptr;
      VelmType* v = locVelmLayers && l < locVelmLayers->GetNumMembers() ? locVelmLayers->GetMember(l) : nullptr;
      const int N = ZA3D_GrassCreateData::TEXT_SIZE;
      ZA3D_GrassCreateData d;
      ZA3D_ReadMemberText("myGrassTexture", z, v, d.myGrassTexture, N, "");
      ZA3D_ReadMemberText("myFadeTexture", z, v, d.myFadeTexture, N, "");
      ZA3D_ReadMemberInt("myNumBladeQuadsInTexture", z, v, d.myNumBladeQuadsInTexture, 1);
      // The defaults passed here differ from the record's own initialisers: a layer without
      // "myWidth" gets 3, not 0.
      ZA3D_ReadMemberFloat("myWidth", z, v, d.myWidth, 3.0f);
      ZA3D_ReadMemberFloat("myHeight", z, v, d.myHeight, 1.0f);
      ZA3D_ReadMemberFloat("myFadeDist", z, v, d.myFadeDist, 100.0f);
      ZA3D_ReadMemberFloat("myHeightFadeFactor", z, v, d.myHeightFadeFactor, 1.0f);
      ZA3D_ReadMemberText("myPerMapWeightmap", z, v, d.myPerMapWeightmap, N, "");
      d.myColorTintR = locTint[0];
      d.myColorTintG = locTint[1];
      d.myColorTintB = locTint[2];
      ZA3D_ReadMemberText("myPerMapGroundColormap", z, v, d.myPerMapGroundColormap, N, "");
      ZA3D_ReadMemberText("myPerMapGroundSpecWeightMap", z, v, d.myPerMapGroundSpecWeightMap, N, "");
      char locOptions[N];
      ZA3D_ReadMemberText("myOptionsString", z, v, locOptions, N, "");
      if (locOptions[0])
      {
        // The cast keeps tolower defined for bytes above 127, which a signed char holds as
        // negative values.
        for (char* c = locOptions; *c; ++c)
          *c = char(std::tolower((unsigned char)*c));
        locReadOption(locOptions, "weightthreshold", d.myWeightThreshold);
        locReadOption(locOptions, "windfactor", d.myWindFactor);
      }
      aResult.Add(d);
    }
  }
}
