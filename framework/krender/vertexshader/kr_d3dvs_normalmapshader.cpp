/*
 * Connects the renderer's meshes to the counted configurations of KR_D3DVS_Normalmap.
 * CreateVariant turns a set-up into a configuration and returns a variant whose
 * myRenderSpecificData points back to the handle; AddMesh checks the mesh's format and puts it
 * into a buffer group. For a draw, SelectVariant must come before Prepare, which gathers the
 * shared renderer state into constants, and RenderMesh then issues the indexed range. myActive
 * tells which configuration has its device states set, while ourActiveShader, shared with the
 * other shaders, tells whether another shader ran in between.
 */
#include "kr_d3dvs_normalmapshader.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kr_d3dvs_meshdraw.h"
#include "kr_d3dvs_nmvertices.h"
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
  // The draw inputs store pointers to matrices, so the fallback for a missing projection or
  // transform needs an address that outlives FillDrawInputs.
  const KC_Matrix44 locIdentity = KC_Matrix44::Identity();

  // Null both for a mesh without a variant and for a variant that was never tied to a handle;
  // callers test the one result.
  KR_D3DVS_NMHandle* locHandleOf(const KR_VertexShaderVariant* aVariant)
  {
    return aVariant ? static_cast<KR_D3DVS_NMHandle*>(aVariant->myRenderSpecificData) : nullptr;
  }

  const KR_D3DVSNMConfigData* locMeshConfig(const KR_Mesh& aMesh)
  {
    const KR_D3DVS_NMHandle* locHandle = locHandleOf(aMesh.myCompiledVertexShader);
    return locHandle ? &locHandle->myConfiguration->myConfig : nullptr;
  }

  int locLightType(int aType)
  {
    switch (aType)
    {
    case KR_LIGHTTYPE_DIRECTIONAL: return KR_NM_LIGHT_DIRECTIONAL;
    case KR_LIGHTTYPE_POINT: return KR_NM_LIGHT_POINT;
    case KR_LIGHTTYPE_PROJECTED: return KR_NM_LIGHT_PROJECTED;
    default: return aType;   // no variant: the constants refuse the draw
    }
  }
}

KR_D3DVS_NormalmapShader::KR_D3DVS_NormalmapShader()
  : KR_VertexShader("NORMAL_MAP", KIND), myShader(*this), myActive(nullptr),
    myGroupSet(GROUP_BYTE_LIMIT, "normal-map mesh group")
{
}

KR_D3DVS_NormalmapShader::~KR_D3DVS_NormalmapShader()
{
  if (ourActiveShader == this)
    ourActiveShader = nullptr;
  myGroupSet.RemoveAll();
  // The configurations need the derived form's ReleaseVertexShaders, which can no longer be called
  // here. The derived destructor has to run DropConfigurations first.
  KC_ASSERT(myShader.Count() == 0 && "the device form drops the configurations");
}

void KR_D3DVS_NormalmapShader::DropConfigurations()
{
  // Handles meshes still hold die with the shader; their configurations go now.
  KR_RenderLock locLock;
  while (myShader.Count() > 0)
  {
    KR_D3DVS_NMHandle* locHandle = myShader.Get(myShader.Count() - 1);
    // Setting the count to 1 makes the release below the last one, whatever meshes still hold, so
    // each pass shortens the list by one and the loop ends.
    locHandle->myRefCount = 1;
    myShader.ReleaseCompiledShader(locHandle);
  }
  myActive = nullptr;
}

// ---- Configurations ------------------------------------------------------------------------------

void KR_D3DVS_NormalmapShader::FillConfig(const KR_VertexShaderSetupData& aSetup, KR_D3DVSNMConfigData& c)
{
  c = KR_D3DVSNMConfigData();
  // Only the low end is clamped: 0 becomes 1, while 3 passes through and is refused by
  // GetCompiledShader, so CreateVariant returns null.
  c.myNumStreams = aSetup.myNumStreams < 1 ? 1 : aSetup.myNumStreams;
  c.myVertexFormatList[0] = aSetup.myVertexFormat;
  c.myVertexFormatList[1] = aSetup.myExtraVertexFormats[0];
  const bool locBones = (aSetup.myVertexFormat & KR_VERTEXFLAG_BONEINDICES) != 0;
  if (!locBones || aSetup.myXYZW == KR_XYZ_TRANSFORM_NORMAL)
    c.myXYZW = KR_XYZ_TRANSFORM_NORMAL;
  else
    c.myXYZW = aSetup.myXYZW == 2 ? KR_XYZ_TRANSFORM_SKINNED4 : KR_XYZ_TRANSFORM_PACKED2;
  c.myDiffuseRGB = aSetup.myDiffuseRGB;
  c.mySpecularRGB = aSetup.mySpecularRGB;
  c.myFlags = aSetup.myFlags;
  for (int i = 0; i < KR_VS_NUM_OUTPUTS; ++i)
    c.myOutputs[i] = uint8_t(aSetup.myOutputs[i]);
  c.myFogFlag = uint8_t(aSetup.myFogFlag != 0);
}

