/*
 * Samples the linear and the ease-in-out curve at known times, inside and outside their range, and
 * a curve with no keys.
 */
#include <gtest/gtest.h>

#include "platform/tween/AnimationCurve.h"

using engine::AnimationCurve;

TEST(AnimationCurveTest, LinearIsExactAndEndsHold) {
    auto c = AnimationCurve::Linear(0, 0, 1, 1);
    for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) EXPECT_NEAR(c.Evaluate(t), t, 1e-6f);
    EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(2), 1);
}

TEST(AnimationCurveTest, EaseInOutIsSymmetricAndFlatAtTheEnds) {
    auto c = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_LT(c.Evaluate(0.1f), 0.1f);
    // Symmetry about the midpoint means f(t) + f(1 - t) = 1.
    EXPECT_NEAR(c.Evaluate(0.1f) + c.Evaluate(0.9f), 1.0f, 1e-5f);
    // A curve without keys evaluates to 0.
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0);
}
