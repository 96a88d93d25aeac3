#pragma once
// Values from other programs' files and from databases as worksheet cell
// text, and back: the conversions every foreign reader and writer shares, so
// a number, a date or a text reads the same whichever source it came from.
//
// Cells are text (Worksheet.h); the numeric view parses them. A number is
// therefore written as the shortest text that parses back to the very same
// double, never rounded for show, and a date or time as ISO 8601 text,
// which the numeric view treats as text like any other date-like cell.
#include <string>
#include <string_view>

namespace amx {

// ---- numbers ---------------------------------------------------------------

// The shortest text that reads back as x: fixed notation for 1e-5 <= |x| <
// 1e15 (and 0), scientific otherwise ("1.5e-07"). Negative zero is "0"; NaN
// is an empty cell (missing, as every statistics package treats it);
// infinities are "Inf" and "-Inf".
void AppendNumberCellText(double x, std::string& out);
std::string NumberCellText(double x);
// x with exactly `decimals` decimals when that text reads back as x (10.1
// with 2 gives "10.10"), else AppendNumberCellText: a display format never
// costs a digit of the value.
void AppendFixedCellText(double x, int decimals, std::string& out);

// A cell that is a plain decimal number ("-12.50", "0.1", "7"): optional
// minus, digits, at most one point with digits after it, no more than 15
// significant digits, no exponent, and a text a reader gives back exactly
// from the double (as the shortest text, or with `decimals` fixed decimals).
// Writers store such cells as numbers and everything else as text.
struct PlainNumber {
    bool number = false;
    double value = 0;
    int decimals = -1;   // -1: the shortest text gives the cell back; else its fixed decimals
    int fraction = 0;    // digits after the point
    int integer = 0;     // digits before it
};
PlainNumber PlainNumberOfCell(std::string_view text);

// ---- dates and times ---------------------------------------------------------

// The civil (proleptic Gregorian) date of a day number counted from
// 1970-01-01 (H. Hinnant, "chrono-Compatible Low-Level Date Algorithms").
void CivilFromDays(long long days, int& year, int& month, int& day);

// "YYYY-MM-DD" for a day counted from 1970-01-01. False, writing nothing,
// outside the years 1 to 9999.
bool AppendIsoDate(long long days, std::string& out);
// "YYYY-MM-DDTHH:MM:SS", with ".fff" when the seconds have a fraction (to
// the millisecond), for seconds counted from 1970-01-01T00:00:00. False,
// writing nothing, outside the years 1 to 9999 or for NaN.
bool AppendIsoDateTime(double seconds, std::string& out);
// A duration or a clock time, "HH:MM:SS" (hours past 23 when longer, a
// leading "-" when negative, ".fff" as above). False for NaN or more than
// 10^9 hours.
bool AppendIsoTime(double seconds, std::string& out);
// "YYYY-MM" for a month counted from 1970-01. False outside the years 1 to
// 9999.
bool AppendIsoMonth(long long months, std::string& out);

// ---- text ----------------------------------------------------------------------

// Text for a cell: kept when it is valid UTF-8, else read as Windows-1252;
// control characters (tabs and line breaks too, which no cell of a data file
// can hold) become blanks, and blanks at either end go, as the text reader
// trims them, so the cell saves and reads back the same.
void AppendCleanCellText(std::string_view text, std::string& out);

}  // namespace amx
