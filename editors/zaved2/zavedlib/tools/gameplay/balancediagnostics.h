// How fair a map is: for every perimeter point, how far each team's starting
// deployment area lies in a straight line and along passable ground, summed
// per team. This file loads the masks and the path map the deployment-area
// masks command left in a folder and does the counting; running that
// command and the progress display around it are the gameplay tool's.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector2f.h"

class EDC_IProgress;
struct BalanceDiagnostics;

namespace BalanceDiagnosticsCalculator
{
  // The file names in the folder.
  extern const char* const PATH_MAP_FILE;      // "completepathmap_deployzone.tga"
  extern const char* const TEAM_MASK_FORMAT;   // "team%i_starting_deployment_area_mask.tga"

  // Fills anOut (cleared first) for the perimeter points at somePoints
  // (x, z world units) from the files in aFolder. The progress (when given)
  // gets its third line: 2 steps for the distance maps, then 4 per point.
  // Returns anOut.
  BalanceDiagnostics& Calculate(const char* aFolder, const KC_GrowingArray<KC_Vector2f>& somePoints,
                                EDC_IProgress* aProgress, BalanceDiagnostics& anOut);
}
