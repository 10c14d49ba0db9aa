/*
 * Keeps unread bytes packed at the front of the receive buffer: ConsumeData shifts the rest down,
 * so readers start at myData and a receiver appends at myDataLength.
 */
#include "kn_connection.h"

#include <cstring>

KN_Connection::KN_Connection() : myDataLength(0), myStatus(STATUS_FAILED) { memset(myData, 0, sizeof(myData)); }

KN_Connection::~KN_Connection() {}

void KN_Connection::ConsumeData(int aCount)
{
  if (aCount <= 0)
    return;
  int locCount = aCount < myDataLength ? aCount : myDataLength;
  memmove(myData, myData + locCount, (size_t)(myDataLength - locCount));
  myDataLength -= locCount;
  memset(myData + myDataLength, 0, (size_t)(RECEIVE_BUFFER_SIZE - myDataLength));
}

bool KN_Connection::GetLocalAddress(NET_Address*) { return false; }
