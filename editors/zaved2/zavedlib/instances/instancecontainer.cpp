/*
 * Owns the placed objects of a map through one division per data set, plus an ALL division that
 * lists the same objects for lookups but holds no data of its own. Load hands each division its
 * Velm data, makes the group collections, and then turns each data entry into an instance through
 * the creator table. An instance ends up either in its group or in a collection of its own.
 * Adding, deleting and moving have to keep the data division, the ALL division and the Velm data
 * in step, and the order of their steps serves that. Drawing and picking loop over the data
 * divisions only, because going through ALL as well would visit everything twice.
 */
#include "instancecontainer.h"

#include "edc_iprogress.h"
#include "guidispatcher.h"
#include "instance.h"
#include "instancecollection.h"
#include "instancenames.h"
#include "instancesupport.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_guidrawer.h"
#include "ks2_utility.h"
#include "syp_soundsourcecontainer.h"
#include "velmtype.h"
#include "zaveddatabase.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"
#include "zek.h"

#include <cstring>

namespace
{
  // Problem-handler numbers of the container.
  enum
  {
    OP_LOAD_MAP = 6,
    OP_LOAD_INSTANCES = 9,
    OP_DELETE_OBJECT = 64,
    R_SOUNDS = 18,
    R_INSTANCE = 70,
    R_NOT_IN_DIVISION = 1,
    S_BUG = 1,
    S_SEE_DETAILS = 10,
    S_CHECK_TYPES = 11,
  };

  // Shared by all containers and indexed by instance type. The size assumes that
  // INSTANCE_TYPE_AMBIENTSOUND is the highest type number; a type added above it would be ignored
  // by the two accessors. Slots start as null, which means that no class is registered.
  InstanceCreator ourCreators[INSTANCE_TYPE_AMBIENTSOUND + 1] = {};

  bool locValidDataDivision(int aDivision) { return aDivision >= 0 && aDivision < NUM_DATA_DIVISIONS; }

  // Gives false if there is no facade, so code that runs without the editor treats each option as
  // off.
  bool locFacadeOption(const char* aKey)
  {
    bool locValue = false;
    if (ZavedFacade::HasInstance())
      ZavedFacade::GetInstance()->GetOption(aKey, locValue);
    return locValue;
  }

  EDC_IProgress* locProgress() { return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetProgress() : nullptr; }

  GuiDispatcher* locDispatcher()
  {
    return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetDispatcher() : nullptr;
  }

  ZavedInstanceHost* locMakeHost(ZavedDatabase* aDatabase, VelmType* aConfig)
  {
    return new InstanceContainer(aDatabase, aConfig);
  }
}

void InstanceContainer::SetInstanceCreator(int anInstanceType, InstanceCreator aCreator)
{
  if (anInstanceType >= 0 && anInstanceType <= INSTANCE_TYPE_AMBIENTSOUND)
    ourCreators[anInstanceType] = aCreator;
}

// Returns null both for a number out of range and for a type without a class, and CreateInstance
// handles the two alike.
InstanceCreator InstanceContainer::GetInstanceCreator(int anInstanceType)
{
  if (anInstanceType >= 0 && anInstanceType <= INSTANCE_TYPE_AMBIENTSOUND)
    return ourCreators[anInstanceType];
  return nullptr;
}

void InstanceContainer::InstallAsInstanceHost() { ZavedWorld::SetInstanceHostFactory(&locMakeHost); }

InstanceContainer::InstanceContainer(ZavedDatabase* aDatabase, VelmType* aConfig)
  : myDatabase(aDatabase)
  , mySoundSources(nullptr)
  , myConfig(aConfig)
  , myLabelDrawer(nullptr)
  , myWorld(nullptr)
  , myAmbientSoundList(nullptr)
  , myOwnsLabelDrawerFlag(false)
  , myInstanceGroups(nullptr)
  , myPropAddOns(10, 10)
{
  // Numbers start at 1, and GetMissingTypeNumber uses -1 for a full table.
  for (int i = 0; i < NUM_MISSING_TYPES; ++i)
    myMissingTypeNames[i].myNumber = i + 1;
  // The data divisions own their collections from the start, so that a
  // collection made before Load is still freed with the container.
  for (int d = 0; d < NUM_DATA_DIVISIONS; ++d)
    myDivisions[d].SetType(d);
  mySoundSources = SYP_SoundSourceContainer::Create();
  // Has to come before Load, where RegisterAmbientSounds adds the sounds of this database; done
  // later, it would drop them again.
  KS2_Utility::DestroyManagedSounds();
}

