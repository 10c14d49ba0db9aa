/*
 * Builds meshes from model file records or from other meshes and keeps the prepared ones in a
 * registry by name. Create reserves a name, Read parses a record and applies the load rules, and
 * Prepare lets the vertex shader adjust the setup, fetches a compiled variant, fills device
 * buffers and registers the mesh. The registry, the pending names and the set of created meshes
 * share one mutex; lifetime goes by reference count. ReleaseAll drops device state and ReloadAll
 * prepares the registered meshes again. Sorting and vertex-member edits work on the vertices and
 * indices held in memory.
 */
#include "kr_mesh.h"

#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_hashmap.h"
#include "kc_matrix44.h"
#include "kf_file.h"
#include "kc_bytereader.h"
#include "kr_error.h"
#include "kr_splinepath.h"
#include "kr_indexbuffer.h"
#include "kr_meshbuffergroup.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_surface.h"
#include "kr_vertexbuffer.h"
#include "kr_vertex.h"
#include "kr_vertexshader.h"

#include <cctype>
#include <cstring>
#include <mutex>
#include <algorithm>
#include <cmath>

bool KR_Mesh::ourOneTriangleMeshes = false;
bool KR_Mesh::ourDropFirstLod = false;
uint32_t KR_Mesh::ourExtraFlags = 0;
std::atomic<int64_t> KR_Mesh::ourTotalBytes{0};
std::atomic<int> KR_Mesh::ourNumOneWeightMeshes{0};

namespace
{
  // The registry of prepared meshes by upper-cased name. A mesh enters it
  // when it is prepared and leaves it when it is deleted.
  std::mutex& locRegistryMutex()
  {
    // A function-local static is built at its first use, so it does not depend on the order in
    // which source files initialise their globals. This one mutex guards all three containers
    // below. It is not recursive: code that holds it must not call Create, GetMesh or Prepare, nor
    // delete a mesh, since those lock it too.
    static std::mutex ourMutex;
    return ourMutex;
  }
  KC_HashMap<KC_String, KR_Mesh*>& locRegistry()
  {
    static KC_HashMap<KC_String, KR_Mesh*> ourMap;
    return ourMap;
  }
  // Names created but not yet prepared, so that a second Create of the same
  // name in the same moment is refused as well.
  KC_HashMap<KC_String, int>& locPending()
  {
    static KC_HashMap<KC_String, int> ourMap;
    return ourMap;
  }

  // Every mesh made by Create, prepared or not, for ReloadAll and ReleaseAll.
  KC_HashMap<KR_Mesh*, bool>& locAllMeshes()
  {
    static KC_HashMap<KR_Mesh*, bool> ourSet;
    return ourSet;
  }

  // Brings a name to the form used as key in the containers: null becomes the empty name, anything
  // past MAX_NAME characters is cut, and the rest is upper-cased. Names that differ only in case,
  // or only after the cut, therefore mean the same mesh.
  KC_String locUpper(const char* aName)
  {
    KC_String locName(aName ? aName : "", aName ? int(strnlen(aName, KR_Mesh::MAX_NAME)) : 0);
    locName.MakeUpper();
    return locName;
  }

  // Indices are 16 bits wide, and with 65535 vertices the highest index is 65534, which still
  // fits.
  const int locMaxVertices = 65535;
  std::atomic<int> locNextMeshId{0};
  // A temporary mesh of the hull generator may share its name with a
  // registered one; it is prepared without entering the registry.
  const char* const locHullGenTempMesh = "_HULLGEN_TEMPMESH";
}

// Makes an empty mesh and reserves its name, or returns null when a registered or pending mesh has
// that name. The caller owns the first reference. The name stays pending until Prepare registers
// the mesh, CopyFrom renames it or the destructor runs, and GetMesh does not find it before it is
// registered.
KR_Mesh* KR_Mesh::Create(const char* aName)
{
  const KC_String locName = locUpper(aName);
  std::lock_guard<std::mutex> locLock(locRegistryMutex());
  if (locRegistry().Find(locName.GetString()) || locPending().Find(locName.GetString()))
    return nullptr;
  locPending()[locName.GetString()] = 1;
  KR_Mesh* locMesh = new KR_Mesh(locName.GetString());
  locAllMeshes()[locMesh] = true;
  return locMesh;
}

// Finds a registered mesh and adds a reference for the caller, who must give it back with Release.
// The count is raised while the mutex is still held.
KR_Mesh* KR_Mesh::GetMesh(const char* aName)
{
  const KC_String locName = locUpper(aName);
  std::lock_guard<std::mutex> locLock(locRegistryMutex());
  KR_Mesh* locFound = nullptr;
  if (!locRegistry().Find(locName.GetString(), locFound))
    return nullptr;
  locFound->AddRef();
  return locFound;
}

int KR_Mesh::GetNumRegistered()
{
  std::lock_guard<std::mutex> locLock(locRegistryMutex());
  return locRegistry().Count();
}

// A mesh made this way reserves no name and is not in the set of all meshes. Clearing myNamed
// tells the destructor to leave the pending names and the byte total alone; GetVerts relies on
// this for its temporary mesh.
KR_Mesh::KR_Mesh() : KR_Mesh("")
{
  myNamed = false;
}

// Expects a name already upper-cased by locUpper. Ids come from an atomic counter and start at 1.
// The defaults matter for old records as well: fields that a file version lacks, such as the two
// global values, keep what is set here.
KR_Mesh::KR_Mesh(const char* anUpperName)
  : myId(++locNextMeshId),
    myVertexFormat(KR_VERTEXFLAG_STANDARD),
    myVerts(nullptr),
    myNumTotalVerts(0),
    myVertexSize(0),
    myIndices(nullptr),
    myNumTotalIndices(0),
    myBatches(0, 4, false),
    myRadius(0.0f),
    myFlags(0),
    myFilePos(0),
    myFileRecordSize(0),
    myVertexShader(nullptr),
    myCompiledVertexShader(nullptr),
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
    myFaceNormals(nullptr),
    myMeshBuffer(nullptr),
    myVertexBufferStartVertex(0),
    myIndexBufferStartIndex(0),
    myVertexBufferVertexSize(0),
    myOutputUsages{},
    mySetupFlags2(0),
    myIsNormalMapped(false),
    myDontCacheNM(0),
    myVertexBufferVerts(nullptr),
    myDeviceVertices(nullptr),
    myDeviceIndices(nullptr),
    myRefCount(1),
    myRegistered(false),
    myNamed(true)
{
  myName = anUpperName;
}

// Takes the mesh out of the containers first, in a scope of its own so that the mutex is free
// again before buffers, surface and shader are let go.
KR_Mesh::~KR_Mesh()
{
  {
    std::lock_guard<std::mutex> locLock(locRegistryMutex());
    const char* locName = (const char*)myName;
    if (myRegistered)
    {
      KR_Mesh* locFound = nullptr;
      // The name may by now stand for another mesh, for instance one that CopyFrom renamed to it,
      // so the entry goes only if it still points here.
      if (locRegistry().Find(locName, locFound) && locFound == this)
        locRegistry().Remove(locName);
    }
    else if (myNamed)
      locPending().Remove(locName);
    locAllMeshes().Remove(this);
  }
  ReleaseDeviceBuffers();
  if (myMeshBuffer)
    myMeshBuffer->RemoveMesh(this);
  FreeBoneLodTable();
  ReleaseSurface();
  delete[] myFaceNormals;
  for (KR_MeshStage& locStage : myStages)
  {
    delete locStage.mySpline;
    delete locStage.myMatrix;
  }
  // The frame arrays hang off the LOD records and have to go before the records themselves.
  for (uint32_t i = 0; i < myNumLods; ++i)
    delete[] myLods[i].myAnimMeshes;
  delete[] myLods;
  if (myVertexShader)
  {
    // The compiled variant belongs to the shader and is handed back while this mesh still holds
    // its reference on that shader.
    if (myCompiledVertexShader)
      myVertexShader->ReleaseVariant(myCompiledVertexShader);
    myVertexShader->Release();
  }
  // Meshes made by hand were never counted.
  if (myNamed)
    ourTotalBytes -= int64_t(myNumTotalVerts) * myVertexSize + int64_t(myNumTotalIndices) * 2;
  if (ourTotalBytes < 0)
    ourTotalBytes = 0;
  delete[] myVerts;
  delete[] myIndices;
  delete[] myVertexBufferVerts;
}

