#include "zavp_clientprobe.h"

#include "ki_time.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_unitrelation.h"
#include "zavp_clientunitfixture.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace
{
  const float locFrameTime = 0.05f;

  std::string locNoUnit(int anId)
  {
    return "no unit " + std::to_string(anId) + "\n";
  }
}

ZAVP_ClientProbe::ZAVP_ClientProbe(ZAVP_ClientUnitFixture& aKit) : myKit(aKit)
{
  myKit.myUnitRelations.SetUIHandler(&myHud);
}

std::string ZAVP_ClientProbe::Run(const std::string& aLine)
{
  std::istringstream locIn(aLine);
  std::string locCommand;
  if (!(locIn >> locCommand) || locCommand[0] == '#')
    return "";
  const std::string locBad = "error: bad command \"" + aLine + "\"\n";
  SYP_UnitContainer& locUnits = *myKit.myUnits;
  if (locCommand == "create")
  {
    int locId;
    std::string locType;
    float x, z;
    if (!(locIn >> locId >> locType >> x >> z))
      return locBad;
    if (!myKit.Make(locId, locType.c_str(), x, z))
      return "refused " + std::to_string(locId) + "\n";
    myTypeNames[locId] = locType;
    return "created " + std::to_string(locId) + "\n";
  }
  if (locCommand == "frame")
  {
    int locId;
    float x, z, locHeading;
    if (!(locIn >> locId >> x >> z >> locHeading))
      return locBad;
    SYP_Unit* u = locUnits.GetUnit(locId);
    if (!u)
      return locNoUnit(locId);
    u->Frame(KC_Vector3f(x, 0.0f, z), locHeading, 0.0f, 0.0f, 0.0f, 0, nullptr);
    return "";
  }
  if (locCommand == "health")
  {
    int locId, locHealth;
    if (!(locIn >> locId >> locHealth))
      return locBad;
    SYP_Unit* u = locUnits.GetUnit(locId);
    if (!u)
      return locNoUnit(locId);
    u->SetHealth(locHealth, 0, false);
    return "";
  }
  if (locCommand == "transport")
  {
    int locFirst, locSecond;
    if (!(locIn >> locFirst >> locSecond))
      return locBad;
    SYP_Unit* t = locUnits.GetUnit(locFirst);
    SYP_Unit* p = locUnits.GetUnit(locSecond);
    if (!t || !p)
      return locNoUnit(t ? locSecond : locFirst);
    myKit.myUnitRelations.CreateRelation(SYP_UnitRelation::TYPE_TRANSPORT, t, p);
    return "";
  }
  if (locCommand == "step")
  {
    int locFrames = 1;
    if (!(locIn >> locFrames))
      locFrames = 1;
    const float locOld = KI_Time::ourElapsedTime;
    KI_Time::ourElapsedTime = locFrameTime;
    for (int i = 0; i < locFrames; ++i)
    {
      KI_Time::ourCurrentTime += locFrameTime;
      locUnits.Update();
    }
    KI_Time::ourElapsedTime = locOld;
    return "";
  }
  if (locCommand == "remove")
  {
    int locId;
    if (!(locIn >> locId))
      return locBad;
    if (!locUnits.RemoveUnit(locId))
      return locNoUnit(locId);
    myTypeNames.erase(locId);
    return "removed " + std::to_string(locId) + "\n";
  }
  std::string locWhat;
  if (locCommand == "dump" && locIn >> locWhat && locWhat == "units")
  {
    std::string locOut = "units " + std::to_string(locUnits.GetCount()) + "\n";
    SYP_UnitContainer::Iterator it(locUnits);
    for (it.First(); !it.IsDone(); it.Next())
    {
      SYP_Unit* u = it.CurrentItem();
      const SYP_Unit* t = u->GetTransport();
      char locLine[256];
      std::snprintf(locLine, sizeof(locLine), "unit %u %s team %d health %d at %.1f %.1f transport %d\n",
                    (unsigned)u->GetUnitId(), myTypeNames[u->GetUnitId()].c_str(), u->GetTeam(), u->GetHealth(),
                    u->GetPosition()->x, u->GetPosition()->z, t ? (int)t->GetUnitId() : -1);
      locOut += locLine;
    }
    return locOut;
  }
  return "error: unknown command \"" + aLine + "\"\n";
}

std::string ZAVP_ClientProbe::RunScript(const std::string& aScript)
{
  std::istringstream locIn(aScript);
  std::string locOut;
  for (std::string locLine; std::getline(locIn, locLine);)
    locOut += Run(locLine);
  return locOut;
}
