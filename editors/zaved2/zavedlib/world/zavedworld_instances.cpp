// Instances made from Velm definitions, whole instance groups, and the 32
// starting drop zones every map keeps, all through the instance container.
#include "zavedworld.h"

#include "edc_iprogress.h"
#include "kc_debug.h"
#include "missionstats.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedworld_internal.h"

#include <cstring>

using namespace ZavedWorldCodes;
using namespace ZavedWorldUtil;

namespace
{
  // Thirteen characters long. GetBaseTypeName cuts it off so that a group entry's instance is
  // named after the plain type.
  const char* const locAltPropSuffix = "_ZAV_Alt_Prop";

  // Maps a group's allowed instance type to the facade's prototype that its entries are cloned
  // from. The match is exact and case-sensitive; null for a null or different type name, or while
  // there is no facade.
  VelmType* locGroupPrototype(const char* anAllowedType)
  {
    ZavedFacade* locFacade = Facade();
    if (!locFacade || !anAllowedType)
      return nullptr;
    if (strcmp(anAllowedType, "ZavedPropInstance") == 0)
      return locFacade->GetPropInstancePrototype();
    if (strcmp(anAllowedType, "ZavedAgentInstance") == 0)
      return locFacade->GetAgentInstancePrototype();
    if (strcmp(anAllowedType, "ZavedAmbientSoundInstance") == 0)
      return locFacade->GetAmbientSoundInstancePrototype();
    if (strcmp(anAllowedType, "ZavedAreaInstance") == 0)
      return locFacade->GetAreaInstancePrototype();
    return nullptr;
  }

  // Reads a vector member through its myX, myY and myZ. A null owner or a missing member gives the
  // zero vector, so a group entry without an offset sits at the group's origin.
  KC_Vector3f locVector(VelmType* anOwner, const char* aMember)
  {
    VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr;
    if (!locMember)
      return KC_Vector3f(0, 0, 0);
    return KC_Vector3f(locMember->GetMemberValueFloat("myX"), locMember->GetMemberValueFloat("myY"),
                       locMember->GetMemberValueFloat("myZ"));
  }
}

// Only a suffix at the very end is cut, and case matters: "Barrel_ZAV_Alt_Prop" has 19 characters
// and keeps the first 6, "Barrel". A null name gives an empty string.
KC_String ZavedWorld::GetBaseTypeName(const char* aTypeName)
{
  KC_String locName(aTypeName ? aTypeName : "");
  const int locSuffix = (int)strlen(locAltPropSuffix);
  if (locName.GetLength() > 12 && locName.GetLength() >= locSuffix &&
      strcmp(locName.GetString() + locName.GetLength() - locSuffix, locAltPropSuffix) == 0)
    locName = locName.Left(locName.GetLength() - locSuffix);
  return locName;
}

KC_String ZavedWorld::GetUniqueInstanceName(const char* aBaseName)
{
  // The metadata does the real uniqueness work. Without it the result is just the base with "__0",
  // checked against nothing, so two calls with the same base return the same name.
  if (myZavedMapMetaData)
    return myZavedMapMetaData->GetUniqueInstanceName(aBaseName);
  KC_String locName;
  locName.Format("%s__%d", aBaseName ? aBaseName : "", 0);
  return locName;
}

// True means the name is still free. It asks the instance container alone, not the wires, and
// without a container every name counts as free.
bool ZavedWorld::HasUniqueInstanceName(const char* aName)
{
  return !myInstanceContainer || !myInstanceContainer->HasInstanceNamed(aName);
}

// With the clone flag the definition is only a template: a copy is made, filed in the requested
// division and owned there. Without it the instance is built straight on the caller's data, which
// is neither filed nor freed here.
Instance* ZavedWorld::CreateInstance(const ZavedInstanceRequest& aRequest)
{
  if (!aRequest.myDefinition || !myInstanceContainer)
    return nullptr;
  VelmType* locData = aRequest.myCloneFlag ? aRequest.myDefinition->Clone() : aRequest.myDefinition;
  if (!locData)
    return nullptr;
  bool locMoveToCommon = false;
  Instance* locInstance = myInstanceContainer->CreateInstance(this, locData, aRequest.myCloneFlag,
                                                              aRequest.myPlacementA, locMoveToCommon,
                                                              aRequest.myPlacementB);
  KC_ASSERT(!locMoveToCommon && "!moveToCommonDiv");
  if (!locInstance)
  {
    // Nothing has taken the clone yet, so it is freed here; data passed in without the clone flag
    // stays the caller's.
    if (aRequest.myCloneFlag)
      delete locData;
    return nullptr;
  }
  if (aRequest.myCloneFlag)
  {
    // Data no document takes would be neither saved nor freed: the object
    // is not made (the division reported why).
    if (!myInstanceContainer->AddDataInstance(locInstance, aRequest.myDivision))
    {
      // The instance goes first because it was built on this data; deleting the data before it
      // would leave the instance pointing at freed memory.
      myInstanceContainer->DiscardInstance(locInstance);
      delete locData;
      return nullptr;
    }
    myInstanceContainer->RefreshDerivedData();
  }
  return locInstance;
}

