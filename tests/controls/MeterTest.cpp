// The level meter and the oscilloscope: how full the bar is for known peaks, how it falls, where the scope
// puts a sample and which sample each pixel column shows.
#include "TestSupport.h"
#include "controls/Oscilloscope.h"
#include "controls/Vumeter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace ControlsTest {
namespace {

constexpr CColor red(255, 0, 0, 255);
constexpr CColor black(0, 0, 0, 255);

// A view that counts how often the frame repaints it.
template <typename View> struct Counted : View {
   using View::View;
   void draw(CDrawContext* context) override {
      ++draws;
      View::draw(context);
   }
   int draws = 0;
};

// The main view's meter: 716 x 6 with a grid every 6 pixels.
struct MeterTest : testing::Test {
   void SetUp() override {
      meter = test.add(new Counted<Vumeter>(CRect(41, 20, 757, 26)));
      meter->segmentSpacing = 6;
      meter->color = red;
   }
   // Lit columns of the bar: red pixels in a row between the grid's top and bottom lines.
   int litColumns() { return test.capture().count(CRect(41, 22, 757, 23), red); }

   TestFrame test{800, 50};
   Counted<Vumeter>* meter = nullptr;
};

TEST_F(MeterTest, BarFillFollowsWholeDecibelsOfThePeak) {
   struct Case {
      float peak;
      int fill; // pixels from the left
   };
   // Rising peaks show at once: 0.0316 is below -30 dB, 0.1 (a float just above) truncates to -19 dB,
   // 0.5 to -6 dB, and +6 dB fills the bar like 0 dB.
   for (const Case& c :
        {Case{0.0316f, 0}, Case{0.1f, 263}, Case{0.5f, 573}, Case{1.f, 716}, Case{2.f, 716}}) {
      SCOPED_TRACE(c.peak);
      meter->process(c.peak);
      pump(100); // a few timer redraws: a steady peak holds the bar
      // The grid lights every sixth column of the bar in its own colour.
      EXPECT_EQ(litColumns(), c.fill - (c.fill + 5) / 6);
      const Image image = test.capture();
      if (c.fill > 0 && c.fill < 716) {
         const int lastLit = (c.fill - 1) % 6 == 0 ? c.fill - 2 : c.fill - 1;
         const int firstDark = c.fill % 6 == 0 ? c.fill + 1 : c.fill;
         EXPECT_EQ(image.at(41 + lastLit, 22), red);
         EXPECT_EQ(image.at(41 + firstDark, 22), black);
      }
      const CColor grid(34, 34, 34, 255);
      EXPECT_EQ(image.at(41 + 6, 22), grid) << "one-pixel grid lines";
      EXPECT_EQ(image.at(41 + 7, 22), c.fill > 7 ? red : black);
      EXPECT_EQ(image.at(41 + 100, 20), grid) << "top row";
      EXPECT_EQ(image.at(41 + 100, 25), grid) << "bottom row";
      EXPECT_EQ(image.at(41 + 100, 26), black) << "nothing below the bar";
   }
}

TEST_F(MeterTest, TimerLetsTheBarFallWithoutNewPeaks) {
   meter->process(1.f);
   pump(100);
   EXPECT_EQ(litColumns(), 716 - 120);
   meter->process(0.f);
   // Ten redraws of 30 ms take it from 0 dB below -30 dB.
   EXPECT_TRUE(
       runLoop().pumpUntil([&] { return meter->getDbLevel() == -31; }, std::chrono::milliseconds(1000)));
   EXPECT_EQ(litColumns(), 0);
}

// Here nothing pumps the run loop, so the timer never ticks: each delivery is one release step, and
// drawing only shows the level. The 30 ms timer runs only while the level or the last peak is on the
// scale.
TEST(Vumeter, ReleaseMultipliesByPointSevenPerDelivery) {
   const size_t timersBefore = runLoop().timerCount();
   auto meter = makeOwned<Vumeter>(CRect(0, 0, 716, 6));
   EXPECT_EQ(runLoop().timerCount(), timersBefore) << "no timer for a dark bar";
   auto context = COffscreenContext::create(CPoint(716, 6));
   meter->process(1.f);
   EXPECT_EQ(meter->getDbLevel(), 0);
   EXPECT_EQ(runLoop().timerCount(), timersBefore + 1) << "its timer for a lit bar";
   float expected = 1.f;
   for (const int db : {-3, -6, -9, -12, -15, -18, -21, -24, -27, -31}) {
      EXPECT_EQ(runLoop().timerCount(), timersBefore + 1) << "the timer runs while the bar falls";
      meter->process(0.f);
      meter->draw(context);
      meter->draw(context);
      expected *= 0.7f;
      EXPECT_FLOAT_EQ(meter->getLevel(), expected);
      EXPECT_EQ(meter->getDbLevel(), db);
   }
   EXPECT_EQ(runLoop().timerCount(), timersBefore) << "the timer rests once the bar is dark";
   meter->process(0.03f);
   EXPECT_EQ(runLoop().timerCount(), timersBefore) << "a peak below the scale";
   // A new peak above the level lifts it at once and starts the timer; one below the level holds once
   // reached.
   meter->process(0.5f);
   EXPECT_EQ(meter->getLevel(), 0.5f);
   EXPECT_EQ(runLoop().timerCount(), timersBefore + 1);
   meter->process(0.5f);
   EXPECT_EQ(meter->getLevel(), 0.5f);
   meter = nullptr;
   EXPECT_EQ(runLoop().timerCount(), timersBefore) << "the timer goes with the meter";
}

// The editor feeds the meter about thirty times a second and its timer ticks as often: only a change of the
// bar may cost a redraw.
TEST_F(MeterTest, RedrawsOnlyWhenTheBarChanges) {
   const auto drawsDuring = [&](float peak) {
      meter->draws = 0;
      for (int tick = 0; tick < 8; ++tick) {
         meter->process(peak);
         pump(35);
      }
      return meter->draws;
   };
   // 0.46 and 0.5 both lie in -6 dB.
   EXPECT_GT(drawsDuring(0.46f), 0) << "a new level shows";
   EXPECT_EQ(drawsDuring(0.46f), 0) << "a held level";
   EXPECT_EQ(drawsDuring(0.5f), 0) << "a higher peak in the same whole decibel";
   meter->process(0.f);
   ASSERT_TRUE(
       runLoop().pumpUntil([&] { return meter->getDbLevel() == -31; }, std::chrono::milliseconds(1000)));
   pump(100);
   EXPECT_EQ(drawsDuring(0.f), 0) << "silence once the bar has fallen";
   EXPECT_EQ(drawsDuring(0.01f), 0) << "peaks below the scale";
   EXPECT_EQ(litColumns(), 0);
   meter->color = CColor(0, 0, 255, 255);
   EXPECT_GT(drawsDuring(0.f), 0) << "a new colour shows";
}

// The main view's scope: 720 x 65, here on black at (40, 30).
struct ScopeTest : testing::Test {
   void SetUp() override {
      scope = test.add(new Counted<Oscilloscope>(CRect(40, 30, 760, 95)));
      scope->color = CColor(0, 255, 0, 255);
   }
   void deliver(const std::vector<char>& data) {
      scope->process(data.data(), static_cast<int>(data.size()));
      test.frame->invalid(); // also the row above the view, where -127 lands
   }
   // The row (relative to the scope's top) where the line is brightest in column x of the scope.
   int lineRow(const Image& image, int x) {
      int best = -99, bestGreen = -1;
      for (int row = -3; row < 68; ++row)
         if (image.at(40 + x, 30 + row).green > bestGreen) {
            bestGreen = image.at(40 + x, 30 + row).green;
            best = row;
         }
      return best;
   }

