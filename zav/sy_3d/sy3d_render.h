// The 3D layer's front end to the renderer: a process-wide singleton that makes
// the renderer from the graphics options and applies them, owns the 3D
// console, the fades, the debug primitive batches, the post-effect objects and
// the world, and draws one frame of the main view. The editor's view renderer
// derives from it; the game goes through CreateEngine. The world's own frame
// and the offline renders live elsewhere; the GUI drawer belongs to the GUI
// library, and the front end attaches it, draws it each frame and ends it.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_stringutils.h"
#include "kc_vector3f.h"
#include "kr_camera.h"
#include "sy3d_debugbatch.h"
#include "sy3d_texturesurface.h"

#include <cstdint>

class KC_Matrix33;
class KC_Matrix44;
class KG_GuiDrawer;
class KR_Bitmap;
class KR_Render;
class KR_SurfaceInstance;
class KR_TemplateObject;
class KR_Texture;
class KR_View;
struct KR_VertexShaderVariant;
class Zek;
class SY3D_GfxOptions;
class SY3D_PauseMode;
class SY3D_World;
class SY3D_EnvironmentWorldHooks;
class SY3D_WorldHooks;
class ZA3D_BloomManager;
class ZA3D_PostFX;
class ZA3D_WarFilter;
class KR_RenderSettings;
struct OS_DisplayModeInfo;

class SY3D_Render
{
public:
  // ---- Creation, setup and engine ----------------------------------------------------
  static bool CreateEngine(void* aRenderFiles, SY3D_GfxOptions* someOptions, void* aWindow, const char* aFont,
                           const char* aFontDefinition, int anInitArgument);
  static SY3D_Render* GetInstance() { return ourInstance; }
  // The machine key under which the GUI's font folder lookup reads "FONTDIR".
  static const char* const ourFontFolderKey;

  SY3D_Render();
  virtual ~SY3D_Render();
  virtual void DropWorld();

  bool InitEngine(SY3D_GfxOptions* someOptions, void* aWindow, const char* aFont, const char* aFontDefinition,
                  int anInitArgument);
  bool Setup(bool aFirstTimeFlag, const char* aFont, const char* aFontDefinition, int anInitArgument);
  bool Reset();
  // Takes ownership of a world the caller made (the editor's own world).
  void SetWorld(SY3D_World* aWorld) { myWorld = aWorld; }
  // The environment's hooks that the world of a map draws with (its clear
  // colour, light and fog), made on first use; they live until the world is
  // dropped, so a world the caller makes takes them before its Init.
  SY3D_WorldHooks* ProvideWorldHooks();
  SY3D_World* GetWorld() const { return myWorld; }
  // The world of a map (the one that exists, if any); null when its
  // creation fails, and then there is no world.
  SY3D_World* CreateWorld(int aMapArgument, const void* someAutoPropData, bool aHasWaterFlag,
                          const char* aBloomFileName, const char* aBloomSetupName, const Zek* aMapNode,
                          const char* anEnvironmentCubeMap = nullptr, const Zek* aWaterData = nullptr);
  const char* GetBloomFileName() const { return myBloomFileName; }
  const char* GetBloomSetupName() const { return myBloomSetupName; }
  ZA3D_BloomManager* GetBloomManager() const { return myBloom; }
  const SY3D_GfxOptions* GetOptions() const { return myOptions; }
  // The pause mode switches the post effects off while it shows its picture.
  SY3D_GfxOptions* GetOptionsForChange() { return myOptions; }
  // While set, the frame draws no world (the pause mode's hidden world).
  void SetWorldFrameSuspended(bool anOnFlag) { myWorldFrameSuspendedFlag = anOnFlag; }
  bool IsWorldFrameSuspended() const { return myWorldFrameSuspendedFlag; }
  bool IsInMiniView() const { return myInMiniViewFlag; }
  bool IsInExtraView() const { return myInExtraViewFlag; }
  ZA3D_PostFX* GetPostFX() const { return myPostFX; }
  ZA3D_BloomManager* GetBloom() const { return myBloom; }
  ZA3D_WarFilter* GetWarFilter() const { return myWarFilter; }
  // The war filter's pass, when the world has its 3D view texture and the
  // filter is active; the world's frame calls it.
  void RenderWarFilter();
  bool IsVRAMWarningEnabled() const { return myVRAMWarningFlag; }
  void Render(bool aRenderWorldFlag, bool aClearOnlyFlag);
  void RenderFrameTop(bool aWorldDrawnFlag);

