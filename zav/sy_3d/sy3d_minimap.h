// The minimap of the client's HUD: inside a screen rectangle, a picture of
// the map with the fog of war over it, icons (optionally joined to a point
// by a line), coloured blips and the camera's view cone, fixed (static mode)
// or turning with the camera (rotating mode). The client's widget loads it,
// lays it out and fills it; the 3D layer calls Render once a frame.
#pragma once

#include "kc_growingarray.h"
#include "kc_hashmap.h"
#include "kc_string.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"

#include <cstdint>

class KC_Image;
class KG_GuiDrawer;
class KR_SurfaceInstance;
class KR_Texture;
struct KR_VertexShaderVariant;
class KR_View;
class SYCO_Map;
class Zek;

struct MinimapBlip
{
  float myX, myZ, mySize;
  uint32_t myColor;
};

struct MinimapIcon
{
  int myId;
  KR_Texture* myTexture;
  float myX, myZ, myWidth, myHeight, myAngle;
  uint32_t myColor;
  uint8_t myFlag;
};

struct MinimapLine
{
  int myIconId;
  uint32_t myColor;
  float myStartX, myStartZ, myEndX, myEndZ;
};

class SY3D_Minimap
{
public:
  // What the camera gives the minimap each frame.
  struct CameraState
  {
    KC_Vector3f myForward;
    KC_Vector3f myPosition;
    float myFov;
  };
  // The vertices of the layers, in the order drawn.
  struct LineVertex
  {
    float myX, myY, myZ;
    uint32_t myColor;
    float myNx, myNz;
  };
  struct IconVertex
  {
    float myX, myY, myZ;
    uint32_t myColor;
    float myU, myV;
    float myNx, myNz;
  };
  struct BackgroundVertex
  {
    float myX, myY, myZ;
    uint32_t myColor;
    float myUv[3][2];
  };

  SY3D_Minimap();
  ~SY3D_Minimap();
  SY3D_Minimap(const SY3D_Minimap&) = delete;
  SY3D_Minimap& operator=(const SY3D_Minimap&) = delete;

  bool Load(const char* aPictureName, KG_GuiDrawer* aDrawer, const Zek* aSettings, const Zek* aMapSettings);
  bool LoadImage(const char* aTextureName);
  void SetScreenRect(float anX, float aY, float aWidth, float aHeight);

  void AddBlip(float anX, float aZ, float aSize, uint32_t aColor);
  void ClearBlips() { myBlips.RemoveAll(); }
  int AddIcon(const char* aTextureName, float anX, float aZ, float aWidth, float aHeight, uint32_t aColor,
              float anAngle, uint8_t aFlag);
  int AddIconSquare(const char* aTextureName, float anX, float aZ, float aSize, uint32_t aColor, float anAngle,
                    uint8_t aFlag)
  {
    return AddIcon(aTextureName, anX, aZ, aSize, aSize, aColor, anAngle, aFlag);
  }
  // An icon whose cached texture takes the image's pixels; -1 when the
  // texture cannot be loaded.
  int AddIconFromImage(KC_Image& anImage, const char* aTextureName, float anX, float aZ, float aWidth, float aHeight,
                       uint32_t aColor, float anAngle);
  bool PrecacheIconTexture(const char* aTextureName) { return GetIconTexture(aTextureName) != nullptr; }
  void AddIconLine(int anIconId, float aTargetX, float aTargetZ);
  void RemoveIcon(int anId);
  void ClearIconsAndLines();
  void SetViewConeOverride(float aYaw, float aPitch, float aFov, const KC_Vector3f& aPosition);
  void ClearViewConeOverride() { myOverrideFlag = false; }

  // The client player's rotating-minimap option, set by the client layer.
  static bool ourRotatingFlag;
  static bool IsRotating() { return ourRotatingFlag; }

  // (u, v) in -1..1 across the rectangle to world (x, z); true inside the
  // round minimap, the point is converted either way.
  bool MinimapToWorld(const KC_Vector2f& aPoint, KC_Vector2f& aWorldOut) const;
  static KC_Vector2f WorldToTextureUV(const KC_Vector2f& aPoint, float aWorldWidth, float aWorldHeight);
  KC_Vector2f WorldToAreaFraction(const KC_Vector2f& aPoint) const;
  static KC_Vector2f DivideComponents(const KC_Vector2f& a, const KC_Vector2f& b)
  {
    return KC_Vector2f(a.x / b.x, a.y / b.y);
  }

