// Sine, cosine, tangent and arc tangent computed in our own code, so the
// Linux and Windows builds of sngtool write the same bytes: each C library
// rounds these differently in the last bit, and that bit reaches the files.
// Plain double arithmetic, floor and sqrt only (exact in IEEE 754), within one
// unit in the last place of the true value (the tangent within two) for the
// arguments sngtool uses, below 2^20 * pi/2.
#pragma once

namespace portable {

double sin(double x);
double cos(double x);
double tan(double x);
double atan(double x);
double atan2(double y, double x);
// sqrt(x * x + y * y), without the C library's hypot.
double hypot(double x, double y);

}  // namespace portable
