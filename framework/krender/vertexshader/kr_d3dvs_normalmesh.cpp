/*
 * Draws meshes with the standard shader: a set-up becomes a shared configuration with compiled
 * variants, and each draw uploads its constants and goes out from grouped or dynamic buffers. A
 * mesh's variant names a counted handle in myConfigs, whose myDeviceData is the
 * KR_D3DVS_CompiledVertexShaderData. SelectVariant, Prepare and DrawMesh belong in that order,
 * because Prepare works on the myCurrentConfig that selection left behind. When ourActiveShader
 * shows that another shader was used in between, Activate resets the register caches. Device loss
 * frees shaders and buffers but keeps configurations and groups, so both can be rebuilt.
 */
#include "kr_d3dvs_normalmesh.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kr_d3dvs_layout.h"
#include "kr_d3dvs_meshdraw.h"
#include "kr_d3dvs_normalmeshgen.h"
#include "kr_indexbuffer.h"
#include "kr_light.h"
#include "kr_mesh.h"
#include "kr_meshbuffergroup.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_vertex.h"
#include "kr_vertexbuffer.h"
#include "kr_view.h"

#include <cstring>


namespace
{
  // The draw inputs keep its address for a skinned draw that has neither bones nor a current
  // transform.
  const KC_Matrix44 locIdentity = KC_Matrix44::Identity();
}

// ---- Configurations ------------------------------------------------------------------------------

KR_D3DVS_CompiledVertexShaderData::KR_D3DVS_CompiledVertexShaderData(KR_D3DVS_NormalMesh& anOwner)
  : myOwner(anOwner), myNumVariants(0), myVertexColorVariant(nullptr), myWorldSpaceVariant(nullptr)
{
}

// Frees only the two special records. Their device shaders have to be gone already, which
// ReleaseCompiledShader ensures by calling ReleaseVertexShaders before the delete.
KR_D3DVS_CompiledVertexShaderData::~KR_D3DVS_CompiledVertexShaderData()
{
  delete myVertexColorVariant;
  delete myWorldSpaceVariant;
}

// Prepares the layout, lays out the variant records and then makes one device shader per record.
// On failure the shaders made so far remain, so the caller has to release them, as
// GetCompiledShader does.
bool KR_D3DVS_CompiledVertexShaderData::CreateVertexShaders()
{
  if (!PrepareLayout())
    return false;
  KR_D3DVS_ShaderVariant locVertexColor, locWorldSpace;
  int locSpecials = 0;
  KR_D3DVS_LayOutVariants(myConfig, myVariants, &myNumVariants, &locVertexColor, &locWorldSpace, &locSpecials);
  // Vertices without a normal are drawn with the unlit colours whatever the
  // lights: a lit set-up of such a format has its light configuration 0 only
  // (the draws of other light configurations take it).
  uint32_t locAllFormats = 0;
  for (int i = 0; i < myConfig.myNumStreams && i < KR_VS_MAX_STREAMS; ++i)
    locAllFormats |= myConfig.myVertexFormatList[i];
  bool locCentreStage = false;
  // One stage with mode 18 is enough to keep the full set of light variants for a format without
  // normals; without such a stage only variant 0 is compiled.
  for (int i = 0; i < myConfig.myNumTextureStages && i < KR_VS_MAX_STAGES; ++i)
    locCentreStage = locCentreStage || (myConfig.myTextureStageGen[i] & KR_STAGEGEN_MODE_MASK) == 18;
  if (!(locAllFormats & KR_VERTEXFLAG_NORMAL) && !locCentreStage)
    myNumVariants = 1;
  for (int i = 0; i < myNumVariants; ++i)
    if (!CreateVertexShader(myVariants[i], i))
      return false;
  // locSpecials is a bit mask: 1 for the vertex colour variant, 2 for the world space variant, 3
  // for both. The records were laid out on the stack, so only those needed reach the heap.
  if (locSpecials & 1)
  {
    delete myVertexColorVariant;
    myVertexColorVariant = new KR_D3DVS_ShaderVariant(locVertexColor);
    // Special variants have no place in myVariants and are told apart by negative indices, -1 here
    // and -2 below.
    if (!CreateVertexShader(*myVertexColorVariant, -1))
      return false;
  }
  if (locSpecials & 2)
  {
    delete myWorldSpaceVariant;
    myWorldSpaceVariant = new KR_D3DVS_ShaderVariant(locWorldSpace);
    if (!CreateVertexShader(*myWorldSpaceVariant, -2))
      return false;
  }
  return true;
}

