/*
 * Gives the scripting layer stdio-like file calls on top of KF_File, a tagged heap and a module
 * search path. A file opened for reading is copied whole into memory, and reads, seeks and
 * pushed-back bytes then work on that image and its position; a file opened for writing passes its
 * calls on to KF_File instead. The standard streams are static records without a file behind them,
 * so calls sort them out before they touch an image or a KF_File. The search path lives in a block
 * of the tagged heap.
 */
#include "ksv_file.h"

#include "kc_assert.h"
#include "kc_debug.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
  // Any value serves, as long as every block carries the same.
  constexpr uint32_t CHECKVAL = 0x4B535650u;

  // Header in front of each block that ksv_malloc hands out; ksv_realloc needs the size, and the
  // tag tells own blocks from foreign ones.
  struct KsvPyAlloc
  {
    // Bytes the caller asked for, without the header. A ksv_realloc that keeps the block leaves
    // this value as it was.
    uint32_t mySize;
    uint32_t myCheck;
  };
  static_assert(sizeof(KsvPyAlloc) == 8, "the block header is 8 bytes");

  // Owned here and allocated with ksv_malloc; null until the first Py_SetSearchPathFromFile
  // succeeds.
  char* locSearchPath = nullptr;

  bool IsStandard(const KsvFile* aFile) { return aFile->myKind != KsvFile::KIND_FILE; }

  KsvFile* StandardStream(uint32_t aKind)
  {
    // The records are static and shared by all callers, so they must never be deleted. The kind
    // less one is the index, which limits aKind to 1 to 3.
    static KsvFile locStreams[3];
    KsvFile* locStream = &locStreams[aKind - 1];
    locStream->myKind = aKind;
    return locStream;
  }

  // CR LF pairs become LF; returns the new size.
  uint32_t ConvertLineEnds(uint8_t* someBytes, uint32_t aSize)
  {
    // Works in place, since the write index never passes the read index. The 4 bytes "a\r\nb"
    // become the 3 bytes "a\nb"; a CR without an LF behind it stays.
    uint32_t locOut = 0;
    for (uint32_t i = 0; i < aSize; ++i)
    {
      if (someBytes[i] == '\r' && i + 1 < aSize && someBytes[i + 1] == '\n')
        continue;
      someBytes[locOut++] = someBytes[i];
    }
    return locOut;
  }

  // Reads the whole file into the record's own image.
  bool LoadImage(KsvFile* aFile, const char* aPath)
  {
    KF_File locFile;
    if (!locFile.Open(aPath, KF_File::OPEN_READ))
      return false;
    const uint32_t locSize = locFile.GetSize();
    // An empty file still gets a one-byte block, so its image is allocated like any other.
    uint8_t* locData = new (std::nothrow) uint8_t[locSize ? locSize : 1];
    if (!locData)
      return false;
    if (locSize)
      memcpy(locData, locFile.GetBuffer(), locSize);
    // The old image goes only after the open and the allocation have succeeded, so a failed reload
    // leaves the record as it was.
    delete[] aFile->myData;
    aFile->myData = locData;
    aFile->mySize = locSize;
    aFile->myPos = 0;
    aFile->myTimeStamp = locFile.GetTimeStamp();
    aFile->myName = locFile.GetFileName();
    return true;
  }

  uint32_t Position(const KsvFile* aFile) { return aFile->myWriting ? aFile->myFile.GetPos() : aFile->myPos; }
  uint32_t Size(const KsvFile* aFile) { return aFile->myWriting ? aFile->myFile.GetSize() : aFile->mySize; }

  bool WriteBytes(KsvFile* aFile, const void* someData, size_t aCount)
  {
    if (!aFile->myWriting || aCount > 0xFFFFFFFFu)
      return false;
    // Writing nothing to a file open for writing counts as success and does not reach KF_File.
    return aCount == 0 || aFile->myFile.Write(someData, (uint32_t)aCount);
  }

  // The next byte of a read file; false at the end.
  bool NextByte(KsvFile* aFile, uint8_t& aByte)
  {
    if (aFile->myWriting || aFile->myPos >= aFile->mySize)
      return false;
    aByte = aFile->myData[aFile->myPos++];
    return true;
  }
}

