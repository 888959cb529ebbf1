/*
 * Checks the data file writer on real files in a temporary folder: what it does when a write is
 * refused, when the path is a link to nothing, and how its two modes treat old content.
 */
#include "platform/data_file_writer.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/resource.h>

namespace {

class DataFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the name it chose over the X's, so this must be an array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/data_file_writer_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string Bytes(const std::filesystem::path& file) const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path m_folder;
};

// A user's `ulimit -f` is a full disk to the writer, not the end of the program.
TEST_F(DataFileWriterTest, ASizeLimitFailsTheWriteInsteadOfEndingTheProgram) {
    // By default this signal ends the process, so the writer has to deal with it itself.
    std::signal(SIGXFSZ, SIG_DFL);
    const auto path = m_folder / "U_data.txt";
    auto writer = DataFileWriter::Open(path, DataFileWriter::Mode::Append);
    ASSERT_NE(writer, nullptr);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    // Only the soft limit is lowered, so it can be raised again. The first line has 12 bytes, of
    // which 8 would fit; the file must keep none of them, and then the second line of 6 goes in.
    limited.rlim_cur = 8;
    setrlimit(RLIMIT_FSIZE, &limited);
    const bool tooLong = writer->Write("0123456789\r\n");
    const bool fits = writer->Write("0123\r\n");
    // The limit holds for the whole process, so it goes back before the checks can print.
    setrlimit(RLIMIT_FSIZE, &previous);

    EXPECT_FALSE(tooLong);
    EXPECT_TRUE(fits);
    EXPECT_EQ(Bytes(path), "0123\r\n");
}

TEST_F(DataFileWriterTest, ALinkToAFileNotThereYetMakesTheFile) {
    std::filesystem::create_symlink("elsewhere.txt", m_folder / "U_data.txt");
    auto writer = DataFileWriter::Open(m_folder / "U_data.txt", DataFileWriter::Mode::Append);
    ASSERT_NE(writer, nullptr);
    EXPECT_TRUE(writer->Write("line\r\n"));
    EXPECT_EQ(Bytes(m_folder / "elsewhere.txt"), "line\r\n");
}

TEST_F(DataFileWriterTest, AppendKeepsWhatWasThereAndTruncateDoesNot) {
    const auto path = m_folder / "U_data.txt";
    std::ofstream(path) << "old\r\n";
    DataFileWriter::Open(path, DataFileWriter::Mode::Append)->Write("new\r\n");
    EXPECT_EQ(Bytes(path), "old\r\nnew\r\n");
    DataFileWriter::Open(path, DataFileWriter::Mode::Truncate)->Write("only\r\n");
    EXPECT_EQ(Bytes(path), "only\r\n");
}

} // namespace
