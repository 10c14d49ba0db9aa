/*
 * Keeps the process-wide list of surfaces and builds the instances that meshes draw with.
 * GetSurface finds a surface by name and define set, or links a new one and has the renderer read
 * it through Prepare; FindAmbiencePasses must follow each successful read because it caches pass
 * indices. GetInstance then combines the caller's texture lists with the surface's default
 * textures, stage by stage. Surfaces are reference-counted and end in Destroy, and the hooks at
 * the end give the renderer access to all this.
 */
#include "kr_surface.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kc_stringutils.h"
#include "kr_error.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_surfacehooks.h"
#include "kr_textscan.h"
#include "kr_texture.h"

#include <cstring>

// Above 0 it picks a variant by remainder, -1 keeps the digit written in the texture name, and 0
// gives variant 1.
int KR_Surface::ourRandomTextureSelector = 1;
bool KR_Surface::ourRandomTextureReseedFlag = false;
bool KR_Surface::ourRandomTexturePreloadFlag = false;
KC_GrowingArray<KR_Texture*>* KR_Surface::ourRandomTexturePreloadList = nullptr;

namespace
{
  // The surface list, newest first; walked and changed under the load lock.
  KR_Surface* locFirstSurface = nullptr;
  std::atomic<uint32_t> locSerialCounter{0};
  // The two built-in surfaces once they have been read. These pointers hold no reference; Unlink
  // clears them when the surface goes.
  KR_Surface* locInternalSolid = nullptr;
  KR_Surface* locInternalAlpha = nullptr;

  const char* const locSolidName = "INTERNAL_SOLID";
  const char* const locAlphaName = "INTERNAL_ALPHA";

  // Texture flags of a stage's textures: cube maps load six faces.
  uint32_t locTextureFlags(int aKind)
  {
    return aKind == KR_Surface::KR_TEXTUREKIND_CUBEMAP ? 0x4001u : 0x0001u;
  }

  // The names a random list uses: "_rand" followed by "%dof%d" in the first
  // name; the character after "_rand" is the variant digit.
  struct locRandomName
  {
    bool myIsRandom = false;
    int myVariant = 0;
    int myCount = 0;
    int myDigitAt = 0;
    KC_String myBase;

    // Replaces the one character at myDigitAt: with the base "wall_rand1of4" that is index 9, and
    // variant 3 gives "wall_rand3of4". Since a single digit is written, only variants 0 to 9 come
    // out right.
    KC_String Make(int aVariant) const
    {
      KC_String locName(myBase);
      char locDigits[16];
      KC_SFormat(locDigits, sizeof(locDigits), "%d", aVariant);
      locName[myDigitAt] = locDigits[0];
      return locName;
    }
  };

  locRandomName locReadRandomName(const char* aFirstName)
  {
    locRandomName locResult;
    const char* locAt = KC_StrFindNoCase(aFirstName, "_rand");
    if (!locAt)
      return locResult;
    KC_String locLower(locAt);
    locLower.MakeLower();
    // myIsRandom stays false unless both numbers were read and the count is above 0, so the later
    // remainder by myCount cannot divide by zero.
    if (KR_TextScan::Scan(locLower, "_rand%dof%d", &locResult.myVariant, &locResult.myCount) != 2 ||
        locResult.myCount <= 0)
      return locResult;
    locResult.myIsRandom = true;
    locResult.myBase = aFirstName;
    // The 5 is the length of "_rand". The index is taken from the original name, which myBase
    // keeps in its own letter case.
    locResult.myDigitAt = int(locAt - aFirstName) + 5;
    return locResult;
  }
}

// ---- The record ------------------------------------------------------------------------------------

