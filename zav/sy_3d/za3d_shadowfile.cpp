// Reading ".sdw" shadow files and sharing the templates they make by file
// name. The layout's fields are named below; every count is checked against
// the bytes left before anything is allocated for it.
#include "za3d_stencilshadow.h"

#include "kc_bytereader.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
  // File header: magic "SDW", version byte, shadow kind, payload size.
  constexpr uint32_t SDW_HEADER_BYTES = 12;
  // The version is the fourth byte of the file, right behind the letters SDW. CreateFromBytes
  // turns down anything outside this range before Load sees it.
  constexpr int SDW_FIRST_VERSION = 2;
  constexpr int SDW_LAST_VERSION = 4;
  constexpr uint32_t SDW_KIND_STENCIL = 1;
  // Strings stop after this many characters.
  constexpr uint32_t SDW_MAX_STRING = 255;
  // Sizes of a bone's arrays in the file.
  constexpr uint64_t SDW_VERTEX_BYTES = 12;
  // Four 16-bit indices: two triangles, then two vertices.
  constexpr uint64_t SDW_EDGE_BYTES = 8;
  constexpr uint64_t SDW_TRIANGLE_NORMAL_BYTES = 12;
  // Three 16-bit vertex indices. The normal of 12 bytes is stored apart from them, so a triangle
  // takes 18 bytes in all.
  constexpr uint64_t SDW_TRIANGLE_BYTES = 6;

  enum FloatCheck
  {
    FLOAT_GOOD,
    FLOAT_BAD,
  };

  // Zero and denormals become 0.0; infinities, NaNs and values above about
  // 1.7e38 are logged and bad.
  FloatCheck locVerify(float& aValue)
  {
    uint32_t locBits;
    memcpy(&locBits, &aValue, 4);
    // Dropping the sign bit lets one set of tests cover positive and negative values.
    const uint32_t locMagnitude = locBits & 0x7fffffffu;
    constexpr uint32_t locExponentMask = 0x7f800000u;
    // This is the bit pattern of 2 to the power 127. With the sign gone, finite floats order like
    // their bit patterns, so an integer comparison is enough; exactly this value still passes.
    constexpr uint32_t locHugeBits = 254u << 23;
    // An exponent field of 0 covers both zeros and the denormals. Writing 0.0 back also turns -0.0
    // into +0.0.
    if ((locMagnitude & locExponentMask) == 0)
    {
      aValue = 0.0f;
      return FLOAT_GOOD;
    }
    if ((locMagnitude & locExponentMask) == locExponentMask)
    {
      KC_Debug::InternalPosTracer(2, __FILE__, "Verify", __LINE__)((locMagnitude & 0x7fffffu) ? "NaN!" : "INF!");
      return FLOAT_BAD;
    }
    if (locMagnitude > locHugeBits)
    {
      KC_Debug::InternalPosTracer(2, __FILE__, "Verify", __LINE__)("Huge!");
      return FLOAT_BAD;
    }
    return FLOAT_GOOD;
  }

  bool locVerify(KC_Vector3f& aValue)
  {
    // All three are looked at, so each bad one is logged.
    const FloatCheck x = locVerify(aValue.x), y = locVerify(aValue.y), z = locVerify(aValue.z);
    return x == FLOAT_GOOD && y == FLOAT_GOOD && z == FLOAT_GOOD;
  }

  // Stops at the first float that cannot be read and leaves the vectors before it filled, so a
  // caller must drop the array when this returns false.
  bool locReadVectors(KC_ByteReader& aReader, KC_Vector3f* someVectors, int aCount)
  {
    for (int i = 0; i < aCount; ++i)
      if (!aReader.ReadF32(someVectors[i].x) || !aReader.ReadF32(someVectors[i].y) ||
          !aReader.ReadF32(someVectors[i].z))
        return false;
    return true;
  }

  bool locReadShorts(KC_ByteReader& aReader, uint16_t* someValues, int aCount)
  {
    for (int i = 0; i < aCount; ++i)
      if (!aReader.ReadU16(someValues[i]))
        return false;
    return true;
  }
}

