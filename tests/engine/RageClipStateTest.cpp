#include "RageClipState.h"
#include "ScorchwireFX.h"

#include "DistortionReferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// With a high-pass coefficient of 0 the high-pass passes its input (limited to +-1), which puts
// the shaper's input under the test's control.
std::unique_ptr<ScorchwireFX> engineWithOpenHighPass() {
   auto fx = std::make_unique<ScorchwireFX>();
   fx->resume(44100, 256);
   fx->rageClip[0].hpCoef = 0.0;
   return fx;
}

TEST(RageClipState, LoudInputClipsAtExactlyPointTwo) {
   auto fx = engineWithOpenHighPass();
   std::vector<float> buf(1024);
   for (size_t i = 0; i < buf.size(); ++i)
      buf[i] = i % 3 == 0 ? 5.0f : -2.0f;
   fx->processRageClip(fx->rageClip[0], buf.data(), static_cast<int>(buf.size()));
   for (size_t i = 0; i < buf.size(); ++i)
      ASSERT_EQ(buf[i], i % 3 == 0 ? 0.2f : -0.2f) << "sample " << i;
}

// The rational curve leaves 0 with a slope of about 0.998; the gain is at least 4.
TEST(RageClipState, QuietInputPassesNearlyLinearly) {
   auto fx = engineWithOpenHighPass();
   fx->rageClip[0].drive = 0.0f;
   for (float x : {0.001f, -0.0005f}) {
      float y = x;
      fx->processRageClip(fx->rageClip[0], &y, 1);
      EXPECT_NEAR(y / (x * 4 * 0.25), 0.998, 0.001) << x;
   }
}

// Drive 0 gives the gain 4: inputs up to about 0.27 stay on the rational curve, whose value the
// model computes from the formula; beyond, the curve passes 0.8 (at v = 1.1) and the hard clip holds.
TEST(RageClipState, CurveFollowsTheRationalFormulaUpToTheHardClip) {
   struct Case {
      float in;
      bool clipped;
   };
   const Case cases[] = {{0.01f, false},  {0.1f, false}, {-0.1f, false}, {0.15f, false}, {0.25f, false},
                         {-0.25f, false}, {0.3f, true},  {-0.3f, true},  {0.9f, true}};
   for (const auto& c : cases) {
      auto fx = engineWithOpenHighPass();
      fx->rageClip[0].drive = 0.0f;
      float y = c.in;
      fx->processRageClip(fx->rageClip[0], &y, 1);
      const float curve = distortion_references::RageClipReference::curve(c.in * 4.0f);
      EXPECT_EQ(std::fabs(curve) > 0.8f, c.clipped) << "input " << c.in;
      EXPECT_EQ(y, std::clamp(curve, -0.8f, 0.8f) * 0.25f) << "input " << c.in;
   }
   // The model's curve against values worked out by hand from the formula.
   struct Point {
      float v;
      double y;
   };
   const Point points[] = {{0.04f, 0.03994357277449351},
                           {0.6f, 0.5367053866835569},
                           {-1.0f, -0.7619277996999053},
                           {1e6f, 1.0047883106522435}};
   for (const auto& p : points)
      EXPECT_NEAR(distortion_references::RageClipReference::curve(p.v), p.y, 1e-6) << "v " << p.v;
}

} // namespace