  static bool IsVeryLowQuality();
  bool IsBloomActive() const;
  void RenderBloom();
  bool IsDX10ZFeather() const;
  void SetShowFPS(bool anOnFlag) { myShowFPSFlag = anOnFlag; }
  bool ReloadSurfaces();
  void SetLodFudgeOverride(float aValue);
  void ScaleLodFudge(float aValue);

  // The renderer settings the options ask for (the whole setup):
  // besides the record only the frame-rate cap and the renderer's largest
  // mip-map count change, so that the choices can be checked without a device.
  void FillRenderSettings(SY3D_GfxOptions& someOptions, KR_RenderSettings& aSettings, bool aFirstTimeFlag);
  // The texture streaming, replacement texture, packed DDS and spline key
  // switches the options and the command line give (end of the setup).
  static void ApplyResourceSwitches(const SY3D_GfxOptions& someOptions);
  // The frame-rate cap of `myMaxFPS` (0 for none).
  static float GetMaxFrameRate(int aMaxFPS);
  // The renderer type the command line asks for.
  static int ChooseRenderType(void* aWindow);

  // ---- Graphics options -------------------------------------------------------------
  struct HardwareLimits
  {
    uint32_t myVideoMemoryBudget;
    uint32_t myMaxWidth;
    uint32_t myMaxHeight;
    int myMaxMultisampleLevel;
    int myMaxVertexShaderUse;
    int myPixelShader20Flag;
    int myMaxWaterReflectionSize;
  };
  void InitHardwareLimits();
  const HardwareLimits& GetHardwareLimits() const { return myLimits; }
  HardwareLimits& GetHardwareLimitsForTests() { return myLimits; }
  void SetDesktopSize(int aWidth, int aHeight)
  {
    myDesktopWidth = aWidth;
    myDesktopHeight = aHeight;
  }
  // Physical memory in bytes, video memory in megabytes: 0 to 3, or 5 (no limit).
  static int GetRecommendedQuality(uint64_t aPhysicalMemory, int64_t aVideoMemoryMB);
  int GetRecommendedQuality() const;
  void SetDefaultOptions(SY3D_GfxOptions& someOptions);
  bool UpdateDefaultOptionsFromFile(SY3D_GfxOptions& someOptions, uint32_t aVendorId, uint32_t aDeviceId,
                                    const char* aFileName = "zav_default_gfx.txt");
  void VerifyOptions(SY3D_GfxOptions& someOptions);
  bool AreOptionsAboveRecommended(SY3D_GfxOptions& someOptions);
  // A new array the caller deletes; the adapter's modes, 1024x768x32 without any.
  OS_DisplayModeInfo* GetDisplayModes(int* aCountOut);
  // Replaces the display modes and desktop aspect the resolution choice reads
  // (tests; the machine's otherwise).
  static void SetDisplayModesOverride(const OS_DisplayModeInfo* someModes, int aCount, float anAspect);
  void PrintSetupToDebugFile();
  // The value lists of "Vendor" and "Device" lines.
  static bool ValueListContains(const char* aList, uint32_t anId);

