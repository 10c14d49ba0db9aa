/*
 * Holds the process-wide renderer pointer, which is null until a host sets it.
 */
#include "zar_debugrenderer.h"

ZAR_DebugRenderer* ZAR_DebugRenderer::ourInstance = nullptr;
