#include "sy3d_minimap.h"

#include "kc_debug.h"
#include "kc_image.h"
#include "kr_camera.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_rendertypes.h"
#include "kr_surfacehooks.h"
#include "kr_texture.h"
#include "kr_vertex.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "sy3d_console.h"
#include "sy3d_render.h"
#include "sy3d_world.h"
#include "syco_map.h"
#include "zek.h"

#include <cmath>
#include <cstdlib>

bool SY3D_Minimap::ourRotatingFlag = false;
float SY3D_Minimap::ourConstants[4] = {1.0f, 0.0f, 1.0f, 0.0f};
float SY3D_Minimap::ourStaticSlack = 0.0f;
float SY3D_Minimap::ourStaticZoom = 1.0f;
float SY3D_Minimap::ourRotatingSlack = 256.0f;
float SY3D_Minimap::ourRotatingZoom = 1.0f;
int SY3D_Minimap::ourNextIconId = 0;
SY3D_Minimap* SY3D_Minimap::ourRegistered = nullptr;

namespace
{
  const int locConsoleFlags = 3;
  const uint32_t locTextureFlags = 0x2000;
  const int locMaxPicture = 256;
  const float locBorder = 256.0f;
  const float locStaticAngle = -3.1415925f;
  const int locBlipBatch = 1024;
  const uint32_t locWhite = 0xFFFFFFFFu;
  const uint32_t locInstanceColor = 0xFF000000u;
  const char* const locConeSurface = "ui/minimap/minimap_cone.sur";

  const char* locRenderFile(const char* aMember)
  {
    const Zek* locFiles = static_cast<const Zek*>(SY3D_Render::GetRenderFiles());
    return locFiles ? locFiles->GetMemberValue(aMember, 2) : nullptr;
  }
  KR_SurfaceInstance* locInstance(const char* aSurface, KR_Texture* aTexture)
  {
    KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
    return aSurface && locHooks.myGetInstanceWithTexture ? locHooks.myGetInstanceWithTexture(aSurface, aTexture)
                                                         : nullptr;
  }
  void locDestroy(KR_SurfaceInstance*& anInstance)
  {
    KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
    if (anInstance && locHooks.myDestroyInstance)
      locHooks.myDestroyInstance(anInstance);
    anInstance = nullptr;
  }
  float locClamp(float aValue, float aLow, float aHigh) { return aValue < aLow ? aLow : (aValue > aHigh ? aHigh : aValue); }
  void locDraw(const void* someVertices, int aCount, int aSize, int aDrawType)
  {
    KR_Render* locRender = KR_Render::GetInstance();
    if (locRender && aCount > 0 && locRender->FillDynamicVertexBuffer(someVertices, aCount, aSize, nullptr))
      locRender->DrawDynamicVertexBuffer(aDrawType, aCount);
  }
}

// ---- Life cycle ------------------------------------------------------------------------------------

SY3D_Minimap::SY3D_Minimap() : myBlips(256, 64), myIcons(128, 64), myLines(64, 64), myView(new KR_View(nullptr))
{
  // Everything lies at depth 1, the camera at the origin looks along z.
  myView->myCamera.SetNearFar(0.1f, 1.1f);
  SetScreenRect(0.1f, 0.1f, 0.3f, 0.3f);
}

SY3D_Minimap::~SY3D_Minimap()
{
  if (ourRegistered == this)
    ourRegistered = nullptr;
  for (KC_HashMapIterator<KC_String, KR_Texture*> it(myIconCache); !it.IsDone(); it.Next())
    if (it.GetValue())
      it.GetValue()->Release();
  myIconCache.RemoveAll();
  ReleaseShaders();
  myBlips.RemoveAll();
  myIcons.RemoveAll();
  myLines.RemoveAll();
  delete myView;
  locDestroy(myBackground);
  locDestroy(myBlipInstance);
  locDestroy(myIconInstance);
  locDestroy(myConeInstance);
}

