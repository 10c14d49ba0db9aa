// A window of the toolkit as a snapping child: its outer rectangle is the
// snap rectangle, and when a move of it has ended (the toolkit tells of no
// drag in progress) the snapping step runs on where it landed and moves it
// onto the edge it met.
#pragma once

#include "snapper.h"
#include "ui_window.h"

class ZavedSnapWindow : public SnapperChild
{
public:
  ZavedSnapWindow(UI_Window aWindow, SnapperParent* aParent) : myWindow(aWindow), myParent(aParent) {}

  SnapRect GetSnapRect() const override;
  bool IsSnapVisible() const override { return IsWindowVisible(); }
  bool IsWindowVisible() const override { return myWindow && UI_IsWindowShown(myWindow); }
  void MoveWindow(int anX, int aY) override;
  SnapperParent* GetSnapParent() const override { return myParent; }

  // From the window's move hook: snaps the landed rectangle; a move this
  // makes itself is not snapped again.
  void OnMoved();

private:
  UI_Window myWindow;
  SnapperParent* myParent;
  bool myMovingFlag = false;
};
