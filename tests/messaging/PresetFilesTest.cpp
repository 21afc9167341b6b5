/*
 * Tests the preset-file code through a test rig: writing a VST3 preset and checking its byte
 * layout, reading it back into a second instance, refusing damaged files, choosing a reader by the
 * path's ending, forwarding VST2 chunk files, and the small name helpers. The PresetFileIO fixture
 * writes presets from its rig into a temporary folder, and most tests build a separate Rig to read
 * them, so the writer's values cannot leak into the result. Files are inspected and damaged as raw
 * byte vectors with the helpers below. Loader output is captured from stdout and compared line for
 * line.
 */
#include "MessagingFixture.h"

#include "scorchwire-presetformat.h"

#include <cstring>
#include <filesystem>

using namespace messagingtest;

namespace {

// Reads a T at a byte offset with memcpy, so the offset needs no alignment. The bytes are taken in
// the machine's own order, and offset plus sizeof(T) must lie within the vector.
template <typename T> T fieldAt(const std::vector<uint8_t>& bytes, size_t offset) {
   T value;
   std::memcpy(&value, bytes.data() + offset, sizeof(value));
   return value;
}
// Copies length bytes starting at offset as text; for example, (file, 0, 4) gives the four-byte
// magic. offset plus length must not pass the end.
std::string textAt(const std::vector<uint8_t>& bytes, size_t offset, size_t length) {
   return std::string(bytes.begin() + offset, bytes.begin() + offset + length);
}
// Overwrites sizeof(T) bytes at offset in place and never grows the vector. It is the counterpart
// of fieldAt and is used to damage a count field.
template <typename T> void putAt(std::vector<uint8_t>& bytes, size_t offset, T value) {
   std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

// The loader's printout for a valid file: the header, then the List with two entries. A 48-byte
// header (4 magic, 4 version, 32 class id, 8 list offset) puts Comp at 48. Then 48 + 152 = 200
// puts Cont there, and 200 + 32 = 232 is where the List itself starts.
const char kLoadLines[] = "header ID = VST3 \n"
                          "ChUnK List : List \n"
                          "entry count = 2 \n"
                          "index=0 \n"
                          "chunk id = Comp \n"
                          "offset to chunk data = 48 \n"
                          "chunk size = 152\n"
                          "index=1 \n"
                          "chunk id = Cont \n"
                          "offset to chunk data = 200 \n"
                          "chunk size = 32\n";

// A VST 2 file of ours: big-endian, opaque chunk after the 28-byte program name or the bank's 128
// reserved bytes.
std::vector<uint8_t> vst2File(const char* kind, const char* pluginId, const std::vector<uint8_t>& chunk,
                              int32_t announcedSize) {
   // Seven four-byte fields come first: the magic, a zero byte count, the kind, a 1, the plug-in
   // id, then two more 1s, 28 bytes in all. So a program's size field sits at 56 and its chunk at
   // 60, while a bank's sit at 156 and 160.
   std::vector<uint8_t> bytes;
   // Appends exactly four characters of t and stops there, so kind and pluginId must each hold at
   // least four characters.
   const auto text = [&](const char* t) {
      for (int i = 0; i < 4; ++i)
         bytes.push_back(static_cast<uint8_t>(t[i]));
   };
   // Appends v most significant byte first. A negative v goes through uint32_t, so -1 is written
   // as FF FF FF FF and 152 as 00 00 00 98.
   const auto be32 = [&](int32_t v) {
      const auto u = static_cast<uint32_t>(v);
      bytes.insert(bytes.end(), {uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)});
   };
   text("CcnK");
   be32(0);
   text(kind);
   be32(1);
   text(pluginId);
   be32(1);
   be32(1);
   // Only the exact text FBCh takes the 128-byte gap; any other kind, FxBk included, gets 28.
   bytes.resize(bytes.size() + (std::strcmp(kind, "FBCh") == 0 ? 128 : 28), 0);
   // The announced size is written as given and never compared with chunk. This lets a case
   // announce -1, or, once a byte has been cut off the end, more bytes than actually follow.
   be32(announcedSize);
   bytes.insert(bytes.end(), chunk.begin(), chunk.end());
   return bytes;
}

} // namespace