bool SY3D_Minimap::Load(const char* aPictureName, KG_GuiDrawer* aDrawer, const Zek* aSettings,
                        const Zek* aMapSettings)
{
  if (!myLoadedFlag && !LoadSettings(aDrawer, aSettings, aMapSettings))
  {
    KC_ERROR("Failed in minimap init.");
    return false;
  }
  return LoadImage(aPictureName);
}

bool SY3D_Minimap::LoadSettings(KG_GuiDrawer* aDrawer, const Zek* aSettings, const Zek* aMapSettings)
{
  if (!aDrawer || !aSettings)
    return false;
  myDrawer = aDrawer;
  mySettings = aSettings;
  myBlips.RemoveAll();
  myIcons.RemoveAll();
  myLines.RemoveAll();
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !locRender->ReserveDynamicIndexBuffer(1536))
    return false;
  const char* locBackground = locRenderFile("myMinimapSurface");
  myBackgroundSurface = locBackground ? locBackground : "";
  locDestroy(myBlipInstance);
  locDestroy(myIconInstance);
  locDestroy(myConeInstance);
  myBlipInstance = locInstance(locRenderFile("myMinimapBlipSurface"), nullptr);
  myIconInstance = locInstance(locRenderFile("myMinimapIconSurface"), nullptr);
  const char* locConeTexture = locRenderFile("myMinimapViewConeSurface");
  KR_Texture* locCone = locConeTexture ? KR_Texture::GetTexture(locConeTexture, 0, 0, nullptr) : nullptr;
  myConeInstance = locInstance(locConeSurface, locCone);
  if (locCone)
    locCone->Release();
  if (!myBlipInstance || !myIconInstance || !myConeInstance)
    return false;
  CreateShaders();
  SY3D_Console::AddFloatVariable("Minimap.Constants.0", &ourConstants[0], locConsoleFlags);
  SY3D_Console::AddFloatVariable("Minimap.Constants.1", &ourConstants[1], locConsoleFlags);
  SY3D_Console::AddFloatVariable("Minimap.Constants.2", &ourConstants[2], locConsoleFlags);
  SY3D_Console::AddFloatVariable("Minimap.Constants.3", &ourConstants[3], locConsoleFlags);
  SY3D_Console::AddFloatVariable("Minimap.Static.Slack", &ourStaticSlack, locConsoleFlags);
  SY3D_Console::AddFloatVariable("Minimap.Static.Zoom", &ourStaticZoom, locConsoleFlags);
  SY3D_Console::AddFloatVariable("Minimap.Rotating.Slack", &ourRotatingSlack, locConsoleFlags);
  SY3D_Console::AddFloatVariable("Minimap.Rotating.Zoom", &ourRotatingZoom, locConsoleFlags);
  ourConstants[0] = 1.0f;
  ourConstants[1] = 0.0f;
  ourConstants[2] = 1.0f;
  ourStaticSlack = 0.0f;
  ourStaticZoom = 1.0f;
  ourRotatingSlack = 256.0f;
  ourRotatingZoom = 1.0f;
  if (aMapSettings)
  {
    const float locStaticSpace = aMapSettings->GetMemberValueFloat("mySurroundMeshSpaceStatic", 2);
    const float locRotatingSpace = aMapSettings->GetMemberValueFloat("mySurroundMeshSpaceRotating", 2);
    const float locZoomStatic = aMapSettings->GetMemberValueFloat("myZoomStatic", 2);
    const float locZoomRotating = aMapSettings->GetMemberValueFloat("myZoomRotating", 2);
    const float locGamma = aMapSettings->GetMemberValueFloat("myGamma", 2);
    const float b = fmaxf(aMapSettings->GetMemberValueFloat("myBrightness", 2) - 1.0f, 0.0f);
    const float locContrast = aMapSettings->GetMemberValueFloat("myContrast", 2);
    if ((locGamma > 0.01f || b > 0.01f || locContrast > 0.01f) && locZoomRotating > 0.01f && locZoomStatic > 0.01f)
    {
      ourStaticSlack = locStaticSpace;
      ourRotatingSlack = locRotatingSpace;
      ourStaticZoom = locZoomStatic;
      ourRotatingZoom = locZoomRotating;
      ourConstants[0] = locGamma;
      ourConstants[1] = b;
      ourConstants[2] = locContrast;
    }
  }
  myLoadedFlag = true;
  return true;
}

