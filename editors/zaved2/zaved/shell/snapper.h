// Windows that stick to the main view and to each other. A child dragged
// within the snap distance of the parent's rectangle, or of a docked
// sister's, lands on that edge and is docked: it keeps its offset from the
// parent and follows it when the parent moves or changes size. The toolkit
// sends no event while a window is dragged, so the step runs on the
// rectangle a move ended with.
#pragma once

#include "kc_growingarray.h"

struct SnapRect
{
  int myLeft;
  int myTop;
  int myRight;
  int myBottom;
  int Width() const { return myRight - myLeft; }
  int Height() const { return myBottom - myTop; }
  bool operator==(const SnapRect& anOther) const = default;
};

class SnapperChild;

class SnapperParent
{
public:
  static constexpr int SNAP_DISTANCE = 20;

  SnapperParent();
  virtual ~SnapperParent() = default;
  SnapperParent(const SnapperParent&) = delete;
  SnapperParent& operator=(const SnapperParent&) = delete;

  // The rectangle children snap to, in screen pixels.
  virtual SnapRect GetSnapRect() const = 0;

  // Pulls aRect onto the nearby edges and docks aChild to what it met.
  void Snap(SnapRect& aRect, SnapperChild* aChild);
  // Moves aChild to its docked place (keeping its size) and lists it.
  void PlaceChild(SnapperChild* aChild);
  // After the parent moved or changed size: every docked child, the last first.
  void PlaceAllChildren();
  void RemoveChild(SnapperChild* aChild);
  bool IsDocked(const SnapperChild* aChild) const;
  int GetDockedCount() const { return myDockedChildren.Count(); }

private:
  bool TryEdge(SnapRect& aRect, SnapperChild* aChild, const SnapRect& aTarget, int anEdge, int aValue);
  void AddChild(SnapperChild* aChild);

  int mySnapDistance;
  KC_GrowingArray<SnapperChild*> myDockedChildren;
};

class SnapperChild
{
public:
  enum Edge
  {
    EDGE_LEFT,
    EDGE_RIGHT,
    EDGE_TOP,
    EDGE_BOTTOM,
  };

  SnapperChild() = default;
  virtual ~SnapperChild();
  SnapperChild(const SnapperChild&) = delete;
  SnapperChild& operator=(const SnapperChild&) = delete;

  virtual SnapRect GetSnapRect() const = 0;
  // Whether sisters may snap to it.
  virtual bool IsSnapVisible() const = 0;
  // The window shown on the screen.
  virtual bool IsWindowVisible() const = 0;
  // Moves the window (no size change, no activation).
  virtual void MoveWindow(int anX, int aY) = 0;
  // The owner of the child's window when it is a snapping parent.
  virtual SnapperParent* GetSnapParent() const = 0;

  // The cursor (screen) when the user took hold of the window.
  void SetGrabPoint(int aCursorX, int aCursorY);
  // The snapping step on aRect; with aUseCursorFlag the rectangle is first
  // put where the cursor holds the window.
  void OnMoving(SnapRect& aRect, bool aUseCursorFlag, int aCursorX = 0, int aCursorY = 0);
  // Corner 0 top-left, 1 bottom-left, 2 top-right, 3 bottom-right.
  void DockToCorner(int aCorner);

  bool IsDockedTo(int anEdge) const { return myDockFlags[anEdge]; }

private:
  friend class SnapperParent;
  void ClearDocking();

  SnapperParent* myParent = nullptr;
  int myOffsetTop = 0;
  int myOffsetLeft = 0;
  int myDock[4] = {}; // offset of the docked edge from the parent's left, right, top, bottom
  bool myDockFlags[4] = {};
  int myGrabX = 0;
  int myGrabY = 0;
};
