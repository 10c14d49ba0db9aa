/*
 * Gathers the draws and lights of one frame for a camera and draws them in order. BeginFrame
 * derives the matrices, refills the light lists from the scene and empties the draw lists. Entries
 * are then added with light setups from CreateLightSetup or CreateVertexLightSetup, and EndFrame
 * sorts and draws them. Opaque entries go by ascending KR_SortKey, so that like draws follow each
 * other; transparent entries, among them some halos, go by descending key. The sort buffers, the
 * current view and the KR_VertexShader state are shared by the views and belong to the frame's
 * thread.
 */
#include "kr_view.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_mergesort.h"
#include "kf_file.h"
#include "kr_frameclock.h"
#include "kr_light.h"
#include "kr_mesh.h"
#include "kr_particleemitter.h"
#include "kr_particlerender.h"
#include "kr_render.h"
#include "kr_scene.h"
#include "kr_sortkey.h"
#include "kr_surfacehooks.h"
#include "kr_texture.h"
#include "kr_vertexshader.h"
#include "kt_mutex.h"

#include <algorithm>
#include <cmath>
#include <cstring>

KR_View* KR_View::ourCurrentView = nullptr;
// SortAndDrawCacheObjects writes its sorted list to the dump file in the frame whose number equals
// this value.
int KR_View::ourSortingDumpFrame = -1;
float KR_View::ourLodScaleBase = 0.3f;
float KR_View::ourMinLightRadius = 0.25f;
uint32_t KR_View::ourDefaultAmbientColor = 0x404040;
// Describes the extra light pass being drawn. SortAndDrawCacheObjects sets it, and the texture
// below for projected lights, before a pass and puts both back after it.
int KR_View::ourLightPassState = KR_View::LIGHTPASS_NONE;
KR_Texture* KR_View::ourLightPassTexture = nullptr;
int KR_View::ourNumViews = 0;

namespace
{
  const int locListGrowth = 128;

  // Guards the transparent lists and the halo object list. Where both mutexes are needed the light
  // mutex comes first: CreateLightSetup holds it while AppendLightSetup may take this one, so the
  // reverse order could deadlock.
  KT_Mutex& locListMutex()
  {
    static KT_Mutex locInstance;
    return locInstance;
  }

  // Guards the visible and halo light lists while they are refilled and while light setups are
  // chosen from them.
  KT_Mutex& locLightMutex()
  {
    static KT_Mutex locInstance;
    return locInstance;
  }

  // The sort buffers all views share (the frame's thread only).
  KR_CacheEntry** locCacheSortBuffer = nullptr;
  int locCacheSortCapacity = 0;
  KR_TransparentEntry** locTransparentSortBuffer = nullptr;
  int locTransparentSortCapacity = 0;

  template <class T>
  bool locReserve(T**& aBuffer, int& aCapacity, int aCount)
  {
    if (aCount <= aCapacity)
      return true;
    // The old contents are not copied, since callers fill the buffer afresh after reserving. If
    // the allocation fails, the old buffer and capacity stay as they were.
    T** locBuffer = new (std::nothrow) T*[(size_t)aCount + 256];
    if (!locBuffer)
      return false;
    delete[] aBuffer;
    aBuffer = locBuffer;
    aCapacity = aCount + 256;
    return true;
  }

  KC_Vector4f locTransform(const KC_Vector3f& aPoint, const KC_Matrix44& aMatrix)
  {
    return aMatrix.Transform(KC_Vector4f(aPoint.x, aPoint.y, aPoint.z, 1.0f));
  }

  int locClampByte(int aValue)
  {
    return aValue < 0 ? 0 : (aValue > 255 ? 255 : aValue);
  }

  bool locSetupHasLight(const KR_LightSetup* aSetup, const KR_Light* aLight)
  {
    // An entry without a setup counts as lit by no light, so the light passes skip it.
    if (!aSetup)
      return false;
    for (int i = 0; i < aSetup->myNumLights; ++i)
    {
      if (aSetup->myLights[i] == aLight)
        return true;
    }
    return false;
  }

  struct locHaloVertex
  {
    float myX;
    float myY;
    float myZ;
    uint32_t myColor;
    float myU;
    float myV;
  };
  // Three position floats, one colour word and two texture coordinates. The size is passed on as
  // the vertex stride, so padding would shift what is read.
  static_assert(sizeof(locHaloVertex) == 24, "halo vertices are 24 bytes");
}

// Appends to an array that grows by a fixed 128 entries. The replaced block is handed to the
// caller to delete instead of being freed here, so anItem may refer to an entry of that very block
// and is still readable when it is copied. On a failed allocation the list is unchanged and the
// result is false.
template <class T>
bool KR_View::EntryList<T>::Add(const T& anItem, T** anOldBlockOut)
{
  *anOldBlockOut = nullptr;
  if (myCount == myCapacity)
  {
    T* locItems = new (std::nothrow) T[(size_t)myCapacity + locListGrowth];
    if (!locItems)
      return false;
    // A bytewise copy, so T has to be a type that can be moved in memory without running
    // constructors.
    if (myCount > 0)
      memcpy(static_cast<void*>(locItems), static_cast<const void*>(myItems), sizeof(T) * (size_t)myCount);
    *anOldBlockOut = myItems;
    myItems = locItems;
    myCapacity += locListGrowth;
  }
  myItems[myCount++] = anItem;
  return true;
}

// ---- Lifetime -------------------------------------------------------------------------------

KR_View::KR_View(KR_Scene* aScene)
  : myScene(aScene),
    myViewMatrix(KC_Matrix44::Identity()),
    myViewProjection(KC_Matrix44::Identity()),
    myCullingViewProjection(KC_Matrix44::Identity()),
    myCullingCamera(nullptr),
    myLodScale(1.0f),
    myLodScale2(1.0f),
    myLayerDirection(0.0f, -1.0f, 0.0f),
    myLayerColor(1.0f, 1.0f, 1.0f),
    myLayerValue(0),
    myAmbientColor(ourDefaultAmbientColor),
    myAmbientOffsets{0, 0, 0},
    myScaleValue(1.0f),
    myDrawMode(0),
    myHaloDistance(0.0f),
    myFadeDistance(0.0f),
    myFadeValue(0.0f),
    myFadeParameter(2.0f),
    myDrawFlag1(false),
    myDrawFlag2(false),
    myLodFudge(-1.0f),
    myMaxLightsPerObject(1000),
    myLightPassMode(0),
    myApplyRenderStatesFlag(true),
    myApplySurfacesFlag(true),
    myLightSetups(nullptr),
    myLightSetupCapacity(0),
    myLightSetupCount(0),
    myHaloObjects(0, 32, false),
    myVisibleLights(0, 16, false),
    myHaloLights(0, 16, false),
    myTransparentHaloLights(0, 16, false),
    myTransparentPassHalos(0, 64, false),
    myUnusedValue(0),
    myRunDepthRange(0.0f),
    myRunVariant(nullptr),
    myRunNearFarChanged(false),
    myRunNear(0.0f),
    myRunFar(0.0f),
    myObjectViewMatrix(KC_Matrix44::Identity())
{
  myCameraLight.myEnabled = false;
  myCameraLight.myColor.Set(1.0f, 1.0f, 1.0f);
  myCameraLight.myIntensity = 6.0f;
  myCameraLight.myFalloff = 2.0f;
  for (float& locValue : myCameraLight.myDerived)
    locValue = 0.0f;
  myCameraLight.myShaderValues[0] = myCameraLight.myShaderValues[1] = myCameraLight.myShaderValues[2] = 0.0f;
  myCameraLight.myShaderValues[3] = 1.0f;
  ++ourNumViews;
}

