/*
 * Draws runs of particle emitters from shared vertex and index buffers and keeps the programs,
 * buffers and per-frame figures this needs. Setup makes the default program's variant, while the
 * buffers and the lit programs are made when a run first needs them. DrawEmittorRun has
 * FillVertexBuffer place vertices for entries that have none, chooses a program for each emitter
 * and merges neighbours into one Render call. UpdateFrame turns the last frame's particle count
 * into the new emission rate, clears the statistics and moves the detail layers on.
 * ReleaseResources gives back what was made.
 */
#include "kr_particlerender.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kr_genericparticleemitter.h"
#include "kr_particlebatch.h"
#include "kr_particleshaders.h"
#include "kr_rendersettings.h"
#include "kr_sharedgenericparticledata.h"

#include "kr_customshader.h"
#include "kr_indexbuffer.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_renderdummy.h"
#include "kr_renderlock.h"
#include "kr_renderstates.h"
#include "kr_vertex.h"
#include "kr_vertexbuffer.h"
#include "kr_vertexshader.h"
#include "kr_view.h"

#include <cmath>

KR_ParticleRender::KR_ParticleRender(KR_Render& aRender)
  : myDetailAnimSpeed(0.5f), myDetailDebug(false), myDetailRepeatCount(1.0f), myDetailStrength(1.0f),
    myEnableMerging(true), myNumMergedPEs(0), myNumPEs(0), myRelSun{1.0f, 1.0f, 1.0f}, myRelAmb{1.0f, 1.0f, 1.0f},
    myZFeatherForceOn(false), myZFeatherFadeScale(1.0f), myZFeatherHaloFadeScale(1.0f),
    myZFeatherAdditiveFadeScale(1.0f), myRender(aRender), myVariant(nullptr), myZFeatherPassFlag(false),
    myZFeatherFactor(1.0f), myDrawnRunCount(0), myEmitRate(1.0f), myTargetCount(3500.0f), myDetailDisabled(false),
    myDetailBlend{}, myDetailDirection{}, myDetailMade(false), myNoiseTextures{}, myDetailTexture(nullptr),
    myDetailVertexShader(nullptr), myDetailSurface(nullptr), myDetailView(nullptr), myDetailDebugBitmap(nullptr),
    myDetailDebugInstance(nullptr), myVertexBuffer(nullptr), myCamFacingIndexBuffer(nullptr),
    myStretchStreakIndexBuffer(nullptr), myStreakIndexBuffer(nullptr), myBufferFailureLogged(false),
    myNormalMappedParticleVertexShader(nullptr), mySixPointLightParticleVertexShader(nullptr),
    myLitShaderFailed{false, false}, myShadowCasters(256, 256), myShadow1UVParticleVertexShader(nullptr),
    myShadow2UVParticleVertexShader(nullptr), myShadowSurface(nullptr), myActiveShadowShader(nullptr),
    myShadowFailed(false), myParticlesActive(0), myMergeList(0, 16)
{
  // Per layer: A.x, A.y, then B.x, B.y, each x before its y.
  for (auto& locOffsets : myDetailOffsets)
    for (float& locValue : locOffsets)
      locValue = RandomOffset();
  if (ourConsole)
    AddConsoleVariables(*ourConsole);
}

float KR_ParticleRender::RandomOffset()
{
  // Takes bits 7 to 14 of the random number, so the result is a multiple of 1/256 from 0 to
  // 255/256; a random number of 1000 gives 7/256.
  return float((KC_Rand() >> 7) & 255) / 256.0f;
}

KR_ParticleRender::~KR_ParticleRender()
{
  if (ourConsole)
  {
    // Back to the renderer there is still, when this was not its half.
    RemoveConsoleVariables(*ourConsole);
    KR_Render* locRender = KR_Render::GetInstance();
    KR_ParticleRender* locOther = locRender ? locRender->GetParticleRender() : nullptr;
    if (locOther && locOther != this)
      locOther->AddConsoleVariables(*ourConsole);
  }
  ReleaseResources();
}

