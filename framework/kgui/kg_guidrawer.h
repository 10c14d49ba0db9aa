// The GUI drawer: the one process-wide renderer of everything 2D the GUI,
// the game's menus and the editor's tools draw over the 3D view. It owns the
// skin and its prefabs, the fonts, bitmaps, models and videos (by index), the
// screen size and its conversions, and the per-frame queue of draw commands
// that Render flushes once a frame. Creation and resources are in
// kg_guidrawer.cpp, queueing in kg_guidrawer_queue.cpp, the flush in
// kg_guidrawer_flush.cpp and text in kg_guidrawer_text.cpp.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kg_cachedata.h"

#include <cstdint>

class KC_Image;
class KG_BinkMovie;
class KG_Font;
class KR_Bitmap;
class KR_MainObject;
class KR_SurfaceInstance;
class KR_Texture;
class KR_View;
class Zek;
struct KG_GuiModel;
struct KG_GuiVideo;

struct KG_Prefab
{
  uint32_t myNameHash;
  bool mySingleQuad;
  float myX;
  float myY;
  float myWidth;
  float myHeight;
  float myLeft;
  float myRight;
  float myTop;
  float myBottom;
};

struct KG_FontEntry
{
  uint32_t myNameHash;
  KG_Font* myFont;
};

struct KG_ModelPlacement
{
  uint32_t myOrientation[4];
  float myPosition[3];
  float myHeading;
  float myPitch;
  float myFov;
  int myModelId;
  uint32_t myAmbientColor;
  bool myOrientationFlag;
};

// The pre-transformed vertices of the flush.
struct KG_TexturedVertex
{
  float myX;
  float myY;
  float myZ;
  float myRhw;
  uint32_t myColor;
  float myU;
  float myV;
};
struct KG_ColoredVertex
{
  float myX;
  float myY;
  float myZ;
  float myRhw;
  uint32_t myColor;
};

class KG_GuiDrawer
{
public:
  enum
  {
    TEXT_BUFFER_START = 2048,
    TEXT_BUFFER_STEP = 2048,
    MAX_TEXT_CHARACTERS = 4095,
    MAX_PREFAB_BATCH_VERTICES = 2048,
    VERTEX_RESERVE_BYTES = 4096 * 28,
    ARC_SAMPLES = 64,
    MAX_DASHES = 128,
    BITMAP_PATH_SIZE = 264,
  };
  // The draw colour the line, skin and glyph surfaces are bound with:
  // opaque and untinted, since the renderer's built-in surfaces multiply
  // their texture by it (black would draw every texel black).
  static constexpr uint32_t SURFACE_COLOR = 0xFFFFFFFFu;

  // ---- Lifecycle ----------------------------------------------------------------------------
  // aDesignSize: null, or width and height.
  static KG_GuiDrawer* Create(const char* aPath, const int* aDesignSize = nullptr);
  static KG_GuiDrawer* CreateSkinless(const char* aFontFile, int aSize, int aRed, int aGreen, int aBlue);
  static KG_GuiDrawer* CreateBare();
  static KG_GuiDrawer* GetInstance() { return ourInstance; }
  static void Destroy();

  virtual ~KG_GuiDrawer();
  virtual bool SetUp();
  virtual void Flush();

  // ---- Skin and fonts -----------------------------------------------------------------------
  bool Skin_Init(const Zek* aSkin);
  bool SetSkinTexture(const char* aPath);
  bool ReloadSkinTexture();
  bool Skin_InitPrefabs(const Zek* somePrefabs);
  bool AddPrefab(uint32_t aNameHash, float aStartX, float aStartZ, float anEndX, float anEndZ, float anInnerStartX,
                 float anInnerStartZ, float anInnerEndX, float anInnerEndZ);
  bool InitFonts(const Zek* aSkin);
  bool AddFont(uint32_t anId, int aSize, int aRed, int aGreen, int aBlue, int aShadow);
  bool InitSkinlessFont(const char* aFontFile, int aSize, int aRed, int aGreen, int aBlue);

