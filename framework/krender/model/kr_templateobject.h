// A model loaded from a ".krb" file and shared by every instance that shows
// it: bones with their animation states, meshes and texture lists, particle
// references, bone expressions, lights, compound and delayed states and named
// data blocks. Templates are reference-counted and cached by normalised name.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix44.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "kr_light.h"

#include <atomic>
#include <cstdint>

class KC_ByteReader;
class KR_Mesh;
class KR_SharedParticleData;
class KR_Texture;
class KR_SplinePath;

struct KR_BoneState
{
  KR_BoneState();
  ~KR_BoneState();
  KR_BoneState(const KR_BoneState&) = delete;
  KR_BoneState& operator=(const KR_BoneState&) = delete;
  // Takes over every setting of aSource but its spline.
  void CopySettings(const KR_BoneState& aSource);

  uint32_t myTag;
  int32_t myParentBone;
  bool myVisible;
  bool myFlagB;
  float myParamA;  // blend time in seconds
  float myParamB;  // advance time in seconds
  int32_t myNextState;
  bool myFlagA;    // a request restarts the state while it plays
  float myParamC;
  float myParamD;
  uint32_t myParamE;
  KR_SplinePath* mySpline;
};

struct KR_TextureList
{
  uint32_t myKind;
  float myAnimationScale;
  KC_GrowingArray<KC_String> myNames{0, 4};
};

struct KR_TemplateBone
{
  KR_TemplateBone();
  ~KR_TemplateBone();
  KR_TemplateBone(const KR_TemplateBone&) = delete;
  KR_TemplateBone& operator=(const KR_TemplateBone&) = delete;
  // Takes over every setting of aSource but its states and its mesh.
  void CopySettings(const KR_TemplateBone& aSource);

  KC_String myName;
  float myMaxDistanceSquared;
  KC_Matrix44 myMatrix;
  int32_t myBoneGroupId;
  uint32_t myFlags;
  float myAuxValues[3];
  KC_GrowingArray<KR_BoneState*> myStates{0, 8, false};
  KR_Mesh* myMesh;
  uint32_t myDefaultTexturesValue;
  KC_GrowingArray<KR_TextureList> myDefaultTextures{0, 2};
  KC_String mySurfaceDefinition;
  bool myHasSurfaceDefinition;
};

// One emitter of the model: the definition it plays (one reference held by
// the template, released in FreeContents), the state in which it runs and
// the bone it rides on (-1 the object).
struct KR_ParticleRef
{
  KC_String myName;
  uint32_t myStateTag;
  int32_t myBone;
  float myOrderOffset;
  KR_SharedParticleData* myData;
};

// A model light: the light as the file gives it, the bone it is attached to
// (-1 the object), the state that switches it on, and the words and names the
// file carries with it.
struct KR_TemplateLight : public KR_Light
{
  KR_TemplateLight();

  int32_t myBone;
  int32_t myStateTag;
  uint32_t myLightWord;
  KC_String mySurfaceName;
  KC_String myTextureName;
  KC_String myProjectedTextureName;
};

struct KR_CompoundStateInfo
{
  uint32_t myTag;
  KC_GrowingArray<float> myThresholds{0, 4, false};
  float myDuration;
};

struct KR_DelayedState
{
  uint32_t myTag;
  float myMaxDelay;
};

struct KR_DataBlock
{
  KC_String myName;
  KC_GrowingArray<uint8_t> myData{0, 256, false};
};

class KR_TemplateObject
{
public:
  enum
  {
    LOAD_MESHES = 0x1,
    LOAD_PARTICLES = 0x2,
    LOAD_LIGHTS = 0x4,
    LOAD_TEXTURES = 0x10,
    LOAD_ALL = -1,
  };
  enum
  {
    MIN_VERSION = 9,
    MAX_VERSION = 17,
    MAX_BONES = 1000000,
    MAX_COMPOUND_STATES = 64,
  };
  enum { FLAG_PROJECTED_LIGHTS = 0x1, FLAG_RIGID_MESHES = 0x2, FLAG_BONE_LODS = 0x10 };
  enum { BONEFLAG_RIGID_MESH = 0x8, BONEFLAG_SAME_GROUP = 0x10 };

  // The cached or newly loaded template with one more reference; null with
  // a renderer error when it cannot be loaded. Two threads asking for the same
  // new name load it once: the second waits and shares the first's result.
  static KR_TemplateObject* GetTemplate(const char* aFileName, int aLoadFlags = LOAD_ALL);
  // An empty template under the upper-cased name; null when it is taken.
  static KR_TemplateObject* CreateInMemory(const char* aName);
  // Upper case, backslashes turned into slashes.
  static KC_String NormaliseName(const char* aFileName);
  static int GetNumCached();
  // The names of every cached template, sorted by byte value.
  static void GetCachedNames(KC_GrowingArray<KC_String>& someNamesOut);
  // The file name of a cached template that uses aTexture (the first by
  // name when several do); empty when none does.
  static KC_String FindTextureUser(const KR_Texture* aTexture);