// Fixture that writes presets from the inherited rig into its own TempDir. The readers in the
// tests are separate Rig objects.
class PresetFileIO : public MessagingTest {
protected:
   // A preset written from rig's instance with the given values, and its bytes.
   std::string writePreset(const std::string& name, const std::vector<double>& values) {
      rig.setValues(values);
      // Reuses rig's open editor when there is one and opens one otherwise.
      FakeEditor& editor = rig.editor ? *rig.editor : rig.openEditor();
      const std::string path = dir.file(name);
      // EXPECT rather than ASSERT, because a gtest ASSERT can only be used in a function returning
      // void.
      EXPECT_TRUE(editor.presets.writeVST3Preset(path));
      return path;
   }
   TempDir dir;
};

// A fresh instance gives a 48-byte header, the 152-byte state at 48, the 32-byte Cont chunk at
// 200, and the List at 232. The List is 4 bytes of id, 4 of count and two 20-byte entries, so the
// file is 232 + 48 = 280 bytes.
TEST_F(PresetFileIO, AFreshInstanceWritesA280ByteFileLaidOutAsTheContainerWants) {
   FakeEditor& editor = rig.openEditor();
   const std::string path = dir.file("Fresh.vstpreset");
   ASSERT_TRUE(editor.presets.writeVST3Preset(path));
   const std::vector<uint8_t> file = readFile(path);
   ASSERT_EQ(file.size(), 280u);
   EXPECT_EQ(textAt(file, 0, 4), "VST3");
   EXPECT_EQ(fieldAt<int32_t>(file, 4), 1);
   // The class id is stored as 32 upper-case text characters; the refusal test shows that a
   // lower-case spelling is rejected.
   EXPECT_EQ(textAt(file, 8, 32), "5653547363777253636F726368776972");
   // The list offset, 232, equals the end of the Cont chunk.
   EXPECT_EQ(fieldAt<int64_t>(file, 40), 232);
   // The Comp chunk is byte for byte the instance's saved state.
   EXPECT_EQ(std::vector<uint8_t>(file.begin() + 48, file.begin() + 200), rig.state());
   // The Cont chunk is an int32 3 followed by 28 zero bytes.
   EXPECT_EQ(fieldAt<int32_t>(file, 200), 3);
   EXPECT_EQ(std::vector<uint8_t>(file.begin() + 204, file.begin() + 232), std::vector<uint8_t>(28, 0));
   EXPECT_EQ(textAt(file, 232, 4), "List");
   EXPECT_EQ(fieldAt<int32_t>(file, 236), 2);
   EXPECT_EQ(textAt(file, 240, 4), "Comp");
   EXPECT_EQ(fieldAt<int64_t>(file, 244), 48);
   EXPECT_EQ(fieldAt<int64_t>(file, 252), 152);
   EXPECT_EQ(textAt(file, 260, 4), "Cont");
   EXPECT_EQ(fieldAt<int64_t>(file, 264), 200);
   EXPECT_EQ(fieldAt<int64_t>(file, 272), 32);
}

