/*
 * Gives the water object's destructor its one out-of-line definition, an empty body.
 */
#include "zavp_gameobject_water.h"

ZAVP_GameObject_Water::~ZAVP_GameObject_Water() {}
