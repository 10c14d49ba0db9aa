// Reading very wide inputs: XML elements with half a million children or two
// hundred thousand attributes, LightWave objects with sixty thousand surfaces
// or one envelope of a hundred and twenty thousand keys. Each should cost time
// in proportion to its size.
#include "kc_xmlparser.h"
#include "kf_lwoobject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
  // A count of 2 gives <root><c i="0"/><c i="1"/></root>: all elements are siblings, so the input
  // is wide and never deeper than two levels.
  std::string locManyChildren(int aCount)
  {
    std::string locText = "<root>";
    for (int i = 0; i < aCount; ++i)
      locText += "<c i=\"" + std::to_string(i) + "\"/>";
    return locText + "</root>";
  }

  // A count of 2 gives <root a0=0 a1=1/>. The values have no quotes, so this input relies on the
  // parser accepting bare values, the last of which runs straight into the closing "/>".
  std::string locManyAttributes(int aCount)
  {
    std::string locText = "<root";
    for (int i = 0; i < aCount; ++i)
      locText += " a" + std::to_string(i) + "=" + std::to_string(i);
    return locText + "/>";
  }

  void locParseXml(benchmark::State& aState, const std::string& aText)
  {
    for (auto _ : aState)
    {
      // Each pass parses a heap copy of its own, so aText is the same for every pass whatever
      // happens to the buffer. The copy has no terminating zero; the length given to Parse is its
      // only bound. Copying is part of the measured time, as is the parser's destruction.
      char* locText = new char[aText.size()];
      memcpy(locText, aText.data(), aText.size());
      KC_XmlParser locParser;
      if (!locParser.Parse(locText, (int)aText.size(), true))
        aState.SkipWithError("the document did not parse");
      benchmark::DoNotOptimize(locParser.GetRoot());
    }
    aState.SetItemsProcessed(aState.iterations() * aState.range(0));
  }

  void BM_XmlChildren(benchmark::State& aState)
  {
    locParseXml(aState, locManyChildren((int)aState.range(0)));
  }
  // The two sizes are a factor of ten apart, so a linear reader takes about ten times as long on
  // the second, while a quadratic one would take about a hundred times. The other pairs below work
  // the same way.
  BENCHMARK(BM_XmlChildren)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);

  void BM_XmlAttributes(benchmark::State& aState)
  {
    locParseXml(aState, locManyAttributes((int)aState.range(0)));
  }
  BENCHMARK(BM_XmlAttributes)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

  // Big-endian fields and chunks of the object format.
  struct Bytes
  {
    std::vector<unsigned char> my;
    Bytes& Tag(const char* aTag)
    {
      // Copies exactly four characters and no terminating zero, so shorter tags must be padded by
      // the caller, as "KEY " is.
      my.insert(my.end(), aTag, aTag + 4);
      return *this;
    }
    Bytes& U2(unsigned aValue)
    {
      // High byte first: 0x1234 becomes 12 34. Bits above the low sixteen are dropped.
      my.push_back((unsigned char)(aValue >> 8));
      my.push_back((unsigned char)aValue);
      return *this;
    }
    Bytes& U4(uint32_t aValue) { return U2(aValue >> 16).U2(aValue & 0xFFFF); }
    Bytes& F4(float aValue)
    {
      // The float's bit pattern is copied, not its value converted: 1.0f is 0x3F800000 and comes
      // out as 3F 80 00 00.
      uint32_t locBits;
      memcpy(&locBits, &aValue, 4);
      return U4(locBits);
    }
    Bytes& Name(const std::string& aName)
    {
      my.insert(my.end(), aName.begin(), aName.end());
      my.push_back(0);
      // Pads to an even length: "s0" takes three bytes with its zero and gets a fourth, while ""
      // becomes two zeros. The test looks at the whole buffer, so it pads correctly only when the
      // name starts at an even offset.
      if (my.size() & 1)
        my.push_back(0);
      return *this;
    }
    Bytes& Chunk(const char* aTag, const Bytes& aBody, bool aShortSize = false)
    {
      Tag(aTag);
      // The short form holds body sizes up to 65535; it is used here for keys, whose bodies are
      // eight bytes.
      if (aShortSize)
        U2((unsigned)aBody.my.size());
      else
        U4((uint32_t)aBody.my.size());
      my.insert(my.end(), aBody.my.begin(), aBody.my.end());
      // The pad byte keeps the next chunk at an even offset and is not counted in the size written
      // above.
      if (aBody.my.size() & 1)
        my.push_back(0);
      return *this;
    }
  };

  std::vector<unsigned char> locForm(const Bytes& someChunks)
  {
    Bytes locBody;
    // The type tag belongs to the FORM's body, so the FORM's size is the chunks' total plus four.
    locBody.Tag("LWO2");
    locBody.my.insert(locBody.my.end(), someChunks.my.begin(), someChunks.my.end());
    return Bytes().Chunk("FORM", locBody).my;
  }

  void locLoadLwo(benchmark::State& aState, const std::vector<unsigned char>& aFile)
  {
    for (auto _ : aState)
    {
      KF_LwoObject* o = KF_LoadLwoObjectFromMemory(aFile.data(), (uint32_t)aFile.size(), nullptr, nullptr);
      if (!o)
        aState.SkipWithError("the object did not load");
      // Freeing is inside the loop, so the measured time covers building the object and taking it
      // down.
      KF_FreeLwoObject(o);
    }
    aState.SetItemsProcessed(aState.iterations() * aState.range(0));
  }

  void BM_LwoSurfaces(benchmark::State& aState)
  {
    Bytes locChunks;
    // Each surface has a unique name followed by an empty second one. For i = 0 the body is 4 + 2
    // = 6 bytes and the chunk 14 with its header.
    for (int i = 0; i < aState.range(0); ++i)
      locChunks.Chunk("SURF", Bytes().Name("s" + std::to_string(i)).Name(""));
    locLoadLwo(aState, locForm(locChunks));
  }
  BENCHMARK(BM_LwoSurfaces)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

  void BM_LwoEnvelopeKeys(benchmark::State& aState)
  {
    Bytes locEnvelope;
    locEnvelope.U2(1);
    // A key takes 14 bytes: tag 4, short size 2, two floats 8. With 120000 keys the envelope's
    // body is 1680002 bytes, far beyond a two-byte size, so the ENVL chunk around it uses the
    // four-byte form.
    for (int i = 0; i < aState.range(0); ++i)
      locEnvelope.Chunk("KEY ", Bytes().F4((float)i).F4((float)i), true);
    locLoadLwo(aState, locForm(Bytes().Chunk("ENVL", locEnvelope)));
  }
  BENCHMARK(BM_LwoEnvelopeKeys)->Arg(12000)->Arg(120000)->Unit(benchmark::kMillisecond);
}
