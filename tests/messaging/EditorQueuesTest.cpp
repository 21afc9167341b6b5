/*
 * Tests how editor changes travel to the host and how host values and state loads travel back to
 * the editor. Editor posts go through an EditorLink queue that a processing block or a parameter
 * flush drains into host output events. Host values, distortion type changes and refreshes wait as
 * echoes until the editor's idle tick applies them through setParameter. The helpers reduce output
 * events to comparable HostEvent triples and count refresh log lines in captured standard output.
 */
#include "MessagingFixture.h"

#include <regex>

using namespace messagingtest;

namespace {

// A host output event reduced to what the tests compare, so a whole event list can be checked with
// one EXPECT_EQ.
struct HostEvent {
   uint16_t type;
   clap_id id;
   double value; // 0 for gestures
   bool operator==(const HostEvent&) const = default;
};
// Lets gtest print mismatching events field by field instead of as raw bytes.
void PrintTo(const HostEvent& e, std::ostream* os) {
   *os << "{type " << e.type << ", id " << e.id << ", value " << e.value << "}";
}

// Walks the output list by index and reads each entry through the struct its type selects; every
// entry that is not a value change is read with the gesture layout, so the list is expected to
// hold only value and gesture events.
std::vector<HostEvent> eventsOf(const host::OutputEvents& out) {
   std::vector<HostEvent> events;
   for (size_t i = 0; i < out.size(); ++i) {
      const clap_event_header_t& h = out.at(i);
      if (h.type == CLAP_EVENT_PARAM_VALUE)
         events.push_back({h.type, out.as<clap_event_param_value_t>(i).param_id,
                           out.as<clap_event_param_value_t>(i).value});
      else
         events.push_back({h.type, out.as<clap_event_param_gesture_t>(i).param_id, 0.0});
   }
   return events;
}

// Builders for expected lists; gesture events carry value 0.0 to match what eventsOf records for
// them.
HostEvent begin(clap_id id) {
   return {CLAP_EVENT_PARAM_GESTURE_BEGIN, id, 0.0};
}
HostEvent end(clap_id id) {
   return {CLAP_EVENT_PARAM_GESTURE_END, id, 0.0};
}
HostEvent value(clap_id id, double v) {
   return {CLAP_EVENT_PARAM_VALUE, id, v};
}

// The plugin holds values in single precision, so a double such as 0.126 compares equal to what it
// reports only after this round trip through float.
double asFloat(double v) {
   return static_cast<double>(static_cast<float>(v));
}

// regex_match needs the whole captured text to be exactly this one line; only the source line
// number may vary.
const std::regex kRefreshLine(
    R"(\[dudo-rez-evir\] src/plugin/scorchwire-messaging\.cpp:[0-9]+ \(handleEventsFromUIQueue\))"
    R"( : Pushing a refresh of UI values to the editor\n)");

// How often the refresh's log line was written (its source position aside).
int refreshLines(const std::string& output) {
   // Each search restarts one byte past the last hit, so every occurrence is counted once.
   const std::string line = " : Pushing a refresh of UI values to the editor\n";
   int count = 0;
   for (size_t at = output.find(line); at != std::string::npos; at = output.find(line, at + 1))
      ++count;
   return count;
}

// The source Rig lives only long enough to serialise the values, giving a chunk that differs from
// the tested instance's state.
std::vector<uint8_t> stateOf(const std::vector<double>& values) {
   Rig source;
   source.setValues(values);
   return source.state();
}

} // namespace

class EditorQueues : public MessagingTest {};

// Of 128 posts only the first 127 fit, and each carries a distinct value i/1000, from 0.000 to
// 0.126.
TEST_F(EditorQueues, AFullQueueKeepsTheFirst127ValueChangesAndTheDrainEmitsThemInOrder) {
   FakeEditor& editor = rig.openEditor();
   std::vector<HostEvent> expected;
   for (int i = 0; i < 128; ++i) {
      // post reports false once the queue is full, without blocking.
      const bool queued = editor.link.post(FromUI::ValueChange, 5, i / 1000.0);
      EXPECT_EQ(queued, i < 127) << "post " << i;
      if (queued)
         expected.push_back(value(5, i / 1000.0));
   }
   // The host is asked to flush after every post, also after the dropped one.
   EXPECT_EQ(rig.host.flushRequests(), 128);

   rig.startProcessing();
   EXPECT_EQ(eventsOf(rig.process()), expected);
   // The last accepted change, 0.126, is what the engine ends up holding.
   EXPECT_EQ(rig.plugin->paramValue(5), asFloat(0.126));
   EXPECT_TRUE(eventsOf(rig.process()).empty()) << "the queue was drained to its end";
}

