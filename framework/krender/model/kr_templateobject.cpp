#include "kr_templateobject.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kr_bonegroupsplitter.h"
#include "kc_bytereader.h"
#include "kr_error.h"
#include "kr_mesh.h"
#include "kr_splinepath.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_texture.h"
#include "kr_vertex.h"
#include "kr_vertexshader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace
{
  // The template cache: normalised name -> template, and the names being
  // loaded right now, which later callers wait for.
  struct TemplateCache
  {
    std::mutex myMutex;
    std::condition_variable myLoaded;
    std::unordered_map<std::string, KR_TemplateObject*> myTemplates;
    std::unordered_set<std::string> myLoading;
  };
  TemplateCache& locCache()
  {
    static TemplateCache ourCache;
    return ourCache;
  }

  const uint32_t locMaxName = 255;
  const uint32_t locMaxExpression = 1023;
  // The smallest bone record (empty name, no states, no mesh, no textures)
  // and the smallest state record (with the smallest spline record).
  const uint32_t locMinBoneBytes = 89;
  const uint32_t locMinStateBytes = 32 + 24;

  void locSetError(int aCode, const char* anInfo)
  {
    KR_SETERROR(aCode);
    KR_Error::SetInfo("%s", anInfo);
  }

  bool locReadBool32(KC_ByteReader& aReader, bool& aValue)
  {
    uint32_t locValue;
    if (!aReader.ReadU32(locValue))
      return false;
    aValue = locValue != 0;
    return true;
  }
}

// ---- Records -------------------------------------------------------------------------------------

KR_BoneState::KR_BoneState()
  : myTag(0x444E5453),  // "STND"
    myParentBone(-1),
    myVisible(true),
    myFlagB(true),
    myParamA(-1.0f),
    myParamB(-1.0f),
    myNextState(-1),
    myFlagA(false),
    myParamC(1.0f),
    myParamD(1.0f),
    myParamE(0),
    mySpline(new KR_SplinePath())
{
  mySpline->SetConstant(1.0f);
}

KR_BoneState::~KR_BoneState()
{
  delete mySpline;
}

void KR_BoneState::CopySettings(const KR_BoneState& aSource)
{
  myTag = aSource.myTag;
  myParentBone = aSource.myParentBone;
  myVisible = aSource.myVisible;
  myFlagB = aSource.myFlagB;
  myParamA = aSource.myParamA;
  myParamB = aSource.myParamB;
  myNextState = aSource.myNextState;
  myFlagA = aSource.myFlagA;
  myParamC = aSource.myParamC;
  myParamD = aSource.myParamD;
  myParamE = aSource.myParamE;
}

KR_TemplateBone::KR_TemplateBone()
  : myMaxDistanceSquared(1e15f),
    myBoneGroupId(-1),
    myFlags(0),
    myAuxValues{0, 0, 0},
    myMesh(nullptr),
    myDefaultTexturesValue(0),
    myHasSurfaceDefinition(false)
{
  myMatrix = KC_Matrix44::Identity();
}

KR_TemplateBone::~KR_TemplateBone()
{
  for (KR_BoneState* locState : myStates)
    delete locState;
  if (myMesh)
    myMesh->Release();
}

void KR_TemplateBone::CopySettings(const KR_TemplateBone& aSource)
{
  myName = aSource.myName;
  myMaxDistanceSquared = aSource.myMaxDistanceSquared;
  myMatrix = aSource.myMatrix;
  myBoneGroupId = aSource.myBoneGroupId;
  myFlags = aSource.myFlags;
  memcpy(myAuxValues, aSource.myAuxValues, sizeof(myAuxValues));
  myDefaultTexturesValue = aSource.myDefaultTexturesValue;
  myDefaultTextures = aSource.myDefaultTextures;
  mySurfaceDefinition = aSource.mySurfaceDefinition;
  myHasSurfaceDefinition = aSource.myHasSurfaceDefinition;
}

KR_TemplateLight::KR_TemplateLight() : myBone(-1), myStateTag(0), myLightWord(0)
{
  myMode = 2;
}

// ---- Cache ---------------------------------------------------------------------------------------

std::string KR_TemplateObject::NormaliseName(const char* aFileName)
{
  std::string locName(aFileName ? aFileName : "");
  if (locName.size() > 255)
    locName.resize(255);
  for (char& locChar : locName)
    locChar = locChar == '\\' ? '/' : char(toupper((unsigned char)locChar));
  return locName;
}

std::string KR_TemplateObject::FindTextureUser(const KR_Texture* aTexture)
{
  std::lock_guard<std::mutex> locLock(locCache().myMutex);
  std::string locFirst;
  for (const auto& locEntry : locCache().myTemplates)
    if (locEntry.second && (locFirst.empty() || locEntry.first < locFirst) && locEntry.second->UsesTexture(aTexture))
      locFirst = locEntry.first;
  return locFirst;
}

int KR_TemplateObject::GetNumCached()
{
  std::lock_guard<std::mutex> locLock(locCache().myMutex);
  return int(locCache().myTemplates.size());
}

KR_TemplateObject* KR_TemplateObject::GetTemplate(const char* aFileName, int aLoadFlags)
{
  const std::string locName = NormaliseName(aFileName);
  TemplateCache& locTheCache = locCache();
  {
    std::unique_lock<std::mutex> locLock(locTheCache.myMutex);
    // A load of the same name in progress finishes first; then its result
    // is shared (or, when it failed, this caller tries again).
    locTheCache.myLoaded.wait(locLock, [&] { return locTheCache.myLoading.count(locName) == 0; });
    auto locFound = locTheCache.myTemplates.find(locName);
    if (locFound != locTheCache.myTemplates.end())
    {
      locFound->second->AddRef();
      return locFound->second;
    }
    locTheCache.myLoading.insert(locName);
  }
  KR_TemplateObject* locTemplate = new KR_TemplateObject(locName);
  const int locErrorBefore = KR_Error::GetLastError();
  const bool locLoaded = locTemplate->Load(aLoadFlags);
  if (!locLoaded)
  {
    delete locTemplate;
    locTemplate = nullptr;
    if (KR_Error::GetLastError() == KR_Error::NONE || KR_Error::GetLastError() == locErrorBefore)
      locSetError(KR_Error::MODEL_LOAD_FAILED, locName.c_str());
  }
  {
    std::lock_guard<std::mutex> locLock(locTheCache.myMutex);
    if (locTemplate)
      locTheCache.myTemplates[locName] = locTemplate;
    locTheCache.myLoading.erase(locName);
  }
  locTheCache.myLoaded.notify_all();
  return locTemplate;
}

