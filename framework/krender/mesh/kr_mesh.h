// The drawable geometry of one model bone: vertex and 16-bit index arrays in
// one vertex format, LODs that are ranges of them, the set-up and material
// words the shader draws with, and the bone palettes of skinned parts. Meshes
// of model files are reference-counted and found by upper-cased name in a
// process-wide registry; reading checks every count, range and index.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"

#include <atomic>
#include <cstdint>

class KC_ByteReader;
class KC_Matrix44;
class KR_IndexBuffer;
class KR_MeshBufferGroup;
class KR_SurfaceInstance;
class KR_VertexBuffer;
class KR_VertexShader;
class KR_SplinePath;
struct KR_VertexShaderVariant;
class KR_VertexShaderSetupData;

// One draw range of a mesh; indices are relative to the whole vertex array.
struct KR_MeshBatch
{
  int myVertexCount;
  int myFirstVertex;
  int myIndexCount;
  int myIndexOffset;
};

// Maps the shader's bone slots to the object's bones; a negative entry is a
// bone that is not drawn.
struct KR_MeshBonePalette
{
  int myNumBones;
  const int16_t* myBoneIndices;
};

// One level of detail: ranges of the mesh's vertex and index arrays.
struct KR_MeshLod
{
  struct AnimFrame
  {
    uint32_t myFirstVert;
    uint32_t myNumVerts;
    uint32_t myFirstIndex;
    uint32_t myNumIndices;
  };

  float myLodDistance;
  uint32_t myMeshType;
  uint32_t myNumVerts;
  uint32_t myFirstVert;
  uint32_t myNumIndices;
  uint32_t myFirstIndex;
  int myCacheMisses;
  AnimFrame* myAnimMeshes;
  uint32_t myNumAnimMeshes;
  float myFramesPerSecond;
};

enum { KR_MESHTYPE_ANIMATED = 1 };

// Per texture stage values of the material.
struct KR_MeshStage
{
  float myScrollU;
  float myScrollV;
  float myRotation;
  float myPulse[4];
  uint16_t myPulseWaveform;
  KR_SplinePath* mySpline;
  // A fixed transform of the stage's coordinates, or null; owned, like the
  // spline.
  KC_Matrix44* myMatrix;
  // Scale of the stage's time in the material; preparing sets it to 1.
  float myMaterialScale;
};

class KR_Mesh
{
public:
  enum { MAX_STAGES = 8, USED_STAGES = 2, MAX_NAME = 255 };
  enum
  {
    FLAG_NO_LOD_DROP = 0x4,
    FLAG_RIGID = 0x8,
    FLAG_RIGID_TESTED = 0x10,
    FLAG_DETAIL = 0x80,
    FLAG_WINDOW = 0x100,
    FLAG_FIRST_LOD_DROPPED = 0x400,
    FLAG_VERTS_REREAD = 0x2000,
  };
  // Set-up flag bits that preparing sets.
  enum
  {
    SETUPFLAG_PACKED = 0x20,
    SETUPFLAG_ONE_WEIGHT = 0x40,
    SETUPFLAG_UNPACKED = 0x4000,
    SETUPFLAG_SMALL_SCALE = 0x10000,
    SETUPFLAG_WIND = 0x20000,
  };

  // An unnamed mesh outside the registry, owned by whoever made it (tools
  // and tests that build geometry by hand).
  KR_Mesh();
  ~KR_Mesh();
  KR_Mesh(const KR_Mesh&) = delete;
  KR_Mesh& operator=(const KR_Mesh&) = delete;

  // Null when a mesh of the upper-cased name is registered or being read.
  static KR_Mesh* Create(const char* aName);
  // The registered mesh of that name with one more reference, or null.
  static KR_Mesh* GetMesh(const char* aName);
  static int GetNumRegistered();

  void AddRef();
  // Deletes the mesh at the last reference; returns the references left.
  int Release();
  int GetRefCount() const { return myRefCount.load(); }

