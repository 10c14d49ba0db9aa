// Props masks on the processor: an 8-bit image of the map seen from straight
// above with a pixel set where a prop covers the ground (a vertical ray meets
// one of its meshes or passes close to one of its bones), where a tree's
// crown disc covers it, or where the ground lies at the water level. The
// reference form of the mask; the trees' canopy and coverage images use it
// too. Objects and trees stay the caller's unless handed over as owned.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

#include <cstdint>

class KC_Image;
class KR_MainObject;
class ZA3D_SpeedTreeObject;

class ZA3D_MaskRenderer
{
public:
  struct Cell
  {
    Cell();
    KC_GrowingArray<KR_MainObject*> myObjects;
    KC_GrowingArray<ZA3D_SpeedTreeObject*> myTrees;
    // The cells of the 3 x 3 block around this one inside the grid, itself
    // included (column offset outer, row offset inner).
    KC_GrowingArray<Cell*> myNeighbours;
  };

  // Value written for a tree hit (myValueMode).
  enum
  {
    VALUE_FULL = 0,       // 255
    VALUE_MASK = 1,       // the tree's mask value (its fade) x 255
    VALUE_TOP_HEIGHT = 2  // the height of the tree's top
  };

  ZA3D_MaskRenderer();
  ~ZA3D_MaskRenderer();
  ZA3D_MaskRenderer(const ZA3D_MaskRenderer&) = delete;
  ZA3D_MaskRenderer& operator=(const ZA3D_MaskRenderer&) = delete;

  int GetCellIndex(const KC_Vector3f& aPosition) const;
  Cell& GetCell(const KC_Vector3f& aPosition) { return myCells[GetCellIndex(aPosition)]; }

  void AddMainObject(KR_MainObject* anObject);
  // The renderer deletes the object when it is destroyed.
  void AddOwnedMainObject(KR_MainObject* anObject);
  void AddTree(ZA3D_SpeedTreeObject* aTree);

  // A solid stand-in for an object whose textures are cut by alpha: the
  // cut-out LightWave object's first layer as one mesh, placed where
  // aSource stands. The template "CUTOUT_<file>" is shared while objects
  // on it exist. Null when the file cannot be read or triangulated.
  static KR_MainObject* CreateDummyMainObjectFromLWO(const char* aLWOFile, const KR_MainObject* aSource);

  // A new 8-bit image the caller owns; the region (anX, aY, aW, anH) is in
  // the 513-grid's coordinates, both ends inclusive. Null when the image
  // cannot be made.
  KC_Image* CreateMaskImage(int aWidth, int aHeight, int anX, int aY, int aW, int anH, bool aNoPropsFlag,
                            bool aNoTreesFlag, bool aNoWaterFlag, bool aNoMeshTestFlag);
  // The mask with the mesh test, mirrored in x and saved as a TGA file
  // (".tga" appended unless the name ends in it).
  bool GenerateMask(const char* aFileName, int aWidth, int aHeight, int anX, int aY, int aW, int anH,
                    bool aNoPropsFlag, bool aNoTreesFlag, bool aNoWaterFlag);

  // Settings, set between construction and generation.
  float myTreeRadiusScale;
  int myValueMode;
  bool myMultiplyFlag;
  float myBoneRadius;  // the bone test is off unless above 0
  uint8_t myFillValue;

  // Called when the generation's percent changes; only one mask is made at
  // a time.
  static void (*ourProgressCallback)();

private:
  struct Region;
  void RenderTrees(KC_Image& anImage, const Region& aRegion);
  void RenderProps(KC_Image& anImage, const Region& aRegion, bool aNoMeshTestFlag);
  void RenderWater(KC_Image& anImage, const Region& aRegion);
  bool HitsObject(KR_MainObject& anObject, const KC_Vector3f& aStart, const KC_Vector3f& aDelta,
                  bool aNoMeshTestFlag) const;

  int myGridWidth, myGridHeight;
  float myWorldSizeX, myWorldSizeZ;
  int myNumCellsX, myNumCellsZ;
  float myCellsPerUnitX, myCellsPerUnitZ;
  Cell* myCells;
  KC_GrowingArray<KR_MainObject*> myOwnedObjects;
};
