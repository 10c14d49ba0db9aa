// Drawing a main object: handing its bone meshes to the current view, or
// straight to their vertex shaders for immediate draws, with colour, fade,
// level of detail and the draw flags. The update half is kr_mainobject.cpp.
#include "kr_mainobject.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "ki_time.h"
#include "kr_compoundparticleemitter.h"
#include "kr_genericparticleemitter.h"
#include "kr_mesh.h"
#include "kr_sharedparticledata.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_templateobject.h"
#include "kr_vertexshader.h"
#include "kr_view.h"

#include <cmath>
#include <cstring>

// The derived scale keeps the value the fades were tuned with.
static_assert(KR_MainObject::FADE_SCALE == 1.6666666f, "the fade scale moved");

namespace
{
  // Particles alive in an emitter and, for a compound one, its sub-emitters.
  int locCountParticles(KR_ParticleEmittor* anEmitter)
  {
    KR_SharedParticleData* locData = anEmitter->GetData();
    if (!locData)
      return 0;
    if (locData->GetType() == KR_PARTICLEEMITTORTYPE_GENERIC)
      return static_cast<KR_GenericParticleEmittor*>(anEmitter)->myNumParticles;
    int locCount = 0;
    for (KR_ParticleEmittor* locSub : static_cast<KR_CompoundParticleEmittor*>(anEmitter)->mySubEmittors)
      if (locSub)
        locCount += locCountParticles(locSub);
    return locCount;
  }
}

namespace
{
  float locDistanceSquared(const KC_Vector3f& a, const KC_Vector3f& b)
  {
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
  }

  KC_Vector3f locRow(const KC_Matrix44& aMatrix, int aRow)
  {
    return KC_Vector3f(aMatrix(aRow, 0), aMatrix(aRow, 1), aMatrix(aRow, 2));
  }

  // LOD 0 without LODs; the last one at or past its distance; else the first
  // whose distance reaches aDistanceSquared.
  int locChooseLod(const KR_Mesh& aMesh, float aDistanceSquared)
  {
    const int locNumLods = int(aMesh.myNumLods);
    if (locNumLods <= 0 || !aMesh.myLods)
      return 0;
    const float locLastLimit = aMesh.myLods[locNumLods - 1].myLodDistance;
    if (aDistanceSquared >= locLastLimit * locLastLimit)
      return locNumLods - 1;
    for (int l = 0; l < locNumLods; ++l)
      if (aMesh.myLods[l].myLodDistance * aMesh.myLods[l].myLodDistance >= aDistanceSquared)
        return l;
    return 0;
  }

  // What an immediate draw of one bone or run takes besides its matrices.
  struct locImmediateDraw
  {
    KR_SurfaceInstance* mySurface;
    uint32_t myColor;
    KR_LightSetup* myLights;
    int myLod;
    float myDistanceSquared;
    // The bone's time in its state (seconds): an animated level's frame
    // follows it.
    float myTimeInState;
  };

