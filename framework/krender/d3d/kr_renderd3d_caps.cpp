// The capability override file "krendercaps.txt": vendor blocks whose
// device and driver lists select the lines that correct or veto what the
// adapter reports.
#include "kr_renderd3d.h"

#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kr_error.h"

#include <cstdlib>
#include <cstring>

namespace
{
  enum { LINE_SIZE = 256 };

  // Drops every byte whose signed value is 32 or less, wherever it stands.
  void locSqueeze(char* aLine)
  {
    // Bytes of 128 and above are negative as signed char, so they go out together with blanks and
    // control characters. The write pointer never passes the read pointer, which is why the line
    // can be rewritten in place.
    char* locOut = aLine;
    for (const char* p = aLine; *p; ++p)
      if (static_cast<signed char>(*p) > 32)
        *locOut++ = *p;
    *locOut = 0;
  }

  bool locHasKey(const char* aLine, const char* aKey)
  {
    // Compares only the length of aKey, so whatever follows the key is ignored here. Callers skip
    // the key by a fixed offset, 7 characters for "Vendor:", which must change whenever the key's
    // text does.
    return KC_StrnCmpNoCase(aLine, aKey, int(strlen(aKey))) == 0;
  }

  bool locIsBool(const char* aValue)
  {
    // Any other text, an empty value included, counts as false.
    return KC_StrCmpNoCase(aValue, "YES") == 0 || KC_StrCmpNoCase(aValue, "TRUE") == 0 || KC_StrCmpNoCase(aValue, "ON") == 0 ||
           strcmp(aValue, "1") == 0;
  }

  // One item of a device list: a number or a range "a-b".
  bool locParseDeviceItem(const char*& p, uint32_t anId, bool& aMatchOut)
  {
    char* locEnd = nullptr;
    // Base 0 takes decimal, 0x hexadecimal and leading-0 octal numbers. "0x100-0x1FF" matches id
    // 0x150, a single number is a range of one, and a reversed range matches nothing.
    const uint32_t locFirst = uint32_t(strtoul(p, &locEnd, 0));
    if (locEnd == p)
      return false;
    p = locEnd;
    uint32_t locLast = locFirst;
    if (*p == '-')
    {
      ++p;
      locLast = uint32_t(strtoul(p, &locEnd, 0));
      if (locEnd == p)
        return false;
      p = locEnd;
    }
    aMatchOut = anId >= locFirst && anId <= locLast;
    return true;
  }

  // Hexadecimal 64-bit number with an optional two-character "0x" prefix.
  bool locParseHex64(const char*& p, uint64_t& aValueOut)
  {
    if (p[0] && (p[1] == 'x' || p[1] == 'X'))
      p += 2;
    char* locEnd = nullptr;
    aValueOut = strtoull(p, &locEnd, 16);
    if (locEnd == p)
      return false;
    p = locEnd;
    return true;
  }

  bool locParseDriverItem(const char*& p, uint64_t aVersion, bool& aMatchOut)
  {
    uint64_t locFirst = 0;
    if (!locParseHex64(p, locFirst))
      return false;
    uint64_t locLast = locFirst;
    if (*p == '-')
    {
      ++p;
      if (!locParseHex64(p, locLast))
        return false;
    }
    aMatchOut = aVersion >= locFirst && aVersion <= locLast;
    return true;
  }

  // A list after its key: true when an item matched. False for a character
  // other than a comma after an item.
  template <class ParseItem>
  bool locMatchList(const char* aList, ParseItem aParse, bool& aMatchOut)
  {
    // The return value tells whether the list could be read, aMatchOut whether an item matched.
    // Reading stops at the first match, so the items after it are not checked. An empty list or
    // one that ends in a comma is accepted.
    aMatchOut = false;
    const char* p = aList;
    while (*p)
    {
      bool locMatch = false;
      if (!aParse(p, locMatch))
        return false;
      if (locMatch)
      {
        aMatchOut = true;
        return true;
      }
      if (*p == 0)
        break;
      if (*p != ',')
        return false;
      ++p;
    }
    return true;
  }

  // Lines of at most LINE_SIZE characters, ended by LF (a CR before it is
  // squeezed out with the other blanks); the rest of a longer line is dropped.
  class LineReader
  {
  public:
    explicit LineReader(const KC_GrowingArray<char>& someBytes) : myBytes(someBytes), myPos(0) {}
    bool Next(char* aLine)
    {
      if (myPos >= myBytes.Count())
        return false;
      int locLength = 0;
      while (myPos < myBytes.Count() && myBytes[myPos] != '\n')
      {
        if (locLength < LINE_SIZE)
          aLine[locLength++] = myBytes[myPos];
        ++myPos;
      }
      // Steps over the LF, or one past the end when the last line has none; the test at the top
      // handles both. A final LF therefore adds no empty line.
      ++myPos;
      aLine[locLength] = 0;
      return true;
    }

  private:
    const KC_GrowingArray<char>& myBytes;
    int myPos;
  };

  bool locFail(int aCode, const char* aText)
  {
    KR_Error::SetKRenderError2(aCode, "kr_renderd3d", __LINE__);
    KC_DEBUG("%s", aText);
    return false;
  }
}