  // The frame: with the main view's camera of the 3D world, when loaded.
  void Render();
  // The HUD's widget registers its minimap on each draw; the GUI drawer's
  // custom command of the widget draws it once, in the GUI's order, and
  // forgets it. A minimap being destroyed unregisters.
  static void RegisterForFrame(SY3D_Minimap* aMinimap) { ourRegistered = aMinimap; }
  static SY3D_Minimap* GetRegistered() { return ourRegistered; }
  static void RenderRegistered();
  // The frame for a camera over a map (Render's work).
  void Render(const CameraState& aCamera, const SYCO_Map& aMap);
  // Only the displayed area of Render's passes.
  void UpdateArea(const CameraState& aCamera, const SYCO_Map& aMap);

  // The displayed area (world units) and the zoom of the last frame.
  float GetCentreX() const { return myCentreX; }
  float GetCentreZ() const { return myCentreZ; }
  float GetAreaWidth() const { return myAreaWidth; }
  float GetAreaHeight() const { return myAreaHeight; }
  float GetZoom() const { return myZoom; }
  float GetDisplayAngle() const { return myDisplayAngle; }
  bool IsLoaded() const { return myLoadedFlag; }
  int GetNumIcons() const { return myIcons.Count(); }
  int GetNumLines() const { return myLines.Count(); }
  const MinimapLine& GetLine(int anIndex) const { return myLines[anIndex]; }
  KR_SurfaceInstance* GetBackgroundInstance() const { return myBackground; }

  // The console variables.
  static float ourConstants[4];
  static float ourStaticSlack;
  static float ourStaticZoom;
  static float ourRotatingSlack;
  static float ourRotatingZoom;

private:
  bool LoadSettings(KG_GuiDrawer* aDrawer, const Zek* aSettings, const Zek* aMapSettings);
  KR_Texture* GetIconTexture(const char* aTextureName);
  // The clip position of a world point; the view's orientation turns it.
  void Place(float anX, float aZ, float& aClipX, float& aClipY, float& aNx, float& aNz) const;
  void CreateShaders();
  void ReleaseShaders();
  // Selects a shader with the view's transformation.
  void SelectShader(KR_VertexShaderVariant* aShader);
  void DrawBackground(const SYCO_Map& aMap);
  void DrawIcons();
  void DrawLines();
  void DrawBlips();
  void DrawViewCone(const CameraState& aCamera);

  KC_GrowingArray<MinimapBlip> myBlips;
  KC_GrowingArray<MinimapIcon> myIcons;
  KC_GrowingArray<MinimapLine> myLines;
  KC_HashMap<KC_String, KR_Texture*> myIconCache{7};
  KC_String myBackgroundSurface;
  float myRectX = 0.1f, myRectY = 0.1f, myRectWidth = 0.3f, myRectHeight = 0.3f;
  float myCentreX = 0.0f, myCentreZ = 0.0f, myAreaWidth = 1.0f, myAreaHeight = 1.0f;
  KG_GuiDrawer* myDrawer = nullptr;
  const Zek* mySettings = nullptr;
  KR_View* myView = nullptr;
  KR_SurfaceInstance* myBackground = nullptr;
  KR_SurfaceInstance* myBlipInstance = nullptr;
  KR_SurfaceInstance* myIconInstance = nullptr;
  KR_SurfaceInstance* myConeInstance = nullptr;
  // Icons, lines, blips and the cone: position, colour, two coordinate sets;
  // the picture: position, colour, three.
  KR_VertexShaderVariant* myIconShader = nullptr;
  KR_VertexShaderVariant* myBackgroundShader = nullptr;
  int myScreenWidth = 0, myScreenHeight = 0;
  float myZoom = 1.0f, myInverseZoom = 1.0f;
  float myDisplayAngle = 0.0f;
  bool myLoadedFlag = false;
  bool myOverrideFlag = false;
  float myOverrideYaw = 0.0f, myOverridePitch = 0.0f, myOverrideFov = 0.0f;
  float myOverrideX = 0.0f, myOverrideZ = 0.0f;

  static int ourNextIconId;
  static SY3D_Minimap* ourRegistered;
};