// The name written as "Lead: why?" comes back as "Lead  why ". The stem is taken, and ':' and '?'
// each become a space, leaving 10 characters.
TEST_F(PresetFileIO, AWrittenPresetReadIntoAnotherInstanceRestoresEveryValueAndTakesTheFileStemAsName) {
   const std::vector<double> values = distinctValues();
   const std::string path = writePreset("Lead: why?.vstpreset", values);

   Rig other;
   FakeEditor& editor = other.openEditor();
   other.startProcessing();
   const std::string printed = captureStdout([&] { editor.presets.loadPreset(path); });
   // loadPreset prints the header and chunk list as it reads them, and the layout written above
   // gives exactly kLoadLines.
   EXPECT_EQ(printed, kLoadLines);
   EXPECT_EQ(other.values(), values);

   std::vector<Echo> controls;
   // Every parameter except id 13 is echoed to the editor's controls, in id order, with the loaded
   // value.
   for (int id = 0; id < kParamCount; ++id)
      if (id != 13)
         controls.push_back({id, values[id]});
   EXPECT_EQ(other.record.parameters, controls);
   EXPECT_EQ(other.record.presetNames, std::vector<std::string>{"Lead  why "});
   const std::vector<uint8_t> state = other.state();
   // The state ends with the converted name, so the name occupies its last 10 bytes.
   EXPECT_EQ(std::string(state.end() - 10, state.end()), "Lead  why ");
   // The whole load causes a single value rescan, not one per parameter.
   EXPECT_EQ(other.host.rescanCount(CLAP_PARAM_RESCAN_VALUES), 1);

   // The message answers with the loader's result.
   captureStdout([&] {
      // The path goes in as a byte count plus a data pointer, and the answer is the loader's
      // result for the file just loaded.
      EXPECT_TRUE(other.instance->processMessage(MessageType::BinaryMessage, "loadvst3preset", 0.0f,
                                                 static_cast<int64_t>(path.size()), path.data()));
   });
}

// Each damaged copy of a valid file is offered to one instance through the loadvst3preset message.
// Each must answer false and print only as far as the reader got before refusing.
TEST_F(PresetFileIO, RefusedVst3FilesChangeNothing) {
   const std::vector<uint8_t> valid = readFile(writePreset("Valid.vstpreset", distinctValues()));
   struct Case {
      const char* name;
      std::function<void(std::vector<uint8_t>&)> damage;
      const char* printed;
   };
   const Case cases[] = {
       {"lower-case class id",
        [](std::vector<uint8_t>& b) {
           const char lower[] = "5653547363777253636f726368776972";
           std::memcpy(b.data() + 8, lower, 32);
        },
        "header ID = VST3 \n"},
       {"wrong magic", [](std::vector<uint8_t>& b) { b[3] = '2'; }, "header ID = VST2 \n"},
       {"only a Cont entry",
        [](std::vector<uint8_t>& b) {
           // The entry count drops to 1, and the 20-byte Cont entry at 260 is moved over the Comp
           // entry at 240. The tail is then cut, leaving a well-formed list with no Comp entry.
           putAt<int32_t>(b, 236, 1);
           std::memcpy(b.data() + 240, b.data() + 260, 20);
           b.resize(260);
        },
        "header ID = VST3 \nChUnK List : List \nentry count = 1 \nindex=0 \nchunk id = Cont \n"
        "offset to chunk data = 200 \nchunk size = 32\n"},
       {"no entries", [](std::vector<uint8_t>& b) { putAt<int32_t>(b, 236, 0); },
        "header ID = VST3 \nChUnK List : List \nentry count = 0 \n"},
   };
   Rig other;
   other.openEditor();
   const std::vector<uint8_t> before = other.state();
   // One instance takes every case, so the single check after the loops catches a change made by
   // any of them.
   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      std::vector<uint8_t> bytes = valid;
      c.damage(bytes);
      const std::string path = dir.file(std::string(c.name) + ".vstpreset");
      writeFile(path, bytes);
      // Starts true, so EXPECT_FALSE can only pass if the message call actually ran and answered
      // false.
      bool answer = true;
      const std::string printed = captureStdout([&] {
         answer = other.instance->processMessage(MessageType::BinaryMessage, "loadvst3preset", 0.0f,
                                                 static_cast<int64_t>(path.size()), path.data());
      });
      EXPECT_FALSE(answer);
      EXPECT_EQ(printed, c.printed);
   }
   // A missing file, a folder and an empty path are refused as well; their printed output is not
   // checked.
   for (const std::string& path : {dir.file("missing.vstpreset"), dir.path, std::string()})
      EXPECT_FALSE(other.instance->processMessage(MessageType::BinaryMessage, "loadvst3preset", 0.0f,
                                                  static_cast<int64_t>(path.size()), path.data()));
   EXPECT_EQ(other.state(), before);
   EXPECT_TRUE(other.record.parameters.empty());
   EXPECT_TRUE(other.record.presetNames.empty());
   EXPECT_EQ(other.host.rescanCount(CLAP_PARAM_RESCAN_VALUES), 0);
}