// Returns the vertices, reading them again from the model file when they are no longer in memory.
// The whole file is loaded, the record at myFilePos is parsed by a temporary mesh, and its vertex
// array is taken over. Null means that there was nothing to read or that reading failed; the mesh
// is then unchanged.
uint8_t* KR_Mesh::GetVerts()
{
  // Meshes made in memory have nothing to read back.
  if (myVerts || mySourceFile.IsEmpty())
    return myVerts;
  KC_ASSERT(myFilePos > 0 && "myFilePos > 0");
  if (myFilePos <= 0)
    return nullptr;
  KC_GrowingArray<uint8_t> locBytes(0, 4096, false);
  {
    KF_File locFile;
    if (!locFile.Open(mySourceFile.GetString(), KF_File::OPEN_READ))
    {
      KC_ERROR("Mesh %s: its model file %s cannot be opened to read its vertices again", (const char*)myName,
               mySourceFile.GetString());
      return nullptr;
    }
    // One spare byte keeps the buffer from being empty for an empty file; the count is set back to
    // the true size before the range check.
    locBytes.SetCount(int(locFile.GetSize()) + 1);
    if (locFile.GetSize() > 0 && !locFile.Read(locBytes.GetBuffer(), locFile.GetSize()))
    {
      KC_ERROR("Mesh %s: its model file %s cannot be read", (const char*)myName, mySourceFile.GetString());
      return nullptr;
    }
    locBytes.SetCount(int(locFile.GetSize()));
  }
  // Added in 64 bits, so that a large position plus a large record size cannot wrap round and pass
  // the check.
  if (uint64_t(myFilePos) + myFileRecordSize > uint64_t(locBytes.Count()))
  {
    KC_ERROR("Mesh %s: its record at %d is beyond the end of %s", (const char*)myName, myFilePos,
             mySourceFile.GetString());
    return nullptr;
  }
  // The record is read again by a mesh of its own, so that nothing but the
  // vertices changes here; they must be the ones the mesh was made from.
  KC_ByteReader locRecord(locBytes.GetBuffer() + myFilePos, myFileRecordSize, mySourceFile.GetString());
  KR_Mesh locAgain;
  locAgain.myName = myName;
  // False keeps the temporary mesh from being prepared, so it makes no device buffers and no
  // registry entry. The load rules still run on it, which lets a mesh whose first LOD was dropped
  // get its shortened vertex array again under the same settings.
  const bool locRead = locAgain.Read(locRecord, myFileVersion, false);
  // Read added the temporary mesh to the byte total, and its destructor will not subtract an
  // unnamed mesh, so that is done here.
  ourTotalBytes -= int64_t(locAgain.myNumTotalVerts) * locAgain.myVertexSize + int64_t(locAgain.myNumTotalIndices) * 2;
  // Vertex count and format must match, because the indices, LOD ranges and vertex size kept in
  // this mesh describe the old array.
  if (!locRead || !locAgain.myVerts || locAgain.myNumTotalVerts != myNumTotalVerts ||
      locAgain.myVertexFormat != myVertexFormat)
  {
    KC_ERROR("Mesh %s: the record in %s no longer holds its %d vertices of format 0x%X", (const char*)myName,
             mySourceFile.GetString(), myNumTotalVerts, myVertexFormat);
    return nullptr;
  }
  myVerts = locAgain.myVerts;
  // Ownership has moved to this mesh; without the null the temporary mesh would free the array on
  // return.
  locAgain.myVerts = nullptr;
  // While myVertexBufferVerts is set, GetVertexPosition asks the shader for positions. Dropping it
  // sends later queries back to myVerts.
  delete[] myVertexBufferVerts;
  myVertexBufferVerts = nullptr;
  myFlags |= FLAG_VERTS_REREAD;
  return myVerts;
}

// Gives the largest number of bones marked as used in one LOD, or -1 when there is no table. With
// two LODs that mark 3 and 5 bones the result is 5.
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

// The rows are counted by myNumLods, so this has to run before that number changes; ReadLods,
// DropFirstLod and SetGeometry keep to that order.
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

// Makes one zeroed row per LOD with one byte per bone. The LODs must be in place already, since
// their number fixes the number of rows.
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

// Returns the count that is left. It is kept in a local because the mesh no longer exists after
// the delete; at 0 the caller's pointer is dead.
int KR_Mesh::Release()
{
  const int locLeft = --myRefCount;
  KC_ASSERT(locLeft >= 0 && "myRefCount > 0");
  if (locLeft == 0)
    delete this;
  return locLeft;
}

// ---- Reading -------------------------------------------------------------------------------------

bool KR_Mesh::Read(KC_ByteReader& aReader, int aVersion, bool aPrepare)
{
  const char* locFile = aReader.GetSourceName();
  myFileVersion = aVersion;
  // Noted before the first field is read, because GetVerts starts parsing at this position and
  // needs the record from its beginning.
  myFilePos = int(aReader.GetPos());
  if (!aReader.ReadString(mySurfaceName, MAX_NAME) || !aReader.ReadString(myVertexShaderName, MAX_NAME))
  {
    KC_ERROR("Mesh %s in %s: surface or shader name cut short or too long", (const char*)myName, locFile);
    return false;
  }
  if (!LoadSurface())
    return false;
  KR_VertexShader* locShader = KR_VertexShader::GetShader(myVertexShaderName.GetString());
  if (!locShader)
  {
    KR_SETERROR(KR_Error::UNKNOWN_VSHADER);
    KR_Error::SetInfo("%s", myVertexShaderName.GetString());
    KC_ERROR("Mesh %s in %s names the vertex shader %s, which is not registered", (const char*)myName, locFile,
             myVertexShaderName.GetString());
    return false;
  }
  // The new shader has been found by now, so a failed lookup leaves the old one in place. The mesh
  // holds one reference at a time.
  if (myVertexShader)
    myVertexShader->Release();
  myVertexShader = locShader;
  if (!aReader.ReadU32(mySkinningMode) || !aReader.ReadU32(myDiffuseMode) || !aReader.ReadU32(mySetupWord7) ||
      !aReader.ReadU32(mySpecularMode) || !aReader.ReadU32(mySetupWord9) || !aReader.ReadU32(myNumStages))
    return false;
  // Checked before the loop below, which writes myTexGen[i] for each stage in the record.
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
  // What follows depends on the file version: setup flags from 12, mesh flags from 14, global
  // values and colour bytes from 15. A version 13 record therefore has setup flags, while its mesh
  // flags become 0 and the global values stay as they were. The order of the reads is the order in
  // the file and cannot be changed.
  mySetupFlags = 0;
  if (aVersion >= 12 && !aReader.ReadU32(mySetupFlags))
    return false;
  if (aVersion >= 15 && (!aReader.ReadF32(myGlobalValueA) || !aReader.ReadF32(myGlobalValueB) ||
                         !aReader.ReadBytes(myColorBytes, 4)))
    return false;
  if (!ReadStages(aReader, aVersion))
    return false;
  // The specular fields are present only for certain modes: mode 0 has neither, mode 2 has the
  // power and an extra word, other modes the power alone. Reading one too many would shift all
  // that follows.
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
  // The rules need complete geometry and LODs, and they may replace both, so they run after
  // parsing and before device buffers are made.
  ApplyLoadRules();
  return aPrepare ? Prepare() : true;
}

