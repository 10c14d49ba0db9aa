// The props' footprints for the navigation meshes and the infantry's cover
// points: a distance field grown from the props' cover boxes and the deep
// forest, the band of open ground within three cells of them (the grass
// image), straight runs of that band in eight directions, and the cover
// file the game reads.
#include "navpathfinalizer.h"

#include "coverhull.h"
#include "instance.h"
#include "instancecontainer.h"
#include "instancetypes.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kf_file.h"
#include "propfootprint.h"
#include "syco_random.h"
#include "velmtype.h"
#include "zaveddatabase.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"
#include "zavo_pathinghull.h"
#include "zavo_triangle_container.h"
#include "zek.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
  enum
  {
    REASON_SAVE_FAILED = 46,
    SOLUTION_CHECK_DRIVE = 4,
  };

  // Cylinders no wider than this stay out of the meshes.
  const float locMinCircleRadius = 14.5f;

  // AddPropFootprints compares against this value exactly, so a caller that wants cover boxes must
  // pass this very margin. 0.5 has an exact float form, so the equality test is reliable.
  const float locCoverMargin = 0.5f;
  // The forest and terrain grids are coarser: one of their cells spans 4 x 4 cells of this grid, a
  // ratio SeedDeepForest and WriteGrassMap have built in.
  const int locGrid = NavPathFinalizer::ourCoverResolution;
  const float locCell = NavPathFinalizer::ourCoverCellSize;

  // A debug picture of the working folder: a failure is logged, nothing more.
  void SaveDebugImage(const uint8_t* someBytes, const char* aPath)
  {
    if (!KC_ImageFactory::GetInstance())
    {
      KC_ERROR("NavPathFinalizer: the debug image \"%s\" was not saved: no image factory", aPath);
      return;
    }
    std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(8, locGrid, locGrid, someBytes));
    if (!locImage || !locImage->Save(aPath))
      KC_ERROR("NavPathFinalizer: the debug image \"%s\" could not be saved", aPath);
  }

  // The prop's physics model, or null (logged) when it has none to offer.
  Zek* LoadPhysicsModel(ZavedDatabase* aDatabase, Instance* anInstance)
  {
    VelmType* locData = anInstance->GetVelmInstance();
    if (!locData || !aDatabase)
      return nullptr;
    const KC_String locTypeName = VelmType::StripQuotes(locData->GetMemberValue("myType", true));
    VelmType* locType = aDatabase->GetPropType(locTypeName);
    if (!locType)
    {
      KC_ERROR("NavPathFinalizer: prop '%s' has the unknown type '%s'; it is left out of the navigation meshes",
               anInstance->GetName(), locTypeName.GetString());
      return nullptr;
    }
    const KC_String locModelName = VelmType::StripQuotes(locType->GetMemberValue("myPhysModel", true));
    // A prop without a physics model is no error and gives null without a log line, unlike an
    // unknown type or a failed load.
    if (locModelName.IsEmpty() || locModelName == "<empty>")
      return nullptr;
    // Rebuilt from its source when that is newer, as the AI step loads it.
    Zek* locModel = Zek::Create(locModelName, true);
    if (!locModel)
      KC_ERROR("NavPathFinalizer: the physics model '%s' of prop '%s' could not be loaded; the prop is left out of "
               "the navigation meshes",
               locModelName.GetString(), anInstance->GetName());
    return locModel;
  }
}  // namespace

// ---- Prop footprints ----------------------------------------------------------

