// The drawer's creation, skin, prefabs, fonts, bitmaps and screen size.
#include "kg_guidrawer.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_binkmovie.h"
#include "kg_fontcache.h"
#include "kg_guimodel.h"
#include "kg_guivideo.h"
#include "kg_ttffontcollection.h"
#include "kr_camera.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_screenbitmap.h"
#include "kr_surfacehooks.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "zek.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

// Sets up and keeps the one GUI drawer that the static screen helpers read through ourInstance. A
// skinned drawer is built in a fixed order: skin texture, prefabs stored as fractions of that
// texture's size, fonts, then the view and line texture in SetUp. A skinless one takes a single
// font and goes straight to SetUp. Names and paths are turned into array indices, which the
// getters range-check before use. Bitmaps are found through a hash index that must be rebuilt
// whenever entries are replaced or textures renamed. Fonts, models and videos are counted
// references that the destructor gives back.
KG_GuiDrawer* KG_GuiDrawer::ourInstance = nullptr;
// Read only when SetSkinTexture runs, so flipping it changes nothing until the skin texture is set
// again. The drawer's own mySkinVariantFlag records which variant was loaded.
bool KG_GuiDrawer::ourSkinVariantSwitch = false;

namespace
{
  // Shared by the first load and by ReloadSkinTexture, so that both ask for the texture in the
  // same way.
  const uint32_t locSkinTextureFlags = 133;
  const uint32_t locLineTextureFlags = 0x2001;
  const char* const locLineTextureName = "ui/skins/line.tga";

  // Gives 1 when there is no renderer or its width is not positive, because the result is used as
  // a divisor throughout the drawer.
  float locBackBufferWidth()
  {
    KR_Render* r = KR_Render::GetInstance();
    return r && r->GetSettings().myWidth > 0 ? float(r->GetSettings().myWidth) : 1.0f;
  }
  float locBackBufferHeight()
  {
    KR_Render* r = KR_Render::GetInstance();
    return r && r->GetSettings().myHeight > 0 ? float(r->GetSettings().myHeight) : 1.0f;
  }

  // Bitmap names are compared with '\\' read as '/' and ASCII letters in
  // upper case (no locale call: bitmaps are looked up by name for every
  // icon of every frame).
  struct locFoldTable
  {
    // Indexed by unsigned char, so characters above 127 do not become negative indices. They map
    // to themselves; only 'a' to 'z' and the backslash change.
    unsigned char myMap[256];
    constexpr locFoldTable() : myMap()
    {
      for (int i = 0; i < 256; ++i)
        myMap[i] = (unsigned char)(i == '\\' ? '/' : (i >= 'a' && i <= 'z' ? i - 'a' + 'A' : i));
    }
  };
  constexpr locFoldTable locFold;
  inline unsigned char locFolded(char c) { return locFold.myMap[(unsigned char)c]; }

  // Eight characters folded at once, as locFolded does each.
  inline uint64_t locFoldWord(uint64_t x)
  {
    const uint64_t locOnes = 0x0101010101010101ull, locHigh = 0x8080808080808080ull;
    // With the high bits cleared, the additions below cannot carry into the next byte: the largest
    // sums are 0x7F + 0x1F = 0x9E and 0x7F + 5 = 0x84.
    const uint64_t locLow = x & ~locHigh;
    // 'a'..'z' (high bit clear) lose 0x20.
    const uint64_t locFromA = locLow + (0x80 - 'a') * locOnes;
    // A byte is a lower-case letter when the first sum sets its high bit and this one does not.
    // 'b' (0x62) gives 0x81 and 0x67, so it is one; '{' (0x7B) gives 0x9A and 0x80, so it is not.
    const uint64_t locPastZ = locLow + (0x80 - 'z' - 1) * locOnes;
    const uint64_t locLetters = locFromA & ~locPastZ & ~x & locHigh;
    // '\\' becomes '/': its bytes are found exactly, no carry between bytes.
    const uint64_t y = x ^ ('\\' * locOnes);
    // Backslash bytes are zero in y. Adding 0x7F to the low seven bits sets the high bit for any
    // nonzero value, and or-ing y covers bytes whose only set bit is the high one, so after the
    // complement only zero bytes are marked.
    const uint64_t locSlashes = ~(((y & ~locHigh) + ~locHigh) | y) & locHigh;
    // Shifting 0x80 right by two gives 0x20, the distance between the cases. Shifting it by seven
    // gives 1, which multiplied by 0x73 turns 0x5C into 0x2F. No product exceeds its byte.
    return x ^ (locLetters >> 2) ^ ((locSlashes >> 7) * uint64_t('\\' ^ '/'));
  }
  inline uint64_t locLoadFolded(const char* p)
  {
    uint64_t x;
    // Copied with memcpy because a path or a tail inside it can start at an address that is not
    // aligned for a 64-bit read.
    memcpy(&x, p, sizeof(x));
    return locFoldWord(x);
  }
  // The last word of aLength characters (fewer than 8: folded one by one).
  inline uint64_t locLastWord(const char* p, size_t aLength)
  {
    // The last eight characters overlap ones already hashed, which avoids reading past the end.
    // For 11 characters the words start at 0 and 3.
    if (aLength >= 8)
      return locLoadFolded(p + aLength - 8);
    // The first character goes into the lowest byte and the unused high bytes stay zero.
    uint64_t w = 0;
    for (size_t i = 0; i < aLength; ++i)
      w |= uint64_t(locFolded(p[i])) << (8 * i);
    return w;
  }

  // The hash of aLength characters, folded; the same for a name and its
  // folded copy. Only whole words inside the characters are read.
  uint32_t locNameHash(const char* p, size_t aLength)
  {
    const uint64_t K = 0x9E3779B97F4A7C15ull;
    // The length seeds the hash, so the zero padding or overlap of the last word does not make
    // names of different lengths look alike from the start.
    uint64_t h = aLength * K;
    size_t i = 0;
    for (; i + 8 <= aLength; i += 8)
      h = (h ^ locLoadFolded(p + i)) * K;
    if (i < aLength)
      h = (h ^ locLastWord(p, aLength)) * K;
    // The high bits are folded down because FindBitmap picks its slot from the lowest bits of the
    // result.
    h ^= h >> 29;
    return uint32_t(h) ^ uint32_t(h >> 32);
  }

  // Whether aLength characters of aPath, folded, are aKey (folded already,
  // aLength long).
  inline bool locSameKey(const char* aKey, const char* aPath, size_t aLength)
  {
    size_t i = 0;
    for (; i + 8 <= aLength; i += 8)
    {
      // The stored key was folded when it was indexed, so only the path has to be folded here.
      uint64_t k;
      memcpy(&k, aKey + i, sizeof(k));
      if (k != locLoadFolded(aPath + i))
        return false;
    }
    if (i == aLength)
      return true;
    if (aLength >= 8)
    {
      // Same overlap as in locLastWord: with 11 characters, 0 to 7 were compared above and 3 to 10
      // are compared here. Names under eight characters fall through to the loop.
      uint64_t k;
      memcpy(&k, aKey + aLength - 8, sizeof(k));
      return k == locLoadFolded(aPath + aLength - 8);
    }
    for (; i < aLength; ++i)
      if (aKey[i] != char(locFolded(aPath[i])))
        return false;
    return true;
  }