bool SY3D_Minimap::LoadImage(const char* aTextureName)
{
  KR_Texture* locPicture = aTextureName ? KR_Texture::GetTexture(aTextureName, 0, locTextureFlags, nullptr) : nullptr;
  if (!locPicture)
    return false;
  if (locPicture->GetSourceWidth() > locMaxPicture || locPicture->GetSourceHeight() > locMaxPicture)
  {
    KR_Texture* locReduced = locPicture->GetLowresCopy();
    if (locReduced)
    {
      locReduced->AddRef();
      locPicture->Release();
      locPicture = locReduced;
    }
  }
  KR_SurfaceInstance* locNew = locInstance(myBackgroundSurface.GetString(), locPicture);
  locPicture->Release();
  if (!locNew)
    return false;
  locDestroy(myBackground);
  myBackground = locNew;
  return true;
}

void SY3D_Minimap::SetScreenRect(float anX, float aY, float aWidth, float aHeight)
{
  myRectX = anX;
  myRectY = aY;
  myRectWidth = aWidth;
  myRectHeight = aHeight;
  const KR_Render* locRender = KR_Render::GetInstance();
  myScreenWidth = locRender ? locRender->GetSettings().myWidth : 0;
  myScreenHeight = locRender ? locRender->GetSettings().myHeight : 0;
  // Clip -1..1 on both axes fills the rectangle, whatever its shape.
  myView->myCamera.SetViewport((int)(anX * (float)myScreenWidth), (int)(aY * (float)myScreenHeight),
                               (int)(aWidth * (float)myScreenWidth), (int)(aHeight * (float)myScreenHeight), 1.0f);
}

// ---- Contents ----------------------------------------------------------------------------------------

KR_Texture* SY3D_Minimap::GetIconTexture(const char* aTextureName)
{
  if (!aTextureName)
    return nullptr;
  KR_Texture* locTexture = nullptr;
  if (myIconCache.Find(KC_String(aTextureName), locTexture))
    return locTexture;
  locTexture = KR_Texture::GetTexture(aTextureName, 0, locTextureFlags, nullptr);
  if (locTexture)
    myIconCache[KC_String(aTextureName)] = locTexture;
  return locTexture;
}

void SY3D_Minimap::AddBlip(float anX, float aZ, float aSize, uint32_t aColor)
{
  myBlips.Add(MinimapBlip{anX, aZ, aSize, aColor});
}

int SY3D_Minimap::AddIcon(const char* aTextureName, float anX, float aZ, float aWidth, float aHeight,
                          uint32_t aColor, float anAngle, uint8_t aFlag)
{
  KR_Texture* locTexture = GetIconTexture(aTextureName);
  if (!locTexture)
    return -1;
  const int locId = ourNextIconId++;
  myIcons.Add(MinimapIcon{locId, locTexture, anX, aZ, aWidth, aHeight, anAngle, aColor, aFlag});
  return locId;
}

int SY3D_Minimap::AddIconFromImage(KC_Image& anImage, const char* aTextureName, float anX, float aZ, float aWidth,
                                   float aHeight, uint32_t aColor, float anAngle)
{
  KR_Texture* locTexture = GetIconTexture(aTextureName);
  if (!locTexture)
    return -1;
  locTexture->UpdateMemoryTexture(KR_TexturePixelData{(int)anImage.GetWidth(), (int)anImage.GetHeight(),
                                                      (int)anImage.GetBitDepth(), anImage.GetData(), 10000});
  const int locId = ourNextIconId++;
  myIcons.Add(MinimapIcon{locId, locTexture, anX, aZ, aWidth, aHeight, anAngle, aColor, 0});
  return locId;
}

