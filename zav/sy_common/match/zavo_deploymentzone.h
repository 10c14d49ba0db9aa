// The deployment zone of a match: the zone image that marks where each team
// may place its units, loaded once from the map's image file and saved with
// a game as a persistent object.
#pragma once

#include "syco_persistent.h"

#include <string>

class KC_Image;

class ZAVO_DeploymentZone : public SYCO_Persistent<ZAVO_DeploymentZone>
{
public:
  // A zone with its image loaded, or null (the failure is logged).
  static ZAVO_DeploymentZone* Create(const char* anImageFile);

  ZAVO_DeploymentZone();
  ~ZAVO_DeploymentZone() override;
  ZAVO_DeploymentZone(const ZAVO_DeploymentZone&) = delete;
  ZAVO_DeploymentZone& operator=(const ZAVO_DeploymentZone&) = delete;

  // Loads the image at 32 bits per pixel and mirrors every row, since the
  // file holds the zone mirrored in x. False (logged) for no name or an
  // image that cannot be loaded; the zone is then left without an image.
  bool Init(const char* anImageFile);

  // Null until Init succeeded.
  const KC_Image* GetImage() const { return myImage; }
  const std::string& GetFileName() const { return myFileName; }

private:
  KC_Image* myImage;
  std::string myFileName;
  int myValue;
};

SYCO_DECLARE_PERSISTENT(ZAVO_DeploymentZone)
