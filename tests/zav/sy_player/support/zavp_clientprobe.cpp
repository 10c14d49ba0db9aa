/*
 * Turns script lines into calls on a client unit fixture and answers in text. RunScript feeds the
 * lines one by one to Run, which offers each to the player probe first and otherwise picks a
 * branch by the command word; selection and order commands go on to helpers that read the rest of
 * the same stream. Commands change the kit's units, its relations or the probe's own selection,
 * and the dump commands read that state back, so the order of lines matters. The kit must have
 * loaded, because Run takes its unit container by reference, and it must outlive the probe, whose
 * destructor still works on it.
 */
#include "zavp_clientprobe.h"

#include "kg_guidrawer.h"
#include "ki_time.h"
#include "kr_testrender.h"
#include "syp_mover.h"
#include "syp_predefinedsquad.h"
#include "syp_unit.h"
#include "syp_unitselection.h"
#include "syp_unitparasite.h"
#include "syp_unitcontainer.h"
#include "syp_unitrelation.h"
#include "zav_testutil.h"
#include "zavp_clientunitfixture.h"

#include <cxxabi.h>
#include <typeinfo>
#include <cstdlib>
#include <cstdio>
#include <sstream>
#include <vector>

namespace
{
  // Game seconds that one frame of the "step" command adds: "step 20" moves the clock by 1 second.
  const float locFrameTime = 0.05f;

  // The unit's parts that only its infest step sets.
  struct UnitPoke : SYP_Unit
  {
    // A derived class may name protected members through itself, and the resulting pointer to
    // member has the base type, so it works on a plain SYP_Unit without a cast. No UnitPoke object
    // is ever made.
    static int32_t SYP_Unit::*PathType() { return &UnitPoke::myPathType; }
    static bool SYP_Unit::*Repairer() { return &UnitPoke::myIsRepairerFlag; }
  };

  // The probe's camera: straight down on the map, 1000 units across the
  // screen; the depth grows downward from a height of 100.
  bool locProbeProject(const KC_Vector3f& aPosition, float& anX, float& aY, float& aDepth)
  {
    // The outputs are written even when the point is off the screen; only the result tells. (250,
    // 0, 500) gives 0.25, 0.5 and depth 100 and returns true, while x = 1200 gives 1.2 and returns
    // false. Both edges count as on the screen.
    anX = aPosition.x / 1000.0f;
    aY = aPosition.z / 1000.0f;
    aDepth = 100.0f - aPosition.y;
    return anX >= 0.0f && anX <= 1.0f && aY >= 0.0f && aY <= 1.0f;
  }

  // The device-less renderer as the process's renderer while the probe lives.
  struct ProbeRender : KR_TestRender
  {
    ProbeRender()
    {
      ourInstance = this;
      Settings().myWidth = 1024;
      Settings().myHeight = 768;
    }
    // Runs through the probe's pointer to KR_TestRender, which works because the base destructor
    // is virtual, as the override shows.
    ~ProbeRender() override
    {
      // Clears the global only if it still points here, so a renderer installed later keeps its
      // place.
      if (ourInstance == this)
        ourInstance = nullptr;
    }
  };

  std::string locNoUnit(int anId)
  {
    return "no unit " + std::to_string(anId) + "\n";
  }
}

// The members are destroyed only after this body, so the physics kit, the renderer and the HUD
// controller still exist while the units and the drawer go.
ZAVP_ClientProbe::~ZAVP_ClientProbe()
{
  // The kit outlives the probe: its relations forget the probe's HUD
  // controller, and its units go before the probe's physics.
  myKit.myUnitRelations.SetUIHandler(nullptr);
  // The container is null when the fixture failed to load.
  if (myKit.myUnits)
    myKit.myUnits->DeleteAllUnits();
  if (myDrawer)
  {
    // The hooks are static and outlive the probe; left set, they would keep projecting later
    // health bars with this probe's camera.
    SYP_UnitSelection::ourOverlayHooks = {nullptr, nullptr, nullptr, nullptr};
    KG_GuiDrawer::Destroy();
  }
}

