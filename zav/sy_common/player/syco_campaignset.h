// The single-player campaigns of the game, read from the campaign document;
// the player profile owns the set.
#pragma once

#include "kc_stringutils.h"
#include "syco_campaign.h"

class ZAVO_StatsManager;
class Zek;

class SYCO_CampaignSet
{
public:
  SYCO_CampaignSet() : myCount(0), myCampaigns(nullptr) {}
  ~SYCO_CampaignSet() { Free(); }
  SYCO_CampaignSet(const SYCO_CampaignSet&) = delete;
  SYCO_CampaignSet& operator=(const SYCO_CampaignSet&) = delete;

  // False when the document does not load or a campaign fails (the
  // campaigns read before it stay).
  bool Load(const char* aPath);
  bool Read(const Zek* aDocument);
  int GetCampaignCount() const { return myCount; }
  SYCO_Campaign* GetCampaign(int anIndex) const
  {
    return anIndex >= 0 && anIndex < myCount ? &myCampaigns[anIndex] : nullptr;
  }
  SYCO_Campaign* FindCampaign(const KC_LocChar* aName) const;
  bool CompleteItem(const SYCO_Campaign::Item* anItem, ZAVO_StatsManager* aManager);

private:
  void Free();

  int myCount;
  SYCO_Campaign* myCampaigns;
};