KR_Surface::KR_Surface()
  : myRefCount(1), myPrevious(nullptr), myNext(nullptr), mySerialNumber(locSerialCounter.fetch_add(1)),
    myNormalPass(nullptr), myFadePass(nullptr), myCustomPasses(0, 4), myAmbienceAndFirstLightPass(-1),
    myAmbiencePass(-1), mySortFlag(false), mySupportsProjectedLightsFlag(false), myUsesRandomTexturesFlag(false),
    myUsesConstants(false),
    myDefaultInstance(nullptr, 0), myNumDefaultTextures(0), myNumMaxUsedTextures(0), myDefaultTextures(nullptr),
    myWrapMasks(nullptr), myAnimationLoops(nullptr), myUseDefaultOnThisLevel(nullptr), myBackEndFlag(0),
    myVertexShaderInputs{}, myVertexShaderFlags(0), myVertexShaderName{}, myNumSurfaceConstants(1),
    mySupportedDefines(0, 4), myVariants(0, 2)
{
}

KR_Surface::~KR_Surface()
{
  Clear();
}

// Drops what was read for the surface but leaves its name, define set, list links, reference count
// and variants, so the object keeps its identity.
void KR_Surface::Clear()
{
  // Both pointers may name the same pass, which must then be deleted only once. The comparison has
  // to come before the normal pass is freed.
  if (myFadePass != myNormalPass)
    delete myFadePass;
  delete myNormalPass;
  myFadePass = nullptr;
  myNormalPass = nullptr;
  for (int i = 0; i < myCustomPasses.Count(); ++i)
    delete myCustomPasses[i];
  myCustomPasses.RemoveAll();
  delete[] myDefaultTextures;
  myDefaultTextures = nullptr;
  myNumDefaultTextures = 0;
  myNumMaxUsedTextures = 0;
  delete[] myWrapMasks;
  delete[] myAnimationLoops;
  delete[] myUseDefaultOnThisLevel;
  myWrapMasks = nullptr;
  myAnimationLoops = nullptr;
  myUseDefaultOnThisLevel = nullptr;
  myDefaultInstance.ResetLists(0);
  myAmbienceAndFirstLightPass = -1;
  myAmbiencePass = -1;
  mySortFlag = false;
  mySupportsProjectedLightsFlag = false;
  myUsesRandomTexturesFlag = false;
  myUsesConstants = false;
  for (int& locInput : myVertexShaderInputs)
    locInput = 0;
  mySupportedDefines.RemoveAll();
}

void KR_Surface::AddRef()
{
  myRefCount.fetch_add(1);
}

void KR_Surface::Release()
{
  const int locBefore = myRefCount.fetch_sub(1);
  KC_ASSERT(locBefore > 0);
  // locBefore is the count before the decrement, so 1 means that the last reference has just gone.
  if (locBefore == 1)
    Destroy();
}

// A surface from CreateDetached was never linked: it has no neighbours and is not the head, so the
// list stays as it is.
void KR_Surface::Unlink()
{
  KR_LoadLock locLock;
  if (myPrevious)
    myPrevious->myNext = myNext;
  else if (locFirstSurface == this)
    locFirstSurface = myNext;
  if (myNext)
    myNext->myPrevious = myPrevious;
  myPrevious = nullptr;
  myNext = nullptr;
  if (locInternalSolid == this)
    locInternalSolid = nullptr;
  if (locInternalAlpha == this)
    locInternalAlpha = nullptr;
}

// The renderer is told while the passes still exist, since Clear deletes them. Unlinking happens
// here and not in the destructor, so a listed surface must end through Destroy and not through a
// plain delete.
void KR_Surface::Destroy()
{
  // Each entry holds the reference that GetSurface returned to GetInstance.
  for (int i = 0; i < myVariants.Count(); ++i)
    myVariants[i]->Release();
  myVariants.RemoveAll();
  if (KR_Render* locRender = KR_Render::GetInstance())
    locRender->ReleaseSurface(this);
  Clear();
  Unlink();
  delete this;
}

bool KR_Surface::Prepare(KR_Surface* aSurface)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
  {
    KC_ERROR("Surface %s cannot be read without a renderer", aSurface->myName.GetString());
    KR_SETERROR(KR_Error::SURFACE_FORMAT);
    return false;
  }
  return locRender->PrepareSurface(aSurface);
}

