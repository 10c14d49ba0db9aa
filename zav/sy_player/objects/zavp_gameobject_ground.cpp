/*
 * Answers which colour and material the ground has at a world position, from maps holding one word
 * per pixel: a material table index in the high bits and a colour in the low ones. Init frees old
 * maps, loads the colour and material images into map A, and then makes map B with the same
 * material indices and the tint colours, or lets B share A. GetColor reads A, GetMaterial reads B.
 * The first image accepted fixes the size and scale that later ones must match. The ground
 * constructed last answers the static colour query until it is destroyed.
 */
#include "zavp_gameobject_ground.h"

#include "kc_assert.h"
#include "kc_clamp.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_misc.h"
#include "kc_stringutils.h"
#include "syco_map.h"
#include "syco_missioninfo.h"
#include "syp_hitservices.h"

#include <bit>
#include <cstring>
#include <new>

ZAVP_GameObject_Ground* ZAVP_GameObject_Ground::ourInstance = nullptr;

namespace
{
  const char* locName(const char* aFile)
  {
    return aFile ? aFile : "";
  }

  // A 24-bit pixel's stored bytes b0, b1, b2 as b0 << 16 | b1 << 8 | b2.
  inline uint32_t locColorOf(const unsigned char* aPixel)
  {
    return (uint32_t)aPixel[0] << 16 | (uint32_t)aPixel[1] << 8 | (uint32_t)aPixel[2];
  }

  // A 32-bit pixel (alpha, red, green, blue: the bytes of a big-endian
  // word) as one ARGB word.
  inline uint32_t locValueOf(const unsigned char* aPixel)
  {
    // Copied with memcpy because the pixel bytes need not be aligned for a 32-bit read. Bytes 12
    // 34 56 78 (hex) give 0x12345678 on either byte order.
    uint32_t locWord;
    memcpy(&locWord, aPixel, sizeof(locWord));
    if constexpr (std::endian::native == std::endian::little)
      return __builtin_bswap32(locWord);
    else
      return locWord;
  }

  // The material values met so far and their table indices: open addressing
  // over four times the most entries the table may hold, so that a lookup
  // rarely probes twice.
  class MaterialIndexTable
  {
  public:
    enum
    {
      BITS = 10,
      SLOTS = 1 << BITS,
    };
    // With 255 materials, 4 x 255 = 1020 fits the 1024 slots, so free slots remain and the probing
    // loops end.
    static_assert(SLOTS >= 4 * ZAVP_GameObject_Ground::MAX_MATERIALS, "the index table is too small");

    // A negative index marks a free slot; myValues stays unset and is read only for slots in use.
    MaterialIndexTable()
    {
      for (int& locIndex : myIndices)
        locIndex = -1;
    }
    // The index of aValue, or -1.
    int Find(uint32_t aValue) const
    {
      // Probes onward from the home slot, wrapping from 1023 to 0, until the value or a free slot
      // turns up. A free slot proves absence because entries are never removed.
      for (uint32_t locSlot = Home(aValue);; locSlot = (locSlot + 1) & (SLOTS - 1))
      {
        if (myIndices[locSlot] < 0)
          return -1;
        if (myValues[locSlot] == aValue)
          return myIndices[locSlot];
      }
    }
    // Does not look for an existing entry; SetMaterialMap calls Find first for pixel values.
    void Add(uint32_t aValue, int anIndex)
    {
      uint32_t locSlot = Home(aValue);
      while (myIndices[locSlot] >= 0)
        locSlot = (locSlot + 1) & (SLOTS - 1);
      myValues[locSlot] = aValue;
      myIndices[locSlot] = anIndex;
    }

  private:
    // The product wraps at 32 bits, and its top 10 bits give a slot from 0 to 1023.
    static uint32_t Home(uint32_t aValue) { return (aValue * 0x9E3779B1u) >> (32 - BITS); }

    uint32_t myValues[SLOTS];
    int myIndices[SLOTS];
  };

  KC_Image* locLoad(const char* aFile, int aBitDepth)
  {
    KC_ImageFactory* locFactory = KC_ImageFactory::GetInstance();
    if (!aFile || !aFile[0] || !locFactory)
      return nullptr;
    return locFactory->Load(aFile, aBitDepth);
  }

  void locMapSizeInSamples(int& aWidthOut, int& aHeightOut)
  {
    aWidthOut = ZAVP_GameObject_Ground::DEFAULT_MAP_SIZE;
    aHeightOut = ZAVP_GameObject_Ground::DEFAULT_MAP_SIZE;
    if (const SYCO_Map* locMap = SYCO_Map::GetInstance())
    {
      const SYCO_Map::SizeI locSize = locMap->GetHeightMapSize();
      // Sizes of 1 or less keep the default, as MakeMaps divides by the size minus one.
      if (locSize.x > 1 && locSize.z > 1)
      {
        aWidthOut = locSize.x;
        aHeightOut = locSize.z;
      }
    }
  }
}

