// The renderer's last-error record, shared by all threads: a code with the
// source position that raised it and one info text. Loaders raise it where a
// resource cannot be made; callers that try variants suppress it meanwhile.
#pragma once

// Raises renderer error aCode at the calling position.
#define KR_SETERROR(aCode) KR_Error::SetKRenderError2((aCode), __FILE__, __LINE__)

class KR_Error
{
public:
  // Every code the renderer raises, by what failed. The numbers are fixed:
  // callers and logs compare them.
  enum
  {
    NONE = 0,
    FILE_NOT_READ = 1,            // a texture or surface file cannot be read; info: the name
    EXACT_SIZE_MISMATCH = 2,      // info: "File: '%s'"
    DEVICE_TEXTURE_FAILED = 3,    // a device resource (texture, null surface, fallback shader); info: "File: '%s'"
    SURFACE_FORMAT = 5,           // a surface file or pass is malformed
    SURFACE_NO_CONFIGURATION = 6, // no configuration of a surface suits this machine
    MODEL_NOT_OPENED = 7,         // a model file cannot be opened
    MODEL_VERSION = 8,            // a model file has an unknown version
    PARTICLE_FILE_NOT_OPENED = 9, // a particle file cannot be opened; info: the name
    PARTICLE_LINE_BAD = 10,       // a required line of a particle file is missing or bad
    WINDOW_FAILED = 13,           // the render window cannot be made (or exists already)
    DEVICE_FAILED = 14,           // the device or one of its queries fails
    DISPLAY_FORMAT = 15,          // the desktop's format cannot be rendered to
    DEVICE_OUT_OF_MEMORY = 16,    // no device fits in memory, even without multisampling
    VERTEX_BUFFER_FAILED = 17,    // a vertex buffer cannot be made, locked or filled
    INDEX_BUFFER_FAILED = 18,     // an index buffer cannot be made
    ADAPTER_IDENTIFIER = 19,      // an adapter's identifier cannot be read
    LIBRARY_NOT_LOADED = 20,      // the graphics library cannot be loaded
    API_NOT_CREATED = 21,         // the graphics interface cannot be created
    DEVICE_UNSUITABLE = 24,       // no usable mode, format or texture unit; or refused (HALT)
    UNKNOWN_VSHADER = 25,         // a mesh names an unregistered vertex shader; info: the name
    CAPS_FILE_MISSING = 26,       // the capability override file cannot be read
    CAPS_VENDOR_BAD = 27,         // a "Vendor:" line has no usable number
    CAPS_LIST_BAD = 28,           // a "Device:" or "Driver:" list is malformed
    CAPS_HALT = 30,               // the override file refuses this adapter and driver
    BONE_NOT_FOUND = 31,          // a bone name is not in the model; info: the name
    CHILD_OBJECT_NOT_LOADED = 32, // a child object's file does not load
    BONELOD_MESH = 33,            // a bone-LOD table names a missing mesh
    MODEL_LOAD_FAILED = 34,       // a model does not load (when no earlier error is pending)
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