KR_VertexShaderVariant* KR_D3DVS_NormalmapShader::CreateVariant(const KR_VertexShaderSetupData& aSetup)
{
  KR_D3DVSNMConfigData locConfig;
  FillConfig(aSetup, locConfig);
  KR_D3DVS_NMHandle* locHandle;
  {
    // Render lock first, load lock second, as in ReleaseVariant and RecreateResources. Keep that
    // order, since threads taking two locks in opposite orders can block each other.
    KR_RenderLock locRenderLock;
    KR_LoadLock locLoadLock;
    locHandle = myShader.GetCompiledShader(locConfig);
  }
  if (!locHandle)
    return nullptr;
  // A shared configuration gets the same handle written again. The returned variant lies inside
  // the configuration, so it dies with the last reference.
  locHandle->myConfiguration->myVariantObject.myRenderSpecificData = locHandle;
  return &locHandle->myConfiguration->myVariantObject;
}

void KR_D3DVS_NormalmapShader::ReleaseVariant(KR_VertexShaderVariant* aVariant)
{
  KR_D3DVS_NMHandle* locHandle = locHandleOf(aVariant);
  if (!locHandle)
    return;
  KR_RenderLock locRenderLock;
  KR_LoadLock locLoadLock;
  // Must be tested before the release, because the handle is deleted with its last reference. With
  // a count of 2 the configuration lives on and stays active.
  if (locHandle->myRefCount == 1 && myActive == locHandle->myConfiguration)
    myActive = nullptr;
  myShader.ReleaseCompiledShader(locHandle);
}

void KR_D3DVS_NormalmapShader::SelectVariant(KR_VertexShaderVariant* aVariant)
{
  KR_D3DVS_NMHandle* locHandle = locHandleOf(aVariant);
  if (!locHandle)
  {
    // Another shader's activation is left alone. The next selection of a real variant counts as
    // the first one again, so c0 and the device states are set anew.
    if (ourActiveShader == this)
      ourActiveShader = nullptr;
    myActive = nullptr;
    return;
  }
  // Remembered before ourActiveShader changes, because both Activate and ActivateDevice need to
  // know about the switch.
  const bool locFirst = ourActiveShader != this;
  if (locFirst)
  {
    ourActiveShader = this;
    myActive = nullptr;
  }
  myShader.Activate(locHandle, locFirst);
  // Repeated selection of one configuration ends here. After a switch myActive is null, so the
  // device states are then set even for the configuration used last time.
  if (myActive == locHandle->myConfiguration)
    return;
  ActivateDevice(locFirst, *locHandle->myConfiguration);
  myActive = locHandle->myConfiguration;
}

void KR_D3DVS_NormalmapShader::FillDrawInputs(const KR_D3DVSNMConfigData& c, KR_D3DVSNMDrawInputs& d)
{
  const KR_View* locView = KR_View::ourCurrentView;
  // Set even without a current view; the draw then goes on with an identity view matrix.
  d.myHasView = true;
  d.mySpecialPass = 0;
  d.myViewMatrix = locView ? locView->myViewMatrix : KC_Matrix44::Identity();
  if (locView)
  {
    const KC_Vector3f locCamera = locView->myCamera.myMatrix.GetTranslation();
    d.myCameraPosition[0] = locCamera.x;
    d.myCameraPosition[1] = locCamera.y;
    d.myCameraPosition[2] = locCamera.z;
  }
  d.myProjection = ourCurrentProjection ? ourCurrentProjection : &locIdentity;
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
  }
  else
  {
    // A skinned configuration still needs a bone matrix when no palette is set, so the current
    // transform, or identity, serves as a palette of one.
    d.myObjectMatrix = nullptr;
    d.myBoneMatrices = ourCurrentTransform ? ourCurrentTransform : &locIdentity;
    d.myNumBones = 1;
  }
  // The light of a per-light pass is the one drawn; other draws are the
  // ambience pass.
  d.myNumLights = 0;
  d.myLightShaderValue = -1;
  if (const KR_Light* l = ourCurrentPassLight)
  {
    // A pass carries at most one light, so slot 0 is the only one filled.
    KR_D3DVSNMLight& o = d.myLights[0];
    o.myType = locLightType(l->myType);
    o.myPosition[0] = l->myPosition.x;
    o.myPosition[1] = l->myPosition.y;
    o.myPosition[2] = l->myPosition.z;
    o.myDirection[0] = l->myDirection.x;
    o.myDirection[1] = l->myDirection.y;
    o.myDirection[2] = l->myDirection.z;
    o.myRange = l->myRange;
    o.myFactor = l->myFactor;
    d.myLightColors[0][0] = l->myColor.x;
    d.myLightColors[0][1] = l->myColor.y;
    d.myLightColors[0][2] = l->myColor.z;
    d.myNumLights = 1;
    d.myLightShaderValue = 0;
  }
}

