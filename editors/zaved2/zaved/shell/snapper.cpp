/*
 * Works out where a dragged child lands and keeps docked children in place afterwards. OnMoving
 * hands the rectangle to Snap, which drops the old docking and tries edge after edge through
 * TryEdge; a hit shifts the rectangle, records an offset in the child and lists the child with the
 * parent. PlaceChild goes the other way, from the recorded offsets and the parent's present
 * rectangle to a window position. The parent's list holds plain pointers, so a child takes itself
 * off it when destroyed.
 */
#include "snapper.h"

#include <cstdlib>

namespace
{
  // True when the rectangles overlap or lie at most aDistance apart on both axes; without this an
  // edge could snap to the line of a target far away along it.
  bool locNear(const SnapRect& aRect, const SnapRect& aTarget, int aDistance)
  {
    return aRect.myRight + aDistance >= aTarget.myLeft && aTarget.myRight >= aRect.myLeft - aDistance &&
           aRect.myBottom + aDistance >= aTarget.myTop && aTarget.myBottom >= aRect.myTop - aDistance;
  }

  int locEdgeValue(const SnapRect& aRect, int anEdge)
  {
    switch (anEdge)
    {
      case SnapperChild::EDGE_LEFT: return aRect.myLeft;
      case SnapperChild::EDGE_RIGHT: return aRect.myRight;
      case SnapperChild::EDGE_TOP: return aRect.myTop;
      default: return aRect.myBottom;
    }
  }

  // Shifts aRect, keeping its size, so that anEdge lies at aValue.
  void locMoveEdge(SnapRect& aRect, int anEdge, int aValue)
  {
    const int locShift = aValue - locEdgeValue(aRect, anEdge);
    if (anEdge == SnapperChild::EDGE_LEFT || anEdge == SnapperChild::EDGE_RIGHT)
    {
      aRect.myLeft += locShift;
      aRect.myRight += locShift;
    }
    else
    {
      aRect.myTop += locShift;
      aRect.myBottom += locShift;
    }
  }
}

SnapperParent::SnapperParent() : mySnapDistance(SNAP_DISTANCE), myDockedChildren(5, 2) {}

bool SnapperParent::TryEdge(SnapRect& aRect, SnapperChild* aChild, const SnapRect& aTarget, int anEdge, int aValue)
{
  // The edge itself must be closer than the snap distance: with 20, a gap of 19 snaps and one of
  // 20 does not.
  if (!locNear(aRect, aTarget, mySnapDistance) || std::abs(locEdgeValue(aRect, anEdge) - aValue) >= mySnapDistance)
    return false;
  const SnapRect p = GetSnapRect();
  aChild->myDockFlags[anEdge] = true;
  // A hit on one axis stores the offset of the other, which PlaceChild uses if that other axis
  // gets no docked edge.
  if (anEdge == SnapperChild::EDGE_LEFT || anEdge == SnapperChild::EDGE_RIGHT)
    aChild->myOffsetTop = aRect.myTop - p.myTop;
  else
    aChild->myOffsetLeft = aRect.myLeft - p.myLeft;
  // Measured from the parent's own edge even when the target is a sister, so the child follows the
  // parent only. With the parent's left at 100 and a sister's right at 300, a left edge docked
  // there stores 200.
  aChild->myDock[anEdge] = aValue - locEdgeValue(p, anEdge);
  locMoveEdge(aRect, anEdge, aValue);
  AddChild(aChild);
  return true;
}

void SnapperParent::Snap(SnapRect& aRect, SnapperChild* aChild)
{
  if (!aChild)
    return;
  const SnapRect p = GetSnapRect();
  aChild->ClearDocking();
  // Taken off the list first, so that the child is not among its own sisters below and stays
  // undocked if no edge is met.
  RemoveChild(aChild);
  // A copy, because TryEdge may add aChild to myDockedChildren while the sisters are being walked.
  KC_GrowingArray<SnapperChild*> locOthers(myDockedChildren.Count() + 1, 2);
  for (int i = 0; i < myDockedChildren.Count(); ++i)
    locOthers.Add(myDockedChildren[i]);
  // Inside the parent's edges first.
  TryEdge(aRect, aChild, p, SnapperChild::EDGE_LEFT, p.myLeft);
  TryEdge(aRect, aChild, p, SnapperChild::EDGE_RIGHT, p.myRight);
  TryEdge(aRect, aChild, p, SnapperChild::EDGE_TOP, p.myTop);
  TryEdge(aRect, aChild, p, SnapperChild::EDGE_BOTTOM, p.myBottom);
  // Then side by side with the parent and with the docked sisters.
  auto locBeside = [&](const SnapRect& aTarget) {
    // An axis docked by an earlier target is left alone, so the parent's inner edges win over its
    // outer ones, and the parent over the sisters.
    if (!aChild->myDockFlags[SnapperChild::EDGE_LEFT] && !aChild->myDockFlags[SnapperChild::EDGE_RIGHT])
    {
      TryEdge(aRect, aChild, aTarget, SnapperChild::EDGE_LEFT, aTarget.myRight);
      TryEdge(aRect, aChild, aTarget, SnapperChild::EDGE_RIGHT, aTarget.myLeft);
    }
    if (!aChild->myDockFlags[SnapperChild::EDGE_TOP] && !aChild->myDockFlags[SnapperChild::EDGE_BOTTOM])
    {
      TryEdge(aRect, aChild, aTarget, SnapperChild::EDGE_TOP, aTarget.myBottom);
      TryEdge(aRect, aChild, aTarget, SnapperChild::EDGE_BOTTOM, aTarget.myTop);
    }
  };
  locBeside(p);
  for (int i = 0; i < locOthers.Count(); ++i)
    if (locOthers[i]->IsSnapVisible() && locOthers[i]->IsWindowVisible())
      locBeside(locOthers[i]->GetSnapRect());
}

