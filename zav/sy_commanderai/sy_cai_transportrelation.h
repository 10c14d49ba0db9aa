// One transporter of a platoon carrying one squad of the same platoon: who
// carries whom, where the squad is to be set down and how far the transport
// has got (0 loading, 1 driving, 2 unloading, 3 done, 4 aborted).
#pragma once

#include "cai_assert.h"
#include "kc_vector3f.h"

#include <cstdint>

struct SY_CAI_TransportRelation
{
  enum State
  {
    LOADING = 0,
    DRIVING = 1,
    UNLOADING = 2,
    DONE = 3,
    ABORTED = 4,
  };

  SY_CAI_TransportRelation();

  // Fills a made relation in one step: intact, ordered at aNow.
  void Fill(int aTransporterId, const CAI_GrowingArray<uint16_t>& someCarriedIds, const KC_Vector3f& aPosition,
            int aSquadId, float aNow);

  int myTransporterId;
  // Ids of the carried units.
  CAI_GrowingArray<uint16_t> myTransportedUnitIds;
  int myTransportedSquadId;
  KC_Vector3f myTransportPosition;
  int myTransportState;
  bool myTransportIsIntact;
  int myTransporterLastUpdateHealth;
  // When the relation was made or the load order last repeated.
  float myCreationTime;
};