bool KR_ParticleRender::Setup()
{
  myTargetCount = KR_ParticleBatch::GetTargetCount(myRender.GetSettings().myParticlesPerfSetting);
  // The three feather scales start out equal. They and the particle budget are set before the
  // early returns below, so a repeated Setup resets them even when the variant already exists.
  const float locFadeScale = KR_Render::ourRenderType == KR_Render::RENDERTYPE_D3D10 ? 0.7f : 1.4f;
  myZFeatherFadeScale = myZFeatherHaloFadeScale = myZFeatherAdditiveFadeScale = locFadeScale;
  KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
  if (!locShader)
    return false;
  // A variant that exists is kept, so calling Setup again does not make a second one and lose the
  // first.
  if (myVariant)
    return true;
  // The 24-byte particle vertex; stage 1 carries the camera-to-world
  // position with the soft particles' depth term, stage 2 the world position
  // as map coordinates.
  KR_VertexShaderSetupData locSetup;
  locSetup.myVertexFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1;
  locSetup.myNumTextureStages = 3;
  locSetup.myTextureStageGen[0] = 0;
  locSetup.myTextureStageGen[1] = 0x10019;
  locSetup.myTextureStageGen[2] = 0x10015;
  locSetup.myFogFlag = 1;
  myVariant = locShader->CreateVariant(locSetup);
  return myVariant != nullptr;
}

void KR_ParticleRender::ReleaseResources()
{
  // The variant is released through the default shader that made it, so this is possible only
  // while that shader exists; the pointer is cleared either way.
  if (myVariant && KR_VertexShader::GetDefaultShader())
    KR_VertexShader::GetDefaultShader()->ReleaseVariant(myVariant);
  myVariant = nullptr;
  delete myNormalMappedParticleVertexShader;
  delete mySixPointLightParticleVertexShader;
  myNormalMappedParticleVertexShader = nullptr;
  mySixPointLightParticleVertexShader = nullptr;
  // Clearing the failure flags lets GetLitShader try both programs again after a release.
  myLitShaderFailed[0] = myLitShaderFailed[1] = false;
  ReleaseDetailResources();
  ReleaseShadowResources();
  DestroyBuffers();
}

// ---- Buffers -----------------------------------------------------------------------------------

bool KR_ParticleRender::CreateBuffers()
{
  // The four buffers are used as a set: with one missing, whatever is left is destroyed and all of
  // them are made anew.
  if (myVertexBuffer && myCamFacingIndexBuffer && myStretchStreakIndexBuffer && myStreakIndexBuffer)
    return true;
  // After a failure each later call ends here, so creation is not tried again, nor the error
  // logged again, for every run drawn.
  if (myBufferFailureLogged)
    return false;
  DestroyBuffers();
  myVertexBuffer = myRender.CreateVertexBuffer(KR_PARTICLE_VB_VERTICES, KR_PARTICLE_VB_VERTEX_SIZE, 0,
                                               KR_BUFFERUSAGE_DYNAMIC, 0);
  myStreakIndexBuffer = myRender.CreateIndexBuffer(KR_PARTICLE_STREAK_INDICES, KR_BUFFERUSAGE_DYNAMIC, 0, 0);
  myCamFacingIndexBuffer = myRender.CreateIndexBuffer(KR_PARTICLE_QUAD_INDICES, 0, 0, 0);
  myStretchStreakIndexBuffer = myRender.CreateIndexBuffer(KR_PARTICLE_QUAD_INDICES, 0, 0, 0);
  bool locOk = myVertexBuffer && myStreakIndexBuffer && myCamFacingIndexBuffer && myStretchStreakIndexBuffer;
  if (locOk)
  {
    // The quad indices never change, so the callbacks can write the same contents again at any
    // time. They receive this object as user data, so the buffers must not outlive it; the
    // destructor sees to that through ReleaseResources. The streak buffer has no callback because
    // FillVertexBuffer writes it together with the vertices.
    myCamFacingIndexBuffer->myReloadCallback = &FillCamFacingIndexBuffer;
    myCamFacingIndexBuffer->myReloadUserData = this;
    myStretchStreakIndexBuffer->myReloadCallback = &FillStretchStreakIndexBuffer;
    myStretchStreakIndexBuffer->myReloadUserData = this;
    locOk = FillQuadIndexBuffer(myCamFacingIndexBuffer, false) && FillQuadIndexBuffer(myStretchStreakIndexBuffer, true);
  }
  if (locOk)
    return true;
  // Logged once; particles are then not drawn on this renderer.
  KC_ERROR("KR_ParticleRender::Setup: Failed to create index buffers for particles");
  myBufferFailureLogged = true;
  DestroyBuffers();
  return false;
}

