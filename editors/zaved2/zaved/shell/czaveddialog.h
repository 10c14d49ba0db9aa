// The dialogs' bases. CZavedDialog carries a help topic: with one, the
// dialog has a small help button of its own and F1 opens the topic. The
// toolkit's windows cannot be laid over a title bar, so the button stands
// in the client area; where it would go over a frame is kept as geometry
// (GetHelpButtonRect). CZavedModelessDialog adds what the tool windows
// share: a remembered placement, snapping to the view, scroll strips for a
// dialog made smaller than designed, and closing that only hides.
#pragma once

#include "kc_string.h"
#include "snapper.h"

#include <functional>

struct ZavedFrameMetrics
{
  int myFrameX, myFrameY;         // sizing frame (thick) of the window
  int myDialogFrameX, myDialogFrameY; // fixed dialog frame
  int mySmallSizeX, mySmallSizeY; // a tool window's caption button
  int mySizeX, mySizeY;           // a normal caption button
};

struct ZavedDialogStyle
{
  bool myToolWindowFlag;
  bool myThickFrameFlag;
  bool mySysMenuFlag;
};

class CZavedDialog
{
public:
  CZavedDialog(int aDialogId, int aHelpTopic, bool aHelpAtBottomFlag = false);
  virtual ~CZavedDialog() = default;

  int GetDialogId() const { return myDialogId; }
  int GetHelpTopic() const { return myHelpTopic; }
  bool HasHelp() const { return myHasHelpFlag; }
  // F1: the topic opened when there is one; the key is taken in any case.
  bool OnHelp();
  // The help button's rectangle relative to the window's top-left corner,
  // for a window of aWidth x aHeight.
  SnapRect GetHelpButtonRect(int aWidth, int aHeight, const ZavedDialogStyle& aStyle,
                             const ZavedFrameMetrics& someMetrics) const;

  // The help button: pressed on a left button down, and the topic opened
  // when the button goes up inside it (edges included).
  void OnHelpButtonDown();
  bool OnHelpButtonUp(int anX, int aY, int aWidth, int aHeight);
  bool IsHelpButtonPressed() const { return myPressedFlag; }

  // How help is shown (the browser; tests put their own).
  static std::function<bool(unsigned int)> ourShowHelp;

private:
  int myDialogId;
  int myHelpTopic;
  bool myHasHelpFlag;
  bool myHelpAtBottomFlag;
  bool myPressedFlag = false;
};

class CZavedModelessDialog : public CZavedDialog
{
public:
  static constexpr int PERSIST_POSITION = 1;
  static constexpr int PERSIST_SIZE = 2;
  static constexpr int PERSIST_VISIBILITY = 4;
  static constexpr int PERSIST_MAXIMISED = 8;
  static constexpr int STRIP_WIDTH = 7;

  CZavedModelessDialog(const char* aPersistName, int aDialogId, int aHelpTopic, bool aVerticalScrollFlag,
                       bool aHorizontalScrollFlag, bool aHelpAtBottomFlag = false);

  const KC_String& GetPersistName() const { return myPersistName; }
  // Position and visibility; size and maximised too when it may scroll.
  int GetPersistFlags() const;

  // After the window's initialisation with its designed client size.
  void OnInitialised(int aDesignWidth, int aDesignHeight);
  // The layout step for a client of aWidth x aHeight: ranges and strips.
  void Layout(int aClientWidth, int aClientHeight, bool aMaximisedFlag);
  int GetScrollRangeX() const { return myScrollRangeX; }
  int GetScrollRangeY() const { return myScrollRangeY; }
  bool IsHorizontalStripShown() const { return myHorizontalStripFlag; }
  bool IsVerticalStripShown() const { return myVerticalStripFlag; }
  // The smallest and largest tracking sizes of the window's client.
  void GetTrackLimits(int* aMinWidth, int* aMinHeight, int* aMaxWidth, int* aMaxHeight) const;

  // Closing hides; OnHidden follows when it had been visible.
  bool IsVisible() const { return myVisibleFlag; }
  void SetVisible(bool aFlag) { myVisibleFlag = aFlag; }
  void OnClose();
  virtual void OnHidden() {}

private:
  KC_String myPersistName;
  bool myVerticalScrollFlag;
  bool myHorizontalScrollFlag;
  bool myInitializedFlag = false;
  int myDesignWidth = 0;
  int myDesignHeight = 0;
  int myScrollRangeX = 0;
  int myScrollRangeY = 0;
  bool myHorizontalStripFlag = false;
  bool myVerticalStripFlag = false;
  bool myVisibleFlag = false;
};
