#include "recording/locale_decimal.h"

#include <locale>
#include <stdexcept>

char LocaleDecimalPoint() {
    try {
        return std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
    } catch (const std::runtime_error&) {
        // A locale the system does not have: the C locale's point.
        return '.';
    }
}