  // ---- Lookups ------------------------------------------------------------------------------
  int GetPrefabIndex(const char* aName) const;
  int GetFontIndex(const char* aName) const;
  void GetPrefabPartSize(uint32_t aPrefabId, int aPart, float& aWidth, float& aHeight) const;
  KG_Font* GetFont(uint32_t anIndex) const;
  float GetFontHeight(uint32_t anIndex) const;
  float GetTextWidth(uint32_t aFontIndex, const KC_LocChar* aText, int aLength) const;
  int GetPrefabCount() const { return myPrefabs.Count(); }
  const KG_Prefab& GetPrefab(int anIndex) const { return myPrefabs[anIndex]; }
  int GetFontCount() const { return myFonts.Count(); }

  // ---- Bitmaps, models, videos --------------------------------------------------------------
  int AddBitmap(const char* aPath);
  int AddBitmapFromImage(const KC_Image& anImage, const char* aName);
  bool GetBitmapSize(int anIndex, float (&aSize)[2]) const;
  bool GetBitmapDesignSize(int anIndex, float (&aSize)[2]) const;
  void ClearBitmaps();
  int GetBitmapCount() const { return myBitmaps.Count(); }
  // Models and videos come from the GUI model and video caches; each entry
  // here holds one reference. -1 when the cache cannot load the file (a
  // movie needs the movie decoder).
  int AddModel(const char* aPath);
  bool AddModelWithId(uint32_t anId, const char* aPath);
  bool InitModels(const Zek* aList);
  KR_MainObject* GetModelObject(uint32_t anIndex) const;
  void PlayModelAnimation(uint32_t aModelIndex, uint32_t anAnimation, float aTime);
  int GetModelCount() const { return myModels.Count(); }
  int AddVideo(const char* aPath);
  bool AddVideoWithId(uint32_t anId, const char* aPath);
  bool InitVideos(const Zek* aList);
  KG_GuiVideo* GetVideo(uint32_t aVideoIndex) const;
  int GetVideoCount() const { return myVideos.Count(); }
  void PauseVideo(uint32_t aVideoIndex, bool aPausedFlag);
  void SetVideoVolume(uint32_t aVideoIndex, float aVolume);
  void AdvanceVideo(uint32_t aVideoIndex);
  void SeekVideo(uint32_t aVideoIndex, uint32_t aFrame);

  // ---- Screen -------------------------------------------------------------------------------
  static int GetScreenWidth();
  static int GetScreenHeight();
  static float ToRelativeX(float aPixels);
  static float ToRelativeY(float aPixels);
  static int ToPixelsX(float aFraction);
  static int ToPixelsY(float aFraction);
  void Resize(bool aKeepQueuesFlag);
  float GetAspectCorrection() const { return myAspectCorrection; }
  float GetScreenWidthF() const { return myScreenWidth; }
  float GetScreenHeightF() const { return myScreenHeight; }
  void SetDesignSize(int aWidth, int aHeight);