TEST_F(EditorQueues, AGestureBecomesExactlyBeginValuesAndEndAtTimeZero) {
   FakeEditor& editor = rig.openEditor();
   editor.link.post(FromUI::GestureBegin, 7, 0.0);
   for (double v : {0.1, 0.2, 0.3})
      editor.link.post(FromUI::ValueChange, 7, v);
   editor.link.post(FromUI::GestureEnd, 7, 0.0);

   rig.startProcessing();
   const host::OutputEvents out = rig.process();
   ASSERT_EQ(eventsOf(out),
             (std::vector<HostEvent>{begin(7), value(7, 0.1), value(7, 0.2), value(7, 0.3), end(7)}));
   // Every emitted header is checked: time 0, the core event space and no flags.
   for (size_t i = 0; i < out.size(); ++i) {
      const clap_event_header_t& h = out.at(i);
      EXPECT_EQ(h.time, 0u);
      EXPECT_EQ(h.space_id, CLAP_CORE_EVENT_SPACE_ID);
      EXPECT_EQ(h.flags, 0u);
      if (h.type == CLAP_EVENT_PARAM_VALUE) {
         // 56 and 20 are the full sizes of the CLAP value and gesture event structs on a 64-bit
         // build.
         EXPECT_EQ(h.size, 56u);
         const auto& e = out.as<clap_event_param_value_t>(i);
         EXPECT_EQ(e.cookie, nullptr);
         EXPECT_EQ(e.note_id, 0);
         EXPECT_EQ(e.port_index, 0);
         EXPECT_EQ(e.channel, 0);
         EXPECT_EQ(e.key, 0);
      } else {
         EXPECT_EQ(h.size, 20u);
      }
   }
   EXPECT_EQ(rig.plugin->paramValue(7), asFloat(0.3));
   // Parameter 7 changed, yet no echo waits, since it is not the distortion type.
   EXPECT_TRUE(rig.takeEchoes().empty()) << "only the distortion type is echoed";
}

// The editor re-reads the distortion type after the engine took it, with or without an open editor.
TEST_F(EditorQueues, OnlyADistortionTypeChangeIsEchoedWithTheEngineValue) {
   // The link is taken from the instance while no editor is open, showing that posting does not
   // need one.
   EditorLink link = rig.instance->editorLink();
   link.post(FromUI::ValueChange, 4, 0.3);
   link.post(FromUI::ValueChange, 5, 0.4);
   EXPECT_EQ(eventsOf(rig.flush()), (std::vector<HostEvent>{value(4, 0.3), value(5, 0.4)}));
   // Only id 4 is echoed, with the value rounded the way the engine stored it.
   EXPECT_EQ(rig.takeEchoes(), (std::vector<Echo>{{4, asFloat(0.3)}}));

   rig.openEditor();
   link.post(FromUI::ValueChange, 4, 0.7);
   rig.flush();
   EXPECT_EQ(rig.takeEchoes(), (std::vector<Echo>{{4, asFloat(0.7)}}));
}

// Out-of-range ids reach the editor too; its setParameter ignores them.
TEST_F(EditorQueues, HostValuesAreEchoedOnlyWhileAnEditorIsOpen) {
   rig.startProcessing();
   host::InputEvents events;
   events.push(host::InputEvents::paramValue(3, 0.25));
   rig.process(64, events);
   EXPECT_TRUE(rig.takeEchoes().empty());

   rig.openEditor();
   events.clear();
   events.push(host::InputEvents::paramValue(3, 0.75));
   // Id 20 lies outside the parameters but is still passed on as an echo.
   events.push(host::InputEvents::paramValue(20, 0.5));
   rig.process(64, events);
   EXPECT_EQ(rig.takeEchoes(), (std::vector<Echo>{{3, 0.75}, {20, 0.5}}));
   EXPECT_EQ(rig.plugin->paramValue(3), 0.75);

   events.clear();
   events.push(host::InputEvents::paramValue(1, 0.5));
   // A flush echoes host values just as a processing block does.
   rig.flush(events);
   EXPECT_EQ(rig.takeEchoes(), (std::vector<Echo>{{1, 0.5}}));

   rig.closeEditor();
   // The same events after closing produce no echo.
   rig.process(64, events);
   EXPECT_TRUE(rig.takeEchoes().empty());
}

