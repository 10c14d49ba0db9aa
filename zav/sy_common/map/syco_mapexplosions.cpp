// The map's explosion brush atlas and its hit-effect table: which crater an
// impact on a ground material leaves.
#include "syco_map.h"

#include "syco_groundeffect.h"
#include "syco_missioninfo.h"

#include "kc_debug.h"
#include "kc_image.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "zek.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace
{
  const char* const locDefaultNormalsAtlas = "ground/explosionbrushes/explosion_atlas_normals.tga";
  const char* const locDefaultGetYAtlas = "ground/explosionbrushes/explosion_atlas_gety.tga";
  const char* const locDefaultAtlasText = "ground/explosionbrushes/explosion_atlas.txt";
  // Material indices are stored in one byte. The default material counts towards this limit, so
  // the highest index is 254.
  const int locMaxMaterials = 255;
  // Tied to the 511 in the sscanf format of locParseAtlasText; the buffers are one longer for the
  // closing zero. These have to change together.
  const int locMaxAtlasLine = 511;

  // Null and empty text both count as not given. The result is one of the two arguments, not a
  // copy, so it lasts only as long as they do.
  const char* locValueOr(const char* aValue, const char* aDefault)
  {
    return aValue && aValue[0] ? aValue : aDefault;
  }

  // One line of the atlas text: comment cut, blanks trimmed, lower-cased.
  KC_String locCleanLine(const char* aStart, const char* anEnd)
  {
    if (anEnd > aStart && anEnd[-1] == '\r')
      --anEnd;
    // The comment is cut before the blanks are trimmed, so the spaces in front of it go as well. A
    // line that holds nothing but a comment ends up empty and matches neither form the parser
    // looks for.
    for (const char* p = aStart; p + 1 < anEnd; ++p)
      if (p[0] == '/' && p[1] == '/')
      {
        anEnd = p;
        break;
      }
    // The cast matters: isspace and tolower are undefined for negative values, which a plain char
    // can hold for bytes above 127.
    while (aStart < anEnd && isspace((unsigned char)*aStart))
      ++aStart;
    while (anEnd > aStart && isspace((unsigned char)anEnd[-1]))
      --anEnd;
    if (anEnd - aStart > locMaxAtlasLine)
      anEnd = aStart + locMaxAtlasLine;
    char locLine[locMaxAtlasLine + 1];
    const size_t locLength = (size_t)(anEnd - aStart);
    // Lower case lets the parser find its keyword in any spelling. Brush names are stored
    // lower-cased as a result, so a lookup by name has to ignore case, as locReadHitEffectEntry
    // does.
    for (size_t i = 0; i < locLength; ++i)
      locLine[i] = (char)tolower((unsigned char)aStart[i]);
    locLine[locLength] = 0;
    return KC_String(locLine);
  }
}

// An index outside the array gives null, so callers have to test the result. The same index in
// GetExplosionBrushGetY gives the image cut from the same rectangle, since locCutBrushes adds to
// both arrays together.
const KC_Image* SYCO_Map::GetExplosionBrushNormals(int anIndex) const
{
  return anIndex >= 0 && anIndex < myNukeDarkeningBrushes_NormalsAndAtten.Count()
           ? myNukeDarkeningBrushes_NormalsAndAtten[anIndex]
           : nullptr;
}

const KC_Image* SYCO_Map::GetExplosionBrushGetY(int anIndex) const
{
  return anIndex >= 0 && anIndex < myNukeDarkeningBrushes_GetYOffsets.Count()
           ? myNukeDarkeningBrushes_GetYOffsets[anIndex]
           : nullptr;
}

// The pointer leads into the array itself and is good only while the array stays unchanged.
const SYCO_Map::AtlasRect* SYCO_Map::GetExplosionBrushAtlasRect(int anIndex) const
{
  return anIndex >= 0 && anIndex < myNukeDarkeningBrushes_AtlasUVs.Count() ? &myNukeDarkeningBrushes_AtlasUVs[anIndex]
                                                                           : nullptr;
}

