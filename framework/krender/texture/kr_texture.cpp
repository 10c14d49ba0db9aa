/*
 * Finds, creates, shares and streams textures. A lookup tries the name with suffixes, then
 * GetTextureInternal returns a cached texture with one more reference, or makes one, loads it,
 * attaches its reduced copies and enters it in the cache. Large textures can be streamed:
 * StreamingUpdate frees the device data of those unused for a while and queues StreamJob to reload
 * those in use again, while GetTextureToBind hands out the lowres copy. The load lock guards the
 * texture list and the name cache, and Release and StreamingUpdate run under the render lock.
 * Where both locks are needed, the render lock is taken first.
 */
#include "kr_texture.h"

#include "kc_assert.h"
#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_hashmap.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kr_error.h"
#include "kr_frameclock.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kt_supervisor.h"
#include "kt_threadingtools.h"

#include <cstring>

// Milliseconds without use after which StreamingUpdate frees a streamed texture's device data; the
// second value applies while quick swap-out is on.
int KR_Texture::ourSwapOutMs = 2000;
int KR_Texture::ourSwapOutQuickMs = 500;
int KR_Texture::ourLoadThreadDebugSleepMs = 0;
std::atomic<uint32_t> KR_Texture::ourRenameCount{0};

namespace
{
  // Load lock: the global list and the name cache.
  KR_Texture* locFirstTexture = nullptr;
  int locNumTextures = 0;
  KC_HashMap<KC_String, KR_Texture*>& locCache()
  {
    // Built on first use, so a texture created during static initialisation of another source file
    // still finds a working map.
    static KC_HashMap<KC_String, KR_Texture*> locInstance;
    return locInstance;
  }

  // One suffix per thread and one shared by all threads; a lookup can combine them, and an empty
  // string turns a suffix off.
  thread_local char locThreadSuffix[KR_Texture::SUFFIX_SIZE] = "";
  char locSharedSuffix[KR_Texture::SUFFIX_SIZE] = "";
  char locDefaultTextureName[260] = "";
  // -1 until the first lookup reads the command line.
  std::atomic<int> locNoPropUnitTextures{-1};

  std::atomic<int> locNextUniqueId{0};
  std::atomic<int> locStreamJobsPosted{0};

  std::atomic<bool> locStreamingEnabled{false};
  std::atomic<bool> locStreamingAllowedNow{true};
  std::atomic<bool> locStartSwappedOut{false};
  std::atomic<bool> locLastLodEnabled{false};
  std::atomic<bool> locStreamingFrozen{false};
  std::atomic<bool> locQuickSwapOut{false};
  // Compared with source width times height: a 512 by 512 texture has 262144 pixels and just
  // qualifies at this default.
  std::atomic<int> locStreamingThreshold{262144};
  // Extra milliseconds for a loaded texture that has no use time yet, added when StreamingUpdate
  // first sees it.
  std::atomic<int> locSwapOutGrace{0};
  // Added to the texture quality value when the lowres copy is requested.
  const int locLowresReduction = 2;

  // Points into the stack frame of the outermost lookup on this thread and is null outside
  // lookups.
  thread_local KF_File* locThreadLoadFile = nullptr;

  // Skipped fallbacks: a pixel record given, or any of these flags.
  const uint32_t locNoFallbackFlags = KR_TEXTUREFLAG_NOPIXELS2 | KR_TEXTUREFLAG_CUBEMAP | KR_TEXTUREFLAG_MASK_800 |
                                      KR_TEXTUREFLAG_NOPIXELS_EXTRA | KR_TEXTUREFLAG_NOPIXELS |
                                      KR_TEXTUREFLAG_NODEFAULT;

  void locCopySuffix(char* aTarget, const char* aText)
  {
    // Text longer than SUFFIX_SIZE - 1 characters is cut, and null gives an empty suffix; the
    // terminator is written in both cases.
    int locLength = 0;
    for (; aText && aText[locLength] && locLength < KR_Texture::SUFFIX_SIZE - 1; ++locLength)
      aTarget[locLength] = aText[locLength];
    aTarget[locLength] = 0;
  }

  KC_String locUpper(const char* aText)
  {
    KC_String locResult(aText ? aText : "");
    locResult.MakeUpper();
    return locResult;
  }