// The same bytes are stored under different names: only the final characters of the path decide,
// compared byte for byte with no case folding.
TEST_F(PresetFileIO, LoadPresetChoosesTheReaderByTheExactEndingOfThePath) {
   const std::vector<uint8_t> valid = readFile(writePreset("Valid.vstpreset", distinctValues()));
   const std::vector<uint8_t> chunk = rig.state();
   // A program-kind file around the saved state. It loads under the .fxb name too, so the reader
   // for that ending accepts a program inside.
   const std::vector<uint8_t> vst2 = vst2File("FPCh", "scwr", chunk, static_cast<int32_t>(chunk.size()));
   Rig other;
   FakeEditor& editor = other.openEditor();
   const std::vector<double> defaults = other.values();
   struct Case {
      const char* name;
      const std::vector<uint8_t>& bytes;
      bool loads;
   };
   const Case cases[] = {
       {"Caps.VSTPRESET", valid, false}, {"Caps.Vstpreset", valid, false}, {"NoDotvstpreset", valid, true},
       {"Caps.FXB", vst2, false},        {"Bank.fxb", vst2, true},         {"Program.fxp", vst2, true},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Values are reset before each case, so a successful load shows as values differing from the
      // defaults.
      other.setValues(defaults);
      const std::string path = dir.file(c.name);
      writeFile(path, c.bytes);
      captureStdout([&] { editor.presets.loadPreset(path); });
      EXPECT_EQ(other.values() != defaults, c.loads);
   }
   // An empty path is offered as well; nothing is checked after it.
   editor.presets.loadPreset("");
}