void KR_ParticleRender::DestroyBuffers()
{
  delete myVertexBuffer;
  delete myCamFacingIndexBuffer;
  delete myStretchStreakIndexBuffer;
  delete myStreakIndexBuffer;
  myVertexBuffer = nullptr;
  myCamFacingIndexBuffer = myStretchStreakIndexBuffer = myStreakIndexBuffer = nullptr;
}

bool KR_ParticleRender::FillQuadIndexBuffer(KR_IndexBuffer* aBuffer, bool aStretchFlag)
{
  void* locPointer = nullptr;
  if (!aBuffer || !myRender.LockIndexBuffer(aBuffer, &locPointer, 0, KR_PARTICLE_QUAD_INDICES) || !locPointer)
    return false;
  // Six indices make a quad, so 98304 / 6 = 16384 quads are written, the last of them using
  // vertices 65532 to 65535.
  if (aStretchFlag)
    KR_ParticleBatch::FillStretchStreakIndices(static_cast<uint16_t*>(locPointer), KR_PARTICLE_QUAD_INDICES / 6);
  else
    KR_ParticleBatch::FillCamFacingIndices(static_cast<uint16_t*>(locPointer), KR_PARTICLE_QUAD_INDICES / 6);
  myRender.UnlockIndexBuffer(aBuffer);
  return true;
}

bool KR_ParticleRender::FillCamFacingIndexBuffer(KR_IndexBuffer* aBuffer, void* aUserData)
{
  return static_cast<KR_ParticleRender*>(aUserData)->FillQuadIndexBuffer(aBuffer, false);
}

bool KR_ParticleRender::FillStretchStreakIndexBuffer(KR_IndexBuffer* aBuffer, void* aUserData)
{
  return static_cast<KR_ParticleRender*>(aUserData)->FillQuadIndexBuffer(aBuffer, true);
}

// ---- Programs ----------------------------------------------------------------------------------

void KR_ParticleRender::BeginScreenDraw()
{
  KR_Render::AssertRenderLockOwned();
  KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
  if (locShader && myVariant)
    locShader->SelectVariant(myVariant);
  KR_RenderStates locStates;
  // Without culling a quad shows whichever way its corners wind, and without depth writes
  // overlapping particles do not cut each other out.
  locStates.myCullMode = KR_RenderStates::CULL_NONE;
  locStates.myDepthWrite = false;
  locStates.myFilterMethod = KR_RenderStates::FILTER_LINEAR_MIPPOINT;
  myRender.ApplyRenderStates(locStates, 0xFFFFFFEB);
}

void KR_ParticleRender::ActivateDefaultForRun()
{
  // Particle vertices are in world space: the object matrix of the program
  // is the view's world-to-camera matrix.
  KR_View* locView = KR_View::ourCurrentView;
  KR_VertexShader::ourNumBones = 0;
  // This stores a pointer into the view, not a copy, so the view has to stay alive while the
  // program is in use. It is set before Prepare runs at the end.
  KR_VertexShader::ourCurrentTransform = locView ? &locView->myViewMatrix : nullptr;
  BeginScreenDraw();
  KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
  if (locShader && myVariant)
    locShader->Prepare(nullptr);
}

KR_CustomShader* KR_ParticleRender::GetLitShader(bool aSixPointFlag)
{
  // A reference to the member itself, so the assignments below fill or clear the cached program. A
  // program that failed once is not tried again until ReleaseResources clears its flag; until then
  // callers get null.
  KR_CustomShader*& locShader = aSixPointFlag ? mySixPointLightParticleVertexShader : myNormalMappedParticleVertexShader;
  if (locShader || myLitShaderFailed[aSixPointFlag])
    return locShader;
  locShader = KR_CustomShader::Create();
  const char* locName = aSixPointFlag ? "SixPointLightParticleVertexShader" : "NormalMappedParticleVertexShader";
  const char* locSource = aSixPointFlag ? KR_ParticleShaders::GetSixPointLightSource()
                                        : KR_ParticleShaders::GetNormalMappedSource();
  if (!locShader || !locShader->Init(locName, locSource, KR_ParticleShaders::GetExtendedElements(), 80, true))
  {
    KC_ERROR("KR_ParticleRender: the particle program %s cannot be made; its emitters are not drawn", locName);
    delete locShader;
    locShader = nullptr;
    myLitShaderFailed[aSixPointFlag] = true;
  }
  return locShader;
}