// The editor's knob shows the stored value, which modulation leaves alone: nothing to echo.
TEST_F(EditorQueues, HostModulationIsNotEchoedToAnOpenEditor) {
   rig.startProcessing();
   rig.openEditor();
   host::InputEvents events;
   events.push(host::InputEvents::paramMod(kDrive, 0.25));
   events.push(host::InputEvents::paramMod(kPreFilterType, 0.5));
   rig.process(64, events);
   rig.flush(events);
   EXPECT_TRUE(rig.takeEchoes().empty());
   // Modulation leaves the stored values at their defaults of 0.0.
   EXPECT_EQ(rig.plugin->paramValue(kDrive), 0.0);
   EXPECT_EQ(rig.plugin->paramValue(kPreFilterType), 0.0);
}

TEST_F(EditorQueues, AStateLoadRefreshesTheNextOpenEditorOnceWithOneLogLine) {
   rig.startProcessing();
   const std::vector<double> loaded = distinctValues();
   std::vector<uint8_t> chunk;
   {
      Rig source;
      source.setValues(loaded);
      chunk = source.state();
   }
   // Without an editor a load followed by a process and a flush writes nothing to standard output.
   const std::string withoutEditor = captureStdout([&] {
      ASSERT_TRUE(rig.plugin->loadState(chunk));
      rig.process();
      rig.flush();
   });
   EXPECT_TRUE(rig.takeEchoes().empty()) << "no editor, nothing posted";
   EXPECT_EQ(withoutEditor, "");

   FakeEditor& editor = rig.openEditor();
   std::string opened = captureStdout([&] { rig.process(); });
   EXPECT_EQ(opened, "") << "the audio thread writes no log line";
   std::vector<Echo> expected;
   for (int id = 0; id < kParamCount; ++id)
      expected.push_back({id, loaded[id]});
   // The first idle tick applies every parameter in id order and writes exactly one refresh line.
   const std::string firstTick = captureStdout([&] { editor.idle(); });
   EXPECT_EQ(rig.record.parameters, expected);
   EXPECT_TRUE(std::regex_match(firstTick, kRefreshLine)) << firstTick;

   rig.record.parameters.clear();
   // A second process and tick bring neither values nor a log line, so the refresh is consumed
   // once.
   const std::string later = captureStdout([&] {
      rig.process();
      editor.idle();
   });
   EXPECT_TRUE(rig.record.parameters.empty()) << "the refresh happens once";
   EXPECT_EQ(later, "");
}

TEST_F(EditorQueues, AStateLoadWhileTheEditorIsOpenRefreshesItAtTheNextFlush) {
   rig.openEditor();
   Rig source;
   source.setValues(distinctValues(0.25));
   ASSERT_TRUE(rig.plugin->loadState(source.state()));
   rig.flush();
   // An editor closed before its next tick still gets the line written.
   const std::string closing = captureStdout([&] { rig.closeEditor(); });
   EXPECT_TRUE(std::regex_match(closing, kRefreshLine)) << closing;
   EXPECT_EQ(rig.takeEchoes().size(), 17u);
}

// Without processing no drain runs: the load asks the host for a main-thread callback, and that shows
// the loaded values in the open editor at its next tick, with one log line.
TEST_F(EditorQueues, AStateLoadWhileNotProcessingReachesTheOpenEditorAtTheHostsNextCallback) {
   FakeEditor& editor = rig.openEditor();
   const std::vector<double> loaded = distinctValues();
   ASSERT_TRUE(rig.plugin->loadState(stateOf(loaded)));
   // The load asks the host for exactly one main-thread callback.
   EXPECT_EQ(rig.host.callbackRequests(), 1);
   // Running the host loop once runs that callback, which writes the refresh line.
   const std::string callback = captureStdout([&] { rig.host.runLoopOnce(0); });
   EXPECT_EQ(refreshLines(callback), 1) << callback;
   editor.idle();
   std::vector<Echo> expected;
   for (int id = 0; id < kParamCount; ++id)
      expected.push_back({id, loaded[static_cast<size_t>(id)]});
   EXPECT_EQ(rig.record.parameters, expected);

   rig.record.parameters.clear();
   // A second callback, a flush, a start of processing and a block bring nothing, so the refresh
   // does not repeat.
   const std::string later = captureStdout([&] {
      rig.host.runLoopOnce(0);
      rig.flush();
      rig.startProcessing();
      rig.process();
      editor.idle();
   });
   EXPECT_TRUE(rig.record.parameters.empty()) << "the refresh happens once";
   EXPECT_EQ(refreshLines(later), 0) << later;
}