// Values the map leaves out or leaves empty are replaced by the default files in
// LoadExplosionBrushFiles.
bool SYCO_Map::LoadExplosionBrushes(SYCO_MissionInfo& aMissionInfo)
{
  return LoadExplosionBrushFiles(aMissionInfo.GetMapValue("myExplosionBrushNormalAndAlphaLowres"),
                                 aMissionInfo.GetMapValue("myExplosionBrushGetY"),
                                 aMissionInfo.GetMapValue("myExplosionBrushAtlasUVs"));
}

namespace
{
  // The atlas text: its "atlassize: w h" line and one quoted name with its
  // rectangle per brush line; other lines are passed over.
  void locParseAtlasText(const char* aText, const char* anEnd, SYCO_Map::SizeI& anAtlasSize,
                         KC_GrowingArray<SYCO_Map::AtlasRect>& someRects)
  {
    // A null text runs no pass at all. A last line without a newline ends at the end of the
    // buffer.
    for (const char* p = aText; p && p < anEnd;)
    {
      const char* locLineEnd = static_cast<const char*>(memchr(p, '\n', (size_t)(anEnd - p)));
      if (!locLineEnd)
        locLineEnd = anEnd;
      const KC_String locLine = locCleanLine(p, locLineEnd);
      p = locLineEnd + 1;
      if (strncmp(locLine, "atlassize", 9) == 0)
      {
        // A line that can't be read leaves the size at the zeros the caller set, and the caller
        // refuses a size of 0.
        sscanf(locLine, "atlassize: %d %d", &anAtlasSize.x, &anAtlasSize.z);
        continue;
      }
      char locName[locMaxAtlasLine + 1];
      SYCO_Map::AtlasRect locRect{0, 0, 0, 0, KC_String()};
      // All five fields must be present. The line "crater" 0 128 64 32 gives x = 0, y = 128, w =
      // 64 and h = 32; a line with a number missing is dropped without a report.
      if (sscanf(locLine, "\"%511[^\"]\" %d %d %d %d", locName, &locRect.x, &locRect.y, &locRect.w, &locRect.h) == 5)
      {
        locRect.myName = locName;
        someRects.Add(locRect);
      }
    }
  }

  // Each atlas rectangle, scaled from the atlas size to the images and
  // clipped to them, cut out of both images; rectangles left empty are skipped.
  void locCutBrushes(const KC_Image& aNormals, const KC_Image& aGetY, const SYCO_Map::SizeI& anAtlasSize,
                     const KC_GrowingArray<SYCO_Map::AtlasRect>& someRects, KC_GrowingArray<KC_Image*>& someNormalsOut,
                     KC_GrowingArray<KC_Image*>& someGetYOut)
  {
    // The atlas size must be positive, which the caller checks before this division. The second
    // image is cut with the measures of the first, so both must have the same size.
    const float sx = (float)aNormals.GetWidth() / (float)anAtlasSize.x;
    const float sy = (float)aNormals.GetHeight() / (float)anAtlasSize.z;
    for (const SYCO_Map::AtlasRect& r : someRects)
    {
      // An atlas described as 1024 wide with an image 512 wide has a scale of 0.5: a rectangle at
      // x = 100 with a width of 64 is cut at 50 with a width of 32.
      const int x = (int)((float)r.x * sx);
      const int y = (int)((float)r.y * sy);
      int w = (int)((float)r.w * sx);
      int h = (int)((float)r.h * sy);
      if (x < 0 || y < 0 || x >= (int)aNormals.GetWidth() || y >= (int)aNormals.GetHeight())
        continue;
      // A rectangle that reaches past the far edge is shortened: at x = 500 with a width of 32 in
      // an image 512 wide, 12 columns remain.
      w = x + w > (int)aNormals.GetWidth() ? (int)aNormals.GetWidth() - x : w;
      h = y + h > (int)aNormals.GetHeight() ? (int)aNormals.GetHeight() - y : h;
      if (w <= 0 || h <= 0)
        continue;
      KC_Image* locNormalsCut = aNormals.CreateSubImage((unsigned)x, (unsigned)y, (unsigned)w, (unsigned)h);
      KC_Image* locGetYCut = aGetY.CreateSubImage((unsigned)x, (unsigned)y, (unsigned)w, (unsigned)h);
      // Both cuts are kept or neither is, so the two arrays stay equally long and an index means
      // the same brush in both. From here on the arrays hold the only pointers to the cuts.
      if (locNormalsCut && locGetYCut)
      {
        someNormalsOut.Add(locNormalsCut);
        someGetYOut.Add(locGetYCut);
      }
      else
      {
        delete locNormalsCut;
        delete locGetYCut;
      }
    }
  }
}

