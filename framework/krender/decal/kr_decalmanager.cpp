/*
 * Draws decals in world space from a tree that owns its parts: the manager holds surfaces, a
 * surface holds groups sorted by id, and a group holds decals with their vertex and index arrays.
 * Render narrows in on one frame: it shifts the camera planes, lets UpdateFades delete expired
 * decals and set culling flags and vertex colours, then has DrawSurface batch what is left.
 * Surfaces keep their own decal count, so code that deletes decals must lower myNumDecals as well.
 * Time fades are derived from start time and lifetime, so starting a fade early just means moving
 * the start time back.
 */
#include "kr_decalmanager.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "ki_time.h"
#include "kr_camera.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_surfacehooks.h"
#include "kr_templateobject.h"
#include "kr_texture.h"
#include "kr_vertex.h"
#include "kr_vertexshader.h"
#include "kr_view.h"

#include <cmath>
#include <cstring>

KR_DecalManager* KR_DecalManager::ourInstance = nullptr;
// A decal of size s starts to fade with distance at ourFadeDistBase + s * ourFadeDistScale, so
// larger decals stay visible from further away.
float KR_DecalManager::ourFadeDistBase = 50.0f;
float KR_DecalManager::ourFadeDistScale = 40.0f;
int KR_DecalManager::ourVertexReuseMaxTraverse = 30;
// Fraction of the near distance by which Render moves both camera planes. This shifts the decals'
// depth slightly against geometry drawn with the unmoved planes.
float KR_DecalManager::ourZPlaneZBias = 0.00066666672f;
bool KR_DecalManager::ourCullDisplay = false;
// Refreshed at most once per frame, before that frame's expired decals are removed. The vertex and
// triangle counts below restart with each Render call instead.
int KR_DecalManager::ourTotalCount = 0;
int KR_DecalManager::ourVertexCount = 0;
int KR_DecalManager::ourTriangleCount = 0;

namespace
{
  // Upper limit of the time a decal takes to fade out, in the unit of KI_Time::ourCurrentTime;
  // short-lived decals use 85% of their lifetime instead.
  const float locMaxFade = 2.5f;

  // Saves the view camera's near and far planes and pushes both out by
  // near x bias; the destructor puts them back.
  class KR_DepthBias
  {
  public:
    explicit KR_DepthBias(float aBias) : myCamera(KR_View::ourCurrentView ? &KR_View::ourCurrentView->myCamera : nullptr)
    {
      if (!myCamera)
        return;
      myNear = myCamera->myNear;
      myFar = myCamera->myFar;
      // Both planes move by the same amount, so the distance between them is unchanged. With no
      // current view the pointer is null and neither constructor nor destructor does anything.
      myCamera->SetNearFar(myNear + myNear * aBias, myFar + myNear * aBias);
    }
    ~KR_DepthBias()
    {
      if (myCamera)
        myCamera->SetNearFar(myNear, myFar);
    }

  private:
    KR_Camera* myCamera;
    float myNear = 0.0f;
    float myFar = 0.0f;
  };
}

// A negative lifetime marks a decal that does not expire, and a bone of -1 means that none is set.
KR_Decal::KR_Decal()
  : myGroupId(0), mySurface(nullptr), myObject(nullptr), myBone(-1), myLastBone(-1), mySize(0.0f), myStartTime(0.0f),
    myLifeTime(-1.0f), myIsCulled(false), myPosition(0.0f, 0.0f, 0.0f), myVertices(nullptr), myNumVertices(0),
    myIndices(nullptr), myNumIndices(0)
{
}

// The decal owns both arrays, so they must come from new[] and must not be shared between decals.
KR_Decal::~KR_Decal()
{
  delete[] myVertices;
  delete[] myIndices;
}

KR_DecalGroup::KR_DecalGroup()
  : myGroupId(0), myIsSkinned(false), myFirstBone(-1), myLastBone(-1), myObject(nullptr), myIsVisible(true), myAlpha(1.0f),
    myDecals(4, 32, false)
{
}

KR_DecalGroup::~KR_DecalGroup()
{
  for (KR_Decal* locDecal : myDecals)
    delete locDecal;
}

KR_DecalSurface::KR_DecalSurface()
  : myId(0), myMaxDecals(1024), myNumDecals(0), myParam(32), myVertexShader(nullptr), myCompiledVertexShader(nullptr),
    myIsNormalMap(false), mySurfaceInstance(nullptr), myDecalGroups(32, 32, false)
{
}

