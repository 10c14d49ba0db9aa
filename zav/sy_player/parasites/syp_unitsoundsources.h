// The sounds a unit makes by itself: its engine (a constant hum, and a
// moving sound while its mover moves) and its turret's aimer (while the
// primary shooter's turret turns). Without a sound engine they are made
// silent.
#pragma once

#include "syp_unitparasite.h"

#include <cstdint>

class KS2_Sound;
class Zek;

class SYP_AimerSoundSource : public SYP_UnitParasite
{
public:
  // Null when the moving sound's description cannot be read; a sound that
  // is missing or has no instance is logged and left out.
  static SYP_AimerSoundSource* Create(SYP_Unit* aHost, const Zek* aDefinition);
  ~SYP_AimerSoundSource() override;

  bool Update() override;
  void SetActive(bool anActiveFlag) override;
  KS2_Sound* GetMovingSound() const { return myMovingSound; }
  bool IsPlaying() const { return myPlayingFlag; }

private:
  explicit SYP_AimerSoundSource(SYP_Unit* aHost) : SYP_UnitParasite(aHost) {}

  KS2_Sound* myMovingSound = nullptr;
  uint32_t myStartMovingSound = 0;
  uint32_t myStopMovingSound = 0;
  bool myActiveFlag = false;
  bool myPlayingFlag = false;
};

class SYP_EngineSoundSource : public SYP_UnitParasite
{
public:
  // Null without a definition, or when one of the two sounds cannot be
  // read, found or made (logged).
  static SYP_EngineSoundSource* Create(SYP_Unit* aHost, const Zek* aDefinition);
  ~SYP_EngineSoundSource() override;

  bool Update() override;
  void SetActive(bool anActiveFlag) override;
  KS2_Sound* GetConstantSound() const { return myConstantSound; }
  KS2_Sound* GetMovingSound() const { return myMovingSound; }
  bool IsPlaying() const { return myPlayingFlag; }

private:
  explicit SYP_EngineSoundSource(SYP_Unit* aHost) : SYP_UnitParasite(aHost) {}

  KS2_Sound* myConstantSound = nullptr;
  KS2_Sound* myMovingSound = nullptr;
  uint32_t myStartMovingSound = 0;
  uint32_t myStopMovingSound = 0;
  bool myActiveFlag = false;
  bool myPlayingFlag = false;
};