  // The position of the extension's dot after the last separator, or -1.
  int locExtensionStart(const char* aText)
  {
    int locDot = -1;
    for (int i = 0; aText[i]; ++i)
    {
      // A separator forgets earlier dots, so "maps.v2/rock" has no extension while "maps/rock.dds"
      // gives 9.
      if (aText[i] == '/' || aText[i] == '\\')
        locDot = -1;
      else if (aText[i] == '.')
        locDot = i;
    }
    return locDot;
  }

  bool locHasPathSeparator(const char* aText)
  {
    return strchr(aText, '/') || strchr(aText, '\\');
  }

  // Keeps the calling thread's file slot for the outermost lookup.
  class locThreadLoadFileScope
  {
  public:
    // Nested lookups, such as the one for a lowres copy, find the slot taken and share the outer
    // file; the scope that set the pointer is the one that clears it.
    locThreadLoadFileScope() : myOwnerFlag(locThreadLoadFile == nullptr)
    {
      if (myOwnerFlag)
        locThreadLoadFile = &myFile;
    }
    ~locThreadLoadFileScope()
    {
      if (!myOwnerFlag)
        return;
      if (myFile.IsOpen())
        myFile.Close();
      locThreadLoadFile = nullptr;
    }

  private:
    bool myOwnerFlag;
    KF_File myFile;
  };

  // Clears streaming-allowed-now for a scope and restores it after.
  class locNoStreamingScope
  {
  public:
    // The exchange hands back the former value as it clears the flag, so nested scopes unwind to
    // what they found.
    locNoStreamingScope() : myPrevious(locStreamingAllowedNow.exchange(false)) {}
    ~locNoStreamingScope() { locStreamingAllowedNow.store(myPrevious); }

  private:
    bool myPrevious;
  };
}

// ---- Construction and references ---------------------------------------------------------

KR_Texture::KR_Texture()
  : myRenderSpecificData(nullptr),
    myNext(nullptr),
    myPrev(nullptr),
    myMemoryTextureBuffer(nullptr),
    myOwnedArray(nullptr),
    myValueAfterArray(-1),
    myAllocatedWidth(-1),
    myAllocatedHeight(-1),
    mySourceWidth(0),
    mySourceHeight(0),
    myBitDepth(0),
    myValueAfterBitDepth(0),
    myCubeFace(0),
    myFlags(0),
    myUniqueId(++locNextUniqueId),
    myQualityOverride(-1),
    myRelationFlags(0),
    myLowresOwner(nullptr),
    myLowresCopy(nullptr),
    myLastLodTexture(nullptr),
    myLastUseTime(0),
    myStreamedFlag(false),
    mySwappedOutFlag(false),
    myMipSwap_IsAsyncLoading(false),
    myRefCount(1),
    myValueAfterRefCount(0),
    myKind(KIND_DEFAULT),
    myAlphaMode(0),
    myExtra(0)
{
  // New textures go to the head of the list, so myPrev stays null here. The name is not set yet,
  // which is why entering the cache is a separate, later step.
  KR_LoadLock locLock;
  myNext = locFirstTexture;
  if (myNext)
    myNext->myPrev = this;
  locFirstTexture = this;
  ++locNumTextures;
}

KR_Texture::~KR_Texture()
{
  // Both checks look for users that still hold the pointer: an owner of a reference, or a
  // StreamJob that has not finished.
  if (myRefCount.load() != 0)
  {
    KC_ERROR("Deleting texture that is still in use (refcount=%i)! %s", myRefCount.load(), myName.GetString());
    KC_ASSERT(myRefCount == 0);
  }
  if (myMipSwap_IsAsyncLoading.load())
  {
    KC_ERROR("Deleting texture that is still in texture streaming! %s", myName.GetString());
    KC_ASSERT(!myMipSwap_IsAsyncLoading);
  }
  // Render lock before load lock, the order FindOrMake and ReloadAll use too; the opposite order
  // could deadlock with them.
  KR_RenderLock locRenderLock;
  {
    KR_LoadLock locLock;
    if (myPrev)
      myPrev->myNext = myNext;
    else if (locFirstTexture == this)
      locFirstTexture = myNext;
    if (myNext)
      myNext->myPrev = myPrev;
    RemoveFromCache();
  }
  // This also takes a streamed texture off the swap candidate list, so StreamingUpdate cannot meet
  // the pointer after the deletion.
  ReleaseDependents();
  ReleaseDeviceData();
  delete[] static_cast<uint8_t*>(myMemoryTextureBuffer);
  myMemoryTextureBuffer = nullptr;
  delete[] static_cast<uint8_t*>(myOwnedArray);
  myOwnedArray = nullptr;
  // Counted out last, when nothing of the texture is left anywhere.
  KR_LoadLock locLock;
  --locNumTextures;
}