  // ---- Views, fades and screen items ------------------------------------------------
  struct Fade
  {
    int myId;
    int myState;        // 0 finished, 1 fading in or shown, 2 fading out
    uint32_t myColor;   // 0xRRGGBB
    float myOpacity;
    float myFadeInTime;
    float myFadeOutTime;
    uint8_t myLayer;
  };
  void UpdateViewport(float aHeightFraction, bool aMarkForExtraViewFlag);
  void SetLetterbox(bool anOnFlag, float aBarFraction)
  {
    myLetterboxFlag = anOnFlag;
    myLetterboxBarFraction = aBarFraction;
  }
  bool BeginExtraView(bool aWorldWasRenderedFlag);
  // Draws the world seen by the extra camera on the extra screen, without
  // post effects and shadows; between BeginExtraView and EndExtraView.
  void RenderExtraView();
  void EndExtraView();
  // While set, RenderExtraView draws nothing.
  void SetExtraViewSuppressed(bool anOnFlag) { myExtraViewSuppressedFlag = anOnFlag; }
  bool Create3DViewTexture();
  void FadeIn(uint32_t aColor, float aTime, uint8_t aLayer, int anId);
  void FadeOut(float aTime, int anId);
  void ClearFades() { myFades.RemoveAll(); }
  void RenderFades(uint8_t aLayer);
  int GetNumFades() const { return myFades.Count(); }
  const Fade& GetFade(int anIndex) const { return myFades[anIndex]; }
  // Null (and an error) for a name that is neither ".bik" nor ".movie",
  // and null for a movie that does not open; replaces the backdrop.
  void* SetMovieBackdrop(const char* aFileName, const char* aSubtitleFileName);
  // On: the teaser as the full-screen movie (the backdrop stays); off: no
  // full-screen movie.
  void SetTeaserMovie(bool anOnFlag);
  bool HasFullScreenMovie() const { return myFullScreenMovie != nullptr; }
  // Presentations: while the world is hidden the frame draws the running
  // presentation's out-of-map scene in its place; the in-map switch marks a
  // presentation played inside the map.
  // Set while the cinematic recorder captures frames: the frame's video
  // memory check (texture swap-out, pool and particle detail) holds still.
  void SetCaptureFlag(bool anOnFlag) { myCaptureFlag = anOnFlag; }
  bool GetCaptureFlag() const { return myCaptureFlag; }
  void SetPresentationWorldHidden(bool anOnFlag) { myPresentationWorldHiddenFlag = anOnFlag; }
  bool IsPresentationWorldHidden() const { return myPresentationWorldHiddenFlag; }
  void SetInMapPresentation(bool anOnFlag) { myInMapPresentationFlag = anOnFlag; }
  bool IsInMapPresentation() const { return myInMapPresentationFlag; }
  bool HasMovieBackdrop() const { return myMovieBackdrop != nullptr; }
  static const char* const ourTeaserMovieName;
  KR_Camera& GetMainCamera() { return myMainCamera; }
  KR_Camera& GetExtraCamera() { return myExtraCamera; }
  int GetScreenWidth() const { return myScreenWidth; }
  int GetScreenHeight() const { return myScreenHeight; }
  void SetScreenSize(int aWidth, int aHeight)
  {
    myScreenWidth = aWidth;
    myScreenHeight = aHeight;
  }

  // The GUI drawer the frame draws and the front end ends: the one that
  // exists, or the editor's (skinless with aFontFile, the fallback font when
  // empty, and font 1 an 8-pixel white one), or, without fonts, a bare one;
  // fitted to the screen. False when not even a bare drawer can be had.
  // Setup and the frame take a drawer the editor or the game made.
  bool AttachGuiDrawer(const char* aFontFile = "", int aSize = 12);

  // The 3D view target ("sy_3dview") and the height texture
  // ("sy_heightmap"); null when not made.
  KR_Texture* Get3DViewTexture() const { return my3DViewTexture; }
  int Get3DViewWidth() const { return my3DViewWidth; }
  int Get3DViewHeight() const { return my3DViewHeight; }
  void CreateHeightTexture();
  bool HasHeightTexture() const { return myHeightTextureMadeFlag; }

  // The overview picture of a small secondary view: the world from aCamera
  // with the costly passes off, then the callback, the debug batches and the
  // GUI drawer.
  typedef void (*MiniViewCallback)(void* aData);
  void RenderMiniView(KR_Camera& aCamera, float aLodFactor, bool aForceFlag, MiniViewCallback aCallback,
                      void* aData);

