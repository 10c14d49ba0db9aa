/*
 * Loads model files into shared, reference-counted templates and answers questions about their
 * bones, meshes, lights, particles and data blocks. GetTemplate looks a name up in a mutex-guarded
 * cache and otherwise runs Load, which reads the file's sections strictly in file order, checks
 * the indices between them, fetches particle definitions and then does the setups that depend on
 * everything read. Those setups attach surface definitions, fill bone-LOD tables and split bone
 * groups too large for their vertex shader. Objects are attached to their owner early, so that
 * FreeContents can clean up after a failure at any stage.
 */
#include "kr_templateobject.h"

#include "kc_debug.h"
#include "kc_hashmap.h"
#include "kc_string.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kr_bonegroupsplitter.h"
#include "kc_bytereader.h"
#include "kr_error.h"
#include "kr_mesh.h"
#include "kr_sharedgenericparticledata.h"
#include "kr_sharedparticledata.h"
#include "kr_splinepath.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_texture.h"
#include "kr_vertex.h"
#include "kr_vertexshader.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace
{
  // The template cache: normalised name -> template, and the names being
  // loaded right now, which later callers wait for.
  struct TemplateCache
  {
    // Guards both maps. It is not recursive, and the template destructor locks it, so a template
    // must not be deleted by code that holds it.
    std::mutex myMutex;
    std::condition_variable myLoaded;
    KC_HashMap<KC_String, KR_TemplateObject*> myTemplates;
    // Only the presence of a name matters; the stored value is never looked at.
    KC_HashMap<KC_String, bool> myLoading;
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
  // Eight 4-byte fields make the 32 bytes every version has; the fields added by versions 10 and
  // 13 come on top. Used to reject a state count the rest of the file could not hold.
  const uint32_t locMinStateBytes = 32 + 24;

  void locSetError(int aCode, const char* anInfo)
  {
    KR_SETERROR(aCode);
    // The text goes through "%s" because a file name may contain percent signs, which would
    // otherwise be taken as format directives.
    KR_Error::SetInfo("%s", anInfo);
  }

  // Replaces the bytes of someBytes with aCount bytes from aSource.
  void locSetBytes(KC_GrowingArray<uint8_t>& someBytes, const uint8_t* aSource, uint32_t aCount)
  {
    // The old bytes are dropped first, so aSource must not point into someBytes.
    someBytes.RemoveAll();
    if (aCount > 0)
    {
      someBytes.Reserve(int(aCount));
      someBytes.Add(aSource, int(aCount));
    }
  }

  // Blank-separated words and decimal numbers of a text table, read as a
  // stream would: the first word or number that is missing, malformed or out
  // of range fails the cursor, and every read after it fails too.
  struct locTokenCursor
  {
    // The next character to read. The text must end with a zero and outlive the cursor.
    const char* myText;
    bool myFailed;

    const char* SkipBlanks()
    {
      // The cast matters: isspace is undefined for the negative values a plain char can have.
      while (*myText && isspace((unsigned char)*myText))
        ++myText;
      return myText;
    }
    bool Word(KC_String& anOut)
    {
      const char* locStart = SkipBlanks();
      while (*myText && !isspace((unsigned char)*myText))
        ++myText;
      // At the end of the text the word is empty, which counts as missing. anOut keeps its old
      // value on failure.
      myFailed = myFailed || myText == locStart;
      if (!myFailed)
        anOut = KC_String(locStart, int(myText - locStart));
      return !myFailed;
    }
    template <class Number, class Parse>
    bool Read(Number& aValue, Parse aParse)
    {
      if (myFailed)
        return false;
      const char* locStart = SkipBlanks();
      char* locEnd = nullptr;
      // strtol and strtoul set errno on overflow but never clear it, so an old ERANGE would fail a
      // good number.
      errno = 0;
      const Number locValue = aParse(locStart, &locEnd, 10);
      // Without digits the value becomes 0 and the cursor stays where it is. A number may end at
      // any other character: "12abc" gives 12 and leaves "abc" for the next read.
      myFailed = locEnd == locStart || errno == ERANGE;
      aValue = locEnd == locStart ? 0 : locValue;
      myText = locEnd == locStart ? myText : locEnd;
      return !myFailed;
    }
    bool Long(long& aValue) { return Read(aValue, strtol); }
    bool UnsignedLong(unsigned long& aValue) { return Read(aValue, strtoul); }
  };

  bool locReadBool32(KC_ByteReader& aReader, bool& aValue)
  {
    uint32_t locValue;
    if (!aReader.ReadU32(locValue))
      return false;
    // The file stores flags as 32-bit words, and any value other than 0 counts as true.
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
  // Each state owns a spline from the start, so readers and copiers can use mySpline without
  // creating one.
  mySpline->SetConstant(1.0f);
}

KR_BoneState::~KR_BoneState()
{
  delete mySpline;
}

// mySpline is left out on purpose: each state deletes its own, so copying the pointer would delete
// it twice. locCopyBone clones the spline separately.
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
  // A bone owns its states outright but holds only one reference to its mesh, which other bones
  // and models may share.
  for (KR_BoneState* locState : myStates)
    delete locState;
  if (myMesh)
    myMesh->Release();
}

// States and mesh are not copied, as both need ownership handling; locCopyBone adds them. A bone
// filled by this method alone has neither.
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

KC_String KR_TemplateObject::NormaliseName(const char* aFileName)
{
  // Null gives an empty name, and longer names are cut at 255 characters. "models\a.krb" becomes
  // "MODELS/A.KRB", so different spellings of a path share one cache entry.
  KC_String locName(aFileName ? aFileName : "", aFileName ? int(strnlen(aFileName, 255)) : 0);
  locName.Replace('\\', '/');
  locName.MakeUpper();
  return locName;
}

// Returns the user whose name sorts first, so the answer does not depend on hash order; empty when
// there is none. The name is compared before UsesTexture runs, which spares the costly search for
// names that could not win. The lock is held throughout, so UsesTexture must not use the cache.
KC_String KR_TemplateObject::FindTextureUser(const KR_Texture* aTexture)
{
  std::lock_guard<std::mutex> locLock(locCache().myMutex);
  KC_String locFirst;
  for (KC_HashMapIterator<KC_String, KR_TemplateObject*> locEntry(locCache().myTemplates); !locEntry.IsDone();
       locEntry.Next())
  {
    const KC_String locName = locEntry.GetKey();
    if (locEntry.GetValue() && (locFirst.IsEmpty() || strcmp(locName.GetString(), locFirst.GetString()) < 0) &&
        locEntry.GetValue()->UsesTexture(aTexture))
      locFirst = locName;
  }
  return locFirst;
}

void KR_TemplateObject::GetCachedNames(KC_GrowingArray<KC_String>& someNamesOut)
{
  // Names are added to what the list already holds, and the sort below covers the whole list,
  // including the caller's earlier entries.
  std::lock_guard<std::mutex> locLock(locCache().myMutex);
  for (KC_HashMapIterator<KC_String, KR_TemplateObject*> locEntry(locCache().myTemplates); !locEntry.IsDone();
       locEntry.Next())
    if (locEntry.GetValue())
      someNamesOut.Add(locEntry.GetKey());
  // Insertion sort: the list is short and the hash order says nothing.
  for (int i = 1; i < someNamesOut.Count(); ++i)
    for (int j = i; j > 0 && strcmp(someNamesOut[j - 1].GetString(), someNamesOut[j].GetString()) > 0; --j)
    {
      KC_String locSwap = someNamesOut[j - 1];
      someNamesOut[j - 1] = someNamesOut[j];
      someNamesOut[j] = locSwap;
    }
}

int KR_TemplateObject::GetNumCached()
{
  std::lock_guard<std::mutex> locLock(locCache().myMutex);
  return locCache().myTemplates.Count();
}

// Returns a template with one reference for the caller to release, or null with an error set.
// aLoadFlags counts only when the file is really loaded: a cached template is returned with
// whatever its first load kept.
KR_TemplateObject* KR_TemplateObject::GetTemplate(const char* aFileName, int aLoadFlags)
{
  const KC_String locName = NormaliseName(aFileName);
  TemplateCache& locTheCache = locCache();
  {
    std::unique_lock<std::mutex> locLock(locTheCache.myMutex);
    // A load of the same name in progress finishes first; then its result
    // is shared (or, when it failed, this caller tries again).
    locTheCache.myLoaded.wait(locLock, [&] { return !locTheCache.myLoading.Find(locName.GetString()); });
    KR_TemplateObject* locFound = nullptr;
    if (locTheCache.myTemplates.Find(locName.GetString(), locFound))
    {
      locFound->AddRef();
      return locFound;
    }
    // Marked before the lock is given up, so that a second caller for this name waits instead of
    // loading the file again. The load itself runs unlocked, and other names can load meanwhile.
    locTheCache.myLoading[locName.GetString()] = true;
  }
  KR_TemplateObject* locTemplate = new KR_TemplateObject(locName.GetString());
  const int locErrorBefore = KR_Error::GetLastError();
  const bool locLoaded = locTemplate->Load(aLoadFlags);
  if (!locLoaded)
  {
    // Deleted while the lock is free, because the destructor takes it.
    delete locTemplate;
    locTemplate = nullptr;
    // Not every failure in Load sets a code. If the last error is still none or the one from
    // before the load, the general code is set, so that the caller finds this model's name in the
    // error.
    if (KR_Error::GetLastError() == KR_Error::NONE || KR_Error::GetLastError() == locErrorBefore)
      locSetError(KR_Error::MODEL_LOAD_FAILED, locName.GetString());
  }
  {
    std::lock_guard<std::mutex> locLock(locTheCache.myMutex);
    // The template is stored and the loading mark removed under one lock, so a waiting caller
    // finds either the finished template or, after a failure, a free name to load itself.
    if (locTemplate)
      locTheCache.myTemplates[locName.GetString()] = locTemplate;
    locTheCache.myLoading.Remove(locName.GetString());
  }
  // Callers waiting for different names share one condition, so all must wake and check their own
  // name.
  locTheCache.myLoaded.notify_all();
  return locTemplate;
}

// Makes an empty template that is in the cache at once and belongs to the caller with one
// reference. Returns null when the name is cached or being loaded, so an existing template is
// never replaced here.
KR_TemplateObject* KR_TemplateObject::CreateInMemory(const char* aName)
{
  KC_String locName(aName ? aName : "");
  locName.MakeUpper();
  std::lock_guard<std::mutex> locLock(locCache().myMutex);
  if (locCache().myTemplates.Find(locName.GetString()) || locCache().myLoading.Find(locName.GetString()))
    return nullptr;
  KR_TemplateObject* locTemplate = new KR_TemplateObject(locName.GetString());
  locTemplate->myHasLitMeshes = true;
  // Keeps ReloadAll from looking for a file that does not exist.
  locTemplate->myMadeInMemory = true;
  locCache().myTemplates[locName.GetString()] = locTemplate;
  return locTemplate;
}

KR_TemplateObject::KR_TemplateObject(const char* aName)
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
  // Contents are freed before the lock is taken, so releasing meshes and particle data does not
  // hold up the cache.
  FreeContents();
  std::lock_guard<std::mutex> locLock(locCache().myMutex);
  KR_TemplateObject* locCached = nullptr;
  // The entry goes only if it is this very template. After a failed load or a Rename the name may
  // be absent or belong to another one.
  if (locCache().myTemplates.Find(myName.GetString(), locCached) && locCached == this)
    locCache().myTemplates.Remove(myName.GetString());
}

