#include "zavedmap.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kr_math.h"
#include "velmtype.h"
#include "zavo_getyobject.h"
#include "zaveddatabase.h"
#include "zavedheightmapfile.h"
#include "zavedproblemhandler.h"

#include <cstring>
#include <new>

using namespace ZavedHeightmapLayout;

namespace
{
  // Problem codes of the logical map.
  enum
  {
    OPERATION_LOGICAL_MAP = 7,
    OPERATION_SAVING_HEIGHTMAP = 13,
    REASON_OUT_OF_MEMORY = 2,
    REASON_VELM_MEMBER_MISSING = 8,
    REASON_OPEN_FAILED = 41,
    REASON_WRITE_FAILED = 42,
    REASON_SET_ENVIRONMENT_FAILED = 51,
    SOLUTION_BUG = 1,
    SOLUTION_LATEST_VERSION = 3,
    SOLUTION_CHECK_DISK = 4,
  };

  // Walking step along a segment: half a sample spacing.
  constexpr float locStepLength = 1.5f;
  // Ten parts of a 1.5 unit step place a hit to within about 0.15 world units.
  constexpr int locRefinementSteps = 10;

  // Null, empty text and the literal "<empty>" all count as nothing set. SetEnvironmentData and
  // AddHeightOverride use the same test for a number and a model name.
  bool locIsNoFile(const char* aText)
  {
    return !aText || !aText[0] || strcmp(aText, "<empty>") == 0;
  }

  // A number member of the light; false (with an error) when it is missing.
  bool locReadFloat(VelmType* anInstance, const char* aName, float& anOut)
  {
    // A missing member leaves anOut as the caller set it. SetEnvironmentData chains these calls
    // with &&, so the first missing member ends the reading and is the one that gets logged.
    VelmType* locMember = anInstance->FindMember(aName);
    if (!locMember)
    {
      KC_ERROR("The directional light has no member '%s'", aName);
      return false;
    }
    anOut = (float)KC_AtoF(locMember->GetValue());
    return true;
  }
}

ZavedMap::ZavedMap() : myExportHeights(nullptr)
{
  // The editor's map is the one game-common map while it lives.
  ourInstance = this;
  myRefCount = 1;
}

ZavedMap::~ZavedMap()
{
  // The overrides are taken out through RemoveGetYObject, which needs a working map, so this comes
  // before anything else is torn down.
  RemoveHeightOverrides();
  if (ourInstance == this)
    ourInstance = nullptr;
  delete[] myExportHeights;
}

ZavedMap* ZavedMap::Create(VelmType* aMapData, ZavedDatabase* aDatabase)
{
  // The constructor takes over ourInstance without asking, so the check has to come before the
  // new; otherwise an existing map would lose its place as the one instance.
  if (SYCO_Map::GetInstance())
  {
    KC_ERROR("Cannot create the editor's map: a game-common map exists already");
    return nullptr;
  }
  ZavedMap* locMap = new (std::nothrow) ZavedMap();
  if (!locMap)
  {
    KC_ERROR("Cannot create the editor's map: out of memory");
    return nullptr;
  }
  // Deleting the half-built map also clears ourInstance in the destructor, so a later Create is
  // not refused because of this failure.
  if (!locMap->Init(aMapData, aDatabase))
  {
    delete locMap;
    return nullptr;
  }
  return locMap;
}

bool ZavedMap::Init(VelmType* aMapData, ZavedDatabase* aDatabase)
{
  // Kept as a plain pointer and used again by AddHeightOverride, so the database has to outlive
  // the map's last override build.
  myDatabase = aDatabase;
  VelmType* locEnvironment = aMapData ? aMapData->FindMember("myEnvironment") : nullptr;
  if (!locEnvironment)
  {
    ZavedAddError(0, OPERATION_LOGICAL_MAP, REASON_VELM_MEMBER_MISSING, SOLUTION_LATEST_VERSION, nullptr, true);
    KC_ERROR("Failed to find environment");
    return false;
  }
  if (!SetEnvironmentData(locEnvironment))
  {
    KC_ERROR("Failed to find environment");
    ZavedAddError(0, OPERATION_LOGICAL_MAP, REASON_SET_ENVIRONMENT_FAILED, SOLUTION_LATEST_VERSION, nullptr, true);
    return false;
  }
  // A missing member, empty text and "<empty>" all lead to a flat grid. A file that is named but
  // cannot be loaded fails Init instead, so a broken reference does not turn into a flat map
  // unnoticed.
  VelmType* locFileMember = aMapData->FindMember("myHeightMapFile");
  const char* locFile = locFileMember ? locFileMember->GetValue() : nullptr;
  if (!locIsNoFile(locFile))
  {
    if (!LoadHeightmap(locFile))
    {
      KC_ERROR("Failed to load heightmap '%s'", locFile);
      return false;
    }
  }
  else if (!CreateFlatHeightmap())
  {
    KC_ERROR("Failed to generate heightmap");
    return false;
  }
  // Freed first so that a second Init does not leak the buffer. If the new allocation fails the
  // pointer is null, and GetExportHeightmap then returns null.
  delete[] myExportHeights;
  myExportHeights = new (std::nothrow) uint16_t[(size_t)SIDE * SIDE];
  if (!myExportHeights)
  {
    KC_ERROR("Failed to allocate the export heightmap");
    return false;
  }
  // Comes last, when the light and the visible heights are both in place.
  if (!BuildShadowHeightMap())
  {
    KC_ERROR("Failed to build the shadow heightmap");
    return false;
  }
  return true;
}

