// The geometry one Compute builds, shared between a tree and its instances.
// Only the tree kit layer's own files include it.
#pragma once

#include "tk_model.h"

#include <cstdint>
#include <string>
#include <vector>

struct TK_StripArrays
{
  std::vector<float> myPositions;
  std::vector<float> myNormals;
  std::vector<float> myTexCoords;
  std::vector<uint16_t> myStrip;
  std::vector<int> myLodLengths;  // prefix length of the strip per level
  int GetVertexCount() const { return (int)(myPositions.size() / 3); }
};

struct TK_LeafLevel
{
  std::vector<float> myCentres;
  std::vector<uint8_t> myClusters;
  std::vector<float> myTexCoords;
};

struct TK_BuiltTree
{
  TK_StripArrays myBranches;
  TK_StripArrays myFronds;
  std::vector<TK_LeafLevel> myLeafLevels;
  std::vector<float> myLeafTable;     // 4 floats per corner, 4 corners per cluster
  std::vector<float> mySizeAdjustments;
  float myBox[6] = {0, 0, 0, 0, 0, 0};
};

// Builds the geometry of aModel at the height aSize; false with anError
// when a part would need more vertices than 16-bit indices reach.
bool TK_BuildTree(const TK_Model& aModel, float aSize, unsigned aSeed, const float* aTransform, bool aFlipFlag,
                  TK_BuiltTree& aTree, std::string& anError);