KR_TemplateObject* KR_TemplateObject::CreateInMemory(const char* aName)
{
  std::string locName(aName ? aName : "");
  for (char& locChar : locName)
    locChar = char(toupper((unsigned char)locChar));
  std::lock_guard<std::mutex> locLock(locCache().myMutex);
  if (locCache().myTemplates.count(locName) || locCache().myLoading.count(locName))
    return nullptr;
  KR_TemplateObject* locTemplate = new KR_TemplateObject(locName);
  locTemplate->myHasLitMeshes = true;
  locTemplate->myMadeInMemory = true;
  locCache().myTemplates[locName] = locTemplate;
  return locTemplate;
}

KR_TemplateObject::KR_TemplateObject(const std::string& aName)
  : myName(aName),
    myVersion(0),
    myHeaderVector(0, 0, 0),
    myRadius(1.0f),
    myRadiusOverride(-1.0f),
    myFlags(0),
    myExtraMeshFlags(0),
    myHasLitMeshes(false),
    myLoadFlags(-1),
    myMadeInMemory(false),
    myRefCount(1),
    myBoneCountInFile(0)
{
}

KR_TemplateObject::~KR_TemplateObject()
{
  FreeContents();
  std::lock_guard<std::mutex> locLock(locCache().myMutex);
  auto locFound = locCache().myTemplates.find(myName);
  if (locFound != locCache().myTemplates.end() && locFound->second == this)
    locCache().myTemplates.erase(locFound);
}

void KR_TemplateObject::FreeContents()
{
  for (KR_TemplateBone* locBone : myBones)
    delete locBone;
  myBones.clear();
  for (KR_TemplateLight* locLight : myLights)
    delete locLight;
  myLights.clear();
  myParticleRefs.clear();
  myExpressions.clear();
  myCompoundStateInfos.clear();
  myDelayedStates.clear();
  myDataBlocks.clear();
}

void KR_TemplateObject::AddRef()
{
  ++myRefCount;
}

int KR_TemplateObject::Release()
{
  const int locLeft = --myRefCount;
  KC_ASSERT(locLeft >= 0 && "myRefCount > 0");
  if (locLeft == 0)
    delete this;
  return locLeft;
}

// ---- Reading -------------------------------------------------------------------------------------

bool KR_TemplateObject::Load(int aLoadFlags)
{
  FreeContents();
  myExtraMeshFlags = KR_Mesh::ourExtraFlags;
  std::vector<uint8_t> locBytes;
  {
    KF_File locFile;
    if (!locFile.Open(myName.c_str(), KF_File::OPEN_READ))
    {
      locSetError(KR_Error::MODEL_NOT_OPENED, myName.c_str());
      KC_ERROR("Model file %s cannot be opened", myName.c_str());
      return false;
    }
    locBytes.resize(locFile.GetSize() + 1);
    if (locFile.GetSize() > 0 && !locFile.Read(locBytes.data(), locFile.GetSize()))
    {
      locSetError(KR_Error::MODEL_NOT_OPENED, myName.c_str());
      KC_ERROR("Model file %s cannot be read", myName.c_str());
      return false;
    }
    locBytes.resize(locFile.GetSize());
  }
  KC_ByteReader locReader(locBytes.data(), uint32_t(locBytes.size()), myName.c_str());
  myLoadFlags = aLoadFlags;
  if (!ReadHeader(locReader) || !ReadBones(locReader, myBoneCountInFile) || !ReadParticleRefs(locReader) ||
      !ReadExpressions(locReader) || !ReadLights(locReader) || !ReadStateRules(locReader) ||
      !ReadDataBlocks(locReader))
  {
    FreeContents();
    return false;
  }
  if (myVersion >= 14 && !locReader.ReadU32(myFlags))
  {
    KC_ERROR("Model file %s ends before its template flags", myName.c_str());
    FreeContents();
    return false;
  }
  if (!CheckReferences() || !AfterLoadSetups())
  {
    FreeContents();
    return false;
  }
  return true;
}

bool KR_TemplateObject::ReadHeader(KC_ByteReader& aReader)
{
  uint8_t locMagic[4];
  if (!aReader.ReadBytes(locMagic, 4) || !aReader.ReadF32(myRadius) || !aReader.ReadF32(myHeaderVector.x) ||
      !aReader.ReadF32(myHeaderVector.y) || !aReader.ReadF32(myHeaderVector.z) ||
      !aReader.ReadU32(myBoneCountInFile))
  {
    locSetError(KR_Error::MODEL_VERSION, myName.c_str());
    KC_ERROR("Model file %s is shorter than its header", myName.c_str());
    return false;
  }
  myVersion = locMagic[3];
  if (myVersion < MIN_VERSION || myVersion > MAX_VERSION)
  {
    locSetError(KR_Error::MODEL_VERSION, myName.c_str());
    KC_ERROR("Model file %s has version %d; versions %d to %d are read", myName.c_str(), myVersion,
             int(MIN_VERSION), int(MAX_VERSION));
    return false;
  }
  if (myBoneCountInFile > MAX_BONES || !aReader.HasRoomFor(myBoneCountInFile, locMinBoneBytes))
  {
    KC_ERROR("Model file %s has %u bones, more than it has room for (at most %d)", myName.c_str(),
             myBoneCountInFile, int(MAX_BONES));
    return false;
  }
  return true;
}

bool KR_TemplateObject::ReadBones(KC_ByteReader& aReader, uint32_t aCount)
{
  myBones.reserve(aCount);
  for (uint32_t i = 0; i < aCount; ++i)
  {
    KR_TemplateBone* locBone = new KR_TemplateBone();
    myBones.push_back(locBone);
    if (!ReadBone(aReader, *locBone))
    {
      KC_ERROR("Model file %s: bone %u (%s) does not fit the file", myName.c_str(), i, locBone->myName.c_str());
      return false;
    }
  }
  for (KR_TemplateBone* locBone : myBones)
    if (locBone->myMesh && locBone->myMesh->myDiffuseMode != 0)
      myHasLitMeshes = true;
  return true;
}