  // Bitmaps and texts over the frame. Rectangles and positions are screen
  // fractions; bitmaps are drawn and deleted at the end of the frame.
  struct ScreenImage
  {
    const uint32_t* myPixels;  // 0xAARRGGBB, rows top first
    int myWidth;
    int myHeight;
  };
  struct ScreenRect
  {
    float myX0, myY0, myX1, myY1;
  };
  struct ScreenBitmap
  {
    KR_Bitmap* myBitmap;
    SY3D_TextureSurface* mySurface;  // owned: the bitmap only draws with it
    float myX, myY, myWidth, myHeight;
  };
  bool AddScreenBitmap(const ScreenImage& anImage, const ScreenRect& aRect);
  int GetNumScreenBitmaps() const { return myScreenBitmaps.Count(); }
  const ScreenBitmap& GetScreenBitmap(int anIndex) const { return myScreenBitmaps[anIndex]; }
  void DrawScreenText(uint32_t aColor, const float (&aPosition)[2], const char* aFormat, ...)
    __attribute__((format(printf, 4, 5)));
  void DrawScreenTextShadowed(uint32_t aColor, uint32_t aShadowColor, const float (&aPosition)[2],
                              const char* aFormat, ...) __attribute__((format(printf, 5, 6)));
  void DrawWorldText(uint32_t aColor, const KC_Vector3f& aPosition, const char* aFormat, ...)
    __attribute__((format(printf, 4, 5)));
  // True when every skinned run of bones fits its mesh's vertex shader.
  static bool VerifyKRB(const KR_TemplateObject* aTemplate);

  // ---- Offline renders (sy3d_render_offline.cpp) --------------------------------------------
  // The six faces of a cube map seen from aPosition, "<name>_<face>.tga", and
  // unless aSkipConversionFlag their DDS files beside them. Everything the
  // render changes is restored on every way out; false when a face or a DDS
  // file could not be made.
  bool RenderCubemap(const char* aName, const KC_Vector3f& aPosition, int aWidth, int aHeight,
                     bool aSkipConversionFlag, int aPauseMs);
  // The map seen from straight above into a 256 x 256 picture.
  bool RenderMinimapBackground(const char* aFileName, float aMargin);
  // A screenshot of the screen, and with aScale above 1 one of aScale times
  // its size assembled from tiles ("<name>_X<scale>.tga").
  bool SaveLargeScreenshot(const char* aFileName, int aScale);
  bool RequestScreenshot(const char* aFileName);
  // Asks for a screenshot at the end of the next frame (its format by the
  // name's extension); false for a name of more than 255 characters.
  bool QueueScreenshot(const char* aFileName);
  bool HasPendingScreenshot() const { return myPendingScreenshot[0] != 0; }
  // "maps/<mission name>/OverviewExtendedMap.tga", or the file alone when the
  // name is not one safe path component (empty, "..", separators, drive
  // letters or characters a file name cannot hold).
  static void BuildMinimapPath(const char* aMissionName, KC_String& aPathOut);
  // The name of the tiled screenshot of aScale for aFileName.
  static void BuildTiledScreenshotName(const char* aFileName, int aScale, KC_String& aNameOut);

  // ---- Debug texture and memory-state display -----------------------------------------
  // False (and no debug texture) when the texture gives no surface; an empty
  // name switches it off.
  bool SetDebugTexture(const char* aTextureName);
  void ClearDebugTexture();
  bool HasDebugTexture() const { return myDebugBitmap != nullptr; }
  void RenderDebugTexture();
  // Installed by the memory tracker: paint the allocator's state into a
  // 32-bit image; describe a point of that picture.
  typedef void (*MemoryStateFill)(uint32_t* somePixels, int aWidth, int aHeight);
  typedef bool (*MemoryStateDescribe)(int anX, int aY, int aWidth, int aHeight, KC_String& aTextOut);
  void SetMemoryStateCallbacks(MemoryStateFill aFill, MemoryStateDescribe aDescribe)
  {
    myMemoryStateFill = aFill;
    myMemoryStateDescribe = aDescribe;
  }
  // The mouse cursor in the main window's client area (the host's window
  // layer; none: no description).
  typedef bool (*CursorSource)(int* anXOut, int* aYOut);
  static void SetCursorSource(CursorSource aSource) { ourCursorSource = aSource; }
  void RenderMemoryState();
  // The file the last memory picture went to (empty before the first).
  const char* GetLastMemoryStateFile() const { return myLastMemoryStateFile; }