// The indices point into myCustomPasses and go stale when the surface is read again, so each
// successful Prepare is followed by this call. A missing pass gives -1.
void KR_Surface::FindAmbiencePasses()
{
  myAmbienceAndFirstLightPass = GetPassIndex("AmbienceAndFirstLightPass");
  myAmbiencePass = GetPassIndex("AmbiencePass");
}

int KR_Surface::GetPassIndex(const char* aName) const
{
  for (int i = 0; i < myCustomPasses.Count(); ++i)
  {
    if (KC_StrCmpNoCase(myCustomPasses[i]->myName, aName) == 0)
      return i;
  }
  return -1;
}

// ---- The surface list ---------------------------------------------------------------------------------

KR_Surface* KR_Surface::FindLoaded(const char* aName, const char* aDefineSet)
{
  // Adds no reference, so the result lasts only as long as someone else holds one. The name is
  // compared as given, without the upper-casing and slash change that GetSurface applies.
  KR_LoadLock locLock;
  for (KR_Surface* locSurface = locFirstSurface; locSurface; locSurface = locSurface->myNext)
  {
    if (locSurface->myName == aName && locSurface->myDefineSet == (aDefineSet ? aDefineSet : ""))
      return locSurface;
  }
  return nullptr;
}

int KR_Surface::GetNumLoaded()
{
  KR_LoadLock locLock;
  int locCount = 0;
  for (KR_Surface* locSurface = locFirstSurface; locSurface; locSurface = locSurface->myNext)
    ++locCount;
  return locCount;
}

KR_Surface* KR_Surface::GetSurface(const char* aName, const char* aDefineSet)
{
  if (!aName)
    return nullptr;
  KC_String locName;
  // Only the first 255 characters of the name count.
  locName.Append(aName, 255);
  locName.MakeUpper();
  const char* locDefineSet = aDefineSet ? aDefineSet : "";

  KR_Surface** locBuiltIn = nullptr;
  // The beginning is enough to select a built-in, and the full name then replaces whatever was
  // passed: "internal_sol" and "INTERNAL_SOLID" lead to the same surface.
  if (KC_StartsWith(locName, "INTERNAL_SOL"))
  {
    locBuiltIn = &locInternalSolid;
    locName = locSolidName;
  }
  else if (KC_StartsWith(locName, "INTERNAL_ALP"))
  {
    locBuiltIn = &locInternalAlpha;
    locName = locAlphaName;
  }

  {
    KR_LoadLock locLock;
    if (locBuiltIn)
    {
      if (*locBuiltIn)
      {
        (*locBuiltIn)->AddRef();
        return *locBuiltIn;
      }
    }
    else
    {
      locName.Replace('\\', '/');
      for (KR_Surface* locSurface = locFirstSurface; locSurface; locSurface = locSurface->myNext)
      {
        if (locSurface->myName == locName && locSurface->myDefineSet == locDefineSet)
        {
          // The reference is added while the load lock is still held, so it belongs to the caller
          // before the list can change.
          locSurface->AddRef();
          return locSurface;
        }
      }
    }
  }

  // The constructor sets the count to 1, and that reference becomes the caller's.
  KR_Surface* locSurface = new KR_Surface();
  locSurface->myName = locName;
  locSurface->myDefineSet = locDefineSet;
  {
    KR_LoadLock locLock;
    locSurface->myNext = locFirstSurface;
    if (locFirstSurface)
      locFirstSurface->myPrevious = locSurface;
    locFirstSurface = locSurface;
  }
  if (!Prepare(locSurface))
  {
    // The surface is already linked at this point, so a plain delete would leave the list pointing
    // at freed memory; Destroy takes it out first.
    locSurface->Destroy();
    return nullptr;
  }
  locSurface->FindAmbiencePasses();
  if (locBuiltIn)
  {
    // Set only after a successful read, so that a built-in that failed to load is tried again on
    // the next call.
    KR_LoadLock locLock;
    *locBuiltIn = locSurface;
  }
  return locSurface;
}

// The result is neither linked nor read, so GetSurface and ReloadAll do not see it. The name is
// kept without normalising, and the caller owns the one reference.
KR_Surface* KR_Surface::CreateDetached(const char* aName, const char* aDefineSet)
{
  KR_Surface* locSurface = new KR_Surface();
  locSurface->myName = aName ? aName : "";
  locSurface->myDefineSet = aDefineSet ? aDefineSet : "";
  return locSurface;
}