bool KR_ParticleRender::ActivateLitShader(KR_CustomShader* aShader, const float aPosition[3],
                                          const float aSunVector[3], bool aClusterLitFlag)
{
  // A program that could not be made arrives here as null; the false result makes DrawEmittorRun
  // leave out that emitter and go on with the run.
  if (!aShader)
    return false;
  float r[14][4];
  // The fourteen registers depend on the current view and on this emitter's position and sun
  // vector, so they are filled and sent again for each lit draw, even when the program itself
  // stays the same.
  KR_ParticleShaders::FillLitRegisters(KR_View::ourCurrentView, aPosition, aSunVector, aClusterLitFlag, r);
  aShader->Activate();
  aShader->SetConstants(0, 14, &r[0][0]);
  KR_RenderStates locStates;
  locStates.myCullMode = KR_RenderStates::CULL_NONE;
  locStates.myDepthWrite = false;
  locStates.myFilterMethod = KR_RenderStates::FILTER_LINEAR_MIPPOINT;
  myRender.ApplyRenderStates(locStates, 0xFFFFFFEB);
  return true;
}

bool KR_ParticleRender::ActivateNormalMappedShader(const float aPosition[3], const float aSunVector[3],
                                                   bool aClusterLitFlag)
{
  // This function takes the render lock itself, whereas its six-point counterpart asserts that the
  // caller already owns it.
  KR_RenderLock locLock;
  return ActivateLitShader(GetLitShader(false), aPosition, aSunVector, aClusterLitFlag);
}

bool KR_ParticleRender::ActivateSixPointLightShader(const float aPosition[3], const float aSunVector[3],
                                                    bool aClusterLitFlag)
{
  KR_Render::AssertRenderLockOwned();
  return ActivateLitShader(GetLitShader(true), aPosition, aSunVector, aClusterLitFlag);
}

// ---- Runs --------------------------------------------------------------------------------------

namespace
{
  // Gives null for an entry without an emitter and for an emitter of another kind, such as a
  // compound one, so callers have to test the result.
  KR_GenericParticleEmittor* locEmitter(const KR_TransparentEntry* anEntry)
  {
    KR_ParticleEmittor* locBase = static_cast<KR_ParticleEmittor*>(anEntry->myParticle);
    return locBase ? dynamic_cast<KR_GenericParticleEmittor*>(locBase) : nullptr;
  }
}

void KR_ParticleRender::GetLitInputs(const KR_GenericParticleEmittor& anEmitter, const KR_View* aView,
                                     float aPositionOut[3], float aSunOut[3])
{
  // An owned emitter is lit from its owner's cluster-lighting bone; one
  // whose bone is not among the owner's keeps its own position.
  KC_Vector3f p = anEmitter.myWorldMatrix.GetTranslation();
  // The owner is stored as an untyped pointer, so this cast holds only for emitters whose owner is
  // a KR_MainObject. A bone index of -1, the constructor's value, keeps the emitter's own
  // position.
  const KR_MainObject* locOwner = static_cast<const KR_MainObject*>(anEmitter.GetOwner());
  if (locOwner && anEmitter.myClusterBone >= 0 && anEmitter.myClusterBone < locOwner->GetNumBones())
    p = locOwner->GetBoneMatrix(anEmitter.myClusterBone).GetTranslation();
  // The sun vector points against the layer direction; without a view it is the +Y axis and the
  // view matrix is the identity.
  const KC_Vector3f s = aView ? -aView->myLayerDirection : KC_Vector3f(0.0f, 1.0f, 0.0f);
  const KC_Matrix44 V = aView ? aView->myViewMatrix : KC_Matrix44::Identity();
  for (int i = 0; i < 3; ++i)
  {
    // Row vectors are multiplied by the view matrix. The position takes the translation row V(3,
    // i) and the direction does not: with no rotation and a translation of (0, 0, 5), position (1,
    // 2, 3) becomes (1, 2, 8) while the sun vector stays as it was.
    aPositionOut[i] = p.x * V(0, i) + p.y * V(1, i) + p.z * V(2, i) + V(3, i);
    aSunOut[i] = s.x * V(0, i) + s.y * V(1, i) + s.z * V(2, i);
  }
}

