// The sub-reps of a visible rep joining the frame (wreck effects on their
// bones, addons, slots that still show), with the times after which a
// destroyed object's sub-reps stop showing, and the visual debug colours.
#include "sy3d_world.h"

#include "ki_time.h"
#include "kr_mainobject.h"
#include "sy3d_rep.h"

// Puts one sub-rep into the frame: the view test first, then the list of visible reps, then the
// update of its object. A rep out of view is neither listed nor updated, which saves the work for
// it.
void SY3D_World::PlaceSubRep(SY3D_Rep* aRep)
{
  if (!aRep || !aRep->myMainObject)
    return;
  KR_MainObject* locObject = aRep->myMainObject;
  if (!locObject->IsInView(true))
    return;
  // Reps with the void flag go to a list of their own, so one rep joins one of the two lists and
  // not both.
  if (aRep->myFlags & SY3D_Rep::FLAG_VOID)
    myVisibleVoidProps.Add(aRep);
  else
    myVisibleProps.Add(aRep);
  const KC_Vector3f& s = aRep->myScale;
  // The scaled update is used as soon as one axis differs from exactly 1; otherwise the plain one
  // is enough.
  if (s.x != 1.0f || s.y != 1.0f || s.z != 1.0f)
    locObject->UpdateScaled(s, 0);
  else
    locObject->Update(0);
}

void SY3D_World::SubmitAttachedReps(SY3D_RepWreckFxList* aList, KR_MainObject* aParent)
{
  if (!aList)
    return;
  const float locNow = KI_Time::ourCurrentTime;
  // At level 4 in mode 0 the flag holds for 7 seconds: with the level reached at 100 s it is true
  // at 106.9 and false at 107.
  if (aList->myLevel == 4 && aList->myMode == 0)
    aList->myDrawn = locNow - aList->myLevel4Time < 7.0f;
  for (int i = 0; i < aList->myEntries.Count(); ++i)
  {
    SY3D_RepWreckFx* locFx = aList->myEntries[i];
    if (!locFx || !locFx->myRep)
      continue;
    // The effect follows its bone: its local matrix is applied first, then the bone's. This must
    // precede PlaceSubRep, which tests the view and updates the object. With no parent or an index
    // out of range, the effect keeps the matrix it has.
    if (locFx->myBoneAttached && aParent && locFx->myRep->myMainObject && locFx->myBoneIndex >= 0 &&
        locFx->myBoneIndex < aParent->GetNumBones())
      locFx->myRep->myMainObject->myMatrix = locFx->myLocalMatrix * aParent->GetBoneMatrix(locFx->myBoneIndex);
    PlaceSubRep(locFx->myRep);
  }
}

void SY3D_World::SubmitSubReps(SY3D_RepAddonList* aList, bool aCastShadows)
{
  if (!aList)
    return;
  // The same rule as for the wreck effects, but with 2 seconds and for any mode.
  if (aList->myLevel == 4)
    aList->myDrawn = KI_Time::ourCurrentTime - aList->myLevel4Time < 2.0f;
  // Shadows come from the shadow manager, which makes none yet.
  (void)aCastShadows;
  for (int i = 0; i < aList->myEntries.Count(); ++i)
    PlaceSubRep(aList->myEntries[i]->myRep);
}

void SY3D_World::SubmitFadingReps(SY3D_RepSlotList* aList)
{
  if (!aList)
    return;
  bool locPlaced = false;
  for (int i = 0; i < aList->myEntries.Count(); ++i)
  {
    SY3D_RepSlot* locSlot = aList->myEntries[i];
    if (!locSlot->myUsed)
      continue;
    // A closed slot goes on showing for 3.5 seconds: closed at 10 s, it is placed until just
    // before 13.5 s and then freed, with both flags cleared. An open slot has no time limit.
    if (locSlot->myClosed && KI_Time::ourCurrentTime - locSlot->myCloseTime >= 3.5f)
    {
      locSlot->myUsed = false;
      locSlot->myClosed = false;
      continue;
    }
    PlaceSubRep(locSlot->myRep);
    locPlaced = true;
  }
  // Once no slot is placed, which includes an empty list, the list is marked inactive.
  if (!locPlaced)
    aList->myActive = false;
}

KC_Vector3f SY3D_World::GetDebugColor(const SY3D_Rep& aRep) const
{
  const KC_Vector3f locColors[5] = {KC_Vector3f(0, 0, 0), KC_Vector3f(0, 1, 0), KC_Vector3f(0, 0, 1),
                                    KC_Vector3f(1, 0, 1), KC_Vector3f(1, 0, 0)};
  const int v = aRep.myDebugValue;
  // Each mode's upper bounds of black, green, blue and magenta (red above).
  auto locBands = [&](int aBlack, int aGreen, int aBlue, int aMagenta) {
    // Only the exact black value gives black; anything below it is green, like the band above. In
    // mode 3, 0 is black, 100 green, 150 blue, 400 magenta and 401 red.
    if (v < aBlack)
      return locColors[1];
    if (v == aBlack)
      return locColors[0];
    if (v <= aGreen)
      return locColors[1];
    if (v <= aBlue)
      return locColors[2];
    if (v <= aMagenta)
      return locColors[3];
    return locColors[4];
  };
  switch (myVisualDebugMode)
  {
  case 1:
  case 2:
    return locBands(0, 1, 2, 3);
  case 3:
    return locBands(0, 100, 200, 400);
  case 5:
    return locBands(0, 30, 50, 100);
  case 6:
    // Here high values are the green end, so the tests run downwards: 10 is green, 7 blue, 2
    // magenta and 1 red.
    return v >= 10 ? locColors[1] : (v >= 6 ? locColors[2] : (v >= 2 ? locColors[3] : locColors[4]));
  case 7:
    // The bounds belong to the next band: 249 is green, but 250 is already blue.
    return v < 250 ? locColors[1] : (v < 1000 ? locColors[2] : (v < 5000 ? locColors[3] : locColors[4]));
  default:
    return locColors[0];
  }
}