// Gives the mesh its own instance of the named surface. The reference on the shared surface is
// needed only to make the instance and is released at once, even if that failed. An empty name is
// no error and leaves the mesh without a surface.
bool KR_Mesh::LoadSurface()
{
  ReleaseSurface();
  if (mySurfaceName.IsEmpty())
    return true;
  KR_Surface* locSurface = KR_Surface::GetSurface(mySurfaceName.GetString(), nullptr);
  if (!locSurface)
  {
    KC_ERROR("Mesh %s cannot load its surface %s", (const char*)myName, mySurfaceName.GetString());
    return false;
  }
  mySurface = locSurface->GetInstance(0, nullptr, nullptr);
  locSurface->Release();
  if (!mySurface)
  {
    KC_ERROR("Mesh %s cannot make an instance of its surface %s", (const char*)myName, mySurfaceName.GetString());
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

// Reads myNumStages stage records but keeps just the first USED_STAGES. The others are still
// parsed in full, spline included, because the fields after them can be reached in no other way.
bool KR_Mesh::ReadStages(KC_ByteReader& aReader, int aVersion)
{
  for (uint32_t i = 0; i < myNumStages; ++i)
  {
    KR_MeshStage locStage{};
    // Older records have no movement values; the stage then keeps its zeros, which ApplySetupRules
    // takes as not moving.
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
      // A stage owns its spline and matrix, so the old ones go before the record is overwritten.
      // The new matrix pointer is null, as the file holds none.
      delete myStages[i].mySpline;
      delete myStages[i].myMatrix;
      myStages[i] = locStage;
      myStages[i].mySpline = locSpline;
    }
    else
      delete locSpline;
  }
  return true;
}

// Reads the vertices, then the index type and the indices. Counts are compared with the bytes left
// in the record before memory is allocated, so a damaged count cannot ask for a huge array.
bool KR_Mesh::ReadGeometry(KC_ByteReader& aReader)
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
  // The extra byte keeps the allocation from having size zero when a record has no vertices; the
  // index array below has a spare entry for the same reason.
  myVerts = new uint8_t[size_t(locVertexCount) * locVertexSize + 1];
  myVertexFormat = locFormat;
  myVertexSize = locVertexSize;
  myNumTotalVerts = int(locVertexCount);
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
  myNumTotalIndices = int(locIndexCount);
  for (uint32_t i = 0; i < locIndexCount; ++i)
  {
    if (!aReader.ReadU16(myIndices[i]))
      return false;
    // Each index is compared with the vertex count once here. With 100 vertices, 99 passes and 100
    // rejects the record. DropFirstLod and the sorting code use indices as vertex numbers without
    // testing them again.
    if (myIndices[i] >= locVertexCount)
    {
      KC_ERROR("Mesh %s in %s: index %u is %u, beyond its %u vertices", (const char*)myName, aReader.GetSourceName(),
               i, unsigned(myIndices[i]), locVertexCount);
      return false;
    }
  }
  return true;
}