  // ---- Debug batches and shapes -----------------------------------------------------
  bool AllocDebugGeometry(SY3D_DebugVertex** aVerticesOut, uint32_t aNumVertices, uint16_t** anIndicesOut,
                          uint16_t aNumIndices, uint16_t* aBaseVertexOut, bool anOnTopFlag,
                          KR_SurfaceInstance* aSurface);
  void RenderDebugBatches();
  void ClearDebugBatches();
  int GetNumDebugBatches(bool anOnTopFlag) const { return (anOnTopFlag ? myOnTopBatches : myDepthBatches).Count(); }
  const SY3D_DebugBatch& GetDebugBatch(bool anOnTopFlag, int anIndex) const
  {
    return *(anOnTopFlag ? myOnTopBatches : myDepthBatches)[anIndex];
  }
  static void DrawLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, uint32_t aColor, float aWidth);
  void DrawCameraFacingLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aWidth, uint32_t aColor0,
                            uint32_t aColor1, bool anOnTopFlag);
  // One line of DrawCameraFacingLines.
  struct DebugLine
  {
    KC_Vector3f myFrom;
    KC_Vector3f myTo;
    float myWidth;
    uint32_t myColor0;
    uint32_t myColor1;
  };
  // The lines in order, giving the vertices and batches of one
  // DrawCameraFacingLine per line: for overlays of many lines.
  void DrawCameraFacingLines(const DebugLine* someLines, int aCount, bool anOnTopFlag);
  void DrawQuad(const KC_Vector3f& aP0, const KC_Vector3f& aP1, const KC_Vector3f& aP2, const KC_Vector3f& aP3,
                uint32_t aColor, bool anOnTopFlag);
  void DrawLineOnGround(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aWidth, uint32_t aColor,
                        bool anOnTopFlag, KR_SurfaceInstance* aSurface, bool aKeepTextureAspectFlag);
  // A flat arrow in the plane of the two vectors: the forward vector spans
  // it to its tip, the side vector is the head's half-width.
  void DrawArrow(const KC_Vector3f& anOrigin, const KC_Vector3f& aForward, const KC_Vector3f& aSide, float aBaseHalfWidth,
                 float aShaftEndHalfWidth, float aShaftLength, float aHeadStart, uint32_t aColor, bool anOnTopFlag);
  // Four L-shaped brackets with a raised lip at the corners of the x and z
  // extents of an oriented box; on the ground every flat point lies 0.25
  // above the terrain.
  void DrawCornerBrackets(const KC_Vector3f& aCentre, const KC_Matrix33& anOrientation, const KC_Vector3f& anExtents,
                          float aThickness, uint32_t aColor);
  void DrawCornerBracketsOnGround(const KC_Vector3f& aCentre, const KC_Matrix33& anOrientation,
                                  const KC_Vector3f& anExtents, float aThickness, uint32_t aColor);
  void DrawCircle(float anX, float aY, float aZ, float aRadius, float aRingHalfWidth, uint32_t aColor, int aSegments,
                  bool aPlainColorFlag);
  void DrawCircleOnGround(float anX, float aY, float aZ, float aRadius, float aRingHalfWidth, uint32_t aColor,
                          int aSegments, bool aPlainColorFlag);
  void DrawSphere(float anX, float aY, float aZ, float aRadius, uint32_t aColor, bool aDoubleSidedFlag);
  void DrawAABox(const KC_Vector3f& aMin, const KC_Vector3f& aMax, uint32_t aColor, bool aDoubleSidedFlag);
  void DrawBox(const KC_Matrix44& aWorld, const KC_Vector3f& aHalfExtents, uint32_t aColor, bool aDoubleSidedFlag);
  // The ground under the debug shapes: the map's invisible height (water and
  // GetY objects included) unless a source is given.
  typedef float (*GroundHeightSource)(float anX, float aZ);
  static void SetGroundHeightSource(GroundHeightSource aSource) { ourGroundHeightSource = aSource; }
  static bool GetGroundHeight(float anX, float aZ, float* aHeightOut);

  // ---- Diagnostics and commands -----------------------------------------------------
  // Total from the hardware profile (64 when unknown), all in bytes, 64 bits;
  // true when the free estimate is negative.
  bool EstimateFreeVideoMemory(int64_t* aTotalOut, int64_t* aFreeOut, int64_t* aMeshOut, int64_t* aTextureOut,
                               int64_t* aFrameBufferOut) const;
  void CheckVideoMemory();
  bool IsLowVideoMemoryMode() const { return myLowVideoMemoryFlag; }
  void RegisterConsoleNames();
  void RegisterToolCommandNames();
  void RegisterStatsAndSettingNames();
  void RegisterParticleGroundAndDebugNames();
  void SetWireframe(bool anOnFlag) { myWireframeFlag = anOnFlag; }
  bool IsWireframe() const { return myWireframeFlag; }
  void ReleasePostEffectTargets();
  // The render-file settings (a Zek node), or null.
  static const void* GetRenderFiles() { return ourRenderFiles; }
  // Process-wide values of the render commands.
  static int ourTransparencyAAMode;
  // The renderer's Direct3D 10 features switch, with the transparency
  // anti-aliasing mode and the environment's cloud-shadow density.
  void SetDX10Features(bool anOnFlag);
  // The density "DX10Features" 0 kept aside (-1 until then).
  static float ourSavedCloudShadowDensity;
  static KC_Vector3f ourSunColor;

  // The GUI drawer belongs to the GUI library; the frame draws it when set.
  KG_GuiDrawer* myGuiDrawer;
  // Counts of the frame's steps, for tests and the statistics.
  int myFrameClearCount;
  int myGuiDrawCount;
  // The world switch that "Wireframe" saved (process-wide in effect).
  bool myWireframeSavedPostFXFlag;
  bool myWireframeSavedFlag;

