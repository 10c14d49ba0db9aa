// The facade's side of what the compile and batch dialogs' runs share: the
// steps, the database step, the progress the facade reports through and the
// collected errors shown. T is the dialog's work interface.
#pragma once

#include "cdlgfinalizer.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

template <class T>
class FacadeStepsWork : public T
{
public:
  static ZavedFacade* Facade() { return ZavedFacade::GetInstance(); }
  const KC_GrowingArray<IFinalizer*>& GetFinalizers() override { return Facade()->GetFinalizers(); }
  IFinalizer* GetDatabaseFinalizer() override { return Facade()->GetDatabaseFinalizer(); }
  void SetProgress(EDC_IProgress* aProgress) override { Facade()->SetProgress(aProgress); }
  EDC_IProgress* GetProgress() override { return Facade()->GetProgress(); }
  void ShowErrors() override { ZavedShowProblems(ZavedProblems::ZAVED_ERROR); }
};