   TestFrame test{800, 130};
   Counted<Oscilloscope>* scope = nullptr;
};

TEST_F(ScopeTest, FullScaleBytesLandAtTheEdgesAndSilenceOnTheCentre) {
   Image image = test.capture();
   for (int x : {5, 360, 700}) {
      const int row = lineRow(image, x);
      EXPECT_TRUE(row == 31 || row == 32)
          << "flat line at 32 before any delivery, column " << x << ": " << row;
   }
   // 127: height * 1 * 0.5 + 32 = 64.5 below the top; -127: -32.5 + 32 = -0.5, a row above the view.
   deliver(std::vector<char>(1024, 127));
   image = test.capture();
   for (int x : {5, 360, 700})
      EXPECT_EQ(lineRow(image, x), 64) << x;
   // The fill closes the path back to its start on the centre line: a darker shade at alpha 172.
   EXPECT_TRUE(near(image.at(40 + 600, 30 + 62), over(CColor(0, 191, 0), 172. / 255. * 0.86), 3));
   EXPECT_EQ(image.at(40 + 100, 30 + 10), black);

   deliver(std::vector<char>(1024, -127));
   image = test.capture();
   for (int x : {5, 360, 700})
      EXPECT_EQ(lineRow(image, x), -1) << x;
   // The view is drawn at 86 % opacity: the line's full colour never shows.
   EXPECT_EQ(image.count(CRect(40, 20, 760, 100), CColor(0, 255, 0)), 0);
}

TEST_F(ScopeTest, ColumnXShowsSampleXTimesCountOverWidth) {
   // 1455 samples: the ones the columns pick are at the bottom, every other one at the top. A column that
   // picked any other sample would send the line up.
   std::vector<char> data(1455, -127);
   for (int x = 0; x < 720; ++x)
      data[static_cast<size_t>(x * 1455 / 720)] = 127;
   deliver(data);
   Image image = test.capture();
   std::string up;
   for (int x = 2; x < 719; ++x) // the path ends on the left edge of the last column
      if (lineRow(image, x) != 64)
         up += std::to_string(x) + ":" + std::to_string(lineRow(image, x)) + " ";
   EXPECT_EQ(up, "");

   // 100 samples alternating top and bottom: each spans about seven columns as a flat step.
   std::vector<char> steps(100);
   for (size_t i = 0; i < steps.size(); ++i)
      steps[i] = i % 2 ? 127 : -127;
   deliver(steps);
   image = test.capture();
   // Columns 3, 18, 33 show samples 0, 2, 4 (top); columns 11, 25, 40 show samples 1, 3, 5 (bottom).
   for (const auto& [x, row] : {std::pair{3, -1}, {11, 64}, {18, -1}, {25, 64}, {33, -1}, {40, 64}})
      EXPECT_EQ(lineRow(image, x), row) << "column " << x;
   // A delivery without samples redraws the last waveform.
   scope->process(nullptr, 0);
   test.frame->invalid();
   const Image again = test.capture();
   EXPECT_EQ(again.pixels, image.pixels);

   // More samples than the scope holds are cut at its capacity.
   deliver(std::vector<char>(Oscilloscope::maxSamples + 5000, 127));
   EXPECT_EQ(lineRow(test.capture(), 400), 64);
}

// At every zoom each device column of the scope shows the line, between the rows of the samples of the two
// columns it lies between: no gaps, no column shifted or stretched.
TEST(Scope, EveryDeviceColumnShowsTheLineBetweenItsNeighbouringSamples) {
   std::vector<char> wave(1455);
   for (size_t i = 0; i < wave.size(); ++i)
      wave[i] = static_cast<char>(std::lround(120. * std::sin(i * 0.1)));
   const auto sampleRow = [&](int column) { // rows below the scope's top, at zoom 1
      const int x = std::clamp(column, 0, 719);
      return 65 * (static_cast<signed char>(wave[static_cast<size_t>(x * 1455 / 720)]) / 127.) * 0.5 + 32;
   };
   for (const double zoom : {1., 1.5, 2.}) {
      SCOPED_TRACE(zoom);
      TestFrame test(static_cast<int>(800 * zoom), static_cast<int>(130 * zoom));
      test.frame->setZoom(zoom);
      auto* scope = test.add(new Oscilloscope(CRect(40, 30, 760, 95)));
      scope->color = CColor(0, 255, 0, 255);
      scope->process(wave.data(), static_cast<int>(wave.size()));
      const Image image = test.capture();
      std::string wrong;
      for (int device = static_cast<int>(40 * zoom) + 1; device < static_cast<int>(760 * zoom) - 1;
           ++device) {
         int best = 0, bestGreen = -1;
         for (int row = 0; row < static_cast<int>(130 * zoom); ++row)
            if (image.at(device, row).green > bestGreen) {
               bestGreen = image.at(device, row).green;
               best = row;
            }
         const int column = static_cast<int>(std::floor(device / zoom)) - 40;
         const double a = sampleRow(column), b = sampleRow(column + 1);
         const double high = (30 + std::min(a, b) - 1) * zoom - 1, low = (30 + std::max(a, b) + 1) * zoom + 1;
         if (bestGreen < 190 || best < high || best > low)
            wrong +=
                std::to_string(device) + ":" + std::to_string(best) + "/" + std::to_string(bestGreen) + " ";
      }
      EXPECT_EQ(wrong, "") << "device column:brightest row/its green";
   }
}

// A delivery costs a redraw only when a pixel column would show another sample than it does now.
TEST_F(ScopeTest, RedrawsOnlyWhenTheWaveformChanges) {
   std::vector<char> wave(1455);
   for (size_t i = 0; i < wave.size(); ++i)
      wave[i] = static_cast<char>(100 * std::sin(i * 0.05));
   std::vector<char> shifted(wave.begin() + 1, wave.end());
   struct Case {
      const char* what;
      std::vector<char> data;
      bool redraws;
   };
   const Case cases[] = {
       {"silence before any waveform", std::vector<char>(1455, 0), false},
       {"a waveform", wave, true},
       {"the same waveform again", wave, false},
       {"no samples", {}, false},
       {"the waveform one sample later", shifted, true},
       {"silence", std::vector<char>(1455, 0), true},
       {"silence again, shorter", std::vector<char>(700, 0), false},
       {"one sample no column picks",
        [] {
           std::vector<char> d(1455, 0);
           d[1] = 50; // columns 0 and 1 pick samples 0 and 2
           return d;
        }(),
        false},
   };
   // The colour SetUp gave shows with the first delivery.
   scope->process(nullptr, 0);
   pump(50);
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      scope->draws = 0;
      scope->process(c.data.data(), static_cast<int>(c.data.size()));
      pump(50);
      EXPECT_EQ(scope->draws > 0, c.redraws);
   }
   scope->draws = 0;
   scope->color = CColor(0, 0, 255, 255);
   scope->process(nullptr, 0);
   pump(50);
   EXPECT_GT(scope->draws, 0) << "a new colour shows";
}

} // namespace
} // namespace ControlsTest