  // Whether a texture name is aPath's first aLength characters, folded.
  bool locSameName(const char* aTextureName, const char* aPath, size_t aLength)
  {
    // A texture name shorter than aLength ends the loop at its terminator, since the path has no
    // zero among its first aLength characters. Nothing beyond the terminator is read.
    for (size_t i = 0; i < aLength; ++i)
      if (locFolded(aTextureName[i]) != locFolded(aPath[i]))
        return false;
    // The texture name must end here as well, otherwise "ui/icon" would match a texture called
    // "ui/icon2".
    return aTextureName[aLength] == 0;
  }

  KR_Texture* locBitmapTexture(const KR_Bitmap* aBitmap) { return aBitmap ? aBitmap->GetFirstTexture() : nullptr; }

  // Takes the pointer by reference and leaves it null on every path, so a repeated call does
  // nothing. The hook may be unset and is checked first.
  void locDestroyInstance(KR_SurfaceInstance*& anInstance)
  {
    KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
    if (anInstance && locHooks.myDestroyInstance)
      locHooks.myDestroyInstance(anInstance);
    anInstance = nullptr;
  }

  // Returns null both for a null texture and when the hook is unset, so callers can pass on a
  // failed load unchecked and test only the result.
  KR_SurfaceInstance* locMakeInstance(KR_Texture* aTexture)
  {
    KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
    return aTexture && locHooks.myGetInstanceWithTexture ? locHooks.myGetInstanceWithTexture("INTERNAL_ALPHA", aTexture)
                                                         : nullptr;
  }
}

// Tests the magnitude by its bits, ignoring the sign. Infinity and NaN fail, and so does every
// value of 2^65 or more. Very small values fail too, which includes zero: 0.0f returns false,
// while 1.0f (0x3F800000) returns true.
bool IsSaneFloat(float aValue)
{
  uint32_t locBits;
  memcpy(&locBits, &aValue, sizeof(locBits));
  locBits &= 0x7FFFFFFFu;
  return locBits >= 0x00400000u && locBits < 0x60000000u;
}

// ---- Lifecycle --------------------------------------------------------------------------------------

KG_GuiDrawer::KG_GuiDrawer()
  : myPrefabs(32, 32), myQueue(512, 512), myOverlayQueue(32, 32), myFonts(32, 32), myBitmaps(32, 64),
    myBitmapKeys(32, 64), myBitmapNames(512, 1024), myBitmapTable(64, 64),
    myBitmapRenames(KR_Texture::GetRenameCount()), myLastBitmapPath(), myLastBitmap(-1), myModels(32, 32),
    myVideos(32, 32), myModelPlacements(32, 32),
    mySkinSurface(nullptr), myLineSurface(nullptr),
    myLineTexture(nullptr), myTextBuffer(nullptr), myTextBufferUsed(0), myTextBufferSize(0),
    myScreenWidth(locBackBufferWidth()), myScreenHeight(locBackBufferHeight()), myDesignWidth(myScreenWidth),
    myDesignHeight(myScreenHeight), myAspectCorrection(1.0f), mySkinTextureWidth(1024.0f),
    mySkinTextureHeight(1024.0f), myView(nullptr), myImeFontIndex(0), myImePrefabIndex(0), myImeVisible(false),
    myWireframeFlag(false), myPixelSnapFlag(false), mySkinlessMode(false), mySkinVariantFlag(false),
    myCustomDrawer(nullptr)
{
  // Fills the rectangle with set bits until SetImeRect supplies a real one; myImeVisible stays
  // false until then.
  memset(myImeRect, 0xFF, sizeof(myImeRect));
  // Registered here rather than in the creation functions, so the static helpers already work
  // while a skin is loading. If loading fails, deleting the drawer clears the pointer again.
  ourInstance = this;
  // A failed allocation is tolerated: the buffer stays null and its size stays 0, as the
  // initialisers left them.
  myTextBuffer = new (std::nothrow) KC_LocChar[TEXT_BUFFER_START];
  if (myTextBuffer)
  {
    myTextBufferSize = TEXT_BUFFER_START;
    myTextBuffer[0] = 0;
  }
  if (KR_Render* locRender = KR_Render::GetInstance())
  {
    // The render lock is held for the reservation and released at the end of this block.
    KR_RenderLock locLock;
    locRender->ReserveDynamicVertexBuffer(VERTEX_RESERVE_BYTES);
  }
}

KG_GuiDrawer::~KG_GuiDrawer()
{
  locDestroyInstance(mySkinSurface);
  delete[] myTextBuffer;
  myTextBuffer = nullptr;
  // Each entry holds one reference taken by AddFont. They are given back before the font
  // collection is destroyed, the reverse of the order in which InitFonts builds the two.
  for (KG_FontEntry& locEntry : myFonts)
    if (locEntry.myFont)
      locEntry.myFont->Release();
  myFonts.RemoveAll();
  KG_TTFFontCollection::Destroy();
  ClearBitmaps();
  ReleaseModelsAndVideos();
  delete myView;
  myView = nullptr;
  if (myLineTexture)
    myLineTexture->Release();
  myLineTexture = nullptr;
  locDestroyInstance(myLineSurface);
  // A drawer that is not the registered one must leave the pointer alone when it dies.
  if (ourInstance == this)
    ourInstance = nullptr;
}

void KG_GuiDrawer::Destroy()
{
  // Deleting null is allowed, so this can be called when no drawer was made.
  delete ourInstance;
  ourInstance = nullptr;
}

void KG_GuiDrawer::SetDesignSize(int aWidth, int aHeight)
{
  myDesignWidth = float(aWidth);
  myDesignHeight = float(aHeight);
  // The factor is the design aspect over the screen aspect. A 1024x768 design on a 1920x1080
  // screen gives 1.3333 / 1.7778 = 0.75. If a size is not positive the previous factor is kept,
  // which avoids a division by zero.
  if (myDesignHeight > 0.0f && myScreenHeight > 0.0f && myScreenWidth > 0.0f)
    myAspectCorrection = (myDesignWidth / myDesignHeight) / (myScreenWidth / myScreenHeight);
}

// When a drawer exists already it is returned and aPath is not read; only the design size is
// applied. aDesignSize is null or points to width and height. Returns null on failure, with no
// drawer left registered.
KG_GuiDrawer* KG_GuiDrawer::Create(const char* aPath, const int* aDesignSize)
{
  if (ourInstance)
  {
    if (aDesignSize)
      ourInstance->SetDesignSize(aDesignSize[0], aDesignSize[1]);
    return ourInstance;
  }
  // The parsed document is needed only while the skin is read. Every path out of this function
  // from here on has to delete it.
  Zek* locDocument = Zek::Create(aPath, false);
  if (!locDocument)
  {
    KC_ERROR("KG_GuiDrawer::Create(): failed to load '%s", aPath ? aPath : "");
    return nullptr;
  }
  const Zek* locSkins = locDocument->GetMember("mySkinFile.mySkins");
  const bool locOneSkin = locSkins && locSkins->GetNumMembers() == 1;
  KC_ASSERT_TEXT(locOneSkin, "skins->GetNumMembers() == 1");
  if (!locOneSkin)
  {
    KC_ERROR("KG_GuiDrawer::Create(): '%s' holds no single skin in mySkinFile.mySkins", aPath);
    delete locDocument;
    return nullptr;
  }
  KG_GuiDrawer* locDrawer = new (std::nothrow) KG_GuiDrawer();
  if (!locDrawer)
  {
    delete locDocument;
    return nullptr;
  }
  // A half-initialised drawer can be deleted at any stage, since its destructor copes with members
  // that were never set. That also clears ourInstance, so a later Create starts afresh.
  if (!locDrawer->Skin_Init(locSkins->GetMember(0u)))
  {
    delete locDrawer;
    delete locDocument;
    return nullptr;
  }
  delete locDocument;
  // The constructor took the screen size as the design size, so without this step the aspect
  // correction stays 1.
  if (aDesignSize)
    locDrawer->SetDesignSize(aDesignSize[0], aDesignSize[1]);
  return locDrawer;
}

