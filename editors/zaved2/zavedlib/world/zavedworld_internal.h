// The problem codes of the world's operations and the small helpers its
// source files share: the facade's services when a facade exists, progress
// that is skipped without a progress interface, and Velm value tests.
#pragma once

#include "kc_string.h"

class EDC_IProgress;
class GuiDispatcher;
class VelmType;
class ZavedFacade;

namespace ZavedWorldCodes
{
  enum Operation
  {
    OP_NEW_MAP = 5,
    OP_WORLD = 6,
    OP_SAVE_WORLD = 12,
    OP_COPY_PENDING = 15,
    OP_IMPORT_HEIGHTMAP = 36,
  };
  enum Reason
  {
    R_GENERIC = 1,
    R_CONVERT_FAILED = 5,
    R_LOAD_ZEK = 4,
    R_COMPILE = 7,
    R_INSTANCE_MISSING = 8,
    R_CLONE = 9,
    R_PERSIST = 11,
    R_HEIGHTMAP_SAVE = 33,
    R_SURROUND_SAVE = 34,
    R_ROADS_SAVE = 35,
    R_METADATA_SAVE = 36,
    R_DATABASE = 39,
    R_METADATA = 40,
    R_CREATE_FILE = 41,
    R_WRITE_FILE = 42,
    R_COPY = 44,
    R_CINEMATICS_DIR = 45,
    R_MISSION_INFO = 49,
    R_LOGICAL_MAP = 50,
    R_FOREST_SHADOWS = 53,
    R_FOREST_SAVE = 54,
    R_SPEED_TREES = 55,
    R_ENVIRONMENT = 56,
    R_WORLD_INIT = 57,
    R_KOR_GRASS = 58,
    R_WIRES = 59,
    R_INSTANCES = 71,
    R_INVALID_PATH = 73,
    R_LOAD_IMAGE = 84,
    R_HEIGHTMAP_LOAD = 84,
    R_HEIGHTMAP_WRITE = 85,
    R_TEMPLATE = 109,
    R_WORLD = 38,
  };
  enum Solution
  {
    S_BUG = 1,
    S_CHECK_DATA = 3,
    S_CHECK_DISK = 4,
    S_CHECK_FILE = 5,
    S_SEE_DETAILS = 10,
    S_CHECK_SETTINGS = 15,
  };
}

namespace ZavedWorldUtil
{
  ZavedFacade* Facade();
  GuiDispatcher* Dispatcher();
  EDC_IProgress* Progress();
  void SetModified();
  void MessageBox(const char* aText, int aKind);

  // "<empty>", an empty text or a missing member.
  bool IsEmptyValue(const char* aValue);
  bool IsFalse(const char* aValue);
  // The member's value without quotes, "<empty>" when the member is missing.
  KC_String Value(VelmType* anOwner, const char* aMember);
  bool Set(VelmType* anOwner, const char* aMember, const char* aValue);

  // Records an error (aGroup 0 new, 1 detail) with the handler's captured
  // lines (aCaptured) or its Velm lines (aVelm).
  void Error(int aGroup, int anOperation, int aReason, int aSolution, const char* aText, bool aCaptured = false,
             bool aVelm = false);
  void Warning(int aGroup, int anOperation, int aReason, int aSolution, const char* aText, bool aCaptured = false);
}