// Walks the whole array, not just myNumVariants entries, so it also cleans up after a creation
// that stopped halfway. Cleared pointers make a second call do nothing. The special records are
// deleted as well, and CreateVertexShaders allocates them again.
void KR_D3DVS_CompiledVertexShaderData::ReleaseVariantShaders()
{
  for (KR_D3DVS_ShaderVariant& locVariant : myVariants)
  {
    if (locVariant.myShaderObject)
      ReleaseShaderObject(locVariant.myShaderObject);
    locVariant.myShaderObject = nullptr;
  }
  for (KR_D3DVS_ShaderVariant** locSpecial : {&myVertexColorVariant, &myWorldSpaceVariant})
  {
    if (*locSpecial && (*locSpecial)->myShaderObject)
      ReleaseShaderObject((*locSpecial)->myShaderObject);
    delete *locSpecial;
    *locSpecial = nullptr;
  }
}

// ---- The shader ----------------------------------------------------------------------------------

KR_D3DVS_NormalMesh::KR_D3DVS_NormalMesh()
  : KR_VertexShader("NORMAL_MESH", 0), myCurrentConfig(nullptr), myLastFogFlag(0),
    myGroupSet(GROUP_BYTE_LIMIT, "mesh group"), myLastUploadFirst(0), myLastUploadEnd(0)
{
}

KR_D3DVS_NormalMesh::~KR_D3DVS_NormalMesh()
{
  if (ourActiveShader == this)
    ourActiveShader = nullptr;
  myGroupSet.RemoveAll();
  // Handles meshes still hold die with the shader; their configurations go now.
  while (myConfigs.Count() > 0)
  {
    KR_D3DVS_ConfigList::Handle* locHandle = myConfigs.Get(myConfigs.Count() - 1);
    // With the count forced to 1 the release below is the last one, so the list shrinks on each
    // pass and the loop ends.
    locHandle->myRefCount = 1;
    ReleaseCompiledShader(locHandle);
  }
}

void KR_D3DVS_NormalMesh::FillConfig(const KR_VertexShaderSetupData& aSetup, KR_D3DVSConfigData& c)
{
  c = KR_D3DVSConfigData();
  // Clamped to 1 to 3, the number of formats copied below: 0 gives 1 and 5 gives 3.
  c.myNumStreams = aSetup.myNumStreams < 1 ? 1 : (aSetup.myNumStreams > 3 ? 3 : aSetup.myNumStreams);
  c.myVertexFormatList[0] = aSetup.myVertexFormat;
  c.myVertexFormatList[1] = aSetup.myExtraVertexFormats[0];
  c.myVertexFormatList[2] = aSetup.myExtraVertexFormats[1];
  // Records without bone indices transform with one matrix, whatever number
  // their reset left in the transform word.
  const bool locBones = (aSetup.myVertexFormat & KR_VERTEXFLAG_BONEINDICES) != 0;
  // With bone indices, mode 2 means four weights and another skinned mode packed two weights. The
  // same mode 2 on a format without bone indices still gives the one-matrix transform.
  if (!locBones || aSetup.myXYZW == KR_XYZ_TRANSFORM_NORMAL)
    c.myXYZW = KR_XYZ_TRANSFORM_NORMAL;
  else
    c.myXYZW = aSetup.myXYZW == 2 ? KR_XYZ_TRANSFORM_SKINNED4 : KR_XYZ_TRANSFORM_PACKED2;
  c.myDiffuseRGB = aSetup.myDiffuseRGB;
  c.myDiffuseAlpha = aSetup.myDiffuseAlpha;
  c.mySpecularRGB = aSetup.mySpecularRGB;
  c.mySpecularAlpha = aSetup.mySpecularAlpha;
  c.myFlags = aSetup.myFlags;
  for (int i = 0; i < KR_VS_NUM_OUTPUTS; ++i)
  {
    c.myOutputs[i] = uint8_t(aSetup.myOutputs[i]);
    // One output asking for the bone colour is enough to set the flag.
    if (aSetup.myOutputs[i] == KR_VS_OUTPUT_BONECOLOR)
      c.myBoneColorFlag = 1;
  }
  c.myNumTextureStages = aSetup.myNumTextureStages < 0 ? 0
                         : (aSetup.myNumTextureStages > KR_VS_MAX_STAGES ? KR_VS_MAX_STAGES : aSetup.myNumTextureStages);
  for (int i = 0; i < KR_VS_MAX_STAGES; ++i)
    c.myTextureStageGen[i] = aSetup.myTextureStageGen[i];
  c.myFogFlag = uint8_t(aSetup.myFogFlag != 0);
  // The renderer's textured screen-space instance reads coordinate set 0.
  if (aSetup.myScreenSpaceTexturedFlag && c.myNumTextureStages == 0)
  {
    c.myNumTextureStages = 1;
    c.myTextureStageGen[0] = 0;
  }
}