// Makes a drawer with no skin, fonts or view, as neither Skin_Init nor SetUp runs. Calling it
// while a drawer exists trips the assertion but still returns that drawer.
KG_GuiDrawer* KG_GuiDrawer::CreateBare()
{
  if (ourInstance)
  {
    KC_ASSERT_TEXT(false, "0 && \"already exists!\"");
    return ourInstance;
  }
  return new (std::nothrow) KG_GuiDrawer();
}

KG_GuiDrawer* KG_GuiDrawer::CreateSkinless(const char* aFontFile, int aSize, int aRed, int aGreen, int aBlue)
{
  // An existing drawer is returned as it is and the font arguments are ignored.
  if (ourInstance)
    return ourInstance;
  KG_GuiDrawer* locDrawer = new (std::nothrow) KG_GuiDrawer();
  if (!locDrawer)
    return nullptr;
  if (!locDrawer->InitSkinlessFont(aFontFile, aSize, aRed, aGreen, aBlue))
  {
    delete locDrawer;
    return nullptr;
  }
  return locDrawer;
}

bool KG_GuiDrawer::InitSkinlessFont(const char* aFontFile, int aSize, int aRed, int aGreen, int aBlue)
{
  mySkinlessMode = true;
  if (!KG_TTFFontCollection::Create())
    return false;
  const char* locFile = aFontFile ? aFontFile : "";
  // The hash of the file path serves as the id in the collection and as the font's name, so
  // GetFontIndex finds this font when given the same path.
  const uint32_t locId = KC_Adler32Hash(locFile);
  if (!KG_TTFFontCollection::GetInstance()->AddFont(locId, locFile, 1.0f, 0.0f))
    return false;
  // This is the first font added, so it gets index 0, which is also what GetFontIndex returns for
  // empty or unknown names.
  if (!AddFont(locId, aSize, aRed, aGreen, aBlue, false))
    return false;
  return SetUp();
}

bool KG_GuiDrawer::SetUp()
{
  // A drawer without a skin has no prefabs, so none is missing.
  myImePrefabIndex = myPrefabs.Count() > 0 ? GetPrefabIndex("IME_CandidateList") : 0;
  myView = new (std::nothrow) KR_View(nullptr);
  // Resize checks myView before using it, because a bare drawer never gets one.
  if (!myView)
  {
    KC_ERROR("KG_GuiDrawer::SetUp(): the drawer's view could not be made");
    return false;
  }
  myView->myCamera.SetNearFar(0.1f, 300.0f);
  myView->myAmbientColor = 0x2F2F2F;
  // A missing line texture does not fail the set-up: locMakeInstance passes null through and true
  // is still returned. Unlike the skin texture, this reference is kept until the destructor.
  myLineTexture = KR_Texture::GetTexture(locLineTextureName, 1, locLineTextureFlags, nullptr);
  myLineSurface = locMakeInstance(myLineTexture);
  return true;
}

// ---- Skin --------------------------------------------------------------------------------------------

bool KG_GuiDrawer::Skin_Init(const Zek* aSkin)
{
  if (!aSkin || !aSkin->IsType("SYP_Skin"))
  {
    KC_ERROR("KG_GuiDrawer::Skin_Init(): skin object is not of type 'SYP_Skin'");
    return false;
  }
  const char* locFileName = aSkin->GetMemberValue("myFileName");
  // The texture has to come first, because AddPrefab divides pixel positions by its size.
  if (!SetSkinTexture(locFileName))
    return false;
  const Zek* locPrefabs = aSkin->GetMember("myPrefabs");
  KC_ASSERT_TEXT(locPrefabs, "prefabs");
  if (!locPrefabs || !Skin_InitPrefabs(locPrefabs))
    return false;
  if (!InitFonts(aSkin))
  {
    KC_ERROR("KG_GuiDrawer::Skin_Init(): failed to init fonts for skin file '%s'", locFileName ? locFileName : "");
    return false;
  }
  // Comes last because SetUp looks up the IME prefab, which must be in the array by then.
  return SetUp();
}

bool KG_GuiDrawer::SetSkinTexture(const char* aPath)
{
  const char* locPath = aPath ? aPath : "";
  const bool locVariant = ourSkinVariantSwitch;
  // Nothing is reloaded when the path, ignoring case, and the variant are both those already
  // loaded. Setting the same path after a switch of variant does load again.
  if (mySkinSurface && KC_StrCmpNoCase(mySkinFileName, locPath) == 0 && mySkinVariantFlag == locVariant)
    return true;
  // The old name and instance are dropped before loading, so after a failure no skin is set and
  // the next call tries again.
  mySkinFileName.MakeEmpty();
  locDestroyInstance(mySkinSurface);
  // The suffix is static texture state, not part of this request. It is set for one load and
  // emptied straight afterwards, before the result is checked, so that a failed load cannot leave
  // it behind for other textures.
  if (locVariant)
    KR_Texture::SetSuffix(0, "_v2");
  KR_Texture* locTexture = locPath[0] ? KR_Texture::GetTexture(locPath, 1, locSkinTextureFlags, nullptr) : nullptr;
  if (locVariant)
    KR_Texture::SetSuffix(0, "");
  if (!locTexture)
  {
    KC_ERROR("failed to load texture '%s", locPath);
    return false;
  }
  mySkinSurface = locMakeInstance(locTexture);
  // The size is read before the drawer gives up its reference below; from then on the drawer
  // reaches the texture only through the surface instance.
  const int locWidth = locTexture->GetAllocatedWidth();
  const int locHeight = locTexture->GetAllocatedHeight();
  locTexture->Release();
  if (!mySkinSurface)
  {
    KC_ERROR("failed to load texture '%s", locPath);
    return false;
  }
  // Both sizes are kept at 1 or more because AddPrefab divides by them. Prefabs added earlier are
  // not recalculated when the size changes.
  mySkinTextureWidth = locWidth > 0 ? float(locWidth) : 1.0f;
  mySkinTextureHeight = locHeight > 0 ? float(locHeight) : 1.0f;
  mySkinFileName = locPath;
  mySkinVariantFlag = locVariant;
  return true;
}