void NavPathFinalizer::AddHullFootprints(const ZAVO_PathingHull& aHull, const KC_Vector3f& aPosition, float aHeading,
                                         float aMargin)
{
  for (int b = 0; b < aHull.GetNumBoxes(); ++b)
  {
    const ZAVO_PathingHull::Box& locBox = aHull.GetBox(b);
    // The margin works the other way for a cutting shape: with a margin of 0.5, a half-extent of 4
    // becomes 3.5 when cutting and 4.5 otherwise.
    const float locGrowth = locBox.myCutting ? -aMargin : aMargin;
    NavObstacleBox locFootprint;
    ZavedFootprintCorners(locBox.myPosition, locBox.myHalfExtents.x + locGrowth, locBox.myHalfExtents.z + locGrowth,
                          locBox.myRotation, aPosition, aHeading, locFootprint.myCorners);
    locFootprint.myCutting = locBox.myCutting;
    memcpy(locFootprint.myConcerns, locBox.myConcerns, sizeof(locFootprint.myConcerns));
    myBoxFootprints.Add(locFootprint);
  }
  for (int s = 0; s < aHull.GetNumSpheres(); ++s)
  {
    const ZAVO_PathingHull::Sphere& locSphere = aHull.GetSphere(s);
    const float locRadius = locSphere.myRadius + (locSphere.myCutting ? -aMargin : aMargin);
    // The limit applies after the margin: with 0.5, a radius of 14.2 grows to 14.7 and stays,
    // while a cutting one of 14.8 shrinks to 14.3 and is dropped. The negated test also drops a
    // NaN radius.
    if (!(locRadius > locMinCircleRadius))
      continue;
    NavObstacleCircle locFootprint;
    // The offset is not turned by the heading.
    locFootprint.myCentre = KC_Vector2f(aPosition.x + locSphere.myPosition.x, aPosition.z + locSphere.myPosition.z);
    locFootprint.myRadius = locRadius;
    locFootprint.myCutting = locSphere.myCutting;
    memcpy(locFootprint.myConcerns, locSphere.myConcerns, sizeof(locFootprint.myConcerns));
    myCircleFootprints.Add(locFootprint);
  }
}

// Keeps each box in two forms for SeedCoverBoxes: the world corners bound the cells to visit,
// while the centre, half-extents and heading decide which of those cells lie inside.
void NavPathFinalizer::AddCoverBoxes(const CoverHull& aHull, const KC_Vector3f& aPosition, float aHeading,
                                     float aMargin)
{
  const float locCos = cosf(aHeading);
  const float locSin = sinf(aHeading);
  for (int b = 0; b < aHull.GetNumBoxes(); ++b)
  {
    const CoverHullBox& locBox = aHull.GetBox(b);
    const KC_Vector3f& e = locBox.myHalfExtents;
    // Boxes with a tiny ground plan give no cover, whatever their height. The half diagonal is
    // measured before the margin: 0.2 by 0.2 gives 0.28 and is skipped, 0.25 by 0.2 gives 0.32 and
    // is kept.
    if (!(sqrtf(e.x * e.x + e.z * e.z) > 0.3f))
      continue;
    CoverBoxFootprint locCover;
    locCover.myHalfExtentA = e.x + aMargin;
    locCover.myHalfExtentB = e.z + aMargin;
    ZavedFootprintCorners(locBox.myPosition, locCover.myHalfExtentA, locCover.myHalfExtentB, locBox.myRotation,
                          aPosition, aHeading, locCover.myCorners);
    const KC_Vector3f& c = locBox.myPosition;
    // The same turn as in ZavedFootprintCorners, and the two must agree: at a heading of a quarter
    // turn, a centre at local (3, 0) lands at (0, -3) from the prop.
    locCover.myCentreX = aPosition.x + locCos * c.x + locSin * c.z;
    locCover.myCentreZ = aPosition.z + locCos * c.z - locSin * c.x;
    locCover.myHeading = aHeading;
    myCoverBoxes.Add(locCover);
  }
}

