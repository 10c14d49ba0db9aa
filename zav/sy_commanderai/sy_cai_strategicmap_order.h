// One order to a commander AI: a human team mate's request from the strategic
// map (defend here, anti-air, tactical aid, artillery, ...) or a mission
// script's hold order. The data record keeps them in myStrategicMapOrders;
// they go into save games with their stripes and kill zones.
#pragma once

#include "cai_assert.h"
#include "kc_vector2f.h"
#include "sy_cai_militarybrain_parameters.h"
#include "syco_persistent.h"

#include <cstdint>

class SY_CAI_StrategicMap_Order : public SYCO_Persistent<SY_CAI_StrategicMap_Order>
{
public:
  // The request kinds of the strategic map.
  enum RequestType
  {
    REQ_SORRY = 0,
    REQ_THANKYOU = 1,
    REQ_ATTENTION = 2,
    REQ_IMGOINGHERE = 3,
    REQ_ADVANCEHERE = 4,
    REQ_DEFENDHERE = 5,
    REQ_CEASEFIRE = 6,
    REQ_NEEDARTILLERY = 7,
    REQ_NEEDANTIAIR = 8,
    REQ_NEEDGROUNDSUPPORT = 9,
    REQ_NEEDAIRSUPPORT = 10,
    REQ_NEEDREPAIRS = 11,
    REQ_TACAID = 12,
    REQ_WRITETOPOS = 13,
  };
  // Kinds of script order.
  enum SpOrderType
  {
    SP_ZONE = 0,
    SP_ZONE_LINE = 1,
    SP_COMMAND_POINT_AREA = 2,
    SP_NONE = 3,
  };
  // The saved image of myMoveAreaZone: a leading word, then x, z and radius.
  enum
  {
    MOVE_AREA_IMAGE_SIZE = 16
  };

  // The key must be free (0 takes the next one); a save game being loaded
  // restores the members and the stripes and kill zones.
  explicit SY_CAI_StrategicMap_Order(uint32_t aKey);
  ~SY_CAI_StrategicMap_Order() override;
  SY_CAI_StrategicMap_Order(const SY_CAI_StrategicMap_Order&) = delete;
  SY_CAI_StrategicMap_Order& operator=(const SY_CAI_StrategicMap_Order&) = delete;

  // Stripes as "SY_CAI_AI_Movestripe", kill zones as "SY_CAI_AI_KillZone",
  // numbered key x 100 + index; false when a number does not fit or the lump
  // refuses a member.
  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

  // Sets the move area and its saved image.
  void SetMoveAreaZone(const SY_CAI_Simple_Zone& aZone);
  const SY_CAI_Simple_Zone& GetMoveAreaZone() const { return myMoveAreaZone; }
  // The saved image of the move area, little-endian words.
  const uint8_t* GetMoveAreaImage() const { return myMoveAreaImage; }
  static void EncodeMoveArea(const SY_CAI_Simple_Zone& aZone, uint8_t anImage[MOVE_AREA_IMAGE_SIZE]);
  static SY_CAI_Simple_Zone DecodeMoveArea(const uint8_t anImage[MOVE_AREA_IMAGE_SIZE]);

  int myOrderType;
  uint8_t mySendingPlayerId;
  int myOrderId;
  int myTargetUnitId;
  KC_Vector2f myPosition;
  float myExpireTime;
  int myWantedRoleHelp;
  bool AcceptIsSent;
  float myExpireTimeForAccept;
  int myOptionalTacAidName;
  bool myIHaveAccepted;
  float myHoldAreaRadius;
  CAI_GrowingArray<SY_CAI_Simple_Zone> myKillZones;
  int mySpOrderType;
  CAI_GrowingArray<KC_Vector2f> myMoveAreaStripes;
  float myMoveAreaStripesWidth;
  bool myUseSpreadOutPositions;
  bool myUseHeightAdv;
  bool myUseFlanking;
  float myObedienceFactor;

private:
  SY_CAI_Simple_Zone myMoveAreaZone;
  uint8_t myMoveAreaImage[MOVE_AREA_IMAGE_SIZE];
};
SYCO_DECLARE_PERSISTENT(SY_CAI_StrategicMap_Order)