bool ZavedMap::CreateFlatHeightmap()
{
  // Allocated before anything is touched, so running out of memory leaves the present grid in use.
  uint16_t* locHeights = new (std::nothrow) uint16_t[(size_t)SIDE * SIDE];
  if (!locHeights)
    return false;
  memset(locHeights, 0, sizeof(uint16_t) * SIDE * SIDE);
  // The hierarchical map was set up from the old grid, so it is reset before that grid is freed.
  myHierarchicalHeightMap.Reset();
  delete[] myHeightMap;
  myHeightMap = locHeights;
  myHeightMapSize = SizeI{SIDE, SIDE};
  // The sample area counts 513 samples and the world size the 512 gaps between them: with a
  // spacing of 3 units that is 1539 against 1536.
  mySampleAreaSize = SizeF{SIDE * SAMPLE_SPACING, SIDE * SAMPLE_SPACING};
  myWorldSize = SizeF{(SIDE - 1) * SAMPLE_SPACING, (SIDE - 1) * SAMPLE_SPACING};
  myHierarchicalHeightMap.Init(myHeightMap, SIDE, SIDE, myWorldSize.x, myWorldSize.z);
  return true;
}

// Everything is read into locals first, and myLights and myWaterLevel change only after the last
// check has passed. A failed call therefore leaves the previous light and water level in force.
bool ZavedMap::SetEnvironmentData(VelmType* anEnvironment)
{
  VelmType* locLight = anEnvironment ? anEnvironment->FindMember("myDirectionalLight") : nullptr;
  Light locRecord;
  locRecord.myDirection = KC_Vector3f(0.0f, 0.0f, 0.0f);
  locRecord.myOverbrightFactor = 0.0f;
  // The type is checked before any member is read; a light of another type gets its own message
  // and then takes the common failure path below.
  bool locRead = locLight && strcmp(locLight->GetTypeName(), "ZavedLight") == 0;
  if (locLight && !locRead)
    KC_ERROR("The directional light is of type '%s', not ZavedLight", locLight->GetTypeName());
  float locHeading = 0.0f;
  float locElevation = 0.0f;
  float locColor[3] = {0.0f, 0.0f, 0.0f};
  locRead = locRead && locReadFloat(locLight, "myDirection", locHeading) &&
            locReadFloat(locLight, "myElevation", locElevation) && locReadFloat(locLight, "myColor.myR", locColor[0]) &&
            locReadFloat(locLight, "myColor.myG", locColor[1]) && locReadFloat(locLight, "myColor.myB", locColor[2]);
  if (!locRead)
  {
    KC_ERROR("Failed to add directional light");
    return false;
  }
  KR_MathUtil::GetDirectionFromAngles(locRecord.myDirection, locHeading, locElevation);
  // Colours are stored as 0 to 255 and used as 0 to 1: 255 becomes 1.0 and 51 becomes 0.2. Values
  // outside that range are not clamped.
  for (int i = 0; i < 3; ++i)
    locRecord.myColor[i] = locColor[i] * (1.0f / 255.0f);
  VelmType* locOverbright = locLight->FindMember("myOverbrightFactor");
  const char* locOverbrightText = locOverbright ? locOverbright->GetValue() : nullptr;
  // The overbright factor is optional, unlike the members above: when it is missing, empty or
  // "<empty>" the light gets 0.75.
  locRecord.myOverbrightFactor = locIsNoFile(locOverbrightText) ? 0.75f : (float)KC_AtoF(locOverbrightText);

  VelmType* locWater = anEnvironment->FindMember("myWaterLevel");
  if (!locWater)
  {
    KC_ERROR("The environment has no member 'myWaterLevel'");
    return false;
  }
  // An array of one, because myLights is released with delete[].
  Light* locLights = new (std::nothrow) Light[1];
  if (!locLights)
  {
    KC_ERROR("Failed to add directional light");
    return false;
  }
  locLights[0] = locRecord;
  delete[] myLights;
  myLights = locLights;
  myNumLights = 1;
  myWaterLevel = (float)KC_AtoF(locWater->GetValue());
  return true;
}