InstanceContainer::~InstanceContainer()
{
  if (mySoundSources)
  {
    mySoundSources->RemoveAll();
    delete mySoundSources;
  }
  delete myAmbientSoundList;
  // The drawer is a global object that others may use too. It is destroyed only if this container
  // created it and it is still the current one.
  if (myLabelDrawer && myOwnsLabelDrawerFlag && KG_GuiDrawer::GetInstance() == myLabelDrawer)
    KG_GuiDrawer::Destroy();
  // The data divisions (last first) delete their collections; then ALL.
}

// ---- Divisions and lists --------------------------------------------------------------

InstanceDivision* InstanceContainer::GetDivision(int aDivision)
{
  // ALL is answered here and not by GetDataDivision, so code that needs real data calls the latter
  // and gets null for ALL.
  if (aDivision == INSTANCE_DIVISION_ALL)
    return &myAllDivision;
  return GetDataDivision(aDivision);
}

InstanceDivision* InstanceContainer::GetDataDivision(int aDivision)
{
  return locValidDataDivision(aDivision) ? &myDivisions[aDivision] : nullptr;
}

// Hands out the division's own list, not a copy, so adding, moving or deleting objects can change
// it while a caller walks through it. MoveDependants shows how to allow for that.
InstanceList* InstanceContainer::GetInstancesOfType(int anInstanceType, int aDivision)
{
  InstanceDivision* locDivision = GetDivision(aDivision);
  if (!locDivision)
  {
    KC_ERROR("InstanceContainer::GetInstancesOfType - Unknown division specified");
    return nullptr;
  }
  return &locDivision->GetInstancesOfType(anInstanceType);
}

InstanceCollectionList* InstanceContainer::GetInstanceCollectionsOfType(int anInstanceType, int aDivision)
{
  InstanceDivision* locDivision = GetDivision(aDivision);
  if (!locDivision)
  {
    KC_ERROR("InstanceContainer::GetInstanceCollectionsOfType - Unknown division specified");
    return nullptr;
  }
  return &locDivision->GetInstanceCollectionsOfType(anInstanceType);
}

// Unlike the lookups by type, this returns null for an unknown division without reporting an
// error.
InstanceList* InstanceContainer::GetAllInstances(int aDivision)
{
  InstanceDivision* locDivision = GetDivision(aDivision);
  return locDivision ? &locDivision->GetAllInstances() : nullptr;
}

InstanceCollectionList* InstanceContainer::GetAllInstanceCollections(int aDivision)
{
  InstanceDivision* locDivision = GetDivision(aDivision);
  return locDivision ? &locDivision->GetAllInstanceCollections() : nullptr;
}

// Compares exactly and in list order, so with duplicate names the first one added to the list is
// found.
Instance* InstanceContainer::FindInstanceByName(const char* aName)
{
  if (!aName)
    return nullptr;
  for (Instance* i : myAllDivision.GetAllInstances())
    if (strcmp(i->GetName(), aName) == 0)
      return i;
  return nullptr;
}

// ---- Creation -------------------------------------------------------------------------

Instance* InstanceContainer::CreateInstance(ZavedWorld* aWorld, VelmType* aData, bool anAddFlag, bool aModelInitFlag,
                                            bool* aMovedToCommonOut, int aDivision)
{
  KC_ASSERT(aDivision != INSTANCE_DIVISION_ALL && "Instance could not be created directly in ALL division");
  // Repeats the asserted condition, so ALL is also refused if execution goes on after the assert.
  if (!aData || aDivision == INSTANCE_DIVISION_ALL)
    return nullptr;
  const int locType = InstanceTypeFromName(aData->GetTypeName());
  InstanceCreator locCreator = GetInstanceCreator(locType);
  // A type without a creator gives null without a message here; LoadInstancesOfType adds the
  // warning for the user.
  if (!locCreator)
    return nullptr;
  Instance* locInstance = locCreator(aWorld, aData, myDatabase, aModelInitFlag);
  if (!locInstance)
  {
    if (locType == INSTANCE_TYPE_PROP || locType == INSTANCE_TYPE_AGENT)
      KC_ERROR("Failed to create %s of type '%s'", locType == INSTANCE_TYPE_PROP ? "PropInstance" : "AgentInstance",
               aData->GetMemberValue("myType", true));
    return nullptr;
  }
  if (locType == INSTANCE_TYPE_DROPZONE)
    locInstance->SetVisible(false);
  // The move is only reported, not made. The instance is still created in aDivision, because its
  // collection does not exist yet; LoadInstancesOfType moves the two together afterwards.
  const bool locMovesToCommon =
    locType == INSTANCE_TYPE_CAMERA || locType == INSTANCE_TYPE_PROP || locType == INSTANCE_TYPE_DROPZONE;
  if (locMovesToCommon && aDivision != INSTANCE_DIVISION_COMMON && aMovedToCommonOut)
    *aMovedToCommonOut = true;
  locInstance->UpdateStateColor();
  locInstance->SetInstanceDivision(aDivision);
  // Without the add flag the instance is in no division list, and the caller has to file or free
  // it.
  if (anAddFlag)
    AddInstanceToDivision(locInstance, aDivision);
  return locInstance;
}