  // Reads one mesh record of a model file of aVersion; with aPrepare the mesh
  // is prepared too. False (logged, renderer error where the record names
  // something missing) for a record that does not fit its numbers.
  bool Read(KC_ByteReader& aReader, int aVersion, bool aPrepare);
  // Takes a shader variant for its set-up record, a place in one of the
  // shader's buffer groups, and enters the registry; false when another mesh
  // holds the name or the shader has no variant or place for it.
  bool Prepare();
  // Drops the device buffers and leaves the shared buffer group, so that the
  // geometry may change; Prepare places the mesh again.
  void ReleaseBuffers();
  // The set-up record of the mesh's words; TakeSetupRecord reads back what a
  // shader changed in it.
  void BuildSetupRecord(KR_VertexShaderSetupData& aSetup) const;
  void TakeSetupRecord(const KR_VertexShaderSetupData& aSetup);
  // Meshes prepared with set-up flag 0x40 (one weight), counted at each
  // preparation.
  static std::atomic<int> ourNumOneWeightMeshes;

  bool IsSkinned() const { return mySkinningMode != 0; }
  // Prepares every mesh made by Create again (after a device reset); false
  // at the first failure. ReleaseAll drops every mesh's shader variant and
  // device buffers (before a reset or when the renderer goes).
  static bool ReloadAll();
  static void ReleaseAll();

  // The position of vertex anIndex: from the shader's converted copy when
  // there is one, else the first three floats of the vertex.
  void GetVertexPosition(int anIndex, KC_Vector3f& anOut) const;
  // Half the diagonal of the box around all vertex positions; 0.1 when the
  // geometry was replaced.
  float GetBoundingRadius() const;
  // Skinning mode 1, vertices present and every first weight at least 0.9.
  bool AreAllWeightsOne() const;
  // One normal per triangle of a triangle list, (p2 - p1) x (p1 - p0),
  // normalised when not zero.
  void ComputeFaceNormals();
  // Sorts the triangles of one LOD (each frame of an animated LOD by
  // itself). aMode 0 sorts all triangles around aPoint (or the average of
  // the indexed positions); aMode 1 first moves the triangles with a
  // translucent corner to the end and sorts only those. Back-facing
  // triangles come first, far to near, then the others near to far.
  void SortTriangles(int aLod, int aMode, const KC_Vector3f* aPoint);
  // Sorts along a direction: largest signed distance from the plane through
  // aPoint (default: the direction times -2 x radius) first.
  void SortTriangles(int aLod, const KC_Vector3f& aDirection, const KC_Vector3f* aPoint);
  // Adds a member to every vertex with the bytes of aValue (UV and weight
  // members only as the next set or weight); an existing member changes
  // nothing. RemoveVertexMember drops a plain member from every vertex.
  void AddVertexMember(uint32_t aMember, const void* aValue);
  void RemoveVertexMember(uint32_t aMember);

  // -1 without a bone-LOD table, else the most bones any LOD uses.
  int GetMaxBoneLodBones() const;
  void FreeBoneLodTable();
  // A table of aNumBones bones for every LOD, all unused.
  void CreateBoneLodTable(int aNumBones);
  // Takes over what draws aSource (shader, surface, set-up and material
  // words, radius, format, index type), not its geometry.
  void CopySetupFrom(const KR_Mesh& aSource);
  // The texture stages' material values, with clones of their splines and
  // matrices.
  void CopyStagesFrom(const KR_Mesh& aSource);
  // A deep copy of aSource's set-up, geometry, LODs and bone-LOD table;
  // aSource's vertices are read back through GetVerts when its shader took
  // them. False (logged) for LODs with animation frames and for vertices
  // that are gone for good.
  bool CopyFrom(KR_Mesh& aSource);
  // The same under a new name, which the registry maps to this mesh from
  // now on (its old name no longer does).
  bool CopyFrom(KR_Mesh& aSource, const char* aNewName);
  // Owns the given arrays from now on (new[] of uint8_t and uint16_t).
  void SetGeometry(uint8_t* someVerts, int aNumVerts, uint16_t* someIndices, int aNumIndices, KR_MeshLod* someLods,
                   uint32_t aNumLods);

  // Process-wide switches of the 3D layer.
  static bool ourOneTriangleMeshes;
  static bool ourDropFirstLod;
  static uint32_t ourExtraFlags;
  static std::atomic<int64_t> ourTotalBytes;

  // The vertex data. When the shader took them, they are read back from the
  // mesh's record in its model file (flag FLAG_VERTS_REREAD, the shader's
  // converted copy dropped); null when that fails.
  uint8_t* GetVerts();