// Replaces only the visible grid and its hierarchical map. The invisible heights keep their old
// samples until BuildInvisibleHeightmap runs again.
bool ZavedMap::LoadHeightmap(const char* aFileName)
{
  // Loaded aside first, so that a file that cannot be used loses nothing.
  const SizeI locOldSize = myHeightMapSize;
  const SizeF locOldArea = mySampleAreaSize;
  const SizeF locOldWorld = myWorldSize;
  uint16_t* locHeights = nullptr;
  // A raw height file holds the samples and nothing else: one of another
  // size is no height map of this editor, whatever its first bytes say.
  uint32_t locBytes = 0;
  const bool locRaw = KF_File::GetExtension(aFileName ? aFileName : "").MakeLower() == "raw";
  // The size test applies only when the file information can be read; a file that does not exist
  // goes on to LoadMapData and fails there.
  if (locRaw && KF_File::GetFileInfo(aFileName, nullptr, &locBytes) &&
      locBytes != (uint32_t)ZavedHeightmapLayout::FILE_BYTES)
  {
    KC_ERROR("The height map '%s' is %u bytes; a height map of %d x %d samples is %d bytes", aFileName, locBytes, SIDE,
             SIDE, ZavedHeightmapLayout::FILE_BYTES);
    return false;
  }
  // LoadMapData sets the size members of this map as well as filling locHeights. That is why the
  // three old values were put aside above and why the new size can be tested right after the call.
  bool locLoaded = LoadMapData(aFileName, locHeights);
  if (locLoaded && (myHeightMapSize.x != SIDE || myHeightMapSize.z != SIDE))
  {
    KC_ERROR("The height map '%s' is %d x %d samples; the editor's height maps are %d x %d", aFileName,
             myHeightMapSize.x, myHeightMapSize.z, SIDE, SIDE);
    locLoaded = false;
  }
  if (!locLoaded)
  {
    // Covers both a failed load, where the pointer may still be null, and a grid of the wrong
    // size. With the sizes put back, they match the old grid that is still in myHeightMap.
    delete[] locHeights;
    myHeightMapSize = locOldSize;
    mySampleAreaSize = locOldArea;
    myWorldSize = locOldWorld;
    return false;
  }
  myHierarchicalHeightMap.Reset();
  delete[] myHeightMap;
  myHeightMap = locHeights;
  myHierarchicalHeightMap.Init(myHeightMap, myHeightMapSize.x, myHeightMapSize.z,
                               (myHeightMapSize.x - 1) * SAMPLE_SPACING, (myHeightMapSize.z - 1) * SAMPLE_SPACING);
  return true;
}

bool ZavedMap::BuildInvisibleHeightmap(bool aWithOverridesFlag)
{
  if (!myHeightMap || myHeightMapSize.x <= 0 || myHeightMapSize.z <= 0)
  {
    KC_ERROR("Cannot build the invisible heightmap: there is no visible heightmap");
    return false;
  }
  // Widened before multiplying, so the product is not limited to the range of int. For 513 x 513
  // it is 263169 samples.
  const size_t locCount = (size_t)myHeightMapSize.x * (size_t)myHeightMapSize.z;
  uint16_t* locCopy = new (std::nothrow) uint16_t[locCount];
  if (!locCopy)
  {
    KC_ERROR("Cannot build the invisible heightmap: out of memory");
    return false;
  }
  memcpy(locCopy, myHeightMap, locCount * sizeof(uint16_t));
  myInvisibleHierarchicalHeightMap.Reset();
  delete[] myInvisibleHeightMap;
  myInvisibleHeightMap = locCopy;
  // The overrides go in after the fresh copy is in place and before Init, so that Init works on
  // the samples as they are once the objects are registered.
  if (aWithOverridesFlag && !AddHeightOverrides())
    return false;
  myInvisibleHierarchicalHeightMap.Init(myInvisibleHeightMap, myHeightMapSize.x, myHeightMapSize.z,
                                        (myHeightMapSize.x - 1) * SAMPLE_SPACING,
                                        (myHeightMapSize.z - 1) * SAMPLE_SPACING);
  return true;
}