// The variant is handed back before the shader itself, because ReleaseVariant is called on that
// shader. Deleting the groups deletes their decals too.
KR_DecalSurface::~KR_DecalSurface()
{
  for (KR_DecalGroup* locGroup : myDecalGroups)
    delete locGroup;
  if (myVertexShader && myCompiledVertexShader)
    myVertexShader->ReleaseVariant(myCompiledVertexShader);
  if (myVertexShader)
    myVertexShader->Release();
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  if (mySurfaceInstance && locHooks.myDestroyInstance)
    locHooks.myDestroyInstance(mySurfaceInstance);
}

// Binary search for the lowest index with this id, or -1 if there is none. It relies on the order
// InsertGroup keeps. With ids 3, 5, 5, 9, a search for 5 returns 1, and further groups of the same
// id follow directly after it.
int KR_DecalSurface::FindFirstGroup(int aGroupId) const
{
  int locLow = 0, locHigh = myDecalGroups.Count();
  while (locLow < locHigh)
  {
    const int locMiddle = (locLow + locHigh) / 2;
    if (myDecalGroups[locMiddle]->myGroupId < aGroupId)
      locLow = locMiddle + 1;
    else
      locHigh = locMiddle;
  }
  return locLow < myDecalGroups.Count() && myDecalGroups[locLow]->myGroupId == aGroupId ? locLow : -1;
}

// Inserts behind groups of an equal id, which keeps the array sorted for FindFirstGroup and leaves
// equal ids in order of insertion: adding 5 to 3, 5, 5, 9 puts it at index 3. The surface owns the
// returned group. If the array cannot take it, the group is deleted and the result is null.
KR_DecalGroup* KR_DecalSurface::InsertGroup(int aGroupId)
{
  int locAt = 0;
  while (locAt < myDecalGroups.Count() && myDecalGroups[locAt]->myGroupId <= aGroupId)
    ++locAt;
  KR_DecalGroup* locGroup = new KR_DecalGroup();
  locGroup->myGroupId = aGroupId;
  if (!myDecalGroups.InsertItemAtIndex(locAt, locGroup))
  {
    delete locGroup;
    return nullptr;
  }
  return locGroup;
}

KR_DecalManager::KR_DecalManager()
  : myNextSurfaceId(0), myNumPaletteMatrices(0), myLastFadeFrame(-1), mySurfaceTextureBytes(0)
{
}

// Each surface gives back its shader and surface instance as it is deleted, so the shaders and
// surface hooks must still be usable when the manager is destroyed.
KR_DecalManager::~KR_DecalManager()
{
  for (KR_DecalSurface* locSurface : mySurfaces)
    delete locSurface;
}

bool KR_DecalManager::Init()
{
  return mySurfaces.Init(2, 2, false) && myClipPolygon.Init(16, 8, false) && myClipOutput.Init(16, 8, false) &&
         myBuildVertices.Init(32, 16, false) && myBuildIndices.Init(32, 16, false);
}

// Calling this again while an instance exists changes nothing and succeeds. If a work array cannot
// be made, the half-built instance is removed, so ourInstance is either null or fully initialised.
bool KR_DecalManager::Create()
{
  if (ourInstance)
    return true;
  ourInstance = new KR_DecalManager();
  if (!ourInstance->Init())
  {
    KC_ERROR("The decal manager could not make its work arrays");
    delete ourInstance;
    ourInstance = nullptr;
    return false;
  }
  return true;
}

void KR_DecalManager::Destroy()
{
  delete ourInstance;
  ourInstance = nullptr;
}

