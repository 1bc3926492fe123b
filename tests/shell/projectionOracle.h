// The projection the viewer must build, computed by GLM rather than GLU, and
// a comparison that allows for GL keeping its matrices in single precision.
#pragma once

#include <algorithm>
#include <cmath>

#include <GL/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <gtest/gtest.h>

inline glm::dmat4 viewerPerspective(double aspectRatio)
{
    return glm::perspective(glm::radians(60.0), aspectRatio, 0.1, 10000.0);
}

inline void expectMatrixNear(const GLdouble (&actual)[16], const glm::dmat4& expected)
{
    const double* want = glm::value_ptr(expected);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], want[i], 1e-6 * std::max(1.0, std::fabs(want[i]))) << "element " << i;
}
