// A debug mark in the world: a small sphere at a position for two seconds.
// The effect container owns it.
#pragma once

#include "kc_vector3f.h"
#include "syp_effect.h"

#include <cstdint>

class SYP_Mark : public SYP_Effect
{
public:
  static constexpr float LIFE_TIME = 2.0f;
  static constexpr float RADIUS = 1.0f;

  SYP_Mark(const KC_Vector3f& aPosition, uint32_t aColor);
  ~SYP_Mark() override {}

  // False once its two seconds are over.
  bool Update() override;
  // The debug sphere.
  void Draw() override;

  const KC_Vector3f& GetPosition() const { return myPosition; }
  uint32_t GetColor() const { return myColor; }
  float GetEndTime() const { return myEndTime; }

private:
  KC_Vector3f myPosition;
  uint32_t myColor;
  float myEndTime;
};
