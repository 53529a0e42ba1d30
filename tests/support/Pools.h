#pragma once

#include "text/Cp1251.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

namespace korvel::test {

// The character groups written out as text, apart from the program's own group table, so that a
// wrong range or order in the table shows as wrong characters in a test.
inline const std::string kDigits = "0123456789";
inline const std::string kLatinLower = "abcdefghijklmnopqrstuvwxyz";
inline const std::string kLatinUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Written as letters, not codes; no Ё or ё.
inline const std::string kRussianLower = *encodeCp1251(u"абвгдежзийклмнопрстуфхцчшщъыьэюя");
inline const std::string kRussianUpper = *encodeCp1251(u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");

// Whether the password holds at least one character of each of the given sets.
inline bool holdsOneOfEach(std::string_view password,
                           std::initializer_list<std::string_view> sets) {
    return std::all_of(sets.begin(), sets.end(), [&](std::string_view set) {
        return password.find_first_of(set) != std::string_view::npos;
    });
}

} // namespace korvel::test
