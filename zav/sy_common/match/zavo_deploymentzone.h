// The deployment zone of a match: the zone image that marks where each team
// may place its units, loaded once from the map's image file and saved with
// a game as a persistent object.
#pragma once

#include "syco_persistent.h"

#include <cstdint>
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
  const char* GetImageName() const { return myFileName.c_str(); }

  // The zone byte of a texel (the first channel; 0 = outside the zone, and
  // outside the image).
  int GetValue(int anX, int aZ) const;
  bool IsInside(int anX, int aZ) const { return GetValue(anX, aZ) != 0; }
  void SetFlag(uint8_t aFlag) { myFlag = aFlag; }
  uint8_t GetFlag() const { return myFlag; }

  // A zone over an image the caller made (tests and tools); the zone owns it.
  static ZAVO_DeploymentZone* CreateFromImage(const char* aName, KC_Image* anImage);

private:
  KC_Image* myImage;
  std::string myFileName;
  int myValue;
  uint8_t myFlag;
};

SYCO_DECLARE_PERSISTENT(ZAVO_DeploymentZone)
