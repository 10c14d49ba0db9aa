// Where the data-definition writers put a document before it reaches the
// disk: a growing memory image that is written in one piece through the file
// layer (a file beside the old one, renamed over it when complete), so that a
// failed save leaves the old file as it was. Text mode turns every "\n" into
// CR LF, the line end the system's own line reader expects.
#pragma once

#include <cstdint>
#include <vector>

class VelmOutput
{
public:
  explicit VelmOutput(bool aTextMode = false);

  // Each returns false, and leaves the output failed, when the image cannot
  // grow past its limit (4 GiB minus one byte, the largest file the file
  // layer takes).
  bool Write(const void* someData, uint32_t aCount);
  bool WriteText(const char* aText);
  bool Printf(const char* aFormat, ...) __attribute__((format(printf, 2, 3)));
  // Little-endian 32-bit values.
  bool WriteU32(uint32_t aValue);
  bool WriteI32(int32_t aValue) { return WriteU32((uint32_t)aValue); }

  // Writes the image to aFileName in place of any old file; false (with a
  // logged error) when the output failed or the file could not be written.
  bool SaveAs(const char* aFileName) const;

  bool IsFailed() const { return myFailed; }
  const uint8_t* GetData() const { return myData.data(); }
  uint32_t GetSize() const { return (uint32_t)myData.size(); }
  void Clear();

private:
  bool Append(const char* someData, uint32_t aCount);

  std::vector<uint8_t> myData;
  bool myTextMode;
  bool myFailed;
};