void ZavedMap::RefreshInvisibleHeightmap()
{
  // Without an invisible grid the call stops at the reset, so no hierarchical data is left behind.
  myInvisibleHierarchicalHeightMap.Reset();
  if (myInvisibleHeightMap)
    myInvisibleHierarchicalHeightMap.Init(myInvisibleHeightMap, myHeightMapSize.x, myHeightMapSize.z,
                                          (myHeightMapSize.x - 1) * SAMPLE_SPACING,
                                          (myHeightMapSize.z - 1) * SAMPLE_SPACING);
}

bool ZavedMap::AddHeightOverrides()
{
  KC_DEBUG("Adding height overrides");
  // Objects of an earlier build go first; otherwise each rebuild would register every prop once
  // more. Without a prop source the list stays empty and the call succeeds.
  RemoveHeightOverrides();
  KC_GrowingArray<Prop> locProps(64, 64);
  if (myPropSource)
    myPropSource->GetProps(locProps);
  for (int i = 0; i < locProps.Count(); ++i)
    if (!AddHeightOverride(locProps[i]))
    {
      // No half set of overrides: the invisible map has all or none.
      RemoveHeightOverrides();
      return false;
    }
  return true;
}

// A prop whose type is unknown is an error, a type without a GetY model is a success that adds
// nothing, and the rest get an object that is created, listed and registered in that order.
bool ZavedMap::AddHeightOverride(const Prop& aProp)
{
  const KC_String locTypeName =
    aProp.myData ? VelmType::StripQuotes(aProp.myData->GetMemberValue("myType", true)) : KC_String();
  // An empty name would give the database's first type.
  VelmType* locType = myDatabase && !locTypeName.IsEmpty() ? myDatabase->GetPropType(locTypeName) : nullptr;
  if (!locType)
  {
    KC_ERROR("ZavedMap::AddHeightOverrides(): missing type information for %s", locTypeName.GetString());
    return false;
  }
  const KC_String locModel(VelmType::StripQuotes(locType->GetMemberValue("myGetYModel", true)));
  if (locIsNoFile(locModel))
    return true;
  ZAVO_GetYObject* locObject =
    ZAVO_GetYObject::Create(locModel, aProp.myPosition, KC_Vector3f(aProp.myHeading, 0.0f, 0.0f));
  if (!locObject)
  {
    KC_ERROR("ZavedMap::AddHeightOverrides: error in script for myGetYModel (%s).", locModel.GetString());
    return false;
  }
  // Listed before it is registered, so each later failure has one clear step to undo.
  if (!myOverrideObjects.Add(locObject))
  {
    delete locObject;
    return false;
  }
  if (!AddGetYObject(locObject))
  {
    // Taken off the list before the delete; AddHeightOverrides calls RemoveHeightOverrides after a
    // failure, which would otherwise delete the object a second time.
    myOverrideObjects.RemoveItem(locObject, true);
    delete locObject;
    return false;
  }
  return true;
}

void ZavedMap::RemoveHeightOverrides()
{
  for (int i = 0; i < myOverrideObjects.Count(); ++i)
  {
    // Unregistered while the object still exists, so the map is not left with a pointer to freed
    // memory.
    RemoveGetYObject(myOverrideObjects[i]);
    delete myOverrideObjects[i];
  }
  myOverrideObjects.RemoveAll();
}

bool ZavedMap::SaveInvisibleHeightmap(const char* aPath)
{
  // Save reads exactly 513 x 513 samples from the pointer it gets, so a grid of another size must
  // not reach it.
  if (!myInvisibleHeightMap || myHeightMapSize.x != SIDE || myHeightMapSize.z != SIDE)
  {
    KC_ERROR("Cannot save the invisible heightmap to '%s': it has not been built", aPath ? aPath : "");
    return false;
  }
  switch (ZavedHeightmapFile::Save(aPath, myInvisibleHeightMap))
  {
    case ZavedHeightmapFile::SAVED: return true;
    case ZavedHeightmapFile::OPEN_FAILED:
      // Save also returns OPEN_FAILED for a null path, hence the replacement text here.
      // WRITE_FAILED comes only after a successful open, so the path is known to be set there.
      KC_ERROR("Failed to open file: %s", aPath ? aPath : "");
      ZavedAddError(0, OPERATION_SAVING_HEIGHTMAP, REASON_OPEN_FAILED, SOLUTION_CHECK_DISK, aPath);
      return false;
    case ZavedHeightmapFile::ALLOCATION_FAILED:
      KC_ERROR("Failed to allocate memory buffer for invisible heightmap");
      ZavedAddError(0, OPERATION_SAVING_HEIGHTMAP, REASON_OUT_OF_MEMORY, SOLUTION_BUG, nullptr);
      return false;
    case ZavedHeightmapFile::WRITE_FAILED:
      KC_ERROR("Failed to write to file: %s", aPath);
      ZavedAddError(0, OPERATION_SAVING_HEIGHTMAP, REASON_WRITE_FAILED, SOLUTION_CHECK_DISK, aPath);
      return false;
  }
  return false;
}

