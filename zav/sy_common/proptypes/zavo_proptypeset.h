// The prop types of the props placed on a map (types without a slot file),
// each read once from the mission's prop-type data the first time one of the
// map's prop instances names it, with the armor and health of its building
// template. The repair props a type links to come along.
#pragma once

#include "kc_growingarray.h"
#include "kc_keytree.h"
#include "zavo_proptype.h"

#include <cstdint>

class SYCO_MissionInfo;

class ZAVO_PropTypeSet
{
public:
  typedef KC_GrowingArray<ZAVO_PropType::Template> TemplateList;

  // Null when Init fails.
  static ZAVO_PropTypeSet* Create(SYCO_MissionInfo* aMissionInfo);
  explicit ZAVO_PropTypeSet(SYCO_MissionInfo* aMissionInfo);
  ~ZAVO_PropTypeSet();
  ZAVO_PropTypeSet(const ZAVO_PropTypeSet&) = delete;
  ZAVO_PropTypeSet& operator=(const ZAVO_PropTypeSet&) = delete;

  bool Init();
  ZAVO_PropType* AddType(const Zek* aTypeNode, const ZAVO_PropType::Template& aTemplate,
                         const TemplateList& someTemplates);
  ZAVO_PropType* GetPropType(uint32_t aHash) const;
  ZAVO_PropType* GetPropType(const char* aName) const;
  bool HasPropType(uint32_t aHash) const;
  void GetAllTypes(KC_GrowingArray<ZAVO_PropType*>& anOut) const;
  int GetNumTypes() const { return myTypes.Count(); }

  // The template list of the game data's template document; false when the
  // document or its list is missing.
  static bool ReadTemplates(TemplateList& anOut);
  static const ZAVO_PropType::Template* FindTemplate(const TemplateList& someTemplates, uint32_t aType);

private:
  SYCO_MissionInfo* myMissionInfo;
  KC_KeyTree<ZAVO_PropType*, int> myTypes;
};
