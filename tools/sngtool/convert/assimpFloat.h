// Decimal numbers read the way assimp's OBJ and STL readers read them, so
// that our readers of those formats give the same bits: the integer part
// made a float, at most 15 decimals made a double and added as a float, then
// the whole scaled by a float power of ten. That is not the nearest float
// to the decimal in every case, and it need not be: both ways through a file
// agree.
#pragma once

// Reads the number at `p`: an optional sign, then digits with an optional
// point and digits, or a point and digits after a sign, then an optional
// exponent (e or E, an optional sign, digits). Returns the first character
// after it, or nullptr when the text there is no such number or one whose
// reading by assimp is uncertain (an integer part or exponent with more
// digits than assimp reads without overflow). Never reads past `end`.
const char* parseAssimpFloat(const char* p, const char* end, float& value);
