// The speed-tree manager's creation, initial state, console names and the
// emptying of its forests.
#include "za3d_speedtreeforest.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kr_render.h"
#include "kr_surfaceinstance.h"
#include "kr_vertexshader.h"
#include "sy3d_console.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_render.h"
#include "sy3d_world.h"
#include "syco_missioninfo.h"
#include "tk_tree.h"
#include "zek.h"

#include <cstdio>
#include <cstring>

// Defines the static state of the speed-tree manager and carries its single instance from creation
// to destruction. Create builds the instance and runs Init, which makes it the shared record's
// host, settles shader quality and cell size, and then publishes the result through FillShared.
// Destroy reverses this: forests go first, then shaders and console names, and the host pointer
// last. The shared record outlives the manager, so both ClearForests and the destructor also empty
// the source lists of its default cell.
ZA3D_SpeedTree* ZA3D_SpeedTree::ourInstance = nullptr;
unsigned ZA3D_SpeedTree::ourForestGeneration = 0;
int ZA3D_SpeedTree::ourEditorRenderMode = 0;
bool ZA3D_SpeedTree::ourVeryLowQuality = false;
// While this is off and the camera stands still, an instance last drawn as a billboard gets its
// full update on one frame in five, picked by its index.
bool ZA3D_SpeedTree::ourNoUpdateLimit = false;
int64_t ZA3D_SpeedTree::ourMemoryStats[6] = {0, 0, 0, 0, 0, 0};
bool ZA3D_SpeedTree::ourDebugExplosionOn = false;
float ZA3D_SpeedTree::ourDebugExplosionRadius = 0.0f;
int ZA3D_SpeedTree::ourDebugHitEffectIndex = 0;
float ZA3D_SpeedTree::ourDebugShockwave[4] = {0.0f, 0.0f, 0.0f, 0.0f};
int ZA3D_SpeedTree::ourRender = 1;
float ZA3D_SpeedTree::ourBBAmbienceFactor = 1.0f;
bool ZA3D_SpeedTree::ourUseLightingOverrides = true;
float ZA3D_SpeedTree::ourLeafBranchAmbienceFactor = 1.0f;
float ZA3D_SpeedTree::ourShadowZBias = 1.0f / 1500.0f;
bool ZA3D_SpeedTree::ourLodShadowedHarder = true;
float ZA3D_SpeedTree::ourShadowOffsetMaxFactorOfDistToCam = 0.4f;
float ZA3D_SpeedTree::ourShadowOffsetMaxDistUp = 2.5f;
float ZA3D_SpeedTree::ourShadowOffsetMaxDistTowardsCamera = 10.0f;
float ZA3D_SpeedTree::ourStubScale = 1.5f;
float ZA3D_SpeedTree::ourTanDir[3] = {1.0f, -1.0f, -1.0f};
float ZA3D_SpeedTree::ourBiasSunInScreenSpaceFactor = 0.5f;
// UpdateCameraState overwrites this from the camera's height: 40 units above the ground give 40 *
// 0.0125 * 0.75 = 0.375, and from 80 units up it stays at 0.75. With ourUseLodHeightFactor off it
// is set to 0.
float ZA3D_SpeedTree::ourHeightOverGroundFactor = 0.0f;
bool ZA3D_SpeedTree::ourUseLodHeightFactor = true;
bool ZA3D_SpeedTree::ourUseNewLod = true;
bool ZA3D_SpeedTree::ourUseCheapLeafLod = false;
float ZA3D_SpeedTree::ourSnapBBAlpha = 0.4f;
ZA3D_SpeedTree::EffectSpawner ZA3D_SpeedTree::ourEffectSpawner = nullptr;
ZA3D_SpeedTree::RepFader ZA3D_SpeedTree::ourRepFader = nullptr;
ZA3D_SpeedTree::RepFadeQuery ZA3D_SpeedTree::ourRepFade = nullptr;
// Obfuscation only: a one-byte exclusive or keeps casual readers out of the
// packed tree files and protects nothing.
const uint8_t ZA3D_SpeedTree::ourPackedFilesKey = 0x5A;