// Empties the template but keeps its name, load flags and reference count, so that holders keep a
// valid pointer and Load can fill the same object again. It may run on a half-read template, as
// everything read so far already hangs in these lists.
void KR_TemplateObject::FreeContents()
{
  for (KR_TemplateBone* locBone : myBones)
    delete locBone;
  myBones.RemoveAll();
  for (KR_TemplateLight* locLight : myLights)
    delete locLight;
  myLights.RemoveAll();
  for (KR_ParticleRef& locRef : myParticleRefs)
    if (locRef.myData)
      locRef.myData->Release();
  myParticleRefs.RemoveAll();
  myExpressions.RemoveAll();
  myCompoundStateInfos.RemoveAll();
  myDelayedStates.RemoveAll();
  myDataBlocks.RemoveAll();
}

void KR_TemplateObject::AddRef()
{
  ++myRefCount;
}

int KR_TemplateObject::Release()
{
  // The count is kept in a local because the member is gone once the object has been deleted. A
  // return of 0 means the pointer must not be used again.
  const int locLeft = --myRefCount;
  KC_ASSERT(locLeft >= 0 && "myRefCount > 0");
  if (locLeft == 0)
    delete this;
  return locLeft;
}

// ---- Reading -------------------------------------------------------------------------------------

bool KR_TemplateObject::Load(int aLoadFlags)
{
  // Load also serves for reading a template again, so old contents go first; otherwise the readers
  // would append to them.
  FreeContents();
  // Remembered so that ReloadAll can restore the same extra flags before it reads this model
  // again.
  myExtraMeshFlags = KR_Mesh::ourExtraFlags;
  KC_GrowingArray<uint8_t> locBytes(0, 4096, false);
  {
    KF_File locFile;
    if (!locFile.Open(myName.GetString(), KF_File::OPEN_READ))
    {
      locSetError(KR_Error::MODEL_NOT_OPENED, myName.GetString());
      KC_ERROR("Model file %s cannot be opened", myName.GetString());
      return false;
    }
    // One byte more than the file gives even an empty file a buffer. The count drops back to the
    // real size before parsing, so the extra byte is never read as data.
    locBytes.SetCount(int(locFile.GetSize()) + 1);
    if (locFile.GetSize() > 0 && !locFile.Read(locBytes.GetBuffer(), locFile.GetSize()))
    {
      locSetError(KR_Error::MODEL_NOT_OPENED, myName.GetString());
      KC_ERROR("Model file %s cannot be read", myName.GetString());
      return false;
    }
    locBytes.SetCount(int(locFile.GetSize()));
  }
  KC_ByteReader locReader(locBytes.GetBuffer(), uint32_t(locBytes.Count()), myName.GetString());
  // Must be set before the sections are read: the readers of meshes, textures, particles and
  // lights look at it to decide what to keep.
  myLoadFlags = aLoadFlags;
  // The sections follow each other without a table of offsets, so this order is the file's order.
  // Each reader must stop exactly at the end of its section, even for data it discards, or all
  // later ones read from the wrong place.
  if (!ReadHeader(locReader) || !ReadBones(locReader, myBoneCountInFile) || !ReadParticleRefs(locReader) ||
      !ReadExpressions(locReader) || !ReadLights(locReader) || !ReadStateRules(locReader) ||
      !ReadDataBlocks(locReader))
  {
    FreeContents();
    return false;
  }
  // The template flags are the last word of the file and exist from version 14 on.
  if (myVersion >= 14 && !locReader.ReadU32(myFlags))
  {
    KC_ERROR("Model file %s ends before its template flags", myName.GetString());
    FreeContents();
    return false;
  }
  // References are checked before the setups, which rely on the indices, and while groups are
  // still as the file describes them. Particle definitions are fetched only for a model that
  // passed the check.
  if (!CheckReferences() || !LoadParticleDefinitions() || !AfterLoadSetups())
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
    locSetError(KR_Error::MODEL_VERSION, myName.GetString());
    KC_ERROR("Model file %s is shorter than its header", myName.GetString());
    return false;
  }
  // The fourth byte of the file is its version, which decides the optional fields and sections the
  // later readers expect.
  myVersion = locMagic[3];
  if (myVersion < MIN_VERSION || myVersion > MAX_VERSION)
  {
    locSetError(KR_Error::MODEL_VERSION, myName.GetString());
    KC_ERROR("Model file %s has version %d; versions %d to %d are read", myName.GetString(), myVersion,
             int(MIN_VERSION), int(MAX_VERSION));
    return false;
  }
  // Checked before anything is reserved, so a wrong count cannot ask for a huge array. The 89
  // bytes are name 1, distance 4, matrix 64, group id 4, state count 4, mesh kind 4, texture list
  // count 4 and default textures value 4. A count of 100 thus needs at least 8900 bytes to follow.
  if (myBoneCountInFile > MAX_BONES || !aReader.HasRoomFor(myBoneCountInFile, locMinBoneBytes))
  {
    KC_ERROR("Model file %s has %u bones, more than it has room for (at most %d)", myName.GetString(),
             myBoneCountInFile, int(MAX_BONES));
    return false;
  }
  return true;
}

