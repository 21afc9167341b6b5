/*
 * Checks how the instance answers editor commands sent through processMessage: fetching and
 * changing the preset name and where that name sits in the state chunk, keeping the preset index,
 * handing over the state chunk, feeding the scope and peaks, ignoring commands it does not handle,
 * applying VST 2 chunks and telling the host of changes it did not make. The helpers build a state
 * chunk by hand, take a saved state from a separate Rig, and read the name from the tail of a
 * state. Each test opens an editor on the fixture's rig, sends commands directly or through the
 * editor's wrapper, then compares what rig.record, the state and the host show.
 */
#include "MessagingFixture.h"

#include <cmath>
#include <cstring>
#include <functional>

using namespace messagingtest;

namespace {

// Layout is an int32 version of 1, the int32 count as given (not checked against values.size()), 8
// bytes per value in memory order, then a length byte and the name's bytes; a name of 300 bytes
// would get a length byte of 44.
std::vector<uint8_t> stateChunk(int32_t count, const std::vector<double>& values, const std::string& name) {
   std::vector<uint8_t> bytes(8);
   const int32_t version = 1;
   std::memcpy(bytes.data(), &version, 4);
   std::memcpy(bytes.data() + 4, &count, 4);
   for (double v : values) {
      const auto* p = reinterpret_cast<const uint8_t*>(&v);
      bytes.insert(bytes.end(), p, p + 8);
   }
   bytes.push_back(static_cast<uint8_t>(name.size()));
   bytes.insert(bytes.end(), name.begin(), name.end());
   return bytes;
}

// A separate Rig keeps the fixture's rig untouched, so only the returned bytes carry the values.
std::vector<uint8_t> stateOf(const std::vector<double>& values) {
   Rig source;
   source.setValues(values);
   return source.state();
}

// The name starts after the 8-byte header and 8 bytes per parameter, one length byte on.
std::string nameInState(const std::vector<uint8_t>& state) {
   const size_t at = 8 + 8 * kParamCount;
   // The length byte must equal the bytes left, so any byte after the name fails this check.
   EXPECT_EQ(state.at(at), state.size() - at - 1) << "length byte";
   return std::string(state.begin() + at + 1, state.end());
}

} // namespace

class EditorCommands : public MessagingTest {
protected:
   // The float argument is always 0; for binary messages intValue carries the byte count of data.
   bool send(MessageType type, const char* command, int64_t intValue = 0, const void* data = nullptr) {
      return rig.instance->processMessage(type, command, 0.0f, intValue, data);
   }
   bool sendBytes(const char* command, const std::string& bytes) {
      return send(MessageType::BinaryMessage, command, static_cast<int64_t>(bytes.size()), bytes.data());
   }
};

TEST_F(EditorCommands, PresetNameIsFetchedAndChangedAndTheNextStateChunkCarriesIt) {
   FakeEditor& editor = rig.openEditor();
   EXPECT_TRUE(send(MessageType::IntMessage, "getpresetname", 1));
   // The record starts empty, so exactly one reply holding the current name is expected.
   EXPECT_EQ(rig.record.presetNames, std::vector<std::string>{"Default"});

   EXPECT_TRUE(sendBytes("changepresetname", "Lead5"));
   EXPECT_EQ(rig.record.presetNames.back(), "Lead5");
   const std::vector<uint8_t> state = rig.state();
   // 5 is the length byte for "Lead5", at the offset where nameInState looks.
   EXPECT_EQ(state.at(8 + 8 * kParamCount), 5);
   EXPECT_EQ(nameInState(state), "Lead5");

   // A zero byte ends the name.
   EXPECT_TRUE(sendBytes("changepresetname", std::string("ab\0cd", 5)));
   EXPECT_EQ(nameInState(rig.state()), "ab");

   // An empty name is stored, and then there is nothing to fetch.
   EXPECT_TRUE(sendBytes("changepresetname", ""));
   rig.record.presetNames.clear();
   editor.wrapper.sendIntMessage("getpresetname", 1);
   EXPECT_TRUE(rig.record.presetNames.empty());
   EXPECT_EQ(nameInState(rig.state()), "");
}

TEST_F(EditorCommands, PresetIndexIsKeptByTheInstanceAsA32BitNumber) {
   FakeEditor& editor = rig.openEditor();
   const std::pair<int64_t, int32_t> cases[] = {
       {7, 7}, {-2, -2}, {(int64_t{1} << 32) + 3, 3}, {0xFFFFFFFFll, -1}};
   for (const auto& [sent, kept] : cases) {
      SCOPED_TRACE(sent);
      // A value no case expects, so a missing reply to getcurrentpresetindex shows as 1234.
      rig.record.currentPresetIndex = 1234;
      EXPECT_TRUE(send(MessageType::IntMessage, "savecurrentpresetindex", sent));
      editor.wrapper.sendIntMessage("getcurrentpresetindex", 1);
      EXPECT_EQ(rig.record.currentPresetIndex, kept);
   }
}

