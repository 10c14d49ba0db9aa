/*
 * Loads automatic prop types from a set document, with their meshes, weight maps and one shared
 * surface, and reports render statistics. Init() needs a loaded height map, because weight maps
 * are checked against its size. It runs ReadSet(), which takes every sub-type through
 * ReadSubType() and LoadVariations(), and then sorts the types from far to near. Some problems
 * leave out one type, while others, such as a missing model or a wrong mesh format, fail the whole
 * Init(). SetTypeColor() and RemoveUnderWrecks() later change the loaded types and weights in
 * place.
 */
#include "autoprop.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kr_mesh.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacetexturelist.h"
#include "kr_templateobject.h"
#include "kr_vertex.h"
#include "kr_vertexshader.h"
#include "syco_map.h"
#include "zek.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

AutoProp::GroundColorFunction AutoProp::ourGroundColorFunction = nullptr;
AutoProp* AutoProp::ourCurrent = nullptr;
// Shared by all instances and kept outside them, so StatsCommand() can show it even when there is
// no current instance.
int64_t AutoProp::ourMeshMemory = 0;

namespace
{
  const char* const locPropSurface = "surfaces/autoprop.sur";
  // LoadVariations() accepts a mesh only when its format equals this exactly; additional vertex
  // parts are refused too.
  const uint32_t locPropMeshFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_UV1;

  bool locEndsWithNoCase(const char* aText, const char* anEnd)
  {
    const size_t locLength = strlen(aText);
    const size_t locEndLength = strlen(anEnd);
    // The length test comes first so that the pointer cannot start before the text: "abc" against
    // ".tga" is 3 against 4 characters and gives false without a comparison.
    return locLength >= locEndLength && KC_StrCmpNoCase(aText + locLength - locEndLength, anEnd) == 0;
  }
}

// ---- Types and weight maps ------------------------------------------------------------------

AutoPropType::AutoPropType()
  : myVariations(nullptr), myNumVariations(0), myNumPropsOnTile(0), myDistributionType(EVEN), myWeightMapIndex(-1),
    myDrawType(0), myFadeDistance(0.0f), myFadeDistanceSq(0.0f), myInvFadeDistanceSq(0.0f),
    myFadeDistanceInYDir(0.0f), myInvFadeDistanceInYDirSq(0.5f), myFadeInDistanceSq(0.0f), myOrientationFlags(0),
    myUseGroundColorFlag(true), myIsAlphaTest(false), myColorTint{85, 85, 85}
{
  // An empty name until ReadSubType() fills it in.
  myName[0] = 0;
}

AutoPropType::~AutoPropType()
{
  // Each stored mesh carries the reference that LoadVariations() took with AddRef(), and this
  // gives it back. The count covers just the slots filled so far, so a type whose loading stopped
  // halfway is cleaned up correctly.
  for (int i = 0; i < myNumVariations; ++i)
    if (myVariations[i])
      myVariations[i]->Release();
  delete[] myVariations;
}

// The entry owns its image, so deleting the list in ~AutoProp() frees the weights as well.
AutoPropWeightMap::~AutoPropWeightMap() { delete myWeightMap; }

// ---- Construction -----------------------------------------------------------------------------

AutoProp::AutoProp()
  : myTypes(0, 8, false), myWeightMaps(0, 4, false), myBlendedInstances(new AutoPropInstance[MAX_INSTANCES]),
    myAlphaTestInstances(new AutoPropInstance[MAX_INSTANCES]), myNumBlendedInstances(0), myNumAlphaTestInstances(0),
    myMaxFadeDistance(0.0f), myMaxMeshRadius(0.0f), mySeedMultiplier(0), myAlphaTestValue(32),
    myPropSurfaceInstance(nullptr), myPropVertexShader(nullptr), myEvenPattern{}, myEvenOrder{}, myWorldSizeX(0.0f),
    myWorldSizeZ(0.0f), myMapSizeX(0), myMapSizeZ(0), myBatchVertices(new uint8_t[BATCH_VERTICES * DRAW_VERTEX_SIZE]),
    myBatchIndices(new uint16_t[BATCH_INDICES]), myBatchNumVertices(0), myBatchNumIndices(0), myStatsProps(0),
    myStatsVertices(0), myTextureMemory(0)
{
  // Counts the object itself; the destructor subtracts the same amount, so the total stays
  // balanced.
  ourMeshMemory += int64_t(sizeof(AutoProp));
}