ZAVP_GameObject_Ground::ZAVP_GameObject_Ground(ZAVO_CollisionObject* aShape)
  : ZAVP_GameObject_Static(aShape),
    myColorMapA(nullptr),
    myColorMapB(nullptr),
    myWidth(0),
    myHeight(0),
    myXScale(0.0f),
    myZScale(0.0f),
    myMaterials(0, 8)
{
  ourInstance = this;
}

ZAVP_GameObject_Ground::~ZAVP_GameObject_Ground()
{
  FreeMaps();
  myMaterials.RemoveAll();
  if (ourInstance == this)
    ourInstance = nullptr;
}

void ZAVP_GameObject_Ground::FreeMaps()
{
  // Both pointers can name the same array after Init, which must then be deleted once.
  if (myColorMapB != myColorMapA)
    delete[] myColorMapB;
  delete[] myColorMapA;
  myColorMapA = nullptr;
  myColorMapB = nullptr;
}

bool ZAVP_GameObject_Ground::SetMapSize(int aWidth, int aHeight)
{
  return MakeMaps(aWidth, aHeight, true);
}

bool ZAVP_GameObject_Ground::MakeMaps(int aWidth, int aHeight, bool aWhitenFlag)
{
  // Existing maps are not resized: an equal size is a success and a different one an error, until
  // FreeMaps is called.
  if (myColorMapA)
  {
    if (aWidth == myWidth && aHeight == myHeight)
      return true;
    KC_ERROR("A ground map of %d x %d does not fit the ground maps of %d x %d: size mismatch of color tint map and "
             "material map",
             aWidth, aHeight, myWidth, myHeight);
    return false;
  }
  // Multiplied as size_t because 50000 x 50000 already overflows an int.
  if (aWidth <= 0 || aHeight <= 0 || (size_t)aWidth * (size_t)aHeight > KC_Image::MAX_PIXELS)
  {
    KC_ERROR("Cannot make ground maps of %d x %d pixels", aWidth, aHeight);
    return false;
  }
  const size_t locCount = (size_t)aWidth * (size_t)aHeight;
  myColorMapA = new (std::nothrow) uint32_t[locCount];
  if (!myColorMapA)
  {
    KC_ERROR("Out of memory for ground maps of %d x %d pixels", aWidth, aHeight);
    return false;
  }
  int locSamplesX = 0;
  int locSamplesZ = 0;
  locMapSizeInSamples(locSamplesX, locSamplesZ);
  myWidth = aWidth;
  myHeight = aHeight;
  // Pixels per world unit, with height samples 3 units apart: 768 pixels over 513 samples give 768
  // / 1536 = 0.5.
  myXScale = (float)(aWidth / ((locSamplesX - 1) * 3.0));
  myZScale = (float)(aHeight / ((locSamplesZ - 1) * 3.0));
  myMaterials.RemoveAll();
  // Entry 0 has to exist, since GetTableEntry falls back on it and words without a material carry
  // index 0.
  myMaterials.Add(KC_Adler32Hash("GROUND_DEFAULT"));
  // Without whitening the new array is uninitialised, so the caller must write each word before
  // anything reads it.
  if (aWhitenFlag)
    for (size_t i = 0; i < locCount; ++i)
      myColorMapA[i] = WHITE;
  return true;
}

bool ZAVP_GameObject_Ground::SetColorMap(const KC_Image& anImage, const char* aName)
{
  if (anImage.GetBitDepth() != 24)
  {
    KC_ERROR("Ground colour map %s has %u bits per pixel, not 24", locName(aName), anImage.GetBitDepth());
    return false;
  }
  // New maps take every word from the image (material 0), so they need no
  // whitening first.
  const bool locNewFlag = myColorMapA == nullptr;
  if (!MakeMaps((int)anImage.GetWidth(), (int)anImage.GetHeight(), false))
  {
    KC_ERROR("Ground colour map %s not loaded", locName(aName));
    return false;
  }
  const unsigned char* locPixel = anImage.GetData();
  const size_t locCount = (size_t)myWidth * (size_t)myHeight;
  // New words are overwritten whole; existing ones keep their material index, so the colour image
  // may also come after the material image.
  if (locNewFlag)
    for (size_t i = 0; i < locCount; ++i, locPixel += 3)
      myColorMapA[i] = locColorOf(locPixel);
  else
    for (size_t i = 0; i < locCount; ++i, locPixel += 3)
      myColorMapA[i] = (myColorMapA[i] & MATERIAL_MASK) | locColorOf(locPixel);
  return true;
}

