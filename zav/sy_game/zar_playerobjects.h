// What the players' side of the match asks of the containers of projectiles
// and clouds when a player leaves: to drop everything that player owns.
#pragma once

class SYCO_IPlayer;

class ZAR_PlayerProjectiles
{
public:
  virtual ~ZAR_PlayerProjectiles() {}
  virtual void RemovePlayerProjectiles(const SYCO_IPlayer* aPlayer) = 0;
};

class ZAR_PlayerClouds
{
public:
  virtual ~ZAR_PlayerClouds() {}
  virtual void RemoveCloudsOf(const SYCO_IPlayer* aPlayer) = 0;
};
