/*
 * Counts references atomically and deletes the handle with the last one.
 */
#include "kp_object.h"

#include "kt_threadingtools.h"

KP_Object::~KP_Object()
{
}

int KP_Object::AddRef()
{
  return KT_ThreadingTools::AtomicIncrement(&myRefCount);
}

int KP_Object::Release()
{
  // The count is kept in a local because the object may already be deleted at the return.
  const int locCount = KT_ThreadingTools::AtomicDecrement(&myRefCount);
  if (locCount <= 0)
    delete this;
  return locCount;
}
