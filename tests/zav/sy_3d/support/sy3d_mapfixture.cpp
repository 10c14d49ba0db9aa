/*
 * Builds a flat game map in memory and links the terrain tests to outside tools through DDS files
 * and Python scripts. The map's constructor fills the fields inherited from SYCO_Map directly and
 * makes itself the current instance, so code that asks for the game map finds it. AddBrush extends
 * the brush lists afterwards. The two free functions need no map and report failure by returning
 * false.
 */
#include "sy3d_mapfixture.h"

#include "kc_ddssaver.h"
#include "kc_dxtcodec.h"
#include "kc_image.h"
#include "zav_testutil.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

Sy3dTestGameMap::Sy3dTestGameMap(int aSize, uint16_t aHeight)
{
  myHeightMapSize = SizeI{aSize, aSize};
  // The area counts samples and the world size counts the gaps between them, 3 units each: 513
  // samples give 1539 and 1536.
  mySampleAreaSize = SizeF{(float)aSize * 3.0f, (float)aSize * 3.0f};
  myWorldSize = SizeF{(float)(aSize - 1) * 3.0f, (float)(aSize - 1) * 3.0f};
  const size_t locCount = (size_t)aSize * (size_t)aSize;
  myHeightMap = new uint16_t[locCount];
  myInvisibleHeightMap = new uint16_t[locCount];
  for (size_t i = 0; i < locCount; ++i)
    myHeightMap[i] = myInvisibleHeightMap[i] = aHeight;
  myGetYOffsetMap = new int8_t[locCount];
  memset(myGetYOffsetMap, 0, locCount);
  myRigidMapSize = SizeI{256, 256};
  myRigidMapShift = 1;
  myRigidMap = new uint8_t[256 * 256];
  memset(myRigidMap, 0, 256 * 256);
  myPlayfield = Rect{0, 0, aSize - 1, aSize - 1};
  // Both hierarchies are handed the filled samples and the world size, so this comes after those
  // are set.
  myHierarchicalHeightMap.Init(myHeightMap, aSize, aSize, myWorldSize.x, myWorldSize.z);
  myInvisibleHierarchicalHeightMap.Init(myInvisibleHeightMap, aSize, aSize, myWorldSize.x, myWorldSize.z);
  ourInstance = this;
}

Sy3dTestGameMap::~Sy3dTestGameMap()
{
  // A map made later may have become the current one; it must stay so when this one goes.
  if (ourInstance == this)
    ourInstance = nullptr;
}

int Sy3dTestGameMap::AddBrush(KC_Image* aNormals, KC_Image* aGetY, const char* aName)
{
  // Set only while still unset, so a size chosen before the first brush is kept.
  if (myAtlasUVDefinitionSize.x == 0)
    myAtlasUVDefinitionSize = SizeI{256, 256};
  AtlasRect locRect{0, 0, (int)aNormals->GetWidth(), (int)aNormals->GetHeight(), KC_String(aName)};
  // The three lists run in parallel: one brush has the same index in each, so they must grow
  // together.
  myNukeDarkeningBrushes_AtlasUVs.Add(locRect);
  myNukeDarkeningBrushes_NormalsAndAtten.Add(aNormals);
  myNukeDarkeningBrushes_GetYOffsets.Add(aGetY);
  return myNukeDarkeningBrushes_NormalsAndAtten.Count() - 1;
}

bool Sy3dWriteDds(const std::string& aPath, const uint8_t* someBlocks, int aWidth, int aHeight, int aFormat)
{
  unsigned char locHeader[128];
  const int locHeaderBytes = KC_DDSSaver::WriteHeader(locHeader, (unsigned)aWidth, (unsigned)aHeight, aFormat,
                                                      aFormat != 0);
  // The caller's blocks must hold this many bytes. DXT1 takes 8 bytes per 4 x 4 block and DXT5 16,
  // so a 64 x 64 image needs 2048 or 4096.
  const size_t locBytes = KC_DDSSaver::GetCompressedSize((unsigned)aWidth, (unsigned)aHeight, aFormat);
  FILE* locFile = fopen(aPath.c_str(), "wb");
  if (!locFile)
    return false;
  const bool locOk = fwrite(locHeader, 1, (size_t)locHeaderBytes, locFile) == (size_t)locHeaderBytes &&
                     fwrite(someBlocks, 1, locBytes, locFile) == locBytes;
  // Closing comes first in the condition, so the file is closed even after a short write, and an
  // error while flushing counts as well.
  return fclose(locFile) == 0 && locOk;
}

bool Sy3dRunPython(const std::string& aScript, const std::string& someArguments, std::string* anOutput)
{
  const char* locRoot = getenv("ZAV_TEST_SOURCE_DIR");
  // Only the script's path is quoted here; the arguments reach the shell as given, so callers
  // quote their own paths.
  const std::string locCommand =
    "/usr/bin/python3 '" + std::string(locRoot ? locRoot : ".") + "/zav/sy_3d/" + aScript + "' " + someArguments;
  int locStatus = -1;
  const std::string locText = ZavRunCommand(locCommand, &locStatus);
  if (anOutput)
    *anOutput = locText;
  return locStatus == 0;
}