void KR_Texture::AddRef()
{
  myRefCount.fetch_add(1);
}

void KR_Texture::Release()
{
  // Held through the delete, so StreamingUpdate cannot pick up the texture between the last
  // decrement and its removal from the candidate list. The destructor takes the same lock again,
  // so the lock has to be re-entrant.
  KR_RenderLock locLock;
  const int locCount = myRefCount.load();
  if (locCount == 0)
    KC_ERROR("Ref count is ZERO: %s", myName.GetString());
  KC_ASSERT(myRefCount > 0);
  if (locCount <= 0)
    return;
  // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
  if (myRefCount.fetch_sub(1) == 1)
    delete this;
}

// The caller holds the render lock.
void KR_Texture::ReleaseDependents()
{
  if (myLowresCopy)
  {
    // The copy may have other holders and outlive this texture, so its back pointer is cleared
    // before the reference goes.
    myLowresCopy->myLowresOwner = nullptr;
    myLowresCopy->Release();
    myLowresCopy = nullptr;
  }
  if (myLastLodTexture)
  {
    myLastLodTexture->Release();
    myLastLodTexture = nullptr;
  }
  myRelationFlags &= ~(uint32_t)(RELATION_HAS_LOWRES | RELATION_HAS_LASTLOD);
  // The flag itself stays set here. FindOrMake clears it after this call, because this test needs
  // it to find the candidate entry.
  if (myStreamedFlag)
  {
    KR_Render* locRender = KR_Render::GetInstance();
    if (locRender)
      locRender->mySwapInOutCandidateTextures.RemoveCyclic(this);
  }
}

// The caller holds the load lock. An entry of the key that another texture
// has taken over stays.
void KR_Texture::RemoveFromCache()
{
  KR_Texture* locFound = nullptr;
  if (locCache().Find(GetKey(), locFound) && locFound == this)
    locCache().Remove(GetKey());
}

void KR_Texture::StoreInCache()
{
  KR_LoadLock locLock;
  // Replaces an existing entry of the same key; the texture it named lives on under its own
  // references.
  locCache()[GetKey()] = this;
}

// ---- Names ---------------------------------------------------------------------------------

KC_String KR_Texture::MakeName(const char* aName)
{
  KC_String locName(aName ? aName : "");
  locName.MakeUpper();
  locName.Replace('\\', '/');
  // "units\tank.dds" ends up as "UNITS/TANK", so spellings that differ in case, slashes or
  // extension share one cache entry.
  const int locDot = locExtensionStart(locName);
  if (locDot >= 0)
    locName = locName.Left(locDot);
  return locName;
}

bool KR_Texture::IsLowres() const
{
  // The relation flag is set after the copy has loaded; until then the alias is what identifies
  // it.
  return (myRelationFlags & RELATION_IS_LOWRES) || KC_EndsWithNoCase(myAlias, "_lowres");
}

void KR_Texture::SetSuffix(int aSuffixIndex, const char* aText)
{
  KC_ASSERT(aSuffixIndex >= 0 && aSuffixIndex < SUFFIX_MAX_COUNT);
  if (aSuffixIndex == 0)
    locCopySuffix(locThreadSuffix, aText);
  else if (aSuffixIndex == 1)
    locCopySuffix(locSharedSuffix, aText);
}

const char* KR_Texture::GetSuffix(int aSuffixIndex)
{
  return aSuffixIndex == 0 ? locThreadSuffix : (aSuffixIndex == 1 ? locSharedSuffix : "");
}

void KR_Texture::SetDefaultTextureName(const char* aName)
{
  int locLength = 0;
  for (; aName && aName[locLength] && locLength < (int)sizeof(locDefaultTextureName) - 1; ++locLength)
    locDefaultTextureName[locLength] = aName[locLength];
  locDefaultTextureName[locLength] = 0;
}

const char* KR_Texture::GetDefaultTextureName()
{
  return locDefaultTextureName;
}

KR_Texture* KR_Texture::FindCached(const char* aName)
{
  // Hands out the pointer without adding a reference, so the caller must not Release it on the
  // strength of this call.
  KR_LoadLock locLock;
  KR_Texture* locFound = nullptr;
  return locCache().Find(MakeName(aName).GetString(), locFound) ? locFound : nullptr;
}