// Head of a doubly linked list of the living templates, which Get searches by name. The list holds
// no references: a template is in it from its constructor to its destructor.
ZA3D_ShadowTemplate* ZA3D_ShadowTemplate::ourFirstTemplate = nullptr;
int ZA3D_ShadowTemplate::ourLastError = 0;
char ZA3D_ShadowTemplate::ourLastErrorText[1024] = "";

// The new template goes to the front of the list with a count of 1, which belongs to whoever
// created it. It can be found from here on, even before its data is loaded.
ZA3D_ShadowTemplate::ZA3D_ShadowTemplate()
  : myRefCount(1), myNext(ourFirstTemplate), myPrevious(nullptr), myType(TYPE_UNTYPED)
{
  if (ourFirstTemplate)
    ourFirstTemplate->myPrevious = this;
  ourFirstTemplate = this;
}

// Takes the template out of the list and moves the head on when it was the first, so that a later
// Get does not run into freed memory.
ZA3D_ShadowTemplate::~ZA3D_ShadowTemplate()
{
  if (myPrevious)
    myPrevious->myNext = myNext;
  else if (ourFirstTemplate == this)
    ourFirstTemplate = myNext;
  if (myNext)
    myNext->myPrevious = myPrevious;
}

// The last reference deletes the object, so a caller must not touch the pointer after releasing
// it.
void ZA3D_ShadowTemplate::Release()
{
  if (--myRefCount == 0)
    delete this;
}

// Texts longer than the buffer are cut to 1023 characters and still end with a zero; a null text
// is stored as an empty one.
void ZA3D_ShadowTemplate::SetLastError(int aCode, const char* aText)
{
  ourLastError = aCode;
  snprintf(ourLastErrorText, sizeof(ourLastErrorText), "%s", aText ? aText : "");
}

// Returns a loaded template of the same name, regardless of case, with one more reference, or else
// reads the file. Either way the caller owns one reference and has to Release it. Null comes back
// when the mode is 0, when there is no file name or when loading fails.
ZA3D_ShadowTemplate* ZA3D_ShadowTemplate::Get(const char* aFileName, const char* aModelName)
{
  if (ZA3D_ShadowManager::ourTemplateMode == 0 || !aFileName)
    return nullptr;
  for (ZA3D_ShadowTemplate* t = ourFirstTemplate; t; t = t->myNext)
    if (KC_StrCmpNoCase(t->myName.GetString(), aFileName) == 0)
    {
      const ZA3D_ShadowStencilTemplate* locStencil =
        t->myType == TYPE_STENCIL ? static_cast<const ZA3D_ShadowStencilTemplate*>(t) : nullptr;
      // A template is already listed under its name while Load runs. If A names B as its LOD and B
      // names A, the inner request finds A with its flag still set. Handing out a reference there
      // would tie the two templates into a ring, so it gets null and B goes on without a LOD.
      if (locStencil && locStencil->myLoadingFlag)
      {
        KC_ERROR("ARTTEAM: Shadow file '%s' is its own LOD shadow (through its LOD chain); the link is refused",
                 aFileName);
        return nullptr;
      }
      t->AddRef();
      return t;
    }

  char locText[1024];
  KF_File locFile;
  if (!locFile.Open(aFileName, KF_File::OPEN_READ))
  {
    snprintf(locText, sizeof(locText), "ARTTEAM: Shadow file missing: '%s' for KRB: '%s'", aFileName,
             aModelName ? aModelName : "<null>");
    KC_ERROR("%s", locText);
    SetLastError(3, locText);
    return nullptr;
  }
  const uint32_t locSize = locFile.GetSize();
  // An empty file still gets a buffer of one byte, so the pointer passed on is valid.
  std::unique_ptr<uint8_t[]> locBytes(new uint8_t[locSize ? locSize : 1]);
  const bool locRead = locSize == 0 || locFile.Read(locBytes.get(), locSize);
  const bool locSwapped = (locFile.GetFlags() & KF_File::OPEN_SWAP_BYTES) != 0;
  locFile.Close();
  // A failed read is passed on as 0 bytes; the magic test then refuses it and sets error 4.
  return CreateFromBytes(aFileName, locBytes.get(), locRead ? locSize : 0, locSwapped, aModelName);
}