  // Draws a mesh at once through its vertex shader: rigid with its world
  // matrix, or a run with one matrix per bone the LOD draws (someUsed marks
  // them; null: all), with the bones' colours when someColors is given. A
  // depth bias moves the camera's near and far planes for this draw only.
  bool locDrawNow(KR_Mesh& aMesh, const KC_Matrix44* someMatrices, const uint32_t* someColors, int aRunLength,
                  const uint8_t* someUsed, const locImmediateDraw& aDraw, KR_View* aView, float aDepthBias)
  {
    KC_ASSERT(!aMesh.myDontCacheNM && "0 && \"dontCacheNM!\"");
    KR_VertexShader* locShader = aMesh.myVertexShader;
    if (!locShader)
      return false;
    int locNumMatrices = 0;
    for (int b = 0; b < aRunLength; ++b)
    {
      if (someUsed && !(b < aMesh.myBoneLodNumBones && someUsed[b]))
        continue;
      if (locNumMatrices >= KR_VertexShader::MAX_BONE_MATRICES)
      {
        KC_ERROR("TOO MANY BONES! (Mesh: %s)", aMesh.myName.GetString());
        return false;
      }
      if (someColors)
        KR_VertexShader::ourBoneColors[locNumMatrices] = someColors[b] & 0x00FFFFFF;
      KR_VertexShader::ourBoneMatrices[locNumMatrices++] = aView ? someMatrices[b] * aView->myViewMatrix : someMatrices[b];
    }
    locShader->SelectVariant(aMesh.myCompiledVertexShader);
    KR_VertexShader::ourNumBones = locNumMatrices;
    // A rigid mesh draws with its one matrix as the current transform (object
    // to camera), as the view's own draws give it; without it the shader
    // would place the mesh by whatever transform an earlier draw left.
    const KC_Matrix44* locPreviousTransform = KR_VertexShader::ourCurrentTransform;
    KC_Matrix44 locObjectView;
    if (aRunLength == 0)
    {
      locObjectView = aView ? someMatrices[0] * aView->myViewMatrix : someMatrices[0];
      KR_VertexShader::ourCurrentTransform = &locObjectView;
    }
    KR_VertexShader::ourCurrentObject = someMatrices;
    KR_VertexShader::ourCurrentLightSetup = aDraw.myLights;
    KR_VertexShader::ourAnimationTime = aDraw.myTimeInState;
    KR_Camera* locCamera = aView ? &aView->myCamera : nullptr;
    const bool locBiased = locCamera && aDepthBias != 0.0f;
    KR_Camera locSaved;
    if (locBiased)
    {
      locSaved = *locCamera;
      locCamera->SetNearFar(locSaved.myNear * (1.0f + aDepthBias), locSaved.myFar + locSaved.myNear * aDepthBias);
    }
    KR_Render* locRender = KR_Render::GetInstance();
    if (locRender)
      locRender->SetSurface(aDraw.mySurface, aDraw.myColor, -1.0f, -1);
    locShader->Prepare(nullptr);
    locShader->DrawMesh(&aMesh, aDraw.myLod, aDraw.myDistanceSquared);
    KR_VertexShader::ourNumBones = 0;
    if (aRunLength == 0)
      KR_VertexShader::ourCurrentTransform = locPreviousTransform;
    if (locBiased)
      *locCamera = locSaved;
    return true;
  }

  // The alpha byte of a bone's draw: the object's alpha times the bone's,
  // fading out from FADE_START of the squared maximal distance to the end.
  unsigned locFadedAlpha(uint32_t anObjectColor, uint32_t aBoneColor, float aDistanceSquared,
                         float aMaxDistanceSquared, bool aFadeFlag)
  {
    float locAlpha = float((anObjectColor >> 24) * (aBoneColor >> 24) / 255);
    if (aFadeFlag && aDistanceSquared > KR_MainObject::FADE_START * aMaxDistanceSquared)
      locAlpha = (1.0f - aDistanceSquared / aMaxDistanceSquared) * KR_MainObject::FADE_SCALE * locAlpha;
    return locAlpha <= 0.0f ? 0u : (locAlpha >= 255.0f ? 255u : unsigned(locAlpha));
  }

  // Marks the bones of the run aFirst..aLast that the chosen LOD draws (all
  // without a bone-LOD table) as drawn this frame; nothing without idle
  // counts (null).
  void locMarkBonesDrawn(uint8_t* someIdleCounts, const KR_Mesh& aMesh, int aLod, int aFirst, int aLast)
  {
    if (!someIdleCounts)
      return;
    const uint8_t* locUsed = aMesh.myBoneLodBonesUsedLookup && aLod < int(aMesh.myNumLods)
                               ? aMesh.myBoneLodBonesUsedLookup[aLod]
                               : nullptr;
    for (int b = aFirst; b <= aLast; ++b)
      if (!locUsed || (b - aFirst < aMesh.myBoneLodNumBones && locUsed[b - aFirst]))
        someIdleCounts[b] = 0;
  }

  // What a queued draw of a bone or run hands the view, opaque or translucent.
  struct locQueuedDraw
  {
    KR_Mesh* myMesh;
    KR_SurfaceInstance* mySurface;
    const KC_Matrix44* myMatrices;
    const char* myObjectName;
    int myRunLength;
    KR_LightSetup* myLights;
    int myLod;
    float myDepthBias;
    uint8_t myFlagWord;
  };

