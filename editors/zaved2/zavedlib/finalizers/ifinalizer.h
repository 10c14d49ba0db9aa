// The map finalizers that turn an edited map into game data when it is
// compiled: the interface every step implements, its boolean options and
// the contract with the facade's driver, which owns the steps, keeps them in
// their run order and gives them the open map's world. Each step lives in a
// file of its own; the submit manager is in submitmanager.h.
#pragma once

#include "kc_growingarray.h"
#include "kc_stringutils.h"

class EDC_IProgress;
class IFinalizer;
class ZavedWorld;

class FinalizerBase
{
public:
  virtual ~FinalizerBase() {}
};

// One boolean option of a step, listed by the compile dialog under the step
// as "name - description".
class FinalizerFlag : public FinalizerBase
{
public:
  FinalizerFlag(const char* aName, const char* aDescription, IFinalizer* anOwner)
    : myName(aName), myDescription(aDescription), myValue(false), myOwner(anOwner)
  {
  }

  KC_String myName;
  KC_String myDescription;
  bool myValue;
  IFinalizer* myOwner;
};

class IFinalizer : public FinalizerBase
{
public:
  IFinalizer(ZavedWorld* aWorld, const char* anId);
  // Deletes the step's flags.
  ~IFinalizer() override;
  IFinalizer(const IFinalizer&) = delete;
  IFinalizer& operator=(const IFinalizer&) = delete;

  // Runs the step on the map of that base name (no folder, no extension)
  // in the facade's map base folder; true when it did its work. A step
  // reports its own failures to the problem handler before it returns
  // false. aProgress (may be null) gets the step's progress on its third
  // (detail) bar: the driver uses the second for the list of steps.
  virtual bool Finalize(const char* aMapName, EDC_IProgress* aProgress) = 0;
  virtual KC_String GetName() const = 0;
  virtual KC_String GetDescription() const = 0;
  virtual KC_String GetSkipWarning() const = 0;
  virtual void SetEnabled(bool anEnabledFlag) { myEnabledFlag = anEnabledFlag; }
  virtual bool IsEnabled() const { return myEnabledFlag; }
  virtual KC_GrowingArray<FinalizerFlag*>* GetFlags() { return &myFlags; }

  // The facade stores the open map's world here after creating or loading
  // a map.
  void SetWorld(ZavedWorld* aWorld) { myWorld = aWorld; }
  ZavedWorld* GetWorld() const { return myWorld; }
  const KC_String& GetId() const { return myId; }

protected:
  // False, with the error (anOperation, 61 "No ZAVEd world set in
  // finalizer", 1), when the step has no world.
  bool CheckWorld(int anOperation) const;
  // The map folder "<map base folder>/<map>/" of the facade.
  static KC_String GetMapFolder(const char* aMapName);

  ZavedWorld* myWorld;
  bool myEnabledFlag;
  KC_GrowingArray<FinalizerFlag*> myFlags;
  KC_String myId;
};

// For a step whose work this build does not have yet: it checks the world,
// then reports under its operation that it did not run and fails, so no
// compile claims work that was not done.
bool ZavedReportUnbuiltFinalizer(const IFinalizer& aFinalizer, int anOperation, const char* aMapName);