// Checks the header from front to back: magic, version, kind, payload size. A bad magic or version
// is logged and stored as error 4 or 5, while a wrong kind or a template mode other than 1 gives
// null without either. On success the caller holds the first reference.
ZA3D_ShadowTemplate* ZA3D_ShadowTemplate::CreateFromBytes(const char* aFileName, const uint8_t* someBytes,
                                                          uint32_t aSize, bool aSwappedFlag, const char* aModelName)
{
  char locText[1024];
  KC_ByteReader locReader(someBytes, aSize, aFileName, aSwappedFlag ? KC_ByteOrder::BIG : KC_ByteOrder::LITTLE);
  uint8_t locMagic[4] = {0, 0, 0, 0};
  if (!locReader.ReadBytes(locMagic, 4) || locMagic[0] != 'S' || locMagic[1] != 'D' || locMagic[2] != 'W')
  {
    snprintf(locText, sizeof(locText), "ARTTEAM: File: '%s' is not shadow file (.sdw)!", aFileName);
    KC_ERROR("%s", locText);
    SetLastError(4, locText);
    return nullptr;
  }
  const int locVersion = locMagic[3];
  if (locVersion < SDW_FIRST_VERSION || locVersion > SDW_LAST_VERSION)
  {
    snprintf(locText, sizeof(locText), "ZA3D_ShadowTemplate::Get '%s': Unsupported SDW version (v%d)!", aFileName,
             locVersion);
    KC_ERROR("%s", locText);
    SetLastError(5, locText);
    return nullptr;
  }
  uint32_t locKind = 0, locPayloadSize = 0;
  if (!locReader.ReadU32(locKind) || locKind != SDW_KIND_STENCIL || !locReader.ReadU32(locPayloadSize))
    return nullptr;
  static_assert(SDW_HEADER_BYTES == 12, "magic and version, kind, payload size");
  if (ZA3D_ShadowManager::ourTemplateMode != 1)
    return nullptr;

  ZA3D_ShadowStencilTemplate* locTemplate = new ZA3D_ShadowStencilTemplate();
  // The name must be set before Load, because Get recognises a LOD chain that leads back to this
  // template by its name.
  locTemplate->myName = aFileName;
  // Load is bounded by the bytes left in the reader, not by the payload size in the header.
  if (!locTemplate->Load(locReader.GetCurrent(), locReader.GetLeft(), locVersion, aModelName))
  {
    // Nobody else holds a reference yet, since Get refuses to hand out a template that is loading,
    // so it is deleted directly.
    delete locTemplate;
    return nullptr;
  }
  return locTemplate;
}

// Loads or shares the LOD template. On success the reference that Get returned is kept in
// myLodTemplate.
bool ZA3D_ShadowStencilTemplate::LinkLodTemplate(const char* aLodName, const char* aModelName)
{
  ZA3D_ShadowTemplate* locLod = ZA3D_ShadowTemplate::Get(aLodName, aModelName);
  if (!locLod)
    return false;
  if (locLod->myType != TYPE_STENCIL)
  {
    // The reference from Get is given back, because a template of another kind cannot be kept in
    // myLodTemplate.
    locLod->Release();
    return false;
  }
  myLodTemplate = static_cast<ZA3D_ShadowStencilTemplate*>(locLod);
  // Templates are shared by name, so a LOD used by several shadows has the one linked last as its
  // parent.
  myLodTemplate->myParent = this;
  return true;
}

