/*
 * Exercises DataFileWriter on real files in a temporary folder made afresh for each test, and
 * compares the bytes on disk with the writes that reported success. Open hands back an owning
 * pointer, null when the file is refused, and destroying the writer gives up its lock. Two tests
 * make a write fail at a size limit of eight bytes, then write again to see that the failed line
 * left nothing behind.
 */
#include "platform/data_file_writer.h"
#include "support/file_size_limit.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sys/resource.h>

namespace {

class DataFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this has to be a writable array, and
        // m_folder can take the path only after the call.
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
    // The default action of SIGXFSZ ends the process. Setting it here makes the test depend on the
    // writer's own handling, not on a disposition inherited from whatever started the tests.
    std::signal(SIGXFSZ, SIG_DFL);
    const auto path = m_folder / "U_data.txt";
    auto writer = DataFileWriter::Open(path, DataFileWriter::Mode::Append);
    ASSERT_NE(writer, nullptr);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    limited.rlim_cur = 8;
    setrlimit(RLIMIT_FSIZE, &limited);
    // Twelve bytes against a limit of eight: the system can accept the first eight before it
    // refuses. The six bytes of the next write then fit only if those eight were taken back, since
    // 8 + 6 is over the limit.
    const bool tooLong = writer->Write("0123456789\r\n");
    const bool fits = writer->Write("0123\r\n");
    // Restored before the checks, because the limit holds for the whole process, a test report
    // written to a file included.
    setrlimit(RLIMIT_FSIZE, &previous);

    EXPECT_FALSE(tooLong);
    EXPECT_TRUE(fits);
    EXPECT_EQ(Bytes(path), "0123\r\n");
}

TEST_F(DataFileWriterTest, ALinkToAFileNotThereYetMakesTheFile) {
    // A relative target is resolved from the link's own folder, so the file appears beside the
    // link.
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

// The reader's hold on its data file: another writer that asks for it is refused
// and empties nothing; one that does not ask (the logger's daily files) is not.
TEST_F(DataFileWriterTest, AHeldFileIsLeftWholeToItsHolder) {
    const auto path = m_folder / "U_data.txt";
    auto holder =
        DataFileWriter::Open(path, DataFileWriter::Mode::Append, DataFileWriter::Lock::Exclusive);
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(holder->Write("held\r\n"));
    for (const auto mode : {DataFileWriter::Mode::Append, DataFileWriter::Mode::Truncate}) {
        // Cleared so that EWOULDBLOCK must stem from this refusal. In the Truncate round the
        // emptying has to wait for the lock, or the holder's line would be lost although Open
        // returned null.
        errno = 0;
        EXPECT_EQ(DataFileWriter::Open(path, mode, DataFileWriter::Lock::Exclusive), nullptr);
        EXPECT_EQ(errno, EWOULDBLOCK);
    }
    EXPECT_EQ(Bytes(path), "held\r\n");
    EXPECT_NE(DataFileWriter::Open(path, DataFileWriter::Mode::Append), nullptr);
    holder.reset();
    EXPECT_NE(
        DataFileWriter::Open(path, DataFileWriter::Mode::Truncate, DataFileWriter::Lock::Exclusive),
        nullptr);
    EXPECT_EQ(Bytes(path), "");
}

// A write taken back in a file that was emptied at its opening leaves no hole of
// zeros before the next one.
TEST_F(DataFileWriterTest, AnEmptiedFileTakesAFailedWriteBackWithoutAHole) {
    const auto path = m_folder / "U_data.txt";
    std::ofstream(path) << "old\r\n";
    auto writer = DataFileWriter::Open(path, DataFileWriter::Mode::Truncate);
    ASSERT_NE(writer, nullptr);
    std::optional<FileSizeLimit> full(8);
    const bool tooLong = writer->Write("0123456789\r\n");
    full.reset();
    // The failed write can leave the file position at 8. If only the length went back to 0, these
    // six bytes would land behind eight zeros.
    const bool next = writer->Write("0123\r\n");

    EXPECT_FALSE(tooLong);
    EXPECT_TRUE(next);
    EXPECT_EQ(Bytes(path), "0123\r\n");
}

} // namespace
