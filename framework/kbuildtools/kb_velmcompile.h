// A Velm instance file compiled on its own, for the trackers that read Velm
// files through the compiler ("velminstances", "hashlog"): no type manager of
// the caller's, every unknown type and member passed over.
#pragma once

#include "kc_string.h"
#include "velmnamespace.h"
#include "velmtype.h"

#include <vector>

class KB_CompiledVelm
{
public:
  // False when the compile fails.
  bool Compile(const char* aPath);

  int GetNumInstances() const { return myNameSpace.GetNumInstances(); }

  // The files of its INCLUDE lines (lower-cased, each once), in order; stops
  // at the first false from aVisit(const char*) and gives false then.
  template <class F>
  bool ForEachInclude(F aVisit) const
  {
    VelmTextList locIncludes;
    myNameSpace.GetIncludes(locIncludes, true);
    VelmConstIterator<KC_String> locIt(locIncludes);
    for (locIt.First(); !locIt.IsDone(); locIt.Next())
      if (!aVisit(locIt.CurrentItem().GetString()))
        return false;
    return true;
  }

  // Every instance and every member below it, at any depth, depth first in
  // member order; stops at the first false from aVisit(VelmType*) and gives
  // false then. The walk keeps its own stack, so deep nesting is safe.
  template <class F>
  bool ForEachInstance(F aVisit)
  {
    std::vector<VelmType*> locStack;
    for (int i = myNameSpace.GetNumInstances() - 1; i >= 0; --i)
      if (VelmType* locInstance = myNameSpace.GetInstance(i, false))
        locStack.push_back(locInstance);
    while (!locStack.empty())
    {
      VelmType* locInstance = locStack.back();
      locStack.pop_back();
      if (!aVisit(locInstance))
        return false;
      for (int i = locInstance->GetNumMembers() - 1; i >= 0; --i)
        if (VelmType* locMember = locInstance->GetMember(i))
          locStack.push_back(locMember);
    }
    return true;
  }

  // The value of a FILE instance, or null for another type or an empty value.
  static const char* GetFileValue(const VelmType* anInstance);

private:
  VelmNameSpace myNameSpace;
};