bool KR_TemplateObject::ReadBones(KC_ByteReader& aReader, uint32_t aCount)
{
  myBones.Reserve(int(aCount));
  for (uint32_t i = 0; i < aCount; ++i)
  {
    KR_TemplateBone* locBone = new KR_TemplateBone();
    // Added before it is read, so that a bone that fails halfway is deleted by FreeContents with
    // the others. ReadBone does the same with its states.
    myBones.Add(locBone);
    if (!ReadBone(aReader, *locBone))
    {
      KC_ERROR("Model file %s: bone %u (%s) does not fit the file", myName.GetString(), i, locBone->myName.GetString());
      return false;
    }
  }
  // One mesh with a diffuse mode other than 0 is enough to mark the whole template as lit.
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
    KC_ERROR("Model file %s: bone %s has the group id %d (-1 to %d)", myName.GetString(), aBone.myName.GetString(),
             aBone.myBoneGroupId, int(MAX_BONES));
    return false;
  }
  // Sixteen bytes that exist from version 11 on. For older files nothing is read and the zeros
  // from the constructor stay.
  if (myVersion >= 11 && (!aReader.ReadU32(aBone.myFlags) || !aReader.ReadF32(aBone.myAuxValues[0]) ||
                          !aReader.ReadF32(aBone.myAuxValues[1]) || !aReader.ReadF32(aBone.myAuxValues[2])))
    return false;
  uint32_t locStates = 0;
  if (!aReader.ReadU32(locStates) || !aReader.HasRoomFor(locStates, locMinStateBytes))
    return false;
  aBone.myStates.Reserve(int(locStates));
  for (uint32_t s = 0; s < locStates; ++s)
  {
    KR_BoneState* locState = new KR_BoneState();
    aBone.myStates.Add(locState);
    if (!ReadState(aReader, *locState))
      return false;
  }
  // The mesh comes before the texture lists in the file, so the order of these two calls is fixed.
  return ReadBoneMesh(aReader, aBone) && ReadTextureLists(aReader, aBone);
}

bool KR_TemplateObject::ReadState(KC_ByteReader& aReader, KR_BoneState& aState)
{
  if (!aReader.ReadU32(aState.myTag) || !aReader.ReadI32(aState.myParentBone) ||
      !locReadBool32(aReader, aState.myVisible) || !locReadBool32(aReader, aState.myFlagB) ||
      !aReader.ReadF32(aState.myParamA) || !aReader.ReadF32(aState.myParamB) || !aReader.ReadI32(aState.myNextState) ||
      !locReadBool32(aReader, aState.myFlagA))
    return false;
  // Versions 10 and 13 each added fields just before the spline. A version 9 file keeps the
  // defaults of 1 for the two parameters and 0 for myParamE; a version 12 file has the first two
  // but not the last.
  if (myVersion >= 10 && (!aReader.ReadF32(aState.myParamC) || !aReader.ReadF32(aState.myParamD)))
    return false;
  if (myVersion >= 13 && !aReader.ReadU32(aState.myParamE))
    return false;
  return aState.mySpline->Read(aReader);
}

namespace
{
  // A bone that draws a mesh another bone defined before it: the mesh of that
  // name, or this model's composed copy where the name belongs to another
  // model.
  bool locUseSharedMesh(const KR_TemplateObject& aModel, KR_TemplateBone& aBone, const KC_String& aMeshName,
                        const KC_String& aComposed)
  {
    // GetMesh hands over a reference, and the one kept ends up in aBone.myMesh for the bone to
    // release.
    KR_Mesh* locMesh = KR_Mesh::GetMesh(aMeshName.GetString());
    if (locMesh && locMesh->mySourceFile != aModel.myName)
    {
      // If this model has made its own composed copy, the other model's mesh is given back and the
      // copy used. If there is no copy, the two agreed when the record was read, and the other
      // model's mesh stays.
      if (KR_Mesh* locOwn = KR_Mesh::GetMesh(aComposed.GetString()))
      {
        locMesh->Release();
        locMesh = locOwn;
      }
    }
    // Without LOAD_MESHES no mesh was made from this file, so a missing one is then expected and
    // the bone simply has none.
    if (!locMesh && (aModel.myLoadFlags & KR_TemplateObject::LOAD_MESHES))
    {
      KC_ERROR("Model file %s: bone %s refers to the mesh %s, which is not defined before it", aModel.myName.GetString(),
               aBone.myName.GetString(), aMeshName.GetString());
      return false;
    }
    aBone.myMesh = locMesh;
    return true;
  }

  // One mesh record of the file. The record is read from a reader that ends
  // with it, so that it can never read into the next bone.
  struct MeshRecord
  {
    // Stands at the start of the record until the caller seeks to myEnd; reading through myRecord
    // does not move it.
    KC_ByteReader& myFile;
    KC_ByteReader myRecord;
    uint32_t mySize;
    // Position just after the record, counted in the whole file rather than in the record.
    uint32_t myEnd;
  };

  // Reads aRecord into aMesh and notes where it lies in the file, to read its
  // vertices again; a record the mesh does not use up is an error.
  bool locReadMeshRecord(const KR_TemplateObject& aModel, MeshRecord& aRecord, KR_Mesh* aMesh, const KC_String& aMeshName)
  {
    aMesh->mySourceFile = aModel.myName;
    if (!aMesh->Read(aRecord.myRecord, aModel.myVersion, true))
      return false;
    // The file's reader has not moved yet, so its position is still the start of the record.
    aMesh->myFilePos = int(aRecord.myFile.GetPos());
    aMesh->myFileRecordSize = aRecord.mySize;
    if (aRecord.myRecord.GetPos() != aRecord.mySize)
    {
      KC_ERROR("Model file %s: mesh %s used %u bytes of its %u-byte record", aModel.myName.GetString(),
               aMeshName.GetString(), aRecord.myRecord.GetPos(), aRecord.mySize);
      return false;
    }
    return true;
  }

  // The name belongs to another model: this model's mesh takes a composed
  // name unless the two agree in what draws them.
  bool locReadComposedMesh(const KR_TemplateObject& aModel, MeshRecord& aRecord, KR_TemplateBone& aBone,
                           KR_Mesh* anExisting, const KC_String& aMeshName, const KC_String& aComposed)
  {
    // A null result means that the composed name is taken, so that mesh is used and the record
    // skipped. The reference to anExisting must then be given back, as the bone keeps only one
    // mesh.
    KR_Mesh* locNew = KR_Mesh::Create(aComposed.GetString());
    if (!locNew)
    {
      anExisting->Release();
      aBone.myMesh = KR_Mesh::GetMesh(aComposed.GetString());
      return aBone.myMesh != nullptr && aRecord.myFile.Seek(aRecord.myEnd);
    }
    // The record has to be read in full before the comparison, since the values to compare come
    // out of it. On failure both references are released, and the bone is left without a mesh.
    if (!locReadMeshRecord(aModel, aRecord, locNew, aMeshName))
    {
      locNew->Release();
      anExisting->Release();
      return false;
    }
    // Only skinning mode, specular mode, surface name and vertex shader are compared, not vertices
    // or indices. If all four match, the new mesh is dropped and the other model's is shared.
    // Either branch releases one mesh and gives the other to the bone.
    const bool locSame = anExisting->mySkinningMode == locNew->mySkinningMode &&
                         anExisting->mySpecularMode == locNew->mySpecularMode &&
                         anExisting->mySurfaceName == locNew->mySurfaceName &&
                         anExisting->myVertexShader == locNew->myVertexShader;
    if (locSame)
    {
      locNew->Release();
      aBone.myMesh = anExisting;
    }
    else
    {
      anExisting->Release();
      aBone.myMesh = locNew;
    }
    return aRecord.myFile.Seek(aRecord.myEnd);
  }
}

