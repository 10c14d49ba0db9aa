/*
 * Builds the ambient sound sources of a map from its sound list and mission instances, and owns
 * them until they are removed. Adding a source first searches the list by name hash, which
 * registers the sounds it needs; whether transitions were recorded for the id then decides between
 * a single and a multi source. Multi sources are also registered with the destruction grid, which
 * holds plain pointers to them, so each must be taken off the grid before it is deleted.
 */
#include "syp_soundsourcecontainer.h"

#include "kc_stringutils.h"
#include "ks2_utility.h"
#include "syco_missioninfo.h"
#include "syp_soundsource.h"
#include "zavo_destructiongrid.h"
#include "zek.h"

#include <new>

SYCO_DEFINE_PERSISTENT(SYP_SoundSourceContainer)

SYP_SoundSourceContainer::SYP_SoundSourceContainer(ZAVO_DestructionGrid* aGrid, bool anOwnsGridFlag)
  : myDestructionGrid(aGrid), myOwnsGridFlag(anOwnsGridFlag)
{
}

// The grid is only borrowed: it is never deleted here and must outlive the container, whose
// destructor still takes its sources off it.
SYP_SoundSourceContainer* SYP_SoundSourceContainer::Create(ZAVO_DestructionGrid* aGrid)
{
  SYP_SoundSourceContainer* locContainer = new (std::nothrow) SYP_SoundSourceContainer(aGrid, false);
  if (locContainer && !locContainer->Init())
  {
    delete locContainer;
    return nullptr;
  }
  return locContainer;
}

SYP_SoundSourceContainer* SYP_SoundSourceContainer::Create()
{
  ZAVO_DestructionGrid* locGrid = new (std::nothrow) ZAVO_DestructionGrid(-270.0f, -270.0f, 1806.0f, 1806.0f, 4);
  if (!locGrid)
    return nullptr;
  SYP_SoundSourceContainer* locContainer = new (std::nothrow) SYP_SoundSourceContainer(locGrid, true);
  if (!locContainer)
  {
    // Only this branch frees the grid by hand. Once the container exists it owns the grid, and
    // deleting it in the branch below frees both.
    delete locGrid;
    return nullptr;
  }
  if (!locContainer->Init())
  {
    delete locContainer;
    return nullptr;
  }
  return locContainer;
}

SYP_SoundSourceContainer::~SYP_SoundSourceContainer()
{
  // Must come before the grid is deleted, since RemoveAll calls into it.
  RemoveAll();
  myMultiSoundTransitions.DeleteAll();
  if (myOwnsGridFlag)
    delete myDestructionGrid;
}

bool SYP_SoundSourceContainer::Init()
{
  return mySoundSources.Init(200, 50, false) && myMultiSoundSources.Init(200, 50, false);
}

const SYP_SoundSourceContainer::Transitions* SYP_SoundSourceContainer::FindTransitions(int aMultiSoundId) const
{
  Transitions* locTransitions = nullptr;
  return myMultiSoundTransitions.Find(aMultiSoundId, &locTransitions) ? locTransitions : nullptr;
}

// Searches depth first and registers what it finds as a side effect: a plain sound goes to
// KS2_Utility, a multi-sound into the transition table. A null list counts as empty.
bool SYP_SoundSourceContainer::FindSound(const Zek* aList, int aSoundId, int anApplicationId)
{
  const int locCount = aList ? aList->GetNumMembers() : 0;
  for (int i = 0; i < locCount; ++i)
  {
    const Zek* locMember = aList->GetMember((unsigned)i);
    // An unreadable member ends the search of this list, so entries after it are not reached.
    if (!locMember)
      return false;
    const bool locNamed = (int)locMember->GetNameHash() == aSoundId;
    // Name and type must both match; an entry with the right name but another type is passed over.
    if (locNamed && locMember->IsType("KS_Sound"))
    {
      KS2_Utility::AddManagedSound(locMember, anApplicationId);
      return true;
    }
    if (locNamed && locMember->IsType("KS_MultiSound"))
    {
      ReadTransitions(locMember, aList, anApplicationId);
      return true;
    }
    // Groups are entered whatever their own name is, and the first match inside ends the whole
    // search.
    if (locMember->IsType("KS_SoundGroup") && FindSound(locMember, aSoundId, anApplicationId))
      return true;
  }
  return false;
}

void SYP_SoundSourceContainer::ReadTransitions(const Zek* aMultiSound, const Zek* aList, int anApplicationId)
{
  const int locId = (int)aMultiSound->GetNameHash();
  // Several sources may use the same multi-sound; its transitions are read once and shared.
  if (FindTransitions(locId))
    return;
  Transitions* locTransitions = new (std::nothrow) Transitions(2, 1, true);
  // Entered before its sounds are searched, so that a transition naming its
  // own multi-sound cannot search it again without end.
  if (!locTransitions || !myMultiSoundTransitions.Insert(locTransitions, locId))
  {
    delete locTransitions;
    return;
  }
  const int locCount = aMultiSound->GetNumMembers();
  for (int i = 0; i < locCount; ++i)
  {
    const Zek* locMember = aMultiSound->GetMember((unsigned)i);
    if (!locMember)
    {
      // A half-read list must not stay in the table, where the next source would take it as
      // complete. It is removed before it is freed so that the table never holds a dead pointer.
      myMultiSoundTransitions.Remove(locId);
      delete locTransitions;
      return;
    }
    if (!locMember->IsType("KS_MultiSoundTransition"))
      continue;
    const char* locName = locMember->GetMemberValue("mySoundName", 2);
    const int locSoundId = (int)KC_Adler32Hash(locName ? locName : "");
    // The search covers the list that directly holds the multi-sound, including groups below it.
    // Its result is not needed: a transition whose sound is not found is still recorded, and
    // AddSound later leaves it out.
    FindSound(aList, locSoundId, anApplicationId);
    locTransitions->Add({locSoundId, locMember->GetMemberValueFloat("myTransition", 2)});
  }
}

