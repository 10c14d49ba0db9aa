// The renderer's last-error record, shared by all threads: a code with the
// source position that raised it and one info text. Loaders raise it where a
// resource cannot be made; callers that try variants suppress it meanwhile.
#pragma once

// Raises renderer error aCode at the calling position.
#define KR_SETERROR(aCode) KR_Error::SetKRenderError2((aCode), __FILE__, __LINE__)

class KR_Error
{
public:
  // Codes the texture code raises.
  enum
  {
    NONE = 0,
    FILE_NOT_READ = 1,        // info: the name
    EXACT_SIZE_MISMATCH = 2,  // info: "File: '%s'"
    DEVICE_TEXTURE_FAILED = 3,// info: "File: '%s'"
    SURFACE_FORMAT = 5,
  };

  // Stores code and position and empties the info text; nothing while
  // suppressed. The first ten non-zero codes of the process are logged.
  static void SetKRenderError2(int aCode, const char* aFile, int aLine);
  // Only the first info after a clear is kept; nothing while suppressed.
  static void SetInfo(const char* aFormat, ...) __attribute__((format(printf, 1, 2)));

  static int GetLastError();
  // A copy of the info text into aBuffer (at most aSize - 1 characters).
  static const char* GetInfo(char* aBuffer, int aSize);
  static const char* GetFile(char* aBuffer, int aSize);
  static int GetLine();

  // Returns the previous setting, so that callers can restore it.
  static bool SetSuppressed(bool anOnFlag);
  static bool IsSuppressed();

  // How many errors were logged in this process (at most ten).
  static int GetLogCount();
  // Test-only: back to the start-up state, the log count included.
  static void ResetForTest();

  enum { INFO_SIZE = 256, MAX_LOGGED = 10 };
};
