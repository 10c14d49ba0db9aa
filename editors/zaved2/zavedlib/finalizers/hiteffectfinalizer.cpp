/*
 * Marks open water in a map's hit effect image and saves the image over itself. Finalize checks
 * the world and hands over to UpdateHitEffectMap, which validates the image's path, loads it,
 * files the props into a grid, marks the pixels and saves. The grid must be filled before marking,
 * because MarkOpenWater casts a ray down at each water point and asks the grid which props could
 * be in the way. Cells hold borrowed pointers to the world's objects, so their contents are valid
 * only while those objects live. Failures inside the update go through locFail, which logs,
 * records the problem and yields false.
 */
#include "hiteffectfinalizer.h"

#include "edc_iprogress.h"
#include "instancecontainer.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_stringutils.h"
#include "kr_mainobject.h"
#include "kr_math.h"
#include "kr_templateobject.h"
#include "modelinstance.h"
#include "sy3d_rep.h"
#include "syco_map.h"
#include "velmtype.h"
#include "za3d_maskgridcell.h"
#include "zavedmap.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"

#include <cstring>

namespace
{
  // Reasons and solutions are two separate series that share some numbers. They go to the problem
  // handler as they stand, so changing one changes what is reported.
  enum
  {
    REASON_CONSEQUENCE = 1,
    REASON_OUT_OF_MEMORY = 2,
    REASON_NO_LOGICAL_MAP = 50,
    REASON_INVALID_PATH = 73,
    REASON_SAVE_IMAGE = 85,
    REASON_NOT_GENERATED = 102,
    SOLUTION_BUG = 1,
    SOLUTION_FREE_MEMORY = 2,
    SOLUTION_CHECK_DISK = 4,
    SOLUTION_VALID_PATH = 14,
    SOLUTION_GENERATE_PROPERTIES = 20,
  };

  constexpr int locGridColumns = 16;
  constexpr int locGridRows = 16;
  constexpr int locWorldSize = 1536;
  constexpr int locMapSize = 513;
  // The spawn-map paths the step handles, as the map data's fixed buffer.
  constexpr int locMaxPathLength = 259;
  constexpr const char* locWaterMaterial = "WATER";
  constexpr const char* locDontDrawFolder = "props/dummy/dontdraw/";

  // Returns false in every case, so a caller can report and leave in one statement.
  bool locFail(int aReason, int aSolution, const char* aText)
  {
    KC_ERROR("Hit effect finalizer: %s", aText);
    ZavedAddError(0, HitEffectFinalizer::ourOperation, aReason, aSolution, aText);
    return false;
  }

  // Slashes one way, runs of them and "." parts dropped.
  KC_String locNormalisePath(const char* aPath)
  {
    KC_String locIn(aPath ? aPath : "");
    locIn.Replace('\\', '/');
    KC_String locOut;
    const char* p = locIn.GetString();
    // A leading slash is kept, so that an absolute path does not become equal to a relative one.
    if (*p == '/')
      locOut += "/";
    while (*p)
    {
      while (*p == '/')
        ++p;
      const char* locEnd = p;
      while (*locEnd && *locEnd != '/')
        ++locEnd;
      const KC_String locPart = KC_String(p).Left(int(locEnd - p));
      // Turns ".\maps//a\x.tga" into "maps/a/x.tga". Parts named ".." are kept on purpose:
      // IsInsideFolder looks for them afterwards.
      if (!locPart.IsEmpty() && locPart != ".")
      {
        locOut += locPart;
        // The slash is added just where the input had one, so a trailing slash survives and a file
        // name gets none.
        if (*locEnd)
          locOut += "/";
      }
      p = locEnd;
    }
    return locOut;
  }
}

