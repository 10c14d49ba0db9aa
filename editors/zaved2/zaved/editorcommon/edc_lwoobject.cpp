/*
 * Builds a LightWave object in memory and saves it as one file. The caller fills tags, layers,
 * clips and surfaces through the public fields of LwoObject, then calls Save, which runs
 * ComputeSizes, Write and the file output in that order. The size pass checks indices and limits
 * and stores the sizes that the writing pass puts into the chunk headers, so the two passes must
 * describe the same bytes in step. Nothing may be changed between them.
 */
#include "edc_lwoobject.h"

#include "kc_debug.h"
#include "kf_file.h"

#include <cstring>

namespace
{
  // The largest file the writer makes: its bytes are held in one array.
  const uint64_t locMaxFileSize = 0x7FFFFFF0ull;
  // Half pi, 90 degrees in radians; the same value goes into the SMAN sub-chunk of every block.
  const float locSmoothingAngle = 1.5707964f;

  // Mirrors the block part of LwoObject::Write: each 6 is a sub-chunk header (4 bytes of id, 2 of
  // size). With a one-character ordinal, a clip below 0xFF00 and the map name "UV Map 0" the sum
  // is 18 + 26 + 8 + 8 + 16 + 10 + 10 = 96. A sub-chunk added to one side must be added to the
  // other.
  uint32_t locBlockSize(const LwoBlock& aBlock)
  {
    const char locOrdinal[2] = {aBlock.myOrdinal, 0};
    const uint32_t locImap = 6 + LwoOutput::StringSize(locOrdinal) + (6 + 4);
    const uint32_t locTmap = 6 + (6 + 12 + 2);
    const uint32_t locProj = 6 + 2;
    const uint32_t locImag = 6 + LwoOutput::VxSize(aBlock.myClip);
    const uint32_t locVmap = 6 + LwoOutput::StringSize(aBlock.myTexCoordMapName);
    const uint32_t locWrap = 6 + 4;
    const uint32_t locSman = 6 + 4;
    return locImap + locTmap + locProj + locImag + locVmap + locWrap + locSman;
  }

  void locSubChunk(LwoOutput& anOut, const char* anId, uint32_t aSize)
  {
    anOut.Id(anId);
    // The cast drops the high bits, so a size must fit 16 bits. ComputeSizes refuses longer clip
    // names and blocks before anything is written, and the sub-chunks inside a block are smaller
    // than the block.
    anOut.U2((uint16_t)aSize);
  }
}

// ---- Output ----------------------------------------------------------------------------------------

void LwoOutput::U2(uint16_t aValue)
{
  // Shifts rather than a memory copy give the high byte first whatever the byte order of the
  // machine: 0x1234 becomes 12 34.
  const uint8_t locBytes[2] = {uint8_t(aValue >> 8), uint8_t(aValue)};
  myBytes.Add(locBytes, 2);
}

void LwoOutput::U4(uint32_t aValue)
{
  const uint8_t locBytes[4] = {uint8_t(aValue >> 24), uint8_t(aValue >> 16), uint8_t(aValue >> 8), uint8_t(aValue)};
  myBytes.Add(locBytes, 4);
}

void LwoOutput::F4(float aValue)
{
  uint32_t locBits;
  // The bits are copied, not converted, so that U4 can order them like an integer: 1.0f is
  // 0x3F800000 and is written 3F 80 00 00.
  memcpy(&locBits, &aValue, 4);
  U4(locBits);
}

void LwoOutput::Vx(uint32_t anIndex)
{
  // The first byte tells a reader which form follows, and a short index never starts with 0xFF:
  // 0xFEFF becomes FE FF, while 0xFF00 becomes FF 00 FF 00. VxSize must use the same limit.
  if (anIndex < 0xFF00)
    U2((uint16_t)anIndex);
  else
    U4(0xFF000000u | anIndex);
}

uint32_t LwoOutput::StringSize(const char* aText)
{
  // Counts the NUL, then rounds up to even: "abc" takes 4 bytes, "ab" also 4, and an empty or null
  // text 2.
  const uint32_t locLength = (uint32_t)strlen(aText ? aText : "") + 1;
  return (locLength + 1) & ~1u;
}

