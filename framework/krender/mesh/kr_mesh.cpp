#include "kr_mesh.h"

#include "kc_debug.h"
#include "kr_bytereader.h"
#include "kr_error.h"
#include "kr_splinepath.h"
#include "kr_indexbuffer.h"
#include "kr_render.h"
#include "kr_surface.h"
#include "kr_vertexbuffer.h"
#include "kr_vertex.h"
#include "kr_vertexshader.h"

#include <cctype>
#include <cstring>
#include <mutex>
#include <unordered_map>

bool KR_Mesh::ourOneTriangleMeshes = false;
bool KR_Mesh::ourDropFirstLod = false;
uint32_t KR_Mesh::ourExtraFlags = 0;
std::atomic<int64_t> KR_Mesh::ourTotalBytes{0};

namespace
{
  // The registry of prepared meshes by upper-cased name. A mesh enters it
  // when it is prepared and leaves it when it is deleted.
  std::mutex& locRegistryMutex()
  {
    static std::mutex ourMutex;
    return ourMutex;
  }
  std::unordered_map<std::string, KR_Mesh*>& locRegistry()
  {
    static std::unordered_map<std::string, KR_Mesh*> ourMap;
    return ourMap;
  }
  // Names created but not yet prepared, so that a second Create of the same
  // name in the same moment is refused as well.
  std::unordered_map<std::string, int>& locPending()
  {
    static std::unordered_map<std::string, int> ourMap;
    return ourMap;
  }

  std::string locUpper(const char* aName)
  {
    std::string locName(aName ? aName : "");
    if (locName.size() > KR_Mesh::MAX_NAME)
      locName.resize(KR_Mesh::MAX_NAME);
    for (char& locChar : locName)
      locChar = char(toupper((unsigned char)locChar));
    return locName;
  }

  const int locMaxVertices = 65535;
}

KR_Mesh* KR_Mesh::Create(const char* aName)
{
  const std::string locName = locUpper(aName);
  std::lock_guard<std::mutex> locLock(locRegistryMutex());
  if (locRegistry().count(locName) || locPending().count(locName))
    return nullptr;
  locPending()[locName] = 1;
  return new KR_Mesh(locName.c_str());
}

KR_Mesh* KR_Mesh::GetMesh(const char* aName)
{
  const std::string locName = locUpper(aName);
  std::lock_guard<std::mutex> locLock(locRegistryMutex());
  auto locFound = locRegistry().find(locName);
  if (locFound == locRegistry().end())
    return nullptr;
  locFound->second->AddRef();
  return locFound->second;
}

int KR_Mesh::GetNumRegistered()
{
  std::lock_guard<std::mutex> locLock(locRegistryMutex());
  return int(locRegistry().size());
}

KR_Mesh::KR_Mesh() : KR_Mesh("")
{
  myNamed = false;
}

KR_Mesh::KR_Mesh(const char* anUpperName)
  : myVertexFormat(KR_VERTEXFLAG_STANDARD),
    myVerts(nullptr),
    myNumVerts(0),
    myVertexSize(0),
    myIndices(nullptr),
    myNumIndices(0),
    myBatches(0, 4, false),
    myRadius(0.0f),
    myFlags(0),
    myFilePos(0),
    myVertexShader(nullptr),
    myVertexShaderVariant(nullptr),
    mySurface(nullptr),
    myLightPassSurface(nullptr),
    myBonePalettes(nullptr),
    myNumBonePalettes(0),
    mySkinningMode(0),
    myDiffuseMode(0),
    mySetupWord7(0),
    mySpecularMode(0),
    mySetupWord9(0),
    myNumStages(0),
    myTexGen{},
    myFogFlag(0),
    mySetupFlags(0),
    myGlobalValueA(0.25f),
    myGlobalValueB(0.25f),
    myColorBytes{255, 255, 255, 255},
    myStages{},
    mySpecularPower(0.0f),
    mySpecularWord(0),
    myMeshIndexType(0),
    myLods(nullptr),
    myNumLods(0),
    myFileVersion(0),
    myGeometryReplaced(false),
    myBoneLodNumBones(0),
    myBoneLodBonesUsedLookup(nullptr),
    myOwnsSurface(false),
    myIsNormalMapped(false),
    myDeviceVertices(nullptr),
    myDeviceIndices(nullptr),
    myRefCount(1),
    myRegistered(false),
    myNamed(true)
{
  myName = anUpperName;
}

