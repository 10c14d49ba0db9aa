// A short text in the world that rises above a position for five seconds
// (damage numbers and the like). The effect container owns it.
#pragma once

#include "kc_string.h"
#include "kc_vector3f.h"
#include "syp_effect.h"

#include <cstdint>

class KG_GuiDrawer;

class SYP_String : public SYP_Effect
{
public:
  static constexpr float LIFE_TIME = 5.0f;
  // World units a second.
  static constexpr float RISE_SPEED = 10.0f;

  // The text is copied; the drawer stays the caller's.
  static SYP_String* Create(KG_GuiDrawer* aDrawer, const char* aText, const KC_Vector3f& aPosition, uint32_t aColor);
  ~SYP_String() override {}
  SYP_String(const SYP_String&) = delete;
  SYP_String& operator=(const SYP_String&) = delete;

  // Rises by the frame's time; false once its five seconds are over.
  bool Update() override;
  // The text where its position falls on the screen.
  void Draw() override;

  const KC_Vector3f& GetPosition() const { return myPosition; }
  const char* GetText() const { return myText.GetString(); }
  float GetEndTime() const { return myEndTime; }
  uint32_t GetColor() const { return myColor; }

private:
  SYP_String(KG_GuiDrawer* aDrawer, const char* aText, const KC_Vector3f& aPosition, uint32_t aColor);

  KG_GuiDrawer* myDrawer;
  KC_Vector3f myPosition;
  KC_String myText;
  float myEndTime;
  uint32_t myColor;
};