// With no editor open the values wait for the next one; no callback is asked for.
TEST_F(EditorQueues, AStateLoadWithoutAnEditorAsksForNoCallback) {
   ASSERT_TRUE(rig.plugin->loadState(stateOf(distinctValues())));
   EXPECT_EQ(rig.host.callbackRequests(), 0);
   rig.host.runLoopOnce(0);
   EXPECT_TRUE(rig.takeEchoes().empty());
}

TEST_F(EditorQueues, ParamsFlushAndProcessBothDrainTheEditorQueue) {
   FakeEditor& editor = rig.openEditor();
   editor.link.post(FromUI::ValueChange, 1, 0.5);
   // Inactive, the flush runs on the main thread and still drains the editor queue.
   EXPECT_EQ(eventsOf(rig.flush()), std::vector<HostEvent>{value(1, 0.5)})
       << "flush on the main thread, inactive";

   rig.startProcessing();
   editor.link.post(FromUI::ValueChange, 2, 0.25);
   EXPECT_EQ(eventsOf(rig.flush()), std::vector<HostEvent>{value(2, 0.25)}) << "flush on the audio thread";
   editor.link.post(FromUI::ValueChange, 2, 0.5);
   EXPECT_EQ(eventsOf(rig.process()), std::vector<HostEvent>{value(2, 0.5)}) << "processing block";
}

// A host event for the same parameter in the same block overrides the editor's change.
TEST_F(EditorQueues, HostEventsOfTheSameBlockWinOverEditorChanges) {
   FakeEditor& editor = rig.openEditor();
   rig.startProcessing();
   editor.link.post(FromUI::ValueChange, 6, 0.25);
   host::InputEvents events;
   events.push(host::InputEvents::paramValue(6, 0.75));
   // The editor's change is emitted to the host, but the host's own event for id 6 is applied
   // after it, leaving 0.75 stored.
   EXPECT_EQ(eventsOf(rig.process(64, events)), std::vector<HostEvent>{value(6, 0.25)});
   EXPECT_EQ(rig.plugin->paramValue(6), 0.75);
}

TEST_F(EditorQueues, TagsOutsideTheParametersPostNothingAndRequestNoFlush) {
   FakeEditor& editor = rig.openEditor();
   // Tags outside the parameters, here -1, 17 and 16384, are refused before reaching the queue.
   for (int tag : {-1, 17, 16384})
      EXPECT_FALSE(editor.link.post(FromUI::GestureBegin, tag, 0.0));
   EXPECT_EQ(rig.host.flushRequests(), 0);
   EXPECT_TRUE(eventsOf(rig.flush()).empty());
}

TEST_F(EditorQueues, FlushRequestsReachOnlyAHostWithTheParamsExtension) {
   // With the default options the host offers the params extension and counts the request.
   rig.instance->editorParamsFlush();
   EXPECT_EQ(rig.host.flushRequests(), 1);

   host::HostOptions withoutParams;
   withoutParams.params = false;
   // This host lacks the params extension, so the request is dropped and counts zero.
   Rig bare(withoutParams);
   bare.instance->editorParamsFlush();
   EXPECT_EQ(bare.host.flushRequests(), 0);
}

