#include "platform/c_numbers.h"

#include <clocale>
#include <cstdio>
#include <locale.h>

namespace {

#ifdef _WIN32

// The Windows program never leaves the C run time's "C" locale: nothing in it
// calls setlocale.
class InCLocale {};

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

#endif

} // namespace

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