// Appends to the footprint lists without emptying them, so a second call adds every prop again
// unless the caller clears them in between.
void NavPathFinalizer::CollectPropFootprints(float aMargin)
{
  // A world made with another host (a test's) has no prop objects to read.
  InstanceContainer* locContainer =
    myWorld ? dynamic_cast<InstanceContainer*>(myWorld->GetInstanceContainer()) : nullptr;
  InstanceList* locInstances =
    locContainer ? locContainer->GetInstancesOfType(INSTANCE_TYPE_PROP, INSTANCE_DIVISION_ALL) : nullptr;
  if (!locInstances)
    return;
  for (int i = 0; i < locInstances->Count(); ++i)
  {
    Instance* locInstance = (*locInstances)[i];
    // The model is needed only while its footprints are read; it is freed at the end of each pass,
    // so the footprints must hold copies and no pointers into it.
    std::unique_ptr<Zek> locModel(locInstance ? LoadPhysicsModel(myWorld->GetDatabase(), locInstance) : nullptr);
    if (!locModel)
      continue;
    AddPropFootprints(*locModel, locInstance->GetPosition(), locInstance->GetHeading(), aMargin);
  }
}

void NavPathFinalizer::AddPropFootprints(const Zek& aPhysicsModel, const KC_Vector3f& aPosition, float aHeading,
                                         float aMargin)
{
  std::unique_ptr<ZAVO_PathingHull> locHull(ZAVO_PathingHull::Create(&aPhysicsModel));
  if (locHull)
    AddHullFootprints(*locHull, aPosition, aHeading, aMargin);
  // Only the infantry's mesh is built with the margin the cover boxes take.
  if (aMargin != locCoverMargin)
    return;
  std::unique_ptr<CoverHull> locCover(CoverHull::Create(&aPhysicsModel));
  if (locCover)
    AddCoverBoxes(*locCover, aPosition, aHeading, aMargin);
}

// ---- The cover field ------------------------------------------------------------

bool NavPathFinalizer::GenerateCovers(const int* aTerrainGrid, const char* aMapName,
                                      const ZAVO_Triangle_Container* aBlockingMesh)
{
  if (!myGrassImage || !myDeepForestMask || myCoverGrid.GetResolution() != locGrid)
  {
    KC_ERROR("NavPathFinalizer: no cover points for map %s: the work buffers could not be had",
             aMapName ? aMapName : "");
    ZavedAddError(0, ourOperation, REASON_SAVE_FAILED, 2, "The cover work buffers could not be allocated");
    return false;
  }
  // Points and field start afresh on each call, but the cover boxes do not: they must have been
  // collected beforehand.
  myCoverPoints.RemoveAll();
  myCoverGrid.Clear();
  SeedCoverBoxes();
  SeedDeepForest();
  // Both seeders have to run before these passes, which spread the distances outward from the
  // seeded tiles. WriteGrassMap then reads the finished field.
  myCoverGrid.ForwardPass();
  myCoverGrid.BackwardPass();
  if (!WriteGrassMap(aTerrainGrid))
    return false;
  // The order is fixed by the shared grass image: placing points uses up its cells, and
  // WriteCoverFile afterwards wipes it to draw the points.
  PlaceCoverPoints();
  return WriteCoverFile(aMapName, aBlockingMesh);
}

