#pragma once
// How a numeric variable of a statistics-package file shows as cell text,
// from its display format: a number (with the format's decimals where they
// cost no digit), or a date, date and time, time or month in ISO 8601 form.
//
// Each package counts dates from its own day zero and in its own unit:
//   SPSS   seconds since 1582-10-14 (DATE, ADATE, DATETIME ... formats);
//          TIME and DTIME are durations in seconds;
//   Stata  %td days and %tc/%tC milliseconds since 1960-01-01, %tm months
//          since 1960-01;
//   SAS    days (DATE, MMDDYY ...) or seconds (DATETIME ...) since
//          1960-01-01; TIME and its relatives are seconds.
#include <string>
#include <string_view>

namespace amx {

enum class StatPackage { Spss, Stata, Sas };

struct StatDisplay {
    enum class Kind { Number, Date, DateTime, Time, Month };
    Kind kind = Kind::Number;
    int decimals = -1;           // Number: the format's fixed decimals, -1 for none
    double secondsPerUnit = 1;   // Date, DateTime: the value's unit in seconds
    double epochSeconds = 0;     // Date, DateTime: the package's day zero, in seconds from 1970
    long long epochMonths = 0;   // Month: the package's month zero, in months from 1970-01
};

// The display of a numeric variable with format text `format` ("F8.2",
// "DATE11", "%td", "%9.3f", "DATETIME", "MMDDYY10" ...). An unknown or empty
// format is a number without fixed decimals.
StatDisplay StatDisplayOfFormat(StatPackage package, std::string_view format);

// The cell text of a value that is not missing. A date outside the years
// 1 to 9999 (nothing a package shows as a date) keeps its number.
void AppendStatValueText(double value, const StatDisplay& display, std::string& out);

}  // namespace amx