  // A translucent draw, sorted back to front by distance; detail meshes, then
  // window meshes, sort a little farther than others at the same place.
  KR_TransparentEntry locTransparentEntry(const locQueuedDraw& aDraw, uint32_t aColor, float aDistanceSquared,
                                          const void* anObject)
  {
    float locSort = sqrtf(aDistanceSquared) + 10.0f;
    if (aDraw.myMesh->myFlags & KR_MainObject::MESHFLAG_DETAIL)
      locSort += 0.07f;
    else if (aDraw.myMesh->myFlags & KR_MainObject::MESHFLAG_WINDOW)
      locSort += 0.04f;
    KR_TransparentEntry locEntry = {};
    locEntry.mySortKey = locSort * locSort;
    locEntry.myDepthRangeFactor = aDraw.myDepthBias;
    locEntry.myMesh = aDraw.myMesh;
    locEntry.mySurface = aDraw.mySurface;
    locEntry.myObject = anObject;
    locEntry.myMatrices = aDraw.myMatrices;
    locEntry.myObjectName = aDraw.myObjectName;
    locEntry.myNumBoneMatrices = aDraw.myRunLength;
    locEntry.myLightSetup = aDraw.myLights;
    locEntry.myColor = aColor;
    locEntry.myFlags = aDraw.myFlagWord;
    locEntry.myLodSelector = aDraw.myLod;
    return locEntry;
  }

  // An opaque draw, sorted by aSortKey (kr_sortkey.h).
  KR_CacheEntry locCacheEntry(const locQueuedDraw& aDraw, uint32_t aColor, uint32_t aSortKey)
  {
    KR_CacheEntry locEntry = {};
    locEntry.mySortKey = aSortKey;
    locEntry.myMesh = aDraw.myMesh;
    locEntry.mySurface = aDraw.mySurface;
    locEntry.myMatrices = aDraw.myMatrices;
    locEntry.myObjectName = aDraw.myObjectName;
    locEntry.myLodSelector = aDraw.myLod;
    locEntry.myDepthRangeFactor = aDraw.myDepthBias;
    locEntry.myNumBoneMatrices = aDraw.myRunLength;
    locEntry.myColor = aColor;
    locEntry.myLightSetup = aDraw.myLights;
    locEntry.myFlags = aDraw.myFlagWord;
    return locEntry;
  }

}

// ---- Render -------------------------------------------------------------------------------------

// The emitters' render pass: each takes the object's alpha (times its bone's)
// and schedules its simulation, which files it with the view's transparent
// or post-effect lists.
void KR_MainObject::RenderEmitters()
{
  const unsigned locObjectAlpha = myColor >> 24;
  int locParticles = myParticleCount;
  for (int i = 0; i < myEmitters.Count(); ++i)
  {
    KR_ParticleEmittor* locEmitter = myEmitters[i];
    if (!locEmitter)
      continue;
    locParticles += locCountParticles(locEmitter);
    const int locBone = myTemplate->myParticleRefs[i].myBone;
    if (locBone >= 0 && locBone < GetNumBones())
      locEmitter->myAlpha = float((myBones[locBone].myColor >> 24) * locObjectAlpha) / 65025.0f;
    else
      locEmitter->myAlpha = float(locObjectAlpha) / 255.0f;
    locEmitter->Update(&GetEmitterParent(i), true);
  }
  myParticleCount = uint16_t(locParticles > 0xFFFF ? 0xFFFF : locParticles);
}

int KR_MainObject::Render(int aFlags)
{
  if ((myColor >> 24) == 0)
    return -1;
  KC_ASSERT(myLastUpdateFrame == KR_Render::ourFrameCount);
  if (!myTemplate)
    return 0;
  ++ourRenderedObjects;
  KR_View* locView = KR_View::ourCurrentView;
  KR_LightSetup* locLights = nullptr;
  const float locRadius = GetRadius(false);
  if (myTemplate->myHasLitMeshes && locView)
  {
    const KC_Vector3f p = GetPosition();
    locLights = locView->CreateLightSetup(p.x, p.y, p.z, locRadius, uint32_t(myLightMask),
                                          (myTemplate->myFlags & KR_TemplateObject::FLAG_PROJECTED_LIGHTS) != 0);
  }
  if (myImmediateDraw && !myImmediateKeepStates)
  {
    // Immediate draws start from the default states, all groups but depth
    // and colour writes.
    KR_Render* locRender = KR_Render::GetInstance();
    if (locRender)
      locRender->ApplyRenderStates(KR_RenderStates(), uint32_t(-21));
  }
  if (!(myFlags & FLAG_BONEFLAGS_VALID))
    CalcBoneFlags();
  // Run matrices must stay where they are until the view has drawn them.
  myRenderMatrices.RemoveAll();
  myRenderMatrices.Reserve(GetNumBones());
  int locSubmitted = 0;
  int locRunStart = -1;
  for (int i = 0; i < GetNumBones(); ++i)
  {
    if (myBoneIdle.Count() > 0 && myBoneIdle[i] < 255)
      ++myBoneIdle[i];
    const uint8_t locFlags = myBoneFlags[i];
    if ((locFlags & (BONE_VISIBLE | BONE_IN_RADIUS)) != (BONE_VISIBLE | BONE_IN_RADIUS))
      continue;
    const int locGroup = myTemplate->GetBone(i).myBoneGroupId;
    const bool locSameAsNext = locGroup != -1 && i + 1 < GetNumBones() && myTemplate->GetBone(i + 1).myBoneGroupId == locGroup;
    const bool locSameAsPrevious = locGroup != -1 && i > 0 && myTemplate->GetBone(i - 1).myBoneGroupId == locGroup;
    if (locSameAsNext)
    {
      if (!locSameAsPrevious)
        locRunStart = i;
      continue;
    }
    const int locFirst = locGroup == -1 ? i : (locSameAsPrevious && locRunStart >= 0 ? locRunStart : i);
    locRunStart = -1;
    locSubmitted += RenderBone(locFirst, i, aFlags, locView, locLights, locRadius);
  }
  for (int i = int(myBoneVisParent.Count()) - 1; i >= 0; --i)
  {
    const int locParent = myBoneVisParent[i];
    if (myBoneIdle[i] == 0 && locParent >= 0 && locParent < GetNumBones())
      myBoneIdle[locParent] = 0;
  }
  if (aFlags & RENDER_EMITTERS)
    RenderEmitters();
  for (ChildObject* locChild : myChildObjects)
    if (locChild->myChildFlags & CHILD_ACTIVE)
    {
      locChild->myObject->myLightMask = myLightMask;
      const int locChildCount = locChild->myObject->Render(aFlags);
      locSubmitted += locChildCount > 0 ? locChildCount : 0;
    }
  return locSubmitted;
}