KR_Mesh::~KR_Mesh()
{
  {
    std::lock_guard<std::mutex> locLock(locRegistryMutex());
    const std::string locName((const char*)myName);
    if (myRegistered)
    {
      auto locFound = locRegistry().find(locName);
      if (locFound != locRegistry().end() && locFound->second == this)
        locRegistry().erase(locFound);
    }
    else if (myNamed)
      locPending().erase(locName);
  }
  ReleaseDeviceBuffers();
  FreeBoneLodTable();
  ReleaseSurface();
  for (KR_MeshStage& locStage : myStages)
    delete locStage.mySpline;
  for (uint32_t i = 0; i < myNumLods; ++i)
    delete[] myLods[i].myAnimMeshes;
  delete[] myLods;
  if (myVertexShader)
  {
    if (myVertexShaderVariant)
      myVertexShader->ReleaseVariant(myVertexShaderVariant);
    myVertexShader->Release();
  }
  // Meshes made by hand were never counted.
  if (myNamed)
    ourTotalBytes -= int64_t(myNumVerts) * myVertexSize + int64_t(myNumIndices) * 2;
  if (ourTotalBytes < 0)
    ourTotalBytes = 0;
  delete[] myVerts;
  delete[] myIndices;
}

uint8_t* KR_Mesh::GetVertices()
{
  return myVerts;
}

int KR_Mesh::GetMaxBoneLodBones() const
{
  if (!myBoneLodBonesUsedLookup)
    return -1;
  int locMax = 0;
  for (uint32_t l = 0; l < myNumLods; ++l)
  {
    int locUsed = 0;
    for (int b = 0; b < myBoneLodNumBones; ++b)
      locUsed += myBoneLodBonesUsedLookup[l][b] ? 1 : 0;
    locMax = locUsed > locMax ? locUsed : locMax;
  }
  return locMax;
}

void KR_Mesh::FreeBoneLodTable()
{
  if (myBoneLodBonesUsedLookup)
  {
    for (uint32_t l = 0; l < myNumLods; ++l)
      delete[] myBoneLodBonesUsedLookup[l];
    delete[] myBoneLodBonesUsedLookup;
  }
  myBoneLodBonesUsedLookup = nullptr;
  myBoneLodNumBones = 0;
}

void KR_Mesh::CreateBoneLodTable(int aNumBones)
{
  FreeBoneLodTable();
  myBoneLodNumBones = aNumBones;
  myBoneLodBonesUsedLookup = new uint8_t*[myNumLods + 1];
  for (uint32_t l = 0; l < myNumLods; ++l)
    myBoneLodBonesUsedLookup[l] = new uint8_t[size_t(aNumBones) + 1]();
}

void KR_Mesh::AddRef()
{
  ++myRefCount;
}

int KR_Mesh::Release()
{
  const int locLeft = --myRefCount;
  KC_ASSERT(locLeft >= 0 && "myRefCount > 0");
  if (locLeft == 0)
    delete this;
  return locLeft;
}

// ---- Reading -------------------------------------------------------------------------------------

