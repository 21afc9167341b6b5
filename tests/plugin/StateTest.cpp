/*
 * Checks saving and loading of the plug-in's state through host/ instances: the exact chunk a
 * fresh or edited instance writes, exact round trips into a second instance, streams that move one
 * byte at a time or fail, and which malformed blocks are refused. chunk() builds test blocks byte
 * by byte with ChunkWriter, and nameOf() reads the name back out of a saved block, so expectations
 * are compared as whole byte vectors. Each refusal is checked by saving before and after the load
 * and by counting the host's rescan and callback requests.
 */
#include "PluginFixture.h"

#include <algorithm>
#include <cstring>
#include <random>

using namespace plugintest;

namespace {

// A chunk as the plug-in lays it out: int32 version, int32 count, count doubles, int8 length, name.
struct ChunkWriter {
   std::vector<uint8_t> bytes;
   // Appends the value's raw bytes in the machine's own byte order; put<int32_t>(1) adds four
   // bytes, a double eight.
   template <typename T> ChunkWriter& put(T value) {
      const auto* p = reinterpret_cast<const uint8_t*>(&value);
      bytes.insert(bytes.end(), p, p + sizeof(value));
      return *this;
   }
   // Adds the text's bytes with no length and no terminator; the length byte is put separately, so
   // the two can disagree on purpose.
   ChunkWriter& text(const std::string& s) {
      bytes.insert(bytes.end(), s.begin(), s.end());
      return *this;
   }
};

// The version is always 1 and count is written as given, whatever the number of values that
// follow, so blocks announcing more or fewer values than they hold can be built. A negative
// nameLength leaves out both the length byte and the name; otherwise the length byte is written
// and name is appended whatever its size.
std::vector<uint8_t> chunk(int32_t count, const std::vector<double>& values, int nameLength,
                           const std::string& name) {
   ChunkWriter w;
   w.put<int32_t>(1).put<int32_t>(count);
   for (double v : values)
      w.put(v);
   if (nameLength >= 0)
      w.put(static_cast<uint8_t>(nameLength)).text(name);
   return w.bytes;
}

// Values every parameter can hold exactly in single precision, all different from the defaults.
std::vector<double> distinctValues(double offset = 0.0) {
   std::vector<double> v;
   for (int i = 0; i < kParamCount; ++i)
      v.push_back(static_cast<double>(static_cast<float>(0.03125 * (i + 1) + offset)));
   return v;
}

std::string nameOf(const std::vector<uint8_t>& saved) {
   // Skips the 8 header bytes and kParamCount doubles, then the length byte, and takes everything
   // to the end as the name; for the 152-byte fresh chunk that is the 7 bytes of "Default".
   const size_t at = 8 + 8 * static_cast<size_t>(kParamCount);
   return std::string(saved.begin() + static_cast<long>(at) + 1, saved.end());
}

// The values a fresh instance saves, in id order; cases that apply fewer than all values expect
// these in the rest.
const std::vector<double> kInitialValues = {0.5, 0, 0, 0, 0, 0, 0.5, 0, 0, 0.5, 0.5, 0.5, 0.5, 0, 0, 0, 0};

} // namespace

class State : public PluginTest {
protected:
   // EXPECT rather than ASSERT, so a failed save returns the empty vector and the test goes on.
   std::vector<uint8_t> save() {
      std::vector<uint8_t> out;
      EXPECT_TRUE(plugin->saveState(out));
      return out;
   }
   // Sends value i to parameter id i and flushes them outside processing; whatever output events
   // the flush emits are dropped with out.
   void setAll(const std::vector<double>& values) {
      host::InputEvents events;
      for (size_t i = 0; i < values.size(); ++i)
         events.push(host::InputEvents::paramValue(static_cast<clap_id>(i), values[i]));
      host::OutputEvents out;
      plugin->flush(events, out);
   }
   std::string presetName() { return nameOf(save()); }
};

TEST_F(State, FreshInstanceSavesVersionCountDefaultsAndName) {
   // 4 + 4 + 17 × 8 + 1 + 7 = 152 bytes: version, count, the values, the length byte and
   // "Default".
   EXPECT_EQ(save(), chunk(17, kInitialValues, 7, "Default"));
   EXPECT_EQ(save().size(), 152u);
}