// Copies vertices from entry aFrom on to the end of the whole list, not just of the current run,
// so that later runs can find theirs already placed. It returns false only when a buffer cannot be
// locked; a list that does not fit still counts as a success.
bool KR_ParticleRender::FillVertexBuffer(KR_TransparentEntry* const* someEntries, int aListCount, int aFrom)
{
  void* locVertices = nullptr;
  void* locIndices = nullptr;
  if (!myRender.LockVertexBuffer(myVertexBuffer, &locVertices, 0, -1, 0) || !locVertices)
    return false;
  if (!myRender.LockIndexBuffer(myStreakIndexBuffer, &locIndices, 0, -1) || !locIndices)
  {
    // The vertex buffer is locked by now, so it has to be unlocked before giving up.
    myRender.UnlockVertexBuffer(myVertexBuffer);
    return false;
  }
  // Both counters start at 0 on each call, so every fill lays the buffers out from the beginning.
  // CopyVertices moves them on from emitter to emitter.
  int locOffset = 0, locIndexCount = 0;
  for (int i = aFrom; i < aListCount; ++i)
  {
    KR_TransparentEntry* locEntry = someEntries[i];
    // Meshes and empty entries are passed over without ending the fill, because the list mixes
    // them with emitters.
    if (locEntry->myMesh || !locEntry->myParticle)
      continue;
    KR_GenericParticleEmittor* e = locEmitter(locEntry);
    // The first emitter that reports false ends the fill, and the entries after it are not tried,
    // even if a smaller one would fit.
    if (e && !e->CopyVertices(locEntry, static_cast<uint8_t*>(locVertices), static_cast<uint16_t*>(locIndices),
                              &locOffset, &locIndexCount))
      break;
  }
  myRender.UnlockVertexBuffer(myVertexBuffer);
  myRender.UnlockIndexBuffer(myStreakIndexBuffer);
  return true;
}

// Draws aCount entries of the list starting at aFirst. A run with nothing to draw counts as
// success; false means that there were vertices but no buffers to put them in. An emitter whose
// lit program is missing is skipped without changing the result.
bool KR_ParticleRender::DrawEmittorRun(KR_TransparentEntry* const* someEntries, int aListCount, int aFirst, int aCount)
{
  // The statistics count the run and its emitters even when nothing gets drawn.
  ++myDrawnRunCount;
  myNumPEs += aCount;
  // Nothing is made or bound for a run without vertices.
  bool locAnyVertices = false;
  for (int k = 0; k < aCount && !locAnyVertices; ++k)
  {
    KR_GenericParticleEmittor* e = locEmitter(someEntries[aFirst + k]);
    // Emitters with a post effect do not count here, so a run made up only of those ends before
    // any buffer is created.
    locAnyVertices = e && e->myNumVertices > 0 && e->GetPostEffect() == 0;
  }
  // One test serves two cases: no vertices returns true, and vertices without buffers returns
  // false.
  if (!locAnyVertices || !CreateBuffers())
    return locAnyVertices ? false : true;
  enum { MODE_NONE, MODE_DEFAULT, MODE_NORMALMAPPED, MODE_SIXPOINT };
  int locMode = MODE_NONE;
  bool locPreviousFog = true;
  for (int k = 0; k < aCount; ++k)
  {
    KR_TransparentEntry* locEntry = someEntries[aFirst + k];
    KR_GenericParticleEmittor* e = locEmitter(locEntry);
    KC_ASSERT_TEXT(!locEntry->myMesh && e, "transp->myIsNotParticleEmittor==0 && pe");
    if (!e)
      continue;
    // A first vertex of -1 marks an entry that has no place in the shared buffer yet, so the
    // buffers are filled again starting with this emitter.
    if (locEntry->myFirstVertex == -1)
      FillVertexBuffer(someEntries, aListCount, aFirst + k);
    // The views carry no fog range of their own yet: an emitter without fog
    // changes only which program state is current.
    const bool locFog = e->UsesFog();
    float p[3], s[3];
    if (e->IsNormalMapped() || e->IsSixPointLight())
    {
      GetLitInputs(*e, KR_View::ourCurrentView, p, s);
      // Normal mapping wins when an emitter reports both kinds of lighting.
      const bool locSix = !e->IsNormalMapped();
      locMode = locSix ? MODE_SIXPOINT : MODE_NORMALMAPPED;
      if (!(locSix ? ActivateSixPointLightShader(p, s, e->IsClusterLit())
                   : ActivateNormalMappedShader(p, s, e->IsClusterLit())))
      {
        // No known program is current after a failure, so the mode is reset and the next unlit
        // emitter activates the default program again.
        locMode = MODE_NONE;
        continue;
      }
    }
    else if (locMode != MODE_DEFAULT || locFog != locPreviousFog)
    {
      // Unlike the lit programs, the default one needs nothing from the emitter, so it is
      // activated only after another program or when the fog flag changes, and a row of unlit
      // emitters shares one activation.
      locMode = MODE_DEFAULT;
      ActivateDefaultForRun();
    }
    // Consecutive emitters of one definition (and, cluster-lit, of one
    // owner and bone) are drawn with this one.
    myMergeList.RemoveAll();
    // Merging moves k past the emitters it takes, so the outer loop does not draw them again. If
    // emitters 0 to 2 of a run of five share a definition, k goes from 0 to 2, two are counted as
    // merged, one Render call covers all three, and the outer loop goes on with emitter 3.
    while (myEnableMerging && k < aCount - 1)
    {
      KR_TransparentEntry* locNext = someEntries[aFirst + k + 1];
      KR_GenericParticleEmittor* e2 = locEmitter(locNext);
      if (!e2 || locNext->myMesh || e2->GetData() != e->GetData() || !e->myData ||
          e->myData->GetType() != KR_PARTICLEEMITTORTYPE_GENERIC)
        break;
      // The lit program holds a single position, taken from the owner's bone, so cluster-lit
      // emitters with another owner or bone need a draw of their own.
      if (e->IsClusterLit() && (e2->GetOwner() != e->GetOwner() || e2->myClusterBone != e->myClusterBone))
        break;
      if (locNext->myFirstVertex == -1)
        FillVertexBuffer(someEntries, aListCount, aFirst + k);
      // An emitter that still has no place cannot share the draw; the outer loop takes it up next
      // as the first of its own.
      if (locNext->myFirstVertex == -1)
        break;
      myMergeList.Add(e2);
      ++k;
      ++myNumMergedPEs;
    }
    locPreviousFog = locFog;
    e->Render(&myMergeList, locEntry->myFirstVertex, locEntry->myFirstIndex);
  }
  // The list holds plain pointers, so it is emptied here and does not keep emitters that may be
  // deleted before the next run.
  myMergeList.RemoveAll();
  return true;
}