// Collects what the health bar pass queues and prints the queue instead of drawing it. The
// renderer and the drawer are built on the first call and kept for later ones.
std::string ZAVP_ClientProbe::DumpDraws()
{
  if (!myDrawer)
  {
    myRender.reset(new ProbeRender);
    myDrawer = KG_GuiDrawer::CreateBare();
    if (!myDrawer)
      return "error: no GUI drawer\n";
    // No skin texture: the two prefabs are kept as they are.
    ZavAssertCatcher locCatcher;
    // The catcher above lives to the end of this block, so it covers just these two calls.
    myDrawer->AddPrefab(1, 0, 0, 64, 32, 8, 4, 56, 28);
    myDrawer->AddPrefab(2, 0, 0, 64, 32, 8, 4, 56, 28);
  }
  // Set again for each dump since the hooks are shared by all selections. Only the projection is
  // supplied; the other three stay null.
  SYP_UnitSelection::ourOverlayHooks = {locProbeProject, nullptr, nullptr, nullptr};
  // Drops whatever was queued before, so the dump holds this pass alone. The same call at the end
  // leaves nothing behind for the next user of the queue.
  myDrawer->DiscardQueued();
  mySelection->DrawAllHealthBars(myDrawer, 0, 1);
  std::string locOut;
  const KC_GrowingArray<KG_CacheData>& q = myDrawer->GetQueue();
  for (int i = 0; i < q.Count(); ++i)
  {
    char locLine[160];
    // Other commands print just their type number, which still shows that they were queued and
    // where they stand among the prefabs.
    if (q[i].myType == KG_CacheData::PREFAB)
      std::snprintf(locLine, sizeof(locLine), "prefab %d %.6f %.6f %.6f %.6f %08X\n", q[i].myPrefabId,
                    q[i].myRect[0], q[i].myRect[1], q[i].myRect[2], q[i].myRect[3], q[i].myColor);
    else
      std::snprintf(locLine, sizeof(locLine), "command %d\n", q[i].myType);
    locOut += locLine;
  }
  myDrawer->DiscardQueued();
  return locOut;
}

ZAVP_ClientUnitFixture::Extras ZAVP_ClientProbe::KitExtras()
{
  // Infantry in squads on legs, beside the kit's plain types.
  const auto locType = [](const std::string& aName, const std::string& someMembers, const std::string& someParasites) {
    // The same block as the fixture's own types have, except that the parasite list is filled in
    // by the caller.
    return "\tUnitType " + aName + "\n\t{\n" + someMembers +
           "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n\t\t\t\tmyExperienceLimit 10\n"
           "\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n" + someParasites + "\t\t}\n\t}\n";
  };
  ZAVP_ClientUnitFixture::Extras locExtras;
  // These two classes are declared here because the types below use them; InfantryMover is used
  // without a declaration, so it has to come from the type file. The 0 and 6 are the members'
  // defaults.
  locExtras.myClasses = "CLASS Squad\n{\n\tNUMBER myValue 0\n}\nCLASS TankMover\n{\n\tNUMBER mySpeed 6\n}\n";
  locExtras.myParasiteNames = "\tSquad\n\tTankMover\n";
  locExtras.myTypes =
    locType("trooper", "\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n",
            "\t\t\tSquad squad\n\t\t\t{\n\t\t\t}\n\t\t\tInfantryMover legs\n\t\t\t{\n\t\t\t\tmySpeed 4\n\t\t\t}\n") +
    locType("panzer", "\t\tmyType HEAVYARMOR\n\t\tmyUnitCategory TANKS\n\t\tmyHealth 200\n",
            "\t\t\tTankMover tracks\n\t\t\t{\n\t\t\t\tmySpeed 6\n\t\t\t}\n");
  return locExtras;
}

// The kit's relations receive the address of a member, which is why the destructor has to take it
// back before the probe is gone.
ZAVP_ClientProbe::ZAVP_ClientProbe(ZAVP_ClientUnitFixture& aKit)
  : myKit(aKit), mySelection(new SYP_UnitSelection()), myPlayerProbe(aKit)
{
  myKit.myUnitRelations.SetUIHandler(&myHud);
  mySelection->SetUnitFeedback(&myFeedback);
}