TEST_F(PresetFileIO, Vst2OpaqueChunkFilesOfOursAreForwardedAndOthersRefused) {
   Rig source;
   source.setValues(distinctValues());
   const std::vector<uint8_t> stateChunk = source.state();
   const std::vector<uint8_t> notAState = {1, 2, 3};
   const auto size = [](const std::vector<uint8_t>& c) { return static_cast<int32_t>(c.size()); };
   struct Case {
      const char* name;
      std::vector<uint8_t> bytes;
      bool forwarded;
      bool applied;
   };
   // Dropping the last chunk byte leaves an announced size one larger than the bytes that follow.
   std::vector<uint8_t> shortChunk = vst2File("FPCh", "scwr", stateChunk, size(stateChunk));
   shortChunk.pop_back();
   // forwarded is loadVST2Preset's answer, and applied means the instance ended up with source's
   // values. A chunk that is not a state is forwarded yet not applied.
   const Case cases[] = {
       {"program.fxp", vst2File("FPCh", "scwr", stateChunk, size(stateChunk)), true, true},
       {"bank.fxb", vst2File("FBCh", "scwr", stateChunk, size(stateChunk)), true, true},
       {"foreign chunk.fxp", vst2File("FPCh", "scwr", notAState, size(notAState)), true, false},
       {"parameter list.fxp", vst2File("FxCk", "scwr", stateChunk, size(stateChunk)), false, false},
       {"parameter bank.fxb", vst2File("FxBk", "scwr", stateChunk, size(stateChunk)), false, false},
       {"other plug-in.fxp", vst2File("FPCh", "abcd", stateChunk, size(stateChunk)), false, false},
       {"negative size.fxp", vst2File("FPCh", "scwr", stateChunk, -1), false, false},
       {"size past the end.fxp", shortChunk, false, false},
       {"empty.fxp", {}, false, false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Rig other;
      FakeEditor& editor = other.openEditor();
      const std::vector<double> before = other.values();
      const std::string path = dir.file(c.name);
      writeFile(path, c.bytes);
      EXPECT_EQ(editor.presets.loadVST2Preset(path, "unused"), c.forwarded);
      EXPECT_EQ(other.values() == source.values(), c.applied);
      // A case that does not apply must leave the values exactly as they were.
      if (!c.applied) {
         EXPECT_EQ(other.values(), before);
      }
      // Restores the values so the second route, loadPreset picking its reader by the .fxp or .fxb
      // ending, starts from the same point.
      other.setValues(before);
      editor.presets.loadPreset(path);
      EXPECT_EQ(other.values() == source.values(), c.applied) << "through loadPreset";
   }
   Rig other;
   FakeEditor& editor = other.openEditor();
   // An empty path, a missing file and a folder all answer false.
   EXPECT_FALSE(editor.presets.loadVST2Preset("", ""));
   EXPECT_FALSE(editor.presets.loadVST2Preset(dir.file("missing.fxp"), ""));
   EXPECT_FALSE(editor.presets.loadVST2Preset(dir.path, ""));
}

TEST_F(PresetFileIO, WritingReportsAnEmptyPathAFileThatCannotBeCreatedAndAFullDisk) {
   FakeEditor& editor = rig.openEditor();
   EXPECT_FALSE(editor.presets.writeVST3Preset(""));
   EXPECT_FALSE(editor.presets.writeVST3Preset(dir.file("no such folder/x.vstpreset")));
   // Writes to /dev/full fail with a full-disk error, and the device exists only on some systems,
   // hence the guard.
   if (std::filesystem::exists("/dev/full")) {
      EXPECT_FALSE(editor.presets.writeVST3Preset("/dev/full"));
   }
}

TEST(PresetNames, BaseNameAndForbiddenCharacters) {
   // getBaseName drops everything up to the last '/' or '\', then the last dot and what follows
   // it. So a dot inside a folder name is ignored, "a.b.c" keeps "a.b", and a name that is only a
   // leading-dot ending yields an empty base.
   const std::pair<std::string, std::string> baseNames[] = {
       {"/home/u/Presets/Lead.vstpreset", "Lead"},
       {"C:\\Presets\\Bass.fxp", "Bass"},
       {"dir.v2/Name", "Name"},
       {"a.b.c", "a.b"},
       {"NoDot", "NoDot"},
       {"/folder/.hidden", ""},
       {"", ""},
   };
   for (const auto& [path, base] : baseNames)
      EXPECT_EQ(getBaseName(path), base) << path;

   std::string text = "a\"b*c/d:e<f>g?h\\i|j k";
   removeForbiddenChar(text);
   EXPECT_EQ(text, "a b c d e f g h i j k");

   // The ending is added unless the name already ends in lower-case .vstpreset, so an upper-case
   // ending gets a second one.
   EXPECT_EQ(withVst3PresetEnding("Lead"), "Lead.vstpreset");
   EXPECT_EQ(withVst3PresetEnding("Lead.vstpreset"), "Lead.vstpreset");
   EXPECT_EQ(withVst3PresetEnding("Lead.VSTPRESET"), "Lead.VSTPRESET.vstpreset");
}

// Endings are compared byte for byte at the very end of the name: no case folding, no dot required
// for the VST3 reader's test, a dot required for a folder entry to count as a preset file.
TEST(PresetNames, PresetFileEndings) {
   struct Case {
      const char* name;
      bool vst3Ending;
      bool presetFile;
   };
   // Bass.fxp counts as a preset file but Bank.fxb does not. A bare "vstpreset" passes the ending
   // test but fails the file test, because no dot precedes it.
   const Case cases[] = {
       {"Lead.vstpreset", true, true},       {"Leadvstpreset", true, false}, {"Lead.VSTPRESET", false, false},
       {"Lead.vstpreset.bak", false, false}, {"Bass.fxp", false, true},      {"Bassfxp", false, false},
       {"Bank.fxb", false, false},           {"vstpreset", true, false},     {"", false, false},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(presetfile::hasVst3PresetEnding(c.name), c.vst3Ending) << c.name;
      EXPECT_EQ(presetfile::isPresetFileName(c.name), c.presetFile) << c.name;
   }
   // An ending longer than the text never matches, and an empty ending always matches.
   EXPECT_TRUE(presetfile::endsWith("Bank.fxb", "fxb"));
   EXPECT_TRUE(presetfile::endsWith("fxb", "fxb"));
   EXPECT_FALSE(presetfile::endsWith("xb", "fxb")) << "shorter than the ending";
   EXPECT_TRUE(presetfile::endsWith("anything", ""));
}
