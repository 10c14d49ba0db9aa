// The text output of the client's debug lines, over the GUI drawer's first
// font. The last log made is the current one.
#pragma once

#include <cstdint>

class SYP_Log
{
public:
  // Makes the GUI drawer from the GUI data file unless one exists; null
  // when there is none to be had.
  static SYP_Log* Create(const char* aGuiDataFile);
  static SYP_Log* GetCurrent() { return ourCurrent; }
  ~SYP_Log();
  SYP_Log(const SYP_Log&) = delete;
  SYP_Log& operator=(const SYP_Log&) = delete;

  // aText is shown as it stands (no markup).
  void DrawText(const float (&aRect)[4], const char* aText, uint32_t aColor);
  // The height of one line as a fraction of the screen height.
  float GetLineHeight() const;

private:
  SYP_Log() {}
  static SYP_Log* ourCurrent;
};
