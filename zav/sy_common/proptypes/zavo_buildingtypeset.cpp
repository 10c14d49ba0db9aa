/*
 * Walks the placed prop instances in each instance set of the mission and builds one building type
 * per distinct prop type that names a slot file. Create runs the constructor and then Init, and
 * returns null unless both succeed. The tree is keyed by the hash of the type's node name; a
 * lookup by text hashes the text and goes the same way. The set owns its types, and GetAllTypes
 * hands out the owned pointers, not copies.
 */
#include "zavo_buildingtypeset.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "syco_missioninfo.h"
#include "zavo_proptypeset.h"
#include "zek.h"

#include <new>

ZAVO_BuildingTypeSet* ZAVO_BuildingTypeSet::Create(SYCO_MissionInfo* aMissionInfo)
{
  ZAVO_BuildingTypeSet* locSet = new (std::nothrow) ZAVO_BuildingTypeSet(aMissionInfo);
  if (!locSet)
    return nullptr;
  if (!locSet->Init())
  {
    delete locSet;
    return nullptr;
  }
  return locSet;
}

ZAVO_BuildingTypeSet::ZAVO_BuildingTypeSet(SYCO_MissionInfo* aMissionInfo) : myMissionInfo(aMissionInfo)
{
}

ZAVO_BuildingTypeSet::~ZAVO_BuildingTypeSet()
{
  // The pointers are collected first, so that the tree is not walked while its items are being
  // deleted.
  KC_GrowingArray<ZAVO_BuildingType*> locTypes;
  GetAllTypes(locTypes);
  for (ZAVO_BuildingType* locType : locTypes)
    delete locType;
  myTypes.RemoveAll();
}

bool ZAVO_BuildingTypeSet::Init()
{
  ZAVO_PropTypeSet::TemplateList locTemplates;
  if (!myMissionInfo || !ZAVO_PropTypeSet::ReadTemplates(locTemplates))
    return false;
  ZAVO_PropType::Template locTemplate = {0, 0, 0};
  for (int locSet = 0; locSet < SYCO_MissionInfo::NUM_SETS; ++locSet)
  {
    const Zek* locList = myMissionInfo->GetInstanceList(SYCO_MissionInfo::INSTANCE_PROP, locSet);
    const int locCount = locList ? locList->GetNumMembers() : 0;
    for (int i = 0; i < locCount; ++i)
    {
      const Zek* locInstance = locList->GetMember((unsigned)i);
      if (!locInstance)
        continue;
      const char* locName = locInstance->GetMemberValue("myType", 2);
      const Zek* locType = locName ? myMissionInfo->GetPropType(locName) : nullptr;
      // An instance without a type name, or with one that the mission information cannot resolve,
      // fails the whole set. A type without a slot file is an ordinary prop and is only skipped
      // further down.
      if (!locType)
      {
        KC_ERROR("Failed to find building type data '%s'", locName ? locName : "");
        return false;
      }
      const char* locTemplateName = locType->GetMemberValue("myTemplate", 2);
      if (!locTemplateName)
      {
        KC_ERROR("Building lacked template '%s'", locName);
        return false;
      }
      const Zek* locSlotFile = locType->GetMember("mySlotFile", 2);
      if (!locSlotFile)
      {
        KC_DEBUG("No mySlotFile in type: %s", locName ? locName : "<unknown>");
        continue;
      }
      const char* locSlotName = locSlotFile->GetValue();
      // Instances can share a type: of three with the same one, the first adds it and the other
      // two stop here, so its slot file is loaded once.
      if (!locSlotName || !locSlotName[0] || HasBuildingType(locType->GetNameHash()))
        continue;
      const ZAVO_PropType::Template* locFound =
        ZAVO_PropTypeSet::FindTemplate(locTemplates, KC_Adler32Hash(locTemplateName));
      if (locFound)
        locTemplate = *locFound;
      else
        KC_ERROR("ERROR : No building template found for type : %s", locName);
      // Null here also means that the slot file did not load; Init then fails and Create deletes
      // the partly filled set.
      if (!AddType(locType, locTemplate))
        return false;
    }
  }
  return true;
}

ZAVO_BuildingType* ZAVO_BuildingTypeSet::AddType(const Zek* aTypeNode, const ZAVO_PropType::Template& aTemplate)
{
  ZAVO_BuildingType* locType = new (std::nothrow) ZAVO_BuildingType(aTypeNode->GetNameHash());
  if (!locType)
    return nullptr;
  // The tree takes the type over only when the insertion succeeds; until then it has to be deleted
  // here.
  if (!locType->Init(aTypeNode, aTemplate) || !myTypes.Insert(locType, (int)aTypeNode->GetNameHash()))
  {
    delete locType;
    return nullptr;
  }
  return locType;
}

ZAVO_BuildingType* ZAVO_BuildingTypeSet::GetBuildingType(uint32_t aHash) const
{
  ZAVO_BuildingType* locType = nullptr;
  if (!myTypes.Find((int)aHash, &locType))
    return nullptr;
  KC_ASSERT(locType && "type");
  return locType;
}

ZAVO_BuildingType* ZAVO_BuildingTypeSet::GetBuildingType(const char* aName) const
{
  return GetBuildingType(KC_Adler32Hash(aName ? aName : ""));
}

bool ZAVO_BuildingTypeSet::HasBuildingType(uint32_t aHash) const
{
  return myTypes.Find((int)aHash);
}

void ZAVO_BuildingTypeSet::GetAllTypes(KC_GrowingArray<ZAVO_BuildingType*>& anOut) const
{
  // The requested capacity is at least 1, even for an empty tree. Whatever anOut held before is
  // dropped.
  anOut.Reinit(myTypes.Count() > 0 ? myTypes.Count() : 1, 16, true);
  anOut.RemoveAll();
  KC_KeyTreeInorderIterator<ZAVO_BuildingType*, int> locIterator(
    const_cast<KC_KeyTree<ZAVO_BuildingType*, int>&>(myTypes));
  for (locIterator.First(); !locIterator.IsDone(); locIterator.Next())
    anOut.Add(locIterator.CurrentItem());
}