// Both forms end in one collection. A plain definition gives a collection of a single instance; a
// "ZavedInstanceGroup" gives one with an instance for each entry that could be created.
InstanceCollection* ZavedWorld::CreateInstanceGroup(const ZavedInstanceRequest& aRequest)
{
  if (!aRequest.myDefinition || !myInstanceContainer)
    return nullptr;
  // A single definition.
  if (strcmp(aRequest.myDefinition->GetTypeName(), "ZavedInstanceGroup") != 0)
  {
    Instance* locInstance = CreateInstance(aRequest);
    if (!locInstance)
      return nullptr;
    InstanceCollection* locCollection =
      myInstanceContainer->CreateInstanceCollection(aRequest.myDefinition->GetName(), aRequest.myCloneFlag,
                                                    aRequest.myDivision, myInstanceContainer->GetVelmInstance(locInstance));
    if (locCollection)
      myInstanceContainer->AddInstance(locCollection, locInstance);
    return locCollection;
  }
  // A group.
  VelmType* locGroup = aRequest.myCloneFlag ? aRequest.myDefinition->Clone() : aRequest.myDefinition;
  if (!locGroup)
    return nullptr;
  InstanceCollection* locCollection = myInstanceContainer->CreateInstanceCollection(
    locGroup->GetName(), aRequest.myCloneFlag, aRequest.myDivision, locGroup);
  if (!locCollection)
  {
    if (aRequest.myCloneFlag)
      delete locGroup;
    return nullptr;
  }
  const KC_String locAllowed(Value(aRequest.myDefinition, "myAllowedZavedInstanceType"));
  // An unknown allowed type leaves this null. The loop is then skipped and the group comes back as
  // a collection without instances, not as a failure.
  VelmType* locPrototype = locGroupPrototype(locAllowed);
  VelmType* locEntries = locGroup->FindMember("myGroupedInstances");
  for (int i = 0; locPrototype && locEntries && i < locEntries->GetNumMembers(); ++i)
  {
    VelmType* locEntry = locEntries->GetMember(i);
    VelmType* locClone = locEntry ? locPrototype->Clone() : nullptr;
    if (!locClone)
      continue;
    // The entry supplies the type and the prototype everything else. The type has to be set before
    // the naming below, which builds the name from it: type "Barrel" asks for a unique name on the
    // base "Barrel".
    Set(locClone, "myType", Value(locEntry, "myInstanceType"));
    Set(locEntry, "myZavedInstanceType", locAllowed);
    locClone->SetName(GetUniqueInstanceName(GetBaseTypeName(Value(locClone, "myType"))));
    ZavedInstanceRequest locRequest = aRequest;
    locRequest.myDefinition = locClone;
    Instance* locInstance = CreateInstance(locRequest);
    // With the clone flag CreateInstance made its own copy, so this one was only a template and is
    // freed whether or not that worked. Without the flag the instance uses this very object, so it
    // must stay.
    if (aRequest.myCloneFlag)
      delete locClone;
    // An entry that fails is left out and the rest of the group is still built.
    if (!locInstance)
      continue;
    VelmType* locData = myInstanceContainer->GetVelmInstance(locInstance);
    // The name is read back from the instance's own data, which under the clone flag is a
    // different object from locClone. The entry finds its instance by this name.
    Set(locEntry, "myInstanceName", locData ? locData->GetName() : "");
    myInstanceContainer->GroupInstance(locCollection, locInstance, locVector(locEntry, "myPositionRelFocusInstance"),
                                       locVector(locEntry, "myHPBRelFocusInstance"));
  }
  myInstanceContainer->SetMidPosition(locCollection, locVector(locGroup, "myMidPosition"));
  // Only the first component of the group's middle rotation is applied.
  myInstanceContainer->SetHeading(locCollection, locGroup->GetMemberValueFloat("myMidHPB.myX"));
  return locCollection;
}

