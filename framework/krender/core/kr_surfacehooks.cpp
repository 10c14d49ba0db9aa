/*
 * Holds the one shared hook table, created with null entries on first use.
 */
#include "kr_surfacehooks.h"

KR_SurfaceHooks& KR_SurfaceHooks::Get()
{
  static KR_SurfaceHooks locHooks = {};
  return locHooks;
}