InstanceCollection* InstanceContainer::CreateInstanceCollection(const char* aName, bool anAddFlag, int aDivision,
                                                                VelmType* aData, bool anAddDataFlag,
                                                                const Instance* aSingle)
{
  InstanceDivision* locDivision = GetDivision(aDivision);
  if (!locDivision)
  {
    KC_ERROR("InstanceContainer::CreateInstanceCollection - Unknown division specified");
    return nullptr;
  }
  InstanceCollection* locCollection = new InstanceCollection(aName, aData, aDivision, aSingle);
  if (anAddFlag)
  {
    // The data flag goes to the chosen division only. ALL always gets false, as it has no data to
    // add to, and the check keeps a collection made directly in ALL from being listed twice.
    locDivision->AddInstanceCollection(locCollection, anAddDataFlag);
    if (locDivision != &myAllDivision)
      myAllDivision.AddInstanceCollection(locCollection, false);
  }
  return locCollection;
}

void InstanceContainer::AddInstanceToDivision(Instance* anInstance, int aDivision)
{
  InstanceDivision* locDivision = GetDivision(aDivision);
  if (!locDivision)
  {
    KC_ERROR("InstanceContainer::AddInstanceToDivision - Unknown division specified");
    return;
  }
  locDivision->AddInstance(anInstance);
  if (locDivision != &myAllDivision)
    myAllDivision.AddInstance(anInstance);
}

// Files only the Velm data; AddInstanceToDivision is the counterpart that files the instance in
// the lists.
bool InstanceContainer::AddDataInstance(Instance* anInstance, int aDivision)
{
  if (aDivision == INSTANCE_DIVISION_ALL)
  {
    KC_ERROR("ALL Divison contains no actual data representation");
    return false;
  }
  InstanceDivision* locDivision = GetDataDivision(aDivision);
  if (!locDivision)
  {
    KC_ERROR("InstanceContainer::AddDataInstance - Unknown division specified");
    return false;
  }
  return locDivision->AddDataInstance(anInstance);
}

// Takes the instance out of its division and out of ALL before deleting it, so that neither list
// keeps a pointer to freed memory. The Velm data is not deleted here.
void InstanceContainer::DiscardInstance(Instance* anInstance)
{
  if (!anInstance)
    return;
  if (InstanceDivision* locDivision = GetDataDivision(anInstance->GetInstanceDivision()))
    locDivision->RemoveFromLists(anInstance);
  myAllDivision.RemoveFromLists(anInstance);
  delete anInstance;
}

// Gives each unknown type name a lasting number. The first name gets 1 and the next new one 2, and
// asking for the first again returns 1. The search can stop at the first free slot because slots
// are filled in order and never emptied. Once all are taken, a new name gets -1.
int InstanceContainer::GetMissingTypeNumber(const KC_String& aTypeName)
{
  for (MissingType& m : myMissingTypeNames)
  {
    if (m.myName.IsEmpty())
      m.myName = aTypeName;
    if (m.myName == aTypeName.GetString())
      return m.myNumber;
  }
  return -1;
}

void InstanceContainer::AddPropAddOn(PropAddOnPosContainer* anEntry) { myPropAddOns.Add(anEntry); }

void InstanceContainer::RemovePropAddOn(PropAddOnPosContainer* anEntry) { myPropAddOns.RemoveCyclic(anEntry); }

void InstanceContainer::UpdateInstanceDBTypes()
{
  for (Instance* p : myAllDivision.GetInstancesOfType(INSTANCE_TYPE_PROP))
    p->UpdateInstanceDBType();
}

// ---- Deleting and moving --------------------------------------------------------------