// Returns the id of the new surface, or -1 when no surface instance can be made. A null texture
// name asks for an instance without a texture, and a null shader name selects NORMAL_MESH.
int KR_DecalManager::AddSurface(const char* aSurfaceName, const char* aTextureName, int aMaxDecals, int aParam,
                                const char* aShaderName)
{
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  KR_Texture* locTexture = aTextureName ? KR_Texture::GetTexture(aTextureName, KR_Texture::KIND_DEFAULT, 0, nullptr) : nullptr;
  KR_SurfaceInstance* locInstance =
    locHooks.myGetInstanceWithTexture ? locHooks.myGetInstanceWithTexture(aSurfaceName, locTexture) : nullptr;
  // The reference taken by GetTexture is dropped here, ahead of the failure check, so that both
  // outcomes release it.
  if (locTexture)
    locTexture->Release();
  if (!locInstance)
  {
    KC_ERROR("Decal surface %s with texture %s cannot be made", aSurfaceName ? aSurfaceName : "(null)",
             aTextureName ? aTextureName : "(null)");
    return -1;
  }
  KR_DecalSurface* locSurface = new KR_DecalSurface();
  // Ids count upwards and are not handed out again after RemoveSurface. They are not array
  // indices, since removal shifts the array, so lookups go through FindSurface and an old id
  // simply finds nothing.
  locSurface->myId = (uint32_t)myNextSurfaceId++;
  locSurface->myMaxDecals = aMaxDecals;
  locSurface->myParam = aParam;
  locSurface->mySurfaceInstance = locInstance;
  const char* locShaderName = aShaderName ? aShaderName : "NORMAL_MESH";
  locSurface->myVertexShader = KR_VertexShader::GetShader(locShaderName);
  if (strcmp(locShaderName, "NORMAL_MAP") == 0)
  {
    // Decals have no normal-map variant.
    KC_ASSERT(0);
    locSurface->myIsNormalMap = true;
  }
  else if (locSurface->myVertexShader)
  {
    KR_VertexShaderSetupData locSetup;
    locSetup.myVertexFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1;
    locSurface->myCompiledVertexShader = locSurface->myVertexShader->CreateVariant(locSetup);
  }
  KC_ASSERT(locSurface->myVertexShader && locSurface->myCompiledVertexShader);
  mySurfaces.Add(locSurface);
  return (int)locSurface->myId;
}

KR_DecalSurface* KR_DecalManager::FindSurface(int anId) const
{
  for (KR_DecalSurface* locSurface : mySurfaces)
    if ((int)locSurface->myId == anId)
      return locSurface;
  return nullptr;
}

void KR_DecalManager::RemoveSurface(int anId)
{
  for (int i = 0; i < mySurfaces.Count(); ++i)
    if ((int)mySurfaces[i]->myId == anId)
    {
      delete mySurfaces[i];
      mySurfaces.RemoveAtIndex(i);
      return;
    }
}

// aSize must have room for two ints, width then height. Both stay 0 if the id is unknown or the
// surface has no first texture.
void KR_DecalManager::GetSurfaceTextureSize(int anId, int* aSize) const
{
  aSize[0] = aSize[1] = 0;
  KR_DecalSurface* locSurface = FindSurface(anId);
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  KR_Texture* locTexture =
    locSurface && locHooks.myGetFirstTexture ? locHooks.myGetFirstTexture(locSurface->mySurfaceInstance) : nullptr;
  if (locTexture)
  {
    aSize[0] = locTexture->GetSourceWidth();
    aSize[1] = locTexture->GetSourceHeight();
  }
}

// Adds 80 bytes per decal, 28 per vertex and 2 per index, so a quad with 4 vertices and 6 indices
// counts 80 + 112 + 12 = 204. Groups, surfaces and spare array space are not included.
int KR_DecalManager::GetMeshMemory() const
{
  int locBytes = 0;
  for (const KR_DecalSurface* locSurface : mySurfaces)
    for (const KR_DecalGroup* locGroup : locSurface->myDecalGroups)
      for (const KR_Decal* locDecal : locGroup->myDecals)
        locBytes += 80 + 28 * locDecal->myNumVertices + 2 * locDecal->myNumIndices;
  return locBytes;
}

// Several groups, on one surface or on many, can share an id, and all of them are changed. An
// alpha of zero or less leaves the group's present alpha alone, so visibility can be switched
// without knowing it.
void KR_DecalManager::SetGroupVisible(int aGroupId, bool aVisible, float anAlpha)
{
  for (KR_DecalSurface* locSurface : mySurfaces)
    for (KR_DecalGroup* locGroup : locSurface->myDecalGroups)
      if (locGroup->myGroupId == aGroupId)
      {
        locGroup->myIsVisible = aVisible;
        if (anAlpha > 0.0f)
          locGroup->myAlpha = anAlpha;
      }
}

