// Fuzz target of the model physics block reader (IFF FORM "RB20"): an input
// is a whole block. An accepted block must hold only hull triangles whose
// indices name its vertices and state codes of at most four characters, and
// reading it again must append exactly as much again; a refused one must
// leave the record as it was.
#include "kc_commandline.h"
#include "za3d_physicsdata.h"
#include "../zav_fuzzstats.h"
#include "../zav_fuzzassert.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
  void locCheckBodies(const ZA3D_PhysicsData& d)
  {
    for (int b = 0; b < d.myRigidBodies.Count(); ++b)
    {
      const ZA3D_PhysicsRigidBody& locBody = d.myRigidBodies[b];
      for (int s = 0; s < locBody.myStates.Count(); ++s)
        if (strlen(locBody.myStates[s].GetString()) > 4)
          abort();
      if (!locBody.myHull)
        continue;
      const ZA3D_PhysicsHull& h = *locBody.myHull;
      for (int t = 0; t < h.myTriangles.Count(); ++t)
        for (int k = 0; k < 3; ++k)
          if (h.myTriangles[t].myIndices[k] < 0 || h.myTriangles[t].myIndices[k] >= h.myVertices.Count())
            abort();
    }
  }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  KC_CommandLine::Create("-shhh");
  zavfuzz::AbortOnAssert();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  if (aSize > (1u << 20))
    return 0;
  // A block of exactly the input's size, so that any read past it is seen.
  std::vector<uint8_t> locBlock(aData, aData + aSize);
  ZA3D_PhysicsData d;
  const bool locOk = d.ReadFromMemory(locBlock.data(), uint32_t(locBlock.size()));
  zavfuzz::Count("physics block", locOk);
  if (!locOk)
  {
    if (d.myRigidBodies.Count() || d.myJoints.Count() || d.myExplosions.Count() || d.myRagDolls.Count() ||
        d.myRepdValue != 1)
      abort();
    return 0;
  }
  locCheckBodies(d);
  const int locBodies = d.myRigidBodies.Count(), locJoints = d.myJoints.Count();
  if (!d.ReadFromMemory(locBlock.data(), uint32_t(locBlock.size())) || d.myRigidBodies.Count() != 2 * locBodies ||
      d.myJoints.Count() != 2 * locJoints)
    abort();
  d.FreeCollisionData();
  return 0;
}