KR_D3DVS_ConfigList::Handle* KR_D3DVS_NormalMesh::GetCompiledShader(const KR_D3DVSConfigData& aConfig)
{
  {
    // The load lock covers only the look-up here and the insertion at the end. Compiling runs
    // under the render lock alone, so this method does not hold both at once.
    KR_LoadLock locLock;
    if (KR_D3DVS_ConfigList::Handle* locFound = myConfigs.Find(aConfig))
      return locFound;
  }
  KR_D3DVS_CompiledVertexShaderData* locData = NewCompiledShader();
  if (!locData)
    return nullptr;
  locData->myConfig = aConfig;
  // In the stored configuration the flag follows from the outputs alone, not from what the caller
  // had put there.
  locData->myConfig.myBoneColorFlag = 0;
  for (uint8_t locCode : aConfig.myOutputs)
    if (locCode == KR_VS_OUTPUT_BONECOLOR)
      locData->myConfig.myBoneColorFlag = 1;
  bool locMade;
  {
    KR_RenderLock locLock;
    locMade = locData->CreateVertexShaders();
    // Clears away the shaders made before the failure, still under the render lock, so that the
    // delete below leaves no device objects behind.
    if (!locMade)
      locData->ReleaseVertexShaders();
  }
  if (!locMade)
  {
    delete locData;
    return nullptr;
  }
  KR_LoadLock locLock;
  KR_D3DVS_ConfigList::Handle* locHandle = myConfigs.Add(locData->myConfig, locData);
  // ReleaseVariant and SelectVariant find the handle only through this link, so it must be set
  // before CreateVariant gives the variant out.
  locData->myVariantObject.myRenderSpecificData = locHandle;
  return locHandle;
}

void KR_D3DVS_NormalMesh::ReleaseCompiledShader(KR_D3DVS_ConfigList::Handle* aHandle)
{
  void* locDeviceData = nullptr;
  {
    KR_LoadLock locLock;
    // The device data is taken out under the load lock and destroyed under the render lock, once
    // the load lock is gone. When Release returns false the compiled shaders stay.
    if (!myConfigs.Release(aHandle, &locDeviceData))
      return;
  }
  KR_D3DVS_CompiledVertexShaderData* locData = static_cast<KR_D3DVS_CompiledVertexShaderData*>(locDeviceData);
  // Must happen before the delete, or the next SetConstants would read freed memory.
  if (myCurrentConfig == locData)
    myCurrentConfig = nullptr;
  KR_RenderLock locLock;
  locData->ReleaseVertexShaders();
  delete locData;
}