void KR_DecalManager::RemoveGroups(int aGroupId)
{
  // Runs from the end so that removing a group does not move those still to be visited. The decal
  // count is lowered first, while the group still exists to be counted.
  for (KR_DecalSurface* locSurface : mySurfaces)
    for (int i = locSurface->myDecalGroups.Count() - 1; i >= 0; --i)
      if (locSurface->myDecalGroups[i]->myGroupId == aGroupId)
      {
        locSurface->myNumDecals -= locSurface->myDecalGroups[i]->myDecals.Count();
        delete locSurface->myDecalGroups[i];
        locSurface->myDecalGroups.RemoveAtIndex(i);
      }
}

// Unlike RemoveGroups, this keeps the emptied groups with their object, bones, visibility and
// alpha, so pointers to them stay valid.
void KR_DecalManager::RemoveGroupDecals(int aGroupId)
{
  for (KR_DecalSurface* locSurface : mySurfaces)
    for (KR_DecalGroup* locGroup : locSurface->myDecalGroups)
      if (locGroup->myGroupId == aGroupId)
      {
        locSurface->myNumDecals -= locGroup->myDecals.Count();
        for (KR_Decal* locDecal : locGroup->myDecals)
          delete locDecal;
        locGroup->myDecals.RemoveAll();
      }
}

void KR_DecalManager::RemoveAllDecals()
{
  for (KR_DecalSurface* locSurface : mySurfaces)
  {
    for (KR_DecalGroup* locGroup : locSurface->myDecalGroups)
    {
      for (KR_Decal* locDecal : locGroup->myDecals)
        delete locDecal;
      locGroup->myDecals.RemoveAll();
    }
    locSurface->myNumDecals = 0;
  }
}

// Removes a whole group if the group or even one of its decals follows the object, including
// decals in it that follow something else. Groups and decals hold plain pointers that drawing
// dereferences, so this has to run before the object is destroyed. A null argument matches groups
// that have no object.
void KR_DecalManager::RemoveObjectGroups(const KR_MainObject* anObject)
{
  for (KR_DecalSurface* locSurface : mySurfaces)
    for (int i = locSurface->myDecalGroups.Count() - 1; i >= 0; --i)
    {
      KR_DecalGroup* locGroup = locSurface->myDecalGroups[i];
      bool locFollows = locGroup->myObject == anObject;
      for (const KR_Decal* locDecal : locGroup->myDecals)
        locFollows = locFollows || locDecal->myObject == anObject;
      if (!locFollows)
        continue;
      locSurface->myNumDecals -= locGroup->myDecals.Count();
      delete locGroup;
      locSurface->myDecalGroups.RemoveAtIndex(i);
    }
}

// Returns 1 until the last D time units of the lifetime, then falls linearly to 0. For a lifetime
// of 10, D is 2.5, so the fade begins at age 7.5 and gives 0.5 at age 8.75; for a lifetime of 2, D
// is 1.7 and it begins at 0.3. Past the lifetime the result is negative. The D > 0 test avoids
// dividing by zero when the lifetime is 0.
float KR_DecalManager::GetFadeFactor(const KR_Decal& aDecal, float aNow)
{
  if (aDecal.myLifeTime < 0.0f)
    return 1.0f;
  const float L = aDecal.myLifeTime;
  const float D = std::fmin(0.85f * L, locMaxFade);
  const float e = aNow - aDecal.myStartTime;
  if (e > L - D && D > 0.0f)
    return 1.0f - (e - (L - D)) / D;
  return 1.0f;
}

void KR_DecalManager::StartFade(KR_Decal& aDecal, float aNow)
{
  const float L = aDecal.myLifeTime;
  aDecal.myStartTime = aNow - L + std::fmin(0.85f * L, locMaxFade) - 0.001f;
}

void KR_DecalManager::FadeDecalsNear(const KC_Vector3f& aPoint, float aRadius)
{
  const float locNow = KI_Time::ourCurrentTime;
  for (KR_DecalSurface* locSurface : mySurfaces)
    for (KR_DecalGroup* locGroup : locSurface->myDecalGroups)
      for (KR_Decal* locDecal : locGroup->myDecals)
      {
        // Half the size serves as the decal's own radius: with aRadius 2 and size 1, decals whose
        // position is closer than 2.5 are affected.
        if ((locDecal->myPosition - aPoint).Length() >= aRadius + locDecal->mySize * 0.5f)
          continue;
        if (locDecal->myLifeTime < 0.0f)
          locDecal->myLifeTime = 10.0f;
        // A decal that is already fading keeps its progress; restarting it would make it brighten
        // again.
        if (GetFadeFactor(*locDecal, locNow) >= 1.0f)
          StartFade(*locDecal, locNow);
      }
}