// Two start values act as markers. The far-off last camera position makes the first main-view step
// near the world's origin count as a camera move, and the negative override wind strength means
// that no override is set, since UpdateWindAndBurning takes it from 0 upwards.
ZA3D_SpeedTree::ZA3D_SpeedTree()
  : myForests(2, 2), myUseDefaultCell(false), myMountPackedFiles(false),
    myCameraPosition(0.0f, 0.0f, 0.0f), myCameraDirection(0.0f, 0.0f, 1.0f),
    myLastCameraPosition(-10000.0f, -10000.0f, -10000.0f), myCameraStill(false), mySunDirection(0.0f, 1.0f, 0.0f),
    myBacklightColour(0.0f, 0.0f, 0.0f), myBacklightStrength(0.0f), myRenderingReflection(false),
    myTopDownMode(false), myVeryLowQuality(false), myHighQualityShaders(false), mySunColourScale(1.0f),
    myTreeSerialCounter(0), myShadowMeshCount(0), myShadowVertexCount(0), myWindStrength(0.25f),
    myWindDirection(0.0f, 0.0f, 0.0f), myWindSources(4, 16), myTreesWithEffectReps(4, 16), myCellSize(50.0f),
    myEditorRenderTarget(nullptr), myFullscreenShadowVertexShader(nullptr), mySurface(nullptr),
    myShadowPass2Index(-1), myOverrideWindStrength(-1.0f), myUseTanspaceCaching(true),
    myLeafMipmapLodBias(0.0f), myOverbrightModifier(0.75f), myAlphaRef(84.0f), myNonAdditiveShadows(false),
    myAmbientColour(0.0f, 0.0f, 0.0f), myLeafAmbientColour(0.0f, 0.0f, 0.0f), myShadowColour(0.0f, 0.0f, 0.0f),
    mySunColour(1.0f, 1.0f, 1.0f), myPackedAmbient(0), myPackedLeafAmbient(0), myOverbright(1.0f),
    myShadowStrength(0.0f), myInForestUpdate(false), myQueuedFades(8, 32), myQueuedEffects(8, 32),
    myUpdatingTree(nullptr)
{
  myLightingOverrides.Clear();
  myLightBasis = KC_Matrix44::Identity();
  for (KC_Vector4f& locSlot : myConstantSlots)
    locSlot = KC_Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
  for (LightRecord& locLight : myDrawLights)
    locLight = LightRecord{KC_Vector3f(0.0f, -1.0f, 0.0f), KC_Vector3f(1.0f, 1.0f, 1.0f), 1.0f};
  memset(myDrawCallStats, 0, sizeof(myDrawCallStats));
  for (KC_Vector4f& locEntry : myLeafTable)
    locEntry = KC_Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
}

ZA3D_SpeedTree::~ZA3D_SpeedTree()
{
  // Must come before the host pointer is dropped below: a tree object being destroyed hands its
  // effect reps to the shared host.
  ClearForests();
  ReleaseTreeShaders();
  if (myFullscreenShadowVertexShader && KR_VertexShader::GetDefaultShader())
    KR_VertexShader::GetDefaultShader()->ReleaseVariant(myFullscreenShadowVertexShader);
  delete mySurface;
  UnregisterConsole();
  ZA3D_SpeedTreeShared& s = ZA3D_SpeedTreeShared::Get();
  // A host that has since been replaced by another object is left in place.
  if (s.myHost == this)
    s.myHost = nullptr;
  s.myDefaultCell.myWindSources.RemoveAll();
  s.myDefaultCell.myPushSources.RemoveAll();
}

