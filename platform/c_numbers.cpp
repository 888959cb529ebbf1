#include "platform/c_numbers.h"

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

#ifdef _WIN32

// The Windows program never leaves the C run time's "C" locale: nothing in it
// calls setlocale.
class InCLocale {};

double StrtodInCLocale(const char* text) {
    static const _locale_t locale = _create_locale(LC_ALL, "C");
    return _strtod_l(text, nullptr, locale);
}

#else

locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

// Switches this thread to the "C" locale for as long as it lives.
class InCLocale {
public:
    InCLocale() : m_previous(uselocale(CLocale())) {}
    ~InCLocale() { uselocale(m_previous); }
    InCLocale(const InCLocale&) = delete;
    InCLocale& operator=(const InCLocale&) = delete;

private:
    locale_t m_previous;
};

double StrtodInCLocale(const char* text) {
    return strtod_l(text, nullptr, CLocale());
}

#endif

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && IsDigit(text[at])) {
        ++at;
    }
    return at;
}

// The length of the decimal number at the start of text, 0 when there is none.
std::size_t DecimalLength(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    const std::size_t integerStart = at;
    at = SkipDigits(text, at);
    bool anyDigit = at > integerStart;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fractionStart = at + 1;
        const std::size_t fractionEnd = SkipDigits(text, fractionStart);
        anyDigit = anyDigit || fractionEnd > fractionStart;
        at = fractionEnd;
    }
    if (!anyDigit) {
        return 0;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        const std::size_t exponentEnd = SkipDigits(text, exponent);
        if (exponentEnd > exponent) {
            at = exponentEnd;
        }
    }
    return at;
}

} // namespace

double DecimalToDouble(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])) != 0) {
        ++start;
    }
    const std::string number(text.substr(start, DecimalLength(text.substr(start))));
    if (number.empty()) {
        return 0.0;
    }
    return StrtodInCLocale(number.c_str());
}

std::string FormatDouble(const char* format, double value) {
    [[maybe_unused]] const InCLocale cLocale;
    const int length = std::snprintf(nullptr, 0, format, value);
    if (length < 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, value);
    text.resize(static_cast<std::size_t>(length));
    return text;
}
