// The main view as a user meets it: claphost gui playing a file through the built bundle (the
// picture at 1x and 2x), and the instance driven through host/ with real mouse input: knob drags,
// the selectors' menus and the host's automation travelling back into the view.
#include "EditorTestSupport.h"
#include "X11TestSupport.h"

#include "controls/Knob.h"
#include "controls/Vumeter.h"
#include "scorchwire.h"
#include "scorchwireeditor.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <vector>

using namespace editortest;
using namespace VSTGUI;

namespace {
namespace fs = std::filesystem;

// claphost unloads the plug-in before it exits, so fontconfig's once-per-process allocations made
// through the plug-in's font look-up lie in an unloaded module, where the sanitizer's suppression cannot
// name them. The in-process tests keep the plug-in loaded and check its memory.
const std::string kNoLeakCheckForUnloadedFonts = "LSAN_OPTIONS=\"$LSAN_OPTIONS:detect_leaks=0\" ";

constexpr uint32_t kTheme = 0xbe961e; // (190, 150, 30), the default theme colour

int channel(uint32_t rgb, int shift) {
   return static_cast<int>((rgb >> shift) & 0xff);
}
int distance(uint32_t a, uint32_t b) {
   int d = 0;
   for (int shift : {0, 8, 16})
      d = std::max(d, std::abs(channel(a, shift) - channel(b, shift)));
   return d;
}

class MainViewScreenshot : public ::testing::Test {
protected:
   void SetUp() override {
      dir = fs::temp_directory_path() / ("mainview-" + std::to_string(::getpid()));
      fs::create_directories(dir);
   }
   void TearDown() override { fs::remove_all(dir); }
   int run(const std::string& arguments) {
      const std::string command = kNoLeakCheckForUnloadedFonts + std::string(CLAPHOST_PATH) + " gui " +
                                  SCORCHWIRE_BUNDLE_DIR + " " + arguments + " >" +
                                  (dir / "out.txt").string() + " 2>&1";
      const int status = std::system(command.c_str());
      std::ifstream in(dir / "out.txt");
      std::stringstream text;
      text << in.rdbuf();
      out = text.str();
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
   }
   fs::path dir;
   std::string out;
};

// The whole view over the background picture made for the zoom, with the file playing: the drive
// knob's arc, both meters lit at their start, the title, and the background where no view lies.
// MAINVIEW_TEST_SCREENSHOTS names a folder to keep the pictures in.
TEST_F(MainViewScreenshot, AtOneAndTwoTimesWithAudioPlaying) {
   writeSine(dir / "sine.wav", 0.9, 2);
   for (const int zoom : {1, 2}) {
      SCOPED_TRACE(zoom);
      const std::string png = (dir / ("mainview-" + std::to_string(zoom) + "x.png")).string();
      ASSERT_EQ(run("--scale " + std::to_string(zoom) + " --set " + std::to_string(kDrive) + "=0.75 --in " +
                    (dir / "sine.wav").string() + " --screenshot " + png + " --after 800"),
                0)
          << out;
      if (const char* keep = std::getenv("MAINVIEW_TEST_SCREENSHOTS"))
         fs::copy_file(png, fs::path(keep) / fs::path(png).filename(), fs::copy_options::overwrite_existing);
      const Image image = readPng(png);
      ASSERT_EQ(image.width, 800u * zoom);
      const auto at = [&](double x, double y) {
         return image.at(static_cast<uint32_t>(x * zoom), static_cast<uint32_t>(y * zoom));
      };
      // The drive knob (centre 400, 256, arc radius 71.5) at 0.75: its arc runs from 145° to 332.5°.
      for (const double angle : {160., 250., 325.}) {
         const double a = angle * M_PI / 180.;
         EXPECT_EQ(at(400 + 71.5 * std::cos(a), 256 + 71.5 * std::sin(a)), kTheme) << angle;
      }
      EXPECT_NE(at(400 + 71.5 * std::cos(0.3), 256 + 71.5 * std::sin(0.3)), kTheme) << "past the value";
      // Both meters show the playing sine.
      EXPECT_EQ(at(44.5, 386.5), kTheme);
      EXPECT_EQ(at(44.5, 394.5), kTheme);
      const Image background = readPng(std::string(SCORCHWIRE_RESOURCES_DIR) +
                                       (zoom == 1 ? "background.png" : "backgroundx2.png"));
      ASSERT_EQ(background.width, image.width);
      for (const auto& [x, y] : {std::pair{11., 11.}, {260., 300.}, {780., 450.}})
         EXPECT_LE(distance(at(x, y),
                            background.at(static_cast<uint32_t>(x * zoom), static_cast<uint32_t>(y * zoom))),
                   1)
             << x << "," << y;
      // Caption text in the caption colour somewhere in the title's box.
      size_t caption = 0;
      for (uint32_t y = 36 * zoom; y < 72u * zoom; ++y)
         for (uint32_t x = 22 * zoom; x < 322u * zoom; ++x)
            caption += distance(image.at(x, y), 0xc0c4c1) <= 8;
      EXPECT_GT(caption, 100u * zoom * zoom);
   }
}

// The instance linked into this process, driven through host/ with the editor the GUI's create makes.
class MainView : public ::testing::Test {
protected:
   bool open(double scale = 1.0) {
      const bool created = daw.create([this] {
         editor = createInProcessEditor(instance);
         return true;
      });
      if (!created || !daw.attach(scale))
         return false;
      // Open once the view has drawn and an idle tick has taken the instance's first echoes: the tick
      // applies them after the host's, so a host value sent before would be overwritten.
      const EditorLink link = instance->editorLink();
      return pumpUntil({&daw}, [&] {
         return link.mainThreadEchoQueue.size_approx() == 0 && daw.capture().count(kTheme) > 0;
      });
   }
   // Sets parameters as the host's automation does, before the editor opens or while it is open.
   void setFromHost(const std::vector<std::pair<ParamId, double>>& values) {
      for (const auto& [id, value] : values)
         pending.push(host::InputEvents::paramValue(static_cast<clap_id>(id), value));
      host::OutputEvents ignored;
      daw.instance->flush(pending, ignored);
      pending.clear();
   }
   // Runs one xdotool command line and lets the editor handle the input.
   void xdotool(const std::string& arguments) {
      const std::string command = "xdotool " + arguments;
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
      settle({&daw});
   }
   std::string moveTo(int x, int y) const { return moveTo(daw.window->id(), x, y); }
   static std::string moveTo(uint64_t window, int x, int y) {
      return "mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " +
             std::to_string(y);
   }
   // A vertical drag from (x, y) by dy pixels, in steps, with keys held.
   void drag(int x, int y, int dy, const std::string& keys = "") {
      if (!keys.empty())
         xdotool("keydown " + keys);
      xdotool(moveTo(x, y) + " mousedown 1");
      for (int step = 1; step <= 4; ++step)
         xdotool(moveTo(x, y + dy * step / 4));
      xdotool("mouseup 1");
      if (!keys.empty())
         xdotool("keyup " + keys);
   }
   // The toolkit joins two presses at one place within 400 ms into a double-click, which resets a
   // knob: separate gestures at one place wait that long apart.
   void letDoubleClickTimePass() { pump({&daw}, 450); }
   // What the editor sent, as the host's flushes deliver it, once a gesture has ended.
   host::OutputEvents gesture() {
      host::OutputEvents out;
      const bool ended = pumpUntil({&daw}, [&] {
         daw.instance->flush(pending, out);
         pending.clear();
         for (size_t i = 0; i < out.size(); ++i)
            if (out.at(i).type == CLAP_EVENT_PARAM_GESTURE_END)
               return true;
         return false;
      });
      EXPECT_TRUE(ended) << "no gesture reached the host";
      return out;
   }
   // Opens the selector at (x, y), waits for its menu and clicks its entry; the menu closes.
   void choose(int x, int y, int entry) {
      xdotool(moveTo(x, y) + " click 1");
      std::vector<xcb_window_t> popups;
      ASSERT_TRUE(pumpUntil({&daw}, [&] { return !(popups = server.mappedPopups()).empty(); }))
          << "the menu did not open";
      // Entries are 20 pixels high below a 2-pixel border.
      xdotool(moveTo(popups.front(), 30, 2 + 20 * entry + 10) + " click 1");
      ASSERT_TRUE(pumpUntil({&daw}, [&] { return server.mappedPopups().empty(); })) << "the menu stayed open";
   }
   // Waits for the idle tick to bring the instance's echo of the distortion type into the view.
   bool waitForCaption(const std::string& caption) {
      return pumpUntil({&daw}, [&] { return mixCaption() == caption; });
   }
   std::string mixCaption() const { return editor->mixLabel->getText().getString(); }

