/*
 * Wraps the standard shader NORMAL_MESH so that its variants can be drawn in two other ways.
 * Variant creation, selection and mesh setup pass straight through, so the wrappers own no
 * variants; one replaces the draw call, the other the object matrix. Create makes the single
 * instance of a wrapper and Destroy gives it up. The camera-facing path hands its matrix over in
 * the bone and transform state it shares with the standard shader, so its Prepare has to run
 * before the draw.
 */
#include "kr_d3dvs_extrashaders.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kr_d3dvs_meshdraw.h"
#include "kr_d3dvs_normalmesh.h"
#include "kr_indexbuffer.h"
#include "kr_mesh.h"
#include "kr_meshbuffergroup.h"
#include "kr_render.h"
#include "kr_vertexbuffer.h"
#include "kr_view.h"

KR_DepthSortVShader* KR_DepthSortVShader::ourInstance = nullptr;
KR_CameraFacingVShader* KR_CameraFacingVShader::ourInstance = nullptr;
KC_Matrix44 KR_CameraFacingVShader::ourBillboard = KC_Matrix44::Identity();

// ---- Forwarding ----------------------------------------------------------------------------------

KR_ForwardingVShader::KR_ForwardingVShader(const char* aName, int aKind)
  : KR_VertexShader(aName, aKind),
    myNormalMesh(dynamic_cast<KR_D3DVS_NormalMesh*>(KR_VertexShader::GetShader("NORMAL_MESH")))
{
  // The cast gives null for a shader of another class as well as for a missing one. The wrapper is
  // still constructed then, so methods have to test myNormalMesh before using it.
  if (!myNormalMesh)
    KC_ERROR("TECHTEAM: Vertex shader %s finds no standard shader NORMAL_MESH; it draws nothing", aName);
}

KR_ForwardingVShader::~KR_ForwardingVShader()
{
  // SelectVariant may have stored this object as the active shader; the pointer must not outlive
  // it.
  if (ourActiveShader == this)
    ourActiveShader = nullptr;
  if (myNormalMesh)
    myNormalMesh->Release();
}

KR_VertexShaderVariant* KR_ForwardingVShader::CreateVariant(const KR_VertexShaderSetupData& aSetup)
{
  return myNormalMesh ? myNormalMesh->CreateVariant(aSetup) : nullptr;
}

void KR_ForwardingVShader::ReleaseVariant(KR_VertexShaderVariant* aVariant)
{
  if (myNormalMesh)
    myNormalMesh->ReleaseVariant(aVariant);
}

void KR_ForwardingVShader::SelectVariant(KR_VertexShaderVariant* aVariant)
{
  if (!myNormalMesh)
    return;
  myNormalMesh->SelectVariant(aVariant);
  // Set after the forwarded call, so the wrapper ends up active whatever that call left here, and
  // calls through the active shader reach the wrapper's overrides.
  ourActiveShader = this;
}

bool KR_ForwardingVShader::Prepare(const KR_VertexShaderSetupData* aSetup)
{
  return myNormalMesh && myNormalMesh->Prepare(aSetup);
}

bool KR_ForwardingVShader::AddMesh(KR_Mesh* aMesh)
{
  return myNormalMesh && myNormalMesh->AddMesh(aMesh);
}

// ---- Depth sort ----------------------------------------------------------------------------------

KR_DepthSortVShader::KR_DepthSortVShader() : KR_ForwardingVShader("DEPTH_SORT", 1)
{
}

KR_DepthSortVShader::~KR_DepthSortVShader()
{
  if (ourInstance == this)
    ourInstance = nullptr;
}

bool KR_DepthSortVShader::Create()
{
  if (!ourInstance)
    ourInstance = new KR_DepthSortVShader();
  return true;
}

void KR_DepthSortVShader::Destroy()
{
  // The static pointer is emptied before the release, so a later Create makes a new object even if
  // the old one is still referenced. When the old one dies, its destructor finds another pointer
  // there and leaves it alone.
  KR_DepthSortVShader* locShader = ourInstance;
  ourInstance = nullptr;
  if (locShader)
    locShader->Release();
}

