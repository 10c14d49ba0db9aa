/*
 * Builds the campaigns of a parsed document in one array that the set owns, and offers a completed
 * item to each campaign in turn until its owner accepts it.
 */
#include "syco_campaignset.h"

#include "kc_debug.h"
#include "zek.h"

void SYCO_CampaignSet::Free()
{
  delete[] myCampaigns;
  myCampaigns = nullptr;
  myCount = 0;
}

bool SYCO_CampaignSet::Load(const char* aPath)
{
  Zek* locDocument = Zek::Create(aPath, false);
  if (!locDocument)
  {
    KC_ERROR("SYCO_CampaignSet::Load(): could not load the campaigns '%s'", aPath ? aPath : "<null>");
    return false;
  }
  // The document is released whatever Read answers.
  const bool locOk = Read(locDocument);
  delete locDocument;
  return locOk;
}

bool SYCO_CampaignSet::Read(const Zek* aDocument)
{
  const Zek* locList = aDocument ? aDocument->GetMember("myCampaigns") : nullptr;
  if (!locList || locList->GetNumMembers() <= 0)
    return false;
  // From here the old campaigns are gone, and with them the pointers that GetCampaign and
  // FindCampaign gave out. A missing or empty list has already returned above and left them alone.
  Free();
  myCount = locList->GetNumMembers();
  myCampaigns = new SYCO_Campaign[myCount];
  for (int i = 0; i < myCount; ++i)
  {
    if (!myCampaigns[i].Load(locList->GetMember((unsigned int)i)))
      return false;
  }
  return true;
}

SYCO_Campaign* SYCO_CampaignSet::FindCampaign(const KC_LocChar* aName) const
{
  for (int i = 0; aName && i < myCount; ++i)
  {
    if (myCampaigns[i].myCampaignName == aName)
      return &myCampaigns[i];
  }
  return nullptr;
}

bool SYCO_CampaignSet::CompleteItem(const SYCO_Campaign::Item* anItem, ZAVO_StatsManager* aManager)
{
  for (int i = 0; i < myCount; ++i)
  {
    if (myCampaigns[i].CompleteItem(anItem, aManager))
      return true;
  }
  KC_ERROR("SYCO_CampaignSet::CompleteItem(): invalid item");
  return false;
}