// ---- Instances ----------------------------------------------------------------------------------------

bool KR_Surface::LoadListIntoStage(KR_SurfaceInstance& anInstance, int aStage, const KR_SurfaceTextureList& aList)
{
  const DefaultTexture& locDefault = myDefaultTextures[aStage];
  const uint32_t locFlags = locTextureFlags(locDefault.myList.myKind);
  locRandomName locRandom;
  // The first name alone decides whether the whole list is random.
  if (myUsesRandomTexturesFlag)
    locRandom = locReadRandomName(aList.myTextureNames[0]);
  KC_String locChosenName;
  if (locRandom.myIsRandom)
  {
    // A new selector is drawn once per request and then holds for later lists, which keeps their
    // choices in step. The + 1 turns a drawn 0 into 1, because 0 would switch the random choice
    // off.
    if (ourRandomTextureSelector > 0 && ourRandomTextureReseedFlag)
    {
      ourRandomTextureSelector = KC_Rand() + 1;
      ourRandomTextureReseedFlag = false;
    }
    KC_ASSERT_TEXT(locRandom.myVariant < 10, "tempi < 10");
    // With selector 7 and four variants the choice is 7 % 4 + 1 = 4, so results run from 1 to the
    // count.
    int locChosen = 1;
    if (ourRandomTextureSelector == -1)
      locChosen = locRandom.myVariant;
    else if (ourRandomTextureSelector > 0)
      locChosen = ourRandomTextureSelector % locRandom.myCount + 1;
    locChosenName = locRandom.Make(locChosen);
  }

  anInstance.SetListSize(aStage, aList.myNumTextures, aList.myAnimationRate);
  KR_SurfaceInstanceTextureList& locTarget = anInstance.myTextureList[aStage];
  for (int j = 0; j < aList.myNumTextures; ++j)
  {
    // A random list puts the one chosen name in every slot and does not look at its remaining
    // names.
    const char* locName = locRandom.myIsRandom ? locChosenName.GetString() : aList.myTextureNames[j];
    KR_Texture* locTexture =
      KR_Texture::GetTextureWithSuffixes(locName, nullptr, locDefault.mySpecialCode, locFlags, nullptr, -1);
    // The slots filled so far stay in the instance; GetInstance deletes it when this returns
    // false.
    if (!locTexture)
      return false;
    locTexture->SetKind(aList.myKind);
    locTarget.myTextures[j] = locTexture;
    if (locRandom.myIsRandom && ourRandomTexturePreloadFlag && ourRandomTexturePreloadList)
    {
      // Loads the variants that were not chosen and hands them to the preload list. One that
      // cannot be loaded is left out and does not fail the stage.
      for (int v = 1; v <= locRandom.myCount; ++v)
      {
        const KC_String locOther = locRandom.Make(v);
        if (locOther == locChosenName)
          continue;
        KR_Texture* locPreloaded =
          KR_Texture::GetTextureWithSuffixes(locOther, nullptr, locDefault.mySpecialCode, locFlags, nullptr, -1);
        if (locPreloaded)
          ourRandomTexturePreloadList->Add(locPreloaded);
      }
    }
  }
  return true;
}

