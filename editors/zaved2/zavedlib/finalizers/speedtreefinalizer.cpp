/*
 * Renders the shadow images of the map's trees and then saves its forest, both through the shared
 * speed tree object. Finalize reads the file names from the map data and checks the loaded sets
 * and the forest name before it starts any work. Each failure it detects after the world check
 * goes through one helper that logs it, records it with the problem handler and ends the step.
 */
#include "speedtreefinalizer.h"

#include "edc_iprogress.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "velmtype.h"
#include "za3d_speedtreeforest.h"
#include "zaveddatabase.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"

#include <cstring>

namespace
{
  enum
  {
    REASON_SAVE_FAILED = 46,
    REASON_SHADOWS_FAILED = 66,
    SOLUTION_BUG = 1,
  };

  // A missing member, a null value and the text "<empty>" all come back as an empty string, so
  // callers have one case to test.
  KC_String locMemberText(VelmType* aMapData, const char* aMember)
  {
    VelmType* locMember = aMapData ? aMapData->FindMember(aMember) : nullptr;
    const char* locValue = locMember ? locMember->GetValue() : nullptr;
    return KC_String(locValue && strcmp(locValue, "<empty>") != 0 ? locValue : "");
  }

  // Returns false in every case, so that a caller can report and leave in one statement.
  bool locFail(int aReason, const char* aText)
  {
    KC_ERROR("%s", aText);
    ZavedAddError(0, SpeedTreeFinalizer::ourOperation, aReason, SOLUTION_BUG, aText);
    return false;
  }

  void locWarnSecondarySets()
  {
    KC_DEBUG("SpeedTreeFinalizer::Finalize(): Secondary speed tree sets are still loaded in memory.");
    ZavedFacade* locFacade = ZavedFacade::GetInstance();
    // Without a facade or dispatcher the warning stays in the debug log and the step goes on.
    if (GuiDispatcher* locDispatcher = locFacade ? locFacade->GetDispatcher() : nullptr)
      locDispatcher->ShowMessageBox("Warning: Secondary speed tree sets are still loaded in memory.\n\rSpeed tree "
                                    "instances from these sets on map will be treated as dummy instances after "
                                    "restart.",
                                    1);
  }
}

SpeedTreeFinalizer::SpeedTreeFinalizer() : IFinalizer(nullptr, "SPEED_TREE")
{
}

bool SpeedTreeFinalizer::Finalize(const char* aMapName, EDC_IProgress* aProgress)
{
  if (!CheckWorld(ourOperation))
    return false;
  VelmType* locMapData = myWorld->GetMapData();
  const KC_String locForestFile = locMemberText(locMapData, "mySpeedTreeForest");
  // Cuts a four-character extension: a nine-character name keeps its first five. Names of four
  // characters or fewer become empty and fail the check below.
  const KC_String locForest = locForestFile.Left(locForestFile.GetLength() > 4 ? locForestFile.GetLength() - 4 : 0);
  const KC_String locFolder = GetMapFolder(aMapName);
  const KC_String locGround = locMemberText(locMapData, "myGroundLowResTextureFile");
  ZavedDatabase* locDatabase = myWorld->GetDatabase();
  const int locNumSets = locDatabase ? locDatabase->GetLoadedSpeedTreeSets().Count() : 0;
  KC_String locText;
  // The forest is saved for the first loaded set: without one nothing can be
  // saved, so nothing is rendered either.
  if (locNumSets == 0)
  {
    locText.Format("No speed tree set is loaded: the forest of map '%s' cannot be saved", aMapName ? aMapName : "");
    return locFail(REASON_SAVE_FAILED, locText);
  }
  if (locForest.IsEmpty())
  {
    locText.Format("Map '%s' names no speed tree forest file", aMapName ? aMapName : "");
    return locFail(REASON_SAVE_FAILED, locText);
  }
  ZA3D_SpeedTree* locTrees = ZA3D_SpeedTree::GetInstance();
  if (aProgress)
  {
    aProgress->SetSubTaskRange(2);
    aProgress->SetSubTaskText("Rendering tree shadows...");
  }
  // A failure here returns before the forest is saved, so an existing forest file is not replaced.
  if (!locTrees || !locTrees->RenderTreeShadowImages(locFolder))
    return locFail(REASON_SHADOWS_FAILED, "Failed to render speedtree shadows");
  if (aProgress)
  {
    aProgress->StepSubTask();
    aProgress->SetSubTaskText("Saving forest...");
  }
  // The database pointer needs no second check: a count other than 0 proves that it exists and
  // that entry 0 does too.
  const KC_GrowingArray<KC_String>& locSets = locDatabase->GetLoadedSpeedTreeSets();
  if (locNumSets > 1)
    locWarnSecondarySets();
  if (!locTrees->Editors_SaveToForest(locForest, locSets[0], locGround))
    return locFail(REASON_SAVE_FAILED, "Failed to save speedtree forest");
  if (aProgress)
    aProgress->StepSubTask();
  return true;
}

KC_String SpeedTreeFinalizer::GetName() const
{
  return "SpeedTree finalizer";
}

KC_String SpeedTreeFinalizer::GetDescription() const
{
  return "This finalizer generates forest shadows to be used ingame.";
}

KC_String SpeedTreeFinalizer::GetSkipWarning() const
{
  return "Warning: Shadows on forest objects will be incorrect!";
}
