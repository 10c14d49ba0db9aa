// The tree lighting a map can put in place of the scene's: sun, ambient and
// shadow colours, stem darkening, global shadowing minima and backlight, read
// from the map's environment record (the editable Velm instance or its
// compiled Zek node). The speed-tree manager holds one by value; the frame
// update and the render passes read it.
#pragma once

#include <cstdint>

class VelmType;
class Zek;

struct ZA3D_SpeedTreeLightingOverrides
{
  // Flags take one byte each in a 32-bit slot; colours are 0..1.
  bool myOverrideLighting;
  float myDirectionalColor[3];
  float myAmbientColor[3];
  float myOverbrightFactor;
  bool myOverrideShadows;
  float myShadowColor[3];
  float myShadowFactor;
  bool myOverrideStemDarkening;
  float myStemUpperMaxDarkness;
  float myStemRootMaxDarkness;
  float myStemRootHeightInMeters;
  bool myOverrideGlobalShadowing;
  float myGlobalShadowingMinValueAtBottom;
  float myGlobalShadowingMinValueAtTop;
  bool myOverrideBacklight;
  float myBackLightColor[3];
  float myBackLightStrength;

  // Every field 0, every flag off.
  void Clear();

  // A colour component n of 0..255 as a float (the nearest float to 1/255
  // times n).
  static float ComponentToFloat(int aComponent);

  // Builds the record from exactly one source: the Velm instance when it is
  // not null, otherwise the Zek node. A source without
  // "myTreeOverrideLighting" (the older map format) gives the zero record; the
  // backlight and global-shadowing group is read only when
  // "myOverrideBacklight" is present. The result replaces anOut whole.
  static void Read(VelmType* aVelmEnvironment, const Zek* aZekEnvironment, ZA3D_SpeedTreeLightingOverrides& anOut);
};

static_assert(sizeof(ZA3D_SpeedTreeLightingOverrides) == 100, "the overrides record keeps its 100-byte layout");