KR_View::~KR_View()
{
  delete[] myTransparent.myItems;
  delete[] myPreviousTransparent.myItems;
  delete[] myCache.myItems;
  delete[] myLightSetups;
  // The shared pointers may refer to this view's own members. They are cleared here because they
  // would otherwise outlive the memory they point at.
  if (ourCurrentView == this)
    ourCurrentView = nullptr;
  if (KR_VertexShader::ourCurrentProjection == &myCamera.myRenderProjection)
    KR_VertexShader::ourCurrentProjection = nullptr;
  if (KR_VertexShader::ourCurrentTransform == &myViewMatrix ||
      KR_VertexShader::ourCurrentTransform == &myObjectViewMatrix)
    KR_VertexShader::ourCurrentTransform = nullptr;
  // The last view to go frees the shared sort buffers; a view created later makes locReserve
  // allocate them again.
  if (--ourNumViews == 0)
  {
    delete[] locCacheSortBuffer;
    locCacheSortBuffer = nullptr;
    locCacheSortCapacity = 0;
    delete[] locTransparentSortBuffer;
    locTransparentSortBuffer = nullptr;
    locTransparentSortCapacity = 0;
  }
}

// ---- Frames -----------------------------------------------------------------------------------

void KR_View::MakeCurrent()
{
  KR_View* locPrevious = ourCurrentView;
  ourCurrentView = this;
  // A fade distance of 0 means not set. The far plane is taken once, so a later change of the far
  // plane is not followed.
  if (myFadeDistance == 0.0f)
    myFadeDistance = myCamera.myFar;
  // The stored fade state is reused when the view before had the same fade values, and is marked
  // invalid otherwise.
  if (!locPrevious || locPrevious->myFadeValue != myFadeValue || locPrevious->myFadeParameter != myFadeParameter)
  {
    KR_VertexShader::ourFadeStateValid = false;
    myFadeValue = myFadeValue < 0.0f ? 0.0f : (myFadeValue > 1.0f ? 1.0f : myFadeValue);
  }
  KR_Render* locRender = KR_Render::GetInstance();
  if (locRender)
    locRender->SetViewportFromView(*this);
  else
    KR_VertexShader::ourCurrentProjection = &myCamera.myRenderProjection;
}

namespace
{
  // The inverse of a rigid camera matrix: the transposed rotation and the
  // negated position in its axes.
  KC_Matrix44 locInverseRigid(const KC_Matrix44& aCamera)
  {
    // Holds for an orthonormal rotation, whose inverse is its transpose; a scaled camera matrix
    // would give a wrong view.
    KC_Matrix44 locView = KC_Matrix44::Identity();
    for (int locRow = 0; locRow < 3; ++locRow)
    {
      for (int locColumn = 0; locColumn < 3; ++locColumn)
        locView(locRow, locColumn) = aCamera(locColumn, locRow);
    }
    const KC_Vector3f locPosition = aCamera.GetTranslation();
    for (int locColumn = 0; locColumn < 3; ++locColumn)
    {
      const KC_Vector3f locAxis(aCamera(locColumn, 0), aCamera(locColumn, 1), aCamera(locColumn, 2));
      // An unrotated camera at (10, 0, 5) gets the translation (-10, 0, -5), so that its own
      // position maps to the origin.
      locView(3, locColumn) = -locPosition.Dot(locAxis);
    }
    return locView;
  }

  // The camera light's shader values: it shines along the camera's negated
  // first axis, from the camera, over half the field of view.
  void locUpdateCameraLight(KR_CameraLightBlock& aLight, const KC_Matrix44& aCamera, float aFov)
  {
    if (!aLight.myEnabled)
    {
      // A disabled light has a zero direction in its shader values; myDerived keeps what it held
      // before.
      aLight.myShaderValues[0] = aLight.myShaderValues[1] = aLight.myShaderValues[2] = 0.0f;
      aLight.myShaderValues[3] = 1.0f;
      return;
    }
    const KC_Vector3f locPosition = aCamera.GetTranslation();
    const KC_Vector3f locDirection(-aCamera(0, 0), -aCamera(0, 1), -aCamera(0, 2));
    const KC_Vector3f locColor = aLight.myColor * aLight.myIntensity;
    aLight.myShaderValues[0] = locDirection.x;
    aLight.myShaderValues[1] = locDirection.y;
    aLight.myShaderValues[2] = locDirection.z;
    aLight.myShaderValues[3] = aFov * 0.5f;
    const float locDerived[10] = {locDirection.x, locDirection.y, locDirection.z, locColor.x, locColor.y, locColor.z,
                                  locPosition.x,  locPosition.y,  locPosition.z,  aLight.myFalloff};
    // Copies ten floats: direction, colour times intensity, position and falloff. myDerived has to
    // have room for them in this order.
    memcpy(aLight.myDerived, locDerived, sizeof(locDerived));
  }
}

void KR_View::BeginFrame(bool aClearFlag, uint32_t aClearColor)
{
  // Raised before the lights are read, so that the scene refuses to add or remove lights until
  // EndFrame lowers the count.
  if (myScene)
    ++myScene->myUseCount;

  const KC_Matrix44& locCamera = myCamera.myMatrix;
  myViewMatrix = locInverseRigid(locCamera);
  myViewProjection = myViewMatrix * myCamera.myCullingProjection;
  // While culling is locked the earlier matrix stays in use, so lights and halos are tested
  // against the old view even as the camera moves on.
  if (!KR_Camera::ourCullingLocked)
    myCullingViewProjection = myViewProjection;

  {
    KT_MutexLock locLock(locLightMutex());
    myVisibleLights.RemoveAll();
    myHaloLights.RemoveAll();
    myTransparentHaloLights.RemoveAll();
    myTransparentPassHalos.RemoveAll();
  }
  {
    KT_MutexLock locLock(locListMutex());
    myHaloObjects.RemoveAll();
  }
  if (myScene)
  {
    // Comes after the matrices and the emptied lists, because AddLight culls with
    // myCullingViewProjection and appends. The scene's order, directional lights first, carries
    // over into myVisibleLights.
    for (int i = 0; i < myScene->myNumLights; ++i)
    {
      if (myScene->myLights[i])
        AddLight(myScene->myLights[i]);
    }
  }
  UpdateLodScale();
  {
    KT_MutexLock locLock(locListMutex());
    // Setting the count to 0 keeps the memory, so a list that has grown once does not allocate
    // again for frames of similar size.
    myTransparent.myCount = 0;
  }
  myCache.myCount = 0;
  // The setup slots are reused from here on. A pointer from CreateLightSetup of an earlier frame
  // would now show another object's lights.
  myLightSetupCount = 0;

  KR_Render* locRender = KR_Render::GetInstance();
  if (aClearFlag && locRender)
  {
    const KR_Rect locRect = {myCamera.myViewportX, myCamera.myViewportY, myCamera.myViewportWidth,
                             myCamera.myViewportHeight};
    locRender->Clear(&locRect, 7, aClearColor, 1.0f, 127);
  }

  locUpdateCameraLight(myCameraLight, locCamera, myCamera.myFov);

  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  if (locHooks.myResetCurrentInstance)
    locHooks.myResetCurrentInstance();
}

void KR_View::EndFrame(bool aDrawFlag)
{
  {
    KT_MutexLock locLock(locLightMutex());
    myVisibleLights.RemoveAll();
  }
  if (aDrawFlag)
  {
    // Transparent halos have to join the list before it is sorted and drawn. The remaining halos
    // are drawn afterwards, on their own.
    AddHaloLightsAsTransparent();
    DrawSortedLists(true);
    DrawHalos(myHaloLights);
  }
  // Lowers the count even when nothing was drawn; each BeginFrame needs its EndFrame, or the
  // scene's light list stays frozen.
  if (myScene)
  {
    --myScene->myUseCount;
    KC_ASSERT(myScene->myUseCount >= 0);
  }
}