void KR_DepthSortVShader::DrawMesh(KR_Mesh* aMesh, int aLodSelector, float aDistance)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !aMesh || !aMesh->myLods || aMesh->myNumLods == 0)
    return;
  // Levels past the last one draw the last, as the standard shader does.
  const int locLast = int(aMesh->myNumLods) - 1;
  // With three levels, selector 7 draws level 2 and selector -1 draws level 0.
  const KR_MeshLod& locLod = aMesh->myLods[aLodSelector < 0 ? 0 : (aLodSelector > locLast ? locLast : aLodSelector)];
  KR_D3DVSDrawRange r;
  if (!KR_D3DVS_GetDrawRange(locLod, int(aMesh->myMeshIndexType), KR_VertexShader::ourAnimationTime, &r) ||
      r.myNumPrimitives <= 0)
    return;
  // A grouped mesh does not fall back to the path at the end: while a buffer is missing it is
  // skipped.
  if (KR_MeshBufferGroup* g = aMesh->myMeshBuffer)
  {
    // The group's buffers are made by the standard shader's draws.
    if (!g->myVertexBuffer || !g->myIndexBuffer)
      return;
    // The range counts from the mesh's own start, so the mesh's place in the group's buffers is
    // added: start vertex 500 and first vertex 20 begin at 520.
    KR_VertexBufferList locList = {{g->myVertexBuffer, nullptr, nullptr, nullptr}, 1};
    locRender->DrawIndexedVertexBufferRange(locList, g->myIndexBuffer, int(aMesh->myMeshIndexType),
                                            aMesh->myVertexBufferStartVertex + r.myFirstVert, r.myNumVerts,
                                            aMesh->myIndexBufferStartIndex + r.myFirstIndex, r.myNumPrimitives,
                                            locLod.myCacheMisses);
    return;
  }
  if (myNormalMesh)
    myNormalMesh->RenderMesh(aMesh, aLodSelector, KR_VertexShader::ourAnimationTime);
}

// ---- Camera facing -------------------------------------------------------------------------------

KR_CameraFacingVShader::KR_CameraFacingVShader() : KR_ForwardingVShader("CAMERA_FACING", 2)
{
}

KR_CameraFacingVShader::~KR_CameraFacingVShader()
{
  if (ourInstance == this)
    ourInstance = nullptr;
}

bool KR_CameraFacingVShader::Create()
{
  if (!ourInstance)
    ourInstance = new KR_CameraFacingVShader();
  return true;
}

void KR_CameraFacingVShader::Destroy()
{
  KR_CameraFacingVShader* locShader = ourInstance;
  ourInstance = nullptr;
  if (locShader)
    locShader->Release();
}

bool KR_CameraFacingVShader::Prepare(const KR_VertexShaderSetupData* aSetup)
{
  if (!myNormalMesh)
    return false;
  const KR_View* locView = KR_View::ourCurrentView;
  if (locView && ourNumBones > 1)
  {
    // A skinned mesh turns as one about its first bone.
    KR_D3DVS_CameraFacingBones(locView->myViewMatrix, locView->myCamera.myMatrix, ourBoneMatrices, ourNumBones);
    ourBillboard = ourBoneMatrices[0];
  }
  else if (locView)
  {
    // The object to camera matrix of the draw: its one bone, or the current
    // transform.
    const KC_Matrix44 locObject = ourNumBones > 0 ? ourBoneMatrices[0]
                                  : ourCurrentTransform ? *ourCurrentTransform
                                                        : KC_Matrix44::Identity();
    // locObject is a copy because ourCurrentTransform may still point at ourBillboard from an
    // earlier draw, and this assignment overwrites it.
    ourBillboard = KR_D3DVS_CameraFacingMatrix(locView->myViewMatrix, locView->myCamera.myMatrix, locObject,
                                               KC_Matrix44::Identity(), false);
    // The result goes back to where the object matrix is taken from. ourBillboard is static, so
    // the pointer stays valid after the return.
    if (ourNumBones > 0)
      ourBoneMatrices[0] = ourBillboard;
    else
      ourCurrentTransform = &ourBillboard;
  }
  // Without a current view the matrices stay as they were and the constants are made from them.
  return myNormalMesh->SetConstants(false);
}

void KR_CameraFacingVShader::DrawMesh(KR_Mesh* aMesh, int aLodSelector, float aDistance)
{
  if (myNormalMesh)
    myNormalMesh->DrawMesh(aMesh, aLodSelector, aDistance);
}