  // ---- Queue (kg_guidrawer_queue.cpp) -------------------------------------------------------
  void DrawPrefab(uint32_t aPrefabId, const float (&aRect)[4], uint32_t aColor, bool aFlag);
  void DrawBitmap(uint32_t aBitmapId, const float (&aRect)[4], uint32_t aColor, bool aFlag, float aRotation);
  void DrawBitmapClipped(uint32_t aBitmapId, const float (&aRect)[4], const float (&aClip)[4], uint32_t aColor,
                         float aRotation);
  // One part of a run of prefabs and bitmaps queued together: a prefab, or
  // a bitmap when myBitmap is 0 or above; its rectangle (left, top, right,
  // bottom) and colour.
  struct QueuedPart
  {
    int myPrefab;
    int myBitmap;
    uint32_t myColor;
    float myRect[4];
  };
  // Queues the parts in their order with the commands DrawPrefab(..., false)
  // and DrawBitmap(..., false, 0) queue, each left out where they leave it
  // out, with room made once. Returns how many were queued.
  int DrawParts(const QueuedPart* someParts, int aCount);
  void DrawModel(uint32_t aModelIndex, const float (&aRect)[4], const float (&aPosition)[3], float aHeading,
                 float aPitch, float aFov, uint32_t aColor, uint32_t anAmbient, const float* aClip);
  void DrawModelOriented(uint32_t aModelIndex, const float (&aRect)[4], const float (&aPosition)[3],
                         const float (&anOrientation)[3][3], float aPitch, float aFov, uint32_t aColor,
                         uint32_t anAmbient, const float* aClip);
  void DrawVideo(uint32_t aVideoIndex, const float (&aRect)[4], float aVolume, bool aPausedFlag, bool aKeepAspect);
  void DrawCustom(const float (&aRect)[4], uint32_t aValue);
  void DrawLine(const float (&anEnds)[4], float aWidth, uint32_t aColor);
  void DrawDashedLine(const float (&anEnds)[4], float aWidth, float aDashLength, uint32_t aColor);
  void DrawRect(const float (&aRect)[4], float aBorderWidth, uint32_t aBorderColor, uint32_t aFillColor);
  void DrawCircle(const float (&aCentre)[2], float aRadius, float aThickness, uint32_t aColor);
  void DrawArc(const float (&aCentre)[2], float aRadius, float aThickness, float aStartRadian, float anEndRadian,
               uint32_t aColor);
  // kg_guidrawer_text.cpp; 1 when queued, 0 when not.
  int DrawText(int aFontIndex, const float (&aRect)[4], const KC_LocChar* aText, const float (&aClip)[4],
               uint32_t aColor, float anAlphaScale, bool aMarkupFlag, bool anOverlayFlag);
  // The same with the text's length known (KG_LocLength of it; below 0:
  // counted here).
  int DrawText(int aFontIndex, const float (&aRect)[4], const KC_LocChar* aText, int aLength,
               const float (&aClip)[4], uint32_t aColor, float anAlphaScale, bool aMarkupFlag, bool anOverlayFlag);
  int DrawNarrowText(int aFontIndex, const float (&aRect)[4], const char* aText, uint32_t aColor,
                     bool anOverlayFlag);

  // ---- Frame --------------------------------------------------------------------------------
  void Render();
  void Begin2D(bool anApplyStatesFlag, bool aTexturedFlag);
  void SetCustomDrawer(KG_CustomDrawer* aDrawer) { myCustomDrawer = aDrawer; }
  void ToggleWireframe() { myWireframeFlag = !myWireframeFlag; }
  void SetImeRect(int aFontIndex, const float (&aRect)[4]);
  void ClearImeRect() { myImeVisible = false; }
  // Drops the frame's commands unseen (a frame that cannot be drawn).
  void DiscardQueued()
  {
    EmptyQueues();
    myTextBufferUsed = 0;
  }

  // For tests and tools: what is queued now.
  const KC_GrowingArray<KG_CacheData>& GetQueue() const { return myQueue; }
  const KC_GrowingArray<KG_CacheData>& GetOverlayQueue() const { return myOverlayQueue; }
  const KC_LocChar* GetTextBuffer() const { return myTextBuffer; }
  int GetTextBufferCapacity() const { return myTextBufferSize; }
  int GetTextBufferUsed() const { return myTextBufferUsed; }
  bool IsSkinless() const { return mySkinlessMode; }
  KR_SurfaceInstance* GetSkinSurface() const { return mySkinSurface; }
  KR_View* GetView() const { return myView; }

protected:
  KG_GuiDrawer();

private:
  // kg_guidrawer_flush.cpp
  void ResetCamera();
  bool DrawPrefabBatch(int aFirst, int* anEndOut);
  // Draws the queued commands aFirst to anEnd (not included), all of kind
  // aType other than prefabs, with the 2D set-up their kind needs.
  void DrawRun(int aType, int aFirst, int anEnd);
  int WritePrefab(const KG_CacheData& aCommand, uint32_t aColor, KG_TexturedVertex* someVertices,
                  uint16_t* someIndices, int aBaseVertex, int* anIndexCountOut) const;
  void RenderBitmap(const KG_CacheData& aCommand);
  // AddBitmap past the last look-up's answer (aPath not empty); kept out of
  // line, so the repeated look-up stays a short call.
  __attribute__((noinline)) int FindOrLoadBitmap(const char* aPath);
  // The indexed bitmap whose texture name is aPath's first aLength
  // characters, folded; -1 when none.
  int FindBitmap(const char* aPath, size_t aLength) const;
  // Indexes the bitmap just added; IndexBitmaps indexes them all again.
  void IndexBitmap(int anIndex);
  // Keeps aPath (aLength characters) as the last look-up's, answered anIndex.
  int RememberBitmap(const char* aPath, size_t aLength, int anIndex);
  void IndexBitmaps();
  void RenderModel(const KG_CacheData& aCommand);
  void RenderVideo(const KG_CacheData& aCommand);
  KG_BinkMovie* GetVideoMovie(uint32_t aVideoIndex) const;
  void ReleaseModelsAndVideos();
  void RenderLine(const KG_CacheData& aCommand);
  void RenderDashedLine(const KG_CacheData& aCommand);
  void RenderArc(const KG_CacheData& aCommand);
  void RenderRect(const KG_CacheData& aCommand);
  void RenderImeCandidates();
  // Ends a flush that cannot go on: the frame is closed and its commands
  // dropped.
  void AbandonFrame(const char* aReason);
  void EmptyQueues();
  // kg_guidrawer_text.cpp
  void RenderText(const KG_CacheData& aCommand, bool aShadowPassFlag, bool aMarkupFlag);
  bool GrowTextBuffer(int aNeeded);
  // Makes the dynamic buffers hold aVertices of aVertexSize bytes and
  // anIndices indices.
  static bool ReserveDynamic(int aVertices, int aVertexSize, int anIndices);