// Carries out "mover", "repairer" and "order"; the command word is already read, so the stream
// stands at the first argument. An accepted command answers with an empty string, and its effects
// show in the dumps.
std::string ZAVP_ClientProbe::RunOrder(const std::string& aCommand, std::istringstream& someArguments)
{
  SYP_UnitContainer& locUnits = *myKit.myUnits;
  if (aCommand == "mover" || aCommand == "repairer")
  {
    int locId, locPathType = 0;
    // The path type is read only for "mover", so "repairer 7" is complete with one number.
    if (!(someArguments >> locId) || (aCommand == "mover" && !(someArguments >> locPathType)))
      return "error: " + aCommand + " needs its values\n";
    SYP_Unit* u = locUnits.GetUnit(locId);
    if (!u)
      return locNoUnit(locId);
    if (aCommand == "repairer")
      u->*UnitPoke::Repairer() = true;
    else
    {
      u->SetMover(new SYP_Mover(u));
      // Written after SetMover, so the script's value is the last one to be set.
      u->*UnitPoke::PathType() = locPathType;
    }
    return "";
  }
  std::string locOrder;
  if (!(someArguments >> locOrder))
    return "error: order needs an order\n";
  if (locOrder == "move")
  {
    float x, z, dx, dz;
    int locType = 1;
    if (!(someArguments >> x >> z >> dx >> dz))
      return "error: order move needs x z dx dz\n";
    // With nothing left to read, the failed extraction leaves the 1 in place. A word that is not a
    // number stores 0 instead, which picks the box.
    someArguments >> locType;
    const KC_Vector3f locTarget(x, 0.0f, z);
    // The plan comes first: it works out the positions for the formation, and Move then sends the
    // squads off to the same target.
    mySelection->PlanFormationMove(locTarget, KC_Vector3f(dx, 0.0f, dz), locType, false, 1.0f, true, false, 10.0f);
    mySelection->Move(false, 0, 5.0f, locTarget);
    return "";
  }
  if (locOrder == "stop")
  {
    mySelection->Stop();
    return "";
  }
  if (locOrder == "repair")
  {
    KC_GrowingArray<int> locTargets(4, 4);
    // Stops at the end of the line or at the first word that is not a number: "4 5 x 6" passes 4
    // and 5. An empty list is passed on as well.
    for (int locId; someArguments >> locId;)
      locTargets.Add(locId);
    mySelection->Repair(locTargets, 0);
    return "";
  }
  if (locOrder == "attackground")
  {
    float x, z, r;
    if (!(someArguments >> x >> z >> r))
      return "error: order attackground needs x z radius\n";
    mySelection->AttackGround(KC_Vector3f(x, 0.0f, z), 0, r);
    return "";
  }
  return "error: unknown order \"" + locOrder + "\"\n";
}

// One line per selected squad: its id, its unit ids, then a "| x z" pair per order position, as in
// "squad 3 11 12 | 100.00 50.00 | 102.00 50.00". An id whose squad pointer is null still gets a
// line, with the id alone.
std::string ZAVP_ClientProbe::DumpOrders() const
{
  const SYP_UnitSelection::Selection& locSelection = mySelection->GetSelection();
  std::string locOut;
  for (int i = 0; i < locSelection.Count(); ++i)
  {
    const SYP_PredefinedSquad* s = locSelection.GetSquad(i);
    locOut += "squad " + std::to_string(locSelection.GetSquadId(i));
    for (int m = 0; s && m < s->Count(); ++m)
      locOut += " " + std::to_string(s->GetUnitIndex(m));
    for (int p = 0; s && p < s->GetOrderPositions().Count(); ++p)
    {
      char locText[64];
      std::snprintf(locText, sizeof(locText), " | %.2f %.2f", s->GetOrderPositions()[p].myPosition.x,
                    s->GetOrderPositions()[p].myPosition.z);
      locOut += locText;
    }
    locOut += "\n";
  }
  return locOut;
}


