/*
 * Chooses a font for the viewer, beginning with the system's message font and replacing its face
 * until one has a glyph for each symbol needed. The caller owns the font returned and deletes it.
 */
#include "viewer/win32/viewer_font.h"

#include <cwchar>
#include <string_view>

namespace {

constexpr std::wstring_view kSymbols = L"\u00B0\u03A9\u0394\u2212";
constexpr const wchar_t* kFaces[] = {L"Segoe UI", L"Arial", L"DejaVu Sans"};

bool Writes(HFONT font, std::wstring_view text) {
    HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font);
    // Holds one index per character, so a text may have at most 8.
    WORD glyphs[8] = {};
    // With this flag a missing glyph is reported as 0xFFFF, which the loop below looks for.
    const DWORD found = GetGlyphIndicesW(dc, text.data(), static_cast<int>(text.size()), glyphs,
                                         GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    if (found == GDI_ERROR) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (glyphs[i] == 0xFFFF) {
            return false;
        }
    }
    return true;
}

} // namespace

HFONT ViewerFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    LOGFONTW face = metrics.lfMessageFont;
    HFONT font = CreateFontIndirectW(&face);
    for (const wchar_t* other : kFaces) {
        // Tested before each replacement, so the last face is returned untested when none before
        // it will do.
        if (Writes(font, kSymbols)) {
            break;
        }
        DeleteObject(font);
        // Only the name changes; height and weight remain those of the message font.
        std::wcsncpy(face.lfFaceName, other, LF_FACESIZE - 1);
        font = CreateFontIndirectW(&face);
    }
    return font;
}