// Lays 16 x 16 cells of 96 units over the world and links each to its neighbours. The links are
// pointers into myCells, so the array must stay where it is for the life of the finalizer.
HitEffectFinalizer::HitEffectFinalizer()
  : IFinalizer(nullptr, "HIT_EFFECT"), myWorldWidth(locWorldSize), myWorldDepth(locWorldSize),
    myCells(new ZA3D_MaskGridCell[locGridColumns * locGridRows]), myColumns(locGridColumns), myRows(locGridRows),
    myInvCellWidth(float(locGridColumns) / float(locWorldSize)),
    myInvCellDepth(float(locGridRows) / float(locWorldSize))
{
  const float locCellWidth = float(myWorldWidth) / float(myColumns);
  const float locCellDepth = float(myWorldDepth) / float(myRows);
  for (int i = 0; i < myRows; ++i)
    for (int j = 0; j < myColumns; ++j)
    {
      ZA3D_MaskGridCell& locCell = myCells[i * myColumns + j];
      locCell.SetSquare(j * locCellWidth, i * locCellDepth, (j + 1) * locCellWidth, (i + 1) * locCellDepth);
      for (int dj = -1; dj <= 1; ++dj)
        for (int di = -1; di <= 1; ++di)
        {
          const int c = j + dj;
          const int r = i + di;
          // The cell itself is among its neighbours: an inner cell gets 9 entries, one on an edge
          // 6 and one in a corner 4.
          if (c >= 0 && c < myColumns && r >= 0 && r < myRows)
            locCell.myNeighbours.Add(&myCells[r * myColumns + c]);
        }
    }
}

HitEffectFinalizer::~HitEffectFinalizer()
{
  // Frees the cells alone; the objects filed in them belong to the world or to whoever added them.
  delete[] myCells;
}

bool HitEffectFinalizer::Finalize(const char* aMapName, EDC_IProgress* aProgress)
{
  if (!CheckWorld(ourOperation))
    return false;
  if (UpdateHitEffectMap(aMapName, aProgress))
    return true;
  // Adds a general entry after the specific one that UpdateHitEffectMap has already recorded.
  ZavedAddError(1, ourOperation, REASON_CONSEQUENCE, SOLUTION_BUG, nullptr);
  return false;
}

// ---- The grid ---------------------------------------------------------------------------------

int HitEffectFinalizer::GetCellIndex(float anX, float aZ) const
{
  // Whole cells of 96 units, the rim cells reaching past the world's edges.
  const float locCellWidth = float(myWorldWidth) / float(myColumns);
  const float locCellDepth = float(myWorldDepth) / float(myRows);
  // Negative positions fall into column or row 0, and those past the far edge are pulled back
  // below. The point (200, 1600) gives column 2 and row 16, which becomes 15, so the index is 15 *
  // 16 + 2 = 242.
  int locColumn = anX > 0.0f ? int(anX / locCellWidth) : 0;
  int locRow = aZ > 0.0f ? int(aZ / locCellDepth) : 0;
  if (locColumn > myColumns - 1)
    locColumn = myColumns - 1;
  if (locRow > myRows - 1)
    locRow = myRows - 1;
  return locRow * myColumns + locColumn;
}

const ZA3D_MaskGridCell& HitEffectFinalizer::GetCell(int aColumn, int aRow) const
{
  KC_ASSERT(aColumn >= 0 && aColumn < myColumns && aRow >= 0 && aRow < myRows);
  return myCells[aRow * myColumns + aColumn];
}

// An object is filed once, by its position, however far it reaches into other cells. IsCovered
// makes up for that by searching the neighbours and a list of large objects.
void HitEffectFinalizer::AddObjectToGrid(KR_MainObject* aMainObject)
{
  if (!aMainObject)
    return;
  const KC_Vector3f locPosition = aMainObject->GetPosition();
  ZA3D_MaskGridCell& locCell = myCells[GetCellIndex(locPosition.x, locPosition.z)];
  locCell.myObjects.Add(aMainObject);
  locCell.GrowBounds(locPosition.x, locPosition.y, locPosition.z, aMainObject->GetRadius(true));
}