// Gives distance 0 to the cells whose centres lie in a cover box. The corners' bounding rectangle
// limits the search, then each cell centre is tested in the box's own frame.
void NavPathFinalizer::SeedCoverBoxes()
{
  for (int b = 0; b < myCoverBoxes.Count(); ++b)
  {
    const CoverBoxFootprint& locBox = myCoverBoxes[b];
    float locMin[2] = {locBox.myCorners[0].x, locBox.myCorners[0].y};
    float locMax[2] = {locMin[0], locMin[1]};
    for (int k = 1; k < 4; ++k)
    {
      locMin[0] = fminf(locMin[0], locBox.myCorners[k].x);
      locMax[0] = fmaxf(locMax[0], locBox.myCorners[k].x);
      locMin[1] = fminf(locMin[1], locBox.myCorners[k].y);
      locMax[1] = fmaxf(locMax[1], locBox.myCorners[k].y);
    }
    // Clamped before the conversion so that far corners stay defined.
    const int locFirstColumn = (int)fmaxf(locMin[0] / locCell, -1.0f);
    // The extra cell keeps the far edge in range: a box reaching from 10.4 to 12.2 cells is
    // searched over columns 10 to 13. Surplus cells fail the inside test below.
    const int locLastColumn = (int)fminf(locMax[0] / locCell + 1.0f, (float)locGrid);
    const int locFirstRow = (int)fmaxf(locMin[1] / locCell, -1.0f);
    const int locLastRow = (int)fminf(locMax[1] / locCell + 1.0f, (float)locGrid);
    // The negated heading undoes the prop's turn, so u and v are the cell's offsets along local x
    // and z and can be compared directly with the half-extents.
    const float locCos = cosf(-locBox.myHeading);
    const float locSin = sinf(-locBox.myHeading);
    for (int r = locFirstRow < 0 ? 0 : locFirstRow; r <= locLastRow && r < locGrid; ++r)
      for (int c = locFirstColumn < 0 ? 0 : locFirstColumn; c <= locLastColumn && c < locGrid; ++c)
      {
        const float locX = c * locCell + locCell * 0.5f - locBox.myCentreX;
        const float locZ = r * locCell + locCell * 0.5f - locBox.myCentreZ;
        const float u = locX * locCos + locZ * locSin;
        const float v = locZ * locCos - locX * locSin;
        // Both edges are inclusive, and the half-extents already contain the margin added by
        // AddCoverBoxes.
        if (-locBox.myHalfExtentA <= u && u <= locBox.myHalfExtentA && -locBox.myHalfExtentB <= v &&
            v <= locBox.myHalfExtentB)
          myCoverGrid.SetTile(0, r * locGrid + c);
      }
  }
}

// Marks deep forest with 128 and the rest with 0, then seeds the cover field from the marked
// cells. Only the inner part of the forest counts as an obstacle, so its outer two cells can
// themselves become cover ground.
void NavPathFinalizer::SeedDeepForest()
{
  const int n = ourForestResolution;
  // Two rows and two cells is as far as the 5 x 5 square reaches in the flat index. Starting and
  // stopping this far from the ends keeps each read inside the forest mask.
  const int locReach = 2 * n + 2;
  // The cells the loop does not visit keep this 128 and so count as deep forest: the first two
  // rows with two cells of the third, and likewise at the end.
  memset(myDeepForestMask, 128, (size_t)n * n);
  // Deep forest: the 5 x 5 square around a cell is all forest. The square is
  // taken in the flat index, so that it looks across the row ends.
  for (int i = locReach; i < n * n - locReach; ++i)
  {
    bool locDeep = true;
    for (int dr = -2; dr <= 2 && locDeep; ++dr)
      for (int dc = -2; dc <= 2 && locDeep; ++dc)
        locDeep = myForestMask[i + dr * n + dc] == 255;
    myDeepForestMask[i] = locDeep ? 128 : 0;
  }
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c)
    {
      if (myDeepForestMask[r * n + c] == 0)
        continue;
      // One forest cell seeds 16 cover cells: row 2, column 3 becomes rows 8 to 11, columns 12 to
      // 15.
      for (int k = 0; k < 4; ++k)
        for (int m = 0; m < 4; ++m)
          myCoverGrid.SetTile(0, (4 * r + k) * locGrid + 4 * c + m);
    }
}

// Turns the distance field into the image that the point placement consumes. From here on, a value
// below 255 means cover ground that is still unused.
bool NavPathFinalizer::WriteGrassMap(const int* aTerrainGrid)
{
  if (!myGrassImage || !aTerrainGrid)
  {
    KC_ERROR("NavPathFinalizer: the grass map needs the terrain grid and its buffer");
    ZavedAddError(0, ourOperation, REASON_SAVE_FAILED, 1, "The grass map could not be made");
    return false;
  }
  const uint16_t* locDistances = myCoverGrid.GetTiles();
  for (int r = 0; r < locGrid; ++r)
    for (int c = 0; c < locGrid; ++c)
    {
      const int locTile = r * locGrid + c;
      const int d = locDistances[locTile];
      const bool locOpen = aTerrainGrid[(r / 4) * ourForestResolution + c / 4] == 1;
      // Distances 1, 2 and 3 become 80, 160 and 240. Distance 0 is the obstacle itself and, like
      // anything farther off or not open terrain, becomes 255.
      myGrassImage[locTile] = (locOpen && d > 0 && d < 4) ? (uint8_t)(80 * d) : 255;
    }
  SaveDebugImage(myGrassImage, "grass.tga");
  return true;
}