bool KR_TemplateObject::ReadBoneMesh(KC_ByteReader& aReader, KR_TemplateBone& aBone)
{
  uint32_t locKind = 0;
  if (!aReader.ReadU32(locKind))
    return false;
  // Kind 0 is a bone without a mesh, kind 1 a name followed by a full record, kind 2 just the name
  // of a mesh defined earlier.
  if (locKind == 0)
    return true;
  KC_String locMeshName;
  if (locKind > 2 || !aReader.ReadString(locMeshName, locMaxName))
  {
    KC_ERROR("Model file %s: bone %s has mesh kind %u (0 to 2)", myName.GetString(), aBone.myName.GetString(), locKind);
    return false;
  }
  // For the mesh BODY in the model A.KRB this gives "BODY_A.KRB", a name that keeps it apart from
  // another model's BODY.
  const KC_String locComposed = locMeshName + "_" + myName;
  if (locKind == 2)
    return locUseSharedMesh(*this, aBone, locMeshName, locComposed);
  uint32_t locSize = 0;
  // Must come before the end position is computed below: with the size bounded by the bytes left,
  // the sum stays inside the file.
  if (!aReader.ReadU32(locSize) || locSize > aReader.GetLeft())
  {
    KC_ERROR("Model file %s: mesh %s has a record size beyond the file", myName.GetString(), locMeshName.GetString());
    return false;
  }
  MeshRecord locRecord{aReader, KC_ByteReader(aReader.GetCurrent(), locSize, myName.GetString()), locSize,
                       aReader.GetPos() + locSize};
  // The stored size lets an unwanted mesh be stepped over without parsing it.
  if (!(myLoadFlags & LOAD_MESHES))
    return aReader.Seek(locRecord.myEnd);
  if (KR_Mesh* locNew = KR_Mesh::Create(locMeshName.GetString()))
  {
    // Attached before reading, so the bone releases the mesh if the record turns out to be bad.
    aBone.myMesh = locNew;
    return locReadMeshRecord(*this, locRecord, locNew, locMeshName) && aReader.Seek(locRecord.myEnd);
  }
  KR_Mesh* locExisting = KR_Mesh::GetMesh(locMeshName.GetString());
  if (!locExisting)
  {
    KC_ERROR("Model file %s: mesh %s is being made by another model right now", myName.GetString(), locMeshName.GetString());
    return false;
  }
  // Another bone of this file has already made the mesh from an earlier record, so this record is
  // skipped and the mesh shared.
  if (locExisting->mySourceFile == myName)
  {
    aBone.myMesh = locExisting;
    return aReader.Seek(locRecord.myEnd);
  }
  return locReadComposedMesh(*this, locRecord, aBone, locExisting, locMeshName, locComposed);
}

bool KR_TemplateObject::ReadTextureLists(KC_ByteReader& aReader, KR_TemplateBone& aBone)
{
  uint32_t locCount = 0;
  // A texture list has at least 12 bytes.
  if (!aReader.ReadU32(locCount) || !aReader.ReadU32(aBone.myDefaultTexturesValue) ||
      !aReader.HasRoomFor(locCount, 12))
    return false;
  // Lists are read and checked even when they are not wanted, because only reading them brings the
  // reader to the next bone. The flag decides just whether they are stored.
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
      KC_ERROR("Model file %s: bone %s has a texture list of kind %u (0 to 2)", myName.GetString(), aBone.myName.GetString(),
               locList.myKind);
      return false;
    }
    for (uint32_t n = 0; n < locNames; ++n)
    {
      KC_String locName;
      if (!aReader.ReadString(locName, locMaxName))
        return false;
      locList.myNames.Add(locName);
    }
    if (locKeep)
      aBone.myDefaultTextures.Add(locList);
  }
  return true;
}

bool KR_TemplateObject::ReadParticleRefs(KC_ByteReader& aReader)
{
  uint32_t locCount = 0;
  // The smallest reference has 9 bytes: bone 4, empty name 1 and state tag 4.
  if (!aReader.ReadU32(locCount) || !aReader.HasRoomFor(locCount, 9))
  {
    KC_ERROR("Model file %s: particle references do not fit the file", myName.GetString());
    return false;
  }
  const bool locKeep = (myLoadFlags & LOAD_PARTICLES) != 0;
  for (uint32_t i = 0; i < locCount; ++i)
  {
    // The definition stays null until LoadParticleDefinitions runs, so FreeContents tests for null
    // before releasing.
    KR_ParticleRef locRef{KC_String(), 0, -1, 0.0f, nullptr};
    if (!aReader.ReadI32(locRef.myBone) || !aReader.ReadString(locRef.myName, locMaxName) ||
        !aReader.ReadU32(locRef.myStateTag))
    {
      KC_ERROR("Model file %s: particle reference %u does not fit the file", myName.GetString(), i);
      return false;
    }
    if (locKeep)
      myParticleRefs.Add(locRef);
  }
  // Repeated references on one bone in one state get rising order offsets.
  for (int i = 0; i < myParticleRefs.Count(); ++i)
    for (int j = i + 1; j < myParticleRefs.Count(); ++j)
      if (myParticleRefs[j].myStateTag == myParticleRefs[i].myStateTag &&
          myParticleRefs[j].myBone == myParticleRefs[i].myBone)
      {
        // Each reference passes its offset on to the next equal one, so three equal references end
        // up with 0, 0.1 and 0.2.
        myParticleRefs[j].myOrderOffset = myParticleRefs[i].myOrderOffset + 0.1f;
        break;
      }
  return true;
}

// Works on the references that were kept, so without LOAD_PARTICLES it does nothing and succeeds.
// When one definition is missing, those fetched before it are released by the FreeContents call in
// Load.
bool KR_TemplateObject::LoadParticleDefinitions()
{
  for (KR_ParticleRef& locRef : myParticleRefs)
  {
    locRef.myData = KR_SharedParticleData::GetSharedData(locRef.myName.GetString());
    if (!locRef.myData)
    {
      KC_ERROR("Model file %s: particle definition %s cannot be loaded", myName.GetString(), locRef.myName.GetString());
      return false;
    }
  }
  return true;
}

bool KR_TemplateObject::ReadExpressions(KC_ByteReader& aReader)
{
  uint32_t locCount = 0, locReserved = 0;
  // The reserved word is there only when at least one expression follows; with a count of 0 the
  // section is just 4 bytes. Its value is not used.
  if (!aReader.ReadU32(locCount) || (locCount > 0 && !aReader.ReadU32(locReserved)) ||
      !aReader.HasRoomFor(locCount, 1))
  {
    KC_ERROR("Model file %s: bone expressions do not fit the file", myName.GetString());
    return false;
  }
  for (uint32_t i = 0; i < locCount; ++i)
  {
    KC_String locText;
    if (!aReader.ReadString(locText, locMaxExpression))
    {
      KC_ERROR("Model file %s: bone expression %u is cut short or longer than %u characters", myName.GetString(), i,
               locMaxExpression);
      return false;
    }
    myExpressions.Add(locText);
  }
  return true;
}

bool KR_TemplateObject::ReadLights(KC_ByteReader& aReader)
{
  uint32_t locCount = 0;
  // A lower bound for any type: bone 4, type 4, colour 12 and three spline flags of 4 bytes each
  // already make 32.
  if (!aReader.ReadU32(locCount) || !aReader.HasRoomFor(locCount, 32))
  {
    KC_ERROR("Model file %s: lights do not fit the file", myName.GetString());
    return false;
  }
  const bool locKeep = (myLoadFlags & LOAD_LIGHTS) != 0;
  for (uint32_t i = 0; i < locCount; ++i)
  {
    // Until it is added to myLights the light belongs to this loop, so each way out before that
    // has to delete it.
    KR_TemplateLight* locLight = new KR_TemplateLight();
    if (!ReadLight(aReader, *locLight))
    {
      KC_ERROR("Model file %s: light %u does not fit the file", myName.GetString(), i);
      delete locLight;
      return false;
    }
    if (locKeep && !LoadLightResources(*locLight))
    {
      delete locLight;
      return false;
    }
    if (locKeep)
      myLights.Add(locLight);
    else
      delete locLight;
  }
  return true;
}

