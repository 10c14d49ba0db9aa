// Polygon reduction of the surround meshes: two levels of detail for every
// slot's mesh that its model marks for reduction.
#include "surroundeditor.h"

#include "guidispatcher.h"
#include "kr_mesh.h"
#include "kr_templateobject.h"
#include "meshlodgenerator.h"
#include "surroundeditor_parts.h"

namespace
{
  // The two tables pair by index: 0.75 belongs to 1250 and 0.25 to 1e15. The zeros fill them up to
  // MESHLOD_MAX_LEVELS, so an added level needs a value in both.
  const float locFractions[MESHLOD_MAX_LEVELS] = {0.75f, 0.25f, 0.0f, 0.0f, 0.0f};
  const float locDistances[MESHLOD_MAX_LEVELS] = {1250.0f, 1e15f, 0.0f, 0.0f, 0.0f};

  // Both texts take exactly one %u, for the slot, and must keep doing so because they share the
  // argument.
  void locReportFailure(bool anImportedFlag, int aSlot)
  {
    KC_String locText;
    locText.Format(anImportedFlag ? "Failed to generate LOD levels for imported surround mesh. Surround mesh %u's KRB "
                                    "won't contain LOD levels"
                                  : "Failed to generate LOD levels for surround mesh. Surround mesh %u's KRB won't "
                                    "contain LOD levels",
                   unsigned(aSlot));
    if (GuiDispatcher* locDispatcher = SurroundDispatcher())
      locDispatcher->ShowMessageBox(locText, GuiDispatcher::MESSAGE_BOX_WARNING);
  }
}

// Works through the slots one by one; a mesh that cannot be reduced brings up a warning and the
// next slot follows.
void SurroundEditor::CalculateLODs()
{
  ZavedWaitCursor locCursor("Calculating LODS for the surround meshes");
  for (int locSlot = 0; locSlot < NUM_SLOTS; ++locSlot)
  {
    int locBone = 0;
    const KR_TemplateBone* locSource = SurroundGetBone(GetSlotMesh(locSlot, &locBone), locBone);
    KR_Mesh* locMesh = locSource ? locSource->myMesh : nullptr;
    // A mesh that has its levels already is not reduced a second time.
    if (!locMesh || !(locMesh->myFlags & SURROUND_MESHFLAG_REDUCE) || locMesh->myNumLods > 1)
      continue;
    if (!GenerateMeshLODs(locMesh, locFractions, locDistances, true))
    {
      locReportFailure(myImportedFlag, locSlot);
      continue;
    }
    // The reduced levels exist only in memory so far, so an imported mesh is marked for saving.
    if (myImportedFlag)
      myImportedSlots[locSlot].myMustSaveFlag = true;
  }
  // Set even when a slot failed: it tells that the pass has run, not that every mesh has its
  // levels.
  myLodsBuiltFlag = true;
}