// ---- Cover points ----------------------------------------------------------------

namespace
{
  // The eight run windows of 24 cells, as (row, column) offsets from the
  // window's corner cell, with the two cover points each places (column and
  // row offsets) and the first corner column at which it no longer counts.
  enum
  {
    WINDOW_H,
    WINDOW_V,
    // The slanted windows have to stay together after the two straight ones: KeepBestDirections
    // loops from here to WINDOW_COUNT, and ChooseWindow prefers the earlier entry.
    WINDOW_D1,
    WINDOW_D2,
    WINDOW_S1,
    WINDOW_S2,
    WINDOW_T1,
    WINDOW_T2,
    WINDOW_COUNT,
    // Eight steps along the run times three cells across it.
    WINDOW_CELLS = 24,
    // A run is taken with at least this many cover cells of its window.
    RUN_CELLS = 22,
  };

  struct RunWindow
  {
    int myRows[WINDOW_CELLS];
    int myColumns[WINDOW_CELLS];
    // The largest row and column offsets, which let CountWindows check the whole window against
    // the grid edge with two comparisons.
    int myLastRow;
    int myLastColumn;
    int myPoints[2][2];
  };

  struct RunWindows
  {
    RunWindow myWindows[WINDOW_COUNT];

    // s is the step along the run (0 to 7) and k the place across it (0 to 2), so slot s * 3 + k
    // fills all 24 entries once; s = 5, k = 2 goes to slot 17.
    void Set(int aWindow, int s, int k, int aRow, int aColumn)
    {
      RunWindow& w = myWindows[aWindow];
      w.myRows[s * 3 + k] = aRow;
      w.myColumns[s * 3 + k] = aColumn;
      w.myLastRow = aRow > w.myLastRow ? aRow : w.myLastRow;
      w.myLastColumn = aColumn > w.myLastColumn ? aColumn : w.myLastColumn;
    }

    RunWindows()
    {
      // The points sit on the middle line of their window (k = 1), two steps apart. In WINDOW_D1,
      // for example, steps 3 and 5 give column 4, row 3 and column 6, row 5. A changed window
      // shape needs new points here.
      static const int locPoints[WINDOW_COUNT][2][2] = {{{3, 1}, {5, 1}}, {{1, 3}, {1, 5}}, {{4, 3}, {6, 5}},
                                                         {{4, 4}, {6, 2}}, {{3, 2}, {5, 3}}, {{5, 2}, {3, 3}},
                                                         {{2, 3}, {3, 5}}, {{2, 5}, {3, 3}}};
      for (int w = 0; w < WINDOW_COUNT; ++w)
      {
        myWindows[w].myLastRow = 0;
        myWindows[w].myLastColumn = 0;
        memcpy(myWindows[w].myPoints, locPoints[w], sizeof(locPoints[w]));
      }
      for (int s = 0; s < 8; ++s)
        for (int k = 0; k < 3; ++k)
        {
          Set(WINDOW_H, s, k, k, s);
          Set(WINDOW_V, s, k, s, k);
          // At s = 7, k = 2 this reaches column offset 9, the farthest of all windows.
          // PlaceRunCovers sums ten columns for that reason.
          Set(WINDOW_D1, s, k, s, s + k);
          Set(WINDOW_D2, s, k, 7 - s, s + k);
          // The integer division moves the run one row for every two columns: s = 0 to 7 gives 0,
          // 0, 1, 1, 2, 2, 3, 3. The T windows do the same with rows and columns exchanged.
          Set(WINDOW_S1, s, k, s / 2 + k, s);
          Set(WINDOW_S2, s, k, s / 2 + k, 7 - s);
          Set(WINDOW_T1, s, k, s, s / 2 + k);
          Set(WINDOW_T2, s, k, 7 - s, s / 2 + k);
        }
    }
  };