bool ZAVP_GameObject_Ground::SetMaterialMap(const KC_Image& anImage, const char* aName)
{
  if (anImage.GetBitDepth() != 32)
  {
    KC_ERROR("Ground material map %s has %u bits per pixel, not 32; not loaded", locName(aName),
             anImage.GetBitDepth());
    return false;
  }
  if (!SetMapSize((int)anImage.GetWidth(), (int)anImage.GetHeight()))
  {
    KC_ERROR("Ground material map %s not loaded", locName(aName));
    return false;
  }
  // Value to index; neighbouring pixels mostly share a material, so the last
  // value is tried first.
  MaterialIndexTable locIndices;
  // Starts from the entries already in the table, so that a known value keeps its index.
  for (int i = 0; i < myMaterials.Count(); ++i)
    locIndices.Add(myMaterials[i], i);
  bool locTooManyFlag = false;
  uint32_t locLastValue = 0;
  uint32_t locLastBits = 0;
  bool locHaveLastFlag = false;
  const unsigned char* locPixel = anImage.GetData();
  const size_t locCount = (size_t)myWidth * (size_t)myHeight;
  for (size_t i = 0; i < locCount; ++i, locPixel += 4)
  {
    const uint32_t locValue = locValueOf(locPixel);
    // The flag is needed because a first pixel of value 0 would otherwise match the initial
    // locLastValue and skip its lookup.
    if (!locHaveLastFlag || locValue != locLastValue)
    {
      int locIndex = locIndices.Find(locValue);
      if (locIndex < 0)
      {
        // The default takes one entry, so 254 further values fit; later ones are not added and
        // share the overflow index.
        if (myMaterials.Count() >= MAX_MATERIALS)
        {
          // Index 255 names no entry; lookups read the default material.
          locTooManyFlag = true;
          locIndex = MAX_MATERIALS;
        }
        else
        {
          locIndex = myMaterials.Count();
          myMaterials.Add(locValue);
          locIndices.Add(locValue, locIndex);
        }
      }
      locLastValue = locValue;
      locLastBits = (uint32_t)locIndex << MATERIAL_SHIFT;
      locHaveLastFlag = true;
    }
    myColorMapA[i] = (myColorMapA[i] & COLOR_MASK) | locLastBits;
  }
  if (locTooManyFlag)
    KC_ERROR("Too many materials in %s", locName(aName));
  return true;
}

bool ZAVP_GameObject_Ground::LoadColorMap(const char* aFile)
{
  KC_Image* locImage = locLoad(aFile, 24);
  if (!locImage)
    return false;
  const bool locResult = SetColorMap(*locImage, aFile);
  delete locImage;
  return locResult;
}

bool ZAVP_GameObject_Ground::LoadMaterials(const char* aFile)
{
  KC_Image* locImage = locLoad(aFile, -1);
  if (!locImage)
    return false;
  const bool locResult = SetMaterialMap(*locImage, aFile);
  delete locImage;
  return locResult;
}

// Needs map A complete and map B not yet allocated, which Init ensures. The tint image is
// optional: when it is missing or of the wrong size, B stays white with A's material indices and
// the result is still true.
bool ZAVP_GameObject_Ground::MakeTintMap(const char* aTintFile)
{
  const size_t locCount = (size_t)myWidth * (size_t)myHeight;
  myColorMapB = new (std::nothrow) uint32_t[locCount];
  if (!myColorMapB)
  {
    KC_ERROR("Out of memory for the ground tint map of %d x %d pixels", myWidth, myHeight);
    return false;
  }
  for (size_t i = 0; i < locCount; ++i)
    myColorMapB[i] = myColorMapA[i] | WHITE;
  KC_Image* locImage = locLoad(aTintFile, 24);
  if (!locImage)
    return true;
  if ((int)locImage->GetWidth() != myWidth || (int)locImage->GetHeight() != myHeight)
    KC_ERROR("%s has incorrect size", aTintFile);
  else
  {
    const unsigned char* locPixel = locImage->GetData();
    for (size_t i = 0; i < locCount; ++i, locPixel += 3)
      myColorMapB[i] = (myColorMapB[i] & MATERIAL_MASK) | locColorOf(locPixel);
  }
  delete locImage;
  return true;
}