TEST_F(EditorCommands, GetChunkHandsTheEditorTheCurrentStateChunk) {
   FakeEditor& editor = rig.openEditor();
   EXPECT_TRUE(send(MessageType::IntMessage, "getchunk", 1));
   // 152 bytes is 8 of header, 136 for seventeen values, 1 length byte and 7 for "Default".
   EXPECT_EQ(editor.presets.componentChunk.size(), 152u);
   EXPECT_EQ(editor.presets.componentChunk, rig.state());

   rig.setValues(distinctValues());
   editor.wrapper.sendIntMessage("getchunk", 1);
   EXPECT_EQ(editor.presets.componentChunk, rig.state());
}

TEST_F(EditorCommands, LinuxTimerHandsTheScopeAndThePeaksToAnOpenEditor) {
   rig.startProcessing();
   rig.process(512);
   // With no editor open the call reads nothing, so the 512 samples just processed wait for the
   // editor's first tick.
   EXPECT_TRUE(send(MessageType::IntMessage, "linuxtimer", 1)) << "no editor: nothing read";

   FakeEditor& editor = rig.openEditor();
   editor.idle();
   const StereoBlock& block = *rig.lastBlock;
   ASSERT_EQ(rig.record.scopes.size(), 1u);
   ASSERT_EQ(rig.record.scopes[0].size(), 512u) << "the samples fed while no editor was open";
   for (uint32_t i = 0; i < 512; ++i) {
      // Each scope byte is the mean of left and right scaled by 127 and truncated through int:
      // left 0.5 and right 0.3 give 50.8, stored as 50.
      const float s = (block.outL[i] + block.outR[i]) * 0.5f * 127.0f;
      ASSERT_EQ(rig.record.scopes[0][i], static_cast<char>(static_cast<int>(s))) << "frame " << i;
   }
   EXPECT_EQ(rig.record.scopeFlags[0], 0);
   float peakL = 0, peakR = 0;
   for (uint32_t i = 0; i < 512; ++i) {
      peakL = std::max(peakL, std::fabs(block.outL[i]));
      peakR = std::max(peakR, std::fabs(block.outR[i]));
   }
   ASSERT_EQ(rig.record.peaks.size(), 1u);
   EXPECT_EQ(rig.record.peaks[0], (std::array<float, 2>{peakL, peakR}));
   EXPECT_GT(peakL, 0.0f);

   // No block was processed since the last tick, so this tick's scope entry is empty.
   editor.idle();
   ASSERT_EQ(rig.record.scopes.size(), 2u);
   EXPECT_TRUE(rig.record.scopes[1].empty()) << "nothing new since the last tick";
}

TEST_F(EditorCommands, UnhandledCommandsAreAnsweredAsAgreedAndChangeNothing) {
   FakeEditor& editor = rig.openEditor();
   rig.startProcessing();
   const std::vector<uint8_t> stateBefore = rig.state();
   const std::string payload = "Other";
   struct Case {
      MessageType type;
      const char* command;
      bool answer;
   };
   // Only a binary "loadpreset" answers false here; every other unhandled or wrongly typed command
   // answers true.
   const Case cases[] = {
       {MessageType::IntMessage, "beginedit", true},
       {MessageType::IntMessage, "endedit", true},
       {MessageType::IntMessage, "nosuchcommand", true},
       {MessageType::IntMessage, "changepresetname", true},
       {MessageType::BinaryMessage, "loadpreset", false},
       {MessageType::BinaryMessage, "setpresetname", true},
       {MessageType::BinaryMessage, "getchunk", true},
       {MessageType::BinaryMessage, "nosuchcommand", true},
       // A command answers only under its own message type, and only to its whole name.
       {MessageType::IntMessage, "loadpreset", true},
       {MessageType::IntMessage, "loadvst3preset", true},
       {MessageType::BinaryMessage, "getpresetname", true},
       {MessageType::BinaryMessage, "linuxtimer", true},
       {MessageType::IntMessage, "getchun", true},
       {MessageType::IntMessage, "getchunkx", true},
       {MessageType::BinaryMessage, "loadpresetx", true},
       {MessageType::FloatMessage, "getchunk", true},
       {MessageType::FloatMessage, "changepresetname", true},
       {MessageType::StringMessage, "changepresetname", true},
       {MessageType::StringMessage, "savecurrentpresetindex", true},
       {MessageType::IntMessage, nullptr, true},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.command ? c.command : "(null)");
      // Every case gets the same arguments, 0.5, 5 and the five bytes of "Other", so only type and
      // name differ.
      EXPECT_EQ(rig.instance->processMessage(c.type, c.command, 0.5f, 5, payload.data()), c.answer);
   }
   editor.wrapper.sendFloatMessage("linuxtimer", 1.0f);
   editor.wrapper.sendStringMessage("changepresetname", "Renamed");

   EXPECT_EQ(rig.state(), stateBefore);
   EXPECT_TRUE(rig.record.presetNames.empty());
   EXPECT_TRUE(rig.record.scopes.empty());
   EXPECT_TRUE(editor.presets.componentChunk.empty());
   // -1 means no preset index reply reached the record.
   EXPECT_EQ(rig.record.currentPresetIndex, -1);
   EXPECT_EQ(rig.flush().size(), 0u) << "only the queues make host events";
   EXPECT_EQ(rig.process().size(), 0u);
}

