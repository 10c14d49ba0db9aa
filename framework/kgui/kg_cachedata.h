// One queued GUI draw command (KG_CacheData) and the interface through which
// another layer draws at the place of a custom command. Commands are plain
// records, filled by the drawer's Draw operations and read by its flush.
#pragma once

#include <cstdint>

struct KG_CacheData
{
  enum Type
  {
    PREFAB = 0,
    TEXT = 1,
    BITMAP = 2,
    MODEL = 3,
    VIDEO = 4,
    CUSTOM = 5,
    LINE = 6,
    ARC = 7,
    RECT = 8,
  };
  enum { LINE_SOLID = 0, LINE_DASHED = 1 };

  int myType;
  // 0xAARRGGBB; the fill colour of a rectangle, the caller's value of a
  // custom command.
  uint32_t myColor;
  int myPrefabId;
  float myRect[4];
  // All zero: no clipping.
  float myClip[4];
  union
  {
    int myFontIndex;
    int myBitmapId;
    int myPlacementIndex;
    int myVideoId;
    float myWidth;       // line width, arc radius, rectangle border width
  };
  union
  {
    int myTextStart;
    float myRotation;
    float myVolume;
    float myDashLength;
    float myThickness;
    uint32_t myBorderColor;
  };
  union
  {
    int myTextLength;
    uint8_t myBitmapFlag;
    uint8_t myVideoFlags[2]; // keep aspect, paused
    int myLineStyle;
    float myStartAngle;
  };
  union
  {
    uint8_t myMarkupFlag;
    float myEndAngle;
  };
  uint8_t myPrefabFlag;
};

class KG_CustomDrawer
{
public:
  virtual ~KG_CustomDrawer() {}
  virtual void Draw(int aKind) = 0;
};