bool KG_GuiDrawer::ReloadSkinTexture()
{
  if (!mySkinSurface)
  {
    KC_ERROR("no skin surface found to reload");
    return false;
  }
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  KR_Texture* locOld = locHooks.myGetFirstTexture ? locHooks.myGetFirstTexture(mySkinSurface) : nullptr;
  // The name is taken from the texture in use and copied before the instance is destroyed, since
  // destroying it may free the texture that holds the name.
  KC_String locName = locOld ? locOld->GetName() : "";
  locDestroyInstance(mySkinSurface);
  KR_Texture* locTexture = locName.IsEmpty() ? nullptr : KR_Texture::GetTexture(locName, 1, locSkinTextureFlags, nullptr);
  mySkinSurface = locMakeInstance(locTexture);
  // The sizes change only when a texture was loaded, and the reference is released once they are
  // read. The surface is checked afterwards, which covers both a failed load and a failed
  // instance.
  if (locTexture)
  {
    mySkinTextureWidth = locTexture->GetAllocatedWidth() > 0 ? float(locTexture->GetAllocatedWidth()) : 1.0f;
    mySkinTextureHeight = locTexture->GetAllocatedHeight() > 0 ? float(locTexture->GetAllocatedHeight()) : 1.0f;
    locTexture->Release();
  }
  if (!mySkinSurface)
  {
    KC_ERROR("failed to reload texture '%s", locName.GetString());
    return false;
  }
  return true;
}

bool KG_GuiDrawer::Skin_InitPrefabs(const Zek* somePrefabs)
{
  const int locCount = somePrefabs ? somePrefabs->GetNumMembers() : 0;
  if (locCount <= 0)
  {
    KC_ERROR("KG_GuiDrawer::InitPrefabs(): skin file contained 0 prefabs");
    return false;
  }
  // Space for all of them is reserved at once, on top of any prefabs already present.
  myPrefabs.Reserve(myPrefabs.Count() + locCount);
  for (int i = 0; i < locCount; ++i)
  {
    const Zek* p = somePrefabs->GetMember(unsigned(i));
    if (!p)
      continue;
    // Outer start, outer end, inner start, inner end, in the order AddPrefab takes them. The z
    // members are the vertical coordinates.
    const float v[8] = {p->GetMemberValueFloat("myStart.x"),      p->GetMemberValueFloat("myStart.z"),
                        p->GetMemberValueFloat("myEnd.x"),        p->GetMemberValueFloat("myEnd.z"),
                        p->GetMemberValueFloat("myInnerStart.x"), p->GetMemberValueFloat("myInnerStart.z"),
                        p->GetMemberValueFloat("myInnerEnd.x"),   p->GetMemberValueFloat("myInnerEnd.z")};
    // Only the hash of the name is stored. Prefabs already added stay in the array when a later
    // one fails.
    if (!AddPrefab(p->GetNameHash(), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]))
      return false;
  }
  return true;
}

// Turns pixel corners into fractions of the skin texture, which must be set already. On a 1024x512
// texture, an outer rectangle (100,50)-(164,82) with inner (108,58)-(156,74) gives width 64/1024 =
// 0.0625, height 32/512 = 0.0625, left and right 8/1024, top and bottom 8/512. The new prefab's
// index is its place in the order of adding.
bool KG_GuiDrawer::AddPrefab(uint32_t aNameHash, float aStartX, float aStartZ, float anEndX, float anEndZ,
                             float anInnerStartX, float anInnerStartZ, float anInnerEndX, float anInnerEndZ)
{
  KC_ASSERT_TEXT(mySkinSurface, "mySkinSurface");
  const float w = mySkinTextureWidth;
  const float h = mySkinTextureHeight;
  KG_Prefab fab;
  fab.myNameHash = aNameHash;
  fab.myX = aStartX / w;
  fab.myY = aStartZ / h;
  fab.myWidth = (anEndX - aStartX) / w;
  fab.myHeight = (anEndZ - aStartZ) / h;
  fab.myLeft = (anInnerStartX - aStartX) / w;
  fab.myRight = (anEndX - anInnerEndX) / w;
  fab.myTop = (anInnerStartZ - aStartZ) / h;
  fab.myBottom = (anEndZ - anInnerEndZ) / h;
  // Comparing with exact zero works because equal inner and outer corners subtract to exactly 0.
  // Such a prefab has no borders.
  fab.mySingleQuad = fab.myLeft == 0.0f && fab.myRight == 0.0f && fab.myTop == 0.0f && fab.myBottom == 0.0f;
  // Skin data is outside data: a rectangle outside the texture, or borders
  // that are negative or wider than the prefab, are reported and clamped so
  // that no texture coordinate leaves the prefab's own rectangle.
  const bool locInside = fab.myX >= 0.f && fab.myY >= 0.f && fab.myWidth >= 0.f && fab.myHeight >= 0.f &&
                         fab.myX + fab.myWidth <= 1.f && fab.myY + fab.myHeight <= 1.f;
  const bool locFinite = std::isfinite(fab.myX) && std::isfinite(fab.myY) && std::isfinite(fab.myWidth) &&
                         std::isfinite(fab.myHeight) && std::isfinite(fab.myLeft) && std::isfinite(fab.myRight) &&
                         std::isfinite(fab.myTop) && std::isfinite(fab.myBottom);
  const bool locBorders = fab.myLeft >= 0.f && fab.myRight >= 0.f && fab.myTop >= 0.f && fab.myBottom >= 0.f &&
                          fab.myLeft + fab.myRight <= fab.myWidth && fab.myTop + fab.myBottom <= fab.myHeight;
  if (!locInside || !locFinite || !locBorders)
  {
    KC_ERROR("KG_GuiDrawer::AddPrefab(): prefab %08X lies outside the skin texture or has bad borders; clamped",
             aNameHash);
    // A value that is not finite becomes the lower bound, so NaN cannot pass through the
    // comparisons.
    auto locClamp = [](float v, float lo, float hi) { return std::isfinite(v) ? (v < lo ? lo : (v > hi ? hi : v)) : lo; };
    // The order matters, as each limit uses values clamped before it. With x = 0.75 a width of 0.5
    // becomes 0.25; a left border of 0.2 then leaves at most 0.05 for the right one.
    fab.myX = locClamp(fab.myX, 0.f, 1.f);
    fab.myY = locClamp(fab.myY, 0.f, 1.f);
    fab.myWidth = locClamp(fab.myWidth, 0.f, 1.f - fab.myX);
    fab.myHeight = locClamp(fab.myHeight, 0.f, 1.f - fab.myY);
    fab.myLeft = locClamp(fab.myLeft, 0.f, fab.myWidth);
    fab.myRight = locClamp(fab.myRight, 0.f, fab.myWidth - fab.myLeft);
    fab.myTop = locClamp(fab.myTop, 0.f, fab.myHeight);
    fab.myBottom = locClamp(fab.myBottom, 0.f, fab.myHeight - fab.myTop);
    // Worked out again because clamping can turn bad borders, such as negative ones, into zeros.
    fab.mySingleQuad = fab.myLeft == 0.0f && fab.myRight == 0.0f && fab.myTop == 0.0f && fab.myBottom == 0.0f;
  }
  return myPrefabs.Add(fab);
}

// ---- Fonts -------------------------------------------------------------------------------------------

