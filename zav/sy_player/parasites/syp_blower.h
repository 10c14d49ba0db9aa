// Marks a unit that blows up by itself (a mine, a charge): it has no data of
// its own, its presence is the mark.
#pragma once

#include "syp_unitparasite.h"

class Zek;

class SYP_Blower : public SYP_UnitParasite
{
public:
  explicit SYP_Blower(SYP_Unit* aHost) : SYP_UnitParasite(aHost) {}
  // Null without a definition.
  static SYP_Blower* Create(SYP_Unit* aHost, const Zek* aDefinition)
  {
    return aDefinition ? new SYP_Blower(aHost) : nullptr;
  }
};
