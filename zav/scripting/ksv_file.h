// The interpreter's files and raw memory: the C library's stdio calls mapped
// onto the engine's file object (so scripts and modules come from the mounted
// archives as well as the disk, with the engine's path rules), a tagged heap
// block for every raw allocation, and the module search path. The hooks that
// route the interpreter here live in ksv_pyhooks.cpp; this file knows nothing
// of the interpreter.
#pragma once

#include "kf_file.h"

#include <cstddef>
#include <cstdint>

// The object behind every interpreter file handle. A file opened for reading
// holds the engine file's memory image as its own copy (the text mode and
// ksv_ungetc change it); one opened for writing writes through the engine
// file, whose image reaches the disk when it is closed.
struct KsvFile
{
  enum
  {
    KIND_FILE = 0,
    KIND_STDIN = 1,
    KIND_STDOUT = 2,
    KIND_STDERR = 3,
  };

  KsvFile() = default;
  ~KsvFile() { delete[] myData; }
  KsvFile(const KsvFile&) = delete;
  KsvFile& operator=(const KsvFile&) = delete;

  uint32_t myKind = KIND_FILE;
  KF_File myFile;
  bool myWriting = false;
  // Read files: the image, its size, the position, the name and time stamp.
  uint8_t* myData = nullptr;
  uint32_t mySize = 0;
  uint32_t myPos = 0;
  uint32_t myTimeStamp = 0;
  KC_String myName;
  // While false, writes to a standard stream drop their bytes.
  bool myEcho = false;
  // Set by ksv_ungetc: the next seek reloads the file, dropping the byte.
  bool myReloadOnSeek = false;
  // Opened for reading with 't': CR LF was turned into LF and a LF ends a line.
  bool myTextMode = false;
};

KsvFile* ksv_fopen(const char* aPath, const char* aMode);
int ksv_fopen_s(KsvFile** anOut, const char* aPath, const char* aMode);
KsvFile* ksv_tmpfile();
int ksv_fclose(KsvFile* aFile);
size_t ksv_fread(void* aBuffer, size_t aSize, size_t aCount, KsvFile* aFile);
size_t ksv_fwrite(const void* someData, size_t aSize, size_t aCount, KsvFile* aFile);
int ksv_fprintf(KsvFile* aFile, const char* aFormat, ...) __attribute__((format(printf, 2, 3)));
int ksv_fputs(const char* aText, KsvFile* aFile);
int ksv_fputc(int aChar, KsvFile* aFile);
int ksv_fgetc(KsvFile* aFile);
char* ksv_fgets(char* aBuffer, int aSize, KsvFile* aFile);
int ksv_ungetc(int aChar, KsvFile* aFile);
int ksv_feof(KsvFile* aFile);
long ksv_ftell(KsvFile* aFile);
// whence 0 from the start, 1 from the current position, 2 from the end (the
// C library's sense: the offset is added to the size, so it is 0 or
// negative). A position outside 0..size is refused with -1.
int ksv_fseek(KsvFile* aFile, long anOffset, int aWhence);
int ksv_ferror(KsvFile* aFile);
int ksv_fflush(KsvFile* aFile);
int ksv_fileno(KsvFile* aFile);
uint32_t ksv_filesize(KsvFile* aFile);
uint64_t ksv_filetime(KsvFile* aFile);
bool ksv_exists(const char* aPath);
bool ksv_ispackage(const char* aPath);
KsvFile* ksv_stdin();
KsvFile* ksv_stdout();
KsvFile* ksv_stderr();

// The path as ksv_fopen uses it: cut to 259 characters, a leading "./"
// dropped, backslashes turned into slashes.
void ksv_NormalisePath(const char* aPath, char (&anOut)[260]);

// Raw memory: every block carries an 8-byte header {size, CHECKVAL}.
void* ksv_malloc(size_t aSize);
void* ksv_calloc(size_t aCount, size_t aSize);
void* ksv_realloc(void* aBlock, size_t aSize);
void ksv_free(void* aBlock);

// Sets the module search path to "./python;" and the lower-cased folder part
// of aText (up to its last slash or backslash).
void Py_SetSearchPathFromFile(const char* aText);
// The search path set last (null before the first call).
const char* ksv_GetSearchPath();
