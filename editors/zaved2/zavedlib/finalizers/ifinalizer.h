// The map finalizers that turn an edited map into game data when it is
// compiled. Their work belongs to the finalizer subsystem; until a finalizer
// is built it reports, when run, that it did not run, so no compile claims
// work that was not done. The submit manager is in submitmanager.h.
#pragma once

class EDC_IProgress;
class ZavedWorld;

class IFinalizer
{
public:
  virtual ~IFinalizer() {}
  // True when the finalizer did its work on the world of the named map;
  // aProgress (may be null) shows how far it got.
  virtual bool Finalize(const char* aMapName, EDC_IProgress* aProgress) = 0;
  virtual const char* GetName() const = 0;
  virtual const char* GetSkipWarning() const = 0;
  void SetEnabled(bool anEnabledFlag) { myEnabledFlag = anEnabledFlag; }
  bool IsEnabled() const { return myEnabledFlag; }
  void SetWorld(ZavedWorld* aWorld) { myWorld = aWorld; }

protected:
  bool myEnabledFlag = true;
  ZavedWorld* myWorld = nullptr;
};

// A finalizer whose work is not built: Finalize reports a problem and fails.
class ZavedUnbuiltFinalizer : public IFinalizer
{
public:
  ZavedUnbuiltFinalizer(const char* aName, int anOperation) : myName(aName), myOperation(anOperation) {}
  bool Finalize(const char* aMapName, EDC_IProgress* aProgress) override;
  const char* GetName() const override { return myName; }
  const char* GetSkipWarning() const override { return "The finalizer was skipped."; }

private:
  const char* myName;
  int myOperation;
};

// The operation codes are the problem handler's ("Navpath finalizer" ...).
#define ZAVED_UNBUILT_FINALIZER(NAME, OPERATION)                               \
  class NAME : public ZavedUnbuiltFinalizer                                    \
  {                                                                            \
  public:                                                                      \
    NAME() : ZavedUnbuiltFinalizer(#NAME, OPERATION) {}                        \
  };

ZAVED_UNBUILT_FINALIZER(NavPathFinalizer, 21)
ZAVED_UNBUILT_FINALIZER(LodsFinalizer, 23)
ZAVED_UNBUILT_FINALIZER(CubeMapFinalizer, 24)
ZAVED_UNBUILT_FINALIZER(MapReviewFinalizer, 26)
ZAVED_UNBUILT_FINALIZER(SpeedTreeFinalizer, 20)
ZAVED_UNBUILT_FINALIZER(AIPreCalcAttackPosDataFinalizer, 28)
ZAVED_UNBUILT_FINALIZER(ExtraHeightmapFinalizer, 29)
ZAVED_UNBUILT_FINALIZER(HitEffectFinalizer, 30)
ZAVED_UNBUILT_FINALIZER(DatabaseFinalizer, 22)
#undef ZAVED_UNBUILT_FINALIZER
