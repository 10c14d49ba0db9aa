// The client tests' recording game interface: the common one.
#pragma once

#include "syco_recordinggame.h"

using ZAVP_RecordingGame = SYCO_RecordingGame;