std::string ZAVP_ClientProbe::Run(const std::string& aLine)
{
  std::istringstream locIn(aLine);
  std::string locCommand;
  // Extraction skips leading blanks, so an indented '#' line is a comment too.
  if (!(locIn >> locCommand) || locCommand[0] == '#')
    return "";
  std::string locPlayerAnswer;
  // A line the player probe accepts ends here. "frame" exists on both sides, with three values
  // there and four below, so this call must come before the branches.
  if (myPlayerProbe.Run(aLine, locPlayerAnswer))
    return locPlayerAnswer;
  const std::string locBad = "error: bad command \"" + aLine + "\"\n";
  SYP_UnitContainer& locUnits = *myKit.myUnits;
  if (locCommand == "create")
  {
    int locId;
    std::string locType;
    float x, z;
    if (!(locIn >> locId >> locType >> x >> z))
      return locBad;
    int locSquad = 0;
    // The squad is optional: without it the id stays 0 and the unit joins no squad further down.
    const bool locHasSquad = (bool)(locIn >> locSquad);
    // The physics has to stand before the first tank is made. Later tanks share the same kit.
    if (locType == "panzer" && !myPhysicsKit)
    {
      myPhysicsKit = std::make_unique<ZAVP_UnitPhysicsKit>(std::set<std::string>{"panzer"});
      if (!myPhysicsKit->IsReady())
        return "error: no physics for the tank\n";
    }
    SYP_Unit* u = myKit.Make(locId, locType.c_str(), x, z, locSquad);
    if (!u)
      return "refused " + std::to_string(locId) + "\n";
    if (locHasSquad)
      myKit.mySquads->AddUnit(*u);
    // Remembers the script's own type name, which both the unit dump and the selection dump print.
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
    // Names the missing unit, and the first one when both are missing.
    if (!t || !p)
      return locNoUnit(t ? locSecond : locFirst);
    myKit.myUnitRelations.CreateRelation(SYP_UnitRelation::TYPE_TRANSPORT, t, p);
    return "";
  }
  if (locCommand == "step")
  {
    int locFrames = 1;
    // Set back to 1 because a failed conversion stores 0: "step x" would otherwise run no frame.
    if (!(locIn >> locFrames))
      locFrames = 1;
    const float locOld = KI_Time::ourElapsedTime;
    // The frame length is borrowed for the loop and restored after it, but the current time stays
    // advanced: "step 3" leaves the clock 0.15 seconds later. The clock moves before each update,
    // so the units see the new time.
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
  if (locCommand == "select")
    return Select(locIn, locBad);
  if (locCommand == "mover" || locCommand == "repairer" || locCommand == "order")
    return RunOrder(locCommand, locIn);
  std::string locWhat;
  // This condition also reads the word after "dump", and the dump branches below rely on it, so it
  // must stay the first of them.
  if (locCommand == "dump" && locIn >> locWhat && locWhat == "orders")
    return DumpOrders();
  if (locCommand == "dump" && locWhat == "calls")
  {
    const std::vector<std::string>& locCalls = myKit.myGame.Calls();
    std::string locOut;
    // Starts where the last dump ended: with 5 calls printed before and 7 in the log now, it
    // prints the sixth and seventh. The first dump also includes calls made before the probe
    // existed. This holds as long as the log only grows.
    for (size_t i = myDumpedCalls; i < locCalls.size(); ++i)
      locOut += locCalls[i] + "\n";
    myDumpedCalls = locCalls.size();
    return locOut;
  }
  if (locCommand == "dump" && locWhat == "selection")
    return DumpSelection();
  if (locCommand == "dump" && locWhat == "draws")
    return DumpDraws();
  if (locCommand == "dump" && locWhat == "units")
  {
    std::string locOut = "units " + std::to_string(locUnits.GetCount()) + "\n";
    SYP_UnitContainer::Iterator it(locUnits);
    for (it.First(); !it.IsDone(); it.Next())
    {
      SYP_Unit* u = it.CurrentItem();
      const SYP_Unit* t = u->GetTransport();
      char locLine[256];
      // A unit that is not carried prints -1 as its transport.
      std::snprintf(locLine, sizeof(locLine), "unit %u %s team %d health %d at %.1f %.1f transport %d\n",
                    (unsigned)u->GetUnitId(), myTypeNames[u->GetUnitId()].c_str(), u->GetTeam(), u->GetHealth(),
                    u->GetPosition()->x, u->GetPosition()->z, t ? (int)t->GetUnitId() : -1);
      locOut += locLine;
      // Its parasites in list order by class, then how it finds its way.
      locOut += "  parasites";
      const KC_GrowingArray<SYP_UnitParasite*>& locParasites = u->GetParasites();
      for (int i = 0; i < locParasites.Count(); ++i)
      {
        const SYP_UnitParasite& p = *locParasites[i];
        int locStatus = 0;
        // typeid on a reference to a polymorphic object gives its real class. The demangled name
        // is allocated with malloc, hence the free below; if demangling fails, the raw name is
        // printed.
        char* locName = abi::__cxa_demangle(typeid(p).name(), nullptr, nullptr, &locStatus);
        locOut += std::string(" ") + (locStatus == 0 && locName ? locName : typeid(p).name());
        std::free(locName);
      }
      std::snprintf(locLine, sizeof(locLine), " path %d mesh %d leader %d\n", u->GetPathType(), u->GetNavMeshIndex(),
                    u->IsSquadLeader() ? 1 : 0);
      locOut += locLine;
    }
    return locOut;
  }
  return "error: unknown command \"" + aLine + "\"\n";
}

// Handles the words after "select". Commands that change the selection answer with nothing;
// selecting by number says whether it worked.
std::string ZAVP_ClientProbe::Select(std::istringstream& someWords, const std::string& aBad)
{
  std::string locWord;
  if (!(someWords >> locWord))
    return aBad;
  SYP_UnitSelection& s = *mySelection;
  int n = 0;
  if (locWord == "clear")
    s.ClearSelection(true);
  else if (locWord == "previous")
    s.RestorePreviousSelection();
  else if (locWord == "cycle")
  {
    std::string locBack;
    // Passes true to go forward, false only when the next word is "back"; any other word is
    // ignored.
    s.CycleCurrentType(!(someWords >> locBack && locBack == "back"));
  }
  else if ((locWord == "store" || locWord == "recall") && someWords >> n)
  {
    // The number indexes a fixed set of stored selections, so it is checked before either call.
    if (n < 0 || n >= SYP_UnitSelection::NUM_STORED_SELECTIONS)
      return "error: no stored selection " + std::to_string(n) + "\n";
    if (locWord == "store")
      s.StoreSelection(n);
    else
      s.RecallSelection(n);
  }
  else if (locWord == "toggle" && someWords >> n)
  {
    SYP_PredefinedSquad* q = SYP_UnitContainer::GetSquad(n);
    if (!q)
      return "no squad " + std::to_string(n) + "\n";
    s.ToggleSquad(q);
  }
  else
  {
    // Also reached by "store", "recall" or "toggle" without a number: the word itself does not
    // convert here, so the line is answered as a bad command.
    std::istringstream locNumber(locWord);
    if (!(locNumber >> n))
      return aBad;
    SYP_PredefinedSquad* q = SYP_UnitContainer::GetSquad(n);
    return (q && s.SelectSquad(q, true, false) ? "selected " : "refused ") + std::to_string(n) + "\n";
  }
  return "";
}

std::string ZAVP_ClientProbe::DumpSelection() const
{
  const SYP_UnitSelection& s = *mySelection;
  auto locIds = [](const KC_GrowingArray<int>& someIds) {
    std::string locOut;
    for (int i = 0; i < someIds.Count(); ++i)
      locOut += " " + std::to_string(someIds[i]);
    return locOut;
  };
  // The current type by the name of a unit of that type.
  std::string locType = "none";
  // Types are compared by pointer, looked up again from the recorded names. If no unit of the
  // current type is left in the map, the answer stays "none".
  for (const auto& [locId, locName] : myTypeNames)
    if (s.GetCurrentType() && myKit.Type(locName.c_str()) == s.GetCurrentType())
      locType = locName;
  const SYP_UnitSelection::Selection& l = s.GetSelection();
  std::string locOut = "selection " + std::to_string(l.Count()) + " type " + locType + "\n";
  locOut += "squads" + locIds(l.GetSquadIds()) + "\n";
  for (int r = 0; r < SYP_UnitSelection::NUM_RECENT; ++r)
    locOut += "recent " + std::to_string(r) + locIds(l.GetRecent(r)) + "\n";
  for (int g = 0; g < SYP_UnitSelection::NUM_STORED_SELECTIONS; ++g)
  {
    // The getter is not const, hence the cast; the entry is only read. Empty stored selections are
    // left out, while empty recent lists still print their number.
    SYP_UnitSelection::StoredSelection& t = const_cast<SYP_UnitSelection&>(s).GetStoredSelection(g);
    if (t.mySelection.Count())
      locOut += "stored " + std::to_string(g) + locIds(t.mySelection.GetSquadIds()) + "\n";
  }
  return locOut;
}

// A line that fails adds its error text to the output and the script goes on with the next line.
std::string ZAVP_ClientProbe::RunScript(const std::string& aScript)
{
  std::istringstream locIn(aScript);
  std::string locOut;
  for (std::string locLine; std::getline(locIn, locLine);)
    locOut += Run(locLine);
  return locOut;
}
