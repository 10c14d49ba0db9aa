#include "zavedheightmapfile.h"

#include "kf_file.h"

#include <new>

using namespace ZavedHeightmapLayout;

ZavedHeightmapFile::Result ZavedHeightmapFile::Save(const char* aPath, const uint16_t* someHeights)
{
  if (!aPath || !someHeights)
    return OPEN_FAILED;
  // The buffer comes first: a write file that is opened is put in place when
  // it closes, so nothing may fail between the open and the write.
  uint8_t* locBuffer = new (std::nothrow) uint8_t[FILE_BYTES];
  if (!locBuffer)
    return ALLOCATION_FAILED;
  for (int r = 0; r < SIDE; ++r)
  {
    for (int c = 0; c < SIDE; ++c)
    {
      const uint16_t locSample = someHeights[r * SIDE + FileColumn(c)];
      uint8_t* locAt = locBuffer + ByteOffset(r, c);
      locAt[0] = (uint8_t)(locSample & 0xFF);
      locAt[1] = (uint8_t)(locSample >> 8);
    }
  }
  KF_File locFile;
  if (!locFile.Open(aPath, KF_File::OPEN_WRITE))
  {
    delete[] locBuffer;
    return OPEN_FAILED;
  }
  const bool locWritten = locFile.Write(locBuffer, FILE_BYTES);
  delete[] locBuffer;
  // Close writes the content beside the old file and then puts it in place;
  // when that fails (a full disk, say) the old file is as it was.
  const bool locClosed = locFile.Close();
  return locWritten && locClosed ? SAVED : WRITE_FAILED;
}

void ZavedHeightmapFile::ToFileOrder(const uint16_t* someHeights, uint16_t* anOut)
{
  for (int r = 0; r < SIDE; ++r)
    for (int k = 0; k < SIDE; ++k)
      anOut[r * SIDE + FileColumn(k)] = someHeights[r * SIDE + k];
}