bool InstanceContainer::DeleteInstanceCollection(InstanceCollection* aCollection)
{
  if (!aCollection)
    return false;
  // Unfiling the collection comes first and doubles as the check that it belongs to its division.
  // If it does not, nothing has changed yet and only an error is reported.
  InstanceDivision* locDivision = GetDataDivision(aCollection->GetInstanceDivision());
  if (!locDivision || !locDivision->RemoveInstanceCollection(aCollection))
  {
    ZavedAddError(1, OP_DELETE_OBJECT, R_NOT_IN_DIVISION, S_SEE_DETAILS, aCollection->GetName());
    return false;
  }
  // The data is detached first and deleted only once all of it came away:
  // a collection whose data cannot be removed is filed back as it was.
  KC_GrowingArray<Instance*> locHeld(aCollection->GetInstances().Count() + 1, 10);
  // What the division holds must be noted before RemoveCollectionData runs, since afterwards it
  // can no longer be told. On failure only the data noted here is filed again, so nothing is added
  // that was not there before.
  for (Instance* i : aCollection->GetInstances())
    if (locDivision->HoldsDataOf(i))
      locHeld.Add(i);
  const bool locHeldGroup = locDivision->HoldsGroupDataOf(aCollection);
  if (!locDivision->RemoveCollectionData(aCollection, false))
  {
    for (Instance* i : locHeld)
      locDivision->AddDataInstance(i);
    locDivision->AddInstanceCollection(aCollection, locHeldGroup);
    return false;
  }
  // Left until the data has come away, so the failure path above never has to restore the ALL
  // lists.
  myAllDivision.RemoveInstanceCollection(aCollection);
  // Listeners are told while the collection still exists, so they can read it and drop their
  // pointers.
  if (GuiDispatcher* locDispatcher = ::locDispatcher())
    locDispatcher->NotifyInstanceCollectionRemoved(aCollection);
  // Read now because the collection is gone by the time the answer is needed.
  const bool locSounds = aCollection->GetInstanceType() == INSTANCE_TYPE_AMBIENTSOUND;
  // Instances never outlive their data: the collection goes first.
  KC_GrowingArray<VelmType*> locData(aCollection->GetInstances().Count() + 1, 10);
  ZavedWorld* locWorld = myWorld;
  // Both steps need living instances: wires are found by the prop's name, and the data pointers
  // can no longer be asked for once the collection is deleted.
  for (Instance* i : aCollection->GetInstances())
  {
    if (locWorld && InstanceTypeFromName(i->GetTypeName()) == INSTANCE_TYPE_PROP)
      locWorld->DeleteWiresOfProp(i->GetName());
    if (i->GetVelmInstance())
      locData.Add(i->GetVelmInstance());
  }
  // A group has an entry of its own beside those of its members. For a single object the
  // collection and the instance share one entry, which is already in the list and would otherwise
  // be deleted twice.
  if (aCollection->IsGroup() && aCollection->GetVelmInstance())
    locData.Add(aCollection->GetVelmInstance());
  delete aCollection;
  for (VelmType* d : locData)
    delete d;
  // Rebuilt only after the instance has left the lists and been deleted, so its sound is not added
  // again.
  if (locSounds)
    AddAmbientSoundsToSoundEngine();
  return true;
}

// Moves a collection with its data, and then whatever depends on it. Both divisions are checked
// before the first change, so a bad number leaves everything in place. The ALL lists need no
// update, because the collection belongs there before and after.
bool InstanceContainer::MoveInstanceCollectionToDivision(InstanceCollection* aCollection, int aFrom, int aTo)
{
  InstanceDivision* locFrom = GetDataDivision(aFrom);
  InstanceDivision* locTo = GetDataDivision(aTo);
  if (!locFrom)
  {
    KC_ERROR("InstanceContainer::MoveInstanceCollectionToDivision - Unknown division specified as from division");
    return false;
  }
  if (!locTo)
  {
    KC_ERROR("InstanceContainer::MoveInstanceCollectionToDivision - Unknown division specified as to division");
    return false;
  }
  if (!aCollection || !locFrom->RemoveInstanceCollection(aCollection))
    return false;
  // Detaches the data without deleting it, since AddCollectionData files the same entries in the
  // new division.
  locFrom->RemoveCollectionData(aCollection, false);
  if (myWorld)
    myWorld->UpdateWires();
  locTo->AddInstanceCollection(aCollection, true);
  locTo->AddCollectionData(aCollection);
  aCollection->SetInstanceDivision(aTo);
  // The editor shows the active division, so a collection moved to another one disappears from
  // view and one moved into it appears. Without a facade, the common division counts as active.
  const int locActive =
    ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetActiveInstanceDivisionType() : INSTANCE_DIVISION_COMMON;
  aCollection->SetVisible(locActive == aTo);
  if (GuiDispatcher* locDispatcher = ::locDispatcher())
    locDispatcher->Post(ZE_GAMEPLAY_RESET, 0);
  // Comes last because MoveDependants compares division numbers, and this collection must already
  // carry the new one.
  MoveDependants(aCollection, aFrom, aTo);
  return true;
}