bool KR_Mesh::ReadLods(KC_ByteReader& aReader)
{
  uint32_t locCount = 0;
  // A LOD record has at least 24 bytes.
  if (!aReader.ReadU32(locCount) || !aReader.HasRoomFor(locCount, 24))
    return false;
  // Frees the bone rows while myNumLods still has the old count.
  FreeBoneLodTable();
  delete[] myLods;
  myLods = new KR_MeshLod[locCount + 1]();
  myNumLods = locCount;
  const uint32_t locVerts = uint32_t(myNumTotalVerts), locIndices = uint32_t(myNumTotalIndices);
  auto locRangeOk = [&](uint32_t aFirstVert, uint32_t aNumVerts, uint32_t aFirstIndex, uint32_t aNumIndices) {
    // Widened to 64 bits before adding: in 32 bits 0xFFFFFFFF + 2 would wrap to 1 and pass as a
    // valid range.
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
      // A frame is four 32-bit words, hence the 16 bytes tested per frame before the array is
      // allocated.
      if (!aReader.ReadF32(locSecondsPerFrame) || !aReader.ReadU32(locLod.myNumAnimMeshes) ||
          !aReader.HasRoomFor(locLod.myNumAnimMeshes, 16))
        return false;
      // The file stores seconds per frame: 0.04 becomes 25 frames per second, and 0 stays 0
      // instead of dividing by zero.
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
    // One batch per LOD, in the same order, so batch i and LOD i cover the same range. Code that
    // changes the LODs has to rebuild this list.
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
  // Cache misses are counted on the geometry as read, before it is replaced or shortened.
  // DropFirstLod moves the figure along with its LOD.
  for (uint32_t i = 0; i < myNumLods; ++i)
    myLods[i].myCacheMisses =
      locRender ? locRender->CountVertexCacheMisses(myIndices + myLods[i].myFirstIndex, int(myLods[i].myNumIndices)) : 0;
  const bool locWindowsOn = !locRender || locRender->GetSettings().myRenderWindows;
  const bool locDetailsOn = !locRender || locRender->GetSettings().myRenderDetails;
  const bool locExempt = (myFlags & FLAG_NO_LOD_DROP) != 0;
  // A window or detail mesh is excluded when its setting is off, unless FLAG_NO_LOD_DROP is set.
  // Without a renderer both settings count as on.
  const bool locExcluded = !locExempt && (((myFlags & FLAG_WINDOW) && !locWindowsOn) ||
                                          ((myFlags & FLAG_DETAIL) && !locDetailsOn));
  // ourOneTriangleMeshes applies even to exempt meshes, since the exemption is part of locExcluded
  // alone. At least one vertex is needed, because ReplaceGeometry copies the first.
  if ((ourOneTriangleMeshes || locExcluded) && myNumLods > 0 && myNumTotalVerts > 0)
  {
    ReplaceGeometry();
    // Marks only meshes left out by a setting; GetBoundingRadius then answers with a small fixed
    // radius. Under ourOneTriangleMeshes it measures the replaced vertices instead.
    myGeometryReplaced = !ourOneTriangleMeshes;
  }
  else if (ourDropFirstLod && !locExempt && myNumLods >= 2)
  {
    bool locAnimated = false;
    for (uint32_t i = 0; i < myNumLods; ++i)
      locAnimated = locAnimated || myLods[i].myMeshType == KR_MESHTYPE_ANIMATED;
    // Animation frames have index and vertex ranges of their own, which DropFirstLod does not
    // shift, so one animated LOD keeps the whole mesh as it is.
    if (!locAnimated)
      DropFirstLod();
  }
  // Counted last, on the geometry that is kept: the destructor subtracts by the final numbers. A
  // mesh with 100 vertices of 32 bytes and 300 indices adds 3200 + 600 = 3800 bytes.
  ourTotalBytes += int64_t(myNumTotalVerts) * myVertexSize + int64_t(myNumTotalIndices) * 2;
}

// Shrinks each LOD to one triangle with no area while keeping the number of LODs, so that LOD
// indices stay valid. All vertices are copies of the first one. Three LODs give 9 vertices and 9
// indices, and LOD 2 starts at 6 in both arrays.
void KR_Mesh::ReplaceGeometry()
{
  const uint32_t locCount = 3 * myNumLods;
  uint8_t* locVerts = new uint8_t[size_t(locCount) * myVertexSize + 1];
  for (uint32_t i = 0; i < locCount; ++i)
    memcpy(locVerts + size_t(i) * myVertexSize, myVerts, size_t(myVertexSize));
  // Zero-filled, so each corner refers to vertex 0 whatever the LOD.
  uint16_t* locIndices = new uint16_t[locCount + 1]();
  delete[] myVerts;
  delete[] myIndices;
  myVerts = locVerts;
  myIndices = locIndices;
  myNumTotalVerts = int(locCount);
  myNumTotalIndices = int(locCount);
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

// Removes LOD 0 by cutting both arrays where LOD 1 begins and shifting everything after it. The
// caller makes sure that there are two LODs or more and that none is animated. If a remaining
// index points into the dropped vertices, the mesh is left untouched and FLAG_FIRST_LOD_DROPPED
// stays unset.
void KR_Mesh::DropFirstLod()
{
  const uint32_t locDroppedVerts = myLods[1].myFirstVert;
  const uint32_t locDroppedIndices = myLods[1].myFirstIndex;
  const uint32_t locVerts = uint32_t(myNumTotalVerts) - locDroppedVerts;
  const uint32_t locIndices = uint32_t(myNumTotalIndices) - locDroppedIndices;
  // Later LODs must index only their own vertices for the shift to be sound.
  for (uint32_t i = locDroppedIndices; i < uint32_t(myNumTotalIndices); ++i)
    if (myIndices[i] < locDroppedVerts)
      return;
  uint8_t* locNewVerts = new uint8_t[size_t(locVerts) * myVertexSize + 1];
  memcpy(locNewVerts, myVerts + size_t(locDroppedVerts) * myVertexSize, size_t(locVerts) * myVertexSize);
  uint16_t* locNewIndices = new uint16_t[locIndices + 1];
  // Indices count from the start of the whole vertex array, so they move down with it: if 100
  // vertices go, index 130 becomes 30.
  for (uint32_t i = 0; i < locIndices; ++i)
    locNewIndices[i] = uint16_t(myIndices[locDroppedIndices + i] - locDroppedVerts);
  delete[] myVerts;
  delete[] myIndices;
  myVerts = locNewVerts;
  myIndices = locNewIndices;
  myNumTotalVerts = int(locVerts);
  myNumTotalIndices = int(locIndices);
  for (uint32_t i = 1; i < myNumLods; ++i)
  {
    // Each record moves down one place with its starts adjusted. If LOD 1 began at vertex 100 and
    // index 300, the new LOD 0 begins at 0 and 0.
    myLods[i - 1] = myLods[i];
    myLods[i - 1].myFirstVert -= locDroppedVerts;
    myLods[i - 1].myFirstIndex -= locDroppedIndices;
  }
  // Must come before the decrement, or the row of the last LOD would not be freed.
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
  // The name is searched as stored and the comparison minds case, so a lower-case spelling does
  // not count as normal mapped.
  myIsNormalMapped = strstr(myVertexShaderName.GetString(), "NORMAL_MAP") != nullptr;
  if (!myVertexShader)
    return false;
  // The order matters: the first rules fill in what AdjustSetupData gets to see, the shader may
  // change the record, the changes are taken back, and the late rules work on the outcome.
  // Swapping the steps would let the shader overwrite the late rules.
  ApplySetupRules();
  KR_VertexShaderSetupData locSetup;
  BuildSetupRecord(locSetup);
  myVertexShader->AdjustSetupData(locSetup);
  TakeSetupRecord(locSetup);
  ApplyLateSetupRules();
  if (!myCompiledVertexShader)
  {
    // Built a second time because the late rules changed the mesh after the first record was made.
    // An existing variant is kept; after ReleaseAll the pointer is null and a new one is made
    // here.
    BuildSetupRecord(locSetup);
    myCompiledVertexShader = myVertexShader->CreateVariant(locSetup);
    if (!myCompiledVertexShader)
    {
      KC_ERROR("TECHTEAM: Couldn't create vshader for mesh: %s", (const char*)myName);
      return false;
    }
  }
  bool locPlaced = false;
  {
    // Held for the device work alone and dropped at the end of this scope, so this method does not
    // wait for the registry mutex with the render lock in hand.
    KR_RenderLock locLock;
    locPlaced = myVertexShader->AddMesh(this) && CreateDeviceBuffers();
  }
  if (!locPlaced)
  {
    KC_ERROR("AllocMeshBuffers failed for mesh: %s", (const char*)myName);
    return false;
  }
  std::lock_guard<std::mutex> locLock(locRegistryMutex());
  const char* locName = (const char*)myName;
  KR_Mesh* locFound = nullptr;
  // Finding this very mesh is normal: ReloadAll prepares meshes that are already registered.
  if (locRegistry().Find(locName, locFound) && locFound != this)
  {
    if (strcmp(locName, locHullGenTempMesh) == 0)
      return true;
    KC_ERROR("AllocMeshBuffers failed for mesh: %s (the name is taken)", (const char*)myName);
    return false;
  }
  locRegistry()[locName] = this;
  // Registering and clearing the pending name happen under one lock, so there is no moment at
  // which Create could take the name again.
  locPending().Remove(locName);
  myRegistered = true;
  return true;
}

void KR_Mesh::ReleaseBuffers()
{
  KR_RenderLock locLock;
  ReleaseDeviceBuffers();
  if (myMeshBuffer)
    myMeshBuffer->RemoveMesh(this);
}

// Copies the setup into the record that the shader reads. TakeSetupRecord is its counterpart: a
// field added to one has to be added to the other, or changes made by the shader are lost on the
// way back.
void KR_Mesh::BuildSetupRecord(KR_VertexShaderSetupData& aSetup) const
{
  aSetup.Reset();
  aSetup.myVertexFormat = myVertexFormat;
  aSetup.myXYZW = int(mySkinningMode);
  aSetup.myDiffuseRGB = int(myDiffuseMode);
  aSetup.myDiffuseAlpha = int(mySetupWord7);
  aSetup.mySpecularRGB = int(mySpecularMode);
  aSetup.mySpecularAlpha = int(mySetupWord9);
  aSetup.myNumTextureStages = int(myNumStages);
  for (int i = 0; i < KR_VertexShaderSetupData::MAX_TEXTURE_STAGES && i < MAX_STAGES; ++i)
    aSetup.myTextureStageGen[i] = myTexGen[i];
  for (int i = 0; i < NUM_OUTPUT_USAGES; ++i)
    aSetup.myOutputs[i] = myOutputUsages[i];
  aSetup.myFogFlag = int(myFogFlag);
  aSetup.myFlags = mySetupFlags;
}

void KR_Mesh::TakeSetupRecord(const KR_VertexShaderSetupData& aSetup)
{
  myVertexFormat = aSetup.myVertexFormat;
  mySkinningMode = uint32_t(aSetup.myXYZW);
  myDiffuseMode = uint32_t(aSetup.myDiffuseRGB);
  mySetupWord7 = uint32_t(aSetup.myDiffuseAlpha);
  mySpecularMode = uint32_t(aSetup.mySpecularRGB);
  mySetupWord9 = uint32_t(aSetup.mySpecularAlpha);
  // The unsigned comparison also covers negative counts: -1 turns into a very large number and is
  // limited to MAX_STAGES like any other excess.
  myNumStages = uint32_t(aSetup.myNumTextureStages) <= uint32_t(MAX_STAGES) ? uint32_t(aSetup.myNumTextureStages)
                                                                          : uint32_t(MAX_STAGES);
  for (int i = 0; i < KR_VertexShaderSetupData::MAX_TEXTURE_STAGES && i < MAX_STAGES; ++i)
    myTexGen[i] = aSetup.myTextureStageGen[i];
  for (int i = 0; i < NUM_OUTPUT_USAGES; ++i)
    myOutputUsages[i] = aSetup.myOutputs[i];
  myFogFlag = uint32_t(aSetup.myFogFlag);
  mySetupFlags = aSetup.myFlags;
}

// Steps before the shader sees the record: stages, surface outputs and
// flags, rigidity, the one-weight bit.
void KR_Mesh::ApplySetupRules()
{
  // Texture stages whose coordinates move are marked for the shader.
  mySetupFlags2 = 0;
  // Stages above USED_STAGES have no record in myStages, so their myTexGen words are left as read.
  for (uint32_t i = 0; i < myNumStages && i < USED_STAGES; ++i)
  {
    KR_MeshStage& locStage = myStages[i];
    locStage.myMaterialScale = 1.0f;
    bool locAnimated = locStage.mySpline || locStage.myMatrix || locStage.myScrollU != 0.0f ||
                       locStage.myScrollV != 0.0f || locStage.myRotation != 0.0f;
    for (float locPulse : locStage.myPulse)
      locAnimated = locAnimated || locPulse > 0.0f;
    // The bit is cleared as well as set, so a stage that stopped moving loses its mark when the
    // mesh is prepared again.
    if (locAnimated)
    {
      myTexGen[i] |= 0x10000;
      mySetupFlags2 |= SETUP2_ANIMATED_STAGE;
    }
    else
      myTexGen[i] &= ~0x10000u;
  }
  const KR_Surface* locSurface = mySurface ? mySurface->mySurface : nullptr;
  if (locSurface)
  {
    for (int i = 0; i < NUM_OUTPUT_USAGES; ++i)
    {
      myOutputUsages[i] = locSurface->myVertexShaderInputs[i];
      if (myOutputUsages[i] == 27)
        mySetupFlags2 |= SETUP2_BONE_COLOR;
    }
    // Bits outside the mask are cleared before the flags of the surface go in, which keeps those
    // of a former surface from piling up over repeated calls.
    mySetupFlags = (mySetupFlags & 0xFFFF6461u) | locSurface->myVertexShaderFlags;
  }
  mySetupFlags |= SETUPFLAG_PACKED;
  // The vertices are tested once and the answer is kept in myFlags, so later calls do not scan
  // them again. It comes before the one-weight decision below, which uses it.
  if (!(myFlags & FLAG_RIGID_TESTED))
  {
    if (AreAllWeightsOne())
      myFlags |= FLAG_RIGID;
    myFlags |= FLAG_RIGID_TESTED;
  }
  const KR_Render* locRender = KR_Render::GetInstance();
  const int locPerf = locRender ? locRender->GetSettings().myMeshPerfSetting : 0;
  // One weight is used when the performance setting is 0 or when all weights are nearly one
  // anyway. FLAG_NO_LOD_DROP and skinning mode 2 rule it out in both cases. Without a renderer the
  // setting counts as 0.
  if ((locPerf == 0 || (myFlags & FLAG_RIGID)) && !(myFlags & FLAG_NO_LOD_DROP) && mySkinningMode != 2)
  {
    mySetupFlags |= SETUPFLAG_ONE_WEIGHT;
    ++ourNumOneWeightMeshes;
  }
}

// Steps after the shader adjusted the record: radius, specular and colour
// modes, wind.
void KR_Mesh::ApplyLateSetupRules()
{
  const KR_Render* locRender = KR_Render::GetInstance();
  const int locPerf = locRender ? locRender->GetSettings().myMeshPerfSetting : 0;
  // A radius of exactly 25 counts as not small. The bit is cleared too, because the shader or an
  // earlier pass may have set it.
  mySetupFlags = myRadius < 25.0f ? (mySetupFlags | SETUPFLAG_SMALL_SCALE) : (mySetupFlags & ~uint32_t(SETUPFLAG_SMALL_SCALE));
  if (myRadius > 160.0f && (mySkinningMode == 1 || mySkinningMode == 2))
    mySetupFlags |= SETUPFLAG_UNPACKED;
  if (mySpecularPower <= 0.0f)
    mySpecularPower = 16.0f;
  // Mode 3 cannot stay when the vertices have no diffuse member, so both modes fall back to 1.
  // This looks at the format after the shader has adjusted it.
  if (!(myVertexFormat & KR_VERTEXFLAG_DIFFUSE))
  {
    if (myDiffuseMode == 3)
      myDiffuseMode = 1;
    if (mySpecularMode == 3)
      mySpecularMode = 1;
  }
  // Wind needs shader version 0x200 or higher together with a performance setting other than 0;
  // otherwise the flag is removed, whoever set it.
  if (!(KR_VertexShader::GetShaderVersion() >= 0x200 && locPerf != 0))
    mySetupFlags &= ~uint32_t(SETUPFLAG_WIND);
}

// Makes and fills one vertex and one index buffer. A mesh that has them already, is empty or has
// no renderer counts as success, so Prepare can run again without making a second pair. In that
// case the contents are not written again either.
bool KR_Mesh::CreateDeviceBuffers()
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || myDeviceVertices || myNumTotalVerts <= 0 || myNumTotalIndices <= 0)
    return true;
  myDeviceVertices = locRender->CreateVertexBuffer(myNumTotalVerts, myVertexSize, int(myVertexFormat), 0, 0);
  myDeviceIndices = locRender->CreateIndexBuffer(myNumTotalIndices, 0, 0, 0);
  void* locData = nullptr;
  bool locOk = myDeviceVertices && myDeviceIndices;
  // The result of the lock is stored in locOk, so a failure here skips the index buffer as well
  // and leads to the release at the end.
  if (locOk && (locOk = locRender->LockVertexBuffer(myDeviceVertices, &locData, 0, myNumTotalVerts, 0)))
  {
    memcpy(locData, myVerts, size_t(myNumTotalVerts) * size_t(myVertexSize));
    locRender->UnlockVertexBuffer(myDeviceVertices);
  }
  if (locOk && (locOk = locRender->LockIndexBuffer(myDeviceIndices, &locData, 0, myNumTotalIndices)))
  {
    memcpy(locData, myIndices, size_t(myNumTotalIndices) * 2);
    locRender->UnlockIndexBuffer(myDeviceIndices);
  }
  // Leaves either both buffers or neither. A leftover vertex buffer would make the next call
  // return true at once with no index buffer.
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

// aSource must be another mesh: the splines and matrices of this one are deleted before the stage
// is assigned.
void KR_Mesh::CopyStagesFrom(const KR_Mesh& aSource)
{
  // The copy owns clones of the source's splines and matrices.
  for (int i = 0; i < USED_STAGES; ++i)
  {
    KR_MeshStage& locStage = myStages[i];
    delete locStage.mySpline;
    delete locStage.myMatrix;
    // The assignment copies bare pointers. They still belong to the source until the two blocks
    // below replace them with clones; skipping a clone would have both meshes delete the same
    // object.
    locStage = aSource.myStages[i];
    if (locStage.mySpline)
    {
      locStage.mySpline = new KR_SplinePath();
      locStage.mySpline->Clone(*aSource.myStages[i].mySpline);
    }
    if (locStage.myMatrix)
      locStage.myMatrix = new KC_Matrix44(*aSource.myStages[i].myMatrix);
  }
}

// Copies everything but geometry, name and device state. The format and vertex size come along, so
// a caller must follow with vertices of that layout.
void KR_Mesh::CopySetupFrom(const KR_Mesh& aSource)
{
  mySourceFile = aSource.mySourceFile;
  mySurfaceName = aSource.mySurfaceName;
  ReleaseSurface();
  // An instance has one owner, so a fresh one is made from the underlying surface. If the source
  // does not own its instance, the copy ends up without a surface.
  if (aSource.myOwnsSurface && aSource.mySurface && aSource.mySurface->mySurface)
  {
    mySurface = aSource.mySurface->mySurface->GetInstance(0, nullptr, nullptr);
    myOwnsSurface = mySurface != nullptr;
  }
  myVertexShaderName = aSource.myVertexShaderName;
  // The new reference is taken before the old one is released; if both meshes use the same shader,
  // its count cannot reach zero in between.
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
  CopyStagesFrom(aSource);
  myFogFlag = aSource.myFogFlag;
  mySetupFlags = aSource.mySetupFlags;
  myGlobalValueA = aSource.myGlobalValueA;
  myGlobalValueB = aSource.myGlobalValueB;
  memcpy(myColorBytes, aSource.myColorBytes, sizeof(myColorBytes));
  mySpecularPower = aSource.mySpecularPower;
  mySpecularWord = aSource.mySpecularWord;
  // The rigid result describes the vertices of the source, and a caller may supply others, so the
  // test is left open for the next Prepare.
  myFlags = aSource.myFlags & ~uint32_t(FLAG_RIGID | FLAG_RIGID_TESTED);
  myRadius = aSource.myRadius;
  myVertexFormat = aSource.myVertexFormat;
  myVertexSize = aSource.myVertexSize;
  myMeshIndexType = aSource.myMeshIndexType;
  myFileVersion = aSource.myFileVersion;
}

// Copies setup and geometry of another mesh. Both refusals come before the first change, so a
// failed call leaves this mesh as it was. LOD records are copied with a bare pointer to their
// frames, which is why a source with animation frames is turned away.
bool KR_Mesh::CopyFrom(KR_Mesh& aSource)
{
  for (uint32_t l = 0; l < aSource.myNumLods; ++l)
    if (aSource.myLods[l].myNumAnimMeshes != 0)
    {
      KC_ERROR("Mesh %s cannot be copied: LOD %u has animation frames", (const char*)aSource.myName, l);
      return false;
    }
  // Vertices the shader took come back from the model file first.
  const uint8_t* locSourceVerts = aSource.GetVerts();
  if (!locSourceVerts && aSource.myNumTotalVerts > 0)
  {
    KC_ERROR("Mesh %s cannot be copied: its vertices are gone and cannot be read back", (const char*)aSource.myName);
    return false;
  }
  // Has to run before SetGeometry, which uses the new vertex size for the byte total.
  CopySetupFrom(aSource);
  // Here the vertices are the same as in the source, so the rigid bits that CopySetupFrom cleared
  // are valid and are put back.
  myFlags = aSource.myFlags;
  myGeometryReplaced = aSource.myGeometryReplaced;
  uint8_t* locVerts = new uint8_t[size_t(aSource.myNumTotalVerts) * size_t(aSource.myVertexSize) + 1];
  if (locSourceVerts)
    memcpy(locVerts, locSourceVerts, size_t(aSource.myNumTotalVerts) * size_t(aSource.myVertexSize));
  uint16_t* locIndices = new uint16_t[size_t(aSource.myNumTotalIndices) + 1];
  if (aSource.myIndices)
    memcpy(locIndices, aSource.myIndices, size_t(aSource.myNumTotalIndices) * 2);
  KR_MeshLod* locLods = new KR_MeshLod[aSource.myNumLods + 1]();
  for (uint32_t l = 0; l < aSource.myNumLods; ++l)
    locLods[l] = aSource.myLods[l];
  SetGeometry(locVerts, aSource.myNumTotalVerts, locIndices, aSource.myNumTotalIndices, locLods, aSource.myNumLods);
  // Comes after SetGeometry, which frees the old table and sets the number of LODs that
  // CreateBoneLodTable uses for its rows.
  if (aSource.myBoneLodBonesUsedLookup)
  {
    CreateBoneLodTable(aSource.myBoneLodNumBones);
    for (uint32_t l = 0; l < myNumLods; ++l)
      memcpy(myBoneLodBonesUsedLookup[l], aSource.myBoneLodBonesUsedLookup[l], size_t(myBoneLodNumBones));
  }
  return true;
}

// Copies as above and puts this mesh into the registry under the new name. This happens without
// Prepare, so the name can be found before the mesh has a compiled variant or device buffers of
// its own.
bool KR_Mesh::CopyFrom(KR_Mesh& aSource, const char* aNewName)
{
  if (!CopyFrom(aSource))
    return false;
  // The copy owns no device state of the source.
  delete[] myFaceNormals;
  myFaceNormals = nullptr;
  const KC_String locOld((const char*)myName);
  const KC_String locNew = locUpper(aNewName);
  {
    std::lock_guard<std::mutex> locLock(locRegistryMutex());
    KR_Mesh* locFound = nullptr;
    if (locRegistry().Find(locOld.GetString(), locFound) && locFound == this)
      locRegistry().Remove(locOld.GetString());
    // A mesh that was not registered holds its old name as pending; giving it up lets Create use
    // that name again.
    if (myNamed && !myRegistered)
      locPending().Remove(locOld.GetString());
    locRegistry()[locNew.GetString()] = this;
    myRegistered = true;
    myNamed = true;
  }
  myName = locNew.GetString();
  return true;
}

// Takes ownership of the three arrays, which must come from new[] and must not be the ones already
// held, as those are deleted first. myVertexFormat and myVertexSize are not touched and have to
// fit the new vertices.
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
  myNumTotalVerts = aNumVerts;
  myIndices = someIndices;
  myNumTotalIndices = aNumIndices;
  myLods = someLods;
  myNumLods = aNumLods;
  myBatches.RemoveAll();
  for (uint32_t i = 0; i < myNumLods; ++i)
    myBatches.Add(KR_MeshBatch{int(myLods[i].myNumVerts), int(myLods[i].myFirstVert), int(myLods[i].myNumIndices),
                               int(myLods[i].myFirstIndex)});
  ourTotalBytes += int64_t(myNumTotalVerts) * myVertexSize + int64_t(myNumTotalIndices) * 2;
}