AutoProp::~AutoProp()
{
  // Otherwise StatsCommand() would go on using a deleted object.
  if (ourCurrent == this)
    ourCurrent = nullptr;
  ourMeshMemory -= int64_t(sizeof(AutoProp));
  // Deleting the types also releases their meshes.
  myTypes.DeleteAll();
  myWeightMaps.DeleteAll();
  if (myPropSurfaceInstance)
    delete myPropSurfaceInstance;
  // The variant goes back to the default shader that made it, and only while that shader still
  // exists.
  if (myPropVertexShader && KR_VertexShader::GetDefaultShader())
    KR_VertexShader::GetDefaultShader()->ReleaseVariant(myPropVertexShader);
  delete[] myBlendedInstances;
  delete[] myAlphaTestInstances;
  delete[] myBatchVertices;
  delete[] myBatchIndices;
}

// Fills 13 fixed points of a unit tile and an order of 26 entries. The first half of the order is
// the table below and the second half is the same table backwards. Entry 0 is point 6, the centre
// (0.5, 0.5); entry 13 is point 11, the last of the table; entry 25 is point 6 again. A short run
// from the start therefore takes the centre first, then the four corners.
void AutoProp::SetupEvenPattern()
{
  static const float locPoints[NUM_EVEN_POINTS][2] = {
    {0.15f, 0.15f}, {0.5f, 0.15f}, {0.85f, 0.15f}, {0.33f, 0.33f}, {0.66f, 0.33f}, {0.15f, 0.5f}, {0.5f, 0.5f},
    {0.85f, 0.5f},  {0.33f, 0.66f}, {0.66f, 0.66f}, {0.15f, 0.85f}, {0.5f, 0.85f}, {0.85f, 0.85f}};
  static const int locOrder[NUM_EVEN_POINTS] = {6, 0, 2, 10, 12, 3, 8, 9, 4, 5, 7, 1, 11};
  for (int i = 0; i < NUM_EVEN_POINTS; ++i)
  {
    myEvenPattern[i][0] = locPoints[i][0];
    myEvenPattern[i][1] = locPoints[i][1];
    myEvenOrder[i] = locOrder[i];
    myEvenOrder[NUM_EVEN_POINTS + i] = locOrder[NUM_EVEN_POINTS - 1 - i];
  }
}

// ---- Init -----------------------------------------------------------------------------------