// Called only for lights that are kept, once the whole record has been read. On failure the light
// may already hold a surface instance; the caller deletes it together with the light.
bool KR_TemplateObject::LoadLightResources(KR_TemplateLight& aLight)
{
  if (!aLight.mySurfaceName.IsEmpty())
  {
    const char* locSurface = aLight.mySurfaceName.GetString();
    KR_SurfaceInstance* locInstance =
      aLight.myTextureName.IsEmpty() ? KR_Surface::GetInstanceByName(locSurface, 0, nullptr)
                                     : KR_Surface::GetInstanceWithTexture(locSurface, aLight.myTextureName.GetString());
    if (!locInstance)
    {
      KC_ERROR("Model file %s: the surface %s of a light cannot be loaded", myName.GetString(), locSurface);
      return false;
    }
    aLight.SetSurfaceInstance(locInstance);
  }
  // Only a projected light with a texture name needs a texture; one without a name loads
  // successfully and has none.
  if (aLight.myType == KR_LIGHTTYPE_PROJECTED && !aLight.myProjectedTextureName.IsEmpty() &&
      !aLight.SetProjectedTexture(aLight.myProjectedTextureName.GetString(), 0))
  {
    KC_ERROR("Model file %s: the projected texture %s of a light cannot be loaded", myName.GetString(),
             aLight.myProjectedTextureName.GetString());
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
  // Types 0, 1, 3 and 4 remain. The switch below relies on this, as its default branch reads 3 and
  // 4 alike.
  if (locType == 2 || locType > 4)
  {
    KC_ERROR("Model file %s: light type %u is not supported", myName.GetString(), locType);
    return false;
  }
  aLight.myType = int(locType);
  if (myVersion >= 16)
  {
    if (!aReader.ReadF32(aLight.myFactor) || !aReader.ReadU32(aLight.myLightWord))
      return false;
    // A factor that is not finite or lies outside 0 to 10 becomes 0 rather than the nearest limit:
    // 12.5 gives 0, not 10.
    if (!std::isfinite(aLight.myFactor) || aLight.myFactor > 10.0f || aLight.myFactor < 0.0f)
      aLight.myFactor = 0.0f;
  }
  // The order of this array is the order in the file. Each spline is preceded by a word that must
  // be 0 or 1, and after a 0 the member is left as the constructor set it.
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
    // The texture name is stored only after a surface name that is not empty. Reading it
    // regardless would swallow the bytes that follow.
    return aLight.mySurfaceName.IsEmpty() || aReader.ReadString(aLight.myTextureName, locMaxName);
  };
  // The layout depends on the type: type 0 has just a direction, type 1 a position, a range and
  // names, types 3 and 4 add a direction and three shape values, and type 4 ends with the
  // projection data. The order inside each condition is the order in the file.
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
  // The state tag closes the record for every type, after the part that differs.
  return aReader.ReadI32(aLight.myStateTag);
}

bool KR_TemplateObject::ReadStateRules(KC_ByteReader& aReader)
{
  // Files before version 13 have no such section, so nothing may be read, not even a count.
  if (myVersion < 13)
    return true;
  uint32_t locCount = 0;
  if (!aReader.ReadU32(locCount) || locCount >= MAX_COMPOUND_STATES)
  {
    KC_ERROR("Model file %s: %u compound states (fewer than %d)", myName.GetString(), locCount, int(MAX_COMPOUND_STATES));
    return false;
  }
  for (uint32_t i = 0; i < locCount; ++i)
  {
    KR_CompoundStateInfo locInfo;
    locInfo.myTag = 0;
    locInfo.myDuration = -1.0f;
    uint32_t locSubstates = 0;
    // A compound state needs at least one threshold, and each takes 4 bytes. The check comes
    // before SetCount, which would otherwise size the array by an unchecked number.
    if (!aReader.ReadU32(locInfo.myTag) || !aReader.ReadU32(locSubstates) || locSubstates == 0 ||
        !aReader.HasRoomFor(locSubstates, 4))
    {
      KC_ERROR("Model file %s: compound state %u has no substates or more than the file holds", myName.GetString(), i);
      return false;
    }
    locInfo.myThresholds.SetCount(int(locSubstates));
    for (float& locThreshold : locInfo.myThresholds)
      if (!aReader.ReadF32(locThreshold))
        return false;
    if (!aReader.ReadF32(locInfo.myDuration))
      return false;
    myCompoundStateInfos.Add(locInfo);
  }
  uint32_t locDelayed = 0;
  // A delayed state is a tag and a delay, 8 bytes together.
  if (!aReader.ReadU32(locDelayed) || !aReader.HasRoomFor(locDelayed, 8))
  {
    KC_ERROR("Model file %s: delayed states do not fit the file", myName.GetString());
    return false;
  }
  for (uint32_t i = 0; i < locDelayed; ++i)
  {
    KR_DelayedState locState{0, 0.0f};
    if (!aReader.ReadU32(locState.myTag) || !aReader.ReadF32(locState.myMaxDelay))
      return false;
    myDelayedStates.Add(locState);
  }
  return true;
}

bool KR_TemplateObject::ReadDataBlocks(KC_ByteReader& aReader)
{
  if (myVersion < 14)
    return true;
  uint32_t locSectionSize = 0;
  // The size does not count its own word but does count the block count that follows, hence the
  // minimum of 4.
  if (!aReader.ReadU32(locSectionSize) || locSectionSize > aReader.GetLeft() || locSectionSize < 4)
  {
    KC_ERROR("Model file %s: the data block section does not fit the file", myName.GetString());
    return false;
  }
  // A reader limited to the section keeps a bad block length from reaching into the template flags
  // behind it.
  KC_ByteReader locSection(aReader.GetCurrent(), locSectionSize, myName.GetString());
  uint32_t locCount = 0;
  // The smallest block has an empty name of 1 byte and a 4-byte length.
  if (!locSection.ReadU32(locCount) || !locSection.HasRoomFor(locCount, 5))
    return false;
  for (uint32_t i = 0; i < locCount; ++i)
  {
    KR_DataBlock locBlock;
    uint32_t locLength = 0;
    if (!locSection.ReadString(locBlock.myName, locSection.GetLeft()) || !locSection.ReadU32(locLength) ||
        locLength > locSection.GetLeft())
    {
      KC_ERROR("Model file %s: data block %u does not fit its section", myName.GetString(), i);
      return false;
    }
    locSetBytes(locBlock.myData, locSection.GetCurrent(), locLength);
    locSection.Skip(locLength);
    myDataBlocks.Add(locBlock);
  }
  // The blocks must fill the section exactly; leftover bytes mean that the count or a length was
  // wrong.
  if (locSection.GetLeft() != 0)
  {
    KC_ERROR("Model file %s: %u bytes of the data block section are left over", myName.GetString(), locSection.GetLeft());
    return false;
  }
  // Reading through locSection has not moved the main reader, so the whole section is skipped
  // here.
  return aReader.Skip(locSectionSize);
}