  // A process-wide serial, taken at construction.
  int myId;
  KC_String myName;
  uint32_t myVertexFormat;
  uint8_t* myVerts;
  int myNumTotalVerts;
  int myVertexSize;
  uint16_t* myIndices;
  int myNumTotalIndices;
  // One batch per LOD, as the drawing code walks them.
  KC_GrowingArray<KR_MeshBatch> myBatches;
  float myRadius;
  uint32_t myFlags;
  // Where the mesh's record starts in mySourceFile, and its size.
  int myFilePos;
  uint32_t myFileRecordSize;
  KR_VertexShader* myVertexShader;
  KR_VertexShaderVariant* myCompiledVertexShader;
  KR_SurfaceInstance* mySurface;
  // Drawn in the per-light passes; null when the mesh has none.
  KR_SurfaceInstance* myLightPassSurface;
  KR_MeshBonePalette* myBonePalettes;
  int myNumBonePalettes;

  KC_String mySourceFile;
  KC_String mySurfaceName;
  KC_String myVertexShaderName;
  // Set-up words of the shader: skinning, diffuse colour, specular modes and
  // the rest, carried as the file has them.
  uint32_t mySkinningMode;
  uint32_t myDiffuseMode;
  uint32_t mySetupWord7;
  uint32_t mySpecularMode;
  uint32_t mySetupWord9;
  uint32_t myNumStages;
  uint32_t myTexGen[MAX_STAGES];
  uint32_t myFogFlag;
  uint32_t mySetupFlags;
  float myGlobalValueA;
  float myGlobalValueB;
  uint8_t myColorBytes[4];
  KR_MeshStage myStages[USED_STAGES];
  float mySpecularPower;
  uint32_t mySpecularWord;
  uint32_t myMeshIndexType;
  KR_MeshLod* myLods;
  uint32_t myNumLods;
  int myFileVersion;
  bool myGeometryReplaced;
  // Bone-LOD table: per LOD one byte per bone of the mesh's bone list, 1
  // when that LOD draws the bone; null without a table.
  int myBoneLodNumBones;
  uint8_t** myBoneLodBonesUsedLookup;
  // mySurface was made from mySurfaceName by this mesh and is deleted with it.
  bool myOwnsSurface;
  // One normal per triangle, or null.
  float* myFaceNormals;
  // The shared buffers the shader placed the mesh in, or null; where its
  // vertices and indices start there, and the size of one vertex there.
  KR_MeshBufferGroup* myMeshBuffer;
  int myVertexBufferStartVertex;
  int myIndexBufferStartIndex;
  int myVertexBufferVertexSize;
  // The surface's vertex-shader output usages, copied when preparing.
  enum { NUM_OUTPUT_USAGES = 10 };
  int myOutputUsages[NUM_OUTPUT_USAGES];
  // SETUP2_ANIMATED_STAGE: a texture stage moves its coordinates;
  // SETUP2_BONE_COLOR: a surface output is the bone colour.
  enum { SETUP2_ANIMATED_STAGE = 0x1, SETUP2_BONE_COLOR = 0x2 };
  uint32_t mySetupFlags2;
  bool myIsNormalMapped;
  // Set by the normal-map shader for meshes whose converted vertices it does
  // not keep; such meshes are queued, never drawn at once.
  uint8_t myDontCacheNM;
  // The vertices in the shader's layout when the shader keeps a copy, or
  // null; positions are then asked of the shader.
  uint8_t* myVertexBufferVerts;
  // Static device copies of the vertices and indices, made by Prepare while
  // a renderer exists (the renderer frees them when it goes first).
  KR_VertexBuffer* myDeviceVertices;
  KR_IndexBuffer* myDeviceIndices;

private:
  explicit KR_Mesh(const char* anUpperName);

  // The instance of the named surface with its default textures; false
  // (the surface reader's error set) when it cannot be loaded.
  bool LoadSurface();
  void ReleaseSurface();
  // The set-up and material words as preparing leaves them.
  void ApplySetupRules();
  void ApplyLateSetupRules();
  void SortRange(uint32_t aFirstIndex, uint32_t aNumIndices, int aMode, const KC_Vector3f* aPoint,
                 const KC_Vector3f* aDirection);
  bool ReadStages(KC_ByteReader& aReader, int aVersion);
  bool ReadGeometry(KC_ByteReader& aReader);
  bool ReadLods(KC_ByteReader& aReader);
  void ApplyLoadRules();
  void ReplaceGeometry();
  void DropFirstLod();
  bool CreateDeviceBuffers();
  void ReleaseDeviceBuffers();

  std::atomic<int> myRefCount;
  bool myRegistered;
  // Made by Create: the name is held in the registry's pending list.
  bool myNamed;
};
