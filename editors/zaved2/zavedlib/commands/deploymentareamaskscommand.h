// The deployment area masks of the open map: where each team (and, for the
// modes with a front line, each command point) may deploy, white where it is
// allowed with the ground units cannot pass cut out, per the map's game mode;
// or hand-made masks imported instead. The masks go into the temporary
// content folder and their paths into the map's Velm data.
#pragma once

#include "kc_growingarray.h"
#include "zavedcommands.h"

#include <cstdint>

class KC_Image;
class VelmType;
class ZavedCommandWorld;

class DeploymentAreaMasksCommand : public ZavedPlainCommand
{
public:
  enum
  {
    MASK_SIZE = 512,
    SAVED_SIZE = 256,
  };
  // A rectangle {x0, z0, x1, z1} in world units.
  struct Area
  {
    float myX0, myZ0, myX1, myZ1;
  };

  explicit DeploymentAreaMasksCommand(EDC_ShortcutConfig* aShortcutConfig);
  // True when every mask of the map's mode was produced.
  bool Execute() override;

  bool GenerateDeploymentAreaMasks(const KC_Image& aBlocking);
  bool GenerateAssaultMasks(const KC_Image& aBlocking);
  bool GenerateTugOfWarMasks(const KC_Image& aBlocking);
  bool ImportImage(const KC_Image& aBlocking, const char* aSource, const char* aDestination, VelmType* aMember);
  bool ImportStartingMasks(const KC_Image& aBlocking);
  bool ImportCommandPointMasks(const KC_Image& aBlocking);
  bool ImportSinglePlayerMasks(const KC_Image& aBlocking);

  // Every byte of the 32-bit mask becomes max(0, byte 1 - blocking value).
  static void SubtractMask(KC_Image& aMask, const KC_Image& aBlocking);
  // The blocking image from the pathfinding map (255 where units can go):
  // inverted, the blocked regions widened twice, mirrored; zeros when there
  // is no map. 8 bits, 512 x 512; null only when it cannot be made.
  static KC_Image* MakeBlockingImage(const char* aPathfindingMap);
  // 0 when the deployment zones run "Horizontal", else 1.
  static int GetDeploymentOrientation(VelmType* aMissionStats);
  // The playable area cut to a team's starting band (its starting size in
  // percent of the extent across the band).
  static Area GetStartingArea(const Area& aPlayable, VelmType* aMissionStats, int aTeam);
  // World units to a mask pixel (the third of a unit, as a float product).
  static int ToPixel(float aWorld);

  // The assault corridor, sampled, with its edges (defined with the steps).
  struct Corridor;

private:
  // The assault masks, in the order they are written: team 2's, each
  // command point's, team 1's; aNext carries the corridor sample where the
  // next mask starts.
  bool SaveAssaultTeam2Mask(const KC_Image& aBlocking, const Corridor& aCorridor, VelmType* aStats,
                            int& aNext) const;
  bool SaveAssaultCommandPointMasks(const KC_Image& aBlocking, const Corridor& aCorridor,
                                    const KC_GrowingArray<void*>& somePoints, int& aNext) const;
  bool SaveAssaultTeam1Mask(const KC_Image& aBlocking, const Corridor& aCorridor, VelmType* aStats,
                            int aFirst) const;
  // A zero-filled 32-bit mask, null (and the error logged) when it cannot
  // be made.
  static KC_Image* NewMask(const char* aFor);
  // Mirrored and saved at 256 x 256.
  static bool SaveMask(KC_Image& aMask, const char* aPath);
  void FillArea(KC_Image& aMask, const Area& anArea) const;
  bool SetMember(VelmType* anInstance, const char* aMember, const char* aValue) const;
  static void ReportSubError(const char* aText);

  uint8_t myFillColour[4];
};