bool SYCO_Map::LoadExplosionBrushFiles(const char* aNormalsFile, const char* aGetYFile, const char* anAtlasFile)
{
  KC_ASSERT_TEXT(myNukeDarkeningBrushes_NormalsAndAtten.Count() == 0,
                 "myNukeDarkeningBrushes_NormalsAndAtten.Count()==0");
  KC_ASSERT_TEXT(myNukeDarkeningBrushes_GetYOffsets.Count() == 0, "myNukeDarkeningBrushes_GetYOffsets.Count()==0");
  KC_ASSERT_TEXT(myNukeDarkeningBrushes_AtlasUVs.Count() == 0, "myNukeDarkeningBrushes_AtlasUVs.Count()==0");
  // Loading works only into empty arrays. A second call would append to the first set and shift
  // what the indices stand for, so it fails without touching anything.
  if (myNukeDarkeningBrushes_NormalsAndAtten.Count() || myNukeDarkeningBrushes_GetYOffsets.Count() ||
      myNukeDarkeningBrushes_AtlasUVs.Count())
    return false;

  // The two atlas images, of one size.
  const char* locNormalsFile = locValueOr(aNormalsFile, locDefaultNormalsAtlas);
  const char* locGetYFile = locValueOr(aGetYFile, locDefaultGetYAtlas);
  std::unique_ptr<KC_Image> locNormals(KC_Image::Load(locNormalsFile, 32));
  std::unique_ptr<KC_Image> locGetY(KC_Image::Load(locGetYFile, 8));
  // The two files are checked separately, so one run reports both when both are missing.
  if (!locNormals)
    KC_ERROR("REZUVID: Couldn't load explosion brush atlas myExplosionBrushNormalAndAlphaLowres file: \"%s\"!",
             locNormalsFile);
  if (!locGetY)
    KC_ERROR("REZUVID: Couldn't load explosion brush atlas myExplosionBrushGetY file: \"%s\"!", locGetYFile);
  if (!locNormals || !locGetY)
    return false;
  // locCutBrushes applies one set of rectangles to both images and depends on this check.
  if (locNormals->GetWidth() != locGetY->GetWidth() || locNormals->GetHeight() != locGetY->GetHeight())
  {
    KC_ERROR("REZUVID: Explosion brush atlas for normals and gety doesn't match (myExplosionBrushGetY and "
             "myExplosionBrushNormalAndAlphaLowres) files: '%s' and '%s'",
             locGetYFile, locNormalsFile);
    return false;
  }

  // The atlas text.
  const char* locAtlasFile = locValueOr(anAtlasFile, locDefaultAtlasText);
  KF_File locFile;
  if (!locFile.Open(locAtlasFile, KF_File::OPEN_READ))
  {
    KC_ERROR("REZUVID: Couldn't open atlas file '%s'", locAtlasFile);
    return false;
  }
  // The text is read straight from the file's buffer, so locFile has to live until parsing is
  // done. A null buffer gives no lines and ends at the size check below.
  const char* locText = reinterpret_cast<const char*>(locFile.GetBuffer());
  const char* locTextEnd = locText ? locText + locFile.GetSize() : nullptr;
  SizeI locAtlasSize{0, 0};
  locParseAtlasText(locText, locTextEnd, locAtlasSize, myNukeDarkeningBrushes_AtlasUVs);
  if (locAtlasSize.x <= 0 || locAtlasSize.z <= 0)
  {
    KC_ERROR("REZUVID: Explosion brush atlas file '%s' has no usable atlassize (%d x %d)", locAtlasFile,
             locAtlasSize.x, locAtlasSize.z);
    // The rectangles parsed so far are removed again, so the arrays are empty as before and a
    // later call can still succeed.
    myNukeDarkeningBrushes_AtlasUVs.RemoveAll();
    return false;
  }
  myAtlasUVDefinitionSize = locAtlasSize;

  locCutBrushes(*locNormals, *locGetY, locAtlasSize, myNukeDarkeningBrushes_AtlasUVs,
                myNukeDarkeningBrushes_NormalsAndAtten, myNukeDarkeningBrushes_GetYOffsets);
  KC_ASSERT(myNukeDarkeningBrushes_NormalsAndAtten.Count() == myNukeDarkeningBrushes_GetYOffsets.Count());
  if (myNukeDarkeningBrushes_NormalsAndAtten.Count() == 0)
  {
    KC_ERROR("REZUVID: Explosion brush missing, needs at least 1 on both server and client (map velm: "
             "myExplosionBrushGetY and myExplosionBrushNormalAndAlphaLowres)");
    return false;
  }
  return true;
}

