/*
 * Gives the height memento its sample buffer, which AllocateHeights makes separately so that a
 * failed allocation returns false instead of throwing.
 */
#include "memento.h"

#include <new>

HeightmapMemento::HeightmapMemento(Command* aCommand, int aNrOfHeights)
  : Memento(aCommand), myNrOfHeights(aNrOfHeights > 0 ? aNrOfHeights : 0), myHeights(nullptr)
{
}

HeightmapMemento::~HeightmapMemento()
{
  delete[] myHeights;
}

bool HeightmapMemento::AllocateHeights()
{
  delete[] myHeights;
  myHeights = myNrOfHeights > 0 ? new (std::nothrow) uint16_t[(size_t)myNrOfHeights] : nullptr;
  return myHeights != nullptr;
}