// Calls MoveInstanceCollectionToDivision, which calls this again for the collection it moved.
// Moving a command point thus takes its perimeter points along, and each of those takes its
// fortifications. The recursion ends there, as fortifications have no dependants here.
void InstanceContainer::MoveDependants(InstanceCollection* aCollection, int aFrom, int aTo)
{
  for (int m = 0; m < aCollection->GetInstances().Count(); ++m)
  {
    Instance* locMember = aCollection->GetInstances()[m];
    const int locType = InstanceTypeFromName(locMember->GetTypeName());
    if (locType != INSTANCE_TYPE_COMMANDPOINT && locType != INSTANCE_TYPE_PERIMETERPOINT)
      continue;
    // Perimeter points follow their command point, fortifications their
    // perimeter point; members of this collection already moved.
    InstanceList& locCandidates = myAllDivision.GetInstancesOfType(
      locType == INSTANCE_TYPE_COMMANDPOINT ? INSTANCE_TYPE_PERIMETERPOINT : INSTANCE_TYPE_FORTIFICATION);
    // Runs backwards and checks the index again, because the nested moves can change the list
    // during the loop.
    for (int i = locCandidates.Count() - 1; i >= 0; --i)
    {
      if (i >= locCandidates.Count())
        continue;
      Instance* locDependant = locCandidates[i];
      InstanceCollection* locOwner = locDependant->GetCollection();
      // The division check also prevents repeated moves: if two perimeter points of one command
      // point share a group, the first moves the group, and at the second the group is no longer
      // in aFrom.
      if (locDependant->GetParent() != locMember || !locOwner || locOwner == aCollection ||
          locOwner->GetInstanceDivision() != aFrom)
        continue;
      MoveInstanceCollectionToDivision(locOwner, aFrom, aTo);
    }
  }
}

// ---- Loading --------------------------------------------------------------------------

bool InstanceContainer::Load(ZavedWorld* aWorld, VelmType* aCommonData, VelmType* aSinglePlayerData,
                             VelmType* aCinematicsData)
{
  myWorld = aWorld;
  // Groups set through SetInstanceGroups before Load take precedence over those in the map's
  // metadata.
  if (!myInstanceGroups && aWorld && aWorld->GetMetaData())
  {
    VelmType* locMetadata = aWorld->GetMetadataVelm();
    SetInstanceGroups(locMetadata ? locMetadata->FindMember("myInstanceGroups") : nullptr);
  }
  myAllDivision.SetData(nullptr);
  myAllDivision.SetType(INSTANCE_DIVISION_ALL);
  myAllDivision.SetWorld(aWorld);
  // The position in this array is the division number, so its order must match the numbers of the
  // data divisions.
  VelmType* locData[NUM_DATA_DIVISIONS] = {aCommonData, aSinglePlayerData, aCinematicsData};
  for (int d = 0; d < NUM_DATA_DIVISIONS; ++d)
  {
    myDivisions[d].SetData(locData[d]);
    myDivisions[d].SetType(d);
    myDivisions[d].SetWorld(aWorld);
  }
  // The group collections of all divisions must exist before Init, because loading an instance
  // first looks for a group that takes it.
  for (int d = 0; d < NUM_DATA_DIVISIONS; ++d)
    CreateGroupCollections(d);
  RegisterAmbientSounds();
  Init(aWorld);
  // The result depends only on the label drawer. Entries or sounds that fail to load are reported,
  // but Load goes on.
  return CreateLabelDrawer();
}

void InstanceContainer::SetInstanceGroups(VelmType* aList)
{
  myInstanceGroups = aList;
  myAllDivision.SetGroupList(aList);
  for (InstanceDivision& d : myDivisions)
    d.SetGroupList(aList);
}

void InstanceContainer::CreateGroupCollections(int aDivision)
{
  VelmType* locGroups = myInstanceGroups;
  for (int i = 0; locGroups && i < locGroups->GetNumMembers(); ++i)
  {
    VelmType* locGroup = locGroups->GetMember(i);
    // A group whose division text matches none of the data divisions gets no collection. The data
    // flag is false because the entry is already in the group list being read.
    if (locGroup && InstanceDivisionFromText(locGroup->GetMemberValue("myInstanceDivisionType", true)) == aDivision)
    {
      InstanceNames::NoteLoadedName(locGroup->GetName(), "instance group");
      CreateInstanceCollection(locGroup->GetName(), true, aDivision, locGroup, false);
    }
  }
}

void InstanceContainer::RegisterAmbientSounds()
{
  const char* locFile = myDatabase ? myDatabase->GetAmbientSoundsZek().GetString() : "";
  if (!*locFile)
    return;
  // A failure costs only the sounds: the user gets a warning and the map still loads.
  if (!KS2_Utility::AddManagedSoundsFromFile(locFile, SYP_SoundSourceContainer::AMBIENT_APPLICATION_ID))
  {
    KC_ERROR("Failed to add all sounds to sound engine");
    ZavedAddWarning(0, OP_LOAD_MAP, R_SOUNDS, S_BUG, "Failed to add all sounds to sound engine", true);
  }
}

