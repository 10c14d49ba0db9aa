/*
 * Starts a batch empty, with vertices as NaN bit patterns and indices zeroed.
 */
#include "sy3d_debugbatch.h"

#include <cstring>

SY3D_DebugBatch::SY3D_DebugBatch() : myNumVertices(0), myNumIndices(0), mySurface(nullptr)
{
  memset(static_cast<void*>(myVertices), 0xFF, sizeof(myVertices));
  memset(myIndices, 0, sizeof(myIndices));
}
