// A small writer of LightWave object files (LWO2, an IFF "FORM" of type
// "LWO2") for editor geometry taken into a modelling tool as reference:
// tags, layers, image clips and surfaces with texture blocks. Every record
// computes the byte size of its chunk first, then writes itself big-endian.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>

// The bytes of the file being written, big-endian values.
class LwoOutput
{
public:
  LwoOutput() : myBytes(0, 65536, false) {}

  void Id(const char* anId) { myBytes.Add((const uint8_t*)anId, 4); }
  void U1(uint8_t aValue) { myBytes.Add(aValue); }
  void U2(uint16_t aValue);
  void U4(uint32_t aValue);
  void F4(float aValue);
  void Vec(const KC_Vector3f& aValue)
  {
    F4(aValue.x);
    F4(aValue.y);
    F4(aValue.z);
  }
  // An index: two bytes below 0xFF00, else four with 0xFF in the top byte.
  void Vx(uint32_t anIndex);
  // The characters, their NUL, and one more NUL to an even length.
  void String(const char* aText);

  static uint32_t VxSize(uint32_t anIndex) { return anIndex < 0xFF00 ? 2 : 4; }
  static uint32_t StringSize(const char* aText);

  const KC_GrowingArray<uint8_t>& GetBytes() const { return myBytes; }

private:
  KC_GrowingArray<uint8_t> myBytes;
};

struct LwoPolygonList
{
  LwoPolygonList() : myIndices(0, 800, false), myVertexCounts(0, 200, false), myQuadsFlag(false) {}

  void AddTriangle(uint32_t anA, uint32_t aB, uint32_t aC);
  void AddQuad(uint32_t anA, uint32_t aB, uint32_t aC, uint32_t aD);
  // The quad two triangles that share an edge make, in the first one's
  // winding; a pair with fewer than four distinct corners stays two triangles.
  void AddTrianglePair(const uint32_t someIndices[6]);
  int Count() const { return myVertexCounts.Count(); }

  // The corners of all polygons in order, and each polygon's corner count
  // (3 or 4).
  KC_GrowingArray<uint32_t> myIndices;
  KC_GrowingArray<uint8_t> myVertexCounts;
  bool myQuadsFlag;
};

struct LwoTexCoord
{
  uint32_t myPoint;
  float myU;
  float myV;
};

struct LwoTexCoordMap
{
  LwoTexCoordMap() : myEntries(0, 200, false) {}
  KC_String myName;
  KC_GrowingArray<LwoTexCoord> myEntries;
};

struct LwoPolygonTag
{
  uint32_t myPolygon;
  uint16_t myTag;
};

struct LwoLayer
{
  LwoLayer() : myNumber(0), myPoints(0, 200, false), myPolygonTags(0, 200, false), mySize(0) {}

  // The box around the points (all zero without points).
  void GetBoundingBox(KC_Vector3f& aMin, KC_Vector3f& aMax) const;
  // The top-level chunks of the layer, headers included; false (logged)
  // when a point or polygon index is out of range.
  bool ComputeSize();
  void Write(LwoOutput& anOut) const;

  uint16_t myNumber;
  KC_String myName;
  KC_GrowingArray<KC_Vector3f> myPoints;
  LwoPolygonList myPolygons;
  LwoTexCoordMap myTexCoords;
  KC_GrowingArray<LwoPolygonTag> myPolygonTags;
  uint64_t mySize;
};

struct LwoClip
{
  uint32_t myIndex;
  KC_String myFileName;
  uint32_t mySize;  // the chunk after its 8-byte header
};

struct LwoBlock
{
  char myOrdinal;
  char myChannel[5];  // "COLR" or "SPEC"
  float myTextureSize[3];
  uint32_t myClip;
  KC_String myTexCoordMapName;
  uint32_t mySize;  // the sub-chunk after its 6-byte header
};

struct LwoSurface
{
  LwoSurface() : myColor{0.5f, 0.5f, 0.5f}, mySpecularity(0.0f), myBlocks(0, 20) {}
  KC_String myName;
  float myColor[3];
  float mySpecularity;
  KC_GrowingArray<LwoBlock> myBlocks;
  uint32_t mySize;
};

class LwoObject
{
public:
  LwoObject() : myTags(0, 10), myLayers(0, 8, false), myClips(0, 8), mySurfaces(0, 8) {}
  ~LwoObject();
  LwoObject(const LwoObject&) = delete;
  LwoObject& operator=(const LwoObject&) = delete;

  // A new layer owned by the object.
  LwoLayer& AddLayer();
  // The sizes of every record; false (logged) when a record does not fit
  // its size field or an index its range.
  bool ComputeSizes();
  // The whole file; ComputeSizes must have succeeded.
  void Write(LwoOutput& anOut) const;
  // Sizes, the bytes in memory, then the file in one piece: the new file
  // replaces an old one only when it is whole. False (logged) on failure.
  bool Save(const char* aFileName, bool aLogOpenFailure);

  KC_GrowingArray<KC_String> myTags;
  KC_GrowingArray<LwoLayer*> myLayers;
  KC_GrowingArray<LwoClip> myClips;
  KC_GrowingArray<LwoSurface> mySurfaces;
  uint64_t myFormSize;  // after "FORM" and its size
};
