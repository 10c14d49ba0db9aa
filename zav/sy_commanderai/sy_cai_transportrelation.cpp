/*
 * Sets up a transport relation in two stages: the constructor leaves it unassigned, with ids and
 * position at -1, and Fill then names the transporter, its cargo and the goal.
 */
#include "sy_cai_transportrelation.h"

SY_CAI_TransportRelation::SY_CAI_TransportRelation()
  : myTransporterId(-1),
    myTransportedUnitIds(0, 2),
    myTransportedSquadId(-1),
    myTransportPosition(-1, -1, -1),
    myTransportState(LOADING),
    myTransportIsIntact(false),
    myTransporterLastUpdateHealth(0),
    myCreationTime(0)
{
}

void SY_CAI_TransportRelation::Fill(int aTransporterId, const CAI_GrowingArray<uint16_t>& someCarriedIds,
                                    const KC_Vector3f& aPosition, int aSquadId, float aNow)
{
  myTransporterId = aTransporterId;
  myTransportedUnitIds.RemoveAll();
  myTransportedUnitIds.Reinit(someCarriedIds.Count() > 0 ? someCarriedIds.Count() : 1, 2);
  for (uint16_t locId : someCarriedIds)
    myTransportedUnitIds.Add(locId);
  myTransportPosition = aPosition;
  myTransportedSquadId = aSquadId;
  // State and health are not touched here, so LOADING comes from the constructor.
  myTransportIsIntact = true;
  myCreationTime = aNow;
}