// ---- Device resets -------------------------------------------------------------------------------

bool KR_Mesh::ReloadAll()
{
  // The pointers are collected under the lock and prepared after it is released, because Prepare
  // locks the same mutex and would otherwise wait for itself.
  KC_GrowingArray<KR_Mesh*> locMeshes(0, 256, false);
  {
    std::lock_guard<std::mutex> locLock(locRegistryMutex());
    for (KC_HashMapIterator<KR_Mesh*, bool> locEntry(locAllMeshes()); !locEntry.IsDone(); locEntry.Next())
      locMeshes.Add(locEntry.GetKey());
  }
  for (KR_Mesh* locMesh : locMeshes)
  {
    // Meshes still being read are prepared by their reader.
    if (!locMesh->myRegistered)
      continue;
    // The first failure ends the run, and the meshes after it in the list are not prepared.
    if (!locMesh->Prepare())
    {
      KC_ERROR("KR_Mesh::ReloadAll: ReloadAll failed! (mesh %s)", (const char*)locMesh->myName);
      return false;
    }
  }
  return true;
}

// Drops device state but keeps names, setup and memory arrays, so that ReloadAll can build it
// again. The mutex is held for the whole walk, which keeps Create and the destructor from changing
// the set meanwhile.
void KR_Mesh::ReleaseAll()
{
  std::lock_guard<std::mutex> locLock(locRegistryMutex());
  for (KC_HashMapIterator<KR_Mesh*, bool> locEntry(locAllMeshes()); !locEntry.IsDone(); locEntry.Next())
  {
    KR_Mesh* locMesh = locEntry.GetKey();
    if (locMesh->myVertexShader && locMesh->myCompiledVertexShader)
      locMesh->myVertexShader->ReleaseVariant(locMesh->myCompiledVertexShader);
    // The null is what makes the next Prepare create a new variant.
    locMesh->myCompiledVertexShader = nullptr;
    locMesh->ReleaseDeviceBuffers();
    if (locMesh->myMeshBuffer)
      locMesh->myMeshBuffer->RemoveMesh(locMesh);
  }
}

