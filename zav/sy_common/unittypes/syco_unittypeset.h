// All unit types of a mission keyed by the Adler-32 hash of their names, with
// look-ups, the purchase menus' filtered lists, reloading and copies under new
// names. The set owns its types and every document they were read from: the
// documents a reload replaces stay loaded until the set goes, so that no type
// ever points into freed data.
#pragma once

#include "kc_growingarray.h"
#include "kc_keytree.h"

#include <cstdint>

class SYCO_IPlayer;
class SYCO_MissionInfo;
class SYCO_UnitType;
class Zek;
class ZAVO_GlobalUnitValues;

class SYCO_UnitTypeSet
{
public:
  typedef KC_KeyTree<SYCO_UnitType*, int> TypeTree;

  // Null when Init fails.
  static SYCO_UnitTypeSet* Create(SYCO_MissionInfo* aMissionInfo, int anOwnerValue,
                                  const ZAVO_GlobalUnitValues* someGlobalValues, int aMultiplayerFlag);
  SYCO_UnitTypeSet(SYCO_MissionInfo* aMissionInfo, int anOwnerValue, const ZAVO_GlobalUnitValues* someGlobalValues);
  ~SYCO_UnitTypeSet();
  SYCO_UnitTypeSet(const SYCO_UnitTypeSet&) = delete;
  SYCO_UnitTypeSet& operator=(const SYCO_UnitTypeSet&) = delete;

  // The mission's "myAgentTypesFile" (multiplayer flag 1) or
  // "myAgentTypesSinglePlayerFile" document.
  bool Init(int aMultiplayerFlag);
  // The same from a named document.
  bool InitFromFile(const char* aPath);
  bool Reload(int aMultiplayerFlag);
  bool ReloadFromFile(const char* aPath);

  SYCO_UnitType* GetUnitTypeByHash(uint32_t aHash) const;
  SYCO_UnitType* GetUnitType(const char* aName) const;
  SYCO_UnitType* GetUnitTypeByIndex(int anIndex) const;
  TypeTree& GetTypes() { return myTypes; }
  int GetNumTypes() const { return myTypes.Count(); }
  void GetAllTypes(KC_GrowingArray<SYCO_UnitType*>& anOut) const;

  SYCO_UnitType* CloneUnitType(const char* aSourceName, const char* aNewName);
  bool SetUnitTypeHealth(uint32_t aHash, int aHealth);

  void GetPurchasableTypes(const SYCO_IPlayer* aPlayer, int aTeam, KC_GrowingArray<SYCO_UnitType*>& anOut) const;
  void GetFilteredTypes(const SYCO_IPlayer* aPlayer, int aTeam, uint32_t aRole, KC_GrowingArray<SYCO_UnitType*>& anOut,
                        bool aByTeamFlag, bool aByOccupationFlag, bool aByMissionFlag, bool aByRoleFlag,
                        bool aRebateOnlyFlag, bool aWithLimitedFlag) const;

  int GetAddedCount() const { return myAddedCount; }
  const Zek* GetDocument() const { return myDocument; }

private:
  const char* GetTypesFile(int aMultiplayerFlag) const;
  SYCO_UnitType* AddType(const Zek* aNode, int anIndex, uint32_t aKey, bool aDataFlag);
  bool IsAllowedByMission(const SYCO_IPlayer* aPlayer, const SYCO_UnitType* aType) const;

  SYCO_MissionInfo* myMissionInfo;
  Zek* myDocument;
  // Documents replaced by a reload, kept while types may point into them.
  KC_GrowingArray<Zek*> myRetiredDocuments;
  TypeTree myTypes;
  int myOwnerValue;
  const ZAVO_GlobalUnitValues* myGlobalValues;
  int myAddedCount;
};