void LwoOutput::String(const char* aText)
{
  const char* locText = aText ? aText : "";
  const uint32_t locLength = (uint32_t)strlen(locText);
  if (locLength > 0)
    myBytes.Add((const uint8_t*)locText, (int)locLength);
  // One or two zeros, as StringSize decides: "abc" gets one, "ab" two. Taking the count from there
  // keeps the written bytes equal to the size in the header.
  const uint32_t locZeros = StringSize(locText) - locLength;
  for (uint32_t i = 0; i < locZeros; ++i)
    myBytes.Add(0);
}

// ---- Polygons ---------------------------------------------------------------------------------------

void LwoPolygonList::AddTriangle(uint32_t anA, uint32_t aB, uint32_t aC)
{
  const uint32_t locCorners[3] = {anA, aB, aC};
  // Corners and count are added together. Write walks myIndices by these counts, so their sum must
  // stay equal to the number of indices.
  myIndices.Add(locCorners, 3);
  myVertexCounts.Add(3);
}

void LwoPolygonList::AddQuad(uint32_t anA, uint32_t aB, uint32_t aC, uint32_t aD)
{
  const uint32_t locCorners[4] = {anA, aB, aC, aD};
  myIndices.Add(locCorners, 4);
  myVertexCounts.Add(4);
}

// Merges by corner numbers alone; positions are not compared, so two points at the same place
// under different numbers do not count as shared. Example: 0, 66, 1 and 0, 65, 66 share the edge
// 0-66, the new corner is 65, and the quad is 0, 65, 66, 1.
void LwoPolygonList::AddTrianglePair(const uint32_t someIndices[6])
{
  const uint32_t* locFirst = someIndices;
  const uint32_t* locSecond = someIndices + 3;
  // The corner of the second triangle that the first lacks; exactly one
  // when the two share an edge and have four distinct corners.
  int locOther = -1;
  int locOthers = 0;
  for (int k = 0; k < 3; ++k)
  {
    if (locSecond[k] != locFirst[0] && locSecond[k] != locFirst[1] && locSecond[k] != locFirst[2])
    {
      locOther = k;
      ++locOthers;
    }
  }
  // Without these tests a repeated corner could pass for a shared edge: 0, 1, 2 with 3, 0, 0 has
  // one new corner but only one common point. Once they hold, one new corner means that the other
  // two are distinct corners of the first triangle.
  const bool locFirstDistinct = locFirst[0] != locFirst[1] && locFirst[1] != locFirst[2] && locFirst[0] != locFirst[2];
  const bool locSecondDistinct =
    locSecond[0] != locSecond[1] && locSecond[1] != locSecond[2] && locSecond[0] != locSecond[2];
  if (locOthers != 1 || !locFirstDistinct || !locSecondDistinct)
  {
    AddTriangle(locFirst[0], locFirst[1], locFirst[2]);
    AddTriangle(locSecond[0], locSecond[1], locSecond[2]);
    return;
  }
  // The shared edge is the first triangle's edge between the two corners
  // the second one also has; the other corner goes between them, and the
  // quad starts where the first triangle does.
  const uint32_t locNew = locSecond[locOther];
  auto locShared = [locSecond](uint32_t aCorner) {
    return aCorner == locSecond[0] || aCorner == locSecond[1] || aCorner == locSecond[2];
  };
  // Exactly two corners of the first triangle are shared here, so the last branch can only be the
  // edge from corner 2 back to corner 0.
  if (locShared(locFirst[0]) && locShared(locFirst[1]))
    AddQuad(locFirst[0], locNew, locFirst[1], locFirst[2]);
  else if (locShared(locFirst[1]) && locShared(locFirst[2]))
    AddQuad(locFirst[0], locFirst[1], locNew, locFirst[2]);
  else
    AddQuad(locFirst[0], locFirst[1], locFirst[2], locNew);
}

// ---- Layers -----------------------------------------------------------------------------------------

void LwoLayer::GetBoundingBox(KC_Vector3f& aMin, KC_Vector3f& aMax) const
{
  aMin.Set(0.0f, 0.0f, 0.0f);
  aMax.Set(0.0f, 0.0f, 0.0f);
  for (int i = 0; i < myPoints.Count(); ++i)
  {
    const KC_Vector3f& locPoint = myPoints[i];
    // The first point sets both ends. Starting from the zeros above would pull the origin into a
    // box that lies away from it.
    if (i == 0)
    {
      aMin = locPoint;
      aMax = locPoint;
      continue;
    }
    aMin.Set(locPoint.x < aMin.x ? locPoint.x : aMin.x, locPoint.y < aMin.y ? locPoint.y : aMin.y,
             locPoint.z < aMin.z ? locPoint.z : aMin.z);
    aMax.Set(locPoint.x > aMax.x ? locPoint.x : aMax.x, locPoint.y > aMax.y ? locPoint.y : aMax.y,
             locPoint.z > aMax.z ? locPoint.z : aMax.z);
  }
}