  const RunWindows& GetRunWindows()
  {
    // Built on the first call and shared read-only afterwards.
    static const RunWindows locWindows;
    return locWindows;
  }

  // In each pair the smaller count goes to 0; equal counts both stay.
  void KeepLarger(int& anA, int& aB)
  {
    if (anA < aB)
      anA = 0;
    else if (aB < anA)
      aB = 0;
  }

  // The counts of cover ground (below 255) in the windows at (i, j).
  void CountWindows(const uint8_t* someCells, int i, int j, int someCounts[WINDOW_COUNT])
  {
    const RunWindows& locWindows = GetRunWindows();
    for (int w = 0; w < WINDOW_COUNT; ++w)
    {
      const RunWindow& locWindow = locWindows.myWindows[w];
      // Zeroed before the limits are checked, so a window that does not fit reads as having no
      // cover and cannot be chosen.
      someCounts[w] = 0;
      // The tested coordinate differs by direction: WINDOW_H stops at column 2040, WINDOW_V at row
      // 2040, and the slanted ones at column 2036 because of the added 4.
      const int locLimit = w == WINDOW_H ? j : (w == WINDOW_V ? i : j + 4);
      if (locLimit >= 2040 || i + locWindow.myLastRow >= locGrid || j + locWindow.myLastColumn >= locGrid)
        continue;
      const uint8_t* locCorner = someCells + i * locGrid + j;
      for (int k = 0; k < WINDOW_CELLS; ++k)
        someCounts[w] += locCorner[locWindow.myRows[k] * locGrid + locWindow.myColumns[k]] < 255 ? 1 : 0;
    }
  }

  // Only the best directions stay.
  void KeepBestDirections(int c[WINDOW_COUNT])
  {
    // The order matters, because a count set to 0 no longer beats anything later. With D1 = 23, S1
    // = 24 and T1 = 22 and the others lower, D1 falls to S1, then T1 does too, and S1 remains.
    // Windows such as D1 and S2 are not compared with each other; if both survive, the order in
    // ChooseWindow decides.
    KeepLarger(c[WINDOW_V], c[WINDOW_H]);
    KeepLarger(c[WINDOW_S2], c[WINDOW_S1]);
    KeepLarger(c[WINDOW_T2], c[WINDOW_T1]);
    KeepLarger(c[WINDOW_D2], c[WINDOW_D1]);
    KeepLarger(c[WINDOW_D1], c[WINDOW_S1]);
    KeepLarger(c[WINDOW_D1], c[WINDOW_T1]);
    KeepLarger(c[WINDOW_S1], c[WINDOW_T1]);
    KeepLarger(c[WINDOW_D2], c[WINDOW_S2]);
    KeepLarger(c[WINDOW_D2], c[WINDOW_T2]);
    KeepLarger(c[WINDOW_S2], c[WINDOW_T2]);
    for (int locStraight : {WINDOW_H, WINDOW_V})
      for (int w = WINDOW_D1; w < WINDOW_COUNT; ++w)
        if (c[w] > c[locStraight])
          c[locStraight] = 0;
  }

  // The window taken at a cell, or -1.
  int ChooseWindow(const int c[WINDOW_COUNT])
  {
    // After KeepBestDirections both straight runs can qualify only with equal counts, and then a
    // draw decides: below 0.5 falls through to the loop, which begins with WINDOW_V. The random
    // number is drawn only in that case, so reordering these tests would shift the random sequence
    // and the resulting points.
    if (c[WINDOW_H] >= RUN_CELLS && !(c[WINDOW_V] >= RUN_CELLS && SYCO_Random::GetFloat() < 0.5f))
      return WINDOW_H;
    for (int w = WINDOW_V; w < WINDOW_COUNT; ++w)
      if (c[w] >= RUN_CELLS)
        return w;
    return -1;
  }