TEST_F(State, SaveThenLoadIntoAnotherInstanceIsExact) {
   setAll(distinctValues());
   // Count 0 applies no values and only replaces the name, so the values set just before remain
   // for the save.
   ASSERT_TRUE(plugin->loadState(chunk(0, {}, 9, "My preset")));
   const std::vector<uint8_t> saved = save();

   host::Host otherHost;
   // A second instance under its own host shows the saved bytes carry everything, not whatever the
   // first instance kept.
   host::PluginInstance other(library(), otherHost, kPluginId);
   ASSERT_TRUE(other.ok());
   ASSERT_TRUE(other.loadState(saved));
   for (int i = 0; i < kParamCount; ++i)
      EXPECT_EQ(other.paramValue(static_cast<clap_id>(i)), distinctValues()[static_cast<size_t>(i)]) << i;
   std::vector<uint8_t> again;
   ASSERT_TRUE(other.saveState(again));
   // Saving what was loaded must give the identical bytes, so load and save are exact inverses for
   // a full chunk.
   EXPECT_EQ(again, saved);
   EXPECT_EQ(nameOf(again), "My preset");
}

// Streams may move fewer bytes than asked, down to one per call.
TEST_F(State, StreamsMovingOneByteAtATimeCarryTheWholeChunk) {
   setAll(distinctValues());
   const std::vector<uint8_t> whole = save();
   std::vector<uint8_t> trickled;
   ASSERT_TRUE(plugin->saveState(trickled, 1));
   EXPECT_EQ(trickled, whole);

   host::Host otherHost;
   host::PluginInstance other(library(), otherHost, kPluginId);
   ASSERT_TRUE(other.loadState(whole, 1));
   std::vector<uint8_t> loaded;
   ASSERT_TRUE(other.saveState(loaded));
   EXPECT_EQ(loaded, whole);
}

// A stream that never takes a byte, or reports an error, fails the save in bounded time.
TEST_F(State, SaveFailsOnAStreamThatTakesNothingOrErrs) {
   struct Stream {
      int64_t answer;
      int calls = 0;
   };
   // Three answers: 0 bytes taken, -1 for an error, and 100000, more than any chunk holds. Each
   // must fail the save, and the call limit catches a retry loop on a stream that never
   // progresses.
   for (int64_t answer : {int64_t{0}, int64_t{-1}, int64_t{100000}}) {
      Stream s{answer};
      clap_ostream_t stream{&s, [](const clap_ostream_t* st, const void*, uint64_t) -> int64_t {
                               auto* self = static_cast<Stream*>(st->ctx);
                               ++self->calls;
                               return self->answer;
                            }};
      EXPECT_FALSE(plugin->state()->save(plugin->plugin(), &stream)) << "answer " << answer;
      EXPECT_LE(s.calls, 1000) << "answer " << answer;
   }
}

// A block that is not a whole chunk of ours fails and changes nothing.
TEST_F(State, BlocksThatAreNotWholeChunksAreRefusedAndChangeNothing) {
   const std::vector<double> v = distinctValues();
   const std::vector<uint8_t> full = chunk(17, v, 4, "Gone");
   // Fixed seeds make the 1 MiB blocks the same on every run.
   const auto randomBlock = [](uint32_t seed) {
      std::mt19937 random(seed);
      std::vector<uint8_t> block(1 << 20);
      for (uint8_t& byte : block)
         byte = static_cast<uint8_t>(random());
      return block;
   };
   const auto withVersion = [&](int32_t version) {
      std::vector<uint8_t> c = full;
      std::memcpy(c.data(), &version, sizeof(version));
      return c;
   };
   // The correct 149-byte chunk padded with zeros past 1 MiB: the whole stream is refused, not
   // just its tail.
   const auto followedBy = [&](size_t extra) {
      std::vector<uint8_t> c = full;
      c.resize(c.size() + extra, 0);
      return c;
   };
   const struct {
      const char* name;
      std::vector<uint8_t> block;
   } cases[] = {
       {"empty", {}},
       {"version only", {1, 0, 0, 0}},
       {"seven bytes", {full.begin(), full.begin() + 7}},
       {"1 MiB of random bytes, seed 1", randomBlock(1)},
       {"1 MiB of random bytes, seed 2", randomBlock(2)},
       {"1 MiB of random bytes, seed 3", randomBlock(3)},
       {"version 0", withVersion(0)},
       {"version 2", withVersion(2)},
       {"version -1", withVersion(-1)},
       {"count 17, sixteen values", chunk(17, {v.begin(), v.end() - 1}, -1, "")},
       {"count 3, two values", chunk(3, {v.begin(), v.begin() + 2}, -1, "")},
       {"count 20, sixteen values", chunk(20, {v.begin(), v.end() - 1}, -1, "")},
       {"name announced longer than the block", chunk(17, v, 10, "short")},
       {"name length with no name byte after it", chunk(17, v, 10, "")},
       {"count 0, name cut short", chunk(0, {}, 5, "abc")},
       {"a whole chunk in a stream longer than 1 MiB", followedBy(1 << 20)},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      host::Host caseHost;
      // A fresh instance per case, so a load that did change something cannot leak into the next
      // case.
      host::PluginInstance fresh(library(), caseHost, kPluginId);
      ASSERT_TRUE(fresh.ok());
      std::vector<uint8_t> before;
      ASSERT_TRUE(fresh.saveState(before));
      EXPECT_FALSE(fresh.loadState(c.block));
      std::vector<uint8_t> after;
      ASSERT_TRUE(fresh.saveState(after));
      EXPECT_EQ(after, before);
      // Besides unchanged bytes, a refusal must not ask the host to rescan values nor request a
      // callback.
      EXPECT_EQ(caseHost.rescanCount(CLAP_PARAM_RESCAN_VALUES), 0);
      EXPECT_EQ(caseHost.callbackRequests(), 0);
   }
}

