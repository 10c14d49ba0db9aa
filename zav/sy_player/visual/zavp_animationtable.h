// The player's animation table for infantry: the name of the transition
// animation from one animation kind to another. Here: the table's lookup
// over the transitions it is given.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

class ZAVP_AnimationTable
{
public:
  ZAVP_AnimationTable() : myTransitions(8, 8) {}
  virtual ~ZAVP_AnimationTable() {}

  void AddTransition(int aNewKind, int anOldKind, const char* aName)
  {
    Transition locTransition;
    locTransition.myNewKind = aNewKind;
    locTransition.myOldKind = anOldKind;
    locTransition.myName = aName;
    myTransitions.Add(locTransition);
  }
  // Null when the table has no animation for the pair.
  virtual const char* GetTransition(int aNewKind, int anOldKind) const
  {
    for (const Transition& locTransition : myTransitions)
      if (locTransition.myNewKind == aNewKind && locTransition.myOldKind == anOldKind)
        return locTransition.myName.GetString();
    return nullptr;
  }

private:
  struct Transition
  {
    int myNewKind;
    int myOldKind;
    KC_String myName;
  };
  KC_GrowingArray<Transition> myTransitions;
};