// Checks every index that the file stores to name a bone or a state, so that later code can use
// them directly. Must run before CheckForBoneGroupSplits, which works on the groups and meshes
// accepted here.
bool KR_TemplateObject::CheckReferences() const
{
  const int locNumBones = myBones.Count();
  for (int b = 0; b < locNumBones; ++b)
  {
    const KR_TemplateBone& locBone = *myBones[b];
    const int locNumStates = locBone.myStates.Count();
    for (const KR_BoneState* locState : locBone.myStates)
    {
      // With 10 bones and 3 states, a parent may be -1 to 9 and a next state -2 to 2. The negative
      // values name no bone or state.
      if (locState->myParentBone < -1 || locState->myParentBone >= locNumBones || locState->myNextState < -2 ||
          locState->myNextState >= locNumStates)
      {
        KC_ERROR("Model file %s: a state of bone %s names parent bone %d and next state %d (of %d bones, %d states)",
                 myName.GetString(), locBone.myName.GetString(), locState->myParentBone, locState->myNextState, locNumBones,
                 locNumStates);
        return false;
      }
    }
  }
  for (const KR_ParticleRef& locRef : myParticleRefs)
    if (locRef.myBone < -1 || locRef.myBone >= locNumBones)
    {
      KC_ERROR("Model file %s: particle %s is attached to bone %d of %d", myName.GetString(), locRef.myName.GetString(),
               locRef.myBone, locNumBones);
      return false;
    }
  for (const KR_TemplateLight* locLight : myLights)
    if (locLight->myBone < -1 || locLight->myBone >= locNumBones)
    {
      KC_ERROR("Model file %s: a light is attached to bone %d of %d", myName.GetString(), locLight->myBone, locNumBones);
      return false;
    }
  // The bone indices of a skinned mesh index the bones of its group.
  for (int b = 0; b < locNumBones;)
  {
    // Walks runs of neighbouring bones with one group id. A bone with id -1 is a run of its own
    // with size 1, so ids 5, 5, 5, -1, -1 give runs of 3, 1 and 1.
    const int locGroup = myBones[b]->myBoneGroupId;
    int locEnd = b + 1;
    while (locEnd < locNumBones && locGroup != -1 && myBones[locEnd]->myBoneGroupId == locGroup)
      ++locEnd;
    const int locGroupSize = locGroup == -1 ? 1 : locEnd - b;
    for (int i = b; i < locEnd; ++i)
    {
      const KR_Mesh* locMesh = myBones[i]->myMesh;
      // Meshes that were not loaded or whose format has no bone indices have nothing to check.
      if (!locMesh || !locMesh->myVerts || !(locMesh->myVertexFormat & KR_VERTEXFLAG_BONEINDICES))
        continue;
      const int locOffset = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_BONEINDICES, locMesh->myVertexFormat);
      // One more index is used than there are weights stored: 3 weights mean 4 bones. Without
      // weights a single index still chooses the bone.
      const int locUsed = KR_Vertex::GetNumWeights(locMesh->myVertexFormat) > 0
                            ? KR_Vertex::GetNumWeights(locMesh->myVertexFormat) + 1
                            : 1;
      for (int v = 0; v < locMesh->myNumTotalVerts; ++v)
      {
        const uint8_t* locIndices = locMesh->myVerts + size_t(v) * locMesh->myVertexSize + locOffset;
        // Only indices in use are tested, four at most; the others in the vertex may hold any
        // value. In a group of 5 bones an index must be 0 to 4.
        for (int k = 0; k < locUsed && k < 4; ++k)
          if (locIndices[k] >= locGroupSize)
          {
            KC_ERROR("Model file %s: vertex %d of mesh %s uses bone %d of a group of %d bones", myName.GetString(), v,
                     (const char*)locMesh->myName, int(locIndices[k]), locGroupSize);
            return false;
          }
      }
    }
    b = locEnd;
  }
  return true;
}

// The order of the steps matters. LOD tables are filled before the split check, which asks them
// how many bones a mesh really needs, and the same-group flags come last because a split changes
// the groups.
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
    locBone->mySurfaceDefinition.Clear();
    locBone->myHasSurfaceDefinition = false;
  }
  for (const KR_DataBlock& locBlock : myDataBlocks)
  {
    // The rest of the block's name is the bone's name: "SURDEF_HEAD" belongs to the bone HEAD. A
    // block for a bone the model does not have is passed over without failing the load.
    if (strncmp(locBlock.myName.GetString(), "SURDEF_", 7) != 0)
      continue;
    const int locBone = FindBone(locBlock.myName.GetString() + 7);
    if (locBone < 0)
      continue;
    // The length comes from the block, as its data need not end with a zero.
    myBones[locBone]->mySurfaceDefinition =
      KC_String(reinterpret_cast<const char*>(locBlock.myData.GetBuffer()), locBlock.myData.Count());
    myBones[locBone]->myHasSurfaceDefinition = true;
  }
  if ((myFlags & FLAG_BONE_LODS) && !SetupBoneLodMeshes())
  {
    KC_ERROR("TECHTEAM: SetupBoneLodMeshes() failed for KRB: %s", myName.GetString());
    return false;
  }
  if (!CheckForBoneGroupSplits())
  {
    KC_ERROR("TECHTEAM: CheckForBoneGroupSplits() failed for KRB: %s", myName.GetString());
    return false;
  }
  for (int i = 0; i < myBones.Count(); ++i)
  {
    KR_TemplateBone& locBone = *myBones[i];
    // Marks a bone whose predecessor is in the same group, so the first bone of a group stays
    // unmarked: the groups -1, 2, 2, 3 mark only the third bone. The bit is set or cleared for
    // every bone, whatever the file said.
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
  // Each block with this prefix must describe a mesh of the model; the first that fails ends the
  // load.
  for (const KR_DataBlock& locBlock : myDataBlocks)
    if (strncmp(locBlock.myName.GetString(), "BONELODMESH", 11) == 0 && !SetupBoneLodMesh(locBlock))
      return false;
  return true;
}

bool KR_TemplateObject::SetupBoneLodMesh(const KR_DataBlock& aBlock)
{
  // Skips the 11 letters of the prefix and one separator, so "BONELODMESH_BODY" gives "BODY". A
  // name of 12 characters or fewer gives an empty mesh name.
  const KC_String locMeshName = aBlock.myName.GetLength() > 12 ? aBlock.myName.Mid(12) : KC_String();
  KR_Mesh* locMesh = FindMeshByName(locMeshName.GetString());
  if (!locMesh)
  {
    KR_SETERROR(KR_Error::BONELOD_MESH);
    KR_Error::SetInfo("KRB: %s, MESHNAME: %s", myName.GetString(), locMeshName.GetString());
    KC_ERROR("Model file %s: the bone-LOD table %s names no mesh of the model", myName.GetString(),
             aBlock.myName.GetString());
    return false;
  }
  // The text ends at its zero or at the end of the block.
  const char* locBytes = reinterpret_cast<const char*>(aBlock.myData.GetBuffer());
  const KC_String locText(locBytes, int(strnlen(locBytes, size_t(aBlock.myData.Count()))));
  locTokenCursor locTokens{locText.GetString(), false};
  KC_String locVer, locLodsWord, locBonesWord;
  long locVersion = 0, locLods = 0, locBones = 0;
  // The results of these reads are not tested one by one, because the cursor stays failed after
  // the first bad token and the condition below tests it once. A valid table starts like "ver 1
  // numLods 3 numBones 20".
  locTokens.Word(locVer);
  locTokens.Long(locVersion);
  locTokens.Word(locLodsWord);
  locTokens.Long(locLods);
  locTokens.Word(locBonesWord);
  locTokens.Long(locBones);
  const bool locDropped = (locMesh->myFlags & KR_Mesh::FLAG_FIRST_LOD_DROPPED) != 0;
  // The table was made for all LODs in the file. If the mesh dropped its first one and has 2 left,
  // the table must say 3.
  const long locExpectedLods = long(locMesh->myNumLods) + (locDropped ? 1 : 0);
  if (locTokens.myFailed || locVer != "ver" || locVersion != 1 || locLodsWord != "numLods" ||
      locBonesWord != "numBones" || locBones <= 0 || locBones > 256 || locLods != locExpectedLods)
  {
    KC_ERROR("Model file %s: the bone-LOD table of mesh %s is malformed or has %ld LODs for the mesh's %ld",
             myName.GetString(), locMeshName.GetString(), locLods, locExpectedLods);
    return false;
  }
  KC_GrowingArray<uint32_t> locMasks(locBones > 0 ? int(locBones) : 0, 32, false);
  for (long b = 0; b < locBones; ++b)
  {
    unsigned long locMask = 0;
    // Each bone has one mask, in which bit n tells whether LOD n uses the bone. The limit is
    // needed where unsigned long has 64 bits, since the mask is stored in 32.
    if (!locTokens.UnsignedLong(locMask) || locMask > 0xFFFFFFFFul)
    {
      KC_ERROR("Model file %s: the bone-LOD table of mesh %s has fewer than %ld bone masks", myName.GetString(),
               locMeshName.GetString(), locBones);
      return false;
    }
    locMasks.Add(uint32_t(locMask));
  }
  // Shifts the LOD numbers by one when the first LOD was dropped, so the mesh's LOD 0 reads bit 1.
  // A bone with mask 1, used only by the dropped LOD, then gets 0 everywhere.
  const uint32_t locBegin = locDropped ? 1 : 0;
  // Creates the table that the loop below fills, so it has to come first. LODs beyond bit 31 get
  // 0, since shifting a 32-bit value that far is undefined.
  locMesh->CreateBoneLodTable(int(locBones));
  for (uint32_t l = 0; l < locMesh->myNumLods; ++l)
    for (long b = 0; b < locBones; ++b)
      locMesh->myBoneLodBonesUsedLookup[l][b] = l + locBegin < 32 ? uint8_t((locMasks[int(b)] >> (l + locBegin)) & 1) : 0;
  return true;
}

