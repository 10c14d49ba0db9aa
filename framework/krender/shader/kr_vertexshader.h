// The base of the renderer's vertex shaders: a named, reference-counted object
// in a process-wide registry, the variant handles it hands out, the record a
// mesh describes its needs with, and the shader state the drawing code writes
// and the concrete shaders of the back ends read.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix44.h"
#include "kc_vector3f.h"

#include <atomic>
#include <cstdint>

class KR_Mesh;
class KR_MeshBufferGroup;
class KR_Light;
struct KR_LightSetup;

// One compiled variant of a shader, handed out by CreateVariant.
struct KR_VertexShaderVariant
{
  // A fresh id from the process-wide counter.
  KR_VertexShaderVariant();

  int myValue0;
  void* myRenderSpecificData;
  int myUniqueId;
  int myValue3;
};

// What a mesh asks of its shader: 31 words, all 0 after Reset except the
// transform mode and the stream count. A mesh fills it from its set-up words
// (the transform mode is its skinning mode); its first stream format is the
// mesh's vertex format.
class KR_VertexShaderSetupData
{
public:
  enum { XYZ_TRANSFORM_NORMAL = 1 };
  enum { MAX_TEXTURE_STAGES = 8, NUM_OUTPUTS = 10 };

  KR_VertexShaderSetupData() { Reset(); }
  void Reset();

  int myXYZW;
  uint32_t myVertexFormat;
  int myNumStreams;
  int myDiffuseRGB;
  int myDiffuseAlpha;
  int mySpecularRGB;
  int mySpecularAlpha;
  int myNumTextureStages;
  int myFogFlag;
  uint32_t myFlags;
  // Set for the renderer's textured screen-space instance.
  int myScreenSpaceTexturedFlag;
  uint32_t myTextureStageGen[MAX_TEXTURE_STAGES];
  int myOutputs[NUM_OUTPUTS];
  // Formats of streams 1 and 2.
  uint32_t myExtraVertexFormats[2];
};

class KR_VertexShader
{
public:
  enum { MAX_BONE_MATRICES = 81 };

  // Copies the name, one reference, linked at the head of the registry under
  // the load lock; "NORMAL_MESH" becomes the default shader.
  KR_VertexShader(const char* aName, int aKind);

  virtual ~KR_VertexShader();
  virtual void ReleaseResources();
  virtual bool RecreateResources();
  virtual KR_VertexShaderVariant* CreateVariant(const KR_VertexShaderSetupData& aSetup) = 0;
  virtual void ReleaseVariant(KR_VertexShaderVariant* aVariant) = 0;
  virtual void SelectVariant(KR_VertexShaderVariant* aVariant) = 0;
  virtual bool Prepare(const KR_VertexShaderSetupData* aSetup) = 0;
  virtual bool SupportsFeature(int aFeature) = 0;
  virtual void DrawMesh(KR_Mesh* aMesh, int aLodSelector, float aDistance) = 0;
  // Places a prepared mesh in one of the shader's buffer groups (the base
  // keeps plain groups of meshes in their own layout); false when it fits
  // nowhere.
  virtual bool AddMesh(KR_Mesh* aMesh);
  // Adjusts a mesh's set-up record to the outputs its surface asks for
  // (base: nothing).
  virtual void AdjustSetupData(KR_VertexShaderSetupData& aSetup);
  virtual void Notify(int anEvent, int aValue);
  virtual int GetMaxBones();
  // The three floats at the start of vertex anIndex of the mesh's CPU data.
  virtual void GetVertexPosition(const KR_Mesh& aMesh, int anIndex, KC_Vector3f& aPositionOut);

  void AddRef();
  // Deletes the shader at the last reference.
  void Release();
  int GetRefCount() const { return myRefCount.load(); }

  const char* GetName() const { return myName; }
  const char* GetAlias() const { return myAlias; }
  // An owned copy; null clears it.
  void SetAlias(const char* anAlias);
  int GetKind() const { return myKind; }

  // Upper-cases the name; the first shader of that name, or else of that
  // alias, with a reference added; null when none.
  static KR_VertexShader* GetShader(const char* aName);
  // Both locks. The back ends call them around a device reset.
  static void ReleaseAll();
  static bool RecreateAll();

  static KR_VertexShader* GetDefaultShader() { return ourDefaultShader; }
  // 0x101: 96 constants and 1.1; 0x200 or more: 256 and 0x200.
  static void SetShaderVersion(int aVersion);
  static int GetMaxConstants() { return ourMaxConstants; }
  static int GetShaderVersion() { return ourShaderVersion; }

  // ---- The shared shader state (render thread) ------------------------------------------
  static const KC_Matrix44* ourCurrentProjection;
  // View, world-view, or null for positions in view or screen space.
  static const KC_Matrix44* ourCurrentTransform;
  static const void* ourCurrentObject;
  static int ourNumBones;
  static KC_Matrix44 ourBoneMatrices[MAX_BONE_MATRICES];
  static int ourBoneIndexTable[MAX_BONE_MATRICES];
  // Per bone matrix its bone's colour (0x00RRGGBB: bytes blue, green, red) for
  // meshes whose surface asks for bone colours.
  static uint32_t ourBoneColors[MAX_BONE_MATRICES];
  static bool ourDrawSwitch1;
  static bool ourDrawSwitch2;
  static bool ourFadeStateValid;
  static const KR_LightSetup* ourCurrentLightSetup;
  // The light of the per-light pass being drawn, or null.
  static const KR_Light* ourCurrentPassLight;
  static uint32_t ourDrawModeWord;
  // The shader activated last (any kind), or null.
  static KR_VertexShader* ourActiveShader;
  // With ourKeepConvertedVertices on, a mesh's vertices are converted once
  // into a copy in the shader's layout that every later fill of its buffers
  // reads, and the source vertices are freed (meshes that must keep them
  // excepted); ourSavedVertexBytes adds up what that freed. Off, the source
  // vertices are converted straight into the buffer at each fill.
  static bool ourKeepConvertedVertices;
  static int ourSavedVertexBytes;
  // The time in its state (seconds) of the object drawn at once; a shader
  // picks an animated level's frame by it.
  static float ourAnimationTime;

private:
  KR_VertexShader(const KR_VertexShader&) = delete;
  KR_VertexShader& operator=(const KR_VertexShader&) = delete;

  char* myName;
  char* myAlias;
  KR_VertexShader* myPrev;
  KR_VertexShader* myNext;
  std::atomic<int> myRefCount;
  int myKind;
  // The buffer groups AddMesh made; each holds meshes of one layout.
  KC_GrowingArray<KR_MeshBufferGroup*> myMeshBufferList;

  static KR_VertexShader* ourFirstShader;
  static KR_VertexShader* ourDefaultShader;
  static int ourMaxConstants;
  static int ourShaderVersion;
};
