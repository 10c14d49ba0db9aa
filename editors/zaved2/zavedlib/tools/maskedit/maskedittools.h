// The painting tools of masks and detail overrides, for the facade's tool
// table: one include for both factories.
#pragma once

#include "detailtextureedittool.h"
#include "maskedittool.h"