int KR_Texture::GetNumTextures()
{
  KR_LoadLock locLock;
  return locNumTextures;
}

void KR_Texture::Rename(const char* aName)
{
  KR_LoadLock locLock;
  // Has to run before the name changes, because the entry is looked up by the current key.
  RemoveFromCache();
  myName = MakeName(aName);
  locCache()[GetKey()] = this;
  ++ourRenameCount;
}

KF_File* KR_Texture::GetThreadLoadFile()
{
  return locThreadLoadFile;
}

// ---- Lookups -------------------------------------------------------------------------------

KR_Texture* KR_Texture::GetTexture(const char* aName, int aKind, uint32_t someFlags, KR_TexturePixelData* aPixels)
{
  return GetTextureWithSuffixes(aName, nullptr, aKind, someFlags, aPixels, -1);
}

KR_Texture* KR_Texture::GetTextureWithSuffixes(const char* aName, const char* anAlias, int aKind, uint32_t someFlags,
                                               KR_TexturePixelData* aPixels, int aQualityOverride)
{
  if (!aName)
    return nullptr;
  // Several threads may get here at once; they would store the same value.
  if (locNoPropUnitTextures.load() < 0)
    locNoPropUnitTextures.store(KC_CommandLine::IsPresent("nopropunittextures") ? 1 : 0);
  const bool locHasDefault = locDefaultTextureName[0] != 0;
  // With the option present and a default texture set, names under PROPS/ or UNITS/ yield the
  // default; the requested kind, flags and pixels are dropped.
  if (locNoPropUnitTextures.load() == 1 && locHasDefault)
  {
    KC_String locNormal(aName);
    locNormal.Replace('\\', '/');
    if (KC_StrnCmpNoCase(locNormal, "PROPS/", 6) == 0 || KC_StrnCmpNoCase(locNormal, "UNITS/", 6) == 0)
      return GetTextureInternal(locDefaultTextureName, anAlias, 0, 0, nullptr, 0);
  }

  if (locHasPathSeparator(aName))
  {
    // Misses among the candidates are expected, so errors are silenced, and the earlier setting is
    // put back on both ways out.
    const bool locSuppressed = KR_Error::SetSuppressed(true);
    char locBase[512];
    char locExtension[64];
    const int locDot = locExtensionStart(aName);
    const int locBaseLength = locDot >= 0 ? locDot : (int)strlen(aName);
    KC_SFormat(locBase, (int)sizeof(locBase), "%.*s", locBaseLength, aName);
    KC_SFormat(locExtension, (int)sizeof(locExtension), "%s", locDot >= 0 ? aName + locDot : "");
    const char* locSuffixes[2] = {locThreadSuffix, locSharedSuffix};
    // Bit 0 stands for the thread suffix, bit 1 for the shared one. With "_a" and "_b" set,
    // "x/y.dds" is tried as x/y_a_b, x/y_b, x/y_a and x/y, each first without and then with the
    // extension.
    for (int locMask = 3; locMask >= 0; --locMask)
    {
      // Skips combinations that contain an empty suffix, which would repeat a name the loop tries
      // anyway. Mask 0, the bare name, passes this test in every case.
      if (((locMask & 1) && !locSuffixes[0][0]) || ((locMask & 2) && !locSuffixes[1][0]))
        continue;
      KC_String locCandidate(locBase);
      if (locMask & 1)
        locCandidate += locSuffixes[0];
      if (locMask & 2)
        locCandidate += locSuffixes[1];
      KR_Texture* locTexture = GetTextureInternal(locCandidate, anAlias, aKind, someFlags, aPixels, aQualityOverride);
      if (!locTexture && locExtension[0])
        locTexture = GetTextureInternal(locCandidate + locExtension, anAlias, aKind, someFlags, aPixels,
                                        aQualityOverride);
      if (locTexture)
      {
        KR_Error::SetSuppressed(locSuppressed);
        return locTexture;
      }
    }
    KR_Error::SetSuppressed(locSuppressed);
  }

  // Reached by names without a path and by those whose candidates failed. The silencing above has
  // ended, so a failure can now be reported for the requested name.
  KR_Texture* locTexture = GetTextureInternal(aName, anAlias, aKind, someFlags, aPixels, aQualityOverride);
  // A caller that gave pixels or one of these flags gets null instead of the default texture, and
  // so can tell a miss from a hit.
  if (!locTexture && !aPixels && !(someFlags & locNoFallbackFlags) && locHasDefault)
    locTexture = GetTextureInternal(locDefaultTextureName, anAlias, 0, 0, nullptr, 0);
  return locTexture;
}