bool AutoProp::Init(const AutoPropCreateData* someCreateData)
{
  if (!someCreateData)
  {
    KC_DEBUG("aCreateData == NULL");
    return false;
  }
  // A map without a prop file is an ordinary case: a debug line is written and no error.
  if (someCreateData->mySetFile.IsEmpty())
  {
    KC_DEBUG("no autoprop file defined, ignoring...");
    return false;
  }
  Zek* locDocument = Zek::Create(someCreateData->mySetFile.GetString(), false);
  if (!locDocument)
  {
    KC_DEBUG("failed to find autoprop TYPE SET file (%s)", someCreateData->mySetFile.GetString());
    return false;
  }
  // The set is part of the document, so every later exit has to delete the document, and only
  // after the set is no longer read.
  const Zek* locSet = locDocument->GetMember(someCreateData->mySetName.GetString(), 2);
  if (!locSet)
  {
    KC_DEBUG("failed get autoprop set (%s)", someCreateData->mySetName.GetString());
    delete locDocument;
    return false;
  }
  KC_ASSERT_TEXT(someCreateData->myNumAutoPropTypes <= AutoPropCreateData::MAX_TYPES,
                 "aCreateData->myNumAutoPropTypes <= 32");

  // Checked before any type is read, because AddUniqueWeightmap() compares each weight map with
  // the map size stored below.
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  if (!locMap || !locMap->GetHeightMap())
  {
    KC_ERROR("The automatic props of set %s could not be set up: no height map is loaded",
             someCreateData->mySetName.GetString());
    delete locDocument;
    return false;
  }
  myMapSizeX = locMap->GetHeightMapSize().x;
  myMapSizeZ = locMap->GetHeightMapSize().z;
  // Samples lie 3 units apart and n samples span n - 1 gaps: 513 samples give 512 * 3 = 1536.
  myWorldSizeX = float(myMapSizeX - 1) * 3.0f;
  myWorldSizeZ = float(myMapSizeZ - 1) * 3.0f;
  SetupEvenPattern();
  // Without a default shader the variant stays null and loading still goes on.
  if (KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader())
  {
    // A variant from an earlier Init() is kept, since the destructor releases only one.
    if (!myPropVertexShader)
    {
      KR_VertexShaderSetupData locSetup;
      locSetup.myVertexFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1;
      locSetup.myDiffuseRGB = 1;
      myPropVertexShader = locShader->CreateVariant(locSetup);
    }
  }

  const bool locRead = ReadSet(*locSet, *someCreateData);
  // Deleted on success and failure alike, before the result is looked at.
  delete locDocument;
  if (!locRead)
    return false;

  mySeedMultiplier = 13;
  // Types are appended in the order of the entries, so sorting has to wait until all of them are
  // in.
  SortTypesByFadeDistance();
  return true;
}

// Each named entry is looked up in the set, and every sub-type below it becomes an AutoPropType of
// its own with the entry's name, weight map and tint. Entries with no name or an unknown one are
// skipped. False stops the whole Init().
bool AutoProp::ReadSet(const Zek& aSet, const AutoPropCreateData& someCreateData)
{
  const Zek* locTypes = aSet.GetMember("myAutoPropTypes", 2);
  // The version's value is not read; a set is taken as the old format when the member is missing.
  if (!aSet.GetMember("myVersion", 2) || !locTypes)
  {
    KC_DEBUG("AutoProp::Init: OLD autoprop format, ignored!");
    return false;
  }
  myCompositeTexture = aSet.GetMemberValue("myCompositeTexture", 2);
  // Both endings are four characters long, so "props/grass.dds" becomes "props/grass".
  // LoadVariations() compares this name with the texture names of the models.
  if (locEndsWithNoCase(myCompositeTexture.GetString(), ".tga") ||
      locEndsWithNoCase(myCompositeTexture.GetString(), ".dds"))
    myCompositeTexture = KC_String(myCompositeTexture.GetString(), myCompositeTexture.GetLength() - 4);
  // The value set by the constructor, 32, stays when the set does not give one.
  if (aSet.GetMember("myAlphaTestValue", 2))
    myAlphaTestValue = aSet.GetMemberValueInt("myAlphaTestValue", 2);

  // Init() asserts the same limit; this cut keeps the loop inside myEntries even where the assert
  // does not stop the program.
  uint32_t locNumEntries = someCreateData.myNumAutoPropTypes;
  if (locNumEntries > AutoPropCreateData::MAX_TYPES)
    locNumEntries = AutoPropCreateData::MAX_TYPES;
  for (uint32_t e = 0; e < locNumEntries; ++e)
  {
    const AutoPropEntry& locEntry = someCreateData.myEntries[e];
    if (locEntry.myTypeName.IsEmpty())
      continue;
    const Zek* locType = locTypes->GetMember(locEntry.myTypeName.GetString(), 2);
    if (!locType)
    {
      KC_DEBUG("AutoProp::Init(): AutoPropType (%s) not found in set file!", locEntry.myTypeName.GetString());
      continue;
    }
    const Zek* locSubTypes = locType->GetMember("mySubAutoPropTypes", 2);
    const int locNumSubTypes = locSubTypes ? locSubTypes->GetNumMembers() : 0;
    for (int s = 0; s < locNumSubTypes; ++s)
    {
      const Zek* locSubType = locSubTypes->GetMember((unsigned)s);
      if (!locSubType)
        continue;
      AutoPropType* locNew = new (std::nothrow) AutoPropType;
      if (!locNew)
      {
        KC_ERROR("Auto-prop type %s could not be made: out of memory", locEntry.myTypeName.GetString());
        return false;
      }
      // ReadSubType() clears this to drop one type; its return value is for failures that end
      // everything.
      bool locKeep = true;
      if (!ReadSubType(*locSubType, locEntry, &locKeep, locNew))
      {
        delete locNew;
        return false;
      }
      // Only kept types count towards the limit, so a type that was left out takes no place.
      if (locKeep && myTypes.Count() >= MAX_PROP_TYPES)
      {
        KC_ERROR("Auto-prop type %s is left out: the set already has %d types", locNew->myName, int(MAX_PROP_TYPES));
        locKeep = false;
      }
      // Until Add() succeeds the new type belongs to this loop, so it is deleted here.
      if (!locKeep || !myTypes.Add(locNew))
      {
        delete locNew;
        continue;
      }
      // Raised only for types that are in the list, so a dropped type cannot widen the distance.
      if (locNew->myFadeDistance > myMaxFadeDistance)
        myMaxFadeDistance = locNew->myFadeDistance;
    }
  }
  return true;
}

