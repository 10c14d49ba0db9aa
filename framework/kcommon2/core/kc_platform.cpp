/*
 * Connects the core to its host system: clipboard, user and machine names, and debug symbols
 * carried at the end of the program file. Clipboard text goes to a replaceable hook, and copying
 * fails while none is set. For the symbols, the program's last 12 bytes describe a compressed
 * block just before them, which is unpacked, checked and written next to the program under a name
 * derived from its own.
 */
#include "kc_platform.h"

#include "kc_bytereader.h"
#include "kc_stringutils.h"
#include "os_compress.h"
#include "os_file.h"
#include "os_paths.h"
#include "os_process.h"
#include "os_system.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
  std::atomic<KC_ClipboardHook> locClipboardHook{nullptr};

  const uint32_t locTrailerTag = KC_MakeTag("fbdp", KC_ByteOrder::LITTLE);
  // A symbol file is large, but not larger than this.
  const uint32_t locMaxUnpackedSize = 1024u * 1024u * 1024u;

  // The limit counts bytes, not characters, and text after an embedded NUL is lost because the
  // result is assigned from a C string.
  void locSetCut(KC_String& anOut, const std::string& aText)
  {
    anOut = aText.substr(0, 255).c_str();
  }
}

void KC_SetClipboardHook(KC_ClipboardHook aHook)
{
  locClipboardHook.store(aHook);
}

bool KC_CopyTextToClipboard(const char* aText)
{
  // Loaded once, so the null test and the call below use the same hook even if another thread
  // replaces it meanwhile.
  KC_ClipboardHook locHook = locClipboardHook.load();
  if (!locHook || !aText)
    return false;
  std::string locText;
  // The spare 64 bytes leave room for added carriage returns; text with more line breaks just
  // makes the string grow.
  locText.reserve(strlen(aText) + 64);
  for (const char* locAt = aText; *locAt; ++locAt)
  {
    if (*locAt == '\n')
      locText += '\r';
    locText += *locAt;
  }
  return locHook(locText.c_str());
}

namespace
{
  // A name the system gives, cut like every name; empty when it gives none.
  void locGetSystemName(bool (*aQuery)(std::string&), KC_String& anOut)
  {
    std::string locName;
    if (aQuery(locName))
      locSetCut(anOut, locName);
    else
      anOut.MakeEmpty();
  }
}

void KC_GetUserName(KC_String& anOut)
{
  locGetSystemName(OS_GetUserName, anOut);
}

void KC_GetComputerName(KC_String& anOut)
{
  locGetSystemName(OS_GetComputerName, anOut);
}

bool KC_IsVistaOrLater()
{
  return true;
}

bool KC_ReadDebugSymbolTrailer(const char* aProgramPath, std::vector<uint8_t>& anOut)
{
  // Emptied up front, so every early failure also leaves the caller with no data.
  anOut.clear();
  FILE* locFile = aProgramPath ? fopen(aProgramPath, "rb") : nullptr;
  if (!locFile)
    return false;
  bool locOk = false;
  uint8_t locTrailer[12];
  long locSize = -1;
  if (fseek(locFile, 0, SEEK_END) == 0)
    locSize = ftell(locFile);
  if (locSize >= 12 && fseek(locFile, locSize - 12, SEEK_SET) == 0 && fread(locTrailer, 1, 12, locFile) == 12)
  {
    const KC_ByteReader locTrailerBytes(locTrailer, sizeof(locTrailer), aProgramPath);
    const uint32_t locPacked = locTrailerBytes.U32At(0);
    const uint32_t locUnpacked = locTrailerBytes.U32At(4);
    const uint32_t locTag = locTrailerBytes.U32At(8);
    // The packed size is checked against the file before it is used for seeking or allocating, so
    // the start offset cannot be negative. In a 1000-byte file with 300 packed bytes, the trailer
    // starts at 988 and the data at 688.
    if (locTag == locTrailerTag && locPacked > 0 && (uint64_t)locPacked <= (uint64_t)locSize - 12 && locUnpacked > 0 &&
        locUnpacked <= locMaxUnpackedSize && fseek(locFile, locSize - 12 - (long)locPacked, SEEK_SET) == 0)
    {
      std::vector<uint8_t> locPackedData(locPacked);
      if (fread(locPackedData.data(), 1, locPacked, locFile) == locPacked)
      {
        // One byte of room more than promised tells a stream that unpacks
        // to more than the trailer says.
        anOut.resize((size_t)locUnpacked + 1);
        uint32_t locConsumed = 0;
        const uint32_t locResult = OS_ZlibInflate(locPackedData.data(), locPacked, anOut.data(),
                                                  locUnpacked + 1, &locConsumed, nullptr);
        // Both sizes must match exactly: output filling the spare byte or packed input left unread
        // rejects the whole block.
        locOk = locResult == locUnpacked && locConsumed == locPacked;
      }
    }
  }
  fclose(locFile);
  if (locOk)
    anOut.resize(anOut.size() - 1);
  else
    anOut.clear();
  return locOk;
}

KC_String KC_GetDebugSymbolFileName(const char* aProgramPath)
{
  std::string locName = aProgramPath ? aProgramPath : "";
  // Only the three letters after the dot are replaced, so "game.EXE" becomes "game.pdb"; a name
  // without that ending, such as "game", gets ".pdb" appended.
  if (locName.size() >= 4 && KC_EndsWithNoCase(locName.c_str(), ".exe"))
    locName.replace(locName.size() - 3, 3, "pdb");
  else
    locName += ".pdb";
  return KC_String(locName.c_str());
}

void KC_ExtractDebugSymbols()
{
  const std::string locProgram = OS_GetExecutablePath();
  if (locProgram.empty())
    return;
  std::vector<uint8_t> locSymbols;
  if (!KC_ReadDebugSymbolTrailer(locProgram.c_str(), locSymbols))
    return;
  // Written beside the old file first, so that a failed write leaves it whole.
  const KC_String locTarget = KC_GetDebugSymbolFileName(locProgram.c_str());
  const std::string locTemporary = std::string(locTarget.GetString()) + ".tmp";
  FILE* locFile = fopen(locTemporary.c_str(), "wb");
  if (!locFile)
    return;
  bool locWritten = fwrite(locSymbols.data(), 1, locSymbols.size(), locFile) == locSymbols.size();
  // The call stands left of && so that it runs even after a short write; the same order below
  // makes sure the file is closed in every case.
  locWritten = OS_CommitFile(locFile) && locWritten;
  locWritten = fclose(locFile) == 0 && locWritten;
  // The rename is tried only after a complete write, and the temporary file is removed if either
  // step fails.
  if (!locWritten || !OS_FileRename(locTemporary.c_str(), locTarget.GetString()))
    OS_FileRemove(locTemporary.c_str());
}