void SnapperParent::PlaceChild(SnapperChild* aChild)
{
  if (!aChild)
    return;
  const SnapRect p = GetSnapRect();
  const SnapRect c = aChild->GetSnapRect();
  const bool* f = aChild->myDockFlags;
  const int* d = aChild->myDock;
  int y = p.myTop + aChild->myOffsetTop;
  // If both opposite edges are docked, top wins over bottom and, below, left over right.
  if (f[SnapperChild::EDGE_TOP])
    y = p.myTop + d[SnapperChild::EDGE_TOP];
  else if (f[SnapperChild::EDGE_BOTTOM])
    y = p.myBottom + d[SnapperChild::EDGE_BOTTOM] - c.Height();
  // A child 200 wide docked at offset 0 to a parent's right edge at 800 lands at x = 600.
  int x = p.myLeft + aChild->myOffsetLeft;
  if (f[SnapperChild::EDGE_LEFT])
    x = p.myLeft + d[SnapperChild::EDGE_LEFT];
  else if (f[SnapperChild::EDGE_RIGHT])
    x = p.myRight + d[SnapperChild::EDGE_RIGHT] - c.Width();
  aChild->MoveWindow(x, y);
  AddChild(aChild);
}

void SnapperParent::PlaceAllChildren()
{
  for (int i = myDockedChildren.Count() - 1; i >= 0; --i)
    PlaceChild(myDockedChildren[i]);
}

void SnapperParent::AddChild(SnapperChild* aChild)
{
  if (!IsDocked(aChild))
    myDockedChildren.Add(aChild);
}

void SnapperParent::RemoveChild(SnapperChild* aChild)
{
  // AddChild refuses duplicates, so removing the first match is enough; a child not listed is
  // ignored.
  for (int i = 0; i < myDockedChildren.Count(); ++i)
    if (myDockedChildren[i] == aChild)
    {
      myDockedChildren.RemoveAtIndex(i);
      return;
    }
}

bool SnapperParent::IsDocked(const SnapperChild* aChild) const
{
  for (int i = 0; i < myDockedChildren.Count(); ++i)
    if (myDockedChildren[i] == aChild)
      return true;
  return false;
}

SnapperChild::~SnapperChild()
{
  // Otherwise the parent's list would keep a pointer to a destroyed child.
  if (myParent)
    myParent->RemoveChild(this);
}

void SnapperChild::ClearDocking()
{
  // The top and left offsets stay; TryEdge writes the one that is needed at the next hit.
  for (int e = 0; e < 4; ++e)
  {
    myDockFlags[e] = false;
    myDock[e] = 0;
  }
}

void SnapperChild::SetGrabPoint(int aCursorX, int aCursorY)
{
  const SnapRect r = GetSnapRect();
  myGrabX = aCursorX - r.myLeft;
  myGrabY = aCursorY - r.myTop;
}

void SnapperChild::OnMoving(SnapRect& aRect, bool aUseCursorFlag, int aCursorX, int aCursorY)
{
  SnapperParent* locParent = GetSnapParent();
  if (!locParent)
    return;
  if (aUseCursorFlag)
  {
    const int w = aRect.Width(), h = aRect.Height();
    // Rebuilt from the cursor, not from where an earlier snap left the rectangle, with its size
    // kept. Held at 30, 10 inside the window, a cursor at 500, 400 puts the top left at 470, 390.
    aRect = {aCursorX - myGrabX, aCursorY - myGrabY, aCursorX - myGrabX + w, aCursorY - myGrabY + h};
  }
  locParent->Snap(aRect, this);
  myParent = locParent;
}

void SnapperChild::DockToCorner(int aCorner)
{
  myDockFlags[EDGE_TOP] = aCorner == 0 || aCorner == 2;
  myDockFlags[EDGE_BOTTOM] = aCorner == 1 || aCorner == 3;
  myDockFlags[EDGE_LEFT] = aCorner == 0 || aCorner == 1;
  myDockFlags[EDGE_RIGHT] = aCorner == 2 || aCorner == 3;
  // Without a snapping parent only the flags change and the window is not moved.
  if (SnapperParent* locParent = GetSnapParent())
  {
    locParent->PlaceChild(this);
    myParent = locParent;
  }
}
