// The grass: layers of blades placed once from a weight map over the whole
// map, kept packed in 16 bytes each and sorted into 20 x 20 patches, drawn
// every frame as camera-facing quads expanded into the dynamic buffers; the
// manager that lists the layers; and the wind target into which the wind
// sources near the camera are drawn as animated discs, shared by the grass
// and the water.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"
#include "kr_camera.h"
#include "za3d_utilities.h"

#include <cstdint>

class KR_CustomShader;
class KR_SurfaceInstance;
class KR_Texture;
struct KR_VertexShaderVariant;

// One blade; these 16 bytes are also the first half of each of its vertices.
struct ZA3D_GrassBlade
{
  int16_t myX;       // world x * 18
  int16_t myY;       // ground height * 128
  int16_t myZ;       // world z * 18
  uint16_t myCorner; // 16 (+ corner in a vertex)
  uint8_t mySlopeX;
  uint8_t myWindPhase;
  uint8_t mySize;
  uint8_t mySlopeZ;
  uint16_t myRegister; // 26 + 4 * variant (+ corner in a vertex)
  uint16_t myUnused;
};
static_assert(sizeof(ZA3D_GrassBlade) == 16, "a grass blade is 16 bytes");

// Packs one blade at (x, y, z) with its ground normal and weight-map byte.
ZA3D_GrassBlade ZA3D_PackGrassBlade(float anX, float aY, float aZ, const KC_Vector3f& aNormal, int aWeight,
                                    int aVariant);

struct ZA3D_GrassPatch
{
  ZA3D_GrassPatch();
  KC_Vector3f myCenter;
  KC_GrowingArray<ZA3D_GrassBlade> myBlades;
};

// 0.5 + 0.5 x the current view's LOD scale, 1 without a view.
float ZA3D_GetGrassLodScale();

class ZA3D_GrassContainer : public KR_Camera
{
public:
  enum
  {
    PATCHES_PER_SIDE = 20,
    NUM_PATCHES = PATCHES_PER_SIDE * PATCHES_PER_SIDE,
    NUM_REGISTERS = 96,
    FIRST_TEXCOORD_REGISTER = 26,
    MAX_PICTURES = 8,
    // One batch of the dynamic buffers.
    BATCH_VERTICES = 32768,
    BATCH_INDICES = 49152,
    BATCH_LIMIT = 32764,
  };

  // The new layer, registered with the manager, or null (logged) when the
  // data or a resource it needs is missing.
  static ZA3D_GrassContainer* Create(const ZA3D_GrassCreateData* aCreateData);
  ~ZA3D_GrassContainer();
  ZA3D_GrassContainer(const ZA3D_GrassContainer&) = delete;
  ZA3D_GrassContainer& operator=(const ZA3D_GrassContainer&) = delete;

  int GetPatchIndex(const KC_Vector3f& aPosition) const;
  void Render();
  void Cull(float anUnused);

  const ZA3D_GrassPatch& GetPatch(int anIndex) const { return myPatches[anIndex]; }
  ZA3D_GrassPatch& GetPatchForEditing(int anIndex) { return myPatches[anIndex]; }
  int GetBladeCount() const { return myBladeCount; }
  int GetBladeMemory() const { return myBladeMemory; }
  int GetNumTexcoords() const { return myNumTexcoords; }
  const float* GetTexcoordTable() const { return &myTexcoords[0][0]; }
  const float* GetChannelMask() const { return myChannelMask; }
  const float* GetConstants() const { return &myConstants[0][0]; }
  float GetPatchRadius() const { return myPatchRadius; }
  float GetHeightFade() const { return myHeightFade; }
  KR_SurfaceInstance* GetSurfaceInstance() const { return mySurfaceInstance; }
  int GetCpuQuads() const { return myCpuQuads; }
  int GetGpuQuads() const { return myGpuQuads; }
  int GetCpuDrawCalls() const { return myCpuDrawCalls; }
  int GetGpuDrawCalls() const { return myGpuDrawCalls; }
  // The registers the last frame uploaded.
  int GetUploadedRegisters() const { return myUploadedRegisters; }

  // Four vertices per blade: the corner and the picture register move on.
  static void ExpandBlades(const ZA3D_GrassBlade* someBlades, int aCount, ZA3D_GrassBlade* someVertices);
  // The layer's vertex program.
  static const char* GetHlslSource();

private:
  friend class ZA3D_GrassManager;
  ZA3D_GrassContainer();
  void SetupTexcoords(int aNumPictures);
  bool GenerateBlades(const ZA3D_GrassCreateData* aCreateData, float aThreshold);
  bool CreateSurfaceAndShader(ZA3D_GrassCreateData& aCreateData);
  void FillConstants(const KC_Vector3f& aCamera, const KC_Vector3f& aCameraAtGround);
  static void WriteQuadIndices(int aBladeCount, int aFirstVertex, uint16_t* someIndices);

