/*
 * Runs copies of a probe program under different file names and checks that each prints its own
 * name without the extension, so the caption must come from the file and not from a built-in
 * string.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct RenamedCopy {
    const char* name;
    const char* fileName;
    const char* caption;
};

class ApplicationTitle : public ::testing::TestWithParam<RenamedCopy> {};

TEST_P(ApplicationTitle, IsTheExecutablesOwnFileNameWithoutExtension) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString copy = folder.filePath(GetParam().fileName);
    ASSERT_TRUE(QFile::copy(TITLE_PROBE_PATH, copy));

    QProcess probe;
    probe.start(copy, {});
    ASSERT_TRUE(probe.waitForFinished(30000));
    // Only the last suffix goes: Reader.v2.exe must give Reader.v2. Trimming drops the line ending
    // the probe may print.
    EXPECT_EQ(probe.readAllStandardOutput().trimmed(), GetParam().caption);
}

INSTANTIATE_TEST_SUITE_P(
    Copies, ApplicationTitle,
    ::testing::Values(RenamedCopy{"AsBuilt", "TeskVarnol_USB_reader", "TeskVarnol_USB_reader"},
                      RenamedCopy{"Renamed", "Lab_Thermometer", "Lab_Thermometer"},
                      RenamedCopy{"WithExtension", "Reader.v2.exe", "Reader.v2"}),
    [](const ::testing::TestParamInfo<RenamedCopy>& info) { return info.param.name; });

} // namespace