  // Cover ground in rows i..i+7 of every column: an upper bound of what the
  // windows at row i can count, however the row's points consume cells.
  void CountColumns(const uint8_t* someCells, int i, int someColumnCounts[])
  {
    for (int c = 0; c < locGrid; ++c)
      someColumnCounts[c] = 0;
    for (int r = i; r < i + 8 && r < locGrid; ++r)
      for (int c = 0; c < locGrid; ++c)
        someColumnCounts[c] += someCells[r * locGrid + c] < 255 ? 1 : 0;
  }
}  // namespace

// Adds the window's two points and uses up its 24 cells, so that no later run or block counts
// them. There is no bounds check: the window must have passed the one in CountWindows.
void NavPathFinalizer::TakeRunWindow(int aWindow, int i, int j)
{
  const RunWindow& locWindow = GetRunWindows().myWindows[aWindow];
  // WINDOW_H taken at row 10, column 20 puts its points at row 11, columns 23 and 25. These are
  // cell corners; DrawCoverPoints later moves them to the centres.
  for (int p = 0; p < 2; ++p)
    myCoverPoints.Add(KC_Vector2f((float)(j + locWindow.myPoints[p][0]) * locCell,
                                  (float)(i + locWindow.myPoints[p][1]) * locCell));
  uint8_t* locCorner = myGrassImage + i * locGrid + j;
  for (int k = 0; k < WINDOW_CELLS; ++k)
    locCorner[locWindow.myRows[k] * locGrid + locWindow.myColumns[k]] = 255;
}

void NavPathFinalizer::PlaceRunCovers()
{
  // The ten spare columns are zeroed below so that the sliding sum can read column j + 10 up to
  // the right edge.
  int locColumnCounts[locGrid + 10];
  for (int i = 0; i <= locGrid - 5; ++i)
  {
    // Counted once per row and not updated as windows are taken. Cells only ever turn to 255 here,
    // so the sums can be too high but never too low.
    CountColumns(myGrassImage, i, locColumnCounts);
    for (int c = locGrid; c < locGrid + 10; ++c)
      locColumnCounts[c] = 0;
    int locReach = 0;
    for (int c = 0; c < 10; ++c)
      locReach += locColumnCounts[c];
    for (int j = 0; j <= locGrid - 5; ++j)
    {
      // The windows at (i, j) lie in columns j..j+9.
      const int locBound = locReach;
      // Slides the sum from columns j..j+9 to j+1..j+10. It has to happen before the early
      // continue, or all later bounds in the row would be off.
      locReach += locColumnCounts[j + 10] - locColumnCounts[j];
      // With fewer than 22 cover cells in reach no window can qualify, so skipping changes neither
      // the points nor the random sequence.
      if (locBound < RUN_CELLS)
        continue;
      int locCounts[WINDOW_COUNT];
      CountWindows(myGrassImage, i, j, locCounts);
      KeepBestDirections(locCounts);
      const int locWindow = ChooseWindow(locCounts);
      if (locWindow >= 0)
        TakeRunWindow(locWindow, i, j);
    }
  }
}

// Gives each full 3 x 3 block of ground left over by the runs a single point at its middle cell.
// For row 10, column 20 that is row 11, column 21.
void NavPathFinalizer::PlaceBlockCovers()
{
  for (int b = 0; b <= locGrid - 5; ++b)
    for (int j = 0; j <= locGrid - 5; ++j)
    {
      bool locFull = true;
      for (int r = b; r < b + 3 && locFull; ++r)
        for (int c = j; c < j + 3 && locFull; ++c)
          locFull = myGrassImage[r * locGrid + c] < 255;
      if (!locFull)
        continue;
      myCoverPoints.Add(KC_Vector2f((float)(j + 1) * locCell, (float)(b + 1) * locCell));
      // Clears 4 x 4 cells, one more each way than was tested. The loops stop at locGrid - 5,
      // which keeps this inside the image.
      for (int r = b; r < b + 4; ++r)
        memset(myGrassImage + r * locGrid + j, 255, 4);
    }
}