void KR_View::UpdateLodScale()
{
  float locFov = GetCullingCamera()->myFov;
  if (locFov > 1.0471976f)
    locFov = 1.0471976f;
  // The factor 0.95492965 is 1 divided by the 60 degree limit above, so the scale runs from
  // ourLodScaleBase at a field of view of 0 to 1 at 60 degrees and beyond. With the base 0.3, 45
  // degrees gives 0.75 * 0.7 + 0.3 = 0.825.
  float locScale = locFov * 0.95492965f * (1.0f - ourLodScaleBase) + ourLodScaleBase;
  if (myLodFudge > 0.0f)
  {
    // A positive fudge of the view replaces the global one; a value of 2 halves the scale.
    locScale /= myLodFudge;
  }
  else
  {
    KR_Render* locRender = KR_Render::GetInstance();
    locScale /= locRender ? locRender->GetSettings().myGlobalLodFudgeValue : 1.0f;
  }
  myLodScale = locScale;
  // The square suits squared distances, as in AddHaloLightsAsTransparent, and saves a root there.
  myLodScale2 = locScale * locScale;
}

void KR_View::SetLightPassMode(int aMode)
{
  myLightPassMode = aMode;
  // Modes -1 and -2 leave the two flags as the caller set them; other modes switch render states
  // and surfaces back on.
  if (aMode != -1 && aMode != -2)
  {
    myApplyRenderStatesFlag = true;
    myApplySurfacesFlag = true;
  }
}

// ---- Lists ---------------------------------------------------------------------------------

bool KR_View::AddCacheObject(const KR_CacheEntry& anEntry)
{
  KR_CacheEntry* locOld = nullptr;
  const bool locResult = myCache.Add(anEntry, &locOld);
  // The old block is freed after the entry has been copied. No mutex is taken, so cache entries
  // have to come from one thread at a time, unlike transparent ones.
  delete[] locOld;
  return locResult;
}

bool KR_View::AddTransparentEntry(const KR_TransparentEntry& anEntry)
{
  KT_MutexLock locLock(locListMutex());
  KR_TransparentEntry* locOld = nullptr;
  const bool locResult = myTransparent.Add(anEntry, &locOld);
  delete[] locOld;
  return locResult;
}

bool KR_View::AddHaloObject(void* anObject)
{
  KT_MutexLock locLock(locListMutex());
  return myHaloObjects.Add(anObject);
}

void KR_View::GetListCounts(int* aCacheCountOut, int* aTransparentCountOut) const
{
  if (aCacheCountOut)
    *aCacheCountOut = myCache.myCount;
  if (aTransparentCountOut)
    *aTransparentCountOut = myTransparent.myCount;
}

void KR_View::ClearLists(bool aCacheFlag, bool aTransparentFlag)
{
  if (aCacheFlag)
    myCache.myCount = 0;
  if (aTransparentFlag)
    myTransparent.myCount = 0;
}

const char* KR_View::GetFirstEntryName(bool aCacheFlag) const
{
  if (aCacheFlag)
    return myCache.myCount > 0 ? myCache.myItems[0].myObjectName : nullptr;
  return myTransparent.myCount > 0 ? myTransparent.myItems[0].myObjectName : nullptr;
}

void KR_View::SwapTransparentLists()
{
  // Exchanges item block, count and capacity together without copying entries. Afterwards
  // myTransparent holds what the other list held, including its count, and AppendLightSetup keeps
  // the setup pointers of both lists valid.
  KT_MutexLock locLock(locListMutex());
  std::swap(myTransparent, myPreviousTransparent);
}

// ---- Lights -----------------------------------------------------------------------------

bool KR_View::AddLight(KR_Light* aLight)
{
  // An invisible light is not an error: true means the light was dealt with, not that it was
  // listed.
  if (!aLight || !aLight->IsVisible())
    return true;
  KT_MutexLock locLock(locLightMutex());
  const KC_Vector4f locClip = locTransform(aLight->myPosition, myCullingViewProjection);
  // The sphere of the light's range is tested against the culling view. A directional light is
  // listed below whatever the result.
  const bool locInside = !myCamera.IsSphereOutside(locClip, aLight->myRange);
  if (aLight->myType == KR_LIGHTTYPE_DIRECTIONAL)
    myVisibleLights.Add(aLight);
  else if ((aLight->myType == KR_LIGHTTYPE_POINT || aLight->myType == KR_LIGHTTYPE_PROJECTED) && locInside)
    myVisibleLights.Add(aLight);

  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  if (!aLight->mySurfaceInstance || !locHooks.myGetFirstTexture)
    return true;
  KR_Texture* locHaloTexture = locHooks.myGetFirstTexture(aLight->mySurfaceInstance);
  if (!locHaloTexture)
    return true;
  const int locType = aLight->myType;
  // Directional lights get no halo. A spot light can have one, although it is not put into
  // myVisibleLights above.
  if (!locInside || (locType != 1 && locType != 3 && locType != 4))
    return true;
  if (aLight->myLightFlags & KR_Light::LIGHTFLAG_TRANSPARENT)
  {
    myTransparentHaloLights.Add(aLight);
    return true;
  }
  // Lights whose halos share a first texture are kept together, which helps DrawHalos to form
  // larger batches. Given A1, B1, a new light with A's texture goes in at index 0 and makes A2,
  // A1, B1.
  for (int i = 0; i < myHaloLights.Count(); ++i)
  {
    if (locHooks.myGetFirstTexture(myHaloLights[i]->mySurfaceInstance) == locHaloTexture)
    {
      myHaloLights.InsertItemAtIndex(i, aLight);
      return true;
    }
  }
  myHaloLights.Add(aLight);
  return true;
}

uint32_t KR_View::GetAmbientWithOffsets() const
{
  // Black ambient stays black; the offsets do not lighten it.
  if (myAmbientColor == 0)
    return 0;
  // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. Ambient 0x404040 with offsets
  // 16, -80 and 0 gives 80, 0 and 64, which is 0x500040.
  const int locRed = locClampByte(int((myAmbientColor >> 16) & 0xFF) + myAmbientOffsets[0]);
  const int locGreen = locClampByte(int((myAmbientColor >> 8) & 0xFF) + myAmbientOffsets[1]);
  const int locBlue = locClampByte(int(myAmbientColor & 0xFF) + myAmbientOffsets[2]);
  return uint32_t(locRed << 16 | locGreen << 8 | locBlue);
}

// Entries of the other lists point into the setup block: when it moves, every
// stored setup pointer moves by the same distance.
KR_LightSetup* KR_View::AppendLightSetup(const KR_LightSetup& aSetup)
{
  if (myLightSetupCount == myLightSetupCapacity)
  {
    // When this allocation fails, null is returned and the old block with its pointers stays
    // valid.
    KR_LightSetup* locSetups = new (std::nothrow) KR_LightSetup[(size_t)myLightSetupCapacity + locListGrowth];
    if (!locSetups)
      return nullptr;
    KR_LightSetup* locOld = myLightSetups;
    if (myLightSetupCount > 0)
      memcpy(locSetups, locOld, sizeof(KR_LightSetup) * (size_t)myLightSetupCount);
    if (locOld)
    {
      auto locRebase = [&](KR_LightSetup*& aPointer) {
        // Pointers outside the old block, null among them, are left alone. A setup pointer kept
        // anywhere but in the three lists is not moved and must not be used after the block has
        // grown.
        if (aPointer >= locOld && aPointer < locOld + myLightSetupCapacity)
          aPointer = locSetups + (aPointer - locOld);
      };
      for (int i = 0; i < myCache.myCount; ++i)
        locRebase(myCache.myItems[i].myLightSetup);
      // Other threads may be adding transparent entries, so both transparent lists are walked
      // under the mutex. The old block is deleted after the walk, once the listed pointers have
      // left it.
      KT_MutexLock locLock(locListMutex());
      for (int i = 0; i < myTransparent.myCount; ++i)
        locRebase(myTransparent.myItems[i].myLightSetup);
      for (int i = 0; i < myPreviousTransparent.myCount; ++i)
        locRebase(myPreviousTransparent.myItems[i].myLightSetup);
    }
    delete[] locOld;
    myLightSetups = locSetups;
    myLightSetupCapacity += locListGrowth;
  }
  // aSetup is read after the old block is gone, so it must not refer to a stored setup; the
  // callers here pass a local one.
  myLightSetups[myLightSetupCount] = aSetup;
  return &myLightSetups[myLightSetupCount++];
}