KR_VertexShaderVariant* KR_D3DVS_NormalMesh::CreateVariant(const KR_VertexShaderSetupData& aSetup)
{
  KR_D3DVSConfigData locConfig;
  FillConfig(aSetup, locConfig);
  KR_D3DVS_ConfigList::Handle* locHandle = GetCompiledShader(locConfig);
  if (!locHandle)
    return nullptr;
  // The variant is a member of the compiled data, so the pointer is good until the last reference
  // is released.
  return &static_cast<KR_D3DVS_CompiledVertexShaderData*>(locHandle->myDeviceData)->myVariantObject;
}

void KR_D3DVS_NormalMesh::ReleaseVariant(KR_VertexShaderVariant* aVariant)
{
  if (aVariant)
    ReleaseCompiledShader(static_cast<KR_D3DVS_ConfigList::Handle*>(aVariant->myRenderSpecificData));
}

void KR_D3DVS_NormalMesh::SelectVariant(KR_VertexShaderVariant* aVariant)
{
  Activate(aVariant ? static_cast<KR_D3DVS_ConfigList::Handle*>(aVariant->myRenderSpecificData) : nullptr);
}

void KR_D3DVS_NormalMesh::Activate(KR_D3DVS_ConfigList::Handle* aHandle)
{
  // Null deselects. The next real handle then counts as a switch from another shader, with caches
  // reset and c0 sent again.
  if (!aHandle)
  {
    ourActiveShader = nullptr;
    myCurrentConfig = nullptr;
    return;
  }
  bool locFirst = false;
  if (ourActiveShader != this)
  {
    ourActiveShader = this;
    myConstants.ResetCaches();
    myLastFogFlag = 0;
    myCurrentConfig = nullptr;
    locFirst = true;
    // The normal-map shader leaves 0, 2, 1, 0.5 in c0, so this shader's own order has to be
    // restored on each switch.
    const float locC0[4] = {0.5f, 2.0f, 1.0f, 0.0f};
    UploadConstants(0, locC0, 1);
  }
  KR_D3DVS_CompiledVertexShaderData* locConfig = static_cast<KR_D3DVS_CompiledVertexShaderData*>(aHandle->myDeviceData);
  if (locConfig == myCurrentConfig)
    return;
  // Receives both the new and the previous configuration, so myCurrentConfig may change only
  // afterwards. The previous one is null after a shader switch.
  ActivateDevice(locFirst, locConfig, myCurrentConfig);
  // A change of the fog flag makes the cached registers useless, so the next Build starts from
  // empty caches. Configurations with the same flag keep them.
  if (locConfig->myConfig.myFogFlag != myLastFogFlag)
  {
    myLastFogFlag = locConfig->myConfig.myFogFlag;
    myConstants.ResetCaches();
  }
  myCurrentConfig = locConfig;
}

int KR_D3DVS_NormalMesh::GetViewSelector()
{
  // No view of this renderer selects a special variant yet.
  return 0;
}