bool KR_D3DVS_NormalmapShader::Prepare(const KR_VertexShaderSetupData* aSetup)
{
  // Fails until SelectVariant has activated a configuration. The active configuration decides the
  // constants; aSetup is not read.
  if (!myActive)
    return false;
  KR_D3DVSNMDrawInputs locInputs;
  FillDrawInputs(myActive->myConfig, locInputs);
  KR_RenderLock locLock;
  if (!myShader.SetConstants(locInputs, GetDeviceFacts().myMaxVSConstants))
    return false;
  AfterConstants();
  return true;
}

int KR_D3DVS_NormalmapShader::GetMaxBones()
{
  const KR_D3DVSDeviceFacts locFacts = GetDeviceFacts();
  // Asked without a configuration, so the limit follows from the device facts alone.
  return KR_D3DVS_Normalmap_Layout::GetMaxNumBones(nullptr, false, locFacts.myMaxVSConstants, locFacts.myVSVersion);
}

// ---- Device loss ---------------------------------------------------------------------------------

void KR_D3DVS_NormalmapShader::ReleaseDeviceObjects()
{
  KR_RenderLock locLock;
  myShader.ReleaseDeviceObjects();
  myGroupSet.ReleaseBuffers();
  // Clearing both pointers makes the next SelectVariant run ActivateDevice again, since the states
  // set before the loss no longer count.
  myActive = nullptr;
  if (ourActiveShader == this)
    ourActiveShader = nullptr;
}

void KR_D3DVS_NormalmapShader::ReleaseResources()
{
  ReleaseDeviceObjects();
}

bool KR_D3DVS_NormalmapShader::RecreateResources()
{
  KR_RenderLock locRenderLock;
  KR_LoadLock locLoadLock;
  // The order matters: the first failure stops the rest, so mesh buffers are rebuilt only once the
  // layouts and every configuration's shaders exist again.
  if (!CreateDeclarations() || !myShader.ReloadDeviceObjects())
    return false;
  return myGroupSet.CreateMissingBuffers(*this);
}

// ---- Mesh buffers --------------------------------------------------------------------------------

bool KR_D3DVS_NormalmapShader::AddMesh(KR_Mesh* aMesh)
{
  const KR_D3DVSNMConfigData* locConfig = aMesh ? locMeshConfig(*aMesh) : nullptr;
  if (!locConfig)
  {
    KC_ERROR("TECHTEAM: Mesh %s has no configuration of the normal-map shader", aMesh ? aMesh->myName.GetString() : "");
    return false;
  }
  // A mesh that already sits in a group keeps its place and vertex size; a second call changes
  // nothing.
  if (aMesh->myMeshBuffer)
    return true;
  if (!KR_D3DVS_NMVertices::CheckFormat(*locConfig, aMesh->myVertexFormat, GetDeviceFacts().myUByte4Flag,
                                        aMesh->myName.GetString()))
    return false;
  const int locSize = KR_D3DVS_NMVertices::GetConvertedVertexSize(*locConfig, aMesh->myVertexSize);
  if (locSize <= 0)
  {
    KC_ERROR("TECHTEAM: Mesh %s has a transform mode the normal-map shader cannot convert", aMesh->myName.GetString());
    return false;
  }
  // The stride of the vertices as stored for the GPU. ConvertMeshVertices, RenderMesh and
  // GetVertexPosition rely on it later: a converted rigid mesh gets 32 here even if its source
  // vertices take 48 bytes.
  aMesh->myVertexBufferVertexSize = locSize;
  return myGroupSet.AddMesh(aMesh);
}