// Adds up in 64 bits what Write later recomputes in 32; the limit at the end is what makes those
// narrower sums fit. A triangle on three points, named "Object 0", without texture coordinates or
// tags, gives 48 + 26 + 36 + 24 + 12 + 8 + 4 = 158.
bool LwoLayer::ComputeSize()
{
  const uint32_t locNumPoints = (uint32_t)myPoints.Count();
  const uint64_t locLayr = 2 + 2 + 12 + LwoOutput::StringSize(myName);
  const uint64_t locPnts = 12ull * locNumPoints;
  const uint64_t locBbox = 24;
  // Four bytes for the "FACE" type and a 2-byte corner count per polygon; the corners follow at 2
  // or 4 bytes each.
  uint64_t locPols = 4 + 2ull * (uint64_t)myPolygons.Count();
  for (uint32_t locIndex : myPolygons.myIndices)
  {
    if (locIndex >= locNumPoints)
    {
      KC_ERROR("Could not size layer %s: a polygon uses point %u of %u", myName.GetString(), locIndex, locNumPoints);
      return false;
    }
    locPols += LwoOutput::VxSize(locIndex);
  }
  // The chunk is written even without entries, and then takes 8 bytes: type, dimension and an
  // empty name.
  uint64_t locVmap = 4 + 2 + LwoOutput::StringSize(myTexCoords.myName);
  for (const LwoTexCoord& locEntry : myTexCoords.myEntries)
  {
    if (locEntry.myPoint >= locNumPoints)
    {
      KC_ERROR("Could not size layer %s: the UV map names point %u of %u", myName.GetString(), locEntry.myPoint,
               locNumPoints);
      return false;
    }
    locVmap += LwoOutput::VxSize(locEntry.myPoint) + 8;
  }
  uint64_t locPtag = 4;
  for (const LwoPolygonTag& locTag : myPolygonTags)
  {
    if (locTag.myPolygon >= (uint32_t)myPolygons.Count())
    {
      KC_ERROR("Could not size layer %s: a tag names polygon %u of %d", myName.GetString(), locTag.myPolygon,
               myPolygons.Count());
      return false;
    }
    locPtag += LwoOutput::VxSize(locTag.myPolygon) + 2;
  }
  // The 6 * 8 are the headers of LAYR, PNTS, BBOX, POLS, VMAP and PTAG; a seventh chunk in Write
  // needs a larger factor.
  mySize = 6 * 8 + locLayr + locPnts + locBbox + locPols + locVmap + locPtag;
  if (mySize > locMaxFileSize)
  {
    KC_ERROR("Could not size layer %s: %u points and %d polygons are too many for one file", myName.GetString(),
             locNumPoints, myPolygons.Count());
    return false;
  }
  return true;
}