bool KR_RenderD3D::ReadCapsOverrides(KR_D3DCapsOverrides& someCaps, uint32_t aVendorId, uint32_t aDeviceId,
                                     uint32_t aDriverLow, uint32_t aDriverHigh, const char* aFileName)
{
  KF_File locFile;
  if (!locFile.Open(aFileName ? aFileName : "krendercaps.txt", KF_File::OPEN_READ))
    return locFail(KR_Error::CAPS_FILE_MISSING, "The capability override file krendercaps.txt cannot be opened");
  KC_GrowingArray<char> locBytes(0, 1, false);
  locBytes.SetCount(int(locFile.GetSize()));
  // An empty file skips the read, since there is no element 0 to point at. It then yields no
  // lines, and the call succeeds without an override.
  if (locBytes.Count() > 0 && !locFile.Read(&locBytes[0], uint32_t(locBytes.Count())))
    return locFail(KR_Error::CAPS_FILE_MISSING, "The capability override file krendercaps.txt cannot be read");
  LineReader locReader(locBytes);
  // Joins both halves so that versions compare as one number: high 0x00080011 and low 0x000A1234
  // give 0x00080011000A1234, which a Driver item has to spell in hexadecimal.
  const uint64_t locDriver = (uint64_t(aDriverHigh) << 32) | aDriverLow;
  // One more than LINE_SIZE, because Next puts the terminator at index 256 after a full line.
  char locLine[LINE_SIZE + 1];
  // Find the vendor's block.
  for (;;)
  {
    if (!locReader.Next(locLine))
      return true;
    locSqueeze(locLine);
    // A line with nothing left after squeezing ends the search, so no blank line may stand above
    // the wanted vendor's block.
    if (!locLine[0])
      return true;
    if (!locHasKey(locLine, "Vendor:"))
      continue;
    char* locEnd = nullptr;
    const char* locNumber = locLine + 7;
    const long locVendor = strtol(locNumber, &locEnd, 0);
    if (locEnd == locNumber || locVendor == 0)
      return locFail(KR_Error::CAPS_VENDOR_BAD, "krendercaps.txt: a Vendor line has no usable number");
    if (locVendor == -1 && uint32_t(locVendor) == aVendorId)
      return true;
    if (uint32_t(locVendor) == aVendorId)
      break;
  }
  // Both start true, so lines above the first list apply to the whole vendor. Each Device or
  // Driver line replaces only its own flag: a new Device line leaves the last Driver result in
  // force.
  bool locDeviceMatches = true;
  bool locDriverMatches = true;
  while (locReader.Next(locLine))
  {
    locSqueeze(locLine);
    if (!locLine[0] || locHasKey(locLine, "Vendor:"))
      return true;
    if (locHasKey(locLine, "Device:"))
    {
      auto locItem = [aDeviceId](const char*& p, bool& aMatch) { return locParseDeviceItem(p, aDeviceId, aMatch); };
      if (!locMatchList(locLine + 7, locItem, locDeviceMatches))
        return locFail(KR_Error::CAPS_LIST_BAD, "krendercaps.txt: a Device list is malformed");
      continue;
    }
    if (locHasKey(locLine, "Driver:"))
    {
      auto locItem = [locDriver](const char*& p, bool& aMatch) { return locParseDriverItem(p, locDriver, aMatch); };
      if (!locMatchList(locLine + 7, locItem, locDriverMatches))
        return locFail(KR_Error::CAPS_LIST_BAD, "krendercaps.txt: a Driver list is malformed");
      continue;
    }
    if (!locDeviceMatches || !locDriverMatches)
      continue;
    // Settings take effect in file order, so those above a matching HALT are already in someCaps
    // when the call fails.
    if (KC_StrCmpNoCase(locLine, "HALT") == 0)
      return locFail(KR_Error::CAPS_HALT, "krendercaps.txt: this adapter and driver are refused (HALT)");
    // Words without a value must match the whole line, keys with a value only its beginning. An
    // unrecognised line is skipped without an error, and a version that is not a number becomes 0.
    if (KC_StrCmpNoCase(locLine, "DisableSpecular") == 0)
      someCaps.myDisableSpecular = true;
    else if (KC_StrCmpNoCase(locLine, "SoftwareTransforms") == 0)
      someCaps.mySoftwareTransforms = true;
    else if (locHasKey(locLine, "MaxVertexShaderVersion:"))
      someCaps.myMaxVertexShaderVersion = int(strtol(locLine + 23, nullptr, 0));
    else if (locHasKey(locLine, "MaxPixelShaderVersion:"))
      someCaps.myMaxPixelShaderVersion = int(strtol(locLine + 22, nullptr, 0));
    else if (locHasKey(locLine, "SupportNonPOW2Textures:"))
      someCaps.mySupportNonPow2Textures = locIsBool(locLine + 23);
    else if (locHasKey(locLine, "SupportDestAlpha:"))
      someCaps.mySupportDestAlpha = locIsBool(locLine + 17);
    else if (locHasKey(locLine, "SupportSubRectDXT1:"))
      someCaps.mySupportSubRectDXT1 = locIsBool(locLine + 19);
  }
  return true;
}