  void AddRef();
  int Release();
  int GetRefCount() const { return myRefCount.load(); }

  // Reads the file myName; false (logged, renderer error set) for a file that
  // cannot be opened, is too old, or does not fit its own numbers.
  bool Load(int aLoadFlags);

  // Re-reads every template loaded from a file (after a device reset);
  // false at the first failure.
  static bool ReloadAll();
  // Moves the template to another cache key (stored as given).
  void Rename(const char* aNewName);
  // Once: for every run of bones of one group, a rigid bone with a rigid
  // copy of the group's mesh in its rest pose, appended after all bones.
  // False (nothing added) for a model without groups.
  bool CreateRigidMeshes();
  bool HasMeshFlagsFrom0x80() const;
  // Whether a bone texture list, a light's surface or its projected
  // texture uses aTexture.
  bool UsesTexture(const KR_Texture* aTexture) const;
  // Appends the blocks whose names start with aPrefix (case-sensitive).
  void CollectDataBlocks(const char* aPrefix, KC_GrowingArray<const KR_DataBlock*>& someBlocks) const;
  void RemoveDataBlocksWithPrefix(const char* aPrefix);

  int FindBone(const char* aName) const;
  int FindBoneNoCase(const char* aName) const;
  KR_Mesh* FindMeshByName(const char* aName) const;
  float GetMaxStateLength(uint32_t aTag) const;
  const KR_DataBlock* FindDataBlock(const char* aName) const;
  void SetDataBlock(const char* aName, const void* someData, uint32_t aSize);

  int GetNumBones() const { return myBones.Count(); }
  const KR_TemplateBone& GetBone(int anIndex) const { return *myBones[anIndex]; }

  KC_String myName;
  int myVersion;
  KC_Vector3f myHeaderVector;
  float myRadius;
  float myRadiusOverride;
  KC_GrowingArray<KR_TemplateBone*> myBones{0, 32, false};
  KC_GrowingArray<KR_ParticleRef> myParticleRefs{0, 8};
  KC_GrowingArray<KC_String> myExpressions{0, 8};
  KC_GrowingArray<KR_TemplateLight*> myLights{0, 8, false};
  KC_GrowingArray<KR_CompoundStateInfo> myCompoundStateInfos{0, 8};
  KC_GrowingArray<KR_DelayedState> myDelayedStates{0, 8, false};
  KC_GrowingArray<KR_DataBlock> myDataBlocks{0, 8};
  uint32_t myFlags;
  uint32_t myExtraMeshFlags;
  bool myHasLitMeshes;
  int myLoadFlags;
  // Made by CreateInMemory: there is no file to read again.
  bool myMadeInMemory;

private:
  explicit KR_TemplateObject(const char* aName);
  ~KR_TemplateObject();
  KR_TemplateObject(const KR_TemplateObject&) = delete;
  KR_TemplateObject& operator=(const KR_TemplateObject&) = delete;

  void FreeContents();
  bool ReadHeader(KC_ByteReader& aReader);
  bool ReadBones(KC_ByteReader& aReader, uint32_t aCount);
  bool ReadBone(KC_ByteReader& aReader, KR_TemplateBone& aBone);
  bool ReadState(KC_ByteReader& aReader, KR_BoneState& aState);
  bool ReadBoneMesh(KC_ByteReader& aReader, KR_TemplateBone& aBone);
  bool ReadTextureLists(KC_ByteReader& aReader, KR_TemplateBone& aBone);
  bool ReadParticleRefs(KC_ByteReader& aReader);
  bool ReadExpressions(KC_ByteReader& aReader);
  bool ReadLights(KC_ByteReader& aReader);
  bool ReadLight(KC_ByteReader& aReader, KR_TemplateLight& aLight);
  // The light's surface instance and projected texture; false (the
  // loader's error set) when one cannot be loaded.
  bool LoadLightResources(KR_TemplateLight& aLight);
  bool ReadStateRules(KC_ByteReader& aReader);
  bool ReadDataBlocks(KC_ByteReader& aReader);
  bool CheckReferences() const;
  // The shared definition of every particle reference; false (logged with
  // the file name, the definition loader's error set) when one cannot load.
  bool LoadParticleDefinitions();
  bool AfterLoadSetups();
  // Splits skinned meshes whose groups need more bones than their shader holds.
  bool CheckForBoneGroupSplits();
  bool SetupBoneLodMeshes();
  bool SetupBoneLodMesh(const KR_DataBlock& aBlock);

  std::atomic<int> myRefCount;
  uint32_t myBoneCountInFile;
};