KR_SurfaceInstance* KR_Surface::GetInstance(int aNumLists, const KR_SurfaceTextureList* someLists,
                                            const char* aDefineSet)
{
  const char* locDefineSet = aDefineSet ? aDefineSet : "";
  // Another define set means another surface: it is looked up among the variants, loaded on first
  // use, and the request is passed on to it.
  if (KC_StrCmpNoCase(locDefineSet, myDefineSet) != 0)
  {
    KR_Surface* locVariant = nullptr;
    for (int i = 0; i < myVariants.Count() && !locVariant; ++i)
    {
      if (KC_StrCmpNoCase(myVariants[i]->myDefineSet, locDefineSet) == 0)
        locVariant = myVariants[i];
    }
    if (!locVariant)
    {
      locVariant = GetSurface(myName, locDefineSet);
      if (!locVariant)
        return nullptr;
      // The reference from GetSurface is kept here until Destroy, so later requests for this
      // define set find the variant without searching the surface list.
      myVariants.Add(locVariant);
    }
    return locVariant->GetInstance(aNumLists, someLists, locDefineSet);
  }

  // This reference is for the instance made below. It lets GetInstanceByName release its own
  // reference without destroying the surface under the new instance.
  AddRef();
  if (myNumMaxUsedTextures == 0 && aNumLists > 0)
    KC_Debug::InternalPosTracer(0, __FILE__, "KR_Surface::GetInstance", __LINE__)(
      "possible error, show to techteam! (myNumMaxUsedTextures == 0)");
  KR_SurfaceInstance* locInstance = new KR_SurfaceInstance(this, int(myNumMaxUsedTextures));
  for (int i = 0; i < int(myNumMaxUsedTextures); ++i)
  {
    // The caller's list is used only if it exists for this stage, has textures and names, and the
    // surface does not insist on its own. Otherwise the stage shares the surface's default
    // textures.
    const bool locUseCaller = someLists && i < aNumLists && someLists[i].myNumTextures > 0 &&
                              someLists[i].myTextureNames && !myUseDefaultOnThisLevel[i];
    if (locUseCaller)
    {
      if (!LoadListIntoStage(*locInstance, i, someLists[i]))
      {
        delete locInstance;
        return nullptr;
      }
    }
    else
    {
      const KR_SurfaceInstanceTextureList& locDefault = myDefaultInstance.myTextureList[i];
      KC_ASSERT_TEXT(locDefault.myNumTextures > 0, "myDefaultInstance.myTextureList[i].myNumTextures > 0");
      locInstance->SetListSize(i, int(locDefault.myNumTextures), locDefault.myAnimationRate);
      for (uint32_t j = 0; j < locDefault.myNumTextures; ++j)
      {
        KR_Texture* locTexture = locDefault.myTextures[j];
        // The texture is shared with the default instance, so the new pointer needs a reference of
        // its own. An empty slot is carried over as null.
        if (locTexture)
          locTexture->AddRef();
        locInstance->myTextureList[i].myTextures[j] = locTexture;
      }
    }
    // Only the first texture of a stage is looked at, but one stage with a low-resolution copy is
    // enough to set the flag for the whole instance.
    KR_Texture* locFirst = locInstance->GetFirstTexture(i);
    if (locFirst && locFirst->GetLowresCopy())
      locInstance->myFlags |= KR_SurfaceInstance::FLAG_HAS_LOWRES_COPY;
  }
  return locInstance;
}

KR_SurfaceInstance* KR_Surface::GetInstanceByName(const char* aName, int aNumLists,
                                                  const KR_SurfaceTextureList* someLists)
{
  KR_Surface* locSurface = GetSurface(aName, nullptr);
  if (!locSurface)
    return nullptr;
  KR_SurfaceInstance* locInstance = locSurface->GetInstance(aNumLists, someLists, nullptr);
  // Drops the reference GetSurface gave; on success the instance's own reference keeps the surface
  // alive.
  locSurface->Release();
  return locInstance;
}

KR_SurfaceInstance* KR_Surface::GetInstanceWithTexture(const char* aName, const char* aTextureName)
{
  KR_SurfaceTextureList locList;
  const char* locName = aTextureName ? aTextureName : "";
  locList.SetTextureNames(&locName, 1);
  return GetInstanceByName(aName, 1, &locList);
}

// ---- Reloading and device changes --------------------------------------------------------------------

bool KR_Surface::ReloadAll()
{
  // Render lock before load lock, the order that Reload, ReleaseAllRenderData and the vertex
  // shaders' reset functions also use.
  KR_RenderLock locRenderLock;
  KR_LoadLock locLoadLock;
  for (KR_Surface* locSurface = locFirstSurface; locSurface; locSurface = locSurface->myNext)
  {
    // Surfaces are read again in place, so pointers to them stay valid. The first failure ends the
    // loop, and surfaces further down the list are not read.
    if (!Prepare(locSurface))
      return false;
    locSurface->FindAmbiencePasses();
  }
  return true;
}