// Forgets the objects without deleting them. The neighbour links stay, so the grid can be filled
// again at once.
void HitEffectFinalizer::ClearGrid()
{
  for (int i = 0; i < myColumns * myRows; ++i)
    myCells[i].myObjects.RemoveAll();
}

// The folder is searched for anywhere in the name, so a longer path in front of it still matches.
// A null or empty name counts as covering.
bool HitEffectFinalizer::IsCoveringModel(const char* aModelFile)
{
  KC_String locName(aModelFile ? aModelFile : "");
  locName.Replace('\\', '/');
  return KC_StrFindNoCase(locName.GetString(), locDontDrawFolder) == nullptr;
}

// Refills the grid from the world's present props, dropping pointers from an earlier run first.
// Without a container or a prop list the grid stays empty, and then no water point counts as
// covered.
void HitEffectFinalizer::FileProps()
{
  ClearGrid();
  // Worlds made on another instance host have no prop objects to file.
  InstanceContainer* locContainer = dynamic_cast<InstanceContainer*>(myWorld->GetInstanceContainer());
  InstanceList* locProps =
    locContainer ? locContainer->GetInstancesOfType(INSTANCE_TYPE_PROP, INSTANCE_DIVISION_ALL) : nullptr;
  int locFiled = 0;
  for (int i = 0; locProps && i < locProps->Count(); ++i)
  {
    ModelInstance* locModel = dynamic_cast<ModelInstance*>((*locProps)[i]);
    // An instance may lack a representation or a main object; such a prop has nothing a ray could
    // meet and is passed over.
    SY3D_Rep* locRep = locModel ? locModel->GetRep() : nullptr;
    KR_MainObject* locObject = locRep ? locRep->myMainObject : nullptr;
    if (!locObject)
      continue;
    const KR_TemplateObject* locTemplate = locObject->GetTemplate();
    if (!IsCoveringModel(locTemplate ? locTemplate->myName.GetString() : ""))
      continue;
    AddObjectToGrid(locObject);
    ++locFiled;
  }
  KC_DEBUG("Hit effect finalizer: %d props may cover water", locFiled);
}

// ---- Water ------------------------------------------------------------------------------------

