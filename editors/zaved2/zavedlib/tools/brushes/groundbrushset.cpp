/*
 * Builds and owns the height brushes listed in the configuration and tracks which one is current.
 * Create empties the set first, so brush pointers obtained earlier are invalid after it, even when
 * it fails. The current pointer always refers to a brush in the set or is null.
 */
#include "groundbrushset.h"

#include "groundbrush.h"
#include "kc_debug.h"
#include "velmtype.h"
#include "zavedproblemhandler.h"

#include <cstdlib>

namespace
{
  const int locOperationBrushes = 16;
  const int locReasonConfig = 8;
  const int locReasonNoBrushes = 68;
  const int locSolutionConfig = 3;
  const int locSolutionNoBrushes = 8;
}

void GroundBrushSet::Clear()
{
  for (int i = 0; i < myBrushes.Count(); ++i)
    delete myBrushes[i];
  myBrushes.RemoveAll();
  myCurrent = nullptr;
}

GroundBrush* GroundBrushSet::Get(int anIndex) const
{
  return anIndex >= 0 && anIndex < myBrushes.Count() ? myBrushes[anIndex] : nullptr;
}

bool GroundBrushSet::SetCurrent(int anIndex)
{
  GroundBrush* locBrush = Get(anIndex);
  if (!locBrush)
    return false;
  myCurrent = locBrush;
  return true;
}

bool GroundBrushSet::Create(ZavedRender* aRenderer, VelmType* aBrushData)
{
  Clear();
  VelmType* locList = aBrushData ? aBrushData->FindMember("myBrushes") : nullptr;
  if (!locList)
  {
    ZavedAddError(0, locOperationBrushes, locReasonConfig, locSolutionConfig, "myBrushes");
    KC_ERROR("Failed to get list of brushes from config file");
    return false;
  }
  for (int i = 0; i < locList->GetNumMembers(); ++i)
  {
    VelmType* locMember = locList->GetMember(i);
    GroundBrush* locBrush = locMember ? GroundBrush::Create(aRenderer, locMember->GetValue(), locMember->GetName())
                                      : nullptr;
    // A brush the array did not take is still owned here and must be deleted; deleting null does
    // nothing.
    if (!locBrush || !myBrushes.Add(locBrush))
    {
      delete locBrush;
      ZavedAddWarning(0, locOperationBrushes, locReasonConfig, locSolutionConfig, "myBrushes");
      KC_ERROR("Failed to create brush '%s'", locMember ? locMember->GetValue() : "");
    }
  }
  // An empty set still counts as success, with no current brush, so callers must be ready for null
  // from GetCurrent.
  if (myBrushes.Count() == 0)
  {
    ZavedAddWarning(0, locOperationBrushes, locReasonNoBrushes, locSolutionNoBrushes, nullptr);
    ZavedShowProblems(1);
    return true;
  }
  // The index counts the brushes actually made: if the first of three fails, index 1 selects the
  // third. A missing or non-numeric value gives 0.
  VelmType* locDefault = aBrushData->FindMember("myDefaultBrushIndex");
  const int locIndex = locDefault ? std::atoi(locDefault->GetValue()) : 0;
  myCurrent = locIndex >= 0 && locIndex < myBrushes.Count() ? myBrushes[locIndex] : myBrushes[0];
  return true;
}