KR_Texture* KR_Texture::GetTextureInternal(const char* aName, const char* anAlias, int aKind, uint32_t someFlags,
                                           KR_TexturePixelData* aPixels, int aQualityOverride)
{
  if (!aName)
    return nullptr;
  if ((someFlags & KR_TEXTUREFLAG_NOPIXELS_EXTRA) && !(someFlags & KR_TEXTUREFLAG_NOPIXELS))
    return nullptr;
  // -1 means no override; AttachLowresCopy then starts from the renderer's quality setting.
  if (someFlags & KR_TEXTUREFLAG_CUBEMAP)
    aQualityOverride = -1;
  if (someFlags & KR_TEXTUREFLAG_EXACTSIZE)
    someFlags |= KR_TEXTUREFLAG_NOMIPMAPS;

  const KC_String locName = MakeName(aName);
  const KC_String locAlias = locUpper(anAlias);
  // An alias replaces the name as the key, which lets the full and the lowres version of one image
  // sit in the cache side by side.
  const KC_String locKey = locAlias.IsEmpty() ? locName : locAlias;
  locThreadLoadFileScope locFileScope;

  bool locReady = false;
  KR_Texture* locTexture = FindOrMake(locKey, locName, locAlias, aKind, someFlags, aQualityOverride, &locReady);
  if (locReady)
    return locTexture;
  if (!locTexture->LoadData(locName, aKind, someFlags, aPixels))
  {
    // For a new texture this drops the one reference and deletes it; a recreated one lives on
    // while others hold it.
    locTexture->Release();
    if (someFlags & KR_TEXTUREFLAG_FORCERECREATE)
    {
      KC_ERROR("Failed to force recreate texture %s", locName.GetString());
      KC_ASSERT(0 && "Failed to force recreate texture");
    }
    return nullptr;
  }
  if (locTexture->myStreamedFlag)
    locTexture->AttachLowresCopy(aName, aKind, someFlags, aPixels);
  if (locLastLodEnabled.load() && !locTexture->myLastLodTexture)
    locTexture->AttachLastLod(aName, aKind, someFlags, aPixels);
  // Entered last, so another thread cannot find a new texture by name before its data and copies
  // are in place.
  locTexture->StoreInCache();
  return locTexture;
}

KR_Texture* KR_Texture::FindOrMake(const KC_String& aKey, const KC_String& aName, const KC_String& anAlias, int aKind,
                                   uint32_t someFlags, int aQualityOverride, bool* aReadyOut)
{
  KR_RenderLock locRenderLock;
  KR_LoadLock locLoadLock;
  KR_Texture* locTexture = nullptr;
  KR_Texture* locFound = nullptr;
  // A request for the default kind also accepts a cached 32-bit texture. Another mismatch in kind
  // makes a new texture, which takes over the cache entry once stored, while the old one stays
  // with its holders.
  if (locCache().Find(aKey.GetString(), locFound) &&
      (locFound->myKind == aKind || (aKind == KIND_DEFAULT && locFound->myKind == KIND_32BIT)))
  {
    locTexture = locFound;
    locTexture->AddRef();
    if (!(someFlags & KR_TEXTUREFLAG_FORCERECREATE))
    {
      *aReadyOut = true;
      return locTexture;
    }
    // The object is kept, so pointers held elsewhere stay valid and get the new contents.
    // Dependents go first, while myStreamedFlag still tells that the candidate list holds this
    // texture.
    locTexture->ReleaseDependents();
    locTexture->myStreamedFlag = false;
    locTexture->ReleaseDeviceData();
    // Out of the cache until GetTextureInternal stores it again, so a failed reload leaves no
    // entry behind.
    locCache().Remove(aKey.GetString());
    locTexture->myAllocatedWidth = -1;
    locTexture->myAllocatedHeight = -1;
  }
  else
  {
    // The constructor sets the count to 1, which is the caller's reference.
    locTexture = new KR_Texture();
  }
  locTexture->myName = aName;
  locTexture->myAlias = anAlias;
  locTexture->myKind = aKind;
  locTexture->myFlags = someFlags;
  locTexture->myQualityOverride = aQualityOverride;
  return locTexture;
}