bool KR_Mesh::Read(KR_ByteReader& aReader, int aVersion, bool aPrepare)
{
  const char* locFile = aReader.GetSourceName();
  myFileVersion = aVersion;
  myFilePos = int(aReader.GetPos());
  if (!aReader.ReadString(mySurfaceName, MAX_NAME) || !aReader.ReadString(myVertexShaderName, MAX_NAME))
  {
    KC_ERROR("Mesh %s in %s: surface or shader name cut short or too long", (const char*)myName, locFile);
    return false;
  }
  if (!LoadSurface())
    return false;
  KR_VertexShader* locShader = KR_VertexShader::GetShader(myVertexShaderName.c_str());
  if (!locShader)
  {
    KR_SETERROR(25);
    KR_Error::SetInfo("%s", myVertexShaderName.c_str());
    KC_ERROR("Mesh %s in %s names the vertex shader %s, which is not registered", (const char*)myName, locFile,
             myVertexShaderName.c_str());
    return false;
  }
  if (myVertexShader)
    myVertexShader->Release();
  myVertexShader = locShader;
  if (!aReader.ReadU32(mySkinningMode) || !aReader.ReadU32(myDiffuseMode) || !aReader.ReadU32(mySetupWord7) ||
      !aReader.ReadU32(mySpecularMode) || !aReader.ReadU32(mySetupWord9) || !aReader.ReadU32(myNumStages))
    return false;
  if (myNumStages > MAX_STAGES)
  {
    KC_ERROR("Mesh %s in %s has %u texture stages (at most %d)", (const char*)myName, locFile, myNumStages,
             int(MAX_STAGES));
    return false;
  }
  for (uint32_t i = 0; i < myNumStages; ++i)
    if (!aReader.ReadU32(myTexGen[i]))
      return false;
  if (!aReader.ReadU32(myFogFlag))
    return false;
  mySetupFlags = 0;
  if (aVersion >= 12 && !aReader.ReadU32(mySetupFlags))
    return false;
  if (aVersion >= 15 && (!aReader.ReadF32(myGlobalValueA) || !aReader.ReadF32(myGlobalValueB) ||
                         !aReader.ReadBytes(myColorBytes, 4)))
    return false;
  if (!ReadStages(aReader, aVersion))
    return false;
  if (mySpecularMode != 0 && !aReader.ReadF32(mySpecularPower))
    return false;
  if (mySpecularMode == 2 && !aReader.ReadU32(mySpecularWord))
    return false;
  myFlags = 0;
  if (aVersion >= 14 && !aReader.ReadU32(myFlags))
    return false;
  if (!aReader.ReadF32(myRadius) || !ReadGeometry(aReader) || !ReadLods(aReader))
  {
    KC_ERROR("Mesh %s in %s: geometry or LODs do not fit the record", (const char*)myName, locFile);
    return false;
  }
  ApplyLoadRules();
  return aPrepare ? Prepare() : true;
}

bool KR_Mesh::LoadSurface()
{
  ReleaseSurface();
  if (mySurfaceName.empty())
    return true;
  KR_Surface* locSurface = KR_Surface::GetSurface(mySurfaceName.c_str(), nullptr);
  if (!locSurface)
  {
    KC_ERROR("Mesh %s cannot load its surface %s", (const char*)myName, mySurfaceName.c_str());
    return false;
  }
  mySurface = locSurface->GetInstance(0, nullptr, nullptr);
  locSurface->Release();
  if (!mySurface)
  {
    KC_ERROR("Mesh %s cannot make an instance of its surface %s", (const char*)myName, mySurfaceName.c_str());
    return false;
  }
  myOwnsSurface = true;
  return true;
}

void KR_Mesh::ReleaseSurface()
{
  if (myOwnsSurface)
    delete mySurface;
  mySurface = nullptr;
  myOwnsSurface = false;
}

bool KR_Mesh::ReadStages(KR_ByteReader& aReader, int aVersion)
{
  for (uint32_t i = 0; i < myNumStages; ++i)
  {
    KR_MeshStage locStage{};
    if (aVersion >= 10)
    {
      if (!aReader.ReadF32(locStage.myScrollU) || !aReader.ReadF32(locStage.myScrollV) ||
          !aReader.ReadF32(locStage.myRotation) || !aReader.ReadF32(locStage.myPulse[0]) ||
          !aReader.ReadF32(locStage.myPulse[1]) || !aReader.ReadF32(locStage.myPulse[2]) ||
          !aReader.ReadU16(locStage.myPulseWaveform) || !aReader.ReadF32(locStage.myPulse[3]))
        return false;
    }
    uint32_t locHasSpline = 0;
    if (!aReader.ReadU32(locHasSpline))
      return false;
    if (locHasSpline > 1)
    {
      KC_ERROR("Mesh %s in %s: stage %u has spline flag %u (0 or 1)", (const char*)myName, aReader.GetSourceName(), i,
               locHasSpline);
      return false;
    }
    KR_SplinePath* locSpline = nullptr;
    if (locHasSpline)
    {
      locSpline = new KR_SplinePath();
      if (!locSpline->Read(aReader))
      {
        delete locSpline;
        return false;
      }
    }
    if (i < USED_STAGES)
    {
      delete myStages[i].mySpline;
      myStages[i] = locStage;
      myStages[i].mySpline = locSpline;
    }
    else
      delete locSpline;
  }
  return true;
}

