// Texts of the texture usage report.
#include "kr_renderd3d.h"

// Splits the size into whole megabytes m and left-over kilobytes k. 1500 bytes give "1 476 bytes"
// and 1572864 give "1 512 kb"; from 2 MB on, k shows only below 4 MB and when at least 100.
KC_String KR_RenderD3D::FormatMemorySize(int64_t aBytes)
{
  const int64_t locMega = 1048576;
  const int64_t k = (aBytes % locMega) / 1024;
  const int64_t m = aBytes / locMega;
  KC_String locText;
  if (aBytes < locMega)
  {
    if (k > 1)
      locText.Format("%d kb", int(k));
    else if (k == 1)
      locText.Format("%d %03d bytes", 1, int(aBytes % 1024));
    else
      locText.Format("%d bytes", int(aBytes));
  }
  else if (aBytes < 2 * locMega)
    locText.Format("%d %03d kb", int(m), int(k));
  else if (aBytes < 4 * locMega && k >= 100)
    locText.Format("%d %03d kb", int(m), int(k));
  else
    locText.Format("%d MB", int(m));
  return locText;
}