bool KR_Texture::LoadData(const KC_String& aName, int aKind, uint32_t someFlags, KR_TexturePixelData* aPixels)
{
  // Tested before the "$" check, so a texture of this kind may carry such a name; with other kinds
  // a "$" name fails without an attempt to load.
  if (aKind == KIND_NODATA)
    return true;
  if (aName[0] == '$')
    return false;
  if (someFlags & KR_TEXTUREFLAG_CUBEMAP)
    return LoadCube(aPixels);
  return Load(aPixels);
}

void KR_Texture::AttachLowresCopy(const char* aName, int aKind, uint32_t someFlags, KR_TexturePixelData* aPixels)
{
  KR_RenderLock locRenderLock;
  KR_Render* locRender = KR_Render::GetInstance();
  KC_ASSERT_TEXT(myLowresCopy == nullptr, "tex->myLowresCopy == NULL");
  KC_ASSERT_TEXT(locRender->mySwapInOutCandidateTextures.Find(this) == -1,
                 "mr->mySwapInOutCandidateTextures.Find(tex) == -1");
  KR_Texture* locLowres = nullptr;
  {
    // Without this the copy could become streamed itself and ask for a lowres copy in turn.
    locNoStreamingScope locNoStreaming;
    const int locDot = locExtensionStart(aName);
    KC_String locLowresAlias(aName);
    if (locDot >= 0)
      locLowresAlias = locLowresAlias.Left(locDot);
    locLowresAlias += "_lowres";
    // The texture's own override wins over the renderer's setting; a quality of 1 gives the copy
    // 3.
    const int locQuality =
      (myQualityOverride >= 0 ? myQualityOverride : locRender->GetSettings().myTextureQuality) + locLowresReduction;
    locLowres = GetTextureInternal(aName, locLowresAlias, aKind, someFlags, aPixels, locQuality);
  }
  if (locLowres)
  {
    // A texture is listed for swapping once it has a copy that can be bound in its place.
    locRender->mySwapInOutCandidateTextures.Add(this);
    locLowres->myLowresOwner = this;
    myLowresCopy = locLowres;
    myRelationFlags |= RELATION_HAS_LOWRES;
    locLowres->myRelationFlags |= RELATION_IS_LOWRES;
  }
  else
  {
    // With no copy there would be nothing to bind during a swap-out, so the texture stops being
    // streamed.
    myStreamedFlag = false;
    KC_ASSERT(0);
  }
}

void KR_Texture::AttachLastLod(const char* aName, int aKind, uint32_t someFlags, KR_TexturePixelData* aPixels)
{
  locNoStreamingScope locNoStreaming;
  KC_String locDds;
  KC_String locTga;
  // For "units/tank" the files looked for are "units/tank_lastlod.dds" and
  // "units/tank_lastlod.tga".
  locDds.Format("%s_lastlod.dds", aName);
  locTga.Format("%s_lastlod.tga", aName);
  KR_Texture* locLastLod = nullptr;
  // The dds file wins when both exist, and Left cuts the four characters of the extension again.
  // The nested lookup may come back here for the texture it loads, now with "_lastlod" twice in
  // the name; this ends once no such file exists.
  if (KF_File::FileExists(locDds))
    locLastLod = GetTextureInternal(locDds.Left(locDds.GetLength() - 4), nullptr, aKind, someFlags, aPixels, -1);
  else if (KF_File::FileExists(locTga))
    locLastLod = GetTextureInternal(locTga.Left(locTga.GetLength() - 4), nullptr, aKind, someFlags, aPixels, -1);
  if (locLastLod)
  {
    myLastLodTexture = locLastLod;
    myRelationFlags |= RELATION_HAS_LASTLOD;
    locLastLod->myRelationFlags |= RELATION_IS_LASTLOD;
  }
}

// ---- Reloading -------------------------------------------------------------------------------

bool KR_Texture::Reload()
{
  if (myKind == KIND_NODATA)
    return true;
  if (myFlags & KR_TEXTUREFLAG_CUBEMAP)
    return LoadCube(nullptr);
  return Load(nullptr);
}

KR_Texture* KR_Texture::GetFirstTexture()
{
  // Takes no lock, so a caller that walks the list needs to hold the load lock for as long as it
  // does.
  return locFirstTexture;
}