protected:
  static SY3D_Render* ourInstance;
  static void* ourRenderFiles;
  static GroundHeightSource ourGroundHeightSource;
  static CursorSource ourCursorSource;

  // The world CreateWorld initialises; the editor's renderer makes its own.
  virtual SY3D_World* MakeWorld();
  // What a derived front end draws over the frame after the debug lines and
  // before the GUI; nothing here.
  virtual void RenderOverlays() {}
  // "INTERNAL_ALPHA" with the render files' "myLineSurface" texture; null
  // without render files or texture.
  KR_SurfaceInstance* MakeLineSurface();
  void DeleteScreenBitmaps();
  void RenderScreenBitmaps();

  void EmptyBatches(KC_GrowingArray<SY3D_DebugBatch*>& someBatches);
  void FlushBatches(KC_GrowingArray<SY3D_DebugBatch*>& someBatches, bool anOnTopFlag);
  bool GetCameraPosition(KC_Vector3f* anOut) const;
  void DrawFade(const Fade& aFade);
  void ChooseResolution(SY3D_GfxOptions& someOptions, const char* aResolution43);

  int myScreenWidth;
  int myScreenHeight;
  KR_Camera myMainCamera;
  KC_GrowingArray<SY3D_DebugBatch*> myDepthBatches;
  KC_GrowingArray<SY3D_DebugBatch*> myOnTopBatches;
  // The batch each queue filled last (-1 none).
  // Room in the batch filled last when it has some for the line surface,
  // else AllocDebugGeometry's search: the fast path of the many small shapes.
  void DrawCornerBracketsAt(const KC_Vector3f& aCentre, const KC_Matrix33& anOrientation,
                            const KC_Vector3f& anExtents, float aThickness, uint32_t aColor, bool anOnGroundFlag);
  void DrawCircleAt(float anX, float aY, float aZ, float aRadius, float aRingHalfWidth, uint32_t aColor, int aSegments,
                    bool aPlainColorFlag, bool anOnGroundFlag);
  inline bool TakeDebugRoom(SY3D_DebugVertex** aVerticesOut, uint32_t aNumVertices, uint16_t** anIndicesOut,
                            uint16_t aNumIndices, uint16_t* aBaseVertexOut, bool anOnTopFlag);
  int myLastDepthBatch;
  int myLastOnTopBatch;
  KR_SurfaceInstance* myLineSurface;
  // The debug batches' world-space line variant of the default vertex shader
  // (24-byte vertices: position, colour, one coordinate pair), made at the
  // first flush that draws; null without a shader.
  KR_VertexShaderVariant* myLineVariant;
  float myLodFudgeBase;
  bool myLodOverrideFlag;
  SY3D_World* myWorld;
  // The world's hooks over the environment, moods and sun light (made with the world).
  SY3D_EnvironmentWorldHooks* myWorldHooks;
  bool myWorldFrameSuspendedFlag;
  ZA3D_PostFX* myPostFX;
  ZA3D_BloomManager* myBloom;
  ZA3D_WarFilter* myWarFilter;
  KR_Texture* my3DViewTexture;
  int my3DViewWidth;
  int my3DViewHeight;
  bool myHeightTextureMadeFlag;
  bool myMiniViewPreparedFlag;
  KC_GrowingArray<ScreenBitmap> myScreenBitmaps;
  KC_String myBloomFileName;
  KC_String myBloomSetupName;
  KR_Bitmap* myDebugBitmap;
  SY3D_TextureSurface myDebugSurface;
  KR_Texture* myHeightTexture;
  MemoryStateFill myMemoryStateFill;
  MemoryStateDescribe myMemoryStateDescribe;
  uint32_t* myMemoryStatePixels;
  KR_Bitmap* myMemoryStateBitmap;
  bool myMemoryStateChangedFlag;
  float myLastMemoryUpdateTime;
  float myLastMemorySaveTime;
  KC_String myLastMemoryStateFile;
  bool myLetterboxFlag;
  float myLetterboxBarFraction;
  KR_View* myOwnView;
  SY3D_GfxOptions* myOptions;
  KC_GrowingArray<Fade> myFades;
  HardwareLimits myLimits;
  int myDesktopWidth;
  int myDesktopHeight;
  bool myConsoleUpdateSuppressedFlag;
  bool myWireframeFlag;
  bool myWireframeOverlayFlag;
  bool myPostFXHeatHazeFlag;
  bool myExtraViewPortFlag;
  int myExtraViewPortWidth;
  int myExtraViewPortHeight;
  bool myExtraViewWasActiveFlag;
  KR_Camera myExtraCamera;
  int myExtraScreen = -1;
  int myExtraViewMegamapMode = 1;
  bool myExtraViewSuppressedFlag = false;
  bool myGuiDrawerMovedFlag = false;
  // The backdrops (SY3D_Backdrop) shown in the world's place, owned here.
  void* myMovieBackdrop = nullptr;
  void* myFullScreenMovie = nullptr;
  bool myPresentationWorldHiddenFlag = false;
  bool myCaptureFlag = false;
  bool myInMapPresentationFlag = false;
  void PlaceExtraCamera(int aWidth, int aHeight);
  void* StartMovie(const char* aFileName, const char* aSubtitleFileName);
  static void StopMovie(void*& aMovie);
  static void RenderMovie(void* aMovie);
  bool myViewportChangedFlag;
  bool myInExtraViewFlag;
  bool myInMiniViewFlag;
  bool myMemTestFlag;
  bool myShowFPSFlag;
  bool myLowVideoMemoryFlag;
  SY3D_PauseMode* myPauseMode;
  // Console variables of the diagnostics.
  bool myMemDrawStateFlag;
  float myMemUpdateStateTime;
  bool myMemSaveStateFlag;
  float myMemSaveStateTime;
  bool myVRAMWarningFlag;
  char myPendingScreenshot[256];

private:
  // Steps of Setup.
  bool InitOrResizeRenderer(KR_Render* aRender, KR_RenderSettings& someSettings, bool aFirstTimeFlag,
                            int anInitArgument);
  bool CreateFrameManagers(bool aFirstTimeFlag, const char* aFont, const char* aFontDefinition);
  void CreatePostEffects();
  // RenderCubemap's faces, with the render state already set for them.
  bool RenderCubeFaces(KR_Render* aRender, KR_Texture* aTarget, const char* aName, const KC_Vector3f& aPosition,
                       int aWidth, int aHeight, int aPauseMs);

  SY3D_Render(const SY3D_Render&) = delete;
  SY3D_Render& operator=(const SY3D_Render&) = delete;
};