void SY3D_Minimap::AddIconLine(int anIconId, float aTargetX, float aTargetZ)
{
  for (int i = 0; i < myIcons.Count(); ++i)
  {
    const MinimapIcon& c = myIcons[i];
    if (c.myId != anIconId)
      continue;
    const float r = 0.4f * sqrtf(c.myWidth * c.myWidth + c.myHeight * c.myHeight);
    float dx = c.myX - aTargetX, dz = c.myZ - aTargetZ;
    const float locLength = sqrtf(dx * dx + dz * dz);
    if (locLength > 0.0f)
    {
      dx /= locLength;
      dz /= locLength;
    }
    myLines.Add(MinimapLine{c.myId, c.myColor, aTargetX, aTargetZ, c.myX - r * dx, c.myZ - r * dz});
    return;
  }
}

void SY3D_Minimap::RemoveIcon(int anId)
{
  for (int i = myIcons.Count() - 1; i >= 0; --i)
  {
    if (myIcons[i].myId != anId)
      continue;
    myIcons.RemoveCyclicAtIndex(i);
    for (int k = myLines.Count() - 1; k >= 0; --k)
      if (myLines[k].myIconId == anId)
        myLines.RemoveCyclicAtIndex(k);
  }
}

void SY3D_Minimap::ClearIconsAndLines()
{
  myIcons.RemoveAll();
  myLines.RemoveAll();
}

void SY3D_Minimap::SetViewConeOverride(float aYaw, float aPitch, float aFov, const KC_Vector3f& aPosition)
{
  if (myOverrideFlag)
    return;
  myOverrideYaw = aYaw;
  myOverridePitch = aPitch;
  myOverrideFov = aFov;
  myOverrideX = aPosition.x;
  myOverrideZ = aPosition.z;
  myOverrideFlag = true;
}

// ---- Conversions ---------------------------------------------------------------------------------------

bool SY3D_Minimap::MinimapToWorld(const KC_Vector2f& aPoint, KC_Vector2f& aWorldOut) const
{
  const float u = aPoint.x, v = aPoint.y;
  float u2, v2;
  if (IsRotating())
  {
    const float a = -myDisplayAngle;
    u2 = u * cosf(a) + v * sinf(a);
    v2 = -u * sinf(a) + v * cosf(a);
  }
  else
  {
    const float a = locStaticAngle;
    u2 = u * cosf(a) - v * sinf(a);
    v2 = u * sinf(a) + v * cosf(a);
  }
  aWorldOut = KC_Vector2f(myCentreX + myAreaWidth * 0.5f * u2, myCentreZ - myAreaHeight * 0.5f * v2);
  return u * u + v * v < 1.0f;
}

KC_Vector2f SY3D_Minimap::WorldToTextureUV(const KC_Vector2f& aPoint, float aWorldWidth, float aWorldHeight)
{
  const float u = locClamp((aPoint.x + locBorder) / (aWorldWidth + 2.0f * locBorder), 0.0f, 1.0f);
  const float v = locClamp((aPoint.y + locBorder) / (aWorldHeight + 2.0f * locBorder), 0.0f, 1.0f);
  return KC_Vector2f(1.0f - u, v);
}

KC_Vector2f SY3D_Minimap::WorldToAreaFraction(const KC_Vector2f& aPoint) const
{
  return KC_Vector2f((aPoint.x - (myCentreX - myAreaWidth * 0.5f)) / myAreaWidth,
                     (aPoint.y - (myCentreZ - myAreaHeight * 0.5f)) / myAreaHeight);
}

void SY3D_Minimap::Place(float anX, float aZ, float& aClipX, float& aClipY, float& aNx, float& aNz) const
{
  aNx = (anX - (myCentreX - myAreaWidth * 0.5f)) / myAreaWidth;
  aNz = (aZ - (myCentreZ - myAreaHeight * 0.5f)) / myAreaHeight;
  aClipX = 2.0f * aNx - 1.0f;
  aClipY = 2.0f * aNz - 1.0f;
}

// ---- Shaders -----------------------------------------------------------------------------------------

