// The renderer's material, read from a ".sur" surface file: default textures,
// surface flags, the vertex-shader set-up and the render passes of the
// configuration that suits the machine. Surfaces are shared by file name and
// define set through a process-wide list, counted by reference, and give out
// instances that bind them to textures. The reader and its preprocessor are
// in kr_surfacefile.cpp; the back ends build device data from the passes.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kr_surfaceconstant.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacepass.h"
#include "kr_surfacetexturelist.h"

#include <atomic>
#include <cstdint>

class KF_File;
class KR_Texture;

typedef KC_GrowingArray<KC_String> KR_SurfaceLines;

class KR_Surface
{
public:
  enum
  {
    MAX_DEFAULT_TEXTURES = 32,
    NUM_VERTEX_SHADER_INPUTS = 10,
    VERTEX_SHADER_NAME_SIZE = 48,
    NUM_SURFACE_CONSTANTS = 3,
    NUM_LIGHT_TYPES = KR_SurfacePass::NUM_LIGHT_TYPES,
    MAX_CONDITION_LENGTH = 256,
    MAX_LINE_LENGTH = 1024,
  };
  enum TextureKind
  {
    KR_TEXTUREKIND_TEXTURE = 0,
    KR_TEXTUREKIND_BUMPMAP = 1,
    KR_TEXTUREKIND_CUBEMAP = 2,
  };
  // The special code of the "$LIGHTTEXTURE" stage (a texture without data).
  enum { SPECIAL_LIGHTTEXTURE = 2 };
  enum VertexShaderFlag
  {
    VSFLAG_NORMALIZENORMALS = 0x1,
    VSFLAG_OVERBRIGHT = 0x2,
    VSFLAG_NOAMBIENCEINLIGHTCALC = 0x4,
    VSFLAG_SPECIAL_VCOL = 0x8,
    VSFLAG_SPECIAL_WSPOSANDWSNORMAL = 0x10,
    VSFLAG_CUSTOM01 = 0x80,
    VSFLAG_CUSTOM02 = 0x100,
    VSFLAG_CUSTOM03 = 0x200,
    VSFLAG_CUSTOM04 = 0x400,
    VSFLAG_OVERBRIGHTHALF = 0x800,
    VSFLAG_DIFFUSEFULLDOT3RANGE = 0x1000,
    VSFLAG_FILLLIGHTINAMBPASS = 0x8000,
  };

  // One line of the file's default textures: a texture stage.
  struct DefaultTexture
  {
    KR_SurfaceTextureList myList;  // kind, the one name, rate 1.0
    int mySpecialCode;             // 0, or SPECIAL_LIGHTTEXTURE
  };

  // ---- Lookups and instances --------------------------------------------------------------
  // The shared surface of that file and define set (null or empty: none),
  // with one reference for the caller; null when it cannot be read (the
  // renderer's last error says why). Names beginning with "INTERNAL_SOL" or
  // "INTERNAL_ALP" are the two built-in surfaces.
  static KR_Surface* GetSurface(const char* aName, const char* aDefineSet);
  // A new instance with one texture list per used stage: stage i takes
  // someLists[i] when it has names, else the default textures. Null when a
  // texture of a list does not load or the variant of another define set
  // cannot be read.
  KR_SurfaceInstance* GetInstance(int aNumLists, const KR_SurfaceTextureList* someLists, const char* aDefineSet);
  static KR_SurfaceInstance* GetInstanceByName(const char* aName, int aNumLists,
                                               const KR_SurfaceTextureList* someLists);
  static KR_SurfaceInstance* GetInstanceWithTexture(const char* aName, const char* aTextureName);

  void AddRef();
  // Destroys the surface at the last reference.
  void Release();
  int GetRefCount() const { return myRefCount.load(); }

  // The index in myCustomPasses of the pass of that name (ignoring case), or -1.
  int GetPassIndex(const char* aName) const;

  // Reads every surface again (render lock, then load lock); false at the
  // first failure, which leaves the rest as they were.
  static bool ReloadAll();
  // The first surface of that name (ignoring case); false when none.
  static bool Reload(const char* aName);
  static void ReleaseAllRenderData();
  // Forgets the instance the back end applied last (start of every view).
  static void ResetCurrentInstance();
  // The surface of the list whose name and define set are these, without a
  // reference; null when none is loaded.
  static KR_Surface* FindLoaded(const char* aName, const char* aDefineSet);
  static int GetNumLoaded();

  // A surface of that name and define set that is not read and not in the
  // surface list (for readers of single blocks); Release destroys it.
  static KR_Surface* CreateDetached(const char* aName, const char* aDefineSet);

  // Fills the renderer's surface hooks with these services.
  static void InstallHooks();

