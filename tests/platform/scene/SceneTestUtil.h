/*
 * Compares vectors and matrices component by component within an absolute tolerance, using
 * non-fatal expectations so that one call can report several differences.
 */
#pragma once

#include <glm/glm.hpp>
#include <gtest/gtest.h>

inline void expectNear(const glm::dvec3& a, const glm::dvec3& b, double eps = 1e-9) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

inline void expectNearMat(const glm::dmat4& a, const glm::dmat4& b, double eps = 1e-9) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], eps) << "at [" << c << "][" << r << "]";
}