KR_LightSetup* KR_View::CreateLightSetup(float anX, float aY, float aZ, float aRadius, uint32_t aLightMask,
                                         bool anAllowProjectedFlag)
{
  KR_LightSetup locSetup = {};
  locSetup.myAmbientColor = GetAmbientWithOffsets();
  locSetup.myTerminator = -1;
  // The view may allow fewer lights per object than a setup can hold, but not more. With a limit
  // of 0 no light is taken and the setup holds just ambient.
  const int locSlots = myMaxLightsPerObject < KR_LightSetup::MAX_LIGHTS ? myMaxLightsPerObject
                                                                          : KR_LightSetup::MAX_LIGHTS;
  float locScores[KR_LightSetup::MAX_LIGHTS] = {0.0f, 0.0f};
  int locNumActive = 0;
  int locNumDir = 0;
  const KC_Vector3f locCenter(anX, aY, aZ);
  // Held until the method returns, so the list cannot change while lights are chosen.
  KT_MutexLock locLock(locLightMutex());
  for (KR_Light* locLight : myVisibleLights)
  {
    if (!(locLight->myLightMask & aLightMask))
      continue;
    int locType = locLight->myType;
    if (locType == KR_LIGHTTYPE_DIRECTIONAL)
    {
      // Slots below locNumDir hold directional lights and those from there on hold the others.
      // This needs directional lights to come first in myVisibleLights; one that turns up after
      // another type has been taken is left out.
      KC_ASSERT_TEXT(locNumActive == locNumDir, "numActiveLights == numDirLights");
      if (locNumDir >= locSlots || locNumActive != locNumDir)
        continue;
      locSetup.myLights[locNumDir] = locLight;
      ++locNumDir;
      ++locNumActive;
      continue;
    }
    if (locType == KR_LIGHTTYPE_PROJECTED)
    {
      if (!anAllowProjectedFlag)
        continue;
      // For choosing, a projected light counts as a point light, with the same reach test and
      // score.
      locType = KR_LIGHTTYPE_POINT;
    }
    if (locType == 2 || locType == 3)
      continue;
    if (locType != KR_LIGHTTYPE_POINT)
    {
      KC_ASSERT(0);
      continue;
    }
    // Two directional lights leave no place for point lights, and lights with a very small range
    // are not worth a slot.
    if (locNumDir >= 2 || locLight->myRange < ourMinLightRadius)
      continue;
    const float locDistance2 = (locLight->myPosition - locCenter).Length2();
    // The light's sphere has to overlap the object's. Range 10 and radius 2 reach 12, so an object
    // 11 away is lit, while one exactly 12 away is not.
    const float locReach = locLight->myRange + aRadius;
    if (!(locReach * locReach > locDistance2))
      continue;
    // Lower is better, and a centre inside the range scores below 0. For range 10, distance 11
    // gives 121 - 100 = 21 and distance 5 gives 25 - 100 = -75.
    const float locScore = locDistance2 - locLight->myRange * locLight->myRange;
    if (locNumActive < locSlots)
    {
      locSetup.myLights[locNumActive] = locLight;
      locScores[locNumActive] = locScore;
      ++locNumActive;
      continue;
    }
    // With the slots full, the new light replaces the highest-scoring point light if it beats it.
    // The search starts at locNumDir, so directional lights are not pushed out.
    int locWorst = -1;
    for (int i = locNumDir; i < locNumActive; ++i)
    {
      if (locWorst < 0 || locScores[i] > locScores[locWorst])
        locWorst = i;
    }
    if (locWorst >= 0 && locScore < locScores[locWorst])
    {
      locSetup.myLights[locWorst] = locLight;
      locScores[locWorst] = locScore;
    }
  }
  locSetup.myNumLights = locNumActive;
  for (int i = 0; i < locNumActive; ++i)
  {
    locSetup.myLightColors[i][0] = locSetup.myLights[i]->myColor.x;
    locSetup.myLightColors[i][1] = locSetup.myLights[i]->myColor.y;
    locSetup.myLightColors[i][2] = locSetup.myLights[i]->myColor.z;
  }
  // Numbers the mixes without gaps or clashes: no lights give 0, one directional 1, one point 2,
  // two directional 3, one of each 4, and two points 5.
  locSetup.myLightShaderVariant = locNumActive * (locNumActive + 1) / 2 + (locNumActive - locNumDir);
  return AppendLightSetup(locSetup);
}

// Folds the lights into a single ambient colour and returns a setup without lights. Unlike
// CreateLightSetup it has no limit on their number, since they add up per channel.
KR_LightSetup* KR_View::CreateVertexLightSetup(float anX, float aY, float aZ, float aRadius, uint32_t aLightMask)
{
  const uint32_t locAmbient = GetAmbientWithOffsets();
  float locChannels[3] = {float((locAmbient >> 16) & 0xFF), float((locAmbient >> 8) & 0xFF),
                          float(locAmbient & 0xFF)};
  const KC_Vector3f locCenter(anX, aY, aZ);
  {
    KT_MutexLock locLock(locLightMutex());
    for (KR_Light* locLight : myVisibleLights)
    {
      if (!(locLight->myLightMask & aLightMask))
        continue;
      float locWeight = 0.0f;
      if (locLight->myType == KR_LIGHTTYPE_DIRECTIONAL)
      {
        // At colour 1 a directional light adds 204 to a channel on top of the ambient, wherever
        // the object stands.
        locWeight = 204.0f;
      }
      else if (locLight->myType == KR_LIGHTTYPE_POINT)
      {
        // The weight falls in a straight line to 0 at the edge of the range: halfway out it is
        // 102, so an ambient of 64 with a light of colour 1 becomes 166. A range of 0 fails the
        // test below, so there is no division by it.
        const float locDistance = (locLight->myPosition - locCenter).Length();
        if (locDistance < locLight->myRange)
          locWeight = 204.0f - 204.0f * locDistance / locLight->myRange;
      }
      locChannels[0] += locLight->myColor.x * locWeight;
      locChannels[1] += locLight->myColor.y * locWeight;
      locChannels[2] += locLight->myColor.z * locWeight;
    }
  }
  KR_LightSetup locSetup = {};
  int locBytes[3];
  for (int c = 0; c < 3; ++c)
    locBytes[c] = locClampByte((int)locChannels[c]);
  locSetup.myAmbientColor = uint32_t(locBytes[0] << 16 | locBytes[1] << 8 | locBytes[2]);
  locSetup.myNumLights = 0;
  locSetup.myLightShaderVariant = 0;
  locSetup.myTerminator = -1;
  return AppendLightSetup(locSetup);
}

// ---- Sorting and drawing -------------------------------------------------------------------

