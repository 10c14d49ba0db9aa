/*
 * Holds the check, enable and strength state of the option bar and writes user changes straight to
 * the facade. Height locking and water snapping exclude each other: switching one on clears and
 * disables the other, and locking also switches hovering compensation off. The two handlers call
 * each other for this, but they do so just when switching on, so the calls end after one round.
 * Without a facade the local state still changes.
 */
#include "cdlgobjecteditingfloater.h"

#include "zavedfacade.h"

const char* const CDlgObjectEditingFloater::PERSIST_NAME = "ObjectEditingFloaterDlg";

namespace
{
  ZavedFacade* locFacade() { return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr; }
}

CDlgObjectEditingFloater::CDlgObjectEditingFloater() : myStrengthLabel("100%")
{
  // The rotate ids are left out, so IsEnabled answers false for them.
  for (int locId : {IDC_LOCK_HEIGHT, IDC_SNAP_TO_WATER, IDC_HOVER_ON, IDC_STRENGTH, IDC_STRENGTH_LABEL})
    myEnabled[locId] = true;
}

void CDlgObjectEditingFloater::InitAfterCreate()
{
  ZavedFacade* f = locFacade();
  if (!f)
    return;
  int locRotate = 0;
  f->GetOption("myRandomRotateType", locRotate);
  // A stored type outside 0 to 2 leaves all three unchecked.
  myChecks[IDC_ROTATE_OFF] = locRotate == 0;
  myChecks[IDC_ROTATE_INDIVIDUAL] = locRotate == 1;
  myChecks[IDC_ROTATE_IN_GROUP] = locRotate == 2;
  bool locWater = false;
  f->GetOption("myWaterLevelYFlag", locWater);
  float locStrength = 0.0f;
  myChecks[IDC_LOCK_HEIGHT] = f->GetRetainInstanceHeightFlag();
  myChecks[IDC_SNAP_TO_WATER] = locWater;
  myChecks[IDC_HOVER_ON] = f->GetUseLowestYFlag(locStrength);
  // The strength shows truncated, as the trackbar holds whole steps.
  myStrengthPosition = (int)locStrength;
  // Keeps the position in the slider's range: 62.9 was cut to 62, while 130 becomes 100 here.
  if (myStrengthPosition < 0)
    myStrengthPosition = 0;
  if (myStrengthPosition > 100)
    myStrengthPosition = 100;
  myStrengthLabel.Format("%i%%", myStrengthPosition);
  // Running the handlers applies the enabling rules to the loaded checks. If both settings were
  // on, the lock wins: this call clears the water check before the next line reads it.
  OnLockHeight(myChecks[IDC_LOCK_HEIGHT]);
  OnSnapToWater(myChecks[IDC_SNAP_TO_WATER]);
}

void CDlgObjectEditingFloater::OnShow()
{
  // Going through the handler means a lock set elsewhere also clears water snapping and hovering
  // here.
  if (ZavedFacade* f = locFacade())
    OnLockHeight(f->GetRetainInstanceHeightFlag());
}

void CDlgObjectEditingFloater::OnRotate(int aRadioId)
{
  const int locType = aRadioId == IDC_ROTATE_INDIVIDUAL ? 1 : aRadioId == IDC_ROTATE_IN_GROUP ? 2 : 0;
  for (int locId : {IDC_ROTATE_OFF, IDC_ROTATE_IN_GROUP, IDC_ROTATE_INDIVIDUAL})
    myChecks[locId] = locId == aRadioId;
  if (ZavedFacade* f = locFacade())
    f->SetOption("myRandomRotateType", locType);
}

void CDlgObjectEditingFloater::OnLockHeight(bool aCheckFlag)
{
  myChecks[IDC_LOCK_HEIGHT] = aCheckFlag;
  if (ZavedFacade* f = locFacade())
    f->SetRetainInstanceHeightFlag(aCheckFlag);
  for (int locId : {IDC_SNAP_TO_WATER, IDC_HOVER_ON, IDC_STRENGTH, IDC_STRENGTH_LABEL})
    myEnabled[locId] = !aCheckFlag;
  if (aCheckFlag)
  {
    myChecks[IDC_SNAP_TO_WATER] = false;
    myChecks[IDC_HOVER_ON] = false;
    // Passing false writes the cleared option to the facade and keeps the lock's own check box
    // enabled.
    OnSnapToWater(false);
    OnHoverOn(false);
  }
}

void CDlgObjectEditingFloater::OnSnapToWater(bool aCheckFlag)
{
  myChecks[IDC_SNAP_TO_WATER] = aCheckFlag;
  if (ZavedFacade* f = locFacade())
    f->SetOption("myWaterLevelYFlag", aCheckFlag);
  myEnabled[IDC_LOCK_HEIGHT] = !aCheckFlag;
  if (aCheckFlag)
  {
    myChecks[IDC_LOCK_HEIGHT] = false;
    OnLockHeight(false);
    // Releasing the lock leaves the hover check as it was; this sends it to the facade again with
    // the strength.
    OnHoverOn(myChecks[IDC_HOVER_ON]);
  }
}

void CDlgObjectEditingFloater::OnHoverOn(bool aCheckFlag)
{
  myChecks[IDC_HOVER_ON] = aCheckFlag;
  HoverChanged();
}

void CDlgObjectEditingFloater::OnStrengthScrolled(int aPosition)
{
  // Out of range positions are clamped: -5 gives 0 and 130 gives 100.
  myStrengthPosition = aPosition < 0 ? 0 : aPosition > 100 ? 100 : aPosition;
  HoverChanged();
}

// The facade takes the flag and the strength together, so a change of either sends both.
void CDlgObjectEditingFloater::HoverChanged()
{
  myStrengthLabel.Format("%i%%", myStrengthPosition);
  if (ZavedFacade* f = locFacade())
    f->SetUseLowestYFlag(GetCheck(IDC_HOVER_ON), (float)myStrengthPosition);
}

bool CDlgObjectEditingFloater::GetCheck(int anId) const
{
  // A lookup with find adds no entry, and an id that was never set reads as false.
  auto locFound = myChecks.find(anId);
  return locFound != myChecks.end() && locFound->second;
}

bool CDlgObjectEditingFloater::IsEnabled(int anId) const
{
  auto locFound = myEnabled.find(anId);
  return locFound != myEnabled.end() && locFound->second;
}
