// The forest document as records: what one forest of a forest document (or a
// tree set) holds, read from its compiled Zek record, and the Velm text the
// editor writes for it, line by line, with the compile to Zek and the
// replacement of the old files. The forests turn these records into tree
// objects and back; the records know nothing of trees.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

#include <cstdint>

class Zek;

// One placement: a type's master or one of its instances.
struct ZA3D_SpeedTreeDocumentPlacement
{
  int myIndex = 0;  // place in the forest's tree list; names "myPos%d"
  float myX = 0.0f, myY = 0.0f, myZ = 0.0f;
  float myHeading = 0.0f;            // radians
  uint32_t myGroundColor = 0xFFFFFF; // 0xRRGGBB
  uint32_t myShadowValues = 0xFFFF;  // top in bits 0..7, bottom in bits 8..15
  uint32_t mySeed = 0;
  bool myHasSeed = false;            // false: the forest draws one
};

// One tree type with its placed trees.
struct ZA3D_SpeedTreeDocumentType
{
  int myIndex = 0;  // the master's place in the forest's tree list
  KC_String myFilename;
  KC_String myBranchTexture;
  float mySize = 0.0f, mySizeVariance = 0.0f;
  float myLodNear = 0.0f, myLodFar = 0.0f;
  KC_String myBurnModel, myPushOverModel, myExplodeModel;
  KC_String myBirdFilename;
  float myBirdDistanceToUnit = 0.0f, myBirdOffsetPercOfTreeHeight = 0.0f, myBirdFadeTime = 0.0f;
  KC_String myRenderedShadowTexture;
  KC_String myBBSideTexture, myBBSideTextureMulti, myBBSideNormalmap, myBBSideNormalmapMulti, myBBTopTexture,
      myBBTopNormalmap;
  float myTreeHeight = 0.0f;
  KC_String mySpecialOptions;
  int myShadowType = 0;
  bool myHasGetYRadius = false;
  float myZAVEdGetYRadius = 0.0f;
  ZA3D_SpeedTreeDocumentPlacement myPosition;
  KC_GrowingArray<ZA3D_SpeedTreeDocumentPlacement> myInstances;

  ZA3D_SpeedTreeDocumentType() : myInstances(8, 32) {}
};

struct ZA3D_SpeedTreeDocumentForest
{
  KC_String myName;
  KC_String myPackedFiles;
  KC_String myCompositeMap, myCompositeNormalmap, myCompositeShadowmap;
  KC_String myTreeStubKRB, myTreeStubBurnedKRB;
  bool myHasTreeStub = false;
  KC_String myBillboardTextures;
  KC_GrowingArray<ZA3D_SpeedTreeDocumentType*> myTypes;

  ZA3D_SpeedTreeDocumentForest() : myTypes(4, 8) {}
  ~ZA3D_SpeedTreeDocumentForest() { myTypes.DeleteAll(); }
  ZA3D_SpeedTreeDocumentForest(const ZA3D_SpeedTreeDocumentForest&) = delete;
  ZA3D_SpeedTreeDocumentForest& operator=(const ZA3D_SpeedTreeDocumentForest&) = delete;
};

// A document's text as it is built: lines, each ended by CR LF.
class ZA3D_SpeedTreeDocumentText
{
public:
  ZA3D_SpeedTreeDocumentText() : myBytes(4096, 4096) {}
  // One formatted line (C locale) and its CR LF.
  __attribute__((format(printf, 2, 3))) void Line(const char* aFormat, ...);
  const char* GetData() const { return myBytes.Count() ? &myBytes[0] : ""; }
  int GetSize() const { return myBytes.Count(); }

private:
  void Append(const char* someBytes, int aCount);
  KC_GrowingArray<char> myBytes;
};

namespace ZA3D_SpeedTreeDocument
{
  // The limits of one forest.
  enum
  {
    MAX_INSTANCES_PER_TYPE = 7999,
    MAX_TREES_PER_FOREST = 65499,
    TREE_SET_INSTANCES = 50
  };

  // "%f", then one character off the end while the text ends in "00":
  // 12.5 -> "12.50", 3 -> "3.0", 0.75 -> "0.750".
  KC_String FormatPositionNumber(float aValue);

  // Reads one forest record (its name is the record's own name). A map
  // forest reads "mySpeedTrees" with positions; a tree set reads
  // "mySpeedTreeTypes" and its own members. Positions read from the
  // instance entries follow the presence rules of the master's "myPosition":
  // heading, ground colour, shadow values and seed are read from the
  // instances only when the master's own position carries them. False when
  // the record is null; missing members read as empty or 0.
  bool ReadForest(const Zek* aRecord, const char* aName, bool aTreeSetMode, ZA3D_SpeedTreeDocumentForest& anOut);

  // The text of a forest document: the header, each forest and the end,
  // every line ending in CR LF.
  void WriteHeader(ZA3D_SpeedTreeDocumentText& aText);
  void WriteForest(ZA3D_SpeedTreeDocumentText& aText, const ZA3D_SpeedTreeDocumentForest& aForest);
  void WriteFooter(ZA3D_SpeedTreeDocumentText& aText);

  // A text value as written: "<empty>" for an empty one, double quotes
  // around one that holds a blank, a tab or a double quote at its start, so
  // that the Velm reader reads back exactly what was written.
  KC_String TextValue(const char* aText);

  // Writes aText as aPath + ".velm" and compiles it to aPath + ".zek",
  // both first under temporary names beside them; only when both are
  // complete do they replace the old files. A failure keeps the old files
  // and leaves no temporary behind. aWhat names the caller in errors.
  bool SaveAndCompile(const char* aPath, const ZA3D_SpeedTreeDocumentText& aText, const char* aWhat);
}
