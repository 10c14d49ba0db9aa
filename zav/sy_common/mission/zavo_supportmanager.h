// The process-wide list of support weapons: the support-weapon database
// named in the global data, loaded once, with one definition per entry in
// database order, handed out by position, by id or by team.
#pragma once

#include "kc_growingarray.h"

#include <cstdint>

class SYCO_SupportThing;
class Zek;

class ZAVO_SupportManager
{
public:
  // A second creation asserts and replaces the first manager; false (and no
  // manager) when the database does not load or an entry is malformed.
  static bool Create();
  static void Destroy();
  static ZAVO_SupportManager* GetInstance() { return ourInstance; }

  // Deletes the definitions and the document and loads them again.
  bool Reload();

  int GetNumSupportThings() const { return mySupportThings.Count(); }
  // Null (with a logged error) for an index outside the list.
  SYCO_SupportThing* GetSupportWeaponForIndex(int anIndex) const;
  SYCO_SupportThing* GetSupportThingForId(uint32_t anId) const;
  // The n-th definition (from 0, in list order) of a team.
  SYCO_SupportThing* GetSupportThingForTeam(int aTeam, int aNumber) const;
  int GetIndexOfSupportThing(const SYCO_SupportThing* aThing) const;

private:
  ZAVO_SupportManager();
  ~ZAVO_SupportManager();
  ZAVO_SupportManager(const ZAVO_SupportManager&) = delete;
  ZAVO_SupportManager& operator=(const ZAVO_SupportManager&) = delete;
  bool Init();
  void Clear();

  Zek* myDocument;
  const Zek* myDatabase;
  KC_GrowingArray<SYCO_SupportThing*> mySupportThings;

  static ZAVO_SupportManager* ourInstance;
};