// ---- Hit effects ----------------------------------------------------------------------------

bool SYCO_Map::LoadHitEffects(SYCO_MissionInfo& aMissionInfo)
{
  // The brush atlas has to be loaded before this, because crater images are looked up by name in
  // its rectangles. With an empty atlas each name is reported as unknown and no entry leaves a
  // crater.
  return LoadHitEffectFiles(aMissionInfo.GetMapValue("myHitEffectsSpawnFile"),
                            aMissionInfo.GetMapValue("myHitEffectsFile"));
}

namespace
{
  // One index per sample into the material hashes, the default first; a
  // sample past the limit of materials takes the default. True when some did.
  bool locFillMaterialMap(const uint8_t* somePixels, size_t aCount, uint8_t* someMap,
                          KC_GrowingArray<uint32_t>& someMaterials)
  {
    // Entry 0 is the default, so a map value of 0 means the default material. After it the values
    // follow in the order they first appear: pixels A, B, A are stored as 1, 2, 1, unless one of
    // them equals the default's hash.
    someMaterials.RemoveAll();
    someMaterials.Add(KC_Adler32Hash("GROUND_DEFAULT"));
    bool locTooMany = false;
    for (size_t i = 0; i < aCount; ++i)
    {
      uint32_t locValue;
      // A pixel's four bytes are themselves a material hash, which GetHitEffect compares with the
      // hash of an entry's material name. Copying them avoids a misaligned read and takes the
      // bytes in the machine's own order.
      memcpy(&locValue, somePixels + i * 4, 4);
      int locIndex = someMaterials.Find(locValue);
      if (locIndex < 0)
      {
        if (someMaterials.Count() < locMaxMaterials)
        {
          someMaterials.Add(locValue);
          locIndex = someMaterials.Count() - 1;
        }
        else
        {
          // Beyond the limit a sample falls back to the default material.
          locTooMany = true;
          locIndex = 0;
        }
      }
      someMap[i] = (uint8_t)locIndex;
    }
    return locTooMany;
  }

  // One material entry of a hit effect, its crater images looked up by name
  // in the crater atlas (names it lacks are reported).
  SYCO_Map::HitEffectEntry* locReadHitEffectEntry(const Zek& aNode, const char* anEffectName,
                                                  const KC_GrowingArray<SYCO_Map::AtlasRect>& someAtlas)
  {
    // The entry belongs to the caller; null means there was no memory for it.
    SYCO_Map::HitEffectEntry* locEntry = new (std::nothrow) SYCO_Map::HitEffectEntry;
    if (!locEntry)
      return nullptr;
    locEntry->myMaterial = locValueOr(aNode.GetMemberValue("myMaterial", 2), "");
    locEntry->myMaterialHash = KC_Adler32Hash(locEntry->myMaterial);
    locEntry->myCraterMinRadius = aNode.GetMemberValueFloat("myCraterMinRadius", 2);
    locEntry->myCraterMaxRadius = aNode.GetMemberValueFloat("myCraterMaxRadius", 2);
    const Zek* locImages = aNode.GetMember("myCraterImages", 2);
    const int locNumImages = locImages ? locImages->GetNumMembers() : 0;
    for (int k = 0; k < locNumImages; ++k)
    {
      const Zek* locImageNode = locImages->GetMember((unsigned)k);
      const char* locBrushName = locImageNode ? locImageNode->GetValue() : nullptr;
      int locBrush = -1;
      // The first name that matches wins, so of two brushes with the same name only the earlier
      // can be reached. A name that is not found is reported and left out, which can make the
      // brush list shorter than the image list.
      for (int b = 0; locBrushName && b < someAtlas.Count(); ++b)
        if (KC_StrCmpNoCase(someAtlas[b].myName, locBrushName) == 0)
        {
          locBrush = b;
          break;
        }
      if (locBrush < 0)
        KC_ERROR("ARTTEAM: Hit effect: %s uses crater brush: %s, which doesn't exist in crater atlas!", anEffectName,
                 locBrushName ? locBrushName : "");
      else
        locEntry->myCraterBrushes.Add(locBrush);
    }
    // A crater needs at least one known brush and a minimum radius of 2 or more. An entry with a
    // minimum of 1.5 leaves none, however large its maximum is.
    locEntry->myHasCraterFlag = locEntry->myCraterBrushes.Count() > 0 && locEntry->myCraterMinRadius >= 2.0f;
    return locEntry;
  }