// Needs a successful ComputeSize on unchanged data, since indices are not checked again here. The
// chunk sizes are recomputed because only the total of the layer is stored.
void LwoLayer::Write(LwoOutput& anOut) const
{
  anOut.Id("LAYR");
  anOut.U4(2 + 2 + 12 + LwoOutput::StringSize(myName));
  anOut.U2(myNumber);
  anOut.U2(0);
  anOut.Vec(KC_Vector3f(0.0f, 0.0f, 0.0f));
  anOut.String(myName);

  anOut.Id("PNTS");
  anOut.U4(12u * (uint32_t)myPoints.Count());
  for (const KC_Vector3f& locPoint : myPoints)
    anOut.Vec(locPoint);

  KC_Vector3f locMin, locMax;
  GetBoundingBox(locMin, locMax);
  anOut.Id("BBOX");
  anOut.U4(24);
  anOut.Vec(locMin);
  anOut.Vec(locMax);

  uint32_t locPols = 4 + 2u * (uint32_t)myPolygons.Count();
  for (uint32_t locIndex : myPolygons.myIndices)
    locPols += LwoOutput::VxSize(locIndex);
  anOut.Id("POLS");
  anOut.U4(locPols);
  anOut.Id("FACE");
  // Runs on across polygons: each one takes its corners where the previous one stopped.
  int locCorner = 0;
  for (uint8_t locCount : myPolygons.myVertexCounts)
  {
    anOut.U2(locCount);
    for (int k = 0; k < locCount; ++k)
      anOut.Vx(myPolygons.myIndices[locCorner++]);
  }

  uint32_t locVmap = 4 + 2 + LwoOutput::StringSize(myTexCoords.myName);
  for (const LwoTexCoord& locEntry : myTexCoords.myEntries)
    locVmap += LwoOutput::VxSize(locEntry.myPoint) + 8;
  anOut.Id("VMAP");
  anOut.U4(locVmap);
  anOut.Id("TXUV");
  anOut.U2(2);
  anOut.String(myTexCoords.myName);
  for (const LwoTexCoord& locEntry : myTexCoords.myEntries)
  {
    anOut.Vx(locEntry.myPoint);
    anOut.F4(locEntry.myU);
    anOut.F4(locEntry.myV);
  }

  uint32_t locPtag = 4;
  for (const LwoPolygonTag& locTag : myPolygonTags)
    locPtag += LwoOutput::VxSize(locTag.myPolygon) + 2;
  anOut.Id("PTAG");
  anOut.U4(locPtag);
  anOut.Id("SURF");
  for (const LwoPolygonTag& locTag : myPolygonTags)
  {
    anOut.Vx(locTag.myPolygon);
    anOut.U2(locTag.myTag);
  }
}

// ---- The object -------------------------------------------------------------------------------------

LwoObject::~LwoObject()
{
  for (LwoLayer* locLayer : myLayers)
    delete locLayer;
}

// Layers are held by pointer, so the returned reference stays valid while further layers are
// added, until the object is destroyed.
LwoLayer& LwoObject::AddLayer()
{
  LwoLayer* locLayer = new LwoLayer();
  myLayers.Add(locLayer);
  return *locLayer;
}

bool LwoObject::ComputeSizes()
{
  uint64_t locTags = 0;
  for (const KC_String& locTag : myTags)
    locTags += LwoOutput::StringSize(locTag);
  // "LWO2", then the TAGS header and its strings. The chunk is written without tags too, with size
  // 0.
  myFormSize = 4 + 8 + locTags;
  for (LwoLayer* locLayer : myLayers)
  {
    if (!locLayer->ComputeSize())
      return false;
    for (const LwoPolygonTag& locTag : locLayer->myPolygonTags)
    {
      // A polygon tag is a position in myTags, so the tags must be complete before the sizes are
      // computed.
      if (locTag.myTag >= (uint32_t)myTags.Count())
      {
        KC_ERROR("Could not size layer %s: a polygon has tag %u of %d", locLayer->myName.GetString(), locTag.myTag,
                 myTags.Count());
        return false;
      }
    }
    myFormSize += locLayer->mySize;
  }
  for (LwoClip& locClip : myClips)
  {
    locClip.mySize = 4 + 6 + LwoOutput::StringSize(locClip.myFileName);
    // Only the STIL sub-chunk has a 16-bit size, so the clip index and the sub-chunk header are
    // taken off before the comparison.
    if (locClip.mySize - 4 - 6 > 0xFFFF)
    {
      KC_ERROR("Could not size clip %u: its file name is too long", locClip.myIndex);
      return false;
    }
    myFormSize += 8 + locClip.mySize;
  }
  for (LwoSurface& locSurface : mySurfaces)
  {
    // The name, an empty second string of 2 bytes, then COLR and SPEC with their headers. The
    // blocks are added below.
    locSurface.mySize = LwoOutput::StringSize(locSurface.myName) + LwoOutput::StringSize("") + (6 + 12 + 2) + (6 + 4 + 2);
    for (LwoBlock& locBlock : locSurface.myBlocks)
    {
      locBlock.mySize = locBlockSize(locBlock);
      if (locBlock.mySize > 0xFFFF)
      {
        KC_ERROR("Could not size surface %s: the map name of a block is too long", locSurface.myName.GetString());
        return false;
      }
      locSurface.mySize += 6 + locBlock.mySize;
    }
    myFormSize += 8 + uint64_t(locSurface.mySize);
  }
  // The 8 bytes are "FORM" and its size field, which myFormSize leaves out.
  if (myFormSize + 8 > locMaxFileSize)
  {
    KC_ERROR("Could not size the object: %llu bytes are too many for one file", (unsigned long long)myFormSize);
    return false;
  }
  return true;
}