// Refuses to make a second manager and leaves the existing one untouched. The instance pointer is
// set before Init runs, so code called from Init can already reach the manager through it.
bool ZA3D_SpeedTree::Create()
{
  if (ourInstance)
    return false;
  ourInstance = new ZA3D_SpeedTree();
  if (!ourInstance->Init())
  {
    KC_ERROR("TECHTEAM: ZA3D_SpeedTree::Init() error");
    return false;
  }
  return true;
}

void ZA3D_SpeedTree::Destroy()
{
  if (!ourInstance)
    return;
  // The forests are emptied while ourInstance still points at the manager. The destructor calls
  // ClearForests again, which then finds empty lists but still advances the forest generation.
  ourInstance->ClearForests();
  delete ourInstance;
  ourInstance = nullptr;
}

bool ZA3D_SpeedTree::ClearForests()
{
  // The manager owns its wind sources and forests through raw pointers, so each is deleted before
  // its list is emptied.
  for (int i = myWindSources.Count() - 1; i >= 0; --i)
    delete myWindSources[i];
  myWindSources.RemoveAll();
  for (int i = myForests.Count() - 1; i >= 0; --i)
    delete myForests[i];
  myForests.RemoveAll();
  // Advances even when there was nothing to delete, so a changed value means that a clear took
  // place, not that forests existed.
  ++ourForestGeneration;
  // Emptied without deleting the entries, unlike the two lists above.
  myTreesWithEffectReps.RemoveAll();
  ZA3D_SpeedTreeShared& s = ZA3D_SpeedTreeShared::Get();
  s.myDefaultCell.myWindSources.RemoveAll();
  s.myDefaultCell.myPushSources.RemoveAll();
  return true;
}

void ZA3D_SpeedTree::ResetMemoryStats()
{
  memset(ourMemoryStats, 0, sizeof(ourMemoryStats));
}

bool ZA3D_SpeedTree::Init()
{
  // Every tree refers to the manager's one cell.
  myUseDefaultCell = true;
  myMountPackedFiles = true;
  myLightingOverrides.Clear();
  ourVeryLowQuality = SY3D_Render::IsVeryLowQuality();
  ZA3D_SpeedTreeShared& s = ZA3D_SpeedTreeShared::Get();
  s.myHost = this;
  s.myDefaultCell.myVisibleFlag = true;
  // A distance of 1 is below the 600 that the forest update tests for, so trees in the default
  // cell are flagged as near.
  s.myDefaultCell.myCameraDistance = 1.0f;
  // The kit's own settings: one wind matrix, and the billboard
  // counted as the level below the geometry levels.
  TK_Tree::SetNumWindMatrices(1);
  TK_Tree::SetDropToBillboard(true);
  // Without a world, or with a cell size of zero, the constructor's 50 stays until a frame brings
  // a positive cell size.
  if (SY3D_World* locWorld = SY3D_World::GetInstance())
    if (locWorld->myCellSizeX > 0.0f)
      myCellSize = locWorld->myCellSizeX;
  // The define names the quality that is not in use.
  const SY3D_Render* locRender3D = SY3D_Render::GetInstance();
  const SY3D_GfxOptions* locOptions = locRender3D ? locRender3D->GetOptions() : nullptr;
  KR_Render* locRender = KR_Render::GetInstance();
  // Falls back to false when the renderer or its options do not exist yet.
  myHighQualityShaders = locRender && locOptions && locOptions->mySpeedtreeHQShadersFlag.myValue;
  if (locRender)
  {
    if (myHighQualityShaders)
    {
      locRender->RemoveDefine("SpeedTreeHigh");
      locRender->RemoveDefine("SpeedTreeLow");
    }
    else
    {
      locRender->RemoveDefine("SpeedTreeLow");
      locRender->AddDefine("SpeedTreeHigh");
    }
  }
  myNonAdditiveShadows = false;
  RegisterConsole();
  // Has to follow the quality choice: LoadMaterials reads the shared copy of that flag to pick
  // billboard textures, and may run before the first frame refreshes it.
  FillShared();
  return true;
}