bool KR_Mesh::ReadGeometry(KR_ByteReader& aReader)
{
  uint32_t locFormat = 0, locVertexCount = 0, locIndexCount = 0;
  if (!aReader.ReadU32(locFormat) || !aReader.ReadU32(locVertexCount))
    return false;
  const int locVertexSize = KR_Vertex::CalcVertexSize(locFormat);
  if (locVertexSize <= 0 || locVertexCount > uint32_t(locMaxVertices) ||
      !aReader.HasRoomFor(locVertexCount, uint32_t(locVertexSize)))
  {
    KC_ERROR("Mesh %s in %s: %u vertices of format 0x%X do not fit (at most %d vertices)", (const char*)myName,
             aReader.GetSourceName(), locVertexCount, locFormat, locMaxVertices);
    return false;
  }
  delete[] myVerts;
  myVerts = new uint8_t[size_t(locVertexCount) * locVertexSize + 1];
  myVertexFormat = locFormat;
  myVertexSize = locVertexSize;
  myNumVerts = int(locVertexCount);
  if (!aReader.ReadBytes(myVerts, locVertexCount * uint32_t(locVertexSize)))
    return false;
  if (!aReader.ReadU32(myMeshIndexType) || !aReader.ReadU32(locIndexCount))
    return false;
  if (myMeshIndexType > 1 || !aReader.HasRoomFor(locIndexCount, 2))
  {
    KC_ERROR("Mesh %s in %s: index type %u or %u indices out of range", (const char*)myName, aReader.GetSourceName(),
             myMeshIndexType, locIndexCount);
    return false;
  }
  delete[] myIndices;
  myIndices = new uint16_t[size_t(locIndexCount) + 1];
  myNumIndices = int(locIndexCount);
  for (uint32_t i = 0; i < locIndexCount; ++i)
  {
    if (!aReader.ReadU16(myIndices[i]))
      return false;
    if (myIndices[i] >= locVertexCount)
    {
      KC_ERROR("Mesh %s in %s: index %u is %u, beyond its %u vertices", (const char*)myName, aReader.GetSourceName(),
               i, unsigned(myIndices[i]), locVertexCount);
      return false;
    }
  }
  return true;
}

bool KR_Mesh::ReadLods(KR_ByteReader& aReader)
{
  uint32_t locCount = 0;
  // A LOD record has at least 24 bytes.
  if (!aReader.ReadU32(locCount) || !aReader.HasRoomFor(locCount, 24))
    return false;
  FreeBoneLodTable();
  delete[] myLods;
  myLods = new KR_MeshLod[locCount + 1]();
  myNumLods = locCount;
  const uint32_t locVerts = uint32_t(myNumVerts), locIndices = uint32_t(myNumIndices);
  auto locRangeOk = [&](uint32_t aFirstVert, uint32_t aNumVerts, uint32_t aFirstIndex, uint32_t aNumIndices) {
    return uint64_t(aFirstVert) + aNumVerts <= locVerts && uint64_t(aFirstIndex) + aNumIndices <= locIndices;
  };
  myBatches.RemoveAll();
  for (uint32_t i = 0; i < locCount; ++i)
  {
    KR_MeshLod& locLod = myLods[i];
    if (!aReader.ReadU32(locLod.myMeshType) || !aReader.ReadU32(locLod.myNumVerts) ||
        !aReader.ReadU32(locLod.myFirstVert) || !aReader.ReadU32(locLod.myNumIndices) ||
        !aReader.ReadU32(locLod.myFirstIndex) || !aReader.ReadF32(locLod.myLodDistance))
      return false;
    if (!locRangeOk(locLod.myFirstVert, locLod.myNumVerts, locLod.myFirstIndex, locLod.myNumIndices))
    {
      KC_ERROR("Mesh %s in %s: LOD %u covers vertices %u+%u and indices %u+%u of %u and %u", (const char*)myName,
               aReader.GetSourceName(), i, locLod.myFirstVert, locLod.myNumVerts, locLod.myFirstIndex,
               locLod.myNumIndices, locVerts, locIndices);
      return false;
    }
    if (locLod.myMeshType == KR_MESHTYPE_ANIMATED)
    {
      float locSecondsPerFrame = 0.0f;
      if (!aReader.ReadF32(locSecondsPerFrame) || !aReader.ReadU32(locLod.myNumAnimMeshes) ||
          !aReader.HasRoomFor(locLod.myNumAnimMeshes, 16))
        return false;
      locLod.myFramesPerSecond = locSecondsPerFrame != 0.0f ? 1.0f / locSecondsPerFrame : 0.0f;
      locLod.myAnimMeshes = new KR_MeshLod::AnimFrame[locLod.myNumAnimMeshes + 1];
      for (uint32_t f = 0; f < locLod.myNumAnimMeshes; ++f)
      {
        KR_MeshLod::AnimFrame& locFrame = locLod.myAnimMeshes[f];
        if (!aReader.ReadU32(locFrame.myFirstVert) || !aReader.ReadU32(locFrame.myNumVerts) ||
            !aReader.ReadU32(locFrame.myFirstIndex) || !aReader.ReadU32(locFrame.myNumIndices))
          return false;
        if (!locRangeOk(locFrame.myFirstVert, locFrame.myNumVerts, locFrame.myFirstIndex, locFrame.myNumIndices))
        {
          KC_ERROR("Mesh %s in %s: frame %u of LOD %u lies outside the mesh", (const char*)myName,
                   aReader.GetSourceName(), f, i);
          return false;
        }
      }
    }
    myBatches.Add(KR_MeshBatch{int(locLod.myNumVerts), int(locLod.myFirstVert), int(locLod.myNumIndices),
                               int(locLod.myFirstIndex)});
  }
  return true;
}

