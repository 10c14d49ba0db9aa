// The terrain ground-data tests' world: a game map of flat samples made in
// memory (no mission files), with explosion brushes put straight into its
// lists, on the front end's test renderer; and the masks' DXT1 blocks
// written as DDS files for the outside decoder.
#pragma once

#include "kr_testrender.h"
#include "syco_map.h"

#include <cstdint>
#include <string>

class KC_Image;

class Sy3dTestGameMap : public SYCO_Map
{
public:
  // A aSize x aSize grid of height aHeight (16-bit samples), GetY map 0, a
  // 256 x 256 rigid map of 0; it becomes the current game map.
  explicit Sy3dTestGameMap(int aSize = 513, uint16_t aHeight = 0x2000);
  ~Sy3dTestGameMap() override;

  uint16_t* Heights() { return myHeightMap; }
  uint16_t* InvisibleHeights() { return myInvisibleHeightMap; }
  int8_t* GetYMap() { return myGetYOffsetMap; }
  uint8_t* RigidMap() { return myRigidMap; }
  // Appends a brush (the map owns both images): a 32-bit normals-and-alpha
  // image and an 8-bit GetY image of the same size; returns its index.
  int AddBrush(KC_Image* aNormals, KC_Image* aGetY, const char* aName);
};

// Writes aBlocks (DXT1 or DXT5 blocks of a aWidth x aHeight image) with a
// DDS header; aFormat as KC_DDSSaver::CompressDXT takes it (0 DXT1, 2 DXT5).
bool Sy3dWriteDds(const std::string& aPath, const uint8_t* someBlocks, int aWidth, int aHeight, int aFormat);

// Runs tests/zav/sy_3d/<aScript> on the system's Python with the arguments;
// false when it did not exit with 0 (its output goes to anOutput).
bool Sy3dRunPython(const std::string& aScript, const std::string& someArguments, std::string* anOutput = nullptr);