// False when the whole Init fails; *aKeepFlag false leaves only this type out.
bool AutoProp::ReadSubType(const Zek& aSubType, const AutoPropEntry& anEntry, bool* aKeepFlag, AutoPropType* aType)
{
  // Names that do not fit are cut.
  snprintf(aType->myName, sizeof(aType->myName), "%s", anEntry.myTypeName.GetString());
  // An entry without a weight map is left out silently; a map that is named but cannot be used is
  // reported below.
  if (anEntry.myWeightMapFile.IsEmpty())
  {
    *aKeepFlag = false;
    return true;
  }
  // Types naming the same file get the same index and share one image.
  aType->myWeightMapIndex = AddUniqueWeightmap(anEntry.myWeightMapFile.GetString());
  if (aType->myWeightMapIndex == -1)
  {
    KC_ERROR("Auto-prop type %s is left out: its weight map %s cannot be used", aType->myName,
             anEntry.myWeightMapFile.GetString());
    *aKeepFlag = false;
    return true;
  }
  aType->myColorTint[0] = anEntry.myTintRed;
  aType->myColorTint[1] = anEntry.myTintGreen;
  aType->myColorTint[2] = anEntry.myTintBlue;
  aType->myUseGroundColorFlag = anEntry.myUseGroundColorFlag != 0;

  // The conversion to unsigned makes a negative number huge, so -1 ends at the upper limit like
  // any other value that is too large.
  const unsigned locDensity = unsigned(aSubType.GetMemberValueInt("myNumPropsOnTile", 2));
  aType->myNumPropsOnTile =
    locDensity > unsigned(AutoPropType::MAX_PROPS_ON_TILE) ? unsigned(AutoPropType::MAX_PROPS_ON_TILE) : locDensity;
  const float f = aSubType.GetMemberValueFloat("myFadeDistance", 2);
  aType->myFadeDistance = f;
  aType->myFadeDistanceSq = f * f;
  aType->myInvFadeDistanceSq = 1.0f / (f * f);
  float fy = aSubType.GetMemberValueFloat("myFadeDistanceInYDir", 2);
  // The vertical distance never exceeds the general one, and a missing, zero or negative value
  // takes the general one. With a fade distance of 50, a value of 80 or 0 becomes 50, while 20
  // stays 20.
  if (fy > f || fy <= 0.0f)
    fy = f;
  aType->myFadeDistanceInYDir = fy;
  aType->myInvFadeDistanceInYDirSq = 1.0f / (fy * fy);
  // When the member is absent, the squared distance keeps the constructor's 0.
  if (aSubType.GetMember("myFadeInDistance", 2))
  {
    const float locFadeIn = aSubType.GetMemberValueFloat("myFadeInDistance", 2);
    aType->myFadeInDistanceSq = locFadeIn * locFadeIn;
  }
  const char* locDrawType = aSubType.GetMemberValue("myDrawType", 2);
  // Only the exact text "NORMAL" gives 0; a missing or different text gives 1.
  aType->myDrawType = locDrawType && strcmp(locDrawType, "NORMAL") == 0 ? 0 : 1;
  aType->myOrientationFlags = 0;
  if (aSubType.GetMemberValueInt("myAlightToCameraHeading", 2))
    aType->myOrientationFlags |= AutoPropType::TURN_TO_CAMERA_HEADING;
  if (aSubType.GetMemberValueInt("myAlightToCameraPitch", 2))
    aType->myOrientationFlags |= AutoPropType::TILT_TO_CAMERA_PITCH;
  if (aSubType.GetMemberValueInt("myAlignToTerrainNormal", 2))
    aType->myOrientationFlags |= AutoPropType::ALIGN_TO_TERRAIN_NORMAL;
  // The comparison is case-sensitive, and a missing or unknown text falls back to EVEN.
  const char* locDistribution = aSubType.GetMemberValue("myDistributionType", 2);
  if (locDistribution && strcmp(locDistribution, "SPREAD") == 0)
    aType->myDistributionType = AutoPropType::SPREAD;
  else if (locDistribution && strcmp(locDistribution, "SNAP") == 0)
    aType->myDistributionType = AutoPropType::SNAP;
  else
    aType->myDistributionType = AutoPropType::EVEN;
  // SNAP has its own limit on top of the general one, so this has to follow the reading of both
  // the density and the distribution.
  if (aType->myDistributionType == AutoPropType::SNAP && aType->myNumPropsOnTile > unsigned(AutoPropType::MAX_SNAP_PROPS))
    aType->myNumPropsOnTile = AutoPropType::MAX_SNAP_PROPS;
  const char* locSurfaceType = aSubType.GetMemberValue("mySurfaceType", 2);
  aType->myIsAlphaTest = locSurfaceType && KC_StrCmpNoCase(locSurfaceType, "ALPHA_TEST") == 0;
  return LoadVariations(aSubType, aType, aKeepFlag);
}