// Chunks that hold everything they announce apply, whatever their count; the count rules place the
// name: after min(count, 17) values, at offset 8 for a count under 1.
TEST_F(State, WholeChunksOfAnyCountApplyWhatTheyHold) {
   const std::vector<double> v = distinctValues();
   const auto first = [&](size_t n) {
      return std::vector<double>(v.begin(), v.begin() + static_cast<long>(n));
   };
   // expect(3) is kInitialValues with its first three entries replaced from distinctValues, what a
   // count-3 chunk can set.
   const auto expect = [&](size_t n) {
      std::vector<double> e = kInitialValues;
      std::copy(v.begin(), v.begin() + static_cast<long>(n), e.begin());
      return e;
   };
   const struct {
      const char* name;
      std::vector<uint8_t> chunk;
      std::vector<double> values;
      std::string presetName;
   } cases[] = {
       {"count 17 as written", chunk(17, v, 4, "name"), expect(17), "name"},
       {"count 3, name after the third value", chunk(3, first(3), 3, "abc"), expect(3), "abc"},
       {"count 3 without a name byte", chunk(3, first(3), -1, ""), expect(3), "Default"},
       {"count 0, name at offset 8", chunk(0, {}, 2, "xy"), kInitialValues, "xy"},
       {"count 0, eight bytes", chunk(0, {}, -1, ""), kInitialValues, "Default"},
       {"negative count, name at offset 8", chunk(-5, {}, 2, "xy"), kInitialValues, "xy"},
       {"most negative count", chunk(INT32_MIN, {}, 1, "z"), kInitialValues, "z"},
       // A count above 17 still puts the name after the seventeenth value.
       {"count 20", chunk(20, v, 4, "name"), expect(17), "name"},
       {"name length 0 keeps the name", chunk(17, v, 0, ""), expect(17), "Default"},
       {"name length 200 (negative) keeps the name", chunk(17, v, 200, std::string(200, 'n')), expect(17),
        "Default"},
       {"144 bytes: values, no name byte", chunk(17, v, -1, ""), expect(17), "Default"},
       {"bytes after the name are not looked at", chunk(17, v, 3, "abcdef"), expect(17), "abc"},
   };
   // Length 200 read as a signed byte is -56, which like 0 leaves the name as it was; length 3
   // over "abcdef" gives "abc".
   for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      host::PluginInstance fresh(library(), host, kPluginId);
      ASSERT_TRUE(fresh.loadState(c.chunk));
      std::vector<uint8_t> saved;
      ASSERT_TRUE(fresh.saveState(saved));
      for (int i = 0; i < kParamCount; ++i)
         EXPECT_EQ(fresh.paramValue(static_cast<clap_id>(i)), c.values[static_cast<size_t>(i)])
             << "param " << i;
      EXPECT_EQ(nameOf(saved), c.presetName);
   }
}

// A zero byte ends the name's text; the rest of the announced length is kept as zero bytes.
TEST_F(State, ZeroByteInsideTheNameEndsItsText) {
   // Count 0 puts the length byte at offset 8; the five name bytes "ab", 0, "cd" come back as "ab"
   // and three zero bytes, still five long.
   ASSERT_TRUE(plugin->loadState(chunk(0, {}, 5, std::string("ab\0cd", 5))));
   EXPECT_EQ(presetName(), std::string("ab\0\0\0", 5));
}