// Turns the shared renderer state into the inputs of one draw. It reads myCurrentConfig without a
// test, so a configuration must be active; SetConstants checks that first.
void KR_D3DVS_NormalMesh::FillDrawInputs(KR_D3DVSDrawInputs& d, bool aMaterialFlag) const
{
  const KR_D3DVSConfigData& c = myCurrentConfig->myConfig;
  const KR_View* locView = KR_View::ourCurrentView;
  d.myHasView = true;
  d.mySelector = GetViewSelector();
  d.myViewMatrix = locView ? locView->myViewMatrix : KC_Matrix44::Identity();
  d.myProjection = ourCurrentProjection;
  // Bone matrices arrive in camera space; a rigid draw gives its object to
  // camera matrix as the current transform or as its one bone.
  if (c.myXYZW == KR_XYZ_TRANSFORM_NORMAL)
  {
    d.myObjectMatrix = ourNumBones > 0 ? &ourBoneMatrices[0] : ourCurrentTransform;
    d.myNumBones = 0;
  }
  else if (ourNumBones > 0)
  {
    d.myObjectMatrix = nullptr;
    d.myBoneMatrices = ourBoneMatrices;
    d.myNumBones = ourNumBones;
    d.myBoneColors = ourBoneColors;
  }
  else
  {
    d.myObjectMatrix = nullptr;
    // Skinning without a palette falls back to a single bone, so the shader still has a matrix to
    // read.
    d.myBoneMatrices = ourCurrentTransform ? ourCurrentTransform : &locIdentity;
    d.myNumBones = 1;
  }
  const KR_LightSetup* locLights = ourCurrentLightSetup;
  // Needs a light set-up, a diffuse mode other than 0 and the caller's material flag. If one is
  // missing, the material and light fields keep their initial values.
  if (locLights && c.myDiffuseRGB != 0 && aMaterialFlag)
  {
    d.myHasMaterial = true;
    d.myHasLights = true;
    d.myAmbientColor = locLights->myAmbientColor;
    // Clamped to 0 to 2, so a set-up with five lights uses its first two.
    d.myNumLights = locLights->myNumLights < 0 ? 0 : (locLights->myNumLights > 2 ? 2 : locLights->myNumLights);
    for (int k = 0; k < d.myNumLights; ++k)
    {
      const KR_Light* l = locLights->myLights[k];
      KR_D3DVSDrawLight& o = d.myLights[k];
      // An empty entry is skipped but still counted, so the next light keeps its index and its
      // colour in myLightColors.
      if (!l)
        continue;
      o.myType = l->myType;
      o.myWorldPosition[0] = l->myPosition.x;
      o.myWorldPosition[1] = l->myPosition.y;
      o.myWorldPosition[2] = l->myPosition.z;
      o.myWorldDirection[0] = l->myDirection.x;
      o.myWorldDirection[1] = l->myDirection.y;
      o.myWorldDirection[2] = l->myDirection.z;
      o.myRange = l->myRange;
      // The colours come from the light set-up, not from the light itself as in the normal-map
      // shader.
      for (int j = 0; j < 3; ++j)
        o.myColor[j] = locLights->myLightColors[k][j];
    }
    d.myLightShaderValue = locLights->myLightShaderVariant;
  }
}

bool KR_D3DVS_NormalMesh::SetConstants(bool aMaterialFlag)
{
  if (!myCurrentConfig)
    return false;
  KR_D3DVSDrawInputs locInputs;
  FillDrawInputs(locInputs, aMaterialFlag);
  const KR_D3DVSDeviceFacts locFacts = GetDeviceFacts();
  int locFirst = 0, locEnd = 0;
  const KR_D3DVS_ShaderVariant* locVariant = nullptr;
  // Build chooses the variant and fills the registers together. If it refuses the draw, nothing
  // has been bound or uploaded yet.
  if (!myConstants.Build(myCurrentConfig->myConfig, myCurrentConfig->myVariants, myCurrentConfig->myNumVariants,
                         myCurrentConfig->myVertexColorVariant, myCurrentConfig->myWorldSpaceVariant, locInputs,
                         locFacts.myMaxVSConstants, &locFirst, &locEnd, &locVariant))
    return false;
  SetShaderObject(*locVariant, *myCurrentConfig);
  // The end is exclusive, and equal ends mean no register has to be sent: 8 and 8 upload nothing,
  // 8 and 11 upload c8 to c10.
  if (locEnd > locFirst)
    UploadConstants(locFirst, myConstants.GetRegister(locFirst), locEnd - locFirst);
  myLastUploadFirst = locFirst;
  myLastUploadEnd = locEnd;
  UpdateClipProjection();
  return true;
}

bool KR_D3DVS_NormalMesh::Prepare(const KR_VertexShaderSetupData* aSetup)
{
  // The constants depend on the active configuration and the shared state; aSetup is not read.
  return SetConstants();
}

int KR_D3DVS_NormalMesh::GetMaxBones()
{
  return KR_D3DVS_GetMaxNumBones(nullptr, GetDeviceFacts());
}