bool KG_GuiDrawer::InitFonts(const Zek* aSkin)
{
  if (!KG_TTFFontCollection::Create())
    return false;
  KG_TTFFontCollection* locCollection = KG_TTFFontCollection::GetInstance();
  // The skin's font files go into the collection first, then the optional character ranges, then
  // the sized and coloured fonts. A missing myFontData or myFonts section fails the whole skin.
  const Zek* locFontData = aSkin->GetMember("myFontData", 0);
  if (!locFontData)
  {
    KC_ERROR("KG_GuiDrawer::InitFonts(): the skin has no myFontData");
    return false;
  }
  for (int i = 0; i < locFontData->GetNumMembers(); ++i)
  {
    const Zek* f = locFontData->GetMember(unsigned(i));
    if (!f || !locCollection->AddFont(f->GetNameHash(), f->GetMemberValue("myFont"),
                                      f->GetMemberValueFloat("mySizeScale"),
                                      f->GetMemberValueFloat("myHeightAdjustment")))
      return false;
  }
  if (const Zek* locRanges = aSkin->GetMember("myFontRanges", 0))
  {
    for (int i = 0; i < locRanges->GetNumMembers(); ++i)
    {
      const Zek* r = locRanges->GetMember(unsigned(i));
      const char* locStart = r ? r->GetMemberValue("myStartCharacter") : nullptr;
      const char* locEnd = r ? r->GetMemberValue("myEndCharacter") : nullptr;
      const Zek* locFont = r ? r->GetMember("myFont") : nullptr;
      if (!locStart || !locEnd || !locFont)
      {
        KC_ERROR("KG_GuiDrawer::InitFonts(): font range %d lacks its characters or its font", i);
        // A bad range is reported and skipped, whereas a bad font file or font entry ends the
        // loading.
        continue;
      }
      // Ranges are clamped to the 65,536 UTF-16 code units by the collection.
      const unsigned long locFirst = strtoul(locStart, nullptr, 0);
      // Base 0 lets the skin write a character as decimal or as hexadecimal: "65" and "0x41" give
      // the same value. Text that is no number gives 0.
      const unsigned long locLast = strtoul(locEnd, nullptr, 0);
      // Where unsigned long has 64 bits, a plain cast would wrap 0x100000041 round to 0x41.
      // Capping the value first keeps it too large, so that the collection can clamp it.
      locCollection->SetFontRange(locFirst > 0xFFFFFFFFul ? 0xFFFFFFFFu : uint32_t(locFirst),
                                  locLast > 0xFFFFFFFFul ? 0xFFFFFFFFu : uint32_t(locLast), locFont->GetNameHash());
    }
  }
  const Zek* locFonts = aSkin->GetMember("myFonts", 0);
  if (!locFonts)
  {
    KC_ERROR("KG_GuiDrawer::InitFonts(): the skin has no myFonts");
    return false;
  }
  for (int i = 0; i < locFonts->GetNumMembers(); ++i)
  {
    const Zek* f = locFonts->GetMember(unsigned(i));
    if (!f || !AddFont(f->GetNameHash(), f->GetMemberValueInt("mySize"), f->GetMemberValueInt("myColorRed"),
                       f->GetMemberValueInt("myColorGreen"), f->GetMemberValueInt("myColorBlue"),
                       f->GetMemberValueInt("myShadow")))
      return false;
  }
  return true;
}

bool KG_GuiDrawer::AddFont(uint32_t anId, int aSize, int aRed, int aGreen, int aBlue, int aShadow)
{
  // With these limits the fraction passed to GetFont is above 0 and at most 1; size 24 becomes 24
  // / 768 = 0.03125.
  if (aSize <= 0 || aSize > 768)
  {
    KC_ERROR("KG_GuiDrawer::AddFont(): font size %d is not between 1 and 768", aSize);
    return false;
  }
  // Opaque alpha, then one byte per channel: (255, 128, 0) gives 0xFFFF8000. The mask keeps an
  // oversized channel out of its neighbour, so 256 becomes 0.
  const uint32_t locColor = 0xFF000000u | (uint32_t(aRed & 0xFF) << 16) | (uint32_t(aGreen & 0xFF) << 8) |
                            uint32_t(aBlue & 0xFF);
  KG_Font* locFont = KG_Font::GetFont(float(aSize) / 768.0f, locColor, aShadow);
  if (!locFont)
    return false;
  // The entry takes over the reference returned by GetFont. If it cannot be stored, the reference
  // is given back here.
  if (!myFonts.Add({anId, locFont}))
  {
    locFont->Release();
    return false;
  }
  // -1 means no id yet. A font that has one keeps it, and look-ups still work for the new name
  // because they compare the hash in the entry, not this id.
  if (locFont->myId == -1)
    locFont->myId = int(anId);
  return true;
}

// ---- Lookups -----------------------------------------------------------------------------------------

int KG_GuiDrawer::GetPrefabIndex(const char* aName) const
{
  // An empty name quietly means prefab 0. An unknown name also gives 0 but is logged, so the
  // result alone does not tell whether the prefab exists.
  if (!aName || !aName[0])
    return 0;
  const uint32_t locHash = KC_Adler32Hash(aName);
  // Names are known only by their hash, so if two prefabs share one, the first added is returned.
  for (int i = 0; i < myPrefabs.Count(); ++i)
    if (myPrefabs[i].myNameHash == locHash)
      return i;
  KC_ERROR("MISSING PREFAB: %s", aName);
  return 0;
}

int KG_GuiDrawer::GetFontIndex(const char* aName) const
{
  // Follows the same rule as GetPrefabIndex: 0 for an empty name, and 0 with an error for an
  // unknown one. When no fonts are loaded, GetFont turns that 0 into null.
  if (!aName || !aName[0])
    return 0;
  const uint32_t locHash = KC_Adler32Hash(aName);
  for (int i = 0; i < myFonts.Count(); ++i)
    if (myFonts[i].myNameHash == locHash)
      return i;
  KC_ERROR("Could not find font \"%s\", using #0", aName);
  return 0;
}

void KG_GuiDrawer::GetPrefabPartSize(uint32_t aPrefabId, int aPart, float& aWidth, float& aHeight) const
{
  KC_ASSERT_TEXT(int(aPrefabId) < myPrefabs.Count(), "int(aPrefabId) < myPrefabs.Count()");
  // The unsigned comparison also catches a negative index that was converted to uint32_t. The
  // caller gets a size of 1 by 1.
  if (aPrefabId >= uint32_t(myPrefabs.Count()))
  {
    aWidth = aHeight = 1.0f;
    return;
  }
  const KG_Prefab& p = myPrefabs[int(aPrefabId)];
  const float W = mySkinTextureWidth;
  const float H = mySkinTextureHeight;
  const float locInnerW = p.myWidth - p.myLeft - p.myRight;
  const float locInnerH = p.myHeight - p.myTop - p.myBottom;
  // Parts 0 to 3 are the corners (top left, top right, bottom left, bottom right), 4 and 5 the
  // left and right edges, 6 and 7 the top and bottom edges, and 8 the middle. Both tables must
  // keep this order.
  const float locWidths[9] = {p.myLeft, p.myRight, p.myLeft, p.myRight, p.myLeft, p.myRight, locInnerW, locInnerW, locInnerW};
  const float locHeights[9] = {p.myTop, p.myTop, p.myBottom, p.myBottom, locInnerH, locInnerH, p.myTop, p.myBottom, locInnerH};
  // For an unknown part the caller's width and height are left as they were.
  if (aPart < 0 || aPart > 8)
    return;
  // Multiplying by the texture size brings the fraction back to pixels: 0.0078125 of 1024 is 8.
  aWidth = locWidths[aPart] * W;
  aHeight = locHeights[aPart] * H;
}