bool KR_TemplateObject::CheckForBoneGroupSplits()
{
  // One group per pass; a split adds groups that fit, so the passes end.
  for (int locPass = 0; locPass < 1000; ++locPass)
  {
    // The group ids in use, in id order (a file may use any ids).
    KC_GrowingArray<int32_t> locGroups(0, 64, false);
    for (const KR_TemplateBone* locBone : myBones)
      if (locBone->myBoneGroupId >= 0)
        locGroups.AddUnique(locBone->myBoneGroupId);
    locGroups.Sort();
    bool locSplit = false;
    for (int locIndex = 0; locIndex < locGroups.Count() && !locSplit; ++locIndex)
    {
      const int32_t g = locGroups[locIndex];
      int locCount = 0;
      KR_Mesh* locMesh = nullptr;
      for (const KR_TemplateBone* locBone : myBones)
        if (locBone->myBoneGroupId == g)
        {
          ++locCount;
          // The last mesh found among the group's bones stands for the whole group.
          if (locBone->myMesh)
            locMesh = locBone->myMesh;
        }
      // Without a mesh and its vertex shader there is no bone limit to compare with, and a mesh
      // whose geometry has been replaced is left whole.
      if (!locMesh || !locMesh->myVertexShader || locMesh->myGeometryReplaced)
        continue;
      const int locBudget = locMesh->myVertexShader->GetMaxBones();
      const int locLodBones = locMesh->GetMaxBoneLodBones();
      // What counts is the number of bones the LODs use, if a table gives it and it is smaller. A
      // group of 40 bones whose LODs use at most 24 fits a budget of 28 and is not split.
      if (locLodBones >= 0 && locLodBones < locCount)
        locCount = locLodBones;
      if (locCount <= locBudget)
        continue;
      KR_BoneGroupSplitter locSplitter;
      if (!locSplitter.Split(*this, g, locBudget))
        return false;
      // A split changes the bones and their groups, so the list of ids is out of date. The pass
      // ends here, and the next one gathers the ids again.
      locSplit = true;
    }
    if (!locSplit)
      return true;
  }
  // Reached only if every one of the passes had to split a group, which is treated as a failed
  // load.
  return false;
}

// ---- Reloading, renaming and rigid meshes --------------------------------------------------------

bool KR_TemplateObject::ReloadAll()
{
  // Pointers are gathered under the lock and used after it is given up, so the slow freeing and
  // loading do not block the cache. Templates made in memory stay as they are.
  KC_GrowingArray<KR_TemplateObject*> locTemplates(0, 64, false);
  {
    std::lock_guard<std::mutex> locLock(locCache().myMutex);
    for (KC_HashMapIterator<KC_String, KR_TemplateObject*> locEntry(locCache().myTemplates); !locEntry.IsDone();
         locEntry.Next())
      if (!locEntry.GetValue()->myMadeInMemory)
        locTemplates.Add(locEntry.GetValue());
  }
  // Everything is freed first so that the meshes' names are free again.
  for (KR_TemplateObject* locTemplate : locTemplates)
    locTemplate->FreeContents();
  const uint32_t locExtraFlags = KR_Mesh::ourExtraFlags;
  bool locOk = true;
  for (KR_TemplateObject* locTemplate : locTemplates)
  {
    // Load takes the extra flags from this shared setting, so each template's own value must be
    // put there first. The caller's value is restored after the loop, also when a load has failed.
    KR_Mesh::ourExtraFlags = locTemplate->myExtraMeshFlags;
    locOk = locTemplate->Load(locTemplate->myLoadFlags);
    if (!locOk)
    {
      KC_ERROR("KR_TemplateObject::ReloadAll: %s cannot be read again", locTemplate->myName.GetString());
      // The first failure ends the loop. That template and those after it are left empty but keep
      // their place in the cache, and the caller gets false.
      break;
    }
  }
  KR_Mesh::ourExtraFlags = locExtraFlags;
  return locOk;
}

// Moves the template to a new cache key. The name is stored exactly as given, without
// NormaliseName, and null becomes an empty name. An entry already under the new name is replaced;
// its template still exists but can no longer be found by that name.
void KR_TemplateObject::Rename(const char* aNewName)
{
  const KC_String locNewName(aNewName ? aNewName : "");
  std::lock_guard<std::mutex> locLock(locCache().myMutex);
  KR_TemplateObject* locCached = nullptr;
  // Has to happen before myName changes, as the old name is the key. The identity test leaves the
  // entry alone if another template has taken that name.
  if (locCache().myTemplates.Find(myName.GetString(), locCached) && locCached == this)
    locCache().myTemplates.Remove(myName.GetString());
  myName = locNewName;
  locCache().myTemplates[myName.GetString()] = this;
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
      // A deep copy, so that changing the new bone's spline, as CreateRigidMeshes does, leaves the
      // source as it was.
      if (locState->mySpline)
        locCopy->mySpline->Clone(*locState->mySpline);
      locBone->myStates.Add(locCopy);
    }
    // The new bone's destructor will release the mesh, so it needs a reference of its own.
    if (aSource.myMesh)
      aSource.myMesh->AddRef();
    locBone->myMesh = aSource.myMesh;
    return locBone;
  }
}

// For each run of neighbouring bones in one group, adds a bone without a group that draws an
// unskinned copy of the group's mesh. The new bones are collected apart and join myBones only when
// all have succeeded, so a failure leaves the model unchanged. The flag set at the end makes a
// second call return at once.
bool KR_TemplateObject::CreateRigidMeshes()
{
  if (myFlags & FLAG_RIGID_MESHES)
    return true;
  KC_GrowingArray<KR_TemplateBone*> locNewBones(0, 16, false);
  auto locFail = [&]() {
    // Deleting the collected bones also releases the meshes already attached to them, which frees
    // their names.
    for (KR_TemplateBone* locBone : locNewBones)
      delete locBone;
    return false;
  };
  const int locCount = myBones.Count();
  for (int locFirst = 0; locFirst < locCount;)
  {
    const int32_t locGroup = myBones[locFirst]->myBoneGroupId;
    int locLast = locFirst;
    while (locLast + 1 < locCount && myBones[locLast + 1]->myBoneGroupId == locGroup)
      ++locLast;
    const int locRunFirst = locFirst;
    // Moved on before any continue below, so that skipped runs cannot make the loop repeat.
    locFirst = locLast + 1;
    if (locGroup < 0)
      continue;
    KR_Mesh* locGroupMesh = nullptr;
    for (int i = locRunFirst; i <= locLast; ++i)
      if (myBones[i]->myMesh)
        locGroupMesh = myBones[i]->myMesh;
    KR_TemplateBone* locBone = locCopyBone(*myBones[locRunFirst]);
    locNewBones.Add(locBone);
    for (KR_BoneState* locState : locBone->myStates)
    {
      // The copied states keep their tags and settings but lose their animation and parent, so the
      // rest pose does not move with the skeleton.
      locState->mySpline->SetConstant(1.0f);
      locState->myParentBone = -1;
    }
    char locName[600];
    // A run of bones 4 to 9 that starts with HIP gives "HIP_restpose_4_9"; the indices tell apart
    // groups whose first bones share a name.
    snprintf(locName, sizeof(locName), "%s_restpose_%d_%d", myBones[locRunFirst]->myName.GetString(), int(locRunFirst),
             int(locLast));
    locBone->myName = locName;
    locBone->myBoneGroupId = -1;
    locBone->myFlags |= BONEFLAG_RIGID_MESH;
    // locCopyBone gave the new bone a reference to the skinned mesh, which must go before the
    // rigid one takes its place. A group without any mesh still gets its bone, but with no mesh.
    if (locBone->myMesh)
    {
      locBone->myMesh->Release();
      locBone->myMesh = nullptr;
    }
    if (!locGroupMesh)
      continue;
    KC_String locMeshName = KC_String((const char*)locGroupMesh->myName) + "_restpose";
    KR_Mesh* locMesh = nullptr;
    // Create fails for a name in use, so up to ten names are tried: BODY_restpose, BODY_restpose_,
    // and so on with one more underscore each time.
    for (int locTry = 0; locTry < 10 && !locMesh; ++locTry, locMeshName += "_")
      locMesh = KR_Mesh::Create(locMeshName.GetString());
    if (!locMesh)
    {
      KC_ERROR("Model file %s: no free name for the rest-pose copy of mesh %s", myName.GetString(),
               (const char*)locGroupMesh->myName);
      return locFail();
    }
    // Attached before copying, so that locFail releases the mesh along with its bone.
    locBone->myMesh = locMesh;
    if (!locMesh->CopyFrom(*locGroupMesh))
      return locFail();
    // Set after CopyFrom, so that the skinned mesh's mode does not remain in the copy, and before
    // Prepare sets the mesh up for drawing.
    locMesh->mySkinningMode = 0;
    if (!locMesh->Prepare())
      return locFail();
  }
  if (locNewBones.Count() == 0)
  {
    KC_ERROR("Model file %s has no bone groups to make rigid meshes of", myName.GetString());
    return false;
  }
  // Ownership passes to the template. The bones go at the end, so every bone index stored in
  // states, lights and particle references stays valid.
  myBones.Add(locNewBones.GetBuffer(), locNewBones.Count());
  myFlags |= FLAG_RIGID_MESHES;
  return true;
}