// Older presets carry the state chunk: applied, it moves the editor's controls and name and the host's
// view of the values. Which blocks are chunks of ours is ChunkRules' matter.
TEST_F(EditorCommands, Vst2ChunksThatAreWholeStateChunksAreApplied) {
   FakeEditor& editor = rig.openEditor();
   const std::vector<double> values = distinctValues();
   const std::vector<uint8_t> whole = stateChunk(17, values, "Old one");

   const std::vector<double> before = rig.values();
   // A negative size and a null pointer are both refused before anything is applied, so neither
   // values, controls nor rescans change.
   EXPECT_FALSE(send(MessageType::BinaryMessage, "setchunkvst2", -5, whole.data()));
   EXPECT_FALSE(send(MessageType::BinaryMessage, "setchunkvst2", 152, nullptr));
   EXPECT_EQ(rig.values(), before);
   EXPECT_TRUE(rig.record.parameters.empty());
   EXPECT_EQ(rig.host.rescanCount(CLAP_PARAM_RESCAN_VALUES), 0);

   // Sent through the wrapper, as the editor itself would, so the replies go to the record.
   editor.wrapper.sendBinaryMessage("setchunkvst2", whole.data(), static_cast<int64_t>(whole.size()));
   EXPECT_EQ(rig.values(), values);
   EXPECT_EQ(nameInState(rig.state()), "Old one");
   EXPECT_EQ(rig.record.presetNames, std::vector<std::string>{"Old one"});
   // One parameter update per control; sixteen, as parameter 13 has no control.
   EXPECT_EQ(rig.record.parameters.size(), 16u) << "every control, parameter 13 has none";
   EXPECT_EQ(rig.host.rescanCount(CLAP_PARAM_RESCAN_VALUES), 1);
}

// The host hears of every change to the saved state that it did not make itself, and of no other.
TEST_F(EditorCommands, TheHostIsToldOfEveryStateChangeItDidNotMake) {
   FakeEditor& editor = rig.openEditor();
   TempDir dir;
   const std::string preset = dir.file("Saved.vstpreset");
   ASSERT_TRUE(editor.presets.writeVST3Preset(preset));
   const std::string notAPreset = dir.file("Broken.vstpreset");
   // Four bytes of header alone, so loading this file fails and nothing may be marked.
   writeFile(notAPreset, {'V', 'S', 'T', '3'});
   const std::vector<uint8_t> chunk = rig.state();
   const std::vector<uint8_t> notAChunk = {1, 2, 3};
   const auto sendChunk = [&](const std::vector<uint8_t>& bytes) {
      editor.wrapper.sendBinaryMessage("setchunkvst2", bytes.data(), static_cast<int64_t>(bytes.size()));
   };
   const auto hostValue = [&](double value) {
      host::InputEvents events;
      events.push(host::InputEvents::paramValue(kDrive, value));
      return events;
   };
   struct Case {
      const char* name;
      std::function<void()> act;
      int marks;
   };
   const Case cases[] = {
       {"the preset renamed in the editor",
        [&] { editor.wrapper.sendBinaryMessage("changepresetname", "Lead", 4); }, 1},
       {"the same name again", [&] { editor.wrapper.sendBinaryMessage("changepresetname", "Lead", 4); }, 0},
       {"a preset loaded from the editor", [&] { captureStdout([&] { editor.presets.loadPreset(preset); }); },
        1},
       {"a file that is no preset", [&] { captureStdout([&] { editor.presets.loadPreset(notAPreset); }); },
        0},
       {"a VST 2 chunk applied", [&] { sendChunk(chunk); }, 1},
       {"a VST 2 block that is no chunk", [&] { sendChunk(notAChunk); }, 0},
       {"a settings tab chosen", [&] { editor.wrapper.setParameterAutomated(kSettingsTab, 1.0); }, 1},
       {"the same tab again", [&] { editor.wrapper.setParameterAutomated(kSettingsTab, 1.0); }, 0},
       // Host-driven: the host made these changes or hears of them as parameter events.
       {"a control moved in the editor",
        [&] {
           // The queued value reaches the host as a parameter event at flush, so the host made
           // this change itself and no mark is due.
           editor.link.post(FromUI::ValueChange, kDrive, 0.5);
           rig.flush();
        },
        0},
       {"a host parameter event", [&] { rig.flush(hostValue(0.25)); }, 0},
       {"a host state load", [&] { ASSERT_TRUE(rig.plugin->loadState(stateOf(distinctValues(0.25)))); }, 0},
       {"the editor's preset index kept", [&] { editor.wrapper.sendIntMessage("savecurrentpresetindex", 3); },
        0},
   };
   // Cases run in order on one rig: "the same name again" relies on the rename to "Lead" just
   // before it, and "the same tab again" on the tab chosen before it.
   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const int before = rig.host.markDirtyCount();
      c.act();
      // Counting the difference around each act isolates its marks from earlier cases.
      EXPECT_EQ(rig.host.markDirtyCount() - before, c.marks);
   }
}
