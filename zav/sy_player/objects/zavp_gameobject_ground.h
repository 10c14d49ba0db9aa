// The single ground object of the map. Besides taking hits like any static
// object, it holds two maps over the terrain: colour map A, whose colours
// the automatic props take, and tint map B, whose colours and material
// indices tracks and hit effects read. A map word keeps a colour in bits 0-23
// and an index into the material table in bits 24-31.
#pragma once

#include "kc_growingarray.h"
#include "zavp_gameobject_static.h"

#include <cstdint>

class KC_Image;
class SYCO_MissionInfo;

class ZAVP_GameObject_Ground : public ZAVP_GameObject_Static
{
public:
  enum : uint32_t
  {
    // Bits of a map word.
    COLOR_MASK = 0x00FFFFFFu,
    MATERIAL_SHIFT = 24,
    MATERIAL_MASK = 0xFFu << MATERIAL_SHIFT,
    ALPHA_OPAQUE = 0xFF000000u,
    WHITE = 0x00FFFFFFu,
  };
  static_assert((COLOR_MASK & MATERIAL_MASK) == 0, "colour and material bits overlap");

  enum
  {
    // The table holds the default entry and at most 254 image values.
    MAX_MATERIALS = 255,
    DEFAULT_MAP_SIZE = 513,
  };

  explicit ZAVP_GameObject_Ground(ZAVO_CollisionObject* aShape);
  ~ZAVP_GameObject_Ground() override;

  static ZAVP_GameObject_Ground* GetInstance() { return ourInstance; }

  // Frees both maps, loads the colour and the material image (513 x 513
  // white maps of material 0 when neither loads) and makes map B: map A
  // itself when the tint file is the colour file, else a white copy that
  // takes the tint image's colours. False only when memory runs out.
  bool Init(const char* aColorFile, const char* aMaterialFile, const char* aTintFile);
  // The same with the map's "myAutoPropColorMapFile", "myHitEffectsSpawnFile"
  // and "myHitEffectsColorTintFile".
  bool InitFromMission(const SYCO_MissionInfo& aMission);

  bool LoadColorMap(const char* aFile);
  bool LoadMaterials(const char* aFile);
  // The first call sizes and whitens map A; later ones only check the size.
  bool SetMapSize(int aWidth, int aHeight);
  // The colours of a 24-bit image (its size must be the maps'), into map A.
  bool SetColorMap(const KC_Image& anImage, const char* aName);
  // The material indices of a 32-bit image, into map A.
  bool SetMaterialMap(const KC_Image& anImage, const char* aName);

  // Map A's colour at the world position with alpha 0xFF; white without map.
  uint32_t GetColor(float anX, float aZ) const;
  // The same of the current ground object; white when there is none. The
  // client layer hands it to the 3D layer's automatic props.
  static uint32_t GetGroundColor(float anX, float aZ);
  // The material value under the world position from map B (0 without map);
  // anOutColor gets map B's colour there with alpha 0xFF.
  uint32_t GetMaterial(float anX, float aZ, uint32_t* anOutColor = nullptr) const;

  int GetWidth() const { return myWidth; }
  int GetHeight() const { return myHeight; }
  const uint32_t* GetColorMap() const { return myColorMapA; }
  const uint32_t* GetTintMap() const { return myColorMapB; }
  bool IsTintMapShared() const { return myColorMapB && myColorMapB == myColorMapA; }
  int GetNumMaterials() const { return myMaterials.Count(); }
  uint32_t GetMaterialValue(int anIndex) const { return myMaterials[anIndex]; }

  // ---- Overrides -----------------------------------------------------------------------
  const char* GetClassName() const override { return "ZAVP_GameObject_Ground"; }
  const char* GetTypeName() const override { return "Ground"; }
  // Projectiles of category 16 pass through the ground.
  bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                     KC_Vector3f& anOutNormal, uint32_t& anOutMaterial, int aCategory, int aReserved) override;
  using ZAVP_GameObject_Static::IntersectLine;
  bool TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aCategory, int aReserved) override;
  void SpawnDecal(const SYP_EffectType& anEntry, const KC_Vector3f& aPosition) override;

private:
  void FreeMaps();
  // SetMapSize, with whitening of new maps left out when the caller fills
  // every word itself.
  bool MakeMaps(int aWidth, int aHeight, bool aWhitenFlag);
  bool MakeTintMap(const char* aTintFile);
  int GetWordIndex(float anX, float aZ) const;
  uint32_t GetTableEntry(uint32_t aWord) const;

  uint32_t* myColorMapA;
  uint32_t* myColorMapB;
  int myWidth;
  int myHeight;
  float myXScale;
  float myZScale;
  KC_GrowingArray<unsigned int> myMaterials;

  static ZAVP_GameObject_Ground* ourInstance;
};
