/*
 * Collects the types of a map's placed props in a tree keyed by name hash, which owns them. Create
 * runs Init, which reads the building templates, walks the prop instances of each set and hands
 * every new type without a slot file to AddType. AddType builds the type, puts in the repair props
 * it links to and then the type itself. Lookups return pointers to types the set still owns, so
 * they end with it.
 */
#include "zavo_proptypeset.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "syco_directory.h"
#include "syco_missioninfo.h"
#include "zek.h"

#include <new>

namespace
{
  bool locIsEmpty(const char* aText)
  {
    return !aText || !aText[0];
  }
}

bool ZAVO_PropTypeSet::ReadTemplates(TemplateList& anOut)
{
  anOut.Reinit(16, 16, true);
  anOut.RemoveAll();
  const Zek* locZavData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
  const char* locFile = locZavData ? locZavData->GetMemberValue("myBuildingTemplateFile") : nullptr;
  Zek* locDocument = locFile ? Zek::Create(locFile, false) : nullptr;
  if (!locDocument)
  {
    KC_ERROR("Could not load the building template file '%s'", locFile ? locFile : "");
    return false;
  }
  const Zek* locList = locDocument->GetMember("myBuildingTemplates");
  if (!locList)
  {
    KC_ERROR("The building template file '%s' has no myBuildingTemplates", locFile);
    delete locDocument;
    return false;
  }
  for (int i = 0; i < locList->GetNumMembers(); ++i)
  {
    const Zek* locEntry = locList->GetMember((unsigned)i);
    if (!locEntry)
      continue;
    const char* locType = locEntry->GetMemberValue("myBuildingTemplateType", 2);
    anOut.Add(ZAVO_PropType::Template{locType ? KC_Adler32Hash(locType) : 0, locEntry->GetMemberValueInt("myArmor", 2),
                                      locEntry->GetMemberValueInt("myHealth", 2)});
  }
  delete locDocument;
  return true;
}

// The first match wins when a type is listed twice. The result points into the list, so it is good
// only while the list lives unchanged.
const ZAVO_PropType::Template* ZAVO_PropTypeSet::FindTemplate(const TemplateList& someTemplates, uint32_t aType)
{
  for (const ZAVO_PropType::Template& locTemplate : someTemplates)
  {
    if (locTemplate.myType == aType)
      return &locTemplate;
  }
  return nullptr;
}

ZAVO_PropTypeSet* ZAVO_PropTypeSet::Create(SYCO_MissionInfo* aMissionInfo)
{
  ZAVO_PropTypeSet* locSet = new (std::nothrow) ZAVO_PropTypeSet(aMissionInfo);
  if (!locSet)
    return nullptr;
  if (!locSet->Init())
  {
    delete locSet;
    return nullptr;
  }
  return locSet;
}

ZAVO_PropTypeSet::ZAVO_PropTypeSet(SYCO_MissionInfo* aMissionInfo) : myMissionInfo(aMissionInfo)
{
}

ZAVO_PropTypeSet::~ZAVO_PropTypeSet()
{
  KC_GrowingArray<ZAVO_PropType*> locTypes;
  GetAllTypes(locTypes);
  for (ZAVO_PropType* locType : locTypes)
    delete locType;
  myTypes.RemoveAll();
}

// One instance without type data, or a type without a template name, fails the whole set, and
// Create then deletes what was built so far.
bool ZAVO_PropTypeSet::Init()
{
  TemplateList locTemplates;
  if (!myMissionInfo || !ReadTemplates(locTemplates))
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
      if (!locType)
      {
        KC_ERROR("ZAVO_PropTypeSet::Init(): failed to find prop type data '%s'", locName ? locName : "");
        return false;
      }
      const char* locTemplateName = locType->GetMemberValue("myTemplate", 2);
      // Checked ahead of the slot file, so a type with a slot file needs a template name too,
      // although it is skipped right after.
      if (!locTemplateName)
      {
        KC_ERROR("Prop lacked template '%s'", locName);
        return false;
      }
      if (!locIsEmpty(locType->GetMemberValue("mySlotFile", 2)))
        continue;
      // Uses the same name hash AddType inserts under. It skips types named by earlier instances
      // and those already brought in as a repair prop.
      if (HasPropType(locType->GetNameHash()))
        continue;
      const ZAVO_PropType::Template* locFound = FindTemplate(locTemplates, KC_Adler32Hash(locTemplateName));
      if (locFound)
        locTemplate = *locFound;
      else
        KC_ERROR("ERROR : No template named (%s) found for prop", locTemplateName);
      if (!AddType(locType, locTemplate, locTemplates))
        return false;
    }
  }
  return true;
}

