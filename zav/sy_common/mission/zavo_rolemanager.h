// The player roles of a match (the branch a player commands: armour,
// infantry, support, air), built once from the roles document named in the
// global data. Player slots store role ids (the Adler-32 of the role's name);
// the client shows names, icons and tool tips from here, the commander AI
// picks AI names per faction, and the rebate colours come from here.
#pragma once

#include "kc_growingarray.h"
#include "kc_keytree.h"
#include "kc_string.h"

#include <cstdint>

class Zek;

class ZAVO_RoleManager
{
public:
  enum
  {
    MAX_NAME_LENGTH = 511,
    MAX_SELECTABLE_ROLES = 4,
    NUM_FACTIONS = 9,
  };

  enum AIRoleType
  {
    AIROLE_ARMOR = 0,
    AIROLE_INFANTRY = 1,
    AIROLE_SUPPORT = 2,
    AIROLE_AIR = 3,
  };

  class PlayerRole
  {
  public:
    PlayerRole(uint32_t anId, int anIndex);
    PlayerRole(const PlayerRole& anOther);
    PlayerRole& operator=(const PlayerRole& anOther);

    KC_LocChar myName[MAX_NAME_LENGTH + 1];
    int myIndex;
    uint32_t myId;
    KC_String myUIIcon;
    KC_String myUIChangeRoleIcon;
    KC_String myUISelectRoleIcon;
    KC_String myDZIcon;
    KC_Str<KC_LocChar, 0> myDescription;
    KC_String myToolTipRef;
    KC_String myToolTipRefActive;
    KC_String myToolTipRefFPM;
    bool myIsSinglePlayerRole;
    bool myIsFPMRole;
    KC_GrowingArray<KC_String> myAINames[NUM_FACTIONS];
    int myAIRoleType;
  };

  struct RebateColor
  {
    KC_LocChar myName[MAX_NAME_LENGTH + 1];
    uint32_t myColor;  // 0xAARRGGBB
  };

  struct AIRoleDescription
  {
    KC_Str<KC_LocChar, 0> mySelectionName;
    KC_Str<KC_LocChar, 0> myDescription;
  };

  typedef KC_KeyTree<PlayerRole*, int> RoleTree;

  // A second creation asserts and replaces the first manager; false (and no
  // manager) when the roles document does not load or is malformed.
  static bool Create();
  static void Destroy();
  static ZAVO_RoleManager* GetInstance() { return ourInstance; }

  PlayerRole* GetRole(uint32_t anId) const;
  // As GetRole; an unknown id asserts.
  PlayerRole* GetRoleChecked(uint32_t anId) const;
  bool IsValidRole(uint32_t anId) const { return GetRoleChecked(anId) != nullptr; }
  int GetRoleIndex(uint32_t anId) const;
  uint32_t GetRoleIdForIndex(int anIndex) const;
  uint32_t GetRebateColor(int anIndex) const;
  const RebateColor* GetRebateColorEntry(int anIndex) const;
  KC_String GetMarkerModelFile(uint32_t anId) const;
  int GetDefaultSelectableRoleIndex() const;

  RoleTree& GetRoles() { return myRoles; }
  const RoleTree& GetRoles() const { return myRoles; }
  // The roles in list order (entry i has index i).
  const KC_GrowingArray<PlayerRole*>& GetRolesByIndex() const { return myRolesByIndex; }
  const KC_GrowingArray<PlayerRole*>& GetSelectableRoles() const { return mySelectableRoles; }
  const KC_GrowingArray<AIRoleDescription>& GetAIRoleDescriptions() const { return myAIRoleDescriptions; }
  int GetNumRebateColors() const { return myRebateColors.Count(); }
  float GetRoleSelectWaitTime() const { return myRoleSelectWaitTime; }
  // Roles that are neither the single-player nor the FPM role.
  int GetNumNormalRoles() const { return myNumNormalRoles; }
  int GetNumRoles() const { return myNumRoles; }

  static uint32_t GetSinglePlayerRoleId();
  static uint32_t GetFPMRoleId();

private:
  ZAVO_RoleManager();
  ~ZAVO_RoleManager();
  ZAVO_RoleManager(const ZAVO_RoleManager&) = delete;
  ZAVO_RoleManager& operator=(const ZAVO_RoleManager&) = delete;
  bool Init();
  bool Init(const Zek* aDocument, const char* aDocumentPath);
  bool ReadRole(const Zek* aNode, int anIndex, const char* aDocumentPath);

  float myRoleSelectWaitTime;
  KC_GrowingArray<RebateColor> myRebateColors;
  RoleTree myRoles;
  KC_KeyTree<KC_String, int> myMarkerModelFiles;
  KC_GrowingArray<PlayerRole*> myRolesByIndex;
  KC_GrowingArray<PlayerRole*> mySelectableRoles;
  KC_GrowingArray<AIRoleDescription> myAIRoleDescriptions;
  int myNumNormalRoles;
  int myNumRoles;

  static ZAVO_RoleManager* ourInstance;
};