// Lets FillConfig and KR_D3DVS_TranslateOutputs settle the set-up, then copies back the diffuse,
// specular and texture stage fields. Clamping comes back too: a stage count of -1 returns as 0.
// The caller's myOutputs, formats and flags stay as they were.
void KR_D3DVS_NormalMesh::AdjustSetupData(KR_VertexShaderSetupData& aSetup)
{
  KR_D3DVSConfigData locConfig;
  FillConfig(aSetup, locConfig);
  KR_D3DVS_TranslateOutputs(locConfig.myOutputs, locConfig);
  aSetup.myDiffuseRGB = locConfig.myDiffuseRGB;
  aSetup.myDiffuseAlpha = locConfig.myDiffuseAlpha;
  aSetup.mySpecularRGB = locConfig.mySpecularRGB;
  aSetup.mySpecularAlpha = locConfig.mySpecularAlpha;
  aSetup.myNumTextureStages = locConfig.myNumTextureStages;
  for (int i = 0; i < KR_VS_MAX_STAGES; ++i)
    aSetup.myTextureStageGen[i] = locConfig.myTextureStageGen[i];
}

// ---- Device loss ---------------------------------------------------------------------------------

void KR_D3DVS_NormalMesh::ReleaseDeviceObjects()
{
  // Taken once around the whole release, so shaders, group buffers and declarations go as one step
  // for other users of the render lock.
  KR_RenderLock locLock;
  for (int i = 0; i < myConfigs.Count(); ++i)
    static_cast<KR_D3DVS_CompiledVertexShaderData*>(myConfigs.Get(i)->myDeviceData)->ReleaseVertexShaders();
  myGroupSet.ReleaseBuffers();
  ReleaseDeclarations();
  // Without this, Activate would take an equal configuration for one still bound and skip
  // ActivateDevice after the restore.
  myCurrentConfig = nullptr;
  if (ourActiveShader == this)
    ourActiveShader = nullptr;
}

bool KR_D3DVS_NormalMesh::ReloadDeviceObjects()
{
  KR_RenderLock locRenderLock;
  KR_LoadLock locLoadLock;
  // Comes first because the configurations' shaders and the mesh buffers are rebuilt on top of it.
  // Each step returns at the first failure and leaves the later ones undone.
  if (!CreateDeclarations())
    return false;
  for (int i = 0; i < myConfigs.Count(); ++i)
    if (!static_cast<KR_D3DVS_CompiledVertexShaderData*>(myConfigs.Get(i)->myDeviceData)->CreateVertexShaders())
      return false;
  return myGroupSet.CreateMissingBuffers(*this);
}

void KR_D3DVS_NormalMesh::ReleaseResources()
{
  ReleaseDeviceObjects();
}

bool KR_D3DVS_NormalMesh::RecreateResources()
{
  return ReloadDeviceObjects();
}

// Creates no device object itself. It forgets the cached registers, the current configuration and
// the fog flag, so the next Activate sets everything again.
bool KR_D3DVS_NormalMesh::CreateDeclarations()
{
  myConstants.ResetCaches();
  myCurrentConfig = nullptr;
  myLastFogFlag = 0;
  return true;
}

// ---- Mesh buffers --------------------------------------------------------------------------------

namespace
{
  const KR_D3DVSConfigData* locMeshConfig(const KR_Mesh& aMesh)
  {
    const KR_VertexShaderVariant* locVariant = aMesh.myCompiledVertexShader;
    if (!locVariant || !locVariant->myRenderSpecificData)
      return nullptr;
    // Reads the configuration kept in the handle, so it works while the device shaders are
    // released.
    return &static_cast<const KR_D3DVS_ConfigList::Handle*>(locVariant->myRenderSpecificData)->myConfig;
  }
}