  // ---- Reading -----------------------------------------------------------------------------
  // What a back end's PrepareSurface does for a version 2 file: clears the
  // surface, opens the system file for a built-in name and otherwise the
  // surface's own file, checks its VERSION line and parses the rest. A
  // built-in whose system file is not there is read from the program's copy.
  static bool ReadSurfaceFile(KR_Surface& aSurface);
  // The system file a built-in name ("INTERNAL_SOLID", "INTERNAL_ALPHA",
  // exact) is read from, and the text of that file the program carries for a
  // data folder without it; null for any other name.
  static const char* GetBuiltInPath(const char* aName);
  static const char* GetBuiltInText(const char* aName);
  // The lines of a text as the file reader gives them (comments and the
  // characters below '!' around them dropped, empty lines passed over).
  static void SplitLines(const char* aText, KR_SurfaceLines& anOut);
  // Reads the file from its position after the VERSION line; a file that is
  // not open is opened under the surface's name and read from its start.
  static bool Parse(KR_Surface& aSurface, KF_File& aFile);
  // Reads the pass block whose header is at someLines[anIndex]; anIndex ends
  // on the block's closing "}". someKinds holds the default textures' kinds.
  static bool ParsePass(const KR_SurfaceLines& someLines, int& anIndex, KR_SurfacePass& aPass, KR_Surface& aSurface,
                        const int* someKinds);
  // Against the global define list (exact) and this surface's define set
  // (ignoring case); "a || b" and "a && b" combine two names.
  bool IsDefined(const char* aCondition) const;
  // Resolves the @ifdef, @ifndef, @else and @endif lines; false for another
  // @if line or a block without its @endif.
  bool Preprocess(KR_SurfaceLines& someLines) const;
  // The pass block as a light type (DIR, PNT, PRJ; "" for the pass without
  // a light type) sees it: the content of its $if and $ifnot lines kept or
  // dropped.
  static void FilterLightConfig(const KR_SurfaceLines& someLines, const char* aLightType, KR_SurfaceLines& anOut);

  static bool AddGlobalDefine(const char* aName);
  static bool RemoveGlobalDefine(const char* aName);
  static bool HasGlobalDefine(const char* aName);

  // Frees what a read produced (the vertex-shader flags and name stay).
  void Clear();

  // ---- Random texture state --------------------------------------------------------------------
  // -1: every random list uses the variant its name states; above 0: drawn.
  static int ourRandomTextureSelector;
  static bool ourRandomTextureReseedFlag;
  static bool ourRandomTexturePreloadFlag;
  // Preloaded variants are appended here (each holding a reference).
  static KC_GrowingArray<KR_Texture*>* ourRandomTexturePreloadList;

  // ---- The record ------------------------------------------------------------------------------
  std::atomic<int> myRefCount;
  KR_Surface* myPrevious;
  KR_Surface* myNext;
  KC_String myName;
  uint32_t mySerialNumber;
  KR_SurfacePass* myNormalPass;
  KR_SurfacePass* myFadePass;
  KC_GrowingArray<KR_SurfacePass*> myCustomPasses;
  int myAmbienceAndFirstLightPass;
  int myAmbiencePass;
  bool mySortFlag;
  bool mySupportsProjectedLightsFlag;
  bool myUsesRandomTexturesFlag;
  // A fixed-function combiner of the surface reads the constant register.
  bool myUsesConstants;
  KR_SurfaceInstance myDefaultInstance;
  uint32_t myNumDefaultTextures;
  uint32_t myNumMaxUsedTextures;
  DefaultTexture* myDefaultTextures;
  uint8_t* myWrapMasks;              // 7, or 0 for NOREPEAT
  uint8_t* myAnimationLoops;         // 1, or 0 for NOANIMLOOP
  uint8_t* myUseDefaultOnThisLevel;  // the stage ignores the caller's textures
  uint32_t myBackEndFlag;
  int myVertexShaderInputs[NUM_VERTEX_SHADER_INPUTS];
  uint32_t myVertexShaderFlags;
  char myVertexShaderName[VERTEX_SHADER_NAME_SIZE];
  KR_SurfaceConstant mySurfaceConstants[NUM_SURFACE_CONSTANTS];
  int myNumSurfaceConstants;
  KC_GrowingArray<KC_String> mySupportedDefines;
  KC_String myDefineSet;
  KC_GrowingArray<KR_Surface*> myVariants;

private:
  KR_Surface();
  ~KR_Surface();
  KR_Surface(const KR_Surface&) = delete;
  KR_Surface& operator=(const KR_Surface&) = delete;

  // Reading steps.
  bool ReadLines(KF_File& aFile, KR_SurfaceLines& anOut);
  // Parse's work on the lines after the VERSION line.
  static bool ParseLines(KR_Surface& aSurface, KR_SurfaceLines& someLines);
  // A built-in surface read from the program's own copy of its system file.
  static bool ParseBuiltInText(KR_Surface& aSurface, const char* aText);
  bool ReadDefaultTextures(const KR_SurfaceLines& someLines, int* someKinds);
  bool ReadConfiguration(const KR_SurfaceLines& someConfig, const int* someKinds);
  void ReadVertexShaderBlock(const KR_SurfaceLines& someConfig, int& anIndex);
  bool ReadPassBlock(const KR_SurfaceLines& someConfig, int& anIndex, bool* someLightTypeFlags,
                     bool aHasLightTypes, const int* someKinds);
  // Steps of ReadPassBlock: the pass a block header names (NORMALPASS and
  // FADEPASS are made once, any other is a new custom pass), and the pass
  // read once per marked light type and once for none.
  KR_SurfacePass* FindOrMakePass(const KC_String& aHeader);
  bool ReadLightTypePasses(const KR_SurfaceLines& aBlock, KR_SurfacePass& aPass, const bool* someLightTypeFlags,
                           const int* someKinds);
  void CountUsedTextures();
  void LoadDefaultTextures();
  void FindAmbiencePasses();
  bool LoadListIntoStage(KR_SurfaceInstance& anInstance, int aStage, const KR_SurfaceTextureList& aList);
  void Destroy();
  void Unlink();

  static bool Prepare(KR_Surface* aSurface);
};
