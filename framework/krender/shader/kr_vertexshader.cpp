/*
 * Implements the shader registry, the placing of meshes in buffer groups and the defaults that
 * concrete shaders override. Shaders link themselves into a list on construction and unlink on
 * destruction, and GetShader searches that list and hands out references. The registry is changed
 * and walked under the load lock; the device-reset functions take the render lock before it.
 */
#include "kr_vertexshader.h"

#include "kc_assert.h"
#include "kr_mesh.h"
#include "kr_meshbuffergroup.h"
#include "kr_renderlock.h"

#include <cstring>

const KC_Matrix44* KR_VertexShader::ourCurrentProjection = nullptr;
const KC_Matrix44* KR_VertexShader::ourCurrentTransform = nullptr;
const void* KR_VertexShader::ourCurrentObject = nullptr;
int KR_VertexShader::ourNumBones = 0;
KC_Matrix44 KR_VertexShader::ourBoneMatrices[KR_VertexShader::MAX_BONE_MATRICES];
int KR_VertexShader::ourBoneIndexTable[KR_VertexShader::MAX_BONE_MATRICES];
uint32_t KR_VertexShader::ourBoneColors[KR_VertexShader::MAX_BONE_MATRICES];
bool KR_VertexShader::ourDrawSwitch1 = false;
bool KR_VertexShader::ourDrawSwitch2 = false;
bool KR_VertexShader::ourFadeStateValid = false;
const KR_LightSetup* KR_VertexShader::ourCurrentLightSetup = nullptr;
const KR_Light* KR_VertexShader::ourCurrentPassLight = nullptr;
uint32_t KR_VertexShader::ourDrawModeWord = 0;
KR_VertexShader* KR_VertexShader::ourActiveShader = nullptr;
bool KR_VertexShader::ourKeepConvertedVertices = false;
int KR_VertexShader::ourSavedVertexBytes = 0;
float KR_VertexShader::ourAnimationTime = 0.0f;
KR_VertexShader* KR_VertexShader::ourFirstShader = nullptr;
KR_VertexShader* KR_VertexShader::ourDefaultShader = nullptr;
int KR_VertexShader::ourMaxConstants = 96;
int KR_VertexShader::ourShaderVersion = 0x101;

namespace
{
  std::atomic<int> locNextVariantId{0};

  char* locDuplicate(const char* aText)
  {
    size_t locLength = strlen(aText);
    char* locCopy = new char[locLength + 1];
    memcpy(locCopy, aText, locLength + 1);
    return locCopy;
  }
}

// The counter is incremented before use, so the first id is 1. It is atomic so that variants made
// on different threads still get different ids.
KR_VertexShaderVariant::KR_VertexShaderVariant()
  : myValue0(0), myRenderSpecificData(nullptr), myUniqueId(++locNextVariantId), myValue3(0)
{
}

void KR_VertexShaderSetupData::Reset()
{
  myXYZW = XYZ_TRANSFORM_NORMAL;
  myVertexFormat = 0;
  myNumStreams = 1;
  myDiffuseRGB = 0;
  myDiffuseAlpha = 0;
  mySpecularRGB = 0;
  mySpecularAlpha = 0;
  myNumTextureStages = 0;
  myFogFlag = 0;
  myFlags = 0;
  myScreenSpaceTexturedFlag = 0;
  for (uint32_t& locGen : myTextureStageGen)
    locGen = 0;
  for (int& locOutput : myOutputs)
    locOutput = 0;
  myExtraVertexFormats[0] = myExtraVertexFormats[1] = 0;
}

KR_VertexShader::KR_VertexShader(const char* aName, int aKind)
  : myName(locDuplicate(aName ? aName : "")), myAlias(nullptr), myPrev(nullptr), myNext(nullptr), myRefCount(1),
    myKind(aKind), myMeshBufferList(16, 16, false)
{
  KR_LoadLock locLock;
  myNext = ourFirstShader;
  if (ourFirstShader)
    ourFirstShader->myPrev = this;
  ourFirstShader = this;
  // The name is stored as given and compared exactly, while GetShader looks for an upper-cased
  // one, so names have to be passed in upper case. A later shader with this name takes over as the
  // default.
  if (strcmp(myName, "NORMAL_MESH") == 0)
    ourDefaultShader = this;
}

KR_VertexShader::~KR_VertexShader()
{
  {
    KR_LoadLock locLock;
    if (myPrev)
      myPrev->myNext = myNext;
    else if (ourFirstShader == this)
      ourFirstShader = myNext;
    if (myNext)
      myNext->myPrev = myPrev;
    // These pointers hold no reference, so they must be cleared here or they would point at a
    // deleted shader.
    if (ourDefaultShader == this)
      ourDefaultShader = nullptr;
    if (ourActiveShader == this)
      ourActiveShader = nullptr;
  }
  // Meshes still placed here forget their group.
  for (int i = 0; i < myMeshBufferList.Count(); ++i)
  {
    KR_MeshBufferGroup* locGroup = myMeshBufferList[i];
    // Ends only when the group is empty, so it relies on RemoveMesh shrinking myMeshes. Taking the
    // last mesh each time avoids skipping entries.
    while (locGroup->myMeshes.Count() > 0)
      locGroup->RemoveMesh(locGroup->myMeshes[locGroup->myMeshes.Count() - 1]);
    delete locGroup;
  }
  delete[] myName;
  delete[] myAlias;
}