namespace
{
  // A stable three-pass radix sort (11 bits a pass) of entry pointers by a
  // 32-bit key taken from each entry; equal keys keep their list order.
  template <class T, class KeyOf>
  void locRadixSort(T** someEntries, int aCount, KeyOf aKeyOf)
  {
    struct Pair
    {
      uint32_t myKey;
      T* myEntry;
    };
    // Kept per thread between calls, so repeated sorts reuse the memory and two threads do not
    // share it.
    thread_local KC_GrowingArray<Pair> locPairs(0, 1024, false);
    thread_local KC_GrowingArray<Pair> locScratch(0, 1024, false);
    locPairs.SetCount(aCount);
    locScratch.SetCount(aCount);
    enum { BITS = 11, BUCKETS = 1 << BITS, PASSES = 3 };
    // The digits of a key do not change as pairs move, so one walk over the entries can count for
    // all three passes.
    uint32_t locCounts[PASSES][BUCKETS] = {};
    for (int i = 0; i < aCount; ++i)
    {
      const uint32_t locKey = aKeyOf(someEntries[i]);
      locPairs.GetBuffer()[i] = {locKey, someEntries[i]};
      for (int p = 0; p < PASSES; ++p)
        ++locCounts[p][(locKey >> (p * BITS)) & (BUCKETS - 1)];
    }
    Pair* locFrom = locPairs.GetBuffer();
    Pair* locTo = locScratch.GetBuffer();
    for (int p = 0; p < PASSES; ++p)
    {
      // Turns the counts into start positions: counts 2, 0, 3 become 0, 2, 2.
      uint32_t locSum = 0;
      for (uint32_t& locBucket : locCounts[p])
      {
        const uint32_t locHere = locBucket;
        locBucket = locSum;
        locSum += locHere;
      }
      for (int i = 0; i < aCount; ++i)
      {
        const Pair& locPair = locFrom[i];
        // Entries are placed in reading order and the start position moves on, so equal digits
        // keep their order. The later passes rely on this to preserve the work of the earlier
        // ones.
        locTo[locCounts[p][(locPair.myKey >> (p * BITS)) & (BUCKETS - 1)]++] = locPair;
      }
      std::swap(locFrom, locTo);
    }
    // After the last swap locFrom is the array written last, whichever of the two that is.
    for (int i = 0; i < aCount; ++i)
      someEntries[i] = locFrom[i].myEntry;
  }

  // Short lists are not worth the radix passes.
  const int locRadixThreshold = 256;
}

// Keys use at most 31 bits, so ascending unsigned order is the order of the
// keys' signed differences.
void KR_View::SortCacheEntries(KR_CacheEntry** someEntries, int aCount)
{
  if (aCount < locRadixThreshold)
  {
    // std::sort does not keep the order of equal keys, so in short lists draws with the same key
    // may come out in another order than they were added.
    std::sort(someEntries, someEntries + aCount, [](const KR_CacheEntry* anA, const KR_CacheEntry* aB) {
      return int32_t(anA->mySortKey - aB->mySortKey) < 0;
    });
    return;
  }
  locRadixSort(someEntries, aCount, [](const KR_CacheEntry* anEntry) { return anEntry->mySortKey; });
}

// Descending and stable: ties keep the order in which they were added.
void KR_View::SortTransparentEntries(KR_TransparentEntry** someEntries, int aCount)
{
  if (aCount < locRadixThreshold)
  {
    KC_MergeSort(someEntries, someEntries + aCount, [](const KR_TransparentEntry* anA, const KR_TransparentEntry* aB) {
      return anA->mySortKey > aB->mySortKey;
    });
    return;
  }
  // The float's bits made to sort as unsigned words, then inverted so that
  // ascending words are descending keys.
  locRadixSort(someEntries, aCount, [](const KR_TransparentEntry* anEntry) {
    uint32_t locBits;
    memcpy(&locBits, &anEntry->mySortKey, sizeof(locBits));
    if (anEntry->mySortKey == 0.0f)
      locBits = 0;  // -0 and +0 are equal keys
    // Negative floats have their bits inverted and others get the top bit set: -1 becomes
    // 0x407FFFFF and 1 becomes 0xBF800000, which compare as they should.
    locBits = (locBits & 0x80000000u) ? ~locBits : (locBits | 0x80000000u);
    // Inverting once more puts large keys first: 2 becomes 0x3FFFFFFF and 1 becomes 0x407FFFFF.
    return ~locBits;
  });
}

void KR_View::SortAndDrawCacheObjects(uint32_t aLightMask, bool aFlag)
{
  const int locCount = myCache.myCount;
  if (locCount == 0)
    return;
  if (!locReserve(locCacheSortBuffer, locCacheSortCapacity, locCount))
  {
    KC_ERROR("TECHTEAM: Out of memory sorting %d cache objects", locCount);
    return;
  }
  bool locAnyLightPass = false;
  for (int i = 0; i < locCount; ++i)
  {
    // Pointers are sorted, not entries, so the entries do not move and the same sorted array can
    // serve several passes.
    locCacheSortBuffer[i] = &myCache.myItems[i];
    if (myCache.myItems[i].myFlags & KR_DRAWFLAG_LIGHTPASS)
      locAnyLightPass = true;
  }
  SortCacheEntries(locCacheSortBuffer, locCount);
  if (ourSortingDumpFrame == KR_FrameClock::GetFrameNumber())
    WriteSortingDump(locCacheSortBuffer, locCount);
  // The list counts as empty from here, but its entries are still read through the pointers.
  // Nothing may be added to it until drawing is over, as a new entry would overwrite a slot in
  // use.
  myCache.myCount = 0;

  // A view with a light pass mode of its own draws the whole list once in mode 2 and makes no
  // extra passes.
  if (myLightPassMode != 0)
  {
    DrawCurrentCacheObjectSortedList(2, locCacheSortBuffer, locCount, aFlag, nullptr);
    return;
  }
  DrawCurrentCacheObjectSortedList(0, locCacheSortBuffer, locCount, aFlag, nullptr);
  if (!locAnyLightPass)
    return;
  // Mode 1 goes through the sorted list again for each matching light and draws the light-pass
  // entries whose setup names that light.
  for (KR_Light* locLight : myVisibleLights)
  {
    if (!(locLight->myLightMask & aLightMask))
      continue;
    switch (locLight->myType)
    {
      case KR_LIGHTTYPE_DIRECTIONAL:
        ourLightPassState = LIGHTPASS_NONE;
        break;
      case KR_LIGHTTYPE_POINT:
        ourLightPassState = LIGHTPASS_POINT;
        break;
      case KR_LIGHTTYPE_PROJECTED:
        ourLightPassState = LIGHTPASS_PROJECTED;
        ourLightPassTexture = locLight->myProjectedTexture;
        break;
      default:
        KC_ASSERT(0);
        continue;
    }
    DrawCurrentCacheObjectSortedList(1, locCacheSortBuffer, locCount, aFlag, locLight);
    // Put back after each pass, so that a projected light's texture does not carry over into the
    // next light's pass.
    ourLightPassState = LIGHTPASS_NONE;
    ourLightPassTexture = nullptr;
  }
}

void KR_View::BeginMeshRun()
{
  myRunDepthRange = 0.0f;
  myRunVariant = nullptr;
  myRunNearFarChanged = false;
  // Keeps the camera's own planes, from which DrawMeshEntry derives its shifted ones and which
  // EndMeshRun puts back.
  myRunNear = myCamera.myNear;
  myRunFar = myCamera.myFar;
}

void KR_View::EndMeshRun()
{
  // Undoes a depth shift left by the last mesh, so that what is drawn after the run uses the
  // camera's own planes.
  if (myRunNearFarChanged)
    myCamera.SetNearFar(myRunNear, myRunFar);
  myRunNearFarChanged = false;
  KR_VertexShader::ourCurrentTransform = &myViewMatrix;
  KR_VertexShader::ourCurrentPassLight = nullptr;
  KR_VertexShader::ourDrawModeWord = myDrawMode;
}

