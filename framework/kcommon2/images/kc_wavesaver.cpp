/*
 * Writes 44 bytes of headers, then samples, and fills in the sizes at the end. The calls go Open,
 * any number of Write, then Close; myDataBytes counts the accepted bytes for Close to store. After
 * a failed Open or a Close myFile is null, so Write and Close return false until the next Open.
 */
#include "kc_wavesaver.h"

#include "kc_debug.h"
#include "kc_imagestream.h"
#include "kf_file.h"

#include <cstring>
#include <new>

KC_WaveSaver::KC_WaveSaver() : myDataBytes(0), myFile(nullptr)
{
  memset(myHeader, 0, sizeof(myHeader));
  memcpy(myHeader, "RIFF", 4);
  memcpy(myHeader + 8, "WAVE", 4);
  memcpy(myHeader + 12, "fmt ", 4);
  KC_ImageWriteU32(myHeader + 16, 16);
}

KC_WaveSaver::~KC_WaveSaver()
{
  delete myFile;
}

bool KC_WaveSaver::Open(const char* aPath, const KC_WaveFormat& aFormat)
{
  delete myFile;
  myFile = new (std::nothrow) KF_File();
  if (!myFile || !aPath || !myFile->Open(aPath, KF_File::OPEN_WRITE))
  {
    KC_DEBUG("Failed opening file: %s", aPath ? aPath : "");
    delete myFile;
    myFile = nullptr;
    return false;
  }
  KC_ImageWriteU16(myHeader + 20, aFormat.myFormatTag);
  KC_ImageWriteU16(myHeader + 22, aFormat.myChannels);
  KC_ImageWriteU32(myHeader + 24, aFormat.mySamplesPerSec);
  KC_ImageWriteU32(myHeader + 28, aFormat.myAvgBytesPerSec);
  KC_ImageWriteU16(myHeader + 32, aFormat.myBlockAlign);
  KC_ImageWriteU16(myHeader + 34, aFormat.myBitsPerSample);
  // The RIFF size leaves out the file's first 8 bytes, so without samples it is 44 - 8 = 36.
  KC_ImageWriteU32(myHeader + 4, 36);
  unsigned char locData[8] = {'d', 'a', 't', 'a', 0, 0, 0, 0};
  myDataBytes = 0;
  return myFile->Write(myHeader, sizeof(myHeader)) && myFile->Write(locData, sizeof(locData));
}

bool KC_WaveSaver::Write(const void* someData, uint32_t aByteCount)
{
  if (!myFile || !myFile->IsOpen())
    return false;
  if (aByteCount == 0)
    return true;
  // Added in 64 bits so the sum cannot wrap; the limit keeps 36 + myDataBytes within the 32-bit
  // RIFF size.
  if (!someData || (uint64_t)myDataBytes + aByteCount > 0xFFFFFFFFu - 36 || !myFile->Write(someData, aByteCount))
    return false;
  myDataBytes += aByteCount;
  return true;
}

bool KC_WaveSaver::Close()
{
  if (!myFile || !myFile->IsOpen())
    return false;
  unsigned char locSize[4];
  KC_ImageWriteU32(locSize, 36 + myDataBytes);
  bool locOk = myFile->Seek(4, 0) && myFile->Write(locSize, 4);
  KC_ImageWriteU32(locSize, myDataBytes);
  // The data size sits at offset 40, after the 36-byte header and the "data" tag. The calls stand
  // left of locOk so that they run even after an earlier failure.
  locOk = myFile->Seek(40, 0) && myFile->Write(locSize, 4) && locOk;
  locOk = myFile->Close() && locOk;
  delete myFile;
  myFile = nullptr;
  return locOk;
}