// Of the proper prefixes of a saved 152-byte chunk only the 144 bytes of the values stand: without a
// name byte the name stays. Every other prefix misses values or name bytes and changes nothing.
TEST_F(State, EveryProperPrefixOfASavedChunkIsRefusedButTheValuesAlone) {
   ASSERT_TRUE(plugin->loadState(chunk(17, distinctValues(0.25), 4, "Base")));
   // The baseline differs from full in every value and in the name, so any partial apply shows as
   // a change.
   const std::vector<uint8_t> baseline = save();
   const std::vector<uint8_t> full = chunk(17, distinctValues(), 7, "Default");
   ASSERT_EQ(full.size(), 152u);
   // Lengths 0 to 151; at 144 the block ends right after the seventeenth value, before the length
   // byte.
   for (size_t length = 0; length < full.size(); ++length) {
      SCOPED_TRACE(length);
      const bool stands = length == 144;
      EXPECT_EQ(plugin->loadState({full.begin(), full.begin() + static_cast<long>(length)}), stands);
      if (stands) {
         // The 144-byte prefix takes the values but keeps the name "Base"; the baseline is then
         // reloaded so the check below holds for every length.
         EXPECT_EQ(save(), chunk(17, distinctValues(), 4, "Base"));
         ASSERT_TRUE(plugin->loadState(baseline));
      }
      EXPECT_EQ(save(), baseline);
   }
}

// A stream that fails part-way gives nothing to apply: what arrived before the error is dropped.
TEST_F(State, AStreamReadErrorFailsTheLoadAndChangesNothing) {
   struct Stream {
      const std::vector<uint8_t>* bytes;
      size_t errorAt;
      int64_t errorAnswer;
      size_t at = 0;
   };
   // 149 bytes: header, 17 values, a length byte and "Gone".
   const std::vector<uint8_t> whole = chunk(17, distinctValues(), 4, "Gone");
   const struct {
      const char* name;
      size_t errorAt;
      int64_t errorAnswer; // what the failing read returns
   } cases[] = {
       {"error after 40 bytes", 40, -1},
       {"error at the first read", 0, -1},
       {"error after the whole chunk", whole.size(), -1},
       {"a read claiming more than it was asked for", 40, 1 << 20},
   };
   const std::vector<uint8_t> before = save();
   for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      Stream s{&whole, c.errorAt, c.errorAnswer};
      clap_istream_t stream{&s, [](const clap_istream_t* st, void* buffer, uint64_t size) -> int64_t {
                               auto* self = static_cast<Stream*>(st->ctx);
                               // With errorAt 40, five reads of 8 bytes bring at to 40 and the
                               // sixth read returns errorAnswer.
                               if (self->at == self->errorAt)
                                  return self->errorAnswer;
                               // Up to the error, in pieces of at most 8 bytes.
                               const size_t n = std::min<size_t>({size, 8, self->errorAt - self->at});
                               std::memcpy(buffer, self->bytes->data() + self->at, n);
                               self->at += n;
                               return static_cast<int64_t>(n);
                            }};
      EXPECT_FALSE(plugin->state()->load(plugin->plugin(), &stream));
      // The whole-chunk case reads all 149 bytes and still fails, so even a complete chunk
      // followed by a stream error is not applied.
      EXPECT_EQ(s.at, c.errorAt) << "the stream was read up to its error";
      EXPECT_EQ(save(), before);
   }
   EXPECT_EQ(host.rescanCount(CLAP_PARAM_RESCAN_VALUES), 0);
}

// After a load the host is asked to re-read every value (its display and automation would be stale).
TEST_F(State, SuccessfulLoadAsksTheHostToRescanValues) {
   ASSERT_TRUE(plugin->loadState(chunk(17, distinctValues(), 0, "")));
   // One values rescan and no info rescan: a load changes values, not the parameter list.
   EXPECT_EQ(host.rescanCount(CLAP_PARAM_RESCAN_VALUES), 1);
   EXPECT_EQ(host.rescanCount(CLAP_PARAM_RESCAN_INFO), 0);
   // A failed load adds no rescan, so the count stays at 1.
   EXPECT_FALSE(plugin->loadState({1, 2, 3}));
   EXPECT_EQ(host.rescanCount(CLAP_PARAM_RESCAN_VALUES), 1);
}

// A host without the params extension still saves and loads.
class StateWithoutHostParams : public PluginTest {
protected:
   StateWithoutHostParams()
       : PluginTest([] {
            host::HostOptions o;
            o.params = false;
            return o;
         }()) {}
};

TEST_F(StateWithoutHostParams, LoadsWithoutAskingForARescan) {
   ASSERT_TRUE(plugin->loadState(chunk(17, distinctValues(), 3, "abc")));
   // Parameter 16's value shows the load applied; with no params extension on the host no rescan
   // is counted.
   EXPECT_EQ(plugin->paramValue(16), distinctValues()[16]);
   EXPECT_EQ(host.rescanCount(CLAP_PARAM_RESCAN_VALUES), 0);
}