bool ZAVP_GameObject_Ground::Init(const char* aColorFile, const char* aMaterialFile, const char* aTintFile)
{
  FreeMaps();
  const bool locColorFlag = LoadColorMap(aColorFile);
  const bool locMaterialFlag = LoadMaterials(aMaterialFile);
  // A failed image is tolerated as long as the other one made the maps. With neither, a white map
  // of the default size and the default material takes their place.
  if (!locColorFlag && !locMaterialFlag && !myColorMapA && !SetMapSize(DEFAULT_MAP_SIZE, DEFAULT_MAP_SIZE))
    return false;
  // One file for both purposes needs one map. This comes after the material load, because B takes
  // its indices from A in both cases.
  if (KC_StrCmpNoCase(locName(aTintFile), locName(aColorFile)) == 0)
  {
    myColorMapB = myColorMapA;
    return true;
  }
  return MakeTintMap(aTintFile);
}

bool ZAVP_GameObject_Ground::InitFromMission(const SYCO_MissionInfo& aMission)
{
  return Init(aMission.GetAutoPropColorMapFile(), aMission.GetHitEffectsSpawnFile(),
              aMission.GetHitEffectsColorTintFile());
}

// Truncates to a pixel and clamps, so positions off the map read the nearest edge. With width 768
// and both scales 0.5, (301, 10) is column 150, row 5, index 5 x 768 + 150 = 3990. The maps must
// exist; the callers check that first.
int ZAVP_GameObject_Ground::GetWordIndex(float anX, float aZ) const
{
  const int locRow = KC_Clamp((int)(aZ * myZScale), 0, myHeight - 1);
  const int locColumn = KC_Clamp((int)(anX * myXScale), 0, myWidth - 1);
  return locRow * myWidth + locColumn;
}

uint32_t ZAVP_GameObject_Ground::GetTableEntry(uint32_t aWord) const
{
  const int locIndex = (int)(aWord >> MATERIAL_SHIFT);
  // An index past the table (more materials than it holds) reads the default.
  return locIndex < myMaterials.Count() ? myMaterials[locIndex] : myMaterials[0];
}

uint32_t ZAVP_GameObject_Ground::GetColor(float anX, float aZ) const
{
  // Without maps the ground is opaque white.
  if (!myColorMapA)
    return 0xFFFFFFFFu;
  return (myColorMapA[GetWordIndex(anX, aZ)] & COLOR_MASK) | ALPHA_OPAQUE;
}

uint32_t ZAVP_GameObject_Ground::GetGroundColor(float anX, float aZ)
{
  return ourInstance ? ourInstance->GetColor(anX, aZ) : 0xFFFFFFFFu;
}

uint32_t ZAVP_GameObject_Ground::GetMaterial(float anX, float aZ, uint32_t* anOutColor) const
{
  // Without maps the material is 0 and anOutColor is left as it was.
  if (!myColorMapB)
    return 0;
  const uint32_t locWord = myColorMapB[GetWordIndex(anX, aZ)];
  if (anOutColor)
    *anOutColor = (locWord & COLOR_MASK) | ALPHA_OPAQUE;
  return GetTableEntry(locWord);
}

bool ZAVP_GameObject_Ground::IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                                           KC_Vector3f& anOutNormal, uint32_t& anOutMaterial, int aCategory,
                                           int aReserved)
{
  // Lines of category 16 pass through the ground, and the out values stay untouched. TestLine
  // makes the same exception, so both queries agree.
  if (aCategory == 16)
    return false;
  return ZAVP_GameObject_Static::IntersectLine(aFrom, aTo, anOutPoint, anOutNormal, anOutMaterial, aCategory,
                                               aReserved);
}

bool ZAVP_GameObject_Ground::TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aCategory, int aReserved)
{
  if (aCategory == 16)
    return false;
  return ZAVP_GameObject_Static::TestLine(aFrom, aTo, aCategory, aReserved);
}

void ZAVP_GameObject_Ground::SpawnDecal(const SYP_EffectType& anEntry, const KC_Vector3f& aPosition)
{
  const SYP_EffectType::DecalInfo* locInfo = anEntry.GetRandomDecalInfo();
  if (!locInfo || !SYP_HitServices::ourDecals)
    return;
  // The divisor is one more than the largest random number, added as a float so that the sum
  // cannot overflow an integer. Size limits of 2 and 4 with a fraction of 0.5 give a decal of size
  // 3.
  const float locRandom = (float)KC_Rand() / ((float)KC_RAND_MAX + 1.0f);
  const float locSize = locInfo->myMinSize + (locInfo->myMaxSize - locInfo->myMinSize) * locRandom;
  SYP_HitServices::ourDecals->CreateGroundDecal(locInfo->myDecalId, locSize, aPosition,
                                                SYP_HitServices::ourDecalLifeTimeGround);
}