bool KR_View::DrawMeshEntry(KR_Mesh* aMesh, const KC_Matrix44* someMatrices, int aNumBones, int aPalette,
                            float aDepthRange, uint32_t aColor, KR_LightSetup* aLightSetup, uint8_t someFlags,
                            int aLodSelector, float aDistance, int aMode, const KR_Light* aPassLight,
                            KR_SurfaceInstance* aSurface)
{
  KR_VertexShader* locShader = aMesh->myVertexShader;
  if (!locShader)
    return false;
  // The bone tables below are filled by index, so a larger count would write past their end.
  if (aNumBones > KR_VertexShader::MAX_BONE_MATRICES)
  {
    KC_ERROR("TOO MANY BONES! (Mesh: %s)", aMesh->myName.GetString());
    KC_ASSERT(aNumBones <= KR_VertexShader::MAX_BONE_MATRICES && "TOO MANY BONES!");
    return false;
  }
  if (aDepthRange != myRunDepthRange)
  {
    // Moves both planes away by the near distance times the factor: near 0.1 and far 1000 with
    // factor 1 become 0.2 and 1000.1. The run's saved planes are the base, so factors do not add
    // up from mesh to mesh, and factor 0 gives the saved planes back.
    myCamera.SetNearFar(myRunNear * (1.0f + aDepthRange), myRunNear * aDepthRange + myRunFar);
    myRunNearFarChanged = true;
    myRunDepthRange = aDepthRange;
  }
  // The entries are sorted so that equal variants follow each other, and the switch is made when
  // the variant changes.
  if (aMesh->myCompiledVertexShader != myRunVariant)
  {
    locShader->SelectVariant(aMesh->myCompiledVertexShader);
    myRunVariant = aMesh->myCompiledVertexShader;
  }
  KR_VertexShader::ourCurrentObject = someMatrices;
  if (aNumBones > 0 && someMatrices)
  {
    // A palette maps shader bone slots to bones of the object. A palette number out of range means
    // that slot i simply takes bone i.
    const KR_MeshBonePalette* locPalette =
      (aPalette >= 0 && aPalette < aMesh->myNumBonePalettes) ? &aMesh->myBonePalettes[aPalette] : nullptr;
    for (int i = 0; i < aNumBones; ++i)
    {
      int locBone = i;
      if (locPalette)
        locBone = i < locPalette->myNumBones ? locPalette->myBoneIndices[i] : -1;
      // Slots past the end of the palette are marked -1, and their matrix is left as it was.
      KR_VertexShader::ourBoneIndexTable[i] = locBone;
      if (locBone < 0)
        continue;
      // Points are multiplied from the left, so the object's matrix comes first and the view
      // second.
      KR_VertexShader::ourBoneMatrices[i] = someMatrices[locBone] * myViewMatrix;
    }
    KR_VertexShader::ourNumBones = aNumBones;
    KR_VertexShader::ourCurrentTransform = &myViewMatrix;
  }
  else
  {
    KR_VertexShader::ourNumBones = 0;
    // Kept in a member because ourCurrentTransform points at it beyond this call. Without matrices
    // the mesh is taken to be in world space already.
    myObjectViewMatrix = someMatrices ? someMatrices[0] * myViewMatrix : myViewMatrix;
    KR_VertexShader::ourCurrentTransform = &myObjectViewMatrix;
  }
  KR_VertexShader::ourDrawSwitch1 = (someFlags & KR_DRAWFLAG_SWITCH1) != 0;
  KR_VertexShader::ourDrawSwitch2 = (someFlags & KR_DRAWFLAG_SWITCH2) != 0;
  KR_VertexShader::ourDrawModeWord = (someFlags & KR_DRAWFLAG_KEEPDRAWMODE) ? myDrawMode : 0;
  KR_VertexShader::ourCurrentLightSetup = aLightSetup;
  KR_VertexShader::ourCurrentPassLight = aMode == 1 ? aPassLight : nullptr;
  KR_Render* locRender = KR_Render::GetInstance();
  // A light pass uses the mesh's light-pass surface. Otherwise a surface given by the entry goes
  // before the mesh's own.
  if (myApplySurfacesFlag && locRender)
    locRender->SetSurface(aMode == 1 ? aMesh->myLightPassSurface : aSurface ? aSurface : aMesh->mySurface, aColor,
                          -1.0f, -1);
  // The shared shader state and the surface are in place before this point; they stay set
  // afterwards until the next entry overwrites them.
  locShader->Prepare(nullptr);
  locShader->DrawMesh(aMesh, aLodSelector, aDistance);
  return true;
}

void KR_View::DrawCurrentCacheObjectSortedList(int aMode, KR_CacheEntry* const* someEntries, int aCount, bool aFlag,
                                               const KR_Light* aPassLight)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (myApplyRenderStatesFlag && locRender)
    locRender->ApplyRenderStates(myRenderStates, 0xFFFFFFAB);
  BeginMeshRun();
  for (int i = 0; i < aCount; ++i)
  {
    const KR_CacheEntry& locEntry = *someEntries[i];
    KR_Mesh* locMesh = locEntry.myMesh;
    if (!locMesh)
      continue;
    const bool locLightPassEntry = (locEntry.myFlags & KR_DRAWFLAG_LIGHTPASS) != 0;
    if (aMode == 1)
    {
      // A light pass skips entries that are not marked for it, have no surface for it, or whose
      // setup did not pick this light.
      if (!locLightPassEntry || !locMesh->myLightPassSurface || !locSetupHasLight(locEntry.myLightSetup, aPassLight))
        continue;
    }
    else if (aMode == 0 && locLightPassEntry)
    {
      if (!aFlag)
        continue;
      // An entry that has both a light-pass surface and lights is left to the mode 1 passes. One
      // without lights would get no such pass, so it is drawn here.
      if (locMesh->myLightPassSurface && locEntry.myLightSetup && locEntry.myLightSetup->myNumLights > 0)
        continue;
    }
    DrawMeshEntry(locMesh, locEntry.myMatrices, locEntry.myNumBoneMatrices, locEntry.myBytes[1],
                  locEntry.myDepthRangeFactor, locEntry.myColor, locEntry.myLightSetup, locEntry.myFlags,
                  locEntry.myLodSelector, 0.0f, aMode, aPassLight, locEntry.mySurface);
  }
  EndMeshRun();
}

void KR_View::DrawSortedLists(bool aDrawParticlesFlag)
{
  // Opaque meshes come first, so that transparent ones blend over a finished background.
  SortAndDrawCacheObjects(0xFFFFFFFF, true);
  int locCount;
  {
    KT_MutexLock locLock(locListMutex());
    locCount = myTransparent.myCount;
    if (locCount > 0 && !locReserve(locTransparentSortBuffer, locTransparentSortCapacity, locCount))
    {
      KC_ERROR("TECHTEAM: Out of memory sorting %d transparent entries", locCount);
      return;
    }
    for (int i = 0; i < locCount; ++i)
      locTransparentSortBuffer[i] = &myTransparent.myItems[i];
    // Emptied under the same lock under which the pointers were taken, so no entry can slip in
    // between and be lost uncounted.
    myTransparent.myCount = 0;
  }
  if (locCount > 0)
  {
    SortTransparentEntries(locTransparentSortBuffer, locCount);
    DrawCurrentTransparentSortedList(locTransparentSortBuffer, locCount);
  }
  if (aDrawParticlesFlag)
    KR_ParticleEmittor::ResetVertexData();
}

