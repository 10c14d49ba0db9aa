// A device whose every call runs on the thread that made it. An OpenGL
// context is current on one thread only (the window's, where the frames are
// drawn); work on another thread (a map compile drawing its cube map, loading
// models, building the terrain of its level-of-detail export) reaches the
// device through the runner, which carries the call to the owner thread and
// waits for it there. Calls on the owner thread go straight through.
#pragma once

#include "gpu_device.h"

#include <functional>

// Runs the work on the owner thread and returns once it has run; false when
// the work was not run (the owner stopped taking work): the call then fails
// as on a removed device.
typedef std::function<bool(const std::function<void()>&)> GPU_ThreadRunner;

// Wraps anInner (owned from then on) for the calling thread; null stays null.
GPU_Device* GPU_BindDeviceToThread(GPU_Device* anInner, GPU_ThreadRunner aRunner);
// The wrapped device of a bound one; the device itself for any other.
GPU_Device* GPU_GetInnerDevice(GPU_Device* aDevice);
