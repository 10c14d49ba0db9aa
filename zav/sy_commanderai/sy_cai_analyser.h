// Analysers turn the data record's picture into posts on the brain's board
// once per data update; the victory-location analyser rates how the zones of
// the map are held.
#pragma once

#include "sy_cai_blackboard.h"

class SY_CAI_CommanderAI_Data;

class SY_CAI_Analyser
{
public:
  SY_CAI_Analyser();
  virtual ~SY_CAI_Analyser();
  SY_CAI_Analyser(const SY_CAI_Analyser&) = delete;
  SY_CAI_Analyser& operator=(const SY_CAI_Analyser&) = delete;

  virtual void Analyse() = 0;
  bool Init(SY_CAI_Blackboard* aBlackboard, SY_CAI_CommanderAI_Data* aData);

protected:
  SY_CAI_BlackboardHandle* myBlackboard;
  SY_CAI_CommanderAI_Data* myData;
};

class SY_CAI_Analyser_VL : public SY_CAI_Analyser
{
public:
  // Posts a need of type 4 with the held shares of the zones and of the
  // objective zones; nothing without zones.
  void Analyse() override;
};