// ---- Queries -------------------------------------------------------------------------------------

bool KR_TemplateObject::HasMeshFlagsFrom0x80() const
{
  // A value above 0x7F means that at least one bit from 0x80 upwards is set.
  for (const KR_TemplateBone* locBone : myBones)
    if (locBone->myMesh && locBone->myMesh->myFlags > 0x7F)
      return true;
  return false;
}

// Searches the bones' default textures by name, then lights and particles by pointer. In each
// default list only the first name is compared, ignoring case. A null texture is used by nothing.
bool KR_TemplateObject::UsesTexture(const KR_Texture* aTexture) const
{
  if (!aTexture)
    return false;
  for (const KR_TemplateBone* locBone : myBones)
    for (const KR_TextureList& locList : locBone->myDefaultTextures)
      if (locList.myNames.Count() > 0 && KC_StrCmpNoCase(locList.myNames[0], aTexture->GetName()) == 0)
        return true;
  for (const KR_TemplateLight* locLight : myLights)
  {
    if (locLight->myProjectedTexture == aTexture)
      return true;
    const KR_SurfaceInstance* locInstance = locLight->mySurfaceInstance;
    // The test for a null instance sits in the loop condition, so a light without a surface is
    // passed over.
    for (int s = 0; locInstance && s < locInstance->GetNumLists(); ++s)
      for (uint32_t t = 0; t < locInstance->myTextureList[s].myNumTextures; ++t)
        if (locInstance->myTextureList[s].myTextures[t] == aTexture)
          return true;
  }
  for (const KR_ParticleRef& locRef : myParticleRefs)
  {
    // The cast below is valid only for the generic type, so other particle types and references
    // without data are skipped first.
    if (!locRef.myData || locRef.myData->GetType() != KR_PARTICLEEMITTORTYPE_GENERIC)
      continue;
    const KR_SurfaceInstance* locInstance =
      static_cast<const KR_SharedGenericParticleData*>(locRef.myData)->mySurfaceInstance;
    for (int s = 0; locInstance && s < locInstance->GetNumLists(); ++s)
      for (uint32_t t = 0; t < locInstance->myTextureList[s].myNumTextures; ++t)
        if (locInstance->myTextureList[s].myTextures[t] == aTexture)
          return true;
  }
  return false;
}

// Appends the matches to the caller's list, comparing upper and lower case exactly; a null prefix
// matches all blocks. The pointers lead into myDataBlocks and must not be kept once blocks are
// added or removed.
void KR_TemplateObject::CollectDataBlocks(const char* aPrefix, KC_GrowingArray<const KR_DataBlock*>& someBlocks) const
{
  const size_t locLength = aPrefix ? strlen(aPrefix) : 0;
  for (const KR_DataBlock& locBlock : myDataBlocks)
    if (strncmp(locBlock.myName, aPrefix ? aPrefix : "", locLength) == 0)
      someBlocks.Add(&locBlock);
}

void KR_TemplateObject::RemoveDataBlocksWithPrefix(const char* aPrefix)
{
  const size_t locLength = aPrefix ? strlen(aPrefix) : 0;
  for (int i = 0; i < myDataBlocks.Count();)
  {
    // Unlike CollectDataBlocks, this ignores case. After a removal another block stands at i, so
    // the index moves on only when nothing was removed.
    if (size_t(myDataBlocks[i].myName.GetLength()) >= locLength &&
        KC_StrnCmpNoCase(myDataBlocks[i].myName, aPrefix ? aPrefix : "", int(locLength)) == 0)
      myDataBlocks.RemoveCyclicAtIndex(i);
    else
      ++i;
  }
}

// The first bone with exactly this name wins. A miss returns -1 and also sets BONE_NOT_FOUND as
// the last error, even for a caller that merely wanted to know whether the bone exists.
int KR_TemplateObject::FindBone(const char* aName) const
{
  for (int i = 0; i < myBones.Count(); ++i)
    if (aName && myBones[i]->myName == aName)
      return i;
  locSetError(KR_Error::BONE_NOT_FOUND, aName ? aName : "");
  return -1;
}

int KR_TemplateObject::FindBoneNoCase(const char* aName) const
{
  for (int i = 0; i < myBones.Count(); ++i)
    if (aName && KC_StrCmpNoCase(myBones[i]->myName, aName) == 0)
      return i;
  locSetError(KR_Error::BONE_NOT_FOUND, aName ? aName : "");
  return -1;
}

// Ignores case and returns the first match without adding a reference, so the pointer is good only
// while the model keeps that mesh. Unlike the bone searches, a miss sets no error.
KR_Mesh* KR_TemplateObject::FindMeshByName(const char* aName) const
{
  for (const KR_TemplateBone* locBone : myBones)
    if (locBone->myMesh && aName && KC_StrCmpNoCase((const char*)locBone->myMesh->myName, aName) == 0)
      return locBone->myMesh;
  return nullptr;
}

// The longest spline among all bones' states with this tag, or 0 when no bone has such a state.
float KR_TemplateObject::GetMaxStateLength(uint32_t aTag) const
{
  float locLength = 0.0f;
  for (const KR_TemplateBone* locBone : myBones)
    for (const KR_BoneState* locState : locBone->myStates)
      if (locState->myTag == aTag && locState->mySpline->GetLength() > locLength)
        locLength = locState->mySpline->GetLength();
  return locLength;
}

// The pointer leads into myDataBlocks, so SetDataBlock or a removal may make it invalid. Names are
// compared with their case.
const KR_DataBlock* KR_TemplateObject::FindDataBlock(const char* aName) const
{
  for (const KR_DataBlock& locBlock : myDataBlocks)
    if (aName && locBlock.myName == aName)
      return &locBlock;
  return nullptr;
}

// Replaces the block of this name, adds it if there is none, or removes it when someData is null
// or aSize is 0. Removing a block that does not exist does nothing. The bytes are copied, so the
// caller keeps its buffer. The change stays in memory, and ReloadAll discards it for templates
// read from a file.
void KR_TemplateObject::SetDataBlock(const char* aName, const void* someData, uint32_t aSize)
{
  if (!aName)
    return;
  for (int i = 0; i < myDataBlocks.Count(); ++i)
  {
    if (myDataBlocks[i].myName != aName)
      continue;
    if (someData && aSize > 0)
      locSetBytes(myDataBlocks[i].myData, static_cast<const uint8_t*>(someData), aSize);
    else
      myDataBlocks.RemoveCyclicAtIndex(i);
    return;
  }
  if (someData && aSize > 0)
  {
    KR_DataBlock locBlock;
    locBlock.myName = aName;
    locSetBytes(locBlock.myData, static_cast<const uint8_t*>(someData), aSize);
    myDataBlocks.Add(locBlock);
  }
}