bool KR_TemplateObject::ReadBone(KC_ByteReader& aReader, KR_TemplateBone& aBone)
{
  if (!aReader.ReadString(aBone.myName, locMaxName) || !aReader.ReadF32(aBone.myMaxDistanceSquared))
    return false;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!aReader.ReadF32(aBone.myMatrix(r, c)))
        return false;
  if (!aReader.ReadI32(aBone.myBoneGroupId))
    return false;
  // New groups made by splitting take the ids after the largest.
  if (aBone.myBoneGroupId < -1 || aBone.myBoneGroupId > MAX_BONES)
  {
    KC_ERROR("Model file %s: bone %s has the group id %d (-1 to %d)", myName.c_str(), aBone.myName.c_str(),
             aBone.myBoneGroupId, int(MAX_BONES));
    return false;
  }
  if (myVersion >= 11 && (!aReader.ReadU32(aBone.myFlags) || !aReader.ReadF32(aBone.myAuxValues[0]) ||
                          !aReader.ReadF32(aBone.myAuxValues[1]) || !aReader.ReadF32(aBone.myAuxValues[2])))
    return false;
  uint32_t locStates = 0;
  if (!aReader.ReadU32(locStates) || !aReader.HasRoomFor(locStates, locMinStateBytes))
    return false;
  aBone.myStates.reserve(locStates);
  for (uint32_t s = 0; s < locStates; ++s)
  {
    KR_BoneState* locState = new KR_BoneState();
    aBone.myStates.push_back(locState);
    if (!ReadState(aReader, *locState))
      return false;
  }
  return ReadBoneMesh(aReader, aBone) && ReadTextureLists(aReader, aBone);
}

bool KR_TemplateObject::ReadState(KC_ByteReader& aReader, KR_BoneState& aState)
{
  if (!aReader.ReadU32(aState.myTag) || !aReader.ReadI32(aState.myParentBone) ||
      !locReadBool32(aReader, aState.myVisible) || !locReadBool32(aReader, aState.myFlagB) ||
      !aReader.ReadF32(aState.myParamA) || !aReader.ReadF32(aState.myParamB) || !aReader.ReadI32(aState.myNextState) ||
      !locReadBool32(aReader, aState.myFlagA))
    return false;
  if (myVersion >= 10 && (!aReader.ReadF32(aState.myParamC) || !aReader.ReadF32(aState.myParamD)))
    return false;
  if (myVersion >= 13 && !aReader.ReadU32(aState.myParamE))
    return false;
  return aState.mySpline->Read(aReader);
}

bool KR_TemplateObject::ReadBoneMesh(KC_ByteReader& aReader, KR_TemplateBone& aBone)
{
  uint32_t locKind = 0;
  if (!aReader.ReadU32(locKind))
    return false;
  if (locKind == 0)
    return true;
  std::string locMeshName;
  if (locKind > 2 || !aReader.ReadString(locMeshName, locMaxName))
  {
    KC_ERROR("Model file %s: bone %s has mesh kind %u (0 to 2)", myName.c_str(), aBone.myName.c_str(), locKind);
    return false;
  }
  const std::string locComposed = locMeshName + "_" + myName;
  if (locKind == 2)
  {
    KR_Mesh* locMesh = KR_Mesh::GetMesh(locMeshName.c_str());
    if (locMesh && locMesh->mySourceFile != myName)
    {
      if (KR_Mesh* locOwn = KR_Mesh::GetMesh(locComposed.c_str()))
      {
        locMesh->Release();
        locMesh = locOwn;
      }
    }
    if (!locMesh && (myLoadFlags & LOAD_MESHES))
    {
      KC_ERROR("Model file %s: bone %s refers to the mesh %s, which is not defined before it", myName.c_str(),
               aBone.myName.c_str(), locMeshName.c_str());
      return false;
    }
    aBone.myMesh = locMesh;
    return true;
  }
  uint32_t locSize = 0;
  if (!aReader.ReadU32(locSize) || locSize > aReader.GetLeft())
  {
    KC_ERROR("Model file %s: mesh %s has a record size beyond the file", myName.c_str(), locMeshName.c_str());
    return false;
  }
  const uint32_t locEnd = aReader.GetPos() + locSize;
  // The record is read from a reader that ends with it, so that it can never
  // read into the next bone.
  KC_ByteReader locRecord(aReader.GetCurrent(), locSize, myName.c_str());
  auto locReadInto = [&](KR_Mesh* aMesh) {
    aMesh->mySourceFile = myName;
    if (!aMesh->Read(locRecord, myVersion, true))
      return false;
    // Where the record lies in the file, to read its vertices again.
    aMesh->myFilePos = int(aReader.GetPos());
    aMesh->myFileRecordSize = locSize;
    if (locRecord.GetPos() != locSize)
    {
      KC_ERROR("Model file %s: mesh %s used %u bytes of its %u-byte record", myName.c_str(), locMeshName.c_str(),
               locRecord.GetPos(), locSize);
      return false;
    }
    return true;
  };
  if (!(myLoadFlags & LOAD_MESHES))
    return aReader.Seek(locEnd);
  if (KR_Mesh* locNew = KR_Mesh::Create(locMeshName.c_str()))
  {
    aBone.myMesh = locNew;
    return locReadInto(locNew) && aReader.Seek(locEnd);
  }
  KR_Mesh* locExisting = KR_Mesh::GetMesh(locMeshName.c_str());
  if (!locExisting)
  {
    KC_ERROR("Model file %s: mesh %s is being made by another model right now", myName.c_str(), locMeshName.c_str());
    return false;
  }
  if (locExisting->mySourceFile == myName)
  {
    aBone.myMesh = locExisting;
    return aReader.Seek(locEnd);
  }
  // The name belongs to another model: this model's mesh takes a composed
  // name unless the two agree in what draws them.
  if (KR_Mesh* locNew = KR_Mesh::Create(locComposed.c_str()))
  {
    if (!locReadInto(locNew))
    {
      locNew->Release();
      locExisting->Release();
      return false;
    }
    const bool locSame = locExisting->mySkinningMode == locNew->mySkinningMode &&
                         locExisting->mySpecularMode == locNew->mySpecularMode &&
                         locExisting->mySurfaceName == locNew->mySurfaceName &&
                         locExisting->myVertexShader == locNew->myVertexShader;
    if (locSame)
    {
      locNew->Release();
      aBone.myMesh = locExisting;
    }
    else
    {
      locExisting->Release();
      aBone.myMesh = locNew;
    }
    return aReader.Seek(locEnd);
  }
  locExisting->Release();
  aBone.myMesh = KR_Mesh::GetMesh(locComposed.c_str());
  return aBone.myMesh != nullptr && aReader.Seek(locEnd);
}

