// The renderer of the editor's 3D view: the 3D layer's render front created
// for the view's window (a null window selects the recording device) with the
// editor's graphics options, the free-flying editor camera, and the icon
// frame rule of the screen-space icons. The open map's world reaches the
// camera only through a ground source (heights and the map size), so the
// camera works on whatever terrain the world supplies.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_render.h"

class KC_Image;
class KC_Matrix33;
class KR_SurfaceInstance;
class KR_Texture;
class KR_View;
class VelmType;
class ZavedWorld;
class Zek;

// What the camera asks of the open map.
class ZavedGroundSource
{
public:
  virtual ~ZavedGroundSource() {}
  virtual float GetGroundHeight(float anX, float aZ) const = 0;
  // World size on x and z (1536 by 1536 for a 513 by 513 map).
  virtual void GetWorldSize(float& aWidth, float& aDepth) const = 0;
};

// One icon file: its texture, a surface instance carrying it, and its frames
// side by side (one per distance band).
struct ZavedRenderIconData
{
  KC_String myName;
  KR_Texture* myTexture = nullptr;
  KR_SurfaceInstance* mySurface = nullptr;
  int myFrames = 1;
  float myWidth = 0.0f;
  float myHeight = 0.0f;
  float myFrameWidth = 0.0f;
  float myFrameHeight = 0.0f;
};

// A function the view calls once per frame after the debug lines.
struct ZavedRenderCallback
{
  void (*myFunction)(uintptr_t anArgument);
  uintptr_t myArgument;
  bool operator==(const ZavedRenderCallback& anOther) const
  {
    return myFunction == anOther.myFunction && myArgument == anOther.myArgument;
  }
};

class ZavedRender : public SY3D_Render
{
public:
  static constexpr float PI_HALF = 1.5707964f;
  static constexpr float TWO_PI = 6.2831855f;

  static ZavedRender* Create(const char* aDirectoryFile, VelmType* aRendererConfig, VelmType* aDefaultOptions,
                             void* aWindow);
  static ZavedRender* GetZavedInstance() { return ourZavedInstance; }
  ~ZavedRender() override;
  void DropWorld() override;

  // ---- The open map's world (zavedrender_world.cpp) ---------------------------------------
  // A new map's world (the arguments of ZavedWorld::CreateNew) or a map
  // folder's (those of ZavedWorld::CreateFromFiles); the old world must have
  // been dropped. The world becomes the view's world, the camera's ground
  // and what the commands reach; false (no world) on failure.
  bool CreateNewWorld(VelmType* aMapEditorConfig, VelmType* anInstanceContainerConfig, const char* aTypeFile,
                      const char* aMapName, const char* aDatabaseFile, const char* aSpeedTreeSet,
                      const char* anEnvironmentTemplate, const char* aGroundTemplate);
  bool LoadWorld(VelmType* aMapEditorConfig, VelmType* anInstanceContainerConfig, const char* aMapName,
                 const char* aDatabaseFile);
  ZavedWorld* GetWorld() const;
  bool HasZavedWorld() const { return myZavedWorld != nullptr; }
  // The standard view of a fresh map: from (10, 300, 200) towards the far
  // corner (1536, 0, 1536).
  void ResetCamera();

  // The per-frame keyboard camera step, then the base's camera update.
  void Update();
  void RenderFrame();

  // ---- Options --------------------------------------------------------------------------
  // The view's render size: the same size does nothing; a new one re-applies
  // the options and posts event 113; a size the renderer refuses leaves the
  // old one (false).
  bool SetRenderSize(int aWidth, int aHeight);
  // The model texture quality (0 low, 1 medium, 2 high), re-applied at once;
  // false when the renderer refused it.
  bool SetTextureQuality(int aQuality);
  int GetTextureQuality() const { return myRenderOptions.myTextureQuality.myValue; }