// ---- Geometry queries ----------------------------------------------------------------------------

void KR_Mesh::GetVertexPosition(int anIndex, KC_Vector3f& anOut) const
{
  // An index out of range, missing vertices or a format without position all give the origin; the
  // caller gets no other sign of it.
  anOut.Set(0.0f, 0.0f, 0.0f);
  if (myVertexBufferVerts && myVertexShader)
  {
    if (anIndex >= 0 && anIndex < myNumTotalVerts)
      myVertexShader->GetVertexPosition(*this, anIndex, anOut);
    return;
  }
  if (!myVerts || anIndex < 0 || anIndex >= myNumTotalVerts || !KR_Vertex::HasPosition(myVertexFormat))
    return;
  float locPosition[3];
  // The position is taken from the first 12 bytes of the vertex. They are copied out, as a byte
  // array promises no alignment for floats.
  memcpy(locPosition, myVerts + size_t(anIndex) * size_t(myVertexSize), sizeof(locPosition));
  anOut.Set(locPosition[0], locPosition[1], locPosition[2]);
}

// Gives half the diagonal of the box around the vertices: a box of 2 by 2 by 1 has a diagonal of 3
// and a result of 1.5. It is worked out on each call and does not change myRadius, which comes
// from the file. Vertices absent from memory give 0.
float KR_Mesh::GetBoundingRadius() const
{
  if (myGeometryReplaced)
    return 0.1f;
  if (myNumTotalVerts <= 0 || !myVerts)
    return 0.0f;
  KC_Vector3f locMin, locMax, locPosition;
  GetVertexPosition(0, locMin);
  locMax = locMin;
  for (int i = 1; i < myNumTotalVerts; ++i)
  {
    GetVertexPosition(i, locPosition);
    for (int c = 0; c < 3; ++c)
    {
      locMin[c] = std::min(locMin[c], locPosition[c]);
      locMax[c] = std::max(locMax[c], locPosition[c]);
    }
  }
  return (locMax - locMin).Length() * 0.5f;
}