void NavPathFinalizer::PlaceCoverPoints()
{
  if (!myGrassImage)
    return;
  // Runs go first, since blocks would otherwise break up the long strips that the windows need.
  PlaceRunCovers();
  PlaceBlockCovers();
}

// ---- The cover file ---------------------------------------------------------------

void NavPathFinalizer::DrawCoverPoints()
{
  // Overwrites what is left of the grass map, so this may run only after the points are placed.
  memset(myGrassImage, 0, (size_t)locGrid * locGrid);
  for (int p = 0; p < myCoverPoints.Count(); ++p)
  {
    // Taken by reference on purpose: the half cell added here moves the stored points from cell
    // corners to centres, and those are the positions written to the file. A second call would
    // move them again.
    KC_Vector2f& locPoint = myCoverPoints[p];
    locPoint.x += locCell * 0.5f;
    locPoint.y += locCell * 0.5f;
    const float locColumn = locPoint.x / locCell;
    const float locRow = locPoint.y / locCell;
    // A point outside the grid is merely not drawn; it stays in the list.
    if (locColumn >= 0.0f && locColumn < (float)locGrid && locRow >= 0.0f && locRow < (float)locGrid)
      myGrassImage[(int)locRow * locGrid + (int)locColumn] = 255;
  }
  SaveDebugImage(myGrassImage, "Covers.tga");
}

bool NavPathFinalizer::WriteCoverFile(const char* aMapName, const ZAVO_Triangle_Container* aBlockingMesh)
{
  // Drops the points that lie on a triangle of the blocking mesh; without a mesh all stay. Going
  // backwards keeps a removal from disturbing entries not yet tested. The test sees the positions
  // before DrawCoverPoints shifts them.
  for (int p = myCoverPoints.Count() - 1; p >= 0 && aBlockingMesh; --p)
    if (aBlockingMesh->GetTriangle(myCoverPoints[p]))
      myCoverPoints.RemoveCyclicAtIndex(p);
  if (myGrassImage)
    DrawCoverPoints();

  const KC_String locPath = GetMapFolder(aMapName) + "coverfile.nnn";
  if (!WriteCoverPoints(locPath))
  {
    KC_String locText;
    locText.Format("The cover file %s could not be written", locPath.GetString());
    KC_ERROR("NavPathFinalizer: %s", locText.GetString());
    ZavedAddError(0, ourOperation, REASON_SAVE_FAILED, SOLUTION_CHECK_DRIVE, locText);
    return false;
  }
  // Reached only after the file is in place, so a failed write leaves the map's old reference
  // alone. A map without this member is no failure.
  VelmType* locMapData = myWorld ? myWorld->GetMapData() : nullptr;
  VelmType* locMember = locMapData ? locMapData->FindMember("myCoverFile") : nullptr;
  if (locMember)
    locMember->Assign(locPath);
  return true;
}

// The count, then x and z of each point (little-endian u32 and floats),
// written beside the old file and put in its place only when whole.
bool NavPathFinalizer::WriteCoverPoints(const KC_String& aPath) const
{
  const KC_String locTemporary = aPath + ".tmp";
  KF_File locFile;
  if (!locFile.Open(locTemporary, KF_File::OPEN_WRITE))
    return false;
  const uint32_t locCount = (uint32_t)myCoverPoints.Count();
  // Three points make 4 + 3 * 8 = 28 bytes. An empty list still gives a valid file holding only
  // the count 0.
  bool locWritten = locFile.Write(&locCount, sizeof(locCount));
  for (int p = 0; p < myCoverPoints.Count() && locWritten; ++p)
  {
    const float locXZ[2] = {myCoverPoints[p].x, myCoverPoints[p].y};
    locWritten = locFile.Write(locXZ, sizeof(locXZ));
  }
  // Close stands first so that it runs even after a failed write; its own failure counts as well.
  // The file must be closed before it is moved.
  locWritten = locFile.Close() && locWritten;
  if (!locWritten || !KF_File::Move(locTemporary, aPath))
  {
    KF_File::Delete(locTemporary);
    return false;
  }
  return true;
}