// Loads each variation's model, keeps a reference to its mesh and lets the model go. The first
// model also supplies the textures of the surface that all props share. On a false result or a
// cleared keep flag, the caller deletes the type, which releases the meshes stored so far.
bool AutoProp::LoadVariations(const Zek& aSubType, AutoPropType* aType, bool* aKeepFlag)
{
  const Zek* locFiles = aSubType.GetMember("myVariationFiles", 2);
  const int locCount = locFiles ? locFiles->GetNumMembers() : 0;
  if (locCount <= 0)
  {
    KC_ERROR("Auto-prop type %s is left out: it has no variation files", aType->myName);
    *aKeepFlag = false;
    return true;
  }
  // The trailing parentheses set every slot to null.
  aType->myVariations = new (std::nothrow) KR_Mesh*[locCount]();
  if (!aType->myVariations)
  {
    KC_ERROR("Auto-prop type %s could not keep %d variations: out of memory", aType->myName, locCount);
    return false;
  }
  for (int k = 0; k < locCount; ++k)
  {
    const Zek* locFile = locFiles->GetMember((unsigned)k);
    const char* locName = locFile ? locFile->GetValue() : "";
    if (!locName)
      locName = "";
    // From here on the model is held, and each way out of this pass has to release it once.
    KR_TemplateObject* locModel = KR_TemplateObject::GetTemplate(locName);
    if (!locModel)
    {
      KC_ERROR("REZUVID: Autoprop: Failed to get model: %s.", locName);
      return false;
    }
    // The model's first bone with a mesh carries the prop.
    const KR_TemplateBone* locBone = nullptr;
    // The loop ends at the first hit because locBone is then set; a model without any mesh leaves
    // it null.
    for (int b = 0; b < locModel->GetNumBones() && !locBone; ++b)
      if (locModel->GetBone(b).myMesh)
        locBone = &locModel->GetBone(b);
    KR_Mesh* locMesh = locBone ? locBone->myMesh : nullptr;
    const char* locFirstTexture = locBone && locBone->myDefaultTextures.Count() &&
                                      locBone->myDefaultTextures[0].myNames.Count()
                                    ? locBone->myDefaultTextures[0].myNames[0].GetString()
                                    : "";
    // The surface is made once, by the first model that gets here. Later models are drawn with it
    // too, so a different first texture brings a warning but does not stop the loading.
    if (!myPropSurfaceInstance)
    {
      if (!CreatePropSurface(locBone, locName))
      {
        locModel->Release();
        return false;
      }
    }
    else if (KC_StrCmpNoCase(locFirstTexture, myCompositeTexture.GetString()) != 0)
    {
      KC_DEBUG("WARNING: AutoProp::Init(): Autoprop use different texture than composite texture in zek file (%s)!",
               locName);
    }
    // Vertices of another layout or size could not be read as prop vertices, so this fails the
    // whole Init() and not just the type.
    if (!locMesh || locMesh->myVertexFormat != locPropMeshFormat || locMesh->myVertexSize != MESH_VERTEX_SIZE)
    {
      KC_ERROR("REZUVID: AutoProp (%s) Has wrong SURFACE or MESH (mesh->myVertexFormat != (KR_VERTEXFLAG_XYZ | "
               "KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_UV1))",
               locName);
      locModel->Release();
      return false;
    }
    // A mesh that does not fit one batch could never be drawn.
    if (locMesh->myNumTotalVerts > BATCH_VERTICES || locMesh->myNumTotalIndices > BATCH_INDICES)
    {
      KC_ERROR("Auto-prop type %s is left out: model %s has %d vertices and %d indices, more than a batch of %d and "
               "%d holds",
               aType->myName, locName, locMesh->myNumTotalVerts, locMesh->myNumTotalIndices, int(BATCH_VERTICES),
               int(BATCH_INDICES));
      locModel->Release();
      *aKeepFlag = false;
      return true;
    }
    // The type's own reference is taken before the model is released, so the mesh survives even if
    // the model is freed.
    locMesh->AddRef();
    locModel->Release();
    locMesh->SortTriangles(0, KC_Vector3f(0.0f, -1.0f, 0.0f), nullptr);
    // The count rises only with a stored mesh, which keeps the slots below it non-null.
    aType->myVariations[aType->myNumVariations++] = locMesh;
    // Tracks the largest radius over the meshes of all types, not per type.
    const float locRadius = locMesh->GetBoundingRadius();
    if (locRadius > myMaxMeshRadius)
      myMaxMeshRadius = locRadius;
  }
  return true;
}