bool KR_D3DVS_NormalMesh::AddMesh(KR_Mesh* aMesh)
{
  const KR_D3DVSConfigData* locConfig = aMesh ? locMeshConfig(*aMesh) : nullptr;
  if (!locConfig)
  {
    KC_ERROR("TECHTEAM: Mesh %s has no configuration of the standard shader", aMesh ? aMesh->myName.GetString() : "");
    return false;
  }
  // A mesh already in a group is left as it is, so adding it twice does no second conversion.
  if (aMesh->myMeshBuffer)
    return true;
  const int locSize = KR_D3DVS_GetGPUVertexSize(*locConfig, aMesh->myVertexSize);
  KC_ASSERT(locSize > 0 && "0");
  if (locSize <= 0)
    return false;
  // Only skinned vertices kept in their own layout need this check, since the shader then reads
  // the weights and indices as the mesh stores them. Rigid and converted vertices skip it.
  if ((locConfig->myFlags & KR_VSFLAG_UNPACKED) && locConfig->myXYZW != KR_XYZ_TRANSFORM_NORMAL &&
      !KR_D3DVS_CheckRawVertexFormat(*locConfig, aMesh->myVertexFormat, GetDeviceFacts().myUByte4Flag,
                                     aMesh->myName.GetString()))
    return false;
  // The conversion writes with this stride, and drawing and GetVertexPosition read with it, so it
  // has to match the layout chosen by the configuration.
  aMesh->myVertexBufferVertexSize = locSize;
  return myGroupSet.AddMesh(aMesh);
}

bool KR_D3DVS_NormalMesh::CreateMeshBuffers(KR_MeshBufferGroup* aGroup)
{
  return myGroupSet.CreateBuffers(aGroup, *this);
}

// Called back by the group set when it fills a group. The source keeps its own stride myVertexSize
// while the destination advances by myVertexBufferVertexSize.
bool KR_D3DVS_NormalMesh::ConvertMeshVertices(const KR_Mesh& aMesh, uint8_t* aDest)
{
  const KR_D3DVSConfigData* locConfig = locMeshConfig(aMesh);
  return locConfig && KR_D3DVS_ConvertVertices(aMesh.myVerts, aMesh.myVertexSize, aDest, aMesh.myVertexBufferVertexSize,
                                               aMesh.myNumTotalVerts, *locConfig, aMesh.myVertexFormat,
                                               GetDeviceFacts().myUByte4Flag);
}

// Draws part of a mesh from its group. The mesh must have a group whose vertex buffer exists,
// which RenderMesh checks beforehand. The range is relative to the mesh: start index 900 and first
// index 36 read from index 936 of the shared buffer.
void KR_D3DVS_NormalMesh::DrawGroupRange(KR_Mesh* aMesh, int aFirstVert, int aNumVerts, int aFirstIndex,
                                         int aNumPrimitives, int aCacheMisses)
{
  KR_Render* locRender = KR_Render::GetInstance();
  KR_MeshBufferGroup* g = aMesh->myMeshBuffer;
  // The group's vertex buffer is shared, so the stride is written from the mesh before each draw.
  g->myVertexBuffer->myVertexSize = aMesh->myVertexBufferVertexSize;
  KR_VertexBufferList locList = {{g->myVertexBuffer, nullptr, nullptr, nullptr}, 1};
  locRender->DrawIndexedVertexBufferRange(locList, g->myIndexBuffer, int(aMesh->myMeshIndexType),
                                          aMesh->myVertexBufferStartVertex + aFirstVert, aNumVerts,
                                          aMesh->myIndexBufferStartIndex + aFirstIndex, aNumPrimitives, aCacheMisses);
}

