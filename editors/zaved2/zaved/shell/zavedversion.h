// The editor program's file version, as the about box and the splash show it.
#pragma once

constexpr const char* ZAVED_FILE_VERSION = "0.1.0.0";