void KR_View::DrawCurrentTransparentSortedList(KR_TransparentEntry* const* someEntries, int aCount)
{
  KR_Render* locRender = KR_Render::GetInstance();
  KR_ParticleRender* locParticles = locRender ? locRender->GetParticleRender() : nullptr;
  BeginMeshRun();
  int i = 0;
  // Meshes are drawn one by one, while neighbouring particles or halos go out as one run, which
  // keeps the sorted order. Mesh, particle, particle, halo, mesh gives a mesh draw, a particle run
  // of 2 from index 1, one halo draw and a mesh draw.
  while (i < aCount)
  {
    const KR_TransparentEntry& locEntry = *someEntries[i];
    if (locEntry.myMesh)
    {
      KR_Mesh* locMesh = locEntry.myMesh;
      if (!locMesh->mySurface)
        KC_ERROR("KRB IS BROKEN, GAME WILL CRASH (bone has no surface): %s", locMesh->myName.GetString());
      else
        DrawMeshEntry(locMesh, locEntry.myMatrices, locEntry.myNumBoneMatrices, locEntry.myBytes[1],
                      locEntry.myDepthRangeFactor, locEntry.myColor, locEntry.myLightSetup, locEntry.myFlags,
                      locEntry.myLodSelector, locEntry.mySortKey, 0, nullptr,
                      locEntry.mySurface);
      ++i;
      continue;
    }
    int locEnd = i;
    if (locEntry.myParticle)
    {
      // The entry at i already meets this condition, so locEnd moves on by at least one and the
      // outer loop cannot stall.
      while (locEnd < aCount && !someEntries[locEnd]->myMesh && someEntries[locEnd]->myParticle)
        ++locEnd;
      if (locParticles)
        locParticles->DrawEmittorRun(someEntries, aCount, i, locEnd - i);
      i = locEnd;
      continue;
    }
    myTransparentPassHalos.RemoveAll();
    while (locEnd < aCount && !someEntries[locEnd]->myMesh && !someEntries[locEnd]->myParticle)
    {
      // An entry with neither mesh nor particle has to carry a KR_Light in myObject, as
      // AddHaloLightsAsTransparent stores it; the cast does not check this.
      if (someEntries[locEnd]->myObject)
        myTransparentPassHalos.Add(static_cast<KR_Light*>(const_cast<void*>(someEntries[locEnd]->myObject)));
      ++locEnd;
    }
    // The mesh run is closed round the halos so that they are drawn with the camera's own near and
    // far planes. The next run starts with no variant selected.
    EndMeshRun();
    DrawHalos(myTransparentPassHalos);
    BeginMeshRun();
    i = locEnd;
  }
  EndMeshRun();
}

// ---- Halos ---------------------------------------------------------------------------------

void KR_View::AddHaloLightsAsTransparent()
{
  const KC_Vector3f locCamera = GetCullingCamera()->myMatrix.GetTranslation();
  for (KR_Light* locLight : myTransparentHaloLights)
  {
    KR_TransparentEntry locEntry = {};
    // The squared distance to the culling camera, scaled by the squared LOD scale. Entries added
    // elsewhere need keys on the same scale, or halos and meshes blend in the wrong order.
    locEntry.mySortKey = (locLight->myPosition - locCamera).Length2() * myLodScale2;
    locEntry.myObject = locLight;
    locEntry.myObjectName = "halo";
    AddTransparentEntry(locEntry);
  }
  myTransparentHaloLights.RemoveAll();
}

namespace
{
  // Where a halo is drawn and in what colour.
  struct locHaloPlacement
  {
    KC_Vector3f myPosition;
    uint32_t myColor;  // ARGB
  };

  // A halo facing the camera by aFacing: full brightness beyond the light's
  // second shape value, fading to none at the first; moved towards the camera
  // by the halo offset, and faded in while the camera is nearer than that.
  locHaloPlacement locPlaceHalo(const KR_Light& aLight, float aFacing, const KC_Vector3f& aForward,
                                const KC_Vector3f& aCameraPosition)
  {
    const float locT1 = aLight.myShapeValueA;
    const float locT2 = aLight.myShapeValueB;
    float locBrightness = 255.0f;
    // With shape values 0.2 and 0.8, a facing of 0.5 gives half brightness, 127.5. DrawHalos has
    // already dropped facings below the first value, so when both values are equal this branch is
    // not reached and nothing is divided by zero.
    if (aFacing < locT2)
      locBrightness = 255.0f - (aFacing - locT2) / (locT1 - locT2) * 255.0f;
    int locChannels[3];
    for (int c = 0; c < 3; ++c)
    {
      // Light colours may exceed 1, so the product is clamped before it is packed into a byte.
      const int locValue = (int)(aLight.myColor[c] * locBrightness);
      locChannels[c] = locValue > 255 ? 255 : (locValue < 0 ? 0 : locValue);
    }
    const KC_Vector3f locToCamera = aCameraPosition - aLight.myPosition;
    // The light's depth in front of the camera plus 1: a light 9 units ahead gives 10.
    const float locK = -aForward.Dot(locToCamera) + 1.0f;
    const float locOffset = aLight.myShapeValueC;
    // The added 1 keeps the root above zero, so the division below holds even with the camera
    // right at the light.
    const float locLength4 = std::sqrt(locToCamera.Length2() + 1.0f);
    const KC_Vector3f locMoveDirection = locToCamera * (1.0f / locLength4);
    locHaloPlacement locPlaced{aLight.myPosition, 0};
    int locAlpha = 0;
    // With offset 3, a light 9 ahead has locK 10, above 5.5, and is moved the full 3 units at
    // alpha 255. One 3 ahead has locK 4 and is moved 1.5 units at alpha 127. One 1 ahead has locK
    // 2, stays in place and keeps alpha 0.
    if (locK > locOffset + 2.5f)
    {
      locPlaced.myPosition += locMoveDirection * locOffset;
      locAlpha = 255;
    }
    else if (locK > 2.5f && locOffset > 0.1f)
    {
      locPlaced.myPosition += locMoveDirection * (locK - 2.5f);
      locAlpha = (int)((locK - 2.5f) / locOffset * 255.0f);
    }
    locPlaced.myColor = uint32_t(locAlpha) << 24 | uint32_t(locChannels[0]) << 16 | uint32_t(locChannels[1]) << 8 |
                        uint32_t(locChannels[2]);
    return locPlaced;
  }

  // A camera-facing quad of half size aHalf round aViewPosition, as two
  // triangles.
  void locAddHaloQuad(KC_GrowingArray<locHaloVertex>& someVertices, KC_GrowingArray<uint16_t>& someIndices,
                      const KC_Vector3f& aViewPosition, float aHalf, uint32_t aColor)
  {
    // Indices are 16 bits wide, so one batch can address 65536 vertices, which is 16384 halos.
    const uint16_t locFirst = (uint16_t)someVertices.Count();
    const float locX = aViewPosition.x;
    const float locY = aViewPosition.y;
    const float locZ = aViewPosition.z;
    // The position is already in view space, so offsets along x and y alone make the quad face the
    // camera.
    const locHaloVertex locQuad[4] = {{locX - aHalf, locY + aHalf, locZ, aColor, 0.0f, 0.0f},
                                      {locX + aHalf, locY + aHalf, locZ, aColor, 1.0f, 0.0f},
                                      {locX + aHalf, locY - aHalf, locZ, aColor, 1.0f, 1.0f},
                                      {locX - aHalf, locY - aHalf, locZ, aColor, 0.0f, 1.0f}};
    someVertices.Add(locQuad, 4);
    // Two triangles that share the edge between corners 1 and 3.
    const uint16_t locQuadIndices[6] = {uint16_t(locFirst + 0), uint16_t(locFirst + 1), uint16_t(locFirst + 3),
                                        uint16_t(locFirst + 1), uint16_t(locFirst + 2), uint16_t(locFirst + 3)};
    someIndices.Add(locQuadIndices, 6);
  }
}