bool KR_TemplateObject::ReadTextureLists(KC_ByteReader& aReader, KR_TemplateBone& aBone)
{
  uint32_t locCount = 0;
  // A texture list has at least 12 bytes.
  if (!aReader.ReadU32(locCount) || !aReader.ReadU32(aBone.myDefaultTexturesValue) ||
      !aReader.HasRoomFor(locCount, 12))
    return false;
  const bool locKeep = (myLoadFlags & LOAD_TEXTURES) != 0;
  for (uint32_t i = 0; i < locCount; ++i)
  {
    KR_TextureList locList;
    uint32_t locNames = 0;
    if (!aReader.ReadU32(locList.myKind) || !aReader.ReadF32(locList.myAnimationScale) ||
        !aReader.ReadU32(locNames) || !aReader.HasRoomFor(locNames, 1))
      return false;
    if (locList.myKind > 2)
    {
      KC_ERROR("Model file %s: bone %s has a texture list of kind %u (0 to 2)", myName.c_str(), aBone.myName.c_str(),
               locList.myKind);
      return false;
    }
    for (uint32_t n = 0; n < locNames; ++n)
    {
      std::string locName;
      if (!aReader.ReadString(locName, locMaxName))
        return false;
      locList.myNames.push_back(locName);
    }
    if (locKeep)
      aBone.myDefaultTextures.push_back(std::move(locList));
  }
  return true;
}

bool KR_TemplateObject::ReadParticleRefs(KC_ByteReader& aReader)
{
  uint32_t locCount = 0;
  if (!aReader.ReadU32(locCount) || !aReader.HasRoomFor(locCount, 9))
  {
    KC_ERROR("Model file %s: particle references do not fit the file", myName.c_str());
    return false;
  }
  const bool locKeep = (myLoadFlags & LOAD_PARTICLES) != 0;
  for (uint32_t i = 0; i < locCount; ++i)
  {
    KR_ParticleRef locRef{std::string(), 0, -1, 0.0f};
    if (!aReader.ReadI32(locRef.myBone) || !aReader.ReadString(locRef.myName, locMaxName) ||
        !aReader.ReadU32(locRef.myStateTag))
    {
      KC_ERROR("Model file %s: particle reference %u does not fit the file", myName.c_str(), i);
      return false;
    }
    if (locKeep)
      myParticleRefs.push_back(locRef);
  }
  // Repeated references on one bone in one state get rising order offsets.
  for (size_t i = 0; i < myParticleRefs.size(); ++i)
    for (size_t j = i + 1; j < myParticleRefs.size(); ++j)
      if (myParticleRefs[j].myStateTag == myParticleRefs[i].myStateTag &&
          myParticleRefs[j].myBone == myParticleRefs[i].myBone)
      {
        myParticleRefs[j].myOrderOffset = myParticleRefs[i].myOrderOffset + 0.1f;
        break;
      }
  return true;
}

bool KR_TemplateObject::ReadExpressions(KC_ByteReader& aReader)
{
  uint32_t locCount = 0, locReserved = 0;
  if (!aReader.ReadU32(locCount) || (locCount > 0 && !aReader.ReadU32(locReserved)) ||
      !aReader.HasRoomFor(locCount, 1))
  {
    KC_ERROR("Model file %s: bone expressions do not fit the file", myName.c_str());
    return false;
  }
  for (uint32_t i = 0; i < locCount; ++i)
  {
    std::string locText;
    if (!aReader.ReadString(locText, locMaxExpression))
    {
      KC_ERROR("Model file %s: bone expression %u is cut short or longer than %u characters", myName.c_str(), i,
               locMaxExpression);
      return false;
    }
    myExpressions.push_back(locText);
  }
  return true;
}

bool KR_TemplateObject::ReadLights(KC_ByteReader& aReader)
{
  uint32_t locCount = 0;
  if (!aReader.ReadU32(locCount) || !aReader.HasRoomFor(locCount, 32))
  {
    KC_ERROR("Model file %s: lights do not fit the file", myName.c_str());
    return false;
  }
  const bool locKeep = (myLoadFlags & LOAD_LIGHTS) != 0;
  for (uint32_t i = 0; i < locCount; ++i)
  {
    KR_TemplateLight* locLight = new KR_TemplateLight();
    if (!ReadLight(aReader, *locLight))
    {
      KC_ERROR("Model file %s: light %u does not fit the file", myName.c_str(), i);
      delete locLight;
      return false;
    }
    if (locKeep && !LoadLightResources(*locLight))
    {
      delete locLight;
      return false;
    }
    if (locKeep)
      myLights.push_back(locLight);
    else
      delete locLight;
  }
  return true;
}

bool KR_TemplateObject::LoadLightResources(KR_TemplateLight& aLight)
{
  if (!aLight.mySurfaceName.empty())
  {
    const char* locSurface = aLight.mySurfaceName.c_str();
    KR_SurfaceInstance* locInstance =
      aLight.myTextureName.empty() ? KR_Surface::GetInstanceByName(locSurface, 0, nullptr)
                                   : KR_Surface::GetInstanceWithTexture(locSurface, aLight.myTextureName.c_str());
    if (!locInstance)
    {
      KC_ERROR("Model file %s: the surface %s of a light cannot be loaded", myName.c_str(), locSurface);
      return false;
    }
    aLight.SetSurfaceInstance(locInstance);
  }
  if (aLight.myType == KR_LIGHTTYPE_PROJECTED && !aLight.myProjectedTextureName.empty() &&
      !aLight.SetProjectedTexture(aLight.myProjectedTextureName.c_str(), 0))
  {
    KC_ERROR("Model file %s: the projected texture %s of a light cannot be loaded", myName.c_str(),
             aLight.myProjectedTextureName.c_str());
    return false;
  }
  return true;
}

