// The "Submit Map" dialog: the submit areas of the editor configuration with
// check boxes, the finalizers the checked areas need (shown checked in a
// disabled tree, enabled in the facade), and the submit of the open map to
// the upload server with the dialog as its progress and log.
#pragma once

#include "cdlgbatch.h"
#include "edc_iprogress.h"
#include "kc_debuglistener.h"
#include "kc_string.h"

#include <functional>
#include <vector>

class IFinalizer;
class VelmType;

// The two trees and what a click on an area's box does to them.
class SubmitSelection
{
public:
  struct Area
  {
    KC_String myName;
    VelmType* myArea;
    std::vector<KC_String> myNeededFinalizers;
    int myParent; // -1: top level
    bool myCheckedFlag;
  };
  struct Finalizer
  {
    IFinalizer* myFinalizer;
    bool myCheckedFlag;
  };

  // Every finalizer disabled and listed unchecked.
  void SetFinalizers(const KC_GrowingArray<IFinalizer*>& someFinalizers);
  // The configuration's "mySubmitAreas" list, depth first; false (with the
  // problem) at the first area without "mySubSubmitAreas", the areas so far kept.
  bool AddAreas(VelmType* someAreas);
  int AddArea(int aParent, const char* aName, const std::vector<KC_String>& someNeeded, VelmType* anArea);
  // A click on anItem's box, before the box toggles: the finalizers that the
  // selected top-level areas need are checked and enabled, the rest not.
  void OnAreaChecked(int anItem);
  const std::vector<Area>& GetAreas() const { return myAreas; }
  const std::vector<Finalizer>& GetFinalizers() const { return myFinalizers; }

  // The facade told of an area's new state; replaceable for tests.
  std::function<void(VelmType*, bool)> mySelectArea;

private:
  bool AddArea(int aParent, VelmType* anArea);

  std::vector<Area> myAreas;
  std::vector<Finalizer> myFinalizers;
};

class CDlgSubmitMap : public EDC_BarProgress, public KC_DebugListener
{
public:
  static constexpr int DIALOG_ID = 1050;

  // aView: the window's bars, log, boxes and close (the batch dialog's kind).
  CDlgSubmitMap(const char* aMapName, BatchView* aView);
  ~CDlgSubmitMap() override;
  CDlgSubmitMap(const CDlgSubmitMap&) = delete;
  CDlgSubmitMap& operator=(const CDlgSubmitMap&) = delete;

  // Both trees from the facade's finalizers and the configuration's areas.
  void InitDialog();
  SubmitSelection& GetSelection() { return mySelection; }
  // The submit, on the UI thread; the dialog closes afterwards either way.
  bool OnSubmit();
  void Print(const char* aText) override;

private:
  void SetRange(int aBar, int aMax) override;
  void Step(int aBar) override;
  void SetPos(int aBar, int aPos) override;
  void SetText(int aBar, const char* aText) override;

  KC_String myMapName;
  BatchView* myView;
  BatchLog myLog;
  SubmitSelection mySelection;
};