namespace
{
  // Draws the halo quads gathered so far and empties the lists.
  void locDrawHaloBatch(KR_Render& aRender, KC_GrowingArray<locHaloVertex>& someVertices,
                        KC_GrowingArray<uint16_t>& someIndices)
  {
    // Empty lists are normal: DrawHalos calls this before its first batch. When the buffers cannot
    // be filled, the batch is dropped and the lists are emptied all the same.
    if (someVertices.Count() > 0 &&
        aRender.FillDynamicVertexAndIndexBuffer(someVertices.GetBuffer(), someVertices.Count(),
                                                (int)sizeof(locHaloVertex), someIndices.GetBuffer(),
                                                someIndices.Count(), nullptr))
      aRender.DrawDynamicIndexedVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, someVertices.Count(),
                                             someIndices.Count() / 3, someVertices.Count());
    someVertices.RemoveAll();
    someIndices.RemoveAll();
  }

  // Sets up a batch of halos of aLight's surface: the depth-feather pass where
  // wanted (its width from the light's range), and room for the aRest lights
  // left.
  void locStartHaloBatch(KR_Render& aRender, KR_ParticleRender* aParticles, const KR_Light& aLight, int aRest)
  {
    KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
    int locPass = -1;
    // Lights with a range of 2 or less get no feathering of their own.
    const bool locFeather = aRender.GetSettings().myZFeather && aLight.myRange > 2.0f;
    if ((aParticles && aParticles->WantsZFeatherPass()) || locFeather)
    {
      locPass = locHooks.myFindPass ? locHooks.myFindPass(aLight.mySurfaceInstance, "ZFeatherPass") : -1;
      if (locFeather)
      {
        // The range is capped at 20, so the parameter falls from just under 2 to 0.2, before the
        // particle renderer's factor: range 8 gives 0.5, and 40 gives the same 0.2 as 20. The
        // first light of a batch decides for the whole batch.
        const float locRadius = aLight.myRange < 20.0f ? aLight.myRange : 20.0f;
        aRender.SetPixelShaderParam(4, 4.0f / locRadius * (aParticles ? aParticles->GetZFeatherFactor() : 1.0f), 0.0f,
                                    0.0f, 0.0f);
      }
    }
    aRender.SetSurface(aLight.mySurfaceInstance, 0xFF000000, -1.0f, locPass);
    // The most the remaining lights can need, at 4 vertices and 6 indices for a quad; some may be
    // skipped or fall into a later batch.
    aRender.ReserveDynamicVertexBuffer(aRest * 4 * (int)sizeof(locHaloVertex));
    aRender.ReserveDynamicIndexBuffer(aRest * 6);
  }
}

void KR_View::DrawHalos(KC_GrowingArray<KR_Light*>& someLights)
{
  if (someLights.Count() == 0)
    return;
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
  {
    // The list is emptied even when nothing can be drawn, so callers find it empty on return.
    someLights.RemoveAll();
    return;
  }
  KR_ParticleRender* locParticles = locRender->GetParticleRender();
  locRender->SetPixelShaderParam(4, 0.5f, 0.0f, 0.0f, 0.0f);
  // The quads are built in view space below, so no object or view transform may be applied to them
  // again. Mesh draws set their own transform anew.
  KR_VertexShader::ourCurrentTransform = nullptr;
  if (locParticles)
    locParticles->BeginScreenDraw();
  const float locSavedHaloDistance = myHaloDistance;
  // Applies while the halos are drawn; the saved value is put back at the end.
  myHaloDistance = 0.8f * myCamera.myFar;

  const KC_Matrix44& locCameraMatrix = myCamera.myMatrix;
  const KC_Vector3f locForward(locCameraMatrix(2, 0), locCameraMatrix(2, 1), locCameraMatrix(2, 2));
  const KC_Vector3f locCameraPosition = locCameraMatrix.GetTranslation();

  KC_GrowingArray<locHaloVertex> locVertices(0, 256, false);
  KC_GrowingArray<uint16_t> locIndices(0, 384, false);
  KR_SurfaceInstance* locBatchSurface = nullptr;
  for (int locIndex = 0; locIndex < someLights.Count(); ++locIndex)
  {
    KR_Light* locLight = someLights[locIndex];
    KC_ASSERT_TEXT(locLight->mySurfaceInstance, "li->mySurfaceInstance");
    if (!locLight->mySurfaceInstance)
      continue;
    // 1. Facing.
    const float locFacing = -locForward.Dot(locLight->myDirection);
    if (locFacing < locLight->myShapeValueA)
      continue;
    // 2. Visibility.
    if (myCamera.IsSphereOutside(locTransform(locLight->myPosition, myCullingViewProjection),
                                 locLight->myRange / 8.0f))
      continue;
    // 3 and 4. Brightness and placement.
    const locHaloPlacement locPlaced = locPlaceHalo(*locLight, locFacing, locForward, locCameraPosition);
    const KC_Vector3f locViewPosition = myViewMatrix.TransformPoint(locPlaced.myPosition);
    // 5. Batches by surface.
    if (locLight->mySurfaceInstance != locBatchSurface)
    {
      // The finished batch goes out before the new surface is set, because the draw uses the
      // surface set at that moment. Lights with the same surface share a batch when they are
      // neighbours in the list.
      locDrawHaloBatch(*locRender, locVertices, locIndices);
      locBatchSurface = locLight->mySurfaceInstance;
      locStartHaloBatch(*locRender, locParticles, *locLight, someLights.Count() - locIndex);
    }
    // 6. The quad.
    locAddHaloQuad(locVertices, locIndices, locViewPosition, locLight->myRange / 16.0f, locPlaced.myColor);
  }
  // The last batch has no surface change after it to trigger its draw.
  locDrawHaloBatch(*locRender, locVertices, locIndices);
  myHaloDistance = locSavedHaloDistance;
  someLights.RemoveAll();
}

// ---- Sorting dump ---------------------------------------------------------------------------

void KR_View::WriteSortingDump(KR_CacheEntry* const* someEntries, int aCount)
{
  const char* locPath = "Debug\\sorting.txt";
  KF_File::CreateDirectoryForFile(locPath);
  KF_File locFile;
  // Opened for appending, so several passes or views of the same frame follow each other in one
  // file.
  if (!locFile.Open(locPath, KF_File::OPEN_APPEND))
  {
    KC_ERROR("TECHTEAM: Could not open %s for the sorting dump", locPath);
    return;
  }
  KC_String locText;
  locText.Format("------ new pass begins (frame id: %d)------\n", KR_FrameClock::GetFrameNumber());
  locText += "VS COMPVS LSV MESH TEX LLTEX MESHNAME";
  locText += KC_String(83, ' ');
  locText += "BATCH   SURFACE_TEXTURE_ID_STRING\n";
  bool locFirst = true;
  uint32_t locPreviousKey = 0;
  for (int i = 0; i < aCount; ++i)
  {
    const KR_CacheEntry& locEntry = *someEntries[i];
    if (!locEntry.myMesh)
      continue;
    const uint32_t locKey = locEntry.mySortKey;
    // A blank line marks a change of key, so lines that stand together share their whole sort key.
    if (!locFirst && locKey != locPreviousKey)
      locText += "\n";
    locFirst = false;
    locPreviousKey = locKey;
    const char* locName = locEntry.myMesh->myName.IsEmpty() ? "UNKNOWN" : locEntry.myMesh->myName.GetString();
    KC_String locLine;
    typedef KR_SortKey K;
    // A key built from shader kind 2, format 5, material 7 and texture id 0x13 with 3 lights
    // prints as 2, 5, 4, 7, 18, 0. The 4 is (5 - 3) one bit up in its field, and 18 is 0x13 with
    // its lowest bit cleared.
    locLine.Format("%2d %6d %3d %4d %3d %d %-90s \n", K::Field(locKey, K::KIND_SHIFT, K::KIND_MASK),
                   K::Field(locKey, K::FORMAT_SHIFT, K::FORMAT_MASK), K::Field(locKey, K::LSV_SHIFT, K::LSV_MASK),
                   K::Field(locKey, K::MATERIAL_SHIFT, K::MATERIAL_MASK), K::Field(locKey, 0, K::TEXTURE_MASK),
                   K::Field(locKey, 0, K::LOW_LOD_MASK), locName);
    locText += locLine;
  }
  locText += "\n";
  // The text is gathered first and written in one go. Close is checked too, and it is not called
  // when Write has already failed.
  if (!locFile.Write(locText.GetString(), (uint32_t)locText.GetLength()) || !locFile.Close())
    KC_ERROR("TECHTEAM: Could not write the sorting dump %s", locPath);
}