// ---- Load rules ----------------------------------------------------------------------------------

void KR_Mesh::ApplyLoadRules()
{
  mySetupFlags |= ourExtraFlags;
  KR_Render* locRender = KR_Render::GetInstance();
  for (uint32_t i = 0; i < myNumLods; ++i)
    myLods[i].myCacheMisses =
      locRender ? locRender->CountVertexCacheMisses(myIndices + myLods[i].myFirstIndex, int(myLods[i].myNumIndices)) : 0;
  const bool locWindowsOn = !locRender || locRender->GetSettings().myRenderWindows;
  const bool locDetailsOn = !locRender || locRender->GetSettings().myRenderDetails;
  const bool locExempt = (myFlags & FLAG_NO_LOD_DROP) != 0;
  const bool locExcluded = !locExempt && (((myFlags & FLAG_WINDOW) && !locWindowsOn) ||
                                          ((myFlags & FLAG_DETAIL) && !locDetailsOn));
  if ((ourOneTriangleMeshes || locExcluded) && myNumLods > 0 && myNumVerts > 0)
  {
    ReplaceGeometry();
    myGeometryReplaced = !ourOneTriangleMeshes;
  }
  else if (ourDropFirstLod && !locExempt && myNumLods >= 2)
  {
    bool locAnimated = false;
    for (uint32_t i = 0; i < myNumLods; ++i)
      locAnimated = locAnimated || myLods[i].myMeshType == KR_MESHTYPE_ANIMATED;
    if (!locAnimated)
      DropFirstLod();
  }
  ourTotalBytes += int64_t(myNumVerts) * myVertexSize + int64_t(myNumIndices) * 2;
}

void KR_Mesh::ReplaceGeometry()
{
  const uint32_t locCount = 3 * myNumLods;
  uint8_t* locVerts = new uint8_t[size_t(locCount) * myVertexSize + 1];
  for (uint32_t i = 0; i < locCount; ++i)
    memcpy(locVerts + size_t(i) * myVertexSize, myVerts, size_t(myVertexSize));
  uint16_t* locIndices = new uint16_t[locCount + 1]();
  delete[] myVerts;
  delete[] myIndices;
  myVerts = locVerts;
  myIndices = locIndices;
  myNumVerts = int(locCount);
  myNumIndices = int(locCount);
  myBatches.RemoveAll();
  for (uint32_t i = 0; i < myNumLods; ++i)
  {
    KR_MeshLod& locLod = myLods[i];
    delete[] locLod.myAnimMeshes;
    locLod.myAnimMeshes = nullptr;
    locLod.myNumAnimMeshes = 0;
    locLod.myMeshType = 0;
    locLod.myFirstVert = locLod.myFirstIndex = 3 * i;
    locLod.myNumVerts = locLod.myNumIndices = 3;
    myBatches.Add(KR_MeshBatch{3, int(3 * i), 3, int(3 * i)});
  }
}