// Reads the header and the bones, then fills in defaults, then derives normals and scales them.
// Defaults have to come before the normals, which take their length from myNormalLength. False
// leaves the template half filled, and CreateFromBytes deletes it.
bool ZA3D_ShadowStencilTemplate::Load(const uint8_t* someData, uint32_t aSize, int aVersion, const char* aModelName)
{
  KC_ByteReader locReader(someData, aSize, myName.GetString());
  const char* locModel = aModelName ? aModelName : "<null>";
  struct LoadingScope
  {
    // Holds a reference to myLoadingFlag and clears it in the destructor, so the early returns
    // below cannot leave the template marked as loading.
    bool& myFlag;
    explicit LoadingScope(bool& aFlag) : myFlag(aFlag) { myFlag = true; }
    ~LoadingScope() { myFlag = false; }
  } locScope(myLoadingFlag);

  bool locHasLodName = false;
  // Versions 2 and 3 have no such header: their data starts with the bone count, the shadow is
  // soft and the distances are left to the defaults below.
  if (aVersion < 4)
    mySoft = true;
  else
  {
    KC_String locLodName;
    uint32_t locSoft = 0, locFlags = 0;
    if (!locReader.ReadF32(myMaxDistance) || !locReader.ReadString(locLodName, SDW_MAX_STRING))
    {
      KC_ERROR("ARTTEAM: Broken .sdw belonging to krb '%s', %s - truncated header or LOD name without its end",
               locModel, myName.GetString());
      return false;
    }
    if (locLodName.GetLength() > 0)
    {
      // Remembered even when the link fails. The shadow then loads without a LOD, but its default
      // max distance is still the 100 of a shadow with one.
      locHasLodName = true;
      LinkLodTemplate(locLodName.GetString(), aModelName);
    }
    if (!locReader.ReadU32(locSoft) || !locReader.ReadU32(locFlags) || !locReader.ReadF32(mySoftDistance) ||
        !locReader.ReadF32(myNormalLength) || !locReader.ReadF32(myExtrusionLength))
    {
      KC_ERROR("ARTTEAM: Broken .sdw belonging to krb '%s', %s - truncated header", locModel, myName.GetString());
      return false;
    }
    mySoft = locSoft != 0;
    myForceCaps = (locFlags & FLAG_ALWAYS_CAPS) != 0;
    myNoAutomaticDistances = (locFlags & FLAG_NO_AUTOMATIC_DISTANCES) != 0;
    myPerBoneDistances = (locFlags & FLAG_PER_BONE_DISTANCES) != 0;
  }

  uint32_t locBoneCount = 0;
  if (!locReader.ReadU32(locBoneCount))
  {
    KC_ERROR("ARTTEAM: Broken .sdw belonging to krb '%s', %s - no bone count", locModel, myName.GetString());
    return false;
  }
  // Nothing is allocated for the count itself. A count that is too high ends in LoadBone, which
  // fails as soon as the bytes run out.
  for (uint32_t b = 0; b < locBoneCount; ++b)
    if (!LoadBone(locReader, aVersion, aModelName))
      return false;

  // Zero and negative values mean that nothing was given, here and for the three values below.
  if (myMaxDistance <= 0.0f)
    myMaxDistance = locHasLodName ? 100.0f : ZA3D_ShadowManager::GetDefaultShadowDistance();
  if (mySoftDistance <= 0.0f)
    mySoftDistance = 225.0f;
  if (myNormalLength <= 0.0f)
    myNormalLength = 8.0f;
  if (myExtrusionLength <= 0.0f)
    myExtrusionLength = 200.0f;
  // Version 4 files bring their own vertex normals, which LoadBone has already read.
  if (aVersion < 4 && mySoft)
    ComputeVertexNormals();
  if (ZA3D_ShadowManager* locManager = ZA3D_ShadowManager::GetInstance())
  {
    myCountedMemory = GetMemorySize();
    locManager->AddTemplateMemory(myCountedMemory);
  }
  // The default extrusion of 200 gives a factor of 1.25, which turns normals of length 8 into 10.
  // Read and computed normals are both scaled, and this must happen only once per load because it
  // changes them in place.
  const float locNormalScale = myExtrusionLength * 0.005f * 1.25f;
  for (int b = 0; b < myBones.Count(); ++b)
    if (KC_Vector3f* n = myBones[b]->myVertexNormals)
      for (int v = 0; v < myBones[b]->myNumVertices; ++v)
        n[v] *= locNormalScale;
  // The LOD shadow takes over the soft distance of the shadow that links it. Only the direct LOD
  // is set, not a LOD further down the chain.
  if (myLodTemplate && myLodTemplate->mySoftDistance != mySoftDistance)
    myLodTemplate->mySoftDistance = mySoftDistance;
  return true;
}