bool ZavedWorld::DeleteInstanceCollection(InstanceCollection* aCollection)
{
  return myInstanceContainer && myInstanceContainer->DeleteInstanceCollection(aCollection);
}

// Runs in two steps: bring the common division to exactly 2 * 16 = 32 drop zones, then give the
// mission stats two teams and link the zones. A false return from the first step skips the second.
bool ZavedWorld::InitDropZones()
{
  if (myInstanceContainer)
  {
    KC_GrowingArray<InstanceCollection*> locZones(32, 8);
    myInstanceContainer->GetInstancesOfType(ZavedInstanceHost::KIND_DROP_ZONE, ZavedInstanceHost::DIVISION_COMMON,
                                            locZones);
    const int locWanted = 2 * NUM_STARTING_DROP_ZONES_PER_TEAM;
    // Too few and too many are treated alike: with 31 or 33 zones all are deleted and 32 are made.
    // A map with none gets its set without a warning.
    if (locZones.Count() != locWanted)
    {
      // A map without exactly 32 gets a fresh set.
      if (locZones.Count() > 0)
      {
        KC_String locText;
        locText.Format("The map had %d starting drop zones instead of %d; all were replaced by new ones",
                       locZones.Count(), locWanted);
        KC_DEBUG("%s", locText.GetString());
        Warning(0, OP_WORLD, R_INSTANCES, S_CHECK_SETTINGS, locText);
      }
      if (EDC_IProgress* locProgress = Progress())
      {
        locProgress->SetTaskRange(locZones.Count());
        locProgress->SetTaskText("Initializing drop zone instances...");
      }
      for (int i = 0; i < locZones.Count(); ++i)
        myInstanceContainer->DeleteInstanceCollection(locZones[i]);
      ZavedFacade* locFacade = Facade();
      VelmType* locPrototype = locFacade ? locFacade->GetDropZoneInstancePrototype() : nullptr;
      KC_String locName;
      for (int t = 1; t <= 2; ++t)
      {
        for (int p = 1; p <= NUM_STARTING_DROP_ZONES_PER_TEAM; ++p)
        {
          VelmType* locClone = locPrototype ? locPrototype->Clone() : nullptr;
          // Reached when the facade or its drop zone prototype is missing; the old zones are
          // already deleted by then.
          if (!locClone)
            return false;
          bool locMoveToCommon = false;
          Instance* locInstance =
            myInstanceContainer->CreateInstance(this, locClone, true, 0, locMoveToCommon, 0);
          KC_ASSERT(!locMoveToCommon && "!moveToCommonDiv");
          if (!locInstance)
          {
            KC_ERROR("Failed to create starting drop zone %d of team %d from the prototype of type '%s'", p, t,
                     locClone->GetTypeName());
            delete locClone;
            return false;
          }
          if (!myInstanceContainer->AddDataInstance(locInstance, ZavedInstanceHost::DIVISION_COMMON))
          {
            myInstanceContainer->DiscardInstance(locInstance);
            delete locClone;
            return false;
          }
          myInstanceContainer->RefreshDerivedData();
          VelmType* locData = myInstanceContainer->GetVelmInstance(locInstance);
          // Players count from 1, so the names run from myTeam1StartingDropZonePlayer1 to
          // myTeam2StartingDropZonePlayer16. The zone's data and its collection share the name.
          locName.Format("myTeam%dStartingDropZonePlayer%d", t, p);
          if (locData)
          {
            locData->SetName(locName);
            Set(locData, "myTeam", t == 1 ? "TEAM_1" : "TEAM_2");
          }
          // Its own collection owns it, as after a load.
          if (InstanceCollection* locCollection =
                myInstanceContainer->CreateInstanceCollection(locName, true, ZavedInstanceHost::DIVISION_COMMON, locData))
            myInstanceContainer->AddInstance(locCollection, locInstance);
          if (EDC_IProgress* locProgress = Progress())
            locProgress->StepTask();
        }
      }
    }
  }
  KC_ASSERT(myMissionStats && "myMissionStats");
  if (myMissionStats)
  {
    myMissionStats->AddTeam(myTypeManager);
    myMissionStats->AddTeam(myTypeManager);
    // Comes last, once the zones carry their final names and both teams have been added. It also
    // runs when the existing 32 zones were kept.
    myMissionStats->LinkStartingDropZones(myMapData);
  }
  return true;
}
