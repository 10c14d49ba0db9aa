// The part of a visual representation of a game object that the world reads
// to file it in its lists and cells: its kind, its show and tag bits, its main
// object and its own culling sphere. The factories and the rep's own update,
// shadow and attachment logic build on this record elsewhere.
#pragma once

#include "kc_vector3f.h"

#include <cstdint>

class KR_MainObject;

class SY3D_Rep
{
public:
  // Which world list holds the rep.
  enum Kind
  {
    KIND_UNIT = 0,
    KIND_PROP = 1,
    KIND_PROJECTILE = 2,
    KIND_SPEEDTREE = 3,
    KIND_SPEEDTREE_UNIT = 4,
    KIND_ROAD = 5,
    KIND_SURROUNDMESH = 6,
    KIND_SCRIPTMODEL = 7,
    KIND_EXPLOSION = 8,
  };
  // Bits of myFlags:
  //   bit  4      3         0
  //      [void][megamap]..[shown]
  enum
  {
    FLAG_SHOWN = 1,
    FLAG_MEGAMAP = 8,
    FLAG_VOID = 0x10,
  };
  // Bits of myTagFlags.
  enum { TAG_FAR_OBJECT = 2 };
  static_assert((FLAG_SHOWN & FLAG_MEGAMAP) == 0 && ((FLAG_SHOWN | FLAG_MEGAMAP) & FLAG_VOID) == 0,
                "rep flags overlap");

  SY3D_Rep() = default;
  explicit SY3D_Rep(int aKind) : myKind(aKind) {}
  virtual ~SY3D_Rep() = default;
  SY3D_Rep(const SY3D_Rep&) = delete;
  SY3D_Rep& operator=(const SY3D_Rep&) = delete;

  bool IsShown() const { return (myFlags & FLAG_SHOWN) != 0; }
  // The main object's position and radius when the rep has one, else the
  // rep's own sphere.
  KC_Vector3f GetPosition() const { return myMainObject ? GetMainObjectPosition() : myPosition; }
  float GetRadius() const { return myMainObject ? GetMainObjectRadius() : myRadius; }
  // Whether the sphere lies in the current view's frustum (the main object's
  // own test when the rep has a main object).
  bool IsInView() const;

  // What the frame asks of a rep at the end of the frame: true while it stays
  // in the world's update list.
  virtual bool Update() { return false; }

  KC_Vector3f GetMainObjectPosition() const;
  float GetMainObjectRadius() const;

  int myKind = KIND_PROP;
  uint32_t myFlags = FLAG_SHOWN;
  uint32_t myTagFlags = 0;
  uint32_t myObjectId = 0;
  KR_MainObject* myMainObject = nullptr;
  KC_Vector3f myPosition = KC_Vector3f(0, 0, 0);
  float myRadius = 1.0f;
  KC_Vector3f myScale = KC_Vector3f(1, 1, 1);
  // The rep's unit track in the track container (null: none).
  void* myTrack = nullptr;
};
