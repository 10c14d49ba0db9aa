/*
 * Gives the listener interface its virtual destructor, which frees nothing itself.
 */
#include "kp_listener.h"

KP_Listener::~KP_Listener()
{
}