namespace
{
  // Whether a draw pass of aFlags takes a bone mesh: translucent ones in the
  // translucent pass unless the mesh refuses it, opaque ones in the opaque
  // pass when lit or when unlit draws are asked for.
  bool locPassTakes(int aFlags, const KR_Mesh& aMesh, bool aTranslucent)
  {
    if (aTranslucent)
      return (aFlags & KR_MainObject::RENDER_TRANSLUCENT) && !(aMesh.myFlags & KR_MainObject::MESHFLAG_NO_TRANSLUCENT);
    return (aFlags & KR_MainObject::RENDER_OPAQUE) && (aMesh.myDiffuseMode != 0 || (aFlags & KR_MainObject::RENDER_UNLIT));
  }
}

bool KR_MainObject::IsBoneOutOfSight(const Bone& aBone, const KR_TemplateBone& aSource, bool aRigid, KR_View* aView,
                                     float aDistanceSquared) const
{
  if (!myNoFade && aDistanceSquared >= aSource.myMaxDistanceSquared)
    return true;
  if (aRigid && aView && myRadius > ourPerMeshCullingRadius)
  {
    const KC_Vector3f locPosition = locRow(aBone.myMatrix, 3);
    const KC_Vector4f locClip =
      aView->myCullingViewProjection.Transform(KC_Vector4f(locPosition.x, locPosition.y, locPosition.z, 1.0f));
    if (aView->GetCullingCamera()->IsSphereOutside(locClip, aBone.myMesh->myRadius))
      return true;
  }
  return false;
}

const KC_Matrix44* KR_MainObject::GatherRunMatrices(int aFirst, int aLast, bool aRigid)
{
  if (aRigid)
    return &myBones[aLast].myMatrix;
  // Skinned runs draw with each bone's base transform in front.
  const int locStart = myRenderMatrices.Count();
  for (int b = aFirst; b <= aLast; ++b)
    myRenderMatrices.Add(myTemplate->GetBone(b).myMatrix * myBones[b].myMatrix);
  return &myRenderMatrices[locStart];
}

bool KR_MainObject::GatherRunColors(int aFirst, int aRunLength, bool aRigid, const KR_Mesh& aMesh,
                                    uint32_t* someColorsOut) const
{
  const bool locBoneColors = !aRigid && (aMesh.mySetupFlags2 & KR_Mesh::SETUP2_BONE_COLOR) &&
                             aRunLength <= KR_VertexShader::MAX_BONE_MATRICES;
  for (int b = 0; locBoneColors && b < aRunLength; ++b)
    someColorsOut[b] = myBones[aFirst + b].myColor;
  return locBoneColors;
}