void SY3D_Minimap::CreateShaders()
{
  ReleaseShaders();
  KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
  if (!locShader)
    return;
  KR_VertexShaderSetupData locIcon;
  locIcon.Reset();
  locIcon.myXYZW = KR_VertexShaderSetupData::XYZ_TRANSFORM_NORMAL;
  locIcon.myVertexFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV2;
  locIcon.myNumTextureStages = 2;
  for (int i = 0; i < 2; ++i)
    locIcon.myTextureStageGen[i] = (uint32_t)i;
  static_assert((KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV2) == 0x91, "the icons' vertex format");
  myIconShader = locShader->CreateVariant(locIcon);
  KR_VertexShaderSetupData locBackground;
  locBackground.Reset();
  locBackground.myXYZW = KR_VertexShaderSetupData::XYZ_TRANSFORM_NORMAL;
  locBackground.myVertexFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV3;
  locBackground.myNumTextureStages = 3;
  for (int i = 0; i < 3; ++i)
    locBackground.myTextureStageGen[i] = (uint32_t)i;
  static_assert((KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV3) == 0xD1, "the picture's format");
  myBackgroundShader = locShader->CreateVariant(locBackground);
  if (!myIconShader || !myBackgroundShader)
    KC_ERROR("SY3D_Minimap: the minimap's vertex shaders could not be made; it is drawn unturned");
}

void SY3D_Minimap::ReleaseShaders()
{
  KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
  for (KR_VertexShaderVariant** locVariant : {&myIconShader, &myBackgroundShader})
  {
    if (*locVariant && locShader)
      locShader->ReleaseVariant(*locVariant);
    *locVariant = nullptr;
  }
}

void SY3D_Minimap::SelectShader(KR_VertexShaderVariant* aShader)
{
  KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
  if (!locShader || !aShader)
    return;
  locShader->SelectVariant(aShader);
  KR_VertexShader::ourNumBones = 0;
  KR_VertexShader::ourCurrentTransform = &myView->myViewMatrix;
  locShader->Prepare(nullptr);
}

// ---- The frame ---------------------------------------------------------------------------------------