bool InstanceContainer::CreateLabelDrawer()
{
  // An existing drawer is reused and stays with its owner, and the font settings of this
  // configuration are then not applied. Only a drawer created below is marked as owned, which the
  // destructor checks.
  myLabelDrawer = KG_GuiDrawer::GetInstance();
  if (!myLabelDrawer)
  {
    // An unset font ("<empty>") takes the system's fallback font.
    const KC_String locFontName = InstanceSupport::Text(myConfig, "myTextLabelFont");
    const char* locFont = locFontName.GetString();
    const int locSize = myConfig ? myConfig->GetMemberValueInt("myTextLabelFontSize") : 0;
    const int locRed = myConfig ? myConfig->GetMemberValueInt("myTextLabelColor.myR") : 255;
    const int locGreen = myConfig ? myConfig->GetMemberValueInt("myTextLabelColor.myG") : 255;
    const int locBlue = myConfig ? myConfig->GetMemberValueInt("myTextLabelColor.myB") : 255;
    myLabelDrawer = KG_GuiDrawer::CreateSkinless(locFont, locSize, locRed, locGreen, locBlue);
    myOwnsLabelDrawerFlag = myLabelDrawer != nullptr;
    // The small font is optional: if it fails, the drawer is kept and the error is only logged.
    if (myLabelDrawer && !myLabelDrawer->AddFont(SMALL_LABEL_FONT_SLOT, SMALL_LABEL_FONT_HEIGHT, 255, 255, 255, 0))
      KC_ERROR("The small label font of the instance labels could not be added");
  }
  if (!myLabelDrawer)
  {
    KC_ERROR("The instance labels have no drawer: font '%s' could not be set up",
             InstanceSupport::Text(myConfig, "myTextLabelFont").GetString());
    return false;
  }
  return true;
}

bool InstanceContainer::Init(ZavedWorld* aWorld)
{
  // Counted up front, since the progress bar needs its full range before the first step.
  int locCount = 0;
  for (int d = 0; d < NUM_DATA_DIVISIONS; ++d)
    if (myDivisions[d].GetData())
      locCount += myDivisions[d].GetNbrOfInstances();
  KC_DEBUG("Loading instances...");
  if (EDC_IProgress* locProgress = ::locProgress())
  {
    locProgress->SetTaskRange(locCount);
    locProgress->SetTaskText("Loading instances...");
  }
  // The common data is at index 0 and is loaded first, so entries that later divisions move into
  // it are not met a second time.
  for (int d = 0; d < NUM_DATA_DIVISIONS; ++d)
    if (myDivisions[d].GetData())
      LoadDivision(aWorld, d);
  AddAmbientSoundsToSoundEngine();
  return true;
}

void InstanceContainer::LoadDivision(ZavedWorld* aWorld, int aDivision)
{
  static const char* const locLists[] = {"myPropInstances", "myAgentInstances", "mySpeedTreeInstances",
                                         "myAreaInstances", "myMiscInstances"};
  VelmType* locData = myDivisions[aDivision].GetData();
  // The index exists only while this division loads. AddInstanceToInstanceGroup is called for each
  // entry in between, so it has to be built before the first list and cleared after the last.
  myDivisions[aDivision].BuildGroupIndex();
  for (const char* l : locLists)
    LoadInstancesOfType(aWorld, locData->FindMember(l), aDivision);
  myDivisions[aDivision].ClearGroupIndex();
}

void InstanceContainer::LoadInstancesOfType(ZavedWorld* aWorld, VelmType* aList, int aDivision)
{
  if (!aList)
  {
    KC_ERROR("Failed to create instances since Instance Type List is NULL");
    return;
  }
  InstanceDivision* locDivision = GetDataDivision(aDivision);
  // The loop header does not advance i, because entries can leave the list during the loop, either
  // by deletion or by a move to the common division.
  for (int i = 0; i < aList->GetNumMembers();)
  {
    VelmType* locEntry = aList->GetMember(i);
    const char* locTypeName = locEntry ? locEntry->GetTypeName() : "";
    // The obsolete NPC kinds are dropped from the data on load.
    if (strcmp(locTypeName, InstanceTypeNames::NPC_WAYPOINT) == 0 ||
        strcmp(locTypeName, InstanceTypeNames::NPC_SPAWNPOINT) == 0)
    {
      // The next entry slides into the freed place, so i must not advance here.
      aList->DeleteMember(locEntry);
      continue;
    }
    // From here on i points behind the current entry, which is at i - 1. If entry 4 leaves the
    // list, i is 5 while the next entry has slid to 4, so the step back below keeps it from being
    // skipped.
    ++i;
    if (locEntry)
      InstanceNames::NoteLoadedName(locEntry->GetName(), "instance");
    bool locMoved = false;
    Instance* locInstance = CreateInstance(aWorld, locEntry, true, false, &locMoved, aDivision);
    if (locInstance)
    {
      // A member of a group gets no collection of its own and stays in its division, even if its
      // type would otherwise move to the common one.
      if (!locDivision->AddInstanceToInstanceGroup(locInstance))
      {
        InstanceCollection* locCollection =
          CreateInstanceCollection(locEntry->GetName(), true, aDivision, locEntry, false, locInstance);
        locCollection->SetSingleInstance(locInstance);
        // The member joined the division before its collection did.
        if (locMoved && MoveInstanceCollectionToDivision(locCollection, aDivision, INSTANCE_DIVISION_COMMON) &&
            aList->GetMember(i - 1) != locEntry)
          --i;  // its data left this list
      }
    }
    else
    {
      // The entry itself stays in the data, so an unknown type is not lost when the map is saved.
      KC_String locText;
      locText.Format("Failed to load instance with name '%s'", locEntry ? locEntry->GetName() : "");
      ZavedAddWarning(0, OP_LOAD_INSTANCES, R_INSTANCE, S_CHECK_TYPES, locText);
    }
    if (EDC_IProgress* locProgress = ::locProgress())
      locProgress->StepTask();
  }
}