bool KR_Mesh::AreAllWeightsOne() const
{
  if (mySkinningMode != 1 || !myVerts || KR_Vertex::GetNumWeights(myVertexFormat) == 0)
    return false;
  const int locOffset = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_WEIGHT1, myVertexFormat);
  for (int i = 0; i < myNumTotalVerts; ++i)
  {
    float locWeight;
    memcpy(&locWeight, myVerts + size_t(i) * size_t(myVertexSize) + size_t(locOffset), 4);
    // Written as a negated comparison so that a NaN weight fails too; a plain test for less than
    // 0.9 would let it through.
    if (!(locWeight >= 0.9f))
      return false;
  }
  return true;
}

// Rebuilds one normal of three floats per triangle. Index types other than 0 and meshes with fewer
// than three indices end up without normals, the old array being freed either way.
void KR_Mesh::ComputeFaceNormals()
{
  delete[] myFaceNormals;
  myFaceNormals = nullptr;
  if (myMeshIndexType != 0 || !myIndices || myNumTotalIndices < 3)
    return;
  const int locTriangles = myNumTotalIndices / 3;
  myFaceNormals = new float[size_t(locTriangles) * 3];
  for (int t = 0; t < locTriangles; ++t)
  {
    KC_Vector3f locP[3];
    for (int c = 0; c < 3; ++c)
      GetVertexPosition(myIndices[t * 3 + c], locP[c]);
    // The factors stand in the opposite order to those in SortRange, so this normal points the
    // other way from the one used there.
    KC_Vector3f locNormal = (locP[2] - locP[1]).Cross(locP[1] - locP[0]);
    // A triangle without area has a zero cross product; it keeps the zero vector, as there is no
    // length to divide by.
    if (locNormal.Length() > 0.0f)
      locNormal.Normalize();
    myFaceNormals[t * 3 + 0] = locNormal.x;
    myFaceNormals[t * 3 + 1] = locNormal.y;
    myFaceNormals[t * 3 + 2] = locNormal.z;
  }
}

// ---- Sorting -------------------------------------------------------------------------------------

void KR_Mesh::SortTriangles(int aLod, int aMode, const KC_Vector3f* aPoint)
{
  // Only index type 0 is sorted, since SortRange treats each three indices as a separate triangle.
  if (aLod < 0 || uint32_t(aLod) >= myNumLods || myMeshIndexType != 0 || (aMode != 0 && aMode != 1))
    return;
  const KR_MeshLod& locLod = myLods[aLod];
  // Each frame is sorted within its own index range, so no triangle moves from one frame to
  // another.
  if (locLod.myMeshType == KR_MESHTYPE_ANIMATED && locLod.myAnimMeshes)
    for (uint32_t f = 0; f < locLod.myNumAnimMeshes; ++f)
      SortRange(locLod.myAnimMeshes[f].myFirstIndex, locLod.myAnimMeshes[f].myNumIndices, aMode, aPoint, nullptr);
  else
    SortRange(locLod.myFirstIndex, locLod.myNumIndices, aMode, aPoint, nullptr);
}

// Orders triangles along a direction, the farthest first. The vector need not have unit length,
// but a zero vector is ignored.
void KR_Mesh::SortTriangles(int aLod, const KC_Vector3f& aDirection, const KC_Vector3f* aPoint)
{
  if (aLod < 0 || uint32_t(aLod) >= myNumLods || myMeshIndexType != 0 || aDirection.Length() <= 0.0f)
    return;
  KC_Vector3f locDirection = aDirection;
  locDirection.Normalize();
  // The default point lies two radii back against the direction: radius 10 and direction (0, 0, 1)
  // give (0, 0, -20). Centroids at z 5 and z -5 then get the keys 25 and 15. Moving the point
  // shifts all keys alike and leaves the order as it is.
  const KC_Vector3f locPoint = aPoint ? *aPoint : locDirection * (-2.0f * myRadius);
  const KR_MeshLod& locLod = myLods[aLod];
  if (locLod.myMeshType == KR_MESHTYPE_ANIMATED && locLod.myAnimMeshes)
    for (uint32_t f = 0; f < locLod.myNumAnimMeshes; ++f)
      SortRange(locLod.myAnimMeshes[f].myFirstIndex, locLod.myAnimMeshes[f].myNumIndices, -1, &locPoint,
                &locDirection);
  else
    SortRange(locLod.myFirstIndex, locLod.myNumIndices, -1, &locPoint, &locDirection);
}

// Reorders whole triangles inside one index range; corner order and vertices stay as they are.
// With aDirection set, aPoint is required and aMode is not used. Otherwise aPoint is optional and
// the triangles are ordered around a centre.
void KR_Mesh::SortRange(uint32_t aFirstIndex, uint32_t aNumIndices, int aMode, const KC_Vector3f* aPoint,
                        const KC_Vector3f* aDirection)
{
  if (!myIndices || !myVerts || uint64_t(aFirstIndex) + aNumIndices > uint64_t(myNumTotalIndices))
    return;
  struct Triangle
  {
    uint16_t myCorners[3];
    float myKey;
    bool myGroup;
  };
  KC_GrowingArray<Triangle> locAll(0, 256, false);
  // Rounds down: 7 indices make two triangles, and the seventh index stays where it is.
  locAll.SetCount(int(aNumIndices / 3));
  for (int t = 0; t < locAll.Count(); ++t)
    for (int c = 0; c < 3; ++c)
      locAll[t].myCorners[c] = myIndices[aFirstIndex + uint32_t(t) * 3 + uint32_t(c)];
  auto locCorner = [&](const Triangle& aTriangle, int aCorner) {
    KC_Vector3f locPosition;
    GetVertexPosition(aTriangle.myCorners[aCorner], locPosition);
    return locPosition;
  };
  auto locCentroid = [&](const Triangle& aTriangle) {
    return (locCorner(aTriangle, 0) + locCorner(aTriangle, 1) + locCorner(aTriangle, 2)) * (1.0f / 3.0f);
  };
  if (aDirection)
  {
    for (Triangle& locTriangle : locAll)
      locTriangle.myKey = (locCentroid(locTriangle) - *aPoint).Dot(*aDirection);
    locAll.Sort([](const Triangle& anA, const Triangle& aB) { return anA.myKey > aB.myKey; });
  }
  else
  {
    // Mode 1: opaque triangles keep their place in front, only the
    // translucent ones (a corner alpha below 0xFF) are sorted.
    int locSortFrom = 0;
    if (aMode == 1)
    {
      const int locDiffuse = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_DIFFUSE, myVertexFormat);
      // Without a diffuse member there is no alpha to judge by, so the range keeps its order.
      if (locDiffuse < 0)
        return;
      auto locTranslucent = [&](const Triangle& aTriangle) {
        for (uint16_t locIndex : aTriangle.myCorners)
          if (myVerts[size_t(locIndex) * size_t(myVertexSize) + size_t(locDiffuse) + 3] < 0xFF)
            return true;
        return false;
      };
      // O T O T, with O opaque and T translucent, becomes O O T T, and sorting starts at 2. The
      // stable form keeps the opaque ones in their given order.
      auto locSplit = std::stable_partition(locAll.begin(), locAll.end(),
                                            [&](const Triangle& aTriangle) { return !locTranslucent(aTriangle); });
      locSortFrom = int(locSplit - locAll.begin());
    }
    KC_Vector3f locCentre(0.0f, 0.0f, 0.0f);
    if (aPoint)
      locCentre = *aPoint;
    else if (locAll.Count() > 0)
    {
      for (const Triangle& locTriangle : locAll)
        for (int c = 0; c < 3; ++c)
          locCentre += locCorner(locTriangle, c);
      locCentre *= 1.0f / float(size_t(locAll.Count()) * 3);
    }
    for (int t = locSortFrom; t < locAll.Count(); ++t)
    {
      Triangle& locTriangle = locAll[t];
      const KC_Vector3f locP0 = locCorner(locTriangle, 0), locP1 = locCorner(locTriangle, 1),
                        locP2 = locCorner(locTriangle, 2);
      const KC_Vector3f locMiddle = locCentroid(locTriangle);
      locTriangle.myKey = (locMiddle - locCentre).Length2();
      // Tells by winding to which side of the centre a triangle faces. Triangles without area give
      // 0 and fall into the first group.
      locTriangle.myGroup = (locP1 - locP0).Cross(locP2 - locP1).Dot(locMiddle - locCentre) <= 0.0f;
    }
    // The first group comes before the second and runs from far to near, the second from near to
    // far. Squared distances 4 and 9 are thus ordered 9, 4 in the first and 4, 9 in the second.
    // Ties keep their order.
    std::stable_sort(locAll.begin() + std::ptrdiff_t(locSortFrom), locAll.end(),
                     [](const Triangle& anA, const Triangle& aB) {
                       if (anA.myGroup != aB.myGroup)
                         return anA.myGroup;
                       return anA.myGroup ? anA.myKey > aB.myKey : anA.myKey < aB.myKey;
                     });
  }
  for (int t = 0; t < locAll.Count(); ++t)
    for (int c = 0; c < 3; ++c)
      myIndices[aFirstIndex + uint32_t(t) * 3 + uint32_t(c)] = locAll[t].myCorners[c];
}

