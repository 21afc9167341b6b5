// Undo, redo and A/B in a real X server with real input: the buttons of the top bar and the keyboard
// shortcuts, after knob drags and preset loads. What the host must see each time is what a drag sends:
// a gesture per changed parameter with the value, and the controls showing it. The instance is linked
// into this process so that the test can look into the editor.
#include "EditorTestSupport.h"
#include "TemporaryHome.h"
#include "X11TestSupport.h"

#include "ScorchwireFX.h"
#include "controls/BarButton.h"
#include "scorchwire.h"
#include "scorchwireeditor-presetwriter.h"
#include "scorchwireeditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

using namespace editortest;
using namespace VSTGUI;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t kTheme = 0xbe961e; // the default theme colour
// Points of the top bar, in the window at scale 1.
constexpr int kBarY = 56, kNextPresetX = 318, kUndoX = 526, kRedoX = 556, kSlotAX = 594, kSlotBX = 614,
              kCopyX = 668;

// A host-side view of one parameter event.
struct Event {
   uint16_t type;
   double value;
};

class UndoAndCompare : public ::testing::Test {
protected:
   void SetUp() override { fs::create_directories(presets); }
   void TearDown() override {
      std::system("xdotool mousemove 1500 1100");
      daw.close();
   }

   // A preset file whose state holds the values given (the rest at their initial values).
   void writePreset(const std::string& name, const std::map<ParamId, double>& values) const {
      ScorchwireFX engine;
      for (const auto& [id, value] : values)
         engine.setParameter(id, value);
      void* block = nullptr;
      const int size = engine.getChunk(&block, true);
      const std::vector<uint8_t> chunk(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + size);
      std::free(block);
      const std::vector<uint8_t> bytes = vst3PresetBytes(chunk);
      std::ofstream(presets / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
   }

   // Host values first, then the editor, open once the instance's first echoes are in.
   bool open(const std::map<ParamId, double>& values) {
      host::InputEvents in;
      for (const auto& [id, value] : values)
         in.push(host::InputEvents::paramValue(static_cast<clap_id>(id), value));
      host::OutputEvents ignored;
      daw.instance->flush(in, ignored);
      const bool created = daw.create([this] {
         editor = createInProcessEditor(instance);
         getPlatformFactory().asLinuxFactory()->setResourcePath(SCORCHWIRE_BUNDLE_DIR "/Contents/Resources/");
         return true;
      });
      if (!created || !daw.attach())
         return false;
      const EditorLink link = instance->editorLink();
      return pumpUntil({&daw}, [&] {
         return link.mainThreadEchoQueue.size_approx() == 0 && daw.capture().count(kTheme) > 0;
      });
   }

   void xdotool(const std::string& arguments) {
      const std::string command = "xdotool " + arguments;
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
      settle({&daw});
   }
   std::string moveTo(int x, int y) const {
      return "mousemove --window " + std::to_string(daw.window->id()) + " " + std::to_string(x) + " " +
             std::to_string(y);
   }
   void click(int x, int y) { xdotool(moveTo(x, y) + " click 1"); }
   // Keys go to the window under the pointer.
   void key(const std::string& keys) { xdotool(moveTo(400, 450) + " key " + keys); }
   // Drive knob: 32 pixels up is a quarter of the range.
   void dragDriveUp() {
      xdotool(moveTo(400, 300) + " mousedown 1");
      for (int step = 1; step <= 4; ++step)
         xdotool(moveTo(400, 300 - 8 * step));
      xdotool("mouseup 1");
   }

   // Opens the selector at (x, y) and clicks its entry in the menu (rows 20 pixels high below a 2-pixel
   // border); the menu closes.
   void choose(int x, int y, int entry) {
      click(x, y);
      std::vector<xcb_window_t> popups;
      ASSERT_TRUE(pumpUntil({&daw}, [&] { return !(popups = server.mappedPopups()).empty(); }));
      xdotool("mousemove --window " + std::to_string(popups.front()) + " 30 " +
              std::to_string(12 + 20 * entry) + " click 1");
      ASSERT_TRUE(pumpUntil({&daw}, [&] { return server.mappedPopups().empty(); }));
   }

   // What the editor has sent, as the host's next flush delivers it: the events of each parameter.
   std::map<clap_id, std::vector<Event>> sent() {
      host::OutputEvents out;
      daw.instance->flush(host::InputEvents(), out);
      std::map<clap_id, std::vector<Event>> events;
      for (size_t i = 0; i < out.size(); ++i) {
         const uint16_t type = out.at(i).type;
         if (type == CLAP_EVENT_PARAM_VALUE) {
            const auto& e = out.as<clap_event_param_value_t>(i);
            events[e.param_id].push_back({type, e.value});
         } else if (type == CLAP_EVENT_PARAM_GESTURE_BEGIN || type == CLAP_EVENT_PARAM_GESTURE_END) {
            events[out.as<clap_event_param_gesture_t>(i).param_id].push_back({type, 0.});
         }
      }
      return events;
   }
   // One gesture per changed parameter carrying its new value; the host and the instance hold that
   // value afterwards, and the parameter's control comes to show it.
   void expectGestures(const std::map<ParamId, double>& values) {
      const auto events = sent();
      EXPECT_EQ(events.size(), values.size()) << "parameters with events";
      for (const auto& [id, value] : values) {
         SCOPED_TRACE(id);
         const auto found = events.find(static_cast<clap_id>(id));
         ASSERT_NE(found, events.end()) << "no gesture";
         const std::vector<Event>& e = found->second;
         ASSERT_EQ(e.size(), 3u);
         EXPECT_EQ(e[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
         EXPECT_EQ(e[1].type, CLAP_EVENT_PARAM_VALUE);
         EXPECT_NEAR(e[1].value, value, 1e-6);
         EXPECT_EQ(e[2].type, CLAP_EVENT_PARAM_GESTURE_END);
         EXPECT_NEAR(instance->getParameter(id), value, 1e-6);
         // The instance echoes the distortion type it took; an echo of an earlier step may pass first.
         const CControl* control = editor->controlsByParam[static_cast<size_t>(id)];
         EXPECT_TRUE(
             pumpUntil({&daw}, [&] { return std::abs(control->getValueNormalized() - value) < 1e-6; }))
             << "the control shows " << control->getValueNormalized();
      }
   }
   // The drive knob's arc (centre 400, 256, radius 71.5) at an angle between 0.25 and 0.5 of its sweep.
   bool driveArcPast240Degrees() {
      const double a = 240. * M_PI / 180.;
      return daw.capture().at(static_cast<uint32_t>(400 + 71.5 * std::cos(a)),
                              static_cast<uint32_t>(256 + 71.5 * std::sin(a))) == kTheme;
   }
   // Pixels of the button in its idle grey: none while it is disabled.
   size_t idlePixels(const BarButton* button) {
      const CRect r = button->getViewSize();
      return daw.capture().count(static_cast<uint32_t>(r.left), static_cast<uint32_t>(r.top),
                                 static_cast<uint32_t>(r.right), static_cast<uint32_t>(r.bottom), 0x969696);
   }

   TemporaryHome home{"undo"};
   const fs::path presets = home.userPresets();
   Scorchwire* instance = nullptr;
   EditorHost daw{{}, [this](const clap_host_t* host) {
                     instance = new Scorchwire(host);
                     return instance->clapPlugin();
                  }};
   ScorchwireEditor* editor = nullptr;
   X11Test::ServerProbe server;
};

// A drag, taken back and made again with the buttons: each time the host gets the value as a gesture
// and the knob draws it. The buttons look disabled while there is nothing to take back or make again.
TEST_F(UndoAndCompare, TheButtonsUndoAndRedoADragAsGestures) {
   ASSERT_TRUE(open({{kDrive, 0.25}}));
   EXPECT_EQ(idlePixels(editor->undoButton), 0u) << "undo looks enabled with nothing to undo";
   EXPECT_EQ(idlePixels(editor->redoButton), 0u) << "redo looks enabled with nothing to redo";
   dragDriveUp();
   sent();
   ASSERT_NEAR(instance->getParameter(kDrive), 0.5, 1e-6);
   EXPECT_TRUE(pumpUntil({&daw}, [&] { return idlePixels(editor->undoButton) > 10; })) << "undo stays dark";

   click(kUndoX, kBarY);
   expectGestures({{kDrive, 0.25}});
   EXPECT_TRUE(pumpUntil({&daw}, [&] { return !driveArcPast240Degrees(); })) << "the knob kept its arc";
   EXPECT_TRUE(pumpUntil({&daw}, [&] { return idlePixels(editor->redoButton) > 10; })) << "redo stays dark";

   click(kRedoX, kBarY);
   expectGestures({{kDrive, 0.5}});
   EXPECT_TRUE(pumpUntil({&daw}, [&] { return driveArcPast240Degrees(); })) << "the knob lost its arc";
   EXPECT_TRUE(pumpUntil({&daw}, [&] { return idlePixels(editor->redoButton) == 0; }));

   // A click on a disabled button sends nothing.
   click(kRedoX, kBarY);
   EXPECT_TRUE(sent().empty());
}

// A drag, a Control-click reset and a selector choice are a step each, taken back newest first.
TEST_F(UndoAndCompare, EachKindOfEditIsOneStep) {
   ASSERT_TRUE(open({{kDrive, 0.25}, {kPreFilterCutoff, 0.1}, {kPreFilterType, 0.}}));
   dragDriveUp();
   xdotool("keydown ctrl");
   click(102, 210); // the cutoff knob
   xdotool("keyup ctrl");
   choose(141, 165, 3); // the pre-filter's "Bandpass"
   sent();
   ASSERT_NEAR(instance->getParameter(kDrive), 0.5, 1e-6);
   ASSERT_NEAR(instance->getParameter(kPreFilterCutoff), 0.5, 1e-6);
   ASSERT_NEAR(instance->getParameter(kPreFilterType), 0.75, 1e-6);

   key("ctrl+z");
   expectGestures({{kPreFilterType, 0.}});
   key("ctrl+z");
   expectGestures({{kPreFilterCutoff, 0.1}});
   key("ctrl+z");
   expectGestures({{kDrive, 0.25}});

   // While a drag runs the shortcut does nothing: no step lands inside the user's gesture.
   xdotool(moveTo(400, 300) + " mousedown 1");
   xdotool("key ctrl+y");
   xdotool("mouseup 1");
   const auto events = sent();
   EXPECT_EQ(events.size(), 1u) << "parameters with events";
   EXPECT_NEAR(instance->getParameter(kDrive), 0.25, 1e-6) << "the drag was redone mid-gesture";
   key("ctrl+y");
   expectGestures({{kDrive, 0.5}});
}

// A preset load is one step over every value it changed; the shortcuts take it back (Control+Z) and
// make it again (Control+Y, Control+Shift+Z). The type's caption follows.
TEST_F(UndoAndCompare, TheShortcutsUndoAndRedoAPresetLoadWhole) {
   writePreset("loud.vstpreset", {{kDrive, 0.8}, {kPreFilterCutoff, 0.9}, {kDistortionType, 5. / 8.}});
   ASSERT_TRUE(open({{kDrive, 0.25}, {kPreFilterCutoff, 0.3}, {kDistortionType, 2. / 8.}}));
   const auto caption = [&] { return editor->mixLabel->getText().getString(); };
   const std::map<ParamId, double> before{{kDrive, 0.25}, {kPreFilterCutoff, 0.3}, {kDistortionType, 0.25}};
   const std::map<ParamId, double> loaded{{kDrive, 0.8}, {kPreFilterCutoff, 0.9}, {kDistortionType, 0.625}};

   click(kNextPresetX, kBarY);
   ASSERT_NEAR(instance->getParameter(kDrive), 0.8, 1e-6) << "the preset did not load";
   EXPECT_TRUE(sent().empty()) << "the load itself is no gesture";

   key("ctrl+z");
   expectGestures(before);
   EXPECT_TRUE(pumpUntil({&daw}, [&] { return caption() == "DRY/WET"; })) << caption();
   key("ctrl+y");
   expectGestures(loaded);
   EXPECT_TRUE(pumpUntil({&daw}, [&] { return caption() == "GAIN"; })) << caption();
   key("ctrl+z");
   expectGestures(before);
   key("ctrl+shift+z");
   expectGestures(loaded);
   key("ctrl+y");
   EXPECT_TRUE(sent().empty()) << "a redo past the last step";
}

// A new change after an undo drops the redo: the drag after undoing the preset load leaves nothing
// to make again.
TEST_F(UndoAndCompare, ANewDragAfterAnUndoDropsTheRedo) {
   writePreset("loud.vstpreset", {{kDrive, 0.8}});
   ASSERT_TRUE(open({{kDrive, 0.25}}));
   click(kNextPresetX, kBarY);
   key("ctrl+z");
   expectGestures({{kDrive, 0.25}});
   dragDriveUp();
   sent();
   key("ctrl+y");
   EXPECT_TRUE(sent().empty()) << "the preset load came back";
   key("ctrl+z");
   expectGestures({{kDrive, 0.25}});
}

// B starts as a copy of A; each switch keeps what the slot held and brings back the other's values as
// gestures; a switch is undone like any change, slot included; the copy makes both slots equal.
TEST_F(UndoAndCompare, SwitchingAndCopyingTheTwoSettings) {
   ASSERT_TRUE(open({{kDrive, 0.25}}));
   EXPECT_EQ(editor->activeABSlot(), ABCompare::kA);
   click(kSlotBX, kBarY);
   EXPECT_EQ(editor->activeABSlot(), ABCompare::kB);
   EXPECT_TRUE(sent().empty()) << "B starts as a copy of A";
   dragDriveUp();
   sent();

   click(kSlotAX, kBarY);
   EXPECT_EQ(editor->activeABSlot(), ABCompare::kA);
   expectGestures({{kDrive, 0.25}});
   key("ctrl+z");
   EXPECT_EQ(editor->activeABSlot(), ABCompare::kB) << "undoing the switch goes back to B";
   expectGestures({{kDrive, 0.5}});
   key("ctrl+y");
   EXPECT_EQ(editor->activeABSlot(), ABCompare::kA);
   expectGestures({{kDrive, 0.25}});
   click(kSlotAX, kBarY);
   EXPECT_TRUE(sent().empty()) << "the active slot's button switches nothing";

   click(kSlotBX, kBarY);
   expectGestures({{kDrive, 0.5}});
   // UNDO_TEST_SCREENSHOTS names a folder to keep the editor in, B lit and undo enabled.
   if (const char* keep = std::getenv("UNDO_TEST_SCREENSHOTS"))
      savePng(daw.capture(), std::string(keep) + "/undo-bar.png");
   click(kCopyX, kBarY);
   click(kSlotAX, kBarY);
   EXPECT_EQ(editor->activeABSlot(), ABCompare::kA);
   EXPECT_TRUE(sent().empty()) << "A differs from the B copied into it";
   EXPECT_NEAR(instance->getParameter(kDrive), 0.5, 1e-6);
}

// Closing the window loses neither: the next editor of the instance undoes the last drag, and A still
// holds its own setting.
TEST_F(UndoAndCompare, TheHistoryAndTheSlotsOutliveTheWindow) {
   ASSERT_TRUE(open({{kDrive, 0.25}}));
   click(kSlotBX, kBarY);
   dragDriveUp();
   sent();
   daw.close();

   ASSERT_TRUE(open({}));
   EXPECT_EQ(editor->activeABSlot(), ABCompare::kB);
   EXPECT_TRUE(pumpUntil({&daw}, [&] { return idlePixels(editor->undoButton) > 10; })) << "undo stays dark";
   key("ctrl+z");
   expectGestures({{kDrive, 0.25}});
   key("ctrl+y");
   expectGestures({{kDrive, 0.5}});
   click(kSlotAX, kBarY);
   expectGestures({{kDrive, 0.25}});
}

} // namespace