bool KR_Texture::ReloadAll()
{
  KR_RenderLock locRenderLock;
  KR_LoadLock locLoadLock;
  for (KR_Texture* locTexture = locFirstTexture; locTexture; locTexture = locTexture->myNext)
  {
    // The first failure ends the walk; textures further down the list keep the data they have.
    if (!locTexture->Reload())
      return false;
  }
  return true;
}

bool KR_Texture::ReleaseDeviceData()
{
  // Without a renderer there is nothing to free, and the result is true either way.
  KR_Render* locRender = KR_Render::GetInstance();
  if (locRender)
    locRender->ReleaseTextureData(this);
  return true;
}

void KR_Texture::ReleaseAllDeviceData()
{
  KR_RenderLock locRenderLock;
  KR_LoadLock locLoadLock;
  for (KR_Texture* locTexture = locFirstTexture; locTexture; locTexture = locTexture->myNext)
    locTexture->ReleaseDeviceData();
}

bool KR_Texture::ChangeNameAndReload(const char* aNewName)
{
  // A streamed texture is refused, because its lowres copy was made from the old name and would go
  // on showing the old image.
  if (myStreamedFlag)
    return false;
  ReleaseDeviceData();
  // Re-keyed like Rename, so that the cache never keeps the old key of a
  // texture that may be deleted under its new one.
  Rename(aNewName);
  myValueAfterBitDepth = 0;
  return Reload();
}

// ---- Streaming -------------------------------------------------------------------------------

bool KR_Texture::MarkStreamedIfEligible()
{
  // Textures with an alias are left out, which covers the lowres copies, and so are those with a
  // cube face set. One already marked returns false as well.
  if (!locStreamingEnabled.load() || !locStreamingAllowedNow.load() || myStreamedFlag || !myAlias.IsEmpty() ||
      myCubeFace != 0)
    return false;
  // The product is taken in 64 bits, since 65536 by 65536 would not fit an int.
  if ((long long)mySourceWidth * (long long)mySourceHeight < (long long)locStreamingThreshold.load())
    return false;
  myStreamedFlag = true;
  mySwappedOutFlag = locStartSwappedOut.load();
  return true;
}

KR_Texture* KR_Texture::GetTextureToBind()
{
  const int locNow = KR_FrameClock::GetTimeMs();
  // The use time can lie ahead of the clock through the swap-out grace, so it is moved forward but
  // not back.
  if (locNow > myLastUseTime)
    myLastUseTime = locNow;
  if (myRenderSpecificData)
    return this;
  // The use was stamped on the full texture above even though the copy gets bound; that stamp is
  // what makes StreamingUpdate queue the reload.
  if (myLowresCopy && myLowresCopy->myRenderSpecificData)
  {
    if (locNow > myLowresCopy->myLastUseTime)
      myLowresCopy->myLastUseTime = locNow;
    return myLowresCopy;
  }
  KC_ERROR("Failed to bind texture due to missing renderspecificdata");
  return nullptr;
}

void KR_Texture::StreamingUpdate()
{
  KR_RenderLock locLock;
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return;
  KC_GrowingArray<KR_Texture*>& locCandidates = locRender->mySwapInOutCandidateTextures;
  const int locNow = KR_FrameClock::GetTimeMs();
  const int locDelay = locQuickSwapOut.load() ? ourSwapOutQuickMs : ourSwapOutMs;
  if (locStreamingFrozen.load())
  {
    // Keeps loaded textures fresh, so that they do not all time out at once when the freeze ends.
    // Nothing is freed or queued meanwhile.
    for (KR_Texture* locTexture : locCandidates)
    {
      if (!locTexture->mySwappedOutFlag)
        locTexture->myLastUseTime = locNow;
    }
    return;
  }
  for (KR_Texture* locTexture : locCandidates)
  {
    if (locTexture->myMipSwap_IsAsyncLoading.load())
      continue;
    // A use time of 0 means the texture has not been bound yet, so its countdown starts now. With
    // a grace of 500 and a delay of 2000 it is freed 2500 ms later if it stays unused.
    if (!locTexture->mySwappedOutFlag && locTexture->myLastUseTime == 0)
    {
      locTexture->myLastUseTime = locNow + locSwapOutGrace.load();
    }
    else if (locNow - locTexture->myLastUseTime >= locDelay && locTexture->myRenderSpecificData)
    {
      locTexture->mySwappedOutFlag = true;
      locTexture->ReleaseDeviceData();
    }
  }
  KT_Supervisor* locSupervisor = locRender->GetTextureSupervisor();
  for (KR_Texture* locTexture : locCandidates)
  {
    if (locTexture->myMipSwap_IsAsyncLoading.load())
      continue;
    // The same delay splits the two passes, at or above it to free and below it to reload, so a
    // texture freed above is not queued again in the same call.
    if (locNow - locTexture->myLastUseTime < locDelay && !locTexture->myRenderSpecificData && locSupervisor)
    {
      // This reference belongs to the job and keeps the texture alive while it waits in the queue.
      // The loading flag keeps later updates from queueing it twice or freeing it in the middle of
      // a load.
      locTexture->AddRef();
      locTexture->myMipSwap_IsAsyncLoading.store(true);
      if (locSupervisor->AddTask(&KR_Texture::StreamJob, &locTexture, (uint32_t)sizeof(locTexture)))
      {
        ++locStreamJobsPosted;
      }
      else
      {
        KC_ERROR("TECHTEAM: The reload of streamed texture %s could not be queued", locTexture->myName.GetString());
        // Undoes both steps, so a later update can try again.
        locTexture->myMipSwap_IsAsyncLoading.store(false);
        locTexture->Release();
      }
    }
  }
}

