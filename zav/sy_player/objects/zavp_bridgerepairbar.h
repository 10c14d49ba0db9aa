// The single bars the client draws above world objects (a bridge's repair
// progress) belong to the unit world icons.
#pragma once

#include "syp_unitworldicons.h"