// Reads one bone in file order: name, vertices, edges, triangle normals, triangle indices and,
// from version 4, vertex normals. The values are checked once all arrays are in. The bone joins
// myBones only when everything has passed, so a failure leaves the list as it was.
bool ZA3D_ShadowStencilTemplate::LoadBone(KC_ByteReader& aReader, int aVersion, const char* aModelName)
{
  const char* locModel = aModelName ? aModelName : "<null>";
  const char* locFile = myName.GetString();
  std::unique_ptr<ZA3D_ShadowStencilBoneData> locBone(new ZA3D_ShadowStencilBoneData());
  ZA3D_ShadowStencilBoneData& b = *locBone;
  uint32_t locCount = 0;
  // Returns false itself, so a failed read can log and leave in one statement.
  auto locTruncated = [&](const char* aWhat) {
    KC_ERROR("ARTTEAM: Broken .sdw belonging to krb '%s', %s - %s", locModel, locFile, aWhat);
    return false;
  };

  if (!aReader.ReadString(b.myName, SDW_MAX_STRING))
    return locTruncated("bone name without its end");
  // The room is tested before the allocation: 1000 vertices need 12000 bytes left, otherwise a
  // damaged count could ask for a huge array.
  if (!aReader.ReadU32(locCount) || !aReader.HasRoomFor(locCount, SDW_VERTEX_BYTES))
    return locTruncated("vertex count beyond the file");
  if (locCount > uint32_t(MAX_BONE_VERTICES))
    return locTruncated("more than 32767 vertices in a bone");
  b.myNumVertices = int(locCount);
  b.myVertices = new KC_Vector3f[locCount ? locCount : 1];
  if (!locReadVectors(aReader, b.myVertices, b.myNumVertices))
    return locTruncated("truncated vertices");

  if (!aReader.ReadU32(locCount) || !aReader.HasRoomFor(locCount, SDW_EDGE_BYTES))
    return locTruncated("edge count beyond the file");
  b.myNumEdges = int(locCount);
  b.myEdges = new uint16_t[4 * uint64_t(locCount ? locCount : 1)];
  if (!locReadShorts(aReader, b.myEdges, 4 * b.myNumEdges))
    return locTruncated("truncated edges");

  // The normals of all triangles come first and their indices after them, so the room for both is
  // tested in one go at 18 bytes a triangle.
  if (!aReader.ReadU32(locCount) || !aReader.HasRoomFor(locCount, SDW_TRIANGLE_NORMAL_BYTES + SDW_TRIANGLE_BYTES))
    return locTruncated("triangle count beyond the file");
  b.myNumTriangles = int(locCount);
  b.myTriangleNormals = new KC_Vector3f[locCount ? locCount : 1];
  b.myTriangles = new uint16_t[3 * uint64_t(locCount ? locCount : 1)];
  if (!locReadVectors(aReader, b.myTriangleNormals, b.myNumTriangles) ||
      !locReadShorts(aReader, b.myTriangles, 3 * b.myNumTriangles))
    return locTruncated("truncated triangles");
  if (aVersion >= 4)
  {
    if (!aReader.HasRoomFor(uint32_t(b.myNumVertices), SDW_VERTEX_BYTES))
      return locTruncated("truncated vertex normals");
    b.myVertexNormals = new KC_Vector3f[b.myNumVertices ? b.myNumVertices : 1];
    // The result needs no test because the room for all normals was checked just before.
    locReadVectors(aReader, b.myVertexNormals, b.myNumVertices);
  }

  for (int t = 0; t < b.myNumTriangles; ++t)
  {
    // The check also writes to the array, turning denormals into 0, so it is more than a test.
    if (!locVerify(b.myTriangleNormals[t]))
    {
      KC_ERROR("ARTTEAM: Broken .sdw belonging to krb '%s', %s - bad poly normals", locModel, locFile);
      return false;
    }
    for (int c = 0; c < 3; ++c)
      if (b.myTriangles[3 * t + c] >= b.myNumVertices)
      {
        KC_ERROR("ARTTEAM: Broken .sdw belonging to krb '%s', %s - bad indices", locModel, locFile);
        return false;
      }
  }
  for (int v = 0; v < b.myNumVertices; ++v)
    if (!locVerify(b.myVertices[v]) || (b.myVertexNormals && !locVerify(b.myVertexNormals[v])))
    {
      KC_ERROR("ARTTEAM: Broken .sdw belonging to krb '%s', %s - bad vertex data", locModel, locFile);
      return false;
    }
  // The builders index triangles and vertices by the edges.
  for (int e = 0; e < b.myNumEdges; ++e)
  {
    // Entries 0 and 1 are triangles, 2 and 3 vertices. They are tested against different counts,
    // so a new field must not change this order.
    const uint16_t* locEdge = b.myEdges + 4 * e;
    if (locEdge[0] >= b.myNumTriangles || locEdge[1] >= b.myNumTriangles || locEdge[2] >= b.myNumVertices ||
        locEdge[3] >= b.myNumVertices)
    {
      KC_ERROR("ARTTEAM: Broken .sdw belonging to krb '%s', %s - bad edges", locModel, locFile);
      return false;
    }
  }

  // Ends up as the largest triangle or vertex count of a single bone: bones with 12 triangles and
  // 8 vertices, and 20 and 30, give 30.
  if (b.myNumTriangles > myElementMaximum)
    myElementMaximum = b.myNumTriangles;
  if (b.myNumVertices > myElementMaximum)
    myElementMaximum = b.myNumVertices;
  // Ownership passes from the unique_ptr to the list here; until this line a return frees the
  // bone.
  myBones.Add(locBone.release());
  return true;
}