// ---- Frame -------------------------------------------------------------------------------------

void KR_ParticleRender::UpdateFrame(float anElapsedTime)
{
  const KR_RenderSettings& locSettings = myRender.GetSettings();
  // Reading and clearing in one atomic step means that a count added by another thread at this
  // moment falls into this frame or the next and is not lost.
  const int locActive = KR_GenericParticleEmittor::ourParticlesActive.exchange(0);
  myParticlesActive = locActive;
  myEmitRate = KR_ParticleBatch::ComputeEmitRate(locSettings.myGlobalParticleEmitRate, locActive, myTargetCount);
  // Published as a static because the emitters' simulation has no link to this object; it has to
  // follow the calculation above, which uses the count just taken.
  KR_GenericParticleEmittor::ourEmitRate = myEmitRate;
  KR_GenericParticleEmittor::ourNumRenderedParticles = 0;
  myDrawnRunCount = 0;
  myNumPEs = 0;
  myNumMergedPEs = 0;
  if (locSettings.myParticlesPerfSetting < 1)
    myDetailDisabled = true;
  if (myDetailDisabled)
    return;
  AnimateDetail(anElapsedTime);
  // The layers are animated first so that the texture is drawn with this frame's values; without
  // the resources the drawing is left out, but the animation still moves on.
  if (CreateDetailResources())
    DrawDetailTexture();
}

void KR_ParticleRender::AnimateDetail(float anElapsedTime)
{
  // At the initial speed of 0.5, a frame of 0.1 seconds moves layer 0 by 0.05, and the doubling
  // per layer moves layer 3 by 0.4.
  const uint32_t locNewOffsets =
    KR_ParticleBatch::AnimateDetailLayers(myDetailBlend, myDetailDirection, myDetailAnimSpeed * anElapsedTime);
  // Each layer owns two bits of the result. A value of 9 has bits 0 and 3 set, so layer 0 gets a
  // new offset B and layer 1 a new offset A, while the other pairs stay as they are.
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 2; ++k)
      if (locNewOffsets & (1u << (2 * i + k)))
      {
        // Bit 2i: offset B (the .z, .w pair), bit 2i + 1: offset A.
        float* locPair = myDetailOffsets[i] + (k == 0 ? 2 : 0);
        locPair[0] = RandomOffset();
        locPair[1] = RandomOffset();
      }
}