// The result points into a buffer the map owns: callers must not free it, and the next call
// overwrites it. The mirroring is done anew each time, so edits to the visible heights are picked
// up.
const uint16_t* ZavedMap::GetExportHeightmap()
{
  if (!myExportHeights || !myHeightMap || myHeightMapSize.x != SIDE || myHeightMapSize.z != SIDE)
    return nullptr;
  ZavedHeightmapFile::ToFileOrder(myHeightMap, myExportHeights);
  return myExportHeights;
}

void ZavedMap::SetPlayableArea(float anX0, float aZ0, float anX1, float aZ1)
{
  // The float is slightly above one third, so multiples of 3 do not drop to the sample below: 1536
  // gives 512. The cast cuts toward zero, so 100 gives 33.
  const float locToSamples = 0.33333334f;
  myPlayfield.x0 = (int)(anX0 * locToSamples);
  myPlayfield.z0 = (int)(aZ0 * locToSamples);
  myPlayfield.x1 = (int)(anX1 * locToSamples);
  myPlayfield.z1 = (int)(aZ1 * locToSamples);
}

// Turns the flag bits into the two switches of GetY: 0 asks for bare ground, 3 for water and
// objects together.
float ZavedMap::GroundAt(const KC_Vector3f& aPoint, int someGetYFlags) const
{
  return GetY(aPoint.x, aPoint.z, (someGetYFlags & GETY_WATER) != 0, (someGetYFlags & GETY_OBJECTS) != 0);
}

bool ZavedMap::IntersectSegment(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, KC_Vector3f& anOutHit,
                                int someGetYFlags, int aMaxSteps) const
{
  const KC_Vector3f locDelta = anEnd - aStart;
  const float locLength = locDelta.Length();
  // A segment without length has no direction, and the division below would be by zero.
  if (locLength <= 0.000001f)
    return false;
  const KC_Vector3f locStep = locDelta * (locStepLength / locLength);
  float locTravelled = 0.0f;
  KC_Vector3f locPoint = aStart;
  for (int i = 0; i < aMaxSteps; ++i)
  {
    // A point at ground height counts as a hit. The start itself is tested first, before any step
    // is taken.
    if (GroundAt(locPoint, someGetYFlags) >= locPoint.y)
    {
      // Refine between the last point above the ground and this one.
      const KC_Vector3f locFrom = locPoint - locStep;
      const KC_Vector3f locSubStep = (locPoint - locFrom) * (1.0f / locRefinementSteps);
      KC_Vector3f locHit = locFrom;
      // Begins one full step back and moves in tenths, so k = 10 is locPoint again. The twelfth
      // test lies one tenth beyond it, which covers rounding in the summed sub-steps; no move
      // follows that last test.
      for (int k = 0; k < locRefinementSteps + 2; ++k)
      {
        if (GroundAt(locHit, someGetYFlags) >= locHit.y)
          break;
        if (k + 1 < locRefinementSteps + 2)
          locHit = locHit + locSubStep;
      }
      anOutHit = locHit;
      // The grid ends at its last sample, (size - 1) * 3 world units.
      const float locMaxX = (myHeightMapSize.x - 1) * SAMPLE_SPACING;
      const float locMaxZ = (myHeightMapSize.z - 1) * SAMPLE_SPACING;
      // The first meeting with the ground decides: outside the grid the result is false and the
      // walk does not go on, although anOutHit has been written by then.
      return locHit.x >= 0.0f && locHit.x <= locMaxX && locHit.z >= 0.0f && locHit.z <= locMaxZ;
    }
    // The last point is pulled back to anEnd, so the end is tested too. For a length of 2 the
    // tests are at 0, 1.5 and 2; the travelled sum is then 3 and the walk ends. A smaller
    // aMaxSteps than 3 would stop it before the end point.
    if (locLength < locTravelled)
      return false;
    locTravelled += locStepLength;
    locPoint = locLength < locTravelled ? anEnd : locPoint + locStep;
  }
  return false;
}