// Adds up the normals of the triangles around a vertex, brings the sum to length 1 and stretches
// it to myNormalLength. Normals (0, 1, 0) and (1, 0, 0) with a length of 8 give about (5.66, 5.66,
// 0). It needs the indices LoadBone has checked and bones that have no vertex normals yet.
void ZA3D_ShadowStencilTemplate::ComputeVertexNormals()
{
  for (int i = 0; i < myBones.Count(); ++i)
  {
    ZA3D_ShadowStencilBoneData& b = *myBones[i];
    KC_ASSERT(b.myVertexNormals == nullptr);
    b.myVertexNormals = new KC_Vector3f[b.myNumVertices ? b.myNumVertices : 1];
    for (int v = 0; v < b.myNumVertices; ++v)
      b.myVertexNormals[v] = KC_Vector3f(0.0f, 0.0f, 0.0f);
    for (int t = 0; t < b.myNumTriangles; ++t)
      for (int c = 0; c < 3; ++c)
        b.myVertexNormals[b.myTriangles[3 * t + c]] += b.myTriangleNormals[t];
    for (int v = 0; v < b.myNumVertices; ++v)
    {
      KC_Vector3f& n = b.myVertexNormals[v];
      const float locLength = n.Length();
      // A vertex without triangles, or one whose normals cancel out, has a sum of 0; it stays 0
      // instead of being divided by its length.
      if (locLength > 0.0f)
        n *= 1.0f / locLength;
      n *= myNormalLength;
    }
  }
}

// Computes the size from the counts instead of asking the allocator. One bone with 8 vertices, 18
// edges and 12 triangles gives 104 + 192 + 144 + 216 + 36 = 692.
int ZA3D_ShadowStencilTemplate::GetMemorySize() const
{
  int locSize = 104;
  for (int i = 0; i < myBones.Count(); ++i)
  {
    const ZA3D_ShadowStencilBoneData& b = *myBones[i];
    // The 24 bytes of a vertex are its position and its normal, the 18 of a triangle its normal
    // and three indices.
    locSize += 24 * b.myNumVertices + 8 * b.myNumEdges + 18 * b.myNumTriangles + 36;
  }
  return locSize;
}
