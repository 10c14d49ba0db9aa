// The base that gives a game object or a type its numeric id (the Adler-32
// sum of its name, or a position in a list). T is int or unsigned int.
#pragma once

template <class T>
class SYCO_Named
{
public:
  explicit SYCO_Named(T anId) : myId(anId) {}
  T GetId() const { return myId; }
  void SetId(T anId) { myId = anId; }
  bool IsId(T anId) const { return myId == anId; }

protected:
  T myId;
};