// Starts at most one fade per call and deletes nothing. myNumDecals drops only when UpdateFades
// removes the expired decal, so a surface can stay above myMaxDecals for the length of a fade.
void KR_DecalManager::MakeRoom(KR_DecalSurface& aSurface, float aNow)
{
  if (aSurface.myNumDecals <= aSurface.myMaxDecals)
    return;
  KR_Decal* locOldest = nullptr;
  for (KR_DecalGroup* locGroup : aSurface.myDecalGroups)
    for (int i = locGroup->myDecals.Count() - 1; i >= 0; --i)
    {
      KR_Decal* locDecal = locGroup->myDecals[i];
      // Decals already fading are passed over, so repeated calls while the surface is too full
      // pick different decals.
      if (locDecal->myLifeTime < 0.0f || GetFadeFactor(*locDecal, aNow) < 1.0f)
        continue;
      if (!locOldest || locDecal->myStartTime < locOldest->myStartTime)
        locOldest = locDecal;
    }
  // Reached when no timed decal is at full strength, for example when all are permanent. The first
  // decal found gets a finite lifetime, which StartFade needs; with 10 it is gone about 2.5 time
  // units later.
  if (!locOldest)
    for (KR_DecalGroup* locGroup : aSurface.myDecalGroups)
      if (locGroup->myDecals.Count() > 0)
      {
        locOldest = locGroup->myDecals[0];
        locOldest->myLifeTime = 10.0f;
        break;
      }
  if (locOldest)
    StartFade(*locOldest, aNow);
}

void KR_DecalManager::FreeWorkArrays()
{
  myClipPolygon.Reinit(0, 8, false);
  myClipOutput.Reinit(0, 8, false);
  myBuildVertices.Reinit(0, 16, false);
  myBuildIndices.Reinit(0, 16, false);
}

// An object with a render count of 0 hides its group whatever the visible flag says; a group
// without an object depends on the flag alone.
bool KR_DecalManager::IsGroupHidden(const KR_DecalGroup& aGroup) const
{
  return !aGroup.myIsVisible || (aGroup.myObject && aGroup.myObject->myRenderCount == 0);
}

void KR_DecalManager::UpdateFades()
{
  const int locFrame = KR_Render::ourFrameCount;
  // Further Render calls in the same frame reuse the first call's results, so distance fades and
  // culling follow the camera that was current then.
  if (locFrame == myLastFadeFrame)
    return;
  myLastFadeFrame = locFrame;
  ourTotalCount = 0;
  for (const KR_DecalSurface* locSurface : mySurfaces)
    ourTotalCount += locSurface->myNumDecals;
  const KC_Vector3f locCamera =
    KR_View::ourCurrentView ? KR_View::ourCurrentView->myCamera.myMatrix.GetTranslation() : KC_Vector3f(0.0f, 0.0f, 0.0f);
  const float locNow = KI_Time::ourCurrentTime;
  for (KR_DecalSurface* locSurface : mySurfaces)
    for (KR_DecalGroup* locGroup : locSurface->myDecalGroups)
    {
      const bool locHidden = IsGroupHidden(*locGroup);
      // Hidden groups are handled only once in 64 frames, when the low six bits of id and frame
      // agree, which spreads the work: group 5 has its turn in frames 5, 69 and 133. They still
      // need turns so that their expired decals are freed.
      if (locHidden && ((locGroup->myGroupId ^ locFrame) & 63) != 0)
        continue;
      // Goes from the end because expired decals are removed inside the loop, which must not
      // disturb the indices still to come.
      for (int i = locGroup->myDecals.Count() - 1; i >= 0; --i)
      {
        KR_Decal* locDecal = locGroup->myDecals[i];
        if (locDecal->myLifeTime >= 0.0f && locNow > locDecal->myStartTime + locDecal->myLifeTime)
        {
          delete locDecal;
          locGroup->myDecals.RemoveCyclicAtIndex(i);
          --locSurface->myNumDecals;
          continue;
        }
        if (locHidden)
        {
          locDecal->myIsCulled = true;
          continue;
        }
        float a = GetFadeFactor(*locDecal, locNow) * locGroup->myAlpha;
        const float d = (locDecal->myPosition - locCamera).Length();
        // Full strength up to distance s, gone beyond f. With the default settings a decal of size
        // 1 has s = 90 and f = 148, so at distance 119 its alpha is halved. Because f exceeds s by
        // at least ourFadeDistBase, the division below has a positive divisor with those settings.
        const float s = locDecal->mySize * ourFadeDistScale + ourFadeDistBase;
        const float f = locDecal->mySize * ourFadeDistScale * 0.2f + ourFadeDistBase + s;
        const bool locWasCulled = locDecal->myIsCulled;
        if (d > f)
        {
          locDecal->myIsCulled = true;
          continue;
        }
        locDecal->myIsCulled = false;
        if (d > s)
          a *= 1.0f - (d - s) / (f - s);
        // Decals at full strength skip the vertex writes. One that was culled until now is written
        // regardless, since its colours may date from before it was culled.
        if (a < 0.999f || locWasCulled)
        {
          const float locClamped = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
          // Alpha goes into the top byte and the colour stays white: 0.5 gives 127, so 0x7FFFFFFF.
          const uint32_t locColor = ((uint32_t)(int)(locClamped * 255.0f) << 24) | 0xFFFFFFu;
          for (int v = 0; v < locDecal->myNumVertices; ++v)
            locDecal->myVertices[v].myColor = locColor;
        }
      }
    }
}

