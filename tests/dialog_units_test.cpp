// The dialog units a font gives, taken from its face's own advance tables, and
// what those tables say when they are whole, short or lack a glyph.

#include "framework/qt/dialog_units.h"
#include "framework/qt/face_advances.h"
#include "res/dialog_templates.h"

#include <QFont>
#include <QFontMetrics>
#include <QtEndian>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A horizontal header saying `entries` metrics entries, and a metrics table of
// those advances (each with a left side bearing of 0).
QByteArray Header(quint16 entries) {
    QByteArray table(36, '\0');
    qToBigEndian<quint16>(entries, table.data() + 34);
    return table;
}

QByteArray Metrics(const std::vector<quint16>& advances) {
    QByteArray table(static_cast<qsizetype>(advances.size() * 4), '\0');
    for (std::size_t i = 0; i < advances.size(); ++i) {
        qToBigEndian<quint16>(advances[i], table.data() + i * 4);
    }
    return table;
}

struct TableCase {
    std::string name;
    QByteArray header;
    QByteArray metrics;
    QList<quint32> glyphs;
    std::optional<long> units;
};

void PrintTo(const TableCase& c, std::ostream* out) {
    *out << c.name;
}

class FaceAdvanceTables : public testing::TestWithParam<TableCase> {};

TEST_P(FaceAdvanceTables, GiveTheSumOfTheGlyphsAdvancesOrNone) {
    const TableCase& c = GetParam();
    EXPECT_EQ(FaceAdvanceUnits(c.header, c.metrics, c.glyphs), c.units);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, FaceAdvanceTables,
    testing::Values(
        TableCase{"EachGlyphItsEntry", Header(3), Metrics({500, 1200, 700}), {2, 1, 2}, 2600},
        TableCase{"GlyphsPastTheLastEntryShareItsAdvance",
                  Header(2),
                  Metrics({500, 1229}),
                  {1, 7, 40},
                  3687},
        TableCase{"MissingGlyph", Header(3), Metrics({500, 1200, 700}), {1, 0, 2}, std::nullopt},
        TableCase{
            "HeaderCutShort", Header(3).left(35), Metrics({500, 1200, 700}), {1}, std::nullopt},
        TableCase{
            "MetricsShorterThanTheHeaderSays", Header(3), Metrics({500, 1200}), {1}, std::nullopt},
        TableCase{"NoEntries", Header(0), Metrics({}), {1}, std::nullopt},
        TableCase{"NoTables", QByteArray(), QByteArray(), {1}, std::nullopt}),
    [](const testing::TestParamInfo<TableCase>& info) { return info.param.name; });

// What laying the alphabet out in the font gives, as the units were found before.
DialogUnits MeasuredUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabetWidth =
        metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return DialogUnits{(alphabetWidth / 26 + 1) / 2, metrics.height()};
}

class DialogUnitsOfTheTemplatesFont : public testing::TestWithParam<int> {};

// The face's tables and the laid-out text agree, so every control stays on the
// pixel it had, in the templates' sizes and around them.
TEST_P(DialogUnitsOfTheTemplatesFont, AreThoseOfTheLaidOutAlphabet) {
    QFont font(QString::fromLatin1(MainDialogTemplate().fontFace), GetParam());
    font.setStyleHint(QFont::SansSerif);
    const DialogUnits fromFace = DialogUnits::ForFont(font);
    const DialogUnits measured = MeasuredUnits(font);
    EXPECT_EQ(fromFace.baseX, measured.baseX);
    EXPECT_EQ(fromFace.baseY, measured.baseY);
}

INSTANTIATE_TEST_SUITE_P(PointSizes, DialogUnitsOfTheTemplatesFont,
                         testing::Values(AboutDialogTemplate().pointSize, 6, 10, 12,
                                         MainDialogTemplate().pointSize, 16, 20, 28),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "pt";
                         });

} // namespace