void ksv_NormalisePath(const char* aPath, char (&anOut)[260])
{
  const char* locFrom = aPath ? aPath : "";
  // Paths longer than 259 characters are cut to leave room for the terminator. As an example,
  // "./a\b.py" comes out as "a/b.py".
  size_t locLength = strnlen(locFrom, sizeof(anOut) - 1);
  memcpy(anOut, locFrom, locLength);
  anOut[locLength] = 0;
  if (anOut[0] == '.' && anOut[1] == '/')
    memmove(anOut, anOut + 2, strlen(anOut + 2) + 1);
  for (char* locChar = anOut; *locChar; ++locChar)
    if (*locChar == '\\')
      *locChar = '/';
}

KsvFile* ksv_fopen(const char* aPath, const char* aMode)
{
  char locPath[260];
  ksv_NormalisePath(aPath, locPath);
  const char* locMode = aMode ? aMode : "";
  if (strchr(locMode, 'a'))
  {
    // Appending is not supported; scripts get an I/O error, never a stop.
    KC_ERROR("ksv_fopen: unsupported: append in python (\"%s\", mode \"%s\")", locPath, locMode);
    return nullptr;
  }
  // Reading wins when the mode names both: "rw" loads an image that cannot be written. A mode with
  // neither letter reads too.
  const bool locRead = strchr(locMode, 'r') != nullptr;
  const bool locWrite = strchr(locMode, 'w') != nullptr;
  // A missing file ends here with null, before a record is allocated.
  if (!locWrite && !KF_File::GetFileInfo(locPath))
    return nullptr;
  KsvFile* locFile = new (std::nothrow) KsvFile;
  if (!locFile)
    return nullptr;
  bool locOpened;
  if (locRead || !locWrite)
    locOpened = LoadImage(locFile, locPath);
  else
  {
    locFile->myWriting = true;
    locOpened = locFile->myFile.Open(locPath, KF_File::OPEN_WRITE);
  }
  if (!locOpened)
  {
    delete locFile;
    return nullptr;
  }
  if (!locFile->myWriting && strchr(locMode, 't'))
  {
    // Conversion happens once, on the image, so sizes and positions of a text-mode file count
    // converted bytes. The flag is kept for ksv_fgets and for the reload in ksv_fseek.
    locFile->myTextMode = true;
    locFile->mySize = ConvertLineEnds(locFile->myData, locFile->mySize);
  }
  return locFile;
}

int ksv_fopen_s(KsvFile** anOut, const char* aPath, const char* aMode)
{
  KsvFile* locFile = ksv_fopen(aPath, aMode);
  if (anOut)
    *anOut = locFile;
  return locFile ? 0 : -1;
}

KsvFile* ksv_tmpfile()
{
  KC_String locName;
  if (!KF_File::GetTempFileName(locName))
    return nullptr;
  return ksv_fopen(locName.GetString(), "wb");
}

int ksv_fclose(KsvFile* aFile)
{
  // Standard streams are static records, so closing one must not reach the delete below.
  if (!aFile || IsStandard(aFile))
    return 0;
  int locResult = 0;
  if (aFile->myWriting && !aFile->myFile.Close())
    locResult = -1;
  delete aFile;
  return locResult;
}

size_t ksv_fread(void* aBuffer, size_t aSize, size_t aCount, KsvFile* aFile)
{
  if (!aFile || IsStandard(aFile) || aFile->myWriting)
    return 0;
  // The division catches a product that would wrap around size_t.
  if (aSize && aCount > SIZE_MAX / aSize)
    return 0;
  size_t locWanted = aSize * aCount;
  if (locWanted == 0 || aFile->myPos >= aFile->mySize)
    return 0;
  const size_t locLeft = aFile->mySize - aFile->myPos;
  // A short read hands out what is left: with 10 bytes remaining, a request for 4 items of 4 bytes
  // copies 10. The result counts bytes, not items.
  if (locWanted > locLeft)
    locWanted = locLeft;
  memcpy(aBuffer, aFile->myData + aFile->myPos, locWanted);
  aFile->myPos += (uint32_t)locWanted;
  return locWanted;
}