bool KR_D3DVS_NormalmapShader::CreateMeshBuffers(KR_MeshBufferGroup* aGroup)
{
  return myGroupSet.CreateBuffers(aGroup, *this);
}

// The group set calls this through its Converter interface while filling a group's buffers. A mesh
// without a configuration gives false and writes nothing.
bool KR_D3DVS_NormalmapShader::ConvertMeshVertices(const KR_Mesh& aMesh, uint8_t* aDest)
{
  const KR_D3DVSNMConfigData* locConfig = locMeshConfig(aMesh);
  const KR_D3DVSDeviceFacts locFacts = GetDeviceFacts();
  return locConfig && KR_D3DVS_NMVertices::ConvertVertices(aMesh.myVerts, aMesh.myVertexSize, aMesh.myVertexFormat,
                                                           *locConfig, aDest, aMesh.myVertexBufferVertexSize,
                                                           aMesh.myNumTotalVerts, locFacts.myUseHLSL,
                                                           locFacts.myUByte4Flag);
}

bool KR_D3DVS_NormalmapShader::RenderMesh(KR_Mesh* aMesh, int aLod)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !aMesh || !aMesh->myLods || aMesh->myNumLods == 0)
    return false;
  KR_MeshBufferGroup* g = aMesh->myMeshBuffer;
  KC_ASSERT(g && "D3DVS_NM: myMeshBuffer == 0");
  if (!g)
  {
    KC_ERROR("TECHTEAM: Mesh %s is drawn with the normal-map shader but sits in none of its groups",
             aMesh->myName.GetString());
    return false;
  }
  const int locLast = int(aMesh->myNumLods) - 1;
  // Out-of-range levels are clamped: with three levels, -1 draws level 0 and 7 draws level 2.
  const KR_MeshLod& locLod = aMesh->myLods[aLod < 0 ? 0 : (aLod > locLast ? locLast : aLod)];
  KR_D3DVSDrawRange r;
  // The time is fixed at 0 here, while KR_D3DVS_NormalMesh passes its animation time to the same
  // function. An empty range counts as nothing drawn.
  if (!KR_D3DVS_GetDrawRange(locLod, int(aMesh->myMeshIndexType), 0.0f, &r) || r.myNumPrimitives <= 0)
    return false;
  // Buffers are made at the first draw that misses them, for instance after ReleaseDeviceObjects
  // dropped them.
  if (!g->myVertexBuffer && !CreateMeshBuffers(g))
    return false;
  if (!g->myVertexBuffer)
    return false;
  g->myVertexBuffer->myVertexSize = aMesh->myVertexBufferVertexSize;
  KR_VertexBufferList locList = {{g->myVertexBuffer, nullptr, nullptr, nullptr}, 1};
  // The range counts from the mesh's own data, and the start offsets move it into the group's
  // buffers: start vertex 500 and first vertex 20 draw from vertex 520.
  locRender->DrawIndexedVertexBufferRange(locList, g->myIndexBuffer, int(aMesh->myMeshIndexType),
                                          aMesh->myVertexBufferStartVertex + r.myFirstVert, r.myNumVerts,
                                          aMesh->myIndexBufferStartIndex + r.myFirstIndex, r.myNumPrimitives,
                                          locLod.myCacheMisses);
  return true;
}

void KR_D3DVS_NormalmapShader::DrawMesh(KR_Mesh* aMesh, int aLodSelector, float aDistance)
{
  RenderMesh(aMesh, aLodSelector);
}

void KR_D3DVS_NormalmapShader::GetVertexPosition(const KR_Mesh& aMesh, int anIndex, KC_Vector3f& aPositionOut)
{
  const KR_D3DVSNMConfigData* locConfig = locMeshConfig(aMesh);
  KC_ASSERT(aMesh.myVertexBufferVerts && "aMesh->myVertexBufferVerts");
  // Without a stored copy of the converted vertices, without a configuration or with an index
  // outside the mesh, the base class answers instead.
  if (!aMesh.myVertexBufferVerts || !locConfig || anIndex < 0 || anIndex >= aMesh.myNumTotalVerts)
    return KR_VertexShader::GetVertexPosition(aMesh, anIndex, aPositionOut);
  float p[3];
  KR_D3DVS_NMVertices::GetVertexPosition(
    aMesh.myVertexBufferVerts + size_t(anIndex) * size_t(aMesh.myVertexBufferVertexSize), *locConfig, p);
  aPositionOut.Set(p[0], p[1], p[2]);
}
