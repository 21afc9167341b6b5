// fastExp against the library's exp: relative error over the range audio reaches and beyond, the
// block tail that does not fill a whole vector, NaN passed on and the held ends.
#include "FastExp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(FastExp, StaysWithin2e15RelativeOfTheLibraryExp) {
   // A count that whole vectors of 2 or 4 do not cover, so the last values take the tail path.
   std::vector<double> v;
   for (double x = -700.0; x <= 700.0; x += 0.0137)
      v.push_back(x);
   v.push_back(1e-300);
   while (v.size() % 4 != 3)
      v.push_back(-0.0);
   std::vector<double> e = v;
   fastExp(e.data(), static_cast<int>(e.size()));
   double worst = 0.0;
   for (size_t i = 0; i < v.size(); ++i) {
      const double expected = std::exp(v[i]);
      const double relative = std::fabs(e[i] - expected) / expected;
      ASSERT_LE(relative, 2e-15) << "exp(" << v[i] << ") gave " << e[i] << ", not " << expected;
      worst = std::max(worst, relative);
   }
   std::cout << "largest relative error " << worst << "\n";
}

TEST(FastExp, PassesNaNOnAndHoldsArgumentsBeyond708) {
   struct Case {
      double x;
      double expected;
   };
   const Case cases[] = {{NAN, NAN},
                         {1000.0, std::exp(708.0)},
                         {INFINITY, std::exp(708.0)},
                         {-1000.0, std::exp(-708.0)},
                         {-INFINITY, std::exp(-708.0)}};
   for (const Case& c : cases) {
      double v = c.x;
      fastExp(&v, 1);
      if (std::isnan(c.expected))
         EXPECT_TRUE(std::isnan(v)) << "exp(NaN) gave " << v;
      else
         EXPECT_NEAR(v / c.expected, 1.0, 2e-15) << "exp(" << c.x << ")";
   }
}

} // namespace
