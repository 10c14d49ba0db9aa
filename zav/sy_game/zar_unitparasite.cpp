#include "zar_unitparasite.h"

#include "kc_debug.h"
#include "zar_unit.h"

#include <set>
#include <string>

bool ZAR_UnitParasite::ParasiteUpdateIfHostActive()
{
  if (!myHost->IsEnabledAndAlive())
    return true;
  return ParasiteUpdate();
}

ZAR_InertComponent::ZAR_InertComponent(ZAR_Unit* aHost, const char* aKind, const Zek* aRecord)
  : ZAR_UnitParasite(aHost), myKind(aKind), myRecord(aRecord)
{
  static std::set<std::string> ourLoggedKinds;
  if (ourLoggedKinds.insert(aKind).second)
    KC_DEBUG("ZAR_Unit::Infest(): %s components are carried inert by this server", aKind);
}