KG_Font* KG_GuiDrawer::GetFont(uint32_t anIndex) const
{
  // The pointer is lent without adding a reference. An index of -1 becomes a huge unsigned value
  // and gives null.
  return anIndex < uint32_t(myFonts.Count()) ? myFonts[int(anIndex)].myFont : nullptr;
}

// ---- Bitmaps, models, videos -------------------------------------------------------------------------

int KG_GuiDrawer::AddBitmap(const char* aPath)
{
  if (!aPath || !aPath[0])
    return -1;
  // The same spelling as the look-up before (icons ask for one unit type's
  // bitmap many times running) has the same answer while no bitmap was
  // removed or replaced and no texture renamed.
  if (myLastBitmap >= 0 && myBitmapRenames == KR_Texture::GetRenameCount() && strcmp(aPath, myLastBitmapPath) == 0)
    return myLastBitmap;
  return FindOrLoadBitmap(aPath);
}

int KG_GuiDrawer::FindOrLoadBitmap(const char* aPath)
{
  const uint32_t locRenames = KR_Texture::GetRenameCount();
  const size_t locFullLength = strlen(aPath);
  KC_ASSERT_TEXT(locFullLength < BITMAP_PATH_SIZE, "len < anOutMax");
  // RememberBitmap copies the whole path with its terminator, so the length has to stay below the
  // limit.
  if (locFullLength >= BITMAP_PATH_SIZE)
    return -1;
  // The name is the path without what follows its last '.'.
  const char* locDot = static_cast<const char*>(memrchr(aPath, '.', locFullLength));
  // For "ui/icons/tank.tga" the name is the first 13 characters, "ui/icons/tank", so the same
  // bitmap is found whatever the extension.
  const size_t locLength = locDot ? size_t(locDot - aPath) : locFullLength;
  // The index holds copies of the texture names, which are out of date once any texture has been
  // renamed. It is rebuilt before it is searched.
  if (myBitmapRenames != locRenames)
    IndexBitmaps();
  const int locFound = FindBitmap(aPath, locLength);
  if (locFound >= 0)
    return RememberBitmap(aPath, locFullLength, locFound);
  // The index is only short of names when it could not grow: then the
  // bitmaps are walked.
  if (myBitmapKeys.Count() != myBitmaps.Count() || myBitmapTable.Count() == 0)
    for (int i = 0; i < myBitmaps.Count(); ++i)
    {
      KR_Texture* t = locBitmapTexture(myBitmaps[i]);
      if (t && locSameName(t->GetName(), aPath, locLength))
        return RememberBitmap(aPath, locFullLength, i);
    }
  // Loading is given the full path with its extension. A failure is not remembered, so asking for
  // a missing file again tries to load it again.
  KR_Bitmap* locBitmap = KR_Bitmap::Create(aPath, false);
  if (!locBitmap)
    return -1;
  // The array owns the bitmap from here on; if it cannot grow, the bitmap is deleted at once.
  if (!myBitmaps.Add(locBitmap))
  {
    delete locBitmap;
    return -1;
  }
  // Must follow the Add, because IndexBitmap reads the new entry from myBitmaps.
  IndexBitmap(myBitmaps.Count() - 1);
  return RememberBitmap(aPath, locFullLength, myBitmaps.Count() - 1);
}

int KG_GuiDrawer::RememberBitmap(const char* aPath, size_t aLength, int anIndex)
{
  // Stores the caller's exact spelling, extension and terminator included, since AddBitmap
  // compares it with strcmp.
  memcpy(myLastBitmapPath, aPath, aLength + 1);
  myLastBitmap = anIndex;
  return anIndex;
}

int KG_GuiDrawer::FindBitmap(const char* aPath, size_t aLength) const
{
  // The table size is a power of two, so size minus one works as a mask: 16 slots give 15. An
  // empty table gives -1 and the search ends before any slot is read.
  const int locMask = myBitmapTable.Count() - 1;
  if (locMask < 0)
    return -1;
  const uint32_t locHash = locNameHash(aPath, aLength);
  // Every table entry is the index of an indexed bitmap (see IndexBitmap).
  const int* locTable = myBitmapTable.begin();
  const BitmapKey* locKeys = myBitmapKeys.begin();
  const char* locNames = myBitmapNames.begin();
  // Open addressing, probed in order: of two bitmaps of one name the one
  // added first is met first.
  for (int s = int(locHash & uint32_t(locMask));; s = (s + 1) & locMask)
  {
    // Slots hold the bitmap index plus one, so that 0 can mean free. Meeting a free slot proves
    // that the name is not indexed.
    const int i = locTable[s] - 1;
    if (i < 0)
      return -1;
    const BitmapKey& k = locKeys[i];
    // The hash and the length are cheap to compare and reject nearly all wrong entries before any
    // characters are read.
    if (k.myHash == locHash && k.myLength == aLength && locSameKey(locNames + k.myOffset, aPath, aLength))
      return i;
  }
}

void KG_GuiDrawer::IndexBitmap(int anIndex)
{
  // The table is kept at most half full, so a probe always ends.
  if (anIndex != myBitmapKeys.Count() || 2 * (anIndex + 1) >= myBitmapTable.Count())
  {
    // In a table of 16, indices 0 to 6 fit; index 7 gives 2 * 8 = 16 and leads here. A key count
    // that differs from anIndex means the index does not cover the bitmaps before this one, so
    // everything is indexed again.
    IndexBitmaps();
    return;
  }
  KR_Texture* t = locBitmapTexture(myBitmaps[anIndex]);
  const char* locName = t ? t->GetName() : "";
  BitmapKey k;
  k.myLength = strlen(locName);
  // An offset is kept instead of a pointer because the name array can move when it grows.
  k.myOffset = myBitmapNames.Count();
  k.myHash = locNameHash(locName, k.myLength);
  const int locOld = myBitmapNames.Count();
  myBitmapNames.SetCount(locOld + int(k.myLength) + 1);
  if (myBitmapNames.Count() != locOld + int(k.myLength) + 1 || !myBitmapKeys.Add(k))
  {
    // No room: without the index every look-up walks the bitmaps.
    myBitmapKeys.RemoveAll();
    myBitmapNames.RemoveAll();
    myBitmapTable.RemoveAll();
    return;
  }
  // Folding once here spares locSameKey from folding the stored name at each look-up.
  for (size_t c = 0; c < k.myLength; ++c)
    myBitmapNames[locOld + int(c)] = char(locFolded(locName[c]));
  myBitmapNames[locOld + int(k.myLength)] = 0;
  // A bitmap without a texture gets a key, so that keys and bitmaps keep the same indices, but no
  // slot in the table. No look-up can return it.
  if (!t)
    return;
  const int locMask = myBitmapTable.Count() - 1;
  // Starts at the slot where FindBitmap starts and steps in the same way; changing one without the
  // other would make names impossible to find.
  int s = int(k.myHash & uint32_t(locMask));
  while (myBitmapTable[s])
    s = (s + 1) & locMask;
  myBitmapTable[s] = anIndex + 1;
}

