/*
 * Keeps the chosen brush, its size and a copy of the owner's mask list, and turns the bar's
 * changes into calls on DeployMaskOwner. Each accepted change of brush or size goes through
 * UpdateBrush, which makes a new brush object and gives it away. The mask names, the current mask
 * and the editable flag are only as fresh as the last RefreshMaskList.
 */
#include "cdlgdeploymaskminifloater.h"

#include "deploymaskbrush.h"
#include "zavedcontrolsink.h"
#include "zavednumbertext.h"

#include <new>

const char* const CDlgDeployMaskMiniFloater::PERSIST_NAME = "DeployMaskFloater";
const char* const CDlgDeployMaskMiniFloater::ourBrushTexts[NUM_BRUSHES] = {"Circle", "Square", "Fill"};

void CDlgDeployMaskMiniFloater::InitControls()
{
  myBrush = BRUSH_CIRCLE;
  mySize = START_SIZE;
  if (mySink)
  {
    // The range is set first so that the start position already lies inside it.
    mySink->SetSliderRange(SIZE_SLIDER, MIN_SIZE, MAX_SIZE);
    mySink->SetSliderPos(SIZE_SLIDER, mySize);
  }
  UpdateBrush();
}

void CDlgDeployMaskMiniFloater::UpdateBrush()
{
  if (mySink)
    mySink->SetText(SIZE_TEXT, ZavedNumberText::FormatInt(mySize));
  // A size of 1 paints the single pixel: radius and half size count from 0.
  DeployMaskBrush* locBrush = nullptr;
  switch (myBrush)
  {
    case BRUSH_SQUARE: locBrush = new (std::nothrow) SquareBrush(mySize - 1); break;
    // Fill takes no size, yet a size change still replaces it with a new FillBrush.
    case BRUSH_FILL: locBrush = new (std::nothrow) FillBrush; break;
    default: locBrush = new (std::nothrow) RoundBrush(mySize - 1); break;
  }
  // The owner gets the pointer even when the allocation failed, in which case it is null, as
  // nothrow new does not throw.
  myOwner.SetDeployMaskBrush(locBrush);
}

void CDlgDeployMaskMiniFloater::OnBrushSelected(int aBrush)
{
  if (aBrush < 0 || aBrush >= NUM_BRUSHES)
    return;
  myBrush = aBrush;
  UpdateBrush();
}

void CDlgDeployMaskMiniFloater::OnSizeScrolled(int aSize)
{
  // Clamped to 1 to 20, so the brushes made from mySize - 1 get 0 to 19: a position of 25 becomes
  // 20 and gives 19.
  mySize = aSize < MIN_SIZE ? MIN_SIZE : (aSize > MAX_SIZE ? MAX_SIZE : aSize);
  UpdateBrush();
}

void CDlgDeployMaskMiniFloater::OnMaskSelected(int anIndex)
{
  if (anIndex < 0 || anIndex >= myMaskNames.Count())
    return;
  myMaskSelection = anIndex;
  myOwner.SelectMask(anIndex);
}

void CDlgDeployMaskMiniFloater::OnAdd()
{
  if (!myEditableFlag)
    return;
  myOwner.AddMask();
  // Read back from the owner, which decides what the names and the current mask now are.
  RefreshMaskList();
}

void CDlgDeployMaskMiniFloater::OnRemove()
{
  if (!myEditableFlag)
    return;
  myOwner.RemoveMask();
  RefreshMaskList();
}

void CDlgDeployMaskMiniFloater::RefreshMaskList()
{
  myMaskNames.RemoveAll();
  int locCurrent = -1;
  bool locEditable = false;
  myOwner.GetMaskList(myMaskNames, locCurrent, locEditable);
  // An index outside the names becomes -1, meaning no mask is selected.
  myMaskSelection = locCurrent >= 0 && locCurrent < myMaskNames.Count() ? locCurrent : -1;
  myEditableFlag = locEditable;
  if (!mySink)
    return;
  mySink->Enable(ADD_BUTTON, locEditable);
  mySink->Enable(REMOVE_BUTTON, locEditable);
}
