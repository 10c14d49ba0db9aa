// The commander AI tests' recording game interface: the common one.
#pragma once

#include "syco_recordinggame.h"

using SY_CAI_RecordingGame = SYCO_RecordingGame;