void KG_GuiDrawer::IndexBitmaps()
{
  // Taken before the names are read, so the index is marked as matching this state of the names.
  // The remembered bitmap is dropped because its index may now mean another bitmap.
  myBitmapRenames = KR_Texture::GetRenameCount();
  myLastBitmap = -1;
  myBitmapKeys.RemoveAll();
  myBitmapNames.RemoveAll();
  myBitmapTable.RemoveAll();
  int locSize = 16;
  // Doubles until the table is more than twice as large as the bitmap count plus one. For 20
  // bitmaps the limit is 42, so the size goes 16, 32, 64.
  while (locSize <= 2 * (myBitmaps.Count() + 1))
    locSize *= 2;
  myBitmapTable.SetCount(locSize);
  if (myBitmapTable.Count() != locSize)
  {
    // No room for the index: every look-up walks the bitmaps.
    myBitmapTable.RemoveAll();
    return;
  }
  // Zero marks a free slot, so the table must be cleared before the first insertion probes it.
  for (int& e : myBitmapTable)
    e = 0;
  // Going in index order gives the earlier of two equal names the earlier slot, which is the one a
  // search meets first.
  for (int i = 0; i < myBitmaps.Count(); ++i)
    IndexBitmap(i);
}

int KG_GuiDrawer::AddBitmapFromImage(const KC_Image& anImage, const char* aName)
{
  if (!aName || !aName[0])
    return -1;
  int locIndex = -1;
  // The name is compared exactly here, with case and slashes as given, unlike the folded
  // comparison used for paths.
  for (int i = 0; i < myBitmaps.Count() && locIndex < 0; ++i)
  {
    KR_Texture* t = locBitmapTexture(myBitmaps[i]);
    if (t && strcmp(t->GetName(), aName) == 0)
      locIndex = i;
  }
  if (locIndex >= 0)
  {
    // The old bitmap is deleted before the new one is created under the same name. The slot is
    // nulled meanwhile so that no dangling pointer stays in the array.
    delete myBitmaps[locIndex];
    myBitmaps[locIndex] = nullptr;
  }
  KR_Bitmap* locBitmap = KR_Bitmap::CreateFromImage(anImage, aName, false);
  if (!locBitmap)
  {
    if (locIndex >= 0)
    {
      // The slot holds null by now and is removed. That can change the indices of other bitmaps,
      // so the index and the remembered bitmap have to be renewed.
      myBitmaps.RemoveAtIndex(locIndex);
      IndexBitmaps();
    }
    return -1;
  }
  if (locIndex >= 0)
  {
    // The new bitmap takes the old slot, so indices that callers already hold show the new image.
    myBitmaps[locIndex] = locBitmap;
    IndexBitmaps();
    return locIndex;
  }
  if (!myBitmaps.Add(locBitmap))
  {
    delete locBitmap;
    return -1;
  }
  IndexBitmap(myBitmaps.Count() - 1);
  return myBitmaps.Count() - 1;
}

bool KG_GuiDrawer::GetBitmapSize(int anIndex, float (&aSize)[2]) const
{
  if (anIndex < 0 || anIndex >= myBitmaps.Count() || !myBitmaps[anIndex])
    return false;
  // A fraction of the real screen: 64 pixels on a 1920 wide screen give 0.0333. When false is
  // returned, aSize is not touched.
  aSize[0] = float(myBitmaps[anIndex]->GetWidth()) / myScreenWidth;
  aSize[1] = float(myBitmaps[anIndex]->GetHeight()) / myScreenHeight;
  return true;
}

bool KG_GuiDrawer::GetBitmapDesignSize(int anIndex, float (&aSize)[2]) const
{
  if (anIndex < 0 || anIndex >= myBitmaps.Count() || !myBitmaps[anIndex])
    return false;
  // The correction keeps the shape on screens of another aspect. A 64x64 bitmap in a 1024x768
  // design shown at 1920x1080 gets 64 / 1024 * 0.75 = 0.046875 and 64 / 768 = 0.08333, which is 90
  // by 90 screen pixels.
  aSize[0] = float(myBitmaps[anIndex]->GetWidth()) / myDesignWidth * myAspectCorrection;
  aSize[1] = float(myBitmaps[anIndex]->GetHeight()) / myDesignHeight;
  return true;
}

void KG_GuiDrawer::ClearBitmaps()
{
  for (KR_Bitmap* b : myBitmaps)
    delete b;
  // All bitmap indices handed out before are invalid from here on. The name index is emptied along
  // with them, and the next bitmap added rebuilds it.
  myBitmaps.RemoveAll();
  myBitmapKeys.RemoveAll();
  myBitmapNames.RemoveAll();
  myBitmapTable.RemoveAll();
  myLastBitmap = -1;
}

namespace
{
  // The index of the entry with the id anId, -1 when none.
  template <class T>
  int locFindId(const KC_GrowingArray<T*>& someEntries, int anId)
  {
    for (int i = 0; i < someEntries.Count(); ++i)
      if (someEntries[i] && someEntries[i]->myId == anId)
        return i;
    return -1;
  }

  // The index of aPath's entry (its id the path's hash), taking one more
  // reference of the cache's entry (from aGet) when it is not held yet; -1
  // when the cache cannot load it.
  template <class T>
  int locAddEntry(KC_GrowingArray<T*>& someEntries, const char* aPath, T* (*aGet)(const char*))
  {
    if (!aPath || !*aPath)
      return -1;
    const int locId = int(KC_Adler32Hash(aPath));
    // Looked up before aGet is called, so asking for the same path again returns the same index
    // without taking another reference.
    const int locFound = locFindId(someEntries, locId);
    if (locFound >= 0)
      return locFound;
    T* locEntry = aGet(aPath);
    if (!locEntry)
      return -1;
    // The path's hash becomes the id, which is what the search above looks for next time.
    locEntry->myId = locId;
    if (!someEntries.Add(locEntry))
    {
      locEntry->Release();
      return -1;
    }
    return someEntries.Count() - 1;
  }

  // Holds one more reference of aPath's cache entry (from aGet), which takes
  // anId when it has no id yet; null when it cannot be loaded or held.
  template <class T>
  T* locAddEntryWithId(KC_GrowingArray<T*>& someEntries, uint32_t anId, const char* aPath, T* (*aGet)(const char*))
  {
    // Does not look for an existing entry: each call appends one and holds one more reference, and
    // ReleaseModelsAndVideos gives back one per entry.
    T* locEntry = aGet(aPath);
    if (!locEntry)
      return nullptr;
    if (!someEntries.Add(locEntry))
    {
      locEntry->Release();
      return nullptr;
    }
    if (locEntry->myId == -1)
      locEntry->myId = int(anId);
    return locEntry;
  }
}

int KG_GuiDrawer::AddModel(const char* aPath) { return locAddEntry(myModels, aPath, &KG_GuiModel::GetModel); }

bool KG_GuiDrawer::AddModelWithId(uint32_t anId, const char* aPath)
{
  // A model that already has another id keeps it, and the assertion below reports the mismatch.
  KG_GuiModel* model = locAddEntryWithId(myModels, anId, aPath, &KG_GuiModel::GetModel);
  if (!model)
    return false;
  KC_ASSERT_TEXT(model->myId == int(anId), "model->myId == anId");
  return true;
}

bool KG_GuiDrawer::InitModels(const Zek* aList)
{
  // A null list counts as success with nothing to load. The first entry that fails ends the loop,
  // and the models added before it stay loaded.
  for (int i = 0; aList && i < aList->GetNumMembers(); ++i)
  {
    const Zek* m = aList->GetMember(unsigned(i));
    if (!m || !AddModelWithId(m->GetNameHash(), m->GetMemberValue("myModel")))
      return false;
  }
  return true;
}

