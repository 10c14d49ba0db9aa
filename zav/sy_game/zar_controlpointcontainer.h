// Crewed positions: a container of eight seats, each at a fixed offset from
// the host and of a seat type. Boarding units take a seat (their preferred
// type first), are placed at it and turn with the host, stay visible, and
// fire the host's weapon whose slot id is their seat number. The position is
// claimable: whoever boards owns it.
#pragma once

#include "zar_container.h"

class ZAR_ControlPointContainer : public ZAR_Container
{
public:
  enum
  {
    NUM_SEATS = 8,
    NO_SEAT_UNIT = 512,
  };
  struct Seat
  {
    KC_Vector3f myOffset;
    uint32_t myType;
    uint16_t myUnit;
  };

  ZAR_ControlPointContainer(ZAR_Unit* aHost, uint32_t aKey, ZAR_PlayerContainer* somePlayers);
  // Reads the seats and the container type from the record; always true.
  bool Init(const Zek* aRecord);

  void ParasiteNotify(int) override {}
  void OnHostRestored() override {}
  void OnHostInitialized(bool) override {}
  bool ReloadFromType() override { return true; }
  void DelayTimers(float) override {}
  bool ParasiteUpdate() override;

  bool SeatAttackPosition(ZAR_Unit* aPassenger, const KC_Vector3f& aPosition) override;
  bool SeatAttackUnit(ZAR_Unit* aPassenger, const ZAR_Unit* aTarget) override;
  bool SeatAttackUnits(ZAR_Unit* aPassenger, const uint16_t* someAgentIds, int aCount, bool aForceFireFlag) override;
  bool AllSeatsAttackUnits(const uint16_t* someAgentIds, int aCount, bool aForceFireFlag) override;
  bool SetPassengersFireBehaviour(int aBehaviour) override;
  bool CanLoad(const ZAR_Unit* aUnit) const override;
  bool IsClosed() const override;
  bool AllSeatsAttackPosition(const KC_Vector3f& aPosition) override;
  bool AllSeatsAttackUnit(const ZAR_Unit* aTarget) override;
  bool IsControlPointContainer() const override { return true; }
  void StopPassengers() override;
  void SetPassengerInside(ZAR_Unit* aUnit, bool anExitingFlag) override;
  void SyncPassengers() override;
  bool CloseEnoughToEnter(ZAR_Unit* aUnit) override;
  void SetPassengerHidden(ZAR_Unit*, bool) override {}

  // Empties every seat whose unit is gone or no longer carried.
  void FreeStaleSeats();
  const Seat& GetSeat(int anIndex) const { return mySeats[anIndex]; }
  bool IsMoveable() const { return myIsMoveableFlag; }

private:
  Seat mySeats[NUM_SEATS];
  bool myIsMoveableFlag;
};