// Rebuilds the sound sources from scratch, so it serves loading, deleting and RefreshDerivedData
// alike. With the ambient sound option off it only clears them, which is how switching the option
// off takes effect.
void InstanceContainer::AddAmbientSoundsToSoundEngine()
{
  const char* locFile = myDatabase ? myDatabase->GetAmbientSoundsZek().GetString() : "";
  delete myAmbientSoundList;
  myAmbientSoundList = *locFile ? Zek::Create(locFile, true) : nullptr;
  if (mySoundSources)
    mySoundSources->RemoveAll();
  if (!locFacadeOption("myAmbientSoundsFlag") || !mySoundSources)
    return;
  for (int d = 0; d < NUM_DATA_DIVISIONS; ++d)
  {
    for (Instance* s : myDivisions[d].GetInstancesOfType(INSTANCE_TYPE_AMBIENTSOUND))
    {
      VelmType* locData = s->GetVelmInstance();
      // The id is a hash of the sound's type name, so two instances of one type share an id and
      // differ only in position.
      const int locId = (int)KC_Adler32Hash(locData ? locData->GetMemberValue("myType", true) : "");
      mySoundSources->AddSoundSource(myAmbientSoundList, locId, s->GetPosition(), 0, locId);
    }
  }
}

// ---- Per-frame loops ------------------------------------------------------------------

void InstanceContainer::Update()
{
  // Without a facade or a renderer nothing is drawn, so the container can also run with no view.
  ZavedFacade* locFacade = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  if (locFacade && locFacade->GetRenderer())
    Draw(locFacade->GetRenderer());
}

void InstanceContainer::Draw(ZavedRender* aView)
{
  for (int d = 0; d < NUM_DATA_DIVISIONS; ++d)
    myDivisions[d].DrawCollections(aView, myLabelDrawer);
}

bool InstanceContainer::PlaceOnGroundInRect(ZavedWorld* aWorld, const KC_Vector2f& aMin, const KC_Vector2f& aMax)
{
  bool locChanged = false;
  // Goes through all divisions even after the first change; the result only tells whether anything
  // moved.
  for (int d = 0; d < NUM_DATA_DIVISIONS; ++d)
    if (myDivisions[d].PlaceOnGroundInRect(aWorld, aMin, aMax))
      locChanged = true;
  return locChanged;
}

void InstanceContainer::PickCollections(const KC_Vector3f& aTarget, InstancePickCandidateList& aCandidates,
                                        int anInstanceType)
{
  // All divisions add to the same list, so the caller chooses among candidates from the whole map.
  for (int d = 0; d < NUM_DATA_DIVISIONS; ++d)
    myDivisions[d].PickCollections(aTarget, aCandidates, anInstanceType);
}

void InstanceContainer::PickWires(const KC_Vector3f& anOrigin, const KC_Vector3f& aTarget,
                                  InstancePickCandidateList& aCandidates)
{
  for (int d = 0; d < NUM_DATA_DIVISIONS; ++d)
    myDivisions[d].PickWires(anOrigin, aTarget, aCandidates);
}

void InstanceContainer::PickPropAddOnPositions(const KC_Vector3f& anOrigin, const KC_Vector3f& aTarget,
                                               InstancePickCandidateList& aCandidates)
{
  for (int d = 0; d < NUM_DATA_DIVISIONS; ++d)
    myDivisions[d].PickPropAddOnPositions(anOrigin, aTarget, aCandidates);
}

bool InstanceContainer::FindNearestAttachPoint(const KC_Vector3f& aCamera, const KC_Vector3f& aDirection,
                                               Instance*& aPropOut, PropAttachPoint*& aPointOut)
{
  // Kept outside the loop so that the best distance so far carries over: a later division replaces
  // the result only with something nearer. FAR_DISTANCE is the limit for the first one.
  float locBest = FAR_DISTANCE;
  bool locFound = false;
  for (int d = 0; d < NUM_DATA_DIVISIONS; ++d)
    if (myDivisions[d].FindNearestAttachPoint(aCamera, aDirection, aPropOut, aPointOut, locBest))
      locFound = true;
  return locFound;
}