void KR_DecalManager::Render()
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return;
  // Has to live until the end of the function, as its destructor restores the camera planes after
  // the last surface is drawn.
  KR_DepthBias locBias(ourZPlaneZBias);
  ourVertexCount = ourTriangleCount = 0;
  KR_RenderStates locStates;
  locStates.myDepthWrite = false;
  locRender->ApplyRenderStates(locStates, 0xFFFFFFFFu);
  // Must come before the drawing, which reads the culling flags and vertex colours set here.
  UpdateFades();
  for (KR_DecalSurface* locSurface : mySurfaces)
    DrawSurface(*locSurface);
}

namespace
{
  // The bone matrices a skinned group's vertices follow, from its first bone
  // to its last (the identity for a bone the object lacks); none for a group
  // that is not skinned.
  void locGroupPalette(const KR_DecalGroup& aGroup, KC_GrowingArray<KC_Matrix44>& aPalette)
  {
    if (!aGroup.myIsSkinned || !aGroup.myObject || !aGroup.myObject->GetTemplate())
      return;
    const KR_TemplateObject* locTemplate = aGroup.myObject->GetTemplate();
    aPalette.Reinit(aGroup.myLastBone - aGroup.myFirstBone + 1, 16);
    // A missing bone still takes up an entry, because vertices address the palette by position:
    // with bones 5 to 8, index 2 has to mean bone 7.
    for (int b = aGroup.myFirstBone; b <= aGroup.myLastBone; ++b)
      if (b >= 0 && b < locTemplate->GetNumBones() && b < aGroup.myObject->GetNumBones())
        aPalette.Add(locTemplate->GetBone(b).myMatrix * aGroup.myObject->GetBoneMatrix(b));
      else
        aPalette.Add(KC_Matrix44::Identity());
  }
}