uint32_t HitEffectFinalizer::GetPixelId(const KC_Image& anImage, unsigned anX, unsigned aY)
{
  const unsigned char* p = anImage.GetPixel(anX, aY);
  // Each byte is widened before the shift, since a first byte of 128 or more would not fit a
  // signed int. The bytes 12 34 56 78 (hex) read as 0x12345678.
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The exact inverse of GetPixelId; the byte order of the two must change together.
void HitEffectFinalizer::SetPixelId(KC_Image& anImage, unsigned anX, unsigned aY, uint32_t anId)
{
  unsigned char* p = anImage.GetPixel(anX, aY);
  p[0] = (unsigned char)(anId >> 24);
  p[1] = (unsigned char)(anId >> 16);
  p[2] = (unsigned char)(anId >> 8);
  p[3] = (unsigned char)anId;
}

// One hit above the water is enough, so the search stops at the first and does not look for the
// highest.
bool HitEffectFinalizer::IsCovered(const KC_GrowingArray<KR_MainObject*>& someBigObjects, float anX, float aZ,
                                   float aWaterLevel) const
{
  const KC_Vector3f locStart(anX, ourRayHeight, aZ);
  // A delta, not an end point: with the water at 40 the ray runs 260 units down from 300.
  const KC_Vector3f locDelta(0.0f, aWaterLevel - ourRayHeight, 0.0f);
  auto locHits = [&](KR_MainObject* anObject) {
    KC_Vector3f locHit, locNormal;
    // Strictly above: an object met exactly at the water level does not cover it.
    return KR_MathUtil::LineVsMainObject(*anObject, locStart, locDelta, false, locHit, locNormal) &&
           locHit.y > aWaterLevel;
  };
  const ZA3D_MaskGridCell& locOwn = myCells[GetCellIndex(anX, aZ)];
  for (int n = 0; n < locOwn.myNeighbours.Count(); ++n)
  {
    const KC_GrowingArray<KR_MainObject*>& locObjects = locOwn.myNeighbours[n]->myObjects;
    for (int i = 0; i < locObjects.Count(); ++i)
      if (locHits(locObjects[i]))
        return true;
  }
  for (int i = 0; i < locOwn.myObjects.Count(); ++i)
    if (locHits(locOwn.myObjects[i]))
      return true;
  // Large objects are tested whatever their distance. One of radius 150 at x = 210 lies in column
  // 2, yet reaches a point at x = 90 in column 0, whose neighbours end at column 1.
  for (int i = 0; i < someBigObjects.Count(); ++i)
    if (locHits(someBigObjects[i]))
      return true;
  return false;
}

// Pixels that fail the test keep the id they had. The grid is only read, so the props must have
// been filed before the call.
int HitEffectFinalizer::MarkOpenWater(KC_Image& aSpawnMap, const SYCO_Map& aMap, EDC_IProgress* aProgress) const
{
  // Gathered once before the loop, as walking all 256 cells for each pixel would be wasteful.
  KC_GrowingArray<KR_MainObject*> locBig(16, 16);
  for (int c = 0; c < myColumns * myRows; ++c)
    for (int i = 0; i < myCells[c].myObjects.Count(); ++i)
      if (myCells[c].myObjects[i]->GetRadius(true) > ourBigObjectRadius)
        locBig.Add(myCells[c].myObjects[i]);
  // A pixel holds the hash of the material's name, not an index into a list.
  const uint32_t locWater = KC_Adler32Hash(locWaterMaterial);
  const float locWaterLevel = aMap.GetWaterLevel();
  const unsigned w = aSpawnMap.GetWidth();
  const unsigned h = aSpawnMap.GetHeight();
  int locMarked = 0;
  for (unsigned r = 0; r < h; ++r)
    for (unsigned c = 0; c < w; ++c)
    {
      // Pixels are spread by the image's width, not its width less one. At 513 pixels the step is
      // about 2.99 units, so column 100 stands at 299.4 and the last, 512, at 1533.0 rather than
      // 1536.
      const float x = float(c) * float(myWorldWidth) / float(w);
      const float z = float(r) * float(myWorldDepth) / float(h);
      // Exact: ground exactly at the water level counts as water.
      if (aMap.GetY(x, z, true, true) == locWaterLevel && !IsCovered(locBig, x, z, locWaterLevel))
      {
        // The height is compared before IsCovered is called, so dry ground costs no ray casts.
        SetPixelId(aSpawnMap, c, r, locWater);
        ++locMarked;
      }
      // Counted for every pixel, water or not, to match the range set by UpdateHitEffectMap.
      if (aProgress)
        aProgress->StepSubTask();
    }
  return locMarked;
}

// ---- The pass ---------------------------------------------------------------------------------

bool HitEffectFinalizer::IsInsideFolder(const char* aPath, const char* aFolder)
{
  const KC_String locPath = locNormalisePath(aPath);
  KC_String locFolder = locNormalisePath(aFolder);
  if (locFolder.IsEmpty() || locPath.IsEmpty())
    return false;
  // The closing slash makes the comparison end at a whole part: without it, "maps/ab/x.tga" would
  // pass as lying inside "maps/a".
  if (locFolder[locFolder.GetLength() - 1] != '/')
    locFolder += "/";
  const int locLength = locFolder.GetLength();
  // A path no longer than the folder can at best name the folder itself, so it is refused. Letter
  // case is ignored.
  if (locPath.GetLength() <= locLength || KC_StrnCmpNoCase(locPath, locFolder, locLength) != 0)
    return false;
  // Nothing below the folder may climb back out of it (nor the folder's
  // own name, so that "maps/../elsewhere/" is no map folder either).
  const KC_String locWhole = KC_String("/") + locPath + "/";
  // The slashes put around the path let a ".." that is its first or last part be found too, while
  // a name such as "a..b" is let through.
  return KC_StrFind(locWhole, "/../") < 0;
}

// Every check on the path comes before the image is loaded, and the file is written just once, at
// the end, so a refusal leaves it as it was.
bool HitEffectFinalizer::UpdateHitEffectMap(const char* aMapName, EDC_IProgress* aProgress)
{
  if (aProgress)
  {
    // One step per pixel, 513 * 513 = 263169, and one more once the image is saved.
    aProgress->SetSubTaskRange(locMapSize * locMapSize + 1);
    aProgress->SetSubTaskText("Updating hit effect map...");
  }
  const SYCO_Map* locMap = myWorld ? myWorld->GetLogicalMap() : nullptr;
  if (!locMap)
    return locFail(REASON_NO_LOGICAL_MAP, SOLUTION_BUG, "The map has no ground to find its water on");
  VelmType* locMapData = myWorld->GetMapData();
  VelmType* locMember = locMapData ? locMapData->FindMember("myHitEffectsSpawnFile") : nullptr;
  const char* locValue = locMember ? locMember->GetValue() : nullptr;
  // A missing member, an empty text and the literal "<empty>" all mean that no image has been set
  // up.
  if (!locValue || !*locValue || strcmp(locValue, "<empty>") == 0)
    return locFail(REASON_NOT_GENERATED, SOLUTION_GENERATE_PROPERTIES, "The map has no hit effects map");
  const KC_String locPath(locValue);
  const KC_String locFolder = GetMapFolder(aMapName);
  // Doubles as the flag for a refusal: it stays empty if both path checks pass. A path of 259
  // characters passes the first, one of 260 does not.
  KC_String locText;
  if (locPath.GetLength() > locMaxPathLength)
    locText.Format("The hit effects map's path is longer than %d characters: %s", locMaxPathLength,
                   locPath.GetString());
  else if (!IsInsideFolder(locPath, locFolder))
    locText.Format("Refused to write the hit effects map outside the map folder %s: %s", locFolder.GetString(),
                   locPath.GetString());
  if (!locText.IsEmpty())
    return locFail(REASON_INVALID_PATH, SOLUTION_VALID_PATH, locText);
  // Asks for 32 bits because a pixel's id takes up four bytes.
  KC_Image* locImage = KC_Image::Load(locPath, 32, locMapSize, locMapSize);
  if (!locImage)
  {
    locText.Format("Failed to load hit effects map: %s", locPath.GetString());
    return locFail(REASON_OUT_OF_MEMORY, SOLUTION_FREE_MEMORY, locText);
  }
  FileProps();
  const int locMarked = MarkOpenWater(*locImage, *locMap, aProgress);
  // The result is kept in a flag so that the image is deleted whether or not saving worked.
  const bool locSaved = locImage->Save(locPath);
  delete locImage;
  if (!locSaved)
  {
    locText.Format("Failed to save hit effects map: %s", locPath.GetString());
    return locFail(REASON_SAVE_IMAGE, SOLUTION_CHECK_DISK, locText);
  }
  KC_DEBUG("Hit effect finalizer: %d water points in %s", locMarked, locPath.GetString());
  if (aProgress)
    aProgress->StepSubTask();
  return true;
}

// ---- Texts ------------------------------------------------------------------------------------

KC_String HitEffectFinalizer::GetName() const
{
  return "Hit Effects Finalizer";
}

KC_String HitEffectFinalizer::GetDescription() const
{
  return "This finalizer makes sure water hit effect is used anywhere where water exists.";
}

KC_String HitEffectFinalizer::GetSkipWarning() const
{
  return "Warning: Water material will be missing for hit effects (if not added manually)";
}
