// The byte sources and sinks that the image readers and writers work on: a
// file opened through the file layer (so images load from mounted archives as
// well as from disk), or a block of memory. Readers never see which.
#pragma once

#include "kc_string.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class KF_File;

class KC_ImageStream
{
public:
  virtual ~KC_ImageStream() {}
  virtual unsigned GetSize() const = 0;
  virtual unsigned GetPos() const = 0;
  // False beyond the end.
  virtual bool Seek(unsigned aPos) = 0;
  // Reads exactly aCount bytes; false when fewer remain or the read fails.
  virtual bool Read(void* aBuffer, unsigned aCount) = 0;
};

// Reads from a block of memory owned by the caller.
class KC_ImageMemoryStream : public KC_ImageStream
{
public:
  KC_ImageMemoryStream(const void* someData, size_t aSize);
  unsigned GetSize() const override { return mySize; }
  unsigned GetPos() const override { return myPos; }
  bool Seek(unsigned aPos) override;
  bool Read(void* aBuffer, unsigned aCount) override;

private:
  const unsigned char* myData;
  unsigned mySize;
  unsigned myPos;
};

// Reads a file through the file layer, whole or streamed.
class KC_ImageFileStream : public KC_ImageStream
{
public:
  KC_ImageFileStream();
  ~KC_ImageFileStream() override;
  KC_ImageFileStream(const KC_ImageFileStream&) = delete;
  KC_ImageFileStream& operator=(const KC_ImageFileStream&) = delete;

  // Streamed files are read through a small buffer instead of in one piece.
  bool Open(const char* aPath, bool aStreamingFlag);
  void Close();
  unsigned GetSize() const override;
  unsigned GetPos() const override;
  bool Seek(unsigned aPos) override;
  bool Read(void* aBuffer, unsigned aCount) override;

private:
  KF_File* myFile;
};

// Where image writers put their bytes.
class KC_ImageOutput
{
public:
  virtual ~KC_ImageOutput() {}
  virtual bool Write(const void* someData, size_t aCount) = 0;
};

// Collects the bytes in memory.
class KC_ImageMemoryOutput : public KC_ImageOutput
{
public:
  bool Write(const void* someData, size_t aCount) override;
  const std::vector<unsigned char>& GetBytes() const { return myBytes; }
  std::vector<unsigned char>& GetBytes() { return myBytes; }

private:
  std::vector<unsigned char> myBytes;
};

// Writes a file so that the old one survives until the new one is complete:
// the bytes go to a hidden temporary file beside the target (named after the
// process, so a later save removes it should this one be killed), which
// replaces the target only when Commit has flushed and closed it. Missing
// folders of the path are created first. Without a Commit the temporary file
// is removed. Every failure is logged with the system's reason.
class KC_ImageFileOutput : public KC_ImageOutput
{
public:
  KC_ImageFileOutput();
  ~KC_ImageFileOutput() override;
  KC_ImageFileOutput(const KC_ImageFileOutput&) = delete;
  KC_ImageFileOutput& operator=(const KC_ImageFileOutput&) = delete;

  bool Open(const char* aPath);
  bool Write(const void* someData, size_t aCount) override;
  // False when any write, the flush, the close or the rename failed.
  bool Commit();
  void Abandon();
  // True once a write failed (the encoder's failure was then the file's).
  bool HasFailed() const;

private:
  intptr_t myHandle;
  bool myFailedFlag;
  KC_String myPath;
  KC_String myTempPath;
};

// While one is open on a thread, the file saves of that thread wait for it
// to be put in place: each save returns with its bytes written and on their
// way to the disk, and the batch then waits for the disk once for all of them
// before it renames each over its target, in the order saved (so that many
// small files, a folder's previews, do not wait for the disk one by one).
// A save whose file cannot be put in place is logged and its temporary
// removed. A batch opened while another is open on the thread does nothing.
class KC_ImageSaveBatch
{
public:
  KC_ImageSaveBatch();
  // Puts the waiting files in place.
  ~KC_ImageSaveBatch();
  KC_ImageSaveBatch(const KC_ImageSaveBatch&) = delete;
  KC_ImageSaveBatch& operator=(const KC_ImageSaveBatch&) = delete;

  // Puts the files saved so far in place; false when one could not be.
  bool Finish();

  // The open batch of the calling thread, or null.
  static KC_ImageSaveBatch* GetCurrent();
  // aTemp (open as aHandle, its writing to the disk started) is to replace
  // aTarget; the batch closes the handle.
  void Add(intptr_t aHandle, const char* aTemp, const char* aTarget);

  // Open files a batch holds before it puts them in place by itself.
  enum { MAX_WAITING = 128 };

private:
  struct Waiting
  {
    intptr_t myHandle;
    KC_String myTemp;
    KC_String myTarget;
  };
  std::vector<Waiting> myWaiting;
  bool myCurrentFlag;
};

// Little-endian field helpers for headers.
inline unsigned short KC_ImageReadU16(const unsigned char* someBytes)
{
  return (unsigned short)(someBytes[0] | (someBytes[1] << 8));
}
inline unsigned KC_ImageReadU32(const unsigned char* someBytes)
{
  return (unsigned)someBytes[0] | ((unsigned)someBytes[1] << 8) | ((unsigned)someBytes[2] << 16) |
         ((unsigned)someBytes[3] << 24);
}
inline void KC_ImageWriteU16(unsigned char* someBytes, unsigned aValue)
{
  someBytes[0] = (unsigned char)(aValue & 0xFF);
  someBytes[1] = (unsigned char)((aValue >> 8) & 0xFF);
}
inline void KC_ImageWriteU32(unsigned char* someBytes, unsigned aValue)
{
  someBytes[0] = (unsigned char)(aValue & 0xFF);
  someBytes[1] = (unsigned char)((aValue >> 8) & 0xFF);
  someBytes[2] = (unsigned char)((aValue >> 16) & 0xFF);
  someBytes[3] = (unsigned char)((aValue >> 24) & 0xFF);
}