size_t ksv_fwrite(const void* someData, size_t aSize, size_t aCount, KsvFile* aFile)
{
  if (!aFile || (aSize && aCount > SIZE_MAX / aSize))
    return 0;
  const size_t locCount = aSize * aCount;
  // Standard streams accept the data and drop it; only ksv_fputs passes text on to the debug
  // output.
  if (IsStandard(aFile))
    return locCount;
  return WriteBytes(aFile, someData, locCount) ? locCount : 0;
}

int ksv_fprintf(KsvFile* aFile, const char* aFormat, ...)
{
  va_list locArgs;
  va_start(locArgs, aFormat);
  va_list locCopy;
  // Measuring the text uses up locArgs, so the second vsnprintf needs its own copy, which each way
  // out has to end.
  va_copy(locCopy, locArgs);
  const int locLength = vsnprintf(nullptr, 0, aFormat, locArgs);
  va_end(locArgs);
  if (locLength < 0)
  {
    va_end(locCopy);
    return -1;
  }
  char* locText = new (std::nothrow) char[(size_t)locLength + 1];
  if (!locText)
  {
    va_end(locCopy);
    return -1;
  }
  vsnprintf(locText, (size_t)locLength + 1, aFormat, locCopy);
  va_end(locCopy);
  // Size and count can be passed this way round because ksv_fwrite answers in bytes, which is the
  // length a printf caller expects.
  const size_t locResult = ksv_fwrite(locText, (size_t)locLength, 1, aFile);
  delete[] locText;
  return (int)locResult;
}

int ksv_fputs(const char* aText, KsvFile* aFile)
{
  if (!aFile || !aText)
    return -1;
  const size_t locLength = strlen(aText);
  if (IsStandard(aFile))
  {
    KC_Debug::InternalPosTracer(0, __FILE__, "ksv_fputs", __LINE__)("%s", aText);
    return (int)locLength;
  }
  return WriteBytes(aFile, aText, locLength) ? (int)locLength : -1;
}

int ksv_fputc(int aChar, KsvFile* aFile)
{
  if (aFile && !IsStandard(aFile))
  {
    const uint8_t locByte = (uint8_t)aChar;
    WriteBytes(aFile, &locByte, 1);
  }
  return aChar;
}

int ksv_fgetc(KsvFile* aFile)
{
  // Unsigned, so that a 0xFF byte returns 255 and stays distinct from the -1 for the end.
  uint8_t locByte;
  if (!aFile || IsStandard(aFile) || !NextByte(aFile, locByte))
    return -1;
  return locByte;
}

char* ksv_fgets(char* aBuffer, int aSize, KsvFile* aFile)
{
  if (!aFile || !aBuffer || aSize <= 0 || IsStandard(aFile) || aFile->myWriting || aFile->myPos >= aFile->mySize)
    return nullptr;
  int locStored = 0;
  // One place is held back for the terminator. With a size of 1 the result is an empty string and
  // the position does not move.
  while (locStored < aSize - 1 && aFile->myPos < aFile->mySize)
  {
    const uint8_t locByte = aFile->myData[aFile->myPos++];
    if (locByte == '\n')
    {
      // A text-mode file has only LF line ends left: the LF ends its line
      // and is kept. Otherwise only a CR LF pair ends a line, unstored.
      if (aFile->myTextMode)
      {
        aBuffer[locStored++] = '\n';
        break;
      }
      if (locStored > 0 && aBuffer[locStored - 1] == '\r')
      {
        // Takes back the CR stored in the round before. From "ab\r\ncd" without text mode the
        // caller gets "ab", and the next read starts at "cd".
        --locStored;
        break;
      }
    }
    aBuffer[locStored++] = (char)locByte;
  }
  aBuffer[locStored] = 0;
  return aBuffer;
}