bool KR_TemplateObject::ReadLight(KC_ByteReader& aReader, KR_TemplateLight& aLight)
{
  uint32_t locType = 0;
  if (!aReader.ReadI32(aLight.myBone) || !aReader.ReadU32(locType) || !aReader.ReadF32(aLight.myColor.x) ||
      !aReader.ReadF32(aLight.myColor.y) || !aReader.ReadF32(aLight.myColor.z))
    return false;
  if (locType == 2 || locType > 4)
  {
    KC_ERROR("Model file %s: light type %u is not supported", myName.c_str(), locType);
    return false;
  }
  aLight.myType = int(locType);
  if (myVersion >= 16)
  {
    if (!aReader.ReadF32(aLight.myFactor) || !aReader.ReadU32(aLight.myLightWord))
      return false;
    if (!std::isfinite(aLight.myFactor) || aLight.myFactor > 10.0f || aLight.myFactor < 0.0f)
      aLight.myFactor = 0.0f;
  }
  KR_SplinePath** locSplines[3] = {&aLight.myPositionSpline, &aLight.myColorSpline, &aLight.myRangeSpline};
  for (KR_SplinePath** locSpline : locSplines)
  {
    uint32_t locFlag = 0;
    if (!aReader.ReadU32(locFlag) || locFlag > 1)
      return false;
    if (locFlag)
    {
      *locSpline = new KR_SplinePath();
      if (!(*locSpline)->Read(aReader))
        return false;
    }
  }
  auto locVec = [&](KC_Vector3f& aVec) { return aReader.ReadF32(aVec.x) && aReader.ReadF32(aVec.y) && aReader.ReadF32(aVec.z); };
  auto locNames = [&]() {
    if (!aReader.ReadString(aLight.mySurfaceName, locMaxName))
      return false;
    return aLight.mySurfaceName.empty() || aReader.ReadString(aLight.myTextureName, locMaxName);
  };
  switch (aLight.myType)
  {
    case 0:
      if (!locVec(aLight.myDirection))
        return false;
      break;
    case 1:
      if (!locVec(aLight.myPosition) || !aReader.ReadF32(aLight.myRange) || !locNames())
        return false;
      break;
    default:
      if (!locVec(aLight.myPosition) || !locVec(aLight.myDirection) || !aReader.ReadF32(aLight.myRange) ||
          !aReader.ReadF32(aLight.myShapeValueA) || !aReader.ReadF32(aLight.myShapeValueB) ||
          !aReader.ReadF32(aLight.myShapeValueC) || !locNames())
        return false;
      if (aLight.myType == 4 &&
          (!aReader.ReadF32(aLight.myProjectedValueA) || !aReader.ReadF32(aLight.myProjectedValueB) ||
           !locVec(aLight.myRotationSpeed) || !aReader.ReadString(aLight.myProjectedTextureName, locMaxName)))
        return false;
      break;
  }
  return aReader.ReadI32(aLight.myStateTag);
}

bool KR_TemplateObject::ReadStateRules(KC_ByteReader& aReader)
{
  if (myVersion < 13)
    return true;
  uint32_t locCount = 0;
  if (!aReader.ReadU32(locCount) || locCount >= MAX_COMPOUND_STATES)
  {
    KC_ERROR("Model file %s: %u compound states (fewer than %d)", myName.c_str(), locCount, int(MAX_COMPOUND_STATES));
    return false;
  }
  for (uint32_t i = 0; i < locCount; ++i)
  {
    KR_CompoundStateInfo locInfo{0, {}, -1.0f};
    uint32_t locSubstates = 0;
    if (!aReader.ReadU32(locInfo.myTag) || !aReader.ReadU32(locSubstates) || locSubstates == 0 ||
        !aReader.HasRoomFor(locSubstates, 4))
    {
      KC_ERROR("Model file %s: compound state %u has no substates or more than the file holds", myName.c_str(), i);
      return false;
    }
    locInfo.myThresholds.resize(locSubstates);
    for (float& locThreshold : locInfo.myThresholds)
      if (!aReader.ReadF32(locThreshold))
        return false;
    if (!aReader.ReadF32(locInfo.myDuration))
      return false;
    myCompoundStateInfos.push_back(std::move(locInfo));
  }
  uint32_t locDelayed = 0;
  if (!aReader.ReadU32(locDelayed) || !aReader.HasRoomFor(locDelayed, 8))
  {
    KC_ERROR("Model file %s: delayed states do not fit the file", myName.c_str());
    return false;
  }
  for (uint32_t i = 0; i < locDelayed; ++i)
  {
    KR_DelayedState locState{0, 0.0f};
    if (!aReader.ReadU32(locState.myTag) || !aReader.ReadF32(locState.myMaxDelay))
      return false;
    myDelayedStates.push_back(locState);
  }
  return true;
}

bool KR_TemplateObject::ReadDataBlocks(KC_ByteReader& aReader)
{
  if (myVersion < 14)
    return true;
  uint32_t locSectionSize = 0;
  if (!aReader.ReadU32(locSectionSize) || locSectionSize > aReader.GetLeft() || locSectionSize < 4)
  {
    KC_ERROR("Model file %s: the data block section does not fit the file", myName.c_str());
    return false;
  }
  KC_ByteReader locSection(aReader.GetCurrent(), locSectionSize, myName.c_str());
  uint32_t locCount = 0;
  if (!locSection.ReadU32(locCount) || !locSection.HasRoomFor(locCount, 5))
    return false;
  for (uint32_t i = 0; i < locCount; ++i)
  {
    KR_DataBlock locBlock;
    uint32_t locLength = 0;
    if (!locSection.ReadString(locBlock.myName, locSection.GetLeft()) || !locSection.ReadU32(locLength) ||
        locLength > locSection.GetLeft())
    {
      KC_ERROR("Model file %s: data block %u does not fit its section", myName.c_str(), i);
      return false;
    }
    locBlock.myData.assign(locSection.GetCurrent(), locSection.GetCurrent() + locLength);
    locSection.Skip(locLength);
    myDataBlocks.push_back(std::move(locBlock));
  }
  if (locSection.GetLeft() != 0)
  {
    KC_ERROR("Model file %s: %u bytes of the data block section are left over", myName.c_str(), locSection.GetLeft());
    return false;
  }
  return aReader.Skip(locSectionSize);
}

