/*
 * Adds up, over a list of perimeter points, the straight and the walked distance to each team's
 * deployment area. Calculate loads the path map and both team masks, has the masks turned into
 * distance maps, then makes two lookups per point and, with a path map, two searches. The maps
 * must be prepared first, because lookups and searches both read them. A missing mask ends the run
 * before anything is summed, while a missing path map costs only the land sums.
 */
#include "balancediagnostics.h"

#include "distancemaps.h"
#include "edc_iprogress.h"
#include "gameplaytool.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_string.h"

#include <memory>

const char* const BalanceDiagnosticsCalculator::PATH_MAP_FILE = "completepathmap_deployzone.tga";
const char* const BalanceDiagnosticsCalculator::TEAM_MASK_FORMAT = "team%i_starting_deployment_area_mask.tga";

namespace
{
  typedef std::unique_ptr<KC_Image> ImagePtr;

  // The images are stored mirrored; the distance work reads them the right
  // way round.
  ImagePtr locLoadMirrored(const KC_String& aPath, int aBitDepth)
  {
    ImagePtr locImage(KC_Image::Load(aPath, aBitDepth));
    // An image that cannot be flipped is dropped, so callers see the same null as for a failed
    // load.
    if (locImage && !locImage->FlipHorizontal())
      locImage.reset();
    return locImage;
  }

  // Both teams' distance maps, or false (and the flag) when a mask is missing.
  bool locLoadTeamMaps(const char* aFolder, EDC_IProgress* aProgress, ImagePtr (&someMaps)[2],
                       BalanceDiagnostics& anOut)
  {
    for (int t = 0; t < 2; ++t)
    {
      KC_String locName, locPath;
      locName.Format(BalanceDiagnosticsCalculator::TEAM_MASK_FORMAT, t + 1);
      locPath.Format("%s/%s", aFolder, locName.GetString());
      // 32 bits, because PrepareDistMap rejects a mask without four channels. It also overwrites
      // the mask's own pixels, so someMaps holds distances afterwards.
      someMaps[t] = locLoadMirrored(locPath, 32);
      if (!someMaps[t] || !DistanceMaps::PrepareDistMap(someMaps[t].get()))
      {
        KC_ERROR("Cannot calculate the balance diagnostics: the starting deployment area mask '%s' of team %d "
                 "could not be loaded",
                 locPath.GetString(), t + 1);
        anOut.myMissingMaskFlag = true;
        return false;
      }
      if (aProgress)
        aProgress->StepSubTask();
    }
    return true;
  }

  void locStep(EDC_IProgress* aProgress)
  {
    if (aProgress)
      aProgress->StepSubTask();
  }
}

BalanceDiagnostics& BalanceDiagnosticsCalculator::Calculate(const char* aFolder,
                                                            const KC_GrowingArray<KC_Vector2f>& somePoints,
                                                            EDC_IProgress* aProgress, BalanceDiagnostics& anOut)
{
  anOut = BalanceDiagnostics();
  const char* locFolder = aFolder ? aFolder : ".";
  if (aProgress)
  {
    aProgress->SetSubTaskText("Generating distance maps");
    aProgress->SetSubTaskRange(2);
  }
  KC_String locPathMapPath;
  locPathMapPath.Format("%s/%s", locFolder, PATH_MAP_FILE);
  ImagePtr locPathMap = locLoadMirrored(locPathMapPath, -1);
  if (!locPathMap)
  {
    // Without it no walk can be measured: the straight distances only.
    KC_ERROR("The complete path map '%s' could not be loaded: the balance diagnostics give air distances only",
             locPathMapPath.GetString());
    anOut.myMissingPathMapFlag = true;
  }
  ImagePtr locMaps[2];
  if (!locLoadTeamMaps(locFolder, aProgress, locMaps, anOut))
    return anOut;
  if (aProgress)
  {
    aProgress->SetSubTaskText("Calculating distances for all perimeter points");
    aProgress->SetSubTaskRange(4 * somePoints.Count());
  }
  // One search object serves every point, so its heap and visited buffers are reused instead of
  // allocated for each search.
  DeployZonePathSearch locSearch;
  for (int i = 0; i < somePoints.Count(); ++i)
  {
    const KC_Vector2f& p = somePoints[i];
    anOut.myTeam1AirDistance += DistanceMaps::GetDistance(*locMaps[0], p.x, p.y);
    locStep(aProgress);
    anOut.myTeam2AirDistance += DistanceMaps::GetDistance(*locMaps[1], p.x, p.y);
    locStep(aProgress);
    if (!locPathMap)
    {
      // The two skipped searches still count as steps, keeping each point at four.
      locStep(aProgress);
      locStep(aProgress);
      continue;
    }
    const float locLand1 = locSearch.Search(*locPathMap, *locMaps[0], p.x, p.y);
    locStep(aProgress);
    const float locLand2 = locSearch.Search(*locPathMap, *locMaps[1], p.x, p.y);
    locStep(aProgress);
    // Search answers -1 without a route. The point then counts for neither team, so both land sums
    // cover the same points: 120 and -1 add nothing. Its air distances are already in.
    if (locLand1 < 0.0f || locLand2 < 0.0f)
    {
      anOut.myUnreachableFlag = true;
      continue;
    }
    anOut.myTeam1LandDistance += locLand1;
    anOut.myTeam2LandDistance += locLand2;
  }
  // The flag tells sums that are empty for want of points from real ones.
  if (somePoints.Count() == 0)
    anOut.myNoPerimeterPointsFlag = true;
  return anOut;
}