int ksv_ungetc(int aChar, KsvFile* aFile)
{
  if (!aFile || IsStandard(aFile) || aFile->myWriting || aFile->myPos == 0)
    return -1;
  // The byte replaces the one before the position in the image only; the file on disk is
  // untouched. The flag makes the next ksv_fseek load the image afresh and so drop the change.
  aFile->myData[--aFile->myPos] = (uint8_t)aChar;
  aFile->myReloadOnSeek = true;
  return aChar;
}

int ksv_feof(KsvFile* aFile)
{
  if (!aFile)
    return 1;
  // Standard input counts as ended from the start, in line with the read calls, which deliver
  // nothing from it.
  if (aFile->myKind == KsvFile::KIND_STDIN)
    return 1;
  if (IsStandard(aFile))
    return 0;
  return Position(aFile) >= Size(aFile) ? 1 : 0;
}

long ksv_ftell(KsvFile* aFile)
{
  if (!aFile || IsStandard(aFile))
    return 0;
  return (long)Position(aFile);
}

int ksv_fseek(KsvFile* aFile, long anOffset, int aWhence)
{
  if (!aFile)
    return -1;
  if (IsStandard(aFile))
    return 0;
  if (aFile->myReloadOnSeek)
  {
    aFile->myReloadOnSeek = false;
    // LoadImage sets the position to 0, so it is saved here for seeks relative to the current
    // position.
    const uint32_t locPos = aFile->myPos;
    const KC_String locName = aFile->myName;
    const bool locTextMode = aFile->myTextMode;
    if (LoadImage(aFile, locName.GetString()))
    {
      // The fresh image has its CR LF pairs again and must be converted before the saved position
      // fits it.
      if (locTextMode)
        aFile->mySize = ConvertLineEnds(aFile->myData, aFile->mySize);
      // The file may have become shorter since it was opened, so the position is held within the
      // new size.
      aFile->myPos = locPos <= aFile->mySize ? locPos : aFile->mySize;
    }
  }
  long long locBase;
  switch (aWhence)
  {
    case 0: locBase = 0; break;
    case 1: locBase = Position(aFile); break;
    case 2: locBase = Size(aFile); break;
    default: return -1;
  }
  // Summed in 64 bits, so a large offset cannot wrap past the range check. The end itself is a
  // valid target, anything beyond it is refused.
  const long long locTarget = locBase + (long long)anOffset;
  if (locTarget < 0 || locTarget > (long long)Size(aFile))
    return -1;
  if (aFile->myWriting)
    return aFile->myFile.Seek((int)locTarget, 0) ? 0 : -1;
  aFile->myPos = (uint32_t)locTarget;
  return 0;
}

int ksv_ferror(KsvFile*) { return 0; }
int ksv_fflush(KsvFile*) { return 0; }
int ksv_fileno(KsvFile*) { return 0; }

uint32_t ksv_filesize(KsvFile* aFile)
{
  if (!aFile || IsStandard(aFile))
    return 0;
  return Size(aFile);
}

uint64_t ksv_filetime(KsvFile* aFile)
{
  if (!aFile || IsStandard(aFile))
    return 0;
  return aFile->myWriting ? (uint64_t)aFile->myFile.GetTimeStamp() : (uint64_t)aFile->myTimeStamp;
}

bool ksv_exists(const char* aPath)
{
  char locPath[260];
  ksv_NormalisePath(aPath, locPath);
  return KF_File::GetFileInfo(locPath);
}

bool ksv_ispackage(const char* aPath)
{
  char locPath[260];
  ksv_NormalisePath(aPath, locPath);
  static const char* const locExtensions[] = {"pyc", "pyo", "py"};
  for (const char* locExtension : locExtensions)
  {
    // Large enough for the longest case: 259 path characters, 10 for "/__init__.", 3 for the
    // extension and the terminator make 273.
    char locCandidate[300];
    snprintf(locCandidate, sizeof(locCandidate), "%s/__init__.%s", locPath, locExtension);
    if (KF_File::GetFileInfo(locCandidate))
      return true;
  }
  return false;
}

KsvFile* ksv_stdin() { return StandardStream(KsvFile::KIND_STDIN); }
KsvFile* ksv_stdout() { return StandardStream(KsvFile::KIND_STDOUT); }
KsvFile* ksv_stderr() { return StandardStream(KsvFile::KIND_STDERR); }