// Has two paths: a mesh in a group is drawn from the group's buffers, and one without a group has
// its vertices and indices copied into the renderer's dynamic buffers for this draw.
void KR_D3DVS_NormalMesh::RenderMesh(KR_Mesh* aMesh, int aLod, float anAnimationTime)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !aMesh || !aMesh->myLods || aMesh->myNumLods == 0)
    return;
  const int locLast = int(aMesh->myNumLods) - 1;
  // A level below 0 draws level 0, and one past the end draws the last: level 9 of four levels
  // gives 3.
  const KR_MeshLod& locLod = aMesh->myLods[aLod < 0 ? 0 : (aLod > locLast ? locLast : aLod)];
  KR_D3DVSDrawRange r;
  if (!KR_D3DVS_GetDrawRange(locLod, int(aMesh->myMeshIndexType), anAnimationTime, &r) || r.myNumPrimitives <= 0)
    return;
  if (KR_MeshBufferGroup* g = aMesh->myMeshBuffer)
  {
    // Missing buffers are made on demand, and a failure skips the draw. There is no fall-through
    // to the dynamic path for a grouped mesh.
    if (!g->myVertexBuffer && !CreateMeshBuffers(g))
      return;
    if (!g->myVertexBuffer)
      return;
    DrawGroupRange(aMesh, r.myFirstVert, r.myNumVerts, r.myFirstIndex, r.myNumPrimitives, locLod.myCacheMisses);
    return;
  }
  KC_ASSERT(aMesh->myVerts && "aMesh->myVerts");
  if (!aMesh->myVerts || !aMesh->myIndices)
    return;
  KC_GrowingArray<uint16_t> locIndices(r.myNumIndices, 16, false);
  int locBase = 0;
  // Room is reserved before anything is copied; a refusal ends the draw with the buffers unfilled.
  if (!locRender->ReserveDynamicBuffersForMesh(*aMesh))
    return;
  // The renderer's fill keeps indices relative to the vertices it writes.
  for (int i = 0; i < r.myNumIndices; ++i)
    locIndices.Add(uint16_t(aMesh->myIndices[r.myFirstIndex + i] - r.myFirstVert));
  // The dynamic path sends the mesh's own vertices with their source stride; no conversion takes
  // place here.
  if (!locRender->FillDynamicVertexAndIndexBuffer(aMesh->myVerts + size_t(r.myFirstVert) * size_t(aMesh->myVertexSize),
                                                  r.myNumVerts, aMesh->myVertexSize, locIndices.GetBuffer(),
                                                  r.myNumIndices, &locBase))
    return;
  locRender->DrawDynamicIndexedVertexBuffer(int(aMesh->myMeshIndexType), r.myNumVerts, r.myNumPrimitives,
                                            locLod.myCacheMisses);
}

void KR_D3DVS_NormalMesh::DrawMesh(KR_Mesh* aMesh, int aLodSelector, float aDistance)
{
  RenderMesh(aMesh, aLodSelector, ourAnimationTime);
}

void KR_D3DVS_NormalMesh::GetVertexPosition(const KR_Mesh& aMesh, int anIndex, KC_Vector3f& aPositionOut)
{
  const KR_D3DVSConfigData* locConfig = locMeshConfig(aMesh);
  KC_ASSERT(aMesh.myVertexBufferVerts && "aMesh->myVertexBufferVerts");
  // Falls back to the base class when no converted vertices are kept, the mesh has no
  // configuration or the index is out of range.
  if (!aMesh.myVertexBufferVerts || !locConfig || anIndex < 0 || anIndex >= aMesh.myNumTotalVerts)
    return KR_VertexShader::GetVertexPosition(aMesh, anIndex, aPositionOut);
  const uint8_t* v = aMesh.myVertexBufferVerts + size_t(anIndex) * size_t(aMesh.myVertexBufferVertexSize);
  // Packed positions are three 16-bit integers. The raw flag must be tested as well, because
  // unpacked vertices keep float positions even with two-bone skinning.
  if (locConfig->myXYZW == KR_XYZ_TRANSFORM_PACKED2 && !(locConfig->myFlags & KR_VSFLAG_UNPACKED))
  {
    int16_t p[3];
    memcpy(p, v, sizeof(p));
    // A stored 600 means 3.0 at the usual scale of 200 and 0.5 at 1200. The finer scale shortens
    // the reach from about 163.8 units to about 27.3, the largest 16-bit value divided by the
    // scale.
    const float s = (locConfig->myFlags & KR_VSFLAG_SMALLSCALE) ? 1200.0f : 200.0f;
    aPositionOut.Set(p[0] / s, p[1] / s, p[2] / s);
    return;
  }
  float p[3];
  // The other layouts start with three floats. Copying them out avoids reading floats through a
  // byte pointer that may not be aligned.
  memcpy(p, v, sizeof(p));
  aPositionOut.Set(p[0], p[1], p[2]);
}