bool KR_TemplateObject::CheckReferences() const
{
  const int locNumBones = int(myBones.size());
  for (int b = 0; b < locNumBones; ++b)
  {
    const KR_TemplateBone& locBone = *myBones[b];
    const int locNumStates = int(locBone.myStates.size());
    for (const KR_BoneState* locState : locBone.myStates)
    {
      if (locState->myParentBone < -1 || locState->myParentBone >= locNumBones || locState->myNextState < -2 ||
          locState->myNextState >= locNumStates)
      {
        KC_ERROR("Model file %s: a state of bone %s names parent bone %d and next state %d (of %d bones, %d states)",
                 myName.c_str(), locBone.myName.c_str(), locState->myParentBone, locState->myNextState, locNumBones,
                 locNumStates);
        return false;
      }
    }
  }
  for (const KR_ParticleRef& locRef : myParticleRefs)
    if (locRef.myBone < -1 || locRef.myBone >= locNumBones)
    {
      KC_ERROR("Model file %s: particle %s is attached to bone %d of %d", myName.c_str(), locRef.myName.c_str(),
               locRef.myBone, locNumBones);
      return false;
    }
  for (const KR_TemplateLight* locLight : myLights)
    if (locLight->myBone < -1 || locLight->myBone >= locNumBones)
    {
      KC_ERROR("Model file %s: a light is attached to bone %d of %d", myName.c_str(), locLight->myBone, locNumBones);
      return false;
    }
  // The bone indices of a skinned mesh index the bones of its group.
  for (int b = 0; b < locNumBones;)
  {
    const int locGroup = myBones[b]->myBoneGroupId;
    int locEnd = b + 1;
    while (locEnd < locNumBones && locGroup != -1 && myBones[locEnd]->myBoneGroupId == locGroup)
      ++locEnd;
    const int locGroupSize = locGroup == -1 ? 1 : locEnd - b;
    for (int i = b; i < locEnd; ++i)
    {
      const KR_Mesh* locMesh = myBones[i]->myMesh;
      if (!locMesh || !locMesh->myVerts || !(locMesh->myVertexFormat & KR_VERTEXFLAG_BONEINDICES))
        continue;
      const int locOffset = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_BONEINDICES, locMesh->myVertexFormat);
      const int locUsed = KR_Vertex::GetNumWeights(locMesh->myVertexFormat) > 0
                            ? KR_Vertex::GetNumWeights(locMesh->myVertexFormat) + 1
                            : 1;
      for (int v = 0; v < locMesh->myNumTotalVerts; ++v)
      {
        const uint8_t* locIndices = locMesh->myVerts + size_t(v) * locMesh->myVertexSize + locOffset;
        for (int k = 0; k < locUsed && k < 4; ++k)
          if (locIndices[k] >= locGroupSize)
          {
            KC_ERROR("Model file %s: vertex %d of mesh %s uses bone %d of a group of %d bones", myName.c_str(), v,
                     (const char*)locMesh->myName, int(locIndices[k]), locGroupSize);
            return false;
          }
      }
    }
    b = locEnd;
  }
  return true;
}

bool KR_TemplateObject::AfterLoadSetups()
{
  // Projected lights reach the model only when every bone mesh with a
  // surface has one that supports them.
  myFlags |= FLAG_PROJECTED_LIGHTS;
  for (const KR_TemplateBone* locBone : myBones)
  {
    const KR_Mesh* locMesh = locBone->myMesh;
    if (locMesh && locMesh->mySurface && locMesh->mySurface->mySurface &&
        !locMesh->mySurface->mySurface->mySupportsProjectedLightsFlag)
      myFlags &= ~uint32_t(FLAG_PROJECTED_LIGHTS);
  }
  for (KR_TemplateBone* locBone : myBones)
  {
    locBone->mySurfaceDefinition.clear();
    locBone->myHasSurfaceDefinition = false;
  }
  for (const KR_DataBlock& locBlock : myDataBlocks)
  {
    if (locBlock.myName.compare(0, 7, "SURDEF_") != 0)
      continue;
    const int locBone = FindBone(locBlock.myName.c_str() + 7);
    if (locBone < 0)
      continue;
    myBones[locBone]->mySurfaceDefinition.assign(locBlock.myData.begin(), locBlock.myData.end());
    myBones[locBone]->myHasSurfaceDefinition = true;
  }
  if ((myFlags & FLAG_BONE_LODS) && !SetupBoneLodMeshes())
  {
    KC_ERROR("TECHTEAM: SetupBoneLodMeshes() failed for KRB: %s", myName.c_str());
    return false;
  }
  if (!CheckForBoneGroupSplits())
  {
    KC_ERROR("TECHTEAM: CheckForBoneGroupSplits() failed for KRB: %s", myName.c_str());
    return false;
  }
  for (size_t i = 0; i < myBones.size(); ++i)
  {
    KR_TemplateBone& locBone = *myBones[i];
    const bool locSame = locBone.myBoneGroupId != -1 && i > 0 && myBones[i - 1]->myBoneGroupId == locBone.myBoneGroupId;
    if (locSame)
      locBone.myFlags |= BONEFLAG_SAME_GROUP;
    else
      locBone.myFlags &= ~uint32_t(BONEFLAG_SAME_GROUP);
  }
  return true;
}

bool KR_TemplateObject::SetupBoneLodMeshes()
{
  for (const KR_DataBlock& locBlock : myDataBlocks)
    if (locBlock.myName.compare(0, 11, "BONELODMESH") == 0 && !SetupBoneLodMesh(locBlock))
      return false;
  return true;
}

bool KR_TemplateObject::SetupBoneLodMesh(const KR_DataBlock& aBlock)
{
  const std::string locMeshName = aBlock.myName.size() > 12 ? aBlock.myName.substr(12) : std::string();
  KR_Mesh* locMesh = FindMeshByName(locMeshName.c_str());
  if (!locMesh)
  {
    KR_SETERROR(KR_Error::BONELOD_MESH);
    KR_Error::SetInfo("KRB: %s, MESHNAME: %s", myName.c_str(), locMeshName.c_str());
    KC_ERROR("Model file %s: the bone-LOD table %s names no mesh of the model", myName.c_str(),
             aBlock.myName.c_str());
    return false;
  }
  // The text ends at its zero or at the end of the block.
  const char* locBytes = reinterpret_cast<const char*>(aBlock.myData.data());
  const std::string locText(locBytes, strnlen(locBytes, aBlock.myData.size()));
  std::istringstream locTokens(locText);
  std::string locVer, locLodsWord, locBonesWord;
  long locVersion = 0, locLods = 0, locBones = 0;
  locTokens >> locVer >> locVersion >> locLodsWord >> locLods >> locBonesWord >> locBones;
  const bool locDropped = (locMesh->myFlags & KR_Mesh::FLAG_FIRST_LOD_DROPPED) != 0;
  const long locExpectedLods = long(locMesh->myNumLods) + (locDropped ? 1 : 0);
  if (locTokens.fail() || locVer != "ver" || locVersion != 1 || locLodsWord != "numLods" ||
      locBonesWord != "numBones" || locBones <= 0 || locBones > 256 || locLods != locExpectedLods)
  {
    KC_ERROR("Model file %s: the bone-LOD table of mesh %s is malformed or has %ld LODs for the mesh's %ld",
             myName.c_str(), locMeshName.c_str(), locLods, locExpectedLods);
    return false;
  }
  std::vector<uint32_t> locMasks;
  for (long b = 0; b < locBones; ++b)
  {
    unsigned long locMask = 0;
    if (!(locTokens >> locMask) || locMask > 0xFFFFFFFFul)
    {
      KC_ERROR("Model file %s: the bone-LOD table of mesh %s has fewer than %ld bone masks", myName.c_str(),
               locMeshName.c_str(), locBones);
      return false;
    }
    locMasks.push_back(uint32_t(locMask));
  }
  const uint32_t locBegin = locDropped ? 1 : 0;
  locMesh->CreateBoneLodTable(int(locBones));
  for (uint32_t l = 0; l < locMesh->myNumLods; ++l)
    for (long b = 0; b < locBones; ++b)
      locMesh->myBoneLodBonesUsedLookup[l][b] = l + locBegin < 32 ? uint8_t((locMasks[size_t(b)] >> (l + locBegin)) & 1) : 0;
  return true;
}