// Copies the bone's texture lists into the form the surface call takes. A null bone or one without
// lists skips that call, so the instance stays null and the error below is reported.
bool AutoProp::CreatePropSurface(const KR_TemplateBone* aBone, const char* aModelName)
{
  KC_GrowingArray<KR_SurfaceTextureList> locLists(0, 4);
  const int locNumLists = aBone ? aBone->myDefaultTextures.Count() : 0;
  locLists.SetCount(locNumLists);
  for (int i = 0; i < locNumLists; ++i)
  {
    const KR_TextureList& locSource = aBone->myDefaultTextures[i];
    // The pointers refer to the bone's own strings, so the caller releases the model only after
    // this method returns.
    KC_GrowingArray<const char*> locNames(locSource.myNames.Count(), 8, false);
    for (const KC_String& n : locSource.myNames)
      locNames.Add(n.GetString());
    locLists[i].myKind = int(locSource.myKind);
    locLists[i].SetTextureNames(locNames.GetBuffer(), locNames.Count());
    locLists[i].myAnimationRate = locSource.myAnimationScale;
  }
  if (locNumLists)
    myPropSurfaceInstance = KR_Surface::GetInstanceByName(locPropSurface, locNumLists, locLists.GetBuffer());
  if (!myPropSurfaceInstance)
  {
    KC_ERROR("REZUVID: Autoprop texture for model %s missing or surfance/autoprop.sur missing", aModelName);
    return false;
  }
  return true;
}