  // One hit effect: its name, its kind by name and its material entries.
  SYCO_Map::HitEffect* locReadHitEffect(const Zek& aNode, const KC_GrowingArray<SYCO_Map::AtlasRect>& someAtlas)
  {
    SYCO_Map::HitEffect* locEffect = new (std::nothrow) SYCO_Map::HitEffect;
    if (!locEffect)
      return nullptr;
    locEffect->myName = locValueOr(aNode.GetMemberValue("myName", 2), "");
    // The test for NUKE comes first, so a name that contains both words gets kind 1. Names with
    // neither get 0.
    locEffect->myKind = KC_StrFindNoCase(locEffect->myName, "NUKE")     ? 1
                        : KC_StrFindNoCase(locEffect->myName, "NAPALM") ? 2
                                                                        : 0;
    const Zek* locEntries = aNode.GetMember("myHitEffects", 2);
    const int locNumEntries = locEntries ? locEntries->GetNumMembers() : 0;
    for (int j = 0; j < locNumEntries; ++j)
    {
      const Zek* locEntryNode = locEntries->GetMember((unsigned)j);
      SYCO_Map::HitEffectEntry* locEntry =
        locEntryNode ? locReadHitEffectEntry(*locEntryNode, locEffect->myName.GetString(), someAtlas) : nullptr;
      // Null entries are never added, so GetHitEffect can follow the pointers in the list without
      // testing them.
      if (locEntry)
        locEffect->myEntries.Add(locEntry);
    }
    return locEffect;
  }
}

bool SYCO_Map::LoadHitEffectFiles(const char* aSpawnFile, const char* anEffectsFile)
{
  // Without a spawn map nothing is changed and no error is reported.
  if (!aSpawnFile || !aSpawnFile[0])
    return false;
  std::unique_ptr<KC_Image> locImage(KC_Image::Load(aSpawnFile));
  if (!locImage)
    return false;
  // The map's own data: a wrong image is reported, not asserted.
  if (locImage->GetBitDepth() != 32 || (int)locImage->GetWidth() != myHeightMapSize.x ||
      (int)locImage->GetHeight() != myHeightMapSize.z)
  {
    KC_ERROR("REZUVID: hiteffectspawnmap is not 513x513!");
    if (locImage->GetBitDepth() != 32)
      KC_DEBUG("The hit-effect spawn map %s has %d bits a pixel; 32 are read", aSpawnFile, int(locImage->GetBitDepth()));
    return false;
  }

  // The material map: one index per sample into the list of material hashes.
  const size_t locCount = (size_t)myHeightMapSize.x * (size_t)myHeightMapSize.z;
  // The material map is replaced before the effects are read, so a return of false further down
  // can leave a new map in place. If the allocation fails the pointer is null, which GetHitEffect
  // tests for.
  delete[] myMaterialMap;
  myMaterialMap = new (std::nothrow) uint8_t[locCount];
  if (!myMaterialMap)
    return false;
  if (locFillMaterialMap(locImage->GetData(), locCount, myMaterialMap, myMaterials))
    KC_ERROR("TOO MANY MATERIALS IN %s", aSpawnFile);

  KC_ASSERT_TEXT(myHitEffects.Count() == 0, "myHitEffects.Count() == 0");
  // Effects are read only into an empty list, as ground effects refer to them by position. When no
  // effects file is named, the result is false although the material map has been filled.
  if (myHitEffects.Count() != 0 || !anEffectsFile || !anEffectsFile[0])
    return false;
  std::unique_ptr<Zek> locDocument(Zek::Create(anEffectsFile, false));
  if (!locDocument)
  {
    KC_ERROR("REZUVID: Couldn't read the hit effects file '%s'", anEffectsFile);
    return false;
  }
  const Zek* locList = locDocument->GetMember("myHitEffects", 2);
  // A document without the list counts as having no effects and still loads successfully.
  const int locNumEffects = locList ? locList->GetNumMembers() : 0;
  for (int i = 0; i < locNumEffects; ++i)
  {
    const Zek* locNode = locList->GetMember((unsigned)i);
    HitEffect* locEffect = locNode ? locReadHitEffect(*locNode, myNukeDarkeningBrushes_AtlasUVs) : nullptr;
    if (locEffect)
      myHitEffects.Add(locEffect);
  }
  return true;
}