bool KR_TemplateObject::CheckForBoneGroupSplits()
{
  // One group per pass; a split adds groups that fit, so the passes end.
  for (int locPass = 0; locPass < 1000; ++locPass)
  {
    // The group ids in use, in id order (a file may use any ids).
    std::vector<int32_t> locGroups;
    for (const KR_TemplateBone* locBone : myBones)
      if (locBone->myBoneGroupId >= 0)
        locGroups.push_back(locBone->myBoneGroupId);
    std::sort(locGroups.begin(), locGroups.end());
    locGroups.erase(std::unique(locGroups.begin(), locGroups.end()), locGroups.end());
    bool locSplit = false;
    for (size_t locIndex = 0; locIndex < locGroups.size() && !locSplit; ++locIndex)
    {
      const int32_t g = locGroups[locIndex];
      int locCount = 0;
      KR_Mesh* locMesh = nullptr;
      for (const KR_TemplateBone* locBone : myBones)
        if (locBone->myBoneGroupId == g)
        {
          ++locCount;
          if (locBone->myMesh)
            locMesh = locBone->myMesh;
        }
      if (!locMesh || !locMesh->myVertexShader || locMesh->myGeometryReplaced)
        continue;
      const int locBudget = locMesh->myVertexShader->GetMaxBones();
      const int locLodBones = locMesh->GetMaxBoneLodBones();
      if (locLodBones >= 0 && locLodBones < locCount)
        locCount = locLodBones;
      if (locCount <= locBudget)
        continue;
      KR_BoneGroupSplitter locSplitter;
      if (!locSplitter.Split(*this, g, locBudget))
        return false;
      locSplit = true;
    }
    if (!locSplit)
      return true;
  }
  return false;
}

// ---- Reloading, renaming and rigid meshes --------------------------------------------------------

bool KR_TemplateObject::ReloadAll()
{
  std::vector<KR_TemplateObject*> locTemplates;
  {
    std::lock_guard<std::mutex> locLock(locCache().myMutex);
    for (const auto& locEntry : locCache().myTemplates)
      if (!locEntry.second->myMadeInMemory)
        locTemplates.push_back(locEntry.second);
  }
  // Everything is freed first so that the meshes' names are free again.
  for (KR_TemplateObject* locTemplate : locTemplates)
    locTemplate->FreeContents();
  const uint32_t locExtraFlags = KR_Mesh::ourExtraFlags;
  bool locOk = true;
  for (KR_TemplateObject* locTemplate : locTemplates)
  {
    KR_Mesh::ourExtraFlags = locTemplate->myExtraMeshFlags;
    locOk = locTemplate->Load(locTemplate->myLoadFlags);
    if (!locOk)
    {
      KC_ERROR("KR_TemplateObject::ReloadAll: %s cannot be read again", locTemplate->myName.c_str());
      break;
    }
  }
  KR_Mesh::ourExtraFlags = locExtraFlags;
  return locOk;
}

void KR_TemplateObject::Rename(const char* aNewName)
{
  const std::string locNewName(aNewName ? aNewName : "");
  std::lock_guard<std::mutex> locLock(locCache().myMutex);
  auto locFound = locCache().myTemplates.find(myName);
  if (locFound != locCache().myTemplates.end() && locFound->second == this)
    locCache().myTemplates.erase(locFound);
  myName = locNewName;
  locCache().myTemplates[myName] = this;
}

namespace
{
  // A bone that owns copies of everything aSource owns; the mesh gets one
  // more reference.
  KR_TemplateBone* locCopyBone(const KR_TemplateBone& aSource)
  {
    KR_TemplateBone* locBone = new KR_TemplateBone();
    locBone->CopySettings(aSource);
    for (const KR_BoneState* locState : aSource.myStates)
    {
      KR_BoneState* locCopy = new KR_BoneState();
      locCopy->CopySettings(*locState);
      if (locState->mySpline)
        locCopy->mySpline->Clone(*locState->mySpline);
      locBone->myStates.push_back(locCopy);
    }
    if (aSource.myMesh)
      aSource.myMesh->AddRef();
    locBone->myMesh = aSource.myMesh;
    return locBone;
  }
}