void LwoObject::Write(LwoOutput& anOut) const
{
  anOut.Id("FORM");
  anOut.U4((uint32_t)myFormSize);
  anOut.Id("LWO2");

  uint32_t locTags = 0;
  for (const KC_String& locTag : myTags)
    locTags += LwoOutput::StringSize(locTag);
  anOut.Id("TAGS");
  anOut.U4(locTags);
  for (const KC_String& locTag : myTags)
    anOut.String(locTag);

  for (const LwoLayer* locLayer : myLayers)
    locLayer->Write(anOut);

  for (const LwoClip& locClip : myClips)
  {
    anOut.Id("CLIP");
    anOut.U4(locClip.mySize);
    anOut.U4(locClip.myIndex);
    locSubChunk(anOut, "STIL", LwoOutput::StringSize(locClip.myFileName));
    anOut.String(locClip.myFileName);
  }

  for (const LwoSurface& locSurface : mySurfaces)
  {
    anOut.Id("SURF");
    anOut.U4(locSurface.mySize);
    anOut.String(locSurface.myName);
    anOut.String("");
    locSubChunk(anOut, "COLR", 12 + 2);
    anOut.F4(locSurface.myColor[0]);
    anOut.F4(locSurface.myColor[1]);
    anOut.F4(locSurface.myColor[2]);
    anOut.Vx(0);
    locSubChunk(anOut, "SPEC", 4 + 2);
    anOut.F4(locSurface.mySpecularity);
    anOut.Vx(0);
    for (const LwoBlock& locBlock : locSurface.myBlocks)
    {
      const char locOrdinal[2] = {locBlock.myOrdinal, 0};
      locSubChunk(anOut, "BLOK", locBlock.mySize);
      locSubChunk(anOut, "IMAP", LwoOutput::StringSize(locOrdinal) + (6 + 4));
      anOut.String(locOrdinal);
      locSubChunk(anOut, "CHAN", 4);
      anOut.Id(locBlock.myChannel);
      locSubChunk(anOut, "TMAP", 6 + 12 + 2);
      locSubChunk(anOut, "SIZE", 12 + 2);
      anOut.F4(locBlock.myTextureSize[0]);
      anOut.F4(locBlock.myTextureSize[1]);
      anOut.F4(locBlock.myTextureSize[2]);
      anOut.Vx(0);
      locSubChunk(anOut, "PROJ", 2);
      anOut.U2(5);
      locSubChunk(anOut, "IMAG", LwoOutput::VxSize(locBlock.myClip));
      anOut.Vx(locBlock.myClip);
      locSubChunk(anOut, "VMAP", LwoOutput::StringSize(locBlock.myTexCoordMapName));
      anOut.String(locBlock.myTexCoordMapName);
      locSubChunk(anOut, "WRAP", 4);
      anOut.U2(1);
      anOut.U2(1);
      locSubChunk(anOut, "SMAN", 4);
      anOut.F4(locSmoothingAngle);
    }
  }
}

bool LwoObject::Save(const char* aFileName, bool aLogOpenFailure)
{
  if (!ComputeSizes())
    return false;
  LwoOutput locOut;
  Write(locOut);
  // Compares the bytes collected with the size computed. A chunk whose size and writer disagree
  // also ends here, under the same message. The file has not been opened yet, so a failure up to
  // this point leaves an existing one alone.
  if ((uint64_t)locOut.GetBytes().Count() != myFormSize + 8)
  {
    KC_ERROR("Could not write %s: no memory for its %llu bytes", aFileName, (unsigned long long)(myFormSize + 8));
    return false;
  }
  KF_File locFile;
  if (!locFile.Open(aFileName, KF_File::OPEN_WRITE))
  {
    // The flag silences only this one message; the other failures are logged in any case.
    if (aLogOpenFailure)
      KC_ERROR("Unable to open file %s for writing.", aFileName);
    return false;
  }
  if (!locFile.Write(locOut.GetBytes().GetBuffer(), (uint32_t)locOut.GetBytes().Count()) ||
      locFile.GetSize() != (uint32_t)locOut.GetBytes().Count())
  {
    KC_ERROR("Could not write %s: no memory for its %d bytes", aFileName, locOut.GetBytes().Count());
    locFile.Close();
    return false;
  }
  // The result of closing is the result of the save, so a file that fails to close is reported as
  // not saved.
  return locFile.Close();
}
