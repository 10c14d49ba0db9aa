/*
 * Walks the placed props once, treats the trees among them, then has the world check its wires.
 * Each tree is first compared with the other props at the position it was placed, and only then
 * moved onto the ground, so the order of the two calls matters. Findings go out as warnings and do
 * not change the result.
 */
#include "mapreviewfinalizer.h"

#include "edc_iprogress.h"
#include "instance.h"
#include "instancecontainer.h"
#include "kc_debug.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"

namespace
{
  enum
  {
    REASON_TREES_TOO_CLOSE = 64,
    REASON_INVALID_WIRE = 65,
    SOLUTION_BUG = 1,
    SOLUTION_CHECK_DETAILS = 15,
  };
}

MapReviewFinalizer::MapReviewFinalizer() : IFinalizer(nullptr, "MAP_REVIEW")
{
}

// Compares the tree with every other prop in the list, tree or not, and adds one warning per
// match, so a tree with two others on its spot gives two.
void MapReviewFinalizer::ReviewTreeSpot(Instance* aTree, const InstanceList& someProps)
{
  const KC_Vector3f p = aTree->GetPosition();
  bool locShared = false;
  for (int j = 0; j < someProps.Count(); ++j)
  {
    Instance* locOther = someProps[j];
    // With a factor of 0 only a prop standing exactly at p is near.
    if (locOther == aTree || !locOther->PickNear(p, 0.0f))
      continue;
    locShared = true;
    KC_String locText;
    locText.Format("Speed tree model '%s' is positioned too close to other speed tree model '%s'", aTree->GetName(),
                   locOther->GetName());
    KC_DEBUG("%s", locText.GetString());
    ZavedAddWarning(0, ourOperation, REASON_TREES_TOO_CLOSE, SOLUTION_BUG, locText);
  }
  // Set on both outcomes, so a mark left by an earlier run goes away once the tree stands alone.
  aTree->SetWarned(locShared);
}

void MapReviewFinalizer::PutTreeOnGround(Instance* aTree)
{
  KC_Vector3f p = aTree->GetPosition();
  const float g = myWorld->GetHeight(p.x, p.z, false);
  // With the height map at 20, a tree at 12 lies below 13 and is lifted to 20 first, while a tree
  // at 14 goes straight to the snap.
  if (p.y < g - SUNK_TREE_DEPTH)
  {
    KC_DEBUG("Tree '%s' (x = %.5f, z = %.5f) has height (y = %.5f) and heightmap says (y = %.5f). Setting tree to hm!",
             aTree->GetName(), p.x, p.z, p.y, g);
    p.y = g;
    aTree->SetPosition(p);
    p = aTree->GetPosition();
  }
  // The snap starts from where the tree stands now, so that a lifted tree
  // is not put back under the ground.
  p.y = aTree->GetGroundSnapHeight(p, false);
  aTree->SetPosition(p);
}

void MapReviewFinalizer::ReviewWires(EDC_IProgress* aProgress)
{
  KC_GrowingArray<KC_String> locBroken(10, 10);
  // A true result ends the review without a warning. Otherwise the call has filled the list with
  // the names to report, one warning for each.
  if (myWorld->ReviewWires(locBroken, aProgress))
    return;
  for (int i = 0; i < locBroken.Count(); ++i)
  {
    KC_String locText;
    locText.Format("Wire instance '%s' is too long or has been invalidated by hash collision auto correcting code. "
                   "\t\t\t\t\t\t\t\t\t\t  Please remove the wire from map. The invalid wire is marked in yellow in world.",
                   locBroken[i].GetString());
    KC_DEBUG("%s", locText.GetString());
    ZavedAddWarning(0, ourOperation, REASON_INVALID_WIRE, SOLUTION_CHECK_DETAILS, locText);
  }
}

bool MapReviewFinalizer::Finalize(const char*, EDC_IProgress* aProgress)
{
  if (!CheckWorld(ourOperation))
    return false;
  // A copy: moving a prop must not reorder the list being walked.
  InstanceList locProps(16, 16);
  // A container of another kind, or one without a prop list, leaves the copy empty. The wires are
  // still checked and the step still succeeds.
  InstanceContainer* locContainer = dynamic_cast<InstanceContainer*>(myWorld->GetInstanceContainer());
  if (InstanceList* locList =
        locContainer ? locContainer->GetInstancesOfType(INSTANCE_TYPE_PROP, INSTANCE_DIVISION_ALL) : nullptr)
    for (int i = 0; i < locList->Count(); ++i)
      locProps.Add((*locList)[i]);
  if (aProgress)
  {
    // One step per prop, tree or not, and one for the wires: 10 props make a range of 11.
    aProgress->SetSubTaskRange(locProps.Count() + 1);
    aProgress->SetSubTaskText("Reviewing tree positions on map...");
  }
  for (int i = 0; i < locProps.Count(); ++i)
  {
    Instance* locProp = locProps[i];
    if (locProp->IsTreeModel())
    {
      ReviewTreeSpot(locProp, locProps);
      PutTreeOnGround(locProp);
    }
    if (aProgress)
      aProgress->StepSubTask();
  }
  if (aProgress)
    aProgress->SetSubTaskText("Validating wires...");
  ReviewWires(aProgress);
  if (aProgress)
    aProgress->StepSubTask();
  return true;
}

KC_String MapReviewFinalizer::GetName() const
{
  return "Map Review Finalizer";
}

KC_String MapReviewFinalizer::GetDescription() const
{
  return "This finalizer reviews placed objects on the map, and finds objects that could prevent performance loss ingame.";
}

KC_String MapReviewFinalizer::GetSkipWarning() const
{
  return "Warning: The map will not be reviewed and therby possibly not as optimised as it could be!";
}