// Picks brush and radii from the material under the position. The request's brush and radius
// fields are written only when the result is true; on false they keep their old values.
bool SYCO_Map::GetHitEffect(SYCO_GroundEffect& aRequest) const
{
  if (aRequest.myHitEffectIndex < 0 || aRequest.myHitEffectIndex >= myHitEffects.Count() || !myMaterialMap)
    return false;
  const HitEffect* locEffect = myHitEffects[aRequest.myHitEffectIndex];
  // The position has to be inside the map before it is turned into a sample, because the column
  // and row index the material map directly.
  if (locEffect->myEntries.Count() == 0 || !IsInside(aRequest.myPosition))
    return false;
  int c = 0;
  int r = 0;
  WorldToSample(aRequest.myPosition, c, r);
  const int locMaterialIndex = myMaterialMap[(size_t)r * (size_t)myHeightMapSize.x + (size_t)c];
  const uint32_t m = locMaterialIndex < myMaterials.Count() ? myMaterials[locMaterialIndex] : 0;
  // The variation comes from the sample's coordinates and not from a random number, so a hit on
  // the same sample gives the same crater each time. Column 20 and row 5 give 25 % 11 = 3 and t =
  // 0.3; t runs from 0 to 1 in steps of 0.1.
  const float t = (float)((c + r) % 11) * 0.1f;
  // The first entry serves any material that has no entry of its own, so the order of entries in
  // the file matters.
  const HitEffectEntry* locEntry = locEffect->myEntries[0];
  for (const HitEffectEntry* e : locEffect->myEntries)
    if (e->myMaterialHash == m)
    {
      locEntry = e;
      break;
    }
  if (!locEntry->myHasCraterFlag || locEntry->myCraterBrushes.Count() == 0)
    return false;
  // For the same sample and two brushes, 25 % 2 picks the second one. Radii from 4 to 10 with t =
  // 0.3 give 5.8, and an outer radius of 8.7.
  aRequest.myBrushIndex = locEntry->myCraterBrushes[(c + r) % locEntry->myCraterBrushes.Count()];
  aRequest.myRadius = locEntry->myCraterMinRadius + (locEntry->myCraterMaxRadius - locEntry->myCraterMinRadius) * t;
  aRequest.myOuterRadius = 1.5f * aRequest.myRadius;
  return true;
}

// An index outside the list gives 0, the same as an effect whose name holds neither word. Only an
// index that is too high trips the assertion; a negative one passes it and gets 0 quietly.
int SYCO_Map::GetHitEffectKind(const SYCO_GroundEffect& anEffect) const
{
  KC_ASSERT_TEXT(anEffect.myHitEffectIndex < myHitEffects.Count(),
                 "aGroundEffect->myHitEffectIndex < myHitEffects.Count()");
  if (anEffect.myHitEffectIndex < 0 || anEffect.myHitEffectIndex >= myHitEffects.Count())
    return 0;
  return myHitEffects[anEffect.myHitEffectIndex]->myKind;
}