KR_MainObject* KG_GuiDrawer::GetModelObject(uint32_t anIndex) const
{
  return anIndex < (unsigned int)myModels.Count() && myModels[int(anIndex)] ? myModels[int(anIndex)]->myObject
                                                                             : nullptr;
}

void KG_GuiDrawer::PlayModelAnimation(uint32_t aModelIndex, uint32_t anAnimation, float aTime)
{
  KC_ASSERT_TEXT(aModelIndex < (unsigned int)myModels.Count(), "aModelIndex < (unsigned int) myModels.Count()");
  if (aModelIndex < (unsigned int)myModels.Count())
    myModels[int(aModelIndex)]->PlayAnimation(anAnimation, aTime);
}

int KG_GuiDrawer::AddVideo(const char* aPath) { return locAddEntry(myVideos, aPath, &KG_GuiVideo::GetVideo); }

bool KG_GuiDrawer::AddVideoWithId(uint32_t anId, const char* aPath)
{
  // As with models, a video that already has an id keeps it, and the assertion catches a different
  // one.
  KG_GuiVideo* video = locAddEntryWithId(myVideos, anId, aPath, &KG_GuiVideo::GetVideo);
  if (!video)
    return false;
  KC_ASSERT_TEXT(video->myId == int(anId), "video->myId == anId");
  return true;
}

KG_GuiVideo* KG_GuiDrawer::GetVideo(uint32_t aVideoIndex) const
{
  return aVideoIndex < (unsigned int)myVideos.Count() ? myVideos[int(aVideoIndex)] : nullptr;
}

KG_BinkMovie* KG_GuiDrawer::GetVideoMovie(uint32_t aVideoIndex) const
{
  KC_ASSERT_TEXT(aVideoIndex < (unsigned int)myVideos.Count(), "aVideoIndex < (unsigned int) myVideos.Count()");
  // Returns null for an index out of range as well as for a video without a movie. The pause,
  // volume, step and seek calls rely on this and then do nothing.
  KG_GuiVideo* v = GetVideo(aVideoIndex);
  return v ? v->myMovie : nullptr;
}

void KG_GuiDrawer::PauseVideo(uint32_t aVideoIndex, bool aPausedFlag)
{
  if (KG_BinkMovie* m = GetVideoMovie(aVideoIndex))
    m->SetPaused(aPausedFlag);
}

void KG_GuiDrawer::SetVideoVolume(uint32_t aVideoIndex, float aVolume)
{
  if (KG_BinkMovie* m = GetVideoMovie(aVideoIndex))
    m->SetVolume(aVolume);
}

void KG_GuiDrawer::AdvanceVideo(uint32_t aVideoIndex)
{
  if (KG_BinkMovie* m = GetVideoMovie(aVideoIndex))
    m->StepFrame();
}

void KG_GuiDrawer::SeekVideo(uint32_t aVideoIndex, uint32_t aFrame)
{
  if (KG_BinkMovie* m = GetVideoMovie(aVideoIndex))
    m->Seek(aFrame);
}

void KG_GuiDrawer::ReleaseModelsAndVideos()
{
  // One release for each entry balances the reference taken when it was added. The arrays are
  // emptied afterwards, so calling this twice is harmless.
  for (KG_GuiModel* m : myModels)
    if (m)
      m->Release();
  myModels.RemoveAll();
  for (KG_GuiVideo* v : myVideos)
    if (v)
      v->Release();
  myVideos.RemoveAll();
}

bool KG_GuiDrawer::InitVideos(const Zek* aList)
{
  // Same rules as InitModels: a null list succeeds, and the first failure stops the loop.
  for (int i = 0; aList && i < aList->GetNumMembers(); ++i)
  {
    const Zek* v = aList->GetMember(unsigned(i));
    if (!v || !AddVideoWithId(v->GetNameHash(), v->GetMemberValue("myVideo")))
      return false;
  }
  return true;
}

// ---- Screen ------------------------------------------------------------------------------------------

int KG_GuiDrawer::GetScreenWidth() { return ourInstance ? int(ourInstance->myScreenWidth + 0.5f) : 0; }
// Adding 0.5 rounds to the nearest whole pixel. Like the helpers around it, this gives 0 while no
// drawer exists.
int KG_GuiDrawer::GetScreenHeight() { return ourInstance ? int(ourInstance->myScreenHeight + 0.5f) : 0; }
float KG_GuiDrawer::ToRelativeX(float aPixels) { return ourInstance ? aPixels / ourInstance->myScreenWidth : 0.0f; }
float KG_GuiDrawer::ToRelativeY(float aPixels) { return ourInstance ? aPixels / ourInstance->myScreenHeight : 0.0f; }
// Truncates instead of rounding: 0.3333 of 1920 is 639.94 and gives 639.
int KG_GuiDrawer::ToPixelsX(float aFraction) { return ourInstance ? int(aFraction * ourInstance->myScreenWidth) : 0; }
int KG_GuiDrawer::ToPixelsY(float aFraction) { return ourInstance ? int(aFraction * ourInstance->myScreenHeight) : 0; }

void KG_GuiDrawer::Resize(bool aKeepQueuesFlag)
{
  if (aKeepQueuesFlag)
    KG_FontCache::ChangeResolution();
  else
    KG_FontCache::FlushCache();
  // The size is read afresh from the renderer and is at least 1, so below only the design height
  // needs a check before dividing.
  myScreenWidth = locBackBufferWidth();
  myScreenHeight = locBackBufferHeight();
  if (myDesignHeight > 0.0f)
    myAspectCorrection = (myDesignWidth / myDesignHeight) / (myScreenWidth / myScreenHeight);
  if (myView)
    myView->myCamera.SetViewport(0, 0, int(myScreenWidth), int(myScreenHeight), 0.0f);
  // With the queues kept, the work ends here: fonts, sizes and viewport are updated, but nothing
  // is discarded or drawn.
  if (aKeepQueuesFlag)
    return;
  EmptyQueues();
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !myView)
    return;
  // The lock is held to the end of the function, so the whole black frame is drawn under it.
  KR_RenderLock locLock;
  myView->BeginFrame(false, 0);
  myView->MakeCurrent();
  Begin2D(false, false);
  locRender->SetSurface(nullptr, 0xFF000000, -1.0f, -1);
  KG_CacheData locRect;
  // Every field not set below stays zero, which includes the first two rectangle values; the
  // rectangle therefore runs from 0 to 1 both ways.
  memset(&locRect, 0, sizeof(locRect));
  locRect.myType = KG_CacheData::RECT;
  locRect.myRect[2] = locRect.myRect[3] = 1.0f;
  locRect.myColor = 0xFF000000;
  locRect.myBorderColor = 0xFF000000;
  locRect.myWidth = 1.0f;
  RenderRect(locRect);
  myView->EndFrame(true);
}

void KG_GuiDrawer::SetImeRect(int aFontIndex, const float (&aRect)[4])
{
  // The rectangle is copied, so the caller's array need not outlive the call.
  memcpy(myImeRect, aRect, sizeof(myImeRect));
  myImeFontIndex = aFontIndex;
  myImeVisible = true;
}