   Scorchwire* instance = nullptr;
   EditorHost daw{{}, [this](const clap_host_t* host) {
                     instance = new Scorchwire(host);
                     return instance->clapPlugin();
                  }};
   ScorchwireEditor* editor = nullptr;
   host::InputEvents pending;
   X11Test::ServerProbe server;
};

struct Event {
   uint16_t type;
   clap_id param;
   double value;
};
// The parameter events of out, in order, for one parameter or for all.
std::vector<Event> paramEvents(const host::OutputEvents& out, std::optional<clap_id> only = {}) {
   std::vector<Event> events;
   for (size_t i = 0; i < out.size(); ++i) {
      const uint16_t type = out.at(i).type;
      Event e{type, 0, 0.};
      if (type == CLAP_EVENT_PARAM_VALUE)
         e.param = out.as<clap_event_param_value_t>(i).param_id,
         e.value = out.as<clap_event_param_value_t>(i).value;
      else if (type == CLAP_EVENT_PARAM_GESTURE_BEGIN || type == CLAP_EVENT_PARAM_GESTURE_END)
         e.param = out.as<clap_event_param_gesture_t>(i).param_id;
      else
         continue;
      if (!only || e.param == *only)
         events.push_back(e);
   }
   return events;
}
std::vector<Event> eventsFor(const host::OutputEvents& out, ParamId param) {
   return paramEvents(out, static_cast<clap_id>(param));
}

// Every knob and selector of the main view and of the Quadrafuzz panel, where the layout puts it, and
// the parameter it must move. Rectangles are the layout's (window pixels at zoom 1), never the view's.
struct Binding {
   const char* name;
   CRect rect;
   ParamId param;
   int entries; // 0 for a knob
   bool onQuadrafuzzPanel;
};
size_t countOf(const std::vector<Event>& events, uint16_t type) {
   return static_cast<size_t>(
       std::count_if(events.begin(), events.end(), [type](const Event& e) { return e.type == type; }));
}
const Binding kBindings[] = {
    {"DRIVE", {320, 176, 480, 336}, kDrive, 0, false},
    {"DistPrm2 (DRY/WET)", {555, 180, 615, 240}, kDistortionParam2, 0, false},
    {"PUNCH", {630, 180, 690, 240}, kPunch, 0, false},
    {"FILTER", {705, 180, 765, 240}, kAbsorption, 0, false},
    {"CUTOFF", {72, 180, 132, 240}, kPreFilterCutoff, 0, false},
    {"RES", {152, 180, 212, 240}, kPreFilterResonance, 0, false},
    {"ENV", {118, 250, 166, 298}, kPreFilterEnvelope, 0, false},
    {"distortion selector", {345, 155, 455, 175}, kDistortionType, 9, false},
    {"pre-filter selector", {86, 155, 196, 175}, kPreFilterType, 5, false},
    // The panel lies at (550, 260); its knobs at (10 + 50 band, 10) in it, 48 pixels wide.
    {"LOW", {560, 270, 608, 318}, kQuadrafuzzLow, 0, true},
    {"LO MID", {610, 270, 658, 318}, kQuadrafuzzLowMid, 0, true},
    {"HI MID", {660, 270, 708, 318}, kQuadrafuzzHighMid, 0, true},
    {"HI", {710, 270, 758, 318}, kQuadrafuzzHigh, 0, true},
};

// Each control moved by real input at its place in the layout sends its own parameter and no other,
// framed as one gesture, with the value the input means: a knob starts from its parameter's value
// (a value of its own per knob) and rises by a quarter for 32 pixels up; a selector's entry k of n
// sends k / (n - 1), every entry tried from the last to the first.
TEST_F(MainView, EveryControlSendsItsOwnParameterWithTheValueOfTheInput) {
   std::vector<std::pair<ParamId, double>> start;
   for (size_t row = 0; row < std::size(kBindings); ++row)
      start.emplace_back(kBindings[row].param,
                         kBindings[row].entries ? 0. : 0.1 + 0.04 * static_cast<double>(row));
   setFromHost(start);
   ASSERT_TRUE(open());

   const auto expectOneGesture = [&](const Binding& b, double value) {
      const auto events = paramEvents(gesture());
      ASSERT_GE(events.size(), 3u);
      for (const Event& e : events)
         EXPECT_EQ(e.param, static_cast<clap_id>(b.param)) << "a parameter the control does not own";
      EXPECT_EQ(events.front().type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
      EXPECT_EQ(events.back().type, CLAP_EVENT_PARAM_GESTURE_END);
      EXPECT_NEAR(events[events.size() - 2].value, value, 1e-6);
      EXPECT_NEAR(instance->getParameter(b.param), value, 1e-6);
   };
   bool panelShown = false;
   for (size_t row = 0; row < std::size(kBindings); ++row) {
      const Binding& b = kBindings[row];
      SCOPED_TRACE(b.name);
      if (b.onQuadrafuzzPanel && !panelShown) {
         choose(400, 165, 8);
         gesture();
         ASSERT_TRUE(waitForCaption("N/A"));
         panelShown = true;
      }
      const int x = static_cast<int>(b.rect.getCenter().x), y = static_cast<int>(b.rect.getCenter().y);
      if (b.entries == 0) {
         drag(x, y, -32);
         expectOneGesture(b, start[row].second + 0.25);
         continue;
      }
      for (int entry = b.entries - 1; entry >= 0; --entry) {
         SCOPED_TRACE(entry);
         choose(x, y, entry);
         expectOneGesture(b, static_cast<double>(entry) / (b.entries - 1));
      }
   }
}

// Drive: 32 pixels up is a quarter of the range, with Shift an eighth of that; Control-click puts
// the default back in one gesture. Each gesture reaches the host framed by begin and end.
TEST_F(MainView, DragsOnTheDriveKnobReachTheHost) {
   ASSERT_TRUE(open());
   const double start = instance->getParameter(kDrive);
   ASSERT_LE(start, 0.6);
   const struct {
      const char* keys;
      int dy;
      double change;
   } drags[] = {{"", -32, 0.25}, {"shift", -32, 0.03125}, {"", 16, -0.125}};
   double expected = start;
   for (const auto& d : drags) {
      SCOPED_TRACE(d.keys);
      drag(400, 300, d.dy, d.keys);
      expected += d.change;
      const auto events = eventsFor(gesture(), kDrive);
      letDoubleClickTimePass();
      ASSERT_GE(events.size(), 3u);
      EXPECT_EQ(events.front().type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
      EXPECT_EQ(events.back().type, CLAP_EVENT_PARAM_GESTURE_END);
      for (size_t i = 1; i + 1 < events.size(); ++i)
         EXPECT_EQ(events[i].type, CLAP_EVENT_PARAM_VALUE);
      EXPECT_NEAR(events[events.size() - 2].value, expected, 1e-6);
      EXPECT_NEAR(instance->getParameter(kDrive), expected, 1e-6);
   }

   xdotool("keydown ctrl");
   xdotool(moveTo(400, 300) + " click 1");
   xdotool("keyup ctrl");
   const auto reset = eventsFor(gesture(), kDrive);
   ASSERT_EQ(reset.size(), 3u);
   EXPECT_EQ(reset[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
   EXPECT_EQ(reset[1].type, CLAP_EVENT_PARAM_VALUE);
   EXPECT_DOUBLE_EQ(reset[1].value, 0.5);
   EXPECT_EQ(reset[2].type, CLAP_EVENT_PARAM_GESTURE_END);

   // An editor closed while the button is still down ends the drag's gesture on the way out.
   xdotool(moveTo(400, 300) + " mousedown 1");
   xdotool(moveTo(400, 280));
   daw.close();
   xdotool("mouseup 1");
   host::OutputEvents closing;
   daw.instance->flush(pending, closing);
   const auto events = eventsFor(closing, kDrive);
   EXPECT_EQ(countOf(events, CLAP_EVENT_PARAM_GESTURE_BEGIN), 1u);
   EXPECT_EQ(countOf(events, CLAP_EVENT_PARAM_GESTURE_END), 1u) << "the host was left inside a gesture";
}

// The distortion menu: the view follows the instance's echo of the choice, not the click itself.
// The pre-filter menu sends its entry over the last entry.
TEST_F(MainView, SelectorsSendTheirEntryAndTheViewFollowsTheEcho) {
   ASSERT_TRUE(open());
   choose(400, 165, 8); // "Quadrafuzz"
   EXPECT_EQ(mixCaption(), "DRY/WET");
   EXPECT_FALSE(editor->quadrafuzzPanel->isVisible());
   auto events = eventsFor(gesture(), kDistortionType);
   ASSERT_EQ(events.size(), 3u);
   EXPECT_EQ(events[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
   EXPECT_DOUBLE_EQ(events[1].value, 1.0);
   EXPECT_EQ(events[2].type, CLAP_EVENT_PARAM_GESTURE_END);
   EXPECT_TRUE(waitForCaption("N/A"));
   EXPECT_TRUE(editor->quadrafuzzPanel->isVisible());

   choose(400, 165, 5); // "TurboFuzz"
   events = eventsFor(gesture(), kDistortionType);
   ASSERT_EQ(events.size(), 3u);
   EXPECT_DOUBLE_EQ(events[1].value, 5. / 8.);
   EXPECT_TRUE(waitForCaption("GAIN"));
   EXPECT_FALSE(editor->quadrafuzzPanel->isVisible());

   choose(141, 165, 3); // "Bandpass"
   events = eventsFor(gesture(), kPreFilterType);
   ASSERT_EQ(events.size(), 3u);
   EXPECT_DOUBLE_EQ(events[1].value, 0.75);
   EXPECT_DOUBLE_EQ(instance->getParameter(kPreFilterType), 0.75);
}

// The host's automation of the distortion type rewrites the caption (3.5 rounds up to 4) and moves
// the selector; values for parameters without a control change nothing.
TEST_F(MainView, HostAutomationOfTheDistortionType) {
   ASSERT_TRUE(open());
   const struct {
      double value;
      const char* caption;
      int entry;
   } cases[] = {{0.375, "THRSHLD", 3}, {0.4375, "DRY/WET", 4}, {1.0, "N/A", 8}, {0.75, "TUNE", 6}};
   for (const auto& c : cases) {
      SCOPED_TRACE(c.value);
      setFromHost({{kDistortionType, c.value}});
      EXPECT_TRUE(pumpUntil({&daw}, [&] {
         return static_cast<COptionMenu*>(editor->controlsByParam[kDistortionType])->getCurrentIndex() ==
                c.entry;
      }));
      EXPECT_EQ(mixCaption(), c.caption);
      EXPECT_EQ(editor->quadrafuzzPanel->isVisible(), c.entry == 8);
   }
   editor->setParameter(kReserved13, 0.9);
   editor->setParameter(kParamCount, 0.9);
   EXPECT_EQ(mixCaption(), "TUNE");
   for (const ParamId id : {kReserved13, kReserved14, kReserved15, kSettingsTab})
      EXPECT_EQ(editor->controlsByParam[static_cast<size_t>(id)], nullptr) << "no control in the main view";
}

// The scope and the meters take what the instance feeds them: a constant draws a flat line at its
// height, half scale lights the left meter to -6 dB.
TEST_F(MainView, ScopeAndMetersShowWhatTheyAreFed) {
   ASSERT_TRUE(open());
   // Without the idle tick the instance's own (silent) peaks do not follow.
   editor->haltIdleTimer();
   std::vector<char> constant(1024, 64);
   editor->processOscilloscope(constant.data(), static_cast<int>(constant.size()), 0);
   float peaks[2] = {0.5f, 0.f};
   editor->processMasterVumeter(peaks);
   // Drawn once the left meter's bar reaches its -6 dB end.
   Image image;
   ASSERT_TRUE(pumpUntil({&daw}, [&] { return (image = daw.capture()).at(41 + 571, 386) == kTheme; }));
   // The line: 65 pixels high, 64/127 of the half height below the centre.
   for (const uint32_t x : {100u, 400u, 700u}) {
      uint32_t best = 0;
      int bestDistance = 256;
      for (uint32_t y = 415; y < 480; ++y)
         if (const int d = distance(image.at(x, y), kTheme); d < bestDistance)
            bestDistance = d, best = y;
      EXPECT_NEAR(best, 415 + 65 * 0.5 * 64. / 127. + 32, 1.5) << x;
   }
   // -6 dB of a 30 dB bar lights 573 of its 716 pixels.
   EXPECT_EQ(image.at(41 + 571, 386), kTheme); // between the grid lines, 6 apart
   EXPECT_NE(image.at(41 + 577, 386), kTheme);
   EXPECT_NE(image.at(45, 394), kTheme);
}

// Each preset arrow lights while the pointer is over it, also the two under the title's box and the one
// under the invisible preset menu, and goes back to grey when the pointer leaves.
TEST_F(MainView, PresetArrowsLightOnHover) {
   constexpr uint32_t kIdle = 0x646464, kHover = 0x969696;
   ASSERT_TRUE(open());
   const struct {
      const char* arrow;
      int x, y; // a pixel inside the triangle
   } arrows[] = {{"previous", 307, 56}, {"next", 317, 56}, {"preset menu", 490, 54}};
   for (const auto& a : arrows) {
      SCOPED_TRACE(a.arrow);
      const auto colour = [&] {
         return daw.capture().at(static_cast<uint32_t>(a.x), static_cast<uint32_t>(a.y));
      };
      EXPECT_EQ(colour(), kIdle);
      xdotool(moveTo(a.x, a.y));
      EXPECT_TRUE(pumpUntil({&daw}, [&] { return colour() == kHover; })) << "not lit on hover";
      xdotool(moveTo(400, 450));
      EXPECT_TRUE(pumpUntil({&daw}, [&] { return colour() == kIdle; })) << "still lit after leaving";
   }
}

// With Quadrafuzz the DistPrm2 knob, captioned "N/A", is dimmed (no pixel keeps the theme colour) and
// ignores drags and resets: nothing reaches the host. Another type brings it back.
TEST_F(MainView, TheNotApplicableKnobIsDimmedAndIgnoresInput) {
   setFromHost({{kDistortionParam2, 0.5}});
   ASSERT_TRUE(open());
   const auto themePixels = [&] {
      size_t n = 0;
      const Image image = daw.capture();
      for (uint32_t y = 180; y < 240; ++y)
         for (uint32_t x = 555; x < 615; ++x)
            n += image.at(x, y) == kTheme;
      return n;
   };
   ASSERT_GT(themePixels(), 20u);
   setFromHost({{kDistortionType, 1.0}});
   ASSERT_TRUE(waitForCaption("N/A"));
   EXPECT_TRUE(pumpUntil({&daw}, [&] { return themePixels() == 0; })) << "the knob is not dimmed";

   drag(585, 210, -32);
   letDoubleClickTimePass();
   xdotool("keydown ctrl");
   xdotool(moveTo(585, 210) + " click 1");
   xdotool("keyup ctrl");
   host::OutputEvents out;
   daw.instance->flush(pending, out);
   EXPECT_TRUE(eventsFor(out, kDistortionParam2).empty()) << "the inactive knob sent events";
   EXPECT_DOUBLE_EQ(instance->getParameter(kDistortionParam2), 0.5);

   setFromHost({{kDistortionType, 5. / 8.}});
   ASSERT_TRUE(waitForCaption("GAIN"));
   EXPECT_TRUE(pumpUntil({&daw}, [&] { return themePixels() > 20; })) << "the knob stays dimmed";
   letDoubleClickTimePass();
   drag(585, 210, -32);
   const auto events = eventsFor(gesture(), kDistortionParam2);
   ASSERT_GE(events.size(), 3u);
   EXPECT_NEAR(events[events.size() - 2].value, 0.75, 1e-6);
}

// At every zoom the meters' grid lies on the bar's own device rows: its top and bottom rows are the
// bar's first and last, with the theme colour between them and neither grey nor theme colour outside.
TEST_F(MainView, MeterGridCoversExactlyTheBarAtEveryZoom) {
   constexpr uint32_t kGrid = 0x222222;
   for (const double zoom : {1., 1.5, 2.}) {
      SCOPED_TRACE(zoom);
      ASSERT_TRUE(open(zoom));
      editor->haltIdleTimer();
      float peaks[2] = {1.f, 1.f};
      editor->processMasterVumeter(peaks);
      const auto device = [&](double base) { return static_cast<uint32_t>(std::lround(base * zoom)); };
      Image image;
      ASSERT_TRUE(
          pumpUntil({&daw}, [&] { return (image = daw.capture()).at(device(44), device(387)) == kTheme; }));
      // Columns in the middle of grid cells, away from the grid's own columns.
      for (const double x : {44.5, 344.5, 752.5})
         for (const double top : {384., 392.}) {
            SCOPED_TRACE(testing::Message() << x << "," << top);
            const uint32_t column = static_cast<uint32_t>(x * zoom);
            const uint32_t first = device(top), last = device(top + 6) - 1;
            EXPECT_EQ(image.at(column, first), kGrid) << "top row";
            EXPECT_EQ(image.at(column, last), kGrid) << "bottom row";
            EXPECT_EQ(image.at(column, device(top + 3)), kTheme) << "inside";
            for (const uint32_t outside : {first - 1, last + 1}) {
               EXPECT_NE(image.at(column, outside), kGrid) << "row " << outside;
               EXPECT_NE(image.at(column, outside), kTheme) << "row " << outside;
            }
         }
      daw.close();
   }
}

// The scope's fill lies between the waveform and the centre line, also when the waveform ends away
// from it: a stretch of silence followed by a loud last quarter leaves the silent part unfilled.
TEST_F(MainView, ScopeFillClosesOnTheCentreLine) {
   ASSERT_TRUE(open());
   editor->haltIdleTimer();
   const Image before = daw.capture();
   std::vector<char> data(1024, 0);
   std::fill(data.begin() + 768, data.end(), static_cast<char>(-127));
   editor->processOscilloscope(data.data(), static_cast<int>(data.size()), 0);
   // The view spans (40, 415) to (760, 480); the loud quarter starts at column 540 and reaches the top.
   Image image;
   ASSERT_TRUE(pumpUntil({&daw}, [&] {
      return distance((image = daw.capture()).at(700, 430), before.at(700, 430)) > 20;
   })) << "the loud quarter is filled";
   for (const uint32_t x : {60u, 200u, 300u, 450u})
      for (const uint32_t y : {420u, 430u, 440u, 445u})
         EXPECT_LE(distance(image.at(x, y), before.at(x, y)), 1) << x << "," << y << " above the silent part";
}

// Sits over the whole editor, draws nothing and records the rectangles the frame repaints (base space).
class RepaintProbe : public CView {
public:
   explicit RepaintProbe(const CRect& size) : CView(size) { setMouseEnabled(false); }
   void drawRect(CDrawContext*, const CRect& updateRect) override { repainted.push_back(updateRect); }
   std::vector<CRect> repainted;
};

// A host playing audio through the instance on an audio thread of its own, block by block.
class Playback {
public:
   explicit Playback(EditorHost& daw) : daw(daw) {
      EXPECT_TRUE(daw.instance->activate(44100.0, 1, kBlock));
      audio.run([&] { EXPECT_TRUE(daw.instance->startProcessing()); });
   }
   ~Playback() {
      audio.run([&] { daw.instance->stopProcessing(); });
      daw.instance->deactivate();
   }
   // One idle tick's worth of a 441 Hz sine at the peak (0 for silence).
   void play(float peak) {
      std::vector<float> in(kBlock), outL(kBlock), outR(kBlock);
      for (int block = 0; block < 6; ++block) {
         for (uint32_t i = 0; i < kBlock; ++i)
            in[i] = peak * static_cast<float>(std::sin(2 * M_PI * 441. * (frame++) / 44100.));
         const float* inputs[2] = {in.data(), in.data()};
         float* outputs[2] = {outL.data(), outR.data()};
         host::OutputEvents out;
         audio.run([&] { daw.instance->process(inputs, outputs, kBlock, {}, out); });
      }
   }

private:
   static constexpr uint32_t kBlock = 256;
   EditorHost& daw;
   host::AudioThread audio;
   uint64_t frame = 0;
};

// Nothing on screen changes while the editor idles or the host plays silence once the meters have
// fallen, so nothing is repainted; sound repaints the meters and the scope and nothing else.
TEST_F(MainView, OnlyAChangeOfMetersOrScopeCostsARepaint) {
   ASSERT_TRUE(open());
   auto* probe = new RepaintProbe(CRect(0, 0, 800, 494));
   editor->getFrame()->addView(probe);
   const auto repaintsWhile = [&](const std::function<void()>& tick) {
      probe->repainted.clear();
      for (int i = 0; i < 30; ++i) {
         tick();
         pump({&daw}, 33);
      }
      return probe->repainted;
   };
   pump({&daw}, 200);
   EXPECT_EQ(repaintsWhile([] {}).size(), 0u) << "the idle editor repaints";

   Playback host(daw);
   const CRect meters(41, 384, 757, 398), scope(40, 415, 760, 480);
   const auto repainted = repaintsWhile([&] { host.play(0.5f); });
   ASSERT_FALSE(repainted.empty()) << "sound shows nowhere";
   bool leftMeter = false, rightMeter = false, trace = false;
   for (const CRect& r : repainted) {
      EXPECT_TRUE(CRect(r).bound(meters) == r || CRect(r).bound(scope) == r)
          << "repainted outside the meters and the scope: " << r.left << "," << r.top << " " << r.right << ","
          << r.bottom;
      leftMeter |= r.top <= 384 && r.bottom >= 390;
      rightMeter |= r.top <= 392 && r.bottom >= 398;
      trace |= r == scope;
   }
   EXPECT_TRUE(leftMeter && rightMeter && trace);

   ASSERT_TRUE(pumpUntil({&daw}, [&] {
      host.play(0.f);
      return editor->meterLeft->getDbLevel() == -31 && editor->meterRight->getDbLevel() == -31;
   })) << "the meters did not fall";
   host.play(0.f);
   pump({&daw}, 100);
   EXPECT_EQ(repaintsWhile([&] { host.play(0.f); }).size(), 0u) << "playing silence repaints";
   daw.close();
}

// The headings stand centred over the controls they name: the ink of "DISTORTION" over the drive knob
// (centre 400), that of "DISTORTION PARAMETERS" over the three knobs from 555 to 765 (centre 660).
TEST_F(MainViewScreenshot, HeadingsAreCentredOnTheirRows) {
   const std::string png = (dir / "headings.png").string();
   ASSERT_EQ(run("--screenshot " + png + " --after 300"), 0) << out;
   const Image image = readPng(png);
   ASSERT_EQ(image.width, 800u);
   const struct {
      const char* heading;
      uint32_t left, right;
      double centre;
   } rows[] = {{"DISTORTION", 330, 470, 400.}, {"DISTORTION PARAMETERS", 545, 775, 660.}};
   for (const auto& row : rows) {
      SCOPED_TRACE(row.heading);
      uint32_t first = row.right, last = row.left;
      for (uint32_t x = row.left; x < row.right; ++x)
         for (uint32_t y = 120; y < 156; ++y)
            if (distance(image.at(x, y), 0xc0c4c1) <= 24) {
               first = std::min(first, x);
               last = std::max(last, x);
            }
      ASSERT_LT(first, last) << "no heading ink";
      EXPECT_NEAR((first + last + 1) / 2., row.centre, 1.5) << "ink from " << first << " to " << last;
   }
}

// ---- values shown while hovered or turned, the wheel, typed values ----

// The caption label of a knob: the label of the layout's rectangle in container.
CTextLabel* captionAt(CViewContainer* container, const CRect& rect) {
   for (uint32_t i = 0; i < container->getNbViews(); ++i)
      if (auto* label = dynamic_cast<CTextLabel*>(container->getView(i));
          label && label->getViewSize() == rect)
         return label;
   return nullptr;
}
std::string textOf(const CTextLabel* label) {
   return label ? label->getText().getString() : "(no label)";
}

// Knobs with their captions: where the layout puts both.
struct Captioned {
   const char* caption;
   ParamId param;
   CPoint knob; // the knob's centre, window pixels at zoom 1
   CRect label; // the caption's rectangle in its container
   bool onQuadrafuzzPanel;
};
const Captioned kCaptioned[] = {
    {"DRIVE", kDrive, {400, 256}, {365, 325, 435, 361}, false},
    {"CUTOFF", kPreFilterCutoff, {102, 210}, {68, 223, 138, 259}, false},
    {"ENV", kPreFilterEnvelope, {142, 274}, {106, 280, 176, 316}, false},
    {"PUNCH", kPunch, {660, 210}, {625, 223, 695, 259}, false},
    {"LOW", kQuadrafuzzLow, {584, 294}, {10, 52, 58, 70}, true},
    {"HI", kQuadrafuzzHigh, {734, 294}, {160, 52, 208, 70}, true},
};

// With the pointer over a knob its caption reads the host's text for the knob's value, following the
// host's automation; off the knob the caption is back. A drag keeps the value shown while the pointer
// strays off the knob, until the button is released there.
TEST_F(MainView, HoveringOrDraggingAKnobShowsTheHostsTextForItsValue) {
   setFromHost({{kDistortionType, 1.0},
                {kDrive, 0.3},
                {kPreFilterCutoff, 0.25},
                {kPreFilterEnvelope, 0.125},
                {kPunch, 0.6},
                {kQuadrafuzzLow, 0.7},
                {kQuadrafuzzHigh, 0.2}});
   ASSERT_TRUE(open());
   ASSERT_TRUE(waitForCaption("N/A"));
   for (const Captioned& c : kCaptioned) {
      SCOPED_TRACE(c.caption);
      CTextLabel* label =
          captionAt(c.onQuadrafuzzPanel ? editor->quadrafuzzPanel : editor->mainContainer, c.label);
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(textOf(label), c.caption);
      xdotool(moveTo(static_cast<int>(c.knob.x), static_cast<int>(c.knob.y)));
      const std::string shown = daw.instance->paramText(c.param, instance->getParameter(c.param));
      EXPECT_EQ(textOf(label), shown);
      setFromHost({{c.param, 0.875}});
      EXPECT_TRUE(pumpUntil({&daw}, [&] { return textOf(label) == daw.instance->paramText(c.param, 0.875); }))
          << "the shown value does not follow the host: " << textOf(label);
      xdotool(moveTo(400, 450));
      EXPECT_EQ(textOf(label), c.caption);
   }

   // The N/A knob keeps its caption under the pointer.
   xdotool(moveTo(585, 210));
   EXPECT_EQ(mixCaption(), "N/A");

   CTextLabel* cutoff = captionAt(editor->mainContainer, CRect(68, 223, 138, 259));
   xdotool(moveTo(102, 210) + " mousedown 1");
   xdotool(moveTo(102, 178));
   xdotool(moveTo(30, 100));
   EXPECT_EQ(textOf(cutoff), daw.instance->paramText(kPreFilterCutoff, 1.0)) << "off the knob mid-drag";
   xdotool("mouseup 1");
   EXPECT_EQ(textOf(cutoff), "CUTOFF");
}

// The value shown at 1x, 1.5x and 2x: the hovered caption's box holds text ink and changes from the
// caption's picture. MAINVIEW_TEST_SCREENSHOTS names a folder to keep the pictures in.
TEST_F(MainView, TheShownValueIsDrawnAtEveryZoom) {
   for (const double zoom : {1., 1.5, 2.}) {
      SCOPED_TRACE(zoom);
      setFromHost({{kPunch, 0.4}});
      ASSERT_TRUE(open(zoom));
      const auto box = [&](const Image& image) {
         std::vector<uint32_t> pixels;
         for (uint32_t y = static_cast<uint32_t>(223 * zoom); y < static_cast<uint32_t>(259 * zoom); ++y)
            for (uint32_t x = static_cast<uint32_t>(625 * zoom); x < static_cast<uint32_t>(695 * zoom); ++x)
               pixels.push_back(image.at(x, y));
         return pixels;
      };
      const auto captionInk = [](const std::vector<uint32_t>& pixels) {
         return std::count_if(pixels.begin(), pixels.end(),
                              [](uint32_t p) { return distance(p, 0xc0c4c1) <= 64; });
      };
      const std::vector<uint32_t> caption = box(daw.capture());
      xdotool(moveTo(static_cast<int>(660 * zoom), static_cast<int>(200 * zoom)));
      std::vector<uint32_t> shown;
      ASSERT_TRUE(pumpUntil({&daw}, [&] { return (shown = box(daw.capture())) != caption; }))
          << "the caption's box did not change";
      EXPECT_GT(captionInk(shown), 10 * zoom * zoom) << "no text drawn in the caption's colour";
      if (const char* keep = std::getenv("MAINVIEW_TEST_SCREENSHOTS")) {
         const std::string name = "readout-" + std::to_string(static_cast<int>(zoom * 100)) + ".png";
         EXPECT_TRUE(daw.window->saveScreenshot((fs::path(keep) / name).string()));
      }
      daw.close();
   }
}

// Wheel clicks on a knob: 1/64 of the range each, 1/512 with Shift; a burst reaches the host as one
// gesture that ends once the wheel rests. Against an end, and on the N/A knob, nothing is sent.
TEST_F(MainView, WheelTurnsAKnobWithOneGesturePerBurst) {
   setFromHost({{kPreFilterCutoff, 0.5}, {kPunch, 1.0}});
   ASSERT_TRUE(open());
   const struct {
      const char* keys;
      int button;
      int clicks;
      double change;
   } bursts[] = {{"", 4, 3, 3. / 64.}, {"", 5, 5, -5. / 64.}, {"shift", 4, 4, 4. / 512.}};
   double expected = 0.5;
   for (const auto& b : bursts) {
      SCOPED_TRACE(testing::Message() << b.keys << " button " << b.button);
      if (*b.keys)
         xdotool(std::string("keydown ") + b.keys);
      xdotool(moveTo(102, 210) + " click --repeat " + std::to_string(b.clicks) + " --delay 40 " +
              std::to_string(b.button));
      if (*b.keys)
         xdotool(std::string("keyup ") + b.keys);
      expected += b.change;
      const auto events = eventsFor(gesture(), kPreFilterCutoff);
      ASSERT_EQ(events.size(), static_cast<size_t>(b.clicks) + 2) << "one value per click inside one gesture";
      EXPECT_EQ(events.front().type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
      EXPECT_EQ(events.back().type, CLAP_EVENT_PARAM_GESTURE_END);
      EXPECT_EQ(countOf(events, CLAP_EVENT_PARAM_VALUE), static_cast<size_t>(b.clicks));
      EXPECT_NEAR(events[events.size() - 2].value, expected, 1e-6);
      EXPECT_NEAR(instance->getParameter(kPreFilterCutoff), expected, 1e-6);
   }

   // PUNCH at its top turned further up, then the N/A knob: nothing reaches the host.
   xdotool(moveTo(660, 210) + " click --repeat 2 --delay 40 4");
   setFromHost({{kDistortionType, 1.0}});
   ASSERT_TRUE(waitForCaption("N/A"));
   xdotool(moveTo(585, 210) + " click --repeat 2 --delay 40 5");
   pump({&daw}, 2 * WheelGesture::kQuietTime);
   host::OutputEvents out;
   daw.instance->flush(pending, out);
   EXPECT_TRUE(eventsFor(out, kPunch).empty()) << "turning against the end sent events";
   EXPECT_TRUE(eventsFor(out, kDistortionParam2).empty()) << "the N/A knob took the wheel";
   EXPECT_DOUBLE_EQ(instance->getParameter(kPunch), 1.0);

   // An editor closed while a burst runs ends its gesture on the way out.
   xdotool(moveTo(102, 210) + " click 4");
   daw.close();
   host::OutputEvents closing;
   daw.instance->flush(pending, closing);
   const auto events = eventsFor(closing, kPreFilterCutoff);
   EXPECT_EQ(countOf(events, CLAP_EVENT_PARAM_GESTURE_BEGIN), 1u);
   EXPECT_EQ(countOf(events, CLAP_EVENT_PARAM_GESTURE_END), 1u) << "the host was left inside a gesture";
}

// Wheel clicks on a selector step one entry each, down the list for a click down, and stop at either
// end; each burst is one gesture, and the view follows the echo as after a choice from the menu.
TEST_F(MainView, WheelStepsASelectorOneEntryPerClick) {
   ASSERT_TRUE(open());
   const struct {
      const char* selector;
      int x, y;
      ParamId param;
      int button, clicks;
      double value;
   } bursts[] = {{"distortion", 400, 165, kDistortionType, 5, 3, 3. / 8.},
                 {"distortion", 400, 165, kDistortionType, 5, 9, 1.},
                 {"distortion", 400, 165, kDistortionType, 4, 3, 5. / 8.},
                 {"pre-filter", 141, 165, kPreFilterType, 5, 2, 0.5}};
   for (const auto& b : bursts) {
      SCOPED_TRACE(testing::Message() << b.selector << " " << b.clicks << " x button " << b.button);
      xdotool(moveTo(b.x, b.y) + " click --repeat " + std::to_string(b.clicks) + " --delay 40 " +
              std::to_string(b.button));
      const auto events = eventsFor(gesture(), b.param);
      EXPECT_EQ(countOf(events, CLAP_EVENT_PARAM_GESTURE_BEGIN), 1u);
      EXPECT_EQ(countOf(events, CLAP_EVENT_PARAM_GESTURE_END), 1u);
      ASSERT_GE(events.size(), 3u);
      EXPECT_DOUBLE_EQ(events[events.size() - 2].value, b.value);
      EXPECT_DOUBLE_EQ(instance->getParameter(b.param), b.value);
   }
   EXPECT_TRUE(waitForCaption("GAIN")) << "the view did not follow the fifth type";
   EXPECT_TRUE(server.mappedPopups().empty()) << "the wheel opened a menu";
}

// A right-click on a knob opens a field over its caption with the host's text for the value. Return
// applies a text the host reads as a value, in one gesture; a text it cannot read, Escape and a click
// elsewhere change nothing and close the field.
TEST_F(MainView, RightClickTypesAKnobsValueByTheHostsRules) {
   setFromHost({{kDrive, 0.3}});
   ASSERT_TRUE(open());
   const auto field = [&] { return dynamic_cast<CTextEdit*>(editor->getFrame()->getModalView()); };
   const auto typeInto = [&](int x, int y, const std::string& text) {
      letDoubleClickTimePass();
      xdotool(moveTo(x, y) + " click 3");
      ASSERT_NE(field(), nullptr) << "no field opened";
      if (!text.empty())
         xdotool("type --delay 20 '" + text + "'");
   };

   typeInto(400, 256, "");
   EXPECT_EQ(textOf(field()), daw.instance->paramText(kDrive, instance->getParameter(kDrive)));
   EXPECT_EQ(field()->getViewSize(), CRect(365, 325, 435, 361)) << "the field covers the caption";
   xdotool("type --delay 20 ' 0.75 '");
   xdotool("key Return");
   EXPECT_EQ(field(), nullptr) << "Return closed the field";
   auto events = eventsFor(gesture(), kDrive);
   ASSERT_EQ(events.size(), 3u);
   EXPECT_EQ(events[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
   EXPECT_DOUBLE_EQ(events[1].value, 0.75);
   EXPECT_EQ(events[2].type, CLAP_EVENT_PARAM_GESTURE_END);

   // A band knob's field lies over its caption on the panel.
   setFromHost({{kDistortionType, 1.0}});
   ASSERT_TRUE(waitForCaption("N/A"));
   typeInto(634, 294, "0.125");
   EXPECT_EQ(field()->getViewSize(), CRect(610, 312, 658, 330));
   xdotool("key Return");
   events = eventsFor(gesture(), kQuadrafuzzLowMid);
   ASSERT_EQ(events.size(), 3u);
   EXPECT_DOUBLE_EQ(events[1].value, 0.125);

   const struct {
      const char* how;
      const char* text;
      std::string finish;
   } refused[] = {{"unreadable", "loud", "key Return"},
                  {"above the range", "1.5", "key Return"},
                  {"Escape", "0.1", "key Escape"},
                  {"a click elsewhere", "0.1", moveTo(400, 450) + " click 1"}};
   for (const auto& r : refused) {
      SCOPED_TRACE(r.how);
      typeInto(400, 256, r.text);
      xdotool(r.finish);
      EXPECT_EQ(field(), nullptr) << "the field stayed open";
      pump({&daw}, 100);
      host::OutputEvents out;
      daw.instance->flush(pending, out);
      EXPECT_TRUE(eventsFor(out, kDrive).empty());
      EXPECT_DOUBLE_EQ(instance->getParameter(kDrive), 0.75);
   }
}

// The selectors show their rounded panels with no square frame drawn over them: nothing along the edges
// of their boxes is black (the panels' rim is (25, 25, 25); past their rounded corners lies the faceplate).
TEST_F(MainViewScreenshot, SelectorsKeepTheirPanelsRoundedLook) {
   const std::string png = (dir / "selectors.png").string();
   ASSERT_EQ(run("--screenshot " + png + " --after 300"), 0) << out;
   const Image image = readPng(png);
   ASSERT_EQ(image.width, 800u);
   for (const uint32_t left : {86u, 345u}) {
      SCOPED_TRACE(left);
      const uint32_t right = left + 109, top = 155, bottom = 174;
      EXPECT_EQ(image.count(left, top, right + 1, top + 1, 0x000000), 0u) << "top edge";
      EXPECT_EQ(image.count(left, bottom, right + 1, bottom + 1, 0x000000), 0u) << "bottom edge";
      EXPECT_EQ(image.count(left, top, left + 1, bottom + 1, 0x000000), 0u) << "left edge";
      EXPECT_EQ(image.count(right, top, right + 1, bottom + 1, 0x000000), 0u) << "right edge";
   }
}

// With Quadrafuzz the four band knobs sit in sockets with scales like the other knobs: around each, the
// ring from the socket's lip to the ticks' ends looks as it does around the envelope knob, the other
// knob of their size (the same drawing on a slightly different stretch of the faceplate).
TEST_F(MainViewScreenshot, BandKnobsShareTheOtherKnobsFinish) {
   const std::string png = (dir / "quadrafuzz.png").string();
   ASSERT_EQ(run("--set " + std::to_string(kDistortionType) + "=1 --screenshot " + png + " --after 300"), 0)
       << out;
   const Image image = readPng(png);
   ASSERT_EQ(image.width, 800u);
   constexpr int kEnvelopeX = 142, kEnvelopeY = 274;
   for (int band = 0; band < 4; ++band) {
      SCOPED_TRACE(band);
      const int bandX = 584 + 50 * band, bandY = 294;
      int pixels = 0, total = 0, worst = 0;
      for (int dy = -22; dy <= 22; ++dy)
         for (int dx = -22; dx <= 22; ++dx) {
            const double r = std::hypot(dx, dy);
            // Below the ticks' ends lies the envelope knob's caption.
            if (r < 17. || r > 21.5 || dy > 14)
               continue;
            const int d = distance(
                image.at(static_cast<uint32_t>(bandX + dx), static_cast<uint32_t>(bandY + dy)),
                image.at(static_cast<uint32_t>(kEnvelopeX + dx), static_cast<uint32_t>(kEnvelopeY + dy)));
            total += d;
            worst = std::max(worst, d);
            ++pixels;
         }
      EXPECT_LT(total / pixels, 4) << "mean difference from the envelope knob's ring";
      EXPECT_LT(worst, 24) << "largest difference from the envelope knob's ring";
   }
}

} // namespace