// Orders the types by falling fade distance. Distances 40, 60, 50 become 60, 40, 50 and then 60,
// 50, 40 in the first pass; the second pass swaps nothing and ends the loop.
void AutoProp::SortTypesByFadeDistance()
{
  // Neighbour swaps while a later type is strictly farther: equal distances
  // keep their order.
  bool locSwapped = true;
  while (locSwapped)
  {
    locSwapped = false;
    for (int i = 0; i + 1 < myTypes.Count(); ++i)
    {
      if (myTypes[i + 1]->myFadeDistance > myTypes[i]->myFadeDistance)
      {
        AutoPropType* locType = myTypes[i];
        myTypes[i] = myTypes[i + 1];
        myTypes[i + 1] = locType;
        locSwapped = true;
      }
    }
  }
}

// Returns the index of the map with this file name, loading it on first use, or -1 when it cannot
// be used. A failed load is not remembered, so another entry with the same name tries again.
int AutoProp::AddUniqueWeightmap(const char* aFileName)
{
  for (int i = 0; i < myWeightMaps.Count(); ++i)
    if (myWeightMaps[i]->myFileName == aFileName)
      return i;
  KC_ImageFactory* locFactory = KC_ImageFactory::GetInstance();
  KC_Image* locImage = locFactory ? locFactory->Load(aFileName, 8) : nullptr;
  if (!locImage)
  {
    KC_DEBUG("AutoProp::Init(): Prop appearance map %s not found.", aFileName);
    return -1;
  }
  // The placing reads one byte per height-map sample.
  if (int(locImage->GetWidth()) != myMapSizeX || int(locImage->GetHeight()) != myMapSizeZ ||
      locImage->GetBitDepth() != 8 || !locImage->GetData())
  {
    // A map of another size would be read at the wrong places or beyond its end, so it is refused
    // and not scaled.
    KC_ERROR("Weight map %s is %u x %u at %u bits; the props need %d x %d at 8 bits", aFileName,
             locImage->GetWidth(), locImage->GetHeight(), locImage->GetBitDepth(), myMapSizeX, myMapSizeZ);
    delete locImage;
    return -1;
  }
  AutoPropWeightMap* locMap = new (std::nothrow) AutoPropWeightMap;
  // The image is handed over only after the entry is in the list, which is why the failure path
  // frees the two separately.
  if (!locMap || !myWeightMaps.Add(locMap))
  {
    KC_ERROR("Weight map %s could not be kept: out of memory", aFileName);
    delete locMap;
    delete locImage;
    return -1;
  }
  locMap->myWeightMap = locImage;
  locMap->myFileName = aFileName;
  // Entries are only appended, so an index already given to a type stays valid.
  return myWeightMaps.Count() - 1;
}

// ---- Editor and darkening -------------------------------------------------------------------

