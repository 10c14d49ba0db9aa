#include "os_compress.h"