void KR_DecalManager::DrawSurface(KR_DecalSurface& aSurface)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (aSurface.myVertexShader && aSurface.myCompiledVertexShader)
  {
    // Decal vertices are in world space: the program takes the current
    // view's matrices, with no bones.
    const KR_View* locView = KR_View::ourCurrentView;
    // These are static members, so they are set before Prepare rather than left at whatever an
    // earlier draw put there.
    KR_VertexShader::ourNumBones = 0;
    KR_VertexShader::ourCurrentTransform = locView ? &locView->myViewMatrix : nullptr;
    aSurface.myVertexShader->SelectVariant(aSurface.myCompiledVertexShader);
    aSurface.myVertexShader->Prepare(nullptr);
  }
  locRender->SetSurface(aSurface.mySurfaceInstance, 0xFFFFFFFFu, -1.0f, -1);

  // A batch never passes MAX_BATCH_VERTICES (it is drawn first), so the
  // vertex list never grows; the index list grows in steps.
  KC_GrowingArray<KR_DecalVertex> locVertices(MAX_BATCH_VERTICES, MAX_BATCH_VERTICES, false);
  KC_GrowingArray<uint16_t> locIndices(0, 4096, false);
  // Draws and empties the current batch. With nothing collected it returns early, so a surface
  // whose decals are all culled issues no draw call.
  auto locFlush = [&]() {
    if (locVertices.Count() == 0)
      return;
    int locStart = 0;
    if (locRender->FillDynamicVertexAndIndexBuffer(locVertices.GetBuffer(), locVertices.Count(), (int)sizeof(KR_DecalVertex),
                                                   locIndices.GetBuffer(), locIndices.Count(), &locStart))
      locRender->DrawDynamicIndexedVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, locVertices.Count(),
                                                locIndices.Count() / 3, 0);
    else
      KC_ERROR("Decals: the dynamic buffers cannot take a batch of %d vertices", locVertices.Count());
    ourVertexCount += locVertices.Count();
    ourTriangleCount += locIndices.Count() / 3;
    locVertices.RemoveAll();
    locIndices.RemoveAll();
  };

  const int locFrame = KR_Render::ourFrameCount;
  for (KR_DecalGroup* locGroup : aSurface.myDecalGroups)
  {
    // With ourCullDisplay on, hidden groups are no longer skipped; instead the groups blink, drawn
    // in frames 4 to 7, left out in 8 to 11, and so on. Decals marked as culled stay out in either
    // mode.
    if (ourCullDisplay ? (locFrame & 4) == 0 : IsGroupHidden(*locGroup))
      continue;
    KC_GrowingArray<KC_Matrix44> locPalette;
    locGroupPalette(*locGroup, locPalette);
    for (KR_Decal* locDecal : locGroup->myDecals)
    {
      if (locDecal->myIsCulled)
        continue;
      // A decal that no batch can hold is left out; the others still draw.
      if (locDecal->myNumVertices > MAX_BATCH_VERTICES || locDecal->myNumIndices > MAX_BATCH_INDICES)
      {
        KC_ERROR("A decal of %d vertices does not fit a batch of %d and is not drawn", locDecal->myNumVertices,
                 (int)MAX_BATCH_VERTICES);
        continue;
      }
      // Vertices and indices have separate limits, and reaching either one ends the batch. The
      // size check above guarantees that the decal fits once the batch is empty.
      if (locVertices.Count() + locDecal->myNumVertices > MAX_BATCH_VERTICES ||
          locIndices.Count() + locDecal->myNumIndices > MAX_BATCH_INDICES)
        locFlush();
      // Read after the possible flush, which sets the count back to 0; taken earlier, it would
      // point the indices at vertices of the batch already drawn.
      const int locBase = locVertices.Count();
      for (int v = 0; v < locDecal->myNumVertices; ++v)
      {
        // Works on a copy: the stored position stays relative to its bone and is transformed
        // afresh in each draw, so the decal follows the animation.
        KR_DecalVertex locVertex = locDecal->myVertices[v];
        if (locDecal->myObject)
        {
          const KC_Matrix44* locMatrix = nullptr;
          // A decal with a bone but no last bone follows that single bone of its object. Otherwise
          // each vertex picks its own matrix from the group's palette, counted from the group's
          // first bone. Where neither applies, the position is used as stored.
          if (locDecal->myLastBone < 0 && locDecal->myBone >= 0 && locDecal->myBone < locDecal->myObject->GetNumBones())
            locMatrix = &locDecal->myObject->GetBoneMatrix(locDecal->myBone);
          else if (locVertex.myBone >= 0 && locVertex.myBone < locPalette.Count())
            locMatrix = &locPalette[locVertex.myBone];
          if (locMatrix)
          {
            const KC_Vector3f p =
              locMatrix->TransformPoint(KC_Vector3f(locVertex.myPosition[0], locVertex.myPosition[1], locVertex.myPosition[2]));
            locVertex.myPosition[0] = p.x, locVertex.myPosition[1] = p.y, locVertex.myPosition[2] = p.z;
          }
        }
        locVertices.Add(locVertex);
      }
      for (int i = 0; i < locDecal->myNumIndices; ++i)
        locIndices.Add((uint16_t)(locDecal->myIndices[i] + locBase));
    }
  }
  // Draws the last, partly filled batch, which no following decal would push out.
  locFlush();
}