bool AutoProp::SetTypeColor(const char* aName, int aRed, int aGreen, int aBlue, bool aUseGroundColorFlag)
{
  bool locFound = false;
  for (int i = 0; i < myTypes.Count(); ++i)
  {
    AutoPropType* t = myTypes[i];
    if (KC_StrCmpNoCase(t->myName, aName ? aName : "") != 0)
      continue;
    t->myColorTint[0] = aRed;
    t->myColorTint[1] = aGreen;
    t->myColorTint[2] = aBlue;
    t->myUseGroundColorFlag = aUseGroundColorFlag;
    locFound = true;
  }
  return locFound;
}

// Clears the prop weights under the mask, but only in tiles whose flag is set. The mask must have
// one byte per weight sample, in the same row order. The weights are overwritten in the loaded
// images, so cleared places stay bare until the maps are loaded again.
void AutoProp::RemoveUnderWrecks(const uint8_t* aMask, int aWidth, int aHeight, float aCellSize,
                                 const uint8_t* someTileFlags, int aTilesPerSide, int aTileSize)
{
  if (!aMask || !someTileFlags || aWidth <= 0 || aHeight <= 0 || aTilesPerSide <= 0 || aTileSize <= 0)
    return;
  for (int w = 0; w < myWeightMaps.Count(); ++w)
  {
    KC_Image* locMap = myWeightMaps[w]->myWeightMap;
    KC_ASSERT_TEXT(int(locMap->GetWidth()) == aWidth && int(locMap->GetHeight()) == aHeight,
                   "weightmap->myWeightMap->GetWidth() == aMapSize.x && weightmap->myWeightMap->GetHeight() == "
                   "aMapSize.z");
    // The assert above states the rule; this test skips an image of another size, where the shared
    // index would point to the wrong sample.
    if (int(locMap->GetWidth()) != aWidth || int(locMap->GetHeight()) != aHeight)
      continue;
    uint8_t* locWeights = locMap->GetData();
    for (int tz = 0; tz < aTilesPerSide; ++tz)
    {
      for (int tx = 0; tx < aTilesPerSide; ++tx)
      {
        if (!someTileFlags[tz * aTilesPerSide + tx])
          continue;
        // With a tile size of 8, tile (2, 1) covers x 16 to 23 and z 8 to 15. The extra bounds cut
        // off tiles that reach past the edge of the map.
        for (int z = tz * aTileSize; z < (tz + 1) * aTileSize && z < aHeight; ++z)
        {
          for (int x = tx * aTileSize; x < (tx + 1) * aTileSize && x < aWidth; ++x)
          {
            const int locIndex = z * aWidth + x;
            // A mask value of 32 leaves the weight as it is; 33 clears it.
            if (aMask[locIndex] > 32)
              locWeights[locIndex] = 0;
          }
        }
      }
    }
  }
}

void AutoProp::GetStatsText(char* aBuffer, int aBufferSize) const
{
  if (!aBuffer || aBufferSize <= 0)
    return;
  // The text is cut to the buffer and always ends with a zero; the byte counts are divided by
  // 1048576 to give megabytes.
  snprintf(aBuffer, size_t(aBufferSize), "AutoProps: rendered props: %d (verts: %d) MeshMem(%.1fmb) TexMem(%.2fmb)",
           myStatsProps, myStatsVertices, double(ourMeshMemory) / 1048576.0, double(myTextureMemory) / 1048576.0);
}

bool AutoProp::StatsCommand(char* aBuffer, int aBufferSize)
{
  // With no current instance the text has the same layout with zero counts, while the mesh memory
  // still comes from the shared counter. The result is true either way.
  if (!ourCurrent)
  {
    if (aBuffer && aBufferSize > 0)
      snprintf(aBuffer, size_t(aBufferSize), "AutoProps: rendered props: 0 (verts: 0) MeshMem(%.1fmb) TexMem(0.00mb)",
               double(ourMeshMemory) / 1048576.0);
    return true;
  }
  ourCurrent->GetStatsText(aBuffer, aBufferSize);
  return true;
}