  KC_GrowingArray<KG_Prefab> myPrefabs;
  KC_GrowingArray<KG_CacheData> myQueue;
  KC_GrowingArray<KG_CacheData> myOverlayQueue;
  KC_GrowingArray<KG_FontEntry> myFonts;
  KC_GrowingArray<KR_Bitmap*> myBitmaps;
  // The bitmaps by their texture names folded ('\\' as '/', ASCII upper
  // case): per bitmap its key (the folded name's hash, length and place in
  // myBitmapNames), and an open-addressing table of bitmap index + 1 (0
  // free) by hash. Made again when a texture was renamed.
  struct BitmapKey
  {
    uint32_t myHash;
    int myOffset;
    size_t myLength;
  };
  KC_GrowingArray<BitmapKey> myBitmapKeys;
  KC_GrowingArray<char> myBitmapNames;
  KC_GrowingArray<int> myBitmapTable;
  uint32_t myBitmapRenames;
  // The last look-up's path as spelt and its answer (-1: none).
  char myLastBitmapPath[BITMAP_PATH_SIZE];
  int myLastBitmap;
  KC_GrowingArray<KG_GuiModel*> myModels;
  KC_GrowingArray<KG_GuiVideo*> myVideos;
  KC_GrowingArray<KG_ModelPlacement> myModelPlacements;
  KC_String mySkinFileName;
  KR_SurfaceInstance* mySkinSurface;
  KR_SurfaceInstance* myLineSurface;
  KR_Texture* myLineTexture;
  KC_LocChar* myTextBuffer;
  int myTextBufferUsed;
  int myTextBufferSize;
  float myScreenWidth;
  float myScreenHeight;
  float myDesignWidth;
  float myDesignHeight;
  float myAspectCorrection;
  float mySkinTextureWidth;
  float mySkinTextureHeight;
  KR_View* myView;
  float myImeRect[4];
  int myImeFontIndex;
  int myImePrefabIndex;
  bool myImeVisible;
  bool myWireframeFlag;
  bool myPixelSnapFlag;
  bool mySkinlessMode;
  bool mySkinVariantFlag;
  KG_CustomDrawer* myCustomDrawer;

  static KG_GuiDrawer* ourInstance;

public:
  // The renderer's switch for the second set of skin textures ("_v2").
  static bool ourSkinVariantSwitch;
};

// A 3 x 3 orientation in the four words of a model placement, and back.
void KG_PackOrientation(const float (&aMatrix)[3][3], uint32_t (&aPackedOut)[4]);
void KG_UnpackOrientation(const uint32_t (&aPacked)[4], float (&aMatrixOut)[3][3]);

// Whether the float's bit pattern, sign cleared, lies in [0x00400000, 0x60000000).
bool IsSaneFloat(float aValue);