// Returns null on failure with the new type deleted, but repair types inserted for earlier links
// stay in the set. Links are followed one level only: a repair type's own links are read, but
// their props are not added here.
ZAVO_PropType* ZAVO_PropTypeSet::AddType(const Zek* aTypeNode, const ZAVO_PropType::Template& aTemplate,
                                         const TemplateList& someTemplates)
{
  ZAVO_PropType* locType = new (std::nothrow) ZAVO_PropType(aTypeNode->GetNameHash());
  if (!locType)
    return nullptr;
  if (!locType->Init(aTypeNode, aTemplate))
  {
    delete locType;
    return nullptr;
  }
  for (const ZAVO_PropType::RepairLink& locLink : locType->GetRepairLinks())
  {
    const Zek* locRepair = myMissionInfo ? myMissionInfo->GetPropType(locLink.myRepairProp) : nullptr;
    if (!locRepair)
    {
      KC_ERROR("Could not find the repair prop %u of a prop type", locLink.myRepairProp);
      delete locType;
      return nullptr;
    }
    const char* locTemplateName = locRepair->GetMemberValue("myTemplate", 2);
    const ZAVO_PropType::Template* locTemplate =
      FindTemplate(someTemplates, KC_Adler32Hash(locTemplateName ? locTemplateName : ""));
    if (!locTemplate)
    {
      KC_ERROR("Could not find template(%s) for repair prop", locTemplateName ? locTemplateName : "");
      delete locType;
      return nullptr;
    }
    ZAVO_PropType* locRepairType = new (std::nothrow) ZAVO_PropType(locRepair->GetNameHash());
    // The order matters: only a type that was read is offered to the tree, and one the tree
    // refuses has no other owner and is deleted. Neither case fails the type that links to it.
    if (!locRepairType || !locRepairType->Init(locRepair, *locTemplate) ||
        !myTypes.Insert(locRepairType, (int)locRepair->GetNameHash()))
      delete locRepairType;
  }
  if (!myTypes.Insert(locType, (int)aTypeNode->GetNameHash()))
  {
    delete locType;
    return nullptr;
  }
  return locType;
}

// Keys are the hashes cast to int, here and at each Insert, so a hash above 2147483647 becomes a
// negative key yet still finds its type: 4294967295 is stored and sought as -1.
ZAVO_PropType* ZAVO_PropTypeSet::GetPropType(uint32_t aHash) const
{
  ZAVO_PropType* locType = nullptr;
  if (!myTypes.Find((int)aHash, &locType))
    return nullptr;
  KC_ASSERT(locType && "type");
  return locType;
}

ZAVO_PropType* ZAVO_PropTypeSet::GetPropType(const char* aName) const
{
  return GetPropType(KC_Adler32Hash(aName ? aName : ""));
}

bool ZAVO_PropTypeSet::HasPropType(uint32_t aHash) const
{
  return myTypes.Find((int)aHash);
}

void ZAVO_PropTypeSet::GetAllTypes(KC_GrowingArray<ZAVO_PropType*>& anOut) const
{
  anOut.Reinit(myTypes.Count() > 0 ? myTypes.Count() : 1, 16, true);
  anOut.RemoveAll();
  // The iterator takes a non-const tree; the cast is there for that alone, as the loop only reads.
  KC_KeyTreeInorderIterator<ZAVO_PropType*, int> locIterator(const_cast<KC_KeyTree<ZAVO_PropType*, int>&>(myTypes));
  for (locIterator.First(); !locIterator.IsDone(); locIterator.Next())
    anOut.Add(locIterator.CurrentItem());
}
