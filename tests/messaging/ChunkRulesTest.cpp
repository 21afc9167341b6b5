// One rule for every road a state chunk takes into the instance: the host's state load, the component
// chunk of a VST3 preset file and the chunk of a VST 2 preset. A chunk of ours is applied whole; any
// other block is refused and changes nothing the host or the editor can see.
#include "MessagingFixture.h"

#include "scorchwire-presetformat.h"

#include <cstring>
#include <random>

using namespace messagingtest;

namespace {

// version, count, the values, then (nameLength >= 0) the name-length byte and the name's bytes.
std::vector<uint8_t> chunk(int32_t version, int32_t count, const std::vector<double>& values, int nameLength,
                           const std::string& name) {
   std::vector<uint8_t> bytes(8);
   std::memcpy(bytes.data(), &version, 4);
   std::memcpy(bytes.data() + 4, &count, 4);
   for (double v : values) {
      const auto* p = reinterpret_cast<const uint8_t*>(&v);
      bytes.insert(bytes.end(), p, p + 8);
   }
   if (nameLength >= 0) {
      bytes.push_back(static_cast<uint8_t>(nameLength));
      bytes.insert(bytes.end(), name.begin(), name.end());
   }
   return bytes;
}

template <typename T> void put(std::vector<uint8_t>& bytes, T value) {
   const auto* p = reinterpret_cast<const uint8_t*>(&value);
   bytes.insert(bytes.end(), p, p + sizeof(value));
}

// A VST3 preset file laid out as the editor writes it, around any component chunk.
std::vector<uint8_t> vst3File(const std::vector<uint8_t>& component) {
   const auto size = static_cast<int64_t>(component.size());
   std::vector<uint8_t> bytes;
   const auto text = [&](const char* t) { bytes.insert(bytes.end(), t, t + std::strlen(t)); };
   text(vst3preset::kHeaderId);
   put<int32_t>(bytes, 1);
   text(vst3preset::kClassId);
   put<int64_t>(bytes, 80 + size);
   bytes.insert(bytes.end(), component.begin(), component.end());
   put<int32_t>(bytes, 3);
   bytes.resize(bytes.size() + 28, 0);
   text("List");
   put<int32_t>(bytes, 2);
   text(vst3preset::kComponentId);
   put<int64_t>(bytes, 48);
   put<int64_t>(bytes, size);
   text("Cont");
   put<int64_t>(bytes, 48 + size);
   put<int64_t>(bytes, 32);
   return bytes;
}

std::vector<uint8_t> randomBlock(uint32_t seed) {
   std::mt19937 random(seed);
   std::vector<uint8_t> block(1 << 20);
   for (uint8_t& byte : block)
      byte = static_cast<uint8_t>(random());
   return block;
}

const std::vector<double> kValues = distinctValues();

std::vector<double> firstValues(size_t n) {
   return {kValues.begin(), kValues.begin() + static_cast<long>(n)};
}

struct ChunkCase {
   const char* name;
   std::vector<uint8_t> chunk;
   size_t valuesApplied; // parameters 0 … valuesApplied - 1 take kValues; none when refused
   bool accepted;
};

const std::vector<ChunkCase>& chunkCases() {
   static const std::vector<ChunkCase> cases = {
       {"as the program writes it", chunk(1, 17, kValues, 5, "Saved"), 17, true},
       {"count 3 holding three values", chunk(1, 3, firstValues(3), 3, "abc"), 3, true},
       {"count 20: seventeen values, then the name", chunk(1, 20, kValues, 2, "xy"), 17, true},
       {"count 0: the name at offset 8", chunk(1, 0, {}, 2, "xy"), 0, true},
       {"144 bytes: no name byte", chunk(1, 17, kValues, -1, ""), 17, true},
       {"1 MiB of random bytes", randomBlock(14), 0, false},
       {"version 2", chunk(2, 17, kValues, 5, "Saved"), 0, false},
       {"a value missing", chunk(1, 17, firstValues(16), -1, ""), 0, false},
       {"name bytes missing", chunk(1, 17, kValues, 7, "Defa"), 0, false},
       {"name byte and no name", chunk(1, 17, kValues, 7, ""), 0, false},
       {"seven bytes", {1, 0, 0, 0, 17, 0, 0}, 0, false},
   };
   return cases;
}

} // namespace

class ChunkRules : public MessagingTest {
protected:
   void SetUp() override { editor = &rig.openEditor(); }
   // Each case starts from values and a name of its own, with everything the editor was sent taken.
   void prepare() {
      rig.setValues(distinctValues(0.25));
      editor->wrapper.sendBinaryMessage("changepresetname", "Before", 6);
      rig.host.runLoopOnce(0);
      rig.flush();
      editor->idle();
      rig.record = {};
      before = rig.state();
      beforeValues = rig.values();
      dirtyBefore = rig.host.markDirtyCount();
      rescansBefore = rig.host.rescanCount(CLAP_PARAM_RESCAN_VALUES);
   }

   // What the host and the editor see after the road took c's chunk, given the road's answer.
   void expectOutcome(const ChunkCase& c, bool answer) {
      EXPECT_EQ(answer, c.accepted);
      std::vector<double> expected = beforeValues;
      std::copy(kValues.begin(), kValues.begin() + static_cast<long>(c.valuesApplied), expected.begin());
      EXPECT_EQ(rig.values(), c.accepted ? expected : beforeValues);
      if (c.accepted)
         return;
      EXPECT_EQ(rig.state(), before) << "the name is kept too";
      EXPECT_EQ(rig.host.rescanCount(CLAP_PARAM_RESCAN_VALUES), rescansBefore);
      EXPECT_EQ(rig.host.markDirtyCount(), dirtyBefore);
      rig.host.runLoopOnce(0);
      rig.flush();
      editor->idle();
      EXPECT_TRUE(rig.record.parameters.empty()) << "the editor's controls stay";
      EXPECT_TRUE(rig.record.presetNames.empty()) << "the editor's name stays";
   }

   FakeEditor* editor = nullptr;
   std::vector<uint8_t> before;
   std::vector<double> beforeValues;
   int dirtyBefore = 0;
   int rescansBefore = 0;
   TempDir dir;
};

TEST_F(ChunkRules, TheHostsStateLoadAppliesOnlyChunksOfOurs) {
   for (const ChunkCase& c : chunkCases()) {
      SCOPED_TRACE(c.name);
      prepare();
      expectOutcome(c, rig.plugin->loadState(c.chunk));
   }
}

TEST_F(ChunkRules, AVst3PresetAppliesOnlyAComponentChunkOfOurs) {
   for (const ChunkCase& c : chunkCases()) {
      SCOPED_TRACE(c.name);
      prepare();
      const std::string path = dir.file("Loaded.vstpreset");
      writeFile(path, vst3File(c.chunk));
      bool answer = false;
      captureStdout([&] {
         answer = rig.instance->processMessage(MessageType::BinaryMessage, "loadvst3preset", 0.0f,
                                               static_cast<int64_t>(path.size()), path.data());
      });
      expectOutcome(c, answer);
   }
}

// The answer says whether the chunk was applied (the editor does not act on it).
TEST_F(ChunkRules, AVst2ChunkIsAppliedOnlyWhenItIsAChunkOfOurs) {
   for (const ChunkCase& c : chunkCases()) {
      SCOPED_TRACE(c.name);
      prepare();
      expectOutcome(c, rig.instance->processMessage(MessageType::BinaryMessage, "setchunkvst2", 0.0f,
                                                    static_cast<int64_t>(c.chunk.size()), c.chunk.data()));
   }
}