void SY3D_Minimap::UpdateArea(const CameraState& aCamera, const SYCO_Map& aMap)
{
  const bool locRotating = IsRotating();
  myDisplayAngle = atan2f(aCamera.myForward.x, aCamera.myForward.z);
  myZoom = locClamp(locRotating ? ourRotatingZoom : ourStaticZoom, 0.1f, 10.0f);
  myInverseZoom = 1.0f / myZoom;
  const float W = (float)aMap.GetHeightMapSize().x * 3.0f, H = (float)aMap.GetHeightMapSize().z * 3.0f;
  const float s = locRotating ? ourRotatingSlack : ourStaticSlack;
  const SYCO_Map::Rect& locPlay = aMap.GetPlayfield();
  myCentreX = ((float)locPlay.x0 + (float)locPlay.x1) * 1.5f;
  myCentreZ = ((float)locPlay.z0 + (float)locPlay.z1) * 1.5f;
  myAreaWidth = W * myInverseZoom;
  myAreaHeight = H * myInverseZoom;
  const float hx = myAreaWidth * 0.5f, hz = myAreaHeight * 0.5f;
  const float px = aCamera.myPosition.x, pz = aCamera.myPosition.z;
  if (myCentreX - hx > px - locBorder)
    myCentreX = px + hx - locBorder;
  else if (px + locBorder > myCentreX + hx)
    myCentreX = px - hx + locBorder;
  if (myCentreZ - hz > pz - locBorder)
    myCentreZ = pz + hz - locBorder;
  else if (pz + locBorder > myCentreZ + hz)
    myCentreZ = pz - hz + locBorder;
  if (-s > myCentreX - hx)
    myCentreX = hx - s;
  else if (myCentreX + hx > W + s)
    myCentreX = W + s - hx;
  if (-s > myCentreZ - hz)
    myCentreZ = hz - s;
  else if (myCentreZ + hz > H + s)
    myCentreZ = H + s - hz;
  const float a = locRotating ? -myDisplayAngle : locStaticAngle;
  const float c = cosf(a), n = sinf(a);
  myView->myCamera.myMatrix = KC_Matrix44(c, n, 0, 0, -n, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

void SY3D_Minimap::RenderRegistered()
{
  SY3D_Minimap* locMinimap = ourRegistered;
  ourRegistered = nullptr;
  if (locMinimap)
    locMinimap->Render();
}

void SY3D_Minimap::Render()
{
  SY3D_World* locWorld = SY3D_World::GetInstance();
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  if (!locWorld || !locWorld->GetView() || !KR_Render::GetInstance() || !locMap || !myLoadedFlag)
    return;
  const KR_Camera& c = locWorld->GetView()->myCamera;
  const CameraState locCamera{KC_Vector3f(c.myMatrix(2, 0), c.myMatrix(2, 1), c.myMatrix(2, 2)),
                              KC_Vector3f(c.myMatrix(3, 0), c.myMatrix(3, 1), c.myMatrix(3, 2)), c.myFov};
  Render(locCamera, *locMap);
}

void SY3D_Minimap::Render(const CameraState& aCamera, const SYCO_Map& aMap)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !myLoadedFlag)
    return;
  if (locRender->GetSettings().myWidth != myScreenWidth || locRender->GetSettings().myHeight != myScreenHeight)
    SetScreenRect(myRectX, myRectY, myRectWidth, myRectHeight);
  UpdateArea(aCamera, aMap);
  KR_View* locPrevious = KR_View::ourCurrentView;
  const KC_Matrix44* locSavedTransform = KR_VertexShader::ourCurrentTransform;
  myView->BeginFrame(false, 0);
  myView->MakeCurrent();
  DrawBackground(aMap);
  DrawIcons();
  DrawLines();
  DrawBlips();
  DrawViewCone(aCamera);
  myView->EndFrame(true);
  KR_VertexShader::ourCurrentTransform = locSavedTransform;
  if (locPrevious)
    locPrevious->MakeCurrent();
}

namespace
{
  void locApplyStates(bool anIconFlag)
  {
    KR_RenderStates locStates;
    locStates.myCullMode = KR_RenderStates::CULL_NONE;
    locStates.myDepthTest = false;
    locStates.myFilterMethod = 1;
    if (anIconFlag)
      locStates.mySamplerAddressing[0] = 0;
    KR_Render::GetInstance()->ApplyRenderStates(
      locStates, ~(uint32_t)(KR_RenderStates::GROUP_STENCIL | KR_RenderStates::GROUP_COLORWRITE));
  }
}