bool KR_VertexShader::AddMesh(KR_Mesh* aMesh)
{
  if (!aMesh || aMesh->myVertexSize <= 0)
    return false;
  // A mesh that already has a buffer counts as placed, so a repeated call does not add it twice.
  if (aMesh->myMeshBuffer)
    return true;
  aMesh->myVertexBufferVertexSize = aMesh->myVertexSize;
  const int locSize = aMesh->myVertexBufferVertexSize;
  // The last group takes the mesh while its 16-bit indices still reach.
  KR_MeshBufferGroup* locGroup = myMeshBufferList.Count() > 0 ? myMeshBufferList[myMeshBufferList.Count() - 1] : nullptr;
  if (locGroup)
  {
    // Rounds the bytes in use up to a whole vertex of this mesh's size: 100 bytes and 32-byte
    // vertices give (100 + 31) / 32 = 4 as the first index.
    const int locStart = (locGroup->myTotalVertexBufferSize + locSize - 1) / locSize;
    // A start of 60000 and 6000 vertices would reach 66000, so the mesh opens a new group. Earlier
    // groups are not tried again.
    if (locStart + aMesh->myNumTotalVerts >= 65535)
      locGroup = nullptr;
  }
  if (!locGroup)
  {
    if (aMesh->myNumTotalVerts >= 65535)
      return false;
    locGroup = new KR_MeshBufferGroup();
    myMeshBufferList.Add(locGroup);
  }
  locGroup->AddMesh(aMesh);
  return true;
}

void KR_VertexShader::AdjustSetupData(KR_VertexShaderSetupData& aSetup)
{
}

void KR_VertexShader::ReleaseResources()
{
}

bool KR_VertexShader::RecreateResources()
{
  return true;
}

void KR_VertexShader::Notify(int anEvent, int aValue)
{
}

int KR_VertexShader::GetMaxBones()
{
  return 1000;
}

void KR_VertexShader::GetVertexPosition(const KR_Mesh& aMesh, int anIndex, KC_Vector3f& aPositionOut)
{
  KC_ASSERT(aMesh.myVerts && anIndex >= 0 && anIndex < aMesh.myNumTotalVerts);
  // A bad index leaves aPositionOut as it was. The offset below is computed in size_t so that a
  // large mesh does not overflow an int.
  if (!aMesh.myVerts || anIndex < 0 || anIndex >= aMesh.myNumTotalVerts)
    return;
  float locPosition[3];
  memcpy(locPosition, aMesh.myVerts + (size_t)aMesh.myVertexSize * (size_t)anIndex, sizeof(locPosition));
  aPositionOut.Set(locPosition[0], locPosition[1], locPosition[2]);
}

void KR_VertexShader::AddRef()
{
  myRefCount.fetch_add(1);
}

void KR_VertexShader::Release()
{
  // fetch_sub returns the count before the decrement, so just one caller sees 1 and deletes.
  if (myRefCount.fetch_sub(1) == 1)
    delete this;
}

void KR_VertexShader::SetAlias(const char* anAlias)
{
  delete[] myAlias;
  // The alias is kept as given; GetShader matches it only if it is in upper case.
  myAlias = anAlias ? locDuplicate(anAlias) : nullptr;
}

KR_VertexShader* KR_VertexShader::GetShader(const char* aName)
{
  char locName[256];
  int locLength = 0;
  // A null name becomes an empty one, longer names are cut at 255 characters, and only a to z are
  // changed.
  for (; aName && aName[locLength] && locLength < 255; ++locLength)
  {
    char locChar = aName[locLength];
    locName[locLength] = (locChar >= 'a' && locChar <= 'z') ? char(locChar - 32) : locChar;
  }
  locName[locLength] = 0;

  KR_LoadLock locLock;
  KR_VertexShader* locFound = nullptr;
  for (KR_VertexShader* locShader = ourFirstShader; locShader && !locFound; locShader = locShader->myNext)
  {
    if (strcmp(locShader->myName, locName) == 0)
      locFound = locShader;
  }
  // The aliases get a pass of their own so that a shader's real name wins over an alias that
  // stands earlier in the list.
  for (KR_VertexShader* locShader = ourFirstShader; locShader && !locFound; locShader = locShader->myNext)
  {
    if (locShader->myAlias && strcmp(locShader->myAlias, locName) == 0)
      locFound = locShader;
  }
  if (locFound)
    locFound->AddRef();
  return locFound;
}

void KR_VertexShader::ReleaseAll()
{
  // Render lock first, then load lock, as in RecreateAll; taking them in the opposite order
  // elsewhere could deadlock.
  KR_RenderLock locRenderLock;
  KR_LoadLock locLoadLock;
  for (KR_VertexShader* locShader = ourFirstShader; locShader; locShader = locShader->myNext)
    locShader->ReleaseResources();
  ourFadeStateValid = false;
}

bool KR_VertexShader::RecreateAll()
{
  KR_RenderLock locRenderLock;
  KR_LoadLock locLoadLock;
  ourFadeStateValid = false;
  for (KR_VertexShader* locShader = ourFirstShader; locShader; locShader = locShader->myNext)
  {
    // Stops at the first failure, so the shaders after it in the list have not been recreated.
    if (!locShader->RecreateResources())
      return false;
  }
  return true;
}

void KR_VertexShader::SetShaderVersion(int aVersion)
{
  // Higher versions are stored as 0x200, so 0x300 also reads back as 0x200. Values below 0x200
  // other than 0x101 change nothing.
  if (aVersion == 0x101)
  {
    ourMaxConstants = 96;
    ourShaderVersion = 0x101;
  }
  else if (aVersion >= 0x200)
  {
    ourMaxConstants = 256;
    ourShaderVersion = 0x200;
  }
}