void KR_Texture::StreamJob(void* someData)
{
  KR_Texture* locTexture = nullptr;
  // The payload is the pointer itself, as StreamingUpdate passed it.
  memcpy(&locTexture, someData, sizeof(locTexture));
  bool locReloadFlag;
  {
    KR_RenderLock locLock;
    const int locNow = KR_FrameClock::GetTimeMs();
    const int locDelay = locQuickSwapOut.load() ? ourSwapOutQuickMs : ourSwapOutMs;
    // Things may have changed while the job was queued. A count of 1 means the job alone still
    // holds the texture; it may also have its data already, or have gone unused for too long.
    locReloadFlag = locTexture->myRefCount.load() > 1 && !locTexture->myRenderSpecificData &&
                    locNow - locTexture->myLastUseTime < locDelay;
    if (locReloadFlag)
      locTexture->mySwappedOutFlag = false;
  }
  if (locReloadFlag)
  {
    if (ourLoadThreadDebugSleepMs != 0)
      KT_ThreadingTools::Sleep(ourLoadThreadDebugSleepMs);
    const bool locPrevious = KC_Debug::SetThreadFileLogSuppressed(true);
    locTexture->Reload();
    KC_Debug::SetThreadFileLogSuppressed(locPrevious);
  }
  KR_RenderLock locLock;
  // Lowered before the Release, which may delete the texture here, since the destructor reports
  // one that is still marked as loading.
  locTexture->myMipSwap_IsAsyncLoading.store(false);
  locTexture->Release();
}

// These switches are atomics that lookups and updates read without a lock. A change counts for
// later decisions; textures already marked as streamed stay so.
void KR_Texture::SetStreamingEnabled(bool anOnFlag) { locStreamingEnabled.store(anOnFlag); }
bool KR_Texture::IsStreamingEnabled() { return locStreamingEnabled.load(); }
void KR_Texture::SetStreamingAllowedNow(bool anOnFlag) { locStreamingAllowedNow.store(anOnFlag); }
bool KR_Texture::IsStreamingAllowedNow() { return locStreamingAllowedNow.load(); }
void KR_Texture::SetStartSwappedOut(bool anOnFlag) { locStartSwappedOut.store(anOnFlag); }
void KR_Texture::SetLastLodEnabled(bool anOnFlag) { locLastLodEnabled.store(anOnFlag); }
bool KR_Texture::IsLastLodEnabled() { return locLastLodEnabled.load(); }
void KR_Texture::SetStreamingFrozen(bool anOnFlag) { locStreamingFrozen.store(anOnFlag); }
void KR_Texture::SetQuickSwapOut(bool anOnFlag) { locQuickSwapOut.store(anOnFlag); }
void KR_Texture::SetStreamingThreshold(int aPixels) { locStreamingThreshold.store(aPixels); }
int KR_Texture::GetStreamingThreshold() { return locStreamingThreshold.load(); }
void KR_Texture::SetSwapOutGrace(int aMilliseconds) { locSwapOutGrace.store(aMilliseconds); }
int KR_Texture::GetStreamJobsPosted() { return locStreamJobsPosted.load(); }