void KR_Mesh::DropFirstLod()
{
  const uint32_t locDroppedVerts = myLods[1].myFirstVert;
  const uint32_t locDroppedIndices = myLods[1].myFirstIndex;
  const uint32_t locVerts = uint32_t(myNumVerts) - locDroppedVerts;
  const uint32_t locIndices = uint32_t(myNumIndices) - locDroppedIndices;
  // Later LODs must index only their own vertices for the shift to be sound.
  for (uint32_t i = locDroppedIndices; i < uint32_t(myNumIndices); ++i)
    if (myIndices[i] < locDroppedVerts)
      return;
  uint8_t* locNewVerts = new uint8_t[size_t(locVerts) * myVertexSize + 1];
  memcpy(locNewVerts, myVerts + size_t(locDroppedVerts) * myVertexSize, size_t(locVerts) * myVertexSize);
  uint16_t* locNewIndices = new uint16_t[locIndices + 1];
  for (uint32_t i = 0; i < locIndices; ++i)
    locNewIndices[i] = uint16_t(myIndices[locDroppedIndices + i] - locDroppedVerts);
  delete[] myVerts;
  delete[] myIndices;
  myVerts = locNewVerts;
  myIndices = locNewIndices;
  myNumVerts = int(locVerts);
  myNumIndices = int(locIndices);
  for (uint32_t i = 1; i < myNumLods; ++i)
  {
    myLods[i - 1] = myLods[i];
    myLods[i - 1].myFirstVert -= locDroppedVerts;
    myLods[i - 1].myFirstIndex -= locDroppedIndices;
  }
  FreeBoneLodTable();
  --myNumLods;
  myBatches.RemoveAll();
  for (uint32_t i = 0; i < myNumLods; ++i)
    myBatches.Add(KR_MeshBatch{int(myLods[i].myNumVerts), int(myLods[i].myFirstVert), int(myLods[i].myNumIndices),
                               int(myLods[i].myFirstIndex)});
  myFlags |= FLAG_FIRST_LOD_DROPPED;
}

// ---- Preparing -----------------------------------------------------------------------------------

bool KR_Mesh::Prepare()
{
  myIsNormalMapped = strstr(myVertexShaderName.c_str(), "NORMAL_MAP") != nullptr;
  if (!myVertexShader)
    return false;
  if (!(myFlags & FLAG_RIGID_TESTED))
  {
    bool locRigid = mySkinningMode == 1 && myVerts && KR_Vertex::GetNumWeights(myVertexFormat) > 0;
    const int locOffset = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_WEIGHT1, myVertexFormat);
    for (int i = 0; locRigid && i < myNumVerts; ++i)
    {
      float locWeight;
      memcpy(&locWeight, myVerts + size_t(i) * myVertexSize + locOffset, 4);
      locRigid = locWeight >= 0.9f;
    }
    if (locRigid)
      myFlags |= FLAG_RIGID;
    myFlags |= FLAG_RIGID_TESTED;
  }
  if (mySpecularPower <= 0.0f && mySpecularMode != 0)
    mySpecularPower = 16.0f;
  if (!myVertexShaderVariant)
  {
    KR_VertexShaderSetupData locSetup;
    locSetup.Reset();
    locSetup.myVertexFormat = myVertexFormat;
    myVertexShaderVariant = myVertexShader->CreateVariant(locSetup);
    if (!myVertexShaderVariant)
    {
      KC_ERROR("TECHTEAM: Couldn't create vshader for mesh: %s", (const char*)myName);
      return false;
    }
  }
  if (!CreateDeviceBuffers())
  {
    KC_ERROR("AllocMeshBuffers failed for mesh: %s", (const char*)myName);
    return false;
  }
  std::lock_guard<std::mutex> locLock(locRegistryMutex());
  const std::string locName((const char*)myName);
  auto locFound = locRegistry().find(locName);
  if (locFound != locRegistry().end() && locFound->second != this)
  {
    KC_ERROR("AllocMeshBuffers failed for mesh: %s (the name is taken)", (const char*)myName);
    return false;
  }
  locRegistry()[locName] = this;
  locPending().erase(locName);
  myRegistered = true;
  return true;
}

