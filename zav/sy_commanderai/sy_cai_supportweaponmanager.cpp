#include "sy_cai_supportweaponmanager.h"

SY_CAI_SupportWeaponManager* SY_CAI_SupportWeaponManager::Create(SY_CAI_CommanderAI_Data*, const Zek*,
                                                                 SY_CAI_GameWrapper*)
{
  return nullptr;
}
SY_CAI_RadarSupportWeaponManager* SY_CAI_RadarSupportWeaponManager::Create(SY_CAI_CommanderAI_Data*, const Zek*,
                                                                           SY_CAI_GameWrapper*)
{
  return nullptr;
}
SY_CAI_DropPodSupportWeaponManager* SY_CAI_DropPodSupportWeaponManager::Create(const SY_CAI_BaseTypeContainer*,
                                                                               SY_CAI_CommanderAI_Data*, const Zek*,
                                                                               SY_CAI_GameWrapper*)
{
  return nullptr;
}