bool SYP_SoundSourceContainer::AddSoundSource(const Zek* aSoundList, int aSoundId, const KC_Vector3f& aPosition,
                                              int aPlaybackRate, int aName)
{
  // Has to run first, because it registers the sound that the source will start and fills the
  // transitions looked up next.
  if (!FindSound(aSoundList, aSoundId, AMBIENT_APPLICATION_ID))
    return false;
  if (const Transitions* locTransitions = FindTransitions(aSoundId))
  {
    SYP_MultiSoundSource* locSource = new (std::nothrow) SYP_MultiSoundSource(0, aName, aPosition);
    if (!locSource || !locSource->Init())
    {
      delete locSource;
      return false;
    }
    // All sounds must be in place before the source joins the grid, since the grid reports a ratio
    // at once and SelectSound needs a list to choose from. Multi sources use rate 0; aPlaybackRate
    // applies only to single ones.
    for (int i = 0; i < locTransitions->Count(); ++i)
      locSource->AddSound((*locTransitions)[i].mySoundId, 0, (*locTransitions)[i].myThreshold);
    if (!myMultiSoundSources.Add(locSource))
    {
      // The source is not on the grid yet, so it can be deleted directly.
      delete locSource;
      return false;
    }
    // The grid tells the source its cell's ratio at once, which starts its first sound.
    if (myDestructionGrid)
      myDestructionGrid->AddObservable(locSource);
    return false;
  }
  SYP_SoundSource* locSource = new (std::nothrow) SYP_SoundSource(0, aName, aSoundId, aPosition, aPlaybackRate);
  if (!locSource)
    return false;
  if (!mySoundSources.Add(locSource))
  {
    delete locSource;
    return false;
  }
  return true;
}

void SYP_SoundSourceContainer::AddMissionSoundSources(const Zek* aSoundList, const SYCO_MissionInfo& aMission)
{
  const int locMiscInstances = 3;
  for (int locSet = 0; locSet < 3; ++locSet)
  {
    const Zek* locList = aMission.GetInstanceList(locMiscInstances, locSet);
    const int locCount = locList ? locList->GetNumMembers() : 0;
    for (int i = 0; i < locCount; ++i)
    {
      // Other kinds of instance share these lists and are skipped.
      const Zek* locInstance = locList->GetMember((unsigned)i);
      if (!locInstance || !locInstance->IsType("ZavedAmbientSoundInstance"))
        continue;
      const KC_Vector3f locPosition(locInstance->GetMemberValueFloat("myPosition.myX", 2),
                                    locInstance->GetMemberValueFloat("myPosition.myY", 2),
                                    locInstance->GetMemberValueFloat("myPosition.myZ", 2));
      const char* locType = locInstance->GetMemberValue("myType", 2);
      // The instance's type names the sound and its own name hash becomes the source's name, which
      // is what RemoveSoundSource expects. The result is ignored, so one unknown sound does not
      // stop the rest.
      AddSoundSource(aSoundList, (int)KC_Adler32Hash(locType ? locType : ""), locPosition, 0,
                     (int)locInstance->GetNameHash());
    }
  }
}

// Removes at most one source per call and looks among the single ones first, so a name used twice
// needs two calls.
bool SYP_SoundSourceContainer::RemoveSoundSource(int aName)
{
  for (int i = 0; i < mySoundSources.Count(); ++i)
  {
    if (mySoundSources[i]->IsId(aName))
    {
      delete mySoundSources[i];
      mySoundSources.RemoveCyclicAtIndex(i);
      return true;
    }
  }
  for (int i = 0; i < myMultiSoundSources.Count(); ++i)
  {
    if (myMultiSoundSources[i]->IsId(aName))
    {
      // Otherwise the grid would go on reporting ratios to a deleted source.
      if (myDestructionGrid)
        myDestructionGrid->RemoveObservable(myMultiSoundSources[i]);
      delete myMultiSoundSources[i];
      myMultiSoundSources.RemoveCyclicAtIndex(i);
      return true;
    }
  }
  return false;
}

void SYP_SoundSourceContainer::RemoveAll()
{
  // All multi sources leave the grid before the first one is deleted, so it never holds a pointer
  // to a freed source.
  for (int i = 0; i < myMultiSoundSources.Count(); ++i)
  {
    if (myDestructionGrid)
      myDestructionGrid->RemoveObservable(myMultiSoundSources[i]);
  }
  for (int i = 0; i < myMultiSoundSources.Count(); ++i)
    delete myMultiSoundSources[i];
  // Emptying the lists after the deletes leaves the container ready for new sources and makes a
  // second call harmless.
  myMultiSoundSources.RemoveAll();
  for (int i = 0; i < mySoundSources.Count(); ++i)
    delete mySoundSources[i];
  mySoundSources.RemoveAll();
}

void SYP_SoundSourceContainer::DebugDraw()
{
  for (int i = 0; i < mySoundSources.Count(); ++i)
    mySoundSources[i]->DebugDraw();
  for (int i = 0; i < myMultiSoundSources.Count(); ++i)
    myMultiSoundSources[i]->DebugDraw();
}