void* ksv_malloc(size_t aSize)
{
  // Keeps header and block together within 32 bits, so the size always fits mySize. A request for
  // 0 bytes still returns a block of its own.
  if (aSize > 0xFFFFFFFFu - sizeof(KsvPyAlloc))
    return nullptr;
  KsvPyAlloc* locHeader = (KsvPyAlloc*)malloc(aSize + sizeof(KsvPyAlloc));
  if (!locHeader)
    return nullptr;
  locHeader->mySize = (uint32_t)aSize;
  locHeader->myCheck = CHECKVAL;
  // The caller gets the address just behind the header; ksv_free and ksv_realloc step back by one
  // header to find it.
  return locHeader + 1;
}

void* ksv_calloc(size_t aCount, size_t aSize)
{
  if (aSize && aCount > SIZE_MAX / aSize)
    return nullptr;
  void* locBlock = ksv_malloc(aCount * aSize);
  if (locBlock)
    memset(locBlock, 0, aCount * aSize);
  return locBlock;
}

// A block without the tag is not ours: reported, and left alone.
static bool ksv_IsOwnBlock(void* aPtr)
{
  // Reads the 8 bytes before the pointer, so aPtr must not be null; both callers check that first.
  KC_ASSERT_TEXT((((KsvPyAlloc*)aPtr)[-1]).myCheck == CHECKVAL,
                 "(((KsvPyAlloc*)aPtr)[-1]).myCheck == CHECKVAL");
  return (((KsvPyAlloc*)aPtr)[-1]).myCheck == CHECKVAL;
}

void ksv_free(void* aBlock)
{
  if (!aBlock || !ksv_IsOwnBlock(aBlock))
    return;
  KsvPyAlloc* locHeader = (KsvPyAlloc*)aBlock - 1;
  locHeader->myCheck = 0;
  free(locHeader);
}

void* ksv_realloc(void* aBlock, size_t aSize)
{
  if (!aBlock)
    return ksv_malloc(aSize);
  if (!ksv_IsOwnBlock(aBlock))
    return nullptr;
  const KsvPyAlloc* locHeader = (const KsvPyAlloc*)aBlock - 1;
  // Blocks never shrink or move for a smaller size, and a size of 0 does not free the block.
  if (locHeader->mySize >= aSize)
    return aBlock;
  void* locNew = ksv_malloc(aSize);
  // On failure the old block stays valid and still belongs to the caller.
  if (!locNew)
    return nullptr;
  // The old size is the smaller one here, so the copy fits; the bytes added behind it are not
  // initialised.
  memcpy(locNew, aBlock, locHeader->mySize);
  ksv_free(aBlock);
  return locNew;
}

void Py_SetSearchPathFromFile(const char* aText)
{
  char locText[256];
  const char* locFrom = aText ? aText : "";
  size_t locLength = strnlen(locFrom, 255);
  memcpy(locText, locFrom, locLength);
  locText[locLength] = 0;
  char* locSlash = strrchr(locText, '/');
  char* locBackslash = strrchr(locText, '\\');
  // The later of the two separators ends the directory part, so paths with mixed slashes work.
  // "Mods/Main\init.py" gives "mods/main" and the search path "./python;mods/main"; a bare file
  // name gives "./python;".
  char* locLast = locSlash > locBackslash ? locSlash : locBackslash;
  if (locLast)
    *locLast = 0;
  else
    locText[0] = 0;
  for (char* locChar = locText; *locChar; ++locChar)
    *locChar = (char)tolower((unsigned char)*locChar);
  const size_t locSize = strlen("./python;") + strlen(locText) + 1;
  char* locPath = (char*)ksv_malloc(locSize);
  if (!locPath)
    return;
  snprintf(locPath, locSize, "./python;%s", locText);
  // The old path is released only once the new one is complete, so a failed allocation keeps it.
  // Pointers from an earlier ksv_GetSearchPath end here.
  ksv_free(locSearchPath);
  locSearchPath = locPath;
}

const char* ksv_GetSearchPath()
{
  return locSearchPath;
}