int KR_MainObject::RenderBone(int aFirst, int aLast, int aFlags, KR_View* aView, KR_LightSetup* aLights,
                              float aRadius)
{
  const KR_TemplateBone& locSource = myTemplate->GetBone(aLast);
  Bone& locBone = myBones[aLast];
  KR_Mesh* locMesh = locBone.myMesh;
  const bool locRigid = locSource.myBoneGroupId == -1;
  const int locRunLength = locRigid ? 0 : aLast - aFirst + 1;
  float dist2 = 0.0f;
  if (aView)
    dist2 = locDistanceSquared(locRow(locBone.myMatrix, 3), locRow(aView->myCamera.myMatrix, 3)) * aView->myLodScale2;
  if (IsBoneOutOfSight(locBone, locSource, locRigid, aView, dist2))
    return 0;
  const uint32_t locRGB = (locBone.myHasOwnColor ? locBone.myColor : myColor) & 0x00FFFFFF;
  const unsigned locAlphaByte =
    locFadedAlpha(myColor, locBone.myColor, dist2, locSource.myMaxDistanceSquared, !myNoFade);
  const bool locTranslucent = locAlphaByte < 255 || locBone.mySortKey < 0;
  if (!locPassTakes(aFlags, *locMesh, locTranslucent) || locAlphaByte == 0)
    return 0;
  ++ourMeshCounter;
  ++myRenderCount;
  const int locNumLods = int(locMesh->myNumLods);
  const int locLod = myNoFade ? 0 : locChooseLod(*locMesh, dist2);
  locMarkBonesDrawn(myBoneIdle.Count() == 0 ? nullptr : myBoneIdle.GetBuffer(), *locMesh, locLod, aFirst, aLast);
  const KC_Matrix44* locMatrices = GatherRunMatrices(aFirst, aLast, locRigid);
  KR_SurfaceInstance* locSurface = myBones[aFirst].mySurface ? myBones[aFirst].mySurface
                                                                        : locMesh->mySurface;
  const bool locFar = aRadius > 0.0f && dist2 / (aRadius * aRadius) > ourFarRatio;
  // The last LOD swaps to the low-resolution textures when the surface
  // instance has them and the mesh allows it.
  const bool locLastLod = locNumLods > 0 && locLod == locNumLods - 1 && !(locMesh->myFlags & MESHFLAG_NO_LOD_SWAP) &&
                          locSurface && (locSurface->myFlags & KR_SurfaceInstance::FLAG_HAS_LOWRES_COPY);
  if (myImmediateDraw || !aView)
  {
    const uint8_t* locUsed = !locRigid && locMesh->myBoneLodBonesUsedLookup && locLod < locNumLods
                               ? locMesh->myBoneLodBonesUsedLookup[locLod]
                               : nullptr;
    uint32_t locColors[KR_VertexShader::MAX_BONE_MATRICES];
    const bool locBoneColors = GatherRunColors(aFirst, locRunLength, locRigid, *locMesh, locColors);
    const locImmediateDraw locDraw = {locSurface, locRGB | (locAlphaByte << 24), aLights, locLod, dist2,
                                      KI_Time::ourCurrentTime - myBones[aFirst].myStateStartTime};
    return locDrawNow(*locMesh, locMatrices, locBoneColors ? locColors : nullptr, locRunLength, locUsed, locDraw, aView,
                      ourDepthBias)
             ? 1
             : 0;
  }
  locQueuedDraw locDraw;
  locDraw.myMesh = locMesh;
  locDraw.mySurface = locSurface;
  locDraw.myMatrices = locMatrices;
  locDraw.myObjectName = myTemplate->myName.GetString();
  locDraw.myRunLength = locRunLength;
  locDraw.myLights = aLights;
  locDraw.myLod = locLod;
  locDraw.myDepthBias = ourDepthBias;
  locDraw.myFlagWord =
    uint8_t((locMesh->myDontCacheNM ? DRAWFLAG_DONT_CACHE_NM : 0) | (locFar ? DRAWFLAG_FAR : 0) |
            (locLastLod ? DRAWFLAG_LOWRES_LAST_LOD : 0) | (locMesh->myDiffuseMode == 0 ? DRAWFLAG_UNLIT : 0));
  if (locTranslucent)
    aView->AddTransparentEntry(locTransparentEntry(locDraw, locRGB | (locAlphaByte << 24), dist2, this));
  else
  {
    const int locLightCount = aLights ? aLights->myNumLights : 0;
    aView->AddCacheObject(locCacheEntry(
      locDraw, locRGB | 0xFF000000u,
      KR_SortKey::EncodeDraw(uint32_t(locBone.mySortKey), locLightCount, locLastLod || locFar)));
  }
  return 1;
}