  ZA3D_GrassPatch* myPatches;
  int myWeightMapWidth, myWeightMapHeight;
  float myPatchRadius;
  float myInversePatchSizeX, myInversePatchSizeZ;
  float myPatchSizeX, myPatchSizeZ;
  KR_SurfaceInstance* mySurfaceInstance;
  KR_CustomShader* myShader;
  float myTint[4];
  float myFadeDistance;
  float myHeightFadeStart, myHeightFadeEnd;
  float myWindFactor;
  float myBladeWidth, myBladeHeight;
  int myBladeCount;
  int myNumTexcoords;
  float myTexcoords[64][4];
  float (*myConstants)[4];
  float myChannelMask[3];
  int myBladeMemory;
  int myCpuQuads, myGpuQuads, myCpuDrawCalls, myGpuDrawCalls;
  float myHeightFade;
  int myUploadedRegisters;
  int myTextureBytes;
};

class ZA3D_GrassManager
{
public:
  static ZA3D_GrassManager* GetInstance() { return ourInstance; }
  // Destroys every layer and the manager; nothing without a manager.
  static void DestroyAll();
  // The grass step of the frame.
  void Render();
  // Removes the blades on cells whose byte is above 32.
  void RemoveGrassUnderMask(const uint8_t* aMap, int aWidth, int aHeight, float aCellSize,
                            const uint8_t* aBlockFlags, int aBlocksPerSide, int aCellsPerBlock);
  // Blade bytes of all layers and the texture bytes loaded for grass; 0
  // and 0 without a manager.
  static void GetMemoryUsage(int& aBladeBytes, int& aTextureBytes);
  // Clamps the cell of a position; true when it lies inside the grid.
  static bool WorldToCell(const KC_Vector3f& aPosition, int aWidth, int aHeight, float aCellSize, int& aCellX,
                          int& aCellZ);
  // "GrassStats": writes its line into aBuffer.
  static bool GrassStats(char* aBuffer);

  int GetNumContainers() const { return myContainers.Count(); }
  ZA3D_GrassContainer* GetContainer(int anIndex) const { return myContainers[anIndex]; }
  float GetGust() const { return myGust; }
  void SetGust(float aGust) { myGust = aGust; }
  const KC_Vector3f& GetLastCameraPosition() const { return myLastCameraPosition; }
  void SetLastCameraPosition(const KC_Vector3f& aPosition) { myLastCameraPosition = aPosition; }

  // The layer's constructor and destructor only.
  static void AddContainer(ZA3D_GrassContainer* aContainer);
  static void RemoveContainer(ZA3D_GrassContainer* aContainer);

private:
  friend class ZA3D_GrassContainer;
  ZA3D_GrassManager();

  KC_GrowingArray<ZA3D_GrassContainer*> myContainers;
  int myGpuBufferBytes;
  float myGust;
  KC_Vector3f myLastCameraPosition;
  int myTextureBytes;

  static ZA3D_GrassManager* ourInstance;
};

class ZA3D_GrassWind
{
public:
  enum { TARGET_SIZE = 256, DISC_SIZE = 64, ANIM_SIZE = 128, VERTEX_SIZE = 36 };

  static void AddRef();
  static void Release();
  static ZA3D_GrassWind* GetInstance();
  static bool Exists() { return ourInstance != nullptr; }
  int GetRefCount() const { return myRefCount; }

  void AddWindSource(const KC_Vector3f& aPosition);
  void Update();

  int GetNumQueuedSources() const { return myWindSources.Count(); }
  KR_Texture* GetWindTexture() const { return myWindTexture; }
  // Whether the target, the disc surface and the quad shader (and on
  // Direct3D 10 the quad program) were all made.
  bool IsUsable() const;

  // The two patterns, 4 bytes a texel, as the textures are made from them.
  static void FillAnimationPattern(uint8_t* somePixels);
  static void FillDiscPattern(uint8_t* somePixels);
  // The four corners (36 bytes each: x, y, z, 1/w, colour, disc u and v,
  // target u and v) of the disc of aSource, with aCamera nudged as Update does.
  static void FillSourceQuad(const KC_Vector3f& aSource, const KC_Vector3f& aCamera, float aTime, void* someVertices);
  // Where the sources are measured from: the 3D render's camera, else the current view's.
  static KC_Vector3f GetCameraPosition();

private:
  ZA3D_GrassWind();
  ~ZA3D_GrassWind();
  void CreateTextures();

  KR_Texture* myWindTexture;
  KR_Texture* myDiscTexture;
  KR_Texture* myAnimationTexture;
  KR_SurfaceInstance* myWindCreateSurface;
  KR_VertexShaderVariant* myWindCreateVS;
  KR_CustomShader* myWindProgram;
  int myLastFrame;
  KC_GrowingArray<KC_Vector3f> myWindSources;
  int myRefCount;

  static ZA3D_GrassWind* ourInstance;
};