TEST_F(EditorQueues, SettingsPageValuesGoToTheEngineAndBackToTheEditorNotToTheHostsEvents) {
   FakeEditor& editor = rig.openEditor();
   // Ids 16 and 9 are settings page values: the wrapper writes them into the engine directly
   // rather than through the editor queue.
   EXPECT_TRUE(editor.wrapper.setParameterAutomated(16, 1.0));
   EXPECT_TRUE(editor.wrapper.setParameterAutomated(9, 0.1));
   EXPECT_EQ(rig.plugin->paramValue(16), 1.0);
   EXPECT_EQ(editor.wrapper.getParameter(9), asFloat(0.1));
   // One values rescan per accepted change, two in all, replaces host output events for these ids.
   EXPECT_EQ(rig.host.rescanCount(CLAP_PARAM_RESCAN_VALUES), 2) << "the host is asked to re-read values";
   EXPECT_TRUE(eventsOf(rig.flush()).empty());
   editor.idle();
   EXPECT_EQ(rig.record.parameters, (std::vector<Echo>{{16, 1.0}, {9, asFloat(0.1)}}));

   rig.record.parameters.clear();
   const std::vector<double> before = rig.values();
   // Indices 17, -1 and 20 are ignored: no value changes, no echo, no further rescan, and each
   // reads back 0.0.
   for (int index : {17, -1, 20}) {
      editor.wrapper.setParameterAutomated(index, 0.5);
      EXPECT_EQ(editor.wrapper.getParameter(index), 0.0);
   }
   editor.idle();
   EXPECT_TRUE(rig.record.parameters.empty());
   EXPECT_EQ(rig.values(), before);
   EXPECT_EQ(rig.host.rescanCount(CLAP_PARAM_RESCAN_VALUES), 2);

   // A wrapper without an instance answers false, 0.0 and an empty host name.
   PluginWrapper detached(nullptr);
   EXPECT_FALSE(detached.setParameterAutomated(1, 0.5));
   EXPECT_EQ(detached.getParameter(0), 0.0);
   EXPECT_EQ(detached.getHostName(), "");
}

// Main-thread echoes come after the processing thread's, each queue in its own order.
TEST_F(EditorQueues, TheIdleTickAppliesTheProcessingEchoesThenTheMainThreadEchoes) {
   FakeEditor& editor = rig.openEditor();
   editor.wrapper.setParameterAutomated(16, 1.0);
   host::InputEvents events;
   events.push(host::InputEvents::paramValue(0, 0.25));
   events.push(host::InputEvents::paramValue(2, 0.5));
   rig.flush(events);
   editor.wrapper.setParameterAutomated(16, 0.0);
   editor.idle();
   // Host values 0 and 2 came from the flush and are applied first, then both main-thread changes
   // to 16 in the order they were made.
   EXPECT_EQ(rig.record.parameters, (std::vector<Echo>{{0, 0.25}, {2, 0.5}, {16, 1.0}, {16, 0.0}}));
}

TEST_F(EditorQueues, ClosingTheEditorLetsItHandItsPresetIndexToTheInstanceBeforeItIsDeleted) {
   rig.openEditor();
   rig.record.currentPresetIndex = 5;
   rig.closeEditor();
   EXPECT_EQ(rig.record.lifecycle, (std::vector<std::string>{"close", "destroyed"}));

   // The record is reset so that the second editor starts from the default index of -1.
   rig.record = {};
   FakeEditor& second = rig.openEditor();
   // The instance answers this message by handing the saved index 5 to the new editor.
   second.wrapper.sendIntMessage("getcurrentpresetindex", 1);
   EXPECT_EQ(rig.record.currentPresetIndex, 5);

   // Attaching another editor closes the one still open.
   EditorRecord thirdRecord;
   // Attaching a third editor closes and destroys the second, which still writes into rig.record.
   rig.instance->attachEditor(
       std::make_unique<FakeEditor>(rig.instance->editorLink(), rig.instance, thirdRecord));
   EXPECT_EQ(rig.record.lifecycle, (std::vector<std::string>{"close", "destroyed"}));
   EXPECT_TRUE(thirdRecord.lifecycle.empty());
   rig.closeEditor();
   EXPECT_EQ(thirdRecord.lifecycle, (std::vector<std::string>{"close", "destroyed"}));
}

// Leaving this scope destroys the Rig, whose instance closes and destroys the attached editor
// before going away.
TEST_F(EditorQueues, DestroyingTheInstanceClosesItsOpenEditorFirst) {
   EditorRecord record;
   {
      Rig doomed;
      doomed.instance->attachEditor(
          std::make_unique<FakeEditor>(doomed.instance->editorLink(), doomed.instance, record));
      doomed.startProcessing();
      doomed.process();
   }
   EXPECT_EQ(record.lifecycle, (std::vector<std::string>{"close", "destroyed"}));
}