// ---- Vertex members ------------------------------------------------------------------------------

void KR_Mesh::AddVertexMember(uint32_t aMember, const void* aValue)
{
  // Adds one member to the format and gives it the same value in all vertices. aValue must hold as
  // many bytes as the member takes. A member that is already present, or a missing value, changes
  // nothing.
  KC_ASSERT(myVerts && "myVerts");
  if (!myVerts || !aValue)
    return;
  uint32_t locFormat = myVertexFormat;
  const bool locIsUV = aMember >= KR_VERTEXFLAG_UV1 && aMember <= KR_VERTEXFLAG_UV8 && (aMember & ~KR_VERTEXFLAG_UVMASK) == 0;
  const bool locIsWeight = aMember >= KR_VERTEXFLAG_WEIGHT1 && aMember <= KR_VERTEXFLAG_WEIGHT3 &&
                           (aMember & ~KR_VERTEXFLAG_WEIGHTMASK) == 0;
  if (KR_Vertex::GetOffsetOfMember(aMember, myVertexFormat) >= 0)
    return;
  if (locIsUV)
  {
    // UV sets are added one at a time. The shifted flag is the number of sets it stands for: 0x80
    // >> 6 is 2, accepted only if the format has one set now.
    const bool locNext = int(aMember >> 6) == KR_Vertex::GetNumUVs(myVertexFormat) + 1;
    KC_ASSERT(locNext && "newNumUVs == (KR_Vertex::GetNumUVs(aVertexFormat) + 1)");
    if (!locNext)
      return;
    // The UV bits hold a count, so they are replaced. Joining 0x40 and 0x80 would give 0xC0, which
    // reads as three sets. The weight bits below work the same way.
    locFormat = (locFormat & ~uint32_t(KR_VERTEXFLAG_UVMASK)) | aMember;
  }
  else if (locIsWeight)
  {
    const bool locNext = int(aMember >> 1) == KR_Vertex::GetNumWeights(myVertexFormat) + 1;
    KC_ASSERT(locNext && "newNumWegits == (KR_Vertex::GetNumWeights(aVertexFormat) + 1)");
    if (!locNext)
      return;
    locFormat = (locFormat & ~uint32_t(KR_VERTEXFLAG_WEIGHTMASK)) | aMember;
  }
  else
    locFormat |= aMember;
  // Taken from the new format, as the member has no place in the old one. The same offset marks
  // where the old vertex is split.
  const int locOffset = KR_Vertex::GetOffsetOfMember(aMember, locFormat);
  const int locNewSize = KR_Vertex::CalcVertexSize(locFormat);
  const int locAdded = locNewSize - myVertexSize;
  if (locOffset < 0 || locAdded <= 0)
    return;
  const int locValueSize = KR_Vertex::GetSizeOfMember(aMember, locFormat);
  uint8_t* locNew = new uint8_t[size_t(myNumTotalVerts) * size_t(locNewSize) + 1]();
  for (int i = 0; i < myNumTotalVerts; ++i)
  {
    const uint8_t* locFrom = myVerts + size_t(i) * size_t(myVertexSize);
    uint8_t* locTo = locNew + size_t(i) * size_t(locNewSize);
    memcpy(locTo, locFrom, size_t(locOffset));
    // A first weight also brings the bone-index word, which starts at zero.
    memcpy(locTo + locOffset, aValue, size_t(std::min(locValueSize, locAdded)));
    // Moves the rest of the vertex behind the gap. With 24-byte vertices and 4 bytes added at
    // offset 12, old bytes 12 to 23 land at 16 to 27.
    memcpy(locTo + locOffset + locAdded, locFrom + locOffset, size_t(myVertexSize - locOffset));
  }
  // The destructor subtracts by the current vertex size, so the byte total has to follow the
  // growth.
  ourTotalBytes += int64_t(myNumTotalVerts) * locAdded;
  delete[] myVerts;
  myVerts = locNew;
  myVertexFormat = locFormat;
  myVertexSize = locNewSize;
}

// Takes one member out of the format and closes the gap in each vertex. UV sets and weights are
// refused, because their bits form a count and clearing a single flag would not describe one set
// less.
void KR_Mesh::RemoveVertexMember(uint32_t aMember)
{
  const bool locPlain = aMember == KR_VERTEXFLAG_XYZ || aMember == KR_VERTEXFLAG_NORMAL ||
                        aMember == KR_VERTEXFLAG_DIFFUSE || aMember == KR_VERTEXFLAG_TANGENT ||
                        aMember == KR_VERTEXFLAG_XYZRHW || aMember == KR_VERTEXFLAG_BONEINDICES ||
                        aMember == KR_VERTEXFLAG_SPECULAR;
  KC_ASSERT(locPlain && "only plain members can be removed");
  const int locOffset = locPlain ? KR_Vertex::GetOffsetOfMember(aMember, myVertexFormat) : -1;
  if (!myVerts || locOffset < 0)
    return;
  const uint32_t locFormat = myVertexFormat & ~aMember;
  const int locNewSize = KR_Vertex::CalcVertexSize(locFormat);
  const int locRemoved = myVertexSize - locNewSize;
  // If the size does not shrink, only the flag is cleared and the vertex bytes stay untouched.
  if (locRemoved <= 0)
  {
    // The bone-index word of a skinned vertex stays reserved.
    myVertexFormat = locFormat;
    return;
  }
  uint8_t* locNew = new uint8_t[size_t(myNumTotalVerts) * size_t(locNewSize) + 1];
  for (int i = 0; i < myNumTotalVerts; ++i)
  {
    const uint8_t* locFrom = myVerts + size_t(i) * size_t(myVertexSize);
    uint8_t* locTo = locNew + size_t(i) * size_t(locNewSize);
    memcpy(locTo, locFrom, size_t(locOffset));
    // The mirror image of the move in AddVertexMember: with 28-byte vertices and 4 bytes removed
    // at offset 12, old bytes 16 to 27 land at 12 to 23.
    memcpy(locTo + locOffset, locFrom + locOffset + locRemoved, size_t(locNewSize - locOffset));
  }
  ourTotalBytes -= int64_t(myNumTotalVerts) * locRemoved;
  delete[] myVerts;
  myVerts = locNew;
  myVertexFormat = locFormat;
  myVertexSize = locNewSize;
}