bool KR_TemplateObject::CreateRigidMeshes()
{
  if (myFlags & FLAG_RIGID_MESHES)
    return true;
  std::vector<KR_TemplateBone*> locNewBones;
  auto locFail = [&]() {
    for (KR_TemplateBone* locBone : locNewBones)
      delete locBone;
    return false;
  };
  const size_t locCount = myBones.size();
  for (size_t locFirst = 0; locFirst < locCount;)
  {
    const int32_t locGroup = myBones[locFirst]->myBoneGroupId;
    size_t locLast = locFirst;
    while (locLast + 1 < locCount && myBones[locLast + 1]->myBoneGroupId == locGroup)
      ++locLast;
    const size_t locRunFirst = locFirst;
    locFirst = locLast + 1;
    if (locGroup < 0)
      continue;
    KR_Mesh* locGroupMesh = nullptr;
    for (size_t i = locRunFirst; i <= locLast; ++i)
      if (myBones[i]->myMesh)
        locGroupMesh = myBones[i]->myMesh;
    KR_TemplateBone* locBone = locCopyBone(*myBones[locRunFirst]);
    locNewBones.push_back(locBone);
    for (KR_BoneState* locState : locBone->myStates)
    {
      locState->mySpline->SetConstant(1.0f);
      locState->myParentBone = -1;
    }
    char locName[600];
    snprintf(locName, sizeof(locName), "%s_restpose_%d_%d", myBones[locRunFirst]->myName.c_str(), int(locRunFirst),
             int(locLast));
    locBone->myName = locName;
    locBone->myBoneGroupId = -1;
    locBone->myFlags |= BONEFLAG_RIGID_MESH;
    if (locBone->myMesh)
    {
      locBone->myMesh->Release();
      locBone->myMesh = nullptr;
    }
    if (!locGroupMesh)
      continue;
    std::string locMeshName = std::string((const char*)locGroupMesh->myName) + "_restpose";
    KR_Mesh* locMesh = nullptr;
    for (int locTry = 0; locTry < 10 && !locMesh; ++locTry, locMeshName += "_")
      locMesh = KR_Mesh::Create(locMeshName.c_str());
    if (!locMesh)
    {
      KC_ERROR("Model file %s: no free name for the rest-pose copy of mesh %s", myName.c_str(),
               (const char*)locGroupMesh->myName);
      return locFail();
    }
    locBone->myMesh = locMesh;
    if (!locMesh->CopyFrom(*locGroupMesh))
      return locFail();
    locMesh->mySkinningMode = 0;
    if (!locMesh->Prepare())
      return locFail();
  }
  if (locNewBones.empty())
  {
    KC_ERROR("Model file %s has no bone groups to make rigid meshes of", myName.c_str());
    return false;
  }
  myBones.insert(myBones.end(), locNewBones.begin(), locNewBones.end());
  myFlags |= FLAG_RIGID_MESHES;
  return true;
}

// ---- Queries -------------------------------------------------------------------------------------

bool KR_TemplateObject::HasMeshFlagsFrom0x80() const
{
  for (const KR_TemplateBone* locBone : myBones)
    if (locBone->myMesh && locBone->myMesh->myFlags > 0x7F)
      return true;
  return false;
}

bool KR_TemplateObject::UsesTexture(const KR_Texture* aTexture) const
{
  if (!aTexture)
    return false;
  for (const KR_TemplateBone* locBone : myBones)
    for (const KR_TextureList& locList : locBone->myDefaultTextures)
      if (!locList.myNames.empty() && KC_StrCmpNoCase(locList.myNames[0].c_str(), aTexture->GetName()) == 0)
        return true;
  for (const KR_TemplateLight* locLight : myLights)
  {
    if (locLight->myProjectedTexture == aTexture)
      return true;
    const KR_SurfaceInstance* locInstance = locLight->mySurfaceInstance;
    for (int s = 0; locInstance && s < locInstance->GetNumLists(); ++s)
      for (uint32_t t = 0; t < locInstance->myTextureList[s].myNumTextures; ++t)
        if (locInstance->myTextureList[s].myTextures[t] == aTexture)
          return true;
  }
  return false;
}

void KR_TemplateObject::CollectDataBlocks(const char* aPrefix, std::vector<const KR_DataBlock*>& someBlocks) const
{
  const size_t locLength = aPrefix ? strlen(aPrefix) : 0;
  for (const KR_DataBlock& locBlock : myDataBlocks)
    if (locBlock.myName.compare(0, locLength, aPrefix ? aPrefix : "") == 0)
      someBlocks.push_back(&locBlock);
}

void KR_TemplateObject::RemoveDataBlocksWithPrefix(const char* aPrefix)
{
  const size_t locLength = aPrefix ? strlen(aPrefix) : 0;
  for (size_t i = 0; i < myDataBlocks.size();)
  {
    if (myDataBlocks[i].myName.size() >= locLength &&
        KC_StrnCmpNoCase(myDataBlocks[i].myName.c_str(), aPrefix ? aPrefix : "", int(locLength)) == 0)
    {
      myDataBlocks[i] = std::move(myDataBlocks.back());
      myDataBlocks.pop_back();
    }
    else
      ++i;
  }
}

int KR_TemplateObject::FindBone(const char* aName) const
{
  for (size_t i = 0; i < myBones.size(); ++i)
    if (aName && myBones[i]->myName == aName)
      return int(i);
  locSetError(KR_Error::BONE_NOT_FOUND, aName ? aName : "");
  return -1;
}

int KR_TemplateObject::FindBoneNoCase(const char* aName) const
{
  for (size_t i = 0; i < myBones.size(); ++i)
    if (aName && KC_StrCmpNoCase(myBones[i]->myName.c_str(), aName) == 0)
      return int(i);
  locSetError(KR_Error::BONE_NOT_FOUND, aName ? aName : "");
  return -1;
}

KR_Mesh* KR_TemplateObject::FindMeshByName(const char* aName) const
{
  for (const KR_TemplateBone* locBone : myBones)
    if (locBone->myMesh && aName && KC_StrCmpNoCase((const char*)locBone->myMesh->myName, aName) == 0)
      return locBone->myMesh;
  return nullptr;
}

float KR_TemplateObject::GetMaxStateLength(uint32_t aTag) const
{
  float locLength = 0.0f;
  for (const KR_TemplateBone* locBone : myBones)
    for (const KR_BoneState* locState : locBone->myStates)
      if (locState->myTag == aTag && locState->mySpline->GetLength() > locLength)
        locLength = locState->mySpline->GetLength();
  return locLength;
}

const KR_DataBlock* KR_TemplateObject::FindDataBlock(const char* aName) const
{
  for (const KR_DataBlock& locBlock : myDataBlocks)
    if (aName && locBlock.myName == aName)
      return &locBlock;
  return nullptr;
}

void KR_TemplateObject::SetDataBlock(const char* aName, const void* someData, uint32_t aSize)
{
  if (!aName)
    return;
  for (size_t i = 0; i < myDataBlocks.size(); ++i)
  {
    if (myDataBlocks[i].myName != aName)
      continue;
    if (someData && aSize > 0)
      myDataBlocks[i].myData.assign(static_cast<const uint8_t*>(someData), static_cast<const uint8_t*>(someData) + aSize);
    else
    {
      myDataBlocks[i] = std::move(myDataBlocks.back());
      myDataBlocks.pop_back();
    }
    return;
  }
  if (someData && aSize > 0)
    myDataBlocks.push_back(
      KR_DataBlock{aName, std::vector<uint8_t>(static_cast<const uint8_t*>(someData),
                                               static_cast<const uint8_t*>(someData) + aSize)});
}