  // ---- Camera (zavedrender_camera.cpp) ---------------------------------------------------
  KC_Vector3f* GetCameraPosition() { return &myCameraPosition; }
  // Pitch followed by heading.
  float* GetCameraAngles() { return &myCameraPitch; }
  // The 3D camera's orientation: its right, up and forward axes as rows.
  void GetCameraOrientation(KC_Matrix33& anOut) const;
  void SetCameraSpeed(int aSpeed);
  int GetCameraSpeedFactor() const { return myCameraSpeed; }
  void SetCameraPosition(const KC_Vector3f& aPosition);
  void SetCameraAngles(const float (&someAngles)[2]);
  void Pitch(float aDelta);
  void Yaw(float aDelta);
  void MoveForward(float aDistance);
  void MoveSideways(float aDistance);
  void RaiseCamera(float aDelta);
  void MoveCamera(float aSideways, float aForward);
  void MoveCameraByKey(int aDirection, float aFrameSeconds);
  // The keyboard's camera steps of one frame (zavedrender_camera.cpp): the
  // console key toggles the console; while the console is closed, Shift
  // picks the fast speed and W, A, S, D move.
  void UpdateKeyboardCamera(float aFrameSeconds);
  void LookAt(const KC_Vector3f& aFrom, const KC_Vector3f& aTo);
  float GetCameraHeight() const { return myCameraHeight; }
  float GetMinCameraHeightAboveGround() const { return myMinCameraHeightAboveGround; }
  float GetMaxCameraHeight() const { return myMaxCameraHeight; }
  void SetCameraHeightLimits(float aMinAboveGround, float aMax);
  // The open map's terrain, or null without a world.
  void SetGroundSource(const ZavedGroundSource* aSource) { myGroundSource = aSource; }
  const ZavedGroundSource* GetGroundSource() const { return myGroundSource; }
  // Flushes denormals, clamps the pitch and wraps the heading into 0 .. 2 pi.
  static void NormaliseAngles(float& aPitch, float& aHeading);

  // ---- Icons and frame callbacks (zavedrender_icons.cpp) ----------------------------------
  // The icon of that file (exact name), made on first use and kept; null when
  // its texture or surface cannot be had. An existing entry is returned
  // whatever frame count is asked.
  ZavedRenderIconData* GetIconData(const char* aFileName, int aFrames);
  // Queues an icon at a world position for this frame (colour 0xAARRGGBB).
  void QueueIcon(ZavedRenderIconData* someIconData, const KC_Vector3f& aPosition, uint32_t aColor,
                 float aDistanceScale, bool aDepthTestFlag);
  // Queues the icon an editor path member names (8 frames); false, logged
  // with the icon's name, when it cannot be prepared.
  bool QueuePathIcon(const char* aPathMember, const KC_Vector3f& aPosition, uint32_t aColor, float aDistanceScale,
                     bool aDepthTestFlag);
  int GetQueuedIconCount() const { return myQueuedIcons.Count(); }
  bool AddRenderCallback(const ZavedRenderCallback& aCallback);
  // Views that show what the editor view shows (the gameplay overview)
  // register here: each frame the view draws asks them to redraw.
  bool AddRedrawCallback(const ZavedRenderCallback& aCallback);
  // True when an equal pair was found and removed (the first such pair).
  bool RemoveRedrawCallback(const ZavedRenderCallback& aCallback);
  int GetRedrawCallbackCount() const { return myRedrawCallbacks.Count(); }
  // True when an equal pair was found and removed (the first such pair).
  bool RemoveRenderCallback(const ZavedRenderCallback& aCallback);
  // ---- Drawing helpers (zavedrender_icons.cpp) --------------------------------------------
  // Colours as red, green and blue 0..255 and an alpha 0..255, packed as
  // PackColor does: a camera-facing line of a width between two points, an
  // axis-aligned box spanned by two corners and a sphere; the flag draws
  // both sides.
  using SY3D_Render::DrawLine;
  using SY3D_Render::DrawSphere;
  void DrawLine(const KC_Vector3f (&aSegment)[2], float aWidth, const KC_Vector3f& aColor, float anAlpha);
  void DrawBox(const KC_Vector3f& aCorner, const KC_Vector3f& anOtherCorner, const KC_Vector3f& aColor, float anAlpha,
               bool aDoubleSidedFlag);
  void DrawSphere(const KC_Vector3f& aCentre, float aRadius, const KC_Vector3f& aColor, float anAlpha,
                  bool aDoubleSidedFlag);
  // The two editor-wide NPC switches: the label flag (off at first) and the
  // visible flag (on). The facade sets them from the stored options and
  // stores them back.
  static void SetNPCLabelFlag(bool aFlag) { ourNPCLabelFlag = aFlag; }
  static bool GetNPCLabelFlag() { return ourNPCLabelFlag; }
  static void SetNPCVisibleFlag(bool aFlag) { ourNPCVisibleFlag = aFlag; }
  static bool GetNPCVisibleFlag() { return ourNPCVisibleFlag; }

