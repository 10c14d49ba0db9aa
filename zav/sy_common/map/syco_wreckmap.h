// A wreck map: a small rectangle of signed height offsets over the map's
// samples (1/16 world unit each), with a darkening mask for the renderer.
// Shared and reference-counted through a process-wide cache keyed by a name
// that says what made it; the map applies it to its grids in eight steps.
#pragma once

#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>

class SYCO_Map;
class ZAVO_GetYObject;

class SYCO_WreckMap
{
public:
  enum Type
  {
    TYPE_OBJECT_WRECK = 1,     // built from a GetY object
    TYPE_EXPLOSION_BRUSH = 2,  // a crater brush scaled to a radius, unplaced
    TYPE_EXPLOSION = 3,        // a brush placed on the map
  };
  // The flags word.
  enum
  {
    FLAG_DEFORMATION_FINISHED = 0x1,
    FLAG_GRASS_CLEARED = 0x4,
    FLAG_PROPS_CLEARED = 0x10,
  };
  enum
  {
    NUM_STEPS = 8,
    NUM_BLOCKS = 64,
    BLOCK_SAMPLES = 64,
    OBJECT_WRECK_MAX_OFFSET = 96,
  };

  // Every Get and Find that returns a map adds a reference for the caller.
  static SYCO_WreckMap* GetExplosionBrush(float aRadius, int aBrushIndex);
  static SYCO_WreckMap* GetExplosion(float aRadius, int aBrushIndex, const KC_Vector3f& aPosition,
                                     SYCO_WreckMap* aBrush);
  static SYCO_WreckMap* GetObjectWreck(const ZAVO_GetYObject* anObject, const char* aModelName,
                                       const KC_Vector3f& aPosition);
  static SYCO_WreckMap* FindObjectWreck(const char* aModelName, const KC_Vector3f& aPosition);
  static int GetNumCached();

  void AddRef() { ++myRefCount; }
  // Drops one reference; the last one removes the map from the cache and
  // destroys it.
  void Release();
  int GetRefCount() const { return myRefCount; }

  // The offset at a map sample; 0 outside the rectangle.
  int GetOffsetAt(int aColumn, int aRow) const;
  // The darkening mask byte at a map sample (0 without a mask or outside).
  int GetMaskAt(int aColumn, int aRow) const;

  Type GetType() const { return myType; }
  const char* GetName() const { return myName; }
  int GetColumn() const { return myColumn; }
  int GetRow() const { return myRow; }
  int GetWidth() const { return myWidth; }
  int GetHeight() const { return myHeight; }
  const int8_t* GetOffsets() const { return myOffsets; }
  const uint8_t* GetMask() const { return myMask; }
  const uint8_t* GetBlockFlags() const { return myBlockFlags; }
  int GetMaxOffset() const { return myMaxOffset; }
  bool IsFlat() const { return myFlatFlag; }
  SYCO_WreckMap* GetBrush() const { return myBrush; }

  uint32_t myFlags;
  int myStepCount;
  float myLastStepTime;
  int8_t* myAccumulation;  // w x h while the map animates
  int myMaxNegativeOffsetAfterDeform;

  // For the map's tests and tools: a wreck map of the given rectangle, mask
  // and block flags, outside the cache (one reference).
  static SYCO_WreckMap* CreateForMask(int aColumn, int aRow, int aWidth, int aHeight, const uint8_t* aMask,
                                      const uint8_t* someBlockFlags);

private:
  SYCO_WreckMap(Type aType, const char* aName);
  ~SYCO_WreckMap();
  SYCO_WreckMap(const SYCO_WreckMap&) = delete;
  SYCO_WreckMap& operator=(const SYCO_WreckMap&) = delete;

  bool BuildBrush(float aRadius, int aBrushIndex);
  bool BuildObjectWreck(const ZAVO_GetYObject* anObject);
  // Steps of BuildObjectWreck.
  struct ObjectWreckGrid;
  static bool RasteriseObject(const ZAVO_GetYObject& anObject, const SYCO_Map& aGameMap, unsigned char* somePixels,
                              ObjectWreckGrid& aGrid);
  void MarkObjectWreckBlocks(const ObjectWreckGrid& aGrid, const unsigned char* somePixels,
                             const unsigned char* someMaskPixels);
  bool CropObjectWreck(const ObjectWreckGrid& aGrid, const unsigned char* somePixels,
                       const unsigned char* someMaskPixels);
  void StoreInCache();

  int myRefCount;
  Type myType;
  KC_String myName;
  int myColumn;
  int myRow;
  int myWidth;
  int myHeight;
  int8_t* myOffsets;  // owned unless a type-3 map shares its brush's
  uint8_t* myMask;
  SYCO_WreckMap* myBrush;
  int myMaxOffset;
  uint8_t myBlockFlags[NUM_BLOCKS];
  bool myFlatFlag;
  bool myCachedFlag;
};