bool InstanceContainer::FindNearestAddOnPosition(const KC_Vector3f& aCamera, const KC_Vector3f& aDirection,
                                                 Instance*& aPropOut, PropAddOnPosContainer*& aSlotOut)
{
  // Carried from division to division in the same way as in FindNearestAttachPoint.
  float locBest = FAR_DISTANCE;
  bool locFound = false;
  for (int d = 0; d < NUM_DATA_DIVISIONS; ++d)
    if (myDivisions[d].FindNearestAddOnPosition(aCamera, aDirection, aPropOut, aSlotOut, locBest))
      locFound = true;
  return locFound;
}

void InstanceContainer::UpdatePropIconStates(const KC_Vector3f& aCamera, const KC_Vector3f& aDirection, float aRange)
{
  for (int d = 0; d < NUM_DATA_DIVISIONS; ++d)
    myDivisions[d].UpdatePropIconStates(aCamera, aDirection, aRange);
}

void InstanceContainer::SelectCollectionsInRect(ZavedWorld* aWorld, const KC_Vector2f& aMin, const KC_Vector2f& aMax,
                                                InstanceCollectionList& aList, int anInstanceType)
{
  for (int d = 0; d < NUM_DATA_DIVISIONS; ++d)
    myDivisions[d].SelectCollectionsInRect(aWorld, aMin, aMax, aList, anInstanceType);
}

// ---- The editor world's view ------------------------------------------------------------

Instance* InstanceContainer::CreateInstance(ZavedWorld* aWorld, VelmType* aData, bool aCloneFlag, int aPlacementA,
                                            bool& aMoveToCommonOut, int aPlacementB)
{
  // Maps the world's parameters onto the main overload: aCloneFlag decides whether the instance is
  // added to the lists, a nonzero aPlacementA asks for model initialisation, and aPlacementB is
  // the division.
  return CreateInstance(aWorld, aData, aCloneFlag, aPlacementA != 0, &aMoveToCommonOut, aPlacementB);
}

VelmType* InstanceContainer::GetVelmInstance(Instance* anInstance)
{
  return anInstance ? anInstance->GetVelmInstance() : nullptr;
}

void InstanceContainer::RefreshDerivedData() { AddAmbientSoundsToSoundEngine(); }

InstanceCollection* InstanceContainer::CreateInstanceCollection(const char* aName, bool aCloneFlag, int aDivision,
                                                                VelmType* aData)
{
  // Passes true for the data flag, unlike the loading code, whose entries are already in the data.
  return CreateInstanceCollection(aName, aCloneFlag, aDivision, aData, true);
}

// For single-object collections only: SetSingleInstance clears the group flag, so members of a
// group have to go through GroupInstance.
bool InstanceContainer::AddInstance(InstanceCollection* aCollection, Instance* anInstance)
{
  if (!aCollection || !anInstance)
    return false;
  aCollection->SetSingleInstance(anInstance);
  return true;
}

bool InstanceContainer::GroupInstance(InstanceCollection* aCollection, Instance* anInstance,
                                      const KC_Vector3f& aPosition, const KC_Vector3f& aRotation)
{
  return aCollection && aCollection->GroupInstance(anInstance, aPosition, aRotation);
}

void InstanceContainer::SetMidPosition(InstanceCollection* aCollection, const KC_Vector3f& aPosition)
{
  // Passes false for ground keeping, so the height given by the caller is used as it is.
  if (aCollection)
    aCollection->SetMidPosition(aPosition, false);
}

void InstanceContainer::SetHeading(InstanceCollection* aCollection, float aHeading)
{
  if (aCollection)
    aCollection->SetMidHeading(aHeading, false);
}

// Appends to anOut without clearing it, and adds nothing for an unknown division.
void InstanceContainer::GetInstancesOfType(int aKind, int aDivision, KC_GrowingArray<InstanceCollection*>& anOut)
{
  if (InstanceCollectionList* locList = GetInstanceCollectionsOfType(aKind, aDivision))
    for (InstanceCollection* c : *locList)
      anOut.Add(c);
}

bool InstanceContainer::Save()
{
  // Everything is written into the Velm data as it changes; only the props'
  // database types are resolved again before the documents are written.
  UpdateInstanceDBTypes();
  return true;
}

void InstanceContainer::PutInstancesOnGround(const KC_Vector3f& aMin, const KC_Vector3f& aMax)
{
  // Only x and z form the rectangle; the heights of both corners are ignored. The world is the one
  // given to Load.
  PlaceOnGroundInRect(myWorld, KC_Vector2f(aMin.x, aMin.z), KC_Vector2f(aMax.x, aMax.z));
}

bool InstanceContainer::HasInstanceNamed(const char* aName) { return FindInstanceByName(aName) != nullptr; }