void SY3D_Minimap::DrawBackground(const SYCO_Map& aMap)
{
  KR_Render* locRender = KR_Render::GetInstance();
  SelectShader(myBackgroundShader);
  locApplyStates(false);
  locRender->SetSurface(myBackground, locInstanceColor, -1.0f, -1);
  // Selecting the instance puts its colour into register 0, so the picture's
  // gamma, brightness and contrast go there after it.
  locRender->SetPixelShaderConstant(0, ourConstants[0], ourConstants[1], ourConstants[2], ourConstants[3]);
  const float W = (float)aMap.GetHeightMapSize().x * 3.0f, H = (float)aMap.GetHeightMapSize().z * 3.0f;
  const SYCO_Map::Rect& p = aMap.GetPlayfield();
  const float X0 = (float)p.x0 * 3.0f, X1 = (float)p.x1 * 3.0f, Z0 = (float)p.z0 * 3.0f, Z1 = (float)p.z1 * 3.0f;
  const float x0 = myCentreX - myAreaWidth * 0.5f, x1 = myCentreX + myAreaWidth * 0.5f;
  const float z0 = myCentreZ - myAreaHeight * 0.5f, z1 = myCentreZ + myAreaHeight * 0.5f;
  const float locCorners[4][2] = {{x0, z1}, {x1, z1}, {x1, z0}, {x0, z0}};
  const float locSet2[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
  BackgroundVertex v[4];
  for (int i = 0; i < 4; ++i)
  {
    float nx, nz;
    Place(locCorners[i][0], locCorners[i][1], v[i].myX, v[i].myY, nx, nz);
    v[i].myZ = 1.0f;
    v[i].myColor = locWhite;
    const KC_Vector2f uv = WorldToTextureUV(KC_Vector2f(locCorners[i][0], locCorners[i][1]), W, H);
    v[i].myUv[0][0] = uv.x;
    v[i].myUv[0][1] = uv.y;
    v[i].myUv[1][0] = (locCorners[i][0] - X0) / (X1 - X0);
    v[i].myUv[1][1] = (locCorners[i][1] - Z0) / (Z1 - Z0);
    v[i].myUv[2][0] = locSet2[i][0];
    v[i].myUv[2][1] = locSet2[i][1];
  }
  const BackgroundVertex locList[6] = {v[0], v[1], v[3], v[1], v[2], v[3]};
  locDraw(locList, 6, (int)sizeof(BackgroundVertex), KR_DRAWTYPES_TRIANGLELIST);
}

void SY3D_Minimap::DrawIcons()
{
  KR_Render* locRender = KR_Render::GetInstance();
  SelectShader(myIconShader);
  locApplyStates(true);
  const KR_Texture* locLast = nullptr;
  for (int i = 0; i < myIcons.Count(); ++i)
  {
    const MinimapIcon& c = myIcons[i];
    if (c.myTexture != locLast)
    {
      locRender->SetSurface(myIconInstance, locInstanceColor, -1.0f, -1);
      locRender->SelectTexture(c.myTexture, 0);
      locLast = c.myTexture;
    }
    const float locHalf[4][2] = {{-c.myWidth / 2, -c.myHeight / 2}, {c.myWidth / 2, -c.myHeight / 2},
                                 {c.myWidth / 2, c.myHeight / 2}, {-c.myWidth / 2, c.myHeight / 2}};
    const float locUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const float ca = cosf(c.myAngle), sa = sinf(c.myAngle);
    IconVertex v[4];
    for (int k = 0; k < 4; ++k)
    {
      const float x = c.myX + locHalf[k][0] * ca + locHalf[k][1] * sa;
      const float z = c.myZ - locHalf[k][0] * sa + locHalf[k][1] * ca;
      Place(x, z, v[k].myX, v[k].myY, v[k].myNx, v[k].myNz);
      v[k].myZ = 1.0f;
      v[k].myColor = c.myColor;
      v[k].myU = locUv[k][0];
      v[k].myV = locUv[k][1];
    }
    const IconVertex locList[6] = {v[0], v[1], v[3], v[1], v[2], v[3]};
    locDraw(locList, 6, (int)sizeof(IconVertex), KR_DRAWTYPES_TRIANGLELIST);
  }
}

void SY3D_Minimap::DrawLines()
{
  if (myLines.Count() == 0)
    return;
  KR_Render::GetInstance()->SetSurface(myBlipInstance, locInstanceColor, -1.0f, -1);
  KC_GrowingArray<LineVertex> locVertices(2 * myLines.Count(), 64);
  for (int i = 0; i < myLines.Count(); ++i)
  {
    const MinimapLine& l = myLines[i];
    LineVertex a{0, 0, 1.0f, l.myColor, 0, 0}, b{0, 0, 1.0f, l.myColor, 0, 0};
    Place(l.myStartX, l.myStartZ, a.myX, a.myY, a.myNx, a.myNz);
    Place(l.myEndX, l.myEndZ, b.myX, b.myY, b.myNx, b.myNz);
    locVertices.Add(a);
    locVertices.Add(b);
  }
  locDraw(locVertices.GetBuffer(), locVertices.Count(), (int)sizeof(LineVertex), KR_DRAWTYPES_LINELIST);
}

void SY3D_Minimap::DrawBlips()
{
  if (myBlips.Count() == 0)
    return;
  KR_Render::GetInstance()->SetSurface(myBlipInstance, locInstanceColor, -1.0f, -1);
  const float locPixelsX = (float)myView->myCamera.myViewportWidth;
  const float locPixelsZ = (float)myView->myCamera.myViewportHeight;
  KC_GrowingArray<LineVertex> locBatch(locBlipBatch / 4 * 6, 64);
  for (int i = 0; i < myBlips.Count(); ++i)
  {
    const MinimapBlip& b = myBlips[i];
    float sx = b.mySize, sz = b.mySize;
    if (locPixelsX / myAreaWidth * b.mySize < 2.0f && locPixelsX > 0.0f)
      sx = 2.0f * myAreaWidth / locPixelsX;
    if (locPixelsZ / myAreaHeight * b.mySize < 2.0f && locPixelsZ > 0.0f)
      sz = 2.0f * myAreaHeight / locPixelsZ;
    const float locCorners[4][2] = {{b.myX, b.myZ}, {b.myX + sx, b.myZ}, {b.myX + sx, b.myZ + sz}, {b.myX, b.myZ + sz}};
    LineVertex v[4];
    for (int k = 0; k < 4; ++k)
    {
      v[k] = LineVertex{0, 0, 1.0f, b.myColor, 0, 0};
      Place(locCorners[k][0], locCorners[k][1], v[k].myX, v[k].myY, v[k].myNx, v[k].myNz);
    }
    const LineVertex locQuad[6] = {v[0], v[1], v[3], v[1], v[2], v[3]};
    locBatch.Add(locQuad, 6);
    // 256 blips a draw.
    if (locBatch.Count() >= locBlipBatch / 4 * 6)
    {
      locDraw(locBatch.GetBuffer(), locBatch.Count(), (int)sizeof(LineVertex), KR_DRAWTYPES_TRIANGLELIST);
      locBatch.RemoveAll();
    }
  }
  locDraw(locBatch.GetBuffer(), locBatch.Count(), (int)sizeof(LineVertex), KR_DRAWTYPES_TRIANGLELIST);
}

void SY3D_Minimap::DrawViewCone(const CameraState& aCamera)
{
  float locYaw, locPitch, locFov, px, pz;
  if (myOverrideFlag)
  {
    locYaw = myOverrideYaw;
    locPitch = myOverridePitch;
    locFov = myOverrideFov;
    px = myOverrideX;
    pz = myOverrideZ;
  }
  else
  {
    locYaw = myDisplayAngle;
    locPitch = -asinf(locClamp(aCamera.myForward.y, -1.0f, 1.0f));
    locFov = aCamera.myFov;
    px = aCamera.myPosition.x;
    pz = aCamera.myPosition.z;
  }
  const float k = locFov / (3.14159265f / 2.0f);
  const float dx = sinf(locYaw), dz = cosf(locYaw), ex = -cosf(locYaw), ez = sinf(locYaw);
  const float qx = px + 250.0f * cosf(locPitch) * dx, qz = pz + 250.0f * cosf(locPitch) * dz;
  const float f = 250.0f * k * (1.0f - 0.6f * fabsf(locPitch));
  const float locCorners[4][2] = {
    {px + 50.0f * k * ex, pz + 50.0f * k * ez}, {px - 50.0f * k * ex, pz - 50.0f * k * ez}, {qx - f * ex, qz - f * ez},
    {qx + f * ex, qz + f * ez}};
  const float locUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  IconVertex v[4];
  for (int i = 0; i < 4; ++i)
  {
    Place(locCorners[i][0], locCorners[i][1], v[i].myX, v[i].myY, v[i].myNx, v[i].myNz);
    v[i].myZ = 1.0f;
    v[i].myColor = locWhite;
    v[i].myU = locUv[i][0];
    v[i].myV = locUv[i][1];
  }
  KR_Render::GetInstance()->SetSurface(myConeInstance, locInstanceColor, -1.0f, -1);
  const IconVertex locList[8] = {v[0], v[1], v[1], v[2], v[2], v[3], v[3], v[0]};
  locDraw(locList, 8, (int)sizeof(IconVertex), KR_DRAWTYPES_LINELIST);
}
