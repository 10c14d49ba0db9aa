// The parameters of one tree model, as the model text gives them or as the
// default tree derives them from a seed, and the reader of the model text.
// The geometry built from them lives in tk_tree_build.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct TK_Model
{
  float myHeight = 12.0f;
  float myHeightVariance = 1.5f;
  float myTrunkRadius = 0.4f;
  int myTrunkSides = 8;
  int myTrunkSegments = 6;
  int myBranchLevels = 2;
  int myBranches = 5;
  float myBranchLength = 0.45f;
  float myBranchAngle = 50.0f;  // degrees from the vertical
  int myFronds = 6;
  float myFrondSize = 1.5f;
  int myLeafClusters = 4;
  int myLeaves = 80;
  float myLeafSize = 0.8f;
  int myLeafLods = 3;
  uint32_t mySeed = 1;
  std::string myBranchTexture;
  std::string myFrondTexture;
  std::string myLeafTexture;
};

// The first line a model text starts with.
#define TK_MODEL_HEADER "ztree 1"

// True when the bytes begin with the model header line.
bool TK_IsModelText(const void* aData, size_t aSize);
// Reads a model text; false with a message naming the line on a bad line.
bool TK_ParseModel(const char* aText, size_t aSize, TK_Model& aModel, std::string& anError);
// The default tree for bytes that are no model text.
void TK_MakeDefaultModel(uint32_t aSeed, TK_Model& aModel);

// The generator's random numbers: a 32-bit linear congruential sequence of
// its own, so that trees are the same on every machine.
class TK_Random
{
public:
  explicit TK_Random(uint32_t aSeed) : myState(aSeed * 2654435761u + 12345u) {}
  uint32_t Next()
  {
    myState = myState * 1664525u + 1013904223u;
    return myState >> 8;
  }
  // 0 <= value < 1
  float Unit() { return (float)(Next() & 0xFFFFFF) / 16777216.0f; }
  float Range(float aLow, float aHigh) { return aLow + (aHigh - aLow) * Unit(); }

private:
  uint32_t myState;
};