  // ---- Icons -------------------------------------------------------------------------------
  // The frame of an icon of aFrames frames seen from aDistance.
  static int GetIconFrame(float aDistance, float aDistanceScale, int aFrames);
  // Alpha, red, green, blue from 0..255 values: truncated, the low 8 bits.
  static uint32_t PackColor(float aRed, float aGreen, float aBlue, float anAlpha);

  // A new image of the current screen (the back buffer), owned by the
  // caller; null without a renderer. The template thumbnails take it.
  static KC_Image* TakeScreenImage();

  int GetWidth() const { return myWidth; }
  int GetHeight() const { return myHeight; }

  // Set by the ground texture generation while it makes a rectangle of
  // splits, cleared when the generation ends.
  void SetGenerationFlag(bool aFlag) { myGenerationFlag = aFlag; }
  bool GetGenerationFlag() const { return myGenerationFlag; }

protected:
  // The render callbacks, then the queued icons: after the debug lines, before
  // the GUI.
  void RenderOverlays() override;

private:
  struct QueuedIcon
  {
    ZavedRenderIconData* myIconData;
    KC_Vector3f myPosition;
    uint32_t myColor;
    float myDistanceScale;
    bool myDepthTestFlag;
  };

  ZavedRender();
  void DrawQueuedIcons();
  bool DrawQueuedIcon(const QueuedIcon& anIcon, const KR_View& aWorldView, float aDepthScale,
                      const QueuedIcon* aPrevious);
  void DestroyIcons();
  // The road curves' waypoint icons go to this view's queue while it lives.
  static bool QueueRoadIcon(const char* anIconFile, const KC_Vector3f& aPosition, uint32_t aColour, float aSize);
  static void InstallIconQueues(bool anInstallFlag);
  bool Init(const char* aDirectoryFile, VelmType* aRendererConfig, int aWidth, int aHeight, void* aWindow);
  void SetRenderOptions(int aWidth, int aHeight);
  void RunConsoleScript();
  void RegisterConsoleCommands();
  static bool CleanDatabaseCommand(char* aBuffer);
  static bool EditForestBrushesCommand(char* aBuffer);
  void ApplyCameraPosition();
  void ApplyCameraOrientation();
  void ClampHeight();
  // Clamps a moved camera to the map and puts it at the camera height.
  void KeepCameraOverTheMap();
  bool HasWorld() const { return myGroundSource != nullptr; }

  bool AdoptWorld(ZavedWorld* aWorld);

  // The open map's terrain as the camera asks for it.
  class WorldGround : public ZavedGroundSource
  {
  public:
    float GetGroundHeight(float anX, float aZ) const override;
    void GetWorldSize(float& aWidth, float& aDepth) const override;
    ZavedWorld* myWorld = nullptr;
  };

  static ZavedRender* ourZavedInstance;
  static bool ourNPCLabelFlag;
  static bool ourNPCVisibleFlag;

  ZavedWorld* myZavedWorld = nullptr;
  WorldGround myWorldGround;
  bool myGenerationFlag = false;

  Zek* myDirectoryZek;
  SY3D_GfxOptions myRenderOptions;
  const ZavedGroundSource* myGroundSource;
  KC_Vector3f myCameraPosition;
  float myCameraPitch;
  float myCameraHeading;
  float myCameraHeight;
  float myMinCameraHeightAboveGround;
  float myMaxCameraHeight;
  int myCameraSpeed;
  int myWidth;
  int myHeight;
  KC_GrowingArray<ZavedRenderCallback> myRenderCallbacks;
  KC_GrowingArray<ZavedRenderCallback> myRedrawCallbacks;
  KC_GrowingArray<ZavedRenderIconData*> myIconData;
  KC_GrowingArray<QueuedIcon> myQueuedIcons;
  KR_View* myIconView = nullptr;
};