bool KR_Mesh::CreateDeviceBuffers()
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || myDeviceVertices || myNumVerts <= 0 || myNumIndices <= 0)
    return true;
  myDeviceVertices = locRender->CreateVertexBuffer(myNumVerts, myVertexSize, int(myVertexFormat), 0, 0);
  myDeviceIndices = locRender->CreateIndexBuffer(myNumIndices, 0, 0, 0);
  void* locData = nullptr;
  bool locOk = myDeviceVertices && myDeviceIndices;
  if (locOk && (locOk = locRender->LockVertexBuffer(myDeviceVertices, &locData, 0, myNumVerts, 0)))
  {
    memcpy(locData, myVerts, size_t(myNumVerts) * size_t(myVertexSize));
    locRender->UnlockVertexBuffer(myDeviceVertices);
  }
  if (locOk && (locOk = locRender->LockIndexBuffer(myDeviceIndices, &locData, 0, myNumIndices)))
  {
    memcpy(locData, myIndices, size_t(myNumIndices) * 2);
    locRender->UnlockIndexBuffer(myDeviceIndices);
  }
  if (!locOk)
    ReleaseDeviceBuffers();
  return locOk;
}

void KR_Mesh::ReleaseDeviceBuffers()
{
  // Buffers outlive no renderer: one that went first has freed them.
  if (KR_Render::GetInstance())
  {
    delete myDeviceVertices;
    delete myDeviceIndices;
  }
  myDeviceVertices = nullptr;
  myDeviceIndices = nullptr;
}

void KR_Mesh::CopySetupFrom(const KR_Mesh& aSource)
{
  mySourceFile = aSource.mySourceFile;
  mySurfaceName = aSource.mySurfaceName;
  ReleaseSurface();
  if (aSource.myOwnsSurface && aSource.mySurface && aSource.mySurface->mySurface)
  {
    mySurface = aSource.mySurface->mySurface->GetInstance(0, nullptr, nullptr);
    myOwnsSurface = mySurface != nullptr;
  }
  myVertexShaderName = aSource.myVertexShaderName;
  if (aSource.myVertexShader)
    aSource.myVertexShader->AddRef();
  if (myVertexShader)
    myVertexShader->Release();
  myVertexShader = aSource.myVertexShader;
  mySkinningMode = aSource.mySkinningMode;
  myDiffuseMode = aSource.myDiffuseMode;
  mySetupWord7 = aSource.mySetupWord7;
  mySpecularMode = aSource.mySpecularMode;
  mySetupWord9 = aSource.mySetupWord9;
  myNumStages = aSource.myNumStages;
  memcpy(myTexGen, aSource.myTexGen, sizeof(myTexGen));
  myFogFlag = aSource.myFogFlag;
  mySetupFlags = aSource.mySetupFlags;
  myGlobalValueA = aSource.myGlobalValueA;
  myGlobalValueB = aSource.myGlobalValueB;
  memcpy(myColorBytes, aSource.myColorBytes, sizeof(myColorBytes));
  mySpecularPower = aSource.mySpecularPower;
  mySpecularWord = aSource.mySpecularWord;
  myFlags = aSource.myFlags & ~uint32_t(FLAG_RIGID | FLAG_RIGID_TESTED);
  myRadius = aSource.myRadius;
  myVertexFormat = aSource.myVertexFormat;
  myVertexSize = aSource.myVertexSize;
  myMeshIndexType = aSource.myMeshIndexType;
  myFileVersion = aSource.myFileVersion;
}

void KR_Mesh::SetGeometry(uint8_t* someVerts, int aNumVerts, uint16_t* someIndices, int aNumIndices,
                               KR_MeshLod* someLods, uint32_t aNumLods)
{
  FreeBoneLodTable();
  delete[] myVerts;
  delete[] myIndices;
  for (uint32_t i = 0; i < myNumLods; ++i)
    delete[] myLods[i].myAnimMeshes;
  delete[] myLods;
  myVerts = someVerts;
  myNumVerts = aNumVerts;
  myIndices = someIndices;
  myNumIndices = aNumIndices;
  myLods = someLods;
  myNumLods = aNumLods;
  myBatches.RemoveAll();
  for (uint32_t i = 0; i < myNumLods; ++i)
    myBatches.Add(KR_MeshBatch{int(myLods[i].myNumVerts), int(myLods[i].myFirstVert), int(myLods[i].myNumIndices),
                               int(myLods[i].myFirstIndex)});
  ourTotalBytes += int64_t(myNumVerts) * myVertexSize + int64_t(myNumIndices) * 2;
}
