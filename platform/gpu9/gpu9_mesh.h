// The mesh optimisers the Direct3D 9 back end asks its helper library for:
// a face order for the vertex cache and a vertex order for fetching, both
// given as remap tables so that the caller moves its own data.
#pragma once

#include <cstdint>

// aFaceRemapOut[new face] = old face for aFaceCount triangles; false for bad
// arguments (an index at or past aVertexCount).
bool Gpu9_OptimizeFaces(const uint16_t* someIndices, int aFaceCount, int aVertexCount, uint32_t* aFaceRemapOut);
// aVertexRemapOut[new vertex] = old vertex, in the order the triangles first
// use them; vertices no triangle uses follow in their old order.
bool Gpu9_OptimizeVertices(const uint16_t* someIndices, int aFaceCount, int aVertexCount, uint32_t* aVertexRemapOut);