bool KR_Surface::Reload(const char* aName)
{
  KR_RenderLock locRenderLock;
  KR_LoadLock locLoadLock;
  for (KR_Surface* locSurface = locFirstSurface; locSurface; locSurface = locSurface->myNext)
  {
    if (KC_StrCmpNoCase(locSurface->myName, aName) != 0)
      continue;
    if (!Prepare(locSurface))
      return false;
    locSurface->FindAmbiencePasses();
    // Ends at the first match, which is the newest surface of that name; one with the same name
    // and a different define set is not read again.
    return true;
  }
  return false;
}

void KR_Surface::ReleaseAllRenderData()
{
  KR_RenderLock locRenderLock;
  KR_LoadLock locLoadLock;
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return;
  // The surfaces stay in the list with their reference counts unchanged, so ReloadAll can still
  // reach them.
  for (KR_Surface* locSurface = locFirstSurface; locSurface; locSurface = locSurface->myNext)
    locRender->ReleaseSurface(locSurface);
}

void KR_Surface::ResetCurrentInstance()
{
  // Only forgets the instance; nothing is deleted here.
  KR_SurfaceInstance::ourCurrentInstance = nullptr;
}

// ---- The renderer's hooks ------------------------------------------------------------------------------

void KR_Surface::InstallHooks()
{
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  locHooks.myAddGlobalDefine = &KR_Surface::AddGlobalDefine;
  locHooks.myRemoveGlobalDefine = &KR_Surface::RemoveGlobalDefine;
  locHooks.myResetCurrentInstance = &KR_Surface::ResetCurrentInstance;
  locHooks.myReleaseAllRenderData = &KR_Surface::ReleaseAllRenderData;
  locHooks.myReloadAll = &KR_Surface::ReloadAll;
  locHooks.myGetInstanceWithTexture = [](const char* aSurfaceName, KR_Texture* aTexture) -> KR_SurfaceInstance* {
    KR_Surface* locSurface = GetSurface(aSurfaceName, nullptr);
    if (!locSurface)
      return nullptr;
    // No lists are passed, so the instance starts with the surface's default textures, and the
    // given texture replaces the one in stage 0 afterwards.
    KR_SurfaceInstance* locInstance = locSurface->GetInstance(0, nullptr, nullptr);
    locSurface->Release();
    if (!locInstance)
      return nullptr;
    // The texture can only take the place of a single one, so stage 0 must exist and hold exactly
    // one. A null aTexture skips this and keeps the default.
    if (aTexture && (locInstance->GetNumLists() < 1 || locInstance->myTextureList[0].myNumTextures != 1 ||
                     !locInstance->SetTexture(0, aTexture)))
    {
      KC_ERROR("Surface %s has no texture stage for %s", aSurfaceName, aTexture->GetName());
      delete locInstance;
      return nullptr;
    }
    return locInstance;
  };
  locHooks.myDestroyInstance = [](KR_SurfaceInstance* anInstance) { delete anInstance; };
  locHooks.myGetFirstTexture = [](const KR_SurfaceInstance* anInstance) -> KR_Texture* {
    return anInstance ? anInstance->GetFirstTexture(0) : nullptr;
  };
  locHooks.myFindPass = [](const KR_SurfaceInstance* anInstance, const char* aPassName) {
    // A missing instance or surface gives -1, the same answer as an unknown pass name.
    return anInstance && anInstance->mySurface ? anInstance->mySurface->GetPassIndex(aPassName) : -1;
  };
}

namespace
{
  // Programs that use surfaces have them behind the renderer's hooks from the start.
  struct locHookInstaller
  {
    // Runs during static initialisation, when statics of other source files may not be constructed
    // yet, so InstallHooks should depend on nothing but the object that KR_SurfaceHooks::Get
    // returns.
    locHookInstaller() { KR_Surface::InstallHooks(); }
  } locInstallHooksAtStart;
}
