// The match events the client does not take yet: each answers that it applied
// nothing, so the game carries on without the client's picture of it.
#include "syp_player.h"


bool SYP_Player::Unnamed60()
{
  return false;
}

bool SYP_Player::ShowMinimapIcon(const char* anIconName, const KC_Vector3f& aPosition, float aFirst, float aSecond,
                                 float aThird, float aFourth, float aFifth)
{
  return false;
}

bool SYP_Player::SetAllUnitsDisabled(bool aDisableFlag)
{
  return false;
}

bool SYP_Player::RefreshRoleUnitTypes()
{
  return false;
}

bool SYP_Player::Unnamed161()
{
  return false;
}

bool SYP_Player::Unnamed181()
{
  return false;
}

bool SYP_Player::Unnamed182()
{
  return false;
}

bool SYP_Player::Unnamed183()
{
  return false;
}

bool SYP_Player::Unnamed184()
{
  return false;
}

bool SYP_Player::Unnamed216()
{
  return false;
}

bool SYP_Player::Unnamed217()
{
  return false;
}
